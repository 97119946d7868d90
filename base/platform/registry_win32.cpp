// The plain registry reader, in an object file of its own so that linking it pulls in nothing
// else.
#include "base/platform/registry_win32.h"

LONG ReadRegistryValue(HKEY root, const char* subkey, const char* valueName, void* data,
                       DWORD* size, DWORD* type, REGSAM view) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE | view, &key);
    if (result != ERROR_SUCCESS) return result;
    result = RegQueryValueExA(key, valueName, nullptr, type, static_cast<BYTE*>(data), size);
    const LONG closed = RegCloseKey(key);
    return result != ERROR_SUCCESS ? result : closed;
}
