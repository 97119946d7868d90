// Readings of a written word and the grammatical feature combinations they allow.
//
// A feature set numbers the combinations of the values of up to four categories (for example
// case and number) and keeps one bit per combination. The categories of the set's mask are taken
// in ascending order, the first being the most significant digit: with the stride s(i) = the
// product of the value counts of the mask's categories after i, combination k holds value number
// (k / s(i)) mod n(i) of category i. Value number v of a category is the v-th set bit of its
// value mask, counted from bit 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/article.h"
#include "base/errors.h"

// The morphology's category table (morph/morftables.h). Only pointers to it appear here, so the
// morphology's header can include this one.
struct tagFeatureCategory;

// Categories a feature set can name; the size of the morphology's category table.
inline constexpr int VELT_FEATURE_CATEGORIES = 4;

// Paradigm group index of a reading that does not come from a paradigm.
inline constexpr int16_t VELT_GROUP_NO_PARADIGM = -2;
// Paradigm group index of a part of a word built from a template.
inline constexpr int16_t VELT_GROUP_TEMPLATE_PART = -3;
// Paradigm group index of a whole word built from a template.
inline constexpr int16_t VELT_GROUP_TEMPLATE_WORD = -4;

// Flag of a fit, set when the flags of several readings are combined.
inline constexpr uint32_t VELT_ITEM_FLAG_FIT = 0x10000000u;

// One reading of a written word or of a part of it; exchanged in arrays with the language rules
// and the engine interface, so its layout is fixed.
struct tagAnalysisItem {
    // The reading's article: groupIndex holds the paradigm group (or one of the negative kinds
    // above), formNumber the matched form (-1 none). In an item for a word built of parts the
    // class numbers hold the numbers of the part items in their low byte.
    _VELT_Article article;
    char text[64];           // the form as the dictionary writes it, or the filled template
    uint32_t categories;     // kinds of the word parts the reading covers (1, 2, 4)
    uint32_t flags;          // match and case flags
    uint32_t readingBits;    // set by the language rules, merged by the word checker
    uint8_t number;          // own number, counted from 1 in its array
    uint8_t parent;          // number of the item this one belongs to; 0 none
    uint8_t pieceNumbers[2]; // opening and closing pieces of an enumerator part; 0 none
};
static_assert(sizeof(tagAnalysisItem) == 224);
static_assert(offsetof(tagAnalysisItem, article) == 0);
static_assert(offsetof(tagAnalysisItem, text) == 144);
static_assert(offsetof(tagAnalysisItem, categories) == 208);
static_assert(offsetof(tagAnalysisItem, flags) == 212);
static_assert(offsetof(tagAnalysisItem, readingBits) == 216);
static_assert(offsetof(tagAnalysisItem, number) == 220);
static_assert(offsetof(tagAnalysisItem, parent) == 221);
static_assert(offsetof(tagAnalysisItem, pieceNumbers) == 222);

inline constexpr int VELT_FEATURE_SET_BYTES = 32;
inline constexpr int VELT_FEATURE_MAX_BITS = 255;

// The set of feature combinations a reading allows.
struct tagFeatureSet {
    uint32_t kind;                        // set and read by the language rules; copied along
    uint32_t categoryMask;                // bit i: category i takes part (categories 0 to 3)
    uint32_t furtherWord;                 // copied along
    uint8_t bitCount;                     // N, the number of combinations
    uint8_t bits[VELT_FEATURE_SET_BYTES]; // bit k = byte k / 8, bit k % 8; bits from N on are 0
};
static_assert(sizeof(tagFeatureSet) == 48);
static_assert(offsetof(tagFeatureSet, kind) == 0);
static_assert(offsetof(tagFeatureSet, categoryMask) == 4);
static_assert(offsetof(tagFeatureSet, furtherWord) == 8);
static_assert(offsetof(tagFeatureSet, bitCount) == 12);
static_assert(offsetof(tagFeatureSet, bits) == 13);

// What RestrictFeatureSet lets through: for each category of the mask, the values it allows
// (same bit positions as the category's value mask).
struct tagFeatureSelector {
    uint32_t categoryMask;
    uint16_t values[VELT_FEATURE_CATEGORIES];
};
static_assert(sizeof(tagFeatureSelector) == 12);
static_assert(offsetof(tagFeatureSelector, values) == 4);

// Modes of the bit operations.
inline constexpr int VELT_FEATURE_COPY = 0;
inline constexpr int VELT_FEATURE_COPY_INVERTED = 1;
inline constexpr int VELT_FEATURE_OR = 2;
inline constexpr int VELT_FEATURE_AND = 3;

// The small operations answer 1 when done and 0 when refused; a missing set is refused.

// Copies the set to array[*count] when *count is below the capacity (1); *count goes up in
// either case, so a caller that ran out of room learns the room it needs (0 when it did not fit).
int AppendFeatureSet(const tagFeatureSet* set, tagFeatureSet* array, int32_t* count,
                     int32_t capacity);
// 0 when the category masks differ; else CopyAllFeatureBits from other's bits with the mode.
int CombineFeatureSets(tagFeatureSet* set, const tagFeatureSet* other, int mode);
// Over the (N + 7) / 8 bytes: mode 0 copy, 1 copy inverted, 2 OR, 3 AND; then the bits from N
// on are cleared. An unknown mode changes no bit.
int CopyAllFeatureBits(tagFeatureSet* set, const uint8_t* bits, int mode);
// 0 when k is not below N.
int SetFeatureBit(tagFeatureSet* set, int32_t k);
// Source bit i goes to target bit position + i: mode 0 copy, 1 copy inverted, 2 set where the
// source bit is 1, 3 clear where it is 0. 0 when position + count exceeds N.
int CopyFeatureBits(tagFeatureSet* set, int32_t position, const uint8_t* bits, int32_t count,
                    int mode);
// 0 when position + count exceeds N.
int ClearFeatureBits(tagFeatureSet* set, int32_t position, int32_t count);
// Clears the 32 bytes and sets bits 0 to N - 1.
int FillFeatureSet(tagFeatureSet* set);
// Clears the 32 bytes.
int ClearFeatureSet(tagFeatureSet* set);
// 1 when none of bits 0 to N - 1 is set (bits from N on are not looked at); 1 for a missing set.
int IsFeatureSetEmpty(const tagFeatureSet* set);

// Combination numbering over a morphology's four-entry category table.

// N for a category mask: the product of the value counts; -1 when the mask names a category
// beyond 3, a category without values, or the product exceeds 255.
int32_t FeatureCombinationCount(const tagFeatureCategory* table, uint32_t mask);
// s(i) of category i within the mask; 0 when i is not in the mask or the mask is unusable.
int32_t FeatureStride(const tagFeatureCategory* table, uint32_t mask, int category);
// Value number of the category in combination k; -1 when i is not in the mask or the mask is
// unusable.
int32_t FeatureValueNumber(const tagFeatureCategory* table, uint32_t mask, int category, int32_t k);
// Bit of the category's value mask that stands for value number v; 0 when there is none.
uint16_t FeatureValueBit(const tagFeatureCategory* table, int category, int32_t valueNumber);
// Combination number of the given value numbers (one per category, index 0 to 3; entries for
// categories outside the mask are ignored); -1 when a value number is out of range or the mask
// is unusable.
int32_t FeatureCombination(const tagFeatureCategory* table, uint32_t mask,
                           const int32_t* valueNumbers);
// Makes an empty set over the mask with N from the table: kind and further word 0. 0 (set
// cleared) when the mask is unusable.
int InitFeatureSet(tagFeatureSet* set, const tagFeatureCategory* table, uint32_t mask);

// The two feature-set operations of the morphology, over its category table. CVELT_Morf calls
// them with its own table (qualify the call with :: inside the class, whose slots carry the
// same names). *nonEmpty (optional) starts at 0 and is 1 on success when the resulting set has
// a bit set.

// Keeps the combinations whose values the selector allows; the selector's mask names the
// categories it constrains. Mode: how the mask of allowed combinations is applied (0 copy,
// 1 inverted, 2 OR, 3 AND). Without a selector (or with mask 0) modes 0 and 2 fill the set,
// mode 1 clears it, others leave it. 50 for a missing set, mask 0 or N 0, a mask beyond
// categories 0 to 3 or a category without values, or a selector naming a category outside the
// set's mask.
tagVELTErrorCode RestrictFeatureSet(const tagFeatureCategory* table, tagFeatureSet* set,
                                    const tagFeatureSelector* selector, int mode,
                                    int32_t* nonEmpty);
// Keeps the values of the categories in keepMask and spreads the others: target becomes target
// AND the source widened over every category not kept. 50 when a set is missing, the masks
// differ, keepMask leaves the mask, or the mask goes beyond categories 0 to 3 or names a
// category without values.
tagVELTErrorCode ProjectFeatureSet(const tagFeatureCategory* table, tagFeatureSet* target,
                                   const tagFeatureSet* source, uint32_t keepMask,
                                   int32_t* nonEmpty);

// IsSameArticle of the two articles; when both readings have the group index -2 their texts
// must also be byte-equal. 0 when either reading is missing.
int IsSameAnalysisItem(const tagAnalysisItem* first, const tagAnalysisItem* second);
