// The summary section "GISTS" of the summary dictionary: cue words in a hash filter and a node
// trie, each with a list of patterns of words and punctuation around it, and the cue scan of a
// sentence over it. A matching pattern sets weight flags on the sentence or takes the matched
// words out of the key-word candidates.
//
// Section layout (little-endian):
//
//   offset  size  field
//        0     4  total size, header included (must equal the section's size)
//        4  2 x 5 lengths of tables 0 to 4
//       14     2  reserved
//       16     2  hash mask
//       18     1  hash width (bits)
//       19     1  character mask
//       20     1  hash step
//       21     1  format (kGistsFormat)
//       22     2  id limit
//       24     .  body (below 65535 bytes): tables 0 to 4, then table 5 up to the end
//
//   table 0  hash filter: bit b is bit (b mod 8) of byte b / 8
//   table 1  flag ranges: {uint16 bound, uint16 flags}; pattern p takes the first pair whose
//            flags are 0 or whose bound exceeds p; a pair with flags 0 closes the table
//   table 2  pattern lists: uint16 pattern numbers, each list after a 0xFFFF and ended by one
//   table 3  patterns: int32 tokens; pattern p reads forwards from index p up to a -1 (what
//            follows the cue word) and backwards from p - 1 down to a -1 (what precedes it)
//   table 4  two-letter index: uint16 offsets into table 5 at code1 x 34 + code2 - 68
//   table 5  word nodes: the rest of a word (zero-terminated), a uint16 id, branch entries
//            {uint8 letters matched, uint16 offset of the next node}, a byte 0xFF
//
// What must stay true: the reading refuses a section whose tables pass its body, whose table-4
// offsets or table-2 pattern numbers point outside their tables, or whose table 1 has no closing
// pair; every walk at run time (node strings, branch lists, pattern sides, exclusion spans)
// stays inside its table and ends as "no cue word" or "no match" at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/errors.h"

namespace velt::gram {
class CVELT_GrammarDic;
}

inline constexpr const char* kGistsSectionName = "GISTS";
inline constexpr uint32_t kGistsHeaderSize = 24;
inline constexpr uint8_t kGistsFormat = 2;
inline constexpr uint32_t kGistsBodyLimit = 65535; // a body must stay below it
inline constexpr uint16_t kGistsNoWord = 0xFFFF;   // a two-letter index entry without words
inline constexpr uint16_t kGistsListMark = 0xFFFF; // around every pattern list
inline constexpr uint8_t kGistsBranchEnd = 0xFF;
inline constexpr uint32_t kCueLetterCodes = 34;                  // 0 none, '-' 1, а..я 2..33
inline constexpr uint32_t kGistsIndexBase = 2 * kCueLetterCodes; // the first index of a letter
inline constexpr uint32_t kGistsIndexEntries = 33 * kCueLetterCodes + 33 - kGistsIndexBase + 1;
inline constexpr uint32_t kCueWordMax = 32;       // longer words are no cue words
inline constexpr uint16_t kCueWordIdMax = 0xFFF6; // higher low halves are punctuation tokens

// The pattern flag that takes the matched words out of the key-word candidates.
inline constexpr uint16_t kCueExcludeWords = 0x4000;

// The flags of a sentence record.
enum SentenceFlags : uint16_t {
    JoinPrevious = 0x0001, // the sentence needs the one before it
    OpenEnd = 0x0800,      // it ends with a comma, colon or semicolon
    Selected = 0x4000,     // set in the file while a summary is selected
    Heading = 0x8000,
};
// The cue-phrase weight flags and JoinPrevious, which a heading drops with OpenEnd.
inline constexpr uint16_t kHeadingKeeps = 0xF7F0;

// Sentence and pattern tokens. A word entry holds 0 or its cue-word id.
enum CueToken : int32_t {
    kTokenEnd = -1,     // after the last entry; the end of a pattern side
    kTokenAnyWord = -2, // in patterns: any word entry
    kTokenDash = -3,    // a single '-'
    kTokenComma = -4,
    kTokenStop = -5, // a single '.'
    kTokenColon = -6,
    kTokenSemicolon = -7,
    kTokenStart = -8, // the sentence start
    kTokenOther = -9, // any other punctuation run
};

// The summary section in memory: the body and its six tables.
struct SummaryTables {
    std::unique_ptr<uint8_t[]> body;
    uint32_t bodySize = 0;
    const uint8_t* table[6] = {};
    uint32_t tableSize[6] = {}; // bytes
    uint16_t hashMask = 0;
    uint8_t hashWidth = 0;
    uint8_t charMask = 0;
    uint8_t hashStep = 0;
    uint16_t idLimit = 0;
    bool Loaded() const { return body != nullptr; }
};

// The grammar dictionary's section into the tables: 0, 2 for a damaged section, 6 without the
// dictionary's storage or memory or for a short read, 55 without the section.
[[nodiscard]] tagVELTErrorCode ReadSummarySection(velt::gram::CVELT_GrammarDic* dictionary,
                                                  SummaryTables* tables);
// The same over the section's bytes.
[[nodiscard]] tagVELTErrorCode LoadSummarySection(const uint8_t* section, size_t size,
                                                  SummaryTables* tables);
void FreeSummaryTables(SummaryTables* tables);

// Lower-cases code page 866 letters: A-Z, А-П and Р-Я (ё stays).
uint8_t ToLower866(uint8_t c);
// The letter code of a lower-cased code page 866 character, 0 for a character without one.
uint8_t CueLetterCode(uint8_t c);
// The filter's hash of the letter codes (the codes are replaced by their masked values).
uint16_t GistsHash(uint8_t* codes, size_t count, uint16_t mask, uint8_t width, uint8_t charMask,
                   uint8_t step);

// The cue-word id of a code page 866 word (any case), 0 when it is none.
uint16_t LookUpCueWord(const char* word, size_t length, const SummaryTables& tables);

struct SentenceToken {
    int32_t token;
    int32_t excluded;
};

// The flags of pattern `pattern` when it matches around tokens[position] (count entries, a
// kTokenEnd after them), with the entries it matched on either side; 0 when it does not.
uint16_t MatchCuePattern(const SentenceToken* tokens, uint32_t count, uint32_t position,
                         uint32_t pattern, const SummaryTables& tables, uint32_t* left,
                         uint32_t* right);

// The next punctuation token of a gap between words, consuming it; kTokenEnd when only blanks
// are left.
int32_t NextPunctuationToken(const char** text, uint32_t* remaining);

// A sentence as the cue scan reads it: its words (code page 866) and the gaps after them.
class CueSentence {
public:
    virtual uint16_t WordCount() const = 0;
    // False when the word is not there.
    virtual bool Word(uint16_t index, const char** text, uint16_t* length) const = 0;
    virtual bool TextAfter(uint16_t index, const char** text, uint16_t* length) const = 0;

protected:
    ~CueSentence() = default;
};

// kTokenStart, per word a 0 and the punctuation after it; the count leaves out the kTokenEnd
// that ends the array. 0, 2 when a word's gap cannot be had, 6 without memory.
[[nodiscard]] tagVELTErrorCode BuildSentenceTokens(const CueSentence& sentence,
                                                   std::vector<SentenceToken>* tokens,
                                                   uint32_t* count);

// The words a cue scan hands on: zero-terminated strings and a final zero.
struct CueWordList {
    char* buffer;
    uint32_t size;
    bool firstWord; // the sentence's first word is in the list
};

// Scans a sentence for cue patterns: its flags, and its words less the excluded ones into the
// list. 0; 2 for a damaged pattern list, a span outside the sentence or a full list; 6 without
// memory. On failure the flags are 0 and the list is empty.
[[nodiscard]] tagVELTErrorCode ScanSentenceCues(const CueSentence& sentence,
                                                const SummaryTables& tables, uint16_t heading,
                                                CueWordList* list, uint16_t* flags);
