/*
 * Runs the dialog that adds a word to a dictionary, with its part-of-speech tree, Expert check and
 * capitalisation box. AnalyseWord has the engine explain the typed word, and OnExpert picks the
 * strictest state in which some hypothesis passes. After that each choice of the user changes
 * query_ or positionMask_, Filtrate answers in filter_, and FillHypotheses brings the controls
 * into line with it. ExplainWord has to precede any filtering of a new word. Handlers may be
 * entered again through notifications that their own changes to the controls cause, so several of
 * them return early when nothing has changed.
 */
#include "engines/teach/dialog/teachadddialog.h"

#include <cstring>

#include "base/faultseam.h"
#include "base/ui/module.h"
#include "base/ui/resources.h"
#include "engines/teach/dialog/teachids.h"

namespace {

// Values for query_.subclass: OnExpert asks for the first in states 0 and 1 and for the second in
// states 2 and 3.
constexpr uint16_t kSubclassParadigm = 0xFFFE;
constexpr uint16_t kSubclassFixedForm = 0xFFFD;
// Size in bytes of every buffer handed to ReadNode, terminating zero included.
constexpr size_t kNodeText = 128;

struct HintRow {
    int control;
    UINT hint;
};
// Searched from the top, so the first row for a control wins. A label and the control it names
// share one hint, as both dictionary rows do with 1039.
constexpr HintRow kHints[] = {
    {IDOK, 1030},
    {IDCANCEL, 1035},
    {IDC_TEACH_HELP, 1068},
    {IDC_TEACH_WORD, 1052},
    {IDC_TEACH_DESCRIPTION, 1037},
    {IDC_TEACH_DICTIONARY_LABEL, 1039},
    {IDC_TEACH_DICTIONARY, 1039},
    {IDC_TEACH_CASE_LABEL, 1034},
    {IDC_TEACH_CASE, 1034},
    {IDC_TEACH_HYPOTHESES, 1044},
    {IDC_TEACH_POS_LABEL, 1048},
    {IDC_TEACH_HYPOTHESES_LABEL, 1044},
    {IDC_TEACH_EXPERT, 1040},
    {IDC_TEACH_POS_TREE, 1048},
    {IDC_TEACH_SHOW, 1051},
    {IDC_TEACH_FORMS, 1053},
    {1400, 1048},
    {IDC_TEACH_FORMS_LABEL, 1053},
};

// Answers 0 for a control without a hint, which OnHelp takes as nothing to show.
UINT HintOf(int control) {
    for (const HintRow& row : kHints)
        if (row.control == control) return row.hint;
    return 0;
}

// The mark of a hypothesis kind among the dialog's bitmaps 124-126.
int MarkIndex(uint8_t kind) {
    // Kind 3 gives 0, kind 2 gives 1 and every other kind 2; OnFormVariants uses the result as an
    // index into marks_.
    return kind == 3 ? 0 : kind == 2 ? 1 : 2;
}

} // namespace

// ---- parts-of-speech tree ----

CTeachPosTree::~CTeachPosTree() {
    // Gives up the reference that Init took over from the dialog's source; Init adds none of its
    // own.
    if (object_) object_->Release();
}

// The text buffer must hold kNodeText bytes. A label too long for it does not fail the node: the
// node is kept with an empty text. Callers preset level to 0 and use it after any answer of 1.
int CTeachPosTree::ReadNode(uint16_t node, uint16_t* level, char* text) {
    uint64_t size = kNodeText;
    text[0] = 0;
    const tagVELTErrorCode answer = object_->GetNode(node, level, text, &size);
    if (answer == VELT_E_BUFFER_TOO_SMALL) {
        text[0] = 0;
        return 1;
    }
    return answer == VELT_OK ? 1 : 0;
}

// Adds one node and keeps the node-to-item table right where that is possible. A null result means
// that the node could not be read or the tree view refused it.
HTREEITEM CTeachPosTree::Insert(uint16_t node, HTREEITEM parent, HTREEITEM after) {
    uint16_t level = 0;
    char text[kNodeText];
    if (!ReadNode(node, &level, text)) return nullptr;
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = text;
    // The item data is the node number; Find, Remember, Collect and SelectedNode all depend on
    // that.
    insert.item.lParam = node;
    insert.item.iImage = 0;
    insert.item.iSelectedImage = 1;
    HTREEITEM item = tree_.InsertItem(&insert, termLanguage_);
    // Counted even when the insertion failed, so that a Delete or Init in progress can tell that
    // something else touched the tree.
    ++changes_;
    // Under an item that a search finds, the new one is found too; anywhere else the
    // remembered items are looked for again.
    if (!item || deleting_ || parent == TVI_ROOT || !parent) {
        itemsKnown_ = false;
    } else if (itemsKnown_) {
        // Entries added by growing the table are null, which means that the node has no item at
        // present.
        if (items_.size() <= node) items_.resize(static_cast<size_t>(node) + 1, nullptr);
        items_[node] = item;
    }
    return item;
}

// Visits the item first and then its children from the first to the last. Siblings of the starting
// item are not visited. Data outside 0 to 0xFFFF cannot be a node number and is skipped.
void CTeachPosTree::Remember(HTREEITEM item) {
    const LPARAM data = tree_.GetItemData(item);
    if (data >= 0 && data <= 0xFFFF) {
        const auto node = static_cast<size_t>(data);
        if (items_.size() <= node) items_.resize(node + 1, nullptr);
        // The first in the search's order wins.
        if (!items_[node]) items_[node] = item;
    }
    for (HTREEITEM child = tree_.GetChild(item); child; child = tree_.GetNextSibling(child))
        Remember(child);
}

// Answers null for a node that is not shown. The table is rebuilt only at the first search after
// it was given up, so a run of calls such as the loop in FillHypotheses does not walk the tree for
// each node.
HTREEITEM CTeachPosTree::Find(uint16_t node) {
    // While the tree view deletes, the tree is searched as it is at that moment.
    if (deleting_) return tree_.FindItemByData(node, TVI_ROOT);
    if (!itemsKnown_) {
        // Clears the old handles but keeps the length; Remember grows the table when needed.
        items_.assign(items_.size(), nullptr);
        if (HTREEITEM root = tree_.GetRoot()) Remember(root);
        itemsKnown_ = true;
    }
    return node < items_.size() ? items_[node] : nullptr;
}

// Has to run before the deletion, while the items can still be asked for their data.
void CTeachPosTree::Collect(HTREEITEM item, std::vector<uint16_t>* nodes) const {
    const LPARAM data = tree_.GetItemData(item);
    if (data >= 0 && data <= 0xFFFF) nodes->push_back(static_cast<uint16_t>(data));
    for (HTREEITEM child = tree_.GetChild(item); child; child = tree_.GetNextSibling(child))
        Collect(child, nodes);
}

// Deleting can move the selection, and the notification for that can come back into this class
// through OnPartOfSpeech. The deleting_ counter makes Find search the live tree meanwhile, and
// changes_ shows afterwards whether the tree was altered from inside.
void CTeachPosTree::Delete(HTREEITEM item) {
    std::vector<uint16_t> gone;
    // Without the root, another item would become the first one and the search would start there,
    // so the table is not carried over in that case.
    const bool known = itemsKnown_ && !deleting_ && item != tree_.GetRoot();
    if (known) Collect(item, &gone);
    const unsigned before = ++changes_;
    ++deleting_;
    tree_.DeleteItem(item);
    --deleting_;
    // If changes_ becomes 11 here and a nested Insert makes it 12, the collected list no longer
    // tells the whole change and the table is given up.
    if (!known || changes_ != before) {
        itemsKnown_ = false;
        return;
    }
    // The item's subtree went with it; within the searched part each node has one item.
    for (uint16_t node : gone)
        if (node < items_.size()) items_[node] = nullptr;
}

int CTeachPosTree::Init(CTeach_Dlg* dialog) {
    HWND window = dialog->GetHwnd();
    termLanguage_ = dialog->TermLanguage();
    interfaceLanguage_ = dialog->InterfaceLanguage();
    nodeLimit_ = dialog->NodeLimit();
    HFONT font = nullptr;
    if (CSYS_IFont* object = dialog->Source()->FontObject(TeachDialogSource::kDescriptionFont))
        font = object->GetFont(0);
    images_.Load(IDB_TEACH_POS_TREE, 16, 0, 0x808000);
    tree_.SetHwnd(::GetDlgItem(window, IDC_TEACH_POS_TREE));
    if (images_.Get()) tree_.SetImageList(images_.Get(), TVSIL_NORMAL);
    if (font) tree_.SetFont(font, FALSE);
    label_ = ::GetDlgItem(window, IDC_TEACH_POS_LABEL);
    if (label_) SetDlgItemTextA(window, IDC_TEACH_POS_LABEL, "");
    WM_Static text;
    if (text.SetHwnd(label_)) {
        text.SetTextFromResource(IDS_TEACH_PARTS_OF_SPEECH, interfaceLanguage_);
        text.ReleaseHwnd();
    }
    object_ = dialog->Source()->Tree();
    uint64_t count = object_ ? object_->GetNodeCount() : 0;
    // Nodes beyond the third size are left out: the filter's node array has that many.
    if (count > nodeLimit_) count = nodeLimit_;
    dialog->SetNodeCount(static_cast<uint16_t>(count));
    // parents[n] is the item under which a node of level n goes. For levels 0, 1, 1, 2 the second
    // and third nodes go under the first, and the fourth goes under the third, which was the last
    // to set parents[2].
    HTREEITEM parents[64] = {TVI_ROOT};
    // Which items a search from the root finds: the first top-level item and its descendants,
    // when the tree starts empty.
    bool searched[64] = {};
    HTREEITEM first = nullptr;
    const bool empty = !tree_.GetRoot();
    const unsigned before = changes_;
    std::vector<HTREEITEM> found;
    for (uint64_t i = 0; i < count; ++i) {
        uint16_t level = 0;
        char label[kNodeText];
        // The limit of 63 keeps level + 1 inside the 64 entries. A null parent means that the
        // node's level has not been reached by any node before it, and the dialog fails.
        if (!ReadNode(static_cast<uint16_t>(i), &level, label) || level >= 63 || !parents[level]) {
            dialog->SetError(kTeachEndFailed);
            return 0;
        }
        HTREEITEM item = Insert(static_cast<uint16_t>(i), parents[level], TVI_LAST);
        if (!item) {
            dialog->SetError(kTeachEndFailed);
            return 0;
        }
        parents[level + 1] = item;
        if (level == 0 && !first) first = item;
        searched[level + 1] = level == 0 ? item == first : searched[level];
        // One entry is pushed for each node, so the position in found is the node number; items
        // that a search would not reach are stored as null.
        found.push_back(searched[level + 1] ? item : nullptr);
    }
    items_ = std::move(found);
    // Each Insert adds exactly one to changes_. A larger difference means that the tree was
    // changed from elsewhere during the loop, and the table is then not trusted.
    itemsKnown_ = empty && changes_ - before == count;
    SelectNode(0);
    return 1;
}

void CTeachPosTree::Show(bool on) {
    ShowWindow(tree_.GetHwnd(), on ? SW_SHOW : SW_HIDE);
    if (label_) ShowWindow(label_, on ? SW_SHOW : SW_HIDE);
}

// Collapsing leaves only the root of the first tree; FillHypotheses puts back the nodes that the
// filter allows, through SetNodeVisible.
void CTeachPosTree::Expand(bool on) {
    HTREEITEM root = tree_.GetRoot();
    if (!root) return;
    // Collapsing with reset removes the children: the first visible item must not be one of
    // them (Wine's tree view goes on using it and crashes).
    if (!on)
        SendMessageW(tree_.GetHwnd(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                     reinterpret_cast<LPARAM>(root));
    if (on) {
        tree_.Expand(root, TVE_EXPAND);
        return;
    }
    // The reset deletes the root's children.
    ++changes_;
    itemsKnown_ = false;
    // As in Delete, a search made while the children are going must look at the tree itself and
    // not fill the table with handles about to vanish.
    ++deleting_;
    tree_.Expand(root, TVE_COLLAPSE | TVE_COLLAPSERESET);
    --deleting_;
    itemsKnown_ = false;
}

void CTeachPosTree::SelectNode(uint16_t node) {
    HTREEITEM item = Find(node);
    if (item) tree_.SelectItem(item);
}

// No selection reads as node 0, the same value that OnExpert resets query_.node to.
uint16_t CTeachPosTree::SelectedNode() const {
    HTREEITEM item = tree_.GetSelection();
    return item ? static_cast<uint16_t>(tree_.GetItemData(item)) : 0;
}

// Showing a shown node or hiding a hidden one does nothing. Hiding takes the node's whole subtree
// with it; showing adds the node alone, so nodes must be shown in rising order for children to
// find their parents.
void CTeachPosTree::SetNodeVisible(uint16_t node, bool visible) {
    if (!object_) return;
    HTREEITEM item = Find(node);
    if (!visible) {
        if (item) Delete(item);
        return;
    }
    if (item) return;
    uint16_t level = 0;
    char text[kNodeText];
    if (!ReadNode(node, &level, text)) return;
    // Looks backwards for the nearest shown node that is not deeper. With levels 0, 1, 2, 1 and
    // node 3 to be shown, node 2 is passed over as deeper and node 3 goes right after node 1; were
    // node 1 hidden, it would become the first child of node 0.
    for (int earlier = node - 1; earlier >= 0; --earlier) {
        HTREEITEM found = Find(static_cast<uint16_t>(earlier));
        if (!found) continue;
        uint16_t foundLevel = 0;
        char foundText[kNodeText];
        if (!ReadNode(static_cast<uint16_t>(earlier), &foundLevel, foundText)) return;
        if (foundLevel == level) {
            HTREEITEM parent = tree_.GetParentItem(found);
            Insert(node, parent ? parent : TVI_ROOT, found);
            return;
        }
        if (foundLevel < level) {
            // No earlier sibling is shown, or the loop would have stopped at it, so the first
            // place under the parent keeps the node order.
            Insert(node, found, TVI_FIRST);
            return;
        }
    }
    Insert(node, TVI_ROOT, TVI_LAST);
}

// ---- Expert group ----

CTeachExpertCheck::~CTeachExpertCheck() {
    // Only the first icon is loaded from the module's resources and owned here; the other two are
    // system icons, which are shared and must not be destroyed.
    if (icons_[0]) DestroyIconHandle(icons_[0]);
}

int CTeachExpertCheck::Init(HWND dialog, uint16_t interfaceLanguage) {
    interfaceLanguage_ = interfaceLanguage;
    icons_[0] = LoadIconResource(IDI_TEACH_HINT, GetModuleInstance());
    icons_[1] = LoadSystemIcon(static_cast<UINT>(reinterpret_cast<UINT_PTR>(IDI_ASTERISK)));
    icons_[2] = LoadSystemIcon(static_cast<UINT>(reinterpret_cast<UINT_PTR>(IDI_EXCLAMATION)));
    check_.SetHwnd(::GetDlgItem(dialog, IDC_TEACH_EXPERT));
    group_ = ::GetDlgItem(dialog, IDC_TEACH_EXPERT_GROUP);
    hint_.SetHwnd(::GetDlgItem(dialog, IDC_TEACH_EXPERT_HINT));
    icon_.SetHwnd(::GetDlgItem(dialog, IDC_TEACH_EXPERT_ICON));
    hint_.Hide();
    icon_.Hide();
    check_.SetTextFromResource(IDS_TEACH_EXPERT, interfaceLanguage_);
    check_.SetUiLangId(interfaceLanguage_);
    SetState(0);
    return 1;
}

// State 0 is an unticked box that can be ticked, 1 a ticked one; 2 and 3 are both unticked and
// disabled and differ only in the icon and the hint text. State 1 shows neither icon nor hint.
void CTeachExpertCheck::SetState(int state) {
    check_.SetCheck(state == 1 ? BST_CHECKED : BST_UNCHECKED);
    check_.Enable(state <= 1);
    if (state == 1) {
        icon_.Hide();
        hint_.Hide();
        return;
    }
    const int index = state == 0 ? 0 : state == 2 ? 1 : 2;
    const UINT hint = state == 0   ? IDS_TEACH_HINT_EXPERT
                      : state == 2 ? IDS_TEACH_HINT_PLAIN_TEXT
                                   : IDS_TEACH_HINT_TYPE_WORD;
    icon_.SetIcon(icons_[index]);
    hint_.SetTextFromResource(hint, interfaceLanguage_);
    icon_.Show();
    hint_.Show();
}

// The state is kept in the controls and not in a field, so a click of the user is seen here first.
// Ticking the box in state 0 reads as 1, and the SetState below then hides the hint. States 2 and
// 3 are told apart by the icon, so nothing else may change it.
int CTeachExpertCheck::GetState() {
    int state = 0;
    if (check_.GetCheck() == BST_CHECKED)
        state = 1;
    else if (!IsWindowEnabled(check_.GetHwnd()))
        state = icon_.GetIcon() == icons_[1] ? 2 : 3;
    SetState(state);
    return state;
}

// ---- capitalisation ----

int CTeachCaseCombo::Init(HWND dialog, uint16_t interfaceLanguage) {
    interfaceLanguage_ = interfaceLanguage;
    box_.SetHwnd(::GetDlgItem(dialog, IDC_TEACH_CASE));
    box_.SetLangId(interfaceLanguage);
    label_ = ::GetDlgItem(dialog, IDC_TEACH_CASE_LABEL);
    WM_Static label;
    if (label.SetHwnd(label_)) {
        label.SetTextFromResource(IDS_TEACH_CHANGE_CASE, interfaceLanguage);
        label.ReleaseHwnd();
    }
    HMODULE module = GetModuleInstance();
    // The index in texts_ is the capitalisation value itself, and Get finds the value by comparing
    // texts, so the three strings must differ in every interface language.
    LoadStringForLanguage(IDS_TEACH_CASE_LOWER, texts_[0], sizeof texts_[0], interfaceLanguage,
                          module);
    LoadStringForLanguage(IDS_TEACH_CASE_FIRST_UPPER, texts_[1], sizeof texts_[1],
                          interfaceLanguage, module);
    LoadStringForLanguage(IDS_TEACH_CASE_AS_WORD, texts_[2], sizeof texts_[2], interfaceLanguage,
                          module);
    return 1;
}

// Bit v of the mask allows value v. A value that is not allowed, or 3, leaves the box without a
// selection, and Get then answers 3.
void CTeachCaseCombo::Fill(int value, uint8_t mask) {
    box_.ResetContent();
    mask &= 7;
    // A single allowed value is selected whatever the caller asked for.
    if (mask == 1 || mask == 2 || mask == 4) value = mask == 1 ? 0 : mask == 2 ? 1 : 2;
    // Clearing the lowest bit leaves something only if two or more were set: 5 & 4 is 4, so the
    // box is enabled; 4 & 3 is 0, so it is disabled.
    const bool several = mask && (mask & (mask - 1));
    EnableWindow(box_.GetHwnd(), several);
    if (label_) EnableWindow(label_, several);
    // Each text is inserted at the top, so the list runs from the highest value down. For mask 5
    // and value 0 only value 2 lies above it, which gives position 1 below.
    for (int v = 0; v < 3; ++v)
        if (mask & (1 << v)) box_.InsertString(0, texts_[v], interfaceLanguage_);
    if (value >= 0 && value < 3 && (mask & (1 << value))) {
        // Each later value went on top of it.
        int position = 0;
        for (int later = value + 1; later < 3; ++later)
            if (mask & (1 << later)) ++position;
        box_.SetCurSel(position);
    }
}

// The answer 3 stands for no definite choice: nothing selected, the text not readable, or a text
// that is none of the three.
int CTeachCaseCombo::Get() {
    char text[128] = {};
    const LRESULT selected = box_.GetCurSel();
    if (selected < 0 ||
        box_.GetLBText(static_cast<int>(selected), text, sizeof text, interfaceLanguage_) < 0)
        return 3;
    for (int v = 0; v < 3; ++v)
        if (std::strcmp(text, texts_[v]) == 0) return v;
    return 3;
}

// ---- the dialog ----

CTeach_AddDlg::CTeach_AddDlg(HWND owner, TeachDialogSource* source)
    : CTeach_Dlg(IDD_TEACH_ADD, owner, source) {}

// False means that the dialog is not to be shown and OnInitDialog ends it with error_. That
// includes the case in which the word was added unattended, so false alone is not a failure.
bool CTeach_AddDlg::InitAdd() {
    HWND window = GetHwnd();
    {
        WM_Static caption;
        caption.SetHwnd(window);
        caption.SetTextFromResource(IDS_TEACH_ADD_CAPTION, interfaceLanguage_);
        caption.ReleaseHwnd();
    }
    SetControlText(IDOK, IDS_TEACH_ADD);
    SetControlText(IDC_TEACH_HYPOTHESES_LABEL, IDS_TEACH_HYPOTHESES);
    if (!tree_.Init(this) || !expert_.Init(window, interfaceLanguage_) ||
        !case_.Init(window, interfaceLanguage_))
        return false;
    hasDollar_ =
        std::memchr(request->text + request->wordStart, '$', request->wordLength) != nullptr;
    if (!FillWordBox(1, 2, hasDollar_)) return false;
    SendMessageW(words_.Window(), CB_SETCURSEL, 0, 0);
    const int analysed = AnalyseWord();
    const uint32_t automatic = flags & teachflag::AutomaticMask;
    // The automatic modes apply only if the box holds exactly one word; otherwise the dialog is
    // shown even when a mode was asked for.
    const bool unattended = automatic && words_.EditIsOneWord();
    if (!analysed) {
        // An automatic mode has nothing to do for a word that nothing fits, not even a fixed
        // word form (0); interactively the first such word fails the dialog. An engine failure
        // fails it either way.
        if (unattended && nothingFits_) {
            error_ = 0;
            return false;
        }
        SetError(kTeachEndFailed);
        return false;
    }
    if (unattended) {
        uint32_t target = 0;
        // Without a preselect flag the current dictionary is the target; with 0x100000 it is the
        // first user dictionary of the request. A target other than the current dictionary rules
        // out the unattended adding below.
        switch (flags & teachflag::PreselectMask) {
        case 0:
            target = dictionaries_.CurrentId();
            break;
        case 0x100000:
            target = request->userCount ? request->userIds[0] : 0;
            break;
        default:
            target = 0;
            break;
        }
        if (hypotheses_.Count() == 0) return false;
        // The word is added without asking only when nothing is left to choose: one hypothesis,
        // one entry in the word box, and a mask that allows the current dictionary alone. An id of
        // 33 needs a mask of exactly 2, since 33 & 31 is 1.
        if (target == dictionaries_.CurrentId() && automatic == 0x20000 && hypothesisCount_ == 1 &&
            words_.Entries().Count() == 1) {
            const TeachHypothesisEntry* item = hypotheses_.At(hypotheses_.Selected());
            const TeachDictionaryEntry* dictionary = dictionaries_.Current();
            if (item && dictionary && item->dictionaryMask == (1u << (dictionary->id & 31))) {
                // Unattended, a word not learnt ends the dialog with the failure; showing it
                // instead would leave the caller waiting for a person who may not be there.
                if (AddWord() != 1) SetError(kTeachEndFailed);
                return false;
            }
        }
    }
    // With several candidate words, or text that is not one word, the list is opened so that the
    // user picks first.
    if (words_.Entries().Count() >= 2 || !words_.EditIsOneWord()) words_.DropDown();
    return true;
}

INT_PTR CTeach_AddDlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    return GuardedInit([&]() -> INT_PTR {
        // A limit of 0 means no limit in the batch below.
        batchLimit_ = source_->EngineDialogFlags() ? (flags & teachflag::BatchLimit) : 0;
        if (!CTeach_Dlg::OnInitDialog(wParam, lParam)) {
            if (GetHwnd() && IsWindow(GetHwnd())) EndDialog(error_);
            return 0;
        }
        if (!InitAdd()) {
            EndDialog(error_);
            return 0;
        }
        // The batch adds the hypotheses in list order and closes the dialog without waiting for
        // the user. With a limit of 3 and five hypotheses the first three are added.
        if (source_->EngineDialogFlags()) {
            uint32_t added = 0;
            for (int i = 0; i < hypotheses_.Count(); ++i) {
                if (batchLimit_ && added >= batchLimit_) break;
                // ShowHypothesis has to follow the selection, so that the dialog's state belongs
                // to this hypothesis when AddWord runs.
                hypotheses_.Select(i);
                ShowHypothesis();
                // The first word not learnt ends the batch with the failure.
                if (AddWord() != 1) {
                    SetError(kTeachEndFailed);
                    break;
                }
                ++added;
            }
            EndDialog(error_);
            return 0;
        }
        return 1;
    });
}

BOOL CTeach_AddDlg::OnOK() {
    return Guarded(
        [&]() -> BOOL {
            HWND focus = GetFocus();
            // With the focus in the word box or its edit field, Enter analyses the typed word and
            // the dialog stays open. Only from elsewhere does OK add the word.
            if (focus && (focus == words_.Window() || ::GetParent(focus) == words_.Window())) {
                AnalyseWord();
                if (error_) Beep();
                return TRUE;
            }
            // Any answer other than 1 keeps the dialog open with the failure reported, so the user
            // can change the choice.
            if (AddWord() == 1) return EndDialog(error_);
            ReportFailedAdd();
            return TRUE;
        },
        TRUE);
}

// Answers 0 when the engine failed or nothing fits. If the base class step answers 0, there is
// nothing further to do here, and that counts as success.
int CTeach_AddDlg::AnalyseWord() {
    if (!CTeach_Dlg::AnalyseWord()) return 1;
    if (engine_->ExplainWord(1, &working_, &hypothesisCount_, 0) != 0) {
        SetError(kTeachEndFailed);
        return 0;
    }
    // 0xFFFF means no hypothesis; an index left from the previous word must not reach the new
    // list.
    query_.itemIndex = 0xFFFF;
    const char* word = working_.text + working_.wordStart;
    // The length check keeps a lone quotation mark from counting as both the opening and the
    // closing one.
    const bool quoted =
        working_.wordLength >= 2 && word[0] == '"' && word[working_.wordLength - 1] == '"';
    // A word with a single hypothesis or in quotation marks starts as a fixed word form, so the
    // paradigm states are skipped.
    expert_.SetState(hypothesisCount_ == 1 || quoted ? 2 : 0);
    // The answer is kept until the end, because the dictionary must still be settled when nothing
    // fits.
    const int expertAnswer = OnExpert();
    const TeachHypothesisEntry* item = hypotheses_.At(hypotheses_.Selected());
    uint32_t mask = item ? item->dictionaryMask : 0;
    if (!mask) {
        // The plain-text dictionaries of the box take a fixed word form.
        for (int i = 0; i < dictionaries_.Count(); ++i)
            if (dictionaries_.At(i)->flags & kTeachSlotPlainText)
                mask |= 1u << (dictionaries_.At(i)->id & 31);
        if (!mask) dictionaries_.SelectId(0);
    }
    // Bit n of a mask is the dictionary whose id has n in its low five bits: the selected one
    // wins when the hypothesis may go there, else the lowest-numbered allowed one.
    const uint32_t selected = dictionaries_.CurrentId();
    uint32_t chosen = 0;
    // The turn n = 0 tries the selected dictionary. With mask 10 (bits 1 and 3), selected id 3 is
    // kept although bit 1 is lower; with selected id 4, which is not allowed, the turn n = 1 takes
    // the dictionary whose id ends in 1.
    for (uint32_t n = 0; n < 32 && (mask >> n); ++n) {
        uint32_t candidate = 0;
        if (n == 0) {
            candidate = selected;
        } else {
            for (int i = 0; i < dictionaries_.Count(); ++i)
                if ((dictionaries_.At(i)->id & 31) == n) candidate = dictionaries_.At(i)->id;
        }
        if (candidate && (mask & (1u << (candidate & 31)))) {
            chosen = candidate;
            break;
        }
        // Turn 0 was spent on the selected dictionary, so bit 0 is looked up here. Id 0 itself
        // cannot be chosen, since 0 means none.
        if (n == 0 && (mask & 1u)) {
            for (int i = 0; i < dictionaries_.Count(); ++i)
                if ((dictionaries_.At(i)->id & 31) == 0) chosen = dictionaries_.At(i)->id;
            if (chosen) break;
        }
    }
    if (chosen) dictionaries_.SelectId(chosen);
    // Sets the OK button for the dictionary chosen, and may still move the Expert state if the
    // hypothesis cannot go there.
    OnDictionaryChange();
    return expertAnswer ? 1 : 0;
}

// Starts from the state the check shows and goes one state up each time nothing passes. A word
// that passes nothing at level 3 is tried with level 0 in state 1, then as a fixed form in state
// 2, and ends in state 3.
int CTeach_AddDlg::OnExpert() {
    nothingFits_ = false;
    int state = expert_.GetState();
    for (;;) {
        state = expert_.GetState();
        query_.node = 0;
        // The ticked forms belong to the previous state and would narrow the new filter.
        std::memset(positionMask_, 0, FormLimit());
        switch (state) {
        case 0:
            query_.caseMode = 3;
            query_.minimumLevel = 3;
            query_.subclass = kSubclassParadigm;
            break;
        // States 1 and 3 leave query_.caseMode as it was, so a capitalisation already chosen goes
        // on counting.
        case 1:
            query_.minimumLevel = 0;
            query_.subclass = kSubclassParadigm;
            break;
        case 2:
            query_.caseMode = 3;
            query_.minimumLevel = 0;
            query_.subclass = kSubclassFixedForm;
            break;
        default:
            query_.minimumLevel = 0;
            query_.subclass = kSubclassFixedForm;
            break;
        }
        uint16_t passing = 0xFFFF;
        // State 3 is the end of the line and is not filtered here; FillHypotheses below still asks
        // the engine once.
        if (state <= 2) {
            if (engine_->Filtrate(&query_, &filter_, 0) != 0) {
                SetError(kTeachEndFailed);
                return 0;
            }
            passing = filter_.bestIndex;
        }
        if (passing != 0xFFFF) {
            query_.itemIndex = passing;
            if (state == 2) query_.caseMode = filter_.caseMode;
            break;
        }
        if (state >= 3) break;
        expert_.SetState(state + 1);
    }
    // The tree is shown and opened only in state 1. It is prepared before FillHypotheses, which
    // shows or hides its nodes by the filter's answer.
    tree_.Show(state == 1);
    tree_.Expand(state == 1);
    forms_.SetMode(state == 1 ? 0 : 1);
    hypotheses_.SetMarks(state == 1);
    tree_.SelectNode(query_.node);
    case_.Fill(query_.caseMode, filter_.caseKindMask);
    if (!FillHypotheses()) return 0;
    if (query_.itemIndex != 0xFFFF) return 1;
    // Lets InitAdd tell a word that nothing fits from an engine failure, as both set the same
    // error.
    nothingFits_ = true;
    SetError(kTeachEndFailed);
    return 0;
}

// Every change of the query ends here: filter, list, capitalisation, tree nodes, and last the
// selected hypothesis.
int CTeach_AddDlg::FillHypotheses() {
    hypotheses_.Clear();
    if (engine_->Filtrate(&query_, &filter_, 0) != 0) {
        SetError(kTeachEndFailed);
        return 0;
    }
    // In state 1 a choice that nothing passes leaves the list empty but keeps query_.itemIndex; in
    // the other states the index follows the filter, 0xFFFF included.
    if (!(filter_.bestIndex == 0xFFFF && expert_.GetState() == 1)) {
        query_.itemIndex = filter_.bestIndex;
        if (!CTeach_Dlg::FillHypotheses()) return 0;
    }
    case_.Fill(query_.caseMode, filter_.caseKindMask);
    for (uint16_t i = 0; i < nodeCount_ && i < NodeLimit(); ++i)
        tree_.SetNodeVisible(i, filter_.nodeMask[i] != 0);
    ShowHypothesis();
    return 1;
}

// Selecting a node from the code also sends the notification that leads here. Since OnExpert
// selects query_.node itself, the comparison below stops that call from filtering again.
int CTeach_AddDlg::OnPartOfSpeech() {
    const uint16_t node = tree_.SelectedNode();
    if (node == query_.node) return 1;
    query_.node = node;
    // A definite capitalisation may not exist for the new part of speech. If value 0 was chosen
    // and the mask is now 6, the lowest allowed value, 1, takes its place before the list is
    // filled.
    if (query_.caseMode != 3) {
        const int chosen = case_.Get();
        if (engine_->Filtrate(&query_, &filter_, 0) != 0) {
            SetError(kTeachEndFailed);
            return 0;
        }
        if (chosen == 3 || !(filter_.caseKindMask & (1 << chosen))) {
            int lowest = 3;
            for (int v = 0; v < 3; ++v)
                if (filter_.caseKindMask & (1 << v)) {
                    lowest = v;
                    break;
                }
            case_.Fill(lowest, filter_.caseKindMask);
            OnCaseChange();
        }
    }
    return FillHypotheses();
}

// Reads the box, so code that calls it after Fill passes the new value on by way of the control.
// An unchanged value does nothing.
int CTeach_AddDlg::OnCaseChange() {
    const int chosen = case_.Get();
    if (chosen == query_.caseMode) return 1;
    query_.caseMode = static_cast<uint8_t>(chosen);
    return FillHypotheses();
}

// A form number out of range is ignored and counts as success, which protects positionMask_.
int CTeach_AddDlg::OnFormCheck(int form, int state) {
    if (form < 0 || static_cast<uint64_t>(form) >= FormLimit()) return 1;
    positionMask_[form] = static_cast<uint8_t>(state);
    // The first ticked form while no capitalisation is fixed takes over the one that the filter
    // reports.
    if (state && query_.caseMode == 3) {
        if (engine_->Filtrate(&query_, &filter_, 0) != 0) {
            SetError(kTeachEndFailed);
            return 0;
        }
        case_.Fill(filter_.caseMode, filter_.caseKindMask);
        OnCaseChange();
    }
    return FillHypotheses();
}

int CTeach_AddDlg::OnFormVariants(int form) {
    if (form < 0 || static_cast<uint64_t>(form) >= FormLimit()) return 1;
    tagTeachWordQuery copy = query_;
    // The variants are limited to the subclass of the last filter answer. The copy keeps query_
    // itself unchanged.
    copy.subclass = filter_.subclass;
    const uint8_t mark = positionMask_[form];
    // The form's own mark is lifted for this one call, or only hypotheses agreeing with the
    // present variant would pass. It is put back before the answer is checked, so a failure cannot
    // lose it.
    positionMask_[form] = 0;
    const uint16_t answer = engine_->Filtrate(&copy, &filter_, 0);
    positionMask_[form] = mark;
    if (answer != 0) {
        SetError(kTeachEndFailed);
        return 0;
    }
    uint64_t visible = 0;
    const uint64_t limit =
        hypothesisCount_ < HypothesisLimit() ? hypothesisCount_ : HypothesisLimit();
    for (uint64_t i = 0; i < limit; ++i)
        if (filter_.itemMask[i]) ++visible;
    // The selected hypothesis first (visible or not) and the end entry.
    auto* choices = static_cast<FormChoice*>(faultseam::Calloc(visible + 2, sizeof(FormChoice)));
    if (!choices) {
        SetError(kTeachEndNoMemory);
        return 0;
    }
    int count = 0;
    int result = 0;
    // Adds the form's text under the given hypothesis. A text already in the list is skipped and
    // still counts as success, so each variant appears once, under the first hypothesis that has
    // it.
    auto addOf = [&](uint16_t index) -> bool {
        tagTeachWordQuery one = query_;
        one.itemIndex = index;
        if (engine_->GetWordInfo(1028, &one, &info_) != 0) {
            SetError(kTeachEndFailed);
            return false;
        }
        // The kind is in bits 48 to 55 of the result: 0x0003000000000000 gives 3, which takes the
        // first mark.
        const auto kind = static_cast<uint8_t>(info_.result >> 48);
        if (QueryText(static_cast<uint32_t>(form), &one, false) != 0 || info_.status) {
            SetError(kTeachEndFailed);
            return false;
        }
        const char* text = InfoText();
        for (int i = 0; i < count; ++i)
            if (std::strcmp(choices[i].text, text) == 0) return true;
        const size_t length = std::strlen(text) + 1;
        auto* owned = static_cast<char*>(faultseam::Malloc(length));
        if (!owned) {
            SetError(kTeachEndNoMemory);
            return false;
        }
        std::memcpy(owned, text, length);
        choices[count].text = owned;
        choices[count].value = index;
        choices[count].bitmap = marks_[MarkIndex(kind)];
        ++count;
        return true;
    };
    // The selected hypothesis goes first, so for a shared text its index is the one kept; the loop
    // then leaves it out.
    bool ok = query_.itemIndex == 0xFFFF || addOf(query_.itemIndex);
    for (uint64_t i = 0; ok && i < limit; ++i)
        if (filter_.itemMask[i] && i != query_.itemIndex) ok = addOf(static_cast<uint16_t>(i));
    if (ok)
        result = SendMessageW(forms_.Control(), FCM_OPENCHOICES, static_cast<WPARAM>(form),
                              reinterpret_cast<LPARAM>(choices)) != 0;
    for (int i = 0; i < count; ++i)
        std::free(const_cast<char*>(choices[i].text));
    std::free(choices);
    return result;
}

// Takes over the hypothesis behind the chosen variant, marks the form in the control, and filters
// again with that form ticked.
int CTeach_AddDlg::OnFormVariantChosen(int form) {
    const LRESULT chosen =
        SendMessageW(forms_.Control(), FCM_GETCHOICE, static_cast<WPARAM>(form), 0);
    if (chosen < 0) {
        SetError(kTeachEndFailed);
        return 0;
    }
    query_.itemIndex = static_cast<uint16_t>(chosen);
    SendMessageW(forms_.Control(), FCM_SETFORMMARK, static_cast<WPARAM>(form), 1);
    return OnFormCheck(form, 1);
}

// OK is enabled only if the selected hypothesis may go into the current dictionary. Otherwise the
// Expert state is changed to one whose hypotheses may fit the dictionary, so a paradigm in state 0
// gives way to a fixed form in state 2.
int CTeach_AddDlg::OnDictionaryChange() {
    CTeach_Dlg::OnDictionaryChange();
    const TeachDictionaryEntry* dictionary = dictionaries_.Current();
    const TeachHypothesisEntry* item = hypotheses_.At(hypotheses_.Selected());
    const uint32_t mask = item ? item->dictionaryMask : 0;
    if (dictionary && (mask & (1u << (dictionary->id & 31)))) {
        EnableWindow(ok_.GetHwnd(), TRUE);
        return 1;
    }
    const int current = expert_.GetState();
    // Here 3 means that no other state is worth trying; OK is then disabled and the check keeps
    // its state.
    int next = 3;
    switch (current) {
    case 0:
        next = 2;
        break;
    case 1:
        // Forms that the user has marked would be lost by leaving state 1, since OnExpert clears
        // them, so in that case the state stays.
        next = SendMessageW(forms_.Control(), FCM_HASMARKED, static_cast<WPARAM>(-1), 0) ? 3 : 2;
        break;
    case 2:
        next = 0;
        break;
    default:
        next = 3;
        break;
    }
    if (mask == 0 && (dictionaries_.Count() == 0 || next == 0)) next = 3;
    // States 0 and 1 offer a choice among hypotheses, which needs at least two.
    if ((next == 0 || next == 1) && hypothesisCount_ <= 1) next = 3;
    if (next == 3) {
        EnableWindow(ok_.GetHwnd(), FALSE);
        return 1;
    }
    expert_.SetState(next);
    OnExpert();
    return 1;
}

// Bold type moves from the old item to the new one before the selection changes; the filtering
// waits until it has changed, because OnPartOfSpeech reads the new selection.
LRESULT CTeach_AddDlg::TreeNotification(NMHDR* header, bool wide) {
    if (header->idFrom != IDC_TEACH_POS_TREE) return 0;
    const UINT changing = wide ? TVN_SELCHANGINGW : TVN_SELCHANGINGA;
    const UINT changed = wide ? TVN_SELCHANGEDW : TVN_SELCHANGEDA;
    if (header->code == changing) {
        // Both records start alike; only the item handles are read.
        auto* view = reinterpret_cast<NMTREEVIEWA*>(header);
        if (view->itemOld.hItem) tree_.Tree().SetItemState(view->itemOld.hItem, 0, TVIS_BOLD);
        if (view->itemNew.hItem)
            tree_.Tree().SetItemState(view->itemNew.hItem, TVIS_BOLD, TVIS_BOLD);
    } else if (header->code == changed) {
        OnPartOfSpeech();
        if (error_) Beep();
    }
    return 0;
}

LRESULT CTeach_AddDlg::OnNotify(HWND, int, NMHDR* header) {
    return Guarded([&]() -> LRESULT { return TreeNotification(header, false); }, 0);
}

LRESULT CTeach_AddDlg::OnNotifyW(HWND, int, NMHDR* header) {
    return Guarded([&]() -> LRESULT { return TreeNotification(header, true); }, 0);
}

LRESULT CTeach_AddDlg::OnHelp(HWND, HELPINFO* help) {
    return Guarded(
        [&]() -> LRESULT {
            if (!help) return 0;
            HWND control = static_cast<HWND>(help->hItemHandle);
            int id = help->iCtrlId;
            // The cells of the form table are windows of their own with ids that are not in the
            // hint table, so help on one of them counts as help on the whole table, hint 1053.
            if (control && ::GetParent(control) == forms_.Control()) {
                id = IDC_TEACH_FORMS;
                control = forms_.Control();
            }
            const UINT hint = HintOf(id);
            if (!hint || !control) return 0;
            ShowHint(control, hint, help->MousePos, 1000, control);
            return 1;
        },
        0);
}
