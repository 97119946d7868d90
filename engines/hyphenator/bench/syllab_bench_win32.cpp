// Throughput of syllabru.dll or syllabua.dll as a host drives it: the words through HyphCheck
// (code page 1251) and HyphenatorCheck (UTF-16), the library loaded by its full path and every
// function taken by ordinal. Run by hand under Wine, on one core:
//     syllab_bench.exe [library] [word list]
// The library is syllabru.dll by default; the word list a UTF-8 file, one word a line (what
// VELT_HYPH_WORDS_OUT of hyph_bench writes, so that both benchmarks time the same words), or
// without one the generated words of hyph_bench_words.h.
//
// Reported per set: words per second over the whole list (best of five passes) and the median
// time of one word (each word timed over eight calls).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engines/hyphenator/bench/hyph_bench_words.h"
#include "testsupport/syllab_host.h"

namespace {

void Report(const char* name, size_t count, const std::function<void(size_t)>& hyphenate) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int pass = 0; pass < 5; ++pass) {
        auto start = Clock::now();
        for (size_t i = 0; i < count; ++i)
            hyphenate(i);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::vector<double> ns(count);
    for (size_t i = 0; i < count; ++i) {
        auto start = Clock::now();
        for (int k = 0; k < 8; ++k)
            hyphenate(i);
        ns[i] = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / 8;
    }
    std::nth_element(ns.begin(), ns.begin() + ns.size() / 2, ns.end());
    std::printf("%-28s %12.0f words/s   median %7.1f ns/word\n", name, count / best,
                ns[ns.size() / 2]);
}

} // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : VELT_SYLLABRU_PATH;
    hyphhost::SyllabLibrary lib(path);
    if (!lib.module || !lib.check || !lib.sessionCheck) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
    }
    std::vector<std::string> words;
    if (argc > 2) words = hyphbench::ReadWordList(argv[2]);
    if (words.empty())
        for (const std::string& code : hyphbench::MakeWords(100000))
            words.push_back(hyphbench::Utf8OfCode(code));
    std::vector<std::string> ansi;
    std::vector<std::u16string> wide;
    for (const std::string& w : words) {
        ansi.push_back(hyphhost::Cp1251(w));
        wide.push_back(hyphhost::Utf16(w));
    }
    std::printf("%zu words\n", words.size());

    // The module's language: what HyphVeltInit opens with language 0.
    uint16_t langId = path.find("syllabua") != std::string::npos ? 1058 : 1049;
    const tagHyphInitInfo info{12, kHyphFlagNoSecondEngine, 1};
    uint32_t handle = 0;
    if (lib.veltInit(&handle, 0, 0, &info) != 0 || lib.openLang(handle, langId, 0, nullptr) != 0)
        return 1;
    tagHyphResult result;
    size_t failures = 0;
    Report("HyphCheck (1251)", ansi.size(),
           [&](size_t i) { failures += lib.check(handle, ansi[i].c_str(), &result) != 0; });
    if (lib.terminate(handle) != 0) return 1;

    uint64_t instance = 0;
    const HyphenatorParams params{kHyphApiVersion3, 0};
    const HyphenatorLexIn lexicon{nullptr, 0, kHyphLexiconHyphenation, langId};
    HyphenatorLexOut lexOut{};
    if (lib.sessionInit(&instance, &params) != 0 || lib.openLex(instance, &lexicon, &lexOut) != 0)
        return 1;
    uint32_t marks[64];
    Report("HyphenatorCheck (UTF-16)", wide.size(), [&](size_t i) {
        const HyphenatorCheckIn in{wide[i].c_str(), nullptr, 0};
        HyphenatorCheckOut check{marks, nullptr, 64, 0};
        failures += lib.sessionCheck(instance, &in, &check) != 0;
    });
    if (lib.sessionTerminate(instance, 0) != 0) return 1;
    if (failures) std::printf("%zu words refused\n", failures);
    return 0;
}
