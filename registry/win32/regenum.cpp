// Counting and walking a key's subkeys and values.
#include "registry/win32/regaccess.h"

// Either count pointer may be null, so a caller asks just for what it needs. The key must be open
// with KEY_QUERY_VALUE.
LONG QueryRegKeyCounts(HKEY key, DWORD* subkeys, DWORD* values) {
    return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, subkeys, nullptr, nullptr, values,
                            nullptr, nullptr, nullptr, nullptr);
}

LONG CRegKeyEnum::Open(int mode, HKEY root, const char* subkey, REGSAM view) {
    (void)Close(); // a walker reopened starts afresh; the old key's close has no one to tell
    LONG result = ERROR_SUCCESS;
    if (subkey) {
        // Counting needs the query right in both modes; only a walk over subkeys needs the
        // enumerate right too.
        const REGSAM rights =
            KEY_QUERY_VALUE | (mode == kSubKeys ? KEY_ENUMERATE_SUB_KEYS : 0) | view;
        result = RegOpenKeyExA(root, subkey, 0, rights, &key_);
        if (result != ERROR_SUCCESS) {
            key_ = nullptr;
            return result;
        }
        owned_ = 1;
    } else {
        key_ = root;
    }
    DWORD count = 0;
    result = mode == kSubKeys ? QueryRegKeyCounts(key_, &count, nullptr)
                              : QueryRegKeyCounts(key_, nullptr, &count);
    if (result != ERROR_SUCCESS) {
        (void)Close(); // the open failure is what the caller hears
        return result;
    }
    // The count is taken once, here; entries added during the walk do not lengthen it.
    remaining_ = count;
    return ERROR_SUCCESS;
}

LONG CRegKeyEnum::NextSubKey(char* name, DWORD nameSize, char* className, DWORD classSize,
                             FILETIME* lastWrite) {
    if (remaining_ == 0) return ERROR_NO_MORE_ITEMS;
    // Lowering first turns the count into an index: 3 entries are read as 2, 1, 0, then 259 is
    // returned. An entry whose read fails is used up as well.
    --remaining_;
    DWORD classLength = classSize;
    // Windows accepts a null class length only together with a null class buffer.
    return RegEnumKeyExA(key_, remaining_, name, &nameSize, nullptr, className,
                         className ? &classLength : nullptr, lastWrite);
}

LONG CRegKeyEnum::NextValue(char* name, DWORD nameSize, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (remaining_ == 0) return ERROR_NO_MORE_ITEMS;
    --remaining_;
    return RegEnumValueA(key_, remaining_, name, &nameSize, nullptr, type, data, dataSize);
}

LONG CRegKeyEnum::Close() {
    LONG result = ERROR_SUCCESS;
    // Only a key opened by Open is closed, not a caller's root. Clearing the fields makes a second
    // Close harmless.
    if (owned_ && key_) result = RegCloseKey(key_);
    key_ = nullptr;
    owned_ = 0;
    remaining_ = 0;
    return result;
}
