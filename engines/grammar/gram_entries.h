// The feature entries of a sentence for the style rules: every word's entries rebuilt from its
// readings (one entry per reading category, filled by the unit reader's fillers), the "PREPN"
// tag on prepositions, and the per-word entry ranges the phrase analysis reads.
#pragma once

#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

// 0, or 6 when a context is missing or an entry cannot be added.
int32_t BuildFeatureEntries(CVELT_Grammar* grammar);
// The entries of reading r of word j (nothing for a reading the morphology cannot describe).
void BuildReadingEntries(CVELT_Grammar* grammar, int j, int r);

} // namespace velt::gram
