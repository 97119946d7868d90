/*
 * Runs platform property sheets from page and sheet objects whose texts are held in both character
 * sets. Each page stores its own address in its page record; PageProc gets it back at
 * WM_INITDIALOG and keeps it in the window's DWLP_USER slot, so later messages reach that page's
 * handlers. DoModal copies the page records, adds the titles in the system's character set and
 * calls the platform, or the replacement set with SetPropertySheetCalls. File-level variables
 * carry the running sheet and its tab font into SheetCallback, so they are set before that call
 * and cleared after it. Pages, caption and tab font must be in place before DoModal.
 */
#include "base/ui/propsheet.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/systraits.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"

namespace {

constexpr int kResourceStringSize = 256;

PropertySheetCalls g_sheetCalls = {};

// Handed from DoModal to the sheet callback: one sheet runs at a time.
HFONT g_pendingTabFont = nullptr;
// The callback receives only the window, a message and a parameter, so it finds its
// DL_PropertySheet here.
DL_PropertySheet* g_runningSheet = nullptr;

INT_PTR SheetA(const PROPSHEETHEADERA* header) {
    return g_sheetCalls.sheetA ? g_sheetCalls.sheetA(header) : PropertySheetA(header);
}

INT_PTR SheetW(const PROPSHEETHEADERW* header) {
    return g_sheetCalls.sheetW ? g_sheetCalls.sheetW(header) : PropertySheetW(header);
}

void SetDialogValue(HWND window, int index, LONG_PTR value) {
    if (IsWindowUnicode(window))
        SetWindowLongPtrW(window, index, value);
    else
        SetWindowLongPtrA(window, index, value);
}

LONG_PTR GetDialogValue(HWND window, int index) {
    return IsWindowUnicode(window) ? GetWindowLongPtrW(window, index)
                                   : GetWindowLongPtrA(window, index);
}

} // namespace

// SheetText

bool SheetText::Set(const char* text, uint32_t codePage) {
    // The old pair goes first, so a failed allocation leaves both forms none and never one new
    // text beside an old one.
    Clear();
    if (!text) return true;
    const size_t length = std::strlen(text);
    narrow_.reset(new (std::nothrow) char[length + 1]);
    // Zero-filled, so a conversion that stops early still ends in a terminator. One unit per byte
    // is enough: four bytes forming two double-byte characters need only two units of the five
    // allocated.
    wide_.reset(new (std::nothrow) wchar_t[length + 1]());
    if (!narrow_ || !wide_) {
        Clear();
        return false;
    }
    std::memcpy(narrow_.get(), text, length + 1);
    // A byte the code page lacks leaves what converted before it.
    (void)AnsiToUnicode(reinterpret_cast<char16_t*>(wide_.get()), text, length + 1, codePage);
    wide_[length] = L'\0';
    return true;
}

bool SheetText::SetW(const wchar_t* text, uint32_t codePage) {
    Clear();
    if (!text) return true;
    const size_t length = std::wcslen(text);
    // Two bytes a character hold any of the double-byte code pages.
    const size_t room = 2 * length + 1;
    wide_.reset(new (std::nothrow) wchar_t[length + 1]);
    // For three characters room is 7: up to six bytes and the terminator. The zero fill ends a
    // shorter result, and the last byte is set to zero again after the conversion.
    narrow_.reset(new (std::nothrow) char[room]());
    if (!narrow_ || !wide_) {
        Clear();
        return false;
    }
    std::memcpy(wide_.get(), text, (length + 1) * sizeof(wchar_t));
    // A character the code page lacks becomes its default character; the rest stands.
    (void)UnicodeToAnsi(narrow_.get(), reinterpret_cast<const char16_t*>(text), room, codePage);
    narrow_[room - 1] = '\0';
    return true;
}

void SheetText::Clear() {
    narrow_.reset();
    wide_.reset();
}

// DL_PropertyPage

DL_PropertyPage::DL_PropertyPage(UINT resourceId) : DL_Dialog(resourceId, nullptr), record_() {
    record_.dwSize = sizeof(PropSheetPageRecord);
    // Read once, at construction: a later SetModuleInstance does not change the module of a page
    // that already exists.
    record_.hInstance = GetModuleInstance();
    record_.pszTemplate = MAKEINTRESOURCEA(resourceId);
    record_.pfnDlgProc = &DL_PropertyPage::PageProc;
    // The record holds the page's address, so the page must stay at that address for as long as a
    // sheet uses the record.
    record_.lParam = reinterpret_cast<LPARAM>(this);
}

DL_PropertyPage::~DL_PropertyPage() = default;

INT_PTR DL_PropertyPage::OnInitDialog(WPARAM, LPARAM) {
    return 1;
}

BOOL DL_PropertyPage::OnOK() {
    return FALSE;
}

BOOL DL_PropertyPage::OnCancel() {
    return FALSE;
}

int DL_PropertyPage::OnKillActive() {
    return 1;
}

int DL_PropertyPage::OnSetActive() {
    return 1;
}

int DL_PropertyPage::OnApply() {
    return 1;
}

void DL_PropertyPage::OnReset() {}

int DL_PropertyPage::OnQueryCancel() {
    return 1;
}

void DL_PropertyPage::SetTitle(const char* text, uint16_t langId) {
    (void)title_.Set(text, GetAnsiCodePageOfLangId(EffectiveLangId(langId)));
}

void DL_PropertyPage::SetTitleW(const wchar_t* text, uint16_t langId) {
    (void)title_.SetW(text, GetAnsiCodePageOfLangId(EffectiveLangId(langId)));
}

void DL_PropertyPage::SetTitleFromResource(UINT stringId, uint16_t langId, HMODULE module) {
    char text[kResourceStringSize];
    // Resolved once here, so that the string lookup and the code page used in SetTitle agree on
    // the language even when 0 was passed.
    langId = EffectiveLangId(langId);
    // A missing string leaves the buffer empty: the title becomes empty.
    (void)LoadStringForLanguage(stringId, text, sizeof text, langId, module);
    SetTitle(text, langId);
}

INT_PTR CALLBACK DL_PropertyPage::PageProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_INITDIALOG && lParam) {
        // The sheet's copy of the page record; its parameter is the page.
        auto* record = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        auto* page = reinterpret_cast<DL_PropertyPage*>(record->lParam);
        if (page) {
            page->Attach(window);
            // Stored before the lookup below, so that WM_INITDIALOG itself already reaches
            // OnInitDialog through the same path as later messages.
            SetDialogValue(window, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
        }
    }
    auto* page = reinterpret_cast<DL_PropertyPage*>(GetDialogValue(window, DWLP_USER));
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no page yet and get the default
    // handling.
    if (!page) return 0;
    switch (message) {
    case WM_DESTROY:
        page->OnDestroy(window);
        return 0;
    case WM_CLOSE:
        page->OnClose(window);
        return 0;
    case WM_NOTIFY:
        return lParam ? page->OnSheetNotify(window, reinterpret_cast<const NMHDR*>(lParam)) : 0;
    case WM_HELP:
        page->OnHelp(window, reinterpret_cast<HELPINFO*>(lParam));
        return 1;
    case WM_INITDIALOG:
        return page->OnInitDialog(wParam, lParam);
    case WM_COMMAND:
        page->DispatchCommand(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam),
                              HIWORD(wParam));
        return 0;
    default:
        return 0;
    }
}

// An answer travels in two parts: the value goes into DWLP_MSGRESULT, and returning 1 tells the
// dialog manager to pass that value on. Returning 0 leaves the notification to the default.
INT_PTR DL_PropertyPage::OnSheetNotify(HWND window, const NMHDR* header) {
    switch (header->code) {
    case PSN_SETACTIVE:
        // 0 accepts the activation; -1 makes the sheet move on to another page.
        SetDialogValue(window, DWLP_MSGRESULT, OnSetActive() ? 0 : -1);
        return 1;
    case PSN_KILLACTIVE:
        // The sense is reversed: the handler's 1 means the page may be left, while TRUE to the
        // sheet means it must stay.
        SetDialogValue(window, DWLP_MSGRESULT, OnKillActive() ? FALSE : TRUE);
        return 1;
    case PSN_APPLY:
        // A handler's 0 stops the apply and keeps the sheet open on this page.
        SetDialogValue(window, DWLP_MSGRESULT,
                       OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        return 1;
    case PSN_RESET:
        OnReset();
        SetDialogValue(window, DWLP_MSGRESULT, 0);
        return 1;
    case PSN_HELP:
        SetDialogValue(window, DWLP_MSGRESULT, 0);
        return 1;
    case PSN_QUERYCANCEL:
        if (OnQueryCancel()) return 0;
        // The sheet reads the refusal from the message result: the dialog manager clears it
        // before every message, so a refusal without it would let the cancel go ahead.
        SetDialogValue(window, DWLP_MSGRESULT, TRUE);
        return 1;
    default:
        return 0;
    }
}

// DL_PropertySheet

PropertySheetCalls SetPropertySheetCalls(const PropertySheetCalls& calls) {
    const PropertySheetCalls previous = g_sheetCalls;
    g_sheetCalls = calls;
    return previous;
}

DL_PropertySheet::DL_PropertySheet(HWND owner) : header_() {
    header_.dwSize = sizeof(PROPSHEETHEADERA);
    // PSH_PROPSHEETPAGE makes the platform read the pages from the ppsp array instead of page
    // handles; without PSH_USECALLBACK it would ignore pfnCallback.
    header_.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    header_.hwndParent = owner;
    header_.pfnCallback = &DL_PropertySheet::SheetCallback;
}

DL_PropertySheet::~DL_PropertySheet() {
    // Keeps the callback from reaching a destroyed sheet.
    if (g_runningSheet == this) g_runningSheet = nullptr;
    pages_.RemoveAll();
}

BOOL DL_PropertySheet::EndDialog(INT_PTR) {
    return FALSE;
}

int DL_PropertySheet::AddPage(DL_PropertyPage* page) {
    // DoModal takes the page count and records before the window exists, so a page added later
    // would not be shown.
    if (!page || hwnd_) return 0;
    return pages_.Add(page) >= 0 ? 1 : 0;
}

DL_PropertyPage* DL_PropertySheet::GetPage(int index) const {
    return static_cast<DL_PropertyPage*>(pages_.GetAt(index));
}

void DL_PropertySheet::SetCaption(const char* text, uint16_t langId) {
    (void)caption_.Set(text, GetAnsiCodePageOfLangId(EffectiveLangId(langId)));
}

void DL_PropertySheet::SetCaptionW(const wchar_t* text, uint16_t langId) {
    (void)caption_.SetW(text, GetAnsiCodePageOfLangId(EffectiveLangId(langId)));
}

void DL_PropertySheet::SetCaptionFromResource(UINT stringId, uint16_t langId, HMODULE module) {
    char text[kResourceStringSize];
    langId = EffectiveLangId(langId);
    (void)LoadStringForLanguage(stringId, text, sizeof text, langId, module);
    SetCaption(text, langId);
}

INT_PTR DL_PropertySheet::DoModal() {
    const bool wide = IsUnicodeSystem();
    const int count = pages_.GetCount();
    std::unique_ptr<PropSheetPageRecord[]> records;
    if (count > 0) {
        records.reset(new (std::nothrow) PropSheetPageRecord[count]);
        // Nothing shared has been set at this point, so there is nothing to undo.
        if (!records) return -1;
    }
    // Works on a copy: header_ keeps its constructor values, and each run builds caption and pages
    // anew.
    PROPSHEETHEADERA header = header_;
    const void* caption = wide ? static_cast<const void*>(caption_.Wide())
                               : static_cast<const void*>(caption_.Narrow());
    // The cast only fits the member's type. On a Unicode system the pointer is to UTF-16 text, and
    // SheetW reads it as such.
    if (caption) header.pszCaption = static_cast<LPCSTR>(caption);
    header.nPages = static_cast<UINT>(count);
    header.ppsp = records.get();
    for (int i = 0; i < count; ++i) {
        const DL_PropertyPage* page = GetPage(i);
        // The title and its flag go into the copy, so a title cleared between two runs leaves
        // nothing behind in the page's own record. The title text is not copied; it stays in the
        // page's buffer.
        records[i] = page->GetPageRecord();
        const void* title = wide ? static_cast<const void*>(page->GetTitleW())
                                 : static_cast<const void*>(page->GetTitle());
        if (title) {
            records[i].dwFlags |= PSP_USETITLE;
            records[i].pszTitle = static_cast<LPCSTR>(title);
        }
    }
    g_pendingTabFont = nullptr;
    if (tabFont) g_pendingTabFont = tabFont;
    // Must precede the platform call, because SheetCallback runs inside it.
    g_runningSheet = this;
    INT_PTR result;
    if (wide) {
        // The two headers differ only in the character set of their texts.
        PROPSHEETHEADERW wideHeader;
        static_assert(sizeof wideHeader == sizeof header, "the sheet headers");
        std::memcpy(&wideHeader, &header, sizeof header);
        result = SheetW(&wideHeader);
    } else {
        result = SheetA(&header);
    }
    // The callback drops the font only when it finds a tab control; clearing it here keeps it from
    // reaching the next sheet.
    g_pendingTabFont = nullptr;
    g_runningSheet = nullptr;
    // Undoes the Attach made in SheetCallback, as the window is gone once the modal call returns.
    Detach();
    return result;
}

int CALLBACK DL_PropertySheet::SheetCallback(HWND window, UINT message, LPARAM) {
    if (message != PSCB_INITIALIZED) return 0;
    // A sheet that already has a window keeps it.
    if (g_runningSheet && !g_runningSheet->GetHwnd()) g_runningSheet->Attach(window);
    HWND tab = FindWindowExW(window, nullptr, WC_TABCONTROLW, nullptr);
    if (tab) {
        if (g_pendingTabFont) {
            // The control uses the font without copying it, so the owner must keep it alive while
            // the sheet is shown.
            SendMessageW(tab, WM_SETFONT, reinterpret_cast<WPARAM>(g_pendingTabFont), TRUE);
            g_pendingTabFont = nullptr;
        }
        const LONG style = GetWindowLongW(tab, GWL_STYLE);
        // Only this one bit is removed; the other style bits are written back as read.
        SetWindowLongW(tab, GWL_STYLE, style & ~TCS_MULTILINE);
    }
    return 0;
}
