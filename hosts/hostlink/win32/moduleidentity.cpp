/*
 * Reads version resources to decide whose a module is. The string table supplies the company and
 * version texts, while the numeric fixed version supplies what is compared or formatted.
 * IsSuiteModuleFile builds on IsMakerFile and then applies a version threshold. A file whose
 * resource cannot be read ends as 0 in all three public functions.
 */
#include "hosts/hostlink/win32/moduleidentity.h"

#include <windows.h>

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/hostlink/names.h"
#include "registry/regveltlayout.h"
#include "registry/win32/hostfiles.h"
#include "registry/win32/moduleversion.h"

namespace hostlink {

namespace {

// Packed as major in the high word and minor in the low word, so 8.0 is 0x80000 and 6.1 would be
// 0x60001.
constexpr DWORD kVersion8 = 0x80000;
constexpr DWORD kVersion6 = 0x60000;

// One value of the "040904b0" string table; empty when the file or the value has none.
std::string StringTableValue(const char* path, const char* name) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return "";
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, 0, size, block.data())) return "";
    const std::string query = std::string("\\StringFileInfo\\040904b0\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
        !value || length == 0) {
        return "";
    }
    // The value points into the block, so it is copied out before the block is freed; strnlen
    // drops the terminator that the reported length may count.
    return std::string(value, strnlen(value, length));
}

const char* FileName(const char* path) {
    const char* name = path;
    for (const char* at = path; *at; ++at) {
        if (*at == '\\' || *at == '/') name = at + 1;
    }
    return name;
}

} // namespace

int IsMakerFile(const char* path, const char* versionText) {
    if (!path || !*path) return 0;
    const std::string company = StringTableValue(path, "CompanyName");
    if (!FindTextNoCase(company.c_str(), kMakerName) || company.empty()) return 0;
    if (!versionText) return 1;
    const std::string version = StringTableValue(path, "ProductVersion");
    // This is a substring match: "8.0" is also found in "18.0", and an empty version text matches
    // any version.
    return std::strstr(version.c_str(), versionText) ? 1 : 0;
}

int IsSuiteModuleFile(const char* path) {
    if (!path || !FileExists(path) || !IsMakerFile(path, nullptr)) return 0;
    uint16_t parts[4];
    if (ReadFixedVersion(path, true, parts) != 0) return 0;
    // Version 12.5 packs to 0xC0005 and passes the threshold; 7.0 packs to 0x70000 and fails both
    // tests below, whatever the file's name.
    const DWORD major = static_cast<DWORD>(parts[0]) << 16 | parts[1];
    if (major >= kVersion8) return 1;
    const char* name = FileName(path);
    const bool hyphenator =
        strcasecmp(name, "syllabru.dll") == 0 || strcasecmp(name, "syllabua.dll") == 0;
    return hyphenator && major == kVersion6 ? 1 : 0;
}

int GetProductVersionText(const char* path, char* out, uint32_t size) {
    if (!path || !out || size == 0) return 0;
    uint16_t parts[4];
    if (ReadFixedVersion(path, true, parts) != 0) return 0;
    const std::string text = FormatHostVersion(parts);
    // The terminator needs room too: "12.0" has four characters and takes a buffer of at least
    // five bytes.
    if (text.size() >= size) return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

} // namespace hostlink
