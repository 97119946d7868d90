// Small routines on zero-terminated 8-bit and UTF-16 strings. They know nothing of languages:
// white space is 9 to 13 and 32, digits are "0" to "9", letters are ASCII "a" to "z", "A" to "Z".
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Character tests.
bool IsSpaceChar(char c);
bool IsSpaceCharW(char16_t c);
bool IsDigitChar(char c);
bool IsDigitCharW(char16_t c);
char ToUpperAsciiChar(char c);
// The last character; 0 for none or an empty string.
char GetLastChar(const char* text);

// Editing in place; each returns the string it was given, none for none. Sizes are the room of
// the buffer (in characters, terminator included); a string without a terminator within its room
// is taken as ending there and gets one.
char* TrimLeading(char* text, uint32_t size);
char16_t* TrimLeadingW(char16_t* text, uint32_t size);
char* TrimTrailing(char* text);
char16_t* TrimTrailingW(char16_t* text);
// Trailing, then leading trimming.
char* TrimWhitespace(char* text, uint32_t size);
char16_t* TrimWhitespaceW(char16_t* text, uint32_t size);
char* UpperCaseAscii(char* text);
// Removes `count` bytes at `position` of a buffer of `length` bytes: the bytes behind them move
// down and the freed bytes at the end become 0. A range that passes the end is cut at the end.
void* DeleteBytesInBuffer(void* buffer, uint32_t length, uint32_t position, uint32_t count);

// With a size and a source: the source copied, cut to size - 1 bytes when it does not fit, and
// terminated. Returns the destination.
char* CopyStringTruncated(char* destination, const char* source, uint32_t size);
// Characters before the terminator; 0 for none.
size_t StringLengthW(const char16_t* text);
// A new copy (release it with delete[]); none for none or when out of memory.
char* DuplicateStringA(const char* text);
char16_t* DuplicateStringW(const char16_t* text);

// Copies the template into the destination with "%%" written as "%" and "%N" (decimal N) as
// argument N counting from 0; a none argument, or one that is not there, is written as "null". A
// "%" before anything else is dropped. The result is cut to size - 1 characters and always
// terminated. Returns the destination.
char* FormatPositional(char* destination, uint32_t size, const char* pattern,
                       std::initializer_list<const char*> arguments);
template <typename... Arguments>
char* FormatPositional(char* destination, uint32_t size, const char* pattern,
                       Arguments... arguments) {
    return FormatPositional(destination, size, pattern,
                            std::initializer_list<const char*>{arguments...});
}

// Room IntToStringW needs: 32 binary digits and the terminator ("-" only comes with base 10).
inline constexpr uint32_t kIntToStringRoom = 33;
// The value in the base (2 to 36; digits "0" to "9", "a" to "z"), most significant first. In base
// 10 a negative value is written with "-"; other bases write the value's 32 bits as unsigned.
// A base outside 2 to 36 leaves an empty string. Returns the destination; none for none.
char16_t* IntToStringW(int32_t value, char16_t* destination, int32_t base);
// The decimal value at the start of the text after white space, with an optional "-" or "+"; 0
// without digits or for none. Digits accumulate modulo 2^32 (no overflow check).
int32_t ParseIntW(const char16_t* text);
