/*
 * Runs a dialog box from a template and turns its window messages into calls on a C++ object.
 * DoModal and Create pass the object's address as the creation parameter; WM_INITDIALOG stores it
 * in DWLP_USER, where later messages read it back to reach their handler. A message-filter hook,
 * set at WM_INITDIALOG and removed at WM_DESTROY, sees messages before the dialog manager acts on
 * them and finds the object by climbing from the message's window. WM_DESTROY clears the stored
 * pointer, and so does the destructor if the object still holds its window.
 */
#include "base/ui/dialog.h"

#include <windowsx.h>

#include "base/systraits.h"
#include "base/ui/drawing.h"
#include "base/ui/module.h"

namespace {

// Owner chains are short; the limit only guards against a damaged chain.
constexpr int kMaxAncestors = 256;

// A window without the dialog manager's extra bytes makes the read fail with 0, which matches
// neither procedure.
bool RunsLibraryDialogProc(HWND window) {
    // The getter of the window's own character set answers the procedure itself; the other one
    // would answer a conversion thunk.
    const LONG_PTR procedure = IsWindowUnicode(window) ? GetWindowLongPtrW(window, DWLP_DLGPROC)
                                                       : GetWindowLongPtrA(window, DWLP_DLGPROC);
    return procedure == reinterpret_cast<LONG_PTR>(&DL_Dialog::DialogProcA) ||
           procedure == reinterpret_cast<LONG_PTR>(&DL_Dialog::DialogProcW);
}

} // namespace

DL_Dialog::DL_Dialog(UINT resourceId, HWND parent) : resourceId_(resourceId), parent_(parent) {}

DL_Dialog::~DL_Dialog() {
    // A window that outlives its object must not lead the procedures and the hook to it.
    if (hwnd_ && IsWindow(hwnd_)) {
        if (IsWindowUnicode(hwnd_))
            SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
        else
            SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
    }
    // Needed even without a window: the hook is tied to the thread, not to the window handle.
    RemoveHook();
}

void DL_Dialog::RemoveHook() {
    if (hook_) UnhookWindowsHookEx(hook_);
    // Cleared so that a second call, from the destructor after WM_DESTROY for instance, does
    // nothing.
    hook_ = nullptr;
}

LRESULT DL_Dialog::OnMessage(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// With the pointer cleared, messages that still follow WM_DESTROY, such as WM_NCDESTROY, find no
// object and answer 0.
LRESULT DL_Dialog::OnDestroy(HWND window) {
    if (IsWindowUnicode(window))
        SetWindowLongPtrW(window, DWLP_USER, 0);
    else
        SetWindowLongPtrA(window, DWLP_USER, 0);
    RemoveHook();
    Detach();
    return 0;
}

// An override of OnCancel therefore governs the close box as well; one that does not call
// EndDialog keeps the dialog open.
LRESULT DL_Dialog::OnClose(HWND) {
    return OnCancel();
}

LRESULT DL_Dialog::OnKey(HWND window, UINT key, BOOL, int repeat, UINT) {
    return OnMessage(window, WM_KEYDOWN, key, repeat);
}

BOOL DL_Dialog::EndDialog(INT_PTR result) {
    if (!hwnd_) return FALSE;
    const BOOL ended = ::EndDialog(hwnd_, result);
    // DWLP_USER is left set here and cleared only at WM_DESTROY, so a modal dialog's object must
    // live until DoModal returns.
    if (modal_)
        Detach();
    else
        PostMessageA(hwnd_, WM_NULL, 0, 0);
    return ended;
}

INT_PTR DL_Dialog::OnInitDialog(WPARAM, LPARAM) {
    CenterOnParent();
    return 1;
}

BOOL DL_Dialog::OnOK() {
    return EndDialog(IDOK);
}

BOOL DL_Dialog::OnCancel() {
    return EndDialog(IDCANCEL);
}

// Evaluated before the box is created, so the font and the Unicode permission influence the choice
// only when set before DoModal or Create. Before NT level 6, a dialog without a font gets the
// 8-bit box.
bool DL_Dialog::UseWideBox() const {
    return unicodeAllowed_ && (IsNtLevel6OrLater() ||
                               (IsUnicodeSystem() && dialogFont_ && IsTrueTypeFont(dialogFont_)));
}

BOOL DL_Dialog::SetAccelerators(HACCEL table) {
    if (!table) return FALSE;
    accelerators_ = table;
    return TRUE;
}

LRESULT DL_Dialog::DefDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return unicode_ ? DefDlgProcW(window, message, wParam, lParam)
                    : DefDlgProcA(window, message, wParam, lParam);
}

BOOL DL_Dialog::Create() {
    // Set before the window exists, because WM_INITDIALOG runs inside the creation call and a
    // handler may already call EndDialog, which branches on it.
    modal_ = 0;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    HWND window = UseWideBox()
                      ? CreateDialogParamW(GetModuleInstance(), MAKEINTRESOURCEW(resourceId_),
                                           parent_, &DL_Dialog::DialogProcW, self)
                      : CreateDialogParamA(GetModuleInstance(), MAKEINTRESOURCEA(resourceId_),
                                           parent_, &DL_Dialog::DialogProcA, self);
    // WM_INITDIALOG attached the window; a creation that failed after it leaves none.
    if (!window) {
        Detach();
        return FALSE;
    }
    return Attach(window);
}

INT_PTR DL_Dialog::DoModal() {
    modal_ = 1;
    // The choice fixes both the box and its procedure; they have to share a character set, since
    // the procedure's wide flag selects the calls that read and write DWLP_USER.
    const bool wide = UseWideBox();
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    if (wide)
        return DialogBoxParamW(GetModuleInstance(), MAKEINTRESOURCEW(resourceId_), parent_,
                               &DL_Dialog::DialogProcW, self);
    return DialogBoxParamA(GetModuleInstance(), MAKEINTRESOURCEA(resourceId_), parent_,
                           &DL_Dialog::DialogProcA, self);
}

// Neither the control nor the code is examined for the two standard ids: the dialog manager sends
// IDCANCEL for Esc even when the template has no such button.
void DL_Dialog::DispatchCommand(HWND window, int controlId, HWND control, UINT code) {
    if (controlId == IDOK)
        OnOK();
    else if (controlId == IDCANCEL)
        OnCancel();
    else
        OnCommand(window, controlId, control, code);
}

INT_PTR CALLBACK DL_Dialog::DialogProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunDialogProc(window, message, wParam, lParam, false);
}

INT_PTR CALLBACK DL_Dialog::DialogProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunDialogProc(window, message, wParam, lParam, true);
}

INT_PTR DL_Dialog::RunDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 bool wide) {
    // A creation parameter of 0 attaches nothing, and the message then ends at the null test
    // below.
    if (message == WM_INITDIALOG && lParam) {
        auto* dialog = reinterpret_cast<DL_Dialog*>(lParam);
        dialog->Attach(window);
        if (wide)
            SetWindowLongPtrW(window, DWLP_USER, lParam);
        else
            SetWindowLongPtrA(window, DWLP_USER, lParam);
        // Comes before OnInitDialog, so the handler already finds the children with their final
        // font.
        if (dialog->dialogFont_) SetFontOnChildren(window, dialog->dialogFont_);
        // Drops a hook left from an earlier showing of the same object, whose handle would
        // otherwise be overwritten and lost.
        dialog->RemoveHook();
        dialog->hook_ = wide ? SetWindowsHookExW(WH_MSGFILTER, &DL_Dialog::DialogFilterHook,
                                                 nullptr, GetCurrentThreadId())
                             : SetWindowsHookExA(WH_MSGFILTER, &DL_Dialog::DialogFilterHook,
                                                 nullptr, GetCurrentThreadId());
    }
    auto* dialog = reinterpret_cast<DL_Dialog*>(wide ? GetWindowLongPtrW(window, DWLP_USER)
                                                     : GetWindowLongPtrA(window, DWLP_USER));
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, arrive while the pointer is still
    // null; 0 leaves them to the dialog manager.
    if (!dialog) return 0;
    switch (message) {
    case WM_DESTROY:
        dialog->OnDestroy(window);
        return 0;
    case WM_MOVE:
        dialog->OnMove(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_SIZE:
        dialog->OnSize(window, static_cast<UINT>(wParam), GET_X_LPARAM(lParam),
                       GET_Y_LPARAM(lParam));
        return 0;
    case WM_ACTIVATE:
        dialog->OnActivate(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_CLOSE:
        dialog->OnClose(window);
        return 0;
    case WM_DRAWITEM:
        dialog->OnDrawItem(window, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return 0;
    case WM_MEASUREITEM:
        dialog->OnMeasureItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return 0;
    case WM_NOTIFY:
        return wide ? dialog->OnNotifyW(window, static_cast<int>(wParam),
                                        reinterpret_cast<NMHDR*>(lParam))
                    : dialog->OnNotify(window, static_cast<int>(wParam),
                                       reinterpret_cast<NMHDR*>(lParam));
    case WM_HELP:
        dialog->OnHelp(window, reinterpret_cast<HELPINFO*>(lParam));
        return 1;
    // The low word is the repeat count, the high word the scan code and flags: lParam 0x001E0001
    // gives repeat 1 and key data 0x001E. The default OnKey passes on only the 1.
    case WM_KEYDOWN:
        dialog->OnKey(window, static_cast<UINT>(wParam), TRUE, static_cast<short>(LOWORD(lParam)),
                      HIWORD(lParam));
        return 0;
    case WM_INITDIALOG:
        // A nonzero answer lets the dialog manager set the first focus; an override that sets the
        // focus itself has to answer 0.
        return static_cast<int32_t>(dialog->OnInitDialog(wParam, lParam));
    case WM_COMMAND:
        dialog->DispatchCommand(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam),
                                HIWORD(wParam));
        return 0;
    // Delta and position are signed: wParam 0xFF880004 means the Shift key and a delta of -120,
    // lParam 0x0064FFF6 the point (-10, 100).
    case WM_MOUSEWHEEL: {
        // Screen coordinates left of or above the primary monitor are negative.
        const LRESULT answer =
            dialog->OnMouseWheel(window, LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam),
                                 GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // The 8-bit box reports the wheel as not handled whatever the handler answers, so default
        // handling still follows.
        return wide ? answer : 0;
    }
    default:
        return dialog->OnMessage(window, message, wParam, lParam);
    }
}

// Climbs from a control to its top-level window: for an edit field inside a combo box it passes
// the combo box and stops at the dialog. dialogWindow is filled even when the answer is none
// because another procedure runs there.
DL_Dialog* DL_Dialog::FromWindow(HWND window, HWND* dialogWindow) {
    if (dialogWindow) *dialogWindow = nullptr;
    for (int depth = 0; window && depth < kMaxAncestors; ++depth) {
        // Tested before each step because GWLP_HWNDPARENT of a window that is not a child is its
        // owner; climbing on would leave a dialog for the window that owns it.
        if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) break;
        window = reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWLP_HWNDPARENT));
    }
    if (!window || !IsWindow(window)) return nullptr;
    if (dialogWindow) *dialogWindow = window;
    // DWLP_USER of a dialog that runs another procedure is that procedure's own business.
    if (!RunsLibraryDialogProc(window)) return nullptr;
    return reinterpret_cast<DL_Dialog*>(IsWindowUnicode(window)
                                            ? GetWindowLongPtrW(window, DWLP_USER)
                                            : GetWindowLongPtrA(window, DWLP_USER));
}

// The object comes from the message, not from the hook, so with nested dialogs the newest hook
// serves them all. Messages it takes up are not passed to the next hook, which would deliver them
// a second time.
LRESULT CALLBACK DL_Dialog::DialogFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0) return CallNextHookEx(nullptr, code, wParam, lParam);
    MSG* message = reinterpret_cast<MSG*>(lParam);
    HWND dialogWindow = nullptr;
    DL_Dialog* dialog = message ? FromWindow(message->hwnd, &dialogWindow) : nullptr;
    // Foreign windows, and filters other than the dialog box's own, are left to the other
    // hooks of the thread.
    if (!dialog || code != MSGF_DIALOGBOX) return CallNextHookEx(nullptr, code, wParam, lParam);
    // Tried first, so a key that is an accelerator becomes a WM_COMMAND to the dialog and reaches
    // neither OnKey nor the control; the 1 tells the message loop to drop it.
    if (dialog->accelerators_ &&
        TranslateAcceleratorA(dialogWindow, dialog->accelerators_, message))
        return 1;
    // A message for the dialog window itself reaches its procedure anyway: handing it over
    // here as well would deliver it twice.
    const bool forDialogItself = message->hwnd == dialogWindow;
    switch (message->message) {
    case WM_KEYDOWN:
        // The dialog gets a copy through its procedure, while the 0 below lets the focused control
        // receive the key too.
        if (!forDialogItself)
            SendMessageA(dialogWindow, WM_KEYDOWN, message->wParam, message->lParam);
        return 0;
    case WM_MOUSEWHEEL:
        if (forDialogItself) return 0;
        // Calls the handler directly, so its answer counts for the 8-bit box too: nonzero keeps
        // the wheel message from the control.
        return dialog->OnMouseWheel(dialogWindow, LOWORD(message->wParam),
                                    GET_WHEEL_DELTA_WPARAM(message->wParam),
                                    GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam));
    default:
        return 0;
    }
}
