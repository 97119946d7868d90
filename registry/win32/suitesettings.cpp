/*
 * Turns a product, a language and up to two further levels into a key under HKEY_LOCAL_MACHINE,
 * then reads, writes or deletes there. The product functions first fold host, version, tool and
 * language into one text and pass it as part1 with no part2; the named switches on top of them
 * only fix the tool, the value name or the default. Each call builds its key in a local buffer, so
 * calls share no state and need no order. Writers return registry codes, while the product readers
 * fold failure into a default or 0.
 */
#include "registry/win32/suitesettings.h"

#include <cstring>

#include "registry/suitekey.h"
#include "registry/win32/regaccess.h"

namespace {

// The array reference ties callers to a buffer of exactly kRegistryKeySize, which keeps sizeof key
// the real room. False means the key could not be built and must not be used.
bool FormSuiteKey(char (&key)[kRegistryKeySize], const char* product, const char* part1,
                  const char* part2, uint16_t language) {
    char languageText[8];
    FormatSuiteLanguage(language, languageText);
    return BuildSuiteKey(key, sizeof key, product, languageText, part1, part2) != nullptr;
}

constexpr const char* kLearning = "Learning";
constexpr const char* kAction = "Action";
constexpr const char* kOriginalLid = "Original LID";
constexpr const char* kQuality = "Quality";
// The next three are levels of a key, unlike the value names above.
constexpr const char* kSpelling = "Spelling";
constexpr const char* kHyphenate = "Hyphenate";
constexpr const char* kOptions = "Options";

} // namespace

LONG WriteSuiteValue(const char* product, const char* part1, const char* part2, uint16_t language,
                     const char* valueName, DWORD type, const void* data, DWORD size) {
    char key[kRegistryKeySize];
    if (!FormSuiteKey(key, product, part1, part2, language)) return ERROR_INVALID_PARAMETER;
    // The write creates a missing key, so a first setting needs no preparation.
    return WriteRegistryValue(HKEY_LOCAL_MACHINE, key, valueName, type, data, size);
}

LONG ReadSuiteValue(const char* product, const char* part1, const char* part2, uint16_t language,
                    const char* valueName, void* data, DWORD* size, DWORD* type) {
    char key[kRegistryKeySize];
    if (!FormSuiteKey(key, product, part1, part2, language)) return ERROR_INVALID_PARAMETER;
    // The cast lets this one read serve numbers too: ReadProductDword passes the four bytes of a
    // DWORD and judges type and size itself. size goes in as the room and comes back as the bytes
    // read.
    return ReadRegistryText(HKEY_LOCAL_MACHINE, key, valueName, static_cast<char*>(data), size,
                            type);
}

LONG DeleteSuiteKey(const char* product, const char* part1, const char* part2, uint16_t language,
                    BOOL withSubkeys) {
    char key[kRegistryKeySize];
    if (!FormSuiteKey(key, product, part1, part2, language)) return ERROR_INVALID_PARAMETER;
    return DeleteRegistryKey(HKEY_LOCAL_MACHINE, key, withSubkeys);
}

LONG DeleteSuiteValue(const char* product, const char* part1, const char* part2, uint16_t language,
                      const char* valueName) {
    char key[kRegistryKeySize];
    if (!FormSuiteKey(key, product, part1, part2, language)) return ERROR_INVALID_PARAMETER;
    return DeleteRegistryValue(HKEY_LOCAL_MACHINE, key, valueName);
}

DWORD ReadProductDword(const char* host, const char* version, const char* tool, uint16_t language,
                       const char* valueName, DWORD defaultValue) {
    char part[kRegistryKeySize];
    if (!FormatProductToolPart(part, host, version, tool, language)) return defaultValue;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    // part already holds the levels from Products down to the tool's language, hence no second
    // part. The language thus appears twice in the key, once below the product and once at the
    // end.
    const LONG result =
        ReadSuiteValue(kSuiteProduct, part, nullptr, language, valueName, &value, &size, &type);
    // Type and size are both tested because either alone can mislead: the string "abc" with its
    // terminator also fills four bytes, but its type is REG_SZ, so the default is returned.
    return result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value
                                                                                : defaultValue;
}

LONG WriteProductDword(const char* host, const char* version, const char* tool, uint16_t language,
                       const char* valueName, DWORD value) {
    char part[kRegistryKeySize];
    if (!FormatProductToolPart(part, host, version, tool, language)) return ERROR_INVALID_PARAMETER;
    return WriteSuiteValue(kSuiteProduct, part, nullptr, language, valueName, REG_DWORD, &value,
                           sizeof value);
}

// size is the room on entry and is reused as the result, so "abc" answers 4. After a 0 the content
// of out is not to be used, since a value of another type may have been read into it.
DWORD ReadProductString(const char* host, const char* version, const char* tool, uint16_t language,
                        const char* valueName, char* out, DWORD size) {
    char part[kRegistryKeySize];
    if (!FormatProductToolPart(part, host, version, tool, language)) return 0;
    DWORD type = REG_NONE;
    const LONG result =
        ReadSuiteValue(kSuiteProduct, part, nullptr, language, valueName, out, &size, &type);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 0;
    return size;
}

LONG WriteProductString(const char* host, const char* version, const char* tool, uint16_t language,
                        const char* valueName, const char* text) {
    char part[kRegistryKeySize];
    if (!FormatProductToolPart(part, host, version, tool, language)) return ERROR_INVALID_PARAMETER;
    // The stored size includes the terminator, so "abc" is written as 4 bytes. text must not be
    // null, as its length is taken here.
    return WriteSuiteValue(kSuiteProduct, part, nullptr, language, valueName, REG_SZ, text,
                           static_cast<DWORD>(std::strlen(text) + 1));
}

// A missing value and a stored 0 look the same to the caller.
DWORD ReadLearning(const char* host, const char* version, uint16_t language) {
    return ReadProductDword(host, version, kSpelling, language, kLearning, 0);
}

LONG WriteLearning(const char* host, const char* version, uint16_t language, DWORD value) {
    return WriteProductDword(host, version, kSpelling, language, kLearning, value);
}

DWORD ReadAction(const char* host, const char* version, const char* tool, uint16_t language,
                 DWORD defaultValue) {
    return ReadProductDword(host, version, tool, language, kAction, defaultValue);
}

LONG WriteAction(const char* host, const char* version, const char* tool, uint16_t language,
                 DWORD value) {
    return WriteProductDword(host, version, tool, language, kAction, value);
}

// 0 stands for no original language; GetHostProofingToolByOriginalLid relies on this to stop its
// lookup.
DWORD ReadOriginalLid(const char* host, const char* version, const char* tool, uint16_t language) {
    return ReadProductDword(host, version, tool, language, kOriginalLid, 0);
}

LONG WriteOriginalLid(const char* host, const char* version, const char* tool, uint16_t language,
                      DWORD value) {
    return WriteProductDword(host, version, tool, language, kOriginalLid, value);
}

// The tool is fixed to the hyphenator, as it is to the speller for Learning, so reader and writer
// meet at the same key.
DWORD ReadQuality(const char* host, const char* version, uint16_t language, DWORD defaultValue) {
    return ReadProductDword(host, version, kHyphenate, language, kQuality, defaultValue);
}

LONG WriteQuality(const char* host, const char* version, uint16_t language, DWORD value) {
    return WriteProductDword(host, version, kHyphenate, language, kQuality, value);
}

LONG ReadSuiteVersion(char* out, DWORD* size, uint16_t language) {
    // No type is asked for, so success does not tell whether the value was a string.
    return ReadSuiteValue(kSuiteProduct, kOptions, nullptr, language, "Version", out, size,
                          nullptr);
}

LONG ReadSuiteStartupDir(char* out, DWORD* size, uint16_t language) {
    return ReadSuiteValue(kSuiteProduct, kOptions, nullptr, language, "Velt startup dir", out, size,
                          nullptr);
}
