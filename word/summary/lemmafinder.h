// The lemmas of a word form from the grammar dictionary: the word is analysed alone, each
// reading's normal form is a candidate of its class letter, weighted by the form's count and
// the dictionary's STOP and BONUS tags. This is the engine's own finder (keywords.h's callback).
#pragma once

#include <cstdint>

#include "word/summary/keywords.h"

namespace velt::gram {
class CVELT_GrammarDic;
}

// The class letter of a reading's class code (its paradigm group) and fourth code number:
// 'n' noun, 'j' adjective, 'v' verb, '?' never a key word, '-' the reading is dropped.
char LemmaClassLetter(int32_t classCode, int32_t fourthCode);

// The finder over a grammar dictionary (`context`, with its dictionary open): the word form in
// code page 866 with its case, its case flags and count. The candidates (at most
// kMaxLemmaCandidates) go to `out`, their texts into `buffer`; their number is returned, 0 when
// the dictionary or its analysis fails or the word is 33 characters or longer.
uint32_t FindLemmaCandidates(void* context, const char* word, int32_t caseFlags, int32_t count,
                             LemmaCandidate* out, char* buffer, uint32_t size);
