// A text value of the suite's or a host's configuration, read through the bridge configuration
// (64-bit view rule, REG_EXPAND_SZ expanded, ending inside the 260 bytes or not read).
#pragma once

#include <windows.h>

#include "engines/speller/bridge/win32/bridgeregistry.h"
#include "hosts/hostlink/names.h"

namespace hostlink {

// True for a REG_SZ or REG_EXPAND_SZ value, which may be empty; otherwise the output is empty.
inline bool ReadConfigText(HKEY root, const char* key, const char* name, char (&out)[kPathSize]) {
    DWORD size = sizeof out;
    DWORD type = REG_NONE;
    out[0] = 0;
    if (ReadConfigValue(root, key, name, out, &size, &type) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        out[0] = 0;
        return false;
    }
    return true;
}

} // namespace hostlink
