// The feature entries of a sentence for the style rules: every word's entries rebuilt from its
// readings (one entry per reading category, filled by the unit reader's fillers), the "PREPN"
// tag on prepositions, and the per-word entry ranges the phrase analysis reads.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

// 0, or 6 when a context is missing or an entry cannot be added.
int32_t BuildFeatureEntries(CVELT_Grammar* grammar);
// The entries of reading r of word j (nothing for a reading the morphology cannot describe).
void BuildReadingEntries(CVELT_Grammar* grammar, int j, int r);

// The special words that make an adjective or pronoun reading r of word j a noun: *result 1, 2
// or 3 by the word ("должен" before or after a verb, "силы духом", "старший по", "так" before a
// noun, a form after "более", "один из"), 0 for none. 0, 4 for a word outside the sentence, 6
// without a context.
int32_t CheckSpecialWord(CVELT_Grammar* grammar, int j, int r, uint8_t* result);
// "один из", "одна среди" ...: 3 when word k is "из" or "среди" after such a word, else 0.
int IsOneOfPhrase(const GramWorkspace& workspace, int k);
// "так" as word j that stands for a noun ("раз так", "так, что"): 1, else 0.
int IsTakPhrase(const GramSentenceContext& context, const GramWorkspace& workspace, int j);
// "всё более" after a preposition, for reading r of word j.
bool IsVseBolee(GramSentenceContext* context, const GramWorkspace& workspace, int j, int r);
// A superlative ("-айш", "-ейш" before the ending, or word list 5) in reading r of word j.
bool IsSuperlativeStem(CVELT_Grammar* grammar, int j, int r);
// After the entries: a preposition's entry after a later entry of kinds 3 to 10 or 23 swaps with
// it, and a pronoun read after a pronoun-like word comes first.
void ReorderWordEntries(GramSentenceContext* context, const GramWorkspace& workspace);
bool MarkQuotedWordEntry(GramSentenceContext* context, int entry);
bool MarkNounLikeEntry(GramSentenceContext* context, int entry);
bool HasNPrepositionBefore(GramSentenceContext* context, int word);
bool EntryAgreesWithKind(GramSentenceContext* context, int w, int entry, int d, uint8_t kind);

} // namespace velt::gram
