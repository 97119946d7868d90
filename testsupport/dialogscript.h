// A driver for modal dialogs in Win32 tests: steps run one a tick from a thread timer inside
// the dialog's modal loop, each until it answers true, on the thread's dialog once it shows; a
// watchdog ends every dialog of the thread when the steps are not done in time, so that no test
// hangs in a modal loop. Header only, for the Windows test programs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace velt::test {

struct DialogScript {
    std::vector<std::function<bool(HWND)>> steps;
    // The dialog's caption; none: any dialog of the thread.
    const wchar_t* caption = nullptr;
    size_t next = 0;
    DWORD deadline = 0;
    bool timedOut = false;
    bool sawDialog = false;
    bool busy = false; // a step pumping messages gets no tick of its own
};

inline DialogScript* g_dialogScript = nullptr;

// The visible dialog of this thread (with the caption, when one is given).
inline HWND FindThreadDialog(const wchar_t* caption) {
    struct Search {
        const wchar_t* caption;
        HWND found;
    } search{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {}, text[256] = {};
            GetClassNameW(window, name, 16);
            GetWindowTextW(window, text, 256);
            if (std::wstring(name) == L"#32770" && IsWindowVisible(window) &&
                (!search->caption || std::wstring(search->caption) == text)) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline void CALLBACK DialogScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    DialogScript* script = g_dialogScript;
    if (!script || script->busy) return;
    if (GetTickCount() > script->deadline) {
        script->timedOut = true;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (std::wstring(name) == L"#32770") PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            },
            0);
        return;
    }
    HWND dialog = FindThreadDialog(script->caption);
    if (!dialog) return;
    script->sawDialog = true;
    if (script->next >= script->steps.size()) return;
    script->busy = true;
    if (script->steps[script->next](dialog)) ++script->next;
    script->busy = false;
}

// Calls run (which shows the dialog modally) with the script ticking every tickMs.
template <typename Run>
auto RunDialogScript(DialogScript* script, DWORD watchdogMs, UINT tickMs, Run run) {
    script->deadline = GetTickCount() + watchdogMs;
    g_dialogScript = script;
    const UINT_PTR timer = SetTimer(nullptr, 0, tickMs, &DialogScriptTick);
    auto answer = run();
    KillTimer(nullptr, timer);
    g_dialogScript = nullptr;
    return answer;
}

} // namespace velt::test
