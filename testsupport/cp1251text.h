// Russian test text as a host hands it over: UTF-8 to code page 1251 for the Russian letters,
// Ё and ё, the guillemets, the dashes and ASCII (anything else becomes "?"), and back.
#pragma once

#include <random>
#include <string>
#include <utility>

#include "base/cyrillic.h"

namespace velt::test {

inline std::string Cp1251(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        unsigned cp = 0;
        int n = 0;
        if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            n = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            n = 2;
        } else {
            cp = b & 0x07;
            n = 3;
        }
        for (int k = 1; k <= n && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n + 1;
        unsigned char c = '?';
        if (cp >= velt::cyr::utf16::kCapitalA && cp <= velt::cyr::utf16::kSmallYa)
            c = static_cast<unsigned char>(cp - velt::cyr::utf16::kCapitalA +
                                           velt::cyr::cp1251::kCapitalA);
        else if (cp == velt::cyr::utf16::kCapitalYo)
            c = velt::cyr::cp1251::kCapitalYo;
        else if (cp == velt::cyr::utf16::kSmallYo)
            c = velt::cyr::cp1251::kSmallYo;
        else if (cp == 0xAB)
            c = 0xAB;
        else if (cp == 0xBB)
            c = 0xBB;
        else if (cp == 0x2014)
            c = 0x97;
        else if (cp == 0x2013)
            c = 0x96;
        out += static_cast<char>(c);
    }
    return out;
}

inline void AppendUtf8(unsigned cp, std::string* out) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code page 1251 text in UTF-8 (the Russian letters, Ё and ё, the guillemets, the dashes, the
// ellipsis and ASCII; any other byte as "?").
inline std::string Utf8FromCp1251(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned cp = '?';
        if (c < 0x80)
            cp = c;
        else if (c >= velt::cyr::cp1251::kCapitalA)
            cp = velt::cyr::utf16::kCapitalA + (c - velt::cyr::cp1251::kCapitalA);
        else if (c == velt::cyr::cp1251::kCapitalYo)
            cp = velt::cyr::utf16::kCapitalYo;
        else if (c == velt::cyr::cp1251::kSmallYo)
            cp = velt::cyr::utf16::kSmallYo;
        else if (c == 0xAB || c == 0xBB)
            cp = c;
        else if (c == 0x96)
            cp = 0x2013;
        else if (c == 0x97)
            cp = 0x2014;
        else if (c == 0x85)
            cp = 0x2026;
        AppendUtf8(cp, &out);
    }
    return out;
}

// A code page 1251 word in a case kind: 0 as it stands, 1 its first small letter a capital, 2
// every small letter a capital (ё and its capital lie outside the run of the others).
inline std::string InCp1251CaseKind(std::string word, int kind) {
    for (size_t i = 0; i < word.size() && kind != 0; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c >= 0xE0 || c == 0xB8) {
            word[i] = static_cast<char>(c == 0xB8 ? 0xA8 : c - 0x20);
            if (kind == 1) break;
        }
    }
    return word;
}

// A code page 1251 word with one typing error: a letter left out, doubled, swapped with the
// next, replaced or added, a capital in the wrong place, or a hyphen put in or taken out.
inline std::string WithOneEdit(std::string word, std::mt19937* random) {
    const auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>((*random)() % n); };
    const char letter = static_cast<char>(0xE0 + pick(32)); // а to я in 1251
    const size_t at = pick(word.size());
    switch (pick(8)) {
    case 0:
        if (word.size() > 1) word.erase(at, 1);
        break;
    case 1:
        word.insert(at, 1, word[at]);
        break;
    case 2:
        if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
        break;
    case 3:
        word[at] = letter;
        break;
    case 4:
        word.insert(at, 1, letter);
        break;
    case 5: {
        const auto c = static_cast<uint8_t>(word[at]);
        if (c >= 0xE0) word[at] = static_cast<char>(c - 0x20); // a capital inside
        break;
    }
    case 6:
        word.insert(at, 1, '-');
        break;
    default:
        if (const size_t hyphen = word.find('-'); hyphen != std::string::npos)
            word.erase(hyphen, 1);
        else
            word += letter;
        break;
    }
    return word;
}

} // namespace velt::test
