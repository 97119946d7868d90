// Throughput of syllabru.dll as a host drives it, beside the engine alone in the same build: the
// engine benchmark's 100,000 words through HyphCheck (code page 1251) and HyphenatorCheck
// (UTF-16), the library loaded by its full path and every function taken by ordinal. Run by
// hand under Wine: syllab_bench.exe [path of syllabru.dll].
//
// Reported per path: words per second over the whole list (best of five passes) and the median
// time of one word (each word timed over eight calls).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engines/hyphenator/bench/hyph_bench_words.h"
#include "engines/hyphenator/harness/syllab_host.h"

namespace {

// The engine's letter code (code page 866 places of the Russian letters) as code page 1251.
std::string ToCp1251(const std::string& code) {
    std::string out;
    for (unsigned char b : code) {
        if (b >= 0xA0 && b <= 0xAF) b = static_cast<unsigned char>(0xE0 + (b - 0xA0));
        else if (b >= 0xE0 && b <= 0xEF) b = static_cast<unsigned char>(0xF0 + (b - 0xE0));
        out += static_cast<char>(b);
    }
    return out;
}

std::u16string ToUtf16(const std::string& cp1251) {
    std::u16string out;
    for (unsigned char b : cp1251)
        out += b >= 0xC0 ? static_cast<char16_t>(0x410 + (b - 0xC0)) : static_cast<char16_t>(b);
    return out;
}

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
    const std::vector<std::string> codes = hyphbench::MakeWords(100000);
    std::vector<std::string> ansi;
    std::vector<std::u16string> wide;
    for (const std::string& c : codes) {
        ansi.push_back(ToCp1251(c));
        wide.push_back(ToUtf16(ansi.back()));
    }

    char out[80];
    Report("engine alone", codes.size(), [&](size_t i) {
        ApplyHyphenationRules(static_cast<int>(codes[i].size()), codes[i].c_str(), out);
    });

    const tagHyphInitInfo info{12, kHyphFlagNoSecondEngine, 1};
    uint32_t handle = 0;
    if (lib.veltInit(&handle, 0, 0, &info) != 0 || lib.openLang(handle, 1049, 0, nullptr) != 0)
        return 1;
    tagHyphResult result;
    size_t failures = 0;
    Report("HyphCheck (1251)", ansi.size(),
           [&](size_t i) { failures += lib.check(handle, ansi[i].c_str(), &result) != 0; });
    if (lib.terminate(handle) != 0) return 1;

    uint64_t instance = 0;
    const HyphenatorParams params{kHyphApiVersion3, 0};
    const HyphenatorLexIn lexicon{nullptr, 0, kHyphLexiconHyphenation, 1049};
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
