// Hyphenated compounds of the word-form rule: a first part standing in an oblique case where its
// normal form belongs («интернета-магазина» for «интернет-магазина»), the corrected word with the
// first part's capitals kept, and approximate-number compounds («день-два») whose first part has
// no plural.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_wordaccess.h"

struct _VELT_Article;

namespace velt::gram {

// The capitalisation of the rebuilt first part: 0 as the normal form stands, 1 a capital
// initial, 2 capitals throughout.
inline constexpr int kCompoundCaseAsNormal = 0;
inline constexpr int kCompoundCaseInitial = 1;
inline constexpr int kCompoundCaseAll = 2;

// The readings' normal forms come from the workspace (a reading keeps its article's class
// numbers, not its text), so the word's index goes with its view.

// The first part of a two-part word (kind 1, unit class 1, look-up mode 5) in an oblique case of
// a noun whose normal form is wanted there: tagged "NEIZM-", or the compound rebuilt with the
// normal form is a dictionary word. 0 with the reading number (1..), the second part's offset
// (the hyphen stands before it) and the case kind, all 0 when nothing is found; 6 without a
// context or the morphology, or for a rebuilt word that cannot be handled; 50 for an index at or
// past the word count. The sentence context's current word is restored.
int32_t CheckCompoundFirstPart(CVELT_Grammar* grammar, const WordDescription& word, uint16_t index,
                               const WordReading* readings, int* reading, int* hyphen,
                               int* caseKind);

// An approximate-number compound ("два", "две", "другой", "полтора", "полторы" after the hyphen):
// *noPlural when the first part's noun or adjective readings have no plural form, *poltora for
// "полтора"/"полторы". 0, or 6 without a context or the morphology.
int32_t CheckNumeralCompound(CVELT_Grammar* grammar, const WordDescription& word, uint16_t index,
                             const WordReading* readings, int* noPlural, int* poltora);

// How the first part as written (text, code page 866) is capitalised against its article: 0, or
// 6 for a missing argument, context, character class or morphology.
int32_t CompareGrammaticalKinds(CVELT_Grammar* grammar, const char* text, _VELT_Article* article,
                                int* caseKind);

// The corrected word: the normal form of reading (number 1..10), capitalised by the case kind
// (one outside 0..2 counts as 0), then the word as written from the hyphen before the second
// part's offset. 0, or 6 with an empty buffer when it does not fit or an argument is bad.
int32_t BuildCompoundCorrection(CVELT_Grammar* grammar, const WordDescription& word, uint16_t index,
                                const WordReading* readings, int number, int hyphen, int caseKind,
                                char* out, size_t size);

} // namespace velt::gram
