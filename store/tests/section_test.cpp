/*
 * Checks how sections are taken out of a storage file by name and how their headers and trailing
 * check bytes are judged. The first tests call the helpers for sums, version ranges and dates on
 * plain memory, while the later ones build a container image, save it, open it as a storage and
 * read from it. Wherever a read fails, the tests look at the error code and mostly also at the
 * output pointer, which must come back null. The fixture compares the number of live references
 * before and after each of its tests, so a storage or file left open makes the test fail.
 */
#include "store/container/section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/localtime.h"
#include "store/container/exstorage.h"
#include "store/writers/lexwriter.h"
#include "store/writers/memfile.h"
#include "store/writers/scratch.h"

namespace {

using velt::test::Bytes;
using velt::test::LexDirectory;
using velt::test::LexHeadedSection;
using velt::test::LexWriter;

// The values go 1, 14, 27 and so on, wrapping at 256. As 13 is odd they repeat only after 256
// bytes, so a shifted or swapped byte in the bodies used here would show.
Bytes Filler(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

// The last byte must equal the sum of those before it. For {5, 5} that holds with length 2, but
// with length 1 the sum of nothing is 0 and the byte is 5. The sum keeps only its low eight bits:
// 0xFF + 0x02 gives 0x01.
TEST(CheckByte, SumsAndChecks) {
    const uint8_t bytes[] = {0x05, 0x05};
    EXPECT_TRUE(HasValidCheckByte(bytes, 2));
    EXPECT_FALSE(HasValidCheckByte(bytes, 1));
    EXPECT_FALSE(HasValidCheckByte(nullptr, 2));
    const uint8_t wrapping[] = {0xFF, 0x02, 0x01};
    EXPECT_EQ(SumBytes(wrapping, 2), 0x01);
    EXPECT_TRUE(HasValidCheckByte(wrapping, 3));
    EXPECT_EQ(SumBytes(wrapping, 0), 0);
}

TEST(VersionRange, NewestAndOldestAreInclusive) {
    struct Case {
        uint16_t version;
        tagVELTErrorCode expected;
    };
    // Both limits count as allowed, and the values one step outside fail in different ways. 0xFFFF
    // must count as too new, so the version has to be compared as an unsigned number.
    const Case cases[] = {{512, VELT_OK},
                          {256, VELT_OK},
                          {300, VELT_OK},
                          {513, VELT_E_VERSION_TOO_NEW},
                          {255, VELT_E_VERSION_TOO_OLD},
                          {0, VELT_E_VERSION_TOO_OLD},
                          {0xFFFF, VELT_E_VERSION_TOO_NEW}};
    for (const Case& c : cases) {
        const Bytes header = LexHeadedSection("3GRAM", c.version, 1049).Build();
        EXPECT_EQ(CheckVersionRange(header.data(), 512, 256), c.expected) << c.version;
    }
    EXPECT_EQ(CheckVersionRange(nullptr, 512, 256), VELT_E_BAD_ARGUMENT);
}

TEST(DateField, DayMonthYear) {
    struct Case {
        int32_t year, month, day;
        const char* text;
    };
    // The day has no leading zero. "30-Nov-12345" would need twelve characters, but the field of
    // twelve bytes keeps one for the closing zero, so the last digit is lost.
    const Case cases[] = {
        {2009, 1, 5, "5-Jan-2009"},   {2009, 12, 31, "31-Dec-2009"},  {2024, 2, 29, "29-Feb-2024"},
        {1970, 6, 10, "10-Jun-1970"}, {12345, 11, 30, "30-Nov-1234"}, // cut to the field
    };
    for (const Case& c : cases) {
        uint8_t header[64];
        // Filled with a value that is not zero, so that the zeros found later are known to have
        // been written by the function.
        std::memset(header, 0x77, sizeof(header));
        FormatDateField(header, c.year, c.month, c.day);
        const char* field = reinterpret_cast<const char*>(header + 16);
        EXPECT_STREQ(field, c.text);
        // The rest of the field must be cleared, not only ended: "5-Jan-2009" has ten characters,
        // so bytes 10 and 11 are both checked.
        for (size_t i = std::strlen(c.text); i < 12; ++i)
            EXPECT_EQ(field[i], 0) << c.text;
        // The field covers bytes 16 to 27, and its neighbours on either side must keep the fill
        // value.
        EXPECT_EQ(header[15], 0x77);
        EXPECT_EQ(header[28], 0x77);
    }
}

TEST(DateField, CurrentDateIsTodaysLocalDate) {
    VeltLocalDate before{}, after{};
    uint8_t header[64] = {};
    // The date is taken before and after the call because midnight may fall between them. The text
    // has to match one of the two.
    ASSERT_TRUE(VeltLocalDateOfUnixTime(VeltCurrentUnixTime(), &before));
    FormatCurrentDate(header);
    ASSERT_TRUE(VeltLocalDateOfUnixTime(VeltCurrentUnixTime(), &after));
    uint8_t expected[2][64] = {};
    FormatDateField(expected[0], before.year, before.month, before.day);
    FormatDateField(expected[1], after.year, after.month, after.day);
    const std::string text(reinterpret_cast<const char*>(header + 16));
    EXPECT_TRUE(text == reinterpret_cast<const char*>(expected[0] + 16) ||
                text == reinterpret_cast<const char*>(expected[1] + 16))
        << text;

    // The local calendar date of a known moment: 2009-01-05 12:00 UTC is the 5th everywhere.
    VeltLocalDate known{};
    ASSERT_TRUE(VeltLocalDateOfUnixTime(1231156800, &known));
    EXPECT_EQ(known.year, 2009);
    EXPECT_EQ(known.month, 1);
    EXPECT_EQ(known.day, 5);
    // The same moment as a file time, which counts steps of 100 nanoseconds from 1601: 11644473600
    // seconds lie between that year and 1970, and each second has 10000000 steps.
    ASSERT_TRUE(VeltLocalDateOfFileTime((1231156800ull + 11644473600ull) * 10000000ull, &known));
    EXPECT_EQ(known.day, 5);
}

class Sections : public ::testing::Test {
protected:
    void SetUp() override { baseline_ = VeltLiveReferences(); }
    void TearDown() override {
        // The storage holds references, so it has to go before the count is compared.
        ReleaseAndClear(&storage_);
        EXPECT_EQ(VeltLiveReferences(), baseline_);
    }

    // Each image gets a new file name through the counter, and the storage opened before is
    // released first, so a test may call this many times.
    void Open(const Bytes& image) {
        ReleaseAndClear(&storage_);
        const std::string path = dir_.file("s" + std::to_string(++files_) + ".lex");
        ASSERT_TRUE(velt::test::SaveBytes(path, image));
        ASSERT_EQ(OpenFileStorage(path.c_str(), &storage_, 0x28000), VELT_OK);
    }

    tagVELTErrorCode Read(const char* name, bool check, const char* kind) {
        // Begins as a pointer that is not null, so a failure that forgot to clear it would be
        // noticed. After a failure the null pointer goes to FreeSectionBlock as well, which has to
        // accept it.
        void* block = reinterpret_cast<void*>(1);
        const tagVELTErrorCode result = ReadSection(storage_, name, check, &block, kind);
        if (result != VELT_OK) {
            EXPECT_EQ(block, nullptr);
        }
        FreeSectionBlock(block);
        return result;
    }

    velt::test::ScratchDir dir_;
    CVELT_IStorage* storage_ = nullptr;

private:
    int32_t baseline_ = 0;
    int files_ = 0;
};

TEST_F(Sections, ReadSectionChecksSizeKindAndCheckByte) {
    LexHeadedSection wrongSize("MORF", 1, 1049, Filler(20));
    wrongSize.header().sizeGiven = true;
    wrongSize.header().size = 64 + 20; // one short of the real length
    Bytes short63 = LexHeadedSection("MORF", 1, 1049).Build();
    // One byte less than the header of 64, so not even the header is complete.
    short63.resize(63);
    LexWriter writer;
    writer.Add("MORF", LexHeadedSection("MORF", 1, 1049, Filler(100)))
        .Add("EIGHT", LexHeadedSection("CLSALTXY", 1, 1049, Filler(3)))
        .Add("NOCHECK", LexHeadedSection("FLEX", 1, 1049, Filler(10)).SetCheckByte(false))
        .Add("SIZE", wrongSize)
        .Add("SHORT", short63)
        .Add("FLEX", LexHeadedSection("FLEX", 1, 1049, Filler(5)));
    Open(writer.Build());

    struct Case {
        const char* name;
        bool check;
        const char* kind;
        tagVELTErrorCode expected;
    };
    // The entry is found by its name, and the kind is compared with the header separately. A kind
    // that is too short or too long is refused like a wrong one, even when the first eight letters
    // agree. A wrong size and a cut header give another code than a wrong kind.
    const Case cases[] = {
        {"MORF", true, "MORF", VELT_OK},
        {"MORF", true, "MOR", VELT_E_DAMAGED_SECTION},
        {"MORF", true, "MORFX", VELT_E_DAMAGED_SECTION},
        {"FLEX", true, "MORF", VELT_E_DAMAGED_SECTION},
        {"EIGHT", true, "CLSALTXY", VELT_OK},
        {"EIGHT", true, "CLSALTXYZ", VELT_E_DAMAGED_SECTION},
        {"NOCHECK", false, "FLEX", VELT_OK},
        {"NOCHECK", true, "FLEX", VELT_E_SECTION_CHECK},
        {"SIZE", true, "MORF", VELT_E_NOT_AVAILABLE},
        {"SHORT", false, "MORF", VELT_E_NOT_AVAILABLE},
        {"ABSENT", true, "MORF", VELT_E_NOT_FOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.name, c.check, c.kind), c.expected) << c.name << " as " << c.kind;

    void* block = nullptr;
    ASSERT_EQ(ReadSection(storage_, "MORF", true, &block, "MORF"), VELT_OK);
    // The block handed out is the whole section, header and check byte included, so callers find
    // the version in it directly.
    const Bytes expected = LexHeadedSection("MORF", 1, 1049, Filler(100)).Build();
    EXPECT_EQ(std::memcmp(block, expected.data(), expected.size()), 0);
    EXPECT_EQ(CheckVersionRange(block, 1, 1), VELT_OK);
    FreeSectionBlock(block);
    EXPECT_EQ(ReadSection(storage_, "MORF", true, nullptr, "MORF"), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(ReadSection(nullptr, "MORF", true, &block, "MORF"), VELT_E_BAD_ARGUMENT);
}

TEST_F(Sections, TheCheckFlagDetectsAnyChangedByte) {
    const Bytes section = LexHeadedSection("TRIG", 2, 1049, Filler(40)).Build();
    const Bytes image = LexWriter().Add("TRIG", section).Build();
    Bytes copy = image;
    const size_t start = LexDirectory(copy).SectionPos(0);
    for (size_t i = 0; i < section.size(); ++i) {
        Bytes damaged = image;
        // One bit is changed in every byte in turn, the check byte included: bit 0 in byte 0, bit
        // 1 in byte 9. Changing a single bit alters the sum by a power of two below 256, so the
        // check cannot miss it.
        velt::test::FlipByte(damaged, start + i, static_cast<uint8_t>(1u << (i % 8)));
        Open(damaged);
        void* block = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(ReadStorageFile(storage_, "TRIG", true, &block, &size), VELT_E_SECTION_CHECK)
            << "byte " << i;
        EXPECT_EQ(block, nullptr);
        // Without the flag the block is handed out as it is.
        ASSERT_EQ(ReadStorageFile(storage_, "TRIG", false, &block, &size), VELT_OK);
        EXPECT_EQ(size, section.size());
        FreeSectionBlock(block);
    }
    Bytes broken = image;
    LexDirectory(broken).BreakSectionCheckByte(0);
    Open(broken);
    EXPECT_EQ(Read("TRIG", true, "TRIG"), VELT_E_SECTION_CHECK);
}

TEST_F(Sections, ReadStorageFileHandsOutWhatIsAsked) {
    Open(LexWriter().Add("RAW", Bytes{1, 2, 3}).Add("EMPTY", Bytes{}).Build());
    // Starts at a wrong value, so the 3 below must have come from the call. The block and the size
    // may each be left out by passing null.
    uint32_t size = 99;
    EXPECT_EQ(ReadStorageFile(storage_, "RAW", false, nullptr, &size), VELT_OK);
    EXPECT_EQ(size, 3u);
    void* block = nullptr;
    EXPECT_EQ(ReadStorageFile(storage_, "RAW", false, &block, nullptr), VELT_OK);
    EXPECT_EQ(static_cast<uint8_t*>(block)[2], 3);
    FreeSectionBlock(block);
    EXPECT_EQ(ReadStorageFile(storage_, "EMPTY", false, &block, &size), VELT_OK);
    EXPECT_EQ(size, 0u);
    FreeSectionBlock(block);
    // An empty section has no check byte to compare, so it passes only when no check is asked for.
    EXPECT_EQ(ReadStorageFile(storage_, "EMPTY", true, &block, &size), VELT_E_SECTION_CHECK);
    EXPECT_EQ(ReadStorageFile(storage_, "NONE", false, &block, &size), VELT_E_NOT_FOUND);
    EXPECT_EQ(ReadStorageFile(nullptr, "RAW", false, &block, &size), VELT_E_BAD_ARGUMENT);
}

TEST_F(Sections, AShortReadGives59) {
    struct Case {
        const char* what;
        int failReadFrom;
        int64_t reportedSize;
    };
    // The real section has 75 bytes: 64 of header, 10 of body and the check byte. A reported size
    // of 200 therefore makes the read end early, and all three cases must give the same code.
    const Case cases[] = {
        {"read fails", 0, -1},
        {"file shorter than its size", -1, 200},
        {"size unknown", -1, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        velt::test::MemoryFile* file =
            velt::test::MemoryFile::Make(LexHeadedSection("MORF", 1, 1049, Filler(10)).Build());
        file->failReadFrom = c.failReadFrom;
        file->reportedSize = c.reportedSize;
        CVELT_IStorage* storage = nullptr;
        ASSERT_EQ(CreatePrivateStorage(nullptr, &storage, file), VELT_OK);
        // The storage goes on reading the file after this, so it must hold a reference of its own.
        file->Release();
        void* block = nullptr;
        EXPECT_EQ(ReadSection(storage, "MORF", false, &block, "MORF"), VELT_E_READ_WRITE) << c.what;
        EXPECT_EQ(block, nullptr);
        storage->Release();
    }
}

TEST_F(Sections, OpenStorageFileTurnsAnEmptySuccessInto2) {
    // A storage that claims success without a file.
    class Hollow : public CVELT_IStorage {
    public:
        tagVELTErrorCode OpenFile(const char*, CVELT_IFile** out, uint32_t,
                                  const char16_t*) override {
            *out = nullptr;
            return VELT_OK;
        }
    };
    CVELT_IStorage* hollow = new VeltObject<Hollow>;
    // Starts as a pointer that is not null, so the later check shows the null of the empty result
    // reaching the caller along with the error.
    CVELT_IFile* file = reinterpret_cast<CVELT_IFile*>(1);
    EXPECT_EQ(OpenStorageFile(hollow, "X", &file, 0x28000), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(OpenStorageFile(nullptr, "X", &file, 0x28000), VELT_E_BAD_ARGUMENT);
    hollow->Release();
}

} // namespace
