/*
 * Reads the clock and turns time stamps into local calendar dates. The file-time form does the
 * work, and the Unix form checks its range, converts to 100-nanosecond ticks and calls it.
 */
#include <windows.h>

#include "base/localtime.h"

namespace {
// Seconds between 1 January 1601 and 1 January 1970.
constexpr int64_t kEpochDifference = 11644473600LL;
} // namespace

int64_t VeltCurrentUnixTime() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<int64_t>(ticks / 10000000u) - kEpochDifference;
}

bool VeltLocalDateOfFileTime(uint64_t fileTime, VeltLocalDate* out) {
    if (!out) return false;
    FILETIME utc;
    utc.dwLowDateTime = static_cast<DWORD>(fileTime & 0xFFFFFFFFu);
    utc.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    SYSTEMTIME utcParts, localParts;
    if (!FileTimeToSystemTime(&utc, &utcParts)) return false;
    // The null zone means the system's current one. The date can differ from the UTC date by a
    // day, so it is taken from the local parts.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utcParts, &localParts)) return false;
    out->year = localParts.wYear;
    out->month = localParts.wMonth;
    out->day = localParts.wDay;
    return true;
}

bool VeltLocalDateOfUnixTime(int64_t seconds, VeltLocalDate* out) {
    if (!out) return false;
    // Below the first bound the sum would be negative and wrap in the unsigned cast; above the
    // second the ticks would pass INT64_MAX. Second 0 becomes 116444736000000000 ticks.
    if (seconds < -kEpochDifference || seconds > (INT64_MAX / 10000000) - kEpochDifference)
        return false;
    return VeltLocalDateOfFileTime(static_cast<uint64_t>(seconds + kEpochDifference) * 10000000u,
                                   out);
}
