// The result buffer's growth and failure rules, the request parse and the reading records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engines/morphology/morphrecords.h"

namespace {

// Counts every allocation and free; fails once `budget` allocations were given.
class CountingBuf final : public _MorphReturnBuf {
public:
    // Frees with std::free directly, so the destructor adds nothing to `frees` and also suits
    // areas that a test malloc'd itself. A null area, as after a failed first allocation, is a
    // no-op for std::free.
    ~CountingBuf() {
        std::free(strings);
        std::free(pairs);
    }
    void* Allocate(uint64_t size) override {
        // Recorded before the budget check, so a refused request counts as well: with budget 2 and
        // two requests behind it, the third makes the size 3, 3 > 2, and gets null. Budget 0
        // refuses the first request, a negative one refuses nothing.
        sizes.push_back(size);
        if (budget >= 0 && static_cast<int>(sizes.size()) > budget) return nullptr;
        return std::malloc(size);
    }
    void Free(void* block) override {
        frees.push_back(block);
        std::free(block);
    }
    std::vector<uint64_t> sizes;
    std::vector<void*> frees;
    int budget = -1;
};

TEST(MorphResult, ResetMakesTheEmptyResultAndFreesNoneOnTheFirstGrowth) {
    CountingBuf buf;
    ASSERT_EQ(ResetResult(&buf), VELT_OK);
    EXPECT_EQ(buf.resultCount, 0u);
    ASSERT_EQ(buf.stringLength, 1u);
    EXPECT_EQ(buf.strings[0], 0);
    ASSERT_EQ(buf.pairCount, 1u);
    EXPECT_EQ(buf.pairs[0].code, 0);
    EXPECT_EQ(buf.pairs[0].value, 0);
    // Exact growth for the terminators; both first growths free none.
    EXPECT_EQ(buf.sizes, (std::vector<uint64_t>{2, 8}));
    EXPECT_EQ(buf.frees, (std::vector<void*>{nullptr, nullptr}));
}

TEST(MorphResult, AStringDoublesAndACapacityThatSufficesIsKept) {
    CountingBuf buf;
    ASSERT_EQ(ResetResult(&buf), VELT_OK);
    // Drops the terminator that ResetResult wrote, so the text starts at index 0. The capacity
    // stays 1, and the 4 characters needed force a growth.
    buf.stringLength = 0;
    ASSERT_EQ(AppendString(&buf, u"abc"), VELT_OK);
    EXPECT_EQ(buf.stringCapacity, 8u); // (0 + 4) doubled
    EXPECT_EQ(buf.sizes.back(), 16u);
    const size_t allocations = buf.sizes.size();
    ASSERT_EQ(AppendString(&buf, u"de"), VELT_OK);    // 7 of 8
    ASSERT_EQ(AppendStringTerminator(&buf), VELT_OK); // 8 of 8
    EXPECT_EQ(buf.sizes.size(), allocations);
    // A lone terminator beyond the capacity asks for just 8 + 1 characters, whereas AppendString
    // doubled its need above.
    ASSERT_EQ(AppendStringTerminator(&buf), VELT_OK); // exact: 9
    EXPECT_EQ(buf.stringCapacity, 9u);
    const char16_t expected[] = {'a', 'b', 'c', 0, 'd', 'e', 0, 0, 0};
    EXPECT_EQ(std::memcmp(buf.strings, expected, sizeof expected), 0);
}

TEST(MorphResult, APreparedBufferIsNeverReallocated) {
    CountingBuf buf;
    // The areas must come from malloc, because the destructor hands them to std::free.
    buf.strings = static_cast<char16_t*>(std::malloc(100 * sizeof(char16_t)));
    buf.stringCapacity = 100;
    buf.pairs = static_cast<tagMorphPair*>(std::malloc(50 * sizeof(tagMorphPair)));
    buf.pairCapacity = 50;
    ASSERT_EQ(ResetResult(&buf), VELT_OK);
    const tagMorphPair run[] = {{1, 7}, {2, 3}, {0, 0}};
    ASSERT_EQ(AppendPairs(&buf, run), VELT_OK);
    ASSERT_EQ(AppendString(&buf, u"word"), VELT_OK);
    EXPECT_TRUE(buf.sizes.empty());
    EXPECT_TRUE(buf.frees.empty());
    // 1 terminator from the reset plus the 3 pairs of the run, its closing zero pair included.
    EXPECT_EQ(buf.pairCount, 4u);
}

TEST(MorphResult, AFailingAllocatorAnswers6AndLeavesTheAreas) {
    CountingBuf buf;
    ASSERT_EQ(ResetResult(&buf), VELT_OK);
    // The budget equals the requests made so far, so the next one fails.
    buf.budget = static_cast<int>(buf.sizes.size());
    char16_t* strings = buf.strings;
    tagMorphPair* pairs = buf.pairs;
    EXPECT_EQ(AppendString(&buf, u"word"), VELT_E_OUT_OF_MEMORY);
    const tagMorphPair run[] = {{1, 7}, {0, 0}};
    EXPECT_EQ(AppendPairs(&buf, run), VELT_E_OUT_OF_MEMORY);
    // A refused growth must keep the old areas, lengths and capacity, so the caller still holds
    // the valid empty result.
    EXPECT_EQ(buf.strings, strings);
    EXPECT_EQ(buf.pairs, pairs);
    EXPECT_EQ(buf.stringLength, 1u);
    EXPECT_EQ(buf.pairCount, 1u);
    EXPECT_EQ(buf.stringCapacity, 1u);

    CountingBuf fresh;
    fresh.budget = 0;
    EXPECT_EQ(ResetResult(&fresh), VELT_E_OUT_OF_MEMORY);
    EXPECT_EQ(fresh.strings, nullptr);
    EXPECT_EQ(fresh.stringLength, 0u);
    EXPECT_EQ(fresh.pairCount, 0u);
}

TEST(MorphRequest, ItemsAreParsedWithTheirLimits) {
    std::vector<tagMorphRequestItem> items;
    // Ten items of value 2 fill the attribute limit and the eleventh carries 4. Its bit still
    // shows up in the mask below, so the limit cuts the stored list and not the mask.
    for (int i = 0; i < 11; ++i)
        items.push_back({1, static_cast<uint32_t>(i == 10 ? 4 : 2), 0});
    items.push_back({1, 35, 0}); // bit 3 again
    for (int i = 0; i < 4; ++i)
        items.push_back({2, 9, 0});
    items.push_back({7, 1, 0});
    const tagMorphRequest request = {2, items.data(), items.size()};
    SParsedRequest parsed;
    ASSERT_TRUE(ParseRequestItems(&parsed, &request));
    EXPECT_EQ(parsed.kind, 2u);
    EXPECT_EQ(parsed.attributeCount, 10);
    // Values wrap modulo 32 in the mask: 35 - 32 = 3, so that item sets bit 3.
    EXPECT_EQ(parsed.mask, (1u << 2) | (1u << 4) | (1u << 3));
    EXPECT_EQ(parsed.secondCount, 3);
    EXPECT_EQ(parsed.thirdCount, 0);

    // A null item pointer wins over the count of 5 and parses as an empty request. Reusing
    // `parsed` shows that the earlier mask and count are cleared.
    const tagMorphRequest none = {2, nullptr, 5};
    ASSERT_TRUE(ParseRequestItems(&parsed, &none));
    EXPECT_EQ(parsed.mask, 0u);
    EXPECT_EQ(parsed.attributeCount, 0);
}

TEST(MorphRequest, PairRunsFollowRequestOrder) {
    SArtInfo record = {};
    record.articleCode = 0x1234;
    record.wordClass = 3;
    // Attribute 3 gives code 2 with the word class and attribute 2 gives code 1 with the article
    // code. Attribute 1 gives no pair, nor does 35, although it sets the same mask bit as 3, so
    // the run follows the stored values and not the mask.
    struct Case {
        std::vector<tagMorphRequestItem> items;
        std::vector<std::pair<int, int>> run;
    } cases[] = {
        {{}, {{0, 0}}},
        {{{1, 3, 0}, {1, 2, 0}}, {{2, 3}, {1, 0x1234}, {0, 0}}},
        {{{1, 1, 0}, {1, 35, 0}, {1, 2, 0}}, {{1, 0x1234}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const tagMorphRequest request = {2, c.items.data(), c.items.size()};
        SParsedRequest parsed;
        ASSERT_TRUE(ParseRequestItems(&parsed, &request));
        // At most one pair for each stored attribute, plus the zero pair that ends the run.
        tagMorphPair run[kMaxAttributeItems + 1];
        MakePairRun(parsed, record, run);
        for (size_t i = 0; i < c.run.size(); ++i) {
            EXPECT_EQ(run[i].code, c.run[i].first) << i;
            EXPECT_EQ(run[i].value, c.run[i].second) << i;
        }
    }
}

TEST(MorphRequest, WordClassTable) {
    // Codes may share a class: 2 and 14 both give 3, 11 and 12 both give 8. No valid code gives 0,
    // which leaves 0 free to mean out of range.
    const int expected[18] = {1, 2, 3, 7, 6, 4, 9, 12, 16, 10, 13, 8, 8, 5, 3, 15, 14, 17};
    for (int code = 0; code < 18; ++code)
        EXPECT_EQ(MapWordClass(code), expected[code]) << code;
    EXPECT_EQ(MapWordClass(-1), 0u);
    EXPECT_EQ(MapWordClass(18), 0u);
}

TEST(MorphReadings, AddUniqueKeepsOneReadingPerArticle) {
    tagAnalysisItem item = {};
    std::strcpy(item.article.word, "walk");
    item.article.wordLength = 4;
    item.article.classCount = 1;
    item.article.classes[0] = 1;
    std::strcpy(item.text, "walk");
    SArtInfoList list;
    SArtInfo record;
    MakeReadingRecord(&record, &item);
    bool added = false;
    ASSERT_EQ(AddUnique(&list, record, &added), VELT_OK);
    EXPECT_TRUE(added);
    ASSERT_EQ(AddUnique(&list, record, &added), VELT_OK);
    EXPECT_FALSE(added);
    // Not from a paradigm: the same article with another normal form is another reading.
    SArtInfoList loose;
    item.article.groupIndex = VELT_GROUP_NO_PARADIGM;
    MakeReadingRecord(&record, &item);
    ASSERT_EQ(AddUnique(&loose, record, &added), VELT_OK);
    EXPECT_TRUE(added);
    // Only the normal form changes, the article stays "walk". Without a paradigm that is enough to
    // make a second reading.
    std::strcpy(item.text, "walks");
    SArtInfo other;
    MakeReadingRecord(&other, &item);
    ASSERT_EQ(AddUnique(&loose, other, &added), VELT_OK);
    EXPECT_TRUE(added);
    // An exact repeat is still refused, yet the answer stays VELT_OK: a duplicate shows in
    // `added`, not in the status.
    ASSERT_EQ(AddUnique(&loose, other, &added), VELT_OK);
    EXPECT_FALSE(added);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(loose.GetCount(), 2);
}

} // namespace
