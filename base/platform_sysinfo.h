// Platform layer: what the running system says about its version.
#pragma once

#include <cstdint>

// The system's version record, reduced to what the system traits are decided by.
struct OsVersionRecord {
    uint32_t platformId = 0; // 0 Win32s, 1 Windows 95/98/Me, 2 NT family, 3 Windows CE
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t buildNumber = 0;
};

// Fills the record; false (nothing filled) when the system does not answer.
bool VeltGetOsVersion(OsVersionRecord* record);
