// "AS_BMPRadioButton" (controls.h): a picture in a sunken frame with a coloured selection frame.
// Selecting one button of a dialog group clears the others; nothing is sent to the parent,
// the dialog asks AS_RB_GETCHECK when it needs to know.
#include "word/summary/controls/buttonbitmap.h"
#include "word/summary/controls/controlclass.h"
#include "word/summary/controls/controls.h"

namespace {

// Keeps a picture radio button's two values, the selected flag and the bitmap handle, in window
// slots and draws the button from them. A click, Space or Enter walks the dialog group and sends
// AS_RB_SETCHECK to each control reached, 1 to the button itself and 0 to the others. Each button
// then changes its own flag and redraws just its selection frame. A full paint goes from the
// border to the background, the picture, the selection frame and the focus mark, and the last two
// are also drawn alone between paints.
constexpr char kClassName[] = "AS_BMPRadioButton";
// Slot numbers for WindowSlot and SetWindowSlot. The class is registered with two slots, so a
// third number would need that count raised as well.
constexpr int kSelected = 0;
constexpr int kBitmap = 1;
// A dialog group larger than this is not one the walk should follow.
constexpr int kMostInGroup = 256;

// The same colour fills the face and erases the selection frame and the focus mark, so all three
// must take it from here or an erased mark would stay visible.
COLORREF Background(HWND window) {
    return GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOW : COLOR_BTNFACE);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, int colour) {
    DrawLine(dc, x1, y1, x2, y2, GetSysColor(colour));
}

// DrawLine leaves out its end pixel, so each side starts on the corner where the last one stopped,
// and the bottom line runs to left - 1 to cover the left corner. The rectangle's right and bottom
// lie one past the last pixel, hence the two subtractions: a client 40 wide ends at column 39.
void PaintBorder(HDC dc, RECT r) {
    r.right -= 1;
    r.bottom -= 1;
    Line(dc, r.left, r.bottom, r.left, r.top, COLOR_BTNSHADOW);
    Line(dc, r.left, r.top, r.right, r.top, COLOR_BTNSHADOW);
    Line(dc, r.right, r.top, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
    Line(dc, r.right, r.bottom, r.left - 1, r.bottom, COLOR_BTNHIGHLIGHT);
    InflateRect(&r, -1, -1);
    Line(dc, r.left, r.bottom, r.left, r.top, COLOR_3DDKSHADOW);
    Line(dc, r.left, r.top, r.right, r.top, COLOR_3DDKSHADOW);
    Line(dc, r.right, r.top, r.right, r.bottom, COLOR_BTNFACE);
    Line(dc, r.right, r.bottom, r.left - 1, r.bottom, COLOR_BTNFACE);
}

void PaintBitmap(HWND window, HDC dc, const RECT& area) {
    auto bitmap = reinterpret_cast<HBITMAP>(WindowSlot(window, kBitmap));
    ButtonBitmap info;
    if (!GetButtonBitmap(bitmap, &info)) return;
    const int width = area.right - area.left, height = area.bottom - area.top;
    // A picture larger than the frame is not drawn at all, not cut.
    if (info.cellWidth > width || info.cellHeight > height) return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    // The cell is centred: in an area 36 wide a cell of 32 starts 2 pixels in.
    DrawButtonBitmap(dc, memory, bitmap, info, area.left + (width - info.cellWidth) / 2,
                     area.top + (height - info.cellHeight) / 2, 0, 0, info.cellWidth,
                     info.cellHeight, IsWindowEnabled(window) != FALSE, SRCCOPY);
    DeleteDC(memory);
}

// An unselected button gets the frame too, in the background colour, which wipes out an earlier
// one. The slot must therefore hold the new value before this is called.
void PaintSelectionFrame(HWND window, HDC dc) {
    RECT r;
    GetClientRect(window, &r);
    InflateRect(&r, -6, -6);
    const COLORREF colour =
        WindowSlot(window, kSelected) ? GetSysColor(COLOR_ACTIVECAPTION) : Background(window);
    // PS_INSIDEFRAME keeps the 2-pixel pen within the rectangle, and the null brush below leaves
    // the picture inside the frame untouched.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // Both old objects go back before the pen is deleted, since a pen must not be deleted while a
    // DC holds it.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// The focus mark: every second pixel of its outline inverted from the background when drawn,
// the outline in the background colour when erased.
void PaintFocusMark(HWND window, HDC dc, bool drawn) {
    RECT r;
    GetClientRect(window, &r);
    r.right -= 1;
    r.bottom -= 1;
    // For a client 40 by 40 the outline runs through pixels 4 and 34, just outside the selection
    // frame, which covers 6 to 33, so drawing one does not damage the other.
    InflateRect(&r, -4, -4);
    if (r.right <= r.left || r.bottom <= r.top) return;
    const COLORREF background = Background(window);
    // The exclusive-or flips the three colour bytes and leaves the top byte 0: white 0xFFFFFF
    // gives black.
    const COLORREF inverse = background ^ 0x00FFFFFF;
    // The parity is the opposite of the top left corner's. With left and top 4 it is 1, so (4, 4)
    // is skipped and (5, 4) is drawn.
    const int parity = (r.left + r.top + 1) & 1;
    auto put = [&](int x, int y) {
        if (!drawn)
            SetPixel(dc, x, y, background);
        else if (((x + y) & 1) == parity)
            SetPixel(dc, x, y, inverse);
    };
    for (int x = r.left; x < r.right; ++x) {
        put(x, r.top);
        put(x, r.bottom - 1);
    }
    // The corners were done with the rows, so the columns start one pixel lower and stop one
    // earlier.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        put(r.left, y);
        put(r.right - 1, y);
    }
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client;
    GetClientRect(window, &client);
    PaintBorder(dc, client);
    // The border is two lines deep, so the fill starts 2 pixels in and leaves it standing.
    RECT area = client;
    InflateRect(&area, -2, -2);
    HBRUSH background = CreateSolidBrush(Background(window));
    FillRect(dc, &area, background);
    DeleteObject(background);
    PaintBitmap(window, dc, area);
    PaintSelectionFrame(window, dc);
    PaintFocusMark(window, dc, GetFocus() == window);
    EndPaint(window, &paint);
}

// Draws outside WM_PAINT without invalidating anything. What is drawn must match what Paint would
// draw from the same state, or the next paint would change the picture.
template <class Draw> void DrawNow(HWND window, Draw draw) {
    HDC dc = GetDC(window);
    if (!dc) return;
    draw(dc);
    ReleaseDC(window, dc);
}

void RepaintNow(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// Starts with the button itself and steps backwards through the group until it comes round again.
// With A, B and C in a group and B clicked, B gets 1, then A and C get 0. Without a parent just
// the button itself is set.
void Select(HWND window) {
    HWND parent = GetParent(window);
    HWND item = window;
    for (int visited = 0; item && visited < kMostInGroup; ++visited) {
        SendMessageA(item, AS_RB_SETCHECK, item == window ? 1 : 0, 0);
        item = parent ? GetNextDlgGroupItem(parent, item, TRUE) : nullptr;
        if (item == window) break;
    }
}

} // namespace

extern "C" LRESULT CALLBACK BmpRadioButtonProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetWindowSlot(window, kSelected, 0);
        SetWindowSlot(window, kBitmap, 0);
        return 0;
    case WM_DESTROY:
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The message decides whether the mark is drawn or erased, while Paint asks GetFocus
        // instead.
        DrawNow(window, [&](HDC dc) { PaintFocusMark(window, dc, message == WM_SETFOCUS); });
        return 0;
    case WM_ENABLE:
        // Enabling changes the background colour, so the whole client area is drawn again.
        RepaintNow(window);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE || wParam == VK_RETURN) Select(window);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        Select(window);
        return 0;
    case AS_RB_SETBITMAP: {
        // The former handle is the answer, so the caller, who owns the bitmaps, can delete it. A
        // nonzero wParam asks for the repaint at once.
        const LONG_PTR previous = SetWindowSlot(window, kBitmap, lParam);
        if (wParam) RepaintNow(window);
        return previous;
    }
    case AS_RB_GETCHECK:
        return WindowSlot(window, kSelected) ? 1 : 0;
    case AS_RB_SETCHECK: {
        const LONG_PTR previous = WindowSlot(window, kSelected);
        // Any nonzero wParam counts as 1. An unchanged value draws nothing, which spares the group
        // walk needless drawing.
        const LONG_PTR now = wParam ? 1 : 0;
        if (now != previous) {
            SetWindowSlot(window, kSelected, now);
            DrawNow(window, [&](HDC dc) { PaintSelectionFrame(window, dc); });
        }
        return previous;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The frame and the centred picture depend on the client size, so the two redraw styles repaint
// the whole button when it is resized.
BOOL RegisterBmpRadioButtonClass(HINSTANCE instance) {
    return RegisterControlClass(instance, kClassName, BmpRadioButtonProc, CS_HREDRAW | CS_VREDRAW,
                                2, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

void UnregisterBmpRadioButtonClass(HINSTANCE instance) {
    UnregisterClassA(kClassName, instance);
}
