// The system's answers for base/sysutil (Win32).
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "base/sysutil.h"

// The memcpy calls between the two time records and the pointer casts between the two character
// types below rest on these sizes.
static_assert(sizeof(SYSTEMTIME) == sizeof(VeltSystemTime));
static_assert(sizeof(wchar_t) == sizeof(char16_t));

namespace sysutil {

void DebugOutputA(const char* text) {
    OutputDebugStringA(text);
}

void DebugOutputW(const char16_t* text) {
    OutputDebugStringW(reinterpret_cast<const wchar_t*>(text));
}

int FormatWide(char16_t* buffer, size_t n, const char16_t* format, va_list args) {
    if (!buffer || n == 0) return -1;
    wchar_t* out = reinterpret_cast<wchar_t*>(buffer);
    // _vsnwprintf writes no terminator when the text fills its count, so it gets n - 1 units and
    // the last one is set to 0 in every case. A cut text returns a negative number.
    const int written = _vsnwprintf(out, n - 1, reinterpret_cast<const wchar_t*>(format), args);
    out[n - 1] = 0;
    return written;
}

bool LocalSystemTime(VeltSystemTime* out) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::memcpy(out, &now, sizeof now);
    return true;
}

bool FileTimeToLocalSystemTime(uint64_t fileTime, VeltSystemTime* out) {
    // Splits the 64 bits into the low and high halves FILETIME holds; the local shift uses the
    // daylight saving in force now, not at that date.
    FILETIME utc = {static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    FILETIME local;
    SYSTEMTIME system;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &system))
        return false;
    std::memcpy(out, &system, sizeof system);
    return true;
}

bool LocalTimeOf(int64_t value, std::tm* out) {
    const __time64_t time = value;
    return _localtime64_s(out, &time) == 0;
}

int LongDate(uint16_t langId, const VeltSystemTime* time, char* buffer, int size) {
    SYSTEMTIME system;
    std::memcpy(&system, time, sizeof system);
    // The count includes the terminator and is 0 on failure, when FormatLongDate turns to
    // strftime.
    return GetDateFormatA(MAKELCID(langId, SORT_DEFAULT), DATE_LONGDATE, &system, nullptr, buffer,
                          size);
}

uint32_t ModuleFileName(void* module, char* buffer, uint32_t size) {
    return GetModuleFileNameA(static_cast<HMODULE>(module), buffer, size);
}

bool IsFileW(const char16_t* path) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace sysutil
