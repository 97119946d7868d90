// Throughput of the rule engine on 100,000 generated Russian-like words (Russian build).
//
// The words are built from syllables with the letters' rough frequencies and, for about a third
// of them, one or two common prefixes in front, so that the prefix search, the rule lists and
// the edge pass all take their share. Seeded: every run sees the same words.
//
// Reported: items_per_second (words per second over the whole list) and, in the per-word
// benchmark, the median time of one word.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/hyph_engine.h"

namespace {

std::string Code(const char* utf8) {
    uint8_t buffer[64];
    int n = HyphCodeFromUtf8(utf8, buffer, static_cast<int>(sizeof buffer));
    return n < 0 ? std::string() : std::string(reinterpret_cast<const char*>(buffer), n);
}

std::vector<std::string> MakeWords(size_t count) {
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

const std::vector<std::string>& Words() {
    static const std::vector<std::string> words = MakeWords(100000);
    return words;
}

void BM_HyphenateWordList(benchmark::State& state) {
    const std::vector<std::string>& words = Words();
    char out[80];
    size_t letters = 0;
    for (const std::string& w : words)
        letters += w.size();
    for (auto _ : state) {
        for (const std::string& w : words) {
            ApplyHyphenationRules(static_cast<int>(w.size()), w.c_str(), out);
            benchmark::DoNotOptimize(out);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
    state.counters["letters_per_word"] =
        static_cast<double>(letters) / static_cast<double>(words.size());
}
BENCHMARK(BM_HyphenateWordList)->Unit(benchmark::kMillisecond);

// Each word timed on its own (eight runs, to rise above the clock's resolution); the median
// over the list is reported.
void BM_MedianTimePerWord(benchmark::State& state) {
    const std::vector<std::string>& words = Words();
    std::vector<double> nanoseconds(words.size());
    char out[80];
    for (auto _ : state) {
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[i];
            auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < 8; ++k) {
                ApplyHyphenationRules(static_cast<int>(w.size()), w.c_str(), out);
                benchmark::DoNotOptimize(out);
            }
            auto stop = std::chrono::steady_clock::now();
            nanoseconds[i] = std::chrono::duration<double, std::nano>(stop - start).count() / 8;
        }
    }
    std::nth_element(nanoseconds.begin(), nanoseconds.begin() + nanoseconds.size() / 2,
                     nanoseconds.end());
    state.counters["median_ns_per_word"] = nanoseconds[nanoseconds.size() / 2];
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size() * 8));
}
BENCHMARK(BM_MedianTimePerWord)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
