/*
 * Exercises sets of feature combinations and the comparison of analysis items. A set stores one
 * bit per combination of category values, numbered like the digits of a mixed-base number with the
 * first selected category most significant. The helpers turn such sets into strings with
 * combination 0 leftmost, so expected results can be read position by position. The tests go from
 * numbering, through plain bit operations, to restricting a set by a selector and projecting one
 * set onto another, and they end with the equality rules for analysis items. Many outputs are
 * preset to odd values so that a function which forgets to write them is noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>

#include "morph/analysis.h"
#include "morph/morftables.h"

namespace {

// Four categories whose value masks are not plain low bits, so that value numbers and value
// bits cannot be mixed up: 2 values (bits 0, 2), 3 values (bits 4, 5, 6), 2 values (bits 8, 9)
// and 6 values (bits 10 to 15).
const tagFeatureCategory kTable[VELT_MORF_FEATURE_CATEGORIES] = {
    {2, 0x0005}, {3, 0x0070}, {2, 0x0300}, {6, 0xFC00}};

// Returns a set over kTable whose bits are all clear. The expectation is not fatal, so an unusable
// mask is reported but the helper still returns; tests that need invalid sets build a valid one
// and then overwrite its fields.
tagFeatureSet MakeSet(uint32_t mask) {
    tagFeatureSet set;
    EXPECT_EQ(InitFeatureSet(&set, kTable, mask), 1);
    return set;
}

// The set's bits 0 to N - 1 as a string, bit 0 first.
std::string Bits(const tagFeatureSet& set) {
    // Combination k lives in byte k / 8 at bit k % 8, so combination 11 is bit 3 of byte 1. Bits
    // at or above bitCount do not show here, which is why CountAllBits exists.
    std::string out;
    for (int k = 0; k < set.bitCount; ++k)
        out += (set.bits[k / 8] >> (k % 8) & 1) ? '1' : '0';
    return out;
}

// The inverse of Bits. Clearing first makes the string the complete content, whatever the set held
// before.
void SetBits(tagFeatureSet* set, const std::string& bits) {
    ClearFeatureSet(set);
    for (size_t k = 0; k < bits.size(); ++k)
        if (bits[k] == '1') SetFeatureBit(set, static_cast<int32_t>(k));
}

// Counts over the whole storage and ignores bitCount, so a stray bit written beyond the last
// combination changes the result.
int CountAllBits(const tagFeatureSet& set) {
    int n = 0;
    for (uint8_t b : set.bits)
        n += static_cast<int>(std::bitset<8>(b).count());
    return n;
}

// Fixes the numbering that the other tests rely on: counts, combination numbers, strides and value
// bits must agree with each other.
TEST(FeatureNumbering, FirstCategoryIsMostSignificant) {
    // Selecting no category leaves one combination, the empty product. All four give 2 * 3 * 2 * 6
    // = 72, and mask bit 4 is refused because there are just four categories.
    EXPECT_EQ(FeatureCombinationCount(kTable, 0x0), 1);
    EXPECT_EQ(FeatureCombinationCount(kTable, 0x3), 6);
    EXPECT_EQ(FeatureCombinationCount(kTable, 0xF), 72);
    EXPECT_EQ(FeatureCombinationCount(kTable, 0x10), -1);

    // Mask 0b1011: categories 0, 1, 3 with 2, 3, 6 values. Walk the value tuples in counting
    // order; each tuple must carry the next combination number.
    const uint32_t mask = 0xB;
    int32_t k = 0;
    for (int32_t v0 = 0; v0 < 2; ++v0)
        for (int32_t v1 = 0; v1 < 3; ++v1)
            for (int32_t v3 = 0; v3 < 6; ++v3, ++k) {
                // The 99 would be out of range for category 2, but the mask leaves that category
                // out, so its entry must not be looked at.
                const int32_t values[4] = {v0, v1, 99, v3};
                EXPECT_EQ(FeatureCombination(kTable, mask, values), k);
                // The reverse direction: k = 20 is 1 * 18 + 0 * 6 + 2, so the values come back as
                // 1, 0 and 2.
                EXPECT_EQ(FeatureValueNumber(kTable, mask, 0, k), v0);
                EXPECT_EQ(FeatureValueNumber(kTable, mask, 1, k), v1);
                EXPECT_EQ(FeatureValueNumber(kTable, mask, 3, k), v3);
            }
    EXPECT_EQ(k, FeatureCombinationCount(kTable, mask));
    // A stride is the product of the value counts of the selected categories that follow: 3 * 6 =
    // 18, then 6, then 1. A category outside the mask has stride 0 and value number -1.
    EXPECT_EQ(FeatureStride(kTable, mask, 0), 18);
    EXPECT_EQ(FeatureStride(kTable, mask, 1), 6);
    EXPECT_EQ(FeatureStride(kTable, mask, 3), 1);
    EXPECT_EQ(FeatureStride(kTable, mask, 2), 0);
    EXPECT_EQ(FeatureValueNumber(kTable, mask, 2, 0), -1);

    // A value number counts the set bits of the category's mask from below. Value 1 of mask 0x0005
    // is therefore bit 2, not bit 1, and value 3 of a category with three values has no bit.
    EXPECT_EQ(FeatureValueBit(kTable, 0, 1), 0x0004);
    EXPECT_EQ(FeatureValueBit(kTable, 1, 2), 0x0040);
    EXPECT_EQ(FeatureValueBit(kTable, 3, 5), 0x8000);
    EXPECT_EQ(FeatureValueBit(kTable, 1, 3), 0);

    // Category 1 has the values 0 to 2, so a 3 must be refused; otherwise it would run into the
    // numbers of the next value of category 0.
    const int32_t outOfRange[4] = {0, 3, 0, 0};
    EXPECT_EQ(FeatureCombination(kTable, mask, outOfRange), -1);

    // More than 255 combinations do not fit a set.
    const tagFeatureCategory wide[4] = {{16, 0xFFFF}, {16, 0xFFFF}, {1, 1}, {1, 1}};
    // 16 * 16 = 256 is one more than the limit.
    EXPECT_EQ(FeatureCombinationCount(wide, 0x3), -1);
    const tagFeatureCategory empty[4] = {{0, 0}, {2, 3}, {1, 1}, {1, 1}};
    // A category without values spoils the count when the mask selects it, but does no harm when
    // the mask passes over it, as the next line shows.
    EXPECT_EQ(FeatureCombinationCount(empty, 0x3), -1);
    EXPECT_EQ(FeatureCombinationCount(empty, 0x2), 2);
}

TEST(FeatureSet, FillSetsExactlyNBitsAndEmptinessLooksBelowN) {
    // Categories of 2 and 6 values: N = 12.
    tagFeatureSet set = MakeSet(0x9);
    // Fatal on purpose: the byte and bit positions below make sense just for twelve combinations.
    ASSERT_EQ(set.bitCount, 12);
    // Every byte starts as ones, so filling must also clear what lies beyond combination 11, not
    // merely set the lower bits.
    std::memset(set.bits, 0xFF, sizeof set.bits);
    EXPECT_EQ(FillFeatureSet(&set), 1);
    EXPECT_EQ(CountAllBits(set), 12);
    EXPECT_EQ(Bits(set), "111111111111");
    EXPECT_EQ(IsFeatureSetEmpty(&set), 0);

    EXPECT_EQ(ClearFeatureSet(&set), 1);
    EXPECT_EQ(CountAllBits(set), 0);
    set.bits[1] |= 0x20; // bit 13, beyond N
    // A set bit above the last combination does not make the set non-empty.
    EXPECT_EQ(IsFeatureSetEmpty(&set), 1);
    set.bits[1] |= 0x08; // bit 11, the last one
    EXPECT_EQ(IsFeatureSetEmpty(&set), 0);
}

// Valid positions are 0 to 11. A refused call answers 0 and must leave the set as it was, with no
// partial write up to the limit.
TEST(FeatureSet, SingleBitsAndRangesStayBelowN) {
    tagFeatureSet set = MakeSet(0x9);
    EXPECT_EQ(SetFeatureBit(&set, 11), 1);
    EXPECT_EQ(SetFeatureBit(&set, 12), 0);
    EXPECT_EQ(SetFeatureBit(&set, -1), 0);
    EXPECT_EQ(Bits(set), "000000000001");

    const uint8_t ones[2] = {0xFF, 0xFF};
    EXPECT_EQ(CopyFeatureBits(&set, 8, ones, 4, VELT_FEATURE_COPY), 1); // position + count = N
    EXPECT_EQ(CopyFeatureBits(&set, 8, ones, 5, VELT_FEATURE_COPY), 0); // N + 1
    EXPECT_EQ(CopyFeatureBits(&set, -1, ones, 2, VELT_FEATURE_COPY), 0);
    // Shows the accepted copy alone: the refused ones at 8 + 5 and at -1 left no trace.
    EXPECT_EQ(Bits(set), "000000001111");
    // Clears positions 9 to 11, which end exactly at the last combination; a length of 4 would end
    // at 13 and is refused.
    EXPECT_EQ(ClearFeatureBits(&set, 9, 3), 1);
    EXPECT_EQ(ClearFeatureBits(&set, 9, 4), 0);
    EXPECT_EQ(Bits(set), "000000001000");
    EXPECT_EQ(CountAllBits(set), 1);
}

// The copied range covers positions 3 to 8 and so crosses a byte boundary, which makes a mistake
// in shifting visible.
TEST(FeatureSet, CopyFeatureBitsModes) {
    // Source bits 1,0,1,0,1,1 (bit 0 first) onto target 1,1,0,0,1,0 at position 3.
    const uint8_t source[1] = {0x35};
    struct Case {
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {VELT_FEATURE_COPY, "111101011100"},
        {VELT_FEATURE_COPY_INVERTED, "111010100100"},
        {VELT_FEATURE_OR, "111111011100"},
        {VELT_FEATURE_AND, "111100010100"},
    };
    for (const Case& c : cases) {
        tagFeatureSet set = MakeSet(0x9);
        // Positions 0 to 2 and 9 to 11 lie outside the range and must come out unchanged in each
        // mode: the expected strings all begin with 111 and end with 100.
        SetBits(&set, "111110010100");
        EXPECT_EQ(CopyFeatureBits(&set, 3, source, 6, c.mode), 1);
        EXPECT_EQ(Bits(set), c.expected) << "mode " << c.mode;
        // Counts over the whole storage, so bits that spill past the twelve shown in the string
        // are noticed.
        EXPECT_EQ(CountAllBits(set), static_cast<int>(std::count(c.expected, c.expected + 12, '1')))
            << "mode " << c.mode;
    }
}

TEST(FeatureSet, CopyAllFeatureBitsModesClearTheTail) {
    // N = 12: two bytes are combined, bits 12 to 15 of the second are cleared afterwards.
    const uint8_t other[2] = {0x0F, 0xF3};
    struct Case {
        int mode;
        uint8_t low;
        uint8_t high;
    };
    // Worked for OR: 0x55 | 0x0F = 0x5F, and 0x06 | 0xF3 = 0xF7, of which the four valid bits
    // leave 0x07.
    const Case cases[] = {
        {VELT_FEATURE_COPY, 0x0F, 0x03},
        {VELT_FEATURE_COPY_INVERTED, 0xF0, 0x0C},
        {VELT_FEATURE_OR, 0x5F, 0x07},
        {VELT_FEATURE_AND, 0x05, 0x02},
    };
    for (const Case& c : cases) {
        tagFeatureSet set = MakeSet(0x9);
        set.bits[0] = 0x55;
        set.bits[1] = 0x06;
        set.bits[2] = 0x77; // beyond the combined bytes
        EXPECT_EQ(CopyAllFeatureBits(&set, other, c.mode), 1);
        EXPECT_EQ(set.bits[0], c.low) << "mode " << c.mode;
        EXPECT_EQ(set.bits[1], c.high) << "mode " << c.mode;
        // The third byte holds no combination of this set, yet each mode must leave it zero.
        EXPECT_EQ(set.bits[2], 0) << "mode " << c.mode;
    }
}

// Bit k means the same combination in two sets only when their category masks match, so sets with
// different masks must not be combined.
TEST(FeatureSet, CombineNeedsEqualMasks) {
    tagFeatureSet set = MakeSet(0x9);
    SetBits(&set, "110011001100");
    tagFeatureSet other = MakeSet(0x9);
    SetBits(&other, "101010101010");
    EXPECT_EQ(CombineFeatureSets(&set, &other, VELT_FEATURE_AND), 1);
    EXPECT_EQ(Bits(set), "100010001000");

    // This set has 3 * 2 = 6 combinations. The OR with it is refused and the target keeps its
    // content.
    tagFeatureSet foreign = MakeSet(0x6); // other categories
    FillFeatureSet(&foreign);
    EXPECT_EQ(CombineFeatureSets(&set, &foreign, VELT_FEATURE_OR), 0);
    EXPECT_EQ(Bits(set), "100010001000");
}

// The counter goes up on every call, while an element is written only if there is room. A caller
// can thus run once, read the count and provide an array of that size.
TEST(FeatureSet, AppendCountsUpEvenWhenFull) {
    tagFeatureSet array[2];
    // The junk pattern makes elements that were never written easy to tell from copied ones.
    std::memset(array, 0xAB, sizeof array);
    tagFeatureSet set = MakeSet(0x3);
    // The kind marks each appended set, so the checks below can tell which two were stored.
    set.kind = 7;
    int32_t count = 0;
    EXPECT_EQ(AppendFeatureSet(&set, array, &count, 2), 1);
    set.kind = 8;
    EXPECT_EQ(AppendFeatureSet(&set, array, &count, 2), 1);
    EXPECT_EQ(count, 2);
    set.kind = 9;
    EXPECT_EQ(AppendFeatureSet(&set, array, &count, 2), 0);
    EXPECT_EQ(AppendFeatureSet(&set, array, &count, 2), 0);
    EXPECT_EQ(count, 4); // the room the caller needs
    // The first two sets are still in place, so the refused calls did not overwrite them.
    EXPECT_EQ(array[0].kind, 7u);
    EXPECT_EQ(array[1].kind, 8u);
    EXPECT_EQ(array[1].bitCount, 6);

    // No room at all: nothing is written, the count still tells what was wanted.
    count = 0;
    EXPECT_EQ(AppendFeatureSet(&set, nullptr, &count, 0), 0);
    EXPECT_EQ(count, 1);
}

// Null pointers give a plain 0 instead of a crash. The emptiness query answers 1, treating a
// missing set as an empty one.
TEST(FeatureSet, MissingArgumentsAreRefused) {
    uint8_t bits[32] = {};
    EXPECT_EQ(SetFeatureBit(nullptr, 0), 0);
    EXPECT_EQ(CopyAllFeatureBits(nullptr, bits, 0), 0);
    EXPECT_EQ(CopyFeatureBits(nullptr, 0, bits, 1, 0), 0);
    EXPECT_EQ(ClearFeatureBits(nullptr, 0, 1), 0);
    EXPECT_EQ(FillFeatureSet(nullptr), 0);
    EXPECT_EQ(ClearFeatureSet(nullptr), 0);
    EXPECT_EQ(CombineFeatureSets(nullptr, nullptr, 0), 0);
    EXPECT_EQ(AppendFeatureSet(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(IsFeatureSetEmpty(nullptr), 1);
    tagFeatureSet set = MakeSet(0x3);
    EXPECT_EQ(CopyAllFeatureBits(&set, nullptr, 0), 0);
    // Mask 0x13 includes bit 4, for which there is no category. The refusal also sets bitCount to
    // 0, although the set held six combinations before, so it cannot be used by mistake.
    EXPECT_EQ(InitFeatureSet(&set, kTable, 0x13), 0);
    EXPECT_EQ(set.bitCount, 0);
}

// Allowed combinations of a selector, worked out from the value tuples in counting order.
std::string AllowedByTuples(uint32_t mask, const tagFeatureSelector& selector) {
    // Works out the expected result without strides or combination numbers, so it can serve as an
    // independent check on RestrictFeatureSet.
    std::string out;
    int32_t counts[4];
    // A category outside the mask gets one round in its loop and so adds no combinations.
    for (int i = 0; i < 4; ++i)
        counts[i] = (mask >> i & 1) ? kTable[i].valueCount : 1;
    for (int32_t v0 = 0; v0 < counts[0]; ++v0)
        for (int32_t v1 = 0; v1 < counts[1]; ++v1)
            for (int32_t v2 = 0; v2 < counts[2]; ++v2)
                for (int32_t v3 = 0; v3 < counts[3]; ++v3) {
                    const int32_t v[4] = {v0, v1, v2, v3};
                    bool allowed = true;
                    // A combination is allowed if every category named by both the mask and the
                    // selector has its value's bit in the selector; other categories place no
                    // condition on it.
                    for (int i = 0; i < 4; ++i)
                        if ((mask >> i & 1) && (selector.categoryMask >> i & 1) &&
                            !(selector.values[i] & FeatureValueBit(kTable, i, v[i])))
                            allowed = false;
                    out += allowed ? '1' : '0';
                }
    return out;
}

TEST(RestrictFeatureSet, HandCase) {
    // Categories 0 (2 values) and 1 (3 values): k = 3 v0 + v1. Allowing only the second value
    // of category 1 (bit 5) leaves k = 1 and 4.
    tagFeatureSet set = MakeSet(0x3);
    FillFeatureSet(&set);
    tagFeatureSelector selector = {0x2, {0, 0x0020, 0, 0}};
    // Preset to a value that is neither 0 nor 1, so the function has to write its answer.
    int32_t nonEmpty = 7;
    EXPECT_EQ(RestrictFeatureSet(kTable, &set, &selector, VELT_FEATURE_AND, &nonEmpty), VELT_OK);
    EXPECT_EQ(Bits(set), "010010");
    EXPECT_EQ(nonEmpty, 1);
}

TEST(RestrictFeatureSet, MatchesTheValueTuples) {
    struct Case {
        uint32_t mask;
        tagFeatureSelector selector;
    };
    // Selector values are bits, not numbers: 0x2400 for category 3 means bits 10 and 13, that is
    // values 0 and 3. In the last case 0x0F8F shares no bit with mask 0x0070, so nothing is
    // allowed and the set ends up empty.
    const Case cases[] = {
        {0x3, {0x1, {0x0004, 0, 0, 0}}},
        {0xB, {0x8, {0, 0, 0, 0x2400}}},
        {0xB, {0x3, {0x0001, 0x0050, 0, 0}}},
        {0xF, {0xA, {0, 0x0040, 0, 0xC000}}},
        {0xE, {0x6, {0, 0x0030, 0x0200, 0}}},
        {0xF, {0xF, {0x0005, 0x0010, 0x0100, 0x0C00}}},
        // Value bits outside the category's mask change nothing.
        {0x3, {0x2, {0, 0x0F8F, 0, 0}}},
    };
    for (const Case& c : cases) {
        tagFeatureSet set = MakeSet(c.mask);
        // Starting from a full set, AND leaves exactly the allowed combinations, which can be
        // compared directly with the tuple walk.
        FillFeatureSet(&set);
        int32_t nonEmpty = -1;
        EXPECT_EQ(RestrictFeatureSet(kTable, &set, &c.selector, VELT_FEATURE_AND, &nonEmpty),
                  VELT_OK);
        const std::string expected = AllowedByTuples(c.mask, c.selector);
        EXPECT_EQ(Bits(set), expected) << "mask " << c.mask;
        EXPECT_EQ(nonEmpty, expected.find('1') != std::string::npos ? 1 : 0);
    }
}

// The selector yields a pattern of allowed combinations, and the mode says how that pattern meets
// the existing bits. For AND, 110100 and 010010 share just position 1.
TEST(RestrictFeatureSet, ModesApplyTheAllowedCombinations) {
    // N = 6, allowed 010010 (see HandCase), set before 110100.
    const tagFeatureSelector selector = {0x2, {0, 0x0020, 0, 0}};
    struct Case {
        int mode;
        const char* expected;
        int32_t nonEmpty;
    };
    const Case cases[] = {
        {VELT_FEATURE_COPY, "010010", 1},
        {VELT_FEATURE_COPY_INVERTED, "101101", 1},
        {VELT_FEATURE_OR, "110110", 1},
        {VELT_FEATURE_AND, "010000", 1},
    };
    for (const Case& c : cases) {
        tagFeatureSet set = MakeSet(0x3);
        SetBits(&set, "110100");
        int32_t nonEmpty = -1;
        EXPECT_EQ(RestrictFeatureSet(kTable, &set, &selector, c.mode, &nonEmpty), VELT_OK);
        EXPECT_EQ(Bits(set), c.expected) << "mode " << c.mode;
        EXPECT_EQ(nonEmpty, c.nonEmpty);
    }

    // An AND that leaves nothing reports an empty set.
    tagFeatureSet set = MakeSet(0x3);
    // This is the exact complement of the allowed pattern, so the intersection has to be empty.
    SetBits(&set, "101101");
    int32_t nonEmpty = -1;
    EXPECT_EQ(RestrictFeatureSet(kTable, &set, &selector, VELT_FEATURE_AND, &nonEmpty), VELT_OK);
    EXPECT_EQ(Bits(set), "000000");
    EXPECT_EQ(nonEmpty, 0);
}

// A null selector and one with category mask 0 both allow every combination; the value words of
// the latter are not consulted. Inverted copying therefore empties the set, and the unknown mode 9
// leaves it as it was.
TEST(RestrictFeatureSet, WithoutSelector) {
    const tagFeatureSelector unconstrained = {0, {0x0001, 0x0010, 0, 0}};
    struct Case {
        const tagFeatureSelector* selector;
        int mode;
        const char* expected;
        int32_t nonEmpty;
    };
    const Case cases[] = {
        {nullptr, VELT_FEATURE_COPY, "111111", 1},
        {nullptr, VELT_FEATURE_COPY_INVERTED, "000000", 0},
        {nullptr, VELT_FEATURE_OR, "111111", 1},
        {nullptr, VELT_FEATURE_AND, "100100", 1},
        {nullptr, 9, "100100", 1},
        {&unconstrained, VELT_FEATURE_COPY_INVERTED, "000000", 0},
        {&unconstrained, VELT_FEATURE_AND, "100100", 1},
    };
    for (const Case& c : cases) {
        tagFeatureSet set = MakeSet(0x3);
        SetBits(&set, "100100");
        int32_t nonEmpty = -1;
        EXPECT_EQ(RestrictFeatureSet(kTable, &set, c.selector, c.mode, &nonEmpty), VELT_OK);
        EXPECT_EQ(Bits(set), c.expected) << "mode " << c.mode;
        EXPECT_EQ(nonEmpty, c.nonEmpty) << "mode " << c.mode;
    }
    tagFeatureSet set = MakeSet(0x3);
    // The non-empty answer is optional: a null pointer for it is accepted.
    EXPECT_EQ(RestrictFeatureSet(kTable, &set, nullptr, VELT_FEATURE_OR, nullptr), VELT_OK);
    EXPECT_EQ(Bits(set), "111111");
}

TEST(RestrictFeatureSet, SelectorAllowingEverythingLeavesTheSetInModeAnd) {
    // All four categories give 72 combinations, so the set spans nine bytes.
    tagFeatureSet set = MakeSet(0xF);
    for (int k = 0; k < set.bitCount; k += 5)
        SetFeatureBit(&set, k);
    const tagFeatureSet before = set;
    const tagFeatureSelector all = {0xF, {0x0005, 0x0070, 0x0300, 0xFC00}};
    int32_t nonEmpty = 0;
    EXPECT_EQ(RestrictFeatureSet(kTable, &set, &all, VELT_FEATURE_AND, &nonEmpty), VELT_OK);
    // Comparing the whole structure also covers the header fields and the storage beyond the last
    // combination.
    EXPECT_EQ(std::memcmp(&set, &before, sizeof set), 0);
    EXPECT_EQ(nonEmpty, 1);
}

// A refusal has two visible effects: the non-empty answer becomes 0, and the set stays byte for
// byte as it was.
TEST(RestrictFeatureSet, Refusals) {
    const tagFeatureSelector selector = {0x1, {0x0001, 0, 0, 0}};
    struct Case {
        const char* what;
        uint32_t mask;
        uint8_t bitCount;
        const tagFeatureSelector* selector;
    };
    // Names category 2, which the set's mask 0x3 does not contain.
    const tagFeatureSelector outside = {0x4, {0, 0, 0x0100, 0}};
    const Case cases[] = {
        {"mask 0", 0, 6, &selector},
        {"N 0", 0x3, 0, &selector},
        {"selector outside the mask", 0x3, 6, &outside},
        {"mask bit 4 with selector", 0x13, 6, &selector},
        {"mask bit 4 without selector", 0x13, 6, nullptr},
        {"mask bit 31", 0x80000003u, 6, nullptr},
    };
    for (const Case& c : cases) {
        tagFeatureSet set = MakeSet(0x3);
        SetBits(&set, "100001");
        // The fields are overwritten after a valid start because InitFeatureSet itself refuses a
        // mask such as 0x13.
        set.categoryMask = c.mask;
        set.bitCount = c.bitCount;
        const tagFeatureSet before = set;
        int32_t nonEmpty = 5;
        EXPECT_EQ(RestrictFeatureSet(kTable, &set, c.selector, VELT_FEATURE_COPY, &nonEmpty),
                  VELT_E_BAD_ARGUMENT)
            << c.what;
        EXPECT_EQ(nonEmpty, 0) << c.what;
        EXPECT_EQ(std::memcmp(&set, &before, sizeof set), 0) << c.what;
    }
    EXPECT_EQ(RestrictFeatureSet(kTable, nullptr, &selector, 0, nullptr), VELT_E_BAD_ARGUMENT);

    // A category without values would number no combination at all.
    const tagFeatureCategory broken[4] = {{2, 0x3}, {0, 0}, {1, 1}, {1, 1}};
    tagFeatureSet set = MakeSet(0x3);
    EXPECT_EQ(RestrictFeatureSet(broken, &set, &selector, VELT_FEATURE_COPY, nullptr),
              VELT_E_BAD_ARGUMENT);
}

// Projection keeps the values of the chosen categories and spreads the source bits over the
// others, then intersects the outcome with the target. For k = 5, values (1, 2), keeping category
// 0 gives all positions with first value 1, that is 3, 4 and 5.
TEST(ProjectFeatureSet, SpreadsTheCategoriesNotKept) {
    struct Case {
        const char* what;
        uint32_t mask;
        const char* source;
        uint32_t keep;
        const char* expected; // target filled before
    };
    const Case cases[] = {
        // 2 x 3, k = 3 v0 + v1; source (1, 2).
        {"keep category 0", 0x3, "000001", 0x1, "000111"},
        {"keep category 1", 0x3, "000001", 0x2, "001001"},
        {"keep nothing", 0x3, "000001", 0x0, "111111"},
        {"empty source", 0x3, "000000", 0x1, "000000"},
        // Sources (0, 1) and (1, 0). Only the first set bit of a chain spreads: category 1 has
        // one chain over all six positions, so (1, 0) stays alone.
        {"first bit of the chain spreads", 0x3, "010100", 0x1, "111100"},
        // Category 0 has three chains (0, 3), (1, 4), (2, 5), each spreading on its own.
        {"two chains kept apart", 0x3, "010100", 0x2, "110110"},
        // 2 x 3 x 2, k = 6 v0 + 2 v1 + v2; source (1, 0, 1): keeping category 0 gives every
        // combination with v0 = 1.
        {"keep the first of three", 0x7, "000000010000", 0x1, "000000111111"},
        // Keeping categories 0 and 2 of the same source: v0 = 1 and v2 = 1.
        {"keep the outer two", 0x7, "000000010000", 0x5, "000000010101"},
        // Keeping the middle one: category 0 spreads to (0, 0, 1); category 2 spreads over its
        // chain of all 12 positions to every position whose distance to 7 is a multiple of 6 or
        // which shares 7's digits up to category 1, that is 1, 6 and 7.
        {"keep the middle one", 0x7, "000000010000", 0x2, "010000110000"},
    };
    for (const Case& c : cases) {
        tagFeatureSet source = MakeSet(c.mask);
        SetBits(&source, c.source);
        tagFeatureSet target = MakeSet(c.mask);
        // With every target bit set, the intersection changes nothing and the target shows the
        // spread pattern itself.
        FillFeatureSet(&target);
        int32_t nonEmpty = -1;
        EXPECT_EQ(ProjectFeatureSet(kTable, &target, &source, c.keep, &nonEmpty), VELT_OK)
            << c.what;
        EXPECT_EQ(Bits(target), c.expected) << c.what;
        EXPECT_EQ(nonEmpty, std::string(c.expected).find('1') != std::string::npos ? 1 : 0)
            << c.what;
        // The source is an input, so the spreading must not be done in its own bits.
        EXPECT_EQ(Bits(source), c.source) << c.what;
    }
}

// The source spreads to 000111. The first target, 110010, shares position 4 with it; the second,
// 111000, shares nothing and must report an empty result.
TEST(ProjectFeatureSet, IntersectsWithTheTarget) {
    tagFeatureSet source = MakeSet(0x3);
    SetBits(&source, "000001");
    tagFeatureSet target = MakeSet(0x3);
    SetBits(&target, "110010");
    int32_t nonEmpty = -1;
    EXPECT_EQ(ProjectFeatureSet(kTable, &target, &source, 0x1, &nonEmpty), VELT_OK);
    EXPECT_EQ(Bits(target), "000010");
    EXPECT_EQ(nonEmpty, 1);

    SetBits(&target, "111000");
    EXPECT_EQ(ProjectFeatureSet(kTable, &target, &source, 0x1, &nonEmpty), VELT_OK);
    EXPECT_EQ(Bits(target), "000000");
    EXPECT_EQ(nonEmpty, 0);
}

// With nothing to spread, the result is source AND target. Multiples of 3 meet multiples of 2 at
// the multiples of 6, checked over all 36 combinations.
TEST(ProjectFeatureSet, KeepingEveryCategoryIsThePlainIntersection) {
    tagFeatureSet source = MakeSet(0xB);
    tagFeatureSet target = MakeSet(0xB);
    for (int k = 0; k < source.bitCount; ++k) {
        if (k % 3 == 0) SetFeatureBit(&source, k);
        if (k % 2 == 0) SetFeatureBit(&target, k);
    }
    int32_t nonEmpty = -1;
    EXPECT_EQ(ProjectFeatureSet(kTable, &target, &source, 0xB, &nonEmpty), VELT_OK);
    for (int k = 0; k < target.bitCount; ++k)
        EXPECT_EQ(target.bits[k / 8] >> (k % 8) & 1, k % 6 == 0 ? 1 : 0) << k;
    EXPECT_EQ(nonEmpty, 1);
}

// As with restricting, a refused call reports 0 for non-empty and leaves the target untouched.
TEST(ProjectFeatureSet, Refusals) {
    struct Case {
        const char* what;
        uint32_t targetMask;
        uint32_t sourceMask;
        uint32_t keep;
    };
    // The last case keeps every category, so no spreading would be needed, yet the invalid mask
    // must still be refused.
    const Case cases[] = {
        {"masks differ", 0x3, 0x5, 0x1},
        {"keep outside the mask", 0x3, 0x3, 0x4},
        {"mask bit 4", 0x13, 0x13, 0x1},
        {"mask bit 4, everything kept", 0x13, 0x13, 0x13},
    };
    for (const Case& c : cases) {
        tagFeatureSet source = MakeSet(0x3);
        SetBits(&source, "000001");
        source.categoryMask = c.sourceMask;
        tagFeatureSet target = MakeSet(0x3);
        FillFeatureSet(&target);
        target.categoryMask = c.targetMask;
        const tagFeatureSet before = target;
        int32_t nonEmpty = 5;
        EXPECT_EQ(ProjectFeatureSet(kTable, &target, &source, c.keep, &nonEmpty),
                  VELT_E_BAD_ARGUMENT)
            << c.what;
        EXPECT_EQ(nonEmpty, 0) << c.what;
        EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0) << c.what;
    }
    tagFeatureSet set = MakeSet(0x3);
    EXPECT_EQ(ProjectFeatureSet(kTable, nullptr, &set, 0, nullptr), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(ProjectFeatureSet(kTable, &set, nullptr, 0, nullptr), VELT_E_BAD_ARGUMENT);
}

// Builds an item with known word, group and text over a background of junk bytes. Two items with
// different junk differ after their string terminators and in the form number, so a comparison
// that looked at those would fail the cases expecting equality.
tagAnalysisItem MakeItem(const char* word, int16_t group, const char* text, uint8_t junk) {
    tagAnalysisItem item;
    std::memset(&item, junk, sizeof item);
    std::strcpy(item.article.word, word);
    item.article.prefix[0] = 0;
    item.article.wordLength = static_cast<uint8_t>(std::strlen(word));
    item.article.prefixLength = 0;
    item.article.classCount = 1;
    item.article.classes[0] = 5;
    item.article.groupIndex = group;
    // Derived from the junk on purpose: items that differ in form number alone still count as the
    // same.
    item.article.formNumber = static_cast<int16_t>(junk);
    std::strcpy(item.text, text);
    return item;
}

// Equality rests on the article. The texts matter in addition when both items have group -2; with
// group 3, group -3 or just one item at -2, differing texts are accepted.
TEST(IsSameAnalysisItem, CaseTable) {
    struct Case {
        const char* what;
        tagAnalysisItem first;
        tagAnalysisItem second;
        int expected;
    };
    const Case cases[] = {
        {"same article, same text", MakeItem("dom", 3, "doma", 1), MakeItem("dom", 3, "doma", 2),
         1},
        {"same article, texts differ in a paradigm", MakeItem("dom", 3, "doma", 1),
         MakeItem("dom", 3, "domu", 2), 1},
        {"articles differ", MakeItem("dom", 3, "doma", 1), MakeItem("dim", 3, "doma", 1), 0},
        {"groups differ, not compared", MakeItem("dom", 3, "doma", 1),
         MakeItem("dom", 4, "domu", 1), 1},
        {"both outside a paradigm, same text", MakeItem("dom", -2, "doma", 1),
         MakeItem("dom", -2, "doma", 2), 1},
        {"both outside a paradigm, texts differ", MakeItem("dom", -2, "doma", 1),
         MakeItem("dom", -2, "domu", 1), 0},
        {"both outside a paradigm, text is a prefix", MakeItem("dom", -2, "dom", 1),
         MakeItem("dom", -2, "doma", 1), 0},
        {"only one outside a paradigm", MakeItem("dom", -2, "doma", 1),
         MakeItem("dom", 3, "domu", 1), 1},
        {"both from a template", MakeItem("dom", -3, "doma", 1), MakeItem("dom", -3, "domu", 1), 1},
        {"outside a paradigm, articles differ", MakeItem("dom", -2, "doma", 1),
         MakeItem("dim", -2, "doma", 1), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameAnalysisItem(&c.first, &c.second), c.expected) << c.what;
        // The same pair in reverse order, since the answer must not depend on which item comes
        // first.
        EXPECT_EQ(IsSameAnalysisItem(&c.second, &c.first), c.expected) << c.what;
    }
    // Class numbers count as for articles.
    tagAnalysisItem a = MakeItem("dom", 3, "doma", 1);
    tagAnalysisItem b = MakeItem("dom", 3, "doma", 1);
    // Word, group and text still match, so the class number alone makes the items differ.
    b.article.classes[0] = 6;
    EXPECT_EQ(IsSameAnalysisItem(&a, &b), 0);
    EXPECT_EQ(IsSameAnalysisItem(&a, nullptr), 0);
    EXPECT_EQ(IsSameAnalysisItem(nullptr, &a), 0);

    // Unterminated 64-byte texts are compared within their fields.
    tagAnalysisItem c = MakeItem("dom", -2, "", 1);
    tagAnalysisItem d = MakeItem("dom", -2, "", 2);
    // Fills the whole field and leaves no terminator, so a comparison that waited for one would
    // read past the end.
    std::memset(c.text, 'a', sizeof c.text);
    std::memset(d.text, 'a', sizeof d.text);
    EXPECT_EQ(IsSameAnalysisItem(&c, &d), 1);
    // The last of the 64 bytes still counts, so the comparison must not stop one short.
    d.text[63] = 'b';
    EXPECT_EQ(IsSameAnalysisItem(&c, &d), 0);
}

} // namespace
