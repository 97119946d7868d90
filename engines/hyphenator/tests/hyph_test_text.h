// Test helpers: words written in UTF-8, converted to the engine's letter code and back.
#pragma once

#include <string>

#include "engines/hyphenator/hyph_engine.h"

namespace hyphtest {

// The internal code of a UTF-8 text; empty when a character has no place in the code.
inline std::string Code(const std::string& utf8) {
    uint8_t buffer[256];
    int n = HyphCodeFromUtf8(utf8.c_str(), buffer, static_cast<int>(sizeof buffer));
    if (n < 0) return std::string();
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
}

// UTF-8 of an internal-code text; the mark 0xFA is shown as '·', other unknown bytes as \xNN.
inline std::string Utf8(const std::string& code) {
    std::string out;
    for (unsigned char b : code) {
        auto put = [&out](unsigned u) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        };
        if (b < 0x80)
            out += static_cast<char>(b);
        else if (b <= 0x9F)
            put(0x410 + (b - 0x80));
        else if (b <= 0xAF)
            put(0x430 + (b - 0xA0));
        else if (b >= 0xE0 && b <= 0xEF)
            put(0x440 + (b - 0xE0));
        else if (b == hyphcode::UkrI)
            put(0x456);
        else if (b == hyphcode::UkrYi)
            put(0x457);
        else if (b == hyphcode::UkrYe)
            put(0x454);
        else if (b == hyphcode::UkrCapI)
            put(0x406);
        else if (b == hyphcode::UkrCapYi)
            put(0x407);
        else if (b == hyphcode::UkrCapYe)
            put(0x404);
        else if (b == hyphcode::MiddleDot)
            put(0xB7);
        else {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out;
}

// The word hyphenated with every mark written, in UTF-8.
inline std::string Hyphenate(const std::string& utf8) {
    std::string word = Code(utf8);
    char out[80];
    ApplyHyphenationRules(static_cast<int>(word.size()), word.c_str(), out);
    return Utf8(out);
}

} // namespace hyphtest
