// The export layer: the code-page tables, the host's special characters, the result mapping,
// the handle table and the records' layout as a 64-bit host declares them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_tables.h"

namespace velt::gram {
namespace {

// The letters by their Unicode code points, independent of the tables: 1251 has А..я at
// 0xC0..0xFF, 866 has А..п at 0x80..0xAF and р..я at 0xE0..0xEF.
uint8_t Letter866(uint8_t cp1251) {
    // Takes only letters, 0xC0 and up; a lower byte would wrap the unsigned subtraction. 0xEF
    // gives code 0x43F and so 0xAF, while the next letter, 0xF0, gives 0x440 and jumps to 0xE0,
    // past the gap between the two runs of letters in 866.
    const unsigned code = 0x410 + (cp1251 - 0xC0);
    return static_cast<uint8_t>(code < 0x440 ? 0x80 + (code - 0x410) : 0xE0 + (code - 0x440));
}

// Each high byte of 1251 is compared with a value worked out from ranges, so a changed entry of
// the table shows up under its own byte. The letters go through Letter866 and never through the
// table being tested.
TEST(GramCodePages, ForwardTableOverEveryHighByte) {
    // Both ends are inclusive. Inside a range the target normally rises with the byte: 0x82 lies
    // two past 0x80 and is expected at 0xB0 + 2 = 0xB2.
    struct Range {
        int from, to, target; // target -1: each byte its own letter
    };
    const Range ranges[] = {
        {0x80, 0x90, 0xB0}, {0x91, 0x94, 0x22}, {0x95, 0x9F, 0xC5}, {0xA0, 0xA0, 0x20},
        {0xA1, 0xA7, 0xD1}, {0xA8, 0xA8, 0x85}, {0xA9, 0xAA, 0xD9}, {0xAB, 0xAB, 0x22},
        {0xAC, 0xAF, 0xDC}, {0xB0, 0xB0, 0xD8}, {0xB1, 0xB1, 0xF8}, {0xB2, 0xB7, 0xF2},
        {0xB8, 0xB8, 0xA5}, {0xB9, 0xBA, 0xF9}, {0xBB, 0xBB, 0x22}, {0xBC, 0xBF, 0xFC},
        {0xC0, 0xFF, -1},
    };
    int covered = 0;
    for (const Range& r : ranges) {
        for (int c = r.from; c <= r.to; ++c, ++covered) {
            const uint8_t expected = r.target < 0 ? Letter866(static_cast<uint8_t>(c))
                                                  : static_cast<uint8_t>(r.target + (c - r.from));
            // These four targets do not rise with the byte. It matters for 0x91..0x94, where all
            // four quotes must give 0x22 and not 0x22..0x25; the other ranges concerned hold a
            // single byte.
            const bool same =
                r.target == 0x22 || r.target == 0x20 || r.target == 0x85 || r.target == 0xA5;
            EXPECT_EQ(kCp1251ToCp866[c - 0x80], same ? r.target : expected) << std::hex << c;
        }
    }
    // A byte left out of the ranges would go untested without any failure above, so the count has
    // to come to the whole upper half.
    EXPECT_EQ(covered, 128);
}

TEST(GramCodePages, BackwardTableIsOneToOneAndInvertsAllButQuotesSpaceAndYo) {
    std::set<uint8_t> images;
    for (int c = 0x80; c <= 0xFF; ++c)
        images.insert(kCp866ToCp1251[c - 0x80]);
    EXPECT_EQ(images.size(), 128u);
    EXPECT_EQ(kCp866ToCp1251[0xF0 - 0x80], 0xA8); // Ё
    EXPECT_EQ(kCp866ToCp1251[0xF1 - 0x80], 0xB8); // ё
    // Bytes that share a target cannot all come back. The six quotes return as 0x22 and the hard
    // space as 0x20, while 0xA8 goes to 0x85, the plain letter, and returns as 0xC5. Whoever gives
    // one of them a target of its own must take it out of this set.
    const std::set<int> lost = {0x91, 0x92, 0x93, 0x94, 0xAB, 0xBB, 0xA0, 0xA8, 0xB8};
    for (int c = 0x80; c <= 0xFF; ++c) {
        const uint8_t there = kCp1251ToCp866[c - 0x80];
        // The tables hold only the upper half, so a target below 0x80 stands for itself and must
        // not be used as an index.
        const uint8_t back = there < 0x80 ? there : kCp866ToCp1251[there - 0x80];
        if (lost.count(c)) {
            EXPECT_NE(back, c) << std::hex << c;
        } else {
            EXPECT_EQ(back, c) << std::hex << c;
        }
    }
}

TEST(GramCodePages, ConvertsInPlaceAndRefusesATextThatDoesNotFit) {
    char text[] = "\xA8\xB8\xAB\xC0\xFF\xBB"; // Ё ё « А я »
    // Source and destination are the same buffer, which works because each byte becomes exactly
    // one byte. The size counts the terminating zero: six characters and the zero make seven.
    ASSERT_EQ(ConvertCp1251ToCp866(text, text, sizeof text), text);
    EXPECT_STREQ(text, "\x85\xA5\x22\x80\xEF\x22");
    ASSERT_EQ(ConvertCp866ToCp1251(text, text, sizeof text), text);
    EXPECT_STREQ(text, "\xC5\xE5\x22\xC0\xFF\x22"); // Е е " А я "
    char small[4] = "abc";
    // Six characters do not fit in four bytes, and the answer is an empty string rather than the
    // first three letters. A null source is told apart from that by a null return.
    EXPECT_STREQ(ConvertCp1251ToCp866("abcdef", small, 4), "");
    EXPECT_EQ(ConvertCp1251ToCp866(nullptr, small, 4), nullptr);
}

TEST(GramHostChars, MapsEachSpecialCharacterAndLineEndsAfterParagraphEnds) {
    struct Case {
        GramHostChars host;
        std::string in, out;
    };
    // The two records differ only in the last code. With 10 there, the \n after \r is recognised
    // and becomes 0x0D; with 13 there, it is an ordinary character and stays 0x0A.
    const GramHostChars dialog = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
    const GramHostChars crlf = {183, 15, 172, 45, 151, 150, 133, 0, 13, 10};
    const Case cases[] = {
        {crlf, "a\r\nb",
         "a\x0A\x0D"
         "b"},
        {dialog, "a\r\nb",
         "a\x0A\x0A"
         "b"},
        // Byte 3 of the record (45) is not read: the hyphen stays.
        {dialog, "\xB7\xAC\x2D\x97\x98\x96\x85", "\x01\x1F-\x04\x04\x05\x06"},
        {crlf, "x\ny", "x\ny"}, // a line end not after a paragraph end stays
    };
    for (const Case& c : cases) {
        char out[16];
        // The source length leaves out the terminating zero, but the output is terminated, which
        // the comparison as a string below relies on.
        MapHostSpecialChars(c.in.data(), out, static_cast<int32_t>(c.in.size()), sizeof out,
                            c.host);
        EXPECT_EQ(std::string(out), c.out);
    }
    char out[4] = "zz";
    // Four characters would fill the buffer and leave no room for the zero, so the whole text is
    // refused and the old "zz" is overwritten.
    MapHostSpecialChars("abcd", out, 4, 4, dialog);
    EXPECT_STREQ(out, "");
}

TEST(GramResultMapping, EveryRowInItsStoredOrderAndTheFallbacks) {
    // One key for each row, in stored order. The loop below indexes this list up to
    // kGramResultRows, so a row added to the table needs its key added here.
    const int order[] = {4,  4,  4,  4,  7,  7,  7,  7,  7,  7,  11, 11, 11, 12, 12, 12, 12, 12,
                         12, 12, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 16, 16, 16, 16, 16};
    for (int i = 0; i < kGramResultRows; ++i) {
        const GramResultRow& row = kGramResultTable[i];
        EXPECT_EQ(row.key, order[i]);
        // The first row of a key with that code is the one that answers.
        bool earlier = false;
        for (int j = 0; j < i; ++j)
            earlier |=
                kGramResultTable[j].key == row.key && kGramResultTable[j].internal == row.internal;
        if (!earlier) {
            EXPECT_EQ(MapToApiResult(row.internal, row.key), row.result) << i;
        }
    }
    struct Case {
        int32_t internal, key;
        uint16_t result;
    };
    // The key matters: 74 gives 6 under key 12 but 2 under key 16. Key 99 has no rows, so its two
    // cases show the fallbacks, 0 for success and 2 for another code.
    const Case cases[] = {{74, 12, 6}, {74, 16, 2}, {1, 16, 2}, {13, 12, 2}, {0, 12, 0},
                          {0, 99, 0},  {5, 99, 2},  {55, 7, 8}, {54, 11, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(MapToApiResult(c.internal, c.key), c.result) << c.internal << " " << c.key;
}

TEST(GramRecords, KeepTheHostsLayout) {
    // Checked while compiling, so a changed field stops the build before a host could read a
    // shifted record. The sizes of the records with pointers assume pointers of eight bytes.
    static_assert(sizeof(GramHostChars) == 10);
    static_assert(sizeof(GramSetsInfo) == 16);
    static_assert(sizeof(GramTextBlock) == 16);
    static_assert(sizeof(GramCheckResult) == 24);
    static_assert(sizeof(GramErrorVariant) == 32 && sizeof(GramErrorEdit) == 16);
    static_assert(kGramErrorInfoSize == 3077 && kGramErrorStringsAt == 136);
    GramVersionInfo info = {};
    ASSERT_EQ(GramVersion(&info), 0);
    const uint16_t expected[5] = {0x200, 1, 0, 1760, 3077};
    EXPECT_EQ(std::memcmp(info.values, expected, sizeof expected), 0);
}

// The handle table outlives a single test, so each test has to leave it empty for the next one,
// which expects its first handle to be 0.
class GramHandles : public ::testing::Test {
protected:
    void SetUp() override { GramProcessAttach(); }
    void TearDown() override {
        for (uint16_t h = 0; h < kHandleSlots; ++h) {
            // A free slot answers 6 to GramTerminate, so only slots in use are closed. Walking the
            // table also releases handles whose numbers a test has overwritten or dropped.
            if (LookUpHandle(h)) {
                EXPECT_EQ(GramTerminate(h, nullptr), 0);
            }
        }
    }
    const GramHostChars host_ = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
};

TEST_F(GramHandles, LowestFreeSlotFirstAndTheHundredAndFirstRefused) {
    // Started at 7 so that a handle of 0 is seen to have been written and not merely left over.
    uint16_t a = 7, b = 7, c = 7;
    ASSERT_EQ(GramInit(&a, &host_, nullptr, nullptr), 0);
    ASSERT_EQ(GramInit(&b, &host_, nullptr, nullptr), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Slot 1 stays in use while slot 0 is freed, so a table that simply counted upwards would hand
    // out 2 next and fail.
    ASSERT_EQ(GramTerminate(0, nullptr), 0);
    ASSERT_EQ(GramInit(&c, &host_, nullptr, nullptr), 0);
    EXPECT_EQ(c, 0);
    for (int i = 2; i < kHandleSlots; ++i) {
        uint16_t h = 0;
        ASSERT_EQ(GramInit(&h, &host_, nullptr, nullptr), 0);
        EXPECT_EQ(h, i);
    }
    // A refused call still writes 0 to the handle. As 0 is also a valid handle, a caller has to go
    // by the return value of 9.
    uint16_t full = 55;
    EXPECT_EQ(GramInit(&full, &host_, nullptr, nullptr), 9);
    EXPECT_EQ(full, 0);
    EXPECT_EQ(GramInit(nullptr, &host_, nullptr, nullptr), 9);
}

TEST_F(GramHandles, AnInvalidHandleAnswersSixAndTouchesNothing) {
    uint16_t h = 0;
    ASSERT_EQ(GramInit(&h, &host_, nullptr, nullptr), 0);
    ASSERT_EQ(GramTerminate(h, nullptr), 0);
    GramCheckResult result = {};
    GramTextBlock block = {3, 0, 1, "abc"};
    const GramCheckOptions options = {};
    uint8_t info[kGramErrorInfoSize] = {};
    uint16_t language = 1049;
    // One handle was valid until it was closed, the other was never given out; both must be
    // refused before the records are used.
    for (uint16_t bad : {h, uint16_t{100}}) {
        EXPECT_EQ(GramTerminate(bad, nullptr), 6);
        EXPECT_EQ(GramCheck(bad, 1, &options, &block, &result), 6);
        EXPECT_EQ(GramGetError(bad, &block, &result, 0, info), 6);
        // The answered byte tells two kinds of 6 apart: it stays 0 for a bad handle and becomes 1
        // when a valid handle has nothing to describe.
        EXPECT_EQ(info[kGramErrorAnsweredAt], 0);
        EXPECT_EQ(GramOpenMdt(bad, "x.lex", &language, 0, nullptr), 6);
        EXPECT_EQ(GramUseOptions(bad, 0, nullptr), 6);
        EXPECT_EQ(GramFreeGrb(bad, nullptr), 6);
        EXPECT_EQ(GramCloseMdt(bad), 6);
        EXPECT_EQ(GramResetRule(bad, 0), 6);
    }
}

TEST_F(GramHandles, NullRecordsAnswerTwoAndErrorsBeforeACheckAnswerSix) {
    uint16_t h = 0;
    ASSERT_EQ(GramInit(&h, &host_, nullptr, nullptr), 0);
    GramCheckResult result = {};
    const GramCheckOptions options = {};
    GramTextBlock block = {3, 0, 1, "abc"};
    // The handle is valid here, so the 2 comes from the one null record in each call.
    EXPECT_EQ(GramCheck(h, 1, nullptr, &block, &result), 2);
    EXPECT_EQ(GramCheck(h, 1, &options, nullptr, &result), 2);
    EXPECT_EQ(GramCheck(h, 1, &options, &block, nullptr), 2);
    EXPECT_EQ(GramGetError(h, &block, &result, 0, nullptr), 2);
    EXPECT_EQ(GramVersion(nullptr), 2);
    uint8_t info[kGramErrorInfoSize] = {};
    // No work buffer and no rule messages yet: nothing to describe, but the call was answered.
    EXPECT_EQ(GramGetError(h, &block, &result, 0, info), 6);
    EXPECT_EQ(info[kGramErrorAnsweredAt], 1);
    EXPECT_EQ(GramFreeGrb(h, nullptr), 0);
    EXPECT_EQ(GramOpenUdr(h, nullptr), 0);
}

TEST_F(GramHandles, InitClampsTheSetCountsAndWritesFortyBytesASetAtMost) {
    // Room for six names of forty bytes and one guard byte, which must still be 'X' after the
    // call.
    char names[6 * 40 + 1];
    std::memset(names, 'X', sizeof names);
    GramSetsInfo sets = {5, 7, names};
    uint16_t h = 0;
    ASSERT_EQ(GramInit(&h, &host_, &sets, nullptr), 0);
    EXPECT_EQ(sets.builtinSets, 3);
    EXPECT_EQ(sets.userSets, 3);
    std::vector<std::string> got;
    // The names are packed one after another, each with its zero, and do not start at multiples of
    // forty. The filler marks where the written part ends.
    for (const char* at = names; at < names + 240 && *at != 'X'; at += std::strlen(at) + 1)
        got.emplace_back(at);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], "\xD1\xF2\xF0\xEE\xE3\xEE (\xE2\xF1\xE5 \xEF\xF0\xE0\xE2\xE8\xEB\xE0)");
    EXPECT_EQ(got[5].back(), '3');
    EXPECT_EQ(names[240], 'X');
    // A buffer too small for the second name of a group ends that group.
    char one[40];
    std::memset(one, 'X', sizeof one);
    GramSetsInfo tight = {1, 0, one};
    uint16_t second = 0;
    ASSERT_EQ(GramInit(&second, &host_, &tight, nullptr), 0);
    EXPECT_EQ(std::string(one), got[0]);
    // Counts without a buffer for the names are accepted. This call overwrites the handle in
    // second, and TearDown still closes the earlier one by its slot.
    GramSetsInfo none = {2, 2, nullptr};
    ASSERT_EQ(GramInit(&second, &host_, &none, nullptr), 0);
}

} // namespace
} // namespace velt::gram
