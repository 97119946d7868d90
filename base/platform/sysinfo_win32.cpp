#include <windows.h>

#include "base/platform_sysinfo.h"

namespace {

using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);

// RtlGetVersion tells the true version; GetVersionExW answers what the program's manifest
// admits to (8.1 for a program without one), which is only the fallback.
bool AskNtdll(OSVERSIONINFOW* info) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return false;
    FARPROC proc = GetProcAddress(ntdll, "RtlGetVersion");
    if (proc == nullptr) return false;
    auto fn = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void (*)()>(proc));
    return fn(info) == 0;
}

} // namespace

bool VeltGetOsVersion(OsVersionRecord* record) {
    if (record == nullptr) return false;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!AskNtdll(&info)) {
        info = OSVERSIONINFOW{};
        info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
    }
    record->platformId = info.dwPlatformId;
    record->majorVersion = info.dwMajorVersion;
    record->minorVersion = info.dwMinorVersion;
    record->buildNumber = info.dwBuildNumber;
    return true;
}
