// The error operations after a check: a stored hit turned into up to four correction variants
// in the host's buffer (messages and replacement texts in code page 1251, positions in the
// host's text), the rule's name and explanation in UTF-16, and the rule's ignore flag and
// sub-kind mask.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

// Puts the NUL-separated arguments (inside argsSize bytes) into the "%s" places of format:
// 0 when exactly count arguments were used, 1 when the format has more or fewer places, 2 for a
// missing pointer or a text that would not fit budget bytes (nothing written past the budget),
// 3 for an argument over 200 bytes. What was formatted before a failure stays terminated.
int32_t FormatRuleMessage(char* out, size_t budget, const char* format, const char* args,
                          size_t argsSize, uint16_t count);

// Word index to positions: in the host's text (source) or in the working text of the sentence.
// An index at or past the word count stands for the place after the last word.
int32_t WordSourceStart(const GramWorkspace& workspace, const GramSentenceContext& context,
                        int index);
int32_t WordSourceEnd(const GramWorkspace& workspace, const GramSentenceContext& context,
                      int index);
int32_t WordWorkStart(const GramWorkspace& workspace, const GramSentenceContext& context,
                      int index);
int32_t WordWorkEnd(const GramWorkspace& workspace, const GramSentenceContext& context, int index);

// A code page 1251 rule name in UTF-16, at most max characters and a terminator.
void ToWideRuleName(const char* name, char16_t* out, size_t max);

// The rule number of an error index of the last check; -1 when out of range.
int RuleOfError(const CVELT_Grammar& grammar, uint16_t index, const GramHit** hit = nullptr);

// The describer of phase 0 (the sentence locator's findings): message = the hit's sub-kind.
int32_t DescribeSentenceScanError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                  const GramHit* hit, uint16_t wordCount,
                                  GramErrorDescription* description);

} // namespace velt::gram
