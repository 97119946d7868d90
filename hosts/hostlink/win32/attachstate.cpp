/*
 * Keeps the record of a proofing tool attached to a host as registry values under
 * HKEY_LOCAL_MACHINE, and looks for the English tool that the record names. WriteHostToolState and
 * WriteHostToolStateEx first run FindPreviousEnglishTool, turn its answer into the action and
 * English language values, and pass these to WriteRecord, which writes the values one by one. The
 * search and the dictionary list share ForEachSubkey, a walk in index order. The suite's major
 * version is asked for on each use, and 0 stops the writers and the lookups that need it in their
 * key path.
 */
#include "hosts/hostlink/win32/attachstate.h"

#include <strings.h>

#include <cstdlib>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "hosts/hostlink/names.h"
#include "hosts/hostlink/suitekeys.h"
#include "hosts/hostlink/textfit.h"
#include "hosts/hostlink/win32/configtext.h"
#include "registry/win32/hostfiles.h"

namespace hostlink {

namespace {

constexpr DWORD kEnglishDefault = 1033;
// The order here gives no preference: the search takes the first match in the order of the
// registry's subkeys.
constexpr int kEnglishLanguages[] = {1033, 2057, 3081};

LONG WriteDword(const char* key, const char* name, DWORD value) {
    return WriteConfigValue(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof value);
}

// A REG_DWORD of four bytes, else absent.
bool ReadDword(HKEY root, const char* key, const char* name, DWORD* value) {
    // Read into a local first, so that the caller's value stays as it was when the read fails or
    // the type or size is wrong.
    DWORD data = 0;
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    if (ReadConfigValue(root, key, name, &data, &size, &type) != ERROR_SUCCESS) return false;
    if (type != REG_DWORD || size != sizeof data) return false;
    *value = data;
    return true;
}

// The buffer is taken as a reference to an array, so sizeof key is the whole buffer and not the
// size of a pointer.
bool AttachStateKey(int kind, int language, const char* applicationId,
                    const char* applicationVersion, int nameVariant, char (&key)[kPathSize]) {
    const int major = SuiteMajorVersion();
    if (major == 0) return false;
    return BuildAttachStateKey(major, applicationId, applicationVersion,
                               GetToolKeyName(kind, nameVariant), language, key, sizeof key);
}

// The whole name must match: "2057" passes, "02057" and "2057x" do not. FindPreviousEnglishTool
// relies on this when it turns the name into a number without further checks.
bool IsEnglishSubkey(const char* name) {
    for (int language : kEnglishLanguages) {
        if (std::to_string(language) == name) return true;
    }
    return false;
}

// The key and entry FindPreviousEnglishTool walks; false when the kind has no tool key name.
bool EnglishSearchKey(int kind, int nameVariant, int place, HKEY* root, char (&key)[kPathSize],
                      const char** entry) {
    const char* toolKeyName = GetToolKeyName(kind, nameVariant);
    if (!toolKeyName) return false;
    const int major = SuiteMajorVersion();
    // Only spelling has this place. Any other kind asked for with kSuiteEntries falls through to
    // the "Original" entries at the end.
    if (place == englishplace::kSuiteEntries && kind == toolkind::kSpelling) {
        *root = HKEY_LOCAL_MACHINE;
        *entry = kNormalEntry;
        // Language 0 is passed because the walk needs the key above the languages, whose subkeys
        // are the language numbers.
        return major && BuildSuiteProofingKey(major, toolKeyName, 0, key, sizeof key);
    }
    // This path holds no suite version, so Word 95's entries can be searched even while the major
    // version is 0.
    if (place == englishplace::kWord95Entries) {
        *root = HKEY_CURRENT_USER;
        *entry = kNormalEntry;
        return FormatFitting(key, sizeof key, "%s\\%s", kWord95ProofingKey, toolKeyName);
    }
    *root = HKEY_LOCAL_MACHINE;
    *entry = kOriginalEntry;
    return major && BuildSuiteProofingKey(major, toolKeyName, 0, key, sizeof key);
}

// Calls visit with each subkey name of root\key in index order until it answers true; the
// registry library's walker goes from the last index down, and these lists are first-found.
template <typename Visit> void ForEachSubkey(HKEY root, const char* key, Visit visit) {
    HKEY handle = nullptr;
    const REGSAM access = KEY_ENUMERATE_SUB_KEYS | ConfigViewFlag();
    NoteConfigAccess(access);
    if (RegOpenKeyExA(root, key, 0, access, &handle) != ERROR_SUCCESS) return;
    // Visitors must not add or delete subkeys of this key, as that would shift the indexes still
    // to come.
    for (DWORD index = 0;; ++index) {
        char name[kPathSize];
        // Set again on each turn, since RegEnumKeyExA replaces it with the length of the name it
        // returned; a short name would otherwise shrink the room for the next one.
        DWORD size = sizeof name;
        if (RegEnumKeyExA(handle, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break; // the end, or a name past 260 bytes: no key of these lists is that long
        }
        if (visit(name)) break;
    }
    RegCloseKey(handle);
}

// The English tool's language for the record, and whether one was found.
DWORD EnglishLanguage(int found) {
    return found ? static_cast<DWORD>(found) : kEnglishDefault;
}

// What the two public writers differ in, gathered so that WriteRecord can keep one order of writes
// for both.
struct StateRecord {
    int kind;
    int language;
    DWORD englishLanguage;
    DWORD action;
    // Grammar gets "Original LID" only when this is set; the other kinds get it in either case.
    bool originalLidForGrammar;
    bool hasSavedLanguage;
    DWORD savedLanguage;
};

int WriteRecord(const char* stateKey, const StateRecord& record) {
    // Everything that can be refused beforehand is refused here, before the first write. Later
    // failures leave the values already written in place.
    if (!stateKey || !*stateKey || SuiteMajorVersion() == 0) return 0;
    const bool spelling = record.kind == toolkind::kSpelling;
    const bool hyphenation = IsHyphenationKind(record.kind);
    if (spelling && WriteDword(stateKey, "Learning", 1) != ERROR_SUCCESS) return 0;
    if (record.kind != toolkind::kGrammar || record.originalLidForGrammar) {
        if (WriteDword(stateKey, "Original LID", record.englishLanguage) != ERROR_SUCCESS) return 0;
    }
    if (WriteDword(stateKey, "Action", record.action) != ERROR_SUCCESS) return 0;
    if (hyphenation && WriteDword(stateKey, "Quality", 1) != ERROR_SUCCESS) return 0;
    if (record.hasSavedLanguage &&
        WriteDword(stateKey, "Saved LID", record.savedLanguage) != ERROR_SUCCESS) {
        return 0;
    }
    // Follows the language and action values, so a failure in one of those does not newly mark the
    // tool as attached.
    if (WriteDword(stateKey, "Attached", 1) != ERROR_SUCCESS) return 0;
    if (spelling) {
        const std::string list = ListSupplementDictionaries(record.kind, record.language);
        // The size counts the terminating NUL, as REG_SZ data should: "Normal" is written as 7
        // bytes.
        if (WriteConfigValue(HKEY_LOCAL_MACHINE, stateKey, "Supplement dictionaries", REG_SZ,
                             list.c_str(), static_cast<DWORD>(list.size() + 1)) != ERROR_SUCCESS) {
            return 0;
        }
    }
    return 1;
}

} // namespace

int SuiteMajorVersion() {
    return GetProductMajorVersion();
}

int SetHostToolAttached(int kind, int language, const char* applicationId,
                        const char* applicationVersion, int nameVariant, DWORD value) {
    char key[kPathSize];
    if (!AttachStateKey(kind, language, applicationId, applicationVersion, nameVariant, key)) {
        return 0;
    }
    return WriteDword(key, "Attached", value) == ERROR_SUCCESS ? 1 : 0;
}

DWORD GetHostToolAttached(int kind, int language, const char* applicationId,
                          const char* applicationVersion, int nameVariant) {
    char key[kPathSize];
    if (!AttachStateKey(kind, language, applicationId, applicationVersion, nameVariant, key)) {
        return 0;
    }
    DWORD value = 0;
    // A stored 0 and a missing value look the same to the caller.
    return ReadDword(HKEY_LOCAL_MACHINE, key, "Attached", &value) ? value : 0;
}

// Takes the tool's key name itself, where the "Attached" functions derive it from kind and
// variant; the name must be the one the record was written under, or 0 comes back.
DWORD GetSavedLanguage(const char* applicationId, const char* applicationVersion,
                       const char* toolKeyName, int language) {
    const int major = SuiteMajorVersion();
    char key[kPathSize];
    if (major == 0 || !BuildAttachStateKey(major, applicationId, applicationVersion, toolKeyName,
                                           language, key, sizeof key)) {
        return 0;
    }
    DWORD value = 0;
    return ReadDword(HKEY_LOCAL_MACHINE, key, "Saved LID", &value) ? value : 0;
}

int ProofingToolFilesExist(HKEY root, const char* key, const char* languageSubkey,
                           const char* entry) {
    char entryKey[kPathSize];
    // The three parts make a path such as key\1033\Normal. One that does not fit counts as missing
    // files, since a cut path could name another entry.
    if (!key || !languageSubkey || !entry ||
        !FormatFitting(entryKey, sizeof entryKey, "%s\\%s\\%s", key, languageSubkey, entry)) {
        return 0;
    }
    char dictionary[kPathSize];
    char engine[kPathSize];
    // ReadConfigText also succeeds on an empty text, so emptiness needs its own test.
    if (!ReadConfigText(root, entryKey, "Dictionary", dictionary) || !dictionary[0]) return 0;
    if (!ReadConfigText(root, entryKey, "Engine", engine) || !engine[0]) return 0;
    return FileExists(dictionary) && FileExists(engine) ? 1 : 0;
}

int FindPreviousEnglishTool(int kind, int nameVariant, int place) {
    HKEY root = HKEY_LOCAL_MACHINE;
    char key[kPathSize];
    const char* entry = nullptr;
    if (!EnglishSearchKey(kind, nameVariant, place, &root, key, &entry)) return 0;
    int found = 0;
    // With subkeys 1031, 2057 and 1033 in that order, 1031 is passed over as not English; 2057
    // ends the walk if its files exist, and otherwise 1033 is tried. The language number itself is
    // the flag that stops the walk.
    ForEachSubkey(root, key, [&](const char* name) {
        if (IsEnglishSubkey(name) && ProofingToolFilesExist(root, key, name, entry)) {
            found = std::atoi(name);
        }
        return found != 0;
    });
    return found;
}

std::string ListSupplementDictionaries(int kind, int language) {
    // The list starts with this entry whether or not the key exists, so the answer is never empty,
    // even with the major version unknown.
    std::string list = kNormalEntry;
    const int major = SuiteMajorVersion();
    char key[kPathSize];
    if (major == 0 ||
        !BuildSuiteProofingKey(major, GetToolKeyName(kind, 1), language, key, sizeof key)) {
        return list;
    }
    ForEachSubkey(HKEY_LOCAL_MACHINE, key, [&](const char* name) {
        if (strcasecmp(name, kOriginalEntry) != 0 && strcasecmp(name, kNormalEntry) != 0) {
            list += ',';
            list += name;
        }
        // Never stops the walk, as every name is wanted. Subkeys Original, Normal and Medical give
        // "Normal,Medical".
        return false;
    });
    return list;
}

int WriteHostToolState(const char* stateKey, int kind, int language, int nameVariant, int place) {
    const int found = FindPreviousEnglishTool(kind, nameVariant, place);
    // Only hyphenation without an English tool gets 0; spelling and grammar get 1 whether or not
    // one was found.
    const DWORD action = found || !IsHyphenationKind(kind) ? 1 : 0;
    return WriteRecord(stateKey, {kind, language, EnglishLanguage(found), action, false, false, 0});
}

int WriteHostToolStateEx(const char* stateKey, int kind, int language, DWORD savedLanguage,
                         int nameVariant) {
    const int found = FindPreviousEnglishTool(kind, nameVariant, englishplace::kSuiteOriginals);
    // Starts from 1 and is cleared in two cases, both without an English tool: hyphenation under
    // any host, and spelling when the state key's path contains OUTLOOK in any case of letters. A
    // null state key skips the text search and is then refused by WriteRecord.
    DWORD action = 1;
    if (!found && IsHyphenationKind(kind)) action = 0;
    if (!found && kind == toolkind::kSpelling && stateKey && FindTextNoCase(stateKey, "OUTLOOK")) {
        action = 0;
    }
    return WriteRecord(stateKey,
                       {kind, language, EnglishLanguage(found), action, true, true, savedLanguage});
}

} // namespace hostlink
