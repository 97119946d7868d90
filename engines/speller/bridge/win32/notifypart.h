// The configuration-change notification of a speller bridge: a hidden window of class
// "VELT60_notify" on a thread of its own, in every process that loaded the bridge. Message 1044
// (WM_USER + 20), sent or posted from any process, marks the configuration as changed; the
// bridge's entries take the mark when they are called.
//
// The owner starts the part with its first session and stops it after its last, never inside
// DllMain. The thread holds a reference on the module it runs in (taken by StartNotifyThread) and
// ends with FreeLibraryAndExitThread, so a module unloaded later never unmaps a running thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

inline constexpr const char* kNotifyClassName = "VELT60_notify";
inline constexpr const char* kNotifyWindowTitle = "VELT60 - notify manager";
inline constexpr UINT kConfigChangedMessage = WM_USER + 20; // 1044

class NotifyPart {
public:
    NotifyPart() = default;
    ~NotifyPart(); // stops a running part
    NotifyPart(const NotifyPart&) = delete;
    NotifyPart& operator=(const NotifyPart&) = delete;

    // Starts the thread at below-normal priority; answers once its window exists (0) or it
    // ended: 32 the class could not be registered, 48 the window could not be made; 1056 when
    // already running; else the error of taking the module or creating the thread. The class
    // is registered for the module that holds this code.
    uint32_t StartNotifyThread();
    // Closes the window and waits for the thread 5 seconds at most; it is never terminated.
    // 0, or 1460 when it did not end in time (it ends on its own later).
    uint32_t StopNotifyThread();
    // The mark's value, clearing it: 1 once after any number of notifications, else 0.
    uint32_t TakeConfigChanged();

    HWND Window() const { return window_.load(); }
    bool Running() const { return thread_ != nullptr; }

    // What the thread is given: the mark, the part, and the module it holds a reference on.
    struct ThreadBlock {
        std::atomic<uint32_t>* flag;
        NotifyPart* part;
        HMODULE module;
        HANDLE ready;
        std::atomic<uint32_t> result;
    };

private:
    std::atomic<HWND> window_{nullptr};
    std::atomic<uint32_t> changed_{0};
    HANDLE thread_ = nullptr;
    ThreadBlock* block_ = nullptr;

    friend DWORD WINAPI NotifyThreadProc(void* parameter);
};

DWORD WINAPI NotifyThreadProc(void* parameter);
