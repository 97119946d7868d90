// Deleting a key, with or without its subkeys.
#include "registry/win32/regaccess.h"

LONG DeleteRegistryKey(HKEY root, const char* subkey, BOOL withSubkeys, REGSAM view) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(
        root, subkey, 0, KEY_ENUMERATE_SUB_KEYS | KEY_SET_VALUE | KEY_QUERY_VALUE | view, &key);
    if (result != ERROR_SUCCESS) return result;
    DWORD subkeys = 0;
    result = QueryRegKeyCounts(key, &subkeys, nullptr);
    if (result == ERROR_SUCCESS && subkeys > 0) {
        if (!withSubkeys) {
            (void)RegCloseKey(key); // the key stays; a read-only close has nothing to report
            return ERROR_SUCCESS;
        }
        // Last index first, so that deleting does not shift the indexes still to come.
        for (DWORD index = subkeys; index-- > 0 && result == ERROR_SUCCESS;) {
            char name[260];
            DWORD nameSize = sizeof name;
            result = RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
            if (result == ERROR_SUCCESS) result = DeleteRegistryKey(key, name, TRUE, view);
        }
    }
    (void)RegCloseKey(key); // the outcome is the deletion's below
    if (result != ERROR_SUCCESS && result != ERROR_NO_MORE_ITEMS) return result;
    if (view) return RegDeleteKeyExA(root, subkey, view, 0);
    return RegDeleteKeyA(root, subkey);
}
