/*
 * Finds the path of Office's own proofing engine or lexicon by trying several sources in turn.
 * GetOriginalDictOrEngineModule walks the Office versions from newest to oldest, sending 12 and 14
 * to the qualified installer lookup and the others to the component keys in the registry, and
 * falls back to the shared proofing key. The length argument is the buffer's capacity on entry and
 * the path's length on return, so each new try needs the capacity again. The lookup function is
 * shared state: a replacement set for testing goes before the system's.
 */
#include "hosts/hostlink/win32/officemodules.h"

#include <strings.h>

#include <cstring>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "hosts/hostlink/names.h"
#include "hosts/hostlink/officecomponents.h"
#include "hosts/hostlink/suitekeys.h"
#include "hosts/hostlink/textfit.h"
#include "hosts/hostlink/win32/attachstate.h"
#include "hosts/hostlink/win32/sharedregistration.h"
#include "registry/win32/installer.h"

namespace hostlink {

namespace {

constexpr DWORD kInstallModeExisting = static_cast<DWORD>(-1); // install nothing
constexpr int kMsiQualifiedLookupOrdinal = 108;

// Null selects the system's lookup. Nothing guards this pointer against concurrent use, so set it
// before other threads make lookups.
QualifiedLookup g_lookup = nullptr;

// The system's msi.dll, from the system folder only: a bare name would search the program's.
QualifiedLookup SystemLookup() {
    // Resolved once, on first use, and a failure is remembered as null as well. The library is
    // never freed, because the kept function pointer would otherwise dangle.
    static QualifiedLookup lookup = [] {
        HMODULE msi = LoadLibraryExA("msi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!msi) return QualifiedLookup{nullptr};
        return reinterpret_cast<QualifiedLookup>(reinterpret_cast<void*>(
            GetProcAddress(msi, MAKEINTRESOURCEA(kMsiQualifiedLookupOrdinal))));
    }();
    return lookup;
}

// Once the arguments pass the first check, the output is emptied before anything can fail, so a
// failed lookup leaves an empty text and length 0. Callers that try again must therefore restore
// the capacity themselves.
int Lookup(const char* category, const char* qualifier, char* out, uint32_t* length) {
    if (!out || !length || *length == 0) return 0;
    const uint32_t capacity = *length;
    *length = 0;
    out[0] = 0;
    QualifiedLookup lookup = g_lookup ? g_lookup : SystemLookup();
    if (!lookup) return 0;
    // The path is received in a local buffer and copied only when it fits, so the caller never
    // gets a truncated path.
    char path[kPathSize];
    DWORD pathLength = sizeof path;
    // On success the length excludes the terminator, hence the >= tests: a capacity of 20 takes a
    // path of 19 characters but not one of 20.
    if (lookup(category, qualifier, kInstallModeExisting, path, &pathLength) != ERROR_SUCCESS ||
        pathLength >= capacity || pathLength >= sizeof path) {
        return 0;
    }
    std::memcpy(out, path, pathLength);
    out[pathLength] = 0;
    *length = pathLength;
    return 1;
}

// The first language product's path in the component key that does not contain the exclusion.
int ComponentPath(int officeVersion, const char* component, const char* exclusion, char* out,
                  uint32_t* length) {
    char format[kPathSize];
    GetInstallerComponentsKeyFormat(officeVersion, format, sizeof format, ConfigViewFlag());
    char key[kPathSize];
    if (!FormatFitting(key, sizeof key, format, component)) return 0;
    HKEY handle = nullptr;
    // The key is opened in the same registry view that chose the key format above; mixing the two
    // could look in the wrong half of a 64-bit registry.
    const REGSAM access = KEY_QUERY_VALUE | ConfigViewFlag();
    NoteConfigAccess(access);
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, access, &handle) != ERROR_SUCCESS) return 0;
    int found = 0;
    // The name and data sizes are declared inside the loop because RegEnumValueA overwrites them
    // with the sizes it found; carried over, they would shrink the room for the next value.
    for (DWORD index = 0; !found; ++index) {
        char name[kPathSize];
        DWORD nameSize = sizeof name;
        char data[kPathSize];
        DWORD dataSize = sizeof data;
        DWORD type = REG_NONE;
        LONG result = RegEnumValueA(handle, index, name, &nameSize, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data), &dataSize);
        result = EndRegistryText(result, type, data, sizeof data, &dataSize);
        if (result != ERROR_SUCCESS) break; // the end, or a value past 260 bytes ends the walk
        if (type != REG_SZ || !IsInstalledProductCode(name)) continue;
        // An empty exclusion must be tested for separately, since an empty text would match every
        // path and nothing would be found.
        if (exclusion && *exclusion && FindTextNoCase(data, exclusion)) continue;
        // Installer key paths can hold '?' in place of the drive's colon, so "C?\Office\x.dll"
        // becomes "C:\Office\x.dll". This comes after the exclusion test, which therefore sees the
        // text as stored.
        if (data[0] && data[1] == '?') data[1] = ':';
        const size_t pathLength = std::strlen(data);
        // A path that does not fit, with its terminator, ends the walk as not found; later
        // products are not tried.
        if (pathLength >= *length) break;
        std::memcpy(out, data, pathLength + 1);
        *length = static_cast<uint32_t>(pathLength);
        found = 1;
    }
    (void)RegCloseKey(handle); // only read
    return found;
}

} // namespace

void SetQualifiedLookupForTesting(QualifiedLookup lookup) {
    g_lookup = lookup;
}

int GetOffice12EnglishModule(int language, int what, char* out, uint32_t* length) {
    // The qualifier below is fixed to 1033, so any other language is refused here, before the
    // output or the length is touched.
    if (language != 1033) return 0;
    return Lookup(what == kDictionaryValue ? "{58675C77-EFD5-4484-B1CF-1A853A8653CF}"
                                           : "{CC29EB3F-7BC2-11D1-A921-00A0C91E2AA2}",
                  "1033\\Normal", out, length);
}

int GetOffice14EnglishModule(int language, int what, char* out, uint32_t* length) {
    if (language != 1033) return 0;
    // Each pair of component ids differs in a single digit, and the registry view decides which
    // one is asked for.
    const bool view64 = UsesRegistry64View();
    const char* category = nullptr;
    if (what == kDictionaryValue) {
        category = view64 ? "{A91705A5-7B48-48D6-8A2F-01AEBD2A7DF9}"
                          : "{A91705A5-7B48-48D6-8A2F-00AEBD2A7DF9}";
    } else {
        category = view64 ? "{86268A80-AA82-49A2-9A18-01DA27D3E053}"
                          : "{86268A80-AA82-49A2-9A18-00DA27D3E053}";
    }
    return Lookup(category, "1033\\Normal", out, length);
}

int GetEngNLSModules(void* /*reserved*/, char* out, uint32_t* length, int which) {
    // A null length becomes capacity 0, which makes Lookup return at once without writing to the
    // output.
    uint32_t found = length ? *length : 0;
    if (which == 1) {
        (void)Lookup("{EDFEF10A-28C8-49B2-8085-A22C9179ACBB}", "ProofLexFile\\1033", out, &found);
    } else {
        (void)Lookup("{17761A9E-FA8B-447C-9DDB-7B2BBBCB511A}", "ProofDataFile\\1033", out, &found);
    }
    // A failed lookup sets the local count to 0, so the caller's length then keeps its entry value
    // while the output is an empty text.
    if (length && found) *length = found;
    return 0; // callers read the length
}

int GetOriginalDictOrEngineModule(int kind, int language, char* out, uint32_t* length, int what,
                                  int nameVariant, const char* exclusion) {
    if (!out || !length || *length == 0) return 0;
    const uint32_t capacity = *length;
    out[0] = 0;
    *length = 0;
    const int lowest = 9;
    // With suite major version 6 both bounds are 9 and a single version is tried; otherwise the
    // walk runs from 14 down to 9, so the newest Office with a match wins.
    const int highest = SuiteMajorVersion() == 6 ? 9 : 14;
    for (int version = highest; version >= lowest; --version) {
        // Renewed for every version, because a failed lookup may have set it to 0 and the next try
        // would then see no buffer.
        uint32_t got = capacity;
        int found = 0;
        if (version == 12) {
            found = GetOffice12EnglishModule(language, what, out, &got);
        } else if (version == 14) {
            found = GetOffice14EnglishModule(language, what, out, &got);
        } else {
            OfficeProofingComponents components;
            if (GetOfficeProofingComponents(kind, language, version, &components)) {
                found = ComponentPath(version,
                                      what == kDictionaryValue ? components.lexiconComponent
                                                               : components.engineComponent,
                                      exclusion, out, &got);
            }
        }
        if (found) {
            *length = got;
            return language;
        }
    }
    // Reached when no version gave a path. The name variant matters only here, where it helps
    // choose the tool's key name.
    if (ReadProofingEntryValue(HKEY_LOCAL_MACHINE, kSharedProofingKey,
                               GetToolKeyName(kind, nameVariant), language, kNormalDictionaryType,
                               GetEntryValueName(what == kDictionaryValue ? 1 : 0), out,
                               capacity)) {
        *length = static_cast<uint32_t>(std::strlen(out));
        return language;
    }
    // Clears whatever the failed tries may have left, so that answer 0 comes with an empty text as
    // well as length 0.
    out[0] = 0;
    return 0;
}

} // namespace hostlink
