// The summary engine's text intake over rugram.lex and the Debian New Maintainers' Guide (see
// tests/realtext.h), in words per second, beside the grammar checker's sentence finder (GramCheck
// mode 4) over the same paragraphs; and the resident memory the intake of the text and of the
// text ten times over adds. VELT_RUGRAM_LEX and VELT_SUMMARY_TEXT name other files.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "word/summary/tests/realtext.h"

namespace {

const std::vector<std::string>& Paragraphs() {
    static const std::vector<std::string> paragraphs =
        realtext::ReadParagraphs(realtext::FileOf("VELT_SUMMARY_TEXT", VELT_SUMMARY_TEXT_DEFAULT));
    return paragraphs;
}
std::string Dictionary() {
    return realtext::FileOf("VELT_RUGRAM_LEX", VELT_RUGRAM_LEX_DEFAULT);
}

double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

// One engine over the text `repeat` times: false (the benchmark skipped) when it fails.
bool Summarise(benchmark::State& state, int repeat, long* words, double* peakKiB) {
    CVELT_AutoSummary* engine = nullptr;
    if (CreateCVELT_AutoSummary(nullptr, &engine) != VELT_OK) return false;
    bool ok = engine->Init(nullptr) == VELT_OK && engine->OpenMdt(Dictionary().c_str()) == VELT_OK;
    const double before = ResidentKiB();
    if (ok) ok = realtext::FeedDocument(engine, Paragraphs(), repeat).result == VELT_OK;
    DocStats stats{};
    if (ok) ok = engine->GetDocStats(&stats) == VELT_OK;
    *words += stats.words;
    if (peakKiB != nullptr) *peakKiB = ResidentKiB() - before;
    (void)engine->Terminate(); // it deletes the temporary files
    engine->Release();
    if (!ok) state.SkipWithError(("cannot summarise with " + Dictionary()).c_str());
    return ok;
}

void BM_SummaryIntake(benchmark::State& state) {
    long words = 0;
    for (auto _ : state) {
        if (!Summarise(state, 1, &words, nullptr)) break;
    }
    state.counters["words_per_s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SummaryIntake)->Unit(benchmark::kMillisecond);

void BM_CheckerSentenceFinder(benchmark::State& state) {
    uint16_t handle = 0;
    if (!realtext::OpenChecker(Dictionary(), &handle)) {
        state.SkipWithError(("cannot open " + Dictionary()).c_str());
        return;
    }
    long words = 0;
    for (auto _ : state) {
        for (const std::string& paragraph : Paragraphs()) {
            for (const realtext::CheckedSentence& s :
                 realtext::CheckerSentences(handle, paragraph)) {
                words += s.words;
            }
        }
    }
    state.counters["words_per_s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
    (void)GramCloseMdt(handle);
    (void)GramTerminate(handle, nullptr);
}
BENCHMARK(BM_CheckerSentenceFinder)->Unit(benchmark::kMillisecond);

// The memory the intake adds stays the same however long the document: the text once and ten
// times over (a fresh engine each).
void BM_SummaryResidentMemory(benchmark::State& state) {
    const int repeat = static_cast<int>(state.range(0));
    long words = 0;
    double added = 0;
    for (auto _ : state) {
        if (!Summarise(state, repeat, &words, &added)) break;
    }
    state.counters["added_KiB"] = added;
    state.counters["words"] = static_cast<double>(words) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SummaryResidentMemory)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
