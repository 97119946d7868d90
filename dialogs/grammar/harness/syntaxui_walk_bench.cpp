// Benchmark of the dialog's walk: GrammarCheck over the paragraphs of the correct Russian sample,
// on syntaxer.dll and rugram.lex, each shown error skipped as soon as the host is asked to
// select its sentence; the clock runs from the first paragraph asked for (the engine has started)
// to the host's answer that the range is over. The sentences are counted apart, by walking the same
// text through syntaxer itself, as velthost's grammar figure does. Prints the dialog's sentences
// per second.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/grammar/api/gramhostcallbacks.h"
#include "dialogs/grammar/api/grammarresource.h"
#include "dialogs/grammar/harness/grammarhost.h"
#include "engines/grammar/api/gram_records.h"
#include "testsupport/dialogscript.h"
#include "testsupport/suiteregistration.h"
#include "testsupport/winepath.h"

namespace {

using namespace velt::gram;
using Clock = std::chrono::steady_clock;

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream file(Windows(path));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

// The sentences syntaxer finds in the paragraphs, walked as the dialog walks them.
uint64_t CountSentences(const std::vector<std::string>& paragraphs, const std::string& dictionary) {
    HMODULE engine = LoadLibraryA(Windows(VELT_SYNTAXER_PATH).c_str());
    if (!engine) return 0;
    auto proc = [engine](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(engine, name));
    };
    auto init =
        reinterpret_cast<uint16_t (*)(uint16_t*, const GramHostChars*, GramSetsInfo*, void*)>(
            proc("GramInit"));
    auto open = reinterpret_cast<uint16_t (*)(uint16_t, const char*, uint16_t*, uint16_t, void*)>(
        proc("GramOpenMdt"));
    auto check =
        reinterpret_cast<uint16_t (*)(uint16_t, uint16_t, const GramCheckOptions*,
                                      const GramTextBlock*, GramCheckResult*)>(proc("GramCheck"));
    auto terminate = reinterpret_cast<uint16_t (*)(uint16_t, void*)>(proc("GramTerminate"));
    uint64_t sentences = 0;
    const uint8_t hostChars[10] = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
    char names[240] = {};
    GramSetsInfo sets = {3, 3, names};
    uint16_t handle = 0, language = 1049;
    if (init && open && check && terminate &&
        init(&handle, reinterpret_cast<const GramHostChars*>(hostChars), &sets, nullptr) == 0 &&
        open(handle, dictionary.c_str(), &language, 0, nullptr) == 0) {
        const GramCheckOptions options = {{0, 0, 1, 1}};
        for (const std::string& paragraph : paragraphs) {
            if (paragraph.empty()) continue; // an empty line is no sentence (as velthost counts)
            const std::string text = GrammarHost::ToCp1251(paragraph) + "\r";
            size_t at = 0;
            while (at < text.size()) {
                GramTextBlock block = {static_cast<uint16_t>(text.size()),
                                       static_cast<uint16_t>(at), 1, text.c_str()};
                GramCheckResult result = {};
                (void)check(handle, 1, &options, &block, &result); // only the step counts
                ++sentences;
                at += result.next ? result.next : result.length ? result.length : 1;
            }
        }
        uint8_t zero = 0;
        (void)terminate(handle, &zero);
    }
    FreeLibrary(engine);
    return sentences;
}

} // namespace

int main() {
    const std::string dictionary = Windows(VELT_RUGRAM_LEX_DEFAULT);
    const std::vector<std::string> paragraphs = Lines(VELT_CORRECT_SAMPLE);
    velt::test::SuiteRegistration registration;
    registration.Uninstall("C:\\Velt\\uninstall.exe");
    const std::string key = registration.ProductKey("syntaxui_walk_bench", "3.1", "Grammar", 1049);
    registration.String(HKEY_LOCAL_MACHINE, key, "Engine", Windows(VELT_SYNTAXER_PATH));
    registration.String(HKEY_LOCAL_MACHINE, key, "Dictionary", dictionary);
    HMODULE module = LoadLibraryA(Windows(VELT_SYNTAXUI_PATH).c_str());
    auto grammarCheck = module ? reinterpret_cast<GrammarCheckFn>(reinterpret_cast<void*>(
                                     GetProcAddress(module, "GrammarCheck")))
                               : nullptr;
    if (!grammarCheck) {
        std::fprintf(stderr, "syntaxui.dll or GrammarCheck missing\n");
        return 1;
    }
    const uint64_t sentences = CountSentences(paragraphs, dictionary);
    for (int run = 0; run < 3; ++run) {
        GrammarHost host(paragraphs);
        uint64_t shown = 0;
        Clock::time_point start, end;
        bool started = false;
        host.onSelect = [&] {
            ++shown;
            HWND dialog = velt::test::FindThreadDialog(nullptr);
            if (dialog) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_GRAM_SKIP, BN_CLICKED), 0);
        };
        host.onParagraph = [&](bool delivered) {
            if (!started) start = Clock::now(); // the engine has started: the walk begins
            started = true;
            if (!delivered) end = Clock::now();
        };
        // The closing message is answered by the driver's tick.
        velt::test::DialogScript script;
        script.caption = L"ВЕЛТ Редактор";
        script.steps = {[](HWND box) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        }};
        const int answer = velt::test::RunDialogScript(&script, 600000, 50,
                                                       [&] { return grammarCheck(host.record()); });
        const double seconds = std::chrono::duration<double>(end - start).count();
        std::printf("%-40s %10.0f sentences/s  (%llu sentences, %llu errors shown, %.3f s, "
                    "result %d)\n",
                    "grammar dialog walk (GrammarCheck)", seconds > 0 ? sentences / seconds : 0.0,
                    static_cast<unsigned long long>(sentences),
                    static_cast<unsigned long long>(shown), seconds, answer);
    }
    FreeLibrary(module);
    return 0;
}
