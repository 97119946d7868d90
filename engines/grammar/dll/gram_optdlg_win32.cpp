/*
 * Runs the modal options dialog for a grammar's rules, rule sets and limits. OnInitDialog fills
 * the controls from model_, OnCommand passes the user's changes back to it, and OK has the model
 * confirm them before the dialog ends. The check marks are painted from the model's items, so a
 * change there needs just a repaint. args_->focusedControl remembers the control last tracked, and
 * Explain turns it into the rule to show in the explanation window. Commands are left to the base
 * class until the model has started and ready_ is set.
 */
#include "engines/grammar/dll/gram_optdlg_win32.h"

#include <windows.h>

#include <cstring>

#include "base/ui/controls.h"
#include "base/ui/dialog.h"
#include "base/ui/drawing.h"
#include "base/ui/module.h"
#include "engines/grammar/dll/gram_explwnd_win32.h"
#include "engines/grammar/dll/gram_help_win32.h"
#include "engines/grammar/gram_errors.h"
#include "engines/grammar/gram_explain.h"
#include "engines/grammar/gram_options_model.h"

namespace velt::gram {
namespace {

constexpr UINT kTemplate = 103;
constexpr uint16_t kRussian = 1049;
constexpr UINT kHelpTopic = 1000;
constexpr int kSetBox = 101;
constexpr int kGrammarRadio = 102;
constexpr int kStyleRadio = 103;
// The two lists need consecutive ids: they are filled in a loop from this one, and fonts_ is
// indexed by the distance from it.
constexpr int kGrammarList = 104;
constexpr int kStyleList = 105;
constexpr int kResetButton = 106;
constexpr int kOkButton = 107;
constexpr int kExplainButton = 108;
constexpr int kHelpButton = 109;
// The limit boxes are 117, 118 and 119 and are reached by offset, so their ids must stay together.
constexpr int kFirstLimitBox = 117;
constexpr int kSentenceEdit = 120;
constexpr int kRuleLineHeight = 16;

// The control texts from the string table.
const struct {
    int control;
    UINT string;
} kTexts[] = {
    {0, 1004},
    {kGrammarRadio, 1005},
    {kStyleRadio, 1006},
    {149, 1007},
    {150, 1008},
    {151, 1009},
    {152, 1010},
    {kResetButton, 1011},
    {kOkButton, 1012},
    {IDCANCEL, 1013},
    {kExplainButton, 1014},
    {kHelpButton, 1015},
    {65534, 1016},
};

// An owner-drawn rule list: its own font (the control's, in the Cyrillic character set) and
// the font of quoted stretches.
struct RuleListFonts {
    // Made by MakeRuleListFont and deleted by the dialog's destructor; the quote font is borrowed.
    HFONT own = nullptr;
    HFONT quote = nullptr;
    uint16_t langId = kRussian;
};

// Copies the font the list reports, changing just the character set. It may be called again for
// the same list, as the earlier copy is deleted first. If the font cannot be read, own stays null
// and the names are drawn in whatever font the device context has.
void MakeRuleListFont(HWND list, HFONT quote, RuleListFonts* fonts) {
    if (fonts->own) DeleteObject(fonts->own);
    fonts->own = nullptr;
    fonts->quote = quote;
    LOGFONTW description = {};
    HFONT reported = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
    if (!reported) reported = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (GetObjectW(reported, sizeof description, &description) == 0) return;
    description.lfCharSet = RUSSIAN_CHARSET; // the interface language is always 1049 here
    fonts->own = CreateFontIndirectW(&description);
}

// Draws a rule's name: stretches in quotes (apostrophes, else double quotes) in the quote font,
// the rest in the list's own font, one after the other.
int PaintRuleListText(void* context, const DRAWITEMSTRUCT* item, const char* text,
                      const RECT* rect) {
    const auto* fonts = static_cast<const RuleListFonts*>(context);
    HDC dc = item->hDC;
    const HFONT own = fonts && fonts->own ? fonts->own : nullptr;
    // Without a quote font, quoted stretches look like the rest.
    const HFONT quote = fonts && fonts->quote ? fonts->quote : own;
    const uint16_t langId = fonts ? fonts->langId : kRussian;
    int x = rect->left;
    const int y = rect->top + 1;
    const auto draw = [&](const char* from, int length, HFONT font) {
        if (length <= 0) return;
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        DrawTextAtPoint(dc, x, y, from, length, langId);
        SIZE size = {};
        GetTextExtentForLang(dc, from, length, &size, langId);
        // The next stretch starts where this one ends: from x = 20, a stretch 50 pixels wide moves
        // the next to 70. The width has to be taken while the stretch's font is still selected.
        x += size.cx;
        if (old) SelectObject(dc, old);
    };
    for (const GramNameStretch& stretch : SplitRuleNameStretches(text))
        draw(text + stretch.start, static_cast<int>(stretch.length), stretch.quoted ? quote : own);
    return 1;
}

class CGramm_OptDlg : public DL_Dialog {
public:
    CGramm_OptDlg(CVELT_Grammar* grammar, GramOptionsDlgArgs* args)
        : DL_Dialog(kTemplate, args ? static_cast<HWND>(args->owner) : nullptr),
          grammar_(AddRefed(grammar)), args_(args) {
        SetUiLangId(kRussian);
    }
    ~CGramm_OptDlg() override {
        // The dialog object outlives DoModal, so the lists that used these fonts are gone by now.
        for (RuleListFonts& fonts : fonts_)
            if (fonts.own) DeleteObject(fonts.own);
        if (grammar_) grammar_->Release();
    }

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        if (!args_ || !grammar_) {
            // Makes DoModal return 0, which differs from both OK (1) and Cancel (-1).
            EndDialog(0);
            return TRUE;
        }
        DL_Dialog::OnInitDialog(wParam, lParam); // centres over the parent
        HMODULE module = GetModuleInstance();
        SetTextFromResource(1031, kRussian, module);
        for (const auto& t : kTexts)
            Control(t.control).SetTextFromResource(t.string, kRussian, module);
        CheckDlgButton(hwnd_, kGrammarRadio, BST_CHECKED);
        void* quote = nullptr;
        (void)grammar_->GetContext(4, &quote); // the object's dialog font: none in this library
        for (int i = 0; i < 2; ++i) {
            HWND list = GetDlgItem(kGrammarList + i);
            MakeRuleListFont(list, static_cast<HFONT>(quote), &fonts_[i]);
            // For a list of fixed item height, the height set at index 0 holds for the whole list.
            SendMessageW(list, LB_SETITEMHEIGHT, 0, kRuleLineHeight);
        }
        // On failure ready_ stays false, so OnCommand leaves the commands, OK included, to the
        // base class.
        if (!model_.Begin(SharedRuleTable(), args_)) return TRUE; // the controls stay empty
        ready_ = true;
        const GramRuleCatalog& catalog = TheRuleCatalog();
        for (int c = 0; c < kGramColumns; ++c) {
            // A rule set without a name still gets an item, so that positions in the box stay
            // equal to the column numbers used for CB_SETCURSEL and SwitchSet.
            const char* name = catalog.GetRuleSetName(c);
            Combo(kSetBox).AddString(name ? name : "", kRussian);
        }
        SendMessageW(GetDlgItem(kSetBox), CB_SETCURSEL, args_->ruleSet, 0);
        for (int i = 0; i < 2; ++i) {
            const char type = i == 0 ? 'G' : 'S';
            WM_ListBox& list = List(kGrammarList + i);
            // Items are added in the model's order because list positions are handed to
            // model_.Toggle and taken from model_.Find. The item data points to the model's own
            // entry, which OnDrawItem and Explain read later.
            for (GramRuleListItem* item : model_.List(type)) {
                const LRESULT index = list.AddString(item->name, kRussian);
                if (index >= 0)
                    list.SetItemData(static_cast<int>(index), reinterpret_cast<LPARAM>(item));
            }
        }
        for (int box = 0; box < GramOptionsModel::kLimitBoxes; ++box) {
            for (const GramLimitChoice* choice : model_.Choices(box))
                Combo(kFirstLimitBox + box).AddString(choice->text, kRussian);
        }
        ShowColumn();
        ShowList('G');
        // Clears a value left by an earlier run; with 0, Explain finds no rule and does nothing.
        args_->focusedControl = 0;
        // The rule of the error asked for, selected in its list.
        const int rule = RuleOfError(*grammar_, args_->firstShown);
        char type = 'G';
        int position = -1;
        if (rule >= 0 && model_.Find(static_cast<uint16_t>(rule), &type, &position)) {
            // The field changes its meaning here: it came in as an error and goes out as the rule
            // of that error. It is left as it was when no rule is found in the lists.
            args_->firstShown = static_cast<uint16_t>(rule);
            // Both radio buttons are set because CheckDlgButton does not clear the others of a
            // group.
            CheckDlgButton(hwnd_, kGrammarRadio, type == 'G' ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(hwnd_, kStyleRadio, type == 'S' ? BST_CHECKED : BST_UNCHECKED);
            args_->focusedControl = type == 'S' ? kStyleList : kGrammarList;
            ShowList(type);
            const int id = type == 'S' ? kStyleList : kGrammarList;
            // Selecting by message sends no LBN_SELCHANGE, so the rule is shown without being
            // switched on or off.
            SendMessageW(GetDlgItem(id), LB_SETCURSEL, position, 0);
            ::SetFocus(GetDlgItem(id));
            return FALSE; // the focus is set
        }
        return TRUE;
    }

    LRESULT OnCommand(HWND window, int id, HWND control, UINT code) override {
        if (!ready_) return DL_Dialog::OnCommand(window, id, control, code);
        switch (id) {
        case kSetBox:
            if (code == CBN_SELCHANGE) {
                const LRESULT set = SendMessageW(GetDlgItem(kSetBox), CB_GETCURSEL, 0, 0);
                // The controls still show the old column here, so SwitchSet receives its limits
                // before ShowColumn overwrites them. A negative result means nothing is selected.
                if (set >= 0) model_.SwitchSet(static_cast<uint16_t>(set), Controls());
                ShowColumn();
            }
            break;
        case kGrammarRadio:
        case kStyleRadio:
            // Both lists stay filled; switching just changes which of them is visible.
            ShowList(id == kGrammarRadio ? 'G' : 'S');
            EnableReset(true);
            break;
        case kGrammarList:
        case kStyleList:
            // A change of selection is what switches a rule on or off, whether it comes from the
            // mouse or the keyboard. The list is repainted because the new state lies in the model
            // and not in the list box.
            if (code == LBN_SELCHANGE) {
                const LRESULT at = SendMessageW(GetDlgItem(id), LB_GETCURSEL, 0, 0);
                model_.Toggle(id == kGrammarList ? 'G' : 'S', static_cast<int>(at));
                InvalidateRect(GetDlgItem(id), nullptr, TRUE);
                EnableReset(true);
                Track(id);
            }
            break;
        case kResetButton:
            model_.Reset();
            ShowColumn();
            // The button just pressed is disabled, so the focus moves on to OK; otherwise the
            // keyboard would stay with a disabled control. This has to follow ShowColumn, which
            // can enable the button again.
            EnableReset(false);
            ::SetFocus(GetDlgItem(kOkButton));
            break;
        case kOkButton:
            if (code == BN_CLICKED || code == 5) {
                // The choices are read from the controls, so this must come before the dialog
                // ends.
                model_.Confirm(Controls(), SharedRuleTable());
                EndDialog(1);
            }
            break;
        case kExplainButton:
            Explain();
            break;
        case kHelpButton:
            OpenHelpTopic(hwnd_, kHelpTopic);
            break;
        case kFirstLimitBox:
        case kFirstLimitBox + 1:
        case kFirstLimitBox + 2:
            // A new choice makes Reset available, while gaining the focus makes this box the one
            // explained.
            if (code == CBN_SELCHANGE)
                EnableReset(true);
            else if (code == CBN_SETFOCUS)
                Track(id);
            break;
        case kSentenceEdit:
            EnableReset(true);
            if (code == EN_SETFOCUS) Track(id);
            break;
        default:
            return DL_Dialog::OnCommand(window, id, control, code);
        }
        return 0;
    }

    BOOL OnCancel() override {
        // Help is closed while the dialog's window, which WinHelp takes as the owner, still
        // exists. The dialog then ends with -1 and without model_.Confirm.
        CloseHelp(hwnd_);
        return EndDialog(-1);
    }

    LRESULT OnDrawItem(HWND window, DRAWITEMSTRUCT* item) override {
        if (!item || item->itemID == static_cast<UINT>(-1))
            return WM_Window::OnDrawItem(window, item);
        OwnerDrawOptions options = {};
        if (item->CtlID == kGrammarList || item->CtlID == kStyleList) {
            const auto* rule = reinterpret_cast<const GramRuleListItem*>(item->itemData);
            if (!rule) return TRUE;
            // Id 104 gives fonts_[0] and id 105 gives fonts_[1].
            RuleListFonts& fonts = fonts_[item->CtlID - kGrammarList];
            options.flags = ownerdraw::DrawCheck | ownerdraw::ExplicitText |
                            ownerdraw::TextCallback | ownerdraw::HasContext | ownerdraw::SelectFont;
            // Read from the model at each painting, so Toggle, Reset and SwitchSet need no update
            // of the list items.
            options.checkState = rule->on ? 1 : 0;
            options.text = rule->name;
            options.textCallback = PaintRuleListText;
            options.context = &fonts;
            options.font = fonts.own;
            DrawOwnerDrawItem(item, &options);
            return TRUE;
        }
        if (item->CtlID == kSetBox ||
            (item->CtlID >= kFirstLimitBox && item->CtlID < kFirstLimitBox + 3)) {
            // No item data is set for these boxes, so no text of their own is passed, just the
            // language.
            options.flags = ownerdraw::TextLangId;
            options.langId = kRussian;
            DrawOwnerDrawItem(item, &options);
            return TRUE;
        }
        return WM_Window::OnDrawItem(window, item);
    }

private:
    // One wrapper serves one control after another. The reference returned stands for this control
    // until the next call, so it must not be kept; List and Combo work the same way.
    WM_Wnd& Control(int id) {
        control_.ReleaseHwnd();
        control_.SetHwnd(GetDlgItem(id));
        control_.SetUiLangId(kRussian);
        return control_;
    }
    // OnInitDialog keeps this reference through its inner loop, which is sound as long as nothing
    // in the loop calls List again.
    WM_ListBox& List(int id) {
        list_.ReleaseHwnd();
        list_.SetHwnd(GetDlgItem(id));
        list_.SetUiLangId(kRussian);
        return list_;
    }
    WM_ComboBox& Combo(int id) {
        combo_.ReleaseHwnd();
        combo_.SetHwnd(GetDlgItem(id));
        combo_.SetUiLangId(kRussian);
        return combo_;
    }

    // Takes a snapshot of what the user has entered. A limit box with no selection gives -1, and
    // the sentence limit is passed as text of at most 31 characters, without being checked here.
    GramOptionsControls Controls() {
        GramOptionsControls controls;
        for (int box = 0; box < GramOptionsModel::kLimitBoxes; ++box)
            controls.limits[box] = static_cast<int>(
                SendMessageW(GetDlgItem(kFirstLimitBox + box), CB_GETCURSEL, 0, 0));
        char text[32] = {};
        GetDlgItemTextA(hwnd_, kSentenceEdit, text, sizeof text);
        controls.sentenceLimit = text;
        return controls;
    }

    // The lists, limits and longest sentence as the shown column has them.
    void ShowColumn() {
        const GramOptionsControls shown = model_.Shown();
        for (int box = 0; box < GramOptionsModel::kLimitBoxes; ++box)
            SendMessageW(GetDlgItem(kFirstLimitBox + box), CB_SETCURSEL, shown.limits[box], 0);
        // Setting the text can make the edit control report a change, which runs OnCommand and
        // enables Reset. The Reset case therefore disables its button after this method, not
        // before.
        SetDlgItemTextA(hwnd_, kSentenceEdit, shown.sentenceLimit.c_str());
        // Both lists are repainted, the hidden one too, because their check marks follow the
        // model's current column.
        InvalidateRect(GetDlgItem(kGrammarList), nullptr, TRUE);
        InvalidateRect(GetDlgItem(kStyleList), nullptr, TRUE);
    }

    void ShowList(char type) {
        ShowWindow(GetDlgItem(kGrammarList), type == 'G' ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(kStyleList), type == 'S' ? SW_SHOW : SW_HIDE);
    }

    void EnableReset(bool enable) { EnableWindow(GetDlgItem(kResetButton), enable); }

    // The pointer from ExplanationWindow is borrowed and not released, while the one from QueryOwn
    // is a reference that has to be given back before returning.
    bool ExplanationVisible() const {
        CVELT_IUnknown* window = grammar_->ExplanationWindow();
        if (!window) return false;
        auto* shown =
            static_cast<GramExplanationWindow*>(QueryOwn(window, kGramExplanationWindowId));
        if (!shown) return false;
        const bool open = shown->IsOpen();
        shown->Release();
        return open;
    }

    void Track(int control) {
        // Recorded even when no explanation is open, so that the Explain button later knows which
        // control is meant. An open explanation follows the focus at once; a closed one is not
        // opened from here.
        args_->focusedControl = static_cast<uint16_t>(control);
        if (ExplanationVisible()) Explain();
    }

    // The rule of the focused control in the grammar object's explanation window, owned by the
    // dialog when it is made now.
    void Explain() {
        int rule = -1;
        const int focused = args_->focusedControl;
        if (focused == kGrammarList || focused == kStyleList) {
            const LRESULT at = SendMessageW(GetDlgItem(focused), LB_GETCURSEL, 0, 0);
            if (at >= 0) {
                const auto* item = reinterpret_cast<const GramRuleListItem*>(
                    SendMessageW(GetDlgItem(focused), LB_GETITEMDATA, at, 0));
                // LB_GETITEMDATA reports failure as LB_ERR, which is -1 and not null, so both
                // values have to be ruled out before the pointer is used.
                if (item && reinterpret_cast<LRESULT>(item) != LB_ERR) rule = item->rule;
            }
        } else if (focused >= kFirstLimitBox && focused < kFirstLimitBox + 3) {
            // The limit boxes stand for consecutive rules from phaseStart[2]: if that were 40, box
            // 118 would give 40 + (118 - 117) = 41.
            rule = SharedRuleTable().phaseStart[2] + (focused - kFirstLimitBox);
        } else if (focused == kSentenceEdit) {
            rule = 0;
        }
        // Reached with -1 when no control has been tracked yet or the list has no selection; any
        // window already open keeps its text.
        if (rule < 0) return;
        const GramRuleTable& table = SharedRuleTable();
        HFONT font = static_cast<HFONT>(args_->font);
        HFONT bold = static_cast<HFONT>(args_->boldFont);
        // The grammar object's window is adopted; without one the dialog makes it, owned by the
        // dialog, and registers it so that the host's ExplainDlg reuses it.
        CVELT_IUnknown* held = grammar_->ExplanationWindow();
        auto* window =
            held ? static_cast<GramExplanationWindow*>(QueryOwn(held, kGramExplanationWindowId))
                 : nullptr;
        if (!window) {
            // The null rectangle lets the popup take its place from the dialog, in its lower right
            // part.
            window = CreateExplanationWindow(grammar_, table.messageText.get(), table.messageSize,
                                             args_->workCopy, table.ruleCount, nullptr, hwnd_,
                                             static_cast<uint16_t>(rule), font, bold);
            if (!window) return;
            (void)grammar_->SetSubObject(6, window); // a non-null object is always taken
        } else {
            // A window that was closed is opened again before its texts are set, since ShowRule
            // can fill the list just while a popup exists. If it cannot be opened, nothing is
            // shown.
            if (window->IsOpen() || window->Open(hwnd_, nullptr, font, bold))
                ShowRuleDescription(window, table.messageText.get(), table.messageSize,
                                    args_->workCopy, table.ruleCount, static_cast<uint16_t>(rule));
        }
        // Both branches hold one reference by now, from QueryOwn or from the creation. A new
        // window lives on through the grammar object it was registered with.
        window->Release();
    }

    CVELT_Grammar* grammar_;
    // Borrowed from the caller; results such as firstShown and focusedControl are written straight
    // into it.
    GramOptionsDlgArgs* args_;
    // The list items point to entries obtained from this model, so it has to last as long as the
    // lists are in use.
    GramOptionsModel model_;
    // Set once model_.Begin has succeeded.
    bool ready_ = false;
    RuleListFonts fonts_[2];
    WM_Wnd control_;
    WM_ListBox list_;
    WM_ComboBox combo_;
};

} // namespace

// Blocks until the dialog is closed and returns 1 for OK, -1 for Cancel and 0 when an argument is
// missing. The last parameter is ignored.
int32_t RunOptionsDialog(CVELT_Grammar* grammar, GramOptionsDlgArgs* args, uint16_t) {
    if (!args || !grammar) return 0;
    CGramm_OptDlg dialog(grammar, args);
    return static_cast<int32_t>(dialog.DoModal());
}

} // namespace velt::gram
