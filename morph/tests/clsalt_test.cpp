// Class alternatives: the "CLSALT" tables, the record lookup and the enumeration of triples.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/clsalt.h"
#include "testsupport/tables_fixture.h"
#include "store/writers/clsaltwriter.h"
#include "store/writers/morfwriter.h"

namespace {

using velt::test::Bytes;
using velt::test::ClsAltClassDesc;
using velt::test::ClsAltRecordDesc;
using velt::test::ClsAltWriter;
using velt::test::CreateOver;
using velt::test::FixCheckByte;
using velt::test::PutU16;
using velt::test::PutU32;

// Three groups with marks on some groups, classes and records:
//   group 0 (marked), classes 1-2: class 1 (marked) records 0 (marked), 3; class 2 record 1
//   group 1, classes 10-11: class 10 (marked) record 2 (marked); class 11 (marked) no records
//   group 2 (marked), class 20 (marked): records 0, 5 (marked)
ClsAltWriter Invented() {
    ClsAltWriter writer;
    // The first argument is the number of the group's first class and the classes behind it count
    // up from there, so 10 with two classes covers 10 and 11. Leaving out the last argument gives
    // a marked group. The record of class 2 carries a mark although its class has none, which lets
    // the enumeration test show that a marked record in an unmarked class is passed over.
    writer
        .AddGroup(1, {ClsAltClassDesc{true,
                                      {ClsAltRecordDesc{0, true, 5, 100, Bytes{'A', 0}},
                                       ClsAltRecordDesc{3, false, 0x7F, 200, Bytes{'B', 'C', 0}}}},
                      ClsAltClassDesc{false, {ClsAltRecordDesc{1, true, 1, 300, {}}}}})
        .AddGroup(10,
                  {ClsAltClassDesc{true, {ClsAltRecordDesc{2, true, 0, 400, Bytes{'D', 0}}}},
                   ClsAltClassDesc{true, {}}},
                  false)
        .AddGroup(20, {ClsAltClassDesc{true,
                                       {ClsAltRecordDesc{0, false, 0, 0, {}},
                                        ClsAltRecordDesc{5, true, 2, 500, Bytes{'E', 0}}}}});
    return writer;
}

std::string Text(const void* data) {
    return data ? std::string(static_cast<const char*>(data)) : "<none>";
}

// Holds one factory and at most one component per test. The reference count is noted when the
// fixture is constructed, before SetUp creates the factory, and TearDown expects the same count
// once both are released. A test must therefore give back whatever else it acquires, such as
// enumerators.
class ClsAltTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateFactoryClsAlt(nullptr, &factory_, nullptr), VELT_OK); }
    void TearDown() override {
        ReleaseAndClear(&component_);
        ReleaseAndClear(&factory_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }

    // Drops the component of an earlier call first, so a test can open several sections in turn.
    // The result is returned unchecked because some tests expect a refusal.
    tagVELTErrorCode Make(const Bytes& section) {
        ReleaseAndClear(&component_);
        return CreateOver(factory_, section, VELT_CID_CLSALT, &component_, "CLSALT");
    }

    // Every triple the enumerator gives, as "group/class/variant" texts.
    std::vector<std::string> Enumerate(uint32_t markedOnly, uint32_t mask) {
        CVELT_IEnum* enumerator = nullptr;
        EXPECT_EQ(component_->EnumAlternatives(&enumerator, markedOnly, mask), VELT_OK);
        std::vector<std::string> items = Drain(enumerator);
        ReleaseAndClear(&enumerator);
        return items;
    }

    // Reads from the current position to the end without resetting or releasing the enumerator;
    // both are left to the caller.
    static std::vector<std::string> Drain(CVELT_IEnum* enumerator) {
        std::vector<std::string> items;
        // The bound turns an enumerator that never reports its end into a failed comparison
        // instead of a hang. The largest table here yields six triples.
        for (int guard = 0; guard < 100; ++guard) {
            tagClsAltTriple triple = {};
            // 99 is more room than a triple needs and also a value the call has to replace: with
            // the size of the triple on success, with 0 at the end.
            uint64_t size = 99;
            const tagVELTErrorCode result = enumerator->Next(&triple, &size);
            if (result != VELT_OK) {
                EXPECT_EQ(result, VELT_E_END_OF_DATA);
                EXPECT_EQ(size, 0u);
                break;
            }
            EXPECT_EQ(size, sizeof triple);
            items.push_back(std::to_string(triple.group) + "/" +
                            std::to_string(triple.classNumber) + "/" +
                            std::to_string(triple.variant));
        }
        return items;
    }

    int32_t live_ = VeltLiveReferences();
    CVELT_IFactory* factory_ = nullptr;
    CVELT_ClsAlt* component_ = nullptr;
};

TEST_F(ClsAltTest, FindAlternativesAnswers) {
    ASSERT_EQ(Make(Invented().Build()), VELT_OK);
    EXPECT_EQ(component_->GetGroupCount(), 3);

    struct Case {
        tagClsAltTriple query;
        tagVELTErrorCode result;
        int16_t groupAfter;
        uint32_t mark;
        uint16_t value;
        uint8_t value7;
        const char* data;
    };
    // With group -1 the class number picks the group: class 10 lies in 10-11, so 1 is written
    // back, and 0x0102 matches record 2 by its low byte. Class 11 also finds group 1, which stays
    // written although the class has no records and the lookup fails. Class 30 lies in no group,
    // so -1 remains and the result is a different error. A group given by the caller is not
    // searched past: class 10 in group 0 is refused.
    const Case cases[] = {
        {{0, 1, 0}, VELT_OK, 0, 1, 100, 5, "A"},
        {{0, 1, 3}, VELT_OK, 0, 0, 200, 0x7F, "BC"},
        // Only the low byte of the variant is matched.
        {{0, 1, 0x0703}, VELT_OK, 0, 0, 200, 0x7F, "BC"},
        // The group is searched and written back.
        {{-1, 10, 0x0102}, VELT_OK, 1, 1, 400, 0, "D"},
        {{-1, 20, 5}, VELT_OK, 2, 1, 500, 2, "E"},
        {{-1, 11, 0}, VELT_E_BAD_ARGUMENT, 1, 0, 0, 0, "<none>"},
        {{-1, 30, 0}, VELT_E_NOT_AVAILABLE, -1, 0, 0, 0, "<none>"},
        {{3, 1, 0}, VELT_E_BAD_ARGUMENT, 3, 0, 0, 0, "<none>"},
        {{0, 10, 0}, VELT_E_BAD_ARGUMENT, 0, 0, 0, 0, "<none>"},
        {{0, 0x8001, 0}, VELT_E_BAD_ARGUMENT, 0, 0, 0, 0, "<none>"},
        {{0, 1, -1}, VELT_E_BAD_ARGUMENT, 0, 0, 0, 0, "<none>"},
        {{0, 1, 7}, VELT_E_BAD_ARGUMENT, 0, 0, 0, 0, "<none>"},
    };
    for (const Case& c : cases) {
        // The lookup may write the group, so it works on a copy and the query stays intact for the
        // table.
        tagClsAltTriple triple = c.query;
        tagClsAltRecord record;
        // The fill pattern exposes fields the call leaves unwritten. Failed lookups must clear the
        // record too: their rows expect zeros and a null data pointer.
        std::memset(&record, 0xA5, sizeof record);
        const std::string name = std::to_string(c.query.group) + "/" +
                                 std::to_string(c.query.classNumber) + "/" +
                                 std::to_string(c.query.variant);
        EXPECT_EQ(component_->FindAlternatives(&triple, &record), c.result) << name;
        EXPECT_EQ(triple.group, c.groupAfter) << name;
        EXPECT_EQ(record.mark, c.mark) << name;
        EXPECT_EQ(record.value, c.value) << name;
        EXPECT_EQ(record.value7, c.value7) << name;
        EXPECT_EQ(Text(record.data), c.data) << name;
        for (uint8_t rest : record.reserved)
            EXPECT_EQ(rest, 0) << name;
    }
    // This triple is found in the table above, so the refusal comes from the missing record
    // pointer.
    tagClsAltTriple triple = {0, 1, 0};
    EXPECT_EQ(component_->FindAlternatives(&triple, nullptr), VELT_E_BAD_ARGUMENT);
}

TEST_F(ClsAltTest, GroupsAndTheReservedSlot) {
    ASSERT_EQ(Make(Invented().Build()), VELT_OK);
    tagClsAltGroup group;
    ASSERT_EQ(component_->GetGroup(1, &group), VELT_OK);
    EXPECT_EQ(group.mark, 0u);
    EXPECT_EQ(group.classCount, 2);
    EXPECT_EQ(group.firstClass, 10);
    ASSERT_EQ(component_->GetGroup(0, &group), VELT_OK);
    EXPECT_EQ(group.mark, 1u);
    // The two indexes just outside the valid range 0 to 2. The refusal must still overwrite the
    // fill pattern with zeros.
    for (const int16_t index : {int16_t{3}, int16_t{-1}}) {
        std::memset(&group, 0xA5, sizeof group);
        EXPECT_EQ(component_->GetGroup(index, &group), VELT_E_BAD_ARGUMENT) << index;
        EXPECT_EQ(group.mark, 0u);
        EXPECT_EQ(group.classCount, 0);
        EXPECT_EQ(group.firstClass, 0);
    }
    uint32_t reserved = 0xA5A5A5A5;
    EXPECT_EQ(component_->Reserved(0, &reserved), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(reserved, 0u);
}

TEST_F(ClsAltTest, EnumerationFiltersByMarksAndMask) {
    ASSERT_EQ(Make(Invented().Build()), VELT_OK);
    using List = std::vector<std::string>;
    // Triples come in table order: by group, then class, then record. Class 11 has no records and
    // adds nothing, and a mask of 0 leaves no group out.
    EXPECT_EQ(Enumerate(0, 0), (List{"0/1/0", "0/1/3", "0/2/1", "1/10/2", "2/20/0", "2/20/5"}));
    // Group, class and record must all be marked. 0/1/3 and 2/20/0 fail on the record, 0/2/1 on
    // its class and 1/10/2 on its group.
    EXPECT_EQ(Enumerate(1, 0), (List{"0/1/0", "2/20/5"}));
    EXPECT_EQ(Enumerate(0, 1), (List{"0/1/0", "0/1/3", "0/2/1"}));
    // Bit n of the mask selects group n, so 6, binary 110, takes groups 1 and 2.
    EXPECT_EQ(Enumerate(0, 6), (List{"1/10/2", "2/20/0", "2/20/5"}));
    // Mask 2 is group 1 alone, which has no mark.
    EXPECT_EQ(Enumerate(1, 2), List{});
}

TEST_F(ClsAltTest, EnumeratorResetsAndKeepsItsComponent) {
    ASSERT_EQ(Make(Invented().Build()), VELT_OK);
    CVELT_IEnum* enumerator = nullptr;
    ASSERT_EQ(component_->EnumAlternatives(&enumerator, 1, 0), VELT_OK);
    // The enumerator's reference keeps the tables alive.
    ReleaseAndClear(&component_);
    const std::vector<std::string> first = Drain(enumerator);
    EXPECT_EQ(first.size(), 2u);
    // An enumerator that has reached its end stays there until Reset.
    EXPECT_EQ(Drain(enumerator).size(), 0u);
    EXPECT_EQ(enumerator->Reset(), VELT_OK);
    EXPECT_EQ(Drain(enumerator), first);
    EXPECT_EQ(enumerator->Skip(1), VELT_E_NOT_SUPPORTED);
    // Starts out non-null so that the check below proves the failing call cleared it.
    CVELT_IEnum* clone = enumerator;
    EXPECT_EQ(enumerator->Clone(&clone), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(clone, nullptr);
    uint64_t size = 7;
    EXPECT_EQ(enumerator->Next(nullptr, &size), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(size, 0u);
    ReleaseAndClear(&enumerator);
    EXPECT_EQ(CreateEnumClsAlt(nullptr, &enumerator, nullptr, 0, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(enumerator, nullptr);
}

TEST_F(ClsAltTest, SectionWithoutRecordsEndsAtOnce) {
    ASSERT_EQ(Make(ClsAltWriter().Build()), VELT_OK);
    EXPECT_EQ(component_->GetGroupCount(), 0);
    EXPECT_TRUE(Enumerate(0, 0).empty());
    tagClsAltTriple triple = {-1, 1, 0};
    tagClsAltRecord record;
    EXPECT_EQ(component_->FindAlternatives(&triple, &record), VELT_E_NOT_AVAILABLE);

    // Here a group and a class exist but hold no records, so the enumerator must step over them to
    // the end, both at first and after Reset.
    ASSERT_EQ(Make(ClsAltWriter().AddGroup(1, {ClsAltClassDesc{true, {}}}).Build()), VELT_OK);
    CVELT_IEnum* enumerator = nullptr;
    ASSERT_EQ(component_->EnumAlternatives(&enumerator, 0, 0), VELT_OK);
    EXPECT_TRUE(Drain(enumerator).empty());
    EXPECT_EQ(enumerator->Reset(), VELT_OK);
    EXPECT_TRUE(Drain(enumerator).empty());
    ReleaseAndClear(&enumerator);
}

TEST_F(ClsAltTest, DataWithoutAnEndBeforeTheCheckByteIsHandedOutEmpty) {
    ClsAltWriter writer;
    // The second text has no zero byte and is the last data before the check byte. Its record is
    // still found with value 2, but its data must read as an empty string, not as null and not as
    // "EF".
    writer.AddGroup(1, {ClsAltClassDesc{true,
                                        {ClsAltRecordDesc{0, true, 0, 1, Bytes{'A', 0}},
                                         ClsAltRecordDesc{1, true, 0, 2, Bytes{'E', 'F'}}}}});
    ASSERT_EQ(Make(writer.Build()), VELT_OK);
    tagClsAltTriple triple = {0, 1, 0};
    tagClsAltRecord record;
    ASSERT_EQ(component_->FindAlternatives(&triple, &record), VELT_OK);
    EXPECT_EQ(Text(record.data), "A");
    triple = {0, 1, 1};
    ASSERT_EQ(component_->FindAlternatives(&triple, &record), VELT_OK);
    EXPECT_EQ(record.value, 2);
    EXPECT_EQ(Text(record.data), "");
}

TEST_F(ClsAltTest, EqualDataIsStoredOnce) {
    ClsAltWriter writer;
    writer.AddGroup(1, {ClsAltClassDesc{true,
                                        {ClsAltRecordDesc{0, true, 0, 1, Bytes{'A', 'B', 0}},
                                         ClsAltRecordDesc{1, true, 0, 2, Bytes{'C', 0}},
                                         ClsAltRecordDesc{2, true, 0, 3, Bytes{'A', 'B', 0}}}}});
    ASSERT_EQ(Make(writer.Build()), VELT_OK);
    tagClsAltRecord first, third;
    tagClsAltTriple triple = {0, 1, 0};
    ASSERT_EQ(component_->FindAlternatives(&triple, &first), VELT_OK);
    triple = {0, 1, 2};
    ASSERT_EQ(component_->FindAlternatives(&triple, &third), VELT_OK);
    // Compares the pointers, not the texts: records 0 and 2 must refer to the same stored bytes,
    // even with different data between them.
    EXPECT_EQ(first.data, third.data);
    EXPECT_EQ(Text(third.data), "AB");
}

TEST_F(ClsAltTest, ClassesMaySharePartsOfARecordList) {
    const ClsAltWriter writer = Invented();
    const ClsAltWriter::Layout layout = writer.LayoutOf();
    // Class entries are 4 bytes long, so the second one in group 0's run belongs to class 2.
    Bytes section = writer.Build();
    // Class 2 takes the tail of class 1's list: its second record.
    const size_t classTwo = layout.runs[0] + 4;
    // The upper half of a class entry is its list position, counted in 4-byte units from the start
    // of the records. Adding 8 skips one record: were class 1's list at the very start, the
    // position would be 8 / 4 = 2. Class 2 then finds variant 3 with value 200, which it did not
    // have before.
    PutU16(section, classTwo + 2,
           static_cast<uint16_t>((layout.lists[0][0] + 8 - layout.records) / 4));
    // The patch changes the section's bytes, so the check byte has to be renewed or opening would
    // fail with VELT_E_SECTION_CHECK.
    FixCheckByte(section);
    ASSERT_EQ(Make(section), VELT_OK);
    tagClsAltTriple triple = {0, 2, 3};
    tagClsAltRecord record;
    EXPECT_EQ(component_->FindAlternatives(&triple, &record), VELT_OK);
    EXPECT_EQ(record.value, 200);
}

TEST_F(ClsAltTest, DamagedSectionsAreRefused) {
    const ClsAltWriter writer = Invented();
    const ClsAltWriter::Layout l = writer.LayoutOf();
    struct Damage {
        const char* name;
        void (*apply)(Bytes&, const ClsAltWriter::Layout&);
        tagVELTErrorCode expected;
    };
    // The offsets follow from the entry sizes. Class entries take 4 bytes, so the terminator of
    // group 0's two classes is at runs[0] + 8; records take 8, so that of class 20's two records
    // is at lists[2][0] + 16. Group entries also take 8, which puts group 1 at groups + 8. A count
    // of 0x8000 is one more than the largest int16_t, the type of a group index.
    const Damage cases[] = {
        {"group table past the end", [](Bytes& b, const auto&) { PutU16(b, 64, 1000); },
         VELT_E_DAMAGED_SECTION},
        {"more groups than an index reaches", [](Bytes& b, const auto&) { PutU16(b, 64, 0x8000); },
         VELT_E_DAMAGED_SECTION},
        {"group table offset", [](Bytes& b, const auto&) { PutU32(b, 68, 0x100000); },
         VELT_E_DAMAGED_SECTION},
        {"class table offset", [](Bytes& b, const auto&) { PutU32(b, 72, 0x100000); },
         VELT_E_DAMAGED_SECTION},
        {"record table offset", [](Bytes& b, const auto&) { PutU32(b, 76, 0x100000); },
         VELT_E_DAMAGED_SECTION},
        {"data offset", [](Bytes& b, const auto&) { PutU32(b, 80, 0x100000); },
         VELT_E_DAMAGED_SECTION},
        {"first entry past the class table",
         [](Bytes& b, const auto& l) { PutU16(b, l.groups + 8 + 2, 0x7FFF); },
         VELT_E_DAMAGED_SECTION},
        {"run without its terminator", [](Bytes& b, const auto& l) { PutU32(b, l.runs[0] + 8, 0); },
         VELT_E_DAMAGED_SECTION},
        {"terminator inside a run",
         [](Bytes& b, const auto& l) { PutU32(b, l.runs[1], 0xFFFFFFFF); }, VELT_E_DAMAGED_SECTION},
        {"list position past the end",
         [](Bytes& b, const auto& l) { PutU16(b, l.runs[2] + 2, 0xFFFF); }, VELT_E_DAMAGED_SECTION},
        {"list without its terminator",
         [](Bytes& b, const auto& l) { PutU32(b, l.lists[2][0] + 16, 0); }, VELT_E_DAMAGED_SECTION},
        {"record data past the end",
         [](Bytes& b, const auto& l) { PutU16(b, l.lists[0][0] + 4, 0xFFFF); },
         VELT_E_DAMAGED_SECTION},
        {"header of another kind", [](Bytes& b, const auto&) { b[8] = 'X'; },
         VELT_E_DAMAGED_SECTION},
        {"header size", [](Bytes& b, const auto&) { PutU32(b, 36, 2000); }, VELT_E_NOT_AVAILABLE},
    };
    ASSERT_EQ(Make(writer.Build()), VELT_OK);
    for (const Damage& damage : cases) {
        // Each case damages a fresh copy, so faults do not add up. The layout taken above fits
        // every copy because they come from the same writer.
        Bytes section = writer.Build();
        damage.apply(section, l);
        // With a matching check byte the refusal has to come from the damaged field itself.
        FixCheckByte(section);
        EXPECT_EQ(Make(section), damage.expected) << damage.name;
        EXPECT_EQ(component_, nullptr) << damage.name;
    }
    Bytes section = writer.Build();
    // Flips one bit of the check byte and leaves it unrepaired, so the tables are intact and the
    // check alone fails.
    section.back() ^= 1;
    EXPECT_EQ(Make(section), VELT_E_SECTION_CHECK);
    // A header with no tables behind it.
    EXPECT_EQ(Make(velt::test::LexHeadedSection("CLSALT", 1, 1049, Bytes(10, 0)).Build()),
              VELT_E_DAMAGED_SECTION);
}

TEST_F(ClsAltTest, FactoryMakesOnlyItsKind) {
    const OpenDescriptor none = {VELT_REQ_CLSALT, 0, "CLSALT", 0};
    CVELT_IUnknown* object = nullptr;
    EXPECT_EQ(factory_->CreateInstance(nullptr, VELT_CID_NEW_TEMPLATE, &object, &none),
              VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(object, nullptr);
    CVELT_ClsAlt* unbound = nullptr;
    ASSERT_EQ(NewComponent(&unbound, nullptr), VELT_OK);
    // The component is of the right kind but the id names another, and Bind must refuse on the id.
    EXPECT_EQ(static_cast<CVELT_Factory*>(factory_)->Bind(VELT_CID_FLEX, unbound),
              VELT_E_BAD_ARGUMENT);
    void* self = nullptr;
    EXPECT_EQ(unbound->QueryInterface(VELT_CID_CLSALT, &self), VELT_OK);
    // The successful query added a reference of its own, so self and unbound are both released;
    // otherwise the count in TearDown would not match.
    ReleaseAndClear(reinterpret_cast<CVELT_IClsAlt**>(&self));
    ReleaseAndClear(&unbound);
}

} // namespace
