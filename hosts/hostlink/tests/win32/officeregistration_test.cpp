// Pointing Office's installer components at the suite and back, over a scratch registry seeded
// with every component of versions 9 to 14 in both key formats: the seed comes back byte for
// byte, a second registration changes nothing, and each rule of the restore on its own key.
#include "hosts/hostlink/win32/officeregistration.h"

#include "hosts/hostlink/tests/support/hostregistry.h"
#include "hosts/hostlink/tests/support/officeseed.h"

#include "hosts/hostlink/names.h"
#include "hosts/hostlink/officecomponents.h"

namespace hostlink {
namespace {

using hostlinktest::Diff;
using hostlinktest::GetString;
using hostlinktest::ProductValue;
using hostlinktest::SetString;

// Value names under a component key are product codes in Windows Installer's packed form, where
// the first group is written backwards. Russian is 1049, hex 419, so 00000419 becomes 91400000;
// English, hex 409, becomes 90400000.
constexpr const char* kRuProduct9 = "914000001E872D116BF00006799C897E";
constexpr const char* kEnProduct9 = "904000001E872D116BF00006799C897E";

class OfficeRegistration : public hostlinktest::HostRegistryTest {
protected:
    // The language products must be seeded as well as the suite, because registration also gives
    // an installed language product a value where the component had none.
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(6);
        hostlinktest::SeedLanguageProducts();
    }

    // Every kind and language of the version, in the mode; answers the number that gave 1.
    int RegisterAll(int version, int mode) {
        // The count lets a test compare passes: registering, registering again and restoring must
        // all answer 1 for the same number of combinations. Combinations without a component don't
        // add to it.
        int done = 0;
        for (int kind = 0; kind <= 3; ++kind) {
            for (int language : hostlinktest::kSeedLanguages) {
                char module[kPathSize];
                char lexicon[kPathSize];
                EXPECT_TRUE(GetToolFileName(kind, language, module, sizeof module, nullptr));
                EXPECT_TRUE(GetToolFileName(kind, language, lexicon, sizeof lexicon, "NORM"));
                // Restore gets no folder or file names, so it has to find everything it needs in
                // the registry.
                const int answer = mode == registermode::kPointAtSuite
                                       ? RegisterOffice90(kind, language, installFolder().c_str(),
                                                          module, lexicon, mode, version)
                                       : RegisterOffice90(kind, language, nullptr, nullptr, nullptr,
                                                          mode, version);
                if (answer == 1) ++done;
            }
        }
        return done;
    }

    // The engine's component key for one tool, under whichever base is being tested. It uses
    // EXPECT because ASSERT can't be used in a function that returns a value.
    std::string EngineKey(const char* base, int kind, int language, int version) {
        OfficeProofingComponents found;
        EXPECT_TRUE(GetOfficeProofingComponents(kind, language, version, &found));
        return std::string(base) + "\\" + found.engineComponent;
    }
};

// For each version the test registers, registers again and restores, comparing snapshots after
// each step. Since each version ends back at the seed, the next one starts from the same state.
TEST_F(OfficeRegistration, RestoreGivesTheSeedBackInBothKeyFormats) {
    for (bool userData : {true, false}) {
        SCOPED_TRACE(userData ? "UserData components" : "older components");
        const char* base =
            userData ? hostlinktest::kSystemComponents : hostlinktest::kOlderComponents;
        (void)hostlinktest::SeedOfficeComponents(userData);
        // Taken once the components are seeded, so that an empty difference means they came back
        // exactly.
        const hostlinktest::Snapshot seed = Take();
        for (int version : hostlinktest::kOfficeVersions) {
            SCOPED_TRACE(version);
            const int rows = RegisterAll(version, registermode::kPointAtSuite);
            // Keeps the comparisons below from passing merely because nothing was registered.
            EXPECT_GT(rows, 10);
            // Russian spelling now names the suite, its old path kept beside it, and the English
            // language product got a value of its own.
            const std::string key = EngineKey(base, 0, 1049, version);
            // Looked up again because the value names are built from the engine's product code,
            // which EngineKey doesn't return.
            OfficeProofingComponents found;
            ASSERT_TRUE(GetOfficeProofingComponents(0, 1049, version, &found));
            EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key.c_str(),
                                ProductValue("91400000", found.engineProduct).c_str()),
                      installFolder() + "\\spellbridge.dll");
            // The old path is kept in the same key, under the product's value name with "Saved by
            // Velt 6:" in front. Restore pairs the two by that name.
            EXPECT_EQ(
                GetString(
                    HKEY_LOCAL_MACHINE, key.c_str(),
                    ("Saved by Velt 6:" + ProductValue("91400000", found.engineProduct)).c_str()),
                std::string(hostlinktest::kOfficeFolder) + found.engineComponent + ".dll");
            EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key.c_str(),
                                ProductValue("90400000", found.engineProduct).c_str()),
                      installFolder() + "\\spellbridge.dll");
            // This seeded value keeps its old path, so registration must not sweep up every value
            // in the key.
            EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key.c_str(),
                                ProductValue("70400000", found.engineProduct).c_str()),
                      std::string(hostlinktest::kOfficeFolder) + "old.dll");

            const hostlinktest::Snapshot once = Take();
            // If the second pass saved again, the suite's path would overwrite Office's in the
            // saved value, and the restore below could no longer reach the seed.
            EXPECT_EQ(RegisterAll(version, registermode::kPointAtSuite), rows);
            EXPECT_EQ(Diff(once, Take()), "") << "a second registration changed something";

            EXPECT_EQ(RegisterAll(version, registermode::kRestore), rows);
            EXPECT_EQ(Diff(seed, Take()), "");
        }
        // Clears this format's components, so that the second round finds only those in the older
        // format.
        ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion"
                                                     "\\Installer"),
                  0);
    }
}

// -1 says that the combination has no component at all, which is different from 0 for work that
// could not be done. It comes back in both modes: for versions 8 and 13, for kind 1 in language
// 1058 and for kind 5.
TEST_F(OfficeRegistration, KindsLanguagesAndVersionsWithoutComponentsAnswerMinusOne) {
    const hostlinktest::Snapshot seed = Take();
    for (int version : {8, 13}) {
        EXPECT_EQ(RegisterOffice90(0, 1049, installFolder().c_str(), "a.dll", "a.lex", 0, version),
                  -1);
    }
    EXPECT_EQ(RegisterOffice90(1, 1058, installFolder().c_str(), "a.dll", "a.lex", 0, 11), -1);
    EXPECT_EQ(RegisterOffice90(5, 1049, nullptr, nullptr, nullptr, 1, 11), -1);
    EXPECT_EQ(Diff(seed, Take()), "");
}

TEST_F(OfficeRegistration, AMissingComponentKeyGetsTheProductsValue) {
    // No components are seeded in this test, so the key itself has to be created. Kind 4 goes to
    // the component of kind 3.
    ASSERT_EQ(
        RegisterOffice90(4, 1049, installFolder().c_str(), "syllabru.dll", "HYRUNORM.LEX", 0, 9),
        1);
    const std::string key = std::string(hostlinktest::kOlderComponents) +
                            "\\6857C3C6DC6D2D117B870008F5A40D05"; // kind 4 as 3
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key.c_str(), kRuProduct9),
              installFolder() + "\\syllabru.dll");
    // Restoring removes it again: it names the suite's folder and has no saved twin.
    ASSERT_EQ(RegisterOffice90(4, 1049, nullptr, nullptr, nullptr, 1, 9), 1);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key.c_str(), kRuProduct9), "(none)");
}

// One component key of spelling, Russian, Office 2000 (older format), set up per case.
class OfficeRestoreRules : public OfficeRegistration {
protected:
    const std::string key_ =
        std::string(hostlinktest::kOlderComponents) + "\\CEF3839E23492D1109A00008F5B92110";

    void Value(const char* name, const std::string& data) {
        SetString(HKEY_LOCAL_MACHINE, key_.c_str(), name, data);
    }
    std::string Read(const char* name) { return GetString(HKEY_LOCAL_MACHINE, key_.c_str(), name); }
    // Restores the one key directly: a null path and mode 1, without the lookup by kind, language
    // and version.
    int RestoreEngine() {
        return RedirectInstallerComponent(key_.c_str(), kRuProduct9, nullptr, 1);
    }
};

// Each value in the key meets a different rule, and one call has to settle them all. A value
// counts as the suite's when its path lies in the installation folder; a saved value counts when
// its name carries the suite's prefix with a version number before the colon.
TEST_F(OfficeRestoreRules, ASavedValueGoesBackOnlyOverTheSuitesOwn) {
    const std::string ours = installFolder() + "\\spellbridge.dll";
    Value("Saved by Velt 6:914000001E872D116BF00006799C897E", "C:\\Office\\mssp.dll");
    // The twin was deleted meanwhile: written again.
    Value("Saved by Velt 6:904000001E872D116BF00006799C897E", "C:\\Office\\en.dll");
    // Office put its own path back over the suite's: it stays, the saved copy goes.
    Value("Saved by Velt 6:A04000001E872D116BF00006799C897E", "C:\\Office\\old-a.dll");
    Value("A04000001E872D116BF00006799C897E", "C:\\Office\\repaired.dll");
    // The plain case: the suite's path is in use with a saved value beside it, so Office's path
    // replaces it.
    Value(kRuProduct9, ours);
    Value("C04000001E872D116BF00006799C897E", ours);   // no saved twin: deleted
    Value("Vendor:Thing", "C:\\Vendor\\x.dll");        // another program's ":" value
    Value("Saved by Velt:Thing", "C:\\Vendor\\y.dll"); // no number: not ours
    ASSERT_EQ(RestoreEngine(), 1);
    EXPECT_EQ(Read(kRuProduct9), "C:\\Office\\mssp.dll");
    EXPECT_EQ(Read(kEnProduct9), "C:\\Office\\en.dll");
    EXPECT_EQ(Read("A04000001E872D116BF00006799C897E"), "C:\\Office\\repaired.dll");
    EXPECT_EQ(Read("C04000001E872D116BF00006799C897E"), "(none)");
    EXPECT_EQ(Read("Vendor:Thing"), "C:\\Vendor\\x.dll");
    EXPECT_EQ(Read("Saved by Velt:Thing"), "C:\\Vendor\\y.dll");
    // Saved values go in all three outcomes: put back, written anew, or dropped in favour of
    // Office's repair. One left behind could be taken for the original by a later restore.
    for (const char* saved : {"Saved by Velt 6:914000001E872D116BF00006799C897E",
                              "Saved by Velt 6:904000001E872D116BF00006799C897E",
                              "Saved by Velt 6:A04000001E872D116BF00006799C897E"}) {
        EXPECT_EQ(Read(saved), "(none)") << saved;
    }
}

// The installation folder comes from the directory part of UninstallString. Without it the suite's
// paths can't be told from Office's, so restore answers 0 and keeps the saved values for a later
// try.
TEST_F(OfficeRestoreRules, WithoutTheInstallationFolderNothingIsRestored) {
    Value("Saved by Velt 6:914000001E872D116BF00006799C897E", "C:\\Office\\mssp.dll");
    Value(kRuProduct9, installFolder() + "\\spellbridge.dll");
    const std::string uninstall =
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt\\6.0";
    for (const char* command : {"", "uninst.exe"}) { // empty, and a path without a folder
        SCOPED_TRACE(command);
        SetString(HKEY_LOCAL_MACHINE, uninstall.c_str(), "UninstallString", command);
        const hostlinktest::Snapshot before = Take();
        EXPECT_EQ(RestoreEngine(), 0);
        EXPECT_EQ(RegisterOffice90(0, 1049, nullptr, nullptr, nullptr, 1, 9), 0);
        EXPECT_EQ(Diff(before, Take()), "");
    }
}

TEST_F(OfficeRestoreRules, AValueIsNeverReplacedUnsaved) {
    // The English product's value names another vendor's speller: pointed at the suite only
    // with its path kept; the non-language value stays.
    Value(kEnProduct9, "C:\\Vendor\\speller.dll");
    // This name is not a product code, so its path must stay even though it lies in a component
    // key that is being redirected.
    Value("NotAProductCode", "C:\\Vendor\\other.dll");
    ASSERT_EQ(RedirectInstallerComponent(key_.c_str(), kRuProduct9,
                                         (installFolder() + "\\spellbridge.dll").c_str(), 0),
              1);
    EXPECT_EQ(Read("Saved by Velt 6:904000001E872D116BF00006799C897E"), "C:\\Vendor\\speller.dll");
    EXPECT_EQ(Read(kEnProduct9), installFolder() + "\\spellbridge.dll");
    // There was no earlier path to save for this one. The missing saved value is what later tells
    // restore to delete it rather than put something back.
    EXPECT_EQ(Read(kRuProduct9), installFolder() + "\\spellbridge.dll"); // created
    EXPECT_EQ(Read("NotAProductCode"), "C:\\Vendor\\other.dll");
}

class OfficeRegistrationWithoutSuite : public hostlinktest::HostRegistryTest {};

// Saved value names contain the major version, so without it no old path could be kept. Both modes
// therefore answer 0 and write nothing, although the components are there.
TEST_F(OfficeRegistrationWithoutSuite, NothingIsWrittenWithoutTheMajorVersion) {
    hostlinktest::SeedLanguageProducts();
    (void)hostlinktest::SeedOfficeComponents(false);
    const hostlinktest::Snapshot seed = Take();
    EXPECT_EQ(RegisterOffice90(0, 1049, "C:\\Velt", "spellbridge.dll", "SPRUNORM.LEX", 0, 11), 0);
    EXPECT_EQ(RegisterOffice90(0, 1049, nullptr, nullptr, nullptr, 1, 11), 0);
    EXPECT_EQ(Diff(seed, Take()), "");
}

} // namespace
} // namespace hostlink
