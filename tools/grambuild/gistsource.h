// The source of the summary section, ru/gists.txt: one cue pattern a line,
// "FLAGS tokens... | reason", the cue word in brackets ("0x0020 в [заключение] , | ..."); words
// in lower case (ё is written as е), punctuation "," "-" "." ":" ";", "^" the sentence start,
// "*" any word, "?" any other punctuation run; "#" lines are comments.
#pragma once

#include <string>
#include <vector>

#include "tools/grambuild/gistsencode.h"

namespace velt::grambuild {

// The flags a pattern may carry: the weight flags, JoinPrevious and the exclusion.
inline constexpr uint16_t kGistsPatternFlags = 0x47FF;

// The patterns, code page 866; false with the line's number and what is wrong.
bool ParseGists(const std::string& utf8, std::vector<gists::CuePattern>* out, std::string* error);

} // namespace velt::grambuild
