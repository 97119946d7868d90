// The Russian feature sets over article information already read: the analysis rules read a
// part's information once and build its sets from it, as GetItemFeatureSets does from the item.
#pragma once

#include <cstdint>

#include "morph/analysis.h"
#include "morph/lang/morfrus.h"

// GetItemFeatureSets of an item whose article (its group looked up) and information
// GetArticleInfo gave; records and out as there, outCount required.
tagVELTErrorCode RusFeatureSets(CVELT_MorfRus* morf, const _VELT_Article& article,
                                tagArticleInfo info, const tagMatchRecord* records, int32_t count,
                                tagFeatureSet* out, int32_t* outCount, int32_t capacity);

// The preposition's bits of the matched forms: for each form c (a case, 0 to 5) the bits c + 6k,
// k = 0 to 11, every number, gender and animacy of that case. True when a form was a case.
bool PrepositionFeatureBits(tagFeatureSet* set, const tagMatchRecord* records, int32_t count);
