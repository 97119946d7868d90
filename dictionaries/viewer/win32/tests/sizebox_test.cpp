// The size grip: its twelve lines, its corner through resizes, and input it leaves alone.
#include <windows.h>

#include <gtest/gtest.h>

#include "dictionaries/viewer/win32/sizebox_win32.h"

namespace {

TEST(SizeGrip, DrawsTwelveLinesInTheFourColourSequence) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen: a new memory context holds a one-colour bitmap, and one made to
    // match that could not show the pen colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 12, 12);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 12, 12};
    // An unusual colour, so that an untouched pixel can be told from one drawn with a system
    // colour.
    const COLORREF background = RGB(1, 2, 3);
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);

    DrawSizeGrip(dc, all);
    // Line i starts at the right edge, row i, and runs down to the left.
    const COLORREF sequence[] = {GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
                                 GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE)};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetPixel(dc, 11, i), sequence[i % 4]);
        // One step down and to the left: the same line.
        if (i + 1 < 12) {
            EXPECT_EQ(GetPixel(dc, 10, i + 1), sequence[i % 4]);
        }
    }
    EXPECT_EQ(GetPixel(dc, 0, 0), background); // the top-left stays untouched
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(SizeGrip, KeepsItsCornerAndIgnoresInput) {
    // A plain static window does not tell the grip about its size, so the test calls Reposition
    // itself, as DL_ResizableDialog does on WM_SIZE.
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent);
    WM_SizeBox grip;
    ASSERT_EQ(grip.Create(parent), 1);
    // Starts with the present size, then grows, then shrinks below it; the grip has to follow both
    // ways. These are outer sizes, hence the client area is asked for each time.
    for (const SIZE size : {SIZE{300, 200}, SIZE{420, 260}, SIZE{200, 150}}) {
        SCOPED_TRACE(size.cx);
        SetWindowPos(parent, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        grip.Reposition();
        RECT client = {}, box = {};
        GetClientRect(parent, &client);
        ASSERT_TRUE(grip.GetRectInParent(&box));
        EXPECT_EQ(box.left, client.right - 12);
        EXPECT_EQ(box.top, client.bottom - 12);
        EXPECT_EQ(box.right - box.left, 12);
        EXPECT_EQ(box.bottom - box.top, 12);
    }
    RECT before = {};
    ASSERT_TRUE(grip.GetRectInParent(&before));
    for (const UINT message :
         {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MOUSEMOVE, WM_KEYDOWN}) {
        SCOPED_TRACE(message);
        // Sent straight to the grip, so the answer is that of its own handlers. A grip that began
        // a drag would hold the mouse capture afterwards.
        EXPECT_EQ(SendMessageW(grip.GetHwnd(), message, 0, MAKELPARAM(5, 5)), 0);
        EXPECT_EQ(GetCapture(), nullptr);
    }
    RECT after = {};
    ASSERT_TRUE(grip.GetRectInParent(&after));
    EXPECT_TRUE(EqualRect(&before, &after));
    // Destroys the grip too, as its child.
    DestroyWindow(parent);
}

} // namespace
