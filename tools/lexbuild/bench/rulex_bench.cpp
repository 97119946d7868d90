// Speed of the converted Russian dictionary (build/data/ru.lex, or the file VELT_RU_LEX names):
// the time to open it through the Russian language object and the resident memory after, the
// CheckWord rate over a mix of correct and misspelt real words, and the median and 95th
// percentile time to the first five suggestions for misspelt words of 4 to 14 letters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/trigramwriter.h"
#include "tools/lexbuild/selfcheck.h"

using velt::lexbuild::OpenedLex;
using velt::lexbuild::WordChecker;

namespace {

std::string RuLexPath() {
    const char* given = std::getenv("VELT_RU_LEX");
    return given && given[0] ? given : VELT_RU_LEX_DEFAULT;
}

// Resident memory in KiB, from /proc/self/statm.
double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

// Common words of 4 to 14 letters, and misspellings made from them by fixed edits.
const std::vector<std::u16string>& CommonWords() {
    static const std::vector<std::u16string> words = {
        u"дом",        u"стол",        u"окно",        u"книга",        u"работа",
        u"человек",    u"говорить",    u"большой",     u"хороший",      u"сказать",
        u"молоко",     u"собака",      u"привет",      u"вместе",       u"корова",
        u"город",      u"дорога",      u"учитель",     u"больница",     u"правительство",
        u"государство", u"предложение", u"информация", u"возможность",  u"неожиданно",
        u"председатель", u"университет", u"исследование", u"использовать", u"определенный",
        u"читать",     u"писать",      u"вернуться",   u"смеяться",     u"красивый",
        u"вопрос",     u"ответ",       u"деревня",     u"школьный",     u"маленький",
        u"понимать",   u"думать",      u"сегодня",     u"завтра",       u"всегда",
        u"никогда",    u"здравствуйте", u"пожалуйста", u"спасибо",      u"интересный"};
    return words;
}

std::string Misspell(const std::string& word, size_t k) {
    std::string out = word;
    const size_t at = 1 + k % (out.size() - 1);
    switch (k % 3) {
    case 0: // a letter changed
        out[at] = out[at] == '\xA0' ? '\xAE' : '\xA0';
        break;
    case 1: // two letters swapped
        std::swap(out[at - 1], out[at]);
        break;
    default: // a letter doubled
        out.insert(out.begin() + static_cast<long>(at), out[at]);
        break;
    }
    return out;
}

struct Fixture {
    OpenedLex lex;
    WordChecker* checker = nullptr;
    WordChecker* preloaded = nullptr;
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
        size_t k = 0;
        for (const std::u16string& word : CommonWords()) {
            const std::string internal = velt::test::RusInternal(word);
            mix.push_back(internal);
            const std::string bad = Misspell(internal, k++);
            mix.push_back(bad);
            if (bad.size() >= 4 && bad.size() <= 14 && !checker->Accepts(bad)) wrong.push_back(bad);
        }
    }
    ~Fixture() {
        delete checker;
        delete preloaded;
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

// Arg 0: the language object's main vocabulary; 1: a preloaded one (every block in memory).
void BM_CheckWord(benchmark::State& state) {
    Fixture& f = Shared();
    WordChecker* checker = state.range(0) ? f.preloaded : f.checker;
    if (!f.ok || !checker->Ready()) {
        state.SkipWithError("ru.lex does not open");
        return;
    }
    uint32_t verdicts = 0;
    for (auto _ : state)
        for (const std::string& word : f.mix)
            verdicts |= checker->Check(word);
    benchmark::DoNotOptimize(verdicts);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.mix.size()));
}
BENCHMARK(BM_CheckWord)->Arg(0)->Arg(1);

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
