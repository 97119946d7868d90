// The link search: assigns each dependent of the phrase workspace one head so that the
// assignment passes the eight tests, and the helpers the sentence analysis runs around it.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_phrase_records.h"

namespace velt::gram {

struct LinkSearchResult {
    int32_t cost;  // steps spent; above 3000 the search gave up
    int type;      // sentence type, -1 none
    int type2;     // a candidate type and its word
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

} // namespace velt::gram
