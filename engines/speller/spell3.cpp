/*
 * Puts a UTF-16 host interface on top of a speller that takes 8-bit text and 16-bit sizes and
 * statuses. Host lexicon handles go through a sorted map to the engine's own, and words go through
 * the language's code page, with wide calls for what it cannot hold. A check clips the range, may
 * rewrite stress marks and apostrophes, verifies it in chunks and moves the positions back to the
 * host's text. Suggestions are collected whole into a store that later calls empty. Calls share
 * input_, result_ and the buffers, so they must not overlap.
 */
#include "engines/speller/spell3.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/codepages.h"
#include "base/langid.h"
#include "base/strings.h"
#include "base/trace.h"
#include "engines/speller/statusmap.h"
#include "engines/speller/wordscanner.h"
#include "base/errors.h"

namespace {

// Counts the terminator: OpenLex refuses a path of 260 units, so the longest accepted one has 259.
constexpr size_t kPathRoom = 260;
// A session list entry (a word, or a word and its replacement) in UTF-16 units with its
// terminator: the session set's own limit, wider than the core's word.
constexpr size_t kEntryRoom = 128;
constexpr uint32_t kTraceWordRoom = 64; // a trace line shows this much of a reported range
// Given when ratings are on but the engine supplied none. The engine's ratings are bytes, so 256
// lies just above the largest of them, 255.
constexpr uint32_t kRatingDefault = 256;
constexpr uint16_t kLangUkrainian = 0x0422;
// The apostrophe as Ukrainian typesetting writes it (a letter code page 1251 lacks), and the
// typographic one its keyboards type.
constexpr char16_t kModifierApostrophe = u'\u02BC';
constexpr char16_t kRightQuote = u'\u2019';

// Turns a 16-bit engine status into the host's code. A status must pass through here once:
// VerifyPiece returns it unmapped, while VerifyNarrow, CheckChunks and Collect return it already
// mapped.
uint32_t Session(uint16_t status) {
    return MapSessionResult(status);
}

// The combining acute and grave accents, which follow the letter they mark as units of their own.
bool IsStressMark(char16_t unit) {
    return unit == 0x0301 || unit == 0x0300;
}

bool IsLetter(char16_t unit) {
    return (ClassifyWideChar(unit, nullptr, 0) & ctype1::Alpha) != 0;
}

// The code page of a LANGID, or the system's ANSI code page without one.
uint32_t CodePageOf(uint16_t language) {
    // Both 0 and 0xFFFF stand for no language here. A language for which the lookup gives 0 ends
    // up with the system's page as well.
    const uint32_t cp = language && language != 0xFFFF ? GetAnsiCodePageOfLangId(language) : 0;
    return cp ? cp : codepage::Ansi;
}

} // namespace

// ---- the lexicon map ----

CLexMap::~CLexMap() {
    // The array comes from realloc and is shifted with memmove, so tagLexEntry has to stay a plain
    // structure without a destructor.
    std::free(entries_);
}

// Binary search over the ascending order that Insert keeps. Only the low 32 bits of a handle are
// compared, here and in Insert. An empty map starts with high at -1 and gives -1 at once.
int64_t CLexMap::IndexOf(uint64_t lexicon) const {
    const uint32_t key = static_cast<uint32_t>(lexicon);
    int64_t low = 0, high = static_cast<int64_t>(count_) - 1;
    while (low <= high) {
        const int64_t mid = (low + high) / 2;
        const uint32_t at = static_cast<uint32_t>(entries_[mid].lexicon);
        if (at == key) return mid;
        if (at < key)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

// The entry's handle is a wish: it moves up past taken numbers until there is a gap, and the final
// number is written back to the caller's entry. With 5, 6 and 9 present, a wish for 5 becomes 6,
// then 7, and is inserted before 9. This keeps the handles unique and ascending, as IndexOf needs.
bool CLexMap::Insert(tagLexEntry* entry) {
    if (count_ == capacity_) {
        const uint64_t grown = capacity_ ? capacity_ * 2 : 8;
        auto* more = static_cast<tagLexEntry*>(std::realloc(entries_, grown * sizeof(tagLexEntry)));
        // A failed realloc leaves the old array valid, so the map is unchanged and still usable.
        if (!more) return false;
        entries_ = more;
        capacity_ = grown;
    }
    uint32_t handle = static_cast<uint32_t>(entry->lexicon);
    uint64_t i = 0;
    for (; i < count_; ++i) {
        const uint32_t at = static_cast<uint32_t>(entries_[i].lexicon);
        if (handle == at)
            ++handle;
        else if (handle < at)
            break;
    }
    entry->lexicon = handle;
    std::memmove(entries_ + i + 1, entries_ + i, (count_ - i) * sizeof(tagLexEntry));
    entries_[i] = *entry;
    ++count_;
    return true;
}

// Copies the entry out, since a pointer into the array would go stale with the next Insert or
// Remove. A null out just asks whether the handle exists.
bool CLexMap::Find(uint64_t lexicon, tagLexEntry* out) const {
    const int64_t i = IndexOf(lexicon);
    if (i < 0) return false;
    if (out) *out = entries_[i];
    return true;
}

// Closes the gap, which keeps the order. The number becomes free, so a later Insert may hand it
// out again.
bool CLexMap::Remove(uint64_t lexicon) {
    const int64_t i = IndexOf(lexicon);
    if (i < 0) return false;
    std::memmove(entries_ + i, entries_ + i + 1, (count_ - i - 1) * sizeof(tagLexEntry));
    --count_;
    return true;
}

// ---- creation ----

CSpell3::CSpell3(CVELT_IUnknown* outer, CVELT_ISpeller* speller, uint16_t language)
    : CVELT_ISpeller3(outer), speller_(AddRefed(speller)) {
    // The extended interface is optional. Where it is missing ex_ stays null, and options,
    // exclusion dictionaries and verify-replace take the simpler ways below.
    void* ex = nullptr;
    if (speller_->QueryInterface(VELT_IID_SPELLER_EX, &ex) == VELT_OK)
        ex_ = static_cast<CVELT_ISpellerEx*>(ex);
    // Without a language the code page and the apostrophe rule wait for a main dictionary, whose
    // language OpenLex then takes.
    if (language) {
        language_ = language;
        UseLanguage(language);
    }
    // These point into the object's own arrays for its whole life; later calls change just the
    // contents and the counts.
    input_.mainList = mainList_;
    input_.userList = userList_;
    input_.textKind = kTextNarrow;
    result_.kind = kResultNarrow;
}

// Gives back the reference that QueryInterface handed out for ex_ before the one taken in the
// constructor.
CSpell3::~CSpell3() {
    StoreClear();
    ReleaseAndClear(&ex_);
    ReleaseAndClear(&speller_);
}

tagVELTErrorCode CreateSpell3(CVELT_IUnknown* outer, CSpell3** out, CVELT_ISpeller* speller,
                              uint16_t language, uint16_t /*uiLanguage: not used*/) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Checked after *out is cleared, so a caller with no speller finds a null pointer beside the
    // error.
    if (!speller) return VELT_E_BAD_ARGUMENT;
    return NewComponent(out, outer, speller, language);
}

// ---- simple operations ----

uint32_t CSpell3::Version(SpellerVersionInfo* info) {
    if (!info) return Session(spellstatus::EngineError);
    if (info->copyrightLength && info->copyright) info->copyright[0] = 0;
    uint16_t version = 0, id = 0, type = 0;
    (void)speller_->Version(&version, &id, &type); // always 0: fixed numbers
    info->interfaceVersion = kSpellerInterfaceVersion;
    // The engine's number fills the upper 16 bits: a version of 3 is reported as 0x00030000.
    info->engineVersion = static_cast<uint32_t>(version) << 16;
    info->engineId = kSpellEngineId;
    // The two low bits of the engine's type are carried over unchanged into the fixed
    // capabilities.
    info->capabilities = kSpellerCapabilities | (type & 1 ? 1 : 0) | (type & 2 ? 2 : 0);
    return 0;
}

uint32_t CSpell3::Init(const SpellerInitParams* params) {
    // The major version sits in the top byte: 0x03010000 passes, 0x02000000 does not.
    if (!params || (params->version >> 24) != 3) return Session(spellstatus::NotSupported);
    // Kept as a member because ChunkEnd builds its own scanner from the same characters that the
    // engine is given here.
    special_ = {0x00, '-', 0xAD, 0x1E, 0x97, 0x96, 0x85, {' ', ' '}, {0x0D, 0x0A}};
    const uint16_t status = speller_->Init(&special_);
    if (status != 0) return Session(status);
    // The lists for change once, change always and ignore always need no opening: their engine
    // handles are fixed, and the map merely makes them reachable by a host handle.
    const tagLexEntry builtIn[3] = {{kLexChangeOnce, 0, kUdrChangeOnce, 0},
                                    {kLexChangeAlways, 0, kUdrChangeAlways, 0},
                                    {kLexIgnoreAlways, 0, kUdrIgnoreAlways, 0}};
    for (tagLexEntry entry : builtIn) {
        tagLexEntry present = {};
        // A repeated Init must not insert them again: Insert would move the copy to another
        // number, one that BuiltinUdr does not return.
        if (lexicons_.Find(entry.lexicon, &present)) continue;
        resolved_ = false;
        if (!lexicons_.Insert(&entry)) return Session(spellstatus::OutOfMemory);
    }
    return 0;
}

uint32_t CSpell3::Terminate(int32_t force) {
    return Session(speller_->Terminate(force));
}

// Options 0 and 2 are also remembered here, even when the engine takes them itself, because the
// check reads options_ for ratings and for the foreign words it may skip. Without the extended
// interface other ids are accepted and have no effect.
uint32_t CSpell3::SetOptions(uint32_t id, uint32_t value) {
    if (ex_) {
        if (id == 0) options_ = value;
        if (id == 2) option2_ = value;
        return Session(ex_->SetOption(id, value));
    }
    if (id == 0) {
        options_ = value;
        return Session(speller_->Options(value));
    }
    if (id == 2) option2_ = value;
    return 0;
}

uint32_t CSpell3::GetOptions(uint32_t id, uint32_t* value) {
    if (!value) return Session(spellstatus::EngineError);
    *value = 0;
    // The extended engine answers for itself. Without it the remembered values are given, and an
    // unknown id reads as 0 with success.
    if (ex_) return Session(ex_->GetOption(id, value));
    if (id == 0)
        *value = options_;
    else if (id == 1)
        *value = spellopt::SupportedClassic;
    else if (id == 2)
        *value = option2_;
    return 0;
}

// Gives the host handle and not the engine's: AddChangeUdr still looks it up in the map, where
// Init has put it.
uint64_t CSpell3::BuiltinUdr(uint32_t listKind) {
    switch (listKind) {
    case 0:
        return kLexChangeOnce;
    case 1:
        return kLexChangeAlways;
    case 2:
        return kLexIgnoreAlways;
    default:
        return 0;
    }
}

// ---- lexicons ----

uint32_t CSpell3::OpenLex(const SpellerLexInfo* info, SpellerLexRecord* record) {
    if (!info || !record || !info->path) return Session(spellstatus::EngineError);
    // Paths go to the store as they are: a path the 8-bit form cannot hold whole is refused.
    const size_t units = StringLengthW(info->path);
    // Refused before the conversion, so that a long path is not cut to fit the buffer and then
    // taken for another file.
    if (units >= kPathRoom) return Session(MapSpellResult(VELT_E_TOO_LONG, spellop::OpenUdr));
    char path[kPathRoom] = {};
    const bool exact =
        UnicodeToAnsi(path, info->path, kPathRoom, codepage::Ansi) == static_cast<int64_t>(units);
    tagLexEntry entry = {};
    uint32_t readOnly = 0;
    uint16_t language = info->language;
    uint16_t status = 0;
    switch (info->type) {
    case kLexUser:
        // The first number of its range. Insert moves it on if it is taken, so a second user
        // dictionary gets the next free one.
        entry.lexicon = kLexFirstUser;
        status = speller_->OpenUdr(path, static_cast<int32_t>(info->create), kUdrKindUser,
                                   &entry.user, &readOnly, info->path);
        break;
    case kLexExclusion:
        entry.lexicon = kLexFirstExclusion;
        if (ex_) {
            // An engine with the extended interface opens an exclusion dictionary by itself,
            // whereas the other branch can only hand it over together with a main dictionary.
            status = speller_->OpenUdr(path, static_cast<int32_t>(info->create), kUdrKindExclusion,
                                       &entry.exclusion, &readOnly, info->path);
        } else {
            // Without the extended interface the path is just parked until a main dictionary
            // opens. There is room for one, so a second exclusion is refused while the first still
            // waits.
            if (pendingExclusion_[0]) return Session(spellstatus::UserReadWrite);
            if (!exact) return Session(spellstatus::EngineError);
            std::strcpy(pendingExclusion_, path);
            readOnly = 1;
        }
        break;
    case kLexMain: {
        // A main dictionary's path that the code page cannot hold names no file here.
        if (!exact) return Session(spellstatus::EngineError);
        entry.lexicon = kLexFirstMain;
        SpellMdrRecord mdr = {};
        // Hands over the parked exclusion path, if there is one. It is cleared only after success,
        // so a failed open can be tried again with the same exclusion.
        status = speller_->OpenMdr(path, pendingExclusion_[0] ? pendingExclusion_ : nullptr, 0, 0,
                                   info->language, &mdr);
        if (status == 0) {
            entry.main = mdr.handle;
            entry.exclusion = mdr.exclusion;
            // The host is told the language that the dictionary reports, which may differ from the
            // one it asked for.
            language = mdr.language;
            readOnly = 1;
            pendingExclusion_[0] = 0;
        }
        break;
    }
    default:
        return Session(spellstatus::NotSupported);
    }
    if (status != 0) return Session(status);
    // Applies only to an object created without a language; one chosen at creation is not
    // overruled by a dictionary.
    if (entry.main && language_ == 0 && language != 0xFFFF) UseLanguage(language);
    // The lists kept from the last check may have been built while this handle was still unknown,
    // so they have to be built again.
    resolved_ = false;
    if (!lexicons_.Insert(&entry)) return Session(spellstatus::OutOfMemory);
    if (record->copyrightLength && record->copyright) record->copyright[0] = 0;
    // Read after Insert, which may have changed the number.
    record->handle = entry.lexicon;
    record->version = 0;
    record->readOnly = readOnly;
    record->language = language;
    return 0;
}

uint32_t CSpell3::CloseLex(uint64_t lexicon, int32_t force) {
    tagLexEntry entry = {};
    if (!lexicons_.Find(lexicon, &entry))
        return Session((lexicon & 0xF00) ? spellstatus::InvalidMainLex : spellstatus::InvalidUdr);
    uint16_t status = 0;
    // Main comes first because its entry can hold an exclusion handle too. The two go back in one
    // record, and testing the exclusion first would close that alone.
    if (entry.main) {
        const SpellMdrRecord mdr = {entry.main, 0xFFFF, entry.exclusion};
        status = speller_->CloseMdr(&mdr);
    } else if (entry.user) {
        // A user dictionary is closed with 1 whatever the host passed; the host's own value counts
        // for an exclusion dictionary.
        status = speller_->CloseUdr(entry.user, 1);
    } else if (entry.exclusion) {
        status = speller_->CloseUdr(entry.exclusion, force);
    } else {
        // No engine handle at all means an exclusion that OpenLex only parked. Forgetting the path
        // keeps it from being attached to the next main dictionary.
        pendingExclusion_[0] = 0;
    }
    // A dictionary whose save failed stays open, and so does its lexicon: the host may retry.
    if (status != 0) return Session(status);
    // Otherwise a check naming the same lexicons would still pass the closed engine handle.
    resolved_ = false;
    (void)lexicons_.Remove(lexicon); // found above
    return 0;
}

// The code page and the apostrophe rule follow from the language together, so both are set here
// and nowhere else in part.
void CSpell3::UseLanguage(uint16_t language) {
    UseCodePage(CodePageOf(language));
    wordApostrophes_ = language == kLangUkrainian;
}

// True for the two typographic marks when they stand between letters inside [start, end), and only
// under Ukrainian. A mark at the edge of a word is thus left as a quotation mark.
bool CSpell3::IsWordApostrophe(const char16_t* text, uint64_t i, uint64_t start,
                               uint64_t end) const {
    if (!wordApostrophes_ || (text[i] != kModifierApostrophe && text[i] != kRightQuote))
        return false;
    // Tests the edges first, so that neither the unit after nor the unit before is read outside
    // the range.
    if (i == start || i + 1 >= end || !IsLetter(text[i + 1])) return false;
    // A stress mark on the letter before is the letter's.
    const uint64_t before = i - 1 > start && IsStressMark(text[i - 1]) ? i - 2 : i - 1;
    // With a letter at 0, its stress mark at 1 and the apostrophe at 2, the unit looked at is 0.
    // The guard on start keeps the step over a mark from leaving the range.
    return IsLetter(text[before]);
}

// ---- word operations ----

bool CSpell3::Narrow(const char16_t* word, char* out, size_t room) const {
    // True only if every unit became one byte; otherwise callers use the engine's wide call. The
    // typographic apostrophe is written as the plain one, the form in which Check looks the word
    // up, so an added word is found again.
    const size_t units = StringLengthW(word);
    // An entry too long for the local buffer is converted as it stands, without the apostrophe
    // step.
    if (!wordApostrophes_ || units >= kEntryRoom)
        return UnicodeToAnsi(out, word, room, codePage_) == static_cast<int64_t>(units);
    char16_t plain[kEntryRoom] = {};
    for (size_t i = 0; i < units; ++i)
        plain[i] = IsWordApostrophe(word, i, 0, units) ? u'\'' : word[i];
    return UnicodeToAnsi(out, plain, room, codePage_) == static_cast<int64_t>(units);
}

uint32_t CSpell3::AddUdr(uint64_t lexicon, const char16_t* word) {
    if (!word) return Session(spellstatus::EngineError); // as every other null argument
    // The terminator needs a place as well, so 127 units are the most a word may have.
    if (StringLengthW(word) >= kEntryRoom) return Session(spellstatus::EntryTooLong);
    tagLexEntry entry = {};
    // Main and exclusion lexicons are in the map too but have no user handle, so they are refused
    // just like an unknown number.
    if (!lexicons_.Find(lexicon, &entry) || !entry.user) return Session(spellstatus::InvalidUdr);
    char narrow[kEntryRoom] = {};
    return Session(Narrow(word, narrow, sizeof narrow) ? speller_->AddUdr(entry.user, narrow)
                                                       : speller_->AddUdrW(entry.user, word));
}

uint32_t CSpell3::AddChangeUdr(uint32_t listKind, const char16_t* word,
                               const char16_t* replacement) {
    if (!word || !replacement) return Session(spellstatus::EngineError);
    // The replacement may be one unit shorter than the word: 126 against 127.
    if (StringLengthW(word) >= kEntryRoom || StringLengthW(replacement) >= kEntryRoom - 1)
        return Session(spellstatus::EntryTooLong);
    tagLexEntry entry = {};
    if (!lexicons_.Find(BuiltinUdr(listKind), &entry) || !entry.user)
        return Session(spellstatus::InvalidUdr);
    char narrowWord[kEntryRoom] = {}, narrowReplacement[kEntryRoom] = {};
    // Both strings must fit the code page. If one does not, both go through the wide call, as a
    // pair is passed in a single form.
    if (Narrow(word, narrowWord, sizeof narrowWord) &&
        Narrow(replacement, narrowReplacement, sizeof narrowReplacement))
        return Session(speller_->AddChangeUdr(entry.user, narrowWord, narrowReplacement));
    return Session(speller_->AddChangeUdrW(entry.user, word, replacement));
}

uint32_t CSpell3::DelUdr(uint64_t lexicon, const char16_t* word) {
    if (!word) return Session(spellstatus::EngineError); // as every other null argument
    if (StringLengthW(word) >= kEntryRoom) return Session(spellstatus::EntryTooLong);
    tagLexEntry entry = {};
    if (!lexicons_.Find(lexicon, &entry) || !entry.user) return Session(spellstatus::InvalidUdr);
    char narrow[kEntryRoom] = {};
    // One call: a second one would ask the teach engine to delete the word again.
    return Session(Narrow(word, narrow, sizeof narrow) ? speller_->DelUdr(entry.user, narrow)
                                                       : speller_->DelUdrW(entry.user, word));
}

uint32_t CSpell3::ClearUdr(uint64_t lexicon) {
    tagLexEntry entry = {};
    if (!lexicons_.Find(lexicon, &entry) || !entry.user) return Session(spellstatus::InvalidUdr);
    return Session(speller_->ClearUdr(entry.user));
}

uint32_t CSpell3::GetSizeUdr(uint64_t lexicon, uint32_t* count) {
    // Cleared before the lookup, so a host that ignores the status reads 0 for an unknown lexicon.
    if (count) *count = 0;
    tagLexEntry entry = {};
    if (!lexicons_.Find(lexicon, &entry) || !entry.user) return Session(spellstatus::InvalidUdr);
    uint16_t n = 0;
    const uint16_t status = speller_->GetSizeUdr(entry.user, &n);
    if (count) *count = n;
    return Session(status);
}

uint32_t CSpell3::GetListUdr(uint64_t lexicon, uint32_t first, SpellerCheckResult* result) {
    if (!result) return Session(spellstatus::EngineError);
    tagLexEntry entry = {};
    // Reading is allowed for exclusion dictionaries as well, unlike the calls that change a list.
    if (!lexicons_.Find(lexicon, &entry) || (!entry.user && !entry.exclusion))
        return Session(spellstatus::InvalidUdr);
    // The engine counts the buffer in 16 bits: a host's 70000 is passed as 65535 and not as the
    // 4464 that a plain cast would leave.
    const uint32_t size = result->size > 0xFFFF ? 0xFFFF : result->size;
    if (!wideStrings_.Reserve((size ? size : 1) * sizeof(char16_t)))
        return Session(spellstatus::OutOfMemory);
    SpellEngineResult engine = {};
    engine.kind = kResultWide;
    engine.strings = wideStrings_.Data();
    engine.size = static_cast<uint16_t>(size);
    const uint16_t status = speller_->GetListUdr(entry.user ? entry.user : entry.exclusion,
                                                 static_cast<uint16_t>(first), &engine);
    if (status != 0) return Session(status);
    result->errorPosition = result->errorLength = result->checkedStart = result->checkedEnd = 0;
    result->status = engine.status;
    result->count = engine.count;
    // The copy below trusts this number, so it is held to the size that was reserved.
    const uint32_t used = engine.used < size ? engine.used : size;
    result->used = used;
    if (result->strings && used)
        std::memcpy(result->strings, wideStrings_.Data(), used * sizeof(char16_t));
    return 0;
}

// ---- check ----

void CSpell3::CopyStrings(SpellerCheckResult* result) {
    // The count is the engine's own, while the text may be cut to the host's buffer. FillList
    // therefore also stops at used.
    result->count = result_.count;
    result->used = 0;
    if (!result->strings || result->size == 0 || result_.used == 0) return;
    const uint32_t used = result_.used < result->size ? result_.used : result->size;
    if (result_.kind == kResultWide) {
        std::memcpy(result->strings, result_.strings, used * sizeof(char16_t));
    } else {
        // Byte by byte: the strings hold NULs, and a single-byte code page keeps the length.
        const auto* narrow = static_cast<const char*>(result_.strings);
        for (uint32_t i = 0; i < used; ++i) {
            const char one[2] = {narrow[i], 0};
            char16_t wide[2] = {};
            result->strings[i] =
                one[0] && AnsiToUnicode(wide, one, 2, codePage_) == 1 ? wide[0] : 0;
        }
    }
    result->used = used;
}

// Points each list item at its string in the host's buffer without copying, so the items live as
// long as that buffer. For "ab", NUL, "cd", NUL the items start at 0 and 3. Position and length
// name the checked range, the same for all items.
void CSpell3::FillList(SpellerCheckResult* result, uint64_t start, uint64_t count) {
    if (!result->list || !result->strings) return;
    const uint8_t* ratings = static_cast<const uint8_t*>(ratings_.Data());
    // Bounds the rating read below: an item past the buffer gets the default rating instead.
    const uint64_t ratingsCovered = ratings ? ratings_.GetCapacity() : 0;
    uint32_t at = 0;
    for (uint32_t i = 0; i < result->count && i < result->listSize && at < result->used; ++i) {
        SpellerSuggestion& s = result->list[i];
        s.text = result->strings + at;
        s.position = static_cast<uint32_t>(start);
        s.length = static_cast<uint32_t>(count);
        s.rating = 0;
        if (options_ & spellopt::Ratings)
            s.rating = i < ratingsCovered && ratings[i] ? ratings[i] : kRatingDefault;
        while (at < result->used && result->strings[at])
            ++at;
        ++at;
    }
}

// Writes one byte for each unit, which keeps offsets in the 8-bit text equal to those in the
// host's text. A unit the code page lacks becomes a blank, and a NUL stays a NUL.
void CSpell3::NarrowUnits(const char16_t* text, uint64_t from, uint64_t length) {
    auto* narrow = static_cast<char*>(text_.Data());
    for (uint64_t i = 0; i < length; ++i) {
        const char16_t unit[2] = {text[from + i], 0};
        char one[4] = {};
        narrow[i] = unit[0] == 0                                           ? 0
                    : UnicodeToAnsi(one, unit, sizeof one, codePage_) == 1 ? one[0]
                                                                           : ' ';
    }
}

// Sends one piece to the engine and returns the engine's unmapped status. A narrow piece must
// already lie at the beginning of text_, put there by ConvertChunk or NarrowUnits; a wide one is
// read straight from the host's text. reported tells whether the engine found something.
uint16_t CSpell3::VerifyPiece(uint32_t command, const SpellerCheckInput* input, uint64_t from,
                              uint64_t to, bool wide, bool* reported) {
    *reported = false;
    const uint64_t length = to - from;
    input_.textLength = static_cast<uint16_t>(length);
    if (wide) {
        input_.textKind = kTextWide;
        input_.text = input->text + from;
        result_.kind = kResultWide;
        result_.strings = wideStrings_.Data();
    } else {
        input_.textKind = kTextNarrow;
        input_.text = text_.Data();
        result_.kind = kResultNarrow;
        result_.strings = strings_.Data();
    }
    // Cleared for each piece, so strings counted for an earlier one cannot be copied out with this
    // answer.
    result_.count = result_.used = result_.status = 0;
    const uint16_t status = speller_->Check(command, &input_, &result_);
    if (status != 0) return status;
    *reported = result_.status != checkstatus::NoError;
    return 0;
}

namespace {

// The session call's line: the reported word (the range the result names) and its status.
void TraceCheck(uint32_t command, const SpellerCheckInput* input, const SpellerCheckResult* result,
                uint32_t status) {
    char16_t word[kTraceWordRoom] = {};
    // The sum is made in 64 bits: two large 32-bit values would wrap round and pass the test.
    if (input && result && input->text && result->errorLength > 0 &&
        uint64_t{result->errorPosition} + result->errorLength <= input->textLength) {
        const uint32_t shown =
            result->errorLength < kTraceWordRoom - 1 ? result->errorLength : kTraceWordRoom - 1;
        std::memcpy(word, input->text + result->errorPosition, shown * sizeof(char16_t));
    }
    velt::trace::LineWide("spell3.cpp:CSpell3::Check", word,
                          command == spellcmd::VerifyBuffer    ? "verify"
                          : command == spellcmd::VerifyReplace ? "verify-replace"
                                                               : "suggest",
                          "status=%u result=%u at=%u+%u count=%u", static_cast<unsigned>(status),
                          result ? static_cast<unsigned>(result->status) : 0u,
                          result ? static_cast<unsigned>(result->errorPosition) : 0u,
                          result ? static_cast<unsigned>(result->errorLength) : 0u,
                          result ? static_cast<unsigned>(result->count) : 0u);
}

} // namespace

namespace {

// Whether a stress mark follows a letter in [start, start + count).
bool HasStressMark(const char16_t* text, uint64_t start, uint64_t count) {
    // Begins at the second unit, since a mark at the very start has no letter before it inside the
    // range.
    for (uint64_t i = start + 1; i < start + count; ++i)
        if (IsStressMark(text[i]) && (ClassifyWideChar(text[i - 1], nullptr, 0) & ctype1::Alpha))
            return true;
    return false;
}

} // namespace

// Checks a copy without stress marks and with plain apostrophes, then turns the places in the
// result back into the host's. rewrittenAt_ holds, for each unit kept, its index in the host's
// text. A five-letter word with a mark after its second letter has at = 0, 1, 3, 4, 5 and the end
// 6, so an error at 0 of length 5 is reported as 0 of length 6.
uint32_t CSpell3::CheckRewritten(uint32_t command, const SpellerCheckInput* input,
                                 SpellerCheckResult* result, uint64_t start, uint64_t count) {
    if (!rewritten_.Reserve((count + 1) * sizeof(char16_t)) ||
        !rewrittenAt_.Reserve((count + 1) * sizeof(uint32_t)))
        return Session(spellstatus::OutOfMemory);
    auto* text = static_cast<char16_t*>(rewritten_.Data());
    auto* at = static_cast<uint32_t*>(rewrittenAt_.Data());
    const uint64_t end = start + count;
    uint64_t n = 0;
    for (uint64_t i = start; i < end; ++i) {
        const bool mark = i > start && IsStressMark(input->text[i]) &&
                          (ClassifyWideChar(input->text[i - 1], nullptr, 0) & ctype1::Alpha);
        if (mark) continue;
        at[n] = static_cast<uint32_t>(i);
        text[n++] = IsWordApostrophe(input->text, i, start, end) ? u'\'' : input->text[i];
    }
    // One entry past the last unit, so that an end position can be translated too.
    at[n] = static_cast<uint32_t>(end);
    text[n] = 0;
    SpellerCheckInput rewritten = *input;
    rewritten.text = text;
    rewritten.textLength = static_cast<uint32_t>(n);
    // The copy starts at 0 because at already holds absolute places; keeping the host's start
    // would count it twice.
    rewritten.start = 0;
    rewritten.count = static_cast<uint32_t>(n);
    const uint32_t status = CheckInner(command, &rewritten, result);
    // A place inside the range, and a length from it, as the host counts them.
    const auto place = [&](uint64_t p) { return at[p < n ? p : n]; };
    // Worked out before errorPosition is overwritten, as it needs the place in the copy.
    const uint32_t errorEnd = place(uint64_t{result->errorPosition} + result->errorLength);
    result->errorPosition = place(result->errorPosition);
    result->errorLength = result->errorLength ? errorEnd - result->errorPosition : 0;
    result->checkedStart = place(result->checkedStart);
    result->checkedEnd = place(result->checkedEnd);
    for (uint32_t i = 0; result->list && i < result->count && i < result->listSize; ++i) {
        SpellerSuggestion& s = result->list[i];
        const uint32_t end = place(uint64_t{s.position} + s.length);
        s.position = place(s.position);
        s.length = end - s.position;
    }
    return status;
}

// The host's entry point: it decides whether the text must be rewritten, leaves the work to
// CheckInner and traces the outcome. Arguments are tested just far enough to look at the text;
// CheckInner does the refusing.
uint32_t CSpell3::Check(uint32_t command, const SpellerCheckInput* input,
                        SpellerCheckResult* result) {
    // A stress mark keeps its word whole: the check reads the word without it. A Ukrainian
    // word's apostrophe is read as the plain one, and its suggestions keep the writer's mark.
    uint64_t start = 0, count = 0;
    if (input && input->text && input->start < input->textLength) {
        start = input->start;
        count = std::min<uint64_t>(input->count, input->textLength - start);
    }
    bool apostrophes = false;
    if (wordApostrophes_ && count) {
        char16_t mark = u'\'';
        for (uint64_t i = start; i < start + count && !apostrophes; ++i)
            if (IsWordApostrophe(input->text, i, start, start + count)) {
                apostrophes = true;
                mark = input->text[i];
            }
        // Remembered for HandOut, which writes it for the plain apostrophe. Later SuggestMore
        // calls leave it alone, so the rest of the list has the same mark as its beginning.
        if (command == spellcmd::Suggest) suggestionApostrophe_ = mark;
    }
    const uint32_t status =
        count && result && (apostrophes || HasStressMark(input->text, start, count))
            ? CheckRewritten(command, input, result, start, count)
            : CheckInner(command, input, result);
    if (velt::trace::On()) [[unlikely]]
        TraceCheck(command, input, result, status);
    // A call for a long list grew the ratings; later calls need only their usual room.
    if (ratings_.GetCapacity() > kCollectRatingRoom) (void)ratings_.Resize(kCollectRatingRoom);
    return status;
}

// Turns the host's lexicon handles into the engine's two lists. Unknown handles are passed over, a
// dictionary named twice is listed once, and what exceeds the room of a list is dropped.
void CSpell3::ResolveLexicons(const SpellerCheckInput* input) {
    const uint64_t named = input->lexicons ? input->lexiconCount : 0;
    input_.mainCount = input_.userCount = 0;
    for (uint64_t i = 0; i < named; ++i) {
        tagLexEntry entry = {};
        if (!lexicons_.Find(input->lexicons[i], &entry)) continue;
        if (entry.main && input_.mainCount < kCheckMainRoom &&
            std::find(mainList_, mainList_ + input_.mainCount, entry.main) ==
                mainList_ + input_.mainCount)
            mainList_[input_.mainCount++] = entry.main;
        if (entry.user && input_.userCount < kCheckUserRoom &&
            std::find(userList_, userList_ + input_.userCount, entry.user) ==
                userList_ + input_.userCount)
            userList_[input_.userCount++] = entry.user;
    }
    resolvedCount_ = named;
    // A longer list than resolvedFor_ can hold is not remembered, so it is resolved afresh on each
    // call.
    resolved_ = named <= kResolvedRoom;
    if (resolved_) std::copy(input->lexicons, input->lexicons + named, resolvedFor_);
}

uint32_t CSpell3::CheckInner(uint32_t command, const SpellerCheckInput* input,
                             SpellerCheckResult* result) {
    if (!input || !result) return Session(spellstatus::EngineError);
    if (command != spellcmd::VerifyBuffer && command != spellcmd::Suggest &&
        command != spellcmd::SuggestMore && command != spellcmd::VerifyReplace)
        return Session(spellstatus::InvalidCommand);
    // An engine without the extended interface has no verify-replace, so the host gets a plain
    // verify instead of an error.
    if (command == spellcmd::VerifyReplace && !ex_) command = spellcmd::VerifyBuffer;

    // Never past the text: the count is clipped to it, a start at or past its end checks nothing.
    const uint64_t textLength = input->text ? input->textLength : 0;
    const uint64_t start = input->start;
    uint64_t count = 0;
    // The subtraction happens only after start is known to lie inside the text. With 10 units, a
    // start of 4 and a count of 20, the count becomes 6.
    if (start < textLength)
        count = input->count < textLength - start ? input->count : textLength - start;
    if (count > kCheckMaxCharacters) return Session(spellstatus::EngineError);

    result->errorPosition = result->errorLength = 0;
    result->checkedStart = static_cast<uint32_t>(start);
    result->checkedEnd = static_cast<uint32_t>(start + count);
    result->status = 0;
    result->count = 0;
    result->used = 0;

    // Served from what the last Suggest stored. The engine is not asked and the lexicons named in
    // this call play no part.
    if (command == spellcmd::SuggestMore) {
        HandOut(result);
        FillList(result, start, count);
        return 0;
    }

    // Each dictionary once, within the speller's lists. A host names the same lexicons call
    // after call: their lists stand until it names others or a lexicon opens or closes.
    const uint64_t named = input->lexicons ? input->lexiconCount : 0;
    // The order counts as well: the same lexicons in another order are resolved again.
    bool same = resolved_ && named == resolvedCount_;
    for (uint64_t i = 0; same && i < named; ++i) // mostly one: no call to memcmp
        same = input->lexicons[i] == resolvedFor_[i];
    if (!same) ResolveLexicons(input);
    input_.state = static_cast<uint16_t>(input->state);

    if (command == spellcmd::Suggest) {
        const uint32_t status = Collect(input, start, count);
        if (status != 0) return status;
        HandOut(result);
        FillList(result, start, count);
        return 0;
    }

    // Buffers sized to what this call copies; mostly they already hold it, which one test finds.
    const uint32_t size = result->size > 0xFFFF ? 0xFFFF : result->size;
    if (!CheckBuffersHold(count, size) && !ReserveCheckBuffers(count, size))
        return Session(spellstatus::OutOfMemory);
    result_.size = static_cast<uint16_t>(size);
    result_.ratings = nullptr;
    result_.ratingsSize = 0;
    if (options_ & spellopt::Ratings) {
        // The ratings buffer follows the host's list but stays within the engine's 16-bit count.
        const uint32_t room = std::min<uint32_t>(result->listSize, kMaxListSize);
        if (!ratings_.Reserve(room ? room : 1)) return Session(spellstatus::OutOfMemory);
        std::memset(ratings_.Data(), 0, room ? room : 1);
        result_.ratings = static_cast<uint8_t*>(ratings_.Data());
        result_.ratingsSize = static_cast<uint16_t>(room);
    }

    // The 8-bit text before each foreign word is verified first, then the foreign word itself.
    // The range goes in chunks that end at a blank, so a call converts and checks only about as
    // far as its first error; later chunks continue the text of the one before.
    result_.status = checkstatus::NoError; // no answer of an earlier call may stand for this one
    const uint64_t end = start + count;
    if (count == 0) {
        // Nothing to check still reaches the engine: it takes this call's spell state and
        // forgets the previous word unless the text continues.
        bool reported = false;
        const uint16_t status = VerifyPiece(command, input, start, start, false, &reported);
        if (status != 0) return Session(status);
    } else if (count <= kCheckFirstChunk && ConvertChunk(input->text, start, count)) {
        // A host's one word: a single chunk the code page holds whole, one verify.
        bool reported = false;
        const uint32_t status = VerifyNarrow(command, input, start, end, result, &reported);
        if (status != 0) return status;
    } else {
        // Also reached by a short range that ConvertChunk could not convert whole; the walk
        // converts it again piece by piece.
        const uint32_t status = CheckChunks(command, input, start, end, result);
        if (status != 0) return status;
    }
    if (result_.status != checkstatus::NoError) {
        result->status = result_.status;
        // Ends the checked part right behind the error, and since the positions are already the
        // host's, it can go on from there.
        result->checkedEnd = result->errorPosition + result->errorLength;
        CopyStrings(result);
        // A replacement comes with its list at once; for other errors the list stays empty until
        // the host asks for suggestions.
        if (result_.status == checkstatus::AutoReplace) FillList(result, start, count);
    }
    return 0;
}

// One byte of text per unit suffices, because the conversion writes one for each. At least one is
// reserved even for an empty range or a host without a string buffer.
bool CSpell3::ReserveCheckBuffers(uint64_t count, uint32_t size) {
    const uint32_t strings = size ? size : 1;
    return text_.Reserve(count ? count : 1) && strings_.Reserve(strings) &&
           wideStrings_.Reserve(strings * sizeof(char16_t));
}

// Fills text_ and tells whether each unit had its byte. After false the contents must not be used,
// and CheckChunks overwrites them with NarrowUnits.
bool CSpell3::ConvertChunk(const char16_t* text, uint64_t from, uint64_t length) {
    auto* narrow = static_cast<char*>(text_.Data());
    return narrowTable_ ? NarrowWhole(narrow, text + from, length, narrowTable_)
                        : UnicodeToAnsiN(narrow, text + from, length, length, codePage_) ==
                              static_cast<int64_t>(length);
}

uint32_t CSpell3::VerifyNarrow(uint32_t command, const SpellerCheckInput* input, uint64_t from,
                               uint64_t to, SpellerCheckResult* result, bool* reported) {
    const uint16_t status = VerifyPiece(command, input, from, to, false, reported);
    if (status != 0) return Session(status);
    if (*reported) {
        // The engine counts from the start of its piece: 5 in a piece that begins at 40 is 45 for
        // the host. The length needs no change.
        result->errorPosition = static_cast<uint32_t>(from + result_.errorPosition);
        result->errorLength = result_.errorLength;
    }
    return 0;
}

// Walks the range chunk by chunk and stops at the first error. If a chunk covers 0 to 30 and a
// foreign word stands at 10 with length 4, then 0 to 10 is verified as 8-bit text, 10 to 14 as
// wide text, and the search goes on from 14.
uint32_t CSpell3::CheckChunks(uint32_t command, const SpellerCheckInput* input, uint64_t start,
                              uint64_t end, SpellerCheckResult* result) {
    const uint16_t state = static_cast<uint16_t>(input->state);
    for (uint64_t chunk = start; chunk < end;) {
        // The first chunk has a size of its own, so a call that meets its error early converts
        // little.
        const uint64_t size = chunk == start ? kCheckFirstChunk : kCheckChunk;
        uint64_t chunkEnd = end - chunk > size ? chunk + size : end;
        if (chunkEnd < end) chunkEnd = ChunkEnd(input->text, chunk, chunkEnd, end);
        input_.state = chunk == start ? state : static_cast<uint16_t>(state | kStateContinues);
        // A chunk the code page holds whole is converted once and has no foreign word.
        const bool clean = ConvertChunk(input->text, chunk, chunkEnd - chunk);
        uint64_t at = chunk;
        while (at < chunkEnd) {
            tagScanWord foreign = {};
            for (uint64_t from = at; !clean;) {
                (void)FindUnconvertibleWord(codePage_, nullptr, 0, 0, input->text, from, chunkEnd,
                                            &foreign); // always 1
                if (foreign.found != 2) break;
                from = foreign.start + foreign.length; // a run of other characters is no word
            }
            const bool hasForeign = foreign.found == 1;
            const uint64_t narrowEnd = hasForeign ? foreign.start : chunkEnd;
            bool reported = false;
            if (narrowEnd > at) {
                if (!clean) NarrowUnits(input->text, at, narrowEnd - at);
                const uint32_t status =
                    VerifyNarrow(command, input, at, narrowEnd, result, &reported);
                if (status != 0 || reported) return status;
                // From now on the pieces follow text the engine has seen. Without the flag it
                // would forget the previous word between two pieces.
                input_.state |= kStateContinues;
            }
            if (!hasForeign) break;
            // Moved past the word already here, so a skipped word is left behind and the piece
            // below ends at at.
            at = foreign.start + foreign.length;
            // These options are applied to foreign words here, from the flags the search returned,
            // before the engine is asked.
            const bool skipped =
                ((options_ & spellopt::IgnoreCapitals) && (foreign.flags & scanflag::Capitals)) ||
                ((options_ & spellopt::IgnoreDigits) && (foreign.flags & scanflag::Digit)) ||
                ((options_ & spellopt::SkipInitialCapital) &&
                 (foreign.flags & scanflag::InitialCapital));
            if (skipped) continue;
            // A foreign word gets a plain verify even when the host asked for verify-replace.
            const uint16_t status =
                VerifyPiece(spellcmd::VerifyBuffer, input, foreign.start, at, true, &reported);
            if (status != 0) return Session(status);
            if (reported) {
                // The whole foreign word is marked, whatever part the engine named.
                result->errorPosition = static_cast<uint32_t>(foreign.start);
                result->errorLength = static_cast<uint32_t>(foreign.length);
                // result_ still holds the engine's answer; CheckInner takes the status and strings
                // from there.
                return 0;
            }
        }
        chunk = chunkEnd;
    }
    return 0;
}

// Finds where a chunk may end: the last blank up to limit, else the last other separator, else the
// first cut behind limit, else end. In "one two three" with limit 10 the cut is at 7, and the next
// chunk begins with that blank. The result is greater than from, so CheckChunks moves forward each
// time.
uint64_t CSpell3::ChunkEnd(const char16_t* text, uint64_t from, uint64_t limit,
                           uint64_t end) const {
    uint8_t set[kScanCharSetSize] = {};
    MakeScanCharSet(special_, set);
    CWordScanner scanner(set, 0);
    (void)scanner.SetCodePage(codePage_); // a code page without a table of its own uses ASCII's
    // What the scanner sees of a unit: the 8-bit text the engine gets (a unit the code page
    // lacks is a blank there, unless it is a letter or digit of a foreign word).
    const auto separates = [&](uint64_t i, uint8_t* byte) {
        const char16_t unit[2] = {text[i], 0};
        char one[4] = {};
        if (unit[0] != 0 && UnicodeToAnsi(one, unit, sizeof one, codePage_) != 1) {
            *byte = ' ';
            // A foreign letter or digit does not separate, which keeps a cut from falling inside a
            // foreign word.
            return !(ClassifyWideChar(unit[0], nullptr, 0) & (ctype1::Alpha | ctype1::Digit));
        }
        *byte = static_cast<uint8_t>(one[0]);
        return (scanner.GetClass(*byte) & kScanSeparator) != 0;
    };
    // A cut just before the separator that ends a word leaves both sides as the scanner reads
    // the whole text: the word keeps its end, the next word the punctuation skipped before it.
    // The characters the scanner reads after a word (full stop, ellipsis, ")", hyphens) stay.
    const auto cutsBefore = [&](uint64_t i) {
        uint8_t byte = 0, before = 0;
        // Needs a separator at i and none just before it, so in a run of blanks only the first one
        // qualifies.
        if (!separates(i, &byte) || separates(i - 1, &before)) return false;
        return byte != '.' && byte != ')' && byte != '-' && byte != set[kScanEllipsis] &&
               byte != set[kScanEnDash];
    };
    // A blank is the place of choice: no address (which the scanner passes over whole, and
    // whose ':', '/' and '.' separate words) has one inside it.
    const auto blank = [&](uint64_t i) {
        return text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r');
    };
    for (uint64_t i = limit; i > from; --i)
        if (blank(i) && cutsBefore(i)) return i;
    for (uint64_t i = limit; i > from; --i)
        if (cutsBefore(i)) return i;
    // No place within the chunk: the token is checked whole.
    for (uint64_t i = limit + 1; i < end; ++i)
        if (cutsBefore(i)) return i;
    // The chunk may then exceed its usual size. It still fits, as text_ was reserved for the whole
    // range.
    return end;
}

// Grows from 16 places by doubling. When memory runs out the store is left as it was, and the
// caller decides to drop it.
bool CSpell3::StoreAdd(const Stored& stored) {
    if (storeCount_ == storeRoom_) {
        const size_t grown = storeRoom_ ? storeRoom_ * 2 : 16;
        auto* more = static_cast<Stored*>(std::realloc(store_, grown * sizeof(Stored)));
        if (!more) return false;
        store_ = more;
        storeRoom_ = grown;
    }
    store_[storeCount_++] = stored;
    return true;
}

// Also resets the reading place, without which HandOut would begin in the middle of the next list.
void CSpell3::StoreClear() {
    std::free(store_);
    store_ = nullptr;
    storeFirst_ = storeCount_ = storeRoom_ = 0;
}

// Asks the engine for its whole list at once, first with Suggest and then with SuggestMore, and
// stores it. The host's own SuggestMore calls can then use any buffer size without reaching the
// engine.
uint32_t CSpell3::Collect(const SpellerCheckInput* input, uint64_t start, uint64_t count) {
    StoreClear();
    // A word the code page cannot hold has no 8-bit suggestions: the store stays empty.
    if (count == 0) return 0;
    char word[kEntryRoom] = {};
    // A word without room for its terminator gets an empty list and no error.
    if (count >= kEntryRoom) return 0;
    for (uint64_t i = 0; i < count; ++i) {
        const char16_t unit[2] = {input->text[start + i], 0};
        char one[4] = {};
        if (unit[0] == 0 || UnicodeToAnsi(one, unit, sizeof one, codePage_) != 1) return 0;
        word[i] = one[0];
    }
    if (!strings_.Reserve(kCollectBufferRoom) || !ratings_.Reserve(kCollectRatingRoom))
        return Session(spellstatus::OutOfMemory);
    input_.textKind = kTextNarrow;
    // A local buffer, valid for the loop below. VerifyPiece sets text, kind and length again
    // before the engine reads them next.
    input_.text = word;
    input_.textLength = static_cast<uint16_t>(count);
    result_.kind = kResultNarrow;
    result_.strings = strings_.Data();
    result_.size =
        static_cast<uint16_t>(strings_.GetCapacity() > 0xFFFF ? 0xFFFF : strings_.GetCapacity());
    const bool ratings = (options_ & spellopt::Ratings) != 0;
    result_.ratings = ratings ? static_cast<uint8_t*>(ratings_.Data()) : nullptr;
    result_.ratingsSize =
        ratings ? static_cast<uint16_t>(std::min<uint64_t>(ratings_.GetCapacity(), kMaxListSize))
                : 0;
    for (uint32_t command = spellcmd::Suggest;; command = spellcmd::SuggestMore) {
        // The engine may leave ratings unwritten; clearing before each batch keeps those of the
        // last one from standing in for them.
        if (ratings) std::memset(ratings_.Data(), 0, ratings_.GetCapacity());
        const uint16_t status = speller_->Check(command, &input_, &result_);
        if (status != 0) return Session(status);
        const char* s = static_cast<const char*>(result_.strings);
        for (uint16_t i = 0, at = 0; i < result_.count && at < result_.used; ++i) {
            // Bounded by what the engine says it used, so a last string without its NUL is not
            // read beyond that.
            const size_t n = strnlen(s + at, result_.used - at);
            // A suggestion too long for a store entry is left out, but the step below still passes
            // over it to reach the next.
            if (n < kStoredSuggestionRoom) {
                Stored stored = {};
                std::memcpy(stored.text, s + at, n);
                stored.rating = ratings && i < result_.ratingsSize ? result_.ratings[i] : 0;
                if (!StoreAdd(stored)) {
                    StoreClear();
                    return Session(spellstatus::OutOfMemory);
                }
            }
            at = static_cast<uint16_t>(at + n + 1);
        }
        // Stops at the end of the list and at a call that gave nothing (never loops on 9).
        if (result_.status == checkstatus::NoMore || result_.count == 0) break;
    }
    result_.count = 0;
    result_.used = 1;
    result_.status = 0;
    return 0;
}

// Moves whole suggestions from the store into the host's buffer until one does not fit; that one
// stays first for the next call.
void CSpell3::HandOut(SpellerCheckResult* result) {
    result->count = 0;
    result->used = 0;
    result->status = 0;
    uint8_t* ratings = nullptr;
    // The engine's lists count in 16 bits: a larger size asks for no more than that.
    const uint32_t listSize = std::min<uint32_t>(result->listSize, kMaxListSize);
    if (options_ & spellopt::Ratings) {
        if (ratings_.Reserve(listSize ? listSize : 1)) {
            ratings = static_cast<uint8_t*>(ratings_.Data());
            // Cleared to its full capacity because FillList reads by capacity, not by the number
            // handed out.
            std::memset(ratings, 0, ratings_.GetCapacity());
        }
    }
    // A host without a buffer has room for nothing, which also keeps the writes below from
    // touching the null pointer.
    const uint32_t size = result->strings ? result->size : 0;
    while (!StoreEmpty()) {
        const Stored& first = store_[storeFirst_];
        const size_t n = std::strlen(first.text);
        // Asks for the string, its NUL and one more unit for the NUL that closes the list. "ab"
        // and "cd" fit exactly into 7 units: the first needs 4, the second 3 + 4.
        if (result->used + n + 2 > size || result->count + 1 > listSize) break;
        char16_t* out = result->strings + result->used;
        for (size_t i = 0; i < n; ++i) {
            const char one[2] = {first.text[i], 0};
            char16_t wide[2] = {};
            // The engine's plain apostrophe becomes the one the writer used, and a byte without a
            // wide form shows as a question mark.
            out[i] = one[0] == '\''                                ? suggestionApostrophe_
                     : AnsiToUnicode(wide, one, 2, codePage_) == 1 ? wide[0]
                                                                   : u'?';
        }
        out[n] = 0;
        if (ratings && result->count < ratings_.GetCapacity())
            ratings[result->count] = first.rating;
        result->used += static_cast<uint32_t>(n + 1);
        ++result->count;
        // Only the reading place moves on; the memory is freed by the next Suggest or with the
        // object.
        ++storeFirst_;
    }
    if (result->used < size) result->strings[result->used++] = 0;
    // Tells the host whether another SuggestMore is worth making.
    result->status = StoreEmpty() ? checkstatus::NoMore : checkstatus::MoreStrings;
}
