// Bounded text conversions of the hyphenator glue.
#include "word/hyphtext.h"

#include "base/codepages.h"

#include <algorithm>
#include <cstring>

// Converts between UTF-16 and ANSI text so that a result is either complete and terminated or
// empty with a false return. The two free functions wrap the general conversions and add the
// bounds. HyphAnsiEncoder does the same work from a table: SetCodePage builds it, and Encode falls
// back to HyphWideToAnsi while tabled_ is false.
bool HyphWideToAnsi(char* dst, size_t size, const char16_t* src, uint32_t codePage) {
    if (!dst || size == 0) return false;
    dst[0] = 0;
    if (!src || src[0] == 0) return true;
    int64_t n = UnicodeToAnsi(dst, src, size, codePage);
    // n equal to size is refused too, since the terminator needs a place: with size 4, a count of
    // 3 ends at dst[3] and a count of 4 fails.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        dst[0] = 0;
        return false;
    }
    dst[n] = 0;
    return true;
}

bool HyphAnsiToWide(char16_t* dst, size_t size, const char* src, uint32_t codePage) {
    if (!dst || size == 0) return false;
    dst[0] = 0;
    if (!src || src[0] == 0) return true;
    int64_t n = AnsiToUnicode(dst, src, size, codePage);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        dst[0] = 0;
        return false;
    }
    dst[n] = 0;
    return true;
}

size_t HyphWideLength(const char16_t* text, size_t limit) {
    size_t n = 0;
    // The limit is tested before the read, so text[limit] is not touched. A result equal to limit
    // means no terminator was met.
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}

void HyphAnsiEncoder::SetCodePage(uint32_t codePage) {
    codePage_ = codePage;
    // Set to true only at the very end, so an early return leaves Encode on the general conversion
    // with the new code page.
    tabled_ = false;
    count_ = 0;
    for (int b = 1; b < 0x100; ++b) {
        const char byte[2] = {static_cast<char>(b), 0};
        char16_t unit[2] = {};
        if (AnsiToUnicode(unit, byte, 2, codePage) != 1) {
            if (b < 0x80) return; // not ASCII below 0x80: the general conversion serves
            continue;             // a byte the code page leaves undefined
        }
        if (b < 0x80) {
            if (unit[0] != b) return;
            continue;
        }
        char back[2] = {};
        // Only a byte that converts back to itself stands for its unit (no best fit).
        if (UnicodeToAnsi(back, unit, 2, codePage) != 1 || static_cast<uint8_t>(back[0]) != b)
            continue;
        // Only bytes from 0x80 up get here, so the 128 entries suffice. The check above lets one
        // byte at most stand for a unit, which keeps the units distinct for the search.
        high_[count_++] = Entry{unit[0], static_cast<uint8_t>(b)};
    }
    std::sort(high_, high_ + count_,
              [](const Entry& a, const Entry& b) { return a.unit < b.unit; });
    // Clears the bytes of an earlier code page. In 1251, for example, U+0410 is byte 0xC0 and goes
    // to cyrillic_[0x10].
    std::memset(cyrillic_, 0, sizeof cyrillic_);
    for (int i = 0; i < count_; ++i)
        if (high_[i].unit >= 0x400 && high_[i].unit <= 0x4FF)
            cyrillic_[high_[i].unit - 0x400] = high_[i].byte;
    tabled_ = true;
}

bool HyphAnsiEncoder::Encode(char* dst, size_t size, const char16_t* src) const {
    if (!tabled_) return HyphWideToAnsi(dst, size, src, codePage_);
    if (!dst || size == 0) return false;
    dst[0] = 0;
    if (!src) return true;
    size_t n = 0;
    for (; src[n] != 0; ++n) {
        // Keeps the last byte for the terminator: with size 4, a fourth character finds n at 3 and
        // is refused.
        if (n + 1 >= size) {
            dst[0] = 0;
            return false;
        }
        const char16_t u = src[n];
        if (u < 0x80) {
            dst[n] = static_cast<char>(u);
            continue;
        }
        if (u >= 0x400 && u <= 0x4FF && cyrillic_[u - 0x400] != 0) {
            dst[n] = static_cast<char>(cyrillic_[u - 0x400]);
            continue;
        }
        const Entry* e = std::lower_bound(high_, high_ + count_, u,
                                          [](const Entry& a, char16_t v) { return a.unit < v; });
        // lower_bound gives the first entry not below u, so a different unit there means the code
        // page lacks this one.
        if (e == high_ + count_ || e->unit != u) {
            dst[0] = 0;
            return false;
        }
        dst[n] = static_cast<char>(e->byte);
    }
    dst[n] = 0;
    return true;
}
