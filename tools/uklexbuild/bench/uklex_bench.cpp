// Speed of the converted Ukrainian dictionary (build/data/uk.lex, or the file VELT_UK_LEX
// names): the time to open it through the Ukrainian language object and the resident memory
// after, the speller's check rate over the running words of a real Ukrainian text in its order
// (the man pages ./build.sh langcheck makes, build/data/langcheck/uk/text.txt, or the file
// VELT_BENCH_TEXT names), and the median time to the first five suggestions for the words of
// that text the dictionary refuses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/lexcore/selfcheck.h"
#include "tools/uklexbuild/language.h"

using velt::lexcore::OpenedLex;
using velt::lexcore::WordChecker;

namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
    const char* given = std::getenv(name);
    return given && given[0] ? given : fallback;
}

double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

// The running words of a UTF-8 text in the internal code: runs of Cyrillic letters with an
// apostrophe or a hyphen inside; a word the letter code cannot hold is passed over.
std::vector<std::string> RunningWords(const std::string& text) {
    std::vector<std::string> out;
    const auto letterAt = [&](size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        return (c == 0xD0 || c == 0xD1 || c == 0xD2) && i + 1 < text.size();
    };
    for (size_t i = 0; i < text.size();) {
        if (!letterAt(i)) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size()) {
            if (letterAt(i)) {
                i += 2;
            } else if ((text[i] == '\'' || text[i] == '-') && i + 1 < text.size() &&
                       letterAt(i + 1)) {
                ++i;
            } else {
                break;
            }
        }
        std::string internal;
        if (velt::uklexbuild::ToInternal(text.substr(start, i - start), &internal))
            out.push_back(internal);
    }
    return out;
}

struct Fixture {
    OpenedLex lex;
    WordChecker* checker = nullptr;
    std::vector<std::string> words, refused;
    bool ok = false;

    Fixture() {
        const std::string path = FromEnvironment("VELT_UK_LEX", VELT_UK_LEX_DEFAULT);
        std::string error;
        if (!lex.Open(velt::uklexbuild::UkrainianLanguage(), path, &error)) {
            std::fprintf(stderr, "uklex_bench: %s: %s\n", path.c_str(), error.c_str());
            return;
        }
        checker = new WordChecker(lex, true);
        const std::string textPath = FromEnvironment("VELT_BENCH_TEXT", VELT_BENCH_TEXT_DEFAULT);
        std::ifstream file(textPath, std::ios::binary);
        words = RunningWords(std::string(std::istreambuf_iterator<char>(file), {}));
        if (words.empty()) {
            std::fprintf(stderr, "uklex_bench: no words in %s (./build.sh langcheck uk)\n",
                         textPath.c_str());
            return;
        }
        std::set<std::string> seen;
        for (const std::string& word : words)
            if (seen.insert(word).second && !checker->Accepts(word) && refused.size() < 2000)
                refused.push_back(word);
        ok = checker->Ready();
    }
    ~Fixture() { delete checker; }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_Open(benchmark::State& state) {
    const std::string path = FromEnvironment("VELT_UK_LEX", VELT_UK_LEX_DEFAULT);
    double resident = 0;
    for (auto _ : state) {
        OpenedLex lex;
        std::string error;
        if (!lex.Open(velt::uklexbuild::UkrainianLanguage(), path, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.PauseTiming();
        resident = ResidentKiB();
        state.ResumeTiming();
    }
    state.counters["resident_KiB"] = resident;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// The speller's check (CheckByArticles, the Ukrainian rules over the parts) of each running
// word, over a vocabulary with every block in memory, as the speller opens it.
void BM_Check(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("uk.lex or the text does not open");
        return;
    }
    size_t accepted = 0;
    for (auto _ : state)
        for (const std::string& word : f.words)
            accepted += f.checker->Accepts(word);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.words.size()));
    state.counters["running_words"] = static_cast<double>(f.words.size());
    state.counters["correct%"] =
        100.0 * static_cast<double>(accepted) /
        std::max(1.0, static_cast<double>(state.iterations() * f.words.size()));
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

void BM_FirstFiveSuggestions(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok || f.refused.empty()) {
        state.SkipWithError("no refused words to suggest for");
        return;
    }
    std::vector<double> times;
    size_t at = 0;
    for (auto _ : state) {
        const std::string& word = f.refused[at++ % f.refused.size()];
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(f.checker->Suggest(word, 5));
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["refused_words"] = static_cast<double>(f.refused.size());
}
BENCHMARK(BM_FirstFiveSuggestions)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
