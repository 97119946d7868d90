// Rule phase 5: the short and long forms of a preposition (в or во, с or со, о, об or обо and
// the like) against the word that follows, the describer that proposes the due form, and the
// compiled-in table of the forms and the word lists that decide between them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

inline constexpr int kPrepositionTableSize = 319;
inline constexpr int kPrepositionForms = 23;
inline constexpr int kPrepositionLists = 18;

// The lists of the table in their stored order: L23, L101, L123, L125, L128, L130, L132, L139,
// L142, L146, L152, L173, L181, L227, L240, L245, L252, L255 (named by their first entry).
enum PrepositionList : int {
    kL23,
    kL101,
    kL123,
    kL125,
    kL128,
    kL130,
    kL132,
    kL139,
    kL142,
    kL146,
    kL152,
    kL173,
    kL181,
    kL227,
    kL240,
    kL245,
    kL252,
    kL255,
};
struct PrepositionListRange {
    int first;
    int count;
};

// Entry i of the table (code page 866, NUL-terminated), none out of range.
const char* PrepositionTableEntry(int i);
PrepositionListRange PrepositionListOf(int list);
// Whether a text of the given length is an entry of the list, compared whole.
bool InPrepositionList(int list, const char* text, size_t length);

// The class of a code page 866 letter in mode 1 (2 vowel, 1 й ъ ь, 4 consonant), 2 (2 softening
// vowel or sign, 1 any other letter) or 3 (2 а и о у ы э, 1 ъ ь, 4 the rest); 0 for a byte that
// is no Cyrillic letter or another mode.
int ClassifyLetter(uint8_t c, int mode);

// Word index of the sentence: its written text and lower-case text (each cut to 59 bytes and
// terminated in the 60-byte buffers). *modeVerdict holds the mode on entry (2: is it a
// preposition, 3: may it follow one) and the verdict on return; *categoryVerdict (mode 2) is 2
// for a preposition, 23 when a category-23 reading stands before punctuation, else 100;
// *formClass (mode 3) the case class of the word's readings: 0 accusative, 1 prepositional,
// 3 another form that asks for об, 2 none. 0, or GetSentenceWord's code.
int32_t GetWordFormInfo(const GramWorkspace* workspace, uint16_t index, char* written,
                        char* lowered, int16_t* modeVerdict, int16_t* categoryVerdict,
                        int16_t* formClass);

int32_t CheckPrepositionFormRules(void* grammar, GramHit* hit, uint16_t wordCount,
                                  uint16_t ruleCount, const uint8_t* ruleFlags);
int32_t DescribePrepositionFormError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                     const GramHit* hit, uint16_t wordCount,
                                     GramErrorDescription* d);

} // namespace velt::gram
