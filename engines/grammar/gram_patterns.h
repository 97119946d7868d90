// The pattern rules' pieces that do not depend on how the sentence is held: the index lines
// that lead an 'i' scan from a word's additional information to its records, the sorted index
// list, the joined-word test of the built-in rule 10, and the expansion of a record's message
// template over the elements the re-match recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_patternmatch.h"

namespace velt::gram {

inline constexpr size_t kPatternIndexListBytes = 2999;
inline constexpr size_t kPatternMessageBytes = 499;     // and a NUL
inline constexpr size_t kPatternPlaceholderBytes = 399; // and a NUL
inline constexpr size_t kJoinedWordsBytes = 58;

// "VI n offset ...": the record's absolute offset (its id's entry offset plus the line's) and
// the id's table index; 4 when the number names no id with an entry, is empty or longer than
// four digits, or the offset holds a character other than a digit.
int32_t ParseIndexLine(const char* line, const GramPatternRuleId* ids, int idCount,
                       uint32_t* offset, int* tableIndex);

// The lines of one trigger word's 'i' records in the order they are tried: by id number, then
// by record offset, both compared as digit strings; a line held already, or one naming the
// same number and offset, is dropped.
class PatternIndexList {
public:
    // false when the line no longer fits the 2999-byte buffer (it is not held then).
    bool Insert(const char* line);
    void Clear() { bytes_.clear(); }
    // The lines, NUL-terminated, back to back.
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Whether an index line's conditions hold for the trigger word (its text as the current part
// has it in `triggerText`, lower case, code page 866): "!" and a word, 0xFB and a condition
// code (10000 + code negated), "^" with A/B for the text before the word and C/D after it.
struct IndexLineTrigger {
    uint16_t word = 0;
    int part = 1;
    uint8_t firstLetter = 0; // of the word's lower-case text, 0 outside 160..239
};
int32_t IndexLineConditionsHold(const char* line, const IndexLineTrigger& trigger,
                                PatternWordServices* services, bool* holds);

// Rule 10's join of word w and the next: 3 with "ъ" between them, 2 with a hyphen, 1 written
// together, 0 none; a dictionary word by `isDictionaryWord` (AnalyseTextAsUnit class 1).
using DictionaryWordTest = std::function<int32_t(const std::string& text, bool* isWord)>;
int32_t CheckJoinedWords(const std::string& first, const std::string& second,
                         const DictionaryWordTest& isDictionaryWord, int* joinKind);

// The message template (up to its 0xF2 end byte, or `end`) with its placeholders expanded over
// the recorded elements; `wordText` gives a word's text as written. At most 499 bytes. In the
// unpacked mode each literal stretch is replaced by as many characters of the marker text.
using PatternWordText = std::function<std::string(uint16_t word)>;
std::string ExpandPatternMessage(const char* begin, const char* end, const BracketList& brackets,
                                 const PatternWordText& wordText, bool unpacked);

// One placeholder behind its '*' or '%' at `at`: the expansion (at most 399 bytes) and in
// *consumed the characters behind the placeholder character it took.
std::string ExpandPlaceholder(const char* at, const char* end, const BracketList& brackets,
                              const PatternWordText& wordText, size_t* consumed);

} // namespace velt::gram
