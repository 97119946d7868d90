// The vocabulary file layout: the information record and its copy, the descriptor and its tags,
// the key-table record, the smallest complete file, and the in-memory key table with the
// reader's checks of keys, offsets and maps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/voclayout.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/vocwriter.h"

namespace {

using namespace velt::test;

// Each test is bracketed by a count of live references, so an object that a body makes and forgets
// to release fails that test even when its own checks pass.
class VocLayoutTest : public ::testing::Test {
protected:
    // Runs after the body has returned, so local tables are already destroyed and only references
    // that were really left behind still count.
    void TearDown() override { EXPECT_EQ(VeltLiveReferences(), live_); }

    // Taken when the fixture is constructed, before the body runs; the comparison is therefore
    // relative and tolerates references that were alive earlier.
    int32_t live_ = VeltLiveReferences();
};

TEST_F(VocLayoutTest, CopyVocInfoCopiesFieldsAndKeepsSixteenBitsOfTheLangId) {
    tagVocStatInfo source;
    // The filler gives the bytes of fileInfo that are not set below a known nonzero value, so the
    // memcmp further down also notices a copy that stops after the name.
    std::memset(&source, 0x5A, sizeof source);
    source.infoClass = 1;
    source.formatFlags = 0x1003;
    source.reserved = 7;
    source.wordCount = -1;
    // Only the low half may arrive: 0xABCD0419 becomes 0x0419, which is 1049.
    source.langId = 0xABCD0419u;
    std::strcpy(source.fileInfo.name, "VOCW");
    source.fileInfo.size = 521;

    tagVocStatInfo target;
    // A different filler from the source's, so a field that the copy skips cannot match by
    // accident.
    std::memset(&target, 0xEE, sizeof target);
    CopyVocInfo(&source, &target);
    EXPECT_EQ(target.infoClass, 1);
    EXPECT_EQ(target.formatFlags, 0x1003);
    EXPECT_EQ(target.reserved, 7u);
    EXPECT_EQ(target.wordCount, -1);
    EXPECT_EQ(target.langId, 0x0419u);
    EXPECT_EQ(std::memcmp(&target.fileInfo, &source.fileInfo, sizeof source.fileInfo), 0);

    // A null on either side makes the call do nothing; the target keeps the class it got from the
    // first copy.
    CopyVocInfo(nullptr, &target);
    CopyVocInfo(&source, nullptr);
    EXPECT_EQ(target.infoClass, 1);
}

TEST_F(VocLayoutTest, DescriptorIsReadAndWrittenFieldByField) {
    MemoryFile* file = MemoryFile::Make();
    // The numbers use more than one byte where they can, to fix the byte order: 3000 is 0x0BB8 and
    // is stored as B8 0B 00 00, and 70000 is 0x11170, stored as 70 11 01 00.
    tagVocDescriptor written = {3000, {'V', '5'}, 512, 70000, 1058};
    ASSERT_EQ(tagKeyData::WriteDescriptorFields(file, &written), 1);
    // One write per field, 4 + 2 + 4 + 4 + 2 = 16 bytes. Writing the structure in one piece could
    // put alignment padding after the two-byte tag and shift all that follows.
    EXPECT_EQ(file->writes, (std::vector<int32_t>{4, 2, 4, 4, 2}));
    const Bytes expected = {0xB8, 0x0B, 0,    0,    'V',  '5', 0x00, 0x02,
                            0,    0,    0x70, 0x11, 0x01, 0,   0x22, 0x04};
    EXPECT_EQ(file->bytes, expected);

    file->Seek(0, 0);
    tagVocDescriptor read = {};
    ASSERT_EQ(tagKeyData::ReadDescriptor(file, &read), 1);
    EXPECT_EQ(file->reads, (std::vector<int32_t>{4, 2, 4, 4, 2}));
    EXPECT_EQ(read.wordCount, 3000u);
    EXPECT_EQ(std::string(read.tag, 2), "V5");
    EXPECT_EQ(read.dataStart, 512u);
    EXPECT_EQ(read.keyTableAt, 70000u);
    EXPECT_EQ(read.langId, 1058);

    // A descriptor cut inside any field is not read.
    for (size_t cut = 0; cut < expected.size(); ++cut) {
        // The cuts run from 0 to 15 bytes, so an empty file and a file lacking only its last byte
        // are both covered. Each one is read from position 0 again.
        file->bytes.assign(expected.begin(), expected.begin() + cut);
        file->Seek(0, 0);
        EXPECT_EQ(tagKeyData::ReadDescriptor(file, &read), 0) << cut;
    }
    // With this limit the descriptor cannot be written whole, and the result must be 0 instead of
    // 1.
    file->writeLimit = 1;
    EXPECT_EQ(tagKeyData::WriteDescriptorFields(file, &written), 0);
    ReleaseAndClear(&file);
}

TEST_F(VocLayoutTest, TagsAndTheLangIdTheyStandFor) {
    // The stored LANGID goes in; langId is what VocDescriptorLangId derives from it, and state is
    // the separate verdict of CheckVocTag on the tag.
    struct Case {
        const char* tag;
        uint16_t stored;
        uint16_t langId;
        tagVELTErrorCode state;
    };
    // The two answers are independent. A first letter V is enough for a language: a stored 0 means
    // 1049 and another value is taken as it is. The verdict needs the whole tag, so "VX" still
    // yields 1033 although it is the wrong kind.
    const Case cases[] = {
        {"V4", 0, 1049, VELT_OK},
        {"V5", 1058, 1058, VELT_OK},
        {"V5", 0, 1049, VELT_OK}, // any "V" tag
        {"V3", 0, 1049, VELT_E_VERSION_TOO_OLD},
        {"VX", 1033, 1033, VELT_E_WRONG_KIND},
        {"W4", 0, 0, VELT_E_WRONG_KIND},
        {"\0\0", 0, 0, VELT_E_WRONG_KIND},
    };
    for (const Case& c : cases) {
        // The tag is two characters without a terminator, which is why it is filled character by
        // character and read back elsewhere with an explicit length of 2.
        tagVocDescriptor descriptor = {0, {c.tag[0], c.tag[1]}, 512, 512, c.stored};
        EXPECT_EQ(VocDescriptorLangId(&descriptor), c.langId) << c.tag;
        EXPECT_EQ(CheckVocTag(&descriptor), c.state) << c.tag;
    }

    tagVocDescriptor descriptor = {};
    // The reverse of the mapping above: 1049 is stored as "V4" with 0, which reads back as 1049,
    // while 1058 needs "V5" and its own number.
    MakeVocTag(1049, &descriptor);
    EXPECT_EQ(std::string(descriptor.tag, 2), "V4");
    EXPECT_EQ(descriptor.langId, 0);
    MakeVocTag(1058, &descriptor);
    EXPECT_EQ(std::string(descriptor.tag, 2), "V5");
    EXPECT_EQ(descriptor.langId, 1058);
}

// The smallest complete file: the preamble, the end key and one offset.
TEST_F(VocLayoutTest, FileWithoutArticlesIs521Bytes) {
    // The size adds up as 484 bytes of preamble, 16 of descriptor, 12 of key-table record, 5 of
    // end key and 4 of offset, 521 in all.
    VocTestLanguage* language = VocTestLanguage::Make(1049);
    VocWriter writer(language->packer, "VOCW", 1049);
    const Bytes file = writer.BuildFile();
    ASSERT_EQ(file.size(), VELT_VOC_EMPTY_FILE_SIZE);
    for (size_t i = 0; i < 484; ++i) {
        if (i == 33) continue;
        ASSERT_EQ(file[i], 0) << i;
    }
    EXPECT_EQ(file[33], VELT_VOC_PACKING_LANGUAGE);

    const Bytes descriptor(file.begin() + 484, file.begin() + 500);
    // With no articles there is nothing between the data start and the key table, so both
    // positions are 512, stored as 0, 2, 0, 0.
    EXPECT_EQ(descriptor, (Bytes{0, 0, 0, 0, 'V', '4', 0, 2, 0, 0, 0, 2, 0, 0, 0, 0}));
    tagVocKeyRecord record;
    DecodeVocKeyRecord(file.data() + 500, &record);
    EXPECT_EQ(record.keyTableAt, 512u);
    // The end key is counted here, so a file without articles still has one stored key.
    EXPECT_EQ(record.keyCount, 1);
    EXPECT_EQ(record.keyLength, 5);
    EXPECT_EQ(record.longestBlock, VELT_VOC_MIN_LONGEST);
    // The check byte is the sum of the keys and offsets cut to 8 bits: five times 0xF2 is 1210,
    // the offset 512 adds its single nonzero byte 2, and 1212 leaves 188.
    EXPECT_EQ(record.tableCheck, static_cast<uint8_t>(5 * 0xF2 + 2));
    EXPECT_EQ(record.recordCheck, VocKeyRecordCheck(&record));
    EXPECT_EQ(record.zero, 0);
    EXPECT_EQ(Bytes(file.begin() + 512, file.end()),
              (Bytes{0xF2, 0xF2, 0xF2, 0xF2, 0xF2, 0x00, 0x02, 0, 0}));

    uint8_t encoded[12];
    // Encoding the decoded record must give back the same 12 bytes, so neither direction loses or
    // reorders a field.
    EncodeVocKeyRecord(&record, encoded);
    EXPECT_EQ(Bytes(encoded, encoded + 12), Bytes(file.begin() + 500, file.begin() + 512));
    language->Release();
}

TEST_F(VocLayoutTest, InitKeyTableAndEntries) {
    tagKeyData table;
    // Three keys are asked for and four are stored, because the end key follows them. Key(3) is
    // thus the row of 0xF2 bytes, and Key(4) is the first index out of range.
    ASSERT_EQ(table.InitKeyTable(3), VELT_OK);
    EXPECT_EQ(table.keyCount, 3);
    EXPECT_EQ(table.storedKeyCount, 4);
    EXPECT_EQ(table.keyLength, 5);
    EXPECT_EQ(table.longestBlock, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table.offsets) % 4, 0u);
    EXPECT_EQ(Bytes(table.Key(3), table.Key(3) + 5), Bytes(5, 0xF2));
    EXPECT_EQ(Bytes(table.Key(0), table.Key(0) + 5), Bytes(5, 0));
    EXPECT_EQ(table.Key(4), nullptr);

    const uint8_t key[5] = {'b', 'a', 'r', 0, 0};
    const tagBlockRange first = {512, 100};
    ASSERT_EQ(table.SetKeyEntry(0, &first, key), VELT_OK);
    EXPECT_EQ(std::memcmp(table.Key(0), key, 5), 0);
    const tagBlockRange second = {612, 50};
    // A null key is accepted, so a block's range can be set without supplying a key.
    ASSERT_EQ(table.SetKeyEntry(1, &second, nullptr), VELT_OK);
    // Block 0 grows: the later blocks move with it.
    const tagBlockRange grown = {512, 120};
    // Block 0 grows from 100 to 120 bytes, so block 1 starts at 632 and with its 50 bytes ends at
    // 682. Block 2 is empty, which makes its start equal to the end offset.
    ASSERT_EQ(table.SetKeyEntry(0, &grown, nullptr), VELT_OK);
    const uint32_t expected[] = {512, 632, 682, 682};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.offsets[i], expected[i]) << i;
    EXPECT_EQ(table.longestBlock, 120);

    uint32_t offset = 1;
    uint16_t length = 1;
    ASSERT_EQ(table.GetKeyRange(1, &offset, &length), VELT_OK);
    EXPECT_EQ(offset, 632u);
    EXPECT_EQ(length, 50);
    // Index 3 holds the end key and is no entry of its own. The outputs are preset to 1 to show
    // that a refused call clears them.
    for (int32_t bad : {-1, 3}) {
        offset = length = 1;
        EXPECT_EQ(table.GetKeyRange(bad, &offset, &length), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(table.SetKeyEntry(bad, &first, key), VELT_E_BAD_ARGUMENT);
    }
    EXPECT_EQ(table.InitKeyTable(-1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(table.InitKeyTable(32768), VELT_E_BAD_ARGUMENT);
    // Zero keys is a valid table, and the same object can be set up again. Index 0 is then the end
    // key, so asking for its range is refused.
    ASSERT_EQ(table.InitKeyTable(0), VELT_OK);
    EXPECT_EQ(table.keyCount, 0);
    EXPECT_EQ(table.GetKeyRange(0, &offset, &length), VELT_E_BAD_ARGUMENT);
}

// Keys and offsets as ReadTable finds them at position 0 of a file.
Bytes TableBytes(const std::vector<std::string>& keys, const std::vector<uint32_t>& offsets,
                 size_t keyLength = 5) {
    Bytes bytes;
    for (const std::string& key : keys) {
        // Short keys are padded with zeros and long ones cut, so "abc" becomes 'a', 'b', 'c', 0, 0
        // and every key takes exactly keyLength bytes.
        Bytes k(keyLength, 0);
        std::memcpy(k.data(), key.data(), std::min(key.size(), keyLength));
        bytes.insert(bytes.end(), k.begin(), k.end());
    }
    for (uint32_t o : offsets)
        PutU32(bytes, bytes.size(), o);
    return bytes;
}

TEST_F(VocLayoutTest, ReadTableRefusesWhatLookupsCouldNotUse) {
    const std::vector<std::string> keys = {"abc", "def", "\xF2\xF2\xF2\xF2\xF2"};
    // The stored count includes the end key, so 3 stands for two usable keys; longest matters only
    // in the rows that succeed.
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t stored;
        uint32_t keyLength;
        int checkDelta; // added to the right check byte
        tagVELTErrorCode expected;
        int16_t longest = 0;
    };
    // The longest block is the largest gap between neighbouring offsets: 512, 600, 700 give 88 and
    // 100, so 100. An empty block is allowed, a negative gap is not, and the largest accepted gap
    // is 32767, the top of a signed 16-bit length.
    const std::vector<Case> cases = {
        {"sound", TableBytes(keys, {512, 600, 700}), 3, 5, 0, VELT_OK, 100},
        {"equal offsets", TableBytes(keys, {512, 512, 700}), 3, 5, 0, VELT_OK, 188},
        {"wrong check", TableBytes(keys, {512, 600, 700}), 3, 5, 1, VELT_E_WRONG_KIND},
        {"decreasing", TableBytes(keys, {512, 600, 599}), 3, 5, 0, VELT_E_WRONG_KIND},
        {"block of 32768", TableBytes(keys, {512, 600, 600 + 32768}), 3, 5, 0, VELT_E_WRONG_KIND},
        {"block of 32767", TableBytes(keys, {512, 600, 600 + 32767}), 3, 5, 0, VELT_OK, 32767},
        {"no keys at all", TableBytes(keys, {512, 600, 700}), 0, 5, 0, VELT_E_WRONG_KIND},
        {"too many keys", TableBytes(keys, {512, 600, 700}), 32769, 5, 0, VELT_E_WRONG_KIND},
        {"key length 0", TableBytes(keys, {512, 600, 700}), 3, 0, 0, VELT_E_WRONG_KIND},
        {"key length 65", TableBytes(keys, {512, 600, 700}), 3, 65, 0, VELT_E_WRONG_KIND},
        {"short offsets", TableBytes(keys, {512, 600}), 3, 5, 0, VELT_E_READ_WRITE},
        {"short keys", Bytes(7, 'a'), 3, 5, 0, VELT_E_READ_WRITE},
    };
    for (const Case& c : cases) {
        MemoryFile* file = MemoryFile::Make(c.bytes);
        // The sum is taken over the bytes as given, so a table with decreasing offsets carries a
        // matching check byte and cannot be refused for its sum.
        const uint8_t check = static_cast<uint8_t>(ByteSum(c.bytes) + c.checkDelta);
        tagKeyData table;
        EXPECT_EQ(table.ReadTable(file, 0, c.stored, c.keyLength, true, check), c.expected)
            << c.what;
        if (c.expected == VELT_OK) {
            EXPECT_EQ(table.keyCount, 2) << c.what;
            EXPECT_EQ(table.longestBlock, c.longest) << c.what;
        } else {
            // After a refusal the table must be empty, without a half-read set of keys that a
            // later lookup might use.
            EXPECT_EQ(table.keys, nullptr) << c.what;
            EXPECT_EQ(table.keyCount, 0) << c.what;
        }
        ReleaseAndClear(&file);
    }

    // Without the check flag the sum is not looked at; a seek that fails refuses the table.
    MemoryFile* file = MemoryFile::Make(TableBytes(keys, {512, 600, 700}));
    tagKeyData table;
    EXPECT_EQ(table.ReadTable(file, 0, 3, 5, false, 0x77), VELT_OK);
    EXPECT_EQ(table.longestBlock, 100);
    // The limit is inclusive: the last offset is 700, the end of the last block, so 700 is enough
    // and 699 is not.
    EXPECT_TRUE(table.OffsetsWithin(700));
    EXPECT_FALSE(table.OffsetsWithin(699));
    // This position does not fit the signed 32-bit number that Seek takes.
    EXPECT_EQ(table.ReadTable(file, 0x80000000u, 3, 5, false, 0), VELT_E_WRONG_KIND);
    ReleaseAndClear(&file);
}

TEST_F(VocLayoutTest, MapsAreFoundByWalkingAndMayEndEarly) {
    const std::vector<std::string> keys = {"a", "b", "c", "d", "\xF2\xF2\xF2\xF2\xF2"};
    Bytes bytes = TableBytes(keys, {512, 520, 530, 540, 550});
    const size_t mapsAt = bytes.size();
    // Block 0: L 9 (two bytes a row), R 3: 2 + 2 x 3 x 2 bytes. Block 1: L 4, R 2: 2 + 4 bytes.
    Bytes map0(14, 0);
    map0[0] = 9;
    map0[1] = 3;
    map0[2] = 0x11;
    Bytes map1(6, 0);
    map1[0] = 4;
    map1[1] = 2;
    // Block 2's map claims more than is left.
    Bytes map2 = {8, 3, 1, 1};
    // The maps follow each other with no lengths or index between them, so the start of each is
    // known only from the L and R of the one before.
    bytes.insert(bytes.end(), map0.begin(), map0.end());
    bytes.insert(bytes.end(), map1.begin(), map1.end());
    bytes.insert(bytes.end(), map2.begin(), map2.end());

    MemoryFile* file = MemoryFile::Make(bytes);
    tagKeyData table;
    ASSERT_EQ(table.ReadTable(file, 0, 5, 5, false, 0), VELT_OK);
    // There is no seek in between: the maps are read from where ReadTable left the file, right
    // behind the offsets.
    ASSERT_EQ(table.ReadMaps(file, static_cast<uint32_t>(bytes.size() - mapsAt)), VELT_OK);
    EXPECT_EQ(table.mapSize, 24);
    ASSERT_NE(table.Map(0), nullptr);
    EXPECT_EQ(table.Map(0)[2], 0x11);
    ASSERT_NE(table.Map(1), nullptr);
    EXPECT_EQ(table.Map(1)[0], 4);
    // Even at one byte a row, L 8 and R 3 need 2 + 2 x 3 = 8 bytes, and 4 are left. The walk stops
    // there, so block 3 has no map either, and indexes 4 and -1 name no block.
    EXPECT_EQ(table.Map(2), nullptr);
    EXPECT_EQ(table.Map(3), nullptr);
    EXPECT_EQ(table.Map(4), nullptr);
    EXPECT_EQ(table.Map(-1), nullptr);

    // Maps that are announced but cannot be read.
    file->Seek(static_cast<int32_t>(mapsAt), 0);
    // Only 24 bytes remain where 1000 are announced. The maps from the successful call must not
    // survive the failure.
    EXPECT_EQ(table.ReadMaps(file, 1000), VELT_E_READ_WRITE);
    EXPECT_EQ(table.maps, nullptr);
    EXPECT_EQ(table.mapSize, 0);
    ReleaseAndClear(&file);
}

TEST_F(VocLayoutTest, SectionHeaderOfAShortFileIsZeroFilled) {
    MemoryStorage* storage = MemoryStorage::Make();
    storage->Put("SHORT", Bytes{1, 2, 3});
    storage->Put("EMPTY", Bytes{});
    Bytes full(100, 0);
    full[28] = 1;
    full[33] = 2;
    storage->Put("FULL", full);

    uint8_t header[64];
    // The filler is nonzero so that bytes behind the end of a short file must really have been
    // cleared.
    std::memset(header, 0xEE, sizeof header);
    ASSERT_EQ(ReadSectionHeader(storage, "SHORT", header), VELT_OK);
    EXPECT_EQ(Bytes(header, header + 4), (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(header[63], 0);
    ASSERT_EQ(ReadSectionHeader(storage, "EMPTY", header), VELT_OK);
    EXPECT_EQ(Bytes(header, header + 64), Bytes(64, 0));
    ASSERT_EQ(ReadSectionHeader(storage, "FULL", header), VELT_OK);
    EXPECT_EQ(header[28], 1);
    EXPECT_EQ(header[33], 2);
    EXPECT_EQ(storage->opened.back(), (std::pair<std::string, uint32_t>{"FULL", 0x28000}));

    // A missing file is an error, unlike an empty one, which gives 64 zero bytes.
    EXPECT_EQ(ReadSectionHeader(storage, "ABSENT", header), VELT_E_NOT_FOUND);
    EXPECT_EQ(ReadSectionHeader(storage, "FULL", nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(ReadSectionHeader(nullptr, "FULL", header), VELT_E_BAD_ARGUMENT);
    // A read that fails must be reported and not mistaken for a short file, whose header would be
    // filled with zeros.
    storage->File("FULL")->failReadFrom = 0;
    EXPECT_EQ(ReadSectionHeader(storage, "FULL", header), VELT_E_READ_WRITE);
    storage->Release();
}

} // namespace
