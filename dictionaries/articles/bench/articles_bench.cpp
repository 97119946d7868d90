// Throughput of the article engine: notation lines parsed per second, and display texts built
// and analogous forms made over ru.lex (VELT_DICT_DATA's, else build/data's) per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/lineparser.h"
#include "store/charclass/charclass.h"

namespace {

// Built once, on the first call, and handed out by reference, so later iterations pay for parsing
// and not for making strings. The lines differ in their leading marks and in their "$", "&", "|"
// and "/" parts, which takes the parser through varied notation in one pass.
const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = {
        " R 1 \xE1\xE5\xEB\xFB\xE9 \xE4\xEE\xEC",
        "R 1 dom$1 2 3&5+1|razg.|ustar., sad$4 0 0&1.",
        "@R 2 hodit$600 0 0/idti$601 0 0&4 /* note */ domoj...",
        "$E a dog barks == sobaka laet",
        "T The definition of the word, with some more text in it.",
        "^ word, other, third, fourth",
        "#1742",
    };
    return lines;
}

void BM_ParseLine(benchmark::State& state) {
    // Lines are taken in turn: with seven of them, i = 7 starts over at the first.
    size_t i = 0;
    for (auto _ : state) {
        CArticleLineParser line(Lines()[i++ % Lines().size()].c_str(), 1033, 1049);
        benchmark::DoNotOptimize(line.GetWordCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseLine);

// The variable names a directory, to which the file name is added; VELT_RU_LEX is fixed at build
// time and is already the whole path.
std::string RuLexPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA")) return std::string(data) + "/ru.lex";
    return VELT_RU_LEX;
}

void BM_BuildTextOverRuLex(benchmark::State& state) {
    // Checked apart from Open so that the message tells a missing file from one that does not
    // open. After SkipWithError the function returns without reaching the timed loop.
    if (!std::ifstream(RuLexPath()).good()) {
        state.SkipWithError("ru.lex is missing");
        return;
    }
    CVeltBasedFormGenerator generator(RuLexPath().c_str(), 1049);
    if (!generator.Open()) {
        state.SkipWithError("ru.lex does not open");
        return;
    }
    // дом in three forms, as the dictionary numbers them, and a word shown as written.
    _VELT_Article records[kLookupRoom];
    if (generator.AnalyseWord("\xE4\xEE\xEC", records) == 0) {
        state.SkipWithError("no reading");
        return;
    }
    // Makes one line that shows the word three times with different form numbers. For the word dom
    // with classes 1, 2 and 3 it reads "R 1 dom$1 2 3&1, dom$1 2 3&6 (dom$1 2 3&9).".
    std::string word = "R 1 ";
    std::string classes;
    char internal[65] = {};
    // The record holds the word in the dictionary's internal text, while the notation line needs
    // it converted back.
    generator.GetCharClass()->FromInternalText(records[0].word, internal, sizeof internal);
    for (int i = 0; i < records[0].classCount; ++i) {
        if (i) classes += ' ';
        classes += std::to_string(records[0].classes[i]);
    }
    const std::string line = word + internal + "$" + classes + "&1, " + internal + "$" + classes +
                             "&6 (" + internal + "$" + classes + "&9).";
    // The parser is made inside the loop, so the rate covers parsing and building together;
    // opening the dictionary stays outside.
    for (auto _ : state) {
        CArticleLineParser parser(line.c_str(), 1049, 1049);
        char text[1024];
        benchmark::DoNotOptimize(parser.BuildText(&generator, text, sizeof text, nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_BuildTextOverRuLex);

// Forms of a lemma for a written word form, as a replacement takes them: "домами" read as дом
// and "здание", a noun; "думали" and "полагать", a verb. Counted in forms made.
void BM_AnalogousFormsOverRuLex(benchmark::State& state) {
    if (!std::ifstream(RuLexPath()).good()) {
        state.SkipWithError("ru.lex is missing");
        return;
    }
    CVeltBasedFormGenerator generator(RuLexPath().c_str(), 1049);
    if (!generator.Open()) {
        state.SkipWithError("ru.lex does not open");
        return;
    }
    struct Pair {
        const char* word;
        _VELT_Article source, target;
    };
    std::vector<Pair> pairs;
    const char* const texts[][2] = {
        {"\xE4\xEE\xEC\xE0\xEC\xE8", "\xE7\xE4\xE0\xED\xE8\xE5"},
        {"\xE4\xF3\xEC\xE0\xEB\xE8", "\xEF\xEE\xEB\xE0\xE3\xE0\xF2\xFC"}};
    for (const auto& text : texts) {
        _VELT_Article sources[kLookupRoom], targets[kLookupRoom];
        if (generator.AnalyseWord(text[0], sources) == 0 ||
            generator.AnalyseWord(text[1], targets) == 0) {
            state.SkipWithError("no reading");
            return;
        }
        // Only the first reading of each text is used. The word pointer may be kept because it
        // points at a string literal.
        pairs.push_back({text[0], sources[0], targets[0]});
    }
    int64_t forms = 0;
    size_t i = 0;
    for (auto _ : state) {
        const Pair& pair = pairs[i++ % pairs.size()];
        char** list = nullptr;
        const int32_t count =
            generator.BuildAnalogousForms(pair.word, pair.source, pair.target, &list);
        // Each call hands over a new list, so it is freed in every iteration and the freeing is
        // part of the measured time.
        FreeAnalogousForms(list, count);
        forms += count;
    }
    // A run that made nothing is reported as an error, not as a rate of zero.
    if (forms == 0) state.SkipWithError("no analogous forms");
    state.SetItemsProcessed(forms);
}
BENCHMARK(BM_AnalogousFormsOverRuLex);

} // namespace

BENCHMARK_MAIN();
