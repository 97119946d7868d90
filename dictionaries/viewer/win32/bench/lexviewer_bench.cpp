// The start and hand-over costs of lexviewer under Wine (run by hand; not a test): ms from
// CreateProcess to the main dialog shown, with lexhost not running (cold) and already running
// (warm), and ms of a second start that hands its word over, each the median of the runs.
// synon.lex and anton.lex come from the build's data when there, the other four are invented.
#include <windows.h>

#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tlhelp32.h>
#include <vector>

#include "testsupport/lexhostprocess.h"
#include "testsupport/viewerstage.h"
#include "lexhost_h.h"

namespace {

constexpr int kRuns = 5;

// Looks through the processes of the whole system, ignoring case, so a lexhost started by anything
// else counts too.
bool LexhostRuns() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szExeFile, L"lexhost.exe") == 0;
    CloseHandle(snapshot);
    return found;
}

// Milliseconds from an arbitrary start; only the difference of two calls means anything.
double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Walks the top-level windows of the standard dialog class, each search continuing after the
// window found last. Process, visibility and title must all match, so a hidden main dialog or
// another dialog of the same process does not end the timing.
HWND ShownViewer(DWORD processId) {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t title[64] = {};
        GetWindowTextW(w, title, 64);
        if (owner == processId && IsWindowVisible(w) && wcscmp(title, L"Russian Almanac") == 0)
            return w;
    }
    return nullptr;
}

PROCESS_INFORMATION Start(const std::wstring& program, const std::wstring& arguments) {
    // CreateProcessW may write into the command line, so it gets a string of its own; the quotes
    // keep a path with spaces in one piece.
    std::wstring command = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        std::fprintf(stderr, "lexviewer_bench: the viewer does not start\n");
    return process;
}

// ms until the dialog shows; the dialog in *shown.
double TimeToDialog(const std::wstring& program, PROCESS_INFORMATION* process, HWND* shown) {
    const double from = Now();
    *process = Start(program, L"");
    // Polls about once a millisecond, which bounds how finely the time is measured. After 30
    // seconds it gives up with *shown null, and Close then skips the close message.
    while (!(*shown = ShownViewer(process->dwProcessId)) && Now() - from < 30000)
        Sleep(1);
    return Now() - from;
}

// Asks the dialog to close and gives the process 20 seconds before ending it by force, so that one
// run does not reach into the next. Both handles are closed here and must not be used afterwards.
void Close(PROCESS_INFORMATION& process, HWND dialog) {
    if (dialog) PostMessageW(dialog, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

// Takes a copy of the values: they print in the order of the runs first and are sorted only for
// the median. With 5 starts the middle is index 2, with 15 hand-overs index 7.
void Print(const char* what, std::vector<double> values) {
    std::printf("%s:", what);
    for (double v : values)
        std::printf(" %.1f", v);
    std::sort(values.begin(), values.end());
    std::printf(" (median %.1f ms)\n", values[values.size() / 2]);
}

} // namespace

int main() {
    // Registration comes first because CoCreateInstance below finds the server through its
    // registered class.
    if (lexhost_test::RunSwitch(L"/RegServer") != S_OK) {
        std::fprintf(stderr, "lexviewer_bench: lexhost does not register\n");
        return 1;
    }
    // The program and its six dictionary files are put together in one temporary folder.
    velt::test::ScratchDir scratch;
    const std::wstring folder = lexhost_test::Wide(scratch.path().string()) + L"\\";
    const std::wstring program = folder + L"lexviewer.exe";
    CopyFileW(lexhost_test::Wide(Windows(VELT_LEXVIEWER_EXE)).c_str(), program.c_str(), FALSE);
    int real = 0;
    for (const char* name :
         {"synon.lex", "anton.lex", "paron.lex", "etymol.lex", "rald.lex", "tolk.lex"}) {
        const std::string built = Windows(std::string(VELT_DICT_DATA_DEFAULT) + "/" + name);
        // A failed copy is how a dictionary absent from the build's data is noticed; one is then
        // generated under the same name. `real` counts the copies for the report.
        if (CopyFileW(lexhost_test::Wide(built).c_str(),
                      (folder + lexhost_test::Wide(name)).c_str(), FALSE))
            ++real;
        else
            (void)viewer_test::SaveViewerDictionary(scratch, name);
    }

    std::vector<double> cold, warm, handOver;
    for (int run = 0; run < kRuns; ++run) {
        // A cold start needs lexhost gone, so each run waits for it first, at most 300 times 100
        // ms, or 30 seconds. The wait lies outside the measured time.
        for (int waited = 0; LexhostRuns() && waited < 300; ++waited)
            Sleep(100); // lexhost ends a while after its last client
        PROCESS_INFORMATION process;
        HWND dialog = nullptr;
        cold.push_back(TimeToDialog(program, &process, &dialog));
        Close(process, dialog);
    }
    (void)CoInitialize(nullptr);
    // Holding this interface across the loop keeps the server in use between viewers, which would
    // otherwise be free to end as in the cold runs.
    IDictionariesServer* keeper = nullptr; // keeps lexhost running
    if (FAILED(CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_IDictionariesServer, reinterpret_cast<void**>(&keeper))))
        keeper = nullptr;
    for (int run = 0; run < kRuns; ++run) {
        PROCESS_INFORMATION process;
        HWND dialog = nullptr;
        warm.push_back(TimeToDialog(program, &process, &dialog));
        // Runs while the first viewer's dialog is still open, so each start finds a viewer to hand
        // over to. Three per run give 15 values.
        for (int i = 0; i < 3; ++i) {
            const double from = Now();
            PROCESS_INFORMATION second = Start(program, L"/w616263");
            WaitForSingleObject(second.hProcess, 20000);
            // The time ends when the second process exits, so it covers process start and shutdown
            // as well as the hand-over.
            handOver.push_back(Now() - from);
            CloseHandle(second.hProcess);
            CloseHandle(second.hThread);
        }
        Close(process, dialog);
    }
    // The interface must be released before CoUninitialize shuts COM down on this thread.
    if (keeper) keeper->Release();
    CoUninitialize();
    std::printf("lexviewer under Wine, %d runs, %d of 6 dictionaries from the build's data\n",
                kRuns, real);
    Print("start to dialog shown, lexhost cold", cold);
    Print("start to dialog shown, lexhost warm", warm);
    Print("hand-over (second start to its end)", handOver);
    return 0;
}
