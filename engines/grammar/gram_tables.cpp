/*
 * Translates internal result codes into API results and re-encodes text between Windows-1251 and
 * code page 866, byte for byte. Both converters share one copy loop and differ only in the
 * 128-entry table they pass for bytes from 0x80 up. A separate pass replaces the host's special
 * characters with control codes below 0x80, which the converters leave unchanged.
 */
#include "engines/grammar/gram_tables.h"

#include <array>
#include <cstring>

namespace velt::gram {

// Rows of one key must stay adjacent, since the lookup stops at the first row with another key.
// The same internal code can differ by key: 33 gives 6 under key 12 but 2 under key 16.
const GramResultRow kGramResultTable[kGramResultRows] = {
    {4, 59, 17},  {4, 7, 7},    {4, 52, 7},  {4, 6, 6},    {7, 6, 6},    {7, 52, 8},
    {7, 55, 8},   {7, 8, 8},    {7, 59, 18}, {7, 73, 8},   {11, 50, 6},  {11, 2, 2},
    {11, 54, 6},  {12, 1, 1},   {12, 6, 6},  {12, 74, 6},  {12, 18, 18}, {12, 3, 3},
    {12, 5, 5},   {12, 17, 17}, {12, 4, 4},  {12, 33, 6},  {12, 2, 2},   {13, 6, 6},
    {13, 18, 18}, {13, 3, 3},   {13, 5, 5},  {13, 17, 17}, {13, 4, 4},   {13, 33, 6},
    {13, 2, 2},   {16, 13, 13}, {16, 1, 2},  {16, 2, 2},   {16, 3, 2},   {16, 33, 2},
};

// Zero returns before the search, so it needs no row; an unknown key, or a code without a row
// under its key, ends as kGramFailure.
uint16_t MapToApiResult(int32_t internal, int32_t key) {
    if (internal == 0) return kGramOk;
    int row = 0;
    while (row < kGramResultRows && kGramResultTable[row].key != key)
        ++row;
    for (; row < kGramResultRows && kGramResultTable[row].key == key; ++row) {
        if (kGramResultTable[row].internal == internal)
            return static_cast<uint16_t>(kGramResultTable[row].result);
    }
    return kGramFailure;
}

namespace {

struct Tables {
    std::array<uint8_t, 128> forward;
    std::array<uint8_t, 128> backward;
};

// The ranges together must cover 0x80 to 0xFF in both directions: an entry left at its initial
// zero would end a converted string early.
constexpr Tables MakeTables() {
    Tables t{};
    auto f = [&t](int from, int to, int target) {
        for (int c = from; c <= to; ++c)
            t.forward[c - 0x80] = static_cast<uint8_t>(target + (c - from));
    };
    auto b = [&t](int from, int to, int target) {
        for (int c = from; c <= to; ++c)
            t.backward[c - 0x80] = static_cast<uint8_t>(target + (c - from));
    };
    // The letters in the published correspondence; Ё and ё lose their dots.
    f(0xC0, 0xDF, 0x80);
    f(0xE0, 0xEF, 0xA0);
    f(0xF0, 0xFF, 0xE0);
    f(0xA8, 0xA8, 0x85);
    f(0xB8, 0xB8, 0xA5);
    f(0x80, 0x90, 0xB0);
    // The typographic and angle quotes all become the plain double quote.
    for (int c : {0x91, 0x92, 0x93, 0x94, 0xAB, 0xBB})
        t.forward[c - 0x80] = 0x22;
    // Same shift of 0x30 as 0x80 to 0x90 above, so the single backward range from 0xB0 to 0xCF
    // undoes both.
    f(0x95, 0x9F, 0xC5);
    f(0xA0, 0xA0, 0x20);
    f(0xA1, 0xA7, 0xD1);
    f(0xA9, 0xAA, 0xD9);
    f(0xAC, 0xAF, 0xDC);
    f(0xB0, 0xB0, 0xD8);
    f(0xB1, 0xB1, 0xF8);
    f(0xB2, 0xB7, 0xF2);
    f(0xB9, 0xBA, 0xF9);
    f(0xBC, 0xBF, 0xFC);

    b(0x80, 0x9F, 0xC0);
    b(0xA0, 0xAF, 0xE0);
    b(0xE0, 0xEF, 0xF0);
    b(0xB0, 0xCF, 0x80);
    b(0xD0, 0xD7, 0xA0);
    b(0xD8, 0xD8, 0xB0);
    b(0xD9, 0xDF, 0xA9);
    // The forward table never yields 0xF0 or 0xF1, so a round trip loses the dots: Ё 0xA8 becomes
    // 0x85, then 0xC5.
    b(0xF0, 0xF0, 0xA8);
    b(0xF1, 0xF1, 0xB8);
    b(0xF2, 0xF7, 0xB2);
    b(0xF8, 0xF8, 0xB1);
    b(0xF9, 0xFF, 0xB9);
    return t;
}

char* Convert(const char* source, char* destination, int16_t capacity,
              const std::array<uint8_t, 128>& table) {
    if (!source || !destination) return nullptr;
    const size_t length = std::strlen(source);
    // The capacity includes the terminator: five characters need six bytes. Text that does not fit
    // gives an empty string, not a truncated one, and still returns the destination.
    if (capacity <= 0 || static_cast<size_t>(capacity) <= length) {
        if (capacity > 0) destination[0] = '\0';
        return destination;
    }
    for (size_t i = 0; i <= length; ++i) {
        const uint8_t c = static_cast<uint8_t>(source[i]);
        destination[i] = static_cast<char>(c < 0x80 ? c : table[c - 0x80]);
    }
    return destination;
}

} // namespace

constexpr std::array<uint8_t, 128> kCp1251ToCp866 = MakeTables().forward;
constexpr std::array<uint8_t, 128> kCp866ToCp1251 = MakeTables().backward;

char* ConvertCp1251ToCp866(const char* source, char* destination, int16_t capacity) {
    return Convert(source, destination, capacity, kCp1251ToCp866);
}

char* ConvertCp866ToCp1251(const char* source, char* destination, int16_t capacity) {
    return Convert(source, destination, capacity, kCp866ToCp1251);
}

// Meant for bytes not yet in code page 866: there 0x85 is the letter Е, which this pass would turn
// into 6.
char* MapHostSpecialChars(const char* source, char* destination, int32_t n, int32_t capacity,
                          const GramHostChars& host) {
    if (!source || !destination) return nullptr;
    if (n < 0 || capacity <= n) {
        if (capacity > 0) destination[0] = '\0';
        return destination;
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(source[i]);
        uint8_t out = c;
        // The first match wins. A line end becomes 13 only straight after an output byte of 10;
        // elsewhere it stays as it is.
        if (c == host.mark)
            out = 1;
        else if (c == host.softHyphen)
            out = 31;
        else if (c == host.dash || c == 0x97 || c == 0x98)
            out = 4;
        else if (c == host.enDash)
            out = 5;
        else if (c == host.ellipsis || c == 0x85)
            out = 6;
        else if (c == host.paragraphEnd)
            out = 10;
        else if (host.lineEnd != 0 && c == host.lineEnd && i > 0 &&
                 static_cast<uint8_t>(destination[i - 1]) == 10)
            out = 13;
        destination[i] = static_cast<char>(out);
    }
    destination[n] = '\0';
    return destination;
}

} // namespace velt::gram
