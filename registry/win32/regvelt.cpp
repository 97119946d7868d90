/*
 * Reads the suite's registry settings for one language and for the host program it runs in. The
 * constructor takes the host's name and version from the main executable and builds the products
 * key from them; tool settings are read below that key, while options and dictionary lists have
 * keys of their own, which CRegVELT6 forms by its major version. The LONG readers answer Windows
 * registry codes, 87 when a key cannot be formed. Dictionaries are walked through a list held in
 * the object: a call with continueWalk 0 loads it, and each successful call takes one entry off
 * its front.
 */
#include "registry/win32/regvelt.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "registry/hosttable.h"
#include "registry/regveltlayout.h"
#include "registry/suitekey.h"
#include "registry/win32/moduleversion.h"
#include "registry/win32/regaccess.h"
#include "registry/win32/suitesettings.h"
#include "registry/win32/testhooks.h"
#include "registry/win32/toollookup.h"

namespace {

// Also the room that the methods taking a bare char* for a path or text assume: the caller's
// buffer must hold 260 bytes, since no size is passed.
constexpr DWORD kPathSize = 260;
constexpr uint64_t kEntrySize = 48;

// The host module information: the main executable's name without directory and extension, and
// its product version as at most two numbers.
bool GetHostModuleName(std::string* out) {
    char path[MAX_PATH];
    if (!GetMainExecutablePath(path, sizeof path)) return false;
    const char* name = path;
    for (const char* at = path; *at; ++at) {
        // Moving past each separator leaves the part after the last one, so a dot in a directory
        // name cannot be taken for the extension's.
        if (*at == '\\' || *at == '/' || *at == ':') name = at + 1;
    }
    // The last dot counts: "C:\Apps\my.app.exe" gives "my.app", and a name without a dot is taken
    // whole.
    const char* dot = std::strrchr(name, '.');
    out->assign(name, dot ? static_cast<size_t>(dot - name) : std::strlen(name));
    return true;
}

bool GetHostModuleVersion(std::string* out) {
    char path[MAX_PATH];
    if (!GetMainExecutablePath(path, sizeof path)) return false;
    uint16_t components[4] = {};
    // The true asks for the fixed product version, not the file version.
    if (ReadFixedVersion(path, true, components) != 0) return false;
    *out = FormatHostVersion(components);
    return true;
}

// Copies the key whole or not at all, because a cut key would name a different one. On failure the
// output is an empty string, provided it has any room.
bool CopyKey(const std::string& key, char* out, DWORD size) {
    if (!out || key.empty() || key.size() >= size) {
        if (out && size) out[0] = 0;
        return false;
    }
    std::memcpy(out, key.c_str(), key.size() + 1);
    return true;
}

// On every failure *value is 0, so a caller that ignores the result sees a switch that is off. The
// value pointer must not be null.
LONG ReadDword(const char* key, const char* valueName, DWORD* value) {
    DWORD data = 0;
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    LONG result = ReadRegistryValue(HKEY_LOCAL_MACHINE, key, valueName, &data, &size, &type);
    if (result == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof data)) {
        result = ERROR_INVALID_DATA; // not the switch's type: nothing to give
    }
    *value = result == ERROR_SUCCESS ? data : 0;
    return result;
}

} // namespace

CRegVELT::CRegVELT(uint16_t language, int majorVersion)
    : language_(language), majorVersion_(majorVersion) {
    // The factories' nothrow new covers only the allocation of the object; an exception from the
    // strings built here would still reach the caller. Catching it gives an object without a host
    // instead.
    try {
        // Name and version are kept together or not at all, and without them no products key is
        // built.
        if (!GetHostModuleName(&hostName_) || !GetHostModuleVersion(&hostVersion_)) {
            hostName_.clear();
            hostVersion_.clear();
            return;
        }
        officeClass_ = GetHostOfficeVersion();
        (void)BuildProductsKey(); // an empty key leaves the object without tool keys
    } catch (const std::bad_alloc&) {
        hostName_.clear();
        hostVersion_.clear();
        productsKey_.clear();
        officeClass_ = 0;
    }
}

CRegVELT::~CRegVELT() = default;

int CRegVELT::BuildProductsKey() {
    // The layout joins the major version and the language; the leading "::" below picks the free
    // function, as the plain name would be this method again.
    const SuiteLayout layout{majorVersion_, Language()};
    (void)::BuildProductsKey(layout, hostName_.c_str(), hostVersion_.c_str(), &productsKey_);
    return 1; // a key too long stays empty: the tool slots then answer 87
}

int CRegVELT::GetHostOfficeVersion() {
    return GetOfficeVersionClass(hostName_.c_str(), hostVersion_.c_str());
}

// On 0 the output is untouched when there is no products key or the tool kind has no key, and
// emptied when the key does not fit.
int CRegVELT::GetToolKey(int toolKind, char* out, DWORD size) {
    if (productsKey_.empty()) return 0;
    std::string key;
    // Only kinds 3 and 4 have keys that depend on the Office version class; the others are built
    // with 0.
    const int officeClass = toolKind == 3 || toolKind == 4 ? GetHostOfficeVersion() : 0;
    if (!BuildToolKey({majorVersion_, Language()}, productsKey_, toolKind, officeClass, &key)) {
        return 0;
    }
    return CopyKey(key, out, size) ? 1 : 0;
}

// The major version is a parameter, not the member, so that CRegVELT can ask for the per-language
// layout whatever version it holds.
int CRegVELT::FormListKey(int majorVersion, char* out, DWORD size, int listKind) const {
    std::string key;
    return BuildDictionaryListKey({majorVersion, Language()}, listKind, &key) &&
                   CopyKey(key, out, size)
               ? 1
               : 0;
}

int CRegVELT::FormOptionsKey(int majorVersion, char* out, DWORD size) const {
    std::string key;
    return BuildOptionsKey({majorVersion, Language()}, &key) && CopyKey(key, out, size) ? 1 : 0;
}

// Version 5 keeps the per-language layout whatever major version it was made with.
int CRegVELT::GetUserDictionariesKey(char* out, DWORD size, int listKind) {
    return FormListKey(kPerLanguageLayout, out, size, listKind);
}

int CRegVELT::GetOptionsKey(char* out, DWORD size) {
    return FormOptionsKey(kPerLanguageLayout, out, size);
}

int CRegVELT6::GetUserDictionariesKey(char* out, DWORD size, int listKind) {
    return FormListKey(majorVersion_, out, size, listKind);
}

int CRegVELT6::GetOptionsKey(char* out, DWORD size) {
    return FormOptionsKey(majorVersion_, out, size);
}

// Shared by the three switch readers and GetOriginalLid. Unless the pointer itself is null, *value
// is set on every path, to 0 on failure.
LONG CRegVELT::ReadToolDword(int toolKind, const char* valueName, DWORD* value) {
    if (!value) return ERROR_INVALID_PARAMETER;
    char key[kRegistryKeySize];
    if (!GetToolKey(toolKind, key, sizeof key)) {
        *value = 0;
        return ERROR_INVALID_PARAMETER;
    }
    return ReadDword(key, valueName, value);
}

LONG CRegVELT::GetAction(int toolKind, DWORD* value) {
    return ReadToolDword(toolKind, "Action", value);
}

LONG CRegVELT::GetLearning(int toolKind, DWORD* value) {
    return ReadToolDword(toolKind, "Learning", value);
}

LONG CRegVELT::GetQuality(int toolKind, DWORD* value) {
    return ReadToolDword(toolKind, "Quality", value);
}

// The value is stored as 32 bits and the language is its low 16: 0x00010419 gives 0x0419, which is
// 1049. A failed read gives language 0 along with the error.
LONG CRegVELT::GetOriginalLid(int toolKind, uint16_t* language) {
    if (!language) return ERROR_INVALID_PARAMETER;
    DWORD value = 0;
    const LONG result = ReadToolDword(toolKind, "Original LID", &value);
    *language = static_cast<uint16_t>(value & 0xFFFF);
    return result;
}

LONG CRegVELT::IsToolActive(int /*toolKind*/, DWORD* active) {
    if (active) *active = 1;
    return ERROR_INVALID_PARAMETER;
}

LONG CRegVELT::GetToolEngine(int toolKind, uint16_t language, char* path, DWORD* active) {
    if (!active || !path) return ERROR_INVALID_PARAMETER;
    *active = 0;
    DWORD size = kPathSize;
    // The third argument selects what is looked up: 0 the engine here, 1 the dictionary in
    // GetToolDictionary. Both languages go along, the requested one first and then the object's
    // own.
    if (!GetHostProofingTool(hostName_.c_str(), toolKind, 0, language, Language(), path, &size,
                             officeClass_)) {
        // A failed lookup may have written to the buffer; emptying it keeps a partial path from
        // being used.
        path[0] = 0;
        return ERROR_INVALID_PARAMETER;
    }
    DWORD flag = 0;
    (void)IsToolActive(toolKind, &flag); // it always reports the tool switched on
    *active = flag == 1 ? 1 : 0;
    return ERROR_SUCCESS;
}

LONG CRegVELT::GetToolDictionary(int toolKind, uint16_t language, char* path) {
    if (!path) return ERROR_INVALID_PARAMETER;
    DWORD size = kPathSize;
    if (!GetHostProofingTool(hostName_.c_str(), toolKind, 1, language, Language(), path, &size,
                             officeClass_)) {
        path[0] = 0;
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

// The size carries the buffer's capacity in and the data's length out, so it has to be set again
// before each call.
LONG CRegVELT::ReadOptionsValue(const char* valueName, void* data, DWORD* size, DWORD* type) {
    char key[kRegistryKeySize];
    if (!GetOptionsKey(key, sizeof key)) return ERROR_INVALID_PARAMETER;
    return ReadRegistryText(HKEY_LOCAL_MACHINE, key, valueName, static_cast<char*>(data), size,
                            type);
}

LONG CRegVELT::GetStartupDir(char* directory) {
    if (!directory) return ERROR_INVALID_PARAMETER;
    DWORD size = kPathSize;
    // This class takes the folder from the suite-wide setting for its language; CRegVELT6 reads it
    // from its options key.
    return ReadSuiteStartupDir(directory, &size, Language());
}

LONG CRegVELT6::GetStartupDir(char* directory) {
    if (!directory) return ERROR_INVALID_PARAMETER;
    // Read through a buffer of its own, so that a failed read leaves the caller's untouched.
    char read[kPathSize];
    DWORD size = sizeof read;
    const LONG result = ReadOptionsValue("Velt startup dir", read, &size, nullptr);
    if (result == ERROR_SUCCESS) std::memcpy(directory, read, std::strlen(read) + 1);
    return result;
}

LONG CRegVELT::GetSubVersion(DWORD* value) {
    if (!value) return ERROR_INVALID_PARAMETER;
    char key[kRegistryKeySize];
    // When the key cannot be formed *value keeps its old content, unlike in ReadToolDword; a
    // failed read below sets it to 0.
    if (!GetOptionsKey(key, sizeof key)) return ERROR_INVALID_PARAMETER;
    return ReadDword(key, "SubVersion", value);
}

// Success does not prove that text was written: without a key for tool kind 0 the buffer stays as
// it was. A caller that needs to tell should empty it beforehand.
LONG CRegVELT::GetSupplementDictionaries(char* text) {
    char key[kRegistryKeySize];
    if (!text || !GetToolKey(0, key, sizeof key)) return ERROR_SUCCESS; // nothing to read
    DWORD size = kPathSize;
    return ReadRegistryText(HKEY_LOCAL_MACHINE, key, "Supplement dictionaries", text, &size,
                            nullptr);
}

int CRegVELT::IsSupplementDictionary(const char* name) {
    char key[kRegistryKeySize];
    if (!name || !GetToolKey(0, key, sizeof key)) return 0;
    char text[kPathSize];
    DWORD size = sizeof text;
    DWORD type = REG_NONE;
    // A REG_MULTI_SZ value is turned away as well: the search below stops at the first terminator
    // and would see only its first string.
    if (ReadRegistryText(HKEY_LOCAL_MACHINE, key, "Supplement dictionaries", text, &size, &type) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return 0;
    }
    return std::strstr(text, name) ? 1 : 0;
}

// Reads one dictionary's subkey and puts it at the head of the list. The answer is 0, with the
// list unchanged, when a needed value is missing or of the wrong type.
int CRegVELT::AddUserDictionary(const char* name, int listKind) {
    char listKey[kRegistryKeySize];
    if (!GetUserDictionariesKey(listKey, sizeof listKey, listKind)) return 0;
    char key[kRegistryKeySize];
    const int length = std::snprintf(key, sizeof key, "%s\\%s", listKey, name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof key) return 0;
    // From version 6 on a user dictionary states its language in "LID", and only those of the
    // object's language are taken: an object for 1049 passes over an entry with 1033 or with no
    // LID. Supplement lists and version 5 are not filtered.
    if (majorVersion_ >= 6 && listKind == kUserDictionaries) {
        DWORD lid = 0;
        if (ReadDword(key, "LID", &lid) != ERROR_SUCCESS || lid != language_) return 0;
    }
    char path[kPathSize];
    DWORD size = sizeof path;
    DWORD type = REG_NONE;
    if (ReadRegistryText(HKEY_LOCAL_MACHINE, key, "Dictionary", path, &size, &type) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return 0;
    }
    uint32_t flags = 0;
    // A supplement dictionary is on when the tool's own text names it, and one not named is still
    // listed, switched off. A user dictionary must have its "Active" number or it is left out.
    if (listKind == kSupplementDictionaries) {
        flags = IsSupplementDictionary(name) ? kDictionarySwitchedOn : 0;
    } else {
        DWORD active = 0;
        if (ReadDword(key, "Active", &active) != ERROR_SUCCESS) return 0;
        // Only the switched-on bit is taken over from the registry's number.
        flags = active & kDictionarySwitchedOn;
    }
    try {
        dictionaries_.push_front(DictionaryNode{path, name, 0, flags});
    } catch (const std::bad_alloc&) {
        return 0; // the name is passed over; nothing partly made stays
    }
    return 1;
}

// Brings the dictionary named by the "Active" option to the front, so that a walk gives it first.
// Without that option, or when no name matches, the order stays.
void CRegVELT::MoveActiveDictionaryFirst() {
    char active[kPathSize];
    DWORD size = sizeof active;
    DWORD type = REG_NONE;
    if (ReadOptionsValue("Active", active, &size, &type) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return;
    }
    for (auto node = dictionaries_.begin(); node != dictionaries_.end(); ++node) {
        if (strcasecmp(node->name.c_str(), active) == 0) {
            // Splicing relinks the node without copying or allocating, so it cannot run out of
            // memory here. A, B, C with C active becomes C, A, B.
            dictionaries_.splice(dictionaries_.begin(), dictionaries_, node);
            return;
        }
    }
}

void CRegVELT::ClearUserDictionaries() {
    dictionaries_.clear();
}

LONG CRegVELT::ClearUserDictionariesAgain() {
    ClearUserDictionaries();
    return ERROR_SUCCESS;
}

// Adds to whatever the list holds, so it must be cleared first, as NextDictionaryEntry does;
// otherwise entries would appear twice.
LONG CRegVELT::LoadUserDictionaries(int listKind) {
    char listKey[kRegistryKeySize];
    if (!GetUserDictionariesKey(listKey, sizeof listKey, listKind)) return ERROR_INVALID_PARAMETER;
    CRegKeyEnum walker;
    const LONG opened = walker.Open(CRegKeyEnum::kSubKeys, HKEY_LOCAL_MACHINE, listKey);
    if (opened != ERROR_SUCCESS) return opened;
    // Last subkey first, each pushed at the head: the list ends up in the registry's order.
    char name[kPathSize];
    while (walker.NextSubKey(name, sizeof name, nullptr, 0, nullptr) == ERROR_SUCCESS) {
        (void)AddUserDictionary(name, listKind); // a key that does not read is left out
    }
    (void)walker.Close(); // a read-only key; the list is made
    // This has to follow the walk, since each entry pushed at the head would displace the active
    // one.
    MoveActiveDictionaryFirst();
    return ERROR_SUCCESS;
}

// Start with continueWalk 0, then pass non-zero until the answer is 2 (not found). The entry's
// name must point to 260 bytes; its path may be null, or needs the same room. User and supplement
// walks share one list, so starting either discards the rest of the other, and listKind matters
// only on the starting call.
LONG CRegVELT::NextDictionaryEntry(int continueWalk, RegDictionaryEntry* entry, int listKind) {
    if (!entry || !entry->name) return ERROR_INVALID_PARAMETER;
    if (continueWalk == 0) {
        ClearUserDictionaries();
        (void)LoadUserDictionaries(listKind); // a list that cannot be read is an empty one
    }
    if (dictionaries_.empty()) return ERROR_FILE_NOT_FOUND;
    const DictionaryNode& node = dictionaries_.front();
    // Names and paths were read through 260-character buffers: they fit the caller's.
    std::memcpy(entry->name, node.name.c_str(), node.name.size() + 1);
    if (entry->path) std::memcpy(entry->path, node.path.c_str(), node.path.size() + 1);
    entry->reserved = node.reserved;
    // Both bits are cleared first because a caller may reuse the entry from the previous call; its
    // other bits are kept.
    uint32_t flags = entry->flags & ~(kDictionarySwitchedOn | kDictionaryNormal);
    flags |= node.flags & kDictionarySwitchedOn;
    if (strcasecmp(node.name.c_str(), "Normal") == 0) flags |= kDictionaryNormal;
    entry->flags = flags;
    entry->size = kEntrySize;
    // The node is a reference into the list, so it is removed only after everything has been
    // copied out.
    dictionaries_.pop_front();
    return ERROR_SUCCESS;
}

LONG CRegVELT::EnumUserDictionaries(int continueWalk, RegDictionaryEntry* entry) {
    return NextDictionaryEntry(continueWalk, entry, kUserDictionaries);
}

LONG CRegVELT::EnumSupplementDictionaries(int continueWalk, RegDictionaryEntry* entry) {
    return NextDictionaryEntry(continueWalk, entry, kSupplementDictionaries);
}

// The factories return null when memory for the object runs out, and the caller owns the result.
// An unidentified host does not show here: the object then exists with an empty HostName.
CRegVELT* CreateRegVELT(uint16_t language) {
    return new (std::nothrow) CRegVELT(language, kPerLanguageLayout);
}

// The number passed is the major version, which CRegVELT6 uses to form its list and options keys.
CRegVELT6* CreateRegVELT6(uint16_t language) {
    return new (std::nothrow) CRegVELT6(language, 6);
}

CRegVELT7* CreateRegVELT7(uint16_t language) {
    return new (std::nothrow) CRegVELT7(language, 7);
}

CRegVELT8* CreateRegVELT8(uint16_t language) {
    return new (std::nothrow) CRegVELT8(language, 8);
}

CRegVELT9* CreateRegVELT9(uint16_t language) {
    return new (std::nothrow) CRegVELT9(language, 9);
}

CRegVELT10* CreateRegVELT10(uint16_t language) {
    return new (std::nothrow) CRegVELT10(language, 10);
}

// Reads the "Active" value from the current user's keys, whereas the methods above read
// HKEY_LOCAL_MACHINE. The data buffer must have 260 bytes, and the value's type is not reported
// back.
int ReadHostActiveFlag(const CRegVELT* object, int toolKind, void* data) {
    const char* tool = GetToolName(toolKind, 1);
    if (!object || !data || !tool) return 0;
    // An empty host level would name the parent's key.
    if (object->HostName().empty() || object->HostVersion().empty()) return 0;
    // The temporary string made from the language lives until the end of this statement, so its
    // pointer is valid throughout the call.
    const std::string key =
        SuiteKey({"Wordvane", object->HostName().c_str(), object->HostVersion().c_str(), tool,
                  std::to_string(object->Language()).c_str()});
    if (key.size() >= kRegistryKeySize) return 0;
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &handle) !=
        ERROR_SUCCESS) {
        return 0;
    }
    DWORD size = kPathSize;
    DWORD type = REG_NONE;
    LONG result =
        RegQueryValueExA(handle, "Active", nullptr, &type, static_cast<BYTE*>(data), &size);
    // A string value leaves here terminated; one that fills all 260 bytes without a terminator
    // turns the result into a failure.
    result = EndRegistryText(result, type, static_cast<char*>(data), kPathSize, &size);
    (void)RegCloseKey(handle); // a read-only key
    return result == ERROR_SUCCESS ? 1 : 0;
}
