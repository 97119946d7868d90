// Drawing a button bitmap (icon button and bitmap radio button): a monochrome bitmap is the
// image itself; any other holds the image in its upper half and its mask in its lower half
// (black where the image is drawn), so its cell is half its height.
#pragma once

#include <windows.h>

struct ButtonBitmap {
    int cellWidth = 0;
    int cellHeight = 0;
    bool monochrome = false;
};

// False for no bitmap or a handle that is not one.
bool GetButtonBitmap(HBITMAP bitmap, ButtonBitmap* out);

// Draws the part of the cell from (sourceX, sourceY), width by height, at (x, y). Enabled: a
// monochrome image with `monoRop`, a two-half one transparently (mask SRCAND, image SRCPAINT).
// Disabled: the shape embossed, COLOR_BTNHIGHLIGHT one pixel right and down, then
// COLOR_BTNSHADOW in place. `memory` is a memory DC the caller owns.
void DrawButtonBitmap(HDC dc, HDC memory, HBITMAP bitmap, const ButtonBitmap& info, int x, int y,
                      int sourceX, int sourceY, int width, int height, bool enabled, DWORD monoRop);
