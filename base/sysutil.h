// Small system utilities the user-dictionary library carries: the debug trace, locale texts in
// UTF-16, the long date of a language, time conversions, the module file name in the ANSI code
// page and a UTF-16 file-existence test. What the system answers comes from base/platform.
//
// The trace formats into 512 characters; a longer text is cut to 511. Its output goes through
// one replaceable sink (the system debugger output by default), which the tests read.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>

// ---- debug trace ----

struct TraceSinks {
    void (*narrow)(const char* text);
    void (*wide)(const char16_t* text);
};
// Answers the sinks replaced; a sink of none restores the system's output for that width.
TraceSinks SetTraceSinks(TraceSinks sinks);

inline constexpr size_t kTraceRoom = 512;

void Trace(const char* format, ...);
// Natively the wide format's %s and %ls arguments are the C library's wide strings.
void TraceW(const char16_t* format, ...);
// As Trace and TraceW, only when the condition is 0.
void TraceIf(int condition, const char* format, ...);
void TraceIfW(int condition, const char16_t* format, ...);

// ---- locale texts ----

// The locale's three-letter abbreviation of the language into 4 bytes: 1, or 0 with the buffer
// emptied.
int32_t GetLocaleAbbrevLangName(uint16_t langId, char* buffer);
// The language's localised name: its length, or 0 with the buffer emptied.
int32_t GetLocaleLanguageString(uint16_t langId, char* buffer, size_t size);
// 0 (the system's ANSI code page) for the kinds 2 and 6, else the LANGID's ANSI code page.
uint32_t GetLocaleStringCodePage(uint16_t langId, uint32_t kind);
// GetLocaleString of the kind in UTF-16 through GetLocaleStringCodePage; the 8-bit length.
int64_t GetLocaleStringW(uint16_t langId, uint32_t kind, char16_t* buffer, size_t size);
// The UTF-16 form of GetLocaleLanguageName; kind 2 with a buffer keeps the name before "(",
// without the blanks in front of it, and answers its length.
int64_t GetLocaleLanguageNameW(uint16_t langId, int32_t kind, char16_t* buffer, size_t size);
// Kinds 0 and 6: GetLanguageDisplayName in UTF-16 through the UI LANGID's code page (at most 80
// bytes), the converted length; other kinds GetLocaleLanguageNameW.
int64_t GetLanguageDisplayNameW(uint16_t langId, int32_t kind, char16_t* buffer, size_t size,
                                uint16_t uiLangId);

// ---- dates and times ----

// The system's broken-down time (SYSTEMTIME's eight 16-bit fields).
struct VeltSystemTime {
    uint16_t year;
    uint16_t month; // 1 to 12
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};
static_assert(sizeof(VeltSystemTime) == 16);

// The long date of the time (the local time now for none) in the language: the system's long
// date, else the C library's. The length; 0 with an empty buffer when neither gives one, and
// for a record with a field out of range (the C library ends the process on such a record).
int32_t FormatLongDate(uint16_t langId, const std::tm* time, char* buffer, size_t size);
void GetLocalTimeTm(std::tm* time);
// Zeroed first; the local time of the file time when the system converts it.
void FileTimeToLocalTm(std::tm* time, uint64_t fileTime);
// A negative value counts as 0; the record stays as it was when the conversion fails.
void TimeToLocalTm(std::tm* time, int64_t value);
// Years before 1900 (or none) give the local time of time value 0.
void SystemTimeToTm(std::tm* time, const VeltSystemTime* system);
void TmToSystemTime(VeltSystemTime* system, const std::tm* time);

// ---- files and modules ----

// The module's file name (none: the program's) in the ANSI code page: 1; 0 when the system
// fails or the name fills the buffer (a cut path is never used).
int32_t GetModuleFileNameAnsi(void* module, char* buffer, uint32_t size);
// 1 for an existing file that is not a folder. Without the UTF-16 file functions the path goes
// through the ANSI code page, and a path with a character it lacks or of 260 bytes or more
// answers 0 (instead of testing another file).
int32_t IsExistingFileW(const char16_t* path);
// The same on given function families (the tests' seam).
int32_t IsExistingFileWOn(const char16_t* path, bool wideUsable, bool ansiUsable);

// ---- the operating-system backend (base/platform/sysutil_*.cpp) ----
namespace sysutil {
void DebugOutputA(const char* text);
void DebugOutputW(const char16_t* text);
// vswprintf over UTF-16 into n characters (always terminated); the count, -1 when cut.
int FormatWide(char16_t* buffer, size_t n, const char16_t* format, va_list args);
bool LocalSystemTime(VeltSystemTime* out);
bool FileTimeToLocalSystemTime(uint64_t fileTime, VeltSystemTime* out);
bool LocalTimeOf(int64_t value, std::tm* out);
// The system's long date (GetDateFormatA); 0 when it has none.
int LongDate(uint16_t langId, const VeltSystemTime* time, char* buffer, int size);
// GetModuleFileNameA: the length, 0 on failure; size when the name fills the buffer.
uint32_t ModuleFileName(void* module, char* buffer, uint32_t size);
// GetFileAttributesW: the path exists and is not a folder.
bool IsFileW(const char16_t* path);
} // namespace sysutil
