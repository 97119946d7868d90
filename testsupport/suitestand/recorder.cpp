// A stand-in for one of the suite's programs (lexviewer.exe, configurator.exe): it writes the
// command line it was started with to "<its own path>.cmdline" and ends, so that a test reads
// what a caller asked it to do.
#include <windows.h>

#include <cstring>

// A windows program, as the suite's are: no console is made for it.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char path[MAX_PATH + 16];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 2;
    std::strcat(path, ".cmdline");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    const char* line = GetCommandLineA();
    DWORD written = 0;
    const BOOL ok = WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    CloseHandle(file);
    return ok ? 0 : 4;
}
