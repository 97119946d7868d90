// The system's answers for base/sysutil (native builds: the C library; no debugger output, no
// long dates of the system).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "base/sysutil.h"

namespace sysutil {

void DebugOutputA(const char* text) {
    std::fputs(text, stderr);
}

// Each UTF-16 unit from 0x80 up is written as one "?", so a surrogate pair shows as two.
void DebugOutputW(const char16_t* text) {
    for (; *text; ++text)
        std::fputc(*text < 0x80 ? static_cast<char>(*text) : '?', stderr);
}

// vswprintf takes only wchar_t, so the format is widened unit by unit, formatted into a buffer of
// its own and narrowed back. A null buffer or no room gives -1 with nothing written.
int FormatWide(char16_t* buffer, size_t n, const char16_t* format, va_list args) {
    if (!buffer || n == 0) return -1;
    std::wstring wideFormat;
    for (const char16_t* at = format; *at; ++at)
        wideFormat += static_cast<wchar_t>(*at);
    std::wstring out(n, L'\0');
    const int written = std::vswprintf(out.data(), n, wideFormat.c_str(), args);
    size_t i = 0;
    // Stops at the terminator or at n - 1 units, so the terminator behind the loop has room even
    // when vswprintf failed and returned a negative number.
    for (; i + 1 < n && out[i]; ++i)
        buffer[i] = static_cast<char16_t>(out[i]);
    buffer[i] = 0;
    return written;
}

bool LocalTimeOf(int64_t value, std::tm* out) {
    const time_t time = static_cast<time_t>(value);
    return localtime_r(&time, out) != nullptr;
}

// A tm counts years from 1900 and months from 0, hence the + 1900 and + 1; time() has whole
// seconds, so milliseconds are 0.
bool LocalSystemTime(VeltSystemTime* out) {
    std::tm now = {};
    if (!LocalTimeOf(static_cast<int64_t>(std::time(nullptr)), &now)) return false;
    *out = {static_cast<uint16_t>(now.tm_year + 1900), static_cast<uint16_t>(now.tm_mon + 1),
            static_cast<uint16_t>(now.tm_wday),        static_cast<uint16_t>(now.tm_mday),
            static_cast<uint16_t>(now.tm_hour),        static_cast<uint16_t>(now.tm_min),
            static_cast<uint16_t>(now.tm_sec),         0};
    return true;
}

bool FileTimeToLocalSystemTime(uint64_t fileTime, VeltSystemTime* out) {
    constexpr uint64_t kUnixEpochInFileTime = 116444736000000000ull;
    // Earlier times would wrap in the unsigned subtraction below. File times count 100 ns steps,
    // so 116444736010000000 leaves 10000000, one second after the start of 1970.
    if (fileTime < kUnixEpochInFileTime) return false;
    std::tm local = {};
    if (!LocalTimeOf(static_cast<int64_t>((fileTime - kUnixEpochInFileTime) / 10000000), &local))
        return false;
    *out = {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
            static_cast<uint16_t>(local.tm_wday),        static_cast<uint16_t>(local.tm_mday),
            static_cast<uint16_t>(local.tm_hour),        static_cast<uint16_t>(local.tm_min),
            static_cast<uint16_t>(local.tm_sec),         0};
    return true;
}

// The 0 sends FormatLongDate to its strftime fallback.
int LongDate(uint16_t, const VeltSystemTime*, char*, int) {
    return 0;
}

uint32_t ModuleFileName(void* module, char* buffer, uint32_t size) {
    if (module != nullptr || size == 0) return 0;
    const ssize_t length = readlink("/proc/self/exe", buffer, size);
    if (length <= 0) return 0;
    // readlink adds no terminator and cuts silently, so a name that fills the buffer is answered
    // as size, which GetModuleFileNameAnsi rejects.
    if (static_cast<uint32_t>(length) >= size) {
        buffer[size - 1] = 0;
        return size;
    }
    buffer[length] = 0;
    return static_cast<uint32_t>(length);
}

bool IsFileW(const char16_t* path) {
    std::string utf8;
    for (; *path; ++path) {
        const char16_t c = *path;
        // Encodes a unit in one to three UTF-8 bytes: 0xE9 gives C3 A9, 0x20AC gives E2 82 AC.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    struct stat status;
    return stat(utf8.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace sysutil
