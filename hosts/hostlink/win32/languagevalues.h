// The small registry reads and writes the host families share: a host's language setting as a
// number or as decimal text, and a plain text value under HKEY_LOCAL_MACHINE.
#pragma once

#include <windows.h>

namespace hostlink {

inline constexpr DWORD kDefaultLanguage = 1033;

// The DWORD; 1033 when absent, of another type or 0.
DWORD ReadLanguageDword(HKEY root, const char* key, const char* valueName);
// The text (up to 80 bytes) read as a decimal number; 1033 when absent, not a number or 0.
DWORD ReadLanguageText(HKEY root, const char* key, const char* valueName);
// REG_SZ without its terminating NUL, creating the key path; 1 when written.
int WriteRegString(const char* key, const char* valueName, const char* text);

} // namespace hostlink
