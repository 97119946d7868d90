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
// VELT_BENCH_WORDS names a word file (UTF-8, one word a line, or a text) to take instead, in its
// own order: the Cyrillic words of it (velthost --bench reads the same file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "morph/bench/count_allocations.h"
#include "morph/check.h"
#include "morph/langobject.h"
#include "store/storage.h"
#include "store/vocabulary.h"
#include "testsupport/trigramwriter.h"
#include "tools/lexbuild/azreader.h"
#include "tools/lexbuild/mapping.h"
#include "tools/lexbuild/selfcheck.h"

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

// Every `step`th form of the lexicon (internal code), in the package's order.
std::vector<std::string> LexiconSample(size_t step) {
    using namespace velt::lexbuild;
    std::vector<std::string> out;
    AzLexicon lexicon;
    std::string error;
    if (!ReadAzTables(AzDictsPath(), &lexicon, &error)) {
        std::fprintf(stderr, "rulex_bench: %s\n", error.c_str());
        return out;
    }
    size_t counter = 0;
    const bool read = ForEachLexeme(
        AzDictsPath(), lexicon,
        [&](uint32_t paradigm, const std::string& stem) {
            for (const AzForm& form : lexicon.paradigms[paradigm]) {
                if (++counter % step != 0) continue;
                std::string text;
                if (ToInternal(AzPrefixes()[form.prefix] + stem + lexicon.suffixes[form.suffix],
                               &text))
                    out.push_back(text);
            }
        },
        &error);
    if (!read) std::fprintf(stderr, "rulex_bench: %s\n", error.c_str());
    return out;
}

// The Cyrillic words of a UTF-8 file (letters and inner hyphens), in the internal code.
std::vector<std::string> WordFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::u16string word;
    const auto flush = [&] {
        while (!word.empty() && word.back() == u'-') word.pop_back();
        if (!word.empty() && word.size() < 64) out.push_back(velt::test::RusInternal(word));
        word.clear();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        char16_t ch = b;
        if ((b & 0xE0) == 0xC0 && i + 1 < bytes.size()) {
            ch = static_cast<char16_t>(((b & 0x1F) << 6) | (static_cast<uint8_t>(bytes[++i]) & 0x3F));
        } else if (b >= 0x80) {
            ch = 0; // beyond two bytes: no Cyrillic letter
        }
        if (ch >= 0x410 && ch <= 0x44F) word.push_back(ch);
        else if ((ch == 0x401 || ch == 0x451)) word.push_back(ch == 0x401 ? u'\u0415' : u'\u0435');
        else if (ch == u'-' && !word.empty()) word.push_back(ch);
        else flush();
    }
    flush();
    return out;
}

// The capital of an internal-code letter: а-п 0xA0.. as 0x80.., р-я 0xE0.. as 0x90...
char Capital(char ch) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c >= 0xA0 && c <= 0xAF) return static_cast<char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<char>(c - 0x50);
    return ch;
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
        if (const char* file = std::getenv("VELT_BENCH_WORDS"); file && file[0]) {
            mix = WordFile(file);
            for (const std::string& word : mix)
                if (wrong.size() < 2000 && word.size() >= 4 && word.size() <= 14 &&
                    !checker->Accepts(word))
                    wrong.push_back(word);
            ok = ok && !mix.empty();
            return;
        }
        size_t k = 0;
        for (const std::u16string& word : CommonWords()) {
            const std::string internal = velt::test::RusInternal(word);
            mix.push_back(internal);
            const std::string bad = Misspell(internal, k++);
            mix.push_back(bad);
            if (bad.size() >= 4 && bad.size() <= 14 && !checker->Accepts(bad)) wrong.push_back(bad);
        }
        for (const std::string& text : LexiconSample(250)) {
            if (text.size() < 2) continue;
            ++k;
            if (k % 3 == 0) {
                const std::string bad = Misspell(text, k / 3);
                if (!checker->Accepts(bad)) mix.push_back(bad);
                continue;
            }
            // As a text writes it: a name with its capital, an acronym in capitals.
            std::string initial = text;
            initial[0] = Capital(initial[0]);
            std::string capitals = text;
            for (char& ch : capitals)
                ch = Capital(ch);
            for (const std::string& written : {text, initial, capitals})
                if (checker->Check(written) & VELT_CHECK_CORRECT) {
                    mix.push_back(written);
                    break;
                }
        }
        // Shuffled (seeded), so that neighbours in the lexicon are not neighbours here.
        uint32_t state = 99;
        for (size_t i = mix.size(); i > 1; --i) {
            state = state * 1103515245u + 12345u;
            std::swap(mix[i - 1], mix[(state >> 8) % i]);
        }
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
        times[i] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() -
                                                            start)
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
