// The add-word dialog's response times as a host sees them, run by hand under Wine:
//     teach_dialog_bench.exe [ru.lex]
// vocabkit.dll loaded by its full path, its teach engine over ru.lex; for each of 200 invented
// words, the time from AddDlg to the dialog shown, and, in the shown dialog, the time from a
// typed word's CBN_KILLFOCUS to the filled hypothesis list (the notification is handled
// synchronously). Reported: median and 95th percentile of each, in milliseconds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engines/teach/api/teachapi.h"
#include "engines/teach/bench/vocabkit_engine_win32.h"
#include "testsupport/cp1251text.h"
#include "testsupport/winepath.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_shown;
bool g_isShown = false;
HWND g_dialog = nullptr;
std::string g_typed;
std::vector<double> g_analyse;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

LRESULT CALLBACK WatchShow(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam && !g_isShown) {
        char name[16] = {};
        GetClassNameA(message->hwnd, name, sizeof name);
        if (std::strcmp(name, "#32770") == 0) {
            g_shown = Clock::now();
            g_isShown = true;
            g_dialog = message->hwnd;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// In the shown dialog: a typed word analysed on leaving the box, then the dialog closed.
void CALLBACK TypeAndClose(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_isShown || !g_dialog) return;
    HWND dialog = g_dialog;
    g_dialog = nullptr;
    HWND box = GetDlgItem(dialog, 1001);
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextA(box, g_typed.c_str());
    const Clock::time_point start = Clock::now();
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1001, CBN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(box));
    g_analyse.push_back(Ms(Clock::now() - start));
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// Invented words of the usual shapes: nouns, verbs and adjectives on invented stems.
std::vector<std::string> Words() {
    const char* stems[] = {"кузд",  "бокр",  "штек",  "глок",  "будл",   "курдяч", "хлив",
                           "брыз",  "мимз",  "зелюк", "пырял", "варкал", "шорьк",  "бармагл",
                           "грымз", "трунд", "свирл", "плюнд", "дрызг",  "чмоканд"};
    const char* endings[] = {"ра", "ать", "ить", "ый", "ка", "ость", "ер", "ание", "овать", "ик"};
    std::vector<std::string> words;
    for (const char* stem : stems)
        for (const char* ending : endings)
            words.push_back(velt::test::Cp1251(std::string(stem) + ending));
    return words;
}

void Report(const char* name, std::vector<double> times) {
    if (times.empty()) {
        std::printf("%-36s no samples\n", name);
        return;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    std::printf("%-36s median %7.2f ms   95th percentile %7.2f ms   (%zu words)\n", name, median,
                p95, times.size());
}

} // namespace

int main(int argc, char** argv) {
    const std::string lex = argc > 1 ? argv[1] : VELT_RU_LEX_DEFAULT;
    VocabkitEngine opened;
    if (!OpenVocabkitEngine(VELT_VOCABKIT_PATH, lex, 0x0419, &opened)) return 1;
    CVELT_ITeach* engine = opened.engine;
    const uint32_t mainId = opened.mainId;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &WatchShow, nullptr, GetCurrentThreadId());
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, &TypeAndClose);
    const std::vector<std::string> words = Words();
    std::vector<double> shown;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        g_typed = words[(i + 7) % words.size()];
        g_isShown = false;
        const tagTeachWordRequest request = {word.c_str(),
                                             static_cast<uint16_t>(word.size()),
                                             0,
                                             static_cast<uint16_t>(word.size()),
                                             1,
                                             0,
                                             &mainId,
                                             nullptr};
        char buffer[512] = {};
        tagTeachWordInfo result = {};
        result.buffer = buffer;
        result.capacity = sizeof buffer;
        uint64_t owner[6] = {};
        const Clock::time_point start = Clock::now();
        engine->AddDlg(&request, &result, 0, owner, 0);
        if (g_isShown) shown.push_back(Ms(g_shown - start));
    }
    KillTimer(nullptr, timer);
    UnhookWindowsHookEx(hook);
    Report("AddDlg to the dialog shown", shown);
    Report("typed word to the filled hypotheses", g_analyse);
    CloseVocabkitEngine(&opened);
    return 0;
}
