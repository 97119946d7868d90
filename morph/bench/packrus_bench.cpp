// The special Russian packing against the main packing: one generated Russian vocabulary of
// about 100,000 articles written in both (Russian builder, invented paradigms), each opened
// preloaded over the Russian language object, and CheckWord on a mix of correct and misspelt
// words: words per second, the median time of one word, the allocations per word, and the size
// of each VOCW section.
//
// The special vocabulary is read through the special unpacker made from the dictionary's own
// PACK section; every other component is the Russian object's. Both vocabularies must give the
// same verdict for every word of the mix, or the benchmark refuses to run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "morph/check.h"
#include "base/component.h"
#include "testsupport/rus_fixture.h"
#include "morph/langobject.h"
#include "store/packruscompact.h"
#include "store/vocabulary.h"
#include "store/writers/packwriter.h"
#include "store/writers/random.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"

// Counting allocator: every global operator new is counted while counting is on.
namespace {
// Shared by the operators below and the second benchmark, which sets this to 0, switches
// g_counting on for one pass over the mix and reads the total after switching it off. Allocations
// of the set-up and of the timed passes therefore stay out of the figure.
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_counting{false};

// Returns null when malloc fails and leaves the reaction to the caller: the plain forms of
// operator new turn null into std::bad_alloc, the nothrow forms hand it on. Direct calls to malloc
// do not pass through here and are not counted.
void* CountedAlloc(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing forms would take for exhausted memory.
    if (size == 0) size = 1;
    return std::malloc(size);
}

// The memory comes from malloc in CountedAlloc, so each replaced operator delete has to end in
// free.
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
// The size is ignored, as free does not need it.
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

using velt::test::Bytes;
using velt::test::LexDirectory;
using velt::test::PackWriter;
using velt::test::Random;
using velt::test::RusLexBuilder;
using velt::test::RusText;

constexpr size_t kArticles = 100000;

// A class and the ending of its first form (the form the mix checks).
struct ClassForm {
    // Goes into the first slot of a stem's class list in Setup.
    int16_t first;
    // Source text that RusText converts before it is appended to the stem; empty where the stem
    // itself is the form.
    const char* ending;
};
const ClassForm kClasses[] = {{0, "а"},    {1, ""},     {2, "я"},    {3, ""},     {4, ""},
                              {300, "ый"}, {302, "ий"}, {600, "ть"}, {601, "ть"}, {800, "ть"}};

// The Russian language object with one component replaced: the unpacker (id 9).
class SpecialLanguage : public CVELT_IUnknown {
public:
    // Takes references of its own, so the caller still has to release the ones it holds.
    SpecialLanguage(CVELT_IUnknown* inner, CVELT_IUnPack* unpacker)
        : inner_(AddRefed(inner)), unpacker_(AddRefed(unpacker)) {}

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        // Tested before either branch, since the unpacker branch writes through out itself.
        if (!out) return VELT_E_NO_OUTPUT;
        if (id == VELT_CID_UNPACKER) {
            *out = static_cast<CVELT_IUnPack*>(AddRefed(unpacker_));
            return VELT_OK;
        }
        // The wrapped object answers for any other id, and its error codes go back unchanged.
        return inner_->QueryInterface(id, out);
    }

protected:
    ~SpecialLanguage() {
        ReleaseAndClear(&inner_);
        ReleaseAndClear(&unpacker_);
    }

private:
    CVELT_IUnknown* inner_;
    CVELT_IUnPack* unpacker_;
};

// Tables as the dictionary would list them: its frequent class combinations as short codes.
PackWriter TablesFor(const std::vector<std::vector<int16_t>>& frequent) {
    // Starts from the typical tables and overwrites the short codes from 0 up, one for each
    // combination, at most 64. Each combination needs at least one number; missing ones are passed
    // as 0, so {300, 0, 0} becomes 300, 0, 0, 0 and {300, 0, 0, 2} keeps its 2.
    PackWriter w = PackWriter::Typical();
    for (size_t i = 0; i < frequent.size() && i < 64; ++i) {
        const std::vector<int16_t>& c = frequent[i];
        w.SetShort(static_cast<int>(i), c[0], static_cast<uint8_t>(c.size() > 1 ? c[1] : 0),
                   static_cast<uint8_t>(c.size() > 2 ? c[2] : 0),
                   static_cast<uint8_t>(c.size() > 3 ? c[3] : 0));
    }
    return w;
}

// One opened dictionary with all that CheckWord needs. It owns a reference through each pointer,
// so hand it on by pointer or reference, as Open and Of do.
struct Packed {
    std::string path;
    CVELT_Object* object = nullptr;
    CVELT_IUnknown* language = nullptr; // the object, or the object with the special unpacker
    CVELT_Voc* voc = nullptr;
    CVELT_ICheck* check = nullptr;
    size_t sectionSize = 0;

    // Releases in the reverse of the order in which Open acquires: the checker and vocabulary go
    // before the language they were created with, and the object is closed last. It also cleans up
    // after an Open that stopped halfway.
    ~Packed() {
        ReleaseAndClear(&check);
        ReleaseAndClear(&voc);
        ReleaseAndClear(&language);
        if (object) {
            (void)object->Close(); // the benchmark is over; nothing to report
            ReleaseAndClear(&object);
        }
    }

    // Used for comparing the two packings; the benchmarks call CheckWord directly, with the list
    // built once outside their loops.
    uint32_t Check(const std::string& word) const {
        const tagVocListEntry list[] = {{voc, 0, 1}};
        uint32_t verdict = 0;
        (void)check->CheckWord(list, 1, word.c_str(), 0, &verdict); // verdict 0 on failure
        return verdict;
    }
};

// Builds everything both benchmarks share. scratch is declared first and so destroyed last, after
// both dictionaries in it have been closed.
struct Setup {
    velt::test::ScratchDir scratch;
    Packed main, special;
    std::vector<std::string> mix;
    size_t correctInMix = 0;
    bool ok = false;

    // Writes the builder's image to a file and opens it. The first failure returns false and
    // leaves what was acquired so far in *p, for its destructor to release.
    bool Open(bool isSpecial, const RusLexBuilder& builder, Packed* p) {
        p->path = scratch.file(isSpecial ? "special.lex" : "main.lex");
        Bytes image;
        if (builder.Build(&image) != VELT_OK || !velt::test::SaveBytes(p->path, image))
            return false;
        LexDirectory directory(image);
        const int vocw = directory.Find("VOCW");
        if (vocw < 0) return false;
        p->sectionSize = directory.SectionSize(static_cast<unsigned>(vocw));
        if (velt::test::OpenRusLex(p->path, &p->object) != VELT_OK) return false;
        // A second reference to the object, so that language can be released on its own whether or
        // not it is replaced below.
        p->language = AddRefed(static_cast<CVELT_IUnknown*>(p->object));
        if (isSpecial) {
            const int pack = directory.Find("PACK");
            if (pack < 0) return false;
            const size_t at = directory.SectionPos(static_cast<unsigned>(pack));
            const Bytes section(
                image.begin() + static_cast<long>(at),
                image.begin() +
                    static_cast<long>(at + directory.SectionSize(static_cast<unsigned>(pack))));
            CVELT_IUnPack* unpacker = nullptr;
            if (velt::test::MakeRusSpecPacking(section, nullptr, &unpacker) != VELT_OK)
                return false;
            SpecialLanguage* wrapped = nullptr;
            const tagVELTErrorCode made = NewComponent(&wrapped, p->language, unpacker);
            // The wrapper holds its own reference by now. Releasing before the result is tested
            // covers the failure path too.
            unpacker->Release();
            if (made != VELT_OK) return false;
            // The wrapper keeps the object referenced, so the plain reference can go and the
            // wrapper takes its place.
            ReleaseAndClear(&p->language);
            p->language = wrapped;
        }
        void* storage = nullptr;
        if (p->object->QueryInterface(VELT_CID_DICTIONARY_STORAGE, &storage) != VELT_OK)
            return false;
        auto* held = static_cast<CVELT_IStorage*>(storage);
        // The storage comes from the object itself, but the vocabulary is given p->language, which
        // in the special case answers with the special unpacker.
        const tagVELTErrorCode opened =
            CreateVoc(nullptr, &p->voc, p->language, held, "VOCW", VELT_VOC_OPEN_PRELOAD, 0);
        ReleaseAndClear(&held);
        // A vocabulary that opened without being preloaded is refused, so both packings are
        // measured in the same mode.
        if (opened != VELT_OK || !p->voc->Preloaded()) return false;
        return CreateCheck(nullptr, &p->check, p->language) == VELT_OK;
    }

    // Any early return leaves ok false, and the benchmarks then skip with an error.
    Setup() {
        // Stems of Russian-looking syllables, each with a class of the invented paradigms;
        // a fifth of them with a fourth number, as words with a stress or variant mark.
        static const char* const kOnsets[] = {"б", "в", "г",  "д",  "ж",  "з",  "к",  "л",
                                              "м", "н", "п",  "р",  "с",  "т",  "ф",  "х",
                                              "ч", "ш", "ст", "пр", "кр", "гл", "зв", "тр"};
        static const char* const kVowels[] = {"а", "о", "у", "и", "е", "ы", "я"};
        static const char* const kCodas[] = {"", "", "н", "р", "л", "с", "т", "к", "м"};
        // The fixed seed repeats the same data on each run. All later choices draw from this one
        // sequence, so an added or removed draw changes everything after it.
        Random r(20261217);
        RusLexBuilder builder;
        builder.SetGroups(velt::test::RusTestGroups());
        std::set<std::string> stems;
        std::vector<std::pair<std::string, std::vector<int16_t>>> entries;
        std::map<std::vector<int16_t>, size_t> combinations;
        while (entries.size() < kArticles) {
            std::string stem;
            const size_t syllables = 1 + r.Below(4);
            for (size_t s = 0; s < syllables; ++s)
                stem += RusText(kOnsets[r.Below(24)]) + RusText(kVowels[r.Below(7)]) +
                        RusText(kCodas[r.Below(9)]);
            if (!stems.insert(stem).second) continue;
            const ClassForm& form = kClasses[r.Below(std::size(kClasses))];
            // A stem of class 300 gets {300, 0, 0}, or with a fourth number of 2, {300, 0, 0, 2}.
            // Ten classes with no fourth number or one of 1 to 3 give at most 40 combinations,
            // which fit the 64 short codes.
            std::vector<int16_t> classes = {form.first, 0, 0};
            if (r.OneIn(5)) classes.push_back(static_cast<int16_t>(1 + r.Below(3)));
            ++combinations[classes];
            entries.push_back({stem, classes});
            // Words enter in pairs, correct then misspelt, so the mix stops at exactly 40,000 if
            // enough stems are picked; at one stem in two, that takes about the first 40,000
            // stems.
            if (mix.size() < 40000 && r.OneIn(2)) {
                const std::string word = stem + RusText(form.ending);
                mix.push_back(word);
                // A misspelling: one letter swapped for a letter the stems never use.
                std::string wrong = word;
                wrong[r.Below(wrong.size())] = RusText("щ")[0];
                mix.push_back(wrong);
            }
        }
        for (const auto& [stem, classes] : entries)
            builder.AddEntry(stem, classes);
        std::vector<std::pair<size_t, std::vector<int16_t>>> byCount;
        for (const auto& [classes, count] : combinations)
            byCount.push_back({count, classes});
        // Most frequent first; equal counts are ordered by the class list, so the codes come out
        // the same each time.
        std::sort(byCount.rbegin(), byCount.rend());
        std::vector<std::vector<int16_t>> frequent;
        for (const auto& entry : byCount)
            frequent.push_back(entry.second);
        builder.pack = TablesFor(frequent);
        builder.wordsPerSegment = 16;
        builder.segmentsPerBlock = 12;

        // Both files come from the same builder with the same entries and tables; only this flag
        // differs between them.
        builder.specialPacking = false;
        if (!Open(false, builder, &main)) return;
        builder.specialPacking = true;
        if (!Open(true, builder, &special)) return;
        // Fisher-Yates shuffle: each step swaps the last unplaced word with one at 0 to i - 1. It
        // separates each misspelling from its correct form.
        for (size_t i = mix.size(); i > 1; --i)
            std::swap(mix[i - 1], mix[r.Below(i)]);
        size_t differ = 0;
        for (const std::string& word : mix) {
            const uint32_t a = main.Check(word), b = special.Check(word);
            differ += a != b;
            correctInMix += (a & VELT_CHECK_CORRECT) != 0;
        }
        if (differ) {
            std::fprintf(stderr, "%zu of %zu words get another verdict in the special packing\n",
                         differ, mix.size());
            return;
        }
        // An empty mix is refused because the benchmarks read its first word and the middle of its
        // times.
        ok = !mix.empty();
    }
};

// Built on the first call and kept until the program ends, so both benchmarks use the same
// dictionaries and mix, and the set-up runs before any timed loop.
Setup& Shared() {
    static Setup setup;
    return setup;
}

const Packed& Of(const Setup& s, int64_t special) {
    return special ? s.special : s.main;
}

void BM_CheckWord(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("the dictionaries did not open or disagree");
        return;
    }
    const Packed& p = Of(s, state.range(0));
    const tagVocListEntry list[] = {{p.voc, 0, 1}};
    size_t i = 0;
    for (auto _ : state) {
        uint32_t verdict = 0;
        (void)p.check->CheckWord(list, 1, s.mix[i].c_str(), 0, &verdict);
        benchmark::DoNotOptimize(verdict);
        // Wraps round: with a mix of 40,000, a run of 100,000 iterations makes two and a half
        // passes.
        if (++i == s.mix.size()) i = 0;
    }
    // One iteration checks one word, so the iteration rate is words per second.
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["VOCW_bytes"] = static_cast<double>(p.sectionSize);
}
BENCHMARK(BM_CheckWord)->ArgName("special")->Arg(0)->Arg(1);

// The median of single calls over the whole mix, and the allocations per word.
void BM_CheckWordMedianAndAllocations(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("the dictionaries did not open or disagree");
        return;
    }
    const Packed& p = Of(s, state.range(0));
    const tagVocListEntry list[] = {{p.voc, 0, 1}};
    std::vector<double> times(s.mix.size());
    double median = 0;
    uint64_t allocations = 0, words = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < s.mix.size(); ++i) {
            uint32_t verdict = 0;
            // Each sample includes the cost of reading the clock, the same for both packings.
            const auto t0 = std::chrono::steady_clock::now();
            (void)p.check->CheckWord(list, 1, s.mix[i].c_str(), 0, &verdict);
            const auto t1 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(verdict);
            times[i] = std::chrono::duration<double, std::nano>(t1 - t0).count();
        }
        // Puts only the middle element in place, without a full sort. For 40,000 times that is
        // index 20,000, the upper of the two middle values. The reordering does no harm, as the
        // next iteration overwrites all the times.
        std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2),
                         times.end());
        median = times[times.size() / 2];
        // A separate pass, so that updating the counter does not add to the measured times.
        g_allocations = 0;
        g_counting = true;
        for (const std::string& word : s.mix) {
            uint32_t verdict = 0;
            (void)p.check->CheckWord(list, 1, word.c_str(), 0, &verdict);
            benchmark::DoNotOptimize(verdict);
        }
        g_counting = false;
        allocations += g_allocations;
        words += s.mix.size();
    }
    state.counters["median_ns"] = median;
    // Averaged over all iterations, while the median is the last one's: 240,000 allocations in
    // three passes of 40,000 words would give 2.
    state.counters["allocs/word"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<uint64_t>(1, words));
    state.counters["mix_words"] = static_cast<double>(s.mix.size());
    state.counters["mix_correct"] = static_cast<double>(s.correctInMix);
    state.counters["VOCW_bytes"] = static_cast<double>(p.sectionSize);
}
// An iteration here is two whole passes over the mix, so the reported milliseconds are not a time
// per word; median_ns is.
BENCHMARK(BM_CheckWordMedianAndAllocations)
    ->ArgName("special")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
