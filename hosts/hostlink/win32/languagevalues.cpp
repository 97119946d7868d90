/*
 * Reads a host's language setting from a registry DWORD or from decimal text, and writes plain
 * text values. Both readers turn a missing, mistyped or zero setting into kDefaultLanguage, so a
 * caller cannot tell a failed read from a stored 1033.
 */
#include "hosts/hostlink/win32/languagevalues.h"

#include <cstdlib>
#include <cstring>

#include "engines/speller/bridge/win32/bridgeregistry.h"

namespace hostlink {

namespace {

constexpr DWORD kLanguageTextSize = 80;

} // namespace

DWORD ReadLanguageDword(HKEY root, const char* key, const char* valueName) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    if (!key || ReadConfigValue(root, key, valueName, &value, &size, &type) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value || value == 0) {
        return kDefaultLanguage;
    }
    return value;
}

DWORD ReadLanguageText(HKEY root, const char* key, const char* valueName) {
    char text[kLanguageTextSize];
    DWORD size = sizeof text;
    DWORD type = REG_NONE;
    if (!key || ReadConfigValue(root, key, valueName, text, &size, &type) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return kDefaultLanguage;
    }
    char* end = nullptr;
    const unsigned long language = std::strtoul(text, &end, 10);
    // No digits at all leaves end at the start of the text. Digits followed by other characters
    // still count, so "1049 ru" gives 1049, while "70000" is past 0xFFFF, the largest 16-bit
    // language identifier, and gives the default.
    if (end == text || language == 0 || language > 0xFFFF) return kDefaultLanguage;
    return static_cast<DWORD>(language);
}

int WriteRegString(const char* key, const char* valueName, const char* text) {
    if (!key || !text) return 0;
    return WriteConfigValue(HKEY_LOCAL_MACHINE, key, valueName, REG_SZ, text,
                            static_cast<DWORD>(std::strlen(text))) == ERROR_SUCCESS
               ? 1
               : 0;
}

} // namespace hostlink
