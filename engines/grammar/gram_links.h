// The link search: assigns each dependent of the phrase workspace one head so that the
// assignment passes the eight tests, and the helpers the sentence analysis runs around it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_phrase_records.h"

namespace velt::gram {

struct LinkSearchResult {
    int32_t cost; // steps spent; above 3000 the search gave up
    int type;     // sentence type, -1 none
    int type2;    // a candidate type and its word
    int word2;
};

LinkSearchResult SearchLinkAssignment(GramSentenceContext* context, const uint8_t* const* entries,
                                      const PhrasePrepositionList& prepositions,
                                      const PartitiveRecord& partitive, PhraseSkipRecord* skip);
// The verb's bitmap of a kind-80/81 entry into out (9 bytes).
void BuildPredicatePattern(const uint8_t* entry, uint8_t* out);
void ExtendPrepositionCandidates(GramSentenceContext* context);
void ReduceSubjectClusters(GramSentenceContext* context, const uint8_t* const* entries,
                           PhraseSkipRecord* skip);

// Word routines over the per-word ranges and the working text.
// Letters and hyphens of a word, lower-cased, one run of other characters after the first part
// skipped: the count copied (0 when it does not fit).
size_t CopyWorkingWordText(char* out, size_t size, const char* text, size_t length);
size_t CopySpanWordText(const GramSentenceContext& context, int word, char* out, size_t size);
// False when the words' texts are equal, or к/ко, в/во.
bool AreDifferentWords(const GramSentenceContext& context, int a, int b);
// Mode 0 "из" or "среди", 1 "по", 2 "лишь" or "только".
bool IsWordOfSet(const GramSentenceContext& context, int mode, int word);
inline bool IsParticleKind(uint8_t kind) {
    return kind >= 3 && kind <= 10;
}

} // namespace velt::gram
