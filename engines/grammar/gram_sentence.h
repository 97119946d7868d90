// The sentence analysis: the working text of a chunk and its position map, the whole-token and
// word-unit readers, the punctuation-run scanner that decides where a sentence ends, and the
// three steps the check driver runs for each sentence (locate, split, look up). Everything is
// reached through the dictionary layer's contexts, so a stand-alone dictionary layer runs it too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_sentence_records.h"

namespace velt::gram {

// Contexts 0 and 1 of a dictionary layer; false when either is missing.
bool GetAnalysisContexts(CVELT_IGrammarDic* dic, GramSentenceContext** sentence,
                         GramWorkspace** workspace);

void InitSentenceContext(GramSentenceContext* context);

// Copies a chunk into out (optional hyphens dropped, internal code 5 as "-", "Ё"/"ё" as
// "Е"/"е") and writes each kept character's chunk offset into map, then the chunk length: the
// working length, 0 for a chunk longer than the map.
uint16_t NormalizeChunk(const char* chunk, size_t length, char* out, uint16_t* map);

enum class TokenShape { kPlain, kMixedLatinCyrillic, kOther };
struct TokenInfo {
    uint16_t length;
    TokenShape shape;
    bool innerPunctuation;
};
// The token at start of the working text (before trailing characters are cut).
TokenInfo ClassifyTokenShape(const uint8_t* text, size_t start, size_t end);

// A Latin word, an apostrophe-like mark and a Russian case ending.
bool IsLatinWordWithCaseEnding(const uint8_t* text, size_t length);

// The shape of the unit at the context's unit start; sets the unit end, the hyphen position and
// for shape 1 the word text and its capitalisation.
int16_t MeasureWordUnit(GramSentenceContext* context);
int16_t ReadWordUnit(GramSentenceContext* context);

// Looks the token up in the dictionaries opened for the check: -2 failure, -1 nothing, 1 a full
// match, 2 another; *formEndsInStop when a returned form ends in ".".
int32_t LookUpWholeToken(CVELT_IGrammarDic* dic, const char* token, size_t length,
                         bool* formEndsInStop);

// The punctuation run after the unit just read: its flags, -1 without a checker or context.
int32_t ScanSentenceCharacters(CVELT_IGrammarDic* dic);

int32_t LocateSentence(CVELT_IGrammarDic* dic, GramHit* hit, const GramSentenceDescriptor* block,
                       GramSentenceBounds* bounds, GramWorkBuffer* work,
                       const GramPhaseRules* rules);
int32_t SplitSentenceIntoWords(CVELT_IGrammarDic* dic, const GramSentenceDescriptor* block,
                               const GramSentenceBounds* bounds, GramWorkBuffer* work);
int32_t LookUpSentenceWords(CVELT_IGrammarDic* dic, uint16_t wordCount, GramWorkBuffer* work,
                            int keepAll);

// The reading array in the work buffer; null when the buffer is too small for it.
SentenceReading* SentenceReadings(GramWorkBuffer* work);

// Fills the analysis slots of GramSlots().
void RegisterSentenceAnalysis();

} // namespace velt::gram
