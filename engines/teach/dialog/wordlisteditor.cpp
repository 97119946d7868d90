/*
 * Edits a word list as plain text in a modal dialog. RunWordListEditor checks the call, hands a
 * large list to an outside program and otherwise runs CDicDlg. The dialog loads the file into its
 * edit control, which then holds the only copy of the text being edited; Text reads it back and
 * Encode makes the bytes for both Save and ShowProperties. The member utf16_ carries the file's
 * format from the statistics or the loaded mark to the save. New bytes go to a temporary file
 * first, so the list itself is touched only by the last step of a save.
 */
#include "engines/teach/dialog/wordlisteditor.h"

#include <cstring>
#include <string>

#include "base/files.h"
#include "base/ui/controls.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "base/ui/sysfont.h"
#include "engines/teach/dialog/teachids.h"
#include "engines/teach/dialog/vocdialogs.h"
#include "engines/teach/manager/uservocman.h"
#include "store/vocmanager.h"

namespace {

// One of these rights is enough to make the text editable; with none of them the edit control is
// read-only.
constexpr uint32_t kEditModes = kVocEditAdd | kVocEditChange | kVocEditDelete;
constexpr int32_t kStateUtf16 = 4;
constexpr uint32_t kReadBinary = 0x8000;
constexpr uint32_t kCreateForWriting = 0x8001;

// Writes the bytes as a new file; 0, or the file layer's code.
tagVELTErrorCode WriteWholeFile(const char* path, const std::string& bytes) {
    FileHandle file = CreateFileHandleA(path, kCreateForWriting);
    if (!IsValidFileHandle(file)) return MapLastErrorToCode(VELT_E_READ_WRITE);
    const int32_t written = WriteFileHandle(file, bytes.data(), static_cast<int32_t>(bytes.size()));
    // The file is closed before the result is judged, so a short write leaves no handle open. A
    // failed close counts as a failed write. The partial file stays on disk, and the callers
    // delete it.
    const bool closed = CloseFileHandle(file) == 0;
    if (written != static_cast<int32_t>(bytes.size()) || !closed) return VELT_E_READ_WRITE;
    return VELT_OK;
}

// The system folder's program of a bare name; the given path otherwise.
bool ProgramPath(const char* program, std::wstring* path) {
    const std::string name = program && program[0] ? program : "notepad.exe";
    // Any separator or colon makes the name a path that is used as given. "notepad.exe" has none
    // and gets the system folder in front.
    const bool bare = name.find_first_of("\\/:") == std::string::npos;
    wchar_t wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, MAX_PATH)) return false;
    if (!bare) {
        *path = wide;
        return true;
    }
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // For a buffer that is too small the call answers the size it needs, so a length of MAX_PATH
    // or more is a failure too.
    if (length == 0 || length >= MAX_PATH) return false;
    *path = std::wstring(system) + L"\\" + wide;
    return true;
}

} // namespace

tagVELTErrorCode OpenInTextEditor(const char* program, const char* path) {
    if (!path || std::strchr(path, '"')) return VELT_E_BAD_ARGUMENT;
    std::wstring application;
    if (!ProgramPath(program, &application)) return VELT_E_NOT_AVAILABLE;
    wchar_t file[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, file, MAX_PATH)) return VELT_E_BAD_ARGUMENT;
    // The program's own name first, then the file, both quoted.
    std::wstring command = L"\"" + application + L"\" \"" + file + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, hence the modifiable string. Because the
    // application is passed separately, Windows does not have to find the program by parsing that
    // line.
    if (!CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return VELT_E_NOT_AVAILABLE;
    // Nobody waits for the program: closing the handles leaves it running, and VELT_OK says only
    // that it started.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return VELT_OK;
}

tagVELTErrorCode RunWordListEditor(const VocMasterDialogCall& call) {
    if (!call.master || !call.descriptor || !call.descriptor->path) return VELT_E_BAD_ARGUMENT;
    if (call.descriptor->type != velt::kVocTypeWordList) return VELT_E_BAD_ARGUMENT;
    HWND owner = call.owner ? static_cast<HWND>(call.owner) : GetActiveWindow();
    bool utf16 = false;
    // Without a manager there are no statistics: the size limit is not applied, and the format is
    // decided by the byte-order mark in Load.
    if (CVELT_IVocManager* manager = call.master->Manager()) {
        tagVocStatInfo info = {};
        const tagVocSpec vocFile{VELT_VOC_KIND_LIST, 4, call.descriptor->path, nullptr};
        const tagVELTErrorCode read = manager->GetVocInfo(&vocFile, &info);
        // VELT_E_NOTHING_TO_DO does not stop the editor; info was zeroed, so the fields tested
        // below are defined in that case as well.
        if (read != VELT_OK && read != VELT_E_NOTHING_TO_DO) return read;
        utf16 = (info.formatFlags & kStateUtf16) != 0;
        // A list of 32,767 bytes still opens in the dialog, one of 32,768 in the text editor. The
        // answer is then that of the start, not of the editing.
        if (info.fileInfo.size >= kWordListEditorLimit)
            return OpenInTextEditor(nullptr, call.descriptor->path);
    }
    CDicDlg dialog(call, owner, utf16);
    dialog.SetDialogFont(static_cast<HFONT>(call.master->UiFont()));
    const INT_PTR result = dialog.DoModal();
    if (result == -1) return VELT_E_NOT_AVAILABLE;
    // OnCancel ends the dialog with VELT_E_STOPPED, which is no error for the caller. Other codes
    // pass through, among them a load failure from OnInitDialog.
    if (result == VELT_E_STOPPED) return VELT_OK;
    return static_cast<tagVELTErrorCode>(result);
}

CDicDlg::CDicDlg(const VocMasterDialogCall& call, HWND owner, bool utf16)
    : DL_Dialog(IDD_WORDLIST_EDITOR, owner), master_(call.master), mode_(call.mode), utf16_(utf16) {
    descriptor_ = *call.descriptor;
    std::snprintf(path_, sizeof path_, "%s", call.descriptor->path);
    if (call.descriptor->name) std::snprintf(name_, sizeof name_, "%s", call.descriptor->name);
    // The copied descriptor still points at the caller's strings; from here on it uses the
    // dialog's own buffers. An empty name becomes null.
    descriptor_.path = path_;
    descriptor_.name = name_[0] ? name_ : nullptr;
}

// Windows gives the page as decimal text, "1251" for Russian. A language without an ANSI page
// gives 0, which ends in CP_ACP like a missing language or a failed query.
UINT CDicDlg::CodePage() const {
    char text[8] = {};
    const LCID locale = MAKELCID(master_->LangId(), SORT_DEFAULT);
    if (!master_->LangId() ||
        !GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text))
        return CP_ACP;
    const UINT page = static_cast<UINT>(std::strtoul(text, nullptr, 10));
    return page ? page : CP_ACP;
}

INT_PTR CDicDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    DL_Dialog::OnInitDialog(wParam, lParam);
    HWND window = GetHwnd();
    const uint16_t ui = master_->UiLangId();
    auto text = [&](int control, UINT id) {
        SetVocText(window, control, id, ui, static_cast<HMODULE>(master_->Module()));
    };
    text(0, IDS_VOC_EDIT_CAPTION);
    text(IDOK, IDS_TEACH_OK);
    text(IDCANCEL, IDS_TEACH_CANCEL);
    text(IDC_TEACH_HELP, IDS_TEACH_HELP);
    text(IDC_VOC_PROPERTIES, IDS_VOC_PROPERTIES);
    text(IDC_VOC_LIST_LABEL, IDS_VOC_WORD_LIST);
    text(IDC_TEACH_DICTIONARY_LABEL, IDS_TEACH_DICTIONARY);
    // The properties come from the manager's statistics, so without a manager the button is
    // hidden.
    if (!master_->Manager()) ShowWindow(::GetDlgItem(window, IDC_VOC_PROPERTIES), SW_HIDE);
    // Help needs the help file; the editor shows none of its own.
    const char* help = master_->HelpPath();
    EnableWindow(::GetDlgItem(window, IDC_TEACH_HELP), help[0] && IsExistingFile(help));
    SetDlgItemTextA(window, IDC_VOC_NAME, name_[0] ? name_ : path_);
    // File names and paths are in the system's ANSI code page.
    labelFont_ = CreateDefaultDialogFont(0);
    labelBitmap_ = LoadBitmapResource(IDB_TEACH_DIC_PLAIN, GetModuleInstance());
    HWND edit = ::GetDlgItem(window, IDC_VOC_LIST);
    if (master_->WordFont())
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(master_->WordFont()), 0);
    if ((mode_ & kEditModes) == 0) SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    // Loading comes after the font and the read-only state are set. On failure the dialog ends
    // with the load's code, which RunWordListEditor returns.
    const tagVELTErrorCode loaded = Load();
    if (loaded != VELT_OK) {
        EndDialog(loaded);
        return 0;
    }
    // The caret at the start, nothing selected: a key press must not replace the whole list.
    ::SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, 0);
    // With 0 the dialog manager leaves the focus where it was just set.
    return 0;
}

tagVELTErrorCode CDicDlg::Load() {
    FileHandle file = OpenFileHandleA(path_, kReadBinary);
    if (!IsValidFileHandle(file)) return MapLastErrorToCode(VELT_E_NOT_FOUND);
    const uint32_t size = GetFileSizeOfHandle(file);
    std::string bytes;
    tagVELTErrorCode result = VELT_OK;
    if (size == kFileFailure) {
        result = VELT_E_READ_WRITE;
    } else {
        // The two extra bytes keep the address behind the mark inside the buffer even when the
        // file is empty.
        bytes.assign(size + 2, '\0');
        const int32_t got =
            size ? ReadFileHandle(file, bytes.data(), static_cast<int32_t>(size)) : 0;
        if (got != static_cast<int32_t>(size)) result = VELT_E_READ_WRITE;
    }
    (void)CloseFileHandle(file); // read only: closing changes nothing
    if (result != VELT_OK) return result;
    HWND edit = ::GetDlgItem(GetHwnd(), IDC_VOC_LIST);
    std::wstring text;
    // The mark overrules the statistics: a list starting with FF FE is read as UTF-16 even if
    // utf16_ came in false.
    const bool marked = size >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
                        static_cast<uint8_t>(bytes[1]) == 0xFE;
    if (utf16_ || marked) {
        utf16_ = true;
        // The mark is not part of the text: a file of 10 bytes gives (10 - 2) / 2 = 4 units.
        const size_t units = size >= 2 ? (size - 2) / 2 : 0;
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), units);
    } else if (size) {
        const UINT page = CodePage();
        // The first call only measures. As the length is passed explicitly, no terminator is
        // counted and units is exactly the text's length.
        const int units =
            MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(size), nullptr, 0);
        text.resize(static_cast<size_t>(units));
        MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(size), text.data(), units);
    }
    if (!SetWindowTextW(edit, text.c_str())) return VELT_E_NOT_AVAILABLE;
    // OnOK saves only when this flag is set, so filling the control must not count as an edit.
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    return VELT_OK;
}

std::wstring CDicDlg::Text() const {
    HWND edit = ::GetDlgItem(GetHwnd(), IDC_VOC_LIST);
    // One unit more than the length leaves room for the terminator; the resize below cuts it off
    // again.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    const int length = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return text;
}

// Answers whether the bytes are UTF-16, which can be true although utf16 was false. Save keeps
// that answer as the list's new format.
bool CDicDlg::Encode(const wchar_t* text, int length, UINT codePage, bool utf16,
                     std::string* bytes) {
    if (!utf16 && length > 0) {
        BOOL lost = FALSE;
        // No best fit: "é" must not quietly become "e".
        const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text, length, nullptr,
                                             0, nullptr, &lost);
        // A failed conversion (size 0) takes the same way out as a lost character, on to UTF-16.
        // "слово" takes 5 bytes in page 1251; page 1252 cannot hold it, so it becomes the mark and
        // 10 bytes, 12 in all.
        if (size > 0 && !lost) {
            bytes->assign(static_cast<size_t>(size), '\0');
            WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text, length, bytes->data(), size,
                                nullptr, nullptr);
            return false;
        }
    } else if (!utf16) {
        // An empty 8-bit list stays an empty file, without a mark.
        bytes->clear();
        return false;
    }
    // UTF-16 with the byte-order mark: nothing the code page cannot hold is lost.
    bytes->assign("\xFF\xFE", 2);
    bytes->append(reinterpret_cast<const char*>(text), static_cast<size_t>(length) * 2);
    return true;
}

tagVELTErrorCode CDicDlg::Save() {
    const std::wstring text = Text();
    std::string bytes;
    // Once the text has needed UTF-16 the member stays true, and a later save from this dialog
    // writes UTF-16 again even if the special characters are gone.
    utf16_ = Encode(text.c_str(), static_cast<int>(text.size()), CodePage(), utf16_, &bytes);
    char staged[kMaxPath];
    tagVELTErrorCode result = TempFileBeside(path_, "dic", staged);
    if (result != VELT_OK) return result;
    result = WriteWholeFile(staged, bytes);
    // The backup comes before the replacement, and its failure ends the save while the list is
    // still untouched. "user.dic" is copied to "user.bak"; a list that does not exist yet has
    // nothing to copy.
    if (result == VELT_OK && IsExistingFile(path_)) {
        char backup[kMaxPath];
        std::snprintf(backup, sizeof backup, "%s", path_);
        result = ReplaceFileExtension(backup, sizeof backup, "bak") ? CopyWholeFile(path_, backup)
                                                                    : VELT_E_TOO_LONG;
    }
    // The only step that changes the list, reached when both the new file and the backup are
    // complete.
    if (result == VELT_OK && ReplaceFilePath(staged, path_) != 0)
        result = MapLastErrorToCode(VELT_E_READ_WRITE);
    if (result != VELT_OK) (void)DeleteFilePath(staged); // the unfinished save: nothing to keep
    return result;
}

// The statistics describe the text as it stands in the edit control, unsaved changes included.
// GetVocInfo reads a file, so the text is written to a temporary one, while the sheet still gets
// the descriptor with the list's own path.
tagVELTErrorCode CDicDlg::ShowProperties() {
    const std::wstring text = Text();
    std::string bytes;
    // Unlike in Save, the answer is not kept in utf16_: looking at the properties must not change
    // the format of the list.
    const bool wide =
        Encode(text.c_str(), static_cast<int>(text.size()), CodePage(), utf16_, &bytes);
    (void)wide;
    char staged[kMaxPath];
    tagVELTErrorCode result = TempFileBeside(path_, "dic", staged);
    if (result != VELT_OK) return result;
    tagVocStatInfo info = {};
    result = WriteWholeFile(staged, bytes);
    if (result == VELT_OK) {
        const tagVocSpec vocFile{VELT_VOC_KIND_LIST, 4, staged, nullptr};
        result = master_->Manager()->GetVocInfo(&vocFile, &info);
    }
    (void)DeleteFilePath(staged); // only read for its statistics
    if (result != VELT_OK) return result;
    // The dialog holds the master as const, but VocProperty is called on a modifiable one, hence
    // the cast.
    return const_cast<CSYS_VocMaster*>(master_)->VocProperty(&descriptor_, &info, GetHwnd());
}

BOOL CDicDlg::OnOK() {
    HWND edit = ::GetDlgItem(GetHwnd(), IDC_VOC_LIST);
    // Without an edit OK closes the dialog and writes nothing, neither list nor backup.
    if (SendMessageW(edit, EM_GETMODIFY, 0, 0)) {
        if (Save() != VELT_OK) {
            WarningBeep(MB_ICONEXCLAMATION);
            return TRUE; // the list is as it was; the dialog stays for another try
        }
    }
    return EndDialog(VELT_OK);
}

BOOL CDicDlg::OnCancel() {
    // The edits are dropped without a question; the file has not been touched by them.
    return EndDialog(VELT_E_STOPPED);
}

CDicDlg::~CDicDlg() {
    // Only what OnInitDialog created is freed here; the word font and the dialog font come from
    // the master and stay with it.
    if (labelFont_) DeleteObject(labelFont_);
    if (labelBitmap_) DeleteBitmap(labelBitmap_);
}

LRESULT CDicDlg::OnDrawItem(HWND window, DRAWITEMSTRUCT* item) {
    if (item && item->CtlID == IDC_VOC_NAME)
        return DrawVocNameLabel(item, labelBitmap_, labelFont_);
    return DL_Dialog::OnDrawItem(window, item);
}

LRESULT CDicDlg::OnHelp(HWND, HELPINFO* help) {
    return ShowVocEditorHelp(master_->HelpPath(), master_->UiLangId(), help, false);
}

LRESULT CDicDlg::OnCommand(HWND window, int id, HWND control, UINT code) {
    if (id == IDC_VOC_PROPERTIES && code == BN_CLICKED) {
        // The manager is tested first because ShowProperties uses it unchecked. A failure only
        // beeps and leaves the dialog open.
        if (!master_->Manager() || ShowProperties() != VELT_OK) WarningBeep(MB_ICONEXCLAMATION);
        return 0;
    }
    if (id == IDC_TEACH_HELP && code == BN_CLICKED) {
        ShowVocEditorContents(GetHwnd(), master_->HelpPath());
        return 0;
    }
    return DL_Dialog::OnCommand(window, id, control, code);
}
