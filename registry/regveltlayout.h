// What the product registry classes compute without the registry: the office version class of
// a host, the host version text from a product version, and the suite's key layouts of product
// versions 5 (per language) and 6 to 10 (per major version). A key that does not fit 260
// characters is not formed: the builders then answer false with an empty output.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kPerLanguageLayout = 5; // the oldest major version, with its own layout

// 0 without a host name or version; see the class table of the registry classes.
int GetOfficeVersionClass(const char* hostName, const char* hostVersion);
// Major, minor, build, revision: leading zeros skipped, then at most two components joined by
// ".", so 11.0.2.0 gives "11.0", 0.5.2.0 "5.2", 0.0.0.7 "7" and 0.0.0.0 "".
std::string FormatHostVersion(const uint16_t (&components)[4]);

struct SuiteLayout {
    int majorVersion; // 5 to 10
    uint16_t language;
};

// Each ends with a backslash.
bool BuildProductsKey(const SuiteLayout& layout, const char* hostName, const char* hostVersion,
                      std::string* out);
// The tool key's tool name: "Hyphenation" for kinds 3 and 4 from office class 2 up, else
// "Hyphenate"; none for kinds outside 0 to 4.
const char* GetToolKeyName(int toolKind, int officeClass);
bool BuildToolKey(const SuiteLayout& layout, const std::string& productsKey, int toolKind,
                  int officeClass, std::string* out);
bool BuildOptionsKey(const SuiteLayout& layout, std::string* out);
// List kind 0 user dictionaries, 1 supplement dictionaries.
bool BuildDictionaryListKey(const SuiteLayout& layout, int listKind, std::string* out);
