// The key words of a document: the word forms gathered at the end of the text (occurrences.h's
// stage 2) are grouped by word, the most frequent kept, reduced to lemmas and written as the
// document's key-word list.
//
// Key-word store records after the occurrences' stages (formats of spillstore.h):
//   stage 3, after grouping ("l|ssll"): the group's total count, then each case variant's word,
//            pattern, count and occurrence-file offset, then an empty string
//   stage 4, after lemmatising ("ls|l"): count, lemma, the occurrence-file offsets of every
//            word form merged into the lemma, -1
//
// What must stay true: every step replaces the store with its result and leaves it empty on
// failure; the key-word list always ends with its zero inside the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/errors.h"
#include "word/summary/spillstore.h"

// Stage 2 into stage 3: runs of records with the same word (at most three variants to a group)
// become one record each; `distinct` gets the number of records written. 2 for a store without
// records or a damaged one,
// 6 when memory fails.
[[nodiscard]] tagVELTErrorCode GroupWordForms(SpillStore* keyWords, uint32_t* distinct);
// Stage 3 sorted by total count, highest first, keeping `limit` records (0: all).
[[nodiscard]] tagVELTErrorCode SortGroupsByCount(SpillStore* keyWords, uint32_t limit);
// Stage 3 sorted by word; equal words by their pattern, the higher first.
[[nodiscard]] tagVELTErrorCode SortGroupsByWord(SpillStore* keyWords);
// Stage 4 sorted by count, highest first.
[[nodiscard]] tagVELTErrorCode SortLemmasByCount(SpillStore* keyWords);

// Code page 866 texts compared with their letters lower-cased: below 0, 0 or above 0.
int CompareNoCase866(const char* left, const char* right);

inline constexpr uint32_t kQfStop = 1;
inline constexpr uint32_t kQfBonus = 2;
// The markers of a word's additional information: lines "QF STOP" and "QF BONUS" (ended by a
// zero, as the dictionary's records end them, by a line feed, or by the text's end); the OR of
// their bits.
uint32_t ReadQfMarkers(const char* text, size_t length);

// Writes up to `count` distinct lemmas of the stage-4 store (sorted by count), each cut at its
// first blank, converted to code page 1251 and ended by a zero, then a final zero. 0; 6 without
// a buffer, with size 0 or when a lemma does not fit (those before it stay, the list is ended);
// 2 for a damaged store. The store is freed on failure.
[[nodiscard]] tagVELTErrorCode WriteKeyWordList(char* out, uint16_t size, SpillStore* keyWords,
                                                uint16_t count);

// One lemma a word form may have: its text (code page 866, in the finder's text buffer), its
// weight and the class letter of its reading ('n', 'j', 'v'; 0 for a word without readings).
struct LemmaCandidate {
    const char* text;
    int32_t weight;
    char letter;
};
inline constexpr uint32_t kMaxLemmaCandidates = 10;
inline constexpr uint32_t kCandidateTextSize = 331;
inline constexpr uint32_t kLemmaEntries = 200;
inline constexpr uint32_t kLemmaEntriesRead = 190;

// Case flags of a word form for its lemmas.
inline constexpr int32_t kCaseLower = 0;
inline constexpr int32_t kCaseOther = 1;
inline constexpr int32_t kCaseCapitalised = 2;      // "8" inside a sentence
inline constexpr int32_t kCaseSentenceInitial = 10; // "8" as a sentence's first word

// The candidates of a word form (its letter case given back) with its count: how many were
// written to `out` (at most kMaxLemmaCandidates), their texts in `buffer`.
using LemmaCandidateFinder = uint32_t (*)(void* context, const char* word, int32_t caseFlags,
                                          int32_t count, LemmaCandidate* out, char* buffer,
                                          uint32_t size);

// Stage 3 (sorted by word) into stage 4: every word form's candidates of the allowed classes
// ("nj", or "njv" without `nounsAndAdjectivesOnly`, and those without readings) merged by lemma.
// 0, 2 for a damaged store or a failed file, 6 when memory fails; the store is empty on failure.
[[nodiscard]] tagVELTErrorCode LemmatiseKeyWords(SpillStore* keyWords, bool nounsAndAdjectivesOnly,
                                                 LemmaCandidateFinder finder, void* context);

// The key-word steps over the stage-2 store, each replacing it: grouping, the most frequent
// tenth of the word forms (all when that is none), lemmas, and the list of the `count` most
// frequent lemmas into the buffer; the store is left in stage 4 for the summary. The first
// failure frees the store and is returned.
[[nodiscard]] tagVELTErrorCode ComputeKeyWords(SpillStore* keyWords, uint16_t count,
                                               bool nounsAndAdjectivesOnly,
                                               LemmaCandidateFinder finder, void* context,
                                               char* buffer, uint16_t size);
