// The registry operations the whole library stands on (ANSI functions; results are Windows
// registry codes: 0 success, 2 not found, 259 no more items, 87 a key that cannot be formed).
// Each group lives in an object file of its own, since most deliverables link only a few.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/platform/registry_win32.h" // ReadRegistryValue, the raw reader

// Text values other than keys: paths, registered file names.
inline constexpr uint32_t kRegistryTextSize = 260;

// Creates the subkey or opens it (non-volatile, all access, class "REG_SZ", default security so
// that it inherits its parent's rights), sets the value, closes.
LONG WriteRegistryValue(HKEY root, const char* subkey, const char* valueName, DWORD type,
                        const void* data, DWORD size);
// The view flags (KEY_WOW64_64KEY or none) go with every open of a deleter and an enumerator.
LONG DeleteRegistryValue(HKEY root, const char* subkey, const char* valueName, REGSAM view = 0);
// With subkeys, the tree goes depth first, last subkey first; without, a key that has subkeys
// stays and the answer is 0. A key that does not open answers its open error.
LONG DeleteRegistryKey(HKEY root, const char* subkey, BOOL withSubkeys, REGSAM view = 0);
LONG QueryRegKeyCounts(HKEY key, DWORD* subkeys, DWORD* values);

// Text read from the registry comes from other programs: a string value that fills the buffer
// without a terminator is refused with ERROR_MORE_DATA; one with room left gets its terminator
// (and the size counts it). Other types pass unchanged.
LONG EndRegistryText(LONG result, DWORD type, char* data, DWORD capacity, DWORD* size);
// ReadRegistryValue, then EndRegistryText for string values.
LONG ReadRegistryText(HKEY root, const char* subkey, const char* valueName, char* data, DWORD* size,
                      DWORD* type);

// A walker over a key's subkeys (mode 0) or values (mode 1), from the last index down to 0.
class CRegKeyEnum {
public:
    static constexpr int kSubKeys = 0;
    static constexpr int kValues = 1;

    CRegKeyEnum() = default;
    ~CRegKeyEnum() { (void)Close(); } // a walker left open is closed; nothing to report to
    CRegKeyEnum(const CRegKeyEnum&) = delete;
    CRegKeyEnum& operator=(const CRegKeyEnum&) = delete;

    // Without a subkey the walker walks the root itself and leaves it open at Close.
    LONG Open(int mode, HKEY root, const char* subkey, REGSAM view = 0);
    LONG NextSubKey(char* name, DWORD nameSize, char* className, DWORD classSize,
                    FILETIME* lastWrite);
    // A raw reader: value data is passed on as the registry holds it.
    LONG NextValue(char* name, DWORD nameSize, DWORD* type, BYTE* data, DWORD* dataSize);
    LONG Close();

private:
    HKEY key_ = nullptr;
    uint32_t owned_ = 0;
    uint32_t remaining_ = 0;
};

// Base, then a backslash and each part that is given (the fourth also only when not empty);
// 1 when that key opens for reading. A key that does not fit 260 characters does not exist.
int RegKeyPartsExist(HKEY root, const char* base, const char* part1, const char* part2,
                     const char* part3, const char* part4);
int RegKeyPartsExist(HKEY root, const char* base, const char* part1, const char* part2);
// 1 when the key opens to query and set values and create and enumerate subkeys; a missing key
// answers by the same test of HKEY_LOCAL_MACHINE\SOFTWARE.
int CanWriteRegistryKey(HKEY root, const char* subkey);
