// The local calendar date, for the date fields that dictionary sections and file information carry.
#pragma once

#include <cstdint>

struct VeltLocalDate {
    int32_t year;  // four digits
    int32_t month; // 1 to 12
    int32_t day;   // 1 to 31
};

// The system clock as seconds since 1 January 1970 UTC (negative for a clock set before 1970).
int64_t VeltCurrentUnixTime();

// The local calendar date of a moment given in seconds since 1 January 1970 UTC; false when the
// system cannot give one for that moment.
bool VeltLocalDateOfUnixTime(int64_t seconds, VeltLocalDate* out);

// The same for a Windows file time (100-nanosecond intervals since 1 January 1601 UTC).
bool VeltLocalDateOfFileTime(uint64_t fileTime, VeltLocalDate* out);
