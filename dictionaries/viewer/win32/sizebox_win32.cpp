/*
 * Draws a size grip in the bottom-right corner of a dialog and keeps it there. DL_ResizableDialog
 * makes the grip when the dialog is initialised, moves it on each size message and destroys it
 * with the dialog, passing each of these events on to DL_Dialog. The grip registers its window
 * class on first use, places itself from its parent's client area and paints its lines with pens
 * that live for one paint only.
 */
#include "dictionaries/viewer/win32/sizebox_win32.h"

#include <initializer_list>

#include "base/ui/module.h"

namespace {

constexpr char kSizeBoxClass[] = "TVL_SizeBoxWndClass";
constexpr UINT kNoControlId = static_cast<UINT>(-1);
// Counts successful calls; only the change from 0 registers the class. A refused registration
// leaves it at 0, so the next call tries again.
int g_sizeBoxClassUses = 0;

} // namespace

bool RegisterSizeBoxClass() {
    if (g_sizeBoxClassUses == 0) {
        WNDCLASSA windowClass = {};
        windowClass.hInstance = GetModuleInstance();
        windowClass.lpszClassName = kSizeBoxClass;
        if (!RegisterLibraryWindowClass(&windowClass)) return false;
    }
    ++g_sizeBoxClassUses;
    return true;
}

void DrawSizeGrip(HDC dc, const RECT& rect) {
    HPEN face = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // Repeats every four lines as one light, two dark and one in the face colour, which gives
    // three ridges over twelve lines.
    HPEN sequence[] = {highlight, shadow, shadow, face};
    HGDIOBJ previous = SelectObject(dc, highlight);
    for (int i = 0; i < kSizeGripSize; ++i) {
        (void)SelectObject(dc, sequence[i % 4]); // the previous pen is one of ours
        (void)MoveToEx(dc, rect.right - 1, rect.bottom - kSizeGripSize + i, nullptr);
        (void)LineTo(dc, rect.right - 13 + i, rect.bottom);
    }
    (void)SelectObject(dc, previous);
    // The pens can go only now that the previous one is back, as a pen still selected into a
    // device context must not be deleted.
    for (HPEN pen : {face, highlight, shadow})
        if (pen) (void)DeleteObject(pen);
}

BOOL WM_SizeBox::Create(HWND parent) {
    if (!RegisterSizeBoxClass()) return 0;
    if (!WM_Window::Create(kSizeBoxClass, "", WS_CHILD | WS_CLIPSIBLINGS, nullptr, parent,
                           kNoControlId))
        return 0;
    // The window is made without a place or size, so it gets both here before it is shown.
    Reposition();
    (void)Show(); // answers the previous visibility
    return 1;
}

void WM_SizeBox::Reposition() {
    RECT client = {};
    // Without a parent's client area the grip stays where it is.
    if (!GetClientRect(GetParent(), &client)) return;
    (void)SetWindowPos(GetHwnd(), nullptr, client.right - kSizeGripSize,
                       client.bottom - kSizeGripSize, kSizeGripSize, kSizeGripSize,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT WM_SizeBox::OnPaint(HWND window) {
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as painted; without it the system would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    if (dc) {
        RECT client = {};
        if (GetClientRect(window, &client)) DrawSizeGrip(dc, client);
        EndPaint(window, &paint);
    }
    return 0;
}

LRESULT DL_ResizableDialog::OnDestroy(HWND window) {
    (void)sizeBox_.DestroyWindow(); // none once the dialog has gone
    return DL_Dialog::OnDestroy(window);
}

LRESULT DL_ResizableDialog::OnSize(HWND window, UINT type, int width, int height) {
    sizeBox_.Reposition();
    return DL_Dialog::OnSize(window, type, width, height);
}

INT_PTR DL_ResizableDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    (void)sizeBox_.Create(GetHwnd()); // a dialog without its grip still resizes by its frame
    return DL_Dialog::OnInitDialog(wParam, lParam);
}
