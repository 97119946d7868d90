/*
 * Builds the list of registered hyphenation modules, each with a language, an engine path and a
 * dictionary path. A fixed table of registry sources is walked from top to bottom, leaving out
 * rows whose mask does not cover the Word version. A row is read either as a key with one subkey
 * per language or as a pair of installer components. Both readers take an entry only when both of
 * its files exist, and pass it to Add, which keeps the list sorted and the first entry for a
 * language. The order of the table is therefore the order of precedence.
 */
#include "word/docaddin/win32/hyphmodules.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/files.h"
#include "base/langid.h"
#include "word/docaddin/rehyphenate.h"
#include "word/docaddin/win32/enumreg.h"

namespace {

struct ModuleSource {
    // 0x0600 has bits 9 and 10 set and so covers versions 9 and 10; 0x0080 covers 7 and 0x0400
    // covers 10.
    uint16_t versions; // bit n: Word major version n
    uint16_t language; // recorded with the row, not consulted
    int kind;          // 1: a key with one subkey per language; 0: installer components
    HKEY root;
    const char* key;
    // For kind 1 this is appended to key as a subkey. For kind 0 it goes to InstallerLanguage
    // together with each value name.
    const char* subkeyOrProduct;
    // Both component names may be null only for kind 1, since ReadInstallerRow builds strings from
    // them.
    const char* engineComponent;
    const char* dictionaryComponent;
};

constexpr uint16_t kAll = 0xFFFF;
constexpr const char* kComponents =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Components";
constexpr const char* kOffice = "XXXX00001E872D116BF00006799C897E";

// The rows for 1033 and 2057 name the same components, so the second finds the same module and Add
// drops it.
const ModuleSource kSources[] = {
    {kAll, 0, 1, HKEY_LOCAL_MACHINE, "Software\\Tervalonic\\Velt\\10.0\\Proofing Tools",
     "Hyphenate", nullptr, nullptr},
    {0x0400, 1049, 0, HKEY_LOCAL_MACHINE, kComponents, kOffice, "E7D750AEA9681764E851306AC1323128",
     "D9CF8504FA0BBCC4EAF2F9FB09511A6C"},
    {0x0600, 1033, 0, HKEY_LOCAL_MACHINE, kComponents, kOffice, "73BE92CC2CB71D119A12000A9CE1A22A",
     "53BE92CC2CB71D119A12000A9CE1A22A"},
    {0x0600, 2057, 0, HKEY_LOCAL_MACHINE, kComponents, kOffice, "73BE92CC2CB71D119A12000A9CE1A22A",
     "53BE92CC2CB71D119A12000A9CE1A22A"},
    {0x0600, 1034, 0, HKEY_LOCAL_MACHINE, kComponents, kOffice, "697F86A010FA2D11E8BC0008F5A48ED3",
     "C9C23625BAA82D1109A00008F5B92110"},
    {0x0600, 1036, 0, HKEY_LOCAL_MACHINE, kComponents, kOffice, "0A7F86A010FA2D11E8BC0008F5A48ED3",
     "24DC67D399FA2D111BB70008F5B96AE5"},
    {0x0600, 1049, 0, HKEY_LOCAL_MACHINE, kComponents, kOffice, "6857C3C6DC6D2D117B870008F5A40D05",
     "5857C3C6DC6D2D117B870008F5A40D05"},
    {0x0600, 1058, 0, HKEY_LOCAL_MACHINE, kComponents, kOffice, "48A7D86FECCE2D117B280008F5A40D05",
     "28A7D86FECCE2D117B280008F5A40D05"},
    {0x0080, 0, 1, HKEY_CURRENT_USER, "Software\\Microsoft\\Word\\7.0\\Proofing Tools", "Hyphenate",
     nullptr, nullptr},
    {0x0080, 0, 1, HKEY_CURRENT_USER, "Software\\Microsoft\\Word\\7.0\\Proofing Tools",
     "Hyphenation", nullptr, nullptr},
    {kAll, 0, 1, HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools",
     "Hyphenation", nullptr, nullptr},
    {kAll, 0, 1, HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools",
     "Hyphenate", nullptr, nullptr},
};

// A REG_SZ value naming an existing file by a full path: the engine is loaded from nowhere else.
bool ReadModuleFile(HKEY root, const std::string& key, const char* name, char* out) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    char value[MAX_PATH + 1] = {};
    DWORD type = 0;
    // One less than the buffer, whose last byte stays 0, so the value ends properly even when it
    // was stored without a terminator.
    DWORD size = MAX_PATH;
    const LONG read =
        RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(opened);
    if (read != ERROR_SUCCESS || type != REG_SZ || value[0] == 0) return false;
    // "C:\dir\file" and "\\server\share\file" pass. "C:file" and "\file" do not, because they
    // depend on the current directory or drive.
    const bool qualified = (value[0] == '\\' && value[1] == '\\') ||
                           (value[0] != 0 && value[1] == ':' && value[2] == '\\');
    if (!qualified || !IsExistingFile(value)) return false;
    // out must have room for MAX_PATH characters, whatever the length of the path.
    std::memcpy(out, value, MAX_PATH);
    out[MAX_PATH - 1] = 0;
    return true;
}

// strtoul would also take leading blanks, a sign or trailing letters, so a subkey name is checked
// before it is converted.
bool AllDigits(const char* name) {
    if (!*name) return false;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Each name an enumerator hands out, until its end.
template <class Each> void ForEachName(CVELT_IEnum* names, Each each) {
    for (;;) {
        char name[256] = {};
        // Next overwrites length with the size of the name, so the full room has to be given again
        // in each round.
        uint64_t length = sizeof name;
        if (names->Next(name, &length) != VELT_OK) break; // the end, or a name not readable
        each(name);
    }
    // The caller's reference is used up here, so the enumerator must not be touched after this
    // call.
    names->Release();
}

void Add(std::vector<HyphModule>* list, const HyphModule& module) {
    // Sorts by primary language, then by the full identifier. 1033 and 2057 share primary language
    // 9 and 1049 has 25, so the order is 1033, 2057, 1049.
    auto before = [](const HyphModule& a, const HyphModule& b) {
        const uint16_t pa = PrimaryLangId(a.language);
        const uint16_t pb = PrimaryLangId(b.language);
        return pa != pb ? pa < pb : a.language < b.language;
    };
    for (const HyphModule& existing : *list)
        if (existing.language == module.language) return; // an earlier row wins
    auto at = list->begin();
    while (at != list->end() && before(*at, module))
        ++at;
    list->insert(at, module);
}

void ReadKeyRow(const ModuleSource& row, std::vector<HyphModule>* list) {
    const std::string key = std::string(row.key) + "\\" + row.subkeyOrProduct;
    CVELT_IEnum* languages = nullptr;
    if (CreateSubkeyEnum(nullptr, &languages, row.root, key.c_str()) != VELT_OK) return;
    ForEachName(languages, [&](const char* name) {
        // The return leaves only the lambda: this name is skipped and the walk goes on.
        if (!AllDigits(name) || std::strlen(name) > 5) return;
        HyphModule module;
        module.language = static_cast<uint16_t>(std::strtoul(name, nullptr, 10));
        const std::string normal = key + "\\" + name + "\\Normal";
        if (module.language != 0 && ReadModuleFile(row.root, normal, "Engine", module.engine) &&
            ReadModuleFile(row.root, normal, "Dictionary", module.dictionary))
            Add(list, module);
    });
}

// Adds at most one module for the row. Value names are taken from the engine component, and the
// dictionary component must hold a value of the same name. If 1033 and 1036 are found in that
// order and the interface language is 1036, first is 1033 but 1036 is added.
void ReadInstallerRow(const ModuleSource& row, uint16_t interfaceLanguage,
                      std::vector<HyphModule>* list) {
    const std::string engines = std::string(row.key) + "\\" + row.engineComponent;
    const std::string dictionaries = std::string(row.key) + "\\" + row.dictionaryComponent;
    CVELT_IEnum* names = nullptr;
    if (CreateValueEnum(nullptr, &names, row.root, engines.c_str()) != VELT_OK) return;
    HyphModule first;
    HyphModule preferred;
    ForEachName(names, [&](const char* name) {
        HyphModule module;
        module.language = InstallerLanguage(name, row.subkeyOrProduct);
        if (module.language == 0 || !ReadModuleFile(row.root, engines, name, module.engine) ||
            !ReadModuleFile(row.root, dictionaries, name, module.dictionary))
            return;
        if (first.language == 0) first = module;
        if (preferred.language == 0 && IsSameLanguage(module.language, interfaceLanguage))
            preferred = module;
    });
    if (preferred.language != 0)
        Add(list, preferred);
    else if (first.language != 0)
        Add(list, first);
}

} // namespace

std::vector<HyphModule> FindHyphModules(uint16_t wordMajorVersion, uint16_t interfaceLanguage) {
    std::vector<HyphModule> list;
    // The remainder keeps the shift below within the width of the type. Version 9 selects bit 9,
    // which the 0x0600 rows have; version 11 selects a bit that only the kAll rows have.
    const unsigned bit = wordMajorVersion % 32;
    for (const ModuleSource& row : kSources) {
        // "All versions" covers Word versions past the mask's sixteen bits too.
        const bool applies = row.versions == kAll || (bit < 16 && (row.versions >> bit) & 1);
        if (!applies) continue;
        if (row.kind == 1)
            ReadKeyRow(row, &list);
        else
            ReadInstallerRow(row, interfaceLanguage, &list);
    }
    return list;
}

// Compares the full identifier, so 2057 is not found through 1033. The pointer leads into the
// caller's vector and holds only until that vector is changed or destroyed.
const HyphModule* FindHyphModule(const std::vector<HyphModule>& modules, uint16_t language) {
    for (const HyphModule& module : modules)
        if (module.language == language) return &module;
    return nullptr;
}
