// Conversions between the caller's 8-bit texts and the UTF-16 texts of Word and its hosts.
#include "word/layer/textunits.h"

#include "base/codepages.h"

namespace {

char NarrowUnit(char16_t unit, uint32_t codePage, const int16_t* table) {
    if (table) {
        const int16_t byte = table[unit];
        return byte < 0 ? '?' : static_cast<char>(byte);
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) return '?';
    char bytes[4] = {};
    // A character the code page writes as several bytes would shift every later position.
    return UnicodeToAnsiN(bytes, &unit, sizeof bytes, 1, codePage) == 1 ? bytes[0] : '?';
}

} // namespace

size_t NarrowEachUnit(char* target, size_t room, const char16_t* text, size_t maxUnits,
                      uint32_t codePage) {
    if (!target || room == 0) return 0;
    const int16_t* table = NarrowTable(codePage);
    size_t length = 0;
    if (text)
        for (; length + 1 < room && length < maxUnits && text[length] != 0; ++length)
            target[length] = NarrowUnit(text[length], codePage, table);
    target[length] = 0;
    return length;
}

int64_t WidenText(char16_t* target, size_t room, const char* text, uint32_t codePage) {
    target[0] = 0;
    if (!text) return 0;
    const int64_t length = AnsiToUnicode(target, text, room - 1, codePage);
    if (length < 0) {
        target[0] = 0;
        return -1;
    }
    target[length] = 0;
    return length;
}
