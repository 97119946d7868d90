// Property sheets of the library: a page is a dialog of the library's module whose procedure
// answers the sheet's notifications through the page's handlers; the sheet hands its pages'
// records to the platform in either character set, with a caption, page titles and a tab font.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <cstdint>
#include <memory>

#include "base/containers.h"
#include "base/ui/dialog.h"

// The page record of 64-bit code in its full form (104 bytes): the header bitmap after the
// members the platform headers here know.
struct PropSheetPageRecord : PROPSHEETPAGEA {
    union {
        HBITMAP hbmHeader;
        LPCSTR pszbmHeader;
    };
};
static_assert(sizeof(PropSheetPageRecord) == 104, "the platform's page record");
static_assert(sizeof(PROPSHEETHEADERA) == 96, "the platform's sheet header");

// A title or caption kept in both character sets: the text as given and its conversion with the
// LANGID's code page.
class SheetText {
public:
    // None clears both. false when memory runs out (both are then none).
    bool Set(const char* text, uint32_t codePage);
    bool SetW(const wchar_t* text, uint32_t codePage);
    void Clear();
    const char* Narrow() const { return narrow_.get(); }
    const wchar_t* Wide() const { return wide_.get(); }

private:
    std::unique_ptr<char[]> narrow_;
    std::unique_ptr<wchar_t[]> wide_;
};

class DL_PropertyPage : public DL_Dialog {
public:
    // The page of the dialog template (the library's module), with no title.
    explicit DL_PropertyPage(UINT resourceId);
    ~DL_PropertyPage() override;

    // Answers 1; a page is placed by its sheet, not centred.
    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // The sheet's buttons reach the pages as notifications: these do nothing.
    BOOL OnOK() override;
    BOOL OnCancel() override;
    // Each answers 1: leave the page, show it, take the changes, let the sheet be cancelled.
    virtual int OnKillActive();
    virtual int OnSetActive();
    virtual int OnApply();
    virtual void OnReset();
    virtual int OnQueryCancel();

    // LANGID 0 is the window LANGID. None clears the title.
    void SetTitle(const char* text, uint16_t langId = 0);
    void SetTitleW(const wchar_t* text, uint16_t langId = 0);
    // The string (module none: the library's) through SetTitle.
    void SetTitleFromResource(UINT stringId, uint16_t langId = 0, HMODULE module = nullptr);
    const char* GetTitle() const { return title_.Narrow(); }
    const wchar_t* GetTitleW() const { return title_.Wide(); }

    const PropSheetPageRecord& GetPageRecord() const { return record_; }

    // The page's dialog procedure (in the page record): attaches the page at WM_INITDIALOG and
    // answers the sheet's notifications through the handlers.
    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    INT_PTR OnSheetNotify(HWND window, const NMHDR* header);

    PropSheetPageRecord record_;
    SheetText title_;
};

// The platform's sheet calls, replaceable by tests (a none field: the system's).
struct PropertySheetCalls {
    INT_PTR (*sheetA)(const PROPSHEETHEADERA* header);
    INT_PTR (*sheetW)(const PROPSHEETHEADERW* header);
};
// Answers the table in use before.
PropertySheetCalls SetPropertySheetCalls(const PropertySheetCalls& calls);

class DL_PropertySheet : public WM_Window {
public:
    explicit DL_PropertySheet(HWND owner);
    // Lets go of the pages (they are not destroyed).
    ~DL_PropertySheet() override;

    // Does nothing: the sheet ends by its buttons.
    virtual BOOL EndDialog(INT_PTR result);

    // Appends the page (not owned; it must outlive DoModal). Ignored (0) once the sheet has a
    // window, or for none; else 1.
    int AddPage(DL_PropertyPage* page);
    int GetPageCount() const { return pages_.GetCount(); }
    DL_PropertyPage* GetPage(int index) const;

    void SetCaption(const char* text, uint16_t langId = 0);
    void SetCaptionW(const wchar_t* text, uint16_t langId = 0);
    void SetCaptionFromResource(UINT stringId, uint16_t langId = 0, HMODULE module = nullptr);
    const char* GetCaption() const { return caption_.Narrow(); }
    const wchar_t* GetCaptionW() const { return caption_.Wide(); }

    // Set on the tab control when the sheet starts (not owned).
    HFONT tabFont = nullptr;

    // Runs the sheet (UTF-16 on a Unicode system); while it runs the sheet's window is attached.
    // Answers the platform's result, or -1 without showing when the page records cannot be
    // allocated. One sheet at a time.
    INT_PTR DoModal();

    const PROPSHEETHEADERA& GetHeader() const { return header_; }

    // The sheet callback: at PSCB_INITIALIZED the pending tab font goes to the tab control, the
    // tabs stay on one row (TCS_MULTILINE cleared) and the running sheet gets its window.
    static int CALLBACK SheetCallback(HWND window, UINT message, LPARAM lParam);

private:
    PROPSHEETHEADERA header_;
    CIArray pages_;
    SheetText caption_;
};
