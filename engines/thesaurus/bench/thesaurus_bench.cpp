// The thesaurus engine over the real thrunorm.lex (build/data, or VELT_DICT_DATA's): Open (aim
// under 20 ms) and LookUp in modes 0 and 1 over 30 asked forms (aim: a median under 5 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engines/thesaurus/thesaurus.h"

namespace {

std::string ThesaurusPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA"))
        return std::string(data) + "/thrunorm.lex";
    return VELT_THRUNORM_LEX;
}

// Code page 1251 of the 30 asked forms (nouns, adjectives, verbs, adverbs).
const char* const kForms[] = {
    "\xE4\xEE\xEC\xE0\xEC\xE8",         // домами
    "\xE4\xEE\xEC\xE0",                 // дома
    "\xF1\xF2\xEE\xEB\xEE\xEC",         // столом
    "\xEC\xE0\xF8\xE8\xED\xFB",         // машины
    "\xE4\xEE\xF0\xEE\xE3\xF3",         // дорогу
    "\xEA\xED\xE8\xE3\xE0\xEC\xE8",     // книгами
    "\xE3\xEE\xF0\xEE\xE4\xE5",         // городе
    "\xF7\xE5\xEB\xEE\xE2\xE5\xEA\xE0", // человека
    "\xEA\xF0\xE0\xF1\xE8\xE2\xF3\xFE", // красивую
    "\xE1\xEE\xEB\xFC\xF8\xEE\xE3\xEE", // большого
    "\xE1\xFB\xF1\xF2\xF0\xFB\xEC\xE8", // быстрыми
    "\xED\xEE\xE2\xEE\xE9",             // новой
    "\xE4\xEE\xE1\xF0\xFB\xE5",         // добрые
    "\xF1\xF2\xE0\xF0\xFB\xEC",         // старым
    "\xF5\xEE\xF0\xEE\xF8\xE5\xEC\xF3", // хорошему
    "\xE1\xE5\xE6\xE0\xEB",             // бежал
    "\xE4\xF3\xEC\xE0\xEB\xE8",         // думали
    "\xE3\xEE\xE2\xEE\xF0\xE8\xEB\xE0", // говорила
    "\xE8\xE4\xF3\xF2",                 // идут
    "\xF1\xEC\xEE\xF2\xF0\xE8\xF2",     // смотрит
    "\xF0\xE0\xE1\xEE\xF2\xE0\xE5\xEC", // работаем
    "\xEF\xE8\xF8\xF3",                 // пишу
    "\xF1\xE4\xE5\xEB\xE0\xEB",         // сделал
    "\xED\xE0\xF7\xED\xF3\xF2",         // начнут
    "\xE1\xFB\xF1\xF2\xF0\xEE",         // быстро
    "\xE3\xF0\xEE\xEC\xEA\xEE",         // громко
    "\xF3\xEC\xED\xFB\xEC\xE8",         // умными
    "\xF1\xE2\xE5\xF2\xEB\xE0\xFF",     // светлая
    "\xEC\xE5\xF2\xF0\xEE",             // метро
    "\xE4\xEE\xEC",                     // дом
};

void Open(benchmark::State& state) {
    for (auto _ : state) {
        CThesaurus engine;
        if (!engine.Open(ThesaurusPath().c_str())) {
            state.SkipWithError("thrunorm.lex does not open");
            return;
        }
    }
}
BENCHMARK(Open)->Unit(benchmark::kMillisecond);

// Each iteration looks one form up afresh (the cache dropped), so that the search, the
// collection and the conversion all run.
void LookUp(benchmark::State& state) {
    static CThesaurus* engine = [] {
        auto* opened = new CThesaurus();
        return opened->Open(ThesaurusPath().c_str()) ? opened : nullptr;
    }();
    if (!engine) {
        state.SkipWithError("thrunorm.lex does not open");
        return;
    }
    const int32_t mode = static_cast<int32_t>(state.range(0));
    std::vector<char16_t> text(1061);
    std::vector<uint32_t> codes(128);
    char16_t word16[64];
    size_t next = 0;
    for (auto _ : state) {
        ClearSynonymCache();
        char word[64] = {};
        std::strcpy(word, kForms[next++ % (sizeof kForms / sizeof kForms[0])]);
        ThesaurusResult result = {text.data(), codes.data(), word16, 2122, 128, 0, 0, 0, 0};
        benchmark::DoNotOptimize(engine->LookUp(word, mode, &result, 0));
    }
}
BENCHMARK(LookUp)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
