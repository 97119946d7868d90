// Control and drawing helpers: ellipsis fitting (asserted as fit / not fit, never as pixel
// widths), strings of a language with the fallback to US English, registry values, item texts of
// 8-bit and Unicode controls, owner-drawn items, bitmaps, the check box and the frame, fonts.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/ui/drawing.h"
#include "base/ui/resources.h"
#include "base/ui/tests/testresources.h"
#include "testsupport/uitest.h"

namespace {

// The ANSI code pages of these languages, 1251 and 1253, use one byte per letter, so byte counts
// below equal letter counts.
constexpr uint16_t kRussian = 1049;
constexpr uint16_t kGreek = 1032;

// Gives each test a 400 by 60 drawing surface with Tahoma. Expected widths are measured on the
// same surface and font as the code under test, so the tests do not depend on how the machine
// renders the font.
class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        font_ = MakeTahoma();
        surface_ = new Surface(400, 60, font_);
    }
    void TearDown() override {
        // The surface was made with the font and goes first, because GDI does not allow a font to
        // be deleted while it is selected into a device context.
        delete surface_;
        DeleteObject(font_);
        for (HWND window : windows_)
            DestroyWindow(window);
        UiTest::TearDown();
    }
    HDC dc() const { return surface_->dc(); }
    int Width(const std::string& text) const { return surface_->Width(text.c_str()); }
    // Hands the window to TearDown for destruction, so a test that stops at a failed ASSERT leaves
    // no window behind.
    HWND Keep(HWND window) {
        windows_.push_back(window);
        return window;
    }

    HFONT font_ = nullptr;
    Surface* surface_ = nullptr;

private:
    std::vector<HWND> windows_;
};

// Ellipsis fitting

struct FitCase {
    const char* name;
    const char* text;
    // The cases show the meaning: 3, 0 keeps the first three characters and lets the end shrink to
    // nothing; 0, -1 shortens at the end; -1, 0 at the start; -1, -1 in the middle.
    int keepStart, keepEnd;
    const char* widthOf; // the width is that of this text (or 1 pixel when none)
    const char* expected;
};

TEST_F(ControlsTest, FitTextWithEllipsisShortensUntilTheTextFits) {
    const FitCase cases[] = {
        {"fits unchanged", "abcdefghij", 3, 0, "abcdefghij", "abcdefghij"},
        {"first three kept, nothing more fits", "abcdefghij", 3, 0, "abc...", "abc..."},
        {"first three kept, end as far as it fits", "abcdefghij", 3, 0, "abc...hij", "abc...hij"},
        {"never below 3 + kept", "abcdefghij", 3, 0, nullptr, "abc..."},
        {"start kept, ellipsis at the end", "abcdefghij", 0, -1, "abcd...", "abcd..."},
        {"ellipsis at the start", "abcdefghij", -1, 0, "...hij", "...hij"},
        {"ellipsis in the middle", "abcdefghij", -1, -1, "ab...ij", "ab...ij"},
        {"middle, down to the ellipsis", "abcdefghij", -1, -1, nullptr, "..."},
        {"both kept counts", "abcdefghij", 2, 1, nullptr, "ab...j"},
        {"shorter than the minimum", "abcde", 3, 0, nullptr, "abcde"},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One pixel is too narrow for any result, so these cases show the shortest form allowed.
        // With 3, 0 that is three characters and the ellipsis, six in all, which is why the five
        // characters of "abcde" stay as they are.
        const int width = c.widthOf ? Width(c.widthOf) : 1;
        char text[64];
        lstrcpyA(text, c.text);
        const int answer = FitTextWithEllipsis(dc(), text, width, c.keepStart, c.keepEnd, 0);
        EXPECT_STREQ(text, c.expected);
        // The answer is the width of the text as left in the buffer, even when that is still wider
        // than asked.
        EXPECT_EQ(answer, Width(text));
        if (c.widthOf) {
            EXPECT_LE(answer, width);
        } else {
            EXPECT_GT(answer, width); // could not be made to fit
        }
    }
    char empty[4] = "";
    EXPECT_EQ(FitTextWithEllipsis(dc(), empty, 100, 3, 0, 0), 0);
    EXPECT_EQ(FitTextWithEllipsis(dc(), nullptr, 100, 3, 0, 0), 0);
}

TEST_F(ControlsTest, TextInALanguageIsMeasuredAsThatLanguagesCharacters) {
    const std::string greek = InCodePage(L"ΩΩΩΩΩΩΩΩ", 1253);
    SIZE size = {};
    ASSERT_TRUE(GetTextExtentForLang(dc(), greek.c_str(), -1, &size, kGreek));
    EXPECT_EQ(size.cx, surface_->WidthW(L"ΩΩΩΩΩΩΩΩ"));
    // A count of 3 measures the first three bytes, which are three letters in code page 1253.
    ASSERT_TRUE(GetTextExtentForLang(dc(), greek.c_str(), 3, &size, kGreek));
    EXPECT_EQ(size.cx, surface_->WidthW(L"ΩΩΩ"));
    ASSERT_TRUE(GetTextExtentForLang(dc(), greek.c_str(), -1, &size, 0));
    EXPECT_EQ(size.cx, Width(greek)); // LANGID 0: plain 8-bit

    // Fitting in the language keeps the language's text.
    char text[32];
    lstrcpyA(text, InCodePage(L"Проверочка", 1251).c_str());
    // The limit is measured from UTF-16 text. If the 8-bit text were measured as characters of
    // another code page, the cut could fall at a different letter.
    const int width = surface_->WidthW(L"Про...");
    const int answer = FitTextWithEllipsis(dc(), text, width, 3, 0, kRussian);
    EXPECT_EQ(FromCodePage(text, 1251), L"Про...");
    EXPECT_LE(answer, width);

    RECT rect = {0, 0, 400, 60};
    EXPECT_GT(DrawTextForLang(dc(), &rect, greek.c_str(), -1, DT_SINGLELINE, kGreek), 0);
    EXPECT_TRUE(DrawTextAtPoint(dc(), 0, 0, greek.c_str(), -1, kGreek));
    EXPECT_FALSE(GetTextExtentForLang(dc(), nullptr, -1, &size, kGreek));
}

TEST_F(ControlsTest, CutTextToWidthMeasuresTheLongestFittingStart) {
    const char text[] = "abcdefghij";
    // The answer is a pixel width, not a character count, and the text itself is left whole, as
    // the check further down confirms.
    EXPECT_EQ(CutTextToWidth(dc(), text, Width("abcdef")), Width("abcdef"));
    EXPECT_EQ(CutTextToWidth(dc(), text, Width(text) + 5), Width(text));
    EXPECT_EQ(CutTextToWidth(dc(), text, 1), Width("abc")); // none fits: the first three
    EXPECT_STREQ(text, "abcdefghij");
    EXPECT_EQ(CutTextToWidth(dc(), "", 100), 0);
}

TEST_F(ControlsTest, FitPathWithEllipsisLetsInnerFoldersGiveWay) {
    struct PathCase {
        const char* name;
        const char* path;
        const char* widthOf;
        const char* expected;
    } const cases[] = {
        {"fits", "C:\\Velt\\rus.lex", "C:\\Velt\\rus.lex", "C:\\Velt\\rus.lex"},
        {"one inner folder gives way", "C:\\Program Files\\Velt\\dict\\rus.lex",
         "C:\\...\\Velt\\dict\\rus.lex", "C:\\...\\Velt\\dict\\rus.lex"},
        {"two give way", "C:\\Program Files\\Velt\\dict\\rus.lex", "C:\\...\\dict\\rus.lex",
         "C:\\...\\dict\\rus.lex"},
        {"slashes count", "/usr/share/velt/rus.lex", "/.../velt/rus.lex", "/.../velt/rus.lex"},
        {"no separator: as text keeping three", "abcdefghij", "abc...", "abc..."},
        {"nothing fits: the whole path as text", "C:\\Program Files\\Velt\\rus.lex", nullptr,
         "C:\\..."},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        char path[64];
        lstrcpyA(path, c.path);
        // For the case without a width, one pixel forces the last resort: the path is treated as
        // plain text and keeps its first three characters, here the drive and its backslash,
        // before the ellipsis.
        const int width = c.widthOf ? Width(c.widthOf) : 1;
        const int answer = FitPathWithEllipsis(dc(), path, sizeof(path), width);
        EXPECT_STREQ(path, c.expected);
        EXPECT_EQ(answer, Width(path));
    }
    // The result is copied back within the buffer.
    char small[8] = "C:\\a\\bc";
    char guarded[16];
    std::memset(guarded, '#', sizeof(guarded));
    // The path has 15 characters and fills guarded exactly with its terminator.
    lstrcpyA(guarded, "C:\\aaaa\\bbbb\\cc");
    // The shortened path would be "C:\\...\\cc", but a size of 6 leaves room for five characters
    // and the terminator, so the copy ends after the second dot.
    FitPathWithEllipsis(dc(), guarded, 6, Width("C:\\...\\cc"));
    EXPECT_STREQ(guarded, "C:\\..");
    EXPECT_EQ(FitPathWithEllipsis(dc(), small, 0, 100), 0);
}

// Strings of a language

TEST_F(ControlsTest, LoadStringForLanguageFallsBackToUsEnglishByBlock) {
    struct StringCase {
        UINT id;
        uint16_t langId;
        const wchar_t* expected; // in the LANGID's code page
        UINT codePage;
    } const cases[] = {
        {IDS_TEST_GREETING, kRussian, L"Привет", 1251},
        {IDS_TEST_CANCEL, kRussian, L"Отмена", 1251},
        {IDS_TEST_GREETING, 1033, L"Hello", 1252},
        {IDS_TEST_GREETING, 1036, L"Hello", 1252},                   // no French table at all
        {IDS_TEST_ENGLISH_ONLY, kRussian, L"Only in English", 1251}, // block only in English
        {IDS_TEST_GERMAN_ONLY, 1031, L"Nur auf Deutsch", 1252},
        {IDS_TEST_GERMAN_ONLY, kRussian, L"", 1251}, // in neither Russian nor English
        {IDS_TEST_ABSENT, kRussian, L"", 1251},      // block there, entry empty
        {999, kRussian, L"", 1251},
    };
    // The rows separate two kinds of missing text. A language without the block gets the English
    // one, while a block that exists with an empty entry answers an empty string and is not
    // searched further. For id 999 the block would be 63, entry 7.
    for (const StringCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.langId));
        char text[64];
        // The text is converted with the code page of the requested LANGID even when the string
        // comes from the English table, and the expected length is counted in those bytes.
        const std::string expected = InCodePage(c.expected, c.codePage);
        EXPECT_EQ(LoadStringForLanguage(c.id, text, sizeof(text), c.langId, nullptr),
                  static_cast<int>(expected.size()));
        EXPECT_EQ(std::string(text), expected);
    }
}

TEST_F(ControlsTest, LoadStringForLanguageCutsAndMeasures) {
    char text[8];
    std::memset(text, '#', sizeof(text));
    EXPECT_EQ(LoadStringForLanguage(IDS_TEST_GREETING, text, 0, kRussian, nullptr), 6);
    EXPECT_EQ(text[0], '#'); // size 0: only the length

    char cut[8];
    std::memset(cut, '#', sizeof(cut));
    // Size 5 allows four bytes and a terminator at cut[4]; cut[5] is the first byte that must stay
    // untouched.
    EXPECT_EQ(LoadStringForLanguage(IDS_TEST_LONG, cut, 5, kRussian, nullptr), 4);
    EXPECT_EQ(std::string(cut), InCodePage(L"Довольно", 1251).substr(0, 4));
    EXPECT_EQ(cut[5], '#');

    // A module given explicitly; a missing one answers 0 with an empty buffer.
    EXPECT_EQ(LoadStringForLanguage(IDS_TEST_GREETING, text, sizeof(text), 1033,
                                    GetModuleHandleW(nullptr)),
              5);
    EXPECT_EQ(LoadStringForLanguage(IDS_TEST_GREETING, text, sizeof(text), 1033,
                                    GetModuleHandleW(L"kernel32.dll")),
              0);
    // The previous call left "Hello" here, so the empty string shows that the buffer is cleared
    // even when nothing is found.
    EXPECT_STREQ(text, "");
    // The second argument is the block number, not the string id. The module has no French table,
    // so this result can only come from the English fallback.
    EXPECT_NE(FindResourceForLanguage(RT_STRING, IDS_TEST_GREETING / 16 + 1, 1036, nullptr),
              nullptr);
}

// Registry

class RegistryTest : public UiTest {
protected:
    // A scratch key under the current user, made before each test and deleted after it, so the
    // tests need no machine-wide rights.
    static constexpr const char* kKey = "Software\\VeltDialogsTest";
    void SetUp() override {
        UiTest::SetUp();
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        const char text[] = "Value text";
        // The size includes the terminator: ten characters and one zero byte, the 11 that the test
        // expects back.
        RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
        const DWORD number = 1049;
        RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                       sizeof(number));
        RegCloseKey(key);
    }
    void TearDown() override {
        // RegDeleteKeyA removes the key with its values but refuses a key that has subkeys, so a
        // test that adds one must delete it first.
        RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
        UiTest::TearDown();
    }
};

TEST_F(RegistryTest, ReadRegistryValueAnswersTheFirstError) {
    char text[32] = {};
    DWORD size = sizeof(text);
    DWORD type = 0;
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kKey, "Text", text, &size, &type), 0);
    EXPECT_STREQ(text, "Value text");
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(type, DWORD(REG_SZ));

    DWORD number = 0;
    // The size goes in as the buffer's capacity and comes back as the value's length, so it has to
    // be set again before each read into a different buffer.
    size = sizeof(number);
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kKey, "Number", &number, &size, &type), 0);
    EXPECT_EQ(number, 1049u);
    EXPECT_EQ(type, DWORD(REG_DWORD));

    char small[4];
    size = sizeof(small);
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kKey, "Text", small, &size, &type),
              ERROR_MORE_DATA);
    // When the buffer is too small the size still comes back as the full 11 bytes, which lets a
    // caller allocate and read again.
    EXPECT_EQ(size, 11u);

    size = sizeof(text);
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kKey, "Missing", text, &size, &type),
              ERROR_FILE_NOT_FOUND);
    // A missing key gives the same error as a missing value, so callers cannot tell the two apart
    // by the code.
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, "Software\\VeltDialogsTest\\Missing", "Text",
                                text, &size, &type),
              ERROR_FILE_NOT_FOUND);
}

// Item and window texts

TEST_F(ControlsTest, SendTextMessageDeliversTheTextInTheLanguagesCodePage) {
    HWND wideList = Keep(CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_HASSTRINGS, 0, 0, 100,
                                         100, nullptr, nullptr, nullptr, nullptr));
    HWND narrowList = Keep(CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS, 0, 0, 100,
                                           100, nullptr, nullptr, nullptr, nullptr));
    // SendTextMessage chooses between the W and the A message by this property, so the two lists
    // must really differ for both ways to be tested.
    ASSERT_TRUE(IsWindowUnicode(wideList));
    ASSERT_FALSE(IsWindowUnicode(narrowList));
    const std::string russian = InCodePage(L"Проверка", 1251);
    SendMessageW(wideList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Проверка"));
    SendMessageA(narrowList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(russian.c_str()));

    char wideText[32], narrowText[32];
    const LRESULT wideAnswer = SendTextMessage(wideList, LB_GETTEXT, 0, wideText, 32, kRussian);
    const LRESULT narrowAnswer =
        SendTextMessage(narrowList, LB_GETTEXT, 0, narrowText, 32, kRussian);
    EXPECT_EQ(wideAnswer, 8);
    EXPECT_EQ(narrowAnswer, wideAnswer);
    EXPECT_EQ(std::string(wideText), russian);
    EXPECT_EQ(std::string(narrowText), russian);

    // The LANGID's code page, not the system's.
    SendMessageW(wideList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Καλημέρα"));
    // The Greek item sits in the same list as the Russian one. Only the LANGID passed changes,
    // which shows that the code page follows the argument and not the window.
    EXPECT_EQ(SendTextMessage(wideList, LB_GETTEXT, 1, wideText, 32, kGreek), 8);
    EXPECT_EQ(std::string(wideText), InCodePage(L"Καλημέρα", 1253));

    HWND edit = Keep(CreateWindowExW(0, L"EDIT", L"Слово", WS_POPUP, 0, 0, 100, 20, nullptr,
                                     nullptr, nullptr, nullptr));
    EXPECT_EQ(SendTextMessage(edit, WM_GETTEXT, 32, wideText, 32, kRussian), 5);
    EXPECT_EQ(std::string(wideText), InCodePage(L"Слово", 1251));

    EXPECT_EQ(SendTextMessage(wideList, LB_GETTEXT, 0, wideText, 0, kRussian), -1);
    EXPECT_EQ(SendTextMessage(wideList, LB_GETTEXT, 0, nullptr, 32, kRussian), -1);
    // An invented handle that should name no window. wideText still holds the edit's text from
    // above, so the empty string checked next shows that the buffer is cleared before the handle
    // is rejected.
    EXPECT_EQ(SendTextMessage(reinterpret_cast<HWND>(0x4321), WM_GETTEXT, 32, wideText, 32, 0), -1);
    EXPECT_STREQ(wideText, "");
    // The list has two items, so index 7 already fails at the length query and that error is
    // passed on.
    EXPECT_EQ(SendTextMessage(wideList, LB_GETTEXT, 7, wideText, 32, kRussian), LB_ERR);
}

TEST_F(ControlsTest, SendTextMessageNeverWritesPastTheBuffer) {
    // The two lists take different ways through SendTextMessage: one reads the long item as UTF-16
    // and converts it, the other reads it as 8-bit text and copies the start.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 list" : "8-bit list");
        HWND list = Keep(wide ? CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_HASSTRINGS, 0, 0,
                                                100, 100, nullptr, nullptr, nullptr, nullptr)
                              : CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS, 0, 0,
                                                100, 100, nullptr, nullptr, nullptr, nullptr));
        SendMessageA(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>("a list item much longer than the buffer"));
        char buffer[16];
        std::memset(buffer, '#', sizeof(buffer));
        // Size 8 gives seven characters and the terminator. The answer is the delivered length,
        // not the item's full length, and buffer[8] is the first byte outside the limit.
        EXPECT_EQ(SendTextMessage(list, LB_GETTEXT, 0, buffer, 8, 1033), 7);
        EXPECT_STREQ(buffer, "a list ");
        EXPECT_EQ(buffer[8], '#');

        std::memset(buffer, '#', sizeof(buffer));
        // Made with the A function in both rounds, so WM_GETTEXT is tested on an 8-bit window each
        // time. A wParam of 100 would allow a write past the 8 bytes if it were not reduced.
        HWND edit = Keep(CreateWindowExA(0, "EDIT", "a long window text", WS_POPUP, 0, 0, 100, 20,
                                         nullptr, nullptr, nullptr, nullptr));
        SendTextMessage(edit, WM_GETTEXT, 100, buffer, 8, 1033); // wParam larger than the buffer
        EXPECT_STREQ(buffer, "a long ");
        EXPECT_EQ(buffer[8], '#');
    }
}

// Owner-drawn items

struct CallbackLog {
    // Holds what the callback saw while it ran. The colours must be read at that moment, because
    // the drawing code restores the context's own colours before it returns.
    int calls = 0;
    std::string text;
    RECT rect = {};
    COLORREF textColour = 0;
    COLORREF background = 0;
    void* context = nullptr;
};
// Global and not passed through the context pointer, since that pointer is itself one of the
// values under test.
CallbackLog g_callback;

int RecordText(void* context, const DRAWITEMSTRUCT* item, const char* text, const RECT* rect) {
    ++g_callback.calls;
    // Copies the characters into the log, so the checks do not depend on how long the caller keeps
    // its text buffer.
    g_callback.text = text;
    g_callback.rect = *rect;
    g_callback.textColour = GetTextColor(item->hDC);
    g_callback.background = GetBkColor(item->hDC);
    g_callback.context = context;
    // The tests still expect 1 from DrawOwnerDrawItem, so this 0 does not become its answer.
    return 0;
}

class OwnerDrawTest : public ControlsTest {
protected:
    void SetUp() override {
        // Has to run first: dc() needs the surface that it creates.
        ControlsTest::SetUp();
        g_callback = {};
        list_ = Keep(CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_HASSTRINGS, 0, 0, 200, 100,
                                     nullptr, nullptr, nullptr, nullptr));
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Слово"));
        // The record is filled by hand as Windows would for WM_DRAWITEM, but with the test surface
        // as its context, so the drawn pixels can be read back.
        item_.CtlType = ODT_LISTBOX;
        item_.itemID = 0;
        item_.itemAction = ODA_DRAWENTIRE;
        item_.hwndItem = list_;
        item_.hDC = dc();
        item_.rcItem = {10, 5, 210, 25};
        options_.flags = ownerdraw::TextCallback | ownerdraw::TextLangId;
        options_.textCallback = RecordText;
        options_.langId = kRussian;
        // Unusual colours, so that a result equal to them means the context's own colours were
        // used and not a common default such as black on white.
        SetTextColor(dc(), RGB(1, 2, 3));
        SetBkColor(dc(), RGB(250, 251, 252));
    }
    HWND list_ = nullptr;
    DRAWITEMSTRUCT item_ = {};
    OwnerDrawOptions options_ = {};
};

TEST_F(OwnerDrawTest, TheItemsTextIsDrawnInTheStatesColours) {
    struct StateCase {
        const char* name;
        UINT state;
        bool enabled;
        COLORREF text;
        COLORREF background;
    } const cases[] = {
        {"normal", 0, true, RGB(1, 2, 3), RGB(250, 251, 252)},
        {"selected", ODS_SELECTED, true, GetSysColor(COLOR_HIGHLIGHTTEXT),
         GetSysColor(COLOR_HIGHLIGHT)},
        {"disabled", 0, false, GetSysColor(COLOR_GRAYTEXT), RGB(250, 251, 252)},
        {"disabled and selected", ODS_SELECTED, false, GetSysColor(COLOR_GRAYTEXT),
         RGB(250, 251, 252)},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_callback = {};
        // The disabled rows set no ODS_DISABLED in the state: the grey text has to come from the
        // window being disabled. Being disabled also wins over ODS_SELECTED, so the highlight
        // background is not used.
        EnableWindow(list_, c.enabled);
        item_.itemState = c.state;
        EXPECT_EQ(DrawOwnerDrawItem(&item_, &options_), 1);
        ASSERT_EQ(g_callback.calls, 1);
        EXPECT_EQ(g_callback.text, InCodePage(L"Слово", 1251));
        EXPECT_EQ(g_callback.textColour, c.text);
        EXPECT_EQ(g_callback.background, c.background);
        // The text starts a margin of 2 pixels inside the item and ends 1 pixel before its right
        // edge, here from 12 to 209.
        EXPECT_EQ(g_callback.rect.left, 10 + 2);
        EXPECT_EQ(g_callback.rect.right, 210 - 1);
        // The context's colours are put back.
        EXPECT_EQ(GetTextColor(dc()), RGB(1, 2, 3));
        EXPECT_EQ(GetBkColor(dc()), RGB(250, 251, 252));
    }
}

TEST_F(OwnerDrawTest, NothingIsDrawnForNoItemOrNoAction) {
    // Windows sends this id when a list without items gets the focus, so there is no text to ask
    // for.
    item_.itemID = static_cast<UINT>(-1);
    EXPECT_EQ(DrawOwnerDrawItem(&item_, &options_), 0);
    item_.itemID = 0;
    item_.itemAction = 0;
    EXPECT_EQ(DrawOwnerDrawItem(&item_, &options_), 0);
    // None of the ODA_ actions, which are 1, 2 and 4, so the request is ignored like an action of
    // 0.
    item_.itemAction = 0x40;
    EXPECT_EQ(DrawOwnerDrawItem(&item_, &options_), 0);
    item_.itemAction = ODA_FOCUS;
    // A pure focus change counts as handled and answers 1, but the text is not drawn again.
    EXPECT_EQ(DrawOwnerDrawItem(&item_, &options_), 1);
    EXPECT_EQ(g_callback.calls, 0);
    EXPECT_EQ(DrawOwnerDrawItem(nullptr, &options_), 0);

    // A list that keeps no strings has no text to draw.
    HWND noStrings = Keep(CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_OWNERDRAWFIXED, 0, 0,
                                          100, 100, nullptr, nullptr, nullptr, nullptr));
    // Without LBS_HASSTRINGS the list stores this number as item data and does not read it as a
    // string pointer. Asking for the text would return the number, not characters.
    SendMessageW(noStrings, LB_ADDSTRING, 0, 0x12345678);
    item_.hwndItem = noStrings;
    item_.itemAction = ODA_DRAWENTIRE;
    EXPECT_EQ(DrawOwnerDrawItem(&item_, &options_), 1);
    EXPECT_EQ(g_callback.calls, 0);
}

TEST_F(OwnerDrawTest, TheImageAreaMovesTheTextAndTheContextIsPassedWhenGiven) {
    HBITMAP bitmap = CreateBitmap(10, 20, 1, 32, nullptr); // 10 wide, image over mask
    int marker = 0;
    // Context, text and bitmap stay set for all rows. Only the flags decide which are used, so the
    // first row expects a null context and the list's own text.
    options_.context = &marker;
    options_.text = "explicit";
    options_.bitmap = bitmap;
    struct AreaCase {
        uint32_t flags;
        // Images are followed by the text: the check box takes 12 pixels, the 10 pixel bitmap 11,
        // and one more pixel comes before them. The left edges are thus 12 without an image, 25
        // with the check, 24 with the bitmap and 36 with both.
        int textLeft;
        void* context;
        const char* text;
    } const cases[] = {
        {0, 10 + 2, nullptr, nullptr},
        {ownerdraw::DrawCheck, 10 + 1 + 12 + 2, nullptr, nullptr},
        {ownerdraw::DrawBitmap, 10 + 1 + 11 + 2, nullptr, nullptr},
        {ownerdraw::DrawBitmap | ownerdraw::DrawCheck, 10 + 1 + 11 + 12 + 2, nullptr, nullptr},
        {ownerdraw::HasContext | ownerdraw::ExplicitText, 10 + 2, &marker, "explicit"},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.flags);
        g_callback = {};
        options_.flags = ownerdraw::TextCallback | ownerdraw::TextLangId | c.flags;
        EXPECT_EQ(DrawOwnerDrawItem(&item_, &options_), 1);
        ASSERT_EQ(g_callback.calls, 1);
        EXPECT_EQ(g_callback.rect.left, c.textLeft);
        EXPECT_EQ(g_callback.context, c.context);
        EXPECT_EQ(g_callback.text, c.text ? std::string(c.text) : InCodePage(L"Слово", 1251));
    }
    DeleteObject(bitmap);
}

TEST_F(OwnerDrawTest, TheDefaultTextIsShortenedAndDrawn) {
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    item_.itemID = 1;
    item_.rcItem = {0, 0, Width("WWW...") + 3, 20};
    options_.flags = 0;
    EXPECT_EQ(DrawOwnerDrawItem(&item_, nullptr), 1);
    // Drawn inside the text rectangle, and nothing right of it: the text was shortened.
    bool inked = false;
    // Looks for any pixel that differs from the background colour set in SetUp, without relying on
    // the shape of the letters.
    for (int x = 2; x < item_.rcItem.right - 1; ++x)
        for (int y = 0; y < 20; ++y)
            inked |= surface_->Pixel(x, y) != RGB(250, 251, 252);
    EXPECT_TRUE(inked);
    for (int x = item_.rcItem.right; x < 400; ++x)
        ASSERT_EQ(surface_->Pixel(x, 10), RGB(255, 255, 255));

    char text[] = "WWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    // Placed lower than the first item and checked at row 40, so the two drawings cannot disturb
    // each other.
    RECT rect = {0, 30, Width("WWW...") + 1, 50};
    DRAWITEMSTRUCT item = item_;
    EXPECT_EQ(DrawItemTextDefault(nullptr, &item, text, &rect), 1);
    EXPECT_STREQ(text, "WWWWWWWWWWWWWWWWWWWWWWWWWWWW"); // the caller's text is not changed
    for (int x = rect.right; x < 400; ++x)
        ASSERT_EQ(surface_->Pixel(x, 40), RGB(255, 255, 255));
}

// Bitmaps, check box, frame

HBITMAP SolidBitmap(HDC reference, int width, int height, COLORREF top, COLORREF bottom) {
    // Made from the reference and not from the new memory context, because a fresh memory context
    // holds a monochrome bitmap and anything compatible with it would have no colour.
    HBITMAP bitmap = CreateCompatibleBitmap(reference, width, height);
    HDC dc = CreateCompatibleDC(reference);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH topBrush = CreateSolidBrush(top);
    HBRUSH bottomBrush = CreateSolidBrush(bottom);
    RECT upper = {0, 0, width, height / 2};
    RECT lower = {0, height / 2, width, height};
    FillRect(dc, &upper, topBrush);
    FillRect(dc, &lower, bottomBrush);
    DeleteObject(topBrush);
    DeleteObject(bottomBrush);
    // The bitmap must leave the context before it is returned, since a bitmap can be selected into
    // only one context at a time. The caller deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

TEST_F(ControlsTest, BitmapsAreSizedAndCentred) {
    HBITMAP colour = SolidBitmap(dc(), 4, 8, RGB(255, 0, 0), RGB(0, 0, 0));
    HBITMAP mono = CreateBitmap(8, 16, 1, 1, nullptr);
    int w, h, cw, ch;
    EXPECT_EQ(GetBitmapSize(colour, &w, &h, &cw, &ch), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(cw, 4);
    EXPECT_EQ(ch, 4); // the lower half is the mask
    // The width pointer may be null. For a monochrome bitmap the full height of 16 counts as the
    // image, with no lower half taken as a mask.
    EXPECT_EQ(GetBitmapSize(mono, &w, &h, nullptr, &ch), 1);
    EXPECT_EQ(ch, 16);
    EXPECT_EQ(GetBitmapSize(nullptr, &w, &h, &cw, &ch), 0);
    // The variables held sizes from the calls before, so this shows that they are reset when there
    // is no bitmap.
    EXPECT_EQ(w + h + cw + ch, 0);

    // Red over a black mask, centred in a 10 x 10 box at (100, 0): the image is 4 x 4.
    RECT box = {100, 0, 110, 10};
    EXPECT_EQ(DrawBitmapCentred(dc(), &box, colour, colour), 1);
    // A 4 by 4 image in a 10 by 10 box leaves 3 pixels on each side: it covers 103 to 106 across
    // and 3 to 6 down, so 102 and row 7 must stay white.
    EXPECT_EQ(surface_->Pixel(103, 3), RGB(255, 0, 0));
    EXPECT_EQ(surface_->Pixel(106, 6), RGB(255, 0, 0));
    EXPECT_EQ(surface_->Pixel(102, 3), RGB(255, 255, 255));
    EXPECT_EQ(surface_->Pixel(103, 7), RGB(255, 255, 255));
    // One pixel narrower than the image: nothing is drawn, instead of an image cut at the edge.
    RECT tooSmall = {0, 0, 3, 10};
    EXPECT_EQ(DrawBitmapCentred(dc(), &tooSmall, colour, colour), 0);
    EXPECT_EQ(DrawBitmapCentred(dc(), &box, nullptr, nullptr), 0);

    // Magenta is transparent: the white target shows through the upper half.
    HBITMAP keyed = SolidBitmap(dc(), 4, 4, RGB(255, 0, 255), RGB(0, 0, 255));
    RECT keyedBox = {200, 0, 204, 4};
    EXPECT_EQ(DrawTransparentBitmap(dc(), &keyedBox, keyed, RGB(255, 0, 255)), 1);
    EXPECT_EQ(surface_->Pixel(201, 0), RGB(255, 255, 255));
    EXPECT_EQ(surface_->Pixel(201, 3), RGB(0, 0, 255));
    DeleteObject(colour);
    DeleteObject(mono);
    DeleteObject(keyed);
}

TEST_F(ControlsTest, CheckBoxShowsItsState) {
    SIZE size;
    GetCheckBoxSize(&size);
    EXPECT_EQ(size.cx, 11);
    EXPECT_EQ(size.cy, 11);
    EXPECT_EQ(GetTextMargin(), 2);
    struct CheckCase {
        int state;
        COLORREF mark;
    } const cases[] = {
        {0, GetSysColor(COLOR_WINDOW)},
        {1, GetSysColor(COLOR_WINDOWTEXT)},
        {2, GetSysColor(COLOR_BTNSHADOW)},
    };
    int left = 0;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.state);
        // The box is 11 high in a rectangle of 21, so it starts at (21 - 11) / 2 = 5 and its last
        // row is 15. It is not centred across but starts at the left edge.
        RECT rect = {left, 0, left + 30, 21}; // the box goes 5 pixels down
        EXPECT_EQ(DrawCheckBox(dc(), &rect, c.state), 1);
        EXPECT_EQ(surface_->Pixel(left, 5), GetSysColor(COLOR_BTNSHADOW));       // border
        EXPECT_EQ(surface_->Pixel(left + 10, 15), GetSysColor(COLOR_BTNSHADOW)); // border
        EXPECT_EQ(surface_->Pixel(left + 1, 6), GetSysColor(COLOR_WINDOW));      // inside
        EXPECT_EQ(surface_->Pixel(left + 2 + 6, 5 + 2), c.mark);     // the mark's top right
        EXPECT_EQ(surface_->Pixel(left + 2 + 2, 5 + 2 + 6), c.mark); // its bottom
        // The corner of the mark's area keeps the window colour in all states, so the mark is a
        // tick and not a filled square.
        EXPECT_EQ(surface_->Pixel(left + 2, 5 + 2), GetSysColor(COLOR_WINDOW));
        left += 40;
    }
}

TEST_F(ControlsTest, SunkenFrameDrawsTwoShadedEdges) {
    RECT rect = {10, 10, 60, 40};
    EXPECT_EQ(DrawSunkenFrame(dc(), &rect), 1);
    // The right and bottom of a RECT lie outside it, so the outer edges are at 10 and at 59 across
    // or 39 down, and the inner ones at 11 and 58. Dark at the top left and light at the bottom
    // right makes it look sunken.
    EXPECT_EQ(surface_->Pixel(10, 20), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(surface_->Pixel(30, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(surface_->Pixel(11, 20), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(surface_->Pixel(59, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(surface_->Pixel(30, 39), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(surface_->Pixel(58, 20), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(surface_->Pixel(30, 20), RGB(255, 255, 255));
    EXPECT_EQ(DrawSunkenFrame(nullptr, &rect), 0);
    EXPECT_EQ(DrawSunkenFrame(dc(), nullptr), 0);
}

// Fonts

TEST_F(ControlsTest, FontHelpers) {
    HFONT bold = CreateFontWithWeight(font_, 700);
    ASSERT_NE(bold, nullptr);
    LOGFONTA record;
    ASSERT_TRUE(GetLogFontOf(bold, &record));
    EXPECT_EQ(record.lfWeight, 700);
    EXPECT_STREQ(record.lfFaceName, "Tahoma");
    DeleteGdiObject(bold);
    EXPECT_EQ(CreateFontWithWeight(nullptr, 700), nullptr);
    EXPECT_FALSE(GetLogFontOf(font_, nullptr));
    EXPECT_FALSE(GetLogFontOf(nullptr, &record));

    EXPECT_TRUE(IsTrueTypeFont(font_));
    EXPECT_FALSE(IsTrueTypeFont(nullptr));

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LONG height = 0;
    // The height is both returned and stored; at 96 pixels per inch 10 points give -13. The minus
    // sign asks GDI for a character height and not a cell height.
    EXPECT_EQ(PointSizeToFontHeight(&height, 10), -MulDiv(10, dpi, 72));
    EXPECT_EQ(height, -MulDiv(10, dpi, 72));

    SetLogFontCharset(&record, kRussian);
    EXPECT_EQ(record.lfCharSet, RUSSIAN_CHARSET);
    SetLogFontCharset(&record, kGreek);
    EXPECT_EQ(record.lfCharSet, GREEK_CHARSET);
    SetLogFontCharset(&record, 0); // the user default locale (Russian under the test runner)
    char codePage[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, codePage, sizeof(codePage));
    CHARSETINFO info = {};
    // With TCI_SRCCODEPAGE the first argument is the code page number itself, carried in a
    // pointer, hence the cast. Comparing with the system's own answer keeps the check independent
    // of the locale it runs under.
    ASSERT_TRUE(TranslateCharsetInfo(
        reinterpret_cast<DWORD*>(static_cast<uintptr_t>(atoi(codePage))), &info, TCI_SRCCODEPAGE));
    EXPECT_EQ(record.lfCharSet, info.ciCharset);

    HWND parent = Keep(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr));
    // The children are not given to Keep, because destroying the parent destroys them with it.
    HWND first =
        CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD, 0, 30, 50, 20, parent, nullptr,
                                  nullptr, nullptr);
    // A grandchild is reached too.
    HWND group = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 60, 80, 30, parent, nullptr,
                                 nullptr, nullptr);
    HWND inner =
        CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, group, nullptr, nullptr, nullptr);
    EXPECT_TRUE(SetFontOnChildren(parent, font_));
    for (HWND child : {first, second, inner})
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), font_);
    EXPECT_FALSE(SetFontOnChildren(parent, nullptr));
    EXPECT_FALSE(SetFontOnChildren(nullptr, font_));
    // The two refused calls must not have touched the children, so the font set before is still
    // there.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(first, WM_GETFONT, 0, 0)), font_);
}

} // namespace
