// The records of the two Office speller function sets as hosts lay them out (natural x64
// alignment), the engine's own input and result records, and the status codes of both sets.
//
// Every record that a host hands in is pinned by static_assert: a host compiled elsewhere
// declares the same bytes, so a moved field is a broken host, not a warning.
#pragma once

#include <cstddef>
#include <cstdint>

// The host's special characters (SpellInit, SpellVeltInit).
struct SpellSpecialChars {
    uint8_t ignore;
    uint8_t hardHyphen;
    uint8_t softHyphen;
    uint8_t nonBreakingHyphen;
    uint8_t emDash;
    uint8_t enDash;
    uint8_t ellipsis;
    uint8_t lineBreak[2];
    uint8_t paragraphBreak[2];
};
static_assert(sizeof(SpellSpecialChars) == 11);

// Start flags of SpellStartRecord.
inline constexpr uint32_t kStartMorphologicalUdr = 0x1; // user dictionaries as morphological
inline constexpr uint32_t kStartNoTeach = 0x2;          // never create the teach object
inline constexpr uint32_t kStartSkipPunctuated = 0x4;   // skip words with word flag 0x20
inline constexpr uint32_t kStartWordListUdr = 0x10;     // user dictionaries as word lists

struct SpellStartRecord {
    uint32_t size; // 56
    uint32_t flags;
    uint64_t module;
    const char* firstPath;
    const char* secondPath;
    uint32_t value;
    uint8_t reserved[20];
};
static_assert(sizeof(SpellStartRecord) == 56);
static_assert(offsetof(SpellStartRecord, module) == 8);
static_assert(offsetof(SpellStartRecord, firstPath) == 16);
static_assert(offsetof(SpellStartRecord, secondPath) == 24);
static_assert(offsetof(SpellStartRecord, value) == 32);

// Spell state bits of both input records.
inline constexpr uint16_t kStateContinues = 0x1;
inline constexpr uint16_t kStateSentenceStart = 0x2;
inline constexpr uint16_t kStateEditedChange = 0x4;

struct SpellCheckInput {
    uint16_t textLength; // bytes
    uint16_t mainCount;
    uint16_t userCount;
    uint16_t state;
    const char* text; // not terminated
    const uint64_t* mainList;
    const uint64_t* userList;
};
static_assert(sizeof(SpellCheckInput) == 32);
static_assert(offsetof(SpellCheckInput, text) == 8);
static_assert(offsetof(SpellCheckInput, mainList) == 16);
static_assert(offsetof(SpellCheckInput, userList) == 24);

struct SpellCheckResult {
    uint16_t errorPosition;
    uint16_t errorLength;
    uint16_t status;
    uint16_t count;
    uint16_t used; // terminators included
    uint16_t size;
    char* strings; // NUL-separated, ended by an empty string
    uint8_t* ratings;
    uint16_t ratingsSize;
};
static_assert(sizeof(SpellCheckResult) == 40);
static_assert(offsetof(SpellCheckResult, strings) == 16);
static_assert(offsetof(SpellCheckResult, ratings) == 24);
static_assert(offsetof(SpellCheckResult, ratingsSize) == 32);

// Text and result kinds of the engine records.
inline constexpr uint32_t kTextNarrow = 6;
inline constexpr uint32_t kTextWide = 9;
inline constexpr uint32_t kResultNarrow = 8;
inline constexpr uint32_t kResultWide = 10;

struct SpellEngineInput {
    uint16_t textLength;
    uint16_t mainCount;
    uint16_t userCount;
    uint16_t state;
    const uint64_t* mainList;
    const uint64_t* userList;
    uint32_t textKind;
    const void* text;
};
static_assert(sizeof(SpellEngineInput) == 40);
static_assert(offsetof(SpellEngineInput, mainList) == 8);
static_assert(offsetof(SpellEngineInput, textKind) == 24);
static_assert(offsetof(SpellEngineInput, text) == 32);

struct SpellEngineResult {
    uint16_t errorPosition;
    uint16_t errorLength;
    uint16_t status;
    uint16_t count;
    uint16_t used; // units of the string buffer
    uint16_t size;
    uint32_t kind;
    void* strings;
    uint8_t* ratings;
    uint16_t ratingsSize;
};
static_assert(sizeof(SpellEngineResult) == 40);
static_assert(offsetof(SpellEngineResult, kind) == 12);
static_assert(offsetof(SpellEngineResult, strings) == 16);
static_assert(offsetof(SpellEngineResult, ratings) == 24);
static_assert(offsetof(SpellEngineResult, ratingsSize) == 32);

struct SpellMdrRecord {
    uint64_t handle;
    uint16_t language;
    uint64_t exclusion; // 0 when none
};
static_assert(sizeof(SpellMdrRecord) == 24);
static_assert(offsetof(SpellMdrRecord, language) == 8);
static_assert(offsetof(SpellMdrRecord, exclusion) == 16);

struct SpellerVersionInfo {
    char16_t* copyright;
    uint32_t interfaceVersion;
    uint32_t engineVersion;
    uint32_t engineId;
    uint32_t copyrightLength; // characters
    uint32_t capabilities;
};
static_assert(sizeof(SpellerVersionInfo) == 32);
static_assert(offsetof(SpellerVersionInfo, interfaceVersion) == 8);
static_assert(offsetof(SpellerVersionInfo, copyrightLength) == 20);
static_assert(offsetof(SpellerVersionInfo, capabilities) == 24);

struct SpellerInitParams {
    uint32_t version; // major version in the top byte
};
static_assert(sizeof(SpellerInitParams) == 4);

// Lexicon types of SpellerLexInfo.
inline constexpr uint32_t kLexUser = 2;
inline constexpr uint32_t kLexExclusion = 3;
inline constexpr uint32_t kLexMain = 4;

struct SpellerLexInfo {
    const char16_t* path;
    uint32_t create;
    uint32_t type;
    uint16_t language;
};
static_assert(sizeof(SpellerLexInfo) == 24);
static_assert(offsetof(SpellerLexInfo, create) == 8);
static_assert(offsetof(SpellerLexInfo, type) == 12);
static_assert(offsetof(SpellerLexInfo, language) == 16);

struct SpellerLexRecord {
    char16_t* copyright;
    uint64_t handle;
    uint32_t copyrightLength;
    uint32_t version;
    uint32_t readOnly;
    uint32_t language; // 16-bit value
};
static_assert(sizeof(SpellerLexRecord) == 32);
static_assert(offsetof(SpellerLexRecord, handle) == 8);
static_assert(offsetof(SpellerLexRecord, copyrightLength) == 16);
static_assert(offsetof(SpellerLexRecord, readOnly) == 24);
static_assert(offsetof(SpellerLexRecord, language) == 28);

struct SpellerCheckInput {
    const char16_t* text;
    const uint64_t* lexicons;
    uint64_t textLength;
    uint64_t lexiconCount;
    uint32_t state;
    uint32_t start;
    uint64_t count; // characters to check from start
};
static_assert(sizeof(SpellerCheckInput) == 48);
static_assert(offsetof(SpellerCheckInput, textLength) == 16);
static_assert(offsetof(SpellerCheckInput, state) == 32);
static_assert(offsetof(SpellerCheckInput, start) == 36);
static_assert(offsetof(SpellerCheckInput, count) == 40);

struct SpellerSuggestion {
    const char16_t* text;
    uint32_t position;
    uint32_t length;
    uint32_t rating;
};
static_assert(sizeof(SpellerSuggestion) == 24);
static_assert(offsetof(SpellerSuggestion, position) == 8);
static_assert(offsetof(SpellerSuggestion, rating) == 16);

struct SpellerCheckResult {
    char16_t* strings;
    SpellerSuggestion* list;
    uint32_t errorPosition;
    uint32_t errorLength;
    uint32_t checkedStart;
    uint32_t checkedEnd;
    uint32_t status;
    uint32_t count;
    uint32_t listSize; // entries the list can hold
    uint32_t used;     // characters
    uint32_t size;     // characters
};
static_assert(sizeof(SpellerCheckResult) == 56);
static_assert(offsetof(SpellerCheckResult, errorPosition) == 16);
static_assert(offsetof(SpellerCheckResult, checkedEnd) == 28);
static_assert(offsetof(SpellerCheckResult, status) == 32);
static_assert(offsetof(SpellerCheckResult, used) == 44);
static_assert(offsetof(SpellerCheckResult, size) == 48);

// Classic status codes.
namespace spellstatus {
inline constexpr uint16_t Ok = 0;
inline constexpr uint16_t OutOfMemory = 1;
inline constexpr uint16_t EngineError = 2;
inline constexpr uint16_t MainReadWrite = 3;
inline constexpr uint16_t UserReadWrite = 4;
inline constexpr uint16_t NotSupported = 5;
inline constexpr uint16_t InvalidHandle = 0x8100;
inline constexpr uint16_t InvalidMainLex = 0x8300;
inline constexpr uint16_t InvalidUdr = 0x8400;
inline constexpr uint16_t InvalidCommand = 0x8500;
inline constexpr uint16_t InvalidMainFile = 0x8600;
inline constexpr uint16_t InvalidEntry = 0x8E00;
inline constexpr uint16_t EntryTooLong = 0x8F00;
inline constexpr uint16_t NoUdrRoom = 0x9100;
} // namespace spellstatus

// Session status codes beyond the classic 0 to 5.
namespace sessionstatus {
inline constexpr uint32_t InvalidHandle = 129;
inline constexpr uint32_t InvalidMainLex = 131;
inline constexpr uint32_t InvalidUdr = 132;
inline constexpr uint32_t InvalidCommand = 133;
inline constexpr uint32_t EntryTooLong = 143;
} // namespace sessionstatus

// Result statuses of a check.
namespace checkstatus {
inline constexpr uint16_t NoError = 0;
inline constexpr uint16_t Unknown = 1;
inline constexpr uint16_t ChangeAlways = 2;
inline constexpr uint16_t ChangeOnce = 3;
inline constexpr uint16_t Capitalisation = 5;
inline constexpr uint16_t NoMore = 8;
inline constexpr uint16_t MoreStrings = 9;
inline constexpr uint16_t Repeated = 11;
inline constexpr uint16_t AutoReplace = 16;
} // namespace checkstatus

// Commands of SpellCheck and SpellerCheck.
namespace spellcmd {
inline constexpr uint32_t Verify = 1;
inline constexpr uint32_t VerifyBuffer = 2;
inline constexpr uint32_t Suggest = 3;
inline constexpr uint32_t SuggestMore = 4;
inline constexpr uint32_t VerifyReplace = 10;
} // namespace spellcmd

// Built-in list handles: classic user-dictionary handles and session lexicon handles.
inline constexpr uint64_t kUdrIgnoreAlways = 0xFFFE;
inline constexpr uint64_t kUdrChangeAlways = 0xFFFD;
inline constexpr uint64_t kUdrChangeOnce = 0xFFFC;
inline constexpr uint64_t kLexChangeOnce = 0xF000;
inline constexpr uint64_t kLexChangeAlways = 0xF001;
inline constexpr uint64_t kLexIgnoreAlways = 0xF002;

// Kinds of SpellOpenUdr (and of a dictionary slot).
inline constexpr uint16_t kUdrKindUser = 0xFFFE;
inline constexpr uint16_t kUdrKindChangeAlways = 0xFFFD;
inline constexpr uint16_t kUdrKindChangeOnce = 0xFFFC;
inline constexpr uint16_t kUdrKindExclusion = 0xFFFB;

// Option bits.
namespace spellopt {
inline constexpr uint32_t SuggestFromUser = 0x1;
inline constexpr uint32_t IgnoreCapitals = 0x2;
inline constexpr uint32_t IgnoreDigits = 0x4;
inline constexpr uint32_t IgnoreRoman = 0x8;
inline constexpr uint32_t SentenceStart = 0x10;
inline constexpr uint32_t Repeated = 0x40;
inline constexpr uint32_t Ratings = 0x400;
inline constexpr uint32_t OneAtATime = 0x10000;
inline constexpr uint32_t SkipInitialCapital = 0x40000; // session: foreign-word search only
inline constexpr uint32_t Supported = 0x1044F;
inline constexpr uint32_t SupportedClassic = 0x20447; // a speller without the extended interface
} // namespace spellopt

// Versions the sets report.
inline constexpr uint16_t kSpellInterfaceVersion = 286;
inline constexpr uint16_t kSpellEngineId = 17;
inline constexpr uint32_t kSpellerInterfaceVersion = 0x03000000;
inline constexpr uint32_t kSpellerEngineVersion = 0x01000000;
inline constexpr uint32_t kSpellerCapabilities = 8;
