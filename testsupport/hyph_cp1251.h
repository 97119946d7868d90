// Test words written in UTF-8, given to the library as a host would: in code page 1251 (the
// classic set) or UTF-16 (the session set). Self-contained, so that the host harness, which
// links nothing of the hyphenator, can use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hyphhost {

// The bytes of the UTF-8 character that begins with lead (the texts here have at most three).
inline size_t Utf8Width(char lead) {
    const unsigned char c = static_cast<unsigned char>(lead);
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
}

inline std::u16string Utf16(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            i += 1;
        } else if (c < 0xE0) {
            unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
            out += static_cast<char16_t>(((c & 0x1F) << 6) | (d & 0x3F));
            i += 2;
        } else {
            unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
            unsigned char e = static_cast<unsigned char>(utf8[i + 2]);
            out += static_cast<char16_t>(((c & 0x0F) << 12) | ((d & 0x3F) << 6) | (e & 0x3F));
            i += 3;
        }
    }
    return out;
}

// The Cyrillic letters of both languages, ASCII as it is; '?' for anything else.
inline std::string Cp1251(const std::string& utf8) {
    std::string out;
    for (char16_t u : Utf16(utf8)) {
        unsigned b = '?';
        if (u < 0x80)
            b = u;
        else if (u >= 0x410 && u <= 0x44F)
            b = 0xC0 + (u - 0x410);
        else {
            static const struct {
                char16_t u;
                unsigned b;
            } kOthers[] = {{0x401, 0xA8}, {0x451, 0xB8}, {0x490, 0xA5}, {0x491, 0xB4},
                           {0x404, 0xAA}, {0x454, 0xBA}, {0x406, 0xB2}, {0x456, 0xB3},
                           {0x407, 0xAF}, {0x457, 0xBF}};
            for (const auto& o : kOthers)
                if (o.u == u) b = o.b;
        }
        out += static_cast<char>(b);
    }
    return out;
}

// The word with '|' after every letter whose flag is set, in UTF-8.
template <class Flag> std::string ShowBreaks(const std::string& utf8, const Flag* flags) {
    std::string out;
    size_t letter = 0;
    for (size_t i = 0; i < utf8.size(); ++letter) {
        size_t width = Utf8Width(utf8[i]);
        out.append(utf8, i, width);
        if (flags[letter] != 0) out += '|';
        i += width;
    }
    return out;
}

} // namespace hyphhost
