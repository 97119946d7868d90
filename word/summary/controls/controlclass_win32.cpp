// The control classes' shared helpers (controlclass.h).
#include "word/summary/controls/controlclass.h"

// Registers the control classes with room for per-window values, reads and writes those values,
// and draws their lines. The slot count given at registration limits the indexes usable later:
// slot i starts at byte i * sizeof(LONG_PTR), so slot 1 is at byte 8 in a 64-bit program.
BOOL RegisterControlClass(HINSTANCE instance, const char* name, WNDPROC procedure, UINT style,
                          int slots, HBRUSH background) {
    WNDCLASSA cls = {};
    cls.style = style;
    cls.lpfnWndProc = procedure;
    cls.cbWndExtra = slots * static_cast<int>(sizeof(LONG_PTR));
    cls.hInstance = instance;
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.hbrBackground = background;
    cls.lpszClassName = name;
    return RegisterClassA(&cls) != 0;
}

LONG_PTR WindowSlot(HWND window, int index) {
    return GetWindowLongPtrA(window, index * static_cast<int>(sizeof(LONG_PTR)));
}

LONG_PTR SetWindowSlot(HWND window, int index, LONG_PTR value) {
    return SetWindowLongPtrA(window, index * static_cast<int>(sizeof(LONG_PTR)), value);
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // The old pen goes back first, since a selected pen must not be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}
