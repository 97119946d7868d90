// The word access service: one word of the analysed sentence with its readings, as the rule
// code and the word-information query read it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

inline constexpr int kWordInfoReadings = 20;
inline constexpr size_t kWordInfoFormBytes = 64;

struct GramWordInfoReading {
    int32_t code;                   // the reading's paradigm class
    char form[kWordInfoFormBytes];  // normal form, code page 1251, cut to 63 bytes
    int32_t flag;                   // the reading carries any of the six low flag bits
};
struct GramWordInfo {
    uint16_t index;
    uint16_t start;  // in the host's text
    uint16_t length; // 0 when negative
    uint32_t state;  // 1 with dictionary readings; 2 a word without; 0 a token not analysed
    uint16_t firstCount;
    uint16_t secondCount;
    GramWordInfoReading readings[kWordInfoReadings];
    uint16_t unitClass;
};

// The word record of word index and its readings: false for an index outside the sentence.
struct SentenceWordView {
    const SentenceWord* word;
    const SentenceReading* readings; // word->readingCount + word->secondReadingCount of them
    const char (*forms)[kReadingFormText];
};
bool GetSentenceWord(CVELT_IGrammarDic* dic, GramWorkBuffer& work, uint16_t index,
                     SentenceWordView* view);

// 0, or 13 when the word or its readings cannot be produced.
int32_t FillWordInfo(CVELT_IGrammarDic* dic, GramWorkBuffer& work, uint16_t index,
                     GramWordInfo* out);

} // namespace velt::gram
