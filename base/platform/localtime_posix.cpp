/*
 * Reads the clock and turns time stamps into local calendar dates; file times are reduced to Unix
 * seconds and take the same path from there.
 */
#include <ctime>

#include "base/localtime.h"

int64_t VeltCurrentUnixTime() {
    return static_cast<int64_t>(std::time(nullptr));
}

bool VeltLocalDateOfUnixTime(int64_t seconds, VeltLocalDate* out) {
    if (!out) return false;
    const time_t moment = static_cast<time_t>(seconds);
    // Where time_t is narrower than 64 bits, a moment it cannot hold is refused instead of
    // wrapping to another date.
    if (static_cast<int64_t>(moment) != seconds) return false;
    struct tm local {};
    if (!localtime_r(&moment, &local)) return false;
    // The system counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    return true;
}

bool VeltLocalDateOfFileTime(uint64_t fileTime, VeltLocalDate* out) {
    // 11644473600 seconds lie between 1601 and 1970.
    const int64_t seconds = static_cast<int64_t>(fileTime / 10000000u) - 11644473600LL;
    return VeltLocalDateOfUnixTime(seconds, out);
}
