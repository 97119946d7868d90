/*
 * Registers proofing tools by joining a directory with file names and storing the two paths under
 * a tool, language and kind key, and removes such registrations again. The Word 7 and shared
 * variants pass different base keys to the same writer and remover, while the Works variant hands
 * over to the Works functions. A step that succeeded is not undone when a later one fails.
 */
#include "registry/win32/toolregistration.h"

#include <cstdio>
#include <cstring>

#include "registry/hosttable.h"
#include "registry/suitekey.h"
#include "registry/win32/regaccess.h"
#include "registry/win32/toollookup.h"
#include "registry/win32/works.h"

namespace {

constexpr REGSAM kEntryRights =
    KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS;

// RegCreateKeyExA opens a key that already exists, so registering again overwrites its values in
// place. The class name labels the key and sets no value type; it is a mutable array because the
// API takes a non-const pointer.
LONG CreateEntryKey(HKEY parent, const char* subkey, HKEY* key) {
    char className[] = "REG_SZ";
    DWORD disposition = 0;
    return RegCreateKeyExA(parent, subkey, 0, className, REG_OPTION_NON_VOLATILE, kEntryRights,
                           nullptr, key, &disposition);
}

LONG SetText(HKEY key, const char* name, const char* text) {
    // The size counts the terminating null, as REG_SZ requires: "abc" is stored as 4 bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

// "%s\%s" into a buffer of 260 characters; false when it does not fit.
bool JoinTwo(char (&out)[kRegistryKeySize], const char* first, const char* second) {
    const int length = std::snprintf(out, sizeof out, "%s\\%s", first, second);
    // snprintf returns the length without the terminator, so 259 characters fit and 260 do not.
    return length >= 0 && static_cast<size_t>(length) < sizeof out;
}

} // namespace

LONG WriteProofingToolEntry(HKEY root, const char* toolKey, const char* enginePath,
                            const char* dictionaryPath, int dictionaryKind, uint16_t language) {
    const char* kind = GetDictionaryKindName(dictionaryKind);
    if (!kind) return ERROR_INVALID_PARAMETER;
    // Room for the longest language number, 65535, its backslash and a kind name of up to 23
    // characters; a longer name is refused before a key is created.
    char entry[30];
    const int length =
        std::snprintf(entry, sizeof entry, "%u\\%s", static_cast<unsigned>(language), kind);
    if (length < 0 || static_cast<size_t>(length) >= sizeof entry) return ERROR_INVALID_PARAMETER;
    HKEY tool = nullptr;
    LONG result = CreateEntryKey(root, toolKey, &tool);
    if (result != ERROR_SUCCESS) return result;
    HKEY key = nullptr;
    result = CreateEntryKey(tool, entry, &key);
    if (result == ERROR_SUCCESS) {
        // A failed "Dictionary" is not reported when "Engine" is then set: the engine is the
        // registration.
        (void)SetText(key, "Dictionary", dictionaryPath);
        result = SetText(key, "Engine", enginePath);
        (void)RegCloseKey(key); // the values are set or their failure is the answer
    }
    (void)RegCloseKey(tool); // likewise
    return result;
}

LONG WriteProofingToolKey(HKEY root, const char* baseKey, const char* directory,
                          const char* toolName, const char* engineFile, const char* dictionaryFile,
                          uint16_t language) {
    char engine[kRegistryKeySize];
    char dictionary[kRegistryKeySize];
    char toolKey[kRegistryKeySize];
    // All three joins come before the first registry write, so a path that is too long leaves the
    // registry untouched. The join adds the backslash itself: C:\Tools and spell.dll become
    // C:\Tools\spell.dll.
    if (!JoinTwo(engine, directory, engineFile) ||
        !JoinTwo(dictionary, directory, dictionaryFile) || !JoinTwo(toolKey, baseKey, toolName)) {
        return ERROR_INVALID_PARAMETER;
    }
    return WriteProofingToolEntry(root, toolKey, engine, dictionary, 0, language);
}

int RegisterWord7ProofingTool(int toolKind, const char* directory, const char* engineFile,
                              const char* dictionaryFile, uint16_t language) {
    const char* tool = GetToolName(toolKind, 1);
    if (!tool) return 0;
    // The new-user write runs even when the current user's fails, so an answer of 0 can still
    // leave one of the two keys written.
    const LONG user = WriteProofingToolKey(HKEY_CURRENT_USER, kWord7ProofingTools, directory, tool,
                                           engineFile, dictionaryFile, language);
    const LONG newUsers =
        WriteProofingToolKey(HKEY_LOCAL_MACHINE, kWord7NewUserProofingTools, directory, tool,
                             engineFile, dictionaryFile, language);
    return user == ERROR_SUCCESS && newUsers == ERROR_SUCCESS ? 1 : 0;
}

int RegisterSharedProofingTool(const char* toolName, const char* directory, const char* engineFile,
                               const char* dictionaryFile, uint16_t language) {
    return WriteProofingToolKey(HKEY_LOCAL_MACHINE, kSharedProofingTools, directory, toolName,
                                engineFile, dictionaryFile, language) == ERROR_SUCCESS
               ? 1
               : 0;
}

int RemoveProofingToolKey(HKEY root, const char* baseKey, const char* toolName, uint16_t language) {
    if (!toolName) return 0;
    char key[kRegistryKeySize];
    // The key stops at the language, so the dictionary kinds below it go together.
    const int length = std::snprintf(key, sizeof key, "%s\\%s\\%u", baseKey, toolName,
                                     static_cast<unsigned>(language));
    if (length < 0 || static_cast<size_t>(length) >= sizeof key) return 0;
    // A key that is already absent counts as removed, so a repeated removal still answers 1.
    if (!RegKeyPartsExist(root, key, nullptr, nullptr)) return 1;
    return DeleteRegistryKey(root, key, TRUE) == ERROR_SUCCESS ? 1 : 0;
}

int RemoveWord7ProofingTool(uint16_t language, int toolKind) {
    const char* tool = GetToolName(toolKind, 1);
    // Both removals finish before their answers are combined, so a failure for the current user
    // does not keep the new-user key in place.
    const int user = RemoveProofingToolKey(HKEY_CURRENT_USER, kWord7ProofingTools, tool, language);
    const int newUsers =
        RemoveProofingToolKey(HKEY_LOCAL_MACHINE, kWord7NewUserProofingTools, tool, language);
    return user && newUsers ? 1 : 0;
}

int RemoveSharedProofingTool(int toolKind, uint16_t language, int officeClass) {
    return RemoveProofingToolKey(HKEY_LOCAL_MACHINE, kSharedProofingTools,
                                 GetToolName(toolKind, officeClass), language);
}

int RemoveWorksProofingTool(uint32_t newDefaultLanguage, uint16_t language, int toolKind) {
    const int removed = toolKind == toolkind::Hyphenation
                            ? RemoveWorksHyphenator(language)
                            : RemoveWorksDictEntries(toolKind, language);
    // Bits above the low 16 are dropped: 0x10409 gives 1033, while 0x10000 gives 0 and so clears
    // the default.
    const uint16_t newDefault = static_cast<uint16_t>(newDefaultLanguage & 0xFFFF);
    const int defaulted = newDefault == 0 ? ClearWorksDefaultTool(toolKind)
                                          : SetWorksDefaultTool(newDefault, toolKind);
    return removed && defaulted ? 1 : 0;
}
