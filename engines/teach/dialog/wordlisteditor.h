// The word-list editor of the user-dictionary manager (template 116, CDicDlg): the whole list in
// one multi-line edit, saved so that no word is lost. Lists of 32,768 bytes and more go to the
// text editor instead (OpenInTextEditor).
//
// A save writes the text to a new file beside the list, copies the list to its ".bak" and puts the
// new file in place in one step; any failure keeps the dialog open, the list as it was, and
// beeps. An 8-bit list whose code page cannot hold the text is saved as UTF-16 with the
// byte-order mark rather than losing characters (the core's word-list reader takes both).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ui/dialog.h"
#include "engines/speller/api/vocdescriptor.h"
#include "engines/teach/manager/vocmaster.h"

// Lists from this size on open in the text editor.
inline constexpr uint32_t kWordListEditorLimit = 32768;

// Runs the program (none: "notepad.exe") with the quoted path as its only argument. A program
// without a folder is taken from the system folder only, never from the search path. 50 for a
// path holding '"' (it would end the argument), 2 when the program cannot be started, else 0.
tagVELTErrorCode OpenInTextEditor(const char* program, const char* path);

// The editor for a word list (type 2; 50 otherwise); Cancel answers 0.
tagVELTErrorCode RunWordListEditor(const VocMasterDialogCall& call);

class CDicDlg : public DL_Dialog {
public:
    CDicDlg(const VocMasterDialogCall& call, HWND owner, bool utf16);

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    BOOL OnOK() override;
    BOOL OnCancel() override;
    LRESULT OnCommand(HWND window, int id, HWND control, UINT code) override;
    LRESULT OnDrawItem(HWND window, DRAWITEMSTRUCT* item) override;
    LRESULT OnHelp(HWND window, HELPINFO* help) override;
    ~CDicDlg() override;

    // The list's text as it would be saved: UTF-16 (with the mark) when asked or needed.
    static bool Encode(const wchar_t* text, int length, UINT codePage, bool utf16,
                       std::string* bytes);

private:
    tagVELTErrorCode Load();
    tagVELTErrorCode Save();
    tagVELTErrorCode ShowProperties();
    std::wstring Text() const;
    UINT CodePage() const;

    const CSYS_VocMaster* master_;
    velt::tagVocDescriptor descriptor_;
    char path_[MAX_PATH] = {};
    char name_[MAX_PATH] = {};
    uint32_t mode_;
    bool utf16_;
    HFONT labelFont_ = nullptr;
    HBITMAP labelBitmap_ = nullptr;
};
