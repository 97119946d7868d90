// 32-bit codes that tell articles apart without comparing records.
//
// An article is written as a string of 5-bit symbols: its paradigm group, its first form and
// the following form (as the length shared with the first form plus the rest). Symbols:
//   0-25, 29-31  letters of the chosen alphabet
//   26           hyphen
//   27           shift: the next symbol is a capital (its table value less bit 6)
//   28           escape: the next symbol is a full byte (a raw character, or a number >= 32)
// The symbols are packed into a little-endian bit stream behind an alphabet flag in bit 0
// (1 Latin, 0 Cyrillic); a symbol after a symbol of value 28 takes 8 bits, every other 5.
// Trailing zero bytes are dropped and the bytes are hashed by sums of products of their 16-bit
// words, once as they are and once rotated by one byte.
#pragma once

#include <cstdint>

// Hash masks: mode 0 is the code of every language; mode 1 is the variant some language rules
// use for their own codes.
inline constexpr int VELT_CODE_MODE_DEFAULT = 0;
inline constexpr int VELT_CODE_MODE_ALTERNATE = 1;

// Longest text the code accepts (its lengths are written as one byte).
inline constexpr int32_t VELT_CODE_MAX_TEXT = 255;
// Room that always holds the packed bytes of two texts of the longest length.
inline constexpr int32_t VELT_CODE_MAX_BYTES = 1040;

// Symbol of a letter in the Latin (latin != 0) or Cyrillic table, bit 6 set for a capital;
// 26 for the hyphen, 255 when the table has no symbol for the byte.
uint8_t ArticleCodeLetterSymbol(uint8_t letter, int latin);

// Packs the code's bytes for a group, a first text and an optional second text. A second text
// is written only when writeSecond is set (also when it equals the first text or is empty).
// Returns the number of bytes after trailing zero bytes were dropped (possibly 0), or -1 when
// the group lies outside 0 to 255, first is missing, a text is longer than VELT_CODE_MAX_TEXT
// or the room is too small.
int32_t PackArticleCodeBytes(int32_t groupIndex, const char* first, const char* second,
                             int writeSecond, uint8_t* out, int32_t room);

// The two-pass product hash of the packed bytes; 0 for no bytes or an unknown mode.
uint32_t HashArticleCodeBytes(const uint8_t* bytes, int32_t length, int mode);

// Code of an article from its gathered forms: the paradigm group, the first existing form and
// the form that follows it (none, empty or equal to the first form: not written). 0 when the
// code cannot be made (see PackArticleCodeBytes) or the mode is unknown.
uint32_t ComputeArticleCodeFromForms(int32_t groupIndex, const char* first, const char* second,
                                     int mode);

// Code of a bare text: group 0, the text, and the text again as the second form (its full
// length shared, an empty rest), mode 0. Both outputs (each optional) start at 0; the code goes
// to the first and is returned, the second stays 0. 0 for a missing or over-long text.
uint32_t ComputeTextCode(const char* text, uint32_t* code, uint32_t* second);
