// The real Russian dictionary of the speller tests (build/data/ru.lex, from ./build.sh dict;
// VELT_DICT_DATA names another folder) and the code page 1251 texts the classic set takes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/codepages.h"

namespace velt::test {

inline std::string RuLexPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA")) return std::string(data) + "/ru.lex";
    return VELT_RU_LEX;
}

inline std::string Cp1251(const std::u16string& text) {
    std::string out(text.size() * 2 + 1, '\0');
    const int64_t n = UnicodeToAnsi(out.data(), text.c_str(), out.size(), 1251);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// 1251 to UTF-8, for messages.
inline std::string Utf8(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    const int64_t n = AnsiToUnicode(wide.data(), text.c_str(), wide.size(), 1251);
    std::string out;
    for (int64_t i = 0; i < n; ++i) {
        const char16_t c = wide[static_cast<size_t>(i)];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace velt::test
