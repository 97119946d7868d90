// Plays the user on the manager's windows: a thread timer waits for the thread's visible dialog
// and runs the test's step on it once; a watchdog ends a dialog left open with an answer no test
// expects.
#pragma once

#include <windows.h>

#include <cstring>
#include <functional>
#include <utility>

namespace editorplayer {

constexpr INT_PTR kWatchdog = 99;

inline std::function<void(HWND)>& Step() {
    static std::function<void(HWND)> step;
    return step;
}

inline HWND VisibleDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            char name[16] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

inline void CALLBACK Play(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = VisibleDialog();
    if (!dialog || !Step()) return;
    KillTimer(nullptr, timer);
    auto step = std::move(Step());
    Step() = nullptr;
    step(dialog);
}

inline void CALLBACK Watchdog(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (HWND dialog = VisibleDialog()) ::EndDialog(dialog, kWatchdog);
}

// Runs the call with the step played on the first dialog it shows.
template <typename Call> auto Run(std::function<void(HWND)> step, Call call) {
    Step() = std::move(step);
    const UINT_PTR player = SetTimer(nullptr, 0, 50, &Play);
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, &Watchdog);
    auto result = call();
    KillTimer(nullptr, player);
    KillTimer(nullptr, watchdog);
    Step() = nullptr;
    return result;
}

// Lets the shown windows paint (for a screenshot): the thread's messages for the time.
inline void Settle(DWORD milliseconds) {
    const DWORD until = GetTickCount() + milliseconds;
    MSG message;
    while (GetTickCount() < until) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// A click: the button takes the focus, then the dialog hears of it.
inline void Press(HWND dialog, int id) {
    SetFocus(GetDlgItem(dialog, id));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// WM_HELP of the control as the system sends it, the mouse at the control's centre.
inline void AskHelp(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    RECT rect = {};
    GetWindowRect(control, &rect);
    HELPINFO help = {};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = id;
    help.hItemHandle = control;
    help.MousePos = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
}

} // namespace editorplayer
