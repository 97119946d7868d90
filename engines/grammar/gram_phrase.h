// The phrase workspace: the odometer over one feature entry per word, and the operations that
// measure, lay out, fill and link the 2880-byte workspace of one reading combination, with its
// accessors. Feature bitmaps are the 72-bit ones of the conditions (bit n = ((animacy * 3 +
// gender) * 2 + number) * 6 + case); two agree when they share a bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_phrase_records.h"

namespace velt::gram {

// The fixed bitmaps: every instrumental, every genitive plural (the partitive mask too), every
// nominative.
extern const uint8_t kPhraseInstrumental[kFeatureBitmapBytes];
extern const uint8_t kPhraseGenitivePlural[kFeatureBitmapBytes];
extern const uint8_t kPhraseNominative[kFeatureBitmapBytes];

bool BitmapsAgree(const uint8_t* a, const uint8_t* b);

// The first feature entry of word k and the end of its entries (first == end: none).
int WordEntryBegin(const GramSentenceContext* context, int word);
int WordEntryEnd(const GramSentenceContext* context, int word);

// The chosen entry of word j - 1 meets the nominative, and word j has an entry of kind 14 that
// does too, or one of kind 13 (bit 6 ignored): the numeral goes on in word j.
bool NextWordContinuesNumeral(GramSentenceContext* context, const uint8_t* const* entries, int j);

// Points every word of the sentence at its first entry (none without entries) and readies the
// odometer over [first, last]: false for a span of no word with entries, longer than 60, or a
// limit above 60.
bool BeginReadingCombinations(GramSentenceContext* context, const uint8_t** entries, int limit,
                              int first, int last, ReadingOdometer* odometer);
// Steps to the next combination; done after the last. The caller then points every word with
// a choice c >= 0 at its entry first + c (PointAtChoices).
void NextReadingCombination(ReadingOdometer* odometer);
void PointAtChoices(GramSentenceContext* context, const ReadingOdometer& odometer,
                    const uint8_t** entries);

// Counts the span's nodes and answers the size the layout needs.
size_t MeasurePhraseWorkspace(GramSentenceContext* context, const uint8_t* const* entries,
                              PhrasePrepositionList* prepositions, PartitiveRecord* partitive,
                              const PhraseSpanRecord& span);
// 0, or 6 for a size of 0, above 2880 or no area.
int32_t LayOutPhraseWorkspace(PhraseWorkspace* workspace, uint8_t* area, size_t size);
void FillPhraseWorkspace(GramSentenceContext* context, const uint8_t* const* entries,
                         PartitiveRecord* partitive, const PhrasePrepositionList& prepositions,
                         const PhraseSkipRecord& skip, const PhraseSpanRecord& span);
// The whole-sentence build: fill, attach the members, keep the partitive groups, link.
void BuildPhraseLinks(GramSentenceContext* context, const uint8_t* const* entries,
                      PartitiveRecord* partitive, const PhrasePrepositionList& prepositions,
                      const PhraseSkipRecord& skip);
void UpdatePhraseTotals(PhraseWorkspace* workspace);
// Clears the workspace, keeping its kept limit.
void ResetPhraseWorkspace(PhraseWorkspace* workspace);

// Accessors: 0 or false for a missing workspace or an index out of range.
int GetPhraseGroupCount(const PhraseWorkspace* w);
int GetPhraseMemberCount(const PhraseWorkspace* w);
int GetPhraseLinkCount(const PhraseWorkspace* w);
int GetPhraseItemTotal(const PhraseWorkspace* w);
int GetPhraseDependentCount(const PhraseWorkspace* w);
int GetPhraseGroupIndex(const PhraseWorkspace* w, int i);
int GetPhraseLinkIndex(const PhraseWorkspace* w, int i);
int GetPhraseMemberIndex(const PhraseWorkspace* w, int i);
int GetPhraseGroupWord(const PhraseWorkspace* w, int i);
int GetPhraseLinkWord(const PhraseWorkspace* w, int i);
int GetPhraseMemberWord(const PhraseWorkspace* w, int i);
int GetPhraseDependentWord(const PhraseWorkspace* w, int e);
bool IsPlainPhraseGroup(const PhraseWorkspace* w, int i);
// True also for a bad index.
bool PhraseMemberUnattached(const PhraseWorkspace* w, int i);
bool PhraseLinkUnattached(const PhraseWorkspace* w, int i);
bool PhraseDependentUnattached(const PhraseWorkspace* w, int e);
bool ComparePhraseEntries(const PhraseWorkspace* w, int a, int b);
bool NodesAgree(const PhraseWorkspace* w, int count, const int* nodes, int limit);
// Appends group g to dependent e's candidates; bad indexes are ignored.
void AddPhraseHead(PhraseWorkspace* w, int g, int e);

} // namespace velt::gram
