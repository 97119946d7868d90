// The records and entry points of the speller and hyphenator function sets as a host declares
// them: nothing of the engines is included or linked, and the libraries are bound at run time by
// ordinal. Layouts are natural x64 alignment, pinned below.
//
//   SpellerCheckInput (48)          SpellerCheckResult (56)
//   0  text (UTF-16)                0  suggestion buffer (UTF-16)
//   8  lexicon handles              8  suggestion list (SpellerSuggestion)
//   16 text length (64-bit)         16 error position, 20 error length
//   24 lexicon count (64-bit)       24 checked start, 28 checked end
//   32 spell state                  32 status, 36 string count
//   36 start position               40 list capacity, 44 used length
//   40 characters to check (64)     48 buffer size in characters
#pragma once

#include <cstddef>
#include <cstdint>

namespace velthost::api {

// Ordinals of spellcore.dll.
inline constexpr uint16_t kOrdSpellInit = 2;
inline constexpr uint16_t kOrdSpellCheck = 4;
inline constexpr uint16_t kOrdSpellTerminate = 5;
inline constexpr uint16_t kOrdSpellOpenMdr = 7;
inline constexpr uint16_t kOrdSpellCloseMdr = 15;
inline constexpr uint16_t kOrdSpellerVersion = 20;
inline constexpr uint16_t kOrdSpellerInit = 21;
inline constexpr uint16_t kOrdSpellerTerminate = 22;
inline constexpr uint16_t kOrdSpellerOpenLex = 23;
inline constexpr uint16_t kOrdSpellerCloseLex = 24;
inline constexpr uint16_t kOrdSpellerSetOptions = 25;
inline constexpr uint16_t kOrdSpellerCheck = 30;
// Ordinals of syllabru.dll: the session hyphenator set, and the classic HyphCheck family.
inline constexpr uint16_t kOrdHyphenatorInit = 21;
inline constexpr uint16_t kOrdHyphenatorTerminate = 22;
inline constexpr uint16_t kOrdHyphenatorOpenLex = 23;
inline constexpr uint16_t kOrdHyphenatorCloseLex = 24;
inline constexpr uint16_t kOrdHyphenatorCheck = 27;
inline constexpr uint16_t kOrdHyphInit = 201;
inline constexpr uint16_t kOrdHyphTerminate = 202;
inline constexpr uint16_t kOrdHyphOpenLang = 203;
inline constexpr uint16_t kOrdHyphCloseLang = 204;
inline constexpr uint16_t kOrdHyphCheck = 205;

inline constexpr uint32_t kApiVersion3 = 0x03000000;
inline constexpr uint16_t kLangRussian = 0x0419;

// Session speller: lexicon types of SpellerOpenLex and the commands of SpellerCheck.
inline constexpr uint32_t kLexUser = 2;
inline constexpr uint32_t kLexMain = 4;
inline constexpr uint32_t kCmdVerify = 2;
inline constexpr uint32_t kCmdSuggest = 3;
// Option 0 of SpellerSetOptions: the option bits. A host asks for repeated words, and for
// suggestions from the user dictionaries too.
inline constexpr uint32_t kOptionBits = 0;
inline constexpr uint32_t kOptionSuggestFromUser = 0x1;
inline constexpr uint32_t kOptionRepeatedWords = 0x40;
// Classic speller commands and the hyphenator's lexicon type.
inline constexpr uint16_t kClassicCmdVerify = 2;
inline constexpr uint32_t kHyphLexMain = 4;

struct SpellerInitParams {
    uint32_t version; // kApiVersion3
    uint32_t reserved;
};

struct SpellerLexInfo {
    const char16_t* path;
    uint32_t create;
    uint32_t type;
    uint16_t language;
};

struct SpellerLexRecord {
    char16_t* copyright;
    uint64_t lexicon;
    uint32_t copyrightLength;
    uint32_t version;
    uint32_t readOnly;
    uint32_t language;
};

struct SpellerSuggestion {
    const char16_t* text;
    uint32_t position;
    uint32_t length;
    uint32_t rating;
};

struct SpellerCheckInput {
    const char16_t* text;
    const uint64_t* lexicons;
    uint64_t textLength;
    uint64_t lexiconCount;
    uint32_t spellState;
    uint32_t start;
    uint64_t count;
};

struct SpellerCheckResult {
    char16_t* buffer;
    SpellerSuggestion* list;
    uint32_t errorPosition;
    uint32_t errorLength;
    uint32_t checkedStart;
    uint32_t checkedEnd;
    uint32_t status;
    uint32_t stringCount;
    uint32_t listCapacity;
    uint32_t usedLength;
    uint32_t bufferSize;
};

// The classic set (8-bit text in code page 1251, 16-bit status codes).
struct SpellSpecialChars {
    uint8_t chars[11];
};

struct SpellMdrRecord {
    uint64_t mainDictionary;
    uint16_t language;
    uint64_t exclusionDictionary;
};

struct SpellCheckInput {
    uint16_t textLength;
    uint16_t mainCount;
    uint16_t userCount;
    uint16_t spellState;
    const char* text;
    const uint64_t* mainDictionaries;
    const uint64_t* userDictionaries;
};

struct SpellCheckResult {
    uint16_t errorPosition;
    uint16_t errorLength;
    uint16_t status;
    uint16_t stringCount;
    uint16_t usedLength;
    uint16_t bufferSize;
    char* buffer;
    uint8_t* ratings;
    uint16_t ratingsSize;
};

// The session hyphenator set.
struct HyphenatorParams {
    uint32_t version; // kApiVersion3
    uint32_t reserved;
};

struct HyphenatorLexIn {
    const char16_t* path; // none: the compiled-in rules
    uint32_t create;
    uint32_t type; // kHyphLexMain
    uint16_t language;
};

struct HyphenatorLexOut {
    char16_t* text;
    uint64_t lexicon;
    uint32_t textCapacity;
    uint32_t version;
    uint32_t readOnly;
    uint16_t language;
};

struct HyphenatorCheckIn {
    const char16_t* word; // NUL-terminated
    const uint64_t* lexicons;
    uint32_t lexiconCount;
};

struct HyphenatorCheckOut {
    uint32_t* marks; // mark i != 0: a break may follow character i
    char16_t* text;
    uint32_t capacity; // marks (and text characters) the caller provides
    uint32_t resultClass;
};

// The classic hyphenator's result (130 bytes, no padding).
#pragma pack(push, 1)
struct HyphResult {
    uint16_t caseClass;
    uint8_t breaks[64];
    uint8_t text[64];
};
#pragma pack(pop)

using SpellerInitFn = uint32_t (*)(uint64_t* session, const SpellerInitParams* params);
using SpellerTerminateFn = uint32_t (*)(uint64_t session, uint32_t force);
using SpellerOpenLexFn = uint32_t (*)(uint64_t session, const SpellerLexInfo* info,
                                      SpellerLexRecord* record);
using SpellerCloseLexFn = uint32_t (*)(uint64_t session, uint64_t lexicon, uint32_t force);
using SpellerSetOptionsFn = uint32_t (*)(uint64_t session, uint32_t id, uint32_t value);
using SpellerCheckFn = uint32_t (*)(uint64_t session, uint32_t command,
                                    const SpellerCheckInput* input, SpellerCheckResult* result);
using SpellInitFn = uint16_t (*)(uint64_t* speller, const SpellSpecialChars* chars);
using SpellOpenMdrFn = uint16_t (*)(uint64_t speller, const char* path, const char* exclusionPath,
                                    uint32_t createExclusion, uint32_t cache, uint16_t language,
                                    SpellMdrRecord* record);
using SpellCheckFn = uint16_t (*)(uint64_t speller, uint16_t command, const SpellCheckInput* input,
                                  SpellCheckResult* result);
using SpellCloseMdrFn = uint16_t (*)(uint64_t speller, const SpellMdrRecord* record);
using SpellTerminateFn = uint16_t (*)(uint64_t speller, uint32_t force);
using HyphenatorInitFn = uint32_t (*)(uint64_t* instance, const HyphenatorParams* params);
using HyphenatorTerminateFn = uint32_t (*)(uint64_t instance, uint32_t force);
using HyphenatorOpenLexFn = uint32_t (*)(uint64_t instance, const HyphenatorLexIn* in,
                                         HyphenatorLexOut* out);
using HyphenatorCloseLexFn = uint32_t (*)(uint64_t instance, uint64_t lexicon, uint32_t force);
using HyphenatorCheckFn = uint32_t (*)(uint64_t instance, const HyphenatorCheckIn* in,
                                       HyphenatorCheckOut* out);
using HyphInitFn = uint16_t (*)(uint32_t* handle);
using HyphTerminateFn = uint16_t (*)(uint32_t handle);
using HyphOpenLangFn = uint16_t (*)(uint32_t handle, uint16_t language, uint32_t unused,
                                    const char* path);
using HyphCloseLangFn = uint16_t (*)(uint32_t handle, uint16_t language);
using HyphCheckFn = uint16_t (*)(uint32_t handle, const char* word, HyphResult* result);

static_assert(sizeof(SpellerLexInfo) == 24 && offsetof(SpellerLexInfo, language) == 16);
static_assert(sizeof(SpellerLexRecord) == 32 && offsetof(SpellerLexRecord, language) == 28);
static_assert(sizeof(SpellerSuggestion) == 24 && offsetof(SpellerSuggestion, rating) == 16);
static_assert(sizeof(SpellerCheckInput) == 48 && offsetof(SpellerCheckInput, start) == 36 &&
              offsetof(SpellerCheckInput, count) == 40);
static_assert(sizeof(SpellerCheckResult) == 56 && offsetof(SpellerCheckResult, status) == 32 &&
              offsetof(SpellerCheckResult, bufferSize) == 48);
static_assert(sizeof(SpellSpecialChars) == 11);
static_assert(sizeof(SpellMdrRecord) == 24 && offsetof(SpellMdrRecord, exclusionDictionary) == 16);
static_assert(sizeof(SpellCheckInput) == 32 && offsetof(SpellCheckInput, text) == 8);
static_assert(sizeof(SpellCheckResult) == 40 && offsetof(SpellCheckResult, buffer) == 16 &&
              offsetof(SpellCheckResult, ratingsSize) == 32);
static_assert(sizeof(HyphenatorLexIn) == 24 && offsetof(HyphenatorLexIn, language) == 16);
static_assert(sizeof(HyphenatorLexOut) == 32 && offsetof(HyphenatorLexOut, language) == 28);
static_assert(sizeof(HyphenatorCheckIn) == 24 && offsetof(HyphenatorCheckIn, lexiconCount) == 16);
static_assert(sizeof(HyphenatorCheckOut) == 24 && offsetof(HyphenatorCheckOut, resultClass) == 20);
static_assert(sizeof(HyphResult) == 130 && offsetof(HyphResult, text) == 66);

// The grammar checker's exports (syntaxer.dll, bound by name as the grammar dialog module does)
// and the records they take.
struct GramVersionInfo {
    uint16_t values[5]; // the fifth: the size of the error buffer
};
struct GramHostChars {
    uint8_t bytes[10];
};
struct GramSetsInfo {
    uint16_t builtinSets;
    uint16_t userSets;
    char* setNames; // (builtin + user) x 41 bytes
};
struct GramCheckOptions {
    uint8_t bytes[4];
};
struct GramTextBlock {
    uint16_t length;
    uint16_t start;
    int16_t lastBlock;
    const char* text; // code page 1251
};
struct GramCheckResult {
    uint16_t start;
    uint16_t length;
    uint16_t next;
    uint16_t status;
    uint16_t classCounts[3];
    uint8_t unwritten[10];
};
struct GramErrorEdit {
    uint16_t position;
    uint16_t length;
    const char* text; // none: a deletion
};
struct GramErrorVariant {
    uint16_t kind;
    const char* message;
    uint16_t editCount;
    const GramErrorEdit* edits;
};
// The error buffer: the variant count at 0, the "filled" byte at 2, four variants from 8.
inline constexpr size_t kGramVariantsAt = 8;

using GramVersionFn = uint16_t (*)(GramVersionInfo* info);
using GramInitFn = uint16_t (*)(uint16_t* handle, const GramHostChars* host, GramSetsInfo* sets,
                                void* reserved);
using GramTerminateFn = uint16_t (*)(uint16_t handle, void* reserved);
using GramCheckFn = uint16_t (*)(uint16_t handle, uint16_t mode, const GramCheckOptions* options,
                                 const GramTextBlock* block, GramCheckResult* result);
using GramFreeGrbFn = uint16_t (*)(uint16_t handle, void* reserved);
using GramGetErrorFn = uint16_t (*)(uint16_t handle, const GramTextBlock* block,
                                    const GramCheckResult* result, uint16_t index, uint8_t* info);
using GramOpenMdtFn = uint16_t (*)(uint16_t handle, const char* path, uint16_t* language,
                                   uint16_t ruleSet, void* reserved);
using GramCloseMdtFn = uint16_t (*)(uint16_t handle);
using GramOpenUdrFn = uint16_t (*)(uint16_t handle, void* reserved);
using GramCloseUdrFn = uint16_t (*)(uint16_t handle);
using GramIsRuleIgnoredFn = uint16_t (*)(uint16_t handle, const GramCheckResult* result,
                                         uint16_t index);
using GramGetErrorInformationFn = uint16_t (*)(uint16_t handle, const GramCheckResult* result,
                                               uint16_t index, char16_t* ruleName,
                                               char16_t* fixedText, int* length, int zero,
                                               char16_t* text);

static_assert(sizeof(GramSetsInfo) == 16 && offsetof(GramSetsInfo, setNames) == 8);
static_assert(sizeof(GramTextBlock) == 16 && offsetof(GramTextBlock, text) == 8);
static_assert(sizeof(GramCheckResult) == 24);
static_assert(sizeof(GramErrorEdit) == 16 && offsetof(GramErrorEdit, text) == 8);
static_assert(sizeof(GramErrorVariant) == 32 && offsetof(GramErrorVariant, editCount) == 16 &&
              offsetof(GramErrorVariant, edits) == 24);

// The thesaurus function set of synonymer.dll.
//
//   ThesVersionData (32)    ThesLexIn (24)     ThesLexOut (32)     ThesQuery (32)
//   0  vendor buffer        0  path (UTF-16)   0  vendor buffer    0  word (UTF-16)
//   8  interface version    8  create flag     8  lex handle       8  lex handles
//   12 engine version       12 type (4)        16 vendor length    16 word length
//   16 vendor number        16 language        20 version          20 handle count (1)
//   20 vendor length                           24 read-only        24 selector
//   24 capabilities                            28 language
//
//   ThesResult (48): 0 text (UTF-16 items, each terminated), 8 codes, 16 word (64 characters),
//   24 text size in bytes, 28 code capacity, 36 item count, 40 used length.
inline constexpr uint16_t kOrdThesaurusVersion = 20;
inline constexpr uint16_t kOrdThesaurusInit = 21;
inline constexpr uint16_t kOrdThesaurusTerminate = 22;
inline constexpr uint16_t kOrdThesaurusOpenLex = 23;
inline constexpr uint16_t kOrdThesaurusCloseLex = 24;
inline constexpr uint16_t kOrdThesaurusCheck = 27;
inline constexpr uint16_t kOrdThesaurusGetString = 28;
inline constexpr uint32_t kThesInterfaceVersion = 0x03000000;

struct ThesVersionData {
    char16_t* vendor;
    uint32_t interfaceVersion, engineVersion, vendorNumber;
    int32_t vendorLength;
    uint32_t capabilities, reserved;
};
struct ThesLexIn {
    const char16_t* path;
    uint32_t create, type;
    uint16_t language;
    uint8_t reserved[6];
};
struct ThesLexOut {
    char16_t* vendor;
    uint64_t handle;
    int32_t vendorLength;
    uint32_t version, readOnly;
    uint16_t language, reserved;
};
struct ThesQuery {
    const char16_t* word;
    const uint64_t* handles;
    int32_t length, handleCount, selector;
    uint32_t reserved;
};
struct ThesResult {
    char16_t* text;
    uint32_t* codes;
    char16_t* word;
    int32_t textSize, codeCapacity, reserved1, itemCount, usedLength, reserved2;
};

using ThesaurusVersionFn = uint32_t (*)(ThesVersionData* data);
using ThesaurusInitFn = uint32_t (*)(void** id, const uint32_t* interfaceVersion);
using ThesaurusTerminateFn = uint32_t (*)(void* id);
using ThesaurusOpenLexFn = uint32_t (*)(void* id, const ThesLexIn* in, ThesLexOut* out);
using ThesaurusCloseLexFn = uint32_t (*)(void* id, uint64_t handle);
using ThesaurusCheckFn = uint32_t (*)(void* id, int32_t mode, const ThesQuery* query,
                                      ThesResult* result);
using ThesaurusGetStringFn = const char16_t* (*)(void* id, uint32_t code);

static_assert(sizeof(ThesVersionData) == 32 && offsetof(ThesVersionData, capabilities) == 24);
static_assert(sizeof(ThesLexIn) == 24 && offsetof(ThesLexIn, language) == 16);
static_assert(sizeof(ThesLexOut) == 32 && offsetof(ThesLexOut, language) == 28);
static_assert(sizeof(ThesQuery) == 32 && offsetof(ThesQuery, selector) == 24);
static_assert(sizeof(ThesResult) == 48 && offsetof(ThesResult, itemCount) == 36 &&
              offsetof(ThesResult, usedLength) == 40);

} // namespace velthost::api
