/*
 * Formats trace lines, reads locale names, converts between time records and looks up files and
 * modules, with the system-dependent part left to the sysutil namespace and the VeltNls functions.
 * Trace calls format into a fixed buffer and pass it to the current sinks, the one piece of state
 * that changes here. The wide locale functions fetch an 8-bit text first and then convert it with
 * a code page chosen for that text. The time functions meet in VeltSystemTime, and FormatLongDate
 * builds on them before it asks the system and, failing that, strftime.
 */
#include "base/sysutil.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/codepages.h"
#include "base/files.h"
#include "base/langid.h"
#include "base/platform_nls.h"
#include "base/systraits.h"

namespace {

// Neither pointer is ever null, since SetTraceSinks puts the default in for a null one; the trace
// functions therefore call them unchecked.
TraceSinks g_sinks = {sysutil::DebugOutputA, sysutil::DebugOutputW};

void TraceNarrow(const char* format, va_list args) {
    char text[kTraceRoom] = {};
    // The 512th character always ends the text: at most 511 reach the output.
    (void)std::vsnprintf(text, sizeof text, format, args);
    text[kTraceRoom - 1] = 0;
    g_sinks.narrow(text);
}

// The buffer starts zeroed and its last unit is set to 0, so FormatWide's result can be ignored: a
// cut text is still output.
void TraceWide(const char16_t* format, va_list args) {
    char16_t text[kTraceRoom] = {};
    (void)sysutil::FormatWide(text, kTraceRoom, format, args);
    text[kTraceRoom - 1] = 0;
    g_sinks.wide(text);
}

constexpr uint32_t kAbbreviatedLanguage = 3; // LOCALE_SABBREVLANGNAME

} // namespace

TraceSinks SetTraceSinks(TraceSinks sinks) {
    const TraceSinks before = g_sinks;
    g_sinks.narrow = sinks.narrow ? sinks.narrow : sysutil::DebugOutputA;
    g_sinks.wide = sinks.wide ? sinks.wide : sysutil::DebugOutputW;
    return before;
}

void Trace(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    TraceNarrow(format, args);
    va_end(args);
}

void TraceW(const char16_t* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    TraceWide(format, args);
    va_end(args);
}

// The text goes out when the condition is 0 and is held back otherwise, as with an assertion.
void TraceIf(int condition, const char* format, ...) {
    if (condition != 0 || !format) return;
    va_list args;
    va_start(args, format);
    TraceNarrow(format, args);
    va_end(args);
}

void TraceIfW(int condition, const char16_t* format, ...) {
    if (condition != 0 || !format) return;
    va_list args;
    va_start(args, format);
    TraceWide(format, args);
    va_end(args);
}

// ---- locale texts ----

int32_t GetLocaleAbbrevLangName(uint16_t langId, char* buffer) {
    if (!buffer) return 0;
    char text[8] = {};
    // Room 4 is three letters and the terminator; the caller's buffer needs the same four bytes,
    // as no size is passed.
    const int64_t written = VeltNlsGetLocaleInfoA(langId, kAbbreviatedLanguage, text, 4);
    if (written <= 0) {
        buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, text, 3);
    buffer[3] = 0;
    return 1;
}

int32_t GetLocaleLanguageString(uint16_t langId, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    const int64_t written = VeltNlsGetLocaleInfoA(langId, localeinfo::SLanguage, buffer, size);
    if (written <= 0) {
        buffer[0] = 0;
        return 0;
    }
    buffer[size - 1] = 0;
    // Counted anew because written includes the terminator: "English" gives 8 there and 7 here.
    return static_cast<int32_t>(std::strlen(buffer));
}

uint32_t GetLocaleStringCodePage(uint16_t langId, uint32_t kind) {
    // 0 stands for the system's ANSI code page, which ToWide resolves to a real number; the other
    // kinds use the language's own code page.
    if (kind == localeinfo::SLanguage || kind == localeinfo::SCountry) return 0;
    return GetAnsiCodePageOfLangId(langId);
}

namespace {

// An 8-bit text in UTF-16 of at most size characters, always terminated (empty when it does not
// convert).
void ToWide(const char* text, uint32_t codePage, char16_t* buffer, size_t size) {
    if (size == 0) return;
    if (AnsiToUnicode(buffer, text, size, VeltNlsResolveCodePage(codePage)) < 0) buffer[0] = 0;
    buffer[size - 1] = 0;
}

size_t WideLength(const char16_t* text) {
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

constexpr size_t kLocaleRoom = 128;
constexpr size_t kDisplayRoom = 80;

} // namespace

// The result is the length of the 8-bit text in bytes, given without a buffer too and not cut to
// size, so it can exceed what the buffer holds.
int64_t GetLocaleStringW(uint16_t langId, uint32_t kind, char16_t* buffer, size_t size) {
    if (buffer && size) buffer[0] = 0;
    char text[kLocaleRoom] = {};
    (void)GetLocaleString(langId, kind, text, sizeof text); // an empty text when there is none
    if (buffer && size) ToWide(text, GetLocaleStringCodePage(langId, kind), buffer, size);
    return static_cast<int64_t>(std::strlen(text));
}

int64_t GetLocaleLanguageNameW(uint16_t langId, int32_t kind, char16_t* buffer, size_t size) {
    if (buffer && size) buffer[0] = 0;
    char text[kLocaleRoom] = {};
    (void)GetLocaleLanguageName(langId, kind, text, sizeof text); // empty when there is none
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    if (!buffer || size == 0) return length;
    // The code page of the name kind's locale type (the kinds 2 and 6 read SLANGUAGE, in the
    // system's code page; GetLocaleLanguageName has already cut kind 2 before its "(").
    const uint32_t type = kind == namekind::EnglishLanguage    ? localeinfo::SEngLanguage
                          : kind == namekind::NativeLanguage   ? localeinfo::SNativeLangName
                          : kind == namekind::NativeCountry    ? localeinfo::SNativeCtryName
                          : kind == namekind::EnglishCountry   ? localeinfo::SEngCountry
                          : kind == namekind::LocalizedCountry ? localeinfo::SCountry
                                                               : localeinfo::SLanguage;
    ToWide(text, GetLocaleStringCodePage(langId, type), buffer, size);
    // Only the short name is counted in UTF-16 units of the result; the other kinds return the
    // bytes of the 8-bit text.
    return kind == namekind::LocalizedLanguageShort ? static_cast<int64_t>(WideLength(buffer))
                                                    : length;
}

int64_t GetLanguageDisplayNameW(uint16_t langId, int32_t kind, char16_t* buffer, size_t size,
                                uint16_t uiLangId) {
    // The other kinds make no use of uiLangId and still return a length without a buffer; these
    // two return 0 then.
    if (kind != namekind::NativeLanguage && kind != namekind::LocalizedLanguage)
        return GetLocaleLanguageNameW(langId, kind, buffer, size);
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    char text[kDisplayRoom + 1] = {};
    // The array has one zeroed byte more than the largest room, so the text ends even when all of
    // the room is filled.
    const size_t room = size < kDisplayRoom ? size : kDisplayRoom;
    (void)GetLanguageDisplayName(langId, kind, text, room, uiLangId); // the text tells
    ToWide(text, GetAnsiCodePageOfLangId(uiLangId), buffer, size);
    return static_cast<int64_t>(WideLength(buffer));
}

// ---- dates and times ----

namespace {

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// The C library ends the process on a record with a field out of range.
bool IsFormattable(const std::tm& time) {
    // tm_year counts from 1900, so -1900 to 8099 means the years 0 to 9999. A leap second, 60, is
    // refused.
    return InRange(time.tm_mon, 0, 11) && InRange(time.tm_mday, 1, 31) &&
           InRange(time.tm_hour, 0, 23) && InRange(time.tm_min, 0, 59) &&
           InRange(time.tm_sec, 0, 59) && InRange(time.tm_year, -1900, 8099) &&
           InRange(time.tm_wday, 0, 6); // the long date names the day of the week
}

} // namespace

int32_t FormatLongDate(uint16_t langId, const std::tm* time, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    std::tm used = {};
    if (time) {
        used = *time;
    } else {
        GetLocalTimeTm(&used);
    }
    // Checked before both ways of formatting; it also keeps the uint16_t casts in TmToSystemTime
    // from changing a value.
    if (!IsFormattable(used)) return 0;
    VeltSystemTime system = {};
    TmToSystemTime(&system, &used);
    // LongDate takes an int, so a larger size is capped rather than turned negative.
    const int capped = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
    int length = sysutil::LongDate(langId, &system, buffer, capped);
    // LongDate's count includes the terminator, so the length is measured. A 0 goes on to
    // strftime, which on POSIX is always the way taken.
    if (length > 0) return static_cast<int32_t>(std::strlen(buffer));
#ifdef _WIN32
    const char* longDate = "%#x";
#else
    const char* longDate = "%x";
#endif
    length = static_cast<int>(std::strftime(buffer, size, longDate, &used));
    // strftime leaves the buffer's content undefined when the text does not fit.
    if (length <= 0) buffer[0] = 0;
    return length > 0 ? length : 0;
}

void GetLocalTimeTm(std::tm* time) {
    if (!time) return;
    VeltSystemTime system = {};
    if (!sysutil::LocalSystemTime(&system)) {
        // The null record selects the fallback of SystemTimeToTm, the start of 1970.
        SystemTimeToTm(time, nullptr);
        return;
    }
    SystemTimeToTm(time, &system);
}

void FileTimeToLocalTm(std::tm* time, uint64_t fileTime) {
    if (!time) return;
    *time = {};
    VeltSystemTime system = {};
    // On failure the record stays all zero; its day 0 is one FormatLongDate refuses.
    if (sysutil::FileTimeToLocalSystemTime(fileTime, &system)) SystemTimeToTm(time, &system);
}

// Negative values count as 0. On failure the record stays untouched, which is why SystemTimeToTm
// zeroes it before calling here.
void TimeToLocalTm(std::tm* time, int64_t value) {
    if (!time) return;
    std::tm converted = {};
    if (sysutil::LocalTimeOf(value < 0 ? 0 : value, &converted)) *time = converted;
}

void SystemTimeToTm(std::tm* time, const VeltSystemTime* system) {
    if (!time) return;
    constexpr uint16_t kFirstYear = 1900;
    // No record or a year before 1900 becomes time 0 in local time, which in zones behind UTC is
    // still 31 December 1969.
    if (!system || system->year < kFirstYear) {
        *time = {};
        TimeToLocalTm(time, 0);
        return;
    }
    *time = {};
    time->tm_year = system->year - kFirstYear;
    time->tm_mon = system->month - 1;
    time->tm_mday = system->day;
    time->tm_wday = system->dayOfWeek;
    time->tm_yday = 0;
    time->tm_hour = system->hour;
    time->tm_min = system->minute;
    time->tm_sec = system->second;
    // -1 means not known, so mktime works out daylight saving itself. tm_yday above is a plain 0,
    // not the real day of the year.
    time->tm_isdst = -1;
}

// Undoes the offsets of SystemTimeToTm: tm_year 124 and tm_mon 0 give 2024 and 1. Ranges are not
// checked here.
void TmToSystemTime(VeltSystemTime* system, const std::tm* time) {
    if (!system || !time) return;
    system->year = static_cast<uint16_t>(time->tm_year + 1900);
    system->month = static_cast<uint16_t>(time->tm_mon + 1);
    system->dayOfWeek = static_cast<uint16_t>(time->tm_wday);
    system->day = static_cast<uint16_t>(time->tm_mday);
    system->hour = static_cast<uint16_t>(time->tm_hour);
    system->minute = static_cast<uint16_t>(time->tm_min);
    system->second = static_cast<uint16_t>(time->tm_sec);
    system->milliseconds = 0;
}

// ---- files and modules ----

int32_t GetModuleFileNameAnsi(void* module, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    const uint32_t length = sysutil::ModuleFileName(module, buffer, size);
    // A name that fills the buffer may be cut: never used.
    if (length == 0 || length >= size) {
        buffer[0] = 0;
        return 0;
    }
    // With the file functions set to OEM the name arrives in that code page and is converted; when
    // that fails the buffer is emptied, so no unconverted name is left in it.
    if (!filesys::FileApisAreAnsi()) {
        char converted[kMaxPath];
        if (length >= sizeof converted ||
            !filesys::ConvertOemToAnsi(buffer, converted, sizeof converted)) {
            buffer[0] = 0;
            return 0;
        }
        std::memcpy(buffer, converted, std::strlen(converted) + 1);
    }
    return 1;
}

int32_t IsExistingFileWOn(const char16_t* path, bool wideUsable, bool ansiUsable) {
    if (!path || !path[0]) return 0;
    // The wide call takes the path as it is, so it comes first; the 8-bit way serves systems
    // without it.
    if (wideUsable) return sysutil::IsFileW(path) ? 1 : 0;
    if (!ansiUsable) return 0;
    char ansi[kMaxPath];
    const size_t length = WideLength(path);
    // A character the code page lacks would name another file; so would a cut path.
    if (length >= kMaxPath) return 0;
    const int64_t converted = UnicodeToAnsi(ansi, path, sizeof ansi, VeltNlsResolveCodePage(0));
    // A multi-byte code page can need more bytes than the path has units, so the length is checked
    // again before the terminator is set at that index.
    if (converted < 0 || static_cast<size_t>(converted) >= kMaxPath) return 0;
    ansi[converted] = 0;
    return IsExistingFile(ansi) ? 1 : 0;
}

int32_t IsExistingFileW(const char16_t* path) {
    return IsExistingFileWOn(path, HasWideApi(), HasAnsiApi());
}
