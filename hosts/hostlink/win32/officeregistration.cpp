#include "hosts/hostlink/win32/officeregistration.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "hosts/hostlink/names.h"
#include "hosts/hostlink/officecomponents.h"
#include "hosts/hostlink/suitekeys.h"
#include "hosts/hostlink/textfit.h"
#include "hosts/hostlink/win32/attachstate.h"
#include "hosts/hostlink/win32/suitefolders.h"
#include "registry/pathjoin.h"
#include "registry/win32/installer.h"

namespace hostlink {

namespace {

constexpr const char* kSavedByPrefix = "Saved by Velt ";

// One value of a component key as the registry holds it.
struct ComponentValue {
    std::string name;
    DWORD type;
    std::string data; // the raw bytes
};

bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The text of raw string data, up to its first NUL.
std::string TextOf(const std::string& data) {
    return data.substr(0, data.find('\0'));
}

// The values in index order; the walk ends at a name or data that does not fit 260 bytes, and
// the values after it are left alone.
std::vector<ComponentValue> ReadValues(HKEY key) {
    std::vector<ComponentValue> values;
    for (DWORD index = 0;; ++index) {
        char name[kPathSize];
        DWORD nameSize = sizeof name;
        BYTE data[kPathSize];
        DWORD dataSize = sizeof data;
        DWORD type = REG_NONE;
        if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS) {
            break;
        }
        values.push_back({std::string(name, nameSize), type,
                          std::string(reinterpret_cast<const char*>(data), dataSize)});
    }
    return values;
}

const ComponentValue* FindValue(const std::vector<ComponentValue>& values,
                                const std::string& name) {
    for (const ComponentValue& value : values) {
        if (strcasecmp(value.name.c_str(), name.c_str()) == 0) return &value;
    }
    return nullptr;
}

LONG SetRaw(HKEY key, const std::string& name, DWORD type, const std::string& data) {
    return RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
}

std::string TextData(const char* text) {
    return std::string(text, std::strlen(text) + 1);
}

// The twin's name of a value the suite saved: "Saved by Velt " and a number, ":", then the name;
// empty for any other value, also another program's ":" values.
std::string SavedTwinName(const std::string& name) {
    const size_t prefix = std::strlen(kSavedByPrefix);
    if (name.compare(0, prefix, kSavedByPrefix) != 0) return "";
    size_t at = prefix;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
        ++at;
    if (at == prefix || at >= name.size() || name[at] != ':') return "";
    return name.substr(at + 1);
}

HKEY OpenComponentKey(const char* componentKey, LONG* result) {
    HKEY key = nullptr;
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE | ConfigViewFlag();
    NoteConfigAccess(access);
    *result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, componentKey, 0, access, &key);
    return *result == ERROR_SUCCESS ? key : nullptr;
}

// The target's folder with its backslash: a value naming a file there is the suite's own.
std::string FolderOf(const char* target) {
    const std::string path = target;
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

int PointAtSuite(const char* componentKey, const char* productCode, const char* target) {
    const int major = SuiteMajorVersion();
    char marker[kPathSize];
    if (!major || !FormatSavedByMarker(major, marker, sizeof marker)) return 0;
    LONG opened = ERROR_SUCCESS;
    HKEY key = OpenComponentKey(componentKey, &opened);
    if (opened == ERROR_FILE_NOT_FOUND) {
        const std::string data = TextData(target);
        return WriteConfigValue(HKEY_LOCAL_MACHINE, componentKey, productCode, REG_SZ, data.data(),
                                static_cast<DWORD>(data.size())) == ERROR_SUCCESS
                   ? 1
                   : 0;
    }
    if (!key) return 0;
    const std::vector<ComponentValue> values = ReadValues(key);
    const std::string suiteFolder = FolderOf(target);
    bool failed = false;
    for (const ComponentValue& value : values) {
        if (!IsText(value.type) || !IsInstalledProductCode(value.name.c_str())) continue;
        const std::string text = TextOf(value.data);
        if (strcasecmp(text.c_str(), target) == 0 || FindTextNoCase(text.c_str(), marker) ||
            FindTextNoCase(value.name.c_str(), marker)) {
            continue;
        }
        // A path of the suite's own folder (another tool or language sharing the component) is
        // repointed unsaved: saving it would put the host's own path out of reach.
        const bool suites =
            !suiteFolder.empty() && FindTextNoCase(text.c_str(), suiteFolder.c_str());
        // The previous path is kept as it was, type and bytes, before anything replaces it.
        if (!suites && SetRaw(key, std::string(marker) + ":" + value.name, value.type,
                              value.data) != ERROR_SUCCESS) {
            failed = true;
            continue;
        }
        if (SetRaw(key, value.name, REG_SZ, TextData(target)) != ERROR_SUCCESS) failed = true;
    }
    // Language products without a value get one; an existing value is never replaced unsaved.
    ProductPrefix* prefixes = ListInstalledProductPrefixes();
    for (const ProductPrefix* node = prefixes; node; node = node->next) {
        if (!node->text[0] || std::strlen(productCode) != kPackedCodeLength) continue;
        const std::string name = std::string(node->text) + (productCode + 8);
        DWORD size = 0;
        if (RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, &size) ==
            ERROR_SUCCESS) {
            continue;
        }
        if (SetRaw(key, name, REG_SZ, TextData(target)) != ERROR_SUCCESS) failed = true;
    }
    FreeProductPrefixList(prefixes);
    (void)RegCloseKey(key); // values are written; closing reports nothing about them
    return failed ? 0 : 1;
}

int Restore(const char* componentKey, const char* installFolder) {
    LONG opened = ERROR_SUCCESS;
    HKEY key = OpenComponentKey(componentKey, &opened);
    if (opened == ERROR_FILE_NOT_FOUND) return 1; // nothing to restore
    if (!key) return 0;
    bool failed = false;
    const std::vector<ComponentValue> values = ReadValues(key);
    for (const ComponentValue& saved : values) {
        const std::string twin = SavedTwinName(saved.name);
        if (twin.empty()) continue;
        const ComponentValue* current = FindValue(values, twin);
        const bool suiteHolds =
            !current || FindTextNoCase(TextOf(current->data).c_str(), installFolder) != nullptr;
        // Office repaired or replaced the twin since: its own path stays, the old copy goes.
        if (suiteHolds && SetRaw(key, twin, saved.type, saved.data) != ERROR_SUCCESS) {
            failed = true;
            continue; // the saved copy stays for the next restore
        }
        if (RegDeleteValueA(key, saved.name.c_str()) != ERROR_SUCCESS) failed = true;
    }
    for (const ComponentValue& value : ReadValues(key)) {
        if (!IsText(value.type) || !SavedTwinName(value.name).empty()) continue;
        if (!FindTextNoCase(TextOf(value.data).c_str(), installFolder)) continue;
        if (RegDeleteValueA(key, value.name.c_str()) != ERROR_SUCCESS) failed = true;
    }
    (void)RegCloseKey(key); // the values are written or deleted already
    return failed ? 0 : 1;
}

} // namespace

int RedirectInstallerComponent(const char* componentKey, const char* productCode,
                               const char* targetPath, int mode) {
    if (!componentKey || !productCode) return 0;
    if (mode == registermode::kPointAtSuite) {
        return targetPath && *targetPath ? PointAtSuite(componentKey, productCode, targetPath) : 0;
    }
    // An empty folder would match every value: without the folder nothing is restored.
    char folder[kPathSize];
    uint32_t length = 0;
    if (!GetSuiteUninstallFolder(folder, sizeof folder, &length) || length == 0) return 0;
    return Restore(componentKey, folder);
}

int RegisterOfficeComponentPair(const char* suiteFolder, const char* moduleFile,
                                const char* lexiconFile, const char* engineComponent,
                                const char* engineProduct, const char* lexiconComponent,
                                const char* lexiconProduct, int mode, int officeVersion) {
    const bool pointing = mode == registermode::kPointAtSuite;
    char format[kPathSize];
    GetInstallerComponentsKeyFormat(officeVersion, format, sizeof format, ConfigViewFlag());
    char engineTarget[kPathSize] = "";
    char lexiconTarget[kPathSize] = "";
    if (pointing) {
        if (!suiteFolder || !moduleFile || !lexiconFile ||
            !JoinPath(suiteFolder, moduleFile, engineTarget, sizeof engineTarget) ||
            !JoinPath(suiteFolder, lexiconFile, lexiconTarget, sizeof lexiconTarget)) {
            return 0;
        }
    }
    char key[kPathSize];
    if (!FormatFitting(key, sizeof key, format, engineComponent)) return 0;
    const int engine = RedirectInstallerComponent(key, engineProduct, engineTarget, mode);
    if (pointing && !engine) return 0;
    if (!FormatFitting(key, sizeof key, format, lexiconComponent)) return 0;
    const int lexicon = RedirectInstallerComponent(key, lexiconProduct, lexiconTarget, mode);
    return engine && lexicon ? 1 : 0;
}

int RegisterOffice90(int kind, int language, const char* suiteFolder, const char* moduleFile,
                     const char* lexiconFile, int mode, int officeVersion) {
    if (mode != registermode::kPointAtSuite && mode != registermode::kRestore) return 0;
    OfficeProofingComponents components;
    if (!GetOfficeProofingComponents(kind, language, officeVersion, &components)) return -1;
    if (SuiteMajorVersion() == 0) return 0;
    return RegisterOfficeComponentPair(
        suiteFolder, moduleFile, lexiconFile, components.engineComponent, components.engineProduct,
        components.lexiconComponent, components.lexiconProduct, mode, officeVersion);
}

} // namespace hostlink
