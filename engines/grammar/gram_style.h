// Rule phases 1 and 2: words whose unit class marks a typing error, and the style rules (chains
// of genitives and of prepositional groups, the outcomes of the sentence's phrase analysis,
// doubtful word forms, a preposition before a verb, too many relative pronouns), with their
// describers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

// Phase 1 over the word workspace: at most one hit a pass. 0.
int32_t CheckTokenClassRules(void* workspace, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                             const uint8_t* ruleFlags);
int32_t DescribeTokenClassError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                const GramHit* hit, uint16_t wordCount,
                                GramErrorDescription* description);
// The message of a phase-1 unit class.
int TokenClassMessage(int16_t unitClass);

// Phase 2 over the grammar object: 0; 4 when the entries or the phrase analysis fail; 6
// without the grammar object or a context.
int32_t CheckSyntaxStyleRules(void* grammar, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                              const uint8_t* ruleFlags);
int32_t DescribeSyntaxStyleError(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                 const GramHit* hit, uint16_t wordCount,
                                 GramErrorDescription* description);

// Words of kind 1 and unit class 1 whose readings hold "который" (in *a) or "чей" (in *b).
void CountRelativePronouns(const GramWorkspace& workspace, GramSentenceContext* context, int* a,
                           int* b);
// For every word below the word count: no run flag 0x0100, readings, the first of class 2.
bool KeyWordIsPlainClass2(const GramWorkspace* workspace, int index);
// After a preposition (key word k) the pronoun k + 1: 1 or 2 an н-less form where the н-form is
// due, 3 an н-form where the н-less one is due, 0 none.
int ClassifyPronounAfterPreposition(GramSentenceContext* context, const GramWorkspace& workspace,
                                    int k);
// One of the 138 stems that "по" turns into an adverb written with a hyphen (code page 866).
bool IsPoAdverbStem(const char* text, size_t length);

// Puts both phases and their describers into the driver's slots.
void RegisterStyleRules();

} // namespace velt::gram
