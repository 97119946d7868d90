// Rule phase 3 of the grammar checker: the context-dependent spelling and sentence checks. One
// phase function runs the seventeen rules in order from where its previous finding stood (a
// word written twice, overloaded sentences, unit abbreviations, two nouns or two finite verbs in
// a row, derived prepositions, the particles "бы" and "же", brackets, «оба»/«обе», colloquial
// forms, the order of two adjectives, a sentence led by a gerund, «с никем», "н" and "нн"); one
// describer builds each finding's single variant. Every text is code page 866, the checker's.
//
// What must stay true: a call leaves at most one finding, and the whole-sentence rules (1, 10,
// 14) run only from word 0, so the driver's resume never finds the same thing twice; no built
// text passes its 200-byte buffer; a word's letters past the 30 bytes of its lower-case text are
// read from its source text, never from past the lower-case text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

inline constexpr int kContextPhase = 3;
inline constexpr int kContextRuleCount = 17;

// The phase function (subject: the grammar object): 0, or 6 without the object or context 1.
int32_t CheckContextSpellingRules(void* grammar, GramHit* hit, uint16_t wordCount,
                                  uint16_t ruleCount, const uint8_t* ruleFlags);
// The phase's describer: one variant per finding (*more always 0); 6 without context 1 or when
// a built text would pass its buffer.
int32_t DescribeContextSpellingError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                     const GramHit* hit, uint16_t wordCount,
                                     GramErrorDescription* description);

// 1 when a genitive group (or a number) follows from word first on.
int GenitiveGroupFollows(const GramWorkspace* workspace, uint16_t wordCount, uint16_t first);
// 1 when the word stands between quote-like characters (", `, ' or ~) or bare gaps.
int IsWordQuoted(CVELT_Grammar* grammar, uint16_t word);
// The replacement in the letter case of the model word: unchanged when the model has no capital,
// its first letter upper-cased when only the model's first letter is, all upper-cased when a
// later letter is. Writes at most size bytes, the terminator included: 0, or 6 without a
// replacement or an output of at least one byte.
int32_t CopyWithCaseOfWord(const char* model, const char* replacement, char* out, size_t size);

// The rules that are functions of their own: 1 when they recorded a finding in hit, else 0.
using ContextRule = int (*)(CVELT_Grammar* grammar, GramHit* hit, uint16_t start,
                            uint16_t wordCount, uint16_t rule);
int CheckParticleByRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t wordCount,
                        uint16_t rule);
int CheckParticleZheRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t wordCount,
                         uint16_t rule);
int CheckBracketBalanceRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start,
                            uint16_t wordCount, uint16_t rule);
int CheckBothAgreementRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t wordCount,
                           uint16_t rule);
int CheckColloquialFormRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start,
                            uint16_t wordCount, uint16_t rule);
int CheckAdjectiveOrderRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start,
                            uint16_t wordCount, uint16_t rule);
int CheckLeadingVerbRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t wordCount,
                         uint16_t rule);
int CheckSplitNegativePronounRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start,
                                  uint16_t wordCount, uint16_t rule);
int CheckDoubledNRule(CVELT_Grammar* grammar, GramHit* hit, uint16_t start, uint16_t wordCount,
                      uint16_t rule);

// Adds 1 to a counter for "(", "[" or "{" and subtracts 1 for ")", "]" or "}".
struct BracketCounts {
    int round = 0;
    int square = 0;
    int curly = 0;
};
void CountBrackets(const char* text, size_t length, BracketCounts* counts);

// The phrase analysis the rules ask whether a span of words agrees: 0 with *accepted set (1
// accepted), or an error code. AnalysePhraseReadings unless another is set (none: it again).
using PhraseSpanAnalysis = int32_t (*)(CVELT_Grammar* grammar, uint16_t first, uint16_t last,
                                       uint16_t wordCount, uint8_t* accepted, uint8_t* bitmap,
                                       int bitmapLength);
void SetPhraseSpanAnalysis(PhraseSpanAnalysis analysis);

// Fills phase 3's slots of GramSlots().
void RegisterContextSpellingPhase();

} // namespace velt::gram
