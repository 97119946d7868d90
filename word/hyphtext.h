// Bounded text conversions of the hyphenator glue: a text that does not fit is refused, never
// cut, since a cut path names another file and a cut word is another word.
#pragma once

#include <cstddef>
#include <cstdint>

// UTF-16 into an ANSI buffer of size bytes, always terminated; none gives the empty text.
// False (and the empty text) when the text does not fit or the code page cannot take it.
bool HyphWideToAnsi(char* dst, size_t size, const char16_t* src, uint32_t codePage);
// ANSI into a UTF-16 buffer of size characters, on the same terms.
bool HyphAnsiToWide(char16_t* dst, size_t size, const char* src, uint32_t codePage);
// UTF-16 into a single-byte code page through a table made once: the words of a session are
// converted thousands of times a second, and the general conversion looks every character up
// anew. A code page that is not single-byte, or not ASCII below 0x80, is passed to the general
// conversion. Encode has HyphWideToAnsi's terms.
class HyphAnsiEncoder {
public:
    void SetCodePage(uint32_t codePage);
    bool Encode(char* dst, size_t size, const char16_t* src) const;

private:
    struct Entry {
        char16_t unit;
        uint8_t byte;
    };
    uint32_t codePage_ = 0;
    bool tabled_ = false;
    int count_ = 0;
    Entry high_[128] = {}; // the bytes 0x80 to 0xFF by their unit, sorted
    // The bytes of the Cyrillic block U+0400 to U+04FF, which the words of the suite's
    // languages are written in, straight by unit (0: not in the code page).
    uint8_t cyrillic_[256] = {};
};

// Characters before the terminator, at most limit.
size_t HyphWideLength(const char16_t* text, size_t limit);
