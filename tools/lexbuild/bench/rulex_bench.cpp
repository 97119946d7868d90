// Speed of the converted Russian dictionary (build/data/ru.lex, or the file VELT_RU_LEX names):
// the time to open it through the Russian language object and the resident memory after, the
// CheckWord rate over a mix of correct and misspelt real words, and the median and 95th
// percentile time to the first five suggestions for misspelt words of 4 to 14 letters.
// The check is timed both ways a caller makes it: CheckWord (one vocabulary query) and the
// speller's CheckByArticles (the article enumerator with the Russian rules over the parts), each
// with its median per word and its allocations per word (every malloc counted).
//
// The mix: 50 common words, and every 250th form of the OpenCorpora lexicon the dictionary was
// converted from (build/data/az/dicts, or VELT_AZ_DICTS), about 20,000 words of every
// kind and length, as a text would write them (names with a capital); a third of them
// misspelt by one edit (a changed, swapped or doubled letter) that makes no other word.
// By default the words are those of a real Russian text in its own order, as a user's: the MyThes
// thesaurus of the Debian package mythes-ru that the build reads (velthost --bench reads the same
// file). VELT_BENCH_WORDS names another word file (UTF-8, one word a line, or a text); "mix"
// takes the lexicon mix above.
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

#include "morph/bench/count_allocations.h"
#include "morph/check.h"
#include "morph/langobject.h"
#include "store/container/storage.h"
#include "store/vocabulary.h"
#include "store/writers/trigramwriter.h"
#include "tools/lexbuild/bench/wordmix.h"
#include "tools/lexbuild/selfcheck.h"

using velt::lexbuild::BuildWordMix;
using velt::lexbuild::OpenedLex;
using velt::lexbuild::WordChecker;

namespace {

std::string RuLexPath() {
    const char* given = std::getenv("VELT_RU_LEX");
    return given && given[0] ? given : VELT_RU_LEX_DEFAULT;
}

std::string AzDictsPath() {
    const char* given = std::getenv("VELT_AZ_DICTS");
    return given && given[0] ? given : VELT_AZ_DICTS_DEFAULT;
}

// Resident memory in KiB, from /proc/self/statm.
double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

struct Fixture {
    OpenedLex lex;
    WordChecker* checker = nullptr;
    WordChecker* preloaded = nullptr;
    // The timed checks: the language object's main vocabulary as it opens it (blocks read as
    // needed), and one of its own over the same section with every block in memory, as the
    // speller opens it.
    CVELT_ICheck* check = nullptr;
    CVELT_IVoc* mainVoc = nullptr;
    CVELT_Voc* preloadedVoc = nullptr;
    std::vector<std::string> mix;
    std::vector<std::string> wrong;
    bool ok = false;

    Fixture() {
        std::string error;
        ok = lex.Open(RuLexPath(), &error);
        if (!ok) {
            std::fprintf(stderr, "rulex_bench: %s: %s\n", RuLexPath().c_str(), error.c_str());
            return;
        }
        checker = new WordChecker(lex);
        preloaded = new WordChecker(lex, true);
        void* out = nullptr;
        if (CreateCheck(nullptr, &check, lex.Language()) != VELT_OK) check = nullptr;
        if (lex.Language()->QueryInterface(VELT_CID_MAIN_VOC, &out) == VELT_OK && out)
            mainVoc = static_cast<CVELT_IVoc*>(static_cast<CVELT_IUnknown*>(out));
        out = nullptr;
        if (lex.Language()->QueryInterface(VELT_CID_DICTIONARY_STORAGE, &out) == VELT_OK && out) {
            auto* storage = static_cast<CVELT_IStorage*>(static_cast<CVELT_IUnknown*>(out));
            if (CreateVoc(nullptr, &preloadedVoc, lex.Language(), storage, "VOCW",
                          VELT_VOC_OPEN_PRELOAD, 1) != VELT_OK)
                preloadedVoc = nullptr;
            storage->Release();
        }
        ok = check && mainVoc && preloadedVoc;
        const char* file = std::getenv("VELT_BENCH_WORDS");
        if (!file || !file[0]) file = "/usr/share/mythes/th_ru_RU_v2.dat";
        if (std::string(file) == "mix") file = nullptr;
        ok = ok && BuildWordMix(*checker, AzDictsPath(), file, &mix, &wrong);
    }
    ~Fixture() {
        delete checker;
        delete preloaded;
        ReleaseAndClear(&check);
        ReleaseAndClear(&mainVoc);
        ReleaseAndClear(&preloadedVoc);
    }
    CVELT_IVoc* Voc(int64_t preload) const {
        return preload ? static_cast<CVELT_IVoc*>(preloadedVoc) : mainVoc;
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_Open(benchmark::State& state) {
    double resident = 0;
    for (auto _ : state) {
        OpenedLex lex;
        std::string error;
        if (!lex.Open(RuLexPath(), &error)) {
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

// One check of a word as written, the way the speller makes it (stop at the first acceptable
// analysis) or as a plain CheckWord; its verdict.
uint32_t CheckOnce(const Fixture& f, const tagVocListEntry* list, bool byArticles,
                   const std::string& word) {
    uint32_t verdict = 0;
    const tagVELTErrorCode result =
        byArticles
            ? f.check->CheckByArticles(list, 1, word.c_str(), VELT_CHECK_STOP_FIRST, &verdict)
            : f.check->CheckWord(list, 1, word.c_str(), 0, &verdict);
    return result == VELT_OK ? verdict : 0;
}

// Arg 0 (preload): 0 the language object's main vocabulary, 1 the preloaded one. Arg 1
// (articles): 0 CheckWord, 1 CheckByArticles. Words per second over passes of the mix, then a
// pass of single timed calls for the median and a counted pass for the allocations per word.
void BM_Check(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError("ru.lex does not open");
        return;
    }
    const tagVocListEntry list[] = {{f.Voc(state.range(0)), 0, 1}};
    const bool byArticles = state.range(1) != 0;
    uint32_t verdicts = 0;
    size_t accepted = 0;
    for (auto _ : state)
        for (const std::string& word : f.mix) {
            const uint32_t verdict = CheckOnce(f, list, byArticles, word);
            verdicts |= verdict;
            accepted += (verdict & VELT_CHECK_CORRECT) != 0;
        }
    benchmark::DoNotOptimize(verdicts);
    std::vector<double> times(f.mix.size());
    for (size_t i = 0; i < f.mix.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CheckOnce(f, list, byArticles, f.mix[i]));
        times[i] =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    uint64_t allocations = 0;
    {
        benchalloc::AllocationCount counting;
        for (const std::string& word : f.mix)
            benchmark::DoNotOptimize(CheckOnce(f, list, byArticles, word));
        allocations = counting.Made();
    }
    const double words = static_cast<double>(state.iterations() * f.mix.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.mix.size()));
    state.counters["median_ns"] = times[times.size() / 2];
    state.counters["allocs/word"] =
        static_cast<double>(allocations) / static_cast<double>(f.mix.size());
    state.counters["mix_words"] = static_cast<double>(f.mix.size());
    // The checks keep no verdicts, but the blocks a word reads stay warm: distinct words apart.
    state.counters["distinct_words"] =
        static_cast<double>(std::set<std::string>(f.mix.begin(), f.mix.end()).size());
    state.counters["correct%"] = 100.0 * static_cast<double>(accepted) / std::max(1.0, words);
}
BENCHMARK(BM_Check)->ArgNames({"preload", "articles"})->ArgsProduct({{0, 1}, {0, 1}});

void BM_FirstFiveSuggestions(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok || f.wrong.empty()) {
        state.SkipWithError("ru.lex does not open");
        return;
    }
    std::vector<double> times;
    for (auto _ : state)
        for (const std::string& word : f.wrong) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(f.checker->Suggest(word, 5));
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    state.SetItemsProcessed(static_cast<int64_t>(times.size()));
}
BENCHMARK(BM_FirstFiveSuggestions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
