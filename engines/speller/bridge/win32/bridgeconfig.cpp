/*
 * Answers from the registry which engine, dictionaries and flags belong to a host program, a tool
 * and a language. A request becomes a key path under the suite's versioned prefix and is then read
 * as a number or a text, with 0 as the success code of those reads. The prefix rests on the major
 * version found among the uninstall subkeys, which cachedMajorVersion keeps for the process.
 * Product keys need a host record with a name, which FillHostRecord can supply. Spelling lookups
 * for "Normal" that fail under the suite's keys go on to the installer's component records and the
 * shared proofing tools key.
 */
#include "engines/speller/bridge/win32/bridgeconfig.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/suitekey.h"
#include "engines/speller/bridge/inireader.h"
#include "engines/speller/bridge/spellingcomponents.h"
#include "registry/regveltlayout.h"
#include "registry/win32/installer.h"
#include "registry/win32/moduleversion.h"
#include "registry/win32/testhooks.h"

namespace {

constexpr uint32_t kOk = 0;
constexpr uint32_t kNotFound = ERROR_FILE_NOT_FOUND;
constexpr uint32_t kOutOfMemory = 8;
constexpr uint32_t kWrongType = ERROR_INVALID_DATA; // 13: a value of another type is no value
constexpr uint32_t kTooLong = 24;
constexpr uint32_t kBadArgument = ERROR_INVALID_PARAMETER;
constexpr uint32_t kUnreadable = 1359;
// Taken when the uninstall key opens but no subkey starts with a positive number. It must not be
// 0, which the cache reads as not yet known.
constexpr int kNoNumberedVersion = 6;

constexpr const char* kUninstallVelt =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt";
constexpr const char* kSharedSpelling =
    "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling";

// 0 means not yet known: a failed open of the uninstall key leaves it so, and the next caller
// tries again.
std::atomic<int> cachedMajorVersion{0};

// The key of parts joined by backslashes in the caller's buffer; false (87) when it would not
// fit: a cut key names another key.
bool JoinKey(std::initializer_list<std::string> parts, char* out, uint32_t size) {
    if (!out || size == 0) return false;
    std::string key;
    for (const std::string& part : parts) {
        // An absent level is passed as an empty string and leaves no doubled backslash behind.
        if (part.empty()) continue;
        if (!key.empty()) key += '\\';
        key += part;
    }
    // The terminator needs a byte too, so a 260-byte buffer takes a key of at most 259 characters.
    // The second test holds even when the caller's buffer is larger.
    if (key.size() >= size || key.size() >= kConfigTextSize) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, key.c_str(), key.size() + 1);
    return true;
}

// Every suite key starts here, so the first one built also looks up the major version; later ones
// use the cached number.
std::string Prefix() {
    return SuiteVersionKey(GetProductMajorVersion());
}

bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Reads into a local first, so the caller's value is left alone on any failure, a wrong type or
// size included.
uint32_t ReadDword(const char* key, const char* valueName, DWORD* value) {
    if (!value) return kBadArgument;
    DWORD data = 0;
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    const LONG result = ReadConfigValue(HKEY_LOCAL_MACHINE, key, valueName, &data, &size, &type);
    if (result != ERROR_SUCCESS) return static_cast<uint32_t>(result);
    if (type != REG_DWORD || size != sizeof data) return kWrongType;
    *value = data;
    return kOk;
}

// A text through a 260-byte buffer of our own: 24 when the caller's size is smaller.
uint32_t ReadTextBuffered(const char* key, const char* valueName, char* out, uint32_t size) {
    char text[kConfigTextSize];
    DWORD got = sizeof text;
    DWORD type = REG_NONE;
    const LONG result = ReadConfigValue(HKEY_LOCAL_MACHINE, key, valueName, text, &got, &type);
    if (result != ERROR_SUCCESS) return static_cast<uint32_t>(result);
    if (!IsText(type)) return kWrongType;
    const size_t length = strnlen(text, sizeof text);
    // "Normal" needs 7 bytes with its terminator: a size of 6 gets kTooLong, and out keeps what it
    // held.
    if (length + 1 > size) return kTooLong;
    std::memcpy(out, text, length + 1);
    return kOk;
}

// A text straight into the caller's buffer (the registry's own error when it is too small).
uint32_t ReadTextDirect(const char* key, const char* valueName, char* out, uint32_t size) {
    // Unlike the buffered read, this one writes to out before the type is known, so both failure
    // paths empty it; a caller must not count on its old contents surviving.
    DWORD got = size;
    DWORD type = REG_NONE;
    const LONG result = ReadConfigValue(HKEY_LOCAL_MACHINE, key, valueName, out, &got, &type);
    if (result != ERROR_SUCCESS) {
        out[0] = 0;
        return static_cast<uint32_t>(result);
    }
    if (!IsText(type)) {
        out[0] = 0;
        return kWrongType;
    }
    return kOk;
}

// Only the name is required. An empty version is skipped by JoinKey, and the tool's level then
// follows the name directly.
bool HostUsable(const HostInfo* host) {
    return host && host->name[0];
}

// key must have room for kConfigTextSize bytes, as no size is passed along with it.
uint32_t ProductKey(const HostInfo* host, int tool, uint16_t language, char* key) {
    if (!HostUsable(host)) return kBadArgument;
    return BuildProductKey(host, tool, language, nullptr, key, kConfigTextSize);
}

uint32_t ReadProductDwordValue(const HostInfo* host, int tool, uint16_t language,
                               const char* valueName, DWORD* value) {
    if (!value) return kBadArgument;
    char key[kConfigTextSize];
    const uint32_t code = ProductKey(host, tool, language, key);
    return code != kOk ? code : ReadDword(key, valueName, value);
}

uint32_t ReadProductText(const HostInfo* host, int tool, uint16_t language, const char* valueName,
                         char* out, uint32_t size) {
    if (!out || size == 0) return kBadArgument;
    char key[kConfigTextSize];
    const uint32_t code = ProductKey(host, tool, language, key);
    return code != kOk ? code : ReadTextBuffered(key, valueName, out, size);
}

uint32_t ReadToolValue(int tool, uint16_t language, const char* name, const char* valueName,
                       bool dictionary, char* out, uint32_t size) {
    if (!out || size == 0 || !name || !*name) return kBadArgument;
    char key[kConfigTextSize];
    const uint32_t built = BuildProofingToolsKey(tool, language, name, key, sizeof key);
    if (built != kOk) return built;
    const uint32_t code = ReadTextBuffered(key, valueName, out, size);
    // The fallback is for the spelling tool's "Normal" entry alone, in any letter case. A text
    // that is too long is reported as it is, because the suite's own value exists and another
    // source must not replace it.
    if (code == kOk || code == kTooLong || tool != toolkind::Spelling ||
        _stricmp(name, "Normal") != 0) {
        return code;
    }
    DWORD found = size;
    // When the fallback finds nothing either, the caller gets the code of the first read, not one
    // of the fallback's.
    return FindOfficeProofingTool(tool, language, out, &found, dictionary) ? kOk : code;
}

bool UserDictionaryKey(const char* name, char* out) {
    return JoinKey({Prefix(), "User Dictionaries", name}, out, kConfigTextSize);
}

std::string Upper(const char* text) {
    std::string out = text;
    // toupper is undefined for negative values other than EOF, so a byte above 127 in a signed
    // char has to pass through unsigned char first.
    for (char& ch : out)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

} // namespace

// These are key names in the registry, so changing one cuts off the settings stored under it. An
// unknown tool still gets a name, and a key can be built from it.
const char* ToolKeyName(int tool) {
    switch (tool) {
    case toolkind::Spelling:
        return "Spelling";
    case toolkind::Hyphenate:
        return "Hyphenate";
    case toolkind::Grammar:
        return "Grammar";
    case toolkind::Thesaurus:
        return "Thesaurus";
    default:
        return "Invalid_Tool";
    }
}

// The value under the product key that names the tool's program. An unknown tool has none, and
// ReadProductProgram turns the null into kBadArgument.
const char* ToolValueName(int tool) {
    switch (tool) {
    case toolkind::Spelling:
        return "Speller";
    case toolkind::Hyphenate:
        return "Hyphenator";
    case toolkind::Grammar:
        return "Grammar";
    case toolkind::Thesaurus:
        return "Thesaurus";
    default:
        return nullptr;
    }
}

// Takes the name from the running executable's path, without folder and last extension, and the
// version from its file version. The name is stored before the version is read, so a failure there
// can leave a record with a name and an empty version, which is still enough for a product key.
uint32_t FillHostRecord(HostInfo* host) {
    if (!host) return kBadArgument;
    host->name[0] = host->version[0] = 0;
    char path[MAX_PATH];
    if (!GetMainExecutablePath(path, sizeof path)) return kUnreadable;
    const char* name = path;
    for (const char* at = path; *at; ++at) {
        // Each separator moves the start on, so the last one wins: "C:\Apps\host.exe" leaves
        // "host.exe".
        if (*at == '\\' || *at == '/' || *at == ':') name = at + 1;
    }
    // The search starts at the file name, so a dot in a folder does not count. Only the last dot
    // cuts: "my.host.exe" gives "my.host".
    const char* dot = std::strrchr(name, '.');
    const size_t length = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    if (length >= sizeof host->name) return kUnreadable;
    std::memcpy(host->name, name, length);
    host->name[length] = 0;
    uint16_t parts[4] = {};
    const uint32_t code = ReadFixedVersion(path, false, parts);
    if (code != kOk) return code;
    // Forming the text allocates; the exception is turned into a code here, so callers see this
    // failure like the others.
    try {
        const std::string text = FormatHostVersion(parts);
        std::snprintf(host->version, sizeof host->version, "%s", text.c_str());
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return kOk;
}

uint32_t FillHostProgramRecord(HostInfo* host) {
    return FillHostRecord(host);
}

// Both comparisons ignore case and look only at the beginning, over the length of the caller's
// text: "11" matches a version "11.0", and so does "1".
bool IsHostProgramVersion(HostInfo* host, const char* program, const char* version) {
    if (!host || !program || !*program || !version || !*version) return false;
    // The record is filled only while it has no name. One left with a name but no version is not
    // read again, and its empty version matches no request.
    if (!host->name[0] && FillHostRecord(host) != kOk) return false;
    return _strnicmp(host->name, program, std::strlen(program)) == 0 &&
           _strnicmp(host->version, version, std::strlen(version)) == 0;
}

int HostOfficeMajorVersion(const HostInfo* host) {
    if (!host) return 0;
    int major = 0;
    // Reads the leading digits: "11.0" gives 11, and an empty version gives 0. The bound stops the
    // loop after six digits at the latest, so the int cannot overflow.
    for (const char* at = host->version; *at >= '0' && *at <= '9' && major < 100000; ++at) {
        major = major * 10 + (*at - '0');
    }
    return major;
}

// The number at the start of the first uninstall subkey that has a positive one: a subkey "7.0"
// gives 7. Enumeration order decides between several. Threads that arrive before the cache is
// filled each walk the key and store their own result.
int GetProductMajorVersion() {
    const int cached = cachedMajorVersion.load();
    if (cached) return cached;
    HKEY key = nullptr;
    const REGSAM access = KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | ConfigViewFlag();
    NoteConfigAccess(access);
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallVelt, 0, access, &key) != ERROR_SUCCESS) {
        return 0; // asked again next time
    }
    int version = kNoNumberedVersion;
    for (DWORD index = 0;; ++index) {
        char name[kConfigTextSize];
        // The call replaces nameSize with the length of the name it found, so the full room has to
        // be set again for every index.
        DWORD nameSize = sizeof name;
        // Any error ends the walk, not just the one for no more subkeys; the version then stays
        // kNoNumberedVersion and is cached as such.
        if (RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        int number = 0;
        for (const char* at = name; *at >= '0' && *at <= '9' && number < 100000; ++at) {
            number = number * 10 + (*at - '0');
        }
        if (number > 0) {
            version = number;
            break;
        }
    }
    (void)RegCloseKey(key); // read only: nothing to report
    cachedMajorVersion.store(version);
    return version;
}

// Makes the next caller look at the registry again; keys built before keep the old prefix.
void ResetProductMajorVersionForTesting() {
    cachedMajorVersion.store(0);
}

// Levels run prefix, "Products", host name, host version, tool, language, subkey, as in
// "...\Products\host\11.0\Spelling\1049". No tool, language 0 and a null subkey each drop their
// level.
uint32_t BuildProductKey(const HostInfo* host, int tool, uint16_t language, const char* subkey,
                         char* out, uint32_t size) {
    if (!out || !HostUsable(host)) return kBadArgument;
    const std::string toolPart = tool == toolkind::None ? "" : ToolKeyName(tool);
    const std::string languagePart = language ? std::to_string(language) : "";
    // The language is a level below the tool: without the tool it stands where the tool would.
    if (!JoinKey({Prefix(), "Products", host->name, host->version, toolPart, languagePart,
                  subkey ? subkey : ""},
                 out, size)) {
        return kBadArgument;
    }
    return kOk;
}

// The same scheme without a host: "...\Proofing Tools\Spelling\1049\Normal". These entries are
// shared by all host programs.
uint32_t BuildProofingToolsKey(int tool, uint16_t language, const char* name, char* out,
                               uint32_t size) {
    if (!out) return kBadArgument;
    const std::string toolPart = tool == toolkind::None ? "" : ToolKeyName(tool);
    const std::string languagePart = language ? std::to_string(language) : "";
    if (!JoinKey({Prefix(), "Proofing Tools", toolPart, languagePart, name ? name : ""}, out,
                 size)) {
        return kBadArgument;
    }
    return kOk;
}

// The raw read: type and size go back as the registry layer reports them, so the caller has to
// check the type itself before using the data.
uint32_t ReadProductSetting(const HostInfo* host, int tool, uint16_t language,
                            const char* valueName, void* data, DWORD* size, DWORD* type) {
    if (!valueName || !size) return kBadArgument;
    char key[kConfigTextSize];
    const uint32_t code = ProductKey(host, tool, language, key);
    if (code != kOk) return code;
    return static_cast<uint32_t>(
        ReadConfigValue(HKEY_LOCAL_MACHINE, key, valueName, data, size, type));
}

LONG ReadRegistryValueExpanded(HKEY root, const char* subkey, const char* valueName, void* data,
                               DWORD* size, DWORD* type) {
    return ReadConfigValue(root, subkey, valueName, data, size, type);
}

uint32_t ReadAction(const HostInfo* host, int tool, uint16_t language, DWORD* value) {
    if (!value) return kBadArgument;
    // For other languages the answer is fixed and nothing is read, so the call succeeds even with
    // a null or nameless host.
    if (language != 1049 && language != 1058) {
        *value = 3; // only the Cyrillic sessions decide about foreign words
        return kOk;
    }
    return ReadProductDwordValue(host, tool, language, "Action", value);
}

uint32_t ReadAttached(const HostInfo* host, int tool, uint16_t language, DWORD* value) {
    return ReadProductDwordValue(host, tool, language, "Attached", value);
}

uint32_t ReadOriginalLid(const HostInfo* host, int tool, uint16_t language, DWORD* value) {
    return ReadProductDwordValue(host, tool, language, "Original LID", value);
}

uint32_t ReadProductLid(const HostInfo* host, int tool, DWORD* value) {
    return ReadProductDwordValue(host, tool, 0, "LID", value);
}

// Learning counts only for an attached tool: "Learning" is not even read when "Attached" is 0 or
// missing. Any failed read means off, so the caller cannot tell an error from a cleared flag.
bool ReadLearningFlag(const HostInfo* host, int tool, uint16_t language) {
    DWORD attached = 0;
    DWORD learning = 0;
    return ReadAttached(host, tool, language, &attached) == kOk && attached != 0 &&
           ReadProductDwordValue(host, tool, language, "Learning", &learning) == kOk &&
           learning != 0;
}

uint32_t ReadSupplementDictionaries(const HostInfo* host, int tool, uint16_t language, char* out,
                                    uint32_t size) {
    if (!out || size == 0) return kBadArgument;
    const uint32_t code =
        ReadProductText(host, tool, language, "Supplement dictionaries", out, size);
    // A missing value, or one that is not a text, falls through to the default list. A text too
    // long for the caller and a bad argument are reported instead, since "Normal" would hide them.
    if (code == kOk || code == kTooLong || code == kBadArgument) return code;
    // sizeof counts the terminator, so the default needs 7 bytes and the copy below brings its NUL
    // along.
    if (size < sizeof "Normal") return kTooLong;
    std::memcpy(out, "Normal", sizeof "Normal");
    return kOk;
}

uint32_t ReadProductProgram(const HostInfo* host, int tool, uint16_t language, char* out,
                            uint32_t size) {
    const char* valueName = ToolValueName(tool);
    if (!valueName) return kBadArgument;
    return ReadProductText(host, tool, language, valueName, out, size);
}

uint32_t ReadProductEngine(const HostInfo* host, int tool, uint16_t language, char* out,
                           uint32_t size) {
    return ReadProductText(host, tool, language, "Engine", out, size);
}

// The host is not used: tool entries are found by tool, language and name alone. "Normal" for
// spelling may come from the fallback in ReadToolValue.
uint32_t ReadToolEngine(const HostInfo*, int tool, uint16_t language, const char* name, char* out,
                        uint32_t size) {
    return ReadToolValue(tool, language, name, "Engine", false, out, size);
}

uint32_t ReadToolDictionary(const HostInfo*, int tool, uint16_t language, const char* name,
                            char* out, uint32_t size) {
    return ReadToolValue(tool, language, name, "Dictionary", true, out, size);
}

// Reads the "Active" text of the language's Options key. The value of the same name under a user
// dictionary's key is a number, which ReadUserDictionaryList tests.
uint32_t ReadActiveUserDictionary(uint16_t language, char* out, uint32_t size) {
    if (!out || size == 0) return kBadArgument;
    char key[kConfigTextSize];
    if (!JoinKey({Prefix(), "Options", std::to_string(language)}, key, sizeof key)) {
        return kBadArgument;
    }
    return ReadTextDirect(key, "Active", out, size);
}

uint32_t ReadUserDictionaryPath(const char* name, char* out, uint32_t size) {
    if (!name || !*name || !out || size == 0) return kBadArgument;
    char key[kConfigTextSize];
    // The key is formed before the read: the caller may pass the name's own buffer as out.
    if (!UserDictionaryKey(name, key)) return kBadArgument;
    return ReadTextDirect(key, "Dictionary", out, size);
}

uint32_t ReadUserDictionaryEngine(const char* name, char* out, uint32_t size) {
    if (!name || !*name || !out || size == 0) return kBadArgument;
    char key[kConfigTextSize];
    if (!UserDictionaryKey(name, key)) return kBadArgument;
    return ReadTextDirect(key, "Engine", out, size);
}

// Joins the names of the matching user dictionaries with commas, in enumeration order. Language 0
// takes every language, and includeInactive drops the test of "Active". One subkey that cannot be
// used is passed over without failing the whole list.
uint32_t ReadUserDictionaryList(uint16_t language, char* out, uint32_t size, bool includeInactive) {
    if (!out || size == 0) return kBadArgument;
    out[0] = 0;
    char listKey[kConfigTextSize];
    // Registry key names ignore case, so this is the same key that UserDictionaryKey spells with a
    // capital D.
    if (!JoinKey({Prefix(), "User dictionaries"}, listKey, sizeof listKey)) return kBadArgument;
    CRegKeyEnum walker;
    const LONG opened = OpenConfigEnum(&walker, CRegKeyEnum::kSubKeys, HKEY_LOCAL_MACHINE, listKey);
    if (opened != ERROR_SUCCESS) return static_cast<uint32_t>(opened);
    size_t length = 0;
    for (;;) {
        char name[kConfigTextSize];
        if (walker.NextSubKey(name, sizeof name, nullptr, 0, nullptr) != ERROR_SUCCESS) break;
        char key[kConfigTextSize];
        if (!JoinKey({listKey, name}, key, sizeof key)) continue;
        DWORD lid = 0;
        // A dictionary without a readable "LID" is left out even when every language is asked for.
        if (ReadDword(key, "LID", &lid) != kOk) continue;
        if (language != 0 && lid != language) continue;
        DWORD active = 0;
        if (!includeInactive && (ReadDword(key, "Active", &active) != kOk || active == 0)) {
            continue;
        }
        const size_t nameLength = std::strlen(name);
        // Room for the text so far, a comma unless this is the first name, the name and the
        // terminator: "Normal" followed by "Medical" needs 6 + 1 + 7 + 1 = 15 bytes. A later,
        // shorter name may still fit after one was passed over.
        const size_t need = length + (length ? 1 : 0) + nameLength + 1;
        if (need > size) continue; // left out, never cut
        if (length) out[length++] = ',';
        std::memcpy(out + length, name, nameLength + 1);
        length += nameLength;
    }
    (void)walker.Close(); // read only: nothing to report
    // An empty list is reported as not found, also when names matched but none of them fitted.
    return out[0] ? kOk : kNotFound;
}

// out must have room for kConfigTextSize bytes. Answers 1 only for a folder that is not empty,
// which FindComponentPath relies on.
int GetStartupDir(char* out) {
    if (!out) return 0;
    out[0] = 0;
    char key[kConfigTextSize];
    if (!JoinKey({Prefix(), "Options"}, key, sizeof key)) return 0;
    return ReadTextDirect(key, "Velt startup dir", out, kConfigTextSize) == kOk && out[0] ? 1 : 0;
}

// Goes from the uninstall command to its folder and looks for setup32.inf there. On success both
// the result and *size are the path's length without the terminator; when the search fails out is
// empty and *size is 0.
uint32_t FindSetupInfPath(char* out, DWORD* size) {
    if (!out || !size || *size == 0) return 0;
    const DWORD capacity = *size;
    out[0] = 0;
    char text[kConfigTextSize];
    DWORD got = sizeof text;
    DWORD type = REG_NONE;
    // The uninstall record is the installer's, in the system's own view.
    LONG result =
        ReadRegistryValue(HKEY_LOCAL_MACHINE, kUninstallVelt, "UninstallString", text, &got, &type);
    result = EndRegistryText(result, type, text, sizeof text, &got);
    if (result != ERROR_SUCCESS || !IsText(type)) {
        *size = 0;
        return 0;
    }
    std::string command = text;
    if (!command.empty() && command[0] == '"') {
        const size_t close = command.find('"', 1);
        // The text between the quotes starts at 1, so its length is close - 1: in "\"ab\" /u" the
        // closing quote is at 3 and two characters are taken. Without a closing quote the rest of
        // the command is used.
        command = command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    const size_t slash = command.find_last_of("\\/");
    if (slash == std::string::npos) {
        *size = 0;
        return 0;
    }
    const std::string folder = command.substr(0, slash);
    char found[MAX_PATH];
    const DWORD length =
        SearchPathA(folder.c_str(), "setup32.inf", nullptr, sizeof found, found, nullptr);
    // SearchPathA answers the size it needs when the buffer is too small, so a length at or above
    // the buffer's size means that nothing usable was written. The caller's capacity must exceed
    // the length to hold the terminator.
    if (length == 0 || length >= sizeof found || length >= capacity) {
        *size = 0;
        return 0;
    }
    std::memcpy(out, found, length + 1);
    *size = length;
    return length;
}

const char* GetAppNameFromSetupInf() {
    // One buffer per thread: the pointer holds until the same thread calls again, which overwrites
    // the name, or ends. The answer is never null, only empty when no setup file is found.
    thread_local char name[kConfigTextSize];
    name[0] = 0;
    char path[MAX_PATH];
    DWORD size = sizeof path;
    if (!FindSetupInfPath(path, &size)) return name;
    (void)ReadIniValue("APP_NAME", "NAME", "VELT X.X", name, sizeof name, path); // the length
    return name;
}

// Walks the values of a component key, where the value's name is a product code and its data a
// path, and takes the first path outside the suite's startup folder that fits. The path comes back
// in upper case, and *size counts its terminator, unlike in FindSetupInfPath.
int FindComponentPath(const char* key, char* out, DWORD* size) {
    if (!key || !out || !size) return 0;
    char startup[kConfigTextSize];
    // An empty folder name would be found in every path and so rule out all of them; GetStartupDir
    // fails for one.
    if (!GetStartupDir(startup)) return 0;
    const std::string startupUpper = Upper(startup);
    HKEY handle = nullptr;
    const REGSAM access = KEY_QUERY_VALUE | ConfigViewFlag();
    NoteConfigAccess(access);
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, access, &handle) != ERROR_SUCCESS) {
        return 0;
    }
    int found = 0;
    for (DWORD index = 0; !found; ++index) {
        char name[kConfigTextSize];
        DWORD nameSize = sizeof name;
        char data[kConfigTextSize];
        DWORD dataSize = sizeof data;
        DWORD type = REG_NONE;
        LONG result = RegEnumValueA(handle, index, name, &nameSize, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data), &dataSize);
        result = EndRegistryText(result, type, data, sizeof data, &dataSize);
        if (result != ERROR_SUCCESS) break;
        if (!IsText(type) || !IsInstalledProductCode(name)) continue;
        const std::string path = Upper(data);
        if (path.find(startupUpper) != std::string::npos) continue; // the suite's own files
        if (path.size() + 1 > *size) continue;
        std::memcpy(out, path.c_str(), path.size() + 1);
        // A drive written as "C?\DIR" becomes "C:\DIR". The first test keeps an empty path from
        // being looked at past its terminator.
        if (out[0] && out[1] == '?') out[1] = ':';
        *size = static_cast<DWORD>(path.size() + 1);
        found = 1;
    }
    (void)RegCloseKey(handle); // read only: nothing to report
    return found;
}

// Tries the installer's records for each generation, newest first, then the shared proofing tools
// key. The text goes to out, and *size changes only on success, to the length with its terminator.
uint16_t FindOfficeProofingTool(int tool, uint16_t language, char* out, DWORD* size,
                                bool dictionary) {
    if (tool != toolkind::Spelling || !out || !size || *size == 0) return 0;
    const int generations6[] = {9};
    const int generations[] = {11, 10, 9};
    // Major version 6, which is also the answer when no numbered subkey exists, looks at
    // generation 9 alone; any other, 0 included, tries 11, 10 and 9.
    const bool six = GetProductMajorVersion() == 6;
    const int* begin = six ? generations6 : generations;
    const int count = six ? 1 : 3;
    const REGSAM view = ConfigViewFlag();
    for (int i = 0; i < count; ++i) {
        SpellingComponents codes{};
        if (!FindSpellingComponents(language, begin[i], &codes)) continue;
        char format[kConfigTextSize];
        GetInstallerComponentsKeyFormat(begin[i], format, sizeof format, view);
        // The code takes the place of the format's "%s"; the format is never given to printf.
        std::string key = format;
        const size_t at = key.find("%s");
        if (at == std::string::npos) continue;
        key.replace(at, 2, dictionary ? codes.dictionary : codes.engine);
        if (key.size() >= kConfigTextSize) continue;
        // Every generation starts with the caller's full room, and *size stays as it was for the
        // shared key's read below.
        DWORD found = *size;
        if (FindComponentPath(key.c_str(), out, &found)) {
            *size = found;
            return language;
        }
    }
    char key[kConfigTextSize];
    if (!JoinKey({kSharedSpelling, std::to_string(language), "Normal"}, key, sizeof key)) return 0;
    if (ReadTextBuffered(key, dictionary ? "Dictionary" : "Engine", out, *size) != kOk) return 0;
    *size = static_cast<DWORD>(std::strlen(out) + 1);
    return language;
}
