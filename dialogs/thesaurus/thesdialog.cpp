/*
 * Runs the modal thesaurus dialog: a word is looked up, its meanings fill one list, the synonyms
 * of the selected meaning fill a second, and the selected synonym goes to the replacement field.
 * The state is one DialogContext on the stack of RunThesaurusDialog, handed over with
 * WM_INITDIALOG and kept in the window's user data. Search, WordChosen and Back set context->word
 * and history first and then call Refresh, which leads through MeaningSelected to SynonymSelected.
 * Replace hands the field's text to the callback and closes the dialog.
 */
#include "dialogs/thesaurus/thesdialog.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/suitekey.h"
#include "base/ui/module.h"
#include "dialogs/common/moduledialogfont.h"
#include "dialogs/common/modulesettings.h"
#include "dialogs/thesaurus/thesconnection.h"
#include "dialogs/thesaurus/thesresource.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"

namespace {

constexpr UINT kRefresh = WM_USER + 1;
// Counts the terminator: a word has at most 259 characters, the limit that
// ThesaurusConnection::Check sets.
constexpr int kWordRoom = 260;
constexpr UINT kAnsiCodePage = 1251;
constexpr uint32_t kAntonymsItem = 0x40;
constexpr uint32_t kRelatedItem = 0x41;
constexpr uint32_t kSynonym = 0x80;

// Copied into the context when a dialog starts, so a change does not reach a dialog already open.
bool g_wide = true;

// Kept as item data of the rows in the meanings list. kMeaning has to be 0, the data a new row
// starts with, because FillList sets it for the two group rows only.
enum ItemKind : LPARAM { kMeaning = 0, kAntonyms = 1, kRelated = 2 };

struct DialogContext {
    bool wide = true;
    // Null until WM_INITDIALOG has accepted the context; WM_COMMAND and WM_CLOSE are ignored while
    // it is null.
    HWND window = nullptr;
    ThesaurusConnection connection;
    std::vector<std::u16string> history;
    CSYS_IFont* font = nullptr;
    ThesaurusReplaceCallback callback = nullptr;
    char16_t word[kWordRoom] = {};
    // Stays true after CloseDialog, because RunThesaurusDialog derives its result from it once the
    // connection is already closed.
    bool connected = false;
};

// ---- texts of the controls: wide messages in a wide dialog, code page 1251 in an ANSI one

std::string ToAnsi(const std::u16string& text) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered before the
    // call.
    if (text.empty()) return {};
    // Room for 1039 bytes, one per character in this code page. Longer text makes the conversion
    // fail and gives an empty string, not a cut one.
    char buffer[kWordRoom * 4] = {};
    const int n = WideCharToMultiByte(
        kAnsiCodePage, 0, reinterpret_cast<const wchar_t*>(text.c_str()),
        static_cast<int>(text.size()), buffer, sizeof buffer - 1, nullptr, nullptr);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::u16string FromAnsi(const char* text) {
    wchar_t buffer[kWordRoom + 1] = {};
    const int n = MultiByteToWideChar(kAnsiCodePage, 0, text, -1, buffer, kWordRoom);
    return n > 0 ? std::u16string(reinterpret_cast<const char16_t*>(buffer)) : std::u16string();
}

// Works because wchar_t has 16 bits on Windows. The pointer belongs to text and is good only while
// that string lives unchanged.
const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

HWND Item(const DialogContext& context, int id) {
    return GetDlgItem(context.window, id);
}

void SetText(const DialogContext& context, int id, const std::u16string& text) {
    if (context.wide)
        SetWindowTextW(Item(context, id), Wide(text));
    else
        SetWindowTextA(Item(context, id), ToAnsi(text).c_str());
}

// At most 260 characters.
std::u16string GetText(const DialogContext& context, int id) {
    if (context.wide) {
        wchar_t buffer[kWordRoom + 1] = {};
        GetWindowTextW(Item(context, id), buffer, kWordRoom + 1);
        return reinterpret_cast<const char16_t*>(buffer);
    }
    char buffer[kWordRoom + 1] = {};
    GetWindowTextA(Item(context, id), buffer, kWordRoom + 1);
    return FromAnsi(buffer);
}

LRESULT Send(const DialogContext& context, int id, UINT message, WPARAM w, LPARAM l) {
    return context.wide ? SendMessageW(Item(context, id), message, w, l)
                        : SendMessageA(Item(context, id), message, w, l);
}

// A message whose LPARAM is a text, in the dialog's form.
LRESULT SendText(const DialogContext& context, int id, UINT message, WPARAM w,
                 const std::u16string& text) {
    if (context.wide)
        return SendMessageW(Item(context, id), message, w, reinterpret_cast<LPARAM>(Wide(text)));
    // Held in a named string so that the bytes outlive the SendMessageA call, which returns only
    // after the control has handled the message.
    const std::string ansi = ToAnsi(text);
    return SendMessageA(Item(context, id), message, w, reinterpret_cast<LPARAM>(ansi.c_str()));
}

// The text of a list or combo box entry (get-length and get-text messages given).
std::u16string EntryText(const DialogContext& context, int id, UINT lengthMessage, UINT textMessage,
                         WPARAM index) {
    // The length excludes the terminator, hence the extra element in both buffers. A bad index
    // gives a negative length, and with it an empty text.
    const LRESULT length = Send(context, id, lengthMessage, index, 0);
    if (length < 0) return {};
    if (context.wide) {
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, 0);
        if (SendMessageW(Item(context, id), textMessage, index,
                         reinterpret_cast<LPARAM>(buffer.data())) < 0)
            return {};
        std::u16string text(reinterpret_cast<const char16_t*>(buffer.data()));
        return text.substr(0, kWordRoom);
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1, 0);
    if (SendMessageA(Item(context, id), textMessage, index,
                     reinterpret_cast<LPARAM>(buffer.data())) < 0)
        return {};
    return FromAnsi(buffer.data());
}

std::u16string ListText(const DialogContext& context, int id, int index) {
    return EntryText(context, id, LB_GETTEXTLEN, LB_GETTEXT, static_cast<WPARAM>(index));
}

void Show(const DialogContext& context, int id, bool shown) {
    ShowWindow(Item(context, id), shown ? SW_SHOW : SW_HIDE);
}

void Enable(const DialogContext& context, int id, bool enabled) {
    EnableWindow(Item(context, id), enabled ? TRUE : FALSE);
}

void SetWord(DialogContext* context, const std::u16string& word) {
    // Zeroing the whole array supplies the terminator: of a 300-character word 259 characters are
    // copied and the last element stays 0.
    std::memset(context->word, 0, sizeof context->word);
    const size_t kept = word.size() < kWordRoom - 1 ? word.size() : kWordRoom - 1;
    std::memcpy(context->word, word.data(), kept * sizeof(char16_t));
}

void UpdateBack(const DialogContext& context) {
    // The last history entry is the word now shown, so going back needs at least one more before
    // it.
    Enable(context, IDC_THES_BACK, context.history.size() >= 2);
}

// A line without its caption: cut before the blank that precedes its first "(".
std::u16string CutCaption(const std::u16string& line) {
    const size_t open = line.find(u'(');
    // FillList writes captions as " (caption)", so "house (noun)" has its bracket at 6 and keeps
    // the first 5 characters, "house". A line that starts with the bracket has no word before it
    // and is returned whole.
    if (open == std::u16string::npos || open == 0) return line;
    return line.substr(0, open - 1);
}

// ---- the dialog's steps

bool FillList(DialogContext* context, int id, int32_t mode, int32_t selector) {
    // Emptied before the check, so a failed check leaves an empty list instead of the rows of the
    // previous word.
    Send(*context, id, LB_RESETCONTENT, 0, 0);
    const ThesaurusConnection::CheckAnswer answer =
        context->connection.Check(context->word, mode, selector);
    if (answer == ThesaurusConnection::CheckAnswer::Failed) return false;
    const bool found = answer == ThesaurusConnection::CheckAnswer::Found;
    // Items are listed after NotFound as well, though without captions; the return value still
    // tells the caller that the word was not found.
    const int32_t count = context->connection.ItemCount();
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t code = context->connection.ItemCode(i);
        const bool group = code == kAntonymsItem || code == kRelatedItem;
        // In the meanings list the antonym and related rows show their caption alone, so their
        // item text is dropped.
        std::u16string line =
            id == IDC_THES_MEANINGS && group ? u"" : context->connection.ItemText(i);
        if (found && code != kSynonym) {
            const std::u16string caption = context->connection.Caption(code);
            // With the caption "noun", "house" becomes "house (noun)" and an empty line becomes
            // "(noun)". CutCaption relies on this form.
            if (!caption.empty()) line += (line.empty() ? u"(" : u" (") + caption + u")";
        }
        const LRESULT at = SendText(*context, id, LB_ADDSTRING, 0, line);
        // The data goes to the row the list box reports, since MeaningSelected later reads the
        // kind back from the selected row.
        if (at >= 0 && group)
            Send(*context, id, LB_SETITEMDATA, static_cast<WPARAM>(at),
                 code == kAntonymsItem ? kAntonyms : kRelated);
    }
    return found;
}

void SynonymSelected(DialogContext* context) {
    const LRESULT selected = Send(*context, IDC_THES_SYNONYMS, LB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    // The caption is only for display, so it is cut before the text can be searched for or handed
    // to the callback.
    SetText(*context, IDC_THES_REPLACEMENT,
            CutCaption(ListText(*context, IDC_THES_SYNONYMS, static_cast<int>(selected))));
}

void MeaningSelected(DialogContext* context) {
    const LRESULT selected = Send(*context, IDC_THES_MEANINGS, LB_GETCURSEL, 0, 0);
    // Refresh comes here without a selection when the word was not found: the synonym label
    // returns, and the synonyms and replacement of the previous word are cleared.
    if (selected < 0) {
        Show(*context, IDC_THES_SYNONYM_LABEL, true);
        Show(*context, IDC_THES_ANTONYM_LABEL, false);
        Show(*context, IDC_THES_RELATED_LABEL, false);
        const bool text = !GetText(*context, IDC_THES_REPLACEMENT).empty();
        Enable(*context, IDC_THES_REPLACE, text);
        Enable(*context, IDC_THES_SEARCH, text);
        SetText(*context, IDC_THES_REPLACEMENT, u"");
        Send(*context, IDC_THES_SYNONYMS, LB_RESETCONTENT, 0, 0);
        return;
    }
    const LRESULT kind =
        Send(*context, IDC_THES_MEANINGS, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    Show(*context, IDC_THES_SYNONYM_LABEL, kind == kMeaning);
    Show(*context, IDC_THES_ANTONYM_LABEL, kind == kAntonyms);
    Show(*context, IDC_THES_RELATED_LABEL, kind == kRelated);
    // The selected row number is passed to the engine as the selector of the mode 1 check, so the
    // meanings list must keep its rows in the order of the engine's items.
    std::u16string meaning;
    if (kind == kMeaning)
        meaning = CutCaption(ListText(*context, IDC_THES_MEANINGS, static_cast<int>(selected)));
    (void)FillList(context, IDC_THES_SYNONYMS, 1, static_cast<int32_t>(selected));
    // The meaning itself goes in as row 0, above its synonyms, and so becomes the first proposed
    // replacement. For antonyms and related words row 0 is the engine's first item.
    if (kind == kMeaning) SendText(*context, IDC_THES_SYNONYMS, LB_INSERTSTRING, 0, meaning);
    Send(*context, IDC_THES_SYNONYMS, LB_SETCURSEL, 0, 0);
    SynonymSelected(context);
}

void Refresh(DialogContext* context) {
    // Looks up context->word, so callers must set it first. FillList has just reset the list, so
    // without the LB_SETCURSEL below nothing is selected and MeaningSelected takes its clearing
    // path.
    const bool found = FillList(context, IDC_THES_MEANINGS, 0, 0);
    if (found) Send(*context, IDC_THES_MEANINGS, LB_SETCURSEL, 0, 0);
    Show(*context, IDC_THES_MEANINGS_LABEL, found);
    Show(*context, IDC_THES_NOT_FOUND_LABEL, !found);
    MeaningSelected(context);
}

// Selects the word in the list of words looked up, adding it when it is not there.
void SelectWord(DialogContext* context, const std::u16string& word, bool add) {
    // Start index -1 searches the whole list. The match ignores case, so a word that differs only
    // in case selects the existing entry and adds no second one.
    LRESULT at =
        SendText(*context, IDC_THES_WORDS, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), word);
    if (at < 0 && add) at = SendText(*context, IDC_THES_WORDS, CB_ADDSTRING, 0, word);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so selecting here does not start another lookup; Back
    // calls WordChosen itself for that reason.
    if (at >= 0) Send(*context, IDC_THES_WORDS, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void Search(DialogContext* context) {
    const std::u16string word = GetText(*context, IDC_THES_REPLACEMENT);
    SetWord(context, word);
    SelectWord(context, word, true);
    // Empty words are looked up but not remembered, so Back does not return to one.
    if (!word.empty()) context->history.push_back(word);
    UpdateBack(*context);
    Refresh(context);
}

void WordChosen(DialogContext* context) {
    const LRESULT selected = Send(*context, IDC_THES_WORDS, CB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    const std::u16string word = EntryText(*context, IDC_THES_WORDS, CB_GETLBTEXTLEN, CB_GETLBTEXT,
                                          static_cast<WPARAM>(selected));
    SetWord(context, word);
    if (!word.empty()) context->history.push_back(word);
    UpdateBack(*context);
    Refresh(context);
}

void Back(DialogContext* context) {
    if (context->history.empty()) return;
    // Takes off the current word and the one before it, because WordChosen pushes the word it
    // shows. From a, b, c the history shrinks to a, b is chosen and pushed, and it ends as a, b. A
    // single entry is taken off and pushed again.
    std::u16string word = context->history.back();
    context->history.pop_back();
    if (!context->history.empty()) {
        word = context->history.back();
        context->history.pop_back();
    }
    if (SendText(*context, IDC_THES_WORDS, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), word) >=
        0) {
        SelectWord(context, word, false);
        WordChosen(context);
    }
    UpdateBack(*context);
}

void CloseDialog(DialogContext* context) {
    // Also reached from InitDialog when the connection could not be opened. EndDialog only marks
    // the dialog for closing, so messages may still arrive after this; they find the connection
    // closed, and Check answers Failed.
    UnloadModuleDialogFont(context->font);
    context->font = nullptr;
    context->connection.Close();
    EndDialog(context->window, 0);
    context->history.clear();
}

// The engine and the dictionary: both from the host program's product entry, else both from
// the thesaurus module's key.
bool FindPaths(char* engine, char* dictionary) {
    HostInfo host{};
    // The host's tool entries are read only if its record could be filled, and count only if both
    // texts are there.
    if (FillHostRecord(&host) == 0 &&
        ReadProductToolText(host, toolkind::Thesaurus, "Engine", engine) &&
        ReadProductToolText(host, toolkind::Thesaurus, "Dictionary", dictionary))
        return true;
    // Drops an engine path that came without a dictionary, so that paths from the two sources are
    // not mixed.
    engine[0] = dictionary[0] = 0;
    const std::string moduleKey = SuiteKey({"Modules", "Thesaurus", "1049"});
    if (ReadModuleKeyText(moduleKey.c_str(), "Engine", engine) &&
        ReadModuleKeyText(moduleKey.c_str(), "Dictionary", dictionary))
        return true;
    engine[0] = dictionary[0] = 0;
    return false;
}

// The ANSI dialog's font on the dialog and its four text controls.
void SetAnsiFont(DialogContext* context) {
    if (context->wide || !context->font) return;
    // The controls use this handle without owning it; it belongs to context->font. WM_SETFONT on
    // the dialog does not reach its controls, so each one gets its own message, with FALSE to skip
    // an immediate redraw.
    const HFONT font = context->font->GetFont(FW_NORMAL);
    SendMessageA(context->window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const int id :
         {IDC_THES_WORDS, IDC_THES_REPLACEMENT, IDC_THES_MEANINGS, IDC_THES_SYNONYMS})
        Send(*context, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void InitDialog(DialogContext* context) {
    const std::u16string word = context->word;
    const LRESULT at = SendText(*context, IDC_THES_WORDS, CB_ADDSTRING, 0, word);
    if (at >= 0) Send(*context, IDC_THES_WORDS, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // The starting word is the first history entry, so the first search already gives Back a word
    // to return to.
    if (!word.empty()) context->history.push_back(word);
    char engine[kConfigTextSize] = {};
    char dictionary[kConfigTextSize] = {};
    if (FindPaths(engine, dictionary)) {
        // Loaded before the connection is tried; if Open fails, CloseDialog below releases the
        // font as well.
        context->font = LoadModuleDialogFont("Thesaurus", "VSSRF204.FON", "Velt SSerif Cyr");
        context->connected = context->connection.Open(engine, dictionary);
    }
    if (!context->connected) CloseDialog(context);
}

void OnCommand(DialogContext* context, WORD id, WORD code, HWND control) {
    switch (id) {
    case IDOK: // Enter in the replacement field
        // A null control tells the Enter key from a click on a button. With the focus elsewhere
        // Enter does nothing, and the dialog stays open.
        if (!control && GetFocus() == Item(*context, IDC_THES_REPLACEMENT)) Search(context);
        break;
    case IDC_THES_SEARCH:
        if (code == BN_CLICKED) Search(context);
        break;
    case IDC_THES_BACK:
        if (code == BN_CLICKED) Back(context);
        break;
    case IDC_THES_REPLACE:
        if (code == BN_CLICKED) {
            // The callback gets a pointer into the context, terminated and at most 259 characters
            // long. It ends with RunThesaurusDialog, so a callback that needs the text later must
            // copy it.
            SetWord(context, GetText(*context, IDC_THES_REPLACEMENT));
            context->callback(reinterpret_cast<wchar_t*>(context->word));
            CloseDialog(context);
        }
        break;
    case IDCANCEL:
        CloseDialog(context);
        break;
    case IDC_THES_WORDS:
        if (code == CBN_SELCHANGE) WordChosen(context);
        break;
    case IDC_THES_MEANINGS:
        // The first click of a double click arrives as LBN_SELCHANGE and fills the replacement
        // field; the LBN_DBLCLK that follows then searches for that text.
        if (code == LBN_SELCHANGE) MeaningSelected(context);
        if (code == LBN_DBLCLK) Search(context);
        break;
    case IDC_THES_SYNONYMS:
        if (code == LBN_SELCHANGE) SynonymSelected(context);
        if (code == LBN_DBLCLK) Search(context);
        break;
    case IDC_THES_REPLACEMENT:
        if (code == EN_CHANGE) {
            // Replace and Search both work on this field, so neither is offered while it is empty.
            const bool text = !GetText(*context, IDC_THES_REPLACEMENT).empty();
            Enable(*context, IDC_THES_REPLACE, text);
            Enable(*context, IDC_THES_SEARCH, text);
        }
        break;
    default:
        break;
    }
}

// Both forms of the dialog run this procedure; only the texts' messages differ.
INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the tests
    // in the cases below.
    auto* context = reinterpret_cast<DialogContext*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        context = reinterpret_cast<DialogContext*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
        if (!context || !context->callback) return TRUE;
        context->window = window;
        // At most one word is in the history at the start, so there is nothing to go back to.
        EnableWindow(GetDlgItem(window, IDC_THES_BACK), FALSE);
        InitDialog(context);
        // Posted, not called, so that the first lookup runs from the message loop after
        // initialization has returned.
        if (context->connected) PostMessageW(window, kRefresh, 0, 0);
        return TRUE;
    case WM_COMMAND:
        if (!context || !context->window) return FALSE;
        OnCommand(context, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case kRefresh:
        // The connection may have been closed while the message was waiting in the queue.
        if (context && context->connection.IsOpen()) {
            SetAnsiFont(context);
            Refresh(context);
        }
        return TRUE;
    case WM_CLOSE:
        if (context && context->window) CloseDialog(context);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK WideProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleMessage(window, message, wParam, lParam);
}

INT_PTR CALLBACK AnsiProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleMessage(window, message, wParam, lParam);
}

} // namespace

void SetThesaurusWideDialogs(bool wide) {
    g_wide = wide;
}

// Returns 0 once the engine was opened, even if the user cancelled; only the callback tells of a
// replacement. 1 means no module, no dialog or no connection, and 3 no callback. The module is
// tested first, so 1 wins when both are missing.
uint32_t RunThesaurusDialog(void* owner, const wchar_t* word, ThesaurusReplaceCallback callback) {
    DialogContext context;
    context.wide = g_wide; // the NT family always, on Win64
    const HINSTANCE module = GetModuleInstance();
    if (!module) return 1;
    if (!callback) return 3;
    context.callback = callback;
    if (word) SetWord(&context, reinterpret_cast<const char16_t*>(word));
    const INT_PTR shown =
        context.wide
            ? DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_THESAURUS), static_cast<HWND>(owner),
                              &WideProcedure, reinterpret_cast<LPARAM>(&context))
            : DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_THESAURUS), static_cast<HWND>(owner),
                              &AnsiProcedure, reinterpret_cast<LPARAM>(&context));
    const uint32_t result = shown == -1 || !context.connected ? 1 : 0;
    // Repeats the cleanup for a dialog that ended without CloseDialog. After CloseDialog the font
    // is null and the connection holds nothing more to release.
    context.history.clear();
    UnloadModuleDialogFont(context.font);
    context.font = nullptr;
    context.connection.Close();
    return result;
}
