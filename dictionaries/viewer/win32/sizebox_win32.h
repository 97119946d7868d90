// The size grip of the viewer's resizable dialogs: a 12 x 12 child window in the bottom-right
// corner of its parent that only draws the grip's twelve lines; the dialog's frame does the
// resizing, so clicks and keys on the grip do nothing.
#pragma once

#include <windows.h>

#include "base/ui/dialog.h"
#include "base/ui/window.h"

constexpr int kSizeGripSize = 12;

// Registers "TVL_SizeBoxWndClass" once per process (a use count); false when the system
// refuses it.
bool RegisterSizeBoxClass();

// The grip's lines over the rectangle's bottom-right corner.
void DrawSizeGrip(HDC dc, const RECT& rect);

class WM_SizeBox : public WM_Window {
public:
    // 1 when the grip was made in the parent's corner, else 0.
    BOOL Create(HWND parent);
    // To the parent's corner, the z-order kept.
    void Reposition();

    LRESULT OnPaint(HWND window) override;
    LRESULT OnMouseMove(HWND, int, int, UINT) override { return 0; }
    LRESULT OnLButtonDown(HWND, BOOL, int, int, UINT) override { return 0; }
    LRESULT OnLButtonUp(HWND, int, int, UINT) override { return 0; }
    LRESULT OnKey(HWND, UINT, BOOL, int, UINT) override { return 0; }
};

// A library dialog with the grip: made at WM_INITDIALOG, moved on every WM_SIZE, destroyed
// with the dialog.
class DL_ResizableDialog : public DL_Dialog {
public:
    DL_ResizableDialog(UINT resourceId, HWND parent) : DL_Dialog(resourceId, parent) {}

    LRESULT OnDestroy(HWND window) override;
    LRESULT OnSize(HWND window, UINT type, int width, int height) override;
    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    WM_SizeBox& GetSizeBox() { return sizeBox_; }

private:
    WM_SizeBox sizeBox_;
};
