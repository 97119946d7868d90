// lexhost.exe as the server's and the viewer's tests start it: its path (the build's, through
// Wine's Z: drive; the includer defines VELT_LEXHOST_EXE), a start with arguments, and a
// registration switch run to its exit code.
#pragma once

#include <windows.h>

#include <string>

#include "testsupport/winepath.h"

namespace lexhost_test {

inline std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

inline const std::wstring& LexhostPath() {
    static const std::wstring path = Wide(Windows(VELT_LEXHOST_EXE));
    return path;
}

// Starts lexhost.exe with the arguments; its process handle, or none.
inline HANDLE Start(const std::wstring& arguments) {
    std::wstring command = L"\"" + LexhostPath() + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(LexhostPath().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Runs a switch to its end: the exit code, or -2 when the program did not end within 30 s.
inline LONG RunSwitch(const std::wstring& arguments) {
    HANDLE process = Start(arguments);
    if (!process) return -3;
    DWORD code = static_cast<DWORD>(-2);
    if (WaitForSingleObject(process, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<LONG>(code);
}

} // namespace lexhost_test
