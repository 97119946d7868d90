// Throughput of spellcore's exported functions over the check benchmark's invented dictionary
// (100,000 generated stems and 1,000 longer ones) written as an English-row main dictionary:
// words per second for SpellCheck command 1 over running text (resuming after each reported
// word) and SpellerCheck command 2 over its UTF-16 form, the allocations per checked word (counted
// by the test support's allocation seam), and
// the time to the first page of suggestions by word length.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "engines/speller/exports.h"
#include "testsupport/dictfixture.h"
#include "testsupport/faultseam.h"
#include "testsupport/scratch.h"
#include "testsupport/spelldict.h"
#include "testsupport/vocwriter.h"

namespace {

using namespace velt::test;

const SpellSpecialChars kChars = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, {0x0B, 0}, {0x0D, 0}};

std::vector<_VELT_Article> LongStems() {
    static const char kConsonants[] = "bdfgklmnprtvz";
    static const char kVowels[] = "aiou";
    std::vector<_VELT_Article> out;
    std::set<std::string> seen;
    uint32_t state = 777;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int length : {10, 14})
        for (int made = 0; made < 500;) {
            std::string word;
            for (int i = 0; i < length; ++i) word += i % 2 ? kVowels[next(4)] : kConsonants[next(13)];
            if (!seen.insert(word).second) continue;
            out.push_back(MakeArticle(word, {kDictNoun}));
            ++made;
        }
    return out;
}

struct Setup {
    ScratchDir scratch;
    uint64_t speller = 0;
    uint64_t session = 0;
    uint64_t lexicon = 0;
    SpellMdrRecord mdr = {};
    std::string text;       // running text: forms with a misspelling now and then
    std::u16string wide;
    size_t words = 0;
    std::vector<std::pair<int, std::vector<std::string>>> misspelt;
    bool ok = false;

    Setup() {
        SpellerDictOptions options;
        options.generated = 100000;
        options.extra = LongStems();
        options.wordsPerSegment = 16;
        options.segmentsPerBlock = 12;
        options.keyLength = 5;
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

        const std::vector<std::string> forms =
            DictForms(DictArticles(options.generated, options.extra));
        uint32_t state = 99;
        auto next = [&state](uint32_t n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        for (size_t i = 0; i < forms.size() && text.size() < 60000; i += 7) {
            std::string word = forms[i];
            if (i % 5 == 0 && word.size() > 3) word[1 + next(static_cast<uint32_t>(word.size() - 2))] = "chw"[next(3)];
            text += word;
            text += (i % 11 == 0) ? ". " : " ";
            ++words;
        }
        wide.assign(text.begin(), text.end());
        for (int length : {4, 7, 10, 14}) {
            std::vector<std::string> list;
            for (const std::string& form : forms) {
                if (static_cast<int>(form.size()) != length || list.size() >= 40) continue;
                std::string wrong = form;
                size_t at = static_cast<size_t>(length / 2);
                if (!std::strchr("aiou", wrong[at])) --at;
                if (!std::strchr("aiou", wrong[at])) continue;
                wrong[at] = "rtk"[list.size() % 3];
                list.push_back(wrong);
            }
            misspelt.push_back({length, list});
        }
        ok = true;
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

// One pass of command 1 over the text, resuming after each reported word; the reports.
size_t ClassicPass(Setup& s, char* strings) {
    size_t reported = 0;
    size_t at = 0;
    while (at < s.text.size()) {
        SpellCheckInput input = {static_cast<uint16_t>(s.text.size() - at), 1, 0, 0,
                                 s.text.data() + at, &s.mdr.handle, nullptr};
        SpellCheckResult result = {};
        result.strings = strings;
        result.size = 256;
        if (SpellCheck(s.speller, 1, &input, &result) != 0 || result.status == 0) break;
        ++reported;
        at += result.errorPosition + result.errorLength;
    }
    return reported;
}

size_t SessionPass(Setup& s, char16_t* strings) {
    size_t reported = 0;
    uint32_t at = 0;
    while (at < s.wide.size()) {
        SpellerCheckInput input = {s.wide.c_str(), &s.lexicon, s.wide.size(), 1, 0, at,
                                   s.wide.size() - at};
        SpellerCheckResult result = {};
        result.strings = strings;
        result.size = 256;
        if (SpellerCheck(s.session, 2, &input, &result) != 0 || result.status == 0) break;
        ++reported;
        at = result.checkedEnd;
    }
    return reported;
}

void BM_SpellCheckRunningText(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    char strings[256];
    size_t reported = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        // The program's allocation seam counts (and fails nothing) around the checks.
        ArmedFaults counting(faultseam::Seam::Allocation, 0, false);
        reported = ClassicPass(s, strings);
        allocations += faultseam::Calls(faultseam::Seam::Allocation);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.words));
    state.counters["words/s"] = benchmark::Counter(static_cast<double>(state.iterations() * s.words),
                                                   benchmark::Counter::kIsRate);
    state.counters["reported"] = static_cast<double>(reported);
    state.counters["allocs/word"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * s.words);
}
BENCHMARK(BM_SpellCheckRunningText)->Unit(benchmark::kMillisecond);

void BM_SpellerCheckRunningText(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    char16_t strings[256];
    size_t reported = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        ArmedFaults counting(faultseam::Seam::Allocation, 0, false);
        reported = SessionPass(s, strings);
        allocations += faultseam::Calls(faultseam::Seam::Allocation);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.words));
    state.counters["words/s"] = benchmark::Counter(static_cast<double>(state.iterations() * s.words),
                                                   benchmark::Counter::kIsRate);
    state.counters["reported"] = static_cast<double>(reported);
    state.counters["allocs/word"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * s.words);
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
        SpellCheckInput input = {static_cast<uint16_t>(word.size()), 1, 0, 0, word.data(),
                                 &s.mdr.handle, nullptr};
        SpellCheckResult result = {};
        result.strings = strings;
        result.size = sizeof strings;
        if (SpellCheck(s.speller, 3, &input, &result) == 0 && result.count) ++found;
    }
    state.counters["found%"] = 100.0 * static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstSuggestionPage)->Arg(4)->Arg(7)->Arg(10)->Arg(14)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
