// Text between 8-bit code pages and UTF-16 with the core's length conventions, and character
// tests that work on every Windows platform. The single-byte code pages 437, 866, 874, 1250 to
// 1257 and 20866 (KOI8-R) are converted by the project's own tables, identically in every build and
// without best fit; other code pages go to the system (natively they fail).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/systraits.h"

// Code-page numbers with a meaning of their own.
namespace codepage {
inline constexpr uint32_t Ansi = 0;       // CP_ACP, the system's ANSI code page
inline constexpr uint32_t Oem = 1;        // CP_OEMCP
inline constexpr uint32_t ThreadAnsi = 3; // CP_THREAD_ACP
inline constexpr uint32_t Utf8 = 65001;
} // namespace codepage

// Results count characters of the destination without its terminator; n is the destination's
// room in characters, terminator included.
//  - n = 0: the count the whole source needs; nothing is written (the destination may be none).
//  - The source fits: the count written; the text is terminated when there is room.
//  - It does not fit: the first n characters, not terminated, and the result n.
//  - -1 when the code page cannot convert the source, or on bad arguments (no source, no
//    destination for n > 0: error 87), or without memory (error 8).
// UnicodeToAnsi* also answer -1 when a character the code page lacks had to become its default
// character; the converted text then stays in the destination. (Asked with n = 0 they still
// answer the count, as nothing is converted.)
int64_t AnsiToUnicode(char16_t* dst, const char* src, size_t n, uint32_t codePage);
int64_t UnicodeToAnsi(char* dst, const char16_t* src, size_t n, uint32_t codePage);

// The same for a source of at most m characters that need not be terminated: the source ends
// after its terminator when one lies within the m characters (n = 0 then counts without it).
// With m = 0 the destination (when n > 0) gets an empty text and the result is 0.
int64_t AnsiToUnicodeN(char16_t* dst, const char* src, size_t n, size_t m, uint32_t codePage);
int64_t UnicodeToAnsiN(char* dst, const char16_t* src, size_t n, size_t m, uint32_t codePage);

// For converting many short texts through one code page: its table (the byte of every UTF-16
// unit, -1 for none), looked up once; none when the code page is not a single-byte one the
// project holds (UnicodeToAnsiN then converts).
const int16_t* NarrowTable(uint32_t codePage);
// True when every one of the n units is no terminator and has a byte in the table, which then
// fill dst (n bytes, not terminated): what UnicodeToAnsiN(dst, src, n, n, codePage) == n says.
inline bool NarrowWhole(char* dst, const char16_t* src, size_t n, const int16_t* table) {
    for (size_t i = 0; i < n; ++i) {
        const int16_t byte = table[src[i]];
        // Only the terminator has byte 0; the test for it waits for a byte 0.
        if (byte <= 0 && (byte < 0 || src[i] == 0)) return false;
        dst[i] = static_cast<char>(byte);
    }
    return true;
}

// The first occurrence of the character within m characters, stopping after a terminator (which
// itself matches the character 0); none when absent.
const char* FindCharN(const char* text, size_t m, char ch);
const char16_t* FindCharNW(const char16_t* text, size_t m, char16_t ch);
inline char* FindCharN(char* text, size_t m, char ch) {
    return const_cast<char*>(FindCharN(static_cast<const char*>(text), m, ch));
}
inline char16_t* FindCharNW(char16_t* text, size_t m, char16_t ch) {
    return const_cast<char16_t*>(FindCharNW(static_cast<const char16_t*>(text), m, ch));
}

// CT_CTYPE1 bits (GetStringTypeW numbering).
namespace ctype1 {
inline constexpr uint32_t Upper = 0x001;
inline constexpr uint32_t Lower = 0x002;
inline constexpr uint32_t Digit = 0x004;
inline constexpr uint32_t Space = 0x008;
inline constexpr uint32_t Punct = 0x010;
inline constexpr uint32_t Cntrl = 0x020;
inline constexpr uint32_t Blank = 0x040;
inline constexpr uint32_t XDigit = 0x080;
inline constexpr uint32_t Alpha = 0x100;
inline constexpr uint32_t Defined = 0x200;
} // namespace ctype1

// The character's CT_CTYPE1 bits joined with the mask. With usable wide functions the type of
// the UTF-16 character itself; else, with usable ANSI functions, the type of its one byte in the
// LANGID's code page with the LANGID as locale (0 when it has no such byte); with neither 0.
// Natively the types come from the project's table (Wine 8's classification of the BMP).
uint32_t TestCharType(char16_t ch, uint32_t mask, uint16_t langId);
// The same with the function families given (the process-wide ones are those of HasWideApi and
// HasAnsiApi).
uint32_t TestCharType(char16_t ch, uint32_t mask, uint16_t langId, const PlatformFlags& families);

// Letter (0x100) or digit (4).
uint32_t IsAlphaNumericChar(char16_t ch, uint16_t langId);
