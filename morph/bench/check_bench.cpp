// Throughput of the spelling main road over a large invented dictionary: CheckWord on a mix of
// correct and misspelt words over a preloaded vocabulary, the allocations it makes per word, and
// the time to the first suggestion of a misspelt word by its length.
//
// The dictionary is the test fixture's invented language (its eight paradigms in six groups)
// with 100,000 generated stems and 1,000 longer ones, so that misspellings of 10 and 14 letters
// exist. The generated stems fill most of their letter patterns, so nearly every edit of a
// stem is another word: a hard case for the suggestion passes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "morph/check.h"
#include "morph/component.h"
#include "morph/langobject.h"
#include "morph/suggest.h"
#include "store/vocabulary.h"
#include "testsupport/dictfixture.h"

// Counting allocator: every global operator new is counted while counting is on.
namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_counting{false};

// A place for a debugger's breakpoint: every counted allocation passes here.
[[gnu::noinline]] void AllocationCounted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

void* CountedAlloc(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) AllocationCounted();
    if (size == 0) size = 1;
    return std::malloc(size);
}

// Out of line, so that the compiler does not pair an inlined new with this free.
[[gnu::noinline]] void CountedFree(void* p) noexcept {
    std::free(p);
}
} // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}

namespace {

using velt::test::InventedDictionary;

constexpr int kGenerated = 100000;
const int kLongLengths[] = {10, 14};
constexpr int kLongPerLength = 500;

// Stems of exactly `length` letters from the generated stems' alphabet, as nouns.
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
    for (int length : kLongLengths) {
        for (int made = 0; made < kLongPerLength;) {
            std::string word;
            for (int i = 0; i < length; ++i)
                word += i % 2 ? kVowels[next(4)] : kConsonants[next(13)];
            if (!seen.insert(word).second) continue;
            out.push_back(velt::test::MakeArticle(word, {velt::test::kDictNoun}));
            ++made;
        }
    }
    return out;
}

struct Setup {
    InventedDictionary dict;
    CVELT_Voc* voc = nullptr; // preloaded
    CVELT_ICheck* check = nullptr;
    std::vector<std::string> mix; // correct and misspelt, shuffled
    size_t correctInMix = 0;
    // Misspelt words by length (4, 7, 10, 14); found% tells how many get a suggestion.
    std::vector<std::pair<int, std::vector<std::string>>> misspelt;
    bool ok = false;

    uint32_t Check(const std::string& word) const {
        const tagVocListEntry list[] = {{voc, 0, 1}};
        uint32_t verdict = 0;
        check->CheckWord(list, 1, word.c_str(), 0, &verdict);
        return verdict;
    }
    bool Correct(const std::string& word) const { return (Check(word) & VELT_CHECK_CORRECT) != 0; }

    Setup() {
        velt::test::DictOptions options;
        options.generated = kGenerated;
        options.extra = LongStems();
        // Blocks of about 200 words: a 3-letter key would put thousands of words in one block.
        options.wordsPerSegment = 16;
        options.segmentsPerBlock = 12;
        options.keyLength = 5;
        if (dict.Open(options) != VELT_OK) return;
        if (dict.OpenVocabulary(VELT_VOC_OPEN_PRELOAD, &voc) != VELT_OK || !voc->Preloaded())
            return;
        if (CreateCheck(nullptr, &check, dict.Language()) != VELT_OK) return;

        // The mix: every 7th form as typed, and a misspelling of the one after it (one letter
        // replaced by a letter the generated stems never use, or two letters swapped).
        const std::vector<std::string>& forms = dict.Forms();
        uint32_t state = 99;
        auto next = [&state](uint32_t n) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        for (size_t i = 0; i + 1 < forms.size() && mix.size() < 40000; i += 7) {
            mix.push_back(forms[i]);
            ++correctInMix;
            std::string wrong = forms[i + 1];
            if (wrong.size() < 3) continue;
            const size_t at = 1 + next(static_cast<uint32_t>(wrong.size() - 2));
            if (next(2))
                wrong[at] = "chw"[next(3)];
            else
                std::swap(wrong[at], wrong[at - 1]);
            if (!Correct(wrong)) mix.push_back(wrong);
        }
        for (size_t i = mix.size(); i > 1; --i)
            std::swap(mix[i - 1], mix[next(static_cast<uint32_t>(i))]);

        // Misspellings by length: the middle vowel of a form of that length replaced by a
        // consonant (the dictionary is dense: another vowel mostly makes another word).
        for (int length : {4, 7, 10, 14}) {
            std::vector<std::string> words;
            for (const std::string& form : forms) {
                if (static_cast<int>(form.size()) != length || words.size() >= 40) continue;
                std::string wrong = form;
                size_t at = static_cast<size_t>(length / 2);
                if (!std::strchr("aiou", wrong[at])) --at;
                if (!std::strchr("aiou", wrong[at])) continue;
                wrong[at] = "rtk"[words.size() % 3];
                if (!Correct(wrong)) words.push_back(wrong);
            }
            misspelt.push_back({length, words});
        }
        ok = !mix.empty();
    }
    ~Setup() {
        ReleaseAndClear(&check);
        ReleaseAndClear(&voc);
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void BM_CheckWord(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("the dictionary did not open");
        return;
    }
    const tagVocListEntry list[] = {{s.voc, 0, 1}};
    size_t i = 0;
    uint64_t correct = 0;
    for (auto _ : state) {
        uint32_t verdict = 0;
        s.check->CheckWord(list, 1, s.mix[i].c_str(), 0, &verdict);
        correct += (verdict & VELT_CHECK_CORRECT) != 0;
        benchmark::DoNotOptimize(verdict);
        if (++i == s.mix.size()) i = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["correct%"] = 100.0 * static_cast<double>(correct) /
                                 static_cast<double>(std::max<uint64_t>(1, state.iterations()));
}
BENCHMARK(BM_CheckWord);

// The median of single CheckWord calls over the whole mix, and the allocations per word.
void BM_CheckWordMedianAndAllocations(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("the dictionary did not open");
        return;
    }
    const tagVocListEntry list[] = {{s.voc, 0, 1}};
    std::vector<double> times(s.mix.size());
    double median = 0;
    uint64_t allocations = 0;
    uint64_t words = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < s.mix.size(); ++i) {
            uint32_t verdict = 0;
            const auto t0 = std::chrono::steady_clock::now();
            s.check->CheckWord(list, 1, s.mix[i].c_str(), 0, &verdict);
            const auto t1 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(verdict);
            times[i] = std::chrono::duration<double, std::nano>(t1 - t0).count();
        }
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        median = times[times.size() / 2];
        // A second pass, counted: the first may still grow buffers that are kept.
        g_allocations = 0;
        g_counting = true;
        for (const std::string& word : s.mix) {
            uint32_t verdict = 0;
            s.check->CheckWord(list, 1, word.c_str(), 0, &verdict);
            benchmark::DoNotOptimize(verdict);
        }
        g_counting = false;
        allocations += g_allocations;
        words += s.mix.size();
    }
    state.counters["median_ns"] = median;
    state.counters["allocs/word"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<uint64_t>(1, words));
    state.counters["mix_words"] = static_cast<double>(s.mix.size());
    state.counters["mix_correct"] = static_cast<double>(s.correctInMix);
}
BENCHMARK(BM_CheckWordMedianAndAllocations)->Unit(benchmark::kMillisecond)->Iterations(3);

// From EnumSuggestions to the first suggestion handed out, per misspelt word of a length.
void BM_FirstSuggestion(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("the dictionary did not open");
        return;
    }
    const int length = static_cast<int>(state.range(0));
    const uint32_t flags = static_cast<uint32_t>(state.range(1));
    const std::vector<std::string>* words = nullptr;
    for (const auto& group : s.misspelt)
        if (group.first == length) words = &group.second;
    if (!words || words->empty()) {
        state.SkipWithError("no misspelt words of that length");
        return;
    }
    const tagVocListEntry list[] = {{s.voc, 0, 1}};
    size_t i = 0;
    uint64_t found = 0;
    for (auto _ : state) {
        CVELT_IEnum* e = nullptr;
        if (s.check->EnumSuggestions(list, 1, (*words)[i].c_str(), flags, &e) == VELT_OK && e) {
            char text[64];
            tagSuggestionItem item = {sizeof(text), 0, text, 0, 0, 0, 0};
            uint64_t size = VELT_SUGGESTION_ITEM_SIZE;
            found += e->Next(&item, &size) == VELT_OK;
            benchmark::DoNotOptimize(text);
        }
        ReleaseAndClear(&e);
        if (++i == words->size()) i = 0;
    }
    state.counters["found%"] = 100.0 * static_cast<double>(found) /
                               static_cast<double>(std::max<uint64_t>(1, state.iterations()));
    state.counters["words"] = static_cast<double>(words->size());
}
BENCHMARK(BM_FirstSuggestion)
    ->ArgNames({"letters", "flags"})
    ->ArgsProduct({{4, 7, 10, 14}, {0, VELT_SUGGEST_BY_STEP}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
