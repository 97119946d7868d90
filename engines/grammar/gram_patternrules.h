// Rule phase 8: the pattern rules of the grammar dictionary's PATTERN and FUNCTOR sections. An
// 'i' entry is tried where a word's additional information points at one of its records; an
// 'a' entry on every sentence. Rule 10 also joins words written apart (the built-in check).
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_patternmatch.h"

namespace velt::gram {

// The phase function of the driver's phase-8 slot: the next hit behind the one in *hit, or
// hitClass 0. 0; 6 a context, the storage or memory missing; 55 a section missing; 4 a read
// fails, an index line is malformed or the matcher reports an internal code.
int32_t CheckPatternRules(void* subject, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                          const uint8_t* ruleFlags);

// The phase's describer: the message (the record's template expanded over the elements a
// re-match records, or the entry's title), the span and, for the built-in join and the
// single-word report, the correction.
int32_t DescribePatternError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                             const GramHit* hit, uint16_t wordCount, GramErrorDescription* d);

// The word services of the matcher over the checker's sentence.
class GrammarPatternServices : public PatternWordServices {
public:
    explicit GrammarPatternServices(CVELT_Grammar* grammar) : grammar_(grammar) {}
    int32_t HasCategory(uint16_t word, int part, uint16_t code, bool* out) override;
    int32_t TextEquals(uint16_t word, int part, const char* text, bool* out) override;
    int32_t HasLemma(uint16_t word, int part, const char* name, bool* out) override;
    int32_t MatchArticle(uint16_t word, int part, const char* wanted, bool* out) override;
    int32_t PartCount(uint16_t word, uint16_t* out) override;
    int32_t ModelCheck(uint16_t word, int part, uint16_t code, bool first, bool* out) override;
    int32_t FeatureCode(uint16_t code, const uint8_t codes[9], bool* out) override;
    int32_t NotAllLowerCase(uint16_t word, bool* out) override;
    int32_t InnerPhrase(uint16_t word, uint16_t kind, bool* found, uint16_t* endWord,
                        uint8_t codes[9]) override;
    int32_t SpanAroundInnerPhrase(uint16_t first, uint16_t last, bool* out) override;
    int32_t CompactTextAfter(uint16_t word, std::string* out) override;

private:
    CVELT_Grammar* grammar_;
};

// Puts the phase and its describer into the driver's slots.
void RegisterPatternRules();

} // namespace velt::gram
