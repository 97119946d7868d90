// The French character class's own operations: French sorting breaks accent ties from the end
// of the word (cote, côte, coté, côté), French typesetting often leaves the accents off
// capitals (ECOLE for école), and the aspirated-h codes of the dictionary read as plain h.
#include <cstring>

#include "store/charclass/chareuro.h"

namespace {

constexpr size_t kWordRoom = 64; // words of 64 bytes or more never match

// A leading aspirated-h code as the plain letter.
void PlainH(char* text) {
    const uint8_t c = static_cast<uint8_t>(text[0]);
    if (c == VELT_EURO_MARKED_H) text[0] = 'H';
    if (c == VELT_EURO_MARKED_SMALL_H) text[0] = 'h';
}

} // namespace

int32_t CVELT_CharFra::CompareText(const char* a, const char* b) {
    const int32_t folded = CompareFoldedEuroText(a, b);
    if (folded || !a || !b) return folded;
    const size_t la = std::strlen(a), lb = std::strlen(b);
    const size_t n = la < lb ? la : lb;
    for (size_t i = 1; i <= n; ++i) {
        const uint8_t ca = static_cast<uint8_t>(a[la - i]);
        const uint8_t cb = static_cast<uint8_t>(b[lb - i]);
        if (ca != cb) return static_cast<int32_t>(ca) - static_cast<int32_t>(cb);
    }
    return 0;
}

char* CVELT_CharFra::Normalize(const char* source, char* dest, int32_t size, uint32_t flags) {
    if (!dest || size <= 0) return dest;
    if (flags & VELT_NORM_CAPITALS) {
        std::memset(dest, 0, static_cast<size_t>(size));
        const size_t n = source ? strnlen(source, static_cast<size_t>(size - 1)) : 0;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t c = static_cast<uint8_t>(source[i]);
            const uint8_t capital = VELT_CC_LETTER | VELT_CC_UPPER;
            const uint8_t base = EuroBaseLetter(c);
            const bool drop = c >= 0x80 && (EuroLetterLanguages(c) & own_) &&
                              (GetCharClass(c) & capital) == capital && base;
            dest[i] = static_cast<char>(drop ? base : c);
        }
    } else {
        CVELT_CharEuro::Normalize(source, dest, size,
                                  flags & (VELT_NORM_BASE_LETTERS | VELT_NORM_FOLD));
    }
    PlainH(dest);
    return dest;
}

uint32_t CVELT_CharFra::CompareWords(const char* first, const char* second, uint32_t flags) {
    if (!first || !second) return 0;
    if (strnlen(first, kWordRoom) >= kWordRoom || strnlen(second, kWordRoom) >= kWordRoom) return 0;
    char a[kWordRoom], b[kWordRoom];
    std::strcpy(a, first);
    std::strcpy(b, second);
    PlainH(a);
    PlainH(b);
    // Without 0x8000 the rule is the base's (an accented text word matches only itself).
    if (!(flags & VELT_NORM_CAPITALS)) return CVELT_CharEuro::CompareWords(a, b, flags);

    char x[kWordRoom], y[kWordRoom];
    std::strcpy(x, a);
    std::strcpy(y, b);
    if (!(flags & VELT_CW_AS_GIVEN)) {
        ToLower(x);
        ToLower(y);
    }
    if (std::strcmp(x, y) == 0) return VELT_CW_EQUAL;
    // Only a capital of the text word may stand for an accented dictionary letter.
    const uint8_t capital = VELT_CC_LETTER | VELT_CC_UPPER;
    for (size_t i = 0; x[i] || y[i]; ++i) {
        if (x[i] == y[i]) continue;
        if ((GetCharClass(static_cast<uint8_t>(a[i])) & capital) != capital) return 0;
        uint8_t c = static_cast<uint8_t>(y[i]);
        if (c >= 0x80 && EuroBaseLetter(c) > 64) c = EuroBaseLetter(c);
        if (static_cast<uint8_t>(x[i]) != c) return 0;
    }
    return VELT_NORM_CAPITALS | VELT_CW_EQUAL;
}
