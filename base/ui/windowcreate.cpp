// Windows the wrappers create, the library's window classes and their window procedures, and the
// small window-handle operations.
#include <windows.h>

#include <cstring>
#include <memory>
#include <new>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/systraits.h"
#include "base/ui/drawing.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "base/ui/window.h"

namespace {

// IsButtonClass adds one unit for the terminator. A longer class name arrives cut, which still
// cannot equal "button".
constexpr int kClassNameSize = 80;
constexpr int kCheckBoxTextSize = 256;
// The box and the gap before the text.
constexpr int kCheckBoxMargin = 20;

bool UseWideWindows() {
    return IsNtLevel6OrLater() || IsUnicodeSystem();
}

// An 8-bit name or text in UTF-16; an atom or resource number passes as it is, none stays none.
class WideText {
public:
    // false when memory runs out or the code page cannot convert the text.
    bool Convert(const char* text, uint32_t codePage) {
        // A resource number or atom fits in the low 16 bits of the pointer, so reading it as text
        // would touch an invalid address. The test must come before strlen.
        if (!text || IS_INTRESOURCE(text)) {
            number_ = reinterpret_cast<const wchar_t*>(text);
            return true;
        }
        const size_t length = std::strlen(text);
        // One unit for each byte and one for the terminator: "Open" gets 5 units. Running out of
        // memory gives false here instead of an exception.
        units_.reset(new (std::nothrow) wchar_t[length + 1]);
        if (!units_) return false;
        return AnsiToUnicode(reinterpret_cast<char16_t*>(units_.get()), text, length + 1,
                             codePage) >= 0;
    }
    // The pointer lasts no longer than this object, so a WideText must outlive the call that uses
    // its text. Ask only after Convert returned true; after a failed conversion units_ may hold an
    // unfinished text.
    const wchar_t* Get() const { return units_ ? units_.get() : number_; }

private:
    std::unique_ptr<wchar_t[]> units_;
    const wchar_t* number_ = nullptr;
};

// kind must already be masked with BS_TYPEMASK. With WS_CHILD or another style bit still in it,
// none of the comparisons would match.
bool IsCheckBoxKind(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}

// The system registers the class as "Button" and class names ignore case, so the name is lowered
// before the comparison. A failed query counts as no button.
bool IsButtonClass(HWND window) {
    char name[kClassNameSize + 1] = {};
    if (!GetClassNameA(window, name, sizeof name)) return false;
    for (char* at = name; *at; ++at)
        if (*at >= 'A' && *at <= 'Z') *at = static_cast<char>(*at - 'A' + 'a');
    return std::strcmp(name, "button") == 0;
}

} // namespace

// Gives the handle away without destroying the window; this wrapper then has none.
HWND WM_Wnd::ReleaseHwnd() {
    HWND window = hwnd_;
    hwnd_ = nullptr;
    return window;
}

// Passes this as the creation parameter, typed WM_Wnd*. RunLibraryWindowProc casts it back to that
// same type during WM_CREATE, so both sides must agree on it.
BOOL WM_Wnd::CreateInRect(const char* className, const char* title, DWORD style, const RECT* rect,
                          HWND parent, UINT id) {
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    if (rect) {
        x = rect->left;
        y = rect->top;
        // The right and bottom edges lie outside the rectangle: left 10 and right 110 give a width
        // of 100.
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    HINSTANCE instance = GetModuleInstance();
    // A child takes the number as its control id; another window has it as its menu.
    HMENU ownMenu = nullptr;
    // ownMenu is set only for a menu loaded here, so the cleanup after a failed creation never
    // mistakes a child's control id for a menu handle.
    HMENU menu = nullptr;
    if (style & WS_CHILD)
        menu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
    else if (id)
        menu = ownMenu = LoadMenuResource(id, instance);
    HWND window = nullptr;
    if (UseWideWindows()) {
        // The LANGID's code page, not the process locale's: the title is in the window's
        // language whatever the locale.
        const uint32_t codePage = GetAnsiCodePageOfLangId(EffectiveLangId(0));
        // Both texts are declared outside the condition so that they live through CreateWindowExW.
        // If either conversion fails, window stays null and the loaded menu is destroyed below.
        WideText wideClass;
        WideText wideTitle;
        if (wideClass.Convert(className, codePage) && wideTitle.Convert(title, codePage))
            window = CreateWindowExW(0, wideClass.Get(), wideTitle.Get(), style, x, y, width,
                                     height, parent, menu, instance, this);
    } else {
        window = CreateWindowExA(0, className, title, style, x, y, width, height, parent, menu,
                                 instance, this);
    }
    // A window that was made owns its menu.
    if (!window && ownMenu) DestroyMenuHandle(ownMenu);
    // Reached after a failed creation too, then with a null handle.
    return TakeCreatedWindow(window);
}

BOOL WM_Wnd::Update() {
    return UpdateWindow(hwnd_);
}

HWND WM_Wnd::SetFocus() {
    return ::SetFocus(hwnd_);
}

// Ignores hwnd_: the answer is the calling thread's focus window, which may be another window or
// none.
HWND WM_Wnd::GetFocus() {
    return ::GetFocus();
}

// Bits are removed before others are added, so a bit in both masks ends up set: style 5 with
// remove 1 and add 3 becomes 4, then 7. The answer is 0 when the wrapper has no window.
int WM_Wnd::ModifyStyle(DWORD remove, DWORD add) {
    if (!hwnd_) return 0;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
    SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>((style & ~remove) | add));
    return 1;
}

// Null means no window or a control drawing in the system font. The control keeps its font; the
// caller must not delete it.
HFONT WM_Wnd::GetFont() const {
    if (!hwnd_) return nullptr;
    return reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
}

// Fits the window to its text and leaves its position alone. The size stays as it was, with answer
// 0, for a window that is no check box, for an empty text and for a failed measurement.
int WM_Wnd::AutoSizeCheckBox(uint16_t langId) {
    if (!hwnd_ || !IsWindow(hwnd_)) return 0;
    // Resolved once, so that the text is fetched and measured in the same language.
    langId = EffectiveLangId(langId);
    if (!IsButtonClass(hwnd_)) return 0;
    if (!IsCheckBoxKind(static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)) & BS_TYPEMASK))
        return 0;
    char text[kCheckBoxTextSize];
    if (GetText(text, sizeof text, langId) <= 0) return 0;
    HDC dc = GetDC(hwnd_);
    if (!dc) return 0;
    HFONT font = GetFont();
    // A fresh device context holds the system font, so the control's own font must be selected or
    // the width would be wrong. With no font set, the system font is already the right one.
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SIZE size = {};
    const BOOL measured = GetTextExtentForLang(dc, text, -1, &size, langId);
    // The old font goes back before the context is released, so the control's font is not left
    // selected in it.
    if (previous) SelectObject(dc, previous);
    ReleaseDC(hwnd_, dc);
    if (!measured) return 0;
    // A text measured at 90 by 13 gives a window of 110 by 13. SWP_NOMOVE makes the two zero
    // coordinates irrelevant.
    return SetWindowPos(hwnd_, nullptr, 0, 0, size.cx + kCheckBoxMargin, size.cy,
                        SWP_NOMOVE | SWP_NOZORDER)
               ? 1
               : 0;
}

BOOL WM_Window::Create(const char* className, const char* title, DWORD style, const RECT* rect,
                       HWND parent, UINT menuId) {
    return CreateInRect(className, title, style, rect, parent, menuId);
}

// Cuts the link from window to wrapper, after which RunLibraryWindowProc sends the window's
// messages to the default procedure instead of this object. The user data is cleared only for a
// library window whose slot still holds this wrapper, because other windows may keep their own
// value there.
void WM_Window::ReleaseLibraryWindow() {
    if (libraryWindow_ && hwnd_ && IsWindow(hwnd_) &&
        GetWindowLongPtrW(hwnd_, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    libraryWindow_ = 0;
}

// Binds window and wrapper at WM_CREATE, then finds the wrapper through the window's user data.
// Messages sent before WM_CREATE, such as WM_NCCREATE, find the slot empty and get default
// handling.
LRESULT WM_Window::RunLibraryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        bool wide) {
    // The 8-bit and wide CREATESTRUCT have the same layout, so the wide type serves both
    // procedures for reading lpCreateParams.
    if (message == WM_CREATE && lParam) {
        // The creation parameter of a library class is a wrapper or none.
        auto* created =
            static_cast<WM_Wnd*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // The cast gives null for no parameter and for a wrapper that is not a WM_Window; such a
        // window stays unbound. Binding comes before the dispatch below, so WM_CREATE itself
        // already reaches the wrapper.
        if (auto* wrapper = dynamic_cast<WM_Window*>(created)) {
            wrapper->Attach(window);
            wrapper->libraryWindow_ = 1;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(wrapper));
        }
    }
    auto* wrapper = reinterpret_cast<WM_Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return wide ? DispatchWindowMessageW(wrapper, window, message, wParam, lParam)
                : DispatchWindowMessageA(wrapper, window, message, wParam, lParam);
}

// Pairs with RegisterClassA: the flag selects 8-bit dispatch, matching the texts the system passes
// to a class registered that way.
LRESULT CALLBACK LibraryWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WM_Window::RunLibraryWindowProc(window, message, wParam, lParam, false);
}

LRESULT CALLBACK LibraryWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WM_Window::RunLibraryWindowProc(window, message, wParam, lParam, true);
}

LRESULT DispatchWindowMessageA(WM_Window* wrapper, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    if (!wrapper) return DefWindowProcA(window, message, wParam, lParam);
    return wrapper->Dispatch(window, message, wParam, lParam, false);
}

LRESULT DispatchWindowMessageW(WM_Window* wrapper, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    if (!wrapper) return DefWindowProcW(window, message, wParam, lParam);
    return wrapper->Dispatch(window, message, wParam, lParam, true);
}

int RegisterLibraryWindowClass(const WNDCLASSA* windowClass) {
    if (!windowClass) return 0;
    WNDCLASSA copy = *windowClass;
    if (!copy.hInstance) copy.hInstance = GetModuleInstance();
    // A caller's own procedure is registered as 8-bit, since it came with an 8-bit class. Only a
    // class without one goes on to the wide registration with the library's procedure.
    if (copy.lpfnWndProc || !IsUnicodeSystem()) {
        if (!copy.lpfnWndProc) copy.lpfnWndProc = LibraryWindowProcA;
        return RegisterClassA(&copy) ? 1 : 0;
    }
    // An 8-bit class keeps its windows' texts in the process's code page only: a Cyrillic title
    // would not survive a Western locale.
    WideText className;
    // May hold a menu resource number instead of a name; WideText passes that through.
    WideText menuName;
    if (!className.Convert(copy.lpszClassName, codepage::Ansi) ||
        !menuName.Convert(copy.lpszMenuName, codepage::Ansi))
        return 0;
    WNDCLASSW wide = {};
    wide.style = copy.style;
    wide.lpfnWndProc = LibraryWindowProcW;
    wide.cbClsExtra = copy.cbClsExtra;
    wide.cbWndExtra = copy.cbWndExtra;
    wide.hInstance = copy.hInstance;
    wide.hIcon = copy.hIcon;
    wide.hCursor = copy.hCursor;
    wide.hbrBackground = copy.hbrBackground;
    wide.lpszMenuName = menuName.Get();
    wide.lpszClassName = className.Get();
    return RegisterClassW(&wide) ? 1 : 0;
}

// Sends the window its present size as if it had just changed, without moving it. SWP_NOSIZE is
// left out of the flags, so default handling of the message goes on to send WM_SIZE.
void SendWindowPosChanged(HWND window) {
    if (!window) return;
    RECT rect = {};
    if (!GetWindowRect(window, &rect)) return;
    WINDOWPOS position = {};
    position.hwnd = window;
    position.cx = rect.right - rect.left;
    position.cy = rect.bottom - rect.top;
    position.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // SendMessageW returns only after the message is handled, so the local record lives long
    // enough.
    SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}
