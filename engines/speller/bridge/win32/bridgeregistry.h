// The registry helpers under the bridge configuration: reads, writes, deletes and enumerators
// that add the 64-bit view (KEY_WOW64_64KEY) to every open and create while UsesRegistry64View
// says so, in spellbridge's build; spelllite's build never adds it. The setting is asked again
// for every operation. The helpers themselves are the registry library's and the locator's,
// given the view flag.
#pragma once

#include <windows.h>

#include <cstdint>

#include "registry/win32/regaccess.h"

// Text values and keys of the configuration.
inline constexpr uint32_t kConfigTextSize = 260;

// True when this build honours the 64-bit view (spellbridge's).
bool BuildUsesRegistry64View();
// "Installing" = 64 under HKLM "SOFTWARE\Tervalonic", read through the 64-bit view.
bool UsesRegistry64View();
// The view flags of the next operation: KEY_WOW64_64KEY or 0.
REGSAM ConfigViewFlag();

// Reads any type (callers test it). A string ends inside the caller's buffer (else 234); a
// REG_EXPAND_SZ value comes back expanded, within 260 bytes and the caller's buffer (else 234,
// nothing written past the buffer), the size then the expanded length with its terminator.
LONG ReadConfigValue(HKEY root, const char* subkey, const char* valueName, void* data, DWORD* size,
                     DWORD* type);
bool ConfigKeyExists(HKEY root, const char* subkey);
// The locator's writer: a new key gets its nearest existing parent's whole access list, or the
// registry's default security; an existing key's security is left alone.
LONG WriteConfigValue(HKEY root, const char* subkey, const char* valueName, DWORD type,
                      const void* data, DWORD size);
LONG DeleteConfigKey(HKEY root, const char* subkey, BOOL withSubkeys);
LONG DeleteConfigValue(HKEY root, const char* subkey, const char* valueName);
// CRegKeyEnum::Open with the view flag.
LONG OpenConfigEnum(CRegKeyEnum* walker, int mode, HKEY root, const char* subkey);

// A test seam: told the access mask of every open and create the helpers make (in a 64-bit
// process the view changes no key, so the masks are what a test can see). None stops it.
void SetConfigAccessObserver(void (*observer)(uint32_t access));
// Tells the observer of an open the configuration makes itself.
void NoteConfigAccess(uint32_t access);
