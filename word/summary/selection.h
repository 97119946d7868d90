// Sentence weighting and selection of the summary engine: the key words' lemmas give every
// sentence a score, its length and cue flags adjust it, and the sentences are taken in the order
// of their weights (with the neighbours they need) and graded by the share of the text's
// characters the summary covers once they are in it.
//
// Intermediate stores (8-byte records, little-endian):
//   pairs: sentence number, sum of its key words' counts; by sentence number
//   weighted sentences: sentence number, weight; by weight, the highest first
//
// What must stay true: no sentence but a heading under the heading rule reaches the heading
// weight; a sentence whose cues make its weight negative never appears in a summary.
#pragma once

#include <cstdint>

#include "base/errors.h"
#include "word/summary/spillstore.h"

inline constexpr int32_t kHeadingWeight = 10000000;
inline constexpr int32_t kHighestScore = 9999999;

// The flags of CreateSummary.
inline constexpr uint16_t kGradeEverySentence = 0x0001; // grade on after the size is passed
inline constexpr uint16_t kHeadingRule = 0x0002;        // headings first, class 0

// The size's units.
inline constexpr uint16_t kUnitCharacters = 1;
inline constexpr uint16_t kUnitWords = 2;
inline constexpr uint16_t kUnitSentences = 3;

// The length factor (out of 256) of a sentence of n words.
int32_t LengthFactor(int32_t words);

// Pairs from the stage-4 key-word store and the occurrence file, which is deleted in every case;
// the key-word store is freed. 0, 2 for an empty store, a damaged record or a file failure, 6
// when memory fails.
[[nodiscard]] tagVELTErrorCode BuildSentenceWeights(SpillStore* pairs, SpillStore* keyWords,
                                                    const char* occurrenceFile);

// The pairs (in `store`) into weighted sentences (back in `store`) over the sentence file, for
// a document of `words` words. 0, 2 or 6; the store is empty on failure.
[[nodiscard]] tagVELTErrorCode WeighSentences(SpillStore* store, const char* sentenceFile,
                                              int32_t words, uint32_t size, uint16_t unit,
                                              uint16_t flags);

// The weighted sentences (in `store`) taken in rank order, with the sentences before them that
// they join and those after that they run on into, until the size (in the unit) is passed; the
// sentence file is marked as they are taken and deleted at the end. `store` then holds the
// graded SummaryRecords in document order, and `grade` tells where the size was passed: with
// kGradeEverySentence the rounded-down percentage of the last group closed before it, else
// 100; 101 when the whole text fits. 0, 2 or 6; the store is empty on failure.
[[nodiscard]] tagVELTErrorCode SelectSentences(SpillStore* store, const char* sentenceFile,
                                               int32_t characters, uint32_t size, uint16_t unit,
                                               uint16_t flags, uint8_t* grade);

// The class histogram: per class 0 to 100, the sentences of that class.
struct ClassHistogram {
    int32_t counts[101];
};
// The taken sentences (10 bytes: number, start, length) in the order taken, as many as `taken`
// minus `excluded`, into graded sentences (12 bytes: number, start, length, class, 0) by the
// histogram. 0, 2 or 6.
[[nodiscard]] tagVELTErrorCode AssignClasses(SpillStore* graded, SpillStore* takenStore,
                                             uint32_t taken, uint32_t excluded,
                                             ClassHistogram* histogram);

struct DocStats;
// CreateSummary's steps: the size in its unit (a percentage of the characters for unit 0,
// limited to 100; else limited to the text's total in the unit), the pairs of the stage-4
// key-word store and the occurrence file, the weighting and the selection over the sentence
// file. Both files are deleted and the key-word store freed; `summary` holds the
// SummaryRecords. 0, 2 (also for an unknown unit) or 6; the summary store is empty on failure.
[[nodiscard]] tagVELTErrorCode BuildSummary(SpillStore* summary, SpillStore* keyWords,
                                            const char* occurrenceFile, const char* sentenceFile,
                                            const DocStats& stats, uint32_t size, uint16_t unit,
                                            uint16_t flags, uint8_t* grade);
