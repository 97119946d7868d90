// Throughput of the rule engine on 100,000 generated Russian-like words (Russian build).
//
// The words: bench/hyph_bench_words.h.
//
// Reported: items_per_second (words per second over the whole list) and, in the per-word
// benchmark, the median time of one word.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/bench/hyph_bench_words.h"
#include "engines/hyphenator/hyph_engine.h"

namespace {

using hyphbench::MakeWords;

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
