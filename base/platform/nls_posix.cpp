/*
 * Answers code page, character type and locale questions from built-in tables. A language id leads
 * to a locale record, whose ANSI code page selects the single-byte table for reading a byte or
 * writing text. General conversions between code pages and UTF-16 are refused. Calls that fail set
 * the last error and return 0 or false.
 */
#include "base/langid.h"
#include "base/nls_tables.h"
#include "base/platform.h"
#include "base/platform_nls.h"

#include <cstdio>

namespace {

// Puts a record's UTF-16 text into the locale's ANSI code page: a unit the code page lacks
// becomes "?" as the system's conversion leaves it. Without a table of the code page (the
// multi-byte ones) only plain ASCII text can be given. Answers the count with the terminator, or
// 0 when the text cannot be given or does not fit.
int64_t PutText(const char16_t* text, uint32_t codePage, char* dst, size_t dstSize) {
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    const bool haveTable = SingleByteUnits(codePage) != nullptr;
    if (!haveTable) {
        // Checked before the size query below, so text that cannot be given answers 0 there too,
        // rather than a size that would be of no use.
        for (size_t i = 0; i < length; ++i) {
            if (text[i] >= 0x80) {
                VeltSetLastError(winerr::InvalidParameter);
                return 0;
            }
        }
    }
    // A size of 0 only asks for the room needed, and dst is not touched: seven units answer 8.
    if (dstSize == 0) return static_cast<int64_t>(length + 1);
    // Refused before anything is written, so dst never receives a cut-off text.
    if (dstSize < length + 1) {
        VeltSetLastError(winerr::InsufficientBuffer);
        return 0;
    }
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = static_cast<uint8_t>(text[i]); // plain ASCII without a table
        // Each unit yields exactly one byte, a substitute included, which is why length + 1 is
        // enough room.
        if (haveTable && !SingleByteOfUnit(codePage, text[i], &byte)) byte = '?';
        dst[i] = static_cast<char>(byte);
    }
    dst[length] = 0;
    return static_cast<int64_t>(length + 1);
}

} // namespace

// The four symbolic values get fixed answers, whatever the machine's locale; other numbers come
// back unchanged and unchecked.
uint32_t VeltNlsResolveCodePage(uint32_t codePage) {
    switch (codePage) {
    case 0: // CP_ACP
    case 3: // CP_THREAD_ACP
        return 1252;
    case 1: // CP_OEMCP
        return 437;
    case 2: // CP_MACCP
        return 10000;
    default:
        return codePage;
    }
}

// Refuses every input, so callers must be ready for 0 with the last error set.
int64_t VeltNlsToWide(uint32_t, const char*, size_t, char16_t*, size_t) {
    VeltSetLastError(winerr::InvalidParameter);
    return 0;
}

int64_t VeltNlsToMultiByte(uint32_t, const char16_t*, size_t, char*, size_t, bool* usedDefault) {
    // Cleared even though the call fails, so the caller never reads an unset flag.
    if (usedDefault != nullptr) *usedDefault = false;
    VeltSetLastError(winerr::InvalidParameter);
    return 0;
}

bool VeltNlsCharTypeW(char16_t unit, uint16_t* type) {
    *type = TableCharType(unit);
    return true;
}

bool VeltNlsCharTypeA(uint16_t langId, char byte, uint16_t* type) {
    const LocaleRecord* record = FindLocaleRecord(langId);
    // The byte's meaning depends on the language's ANSI code page. An unknown language and a code
    // page without a single-byte table both end in the failure below.
    const char16_t* units = record != nullptr ? SingleByteUnits(record->ansiCodePage) : nullptr;
    if (units == nullptr) {
        VeltSetLastError(winerr::InvalidParameter);
        return false;
    }
    *type = TableCharType(units[static_cast<uint8_t>(byte)]);
    return true;
}

int64_t VeltNlsGetLocaleInfoA(uint16_t langId, uint32_t type, char* dst, size_t dstSize) {
    const LocaleRecord* record = FindLocaleRecord(langId);
    if (record == nullptr) {
        VeltSetLastError(winerr::InvalidParameter);
        return 0;
    }
    const char16_t* text = nullptr;
    // Declared outside the switch because text may point to it until PutText has run.
    char16_t number[8] = {};
    switch (type) {
    case localeinfo::SLanguage:
        text = record->displayName;
        break;
    case localeinfo::SNativeLangName:
        text = record->nativeLanguage;
        break;
    // Both queries give the English country name.
    case localeinfo::SCountry:
    case localeinfo::SEngCountry:
        text = record->englishCountry;
        break;
    case localeinfo::SNativeCtryName:
        text = record->nativeCountry;
        break;
    case localeinfo::SEngLanguage:
        text = record->englishLanguage;
        break;
    case localeinfo::IDefaultAnsiCodePage: {
        char digits[8] = {};
        std::snprintf(digits, sizeof(digits), "%u", static_cast<unsigned>(record->ansiCodePage));
        // Widens the digits one by one; the zeroed array supplies the terminator, so 1252 becomes
        // the text "1252".
        for (size_t i = 0; digits[i] != 0; ++i)
            number[i] = static_cast<char16_t>(digits[i]);
        text = number;
        break;
    }
    default:
        VeltSetLastError(winerr::InvalidParameter);
        return 0;
    }
    // The text comes out in the record's own ANSI code page, so the caller must read it with that
    // one.
    return PutText(text, record->ansiCodePage, dst, dstSize);
}
