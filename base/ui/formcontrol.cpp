// The word-form list control: class registration, its data, the control messages, the table
// layout from the paradigm template and the filling of form cells.
#include "base/ui/formcontrol.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/ui/drawing.h"
#include "base/ui/winnames.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/morftables.h"
#include "morph/template.h"

namespace {

// Process-wide use count of the window class; only the dialogs' threads touch it.
int g_classUses = 0;

// The floor for rowHeight: SetFonts starts from it and a taller font raises it.
constexpr int kMinRowHeight = 15;
// SetFormText stores at least this as a cell's textWidth, also when nothing could be measured.
constexpr int kMinTextWidth = 50;
// Stands in as the column width while no table is selected, where a division by the column count
// is impossible.
constexpr int kDefaultColumnWidth = 50;
// OnCreate insets the grid by this much on all four sides; SelectTable later reads the margin back
// from the grid's left and top.
constexpr int kGridMargin = 2;
// Replaces a leading '-' in the copy of a form that is measured; the stored text keeps the '-'.
constexpr unsigned char kDash = 0x97;

// Gives up one reference and clears the caller's pointer, so releasing the same field twice does
// nothing the second time.
template <typename T> void ReleaseHeld(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// Copies at most 63 bytes and terminates.
void CopyCut(char* dest, const char* source) {
    // A null source gives an empty string, which matters because LabelString answers null for a
    // missing label.
    size_t length = source ? strlen(source) : 0;
    if (length > FC_TEXT_SIZE - 1) length = FC_TEXT_SIZE - 1;
    if (length) memcpy(dest, source, length);
    dest[length] = '\0';
}

// Can be called again on an emptied index, since free accepts null; BuildIndex relies on this to
// start afresh.
void FreeIndex(FormTableIndex* index) {
    free(index->items);
    free(index->entries);
    index->items = nullptr;
    index->entries = nullptr;
    index->count = 0;
}

// Works in two passes over the item list: the first counts items and tables to size the arrays,
// the second fills one entry per table item. A null table leaves an empty index and counts as
// success. The entries' firstCell points into the passed table, not into the copy in items, so
// that table has to outlive the index.
bool BuildIndex(FormTableIndex* index, const int32_t* table) {
    FreeIndex(index);
    if (!table) return true;
    size_t items = 0;
    int32_t tables = 0;
    // The list has no length of its own; the walk depends on the closing FC_ITEM_END.
    for (const int32_t* item = table; item[0] != FC_ITEM_END; item += FC_ITEM_WORDS, ++items)
        if (item[0] == FC_ITEM_TABLE) ++tables;
    ++items; // the end item
    index->items = static_cast<int32_t*>(malloc(items * FC_ITEM_WORDS * sizeof(int32_t)));
    // Room for at least one entry is asked for, because calloc of zero elements may answer null
    // and would look like a failure below.
    index->entries =
        static_cast<FormTableEntry*>(calloc(tables ? tables : 1, sizeof(FormTableEntry)));
    // Either allocation may have failed alone; FreeIndex releases the other one.
    if (!index->items || !index->entries) {
        FreeIndex(index);
        return false;
    }
    memcpy(index->items, table, items * FC_ITEM_WORDS * sizeof(int32_t));
    int32_t n = 0;
    for (const int32_t* item = table; item[0] != FC_ITEM_END; item += FC_ITEM_WORDS) {
        if (item[0] != FC_ITEM_TABLE) continue;
        FormTableEntry& entry = index->entries[n++];
        entry.key = item[2];
        // A negative size becomes 0, which SelectTable then treats as a table without cells.
        entry.columns = item[4] > 0 ? item[4] : 0;
        entry.rows = item[5] > 0 ? item[5] : 0;
        // The cell items follow directly after their table item.
        entry.firstCell = item + FC_ITEM_WORDS;
    }
    index->count = n;
    return true;
}

// With duplicate keys the first entry in list order wins.
const FormTableEntry* FindEntry(const FormTableIndex* index, int32_t key) {
    for (int32_t i = 0; i < index->count; ++i)
        if (index->entries[i].key == key) return &index->entries[i];
    return nullptr;
}

void InvalidateGrid(FormControlData* data, BOOL erase) {
    InvalidateRect(data->window, &data->grid, erase);
}

// The pending pointer refers to an element of cells, so it has to be cleared together with the
// array.
void FreeCells(FormControlData* data) {
    free(data->cells);
    free(data->selected);
    data->cells = nullptr;
    data->selected = nullptr;
    data->pending = nullptr;
}

// Returns the control to the state without data. The index goes before the template is released,
// because its entries point into the table the template handed out.
void ClearControl(FormControlData* data) {
    formctl::CloseChoiceList(data);
    data->tableKey = -1;
    data->columns = 0;
    data->rows = 0;
    FreeCells(data);
    FreeIndex(&data->index);
    ReleaseHeld(data->morphology);
    ReleaseHeld(data->charClass);
    ReleaseHeld(data->paradigmTemplate);
    ReleaseHeld(data->labels);
    // These handles came from the caller and are just forgotten. The bold font is deleted below
    // because SetFonts created it.
    data->textFont = nullptr;
    data->headerFont = nullptr;
    data->defaultFont = nullptr;
    if (data->boldHeaderFont) DeleteObject(data->boldHeaderFont);
    data->boldHeaderFont = nullptr;
}

// Lays out the grid for a table and, when the key differs from the current one, builds its cells.
// Answers 1 for a newly selected table, 2 when the key was already selected (layout is redone,
// cells stay) and 0 when the new key has no table, the table has no cells or memory runs out.
LRESULT SelectTable(FormControlData* data, int32_t key) {
    formctl::CloseChoiceList(data);
    // Has to be decided before tableKey is overwritten below.
    const LRESULT result = key == data->tableKey ? 2 : 1;
    const FormTableEntry* entry = FindEntry(&data->index, key);
    data->tableKey = entry ? key : -1;

    RECT client;
    GetClientRect(data->window, &client);
    // The margins are read from left and top, because the right edge may still be narrowed by the
    // scroll bar of the previous layout. With a margin of 2, a client 200 wide gives a grid from 2
    // to 198.
    const LONG marginX = data->grid.left - client.left;
    const LONG marginY = data->grid.top - client.top;
    data->grid = {client.left + marginX, client.top + marginY, client.right - marginX,
                  client.bottom - marginY};
    // The same key keeps its scroll position and size, so resizing the window does not jump back
    // to the first row.
    if (result == 1) {
        data->firstRow = 0;
        data->columns = entry ? entry->columns : 0;
        data->rows = entry ? entry->rows : 0;
        data->anchorRow = -1;
        data->anchorColumn = -1;
    }
    const int gridHeight = data->grid.bottom - data->grid.top;
    const int scrollWidth = GetSystemMetrics(SM_CXHSCROLL);
    // A row height of 0, before any font was set, skips this branch and so also the division
    // below. Example: 20 rows of 15 need 300 pixels; in a grid 200 high 13 rows are visible and
    // the scroll range is 0 to 7.
    if (data->rowHeight && gridHeight < data->rows * data->rowHeight) {
        if (!data->scrollBar)
            data->scrollBar = CreateWindowExA(
                0, "scrollbar", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, data->window, nullptr,
                reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(data->window, GWLP_HINSTANCE)),
                nullptr);
        if (data->scrollBar) {
            // The bar overlaps the margin by one pixel at the top, right and bottom. With a right
            // edge of 198 and a bar 17 wide it covers 182 to 199, and the grid is then cut to end
            // at 182.
            SetWindowPos(data->scrollBar, nullptr, data->grid.right - scrollWidth + 1,
                         data->grid.top - 1, scrollWidth, gridHeight + 2, SWP_NOZORDER);
            const int visible = gridHeight / data->rowHeight;
            // Must follow the placing of the bar, which uses the full width, and precede the
            // column width, which uses the reduced one.
            data->grid.right -= scrollWidth - 1;
            SetScrollRange(data->scrollBar, SB_CTL, 0, data->rows - visible, FALSE);
            SetScrollPos(data->scrollBar, SB_CTL, data->firstRow, TRUE);
            ShowWindow(data->scrollBar, SW_SHOWNORMAL);
        }
    } else if (data->scrollBar) {
        // All rows fit again; the grid's right edge was already recomputed to the full width
        // above.
        DestroyWindow(data->scrollBar);
        data->scrollBar = nullptr;
    }
    data->columnWidth =
        data->columns ? (data->grid.right - data->grid.left) / data->columns : kDefaultColumnWidth;

    LRESULT answer = result;
    if (result == 1) {
        // Old cells are dropped just for a change of table; a repeated key keeps texts, marks and
        // selection.
        FreeCells(data);
        const size_t count = static_cast<size_t>(data->columns) * data->rows;
        if (entry && count) {
            // Zeroed memory gives empty texts and no marks; enabled is the state that has to be
            // set to 1 below.
            data->cells = static_cast<FormCell*>(calloc(count, sizeof(FormCell)));
            data->selected = static_cast<uint8_t*>(calloc(count, 1));
        }
        // A table with zero cells also ends here, as its arrays were not allocated.
        if (!entry || !data->cells || !data->selected) {
            FreeCells(data);
            data->columns = 0;
            data->rows = 0;
            answer = 0;
        } else {
            // The items are taken in storage order, which runs down the columns; CellPosition
            // turns the number back into column and row.
            for (size_t n = 0; n < count; ++n) {
                const int32_t* item = entry->firstCell + n * FC_ITEM_WORDS;
                FormCell& cell = data->cells[n];
                cell.kind = item[0];
                cell.prefixId = item[1];
                cell.group = item[2];
                cell.suffixId = item[3];
                cell.captionId = item[5];
                cell.enabled = 1;
                // Label cells get their text from the template now; form cells stay empty until
                // SetFormText fills them.
                if (cell.kind == FC_CELL_LABEL)
                    CopyCut(cell.text, formctl::LabelString(data, item[4]));
            }
        }
    }
    InvalidateGrid(data, TRUE);
    return answer;
}

// Takes a pair of text and header font, where a null member falls back to the default font; a null
// pair leaves both unset. The passed fonts remain the caller's and must live as long as they are
// in use here. A table selected before the call is dropped at the end, so it has to be selected
// and filled again.
LRESULT SetFonts(FormControlData* data, const HFONT* pair) {
    data->textFont = nullptr;
    data->headerFont = nullptr;
    if (data->boldHeaderFont) DeleteObject(data->boldHeaderFont);
    data->boldHeaderFont = nullptr;
    if (pair) {
        data->textFont = pair[0] ? pair[0] : data->defaultFont;
        data->headerFont = pair[1] ? pair[1] : data->defaultFont;
        if (data->headerFont) data->boldHeaderFont = CreateFontWithWeight(data->headerFont, 700);
    }
    // Example: a font 16 high gives rows of 18, while one 12 high would need 14 and leaves the
    // minimum of 15.
    data->rowHeight = kMinRowHeight;
    if (HDC dc = GetDC(data->window)) {
        // The header is measured in its bold copy rather than in the font that was passed.
        for (HFONT font : {data->textFont, data->boldHeaderFont}) {
            if (!font) continue;
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICA metrics = {};
            if (GetTextMetricsA(dc, &metrics) && metrics.tmHeight + 2 > data->rowHeight)
                data->rowHeight = metrics.tmHeight + 2;
            // The font must be out of the device context before that is released.
            SelectObject(dc, old);
        }
        ReleaseDC(data->window, dc);
    }
    SelectTable(data, -1);
    return 1;
}

// Answers the LANGID that was in force before, so a caller can restore it.
LRESULT SetLangId(FormControlData* data, uint16_t langId) {
    const uint16_t previous = data->formLangId;
    data->formLangId = langId;
    InvalidateGrid(data, TRUE);
    return previous;
}

// A missing or unreadable bitmap counts as width 0 and so does not affect the maximum in
// AttachSetup.
int ImageWidth(HBITMAP bitmap) {
    int width = 0, height = 0, cellWidth = 0, cellHeight = 0;
    if (!bitmap || !GetBitmapSize(bitmap, &width, &height, &cellWidth, &cellHeight)) return 0;
    return width;
}

// Takes over the caller's objects, handles and mode, then sets the fonts. Old references are given
// up before new ones are taken, so a caller passing the same objects again must hold references of
// its own. Without a template nothing changes and the answer is 0.
LRESULT AttachSetup(FormControlData* data, const FormControlSetup* setup) {
    if (!setup->paradigmTemplate) return 0;
    data->mode = setup->mode;
    ReleaseHeld(data->morphology);
    ReleaseHeld(data->charClass);
    ReleaseHeld(data->paradigmTemplate);
    ReleaseHeld(data->labels);
    data->morphology = setup->morphology;
    data->charClass = setup->charClass;
    data->paradigmTemplate = setup->paradigmTemplate;
    if (data->morphology) data->morphology->AddRef();
    if (data->charClass) data->charClass->AddRef();
    data->paradigmTemplate->AddRef();
    // There is no AddRef for the labels although ReleaseHeld releases them later: the returned
    // pointer is treated as already carrying a reference.
    data->labels = data->paradigmTemplate->GetLabelText();
    // Without a character class the LANGID set earlier stays in force.
    if (data->charClass) SetLangId(data, data->charClass->GetLangId());

    const bool indexed = BuildIndex(&data->index, data->paradigmTemplate->GetLabelTable());
    data->tableKey = -1;
    // By now the objects and the mode are replaced, but images, cursors and fonts are still the
    // old ones.
    if (!indexed) return 0;
    data->choiceCursor = setup->choiceCursor;
    data->markCursor = setup->markCursor;
    data->markedImage = setup->markedImage;
    data->unmarkedImage = setup->unmarkedImage;
    data->selectionImage = setup->selectionImage;
    int width = 0;
    for (HBITMAP image : {setup->markedImage, setup->unmarkedImage, setup->selectionImage}) {
        const int w = ImageWidth(image);
        if (w > width) width = w;
    }
    // The widest image decides the space SetFormText reserves. Widths 1 to 4 are raised to 5; 0
    // stays 0, so no space is kept without images.
    data->imageWidth = width > 0 && width < 5 ? 5 : width;
    const HFONT pair[2] = {setup->textFont, setup->headerFont};
    SetFonts(data, pair);
    return 1;
}

// Twins show the same form with the same prefix and suffix, so their texts and states must agree.
// A cell counts as its own twin, which is why UpdateTwins checks for identity first.
bool IsTwin(const FormCell& a, const FormCell& b) {
    return a.kind == FC_CELL_FORM && b.kind == FC_CELL_FORM && a.group == b.group &&
           a.prefixId == b.prefixId && a.suffixId == b.suffixId;
}

void InvalidateCell(FormControlData* data, const FormCell* cell, BOOL erase) {
    int column = 0, row = 0;
    formctl::CellPosition(data, cell, &column, &row);
    RECT rect;
    formctl::GetCellRect(data, column, row, &rect);
    InvalidateRect(data->window, &rect, erase);
}

// Serves both the mark and the enabled message. It changes the cell FindGroupCell answers plus its
// twins; a cell of the same group with another prefix or suffix keeps its state.
LRESULT SetFormState(FormControlData* data, int32_t group, int32_t value, bool enabled) {
    FormCell* cell = formctl::FindGroupCell(data, group);
    if (!cell) return 0;
    int32_t& field = enabled ? cell->enabled : cell->mark;
    // An unchanged enabled value needs no repaint; a mark is written and repainted even when
    // equal.
    if (enabled && field == value) return 1;
    field = value;
    formctl::UpdateTwins(data, cell);
    return 1;
}

// Chooses the table that fits the article and writes its forms into the cells, the form's index
// serving as the group number. An article without classes gets a label built from a fixed record
// and its bare word as the single form.
LRESULT ShowArticle(FormControlData* data, const _VELT_Article* source) {
    if (!data->morphology || !data->charClass || !source || !data->paradigmTemplate) return 0;
    _VELT_Article article = *source;
    int32_t key;
    if (article.classCount) {
        key = data->paradigmTemplate->GetArticleLabel(&article);
    } else {
        tagArticleInfo info = {12, 0, 0, 0};
        key = data->paradigmTemplate->BuildLabel(&info);
    }
    // Must come before the forms are written, since SetFormText needs the cells of the new table.
    SelectTable(data, key);

    tagVELT_Forms forms;
    if (article.classCount) {
        if (data->morphology->GetCasedForms(&article, &forms) != VELT_OK) return 0;
    } else {
        if (!forms.Allocate(1) || !forms.SetForm(0, article.word)) return 0;
        forms.firstForm = 0;
    }
    // Ends at the first null form even when count is larger.
    for (int16_t i = 0; i < forms.count && forms.forms[i]; ++i) {
        char text[FC_TEXT_SIZE] = {};
        data->charClass->FromInternalText(forms.forms[i], text, FC_TEXT_SIZE);
        text[FC_TEXT_SIZE - 1] = '\0';
        formctl::SetFormText(data, i, text);
        // The first form is additionally written to the cells of the head group.
        if (i == forms.firstForm) formctl::SetFormText(data, FC_HEAD_GROUP, text);
    }
    forms.Clear();
    return 1;
}

// Allocates the control's data and attaches it to the window. Answering -1 makes the window
// creation fail.
LRESULT OnCreate(HWND window, const CREATESTRUCTA* create) {
    SetWindowLongPtrA(window, 0, 0);
    // ClearControl, SetFonts and SelectTable rely on unset pointers, handles and counts being
    // zero.
    auto* data = static_cast<FormControlData*>(calloc(1, sizeof(FormControlData)));
    if (!data) return -1;
    data->window = window;
    data->arrowCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    data->menu = CreatePopupMenu();
    if (data->menu) AppendMenuA(data->menu, MF_STRING, FC_COMMAND_COPY, "Copy");
    data->grid = {kGridMargin, kGridMargin, create->cx - kGridMargin, create->cy - kGridMargin};
    // Table keys, rows and columns can be 0, so -1 stands for none.
    data->tableKey = -1;
    data->anchorRow = -1;
    data->anchorColumn = -1;
    data->procSlot = formctl::FormChoiceListProc;
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(data));
    return 0;
}

// Frees everything the control owns and clears the window's slot, because messages still arrive
// after WM_DESTROY and must find no data. The scroll bar needs no call here: as a child window it
// is destroyed with its parent.
void OnDestroy(HWND window, FormControlData* data) {
    ClearControl(data);
    data->procSlot = nullptr;
    FreeIndex(&data->index);
    if (data->menu) DestroyMenu(data->menu);
    free(data);
    SetWindowLongPtrA(window, 0, 0);
}

} // namespace

namespace formctl {

// Null before WM_CREATE has stored the data and after WM_DESTROY, so callers have to check.
FormControlData* GetData(HWND window) {
    return reinterpret_cast<FormControlData*>(GetWindowLongPtrA(window, 0));
}

// Cells are stored column by column. With 4 rows, cell 9 is in column 2 (9 / 4), row 1 (9 % 4).
// The pointer must refer into data->cells.
void CellPosition(const FormControlData* data, const FormCell* cell, int* column, int* row) {
    const int n = static_cast<int>(cell - data->cells);
    *column = data->rows ? n / data->rows : 0;
    *row = data->rows ? n % data->rows : 0;
}

// A negative id means that the cell has no such string.
const char* LabelString(FormControlData* data, int32_t id) {
    if (!data->labels || id < 0) return nullptr;
    return data->labels->GetString(id);
}

// The pending cell takes precedence when it belongs to the group; otherwise the first match in
// reading order is answered.
FormCell* FindGroupCell(FormControlData* data, int32_t group) {
    if (!data->cells) return nullptr;
    if (data->pending && data->pending->kind == FC_CELL_FORM && data->pending->group == group)
        return data->pending;
    return NextGroupCell(data, nullptr, group);
}

// Searches row by row, left to right, although storage runs by columns. With 3 columns and a cell
// at column 2, row 1, the search resumes at position 1 * 3 + 2 + 1 = 6, which is column 0, row 2.
// A null start begins at the first cell. With no columns the total is 0, so the loop does not
// divide by zero.
FormCell* NextGroupCell(FormControlData* data, const FormCell* after, int32_t group) {
    if (!data->cells) return nullptr;
    int start = 0;
    if (after) {
        int column = 0, row = 0;
        CellPosition(data, after, &column, &row);
        start = row * data->columns + column + 1;
    }
    const int total = data->rows * data->columns;
    for (int position = start; position < total; ++position) {
        FormCell* cell = CellAt(data, position % data->columns, position / data->columns);
        if (cell->kind == FC_CELL_FORM && cell->group == group) return cell;
    }
    return nullptr;
}

// Copies text, width and state to the cell's twins and repaints them and the cell itself, so
// callers need no invalidation of their own.
void UpdateTwins(FormControlData* data, FormCell* cell) {
    const int total = data->rows * data->columns;
    for (int n = 0; n < total; ++n) {
        FormCell& twin = data->cells[n];
        if (&twin == cell || !IsTwin(twin, *cell)) continue;
        twin.mark = cell->mark;
        twin.enabled = cell->enabled;
        twin.changed = cell->changed;
        twin.textWidth = cell->textWidth;
        memcpy(twin.text, cell->text, sizeof(twin.text));
        InvalidateCell(data, &twin, FALSE);
    }
    InvalidateCell(data, cell, FALSE);
}

// Writes a form, with prefix and suffix, into the cells of a group. A text over 63 bytes is
// refused rather than cut. The walk starts at FindGroupCell's answer and goes forward in reading
// order; twins are reached through UpdateTwins wherever they stand. Answers 1 when at least one
// cell was set.
LRESULT SetFormText(FormControlData* data, int32_t group, const char* text) {
    if (!text || strlen(text) > FC_TEXT_SIZE - 1) return 0;
    const size_t length = strlen(text);
    LRESULT answer = 0;
    HDC dc = GetDC(data->window);
    HGDIOBJ oldFont = dc && data->textFont ? SelectObject(dc, data->textFont) : nullptr;
    std::vector<const FormCell*> visited;
    for (FormCell* cell = FindGroupCell(data, group); cell;
         cell = NextGroupCell(data, cell, group)) {
        // A twin already got the text with the cell set before it; setting it again would
        // find its own new text and clear the changed flag of both.
        bool twinDone = false;
        for (const FormCell* done : visited)
            twinDone = twinDone || IsTwin(*done, *cell);
        if (twinDone) continue;
        visited.push_back(cell);
        const char* prefix = nullptr;
        const char* suffix = nullptr;
        // A text starting with '-' is shown bare, without prefix or suffix.
        if (text[0] != '-') {
            prefix = LabelString(data, cell->prefixId);
            suffix = LabelString(data, cell->suffixId);
            // Prefix and suffix are dropped together when the whole would not fit: 5 + 55 + 4 = 64
            // exceeds 63, so the 55 characters stand alone.
            if (length + (prefix ? strlen(prefix) : 0) + (suffix ? strlen(suffix) : 0) >
                FC_TEXT_SIZE - 1)
                prefix = suffix = nullptr;
        }
        char joined[3 * FC_TEXT_SIZE] = {};
        if (prefix) strncat(joined, prefix, FC_TEXT_SIZE - 1);
        strcat(joined, text);
        if (suffix) strncat(joined, suffix, FC_TEXT_SIZE - 1);
        joined[FC_TEXT_SIZE - 1] = '\0';

        // FitTextWithEllipsis shortens in place, so it works on a copy and the cell keeps the full
        // text. The width available is the column less the image and 2 pixels: 80 - 5 - 2 = 73.
        char display[FC_TEXT_SIZE];
        memcpy(display, joined, sizeof(display));
        if (display[0] == '-') display[0] = static_cast<char>(kDash);
        int width = 0;
        if (dc)
            width =
                FitTextWithEllipsis(dc, display, data->columnWidth - data->imageWidth - 2, 3, 0, 0);
        // Without a device context the width is 0 and the minimum applies.
        cell->textWidth = width > kMinTextWidth ? width : kMinTextWidth;
        // The stored text carries the prefix and suffix, so it is compared with the whole new
        // text: setting the same form again is no change.
        if (data->mode & FC_MODE_TRACKCHANGES)
            cell->changed = cell->text[0] && strcmp(cell->text, joined) != 0 ? 1 : 0;
        // Has to follow the comparison above, which needs the old text. A cell that was empty is
        // not marked as changed by its first text.
        memcpy(cell->text, joined, sizeof(cell->text));
        UpdateTwins(data, cell);
        answer = 1;
    }
    if (oldFont) SelectObject(dc, oldFont);
    if (dc) ReleaseDC(data->window, dc);
    return answer;
}

// Posted rather than sent, so the parent handles it after the control has finished the current
// message.
void PostNotification(FormControlData* data, UINT code) {
    const int id = GetDlgCtrlID(data->window);
    PostMessageA(GetParent(data->window), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(data->window));
}

} // namespace formctl

// The first use registers the window class; later calls just raise the count. A call that answers
// 1 should be paired with one UnregisterFormControlClass.
int RegisterFormControlClass(HINSTANCE instance) {
    if (g_classUses++ > 0) return 1;
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FormControlProc;
    // Room for the data pointer that OnCreate stores at offset 0 and GetData reads.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kFormControlClassName;
    if (RegisterClassA(&wc)) return 1;
    // A failed registration is not a use: the next call tries again.
    --g_classUses;
    return 0;
}

// Answers the number of remaining uses while there are some; the last use removes the class and
// answers the system's result. Without a registered use it answers 0.
int UnregisterFormControlClass(HINSTANCE instance) {
    if (g_classUses <= 0) return 0;
    if (--g_classUses > 0) return g_classUses;
    return UnregisterClassA(kFormControlClassName, instance);
}

LRESULT CALLBACK FormControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the lookup, as the data does not exist yet.
    if (message == WM_CREATE) return OnCreate(window, reinterpret_cast<CREATESTRUCTA*>(lParam));
    FormControlData* data = formctl::GetData(window);
    const int32_t group = static_cast<int32_t>(wParam);
    switch (message) {
    case WM_DESTROY:
        if (data) OnDestroy(window, data);
        return 0;
    // A new mode resets marks, enabled states and change flags; the texts stay.
    case FCM_SETMODE:
        if (!data) return 1;
        formctl::CloseChoiceList(data);
        data->mode = static_cast<uint32_t>(wParam);
        for (int n = 0; n < data->rows * data->columns; ++n) {
            data->cells[n].mark = 0;
            data->cells[n].enabled = 1;
            data->cells[n].changed = 0;
        }
        InvalidateGrid(data, TRUE);
        return 1;
    case FCM_SETDATA:
        if (!data) return 0;
        // A null setup detaches everything instead of attaching.
        if (!lParam) {
            ClearControl(data);
            return 1;
        }
        return AttachSetup(data, reinterpret_cast<const FormControlSetup*>(lParam));
    case FCM_SETFONTS:
        return data ? SetFonts(data, reinterpret_cast<const HFONT*>(lParam)) : 0;
    case FCM_SELECTTABLE:
        return data ? SelectTable(data, static_cast<int32_t>(wParam)) : 0;
    case FCM_SETFORMTEXT:
        return data ? formctl::SetFormText(data, group, reinterpret_cast<const char*>(lParam)) : 0;
    case FCM_SETFORMMARK:
        return data ? SetFormState(data, group, static_cast<int32_t>(lParam), false) : 0;
    case FCM_SETFORMENABLED:
        return data ? SetFormState(data, group, static_cast<int32_t>(lParam), true) : 0;
    case FCM_OPENCHOICES:
        if (data) formctl::OpenChoices(data, group, reinterpret_cast<const FormChoice*>(lParam));
        return 1;
    case FCM_GETCHOICE:
        return data ? data->chosenValue : -1;
    case FCM_CLEARTABLE:
        if (!data) return 0;
        // Reset here because SelectTable clears the anchor just when the key changes, and no table
        // may be selected already.
        data->anchorRow = -1;
        data->anchorColumn = -1;
        return SelectTable(data, -1);
    case FCM_HASMARKED:
        if (!data) return 0;
        // A negative group asks about marks in the whole table.
        for (int n = 0; n < data->rows * data->columns; ++n)
            if (data->cells[n].mark && (group < 0 || data->cells[n].group == group)) return 1;
        return 0;
    case FCM_SETLANGID:
        return data ? SetLangId(data, static_cast<uint16_t>(wParam)) : 0;
    case FCM_SHOWARTICLE:
        return data ? ShowArticle(data, reinterpret_cast<const _VELT_Article*>(lParam)) : 0;
    case WM_SIZE:
        // Passing the current key redoes the layout and scroll bar while the cells keep their
        // contents.
        if (data) SelectTable(data, data->tableKey);
        return 0;
    case WM_SETFONT:
        if (data) {
            // Must be set before SetFonts, since the pair of null fonts makes both text and header
            // fall back to it.
            data->defaultFont = reinterpret_cast<HFONT>(wParam);
            const HFONT empty[2] = {nullptr, nullptr};
            SetFonts(data, empty);
        }
        return 0;
    case WM_PAINT:
        // Unlike most cases here, painting and the cursor message are passed on without a check,
        // so data can be null in them.
        return formctl::OnPaint(data, window);
    case WM_SETCURSOR:
        return formctl::OnSetCursor(data, window, reinterpret_cast<HWND>(wParam));
    case WM_DRAWITEM:
        return data ? formctl::OnDrawItem(data, reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_MEASUREITEM:
        return data ? formctl::OnMeasureItem(data, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
                    : 0;
    case WM_COMMAND:
        return data ? formctl::OnCommand(data, wParam, lParam) : 0;
    case WM_VSCROLL:
        return data ? formctl::OnVScroll(data, LOWORD(wParam), static_cast<short>(HIWORD(wParam)))
                    : 0;
    case WM_LBUTTONDOWN:
        // The coordinates are signed: the low word 0xFFFF means x = -1, a point left of the client
        // area, not 65535.
        return data ? formctl::OnLButtonDown(data, static_cast<short>(LOWORD(lParam)),
                                             static_cast<short>(HIWORD(lParam)))
                    : 0;
    case WM_LBUTTONUP:
        return data ? formctl::OnLButtonUp(data, static_cast<short>(LOWORD(lParam)),
                                           static_cast<short>(HIWORD(lParam)))
                    : 0;
    case WM_RBUTTONDOWN:
        return data ? formctl::OnRButtonDown(data, static_cast<short>(LOWORD(lParam)),
                                             static_cast<short>(HIWORD(lParam)))
                    : 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Sent synchronously and copied field by field, so the setup record itself may be a local
// variable. The fonts, images and cursors in it are kept as handles and must stay valid while the
// control uses them.
LRESULT WM_FormCtrl::SetData(const FormControlSetup* setup) {
    return SendMessageA(hwnd_, FCM_SETDATA, 0, reinterpret_cast<LPARAM>(setup));
}

// Answers SelectTable's result for key -1, where 2 means that no table was selected before.
LRESULT WM_FormCtrl::ClearTable() {
    return SendMessageA(hwnd_, FCM_CLEARTABLE, 0, 0);
}

// Needs a preceding SetData with morphology, character class and template; otherwise it answers 0.
LRESULT WM_FormCtrl::ShowArticle(const _VELT_Article* article) {
    return SendMessageA(hwnd_, FCM_SHOWARTICLE, 0, reinterpret_cast<LPARAM>(article));
}
