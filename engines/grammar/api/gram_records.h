// The records that cross the grammar checker's export boundary. Hosts declare them themselves,
// so every field keeps its place and width as a 64-bit host lays it out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velt::gram {

// Results of the exports.
enum GramResultCode : uint16_t {
    kGramOk = 0,
    kGramErrorsFound = 1,
    kGramFailure = 2,
    kGramMoreText = 3,
    kGramOutOfRange = 4,
    kGramNothingToCheck = 5,
    kGramInvalid = 6,
    kGramBadDictionary = 7,
    kGramNoObject = 9,
    kGramNotWritten = 10,
    kGramBadIndex = 13,
    kGramCancelled = 15,
    kGramRuleActive = 16,
    kGramDictionaryRead = 17,
    kGramDictionaryFailure = 18,
    kGramNoWorkMemory = 20,
};

// Internal codes of the grammar checker beside the core's.
inline constexpr int32_t kGramCodeMoreText = 3;
inline constexpr int32_t kGramCodeOutOfRange = 4;
inline constexpr int32_t kGramCodeNothing = 5;
inline constexpr int32_t kGramCodeDictionaryRead = 17;
inline constexpr int32_t kGramCodeDictionary = 18;
inline constexpr int32_t kGramCodeUnknownPhase = 33;

struct GramVersionInfo {
    uint16_t values[5];
};
static_assert(sizeof(GramVersionInfo) == 10);

struct GramHostChars {
    uint8_t mark;
    uint8_t unused1;
    uint8_t softHyphen;
    uint8_t unused3;
    uint8_t dash;
    uint8_t enDash;
    uint8_t ellipsis;
    uint8_t unused7;
    uint8_t paragraphEnd;
    uint8_t lineEnd;
};
static_assert(sizeof(GramHostChars) == 10);

struct GramSetsInfo {
    uint16_t builtinSets;
    uint16_t userSets;
    char* setNames;
};
static_assert(sizeof(void*) != 8 || sizeof(GramSetsInfo) == 16);
static_assert(sizeof(void*) != 8 || offsetof(GramSetsInfo, setNames) == 8);

// The host allocates this many bytes of set names per set.
inline constexpr size_t kGramSetNameBytes = 40;

struct GramCheckOptions {
    uint8_t bytes[4];
};
static_assert(sizeof(GramCheckOptions) == 4);

struct GramTextBlock {
    uint16_t length;
    uint16_t start;
    int16_t lastBlock;
    const char* text;
};
static_assert(sizeof(void*) != 8 || sizeof(GramTextBlock) == 16);
static_assert(offsetof(GramTextBlock, lastBlock) == 4);
static_assert(sizeof(void*) != 8 || offsetof(GramTextBlock, text) == 8);

struct GramCheckResult {
    uint16_t start;
    uint16_t length;
    uint16_t next;
    uint16_t status;
    uint16_t classCounts[3];
    uint8_t unwritten[10];
};
static_assert(sizeof(GramCheckResult) == 24);
static_assert(offsetof(GramCheckResult, classCounts) == 8);

struct GramErrorEdit {
    uint16_t position;
    uint16_t length;
    const char* text;
};
static_assert(sizeof(void*) != 8 || sizeof(GramErrorEdit) == 16);
static_assert(sizeof(void*) != 8 || offsetof(GramErrorEdit, text) == 8);

struct GramErrorVariant {
    uint16_t kind;
    const char* message;
    uint16_t editCount;
    GramErrorEdit* edits;
};
static_assert(sizeof(void*) != 8 || sizeof(GramErrorVariant) == 32);
static_assert(sizeof(void*) != 8 || offsetof(GramErrorVariant, message) == 8);
static_assert(sizeof(void*) != 8 || offsetof(GramErrorVariant, editCount) == 16);
static_assert(sizeof(void*) != 8 || offsetof(GramErrorVariant, edits) == 24);

// GramErrorInfo is a byte buffer of 3077 bytes: a struct with its pointers would pad to 3080,
// and the host allocates exactly the announced size.
inline constexpr size_t kGramErrorInfoSize = 3077;
inline constexpr size_t kGramErrorCountAt = 0;
inline constexpr size_t kGramErrorAnsweredAt = 2;
inline constexpr size_t kGramErrorVariantsAt = 8;
inline constexpr size_t kGramErrorStringsAt = 136;
static_assert(kGramErrorVariantsAt + 4 * 32 == kGramErrorStringsAt);

inline constexpr uint16_t kGramVersionValues[5] = {0x200, 1, 0, 1760, 3077};

} // namespace velt::gram
