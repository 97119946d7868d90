// The drivers of the text readers' fuzz targets without libFuzzer: a seed text, then a fixed
// series of changes to it (a token of the format put in, a run of bytes cut out, a byte
// changed), so that every run tries the same inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzdriver {

inline void RunText(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The seed, then runs texts of one to four changes each from a fixed generator.
inline void RunTextChanges(const std::string& seed, const std::vector<std::string>& tokens,
                           long runs, uint32_t generatorSeed) {
    RunText(seed);
    std::mt19937 random(generatorSeed);
    for (long i = 0; i < runs; ++i) {
        std::string text = seed;
        for (unsigned change = 0, count = 1 + random() % 4; change < count; ++change) {
            const size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0:
                text.insert(at, tokens[random() % tokens.size()]);
                break;
            case 1:
                text.erase(at, random() % 8);
                break;
            default:
                if (at < text.size()) text[at] = static_cast<char>(random());
            }
        }
        RunText(text);
    }
}

} // namespace fuzzdriver
