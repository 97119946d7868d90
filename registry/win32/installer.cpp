/*
 * Reads Windows Installer's registry records to find the file of a component that belongs to an
 * installed product. One routine chooses the Components tree and returns it as a format with one
 * "%s" for the component; another walks the values of such a component's key, whose names are
 * packed product codes and whose data are paths. A code is accepted when its first eight digits
 * match a prefix taken from the Uninstall key, and that prefix list is built and freed again for
 * each code checked.
 */
#include "registry/win32/installer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "registry/officecomponents.h"
#include "registry/suitekey.h"
#include "registry/win32/regaccess.h"
#include "registry/win32/testhooks.h"

namespace {

constexpr const char* kOlderFormat =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Components\\%s";
// S-1-5-18 is the local system account, under which Windows Installer records products installed
// for the whole machine.
constexpr const char* kSystemComponents =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components";
constexpr const char* kUserData =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData";
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr size_t kPrefixLength = 8;

// The view flags are added to the access rights, so the caller decides which registry view is
// searched.
bool KeyOpensForReading(const char* key, REGSAM view) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | view, &handle) != ERROR_SUCCESS) {
        return false;
    }
    (void)RegCloseKey(handle); // only the open was the question
    return true;
}

// Copies text when it fits; otherwise the output is emptied.
bool CopyIfFits(char* out, uint32_t size, const char* text) {
    const size_t length = std::strlen(text);
    if (length >= size) {
        if (size > 0) out[0] = 0;
        return false;
    }
    std::memcpy(out, text, length + 1);
    return true;
}

// The first user's Components key under UserData, as a format; false when none opens.
bool FindUserComponentsFormat(char* out, uint32_t size, REGSAM view) {
    HKEY userData = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUserData, 0, KEY_READ | view, &userData) !=
        ERROR_SUCCESS) {
        return false;
    }
    bool found = false;
    // The index moves on with each "continue", so an unsuitable user is passed over, while a
    // failed enumeration, normally the end of the list, stops the loop.
    for (DWORD index = 0; !found; ++index) {
        char name[260];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(userData, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        // The result is used as a format with one "%s": a name with "%" would add another.
        if (std::strchr(name, '%')) continue;
        char key[kRegistryKeySize];
        const int length = std::snprintf(key, sizeof key, "%s\\%s\\Components", kUserData, name);
        if (length < 0 || static_cast<size_t>(length) >= sizeof key) continue;
        if (!KeyOpensForReading(key, view)) continue;
        char format[kRegistryKeySize];
        // The doubled percent sign leaves a literal "%s" behind the key for the caller to fill.
        // That adds three characters, so the length is checked once more.
        const int formatLength = std::snprintf(format, sizeof format, "%s\\%%s", key);
        if (formatLength < 0 || static_cast<size_t>(formatLength) >= sizeof format) continue;
        found = CopyIfFits(out, size, format);
    }
    (void)RegCloseKey(userData); // a read-only key; nothing to report
    return found;
}

bool IsHexText(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        // The cast matters: isxdigit is undefined for negative values, which a plain char above
        // 127 can have.
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

} // namespace

void GetInstallerComponentsKeyFormat(int officeClass, char* out, uint32_t size, REGSAM view) {
    // The per-user layout is tried only for class 9 and up on NT 5 or later, the system account
    // first and then the first user with a Components key; whatever fails falls through to the
    // older format.
    if (officeClass >= 9) {
        const OsVersionInfo os = GetOsVersion();
        if (os.nt && os.major >= 5) {
            if (KeyOpensForReading(kSystemComponents, view)) {
                char format[kRegistryKeySize];
                std::snprintf(format, sizeof format, "%s\\%%s", kSystemComponents);
                if (CopyIfFits(out, size, format)) return;
            }
            if (FindUserComponentsFormat(out, size, view)) return;
        }
    }
    (void)CopyIfFits(out, size, kOlderFormat); // callers give 260; the fixed form always fits
}

// The buffer must hold kRegistryKeySize characters, since that size is assumed and not passed in.
// *size is written only when a path is found.
void ReadInstalledComponentPath(const char* componentKey, char* out, DWORD* size) {
    out[0] = 0;
    HKEY key = nullptr;
    // Query rights only: this only reads, and a standard user may not set values here.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, componentKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    for (DWORD index = 0;; ++index) {
        char name[260];
        DWORD nameSize = sizeof name;
        DWORD type = REG_NONE;
        // Enumeration overwrites both sizes with the lengths it found, so they are set afresh for
        // each value.
        DWORD dataSize = kRegistryKeySize;
        LONG result = RegEnumValueA(key, index, name, &nameSize, nullptr, &type,
                                    reinterpret_cast<BYTE*>(out), &dataSize);
        result = EndRegistryText(result, type, out, kRegistryKeySize, &dataSize);
        if (result != ERROR_SUCCESS) break;
        if (!IsInstalledProductCode(name)) continue;
        // A question mark in the drive's place is turned back into a colon: "C?\APP\a.dll" becomes
        // "C:\APP\a.dll".
        if (out[0] && out[1] == '?') out[1] = ':';
        *size = dataSize;
        (void)RegCloseKey(key); // a read-only key; the path is read
        return;
    }
    out[0] = 0;             // no match: the last value's data names no installed product's file
    (void)RegCloseKey(key); // a read-only key; nothing to report
}

int IsInstalledProductCode(const char* valueName) {
    // The length is checked before the digits, so the loop in IsHexText stays inside the text.
    if (!valueName || std::strlen(valueName) != kPackedCodeLength) return 0;
    if (!IsHexText(valueName, kPackedCodeLength)) return 0;
    ProductPrefix* list = ListInstalledProductPrefixes();
    int found = 0;
    for (const ProductPrefix* node = list; node && !found; node = node->next) {
        // The list's last node has an empty text and is skipped. Digits compare without case, as
        // the two keys may spell them differently.
        if (node->text[0] && _strnicmp(node->text, valueName, kPrefixLength) == 0) found = 1;
    }
    FreeProductPrefixList(list);
    return found;
}

// The list ends in a node with an empty text, so no products at all gives one empty node, and null
// means that even this could not be allocated. The caller frees it with FreeProductPrefixList.
ProductPrefix* ListInstalledProductPrefixes() {
    ProductPrefix* head = new (std::nothrow) ProductPrefix{};
    if (!head) return nullptr;
    HKEY uninstall = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstall, 0, KEY_READ, &uninstall) != ERROR_SUCCESS) {
        return head;
    }
    ProductPrefix* tail = head;
    for (DWORD index = 0;; ++index) {
        char name[260];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(uninstall, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        // The size returned leaves out the terminator, so a name needs at least 9 characters: the
        // brace and the eight digits copied from behind it.
        if (!std::strchr(name, '{') || nameSize < 1 + kPrefixLength) continue;
        char digits[kPrefixLength + 1];
        std::memcpy(digits, name + 1, kPrefixLength);
        digits[kPrefixLength] = 0;
        // The eight digits must form a locale the system supports: "00000419" is 0x419, or 1049,
        // and passes.
        const unsigned long locale = std::strtoul(digits, nullptr, 16);
        if (!IsValidLocale(static_cast<LCID>(locale), LCID_SUPPORTED)) continue;
        // The next node is allocated before the current one is filled, so when memory runs out the
        // tail is still the empty node the list must end with.
        ProductPrefix* next = new (std::nothrow) ProductPrefix{};
        if (!next) break; // the list ends here
        // Packed product codes hold the first group of digits backwards, so "00000419" is stored
        // as "91400000" and can be compared directly with a value name.
        for (size_t i = 0; i < kPrefixLength; ++i)
            tail->text[i] = digits[kPrefixLength - 1 - i];
        tail->text[kPrefixLength] = 0;
        tail->next = next;
        tail = next;
    }
    (void)RegCloseKey(uninstall); // a read-only key; nothing to report
    return head;
}

void FreeProductPrefixList(ProductPrefix* list) {
    while (list) {
        // The link is read before the node is deleted; a null list does nothing.
        ProductPrefix* next = list->next;
        delete list;
        list = next;
    }
}
