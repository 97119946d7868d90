/*
 * Builds, recognises and takes apart the tool-list texts, working on strings alone. One format
 * ties the functions together: "Spelling 1049,0" is built by FormatWorksToolText, expected after
 * the colon by IsSuiteWorksSlotText and read back by ParseWorksToolLid.
 */
#include "registry/workstext.h"

#include <cstdio>
#include <cstring>

namespace {

// snprintf returns the length it wanted without the closing zero, so 100 in a buffer of 100 is
// already cut.
bool Fits(int length, uint32_t size) {
    return length >= 0 && static_cast<uint32_t>(length) < size;
}

} // namespace

bool FormatWorksSlotText(char (&out)[kWorksTextSize], const char* languageName, const char* tool,
                         uint16_t language) {
    const int length = std::snprintf(out, sizeof out, "%s:%s %u,0", languageName, tool,
                                     static_cast<unsigned>(language));
    if (Fits(length, sizeof out)) return true;
    out[0] = 0;
    return false;
}

bool FormatWorksToolText(char (&out)[kWorksTextSize], const char* tool, uint16_t language) {
    const int length =
        std::snprintf(out, sizeof out, "%s %u,0", tool, static_cast<unsigned>(language));
    if (Fits(length, sizeof out)) return true;
    out[0] = 0;
    return false;
}

bool IsSuiteWorksSlotText(const char* text, const char* tool, uint16_t language) {
    const char* colon = std::strchr(text, ':');
    char expected[kWorksTextSize];
    return colon && FormatWorksToolText(expected, tool, language) &&
           std::strcmp(colon + 1, expected) == 0;
}

uint16_t ParseWorksToolLid(const char* text, const char* tool) {
    const size_t skip = std::strlen(tool) + 1;
    // Keeps the start of the number inside the text: "Spelling" needs nine characters before it.
    if (strnlen(text, skip) < skip) return 0;
    uint32_t number = 0;
    for (const char* at = text + skip; *at >= '0' && *at <= '9'; ++at) {
        // Keeps the low 16 bits, so 65537 comes out as 1 and long digit runs cannot overflow.
        number = (number * 10 + static_cast<uint32_t>(*at - '0')) & 0xFFFF;
    }
    return static_cast<uint16_t>(number);
}

bool SplitWorksHyphenatorText(char* text, int valueKind) {
    char* comma = std::strchr(text, ',');
    if (!comma) return false;
    if (valueKind == 0) {
        *comma = 0;
        return text[0] != 0; // an empty engine path names no file
    }
    if (valueKind != 1) return false;
    const char* dictionary = comma + 1;
    while (*dictionary == ' ')
        ++dictionary;
    // The two ranges overlap, which memcpy would not allow; the plus 1 moves the closing zero
    // along.
    std::memmove(text, dictionary, std::strlen(dictionary) + 1);
    return text[0] != 0;
}
