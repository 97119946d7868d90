// The PATTERN and FUNCTOR sections of the grammar dictionary: the node kinds of a pattern record
// and the constants of the format, shared by the dictionary compiler (tools/grambuild) and the
// phase that reads the records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velt::gram {

// A record is a u16 length, then 3-byte nodes (kind u8, operand u16 LE), then the data area.
enum PatternNodeKind : uint8_t {
    kPnFunctor = 0,     // functor index 0..49
    kPnCategory = 1,    // category code
    kPnInnerPhrase = 2, // phrase kind; 520: the conditions test the word
    kPnLemma = 3,       // literal: lemma or tag
    kPnBoundWord = 4,   // the current word is the bound (trigger) word
    kPnArticle = 5,     // literal: the article written "stem$c1 c2"
    kPnWordText = 6,    // literal: the word
    kPnAnyWord = 7,
    kPnCompound = 8, // index of the compound's end node
    kPnOr = 9,
    kPnNextWord = 10,   // index of the first node of the next alternative
    kPnCondition = 11,  // condition code, negation + 10000, 587 letter case
    kPnGuardBlock = 12, // block heads: index of the block's last node
    kPnConditionBlock = 13,
    kPnPatternBlock = 14,
    kPnBlockEnd = 15, // anchor offset or kPatternUnanchored
    kPnListEnd = 16,  // offset of the message area in the data area
    kPnSentenceStart = 18,
    kPnSentenceEnd = 19,
    kPnGapContinuationFirst = 20, // index of the node before the continuation
    kPnGapBodyFirst = 21,
    kPnSpanFirst = 22,
    kPnSpanLast = 23,
    kPnAlternateMessages = 24, // block header
    kPnAlternative = 25,       // index of the node that ends the alternatives, 0 none
    kPnNegatedAlternative = 26,
    kPnOptionOpen = 27, // index of the node before the continuation
    kPnOptionClose = 28,
    kPnSpanMark = 29,
    kPnSpanTest = 30,
    kPnGroupEnd = 31,
    kPnAdvance = 32,
    kPnBlockHeader = 33, // block header: a condition block's group number
    kPnSecondPart = 34,
    kPnReport = 35,    // literal: the single-word report's replacement
    kPnPunctText = 36, // literal: the compacted text between two words
    kPnPunctPresent = 37,
    kPnPunctGroup = 38, // index of the group's last node
};

inline constexpr uint16_t kPatternListEnd = 59999;     // the length field that ends an entry
inline constexpr uint16_t kPatternUnanchored = 0xFFFF; // a block end without an anchor
inline constexpr size_t kPatternRecordRead = 4000;     // an 'i' record is read in one piece
inline constexpr size_t kPatternDirectoryRead = 1024;  // the directory lies in these bytes
inline constexpr int kPatternDirectoryMax = 63;        // the 64th entry would end past them
inline constexpr int kPatternGroupDepth = 6;           // gap groups with a frame of their own
inline constexpr int kFunctorCount = 50;
inline constexpr size_t kFunctorBase = 102; // functor offsets count from here
inline constexpr int kConditionNegated = 10000;
inline constexpr int kConditionLetterCase = 587;

// The message area: sections 0xF2, a letter and a payload, ended by 0xF2 0xF2; the 'N' section
// holds a skipped byte and the template. Every byte is stored XOR-ed with the mask; an area
// whose first stored byte is the section mark itself was written without it.
inline constexpr uint8_t kPatternSectionMark = 0xF2;
inline constexpr uint8_t kPatternMessageMask = 0x5C;

} // namespace velt::gram
