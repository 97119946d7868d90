// The benchmark words: 100,000 generated Russian-like words in the engine's letter code, shared
// by the engine benchmark and the library benchmark so that both time the same list.
//
// The words are built from syllables with the letters' rough frequencies and, for about a third
// of them, one or two common prefixes in front, so that the prefix search, the rule lists and
// the edge pass all take their share. Seeded: every run sees the same words.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/hyph_engine.h"

namespace hyphbench {

inline std::string Code(const char* utf8) {
    uint8_t buffer[64];
    int n = HyphCodeFromUtf8(utf8, buffer, static_cast<int>(sizeof buffer));
    return n < 0 ? std::string() : std::string(reinterpret_cast<const char*>(buffer), n);
}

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

} // namespace hyphbench
