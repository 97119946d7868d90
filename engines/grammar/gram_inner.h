// The inner phrases of a sentence: for every word and four kinds (a run of modifiers, a
// prepositional phrase, a noun phrase, a verb form), how far a phrase of that kind reaches from
// the word and its grammatical features, computed once per sentence after phase 2; and the span
// analysis that cuts such a phrase out of a span. The pattern rules read both.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

inline constexpr uint16_t kInnerModifiers = 515;
inline constexpr uint16_t kInnerPrepositional = 517;
inline constexpr uint16_t kInnerNounPhrase = 519;
inline constexpr uint16_t kInnerVerb = 520;

// Fills the entries of every word below the word count (the others are cleared): 0, or the
// first failing computation's result.
int32_t PrecomputeInnerPhrases(CVELT_Grammar* grammar, uint16_t wordCount);
// The phrase of one kind at one word into end, found and up to length (at most 9) bitmap bytes:
// 0, 6 without the grammar object, 2 without the workspace, 4 for a word out of range or
// another kind, or the error of the word access and phrase analysis.
int32_t ComputeInnerPhrase(CVELT_Grammar* grammar, uint16_t wordCount, uint16_t word, uint16_t* end,
                           uint16_t kind, uint8_t* found, uint8_t* bitmap, int length);
// The stored entry of the kind at the word: 0 (nothing written for a kind other than the four),
// 6 without the workspace, 4 for a word past the sentence's 60.
int32_t GetInnerPhrase(CVELT_Grammar* grammar, uint16_t wordCount, uint16_t word, uint16_t* end,
                       uint16_t kind, uint8_t* found, uint8_t* bitmap, int length);

// Whether the words first .. last form one phrase, directly or with an inner noun or
// prepositional phrase cut out of them (found, with the features in bitmap): 0; 4 (found 0,
// bitmap cleared) unless first <= last < wordCount; 6 without the grammar object; an error of
// the analysis.
int32_t AnalyseSpanAroundInnerPhrase(CVELT_Grammar* grammar, uint16_t first, uint16_t last,
                                     uint16_t wordCount, uint8_t* found, uint8_t* bitmap,
                                     int length);

} // namespace velt::gram
