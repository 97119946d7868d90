// Office's proofing tools as the Windows Installer registers them under HKEY_LOCAL_MACHINE:
// the component key of a packed component code, the key path an installed product recorded in
// it, and which product codes belong to installed products.
#pragma once

#include <windows.h>

#include <cstdint>

// The component key format with one "%s" for the packed component code, written into out
// (size at least 260). The caller's buffer lets lookups run on several threads. The view flags
// (KEY_WOW64_64KEY or none) go with the keys it opens.
void GetInstallerComponentsKeyFormat(int officeClass, char* out, uint32_t size, REGSAM view = 0);
// The path the first installed product recorded in the component key (a "?" in place of the
// drive's ":" mended), its length with the terminator in *size; the output (260 bytes) empty
// and *size unchanged when none is found.
void ReadInstalledComponentPath(const char* componentKey, char* out, DWORD* size);
// 1 when the name is a packed product code whose first eight digits are those of a product
// installed on this machine (under the Uninstall key, beginning with a supported locale).
int IsInstalledProductCode(const char* valueName);

struct ProductPrefix {
    char text[9];
    ProductPrefix* next;
};
// Always ends with an empty node; owned by the caller.
ProductPrefix* ListInstalledProductPrefixes();
void FreeProductPrefixList(ProductPrefix* list);
