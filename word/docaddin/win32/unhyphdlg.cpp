/*
 * Fills the dialog with texts in the interface language, opens its help and turns the code field
 * into the mark text on OK. The same default code string is used twice: as the list's one entry
 * when the dialog opens and as the default for reading the field. A host takes MarkText afterwards
 * and can turn it into a number with CodeOfMarkText.
 */
#include "word/docaddin/win32/unhyphdlg.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "base/langid.h"
#include "base/ui/resources.h"
#include "word/docaddin/rehyphenate.h"
#include "word/docaddin/win32/hyphstrings.h"
#include "word/docaddin/win32/runcmds.h"

CUnHyphDlg::CUnHyphDlg(HWND parent, uint16_t interfaceLanguage)
    : DL_Dialog(kUnHyphDialog, parent), interfaceLanguage_(interfaceLanguage) {}

// Control 0 stands for the dialog's own caption. The room of 512 is counted in characters, not
// bytes.
void CUnHyphDlg::SetText(int control, UINT stringId) {
    wchar_t buffer[512] = {};
    LoadStringForLanguageW(stringId, buffer, 512, interfaceLanguage_, nullptr);
    if (control == 0)
        SetWindowTextW(GetHwnd(), buffer);
    else
        SetDlgItemTextW(GetHwnd(), control, buffer);
}

INT_PTR CUnHyphDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = DL_Dialog::OnInitDialog(wParam, lParam);
    SetText(0, hyphtext::UnCaption);
    SetText(hyphdlg::Description, hyphtext::UnDescription);
    SetText(hyphdlg::CodeLabel, hyphtext::CodeLabel);
    SetText(IDCANCEL, hyphtext::Cancel);
    SetText(hyphdlg::Help, hyphtext::Help);
    char16_t ok[64] = {};
    GetButtonCaptionW(caption::Ok, ok, 64, interfaceLanguage_);
    // The cast works because wchar_t has 16 bits on Windows, like char16_t.
    SetDlgItemTextW(GetHwnd(), IDOK, reinterpret_cast<const wchar_t*>(ok));
    const HWND code = ::GetDlgItem(GetHwnd(), hyphdlg::Code);
    SendMessageW(code, CB_RESETCONTENT, 0, 0);
    // Three characters and a terminator are just what mark_ holds.
    SendMessageW(code, CB_LIMITTEXT, 3, 0);
    wchar_t defaultCode[16] = {};
    LoadStringForLanguageW(hyphtext::DefaultCode, defaultCode, 16, interfaceLanguage_, nullptr);
    SendMessageW(code, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(defaultCode));
    SendMessageW(code, CB_SETCURSEL, 0, 0);
    return result;
}

// The only place that changes mark_, so leaving the dialog another way keeps its initial text.
BOOL CUnHyphDlg::OnOK() {
    char field[64] = {};
    GetDlgItemTextA(GetHwnd(), hyphdlg::Code, field, sizeof field);
    char defaultCode[16] = {};
    LoadStringForLanguage(hyphtext::DefaultCode, defaultCode, sizeof defaultCode,
                          interfaceLanguage_, nullptr);
    ReadCodeText(field, defaultCode, mark_);
    return EndDialog(IDOK);
}

LRESULT CUnHyphDlg::OnCommand(HWND window, int controlId, HWND control, UINT code) {
    if (controlId != hyphdlg::Help) return DL_Dialog::OnCommand(window, controlId, control, code);
    char folder[MAX_PATH];
    char file[MAX_PATH];
    // Without an installation there is no help to open; the shell shows its own failures.
    if (GetInstallFolder(folder, sizeof folder) == 0 &&
        std::snprintf(file, sizeof file, "%sUnHyph.chm", folder) < static_cast<int>(sizeof file))
        (void)ShellExecuteA(GetHwnd(), "open", file, nullptr, folder, SW_SHOWNORMAL);
    return 0;
}

// Takes digits only: "31" goes through 3 to 31, while "3a", a blank or a sign gives 0, the same
// answer as for "0". Three digits reach 999 at most; a longer text must stay within int32_t.
int32_t CodeOfMarkText(const char* text) {
    if (!text || !*text) return 0;
    int32_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + (*p - '0');
    }
    return value;
}
