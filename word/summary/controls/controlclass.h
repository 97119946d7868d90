// What the control classes share: their registration, their per-window values kept as
// pointer-sized slots in the window bytes, and a one-pixel line.
#pragma once

#include <windows.h>

// An 8-bit class with the arrow cursor and `slots` pointer-sized window values.
BOOL RegisterControlClass(HINSTANCE instance, const char* name, WNDPROC procedure, UINT style,
                          int slots, HBRUSH background);

LONG_PTR WindowSlot(HWND window, int index);
// Answers the slot's previous value.
LONG_PTR SetWindowSlot(HWND window, int index, LONG_PTR value);

// A solid line from (x1, y1) to just before (x2, y2).
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);
