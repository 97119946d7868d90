/*
 * Runs the bridges' registry reads, writes, deletes and enumerations in the same three steps: work
 * out the view flag, report the access mask to the observer, then call the underlying helper with
 * that flag. The flag is worked out once per call and kept in a local, so the reported mask and
 * the opened key agree even if the setting changes meanwhile. Reading goes further: it ends texts
 * inside the buffer and expands environment variables.
 */
#include "engines/speller/bridge/win32/bridgeregistry.h"

#include <atomic>
#include <cstring>

#include "base/suitekey.h"
#include "engines/locator/api/sysregistry.h"

namespace {

constexpr DWORD kInstalling64 = 64;
constexpr DWORD kExpandedSize = 260;

// Atomic, as it may be set or cleared while other threads are inside a helper; NoteConfigAccess
// loads it once, so the pointer tested is the one called.
std::atomic<void (*)(uint32_t)> observer{nullptr};

} // namespace

void NoteConfigAccess(uint32_t access) {
    if (auto* tell = observer.load()) tell(access);
}

bool BuildUsesRegistry64View() {
    return VELT_BRIDGE_REGISTRY64 != 0;
}

// Calls the reader directly because ReadConfigValue asks ConfigViewFlag, which would lead back
// here without end. A missing value, a text "64" or another number gives false.
bool UsesRegistry64View() {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    // The setting itself is always read through the 64-bit view; not one of the helpers' opens.
    const LONG result = ReadRegistryValue(HKEY_LOCAL_MACHINE, SuiteKey().c_str(), "Installing",
                                          &value, &size, &type, KEY_WOW64_64KEY);
    return result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value &&
           value == kInstalling64;
}

REGSAM ConfigViewFlag() {
    if (!BuildUsesRegistry64View()) return 0;
    return UsesRegistry64View() ? KEY_WOW64_64KEY : 0;
}

LONG ReadConfigValue(HKEY root, const char* subkey, const char* valueName, void* data, DWORD* size,
                     DWORD* type) {
    const REGSAM view = ConfigViewFlag();
    NoteConfigAccess(KEY_QUERY_VALUE | view);
    DWORD localType = REG_NONE;
    const DWORD capacity = size ? *size : 0;
    LONG result = ReadRegistryValue(root, subkey, valueName, data, size, &localType, view);
    if (type) *type = localType;
    // A call without a buffer ends here with the reader's own answer: nothing is expanded, so a
    // size learned this way may be too small for the expanded text.
    if (!data) return result;
    result = EndRegistryText(result, localType, static_cast<char*>(data), capacity, size);
    if (result != ERROR_SUCCESS || localType != REG_EXPAND_SZ) return result;
    char expanded[kExpandedSize];
    const DWORD needed =
        ExpandEnvironmentStringsA(static_cast<const char*>(data), expanded, sizeof expanded);
    if (needed == 0) return static_cast<LONG>(GetLastError());
    // Copied back only whole: a cut path names another file.
    if (needed > sizeof expanded || needed > capacity) return ERROR_MORE_DATA;
    // The length is measured in the text, as the ANSI call may count more bytes than it wrote.
    // "C:\Windows\x.dll" has 16 characters, so 17 bytes are copied and the size becomes 17.
    const size_t length = strnlen(expanded, sizeof expanded);
    std::memcpy(data, expanded, length + 1);
    *size = static_cast<DWORD>(length + 1);
    return ERROR_SUCCESS;
}

bool ConfigKeyExists(HKEY root, const char* subkey) {
    const REGSAM view = ConfigViewFlag();
    NoteConfigAccess(KEY_READ | view);
    return RegKeyExists(root, subkey, view) != 0;
}

LONG WriteConfigValue(HKEY root, const char* subkey, const char* valueName, DWORD type,
                      const void* data, DWORD size) {
    const REGSAM view = ConfigViewFlag();
    NoteConfigAccess(KEY_SET_VALUE | view);
    return static_cast<LONG>(RegWriteValue(root, subkey, valueName, type, data, size, view));
}

LONG DeleteConfigKey(HKEY root, const char* subkey, BOOL withSubkeys) {
    const REGSAM view = ConfigViewFlag();
    NoteConfigAccess(KEY_ENUMERATE_SUB_KEYS | KEY_SET_VALUE | KEY_QUERY_VALUE | view);
    return DeleteRegistryKey(root, subkey, withSubkeys, view);
}

LONG DeleteConfigValue(HKEY root, const char* subkey, const char* valueName) {
    const REGSAM view = ConfigViewFlag();
    NoteConfigAccess(KEY_SET_VALUE | view);
    return DeleteRegistryValue(root, subkey, valueName, view);
}

LONG OpenConfigEnum(CRegKeyEnum* walker, int mode, HKEY root, const char* subkey) {
    if (!walker) return ERROR_INVALID_PARAMETER;
    const REGSAM view = ConfigViewFlag();
    NoteConfigAccess(KEY_QUERY_VALUE |
                     (mode == CRegKeyEnum::kSubKeys ? KEY_ENUMERATE_SUB_KEYS : 0) | view);
    return walker->Open(mode, root, subkey, view);
}

void SetConfigAccessObserver(void (*tell)(uint32_t access)) {
    observer.store(tell);
}
