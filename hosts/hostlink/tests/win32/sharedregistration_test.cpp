// The suite's tool under Office's shared proofing-tools key: what is kept before it is
// registered, a failed save that registers nothing, and each case of putting the previous
// registration back.
#include "hosts/hostlink/win32/sharedregistration.h"

#include "hosts/hostlink/tests/support/hostregistry.h"

#include <cstring>

#include "hosts/hostlink/names.h"

namespace hostlink {
namespace {

using hostlinktest::Diff;
using hostlinktest::GetString;
using hostlinktest::KeyExists;
using hostlinktest::MakeKey;
using hostlinktest::SetString;

// The live entry and the suite's saved copy of it. Both end in tool, language and dictionary type,
// so one maps directly to the other.
constexpr const char* kShared =
    "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal";
constexpr const char* kSaved =
    "SOFTWARE\\Tervalonic\\Velt\\6.0\\Saved connections\\Spelling\\1049\\Normal";

class SharedRegistration : public hostlinktest::HostRegistryTest {
protected:
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(6);
        // Ends in a backslash, so that expected paths are this plus a file name.
        ours_ = installFolder() + "\\";
    }

    int Register() {
        return RegisterSharedProofingTool("Spelling", installFolder().c_str(), "spellbridge.dll",
                                          "SPRUNORM.LEX", 1049);
    }

    // Office's shared keys only: the suite's own saved copy may stay behind.
    hostlinktest::Snapshot Shared() const {
        hostlinktest::Snapshot shared;
        // Restoring may leave the saved copy under the suite's own key, so a comparison of full
        // snapshots would report a difference even when Office's keys came back exactly.
        for (const auto& [line, data] : Take()) {
            if (line.starts_with("HKLM\\SOFTWARE\\Microsoft\\Shared Tools")) shared[line] = data;
        }
        return shared;
    }

    std::string ours_;
};

// The path of an ordinary installation: save Office's pair, write the suite's, put the pair back.
// The repeated registration matters because saving the suite's own entry then would destroy the
// only record of Office's.
TEST_F(SharedRegistration, ThePreviousToolIsKeptAndPutBack) {
    SetString(HKEY_LOCAL_MACHINE, kShared, "Engine", "C:\\Office\\MSSP3RU.DLL");
    SetString(HKEY_LOCAL_MACHINE, kShared, "Dictionary", "C:\\Office\\MSSP3RU.LEX");
    const hostlinktest::Snapshot seed = Shared();
    ASSERT_EQ(Register(), 1);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kShared, "Engine"), ours_ + "spellbridge.dll");
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kShared, "Dictionary"), ours_ + "SPRUNORM.LEX");
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kSaved, "Engine"), "C:\\Office\\MSSP3RU.DLL");
    // A second registration finds its own entry: the kept original stays.
    ASSERT_EQ(Register(), 1);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kSaved, "Engine"), "C:\\Office\\MSSP3RU.DLL");
    ASSERT_EQ(RestoreProofingConnection("Spelling", 1049), 1);
    EXPECT_EQ(Diff(seed, Shared()), "");
}

// An entry counts as a previous tool only with both Engine and Dictionary. With none saved,
// restore deletes the suite's entry, and the language key too unless another dictionary type still
// lies under it.
TEST_F(SharedRegistration, WithoutAPreviousToolOnlyTheSuitesEntryGoes) {
    struct Case {
        const char* name;
        bool sibling; // another dictionary type under the language
        bool languageKeyGoes;
    };
    const Case cases[] = {{"alone", false, true}, {"beside another type", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* language = "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049";
        (void)RegDeleteTreeA(HKEY_LOCAL_MACHINE, language);
        if (c.sibling) MakeKey(HKEY_LOCAL_MACHINE, (std::string(language) + "\\Medical").c_str());
        SetString(HKEY_LOCAL_MACHINE, kShared, "Engine", "C:\\Office\\only-engine.dll");
        ASSERT_EQ(Register(), 1); // no "Dictionary": the saved state is "no tool"
        // An empty text is not the same as a missing value, which GetString reports as "(none)".
        // The saved state is therefore written out, and records that there was no tool to put
        // back.
        EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kSaved, "Engine"), "");
        EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kSaved, "Dictionary"), "");
        ASSERT_EQ(RestoreProofingConnection("Spelling", 1049), 1);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kShared));
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, language), !c.languageKeyGoes);
    }
}

// The shared entry names another folder and nothing was saved, so there is nothing to undo.
// Restore still answers 1 and must not delete the vendor's entry.
TEST_F(SharedRegistration, AnotherProgramsEntryStaysWhenNothingWasSaved) {
    SetString(HKEY_LOCAL_MACHINE, kShared, "Engine", "C:\\Vendor\\speller.dll");
    SetString(HKEY_LOCAL_MACHINE, kShared, "Dictionary", "C:\\Vendor\\speller.lex");
    const hostlinktest::Snapshot before = Take();
    ASSERT_EQ(RestoreProofingConnection("Spelling", 1049), 1);
    EXPECT_EQ(Diff(before, Take()), "");
}

TEST_F(SharedRegistration, AFailedSaveRegistersNothing) {
    // Major version 10: the saved key is one character longer than the shared one, so a tool
    // name that fills the shared key leaves no room for the saved copy.
    SeedSuite(10);
    // The fixture's SetUp has already seeded version 6. Its uninstall key has to go, and the major
    // version has to be determined anew, for 10 to take effect.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE,
                   "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt\\6.0");
    ResetProductMajorVersionForTesting();
    const std::string prefix = "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\";
    // Sized so that the shared key has exactly kPathSize - 1 characters and just fits with its
    // terminator. With "6.0" the fixed part of the saved key is 47 characters, the same as the
    // shared prefix; with "10.0" it is 48, one too many.
    const std::string tool(kPathSize - 1 - prefix.size() - std::strlen("\\1049\\Normal"), 'T');
    SetString(HKEY_LOCAL_MACHINE, (prefix + tool + "\\1049\\Normal").c_str(), "Engine",
              "C:\\Office\\x.dll");
    SetString(HKEY_LOCAL_MACHINE, (prefix + tool + "\\1049\\Normal").c_str(), "Dictionary",
              "C:\\Office\\x.lex");
    const hostlinktest::Snapshot before = Take();
    // The save has to come before the write. Registering first and failing to save afterwards
    // would leave the previous tool overwritten with no copy of it.
    EXPECT_EQ(
        RegisterSharedProofingTool(tool.c_str(), installFolder().c_str(), "a.dll", "a.lex", 1049),
        0);
    EXPECT_EQ(Diff(before, Take()), "");
}

// The dictionary type picks the last part of the key: 7 gives "Medical" and 0 gives "Normal",
// while 13 is refused with an error code before anything is written.
TEST_F(SharedRegistration, EntriesAreWrittenAndReadByType) {
    const char* base = "SOFTWARE\\Test\\Proofing";
    EXPECT_EQ(WriteProofingEntry(HKEY_LOCAL_MACHINE, base, "e.dll", "d.lex", 13, 1049),
              ERROR_INVALID_PARAMETER);
    ASSERT_EQ(WriteProofingEntry(HKEY_LOCAL_MACHINE, base, "e.dll", "d.lex", 7, 1049), 0);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test\\Proofing\\1049\\Medical", "Engine"),
              "e.dll");
    char out[kPathSize];
    ASSERT_EQ(ReadProofingEntryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Proofing", 1049, 7,
                                     "Dictionary", out, sizeof out),
              1);
    EXPECT_STREQ(out, "d.lex");
    // An empty value reads as 0, just as if there were no entry, so a caller never gets an empty
    // path as a success.
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test\\Proofing\\1049\\Normal", "Engine", "");
    EXPECT_EQ(ReadProofingEntryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Proofing", 1049, 0,
                                     "Engine", out, sizeof out),
              0);
}

} // namespace
} // namespace hostlink
