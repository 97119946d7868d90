// Word-list import: 100,000 lines that repeat one word against 100,000 distinct words. The
// duplicate pass sorts each run of equal entries once, so the repeated list costs about as much
// as the distinct one rather than growing with the square of the run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "base/componentids.h"
#include "store/vocabulary.h"
#include "store/vocmanager.h"
#include "store/writers/scratch.h"

namespace {

std::string Word(int i) {
    std::string word = "word";
    for (int k = 0; k < 5; ++k, i /= 26)
        word += static_cast<char>('a' + i % 26);
    return word;
}

void ImportList(benchmark::State& state, bool repeated) {
    velt::test::ScratchDir dir;
    const std::string name = dir.file("list.txt");
    {
        std::ofstream out(name, std::ios::binary);
        out << "#LID 1033\r\n";
        for (int i = 0; i < 100000; ++i)
            out << (repeated ? Word(7) : Word(i)) << "\r\n";
    }
    CVELT_IVocManager* manager = nullptr;
    if (CreateDicManager(nullptr, &manager, nullptr) != VELT_OK) {
        state.SkipWithError("no manager");
        return;
    }
    const tagVocSpec vocSpec{9, 4, name.c_str(), nullptr};
    for (auto _ : state) {
        CVELT_IVoc* list = nullptr;
        if (manager->OpenVoc(&vocSpec, &list, 0) != VELT_OK) state.SkipWithError("open failed");
        ReleaseAndClear(&list);
    }
    ReleaseAndClear(&manager);
}

void BM_ImportDistinctLines(benchmark::State& state) {
    ImportList(state, false);
}
void BM_ImportRepeatedLines(benchmark::State& state) {
    ImportList(state, true);
}

BENCHMARK(BM_ImportDistinctLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportRepeatedLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
