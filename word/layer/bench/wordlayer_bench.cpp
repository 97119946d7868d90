// Throughput of the UTF-16 object over the stand-in Word, the two calls the summary's document
// reader makes most: the text of a range (4096 characters, converted one byte per unit) and a
// selection. Run from the optimised "bench" preset: build/bench/word/layer/wordlayer_bench.
#include <benchmark/benchmark.h>

#include <string>

#include "testsupport/wordstand/wordstand.h"
#include "word/layer/wbasica.h"

namespace {

struct Fixture {
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    CVELT_IWordBasic* word = nullptr;

    Fixture() {
        std::u16string text;
        while (text.size() < 8192)
            text += u"Автореферат выбирает предложения документа. ";
        stand.SetText(text + u"\r");
        if (CreateWBasicA(nullptr, &word) != VELT_OK) std::abort();
        (void)word->SetCodePage(1251); // the previous one, 0
    }
    ~Fixture() { word->Release(); }
};

void GetText4096(benchmark::State& state) {
    Fixture f;
    static char text[4097];
    for (auto _ : state) {
        f.stand.log.clear(); // the stand's log is not the layer's cost
        if (f.word->GetText(text, 100, 4196, sizeof text, 1251) != 0) std::abort();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GetText4096);

void SetSelRange(benchmark::State& state) {
    Fixture f;
    int32_t position = 0;
    for (auto _ : state) {
        f.stand.log.clear();
        if (f.word->SetSelRange(position, position + 10) != 0) std::abort();
        position = (position + 7) % 8000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SetSelRange);

} // namespace

BENCHMARK_MAIN();
