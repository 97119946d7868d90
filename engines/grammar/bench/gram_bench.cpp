// The grammar dictionary's open beside the speller's: GramOpenMdt over rugram.lex (with the
// handle's set-up and end) and SpellOpenMdr over ru.lex, each with the resident memory the
// open adds; and the sentence analysis (GramCheck mode 4) over a long Russian text, in words per
// second and allocations per sentence. VELT_RUGRAM_LEX and VELT_RU_LEX name other files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "engines/grammar/gram_checker.h"
#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_inner.h"
#include "engines/grammar/gram_patternrules.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_style.h"
#include "testsupport/cp1251text.h"
#include "engines/speller/api/exports.h"

// The replaced operators below pair malloc with free; g++ sees only the new-expressions of the
// library and warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

std::atomic<long> g_allocations{0};

// Every plain and array allocation of the process is counted here or in the nothrow form. Size 0
// asks for one byte, since malloc(0) may answer null and this operator must not. Over-aligned
// allocations use other operators and are not counted.
void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards instead of calling malloc itself, so that an array counts once.
void* operator new[](size_t size) {
    return operator new(size);
}
// Counts like the throwing form but hands a failed malloc on as null.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
// The counter is not lowered: g_allocations is the number of allocations made, not of blocks
// alive, and its readers take differences.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may call the sized forms; free needs no size, so they do the same as the plain
// ones.
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// A variable that is set but empty counts as unset.
std::string FileOf(const char* variable, const char* fallback) {
    const char* given = std::getenv(variable);
    return given && given[0] ? given : fallback;
}

// The second number of statm is the resident set in pages, taken here as 4 KiB each: 2500 pages
// answer 10000. When the file cannot be read the result is 0.
double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

// Times set-up and open together, while closing falls in the pause. The two memory readings lie
// inside the timed part. open_KiB is the last iteration's growth, which can be smaller than the
// first one's, as memory the allocator kept from earlier rounds is already resident.
void BM_GramOpenMdt(benchmark::State& state) {
    const std::string path = FileOf("VELT_RUGRAM_LEX", VELT_RUGRAM_LEX_DEFAULT);
    velt::gram::GramProcessAttach();
    // Filled by position: mark 183, softHyphen 172, dash 151, enDash 150, ellipsis 133, and 13 for
    // both paragraphEnd and lineEnd; the other values fall on unused fields.
    const velt::gram::GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
    double added = 0;
    for (auto _ : state) {
        uint16_t handle = 0;
        uint16_t language = 1049;
        const double before = ResidentKiB();
        // The open is tried only with a handle from a successful GramInit. SkipWithError does not
        // leave the loop by itself, hence the break.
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

// Built like BM_GramOpenMdt, with set-up and open timed and the end paused, so that the two times
// and the two open_KiB values can be compared.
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

// A real Russian text with abbreviations, initials, numbers, quotes and dashes.
const char* const kSample =
    "В 1837 г. А. С. Пушкин написал «Капитанскую дочку» — повесть о бунте. Ёлка стояла у окна, "
    "т. е. в углу. Мы купили хлеб, молоко и т. д. Цена 3.14 рубля выросла 10.05.2010 вдвое! "
    "Кто-нибудь пришёл? Северо-восточный ветер гнал по небу тяжёлые облака, и к вечеру пошёл "
    "дождь. Старый учитель долго смотрел в окно; он думал о том, что завтра снова придут "
    "ученики. Город просыпался медленно: сначала зажглись фонари, потом открылись булочные. "
    "Пол-лимона лежало на столе рядом с полдюжиной яблок.\n";

// A handle with the grammar dictionary open; false (the benchmark skipped) when it cannot be had.
bool OpenGrammar(benchmark::State& state, const std::string& path, uint16_t* handle) {
    // On success the caller owns the handle and ends it with GramCloseMdt and GramTerminate.
    velt::gram::GramProcessAttach();
    const velt::gram::GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
    uint16_t language = 1049;
    if (GramInit(handle, &host, nullptr, nullptr) != 0 ||
        GramOpenMdt(*handle, path.c_str(), &language, 0, nullptr) != 0) {
        state.SkipWithError(("cannot open " + path).c_str());
        return false;
    }
    return true;
}

// Each GramCheck call analyses one sentence. Allocations are read just before and after that call,
// so those of the benchmark itself stay out of the figure.
void BM_GramCheckSentences(benchmark::State& state) {
    const std::string path = FileOf("VELT_RUGRAM_LEX", VELT_RUGRAM_LEX_DEFAULT);
    velt::gram::RegisterSentenceAnalysis();
    uint16_t handle = 0;
    if (!OpenGrammar(state, path, &handle)) return;
    // A host hands the text over paragraph by paragraph (the driver converts a whole block for
    // every sentence); 200 paragraphs of the sample.
    const std::string paragraph = velt::test::Cp1251(kSample);
    // Looked up once and read after each check: WordCount then belongs to the sentence just
    // analysed.
    const velt::gram::CVELT_Grammar* object = velt::gram::LookUpHandle(handle);
    const velt::gram::GramCheckOptions options{{0, 0, 0, 1}};
    long words = 0, sentences = 0, allocations = 0;
    for (auto _ : state) {
        for (int p = 0; p < 200; ++p) {
            uint16_t start = 0;
            // The whole paragraph is passed every time and only start moves. Length and start are
            // 16 bits wide, so a paragraph must stay below 65536 bytes.
            while (start < paragraph.size()) {
                const velt::gram::GramTextBlock block{static_cast<uint16_t>(paragraph.size()),
                                                      start, 1, paragraph.c_str()};
                velt::gram::GramCheckResult result{};
                const long before = g_allocations.load();
                const uint16_t answer = GramCheck(handle, 4, &options, &block, &result);
                allocations += g_allocations.load() - before;
                // A next of 0 would leave start where it is and repeat the same sentence for ever.
                // This exit comes before the counting, so such a sentence adds neither words nor a
                // sentence, though its allocations are already in the sum.
                if (answer != 0 || result.next == 0) break;
                words += object->WordCount();
                ++sentences;
                // next counts from the sentence's start: with start 100 and next 40 the following
                // check begins at 140.
                start = static_cast<uint16_t>(start + result.next);
            }
        }
    }
    // The words are summed over all iterations, and kIsRate divides them by the measured time.
    state.counters["words_per_s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
    state.counters["allocs_per_sentence"] =
        sentences ? static_cast<double>(allocations) / static_cast<double>(sentences) : 0.0;
    (void)GramCloseMdt(handle);
    (void)GramTerminate(handle, nullptr);
}
BENCHMARK(BM_GramCheckSentences)->Unit(benchmark::kMillisecond);

// The whole checker as the host drives it (GramCheck mode 1, GramGetError for each error) over
// the velthost samples, paragraph by paragraph, repeated: sentences per second, the slowest
// sentence, the shares of the time that the inner phrases, phase 3 and the pattern rules take,
// the 'a' entries' share of the pattern records matched, the functor memo's hit rate, and the
// phrase analysis's combinations and link-search steps per sentence.
double g_innerSeconds = 0;
// Has the signature of the innerPhrases slot and passes the code through unchanged. A slot holds a
// plain function pointer with no room for state, so the time is gathered in a global.
int32_t TimedInnerPhrases(velt::gram::CVELT_Grammar* grammar, uint16_t wordCount) {
    const auto start = std::chrono::steady_clock::now();
    const int32_t code = velt::gram::PrecomputeInnerPhrases(grammar, wordCount);
    g_innerSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return code;
}

// Phase 8 timed in its slot, as the inner phrases are.
double g_patternSeconds = 0;
// Passes all arguments and the result through, so the checker behaves as with the plain function;
// only the elapsed time is added.
int32_t TimedPatternRules(void* subject, velt::gram::GramHit* hit, uint16_t wordCount,
                          uint16_t ruleCount, const uint8_t* ruleFlags) {
    const auto start = std::chrono::steady_clock::now();
    const int32_t code =
        velt::gram::CheckPatternRules(subject, hit, wordCount, ruleCount, ruleFlags);
    g_patternSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return code;
}

// Phase 3 timed in its slot too; the benchmark's argument 0 leaves the slot empty (the checker
// as it was before phase 3), 1 runs it.
double g_contextSeconds = 0;
int32_t TimedContextRules(void* subject, velt::gram::GramHit* hit, uint16_t wordCount,
                          uint16_t ruleCount, const uint8_t* ruleFlags) {
    const auto start = std::chrono::steady_clock::now();
    const int32_t code =
        velt::gram::CheckContextSpellingRules(subject, hit, wordCount, ruleCount, ruleFlags);
    g_contextSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return code;
}

// Lines are joined with a space and a blank line ends the paragraph: "a", "b", "", "c" give "a b"
// and "c". A file that cannot be opened adds nothing.
std::vector<std::string> SampleParagraphs() {
    std::vector<std::string> paragraphs;
    for (const char* name : {"ru-sample.txt", "ru-grammar.txt"}) {
        std::ifstream file(std::string(VELT_SAMPLE_DIR) + "/" + name);
        std::string line, paragraph;
        // Skips an empty paragraph, so several blank lines in a row add nothing. The conversion to
        // code page 1251 is done on the joined text.
        const auto flush = [&]() {
            if (!paragraph.empty()) paragraphs.push_back(velt::test::Cp1251(paragraph));
            paragraph.clear();
        };
        while (std::getline(file, line)) {
            if (line.empty()) {
                flush();
                continue;
            }
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
        // The last paragraph need not be followed by a blank line.
        flush();
    }
    return paragraphs;
}

void BM_GramWholeChecker(benchmark::State& state) {
    const std::string path = FileOf("VELT_RUGRAM_LEX", VELT_RUGRAM_LEX_DEFAULT);
    velt::gram::RegisterGrammarChecker();
    // The slots belong to the process, not to a handle. The timed functions go in after
    // RegisterGrammarChecker, and the plain ones are put back after the loop.
    velt::gram::GramSlots().innerPhrases = TimedInnerPhrases;
    velt::gram::GramSlots().phases[8] = TimedPatternRules;
    velt::gram::GramSlots().phases[velt::gram::kContextPhase] =
        state.range(0) ? TimedContextRules : nullptr;
    uint16_t handle = 0;
    if (!OpenGrammar(state, path, &handle)) return;
    // A reference into the handle's workspace: the checks raise these counts, and the counters
    // below must be taken from them before the handle is closed.
    velt::gram::PatternStats& counts = velt::gram::LookUpHandle(handle)->Workspace().patternStats;
    counts = {};
    // The library calls this function several times, for both arguments and while it finds the
    // iteration count, so the global sums start from zero on each call.
    g_patternSeconds = 0;
    g_contextSeconds = 0;
    const std::vector<std::string> paragraphs = SampleParagraphs();
    const velt::gram::GramCheckOptions options{{0, 0, 1, 1}};
    velt::gram::CVELT_Grammar* object = velt::gram::LookUpHandle(handle);
    long sentences = 0;
    double slowest = 0, total = 0, combinations = 0, steps = 0;
    int mostCombinations = 0, mostSteps = 0;
    g_innerSeconds = 0;
    std::vector<uint8_t> info(velt::gram::kGramErrorInfoSize);
    for (auto _ : state) {
        for (int round = 0; round < 20; ++round) {
            for (const std::string& paragraph : paragraphs) {
                uint16_t start = 0;
                while (start < paragraph.size()) {
                    const velt::gram::GramTextBlock block{static_cast<uint16_t>(paragraph.size()),
                                                          start, 1, paragraph.c_str()};
                    velt::gram::GramCheckResult result{};
                    // A clock of its own for each sentence, because the library's time gives only
                    // the total and not the slowest one. It covers the check and the fetching of
                    // all its errors.
                    const auto began = std::chrono::steady_clock::now();
                    const uint16_t answer = GramCheck(handle, 1, &options, &block, &result);
                    // 0 is kGramOk and 1 is kGramErrorsFound; both mean a checked sentence. Any
                    // other answer ends the paragraph without counting it.
                    if (answer != 0 && answer != 1) break;
                    // GramGetError takes one running index over the three classes: counts of 1, 0
                    // and 2 give indexes 0 to 2.
                    const int errors =
                        result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
                    for (int i = 0; i < errors; ++i) {
                        // The buffer is reused for every error, so it is cleared to keep bytes of
                        // the previous answer out of the next.
                        std::fill(info.begin(), info.end(), 0);
                        (void)GramGetError(handle, &block, &result, static_cast<uint16_t>(i),
                                           info.data());
                    }
                    const double took =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - began)
                            .count();
                    slowest = std::max(slowest, took);
                    total += took;
                    ++sentences;
                    // Read directly after the check, while the figures are those of the sentence
                    // just done; they are added up for the means and compared for the maxima.
                    const velt::gram::GramPhraseState& phrase = object->Sentence().phrase;
                    combinations += phrase.combinations;
                    steps += phrase.linkSteps;
                    mostCombinations = std::max(mostCombinations, phrase.combinations);
                    mostSteps = std::max(mostSteps, phrase.linkSteps);
                    // Unlike in BM_GramCheckSentences, the sentence has been counted by the time a
                    // next of 0 ends the paragraph.
                    if (result.next == 0) break;
                    start = static_cast<uint16_t>(start + result.next);
                }
            }
        }
    }
    state.counters["sentences_per_s"] =
        benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kIsRate);
    state.counters["slowest_ms"] = slowest * 1000;
    // Shares of the summed sentence times, not of the library's time: 0.5 s of inner phrases in a
    // total of 2 s give 0.25. With argument 0 TimedContextRules never runs and its share is 0.
    state.counters["inner_phrases_share"] = total > 0 ? g_innerSeconds / total : 0.0;
    state.counters["pattern_rules_share"] = total > 0 ? g_patternSeconds / total : 0.0;
    state.counters["context_rules_share"] = total > 0 ? g_contextSeconds / total : 0.0;
    // The 'a' entries' share of the pattern records the phase matched.
    const double records = static_cast<double>(counts.indexedRecords + counts.allRecords);
    // With 300 indexed records and 100 'a' records the share is 100 / 400 = 0.25; without any
    // record it is 0.
    state.counters["a_records_share"] =
        records > 0 ? static_cast<double>(counts.allRecords) / records : 0.0;
    state.counters["pattern_records"] = records;
    state.counters["functor_memo_hit_rate"] =
        counts.functorCalls
            ? static_cast<double>(counts.memoHits) / static_cast<double>(counts.functorCalls)
            : 0.0;
    state.counters["functor_calls"] = static_cast<double>(counts.functorCalls);
    state.counters["combinations_mean"] = sentences ? combinations / sentences : 0.0;
    state.counters["combinations_max"] = mostCombinations;
    state.counters["link_steps_mean"] = sentences ? steps / sentences : 0.0;
    state.counters["link_steps_max"] = mostSteps;
    // Without this, later benchmarks in the process would go on running the timed functions. The
    // context slot gets its function back also after argument 0, which had emptied it.
    velt::gram::GramSlots().innerPhrases = velt::gram::PrecomputeInnerPhrases;
    velt::gram::GramSlots().phases[8] = velt::gram::CheckPatternRules;
    velt::gram::GramSlots().phases[velt::gram::kContextPhase] =
        velt::gram::CheckContextSpellingRules;
    (void)GramCloseMdt(handle);
    (void)GramTerminate(handle, nullptr);
}
// Two runs over the same text, without and with phase 3, so the difference in sentences_per_s
// shows what that phase costs.
BENCHMARK(BM_GramWholeChecker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
