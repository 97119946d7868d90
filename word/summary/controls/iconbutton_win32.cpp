// "AS_IconButton": a bitmap button acting as a push button, a toggle or a radio button
// (controls.h). Its state is one of disabled, up, down and pressed; the saved state is where a
// press or a disabling returns to. A new button shows no bitmap until AS_IB_SETBITMAP: its
// window name is a name, never taken as a bitmap handle.
#include <windowsx.h>

#include <cstdint>
#include <new>

#include "word/summary/controls/buttonbitmap.h"
#include "word/summary/controls/controlclass.h"
#include "word/summary/controls/controls.h"

namespace {

// Runs a bitmap button whose record is allocated in WM_CREATE, kept as a pointer in the window
// bytes and deleted in WM_NCDESTROY. A mouse or key press saves the present state and shows the
// button pressed; the release goes to Activate, which picks the next state by the button's kind
// and posts it to the parent as the notification code. Leaving, disabling or losing the capture
// takes a mouse press back to the saved state. Painting reads the record and uses a brush and a
// memory DC shared by all the buttons, which are freed with the last class registration.
constexpr char kClassName[] = "AS_IconButton";

// The kind decides where a finished press leads: Push comes back up, Toggle flips, Radio stays
// down.
enum class Kind { Push, Toggle, Radio };

struct IconButton {
    int state = kIconButtonUp;
    // Holds up or down, never pressed or disabled, so it can be restored at any moment.
    int saved = kIconButtonUp;
    // True during a mouse press. A press by key leaves it false, which is how the key and mouse
    // handlers keep out of each other's presses.
    bool captured = false;
    Kind kind = Kind::Push;
    bool releaseOnLeave = false;
    HBITMAP bitmap = nullptr;
    bool focusMark = false;
    // Kept for the caller through AS_IB_SETDATA and AS_IB_GETDATA; the button itself makes no use
    // of it.
    LONG_PTR value = 0;
    // 0 means no dot.
    uint8_t marker = 0;
    COLORREF markerColour = 0;
};

// Shared by every icon button of the process while the class is registered.
HBRUSH g_chessBrush = nullptr;
// Created at the first paint that has a bitmap to draw, not at registration.
HDC g_bitmapDc = nullptr;
// Counts successful registrations of the class, not buttons.
int g_useCount = 0;

// Null until WM_CREATE has stored the record and again once WM_NCDESTROY has cleared it.
IconButton* Of(HWND window) {
    return reinterpret_cast<IconButton*>(GetWindowLongPtrA(window, 0));
}

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// Posted, not sent, so the parent acts after the button's handler has finished. The low word of
// wParam is the control's id, the high word the code.
void Notify(HWND window, WORD code) {
    PostMessageA(GetParent(window), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), code),
                 reinterpret_cast<LPARAM>(window));
}

// With the mouse captured, positions left of or above the window are negative, so the signed
// macros are needed: LOWORD would read -3 as 65533.
bool Inside(HWND window, LPARAM position) {
    RECT client;
    GetClientRect(window, &client);
    const POINT point = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    return PtInRect(&client, point) != FALSE;
}

void EndCapture(IconButton* button) {
    if (!button->captured) return;
    // Cleared first: ReleaseCapture sends WM_CAPTURECHANGED back to this button.
    button->captured = false;
    ReleaseCapture();
}

// Answering -1 to WM_CREATE makes the window's creation fail, so no button goes on without its
// record.
LRESULT Create(HWND window, const CREATESTRUCTA* create) {
    auto* button = new (std::nothrow) IconButton;
    if (!button) return -1;
    // Toggle wins when both kind bits are set.
    if (create->style & AS_IBS_TOGGLE)
        button->kind = Kind::Toggle;
    else if (create->style & AS_IBS_RADIO)
        button->kind = Kind::Radio;
    button->releaseOnLeave = (create->style & AS_IBS_RELEASEONLEAVE) != 0;
    // A button created disabled keeps `saved` at up, which is how it appears when first enabled.
    button->state = (create->style & WS_DISABLED) ? kIconButtonDisabled : kIconButtonUp;
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(button));
    return 1;
}

// Call it only from up or down: saving "pressed" or "disabled" would leave no state to return to.
void Press(IconButton* button) {
    button->saved = button->state;
    button->state = kIconButtonPressed;
}

// Works from the state before the press. A toggle that was down goes up and posts code 1, one that
// was up goes down and posts 2, and a push button posts 1. A radio button that was already down
// stays down and posts nothing.
void Activate(HWND window, IconButton* button) {
    int next = kIconButtonUp;
    if (button->kind == Kind::Toggle)
        next = button->saved == kIconButtonDown ? kIconButtonUp : kIconButtonDown;
    else if (button->kind == Kind::Radio)
        next = kIconButtonDown;
    const bool silent = button->kind == Kind::Radio && button->saved == kIconButtonDown;
    button->state = next;
    button->saved = next;
    Repaint(window);
    if (!silent) Notify(window, static_cast<WORD>(next));
}

void OnButtonDown(HWND window, IconButton* button) {
    if (button->state == kIconButtonDisabled) {
        MessageBeep(0);
        return;
    }
    // A press begun by key is still running; the mouse does not take it over.
    if (button->state == kIconButtonPressed) return;
    // With the capture the button also hears of moves and of the release outside its window.
    SetCapture(window);
    button->captured = true;
    Press(button);
    // The state is already pressed here, so the repaint from the focus handler shows it. A button
    // that has its focus mark would get no focus message and must repaint itself.
    if ((GetWindowLongA(window, GWL_STYLE) & WS_TABSTOP) && !button->focusMark)
        SetFocus(window); // the focus handler repaints
    else
        Repaint(window);
}

// Dragging out shows the saved state and dragging back in shows the press again; `saved` stays as
// it was. With releaseOnLeave the first leaving ends the press for good and posts AS_IBN_LEFT.
void OnMouseMove(HWND window, IconButton* button, LPARAM position) {
    if (!button->captured) return;
    if (Inside(window, position)) {
        if (button->state != kIconButtonPressed) {
            button->state = kIconButtonPressed;
            Repaint(window);
        }
        return;
    }
    // Already shown as released: further moves outside neither repaint nor notify.
    if (button->state != kIconButtonPressed) return;
    button->state = button->saved;
    Repaint(window);
    if (button->releaseOnLeave) {
        EndCapture(button);
        Notify(window, AS_IBN_LEFT);
    }
}

// A release outside the button posts nothing and changes no state.
void OnButtonUp(HWND window, IconButton* button, LPARAM position) {
    if (!button->captured) return;
    EndCapture(button);
    if (Inside(window, position)) Activate(window, button);
}

bool IsPressKey(WPARAM key) {
    return key == VK_SPACE || key == VK_RETURN;
}

void OnKeyDown(HWND window, IconButton* button, WPARAM key) {
    // Only from up or down: a repeated key-down of a held key must not save "pressed" as the
    // state to return to, or a toggle held down would never come up.
    if (!IsPressKey(key) || button->captured) return;
    if (button->state != kIconButtonUp && button->state != kIconButtonDown) return;
    Press(button);
    Repaint(window);
}

// Finishes a press that a key began; a key-up during a mouse press is ignored.
void OnKeyUp(HWND window, IconButton* button, WPARAM key) {
    if (IsPressKey(key) && !button->captured && button->state == kIconButtonPressed)
        Activate(window, button);
}

void OnEnable(HWND window, IconButton* button, bool enable) {
    if (enable) {
        if (button->state != kIconButtonDisabled) return;
        button->state = button->saved;
    } else {
        // A second disabling must not save "disabled" as the state to return to.
        if (button->state == kIconButtonDisabled) return;
        // Disabling in the middle of a press drops it without a notification. A toggle that was
        // down when pressed is down again once enabled.
        EndCapture(button);
        // A pressed button returns to where the press started.
        if (button->state != kIconButtonPressed) button->saved = button->state;
        button->state = kIconButtonDisabled;
    }
    Repaint(window);
}

// Sets up or down from outside without notifying the parent; other values are ignored, and the
// answer is 1 in every case. A mouse press under way is abandoned first.
LRESULT OnSetState(HWND window, IconButton* button, WPARAM value) {
    if (value != kIconButtonUp && value != kIconButtonDown) return 1;
    if (button->captured) {
        EndCapture(button);
        if (button->state == kIconButtonPressed) button->state = button->saved;
    }
    // A push button has no lasting state to set.
    if (button->kind == Kind::Push) return 1;
    const int state = static_cast<int>(value);
    if (button->state == kIconButtonDisabled) {
        // The new state waits in `saved` and shows when the button is enabled.
        button->saved = state;
    } else if (button->state != state) {
        button->state = state;
        button->saved = state;
        Repaint(window);
    }
    return 1;
}

// The low byte of wParam is the marker and the next byte asks for a repaint: 0x0101 sets marker 1
// and repaints, 0x0001 waits for the next paint. The colour is taken over only together with a
// changed marker value.
LRESULT OnSetMarker(HWND window, IconButton* button, WPARAM flags, LPARAM colour) {
    const auto marker = static_cast<uint8_t>(flags & 0xFF);
    if (marker == button->marker) return 1;
    button->marker = marker;
    button->markerColour = static_cast<COLORREF>(colour);
    if ((flags >> 8) & 0xFF) Repaint(window);
    return 1;
}

// Painting.

// The face of the state inside the frame; answers the image's offset.
int PaintFace(HDC dc, const RECT& inner, int state) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The last column and row inside the rectangle. Lines run to r + 1 or b + 1 where they must
    // include that pixel, as DrawLine stops just before its end.
    const int l = inner.left, t = inner.top, r = inner.right - 1, b = inner.bottom - 1;
    if (state == kIconButtonDown) {
        // A monochrome pattern brush takes its two colours from the DC's text and background
        // colours, so they are set before the fill.
        const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        FillRect(dc, &inner, g_chessBrush ? g_chessBrush : GetSysColorBrush(COLOR_BTNFACE));
        SetBkColor(dc, oldBack);
        SetTextColor(dc, oldText);
        DrawLine(dc, l, b, l, t, shadow);
        DrawLine(dc, l, t, r + 1, t, shadow);
        // The offset makes the image sink with the face: 1 pixel when down, 2 when pressed, 0
        // otherwise.
        return 1;
    }
    FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
    if (state == kIconButtonPressed) {
        for (int i = 0; i < 2; ++i) {
            DrawLine(dc, l + i, b, l + i, t + i, shadow);
            DrawLine(dc, l + i, t + i, r + 1, t + i, shadow);
        }
        return 2;
    }
    // Up and disabled share this raised face; a disabled button differs in its embossed image. The
    // shadow comes last and takes the corners where it meets the light lines.
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    DrawLine(dc, l, b, l, t, light);
    DrawLine(dc, l, t, r + 1, t, light);
    for (int i = 0; i < 2; ++i) {
        DrawLine(dc, l, b - i, r + 1, b - i, shadow);
        DrawLine(dc, r - i, t, r - i, b + 1, shadow);
    }
    return 0;
}

void PaintBitmap(HDC dc, const RECT& inner, const IconButton& button, int offset) {
    ButtonBitmap info;
    if (!GetButtonBitmap(button.bitmap, &info)) return;
    if (!g_bitmapDc) g_bitmapDc = CreateCompatibleDC(nullptr);
    if (!g_bitmapDc) return;
    const int innerWidth = inner.right - inner.left;
    const int innerHeight = inner.bottom - inner.top;
    // Only the middle part that fits is shown.
    const int width = info.cellWidth < innerWidth - 3 ? info.cellWidth : innerWidth - 3;
    // The 3 pixels held back are 1 for the margin and 2 for the largest offset, so a pressed image
    // still ends inside the frame.
    const int height = info.cellHeight < innerHeight - 3 ? info.cellHeight : innerHeight - 3;
    if (width <= 0 || height <= 0) return;
    // With 24 pixels inside, a cell of 32 is cut to 21: it starts 1 pixel in and its source at
    // column 5. A cell of 16 is shown whole, 4 pixels in.
    const int x = inner.left + (innerWidth - width) / 2 + offset;
    const int y = inner.top + (innerHeight - height) / 2 + offset;
    // With SRCAND a monochrome image darkens the face where it is black and lets it show where it
    // is white.
    DrawButtonBitmap(dc, g_bitmapDc, button.bitmap, info, x, y, (info.cellWidth - width) / 2,
                     (info.cellHeight - height) / 2, width, height,
                     button.state != kIconButtonDisabled, SRCAND);
}

// A circle in a 6-pixel box at the top right that moves with the image; even at offset 2 it stays
// inside the frame.
void PaintMarker(HDC dc, const RECT& inner, const IconButton& button, int offset) {
    HBRUSH brush = CreateSolidBrush(button.markerColour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    Ellipse(dc, inner.right - 9 + offset, inner.top + 2 + offset, inner.right - 3 + offset,
            inner.top + 8 + offset);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void Paint(HWND window, const IconButton& button) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    // EndPaint must answer every BeginPaint, even when there is nothing to draw.
    if (IsRectEmpty(&paint.rcPaint)) {
        EndPaint(window, &paint);
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    const int w = client.right, h = client.bottom;
    // A black frame with cut-off corners.
    const COLORREF black = RGB(0, 0, 0);
    DrawLine(dc, 1, 0, w - 1, 0, black);
    DrawLine(dc, 1, h - 1, w - 1, h - 1, black);
    DrawLine(dc, 0, 1, 0, h - 1, black);
    DrawLine(dc, w - 1, 1, w - 1, h - 1, black);
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    const int offset = PaintFace(dc, inner, button.state);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The frame lines leave out the four corner pixels, which get the face colour here so that the
    // corners look cut off.
    SetPixel(dc, 0, 0, face);
    SetPixel(dc, w - 1, 0, face);
    SetPixel(dc, 0, h - 1, face);
    SetPixel(dc, w - 1, h - 1, face);
    PaintBitmap(dc, inner, button, offset);
    if (button.marker) PaintMarker(dc, inner, button, offset);
    if (button.focusMark) {
        RECT focus = inner;
        InflateRect(&focus, -2, -2);
        OffsetRect(&focus, offset, offset);
        focus.right -= 1;
        focus.bottom -= 1;
        // DrawFocusRect works by exclusive-or, so it needs the freshly painted face below it: a
        // second call on the same spot would erase it.
        DrawFocusRect(dc, &focus);
    }
    EndPaint(window, &paint);
}

} // namespace

extern "C" LRESULT CALLBACK s_iconbtn_IconButtonWndFn(HWND window, UINT message, WPARAM wParam,
                                                      LPARAM lParam) {
    // Handled ahead of the lookup, since the record does not exist yet.
    if (message == WM_CREATE) return Create(window, reinterpret_cast<CREATESTRUCTA*>(lParam));
    IconButton* button = Of(window);
    if (!button) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        // The pointer is cleared before the record goes, so a later message finds null and gets
        // the default handling.
        SetWindowLongPtrA(window, 0, 0);
        delete button;
        return 0;
    case WM_DESTROY:
        return 1;
    case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        return 1;
    case WM_PAINT:
        Paint(window, *button);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Only a button that is a tab stop shows the focus mark.
        if (GetWindowLongA(window, GWL_STYLE) & WS_TABSTOP) {
            button->focusMark = message == WM_SETFOCUS;
            Repaint(window);
        }
        return 0;
    case WM_ENABLE:
        OnEnable(window, button, LOWORD(wParam) != 0);
        return 1;
    case WM_GETDLGCODE:
        return GetFocus() == window ? DLGC_BUTTON | DLGC_DEFPUSHBUTTON : DLGC_BUTTON;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click. It
    // must count as a press too, or fast clicking would lose every other one.
    case WM_LBUTTONDBLCLK:
        OnButtonDown(window, button);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, button, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(window, button, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the press ends where it started.
        if (button->captured) {
            // This is reached with the flag set only when the capture was lost from outside,
            // because EndCapture clears the flag before releasing.
            button->captured = false;
            if (button->state == kIconButtonPressed) {
                button->state = button->saved;
                Repaint(window);
            }
        }
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(window, button, wParam);
        return 0;
    case WM_KEYUP:
        OnKeyUp(window, button, wParam);
        return 0;
    case AS_IB_NOTHING:
        return 1;
    case AS_IB_SETBITMAP:
        // A null handle is refused with 0 and the present bitmap stays.
        if (!lParam) return 0;
        button->bitmap = reinterpret_cast<HBITMAP>(lParam);
        if (wParam) Repaint(window);
        return 1;
    case AS_IB_SETSTATE:
        return OnSetState(window, button, wParam);
    case AS_IB_GETSTATE:
        // A disabled button answers the state it will return to, so a state set while disabled can
        // be read back.
        return button->state == kIconButtonDisabled ? button->saved : button->state;
    case AS_IB_SETDATA:
        button->value = lParam;
        return 1;
    case AS_IB_GETDATA:
        return button->value;
    case AS_IB_SETMARKER:
        return OnSetMarker(window, button, wParam, lParam);
    case AS_IB_GETMARKER:
        return button->marker;
    case AS_IB_GETMARKERCOLOR:
        return static_cast<LRESULT>(button->markerColour);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

BOOL RegisterIconButtonClass(HINSTANCE instance) {
    if (!RegisterControlClass(instance, kClassName, s_iconbtn_IconButtonWndFn,
                              CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 1,
                              reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)))
        return FALSE;
    // The first registration makes the brush; later ones share it and raise the count.
    if (g_useCount == 0 && !g_chessBrush) {
        HBITMAP chess = LoadBitmapA(instance, "CHESS_BMP");
        if (chess) {
            g_chessBrush = CreatePatternBrush(chess);
            // The brush keeps its own copy of the pattern, so the bitmap can go at once.
            DeleteObject(chess);
        }
        // Without its brush the down state cannot be drawn: no class rather than a blank one.
        if (!g_chessBrush) {
            UnregisterClassA(kClassName, instance);
            return FALSE;
        }
    }
    ++g_useCount;
    return TRUE;
}

// Call it once for each successful registration, after the buttons are gone. The last call frees
// the brush and the DC, and the null pointers let a later registration make them anew.
void UnregisterIconButtonClass(HINSTANCE instance) {
    UnregisterClassA(kClassName, instance);
    if (g_useCount > 0) --g_useCount;
    if (g_useCount > 0) return;
    if (g_chessBrush) DeleteObject(g_chessBrush);
    if (g_bitmapDc) DeleteDC(g_bitmapDc);
    g_chessBrush = nullptr;
    g_bitmapDc = nullptr;
}
