// Measuring and drawing 8-bit text in the language it belongs to, shortening text with "..." to
// fit a width, painting owner-drawn items, bitmaps, the check box and the sunken frame, and font
// helpers. Stateless; everything runs on the caller's thread.
#pragma once

#include <windows.h>

#include <cstdint>

// Text in a language. A LANGID of 0 draws plain 8-bit text; with a LANGID, on a Unicode system
// and with a TrueType font selected into the device context, the text is converted to UTF-16
// with the LANGID's ANSI code page and the wide function is used. A negative length means the
// whole string.
BOOL GetTextExtentForLang(HDC dc, const char* text, int length, SIZE* size, uint16_t langId);
int DrawTextForLang(HDC dc, RECT* rect, const char* text, int length, UINT format, uint16_t langId);
BOOL DrawTextAtPoint(HDC dc, int x, int y, const char* text, int length, uint16_t langId);

// Shortens the text in place with "..." until its first characters fit the width, never below
// 3 + the kept characters. keepStart / keepEnd: a negative keepStart and keepEnd put the
// ellipsis in the middle, a negative keepStart alone at the start, a negative keepEnd alone at
// the end; otherwise it follows the first keepStart characters and the end gives way. Answers
// the final width (0 for an empty or missing text).
int FitTextWithEllipsis(HDC dc, char* text, int width, int keepStart, int keepEnd, uint16_t langId);
// The width of the longest leading part of more than 3 characters that fits the width, else of
// the first 3 characters; the text is not changed. 0 for an empty text.
int CutTextToWidth(HDC dc, const char* text, int width);
// Shortens a path: the first folder stays and the inner folders give way one by one to "...";
// a path that still does not fit is shortened as text keeping its first 3 characters. The
// result is copied back within the buffer size. Answers the final width.
int FitPathWithEllipsis(HDC dc, char* path, int bufferSize, int width);

// DrawOwnerDrawItem's options (the caller zero-fills them and sets what it needs).
namespace ownerdraw {
inline constexpr uint32_t HasContext = 0x1;
inline constexpr uint32_t DrawBitmap = 0x2;
inline constexpr uint32_t ExplicitText = 0x4;
inline constexpr uint32_t PathEllipsis = 0x8;
inline constexpr uint32_t TextCallback = 0x10;
inline constexpr uint32_t DrawCheck = 0x20;
inline constexpr uint32_t SelectFont = 0x40;
inline constexpr uint32_t HasWindow = 0x80; // MeasureOwnerDrawItem: the control window is given
inline constexpr uint32_t MinimumHeight = 0x100; // MeasureOwnerDrawItem: the minimum height counts
inline constexpr uint32_t EndEllipsis = 0x200;
inline constexpr uint32_t TransparentBitmap = 0x800; // with DrawBitmap
inline constexpr uint32_t TextLangId = 0x1000;
inline constexpr uint32_t NoShortening = 0x2000;
} // namespace ownerdraw

// The text callback: (context, item record, text, text rectangle); its result is not used.
using OwnerDrawTextProc = int (*)(void* context, const DRAWITEMSTRUCT* item, const char* text,
                                  const RECT* rect);

struct OwnerDrawOptions {
    uint32_t flags;
    void* context;
    HBITMAP bitmap;
    const char* text;
    OwnerDrawTextProc textCallback;
    int32_t checkState; // 0 empty, 1 checked, other values a grey check mark
    HFONT font;
    COLORREF transparentColour;
    uint16_t langId;
    // Read by MeasureOwnerDrawItem only.
    HWND window;
    int32_t minimumHeight;
};

// Paints a list-box, combo-box or button item: image area (check box, bitmap), background, the
// item's text or the explicit one, focus rectangle. Answers 1 when it drew, 0 when there was
// nothing to draw. Options none means all zero.
int DrawOwnerDrawItem(const DRAWITEMSTRUCT* item, const OwnerDrawOptions* options);
// The text callback used without ownerdraw::TextCallback; the context is the options.
int DrawItemTextDefault(void* options, const DRAWITEMSTRUCT* item, const char* text,
                        const RECT* rect);

// Bitmaps. The cell height of a bitmap is its full height when it is monochrome, else half of it
// (the lower half is the mask). Answers 1; 0 with all outputs 0 when the bitmap cannot be read.
int GetBitmapSize(HBITMAP bitmap, int* width, int* height, int* cellWidth, int* cellHeight);
// Centres the image in the rectangle: with a separate mask (mask SRCAND, image SRCPAINT), with
// the image as its own mask (lower half SRCAND, upper half SRCPAINT) or without one (SRCAND).
// 0 when the bitmap is unreadable or larger than the rectangle.
int DrawBitmapCentred(HDC dc, const RECT* rect, HBITMAP image, HBITMAP mask);
// Centres the bitmap with the pixels of the colour left transparent; 0 as DrawBitmapCentred.
int DrawTransparentBitmap(HDC dc, const RECT* rect, HBITMAP bitmap, COLORREF transparent);

// The 11 x 11 check box at the rectangle's left, centred vertically; state 0 empty, 1 a check
// mark, other values a grey check mark. Answers 1.
void GetCheckBoxSize(SIZE* size);
int DrawCheckBox(HDC dc, const RECT* rect, int state);
// A two-pixel sunken frame just inside the rectangle; 0 without device context or rectangle.
int DrawSunkenFrame(HDC dc, const RECT* rect);

// The text margin used throughout the library, in pixels.
int GetTextMargin();

// Fonts.
// A new font from the font's record with the weight replaced; none without a readable font.
// The caller owns it.
HFONT CreateFontWithWeight(HFONT font, int weight);
// -MulDiv(points, LOGPIXELSY of the screen, 72); also stored in *height when given.
LONG PointSizeToFontHeight(LONG* height, int points);
bool GetLogFontOf(HFONT font, LOGFONTA* logFont);
// lfCharSet for the LANGID, or for 0 that of the user default locale's ANSI code page.
void SetLogFontCharset(LOGFONTA* logFont, uint16_t langId);
bool IsTrueTypeFont(HFONT font);
// WM_SETFONT (font, no redraw) to every descendant window; answers the enumeration's result, 0
// (nothing sent) without a window or a font.
BOOL SetFontOnChildren(HWND window, HFONT font);
BOOL DeleteGdiObject(HGDIOBJ object);
