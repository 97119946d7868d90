// ThesaurusCheck through synonymer.dll as a host calls it, under Wine: for 32 asked forms (two
// written with ё), mode 0 (a new word each time: the synonym cache misses) and mode 1 for every
// item of its meanings (the cache holds the word). Prints the median, the 99th percentile and the
// mean per call.
//   synonymer_bench SYNONYMER.DLL THRUNORM.LEX [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engines/thesaurus/api/thesfunctionset.h"

namespace {

// Wide literals are UTF-16 on Windows, so they can be handed over as char16_t and wcslen gives the
// length in the units the query counts.
const wchar_t* const kForms[] = {
    L"домами",   L"дома",     L"столом",   L"машины",   L"дорогу", L"книгами", L"городе",
    L"человека", L"красивую", L"большого", L"быстрыми", L"новой",  L"добрые",  L"старым",
    L"хорошему", L"бежал",    L"думали",   L"говорила", L"идут",   L"смотрит", L"работаем",
    L"пишу",     L"сделал",   L"начнут",   L"быстро",   L"громко", L"умными",  L"светлая",
    L"дом",      L"большой",  L"тёмной",   L"пришёл"};

// Takes the times by value because it sorts them; the caller's vector keeps the order of the
// calls.
void Report(const char* what, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (const double t : times)
        sum += t;
    // Nearest position without interpolation: 32 forms over 20 rounds give 640 times, so the
    // median is times[320] and the percentile times[633].
    const size_t p99 = std::min(times.size() - 1, times.size() * 99 / 100);
    std::printf("%s: %zu calls, median %.1f us, 99th percentile %.1f us, max %.1f us, mean %.1f "
                "us\n",
                what, times.size(), times[times.size() / 2], times[p99], times.back(),
                sum / times.size());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: synonymer_bench SYNONYMER.DLL THRUNORM.LEX [ROUNDS]\n");
        return 1;
    }
    // A ROUNDS that is no number reads as 0 and is raised to 1.
    const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 20;
    // With an absolute path, the flag makes the loader look for the DLL's own dependencies in its
    // folder first.
    HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        std::fprintf(stderr, "synonymer.dll does not load: %lu\n", GetLastError());
        return 3;
    }
    // Looks entries up by ordinal, which GetProcAddress accepts in place of a name; a missing one
    // comes back null and is caught below.
    const auto entry = [module](uint16_t ordinal) {
        return reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
    };
    const auto init = reinterpret_cast<thesset::InitFn>(entry(thesset::kInitOrdinal));
    const auto terminate =
        reinterpret_cast<thesset::TerminateFn>(entry(thesset::kTerminateOrdinal));
    const auto openLex = reinterpret_cast<thesset::OpenLexFn>(entry(thesset::kOpenLexOrdinal));
    const auto closeLex = reinterpret_cast<thesset::CloseLexFn>(entry(thesset::kCloseLexOrdinal));
    const auto check = reinterpret_cast<thesset::CheckFn>(entry(thesset::kCheckOrdinal));
    if (!init || !terminate || !openLex || !closeLex || !check) {
        std::fprintf(stderr, "synonymer.dll lacks an entry of the function set\n");
        return 3;
    }
    void* id = nullptr;
    ThesaurusLexIn in{};
    in.path = reinterpret_cast<const char16_t*>(argv[2]);
    in.type = thesset::kDictionaryType;
    in.language = thesset::kRussian;
    ThesaurusLexOut out{};
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // Both calls are timed as one. The dictionary is opened only after a successful init, so code
    // holds the first failure.
    uint32_t code = init(&id, &thesset::kInterfaceVersion);
    if (code == 0) code = openLex(id, &in, &out);
    QueryPerformanceCounter(&end);
    if (code != 0) {
        std::fprintf(stderr, "the thesaurus does not open: code %u\n", code);
        return 3;
    }
    std::printf("ThesaurusInit and ThesaurusOpenLex: %.1f ms\n",
                1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
    std::vector<char16_t> text(4096);
    std::vector<uint32_t> codes(512);
    char16_t word[64] = {};
    // 8192 is the text size in bytes, for 4096 characters of two bytes; 512 counts entries of the
    // code array. Both must follow the vectors above.
    ThesaurusResult result{text.data(), codes.data(), word, 8192, 512, 0, 0, 0, 0};
    const uint64_t handle = out.handle;
    std::vector<double> mode0, mode1;
    std::vector<double> perForm(std::size(kForms));
    // Runs one check and appends its time whatever the answer, so a failing call is measured too.
    // All calls share result, start and end, and each may overwrite the items of the one before.
    const auto timed = [&](const wchar_t* form, int32_t mode, int32_t selector,
                           std::vector<double>* times) {
        ThesaurusQuery query{reinterpret_cast<const char16_t*>(form),
                             &handle,
                             static_cast<int32_t>(wcslen(form)),
                             1,
                             selector,
                             0};
        QueryPerformanceCounter(&start);
        const uint32_t answer = check(id, mode, &query, &result);
        QueryPerformanceCounter(&end);
        // Ticks to microseconds: at 10,000,000 ticks a second, 50 ticks are 5 us.
        times->push_back(1e6 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
        return answer;
    };
    for (int r = 0; r < rounds; ++r)
        for (size_t f = 0; f < std::size(kForms); ++f) {
            const wchar_t* form = kForms[f];
            // The index at which the next call's time will stand.
            const size_t before = mode0.size();
            // A form that fails has no meanings to ask for and takes no part in the slowest word,
            // though its time stays in mode0.
            if (timed(form, 0, 0, &mode0) != 0) continue;
            perForm[f] = std::max(perForm[f], mode0[before]);
            // Copied first, since the mode 1 calls below reuse the same record and can change its
            // count.
            const int32_t items = result.itemCount;
            for (int32_t i = 0; i < items; ++i)
                (void)timed(form, 1, i, &mode1);
        }
    Report("ThesaurusCheck mode 0 (meanings, a new word)", mode0);
    // The first of equal maxima wins; if no form succeeded, the line shows 0.0 us for word 1.
    const size_t worst = std::max_element(perForm.begin(), perForm.end()) - perForm.begin();
    std::printf("the slowest new word: %.1f us (word %zu of the list)\n", perForm[worst],
                worst + 1);
    Report("ThesaurusCheck mode 1 (a meaning's list, cached)", mode1);
    // Terminate runs only if closing succeeded. Both must come before FreeLibrary, which may unmap
    // the code they point to.
    const bool closed = closeLex(id, handle) == 0 && terminate(id) == 0;
    FreeLibrary(module);
    return closed ? 0 : 4;
}
