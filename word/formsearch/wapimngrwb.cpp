// Word access over the manager's own Word automation object.
#include "word/formsearch/wapimngrwb.h"

#include <cstring>

#include "word/addin/registercommands.h"
#include "word/layer/wordbasicobject.h"

namespace {

// A Word operation whose out value or buffer is none: refused before Word is asked, since the
// automation object writes its answer unchecked.
constexpr int16_t kMissing = wapierror::MissingArgument;

} // namespace

// Takes over the caller's reference to the automation object: no reference is added here, and the
// destructor gives up the one received.
CVELT_WApiMngrWB::CVELT_WApiMngrWB(CVELT_IUnknown* outer, CVELT_IWordBasic* word)
    : CVELT_IWApiMngr(outer), word_(word) {}

// Gives back the single reference taken over by the constructor, so nobody else may release it
// once the manager exists.
CVELT_WApiMngrWB::~CVELT_WApiMngrWB() {
    ReleaseAndClear(&word_);
}

tagVELTErrorCode CVELT_WApiMngrWB::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(this, id, out);
}

// The page is kept as well as sent, because WordCmd86 and the hit read inside BeginSearch have no
// use of a caller's page and take this one. It should be set before either runs.
uint32_t CVELT_WApiMngrWB::SetCodePage(uint32_t codePage) {
    codePage_ = codePage;
    return word_->SetCodePage(codePage);
}

// Runs the find and reads the hit straight away. The answer is 5017 for a null pattern, 0 when the
// find fails or has no hit, and otherwise the status of reading the hit text. An answer of 0
// therefore does not mean that something was found.
int16_t CVELT_WApiMngrWB::BeginSearch(const char* pattern, uint16_t flags, uint16_t mask,
                                      uint32_t codePage) {
    found_ = 0;
    if (!pattern) return wapierror::MissingArgument;
    pattern_ = pattern;
    // Emptied before the find, so a search without a hit leaves no text of the one before.
    std::memset(hit_, 0, sizeof hit_);
    mask_ = mask;
    // The engine always sets whole words and wildcards; Word gets whole words off, and wildcards
    // only for a pattern that starts at a word's start.
    flags_ = flags ^ searchflag::WholeWords;
    // Both steps toggle their bit instead of clearing it, so they rely on the caller having set
    // both. Flags 0x000A with a pattern starting with < become 0x0008 and keep wildcards; with any
    // other pattern, an empty one included, they become 0x0000. A caller that left the bits out
    // would switch them on.
    if (pattern[0] != '<') flags_ ^= searchflag::Wildcards;
    // A failing find or found query shows as no hit: callers read the found flag.
    if (word_->FindWithOptions(pattern, flags_, mask_, codePage) != worderror::Ok) return 0;
    if (word_->WasFound(&found_) != worderror::Ok) {
        // Undoes whatever the failed query may have written into the flag.
        found_ = 0;
        return 0;
    }
    // Only the value 1 counts as a hit; with anything else the hit buffer stays empty.
    if (found_ != 1) return 0;
    return word_->GetCommandString32789(hit_, sizeof hit_, codePage_);
}

int16_t CVELT_WApiMngrWB::ReplaceHit(const char* text, const char* replacement, uint16_t flags,
                                     uint16_t mask, uint32_t codePage) {
    // Here the bits are forced on with OR, unlike the toggling in BeginSearch, so the caller's
    // setting of them does not matter: 0x000C goes out as 0x020E. The mask is passed on as given.
    const uint16_t sent = flags | searchflag::WholeWords | searchflag::ReplaceOnce;
    return word_->ReplaceWithOptions(text, replacement, sent, mask, codePage);
}

// Asks Word each time instead of answering from found_, so it also serves after SearchNext. Unlike
// BeginSearch, it passes a failed query's error on to the caller.
int16_t CVELT_WApiMngrWB::GetFound(int32_t* flag) {
    if (!flag) return kMissing;
    return word_->WasFound(flag);
}

// Leaves found_ and hit_ as BeginSearch set them; the new result has to be fetched with GetFound
// and GetHitText, which both ask Word.
int16_t CVELT_WApiMngrWB::SearchNext() {
    return word_->RunCommand24();
}

// Sets the selection anew from a start and an end read at two different moments, with Word
// commands run before each reading. Each step runs only if the one before succeeded, and the first
// error is returned. After an error the selection stays where the commands so far have left it, as
// nothing restores it.
int16_t CVELT_WApiMngrWB::PrepareHit() {
    int16_t code = word_->RunCommand32920();
    if (code == worderror::Ok) code = word_->RunCommand32920();
    if (code == worderror::Ok) code = word_->RunCommand72();
    int32_t start = 0;
    // Must be read before the next commands, which include the same two that CollapseToEnd and
    // CollapseToStart run and so change the selection.
    if (code == worderror::Ok) code = word_->GetSelectionStart(&start);
    if (code == worderror::Ok) code = word_->RunCommand49153();
    if (code == worderror::Ok) code = word_->RunCommand49152();
    if (code == worderror::Ok) code = word_->RunCommand33046();
    int32_t end = 0;
    if (code == worderror::Ok) code = word_->GetSelectionEnd(&end);
    // Without this check a failed step would select with a start or end still at 0.
    if (code != worderror::Ok) return code;
    return word_->SetSelRange(start, end);
}

int16_t CVELT_WApiMngrWB::GetHitText(char* buffer, uint16_t size, uint32_t codePage) {
    if (!buffer) return kMissing;
    return word_->GetCommandString32789(buffer, size, codePage);
}

// Needs no direction, so the second argument is ignored. Positions 5 and 9 give 1, positions 5 and
// 5 give 0. A failed query also gives 0 with status 0, so the caller cannot tell it from an empty
// selection.
int16_t CVELT_WApiMngrWB::IsSelectionNonEmpty(int32_t* flag, int16_t) {
    if (!flag) return kMissing;
    int32_t start = -1;
    int32_t end = -1;
    // The queries' statuses are not examined: a failed one leaves its value at -1.
    (void)word_->GetSelectionStart(&start);
    (void)word_->GetSelectionEnd(&end);
    *flag = (start == -1 || end == -1 || start == end) ? 0 : 1;
    return 0;
}

// The two switches change places on the way: a backward search that ignores case arrives as 1, 0
// and is passed on as 0, 1.
int16_t CVELT_WApiMngrWB::FindText(const char* pattern, int16_t backward, int16_t matchCase,
                                   uint32_t codePage) {
    // The object's second argument goes to field 207 (match case), its third to 217 (backward).
    return word_->FindText(pattern, matchCase, backward, codePage);
}

int16_t CVELT_WApiMngrWB::FindHeading(int16_t level, int32_t position, int32_t* flag) {
    if (!flag) return kMissing;
    return word_->FindHeading(level, position, flag);
}

// The check is whether the position lies within a paragraph, as answered by the automation object;
// position and limit are passed on unchecked.
int16_t CVELT_WApiMngrWB::CheckPosition(int32_t* flag, int32_t position, int32_t limit) {
    if (!flag) return kMissing;
    return word_->IsWithinParagraph(flag, position, limit);
}

int16_t CVELT_WApiMngrWB::DocCommandSequence() {
    return word_->NewDocumentFromActive();
}

int16_t CVELT_WApiMngrWB::RegisterCommands(int16_t addInId, uint16_t language,
                                           const int32_t* commandIds, int32_t commandIdCount,
                                           const WllCommandRecord* commands, int32_t commandCount,
                                           const WllCommandCodeRecord* codes, int32_t codeCount,
                                           const WllMenuRecord* menus, int32_t menuCount,
                                           const WllToolbarRecord* toolbars, int32_t toolbarCount,
                                           const WllButtonRecord* buttons, int32_t buttonCount,
                                           void* resourceModule) {
    // The id keeps its bits but loses its sign: -1 is passed on as 65535. The tables and their
    // counts are handed over unchecked, so each count must fit its table.
    return RegisterWordCommands(word_, static_cast<uint16_t>(addInId), language, commandIds,
                                commandIdCount, commands, commandCount, codes, codeCount, menus,
                                menuCount, toolbars, toolbarCount, buttons, buttonCount,
                                resourceModule);
}

// The operations one Word command each.
int16_t CVELT_WApiMngrWB::WordCmd32866(const char* text) {
    return word_->ActivateWindow(text);
}
int16_t CVELT_WApiMngrWB::GetAppInfo(char* buffer, uint16_t size, int16_t item) {
    if (!buffer) return kMissing;
    return word_->GetAppInfo(buffer, size, item);
}
int16_t CVELT_WApiMngrWB::GetWordLanguage(uint16_t* out) {
    if (!out) return kMissing;
    return word_->GetLanguage(out);
}
int16_t CVELT_WApiMngrWB::GetWordVersion(uint16_t* out) {
    if (!out) return kMissing;
    return word_->GetVersion(out);
}
// Word's own value is passed on unchanged, as in IsAtDocumentStart; only a null flag is refused
// here.
int16_t CVELT_WApiMngrWB::IsAtDocumentEnd(int32_t* flag) {
    if (!flag) return kMissing;
    return word_->QueryCommand33244(flag);
}
int16_t CVELT_WApiMngrWB::IsAtDocumentStart(int32_t* flag) {
    if (!flag) return kMissing;
    return word_->QueryCommand33245(flag);
}
int16_t CVELT_WApiMngrWB::WordCmd49193(int16_t value) {
    return word_->SetHighlightColour(value);
}
int16_t CVELT_WApiMngrWB::WordCmd32839(int16_t value) {
    return word_->SetTextColour(value);
}
// Runs one of the commands that PrepareHit also uses, as does CollapseToEnd, so a change in either
// call should be weighed against that sequence.
int16_t CVELT_WApiMngrWB::CollapseToStart() {
    return word_->RunCommand49152();
}
int16_t CVELT_WApiMngrWB::CollapseToEnd() {
    return word_->RunCommand49153();
}
int16_t CVELT_WApiMngrWB::WordCmd32791(int32_t* out, const char* first, const char* second) {
    if (!out) return kMissing;
    return word_->QueryCommand32791(out, first, second);
}
int16_t CVELT_WApiMngrWB::WordCmd168(const char* text) {
    return word_->DeleteBookmark(text);
}
int16_t CVELT_WApiMngrWB::WordCmd32897(int16_t value) {
    return word_->DeleteSelection(value);
}
int16_t CVELT_WApiMngrWB::WordCmd109() {
    return word_->Copy();
}
int16_t CVELT_WApiMngrWB::WordCmd116() {
    return word_->ClearFindFormatting();
}
int16_t CVELT_WApiMngrWB::WordCmd122(const char* text) {
    return word_->GoToBookmark(text);
}
int16_t CVELT_WApiMngrWB::WordCmd122Field(const char* text) {
    return word_->GoToDestination(text);
}
int16_t CVELT_WApiMngrWB::WordCmd110() {
    return word_->Paste();
}
int16_t CVELT_WApiMngrWB::WordCmd237() {
    return word_->RunCommand237();
}
int16_t CVELT_WApiMngrWB::GoToDocumentEnd(int16_t value) {
    return word_->RunCommand49169(value);
}
int16_t CVELT_WApiMngrWB::WordCmd32795(int32_t* flag, const char* text) {
    if (!flag) return kMissing;
    return word_->BookmarkExists(flag, text);
}
int16_t CVELT_WApiMngrWB::WordCmd32805(char* buffer, uint16_t size, int16_t value) {
    if (!buffer) return kMissing;
    return word_->GetPathInfo(buffer, size, value);
}
int16_t CVELT_WApiMngrWB::WordCmd32928(int16_t value) {
    return word_->RunCommand32928(value);
}
int16_t CVELT_WApiMngrWB::WordCmd79(const char* text) {
    return word_->NewDocument(text);
}
int16_t CVELT_WApiMngrWB::WordCmd86(const char* first, const char* second) {
    // Uses the page from the last SetCodePage, since this operation has no page argument of its
    // own.
    return word_->SetDocumentProperties(first, second, codePage_);
}
int16_t CVELT_WApiMngrWB::WordCmd33249(intptr_t* out) {
    if (!out) return kMissing;
    return word_->GetWordWindow(out);
}
int16_t CVELT_WApiMngrWB::WordCmd33041Flag(int32_t* flag) {
    if (!flag) return kMissing;
    return word_->GetScreenUpdating(flag);
}
int16_t CVELT_WApiMngrWB::GetSelectionEnd(int32_t* out) {
    if (!out) return kMissing;
    return word_->GetSelectionEnd(out);
}
int16_t CVELT_WApiMngrWB::GetSelectionStart(int32_t* out) {
    if (!out) return kMissing;
    return word_->GetSelectionStart(out);
}
int16_t CVELT_WApiMngrWB::GetText(char* buffer, int32_t start, int32_t end, uint16_t size,
                                  uint32_t codePage) {
    if (!buffer) return kMissing;
    return word_->GetText(buffer, start, end, size, codePage);
}
// Reads the index of the current view, the counterpart of RunTableCommand, which sets the view by
// index.
int16_t CVELT_WApiMngrWB::QueryTableCommands(int32_t* index) {
    if (!index) return kMissing;
    return word_->GetViewIndex(index);
}
int16_t CVELT_WApiMngrWB::WordCmd32845(int16_t value) {
    return word_->RunCommand32845(value);
}
int16_t CVELT_WApiMngrWB::WordCmd742() {
    return word_->RunCommand742();
}
int16_t CVELT_WApiMngrWB::WordCmd32787() {
    return word_->RunCommand32787();
}
int16_t CVELT_WApiMngrWB::InsertSpaces(int32_t count) {
    return word_->InsertSpaces(count);
}
int16_t CVELT_WApiMngrWB::WordCmd33106(int32_t* flag) {
    if (!flag) return kMissing;
    return word_->QueryCommand33106(flag);
}
int16_t CVELT_WApiMngrWB::WordCmd49159(int16_t first, int16_t second) {
    return word_->MoveParagraphDown(first, second);
}
int16_t CVELT_WApiMngrWB::WordCmd49158(int16_t first, int16_t second) {
    return word_->MoveParagraphUp(first, second);
}
int16_t CVELT_WApiMngrWB::WordCmd33194(const char* text) {
    return word_->SetStatusText(text);
}
// Does nothing but must stay, as does Spare2: removing either would shift the slots that follow in
// the interface.
int16_t CVELT_WApiMngrWB::Spare1(intptr_t) {
    return 0;
}
int16_t CVELT_WApiMngrWB::Spare2(intptr_t) {
    return 0;
}
int16_t CVELT_WApiMngrWB::WordCmd33041(int16_t value) {
    return word_->SetScreenUpdating(value);
}
int16_t CVELT_WApiMngrWB::WordCmd33047() {
    return word_->RunCommand33047();
}
int16_t CVELT_WApiMngrWB::WordCmd32804(int16_t value) {
    return word_->RunCommand32804(value);
}
int16_t CVELT_WApiMngrWB::SetSelRange(int32_t start, int32_t end) {
    return word_->SetSelRange(start, end);
}
int16_t CVELT_WApiMngrWB::WordCmd32793(const char* first, const char* second) {
    return word_->CopyBookmark(first, second);
}
int16_t CVELT_WApiMngrWB::GoToDocumentStart(int16_t value) {
    return word_->RunCommand49168(value);
}
int16_t CVELT_WApiMngrWB::RunTableCommand(int32_t index) {
    // Checked before the narrowing cast, because 65536 would otherwise become 0 and pass for a
    // valid index. Any index but 0 and 1 answers 0 without a call to Word.
    if (index != 0 && index != 1) return 0;
    return word_->SetViewByIndex(static_cast<int16_t>(index));
}
int16_t CVELT_WApiMngrWB::WordCmd139() {
    return word_->RunCommand139();
}
int16_t CVELT_WApiMngrWB::WordCmd503(const char* text, int16_t value) {
    return word_->RunNamedCommand503(text, value);
}
int16_t CVELT_WApiMngrWB::WordCmd521(const char* text) {
    return word_->RunNamedCommand521(text);
}
int16_t CVELT_WApiMngrWB::WordCmd33007(int16_t value) {
    return word_->RunCommand33007(value);
}
int16_t CVELT_WApiMngrWB::WordCmd32827(char* buffer, uint16_t size) {
    if (!buffer) return kMissing;
    return word_->GetWindowName(buffer, size);
}
// Word itself does the searching here, so the callback is dropped and the answer is still 0;
// SetOperationCallback does the same.
int16_t CVELT_WApiMngrWB::SetFindCallback(HostFindCallback) {
    return 0;
}
int16_t CVELT_WApiMngrWB::SetOperationCallback(HostOperationCallback) {
    return 0;
}

// Builds the automation object first, since the manager's constructor needs it. Either failure is
// reported as VELT_E_OUT_OF_MEMORY, whatever the cause, and leaves the caller's pointer null.
tagVELTErrorCode CreateWApiMngrWB(CVELT_IUnknown* outer, CVELT_IWApiMngr** out) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_IWordBasic* word = nullptr;
    if (CreateWordBasicForVersion(outer, &word) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    CVELT_WApiMngrWB* manager = nullptr;
    if (NewComponent(&manager, outer, word) != VELT_OK) {
        // No manager exists to own the object at this point, so its reference is given back here;
        // after success that is the destructor's task.
        word->Release();
        return VELT_E_OUT_OF_MEMORY;
    }
    *out = manager;
    return VELT_OK;
}
