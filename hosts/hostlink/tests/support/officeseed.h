// Office as its installer leaves it, for hostlink's tests and the Office families': language
// products under the Uninstall key, the proofing components of every kind and language of
// versions 9 to 14 in the component-key format asked for, each with the key path of the Russian
// language product, a product that is not installed and another vendor's ":" value. Header only.
#pragma once

#include <windows.h>

#include <set>
#include <string>

#include "hosts/hostlink/officecomponents.h"
#include "testsupport/regkeys.h"

namespace hostlinktest {

inline constexpr const char* kUninstallRoot =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* kSystemComponents =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components";
inline constexpr const char* kOlderComponents =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Components";
inline constexpr const char* kOfficeFolder = "C?\\Program Files\\Microsoft Office\\Office\\";

inline constexpr int kOfficeVersions[] = {9, 10, 11, 12, 14};
inline constexpr int kSeedLanguages[] = {1031, 1033, 1034, 1036, 1040, 1046,
                                         1049, 1058, 2057, 2070, 3081};

// The Russian and English language products, installed.
inline void SeedLanguageProducts() {
    for (const char* product :
         {"{00000419-78E1-11D2-B60F-006097C998E7}", "{00000409-78E1-11D2-B60F-006097C998E7}"}) {
        velt::test::MakeKey(HKEY_LOCAL_MACHINE,
                            (std::string(kUninstallRoot) + "\\" + product).c_str());
    }
}

// The value name under which a product whose packed prefix is given registered the component.
inline std::string ProductValue(const char* prefix, const char* productCode) {
    return std::string(prefix) + (productCode + 8);
}

// Every component key of the table, under the system's "UserData" key (userData) or the older
// form. Answers the keys seeded.
inline std::set<std::string> SeedOfficeComponents(bool userData) {
    const std::string base = userData ? kSystemComponents : kOlderComponents;
    std::set<std::string> keys;
    for (int version : kOfficeVersions) {
        for (int kind = 0; kind <= 3; ++kind) {
            for (int language : kSeedLanguages) {
                hostlink::OfficeProofingComponents found;
                if (!hostlink::GetOfficeProofingComponents(kind, language, version, &found)) {
                    continue;
                }
                for (const char* component : {found.engineComponent, found.lexiconComponent}) {
                    // A component several versions share holds each version's product.
                    const std::string key = base + "\\" + component;
                    keys.insert(key);
                    velt::test::SetString(HKEY_LOCAL_MACHINE, key.c_str(),
                                          ProductValue("91400000", found.engineProduct).c_str(),
                                          std::string(kOfficeFolder) + component + ".dll");
                    // A product that is not installed: its path is never touched.
                    velt::test::SetString(HKEY_LOCAL_MACHINE, key.c_str(),
                                          ProductValue("70400000", found.engineProduct).c_str(),
                                          std::string(kOfficeFolder) + "old.dll");
                    velt::test::SetString(HKEY_LOCAL_MACHINE, key.c_str(), "Vendor:Setting",
                                          "kept");
                }
            }
        }
    }
    if (userData) velt::test::MakeKey(HKEY_LOCAL_MACHINE, kSystemComponents);
    return keys;
}

} // namespace hostlinktest
