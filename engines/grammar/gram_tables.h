// The export layer's tables: internal codes to export results, the two code-page tables between
// the host's code page 1251 and the engine's 866, and the mapping of the host's special
// characters to the engine's codes.
#pragma once

#include <array>
#include <cstdint>

#include "engines/grammar/api/gram_records.h"

namespace velt::gram {

// Operation keys of MapToApiResult.
enum GramOperationKey : int32_t {
    kKeyDictionaryLanguage = 4,
    kKeyReserved = 7, // no operation uses it
    kKeyDictionaryQuery = 11,
    kKeyCheck = 12,
    kKeyAnalysis = 13,
    kKeyErrorVariants = 16,
};

struct GramResultRow {
    int32_t key;
    int32_t internal;
    int32_t result;
};
inline constexpr int kGramResultRows = 36;
// The rows in their stored order.
extern const GramResultRow kGramResultTable[kGramResultRows];

uint16_t MapToApiResult(int32_t internal, int32_t key);

// 128 bytes each, for the bytes 0x80 to 0xFF.
extern const std::array<uint8_t, 128> kCp1251ToCp866;
extern const std::array<uint8_t, 128> kCp866ToCp1251;

// Both convert up to and including the terminator, in place when source and destination are
// the same. The capacity counts the terminator: a text that does not fit leaves the destination
// empty, never cut. A missing text gives none.
char* ConvertCp1251ToCp866(const char* source, char* destination, int16_t capacity);
char* ConvertCp866ToCp1251(const char* source, char* destination, int16_t capacity);

// Writes the n characters with the host's special characters turned into the engine's codes and
// a terminator after them; with a capacity that does not hold n + 1 bytes the destination
// becomes empty. A missing text gives none.
char* MapHostSpecialChars(const char* source, char* destination, int32_t n, int32_t capacity,
                          const GramHostChars& host);

} // namespace velt::gram
