// The module checks over PE fixtures, Office 2007's proofing-library swap over a scratch Word
// folder, and the provider lists and 2007 grammar entry over a scratch registry: each undo gives
// the seed back, and what Office changed meanwhile is never lost.
#include "hosts/hostlink/win32/libraryswap.h"

#include "hosts/hostlink/tests/support/hostregistry.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "hosts/hostlink/win32/moduleidentity.h"

namespace hostlink {
namespace {

using hostlinktest::Diff;
using hostlinktest::GetString;
using hostlinktest::KeyExists;
using hostlinktest::SetString;
using hostlinktest::SetValue;
using namespace std::string_literals;

// Test DLLs are looked for in a fixtures folder beside the running test program, not in the
// current directory. Keeping rfind + 1 characters leaves the trailing backslash in place, so
// "C:\t\tests.exe" gives "C:\t\fixtures\office12.dll" for "office12".
std::string Fixture(const char* name) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, length);
    dir.resize(dir.rfind('\\') + 1);
    return dir + "fixtures\\" + name + ".dll";
}

// Reads a whole file in binary mode, so that comparing two results compares the files byte for
// byte. The stream's state only tells whether the file opened: an empty file gives "", one that
// can't be opened gives "(none)".
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : "(none)";
}

class ModuleIdentity : public hostlinktest::HostRegistryTest {};

// The rows show that the answer rests on both the version resource and the file name. The same
// hyph60 file passes as syllabru.dll, or as SYLLABUA.DLL in capitals, and fails as other.dll,
// while hyph80 passes under any.dll too. The hyphenator name alone is not enough either: hyph70
// and foreign80 fail with it.
TEST_F(ModuleIdentity, SuiteModulesAreTheMakersFromEightOrHyphenatorsAtSix) {
    struct Case {
        const char* fixture; // none: a file without a version resource
        const char* name;
        int suite;
    };
    const Case cases[] = {
        {"hyph60", "syllabru.dll", 1},    {"hyph60", "SYLLABUA.DLL", 1}, {"hyph60", "other.dll", 0},
        {"hyph70", "syllabru.dll", 0},    {"hyph80", "syllabua.dll", 1}, {"hyph80", "any.dll", 1},
        {"proofsvc", "proofsvc.dll", 1},  {"office12", "mssp.dll", 0}, // Office's 12.0 speller
        {"foreign80", "syllabru.dll", 0}, {nullptr, "plain.dll", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.fixture ? c.fixture : "unversioned") << " as " << c.name);
        // The fixture is copied to the name under test, because the name is part of what is
        // checked.
        const std::string path = folder() + "\\" + c.name;
        if (c.fixture) {
            ASSERT_TRUE(CopyFileA(Fixture(c.fixture).c_str(), path.c_str(), FALSE));
        } else {
            hostlinktest::WriteFile(path, "no version here");
        }
        EXPECT_EQ(IsSuiteModuleFile(path.c_str()), c.suite);
        DeleteFileA(path.c_str());
    }
    EXPECT_EQ(IsSuiteModuleFile((folder() + "\\missing.dll").c_str()), 0);
    // One file is asked about with two version texts: proofsvc passes for "9.0" and not for
    // "10.0". With no version text given, Office's file is still refused.
    EXPECT_EQ(IsMakerFile(Fixture("proofsvc").c_str(), "9.0"), 1);
    EXPECT_EQ(IsMakerFile(Fixture("proofsvc").c_str(), "10.0"), 0);
    EXPECT_EQ(IsMakerFile(Fixture("office14").c_str(), nullptr), 0);
}

TEST_F(ModuleIdentity, ProductVersionTextKeepsTwoParts) {
    // The sentinel shows whether the call wrote to the buffer at all.
    char out[kPathSize] = "sentinel";
    ASSERT_EQ(GetProductVersionText(Fixture("office12").c_str(), out, sizeof out), 1);
    EXPECT_STREQ(out, "12.0");
    ASSERT_EQ(GetProductVersionText(Fixture("office14").c_str(), out, sizeof out), 1);
    EXPECT_STREQ(out, "14.0");
    const std::string plain = folder() + "\\plain.dll";
    hostlinktest::WriteFile(plain, "no version here");
    // The buffer holds "14.0" from the call before. Without this reset the last check couldn't
    // tell an untouched buffer from a rewritten one.
    std::strcpy(out, "sentinel");
    EXPECT_EQ(GetProductVersionText(plain.c_str(), out, sizeof out), 0);
    EXPECT_STREQ(out, "sentinel");
}

// Word 2007 installed in the scratch folder with Office's msproof6.dll; the suite's folder
// holds the proofing service.
class LibrarySwap : public hostlinktest::HostRegistryTest {
protected:
    // The base SetUp has to run first, since the suite seed and the folders are made inside its
    // scratch registry and folder. Word is found through InstallRoot's "Path", written here with a
    // trailing backslash, and the service is copied from installFolder(), the folder the tests
    // hand to AttachOffice12.
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(6);
        word_ = Folder("Office12");
        SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Office\\12.0\\Word\\InstallRoot",
                  "Path", word_ + "\\");
        ASSERT_TRUE(CopyFileA(Fixture("office12").c_str(), Host().c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(Fixture("proofsvc").c_str(),
                              (installFolder() + "\\proofsvc.dll").c_str(), FALSE));
    }
    std::string Host() const { return word_ + "\\msproof6.dll"; }
    // Office's own library is kept under this name beside the live one. Whether this file exists,
    // and whose file stands at Host(), is the state that attach and detach work from.
    std::string Saved() const { return word_ + "\\msproof6.orig.dll"; }
    std::string word_;
};

// The full round trip: Office's bytes move to the kept name, the service takes msproof6.dll, and
// detach reverses both. The snapshot is compared as well as the bytes, so a leftover kept copy or
// registry value would fail the test.
TEST_F(LibrarySwap, AttachKeepsOfficesLibraryAndDetachGivesItBack) {
    const hostlinktest::Snapshot seed = Take();
    const std::string office = Bytes(Host());
    ASSERT_EQ(AttachOffice12(installFolder().c_str()), 1);
    EXPECT_EQ(Bytes(Saved()), office);
    EXPECT_EQ(Bytes(Host()), Bytes(Fixture("proofsvc")));
    // A second attach keeps the kept copy as it is.
    ASSERT_EQ(AttachOffice12(installFolder().c_str()), 1);
    EXPECT_EQ(Bytes(Saved()), office);
    ASSERT_EQ(DetachOffice12(), 1);
    EXPECT_EQ(Diff(seed, Take()), "");
    EXPECT_EQ(DetachOffice12(), 1); // nothing kept: nothing to do
    EXPECT_EQ(Diff(seed, Take()), "");
}

// The file in place decides what attach does. When it is no longer the suite's, it is taken as
// Office's current library and replaces the older kept copy: office12 is kept first, then
// office14. Holding on to the first copy would make a later detach bring back an outdated library.
TEST_F(LibrarySwap, AnOfficeUpdatedLibraryBecomesTheKeptCopy) {
    ASSERT_EQ(AttachOffice12(installFolder().c_str()), 1);
    // Office's update puts a newer library of its own in place.
    ASSERT_TRUE(CopyFileA(Fixture("office14").c_str(), Host().c_str(), FALSE));
    ASSERT_EQ(AttachOffice12(installFolder().c_str()), 1);
    EXPECT_EQ(Bytes(Saved()), Bytes(Fixture("office14")));
    EXPECT_EQ(Bytes(Host()), Bytes(Fixture("proofsvc")));
}

// Detach gives the kept copy back only over the suite's own file. Here office14 stands in that
// place, so the answer is 0 and both files stay: moving the kept office12 back would undo Office's
// repair.
TEST_F(LibrarySwap, DetachLeavesALibraryOfficePutBackItself) {
    ASSERT_EQ(AttachOffice12(installFolder().c_str()), 1);
    ASSERT_TRUE(CopyFileA(Fixture("office14").c_str(), Host().c_str(), FALSE)); // a repair
    const hostlinktest::Snapshot before = Take();
    EXPECT_EQ(DetachOffice12(), 0);
    EXPECT_EQ(Diff(before, Take()), "");
}

TEST_F(LibrarySwap, NothingChangesWhenACopyOrMoveCannotBeMade) {
    // No service file to put in place.
    ASSERT_TRUE(DeleteFileA((installFolder() + "\\proofsvc.dll").c_str()));
    // Taken after the deletion, so the comparison covers only what the attach did.
    hostlinktest::Snapshot before = Take();
    EXPECT_EQ(AttachOffice12(installFolder().c_str()), 0);
    EXPECT_EQ(Diff(before, Take()), "");
    // The maker's file in Office's place with nothing kept is never kept as Office's.
    ASSERT_TRUE(CopyFileA(Fixture("proofsvc").c_str(), (installFolder() + "\\proofsvc.dll").c_str(),
                          FALSE));
    // The service file is back in the suite's folder by now, so the refusal can only come from
    // what stands in Office's place. Keeping that file would make a later detach restore the
    // suite's library as if it were Office's.
    ASSERT_TRUE(CopyFileA(Fixture("proofsvc").c_str(), Host().c_str(), FALSE));
    before = Take();
    EXPECT_EQ(AttachOffice12(installFolder().c_str()), 0);
    EXPECT_EQ(Diff(before, Take()), "");
}

TEST_F(LibrarySwap, AKeptCopyHeldOpenStaysKept) {
    ASSERT_EQ(AttachOffice12(installFolder().c_str()), 1);
    const hostlinktest::Snapshot before = Take(); // before the file is held: it reads then
    // Share mode 0 lets nobody else open, move or delete the file while the handle lives, so
    // detach can't move the kept copy back. It must then leave the suite's library in place too,
    // or Word would have no msproof6.dll.
    HANDLE held = CreateFileA(Saved().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DetachOffice12(), 0);
    // Closed before the next snapshot, which has to read this file. The second detach then
    // succeeds, so a failed one can simply be repeated.
    CloseHandle(held);
    EXPECT_EQ(Diff(before, Take()), "");
    EXPECT_EQ(DetachOffice12(), 1);
    EXPECT_EQ(Bytes(Host()), Bytes(Fixture("office12")));
}

// Without InstallRoot there is no folder to work in. Attach reports 0 because it could not do its
// work, while detach reports 1 because there is nothing to give back.
TEST_F(LibrarySwap, WithoutWordsFolderAttachAnswersZero) {
    ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Office"), 0);
    const hostlinktest::Snapshot before = Take();
    EXPECT_EQ(AttachOffice12(installFolder().c_str()), 0);
    EXPECT_EQ(DetachOffice12(), 1);
    EXPECT_EQ(Diff(before, Take()), "");
}

// The thesaurus has two component keys, and both must be narrowed and given back together; the
// third holds the grammar list of the 2010 tests. All three are relative to HKEY_CLASSES_ROOT.
constexpr const char* kThes2007 = "Installer\\Components\\54BE92CC2CB71D119A12000A9CE1A22A";
constexpr const char* kThes2007Lex = "Installer\\Components\\34BE92CC2CB71D119A12000A9CE1A22A";
constexpr const char* kGrammar2010 = "Installer\\Components\\841D7D937A947D641B95375D7377D30F";

class ProviderLists : public hostlinktest::HostRegistryTest {
protected:
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(6);
        for (const char* key : {kThes2007, kThes2007Lex}) {
            // The s suffix keeps the embedded nulls. As a plain C string the list would end after
            // its first path, and the suite's entry would never be seeded.
            List(key, "1049", "C:\\Office\\MSTH7RU.LEX\0C:\\Velt\\Thesaurus_Rus.lex\0"s);
            List(key, "1033", "C:\\Office\\MSTH7EN.LEX\0"s); // another qualifier: untouched
        }
        List(kGrammar2010, "1049\\1049", "C:\\Office\\MSGR7RU.LEX\0C:\\Velt\\grammar_rus\0"s);
    }
    static void List(const char* key, const char* value, const std::string& entries) {
        // Each entry brings its own terminator, and this adds the empty string that ends a
        // REG_MULTI_SZ.
        const std::string data = entries + '\0';
        ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, key, value, REG_MULTI_SZ, data.data(),
                           static_cast<DWORD>(data.size())),
                  0);
    }
    static std::string Read(const char* key, const char* value) {
        char data[1024];
        DWORD size = sizeof data;
        // The size returned counts the terminators, so expected texts end in two nulls: one for
        // the last entry and one for the list.
        if (RegGetValueA(HKEY_CLASSES_ROOT, key, value, RRF_RT_ANY, nullptr, data, &size) !=
            ERROR_SUCCESS) {
            return "(none)";
        }
        return std::string(data, size);
    }
};

// Narrowing leaves only the suite's entry in the value and stores the full list beside it under
// "Saved by Velt 6 " plus the value's name. Giving back writes that stored list without the
// suite's entry, so two paths become one and then the other.
TEST_F(ProviderLists, NarrowingKeepsTheListAndGivingBackDropsTheSuites) {
    const hostlinktest::Snapshot seed = Take();
    DetachMS2007ProofingTool(2, 1049);
    EXPECT_EQ(Read(kThes2007, "1049"), "C:\\Velt\\Thesaurus_Rus.lex\0\0"s);
    EXPECT_EQ(Read(kThes2007Lex, "1049"), "C:\\Velt\\Thesaurus_Rus.lex\0\0"s);
    EXPECT_EQ(Read(kThes2007, "Saved by Velt 6 1049"),
              "C:\\Office\\MSTH7RU.LEX\0C:\\Velt\\Thesaurus_Rus.lex\0\0"s);
    const hostlinktest::Snapshot narrowed = Take();
    // Storing the list again here would replace the reference with the narrowed one, and Office's
    // path would be lost.
    DetachMS2007ProofingTool(2, 1049); // again: the first-seen list stays the reference
    EXPECT_EQ(Diff(narrowed, Take()), "");
    AttachMS2007ProofingTool(2, 1049);
    EXPECT_EQ(Read(kThes2007, "1049"), "C:\\Office\\MSTH7RU.LEX\0\0"s);
    // The removal gives every list back whole and leaves no kept list in Office's keys.
    DetachMS2007ProofingTool(2, 1049);
    ASSERT_EQ(DetachOffice12(), 1);
    EXPECT_EQ(Diff(seed, Take()), "");
    // With no kept list there is nothing to rebuild from, so the value must stay as the removal
    // left it.
    AttachMS2007ProofingTool(2, 1049); // a family detach after it leaves the value
    EXPECT_EQ(Diff(seed, Take()), "");
}

TEST_F(ProviderLists, KindsWithoutListsAndListsWithoutTheEntry) {
    const hostlinktest::Snapshot seed = Take();
    DetachMS2007ProofingTool(0, 1049);
    DetachMS2007ProofingTool(1, 1049);
    EXPECT_EQ(Diff(seed, Take()), "");
    // 2010 grammar: "grammar_rus" matches without letter case; the lexicon list has no value.
    DetachGrammarMS();
    EXPECT_EQ(Read(kGrammar2010, "1049\\1049"), "C:\\Velt\\grammar_rus\0\0"s);
    // Every kept entry is the suite's: giving back deletes the value.
    List(kGrammar2010, "1049\\1049", "C:\\Velt\\Grammar_Rus\0"s);
    // The kept list from the first narrowing still names Office's file. With it gone, the next
    // narrowing keeps the new one-entry list instead, and dropping the suite's entry from that
    // leaves nothing to write.
    ASSERT_EQ(RegDeleteKeyValueA(HKEY_CLASSES_ROOT, kGrammar2010, "Saved by Velt 6 1049\\1049"), 0);
    DetachGrammarMS();
    AttachGrammarMS();
    EXPECT_EQ(Read(kGrammar2010, "1049\\1049"), "(none)");
    // No entry of the suite's: the value stays, the kept list is made.
    List(kThes2007, "1049", "C:\\Office\\MSTH7RU.LEX\0"s);
    // Narrowing to the suite's entry would leave an empty list here, so Office's entry stays in
    // use.
    DetachMS2007ProofingTool(2, 1049);
    EXPECT_EQ(Read(kThes2007, "1049"), "C:\\Office\\MSTH7RU.LEX\0\0"s);
    EXPECT_EQ(Read(kThes2007, "Saved by Velt 6 1049"), "C:\\Office\\MSTH7RU.LEX\0\0"s);
}

class Office12Grammar : public hostlinktest::HostRegistryTest {
protected:
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(6);
    }
    static constexpr const char* kShared =
        "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Grammar\\1049\\Normal";
    // The entry as it was before the suite took over the shared one. It lies under the suite's own
    // versioned key and is the source for giving the shared entry back.
    static constexpr const char* kOriginal =
        "SOFTWARE\\Tervalonic\\Velt\\6.0\\Proofing Tools\\Grammar\\1049\\Original";
};

TEST_F(Office12Grammar, TheKeptEntryGoesBackOverTheShared) {
    SetString(HKEY_LOCAL_MACHINE, kOriginal, "Engine", "C:\\Office\\MSGR3RU.DLL");
    SetString(HKEY_LOCAL_MACHINE, kOriginal, "Dictionary", "C:\\Office\\MSGR3RU.LEX");
    // The path into the installation folder is what marks the shared entry as the suite's. Both
    // values are seeded so that the test sees Engine and Dictionary replaced as a pair.
    SetString(HKEY_LOCAL_MACHINE, kShared, "Engine", installFolder() + "\\SYNTAXER.DLL");
    SetString(HKEY_LOCAL_MACHINE, kShared, "Dictionary", installFolder() + "\\GRRUNORM.LEX");
    AttachMS2007ProofingTool(1, 1049);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kShared, "Engine"), "C:\\Office\\MSGR3RU.DLL");
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, kShared, "Dictionary"), "C:\\Office\\MSGR3RU.LEX");
}

// With no kept entry the choice rests on whose engine is registered: a vendor's path leaves the
// key untouched, and a path in the suite's folder gets the whole key deleted.
TEST_F(Office12Grammar, WithoutAKeptEntryOnlyTheSuitesEntryGoes) {
    SetString(HKEY_LOCAL_MACHINE, kShared, "Engine", "C:\\Vendor\\grammar.dll");
    const hostlinktest::Snapshot before = Take();
    RestoreOffice12Grammar(1049);
    EXPECT_EQ(Diff(before, Take()), "");
    SetString(HKEY_LOCAL_MACHINE, kShared, "Engine", installFolder() + "\\SYNTAXER.DLL");
    RestoreOffice12Grammar(1049);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kShared));
}

} // namespace
} // namespace hostlink
