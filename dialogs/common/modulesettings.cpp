/*
 * Reads a text from a registry key or from the host's product settings, and passes both through
 * one check, so the caller gets either a usable text or an empty buffer.
 */
#include "dialogs/common/modulesettings.h"

namespace {

bool Taken(bool read, DWORD type, char* text) {
    // read comes first: after a failed read, type and text may mean nothing.
    if (read && (type == REG_SZ || type == REG_EXPAND_SZ) && text[0]) return true;
    text[0] = 0;
    return false;
}

} // namespace

bool ReadModuleKeyText(const char* key, const char* name, char* text) {
    DWORD size = kConfigTextSize, type = 0;
    const LONG result =
        ReadRegistryValueExpanded(HKEY_LOCAL_MACHINE, key, name, text, &size, &type);
    return Taken(result == ERROR_SUCCESS, type, text);
}

bool ReadProductToolText(const HostInfo& host, int tool, const char* name, char* text) {
    DWORD size = kConfigTextSize, type = 0;
    const uint32_t result = ReadProductSetting(&host, tool, 1049, name, text, &size, &type);
    return Taken(result == 0, type, text);
}
