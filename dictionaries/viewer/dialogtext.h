// The texts of the viewer's string tables as its message dialog shows them: every text carries
// an end mark '#', and "$ " stands for a line break. Portable, so that its cases run natively.
#pragma once

#include <cstddef>

// The message dialog's text buffers, terminator included.
constexpr size_t kDialogTextSize = 2048;

// The entry's units up to its first '#' into text (kDialogTextSize units, always terminated),
// each '$' with the unit after it as CR LF; at most kDialogTextSize - 1 units, and a line
// break that does not fit whole is left out. Answers the count written.
size_t DialogTextFromEntry(const char16_t* units, size_t count, char16_t* text);
