// Button bitmaps (buttonbitmap.h).
#include "word/summary/controls/buttonbitmap.h"

namespace {

// Where the source is black the brush is drawn, elsewhere the destination stays (PSDPxax).
constexpr DWORD kBrushWhereBlack = 0x00B8074A;

// A monochrome source takes its colours from the destination DC: 0 bits the text colour, 1 bits
// the background colour. DrawButtonBitmap must therefore have set black and white on `dc` first.
// The brush is the system's and is not deleted.
void DrawShape(HDC dc, HDC shape, int x, int y, int width, int height, int colour) {
    HBRUSH brush = GetSysColorBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    BitBlt(dc, x, y, width, height, shape, 0, 0, kBrushWhereBlack);
    SelectObject(dc, old);
}

} // namespace

bool GetButtonBitmap(HBITMAP bitmap, ButtonBitmap* out) {
    BITMAP info = {};
    if (!bitmap || GetObjectA(bitmap, sizeof(info), &info) != sizeof(info)) return false;
    out->monochrome = info.bmPlanes == 1 && info.bmBitsPixel == 1;
    out->cellWidth = info.bmWidth;
    // A two-half bitmap of 32 by 64 has a cell of 32 by 32. One that is a single row high gets a
    // cell height of 0 and is refused below.
    out->cellHeight = out->monochrome ? info.bmHeight : info.bmHeight / 2;
    return out->cellWidth > 0 && out->cellHeight > 0;
}

void DrawButtonBitmap(HDC dc, HDC memory, HBITMAP bitmap, const ButtonBitmap& info, int x, int y,
                      int sourceX, int sourceY, int width, int height, bool enabled,
                      DWORD monoRop) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    // The mask lies one cell below the image: with a cell height of 32, source row 2 has its mask
    // in row 34.
    const int maskY = info.monochrome ? sourceY : sourceY + info.cellHeight;
    if (enabled) {
        if (info.monochrome) {
            BitBlt(dc, x, y, width, height, memory, sourceX, sourceY, monoRop);
        } else {
            // The order matters: the mask first blackens the pixels of the shape and keeps the
            // rest, then the image is ORed into the black.
            BitBlt(dc, x, y, width, height, memory, sourceX, maskY, SRCAND);
            BitBlt(dc, x, y, width, height, memory, sourceX, sourceY, SRCPAINT);
        }
    } else {
        // The shape as a monochrome bitmap of its own: black where the image is drawn.
        HDC shape = CreateCompatibleDC(dc);
        HBITMAP shapeBitmap = CreateBitmap(width, height, 1, 1, nullptr);
        if (shape && shapeBitmap) {
            HGDIOBJ oldShape = SelectObject(shape, shapeBitmap);
            // Blitting colour to monochrome turns pixels of the source DC's background colour
            // white and all others black, so white must be set on `memory` here.
            const COLORREF oldMemoryBack = SetBkColor(memory, RGB(255, 255, 255));
            BitBlt(shape, 0, 0, width, height, memory, sourceX, maskY, SRCCOPY);
            SetBkColor(memory, oldMemoryBack);
            // The highlight goes first so that the shadow covers it where the two overlap.
            DrawShape(dc, shape, x + 1, y + 1, width, height, COLOR_BTNHIGHLIGHT);
            DrawShape(dc, shape, x, y, width, height, COLOR_BTNSHADOW);
            SelectObject(shape, oldShape);
        }
        if (shapeBitmap) DeleteObject(shapeBitmap);
        if (shape) DeleteDC(shape);
    }
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    // A bitmap can be selected into one DC at a time, so it is released for its next use.
    SelectObject(memory, old);
}
