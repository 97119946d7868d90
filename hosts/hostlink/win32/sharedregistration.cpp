/*
 * Keeps proofing tool entries in the registry, each a key of tool, language and dictionary type
 * that holds a "Dictionary" and an "Engine" path. Registering the suite's tool first copies
 * whatever entry stands in the shared place to a saved key, then writes the suite's paths over it.
 * Restoring reads the saved pair: two non-empty paths go back, anything else means there was no
 * earlier tool and at most the suite's own entry is deleted. Nothing is held in memory between
 * calls, so the saved key is the only link between registering and restoring.
 */
#include "hosts/hostlink/win32/sharedregistration.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "hosts/hostlink/names.h"
#include "hosts/hostlink/suitekeys.h"
#include "hosts/hostlink/textfit.h"
#include "hosts/hostlink/win32/attachstate.h"
#include "hosts/hostlink/win32/configtext.h"
#include "hosts/hostlink/win32/suitefolders.h"
#include "registry/pathjoin.h"
#include "registry/win32/regaccess.h"

namespace hostlink {

namespace {

// The size counts the terminating NUL, so an empty text is still stored as a value of one byte.
// The saved state relies on this to record that there was no tool.
LONG WriteText(HKEY root, const char* key, const char* name, const char* text) {
    return WriteConfigValue(root, key, name, REG_SZ, text,
                            static_cast<DWORD>(std::strlen(text) + 1));
}

// A key that cannot be opened or counted is reported as not empty, so the caller leaves it alone
// instead of deleting something it could not inspect.
bool KeyIsEmpty(HKEY root, const char* key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE | ConfigViewFlag(), &handle) != ERROR_SUCCESS) {
        return false;
    }
    DWORD subkeys = 0;
    DWORD values = 0;
    const LONG result = QueryRegKeyCounts(handle, &subkeys, &values);
    (void)RegCloseKey(handle); // only read
    return result == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

} // namespace

LONG WriteProofingEntry(HKEY root, const char* key, const char* enginePath,
                        const char* dictionaryPath, int dictionaryType, int language) {
    const char* typeName = GetDictionaryTypeName(dictionaryType);
    char entry[kPathSize];
    // The entry key is built before anything is written. A key "base\tool" with language 1033 and
    // the normal type becomes "base\tool\1033\Normal".
    if (!typeName || !key || !enginePath || !dictionaryPath ||
        !FormatFitting(entry, sizeof entry, "%s\\%d\\%s", key, language, typeName)) {
        return ERROR_INVALID_PARAMETER;
    }
    // A failed first write ends the call, so "Engine" is not touched and keeps whatever it named
    // before.
    const LONG result = WriteText(root, entry, "Dictionary", dictionaryPath);
    if (result != ERROR_SUCCESS) return result;
    return WriteText(root, entry, "Engine", enginePath);
}

LONG RegisterProofingEntry(HKEY root, const char* baseKey, const char* folder,
                           const char* toolKeyName, const char* moduleFile, const char* lexiconFile,
                           int language) {
    char toolKey[kPathSize];
    char engine[kPathSize];
    char dictionary[kPathSize];
    // All three texts must fit before the first write; a path that is too long therefore leaves
    // the registry as it was.
    if (!baseKey || !toolKeyName || !folder || !moduleFile || !lexiconFile ||
        !FormatFitting(toolKey, sizeof toolKey, "%s\\%s", baseKey, toolKeyName) ||
        !JoinPath(folder, moduleFile, engine, sizeof engine) ||
        !JoinPath(folder, lexiconFile, dictionary, sizeof dictionary)) {
        return ERROR_INVALID_PARAMETER;
    }
    return WriteProofingEntry(root, toolKey, engine, dictionary, kNormalDictionaryType, language);
}

int ReadProofingEntryValue(HKEY root, const char* baseKey, const char* toolKeyName, int language,
                           int dictionaryType, const char* valueName, char* out, uint32_t size) {
    if (!out || size == 0) return 0;
    // Emptied before the remaining checks, so a caller that ignores the result of a failed lookup
    // finds an empty text and not old buffer contents.
    out[0] = 0;
    const char* typeName = GetDictionaryTypeName(dictionaryType);
    char key[kPathSize];
    if (!baseKey || !toolKeyName || !typeName || !valueName ||
        !FormatFitting(key, sizeof key, "%s\\%s\\%d\\%s", baseKey, toolKeyName, language,
                       typeName)) {
        return 0;
    }
    char text[kPathSize];
    DWORD textSize = sizeof text;
    DWORD type = REG_NONE;
    // An empty text or a value of another type counts the same as a missing one. The text goes
    // through a local buffer because the caller's may be smaller.
    if (ReadConfigValue(root, key, valueName, text, &textSize, &type) != ERROR_SUCCESS ||
        type != REG_SZ || !text[0]) {
        return 0;
    }
    return FormatFitting(out, size, "%s", text);
}

int SaveProofingConnection(const char* folder, const char* toolKeyName, const char* moduleFile,
                           const char* lexiconFile, int language) {
    const int major = SuiteMajorVersion();
    char shared[kPathSize];
    char saved[kPathSize];
    char engine[kPathSize];
    char dictionary[kPathSize];
    // Both keys and both of the suite's own paths are prepared first, since the paths are needed
    // below to recognise an entry the suite wrote itself.
    if (!major || !folder || !moduleFile || !lexiconFile ||
        !BuildSharedProofingEntryKey(toolKeyName, language, shared, sizeof shared) ||
        !BuildSavedConnectionKey(major, toolKeyName, language, saved, sizeof saved) ||
        !JoinPath(folder, moduleFile, engine, sizeof engine) ||
        !JoinPath(folder, lexiconFile, dictionary, sizeof dictionary)) {
        return 0;
    }
    char currentEngine[kPathSize];
    char currentDictionary[kPathSize];
    const bool haveEngine = ReadConfigText(HKEY_LOCAL_MACHINE, shared, "Engine", currentEngine);
    const bool haveDictionary =
        ReadConfigText(HKEY_LOCAL_MACHINE, shared, "Dictionary", currentDictionary);
    // Half an entry counts as none: if just one path is readable, both are emptied, so a restore
    // never puts back an engine without its dictionary.
    if (!haveEngine || !haveDictionary) {
        // The saved state records that there was no tool.
        currentEngine[0] = 0;
        currentDictionary[0] = 0;
    } else if (strcasecmp(currentEngine, engine) == 0 &&
               strcasecmp(currentDictionary, dictionary) == 0) {
        // Saving at this point would replace the original with the suite's own paths, and a later
        // restore would bring back the suite's tool instead of the one it displaced. This is what
        // lets registration be repeated.
        return 1; // the suite's own registration: the saved original stays as it is
    }
    if (WriteText(HKEY_LOCAL_MACHINE, saved, "Dictionary", currentDictionary) != ERROR_SUCCESS ||
        WriteText(HKEY_LOCAL_MACHINE, saved, "Engine", currentEngine) != ERROR_SUCCESS) {
        return 0;
    }
    return 1;
}

int RegisterSharedProofingTool(const char* toolKeyName, const char* folder, const char* moduleFile,
                               const char* lexiconFile, int language) {
    // The order matters: once the shared entry is overwritten, the previous paths can be recovered
    // only from the saved key.
    if (!SaveProofingConnection(folder, toolKeyName, moduleFile, lexiconFile, language)) return 0;
    return RegisterProofingEntry(HKEY_LOCAL_MACHINE, kSharedProofingKey, folder, toolKeyName,
                                 moduleFile, lexiconFile, language) == ERROR_SUCCESS
               ? 1
               : 0;
}

int RestoreProofingConnection(const char* toolKeyName, int language) {
    const int major = SuiteMajorVersion();
    char shared[kPathSize];
    char saved[kPathSize];
    if (!major || !BuildSharedProofingEntryKey(toolKeyName, language, shared, sizeof shared) ||
        !BuildSavedConnectionKey(major, toolKeyName, language, saved, sizeof saved)) {
        return 0;
    }
    char engine[kPathSize];
    char dictionary[kPathSize];
    // A saved value that cannot be read reads as empty: there was no tool.
    (void)ReadConfigText(HKEY_LOCAL_MACHINE, saved, "Engine", engine);
    (void)ReadConfigText(HKEY_LOCAL_MACHINE, saved, "Dictionary", dictionary);
    // One empty path is enough to treat the saved state as no tool, matching the pair of empty
    // texts that saving writes.
    if (engine[0] && dictionary[0]) {
        return WriteText(HKEY_LOCAL_MACHINE, shared, "Dictionary", dictionary) == ERROR_SUCCESS &&
                       WriteText(HKEY_LOCAL_MACHINE, shared, "Engine", engine) == ERROR_SUCCESS
                   ? 1
                   : 0;
    }
    // There was no tool before the suite's: only the suite's own entry goes.
    char folder[kPathSize];
    uint32_t folderLength = 0;
    char current[kPathSize];
    // With no engine named there is no entry to take away, which counts as success.
    if (!ReadConfigText(HKEY_LOCAL_MACHINE, shared, "Engine", current) || !current[0]) return 1;
    // A prefix comparison without regard to case. The folder ends in a backslash, so "C:\Suite\"
    // matches "c:\suite\tool.dll" but not "C:\Suite2\tool.dll". When the folder cannot be found
    // out, ownership is unproven and the entry stays too.
    if (!GetSuiteUninstallFolder(folder, sizeof folder, &folderLength) ||
        strncasecmp(current, folder, folderLength) != 0) {
        return 1; // another program's entry stays
    }
    if (DeleteConfigKey(HKEY_LOCAL_MACHINE, shared, TRUE) != ERROR_SUCCESS) return 0;
    char languageKey[kPathSize];
    // The language key is the parent of the entry just deleted, so it can be found empty only
    // after that deletion. If it still holds other types or values it is kept, and the call
    // succeeds all the same.
    if (FormatFitting(languageKey, sizeof languageKey, "%s\\%s\\%d", kSharedProofingKey,
                      toolKeyName, language) &&
        KeyIsEmpty(HKEY_LOCAL_MACHINE, languageKey) &&
        DeleteConfigKey(HKEY_LOCAL_MACHINE, languageKey, FALSE) != ERROR_SUCCESS) {
        return 0;
    }
    return 1;
}

} // namespace hostlink
