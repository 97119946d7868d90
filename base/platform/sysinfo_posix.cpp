#include "base/platform_sysinfo.h"

// Natively the portable code runs as it would on a current NT system: NT platform, version 10,
// so both text function families count as usable and the generation is 6.
bool VeltGetOsVersion(OsVersionRecord* record) {
    if (record == nullptr) return false;
    record->platformId = 2;
    record->majorVersion = 10;
    record->minorVersion = 0;
    record->buildNumber = 0;
    return true;
}
