// The attach-state record over a scratch registry seeded as the suite leaves it: what each
// writer puts down per kind, where the English tool is looked for, the supplement list, a
// missing suite, and both readers (the bridge configuration and the product registry classes)
// reading back what hostlink wrote.
#include "hosts/hostlink/win32/attachstate.h"

#include "hosts/hostlink/tests/support/hostregistry.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "hosts/hostlink/names.h"
#include "hosts/hostlink/suitekeys.h"
#include "registry/win32/regvelt.h"
#include "registry/win32/testhooks.h"

namespace hostlink {
namespace {

using hostlinktest::GetDword;
using hostlinktest::GetString;
using hostlinktest::KeyExists;
using hostlinktest::MakeKey;
using hostlinktest::SetString;

constexpr DWORD kAbsent = 0xDEADBEEF; // GetDword's answer for a missing value
// The "6.0" here and in the state keys has to agree with the 6 that SetUp hands to SeedSuite;
// seeded with another version, the tests would lay entries where the code under test does not
// look.
constexpr const char* kProofing = "SOFTWARE\\Tervalonic\\Velt\\6.0\\Proofing Tools";
// A state key whose tool part is "X", which names no kind. The test using it passes kind 3 and
// still expects hyphenation's values, so the kind must come from the argument and not from the
// path.
constexpr const char* kStateKey =
    "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\SENTINEL\\6.0\\X\\1049";

// Fixture for a suite of version 6 with no proofing entry yet. Each test adds the English tools or
// dictionary types it needs, so without such seeding the record shows the fallback values.
class AttachState : public hostlinktest::HostRegistryTest {
protected:
    // The base goes first: it redirects the registry roots and makes the scratch folder, and
    // SeedSuite writes to both. In the other order the seed would go to the machine's real
    // HKEY_LOCAL_MACHINE.
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(6);
    }

    // The suite's "Original" entry of the kind for an English language, with its files.
    void SeedOriginal(const char* toolKeyName, int language) {
        // With "Hyphenate" and 2057 this makes Proofing Tools\Hyphenate\2057\Original, pointing at
        // eng2057.dll and eng2057.lex in the "office" folder. Folder ignores a directory that
        // exists already, so a test may call this several times.
        SeedEntryWithFiles(HKEY_LOCAL_MACHINE, std::string(kProofing) + "\\" + toolKeyName,
                           language, "Original", Folder("office"));
    }
};

// Checks a whole record under HKEY_LOCAL_MACHINE. Passing kAbsent asserts that a value was not
// written, since that is what GetDword answers for a missing one. "Attached" is compared with a
// fixed 1, so callers must have written the record as attached. The checks are EXPECTs, so one run
// shows every value that is wrong, and the caller's SCOPED_TRACE tells which case it was.
void ExpectRecord(const char* key, DWORD learning, DWORD originalLid, DWORD action, DWORD quality,
                  DWORD savedLid, const std::string& supplements) {
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, key, "Learning"), learning);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, key, "Original LID"), originalLid);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, key, "Action"), action);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, key, "Quality"), quality);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, key, "Saved LID"), savedLid);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, key, "Attached"), 1u);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key, "Supplement dictionaries"), supplements);
}

TEST_F(AttachState, EachKindWritesItsValuesWithoutAnEnglishTool) {
    struct Case {
        int kind;
        DWORD learning, originalLid, action, quality;
        const char* supplements;
    };
    // No English entry is seeded, so an "Original LID" of 1033 is the fallback and not something
    // found. "Saved LID" is expected to be absent for each kind, as this writer is given no saved
    // language.
    const Case cases[] = {
        {0, 1, 1033, 1, kAbsent, "Normal"},
        {1, kAbsent, kAbsent, 1, kAbsent, "(none)"}, // grammar: no "Original LID"
        {2, kAbsent, 1033, 1, kAbsent, "(none)"},
        {3, kAbsent, 1033, 0, 1, "(none)"}, // hyphenation without English: "Action" 0
        {4, kAbsent, 1033, 0, 1, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind gets a key of its own, K0 to K4, so a value left by one case cannot satisfy or
        // spoil the absence checks of the next.
        const std::string key = "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\H\\1.0\\K" +
                                std::to_string(c.kind) + "\\1049";
        ASSERT_EQ(WriteHostToolState(key.c_str(), c.kind, 1049, 1, englishplace::kSuiteOriginals),
                  1);
        ExpectRecord(key.c_str(), c.learning, c.originalLid, c.action, c.quality, kAbsent,
                     c.supplements);
    }
}

TEST_F(AttachState, TheExtendedWriterAddsSavedLanguageAndGrammarsEnglish) {
    struct Case {
        int kind;
        const char* key;
        DWORD learning, originalLid, action, quality;
        const char* supplements;
    };
    // The first two rows differ only in the host within the key, yet "Action" is 1 for WINWORD and
    // 0 for OUTLOOK. The call has no host argument, so the writer has to take the host from the
    // key path. The grammar row expects "Original LID" 1033, which the plain writer leaves out.
    const Case cases[] = {
        {0, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\WINWORD\\11.0\\Spelling\\1049", 1, 1033, 1,
         kAbsent, "Normal"},
        {0, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\OUTLOOK\\11.0\\Spelling\\1049", 1, 1033, 0,
         kAbsent, "Normal"}, // spelling under Outlook without English: "Action" 0
        {1, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\OUTLOOK\\11.0\\Grammar\\1049", kAbsent,
         1033, 1, kAbsent, "(none)"},
        {3, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\WINWORD\\11.0\\Hyphenate\\1049", kAbsent,
         1033, 0, 1, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // 1058 is the language to save and differs from the record's own 1049, so a writer that
        // stored the wrong one of the two would fail the "Saved LID" check.
        ASSERT_EQ(WriteHostToolStateEx(c.key, c.kind, 1049, 1058, 1), 1);
        ExpectRecord(c.key, c.learning, c.originalLid, c.action, c.quality, 1058, c.supplements);
    }
}

// The counterpart of the two tests above: with an English "Original" present, hyphenation and
// Outlook spelling turn from "Action" 0 to 1. The seeded 2057 and 3081 differ from each other and
// from the fallback 1033, so each result can only come from its own tool's entry.
TEST_F(AttachState, AnEnglishOriginalGivesItsLanguageAndAction) {
    SeedOriginal("Hyphenate", 2057);
    SeedOriginal("Spelling", 3081);
    ASSERT_EQ(WriteHostToolState(kStateKey, 3, 1049, 1, englishplace::kSuiteOriginals), 1);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kStateKey, "Original LID"), 2057u);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kStateKey, "Action"), 1u);
    const char* outlook =
        "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\OUTLOOK\\12.0\\Spelling\\1049";
    ASSERT_EQ(WriteHostToolStateEx(outlook, 0, 1049, 0, 1), 1);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, outlook, "Original LID"), 3081u);
    EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, outlook, "Action"), 1u);
}

TEST_F(AttachState, TheEnglishToolIsLookedForAtEachPlace) {
    const std::string office = Folder("office");
    SeedEntryWithFiles(HKEY_LOCAL_MACHINE, std::string(kProofing) + "\\Spelling", 2057, "Normal",
                       office);
    // The Word 95 place is seeded under HKEY_CURRENT_USER, unlike the suite's entries, which lie
    // under HKEY_LOCAL_MACHINE.
    SeedEntryWithFiles(HKEY_CURRENT_USER, "Software\\Microsoft\\Word\\7.0\\Proofing Tools\\Grammar",
                       3081, "Normal", office);
    SeedEntryWithFiles(HKEY_LOCAL_MACHINE, std::string(kProofing) + "\\Thesaurus", 1033, "Original",
                       office);
    // An English entry whose engine is gone, before a good one: passed over.
    SetString(HKEY_LOCAL_MACHINE, (std::string(kProofing) + "\\Hyphenate\\1033\\Original").c_str(),
              "Engine", office + "\\missing.dll");
    // The dictionary path names a file that does exist, made by the 3081 seeding in the same
    // folder. Only the engine is missing, so that alone must be enough to pass the entry over.
    SetString(HKEY_LOCAL_MACHINE, (std::string(kProofing) + "\\Hyphenate\\1033\\Original").c_str(),
              "Dictionary", office + "\\eng3081.lex");
    SeedEntryWithFiles(HKEY_LOCAL_MACHINE, std::string(kProofing) + "\\Hyphenate", 3081, "Original",
                       office);
    // An "Original" under 1049, which is not English. The search for kind 3 must still answer 3081
    // and not this language.
    MakeKey(HKEY_LOCAL_MACHINE, (std::string(kProofing) + "\\Hyphenate\\1049\\Original").c_str());
    struct Case {
        int kind;
        int place;
        int found;
    };
    const Case cases[] = {
        {0, englishplace::kSuiteEntries, 2057},
        {0, englishplace::kSuiteOriginals, 0}, // the "Normal" entry is no original
        {1, englishplace::kWord95Entries, 3081},
        {1, englishplace::kSuiteEntries, 0}, // place 0 is spelling's only
        {2, englishplace::kSuiteEntries, 1033},
        {3, englishplace::kSuiteOriginals, 3081},
        {4, englishplace::kSuiteOriginals, 0}, // kind 4 has no tool key
        {2, englishplace::kWord95Entries, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.place);
        // The answer is the language of the entry found, or 0 when the place holds no usable one.
        // For kind 3 the search passes 1033, whose engine is missing, and goes on to 3081.
        EXPECT_EQ(FindPreviousEnglishTool(c.kind, 1, c.place), c.found);
    }
}

// The list starts with "Normal" wherever its key stands in the enumeration, and the other types
// follow in the order met. "ORIGINAL" is left out although its case differs from the usual
// "Original". A language with no key at all still gives "Normal".
TEST_F(AttachState, SupplementListNamesTheFurtherDictionaryTypes) {
    const std::string key = std::string(kProofing) + "\\Spelling\\1049";
    // Made in name order, so Windows' sorted index order and Wine's creation order agree.
    for (const char* type : {"Legal", "Medical", "Normal", "ORIGINAL"}) {
        MakeKey(HKEY_LOCAL_MACHINE, (key + "\\" + type).c_str());
    }
    EXPECT_EQ(ListSupplementDictionaries(0, 1049), "Normal,Legal,Medical");
    EXPECT_EQ(ListSupplementDictionaries(0, 1058), "Normal");
}

// The last argument of the getter, and the one before the value in the setter, picks the form of
// the tool's key name: for kind 3, 2 means "Hyphenation" and 1 means "Hyphenate". A flag set under
// one form is not seen under the other. A missing value, a stored 0 and a value of another type
// all read as 0.
TEST_F(AttachState, AttachedIsSetAndReadPerHostToolAndLanguage) {
    EXPECT_EQ(GetHostToolAttached(3, 1049, "WINWORD", "12.0", 2), 0u);
    ASSERT_EQ(SetHostToolAttached(3, 1049, "WINWORD", "12.0", 2, 1), 1);
    EXPECT_EQ(
        GetDword(HKEY_LOCAL_MACHINE,
                 "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\WINWORD\\12.0\\Hyphenation\\1049",
                 "Attached"),
        1u);
    EXPECT_EQ(GetHostToolAttached(3, 1049, "WINWORD", "12.0", 2), 1u);
    EXPECT_EQ(GetHostToolAttached(3, 1049, "WINWORD", "12.0", 1), 0u); // "Hyphenate" is another
    EXPECT_EQ(GetHostToolAttached(3, 1058, "WINWORD", "12.0", 2), 0u);
    EXPECT_EQ(SetHostToolAttached(4, 1049, "WINWORD", "12.0", 2, 1), 0); // no tool key name
    ASSERT_EQ(SetHostToolAttached(3, 1049, "WINWORD", "12.0", 2, 0), 1);
    EXPECT_EQ(GetHostToolAttached(3, 1049, "WINWORD", "12.0", 2), 0u);

    SetString(HKEY_LOCAL_MACHINE,
              "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\P\\1.0\\Spelling\\1049", "Attached",
              "1"); // a text is no DWORD
    EXPECT_EQ(GetHostToolAttached(0, 1049, "P", "1.0", 1), 0u);
    hostlinktest::SetDword(HKEY_LOCAL_MACHINE,
                           "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\P\\1.0\\Spelling\\1049",
                           "Saved LID", 1033);
    // The tool is given here by its key name and not by kind and form. Language 1058 has no key,
    // and the answer for it is 0.
    EXPECT_EQ(GetSavedLanguage("P", "1.0", "Spelling", 1049), 1033u);
    EXPECT_EQ(GetSavedLanguage("P", "1.0", "Spelling", 1058), 0u);
}

// Leaves out SeedSuite, so the redirected registry holds no uninstall key to take a version from.
// This relies on the base forgetting the cached major version; a 6 remembered from an earlier test
// in the same process would let the writes through.
class AttachStateWithoutSuite : public hostlinktest::HostRegistryTest {};

// The two record writers get a complete key and could create it, so they have to refuse by
// themselves. Comparing snapshots also catches an empty key left behind, which the return values
// would not show.
TEST_F(AttachStateWithoutSuite, NothingIsWrittenWhileTheMajorVersionIsUnknown) {
    const hostlinktest::Snapshot before = Take();
    EXPECT_EQ(SetHostToolAttached(0, 1049, "WINWORD", "11.0", 1, 1), 0);
    EXPECT_EQ(WriteHostToolState("SOFTWARE\\Tervalonic\\Velt\\0.0\\Products\\W\\1\\Spelling\\1049",
                                 0, 1049, 1, 2),
              0);
    EXPECT_EQ(
        WriteHostToolStateEx("SOFTWARE\\Tervalonic\\Velt\\0.0\\Products\\W\\1\\Spelling\\1049", 0,
                             1049, 1033, 1),
        0);
    EXPECT_EQ(GetHostToolAttached(0, 1049, "WINWORD", "11.0", 1), 0u);
    EXPECT_EQ(hostlinktest::Diff(before, Take()), "");
}

// The record a Word 2003 attach writes is the one the speller bridge reads when loaded into
// WINWORD 11.0.
TEST_F(AttachState, TheBridgeConfigurationReadsTheRecordBack) {
    const std::string key = std::string(kProofing) + "\\Spelling\\1049";
    MakeKey(HKEY_LOCAL_MACHINE, (key + "\\Normal").c_str());
    MakeKey(HKEY_LOCAL_MACHINE, (key + "\\Medical").c_str());
    // The English entry lies under Spelling\2057, beside the 1049 key, so it supplies "Original
    // LID" without adding a type to the supplement list of 1049.
    SeedOriginal("Spelling", 2057);
    char state[kPathSize];
    ASSERT_TRUE(
        BuildAttachStateKey(6, "WINWORD", "11.0", GetToolKeyName(0, 1), 1049, state, sizeof state));
    ASSERT_EQ(WriteHostToolStateEx(state, 0, 1049, 1049, 1), 1);

    // Name and version must equal those given to BuildAttachStateKey above, as the bridge finds
    // the record by them. Each reader answers 0 on success, and that is asserted before the shared
    // "value" is looked at, so a result left from the previous call cannot pass for a new one.
    HostInfo host = {"WINWORD", "11.0"};
    DWORD value = 0;
    ASSERT_EQ(ReadAttached(&host, ::toolkind::Spelling, 1049, &value), 0u);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(ReadAction(&host, ::toolkind::Spelling, 1049, &value), 0u);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(ReadOriginalLid(&host, ::toolkind::Spelling, 1049, &value), 0u);
    EXPECT_EQ(value, 2057u);
    EXPECT_TRUE(ReadLearningFlag(&host, ::toolkind::Spelling, 1049));
    char supplements[kPathSize];
    ASSERT_EQ(ReadSupplementDictionaries(&host, ::toolkind::Spelling, 1049, supplements,
                                         sizeof supplements),
              0u);
    EXPECT_STREQ(supplements, "Normal,Medical");
}

// The same record through the product registry classes of version 10, as they see it from inside
// a Word 2003 process: the host's name and version come from the program's file.
class AttachStateOfVersion10 : public hostlinktest::HostRegistryTest {
protected:
    // Derives from the base and not from AttachState, whose SetUp would seed version 6 as well.
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(10);
    }
    // The program path is process-wide test state, so it is put back here, also after a failed
    // ASSERT, and before the base deletes the folder holding the program it names.
    void TearDown() override {
        SetMainExecutablePathForTesting(nullptr);
        HostRegistryTest::TearDown();
    }
};

TEST_F(AttachStateOfVersion10, TheProductRegistryClassesReadTheRecordBack) {
    const std::string proofing = "SOFTWARE\\Tervalonic\\Velt\\10.0\\Proofing Tools";
    const std::string list = proofing + "\\Spelling\\1049";
    // Only the registry entry is made; no n.lex or m.lex exists on disk. The enumeration at the
    // end must still report both dictionaries as switched on.
    SetString(HKEY_LOCAL_MACHINE, (list + "\\Normal").c_str(), "Dictionary",
              installFolder() + "\\n.lex");
    SetString(HKEY_LOCAL_MACHINE, (list + "\\Medical").c_str(), "Dictionary",
              installFolder() + "\\m.lex");
    SeedEntryWithFiles(HKEY_LOCAL_MACHINE, proofing + "\\Spelling", 2057, "Original",
                       Folder("office"));
    char state[kPathSize];
    ASSERT_TRUE(BuildAttachStateKey(10, "WINWORD", "11.0", GetToolKeyName(0, 1), 1049, state,
                                    sizeof state));
    ASSERT_EQ(WriteHostToolStateEx(state, 0, 1049, 1049, 1), 1);

    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    std::string word(program, length);
    // Cuts the test program's path after its last backslash: D:\out\tests.exe becomes D:\out\,
    // below which the fixtures folder is expected.
    word.resize(word.rfind('\\') + 1);
    const std::string winword = Folder("Office11") + "\\WINWORD.EXE";
    // The copy supplies both halves of the host's identity: its file name gives "WINWORD" and the
    // fixture's content gives "11.0". It lies in the scratch folder, so the base's TearDown
    // removes it.
    ASSERT_TRUE(CopyFileA((word + "fixtures\\word11.dll").c_str(), winword.c_str(), FALSE));
    SetMainExecutablePathForTesting(winword.c_str());
    std::unique_ptr<CRegVELT10> reader(CreateRegVELT10(1049));
    ASSERT_TRUE(reader);
    // Checked before the record is read, because the reader derives the host itself; with another
    // name or version it would look under a different state key.
    EXPECT_EQ(reader->HostName(), "WINWORD");
    EXPECT_EQ(reader->HostVersion(), "11.0");

    DWORD value = 0;
    ASSERT_EQ(reader->GetAction(0, &value), 0);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(reader->GetLearning(0, &value), 0);
    EXPECT_EQ(value, 1u);
    uint16_t original = 0;
    ASSERT_EQ(reader->GetOriginalLid(0, &original), 0);
    EXPECT_EQ(original, 2057);
    char supplements[kPathSize] = "";
    ASSERT_EQ(reader->GetSupplementDictionaries(supplements), 0);
    EXPECT_STREQ(supplements, "Normal,Medical");
    std::vector<std::string> switchedOn;
    // Walks the index from 0 until the call answers non-zero. The entry only points at the two
    // local buffers, so they are attached anew on each round, and the name is copied into a
    // std::string before they go out of scope.
    for (int walk = 0;; ++walk) {
        char name[kPathSize];
        char path[kPathSize];
        RegDictionaryEntry entry{};
        entry.name = name;
        entry.path = path;
        if (reader->EnumSupplementDictionaries(walk, &entry) != 0) break;
        if (entry.flags & kDictionarySwitchedOn) switchedOn.push_back(name);
    }
    // Order is left open because the walk may follow the registry's own enumeration, which can put
    // "Medical" before "Normal"; the text list checked above does have a fixed order.
    EXPECT_THAT(switchedOn, ::testing::UnorderedElementsAre("Normal", "Medical"));
}

} // namespace
} // namespace hostlink
