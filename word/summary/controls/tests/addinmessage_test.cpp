// The add-in's failure messages as the user sees them: the system's box for a Unicode owner and
// the dialog-built box for an 8-bit one, each with the Russian text and caption, the main
// dictionary's path read from the summary key; a long path widens the built box.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testsupport/dialogscript.h"
#include "testsupport/regkeys.h"
#include "word/summary/controls/controls.h"

namespace {

// Checks ShowSummaryError from outside by opening its real message boxes. The fixture makes one
// Unicode and one 8-bit owner window; Show runs the call under a dialog script that reads the open
// box and presses OK, and returns what it saw. The tests put the dictionary path into the registry
// beforehand, so they need an account that may write to HKEY_LOCAL_MACHINE.
constexpr char kKey[] = "SOFTWARE\\Tervalonic\\Summary";
constexpr wchar_t kCaption[] = L"ВЕЛТ Аннотация";

// What one box showed. If the script's step never ran, seen stays false and text and width mean
// nothing, so the tests assert it first.
struct Shown {
    std::wstring text;
    int width = 0;
    INT_PTR answer = 0;
    bool seen = false;
};

// Keeps the last static control that has a text; an icon is a static control too, but an empty
// one, and is passed over. TRUE continues the enumeration.
BOOL CALLBACK CollectStatic(HWND child, LPARAM data) {
    wchar_t cls[16] = {}, text[512] = {};
    GetClassNameW(child, cls, 16);
    GetWindowTextW(child, text, 512);
    if (std::wstring(cls) == L"Static" && text[0]) *reinterpret_cast<std::wstring*>(data) = text;
    return TRUE;
}

// Whether a window counts as Unicode depends on which variant registered its class, hence two
// classes. They outlive a test, so in later tests the registration fails and the existing class is
// used; its result is therefore not checked.
class AddInMessage : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wide = {};
        wide.lpfnWndProc = DefWindowProcW;
        wide.hInstance = GetModuleHandleW(nullptr);
        wide.lpszClassName = L"VeltMessageOwnerW";
        RegisterClassW(&wide);
        WNDCLASSA narrow = {};
        narrow.lpfnWndProc = DefWindowProcA;
        narrow.hInstance = GetModuleHandleA(nullptr);
        narrow.lpszClassName = "VeltMessageOwnerA";
        RegisterClassA(&narrow);
        unicodeOwner = CreateWindowExW(0, L"VeltMessageOwnerW", L"Word", WS_OVERLAPPEDWINDOW, 0, 0,
                                       300, 200, nullptr, nullptr, wide.hInstance, nullptr);
        ansiOwner = CreateWindowExA(0, "VeltMessageOwnerA", "Word", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                                    200, nullptr, nullptr, narrow.hInstance, nullptr);
        ASSERT_TRUE(unicodeOwner && ansiOwner);
        ASSERT_TRUE(IsWindowUnicode(unicodeOwner));
        ASSERT_FALSE(IsWindowUnicode(ansiOwner));
    }
    void TearDown() override {
        DestroyWindow(unicodeOwner);
        DestroyWindow(ansiOwner);
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            // Removed after each test, so that no path carries over into the next.
            RegDeleteValueA(key, "Dictionary");
            RegCloseKey(key);
        }
    }

    // Shows the message, reads the box and presses its OK button.
    static Shown Show(HWND owner, int32_t addInError, int16_t wordError) {
        Shown shown;
        velt::test::DialogScript script;
        script.caption = kCaption;
        // The box is modal and the call returns only once it is closed, so the reading has to
        // happen in this step while the box is open. Capturing by reference works because the step
        // runs before Show returns.
        script.steps.push_back([&](HWND box) {
            EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&shown.text));
            RECT rect;
            GetWindowRect(box, &rect);
            shown.width = rect.right - rect.left;
            shown.seen = true;
            // Posted, not sent, so the step can finish before the box starts to close.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        });
        shown.answer = velt::test::RunDialogScript(&script, 20000, 50, [&] {
            return ShowSummaryError(owner, addInError, wordError, nullptr);
        });
        EXPECT_FALSE(script.timedOut);
        return shown;
    }

    HWND unicodeOwner = nullptr;
    HWND ansiOwner = nullptr;
};

TEST_F(AddInMessage, BothOwnersShowTheRussianTextWithOk) {
    velt::test::SetString(HKEY_LOCAL_MACHINE, kKey, "Dictionary", "C:\\Velt\\rugram.lex");
    struct Case {
        int32_t addIn;
        int16_t word;
        const wchar_t* text;
    };
    // The first case expects the registry's path inside the text; the second reports through the
    // Word error alone, with the add-in's error at 0.
    const Case cases[] = {
        {11, 0, L"Не найден основной словарь\r\n\"C:\\Velt\\rugram.lex\"."},
        {0, 10002, L"Документ в режиме аннотирования."},
        {4, 0, L"Ошибка Word Basic'а 0."},
    };
    for (HWND owner : {unicodeOwner, ansiOwner}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (owner == unicodeOwner ? "Unicode " : "8-bit ")
                                            << c.addIn << ", " << c.word);
            const Shown shown = Show(owner, c.addIn, c.word);
            ASSERT_TRUE(shown.seen);
            // The box may show the line break as the two characters or fold it: compare lines.
            std::wstring expected = c.text, got = shown.text;
            // Line breaks are dropped from both sides, so a text that lacks one still passes; the
            // words and their order are compared.
            for (std::wstring* s : {&expected, &got}) {
                std::wstring plain;
                for (wchar_t ch : *s)
                    if (ch != L'\r' && ch != L'\n') plain += ch;
                *s = plain;
            }
            EXPECT_EQ(got, expected);
            EXPECT_EQ(shown.answer, IDOK);
        }
    }
}

TEST_F(AddInMessage, NothingToReportShowsNothing) {
    // Called without a script: should a box appear, nothing would press its button and the test
    // would hang instead of failing.
    EXPECT_EQ(ShowSummaryError(ansiOwner, 0, 0, nullptr), 0);
}

TEST_F(AddInMessage, ALongPathWidensTheBuiltBox) {
    velt::test::SetString(HKEY_LOCAL_MACHINE, kKey, "Dictionary", "C:\\d.lex");
    const Shown narrow = Show(ansiOwner, 7, 0);
    // This path has 3 + 150 + 11 = 164 characters against 8 in the first. Only the two widths are
    // compared, so fonts and screen settings do not matter.
    velt::test::SetString(HKEY_LOCAL_MACHINE, kKey, "Dictionary",
                          "C:\\" + std::string(150, 'x') + "\\rugram.lex");
    const Shown wide = Show(ansiOwner, 7, 0);
    ASSERT_TRUE(narrow.seen && wide.seen);
    EXPECT_GT(wide.width, narrow.width);
    // The closing quote and full stop after the file name show that the end of the long text was
    // not cut off.
    EXPECT_NE(wide.text.find(L"rugram.lex\"."), std::wstring::npos);
}

} // namespace
