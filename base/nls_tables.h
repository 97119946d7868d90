// The project's own national-language tables, identical in every build: the single-byte code
// pages, the character types of UTF-16 units and the locale strings the native build answers
// with. Used by the code-page functions and the native platform layer; the Win64 tests compare
// them with what the system says.
#pragma once

#include <cstddef>
#include <cstdint>

struct SingleByteCodePage {
    uint32_t codePage;
    const char16_t* units; // 256 entries: the UTF-16 unit of each byte
};

// Every single-byte code page the project holds (437, 866, 874, 1250 to 1257, 20866), rising.
const SingleByteCodePage* SingleByteCodePages(size_t* count);

// The 256 units of a code page the project holds, or none.
const char16_t* SingleByteUnits(uint32_t codePage);

// The byte of a UTF-16 unit in such a code page; false when the code page has no byte for it
// (no best fit) or is not one of the project's.
bool SingleByteOfUnit(uint32_t codePage, char16_t unit, uint8_t* byte);
// The same for every UTF-16 unit at once (0x10000 entries: the byte, or -1 for none), so that a
// text's conversion looks the code page up once; none for a code page not the project's.
const int16_t* SingleByteReverse(uint32_t codePage);

// The Windows CT_CTYPE1 bits of a UTF-16 unit (every unit of the BMP, as Wine 8 classifies it).
uint16_t TableCharType(char16_t unit);

// Locale strings of a language, as the system gives them under an English user interface, so the
// localized names are the English ones.
struct LocaleRecord {
    uint16_t langId;
    uint16_t ansiCodePage;
    const char16_t* nativeLanguage;  // LOCALE_SNATIVELANGNAME
    const char16_t* englishLanguage; // LOCALE_SENGLANGUAGE
    const char16_t* displayName;     // LOCALE_SLANGUAGE
    const char16_t* nativeCountry;   // LOCALE_SNATIVECTRYNAME
    const char16_t* englishCountry;  // LOCALE_SENGCOUNTRY and LOCALE_SCOUNTRY
};

const LocaleRecord* LocaleRecords(size_t* count);

// The record of a LANGID: an exact match; for the user and system default LANGIDs (0, 0x0400,
// 0x0800) the native default locale, English (United States); for a neutral sublanguage the first
// record of the primary language. None when the project has no record.
const LocaleRecord* FindLocaleRecord(uint16_t langId);
