/*
 * Drives the homonym dialog and the delete dialog built on it. Start-up runs the base
 * initialisation, sets captions, fills the word box and analyses the first word; any failure there
 * ends the dialog with the code in error_. AnalyseWord is the centre: it has the engine explain
 * the current word and refills the hypothesis list through the virtual FillHypotheses. Adding a
 * word ends in a new analysis, and so does a deletion that changed something, so the list follows
 * the dictionaries. The delete dialog hooks into the same path with a byte mask, shared with the
 * engine through query_, that is set before each analysis and partly cleared before the list is
 * filled.
 */
#include "engines/teach/dialog/teachhomdialog.h"

#include <cstring>

#include "base/faultseam.h"
#include "engines/teach/dialog/teachids.h"

namespace {

constexpr uint32_t kInfoDictionaryMask = 2049;

struct HintRow {
    int control;
    UINT hint;
};
// A label and the control it names share a hint, as both dictionary entries do with 1039. A
// control that has no row gets no popup: OnHelp then finds hint 0 and returns 0.
constexpr HintRow kHints[] = {
    {IDCANCEL, 1035},
    {IDC_TEACH_SHOW, 1051},
    {IDC_TEACH_WORD, 1052},
    {IDC_TEACH_FORMS, 1053},
    {IDC_TEACH_DESCRIPTION, 1037},
    {IDC_TEACH_DICTIONARY_LABEL, 1039},
    {IDC_TEACH_DICTIONARY, 1039},
    {IDC_TEACH_HYPOTHESES, 1044},
    {IDC_TEACH_EXPERT, 1040},
    {IDC_TEACH_FORMS_LABEL, 1053},
};

// The owner record the nested add dialog gets (48 bytes): the window, then the caller's
// three values after its first three fields.
struct NestedOwnerRecord {
    HWND window;
    uint64_t reserved[2];
    uint64_t fonts[3];
};
// 8 bytes up to the end of the window slot, 16 reserved and 24 of fonts make 48, which puts fonts
// at offset 24, the offset AddWord reads from in the caller's record.
static_assert(sizeof(NestedOwnerRecord) == 48);

} // namespace

CTeach_HomDlg::CTeach_HomDlg(HWND owner, TeachDialogSource* source)
    : CTeach_Dlg(IDD_TEACH_HOMONYMS, owner, source) {}

bool CTeach_HomDlg::InitHomonyms() {
    WM_Static caption;
    caption.SetHwnd(GetHwnd());
    caption.SetTextFromResource(IDS_TEACH_HOMONYMS_CAPTION, interfaceLanguage_);
    caption.ReleaseHwnd();
    SetControlText(IDC_TEACH_ADD_MORE, IDS_TEACH_ADD_MORE);
    SetControlText(IDC_TEACH_DELETE, IDS_TEACH_DELETE);
    // The search is bounded by wordLength, so the text needs no terminator after the word; a zero
    // length finds nothing. request must be set before the modal run starts.
    const bool hasDollar =
        std::memchr(request->text + request->wordStart, '$', request->wordLength) != nullptr;
    if (!FillWordBox(3, 4, hasDollar)) {
        EndDialog(error_);
        return false;
    }
    // CB_SETCURSEL sends no selection notification to the dialog, so the first word has to be
    // analysed explicitly below.
    SendMessageW(words_.Window(), CB_SETCURSEL, 0, 0);
    // Virtual: in the delete dialog this also builds its mask. The general failure code is a
    // fallback for when nothing more specific is pending, since EndDialog needs a code here.
    if (!AnalyseWord() || error_) {
        if (!error_) SetError(kTeachEndFailed);
        EndDialog(error_);
        return false;
    }
    return true;
}

INT_PTR CTeach_HomDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    return GuardedInit([&]() -> INT_PTR {
        if (!CTeach_Dlg::OnInitDialog(wParam, lParam)) return 0;
        return InitHomonyms() ? 1 : 0;
    });
}

BOOL CTeach_HomDlg::OnOK() {
    return Guarded(
        [&]() -> BOOL {
            // Enter in the word box analyses the typed word. The focus may be on the combo box or
            // on its edit child, hence the parent test. With the focus elsewhere OK does nothing,
            // and it does not close the dialog.
            HWND focus = GetFocus();
            if (focus && (focus == words_.Window() || ::GetParent(focus) == words_.Window())) {
                AnalyseWord();
                if (error_) Beep();
            }
            return TRUE;
        },
        TRUE);
}

// Returns 1 only when both the engine call and the list refill succeed. After a failure the forms
// are cleared, so those of the previous word do not stay on view.
int CTeach_HomDlg::AnalyseWord() {
    CTeach_Dlg::AnalyseWord();
    query_.itemIndex = 0xFFFF;
    bool done = engine_->ExplainWord(0, &working_, &hypothesisCount_, 0) == 0;
    if (!done) SetError(kTeachEndFailed);
    if (done) done = FillHypotheses() != 0;
    if (!done) forms_.Clear();
    return done ? 1 : 0;
}

int CTeach_HomDlg::AddWord() {
    TeachWordEntry entry = {};
    if (words_.Current(&entry) <= 0) return 0;
    // Changes go into a copy, so working_ still describes the word when it is analysed again
    // below.
    tagTeachWordRequest copy = working_;
    char text[64] = {};
    copy.wordStart = entry.start;
    copy.wordLength = entry.length;
    // Length 0 means the entry's own text is the word, not a range of the request's text. "typed"
    // gives wordStart 0 and both lengths 5. The local buffer lives until AddDlg has returned.
    if (entry.length == 0) {
        std::memcpy(text, entry.text, sizeof text);
        copy.text = text;
        copy.textLength = static_cast<uint16_t>(std::strlen(text));
        copy.wordStart = 0;
        copy.wordLength = copy.textLength;
    }
    NestedOwnerRecord owner = {};
    owner.window = GetHwnd();
    // Bytes 24 to 47 of the caller's record are read, so a non-null ownerRecord must span 48
    // bytes; without one the fonts stay zero.
    if (ownerRecord) std::memcpy(owner.fonts, static_cast<const uint8_t*>(ownerRecord) + 24, 24);
    info_.buffer = static_cast<char*>(text_.Data());
    info_.capacity = static_cast<uint16_t>(text_.GetCapacity());
    const uint16_t answer = engine_->AddDlg(&copy, &info_, 0, &owner, 0);
    // Cancelling the nested dialog is no error and returns 1 like a finished one. The word is
    // analysed again in either case, and after a failure too.
    const bool ok = answer == 0 || answer == kTeachCancelled;
    if (!ok) SetError(kTeachEndFailed);
    AnalyseWord();
    return ok ? 1 : 0;
}

int CTeach_HomDlg::DeleteWord() {
    const int answer = CTeach_Dlg::DeleteWord();
    // A zero answer needs no new explanation from the engine, so the list is only refilled. The
    // answer is passed on because the delete dialog closes on exactly 1.
    if (answer)
        AnalyseWord();
    else
        FillHypotheses();
    return answer;
}

int CTeach_HomDlg::OnDictionaryChange() {
    EnableWindow(::GetDlgItem(GetHwnd(), IDC_TEACH_DELETE), dictionaries_.CurrentId() != 0);
    return 1;
}

LRESULT CTeach_HomDlg::OnHelp(HWND, HELPINFO* help) {
    return Guarded(
        [&]() -> LRESULT {
            if (!help) return 0;
            HWND control = static_cast<HWND>(help->hItemHandle);
            int id = help->iCtrlId;
            // Help asked for on a child window of the forms control counts as help for the control
            // itself, whose id is the one in the table.
            if (control && ::GetParent(control) == forms_.Control()) {
                id = IDC_TEACH_FORMS;
                control = forms_.Control();
            }
            UINT hint = 0;
            for (const HintRow& row : kHints)
                if (row.control == id) hint = row.hint;
            if (!hint || !control) return 0;
            ShowHint(control, hint, help->MousePos, 1006, ::GetParent(control));
            return 1;
        },
        0);
}

// ---- delete dialog ----

CTeach_DelDlg::CTeach_DelDlg(HWND owner, TeachDialogSource* source) : CTeach_HomDlg(owner, source) {
    // At least one byte is requested, because an allocation of zero bytes may return null and
    // would look like a failure.
    flags_ = static_cast<uint8_t*>(faultseam::Calloc(HypothesisLimit() ? HypothesisLimit() : 1, 1));
    if (!flags_) constructionFailed_ = true;
    // query_ and its copies point at this one buffer, so changing a byte changes what later
    // queries see. The object owns it and frees it in the destructor.
    query_.inputMask = flags_;
}

CTeach_DelDlg::~CTeach_DelDlg() {
    std::free(flags_);
}

INT_PTR CTeach_DelDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    return GuardedInit([&]() -> INT_PTR {
        // The base call already analyses the first word through this class's overrides, so the
        // count read below is that of the filtered list.
        if (!CTeach_HomDlg::OnInitDialog(wParam, lParam)) return 0;
        WM_Static caption;
        caption.SetHwnd(GetHwnd());
        caption.SetTextFromResource(IDS_TEACH_DELETE_CAPTION, interfaceLanguage_);
        caption.ReleaseHwnd();
        ShowWindow(::GetDlgItem(GetHwnd(), IDC_TEACH_ADD_MORE), SW_HIDE);
        const uint32_t automatic = flags & teachflag::AutomaticMask;
        if (automatic) {
            const int shown = hypotheses_.Count();
            if (shown == 0) {
                EndDialog(kTeachEndDone);
                return 0;
            }
            // 0x20000 deletes however many readings are listed, 0x10000 only a single one: with
            // two listed it leaves the choice to the user and the dialog is shown.
            if (automatic == 0x20000 || (automatic == 0x10000 && shown == 1)) {
                // On answer 1 DeleteWord has already ended the dialog. Any other answer without a
                // pending error falls through and shows it.
                if (DeleteWord() == 1) return 0;
                if (error_) {
                    EndDialog(error_);
                    return 0;
                }
            }
        }
        return 1;
    });
}

int CTeach_DelDlg::AnalyseWord() {
    // Has to come before the base call, which reaches FillHypotheses: that method only clears
    // bytes and relies on them starting at 1.
    std::memset(flags_, 1, HypothesisLimit());
    return CTeach_HomDlg::AnalyseWord();
}

int CTeach_DelDlg::FillHypotheses() {
    const uint64_t count =
        hypothesisCount_ < HypothesisLimit() ? hypothesisCount_ : HypothesisLimit();
    // A byte becomes 0 when the lookup for that hypothesis succeeds with result 0. If only the
    // second of three is found the mask reads 1, 0, 1 and the base call then fills the list under
    // it. The index goes into a copy, so query_ keeps its own.
    for (uint64_t i = 0; i < count; ++i) {
        tagTeachWordQuery one = query_;
        one.itemIndex = static_cast<uint16_t>(i);
        if (engine_->GetWordInfo(kInfoDictionaryMask, &one, &info_) == 0 && info_.result == 0)
            flags_[i] = 0;
    }
    return CTeach_Dlg::FillHypotheses();
}

int CTeach_DelDlg::DeleteWord() {
    const int answer = CTeach_HomDlg::DeleteWord();
    // The base call has analysed the word again by now, so an error from that pass becomes the end
    // code.
    if (answer == 1) EndDialog(error_);
    return answer;
}
