// "AS_PercentControl" and "AS_PercentLine" (controls.h). The control changes no value on its
// arrows: it reports 101 or 102 and its owner sets the new value; a value chosen on the line
// is reported at the button release. The line keeps whatever number it is given and shows it
// limited to 0 ... 100.
#include <windowsx.h>

#include <algorithm>
#include <cstdio>

#include "word/summary/controls/controlclass.h"
#include "word/summary/controls/controls.h"
#include "word/summary/percentline.h"

namespace {

// Implements a percentage picker as two window classes: an outer control that holds two arrow
// buttons, and between them a line that draws the value as a bar and lets the mouse drag it. The
// value lives in the line's window slots, and the outer control forwards the get and set messages
// to it. Presses and finished drags travel upwards as posted WM_COMMAND messages, which the outer
// control reissues under its own id. Both classes must be registered before a control is created,
// and the arrow bitmaps are loaded once and shared by all controls.
constexpr char kControlClass[] = "AS_PercentControl";
constexpr char kLineClass[] = "AS_PercentLine";

// The control's window bytes.
constexpr int kControlDecrease = 0;
constexpr int kControlIncrease = 1;
// The slot indices run from 0 to 3 here and from 0 to 2 for the line, matching the counts 4 and 3
// given at registration; a further slot needs a higher count there.
constexpr int kControlLine = 2;
constexpr int kControlId = 3;
// The line's window bytes.
constexpr int kLineValue = 0;
constexpr int kLineId = 1;
constexpr int kLineFont = 2;

// At 141 the line is 141 - 38 = 103 pixels wide, which leaves 101 inside its one-pixel borders, as
// many as there are values from 0 to 100.
constexpr int kMinimumWidth = 141;
constexpr int kMinimumHeight = 20;

// Loaded by RegisterPercentControlClass and lent to the buttons of each control, so no single
// control may delete them.
HBITMAP g_decrease = nullptr;
HBITMAP g_increase = nullptr;

HWND Child(HWND window, int index) {
    return reinterpret_cast<HWND>(WindowSlot(window, index));
}

HWND MakeChild(HWND parent, const char* cls, const char* name, DWORD style, int x, int width,
               int height, int id, HINSTANCE instance) {
    // For a child window the menu argument carries the control id, which comes back in the low
    // word of its WM_COMMAND.
    return CreateWindowExA(0, cls, name, WS_CHILD | WS_VISIBLE | style, x, 0, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

LRESULT CreateControl(HWND window, const CREATESTRUCTA* create) {
    const int width = std::max(create->cx, kMinimumWidth);
    const int height = std::max(create->cy, kMinimumHeight);
    HWND decrease = MakeChild(window, "AS_IconButton", "Decrease", 0, 3, 13, height,
                              kPercentDecreaseId, create->hInstance);
    HWND increase = MakeChild(window, "AS_IconButton", "Increase", 0, width - 16, 13, height,
                              kPercentIncreaseId, create->hInstance);
    HWND line = MakeChild(window, kLineClass, "Percent", WS_BORDER, 19, width - 38, height,
                          kPercentLineId, create->hInstance);
    // Without its children the control could show and report nothing: no control at all.
    if (!decrease || !increase || !line) return -1;
    SendMessageA(decrease, AS_IB_SETBITMAP, 0, reinterpret_cast<LPARAM>(g_decrease));
    SendMessageA(increase, AS_IB_SETBITMAP, 0, reinterpret_cast<LPARAM>(g_increase));
    SetWindowSlot(window, kControlDecrease, reinterpret_cast<LONG_PTR>(decrease));
    SetWindowSlot(window, kControlIncrease, reinterpret_cast<LONG_PTR>(increase));
    SetWindowSlot(window, kControlLine, reinterpret_cast<LONG_PTR>(line));
    SetWindowSlot(window, kControlId, reinterpret_cast<LONG_PTR>(create->hMenu));
    // The window was created with the requested size, which may be below the minimum; it is
    // brought to the size the children were laid out for.
    SetWindowPos(window, nullptr, create->x, create->y, width, height,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    return 0;
}

void NotifyParent(HWND window, WORD id, WORD code) {
    // Posted rather than sent, so the owner acts after the current mouse or command message has
    // been finished. The line's parent is the control, so a drag is posted twice before it reaches
    // the owner.
    PostMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(window));
}

// Turns a child's command into one from the control itself, with the control's id and window
// handle. The arrows become fixed codes whatever notification they sent, while the line's code is
// the chosen percentage and passes unchanged.
void OnChildCommand(HWND window, WPARAM wParam) {
    WORD code = 0;
    switch (LOWORD(wParam)) {
    case kPercentDecreaseId:
        code = AS_PCN_DECREASE;
        break;
    case kPercentIncreaseId:
        code = AS_PCN_INCREASE;
        break;
    case kPercentLineId:
        code = HIWORD(wParam);
        break;
    default:
        return;
    }
    NotifyParent(window, static_cast<WORD>(WindowSlot(window, kControlId)), code);
}

// The line.

int ClientWidth(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client.right;
}

int ValueAt(HWND window, LPARAM position) {
    // The signed macro matters: during a drag the mouse may be left of the window, and x = -5 read
    // as an unsigned word would be 65531, far to the right.
    return summaryui::PercentFromX(GET_X_LPARAM(position), ClientWidth(window));
}

void SetValue(HWND window, int value) {
    // Only the low 16 bits are kept, with sign: 65535 is stored as -1, drawn as 0 and read back
    // through AS_GETPERCENT as 65535.
    SetWindowSlot(window, kLineValue, static_cast<int16_t>(value));
    // The background has to be erased as well, because PaintLine fills only the part up to the
    // value and a shrinking bar would leave its old end behind.
    InvalidateRect(window, nullptr, TRUE);
}

void PaintLine(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client;
    GetClientRect(window, &client);
    const int value = std::clamp<int>(static_cast<int16_t>(WindowSlot(window, kLineValue)), 0, 100);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HGDIOBJ oldBrush = SelectObject(dc, yellow);
    // Left, top and bottom edges fall outside the client area, so of the outline just the right
    // edge shows, as a dividing line at the value. Rectangle leaves out its right and bottom
    // coordinates, hence the + 1 on both.
    Rectangle(dc, -1, -1, summaryui::XOfPercent(value, client.right) + 1, client.bottom + 1);
    // The brush must be out of the device context before DeleteObject, which fails for a selected
    // object.
    SelectObject(dc, oldBrush);
    DeleteObject(yellow);
    char text[16];
    std::snprintf(text, sizeof(text), "%d %%", value);
    auto font = reinterpret_cast<HFONT>(WindowSlot(window, kLineFont));
    // The font slot is zero until WM_SETFONT arrives; the text then uses the context's default
    // font and there is nothing to put back.
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

} // namespace

extern "C" LRESULT CALLBACK PercentControlProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return CreateControl(window, reinterpret_cast<CREATESTRUCTA*>(lParam));
    case AS_GETPERCENT:
        return static_cast<WORD>(SendMessageA(Child(window, kControlLine), AS_GETPERCENT, 0, 0));
    case AS_SETPERCENT:
        SendMessageA(Child(window, kControlLine), AS_SETPERCENT, wParam, 0);
        return 0;
    case WM_COMMAND:
        OnChildCommand(window, wParam);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

extern "C" LRESULT CALLBACK PercentLineProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowSlot(window, kLineValue, 0);
        SetWindowSlot(window, kLineId,
                      static_cast<WORD>(reinterpret_cast<UINT_PTR>(create->hMenu)));
        return 0;
    }
    case WM_PAINT:
        PaintLine(window);
        return 0;
    case WM_SETFONT:
        SetWindowSlot(window, kLineFont, static_cast<LONG_PTR>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        // Some window of this thread already has the mouse, so no second drag is started.
        if (GetCapture()) return 0;
        SetValue(window, ValueAt(window, lParam));
        // Set once for the whole drag: while the mouse is captured Windows sends no WM_SETCURSOR
        // that would change it back.
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        SetCapture(window);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == window) {
            SetValue(window, ValueAt(window, lParam));
            // Paints at once, since WM_PAINT otherwise waits until the queue is empty and the bar
            // would lag behind the mouse.
            UpdateWindow(window);
        }
        return 0;
    case WM_LBUTTONUP:
        // A release counts only when the drag began on this line. The reported value comes from
        // the point of release.
        if (GetCapture() != window) return 0;
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        ReleaseCapture();
        NotifyParent(window, static_cast<WORD>(WindowSlot(window, kLineId)),
                     static_cast<WORD>(ValueAt(window, lParam)));
        return 0;
    case AS_GETPERCENT:
        return static_cast<WORD>(WindowSlot(window, kLineValue));
    case AS_SETPERCENT:
        SetValue(window, LOWORD(wParam));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

BOOL RegisterPercentLineClass(HINSTANCE instance) {
    // The redraw styles repaint the whole line on a resize, as bar length and centred text both
    // depend on its size; the white brush supplies the part right of the bar.
    return RegisterControlClass(instance, kLineClass, PercentLineProc, CS_HREDRAW | CS_VREDRAW, 3,
                                static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void UnregisterPercentLineClass(HINSTANCE instance) {
    UnregisterClassA(kLineClass, instance);
}

// The line class comes first because CreateControl makes a window of it. If a bitmap fails to
// load, the control class is not registered and the result is false; the other bitmap is kept, and
// a later call tries just the missing one.
BOOL RegisterPercentControlClass(HINSTANCE instance) {
    (void)RegisterPercentLineClass(instance); // registered already by an earlier open: kept
    // A second registration keeps the bitmaps of the first rather than leaking them.
    if (!g_decrease) g_decrease = LoadBitmapA(instance, "DECREASE_BMP");
    if (!g_increase) g_increase = LoadBitmapA(instance, "INCREASE_BMP");
    return g_decrease && g_increase &&
           RegisterControlClass(instance, kControlClass, PercentControlProc,
                                CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 4, nullptr);
}

// Call this after the controls are destroyed: their buttons use the bitmaps, and a class with
// living windows cannot be unregistered. Clearing the handles lets a later registration load them
// again.
void UnregisterPercentControlClass(HINSTANCE instance) {
    if (g_decrease) DeleteObject(g_decrease);
    if (g_increase) DeleteObject(g_increase);
    g_decrease = nullptr;
    g_increase = nullptr;
    UnregisterClassA(kControlClass, instance);
    UnregisterPercentLineClass(instance);
}
