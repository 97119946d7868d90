// Morphology tables: loading and checking the "MORF" section, with and without its header, and
// handing the tables to a morphology object.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "store/charclass/charrus.h"
#include "morph/morftables.h"
#include "testsupport/tables_fixture.h"
#include "store/container/section.h"
#include "store/container/storage.h"
#include "store/writers/morfwriter.h"
#include "store/writers/scratch.h"

namespace {

using velt::test::Bytes;
using velt::test::CreateOver;
using velt::test::FakeLanguage;
using velt::test::FixCheckByte;
using velt::test::InventedFactoryMorf;
using velt::test::MorfEntryDesc;
using velt::test::MorfWriter;
using velt::test::PutU16;
using velt::test::PutU32;

// Three paradigm groups: one with endings and alternations, one without endings, one with
// endings only. Three entries: the column length is 4 with the header and 3 without.
MorfWriter Invented(bool header) {
    // Entry 0 has two ending rows of three forms, one attribute per class (3 and 4), and for each
    // class a row of indexes into the alternation texts. The row {0, 1, 2} means no change, "e*"
    // and "k" for forms 0, 1 and 2.
    MorfEntryDesc first;
    first.endings = {{"a", "u", "-"}, {"a", "y", "om"}};
    first.attributes = {3, 4};
    first.alternations = {"", "e*", "k"};
    first.alternationRows = {{0, 1, 2}, {2, 2, 0}};
    MorfEntryDesc none;
    // Writes the entry without tables; its class count must then come from the group record
    // instead.
    none.tables = false;
    MorfEntryDesc third;
    third.endings = {{"i", "ov", "am"}};
    MorfWriter writer;
    // The order of AddGroup fixes the entry numbers 0, 1 and 2. The groups cover classes 1-2, 3-5
    // and 6, so the class numbers run on without a gap.
    writer.SetHeader(header)
        .SetLangId(1049)
        .AddGroup(1, 2, 0, first)
        .AddGroup(3, 3, VELT_GF_NO_ENDINGS, none)
        .AddGroup(6, 1, VELT_GF_CAPITAL_DEFAULT, third);
    // The letter set is written with the header alone, so Invented(false) followed by
    // SetHeader(true) gives a header that has no letter set.
    if (header) writer.SetLetterSet("bcdfg");
    return writer;
}

// The same three groups as Invented writes, both as the expected result and as the preset for
// sections without a header. The two must be changed together.
const tagMorfGroup kInventedGroups[] = {
    {1, 2, 0, 0}, {3, 3, VELT_GF_NO_ENDINGS, 0}, {6, 1, VELT_GF_CAPITAL_DEFAULT, 0}};

std::string EndingOf(const tagMorfData& tables, int entry, int row, int form) {
    const char* text = nullptr;
    const int32_t length = tables.Ending(entry, row, form, &text);
    return length < 0 ? "<none>" : std::string(text, static_cast<size_t>(length));
}

std::string AlternationOf(const tagMorfData& tables, int entry, int index) {
    const char* text = nullptr;
    const int32_t length = tables.AlternationText(entry, index, &text);
    return length < 0 ? "<none>" : std::string(text, static_cast<size_t>(length));
}

// Takes the left side as a pointer because Group() answers null for an index out of range; such a
// group compares unequal instead of being read.
bool SameGroup(const tagMorfGroup* a, const tagMorfGroup& b) {
    return a && a->firstClass == b.firstClass && a->classCount == b.classCount &&
           a->flags == b.flags && a->prefixEntry == b.prefixEntry;
}

// A language object stand-in with the Russian class (or another) and a factory over it.
class MorfTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the fixture creates its first object, so that TearDown can expect exactly
        // this number again.
        live_ = VeltLiveReferences();
        ASSERT_EQ(CreateCharRus(nullptr, &charClass_, 0), VELT_OK);
        MakeFactory(charClass_);
    }
    void TearDown() override {
        ReleaseAndClear(&factory_);
        ReleaseAndClear(&language_);
        ReleaseAndClear(&charClass_);
        // A test that forgets to release a morphology, a storage or a queried interface fails
        // here, even if its own checks passed.
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    // Replaces the factory and its language object, so a test can swap the character class halfway
    // through. The old factory goes before the language object it was made over. Null is allowed
    // for the class and serves to test a load without one.
    void MakeFactory(CVELT_IChar* charClass) {
        ReleaseAndClear(&factory_);
        ReleaseAndClear(&language_);
        language_ = FakeLanguage::Make(charClass);
        CVELT_IFactory* made = nullptr;
        ASSERT_EQ(NewFactory<InventedFactoryMorf>(nullptr, &made, language_), VELT_OK);
        factory_ = static_cast<InventedFactoryMorf*>(made);
    }

    // Runs the whole path from section bytes to a finished object. On success the caller owns the
    // reference in morf and must release it before TearDown counts.
    tagVELTErrorCode Create(const Bytes& section, CVELT_Morf** morf) {
        return CreateOver(factory_, section, VELT_CID_MORF, morf, "MORF");
    }
    // For tests that need the result code alone. It also checks that an object comes back exactly
    // when the code is VELT_OK, then releases it.
    tagVELTErrorCode Loaded(const Bytes& section) {
        CVELT_Morf* morf = nullptr;
        const tagVELTErrorCode result = Create(section, &morf);
        EXPECT_EQ(result == VELT_OK, morf != nullptr);
        ReleaseAndClear(&morf);
        return result;
    }

    // Each of the three pointers below holds one reference of the fixture's own, given back in
    // TearDown.
    int32_t live_ = 0;
    CVELT_IChar* charClass_ = nullptr;
    FakeLanguage* language_ = nullptr;
    InventedFactoryMorf* factory_ = nullptr;
};

TEST(SectionHeaderName, ComparesTheTerminatorOfShorterNames) {
    Bytes block(16, 0);
    // The name field is the eight bytes from offset 8. "MORF" fills 8 to 11 and the zero at 12
    // ends it.
    std::memcpy(block.data() + 8, "MORF", 4);
    EXPECT_EQ(IsSectionHeader(block.data(), "MORF"), 1);
    // "MOR" matches three bytes, but its terminator meets the 'F' at offset 11, so a mere prefix
    // is no match.
    EXPECT_EQ(IsSectionHeader(block.data(), "MOR"), 0);
    // With the zero at offset 12 overwritten the field holds a longer name, and "MORF" must no
    // longer match.
    block[12] = 'X';
    EXPECT_EQ(IsSectionHeader(block.data(), "MORF"), 0);
    // Eight characters fill the field and leave no room for a terminator, so none may be demanded.
    // A name of nine characters can't fit and is refused.
    std::memcpy(block.data() + 8, "ABCDEFGH", 8);
    EXPECT_EQ(IsSectionHeader(block.data(), "ABCDEFGH"), 1);
    EXPECT_EQ(IsSectionHeader(block.data(), "ABCDEFGHI"), 0);
    EXPECT_EQ(IsSectionHeader(nullptr, "MORF"), 0);
}

TEST_F(MorfTablesTest, SectionOfAContainerReachesTheMorphology) {
    velt::test::ScratchDir dir;
    const std::string path = dir.file("invented.lex");
    ASSERT_TRUE(velt::test::LexWriter().SetLangId(1049).Add("MORF", Invented(true)).Save(path));
    CVELT_IStorage* storage = nullptr;
    ASSERT_EQ(OpenFileStorage(path.c_str(), &storage, 0x28000), VELT_OK);
    const OpenDescriptor descriptor = {VELT_REQ_MORF, StorageValue(storage), "MORF", 0};
    CVELT_IUnknown* object = nullptr;
    ASSERT_EQ(factory_->CreateInstance(nullptr, VELT_CID_MORF, &object, &descriptor), VELT_OK);
    // The caller's storage reference is dropped before the first read, so what follows shows that
    // the object does not depend on it.
    ReleaseAndClear(&storage);
    auto* morf = static_cast<CVELT_Morf*>(object);

    // The factory keeps nothing the object now owns.
    EXPECT_EQ(factory_->block, nullptr);
    // The block and the counts pass to the object together; a factory that kept its counts would
    // describe tables it no longer has.
    EXPECT_EQ(factory_->GroupCount(), 0);

    EXPECT_EQ(morf->GroupCount(), 3);
    EXPECT_EQ(morf->PrefixTableCount(), 0);
    for (int g = 0; g < 3; ++g)
        EXPECT_TRUE(SameGroup(morf->Group(g), kInventedGroups[g])) << g;
    // Index 3 is one past the last group.
    EXPECT_EQ(morf->Group(3), nullptr);
    EXPECT_STREQ(morf->LetterSet(), "bcdfg");
    // The Russian alphabet's hyphen and apostrophe have no case.
    EXPECT_STREQ(morf->CaselessLetters(), "-'");
    EXPECT_EQ(morf->CharClass(), charClass_);

    const tagMorfData& tables = morf->Tables();
    ASSERT_EQ(tables.EntryCount(), 3);
    const char* expected[2][3] = {{"a", "u", "-"}, {"a", "y", "om"}};
    for (int r = 0; r < 2; ++r)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(EndingOf(tables, 0, r, f), expected[r][f]) << r << "/" << f;
    // Row 2 and form 3 are each one past the end of the 2 by 3 endings; both must be refused, not
    // read from the neighbouring data.
    EXPECT_EQ(EndingOf(tables, 0, 2, 0), "<none>");
    EXPECT_EQ(EndingOf(tables, 0, 0, 3), "<none>");
    EXPECT_EQ(tables.FormCount(0), 3);
    EXPECT_EQ(tables.ClassCount(0), 2);
    EXPECT_EQ(tables.ClassAttribute(0, 0), 3);
    EXPECT_EQ(tables.ClassAttribute(0, 1), 4);
    // A class past the end reads as attribute 0, unlike an ending out of range, which is reported
    // as missing.
    EXPECT_EQ(tables.ClassAttribute(0, 2), 0);
    // Row 0 is {0, 1, 2} and row 1 is {2, 2, 0}: form 1 of the first gives 1 ("e*"), form 0 of the
    // second gives 2 ("k").
    EXPECT_EQ(tables.AlternationIndex(0, 0, 1), 1);
    EXPECT_EQ(tables.AlternationIndex(0, 1, 0), 2);
    EXPECT_EQ(AlternationOf(tables, 0, 1), "e*");
    EXPECT_EQ(AlternationOf(tables, 0, 2), "k");
    // An index not below the alternation count reads as 0.
    EXPECT_EQ(AlternationOf(tables, 0, 7), "");

    // The entry without tables: no pointers, its record's number of class numbers.
    EXPECT_EQ(tables.TableId(1), -1);
    EXPECT_FALSE(tables.HasTables(1));
    // The pointers are indexed by table kind first and by entry second.
    for (int t = 0; t < VELT_MT_COUNT; ++t)
        EXPECT_EQ(tables.tables[t][1], nullptr);
    // Three is the class count in the group record {3, 3}, as this entry has no table to take it
    // from.
    EXPECT_EQ(tables.ClassCount(1), 3);
    EXPECT_EQ(EndingOf(tables, 1, 0, 0), "<none>");

    EXPECT_EQ(EndingOf(tables, 2, 0, 1), "ov");
    EXPECT_EQ(AlternationOf(tables, 2, 0), "");
    // No alternation rows were written for the last entry: its row would stand on the check
    // byte.
    EXPECT_EQ(tables.AlternationIndex(2, 0, 0), -1);
    // A row far outside the section must be caught by a bounds check before its address is used.
    EXPECT_EQ(tables.AlternationIndex(0, 30000, 0), -1);

    void* self = nullptr;
    EXPECT_EQ(morf->QueryInterface(VELT_CID_MORF, &self), VELT_OK);
    // The comparison goes through CVELT_IMorf because the address of that base need not equal the
    // address of the whole object.
    EXPECT_EQ(self, static_cast<void*>(static_cast<CVELT_IMorf*>(morf)));
    // The query added a reference of its own, so two releases are needed: this one and the one for
    // morf.
    ReleaseAndClear(reinterpret_cast<CVELT_IMorf**>(&self));
    ReleaseAndClear(&morf);
}

TEST_F(MorfTablesTest, ColumnLengthIsEvenWithHeaderOnly) {
    const MorfWriter headed = Invented(true);
    const MorfWriter bare = Invented(false);
    ASSERT_EQ(headed.LayoutOf().column, 4u);
    ASSERT_EQ(bare.LayoutOf().column, 3u);
    // The bare section carries no group records and needs the preset; the headed one brings its
    // own.
    factory_->PresetGroups(kInventedGroups, 3);

    CVELT_Morf* withHeader = nullptr;
    CVELT_Morf* without = nullptr;
    ASSERT_EQ(Create(headed.Build(), &withHeader), VELT_OK);
    ASSERT_EQ(Create(bare.Build(), &without), VELT_OK);
    const tagMorfData& a = withHeader->Tables();
    const tagMorfData& b = without->Tables();
    // The form counts are the third column of the directory, two columns after the table ids: 2 x
    // 4 = 8 elements apart with the header, 2 x 3 = 6 without. A loader using the wrong column
    // length would read shifted cells.
    EXPECT_EQ(a.formCounts - a.tableIds, 2 * 4);
    EXPECT_EQ(b.formCounts - b.tableIds, 2 * 3);
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(a.TableId(e), b.TableId(e)) << e;
        EXPECT_EQ(a.ClassCount(e), b.ClassCount(e)) << e;
        for (int r = 0; r < 3; ++r)
            for (int f = 0; f < 4; ++f)
                EXPECT_EQ(EndingOf(a, e, r, f), EndingOf(b, e, r, f)) << e << r << f;
    }
    EXPECT_EQ(EndingOf(b, 0, 1, 2), "om");
    ReleaseAndClear(&withHeader);
    ReleaseAndClear(&without);
}

TEST_F(MorfTablesTest, HeaderlessSectionTakesThePresetEveryTime) {
    const Bytes bare = Invented(false).Build();
    // Set once, outside the loop: the second round passes only if the first creation leaves the
    // preset in place although it handed its tables away.
    factory_->PresetGroups(kInventedGroups, 3);
    factory_->PresetLetterSet("xyz");
    for (int round = 0; round < 2; ++round) {
        CVELT_Morf* morf = nullptr;
        ASSERT_EQ(Create(bare, &morf), VELT_OK) << round;
        EXPECT_EQ(morf->GroupCount(), 3) << round;
        EXPECT_TRUE(SameGroup(morf->Group(1), kInventedGroups[1])) << round;
        EXPECT_STREQ(morf->LetterSet(), "xyz") << round;
        EXPECT_EQ(EndingOf(morf->Tables(), 2, 0, 2), "am") << round;
        ReleaseAndClear(&morf);
    }
    // A header without a letter set keeps the preset one.
    MorfWriter headed = Invented(false);
    headed.SetHeader(true);
    CVELT_Morf* morf = nullptr;
    ASSERT_EQ(Create(headed.Build(), &morf), VELT_OK);
    EXPECT_STREQ(morf->LetterSet(), "xyz");
    ReleaseAndClear(&morf);
}

TEST_F(MorfTablesTest, HeaderlessSectionWithoutPresetHasNoGroups) {
    CVELT_Morf* morf = nullptr;
    // Having no groups is not an error: the load succeeds and gives an object with empty tables.
    ASSERT_EQ(Create(Invented(false).Build(), &morf), VELT_OK);
    EXPECT_EQ(morf->GroupCount(), 0);
    EXPECT_EQ(morf->Tables().EntryCount(), 0);
    EXPECT_EQ(morf->Group(0), nullptr);
    EXPECT_STREQ(morf->LetterSet(), "");
    ReleaseAndClear(&morf);
}

TEST_F(MorfTablesTest, LetterSetOf63IsTakenAnd64Refused) {
    MorfWriter writer = Invented(true);
    // With its terminator a set of 63 letters takes 64 bytes; one letter more is refused as
    // damage, not cut short.
    const std::string letters63(63, 'b');
    CVELT_Morf* morf = nullptr;
    ASSERT_EQ(Create(writer.SetLetterSet(letters63).Build(), &morf), VELT_OK);
    EXPECT_EQ(morf->LetterSet(), letters63);
    ReleaseAndClear(&morf);
    EXPECT_EQ(Loaded(writer.SetLetterSet(letters63 + "c").Build()), VELT_E_DAMAGED_SECTION);
}

// Each case damages one field of the invented section and fixes its check byte (but the first).
struct Damage {
    // Printed with a failed check, since the cases share one loop.
    const char* name;
    // Changes the built bytes in place; the layout it receives is that of the undamaged section.
    std::function<void(Bytes&, const MorfWriter::Layout&)> apply;
    tagVELTErrorCode expected;
};

TEST_F(MorfTablesTest, DamagedSectionsAreRefused) {
    const MorfWriter writer = Invented(true);
    const MorfWriter::Layout layout = writer.LayoutOf();
    // Offset of one table of an entry in the section. The cases below use it with table 0 for form
    // bases, 1 for ending offsets, 2 for ending texts, 3 for row bytes, 4 for alternation offsets
    // and 5 for alternation texts.
    const auto at = [&](int entry, int table) { return layout.tables[entry][table]; };
    // Header offsets used here: 34 language, 36 section size, 64 and 66 record counts, 68 records,
    // 72 letter set, 76 table area. Writing 18 at 66 beside the 3 groups makes 21 records. In the
    // texts, "a" ends at byte 1; the alternations "" and "e*" take bytes 0 and 1 to 3, so byte 3
    // is the terminator of "e*". An ending runs up to the next offset less its terminator, so a
    // second offset of 0 gives the first ending a negative length.
    const Damage cases[] = {
        {"language of another primary language", [](Bytes& b, const auto&) { PutU16(b, 34, 1058); },
         VELT_E_LANGUAGE},
        {"size field",
         [](Bytes& b, const auto&) { PutU32(b, 36, static_cast<uint32_t>(b.size() + 1)); },
         VELT_E_DAMAGED_SECTION},
        {"21 group records", [](Bytes& b, const auto&) { PutU16(b, 66, 18); },
         VELT_E_DAMAGED_SECTION},
        {"records past the end",
         [](Bytes& b, const auto&) { PutU32(b, 68, static_cast<uint32_t>(b.size() - 20)); },
         VELT_E_DAMAGED_SECTION},
        {"records inside the header", [](Bytes& b, const auto&) { PutU32(b, 68, 30); },
         VELT_E_DAMAGED_SECTION},
        {"letter set past the end", [](Bytes& b, const auto&) { PutU32(b, 72, 0x10000); },
         VELT_E_DAMAGED_SECTION},
        {"letter set up to the check byte",
         [](Bytes& b, const auto&) { PutU32(b, 72, static_cast<uint32_t>(b.size() - 1)); },
         VELT_E_DAMAGED_SECTION},
        {"table area past the end",
         [](Bytes& b, const auto&) { PutU32(b, 76, static_cast<uint32_t>(b.size())); },
         VELT_E_DAMAGED_SECTION},
        {"directory past the end",
         [](Bytes& b, const auto&) { PutU32(b, 76, static_cast<uint32_t>(b.size() - 40)); },
         VELT_E_DAMAGED_SECTION},
        {"directory not smaller than the section", [](Bytes& b, const auto&) { PutU16(b, 64, 18); },
         VELT_E_BAD_FILE},
        {"place beyond the section",
         [&](Bytes& b, const auto& l) { PutU16(b, l.Cell(14, 0), 0xFFF0); },
         VELT_E_DAMAGED_SECTION},
        {"row byte past the ending offsets", [&](Bytes& b, const auto&) { b[at(0, 3)] = 200; },
         VELT_E_DAMAGED_SECTION},
        {"negative form base", [&](Bytes& b, const auto&) { PutU16(b, at(0, 0), 0xFFFF); },
         VELT_E_DAMAGED_SECTION},
        {"ending past its texts", [&](Bytes& b, const auto&) { PutU16(b, at(0, 1) + 2, 0x7FFF); },
         VELT_E_DAMAGED_SECTION},
        {"ending of negative length", [&](Bytes& b, const auto&) { PutU16(b, at(0, 1) + 2, 0); },
         VELT_E_DAMAGED_SECTION},
        {"ending without its terminator", [&](Bytes& b, const auto&) { b[at(0, 2) + 1] = 'x'; },
         VELT_E_DAMAGED_SECTION},
        {"alternation without its terminator",
         [&](Bytes& b, const auto&) { b[at(0, 5) + 3] = 'x'; }, VELT_E_DAMAGED_SECTION},
        {"alternation past its texts",
         [&](Bytes& b, const auto&) { PutU16(b, at(0, 4) + 4, 0x7FFF); }, VELT_E_DAMAGED_SECTION},
        {"alternation count past its offsets",
         [&](Bytes& b, const auto& l) { PutU16(b, l.Cell(22, 0), 2000); }, VELT_E_DAMAGED_SECTION},
        {"negative form count", [&](Bytes& b, const auto& l) { PutU16(b, l.Cell(2, 2), 0x8000); },
         VELT_E_DAMAGED_SECTION},
        {"class rows past the end", [&](Bytes& b, const auto& l) { PutU16(b, l.Cell(4, 2), 5000); },
         VELT_E_DAMAGED_SECTION},
        // The loader writes the row count of the entry without tables (from its record, made
        // 200 here) into its cell, on which the first entry's row bytes are placed: the check
        // of those bytes must see what the write leaves.
        {"row bytes on the written row count of an entry without tables",
         [&](Bytes& b, const auto& l) {
             // Records are 8 bytes long: + 8 reaches the second one, + 2 its class count.
             PutU16(b, l.records + 8 + 2, 200);
             // Places are counted from the start of the table area, hence the subtraction.
             PutU16(b, l.Cell(18, 0), static_cast<uint16_t>(l.Cell(4, 1) - l.tableArea));
         },
         VELT_E_DAMAGED_SECTION},
    };
    // The undamaged section must load first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_EQ(Loaded(writer.Build()), VELT_OK);
    for (const Damage& damage : cases) {
        // A fresh build for each case keeps one damage from hiding another.
        Bytes section = writer.Build();
        damage.apply(section, layout);
        // Must follow the damage: with a stale check byte the load would stop at
        // VELT_E_SECTION_CHECK and never reach the check under test.
        FixCheckByte(section);
        EXPECT_EQ(Loaded(section), damage.expected) << damage.name;
        // A refused load leaves nothing behind.
        EXPECT_EQ(factory_->block, nullptr) << damage.name;
        EXPECT_EQ(factory_->EntryCount(), 0) << damage.name;
    }
    Bytes section = writer.Build();
    // The check byte is the last byte of the section. One flipped bit, left unrepaired, must be
    // enough for a refusal.
    section.back() ^= 1;
    EXPECT_EQ(Loaded(section), VELT_E_SECTION_CHECK);
}

TEST_F(MorfTablesTest, DirectoryOfAPresetNotSmallerThanTheSectionIsRefused) {
    tagMorfGroup presets[20] = {};
    for (int g = 0; g < 20; ++g)
        presets[g] = {static_cast<int16_t>(g + 1), 1, VELT_GF_NO_ENDINGS, 0};
    factory_->PresetGroups(presets, 20);
    // 36 x 20 bytes of directory: a section of 720 bytes is refused; with one byte more the
    // directory stands just before the check byte.
    for (const size_t size : {size_t{720}, size_t{721}}) {
        // The zeroed block has no "MORF" name at offset 8, so it loads as a headerless section and
        // takes the preset groups.
        Bytes section(size, 0);
        // The table ids are the first column, two bytes per entry. 0xFFFF reads as -1, an entry
        // without tables, so nothing beyond the directory is needed.
        for (int g = 0; g < 20; ++g)
            PutU16(section, 2 * g, 0xFFFF);
        FixCheckByte(section);
        EXPECT_EQ(Loaded(section), size == 720 ? VELT_E_BAD_FILE : VELT_OK) << size;
    }
}

TEST_F(MorfTablesTest, SublanguageOfTheSameLanguageIsAccepted) {
    CVELT_IChar* portuguese = nullptr;
    // The low ten bits of a language id are the primary language: 1046 and 2070 both give 22,
    // while 1049 gives 25 and is refused below.
    ASSERT_EQ(CreateCharNeutral(nullptr, &portuguese, 1046), VELT_OK);
    MakeFactory(portuguese);
    // The loads below rely on the reference held through the language object.
    ReleaseAndClear(&portuguese);
    MorfWriter writer = Invented(true);
    EXPECT_EQ(Loaded(writer.SetLangId(2070).Build()), VELT_OK);
    EXPECT_EQ(Loaded(writer.SetLangId(1049).Build()), VELT_E_LANGUAGE);
}

TEST_F(MorfTablesTest, PrefixTablesAreNumberedInRecordOrder) {
    MorfEntryDesc forms;
    forms.endings = {{"", "s"}};
    MorfEntryDesc prefixes;
    prefixes.endings = {{"", ""}};
    prefixes.alternations = {"*", "ge", "-"};
    prefixes.alternationRows = {{1, 2}};
    MorfWriter writer;
    // No preset is given, so the groups come from the section's own records. The four groups are
    // entries 0 to 3 and the prefix tables follow as 4 to 6.
    writer.AddGroup(1, 1, VELT_GF_PREFIX_TABLE, forms)
        .AddGroup(2, 1, 0, forms)
        .AddGroup(3, 1, VELT_GF_PREFIX_TABLE, forms)
        .AddGroup(4, 1, VELT_GF_PREFIX_TABLE, forms)
        .AddPrefixTable(0, 1, 0, prefixes)
        .AddPrefixTable(0, 1, 0, prefixes)
        .AddPrefixTable(0, 1, 0, prefixes);
    CVELT_Morf* morf = nullptr;
    ASSERT_EQ(Create(writer.Build(), &morf), VELT_OK);
    EXPECT_EQ(morf->GroupCount(), 4);
    EXPECT_EQ(morf->PrefixTableCount(), 3);
    EXPECT_EQ(morf->Group(0)->prefixEntry, 4);
    // This group lacks the prefix flag: it gets 0 and uses up no number, so the next flagged group
    // takes 5, not 6.
    EXPECT_EQ(morf->Group(1)->prefixEntry, 0);
    EXPECT_EQ(morf->Group(2)->prefixEntry, 5);
    EXPECT_EQ(morf->Group(3)->prefixEntry, 6);
    const tagMorfData& tables = morf->Tables();
    EXPECT_EQ(tables.EntryCount(), 7);
    // The row {1, 2} of a prefix table leads form 0 to "ge" and form 1 to "-".
    EXPECT_EQ(AlternationOf(tables, 5, tables.AlternationIndex(5, 0, 0)), "ge");
    EXPECT_EQ(AlternationOf(tables, 6, tables.AlternationIndex(6, 0, 1)), "-");
    ReleaseAndClear(&morf);
}

// A class whose alphabet has more caseless characters than the factory keeps.
class ManySignsChar : public CVELT_Char {
public:
    using CVELT_Char::CVELT_Char;
    // Gives 16 characters, 12 of them without case: the ten digits, '!' and '?'. On entry size is
    // the room in the buffer, on return the bytes written, 17 with the terminator. A buffer too
    // small is left untouched.
    tagVELTErrorCode GetAlphabet(char* letters, uint32_t* size, int32_t) override {
        static const char kAlphabet[] = "a0b1c2d3456789!?";
        if (*size < sizeof kAlphabet) return VELT_E_BUFFER_TOO_SMALL;
        std::memcpy(letters, kAlphabet, sizeof kAlphabet);
        *size = sizeof kAlphabet;
        return VELT_OK;
    }

protected:
    ~ManySignsChar() = default;
};

TEST_F(MorfTablesTest, AtMostEightCaselessLettersReachTheMorphology) {
    ManySignsChar* signs = nullptr;
    ASSERT_EQ(NewComponent(&signs, nullptr, static_cast<uint16_t>(1049)), VELT_OK);
    MakeFactory(signs);
    ReleaseAndClear(&signs);
    const OpenDescriptor descriptor = {VELT_REQ_MORF, 0, "MORF", 0};
    CVELT_IStorage* storage = velt::test::StorageOver(Invented(true).Build());
    const OpenDescriptor direct = {descriptor.kind, StorageValue(storage), "MORF", 0};
    // Open, Load and Bind are called one by one here, because the factory's own letters can be
    // seen only between Load and Bind.
    ASSERT_EQ(factory_->Open(&direct), VELT_OK);
    ASSERT_EQ(factory_->Load(), VELT_OK);
    // Eleven of the twelve are kept by the factory.
    EXPECT_STREQ(factory_->CaselessLetters(), "0123456789!");
    CVELT_Morf* morf = nullptr;
    ASSERT_EQ(NewComponent(&morf, nullptr), VELT_OK);
    EXPECT_EQ(factory_->Bind(VELT_CID_MORF, morf), VELT_OK);
    // The object keeps the first eight in alphabet order; '8', '9' and '!' are dropped without an
    // error.
    EXPECT_STREQ(morf->CaselessLetters(), "01234567");
    EXPECT_EQ(factory_->Unload(), VELT_OK);
    ReleaseAndClear(&morf);
    ReleaseAndClear(&storage);
}

TEST_F(MorfTablesTest, ASecondBindWithoutLoadHandsOutNoTablesOfTheFirst) {
    CVELT_IStorage* storage = velt::test::StorageOver(Invented(true).Build());
    const OpenDescriptor direct = {VELT_REQ_MORF, StorageValue(storage), "MORF", 0};
    ASSERT_EQ(factory_->Open(&direct), VELT_OK);
    ASSERT_EQ(factory_->Load(), VELT_OK);
    CVELT_Morf* first = nullptr;
    CVELT_Morf* second = nullptr;
    ASSERT_EQ(NewComponent(&first, nullptr), VELT_OK);
    ASSERT_EQ(NewComponent(&second, nullptr), VELT_OK);
    ASSERT_EQ(factory_->Bind(VELT_CID_MORF, first), VELT_OK);
    // Remembered because the first object is gone by the time the second is asked about the same
    // entries.
    const uint16_t entries = first->EntryCount();
    ASSERT_GT(entries, 0);
    // Bind still succeeds, but there is nothing left to hand over: the first Bind took the block.
    EXPECT_EQ(factory_->Bind(VELT_CID_MORF, second), VELT_OK);
    // The first object's block goes with it; the second must not read it.
    ReleaseAndClear(&first);
    EXPECT_EQ(second->EntryCount(), 0);
    // These entry numbers were valid in the first object. The second must answer them from its own
    // count of 0, without following a table pointer.
    for (int32_t e = 0; e < entries; ++e) {
        EXPECT_EQ(second->FormCount(e), 0);
        EXPECT_EQ(second->TableId(e), -1);
        EXPECT_EQ(second->Table(e, VELT_MT_FORM_BASES), nullptr);
    }
    ReleaseAndClear(&second);
    ReleaseAndClear(&storage);
}

TEST_F(MorfTablesTest, LoadFailuresOfTheSurroundings) {
    // No character class: the query's answer.
    MakeFactory(nullptr);
    EXPECT_EQ(Loaded(Invented(true).Build()), VELT_E_NO_INTERFACE);
    // Puts a working factory back, so the failures below come from their own causes and not from
    // the missing class.
    MakeFactory(charClass_);
    // Storage 0: the language object refuses the id.
    const OpenDescriptor none = {VELT_REQ_MORF, 0, "MORF", 0};
    CVELT_IUnknown* object = nullptr;
    EXPECT_EQ(factory_->CreateInstance(nullptr, VELT_CID_MORF, &object, &none),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(object, nullptr);
    // A kind the factory does not make.
    EXPECT_EQ(factory_->CreateInstance(nullptr, 26, &object, &none), VELT_E_NOT_AVAILABLE);
    // Bind hands tables only to kind 27.
    CVELT_Morf* morf = nullptr;
    ASSERT_EQ(NewComponent(&morf, nullptr), VELT_OK);
    EXPECT_EQ(factory_->Bind(8, morf), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(factory_->Bind(VELT_CID_MORF, nullptr), VELT_E_BAD_ARGUMENT);
    ReleaseAndClear(&morf);
}

// A storage that claims to open a file but hands out none.
class EmptyStorage : public CVELT_IStorage {
public:
    using CVELT_IStorage::CVELT_IStorage;
    // Success with a null file: a loader that tested the result code alone would go on to use the
    // null pointer.
    tagVELTErrorCode OpenFile(const char*, CVELT_IFile** out, uint32_t, const char16_t*) override {
        *out = nullptr;
        return VELT_OK;
    }

protected:
    ~EmptyStorage() = default;
};

TEST_F(MorfTablesTest, NoDataClearsTheTables) {
    CVELT_IStorage* storage = velt::test::StorageOver(Invented(true).Build());
    OpenDescriptor descriptor = {VELT_REQ_MORF, StorageValue(storage), "MORF", 0};
    ASSERT_EQ(factory_->Open(&descriptor), VELT_OK);
    ASSERT_EQ(factory_->Load(), VELT_OK);
    // Shows that there are tables to clear; without this the zeros at the end would prove nothing.
    EXPECT_EQ(factory_->GroupCount(), 3);
    ReleaseAndClear(&storage);

    EmptyStorage* empty = nullptr;
    ASSERT_EQ(NewComponent(&empty, nullptr), VELT_OK);
    descriptor.storage = StorageValue(empty);
    // Open accepts the new storage; the missing file comes to light in Load, which must drop the
    // earlier tables even though it fails.
    ASSERT_EQ(factory_->Open(&descriptor), VELT_OK);
    EXPECT_EQ(factory_->Load(), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(factory_->GroupCount(), 0);
    EXPECT_EQ(factory_->EntryCount(), 0);
    EXPECT_EQ(factory_->block, nullptr);
    for (const auto* table : factory_->tables)
        EXPECT_EQ(table, nullptr);
    ReleaseAndClear(&empty);
}

// A storage whose OpenFile runs a probe first: it is called while the factory loads.
class ProbingStorage : public CVELT_IStorage {
public:
    // Takes a reference of its own to the inner storage, so the test may release its pointer
    // straight after construction.
    ProbingStorage(CVELT_IStorage* inner, std::function<void()> probe)
        : inner_(AddRefed(inner)), probe_(std::move(probe)) {}
    tagVELTErrorCode OpenFile(const char* name, CVELT_IFile** out, uint32_t mode,
                              const char16_t* nameW) override {
        // Runs before the inner call, at a moment when Load is waiting for its file.
        probe_();
        return inner_->OpenFile(name, out, mode, nameW);
    }

protected:
    ~ProbingStorage() { ReleaseAndClear(&inner_); }

private:
    CVELT_IStorage* inner_;
    std::function<void()> probe_;
};

TEST_F(MorfTablesTest, LoadHoldsTheTableLock) {
    // -1 means the probe never ran, 0 that the lock was held, 1 that it was free. The start value
    // keeps a skipped probe from passing as a held lock.
    std::atomic<int> probed{-1};
    CVELT_IStorage* inner = velt::test::StorageOver(Invented(true).Build());
    ProbingStorage* storage = nullptr;
    ASSERT_EQ(NewComponent(&storage, inner, std::function<void()>([&] {
                  // A second thread is needed because a lock that admits its owner again would
                  // look free to the loading thread.
                  std::thread other([&] {
                      // TryEnter and not a waiting call: Load can't go on until this thread is
                      // joined, so waiting for the lock would never end.
                      const bool free = factory_->lock.TryEnter();
                      if (free) factory_->lock.Leave();
                      probed = free ? 1 : 0;
                  });
                  // Joined inside the probe, so the answer is taken while Load is still under way.
                  other.join();
              })),
              VELT_OK);
    ReleaseAndClear(&inner);
    const OpenDescriptor descriptor = {VELT_REQ_MORF, StorageValue(storage), "MORF", 0};
    ASSERT_EQ(factory_->Open(&descriptor), VELT_OK);
    ASSERT_EQ(factory_->Load(), VELT_OK);
    EXPECT_EQ(probed.load(), 0);
    // Afterwards the lock is free again.
    std::thread other([&] {
        const bool free = factory_->lock.TryEnter();
        if (free) factory_->lock.Leave();
        probed = free ? 1 : 0;
    });
    other.join();
    EXPECT_EQ(probed.load(), 1);
    EXPECT_EQ(factory_->Unload(), VELT_OK);
    ReleaseAndClear(&storage);
}

} // namespace
