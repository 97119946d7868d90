/*
 * Runs the modal editor of one morphological user dictionary: a find box, a word list, and the
 * description and forms of the selected word. RunVocEditor checks the call and shows the dialog;
 * Init opens the dictionary, and Fill reads its articles into entries_. The rows of the list box
 * follow the order of entries_, so a row number is an index into it and both must change together.
 * Adding, editing and deleting work on the open dictionary at once and set modified_; Save is
 * called when OK closes the dialog. Errors of a command are kept in error_ and end in a beep.
 */
#include "engines/teach/dialog/voceditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/files.h"
#include "base/langid.h"
#include "base/ui/drawing.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "base/ui/sysfont.h"
#include "engines/teach/api/iteach.h"
#include "engines/teach/dialog/teachids.h"
#include "engines/teach/dialog/vocdialogs.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "morph/template.h"
#include "store/vocabulary.h"
#include "store/vocfactory.h"
#include "store/vocmanager.h"

namespace {

constexpr VELT_IID kCharClass = 5;
constexpr VELT_IID kMorphology = 27;
constexpr int32_t kOpenForChanges = 1;
constexpr int32_t kEnumerateArticles = 1;
constexpr uint32_t kTeachFlags = 3; // the result only, no "Show" button
// The room counts the terminator, which is why the find box is limited to 127 characters.
constexpr size_t kTeachWordRoom = 128;
constexpr int32_t kDescriptionRoom = 100;
constexpr uint32_t kEditModes = kVocEditAdd | kVocEditChange | kVocEditDelete;

// A component of the language object with a reference; none when it has none.
template <class T> T* ComponentOf(CVELT_IUnknown* language, VELT_IID id) {
    void* given = nullptr;
    if (!language || language->QueryInterface(id, &given) != VELT_OK || !given) return nullptr;
    // The pointer comes back as a CVELT_IUnknown in a void*, so it is cast to that base first; a
    // direct cast to T would miss any offset between the two.
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(given));
}

// The wait cursor for the life of the object.
struct WaitCursor {
    HCURSOR previous = SetCurrentCursor(LoadSystemCursor(reinterpret_cast<UINT_PTR>(IDC_WAIT)));
    // Runs on early returns and exceptions too, so the wait cursor cannot outlast the scope.
    ~WaitCursor() { SetCurrentCursor(previous); }
};

} // namespace

// The outcome travels as the dialog's result: EndDialog gets a VELT code and DoModal hands it
// back. Cancel arrives as VELT_E_STOPPED and becomes VELT_OK, so the caller cannot tell it from
// OK. A result of -1 means that the dialog could not be shown.
tagVELTErrorCode RunVocEditor(const VocMasterDialogCall& call) {
    if (!call.master || !call.descriptor || !call.descriptor->path) return VELT_E_BAD_ARGUMENT;
    if (call.descriptor->type != velt::kVocTypeMorphological) return VELT_E_BAD_ARGUMENT;
    if (!call.master->Language()) return VELT_E_NO_INTERFACE;
    HINSTANCE module = GetModuleInstance();
    InitControlsLibrary();
    if (!RegisterFormControlClass(module)) return VELT_E_NOT_AVAILABLE;
    HWND owner = call.owner ? static_cast<HWND>(call.owner) : GetActiveWindow();
    INT_PTR result;
    {
        // The inner block destroys the dialog object before the form control's class is
        // unregistered below.
        CSYS_CViewDialog dialog(call, owner);
        dialog.SetDialogFont(static_cast<HFONT>(call.master->UiFont()));
        result = dialog.DoModal();
    }
    UnregisterFormControlClass(module);
    if (result == -1) return VELT_E_NOT_AVAILABLE;
    if (result == VELT_E_STOPPED) return VELT_OK;
    return static_cast<tagVELTErrorCode>(result);
}

// Path and name are copied into the object's own buffers and descriptor_ is pointed at the copies,
// so the caller's strings need not outlive the call; an empty name becomes null. The master gets a
// reference because its language, manager and fonts are used throughout the dialog's life.
CSYS_CViewDialog::CSYS_CViewDialog(const VocMasterDialogCall& call, HWND owner)
    : DL_Dialog(IDD_VOC_EDITOR, owner), master_(const_cast<CSYS_VocMaster*>(call.master)),
      wordFont_(static_cast<HFONT>(call.master->WordFont())),
      termFont_(static_cast<HFONT>(call.master->TermFont())), langId_(call.master->LangId()),
      uiLangId_(call.master->UiLangId()), termLangId_(call.master->TermLangId()), mode_(call.mode) {
    master_->AddRef();
    std::snprintf(helpPath_, sizeof helpPath_, "%s", call.master->HelpPath());
    descriptor_ = *call.descriptor;
    descriptor_.size = sizeof descriptor_;
    std::snprintf(path_, sizeof path_, "%s", call.descriptor->path);
    if (call.descriptor->name) std::snprintf(name_, sizeof name_, "%s", call.descriptor->name);
    descriptor_.path = path_;
    descriptor_.name = name_[0] ? name_ : nullptr;
}

// Also runs after an Init that stopped half way, hence the tests for handles that were not made.
// Word and term fonts came from the master and are not deleted here; the label font and the two
// bitmaps were made by Init and are. The master is released last.
CSYS_CViewDialog::~CSYS_CViewDialog() {
    ReleaseAndClear(&voc_);
    ReleaseAndClear(&template_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&chars_);
    if (labelFont_) DeleteObject(labelFont_);
    if (labelBitmap_) DeleteBitmap(labelBitmap_);
    if (headBitmap_) DeleteBitmap(headBitmap_);
    master_->Release();
}

// A failed Init closes the dialog with its error code, which DoModal returns to RunVocEditor.
// Memory exceptions are caught here so that they do not pass through the window procedure.
INT_PTR CSYS_CViewDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    DL_Dialog::OnInitDialog(wParam, lParam);
    tagVELTErrorCode result;
    try {
        result = Init();
    } catch (const std::bad_alloc&) {
        result = VELT_E_OUT_OF_MEMORY;
    }
    if (result != VELT_OK) {
        EndDialog(result);
        return 0;
    }
    return 1;
}

// The order matters: the language components and the open dictionary come first, then the controls
// with their languages and fonts, and Fill and ShowSelected last, since they use all of these. An
// early return leaves the clean-up to the destructor.
tagVELTErrorCode CSYS_CViewDialog::Init() {
    HWND window = GetHwnd();
    HMODULE module = GetModuleInstance();
    SetVocText(window, 0, IDS_VOC_EDIT_CAPTION, uiLangId_, module);
    const struct {
        int control;
        UINT text;
    } texts[] = {{IDC_VOC_FIND_LABEL, IDS_VOC_FIND},
                 {IDC_VOC_DESCRIPTION_LABEL, IDS_TEACH_DESCRIPTION},
                 {IDC_VOC_LIST_LABEL, IDS_VOC_WORD_LIST},
                 {IDC_TEACH_FORMS_LABEL, IDS_TEACH_WORD_FORMS},
                 {IDC_TEACH_DICTIONARY_LABEL, IDS_TEACH_DICTIONARY},
                 {IDC_VOC_ADD, IDS_TEACH_ADD_MORE},
                 {IDC_VOC_DELETE, IDS_TEACH_DELETE},
                 {IDC_VOC_EDIT, IDS_VOC_EDIT_MORE},
                 {IDC_VOC_PROPERTIES, IDS_VOC_PROPERTIES},
                 {IDOK, IDS_TEACH_OK},
                 {IDCANCEL, IDS_TEACH_CANCEL},
                 {IDC_TEACH_HELP, IDS_TEACH_HELP}};
    for (const auto& text : texts)
        SetVocText(window, text.control, text.text, uiLangId_, module);
    EnableWindow(::GetDlgItem(window, IDC_TEACH_HELP), helpPath_[0] && IsExistingFile(helpPath_));

    CVELT_IUnknown* language = master_->Language();
    chars_ = ComponentOf<CVELT_IChar>(language, kCharClass);
    morf_ = ComponentOf<CVELT_IMorf>(language, kMorphology);
    template_ = ComponentOf<CVELT_ITemplate>(language, VELT_CID_NEW_TEMPLATE);
    if (!chars_ || !morf_ || !template_) return VELT_E_NO_INTERFACE;
    template_->SelectLabelLanguage(termLangId_);
    // Adding and editing both go through the master's teach object, so without it their bits are
    // dropped; deleting needs only the dictionary and stays allowed.
    if (!master_->Teach()) mode_ &= ~(kVocEditAdd | kVocEditChange);

    const tagVocSpec vocFile{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path_, nullptr};
    if (!master_->Manager()) return VELT_E_NO_INTERFACE;
    tagVELTErrorCode result = master_->Manager()->OpenVoc(&vocFile, &voc_, kOpenForChanges);
    if (result != VELT_OK) return result;

    find_.SetHwnd(::GetDlgItem(window, IDC_VOC_FIND));
    find_.SetLangId(langId_);
    find_.LimitText(static_cast<int>(kTeachWordRoom) - 1);
    words_.SetHwnd(::GetDlgItem(window, IDC_VOC_WORDS));
    words_.SetLangId(langId_);
    description_.SetHwnd(::GetDlgItem(window, IDC_TEACH_DESCRIPTION));
    description_.SetLangId(termLangId_);
    forms_ = ::GetDlgItem(window, IDC_TEACH_FORMS);
    if (wordFont_) {
        find_.SetFont(wordFont_, FALSE);
        words_.SetFont(wordFont_, FALSE);
    }
    if (termFont_) description_.SetFont(termFont_, FALSE);
    headBitmap_ = LoadBitmapResource(IDB_VOC_FORM_HEAD, module);
    formSetup_ = {};
    formSetup_.mode = 1;
    formSetup_.textFont = wordFont_;
    formSetup_.headerFont = termFont_;
    formSetup_.paradigmTemplate = template_;
    formSetup_.morphology = morf_;
    formSetup_.charClass = chars_;
    formSetup_.markedImage = headBitmap_;
    SendMessageW(forms_, FCM_SETLANGID, langId_, 0);
    // The setup is passed by address; as a member it stays valid as long as the dialog object.
    SendMessageW(forms_, FCM_SETDATA, 0, reinterpret_cast<LPARAM>(&formSetup_));

    // File names and paths are in the system's ANSI code page.
    labelFont_ = CreateDefaultDialogFont(0);
    labelBitmap_ = LoadBitmapResource(IDB_TEACH_DIC_MORPH, module);
    SetDlgItemTextA(window, IDC_VOC_NAME, name_[0] ? name_ : path_);
    // One measured height for every word.
    OwnerDrawOptions measure = {};
    measure.flags = ownerdraw::HasWindow;
    measure.window = words_.GetHwnd();
    MEASUREITEMSTRUCT item = {};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = IDC_VOC_WORDS;
    MeasureOwnerDrawItem(&item, &measure);
    itemHeight_ = static_cast<int>(item.itemHeight);
    // The height is set by message for rows from now on, and OnMeasureItem gives the same value if
    // the list box asks.
    if (itemHeight_ > 0) SendMessageW(words_.GetHwnd(), LB_SETITEMHEIGHT, 0, itemHeight_);
    // UpdateButtons touches only buttons whose mode bit is set, so those disabled here stay
    // disabled.
    if (!(mode_ & kVocEditAdd)) EnableWindow(::GetDlgItem(window, IDC_VOC_ADD), FALSE);
    if (!(mode_ & kVocEditChange)) EnableWindow(::GetDlgItem(window, IDC_VOC_EDIT), FALSE);
    if (!(mode_ & kVocEditDelete)) EnableWindow(::GetDlgItem(window, IDC_VOC_DELETE), FALSE);

    result = Fill();
    if (result != VELT_OK) return result;
    Select(entries_.empty() ? -1 : 0);
    ShowSelected();
    UpdateButtons();
    return VELT_OK;
}

// Orders by the lower-case text first, then by the text as written, and last by bytes. Thus words
// differing only in case stand together, and 0 is left for identical normal forms. Sorting and
// Insert must both use this order, or the binary search in Insert would find wrong places.
int CSYS_CViewDialog::Compare(const Entry& a, const Entry& b) const {
    char left[64], right[64];
    std::memcpy(left, a.normal, sizeof left);
    std::memcpy(right, b.normal, sizeof right);
    chars_->ToLower(left);
    chars_->ToLower(right);
    const int32_t order = chars_->CompareText(left, right);
    if (order != 0) return order;
    const int32_t written = chars_->CompareText(a.normal, b.normal);
    return written != 0 ? written : std::strcmp(a.normal, b.normal);
}

// Fill passes the entry's own article, so the first assignment may copy the article onto itself,
// which changes nothing. The last byte is forced to zero, as the normal form is later used as a C
// string.
tagVELTErrorCode CSYS_CViewDialog::MakeEntry(const _VELT_Article& article, Entry* entry) const {
    entry->article = article;
    std::memset(entry->normal, 0, sizeof entry->normal);
    const tagVELTErrorCode result =
        morf_->GetNormalForm(&entry->article, entry->normal, sizeof entry->normal);
    entry->normal[sizeof entry->normal - 1] = '\0';
    return result;
}

// Turns the find box's text into the dictionary's internal form in lower case. The key must have
// room for 64 bytes; longer text is cut to 63 and a terminator.
void CSYS_CViewDialog::FindKey(char* key) const {
    char external[kTeachWordRoom] = {};
    const_cast<WM_ComboBox&>(find_).GetText(external, sizeof external, langId_);
    char internal[kTeachWordRoom] = {};
    chars_->ToInternalText(external, internal);
    internal[63] = '\0';
    std::memcpy(key, internal, 64);
    chars_->ToLower(key);
}

// Reads either the whole dictionary or, when it is large, a window of words from the find text on.
// After a whole load further calls return at once, because Insert and DeleteSelected keep the list
// current. An error while reading is noted with SetError, and the words read so far are still
// shown.
tagVELTErrorCode CSYS_CViewDialog::Fill() {
    if (wholeLoaded_) return VELT_OK;
    WaitCursor wait;
    // List box and entries_ are emptied together, so they still agree if a call below fails and
    // returns early.
    words_.ResetContent();
    entries_.clear();
    char key[64] = {};
    FindKey(key);
    tagVocStatInfo info = {};
    tagVELTErrorCode result = voc_->GetInfo(&info);
    if (result != VELT_OK) return result;
    CVELT_IEnumVoc* articles = nullptr;
    // A negative count is treated like a large one and leads to the window.
    const bool whole = info.wordCount >= 0 && info.wordCount < kVocEditorWholeLimit;
    if (whole) {
        result = voc_->Enumerate(VELT_ENUM_BASE_VARIANTS, &articles, kEnumerateArticles);
    } else {
        const tagWordRequest request{VELT_REQUEST_WORD, 0, 1, key};
        result = voc_->EnumerateFrom(&request, VELT_ENUM_BASE_VARIANTS, &articles,
                                     kEnumerateArticles, kVocEditorWindow);
    }
    if (result != VELT_OK) return result;
    Entry entry = {};
    Entry keyEntry = {};
    std::memcpy(keyEntry.normal, key, sizeof keyEntry.normal);
    for (;;) {
        tagWordResult item = {};
        item.slots = 1;
        item.buffer = &entry.article;
        // Item and size are set anew for each article, because Next receives both by address.
        uint64_t size = VELT_ENUM_ITEM_SIZE;
        result = articles->Next(&item, &size);
        if (result != VELT_OK) break;
        result = MakeEntry(entry.article, &entry);
        if (result != VELT_OK) break;
        if (!whole) {
            // The window starts at the find text and holds at most its size.
            char lower[64];
            std::memcpy(lower, entry.normal, sizeof lower);
            chars_->ToLower(lower);
            // Words before the key are skipped: with an alphabetical order and the key "cat",
            // "car" is passed over and "cat" is kept. An empty key skips nothing.
            if (key[0] && chars_->CompareText(lower, key) < 0) continue;
            if (entries_.size() >= static_cast<size_t>(kVocEditorWindow)) break;
        }
        try {
            entries_.push_back(entry);
        } catch (const std::bad_alloc&) {
            break; // what was read is shown
        }
    }
    articles->Release();
    // The end of the data is the normal way out of the loop, not an error.
    if (result == VELT_E_END_OF_DATA) result = VELT_OK;
    if (result != VELT_OK) SetError(result);
    wholeLoaded_ = whole;
    // Sorted before the rows are added, so that row i shows entries_[i].
    std::sort(entries_.begin(), entries_.end(),
              [&](const Entry& a, const Entry& b) { return Compare(a, b) < 0; });
    // Redrawing is off while the rows are added, to avoid a repaint for each; the list is then
    // invalidated once.
    SendMessageW(words_.GetHwnd(), WM_SETREDRAW, FALSE, 0);
    for (const Entry& each : entries_) {
        char external[sizeof each.normal] = {};
        chars_->FromInternalText(each.normal, external, sizeof external);
        words_.AddString(external, langId_);
    }
    SendMessageW(words_.GetHwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(words_.GetHwnd(), nullptr, TRUE);
    return VELT_OK;
}

// Gives -1 both for no selection and for a row without an entry, so a result of 0 or more is a
// valid index into entries_.
int CSYS_CViewDialog::Selected() const {
    const LRESULT selected = words_.GetCurSel();
    return selected == LB_ERR || selected >= static_cast<LRESULT>(entries_.size())
               ? -1
               : static_cast<int>(selected);
}

// An index of -1 clears the selection. Setting it by message sends no LBN_SELCHANGE, so callers
// must follow with ShowSelected to refresh the description and the forms.
void CSYS_CViewDialog::Select(int index) {
    words_.SetCurSel(index);
}

// Selects the first loaded entry that is not below the find text, ignoring case. With "apple",
// "cat" and "dog", typing "ca" selects row 1. It reads nothing from the dictionary, so it can run
// at each keystroke.
void CSYS_CViewDialog::JumpToFind() {
    if (entries_.empty()) return;
    Entry key = {};
    FindKey(key.normal);
    size_t index = 0;
    while (index < entries_.size()) {
        char lower[64];
        std::memcpy(lower, entries_[index].normal, sizeof lower);
        chars_->ToLower(lower);
        if (chars_->CompareText(lower, key.normal) >= 0) break;
        ++index;
    }
    // With all entries below the text, the last one is taken: three entries and "zoo" give index
    // 3, which becomes 2.
    if (index == entries_.size()) index = entries_.size() - 1;
    Select(static_cast<int>(index));
    ShowSelected();
}

// The comparison is exact, so "Cat" and "cat" are kept as two items; empty text is not stored.
void CSYS_CViewDialog::AddToHistory() {
    wchar_t text[kTeachWordRoom] = {};
    GetWindowTextW(find_.GetHwnd(), text, static_cast<int>(kTeachWordRoom));
    if (!text[0]) return;
    const LRESULT count = find_.GetCount();
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t item[kTeachWordRoom] = {};
        if (find_.GetLBTextW(static_cast<int>(i), item, static_cast<int>(kTeachWordRoom)) >= 0 &&
            std::wcscmp(item, text) == 0)
            return;
    }
    find_.AddStringW(text);
}

// The full search behind Enter: it jumps among the loaded words first, and for a key other than
// the last one lets Fill read a new window and jumps again. With the whole dictionary loaded, Fill
// returns at once and just the jump counts.
void CSYS_CViewDialog::Find() {
    AddToHistory();
    JumpToFind();
    char key[64] = {};
    FindKey(key);
    if (std::strcmp(key, lastSearch_) != 0) {
        std::memcpy(lastSearch_, key, sizeof lastSearch_);
        const tagVELTErrorCode result = Fill();
        if (result != VELT_OK) SetError(result);
        JumpToFind();
    }
    UpdateButtons();
}

// Both panes are cleared before the selection is looked at, so nothing of the previous word
// remains when no row is selected or the description fails.
void CSYS_CViewDialog::ShowSelected() {
    SendMessageW(forms_, FCM_CLEARTABLE, 0, 0);
    description_.SetText("", termLangId_);
    const int selected = Selected();
    if (selected < 0) return;
    Entry& entry = entries_[static_cast<size_t>(selected)];
    char text[kDescriptionRoom] = {};
    if (morf_->DescribeArticle(&entry.article, nullptr, termLangId_, text, nullptr,
                               kDescriptionRoom, 0) == VELT_OK) {
        text[kDescriptionRoom - 1] = '\0';
        description_.SetText(text, termLangId_);
    }
    SendMessageA(forms_, FCM_SHOWARTICLE, 0, reinterpret_cast<LPARAM>(&entry.article));
}

// Adding takes its word from the find box and therefore needs text there; editing and deleting
// need a selected row.
void CSYS_CViewDialog::UpdateButtons() {
    HWND window = GetHwnd();
    const bool selected = Selected() >= 0;
    if (mode_ & kVocEditAdd)
        EnableWindow(::GetDlgItem(window, IDC_VOC_ADD), GetWindowTextLengthW(find_.GetHwnd()) > 0);
    if (mode_ & kVocEditChange) EnableWindow(::GetDlgItem(window, IDC_VOC_EDIT), selected);
    if (mode_ & kVocEditDelete) EnableWindow(::GetDlgItem(window, IDC_VOC_DELETE), selected);
}

// Finds the place by binary search, which requires entries_ to be sorted by Compare, and returns
// the new row. "cat" between "apple" and "dog" gets row 1. When memory runs out it returns -1,
// with entries_ and the list box both unchanged.
int CSYS_CViewDialog::Insert(const Entry& entry) {
    const auto place =
        std::lower_bound(entries_.begin(), entries_.end(), entry,
                         [&](const Entry& a, const Entry& b) { return Compare(a, b) < 0; });
    // Taken before the insertion, which may move the vector's storage and make the iterator
    // invalid.
    const int index = static_cast<int>(place - entries_.begin());
    try {
        entries_.insert(place, entry);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    char external[sizeof entry.normal] = {};
    chars_->FromInternalText(entry.normal, external, sizeof external);
    words_.InsertString(index, external, langId_);
    return index;
}

// Asks twice: without a buffer for the count, where "buffer too small" is an expected answer, then
// for the articles themselves. An article without variants stands for itself, so on VELT_OK the
// list has at least one element; Teach relies on this.
tagVELTErrorCode CSYS_CViewDialog::Variants(const _VELT_Article& article,
                                            std::vector<_VELT_Article>* out) const {
    _VELT_Article copy = article;
    int32_t count = 0;
    tagVELTErrorCode result = morf_->ExpandVariants(&copy, nullptr, &count);
    if (result != VELT_OK && result != VELT_E_BUFFER_TOO_SMALL) return result;
    if (count <= 0) {
        out->assign(1, article);
        return VELT_OK;
    }
    out->assign(static_cast<size_t>(count), _VELT_Article{});
    result = morf_->ExpandVariants(&copy, out->data(), &count);
    if (result != VELT_OK) return result;
    out->resize(static_cast<size_t>(count < 0 ? 0 : count));
    if (out->empty()) out->assign(1, article);
    return VELT_OK;
}

// Removes all variants of the selected article from the dictionary, then its row. The removed
// articles are handed out, if asked for, so that Teach can put them back.
tagVELTErrorCode CSYS_CViewDialog::DeleteSelected(std::vector<_VELT_Article>* removed) {
    const int selected = Selected();
    if (selected < 0) return VELT_E_BAD_ARGUMENT;
    std::vector<_VELT_Article> variants;
    tagVELTErrorCode result = Variants(entries_[static_cast<size_t>(selected)].article, &variants);
    if (result != VELT_OK) return result;
    const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, variants.size(), variants.data()};
    result = voc_->RemoveWords(&request);
    // When the dictionary has no information on the words, the row is still taken out of the list.
    if (result != VELT_OK && result != VELT_E_NO_INFORMATION) return result;
    entries_.erase(entries_.begin() + selected);
    words_.DeleteString(selected);
    const int count = static_cast<int>(entries_.size());
    // The selection stays on the same row number, now the next word, or moves to the new last row:
    // deleting row 4 of 5 leaves 4 rows and selects min(4, 3) = 3.
    Select(count == 0 ? -1 : std::min(selected, count - 1));
    ShowSelected();
    modified_ = true;
    if (removed) *removed = std::move(variants);
    return VELT_OK;
}

// Adds the word of the find box, or replaces the selected one, through the teach dialog. The
// dialog's articles are fetched before anything is removed, so a cancel or an empty result leaves
// the dictionary untouched. When editing, the old word is then deleted, the new articles are
// added, and the old ones are restored if that fails.
tagVELTErrorCode CSYS_CViewDialog::Teach(bool edit) {
    CSYS_ITeach* teach = master_->Teach();
    if (!teach) return VELT_E_NO_INTERFACE;
    char word[kTeachWordRoom] = {};
    const int selected = Selected();
    if (edit) {
        if (selected < 0) return VELT_E_BAD_ARGUMENT;
        // The article as its word and class numbers: word$12 34.
        const _VELT_Article& article = entries_[static_cast<size_t>(selected)].article;
        std::string internal(article.word, strnlen(article.word, sizeof article.word));
        internal += '$';
        for (int16_t i = 0; i < article.classCount && i < 16; ++i) {
            if (i) internal += ' ';
            internal += std::to_string(article.classes[i]);
        }
        // The terminator needs one byte, so 127 characters still pass and 128 are too long.
        if (internal.size() >= kTeachWordRoom) return VELT_E_TOO_LONG;
        chars_->FromInternalText(internal.c_str(), word, sizeof word);
    } else {
        find_.GetText(word, sizeof word, langId_);
    }
    const velt::tagVocDescriptor* dictionaries[] = {&descriptor_};
    tagTeachDicList list = {1, 0, dictionaries};
    tagVELTErrorCode result = teach->AddDlg(&list, word, GetHwnd(), kTeachFlags);
    if (result == VELT_E_STOPPED) return VELT_OK;
    if (result != VELT_OK) return result;
    uint64_t count = 0;
    // The first call has no buffer and only asks for the number of articles; the second fills a
    // vector of that size.
    result = teach->GetAddResult(nullptr, &count);
    if (result != VELT_OK && result != VELT_E_BUFFER_TOO_SMALL) return result;
    if (count == 0) return VELT_OK;
    std::vector<_VELT_Article> added(static_cast<size_t>(count));
    result = teach->GetAddResult(added.data(), &count);
    if (result != VELT_OK) return result;
    added.resize(static_cast<size_t>(count));
    if (added.empty()) return VELT_OK;
    std::vector<_VELT_Article> removed;
    if (edit) {
        // Must come before AddWords, while the selection still points at the old word; Insert and
        // Select below move it.
        result = DeleteSelected(&removed);
        if (result != VELT_OK) return result;
    }
    const tagWordRequest request{VELT_REQUEST_ARTICLE, 0, added.size(), added.data()};
    result = voc_->AddWords(&request, 1);
    if (result != VELT_OK) {
        if (edit) {
            // The edited word goes back: the dictionary and the list are as before.
            const tagWordRequest back{VELT_REQUEST_ARTICLE, 0, removed.size(), removed.data()};
            const tagVELTErrorCode restored = voc_->AddWords(&back, 1);
            Entry entry = {};
            // The old word also gets its row and the selection back. Calling front() is valid
            // because a successful DeleteSelected hands out at least one article.
            if (restored == VELT_OK && MakeEntry(removed.front(), &entry) == VELT_OK) {
                const int index = Insert(entry);
                Select(index);
                ShowSelected();
            } else if (restored != VELT_OK) {
                SetError(restored);
            }
        }
        // An entry refused by the dictionary is not passed on as an error.
        return result == VELT_E_ENTRY_REFUSED ? VELT_OK : result;
    }
    Entry entry = {};
    // One row stands for the whole result: it shows the normal form of the first article added.
    result = MakeEntry(added.front(), &entry);
    if (result != VELT_OK) return result;
    const int index = Insert(entry);
    if (index < 0) return VELT_E_OUT_OF_MEMORY;
    Select(index);
    ShowSelected();
    modified_ = true;
    return VELT_OK;
}

// The statistics are read from the open dictionary at each click, not kept from loading.
tagVELTErrorCode CSYS_CViewDialog::ShowProperties() {
    tagVocStatInfo info = {};
    const tagVELTErrorCode result = voc_->GetInfo(&info);
    if (result != VELT_OK) return result;
    return master_->VocProperty(&descriptor_, &info, GetHwnd());
}

// Clears the error after the beep, so that it does not sound again with the next command.
void CSYS_CViewDialog::BeepOnError() {
    if (error_ != VELT_OK) WarningBeep(MB_ICONEXCLAMATION);
    error_ = VELT_OK;
}

// Enter in the find box searches and leaves the dialog open. Otherwise the changes are saved
// first, and the dialog closes only if that succeeds or there was nothing to save.
BOOL CSYS_CViewDialog::OnOK() {
    HWND focus = GetFocus();
    // In a combo box with an edit field the focus lies on that child window, so its parent is
    // compared as well.
    if (focus && (focus == find_.GetHwnd() || ::GetParent(focus) == find_.GetHwnd())) {
        // Enter in the find box searches.
        try {
            Find();
        } catch (const std::bad_alloc&) {
            SetError(VELT_E_OUT_OF_MEMORY);
        }
        BeepOnError();
        return TRUE;
    }
    if (modified_) {
        WaitCursor wait;
        const tagVELTErrorCode saved = voc_->Save(nullptr);
        if (saved != VELT_OK) {
            SetError(saved);
            BeepOnError();
            return TRUE; // the changes are still in the dictionary: another try may succeed
        }
        modified_ = false;
    }
    return EndDialog(VELT_OK);
}

// Closes without calling Save; RunVocEditor turns this code into VELT_OK.
BOOL CSYS_CViewDialog::OnCancel() {
    return EndDialog(VELT_E_STOPPED);
}

// Handlers leave their result in SetError, and the common end refreshes the buttons and beeps.
// Memory exceptions from vectors and strings are caught here and take the same way. Commands of
// other controls go to the base class and return directly.
LRESULT CSYS_CViewDialog::OnCommand(HWND window, int id, HWND control, UINT code) {
    try {
        switch (id) {
        case IDC_VOC_FIND:
            if (code == CBN_SELCHANGE) {
                // The chosen item is the box's text only after the notification.
                const LRESULT chosen = find_.GetCurSel();
                wchar_t text[kTeachWordRoom] = {};
                if (chosen != CB_ERR && find_.GetLBTextW(static_cast<int>(chosen), text,
                                                         static_cast<int>(kTeachWordRoom)) >= 0)
                    SetWindowTextW(find_.GetHwnd(), text);
                JumpToFind();
            } else if (code == CBN_EDITCHANGE) {
                // Typing just moves the selection among the loaded words; a new window is read on
                // Enter, by Find.
                JumpToFind();
            } else if (code == CBN_KILLFOCUS) {
                AddToHistory();
            }
            break;
        case IDC_VOC_WORDS:
            if (code == LBN_SELCHANGE) ShowSelected();
            break;
        case IDC_VOC_DELETE:
            if (code == BN_CLICKED) SetError(DeleteSelected(nullptr));
            break;
        case IDC_VOC_ADD:
        case IDC_VOC_EDIT:
            if (code == BN_CLICKED) SetError(Teach(id == IDC_VOC_EDIT));
            break;
        case IDC_VOC_PROPERTIES:
            if (code == BN_CLICKED) SetError(ShowProperties());
            break;
        case IDC_TEACH_HELP:
            if (code == BN_CLICKED) ShowVocEditorContents(GetHwnd(), helpPath_);
            break;
        default:
            return DL_Dialog::OnCommand(window, id, control, code);
        }
    } catch (const std::bad_alloc&) {
        SetError(VELT_E_OUT_OF_MEMORY);
    }
    UpdateButtons();
    BeepOnError();
    return 0;
}

LRESULT CSYS_CViewDialog::OnDrawItem(HWND window, DRAWITEMSTRUCT* item) {
    if (!item) return 0;
    if (item->CtlID == IDC_VOC_NAME) return DrawVocNameLabel(item, labelBitmap_, labelFont_);
    if (item->CtlID == IDC_VOC_WORDS) {
        OwnerDrawOptions options = {};
        options.flags = ownerdraw::TextLangId;
        options.langId = langId_;
        return DrawOwnerDrawItem(item, &options);
    }
    return DL_Dialog::OnDrawItem(window, item);
}

// Answers with the height measured in Init; while that is not above 0 the base class decides.
LRESULT CSYS_CViewDialog::OnMeasureItem(HWND window, MEASUREITEMSTRUCT* item) {
    if (item && item->CtlID == IDC_VOC_WORDS && itemHeight_ > 0) {
        item->itemHeight = static_cast<UINT>(itemHeight_);
        return 1;
    }
    return DL_Dialog::OnMeasureItem(window, item);
}

// The help table knows the word-form control but not its child windows. For a child the request is
// copied and given the control's handle and number, and the mouse position stays as it was; the
// system's structure is not altered.
LRESULT CSYS_CViewDialog::OnHelp(HWND, HELPINFO* help) {
    if (help && help->iContextType == HELPINFO_WINDOW &&
        ::GetParent(static_cast<HWND>(help->hItemHandle)) == forms_) {
        // A part of the word-form control has the control's help.
        HELPINFO own = *help;
        own.hItemHandle = forms_;
        own.iCtrlId = IDC_TEACH_FORMS;
        return ShowVocEditorHelp(helpPath_, uiLangId_, &own, true);
    }
    return ShowVocEditorHelp(helpPath_, uiLangId_, help, true);
}
