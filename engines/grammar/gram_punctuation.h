// Rule phase 4: the punctuation between words. Rule 0 a gap the sentence analysis classed as
// faulty, rule 1 a sentence-ending period before a lower-case word, rule 2 a blank before a
// closing mark or after an opening bracket, rule 3 a capital letter inside the sentence with no
// period before it; the describer builds the corrections from the gap text.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

// The longest gap the phase looks at: a longer one ends its call (rules 0 and 2) or leaves
// rule 3's variant without a correction.
inline constexpr uint16_t kLongestPunctuationGap = 199;

int32_t CheckPunctuationRules(void* grammar, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                              const uint8_t* ruleFlags);
int32_t DescribePunctuationError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                 const GramHit* hit, uint16_t wordCount, GramErrorDescription* d);

} // namespace velt::gram
