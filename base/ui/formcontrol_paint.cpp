// The visible half of the word-form list control: painting, hit testing, the mouse in selection
// and check mode, the cursor, scrolling, the in-place choice list and copying to the clipboard.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/langid.h"
#include "base/ui/drawing.h"
#include "base/ui/formcontrol.h"
#include "store/charclass/charclass.h"
#include "morph/template.h"

namespace formctl {

namespace {

constexpr unsigned char kDash = 0x97;
// Short forms stay easy to hit: ClickParts widens a narrower text to this many pixels.
constexpr int kMinTextWidth = 50;
// A drop-down combobox takes its height with the dropped list included, so this bounds the open
// list and not the closed field.
constexpr int kChoiceListHeight = 120;
// The control's data pointer hangs on the choice list as two window properties of 32 bits each.
// OpenChoices sets them, DataOfChoiceList joins them and CloseChoiceList removes them.
constexpr char kPropHigh[] = "LPFCD_HI";
constexpr char kPropLow[] = "LPFCD_LO";

// Cells and selection flags share one column-major index, column * rows + row: with 4 rows, column
// 2, row 1 is entry 9. Without a selection array nothing counts as selected.
bool IsSelected(const FormControlData* data, int column, int row) {
    return data->selected && data->selected[column * data->rows + row];
}

// GetCellRect fills the rectangle even when it answers false, so its answer can be ignored here: a
// row scrolled out yields a rectangle outside the grid's visible rows.
void InvalidateCellAt(FormControlData* data, int column, int row, BOOL erase) {
    RECT rect;
    GetCellRect(data, column, row, &rect);
    InvalidateRect(data->window, &rect, erase);
}

// Where a click falls on a form cell: its text (the clickable width of at least 50 pixels after
// the image) or its image.
void ClickParts(const FormControlData* data, int column, int row, int x, bool* onText,
                bool* onImage) {
    RECT rect;
    GetCellRect(data, column, row, &rect);
    const FormCell& cell = data->cells[column * data->rows + row];
    // The pixel at imageRight itself belongs to neither part. With the cell at 100, an image of 16
    // and a text of 30 pixels, x below 116 is the image and 117 to 165 is the text, since 30 is
    // raised to 50.
    const int imageRight = rect.left + data->imageWidth;
    const int textWidth = cell.textWidth > kMinTextWidth ? cell.textWidth : kMinTextWidth;
    *onText = x > imageRight && x < imageRight + textWidth;
    *onImage = x < imageRight;
}

// The cell under the point when it is a form, else none. HitTestCell fails while there are no
// cells, so CellAt is reached only with an existing array.
FormCell* FormCellAt(FormControlData* data, int x, int y, int* column, int* row) {
    if (!HitTestCell(data, x, y, column, row)) return nullptr;
    FormCell* cell = CellAt(data, *column, *row);
    return cell->kind == FC_CELL_FORM ? cell : nullptr;
}

// Once CloseChoiceList has removed the properties both halves read as 0 and the answer is null;
// FormChoiceListProc relies on that to recognise a list that is already given up.
FormControlData* DataOfChoiceList(HWND list) {
    const auto high = reinterpret_cast<uintptr_t>(GetPropA(list, kPropHigh));
    const auto low = reinterpret_cast<uintptr_t>(GetPropA(list, kPropLow));
    // The low half is masked because a handle is 64 bits wide in a 64-bit process. In a 32-bit
    // process the high half is 0 and the cast drops nothing.
    const uint64_t whole = (static_cast<uint64_t>(high) << 32) | (low & 0xFFFFFFFFu);
    return reinterpret_cast<FormControlData*>(static_cast<uintptr_t>(whole));
}

// Clears the other selected cells, then selects this one. Cells whose flag does not change are not
// invalidated, which keeps the repaint small; the target is repainted regardless. The selection
// array must exist and the position must lie inside the table.
void SelectOnly(FormControlData* data, int column, int row) {
    for (int c = 0; c < data->columns; ++c)
        for (int r = 0; r < data->rows; ++r)
            if ((c != column || r != row) && IsSelected(data, c, r)) {
                data->selected[c * data->rows + r] = 0;
                InvalidateCellAt(data, c, r, TRUE);
            }
    data->selected[column * data->rows + row] = 1;
    InvalidateCellAt(data, column, row, TRUE);
}

int TextLength(const FormControlData* data, int column, int row) {
    return static_cast<int>(strlen(data->cells[column * data->rows + row].text));
}

} // namespace

// Client coordinates of a cell, counted from the first visible row: with grid.top 2, rowHeight 20
// and firstRow 3, row 5 spans 42 to 62. The answer tells whether the row begins within the grid. A
// row cut off by the bottom edge still answers true, and DrawFormCell drops it by its own test.
bool GetCellRect(const FormControlData* data, int column, int row, RECT* rect) {
    rect->top = (row - data->firstRow) * data->rowHeight + data->grid.top;
    rect->bottom = rect->top + data->rowHeight;
    rect->left = column * data->columnWidth + data->grid.left;
    // The last column takes the pixels left over by the division into equal widths: with a grid
    // from 2 to 202 and three columns of 66, it runs from 134 to 202, 68 pixels wide.
    rect->right = column == data->columns - 1 ? data->grid.right : rect->left + data->columnWidth;
    return row >= data->firstRow && rect->top <= data->grid.bottom;
}

// Column and row are written even when the point misses, so callers must look at the answer before
// using them. A column width or row height of 0, as before a table is laid out, skips the division
// and leaves 0.
bool HitTestCell(const FormControlData* data, int x, int y, int* column, int* row) {
    const int c = data->columnWidth ? (x - data->grid.left) / data->columnWidth : 0;
    int r = 0;
    if (data->rowHeight) {
        r = (y - data->grid.top) / data->rowHeight;
        // A row cut off by the grid's bottom edge is not hit.
        if (r * data->rowHeight + data->grid.top + data->rowHeight > data->grid.bottom)
            r = -1;
        else
            r += data->firstRow;
    }
    *column = c;
    *row = r;
    // The tests also reject rows past the table's end, where the grid is higher than the remaining
    // rows, and the -1 set above for a cut-off row.
    return data->cells && c >= 0 && c < data->columns && r >= 0 && r < data->rows;
}

bool HitTestCellText(FormControlData* data, int x, int y, int* column, int* row) {
    if (!HitTestCell(data, x, y, column, row)) return false;
    const FormCell& cell = *CellAt(data, *column, *row);
    // An empty cell has no text to hit, which also keeps the popup menu from opening on it.
    if (!cell.text[0]) return false;
    RECT rect;
    GetCellRect(data, *column, *row, &rect);
    // Stays zero when no device context is to be had; the width is then 0 and the test below
    // answers false.
    SIZE extent = {};
    if (HDC dc = GetDC(data->window)) {
        GetTextExtentPoint32A(dc, cell.text, static_cast<int>(strlen(cell.text)), &extent);
        ReleaseDC(data->window, dc);
    }
    const LONG width =
        extent.cx < rect.right - rect.left - 2 ? extent.cx : rect.right - rect.left - 2;
    return x >= rect.left && x < rect.left + width && y >= rect.top && y < rect.top + extent.cy;
}

// Paints one cell completely, background first, and puts the context's font and colours back, so
// OnPaint can call it for cell after cell on one context.
void DrawFormCell(FormControlData* data, HDC dc, int column, int row) {
    RECT rect;
    GetCellRect(data, column, row, &rect);
    // A row that does not fit whole is left out, in step with HitTestCell, which refuses clicks on
    // it.
    if (rect.bottom > data->grid.bottom) return;
    const FormCell& cell = *CellAt(data, column, row);

    HFONT font = nullptr;
    uint16_t langId = 0;
    // Labels and forms can be in different languages, so font and LANGID are picked by kind. An
    // empty cell keeps no font and LANGID 0, and has only its background painted.
    if (cell.kind == FC_CELL_LABEL) {
        font = data->boldHeaderFont;
        langId = data->labels ? data->labels->GetLangId() : 0;
    } else if (cell.kind == FC_CELL_FORM) {
        font = data->textFont;
        langId = data->formLangId;
    }
    const bool selected = IsSelected(data, column, row);
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF foreground = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    // This comes after the selection colours, so a disabled form stays grey even while selected.
    if (cell.kind == FC_CELL_FORM && !cell.enabled) foreground = GetSysColor(COLOR_GRAYTEXT);

    if (rect.right + data->columns > data->grid.right) rect.right = data->grid.right;
    // The whole cell gets the window colour, selected or not. The highlight is set as the
    // context's background colour and so goes with the text, not with the full cell.
    FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));

    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const COLORREF oldBack = SetBkColor(dc, background);
    const COLORREF oldText = SetTextColor(dc, foreground);

    if (cell.kind == FC_CELL_FORM) {
        // In selection mode every form shows the same image and its mark is not visible. In check
        // mode the image shows the mark.
        HBITMAP image = (data->mode & FC_MODE_SELECT) ? data->selectionImage
                        : cell.mark                   ? data->markedImage
                                                      : data->unmarkedImage;
        RECT imageRect = {rect.left, rect.top, rect.left + data->imageWidth, rect.bottom};
        if (image && data->imageWidth) DrawBitmapCentred(dc, &imageRect, image, image);
    }
    if (cell.kind != FC_CELL_EMPTY) {
        // Works on a copy, as the star, the dash and the ellipsis are for display only. The four
        // extra bytes hold the star: 63 bytes of text, two of " *" and the terminator make 66 of
        // 68.
        char text[FC_TEXT_SIZE + 4];
        strcpy(text, cell.text);
        if (cell.kind == FC_CELL_FORM && cell.changed) strcat(text, " *");
        // The stored text keeps its hyphen, so copying and the comparison with the choices still
        // see the original byte.
        if (text[0] == '-') text[0] = static_cast<char>(kDash);
        // Labels are indented by the image width too, although they have no image, so that their
        // text lines up with the forms in the same column.
        RECT textRect = {rect.left + data->imageWidth + 1, rect.top, rect.right, rect.bottom};
        const int available = textRect.right - textRect.left - 2;
        FitTextWithEllipsis(dc, text, available, 3, 0, 0);
        if (text[0]) {
            DrawTextForLang(dc, &textRect, text, -1, DT_SINGLELINE, langId);
            if (selected) {
                SIZE extent = {};
                GetTextExtentForLang(dc, text, -1, &extent, langId);
                RECT focus = {textRect.left, textRect.top,
                              textRect.left + (extent.cx < available ? extent.cx : available),
                              textRect.top + extent.cy};
                // DrawFocusRect inverts pixels, so a second call over the first would erase it.
                // The fill at the start of the cell's painting gives it a fresh ground.
                DrawFocusRect(dc, &focus);
            }
        }
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (oldFont) SelectObject(dc, oldFont);
}

LRESULT OnPaint(FormControlData* data, HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return 0;
    RECT client;
    GetClientRect(window, &client);
    DrawSunkenFrame(dc, &client);
    // Without data or cells the frame is still drawn and the update region is still validated by
    // BeginPaint and EndPaint; otherwise Windows would keep sending WM_PAINT.
    if (data && data->cells) {
        for (int r = 0; r < data->rows; ++r)
            for (int c = 0; c < data->columns; ++c) {
                RECT rect;
                // Rows above the first visible one, and rows beginning below the grid, are skipped
                // here.
                if (GetCellRect(data, c, r, &rect)) DrawFormCell(data, dc, c, r);
            }
    }
    if (data) {
        RECT rest = data->grid;
        // The area under the last row is filled separately, because cells paint only their own
        // rectangles and scrolling invalidates without erasing. With 10 rows of 20 pixels,
        // firstRow 4 and grid.top 2 the fill starts at 122.
        rest.top = (data->rows - data->firstRow) * data->rowHeight + data->grid.top;
        if (rest.top < data->grid.top) rest.top = data->grid.top;
        if (rest.top < rest.bottom && rest.left < rest.right)
            FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
    }
    EndPaint(window, &paint);
    return 0;
}

// Selection mode changes the selection at once on the press. Check mode only captures the mouse
// here and leaves the action to OnLButtonUp.
LRESULT OnLButtonDown(FormControlData* data, int x, int y) {
    int column = 0, row = 0;
    if (data->mode & FC_MODE_SELECT) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        // Shift wins when both keys are down.
        const bool ctrl = !shift && GetKeyState(VK_CONTROL) < 0;
        if (!HitTestCell(data, x, y, &column, &row)) return 0;
        if (ctrl) {
            // Ctrl adds the cell and leaves the others alone; on a cell already selected it
            // changes nothing.
            data->selected[column * data->rows + row] = 1;
            InvalidateCellAt(data, column, row, TRUE);
        } else if (shift) {
            // The anchor may date from another table, so it is checked against the present size.
            // Without a usable anchor the range shrinks to the clicked cell.
            const bool anchored = data->anchorRow >= 0 && data->anchorColumn >= 0 &&
                                  data->anchorRow < data->rows &&
                                  data->anchorColumn < data->columns;
            const int anchor = anchored ? data->anchorColumn * data->rows + data->anchorRow
                                        : column * data->rows + row;
            const int target = column * data->rows + row;
            // Clears the old selection and selects the target, which is why the loop below can
            // stop before reaching it.
            SelectOnly(data, column, row);
            const int step = anchor < target ? 1 : -1;
            // The range follows the column-major index and so runs down one column and on at the
            // top of the next. With 5 rows, anchor column 0, row 3 (index 3) and target column 1,
            // row 1 (index 6), the loop selects 3, 4 and 5; index 5 is column 1, row 0.
            for (int n = anchor; n != target; n += step) {
                data->selected[n] = 1;
                InvalidateCellAt(data, n / data->rows, n % data->rows, TRUE);
            }
        } else {
            SelectOnly(data, column, row);
        }
        // The anchor moves on shift clicks as well, so a following shift click extends from the
        // cell clicked last, not from where the first range began.
        data->anchorRow = row;
        data->anchorColumn = column;
        return 0;
    }
    CloseChoiceList(data);
    FormCell* cell = FormCellAt(data, x, y, &column, &row);
    if (!cell) return 0;
    bool onText = false, onImage = false;
    ClickParts(data, column, row, x, &onText, &onImage);
    // The capture doubles as the sign that a press began on an active part; OnLButtonUp does
    // nothing without it. The image reacts even on a disabled form, the text does not.
    if ((onText && cell->enabled) || onImage) SetCapture(data->window);
    return 0;
}

LRESULT OnLButtonUp(FormControlData* data, int x, int y) {
    if (data->mode & FC_MODE_SELECT) return 0;
    if (GetCapture() != data->window) return 0;
    ReleaseCapture();
    // Must come before pending is set below, because closing an open list clears pending.
    CloseChoiceList(data);
    int column = 0, row = 0;
    FormCell* cell = FormCellAt(data, x, y, &column, &row);
    if (!cell) return 0;
    bool onText = false, onImage = false;
    // The part is worked out anew at the release point, so releasing outside an active part
    // cancels the click.
    ClickParts(data, column, row, x, &onText, &onImage);
    if (onText && cell->enabled) {
        // Remembers which of the group's cells was clicked. When the owner answers the request
        // with FCM_OPENCHOICES, FindGroupCell prefers this cell, and the list opens where the user
        // clicked.
        data->pending = cell;
        // Group and code share one word: group 5 with a choice request is posted as 0x205.
        PostNotification(data, static_cast<UINT>(cell->group) | FCN_CHOICEREQUEST);
    } else if (onImage) {
        cell->mark = cell->mark ? 0 : 1;
        // Cells of the same group show one state, so the new mark is copied to them before the
        // owner is told.
        UpdateTwins(data, cell);
        PostNotification(data, static_cast<UINT>(cell->group) |
                                   (cell->mark ? FCN_MARKSET : FCN_MARKCLEARED));
    }
    return 0;
}

LRESULT OnRButtonDown(FormControlData* data, int x, int y) {
    if (!data->menu) return 0;
    int column = 0, row = 0;
    // The menu opens only over the text of a selected cell, so there is something to copy when it
    // appears.
    if (!HitTestCellText(data, x, y, &column, &row) || !IsSelected(data, column, row)) return 0;
    POINT point = {x, y};
    ClientToScreen(data->window, &point);
    // TrackPopupMenu takes screen coordinates. The choice is not returned here but arrives as
    // WM_COMMAND with lParam 0, which OnCommand turns into a copy.
    TrackPopupMenu(data->menu, TPM_LEFTBUTTON, point.x, point.y, 0, data->window, nullptr);
    return 0;
}

// Works without data too, with the system arrow. The special cursors appear in check mode over the
// control itself; over a child window such as the scroll bar the arrow stays.
LRESULT OnSetCursor(FormControlData* data, HWND window, HWND target) {
    HCURSOR cursor =
        data ? data->arrowCursor : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    if (data && !(data->mode & FC_MODE_SELECT) && target == window) {
        POINT point;
        RECT windowRect;
        GetCursorPos(&point);
        GetWindowRect(window, &windowRect);
        int column = 0, row = 0;
        const int x = point.x - windowRect.left, y = point.y - windowRect.top;
        if (FormCell* cell = FormCellAt(data, x, y, &column, &row)) {
            bool onText = false, onImage = false;
            ClickParts(data, column, row, x, &onText, &onImage);
            // A setup without the cursor keeps the arrow rather than hiding the pointer.
            if (onText && cell->enabled && data->choiceCursor)
                cursor = data->choiceCursor;
            else if (onImage && data->markCursor)
                cursor = data->markCursor;
        }
    }
    SetCursor(cursor);
    return 1;
}

LRESULT OnVScroll(FormControlData* data, UINT request, int position) {
    // The list was placed over its cell's old position and would stay behind when the rows move.
    CloseChoiceList(data);
    // The number of whole rows in view: a grid 130 pixels high with rows of 20 gives 6.
    const int page = data->rowHeight ? (data->grid.bottom - data->grid.top) / data->rowHeight : 1;
    int minimum = 0, maximum = 0;
    if (data->scrollBar) GetScrollRange(data->scrollBar, SB_CTL, &minimum, &maximum);
    int next = data->firstRow;
    switch (request) {
    case SB_LINEUP:
        next -= 1;
        break;
    case SB_LINEDOWN:
        next += 1;
        break;
    case SB_PAGEUP:
        next -= page;
        break;
    case SB_PAGEDOWN:
        next += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = position;
        break;
    case SB_TOP:
        next = minimum;
        break;
    case SB_BOTTOM:
        next = maximum;
        break;
    default:
        break;
    }
    // The minimum is applied last and wins. Without a scroll bar both limits are 0, so the table
    // goes back to row 0.
    if (next > maximum) next = maximum;
    if (next < minimum) next = minimum;
    if (next != data->firstRow) {
        data->firstRow = next;
        if (data->scrollBar) SetScrollPos(data->scrollBar, SB_CTL, next, TRUE);
        // No erase is needed, because painting fills the backgrounds itself; this avoids flicker
        // while the thumb is dragged.
        InvalidateRect(data->window, &data->grid, FALSE);
    }
    return 0;
}

// Answers 1 when the list is open and also when the group has no form cell, 0 when the window or
// the copy of the choices cannot be made.
LRESULT OpenChoices(FormControlData* data, int32_t group, const FormChoice* choices) {
    // Looked up before CloseChoiceList runs, since that clears the pending cell this search
    // prefers.
    FormCell* cell = FindGroupCell(data, group);
    if (!cell) return 1;
    int column = 0, row = 0;
    CellPosition(data, cell, &column, &row);
    RECT rect;
    GetCellRect(data, column, row, &rect);
    rect.left += data->imageWidth;
    // The list starts after the image and the prefix, so the prefix stays readable beside it. Only
    // the left edge moves; the list becomes narrower by the same amount.
    if (const char* prefix = LabelString(data, cell->prefixId)) {
        if (HDC dc = GetDC(data->window)) {
            HGDIOBJ old = data->textFont ? SelectObject(dc, data->textFont) : nullptr;
            SIZE extent = {};
            GetTextExtentPoint32A(dc, prefix, static_cast<int>(strlen(prefix)), &extent);
            rect.left += extent.cx;
            if (old) SelectObject(dc, old);
            ReleaseDC(data->window, dc);
        }
    }

    // OpenChoiceList
    CloseChoiceList(data);
    SetCursor(data->arrowCursor);
    HINSTANCE instance =
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(data->window, GWLP_HINSTANCE));
    // Created hidden and shown once it is filled. Without a sorting style the items keep the order
    // they are added in, so an item's index is also its index in data->choices.
    HWND list = CreateWindowExA(0, "combobox", "",
                                WS_CHILD | WS_VSCROLL | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED |
                                    CBS_DROPDOWNLIST,
                                rect.left, rect.top - 2, rect.right - rect.left, kChoiceListHeight,
                                data->window, nullptr, instance, nullptr);
    if (!list) return 0;
    // The handle and both properties must be in place before the window procedure is exchanged,
    // because FormChoiceListProc finds its data through them and compares the handle.
    data->choiceList = list;
    const auto whole = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    SetPropA(list, kPropHigh, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(whole >> 32)));
    SetPropA(list, kPropLow, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(whole & 0xFFFFFFFFu)));

    if (cell->captionId >= 0 && data->labels) {
        if (const char* caption = LabelString(data, cell->captionId)) {
            RECT box;
            GetWindowRect(list, &box);
            int captionWidth = 0;
            if (HDC dc = GetDC(data->window)) {
                HGDIOBJ old = data->headerFont ? SelectObject(dc, data->headerFont) : nullptr;
                SIZE extent = {};
                GetTextExtentPoint32A(dc, caption, static_cast<int>(strlen(caption)), &extent);
                captionWidth = extent.cx;
                if (old) SelectObject(dc, old);
                ReleaseDC(data->window, dc);
            }
            // The caption ends two pixels left of the list: with the list at 200 and a text of 50
            // pixels it starts at 146 and is 52 wide. It is a popup, so the screen coordinates
            // from GetWindowRect fit as they are.
            const int left = box.left - (captionWidth + 4);
            data->choiceCaption =
                CreateWindowExA(0, "static", caption, WS_POPUP | WS_BORDER | SS_CENTER, left,
                                box.top, box.left - 2 - left, box.bottom - 2 - box.top,
                                data->window, nullptr, instance, nullptr);
            if (data->choiceCaption) {
                SendMessageA(data->choiceCaption, WM_SETFONT,
                             reinterpret_cast<WPARAM>(data->headerFont), FALSE);
                // Shown without activation, so that the owner's window stays the active one.
                ShowWindow(data->choiceCaption, SW_SHOWNOACTIVATE);
            }
        }
    }

    // Set again, because CloseChoiceList above may have cleared it; OnCommand needs it to know
    // whose text to replace.
    data->pending = cell;
    // procSlot holds whichever procedure is not installed: the combobox's own while the list is
    // open, the control's while it is closed. Each exchange must be undone by exactly one other,
    // which CloseChoiceList does.
    data->procSlot = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(data->procSlot)));

    int count = 0;
    while (choices && choices[count].text)
        ++count;
    // At least one entry is allocated, as calloc may answer null for 0 and an empty list would
    // look like a failure.
    data->choices = static_cast<FormChoice*>(calloc(count ? count : 1, sizeof(FormChoice)));
    if (!data->choices) {
        CloseChoiceList(data);
        return 0;
    }
    data->choiceCount = count;
    bool current = false;
    for (int i = 0; i < count; ++i) {
        data->choices[i] = choices[i];
        // The caller's strings are not kept; the combobox stores its own copies of the texts.
        // Value and bitmap stay here for OnCommand and OnDrawItem.
        data->choices[i].text = nullptr;
        // Texts are cut to 63 bytes: an item is read back into a 64-byte buffer.
        char text[FC_TEXT_SIZE];
        strncpy(text, choices[i].text, FC_TEXT_SIZE - 1);
        text[FC_TEXT_SIZE - 1] = '\0';
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The first choice equal to the cell's present text becomes the current one; later
        // duplicates do not move the selection.
        if (!current && strcmp(text, cell->text) == 0) {
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            current = true;
        }
    }
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(data->textFont), TRUE);
    SetFocus(list);
    ShowWindow(list, SW_SHOW);
    SendMessageA(list, CB_SHOWDROPDOWN, 1, 0);
    return 1;
}

// Can be called at any time, with or without an open list. pending is cleared only when a list was
// open, so a choice request still waiting for its answer keeps its cell.
void CloseChoiceList(FormControlData* data) {
    free(data->choices);
    data->choices = nullptr;
    data->choiceCount = 0;
    if (data->choiceCaption) {
        DestroyWindow(data->choiceCaption);
        data->choiceCaption = nullptr;
    }
    if (HWND list = data->choiceList) {
        RemovePropA(list, kPropHigh);
        RemovePropA(list, kPropLow);
        // Puts the combobox's own procedure back before the close, so that WM_CLOSE and the
        // destruction that follows no longer pass through FormChoiceListProc.
        data->procSlot = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(data->procSlot)));
        // Destroyed after the message being handled, which may be the list's own.
        PostMessageA(list, WM_CLOSE, 0, 0);
        data->choiceList = nullptr;
        data->pending = nullptr;
    }
}

LRESULT CALLBACK FormChoiceListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FormControlData* data = DataOfChoiceList(window);
    if (!data || data->choiceList != window) return DefWindowProcA(window, message, wParam, lParam);
    // Losing the focus ends the choice. The message is not passed on: after CloseChoiceList
    // procSlot holds this procedure again and no longer the combobox's.
    if (message == WM_KILLFOCUS) {
        CloseChoiceList(data);
        return 1;
    }
    return CallWindowProcA(data->procSlot, window, message, wParam, lParam);
}

LRESULT OnCommand(FormControlData* data, WPARAM wParam, LPARAM lParam) {
    if (data->choiceList && reinterpret_cast<HWND>(lParam) == data->choiceList) {
        if (HIWORD(wParam) != CBN_SELENDOK) return 0;
        // A negative answer means that no item is selected.
        const LRESULT selection = SendMessageA(data->choiceList, CB_GETCURSEL, 0, 0);
        if (!data->pending || selection < 0) return 0;
        char text[FC_TEXT_SIZE] = {};
        // The length comes without the terminator, so 63 is the longest text that fits. When
        // reading fails the buffer stays empty.
        if (SendMessageA(data->choiceList, CB_GETLBTEXTLEN, selection, 0) < FC_TEXT_SIZE)
            SendMessageA(data->choiceList, CB_GETLBTEXT, selection, reinterpret_cast<LPARAM>(text));
        const int32_t group = data->pending->group;
        SetFormText(data, group, text);
        // Stored before the notification is posted, so the new value is there when the owner
        // handles it.
        if (selection < data->choiceCount) data->chosenValue = data->choices[selection].value;
        PostNotification(data, static_cast<UINT>(group) | FCN_CHOICEMADE);
        return 0;
    }
    if (lParam == 0 && LOWORD(wParam) == FC_COMMAND_COPY) CopySelection(data);
    return 0;
}

// The combobox asks for the height while it is being created, when choiceList is not yet set;
// hence there is no comparison with the list as in OnDrawItem.
LRESULT OnMeasureItem(FormControlData* data, MEASUREITEMSTRUCT* item) {
    if (!item) return 0;
    item->itemHeight = static_cast<UINT>(data->rowHeight);
    return 1;
}

LRESULT OnDrawItem(FormControlData* data, DRAWITEMSTRUCT* item) {
    if (!item || !data->choiceList || item->hwndItem != data->choiceList) return 0;
    char text[FC_TEXT_SIZE] = {};
    // An item number of -1 means that there is no item, as in the field of a list without a
    // selection; it is drawn with empty text.
    if (item->itemID != static_cast<UINT>(-1) &&
        SendMessageA(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0) < FC_TEXT_SIZE)
        SendMessageA(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    if (text[0] == '-') text[0] = static_cast<char>(kDash);
    OwnerDrawOptions options = {};
    options.flags = ownerdraw::ExplicitText | ownerdraw::TextLangId;
    options.text = text;
    options.langId = data->formLangId;
    // Compared unsigned, so -1 fails as well, and a choiceCount of 0 keeps a null choices array
    // from being read.
    if (item->itemID < static_cast<UINT>(data->choiceCount) && data->choices[item->itemID].bitmap) {
        options.flags |= ownerdraw::DrawBitmap;
        options.bitmap = data->choices[item->itemID].bitmap;
    }
    DrawOwnerDrawItem(item, &options);
    return 1;
}

// Called twice, first without a buffer to learn the size, then to fill one. With a buffer, *size
// gives its room on entry; on success it receives the bytes needed.
int BuildCopyText(FormControlData* data, char* buffer, size_t* size) {
    if (!data->cells || !data->selected) return 0;
    int firstColumn = -1, lastColumn = -1, firstRow = -1, lastRow = -1, count = 0;
    int onlyColumn = 0, onlyRow = 0;
    for (int c = 0; c < data->columns; ++c)
        for (int r = 0; r < data->rows; ++r) {
            if (!IsSelected(data, c, r)) continue;
            if (firstColumn < 0) firstColumn = c;
            lastColumn = c;
            if (firstRow < 0 || r < firstRow) firstRow = r;
            if (r > lastRow) lastRow = r;
            onlyColumn = c;
            onlyRow = r;
            ++count;
        }
    if (count == 0) return 0;
    const size_t room = buffer ? *size : 0;
    // A single cell is copied as bare text, without the tab and line break of a table.
    if (count == 1) {
        const char* text = CellAt(data, onlyColumn, onlyRow)->text;
        const size_t needed = strlen(text) + 1;
        if (buffer) {
            if (room < needed) return 0;
            memcpy(buffer, text, needed);
        }
        *size = needed;
        return 1;
    }
    // Unselected cells count towards the widths too, and are written as blanks below, so that the
    // columns line up.
    std::vector<int> widths(static_cast<size_t>(data->columns), 0);
    for (int c = firstColumn; c <= lastColumn; ++c)
        for (int r = c == firstColumn ? firstRow : 0; r < data->rows; ++r)
            if (TextLength(data, c, r) > widths[c]) widths[c] = TextLength(data, c, r);
    size_t used = 0;
    // Counts even when nothing is stored, so both passes reach the same size. With one row and two
    // columns, selected texts "ab" and "c" give "ab", tab, "c", tab and line break: 6 bytes, 7
    // with the terminator. The last byte of the room is kept for that terminator.
    auto put = [&](char ch) {
        if (buffer && used + 1 < room) buffer[used] = ch;
        ++used;
    };
    bool done = false;
    for (int r = firstRow; r <= lastRow && !done; ++r) {
        for (int c = r == firstRow ? firstColumn : 0; c < data->columns; ++c) {
            int written = 0;
            if (IsSelected(data, c, r)) {
                for (const char* p = CellAt(data, c, r)->text; *p; ++p, ++written)
                    put(*p);
            }
            for (; written < widths[c]; ++written)
                put(' ');
            put('\t');
            if (c == lastColumn) {
                put('\n');
                if (r == lastRow) {
                    done = true;
                    break;
                }
            }
        }
    }
    const size_t needed = used + 1;
    if (buffer) {
        if (room < needed) return 0;
        buffer[used] = '\0';
    }
    *size = needed;
    return 1;
}

bool CopySelection(FormControlData* data) {
    size_t size = 0;
    if (!BuildCopyText(data, nullptr, &size)) return false;
    std::vector<char> text(size + 1, '\0');
    size_t room = size + 1;
    if (!BuildCopyText(data, text.data(), &room)) return false;
    const uint16_t langId = data->charClass ? data->charClass->GetLangId() : 0;
    const UINT codePage = GetAnsiCodePageOfLangId(langId);
    const size_t length = strlen(text.data());
    // Allows one UTF-16 unit of two bytes for each source byte, plus the terminator. The zeroed
    // block supplies that terminator, since a conversion with an explicit length writes none.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length * 2 + 2);
    if (!block) return false;
    if (auto* wide = static_cast<wchar_t*>(GlobalLock(block))) {
        // MultiByteToWideChar treats a length of 0 as an error, so empty text leaves the zeroed
        // block as it is.
        if (length)
            MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(length), wide,
                                static_cast<int>(length));
        GlobalUnlock(block);
    }
    if (!OpenClipboard(data->window)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    // On success the system owns the block and it must not be freed; on failure it is still ours
    // and is freed below.
    const bool put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!put) GlobalFree(block);
    return put;
}

} // namespace formctl
