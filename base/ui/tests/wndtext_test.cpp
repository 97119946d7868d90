// The wrapper's text language, setting a text with its answer, and reading a text without its
// surrounding blanks, on 8-bit and UTF-16 windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testsupport/uitest.h"
#include "base/ui/window.h"

namespace {

// Checks a window wrapper's text calls against real STATIC controls, made in both the 8-bit and
// the UTF-16 kind where the conversion matters. The tests bind a window to the wrapper by handle
// and destroy it themselves. Text goes in through the wrapper or a plain system call and is
// compared with what the other side reads back, so a mistake in one direction cannot hide in the
// other.
HWND MakeStatic(bool wide) {
    return wide ? CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                  nullptr, nullptr)
                : CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                  nullptr, nullptr);
}

TEST(WindowTexts, SetLangIdAnswersThePreviousLanguage) {
    WM_Wnd wrapper;
    // A wrapper that was given no language answers 0; the second call then gets the 1049 set here.
    EXPECT_EQ(wrapper.SetLangId(1049), 0);
    EXPECT_EQ(wrapper.SetLangId(1033), 1049);
    EXPECT_EQ(wrapper.GetUiLangId(), 1033);
}

TEST(WindowTexts, SetTextWOkConvertsInTheWrappersLanguageAndSaysWhetherItWasSet) {
    WM_Wnd none;
    EXPECT_FALSE(none.SetTextWOk(L"x"));
    const wchar_t cyrillic[] = L"\u0441\u0442\u043e\u043b";
    for (bool wide : {false, true}) {
        HWND window = MakeStatic(wide);
        ASSERT_NE(window, nullptr);
        WM_Wnd wrapper;
        wrapper.SetHwnd(window);
        (void)wrapper.SetLangId(1049);
        EXPECT_TRUE(wrapper.SetTextWOk(cyrillic));
        if (!wide) {
            char narrow[32] = {};
            // An 8-bit read of an 8-bit window converts nothing, so these are the bytes that the
            // wrapper stored.
            GetWindowTextA(window, narrow, sizeof narrow);
            EXPECT_EQ(std::string(narrow), InCodePage(cyrillic, 1251));
        }
        wchar_t back[32] = {};
        EXPECT_EQ(wrapper.GetTextWTrimmed(back, 32), 4);
        EXPECT_EQ(std::wstring(back), cyrillic);
        EXPECT_TRUE(wrapper.SetTextWOk(nullptr));
        EXPECT_EQ(wrapper.GetTextWTrimmed(back, 32), 0);
        DestroyWindow(window);
        EXPECT_FALSE(wrapper.SetTextWOk(L"gone"));
    }
}

TEST(WindowTexts, GetTextWTrimmedDropsBlanksAroundTheText) {
    HWND window = MakeStatic(true);
    ASSERT_NE(window, nullptr);
    WM_Wnd wrapper;
    wrapper.SetHwnd(window);
    struct Case {
        const wchar_t* text;
        int capacity;
        const wchar_t* trimmed;
    };
    // With capacity 6, "  walking" is read as its first five characters, "  wal", and trimming
    // leaves "wal", so the answer is 3 and not 5.
    const Case cases[] = {
        {L"  walk \t\r\n", 64, L"walk"}, {L"\x0b walk on\x0c", 64, L"walk on"}, {L"   ", 64, L""},
        {L"walking", 5, L"walk"},  // at most capacity - 1 characters are read
        {L"  walking", 6, L"wal"}, // cut first, then trimmed
    };
    for (const Case& c : cases) {
        SetWindowTextW(window, c.text);
        wchar_t buffer[64];
        const int length = wrapper.GetTextWTrimmed(buffer, c.capacity);
        EXPECT_EQ(std::wstring(buffer), c.trimmed);
        EXPECT_EQ(length, static_cast<int>(std::wstring(c.trimmed).size()));
    }
    EXPECT_EQ(wrapper.GetTextWTrimmed(nullptr, 10), 0);
    DestroyWindow(window);
}

} // namespace
