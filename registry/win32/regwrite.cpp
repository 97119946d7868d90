// Writing and deleting single registry values.
#include "registry/win32/regaccess.h"

// Creates the key and its missing parents, or opens it when present, so callers need not prepare
// the path. size counts bytes and, for string types, includes the terminator.
LONG WriteRegistryValue(HKEY root, const char* subkey, const char* valueName, DWORD type,
                        const void* data, DWORD size) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    char className[] = "REG_SZ";
    LONG result = RegCreateKeyExA(root, subkey, 0, className, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, &disposition);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
    const LONG closed = RegCloseKey(key);
    return result != ERROR_SUCCESS ? result : closed;
}

// Opens without creating, so a missing key answers the open error and stays missing; view joins
// the access mask to choose the registry view.
LONG DeleteRegistryValue(HKEY root, const char* subkey, const char* valueName, REGSAM view) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(root, subkey, 0, KEY_SET_VALUE | view, &key);
    if (result != ERROR_SUCCESS) return result;
    result = RegDeleteValueA(key, valueName);
    const LONG closed = RegCloseKey(key);
    // The deletion's own error outranks the one from closing.
    return result != ERROR_SUCCESS ? result : closed;
}
