// Fixed expressions (nine key words) whose words get one neutral entry, and the
// prepositions that stand without a noun of their own.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

// Test 0: an analysed word of unit class 1; 1, 2, 3: its look-up flags against the value under
// 0xC0, 0x0F, 0xCF. False for a word that is not analysed or of another class.
bool TestWordRecordKind(const SentenceWord& word, int test, uint8_t value);

// Bit w (most significant bit of byte w / 8 first) set for each word of a fixed expression. 0,
// or 6 without a grammar object, a mask or a positive length.
int32_t MarkFixedExpressions(CVELT_Grammar* grammar, uint8_t* mask, int length);

// 0 an ordinary preposition, 1 a neutral entry of kind 23 (a pair's first preposition sharing
// the noun, "ради" after its noun, "спустя" after a time noun), 2 one of kind 20 (before an
// abbreviation-like word or a capitalised name after a full stop: "о. Кипр").
int CheckPrepositionWithoutNoun(const GramSentenceContext* context, const GramWorkspace* ws,
                                int index);

} // namespace velt::gram
