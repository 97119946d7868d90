// The summary engine's text intake over rugram.lex and the Debian New Maintainers' Guide (see
// testsupport/summarytext.h), in words per second, beside the grammar checker's sentence finder
// (GramCheck mode 4) over the same paragraphs; and the resident memory the intake of the text and
// of the text ten times over adds. The whole engine (intake, key words, the summary at 25 %,
// reading it) in words per second, timed in turn with the open summariser ots (Debian's ots, "ots
// -d ru -r 25" over the same file) when it is installed, and its peak resident memory for the text
// and ten times it. VELT_RUGRAM_LEX and VELT_SUMMARY_TEXT name other files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/summarytext.h"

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

// The whole calling order over the text `repeat` times: the words taken, or -1 on a failure.
long SummariseWhole(int repeat) {
    CVELT_AutoSummary* engine = nullptr;
    if (CreateCVELT_AutoSummary(nullptr, &engine) != VELT_OK) return -1;
    bool ok = engine->Init(nullptr) == VELT_OK && engine->OpenMdt(Dictionary().c_str()) == VELT_OK;
    if (ok) ok = realtext::FeedDocument(engine, Paragraphs(), repeat).result == VELT_OK;
    DocStats stats{};
    char list[321];
    uint8_t level = 0;
    if (ok) ok = engine->GetDocStats(&stats) == VELT_OK;
    if (ok) ok = engine->GetKeyWords(10, 1, list, sizeof list) == VELT_OK;
    if (ok) ok = engine->CreateSummary(25, 0, 3, &level) == VELT_OK;
    long held = 0;
    for (int32_t done = 0; ok && done == 0;) {
        SummaryRecord records[64];
        uint32_t count = 0;
        ok = engine->GetSummary(0, 25, records, sizeof records, &count, &done) == VELT_OK;
        held += count;
    }
    ok = ok && held > 0;
    (void)engine->Terminate(); // it deletes the temporary files
    engine->Release();
    return ok ? stats.words : -1;
}

// "ots -d ru -r 25 FILE" with its output thrown away: false when it cannot be run.
bool RunOts(const std::string& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string path = file;
    char name[] = "ots", d[] = "-d", ru[] = "ru", r[] = "-r", quarter[] = "25";
    char* argv[] = {name, d, ru, r, quarter, path.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ots", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The engine and ots in turn, each iteration one run of either over the same text.
void BM_SummaryWholeEngineBesideOts(benchmark::State& state) {
    const std::string file = realtext::FileOf("VELT_SUMMARY_TEXT", VELT_SUMMARY_TEXT_DEFAULT);
    double engineSeconds = 0, otsSeconds = 0;
    long words = 0, runs = 0;
    bool ots = true;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const long taken = SummariseWhole(1);
        engineSeconds += Seconds(start);
        if (taken < 0) {
            state.SkipWithError(("cannot summarise with " + Dictionary()).c_str());
            return;
        }
        words = taken;
        ++runs;
        if (ots) {
            start = std::chrono::steady_clock::now();
            ots = RunOts(file);
            otsSeconds += Seconds(start);
        }
    }
    const double engineRate = engineSeconds > 0 ? double(words) * runs / engineSeconds : 0;
    state.counters["engine_words_per_s"] = engineRate;
    if (ots && otsSeconds > 0) {
        const double otsRate = double(words) * runs / otsSeconds;
        state.counters["ots_words_per_s"] = otsRate;
        state.counters["engine_over_ots"] = engineRate / otsRate;
    } else {
        state.SetLabel("ots not installed: no anchor (apt-get install ots)");
    }
}
BENCHMARK(BM_SummaryWholeEngineBesideOts)->Iterations(10)->Unit(benchmark::kMillisecond);

// The process's peak resident memory over the whole engine, the peak reset first.
double PeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
    }
    return 0;
}
void BM_SummaryWholeEnginePeakMemory(benchmark::State& state) {
    const int repeat = static_cast<int>(state.range(0));
    double peak = 0, before = 0;
    long words = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the present size
        before = PeakKiB();
        words = SummariseWhole(repeat);
        peak = PeakKiB();
        if (words < 0) state.SkipWithError("cannot summarise");
    }
    state.counters["peak_KiB"] = peak;
    state.counters["peak_added_KiB"] = peak - before;
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_SummaryWholeEnginePeakMemory)
    ->Arg(1)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
