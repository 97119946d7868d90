// The dialog loader with real dialogs of this program's resource: the typeface, the font handle
// on every control, the subclass procedure on the 95/98 family (given through a version source)
// with its numbering and its texts through the chosen code page, a null procedure, a missing
// resource, and the modal answer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "word/layer/dlgloader.h"

namespace dlgloader {
namespace {

bool Windows98(OsVersionRecord* record) {
    *record = OsVersionRecord{1, 4, 10, 2222};
    return true;
}

bool WindowsNt351(OsVersionRecord* record) {
    *record = OsVersionRecord{2, 3, 51, 1057};
    return true;
}

int g_initialised = 0;
int g_userMessages = 0;
LPARAM g_parameter = 0;
INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM, LPARAM second) {
    if (message == WM_USER) ++g_userMessages;
    if (message == WM_INITDIALOG) {
        ++g_initialised;
        g_parameter = second;
        if (second == 42) EndDialog(window, 42);
        return TRUE;
    }
    return FALSE;
}

std::wstring Text(HWND window) {
    wchar_t text[200] = {};
    GetWindowTextW(window, text, 200);
    return text;
}

class DialogLoader : public ::testing::Test {
protected:
    void SetUp() override {
        g_initialised = 0;
        font_ = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            L"Courier New");
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        SetDialogLoaderVersionSource(nullptr);
        if (dialog_ != nullptr) DestroyWindow(dialog_);
        DeleteObject(font_);
    }
    HWND Make(HFONT font, const char* face, DLGPROC procedure = Procedure, uint16_t language = 0) {
        dialog_ =
            language == 0
                ? CreateDialogWithFont(module_, "TESTDLG", nullptr, procedure, 7, font, face, 10)
                : CreateDialogWithFontForLang(module_, "TESTDLG", nullptr, procedure, 7, font, face,
                                              10, language);
        return dialog_;
    }
    HINSTANCE module_ = GetModuleHandleW(nullptr);
    HFONT font_ = nullptr;
    HWND dialog_ = nullptr;
};

TEST_F(DialogLoader, OnNtEveryControlGetsTheFontAndNothingIsRenumbered) {
    ASSERT_NE(Make(font_, "Arial"), nullptr);
    EXPECT_EQ(g_initialised, 1);
    EXPECT_EQ(g_parameter, 7);
    int children = 0;
    for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        ++children;
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), font_);
    }
    EXPECT_EQ(children, 4);
    EXPECT_EQ(GetDlgItem(dialog_, 65534), nullptr);
    // The dialog's own font is the replaced typeface at the replaced size.
    LOGFONTW own{};
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0));
    ASSERT_NE(dialogFont, nullptr);
    ASSERT_NE(GetObjectW(dialogFont, sizeof own, &own), 0);
    EXPECT_EQ(std::wstring(own.lfFaceName), L"Arial");
    EXPECT_EQ(GetWindowLongPtrA(dialog_, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(Procedure))
        << "after WM_INITDIALOG the caller's procedure takes over";
    // The context went with the creation call: the subclass procedure reaches no one now.
    g_userMessages = 0;
    EXPECT_EQ(DialogTemplateSubclassProc(dialog_, WM_USER, 0, 0), 0);
    EXPECT_EQ(g_userMessages, 0);
    SendMessageW(dialog_, WM_USER, 0, 0);
    EXPECT_EQ(g_userMessages, 1);
}

TEST_F(DialogLoader, OnThe95FamilyControlsAreNumberedAndTextsSetThroughTheCodePage) {
    SetDialogLoaderVersionSource(Windows98);
    ASSERT_NE(Make(nullptr, nullptr), nullptr);
    EXPECT_EQ(g_initialised, 1);
    HWND level = GetDlgItem(dialog_, 65534), percent = GetDlgItem(dialog_, 65533);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(Text(level), L"Уровень:");
    EXPECT_EQ(Text(percent), L"%");
    EXPECT_EQ(Text(GetDlgItem(dialog_, IDOK)), L"Готово");
    EXPECT_EQ(Text(dialog_), L"Аннотация");
    DestroyWindow(dialog_);
    // Through English's code page the Cyrillic letters have no bytes.
    ASSERT_NE(Make(nullptr, nullptr, Procedure, 0x0409), nullptr);
    EXPECT_EQ(Text(GetDlgItem(dialog_, 65534)), L"???????:");
}

TEST_F(DialogLoader, OnNt3WithoutAFontTheCallersProcedureRunsFromTheStart) {
    // The resource asks for DS_3DLOOK: kept on the 95/98 family.
    SetDialogLoaderVersionSource(Windows98);
    ASSERT_NE(Make(nullptr, nullptr), nullptr);
    EXPECT_NE(GetWindowLongW(dialog_, GWL_STYLE) & DS_3DLOOK, 0);
    DestroyWindow(dialog_);
    // (The dialog manager itself gives NT's dialogs the look: the copy's style is tested in
    // DlgTemplate.)
    SetDialogLoaderVersionSource(WindowsNt351);
    ASSERT_NE(Make(nullptr, nullptr), nullptr);
    // Neither the 95 family nor a font: the caller's procedure from the start, no numbers.
    EXPECT_EQ(GetWindowLongPtrA(dialog_, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(Procedure));
    EXPECT_EQ(GetDlgItem(dialog_, 65534), nullptr);
}

TEST_F(DialogLoader, ANullProcedureMissingResourceAndModalAnswer) {
    // Made without the subclass procedure: the dialog manager's own handling.
    ASSERT_NE(Make(font_, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetWindowLongPtrA(dialog_, DWLP_DLGPROC), 0);
    EXPECT_EQ(CreateDialogWithFont(module_, "NODIALOG", nullptr, Procedure, 0, font_, "Arial", 0),
              nullptr);
    EXPECT_EQ(DialogBoxWithFont(module_, "TESTDLG", nullptr, Procedure, 42, font_, "Arial", 9), 42);
    EXPECT_EQ(GetLocaleAnsiCodePage(0x0419), 1251u);
    EXPECT_EQ(GetLocaleAnsiCodePage(0x0409), 1252u);
}

} // namespace
} // namespace dlgloader
