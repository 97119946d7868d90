/*
 * Drives one loaded spelling engine through either of two function sets, a narrow classic one or a
 * wide session one, and hides the difference from callers. Opening loads the library, takes its
 * exports, starts a session and then opens the dictionaries. Checks and suggestions bring the text
 * into the engine's form, pass through call buffers kept between calls and end up in the caller's
 * record; word-list calls go to a built-in list or to a dictionary entry. State is held in flag
 * bits on the binding and on each entry, and the kept handle list has to be dropped whenever an
 * entry or the bound set changes.
 */
#include "engines/speller/bridge/enginebinding.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "base/codepages.h"
#include "base/files.h"
#include "engines/speller/bridge/codemaps.h"
#include "engines/speller/bridge/textwords.h"

namespace {

constexpr uint32_t kOk = 0;
constexpr uint32_t kNoObject = 6;
constexpr uint32_t kNoMemory = 14;
constexpr uint32_t kBadArgument = 87;
constexpr uint32_t kPresent = 85;
constexpr uint32_t kEngineMissing = 1114;
constexpr uint32_t kUnusable = 1359;
constexpr uint32_t kSessionUnbound = 2;

// Counted in characters, not bytes: the same figure is given as the size of the narrow and of the
// wide call buffer.
constexpr uint32_t kResultBufferSize = CEngineBinding::kCallTextUnits;
constexpr uint32_t kResultEntries = CEngineBinding::kCallEntries;
// Bounds the stack buffer GetList reads a session list into; a smaller size from the caller lowers
// it further.
constexpr uint32_t kListTextSize = 264;
// An engine answering status 0 with texts for ever would hold the host; a page of
// suggestions is far below this many rounds.
constexpr int kMaxSuggestRounds = 64;
constexpr uint32_t kSessionInitVersion = 0x03000000;

// Folds A to Z alone, whatever the locale. Other bytes compare exactly, so two paths differing in
// the case of a non-ASCII letter count as different.
constexpr char LowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The lengths are compared first, which keeps the loop inside both texts; b must be a terminated
// text, not null.
bool EqualNoCase(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

size_t WideLength(const char16_t* text) {
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// The language's code page both ways; a wide text that does not convert whole is refused, so
// that no substitute character reaches an engine or a dictionary.
bool Narrow(const char16_t* text, size_t length, uint32_t codePage, std::string* out) {
    // Cleared before anything can fail, so a refusal leaves an empty text and not the caller's old
    // one.
    out->clear();
    if (length == 0) return true;
    // The first call passes no buffer and its answer sizes the vector. The second has to give the
    // same number, otherwise the text is refused as not converted whole.
    const int64_t need = UnicodeToAnsiN(nullptr, text, 0, length, codePage);
    if (need <= 0) return false;
    std::vector<char> buffer(static_cast<size_t>(need) + 1);
    const int64_t done = UnicodeToAnsiN(buffer.data(), text, buffer.size(), length, codePage);
    if (done != need) return false;
    // Copied by count, so the spare unit in the buffer is not part of the result and no terminator
    // is relied on.
    out->assign(buffer.data(), static_cast<size_t>(done));
    return true;
}

// The same two passes as Narrow in the other direction. An empty text succeeds without a
// conversion call, because a measured length of 0 counts as a failure further down.
bool Widen(const char* text, size_t length, uint32_t codePage, std::u16string* out) {
    out->clear();
    if (length == 0) return true;
    const int64_t need = AnsiToUnicodeN(nullptr, text, 0, length, codePage);
    if (need <= 0) return false;
    std::vector<char16_t> buffer(static_cast<size_t>(need) + 1);
    const int64_t done = AnsiToUnicodeN(buffer.data(), text, buffer.size(), length, codePage);
    if (done != need) return false;
    out->assign(buffer.data(), static_cast<size_t>(done));
    return true;
}

// The texts of an engine's NUL-separated list, never past used nor size units.
template <class Ch, class Texts>
void ParseTexts(const Ch* strings, uint32_t used, uint32_t size, uint32_t count, Texts* texts) {
    // The engine's own figure may exceed the buffer, so the smaller of the two bounds the scan.
    // With "ab", 0, "c", 0, 0 and used 6, the texts are "ab" at 0 and "c" at 3; the zero at 5 ends
    // the list.
    const uint32_t limit = used < size ? used : size;
    uint32_t at = 0;
    while (at < limit && texts->size() < count) {
        uint32_t end = at;
        // A text that reaches the limit without a terminator is still taken, cut at the limit; the
        // step past its end then stops the outer loop.
        while (end < limit && strings[end] != 0)
            ++end;
        if (end == at) break; // the empty text ends the list
        texts->emplace_back(strings + at, end - at);
        at = end + 1;
    }
}

// Appends one text to a record's answer, keeping the closing empty text; false when the text
// and both terminators do not fit.
template <class Ch>
bool AppendAnswer(Ch* answer, uint32_t size, uint32_t* length, const std::basic_string<Ch>& text) {
    // The new text overwrites the closing empty text. From length 0, "ab" needs 4 units and leaves
    // length 4; "c" then starts at 3, needs 6 and leaves length 6.
    const uint32_t used = *length ? *length - 1 : 0; // without the closing empty text
    // Summed in 64 bits, so that a long text cannot wrap the total around and pass the size test.
    const uint64_t need = static_cast<uint64_t>(used) + text.size() + 2;
    // Tested before the first write: on false the answer gathered so far is still whole and
    // closed.
    if (!answer || need > size) return false;
    std::memcpy(answer + used, text.data(), text.size() * sizeof(Ch));
    answer[used + text.size()] = 0;
    answer[used + text.size() + 1] = 0;
    *length = static_cast<uint32_t>(used + text.size() + 2);
    return true;
}

// Length 0 is what makes AppendAnswer begin at the front. The leading zero also shows an empty
// list to a reader that ignores the length; a size of 0 leaves the buffer untouched.
template <class Record> void ClearAnswer(Record* record) {
    record->answerLength = 0;
    record->count = 0;
    if (record->answer && record->answerSize > 0) record->answer[0] = 0;
}

// Marks a stretch as unknown without an engine's word for it, which is how a word that will not
// convert is answered.
template <class Record> void SetUnknown(Record* record, uint32_t position, uint32_t length) {
    record->errorPosition = static_cast<decltype(record->errorPosition)>(position);
    record->errorLength = static_cast<decltype(record->errorLength)>(length);
    record->status = checkstatus::Unknown;
}

// The slot is written even when the name is absent, so it cannot keep an older pointer; the return
// value alone says whether the export exists.
template <class F> bool Take(CSYS_ILibrary* library, const char* name, F* slot) {
    const VeltProc proc = library->GetProc(name);
    *slot = reinterpret_cast<F>(proc);
    return proc != nullptr;
}

} // namespace

// Both number ranges fold onto one small index, counted from the change-once list of each, and
// that index selects the handle in builtin_. An answer of -1 means the number names a dictionary
// and not a built-in list.
int BuiltinListKind(uint64_t list) {
    if (list >= kUdrChangeOnce && list <= kUdrIgnoreAlways)
        return static_cast<int>(list - kUdrChangeOnce);
    if (list >= kLexChangeOnce && list <= kLexIgnoreAlways)
        return static_cast<int>(list - kLexChangeOnce);
    return -1;
}

// --- CVocMasterLink ---

CVocMasterLink::~CVocMasterLink() {
    Term();
}

uint32_t CVocMasterLink::Init(const BridgeServices& services, const char* folder,
                              uint16_t uiLanguage) {
    // A link may be started again: the library of an earlier Init is shut down and released before
    // its pointers are overwritten.
    Term();
    if (!folder || !*folder || !services.loadLibrary) return kEngineMissing;
    std::string path = folder;
    if (path.back() != '\\') path += '\\';
    path += "vocabkit.dll";
    if (path.size() >= kLexiconTextSize) return kEngineMissing; // a cut path names another file
    if (services.loadLibrary(&library_, path.c_str()) != VELT_OK || !library_) {
        // Cleared without a Release, since a failed load leaves no reference to give back; the
        // next Term would otherwise release whatever stands here.
        library_ = nullptr;
        return kEngineMissing;
    }
    // The single & runs all four lookups, so each slot is either filled or nulled. With && the
    // lookup would stop at the first absent name.
    const bool all = Take(library_, "VocMaster_Init", &init_) &
                     Take(library_, "VocMaster_Term", &term_) &
                     Take(library_, "VocMaster_CreateVoc", &createVoc_) &
                     Take(library_, "VocMaster_GetVocStatInfo", &getVocStatInfo_);
    if (!all) {
        Term();
        return kEngineMissing;
    }
    // A refusal is handed to the caller as the library's own code, unlike the failures above,
    // which share one code.
    const uint32_t code = init_(&master_, 0, uiLanguage);
    if (code != 0) {
        // With initialised_ still false, Term releases the library here without calling its
        // shutdown function, which needs a started master.
        master_ = nullptr;
        Term();
        return code;
    }
    initialised_ = true;
    return kOk;
}

// Needs a successful Init; after that the library's code is passed on unchanged, with 0 for
// success.
uint32_t CVocMasterLink::GetVocStatInfo(const velt::tagVocDescriptor* voc, tagVocStatInfo* info) {
    if (!initialised_ || !getVocStatInfo_) return kUnusable;
    return getVocStatInfo_(master_, voc, info);
}

void CVocMasterLink::Term() {
    // Runs before the Release below, while the library's code is still loaded. Everything is
    // nulled afterwards, so a second Term, such as the destructor's after an explicit one, finds
    // nothing to do.
    if (initialised_ && term_) (void)term_(master_); // answers 0 by its contract
    initialised_ = false;
    master_ = nullptr;
    init_ = nullptr;
    term_ = nullptr;
    createVoc_ = nullptr;
    getVocStatInfo_ = nullptr;
    flag_ = 0;
    if (library_) (void)library_->Release(); // the count left is no one's concern here
    library_ = nullptr;
}

// --- binding ---

CEngineBinding::CEngineBinding(const BridgeServices* services)
    : services_(services ? services : &DefaultBridgeServices()) {}

CEngineBinding::~CEngineBinding() {
    // Closes dictionaries and session before the members go; a binding that was shut down already
    // only has its flags and tables cleared again.
    Shutdown();
}

uint32_t CEngineBinding::CodePage() const {
    // The locale data never changes: asked once per language, as a reported word needs it.
    const uint16_t language = language_ ? language_ : 1049;
    // The language is the key of the kept value, so Configure can change it without resetting
    // anything here. A language for which no code page is found falls back to codepage::Ansi.
    if (codePageLanguage_ != language) {
        const uint32_t codePage = CodePageOfLanguage(language);
        codePage_ = codePage ? codePage : codepage::Ansi;
        codePageLanguage_ = language;
    }
    return codePage_;
}

// All or nothing: the exports are gathered in a local set, and the library goes onto the binding
// only when every one was found. A failed try thus leaves library_ unset for an attempt with the
// other set.
uint32_t CEngineBinding::BindSpellExports(const char* path) {
    if (!path || !services_->loadLibrary) return kEngineMissing;
    CSYS_ILibrary* library = nullptr;
    if (services_->loadLibrary(&library, path) != VELT_OK || !library) return kEngineMissing;
    ClassicSet set{};
    // The &= form does not cut the lookups short, so one absent name still lets the rest be taken;
    // the verdict is read once at the end.
    bool all = true;
    all &= Take(library, "SpellVer", &set.SpellVer);
    all &= Take(library, "SpellInit", &set.SpellInit);
    all &= Take(library, "SpellOptions", &set.SpellOptions);
    all &= Take(library, "SpellCheck", &set.SpellCheck);
    all &= Take(library, "SpellTerminate", &set.SpellTerminate);
    all &= Take(library, "SpellVerifyMdr", &set.SpellVerifyMdr);
    all &= Take(library, "SpellOpenMdr", &set.SpellOpenMdr);
    all &= Take(library, "SpellOpenUdr", &set.SpellOpenUdr);
    all &= Take(library, "SpellAddUdr", &set.SpellAddUdr);
    all &= Take(library, "SpellAddChangeUdr", &set.SpellAddChangeUdr);
    all &= Take(library, "SpellDelUdr", &set.SpellDelUdr);
    all &= Take(library, "SpellClearUdr", &set.SpellClearUdr);
    all &= Take(library, "SpellGetSizeUdr", &set.SpellGetSizeUdr);
    all &= Take(library, "SpellGetListUdr", &set.SpellGetListUdr);
    all &= Take(library, "SpellCloseMdr", &set.SpellCloseMdr);
    all &= Take(library, "SpellCloseUdr", &set.SpellCloseUdr);
    if (!all) {
        (void)library->Release(); // frees the library; nothing else holds it
        classic_ = ClassicSet{};
        return kEngineMissing;
    }
    library_ = library;
    classic_ = set;
    // Bound says only that the exports are in place. OpenNow adds Initialised once a session
    // exists, and Usable asks for both.
    flags_ |= bindflag::Bound;
    flags_ &= ~bindflag::SessionSet;
    LexiconsChanged(); // the set decides the handles' caps
    return kOk;
}

// The same all-or-nothing scheme for the session set. Although a successful bind fills every slot,
// the session calls below still test the one they use, so an emptied table gives an error and not
// a call through null.
uint32_t CEngineBinding::BindSpellerExports(const char* path) {
    if (!path || !services_->loadLibrary) return kEngineMissing;
    CSYS_ILibrary* library = nullptr;
    if (services_->loadLibrary(&library, path) != VELT_OK || !library) return kEngineMissing;
    SessionSet set{};
    bool all = true;
    all &= Take(library, "SpellerVersion", &set.SpellerVersion);
    all &= Take(library, "SpellerInit", &set.SpellerInit);
    all &= Take(library, "SpellerTerminate", &set.SpellerTerminate);
    all &= Take(library, "SpellerSetOptions", &set.SpellerSetOptions);
    all &= Take(library, "SpellerGetOptions", &set.SpellerGetOptions);
    all &= Take(library, "SpellerOpenLex", &set.SpellerOpenLex);
    all &= Take(library, "SpellerCloseLex", &set.SpellerCloseLex);
    all &= Take(library, "SpellerCheck", &set.SpellerCheck);
    all &= Take(library, "SpellerAddUdr", &set.SpellerAddUdr);
    all &= Take(library, "SpellerAddChangeUdr", &set.SpellerAddChangeUdr);
    all &= Take(library, "SpellerDelUdr", &set.SpellerDelUdr);
    all &= Take(library, "SpellerClearUdr", &set.SpellerClearUdr);
    all &= Take(library, "SpellerGetSizeUdr", &set.SpellerGetSizeUdr);
    all &= Take(library, "SpellerGetListUdr", &set.SpellerGetListUdr);
    all &= Take(library, "SpellerBuiltinUdr", &set.SpellerBuiltinUdr);
    if (!all) {
        (void)library->Release(); // frees the library; nothing else holds it
        speller_ = SessionSet{};
        return kEngineMissing;
    }
    library_ = library;
    speller_ = set;
    // SessionSet records which of the two tables is filled; the classic bind clears it, as each
    // set takes its own text form and its own handles.
    flags_ |= bindflag::Bound | bindflag::SessionSet;
    LexiconsChanged(); // the set decides the handles' caps
    return kOk;
}

// Does not end the session: Shutdown does that first, and a failed Initialise has stored none. The
// function tables are emptied with the library because their pointers lead into it. Failed and
// NotLoadable are not in the mask and survive.
void CEngineBinding::Unbind() {
    if (library_) (void)library_->Release(); // frees the library; nothing else holds it
    library_ = nullptr;
    classic_ = ClassicSet{};
    speller_ = SessionSet{};
    session_ = 0;
    builtin_[0] = builtin_[1] = builtin_[2] = 0;
    flags_ &= ~(bindflag::Bound | bindflag::Initialised | bindflag::SessionSet);
    LexiconsChanged();
}

// The session set's answer is mapped to the classic numbering, so callers see one set of codes
// whichever engine is bound.
uint32_t CEngineBinding::ApplyOptions() {
    if (IsSession()) {
        if (!speller_.SpellerSetOptions) return kSessionUnbound;
        return MapSpellerToSpellCode(speller_.SpellerSetOptions(session_, 0, options_));
    }
    if (!classic_.SpellOptions) return kUnusable;
    return classic_.SpellOptions(session_, options_);
}

// Starts the session that every later call passes along. Needs a bound set, and on failure leaves
// session_ as it was, so OpenNow can unbind without terminating anything.
uint32_t CEngineBinding::Initialise() {
    if (IsSession()) {
        if (!speller_.SpellerInit || !speller_.SpellerBuiltinUdr) return kSessionUnbound;
        const SpellerInitParams params = {kSessionInitVersion};
        uint64_t session = 0;
        // An engine may report success and still give no session. Zero means "none" to Usable, so
        // it is refused here.
        if (MapSpellerToSpellCode(speller_.SpellerInit(&session, &params)) != 0 || !session) {
            return kUnusable;
        }
        session_ = session;
        // These handles belong to the session just started: they are asked for once, used by the
        // word-list calls and zeroed again in Unbind.
        builtin_[2] = speller_.SpellerBuiltinUdr(session_, 2);
        builtin_[1] = speller_.SpellerBuiltinUdr(session_, 1);
        builtin_[0] = speller_.SpellerBuiltinUdr(session_, 0);
    } else {
        uint64_t session = 0;
        // Classic hosts always pass the record: an engine may refuse none.
        const SpellSpecialChars none{};
        // Special characters reach a classic engine only here, at the start of a session.
        if (classic_.SpellInit(&session, specialSet_ ? &special_ : &none) != 0 || !session) {
            return kUnusable;
        }
        session_ = session;
    }
    // An engine refusing the options still checks with its own.
    (void)ApplyOptions();
    return kOk;
}

uint32_t CEngineBinding::OpenChecked(const char* path, int openType) {
    if (!path || !*path) return kNoObject;
    // A binding marked Failed is refused without another attempt at loading. Shutdown keeps that
    // mark, so closing and opening again does not lift it.
    if (flags_ & bindflag::Failed) return kUnusable;
    return OpenNow(path, openType); // Open found something to do
}

uint32_t CEngineBinding::OpenNow(const char* path, int openType) {
    // The engine is bound on the first open alone. Later opens go straight to the dictionaries,
    // which is how entries added in the meantime get opened.
    if (!(flags_ & bindflag::Bound)) {
        if (openType == opentype::NotLoadable) {
            // Counts as bound with no library behind it, so opening succeeds. Usable stays false
            // without a session, and checks answer kUnusable.
            flags_ |= bindflag::Bound | bindflag::NotLoadable;
            return kOk;
        }
        uint32_t code = kEngineMissing;
        // The open type decides the order of the attempts: ClassicOnly has no second try,
        // SessionFirst falls back to the classic set, and any other type tries classic first and
        // session second.
        if (openType == opentype::ClassicOnly) {
            code = BindSpellExports(path);
        } else if (openType == opentype::SessionFirst) {
            code = BindSpellerExports(path);
            if (code != kOk) code = BindSpellExports(path);
        } else {
            code = BindSpellExports(path);
            if (code != kOk) code = BindSpellerExports(path);
        }
        if (code != kOk) {
            // Permanent, in contrast to a failed Initialise below: a library with neither set of
            // exports is not loaded again by this binding.
            flags_ |= bindflag::Failed;
            return kEngineMissing;
        }
        if (Initialise() != kOk) {
            Unbind(); // tried again at the next open
            return kUnusable;
        }
        flags_ |= bindflag::Initialised | bindflag::Bound;
    }
    if (flags_ & bindflag::NotLoadable) return kOk;
    // Two passes put the main dictionaries ahead of the user ones, whatever order they were added
    // in. Entries already marked Open or Failed are skipped, so a repeated open touches only new
    // or closed ones.
    for (LexiconEntry& entry : entries_) {
        if ((entry.flags & lexflag::Main) && !(entry.flags & (lexflag::Open | lexflag::Failed))) {
            (void)OpenLexicon(&entry); // a failure stays on the entry
        }
    }
    for (LexiconEntry& entry : entries_) {
        if (!(entry.flags & lexflag::Main) && !(entry.flags & (lexflag::Open | lexflag::Failed))) {
            (void)OpenLexicon(&entry); // a failure stays on the entry
        }
    }
    // Speaks for the engine alone; whether a given dictionary opened has to be read from its
    // entry's flags.
    return kOk;
}

// The settings are stored in any case. The options go to a running engine only when asked for, and
// otherwise when Initialise starts a session. The language is read as main dictionaries are
// opened, so those already open keep the earlier one.
uint32_t CEngineBinding::Configure(uint32_t optionBits, uint16_t language,
                                   const SpellSpecialChars* special, bool apply) {
    options_ = optionBits;
    language_ = language;
    specialSet_ = special != nullptr;
    // The word walk picks up a change at the next verify, while a classic engine sees it only when
    // a new session is started.
    special_ = special ? *special : SpellSpecialChars{};
    if (apply && Usable()) (void)ApplyOptions(); // the engine keeps its own on refusal
    return kOk;
}

// Records the dictionary without opening it: that happens at the next open or, for user
// dictionaries, at the first word operation that needs it. Refused input leaves the list
// unchanged.
uint32_t CEngineBinding::AddLexicon(const char* name, const char* path, uint32_t flags,
                                    uint64_t number) {
    if (!name || !*name || !path || !*path) return kBadArgument;
    // The limit counts the terminator, so the longest text accepted is one below it; OpenLexicon
    // relies on that size for its wide path buffer.
    if (strnlen(name, kLexiconTextSize) >= kLexiconTextSize ||
        strnlen(path, kLexiconTextSize) >= kLexiconTextSize) {
        return kBadArgument;
    }
    // A duplicate must match in both name and path. The same path under another name is taken as a
    // further entry.
    for (const LexiconEntry& entry : entries_) {
        if (EqualNoCase(entry.name, name) && EqualNoCase(entry.path, path)) return kPresent;
    }
    try {
        LexiconEntry entry;
        entry.name = name;
        entry.path = path;
        // Open and Failed are for the binding to set. Dropping them from the caller's flags makes
        // sure the new entry is tried at the next open.
        entry.flags = flags & ~(lexflag::Open | lexflag::Failed);
        // Main and user numbers are kept in separate fields, so a main dictionary and a user
        // dictionary may carry the same number without being confused in a lookup.
        if (flags & lexflag::Main) {
            entry.mainNumber = number;
        } else {
            entry.number = number;
        }
        entries_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    LexiconsChanged();
    return kOk;
}

bool CEngineBinding::Usable() const {
    const uint32_t needed = bindflag::Bound | bindflag::Initialised;
    // Compared as a whole, not tested for any bit: a NotLoadable binding carries Bound without
    // Initialised and must not pass.
    return (flags_ & needed) == needed && !(flags_ & (bindflag::Failed | bindflag::NotLoadable)) &&
           session_ != 0;
}

// Answers kOk once the engine was asked, even if it refused; callers have to look at the entry's
// Open flag. An entry marked Failed is not tried again.
uint32_t CEngineBinding::OpenLexicon(LexiconEntry* entry) {
    if (!entry) return kNoObject;
    if (entry->flags & lexflag::Open) return kOk;
    if (entry->flags & lexflag::Failed) return kUnusable;
    if (!Usable()) return kEngineMissing;
    const bool main = (entry->flags & lexflag::Main) != 0;
    uint32_t code = kUnusable;
    if (IsSession()) {
        char16_t wide[kLexiconTextSize];
        const int64_t n =
            AnsiToUnicode(wide, entry->path.c_str(), kLexiconTextSize, codepage::Ansi);
        // The result must leave room for the terminator written at wide[n]. A path that does not
        // fit keeps code at kUnusable, and the entry is marked Failed below.
        if (n > 0 && n < static_cast<int64_t>(kLexiconTextSize) && speller_.SpellerOpenLex) {
            wide[n] = 0;
            SpellerLexInfo info{};
            info.path = wide;
            // A user dictionary whose file does not exist is to be created by the engine; a main
            // dictionary is never created.
            info.create = main ? 0 : !IsExistingFile(entry->path.c_str());
            info.type = main ? kLexMain : kLexUser;
            info.language = main ? language_ : 0xFFFF;
            SpellerLexRecord record{};
            code = MapSpellerToSpellCode(speller_.SpellerOpenLex(session_, &info, &record));
            if (code == 0) {
                if (main) {
                    entry->mdr.handle = record.handle;
                    entry->mdr.language = static_cast<uint16_t>(record.language);
                } else {
                    entry->udr = record.handle;
                    entry->readOnly = record.readOnly;
                }
            }
        }
    } else if (main) {
        SpellMdrRecord record{};
        code =
            classic_.SpellOpenMdr(session_, entry->path.c_str(), nullptr, 0, 1, language_, &record);
        // The whole record is kept, not just its handle, because SpellCloseMdr takes it back when
        // the dictionary is closed.
        if (code == 0) entry->mdr = record;
    } else {
        uint64_t udr = 0;
        uint32_t readOnly = 0;
        code = classic_.SpellOpenUdr(session_, entry->path.c_str(),
                                     !IsExistingFile(entry->path.c_str()), kUdrKindUser, &udr,
                                     &readOnly);
        if (code == 0) {
            entry->udr = udr;
            entry->readOnly = readOnly;
        }
    }
    // Exactly one of the two marks is set, so the open passes do not meet this entry again until a
    // close removes Open.
    entry->flags |= code == 0 ? lexflag::Open : lexflag::Failed;
    // An entry that just became open has to join the handles sent with each check, so the kept
    // list is dropped.
    LexiconsChanged();
    return kOk;
}

// Closing an entry that is not open succeeds and does nothing. A live session is needed otherwise,
// so Shutdown closes dictionaries before it ends the session.
uint32_t CEngineBinding::CloseLexicon(LexiconEntry* entry) {
    if (!entry) return kNoObject;
    if (!(entry->flags & lexflag::Open)) return kOk;
    if (!Usable()) return kEngineMissing;
    const bool main = (entry->flags & lexflag::Main) != 0;
    uint32_t code = kUnusable;
    if (IsSession()) {
        if (speller_.SpellerCloseLex) {
            code = MapSpellerToSpellCode(
                speller_.SpellerCloseLex(session_, main ? entry->mdr.handle : entry->udr, 1));
        }
    } else if (main) {
        code = classic_.SpellCloseMdr(session_, &entry->mdr);
    } else {
        code = classic_.SpellCloseUdr(session_, entry->udr, 1);
    }
    // Dropped ahead of the flag changes, which is enough: either outcome below takes the entry out
    // of the handle lists, and neither asks for them in between.
    LexiconsChanged();
    if (code != 0) {
        // Open stays set beside Failed when the engine refuses to close. The handle lists leave
        // out failed entries, so the dictionary is no longer used in checks.
        entry->flags |= lexflag::Failed;
        return kUnusable;
    }
    entry->flags &= ~lexflag::Open;
    return kOk;
}

// The order matters: main dictionaries, user dictionaries, the session, then the library, as each
// step needs what the following one takes away. On a binding that is not usable only the clearing
// at the end runs.
void CEngineBinding::Shutdown() {
    if (Usable()) {
        for (LexiconEntry& entry : entries_) {
            if (entry.flags & lexflag::Main) (void)CloseLexicon(&entry); // failure marked
        }
        for (LexiconEntry& entry : entries_) {
            if (!(entry.flags & lexflag::Main)) (void)CloseLexicon(&entry); // failure marked
        }
        if (IsSession()) {
            if (speller_.SpellerTerminate) (void)speller_.SpellerTerminate(session_, 1);
        } else {
            (void)classic_.SpellTerminate(session_, 1); // forced: it cannot refuse
        }
    }
    // Also for entries whose close was refused, since no handle outlives the session. Failed
    // stays, so such an entry is not opened again with a later engine.
    for (LexiconEntry& entry : entries_)
        entry.flags &= ~lexflag::Open;
    LexiconsChanged();
    // Read before Unbind alters the flags. Only Failed is carried over; NotLoadable goes, so a
    // later open chooses afresh.
    const uint32_t keep = flags_ & bindflag::Failed;
    Unbind();
    flags_ = keep;
}

// Fills out in entry order and stops at room; further open dictionaries are left out without a
// sign. A room of 0 writes nothing.
size_t CEngineBinding::MainHandles(uint64_t* out, size_t room) const {
    size_t count = 0;
    for (const LexiconEntry& entry : entries_) {
        if (count == room) break;
        if ((entry.flags & lexflag::Main) && (entry.flags & lexflag::Open) &&
            !(entry.flags & lexflag::Failed)) {
            out[count++] = entry.mdr.handle;
        }
    }
    return count;
}

// The counterpart for user dictionaries, with the same limits. It gives the udr handle, the field
// OpenLexicon fills for entries without the Main flag.
size_t CEngineBinding::UserHandles(uint64_t* out, size_t room) const {
    size_t count = 0;
    for (const LexiconEntry& entry : entries_) {
        if (count == room) break;
        if (!(entry.flags & lexflag::Main) && (entry.flags & lexflag::Open) &&
            !(entry.flags & lexflag::Failed)) {
            out[count++] = entry.udr;
        }
    }
    return count;
}

// Rebuilds the handle list that each check sends along, so the entries are not scanned for every
// word. LexiconsChanged has to be called after anything that could alter the outcome.
void CEngineBinding::KeepLexicons() const {
    KeptLexicons& kept = lexicons_;
    const bool session = IsSession();
    kept.mainCount = MainHandles(kept.handles, session ? kMaxSessionHandles : kMaxMainHandles);
    // User handles follow directly after the main ones: with two main dictionaries they begin at
    // index 2. A session engine has one limit for both kinds, so the users get what the main ones
    // left; a classic engine has a limit for each.
    kept.userCount = UserHandles(kept.handles + kept.mainCount,
                                 session ? kMaxSessionHandles - kept.mainCount : kMaxUserHandles);
    // Counts a main dictionary that is not open yet, as long as it has not failed.
    kept.anyMain = std::any_of(entries_.begin(), entries_.end(), [](const LexiconEntry& e) {
        return (e.flags & lexflag::Main) && !(e.flags & lexflag::Failed);
    });
    // True once every entry was either opened or given up, and true for an empty list as well.
    kept.settled = std::all_of(entries_.begin(), entries_.end(), [](const LexiconEntry& e) {
        return (e.flags & (lexflag::Open | lexflag::Failed)) != 0;
    });
    lexiconsKept_ = true;
}

// Sends one narrow text to the engine and collects its answer. Every engine error becomes
// kUnusable; a status about the word itself is left in the answer with kOk.
uint32_t CEngineBinding::ClassicCall(uint32_t command, const char* text, size_t length,
                                     uint32_t state, BindingAnswer* answer) {
    answer->errorLength = static_cast<uint32_t>(length);
    // The input block has a 16-bit length, so 65536 would arrive as 0; 65535 is the longest text
    // sent.
    if (length > 0xFFFF) { // the block cannot carry it: unknown, and nothing to offer
        answer->status =
            command == spellcmd::VerifyBuffer ? checkstatus::Unknown : checkstatus::NoMore;
        return kOk;
    }
    if (!classic_.SpellCheck) return kUnusable;
    const KeptLexicons& lexicons = Lexicons();
    SpellCheckInput input{};
    input.textLength = static_cast<uint16_t>(length);
    input.mainCount = static_cast<uint16_t>(lexicons.mainCount);
    input.userCount = static_cast<uint16_t>(lexicons.userCount);
    input.state = static_cast<uint16_t>(state);
    input.text = text;
    input.mainList = lexicons.handles;
    // Points into the same array as mainList, just behind the last main handle, as KeepLexicons
    // laid it out.
    input.userList = lexicons.handles + lexicons.mainCount;
    char* buffer = callText_; // zero but for what the call before used and cleared
    SpellCheckResult result{};
    result.size = kResultBufferSize;
    result.strings = buffer;
    const uint16_t code =
        classic_.SpellCheck(session_, static_cast<uint16_t>(command), &input, &result);
    // Cut to the buffer before it steers both the parsing and the clearing, so neither can run
    // past the end on an engine's word.
    const uint32_t used = std::min<uint32_t>(result.used, kResultBufferSize);
    if (code == 0) {
        answer->status = result.status;
        answer->errorPosition = result.errorPosition;
        answer->errorLength = result.errorLength;
        // A count of 0 beside used text is taken as "not counted": the texts are then read up to
        // the closing empty one.
        if (used) {
            ParseTexts<char>(buffer, used, kResultBufferSize, result.count ? result.count : 0xFFFF,
                             &answer->texts);
        }
    }
    // Restores the zeroed buffer for the next call, after a failed call too. With used at 0 or 1
    // only the first character is reset.
    if (used > 1) {
        std::memset(buffer, 0, used);
    } else {
        buffer[0] = 0;
    }
    return code == 0 ? kOk : kUnusable;
}

// The wide counterpart of ClassicCall. It adds an entry list with position, length and rating for
// the texts, and sends main and user handles as one list with one count.
uint32_t CEngineBinding::SessionCall(uint32_t command, const char16_t* text, size_t length,
                                     uint32_t state, BindingAnswer* answer) {
    // Tells PutTexts to read textsW and not texts; it is set before the first return so that it
    // holds for each outcome.
    answer->wide = true;
    answer->errorLength = static_cast<uint32_t>(length);
    if (length > kMaxSessionCheckLength) {
        answer->status = checkstatus::Unknown; // the engine's input limit: unknown, unasked
        return kOk;
    }
    if (!speller_.SpellerCheck) return kUnusable;
    const KeptLexicons& lexicons = Lexicons();
    SpellerCheckInput input{};
    input.text = text;
    input.lexicons = lexicons.handles;
    input.textLength = length;
    input.lexiconCount = lexicons.mainCount + lexicons.userCount;
    input.state = state;
    input.count = length;
    // Zero but for what the call before used and cleared.
    char16_t* buffer = callTextW_;
    SpellerSuggestion* list = callList_;
    SpellerCheckResult result{};
    result.strings = buffer;
    result.list = list;
    result.listSize = kResultEntries;
    result.size = kResultBufferSize;
    // Only success is told apart here, and the code map keeps 0 alone at 0: the engine's
    // answer is read as it is.
    const uint32_t code = speller_.SpellerCheck(session_, command, &input, &result);
    // Both figures come from the engine and are cut to the size of their arrays before anything is
    // read or cleared.
    const uint32_t used = std::min<uint32_t>(result.used, kResultBufferSize);
    const uint32_t given = result.count < kResultEntries ? result.count : kResultEntries;
    if (code == 0) {
        answer->status = result.status;
        answer->errorPosition = result.errorPosition;
        answer->errorLength = result.errorLength;
        if (used)
            ParseTexts<char16_t>(buffer, used, kResultBufferSize, 0xFFFFFFFF, &answer->textsW);
        // Entries pair with texts by index, so none is kept beyond the last text. There may be
        // fewer entries than texts, and PutTexts allows for that.
        for (uint32_t i = 0; i < given && i < answer->textsW.size(); ++i) {
            answer->entries.push_back(list[i]);
        }
    }
    if (used > 1) {
        std::fill(buffer, buffer + used, u'\0');
    } else {
        buffer[0] = 0;
    }
    // The entries the engine gave, and the first, which an engine may clear to end the list.
    list[0] = SpellerSuggestion{};
    for (uint32_t i = 1; i < given; ++i)
        list[i] = SpellerSuggestion{};
    return code == 0 ? kOk : kUnusable;
}

// One of the two forms is given and the other is null; length counts units of the form given.
uint32_t CEngineBinding::CheckWord(const char* narrow, const char16_t* wide, size_t length,
                                   uint32_t state, BindingAnswer* answer) {
    // A word already in the engine's form, the common call, goes straight on; the other is
    // converted with the language's code page first, apart, so that this stays small enough
    // to be part of the verify.
    if (IsSession()) {
        if (wide) return SessionCall(spellcmd::VerifyBuffer, wide, length, state, answer);
    } else if (narrow) {
        return ClassicCall(spellcmd::VerifyBuffer, narrow, length, state, answer);
    }
    return CheckConverted(narrow, wide, length, state, answer);
}

uint32_t CEngineBinding::CheckConverted(const char* narrow, const char16_t* wide, size_t length,
                                        uint32_t state, BindingAnswer* answer) {
    if (IsSession()) {
        std::u16string widened;
        // A word that does not convert is a finding, not an error: the answer marks all of it
        // Unknown and the call returns kOk, so a verify reports the word and carries on as for any
        // other.
        if (!Widen(narrow, length, CodePage(), &widened)) {
            SetUnknown(answer, 0, static_cast<uint32_t>(length));
            return kOk;
        }
        return SessionCall(spellcmd::VerifyBuffer, widened.c_str(), widened.size(), state, answer);
    }
    std::string narrowed;
    if (!Narrow(wide, length, CodePage(), &narrowed)) {
        SetUnknown(answer, 0, static_cast<uint32_t>(length)); // never sent with substitutes
        return kOk;
    }
    return ClassicCall(spellcmd::VerifyBuffer, narrowed.c_str(), narrowed.size(), state, answer);
}

namespace {

// The answer's texts into the record's form; a text its form cannot hold is left out.
void PutTexts(SpellCheckRecord* record, const BindingAnswer& answer, uint32_t codePage,
              bool* full) {
    auto put = [&](const std::string& text) {
        // Once a text did not fit, later and shorter ones are not tried, so the answer is an
        // unbroken run from the front. A text that merely fails to convert is skipped without
        // setting full.
        if (*full) return;
        if (!AppendAnswer(record->answer, record->answerSize, &record->answerLength, text)) {
            *full = true;
            return;
        }
        ++record->count;
    };
    if (!answer.wide) {
        for (const std::string& text : answer.texts)
            put(text);
        return;
    }
    for (const std::u16string& text : answer.textsW) {
        std::string narrow;
        if (Narrow(text.data(), text.size(), codePage, &narrow)) put(narrow);
    }
}

void PutTexts(SpellCheckRecordW* record, const BindingAnswer& answer, uint32_t codePage,
              bool* full) {
    // Moves along with the texts, one entry for each text put. Answers of a classic engine have no
    // entries, and the iterator is then at its end from the beginning.
    auto entry = answer.entries.begin();
    auto put = [&](const std::u16string& text) {
        if (*full) return;
        // Where the text will start, taken before AppendAnswer moves the length; afterwards the
        // start could not be read from the record.
        const uint32_t at = record->answerLength ? record->answerLength - 1 : 0;
        // Tested before the text is written, so the answer never holds a text without its slot.
        // Without a suggestion array only the answer buffer sets a limit.
        if (record->suggestions && record->count >= record->suggestionSize) {
            *full = true;
            return;
        }
        if (!AppendAnswer(record->answer, record->answerSize, &record->answerLength, text)) {
            *full = true;
            return;
        }
        if (record->suggestions) {
            SpellerSuggestion& out = record->suggestions[record->count];
            out = SpellerSuggestion{};
            // Points into the record's own answer buffer, so the suggestion is valid only as long
            // as that buffer is kept unchanged.
            out.text = record->answer + at;
            out.length = static_cast<uint32_t>(text.size());
            // The engine's length replaces the text's own when there is an entry; otherwise
            // position and rating stay at their empty values.
            if (entry != answer.entries.end()) {
                out.position = entry->position;
                out.length = entry->length;
                out.rating = entry->rating;
            }
        }
        if (entry != answer.entries.end()) ++entry;
        ++record->count;
    };
    if (answer.wide) {
        for (const std::u16string& text : answer.textsW)
            put(text);
        return;
    }
    for (const std::string& text : answer.texts) {
        std::u16string widened;
        if (Widen(text.data(), text.size(), codePage, &widened)) put(widened);
    }
}

template <class Record> constexpr bool IsWideRecord() {
    return std::is_same_v<Record, SpellCheckRecordW>;
}

// Stops at textLength or at the first zero, whichever comes first, so the text needs no
// terminator.
template <class Record> size_t TextLength(const Record* record) {
    size_t length = 0;
    while (length < record->textLength && record->text[length])
        ++length;
    return length;
}

} // namespace

template <class Record>
uint32_t CEngineBinding::VerifyRecord(Record* record,
                                      const WalkedWord<RecordChar<Record>>* walked) {
    if (!record || !record->text) return kBadArgument;
    if (flags_ & bindflag::NotLoadable) return kUnusable;
    // Asked before Usable, so a binding whose main dictionaries are absent or have all failed
    // answers kBadArgument even when no engine is running.
    if (!Lexicons().anyMain) return kBadArgument;
    if (!Usable()) return kUnusable;
    ClearAnswer(record);
    record->status = 0;
    record->errorPosition = 0;
    record->errorLength = 0;
    // Only the first word may carry the sentence start. With firstRequest set, word one is sent
    // with kStateSentenceStart and the words after it with kStateContinues; without either mark
    // the state is the same for all words.
    uint32_t state = record->state | (record->firstRequest ? kStateSentenceStart : 0);
    uint32_t code = kOk;
    // One word at the place: true when the walk ends with it (a failure or a reported word).
    const auto checkWord = [&](const char* narrow, const char16_t* wide, size_t length, size_t at) {
        BindingAnswer& answer = wordAnswer_;
        // One answer object serves every word. Texts left from the word before would be handed out
        // with this one and would use up the count in ParseTexts.
        answer.Clear();
        code = CheckWord(narrow, wide, length, state, &answer);
        if (code != kOk) return true;
        if (state & kStateSentenceStart) state = (state & ~kStateSentenceStart) | kStateContinues;
        // An accepted word lets the walk go on, and the record keeps its cleared state; if all
        // words pass, the caller sees status 0.
        if (answer.status == 0) return false;
        // Turned from a place in the word into one in the record's text: a word at 10 in a window
        // based at 500, with engine position 2, is reported at 512.
        record->errorPosition =
            static_cast<decltype(record->errorPosition)>(at + answer.errorPosition);
        record->errorLength = static_cast<decltype(record->errorLength)>(answer.errorLength);
        record->status = static_cast<decltype(record->status)>(answer.status);
        // Not looked at afterwards: a reported word stays reported even when some of its
        // suggestions found no room.
        bool full = false;
        PutTexts(record, answer, CodePage(), &full);
        return true;
    };
    if (walked) {
        // The walk would find the word itself, whole: it goes to the engine as it is.
        const size_t length = walked->length;
        // Nothing to check: the record stays cleared, with status 0.
        if (length == 0) return kOk;
        if constexpr (IsWideRecord<Record>()) {
            (void)checkWord(nullptr, walked->text, length, 0);
        } else {
            (void)checkWord(walked->text, nullptr, length, 0);
        }
        return code == kOk ? kOk : kUnusable;
    }
    // A window that cannot be loaded ends the walk, as a text that cannot be loaded checks
    // nothing.
    walk_.SetLanguage(language_);
    walk_.SetSpecialChars(specialSet_ ? &special_ : nullptr);
    (void)WalkTextWindows(
        walk_, record->text, record->textLength, [&](CTextWords& words, size_t base) {
            return IsWideRecord<Record>() ? checkWord(nullptr, words.CurrentWordW(),
                                                      words.WordLength(), base + words.WordStart())
                                          : checkWord(words.CurrentWord(), nullptr,
                                                      words.WordLength(), base + words.WordStart());
        });
    // Read from the variable the lambda filled: the walk's own result is dropped, and any refusal
    // by the engine reaches the caller as one code.
    return code == kOk ? kOk : kUnusable;
}

uint32_t CEngineBinding::Verify(SpellCheckRecord* record, const WalkedWord<char>* walked) {
    return VerifyRecord(record, walked);
}

uint32_t CEngineBinding::VerifyW(SpellCheckRecordW* record, const WalkedWord<char16_t>* walked) {
    return VerifyRecord(record, walked);
}

// Collects suggestions over several engine calls until the engine ends them or the record is full.
// An answer buffer is required here, whereas a verify can do without one.
template <class Record> uint32_t CEngineBinding::SuggestRecord(Record* record) {
    if (!record || !record->text || !record->answer) return kBadArgument;
    if (flags_ & bindflag::NotLoadable) return kUnusable;
    if (!Usable()) return kUnusable;
    ClearAnswer(record);
    const size_t length = TextLength(record);
    // The word in the engine's form; one its code page cannot hold gets no suggestions.
    std::string narrow;
    std::u16string wide;
    bool converted = true;
    if constexpr (IsWideRecord<Record>()) {
        if (IsSession()) {
            wide.assign(record->text, length);
        } else {
            converted = Narrow(record->text, length, CodePage(), &narrow);
        }
    } else {
        if (IsSession()) {
            converted = Widen(record->text, length, CodePage(), &wide);
        } else {
            narrow.assign(record->text, length);
        }
    }
    // Not an error for the caller: the record says there are no more suggestions and the call
    // succeeds.
    if (!converted) {
        record->status = checkstatus::NoMore;
        return kOk;
    }
    // A request that is not the first goes on where the engine left off, so it must follow a first
    // one for the same word.
    uint32_t command = record->firstRequest ? spellcmd::Suggest : spellcmd::SuggestMore;
    uint32_t last = checkstatus::NoMore;
    for (int round = 0; round < kMaxSuggestRounds; ++round) {
        BindingAnswer answer;
        const uint32_t code = IsSession()
                                  ? SessionCall(command, wide.data(), wide.size(), 0, &answer)
                                  : ClassicCall(command, narrow.data(), narrow.size(), 0, &answer);
        if (code != kOk) return kUnusable;
        command = spellcmd::SuggestMore;
        last = answer.status;
        bool full = false;
        PutTexts(record, answer, CodePage(), &full);
        // What did fit stays in the record, and MoreStrings tells the caller that the buffer ended
        // before the suggestions did.
        if (full) {
            record->status = checkstatus::MoreStrings;
            return kOk;
        }
        // Status 0 with no texts ends the loop as well, as a further round would bring nothing
        // new.
        if (answer.status != 0 || (answer.texts.empty() && answer.textsW.empty())) break;
    }
    // With at least one text the answer is 0, whatever ended the loop; with none the engine's last
    // status is passed on. Three texts followed by an empty NoMore round give 0, and NoMore at
    // once gives NoMore.
    record->status = static_cast<decltype(record->status)>(record->answerLength == 0 ? last : 0);
    return kOk;
}

uint32_t CEngineBinding::Suggest(SpellCheckRecord* record) {
    return SuggestRecord(record);
}

uint32_t CEngineBinding::SuggestW(SpellCheckRecordW* record) {
    return SuggestRecord(record);
}

// --- word lists ---

LexiconEntry* CEngineBinding::ActiveUserEntry() {
    // Both flags must be set, and the first such entry wins. It may still be closed; EntryWordOp
    // opens it when needed.
    for (LexiconEntry& entry : entries_) {
        if ((entry.flags & (lexflag::Active | lexflag::User)) ==
                (lexflag::Active | lexflag::User) &&
            !(entry.flags & lexflag::Failed)) {
            return &entry;
        }
    }
    return nullptr;
}

LexiconEntry* CEngineBinding::HostUserEntry(uint64_t list) {
    LexiconEntry* first = nullptr;
    for (LexiconEntry& entry : entries_) {
        if ((entry.flags & (lexflag::Host | lexflag::User)) != (lexflag::Host | lexflag::User) ||
            (entry.flags & lexflag::Failed)) {
            continue;
        }
        // The list may be the entry's number or its lexicon key. A key of 0 means none was set, so
        // a list of 0 can match by number only.
        if (entry.number == list || (entry.lexiconKey && entry.lexiconKey == list)) return &entry;
        if (!first) first = &entry;
    }
    // A session-bound engine's host entry is the one the list names; a classic one's the
    // host's first when the list names none.
    return IsSession() ? nullptr : first;
}

// Does not look at Open or Failed, so callers have to test the entry before using its handle. Main
// dictionaries are passed over, as their number is in another field.
LexiconEntry* CEngineBinding::UserEntryByNumber(uint64_t number) {
    for (LexiconEntry& entry : entries_) {
        if (!(entry.flags & lexflag::Main) && entry.number == number) return &entry;
    }
    return nullptr;
}

// Brings a built-in list from either number range into the one a classic engine knows:
// kLexChangeOnce + 2 becomes kUdrChangeOnce + 2. Other numbers pass unchanged.
uint64_t CEngineBinding::ClassicList(uint64_t list) const {
    const int kind = BuiltinListKind(list);
    return kind < 0 ? list : kUdrChangeOnce + static_cast<uint64_t>(kind);
}

// Gives the engine's handle for a list, with 0 when no user dictionary has that number.
uint64_t CEngineBinding::SessionList(uint64_t list) {
    const int kind = BuiltinListKind(list);
    if (kind >= 0) return builtin_[kind];
    LexiconEntry* entry = UserEntryByNumber(list);
    return entry ? entry->udr : 0;
}

// Only the text form of the bound set is read; the other may be null. A null entry is refused, so
// callers can pass on a lookup that found nothing.
uint32_t CEngineBinding::EntryWordOp(bool add, LexiconEntry* entry, const char* narrow,
                                     const char16_t* wide) {
    if (!entry || (entry->flags & lexflag::Failed)) return kUnusable;
    if (!(entry->flags & lexflag::Open)) {
        (void)OpenLexicon(entry); // the outcome is on the entry
        // OpenLexicon answers kOk even when the engine refused, so the flag is what decides.
        if (!(entry->flags & lexflag::Open)) return kUnusable;
    }
    uint32_t code = kUnusable;
    if (IsSession()) {
        auto call = add ? speller_.SpellerAddUdr : speller_.SpellerDelUdr;
        if (call) code = MapSpellerToSpellCode(call(session_, entry->udr, wide));
    } else {
        auto call = add ? classic_.SpellAddUdr : classic_.SpellDelUdr;
        code = call(session_, entry->udr, narrow);
    }
    return code == 0 ? kOk : kUnusable;
}

uint32_t CEngineBinding::AddToDictionaries(uint64_t list, int learning, const char* narrow,
                                           const char16_t* wide) {
    LexiconEntry* host = HostUserEntry(list);
    LexiconEntry* active = ActiveUserEntry();
    // While learning, the active dictionary comes first and the host's is the fallback; otherwise
    // the host's is used, and a plain word list only when there is no host entry.
    LexiconEntry* target = learning && active ? active : host;
    if (!learning && !host) target = FindPlainTextUserDict();
    if (!target && !host) return kUnusable; // no dictionary takes the word
    if (EntryWordOp(true, target, narrow, wide) == kOk) return kOk;
    // A second chance when the first choice refused the word, for instance a learning add that the
    // active dictionary would not take. It is skipped when both are the same entry.
    if (host && host != target && EntryWordOp(true, host, narrow, wide) == kOk) return kOk;
    return kUnusable;
}

uint32_t CEngineBinding::AddNarrow(uint64_t list, const char* word, const char* replacement,
                                   int learning) {
    const int kind = BuiltinListKind(list);
    // The first two kinds store a pair and cannot do without a replacement. For the ignore list
    // and for dictionaries a replacement is not looked at.
    if (kind == 0 || kind == 1) {
        if (!replacement) return kBadArgument;
        return classic_.SpellAddChangeUdr(session_, ClassicList(list), word, replacement) == 0
                   ? kOk
                   : kUnusable;
    }
    if (kind == 2) {
        return classic_.SpellAddUdr(session_, kUdrIgnoreAlways, word) == 0 ? kOk : kUnusable;
    }
    return AddToDictionaries(list, learning, word, nullptr);
}

uint32_t CEngineBinding::AddWide(uint64_t list, uint64_t engineList, const char16_t* word,
                                 const char16_t* replacement, int learning) {
    // Dictionaries are looked up by list, and engineList is not read for them; it matters for
    // built-in lists alone.
    if (BuiltinListKind(list) < 0) return AddToDictionaries(list, learning, nullptr, word);
    if (engineList == builtin_[2]) {
        if (!speller_.SpellerAddUdr) return kUnusable;
        return MapSpellerToSpellCode(speller_.SpellerAddUdr(session_, engineList, word)) == 0
                   ? kOk
                   : kUnusable;
    }
    if (!replacement) return kBadArgument;
    if (!speller_.SpellerAddChangeUdr) return kUnusable;
    // This call is given the list's index, 0 or 1, where SpellerAddUdr above is given its handle.
    const uint32_t kind = engineList == builtin_[0] ? 0 : 1;
    return MapSpellerToSpellCode(speller_.SpellerAddChangeUdr(session_, kind, word, replacement)) ==
                   0
               ? kOk
               : kUnusable;
}

uint32_t CEngineBinding::AddWord(uint64_t list, const char* word, const char* replacement,
                                 int learning) {
    if (!word || !*word) return kBadArgument;
    if (!Usable()) return kUnusable;
    if (!IsSession()) return AddNarrow(list, word, replacement, learning);
    std::u16string wideWord;
    std::u16string wideReplacement;
    // Both texts are converted before anything is added, so a replacement that does not convert
    // cannot leave half a change behind.
    if (!Widen(word, std::strlen(word), CodePage(), &wideWord) ||
        (replacement &&
         !Widen(replacement, std::strlen(replacement), CodePage(), &wideReplacement))) {
        return kBadArgument;
    }
    // A null replacement stays null and an empty one stays empty; AddWide refuses only null, and
    // only for the change lists.
    return AddWide(list, SessionList(list), wideWord.c_str(),
                   replacement ? wideReplacement.c_str() : nullptr, learning);
}

uint32_t CEngineBinding::AddWordW(uint64_t list, const char16_t* word, const char16_t* replacement,
                                  int learning) {
    if (!word || !*word) return kBadArgument;
    if (!Usable()) return kUnusable;
    if (IsSession()) {
        const int kind = BuiltinListKind(list);
        // For a dictionary the plain number is passed twice; AddWide finds the entry by the first
        // one.
        return AddWide(list, kind >= 0 ? builtin_[kind] : list, word, replacement, learning);
    }
    std::string narrowWord;
    std::string narrowReplacement;
    if (!Narrow(word, WideLength(word), CodePage(), &narrowWord) ||
        (replacement &&
         !Narrow(replacement, WideLength(replacement), CodePage(), &narrowReplacement))) {
        return kBadArgument; // a substitute would land in the dictionary
    }
    return AddNarrow(list, narrowWord.c_str(), replacement ? narrowReplacement.c_str() : nullptr,
                     learning);
}

uint32_t CEngineBinding::DeleteNarrow(uint64_t list, const char* word) {
    if (BuiltinListKind(list) >= 0) {
        return classic_.SpellDelUdr(session_, ClassicList(list), word) == 0 ? kOk : kUnusable;
    }
    LexiconEntry* active = ActiveUserEntry();
    LexiconEntry* host = HostUserEntry(list);
    // No dictionary to delete from counts as done.
    if (!active && !host) return kOk;
    if (!active) return kUnusable;
    bool any = EntryWordOp(false, active, word, nullptr) == kOk;
    // The call stands to the left of the || so that the host's dictionary is tried even when the
    // active one already gave up the word.
    if (host && host != active) any = (EntryWordOp(false, host, word, nullptr) == kOk) || any;
    uint32_t code = any ? kOk : kUnusable;
    LexiconEntry* plain = FindPlainTextUserDict();
    // An entry tried above is not asked again. Success here can turn a failure into kOk, but a
    // refusal does not spoil an earlier success.
    if (plain && plain != active && plain != host &&
        EntryWordOp(false, plain, word, nullptr) == kOk) {
        code = kOk;
    }
    return code;
}

uint32_t CEngineBinding::DeleteWide(uint64_t list, uint64_t engineList, const char16_t* word) {
    if (!speller_.SpellerDelUdr) return kUnusable;
    // Only a built-in list is reached through engineList; for dictionaries the entries are looked
    // up by flag and by list.
    if (BuiltinListKind(list) >= 0) {
        return MapSpellerToSpellCode(speller_.SpellerDelUdr(session_, engineList, word)) == 0
                   ? kOk
                   : kUnusable;
    }
    uint32_t code = kOk; // none tried
    if (LexiconEntry* active = ActiveUserEntry()) code = EntryWordOp(false, active, nullptr, word);
    LexiconEntry* host = HostUserEntry(list);
    if (host && host != ActiveUserEntry()) code = EntryWordOp(false, host, nullptr, word);
    return code;
}

uint32_t CEngineBinding::DeleteWord(uint64_t list, const char* word) {
    if (!word || !*word) return kBadArgument;
    if (!Usable()) return kUnusable;
    if (!IsSession()) return DeleteNarrow(list, word);
    std::u16string wide;
    // Refused before any list is touched, since a word that does not convert cannot be looked up
    // in the engine's form.
    if (!Widen(word, std::strlen(word), CodePage(), &wide)) return kBadArgument;
    return DeleteWide(list, SessionList(list), wide.c_str());
}

uint32_t CEngineBinding::DeleteWordW(uint64_t list, const char16_t* word) {
    if (!word || !*word) return kBadArgument;
    if (!Usable()) return kUnusable;
    if (IsSession()) {
        const int kind = BuiltinListKind(list);
        return DeleteWide(list, kind >= 0 ? builtin_[kind] : list, word);
    }
    std::string narrow;
    if (!Narrow(word, WideLength(word), CodePage(), &narrow)) return kBadArgument;
    return DeleteNarrow(list, narrow.c_str());
}

// The engine's answer is not passed on: with a usable engine the result is kOk in each case, also
// when the list is unknown.
uint32_t CEngineBinding::ClearList(uint64_t list) {
    if (!Usable()) return kUnusable;
    const int kind = BuiltinListKind(list);
    uint64_t handle = 0;
    if (kind >= 0) {
        handle = IsSession() ? builtin_[kind] : ClassicList(list);
    } else {
        LexiconEntry* entry = UserEntryByNumber(list);
        // A dictionary that is closed or failed is not opened for clearing; its contents are left
        // as they are.
        if (!entry || !(entry->flags & lexflag::Open) || (entry->flags & lexflag::Failed)) {
            return kOk;
        }
        handle = entry->udr;
    }
    if (IsSession()) {
        if (speller_.SpellerClearUdr) (void)speller_.SpellerClearUdr(session_, handle);
    } else {
        (void)classic_.SpellClearUdr(session_, handle); // a clear answers 0 either way
    }
    return kOk;
}

uint32_t CEngineBinding::GetListSize(uint64_t list, uint32_t* count) {
    if (!count) return kBadArgument;
    *count = 0;
    const int kind = BuiltinListKind(list);
    // Sizes are given for built-in lists only; the count is already 0 by now, so a refusal does
    // not leave an old value behind.
    if (kind < 0) return kBadArgument;
    if (!Usable()) return kUnusable;
    if (IsSession()) {
        if (!speller_.SpellerGetSizeUdr) return kUnusable;
        // Taken into a local first, as the caller is given just the low 16 bits.
        uint32_t size = 0;
        const uint32_t code =
            MapSpellerToSpellCode(speller_.SpellerGetSizeUdr(session_, builtin_[kind], &size));
        *count = size & 0xFFFF;
        return code;
    }
    return classic_.SpellGetSizeUdr(session_, ClassicList(list), count);
}

// A classic engine fills the caller's result directly. A session engine answers in wide text,
// which is gathered on the stack and then rewritten text by text in the language's code page.
uint32_t CEngineBinding::GetList(uint64_t list, uint16_t first, SpellCheckResult* result) {
    if (!result) return kBadArgument;
    const int kind = BuiltinListKind(list);
    if (kind < 0) return kBadArgument;
    if (!Usable()) return kUnusable;
    if (!IsSession()) return classic_.SpellGetListUdr(session_, ClassicList(list), first, result);
    if (!speller_.SpellerGetListUdr) return kUnusable;
    char16_t text[kListTextSize] = {};
    SpellerSuggestion entries[kResultEntries] = {};
    SpellerCheckResult wide{};
    wide.strings = text;
    wide.list = entries;
    wide.listSize = kResultEntries;
    // The caller's size limits the wide request too, so a small buffer does not ask for much more
    // than it can hold.
    wide.size = result->size < kListTextSize ? result->size : kListTextSize;
    const uint32_t code =
        MapSpellerToSpellCode(speller_.SpellerGetListUdr(session_, builtin_[kind], first, &wide));
    result->errorPosition = 0;
    result->errorLength = 0;
    result->status = static_cast<uint16_t>(wide.status);
    result->count = 0;
    result->used = 0;
    if (result->strings && result->size) result->strings[0] = 0;
    std::list<std::u16string> texts;
    // Unlike in ClassicCall, a count of 0 means no texts here, whatever used says.
    ParseTexts<char16_t>(text, wide.used, kListTextSize, wide.count, &texts);
    uint32_t length = 0;
    for (const std::u16string& item : texts) {
        std::string narrow;
        // A text the code page cannot hold is left out and the next one is tried; the count covers
        // only texts really written.
        if (!Narrow(item.data(), item.size(), CodePage(), &narrow)) continue;
        // The first text without room ends the copy, so the list holds no later text out of turn.
        if (!AppendAnswer(result->strings, result->size, &length, narrow)) break;
        ++result->count;
    }
    // Includes both terminators: a list of just "ab" gives 4, and an empty list gives 0.
    result->used = static_cast<uint16_t>(length);
    return code;
}

uint32_t CEngineBinding::GetListW(uint64_t list, uint32_t first, SpellerCheckResult* result) {
    if (!result) return kBadArgument;
    // Emptied before the other checks, so a refused call leaves an empty list and not the result
    // of an earlier one.
    result->count = 0;
    result->used = 0;
    result->status = 0;
    if (result->strings && result->size) result->strings[0] = 0;
    // Wide lists come from a session engine only; there is no conversion from a classic one here.
    if (!Usable() || !IsSession()) return kBadArgument;
    uint64_t handle = 0;
    const int kind = BuiltinListKind(list);
    if (kind >= 0) {
        handle = builtin_[kind];
    } else {
        LexiconEntry* entry = UserEntryByNumber(list);
        if (!entry) return kBadArgument;
        // Opens a dictionary on demand, which ClearList does not. The flag is tested again because
        // a refusal shows only there.
        if (!(entry->flags & lexflag::Open)) (void)OpenLexicon(entry); // outcome on the entry
        if (!(entry->flags & lexflag::Open)) return kUnusable;
        handle = entry->udr;
    }
    if (!speller_.SpellerGetListUdr) return kUnusable;
    return MapSpellerToSpellCode(speller_.SpellerGetListUdr(session_, handle, first, result));
}

// The entries stay in the list. Those that closed lose their Open flag and are opened again by the
// next open.
void CEngineBinding::CloseMainDictionaries() {
    for (LexiconEntry& entry : entries_) {
        if (entry.flags & lexflag::Main) (void)CloseLexicon(&entry); // failure marked
    }
}

uint32_t CEngineBinding::CloseEntry(uint64_t number, uint32_t flags) {
    const bool main = (flags & lexflag::Main) != 0;
    for (LexiconEntry& entry : entries_) {
        const bool isMain = (entry.flags & lexflag::Main) != 0;
        // The number is compared in the field of the wanted kind, so main dictionary 5 and user
        // dictionary 5 are told apart.
        if (isMain != main || (main ? entry.mainNumber : entry.number) != number) continue;
        const uint32_t code = CloseLexicon(&entry);
        // Open goes even if the close was refused or no engine was running, while a Failed mark
        // survives. The entry remains and, unless failed, can be opened again.
        entry.flags &=
            lexflag::Failed | lexflag::Main | lexflag::User | lexflag::Active | lexflag::Host;
        LexiconsChanged();
        return code;
    }
    return kNoObject;
}

uint32_t CEngineBinding::CloseByLexiconKey(uint64_t key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // Key 0 marks entries without a key and matches none of them.
        if (it->lexiconKey != key || key == 0) continue;
        const uint32_t code = CloseLexicon(&*it);
        if (!(it->flags & lexflag::Main)) {
            // Erasing ends the use of the iterator and of any pointer to this entry, so the
            // function returns without another step of the loop.
            entries_.erase(it);
            LexiconsChanged();
            return code;
        }
        // A host's main dictionary goes with the others the host did not register.
        for (LexiconEntry& entry : entries_) {
            if (!(entry.flags & lexflag::Host) && (entry.flags & lexflag::Open)) {
                // Stops at the first refusal. The caller still gets the result of closing the
                // dictionary it named, not that of the others.
                if (CloseLexicon(&entry) != kOk) break;
            }
        }
        return code;
    }
    return kNoObject;
}

// Matches by path alone, without regard to ASCII case, and marks the first entry found; later
// entries with the same path keep their keys.
uint32_t CEngineBinding::SetLexiconKey(const char* path, uint64_t key) {
    if (!path) return kBadArgument;
    for (LexiconEntry& entry : entries_) {
        if (EqualNoCase(entry.path, path)) {
            entry.lexiconKey = key;
            return kOk;
        }
    }
    return kNoObject;
}

// Finds the first user dictionary that the vocabulary library recognises as a word list. The
// library is loaded and released within each call, so this costs far more than the other lookups.
// The pointer returned leads into entries_ and is valid until that entry is erased.
LexiconEntry* CEngineBinding::FindPlainTextUserDict() {
    if (!services_->getStartupDir) return nullptr;
    char folder[kLexiconTextSize] = {};
    if (!services_->getStartupDir(folder, sizeof folder) || !folder[0]) return nullptr;
    CVocMasterLink link;
    if (link.Init(*services_, folder, language_) != kOk) return nullptr;
    LexiconEntry* found = nullptr;
    for (LexiconEntry& entry : entries_) {
        if ((entry.flags & lexflag::Main) || (entry.flags & lexflag::Failed)) continue;
        velt::tagVocDescriptor descriptor{};
        descriptor.size = sizeof descriptor;
        // Borrowed from the entry, whose strings stay in place for the length of the query.
        descriptor.path = entry.path.c_str();
        descriptor.name = entry.name.c_str();
        descriptor.type = velt::kVocTypeFromFile;
        tagVocStatInfo info{};
        if (link.GetVocStatInfo(&descriptor, &info) == 0 &&
            info.infoClass == static_cast<int32_t>(velt::kVocTypeWordList)) {
            found = &entry;
            break;
        }
    }
    // The found entry belongs to the binding and does not depend on the link, so the library can
    // go before the return.
    link.Term();
    return found;
}
