/*
 * Draws text, bitmaps, check boxes, frames and whole owner-drawn items with GDI, and makes or
 * inspects fonts. The text calls share one path: the length is resolved, then WideTextForLang
 * decides between the wide and the 8-bit function, so measuring and drawing take the same route
 * for the same LANGID. DrawOwnerDrawItem ties the parts together: it lays out check box, bitmap
 * and text from left to right and hands the text to a callback or to DrawItemTextDefault, which
 * draws it centred vertically. Colours and objects changed in the caller's DC are put back.
 */
#include "base/ui/drawing.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/systraits.h"
#include "base/ui/resources.h"

namespace {

constexpr int kCheckBoxSize = 11;
constexpr int kTextMargin = 2;
constexpr size_t kPathCopySize = 260;

int TextLength(const char* text, int length) {
    return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

// Answers for the font currently selected into the DC, so the caller's font must be selected
// before text is measured or drawn. Failed metrics count as not TrueType.
bool DcHasTrueTypeFont(HDC dc) {
    TEXTMETRICA metrics;
    return GetTextMetricsA(dc, &metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

// The text as UTF-16 in the LANGID's code page when the wide function is to be used; false
// for plain 8-bit drawing.
bool WideTextForLang(HDC dc, const char* text, int length, uint16_t langId, std::wstring* wide) {
    if (langId == 0 || !IsUnicodeSystem() || !DcHasTrueTypeFont(dc)) return false;
    // Leaves two UTF-16 units for each byte and one more: 10 bytes get 21 units. The string is cut
    // to the real count after the conversion.
    const size_t room = 2 * static_cast<size_t>(length) + 1;
    wide->assign(room, L'\0');
    const int64_t count =
        AnsiToUnicodeN(reinterpret_cast<char16_t*>(wide->data()), text, room,
                       static_cast<size_t>(length), GetAnsiCodePageOfLangId(langId));
    // A negative count is a failed conversion; the callers then use the 8-bit function on the same
    // text.
    if (count < 0) return false;
    wide->resize(static_cast<size_t>(count));
    return true;
}

// A failed measurement gives 0, which the fitting loops take as a fit for any width that is not
// negative, so they stop instead of shortening further.
int MeasureWidth(HDC dc, const char* text, int length, uint16_t langId) {
    SIZE size = {0, 0};
    if (!GetTextExtentForLang(dc, text, length, &size, langId)) return 0;
    return size.cx;
}

// A bitmap's placement in a rectangle; the mask offset is the row where the mask starts when
// the image is its own mask.
struct BitmapPlacement {
    int x, y, width, height, maskOffset;
};

// Centres the image and fails when it is larger than the rectangle; nothing is scaled or clipped.
// A 16 x 16 image in a 20 x 24 rectangle at (10, 10) lands at (12, 14).
bool PlaceBitmap(const RECT* rect, HBITMAP image, bool selfMask, BitmapPlacement* place) {
    BITMAP info;
    if (!image || !GetObjectA(image, sizeof(info), &info)) return false;
    place->width = info.bmWidth;
    place->height = info.bmHeight;
    place->maskOffset = 0;
    const bool monochrome = info.bmPlanes == 1 && info.bmBitsPixel == 1;
    // A colour bitmap that is its own mask holds the image in its upper half and the mask below
    // it. For 16 x 32 pixels the drawn height is 16 and the mask starts at row 16.
    if (selfMask && !monochrome) {
        place->height /= 2;
        place->maskOffset = place->height;
    }
    const int rectWidth = rect->right - rect->left;
    const int rectHeight = rect->bottom - rect->top;
    if (rectWidth < place->width || rectHeight < place->height) return false;
    place->x = rect->left + (rectWidth - place->width) / 2;
    place->y = rect->top + (rectHeight - place->height) / 2;
    return true;
}

// A memory context with a bitmap selected; restores and frees on scope exit.
class MemoryDc {
public:
    MemoryDc(HDC reference, HBITMAP bitmap) : dc_(CreateCompatibleDC(reference)) {
        // GDI lets a bitmap be selected into only one DC at a time. If the selection fails, old_
        // stays null and Ready() answers false.
        if (dc_ && bitmap) old_ = SelectObject(dc_, bitmap);
    }
    ~MemoryDc() {
        if (!dc_) return;
        // Putting the first bitmap back releases the caller's bitmap, which can be deleted or
        // selected elsewhere only after that.
        if (old_) SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    // A copy would delete the same DC a second time.
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    bool Ready() const { return dc_ && old_; }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// The 7 x 7 check mark: a 0 bit is drawn in the text colour, a 1 bit in the background colour.
const WORD kCheckMarkRows[7] = {0x00FC, 0x00F9, 0x0071, 0x0023, 0x0007, 0x008F, 0x00DF};

void DrawLine(HDC dc, int colourIndex, const POINT* points, int count) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colourIndex));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    // LineTo leaves out its end point, so the last point of the list stays unpainted.
    // DrawSunkenFrame relies on this at its corners.
    for (int i = 1; i < count; ++i)
        LineTo(dc, points[i].x, points[i].y);
    // The pen must leave the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// DrawFocusRect works by XOR: a second call with the same rectangle takes the frame away again, so
// showing and hiding the focus use the same code.
void FocusRectRightOf(HDC dc, const RECT& item, int imageWidth) {
    RECT focus = item;
    focus.left += imageWidth;
    DrawFocusRect(dc, &focus);
}

// The item's own text through the control's text messages; empty when the control keeps no
// strings (an owner-drawn list without strings holds only item data).
std::string ReadItemText(const DRAWITEMSTRUCT* item, uint16_t langId) {
    HWND control = item->hwndItem;
    UINT lengthMessage = 0;
    UINT textMessage = 0;
    WPARAM index = item->itemID;
    const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
    if (item->CtlType == ODT_LISTBOX) {
        if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS))
            return {};
        lengthMessage = LB_GETTEXTLEN;
        textMessage = LB_GETTEXT;
    } else if (item->CtlType == ODT_COMBOBOX) {
        if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(style & CBS_HASSTRINGS))
            return {};
        lengthMessage = CB_GETLBTEXTLEN;
        textMessage = CB_GETLBTEXT;
    }
    LRESULT length;
    if (textMessage) {
        length = SendMessageA(control, lengthMessage, index, 0);
    } else {
        length = GetWindowTextLengthA(control);
        textMessage = WM_GETTEXT;
    }
    // LB_ERR and CB_ERR are -1, so a failed length request ends here as empty text.
    if (length <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    // WM_GETTEXT expects the buffer size where the list messages expect the item index.
    if (textMessage == WM_GETTEXT) index = buffer.size();
    SendTextMessage(control, textMessage, index, buffer.data(), static_cast<int>(buffer.size()),
                    langId);
    return std::string(buffer.data());
}

} // namespace

BOOL GetTextExtentForLang(HDC dc, const char* text, int length, SIZE* size, uint16_t langId) {
    if (!dc || !text || !size) return FALSE;
    length = TextLength(text, length);
    std::wstring wide;
    if (WideTextForLang(dc, text, length, langId, &wide))
        return GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), size);
    return GetTextExtentPoint32A(dc, text, length, size);
}

int DrawTextForLang(HDC dc, RECT* rect, const char* text, int length, UINT format,
                    uint16_t langId) {
    if (!dc || !text || !rect) return 0;
    length = TextLength(text, length);
    std::wstring wide;
    if (WideTextForLang(dc, text, length, langId, &wide))
        return DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), rect, format);
    return DrawTextA(dc, text, length, rect, format);
}

BOOL DrawTextAtPoint(HDC dc, int x, int y, const char* text, int length, uint16_t langId) {
    if (!dc || !text) return FALSE;
    length = TextLength(text, length);
    std::wstring wide;
    if (WideTextForLang(dc, text, length, langId, &wide))
        return TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
    return TextOutA(dc, x, y, text, length);
}

// Shortens the text in place and returns its final width. The dots overwrite three characters and
// later steps only remove some, so the buffer needs no extra room. A negative keepStart or keepEnd
// marks a side that may shrink freely; with both negative the dots start in the middle. Text
// already down to the kept characters plus the dots is left alone, so the result can still be
// wider than asked.
int FitTextWithEllipsis(HDC dc, char* text, int width, int keepStart, int keepEnd,
                        uint16_t langId) {
    if (!text || !*text) return 0;
    int n = static_cast<int>(std::strlen(text));
    const int minimum = 3 + (keepStart > 0 ? keepStart : 0) + (keepEnd > 0 ? keepEnd : 0);
    int position;
    if (keepStart < 0 && keepEnd < 0)
        position = (n - 3) / 2;
    else if (keepStart < 0)
        position = 0;
    else if (keepEnd < 0)
        position = n - 3;
    else
        position = keepStart;
    bool placed = false;
    while (n > minimum) {
        if (MeasureWidth(dc, text, n, langId) <= width) break;
        if (!placed) {
            // With keepStart 3 and keepEnd 0, "Documents" becomes "Doc...nts", then "Doc...ts",
            // "Doc...s" and at last "Doc...", which is the minimum of 6. The length has not
            // changed yet, so the loop measures again before it drops a character.
            std::memcpy(text + position, "...", 3);
            placed = true;
            continue;
        }
        const int before = position;
        const int after = n - position - 3;
        // With both sides free, a character goes from the longer side, and from the end when they
        // are equal, which keeps the dots near the middle.
        const bool dropBefore =
            (keepStart >= 0 && keepEnd < 0) || (keepStart < 0 && keepEnd < 0 && after < before);
        if (dropBefore) {
            // The character before the ellipsis goes; the ellipsis moves one to the left.
            std::memmove(text + position - 1, text + position,
                         static_cast<size_t>(n - position + 1));
            --position;
        } else {
            // The count includes the terminating zero, as in the other branch, so the text stays
            // terminated after each step.
            std::memmove(text + position + 3, text + position + 4,
                         static_cast<size_t>(n - position - 3));
        }
        --n;
    }
    return MeasureWidth(dc, text, n, langId);
}

// Only measures: gives the width of the longest beginning that fits, but goes no lower than three
// characters. The text itself is not changed.
int CutTextToWidth(HDC dc, const char* text, int width) {
    if (!text || !*text) return 0;
    const int n = static_cast<int>(std::strlen(text));
    for (int length = n; length > 3; --length) {
        const int measured = MeasureWidth(dc, text, length, 0);
        if (measured <= width) return measured;
    }
    return MeasureWidth(dc, text, n < 3 ? n : 3, 0);
}

// Replaces folders after the first separator by dots, one more on each round. "C:\Work\Old\a.txt"
// becomes "C:\...\Old\a.txt", then "C:\...\a.txt". Each attempt is built from the unchanged path,
// which is overwritten only at the end. The work copy holds 259 characters, so a longer path is
// cut even when it fits the width.
int FitPathWithEllipsis(HDC dc, char* path, int bufferSize, int width) {
    if (!path || bufferSize <= 0) return 0;
    char copy[kPathCopySize];
    lstrcpynA(copy, path, sizeof(copy));
    const char* const original = path;
    auto nextSeparator = [](const char* from) -> const char* {
        for (; *from; ++from) {
            if (*from == '\\' || *from == '/') return from;
        }
        return nullptr;
    };
    const char* first = nextSeparator(original);
    const char* next = first;
    int measured = 0;
    for (;;) {
        measured = MeasureWidth(dc, copy, -1, 0);
        if (measured <= width) break;
        next = next ? nextSeparator(next + 1) : nullptr;
        if (!next) {
            // No separator is left to move to, so the full path is taken again and shortened as
            // plain text that keeps its first three characters.
            lstrcpynA(copy, original, sizeof(copy));
            measured = FitTextWithEllipsis(dc, copy, width, 3, 0, 0);
            break;
        }
        // The first folder with its separator, "...", then the path from the next separator.
        std::string shortened(original, static_cast<size_t>(first - original) + 1);
        shortened += "...";
        shortened += next;
        lstrcpynA(copy, shortened.c_str(), sizeof(copy));
    }
    // The dots can make the result longer than the path was: "C:\a\b" may turn into "C:\...\b".
    // bufferSize must therefore be the real size of the buffer, not the text length.
    lstrcpynA(path, copy, bufferSize);
    return measured;
}

// The context is read as OwnerDrawOptions. Whoever installs this function as a text callback must
// pass such a record or null, which means no options.
int DrawItemTextDefault(void* context, const DRAWITEMSTRUCT* item, const char* text,
                        const RECT* rect) {
    if (!item || !text || !rect) return 0;
    static const OwnerDrawOptions kNoOptions = {};
    const OwnerDrawOptions* options =
        context ? static_cast<const OwnerDrawOptions*>(context) : &kNoOptions;
    HDC dc = item->hDC;
    const int width = rect->right - rect->left;
    // Works on a copy because the fitting functions write into their text; the extra room takes a
    // path that grows through its dots.
    std::vector<char> copy(std::strlen(text) + 1 + kPathCopySize, '\0');
    std::memcpy(copy.data(), text, std::strlen(text) + 1);
    if (options->flags & ownerdraw::PathEllipsis)
        FitPathWithEllipsis(dc, copy.data(), static_cast<int>(copy.size()), width);
    else if (options->flags & ownerdraw::EndEllipsis)
        FitTextWithEllipsis(dc, copy.data(), width, 0, -1, 0);
    else if (options->flags & ownerdraw::NoShortening)
        CutTextToWidth(dc, copy.data(), width);
    else
        FitTextWithEllipsis(dc, copy.data(), width, 3, 0, 0);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    int y = rect->top + (rect->bottom - rect->top - metrics.tmHeight) / 2;
    // A font taller than the rectangle would start above it, so the text is aligned to the top
    // instead. Otherwise a 13 pixel font in 20 pixels starts 3 pixels down.
    if (y < rect->top) y = rect->top;
    const uint16_t langId = (options->flags & ownerdraw::TextLangId) ? options->langId : 0;
    DrawTextAtPoint(dc, rect->left, y, copy.data(), -1, langId);
    return 1;
}

// Returns 1 when the item was handled and 0 when there was nothing valid to draw. Null options
// mean plain item text without images.
int DrawOwnerDrawItem(const DRAWITEMSTRUCT* item, const OwnerDrawOptions* given) {
    if (!item || !item->hDC) return 0;
    static const OwnerDrawOptions kNoOptions = {};
    const OwnerDrawOptions& options = given ? *given : kNoOptions;
    HDC dc = item->hDC;
    const RECT& itemRect = item->rcItem;
    const bool enabled = IsWindowEnabled(item->hwndItem) != FALSE;
    const bool isList = item->CtlType == ODT_LISTBOX || item->CtlType == ODT_COMBOBOX;
    // An empty list reports item -1, for which there is no text to fetch.
    if (isList && item->itemID == static_cast<UINT>(-1)) return 0;

    const bool withBitmap = (options.flags & ownerdraw::DrawBitmap) && options.bitmap;
    const bool withCheck = (options.flags & ownerdraw::DrawCheck) != 0;
    int bitmapWidth = 0;
    if (withBitmap) GetBitmapSize(options.bitmap, &bitmapWidth, nullptr, nullptr, nullptr);
    int imageWidth = 0;
    // One pixel at the left, then each part with one pixel after it. A check box and a 16 pixel
    // bitmap give 1 + 17 + 12 = 30, which is also where x ends after both are drawn.
    if (withBitmap || withCheck)
        imageWidth = 1 + (withBitmap ? bitmapWidth + 1 : 0) + (withCheck ? kCheckBoxSize + 1 : 0);

    const UINT action = item->itemAction;
    // A pure focus change only toggles the frames and returns before the fill, which would paint
    // over the item.
    if (action == ODA_FOCUS) {
        if (item->CtlType == ODT_LISTBOX) DrawFocusRect(dc, &itemRect);
        FocusRectRightOf(dc, itemRect, imageWidth);
        return 1;
    }
    // Refuses an empty action or unknown bits before any GDI object is made. Focus combined with
    // another action goes on to a full drawing.
    if (action == 0 || (action & ~static_cast<UINT>(ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)))
        return 0;

    COLORREF background;
    COLORREF foreground;
    // Disabled comes before selected, so a selected item in a disabled control shows grey text
    // without the highlight.
    if (!enabled) {
        background = GetBkColor(dc);
        foreground = GetSysColor(COLOR_GRAYTEXT);
    } else if (item->itemState & ODS_SELECTED) {
        background = GetSysColor(COLOR_HIGHLIGHT);
        foreground = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        background = GetBkColor(dc);
        foreground = GetTextColor(dc);
    }
    HBRUSH brush = CreateSolidBrush(background);
    HPEN pen = CreatePen(PS_SOLID, 1, foreground);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldFont = nullptr;
    if ((options.flags & ownerdraw::SelectFont) && options.font)
        oldFont = SelectObject(dc, options.font);
    const COLORREF oldBackground = SetBkColor(dc, background);
    const COLORREF oldForeground = SetTextColor(dc, foreground);

    RECT fill = itemRect;
    // The image strip is left out of the fill, so a selection colours only the text part.
    fill.left += imageWidth;
    FillRect(dc, &fill, brush);

    int x = 1;
    if (withCheck) {
        RECT box = itemRect;
        box.left += x;
        DrawCheckBox(dc, &box, options.checkState);
        x += kCheckBoxSize + 1;
    }
    if (withBitmap) {
        // The bitmap's own box: bitmap width + 1 from the current position.
        RECT box = itemRect;
        box.left = itemRect.left + x;
        box.right = itemRect.left + x + bitmapWidth + 1;
        if (options.flags & ownerdraw::TransparentBitmap)
            DrawTransparentBitmap(dc, &box, options.bitmap, options.transparentColour);
        else
            DrawBitmapCentred(dc, &box, options.bitmap, options.bitmap);
        x += bitmapWidth + 1;
    }

    std::string text;
    if (options.flags & ownerdraw::ExplicitText) {
        if (options.text) text = options.text;
    } else {
        text = ReadItemText(item, (options.flags & ownerdraw::TextLangId) ? options.langId : 0);
    }
    // Empty text skips the callback as well, so a callback cannot count on being called for each
    // item.
    if (!text.empty()) {
        RECT textRect = itemRect;
        textRect.left = itemRect.left + imageWidth + 2;
        textRect.right = itemRect.right - 1;
        if ((options.flags & ownerdraw::TextCallback) && options.textCallback) {
            void* context = (options.flags & ownerdraw::HasContext) ? options.context : nullptr;
            options.textCallback(context, item, text.c_str(), &textRect);
        } else {
            // The options themselves become the context, which DrawItemTextDefault casts back to
            // const.
            DrawItemTextDefault(const_cast<OwnerDrawOptions*>(&options), item, text.c_str(),
                                &textRect);
        }
    }

    SetTextColor(dc, oldForeground);
    SetBkColor(dc, oldBackground);
    SelectObject(dc, oldPen);
    // oldFont is null when no font was selected, and then the DC keeps the font it came with.
    if (oldFont) SelectObject(dc, oldFont);
    // Comes after the fill, which would otherwise cover the frame.
    if (item->itemState & ODS_FOCUS) FocusRectRightOf(dc, itemRect, imageWidth);
    DeleteObject(pen);
    DeleteObject(brush);
    return 1;
}

// Each output pointer may be null. On failure the outputs are set to 0 and the result is 0. A
// colour bitmap counts as image over mask, so 16 x 32 pixels give a cell of 16 x 16; a monochrome
// one keeps its full height.
int GetBitmapSize(HBITMAP bitmap, int* width, int* height, int* cellWidth, int* cellHeight) {
    int w = 0, h = 0, cw = 0, ch = 0;
    BITMAP info;
    const bool read = bitmap && GetObjectA(bitmap, sizeof(info), &info);
    if (read) {
        w = cw = info.bmWidth;
        h = info.bmHeight;
        const bool monochrome = info.bmPlanes == 1 && info.bmBitsPixel == 1;
        ch = monochrome ? h : h / 2;
    }
    if (width) *width = w;
    if (height) *height = h;
    if (cellWidth) *cellWidth = cw;
    if (cellHeight) *cellHeight = ch;
    return read ? 1 : 0;
}

// Draws in two steps when there is a mask: AND clears the target where the mask is black and keeps
// it where it is white, then OR adds the image. The image must be black where the mask is white,
// or its colours mix with the target. Passing the same bitmap twice selects the combined layout.
int DrawBitmapCentred(HDC dc, const RECT* rect, HBITMAP image, HBITMAP mask) {
    if (!dc || !rect) return 0;
    BitmapPlacement place;
    if (!PlaceBitmap(rect, image, mask == image, &place)) return 0;
    if (mask && mask != image) {
        MemoryDc maskDc(dc, mask);
        if (!maskDc.Ready()) return 0;
        BitBlt(dc, place.x, place.y, place.width, place.height, maskDc.Get(), 0, 0, SRCAND);
    }
    MemoryDc imageDc(dc, image);
    if (!imageDc.Ready()) return 0;
    if (mask == image) {
        // For a monochrome bitmap the offset is 0, so both steps use the same rows, and (target
        // AND image) OR image is simply the image.
        BitBlt(dc, place.x, place.y, place.width, place.height, imageDc.Get(), 0, place.maskOffset,
               SRCAND);
        BitBlt(dc, place.x, place.y, place.width, place.height, imageDc.Get(), 0, 0, SRCPAINT);
    } else if (mask) {
        BitBlt(dc, place.x, place.y, place.width, place.height, imageDc.Get(), 0, 0, SRCPAINT);
    } else {
        // Without a mask, AND alone lets the target show through the white parts of a colour
        // image.
        BitBlt(dc, place.x, place.y, place.width, place.height, imageDc.Get(), 0, 0, SRCAND);
    }
    return 1;
}

// Builds a mask from one colour at run time, so the bitmap needs no mask of its own. The source is
// only read; the blackening happens in a copy. Fails without drawing when the bitmap does not fit
// the rectangle or a helper object cannot be made.
int DrawTransparentBitmap(HDC dc, const RECT* rect, HBITMAP bitmap, COLORREF transparent) {
    if (!dc || !rect) return 0;
    BitmapPlacement place;
    if (!PlaceBitmap(rect, bitmap, false, &place)) return 0;
    BITMAP info;
    GetObjectA(bitmap, sizeof(info), &info);
    HBITMAP copy =
        CreateBitmap(place.width, place.height, info.bmPlanes, info.bmBitsPixel, nullptr);
    HBITMAP mask = CreateBitmap(place.width, place.height, 1, 1, nullptr);
    int result = 0;
    if (copy && mask) {
        // The three contexts end with this block, so copy and mask are no longer selected when
        // they are deleted below.
        MemoryDc source(dc, bitmap);
        MemoryDc copyDc(dc, copy);
        MemoryDc maskDc(dc, mask);
        if (source.Ready() && copyDc.Ready() && maskDc.Ready()) {
            const int w = place.width, h = place.height;
            BitBlt(copyDc.Get(), 0, 0, w, h, source.Get(), 0, 0, SRCCOPY);
            // Pixels of the transparent colour become 1 in the monochrome mask.
            SetBkColor(copyDc.Get(), transparent);
            BitBlt(maskDc.Get(), 0, 0, w, h, copyDc.Get(), 0, 0, SRCCOPY);
            // Black them out in the copy, so that OR-ing it leaves the target there.
            SetBkColor(copyDc.Get(), RGB(0, 0, 0));
            // When a monochrome bitmap is drawn in colour, 1 bits take the background colour and 0
            // bits the text colour. Here 1 turns black and clears the copy, while 0 turns white
            // and keeps it.
            SetTextColor(copyDc.Get(), RGB(255, 255, 255));
            BitBlt(copyDc.Get(), 0, 0, w, h, maskDc.Get(), 0, 0, SRCAND);
            // On the target the colours are swapped: transparent pixels turn white and keep what
            // is there, the others turn black and make room for the OR that follows. With default
            // DC colours left in doubt, both must be set here.
            const COLORREF oldBackground = SetBkColor(dc, RGB(255, 255, 255));
            const COLORREF oldForeground = SetTextColor(dc, RGB(0, 0, 0));
            BitBlt(dc, place.x, place.y, w, h, maskDc.Get(), 0, 0, SRCAND);
            BitBlt(dc, place.x, place.y, w, h, copyDc.Get(), 0, 0, SRCPAINT);
            SetBkColor(dc, oldBackground);
            SetTextColor(dc, oldForeground);
            result = 1;
        }
    }
    if (copy) DeleteObject(copy);
    if (mask) DeleteObject(mask);
    return result;
}

void GetCheckBoxSize(SIZE* size) {
    if (!size) return;
    size->cx = kCheckBoxSize;
    size->cy = kCheckBoxSize;
}

// Draws the box at the left edge, centred vertically: in a rectangle 16 pixels high from row 10 it
// starts at row 12. State 0 is an empty box, 1 a mark in the window text colour, and any other
// value a mark in the shadow colour.
int DrawCheckBox(HDC dc, const RECT* rect, int state) {
    if (!dc || !rect) return 0;
    const int left = rect->left;
    const int top = rect->top + (rect->bottom - rect->top - kCheckBoxSize) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, left, top, left + kCheckBoxSize, top + kCheckBoxSize);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    if (state != 0) {
        HBITMAP mark = CreateBitmap(7, 7, 1, 1, kCheckMarkRows);
        MemoryDc markDc(dc, mark);
        if (markDc.Ready()) {
            const COLORREF oldBackground = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            const COLORREF oldForeground =
                SetTextColor(dc, GetSysColor(state == 1 ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
            // The mark is monochrome, so the two colours set above decide how it looks. An offset
            // of 2 centres 7 pixels in the 11 pixel box.
            BitBlt(dc, left + 2, top + 2, 7, 7, markDc.Get(), 0, 0, SRCCOPY);
            SetTextColor(dc, oldForeground);
            SetBkColor(dc, oldBackground);
        }
        if (mark) DeleteObject(mark);
    }
    return 1;
}

int DrawSunkenFrame(HDC dc, const RECT* rect) {
    if (!dc || !rect) return 0;
    const int left = rect->left, top = rect->top;
    // The right and bottom edges of a RECT lie outside it, so the last pixels are one less. For
    // (0, 0, 20, 10) the outer ring ends at (19, 9) and the inner one at (18, 8).
    const int right = rect->right - 1, bottom = rect->bottom - 1;
    // Each shadow line stops just before the corner where its light line starts, and the other way
    // round, so the two close the ring without painting a corner twice.
    const POINT outerShadow[3] = {{right, top}, {left, top}, {left, bottom}};
    const POINT outerLight[3] = {{left, bottom}, {right, bottom}, {right, top}};
    const POINT innerShadow[3] = {
        {right - 1, top + 1}, {left + 1, top + 1}, {left + 1, bottom - 1}};
    const POINT innerLight[3] = {
        {left + 1, bottom - 1}, {right - 1, bottom - 1}, {right - 1, top + 1}};
    DrawLine(dc, COLOR_BTNSHADOW, outerShadow, 3);
    DrawLine(dc, COLOR_BTNHIGHLIGHT, outerLight, 3);
    DrawLine(dc, COLOR_3DDKSHADOW, innerShadow, 3);
    DrawLine(dc, COLOR_BTNFACE, innerLight, 3);
    return 1;
}

int GetTextMargin() {
    return kTextMargin;
}

// The result is a new font that the caller must delete; the given font is unchanged. Null when the
// handle is not a readable font.
HFONT CreateFontWithWeight(HFONT font, int weight) {
    LOGFONTA logFont;
    if (!GetLogFontOf(font, &logFont)) return nullptr;
    logFont.lfWeight = weight;
    return CreateFontIndirectA(&logFont);
}

LONG PointSizeToFontHeight(LONG* height, int points) {
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // A negative height asks GDI for the character height without internal leading. 8 points at 96
    // pixels per inch are 10.67, which MulDiv rounds to 11, so the result is -11.
    const LONG result = -MulDiv(points, pixelsPerInch, 72);
    if (height) *height = result;
    return result;
}

bool GetLogFontOf(HFONT font, LOGFONTA* logFont) {
    if (!font || !logFont) return false;
    // Anything but a complete record counts as failure, which also turns away handles of other GDI
    // objects.
    return GetObjectA(font, sizeof(*logFont), logFont) == sizeof(*logFont);
}

// Sets only the character set and leaves the other fields alone. LANGID 0 stands for the user's
// locale, whose ANSI code page arrives as decimal text such as "1252" and is parsed before the
// lookup.
void SetLogFontCharset(LOGFONTA* logFont, uint16_t langId) {
    if (!logFont) return;
    uint32_t charset;
    if (langId != 0) {
        charset = GetCharsetOfLangId(langId);
    } else {
        char text[8] = {};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof(text));
        charset = GetCharsetOfCodePage(static_cast<uint32_t>(std::strtoul(text, nullptr, 10)));
    }
    logFont->lfCharSet = static_cast<BYTE>(charset);
}

// Text metrics exist only for a font selected into a DC, so the screen DC is borrowed and gets its
// old font back before release.
bool IsTrueTypeFont(HFONT font) {
    if (!font) return false;
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    HGDIOBJ old = SelectObject(screen, font);
    const bool trueType = DcHasTrueTypeFont(screen);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return trueType;
}

namespace {
BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
    // The FALSE asks the control not to redraw at once, so showing the new font is up to the
    // caller.
    SendMessageA(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}
} // namespace

// Reaches nested child windows too, as EnumChildWindows does. Controls do not take ownership of a
// font set this way, so it must stay alive while they use it.
BOOL SetFontOnChildren(HWND window, HFONT font) {
    if (!window || !font) return FALSE;
    return EnumChildWindows(window, SetFontOnChild, reinterpret_cast<LPARAM>(font));
}

// The object must not be selected into a DC any more when it is passed in.
BOOL DeleteGdiObject(HGDIOBJ object) {
    return DeleteObject(object);
}
