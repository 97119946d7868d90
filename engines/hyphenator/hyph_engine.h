// The hyphenation rule engine: splits a word into prefixes from the compiled-in prefix
// dictionary and a remainder, lays each part out as letters and gaps, lets the break rules and
// the edge rules mark the gaps, joins the parts and writes the word with its break marks.
//
// One source builds both languages: VELT_HYPH_UKRAINIAN selects the Ukrainian letters, rules and
// prefix dictionary. Words come in the internal letter code (hyph_letters.h); converting from a
// code page is the character object's job.
//
// The engine keeps its state in one module-wide work area and takes no lock: the caller holds
// the library's engine lock around ApplyHyphenationRules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engines/hyphenator/hyph_letters.h"

inline constexpr int kHyphMaxLetters = 39;
// Layout of a part: '^', then letter and gap for each letter, the last gap being '$'.
inline constexpr int kHyphLayoutSize = 82;
// The longest rule of the tables has 19 characters.
inline constexpr int kHyphMaxRuleLength = 19;
inline constexpr int kHyphMaxKeyLength = 24;

// Gap marks. '-' 0xFA '\'' '.' are the four break strengths, best first.
namespace hyphmark {
inline constexpr uint8_t Undecided = '_';
inline constexpr uint8_t NoBreak = '+';
inline constexpr uint8_t Bar = '|';
inline constexpr uint8_t PrefixNoBreak = '/';
inline constexpr uint8_t First = '-';
inline constexpr uint8_t Second = 0xFA;
inline constexpr uint8_t Third = '\'';
inline constexpr uint8_t Fourth = '.';
inline constexpr uint8_t Start = '^';
inline constexpr uint8_t End = '$';
} // namespace hyphmark

// Writes the word with a break mark after every letter whose gap allows a break. n is the
// word's length (1 to 39), word its bytes in the internal code; out receives at most 2n bytes
// including the terminator (callers give 80). A NUL inside the first n bytes ends the word
// there. A length outside 1 to 39, or no word, gives the empty text and leaves the work area as
// it was. Returns out.
char* ApplyHyphenationRules(int n, const char* word, char* out);
// The same without the text, for a caller that reads the marks: n is the word's length (1 to
// 39, no NUL inside). Answers the whole-word layout of the work area (gap 2i after letter i),
// valid until the next call.
const uint8_t* MarkHyphenationGaps(int n, const char* word);

// ---- Letters and layouts ----

void ToLetterCodes(const uint8_t* word, int n, uint8_t* codes);

// Fills a layout of kHyphLayoutSize bytes for m letters (0 to 39), zero beyond its end.
void LayOutHyphWord(const uint8_t* codes, int m, uint8_t* layout);

// ---- Rules ----

// Byte 0 the rule's length; bytes 1 to 3, for the vowel, consonant and other-letter classes,
// length - 2 - r, where r is the last odd position at or before length - 4 whose test accepts
// the class (-1 when none). Byte 4 is 0.
struct HyphShiftRecord {
    uint8_t length;
    uint8_t shift[3];
    uint8_t reserved;
};
static_assert(sizeof(HyphShiftRecord) == 5);

// Letter properties as bits: bits 0-34 one per lower-case letter (а-п, р-я, ї, і, є), bits
// 35-37 the vowel, consonant and other-letter classes, bit 38 one that every byte has. Each
// letter test of a rule is one such bit, and a part's letters are the union of theirs.
inline constexpr int kHyphPropertyBits = 39;
inline constexpr uint64_t kHyphAnyByteBit = uint64_t{1} << 38;

constexpr uint64_t HyphLetterBit(uint8_t code) {
    if (code >= 0xA0 && code <= 0xAF) return uint64_t{1} << (code - 0xA0);
    if (code >= 0xE0 && code <= 0xEF) return uint64_t{1} << (16 + code - 0xE0);
    if (code == hyphcode::UkrYi) return uint64_t{1} << 32;
    if (code == hyphcode::UkrI) return uint64_t{1} << 33;
    if (code == hyphcode::UkrYe) return uint64_t{1} << 34;
    return 0;
}
constexpr uint64_t HyphClassBit(uint8_t classIndex) {
    return classIndex == 0 ? 0 : uint64_t{1} << (34 + classIndex);
}
// The bits of a byte at a letter position of a layout.
constexpr uint64_t HyphLetterProperties(uint8_t code) {
    uint8_t k = HyphClassIndex(code);
    return kHyphAnyByteBit | (k == kHyphNotLetter ? 0 : HyphLetterBit(code) | HyphClassBit(k));
}

// Laid out so that what a rule list reads of a rule it passes over comes first and a rule takes
// one cache line.
struct alignas(64) HyphRule {
    uint8_t anchor;    // '^' (start of the part only), '$' (end only) or 0
    uint8_t testCount; // the letter positions
    // The letter tests for the test of all offsets at once, the most selective first: the bit
    // (HyphLetterBit numbering) a letter must have and the test's distance, in letters, from
    // the rule's first letter. Filled up with the bit every byte has, so that the test can
    // always run over all entries.
    uint8_t filterCount;
    uint8_t filterBits[kHyphMaxRuleLength / 2];
    uint8_t filterShifts[kHyphMaxRuleLength / 2];
    // The letter tests right to left (position length - 2 first), as bit numbers.
    uint8_t testBits[kHyphMaxRuleLength / 2];
    HyphShiftRecord shift;
    uint8_t text[kHyphMaxRuleLength + 1]; // the rule string in the letter code, NUL-padded
    uint16_t markMask;                    // bit j / 2 for each even position j that writes a mark
};
static_assert(sizeof(HyphRule) == 64);

// The longest list has 311 rules.
inline constexpr int kHyphRuleSetWords = 5;

// An anchored rule that tests classes only, at most four letters, is decided by the classes of
// the part's first (or last) four letters: five bits a letter (its class index one-hot, and one
// bit for being there), the first four letters in bits 0-19, the last four, last first, in bits
// 32-51. The rule matches when the part's signature masked by mask equals value.
struct HyphRuleSignature {
    uint64_t mask;
    uint64_t value;
};

// A rule list and, for every letter and class bit, the set of its rules that need the bit
// (bit i of word i / 64 for rule i), so that a part's candidate rules are found for the whole
// list at once.
struct HyphRuleList {
    const HyphRule* rules;
    size_t count;
    const uint64_t (*needing)[kHyphRuleSetWords];
    uint64_t used;                       // the bits some rule of the list needs
    const uint64_t* bySignature;         // the set of rules decided by their signature
    const HyphRuleSignature* signatures; // by rule

    size_t size() const { return count; }
    const HyphRule* begin() const { return rules; }
    const HyphRule* end() const { return rules + count; }
    const HyphRule& operator[](size_t i) const { return rules[i]; }
};

// The break rules and the edge rules of the build, in their fixed order.
HyphRuleList HyphBreakRules();
HyphRuleList HyphEdgeRules();

// Tests the rule's letters right to left at offset. On a mismatch moves offset past the
// offsets that cannot match and answers false. An offset that is odd, negative or puts the rule
// beyond 39 letters answers false and stays.
bool MatchHyphRule(const HyphRule& rule, const uint8_t* layout, int& offset);
void WriteRuleMarks(const HyphRule& rule, uint8_t* layout, int offset);
// Applies one rule at every permitted offset of a layout of m letters where its letters match.
void SlideHyphRule(const HyphRule& rule, uint8_t* layout, int m);
// Applies the rules in list order.
void ApplyHyphRuleList(const HyphRuleList& rules, uint8_t* layout, int m);

// The build's break and edge lists as automata over a part's letters (hyph_rule_automaton.cpp):
// the same marks as applying the list, from one table step a letter. None for another list, or
// when the automaton could not be made (the list is then applied rule by rule).
struct HyphRuleAutomaton;
const HyphRuleAutomaton* HyphAutomatonOf(const HyphRuleList& rules);
// The break rules followed by the edge rules, as a part gets them.
const HyphRuleAutomaton* HyphBothListsAutomaton();
void RunHyphRuleAutomaton(const HyphRuleAutomaton& automaton, const HyphRuleList& rules,
                          uint8_t* layout, int m);

// ---- Prefix dictionary ----

enum HyphPrefixForm : uint8_t {
    kHyphWholeKey = 2,     // the prefix is the whole key; the record names an exception row
    kHyphLengthStored = 3, // the prefix length is stored (0: a stop record)
};

struct HyphPrefixRecord {
    uint8_t key[kHyphMaxKeyLength]; // lower-case letter codes; the last may be 'C' or 'V'
    uint8_t keyLength;
    uint8_t form;
    uint8_t kind; // 0 stops the search, 1 goes on while only не came before, 2 and 3 go on
    uint8_t row;  // exception row of a whole-key record
    uint8_t prefixLength;
    const uint8_t* marks; // the record's own marks in the stream, none when it has none
};

// A position 1 to prefix length and a mark code: 0 '/', 1 '.', 2 0xFA, 3 '-'.
struct HyphPrefixMark {
    uint8_t position;
    uint8_t code;
};

// Index of the stream: the key of every block's first record, then the sentinel key 0xF4.
struct HyphPrefixBlock {
    uint8_t key[8];
    uint8_t keyLength;
    uint16_t offset;
    uint16_t firstPair; // the block's entries in HyphPrefixPairs from here on
};

// Where in its block each run of records with the same first two letters begins, with the
// letters the run's first record may share with the one before it. Every key has at least two
// letters and no wildcard among the first two, so a search reads only the run of its word's
// first two letters: the records before it sort below the word and none of them begins it.
struct HyphPrefixPair {
    uint8_t key[7]; // the first letters of the run's first record's key
    uint8_t keyLength;
    uint16_t offset;
};

std::span<const HyphPrefixBlock> HyphPrefixIndex();
std::span<const HyphPrefixPair> HyphPrefixPairs();
// The stream (eight zero bytes follow it in memory).
std::span<const uint8_t> HyphPrefixStream();

// -1 or 1 at the first differing byte, 0 when equal, 2 when b is a proper prefix of a, -2 when
// a is a proper prefix of b.
constexpr int ComparePrefixKeys(const uint8_t* a, int aLength, const uint8_t* b, int bLength) {
    int common = aLength < bLength ? aLength : bLength;
    for (int i = 0; i < common; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (aLength == bLength) return 0;
    return aLength > bLength ? 2 : -2;
}

// Whether the rest of the word after a whole key keeps the key from being a prefix.
bool IsPrefixException(const uint8_t* rest, int length, int row);

// The block whose records a word is searched among.
int SeekPrefixBlock(const uint8_t* w, int length);

// Reading the stream record by record.
struct HyphPrefixCursor {
    const uint8_t* next; // the head byte of the record to read
    int block;           // the block of the current record
    HyphPrefixRecord record;
};
// Reads the record at cursor.next, taking its shared letters from the given key. False at the
// end of the stream (or on a record that does not fit the record layout).
bool ParsePrefixRecord(HyphPrefixCursor& cursor, const uint8_t* currentKey, int currentLength);
// Reads the record after the current one. Its shared letters come from the current record's
// key, or from the index key when it is the first record of the next block.
bool NextPrefixRecord(HyphPrefixCursor& cursor);
// Positions a cursor on the first record of a block.
bool OpenPrefixBlock(HyphPrefixCursor& cursor, int block);
bool IsPrefixSentinel(const HyphPrefixRecord& record);

// The record decided by the longest key that begins w; false when there is none.
bool FindPrefixRecord(const uint8_t* w, int length, HyphPrefixRecord* found);

// The prefix state of the work area.
struct HyphPrefixState {
    bool found;
    uint8_t prefixLength;
    bool searchOn;
    bool notFlag;  // the prefix just found is не
    bool notChain; // every part so far was не
    HyphPrefixRecord record;
};

// Is there a prefix at codes (the rest of the word), of which length and kind.
void FindWordPrefix(HyphPrefixState& state, const uint8_t* codes, int length);

// Own marks: 2-bit codes four to a byte from the low bits up, ending with the first byte whose
// top two bits are 0. Encode answers the bytes written, or -1 when the list cannot be stored
// (positions not rising, a '/' before the end, no room).
constexpr int EncodePrefixMarks(const HyphPrefixMark* marks, int count, uint8_t* out,
                                int capacity) {
    if (count <= 0) return -1;
    uint8_t codes[4 * kHyphMaxKeyLength] = {};
    int n = 0;
    auto put = [&](uint8_t code) {
        if (n >= static_cast<int>(sizeof codes)) return false;
        codes[n++] = code;
        return true;
    };
    int p = 1;
    bool ended = false;
    for (int i = 0; i < count; ++i) {
        if (ended || marks[i].code > 3) return -1;
        int advance = marks[i].position - p;
        if (advance < (i == 0 ? 0 : 1)) return -1;
        for (; advance >= 3; advance -= 2)
            if (!put(3)) return -1;
        if (!put(static_cast<uint8_t>(advance)) || !put(marks[i].code)) return -1;
        p = marks[i].position;
        ended = marks[i].code == 0;
    }
    if (!ended && !put(0)) return -1;
    int bytes = (n + 3) / 4;
    if (bytes > capacity) return -1;
    for (int b = 0; b < bytes; ++b) {
        uint8_t v = 0;
        for (int k = 0; k < 4 && 4 * b + k < n; ++k)
            v |= static_cast<uint8_t>(codes[4 * b + k] << (2 * k));
        // Only the last byte may have a zero top code, or the list would end early.
        if (((v >> 6) == 0) != (b == bytes - 1)) return -1;
        out[b] = v;
    }
    return bytes;
}

// The number of bytes of an own-marks list, at most limit.
int PrefixMarkBytes(const uint8_t* marks, int limit);
// Decodes an own-marks list (the list ends on an advance code 0 after the first code, or after
// a mark code 0), reading no more than available bytes. Answers the marks written, at most
// capacity.
int DecodePrefixMarks(const uint8_t* marks, int available, HyphPrefixMark* out, int capacity);
// Writes a prefix record's own marks into gap 2p of the prefix's layout.
void ApplyPrefixMarks(const HyphPrefixRecord& record, uint8_t* layout);

// ---- Work area ----

struct HyphWorkArea {
    uint8_t word[kHyphMaxLetters + 1];
    uint8_t codes[kHyphMaxLetters + 1];
    uint8_t whole[kHyphLayoutSize];
    uint8_t part[kHyphLayoutSize];
    HyphPrefixState prefix;
};

// The module-wide work area (read access for tests and diagnostics).
const HyphWorkArea& HyphSharedWorkArea();
