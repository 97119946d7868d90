// A reader of INI-style text files (setup32.inf of the installation): a named entry of a
// section, or the list of a section's keys. The files come from outside, so nothing is read
// past a line's end or written past the caller's size: a line longer than kIniLineMax bytes is
// skipped whole (its tail is never taken for a section or key), and a value that does not fit
// the caller's buffer is not found.
#pragma once

#include <cstdint>

inline constexpr uint32_t kIniLineMax = 4095; // bytes of a line without its line end

// With a key the entry's value, without one the section's key list (ReadIniSectionKeys);
// when neither is found the default, cut to size - 1 bytes. Answers the length of the text
// in out without its terminator; 0 and nothing written when section, default, out or path is
// missing or size is 0.
uint32_t ReadIniValue(const char* section, const char* key, const char* defaultText, char* out,
                      uint32_t size, const char* path);

// Section and key compare without regard to ASCII case; the key must be followed directly by
// "=". The value loses its leading bytes up to 0x20, its trailing bytes below 0x21 and then a
// pair of enclosing double quotes. 1 when found and copied with its terminator (*size then its
// length plus one); 0 when missing, or when the value is size - 1 bytes or longer (out and
// *size unchanged).
int ReadIniEntry(const char* section, const char* key, char* out, uint32_t* size, const char* path);

// The keys of the section's entries (lines not blank and not beginning with ";" or "'"), each
// from its first byte above 0x20 to the first "=" or byte below 0x20, each with a NUL and a
// final NUL after the last. 1 when the section has entries and they fit in *size - 2 bytes
// (*size then their length, terminators of the keys included); 0 otherwise, with an empty list
// and *size reduced by one when the keys did not fit.
int ReadIniSectionKeys(const char* section, char* out, uint32_t* size, const char* path);
