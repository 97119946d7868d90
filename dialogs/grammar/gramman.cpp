/*
 * Binds a grammar or sentence engine from a library and walks a paragraph through it. Start or
 * StartSentenceEngine fills the function table and initializes the engine, and Stop undoes both.
 * In between, CheckNextSentence moves through the text until a sentence has errors, and
 * GetNextError or GetNextUnit fetches them one at a time. They share the check result, the text
 * block and the error index, and position_ counts from pieceStart_, not from the start of the
 * text. ResetParagraph has to come before another paragraph is checked.
 */
#include "dialogs/grammar/gramman.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "dialogs/grammar/api/gramhostcallbacks.h"
#include "engines/locator/api/syslibrary.h"

// The order must be that of the members of GramFunctions: BindLibrary stores the address of name i
// in slot i. A name moved here alone would put one function behind another's signature.
const char* const kGramFunctionNames[kGramFunctionCount] = {
    "GramVersion",    "GramInit",       "GramTerminate",  "GramCheck",         "GramFreeGrb",
    "GramGetError",   "GramIgnoreRule", "GramResetRule",  "GramIsRuleIgnored", "GramSaveRule",
    "GramExplainDlg", "GramUseOptions", "GramOptionsDlg", "GramWriteOptions",  "GramResetOptions",
    "GramInitStats",  "GramAddStats",   "GramStatsDlg",   "GramStats",         "GramOpenMdt",
    "GramCloseMdt",   "GramOpenUdr",    "GramCloseUdr",   "GramInitWB",        "GramGetSentence",
    "GramGetWord",
};

namespace {

constexpr uint16_t kOutOfMemory = velt::gram::kGramInvalid;
constexpr uint16_t kNoDictionary = velt::gram::kGramBadDictionary;
constexpr uint16_t kRuleSetsEach = 3;

using Slot = void (*)();

// Treats the table as an array of pointers, which holds as long as GramFunctions has nothing but
// function pointers.
Slot* Slots(GramFunctions* functions) {
    return reinterpret_cast<Slot*>(functions);
}

int IndexOf(const char* name) {
    for (size_t i = 0; i < kGramFunctionCount; ++i)
        if (std::strcmp(kGramFunctionNames[i], name) == 0) return static_cast<int>(i);
    return -1;
}

bool IsSentenceEnd(const char* text, size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    return c == '.' || c == '!' || c == '?' || c == 133; // 133: the ellipsis of code page 1251
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// While this is null, Load uses LoadGramLibrary. A change affects later binds of every manager,
// not libraries already loaded.
GramLibraryLoader g_loader = nullptr;

CSYS_ILibrary* Load(const char* path) {
    return g_loader ? g_loader(path) : LoadGramLibrary(path);
}

} // namespace

void SetGramLibraryLoader(GramLibraryLoader loader) {
    g_loader = loader;
}

size_t GramPieceLength(const char* text, size_t length) {
    if (length <= kGramPieceLimit) return length;
    size_t lastBlank = 0;
    // Searches backwards for the latest sentence end with a blank behind it, and remembers the
    // latest plain blank as second choice. If the limit were 10, "Ab. cd efghij" would be cut at
    // 4, after "Ab. "; without the full stop it would be cut at 7, and without blanks at 10.
    // Stopping above 1 keeps at - 2 from wrapping.
    for (size_t at = kGramPieceLimit; at > 1; --at) {
        // A piece ends after the blank that follows a sentence end.
        if (IsBlank(text[at - 1])) {
            if (IsSentenceEnd(text, at - 2)) return at;
            if (!lastBlank) lastBlank = at;
        }
    }
    return lastBlank ? lastBlank : kGramPieceLimit;
}

CGramMan::CGramMan() = default;

CGramMan::~CGramMan() {
    (void)Stop(); // GramTerminate's answer: nothing is left to do with it
}

// Works on a table with no library behind it. GramVersion is not asked on this path, so the size
// that ErrorBufferSize reads is set here.
void CGramMan::UseFunctions(const GramFunctions& functions, uint16_t handle) {
    functions_ = functions;
    handle_ = handle;
    version_.values[4] = static_cast<uint16_t>(velt::gram::kGramErrorInfoSize);
}

int CGramMan::BindEngine(const char* path) {
    if (!path || !path[0]) return 0;
    return BindLibrary(Load(path));
}

// The library passed in belongs to the manager from here on, and is released on failure as well as
// at the next unload.
int CGramMan::BindLibrary(CSYS_ILibrary* library) {
    UnloadLibrary();
    if (!library) return 0;
    library_ = library;
    Slot* slots = Slots(&functions_);
    for (size_t i = 0; i < kGramRequiredCount; ++i) {
        slots[i] = library_->GetProc(kGramFunctionNames[i]);
        if (!slots[i]) {
            // Also clears the slots filled so far, so no pointer into the released library is
            // left.
            UnloadLibrary();
            return 0;
        }
    }
    return 1;
}

int CGramMan::BindSentenceEngine(const char* path) {
    UnloadLibrary();
    library_ = path && path[0] ? Load(path) : nullptr;
    if (!library_) return 0;
    Slot* slots = Slots(&functions_);
    // The other slots stay null. That is why CheckNextSentence tests GramCheck and Stop tests each
    // closing function before calling it.
    for (const char* name : {"GramInitWB", "GramTerminate", "GramGetSentence", "GramGetWord"}) {
        const int at = IndexOf(name);
        slots[at] = library_->GetProc(name);
        if (!slots[at]) {
            UnloadLibrary();
            return 0;
        }
    }
    return 1;
}

// The table goes together with the library, since its pointers lead into the library's code.
void CGramMan::UnloadLibrary() {
    if (library_) library_->Release();
    library_ = nullptr;
    functions_ = GramFunctions{};
}

uint16_t CGramMan::Init(const uint8_t* hostChars, bool sentenceEngine, intptr_t value) {
    if (!library_) return 1;
    // Without new characters the ones from an earlier call stay in use.
    if (hostChars) std::memcpy(hostChars_, hostChars, sizeof hostChars_);
    delete[] sets_.setNames;
    sets_ = GramSetsInfo{};
    sets_.builtinSets = kRuleSetsEach;
    sets_.userSets = kRuleSetsEach;
    // Three built-in and three user sets need six names. The block is zeroed, so a name the engine
    // leaves unwritten reads as empty.
    sets_.setNames =
        new (std::nothrow) char[(kRuleSetsEach + kRuleSetsEach) * velt::gram::kGramSetNameBytes]();
    if (!sets_.setNames) return kOutOfMemory;
    extra_.flag = 1;
    extra_.pointer = nullptr;
    const auto* host = reinterpret_cast<const GramHostChars*>(hostChars_);
    if (sentenceEngine)
        return functions_.GramInitWB(&handle_, value, host, &version_, &sets_, &extra_);
    return functions_.GramInit(&handle_, host, &sets_, &extra_);
}

uint16_t CGramMan::OpenDictionaries(const char* dictionaryPath, const char* userDictionaryPath) {
    if (!GramFileExists(dictionaryPath)) return kNoDictionary;
    uint16_t language = kGramRussian;
    uint16_t result = functions_.GramOpenMdt(handle_, dictionaryPath, &language, ruleSet_, nullptr);
    if (result != 0) return result;
    // A missing user dictionary is no failure, unlike a missing main one.
    if (!GramFileExists(userDictionaryPath)) return 0;
    GramUserDictionaries dictionaries{1, userDictionaryPath};
    return functions_.GramOpenUdr(handle_, &dictionaries);
}

int CGramMan::Start(const char* enginePath, const char* dictionaryPath, uint16_t ruleSet,
                    const char* userDictionaryPath, const uint8_t* hostChars) {
    if (!font_) font_ = LoadGramDialogFont();
    ruleSet_ = ruleSet;
    // Each step needs the one before it, and the first failure skips the rest. GramVersion comes
    // early because its answer also gives the size of the error buffer.
    if (BindEngine(enginePath) && functions_.GramVersion(&version_) == 0 &&
        Init(hostChars, false, 0) == 0 && OpenDictionaries(dictionaryPath, userDictionaryPath) == 0)
        return 1;
    (void)Stop(); // the start failed; the terminate answer adds nothing
    return 0;
}

int CGramMan::StartSentenceEngine(const char* enginePath, intptr_t value, uint16_t ruleSet,
                                  const uint8_t* hostChars) {
    if (!font_) font_ = LoadGramDialogFont();
    ruleSet_ = ruleSet;
    if (!BindSentenceEngine(enginePath)) {
        (void)Stop(); // nothing was started
        return 0;
    }
    (void)Init(hostChars, true, value); // the sentence engine's answer does not decide
    return 1;
}

uint16_t CGramMan::Stop() {
    uint16_t result = 0;
    // A bound GramTerminate stands for a running engine. The dictionaries and the check result are
    // given back while the handle is still valid, then the engine ends. A second Stop, such as the
    // destructor's, finds the table empty and returns 0.
    if (functions_.GramTerminate) {
        if (functions_.GramCloseUdr) (void)functions_.GramCloseUdr(handle_); // nothing to undo
        if (functions_.GramCloseMdt) (void)functions_.GramCloseMdt(handle_);
        if (functions_.GramFreeGrb) (void)functions_.GramFreeGrb(handle_, &checkResult_);
        uint8_t zero = 0;
        result = functions_.GramTerminate(handle_, &zero);
    }
    handle_ = 0;
    // Freed after GramTerminate, because the engine was given this pointer at init.
    delete[] sets_.setNames;
    sets_.setNames = nullptr;
    delete[] errorBuffer_;
    errorBuffer_ = nullptr;
    UnloadLibrary();
    if (font_) UnloadGramDialogFont(font_);
    font_ = nullptr;
    return result;
}

// One index runs through the three classes: counts of 2, 0 and 1 give errors 0 to 2.
uint32_t CGramMan::ErrorTotal() const {
    return uint32_t{checkResult_.classCounts[0]} + checkResult_.classCounts[1] +
           checkResult_.classCounts[2];
}

void CGramMan::FillTextBlock(const char* text, size_t length) {
    // The length is narrowed to 16 bits, so callers pass one piece and not the whole text. The
    // block points at the caller's text without copying it.
    textBlock_.length = static_cast<uint16_t>(length);
    textBlock_.start = position_;
    textBlock_.lastBlock = 1;
    textBlock_.text = text;
}

int CGramMan::CheckNextSentence(const char* text, const GramHostCallbacks* host) {
    const size_t total = text ? std::strlen(text) : 0;
    text_ = text;
    if (!functions_.GramCheck) return 0;
    for (;;) { // to the piece that holds the position
        if (pieceStart_ >= total) return 0;
        const size_t piece = GramPieceLength(text + pieceStart_, total - pieceStart_);
        // A position at or past the end of its piece moves to the start of the next: with pieces
        // of 100 and 40, position 100 becomes position 0 of the piece at 100.
        if (position_ < piece) break;
        if (pieceStart_ + piece >= total) return 0;
        pieceStart_ += piece;
        position_ = 0;
    }
    // Errors of the last check are still unread, so the sentence is not checked again.
    if (errorIndex_ != 0 && errorIndex_ < ErrorTotal()) return 1;
    for (;;) {
        const size_t piece = GramPieceLength(text + pieceStart_, total - pieceStart_);
        options_ = GramCheckOptions{};
        options_.bytes[2] = host ? static_cast<uint8_t>(host->CheckTokens & 0xFF) : 0;
        options_.bytes[3] = 1;
        FillTextBlock(text + pieceStart_, piece);
        checkResult_ = GramCheckResult{};
        const uint16_t result =
            functions_.GramCheck(handle_, checkMode_, &options_, &textBlock_, &checkResult_);
        // The engine's answer is passed on and may be 0 although errors wait; checkResult_.status
        // tells that from the end of the text. A failed check without errors is passed over like a
        // sentence with none.
        if ((checkResult_.status != 0 || result != 0) && errorIndex_ < ErrorTotal()) return result;
        checkMode_ = 1;
        errorIndex_ = 0;
        // A next position of 0 would check this sentence for ever.
        size_t step = checkResult_.next;
        if (!step) step = checkResult_.length ? checkResult_.length : 1;
        const size_t next = size_t{position_} + step;
        if (next < piece) {
            position_ = static_cast<uint16_t>(next);
            continue;
        }
        if (pieceStart_ + piece >= total) {
            // Parked at the end of the last piece, so another call returns 0 without asking the
            // engine.
            position_ = static_cast<uint16_t>(piece);
            checkResult_.status = 0;
            return 0;
        }
        pieceStart_ += piece;
        position_ = 0;
    }
}

// Returns 0 both for a fetched error and for none left, so the caller has to look at the outputs,
// which are null when nothing was fetched. The sentence is the caller's to free with delete[]; the
// buffer stays the manager's and lasts until the next fetch, ResetParagraph or Stop.
uint16_t CGramMan::FetchErrors(char** sentence, const uint8_t** buffer, bool askIgnored) {
    if (sentence) *sentence = nullptr;
    if (buffer) *buffer = nullptr;
    auto fetch = askIgnored ? functions_.GramGetError : functions_.GramGetWord;
    uint16_t result = 0;
    uint32_t index = errorIndex_;
    const uint32_t total = ErrorTotal();
    for (; fetch && index < total; ++index) {
        const auto at = static_cast<uint16_t>(index);
        // An answer of 0 means the rule is ignored, and the error is skipped.
        if (askIgnored && functions_.GramIsRuleIgnored &&
            functions_.GramIsRuleIgnored(handle_, &checkResult_, at) == 0)
            continue;
        delete[] errorBuffer_;
        // A fresh zeroed buffer for each error keeps fields of the previous one from showing
        // through.
        errorBuffer_ = new (std::nothrow) uint8_t[ErrorBufferSize()]();
        if (!errorBuffer_) {
            result = kOutOfMemory;
            break;
        }
        result = fetch(handle_, &textBlock_, &checkResult_, at, errorBuffer_);
        // An error that cannot be fetched is passed over; its code is returned if no later one
        // succeeds.
        if (result != 0) continue;
        // The copy takes no more than the text holds from the sentence on.
        const size_t length = textBlock_.text ? textBlock_.length : 0;
        size_t count = checkResult_.length;
        // With 50 characters in the block and the sentence at 40, a reported length of 20 is cut
        // to 10.
        if (position_ >= length)
            count = 0;
        else if (count > length - position_)
            count = length - position_;
        char* copy = new (std::nothrow) char[count + 2]();
        if (!copy) {
            result = kOutOfMemory;
            break;
        }
        if (count) std::memcpy(copy, textBlock_.text + position_, count);
        if (sentence)
            *sentence = copy;
        else
            delete[] copy;
        if (buffer) *buffer = errorBuffer_;
        // The index stays on the error returned, so the option, explanation and rule calls refer
        // to it. Fetching again without advancing it gives the same error.
        errorIndex_ = at;
        return 0;
    }
    // With the index at the total, the next CheckNextSentence checks this sentence again, finds no
    // error beyond the index and steps on to the next one.
    errorIndex_ = static_cast<uint16_t>(index);
    return result;
}

uint16_t CGramMan::GetNextError(char** sentence, const uint8_t** buffer) {
    return FetchErrors(sentence, buffer, true);
}

uint16_t CGramMan::GetNextUnit(char** text, const uint8_t** buffer) {
    return FetchErrors(text, buffer, false);
}

size_t CGramMan::ErrorBufferSize() const {
    // The engine names the size; the dialog reads the variant records at the least.
    const size_t named = version_.values[4];
    return named > velt::gram::kGramErrorStringsAt ? named : velt::gram::kGramErrorStringsAt;
}

uint16_t CGramMan::ShowOptions(void* owner, uint8_t* confirmed) {
    // Stays 1 for every outcome but a cancel, failures included, so the return value has to be
    // read too.
    if (confirmed) *confirmed = 1;
    if (!functions_.GramOptionsDlg) return velt::gram::kGramInvalid;
    const GramRect place = GramOwnerPlace(owner);
    void* font = GramFontHandle(font_);
    const uint16_t result = functions_.GramOptionsDlg(handle_, &ruleSet_, &checkResult_,
                                                      errorIndex_, owner, &place, font, font);
    if (result == 0) {
        // The dialog has already written its choice into ruleSet_, even when storing it fails
        // here.
        if (functions_.GramWriteOptions(handle_, nullptr) != 0) return 0; // not applied
        return functions_.GramUseOptions(handle_, ruleSet_, nullptr);
    }
    if (result == velt::gram::kGramCancelled && confirmed) *confirmed = 0;
    return result;
}

uint16_t CGramMan::ShowExplanation(void* owner) {
    if (!functions_.GramExplainDlg) return velt::gram::kGramInvalid;
    const GramRect place = GramOwnerPlace(owner);
    void* font = GramFontHandle(font_);
    return functions_.GramExplainDlg(handle_, &textBlock_, &checkResult_, errorIndex_, owner,
                                     &place, font, font, 1);
}

uint16_t CGramMan::IgnoreRule(uint16_t index, uint8_t* rule) {
    if (!functions_.GramIgnoreRule) return velt::gram::kGramInvalid;
    if (index == kGramCurrentError) index = errorIndex_;
    return functions_.GramIgnoreRule(handle_, &checkResult_, index, rule);
}

uint16_t CGramMan::SaveRule(uint16_t index) {
    // A missing function counts as success here, while IgnoreRule and ResetRule answer
    // kGramInvalid.
    if (!functions_.GramSaveRule) return 0;
    if (index == kGramCurrentError) index = errorIndex_;
    return functions_.GramSaveRule(handle_, &checkResult_, index);
}

uint16_t CGramMan::ResetRule(uint8_t rule) {
    if (!functions_.GramResetRule) return velt::gram::kGramInvalid;
    return functions_.GramResetRule(handle_, rule);
}

// Forgets the text and the place in it but keeps the engine, its handle and the rule set. Buffers
// handed out by GetNextError end here.
void CGramMan::ResetParagraph() {
    textBlock_ = GramTextBlock{};
    checkResult_ = GramCheckResult{};
    delete[] errorBuffer_;
    errorBuffer_ = nullptr;
    position_ = 0;
    caret_ = kGramNoCaret;
    errorIndex_ = 0;
    pieceStart_ = 0;
    text_ = nullptr;
}

// Points the block at the text's new address and measures the piece again, leaving the position
// and the errors as they were. Null leaves an empty block, from which FetchErrors copies no
// characters.
void CGramMan::TextMoved(const char* text) {
    text_ = text;
    if (!text) {
        textBlock_.text = nullptr;
        textBlock_.length = 0;
        return;
    }
    const size_t total = std::strlen(text);
    // A text that has become shorter than the piece's start gives an empty block at its end: start
    // 120 in 100 characters becomes 100, with length 0.
    const size_t start = pieceStart_ < total ? pieceStart_ : total;
    textBlock_.text = text + start;
    textBlock_.length = static_cast<uint16_t>(GramPieceLength(text + start, total - start));
}

bool GramFileExists(const char* path) {
    if (!path || !path[0]) return false;
    // Opening the file tests that it can be read, so one that exists but cannot be opened counts
    // as missing.
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}
