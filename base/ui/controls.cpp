/*
 * Wraps Win32 controls in thin classes that hold a window handle and turn calls into window
 * messages. Text goes through the Send helpers or the Get methods, which ask IsWindowUnicode which
 * form the window takes and convert with the code page of a language id when the caller's text is
 * of the other form. Help and beep calls go through replaceable function pointers, so they can be
 * redirected. The rest measures owner-drawn items and manages one image list, whose handle its
 * class frees on Destroy or Load.
 */
#include "base/ui/controls.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/ui/drawing.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"

namespace {

uint32_t CodePageOf(uint16_t langId) {
    return GetAnsiCodePageOfLangId(langId);
}

// The 8-bit text as UTF-16 (terminated); empty for none.
std::vector<wchar_t> Widen(const char* text, uint16_t langId) {
    const size_t length = std::strlen(text);
    std::vector<wchar_t> wide(length + 1, L'\0');
    const int64_t made = AnsiToUnicode(reinterpret_cast<char16_t*>(wide.data()), text, length + 1,
                                       CodePageOf(langId));
    // A failed conversion gives an empty string, so callers can pass data() on without a check.
    if (made < 0) wide.assign(1, L'\0');
    wide.back() = L'\0';
    return wide;
}

// The UTF-16 text as 8-bit; a double-byte page takes up to two bytes a unit.
std::vector<char> Narrow(const wchar_t* text, uint16_t langId) {
    const size_t length = std::wcslen(text);
    // Three units get seven bytes, the last for the terminator. The result of the conversion is
    // not looked at: the zero fill and the final byte set below keep the text terminated whatever
    // it returns.
    std::vector<char> narrow(2 * length + 1, '\0');
    (void)UnicodeToAnsi(narrow.data(), reinterpret_cast<const char16_t*>(text), narrow.size(),
                        CodePageOf(langId));
    narrow.back() = '\0';
    return narrow;
}

BOOL SystemWinHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data) {
    return WinHelpA(owner, helpFile, command, data);
}

using HtmlHelpAFunc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// Loads the HTML Help control on first use and keeps the entry point in a static. The initializer
// runs once even with several threads, and a failure is kept as well: later calls then return null
// without another try. The module is not freed, because the kept pointer leads into it.
HWND SystemHtmlHelp(HWND owner, const char* helpFile, UINT command, DWORD_PTR data) {
    static HtmlHelpAFunc function = []() -> HtmlHelpAFunc {
        wchar_t path[MAX_PATH];
        const UINT length = GetSystemDirectoryW(path, MAX_PATH);
        static const wchar_t kName[] = L"\\hhctrl.ocx";
        // kName counts 12 units with its terminator, so a directory of up to 248 units fits in
        // 260. The same test catches GetSystemDirectoryW returning a needed size larger than the
        // buffer.
        if (length == 0 || length + sizeof kName / sizeof kName[0] > MAX_PATH) return nullptr;
        std::memcpy(path + length, kName, sizeof kName);
        HMODULE module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module) return nullptr;
        return reinterpret_cast<HtmlHelpAFunc>(
            reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpA")));
    }();
    return function ? function(owner, helpFile, command, data) : nullptr;
}

// Both members are non-null at all times: SetHelpCalls puts the system function in place of null,
// and the Call functions rely on it.
HelpCallTable g_helpCalls = {SystemWinHelp, SystemHtmlHelp};

void SystemBeep(UINT type) {
    MessageBeep(type);
}

WarningBeepFunc g_beep = SystemBeep;

} // namespace

// Sends a message whose lParam is 8-bit text, in the form the window expects. The converted copy
// lives only until SendMessageW returns, so the message must be one whose receiver copies the
// text. Null text answers -1, the value of LB_ERR and CB_ERR, and sends nothing.
LRESULT SendTextParamMessage(HWND window, UINT message, WPARAM wParam, const char* text,
                             uint16_t langId) {
    if (!text) return -1;
    if (IsWindowUnicode(window)) {
        const std::vector<wchar_t> wide = Widen(text, langId);
        return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(wide.data()));
    }
    return SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(text));
}

LRESULT SendTextParamMessageW(HWND window, UINT message, WPARAM wParam, const wchar_t* text,
                              uint16_t langId) {
    if (!text) return -1;
    if (!IsWindowUnicode(window)) {
        const std::vector<char> narrow = Narrow(text, langId);
        return SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(narrow.data()));
    }
    return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(text));
}

// Sends a message that fills a text buffer and hands the text back as UTF-16. The buffer is
// cleared first, so a dead window or one that writes nothing leaves an empty string. The answer is
// the window's own: from an 8-bit window it counts bytes, not UTF-16 units, so a text of two
// double-byte characters can answer 4.
LRESULT SendTextMessageW(HWND window, UINT message, WPARAM wParam, wchar_t* buffer, int size,
                         uint16_t langId) {
    if (size < 1 || !buffer) return -1;
    std::memset(buffer, 0, sizeof(wchar_t) * static_cast<size_t>(size));
    if (!IsWindow(window)) return -1;
    if (IsWindowUnicode(window)) {
        const LRESULT answer =
            SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(buffer));
        buffer[size - 1] = L'\0';
        return answer;
    }
    std::vector<char> narrow(2 * static_cast<size_t>(size), '\0');
    // WM_GETTEXT copies at most wParam bytes: never more than the 8-bit buffer holds.
    if (message == WM_GETTEXT && wParam > narrow.size()) wParam = narrow.size();
    const LRESULT answer =
        SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(narrow.data()));
    narrow.back() = '\0';
    (void)AnsiToUnicode(reinterpret_cast<char16_t*>(buffer), narrow.data(),
                        static_cast<size_t>(size), CodePageOf(langId));
    buffer[size - 1] = L'\0';
    return answer;
}

int InitControlsLibrary() {
    InitCommonControls();
    return 1;
}

// Reads the window text as 8-bit. Size 0 asks for the length alone and needs no buffer; otherwise
// the text is cut to size - 1 bytes and the length copied is returned. A negative size, a null
// buffer with a size, or a dead window gives 0.
int WM_Wnd::GetText(char* buffer, int size, uint16_t langId) {
    if (size != 0) {
        if (!buffer || size < 0) return 0;
        buffer[0] = '\0';
    }
    langId = EffectiveLangId(langId);
    if (!hwnd_ || !IsWindow(hwnd_)) return 0;
    if (!IsWindowUnicode(hwnd_)) {
        return size == 0 ? GetWindowTextLengthA(hwnd_) : GetWindowTextA(hwnd_, buffer, size);
    }
    const int length = GetWindowTextLengthW(hwnd_);
    std::vector<wchar_t> wide(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd_, wide.data(), length + 1);
    const std::vector<char> narrow = Narrow(wide.data(), langId);
    if (size == 0) return static_cast<int>(std::strlen(narrow.data()));
    lstrcpynA(buffer, narrow.data(), size);
    buffer[size - 1] = '\0';
    return static_cast<int>(std::strlen(buffer));
}

BOOL WM_Wnd::Resize(int width, int height) {
    // The flags make the call ignore the zero position and the null insert-after handle, so only
    // the size changes.
    return SetWindowPos(hwnd_, nullptr, 0, 0, width, height,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The answer tells whether the window was visible before, not whether the call succeeded; Hide
// answers the same way.
BOOL WM_Wnd::Show() {
    return ShowWindow(hwnd_, SW_SHOW);
}

BOOL WM_Wnd::Hide() {
    return ShowWindow(hwnd_, SW_HIDE);
}

// Edit

LRESULT WM_Edit::GetModify() const {
    return SendMessageA(hwnd_, EM_GETMODIFY, 0, 0);
}

// The selection comes packed in one value, 16 bits for each end: 0x00050002 means start 2 and end
// 5.
LRESULT WM_Edit::GetSel(int* start, int* end) const {
    const LRESULT answer = SendMessageA(hwnd_, EM_GETSEL, 0, 0);
    if (start) *start = LOWORD(answer);
    if (end) *end = HIWORD(answer);
    return answer;
}

LRESULT WM_Edit::SetSel(int start, int end) {
    return SendMessageA(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), end);
}

int WM_Edit::CanUndo() const {
    return SendMessageA(hwnd_, EM_CANUNDO, 0, 0) ? 1 : 0;
}

int WM_Edit::Undo() {
    return SendMessageA(hwnd_, EM_UNDO, 0, 0) ? 1 : 0;
}

LRESULT WM_Edit::Clear() {
    return SendMessageA(hwnd_, WM_CLEAR, 0, 0);
}

LRESULT WM_Edit::Copy() {
    return SendMessageA(hwnd_, WM_COPY, 0, 0);
}

LRESULT WM_Edit::Cut() {
    return SendMessageA(hwnd_, WM_CUT, 0, 0);
}

LRESULT WM_Edit::Paste() {
    return SendMessageA(hwnd_, WM_PASTE, 0, 0);
}

LRESULT WM_Edit::LimitText(int characters) {
    return SendMessageA(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

// List box

LRESULT WM_ListBox::AddString(const char* text, uint16_t langId) {
    // Index -1 appends at the end. The insert message leaves a sorted list box's order alone,
    // unlike LB_ADDSTRING, so the item goes last even with LBS_SORT.
    return InsertString(-1, text, langId);
}

LRESULT WM_ListBox::AddStringW(const wchar_t* text, uint16_t langId) {
    return InsertStringW(-1, text, langId);
}

LRESULT WM_ListBox::InsertString(int index, const char* text, uint16_t langId) {
    return SendTextParamMessage(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index), text,
                                EffectiveLangId(langId));
}

LRESULT WM_ListBox::InsertStringW(int index, const wchar_t* text, uint16_t langId) {
    return SendTextParamMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index), text,
                                 EffectiveLangId(langId));
}

LRESULT WM_ListBox::DeleteString(int index) {
    return SendMessageA(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

// Reads an item as 8-bit text with the size rules of WM_Wnd::GetText. A bad index answers -1,
// which sets it apart from the 0 of an empty item or a dead window.
LRESULT WM_ListBox::GetText(int index, char* buffer, int size, uint16_t langId) {
    if (size != 0) {
        if (!buffer || size < 0) return 0;
        buffer[0] = '\0';
    }
    if (!hwnd_ || !IsWindow(hwnd_)) return 0;
    if (index < 0 || index >= GetCount()) return -1;
    langId = EffectiveLangId(langId);
    const bool unicode = IsWindowUnicode(hwnd_) != FALSE;
    const LRESULT length = unicode ? SendMessageW(hwnd_, LB_GETTEXTLEN, index, 0)
                                   : SendMessageA(hwnd_, LB_GETTEXTLEN, index, 0);
    if (length < 0) return length;
    if (unicode) {
        std::vector<wchar_t> wide(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide.data()));
        wide.back() = L'\0';
        const std::vector<char> narrow = Narrow(wide.data(), langId);
        if (size == 0) return static_cast<LRESULT>(std::strlen(narrow.data()));
        lstrcpynA(buffer, narrow.data(), size);
        return static_cast<LRESULT>(std::strlen(buffer));
    }
    if (size == 0) return length;
    // LB_GETTEXT takes no buffer size, so the item goes straight into the caller's buffer only
    // when it fits with its terminator: length 3 fits size 4, while length 4 is read into a copy
    // and cut.
    if (length < size)
        return SendMessageA(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer));
    std::vector<char> whole(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(whole.data()));
    lstrcpynA(buffer, whole.data(), size);
    return static_cast<LRESULT>(std::strlen(buffer));
}

LRESULT WM_ListBox::GetTextW(int index, wchar_t* buffer, int size, uint16_t langId) {
    if (size != 0) {
        if (!buffer || size < 0) return 0;
        buffer[0] = L'\0';
    }
    if (!hwnd_ || !IsWindow(hwnd_)) return 0;
    if (index < 0 || index >= GetCount()) return -1;
    langId = EffectiveLangId(langId);
    const bool unicode = IsWindowUnicode(hwnd_) != FALSE;
    const LRESULT length = unicode ? SendMessageW(hwnd_, LB_GETTEXTLEN, index, 0)
                                   : SendMessageA(hwnd_, LB_GETTEXTLEN, index, 0);
    if (length < 0) return length;
    std::vector<wchar_t> wide;
    if (unicode) {
        wide.assign(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide.data()));
        wide.back() = L'\0';
    } else {
        std::vector<char> narrow(static_cast<size_t>(length) + 1, '\0');
        SendMessageA(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(narrow.data()));
        narrow.back() = '\0';
        wide = Widen(narrow.data(), langId);
    }
    const size_t wideLength = std::wcslen(wide.data());
    if (size == 0) return static_cast<LRESULT>(wideLength);
    // Room is kept for the terminator: six units into a size of 4 copy three and return 3.
    const size_t copied = wideLength < static_cast<size_t>(size) ? wideLength : size - 1;
    std::memcpy(buffer, wide.data(), copied * sizeof(wchar_t));
    buffer[copied] = L'\0';
    return static_cast<LRESULT>(copied);
}

LRESULT WM_ListBox::SetItemData(int index, LPARAM data) {
    return SendMessageA(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

// For owner-drawn lists without LBS_HASSTRINGS, where the control stores the lParam as the item's
// data; with stored strings it would be read as a text pointer.
LRESULT WM_ListBox::AddItemData(LPARAM data) {
    return SendMessageA(hwnd_, LB_ADDSTRING, 0, data);
}

LPARAM WM_ListBox::GetItemData(int index) const {
    return SendMessageA(hwnd_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

// Combo box

LRESULT WM_ComboBox::AddString(const char* text, uint16_t langId) {
    return InsertString(-1, text, langId);
}

LRESULT WM_ComboBox::AddStringW(const wchar_t* text, uint16_t langId) {
    return InsertStringW(-1, text, langId);
}

LRESULT WM_ComboBox::InsertString(int index, const char* text, uint16_t langId) {
    return SendTextParamMessage(hwnd_, CB_INSERTSTRING, static_cast<WPARAM>(index), text,
                                EffectiveLangId(langId));
}

LRESULT WM_ComboBox::InsertStringW(int index, const wchar_t* text, uint16_t langId) {
    return SendTextParamMessageW(hwnd_, CB_INSERTSTRING, static_cast<WPARAM>(index), text,
                                 EffectiveLangId(langId));
}

// Unlike WM_ListBox::GetText this does not cut: the whole item fits or the answer is CB_ERR with
// an empty buffer. A bad index takes the same way out, since the length message answers a negative
// value.
LRESULT WM_ComboBox::GetLBText(int index, char* buffer, int size, uint16_t langId) {
    if (!buffer || size < 1) return CB_ERR;
    buffer[0] = '\0';
    if (!IsWindowUnicode(hwnd_)) {
        const LRESULT length = SendMessageA(hwnd_, CB_GETLBTEXTLEN, index, 0);
        // CB_GETLBTEXT takes no size: an item the buffer cannot hold is refused, not cut.
        if (length < 0 || length >= size) return CB_ERR;
        return SendMessageA(hwnd_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
    }
    const LRESULT length = SendMessageW(hwnd_, CB_GETLBTEXTLEN, index, 0);
    if (length < 0) return CB_ERR;
    std::vector<wchar_t> wide(static_cast<size_t>(length) + 1, L'\0');
    if (SendMessageW(hwnd_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(wide.data())) < 0) {
        return CB_ERR;
    }
    wide.back() = L'\0';
    // The 8-bit form may be longer than the item (a double-byte page): it must fit as well.
    const std::vector<char> narrow = Narrow(wide.data(), EffectiveLangId(langId));
    const size_t narrowLength = std::strlen(narrow.data());
    if (narrowLength >= static_cast<size_t>(size)) return CB_ERR;
    std::memcpy(buffer, narrow.data(), narrowLength + 1);
    return static_cast<LRESULT>(narrowLength);
}

LRESULT WM_ComboBox::GetLBTextW(int index, wchar_t* buffer, int size, uint16_t langId) {
    if (!buffer || size < 1) return CB_ERR;
    buffer[0] = L'\0';
    const bool unicode = IsWindowUnicode(hwnd_) != FALSE;
    const LRESULT length = unicode ? SendMessageW(hwnd_, CB_GETLBTEXTLEN, index, 0)
                                   : SendMessageA(hwnd_, CB_GETLBTEXTLEN, index, 0);
    // The length is in the control's own units; for an 8-bit control that is bytes. CB_GETLBTEXT
    // takes no size, so this test alone keeps a Unicode item within the buffer.
    if (length < 0 || length >= size) return CB_ERR;
    if (unicode) return SendTextMessageW(hwnd_, CB_GETLBTEXT, index, buffer, size, langId);
    // The 8-bit item is read whole: SendTextMessageW's buffer holds 2 x size bytes.
    return SendTextMessageW(hwnd_, CB_GETLBTEXT, index, buffer, size, EffectiveLangId(langId));
}

// The control matches the start of an item without regard to case, begins after start and wraps
// round; -1 searches from the top.
LRESULT WM_ComboBox::FindString(int start, const char* text, uint16_t langId) {
    return SendTextParamMessage(hwnd_, CB_FINDSTRING, static_cast<WPARAM>(start), text,
                                EffectiveLangId(langId));
}

LRESULT WM_ComboBox::FindStringW(int start, const wchar_t* text, uint16_t langId) {
    return SendTextParamMessageW(hwnd_, CB_FINDSTRING, static_cast<WPARAM>(start), text,
                                 EffectiveLangId(langId));
}

int WM_ComboBox::GetEditSel(int* start, int* end) const {
    const DWORD answer = static_cast<DWORD>(SendMessageA(hwnd_, CB_GETEDITSEL, 0, 0));
    // CB_ERR cut to 32 bits. Without this test both halves would read as 65535 instead of the
    // cleared selection and the 0 returned here.
    if (answer == 0xFFFFFFFFu) {
        if (start) *start = 0;
        if (end) *end = 0;
        return 0;
    }
    if (start) *start = LOWORD(answer);
    if (end) *end = HIWORD(answer);
    return 1;
}

LRESULT WM_ComboBox::SetEditSel(int start, int end) {
    return SendMessageA(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
}

LRESULT WM_ComboBox::ShowDropDown(BOOL show) {
    return SendMessageA(hwnd_, CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0);
}

LRESULT WM_ComboBox::LimitText(int characters) {
    return SendMessageA(hwnd_, CB_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

LRESULT WM_ComboBox::ResetContent() {
    return SendMessageA(hwnd_, CB_RESETCONTENT, 0, 0);
}

LRESULT WM_ComboBox::GetCount() const {
    return SendMessageA(hwnd_, CB_GETCOUNT, 0, 0);
}

LRESULT WM_ComboBox::GetCurSel() const {
    return SendMessageA(hwnd_, CB_GETCURSEL, 0, 0);
}

LRESULT WM_ComboBox::SetCurSel(int index) {
    return SendMessageA(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

LRESULT WM_ComboBox::SetItemData(int index, LPARAM data) {
    return SendMessageA(hwnd_, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

LRESULT WM_ComboBox::AddItemData(LPARAM data) {
    return SendMessageA(hwnd_, CB_ADDSTRING, 0, data);
}

LPARAM WM_ComboBox::GetItemData(int index) const {
    return SendMessageA(hwnd_, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

// Button and icon

LRESULT WM_Button::GetCheck() const {
    return SendMessageA(hwnd_, BM_GETCHECK, 0, 0);
}

void WM_Button::SetCheck(WPARAM state) {
    SendMessageA(hwnd_, BM_SETCHECK, state, 0);
}

// Returns the icon shown before; neither icon is destroyed here, so its owner still has to free
// it.
HICON WM_Icon::SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(
        SendMessageA(hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

HICON WM_Icon::GetIcon() const {
    return reinterpret_cast<HICON>(SendMessageA(hwnd_, STM_GETICON, 0, 0));
}

// Help and beep

HelpCallTable SetHelpCalls(const HelpCallTable& calls) {
    const HelpCallTable previous = g_helpCalls;
    g_helpCalls.winHelp = calls.winHelp ? calls.winHelp : SystemWinHelp;
    g_helpCalls.htmlHelp = calls.htmlHelp ? calls.htmlHelp : SystemHtmlHelp;
    return previous;
}

BOOL CallWinHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data) {
    return g_helpCalls.winHelp(owner, helpFile, command, data);
}

HWND CallHtmlHelp(HWND owner, const char* helpFile, UINT command, DWORD_PTR data) {
    return g_helpCalls.htmlHelp(owner, helpFile, command, data);
}

WarningBeepFunc SetWarningBeep(WarningBeepFunc beep) {
    const WarningBeepFunc previous = g_beep;
    g_beep = beep ? beep : SystemBeep;
    return previous;
}

void WarningBeep(UINT type) {
    g_beep(type);
}

BOOL WM_WinHelp::SetOwner(HWND owner) {
    owner_ = owner;
    return owner != nullptr;
}

namespace {

// Copies a name shorter than the room; a longer one is refused, never cut.
int CopyHelpName(char* room, size_t size, const char* name) {
    // Emptied first, so a refused name leaves no name rather than the former one; null is the way
    // to clear it.
    room[0] = '\0';
    if (!name) return 1;
    const size_t length = strnlen(name, size);
    if (length >= size) return 0;
    std::memcpy(room, name, length + 1);
    return 1;
}

} // namespace

int WM_WinHelp::SetFile(const char* name) {
    return CopyHelpName(file_, sizeof file_, name);
}

int WM_WinHelp::SetWindow(const char* name) {
    return CopyHelpName(window_, sizeof window_, name);
}

// The other Show methods end here. Joins the names in WinHelp's file>window form and counts each
// successful call, which Quit depends on. Without a file nothing is called.
BOOL WM_WinHelp::Show(UINT command, ULONG_PTR data) {
    if (!file_[0]) return 0;
    char helpFile[kFileSize];
    const size_t fileLength = std::strlen(file_);
    const size_t windowLength = std::strlen(window_);
    const size_t total = fileLength + (windowLength ? windowLength + 1 : 0);
    // total leaves out the terminator, hence >=: user.hlp with window main makes 8 + 1 + 4 = 13
    // characters and needs 14 bytes.
    if (total >= sizeof helpFile) return 0;
    std::memcpy(helpFile, file_, fileLength + 1);
    if (windowLength) {
        helpFile[fileLength] = '>';
        std::memcpy(helpFile + fileLength + 1, window_, windowLength + 1);
    }
    const BOOL answer = CallWinHelp(owner_, helpFile, command, data);
    if (answer) ++count_;
    return answer;
}

BOOL WM_WinHelp::ShowFinder() {
    return Show(HELP_FINDER, 0);
}

BOOL WM_WinHelp::ShowIndex() {
    return Show(HELP_INDEX, 0);
}

BOOL WM_WinHelp::ShowContext(ULONG_PTR topic) {
    return Show(HELP_CONTEXT, topic);
}

BOOL WM_WinHelp::ShowContextPopup(ULONG_PTR topic) {
    return Show(HELP_CONTEXTPOPUP, topic);
}

// Sends HELP_QUIT only while a successful Show is still counted, and takes back one count a call
// whatever WinHelp answers. It returns 1 in every case.
int WM_WinHelp::Quit() {
    if (file_[0] && count_ > 0) {
        (void)CallWinHelp(owner_, file_, HELP_QUIT, 0);
        --count_;
    }
    return 1;
}

// Tree view

HTREEITEM WM_Tree::InsertItem(const TVINSERTSTRUCTA* insert) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(hwnd_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
}

// Inserts as UTF-16 so that the text is converted with the given language's code page instead of
// the system's. The two structures differ only in the type of the text pointer, so the record is
// copied whole and that pointer replaced.
HTREEITEM WM_Tree::InsertItem(const TVINSERTSTRUCTA* insert, uint16_t langId) {
    if (!insert) return nullptr;
    TVINSERTSTRUCTW wide;
    static_assert(sizeof wide == sizeof *insert);
    std::memcpy(&wide, insert, sizeof wide);
    std::vector<wchar_t> text;
    const char* narrow = insert->item.pszText;
    // LPSTR_TEXTCALLBACKA is a marker, not an address; Widen would read through it. It is left in
    // place, as the wide marker has the same value.
    if ((insert->item.mask & TVIF_TEXT) && narrow && narrow != LPSTR_TEXTCALLBACKA) {
        text = Widen(narrow, EffectiveLangId(langId));
        wide.item.pszText = text.data();
    }
    HTREEITEM made = reinterpret_cast<HTREEITEM>(
        SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&wide)));
    if (!made) made = InsertItem(insert);
    return made;
}

BOOL WM_Tree::DeleteItem(HTREEITEM item) {
    return static_cast<BOOL>(
        SendMessageA(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL WM_Tree::DeleteAllItems() {
    return DeleteItem(TVI_ROOT);
}

BOOL WM_Tree::Expand(HTREEITEM item, UINT action) {
    return static_cast<BOOL>(
        SendMessageA(hwnd_, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)));
}

// Returns the list that was set before for this type; it is not freed here, so that stays with its
// owner.
HIMAGELIST WM_Tree::SetImageList(HIMAGELIST list, int type) {
    return reinterpret_cast<HIMAGELIST>(SendMessageA(
        hwnd_, TVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(list)));
}

BOOL WM_Tree::GetItem(TVITEMA* item) const {
    return static_cast<BOOL>(SendMessageA(hwnd_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL WM_Tree::SetItem(const TVITEMA* item) {
    return static_cast<BOOL>(SendMessageA(hwnd_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL WM_Tree::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEMA record = {};
    record.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    record.hItem = item;
    record.iImage = image;
    record.iSelectedImage = selectedImage;
    return SetItem(&record);
}

// Only the bits in stateMask change: state 0 with mask TVIS_BOLD clears bold and leaves the rest
// as it was.
BOOL WM_Tree::SetItemState(HTREEITEM item, UINT state, UINT stateMask) {
    TVITEMA record = {};
    record.mask = TVIF_HANDLE | TVIF_STATE;
    record.hItem = item;
    record.state = state;
    record.stateMask = stateMask;
    return SetItem(&record);
}

// 0 stands both for an item that cannot be read and for stored data of 0.
LPARAM WM_Tree::GetItemData(HTREEITEM item) const {
    TVITEMA record = {};
    record.mask = TVIF_HANDLE | TVIF_PARAM;
    record.hItem = item;
    return GetItem(&record) ? record.lParam : 0;
}

BOOL WM_Tree::SelectItem(HTREEITEM item) {
    return SendMessageA(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) ? 1 : 0;
}

namespace {

HTREEITEM NextItem(HWND tree, UINT relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

} // namespace

HTREEITEM WM_Tree::GetSelection() const {
    return NextItem(hwnd_, TVGN_CARET, nullptr);
}

HTREEITEM WM_Tree::GetRoot() const {
    return NextItem(hwnd_, TVGN_ROOT, nullptr);
}

HTREEITEM WM_Tree::GetChild(HTREEITEM item) const {
    // TVI_ROOT is a marker for the invisible root, not a real item, so its first child is asked
    // for with TVGN_ROOT.
    return item == TVI_ROOT ? GetRoot() : NextItem(hwnd_, TVGN_CHILD, item);
}

HTREEITEM WM_Tree::GetParentItem(HTREEITEM item) const {
    return NextItem(hwnd_, TVGN_PARENT, item);
}

HTREEITEM WM_Tree::GetNextSibling(HTREEITEM item) const {
    return NextItem(hwnd_, TVGN_NEXT, item);
}

// Searches depth first: start is compared before its children, and a child's whole subtree before
// the next sibling, so the first match from the top wins. The recursion goes as deep as the levels
// below start.
HTREEITEM WM_Tree::FindItemByData(LPARAM data, HTREEITEM start) const {
    if (start == TVI_ROOT) start = GetRoot();
    if (!start) return nullptr;
    if (GetItemData(start) == data) return start;
    for (HTREEITEM child = GetChild(start); child; child = GetNextSibling(child)) {
        if (HTREEITEM found = FindItemByData(data, child)) return found;
    }
    return nullptr;
}

// Owner-drawn items and image lists

int MeasureOwnerDrawItem(MEASUREITEMSTRUCT* item, const OwnerDrawOptions* options) {
    if (!item) return 0;
    const OwnerDrawOptions none = {};
    if (!options) options = &none;
    const uint32_t flags = options->flags;
    HWND window = (flags & ownerdraw::HasWindow) ? options->window : nullptr;
    int height = 0;
    if ((flags & ownerdraw::MinimumHeight) && options->minimumHeight > height) {
        height = options->minimumHeight;
    }
    HFONT font = nullptr;
    if (flags & ownerdraw::SelectFont) {
        font = options->font;
    } else if (window) {
        font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    }
    HDC dc = GetDC(window);
    if (font && dc) {
        HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICA metrics = {};
        if (GetTextMetricsA(dc, &metrics) && metrics.tmHeight + 2 > height) {
            height = metrics.tmHeight + 2;
        }
        SelectObject(dc, previous);
    }
    if (flags & ownerdraw::DrawBitmap) {
        int width = 0;
        int bitmapHeight = 0;
        int cellWidth = 0;
        int cellHeight = 0;
        GetBitmapSize(options->bitmap, &width, &bitmapHeight, &cellWidth, &cellHeight);
        // Both bits of 0x802 must be set: flags with only 0x800 or only 0x002 of them keep the
        // full bitmap size.
        const bool cells = (flags & 0x802) == 0x802;
        if (cells) {
            width = cellWidth;
            bitmapHeight = cellHeight;
        }
        if (item->CtlType == ODT_MENU) {
            if (bitmapHeight > height) height = bitmapHeight;
            item->itemWidth = static_cast<UINT>(width);
        }
    }
    if (dc) ReleaseDC(window, dc);
    item->itemHeight = static_cast<UINT>(height);
    return 1;
}

// Frees the list held so far before loading, so a failed load leaves none and returns null.
HIMAGELIST WM_ImageList::Load(UINT bitmapId, int imageWidth, int growth, COLORREF mask) {
    Destroy();
    list_ = ImageList_LoadImageA(GetModuleInstance(), MAKEINTRESOURCEA(bitmapId), imageWidth,
                                 growth, mask, IMAGE_BITMAP, 0);
    return list_;
}

int WM_ImageList::Destroy() {
    if (list_) ImageList_Destroy(list_);
    // Cleared so that a second Destroy does nothing.
    list_ = nullptr;
    return 1;
}

// Takes over the handle, which a later Destroy or Load frees. The list held before is not freed
// here: detach or destroy it first.
BOOL WM_ImageList::Attach(HIMAGELIST list) {
    list_ = list;
    return list != nullptr;
}

// Hands the list to the caller, who must free it; Destroy then finds nothing.
HIMAGELIST WM_ImageList::Detach() {
    HIMAGELIST list = list_;
    list_ = nullptr;
    return list;
}
