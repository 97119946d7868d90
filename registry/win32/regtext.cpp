// Registry text that ends inside its buffer.
#include "registry/win32/regaccess.h"

LONG EndRegistryText(LONG result, DWORD type, char* data, DWORD capacity, DWORD* size) {
    if (result != ERROR_SUCCESS || !data || !size) return result;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return result;
    const DWORD length = *size;
    // Text that fills the buffer with its terminator included passes, so this test must come
    // before the refusal. With capacity 4, "abc" stored without its terminator has length 3 and
    // becomes 4; with capacity 3 it is refused.
    if (length > 0 && length <= capacity && data[length - 1] == 0) return result;
    if (length >= capacity) return ERROR_MORE_DATA;
    data[length] = 0;
    *size = length + 1;
    return result;
}

LONG ReadRegistryText(HKEY root, const char* subkey, const char* valueName, char* data, DWORD* size,
                      DWORD* type) {
    DWORD localType = REG_NONE;
    // The read replaces *size with the data's length, so the capacity is saved first.
    const DWORD capacity = size ? *size : 0;
    const LONG result = ReadRegistryValue(root, subkey, valueName, data, size, &localType);
    if (type) *type = localType;
    return EndRegistryText(result, localType, data, capacity, size);
}
