// Search steps per second of Word access through the UTF-16 object over a stand-in document of
// 100,000 words: the step the engine makes for each hit (BeginSearch, GetFound, PrepareHit,
// GetHitText). Run from the optimised "bench" preset: build/bench/word/formsearch/formsearch_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "testsupport/wordstand/wordstand.h"
#include "word/formsearch/wapimngr.h"

namespace {

struct Fixture {
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    CVELT_IWApiMngr* manager = nullptr;
    std::string pattern = wordstand::ToBytes(u"кот", 1251);

    Fixture() {
        // Ten words a sentence, one of them a form of the word searched for.
        const std::u16string sentence =
            u"Дети во дворе играли с котами до самого позднего вечера. ";
        std::u16string text;
        for (int i = 0; i < 10000; ++i)
            text += sentence;
        stand.SetText(text + u"\r");
        if (CreateWApiMngrWB(nullptr, &manager) != VELT_OK) std::abort();
        (void)manager->SetCodePage(1251); // the previous one, 0
    }
    ~Fixture() { manager->Release(); }
};

void SearchStep(benchmark::State& state) {
    Fixture f;
    char hit[640];
    for (auto _ : state) {
        f.stand.log.clear(); // the stand's log is not the manager's cost
        if (f.manager->BeginSearch(f.pattern.c_str(), 10, 255, 1251) != 0) std::abort();
        int32_t found = 0;
        if (f.manager->GetFound(&found) != 0) std::abort();
        if (!found) { // past the last hit: from the start again
            if (f.manager->SetSelRange(0, 0) != 0) std::abort();
            continue;
        }
        if (f.manager->PrepareHit() != 0) std::abort();
        if (f.manager->GetHitText(hit, sizeof hit, 1251) != 0) std::abort();
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SearchStep);

} // namespace

BENCHMARK_MAIN();
