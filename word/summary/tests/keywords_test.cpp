// The key-word steps over built stores: grouping word forms, the sorts, the markers of the
// additional information and the key-word list with its buffer limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/writers/ruslex.h"
#include "testsupport/cp1251text.h"
#include "word/summary/keywords.h"
#include "word/summary/tests/storetestkit.h"

namespace {

using storekit::Bytes;
using storekit::Int;
using storekit::operator+;
using storekit::StoreGuard;
using storekit::Str;
using velt::test::RusText;

Bytes StageTwo(const char* word, const char* pattern, int32_t count, int32_t offset) {
    return Str(word) + Str(pattern) + Int(count) + Int(offset);
}
Bytes StageFour(int32_t count, const std::string& lemma, std::vector<int32_t> offsets = {0}) {
    Bytes out = Int(count) + Str(lemma.c_str());
    for (int32_t o : offsets)
        out = out + Int(o);
    return out + Int(-1);
}

TEST(GroupWordForms, RunsOfOneWordBecomeGroupsOfAtMostThreeVariants) {
    StoreGuard g;
    ASSERT_TRUE(g.ok);
    const std::vector<Bytes> input = {
        StageTwo("a", "8", 2, 0),  StageTwo("a", "", 1, 12),  StageTwo("b", "", 5, 20),
        StageTwo("c", "?", 1, 28), StageTwo("c", "8", 1, 36), StageTwo("c", "1", 2, 44),
        StageTwo("c", "", 4, 52),
    };
    ASSERT_TRUE(storekit::WriteAll(&g.store, input));
    uint32_t distinct = 0;
    ASSERT_EQ(GroupWordForms(&g.store, &distinct), VELT_OK);
    EXPECT_EQ(distinct, 4u); // a, b, c's first three variants, c's fourth
    std::vector<Bytes> groups;
    ASSERT_TRUE(storekit::ReadAll(&g.store, "l|ssll", 0, &groups));
    const std::vector<Bytes> expected = {
        Int(3) + input[0] + input[1] + Str(""),
        Int(5) + input[2] + Str(""),
        Int(4) + input[3] + input[4] + input[5] + Str(""),
        Int(4) + input[6] + Str(""),
    };
    EXPECT_EQ(groups, expected);
}

TEST(GroupWordForms, EmptyOrDamagedStoreGivesTwoAndLeavesItEmpty) {
    uint32_t distinct = 9;
    SpillStore freed{};
    EXPECT_EQ(GroupWordForms(&freed, &distinct), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(distinct, 0u);
    StoreGuard empty;
    EXPECT_EQ(GroupWordForms(&empty.store, &distinct), VELT_E_NOT_AVAILABLE);
    EXPECT_TRUE(IsSpillStoreEmpty(empty.store));

    StoreGuard damaged;
    // One string before the numbers: the second string runs into them and the record ends early.
    ASSERT_TRUE(storekit::WriteAll(&damaged.store, {StageTwo("a", "", 1, 0), Str("b") + Int(1)}));
    EXPECT_EQ(GroupWordForms(&damaged.store, &distinct), VELT_E_NOT_AVAILABLE);
    EXPECT_TRUE(IsSpillStoreEmpty(damaged.store));
}

TEST(KeyWordSorts, CountsHighestFirstWithALimitThenWordsWithHigherPatternFirst) {
    StoreGuard g;
    const Bytes x = Int(1) + StageTwo("x", "", 1, 0) + Str("");
    const Bytes y8 = Int(7) + StageTwo("y", "8", 7, 8) + Str("");
    const Bytes y = Int(3) + StageTwo("y", "", 3, 16) + Str("");
    const Bytes w = Int(5) + StageTwo("w", "", 5, 24) + Str("");
    ASSERT_TRUE(storekit::WriteAll(&g.store, {x, y, w, y8}));
    ASSERT_EQ(SortGroupsByCount(&g.store, 3), VELT_OK);
    std::vector<Bytes> out;
    ASSERT_TRUE(storekit::ReadAll(&g.store, "l|ssll", 0, &out));
    EXPECT_EQ(out, (std::vector<Bytes>{y8, w, y}));
    ASSERT_EQ(SortGroupsByWord(&g.store), VELT_OK);
    ASSERT_TRUE(storekit::ReadAll(&g.store, "l|ssll", 0, &out));
    EXPECT_EQ(out, (std::vector<Bytes>{w, y8, y}));
}

TEST(CompareNoCase866, LettersOfBothCasesCompareAsLowerCase) {
    struct Case {
        const char* left;
        const char* right;
        int sign;
    };
    const Case cases[] = {
        {"Москва", "москва", 0}, {"МОСКВА", "москва", 0}, {"Арбат", "берег", -1},
        {"ряд", "Пар", 1},       {"дом", "дома", -1},     {"Word", "word", 0},
    };
    for (const Case& c : cases) {
        const int order = CompareNoCase866(RusText(c.left).c_str(), RusText(c.right).c_str());
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.left << " " << c.right;
    }
}

TEST(ReadQfMarkers, WholeLinesOnly) {
    struct Case {
        const char* text;
        uint32_t bits;
    };
    const Case cases[] = {
        {"QF STOP", kQfStop},
        {"QF BONUS\n", kQfBonus},
        {"XX other\nQF STOP\nQF BONUS", kQfStop | kQfBonus},
        {"QF STOPS\n QF STOP\nQF  BONUS\nqf stop", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadQfMarkers(c.text, std::strlen(c.text)), c.bits) << c.text;
    }
    // The length bounds the text: a marker cut by it is no marker.
    EXPECT_EQ(ReadQfMarkers("QF STOP", 6), 0u);
}

// The list as 1251 words, read up to its final zero.
std::vector<std::string> ListWords(const char* buffer) {
    std::vector<std::string> words;
    for (const char* p = buffer; *p != '\0'; p += std::strlen(p) + 1)
        words.emplace_back(p);
    return words;
}

TEST(WriteKeyWordList, DistinctLemmasCutAtABlankInCp1251) {
    StoreGuard g;
    ASSERT_TRUE(storekit::WriteAll(
        &g.store, {StageFour(9, RusText("дом")), StageFour(8, RusText("Москва река")),
                   StageFour(7, RusText("Москва")), StageFour(6, RusText("год")),
                   StageFour(5, RusText("лес"))}));
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(WriteKeyWordList(buffer, sizeof buffer, &g.store, 3), VELT_OK);
    EXPECT_EQ(ListWords(buffer),
              (std::vector<std::string>{velt::test::Cp1251("дом"), velt::test::Cp1251("Москва"),
                                        velt::test::Cp1251("год")}));
}

TEST(WriteKeyWordList, BufferLimits) {
    // Ten lemmas of 31 letters fill the command's 321 bytes exactly.
    std::vector<Bytes> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(StageFour(20 - i, std::string(31, char('a' + i))));
    {
        StoreGuard g;
        ASSERT_TRUE(storekit::WriteAll(&g.store, records));
        char buffer[321];
        ASSERT_EQ(WriteKeyWordList(buffer, sizeof buffer, &g.store, 10), VELT_OK);
        EXPECT_EQ(ListWords(buffer).size(), 10u);
        EXPECT_EQ(buffer[320], '\0');
    }
    {
        // One byte less: the tenth is left out, the list still ends inside the buffer.
        StoreGuard g;
        ASSERT_TRUE(storekit::WriteAll(&g.store, records));
        std::vector<char> buffer(320, 'x');
        ASSERT_EQ(WriteKeyWordList(buffer.data(), 320, &g.store, 10), VELT_E_OUT_OF_MEMORY);
        EXPECT_EQ(ListWords(buffer.data()).size(), 9u);
        EXPECT_EQ(buffer[9 * 32], '\0');
        EXPECT_TRUE(IsSpillStoreEmpty(g.store));
    }
    {
        StoreGuard g;
        ASSERT_TRUE(storekit::WriteAll(&g.store, records));
        char tiny[1] = {'x'};
        EXPECT_EQ(WriteKeyWordList(tiny, 1, &g.store, 10), VELT_E_OUT_OF_MEMORY);
        EXPECT_EQ(tiny[0], '\0');
    }
    StoreGuard g;
    ASSERT_TRUE(storekit::WriteAll(&g.store, records));
    EXPECT_EQ(WriteKeyWordList(nullptr, 10, &g.store, 10), VELT_E_OUT_OF_MEMORY);
    char unused[4] = {'x'};
    StoreGuard h;
    ASSERT_TRUE(storekit::WriteAll(&h.store, records));
    EXPECT_EQ(WriteKeyWordList(unused, 4, &h.store, 0), VELT_OK);
    EXPECT_EQ(unused[0], 'x'); // no words asked: nothing written
}

} // namespace
