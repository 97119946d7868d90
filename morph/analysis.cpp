/*
 * Works on sets of grammatical feature combinations, stored as one bit per combination, and
 * compares analysis items. A combination's bit number is a mixed-radix number whose digits are the
 * value numbers of the categories in the set's mask, the last category changing fastest. With
 * value counts 2, 3 and 2 there are 12 bits, and the strides are 6, 2 and 1. Restricting and
 * projecting first build a helper set from these strides and then merge it into the target with
 * the bit operations. Bits past the set's count are kept at zero by the operations that write
 * whole bytes.
 */
#include "morph/analysis.h"

#include <cstring>

#include "morph/article_compare.h"
#include "morph/morftables.h"

static_assert(VELT_FEATURE_CATEGORIES == VELT_MORF_FEATURE_CATEGORIES);

namespace {

constexpr uint32_t kUsableCategories = (1u << VELT_FEATURE_CATEGORIES) - 1;

bool TestBit(const uint8_t* bits, int32_t k) {
    // Bit 0 is the lowest bit of byte 0; position 10 is bit 2 of byte 1.
    return (bits[k >> 3] >> (k & 7)) & 1;
}

void PutBit(uint8_t* bits, int32_t k, bool on) {
    const uint8_t bit = static_cast<uint8_t>(1u << (k & 7));
    if (on)
        bits[k >> 3] |= bit;
    else
        bits[k >> 3] &= static_cast<uint8_t>(~bit);
}

// A set's N never exceeds the bit room, whatever the record says.
int32_t BitCount(const tagFeatureSet* set) {
    return set->bitCount;
}

// Bits from N on are always zero.
void ClearTail(tagFeatureSet* set) {
    const int32_t n = BitCount(set);
    // Runs over the whole bit room, not just the last used byte, so the unused bytes are zeroed as
    // well.
    for (int32_t k = n; k < VELT_FEATURE_SET_BYTES * 8; ++k)
        PutBit(set->bits, k, false);
}

// The table and mask can number combinations: categories 0 to 3 only, each with values.
bool UsableMask(const tagFeatureCategory* table, uint32_t mask) {
    if (!table || (mask & ~kUsableCategories)) return false;
    // A zero count would make the product zero, and the strides and counts are used as divisors
    // further on.
    for (int i = 0; i < VELT_FEATURE_CATEGORIES; ++i)
        if ((mask >> i & 1) && table[i].valueCount == 0) return false;
    return true;
}

// Product of the value counts of the mask's categories after the given one; capped above 255
// so that no product overflows (a capped stride lies beyond every bit anyway).
int32_t StrideOf(const tagFeatureCategory* table, uint32_t mask, int category) {
    // For counts 2, 3 and 2 under a full mask, category 0 gets 3 * 2 = 6, category 1 gets 2 and
    // the last gets the empty product 1. Categories outside the mask take no part.
    int32_t stride = 1;
    for (int j = category + 1; j < VELT_FEATURE_CATEGORIES; ++j) {
        if (!(mask >> j & 1)) continue;
        stride *= table[j].valueCount;
        if (stride > VELT_FEATURE_MAX_BITS) stride = VELT_FEATURE_MAX_BITS + 1;
    }
    return stride;
}

void ReportNonEmpty(const tagFeatureSet* set, int32_t* nonEmpty) {
    if (nonEmpty) *nonEmpty = IsFeatureSetEmpty(set) ? 0 : 1;
}

// Whether positions a and b agree in the kept categories below the given one, as the spreading
// of that category sees it.
bool SameKeptValues(const tagFeatureCategory* table, uint32_t mask, uint32_t keepMask, int32_t n,
                    int category, int32_t a, int32_t b) {
    if (a == b) return true;
    for (int k = category - 1; k >= 0; --k) {
        if (!(keepMask >> k & 1)) continue;
        // Dividing the size by the counts of categories 0 to k leaves the stride of category k:
        // with 12 bits and counts 2, 3 and 2, k = 1 gives 12 / 2 / 3 = 2.
        int32_t f = n;
        for (int j = 0; j <= k; ++j)
            if (mask >> j & 1) f /= table[j].valueCount;
        if (f <= 0) return false;
        // Positions in the same block of f bits share the values of every masked category up to k,
        // so the lower kept ones need no further test.
        if (a / f == b / f) return true;
        const int32_t distance = b > a ? b - a : a - b;
        // A whole number of periods leaves the value of category k unchanged: with f = 2 and 3
        // values, positions 2 and 8 both have value number 1.
        if (distance % (f * table[k].valueCount) != 0) return false;
    }
    return true;
}

} // namespace

int AppendFeatureSet(const tagFeatureSet* set, tagFeatureSet* array, int32_t* count,
                     int32_t capacity) {
    if (!count) return 0;
    // The count grows even when nothing is stored, so it tells how many sets were offered. With
    // capacity 4 the fifth call returns 0 and leaves the count at 5; a reader of the array must
    // limit it to the capacity.
    const int32_t at = *count;
    *count = at + 1;
    if (!set || !array || at < 0 || at >= capacity) return 0;
    array[at] = *set;
    return 1;
}

int CombineFeatureSets(tagFeatureSet* set, const tagFeatureSet* other, int mode) {
    // Bit numbers have the same meaning only under the same mask. The number of bits merged is
    // taken from the target.
    if (!set || !other || set->categoryMask != other->categoryMask) return 0;
    return CopyAllFeatureBits(set, other->bits, mode);
}

int CopyAllFeatureBits(tagFeatureSet* set, const uint8_t* bits, int mode) {
    if (!set || !bits) return 0;
    // Rounded up to whole bytes, 12 bits take 2, so the source must provide that many bytes.
    const int32_t bytes = (BitCount(set) + 7) / 8;
    for (int32_t i = 0; i < bytes; ++i) {
        switch (mode) {
        case VELT_FEATURE_COPY:
            set->bits[i] = bits[i];
            break;
        case VELT_FEATURE_COPY_INVERTED:
            set->bits[i] = static_cast<uint8_t>(~bits[i]);
            break;
        case VELT_FEATURE_OR:
            set->bits[i] |= bits[i];
            break;
        case VELT_FEATURE_AND:
            set->bits[i] &= bits[i];
            break;
        default:
            break;
        }
    }
    // Whole bytes were merged, so inverting 12 bits also turns on bits 12 to 15; they have to be
    // cleared again here.
    ClearTail(set);
    return 1;
}

int SetFeatureBit(tagFeatureSet* set, int32_t k) {
    if (!set || k < 0 || k >= BitCount(set)) return 0;
    PutBit(set->bits, k, true);
    return 1;
}

int CopyFeatureBits(tagFeatureSet* set, int32_t position, const uint8_t* bits, int32_t count,
                    int mode) {
    // Written as a subtraction because position + count could overflow. With 12 bits and a count
    // of 4, the last position accepted is 8. A range that does not fit is refused whole, not
    // shortened.
    if (!set || position < 0 || count < 0 || position > BitCount(set) - count) return 0;
    if (count > 0 && !bits) return 0;
    for (int32_t i = 0; i < count; ++i) {
        // The source is read from its bit 0 whatever the target position is, so the two need not
        // share a byte alignment.
        const bool source = TestBit(bits, i);
        const int32_t target = position + i;
        switch (mode) {
        case VELT_FEATURE_COPY:
            PutBit(set->bits, target, source);
            break;
        case VELT_FEATURE_COPY_INVERTED:
            PutBit(set->bits, target, !source);
            break;
        case VELT_FEATURE_OR:
            // OR only ever sets bits and AND only ever clears them, so the other source value
            // needs no action.
            if (source) PutBit(set->bits, target, true);
            break;
        case VELT_FEATURE_AND:
            if (!source) PutBit(set->bits, target, false);
            break;
        default:
            break;
        }
    }
    return 1;
}

int ClearFeatureBits(tagFeatureSet* set, int32_t position, int32_t count) {
    if (!set || position < 0 || count < 0 || position > BitCount(set) - count) return 0;
    for (int32_t i = 0; i < count; ++i)
        PutBit(set->bits, position + i, false);
    return 1;
}

int FillFeatureSet(tagFeatureSet* set) {
    if (!set) return 0;
    // The whole room is zeroed first, which leaves the bits after the count at zero once the used
    // ones are set.
    std::memset(set->bits, 0, sizeof set->bits);
    for (int32_t k = 0; k < BitCount(set); ++k)
        PutBit(set->bits, k, true);
    return 1;
}

int ClearFeatureSet(tagFeatureSet* set) {
    if (!set) return 0;
    std::memset(set->bits, 0, sizeof set->bits);
    return 1;
}

int IsFeatureSetEmpty(const tagFeatureSet* set) {
    // No set counts as an empty one.
    if (!set) return 1;
    for (int32_t k = 0; k < BitCount(set); ++k)
        if (TestBit(set->bits, k)) return 0;
    return 1;
}

int32_t FeatureCombinationCount(const tagFeatureCategory* table, uint32_t mask) {
    // An empty mask is usable and gives 1, the product of no counts; -1 stands for a mask or table
    // that cannot be numbered.
    if (!UsableMask(table, mask)) return -1;
    int32_t n = 1;
    for (int i = 0; i < VELT_FEATURE_CATEGORIES; ++i) {
        if (!(mask >> i & 1)) continue;
        n *= table[i].valueCount;
        // Checked after each factor, so the product cannot run far past the limit. The result must
        // also fit the set's one-byte bit count.
        if (n > VELT_FEATURE_MAX_BITS) return -1;
    }
    return n;
}

int32_t FeatureStride(const tagFeatureCategory* table, uint32_t mask, int category) {
    // The range test has to come before the shift, which is undefined for a negative category.
    // Zero can serve as the failure value because a valid stride is at least 1.
    if (category < 0 || category >= VELT_FEATURE_CATEGORIES || !(mask >> category & 1)) return 0;
    if (FeatureCombinationCount(table, mask) < 0) return 0;
    return StrideOf(table, mask, category);
}

int32_t FeatureValueNumber(const tagFeatureCategory* table, uint32_t mask, int category,
                           int32_t k) {
    const int32_t stride = FeatureStride(table, mask, category);
    if (stride == 0 || k < 0) return -1;
    // With counts 2, 3 and 2, bit 7 gives category 1 the value number (7 / 2) % 3 = 0. The
    // position is not checked against the combination count.
    return (k / stride) % table[category].valueCount;
}

uint16_t FeatureValueBit(const tagFeatureCategory* table, int category, int32_t valueNumber) {
    if (!table || category < 0 || category >= VELT_FEATURE_CATEGORIES || valueNumber < 0) return 0;
    int32_t number = 0;
    for (int bit = 0; bit < 16; ++bit) {
        const uint16_t value = static_cast<uint16_t>(1u << bit);
        if (!(table[category].valueMask & value)) continue;
        // Value numbers count only the bits present in the category's mask, from the lowest up: in
        // a mask of 0x0B, number 2 is bit 3, so 0x08 is returned.
        if (number++ == valueNumber) return value;
    }
    return 0;
}

int32_t FeatureCombination(const tagFeatureCategory* table, uint32_t mask,
                           const int32_t* valueNumbers) {
    if (!valueNumbers || FeatureCombinationCount(table, mask) < 0) return -1;
    int32_t k = 0;
    for (int i = 0; i < VELT_FEATURE_CATEGORIES; ++i) {
        if (!(mask >> i & 1)) continue;
        if (valueNumbers[i] < 0 || valueNumbers[i] >= table[i].valueCount) return -1;
        // Each step shifts the digits so far by the next count. Value numbers 1, 0 and 1 under
        // counts 2, 3 and 2 give (1 * 3 + 0) * 2 + 1 = 7, the inverse of FeatureValueNumber.
        k = k * table[i].valueCount + valueNumbers[i];
    }
    return k;
}

int InitFeatureSet(tagFeatureSet* set, const tagFeatureCategory* table, uint32_t mask) {
    if (!set) return 0;
    // Cleared before the mask is checked, so a failed call leaves a zero mask and count, which
    // RestrictFeatureSet refuses.
    std::memset(set, 0, sizeof *set);
    const int32_t n = FeatureCombinationCount(table, mask);
    if (n < 0) return 0;
    set->categoryMask = mask;
    set->bitCount = static_cast<uint8_t>(n);
    return 1;
}

tagVELTErrorCode RestrictFeatureSet(const tagFeatureCategory* table, tagFeatureSet* set,
                                    const tagFeatureSelector* selector, int mode,
                                    int32_t* nonEmpty) {
    if (nonEmpty) *nonEmpty = 0;
    if (!set || set->categoryMask == 0 || set->bitCount == 0) return VELT_E_BAD_ARGUMENT;
    // A mask beyond the four categories is refused before anything is changed, with or
    // without a selector.
    if (set->categoryMask & ~kUsableCategories) return VELT_E_BAD_ARGUMENT;

    // No selector permits everything, so this gives the result of merging a full set: copy and OR
    // fill, inverted copy clears, and AND changes nothing. The table is not needed on this path.
    if (!selector || selector->categoryMask == 0) {
        if (mode == VELT_FEATURE_COPY || mode == VELT_FEATURE_OR)
            FillFeatureSet(set);
        else if (mode == VELT_FEATURE_COPY_INVERTED)
            ClearFeatureSet(set);
        ReportNonEmpty(set, nonEmpty);
        return VELT_OK;
    }
    if (selector->categoryMask & ~set->categoryMask) return VELT_E_BAD_ARGUMENT;
    if (!UsableMask(table, set->categoryMask)) return VELT_E_BAD_ARGUMENT;

    // Copied for its mask and bit count; the bits are then all set, and each forbidden value
    // removes its own runs.
    tagFeatureSet allowed = *set;
    FillFeatureSet(&allowed);
    const int32_t n = BitCount(set);
    for (int i = 0; i < VELT_FEATURE_CATEGORIES; ++i) {
        if (!(set->categoryMask >> i & 1) || !(selector->categoryMask >> i & 1)) continue;
        const uint16_t all = table[i].valueMask;
        const uint16_t permitted = selector->values[i];
        if (permitted == all) continue;
        const int32_t stride = StrideOf(table, set->categoryMask, i);
        const int32_t period = stride * table[i].valueCount;
        int32_t valueNumber = 0;
        for (int bit = 0; bit < 16; ++bit) {
            const uint16_t value = static_cast<uint16_t>(1u << bit);
            if (!(all & value)) continue;
            if (!(permitted & value)) {
                // A value occupies a run of stride bits that repeats every period. With counts 2,
                // 3 and 2, forbidding value number 1 of category 1 (stride 2, period 6) clears
                // bits 2 to 3 and 8 to 9.
                for (int32_t start = valueNumber * stride; start < n; start += period) {
                    // The run is cut at the end of the set because ClearFeatureBits refuses a
                    // range that reaches beyond it.
                    const int32_t run = stride < n - start ? stride : n - start;
                    ClearFeatureBits(&allowed, start, run);
                }
            }
            // Permitted values are counted as well, since the number fixes where the next value's
            // runs start.
            ++valueNumber;
        }
    }
    // The mode is applied only now, to the finished set, so the target's own bits have no
    // influence on what is allowed.
    CopyAllFeatureBits(set, allowed.bits, mode);
    ReportNonEmpty(set, nonEmpty);
    return VELT_OK;
}

tagVELTErrorCode ProjectFeatureSet(const tagFeatureCategory* table, tagFeatureSet* target,
                                   const tagFeatureSet* source, uint32_t keepMask,
                                   int32_t* nonEmpty) {
    if (nonEmpty) *nonEmpty = 0;
    if (!target || !source || target->categoryMask != source->categoryMask)
        return VELT_E_BAD_ARGUMENT;
    const uint32_t mask = source->categoryMask;
    if (keepMask & ~mask) return VELT_E_BAD_ARGUMENT;
    // As in RestrictFeatureSet: a mask beyond the four categories is refused on every path.
    if (mask & ~kUsableCategories) return VELT_E_BAD_ARGUMENT;

    // Nothing is dropped, so the source itself is the projection, and this path works without a
    // table.
    if (keepMask == mask) {
        CombineFeatureSets(target, source, VELT_FEATURE_AND);
        ReportNonEmpty(target, nonEmpty);
        return VELT_OK;
    }
    if (!UsableMask(table, mask)) return VELT_E_BAD_ARGUMENT;

    // Marks go into a copy while the tests read the source, so a bit marked for one category does
    // not act as a source bit for another.
    tagFeatureSet spread = *source;
    const int32_t n = BitCount(source);
    for (int i = 0; i < VELT_FEATURE_CATEGORIES; ++i) {
        if (!(mask >> i & 1) || (keepMask >> i & 1)) continue;
        const int32_t stride = StrideOf(table, mask, i);
        // Each j fixes the values of the categories after i, because steps of one stride leave
        // them unchanged.
        for (int32_t j = 0; j < stride && j < n; ++j) {
            int32_t first = -1;
            for (int32_t p = j; p < n; p += stride) {
                if (TestBit(source->bits, p)) {
                    first = p;
                    break;
                }
            }
            if (first < 0) continue;
            for (int32_t p = j; p < n; p += stride)
                if (SameKeptValues(table, mask, keepMask, n, i, first, p))
                    PutBit(spread.bits, p, true);
        }
    }
    // The target can only lose bits here: whatever it had excluded before stays excluded.
    CombineFeatureSets(target, &spread, VELT_FEATURE_AND);
    ReportNonEmpty(target, nonEmpty);
    return VELT_OK;
}

int IsSameAnalysisItem(const tagAnalysisItem* first, const tagAnalysisItem* second) {
    if (!first || !second) return 0;
    if (!IsSameArticle(&first->article, &second->article)) return 0;
    // The texts count only when neither item has a paradigm; otherwise the article comparison
    // alone decides.
    if (first->article.groupIndex == VELT_GROUP_NO_PARADIGM &&
        second->article.groupIndex == VELT_GROUP_NO_PARADIGM) {
        // The texts are compared within their 64-byte fields, terminated or not.
        if (strncmp(first->text, second->text, sizeof first->text) != 0) return 0;
    }
    return 1;
}
