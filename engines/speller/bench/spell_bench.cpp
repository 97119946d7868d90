// Throughput of spellcore's exported functions over the check benchmark's invented dictionary
// (morph/bench/invented_bench.h) written as an English-row main dictionary: words per second
// for SpellCheck command 1 over running text (resuming after each reported word) and
// SpellerCheck command 2 over its UTF-16 form, the allocations per checked word (every malloc of
// the program counted, morph/bench/count_allocations.h), and the time to the first page of
// suggestions by word length. The running text is the check benchmark's mix, so both time the
// same words.
//
// With VELT_BENCH_TEXT naming a UTF-8 file (a text, or one word a line), both sets check the
// first 20 pieces of under 60,000 characters of it over the Russian dictionary (VELT_RU_LEX, or
// build/data/ru.lex), in code page 1251: the speller's path over real text (velthost --bench
// reads the same file).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "engines/speller/api/exports.h"
#include "morph/bench/count_allocations.h"
#include "morph/bench/invented_bench.h"
#include "testsupport/dictfixture.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"
#include "store/writers/vocwriter.h"

namespace {

using namespace velt::test;

const SpellSpecialChars kChars = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, {0x0B, 0}, {0x0D, 0}};

struct Setup {
    ScratchDir scratch;
    uint64_t speller = 0;
    uint64_t session = 0;
    uint64_t lexicon = 0;
    SpellMdrRecord mdr = {};
    std::vector<std::string> texts; // running text: the mix, a full stop after every 11th word
    std::vector<std::u16string> wides;
    size_t words = 0;
    std::vector<std::pair<int, std::vector<std::string>>> misspelt;
    bool ok = false;

    Setup() {
        if (const char* file = std::getenv("VELT_BENCH_TEXT"); file && file[0]) {
            ok = OpenRealText(file);
            return;
        }
        SpellerDictOptions options;
        inventedbench::SetDictionary(&options);
        const std::string path = scratch.file("bench.lex");
        if (!WriteSpellerDictionary(path, options)) return;
        if (SpellInit(&speller, &kChars) != 0) return;
        if (SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr) != 0) return;
        const SpellerInitParams params = {0x03000000};
        if (SpellerInit(&session, &params) != 0) return;
        const std::u16string pathW(path.begin(), path.end());
        SpellerLexInfo info = {pathW.c_str(), 0, 4, 0};
        SpellerLexRecord record = {};
        if (SpellerOpenLex(session, &info, &record) != 0) return;
        lexicon = record.handle;

        // Whether a word is in the dictionary: a check of the word alone reports nothing.
        char strings[256];
        const auto isWord = [&](const std::string& word) {
            SpellCheckInput input = {
                static_cast<uint16_t>(word.size()), 1, 0, 0, word.data(), &mdr.handle, nullptr};
            SpellCheckResult result = {};
            result.strings = strings;
            result.size = sizeof strings;
            return SpellCheck(speller, 1, &input, &result) == 0 && result.status == 0;
        };
        const std::vector<std::string> forms = inventedbench::DictionaryForms();
        // Running text: one word in six misspelt, under 60,000 characters (the session set
        // takes a range of 16-bit length).
        std::string text;
        for (const inventedbench::MixWord& word : inventedbench::MakeMix(forms, 10000, 5, isWord)) {
            if (text.size() >= 60000) break;
            text += word.text;
            text += (++words % 11 == 0) ? ". " : " ";
        }
        texts.push_back(text);
        wides.emplace_back(text.begin(), text.end());
        misspelt = inventedbench::MisspeltByLength(forms, isWord);
        ok = true;
    }
    bool OpenRealText(const char* file) {
        const char* given = std::getenv("VELT_RU_LEX");
        const std::string path = given && given[0] ? given : VELT_RU_LEX_DEFAULT;
        if (SpellInit(&speller, &kChars) != 0) return false;
        if (SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr) != 0) return false;
        const SpellerInitParams params = {0x03000000};
        if (SpellerInit(&session, &params) != 0) return false;
        const std::u16string pathW(path.begin(), path.end());
        SpellerLexInfo info = {pathW.c_str(), 0, 4, 0x0419};
        SpellerLexRecord record = {};
        if (SpellerOpenLex(session, &info, &record) != 0) return false;
        lexicon = record.handle;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::u16string all;
        for (size_t i = 0; i < bytes.size(); ++i) { // UTF-8, as far as 1251 reaches
            const auto b = static_cast<uint8_t>(bytes[i]);
            if (b < 0x80) {
                all += static_cast<char16_t>(b);
            } else if ((b & 0xE0) == 0xC0 && i + 1 < bytes.size()) {
                all += static_cast<char16_t>(((b & 0x1F) << 6) | (bytes[++i] & 0x3F));
            } else {
                all += u' ';
            }
        }
        size_t from = 0;
        while (texts.size() < 20 && from < all.size()) {
            size_t to = std::min(all.size(), from + 60000);
            while (to < all.size() && to > from && all[to - 1] != u' ' && all[to - 1] != u'\n')
                --to;
            std::u16string piece = all.substr(from, to - from);
            std::string narrow(piece.size(), ' ');
            for (size_t i = 0; i < piece.size(); ++i) {
                const char16_t unit[2] = {piece[i], 0};
                char one[4] = {};
                if (UnicodeToAnsi(one, unit, sizeof one, 1251) == 1)
                    narrow[i] = one[0];
                else
                    piece[i] = u' ';
            }
            bool inWord = false;
            for (char16_t ch : piece) {
                const bool letter = ch > u' ' && ch != u'-';
                words += letter && !inWord;
                inWord = letter;
            }
            texts.push_back(std::move(narrow));
            wides.push_back(std::move(piece));
            from = to;
        }
        return words != 0;
    }
    ~Setup() {
        if (speller) (void)SpellTerminate(speller, 1);
        if (session) (void)SpellerTerminate(session, 1);
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

size_t ClassicPass(Setup& s, const std::string& text);

// One pass of command 1 over the text, resuming after each reported word; the reports.
size_t ClassicPass(Setup& s) {
    size_t reported = 0;
    for (const std::string& text : s.texts)
        reported += ClassicPass(s, text);
    return reported;
}

size_t ClassicPass(Setup& s, const std::string& text) {
    char strings[256];
    size_t reported = 0;
    size_t at = 0;
    while (at < text.size()) {
        SpellCheckInput input = {static_cast<uint16_t>(text.size() - at),
                                 1,
                                 0,
                                 0,
                                 text.data() + at,
                                 &s.mdr.handle,
                                 nullptr};
        SpellCheckResult result = {};
        result.strings = strings;
        result.size = sizeof strings;
        if (SpellCheck(s.speller, 1, &input, &result) != 0 || result.status == 0) break;
        ++reported;
        at += result.errorPosition + result.errorLength;
    }
    return reported;
}

size_t SessionPass(Setup& s, const std::u16string& wide);

size_t SessionPass(Setup& s) {
    size_t reported = 0;
    for (const std::u16string& wide : s.wides)
        reported += SessionPass(s, wide);
    return reported;
}

size_t SessionPass(Setup& s, const std::u16string& wide) {
    char16_t strings[256];
    size_t reported = 0;
    uint32_t at = 0;
    while (at < wide.size()) {
        SpellerCheckInput input = {wide.c_str(), &s.lexicon,      wide.size(), 1, 0,
                                   at,           wide.size() - at};
        SpellerCheckResult result = {};
        result.strings = strings;
        result.size = sizeof strings / sizeof strings[0];
        if (SpellerCheck(s.session, 2, &input, &result) != 0 || result.status == 0) break;
        ++reported;
        at = result.checkedEnd;
    }
    return reported;
}

// Passes over the running text with one function set: words per second, the words reported and
// the allocations per word (counted in a pass of their own after the timed ones, which may
// still grow buffers that are kept).
void RunningText(benchmark::State& state, size_t (*pass)(Setup&)) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    size_t reported = 0;
    for (auto _ : state)
        reported = pass(s);
    uint64_t allocations = 0;
    {
        benchalloc::AllocationCount counting;
        benchmark::DoNotOptimize(pass(s));
        allocations = counting.Made();
    }
    const double words = static_cast<double>(state.iterations() * s.words);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.words));
    state.counters["words/s"] = benchmark::Counter(words, benchmark::Counter::kIsRate);
    state.counters["reported"] = static_cast<double>(reported);
    state.counters["allocs/word"] = static_cast<double>(allocations) / static_cast<double>(s.words);
}

void BM_SpellCheckRunningText(benchmark::State& state) {
    RunningText(state, ClassicPass);
}
BENCHMARK(BM_SpellCheckRunningText)->Unit(benchmark::kMillisecond);

void BM_SpellerCheckRunningText(benchmark::State& state) {
    RunningText(state, SessionPass);
}
BENCHMARK(BM_SpellerCheckRunningText)->Unit(benchmark::kMillisecond);

// The first page (command 3 into 256 bytes) of a misspelt word of the given length.
void BM_FirstSuggestionPage(benchmark::State& state) {
    Setup& s = Shared();
    const int length = static_cast<int>(state.range(0));
    const std::vector<std::string>* words = nullptr;
    for (const auto& [n, list] : s.misspelt)
        if (n == length) words = &list;
    if (!s.ok || !words || words->empty()) {
        state.SkipWithError("no misspelt words of this length");
        return;
    }
    char strings[256];
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const std::string& word = (*words)[i++ % words->size()];
        SpellCheckInput input = {
            static_cast<uint16_t>(word.size()), 1, 0, 0, word.data(), &s.mdr.handle, nullptr};
        SpellCheckResult result = {};
        result.strings = strings;
        result.size = sizeof strings;
        if (SpellCheck(s.speller, 3, &input, &result) == 0 && result.count) ++found;
    }
    state.counters["found%"] =
        100.0 * static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstSuggestionPage)->Arg(4)->Arg(7)->Arg(10)->Arg(14)->Unit(benchmark::kMillisecond);

// The session set's command 3 with ratings (option 0x400) for a misspelt word of seven
// letters, by the host's suggestion-list size: a size past the engine's 16-bit lists costs what
// 0xFFFF costs, and a call after it what a call of the usual size costs.
void BM_SessionSuggestionListSize(benchmark::State& state) {
    Setup& s = Shared();
    const std::vector<std::string>* words = nullptr;
    for (const auto& [n, list] : s.misspelt)
        if (n == 7) words = &list;
    if (!s.ok || !words || words->empty() || SpellerSetOptions(s.session, 0, 0x400) != 0) {
        state.SkipWithError("setup failed");
        return;
    }
    const uint32_t listSize = static_cast<uint32_t>(state.range(0));
    std::vector<SpellerSuggestion> list(256);
    char16_t strings[512];
    size_t i = 0;
    for (auto _ : state) {
        const std::string& narrow = (*words)[i++ % words->size()];
        const std::u16string word(narrow.begin(), narrow.end());
        SpellerCheckInput input = {word.c_str(), &s.lexicon, word.size(), 1, 0, 0, word.size()};
        SpellerCheckResult result = {};
        result.strings = strings;
        result.size = 512;
        result.list = list.data();
        result.listSize = listSize;
        benchmark::DoNotOptimize(SpellerCheck(s.session, 3, &input, &result));
    }
    (void)SpellerSetOptions(s.session, 0, 0);
}
BENCHMARK(BM_SessionSuggestionListSize)
    ->Arg(16)
    ->Arg(0xFFFF)
    ->Arg(0xFFFFFFFF)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
