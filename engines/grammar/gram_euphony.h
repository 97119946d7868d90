// Rule phases 6 and 7: hard-to-pronounce clusters of vowels or consonants where two words meet,
// and tokens in which a digit stands for a mark typed without the shift key or Latin and
// Cyrillic letters are mixed, with their describers.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

// The letter sets of the word joins (code page 866, lower case).
bool IsJunctionVowel(uint8_t c);
bool IsClusterVowel(uint8_t c);
bool IsJunctionConsonant(uint8_t c);
bool IsClusterConsonant(uint8_t c);

// The mark a digit at a word's end stands for, and the second proposal (0 none); false for a
// digit that is never reported.
bool DigitMark(uint8_t digit, char* mark, char* second);

// The single-letter look-alikes between the alphabets: 0 when the letter has none.
uint8_t LatinToCyrillic(uint8_t c);
uint8_t CyrillicToLatin(uint8_t c);

int32_t CheckEuphonyRules(void* grammar, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                          const uint8_t* ruleFlags);
int32_t DescribeEuphonyError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                             const GramHit* hit, uint16_t wordCount, GramErrorDescription* d);
int32_t CheckMixedTokenRules(void* grammar, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                             const uint8_t* ruleFlags);
int32_t DescribeMixedTokenError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                const GramHit* hit, uint16_t wordCount, GramErrorDescription* d);

} // namespace velt::gram
