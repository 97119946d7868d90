// The library's message dialog, run modal and closed by a thread timer that reads what it shows
// (captions, command ids, default button and focus, layout) and then presses a button or the
// close box; and the error reporter through a counting beep.
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/langid.h"
#include "base/ui/controls.h"
#include "base/ui/messagedialog.h"
#include "testsupport/screenshot.h"
#include "testsupport/uitest.h"

namespace {

struct Seen {
    bool found = false;
    std::wstring caption;
    std::vector<int> buttonIds;
    std::vector<std::wstring> buttonTexts;
    int defaultId = 0;
    int focusId = 0;
    bool hasIcon = false;
    RECT window = {};
    RECT text = {};
    int textLines = 0;
};

HWND FindDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wcscmp(name, L"#32770") == 0 && IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// What the timer does with the dialog: read it, then close it with the command (0: the close
// box), optionally after a screenshot.
struct Driver {
    Seen seen;
    int close = 0;
    std::string screenshot;
    int ticks = 0;
};
Driver* g_driver = nullptr;

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindDialog();
    if (!dialog || !g_driver) return;
    Driver& d = *g_driver;
    if (!d.seen.found) {
        d.seen.found = true;
        wchar_t text[128] = {};
        GetWindowTextW(dialog, text, 128);
        d.seen.caption = text;
        for (int id = IDOK; id <= IDNO; ++id) {
            HWND button = GetDlgItem(dialog, id);
            if (!button) continue;
            d.seen.buttonIds.push_back(id);
            GetWindowTextW(button, text, 128);
            d.seen.buttonTexts.push_back(text);
        }
        // The default button: the one drawn as default, which must be the dialog's default id.
        for (int id : d.seen.buttonIds) {
            const LONG_PTR style = GetWindowLongPtrW(GetDlgItem(dialog, id), GWL_STYLE);
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                d.seen.defaultId = id;
                EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), id);
            }
        }
        d.seen.hasIcon = GetDlgItem(dialog, kMessageIconId) != nullptr;
        GetWindowRect(dialog, &d.seen.window);
        HWND textControl = GetDlgItem(dialog, kMessageTextId);
        if (textControl) {
            GetWindowRect(textControl, &d.seen.text);
            TEXTMETRICW metrics = {};
            HDC dc = GetDC(textControl);
            HGDIOBJ previous = SelectObject(
                dc, reinterpret_cast<HFONT>(SendMessageW(textControl, WM_GETFONT, 0, 0)));
            GetTextMetricsW(dc, &metrics);
            SelectObject(dc, previous);
            ReleaseDC(textControl, dc);
            d.seen.textLines = (d.seen.text.bottom - d.seen.text.top) / metrics.tmHeight;
        }
    }
    // The focus comes with the X server's answer to the showing, a while after the dialog
    // exists (a focus change of the dialog before may still be on its way): it is read once it
    // is inside the dialog, a few ticks on a quiet machine (about three seconds at the most).
    ++d.ticks;
    HWND focus = GetFocus();
    if (!focus || !IsChild(dialog, focus)) {
        if (d.ticks < 100) return;
    }
    d.seen.focusId = focus && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : 0;
    // A screenshot waits a few ticks for the dialog to be painted.
    if (!d.screenshot.empty() && d.ticks < 4) return;
    if (!d.screenshot.empty()) {
        EXPECT_TRUE(SaveWindowImage(dialog, ScreenshotPath(d.screenshot))) << d.screenshot;
        d.screenshot.clear();
    }
    KillTimer(nullptr, timer);
    if (d.close) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(d.close, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, d.close)));
    } else {
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

INT_PTR RunDialog(Driver& driver, const char* text, const char* caption, UINT style,
                  uint16_t langId, HFONT font = nullptr) {
    g_driver = &driver;
    SetTimer(nullptr, 0, 30, DriveDialog);
    const INT_PTR result = ShowMessageDialog(nullptr, text, caption, style, langId, font, nullptr);
    g_driver = nullptr;
    return result;
}

std::wstring Caption(int32_t index, uint16_t langId) {
    char16_t text[80] = {};
    GetButtonCaptionW(index, text, 80, langId);
    return reinterpret_cast<const wchar_t*>(text);
}

std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

class MessageDialog : public UiTest {};

TEST_F(MessageDialog, StylesByLanguage) {
    struct Case {
        UINT style;
        std::vector<int> ids;       // in the row's order
        std::vector<int32_t> texts; // caption indices
        int defaultId;              // 0: none
        int close;                  // the button pressed; 0 the close box
        INT_PTR answer;
        bool icon;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, {caption::Ok}, IDOK, IDOK, IDOK, false},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, {caption::Ok, caption::Cancel}, IDOK, 0, IDCANCEL, false},
        {MB_ABORTRETRYIGNORE,
         {IDCANCEL, IDABORT, IDRETRY},
         {caption::Cancel, caption::Abort, caption::Retry},
         IDABORT,
         IDCANCEL,
         IDCANCEL,
         false},
        {MB_YESNOCANCEL,
         {IDCANCEL, IDYES, IDNO},
         {caption::Cancel, caption::Yes, caption::No},
         IDYES,
         IDNO,
         IDNO,
         false},
        {MB_YESNO, {IDYES, IDNO}, {caption::Yes, caption::No}, IDYES, IDYES, IDYES, false},
        {MB_RETRYCANCEL,
         {IDCANCEL, IDRETRY},
         {caption::Cancel, caption::Retry},
         IDRETRY,
         IDRETRY,
         IDRETRY,
         false},
        {0x24, {IDYES, IDNO}, {caption::Yes, caption::No}, IDYES, 0, IDCANCEL, true},
        {0x101, {IDOK, IDCANCEL}, {caption::Ok, caption::Cancel}, IDCANCEL, IDOK, IDOK, false},
        {0x301, {IDOK, IDCANCEL}, {caption::Ok, caption::Cancel}, 0, IDCANCEL, IDCANCEL, false},
        {0x10, {IDOK}, {caption::Ok}, IDOK, IDOK, IDOK, true},
        {0x30, {IDOK}, {caption::Ok}, IDOK, IDOK, IDOK, true},
        {0x40, {IDOK}, {caption::Ok}, IDOK, IDOK, IDOK, true},
    };
    for (uint16_t langId : {uint16_t{1033}, uint16_t{1049}, uint16_t{1031}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("LANGID " + std::to_string(langId) + ", style " + std::to_string(c.style));
            Driver driver;
            driver.close = c.close;
            EXPECT_EQ(RunDialog(driver, "Text", "Caption", c.style, langId), c.answer);
            ASSERT_TRUE(driver.seen.found);
            EXPECT_EQ(driver.seen.caption, L"Caption");
            EXPECT_EQ(driver.seen.buttonIds, c.ids);
            ASSERT_EQ(driver.seen.buttonTexts.size(), c.texts.size());
            for (size_t i = 0; i < c.texts.size(); ++i) {
                EXPECT_EQ(driver.seen.buttonTexts[i], Caption(c.texts[i], langId));
            }
            EXPECT_EQ(driver.seen.defaultId, c.defaultId);
            if (c.defaultId) {
                EXPECT_EQ(driver.seen.focusId, c.defaultId);
            }
            EXPECT_EQ(driver.seen.hasIcon, c.icon);
        }
    }
}

TEST_F(MessageDialog, RussianQuestionWithYesAndNo) {
    Driver driver;
    driver.close = IDNO;
    driver.screenshot = TestName();
    const std::string text = InCodePage(L"Сохранить изменения в словаре?", 1251);
    const std::string caption = InCodePage(L"Словарь", 1251);
    EXPECT_EQ(RunDialog(driver, text.c_str(), caption.c_str(), 0x24, 1049), IDNO);
    EXPECT_EQ(driver.seen.caption, L"Словарь");
    ASSERT_EQ(driver.seen.buttonTexts.size(), 2u);
    EXPECT_EQ(driver.seen.buttonTexts[0], L"&Да");
    EXPECT_EQ(driver.seen.buttonTexts[1], L"&Нет");
}

TEST_F(MessageDialog, OneWordStaysOnOneLineAndTheDialogHasItsMinimumWidth) {
    Driver driver;
    EXPECT_EQ(RunDialog(driver, "Done", "X", MB_OK, 1033), IDCANCEL);
    EXPECT_EQ(driver.seen.textLines, 1);
    const int width = driver.seen.window.right - driver.seen.window.left;
    EXPECT_GE(width, GetSystemMetrics(SM_CXSCREEN) / 8);
    // The text starts at the available width of 320 and is not widened.
    EXPECT_LE(driver.seen.text.right - driver.seen.text.left, 320);
}

TEST_F(MessageDialog, LongTextWidensInStepsUpToNineTenthsOfTheScreen) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "The dictionary could not be saved in its folder. ";
    Driver driver;
    driver.close = IDOK;
    driver.screenshot = TestName();
    EXPECT_EQ(RunDialog(driver, text.c_str(), "Velt", MB_OK | MB_ICONEXCLAMATION, 1033), IDOK);
    const int textWidth = driver.seen.text.right - driver.seen.text.left;
    const int textHeight = driver.seen.text.bottom - driver.seen.text.top;
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_GT(textWidth, 320);
    EXPECT_LE(textWidth, screen / 10 * 9);
    EXPECT_LE(driver.seen.window.right - driver.seen.window.left, screen);
    EXPECT_GT(driver.seen.textLines, 1);
    // Either the height fell to a fifth of the width or the widening reached its limit.
    EXPECT_TRUE(textHeight * 5 <= textWidth || textWidth + 8 > screen / 10 * 9 - 8)
        << textWidth << " x " << textHeight;

    // The fitting alone: a short text keeps the available width's measure.
    RECT fitted = {};
    HWND desktop = GetDesktopWindow();
    FitMessageTextRect(desktop, "Done", nullptr, 320, 1033, &fitted);
    EXPECT_EQ(fitted.top, 0);
    EXPECT_GT(fitted.right, 0);
    EXPECT_LE(fitted.right, 320);
    FitMessageTextRect(desktop, nullptr, nullptr, 320, 1033, &fitted);
    EXPECT_EQ(fitted.right, 0);
}

UINT g_beeps = 0;
void CountBeep(UINT type) {
    EXPECT_EQ(type, static_cast<UINT>(MB_ICONEXCLAMATION));
    ++g_beeps;
}

TEST_F(MessageDialog, ErrorReporterKeepsTheFirstErrorAndBeepsOnce) {
    const WarningBeepFunc previous = SetWarningBeep(CountBeep);
    g_beeps = 0;
    DL_ErrorMessage errors;
    EXPECT_EQ(errors.Beep(), 1); // nothing pending: no beep
    EXPECT_EQ(g_beeps, 0u);
    errors.SetError(5, nullptr);
    errors.SetError(7, "second");
    EXPECT_EQ(errors.GetError(), 5u);
    EXPECT_STREQ(errors.GetMessage(), "");
    EXPECT_EQ(errors.Beep(), 1);
    EXPECT_EQ(g_beeps, 1u);
    EXPECT_EQ(errors.GetError(), 0u);
    EXPECT_EQ(errors.Beep(), 1);
    EXPECT_EQ(g_beeps, 1u);
    SetWarningBeep(previous);

    // Report shows "Unknown error (5)." under the caption, then clears.
    errors.SetError(5, nullptr);
    errors.SetCaption("Velt");
    Driver driver;
    driver.close = IDOK;
    g_driver = &driver;
    SetTimer(nullptr, 0, 30, DriveDialog);
    EXPECT_EQ(errors.Report(), 1);
    g_driver = nullptr;
    EXPECT_TRUE(driver.seen.found);
    EXPECT_EQ(driver.seen.caption, L"Velt");
    EXPECT_TRUE(driver.seen.hasIcon);
    EXPECT_EQ(errors.GetError(), 0u);
    const std::string long600(600, 'm');
    errors.SetError(9, long600.c_str());
    EXPECT_EQ(std::strlen(errors.GetMessage()), 511u);
}

// What Report showed, read from the text control by a driver of its own.
TEST_F(MessageDialog, ReportFillsTheUnknownErrorFormat) {
    DL_ErrorMessage errors;
    errors.SetError(5, nullptr);
    static std::wstring shown;
    shown.clear();
    SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND dialog = FindDialog();
        if (!dialog) return;
        wchar_t text[128] = {};
        GetDlgItemTextW(dialog, kMessageTextId, text, 128);
        shown = text;
        KillTimer(nullptr, timer);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(errors.Report(), 1);
    EXPECT_EQ(shown, L"Unknown error (5).");
}

} // namespace
