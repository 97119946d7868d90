/*
 * Runs a hidden window on its own thread and turns a message to it into a mark that the owner
 * collects later. StartNotifyThread hands the thread a block, then waits until the thread reports
 * a window or a failure through the block's result and event. StopNotifyThread closes the window,
 * which ends the message loop and with it the thread. The thread handle and block pointer are
 * plain members, so starts and stops must not overlap; the mark and the window handle are atomic
 * because both threads use them.
 */
#include "engines/speller/bridge/win32/notifypart.h"

#include <new>

namespace {

constexpr uint32_t kClassFailed = 32;
constexpr uint32_t kWindowFailed = 48;
constexpr uint32_t kAlreadyRunning = ERROR_SERVICE_ALREADY_RUNNING; // 1056
constexpr DWORD kStopWaitMs = 5000;
constexpr DWORD kStartWaitMs = 30000;
constexpr int kExtraWindowBytes = 30;

LRESULT CALLBACK NotifyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The block passed to CreateWindowExA arrives here and is kept with the window, since
        // later messages carry no pointer to it. Until this has run the stored value is null,
        // hence the test in the next branch.
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    if (message == kConfigChangedMessage) {
        auto* block =
            reinterpret_cast<NotifyPart::ThreadBlock*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (block) block->flag->store(1);
        return 0;
    }
    // Last link of a stop: WM_CLOSE reaches DefWindowProcA, which destroys the window; the quit
    // message posted here then makes GetMessageA return 0 and the loop end.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

DWORD WINAPI NotifyThreadProc(void* parameter) {
    auto* block = static_cast<NotifyPart::ThreadBlock*>(parameter);
    // Copied out of the block because the starter may free the block once a failure is reported,
    // while the module is still needed for the final call.
    const HMODULE module = block->module;
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW;
    windowClass.lpfnWndProc = NotifyWndProc;
    windowClass.cbWndExtra = kExtraWindowBytes;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kNotifyClassName;
    // A class this module left registered (a start after a stop that timed out) is ours.
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        block->result.store(kClassFailed);
        SetEvent(block->ready);
        FreeLibraryAndExitThread(module, kClassFailed);
    }
    HWND window = CreateWindowExA(0, kNotifyClassName, kNotifyWindowTitle, 0, 0, 0, 0, 0, nullptr,
                                  nullptr, module, block);
    if (!window) {
        (void)UnregisterClassA(kNotifyClassName, module); // ours, and nothing uses it
        block->result.store(kWindowFailed);
        SetEvent(block->ready);
        FreeLibraryAndExitThread(module, kWindowFailed);
    }
    // Stored before the event is set: the starter reads window_ as soon as it wakes and takes null
    // for no answer.
    block->part->window_.store(window);
    ShowWindow(window, SW_HIDE);
    block->result.store(0);
    SetEvent(block->ready);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    block->part->window_.store(nullptr);
    (void)UnregisterClassA(kNotifyClassName, module); // the window is gone; a restart registers
    // Releases the module and ends the thread in one call; after a plain FreeLibrary the code to
    // return to could already be unmapped.
    FreeLibraryAndExitThread(module, 0);
}

NotifyPart::~NotifyPart() {
    if (thread_) (void)StopNotifyThread(); // a part left running is stopped; nobody to tell
}

uint32_t NotifyPart::StartNotifyThread() {
    if (thread_) return kAlreadyRunning;
    HMODULE module = nullptr;
    // Takes a counted reference on the module holding this code. Until the thread exists each
    // failure path must give it back; from then on the thread does.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&NotifyThreadProc), &module)) {
        return GetLastError();
    }
    auto* block = new (std::nothrow) ThreadBlock{&changed_, this, module, nullptr, {0}};
    if (!block) {
        FreeLibrary(module);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    block->ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!block->ready) {
        const DWORD error = GetLastError();
        delete block;
        FreeLibrary(module);
        return error;
    }
    // Cleared before the thread exists, so a notification that arrives as soon as the window is up
    // is not wiped out.
    changed_.store(0);
    HANDLE thread = CreateThread(nullptr, 0, NotifyThreadProc, block, 0, nullptr);
    if (!thread) {
        const DWORD error = GetLastError();
        CloseHandle(block->ready);
        delete block;
        FreeLibrary(module);
        return error;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
    // The thread handle is waited on too, so a thread that dies without setting the event does not
    // cost the full 30 seconds.
    HANDLE waits[2] = {block->ready, thread};
    (void)WaitForMultipleObjects(2, waits, FALSE, kStartWaitMs); // the result says what came
    // The result starts at 0, so 0 means either success or no answer yet, and window_ tells the
    // two apart below. A 32 or 48 is passed on as it is.
    const uint32_t result = block->result.load();
    if (result != 0) {
        // The thread ended: it released the module itself.
        (void)WaitForSingleObject(thread, kStopWaitMs);
        CloseHandle(thread);
        CloseHandle(block->ready);
        delete block;
        return result;
    }
    if (!window_.load()) {
        // No answer in time: the thread may still use its block, which is left to it.
        CloseHandle(thread);
        return ERROR_TIMEOUT;
    }
    thread_ = thread;
    block_ = block;
    return 0;
}

uint32_t NotifyPart::StopNotifyThread() {
    if (!thread_) return 0;
    // Posted, not sent, so a thread that is stuck cannot hold the caller beyond the wait that
    // follows.
    if (HWND window = window_.load()) PostMessageA(window, WM_CLOSE, 0, 0);
    const DWORD waited = WaitForSingleObject(thread_, kStopWaitMs);
    CloseHandle(thread_);
    // Forgotten whatever the wait said, so Running is false after a timeout as well and a new
    // start is accepted.
    thread_ = nullptr;
    if (waited != WAIT_OBJECT_0) {
        // Still running: its block must outlive it, so it is left to the process.
        block_ = nullptr;
        return ERROR_TIMEOUT;
    }
    CloseHandle(block_->ready);
    delete block_;
    block_ = nullptr;
    window_.store(nullptr);
    return 0;
}

uint32_t NotifyPart::TakeConfigChanged() {
    // Read and cleared in one step, so a notification landing between the two cannot be lost.
    // After three messages the first call gives 1 and the next 0.
    return changed_.exchange(0);
}
