// UTF-8 test texts in code page 1251, the engine's text, and back for messages.
#pragma once

#include <string>

#include "base/codepages.h"

namespace articles_test {

// Decodes UTF-8 to UTF-16 and lets the code page function do the rest. The input must be well
// formed and stay within U+FFFF: every lead byte that is neither one-byte nor two-byte is read as
// the start of three.
inline std::string Cp1251(const std::string& utf8) {
    std::u16string wide;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            wide += static_cast<char16_t>(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            // "д" is D0 B4: 0x10 << 6 | 0x34 gives 0x434.
            wide += static_cast<char16_t>((c & 0x1F) << 6 | (utf8[i + 1] & 0x3F));
            i += 2;
        } else {
            wide += static_cast<char16_t>((c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 |
                                          (utf8[i + 2] & 0x3F));
            i += 3;
        }
    }
    std::string out(wide.size() * 2 + 1, '\0');
    const int64_t n = UnicodeToAnsi(out.data(), wide.c_str(), out.size(), 1251);
    // A zero or negative count becomes an empty string.
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

inline std::string Utf8(const std::string& cp1251) {
    // Code page 1251 has one byte a character, so one unit for each byte and one for the
    // terminator is enough.
    std::u16string wide(cp1251.size() + 1, u'\0');
    const int64_t n = AnsiToUnicode(wide.data(), cp1251.c_str(), wide.size(), 1251);
    wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
    std::string out;
    for (const char16_t c : wide) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The reverse of the decoding above: 0x434 gives D0, then B4.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace articles_test
