// Office's proofing components in the installer's registration: the component key format, the
// installed products, and the key path of a component, over installer keys the tests write.
#include "registry/win32/installer.h"

#include <aclapi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/tests/win32/regtest.h"
#include "registry/win32/testhooks.h"

namespace {

constexpr const char* kInstaller = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer";
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Class 9's product code: its GUID {00000419-...} begins with a supported locale.
constexpr const char* kProduct = "914000001E872D116BF00006799C897E";
// kProduct is this GUID in packed form. The first three groups are reversed digit by digit
// (00000419 to 91400000, 78E1 to 1E87, 11D2 to 2D11), and in the rest the two digits of each byte
// change places (B60F to 6BF0). Change both constants together.
constexpr const char* kProductKey = "{00000419-78E1-11D2-B60F-006097C998E7}";
// Russian spelling engine of class 9.
constexpr const char* kComponent = "CEF3839E23492D1109A00008F5B92110";

std::string Key(const std::string& tail) {
    return std::string(kInstaller) + "\\" + tail;
}

class Installer : public regtest::ScratchRegistryTest {
protected:
    void TearDown() override {
        SetOsVersionForTesting(nullptr);
        // The override hides the base TearDown, so it has to be called here.
        regtest::ScratchRegistryTest::TearDown();
    }
    // Creates only the product's key under Uninstall, without values; for these tests its presence
    // is what makes the product installed.
    void InstallProduct() {
        regtest::MakeKey(HKEY_LOCAL_MACHINE,
                         (std::string(kUninstall) + "\\" + kProductKey).c_str());
    }
    std::string Format(int officeClass) {
        // The "x" makes a call that writes nothing visible, as it matches none of the expected
        // formats.
        char format[260] = "x";
        GetInstallerComponentsKeyFormat(officeClass, format, sizeof format);
        return format;
    }
};

TEST_F(Installer, ComponentKeyFormatFollowsTheSystemAndTheUsersKeys) {
    const std::string older = Key("Components\\%s");
    EXPECT_EQ(Format(11), older); // no UserData at all

    regtest::MakeKey(HKEY_LOCAL_MACHINE, Key("UserData\\%s\\Components").c_str());
    regtest::MakeKey(HKEY_LOCAL_MACHINE, Key("UserData\\S-1-5-21-7\\Components").c_str());
    EXPECT_EQ(Format(11), Key("UserData\\S-1-5-21-7\\Components\\%s")); // past the "%" name

    // With both user keys present, S-1-5-18 is taken before S-1-5-21-7. Class 8 keeps the older
    // format even now.
    regtest::MakeKey(HKEY_LOCAL_MACHINE, Key("UserData\\S-1-5-18\\Components").c_str());
    EXPECT_EQ(Format(9), Key("UserData\\S-1-5-18\\Components\\%s"));
    EXPECT_EQ(Format(8), older);

    // The UserData keys are still there, so only the system version can bring the older format
    // back. {true, 4} and {false, 5} both do so, which shows that the 5 alone is not enough.
    const OsVersionInfo nt4{true, 4};
    SetOsVersionForTesting(&nt4);
    EXPECT_EQ(Format(11), older);
    const OsVersionInfo windows98{false, 5};
    SetOsVersionForTesting(&windows98);
    EXPECT_EQ(Format(11), older);
}

TEST_F(Installer, ListsProductsWhoseCodeBeginsWithASupportedLocale) {
    InstallProduct();
    // Of these names only the first has a brace, a full first group and a supported locale. The
    // others each miss one of these.
    for (const char* name : {"{00000409-0000-0000-0000-000000000000}", "{FFFFFFFF-0000-0000}",
                             "NoBrace00000419", "{0419}", "Velt"}) {
        regtest::MakeKey(HKEY_LOCAL_MACHINE, (std::string(kUninstall) + "\\" + name).c_str());
    }
    ProductPrefix* list = ListInstalledProductPrefixes();
    std::vector<std::string> texts;
    // Copies each text into a string, because the list is freed before the comparison.
    for (ProductPrefix* node = list; node; node = node->next)
        texts.push_back(node->text);
    FreeProductPrefixList(list);
    // Each prefix is the first GUID group reversed, as 00000409 gives 90400000. The last node's
    // text is empty, so a reader must not take every node for a product.
    EXPECT_EQ(texts, (std::vector<std::string>{"90400000", "91400000", ""}));

    EXPECT_EQ(IsInstalledProductCode(kProduct), 1);
    EXPECT_EQ(IsInstalledProductCode("914000001e872d116bf00006799c897e"), 1);
    EXPECT_EQ(IsInstalledProductCode("914000001E872D116BF00006799C897"), 0);  // 31 characters
    EXPECT_EQ(IsInstalledProductCode("914000001E872D116BF00006799C897G"), 0); // not hexadecimal
    // 92400000 reverses to 00000429, and no Uninstall key begins with that.
    EXPECT_EQ(IsInstalledProductCode("924000001E872D116BF00006799C897E"), 0); // not installed
}

TEST_F(Installer, ReadsTheInstalledProductsPathAndMendsTheDrive) {
    InstallProduct();
    const std::string component = Key("UserData\\S-1-5-18\\Components\\") + kComponent;
    // The values of a component key are named by product code. This one names a product without an
    // Uninstall key, so its path must be passed over.
    regtest::SetString(HKEY_LOCAL_MACHINE, component.c_str(), "00000000000000000000000000000000",
                       "C:\\Other\\file.dll");
    regtest::SetString(HKEY_LOCAL_MACHINE, component.c_str(), kProduct, "C?\\Office\\MSSP3RU.LEX");
    char path[260];
    // The size goes in as 0 and the whole path still comes back, so it is an output and not the
    // buffer's capacity.
    DWORD size = 0;
    ReadInstalledComponentPath(component.c_str(), path, &size);
    EXPECT_STREQ(path, "C:\\Office\\MSSP3RU.LEX");
    // The path has 21 characters and the size counts the terminator as well.
    EXPECT_EQ(size, 22u);
}

// InstallProduct is not called here, so the value exists but its product does not count as
// installed. The path is emptied while the size keeps its 77, so callers must judge by the path; a
// missing component key ends the same way.
TEST_F(Installer, AProductMissingUnderUninstallGivesNoPath) {
    const std::string component = Key("Components\\") + kComponent;
    regtest::SetString(HKEY_LOCAL_MACHINE, component.c_str(), kProduct, "C:\\Office\\x.lex");
    char path[260] = "kept";
    DWORD size = 77;
    ReadInstalledComponentPath(component.c_str(), path, &size);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(size, 77u);
    ReadInstalledComponentPath(Key("Components\\Missing").c_str(), path, &size);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(size, 77u);
}

// A DACL that lets everyone read the key (and the test delete it) but not set values.
void GrantReadOnly(HKEY root, const char* subkey, DWORD rights) {
    HKEY key = nullptr;
    // A failed ASSERT leaves only this function and the calling test goes on, which is why the
    // test probes the key's access itself.
    ASSERT_EQ(RegOpenKeyExA(root, subkey, 0, WRITE_DAC, &key), 0);
    EXPLICIT_ACCESSA access{};
    // The access entry keeps a pointer to this name, so the array must live until SetEntriesInAclA
    // has run.
    char everyone[] = "EVERYONE";
    BuildExplicitAccessWithNameA(&access, everyone, rights, SET_ACCESS, NO_INHERITANCE);
    PACL acl = nullptr;
    // No old list is passed in, so the new one holds this single entry, and rights it does not
    // name are refused.
    ASSERT_EQ(SetEntriesInAclA(1, &access, nullptr, &acl), 0u);
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor), 0);
    // The descriptor only points at the list, so it may be freed only after RegSetKeySecurity has
    // used it.
    LocalFree(acl);
    RegCloseKey(key);
}

TEST_F(Installer, AKeyThatGrantsOnlyReadingStillGivesItsPath) {
    InstallProduct();
    const std::string component = Key("Components\\") + kComponent;
    regtest::SetString(HKEY_LOCAL_MACHINE, component.c_str(), kProduct, "C:\\Office\\ro.lex");
    // The value has to be written first, since this list no longer allows setting one. WRITE_DAC
    // stays granted for the call that restores full access.
    GrantReadOnly(HKEY_LOCAL_MACHINE, component.c_str(), KEY_READ | DELETE | WRITE_DAC);
    HKEY probe = nullptr;
    const LONG writable = RegOpenKeyExA(HKEY_LOCAL_MACHINE, component.c_str(), 0,
                                        KEY_QUERY_VALUE | KEY_SET_VALUE, &probe);
    if (writable == 0) RegCloseKey(probe);
    EXPECT_EQ(writable, ERROR_ACCESS_DENIED); // the DACL holds
    char path[260];
    DWORD size = 0;
    ReadInstalledComponentPath(component.c_str(), path, &size);
    EXPECT_STREQ(path, "C:\\Office\\ro.lex");
    GrantReadOnly(HKEY_LOCAL_MACHINE, component.c_str(), KEY_ALL_ACCESS);
}

} // namespace
