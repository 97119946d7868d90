// The records of the sentence analysis that the rule code reads: the word records, the readings
// of the words, the look-up buffer of one word, and the character classes of code page 866.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velt::gram {

inline constexpr int kSentenceWordLimit = 60;
inline constexpr int kSentenceReadingLimit = 150;
inline constexpr int kWordLookUpReadings = 10;
inline constexpr size_t kGramChunkSize = 1760;
inline constexpr size_t kGramPositionMapSize = 1860;
inline constexpr int kWordTextMax = 30;

// Character classes.
enum GramCharKind : uint8_t {
    kCharCyrillic = 0,
    kCharLatin = 1,
    kCharDigit = 2,
    kCharOther = 3,
    kCharSpace = 4,
    kCharLineFeed = 5,
    kCharStop = 6,
    kCharComma = 7,
    kCharOpen = 8,
    kCharClose = 9,
    kCharColon = 10,
    kCharSemicolon = 11,
    kCharDash = 12,
    kCharQuote = 13,
    kCharQuestion = 14,
    kCharExclamation = 15,
    kCharOpenSquare = 16,
    kCharCloseSquare = 17,
    kCharOpenCurly = 18,
    kCharCloseCurly = 19,
    kCharApostrophe = 20,
    kCharEllipsis = 21,
    kCharTilde = 22,
};
extern const uint8_t GramCharClass[256];

inline bool IsGramLetter(uint8_t c) {
    return GramCharClass[c] <= kCharLatin;
}
inline bool IsGramLetterOrDigit(uint8_t c) {
    return GramCharClass[c] <= kCharDigit;
}
inline bool IsUpperCyrillic(uint8_t c) {
    return c >= 0x80 && c <= 0x9F;
}
inline bool IsLowerCyrillic(uint8_t c) {
    return (c >= 0xA0 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF);
}
uint8_t ToUpperCyrillic(uint8_t c);
uint8_t ToLowerCyrillic(uint8_t c);

// Run flags of the punctuation after a word.
inline constexpr uint16_t kRunContinues = 0x0001;
inline constexpr uint16_t kRunSentenceEnd = 0x0002;
inline constexpr uint16_t kRunOwnStop = 0x0080;
inline constexpr uint16_t kRunNotSingleBlank = 0x0100;
inline constexpr uint16_t kRunTooLong = 0x0101;
inline constexpr uint16_t kRunSemicolon = 0x0200;
inline constexpr uint16_t kRunLineEnd = 0x0400;
inline constexpr uint16_t kRunComma = 0x2000;
inline constexpr uint16_t kRunBracket = 0x4000;
inline constexpr uint16_t kRunLowerAfterStop = 0x8000;

// Unit shapes and classes the splitters name.
inline constexpr int16_t kUnitLatinCaseEnding = -19;

struct SentenceWord {
    char text[96]; // lower case, hyphens as "-", at most 30 characters and a NUL
    int16_t sourcePosition;
    uint16_t sourceLength; // a token may be longer than 255 (a path, a key)
    uint16_t workingPosition;
    uint16_t workingLength;
    uint16_t kind; // 0 not analysed, 1 unit reader, 2 whole token
    int16_t unitClass;
    uint8_t lookUpFlags;
    uint8_t readingCount;
    uint8_t secondReadingCount;
    int16_t firstReading;
    int16_t runFlags;
};

struct ReadingFormBlock {
    int16_t group;
    uint8_t partOffset;
    uint8_t formLength;
    uint8_t classCount;
    int16_t classes[10];
};
static_assert(sizeof(ReadingFormBlock) == 26);

struct SentenceReading {
    uint16_t flags;
    ReadingFormBlock form;
    uint8_t comparison;
    uint8_t exclusion;
    uint8_t formSet[3]; // bit n from the most significant bit of the first byte: form n
    ReadingFormBlock second;
    uint8_t entryMask[3];
    uint32_t addInfoKey;
    int16_t addInfoPlace;
};
static_assert(sizeof(SentenceReading) == 72);

struct WordLookUpBuffer {
    uint8_t flags; // look-up mode in the low four bits
    uint8_t count;
    uint8_t secondCount;
    uint8_t entryMask[3];
    uint8_t firstEntryMask[3];
    uint8_t secondEntryMask[3];
    uint8_t preferred[2];
    uint8_t reserved[18];
    SentenceReading readings[kWordLookUpReadings];
    SentenceReading secondReadings[kWordLookUpReadings];
};
static_assert(sizeof(WordLookUpBuffer) == 1472);

inline constexpr int kFeatureEntryLimit = 370;
inline constexpr int kFeatureEntryPool = 4070;
inline constexpr int kFeatureCombinations = 72;
inline constexpr int kFeatureBitmapBytes = 9;

// Normal form of a reading beside the reading array, for the word access service.
inline constexpr size_t kReadingFormText = 64;

} // namespace velt::gram
