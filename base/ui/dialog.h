// The modal dialog base of the library: the template comes from the library's module by its
// number, the dialog runs an 8-bit or a UTF-16 dialog procedure that hands its messages to the
// handlers of WM_Window, and while it is shown a message-filter hook gives the dialog the key
// presses of its controls.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ui/window.h"

class DL_Dialog : public WM_Window {
public:
    DL_Dialog(UINT resourceId, HWND parent);
    ~DL_Dialog() override;

    // Answers 0 without default handling: the dialog manager does its own.
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Clears the dialog's user pointer, removes the hook, detaches.
    LRESULT OnDestroy(HWND window) override;
    // Closing the window counts as Cancel.
    LRESULT OnClose(HWND window) override;
    // Goes to OnMessage as WM_KEYDOWN with the repeat count as lParam.
    LRESULT OnKey(HWND window, UINT key, BOOL down, int repeat, UINT keyData) override;

    // Without a window 0. Ends the box with the result; a modal dialog then lets go of its
    // window at once, a modeless one has its message loop woken with WM_NULL.
    virtual BOOL EndDialog(INT_PTR result);
    // Centres the dialog over its parent; answers 1.
    virtual INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnOK();     // EndDialog(1)
    virtual BOOL OnCancel(); // EndDialog(2)

    // Shows the dialog box: the UTF-16 box when allowed and the system is NT generation 6 or
    // later, or Unicode-capable with a TrueType dialog font; else the 8-bit box. Answers the
    // EndDialog result, or -1 when the box cannot be created (missing template).
    INT_PTR DoModal();
    // Creates the dialog modeless, with the box of the same choice as DoModal; the window lives
    // until it is destroyed. Answers whether a window was made.
    BOOL Create();
    // DefDlgProcW for a UTF-16 dialog, else DefDlgProcA.
    LRESULT DefDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // IDOK to OnOK, IDCANCEL to OnCancel, any other id to OnCommand.
    void DispatchCommand(HWND window, int controlId, HWND control, UINT code);

    UINT GetResourceId() const { return resourceId_; }
    HWND GetParentWindow() const { return parent_; }
    // The font set on every child at WM_INITDIALOG (not owned).
    void SetDialogFont(HFONT font) { dialogFont_ = font; }
    HFONT GetDialogFont() const { return dialogFont_; }
    // Translated by the message-filter hook (not owned); none is refused (0) and changes
    // nothing, else 1.
    BOOL SetAccelerators(HACCEL table);
    HACCEL GetAccelerators() const { return accelerators_; }
    // A derived dialog clears it to force the 8-bit dialog box.
    void SetUnicodeAllowed(bool allowed) { unicodeAllowed_ = allowed ? 1 : 0; }
    bool IsUnicodeAllowed() const { return unicodeAllowed_ != 0; }
    bool IsModal() const { return modal_ != 0; }
    HHOOK GetHook() const { return hook_; }

    static INT_PTR CALLBACK DialogProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK DialogProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The WH_MSGFILTER hook of a shown dialog. A message is taken up only when its top-level
    // window runs one of the two procedures above; any other window's messages are passed on.
    static LRESULT CALLBACK DialogFilterHook(int code, WPARAM wParam, LPARAM lParam);

    // The library dialog that a window belongs to: its first ancestor that is not a child,
    // when that window runs the library's dialog procedure; none otherwise.
    static DL_Dialog* FromWindow(HWND window, HWND* dialogWindow);

protected:
    UINT resourceId_;
    HWND parent_;
    HFONT dialogFont_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HHOOK hook_ = nullptr;
    uint32_t modal_ = 1;
    uint32_t unicodeAllowed_ = 1;

private:
    bool UseWideBox() const;
    static INT_PTR RunDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 bool wide);
    void RemoveHook();
};
