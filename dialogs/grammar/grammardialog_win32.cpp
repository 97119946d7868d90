/*
 * Walks a host's text error by error inside one modal dialog, with one state record on the stack
 * of the call that opens it. The dialog procedure finds that record through the window's user data
 * and hands messages to the handlers. A walk step finds the next error, the display step fills the
 * two rich-edit controls and selects the sentence in the host, and control then returns to the
 * message loop until a button or key moves the position or error index and asks for the next step.
 * The rich-edit library must be loaded before the dialog opens and outlive the engine.
 */
#include "dialogs/grammar/grammardialog.h"

#include <windows.h>

#include <richedit.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/suitekey.h"
#include "base/ui/module.h"
#include "base/ui/sysfont.h"
#include "dialogs/common/modulesettings.h"
#include "dialogs/grammar/api/grammarresource.h"
#include "dialogs/grammar/grammarstate.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"

namespace {

// The dialog sends or posts this to itself to walk on from the current position and error index;
// kShowCurrentError skips the walk and fetches the error at the current index again.
constexpr UINT kContinueCheck = WM_USER + 1;    // 1025
constexpr UINT kShowCurrentError = WM_USER + 2; // 1026
constexpr UINT kCodePage = 1251;
constexpr uint16_t kLanguage = 1049;
constexpr BYTE kCyrillicCharset = 204;
constexpr COLORREF kEditColour = RGB(0, 128, 0);
constexpr DWORD kAllEvents = ENM_CHANGE | ENM_UPDATE | ENM_SCROLL | ENM_SCROLLEVENTS |
                             ENM_KEYEVENTS | ENM_MOUSEEVENTS | ENM_SELCHANGE | ENM_CORRECTTEXT;
// Lacks ENM_CHANGE, ENM_UPDATE and ENM_SELCHANGE, so filling the variants control does not send
// the EN_UPDATE that would reselect a variant in the middle of the fill.
constexpr DWORD kFillEvents = ENM_SCROLL | ENM_SCROLLEVENTS | ENM_KEYEVENTS | ENM_MOUSEEVENTS;
constexpr UINT kTabScanCode = 0x0F;
// The buttons that need a shown error; they go grey together when the dialog loses activation.
constexpr int kErrorButtons[] = {IDC_GRAM_IGNORE_RULE, IDC_GRAM_NEXT, IDC_GRAM_CHANGE,
                                 IDC_GRAM_EXPLAIN};

// Null until WM_INITDIALOG has stored the record, since a dialog gets some messages before that
// one; the procedure therefore tests the result before using it.
GrammarDlgState* StateOf(HWND dialog) {
    return reinterpret_cast<GrammarDlgState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

HWND ErrorControl(const GrammarDlgState& state) {
    return static_cast<HWND>(state.errorControl);
}

HWND VariantsControl(const GrammarDlgState& state) {
    return static_cast<HWND>(state.variantsControl);
}

void Enable(HWND dialog, int id, bool enabled) {
    EnableWindow(GetDlgItem(dialog, id), enabled ? TRUE : FALSE);
}

void EnableErrorButtons(HWND dialog, bool enabled) {
    for (const int id : kErrorButtons)
        Enable(dialog, id, enabled);
}

// Skip, Resume and Cancel editing share a place: hide all three, show the one named.
void ShowFirstButton(HWND dialog, int id) {
    for (const int each : {IDC_GRAM_SKIP, IDC_GRAM_RESUME, IDC_GRAM_CANCEL_EDIT})
        ShowWindow(GetDlgItem(dialog, each), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
}

void EnableUndo(HWND dialog, const GrammarDlgState& state) {
    Enable(dialog, IDC_GRAM_UNDO, !state.undoSteps.empty());
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    // Code page 1251 has one byte a character, so a wide string of the same size is enough and
    // positions counted in bytes stay valid as positions in the control.
    std::wstring wide(text.size(), L'\0');
    const int n = MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()),
                                      wide.data(), static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
    for (wchar_t& c : wide)
        if (c == L'\n') c = L'\r'; // one paragraph mark, one character
    return wide;
}

// ---- the rich-edit controls

LONG TextLength(HWND control) {
    // Counts UTF-16 characters (1200), and without GTL_USECRLF a paragraph mark counts as one,
    // which matches the single mark that Wide leaves.
    GETTEXTLENGTHEX length = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    return static_cast<LONG>(
        SendMessageW(control, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
}

void Select(HWND control, LONG start, LONG end) {
    CHARRANGE range = {start, end};
    SendMessageW(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void Empty(HWND control) {
    SetWindowTextW(control, L"");
    Select(control, 0, 0);
}

// Plain: not bold, automatic colour, Cyrillic; with bold (and a colour) only what is asked.
void Format(HWND control, DWORD scope, bool bold, const COLORREF* colour) {
    CHARFORMAT2W format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_BOLD | CFM_COLOR | CFM_CHARSET;
    // With CFE_AUTOCOLOR set the control ignores crTextColor, so a null colour gives the system
    // text colour and the 0 written below has no effect.
    format.dwEffects = (bold ? CFE_BOLD : 0) | (colour ? 0 : CFE_AUTOCOLOR);
    format.crTextColor = colour ? *colour : 0;
    format.bCharSet = kCyrillicCharset;
    SendMessageW(control, EM_SETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&format));
}

void FormatRange(HWND control, LONG start, LONG end, bool bold, const COLORREF* colour) {
    Select(control, start, end);
    Format(control, SCF_SELECTION, bold, colour);
}

// Appends code page 1251 text at the end and makes the whole control plain.
void Append(HWND control, const std::string& text) {
    const LONG end = TextLength(control);
    // An empty selection at the end turns EM_REPLACESEL into an insertion; text already in the
    // control is kept.
    Select(control, end, end);
    const std::wstring wide = Wide(text);
    SendMessageW(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
    Format(control, SCF_ALL, false, nullptr);
}

// The error control's text as code page 1251.
std::string ErrorText(HWND control) {
    const LONG length = TextLength(control);
    // Two bytes a character and two spare, zero-filled: 10 characters give 22 bytes, so the result
    // stays terminated.
    std::vector<char> buffer(static_cast<size_t>(length) * 2 + 2, 0);
    GETTEXTEX get = {static_cast<DWORD>(buffer.size()), GT_DEFAULT, kCodePage, nullptr, nullptr};
    SendMessageW(control, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                 reinterpret_cast<LPARAM>(buffer.data()));
    // An empty first byte means that EM_GETTEXTEX delivered nothing, and the plain window text is
    // read instead.
    if (!buffer[0]) GetWindowTextA(control, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

// ---- the separator, the error and its variants

void BuildSeparatorLine(GrammarDlgState* state, HWND dialog) {
    // Built once for the dialog's life, because the measuring repeats for the same control width
    // and font. When no device context is to be had the flag stays unset, and the next error shown
    // tries again.
    if (state->haveSeparator) return;
    HDC dc = GetDC(dialog);
    if (!dc) return;
    // Text is measured in whatever font the device context holds, so the dialog's font goes in
    // first; the old object must be put back before the context is released.
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    SetMapMode(dc, MM_TEXT);
    RECT rect = {};
    SendMessageW(VariantsControl(*state), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    const auto width = [dc](const std::string& text) {
        SIZE size = {};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    state->separatorLine =
        BuildSeparatorText(rect.right - rect.left, GetSystemMetrics(SM_CXBORDER), width);
    state->haveSeparator = true;
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
}

void SelectVariant(GrammarDlgState* state, HWND dialog, int index) {
    // While the user is editing the sentence the variants are locked: formatting here would move
    // the caret and recolour the typed text. Without an error buffer or variants there is nothing
    // to index.
    if (state->edited || !state->errorBuffer || state->error.count == 0) return;
    const int last = static_cast<int>(state->error.count) - 1;
    // Callers may step past either end and rely on this clamp: with 3 variants -1 becomes 0 and 3
    // becomes 2, so the arrow keys stop at the first and last variant.
    index = index < 0 ? 0 : index > last ? last : index;
    state->selectedVariant = index;
    const GramVariantView& variant = state->error.variants[index];
    HWND error = ErrorControl(*state);
    if (variant.editUsable) {
        // The variant's position counts from the piece, but the control holds the sentence alone,
        // so the sentence's position is taken off. With the sentence at 40, an edit at 52 and a
        // length of 5, characters 12 to 17 turn bold green and the caret is kept at 17.
        const LONG start = variant.editPosition - state->gram.Position();
        const LONG end = start + variant.editLength;
        state->gram.SetCaret(static_cast<uint16_t>(end));
        Format(error, SCF_ALL, false, nullptr);
        FormatRange(error, start, end, true, &kEditColour);
        Select(error, end, end);
    }
    // Posted, not sent, so that the selection is made after the control has dealt with the key or
    // click now in progress, which would otherwise replace it.
    for (const VariantRange& range : state->ranges)
        if (range.variant == index)
            PostMessageW(VariantsControl(*state), EM_SETSEL, range.start, range.end);
    // A variant of kind 1, or one with no usable edit, offers nothing to put into the text, so
    // Change goes grey for it.
    Enable(dialog, IDC_GRAM_CHANGE, (variant.kind != 1 && variant.editUsable) || state->edited);
}

int ShowErrorAndVariants(GrammarDlgState* state, HWND dialog) {
    // Fetched before the controls are emptied, but they are emptied in both cases: on a 0 answer
    // no old error is left on view while the caller walks on.
    const bool fetched = FetchCurrentError(state);
    HWND error = ErrorControl(*state);
    HWND variants = VariantsControl(*state);
    Empty(error);
    Empty(variants);
    if (!fetched) return 0;
    Append(error, state->sentence.get());
    Select(error, 0, 0);
    BuildSeparatorLine(state, dialog);
    const VariantLayout layout = LayOutVariants(state->error, state->separatorLine);
    Append(variants, layout.text);
    // The ranges serve hit testing and selection by variant, the spans mark what is set bold; both
    // are positions in the text just appended and must be replaced together with it.
    state->ranges = layout.ranges;
    state->spans = layout.spans;
    for (const VariantSpan& span : state->spans) {
        FormatRange(variants, span.start, span.end, false, nullptr);
        FormatRange(variants, span.start, span.end, true, nullptr);
    }
    // No variant is chosen for a new error yet; the call with -1 is clamped to 0 and so picks the
    // first one, if there is one.
    state->selectedVariant = -1;
    SelectVariant(state, dialog, -1);
    return 1;
}

void OnVariantsClick(GrammarDlgState* state, HWND dialog) {
    HWND variants = VariantsControl(*state);
    // The click arrives through WM_SETCURSOR, which carries no coordinates, so the cursor is asked
    // for its place and that is converted to the control's own coordinates.
    POINT cursor = {};
    if (!GetCursorPos(&cursor) || !ScreenToClient(variants, &cursor)) return;
    POINTL point = {cursor.x, cursor.y};
    const auto at = static_cast<LONG>(
        SendMessageW(variants, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
    for (const VariantRange& range : state->ranges) {
        // The end is exclusive: for a range of 10 to 25, character 24 hits and 25 does not. A
        // click outside the ranges, such as on a separator, falls through and selects the current
        // variant again.
        if (at >= range.start && at < range.end) {
            if (range.variant != state->selectedVariant)
                SelectVariant(state, dialog, range.variant);
            return;
        }
    }
    SelectVariant(state, dialog, state->selectedVariant);
}

void PushUndoStep(GrammarDlgState* state, HWND dialog, uint32_t kind, uint8_t rule) {
    // The length of the typed text is taken from the control, so this must run before the edited
    // flag is cleared or the control refilled; 0 stands for a command without typed text.
    const LONG edited = state->edited ? TextLength(ErrorControl(*state)) : 0;
    (void)MakeUndoStep(state, kind, rule, edited > 0 ? static_cast<size_t>(edited) : 0); // a
    // command without a step (or no memory for one) still acts
    Enable(dialog, IDC_GRAM_UNDO, true);
}

void ApplyChange(HWND, GrammarDlgState* state) {
    // Typed text wins over the selected variant; the null pointer tells ApplyChangeText that there
    // is none.
    const std::string text = state->edited ? ErrorText(ErrorControl(*state)) : std::string();
    (void)ApplyChangeText(state, state->edited ? text.c_str() : nullptr); // nothing to change
}

// ---- the registry

// The grammar module's own key (engine, dictionary, "Options").
std::string ModuleKey() {
    return SuiteKey({"Modules", "Grammar", "1049"});
}

bool FindEnginePaths(const HostInfo* host, char* engine, char* dictionary) {
    // Engine and dictionary are taken as a pair from one place: if the host's product key has just
    // the engine, both are read again from the module key. When neither place has both, the two
    // paths are left empty.
    if (host && ReadProductToolText(*host, toolkind::Grammar, "Engine", engine) &&
        ReadProductToolText(*host, toolkind::Grammar, "Dictionary", dictionary))
        return true;
    const std::string moduleKey = ModuleKey();
    if (ReadModuleKeyText(moduleKey.c_str(), "Engine", engine) &&
        ReadModuleKeyText(moduleKey.c_str(), "Dictionary", dictionary))
        return true;
    engine[0] = dictionary[0] = 0;
    return false;
}

uint16_t ReadRuleSet(const HostInfo* host) {
    DWORD value = 0, size = sizeof value, type = 0;
    if (host &&
        ReadProductSetting(host, toolkind::Grammar, kLanguage, "Options", &value, &size, &type) ==
            0 &&
        type == REG_DWORD)
        return static_cast<uint16_t>(value & 0xFFFF);
    // The first read may have changed the value and the size even though it was refused, so both
    // are set again before the second.
    value = 0;
    size = sizeof value;
    if (ReadRegistryValueExpanded(HKEY_LOCAL_MACHINE, ModuleKey().c_str(), "Options", &value, &size,
                                  &type) == ERROR_SUCCESS &&
        type == REG_DWORD)
        return static_cast<uint16_t>(value & 0xFFFF);
    return 0;
}

// Where the rule set was read: the host's product key when it exists, else the module key.
void WriteRuleSet(uint16_t ruleSet) {
    HostInfo host{};
    char key[kConfigTextSize] = {};
    const DWORD value = ruleSet;
    HKEY opened = nullptr;
    // Opened and not created, so a host without this key falls through to the module key, which is
    // created when absent.
    if (FillHostProgramRecord(&host) == 0 &&
        BuildProductKey(&host, toolkind::Grammar, kLanguage, nullptr, key, sizeof key) == 0 &&
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE, &opened) == ERROR_SUCCESS) {
        (void)RegSetValueExA(opened, "Options", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value); // a failed write is not reported
        RegCloseKey(opened);
        return;
    }
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, ModuleKey().c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return;
    (void)RegSetValueExA(opened, "Options", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
    RegCloseKey(opened);
}

// ---- the dialog's steps

void EndGrammarDlg(GrammarDlgState* state, HWND dialog) {
    state->undoSteps.clear();
    // A run whose engine never started never read the rule set: the stored choice stays.
    if (state->started) WriteRuleSet(state->gram.RuleSet());
    // EndDialog just marks the dialog for closing: the handler that called this still returns
    // normally and the state stays valid until DialogBoxParamW comes back. The 0 is what
    // RunGrammarCheck sees as a completed run.
    EndDialog(dialog, 0);
}

void ShowCurrentGrammarError(GrammarDlgState* state, HWND dialog) {
    HWND variants = VariantsControl(*state);
    // Both ways out of the fill must set the full mask again, or the control would stop reporting
    // updates.
    SendMessageW(variants, EM_SETEVENTMASK, 0, kFillEvents);
    EnableWindow(variants, TRUE);
    if (!ShowErrorAndVariants(state, dialog)) {
        SendMessageW(variants, EM_SETEVENTMASK, 0, kAllEvents);
        // Reached when there is no error at the current index. Posted because ContinueGrammarCheck
        // calls this function: a direct call would nest deeper with each error that cannot be
        // fetched.
        PostMessageW(dialog, kContinueCheck, 0, 0);
        return;
    }
    SendMessageW(variants, EM_SETEVENTMASK, 0, kAllEvents);
    HWND error = ErrorControl(*state);
    SetFocus(error);
    const LONG caret = state->gram.Caret() == kGramNoCaret ? 0 : state->gram.Caret();
    Select(error, caret, caret);
    // The host counts from the start of its document, the engine from the start of the piece. With
    // ParagraphStart 1000, a piece start of 0, position 40 and a sentence length of 25, the host
    // is asked for 1040 to 1066.
    const size_t at = state->gram.PieceStart() + state->gram.Position();
    const int start = state->host->ParagraphStart + static_cast<int>(at);
    const int length = static_cast<int>(SentenceLength(*state));
    (void)state->host->SelectRange(start, start + length + 1); // its answer is not used
}

void ShowFinished(HWND dialog) {
    const HINSTANCE module = GetModuleInstance();
    wchar_t text[256] = {}, caption[256] = {};
    LoadStringW(module, IDS_GRAMMAR_DONE, text, 256);
    LoadStringW(module, IDS_GRAMMAR_CAPTION, caption, 256);
    MSGBOXPARAMSW box = {};
    box.cbSize = sizeof box;
    box.hwndOwner = dialog;
    box.hInstance = module;
    box.lpszText = text;
    box.lpszCaption = caption;
    box.dwStyle = MB_OK | MB_USERICON;
    box.lpszIcon = MAKEINTRESOURCEW(IDI_GRAMMAR);
    (void)MessageBoxIndirectW(&box); // OK is the only answer
}

void ContinueGrammarCheck(GrammarDlgState* state, HWND dialog) {
    if (!state->started) return;
    // One step of the walk: it shows a single error and returns, and the next command starts the
    // step after it. When no error is left the closing message appears and the dialog ends.
    if (WalkToNextError(state)) {
        ShowCurrentGrammarError(state, dialog);
        return;
    }
    ShowFinished(dialog);
    EndGrammarDlg(state, dialog);
}

void OnOptions(GrammarDlgState* state, HWND dialog) {
    uint8_t confirmed = 0;
    // A confirmed change of options drops the undo steps taken so far; a cancelled dialog leaves
    // them usable.
    if (state->gram.ShowOptions(dialog, &confirmed) == 0 && confirmed) {
        state->undoSteps.clear();
        EnableUndo(dialog, *state);
    }
    if (state->edited) {
        // An edit in progress is given up: the flag is cleared and the Cancel editing command is
        // run, which fills the controls with the sentence again.
        state->edited = 0;
        EnableErrorButtons(dialog, true);
        SendMessageW(dialog, WM_COMMAND, IDC_GRAM_CANCEL_EDIT, 0);
    } else {
        SendMessageW(dialog, kContinueCheck, 0, 0);
    }
}

void OnCancelEdit(GrammarDlgState* state, HWND dialog) {
    // Cleared first, because OnActivate and SelectVariant return early while it is set and the
    // controls would stay locked.
    state->edited = 0;
    ShowFirstButton(dialog, IDC_GRAM_SKIP);
    EnableUndo(dialog, *state);
    EnableWindow(VariantsControl(*state), TRUE);
    // Runs OnActivate as for an ordinary activation, which enables the error control and the
    // buttons again; after Resume this is what brings the error control back.
    SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    ShowCurrentGrammarError(state, dialog);
    SetFocus(ErrorControl(*state));
}

void OnNextSentence(GrammarDlgState* state, HWND dialog) {
    PushUndoStep(state, dialog, kGramCommandNextSentence, 0);
    CGramMan& gram = state->gram;
    // The index counts errors within one sentence, so it starts again at 0; the undo step is made
    // before this, while the old position and index still stand.
    gram.SetErrorIndex(0);
    // As the walk does: never a step of 0, never past what 16 bits hold.
    size_t step = gram.NextPosition();
    // A next position of 0 would leave the walk on the same sentence for good, so the sentence end
    // is used, or 1 if that is 0 too. From position 40 with an end of 30 the walk goes to 70.
    if (!step) step = gram.SentenceEnd() ? gram.SentenceEnd() : 1;
    const size_t next = size_t{gram.Position()} + step;
    // Limited before the cast: 65000 plus 900 gives 65535, where a bare cast would wrap to 364 and
    // walk the piece again.
    gram.SetPosition(static_cast<uint16_t>(next < kGramPieceLimit ? next : kGramPieceLimit));
    SendMessageW(dialog, kContinueCheck, 0, 0);
}

void OnGrammarDlgCommand(GrammarDlgState* state, HWND dialog, WORD id, WORD code) {
    if (!state->started && id != IDCANCEL) return; // the inert dialog only closes
    CGramMan& gram = state->gram;
    switch (id) {
    case IDCANCEL:
        EndGrammarDlg(state, dialog);
        break;
    case IDC_GRAM_OPTIONS:
        OnOptions(state, dialog);
        break;
    case IDC_GRAM_UNDO:
        (void)UndoLastStep(state); // nothing to undo: the error shows again
        EnableUndo(dialog, *state);
        SendMessageW(dialog, kShowCurrentError, 0, 0);
        break;
    case IDC_GRAM_SKIP:
        (void)gram.SaveRule(kGramCurrentError); // a rule the engine cannot mark shows again
        PushUndoStep(state, dialog, kGramCommandSkip, 0);
        // Moves on only after the calls above, which work on the current error. If the new index
        // has no error to fetch, the display step posts kContinueCheck and the walk goes on by
        // itself.
        gram.SetErrorIndex(static_cast<uint16_t>(gram.ErrorIndex() + 1));
        SendMessageW(dialog, kShowCurrentError, 0, 0);
        break;
    case IDC_GRAM_IGNORE_RULE: {
        uint8_t rule = 0;
        (void)gram.IgnoreRule(kGramCurrentError, &rule); // on failure the rule stays on
        PushUndoStep(state, dialog, kGramCommandIgnoreRule, rule);
        gram.SetErrorIndex(static_cast<uint16_t>(gram.ErrorIndex() + 1));
        SendMessageW(dialog, kShowCurrentError, 0, 0);
        break;
    }
    case IDC_GRAM_NEXT:
        OnNextSentence(state, dialog);
        break;
    case IDC_GRAM_CHANGE:
        // The order matters: the undo step and ApplyChange both look at the edited flag and the
        // typed text, so the flag is cleared after them.
        PushUndoStep(state, dialog, kGramCommandChange, 0);
        ApplyChange(dialog, state);
        state->edited = 0;
        ShowFirstButton(dialog, IDC_GRAM_SKIP);
        SendMessageW(dialog, kContinueCheck, 0, 0);
        break;
    case IDC_GRAM_EXPLAIN:
        (void)gram.ShowExplanation(dialog); // the engine's window reports its own failures
        break;
    case IDC_GRAM_CANCEL_EDIT:
        OnCancelEdit(state, dialog);
        break;
    case IDC_GRAM_RESUME:
        EnableErrorButtons(dialog, true);
        // The user may have worked in the host's text while the dialog was inactive, so the steps
        // recorded before are dropped. Doing it before OnCancelEdit lets that function grey the
        // Undo button.
        state->undoSteps.clear();
        OnCancelEdit(state, dialog);
        break;
    case IDC_GRAM_ERROR:
        if (code == EN_SETFOCUS && gram.Caret() != kGramNoCaret)
            Select(ErrorControl(*state), gram.Caret(), gram.Caret());
        if (code == EN_UPDATE) {
            HWND error = ErrorControl(*state);
            const LONG_PTR style = GetWindowLongPtrW(error, GWL_STYLE);
            // A missing WS_TABSTOP is the mark OnActivate leaves on losing activation. The first
            // update after that brings focus and caret back and sets the style again, so this runs
            // once for each such loss.
            if (!(style & WS_TABSTOP)) {
                SetFocus(error);
                if (gram.Caret() != kGramNoCaret) Select(error, gram.Caret(), gram.Caret());
                SetWindowLongPtrW(error, GWL_STYLE, style | WS_TABSTOP);
            }
        }
        break;
    case IDC_GRAM_VARIANTS:
        if (code == EN_UPDATE && state->started)
            SelectVariant(state, dialog, state->selectedVariant);
        break;
    default:
        break;
    }
}

bool IsNavigationKey(WPARAM key) {
    // VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows. Delete and
    // Backspace lie outside it and so count as the start of an edit.
    return (key >= VK_PRIOR && key <= VK_DOWN) || (key >= VK_F1 && key <= VK_F24) ||
           key == VK_LMENU || key == VK_RMENU;
}

void OnKeyFilter(GrammarDlgState* state, HWND dialog, const MSGFILTER& filter) {
    // Bits 16 to 23 of lParam hold the scan code; Tab is let through so that moving between
    // controls does not start an edit.
    if (filter.msg != WM_KEYDOWN || ((filter.lParam >> 16) & 0xFF) == kTabScanCode) return;
    if (filter.nmhdr.idFrom == IDC_GRAM_ERROR) {
        if (IsNavigationKey(filter.wParam) || !state->started) return;
        ShowFirstButton(dialog, IDC_GRAM_CANCEL_EDIT);
        // From here the typed text is what Change will apply. Undo and the variants are turned off
        // until the edit is applied or cancelled, while Change is turned on even if the selected
        // variant had switched it off.
        state->edited = 1;
        Enable(dialog, IDC_GRAM_UNDO, false);
        EnableWindow(VariantsControl(*state), FALSE);
        Enable(dialog, IDC_GRAM_CHANGE, true);
        return;
    }
    if (filter.nmhdr.idFrom != IDC_GRAM_VARIANTS) return;
    if (filter.wParam == VK_UP)
        SelectVariant(state, dialog, state->selectedVariant - 1);
    else if (filter.wParam == VK_DOWN)
        SelectVariant(state, dialog, state->selectedVariant + 1);
    else
        SelectVariant(state, dialog, state->selectedVariant);
}

void OnActivate(GrammarDlgState* state, HWND dialog, WORD how) {
    HWND error = ErrorControl(*state);
    if (how == WA_INACTIVE) {
        ShowFirstButton(dialog, IDC_GRAM_RESUME);
        SetWindowLongPtrW(error, GWL_STYLE, GetWindowLongPtrW(error, GWL_STYLE) & ~WS_TABSTOP);
        EnableWindow(error, FALSE);
        EnableErrorButtons(dialog, false);
        return;
    }
    // Activation by a mouse click leaves Resume on show, so the user has to press it before going
    // on; activation by other means restores the buttons at once. An edit in progress is left as
    // it is.
    if (how == WA_CLICKACTIVE || state->edited || !state->started) return;
    EnableErrorButtons(dialog, true);
    ShowFirstButton(dialog, IDC_GRAM_SKIP);
    EnableWindow(error, TRUE);
    SelectVariant(state, dialog, state->selectedVariant);
}

BOOL OnGrammarDlgInit(GrammarDlgState* state, HWND dialog) {
    state->errorControl = GetDlgItem(dialog, IDC_GRAM_ERROR);
    state->variantsControl = GetDlgItem(dialog, IDC_GRAM_VARIANTS);
    SendMessageW(ErrorControl(*state), EM_SETEVENTMASK, 0, kAllEvents);
    SendMessageW(VariantsControl(*state), EM_SETEVENTMASK, 0, kAllEvents);
    // Also set here so that handlers reached through messages during the set-up below find the
    // state.
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    HostInfo host{};
    const bool haveHost = FillHostProgramRecord(&host) == 0;
    char engine[kConfigTextSize] = {}, dictionary[kConfigTextSize] = {};
    if (!FindEnginePaths(haveHost ? &host : nullptr, engine, dictionary))
        return FALSE; // nothing to check: the dialog stays, inert
    char name[kConfigTextSize] = {}, userDictionary[kConfigTextSize] = {};
    // A missing name or path is no failure: the engine is then started with an empty user
    // dictionary path.
    if (ReadActiveUserDictionary(kLanguage, name, sizeof name) != 0 || !name[0] ||
        ReadUserDictionaryPath(name, userDictionary, sizeof userDictionary) != 0)
        userDictionary[0] = 0;
    const uint16_t ruleSet = ReadRuleSet(haveHost ? &host : nullptr);
    // Without a running engine the dialog closes at once, and because started is still 0 the
    // stored rule set is not overwritten.
    if (!state->gram.Start(engine, dictionary, ruleSet, userDictionary, state->host->HostChars)) {
        EndGrammarDlg(state, dialog);
        return TRUE;
    }
    state->started = 1;
    if (CSYS_IFont* font = state->gram.DialogFont()) {
        const auto handle = reinterpret_cast<WPARAM>(font->GetFont(FW_NORMAL));
        SendMessageW(VariantsControl(*state), WM_SETFONT, handle, TRUE);
        SendMessageW(ErrorControl(*state), WM_SETFONT, handle, TRUE);
    }
    if (!state->host->CheckText) {
        uint8_t confirmed = 0;
        (void)state->gram.ShowOptions(dialog, &confirmed); // the rule set is stored either way
        EndGrammarDlg(state, dialog);
    } else {
        // Posted so that WM_INITDIALOG is finished before the first walk, which may show an error
        // or even end the dialog.
        PostMessageW(dialog, kContinueCheck, 0, 0);
    }
    return TRUE;
}

INT_PTR CALLBACK GrammarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    GrammarDlgState* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<GrammarDlgState*>(lParam);
        // Stored before ShowWindow, which can bring further messages to this procedure before it
        // returns.
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        if (state->host->CheckText) {
            ShowWindow(dialog, SW_SHOW);
            Enable(dialog, IDC_GRAM_UNDO, false);
        }
        return OnGrammarDlgInit(state, dialog);
    case kContinueCheck:
        if (state) ContinueGrammarCheck(state, dialog);
        return TRUE;
    case kShowCurrentError:
        if (state && state->started) ShowCurrentGrammarError(state, dialog);
        return TRUE;
    case WM_CLOSE:
        if (state) EndGrammarDlg(state, dialog);
        return TRUE;
    case WM_COMMAND:
        if (!state) return FALSE;
        OnGrammarDlgCommand(state, dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_ACTIVATE:
        // The error control is null until the set-up has looked it up, and an activation that
        // comes earlier is passed over.
        if (state && state->errorControl) OnActivate(state, dialog, LOWORD(wParam));
        return FALSE;
    case WM_SETCURSOR:
        // The high word of lParam names the mouse message behind the cursor request, so this picks
        // out a left button press over the variants and ignores plain movement.
        if (state && state->started && reinterpret_cast<HWND>(wParam) == VariantsControl(*state) &&
            LOWORD(lParam) == HTCLIENT && HIWORD(lParam) == WM_LBUTTONDOWN) {
            OnVariantsClick(state, dialog);
            // The procedure's own return value just says that the message was handled; the answer
            // to WM_SETCURSOR has to be stored here, and TRUE ends its processing.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // MSGFILTER begins with an NMHDR, so the code is checked through the header before lParam
        // is read as the larger record.
        if (state && header && header->code == EN_MSGFILTER)
            OnKeyFilter(state, dialog, *reinterpret_cast<const MSGFILTER*>(lParam));
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0); // the key goes on to the control
        return header && header->code == EN_MSGFILTER;
    }
    default:
        return FALSE;
    }
}

// A system library from the system folder only: never a copy beside the host or a document.
HMODULE LoadSystemLibrary(const char* name) {
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    // A result of MAX_PATH or more is the size that would have been needed and the folder was not
    // written, so no path is built from it.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    char path[MAX_PATH * 2] = {};
    std::snprintf(path, sizeof path, "%s\\%s", folder, name);
    return LoadLibraryA(path);
}

} // namespace

int RunGrammarCheck(GramHostCallbacks* host) {
    GrammarDlgState state;
    const HINSTANCE module = GetModuleInstance();
    if (!module) return kGrammarCheckNotRun;
    if (!host) return kGrammarCheckNoRecord;
    if (!host->GetParagraph || !host->ReplaceRange || !host->SelectRange)
        return kGrammarCheckNoCallback;
    state.host = host;
    // Loading the library registers the rich-edit window class; without it the dialog's controls
    // could not be created and the dialog would not open.
    HMODULE richEdit = LoadSystemLibrary("Riched20.dll");
    if (!richEdit) richEdit = LoadSystemLibrary("Riched32.dll");
    if (!richEdit) return kGrammarCheckNotRun;
    // Blocks until EndDialog, so the state on this stack frame outlives the window that points to
    // it. A failed creation gives -1, which is reported as not run.
    const INT_PTR shown = DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_GRAMMAR), GetFocus(),
                                          &GrammarDlgProc, reinterpret_cast<LPARAM>(&state));
    (void)state.gram.Stop(); // before the library its windows' classes come from
    FreeLibrary(richEdit);
    return shown < 0 ? kGrammarCheckNotRun : kGrammarCheckRan;
}
