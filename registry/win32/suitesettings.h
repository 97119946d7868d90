// The suite's settings in the per-language layout under HKEY_LOCAL_MACHINE
// "SOFTWARE\Tervalonic": generic values with optional product, language and two further levels,
// and the typed switches of a host's tool. A key that cannot be formed answers 87, or the
// default of the readers that fold failures.
#pragma once

#include <windows.h>

#include <cstdint>

LONG WriteSuiteValue(const char* product, const char* part1, const char* part2, uint16_t language,
                     const char* valueName, DWORD type, const void* data, DWORD size);
// String values end inside the buffer (or the read answers ERROR_MORE_DATA).
LONG ReadSuiteValue(const char* product, const char* part1, const char* part2, uint16_t language,
                    const char* valueName, void* data, DWORD* size, DWORD* type);
LONG DeleteSuiteKey(const char* product, const char* part1, const char* part2, uint16_t language,
                    BOOL withSubkeys);
LONG DeleteSuiteValue(const char* product, const char* part1, const char* part2, uint16_t language,
                      const char* valueName);

// Under SOFTWARE\Tervalonic\Velt\L\Products\HOST\VER\TOOL\L.
DWORD ReadProductDword(const char* host, const char* version, const char* tool, uint16_t language,
                       const char* valueName, DWORD defaultValue);
LONG WriteProductDword(const char* host, const char* version, const char* tool, uint16_t language,
                       const char* valueName, DWORD value);
// Bytes read, terminator included, for a string value; 0 otherwise.
DWORD ReadProductString(const char* host, const char* version, const char* tool, uint16_t language,
                        const char* valueName, char* out, DWORD size);
LONG WriteProductString(const char* host, const char* version, const char* tool, uint16_t language,
                        const char* valueName, const char* text);

DWORD ReadLearning(const char* host, const char* version, uint16_t language);
LONG WriteLearning(const char* host, const char* version, uint16_t language, DWORD value);
DWORD ReadAction(const char* host, const char* version, const char* tool, uint16_t language,
                 DWORD defaultValue);
LONG WriteAction(const char* host, const char* version, const char* tool, uint16_t language,
                 DWORD value);
DWORD ReadOriginalLid(const char* host, const char* version, const char* tool, uint16_t language);
LONG WriteOriginalLid(const char* host, const char* version, const char* tool, uint16_t language,
                      DWORD value);
DWORD ReadQuality(const char* host, const char* version, uint16_t language, DWORD defaultValue);
LONG WriteQuality(const char* host, const char* version, uint16_t language, DWORD value);

// "Version" and "Velt startup dir" of SOFTWARE\Tervalonic\Velt\L\Options.
LONG ReadSuiteVersion(char* out, DWORD* size, uint16_t language);
LONG ReadSuiteStartupDir(char* out, DWORD* size, uint16_t language);
