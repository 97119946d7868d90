// Whether a key exists, and whether it may be written.
#include "registry/win32/regaccess.h"

#include <string>

#include "registry/suitekey.h"

namespace {

int KeyOpens(HKEY root, const char* subkey, REGSAM rights) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subkey, 0, rights, &key) != ERROR_SUCCESS) return 0;
    (void)RegCloseKey(key); // only the open was the question
    return 1;
}

// The open succeeds only when all of these rights are granted together, which is what makes it a
// test.
constexpr REGSAM kWriteRights =
    KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS;

} // namespace

int RegKeyPartsExist(HKEY root, const char* base, const char* part1, const char* part2,
                     const char* part3, const char* part4) {
    std::string key = base ? base : "";
    // Base "A" with parts "B", null, "C" and an empty fourth gives "A\B\C": a null part adds no
    // backslash.
    for (const char* part : {part1, part2, part3}) {
        if (part) key.append("\\").append(part);
    }
    if (part4 && *part4) key.append("\\").append(part4);
    // A length equal to the limit is refused too, since the terminator needs a place.
    if (key.size() >= kRegistryKeySize) return 0;
    return KeyOpens(root, key.c_str(), KEY_READ);
}

int RegKeyPartsExist(HKEY root, const char* base, const char* part1, const char* part2) {
    return RegKeyPartsExist(root, base, part1, part2, nullptr, nullptr);
}

int CanWriteRegistryKey(HKEY root, const char* subkey) {
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExA(root, subkey, 0, kWriteRights, &key);
    if (result == ERROR_SUCCESS) {
        (void)RegCloseKey(key); // only the open was the question
        return 1;
    }
    // Only a missing key goes on to the second test; any other error, such as access denied (5),
    // is already the answer.
    if (result != ERROR_FILE_NOT_FOUND) return 0;
    return KeyOpens(HKEY_LOCAL_MACHINE, "SOFTWARE", kWriteRights);
}
