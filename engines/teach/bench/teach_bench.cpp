// The teach engine over the real Russian dictionary (VELT_RU_LEX, or build/data/ru.lex): the time
// of OpenMdr, and per word of a 1,000-word running text the unknown-word check (Check mode 0) and
// the readings with their filter (ExplainWord mode 0, then Filtrate as the dialogs start).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "engines/teach/teachobject.h"

namespace {

std::string LexPath() {
    if (const char* path = std::getenv("VELT_RU_LEX")) return path;
    return VELT_RU_LEX_DEFAULT;
}

// A running text of 1,000 words in code page 1251.
std::vector<std::string> Words() {
    static const char* const kText =
        "в начале зимы мы читали старые письма и говорили о том что стали другими людьми "
        "большой стол стоял у окна на нём лежали книги газеты и новые журналы которые "
        "приносил отец каждое утро когда шёл снег дети выбегали во двор и строили крепость "
        "блогер написал что смартфон решил все его задачи но учитель сказал что это неправда";
    std::vector<std::string> pool;
    std::string word;
    // The terminating zero closes the last word just as a space does, and only then ends the loop.
    for (const char* p = kText;; ++p) {
        if (*p == ' ' || *p == 0) {
            if (!word.empty()) pool.push_back(word);
            word.clear();
            if (*p == 0) break;
        } else {
            word += *p;
        }
    }
    std::vector<std::string> words;
    // Goes round the pool until there are 1,000 words, so the same words come back many times in
    // one pass.
    for (size_t i = 0; words.size() < 1000; ++i) {
        const std::string& utf8 = pool[i % pool.size()];
        std::u16string wide;
        for (size_t k = 0; k < utf8.size();) {
            const unsigned char c = static_cast<unsigned char>(utf8[k]);
            if (c < 0x80) {
                wide += static_cast<char16_t>(c);
                k += 1;
            } else {
                // Decodes a two-byte sequence, the longest this text has: "ж" is D0 B6, so 0x10
                // shifted by 6 is 0x400, and with 0x36 it makes U+0436.
                wide += static_cast<char16_t>(((c & 0x1F) << 6) | (utf8[k + 1] & 0x3F));
                k += 2;
            }
        }
        std::string ansi;
        // The letters from "а" to "я" lie in one run in both encodings: "а" becomes 0xE0, "ж" 0xE6
        // and "я" 0xFF. The letter "ё" stands outside that run and needs its own value, 0xB8.
        for (char16_t ch : wide)
            ansi += static_cast<char>(ch == u'ё' ? 0xB8 : ch < 0x80 ? ch : 0xC0 + (ch - u'а') + 32);
        words.push_back(ansi);
    }
    return words;
}

// Owns the engine for one scope. The destructor releases it even when Open fails after the engine
// was created.
struct Engine {
    CVELT_ITeach* engine = nullptr;
    uint32_t mainId = 0;
    bool Open() {
        if (CreateTeachEngine(nullptr, &engine, 0x0419, 0, nullptr) != VELT_OK) return false;
        const uint8_t special[10] = {};
        uint16_t langId = 0x0419;
        // Init has to succeed before OpenMdr is tried; the && keeps that order.
        return engine->Init(0, special) == 0 &&
               engine->OpenMdr(LexPath().c_str(), &langId, &mainId) == 0;
    }
    ~Engine() {
        if (engine) engine->Release();
    }
};

void BM_OpenMdr(benchmark::State& state) {
    if (!std::filesystem::exists(LexPath())) {
        state.SkipWithError("ru.lex is not built");
        return;
    }
    for (auto _ : state) {
        // Made and destroyed inside the timed loop, so the figure includes creating the engine,
        // Init and Release besides OpenMdr.
        Engine opened;
        if (!opened.Open()) state.SkipWithError("OpenMdr fails");
    }
}
BENCHMARK(BM_OpenMdr)->Unit(benchmark::kMillisecond);

// Runs the step on every word. The engine is opened and the words are built before the timed loop,
// so neither is measured.
template <class Step> void PerWord(benchmark::State& state, Step step) {
    Engine opened;
    if (!std::filesystem::exists(LexPath()) || !opened.Open()) {
        state.SkipWithError("ru.lex does not open");
        return;
    }
    const std::vector<std::string> words = Words();
    // One iteration is the whole text, so the milliseconds reported per iteration are also
    // microseconds per word: 3 ms for 1,000 words is 3 µs each.
    for (auto _ : state)
        for (const std::string& word : words) {
            // Points at the word and at the opened engine's mainId, which both outlive the step.
            // Filling it in is part of the measured time.
            tagTeachWordRequest request = {word.c_str(),
                                           static_cast<uint16_t>(word.size()),
                                           0,
                                           static_cast<uint16_t>(word.size()),
                                           1,
                                           0,
                                           &opened.mainId,
                                           nullptr};
            step(opened.engine, request);
        }
    // Counts words rather than passes, so the items per second are words per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}

void BM_CheckUnknown(benchmark::State& state) {
    PerWord(state, [](CVELT_ITeach* engine, const tagTeachWordRequest& request) {
        tagTeachWordInfo info = {};
        // Keeps the compiler from discarding the result as unused.
        benchmark::DoNotOptimize(engine->Check(0, &request, &info));
    });
}
BENCHMARK(BM_CheckUnknown)->Unit(benchmark::kMillisecond);

void BM_ExplainAndFiltrate(benchmark::State& state) {
    PerWord(state, [](CVELT_ITeach* engine, const tagTeachWordRequest& request) {
        uint16_t count = 0;
        // A word without readings, or a failed call, skips the filter but still counts as a
        // processed word. Past this line the item mask has at least one byte.
        if (engine->ExplainWord(0, &request, &count, 0) != 0 || count == 0) return;
        std::vector<uint8_t> items(count), nodes(128);
        tagTeachWordQuery query = {};
        // No particular item and no particular subclass, so the filter is not narrowed by either.
        query.itemIndex = 0xFFFF;
        query.subclass = 0xFFFF;
        tagTeachFilterResult result = {};
        result.itemMask = items.data();
        result.nodeMask = nodes.data();
        benchmark::DoNotOptimize(engine->Filtrate(&query, &result, 0));
    });
}
BENCHMARK(BM_ExplainAndFiltrate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
