// UTF-16 text Word or a host wrote, brought into a caller's 8-bit buffer one byte per UTF-16 unit:
// a character the code page lacks, and each half of a surrogate pair, becomes '?'. A range of
// the document from p to q therefore reads as q - p characters, which the summary's reader counts
// on to keep its positions.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads at most `maxUnits` units of `text` (fewer at a terminator) and writes at most room - 1
// bytes and a terminator into `target`; nothing when room is 0. Answers the bytes written without
// the terminator.
size_t NarrowEachUnit(char* target, size_t room, const char16_t* text, size_t maxUnits,
                      uint32_t codePage);

// Converts an 8-bit text into `target` of `room` units (room > 0), cut to room - 1 characters
// and terminated; answers its length, or -1 when the code page cannot convert it (the target then
// holds an empty text).
int64_t WidenText(char16_t* target, size_t room, const char* text, uint32_t codePage);
