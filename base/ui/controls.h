// Control wrappers beyond the window library's basic ones, the routines that move a text message
// between 8-bit callers and UTF-16 or ANSI windows, and the help calls: WinHelp through the help
// file object, HTML help through hhctrl.ocx of the system folder. The help calls and the warning
// beep each go through one replaceable function, so tests can record them.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>

#include "base/ui/window.h"

// The text converted for the window (8-bit in the LANGID's code page, 0: the system's ANSI page)
// and sent; -1 for none text.
LRESULT SendTextParamMessage(HWND window, UINT message, WPARAM wParam, const char* text,
                             uint16_t langId);
LRESULT SendTextParamMessageW(HWND window, UINT message, WPARAM wParam, const wchar_t* text,
                              uint16_t langId);
// A text-returning message into a UTF-16 buffer of size units (emptied first, its last unit
// always 0). -1 for a size below 1, no buffer or a handle that is not a window.
LRESULT SendTextMessageW(HWND window, UINT message, WPARAM wParam, wchar_t* buffer, int size,
                         uint16_t langId);

// InitCommonControls; answers 1.
int InitControlsLibrary();

class WM_ComboBox : public WM_Control {
public:
    LRESULT AddString(const char* text, uint16_t langId = 0);
    LRESULT AddStringW(const wchar_t* text, uint16_t langId = 0);
    LRESULT InsertString(int index, const char* text, uint16_t langId = 0);
    LRESULT InsertStringW(int index, const wchar_t* text, uint16_t langId = 0);
    // The item into a buffer of size bytes (units); an item that does not fit whole answers -1
    // (CB_ERR) with the buffer empty.
    LRESULT GetLBText(int index, char* buffer, int size, uint16_t langId = 0);
    LRESULT GetLBTextW(int index, wchar_t* buffer, int size, uint16_t langId = 0);
    LRESULT FindString(int start, const char* text, uint16_t langId = 0);
    LRESULT FindStringW(int start, const wchar_t* text, uint16_t langId = 0);
    // 0 with both zeroed when the control answers 0xFFFFFFFF, else 1.
    int GetEditSel(int* start, int* end) const;
    LRESULT SetEditSel(int start, int end);
    LRESULT ShowDropDown(BOOL show);
    LRESULT LimitText(int characters);
    LRESULT ResetContent();
    LRESULT GetCount() const;
    LRESULT GetCurSel() const;
    LRESULT SetCurSel(int index);
    // Pointer-sized item data.
    LRESULT SetItemData(int index, LPARAM data);
    LPARAM GetItemData(int index) const;
    // An item of an owner-drawn combo box without strings, by its value: the new index.
    LRESULT AddItemData(LPARAM data);
};

class WM_Button : public WM_Control {
public:
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    LRESULT GetCheck() const;
    void SetCheck(WPARAM state);
};

class WM_Icon : public WM_Control {
public:
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
};

// The platform's help calls. Both answer 0 when they cannot be made.
struct HelpCallTable {
    BOOL (*winHelp)(HWND owner, const char* helpFile, UINT command, ULONG_PTR data);
    HWND (*htmlHelp)(HWND owner, const char* helpFile, UINT command, DWORD_PTR data);
};
// Replaces the calls (a none field: the system's); answers the table in use before.
HelpCallTable SetHelpCalls(const HelpCallTable& calls);
BOOL CallWinHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data);
// HtmlHelpA of hhctrl.ocx, loaded on first use by its full path in the system folder only (a
// library of that name in the host's folder is never taken); none without it.
HWND CallHtmlHelp(HWND owner, const char* helpFile, UINT command, DWORD_PTR data);

// The warning beep of the dialogs (MessageBeep); replaceable, answers the function before.
using WarningBeepFunc = void (*)(UINT type);
WarningBeepFunc SetWarningBeep(WarningBeepFunc beep);
void WarningBeep(UINT type);

// A help file shown through WinHelp, with the count of calls not yet closed by Quit.
class WM_WinHelp {
public:
    static constexpr int kFileSize = 260;
    static constexpr int kWindowSize = 64;

    WM_WinHelp() = default;
    // Answers whether a window was given.
    BOOL SetOwner(HWND owner);
    // 1, or 0 with the name left empty for one of kFileSize (kWindowSize) characters or more;
    // none empties it.
    int SetFile(const char* name);
    int SetWindow(const char* name);
    const char* File() const { return file_; }
    const char* Window() const { return window_; }
    int32_t Count() const { return count_; }

    // 0 without a file, or when the file and window name would reach kFileSize characters.
    BOOL ShowFinder();
    BOOL ShowIndex();
    BOOL ShowContext(ULONG_PTR topic);
    BOOL ShowContextPopup(ULONG_PTR topic);
    // Closes the help once when a file is set and calls are open; answers 1.
    int Quit();

private:
    BOOL Show(UINT command, ULONG_PTR data);

    HWND owner_ = nullptr;
    char file_[kFileSize] = {};
    char window_[kWindowSize] = {};
    int32_t count_ = 0;
};

// Tree view (the item texts of the records are 8-bit).
class WM_Tree : public WM_Control {
public:
    HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert);
    // The record's text converted to UTF-16 with the LANGID's code page and inserted with
    // TVM_INSERTITEMW; a tree that refuses it (an ANSI one) gets the record as it is.
    HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert, uint16_t langId);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    BOOL Expand(HTREEITEM item, UINT action);
    HIMAGELIST SetImageList(HIMAGELIST list, int type);
    BOOL GetItem(TVITEMA* item) const;
    BOOL SetItem(const TVITEMA* item);
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    BOOL SetItemState(HTREEITEM item, UINT state, UINT stateMask);
    // The item's parameter; 0 when it cannot be read.
    LPARAM GetItemData(HTREEITEM item) const;
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetSelection() const;
    HTREEITEM GetRoot() const;
    // For TVI_ROOT the first top-level item.
    HTREEITEM GetChild(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetNextSibling(HTREEITEM item) const;
    // The start item or the first of its descendants, depth first, whose data equals data; its
    // siblings are not searched (TVI_ROOT: the first top-level item). None when nothing matches.
    HTREEITEM FindItemByData(LPARAM data, HTREEITEM start) const;
};

// The measuring half of owner-drawn items: the height from the minimum (flag 0x100), the font
// (the options' with 0x40, else the window's with 0x80) and, with 0x2, the bitmap (its cell size
// with 0x802; a menu item also takes the bitmap's width). Answers 1; 0 without a record.
int MeasureOwnerDrawItem(MEASUREITEMSTRUCT* item, const struct OwnerDrawOptions* options);

// An image list loaded from the library's bitmap resources, owned once loaded.
class WM_ImageList {
public:
    WM_ImageList() = default;
    ~WM_ImageList() { Destroy(); }
    WM_ImageList(const WM_ImageList&) = delete;
    WM_ImageList& operator=(const WM_ImageList&) = delete;

    HIMAGELIST Load(UINT bitmapId, int imageWidth, int growth, COLORREF mask);
    int Destroy();
    HIMAGELIST Get() const { return list_; }
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();

private:
    HIMAGELIST list_ = nullptr;
};
