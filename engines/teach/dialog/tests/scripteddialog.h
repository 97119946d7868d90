// A teach dialog driven by the test: steps at initialisation and at a posted step message,
// which then ends the dialog with kScriptDone; a watchdog ends a dialog left open with
// kWatchdogAnswer. A screenshot step waits for the window to be shown and painted.
#pragma once

#include <windows.h>

#include <cstring>
#include <functional>
#include <utility>

#include "engines/teach/dialog/teachdialog.h"

constexpr INT_PTR kWatchdogAnswer = 99;
constexpr INT_PTR kScriptDone = 77;
// The same number as kScriptDone does no harm: one is a timer id, the other a dialog answer.
constexpr UINT_PTR kWatchdogTimer = 77;
constexpr UINT_PTR kRetryTimer = 78;
constexpr UINT kStep = WM_APP + 1;

// Self is the class derived from this one, so steps get the full derived dialog through a
// static_cast.
template <typename Base, typename Self> class ScriptedDialog : public Base {
public:
    using Step = std::function<void(Self&)>;
    template <typename... Args>
    explicit ScriptedDialog(Args&&... args) : Base(std::forward<Args>(args)...) {}

    Step onInit;
    Step script;
    INT_PTR initAnswer = -1;
    bool waitShown = false;
    bool shown = false;

    INT_PTR OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        // Set before the base initialises, so the timer is already there if the dialog stays open
        // without a step.
        SetTimer(this->GetHwnd(), kWatchdogTimer, 5000, &ScriptedDialog::Watchdog);
        initAnswer = Base::OnInitDialog(wParam, lParam);
        if (initAnswer && onInit) onInit(static_cast<Self&>(*this));
        // Posted, not called, so the script runs from the message loop after initialisation has
        // returned.
        if (initAnswer) PostMessageW(this->GetHwnd(), kStep, 0, 0);
        return initAnswer;
    }
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kStep) {
            shown = shown || IsWindowVisible(window);
            // Ticks count only while the window is visible: visible steps 1 to 3 each retry after
            // 30 ms, and the 4th runs the script.
            if (waitShown && (!IsWindowVisible(window) || ++ticks_ < 4)) {
                SetTimer(window, kRetryTimer, 30, &ScriptedDialog::Retry);
                return 0;
            }
            if (script) script(static_cast<Self&>(*this));
            this->EndDialog(kScriptDone);
        }
        return Base::OnMessage(window, message, wParam, lParam);
    }

    void SetHypothesisCount(uint16_t count) { this->hypothesisCount_ = count; }
    // Sent, not posted, so the command has been handled when the caller checks its effects.
    LRESULT Command(int id, UINT code) {
        return SendMessageW(this->GetHwnd(), WM_COMMAND, MAKEWPARAM(id, code),
                            reinterpret_cast<LPARAM>(::GetDlgItem(this->GetHwnd(), id)));
    }
    HWND Item(int id) const { return ::GetDlgItem(this->GetHwnd(), id); }
    void AddWordEntry(const char* text, uint16_t start, uint16_t length) {
        TeachWordEntry entry = {start, length, {}};
        // The entry starts zeroed and its last byte is not written, so a longer text is cut and
        // stays terminated.
        std::strncpy(entry.text, text, sizeof entry.text - 1);
        this->WordBox().Add(entry, -1);
    }

private:
    static void CALLBACK Retry(HWND window, UINT, UINT_PTR, DWORD) {
        // A Windows timer repeats until killed; without this, one wait would post many steps.
        KillTimer(window, kRetryTimer);
        PostMessageW(window, kStep, 0, 0);
    }
    static void CALLBACK Watchdog(HWND window, UINT, UINT_PTR, DWORD) {
        KillTimer(window, kWatchdogTimer);
        ::EndDialog(window, kWatchdogAnswer);
    }
    int ticks_ = 0;
};
