// The message dialog over the program's own templates and string tables: the texts with their
// marks, the language fallback, and which controls centring touches.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dictionaries/viewer/win32/errordialog_win32.h"

namespace {

// The buffer is left unset on purpose of the test: the loader has to end the text itself, even for
// a missing string. It takes no size, so the buffer must have kDialogTextSize characters.
std::wstring Loaded(UINT id, uint16_t langId) {
    wchar_t text[kDialogTextSize];
    CErrorDialog::LoadDialogString(id, langId, text);
    return text;
}

std::wstring TextOf(HWND window) {
    wchar_t text[kDialogTextSize] = {};
    GetWindowTextW(window, text, kDialogTextSize);
    return text;
}

TEST(ViewerMessageDialog, TextsLoseTheirMarksAndFallBackToEnglish) {
    // 1033 is US English, 1049 Russian, 1031 German and 1058 Ukrainian. The line breaks expected
    // in text 125 are "$ " marks in the string table, and 9999 has no string in English either, so
    // nothing is left to fall back to.
    const struct {
        UINT id;
        uint16_t langId;
        std::wstring text;
    } cases[] = {
        {127, 1033, L"Fatal Error!"},
        {127, 1049, L"Критическая ошибка"},
        {127, 1031, L"Unverbesserlicher Fehler!"},
        {127, 1058, L"Fatal Error!"}, // no Ukrainian table
        {128, 1049, L"Русский альманах"},
        {125, 1033,
         L"Unable to initialize search engine. Possible reasons:\r\n1. Dictionaries are not "
         L"installed.\r\n2. Search Engine or one of it components are not installed properly."},
        {9999, 1033, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " in " << c.langId);
        EXPECT_EQ(Loaded(c.id, c.langId), c.text);
    }
}

TEST(ViewerMessageDialog, CentringTouchesTheFirstAndThirdTextsOnly) {
    for (const bool centered : {false, true}) {
        SCOPED_TRACE(centered);
        // Template and caption are both 131, the three texts are 132 to 134, and the language is
        // German.
        CErrorDialog about(131, nullptr, 131, 132, 133, 134, 1031);
        // The styles are read straight after Create, so the wish to centre has to be set before
        // it.
        about.SetCentered(centered);
        ASSERT_TRUE(about.Create());
        HWND window = about.GetHwnd();
        EXPECT_EQ(TextOf(window), L"Um das Programm");
        EXPECT_EQ(TextOf(GetDlgItem(window, 1025)), Loaded(132, 1031));
        EXPECT_EQ(TextOf(GetDlgItem(window, 1030)), Loaded(134, 1031));
        // Text 133 spans several lines, which shows that its marks became line breaks on the way
        // into the edit.
        EXPECT_NE(TextOf(GetDlgItem(window, 1029)).find(L"\r\n"), std::wstring::npos);
        const auto centred = [&](int id) {
            return (GetWindowLongW(GetDlgItem(window, id), GWL_STYLE) & SS_CENTER) != 0;
        };
        EXPECT_EQ(centred(1025), centered);
        EXPECT_EQ(centred(1030), centered);
        // The edit keeps its template style (ES_CENTER has the same bit as SS_CENTER).
        EXPECT_TRUE(centred(1029));
        DestroyWindow(window);
    }
}

TEST(ViewerMessageDialog, TheStartFailureShowsText125WithoutFurtherTexts) {
    // The two zeros are the second and third text ids; only the caption 127 and text 125 are
    // loaded, in Russian.
    CErrorDialog failure(127, nullptr, 127, 125, 0, 0, 1049);
    ASSERT_TRUE(failure.Create());
    HWND window = failure.GetHwnd();
    EXPECT_EQ(TextOf(window), L"Критическая ошибка");
    EXPECT_EQ(TextOf(GetDlgItem(window, 1025)), Loaded(125, 1049));
    // Without SetCentered the text stays left-aligned.
    EXPECT_EQ((GetWindowLongW(GetDlgItem(window, 1025), GWL_STYLE) & SS_CENTER), 0);
    DestroyWindow(window);
}

} // namespace
