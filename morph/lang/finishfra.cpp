// The French analysis rules (FinishAnalysis): each elided word must stand before a word that
// begins with a vowel or a mute h and whose kind suits it; an ordinal ending ("-ème") only
// follows a stem the dictionary does not know. Then the base's finish.
#include <cstring>
#include <new>
#include <vector>

#include "morph/analysis.h"
#include "morph/enumwf.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morffra.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

namespace {

constexpr int32_t kText = 64; // work texts: 63 letters and the terminator

// The words the elisions are tested against ("à" is 0xB3 in the internal code).
const tagItaArticleRecord kA = {"a", 3, {403, 0, 0}};
const tagItaArticleRecord kIl1 = {"il", 4, {412, 2, 0, 1}};
const tagItaArticleRecord kIl2 = {"il", 4, {415, 4, 0, 5}};
const tagItaArticleRecord kAlors = {"alors", 1, {450}};
const tagItaArticleRecord kIci = {"ici", 1, {450}};
const tagItaArticleRecord kY = {"y", 1, {450}};
const tagItaArticleRecord kEnPronoun = {"en", 1, {452}};
const tagItaArticleRecord kOn = {"on", 1, {452}};
const tagItaArticleRecord kAGrave = {"\xB3", 1, {454}};
const tagItaArticleRecord kEnPreposition = {"en", 1, {454}};

// Form lists (ascending, ended by 255).
const uint8_t kP1[] = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 255};
const uint8_t kP2[] = {1, 7, 13, 19, 25, 31, 37, 255}; // the first-person forms
const uint8_t kP3[] = {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 43, 44, 45, 46, 255};
const uint8_t kP4[] = {0, 43, 44, 45, 46, 47, 48, 49, 50, 255};
const uint8_t kQ1[] = {43, 44, 45, 46, 47, 48, 49, 50, 255};
const uint8_t kQ2[] = {47, 48, 49, 50, 255};

// The elision numbers of the leading list.
enum : int32_t {
    kL = 1,
    kC = 2,
    kCCedilla = 3,
    kJ = 4,
    kM = 5,
    kT = 6,
    kS = 7,
    kD = 8,
    kQu = 9,
    kPuisqu = 10,
    kLorsqu = 11,
    kJusqu = 12,
    kN = 13,
};

tagAnalysisItem* ItemAt(std::vector<tagAnalysisItem>& items, int32_t index) {
    return index >= 1 && index <= static_cast<int32_t>(items.size()) ? &items[index - 1] : nullptr;
}
const tagAnalysisItem* ItemAt(const std::vector<tagAnalysisItem>& items, int32_t index) {
    return index >= 1 && index <= static_cast<int32_t>(items.size()) ? &items[index - 1] : nullptr;
}

bool IsOneOf(int32_t k, std::initializer_list<int32_t> kinds) {
    for (const int32_t kind : kinds)
        if (k == kind) return true;
    return false;
}

// The pronouns "y" and "en" after a verb stand in that order, each once (va-t'en, allez-y,
// donnes-en, mets-y-en): a chain that repeats one or puts "en" before "y" is no French word. A
// part of another word ends the chain; a part whose items are missing is left to the rules'
// own loop, which answers it.
bool CliticsInOrder(const std::vector<tagAnalysisItem>& items, int32_t parts) {
    const tagAnalysisItem& whole = items[0];
    int32_t last = 0;
    for (int32_t part = 1; part < parts; ++part) {
        const tagAnalysisItem* pattern = ItemAt(items, whole.article.classes[part] & 0xFF);
        if (!pattern) return true;
        const tagAnalysisItem* stem = ItemAt(items, pattern->article.classes[0] & 0xFF);
        if (!stem) return true;
        const int32_t rank = MatchArticleRecord(kY, stem->article) == 1 ? 1
                             : MatchArticleRecord(kEnPronoun, stem->article) == 1 ||
                                     MatchArticleRecord(kEnPreposition, stem->article) == 1
                                 ? 2
                                 : 0;
        if (rank != 0 && rank <= last) return false;
        last = rank;
    }
    return true;
}

} // namespace

tagVELTErrorCode CVELT_MorfFra::FinishAnalysis(const tagAnalysisItem* raw, int32_t count,
                                               tagAnalysisItem* out, int32_t* capacity) {
    if (!capacity) return VELT_E_BAD_ARGUMENT;
    const int32_t room = *capacity;
    *capacity = 0;
    if (count < 0 || (count > 0 && !raw)) return VELT_E_BAD_ARGUMENT;
    if (count == 0) return VELT_OK;
    // The base rewrites items as it finishes them; the caller's stay as they were.
    std::vector<tagAnalysisItem> items;
    try {
        items.assign(raw, raw + count);
    } catch (const std::bad_alloc&) {
        return VELT_E_OUT_OF_MEMORY;
    }
    const tagAnalysisItem& whole = items[0];
    const int32_t parts = ClassCountOf(whole.article);
    if (!CliticsInOrder(items, parts)) return VELT_OK;
    tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
    for (int32_t part = 0; part < parts; ++part) {
        tagAnalysisItem* pattern = ItemAt(items, whole.article.classes[part] & 0xFF);
        if (!pattern) return VELT_E_BAD_ARGUMENT;
        tagAnalysisItem* stem = ItemAt(items, pattern->article.classes[0] & 0xFF);
        if (!stem) return VELT_E_BAD_ARGUMENT;
        const tagAnalysisItem& S = *pattern;
        const tagAnalysisItem& T = *stem;
        if (!(S.categories & (VELT_PART_OPENER | VELT_PART_CLOSER))) continue;
        if (T.article.groupIndex == VELT_GROUP_NO_PARADIGM) continue;

        const tagArticleInfo info = velt::euro::ArticleInfoOf(this, T.article);
        const int32_t k = info.category;
        const uint32_t F = info.flags;
        const uint32_t F3 = info.extra;
        const int32_t f = T.article.formNumber;
        const int16_t c = ClassNumber(T.article, 1);
        const auto is = [&](const tagItaArticleRecord& record) {
            return MatchArticleRecord(record, T.article) == 1;
        };
        int32_t n = -1; // the form matches, asked once
        const auto matched = [&] {
            if (n < 0) n = MatchItemText(&T, matches, 0);
            return n;
        };
        const auto matchIn = [&](const uint8_t* list) {
            return FindFirstKeyMatch(this, matches, matched(), list) != nullptr;
        };
        const auto matchOutside = [&](const uint8_t* list) {
            return HasKeyOutsideList(this, matches, matched(), list) == 1;
        };

        if (S.categories & VELT_PART_OPENER) {
            char lowered[kText] = {}, folded[kText] = {};
            velt::morf::CopyCut(lowered, kText, T.text);
            if (CharClass()) {
                CharClass()->ToLower(lowered);
                CharClass()->CopyTextN(lowered, folded, kText - 1);
            } else {
                std::memcpy(folded, lowered, kText);
            }
            const uint8_t first = static_cast<uint8_t>(folded[0]);
            // An aspirated h is neither: it folds to h, but its own byte is not "h".
            if (!(first && std::strchr("aeiouy", first)) && lowered[0] != 'h') return VELT_OK;
            bool accepted = false;
            switch (S.pieceNumbers[0]) {
            case kL:
                accepted = k == VELT_POS_VERB || (k == VELT_POS_NOUN && f == 0) ||
                           ((k == VELT_POS_ADJECTIVE ||
                             (k == VELT_POS_PRONOUN && (F & VELT_FRA_PRONOMINAL_ADJECTIVE))) &&
                            (f == 0 || f == 1)) ||
                           k == VELT_POS_NUMERAL || c == 452 || (k == VELT_POS_ADVERB && is(kY));
                break;
            case kC:
                accepted =
                    k == VELT_POS_VERB && (F3 & VELT_FRA_CLASS_264) ? matchIn(kP1) : is(kEnPronoun);
                break;
            case kCCedilla:
                accepted = first == 'a' && k == VELT_POS_VERB && matchOutside(kQ1);
                break;
            case kJ:
                if (k == VELT_POS_VERB)
                    accepted = matchIn(kP2);
                else
                    accepted = c != 452 ? k == VELT_POS_ADVERB && is(kY) : is(kEnPronoun);
                break;
            case kM:
            case kT:
                accepted =
                    k == VELT_POS_VERB ? matchOutside(kQ2) : is(kEnPronoun) || is(kOn) || is(kY);
                break;
            case kS:
                accepted = k == VELT_POS_VERB && !(F & VELT_FRA_VERB_DETAIL0)
                               ? matchIn(kP3)
                               : is(kY) || is(kEnPronoun) || is(kIl1) || is(kIl2);
                break;
            case kD:
                accepted =
                    IsOneOf(k, {0, 1, 3, 4, 5, 6, 8}) || (k == VELT_POS_VERB && matchIn(kP4));
                break;
            case kQu:
            case kPuisqu:
            case kLorsqu:
                accepted = IsOneOf(k, {0, 1, 2, 3, 4, 5, 6, 8});
                break;
            case kJusqu:
                accepted = is(kIci) || is(kAlors) || is(kAGrave) || is(kEnPreposition) || is(kA);
                break;
            case kN:
                accepted = k == VELT_POS_VERB ? matchOutside(kQ2) : is(kY) || is(kEnPronoun);
                break;
            default:
                break; // 0 and numbers past the list name no elision
            }
            if (!accepted) return VELT_OK;
        }
        // An ordinal ending after a dictionary word: that word is no number.
        if (S.categories & VELT_PART_CLOSER) return VELT_OK;
    }
    *capacity = room;
    return CVELT_Morf::FinishAnalysis(items.data(), count, out, capacity);
}
