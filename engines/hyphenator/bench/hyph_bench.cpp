// Throughput of the hyphenator over real words on one core, natively: the rule engine alone,
// the hyphenator object (CVELT_Hyphenator::Hyphenate in break mode 1: what a host's call costs
// inside the library), the classic set (HyphCheck, code page 1251) and the session set
// (HyphenatorCheck, UTF-16) as the library exports them, and, when its package was found at
// configure time, libhyphen's hnj_hyphen_hyphenate2 with Debian's patterns of the language over
// the same words (lower case, in the patterns' code: KOI8-R for Russian, UTF-8 for Ukrainian).
// Run it under `taskset -c N`; items_per_second is words per second. --once=NAME runs one
// pass alone, for callgrind (see PassEngine).
//
// One program per build: hyph_bench (Russian), hyph_bench_ukr (Ukrainian). The words:
// VELT_HYPH_WORDS names a UTF-8 list, one word a line; without it the Russian program takes
// every 60th distinct form of the OpenCorpora lexicon (VELT_AZ_DICTS, by default the one
// ./build.sh dict unpacks: about 51,000 words), the Ukrainian one every 52nd word of Debian's
// Ukrainian word list (package wukrainian, /usr/share/dict/ukrainian: about 30,000), and either
// the generated words of hyph_bench_words.h when its source is missing. Kept are the words of 1
// to 39 Cyrillic letters, hyphens and apostrophes that the object hyphenates; VELT_HYPH_WORDS_OUT
// writes them (UTF-8) for syllab_bench.exe under Wine. VELT_LIBHYPHEN_DIC names other patterns.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engines/hyphenator/bench/hyph_bench_words.h"
#include "engines/hyphenator/hyph_engine.h"
#include "engines/hyphenator/hyph_exports.h"
#include "engines/hyphenator/hyph_objects.h"

#if VELT_HYPH_BENCH_AZ
#include "tools/lexbuild/azreader.h"
#endif
#if VELT_HYPH_BENCH_LIBHYPHEN
#include <hyphen.h>
#endif

namespace {

std::string Env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && value[0] ? value : fallback;
}

// The source words in UTF-8.
std::vector<std::string> SourceWords() {
    const std::string given = Env("VELT_HYPH_WORDS", "");
    if (!given.empty()) return hyphbench::ReadWordList(given);
#if VELT_HYPH_UKRAINIAN
    return hyphbench::ReadWordList(Env("VELT_UK_WORDS", "/usr/share/dict/ukrainian"), 52);
#elif VELT_HYPH_BENCH_AZ
    using namespace velt::lexbuild;
    const std::string folder = Env("VELT_AZ_DICTS", VELT_AZ_DICTS_DEFAULT);
    AzLexicon lexicon;
    std::string error;
    std::set<std::string> forms; // code page 1251, distinct
    if (!ReadAzTables(folder, &lexicon, &error) ||
        !ForEachLexeme(
            folder, lexicon,
            [&](uint32_t paradigm, const std::string& stem) {
                for (const AzForm& f : lexicon.paradigms[paradigm])
                    forms.insert(AzPrefixes()[f.prefix] + stem + lexicon.suffixes[f.suffix]);
            },
            &error)) {
        std::fprintf(stderr, "hyph_bench: %s\n", error.c_str());
        return {};
    }
    std::vector<std::string> words;
    size_t i = 0;
    for (const std::string& form : forms) {
        if (i++ % 60 != 0) continue;
        std::u16string wide;
        for (unsigned char b : form)
            wide += b >= 0xC0   ? static_cast<char16_t>(0x410 + (b - 0xC0))
                    : b == 0xB8 ? u'ё'
                    : b == 0xA8 ? u'Ё'
                                : static_cast<char16_t>(b);
        words.push_back(hyphbench::Utf8(wide));
    }
    return words;
#else
    return {};
#endif
}

// Each word in every form a caller or the engine takes it.
struct BenchWords {
    std::vector<std::string> utf8, ansi, code, patterns;
    std::vector<std::u16string> wide;
};

CVELT_IHyphenator* OpenObject() {
    const tagHyphInitInfo info{sizeof(tagHyphInitInfo), 0, 1};
    CVELT_IHyphenator* object = nullptr;
    if (CreateHyphenator(nullptr, &object, 0, &info) != VELT_OK ||
        object->OpenLang(HyphModuleLanguage(), nullptr) != 0)
        std::abort();
    return object;
}

BenchWords MakeBenchWords() {
    std::vector<std::string> source = SourceWords();
    if (source.empty()) {
        std::fprintf(stderr, "hyph_bench: no word list, generated words\n");
        for (const std::string& code : hyphbench::MakeWords(100000))
            source.push_back(hyphbench::Utf8OfCode(code));
    }
    CVELT_IHyphenator* object = OpenObject();
    CVELT_IChar* chars = nullptr;
    if (kHyphLanguageTable[kHyphDefaultEntry].factory(nullptr, &chars, 0) != VELT_OK) std::abort();
    BenchWords words;
    for (const std::string& w : source) {
        const std::u16string wide = hyphhost::Utf16(w);
        const std::string ansi = hyphhost::Cp1251(w);
        tagHyphResult result;
        if (!hyphbench::IsBenchWord(wide) || object->Hyphenate(ansi.c_str(), &result) != 0)
            continue;
        char code[kHyphMaxLetters + 1];
        chars->ToInternalText(ansi.c_str(), code);
        chars->Normalize(code, code, static_cast<int32_t>(ansi.size() + 1), 0x1000);
        const std::u16string lower = hyphbench::LowerCase(wide);
        words.utf8.push_back(w);
        words.ansi.push_back(ansi);
        words.wide.push_back(wide);
        words.code.push_back(code);
        words.patterns.push_back(kHyphUkrainian ? hyphbench::Utf8(lower) : hyphbench::Koi8r(lower));
    }
    (void)ReleaseAndClear(&chars);
    (void)ReleaseAndClear(&object);
    const std::string out = Env("VELT_HYPH_WORDS_OUT", "");
    if (!out.empty()) hyphbench::WriteWordList(out, words.utf8);
    std::fprintf(stderr, "hyph_bench: %zu words of %zu\n", words.utf8.size(), source.size());
    return words;
}

const BenchWords& Words() {
    static const BenchWords words = MakeBenchWords();
    return words;
}

// One pass of each path over the words, each a function of its own, so that callgrind can count
// a pass alone (--once=NAME runs it once: valgrind --tool=callgrind
// --toggle-collect='PassObject*' hyph_bench --once=object). Each answers the words refused.
[[gnu::noinline]] size_t PassEngine(const std::vector<std::string>& words) {
    char out[80];
    for (const std::string& w : words) {
        HyphLockHold hold(HyphEngineLock());
        ApplyHyphenationRules(static_cast<int>(w.size()), w.c_str(), out);
        benchmark::DoNotOptimize(out);
    }
    return 0;
}

[[gnu::noinline]] size_t PassObject(CVELT_IHyphenator* object,
                                    const std::vector<std::string>& words) {
    tagHyphResult result;
    size_t failures = 0;
    for (const std::string& w : words) {
        failures += object->Hyphenate(w.c_str(), &result) != 0;
        benchmark::DoNotOptimize(result);
    }
    return failures;
}

[[gnu::noinline]] size_t PassClassicSet(uint32_t handle, const std::vector<std::string>& words) {
    tagHyphResult result;
    size_t failures = 0;
    for (const std::string& w : words) {
        failures += HyphCheck(handle, w.c_str(), &result) != 0;
        benchmark::DoNotOptimize(result);
    }
    return failures;
}

[[gnu::noinline]] size_t PassSessionSet(uint64_t instance,
                                        const std::vector<std::u16string>& words) {
    uint32_t marks[kHyphWordCapacity];
    size_t failures = 0;
    for (const std::u16string& w : words) {
        const HyphenatorCheckIn in{w.c_str(), nullptr, 0};
        HyphenatorCheckOut out{marks, nullptr, kHyphWordCapacity, 0};
        failures += HyphenatorCheck(instance, &in, &out) != 0;
        benchmark::DoNotOptimize(marks);
    }
    return failures;
}

uint32_t OpenClassicSet() {
    const tagHyphInitInfo info{sizeof(tagHyphInitInfo), kHyphFlagNoSecondEngine, 1};
    uint32_t handle = 0;
    if (HyphVeltInit(&handle, 0, 0, &info) != 0 ||
        HyphOpenLang(handle, HyphModuleLanguage(), 0, nullptr) != 0)
        std::abort();
    return handle;
}

uint64_t OpenSessionSet() {
    uint64_t instance = 0;
    const HyphenatorParams params{kHyphApiVersion3, 0};
    const HyphenatorLexIn lexicon{nullptr, 0, kHyphLexiconHyphenation, HyphModuleLanguage()};
    HyphenatorLexOut lexOut{};
    if (HyphenatorInit(&instance, &params) != 0 ||
        HyphenatorOpenLex(instance, &lexicon, &lexOut) != 0)
        std::abort();
    return instance;
}

#if VELT_HYPH_BENCH_LIBHYPHEN
HyphenDict* OpenLibhyphen() {
    const std::string path =
        Env("VELT_LIBHYPHEN_DIC", kHyphUkrainian ? "/usr/share/hyphen/hyph_uk_UA.dic"
                                                 : "/usr/share/hyphen/hyph_ru_RU.dic");
    HyphenDict* dict = hnj_hyphen_load(path.c_str());
    if (!dict) std::fprintf(stderr, "hyph_bench: cannot load %s\n", path.c_str());
    return dict;
}

[[gnu::noinline]] size_t PassLibhyphen(HyphenDict* dict, const std::vector<std::string>& words) {
    char hyphens[4 * kHyphWordCapacity + 5];
    size_t failures = 0;
    for (const std::string& w : words) {
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        failures += hnj_hyphen_hyphenate2(dict, w.c_str(), static_cast<int>(w.size()), hyphens,
                                          nullptr, &rep, &pos, &cut) != 0;
        benchmark::DoNotOptimize(hyphens);
        if (rep) { // not with these patterns, which have no replacements
            for (size_t i = 0; i < w.size(); ++i)
                std::free(rep[i]);
            std::free(rep);
            std::free(pos);
            std::free(cut);
        }
    }
    return failures;
}
#endif

void Finish(benchmark::State& state, size_t words, size_t failures) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words));
    if (failures) state.SkipWithError("a word was refused");
}

void BM_Engine(benchmark::State& state) {
    for (auto _ : state)
        PassEngine(Words().code);
    Finish(state, Words().code.size(), 0);
}
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);

void BM_Object(benchmark::State& state) {
    CVELT_IHyphenator* object = OpenObject();
    size_t failures = 0;
    for (auto _ : state)
        failures += PassObject(object, Words().ansi);
    (void)ReleaseAndClear(&object);
    Finish(state, Words().ansi.size(), failures);
}
BENCHMARK(BM_Object)->Unit(benchmark::kMillisecond);

void BM_ClassicSet(benchmark::State& state) {
    const uint32_t handle = OpenClassicSet();
    size_t failures = 0;
    for (auto _ : state)
        failures += PassClassicSet(handle, Words().ansi);
    if (HyphTerminate(handle) != 0) std::abort();
    Finish(state, Words().ansi.size(), failures);
}
BENCHMARK(BM_ClassicSet)->Unit(benchmark::kMillisecond);

void BM_SessionSet(benchmark::State& state) {
    const uint64_t instance = OpenSessionSet();
    size_t failures = 0;
    for (auto _ : state)
        failures += PassSessionSet(instance, Words().wide);
    if (HyphenatorTerminate(instance, 0) != 0) std::abort();
    Finish(state, Words().wide.size(), failures);
}
BENCHMARK(BM_SessionSet)->Unit(benchmark::kMillisecond);

#if VELT_HYPH_BENCH_LIBHYPHEN
void BM_Libhyphen(benchmark::State& state) {
    HyphenDict* dict = OpenLibhyphen();
    if (!dict) {
        state.SkipWithError("no patterns");
        return;
    }
    size_t failures = 0;
    for (auto _ : state)
        failures += PassLibhyphen(dict, Words().patterns);
    hnj_hyphen_free(dict);
    Finish(state, Words().patterns.size(), failures);
}
BENCHMARK(BM_Libhyphen)->Unit(benchmark::kMillisecond);
#endif

// --once=engine|object|classic|session|libhyphen: that pass once, for callgrind.
int RunOnce(const std::string& name) {
    const BenchWords& words = Words();
    size_t failures = 0;
    if (name == "engine") {
        failures = PassEngine(words.code);
    } else if (name == "object") {
        CVELT_IHyphenator* object = OpenObject();
        failures = PassObject(object, words.ansi);
        (void)ReleaseAndClear(&object);
    } else if (name == "classic") {
        const uint32_t handle = OpenClassicSet();
        failures = PassClassicSet(handle, words.ansi);
        (void)HyphTerminate(handle);
    } else if (name == "session") {
        const uint64_t instance = OpenSessionSet();
        failures = PassSessionSet(instance, words.wide);
        (void)HyphenatorTerminate(instance, 0);
#if VELT_HYPH_BENCH_LIBHYPHEN
    } else if (name == "libhyphen") {
        HyphenDict* dict = OpenLibhyphen();
        if (!dict) return 1;
        failures = PassLibhyphen(dict, words.patterns);
        hnj_hyphen_free(dict);
#endif
    } else {
        std::fprintf(stderr, "hyph_bench: no pass %s\n", name.c_str());
        return 2;
    }
    std::printf("%s: %zu words, %zu refused\n", name.c_str(), words.code.size(), failures);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string once = "--once=";
    if (argc == 2 && std::string(argv[1]).rfind(once, 0) == 0)
        return RunOnce(argv[1] + once.size());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
