// The host families over fake installations: registry keys, temporary folders with host files
// of distinct bytes, and the maker's DLLs as the suite's files in a temporary startup folder.
// One table takes every file set and edition from host only through attach and detach back to
// host only; the cases after it take the decisions one by one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "registry/tests/win32/regtest.h"
#include "registry/win32/coreldraw.h"
#include "registry/win32/pagemaker.h"
#include "registry/win32/toollookup.h"
#include "registry/win32/wordperfect.h"
#include "registry/win32/wordpro.h"
#include "store/writers/scratch.h"

namespace {

namespace fs = std::filesystem;
using regtest::GetString;
using regtest::SetString;

// The tests register WordPerfect 8 and 7 by writing a DLL path into these keys; the folder part of
// that path is then the host's folder.
constexpr const char* kWp8Server =
    "SOFTWARE\\Classes\\CLSID\\{C0E10005-0102-0180-C0E1-C0E1C0E1C0E1}\\InprocServer32";
constexpr const char* kWp7Server =
    "SOFTWARE\\Classes\\CLSID\\{3E6392A0-5E5D-11CE-8C91-00608CEA1751}\\InprocServer32";
// The language level is fixed, so the keys expected below are those of suite language 1049.
constexpr const char* kProducts = "SOFTWARE\\Tervalonic\\Velt\\1049\\Products\\";

// Gives "(missing)" for a file that cannot be opened, so a single comparison covers both whether a
// file is there and what it holds. Binary mode keeps line ends as they are, which matters for the
// DLLs and the user dictionary header.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Makes the folder if needed and replaces an existing file whole; the tests also use this to play
// a host that reinstalls its file.
void WriteBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Creates the folder first, because GetShortPathNameA fails for a path that does not exist. Paths
// are kept in the 8.3 form so that they compare equal to those the tree search gives.
std::string ShortPath(const fs::path& path) {
    fs::create_directories(path);
    char shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.string().c_str(), shortPath, sizeof shortPath);
    return std::string(shortPath, length);
}

// A fake installation: the host's folders below one scratch folder, the suite's startup folder
// beside them, with "Velt startup dir" of 1049 naming it.
class HostFamilies : public regtest::ScratchRegistryTest {
public:
    // Public because the install functions in FileSets are lambdas outside the class and call it
    // on the fixture.
    std::string Folder(const char* relative) { return ShortPath(fs::path(root_) / relative); }

protected:
    // The base class sets up first, before any registry value is written. The startup folder is
    // registered here because attaching takes the suite's files from it.
    void SetUp() override {
        regtest::ScratchRegistryTest::SetUp();
        root_ = ShortPath(scratch_.path());
        startup_ = ShortPath(scratch_.path() / "startup");
        SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\1049\\Options",
                  "Velt startup dir", startup_);
    }
    // The suite's file: a maker's fixture DLL under the host file's name.
    std::string PlaceSuiteFile(const char* fixture, const char* name) {
        // Answers the bytes, so a test can tell the suite's file from the host's once it lies in
        // the host folder.
        const std::string bytes = ReadBytes(regtest::FixturePath(fixture));
        WriteBytes(startup_ + "\\" + name, bytes);
        return bytes;
    }
    velt::test::ScratchDir scratch_;
    std::string root_;
    std::string startup_;
};

// One host file that the suite takes the place of. Attach moves the host's file to backupName and
// puts the suite's under hostFile; detach reverses this. The attach and detach functions take
// different arguments in each family, so they are wrapped with their arguments fixed.
struct FileSet {
    const char* name;
    std::function<std::string(HostFamilies&)> install; // answers the folder of the host file
    const char* hostFile;
    const char* backupName;
    const char* suiteFixture;
    std::function<int()> attach;
    std::function<int()> detach;
    const char* productsKey; // below the Products key of language 1049
    const char* productsName;
    const char* productsValue; // "=FOLDER\" stands for the host folder and a backslash
};

// The tests below pick sets by index, such as 0 for WordPerfect 8, 2 for Word Pro 96 and 4 for
// CorelDRAW, so a new set belongs at the end.
std::vector<FileSet> FileSets() {
    return {
        {"WordPerfect 8",
         [](HostFamilies& t) {
             // wpwin8.dll itself is not created: its registered path is what leads to the folder.
             const std::string folder = t.Folder("wp8");
             SetString(HKEY_LOCAL_MACHINE, kWp8Server, nullptr, folder + "\\wpwin8.dll");
             return folder;
         },
         "wtli80.dll", "wtli80.org", "maker_noorig.dll",
         [] { return AttachWordPerfect8(1049, 1049, 0); },
         [] { return DetachWordPerfect8(1049, 0); }, "WPWIN8\\8.0\\Spelling\\1049", "Engine",
         "=FOLDER\\wtli80.org"},
        {"WordPerfect 7 hyphenation",
         [](HostFamilies& t) {
             // This set differs from the others in its products value, which is named after the
             // DLL and not "Engine", and in its fixture. The 3 passed to attach and detach is the
             // tool kind for hyphenation.
             const std::string folder = t.Folder("wp7");
             SetString(HKEY_LOCAL_MACHINE, kWp7Server, nullptr, folder + "\\wpwin7.dll");
             return folder;
         },
         "wthy61yk.dll", "hyphen.org", "maker_wthy61yk.dll",
         [] { return AttachWordPerfect7(1049, 1049, 3); },
         [] { return DetachWordPerfect7(1049, 3); }, "WPWIN7\\7.0\\Hyphenate\\1049", "wthy61yk.dll",
         "=FOLDER\\hyphen.org"},
        {"Word Pro 96",
         [](HostFamilies& t) {
             // The registered value is the folder itself, without a DLL name. The last argument of
             // attach and detach selects the edition, 1 for Word Pro 96 and 2 for 97; the third
             // argument of attach asks for the copy.
             const std::string folder = t.Folder("lotus3");
             SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Lotus\\Components\\Spell\\3.0", "Data Path",
                       folder);
             return folder;
         },
         "ltspln03.dll", "ltspln03.org", "maker_noorig.dll",
         [] { return AttachWordPro(1049, 0, 1, 1); }, [] { return DetachWordPro(0, 0, 1); },
         "WORDPRO\\96.0\\Spelling\\1049", "Engine", "=FOLDER\\ltspln03.org"},
        {"Word Pro 97",
         [](HostFamilies& t) {
             const std::string folder = t.Folder("lotus4");
             SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Lotus\\Components\\Spell\\4.0", "Data Path",
                       folder);
             return folder;
         },
         "ltspln04.dll", "ltspln04.org", "maker_noorig.dll",
         [] { return AttachWordPro(1049, 0, 1, 2); }, [] { return DetachWordPro(0, 0, 2); },
         "WORDPRO\\97.0\\Spelling\\1049", "Engine", "=FOLDER\\ltspln04.org"},
        {"CorelDRAW",
         [](HostFamilies& t) {
             // The registry knows only the config folder. The programs folder comes from the ini
             // file and is relative to config: "..\programs" climbs from corel\config to
             // corel\programs, where the host file is expected.
             const std::string config = t.Folder("corel\\config");
             const std::string programs = t.Folder("corel\\programs");
             SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corel\\CorelDRAW\\6.0", "ConfigDir", config);
             WriteBytes(config + "\\corelapp.ini", "[Config]\r\nProgramsDir=..\\programs\r\n");
             return programs;
         },
         "cdrtpr60.dll", "speller.org", "maker_noorig.dll",
         [] { return AttachCorelDraw(1049, 0, 1); }, [] { return DetachCorelDraw(0, 0); },
         "CORELDRW\\6.0\\Hyphenate\\1049", "Engine", "speller.org"},
        {"PageMaker 6",
         [](HostFamilies& t) {
             // Only the top folder is registered, and the host file is placed two levels below it,
             // so attach has to find it by searching the tree. The products value is the bare
             // backup name, as for CorelDRAW.
             SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\PageMaker", "AdobeDirectory",
                       t.Folder("adobe6"));
             return t.Folder("adobe6\\rsrc\\usenglsh");
         },
         "prxlng1.dll", "speller.prx", "maker_noorig.dll",
         [] { return AttachPageMaker6(1049, 1049, 0, 1); }, [] { return DetachPageMaker6(0, 0); },
         "PM6\\6.0\\Spelling\\1049", "Engine", "speller.prx"},
        {"PageMaker 6.5",
         [](HostFamilies& t) {
             // PageMaker 6.5 has a registry key of its own, so both editions can be installed side
             // by side. The 7 passed to attach and detach goes with this edition.
             SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\PageMaker65", "AdobeDirectory",
                       t.Folder("adobe65"));
             return t.Folder("adobe65\\rsrc");
         },
         "prxlng1.dll", "speller.prx", "maker_noorig.dll",
         [] { return AttachPageMaker(1049, 1049, 0, 1, 7); },
         [] { return DetachPageMaker(0, 0, 7); }, "PM65\\6.5\\Hyphenate\\1049", "Engine",
         "speller.prx"},
    };
}

// The sets run one after another in one fixture without cleaning up, so each needs its own folder.
// Each set goes from the host's file alone to suite file plus backup and back again, with every
// step taken twice to show that repeating it changes nothing.
TEST_F(HostFamilies, EveryFileSetSwapsAndComesBack) {
    for (const FileSet& set : FileSets()) {
        SCOPED_TRACE(set.name);
        const std::string folder = set.install(*this);
        const std::string target = folder + "\\" + set.hostFile;
        const std::string backup = folder + "\\" + set.backupName;
        // The bytes carry the set's name, so a file restored from another host's folder would
        // show.
        const std::string hostBytes = std::string("host file of ") + set.name;
        WriteBytes(target, hostBytes);
        // Placed under the host file's name, because attach looks for it in the startup folder by
        // that name.
        const std::string suiteBytes = PlaceSuiteFile(set.suiteFixture, set.hostFile);

        ASSERT_EQ(set.attach(), 1);
        EXPECT_EQ(ReadBytes(target), suiteBytes);
        EXPECT_EQ(ReadBytes(backup), hostBytes);
        std::string expected = set.productsValue;
        // Drops the eight characters of "=FOLDER\", so "=FOLDER\wtli80.org" becomes the host
        // folder, a backslash and "wtli80.org". Sets without the mark expect the bare name.
        if (expected.rfind("=FOLDER\\", 0) == 0) expected = folder + "\\" + expected.substr(8);
        EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, (std::string(kProducts) + set.productsKey).c_str(),
                            set.productsName),
                  expected);

        // The target holds the suite's file by now. If attach moved it to the backup again, the
        // host's own bytes would be lost.
        ASSERT_EQ(set.attach(), 1); // a second attach keeps the backup
        EXPECT_EQ(ReadBytes(backup), hostBytes);
        EXPECT_EQ(ReadBytes(target), suiteBytes);

        ASSERT_EQ(set.detach(), 1);
        EXPECT_EQ(ReadBytes(target), hostBytes);
        // The backup is moved back and not copied. Its absence is what marks the state in which a
        // further detach has nothing to do.
        EXPECT_EQ(ReadBytes(backup), "(missing)");
        EXPECT_EQ(set.detach(), 1); // host only: nothing to do
        EXPECT_EQ(ReadBytes(target), hostBytes);
    }
}

// A target that is not the suite's file is taken for the host's current one. It replaces the older
// backup, so "first host file" is gone after the second attach.
TEST_F(HostFamilies, AHostFileThatCameBackBecomesTheBackup) {
    const FileSet set = FileSets()[2]; // Word Pro 96
    const std::string folder = set.install(*this);
    const std::string target = folder + "\\" + set.hostFile;
    WriteBytes(target, "first host file");
    const std::string suiteBytes = PlaceSuiteFile(set.suiteFixture, set.hostFile);
    ASSERT_EQ(set.attach(), 1);
    WriteBytes(target, "reinstalled host file"); // the host put its own file back
    ASSERT_EQ(set.attach(), 1);
    EXPECT_EQ(ReadBytes(folder + "\\" + set.backupName), "reinstalled host file");
    EXPECT_EQ(ReadBytes(target), suiteBytes);

    // A detach that finds the host's file under its name leaves both files alone.
    WriteBytes(target, "reinstalled again");
    // Moving the backup over this target would put an older host file in place of the newer one,
    // so detach refuses with 0.
    EXPECT_EQ(set.detach(), 0);
    EXPECT_EQ(ReadBytes(target), "reinstalled again");
    EXPECT_EQ(ReadBytes(folder + "\\" + set.backupName), "reinstalled host file");
}

// Checks the order of work in detach: the suite's file may not be given up before it is certain
// that the backup can take its place.
TEST_F(HostFamilies, ADetachThatCannotMoveTheBackupKeepsBothFiles) {
    const FileSet set = FileSets()[4]; // CorelDRAW
    const std::string folder = set.install(*this);
    const std::string target = folder + "\\" + set.hostFile;
    const std::string backup = folder + "\\" + set.backupName;
    WriteBytes(target, "corel's speller");
    const std::string suiteBytes = PlaceSuiteFile(set.suiteFixture, set.hostFile);
    ASSERT_EQ(set.attach(), 1);
    // Opened without FILE_SHARE_DELETE, so Windows refuses to rename or delete the backup while
    // the handle is open.
    HANDLE held = CreateFileA(backup.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Without the suite's file still in place the host would be left with no speller at all.
    EXPECT_EQ(set.detach(), 0);
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(target), suiteBytes);
    EXPECT_EQ(ReadBytes(backup), "corel's speller");
    // The same call succeeds once the handle is closed, so the failed attempt left nothing behind
    // that stops a retry.
    EXPECT_EQ(set.detach(), 1);
    EXPECT_EQ(ReadBytes(target), "corel's speller");
}

// An attach without the copy only moves the host's file away. Nothing stands under the host's name
// then, so the language lookup and detach have the backup alone to go by.
TEST_F(HostFamilies, AnAttachWithoutCopyingStillFindsItsWayBack) {
    struct Case {
        // Index into FileSets; install and detach come from that set, while attach comes from the
        // case, because the set's own attach copies.
        size_t set;
        std::function<int()> attachWithoutCopy;
        std::function<uint16_t()> language;
    };
    // The copy flag is the third argument for Word Pro and CorelDRAW and the fourth for PageMaker
    // 6; it is 0 here where FileSets passes 1.
    const Case cases[] = {
        {2, [] { return AttachWordPro(1049, 0, 0, 1); },
         [] { return GetWordProSpellerLid(1049, 1); }},
        {4, [] { return AttachCorelDraw(1049, 0, 0); },
         [] { return GetCorelDrawSpellerLid(1049); }},
        {5, [] { return AttachPageMaker6(1049, 1049, 0, 0); },
         [] { return GetPageMaker6SpellerLid(1049); }},
    };
    const std::vector<FileSet> sets = FileSets();
    for (const Case& c : cases) {
        const FileSet& set = sets[c.set];
        SCOPED_TRACE(set.name);
        const std::string folder = set.install(*this);
        const std::string target = folder + "\\" + set.hostFile;
        WriteBytes(target, "the host's speller");
        // 1033 is the answer while the host's own speller is in place. It changes to 1049 after
        // the attach, even though no suite file lies in the folder, and returns to 1033 after the
        // detach.
        EXPECT_EQ(c.language(), 1033);
        ASSERT_EQ(c.attachWithoutCopy(), 1);
        EXPECT_EQ(ReadBytes(target), "(missing)");
        EXPECT_EQ(c.language(), 1049);
        ASSERT_EQ(set.detach(), 1);
        EXPECT_EQ(ReadBytes(target), "the host's speller");
        EXPECT_EQ(c.language(), 1033);
    }
}

// A backup with the suite's bytes holds nothing of the host's, so moving it back would only
// disguise the suite's file as the host's. The target is removed, the backup stays, and 0 tells
// the caller that no host file came back.
TEST_F(HostFamilies, ARestoreFromASuiteBackupAnswersZero) {
    const std::string folder = Folder("wp7");
    const std::string suiteBytes = ReadBytes(regtest::FixturePath("maker_caps.dll"));
    WriteBytes(folder + "\\wtsp61ms.dll", suiteBytes);
    WriteBytes(folder + "\\speller.org", suiteBytes);
    EXPECT_EQ(RestoreHostFileByOrigin(folder.c_str(), "wtsp61ms.dll", "speller.org"), 0);
    EXPECT_EQ(ReadBytes(folder + "\\wtsp61ms.dll"), "(missing)");
    EXPECT_EQ(ReadBytes(folder + "\\speller.org"), suiteBytes);
    // Without a backup the host had no such file: removing the suite's is the whole restore.
    WriteBytes(folder + "\\wtsp61ms.dll", suiteBytes);
    EXPECT_EQ(RestoreHostFileByOrigin(folder.c_str(), "wtsp61ms.dll", "nothing.org"), 1);
    EXPECT_EQ(ReadBytes(folder + "\\wtsp61ms.dll"), "(missing)");
}

// A registered DLL without a folder part gives 0 and an empty text, not the current folder.
TEST_F(HostFamilies, WordPerfectFoldersComeOnlyFromAMachineRegistration) {
    char folder[MAX_PATH];
    SetString(HKEY_LOCAL_MACHINE, kWp8Server, nullptr, "wpwin8.dll"); // no folder part
    EXPECT_EQ(GetWordPerfect8Folder(folder, sizeof folder), 0);
    EXPECT_STREQ(folder, "");
    SetString(HKEY_LOCAL_MACHINE, kWp8Server, nullptr, "C:\\Corel\\WP8\\wpwin8.dll");
    EXPECT_EQ(GetWordPerfect8Folder(folder, sizeof folder), 1);
    // The closing backslash stays on the folder here, whereas GetPageMaker6Folder answers without
    // one. Code that joins names to these folders has to allow for both.
    EXPECT_STREQ(folder, "C:\\Corel\\WP8\\");
    // Only WordPerfect 8 is registered, and its key must not serve for version 7.
    EXPECT_EQ(GetWordPerfect7Folder(folder, sizeof folder), 0);
}

// size goes in as the capacity of the buffer and, when that is too small, comes back as the size
// needed with the terminator. A caller can therefore take the answered size and ask again.
TEST_F(HostFamilies, ToolPathsAnswerTheSizeTheyNeed) {
    const std::string wp8 = Folder("wp8");
    SetString(HKEY_LOCAL_MACHINE, kWp8Server, nullptr, wp8 + "\\wpwin8.dll");
    WriteBytes(wp8 + "\\wtli80.dll", "engine");
    char path[MAX_PATH];
    DWORD size = 10;
    EXPECT_EQ(GetWordPerfect8ToolPath(0, 1049, 1049, 0, path, &size), 0);
    EXPECT_EQ(size, wp8.size() + 1 + 11); // the folder with its backslash, the name, terminator
    // The refused call has changed size, so it is set anew; the same holds before the calls
    // further down that need the full buffer.
    size = sizeof path;
    EXPECT_EQ(GetWordPerfect8ToolPath(0, 1049, 1049, 0, path, &size), 1);
    EXPECT_EQ(std::string(path), wp8 + "\\wtli80.dll");
    size = sizeof path;
    // Language 1033 is not the suite's 1049. The answer is 1 with an empty path, so a caller may
    // not read 1 as "a path was given".
    EXPECT_EQ(GetWordPerfect8ToolPath(0, 1033, 1049, 1, path, &size), 1); // another language
    EXPECT_STREQ(path, "");
    size = sizeof path;
    // Tool kind 1 and language 0xFFFF are refused, although WordPerfect's file is there.
    EXPECT_EQ(GetWordPerfect8ToolPath(1, 1049, 1049, 0, path, &size), 0);
    EXPECT_EQ(GetWordPerfect8ToolPath(0, 0xFFFF, 1049, 0, path, &size), 0);

    // CorelDRAW: C:\...\PROGRAMS needs folder + "\cdrtpr60.dll" + terminator.
    const FileSet corel = FileSets()[4];
    const std::string programs = corel.install(*this);
    WriteBytes(programs + "\\cdrtpr60.dll", "corel");
    // "\cdrtpr60.dll" takes 13 characters and the terminator one, hence 14.
    const DWORD needed = static_cast<DWORD>(programs.size() + 14);
    // One less than needed tests the exact limit. The second call then passes the size that the
    // first one answered, as a caller would.
    size = needed - 1;
    EXPECT_EQ(GetCorelDrawToolPath(1049, 1049, 0, path, &size), 0);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(GetCorelDrawToolPath(1049, 1049, 0, path, &size), 1);
    EXPECT_EQ(std::string(path), programs + "\\cdrtpr60.dll");
    size = sizeof path;
    EXPECT_EQ(GetCorelDrawToolPath(1033, 1049, 0, path, &size), 0); // no speller.org yet
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\1049\\Options", "Dictionary",
              "C:\\Velt\\ru.lex");
    size = sizeof path;
    // The 1 before the buffer asks for the dictionary, which comes from the suite's options and
    // not from the host folder. That is why it is found while the engine for the same language is
    // not.
    EXPECT_EQ(GetCorelDrawToolPath(1033, 1049, 1, path, &size), 1);
    EXPECT_STREQ(path, "C:\\Velt\\ru.lex");
}

// 300 characters pass MAX_PATH. Such a value has to be refused as a whole, since a cut path could
// name another folder.
TEST_F(HostFamilies, AProgramsDirTooLongForAPathGivesNoFolder) {
    const std::string config = Folder("corel\\config");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corel\\CorelDRAW\\6.0", "ConfigDir", config);
    WriteBytes(config + "\\corelapp.ini",
               "[Config]\r\nProgramsDir=" + std::string(300, 'p') + "\r\n");
    char folder[MAX_PATH];
    EXPECT_EQ(GetCorelDrawFolder("cdrtpr60.dll", folder, sizeof folder), 0);
    // 0 says that no speller was found, as against 1033 for CorelDRAW's own.
    EXPECT_EQ(GetCorelDrawSpellerLid(1049), 0);
    WriteBytes(config + "\\corelapp.ini", "[Config]\r\nOther=1\r\n");
    // An ini file without ProgramsDir gives no folder either; the config folder is not taken in
    // its place.
    EXPECT_EQ(GetCorelDrawFolder("cdrtpr60.dll", folder, sizeof folder), 0);
}

// The file name ends in a language code: both English variants, 2057 and 1033, lead to EN, 1049 to
// RU and 1058 to YK. 1061 and 1036 get 0 and an empty path and must not fall back on one of the
// files present.
TEST_F(HostFamilies, WordPerfect7HyphenatorsAreNamedByLanguageCode) {
    const std::string wp7 = Folder("wp7");
    SetString(HKEY_LOCAL_MACHINE, kWp7Server, nullptr, wp7 + "\\wpwin7.dll");
    for (const char* name : {"wthy61EN.dll", "wthy61RU.dll", "wthy61YK.dll"}) {
        WriteBytes(wp7 + "\\" + name, name);
    }
    struct Case {
        uint16_t language;
        const char* file; // none: no hyphenator
    };
    const Case cases[] = {{2057, "wthy61EN.dll"}, {1033, "wthy61EN.dll"}, {1049, "wthy61RU.dll"},
                          {1058, "wthy61YK.dll"}, {1061, nullptr},        {1036, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        char path[MAX_PATH];
        // Set inside the loop, because each call may change it.
        DWORD size = sizeof path;
        const int found = GetWordPerfect7ToolPath(3, c.language, 1049, 0, path, &size);
        EXPECT_EQ(found, c.file ? 1 : 0);
        EXPECT_EQ(std::string(path), c.file ? wp7 + "\\" + c.file : "");
    }
    char path[MAX_PATH];
    EXPECT_EQ(GetWordPerfect7HyphenatorPath(1061, path, sizeof path), 0);
    EXPECT_STREQ(path, "");
    // The served language of WordPerfect's own hyphenator: the English one.
    WriteBytes(wp7 + "\\wthy61yk.dll", "WordPerfect's own");
    // File names ignore case on Windows, so the write above replaced wthy61YK.dll. That is also
    // the name the suite's hyphenator takes, so the answer has to come from whose file it is and
    // not from the name: 1049 would mean the suite's.
    EXPECT_EQ(GetWordPerfect7ToolLid(3, 1049), 2057);
}

// Spelling in WordPerfect 7 swaps two DLLs, wtsp61ms.dll and wtspe61.dll, and also registers a
// word list. Detach has to restore both files, and may remove the list entry only if attach
// created it.
TEST_F(HostFamilies, Word7SpellingRemovesOnlyAWordListItMade) {
    const std::string wp7 = Folder("wp7");
    SetString(HKEY_LOCAL_MACHINE, kWp7Server, nullptr, wp7 + "\\wpwin7.dll");
    WriteBytes(wp7 + "\\wtsp61ms.dll", "wp speller");
    WriteBytes(wp7 + "\\wtspe61.dll", "wp engine");
    WriteBytes(wp7 + "\\ru.mor", "word list");
    PlaceSuiteFile("maker_caps.dll", "wtsp61ms.dll");
    PlaceSuiteFile("maker_wtspe61.dll", "wtspe61.dll");
    // This entry lies under the current user, while the products key lies under the local machine,
    // so one attach writes below both roots.
    const char* list =
        "Software\\Novell\\Spell Checker\\6.1\\YK\\Main Word Lists\\Main Word List 0";

    ASSERT_EQ(AttachWordPerfect7(1049, 1049, 0), 1);
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, list, "Name"), wp7 + "\\ru.mor");
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE,
                        (std::string(kProducts) + "WPWIN7\\7.0\\Spelling\\1049").c_str(),
                        "wtspe61.dll"),
              wp7 + "\\spengine.org");
    ASSERT_EQ(DetachWordPerfect7(1049, 0), 1);
    // The key itself must be gone and not just its Name, since it did not exist before the attach.
    EXPECT_FALSE(regtest::KeyExists(HKEY_CURRENT_USER, list));
    EXPECT_EQ(ReadBytes(wp7 + "\\wtsp61ms.dll"), "wp speller");
    EXPECT_EQ(ReadBytes(wp7 + "\\wtspe61.dll"), "wp engine");

    // WordPerfect's own word list stays through attach and detach.
    SetString(HKEY_CURRENT_USER, list, "Name", "C:\\WP\\own.mor");
    ASSERT_EQ(AttachWordPerfect7(1049, 1049, 0), 1);
    ASSERT_EQ(DetachWordPerfect7(1049, 0), 1);
    // Attach leaves a list that is already registered as it is, even though ru.mor lies in the
    // folder, and detach does not take that entry for its own.
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, list, "Name"), "C:\\WP\\own.mor");
}

// Covers a new file and an existing one; both answer 1, so the answer does not tell whether a file
// was written.
TEST_F(HostFamilies, WordProUserDictionaryIsTheHeaderAlone) {
    const std::string folder = Folder("lotus");
    ASSERT_EQ(CreateWordProUserDictionary(folder.c_str(), "~VELT.UDC", 1), 1);
    // 22 characters up to the last "#" before the byte 1, that byte, 12 for the end mark and 2 for
    // the line end make the 37. The "#" is no hexadecimal digit, so it ends the \x01 escape.
    const std::string expected("#HEADER START#1#0#0#0#\x01#HEADER END#\r\n", 37);
    EXPECT_EQ(ReadBytes(folder + "\\~VELT.UDC"), expected);
    WriteBytes(folder + "\\~VELT.UDC", "the user's words");
    ASSERT_EQ(CreateWordProUserDictionary(folder.c_str(), "~VELT.UDC", 1), 1);
    // Creating the file again would wipe the words the user has added, so an existing file is
    // kept.
    EXPECT_EQ(ReadBytes(folder + "\\~VELT.UDC"), "the user's words");
}

// The deeper copy is written first, so the result cannot depend on the order in which the files
// were made.
TEST_F(HostFamilies, PageMakerTakesTheCopyNearestTheTop) {
    const std::string adobe = Folder("adobe");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\PageMaker", "AdobeDirectory", adobe);
    WriteBytes(adobe + "\\deep\\deeper\\prxlng1.dll", "deep");
    WriteBytes(adobe + "\\prxlng1.dll", "top");
    char folder[MAX_PATH];
    ASSERT_EQ(GetPageMaker6Folder("prxlng1.dll", folder, sizeof folder), 1);
    EXPECT_EQ(std::string(folder), adobe);
    // Only the key of PageMaker 6 is set here, and 6.5 does not fall back on it.
    EXPECT_EQ(GetPageMaker65Folder("prxlng1.dll", folder, sizeof folder), 0);
}

} // namespace

namespace {

// Spelling, kind 0, and hyphenation, kind 3, share the one file wtli80.dll. Detaching one tool may
// not take the suite's file away while the other is still registered.
TEST_F(HostFamilies, WordPerfect8KeepsItsSharedFileWhileTheOtherToolIsHeld) {
    const FileSet set = FileSets()[0];
    const std::string folder = set.install(*this);
    WriteBytes(folder + "\\wtli80.dll", "wordperfect's engine");
    const std::string suiteBytes = PlaceSuiteFile(set.suiteFixture, set.hostFile);
    ASSERT_EQ(AttachWordPerfect8(1049, 1049, 0), 1);
    ASSERT_EQ(AttachWordPerfect8(1049, 1049, 3), 1);
    // The key that holds the file has no version level: it is WPWIN8\Hyphenate, not
    // WPWIN8\8.0\Hyphenate as in the products keys of FileSets. Detach answers 0 as long as it
    // exists.
    regtest::MakeKey(HKEY_LOCAL_MACHINE,
                     "SOFTWARE\\Tervalonic\\Velt\\1049\\Products\\WPWIN8\\Hyphenate\\1049");
    EXPECT_EQ(DetachWordPerfect8(1049, 0), 0);
    EXPECT_EQ(ReadBytes(folder + "\\wtli80.dll"), suiteBytes);
    // With the hyphenation key gone nothing holds the file any more, and the same detach now
    // brings WordPerfect's engine back.
    ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE,
                             "SOFTWARE\\Tervalonic\\Velt\\1049\\Products\\WPWIN8\\Hyphenate"),
              0);
    EXPECT_EQ(DetachWordPerfect8(1049, 0), 1);
    EXPECT_EQ(ReadBytes(folder + "\\wtli80.dll"), "wordperfect's engine");
    EXPECT_EQ(DetachWordPerfect8(1049, 3), 1); // no backup left
    // Another language than the suite's detaches instead of attaching.
    ASSERT_EQ(AttachWordPerfect8(1049, 1049, 0), 1);
    EXPECT_EQ(AttachWordPerfect8(1033, 1049, 0), 1);
    EXPECT_EQ(ReadBytes(folder + "\\wtli80.dll"), "wordperfect's engine");
}

// The lookup gets a host name and has to pass the call on to the right family. Nothing is
// attached, so the path found is that of the host's own file.
TEST_F(HostFamilies, TheToolLookupReachesEachFamily) {
    const std::vector<FileSet> sets = FileSets();
    struct Case {
        size_t set;
        const char* host;
        int toolKind;
        int officeClass;
    };
    // The office class tells the two Word Pro editions apart, 1 for 96 and 2 for 97. Both are
    // installed at that point, so a wrong choice would give the other folder.
    const Case cases[] = {{0, "WPWIN8", 3, 1},   {2, "WORDPRO", 0, 1}, {3, "WORDPRO", 0, 2},
                          {4, "CORELDRW", 3, 1}, {5, "PM6", 0, 1},     {6, "PM65", 3, 1}};
    for (const Case& c : cases) {
        const FileSet& set = sets[c.set];
        SCOPED_TRACE(set.name);
        const std::string folder = set.install(*this);
        WriteBytes(folder + "\\" + set.hostFile, "host");
        char path[MAX_PATH];
        DWORD size = sizeof path;
        // Success is answered with the language, 1049, and not with 1 as in the path functions of
        // the families.
        EXPECT_EQ(
            GetHostProofingTool(c.host, c.toolKind, 0, 1049, 1049, path, &size, c.officeClass),
            1049);
        EXPECT_EQ(std::string(path), folder + "\\" + set.hostFile);
    }
}

} // namespace

namespace {

// Attach must recognise its own file under the host's name. Taken for the host's and moved to
// speller.org, it would be put back as WordPerfect's speller by a later detach.
TEST_F(HostFamilies, TheSuitesEngineInPlaceIsNeverTakenForTheHosts) {
    const std::string wp7 = Folder("wp7");
    SetString(HKEY_LOCAL_MACHINE, kWp7Server, nullptr, wp7 + "\\wpwin7.dll");
    WriteBytes(wp7 + "\\ru.mor", "word list");
    const std::string suiteBytes = PlaceSuiteFile("maker_caps.dll", "wtsp61ms.dll");
    PlaceSuiteFile("maker_wtspe61.dll", "wtspe61.dll");
    WriteBytes(wp7 + "\\wtsp61ms.dll", suiteBytes); // left by an earlier attach, no backup
    ASSERT_EQ(AttachWordPerfect7(1049, 1049, 0), 1);
    EXPECT_EQ(ReadBytes(wp7 + "\\speller.org"), "(missing)");
    // The suite's file stays in place and the attach still counts as done.
    EXPECT_EQ(ReadBytes(wp7 + "\\wtsp61ms.dll"), suiteBytes);
}

} // namespace
