/*
 * Keeps the suite's entries in Works' proofing-tool list, all under one key path. Spelling and
 * thesaurus use numbered values such as "SpellDict1", whose text names the language and the tool;
 * hyphenation uses one value per language, with the language in the value's name and two file
 * paths in its text. Attaching writes such an entry and then the tool's default value, while
 * removing entries and clearing defaults are separate calls. The calls that take a tool kind get
 * their value names and registry root from one table.
 */
#include "registry/win32/works.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "registry/hosttable.h"
#include "registry/workstext.h"
#include "registry/win32/regaccess.h"

namespace {

constexpr const char* kDefaultLanguageName = "Russian";
constexpr const char* kHyphenate = "Hyphenate";
constexpr const char* kHyphenateDefault = "HyphenateDefault";
// Counts the closing zero, so a slot name has 29 characters at most.
constexpr uint32_t kSlotNameSize = 30;

struct WorksTool {
    const char* name;
    const char* slotPrefix; // none for the hyphenator
    const char* defaultValue;
    // WriteWorksDefaultTool picks its root from the value's name instead of this field, so the two
    // must be changed together.
    HKEY defaultRoot;
};

// Spelling, thesaurus and hyphenation; grammar and others have none.
const WorksTool* ToolOfKind(int toolKind) {
    static const WorksTool kSpelling = {"Spelling", "SpellDict", "SpellDefault", HKEY_CURRENT_USER};
    static const WorksTool kThesaurus = {"Thesaurus", "ThesDict", "ThesDefault", HKEY_CURRENT_USER};
    static const WorksTool kHyphenation = {kHyphenate, nullptr, kHyphenateDefault,
                                           HKEY_LOCAL_MACHINE};
    switch (toolKind) {
    case toolkind::Spelling:
        return &kSpelling;
    case toolkind::Thesaurus:
        return &kThesaurus;
    case toolkind::Hyphenation:
        return &kHyphenation;
    default:
        return nullptr;
    }
}

// The size of a REG_SZ value includes its closing zero, hence the plus 1.
LONG WriteText(HKEY root, const char* name, const char* text) {
    return WriteRegistryValue(root, kWorksToolsKey, name, REG_SZ, text,
                              static_cast<DWORD>(std::strlen(text) + 1));
}

// A value that was already absent counts as removed, so clearing twice succeeds both times.
bool IsGone(LONG result) {
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

// Walks the values of the tool list and collects the names of the suite's slots of the kind and
// language. False when the list cannot be opened.
bool CollectSuiteSlots(int toolKind, uint16_t language, std::vector<std::string>* names,
                       bool firstOnly) {
    // Neither the row nor its prefix is tested, so callers must let only spelling and thesaurus
    // through; the hyphenator's prefix is null.
    const WorksTool* tool = ToolOfKind(toolKind);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kWorksToolsKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &key) != ERROR_SUCCESS) {
        return false;
    }
    const size_t prefixLength = std::strlen(tool->slotPrefix);
    for (DWORD index = 0;; ++index) {
        char name[260];
        // Both sizes are overwritten by each RegEnumValueA call, so they must be set to the full
        // buffer again on every round.
        DWORD nameSize = sizeof name;
        char text[260];
        DWORD type = REG_NONE;
        DWORD textSize = sizeof text;
        LONG result = RegEnumValueA(key, index, name, &nameSize, nullptr, &type,
                                    reinterpret_cast<BYTE*>(text), &textSize);
        // Registry data may lack a closing zero, so the text is passed through EndRegistryText
        // before any string function reads it.
        result = EndRegistryText(result, type, text, sizeof text, &textSize);
        if (result != ERROR_SUCCESS) break;
        // The value's name decides the tool kind and its text the owner and language: "SpellDict3"
        // with "Russian:Spelling 1049,0" is collected for spelling and 1049.
        if (type != REG_SZ || std::strncmp(name, tool->slotPrefix, prefixLength) != 0) continue;
        if (!IsSuiteWorksSlotText(text, tool->name, language)) continue;
        names->push_back(name);
        if (firstOnly) break;
    }
    (void)RegCloseKey(key); // nothing was written through it
    return true;
}

} // namespace

int FindWorksDictSlot(const char* slotPrefix, const char* languageName) {
    // Room is needed for the prefix, at least one digit and the closing zero.
    if (std::strlen(slotPrefix) + 2 > kSlotNameSize) return -1;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kWorksToolsKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return -1;
    }
    const char* language = languageName ? languageName : kDefaultLanguageName;
    int slot = -1;
    // Slots are tried from 1 upward. If SpellDict1 holds another language and SpellDict2 is
    // missing, the answer is 2. The name buffer also bounds the search: a prefix of 28 characters
    // leaves one digit, so it ends after slot 9.
    for (int n = 1; n > 0; ++n) {
        char name[kSlotNameSize];
        const int length = std::snprintf(name, sizeof name, "%s%d", slotPrefix, n);
        if (length < 0 || static_cast<uint32_t>(length) >= sizeof name) break;
        char text[kWorksTextSize];
        DWORD size = sizeof text;
        DWORD type = REG_NONE;
        LONG result =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        result = EndRegistryText(result, type, text, sizeof text, &size);
        if (result == ERROR_FILE_NOT_FOUND) {
            slot = n;
            break;
        }
        if (result != ERROR_SUCCESS) break;
        // A slot text begins with the language name, so only that many characters are compared.
        // The tool and number behind it do not matter, and the caller overwrites the slot it gets.
        if (std::strncmp(text, language, std::strlen(language)) == 0) {
            slot = n;
            break;
        }
    }
    (void)RegCloseKey(key); // a read-only key
    return slot;
}

int WriteWorksDefaultTool(uint16_t language, const char* toolName, const char* defaultValueName) {
    char text[kWorksTextSize];
    if (!FormatWorksToolText(text, toolName, language)) return 0;
    // The hyphenation default is machine-wide; a default under any other value name goes to the
    // current user.
    const HKEY root = std::strcmp(defaultValueName, kHyphenateDefault) == 0 ? HKEY_LOCAL_MACHINE
                                                                            : HKEY_CURRENT_USER;
    return WriteText(root, defaultValueName, text) == ERROR_SUCCESS ? 1 : 0;
}

int AddWorksDictEntry(uint16_t language, const char* toolName, const char* slotPrefix,
                      const char* defaultValueName, const char* languageName) {
    const char* name = languageName ? languageName : kDefaultLanguageName;
    // Either a free slot or the one the language already holds, so adding a language again
    // replaces its entry and makes no second one.
    const int slot = FindWorksDictSlot(slotPrefix, name);
    if (slot <= 0) return 0;
    char valueName[kSlotNameSize];
    char text[kWorksTextSize];
    bool written = false;
    const int nameLength = std::snprintf(valueName, sizeof valueName, "%s%d", slotPrefix, slot);
    if (nameLength >= 0 && static_cast<uint32_t>(nameLength) < sizeof valueName &&
        FormatWorksSlotText(text, name, toolName, language)) {
        written = WriteText(HKEY_LOCAL_MACHINE, valueName, text) == ERROR_SUCCESS;
    }
    // The default is written even when the slot was not, and 1 needs both. After a 0, one of the
    // two may still have been written.
    const int defaulted = WriteWorksDefaultTool(language, toolName, defaultValueName);
    return written && defaulted ? 1 : 0;
}

int SetWorksHyphenator(uint16_t language, const char* folder, const char* engineFile,
                       const char* dictionaryFile) {
    char valueName[kWorksTextSize];
    bool written = false;
    if (FormatWorksToolText(valueName, kHyphenate, language)) {
        char text[kRegistryTextSize];
        // The backslash is added after the folder on both sides, and the comma is where
        // SplitWorksHyphenatorText later cuts: "C:\T\e.dll,C:\T\d.dat".
        const int length = std::snprintf(text, sizeof text, "%s\\%s,%s\\%s", folder, engineFile,
                                         folder, dictionaryFile);
        if (length >= 0 && static_cast<uint32_t>(length) < sizeof text) {
            written = WriteText(HKEY_LOCAL_MACHINE, valueName, text) == ERROR_SUCCESS;
        }
    }
    const int defaulted = WriteWorksDefaultTool(language, kHyphenate, kHyphenateDefault);
    return written && defaulted ? 1 : 0;
}

int AttachWorks(uint16_t language, int toolKind, const char* folder, const char* engineFile,
                const char* dictionaryFile, const char* languageName) {
    const WorksTool* tool = ToolOfKind(toolKind);
    if (!tool) return 0;
    // A missing slot prefix is what marks hyphenation; the language name plays no part on this
    // path.
    if (!tool->slotPrefix) return SetWorksHyphenator(language, folder, engineFile, dictionaryFile);
    return AddWorksDictEntry(language, tool->name, tool->slotPrefix, tool->defaultValue,
                             languageName);
}

int SetWorksDefaultTool(uint16_t language, int toolKind) {
    const WorksTool* tool = ToolOfKind(toolKind);
    return tool ? WriteWorksDefaultTool(language, tool->name, tool->defaultValue) : 0;
}

// Deletes the value under the tool's own root only. A machine-wide spelling or thesaurus default
// stays, and GetWorksDefaultToolLid then finds that one.
int ClearWorksDefaultTool(int toolKind) {
    const WorksTool* tool = ToolOfKind(toolKind);
    if (!tool) return 0;
    return IsGone(DeleteRegistryValue(tool->defaultRoot, kWorksToolsKey, tool->defaultValue)) ? 1
                                                                                              : 0;
}

int RemoveWorksHyphenator(uint16_t language) {
    char valueName[kWorksTextSize];
    if (!FormatWorksToolText(valueName, kHyphenate, language)) return 0;
    return IsGone(DeleteRegistryValue(HKEY_LOCAL_MACHINE, kWorksToolsKey, valueName)) ? 1 : 0;
}

int RemoveWorksDictEntries(int toolKind, uint16_t language) {
    if (toolKind != toolkind::Spelling && toolKind != toolkind::Thesaurus) return 0;
    std::vector<std::string> names;
    if (!CollectSuiteSlots(toolKind, language, &names, false)) return 1; // nothing to remove
    // Deleted after the walk, so that no deletion shifts the values still to be seen.
    for (const std::string& name : names) {
        // Stops at the first failure, with the slots before it already deleted. A slot that
        // vanished since the walk is a failure too, unlike in the calls that use IsGone.
        if (DeleteRegistryValue(HKEY_LOCAL_MACHINE, kWorksToolsKey, name.c_str()) !=
            ERROR_SUCCESS) {
            return 0;
        }
    }
    return 1;
}

int IsWorksDictRegistered(int toolKind, uint16_t language) {
    if (toolKind != toolkind::Spelling && toolKind != toolkind::Thesaurus) return 0;
    std::vector<std::string> names;
    // One match settles the question, so the walk is told to stop there.
    return CollectSuiteSlots(toolKind, language, &names, true) && !names.empty() ? 1 : 0;
}

int IsWorksHyphenatorRegistered(uint16_t language) {
    char valueName[kWorksTextSize];
    if (!FormatWorksToolText(valueName, kHyphenate, language)) return 0;
    char text[kRegistryTextSize];
    DWORD size = sizeof text;
    DWORD type = REG_NONE;
    // Tests that the value exists as text; the paths in it are not looked at.
    return ReadRegistryText(HKEY_LOCAL_MACHINE, kWorksToolsKey, valueName, text, &size, &type) ==
                       ERROR_SUCCESS &&
                   type == REG_SZ
               ? 1
               : 0;
}

uint16_t GetWorksDefaultToolLid(int toolKind) {
    const WorksTool* tool = ToolOfKind(toolKind);
    if (!tool) return 0;
    char text[kWorksTextSize];
    DWORD size = sizeof text;
    DWORD type = REG_NONE;
    LONG result =
        ReadRegistryText(tool->defaultRoot, kWorksToolsKey, tool->defaultValue, text, &size, &type);
    // Spelling and thesaurus fall back to the machine-wide default when the user has none. The
    // size is set anew because the first read may have changed it.
    if (result == ERROR_FILE_NOT_FOUND && tool->defaultRoot == HKEY_CURRENT_USER) {
        size = sizeof text;
        result = ReadRegistryText(HKEY_LOCAL_MACHINE, kWorksToolsKey, tool->defaultValue, text,
                                  &size, &type);
    }
    if (result != ERROR_SUCCESS || type != REG_SZ) return 0;
    return ParseWorksToolLid(text, GetToolName(toolKind, 1));
}

int GetWorksHyphenatorPath(uint16_t language, int valueKind, char* out, DWORD* size) {
    if (!out || !size || *size == 0) return 0;
    char valueName[kWorksTextSize];
    if (!FormatWorksToolText(valueName, kHyphenate, language)) return 0;
    DWORD type = REG_NONE;
    // The whole "engine,dictionary" text is read into the caller's buffer and cut there, so the
    // buffer must have room for both paths although one is returned.
    if (ReadRegistryText(HKEY_LOCAL_MACHINE, kWorksToolsKey, valueName, out, size, &type) !=
            ERROR_SUCCESS ||
        type != REG_SZ || out[0] == 0) {
        return 0;
    }
    return SplitWorksHyphenatorText(out, valueKind) ? 1 : 0;
}
