// The find/replace dialog over its controls; the search run itself is CFind_Search's.
#include "word/formsearch/dialog/finddlg.h"

#include <string>
#include <vector>

#include "base/componentids.h"
#include "base/ui/drawing.h"
#include "base/ui/resources.h"
#include "engines/speller/teach/systeach.h"
#include "store/charclass/charclass.h"
#include "word/formsearch/dialog/findresource.h"

namespace {

// A character that cannot be part of a word.
constexpr uint8_t kNoWordClass = 128;

// The dialogs whose keys the thread hook hands over (the host's UI thread only).
std::vector<CFind_Dlg*>& HookedDialogs() {
    // The pointers are not owned: a dialog adds itself in Create and must be gone from the list
    // before its memory is. No lock guards the list, so it holds only while one thread uses it.
    static std::vector<CFind_Dlg*> dialogs;
    return dialogs;
}

} // namespace

// The object hands itself to CFind_Search, which reaches the fields, the list of forms and the
// messages through the methods below. The engine must not be none, as both languages are read from
// it here; the window comes only with Create.
CFind_Dlg::CFind_Dlg(UINT resourceId, HWND parent, CVELT_FindReplace* engine)
    : DL_Dialog(resourceId, parent), CFind_Search(engine, this), engine_(engine),
      langId_(engine->GetDictionaryLanguage()), uiLangId_(engine->GetInterfaceLanguage()) {}

// The window goes while the control members still exist, and also when the dialog was never
// created.
CFind_Dlg::~CFind_Dlg() {
    DestroyWindow();
    langId_ = 1049;
    uiLangId_ = 1033;
}

int32_t CFind_Dlg::Create() {
    if (!DL_Dialog::Create()) return 0;
    // The host's message loop need not know this dialog, so a hook on the current thread sees the
    // messages the loop fetches before it dispatches them. Without it, Tab, Enter and Esc would
    // not work as dialog keys there. The module is null because the procedure and the thread
    // belong to this process.
    keyHook_ = SetWindowsHookExW(WH_GETMESSAGE, &CFind_Dlg::KeyHook, nullptr, GetCurrentThreadId());
    HookedDialogs().push_back(this);
    return 1;
}

// The list entry and the hook go first, so that no key message is handed to a dialog that is being
// taken apart.
void CFind_Dlg::DestroyWindow() {
    auto& dialogs = HookedDialogs();
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it)
        if (*it == this) {
            dialogs.erase(it);
            break;
        }
    if (keyHook_) {
        UnhookWindowsHookEx(keyHook_);
        keyHook_ = nullptr;
    }
    // The control windows are children and die with the dialog's window, so their wrappers give up
    // the handles before that.
    for (WM_Wnd* control :
         std::initializer_list<WM_Wnd*>{&find_, &replace_, &replaceAll_, &matchCase_, &forward_,
                                        &backward_, &search_, &replacement_})
        (void)control->ReleaseHwnd();
    if (HWND window = GetHwnd()) ::DestroyWindow(window);
}

LRESULT CALLBACK CFind_Dlg::KeyHook(int code, WPARAM wParam, LPARAM lParam) {
    // A message that is only peeked at stays in the queue and comes by again; acting on it here
    // would handle one key twice.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        // Every dialog sets a hook of its own, and each hook walks the whole list. A key already
        // taken has become WM_NULL, which lies outside this range, so a second hook does not
        // handle it again.
        if (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST)
            for (CFind_Dlg* dialog : HookedDialogs()) {
                // Keys go to the visible dialog whose window or child they are addressed to; one
                // that was hidden by OnCancel stays in the list but gets none.
                HWND window = dialog->GetHwnd();
                if (!window || !IsWindowVisible(window) ||
                    (message->hwnd != window && !IsChild(window, message->hwnd)))
                    continue;
                // Taken by the dialog: the host's loop then dispatches nothing.
                if (IsDialogMessageW(window, message)) message->message = WM_NULL;
                break;
            }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CFind_Dlg::ShowAndFocus() {
    HWND window = GetHwnd();
    if (!window) return;
    ShowWindow(window, SW_SHOW);
    (void)search_.SetFocus();
}

void CFind_Dlg::SetCaption(UINT stringId) {
    // Zeroed, so that the caption is empty when the load writes nothing.
    wchar_t text[256] = {};
    (void)LoadStringForLanguageW(stringId, text, 256, uiLangId_, nullptr);
    SetWindowTextW(GetHwnd(), text);
}

void CFind_Dlg::SetItemString(int controlId, UINT stringId) {
    wchar_t text[256] = {};
    (void)LoadStringForLanguageW(stringId, text, 256, uiLangId_, nullptr);
    SetDlgItemTextW(GetHwnd(), controlId, text);
}

// Answers in the dialog's client coordinates, the ones MoveItem takes. A missing control gives an
// empty rectangle.
RECT CFind_Dlg::ItemRect(int controlId) const {
    RECT rect = {};
    HWND item = ::GetDlgItem(GetHwnd(), controlId);
    if (item && GetWindowRect(item, &rect))
        MapWindowPoints(nullptr, GetHwnd(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void CFind_Dlg::MoveItem(int controlId, int x, int y) {
    SetWindowPos(::GetDlgItem(GetHwnd(), controlId), nullptr, x, y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centres the two direction buttons, one above the other, in the group and leaves their horizontal
// place alone. With the group at 50, 60 high, and buttons 16 high, forward goes to 50 + (60 - 32)
// / 2 = 64 and backward to 81.
void CFind_Dlg::PlaceDirection(int groupTop, int groupHeight) {
    const RECT forward = ItemRect(IDC_FIND_FORWARD);
    const RECT backward = ItemRect(IDC_FIND_BACKWARD);
    const int height = forward.bottom - forward.top;
    const int top = groupTop + (groupHeight - 2 * height) / 2;
    MoveItem(IDC_FIND_FORWARD, forward.left, top);
    MoveItem(IDC_FIND_BACKWARD, backward.left, top + height + 1);
}

// The wrappers get their handles before anything else, since the texts, limits and states below
// are set through them.
INT_PTR CFind_Dlg::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    (void)DL_Dialog::OnInitDialog(wParam, lParam);
    (void)find_.SetHwnd(GetDlgItem(IDC_FIND_FIND));
    (void)replace_.SetHwnd(GetDlgItem(IDC_FIND_REPLACE));
    (void)replaceAll_.SetHwnd(GetDlgItem(IDC_FIND_REPLACE_ALL));
    (void)matchCase_.SetHwnd(GetDlgItem(IDC_FIND_MATCH_CASE));
    (void)forward_.SetHwnd(GetDlgItem(IDC_FIND_FORWARD));
    (void)backward_.SetHwnd(GetDlgItem(IDC_FIND_BACKWARD));
    (void)search_.SetHwnd(GetDlgItem(IDC_FIND_SEARCH));
    (void)replacement_.SetHwnd(GetDlgItem(IDC_FIND_REPLACEMENT));
    SetCaption(IDS_FIND_CAPTION);
    (void)replacement_.SetLangId(langId_);
    (void)replacement_.Hide();
    SetItemString(IDCANCEL, IDS_FIND_CANCEL);
    SetItemString(IDC_FIND_FIND, IDS_FIND_FIND);
    SetItemString(IDC_FIND_REPLACE, IDS_FIND_REPLACE);
    SetItemString(IDC_FIND_REPLACE_ALL, IDS_FIND_REPLACE_ALL);
    (void)replaceAll_.Hide();
    SetItemString(IDC_FIND_MATCH_CASE, IDS_FIND_MATCH_CASE);
    SetItemString(IDC_FIND_LABEL, IDS_FIND_WHAT);
    SetItemString(IDC_FIND_REPLACE_LABEL, IDS_FIND_WITH);
    ShowWindow(GetDlgItem(IDC_FIND_REPLACE_LABEL), SW_HIDE);
    SetItemString(IDC_FIND_DIRECTION, IDS_FIND_DIRECTION);
    SetItemString(IDC_FIND_FORWARD, IDS_FIND_FORWARD);
    SetItemString(IDC_FIND_BACKWARD, IDS_FIND_BACKWARD);
    // Taken before any control has moved: this is the group's place in the replace layout.
    groupRect_ = ItemRect(IDC_FIND_DIRECTION);
    forward_.SetCheck(BST_CHECKED);
    (void)search_.SetLangId(langId_);
    (void)search_.LimitText(kFindWordSize - 1);
    // This folds the dialog only while the replacement box is enabled; hiding it above does not
    // change that state.
    SetLayout(0);
    return 0; // the focus is the layout's
}

// Switches between find (0) and replace (1). Whether the replacement box is enabled records the
// current layout, so asking for the layout already shown moves nothing and only repaints.
// Disabling or enabling the box elsewhere would upset this.
void CFind_Dlg::SetLayout(int32_t mode) {
    HWND window = GetHwnd();
    if (!window) return;
    HWND box = replacement_.GetHwnd();
    const RECT boxRect = ItemRect(IDC_FIND_REPLACEMENT);
    const RECT check = ItemRect(IDC_FIND_MATCH_CASE);
    // The match-case box is set a sixth of its height below the group's top: 3 for a height of 18.
    const int checkHeight = check.bottom - check.top;
    RECT frame = {};
    GetWindowRect(window, &frame);
    if (mode == 0 && IsWindowEnabled(box)) {
        SetCaption(IDS_FIND_CAPTION);
        EnableWindow(box, FALSE);
        ShowWindow(box, SW_HIDE);
        (void)replaceAll_.Enable(FALSE);
        (void)replaceAll_.Hide();
        ShowWindow(GetDlgItem(IDC_FIND_REPLACE_LABEL), SW_HIDE);
        (void)replace_.Enable(TRUE);
        MoveItem(IDC_FIND_MATCH_CASE, check.left, boxRect.top + checkHeight / 6);
        // Must be read before the group moves, because the way back to the replace layout takes
        // its place from groupRect_.
        groupRect_ = ItemRect(IDC_FIND_DIRECTION);
        MoveItem(IDC_FIND_DIRECTION, groupRect_.left, boxRect.top);
        PlaceDirection(boxRect.top, groupRect_.bottom - groupRect_.top);
        // The window loses the height the group moved up by: with the group at 70 and the box at
        // 40, it becomes 30 shorter.
        const int moved = groupRect_.top - boxRect.top;
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top - moved, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        (void)search_.SetFocus();
    } else if (mode == 1 && !IsWindowEnabled(box)) {
        SetCaption(IDS_FIND_REPLACE_CAPTION);
        (void)replaceAll_.Enable(TRUE);
        (void)replaceAll_.Show();
        EnableWindow(box, TRUE);
        ShowWindow(box, SW_SHOW);
        ShowWindow(GetDlgItem(IDC_FIND_REPLACE_LABEL), SW_SHOW);
        // The folded place, read before the move; afterwards the difference below would be 0 and
        // the window would not grow back. From 40 to 70 it grows by 30.
        const RECT group = ItemRect(IDC_FIND_DIRECTION);
        MoveItem(IDC_FIND_DIRECTION, groupRect_.left, groupRect_.top);
        MoveItem(IDC_FIND_MATCH_CASE, check.left, groupRect_.top + checkHeight / 6);
        PlaceDirection(groupRect_.top, groupRect_.bottom - groupRect_.top);
        const int moved = groupRect_.top - group.top;
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top + moved, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The field's state decides the replacement buttons.
        UpdateButtons(IDC_FIND_REPLACEMENT);
        (void)replacement_.SetFocus();
    }
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// Enables the buttons that depend on a field. An empty field turns them off, and so does an engine
// that gives no character object.
void CFind_Dlg::UpdateButtons(int controlId) {
    bool acceptable = false;
    CVELT_IChar* chars = nullptr;
    if (engine_->QueryInterface(VELT_CID_CHAR, reinterpret_cast<void**>(&chars)) == VELT_OK &&
        chars) {
        char text[kFindWordSize] = {};
        const int32_t length = controlId == IDC_FIND_SEARCH ? GetSearchText(text, sizeof text)
                                                            : GetReplacementText(text, sizeof text);
        // A form the engine offered is accepted as it stands, without the check of its characters.
        if (length > 0 && controlId == IDC_FIND_REPLACEMENT && IsOfferedForm(text)) {
            acceptable = true;
        } else if (length > 0) {
            char internal[kFindWordSize] = {};
            // The character classes belong to the internal codes, so the text is converted before
            // it is checked. One character of class 128 is enough to refuse the word.
            chars->ToInternalText(text, internal);
            acceptable = true;
            for (int32_t i = 0; i < length && internal[i]; ++i)
                if (chars->GetCharClass(static_cast<uint8_t>(internal[i])) == kNoWordClass)
                    acceptable = false;
        }
        // The query handed over a reference, which is given back on either outcome of the check.
        chars->Release();
    }
    if (controlId == IDC_FIND_SEARCH) {
        (void)find_.Enable(acceptable);
    } else {
        (void)replace_.Enable(acceptable);
        (void)replaceAll_.Enable(acceptable);
    }
}

int32_t CFind_Dlg::AnalyseField(int controlId) {
    if (controlId == IDC_FIND_REPLACEMENT) return AnalyseReplacementWord();
    if (controlId == IDC_FIND_SEARCH) return AnalyseSearchWord();
    return frcode::BadArgument;
}

// The notification code is not looked at, so each message from one of the two fields, not just a
// change of text, brings the buttons up to date.
LRESULT CFind_Dlg::OnCommand(HWND, int controlId, HWND, UINT) {
    switch (controlId) {
    case IDC_FIND_FIND:
        (void)DoFind(true);
        break;
    case IDC_FIND_REPLACE:
        (void)OnReplace(false);
        break;
    case IDC_FIND_REPLACE_ALL:
        (void)OnReplace(true);
        break;
    case IDC_FIND_SEARCH:
    case IDC_FIND_REPLACEMENT:
        UpdateButtons(controlId);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CFind_Dlg::OnDrawItem(HWND, DRAWITEMSTRUCT* item) {
    // Only the replacement list is drawn here; for another control FALSE says that nothing was
    // drawn.
    if (!item || item->CtlID != IDC_FIND_REPLACEMENT) return FALSE;
    OwnerDrawOptions options = {};
    options.flags = ownerdraw::HasContext | ownerdraw::TextLangId;
    options.context = this;
    options.langId = langId_;
    (void)DrawOwnerDrawItem(item, &options);
    return TRUE;
}

LRESULT CFind_Dlg::OnActivate(HWND, UINT, HWND, BOOL) {
    return 0;
}

BOOL CFind_Dlg::OnOK() {
    return TRUE;
}

// Cancel only hides the window: the fields, the hook and the search run stay, and ShowAndFocus
// brings the dialog back.
BOOL CFind_Dlg::OnCancel() {
    return Hide();
}

// Only the forward button is read; whenever it is not checked, the search runs backward.
bool CFind_Dlg::IsForward() {
    return forward_.GetCheck() == BST_CHECKED;
}

bool CFind_Dlg::IsMatchCase() {
    return matchCase_.GetCheck() == BST_CHECKED;
}

int32_t CFind_Dlg::GetSearchText(char* out, int32_t size) {
    return search_.GetText(out, size, langId_);
}

void CFind_Dlg::SetSearchText(const char* text) {
    (void)search_.SetText(text, langId_);
}

int32_t CFind_Dlg::GetReplacementText(char* out, int32_t size) {
    return replacement_.GetText(out, size, langId_);
}

void CFind_Dlg::ClearReplacements() {
    // Emptying the list empties the box's field too: the typed word stays.
    char text[kFindWordSize] = {};
    (void)GetReplacementText(text, sizeof text);
    (void)replacement_.ResetContent();
    (void)replacement_.SetText(text, langId_);
}

void CFind_Dlg::AddReplacement(const char* text) {
    (void)replacement_.AddString(text, langId_);
}

void CFind_Dlg::SelectReplacement(int32_t index) {
    (void)replacement_.SetCurSel(index);
}

// A combo box reports failure as a negative number, which becomes an empty list here.
int32_t CFind_Dlg::GetReplacementCount() {
    const LRESULT count = replacement_.GetCount();
    return count < 0 ? 0 : static_cast<int32_t>(count);
}

// No selection is answered as exactly -1, whatever negative value the control gave.
int32_t CFind_Dlg::GetReplacementSelection() {
    const LRESULT selected = replacement_.GetCurSel();
    return selected < 0 ? -1 : static_cast<int32_t>(selected);
}

int32_t CFind_Dlg::GetReplacementItem(int32_t index, char* out, int32_t size) {
    if (size <= 0) return 0;
    // Ended first, so that a failed read leaves an empty string with length 0. With no room at
    // all, out is not touched.
    out[0] = 0;
    const LRESULT length = replacement_.GetLBText(index, out, size, langId_);
    return length < 0 ? 0 : static_cast<int32_t>(length);
}

void CFind_Dlg::DropDownReplacements() {
    (void)replacement_.ShowDropDown(TRUE);
}

void CFind_Dlg::SetStatusText(const char* text) {
    (void)SendTextParamMessage(GetDlgItem(IDC_FIND_STATUS), WM_SETTEXT, 0, text, langId_);
}

// Interface texts follow uiLangId_, whereas the words in the fields follow langId_.
int32_t CFind_Dlg::LoadText(int32_t id, char* out, int32_t size) {
    return LoadStringForLanguage(static_cast<UINT>(id), out, size, uiLangId_, nullptr);
}

// Joins the texts in the order of ids with nothing between them, so any blank or line break must
// be in the strings. The answer is the Windows button id, such as IDYES, IDNO or IDOK.
int32_t CFind_Dlg::MessageBox(const int32_t* ids, int32_t count, int32_t caption, bool yesNo) {
    std::wstring text;
    for (int32_t i = 0; i < count; ++i) {
        // Made anew in each round, so a text that does not load adds nothing instead of repeating
        // the one before.
        wchar_t part[512] = {};
        (void)LoadStringForLanguageW(static_cast<UINT>(ids[i]), part, 512, uiLangId_, nullptr);
        text += part;
    }
    wchar_t title[256] = {};
    (void)LoadStringForLanguageW(static_cast<UINT>(caption), title, 256, uiLangId_, nullptr);
    return MessageBoxW(GetHwnd(), text.c_str(), title,
                       MB_ICONINFORMATION | (yesNo ? MB_YESNO : MB_OK));
}

// The owner is the parent's own parent when there is one, otherwise the parent, otherwise this
// dialog. With a main window over a document window over the dialog, it is the main window.
int32_t CFind_Dlg::AddWordToUserDictionary(const char* word) {
    HWND owner = GetParentWindow();
    if (owner && ::GetParent(owner)) owner = ::GetParent(owner);
    if (!owner) owner = GetHwnd();
    return engine_->AddWordToUserDictionary(word, owner, &CreateSysTeach);
}

// Answers none without an engine or without memory. The caller gets an object with no window yet;
// Create makes that.
CFind_Window* MakeFindDialog(CVELT_FindReplace* engine, uint16_t resource, intptr_t owner) {
    if (!engine) return nullptr;
    return new (std::nothrow) CFind_Dlg(resource, reinterpret_cast<HWND>(owner), engine);
}
