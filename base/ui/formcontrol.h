// The word-form list control (window class "TVL_FormControl"): a scrollable table of label and
// form cells laid out by a language's paradigm template. The owner drives it with the messages
// FCM_SETMODE ... FCM_SHOWARTICLE and hears of the user's actions through WM_COMMAND
// notifications posted to it. Everything runs on the thread that owns the control.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ui/window.h"

class CVELT_IMorf;
class CVELT_IChar;
class CVELT_ITemplate;
class CVELT_IText;
struct _VELT_Article;

inline constexpr char kFormControlClassName[] = "TVL_FormControl";

// Messages (wParam, lParam).
inline constexpr UINT FCM_SETMODE = 2996;        // mode
inline constexpr UINT FCM_SETDATA = 2997;        // 0, FormControlSetup* or none
inline constexpr UINT FCM_SETFONTS = 2998;       // 0, HFONT[2] (text, header) or none
inline constexpr UINT FCM_SELECTTABLE = 2999;    // table key (-1 none)
inline constexpr UINT FCM_SETFORMTEXT = 3000;    // group, 8-bit text
inline constexpr UINT FCM_SETFORMMARK = 3001;    // group, mark
inline constexpr UINT FCM_SETFORMENABLED = 3002; // group, enabled
inline constexpr UINT FCM_OPENCHOICES = 3003;    // group, FormChoice[]
inline constexpr UINT FCM_GETCHOICE = 3004;
inline constexpr UINT FCM_CLEARTABLE = 3005;
inline constexpr UINT FCM_HASMARKED = 3006;   // group, negative for any
inline constexpr UINT FCM_SETLANGID = 3007;   // LANGID
inline constexpr UINT FCM_SHOWARTICLE = 3008; // 0, _VELT_Article*

// Mode flags; without FC_MODE_SELECT the control is in check mode.
inline constexpr uint32_t FC_MODE_SELECT = 1;
inline constexpr uint32_t FC_MODE_TRACKCHANGES = 2;

// Notification codes (high word of WM_COMMAND's wParam): the group or-ed with one of these.
inline constexpr UINT FCN_MARKSET = 0x000;
inline constexpr UINT FCN_MARKCLEARED = 0x100;
inline constexpr UINT FCN_CHOICEREQUEST = 0x200;
inline constexpr UINT FCN_CHOICEMADE = 0x300;

inline constexpr int32_t FC_HEAD_GROUP = 1000; // the group of the head form
inline constexpr UINT FC_COMMAND_COPY = 101;   // the popup menu's "Copy"

// Cell kinds.
inline constexpr int32_t FC_CELL_EMPTY = 0;
inline constexpr int32_t FC_CELL_LABEL = 1;
inline constexpr int32_t FC_CELL_FORM = 2;

// Label-table item kinds besides the cell kinds.
inline constexpr int32_t FC_ITEM_TABLE = 3;
inline constexpr int32_t FC_ITEM_END = -1;
inline constexpr int FC_ITEM_WORDS = 6;

inline constexpr int FC_TEXT_SIZE = 64; // cell and choice texts with their terminator

struct FormCell {
    int32_t kind;
    int32_t mark;
    int32_t enabled;
    int32_t changed;
    char text[FC_TEXT_SIZE];
    int32_t captionId;
    int32_t textWidth;
    int32_t prefixId;
    int32_t group;
    int32_t suffixId;
};

struct FormChoice {
    const char* text; // none ends the list
    int32_t value;
    HBITMAP bitmap;
};

struct FormControlSetup {
    uint32_t mode;
    HFONT textFont;
    HFONT headerFont;
    CVELT_ITemplate* paradigmTemplate; // required
    CVELT_IMorf* morphology;
    CVELT_IChar* charClass;
    HCURSOR choiceCursor;
    HCURSOR markCursor;
    HBITMAP markedImage;
    HBITMAP unmarkedImage;
    HBITMAP selectionImage;
};

struct FormTableEntry {
    int32_t key;
    int32_t columns;
    int32_t rows;
    const int32_t* firstCell; // in the template's own label table
};

struct FormTableIndex {
    int32_t* items; // copy of the label table, end item included
    FormTableEntry* entries;
    int32_t count;
};

struct FormControlData {
    uint32_t mode;
    CVELT_IMorf* morphology;
    CVELT_IChar* charClass;
    CVELT_ITemplate* paradigmTemplate;
    CVELT_IText* labels;
    FormTableIndex index;
    int32_t tableKey;
    HWND window;
    HWND choiceList;
    HWND choiceCaption;
    HWND scrollBar;
    HMENU menu;
    WNDPROC procSlot;
    HCURSOR arrowCursor;
    HCURSOR choiceCursor;
    HCURSOR markCursor;
    HBITMAP markedImage;
    HBITMAP unmarkedImage;
    HBITMAP selectionImage;
    HFONT textFont;
    HFONT headerFont;
    HFONT boldHeaderFont; // owned
    HFONT defaultFont;
    int32_t chosenValue;
    int32_t columns;
    int32_t rows;
    int32_t firstRow;
    int32_t rowHeight;
    int32_t columnWidth;
    int32_t imageWidth;
    FormChoice* choices;
    int32_t choiceCount;
    RECT grid;
    FormCell* cells;
    FormCell* pending;
    uint16_t formLangId;
    uint8_t* selected;
    int32_t anchorRow;
    int32_t anchorColumn;
};

// Registration counts its uses. Register answers 1 when the class is registered, 0 when the
// registration fails; Unregister answers UnregisterClassA's answer when the count reaches 0,
// else the new count.
int RegisterFormControlClass(HINSTANCE instance);
int UnregisterFormControlClass(HINSTANCE instance);

LRESULT CALLBACK FormControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The owner's wrapper: each operation sends one message and answers its answer.
class WM_FormCtrl : public WM_Control {
public:
    LRESULT SetData(const FormControlSetup* setup);
    LRESULT ClearTable();
    LRESULT ShowArticle(const _VELT_Article* article);
};

// The parts the painting and input half shares with the message half.
namespace formctl {

FormControlData* GetData(HWND window);
inline FormCell* CellAt(FormControlData* data, int column, int row) {
    return &data->cells[column * data->rows + row];
}
// Column and row of a cell of the data.
void CellPosition(const FormControlData* data, const FormCell* cell, int* column, int* row);
// The group's first form cell: the pending cell when it belongs to the group, else the first in
// reading order; none when the group has no form cell.
FormCell* FindGroupCell(FormControlData* data, int32_t group);
// The next form cell of the group after the cell in reading order; none at the end.
FormCell* NextGroupCell(FormControlData* data, const FormCell* after, int32_t group);
// Copies the cell's state to its twins and invalidates them and the cell.
void UpdateTwins(FormControlData* data, FormCell* cell);
LRESULT SetFormText(FormControlData* data, int32_t group, const char* text);
void PostNotification(FormControlData* data, UINT code);
const char* LabelString(FormControlData* data, int32_t id);

// Geometry and hit tests.
bool GetCellRect(const FormControlData* data, int column, int row, RECT* rect);
bool HitTestCell(const FormControlData* data, int x, int y, int* column, int* row);
bool HitTestCellText(FormControlData* data, int x, int y, int* column, int* row);

// Painting and input.
LRESULT OnPaint(FormControlData* data, HWND window);
void DrawFormCell(FormControlData* data, HDC dc, int column, int row);
LRESULT OnLButtonDown(FormControlData* data, int x, int y);
LRESULT OnLButtonUp(FormControlData* data, int x, int y);
LRESULT OnRButtonDown(FormControlData* data, int x, int y);
LRESULT OnSetCursor(FormControlData* data, HWND window, HWND target);
LRESULT OnVScroll(FormControlData* data, UINT request, int position);
LRESULT OnCommand(FormControlData* data, WPARAM wParam, LPARAM lParam);
LRESULT OnDrawItem(FormControlData* data, DRAWITEMSTRUCT* item);
LRESULT OnMeasureItem(FormControlData* data, MEASUREITEMSTRUCT* item);

// The choice list.
LRESULT OpenChoices(FormControlData* data, int32_t group, const FormChoice* choices);
void CloseChoiceList(FormControlData* data);
LRESULT CALLBACK FormChoiceListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Copying: the text of the selected cells (buffer none asks for the size); answers 0 when no cell
// is selected, else 1 with the size (terminator included) in *size.
int BuildCopyText(FormControlData* data, char* buffer, size_t* size);
// Puts the selected cells on the clipboard as CF_UNICODETEXT; false when nothing was put.
bool CopySelection(FormControlData* data);

} // namespace formctl
