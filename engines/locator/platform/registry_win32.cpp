// CSYS_Registry and the writer that gives a new key the access list of its nearest existing
// ancestor.
#include <windows.h>

#include <aclapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/platform/registry_win32.h"
#include "base/suitekey.h"
#include "engines/locator/api/sysregistry.h"

namespace {

// Reads and writes named option values below one registry key, and creates missing keys with a
// copied access list. The class keeps only a root and a path, and its registry reads pass through
// QueryValue, which ends texts inside the caller's buffer. Its writes go to RegWriteValue, which
// looks for the key, copies the list of the closest ancestor that opens, creates the key, stores
// the value and then applies the list again to a new key. The entry filter is shared by the whole
// process.
constexpr uint32_t kTextBytes = 260;
constexpr uint32_t kNumberBytes = 32;

// Null accepts each entry. A filter that answers false for one index makes the whole copy fail,
// not just that entry.
bool (*g_acceptEntry)(uint32_t) = nullptr;

bool IsTextType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Text read into a buffer ends inside it: a terminator is added when room remains, else the
// read answers ERROR_MORE_DATA, as a longer value would.
LONG TerminateText(char* data, DWORD capacity, DWORD* size) {
    // The size test comes first because an empty value has no last byte to look at.
    if (*size > 0 && data[*size - 1] == 0) return ERROR_SUCCESS;
    // Six bytes of "C:\abc" in a buffer of 260 become seven with the terminator; in a buffer of
    // six they are refused.
    if (*size >= capacity) return ERROR_MORE_DATA;
    data[(*size)++] = 0;
    return ERROR_SUCCESS;
}

} // namespace

// On success the caller owns the list and must release it with LocalFree. On failure the output is
// null, provided the output pointer itself was given.
bool CopyKeyDacl(VeltRegKey root, const char* keyPath, void** acl, uint32_t view) {
    if (!acl) return false;
    PACL* out = reinterpret_cast<PACL*>(acl);
    *out = nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The list returned here points into the descriptor, so the descriptor must outlive the
    // copying and is the only one of the two to be freed.
    DWORD error = GetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &dacl, nullptr, &descriptor);
    bool copied = false;
    // A null list grants everyone full access and an empty one grants nobody any. Neither is
    // handed on, so the caller falls back to default security.
    if (error == ERROR_SUCCESS && dacl && dacl->AceCount > 0) {
        PACL copy = static_cast<PACL>(LocalAlloc(LPTR, dacl->AclSize));
        copied = copy && InitializeAcl(copy, dacl->AclSize, ACL_REVISION);
        // The first entry that fails ends the loop and the copy is dropped, because a partial list
        // would grant different rights. MAXDWORD appends, which keeps the order that access checks
        // depend on.
        for (DWORD i = 0; copied && i < dacl->AceCount; ++i) {
            void* ace = nullptr;
            copied =
                GetAce(dacl, i, &ace) && (!g_acceptEntry || g_acceptEntry(i)) &&
                AddAce(copy, ACL_REVISION, MAXDWORD, ace, static_cast<ACE_HEADER*>(ace)->AceSize);
        }
        if (copied)
            *out = copy;
        else if (copy)
            LocalFree(copy);
    }
    if (descriptor) LocalFree(descriptor);
    RegCloseKey(key);
    return copied;
}

namespace {

// Holds no open key: each call goes by root and path again. The path is copied, so the caller's
// string may go away, but the root handle is neither duplicated nor closed here.
class CSYS_Registry : public CSYS_IRegistry {
public:
    CSYS_Registry(CVELT_IUnknown* outer, HKEY root, const char* keyPath)
        : CSYS_IRegistry(outer), root_(root) {
        std::snprintf(keyPath_, sizeof keyPath_, "%s", keyPath);
    }

    // On entry the size is the buffer's capacity, on return the byte count, including a terminator
    // added here. With null data nothing is terminated, so the count is just what the read
    // reported.
    uint32_t QueryValue(const char* name, void* data, uint32_t* size, uint32_t* type) override {
        if (!size) return ERROR_INVALID_PARAMETER;
        DWORD capacity = *size;
        DWORD got = capacity;
        DWORD valueType = REG_NONE;
        LONG error = ReadRegistryValue(root_, keyPath_, name, data, &got, &valueType);
        if (error == ERROR_SUCCESS && data && IsTextType(valueType))
            error = TerminateText(static_cast<char*>(data), capacity, &got);
        *size = got;
        if (type) *type = valueType;
        return static_cast<uint32_t>(error);
    }

    uint32_t SetValue(const char* name, uint32_t type, const void* data, uint32_t size) override {
        return RegWriteValue(root_, keyPath_, name, type, data, size);
    }

    int32_t GetStartupDir(char* buffer) override { return ReadPath("Velt startup dir", buffer); }
    int32_t GetDictionary(char* buffer) override { return ReadPath("Dictionary", buffer); }

    uint32_t GetUnsupported(uint8_t* out) override {
        if (out) *out = 0;
        return 0xFFFFFFFFu;
    }

    uint32_t SetNumLex(uint32_t count) override {
        char text[kNumberBytes];
        // The count 12 gives n = 2 and stores three bytes, terminator included. The longest 32-bit
        // number has ten digits, so the buffer cannot overflow.
        int n = std::snprintf(text, sizeof text, "%u", count);
        return SetValue("NumLex", REG_SZ, text, static_cast<uint32_t>(n + 1));
    }

    // Falls back to the default on a failed read, another type or an empty text. Text without
    // leading digits is not a fallback case: strtoul turns it into 0.
    uint32_t GetNumLex(uint32_t defaultCount) override {
        char text[kNumberBytes] = {};
        uint32_t size = sizeof text;
        uint32_t type = REG_NONE;
        if (QueryValue("NumLex", text, &size, &type) != ERROR_SUCCESS || type != REG_SZ ||
            text[0] == 0)
            return defaultCount;
        return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    }

    uint32_t SetUserLex(uint32_t index, const char* path) override {
        if (!path) return ERROR_INVALID_PARAMETER;
        char name[kNumberBytes];
        std::snprintf(name, sizeof name, "UserLex%u", index);
        return SetValue(name, REG_SZ, path, static_cast<uint32_t>(std::strlen(path) + 1));
    }

    uint32_t GetUserLex(uint32_t index, char* buffer, uint32_t* size) override {
        char name[kNumberBytes];
        std::snprintf(name, sizeof name, "UserLex%u", index);
        uint32_t type = REG_NONE;
        uint32_t error = QueryValue(name, buffer, size, &type);
        // A value of another type is reported like a missing one, though the buffer and size may
        // already have been changed by the read.
        if (error == ERROR_SUCCESS && type != REG_SZ) return ERROR_FILE_NOT_FOUND;
        return error;
    }

protected:
    ~CSYS_Registry() = default;

private:
    // Any value type is read into the 260 bytes, but what comes out is always a text.
    int32_t ReadPath(const char* name, char* buffer) {
        // No size is passed, so the caller's buffer must hold at least 260 bytes. The answer is 0
        // for a text, -1 for an empty one, else a Windows error with the buffer emptied.
        if (!buffer) return ERROR_INVALID_PARAMETER;
        buffer[0] = 0;
        uint32_t size = kTextBytes;
        uint32_t type = REG_NONE;
        uint32_t error = QueryValue(name, buffer, &size, &type);
        // QueryValue terminates text types only, so the others are closed here. Binary data of 260
        // bytes without a final zero ends in ERROR_MORE_DATA.
        if (error == ERROR_SUCCESS && !IsTextType(type)) {
            DWORD got = size;
            error = static_cast<uint32_t>(TerminateText(buffer, kTextBytes, &got));
        }
        if (error != ERROR_SUCCESS) {
            buffer[0] = 0;
            return static_cast<int32_t>(error);
        }
        return buffer[0] == 0 ? -1 : 0;
    }

    HKEY root_;
    char keyPath_[kSysKeyPathCapacity];
};

} // namespace

tagVELTErrorCode CreateRegistry(CVELT_IUnknown* outer, CSYS_IRegistry** out, VeltRegKey root,
                                const char* keyPath) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Declared at function level because keyPath may point into it until the constructor has
    // copied the path.
    const std::string defaultKeyPath = SuiteKey({kSuiteProductName, "Options"});
    if (!keyPath) keyPath = defaultKeyPath.c_str();
    // A cut key path names another key.
    if (strnlen(keyPath, kSysKeyPathCapacity) >= static_cast<size_t>(kSysKeyPathCapacity))
        return VELT_E_TOO_LONG;
    CSYS_Registry* registry = nullptr;
    tagVELTErrorCode code =
        NewComponent(&registry, outer, root ? root : HKEY_LOCAL_MACHINE, keyPath);
    *out = registry;
    return code;
}

// Existing here means that the key opens for reading; one that denies KEY_READ also answers 0.
int32_t RegKeyExists(VeltRegKey root, const char* keyPath, uint32_t view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return 0;
    RegCloseKey(key);
    return 1;
}

// Answers 0 if the key itself opens, 1 with the closest ancestor in parent, and 2 if none opens.
// For "A\B\C" it tries "A\B\", then "A\", then the empty path.
int32_t FindExistingParentKey(VeltRegKey root, const char* keyPath, char* parent,
                              uint32_t parentSize, uint32_t view) {
    if (RegKeyExists(root, keyPath, view)) return 0;
    if (!parent || parentSize == 0) return 2;
    std::snprintf(parent, parentSize, "%s", keyPath);
    for (;;) {
        char* cut = std::strrchr(parent, '\\');
        if (!cut) {
            // The empty path stands for the root itself.
            parent[0] = 0;
            return RegKeyExists(root, parent, view) ? 1 : 2;
        }
        cut[1] = 0; // keep the trailing backslash of what remains
        if (RegKeyExists(root, parent, view)) return 1;
        // Dropping the backslash lets the next search find the one before it; otherwise the loop
        // would cut at the same place for ever.
        cut[0] = 0;
    }
}

uint32_t RegWriteValue(VeltRegKey root, const char* keyPath, const char* name, uint32_t type,
                       const void* data, uint32_t size, uint32_t view) {
    if (!keyPath ||
        strnlen(keyPath, kSysKeyPathCapacity) >= static_cast<size_t>(kSysKeyPathCapacity))
        return ERROR_FILENAME_EXCED_RANGE;
    PACL acl = nullptr;
    if (!RegKeyExists(root, keyPath, view)) {
        char parent[kSysKeyPathCapacity];
        if (FindExistingParentKey(root, keyPath, parent, sizeof parent, view) == 1) {
            // No copy: the registry's default security.
            (void)CopyKeyDacl(root, parent, reinterpret_cast<void**>(&acl), view);
        }
    }
    // Stays uninitialised unless a list was copied, and is passed on only when withAcl is true. It
    // refers to the list without copying it, so the list is freed after its last use.
    SECURITY_DESCRIPTOR descriptor;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    bool withAcl = acl && InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                   SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    // Setting values is all a save needs; KEY_ALL_ACCESS would also ask for the rights to change
    // permissions and take ownership, which a standard user lacks.
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key if it exists after all, for instance when it merely denied reading. The
    // disposition tells the two cases apart, which keeps an existing key's list untouched.
    LONG error =
        RegCreateKeyExA(root, keyPath, 0, const_cast<char*>("REG_SZ"), 0, KEY_SET_VALUE | view,
                        withAcl ? &attributes : nullptr, &key, &disposition);
    if (error == ERROR_SUCCESS) {
        error = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    // Wine creates the key with default security whatever descriptor it is given; the new
    // key's creator may still set its list. Only a key made just now is touched.
    if (error == ERROR_SUCCESS && withAcl && disposition == REG_CREATED_NEW_KEY) {
        HKEY created = nullptr;
        // The first handle could only set values, so changing the list takes a second one. A
        // failure here does not alter the result, as the value is already stored.
        if (RegOpenKeyExA(root, keyPath, 0, WRITE_DAC | view, &created) == ERROR_SUCCESS) {
            (void)RegSetKeySecurity(created, DACL_SECURITY_INFORMATION, &descriptor);
            RegCloseKey(created);
        }
    }
    if (acl) LocalFree(acl);
    return static_cast<uint32_t>(error);
}

void SetDaclCopyEntryFilter(bool (*acceptEntry)(uint32_t index)) {
    g_acceptEntry = acceptEntry;
}
