// The Russian feature sets: which grammatical combinations a set of matched forms stands for,
// so that the analysis can test whether two words agree.
#include <cstring>
#include <initializer_list>

#include "morph/lang/featuresrus.h"

#include "morph/analysis.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

namespace {

// These offsets add up to a bit number: animacy half, gender, plural, case. Animate, gender 1,
// plural, case 2 is 36 + 12 + 6 + 2 = 56.
constexpr int32_t kAnimate = 36;
constexpr int32_t kGenderBlock = 12;
constexpr int32_t kPluralBlock = 6;
constexpr int32_t kCases = 6;
constexpr int32_t kNounForms = 12;
constexpr int32_t kAdjectiveForms = 21;
// No real bit can have this number, since nine bytes end at bit 71.
constexpr uint8_t kAllBits = 255; // row marker: every bit

// The bits of each adjective form.
struct BitRow {
    uint8_t bits[9];
};

constexpr BitRow Row(std::initializer_list<int> bits) {
    BitRow row{};
    for (const int b : bits) {
        if (b == kAllBits) {
            // Skipping the normal path matters here: 255 / 8 is 31, far outside the nine bytes.
            for (uint8_t& byte : row.bits)
                byte = 0xFF;
            continue;
        }
        // Bit 39 lands in byte 4 as its bit 7. A number past 71 in the constexpr table would fail
        // to compile.
        row.bits[b / 8] = static_cast<uint8_t>(row.bits[b / 8] | 1 << (b % 8));
    }
    return row;
}

// Indexed by form number. In row 1, bits 1 and 25 are case 1 singular of genders 0 and 2, 37 and
// 61 repeat them in the animate half, and 39 (36 + 3) adds case 3 for animate gender 0 alone.
constexpr BitRow kAdjectiveTable[kAdjectiveForms] = {
    Row({0, 3, 36}),
    Row({24, 27, 60, 63}),
    Row({1, 25, 37, 39, 61}),
    Row({2, 26, 38, 62}),
    Row({4, 28, 40, 64}),
    Row({5, 29, 41, 65}),
    Row({12, 48}),
    Row({13, 14, 16, 17, 49, 50, 52, 53}),
    Row({15, 51}),
    Row({6, 9, 18, 21, 30, 33, 42, 54, 66}),
    Row({7, 11, 19, 23, 31, 35, 43, 45, 47, 55, 57, 59, 67, 69, 71}),
    Row({8, 20, 32, 44, 56, 68}),
    Row({10, 22, 34, 46, 58, 70}),
    Row({0, 3, 36}),
    Row({12, 48}),
    Row({24, 27, 60, 63}),
    Row({6, 9, 18, 21, 30, 33, 42, 54, 66}),
    Row({kAllBits}),
    Row({16, 52}),
    Row({46, 47, 48, 49, 50, 51, 58, 59, 60, 61, 62, 63, 70, 71}),
    Row({0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 22, 23, 24, 25, 26, 27, 34, 35, 36, 37, 38, 39}),
};

// The blocks of six cases a numeral stands for, by its class attribute / 2.
constexpr uint16_t Blocks(std::initializer_list<int> blocks) {
    uint16_t mask = 0;
    for (const int b : blocks)
        mask = static_cast<uint16_t>(mask | 1 << b);
    return mask;
}
// Block i covers bits 6i to 6i + 5. Attributes 4 and 5 both halve to index 2, whose blocks 4 and
// 10 cover bits 24 to 29 and 60 to 65.
constexpr uint16_t kNumeralBlocks[16] = {
    Blocks({6}),
    Blocks({0}),
    Blocks({4, 10}),
    Blocks({2, 8}),
    Blocks({7, 11}),
    Blocks({1, 5}),
    Blocks({9}),
    Blocks({3}),
    Blocks({7, 9, 11}),
    Blocks({1, 3, 5}),
    Blocks({1, 3, 5, 7, 9, 11}),
    Blocks({1, 5, 7, 11}),
    Blocks({3, 9}),
    Blocks({2}),
    Blocks({1}),
    Blocks({}),
};

// Short forms: masculine, feminine, neuter, and the plural.
constexpr int kShortBits[4][2] = {{2, 38}, {15, 51}, {26, 62}, {50, 53}};

// Has to run before any bit is set: it wipes the whole set, and the bit count it stores is the
// limit for the kind.
void StartSet(tagFeatureSet* set, uint32_t kind) {
    std::memset(set, 0, sizeof *set);
    set->kind = kind;
    (void)RusFeatureLayout(kind, &set->categoryMask,
                           &set->bitCount); // every kind made here is known
}

// An empty set is dropped without being counted. True means the set had bits, not that it fitted
// into out.
bool Append(const tagFeatureSet& set, tagFeatureSet* out, int32_t* outCount, int32_t capacity) {
    if (IsFeatureSetEmpty(&set)) return false;
    // AppendFeatureSet counts a set that does not fit, which the caller reports as 54.
    (void)AppendFeatureSet(&set, out, outCount, capacity);
    return true;
}

// Genders 0, 1 and 2 map to the neighbouring flags 0x10, 0x20 and 0x40.
uint32_t GenderFlag(int g) {
    return 0x10u << g;
}

// The adjective-table bits of the matched forms; with a noun use only the half of its animacy.
bool AdjFeatureBits(tagFeatureSet* set, const tagMatchRecord* records, int32_t count,
                    const tagArticleInfo& info) {
    // The result is the union over all matched forms, so an ambiguous form keeps every reading;
    // form numbers outside the table are skipped.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t f = records[i].form;
        if (f < 0 || f >= kAdjectiveForms) continue;
        for (int b = 0; b < 9; ++b)
            set->bits[b] = static_cast<uint8_t>(set->bits[b] | kAdjectiveTable[f].bits[b]);
    }
    // kAnimate serves both as the start of the upper half and as the length of either half. With
    // both animacy flags nothing is cleared; with neither, both halves go and the function returns
    // false.
    if (info.flags & VELT_AI_SUBSTANTIVIZED) {
        if (!(info.flags & VELT_AI_ANIMATE)) (void)ClearFeatureBits(set, kAnimate, kAnimate);
        if (!(info.flags & VELT_AI_INANIMATE)) (void)ClearFeatureBits(set, 0, kAnimate);
    }
    return !IsFeatureSetEmpty(set);
}

} // namespace

bool PrepositionFeatureBits(tagFeatureSet* set, const tagMatchRecord* records, int32_t count) {
    // A preposition's form is the case it governs, in either number, every gender and both
    // animacies: bit c + 6k for each of the twelve blocks (в домах links as в доме does).
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = records[i].form;
        if (c < 0 || c >= kCases) continue;
        // Form 5 sets bits 5, 11, 17 and so on up to 71.
        for (int32_t block = 0; block < VELT_RUS_FEATURE_BITS / kCases; ++block)
            (void)SetFeatureBit(set, c + kCases * block);
        any = true;
    }
    return any;
}

// Kinds fall into three layouts: agreeing kinds share the case, gender and animacy bits, verb
// kinds have one bit per form, and the rest a single bit. For an unknown kind it returns false and
// leaves both outputs untouched; either output may be null.
bool RusFeatureLayout(uint32_t kind, uint32_t* categoryMask, uint8_t* bitCount) {
    uint32_t mask = 0;
    uint8_t bits = 1;
    switch (kind) {
    case VELT_RFK_NOUN:
    case VELT_RFK_ADJECTIVE:
    case VELT_RFK_PREPOSITION:
    case VELT_RFK_PRONOMINAL:
    case VELT_RFK_PERSONAL:
    case VELT_RFK_ORDINAL:
    case VELT_RFK_QUANTITATIVE:
    case VELT_RFK_COLLECTIVE:
    case VELT_RFK_QUANTITATIVE_0:
    case VELT_RFK_COLLECTIVE_0:
    case VELT_RFK_PARTICIPLE:
        mask = 15;
        bits = VELT_RUS_FEATURE_BITS;
        break;
    case VELT_RFK_IMPERFECTIVE:
    case VELT_RFK_IMPERFECTIVE + VELT_RFK_MARKED:
        bits = 20;
        break;
    case VELT_RFK_PERFECTIVE:
    case VELT_RFK_PERFECTIVE + VELT_RFK_MARKED:
        bits = 17;
        break;
    // These keep the defaults set above, a zero mask and one bit.
    case 3:
    case 11:
    case VELT_RFK_OTHER:
    case 13:
    case 14:
    case VELT_RFK_518:
        break;
    default:
        return false;
    }
    if (categoryMask) *categoryMask = mask;
    if (bitCount) *bitCount = bits;
    return true;
}

tagVELTErrorCode CVELT_MorfRus::RestrictFeatureSet(tagFeatureSet* set,
                                                   const tagFeatureSelector* selector, int32_t mode,
                                                   int32_t* nonEmpty) {
    if (nonEmpty) *nonEmpty = 0;
    if (!set) return VELT_E_BAD_ARGUMENT;
    // The mask and bit count are derived again from the kind, so whatever the caller left in those
    // two fields does not reach the base.
    if (!RusFeatureLayout(set->kind, &set->categoryMask, &set->bitCount))
        return VELT_E_BAD_ARGUMENT;
    return CVELT_Morf::RestrictFeatureSet(set, selector, mode, nonEmpty);
}

tagVELTErrorCode CVELT_MorfRus::GetItemFeatureSets(const tagAnalysisItem* item,
                                                   const tagMatchRecord* records, int32_t count,
                                                   tagFeatureSet* out, int32_t* outCount,
                                                   int32_t capacity) {
    if (outCount) *outCount = 0;
    if (!item || !outCount || count < 0 || (count > 0 && !records) || capacity < 0 ||
        (capacity > 0 && !out))
        return VELT_E_BAD_ARGUMENT;
    // GetArticleInfo gets a copy because the item is const. The same copy goes on to
    // RusFeatureSets, which needs the group looked up in it.
    _VELT_Article article = item->article;
    tagArticleInfo info;
    const tagVELTErrorCode got = GetArticleInfo(&article, &info);
    if (got != VELT_OK) return got;
    return RusFeatureSets(this, article, info, records, count, out, outCount, capacity);
}

// Picks the bit layout by word group and appends at most one set, except for a substantivized
// ordinal, which can give two. info is taken by value because that branch changes its flags.
tagVELTErrorCode RusFeatureSets(CVELT_MorfRus* morf, const _VELT_Article& article,
                                tagArticleInfo info, const tagMatchRecord* records, int32_t count,
                                tagFeatureSet* out, int32_t* outCount, int32_t capacity) {
    *outCount = 0;
    const int16_t group = article.groupIndex;
    const int16_t first = ClassNumber(article, 1);
    tagFeatureSet set;
    // A return inside the callback skips only the current form, like continue in a loop.
    const auto forEachForm = [&](auto&& use) {
        for (int32_t i = 0; i < count; ++i)
            use(static_cast<int32_t>(records[i].form));
    };

    switch (group) {
    case VELT_RUS_NOUN: {
        StartSet(&set, VELT_RFK_NOUN);
        // A noun goes into one half only, and the animate flag decides. Inanimate, gender 2, form
        // 7 sets 0 + 24 + 7 = 31, which is plural case 1.
        const int32_t base = (info.flags & VELT_AI_ANIMATE) ? kAnimate : 0;
        forEachForm([&](int32_t k) {
            if (k < 0 || k >= kNounForms) return;
            for (int g = 0; g < 3; ++g)
                if (info.flags & GenderFlag(g))
                    (void)SetFeatureBit(&set, base + g * kGenderBlock + k);
        });
        if (count) (void)Append(set, out, outCount, capacity);
        break;
    }
    case VELT_RUS_ADJECTIVE:
    case VELT_RUS_PRONOUN_ADJ:
    case VELT_RUS_ORDINAL: {
        if (group == VELT_RUS_ADJECTIVE) {
            int shortForm = -1;
            // The first rule match with form 13 to 15 and no VELT_RUS_FOLK_E decides. The loop
            // after it runs only if none was found, so form 14 means row 1 without that flag and
            // row 3 with it.
            for (int32_t i = 0; i < count && shortForm < 0; ++i) {
                const int32_t f = records[i].form;
                const uint32_t flags = records[i].flags;
                if (f >= 13 && f <= 15 && (flags & VELT_RUS_MATCH_RULE) &&
                    !(flags & VELT_RUS_FOLK_E))
                    shortForm = f - 13;
            }
            for (int32_t i = 0; i < count && shortForm < 0; ++i)
                if (records[i].form == 14 && (records[i].flags & VELT_RUS_MATCH_RULE) &&
                    (records[i].flags & VELT_RUS_FOLK_E))
                    shortForm = 3;
            if (shortForm >= 0) {
                StartSet(&set, VELT_RFK_ADJECTIVE);
                (void)SetFeatureBit(&set, kShortBits[shortForm][0]);
                (void)SetFeatureBit(&set, kShortBits[shortForm][1]);
                (void)Append(set, out, outCount, capacity);
                // A short form settles the word: the other matched forms add no full-form set.
                break;
            }
        }
        if (info.flags & VELT_AI_SUBSTANTIVIZED) {
            StartSet(&set, VELT_RFK_NOUN);
            if (AdjFeatureBits(&set, records, count, info))
                (void)Append(set, out, outCount, capacity);
            // Only an ordinal goes on to a second set, as a numeral beside its noun use.
            if (group != VELT_RUS_ORDINAL) break;
            // With the substantivized flag gone, AdjFeatureBits skips its animacy filter, so the
            // second set keeps both halves.
            info.flags &= ~(VELT_AI_SUBSTANTIVIZED | VELT_AI_INANIMATE | VELT_AI_ANIMATE);
        }
        uint32_t kind = group == VELT_RUS_PRONOUN_ADJ ? VELT_RFK_PRONOMINAL
                        : group == VELT_RUS_ORDINAL   ? VELT_RFK_ORDINAL
                                                      : VELT_RFK_ADJECTIVE;
        // The count is checked before the fourth class number is read. Its bit 0x80 overrides the
        // kind chosen by group, including pronominal and ordinal.
        if (ClassCountOf(article) >= 4 && (ClassNumber(article, 4) & 0x80))
            kind = VELT_RFK_PARTICIPLE;
        StartSet(&set, kind);
        if (AdjFeatureBits(&set, records, count, info)) (void)Append(set, out, outCount, capacity);
        break;
    }
    case VELT_RUS_PREPOSITION:
        StartSet(&set, VELT_RFK_PREPOSITION);
        (void)PrepositionFeatureBits(&set, records, count);
        (void)Append(set, out, outCount, capacity);
        break;
    case VELT_RUS_PERSONAL_PRONOUN: {
        StartSet(&set, VELT_RFK_PERSONAL);
        // The form gives only the case here; number and animacy come from the article. Animate
        // plural, gender 0, case 3 sets 36 + 6 + 3 = 45.
        const int32_t base = ((info.flags & VELT_AI_ANIMATE) ? kAnimate : 0) +
                             ((info.flags & VELT_AI_PLURAL) ? kPluralBlock : 0);
        forEachForm([&](int32_t k) {
            if (k < 0 || k >= kCases) return;
            for (int g = 0; g < 3; ++g)
                if (info.flags & GenderFlag(g))
                    (void)SetFeatureBit(&set, base + g * kGenderBlock + k);
        });
        (void)Append(set, out, outCount, capacity);
        break;
    }
    case VELT_RUS_QUANTITATIVE:
    case VELT_RUS_COLLECTIVE: {
        const uint8_t attribute = morf->GetClassAttribute(first);
        // The attribute's low bit matters only when the very first record has form 0; later
        // records are not looked at.
        const bool formZero = (attribute & 1) && count > 0 && records[0].form == 0;
        uint32_t kind =
            group == VELT_RUS_QUANTITATIVE ? VELT_RFK_QUANTITATIVE : VELT_RFK_COLLECTIVE;
        if (formZero)
            kind = group == VELT_RUS_QUANTITATIVE ? VELT_RFK_QUANTITATIVE_0 : VELT_RFK_COLLECTIVE_0;
        StartSet(&set, kind);
        const int32_t half = attribute / 2;
        // An attribute of 32 or more lies past the table and gets no blocks, so its set stays
        // empty and Append drops it.
        const uint16_t blocks = half < 16 ? kNumeralBlocks[half] : 0;
        // Attribute 9 halves to 4, blocks 7 and 11, so form 1 sets bits 43 and 67.
        forEachForm([&](int32_t k) {
            if (k < 0 || k >= kCases) return;
            for (int32_t i = 0; i < 12; ++i)
                if (blocks & (1 << i)) (void)SetFeatureBit(&set, k + i * kCases);
        });
        (void)Append(set, out, outCount, capacity);
        break;
    }
    case VELT_RUS_IMPERFECTIVE:
    case VELT_RUS_PERFECTIVE: {
        uint32_t kind =
            group == VELT_RUS_IMPERFECTIVE ? VELT_RFK_IMPERFECTIVE : VELT_RFK_PERFECTIVE;
        // The marked kinds have the same bit count as the plain ones, so only the kind number
        // keeps them apart.
        if (info.further & VELT_AIF_VERB_MARK) kind += VELT_RFK_MARKED;
        StartSet(&set, kind);
        // A form number outside the verb's bits has none (SetFeatureBit refuses it).
        forEachForm([&](int32_t k) {
            // The form number is itself the bit number; negative ones are stopped here.
            if (k >= 0) (void)SetFeatureBit(&set, k);
        });
        (void)Append(set, out, outCount, capacity);
        break;
    }
    default:
        StartSet(&set, first == 518 ? VELT_RFK_518 : VELT_RFK_OTHER);
        // The single bit only says that something matched. Without records the set is empty and is
        // not appended.
        if (count) (void)SetFeatureBit(&set, 0);
        (void)Append(set, out, outCount, capacity);
        break;
    }
    // The count includes sets that did not fit, so on this error *outCount is the capacity needed.
    return *outCount > capacity ? VELT_E_BUFFER_TOO_SMALL : VELT_OK;
}
