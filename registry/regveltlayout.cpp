/*
 * Composes the registry key texts of the suite's layouts and maps host names and versions to class
 * numbers. The builders start from VersionRoot, except BuildToolKey, which extends the key made by
 * BuildProductsKey and so has to run after it. Each finished key passes through Keep, so failure
 * shows as false with an empty output.
 */
#include "registry/regveltlayout.h"

#include <strings.h>

#include "registry/suitekey.h"

namespace {

bool SameText(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

bool IsOneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* candidate : names) {
        if (SameText(name, candidate)) return true;
    }
    return false;
}

// "SOFTWARE\Tervalonic\Velt\L" for the per-language layout, "...\M.0" otherwise.
std::string VersionRoot(const SuiteLayout& layout) {
    if (layout.majorVersion == kPerLanguageLayout) {
        return SuiteKey({kSuiteProduct, std::to_string(layout.language).c_str()});
    }
    return SuiteVersionKey(layout.majorVersion);
}

bool Keep(std::string key, std::string* out) {
    // The limit counts the terminator: a key of exactly kRegistryKeySize characters is refused,
    // not cut, since a cut key would name another place.
    if (key.size() >= kRegistryKeySize) {
        out->clear();
        return false;
    }
    *out = std::move(key);
    return true;
}

} // namespace

// 0 means a missing or empty argument, 1 any host or version not listed. Whole texts are compared,
// so "11.0" gives 11 but "11.0.1" gives 1.
int GetOfficeVersionClass(const char* hostName, const char* hostVersion) {
    if (!hostName || !hostVersion || !*hostName || !*hostVersion) return 0;
    if (IsOneOf(hostName,
                {"WINWORD", "EXCEL", "POWERPNT", "MSACCESS", "FRONTPG", "OUTLOOK", "INFOPATH"})) {
        if (SameText(hostVersion, "8.0")) return 2;
        if (SameText(hostVersion, "9.0") || SameText(hostVersion, "4.0")) return 9;
        if (SameText(hostVersion, "10.0")) return 10;
        if (SameText(hostVersion, "11.0")) return 11;
        return 1;
    }
    if (SameText(hostName, "WORDPRO")) return SameText(hostVersion, "97.0") ? 2 : 1;
    if (IsOneOf(hostName, {"MSPUB", "MSIMN"})) return 2;
    if (IsOneOf(hostName, {"msworks", "WksWP"})) {
        if (SameText(hostVersion, "5.0")) return 9;
        if (SameText(hostVersion, "6.0")) return 10;
        return 1;
    }
    return 1;
}

std::string FormatHostVersion(const uint16_t (&components)[4]) {
    std::string text;
    int written = 0;
    for (uint16_t component : components) {
        // Only leading zeros are dropped: {0, 11, 0, 5} gives "11.0", and four zeros give an empty
        // text.
        if (written == 0 && component == 0) continue;
        if (written == 2) break;
        if (written) text += '.';
        text += std::to_string(component);
        ++written;
    }
    return text;
}

bool BuildProductsKey(const SuiteLayout& layout, const char* hostName, const char* hostVersion,
                      std::string* out) {
    // The closing backslash is needed because BuildToolKey appends the tool name directly.
    return Keep(VersionRoot(layout) + "\\Products\\" + hostName + "\\" + hostVersion + "\\", out);
}

const char* GetToolKeyName(int toolKind, int officeClass) {
    switch (toolKind) {
    case 0:
        return "Spelling";
    case 1:
        return "Grammar";
    case 2:
        return "Thesaurus";
    case 3:
    case 4:
        // Every class from 2 up takes the longer name, unlike GetToolName, which for kind 3 does
        // so only for class 2.
        return officeClass >= 2 ? "Hyphenation" : "Hyphenate";
    default:
        return nullptr;
    }
}

bool BuildToolKey(const SuiteLayout& layout, const std::string& productsKey, int toolKind,
                  int officeClass, std::string* out) {
    const char* tool = GetToolKeyName(toolKind, officeClass);
    // An empty products key is what a failed BuildProductsKey leaves, so its failure carries
    // through to here.
    if (!tool || productsKey.empty()) {
        out->clear();
        return false;
    }
    return Keep(productsKey + tool + "\\" + std::to_string(layout.language), out);
}

bool BuildOptionsKey(const SuiteLayout& layout, std::string* out) {
    std::string key = VersionRoot(layout) + "\\Options";
    // The per-language root already ends in the language number, so only the other layouts add it.
    if (layout.majorVersion != kPerLanguageLayout) key += "\\" + std::to_string(layout.language);
    return Keep(std::move(key), out);
}

bool BuildDictionaryListKey(const SuiteLayout& layout, int listKind, std::string* out) {
    std::string key = VersionRoot(layout);
    // The per-language layout has a single list key, whatever listKind says.
    if (layout.majorVersion == kPerLanguageLayout || listKind == 0) {
        key += "\\User Dictionaries";
    } else {
        key += "\\Proofing Tools\\Spelling\\" + std::to_string(layout.language);
    }
    return Keep(std::move(key), out);
}
