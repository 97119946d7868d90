// Bounded text conversions of the hyphenator glue: a text that does not fit is refused, never
// cut, since a cut path names another file and a cut word is another word.
#pragma once

#include <cstddef>
#include <cstdint>

// UTF-16 into an ANSI buffer of size bytes, always terminated; none gives the empty text.
// False (and the empty text) when the text does not fit or the code page cannot take it.
bool HyphWideToAnsi(char* dst, size_t size, const char16_t* src, uint32_t codePage);
// ANSI into a UTF-16 buffer of size characters, on the same terms.
bool HyphAnsiToWide(char16_t* dst, size_t size, const char* src, uint32_t codePage);
// Characters before the terminator, at most limit.
size_t HyphWideLength(const char16_t* text, size_t limit);
