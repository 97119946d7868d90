// The library's window wrappers: WM_Wnd holds a window and the language its texts are converted
// in; WM_Window can stand in front of a window's procedure (subclassing) and hands every message
// to a virtual handler whose default gives the message to the window's own procedure.
#pragma once

#include <windows.h>

#include <cstdint>

class WM_Wnd {
public:
    WM_Wnd() = default;
    WM_Wnd(const WM_Wnd&) = delete;
    WM_Wnd& operator=(const WM_Wnd&) = delete;
    virtual ~WM_Wnd();

    HWND GetHwnd() const { return hwnd_; }
    // Stores the window; answers whether it is not none.
    BOOL SetHwnd(HWND window);
    // Answers the window and forgets it; the window stays.
    HWND ReleaseHwnd();

    // Creates a window of the class with the title (8-bit texts in the wrapper's language; a
    // class may be an atom) in the rectangle, or at the default position and size without one,
    // and keeps it in the wrapper. The wrapper is the creation parameter, so the library's
    // window procedure routes the messages of a library-registered class to a WM_Window. id:
    // the control id of a child window. UTF-16 creation wherever the system allows it. Answers
    // whether a window was made.
    BOOL CreateInRect(const char* className, const char* title, DWORD style, const RECT* rect,
                      HWND parent, UINT id);
    HWND GetParent() const;
    HWND GetDlgItem(int controlId) const;
    BOOL Enable(BOOL enable);
    void SetFont(HFONT font, BOOL redraw);
    BOOL MoveTo(int x, int y);
    // The window's size, its position kept.
    BOOL Resize(int width, int height);
    // ShowWindow; answers whether it was visible before.
    BOOL Show();
    BOOL Hide();
    BOOL DestroyWindow();
    BOOL Update();
    // Answers the window that had the focus before.
    HWND SetFocus();
    // The focused window of the calling thread.
    static HWND GetFocus();
    // style = (style & ~remove) | add; answers 1 (0 without a window).
    int ModifyStyle(DWORD remove, DWORD add);
    // The font the window reports (WM_GETFONT); none for the system font.
    HFONT GetFont() const;
    // A check box (of the button kinds 2, 3, 5 and 6) takes the width of its text + 20 and the
    // text's height, measured in its own font and the LANGID's characters; 1 when resized, 0
    // for any other window, an empty text or no device context.
    int AutoSizeCheckBox(uint16_t langId = 0);

    // The window rectangle; in the parent's client coordinates when the parent is not the
    // desktop.
    BOOL GetRectInParent(RECT* rect) const;
    // Centres over the parent window, or the desktop without one.
    BOOL CenterOnParent();
    // Centres over the reference (none: the window itself), kept inside the desktop work area;
    // a window larger than the work area is aligned to its right and bottom edges.
    BOOL CenterOver(HWND reference);

    // Texts. A LANGID of 0 means the wrapper's UI LANGID; 8-bit text is in that language's ANSI
    // code page. Without a window the operations answer 0.
    // No text sets the empty text. Answers 1.
    int SetText(const char* text, uint16_t langId = 0);
    int SetTextW(const wchar_t* text, uint16_t langId = 0);
    // Size 0 answers the needed length (in characters) without writing; otherwise the text cut
    // to size - 1 characters and terminated, and its length.
    int GetTextW(wchar_t* buffer, int size, uint16_t langId = 0);
    // The 8-bit text in the LANGID's code page: with a size the text cut to size - 1 bytes and
    // terminated, and its length; size 0 answers the needed length. 0 without a window or
    // without a buffer for a size.
    int GetText(char* buffer, int size, uint16_t langId = 0);
    // The string in the language (module none: the library's module); 0 when it is empty or
    // missing, else 1.
    int SetTextFromResource(UINT stringId, uint16_t langId = 0, HMODULE module = nullptr);

    uint16_t GetUiLangId() const { return uiLangId_; }
    void SetUiLangId(uint16_t langId) { uiLangId_ = langId; }
    // The language of the wrapper's text conversions; answers the previous one.
    uint16_t SetLangId(uint16_t langId);
    // As SetTextW in the wrapper's language; true when the window took the text.
    bool SetTextWOk(const wchar_t* text);
    // The text (at most capacity - 1 characters) without leading and trailing blanks (space and
    // characters 9 to 13), terminated; answers its length.
    int GetTextWTrimmed(wchar_t* buffer, int capacity);

protected:
    uint16_t EffectiveLangId(uint16_t langId) const { return langId ? langId : uiLangId_; }
    // Keeps a window the wrapper created (a WM_Window attaches it).
    virtual BOOL TakeCreatedWindow(HWND window) { return SetHwnd(window); }

    HWND hwnd_ = nullptr;
    uint16_t uiLangId_ = 0;
};

class WM_Window;
// The message map of the handlers (8-bit: OnNotify and OnChar, UTF-16: OnNotifyW and OnCharW);
// without a wrapper the system's default window procedure.
LRESULT DispatchWindowMessageA(WM_Window* wrapper, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam);
LRESULT DispatchWindowMessageW(WM_Window* wrapper, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam);
// The window procedures of the library's window classes: at WM_CREATE the WM_Window given as the
// creation parameter is attached and kept in the window's user data; from then on every message
// goes through the message map, and without a wrapper to the default window procedure.
LRESULT CALLBACK LibraryWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LibraryWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers a copy of the class: no instance means the library's module. Without a window
// procedure the class gets the library's: the UTF-16 one in a UTF-16 class on a Unicode system
// (its windows then keep texts of any language), else the 8-bit one. 1, or 0 when the system
// refuses the class or there is no record.
int RegisterLibraryWindowClass(const WNDCLASSA* windowClass);
// Sends the window a WM_WINDOWPOSCHANGED with its current size; nothing for none.
void SendWindowPosChanged(HWND window);

class WM_Window : public WM_Wnd {
public:
    WM_Window() = default;
    // Detaches (and unsubclasses) a window still attached.
    ~WM_Window() override;

    // CreateInRect for a window: the menu id of a window that is not a child loads that menu
    // from the library's module (a child takes it as its control id). Answers Attach's result.
    BOOL Create(const char* className, const char* title, DWORD style, const RECT* rect,
                HWND parent, UINT menuId);

    // The handlers, in slot order. Their defaults rebuild the message from the arguments and
    // give it default handling (CallDefault); the result is that of the handling.
    virtual LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The record's strings are 8-bit for an 8-bit window. Answers 1 (go on with the creation).
    virtual LRESULT OnCreate(HWND window, CREATESTRUCTW* create);
    virtual LRESULT OnDestroy(HWND window);
    virtual LRESULT OnClose(HWND window);
    virtual LRESULT OnCommand(HWND window, int controlId, HWND control, UINT code);
    virtual LRESULT OnNotifyW(HWND window, int controlId, NMHDR* header);
    virtual LRESULT OnNotify(HWND window, int controlId, NMHDR* header);
    virtual LRESULT OnHelp(HWND window, HELPINFO* help);
    virtual LRESULT OnPaint(HWND window);
    virtual LRESULT OnSetFont(HWND window, HFONT font, BOOL redraw);
    virtual LRESULT OnSize(HWND window, UINT type, int width, int height);
    virtual LRESULT OnMove(HWND window, int x, int y);
    virtual LRESULT OnDrawItem(HWND window, DRAWITEMSTRUCT* item);
    virtual LRESULT OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item);
    virtual LRESULT OnMouseMove(HWND window, int x, int y, UINT keys);
    virtual LRESULT OnLButtonDown(HWND window, BOOL doubleClick, int x, int y, UINT keys);
    virtual LRESULT OnLButtonUp(HWND window, int x, int y, UINT keys);
    // keyData: the high word of the key message's lParam.
    virtual LRESULT OnKey(HWND window, UINT key, BOOL down, int repeat, UINT keyData);
    virtual LRESULT OnCharW(HWND window, UINT character, UINT keyData);
    virtual LRESULT OnChar(HWND window, UINT character, UINT keyData);
    virtual LRESULT OnActivate(HWND window, UINT state, HWND other, BOOL minimized);
    virtual LRESULT OnKillFocus(HWND window, HWND receiving);
    virtual LRESULT OnHScroll(HWND window, HWND scrollBar, UINT request, int position);
    virtual LRESULT OnVScroll(HWND window, HWND scrollBar, UINT request, int position);
    virtual LRESULT OnCancelMode(HWND window);
    virtual LRESULT OnMouseWheel(HWND window, UINT keys, int delta, int x, int y);

    // A value that is not a window is taken as none. Stores the window with no saved
    // procedures and its Unicode flag; answers whether a window is attached. A wrapper that
    // stands in front of another window first lets go of it.
    BOOL Attach(HWND window);
    // Unsubclasses when subclassed; answers the old window.
    HWND Detach();
    // Attaches and puts the library's window procedure in front of the window's own (the
    // 8-bit or the UTF-16 one, by the window's character set); from then on the window's
    // messages reach the handlers. 0 when the value is not a window or its procedure cannot be
    // replaced.
    BOOL Subclass(HWND window);
    // Puts the saved procedures back; 0 when the handle is not a window or nothing is saved.
    BOOL Unsubclass();
    bool IsSubclassed() const { return savedProcA_ || savedProcW_; }
    bool IsUnicode() const { return unicode_ != 0; }

    // Default handling: the saved procedure of the window's character set, else the system's
    // default window procedure.
    LRESULT CallDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallDefaultA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallDefaultW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The procedures Subclass installs.
    static LRESULT CALLBACK WindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    BOOL TakeCreatedWindow(HWND window) override { return Attach(window); }

    WNDPROC savedProcA_ = nullptr;
    WNDPROC savedProcW_ = nullptr;
    uint32_t unicode_ = 0;

private:
    friend LRESULT DispatchWindowMessageA(WM_Window*, HWND, UINT, WPARAM, LPARAM);
    friend LRESULT DispatchWindowMessageW(WM_Window*, HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK LibraryWindowProcA(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK LibraryWindowProcW(HWND, UINT, WPARAM, LPARAM);
    static LRESULT RunLibraryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        bool wide);

    // A window of the library's window procedure leads to its wrapper through its user data;
    // that is cleared when the wrapper lets go of the window.
    void ReleaseLibraryWindow();

    uint32_t libraryWindow_ = 0;
    LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool wide);
    // Unsubclasses, hands the message to the window's own procedure of the width (the system's
    // default one when none was saved) and detaches; answers that procedure's result.
    LRESULT UnsubclassAndForward(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 bool wide);
};

// Control wrappers: the owner dialog attaches the control with SetHwnd (or GetDlgItem).
class WM_Control : public WM_Wnd {};
class WM_Edit : public WM_Control {
public:
    LRESULT GetModify() const;
    // Either position may be none.
    LRESULT GetSel(int* start, int* end) const;
    LRESULT SetSel(int start, int end);
    int CanUndo() const;
    int Undo();
    LRESULT Clear();
    LRESULT Copy();
    LRESULT Cut();
    LRESULT Paste();
    LRESULT LimitText(int characters);
};
class WM_Static : public WM_Control {};
class WM_ListBox : public WM_Control {
public:
    LRESULT GetCount() const;
    LRESULT ResetContent();
    LRESULT GetCurSel() const;
    LRESULT SetCurSel(int index);

    // Texts in the LANGID's code page (0: the wrapper's); -1 for none text.
    LRESULT AddString(const char* text, uint16_t langId = 0);
    LRESULT AddStringW(const wchar_t* text, uint16_t langId = 0);
    LRESULT InsertString(int index, const char* text, uint16_t langId = 0);
    LRESULT InsertStringW(int index, const wchar_t* text, uint16_t langId = 0);
    LRESULT DeleteString(int index);
    // The item's text cut to size - 1 and terminated, and its length (size 0: the item's
    // length). -1 for an index outside the list (buffer empty), 0 without a window or buffer.
    LRESULT GetText(int index, char* buffer, int size, uint16_t langId = 0);
    LRESULT GetTextW(int index, wchar_t* buffer, int size, uint16_t langId = 0);
    // Pointer-sized item data.
    LRESULT SetItemData(int index, LPARAM data);
    LPARAM GetItemData(int index) const;
};
