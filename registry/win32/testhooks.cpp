#include "registry/win32/testhooks.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Set by tests before the code under test runs, on the test's own thread.
std::string g_mainExecutable;
bool g_mainExecutableSet = false;
OsVersionInfo g_osVersion{};
bool g_osVersionSet = false;
bool g_forceFallback = false;

} // namespace

void SetMainExecutablePathForTesting(const char* path) {
    g_mainExecutableSet = path != nullptr;
    g_mainExecutable = path ? path : "";
}

bool GetMainExecutablePath(char* out, uint32_t size) {
    if (size == 0) return false;
    out[0] = 0;
    if (g_mainExecutableSet) {
        if (g_mainExecutable.empty() || g_mainExecutable.size() >= size) return false;
        std::memcpy(out, g_mainExecutable.c_str(), g_mainExecutable.size() + 1);
        return true;
    }
    const DWORD length = GetModuleFileNameA(nullptr, out, size);
    // A path the buffer cut may be left unterminated: it counts as none.
    if (length == 0 || length >= size) {
        out[0] = 0;
        return false;
    }
    return true;
}

void SetOsVersionForTesting(const OsVersionInfo* version) {
    g_osVersionSet = version != nullptr;
    if (version) g_osVersion = *version;
}

OsVersionInfo GetOsVersion() {
    if (g_osVersionSet) return g_osVersion;
    // GetVersionEx answers the version the program is manifested for; the platform and a major
    // version of 5 or more are all the installer lookup asks.
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&info)) return {true, 6};
#pragma GCC diagnostic pop
    return {info.dwPlatformId == VER_PLATFORM_WIN32_NT, info.dwMajorVersion};
}

void ForceVersionFallbackBufferForTesting(bool force) {
    g_forceFallback = force;
}

bool IsVersionFallbackBufferForced() {
    return g_forceFallback;
}
