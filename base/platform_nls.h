// Platform layer: the national-language services of the system. On Windows these are the NLS
// functions; the native build answers from the project's own tables (base/nls_tables.h).
#pragma once

#include <cstddef>
#include <cstdint>

// The code page a code-page number stands for: the pseudo code pages 0 (ANSI), 1 (OEM), 2 (Mac)
// and 3 (the thread's ANSI) become the real ones, every other number stays. Natively the ANSI
// code page is 1252 and the OEM code page 437, those of an English (United States) system.
uint32_t VeltNlsResolveCodePage(uint32_t codePage);

// Conversion by the system, for the code pages the project does not hold (the multi-byte ones).
// Both take the exact source length (a terminator counts when it is to be converted), ask only
// the needed count when dstSize is 0, and answer the count produced, or 0 with the reason in the
// last error (122 when the destination is too small). ToMultiByte substitutes the code page's
// default character without best fit and tells whether it had to. Natively every code page
// fails with 87 (ERROR_INVALID_PARAMETER), as the system answers a code page it does not know.
int64_t VeltNlsToWide(uint32_t codePage, const char* src, size_t srcLength, char16_t* dst,
                      size_t dstSize);
int64_t VeltNlsToMultiByte(uint32_t codePage, const char16_t* src, size_t srcLength, char* dst,
                           size_t dstSize, bool* usedDefault);

// The CT_CTYPE1 bits of a UTF-16 unit; natively from the project's table.
bool VeltNlsCharTypeW(char16_t unit, uint16_t* type);
// The CT_CTYPE1 bits of a byte of the LANGID's ANSI code page, with the LANGID as locale;
// natively the byte's unit in the project's table of that code page (false without one).
bool VeltNlsCharTypeA(uint16_t langId, char byte, uint16_t* type);

// GetLocaleInfoA for a LANGID (default sort order): the count written including the terminator,
// the needed count when dstSize is 0, 0 when the system has no such string. Natively from the
// project's locale records, in the locale's ANSI code page (a character it lacks becomes "?"),
// for the types LOCALE_SNATIVELANGNAME, LOCALE_SENGLANGUAGE, LOCALE_SLANGUAGE,
// LOCALE_SNATIVECTRYNAME, LOCALE_SENGCOUNTRY, LOCALE_SCOUNTRY and LOCALE_IDEFAULTANSICODEPAGE;
// the localized names are the English ones.
int64_t VeltNlsGetLocaleInfoA(uint16_t langId, uint32_t type, char* dst, size_t dstSize);
