// Bounded text conversions of the hyphenator glue.
#include "word/hyphtext.h"

#include "base/codepages.h"

bool HyphWideToAnsi(char* dst, size_t size, const char16_t* src, uint32_t codePage) {
    if (!dst || size == 0) return false;
    dst[0] = 0;
    if (!src || src[0] == 0) return true;
    int64_t n = UnicodeToAnsi(dst, src, size, codePage);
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
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}
