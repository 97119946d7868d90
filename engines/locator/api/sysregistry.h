// CSYS_Registry: an accessor for option values under one registry key. It holds no key open
// between calls: every operation opens the key, works and closes it. Win32 only.
//
// Writing creates a missing key with a copy of the whole access list of its nearest existing
// ancestor, or, when that copy cannot be made whole, with the registry's default security; a
// key never gets a null or empty access list, and an existing key's security is never changed.
// The key is opened for setting values only, so that a user without the rights to change
// permissions can still save an option. Text values read end inside their buffers.
#pragma once

#include <cstdint>

#include "base/component.h"

struct HKEY__; // HKEY without <windows.h>
using VeltRegKey = HKEY__*;

inline constexpr int kSysKeyPathCapacity = 260;

class CSYS_IRegistry : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // Windows error codes (0 success) unless said otherwise.
    virtual uint32_t QueryValue(const char* name, void* data, uint32_t* size, uint32_t* type) = 0;
    virtual uint32_t SetValue(const char* name, uint32_t type, const void* data, uint32_t size) = 0;
    // "Velt startup dir" into 260 bytes: 0, -1 when present but empty, else the error.
    virtual int32_t GetStartupDir(char* buffer) = 0;
    // "Dictionary", as GetStartupDir.
    virtual int32_t GetDictionary(char* buffer) = 0;
    // Writes 0 and answers 0xFFFFFFFF.
    virtual uint32_t GetUnsupported(uint8_t* out) = 0;
    virtual uint32_t SetNumLex(uint32_t count) = 0;
    // The decimal "NumLex" when it is non-empty REG_SZ text, else the default.
    virtual uint32_t GetNumLex(uint32_t defaultCount) = 0;
    virtual uint32_t SetUserLex(uint32_t index, const char* path) = 0;
    // 2 when "UserLex<index>" exists but is not REG_SZ.
    virtual uint32_t GetUserLex(uint32_t index, char* buffer, uint32_t* size) = 0;

protected:
    ~CSYS_IRegistry() = default;
};

// Root none: HKEY_LOCAL_MACHINE; key path none: "SOFTWARE\Tervalonic\Velt\Options". A key
// path of 260 bytes or more answers 53 (never cut); 6 when out of memory.
tagVELTErrorCode CreateRegistry(CVELT_IUnknown* outer, CSYS_IRegistry** out, VeltRegKey root,
                                const char* keyPath);

// The view flags (KEY_WOW64_64KEY or none) go with every open and create of the helpers below.
//
// The writer behind SetValue (see above); a Windows error code.
uint32_t RegWriteValue(VeltRegKey root, const char* keyPath, const char* name, uint32_t type,
                       const void* data, uint32_t size, uint32_t view = 0);
// 1 when the key opens for reading.
int32_t RegKeyExists(VeltRegKey root, const char* keyPath, uint32_t view = 0);
// 0 when the key exists; 1 with the nearest existing ancestor (with its trailing backslash, the
// empty text for the root) in the buffer; 2 when nothing exists.
int32_t FindExistingParentKey(VeltRegKey root, const char* keyPath, char* parent,
                              uint32_t parentSize, uint32_t view = 0);
// A copy of the key's whole access list into *acl (LocalAlloc; the caller frees it), or false:
// a list that cannot take every entry is no copy, and a missing or empty list is not copied.
bool CopyKeyDacl(VeltRegKey root, const char* keyPath, void** acl, uint32_t view = 0);

// A test seam: when set, it is asked before each entry of an access list is copied and a false
// answer refuses that entry (so the copy fails as a whole).
void SetDaclCopyEntryFilter(bool (*acceptEntry)(uint32_t index));
