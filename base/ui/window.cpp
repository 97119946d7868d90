/*
 * Keeps window handles in wrapper objects, converts texts between languages' code pages and the
 * window's character set, and routes window messages to virtual handlers. Subclass stores the
 * wrapper's address as a window property and swaps the window procedure; WindowProcA or
 * WindowProcW then finds the wrapper by that property, and Dispatch unpacks the message for a
 * handler. Most default handlers pack it up again for CallDefault, which runs the saved procedure.
 * The handle, the property and the saved procedure belong together, so Attach and Detach undo a
 * subclassing before they change the handle.
 */
#include "base/ui/window.h"

#include <windowsx.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/ui/resources.h"

namespace {

// The window property that leads a subclassed window's messages to its wrapper.
const wchar_t kWrapperProperty[] = L"VELT_WindowWrapper";

// Size in bytes of the stack buffer that SetTextFromResource hands to the string loader.
constexpr int kResourceStringSize = 256;

uint32_t CodePageOf(uint16_t langId) {
    return GetAnsiCodePageOfLangId(langId);
}

// The WORD casts keep the low 16 bits, so a negative coordinate survives the round trip: -5 is
// packed as 0xFFFB, and GET_X_LPARAM in Dispatch sign-extends it back to -5.
LPARAM MakePoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

} // namespace

// WM_Wnd

WM_Wnd::~WM_Wnd() = default;

// Only the stored handle changes: nothing checks that it is a live window, and the window held
// before is not destroyed.
BOOL WM_Wnd::SetHwnd(HWND window) {
    hwnd_ = window;
    return window != nullptr;
}

HWND WM_Wnd::GetParent() const {
    return ::GetParent(hwnd_);
}

HWND WM_Wnd::GetDlgItem(int controlId) const {
    return ::GetDlgItem(hwnd_, controlId);
}

// The answer is the state before the call, nonzero when the window was disabled, and not a sign of
// success.
BOOL WM_Wnd::Enable(BOOL enable) {
    return EnableWindow(hwnd_, enable);
}

// The window only refers to the font, so the caller must keep it alive while the window uses it
// and delete it afterwards.
void WM_Wnd::SetFont(HFONT font, BOOL redraw) {
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

BOOL WM_Wnd::MoveTo(int x, int y) {
    // The flags make the system ignore the null insert-after handle and the zero size; without
    // SWP_NOSIZE the window would shrink.
    return SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

// This leaves hwnd_ alone. When the window's messages reach a WM_Window, the default OnDestroy
// clears the handle while this call runs; a plain WM_Wnd still holds the old value afterwards.
BOOL WM_Wnd::DestroyWindow() {
    return ::DestroyWindow(hwnd_);
}

BOOL WM_Wnd::GetRectInParent(RECT* rect) const {
    if (!rect || !GetWindowRect(hwnd_, rect)) return FALSE;
    // For an owned popup ::GetParent answers the owner, so its rectangle too is turned into client
    // coordinates. With the client origin at screen (100,100), a window at (150,120)-(250,160)
    // gives (50,20)-(150,60).
    HWND parent = ::GetParent(hwnd_);
    if (parent && parent != GetDesktopWindow()) {
        POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
        ScreenToClient(parent, &corners[0]);
        ScreenToClient(parent, &corners[1]);
        *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return TRUE;
}

BOOL WM_Wnd::CenterOnParent() {
    HWND parent = ::GetParent(hwnd_);
    return CenterOver(parent ? parent : GetDesktopWindow());
}

BOOL WM_Wnd::CenterOver(HWND reference) {
    // Centring a window over itself works out to its present position, as (left + right - width) /
    // 2 is left, so only the work area limits can move it.
    if (!reference) reference = hwnd_;
    if (!IsWindow(reference) || !IsWindow(hwnd_)) return FALSE;
    RECT work = {};
    // This is the primary monitor's work area in screen coordinates, without the taskbar.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT over = {};
    RECT own = {};
    GetWindowRect(reference, &over);
    // Only the width and height are used; the corners may be in the parent's client coordinates,
    // unlike those of over, which are on the screen.
    GetRectInParent(&own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    POINT at;
    // A reference from 100 to 500 and a width of 200 give (600 - 200) / 2 = 200, so the window
    // spans 200 to 400.
    at.x = (over.left + over.right - width) / 2;
    if (at.x < work.left) at.x = work.left;
    // This runs after the left limit and therefore wins: with a work area of 0 to 1000 and a width
    // of 1200, x is at most -200.
    if (at.x + width > work.right) at.x = work.right - width;
    at.y = (over.top + over.bottom - height) / 2;
    if (at.y < work.top) at.y = work.top;
    if (at.y + height > work.bottom) at.y = work.bottom - height;
    // The position is worked out on the screen; a child window is placed in its parent's
    // client coordinates.
    HWND parent = ::GetParent(hwnd_);
    // The style test is needed because ::GetParent also answers the owner of a popup, and a popup
    // is placed in screen coordinates.
    if ((GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD) && parent) ScreenToClient(parent, &at);
    return MoveTo(at.x, at.y);
}

int WM_Wnd::SetText(const char* text, uint16_t langId) {
    if (!hwnd_) return 0;
    if (!text) text = "";
    if (IsWindowUnicode(hwnd_)) {
        const size_t length = strlen(text);
        // Sized from the byte count with room to spare: 3 bytes get 8 units, more than their
        // characters and a terminator take.
        std::vector<wchar_t> wide(2 * length + 2, L'\0');
        // A failed conversion leaves the window's old text in place and answers 0.
        if (AnsiToUnicode(reinterpret_cast<char16_t*>(wide.data()), text, wide.size(),
                          CodePageOf(EffectiveLangId(langId))) < 0)
            return 0;
        SetWindowTextW(hwnd_, wide.data());
    } else {
        // An 8-bit window gets the bytes unchanged, so langId plays no part here.
        SetWindowTextA(hwnd_, text);
    }
    // 1 says that the text was handed over, not that the window accepted it; SetTextWOk reports
    // that.
    return 1;
}

int WM_Wnd::SetTextW(const wchar_t* text, uint16_t langId) {
    if (!hwnd_) return 0;
    if (!text) {
        // An empty text needs no conversion, so the 8-bit call serves windows of both character
        // sets.
        SetWindowTextA(hwnd_, "");
        return 1;
    }
    if (IsWindowUnicode(hwnd_)) {
        SetWindowTextW(hwnd_, text);
    } else {
        const size_t length = wcslen(text);
        // Two bytes for each UTF-16 unit, as a double-byte code page can need, and two more: 5
        // units get 12 bytes.
        std::vector<char> narrow(2 * length + 2, '\0');
        // A character the code page lacks has become its default character; the rest stands.
        UnicodeToAnsi(narrow.data(), reinterpret_cast<const char16_t*>(text), narrow.size(),
                      CodePageOf(EffectiveLangId(langId)));
        // Ends the string even if the conversion filled the whole buffer; SetWindowTextA reads up
        // to a zero.
        narrow.back() = 0;
        SetWindowTextA(hwnd_, narrow.data());
    }
    return 1;
}

int WM_Wnd::GetTextW(wchar_t* buffer, int size, uint16_t langId) {
    // A null buffer is accepted only with size 0, the request for the length.
    if (size < 0 || (size > 0 && !buffer)) return 0;
    // Done before the window check, so the caller finds a terminated, empty string even when there
    // is no window.
    if (size > 0) buffer[0] = 0;
    if (!hwnd_) return 0;
    if (IsWindowUnicode(hwnd_))
        return size == 0 ? GetWindowTextLengthW(hwnd_) : GetWindowTextW(hwnd_, buffer, size);
    const int length = GetWindowTextLengthA(hwnd_);
    // The extra element holds the terminator, and the guard keeps a negative length from turning
    // into a huge size.
    std::vector<char> narrow(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    GetWindowTextA(hwnd_, narrow.data(), static_cast<int>(narrow.size()));
    const uint32_t codePage = CodePageOf(EffectiveLangId(langId));
    if (size == 0) {
        const int64_t needed = AnsiToUnicode(nullptr, narrow.data(), 0, codePage);
        return needed < 0 ? 0 : static_cast<int>(needed);
    }
    // One unit is held back for the terminator: with size 10 at most 9 units are converted, and
    // the zero lands at index 9 at the latest.
    int64_t written = AnsiToUnicode(reinterpret_cast<char16_t*>(buffer), narrow.data(),
                                    static_cast<size_t>(size) - 1, codePage);
    // A failed conversion becomes an empty text of length 0; a negative index must not reach the
    // next line.
    if (written < 0) written = 0;
    buffer[written] = 0;
    return static_cast<int>(written);
}

uint16_t WM_Wnd::SetLangId(uint16_t langId) {
    const uint16_t previous = uiLangId_;
    uiLangId_ = langId;
    return previous;
}

// Unlike SetTextW, this checks that the handle still names a window and passes on the system's own
// answer.
bool WM_Wnd::SetTextWOk(const wchar_t* text) {
    if (!hwnd_ || !IsWindow(hwnd_)) return false;
    if (!text) text = L"";
    if (IsWindowUnicode(hwnd_)) return SetWindowTextW(hwnd_, text) != FALSE;
    const size_t length = wcslen(text);
    std::vector<char> narrow(2 * length + 2, '\0');
    // A character the code page lacks becomes its default character; the rest stands.
    UnicodeToAnsi(narrow.data(), reinterpret_cast<const char16_t*>(text), narrow.size(),
                  CodePageOf(EffectiveLangId(0)));
    narrow.back() = 0;
    return SetWindowTextA(hwnd_, narrow.data()) != FALSE;
}

// The text is cut to the capacity before it is trimmed, so leading blanks use up room: capacity 4
// turns two blanks and "abc" into two blanks and "a", and the result is "a".
int WM_Wnd::GetTextWTrimmed(wchar_t* buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    buffer[0] = 0;
    int length = GetTextW(buffer, capacity);
    if (length < 0) length = 0;
    if (length > capacity - 1) length = capacity - 1;
    buffer[length] = 0;
    auto blank = [](wchar_t ch) { return ch == L' ' || (ch >= 9 && ch <= 13); };
    int start = 0;
    while (start < length && blank(buffer[start]))
        ++start;
    int end = length;
    // Stopping at start covers a text of blanks only: both indexes then equal length, nothing is
    // moved and the result is empty.
    while (end > start && blank(buffer[end - 1]))
        --end;
    // The two ranges can overlap, hence memmove. For two blanks, "ab" and one blank, start is 2
    // and end is 4, so two characters move to the front.
    if (start > 0) std::memmove(buffer, buffer + start, (end - start) * sizeof(wchar_t));
    buffer[end - start] = 0;
    return end - start;
}

int WM_Wnd::SetTextFromResource(UINT stringId, uint16_t langId, HMODULE module) {
    char text[kResourceStringSize];
    // Resolved once, so the string is looked up and then converted under the same LANGID.
    const uint16_t language = EffectiveLangId(langId);
    // When no string is found the window keeps its present text.
    if (LoadStringForLanguage(stringId, text, sizeof(text), language, module) <= 0) return 0;
    SetText(text, language);
    return 1;
}

// WM_Window

WM_Window::~WM_Window() {
    // The window may outlive the wrapper; a link left behind would send its next message to a
    // destroyed object.
    Detach();
}

BOOL WM_Window::Attach(HWND window) {
    // Unsubclass works on hwnd_, so it has to run before the handle is replaced.
    if (IsSubclassed()) Unsubclass();
    if (!IsWindow(window)) window = nullptr;
    // Attaching the same window again keeps its link to this wrapper; only a change of window
    // gives it up.
    if (window != hwnd_) ReleaseLibraryWindow();
    hwnd_ = window;
    // Unsubclass does nothing for a window that is already gone, so the procedures saved from it
    // may still be here and must not be applied to the new window.
    savedProcA_ = nullptr;
    savedProcW_ = nullptr;
    // Fixed here for as long as the window is attached: CallDefault and Subclass pick the 8-bit or
    // UTF-16 side by it.
    unicode_ = window && IsWindowUnicode(window) ? 1 : 0;
    return window != nullptr;
}

HWND WM_Window::Detach() {
    // Needs hwnd_, which is cleared further down.
    if (IsSubclassed()) Unsubclass();
    ReleaseLibraryWindow();
    HWND old = hwnd_;
    hwnd_ = nullptr;
    unicode_ = 0;
    return old;
}

BOOL WM_Window::Subclass(HWND window) {
    // A window this wrapper made through the library's window procedure already brings its
    // messages here; standing in front of that procedure would hand every default-handled
    // message back to the handlers without end.
    if (libraryWindow_ && window == hwnd_ && IsWindow(window)) return TRUE;
    // Attach also undoes an earlier subclassing of the same window. Otherwise the procedure saved
    // below would be WindowProcA or WindowProcW itself, and CallDefault would run in circles.
    if (!Attach(window)) return FALSE;
    // Set before the procedure is swapped: a message that finds no property goes to the system's
    // default procedure and bypasses the window's own.
    if (!SetPropW(window, kWrapperProperty, this)) return FALSE;
    // The call must match the window's character set, because installing a procedure with the A or
    // W variant also decides which kind of window it becomes.
    if (unicode_) {
        savedProcW_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WM_Window::WindowProcW)));
    } else {
        savedProcA_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WM_Window::WindowProcA)));
    }
    // Attach cleared both saved procedures, so this tells whether the swap just made succeeded. On
    // failure the property goes, but the window stays attached.
    if (!IsSubclassed()) {
        RemovePropW(window, kWrapperProperty);
        return FALSE;
    }
    return TRUE;
}

BOOL WM_Window::Unsubclass() {
    if (!IsWindow(hwnd_) || !IsSubclassed()) return FALSE;
    if (savedProcW_) {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedProcW_));
        savedProcW_ = nullptr;
    }
    if (savedProcA_) {
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedProcA_));
        savedProcA_ = nullptr;
    }
    // Removed last: as long as WindowProcA or WindowProcW is installed, it needs the property to
    // find the wrapper.
    RemovePropW(hwnd_, kWrapperProperty);
    return TRUE;
}

LRESULT WM_Window::CallDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return unicode_ ? CallDefaultW(window, message, wParam, lParam)
                    : CallDefaultA(window, message, wParam, lParam);
}

LRESULT WM_Window::CallDefaultA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The saved value may be a system handle rather than a plain function address, so it has to be
    // called through CallWindowProcA; that also converts texts when the procedure expects the
    // other character set.
    if (savedProcA_) return CallWindowProcA(savedProcA_, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT WM_Window::CallDefaultW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (savedProcW_) return CallWindowProcW(savedProcW_, window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Receives the messages that have no case in Dispatch, with their parameters untouched.
LRESULT WM_Window::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallDefault(window, message, wParam, lParam);
}

// Nonzero lets the creation go on; Dispatch turns 0 into -1, on which the system destroys the
// window. This default does not call the window's own procedure.
LRESULT WM_Window::OnCreate(HWND, CREATESTRUCTW*) {
    return 1;
}

LRESULT WM_Window::OnDestroy(HWND window) {
    // The window's own procedure still gets WM_DESTROY.
    if (IsSubclassed()) return UnsubclassAndForward(window, WM_DESTROY, 0, 0, unicode_ != 0);
    // Runs before Detach, which clears the unicode_ flag CallDefault chooses by.
    const LRESULT result = CallDefault(window, WM_DESTROY, 0, 0);
    Detach();
    return result;
}

// Destroys the window without asking its own procedure; a handler that wants to keep the window
// open overrides this and does not call the default.
LRESULT WM_Window::OnClose(HWND window) {
    return ::DestroyWindow(window);
}

// Puts the two halves of wParam back together: id 5 with code 2 becomes 0x00020005. control is
// null for a command from a menu or an accelerator.
LRESULT WM_Window::OnCommand(HWND window, int controlId, HWND control, UINT code) {
    return CallDefault(window, WM_COMMAND, MAKEWPARAM(controlId, code),
                       reinterpret_cast<LPARAM>(control));
}

// Goes straight to the UTF-16 side, as Dispatch picks this handler by the procedure that received
// the message; OnNotify is its 8-bit counterpart.
LRESULT WM_Window::OnNotifyW(HWND window, int controlId, NMHDR* header) {
    return CallDefaultW(window, WM_NOTIFY, static_cast<WPARAM>(controlId),
                        reinterpret_cast<LPARAM>(header));
}

LRESULT WM_Window::OnNotify(HWND window, int controlId, NMHDR* header) {
    return CallDefaultA(window, WM_NOTIFY, static_cast<WPARAM>(controlId),
                        reinterpret_cast<LPARAM>(header));
}

LRESULT WM_Window::OnHelp(HWND window, HELPINFO* help) {
    return CallDefault(window, WM_HELP, 0, reinterpret_cast<LPARAM>(help));
}

LRESULT WM_Window::OnPaint(HWND window) {
    return CallDefault(window, WM_PAINT, 0, 0);
}

LRESULT WM_Window::OnSetFont(HWND window, HFONT font, BOOL redraw) {
    return CallDefault(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

LRESULT WM_Window::OnSize(HWND window, UINT type, int width, int height) {
    return CallDefault(window, WM_SIZE, type, MakePoint(width, height));
}

LRESULT WM_Window::OnMove(HWND window, int x, int y) {
    return CallDefault(window, WM_MOVE, 0, MakePoint(x, y));
}

// Dispatch passes on only the record, so wParam is rebuilt from its CtlID.
LRESULT WM_Window::OnDrawItem(HWND window, DRAWITEMSTRUCT* item) {
    return CallDefault(window, WM_DRAWITEM, item ? item->CtlID : 0, reinterpret_cast<LPARAM>(item));
}

LRESULT WM_Window::OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item) {
    return CallDefault(window, WM_MEASUREITEM, item ? item->CtlID : 0,
                       reinterpret_cast<LPARAM>(item));
}

LRESULT WM_Window::OnMouseMove(HWND window, int x, int y, UINT keys) {
    return CallDefault(window, WM_MOUSEMOVE, keys, MakePoint(x, y));
}

// Serves two messages; doubleClick decides which of them is rebuilt for the default handling.
LRESULT WM_Window::OnLButtonDown(HWND window, BOOL doubleClick, int x, int y, UINT keys) {
    return CallDefault(window, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, keys,
                       MakePoint(x, y));
}

LRESULT WM_Window::OnLButtonUp(HWND window, int x, int y, UINT keys) {
    return CallDefault(window, WM_LBUTTONUP, keys, MakePoint(x, y));
}

// Joins the two words Dispatch split: an lParam of 0x001E0001 arrives as repeat 1 and keyData 0x1E
// and is put together again here.
LRESULT WM_Window::OnKey(HWND window, UINT key, BOOL down, int repeat, UINT keyData) {
    return CallDefault(window, down ? WM_KEYDOWN : WM_KEYUP, key,
                       MAKELPARAM(static_cast<WORD>(repeat), static_cast<WORD>(keyData)));
}

// keyData is the low word of lParam here, the repeat count, and not the high word as in OnKey.
LRESULT WM_Window::OnCharW(HWND window, UINT character, UINT keyData) {
    return CallDefault(window, WM_CHAR, character & 0xFFFF, keyData & 0xFFFF);
}

LRESULT WM_Window::OnChar(HWND window, UINT character, UINT keyData) {
    return CallDefault(window, WM_CHAR, character & 0xFF, keyData & 0xFFFF);
}

LRESULT WM_Window::OnActivate(HWND window, UINT state, HWND other, BOOL minimized) {
    return CallDefault(window, WM_ACTIVATE, MAKEWPARAM(state, minimized),
                       reinterpret_cast<LPARAM>(other));
}

LRESULT WM_Window::OnKillFocus(HWND window, HWND receiving) {
    return CallDefault(window, WM_KILLFOCUS, reinterpret_cast<WPARAM>(receiving), 0);
}

// position has only 16 bits and matters just for the thumb requests; a handler with a longer range
// asks GetScrollInfo.
LRESULT WM_Window::OnHScroll(HWND window, HWND scrollBar, UINT request, int position) {
    return CallDefault(window, WM_HSCROLL, MAKEWPARAM(request, position),
                       reinterpret_cast<LPARAM>(scrollBar));
}

LRESULT WM_Window::OnVScroll(HWND window, HWND scrollBar, UINT request, int position) {
    return CallDefault(window, WM_VSCROLL, MAKEWPARAM(request, position),
                       reinterpret_cast<LPARAM>(scrollBar));
}

LRESULT WM_Window::OnCancelMode(HWND window) {
    return CallDefault(window, WM_CANCELMODE, 0, 0);
}

// delta is signed, and the cast to a word preserves it: -120 is packed as 0xFF88 and read back as
// -120. x and y are screen coordinates, unlike those of OnMouseMove.
LRESULT WM_Window::OnMouseWheel(HWND window, UINT keys, int delta, int x, int y) {
    return CallDefault(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, delta), MakePoint(x, y));
}

LRESULT CALLBACK WM_Window::WindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* wrapper = static_cast<WM_Window*>(GetPropW(window, kWrapperProperty));
    // Without a wrapper there is no saved procedure to call either, so the system's default is
    // what remains.
    if (!wrapper) return DefWindowProcA(window, message, wParam, lParam);
    return wrapper->Dispatch(window, message, wParam, lParam, false);
}

LRESULT CALLBACK WM_Window::WindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* wrapper = static_cast<WM_Window*>(GetPropW(window, kWrapperProperty));
    if (!wrapper) return DefWindowProcW(window, message, wParam, lParam);
    return wrapper->Dispatch(window, message, wParam, lParam, true);
}

LRESULT WM_Window::UnsubclassAndForward(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        bool wide) {
    // Taken before the procedures are put back and forgotten.
    WNDPROC own = wide ? savedProcW_ : savedProcA_;
    // Must come before the message is forwarded: after WM_NCDESTROY the handle is no longer a
    // window and Unsubclass would refuse it.
    Unsubclass();
    const LRESULT result = own ? (wide ? CallWindowProcW(own, window, message, wParam, lParam)
                                       : CallWindowProcA(own, window, message, wParam, lParam))
                               : (wide ? DefWindowProcW(window, message, wParam, lParam)
                                       : DefWindowProcA(window, message, wParam, lParam));
    // Works on this object after the window's own procedure has returned, so the wrapper must not
    // be deleted during that call.
    Detach();
    return result;
}

// wide tells which window procedure received the message; it selects the handler for WM_NOTIFY and
// WM_CHAR and the procedure that gets WM_NCDESTROY.
LRESULT WM_Window::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool wide) {
    // Read as signed words, since coordinates left of or above the origin are negative. They mean
    // something only in the cases where lParam packs two words.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_CREATE:
        // Translates the handler's yes or no into what WM_CREATE expects: 0 to continue, -1 to
        // give up the window.
        return OnCreate(window, reinterpret_cast<CREATESTRUCTW*>(lParam)) ? 0 : -1;
    case WM_DESTROY:
        return OnDestroy(window);
    case WM_NCDESTROY:
        // The last message: a handler that kept the window subclassed must not leave the
        // window pointing at this wrapper.
        return UnsubclassAndForward(window, message, wParam, lParam, wide);
    case WM_CLOSE:
        return OnClose(window);
    case WM_COMMAND:
        return OnCommand(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    case WM_NOTIFY:
        return wide ? OnNotifyW(window, static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam))
                    : OnNotify(window, static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
    case WM_HELP:
        return OnHelp(window, reinterpret_cast<HELPINFO*>(lParam));
    case WM_PAINT:
        return OnPaint(window);
    case WM_SETFONT:
        return OnSetFont(window, reinterpret_cast<HFONT>(wParam), LOWORD(lParam));
    case WM_SIZE:
        return OnSize(window, static_cast<UINT>(wParam), x, y);
    case WM_MOVE:
        return OnMove(window, x, y);
    case WM_DRAWITEM:
        return OnDrawItem(window, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        return OnMeasureItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_MOUSEMOVE:
        return OnMouseMove(window, x, y, static_cast<UINT>(wParam));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(window, message == WM_LBUTTONDBLCLK, x, y, static_cast<UINT>(wParam));
    case WM_LBUTTONUP:
        return OnLButtonUp(window, x, y, static_cast<UINT>(wParam));
    case WM_KEYDOWN:
    case WM_KEYUP:
        return OnKey(window, static_cast<UINT>(wParam), message == WM_KEYDOWN,
                     static_cast<short>(LOWORD(lParam)), HIWORD(lParam));
    case WM_CHAR:
        // The character of the window's set and the low word of lParam.
        return wide ? OnCharW(window, static_cast<UINT>(wParam & 0xFFFF), LOWORD(lParam))
                    : OnChar(window, static_cast<UINT>(wParam & 0xFF), LOWORD(lParam));
    case WM_ACTIVATE:
        return OnActivate(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    case WM_KILLFOCUS:
        return OnKillFocus(window, reinterpret_cast<HWND>(wParam));
    case WM_HSCROLL:
        return OnHScroll(window, reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
    case WM_VSCROLL:
        return OnVScroll(window, reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
    case WM_CANCELMODE:
        return OnCancelMode(window);
    case WM_MOUSEWHEEL:
        return OnMouseWheel(window, LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), x, y);
    // Whatever is not listed ends up here, for example WM_TIMER, the right mouse button and
    // WM_SYSKEYDOWN.
    default:
        return OnMessage(window, message, wParam, lParam);
    }
}

// WM_ListBox

LRESULT WM_ListBox::GetCount() const {
    // No text is passed in these list box messages, so the 8-bit call suits a Unicode list box as
    // well. A failure is answered with LB_ERR, which is -1.
    return SendMessageA(hwnd_, LB_GETCOUNT, 0, 0);
}

// Item data goes with the items; memory it points to is not freed by the list box and remains the
// owner's task.
LRESULT WM_ListBox::ResetContent() {
    return SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
}

// For a single-selection list box, LB_ERR (-1) means that nothing is selected, so check it before
// using the answer as an index.
LRESULT WM_ListBox::GetCurSel() const {
    return SendMessageA(hwnd_, LB_GETCURSEL, 0, 0);
}

// An index of -1 clears the selection, and the list box then answers LB_ERR although nothing
// failed. The parent gets no LBN_SELCHANGE for a selection made this way.
LRESULT WM_ListBox::SetCurSel(int index) {
    return SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
