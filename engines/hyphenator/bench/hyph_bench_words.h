// The benchmark words, shared by the engine benchmark (hyph_bench, native) and the library
// benchmark (syllab_bench, under Wine) so that both time the same words: real words read from
// a UTF-8 list, one word a line, in every form a caller hands them over, or, without a list,
// 100,000 generated Russian-like words.
//
// The generated words are built from syllables with the letters' rough frequencies and, for
// about a third of them, one or two common prefixes in front, so that the prefix search, the
// rule lists and the edge pass all take their share. Seeded: every run sees the same words.
#pragma once

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/hyph_engine.h"
#include "testsupport/hyph_cp1251.h"

namespace hyphbench {

inline std::string Code(const char* utf8) {
    uint8_t buffer[64];
    int n = HyphCodeFromUtf8(utf8, buffer, static_cast<int>(sizeof buffer));
    return n < 0 ? std::string() : std::string(reinterpret_cast<const char*>(buffer), n);
}

// Generated words in the engine's letter code.
inline std::vector<std::string> MakeWords(size_t count) {
    std::mt19937 random(2024);
    const std::string vowels = Code("аааоооееиииуыяюэ");
    const std::string consonants = Code("ннттсссрррвввллккмддппббггзжчшщхцфй");
    const char* const prefixes[] = {"не", "без", "пере", "при", "под", "раз", "вы",
                                    "на", "по",  "за",   "от",  "про", "со",  "пред"};
    const char* const endings[] = {"ость", "ение", "ский", "ный", "ать", "ить", "ка",
                                   "ник",  "ство", "ой",   "ая",  "ие",  "",    ""};
    std::vector<std::string> words;
    words.reserve(count);
    while (words.size() < count) {
        std::string w;
        if (random() % 3 == 0) w += Code(prefixes[random() % std::size(prefixes)]);
        if (random() % 10 == 0) w += Code(prefixes[random() % std::size(prefixes)]);
        int syllables = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < syllables; ++s) {
            int onset = static_cast<int>(random() % 5 < 3 ? 1 : random() % 3);
            for (int c = 0; c < onset; ++c)
                w += consonants[random() % consonants.size()];
            w += vowels[random() % vowels.size()];
            if (random() % 4 == 0) w += consonants[random() % consonants.size()];
        }
        w += Code(endings[random() % std::size(endings)]);
        if (w.empty() || w.size() > static_cast<size_t>(kHyphMaxLetters)) continue;
        words.push_back(w);
    }
    return words;
}

// The UTF-8 of an engine-code text (Cyrillic of both languages, ASCII as it is).
inline std::string Utf8OfCode(const std::string& code) {
    std::string out;
    auto put = [&out](unsigned u) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    };
    for (unsigned char b : code) {
        if (b < 0x80)
            out += static_cast<char>(b);
        else if (b <= 0x9F)
            put(0x410 + (b - 0x80));
        else if (b <= 0xAF)
            put(0x430 + (b - 0xA0));
        else if (b >= 0xE0 && b <= 0xEF)
            put(0x440 + (b - 0xE0));
    }
    return out;
}

// Every step-th line of a UTF-8 list (from the first), without a line's CR; empty when the file
// cannot be read.
inline std::vector<std::string> ReadWordList(const std::string& path, size_t step = 1) {
    std::vector<std::string> words;
    std::ifstream in(path);
    std::string line;
    for (size_t i = 0; std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (i % step == 0 && !line.empty()) words.push_back(line);
    }
    return words;
}

inline void WriteWordList(const std::string& path, const std::vector<std::string>& words) {
    std::ofstream out(path);
    for (const std::string& w : words)
        out << w << '\n';
}

// Lower case of the Cyrillic letters of both languages; the rest as it is.
inline std::u16string LowerCase(const std::u16string& text) {
    std::u16string out = text;
    for (char16_t& u : out) {
        if (u >= 0x410 && u <= 0x42F)
            u = static_cast<char16_t>(u + 0x20);
        else if (u >= 0x400 && u <= 0x40F)
            u = static_cast<char16_t>(u + 0x50);
        else if (u == 0x490)
            u = 0x491;
    }
    return out;
}

inline std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) {
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// KOI8-R of a lower-case Russian text (the code of Debian's Russian patterns); '?' for what it
// lacks.
inline std::string Koi8r(const std::u16string& lower) {
    static const std::u16string kLetters = u"юабцдефгхийклмнопярстужвьызшэщчъ";
    std::string out;
    for (char16_t u : lower) {
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u == u'ё') {
            out += static_cast<char>(0xA3);
        } else {
            const size_t i = kLetters.find(u);
            out += i == std::u16string::npos ? '?' : static_cast<char>(0xC0 + i);
        }
    }
    return out;
}

// Cyrillic letters of either language, the hyphen and the apostrophe only, 1 to 39 of them.
inline bool IsBenchWord(const std::u16string& word) {
    if (word.empty() || word.size() > static_cast<size_t>(kHyphMaxLetters)) return false;
    for (char16_t u : word)
        if (!(u >= 0x400 && u <= 0x4FF) && u != u'-' && u != u'\'') return false;
    return true;
}

} // namespace hyphbench
