// The host's output lines, in UTF-8: one line per finding, "LINE:COLUMN: WORD: WHAT", with the
// first suggestions after "; suggestions: "; and the last line that sums up the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/velthost/hostrun.h"

namespace velthost {

// A run without white space of more than this many characters is shown cut, with its length.
inline constexpr size_t kShownWordUnits = 40;

std::string FormatFinding(const Finding& finding, std::u16string_view text);
std::string FormatFailure(const EngineFailure& failure);
std::string FormatSummary(const CheckTotals& totals, double seconds);
// "velthost: 37%" after a carriage return, for a terminal's standard error.
std::string FormatProgress(uint64_t done, uint64_t total);

} // namespace velthost
