// The owner windows a modal teach dialog disables: the owner's visible parent, or the visible
// windows of Word's hidden main window ("OpusApp", a dummy class here), and nothing for a hidden
// parent of another class.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "engines/teach/win32/ownerwindows.h"

namespace {

// Builds small window trees with real Win32 windows and checks which of them are disabled for an
// owner and enabled again afterwards. Each test creates its windows through Make, calls
// DisableOwnerWindows, looks at the returned list and the window states, and passes the list to
// EnableOwnerWindows. The fixture destroys the windows at the end.
class OwnerWindows : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"OpusApp", "VeltOtherFrame"}) {
            WNDCLASSA type = {};
            type.lpfnWndProc = DefWindowProcA;
            type.hInstance = GetModuleHandleA(nullptr);
            type.lpszClassName = name;
            RegisterClassA(&type); // already there from an earlier test is fine
        }
    }
    void TearDown() override {
        // Newest first, so children go before their parents. Destroying a parent takes its
        // children with it, and their recorded handles would then be stale.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) DestroyWindow(*it);
    }
    // A window with a parent becomes a child window, one without is top-level. style adds further
    // bits, such as WS_DISABLED.
    HWND Make(const char* type, HWND parent, bool visible, DWORD style = 0) {
        const HWND window =
            CreateWindowExA(0, type, "", (parent ? WS_CHILD : WS_OVERLAPPED) | style |
                                             (visible ? WS_VISIBLE : 0),
                            0, 0, 50, 50, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(window, nullptr);
        made_.push_back(window);
        return window;
    }
    static std::vector<HWND> Items(CIList* list) {
        std::vector<HWND> out;
        // GetNext returns the current entry and moves the position on, which becomes null after
        // the last one. The list itself stays usable for EnableOwnerWindows.
        for (VELT_POSITION at = list->GetHeadPosition(); at;)
            out.push_back(static_cast<HWND>(list->GetNext(at)));
        return out;
    }

    std::vector<HWND> made_;
};

// The owner itself is not in the list, only its parent. A null list is answered with 0, a real one
// with 1.
TEST_F(OwnerWindows, AVisibleEnabledParentIsDisabledAndEnabledAgain) {
    const HWND parent = Make("VeltOtherFrame", nullptr, true);
    const HWND owner = Make("VeltOtherFrame", parent, true);
    CIList* list = DisableOwnerWindows(owner);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(list), std::vector<HWND>{parent});
    EXPECT_FALSE(IsWindowEnabled(parent));
    EXPECT_EQ(EnableOwnerWindows(list), 1);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(EnableOwnerWindows(nullptr), 0);
}

// Only first and second meet all the conditions: class OpusApp, visible and enabled. The others
// each miss one.
TEST_F(OwnerWindows, AHiddenWordWindowYieldsItsVisibleEnabledSiblings) {
    const HWND top = Make("VeltOtherFrame", nullptr, true);
    const HWND hidden = Make("OpusApp", top, false);
    const HWND first = Make("OpusApp", top, true);
    const HWND disabled = Make("OpusApp", top, true, WS_DISABLED);
    const HWND invisible = Make("OpusApp", top, false);
    const HWND other = Make("VeltOtherFrame", top, true);
    const HWND second = Make("OpusApp", top, true);
    const HWND owner = Make("VeltOtherFrame", hidden, false);
    CIList* list = DisableOwnerWindows(owner);
    ASSERT_NE(list, nullptr);
    const std::vector<HWND> got = Items(list);
    ASSERT_EQ(got.size(), 2u);
    // Either order is accepted, so the test doesn't depend on how the siblings are enumerated.
    EXPECT_TRUE((got == std::vector<HWND>{first, second}) || (got == std::vector<HWND>{second, first}));
    EXPECT_FALSE(IsWindowEnabled(first));
    EXPECT_FALSE(IsWindowEnabled(second));
    EXPECT_TRUE(IsWindowEnabled(hidden)); // the hidden parent itself is left alone
    EXPECT_TRUE(IsWindowEnabled(invisible));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_EQ(EnableOwnerWindows(list), 1);
    EXPECT_TRUE(IsWindowEnabled(first));
    EXPECT_TRUE(IsWindowEnabled(second));
    // It never entered the list, so enabling the list must not turn it on.
    EXPECT_FALSE(IsWindowEnabled(disabled)); // it was disabled before
}

// The result is an empty list and not null, and enabling it still answers 1. The visible OpusApp
// sibling stays enabled because the class of the hidden parent decides.
TEST_F(OwnerWindows, AHiddenParentOfAnotherClassGivesAnEmptyList) {
    const HWND top = Make("VeltOtherFrame", nullptr, true);
    const HWND hidden = Make("VeltOtherFrame", top, false);
    const HWND sibling = Make("OpusApp", top, true);
    const HWND owner = Make("VeltOtherFrame", hidden, false);
    CIList* list = DisableOwnerWindows(owner);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_TRUE(IsWindowEnabled(sibling));
    EXPECT_TRUE(IsWindowEnabled(hidden));
    EXPECT_EQ(EnableOwnerWindows(list), 1);
}

} // namespace

#endif
