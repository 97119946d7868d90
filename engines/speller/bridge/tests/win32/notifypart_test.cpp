// The notification part: its hidden window, the change mark taken once, a post from another
// process, and a stop that leaves no window, thread or class behind.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>

#include "engines/speller/bridge/win32/notifypart.h"

namespace {

int ThreadsOfProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

bool ClassRegistered() {
    WNDCLASSA found{};
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&NotifyThreadProc), &module);
    return GetClassInfoA(module, kNotifyClassName, &found) != 0;
}

int RunSender() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string command(path, length);
    command.resize(command.rfind('\\') + 1);
    command = "\"" + command + "fixtures\\notify_sender.exe\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// A posted message is handled on the part's own thread some time later (sent ones go first,
// so a sent message cannot tell when): the mark as taken within five seconds.
uint32_t TakeWhenSet(NotifyPart& part) {
    for (int i = 0; i < 500; ++i) {
        if (part.TakeConfigChanged()) return 1;
        Sleep(10);
    }
    return 0;
}

TEST(NotifyPart, AHiddenWindowTakesTheChangeMessageAndAStopLeavesNothing) {
    const int threadsBefore = ThreadsOfProcess();
    NotifyPart part;
    ASSERT_EQ(part.StartNotifyThread(), 0u);
    HWND window = FindWindowA(kNotifyClassName, kNotifyWindowTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, part.Window());
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(part.StartNotifyThread(), 1056u);
    EXPECT_EQ(ThreadsOfProcess(), threadsBefore + 1);

    EXPECT_EQ(part.TakeConfigChanged(), 0u);
    EXPECT_EQ(SendMessageA(window, kConfigChangedMessage, 0, 0), 0);
    EXPECT_EQ(SendMessageA(window, kConfigChangedMessage, 0, 0), 0);
    EXPECT_EQ(part.TakeConfigChanged(), 1u); // two notifications are seen as one
    EXPECT_EQ(part.TakeConfigChanged(), 0u);

    ASSERT_EQ(RunSender(), 0);
    EXPECT_EQ(TakeWhenSet(part), 1u);

    ASSERT_EQ(part.StopNotifyThread(), 0u);
    EXPECT_EQ(FindWindowA(kNotifyClassName, nullptr), nullptr);
    EXPECT_FALSE(ClassRegistered());
    EXPECT_EQ(ThreadsOfProcess(), threadsBefore);
    EXPECT_EQ(part.StopNotifyThread(), 0u);

    // It starts again.
    ASSERT_EQ(part.StartNotifyThread(), 0u);
    window = FindWindowA(kNotifyClassName, nullptr);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, kConfigChangedMessage, 0, 0);
    EXPECT_EQ(TakeWhenSet(part), 1u);
    ASSERT_EQ(part.StopNotifyThread(), 0u);
    EXPECT_EQ(RunSender(), 2); // no window left to find
}

} // namespace
