// The one plain registry reader of the suite (Win32 only): the dialog library, the product
// registry library and the deliverables that link both share this single definition.
#pragma once

#include <windows.h>

// RegOpenKeyExA (KEY_QUERY_VALUE and the view flags, KEY_WOW64_64KEY or none), RegQueryValueExA,
// RegCloseKey; answers the Windows error code of the first call that failed, 0 on success. A raw
// reader: string data is passed on as the registry holds it (no terminator is added,
// REG_EXPAND_SZ is not expanded).
LONG ReadRegistryValue(HKEY root, const char* subkey, const char* valueName, void* data,
                       DWORD* size, DWORD* type, REGSAM view = 0);
