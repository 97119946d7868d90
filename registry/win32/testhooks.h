// Seams the library's tests set to run the shipped code against fixtures: the main executable's
// path, the operating system's version, and a switch that forces the version reader's fixed
// buffer. Not exported from any deliverable; by default each answers what the system says.
#pragma once

#include <cstdint>

// Path none restores GetModuleFileNameA of the process.
void SetMainExecutablePathForTesting(const char* path);
// The full path of the main executable (up to size - 1 characters); false when there is none or
// it does not fit (a cut path is no path).
bool GetMainExecutablePath(char* out, uint32_t size);

struct OsVersionInfo {
    bool nt;
    uint32_t major;
};
// Version none restores the system's own.
void SetOsVersionForTesting(const OsVersionInfo* version);
OsVersionInfo GetOsVersion();

void ForceVersionFallbackBufferForTesting(bool force);
bool IsVersionFallbackBufferForced();
