/*
 * Keeps the grammatical features of a sentence's words as small tagged entries in a shared pool
 * and tests whether words agree. A long entry is a kind byte and a bitmap over 72 combinations,
 * numbered 36 * animacy + 12 * gender + 6 * number + case. AddFeatureEntry makes an entry and the
 * Set functions fill it; the agreement tests widen one bitmap over the features that need not
 * match and intersect it with another. context->firstEntry separates earlier words from the
 * current one, so it must be right before an entry is added. Word lists in code page 866 steer the
 * special cases.
 */
#include "engines/grammar/gram_features.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_units.h"
#include "morph/article.h"
#include "morph/morftables.h"

namespace velt::gram {
namespace {

// Bound on the form or case lists the Set functions take; Bitmap refuses a longer one.
constexpr int kMaxValues = 30;

// Bits run from the top of each byte: combination 13 is byte 1, mask 0x04. There is no range
// check, so k must lie in 0 to 71.
bool BitIn(const uint8_t* bitmap, int k) {
    return (bitmap[k / 8] & (0x80 >> (k % 8))) != 0;
}
void SetBit(uint8_t* bitmap, int k) {
    bitmap[k / 8] = static_cast<uint8_t>(bitmap[k / 8] | (0x80 >> (k % 8)));
}

// The combinations of the form patterns, by form number.
const std::vector<std::vector<int>>& FormPatterns() {
    // The index is the form number, the values are combination numbers. Form 2 holds 1 and 25
    // (genitive singular, masculine and neuter), the same pair for animates, 37 and 61, and 39,
    // the animate masculine accusative that looks like the genitive.
    static const std::vector<std::vector<int>> patterns = [] {
        std::vector<std::vector<int>> p(19);
        // Forms 13, 14, 15 and 16 reuse the sets of the nominative forms 0, 6, 1 and 9.
        p[0] = p[13] = {0, 3, 36};
        p[1] = p[15] = {24, 27, 60, 63};
        p[2] = {1, 25, 37, 39, 61};
        p[3] = {2, 26, 38, 62};
        p[4] = {4, 28, 40, 64};
        p[5] = {5, 29, 41, 65};
        p[6] = p[14] = {12, 48};
        p[7] = {13, 14, 16, 17, 49, 50, 52, 53};
        p[8] = {15, 51};
        p[9] = p[16] = {6, 9, 18, 21, 30, 33, 42, 54, 66};
        p[10] = {7, 11, 19, 23, 31, 35, 43, 45, 47, 55, 57, 59, 67, 69, 71};
        p[11] = {8, 20, 32, 44, 56, 68};
        p[12] = {10, 22, 34, 46, 58, 70};
        // Form 17 fits any combination, so it meets any set that is not empty.
        for (int k = 0; k < kFeatureCombinations; ++k)
            p[17].push_back(k);
        p[18] = {16, 52};
        return p;
    }();
    return patterns;
}

// Bit b of a word stands for the six cases from combination 6 * b on. 0x410 has bits 4 and 10:
// neuter singular, 24 to 29 for inanimates and 60 to 65 for animates. The last word is 0 and
// yields no combination.
const uint16_t kAttributeBlocks[16] = {0x040, 0x001, 0x410, 0x104, 0x880, 0x022, 0x200, 0x008,
                                       0xA80, 0x02A, 0xAAA, 0x8A2, 0x208, 0x004, 0x002, 0x000};

} // namespace

// Turns this file's UTF-8 literals into the code page 866 bytes that word texts are compared with.
// It reads ASCII and two-byte sequences, so literals must stay within those.
std::string Cp866(const char* utf8) {
    std::string out;
    for (size_t i = 0; utf8[i];) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // "б" is D0 B1: 0x10 << 6 | 0x31 gives 0x431, which becomes 0xA1. Code page 866 splits the
        // small letters into 0xA0-0xAF and 0xE0-0xEF, hence the separate branch from 0x440; ё is
        // folded into е.
        const unsigned cp = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        i += 2;
        if (cp >= 0x410 && cp <= 0x42F)
            out += static_cast<char>(0x80 + (cp - 0x410));
        else if (cp >= 0x430 && cp <= 0x43F)
            out += static_cast<char>(0xA0 + (cp - 0x430));
        else if (cp >= 0x440 && cp <= 0x44F)
            out += static_cast<char>(0xE0 + (cp - 0x440));
        else if (cp == 0x451)
            out += static_cast<char>(0xA5);
        else
            out += '?';
    }
    return out;
}

namespace {

using WordList = std::vector<std::string>;
WordList Words(std::initializer_list<const char*> words) {
    WordList out;
    for (const char* w : words)
        out.push_back(Cp866(w));
    return out;
}

const std::vector<WordList>& Lists() {
    // The position is the list number; the empty list at 0 lets numbers 1 to 16 index directly. In
    // lists 1, 4 and 6 the order of words matters too: IsLemmaInWordList turns a word's place into
    // a mark bit or a result number, so an inserted word shifts the meaning of those after it.
    static const std::vector<WordList> lists = {
        {},
        Words({"тьма", "один", "одна", "одно", "какой", "такой", "другой", "тьмущая",
               "единственный", "одинешенек", "одинехонек", "два", "две", "полтора", "полторы",
               "никакой", "сякой"}),
        Words({"белый", "буйный", "добрый", "красный", "синий", "одинешенек", "одинехонек"}),
        Words({"быть", "буду", "стать", "родиться", "оказаться", "совершиться"}),
        Words({"какой", "который", "каковой"}),
        Words({"самый", "лучший", "худший", "наилучший", "наихудший", "главный", "наибольший",
               "наименьший", "каждый", "любой", "последний"}),
        Words({"который", "чей"}),
        Words({"один", "одна", "одно"}),
        Words({"другой"}),
        Words({"должный"}),
        Words({"сильный", "слабый"}),
        Words({"отдать", "воздать", "отдавать", "воздавать"}),
        Words({"августейший", "всеподданнейший", "дальнейший", "христианнейший"}),
        Words({"миг",          "мгновение", "мгновенье", "наносекунда", "микросекунда",
               "миллисекунда", "секунда",   "минута",    "час",         "день",
               "неделя",       "месяц",     "год",       "лето",        "десятилетие",
               "век",          "время",     "миллиметр", "сантиметр",   "метр",
               "километр",     "верста",    "миля",      "лье",         "парсек",
               "миллилитр",    "литр",      "класс"}),
        Words({"одинешенек", "одинехонек"}),
        Words({"весь"}),
        Words({"старший"}),
    };
    return lists;
}

// Kinds 16 and 17 carry a three-byte mask of form numbers instead, and 4, 19 and 22 are made as
// short entries. The index must already be known to be valid; callers fetch the entry through
// FeatureEntry first.
bool EntryHasBitmap(const GramSentenceContext* context, int index) {
    const uint8_t kind = EntryBaseKind(context->entryPool[context->entryAt[index]]);
    return kind != 16 && kind != 17 && kind != 22 && kind != 19 && kind != 4;
}

} // namespace

// Order 0 counts from the top of each byte, as BitIn does, any other value from the bottom: bit 10
// is byte 1 with mask 0x20 or 0x04. The length is in bytes, and a bit outside it reads as unset.
bool TestMaskBit(const uint8_t* mask, int length, int bit, int order) {
    if (!mask || bit < 0 || length <= 0 || bit >= 8 * length) return false;
    const uint8_t b = static_cast<uint8_t>(order ? 1u << (bit % 8) : 0x80u >> (bit % 8));
    return (mask[bit / 8] & b) != 0;
}
// A bit outside the mask is dropped without a sign to the caller; a three-byte mask keeps bits 0
// to 23.
void SetMaskBit(uint8_t* mask, int length, int bit, int order) {
    if (!mask || bit < 0 || length <= 0 || bit >= 8 * length) return;
    mask[bit / 8] |= static_cast<uint8_t>(order ? 1u << (bit % 8) : 0x80u >> (bit % 8));
}
void ClearMaskBit(uint8_t* mask, int length, int bit, int order) {
    if (!mask || bit < 0 || length <= 0 || bit >= 8 * length) return;
    mask[bit / 8] &= static_cast<uint8_t>(~(order ? 1u << (bit % 8) : 0x80u >> (bit % 8)));
}

// Goes through the offset table, so an index can come to mean another entry once
// FindOrAddFeatureEntry exchanges two offsets, while a pointer taken earlier still points at the
// same bytes.
uint8_t* FeatureEntry(GramSentenceContext* context, int index) {
    if (!context || index < 0 || index >= context->entryCount) return nullptr;
    return context->entryPool + context->entryAt[index];
}

// Searches the current word's entries, from firstEntry on, and appends a zeroed one if the kind is
// not there yet; both cases return 0. *moved stays -1 unless a new entry of kind 0 was exchanged
// with the word's first, when it is the distance. With firstEntry 5 and a new entry at 7, the new
// one becomes 5, the old first becomes 7 and *moved is 2.
int32_t FindOrAddFeatureEntry(GramSentenceContext* context, uint8_t kind, int length, int* index,
                              int* moved) {
    *index = -1;
    *moved = -1;
    if (!context || length < 1 || length > kEntryLong) return VELT_E_OUT_OF_MEMORY;
    for (int i = std::max<int>(context->firstEntry, 0); i < context->entryCount; ++i) {
        // The whole kind byte is compared, bit 7 included, so an entry marked as part of a
        // compound is not found under its plain kind.
        if (context->entryPool[context->entryAt[i]] == kind) {
            *index = i;
            return 0;
        }
    }
    // The limits are tested before anything changes, so a failure leaves the pool as it was.
    if (context->entryCount >= context->entryLimit || context->entryCount >= kFeatureEntryLimit ||
        context->poolUsed + length > context->poolSize)
        return VELT_E_OUT_OF_MEMORY;
    const int at = context->entryCount++;
    context->entryAt[at] = static_cast<uint16_t>(context->poolUsed);
    std::memset(context->entryPool + context->poolUsed, 0, static_cast<size_t>(length));
    context->entryPool[context->poolUsed] = kind;
    context->poolUsed = static_cast<int16_t>(context->poolUsed + length);
    *index = at;
    // A word's first noun entry stands first.
    if (kind == 0 && at > context->firstEntry && !context->entrySwapLock &&
        context->firstEntry >= 0) {
        // Exchanges the offsets and leaves the bytes of both entries in place.
        std::swap(context->entryAt[at], context->entryAt[context->firstEntry]);
        *moved = at - context->firstEntry;
        *index = context->firstEntry;
    }
    return 0;
}

// Notes in the reading's mask which entry the reading led to. Returns the entry's index, or -1
// when there is no room or the arguments do not fit; the reading is then untouched.
int AddFeatureEntry(GramSentenceContext* context, uint8_t kind, int length,
                    SentenceReading* reading) {
    int index = -1, moved = -1;
    if (FindOrAddFeatureEntry(context, kind, length, &index, &moved) != 0) return -1;
    if (reading) {
        WordLookUpBuffer* buffer = context->lookUp;
        const int part = context->partIndex ? 1 : 0;
        // Mask bits count from the word's first entry: index 7 with firstEntry 5 is bit 2. The
        // mask has three bytes, so places from 24 on are not recorded.
        int bit = index - context->firstEntry;
        // An earlier move exchanged the first entry with another: that one's bit follows it.
        if (buffer && buffer->preferred[part] && bit == buffer->preferred[part]) bit = 0;
        SetMaskBit(reading->entryMask, 3, bit, 0);
        if (buffer && moved > 0) buffer->preferred[part] = static_cast<uint8_t>(moved);
    }
    return index;
}

// The length counts the bytes after the kind byte and must not exceed what the entry was added
// with.
void SetEntryFeature(GramSentenceContext* context, int index, int length, int bit) {
    uint8_t* entry = FeatureEntry(context, index);
    if (!entry || length < 0 || bit < 0) return;
    SetMaskBit(entry + 1, length, bit, 0);
}

namespace {

// Common gate of the setters: null for a list length outside 0 to 30, for a bad index and for a
// kind without a bitmap. They report that null as VELT_E_OUT_OF_MEMORY, so this code need not mean
// a full pool.
uint8_t* Bitmap(GramSentenceContext* context, int index, int count) {
    if (count < 0 || count > kMaxValues) return nullptr;
    uint8_t* entry = FeatureEntry(context, index);
    if (!entry || !EntryHasBitmap(context, index)) return nullptr;
    return entry + 1;
}

} // namespace

// Forms are numbers 0 to 11, case plus 6 for the plural; higher ones are skipped. Flags 0x10, 0x20
// and 0x40 select the genders, and a word with several gets its forms in each. Flag 4 moves them
// to the animate half. Flags 0x24 with form 2 give 36 + 12 + 2 = 50, the animate feminine dative
// singular.
int32_t SetNounFeatures(GramSentenceContext* context, int index, uint8_t articleFlags,
                        const int16_t* classes, int classCount, const uint8_t* forms, int count) {
    uint8_t* bitmap = Bitmap(context, index, count);
    if (!bitmap || (count > 0 && !forms)) return VELT_E_OUT_OF_MEMORY;
    const int animate = (articleFlags & 4) ? 1 : 0;
    for (int gender = 0; gender < 3; ++gender) {
        if (!(articleFlags & (0x10 << gender))) continue;
        for (int i = 0; i < count; ++i) {
            const int n = forms[i];
            if (n > 11) continue;
            const int base = 36 * animate + 12 * gender;
            SetBit(bitmap, base + n);
            // The dative singular that also serves as genitive or prepositional.
            if (n == 2 && classes && classCount > 4) {
                // For a dative at 50, the value 1 in classes[4] adds 49 and the value 2 adds 53.
                if (classes[4] & 1) SetBit(bitmap, base + n - 1);
                if (classes[4] & 2) SetBit(bitmap, base + n + 3);
            }
        }
    }
    return 0;
}

// Takes the combinations of each form's pattern but keeps a half only if its flag is set: 8 for
// combinations below 36, 4 for the rest. Form 2 with flag 4 alone leaves 37, 39 and 61; with
// neither flag nothing is set and the call still succeeds.
int32_t SetAdjectiveFeatures(GramSentenceContext* context, int index, uint8_t articleFlags,
                             const uint8_t* forms, int count) {
    uint8_t* bitmap = Bitmap(context, index, count);
    if (!bitmap || (count > 0 && !forms)) return VELT_E_OUT_OF_MEMORY;
    for (int i = 0; i < count; ++i) {
        if (forms[i] > 18) continue;
        for (int k : FormPatterns()[forms[i]]) {
            if ((k < 36 && (articleFlags & 8)) || (k >= 36 && (articleFlags & 4)))
                SetBit(bitmap, k);
        }
    }
    return 0;
}

// Works like SetAdjectiveFeatures without the animacy filter, so both halves of a pattern go in.
// Bits are added to what the entry holds, and repeated calls collect the union.
int32_t SetFormFeatures(GramSentenceContext* context, int index, const uint8_t* forms, int count) {
    uint8_t* bitmap = Bitmap(context, index, count);
    if (!bitmap || (count > 0 && !forms)) return VELT_E_OUT_OF_MEMORY;
    for (int i = 0; i < count; ++i)
        if (forms[i] <= 18)
            for (int k : FormPatterns()[forms[i]])
                SetBit(bitmap, k);
    return 0;
}

// Number comes from the article's flag 0x800 and not from the list, which holds bare cases 0 to 5.
// Flags 0x804 with case 1 have no gender bit, so 43, 55 and 67 are set. The flags are 16 bits wide
// here because 0x800 does not fit in a byte.
int32_t SetPronounFeatures(GramSentenceContext* context, int index, uint16_t articleFlags,
                           const uint8_t* cases, int count) {
    uint8_t* bitmap = Bitmap(context, index, count);
    if (!bitmap || (count > 0 && !cases)) return VELT_E_OUT_OF_MEMORY;
    const int animate = (articleFlags & 4) ? 1 : 0;
    const int plural = (articleFlags & 0x800) ? 1 : 0;
    // A pronoun of no gender (я, ты, the genderless article of никто) goes with every gender.
    const bool genderless = (articleFlags & 0x70) == 0;
    for (int gender = 0; gender < 3; ++gender) {
        if (!genderless && !(articleFlags & (0x10 << gender))) continue;
        for (int i = 0; i < count; ++i)
            if (cases[i] < 6) SetBit(bitmap, 36 * animate + 12 * gender + 6 * plural + cases[i]);
    }
    return 0;
}

// Case 1 sets 1, 7, 13 and so on up to 67, twelve combinations in all.
int32_t SetCaseFeatures(GramSentenceContext* context, int index, const uint8_t* values, int count) {
    uint8_t* bitmap = Bitmap(context, index, count);
    if (!bitmap || (count > 0 && !values)) return VELT_E_OUT_OF_MEMORY;
    // Every number, gender and animacy of the case: a preposition governs plurals too.
    for (int i = 0; i < count; ++i)
        if (values[i] < 6)
            for (int k = 0; k < 12; ++k)
                SetBit(bitmap, values[i] + 6 * k);
    return 0;
}

// Bits 1 to 4 of the attribute pick the table word; the other bits play no part. Attribute 4 picks
// word 2, 0x410, so case 0 sets 24 and 60.
int32_t SetAttributeFeatures(GramSentenceContext* context, int index, uint8_t attribute,
                             const uint8_t* values, int count) {
    uint8_t* bitmap = Bitmap(context, index, count);
    if (!bitmap || (count > 0 && !values)) return VELT_E_OUT_OF_MEMORY;
    const uint16_t blocks = kAttributeBlocks[(attribute >> 1) & 0x0F];
    for (int b = 0; b < 12; ++b) {
        if (!(blocks >> b & 1)) continue;
        for (int i = 0; i < count; ++i)
            if (values[i] < 6) SetBit(bitmap, values[i] + 6 * b);
    }
    return 0;
}

// Serves kinds 16 and 17, which Bitmap refuses: form numbers are stored as bits themselves and not
// spread into combinations. Number 9 is mask byte 1, value 0x40. Numbers from 24 on fall outside
// the three bytes and are dropped.
int32_t SetFormNumberBits(GramSentenceContext* context, int index, const uint8_t* forms,
                          int count) {
    uint8_t* entry = FeatureEntry(context, index);
    if (!entry || count < 0 || count > kMaxValues || (count > 0 && !forms) ||
        (EntryBaseKind(entry[0]) != 16 && EntryBaseKind(entry[0]) != 17))
        return VELT_E_OUT_OF_MEMORY;
    for (int i = 0; i < count; ++i)
        SetMaskBit(entry + 1, 3, forms[i], 0);
    return 0;
}

// Value 4 sets the masculine dative, 2 the feminine accusative and 1 the neuter dative, singular
// and in both animacy halves, for instance 2 and 38. CheckShortOrComparative returns the same
// values for the same genders. The count of 0 makes Bitmap test the entry alone.
int32_t SetComparisonBits(GramSentenceContext* context, int index, uint8_t comparison) {
    uint8_t* bitmap = Bitmap(context, index, 0);
    if (!bitmap) return VELT_E_OUT_OF_MEMORY;
    if (comparison & 1) {
        SetBit(bitmap, 26);
        SetBit(bitmap, 62);
    }
    if (comparison & 2) {
        SetBit(bitmap, 15);
        SetBit(bitmap, 51);
    }
    if (comparison & 4) {
        SetBit(bitmap, 2);
        SetBit(bitmap, 38);
    }
    return 0;
}

// 50 and 53 are the animate feminine dative and prepositional singular.
int32_t SetShortFormBits(GramSentenceContext* context, int index) {
    uint8_t* bitmap = Bitmap(context, index, 0);
    if (!bitmap) return VELT_E_OUT_OF_MEMORY;
    SetBit(bitmap, 50);
    SetBit(bitmap, 53);
    return 0;
}

// With both arguments 0 no entry is made, and that counts as success. A nonzero comparison takes
// precedence; second matters when comparison is 0, and then just by being nonzero.
int32_t AddComparisonEntry(GramSentenceContext* context, uint8_t comparison, uint8_t second,
                           SentenceReading* reading) {
    if (comparison == 0 && second == 0) return 0;
    const int index = AddFeatureEntry(context, 1, kEntryLong, reading);
    if (index < 0) return VELT_E_OUT_OF_MEMORY;
    return comparison ? SetComparisonBits(context, index, comparison)
                      : SetShortFormBits(context, index);
}

// Adds an empty short entry whose kind alone carries the finding. *goOn is true from the start, so
// it stays true on an error and for forms without a special case.
int32_t AddPronounFormEntry(GramSentenceContext* context, uint8_t lookUpMode, int firstForm,
                            bool marked, SentenceReading* reading, bool* goOn) {
    *goOn = true;
    if (!context) return VELT_E_OUT_OF_MEMORY;
    // In this mode forms 13 to 16 give kinds 19, 19, 22 and 19. Going on then depends on the
    // second part's marks 0x1000 and 0x0800, which IsLemmaInWordList sets for «одинешенек» and
    // «одинехонек».
    if (lookUpMode == 5 && firstForm >= 13 && firstForm <= 16) {
        static const uint8_t kKinds[4] = {19, 19, 22, 19};
        if (AddFeatureEntry(context, kKinds[firstForm - 13], kEntryShort, reading) < 0)
            return VELT_E_OUT_OF_MEMORY;
        *goOn = (context->compoundMarks[1] & (0x1000 | 0x0800)) != 0;
        return 0;
    }
    // Form 17 clears *goOn; form 15 does so unless marked is set.
    if (firstForm == 15 || firstForm == 17) {
        if (AddFeatureEntry(context, 4, kEntryShort, reading) < 0) return VELT_E_OUT_OF_MEMORY;
        *goOn = marked && firstForm != 17;
    }
    return 0;
}

// A false return leaves out untouched, a true one overwrites it whole. Callers that collect
// several forms therefore fill a scratch bitmap and OR it in.
bool GetFormFeaturePattern(uint8_t* out, size_t size, int form) {
    if (!out || size < kFeatureBitmapBytes || form < 0 || form > 18) return false;
    std::memset(out, 0, kFeatureBitmapBytes);
    for (int k : FormPatterns()[form])
        SetBit(out, k);
    return true;
}

// The mask names the features that must stay as they are: 8 animacy, 4 gender, 2 number, 1 case.
// The others are freed: combination 50 (animate, feminine, singular, dative) becomes 48 to 53 with
// mask 14 and 48 to 59 with mask 12. Mask 15 copies the set. The output is cleared first, so it
// must not share memory with the input.
void ExpandFeatureSet(const uint8_t* bitmap, uint8_t mask, uint8_t* out) {
    std::memset(out, 0, kFeatureBitmapBytes);
    const auto parts = [](int k, int* a, int* g, int* n, int* c) {
        *a = k / 36;
        *g = k / 12 % 3;
        *n = k / 6 % 2;
        *c = k % 6;
    };
    for (int k = 0; k < kFeatureCombinations; ++k) {
        if (!BitIn(bitmap, k)) continue;
        int a, g, n, c;
        parts(k, &a, &g, &n, &c);
        for (int j = 0; j < kFeatureCombinations; ++j) {
            int a2, g2, n2, c2;
            parts(j, &a2, &g2, &n2, &c2);
            if ((mask & 8) && a2 != a) continue;
            if ((mask & 4) && g2 != g) continue;
            if ((mask & 2) && n2 != n) continue;
            if ((mask & 1) && c2 != c) continue;
            SetBit(out, j);
        }
    }
}

// Returns 1 when the two agree and the result is stored, 0 when they share nothing or one has no
// bitmap, else the error. The second entry alone is widened, so the result holds combinations of
// the first; callers swap the arguments to keep the other's. With mask 3, a 12 in the second
// widens to 0, 12, 24, 36, 48 and 60, meets a 0 in the first, and 0 is stored.
int32_t IntersectExpandedEntry(GramSentenceContext* context, int first, int second, uint8_t mask) {
    uint8_t* a = FeatureEntry(context, first);
    uint8_t* b = FeatureEntry(context, second);
    if (!a || !b || !EntryHasBitmap(context, first) || !EntryHasBitmap(context, second)) return 0;
    uint8_t expanded[kFeatureBitmapBytes];
    ExpandFeatureSet(b + 1, mask, expanded);
    uint8_t shared[kFeatureBitmapBytes];
    bool any = false;
    for (int i = 0; i < kFeatureBitmapBytes; ++i) {
        shared[i] = static_cast<uint8_t>(expanded[i] & a[1 + i]);
        any |= shared[i] != 0;
    }
    if (!any) return 0;
    const uint8_t kind = a[0];
    int index = -1, moved = -1;
    // Further agreeing pairs of the same kind find the same entry here, and the OR below adds up
    // their combinations.
    if (FindOrAddFeatureEntry(context, kind, kEntryLong, &index, &moved) != 0)
        return VELT_E_OUT_OF_MEMORY;
    uint8_t* target = FeatureEntry(context, index);
    for (int i = 0; i < kFeatureBitmapBytes; ++i)
        target[1 + i] |= shared[i];
    return 1;
}

namespace {

// Byte 10 follows the kind byte and the nine bitmap bytes. Kinds 16 and 17 hold a form mask
// instead of that bitmap, so they answer 0.
uint8_t Flags(const uint8_t* entry) {
    return EntryBaseKind(entry[0]) == 16 || EntryBaseKind(entry[0]) == 17 ? 0 : entry[10];
}

bool BitmapsShare(const uint8_t* a, const uint8_t* b, int bytes) {
    for (int i = 0; i < bytes; ++i)
        if (a[i] & b[i]) return true;
    return false;
}

// Undoes the mark CheckCompoundAgreement puts on the entries of both parts. It is used where the
// second part's entry is accepted as it stands and no shared entry is made.
void DropPartMark(uint8_t* entry) {
    entry[0] = static_cast<uint8_t>(entry[0] & 0x7F);
}

// Looks for one animacy, gender and case in a's singular and b's plural: 3 in a needs 9 in b.
bool HasSingularWithPlural(const uint8_t* a, const uint8_t* b) {
    for (int k = 0; k < kFeatureCombinations; ++k)
        if (k / 6 % 2 == 0 && BitIn(a, k) && BitIn(b, k + 6)) return true;
    return false;
}

} // namespace

// Compares two entries of one kind and returns 1 for agreement, 0 for none, or the error of an
// entry that could not be added. How much has to match depends on the kind.
int32_t CheckEntryPairAgreement(GramSentenceContext* context, int first, int second) {
    uint8_t* a = FeatureEntry(context, first);
    uint8_t* b = FeatureEntry(context, second);
    if (!a || !b || EntryBaseKind(a[0]) != EntryBaseKind(b[0])) return 0;
    const uint16_t m0 = context->compoundMarks[0];
    const uint16_t m1 = context->compoundMarks[1];
    switch (EntryBaseKind(a[0])) {
    case 0: {
        // The mark 0x8000 of the second part is «другой». Its noun entry counts as no match here;
        // CheckQuantityPairAgreement takes the word through its other kinds.
        if (m0 == 0 && (m1 & 0x8000)) return 0;
        // Mask 3 wants the same number and case, and flag 0x40 on either noun adds animacy. Gender
        // stays free, since the two nouns of a compound may differ in it.
        const uint8_t mask = (Flags(a) & 0x40) || (Flags(b) & 0x40) ? 11 : 3;
        const int32_t got = IntersectExpandedEntry(context, first, second, mask);
        if (got != 0) return got;
        // Combinations 0, 12 and 24 are the inanimate nominative singular of the three genders. A
        // first noun with flag 0x20 that can be read so agrees with the second whatever the
        // second's case or number.
        if ((Flags(a) & 0x20) && (BitIn(a + 1, 0) || BitIn(a + 1, 12) || BitIn(a + 1, 24))) {
            DropPartMark(b);
            return 1;
        }
        return 0;
    }
    case 11:
        // By their places in list 1 these marks are «такой» with «сякой» and «какой» with
        // «никакой»; other pairs of this kind do not count.
        if (((m0 & 0x0400) && (m1 & 0x0020)) || ((m0 & 0x0800) && (m1 & 0x0040)))
            return IntersectExpandedEntry(context, first, second, 15);
        return 0;
    case 14:
        // Mask 13 leaves the number free and holds animacy, gender and case.
        return IntersectExpandedEntry(context, first, second, 13);
    case 15:
        if (!BitmapsShare(a + 1, b + 1, kFeatureBitmapBytes)) return 0;
        DropPartMark(b);
        return 1;
    case 16:
    case 17:
        // These entries hold form numbers in three bytes, so one form number in common is enough.
        if (!BitmapsShare(a + 1, b + 1, 3)) return 0;
        DropPartMark(b);
        return 1;
    default:
        return 0;
    }
}

// Handles pairs with kind 0 or 14 first and kind 1, 11 or 14 second, chosen by the marks from list
// 1. Without a mark in either part it answers 0 at once.
int32_t CheckQuantityPairAgreement(GramSentenceContext* context, int first, int second) {
    uint8_t* a = FeatureEntry(context, first);
    uint8_t* b = FeatureEntry(context, second);
    if (!a || !b) return 0;
    const uint16_t m0 = context->compoundMarks[0];
    const uint16_t m1 = context->compoundMarks[1];
    const uint8_t ka = EntryBaseKind(a[0]);
    const uint8_t kb = EntryBaseKind(b[0]);
    if ((m0 | m1) == 0 || (kb != 1 && kb != 11 && kb != 14) || (ka != 0 && ka != 14)) return 0;
    // No mark in the first part, and «другой», «два», «две», «полтора» or «полторы» in the second,
    // as in «день-другой» or «час-два».
    if (m0 == 0 && (m1 & (0x8000 | 0x0400 | 0x0200 | 0x0100 | 0x0080))) {
        if (m1 & 0x8000) { // "другой"
            bool sharedSingular = false;
            for (int k = 0; k < kFeatureCombinations; ++k)
                if (k / 6 % 2 == 0 && BitIn(a + 1, k) && BitIn(b + 1, k)) sharedSingular = true;
            if (!sharedSingular) return 0;
            const int32_t got = IntersectExpandedEntry(context, first, second, 15);
            if (got != 1) return got;
            int index = -1, moved = -1;
            // Finds the entry IntersectExpandedEntry has just filled, as both ask for the kind in
            // a[0].
            if (FindOrAddFeatureEntry(context, a[0], kEntryLong, &index, &moved) != 0)
                return VELT_E_OUT_OF_MEMORY;
            uint8_t* made = FeatureEntry(context, index);
            // Gives each shared singular its plural too: 0 brings in 6, so the pair can stand with
            // either number.
            for (int k = 0; k < kFeatureCombinations; ++k)
                if (k / 6 % 2 == 0 && BitIn(made + 1, k)) SetBit(made + 1, k + 6);
            return 1;
        }
        // The numerals: a singular of the first with its plural in the second.
        if (!HasSingularWithPlural(a + 1, b + 1)) return 0;
        // The arguments are swapped so that the result keeps the numeral's kind and combinations.
        // Mask 13 frees the number: a 3 of the first word widens to 3 and 9, and the 9 meets the
        // numeral's plural.
        const int32_t got = IntersectExpandedEntry(context, second, first, 13);
        // The new entry starts out zeroed, so the first word's flag 0x80 has to be carried over by
        // hand.
        if (got == 1 && (Flags(a) & 0x80)) {
            int index = -1, moved = -1;
            if (FindOrAddFeatureEntry(context, b[0], kEntryLong, &index, &moved) == 0)
                FeatureEntry(context, index)[10] |= 0x80;
        }
        return got;
    }
    // «один», «одна» or «одно» followed by «другой», «единственный», «одинешенек» or «одинехонек»;
    // the result keeps the second word's kind.
    if ((m0 & (0x1000 | 0x2000 | 0x4000)) && ka == 14 && (m1 & (0x8000 | 0x2000 | 0x1000 | 0x0800)))
        return IntersectExpandedEntry(context, second, first, 15);
    // «тьма» with «тьмущая»; the result keeps the first word's kind.
    if ((m0 & 0x8000) && (m1 & 0x4000)) return IntersectExpandedEntry(context, first, second, 15);
    return 0;
}

// Entries from the firstEntry argument up to context->firstEntry belong to the first part, those
// after it to the second. With argument 4, context->firstEntry 6 and entryCount 9, entries 4 and 5
// are compared with 6, 7 and 8. Returns 1 when a pair agrees, 12 when none does, or the error.
int32_t CheckCompoundAgreement(GramSentenceContext* context, int firstEntry) {
    if (!context || firstEntry < 0 || firstEntry > context->entryCount) return VELT_E_OUT_OF_MEMORY;
    const int secondStart = std::max<int>(context->firstEntry, firstEntry);
    const int end = context->entryCount;
    for (int i = firstEntry; i < end; ++i)
        FeatureEntry(context, i)[0] |= 0x80;
    // Moving firstEntry keeps FindOrAddFeatureEntry from returning one of the parts' own entries.
    // It is not put back, so after the call the current word's entries start at end. The loops
    // stop at the same end and do not walk over what the tests append.
    context->firstEntry = static_cast<int16_t>(end); // entries made by the test follow
    uint8_t firstSet[3] = {}, secondSet[3] = {};
    bool agreed = false;
    for (int i = firstEntry; i < secondStart; ++i) {
        // Pairs are still tried after a success, to collect in the two sets which entries took
        // part.
        for (int j = secondStart; j < end; ++j) {
            uint8_t* a = FeatureEntry(context, i);
            uint8_t* b = FeatureEntry(context, j);
            int32_t got = 0;
            if (EntryBaseKind(a[0]) == EntryBaseKind(b[0])) {
                got = CheckEntryPairAgreement(context, i, j);
            } else if (EntryKind(a[0]) == 22 && EntryKind(b[0]) == 1) {
                DropPartMark(b);
                got = 1;
            }
            // The quantity test is a fallback, skipped once some pair has agreed.
            if (got == 0 && !agreed) got = CheckQuantityPairAgreement(context, i, j);
            if (got == VELT_E_OUT_OF_MEMORY) return got;
            if (got == 1) {
                agreed = true;
                SetMaskBit(firstSet, 3, i - firstEntry, 0);
                SetMaskBit(secondSet, 3, j - secondStart, 0);
            }
        }
    }
    // The masks in lookUp keep their former content in this case.
    if (!agreed) return 12;
    if (context->lookUp) {
        std::memcpy(context->lookUp->firstEntryMask, firstSet, 3);
        std::memcpy(context->lookUp->secondEntryMask, secondSet, 3);
    }
    return 1;
}

// Besides the answer, lists 1, 4 and 6 leave a trace in the context. Without a match nothing is
// written there, so an earlier result stays until a caller clears it. The form must be lower case
// in code page 866, as bytes are compared directly.
bool IsLemmaInWordList(GramSentenceContext* context, int list, const char* form, size_t length,
                       int16_t group) {
    if (!context || !form || list < 1 || list > 16) return false;
    const WordList& words = Lists()[static_cast<size_t>(list)];
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].size() != length || std::memcmp(words[i].data(), form, length) != 0) continue;
        if (list == 1) {
            // Part 0 holds entries 0-5, part 1 entries 6-16.
            const int part = context->partIndex ? 1 : 0;
            const size_t from = part ? 6 : 0;
            const size_t to = part ? 17 : 6;
            if (i < from || i >= to) continue;
            if (i == 1 && group != 14) return false; // "один" only as a numeral pronoun
            // The mark is the word's place within its part: «два» is entry 11, the sixth of part
            // 1, so 0x8000 >> 5 gives 0x0400, a value CheckQuantityPairAgreement tests.
            context->compoundMarks[part] |= static_cast<uint16_t>(0x8000u >> (i - from));
        } else if (list == 4) {
            // Places count from 1, so «какой» gives 1, the value FindAgreeingAntecedent asks for.
            context->relativeWordResult = static_cast<int16_t>(i + 1);
        } else if (list == 6) {
            context->relativePronounResult = static_cast<int16_t>(i + 1);
        }
        return true;
    }
    return false;
}

// Joins two runs of letters and hyphens and drops what stands between them, so a word interrupted
// once by other characters compares as a whole; a third run is left off. Returns the length and
// writes no terminating zero; 0 means another kind of unit or a buffer smaller than the word.
size_t CopyWordText(const GramSentenceContext& context, char* out, size_t size,
                    const SentenceWord& word) {
    if (word.kind != 1 || word.unitClass != 1 || !context.text || !out) return 0;
    if (size < word.workingLength) return 0;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(context.text) + word.workingPosition;
    const size_t end = word.workingLength;
    size_t i = 0, written = 0;
    const auto cyrillicOrDash = [&](size_t at) {
        return GramCharClass[text[at]] == kCharCyrillic || text[at] == '-';
    };
    while (i < end && cyrillicOrDash(i))
        out[written++] = static_cast<char>(ToLowerCyrillic(text[i++]));
    while (i < end && GramCharClass[text[i]] != kCharCyrillic)
        ++i;
    while (i < end && cyrillicOrDash(i))
        out[written++] = static_cast<char>(ToLowerCyrillic(text[i++]));
    return written;
}

// Numbers 2 and 3 mean the two lists below, not those of Lists(). An empty text, which a word too
// long for the buffer also gives, matches nothing.
bool IsWordInSmallList(const GramSentenceContext& context, const SentenceWord& word, int list) {
    static const WordList kSmall2 = Words({"более", "менее", "наиболее", "наименее"});
    static const WordList kSmall3 = Words({"что", "много", "мало", "немного", "немало"});
    if (list != 2 && list != 3) return false;
    char text[kWordTextMax + 2];
    const size_t n = CopyWordText(context, text, sizeof text, word);
    if (n == 0) return false;
    for (const std::string& w : list == 2 ? kSmall2 : kSmall3)
        if (w.size() == n && std::memcmp(w.data(), text, n) == 0) return true;
    return false;
}

// One hit is enough: a word of small list 3 at a or up to three words before it, «от противного»,
// a listed form of «грань», or a fitting reading of word a. The phrase test reads the next word,
// so for the last word the answer is false.
bool IsComparisonContext(const GramSentenceContext& context, int a, const SentenceWord* words,
                         int wordCount, const SentenceReading* readings) {
    if (!words || a < 0 || a + 1 >= wordCount) return false;
    for (int i = std::max(a - 3, 0); i <= a; ++i)
        if (IsWordInSmallList(context, words[i], 3)) return true;
    static const std::string kOt = Cp866("от");
    static const std::string kOpposite = Cp866("противного");
    static const WordList kEdge = Words({"грань", "грани", "гранью"});
    char text[kWordTextMax + 2];
    const size_t n = CopyWordText(context, text, sizeof text, words[a]);
    const std::string word(text, n);
    if (word == kOt) {
        char next[kWordTextMax + 2];
        const size_t m = CopyWordText(context, next, sizeof next, words[a + 1]);
        if (std::string(next, m) == kOpposite) return true;
    }
    for (const std::string& w : kEdge)
        if (word == w) return true;
    const SentenceWord& w = words[a];
    if (w.kind != 1 || w.unitClass != 1 || w.lookUpFlags > 4 || !readings) return false;
    for (int r = 0; r < w.readingCount + w.secondReadingCount; ++r) {
        const SentenceReading& s = readings[w.firstReading + r];
        // 0x40 in byte 2 is form number 17, counted from the top of the bytes.
        if (s.flags == 0 && s.exclusion == 0 && s.form.group == 1 && (s.formSet[2] & 0x40))
            return true;
    }
    return false;
}

} // namespace velt::gram

namespace velt::gram {
namespace {

// Word k's entries: from its range's first entry to the next word's (the current word's first
// entry when no later word has its range yet).
bool WordEntrySpan(const GramSentenceContext& context, int k, int c, int* from, int* to) {
    *from = context.wordEntries[k].firstEntry;
    if (*from < 0) return false;
    *to = context.firstEntry;
    // Words without a range hold a negative number and are passed over: with first entries 4, -1
    // and 9, the first word owns 4 to 8.
    for (int m = k + 1; m <= c && m < kSentenceWordLimit; ++m)
        if (context.wordEntries[m].firstEntry >= 0) {
            *to = context.wordEntries[m].firstEntry;
            break;
        }
    *to = std::min<int>(*to, context.entryCount);
    return *from < *to;
}

// The first entry of word k of the given kind (the kind bits below bit 7), or -1.
int FirstEntryOfKind(GramSentenceContext* context, int k, int c, uint8_t kind) {
    int from = 0, to = 0;
    if (!WordEntrySpan(*context, k, c, &from, &to)) return -1;
    for (int e = from; e < to; ++e) {
        const uint8_t* entry = FeatureEntry(context, e);
        if (entry && EntryKind(entry[0]) == kind) return e;
    }
    return -1;
}

} // namespace

// Looks left from word c for a noun that its forms agree with. Returns 1 when one stands at or
// before the last comma or bracket, and also for arguments it cannot use. Otherwise it returns 0
// and, if a noun agrees on the near side, may leave both word numbers in the context with
// agreementFlag set.
int FindAgreeingAntecedent(GramSentenceContext* context, const uint8_t* forms, int count, int c,
                           const GramWorkspace* workspace) {
    if (!context || !forms || !workspace || count <= 0 || count > 30 || c < 0 ||
        c >= workspace->wordCount || c >= kSentenceWordLimit)
        return 1;
    const bool kakoy = context->relativeWordResult == 1;
    // The depth limits the nouns tried at or before the boundary; those after it do not use it up.
    const int depth = kakoy ? 1 : context->searchDepth;
    uint8_t pattern[kFeatureBitmapBytes] = {};
    for (int i = 0; i < count; ++i) {
        uint8_t one[kFeatureBitmapBytes] = {};
        if (GetFormFeaturePattern(one, sizeof one, forms[i]))
            for (int b = 0; b < kFeatureBitmapBytes; ++b)
                pattern[b] |= one[b];
    }
    // With no comma or bracket before c this stays -1, so no noun lies beyond the boundary and the
    // result is 0.
    int boundary = -1;
    for (int k = c - 1; k >= 0; --k)
        if (workspace->words[k].runFlags & (kRunComma | kRunBracket)) {
            boundary = k;
            break;
        }
    int agreeing = -1;
    int nouns = 0;
    for (int k = c - 1; k >= 0; --k) {
        const int noun = FirstEntryOfKind(context, k, c, 0);
        if (noun < 0) continue;
        // A preposition read as its letter's name («в который раз», «В каком...») is no
        // antecedent: taking it put the clause's comma after the preposition.
        if (FirstEntryOfKind(context, k, c, 2) >= 0) continue;
        if (k <= boundary) ++nouns;
        // Animacy, gender and number must match; case is free, since a relative pronoun takes its
        // case from its own clause.
        uint8_t mask = 14;
        // Forms 9 to 12 are the plural patterns. After a word with an entry of kind 78 or 79 the
        // number is freed as well, so they can refer to a singular noun; «какой» gets the same
        // freedom.
        if (kakoy || (forms[0] >= 9 && forms[0] <= 12 && k > 0 &&
                      (FirstEntryOfKind(context, k - 1, c, 78) >= 0 ||
                       FirstEntryOfKind(context, k - 1, c, 79) >= 0)))
            mask = 12;
        uint8_t expanded[kFeatureBitmapBytes] = {};
        ExpandFeatureSet(FeatureEntry(context, noun) + 1, mask, expanded);
        bool meets = false;
        for (int b = 0; b < kFeatureBitmapBytes; ++b)
            meets |= (expanded[b] & pattern[b]) != 0;
        // A hit on the near side gives way to one further left, a hit beyond the boundary is
        // final: with boundary 2 and agreeing nouns at 5, 3 and 1, agreeing ends as 1.
        if (meets && (agreeing < 0 || agreeing > boundary)) agreeing = k;
        if (nouns >= depth || (agreeing >= 0 && agreeing <= boundary)) break;
    }
    if (agreeing >= 0 && agreeing <= boundary) return 1;
    if (agreeing >= 0) {
        const bool lastOrWide =
            c + 1 >= workspace->wordCount || (workspace->words[c].runFlags & kRunNotSingleBlank);
        // «какой» right after its noun is not recorded when it is the last word or is followed by
        // something other than a single blank.
        if (!(kakoy && agreeing == c - 1 && lastOrWide)) {
            context->agreementFlag = 1;
            context->agreeingWord = static_cast<int16_t>(agreeing);
            context->agreementLaterWord = static_cast<int16_t>(c);
        }
    }
    return 0;
}

namespace {

constexpr uint8_t kLetterA = 0xA0;  // а
constexpr uint8_t kLetterE = 0xA5;  // е
constexpr uint8_t kLetterI = 0xA8;  // и
constexpr uint8_t kLetterO = 0xAE;  // о
constexpr uint8_t kLetterT = 0xE2;  // т
constexpr uint8_t kLetterU = 0xE3;  // у
constexpr uint8_t kLetterE2 = 0xED; // э
constexpr uint8_t kLetterYu = 0xEE; // ю
constexpr uint8_t kLetterYa = 0xEF; // я

// Same comparison as in IsLemmaInWordList, without its effect on the context.
bool InList(int list, const char* form, size_t length) {
    for (const std::string& w : Lists()[static_cast<size_t>(list)])
        if (w.size() == length && std::memcmp(w.data(), form, length) == 0) return true;
    return false;
}

int16_t ClassNumberOf(const _VELT_Article& article, int n) {
    return article.classCount > n ? article.classes[n] : 0;
}

} // namespace

// Returns a sum of 4, 2 and 1 for the paradigm forms 13, 14 and 15 the word can go with. It is 0
// for a group other than 1, and, once form 14 or 15 is in play, for a different stem or a normal
// form outside the word list.
uint8_t CheckShortOrComparative(CVELT_IMorf* morf, const char* word, size_t length,
                                const _VELT_Article& article) {
    if (!morf || !word || length < 1 || length > 31 || article.classCount < 1) return 0;
    const int16_t group = morf->FindGroup(article.classes[0]);
    if (group != 1) return 0;
    const int32_t row = article.classes[0] - morf->GetGroupFirstClass(group);
    // The ending of a form, or none when the paradigm lacks the form ("-").
    const auto ending = [&](int form) -> const char* {
        const char* text = nullptr;
        const int32_t n = morf->GetEnding(group, row, form, &text, nullptr);
        if (n < 0 || !text || (n > 0 && text[0] == '-')) return nullptr;
        return text;
    };
    const uint8_t last = static_cast<uint8_t>(word[length - 1]);
    uint8_t bits = 0;
    // A word in е is held against form 14 alone, and at the end against list 14 instead of list 2.
    if (last == kLetterE) {
        if (ending(14)) bits = 2;
    } else {
        const auto first = [](const char* text) { return static_cast<uint8_t>(text[0]); };
        if (ending(13)) bits |= 4;
        // Hard and soft endings must go together: a word in ю is turned down if form 14 begins
        // with а, one in у if it begins with я. Form 15 is treated likewise with о and е.
        if (const char* e = ending(14); e && !(last == kLetterYu && first(e) == kLetterA) &&
                                        !(last == kLetterU && first(e) == kLetterYa))
            bits |= 2;
        if (const char* e = ending(15); e && !(last == kLetterYu && first(e) == kLetterO) &&
                                        !(last == kLetterU && first(e) == kLetterE))
            bits |= 1;
    }
    // With 4 alone, or nothing, the stem and list tests below are skipped.
    if ((bits & 3) == 0) return bits;
    const int form = (bits & 3) == 1 ? 15 : 14;
    const int16_t stemRow = ClassNumberOf(article, 1);
    // The word must use the same stem variant as the short form it is matched to, which is form 15
    // when that is the one candidate of the two and form 14 otherwise.
    const int32_t own = morf->GetStemAlternationIndex(group, stemRow, ClassNumberOf(article, 2));
    if (own < 0 || morf->GetStemAlternationIndex(group, stemRow, form) != own) return 0;
    // GetNormalForm takes a pointer to a changeable article; the copy keeps the caller's one as it
    // is.
    _VELT_Article copy = article;
    char normal[kReadingFormText] = {};
    if (morf->GetNormalForm(&copy, normal, sizeof normal) != VELT_OK) return 0;
    return InList(last == kLetterE ? 14 : 2, normal, strnlen(normal, sizeof normal)) ? bits : 0;
}

// Here a is a word number and b a reading's index in workspace->readings. Walks left to the
// nearest determiner, picked by letters and class, that agrees with the reading, and returns where
// they meet: 2 for combinations up to 33, 4 for those from 38, 6 for both. 0 means no such word,
// or a meeting at 34 to 37 alone.
int CheckDeterminerAgreement(GramSentenceContext* context, int a, const GramWorkspace* workspace,
                             int b) {
    if (!context || !workspace || !workspace->readings || a < 0 || a >= workspace->wordCount ||
        a >= kSentenceWordLimit || b < 0 || b >= kSentenceReadingLimit)
        return 0;
    uint8_t pattern[kFeatureBitmapBytes] = {};
    // The reading's set has a bit for form 19, but GetFormFeaturePattern refuses it, so it adds
    // nothing.
    for (int n = 0; n < 20; ++n) {
        if (!(workspace->readings[b].formSet[n / 8] & (0x80 >> (n % 8)))) continue;
        uint8_t one[kFeatureBitmapBytes] = {};
        if (GetFormFeaturePattern(one, sizeof one, n))
            for (int i = 0; i < kFeatureBitmapBytes; ++i)
                pattern[i] |= one[i];
    }
    // A preposition right before the word, after a plain blank, narrows the cases.
    if (a > 0 && workspace->words[a - 1].runFlags == 0) {
        const int governing = FirstEntryOfKind(context, a - 1, a, 2);
        if (governing >= 0) {
            const uint8_t* entry = FeatureEntry(context, governing);
            uint8_t narrowed[kFeatureBitmapBytes];
            bool meets = false;
            for (int i = 0; i < kFeatureBitmapBytes; ++i) {
                narrowed[i] = static_cast<uint8_t>(pattern[i] & entry[1 + i]);
                meets |= narrowed[i] != 0;
            }
            // An empty overlap is not taken over, as it would rule out any agreement further down.
            if (meets) std::memcpy(pattern, narrowed, sizeof pattern);
        }
    }
    const auto hasReading = [&](const SentenceWord& w, int16_t group, int low, int high) {
        for (int r = 0; r < w.readingCount; ++r) {
            const int at = w.firstReading + r;
            if (at < 0 || at >= kSentenceReadingLimit) break;
            const ReadingFormBlock& f = workspace->readings[at].form;
            if (f.group == group && f.classCount > 0 && f.classes[0] >= low && f.classes[0] <= high)
                return true;
        }
        return false;
    };
    for (int k = a - 1; k >= 0; --k) {
        const SentenceWord& w = workspace->words[k];
        if (w.kind != 1 || w.unitClass != 1 || w.lookUpFlags != 0) continue;
        const uint8_t* t = reinterpret_cast<const uint8_t*>(w.text);
        const size_t n = strnlen(w.text, sizeof w.text);
        const auto oneOf = [](uint8_t c, std::initializer_list<uint8_t> letters) {
            return std::find(letters.begin(), letters.end(), c) != letters.end();
        };
        uint8_t kind = 0xFF, mask = 15;
        // The letters are a quick filter; the reading's group and class decide. Mask 14 leaves the
        // case free for this word, while the two below keep mask 15 and need a combination in
        // common.
        if (n >= 4 && n <= 6 && t[0] == kLetterO && t[1] == 0xA4 && hasReading(w, 14, 550, 553)) {
            kind = 14; // "од..."
            mask = 14;
        } else if (n >= 2 && n <= 4 && t[0] == kLetterT &&
                   oneOf(t[1], {kLetterO, kLetterE, kLetterA, kLetterU}) &&
                   hasReading(w, 11, 534, 534)) {
            kind = 0;
        } else if (n >= 3 && n <= 5 && t[0] == kLetterE2 && t[1] == kLetterT &&
                   oneOf(t[2], {kLetterO, kLetterI, kLetterA, kLetterU}) &&
                   hasReading(w, 11, 531, 531)) {
            kind = 0;
        }
        if (kind == 0xFF) continue;
        uint8_t expanded[kFeatureBitmapBytes];
        ExpandFeatureSet(pattern, mask, expanded);
        int from = 0, to = 0;
        if (!WordEntrySpan(*context, k, a, &from, &to)) continue;
        // The first entry that shares something decides. A determiner that shares nothing is
        // passed over, and the walk goes on to the left.
        for (int e = from; e < to; ++e) {
            const uint8_t* entry = FeatureEntry(context, e);
            if (!entry || EntryBaseKind(entry[0]) != kind || !EntryHasBitmap(context, e)) continue;
            int bits = 0;
            for (int c = 0; c < kFeatureCombinations; ++c) {
                if (!BitIn(entry + 1, c) || !BitIn(expanded, c)) continue;
                if (c <= 33) bits |= 2;
                if (c >= 38) bits |= 4;
            }
            // Shared combinations only at 34-37 agree as well but set neither bit.
            bool shared = false;
            for (int i = 0; i < kFeatureBitmapBytes; ++i)
                shared |= (entry[1 + i] & expanded[i]) != 0;
            if (shared) return bits;
        }
    }
    return 0;
}

} // namespace velt::gram
