// The time Simple_WFORM takes until morphcore's paradigm dialog shows, over ru.lex: docaddin.wll
// loaded by its full path, the engine registered as an installed suite has it, 20 runs (the
// first one included: a host pays it), each dialog closed as soon as it is seen. Prints the
// median and the 90th percentile. Run under Wine:
//   build/win64/wine-run.sh build/win64/word/docaddin/docaddin_wordforms_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/dialogscript.h"

namespace {

constexpr const char* kMorphKey = "SOFTWARE\\Tervalonic\\Morph\\1049";
constexpr int kRuns = 20;

// Wine maps drive Z: to the Unix root, so "/opt/ru.lex" becomes "Z:\opt\ru.lex". A path without a
// leading slash gets no drive, but its slashes are still turned.
std::string WindowsPath(const char* path) {
    std::string out = path[0] == '/' ? "Z:" : "";
    for (const char* p = path; *p; ++p)
        out += *p == '/' ? '\\' : *p;
    return out;
}

// The cast comes before the division, which would otherwise drop the fraction: 25,000 ticks at
// 10,000,000 per second give 0.0025 s, not 0.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

} // namespace

int main() {
    HKEY probe = nullptr;
    // The key is deleted at the end of the run, so an existing one, such as that of an installed
    // suite, must stop the program before anything is written.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMorphKey, 0, KEY_READ, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        std::fprintf(stderr, "%s exists already: not touched\n", kMorphKey);
        return 2;
    }
    const std::string engine = WindowsPath(VELT_MORPHCORE_PATH);
    const std::string dictionary = WindowsPath(VELT_RU_LEX);
    // The length of a REG_SZ value includes its terminating zero, hence the added 1.
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, kMorphKey, "Engine", REG_SZ, engine.c_str(),
                    static_cast<DWORD>(engine.size() + 1));
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, kMorphKey, "Dictionary", REG_SZ, dictionary.c_str(),
                    static_cast<DWORD>(dictionary.size() + 1));
    int status = 0;
    HMODULE library = LoadLibraryA(WindowsPath(VELT_DOCADDIN).c_str());
    using WordFormsFn = int32_t (*)(HWND, const wchar_t*, uint16_t, uint16_t);
    auto wordForms = library ? reinterpret_cast<WordFormsFn>(
                                   reinterpret_cast<void*>(GetProcAddress(library, "Simple_WFORM")))
                             : nullptr;
    std::vector<double> times;
    for (int run = 0; wordForms && run < kRuns; ++run) {
        LARGE_INTEGER start;
        // Zeroed for each run, so that a zero after the call means the dialog was never seen.
        LARGE_INTEGER shown{};
        velt::test::DialogScript script;
        script.steps = {[&](HWND dialog) {
            // The clock is read before the dialog is told to close, so closing it is not part of
            // the measured time.
            QueryPerformanceCounter(&shown);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        }};
        QueryPerformanceCounter(&start);
        const int32_t code = velt::test::RunDialogScript(
            &script, 30000, 1, [&] { return wordForms(nullptr, L"домами", 1049, 1049); });
        if (code != 0 || shown.QuadPart == 0) {
            std::fprintf(stderr, "run %d: answer %d, dialog %s\n", run, code,
                         shown.QuadPart ? "shown" : "not shown");
            status = 1;
            break;
        }
        times.push_back(Seconds(start, shown) * 1000);
    }
    if (!wordForms) {
        std::fprintf(stderr, "docaddin.wll or its Simple_WFORM missing\n");
        status = 1;
    }
    if (status == 0) {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        // Status 0 means that all 20 runs were recorded, so the fixed indices are valid. The
        // median is the mean of sorted[9] and sorted[10]; the 90th percentile is (180 + 9) / 10 -
        // 1 = 17, the 18th smallest time.
        const double median = (sorted[kRuns / 2 - 1] + sorted[kRuns / 2]) / 2;
        const double p90 = sorted[(kRuns * 9 + 9) / 10 - 1];
        std::printf("Simple_WFORM until the paradigm dialog shows, %d runs: median %.1f ms, "
                    "90th percentile %.1f ms (first run %.1f ms)\n",
                    kRuns, median, p90, times[0]);
    }
    if (library) FreeLibrary(library);
    // A failed run breaks out of the loop instead of returning, so the key is removed then too and
    // does not block the next start.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kMorphKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMorphKey);
    return status;
}
