// Readability statistics: counts of the sentences a host adds after checking them, and the
// eleven label and value pairs made of them (counts, averages, readability figures).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_grammar.h"

namespace velt::gram {

inline constexpr uint16_t kGramStatsPairs = 11;
inline constexpr size_t kGramStatsTextSize = 1100;

// Writes 11 to *pairs; with countOnly 0 also the pairs (label, NUL, value, NUL, ...) in code
// page 866 into buffer, ending early at a string that would not fit budget bytes.
void BuildStatsStrings(const GramStatsCounters& counters, int32_t countOnly, uint16_t* pairs,
                       char* buffer, size_t budget);

// The statistics dialog: {owner, value, the pairs in code page 1251}; 1 OK, 0 cancelled.
using GramStatsDialog = int32_t (*)(void* owner, uintptr_t value, const char* text);
void SetGramStatsDialog(GramStatsDialog dialog);

} // namespace velt::gram
