// The grammar dictionary's open beside the speller's: GramOpenMdt over rugram.lex (with the
// handle's set-up and end) and SpellOpenMdr over ru.lex, each with the resident memory the
// open adds. VELT_RUGRAM_LEX and VELT_RU_LEX name other files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engines/grammar/gram_exports.h"
#include "engines/speller/exports.h"

namespace {

std::string FileOf(const char* variable, const char* fallback) {
    const char* given = std::getenv(variable);
    return given && given[0] ? given : fallback;
}

double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

void BM_GramOpenMdt(benchmark::State& state) {
    const std::string path = FileOf("VELT_RUGRAM_LEX", VELT_RUGRAM_LEX_DEFAULT);
    velt::gram::GramProcessAttach();
    const velt::gram::GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
    double added = 0;
    for (auto _ : state) {
        uint16_t handle = 0;
        uint16_t language = 1049;
        const double before = ResidentKiB();
        if (GramInit(&handle, &host, nullptr, nullptr) != 0 ||
            GramOpenMdt(handle, path.c_str(), &language, 0, nullptr) != 0) {
            state.SkipWithError(("cannot open " + path).c_str());
            break;
        }
        added = ResidentKiB() - before;
        state.PauseTiming();
        (void)GramCloseMdt(handle);
        (void)GramTerminate(handle, nullptr);
        state.ResumeTiming();
    }
    state.counters["open_KiB"] = added;
}
BENCHMARK(BM_GramOpenMdt)->Unit(benchmark::kMillisecond);

void BM_SpellOpenMdr(benchmark::State& state) {
    const std::string path = FileOf("VELT_RU_LEX", VELT_RU_LEX_DEFAULT);
    const SpellSpecialChars chars = {0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, {0x0B, 0}, {0x0D, 0}};
    double added = 0;
    for (auto _ : state) {
        uint64_t speller = 0;
        SpellMdrRecord mdr = {};
        const double before = ResidentKiB();
        if (SpellInit(&speller, &chars) != 0 ||
            SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr) != 0) {
            state.SkipWithError(("cannot open " + path).c_str());
            break;
        }
        added = ResidentKiB() - before;
        state.PauseTiming();
        (void)SpellCloseMdr(speller, &mdr);
        (void)SpellTerminate(speller, 1);
        state.ResumeTiming();
    }
    state.counters["open_KiB"] = added;
}
BENCHMARK(BM_SpellOpenMdr)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
