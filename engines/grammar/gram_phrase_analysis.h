// The phrase analyses over the workspace: whether a span's ends agree on some reading
// combination, the analysis of one combination of the whole sentence (its sentence type), and
// the search over the sentence's combinations that keeps its result for phase 2.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_phrase_records.h"

namespace velt::gram {

// Sentence types of AnalyseSentencePhrases.
// The step budget is spent: a limit of ours, so the sentence counts as not analysed.
inline constexpr int kSentenceOutOfSteps = -3;
inline constexpr int kSentenceNoContext = -2;
inline constexpr int kSentenceNothing = -1;
inline constexpr int kSentenceNothingFound = 3;
inline constexpr int kSentenceNoGroup = 4;
inline constexpr int kSentenceLoosePreposition = 5;
inline constexpr int kSentenceLooseAdjective = 8;
inline constexpr int kSentenceTooLarge = 11;

// For the words first..last: *flag 1 when a choice of one reading per word makes the first and
// last word agree, with the shared features in bitmap (bitmapLength 9; all 0xFF when no word
// has readings). 0; 2 without the grammar object or its contexts 0 and 1; 4 for a bad span, a
// span no combination can start or a failed layout; GetSentenceWord's error. Stops after 3000
// combinations as if none was accepted.
int32_t AnalysePhraseReadings(CVELT_IGrammarDic* grammar, uint16_t first, uint16_t last,
                              uint16_t wordCount, uint8_t* flag, uint8_t* bitmap,
                              uint16_t bitmapLength);
// -1 accepted, 1 not accepted, -2 layout failure.
int TryReadingCombination(GramSentenceContext* context, const uint8_t* const* entries, int first,
                          int last, uint8_t* bitmap, int bitmapLength);
bool MatchSpanEnds(GramSentenceContext* context, int first, int last, uint8_t* bitmap,
                   int bitmapLength);
// The sentence type of one combination of the whole sentence; spends one step of the
// sentence's budget (kSentenceOutOfSteps once it is spent).
int AnalyseSentencePhrases(GramSentenceContext* context, const uint8_t* const* entries);
// Runs AnalyseSentencePhrases over every combination of the sentence's words: 1 when the search
// ran through, 0 or a code when an analysis ended it (0 with the analysis result 0 when the
// step budget ran out), 2 when it could not start.
int32_t SearchReadingCombinations(GramSentenceContext* context);
// The first word in the 8-byte set, -1 none.
int FirstBitOfWordSet(const uint8_t* set);
// Clears the sentence's phrase results and its step budget (before a sentence's analysis).
void ResetPhraseResults(GramSentenceContext* context);

} // namespace velt::gram
