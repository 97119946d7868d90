// Find and replace by word forms over a large real text: Replace All «дом» → «здание» through the
// callback host over the Russian fortunes of the Debian package fortunes-ru (about 3.5 MB of UTF-8,
// converted to code page 1251), with its words and hits per second; and the analysis of the
// search word with its forms and pattern. Needs ru.lex (./build.sh dict); both are skipped without
// it or without the text. It prints the forms as an alternation for the anchor:
//   cat $(ls /usr/share/games/fortunes/ru/* | grep -v -e '\.dat$' -e '\.u8$') |
//       grep -o -w -i -E '(forms)' | wc -l
// whose count must equal the hits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/cp1251text.h"
#include "testsupport/rulexpath.h"
#include "word/formsearch/tests/support/formtest.h"

namespace {

std::string FortunesText() {
    const std::filesystem::path folder = "/usr/share/games/fortunes/ru";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find('.') == std::string::npos)
            files.push_back(entry);
        else if (entry.is_regular_file() && name.size() > 3 &&
                 name.substr(name.size() - 3) != ".u8" && name.substr(name.size() - 4) != ".dat")
            files.push_back(entry);
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

struct Engine {
    formtest::OpenedEngine opened;
    CVELT_FindReplace* engine = nullptr;

    bool Open() {
        const std::string path = DictionaryPath();
        if (path.empty() || !opened.Open(path, true)) return false;
        engine = opened.engine;
        return true;
    }
};

void AnalyseSearchWord(benchmark::State& state) {
    Engine e;
    if (!e.Open()) {
        state.SkipWithError("ru.lex is not built");
        return;
    }
    formtest::ScriptedFace face;
    face.search = velt::test::Cp1251("дом");
    CFind_Search run(e.engine, &face);
    for (auto _ : state) {
        // No last hit: the field is analysed anew, the forms and the pattern built again.
        if (e.engine->SetSearchForms(nullptr, 0, nullptr, 0) != 0) std::abort();
        if (run.AnalyseSearchWord() != 0) std::abort();
    }
    state.counters["forms"] = e.engine->GetFormsCount();
}

void ReplaceAll(benchmark::State& state) {
    Engine e;
    const std::string utf8 = FortunesText();
    if (!e.Open() || utf8.empty()) {
        state.SkipWithError("ru.lex or the fortunes-ru text is missing");
        return;
    }
    const std::string text = velt::test::Cp1251(utf8);
    const std::u16string wide = wordstand::FromBytes(text, 1251);
    int64_t words = 0;
    for (size_t i = 0; i < wide.size(); ++i)
        if (wordstand::IsWordChar(wide[i]) && (i == 0 || !wordstand::IsWordChar(wide[i - 1])))
            ++words;
    int64_t hits = 0, stops = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<formtest::TextHost>(text);
        formtest::ScriptedFace face;
        face.search = velt::test::Cp1251("дом");
        face.replacement = velt::test::Cp1251("здание");
        CFind_Search run(e.engine, &face);
        if (e.engine->SetMode(1) != 0) std::abort();
        if (e.engine->SetSearchForms(nullptr, 0, nullptr, 0) != 0) std::abort();
        state.ResumeTiming();
        // Where a hit offers several forms, the first is taken and the run goes on.
        int32_t result = run.OnReplace(true);
        for (; result == frcode::Accepted; result = run.OnReplace(true))
            ++stops;
        if (result != frcode::SearchEnded) std::abort();
        hits += run.Hits();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(words) * runs, benchmark::Counter::kIsRate);
    state.counters["hits/s"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kIsRate);
    state.counters["hits"] = static_cast<double>(hits) / runs;
    state.counters["stops"] = static_cast<double>(stops) / runs;
    state.counters["words"] = static_cast<double>(words);
    std::string forms;
    const char* list = e.engine->GetFormsList();
    for (uint16_t i = 0, at = 0; i < e.engine->GetFormsCount(); ++i) {
        char form[64];
        e.engine->GetChars()->FromInternalText(list + at, form, sizeof form);
        forms += (forms.empty() ? "" : "|") + velt::test::Utf8FromCp1251(form);
        at = static_cast<uint16_t>(at + std::strlen(list + at) + 1);
    }
    std::fprintf(stderr, "forms for the anchor: (%s)\n", forms.c_str());
}

} // namespace

BENCHMARK(AnalyseSearchWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);
