/*
 * Pairs each word rule check with the describer of its errors under one phase number in the shared
 * slot table, so that both can be looked up by the same index.
 */
#include "engines/grammar/gram_wordphases.h"

#include "engines/grammar/gram_euphony.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_inner.h"
#include "engines/grammar/gram_prepositions.h"
#include "engines/grammar/gram_punctuation.h"

namespace velt::gram {

void RegisterWordPhases() {
    GramSlotTable& slots = GramSlots();
    slots.phases[4] = CheckPunctuationRules;
    slots.describers[4] = DescribePunctuationError;
    slots.phases[5] = CheckPrepositionFormRules;
    slots.describers[5] = DescribePrepositionFormError;
    slots.phases[6] = CheckEuphonyRules;
    slots.describers[6] = DescribeEuphonyError;
    slots.phases[7] = CheckMixedTokenRules;
    slots.describers[7] = DescribeMixedTokenError;
    // Has no phase number and no describer, hence a slot apart.
    slots.innerPhrases = PrecomputeInnerPhrases;
}

} // namespace velt::gram
