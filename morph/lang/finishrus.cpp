// The Russian analysis completion: the rules that decide whether a reading made of parts with
// prefixes, particles and joints is a Russian word.
#include <cstring>

#include "morph/analysis.h"
#include "morph/article_compare.h"
#include "store/charclass/charclass.h"
#include "morph/lang/addinfo.h"
#include "morph/lang/enumwfrus.h"
#include "morph/lang/featuresrus.h"
#include "morph/lang/morfrus.h"
#include "morph/lang/rusletters.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

namespace {

using velt::rus::kI;

// Bits of a part item's categories. Bit 2 means the part has a prefix, whose code is in
// pieceNumbers[0]; bit 4 means it has a particle, whose code is in pieceNumbers[1]. One part may
// have both.
constexpr uint32_t kPrefixPart = 2;
constexpr uint32_t kParticlePart = 4;
// Bounds the arrays of Reading. FinishAnalysis refuses longer readings before it fills them, so
// raising this also calls for joint codes beyond pieceNumbers[1] of the whole item.
constexpr int32_t kMaxParts = 3;
// Masks over readingBits for articles outside the groups: the first for an opening part, the
// second for a closing one. The tests ask for a non-zero result, so either of the two bits in
// 0x140000 is enough.
constexpr uint32_t kOutsideFirst = 0x80000;
constexpr uint32_t kOutsideLast = 0x140000;
constexpr int16_t kGroupOutside = -2;

// Letters after which "пол" is written "пол-".
const char kHyphenPol[] = "\xA0\xA5\xA8\xAE\xE3\xEB\xED\xEE\xEF\xAB"; // а е и о у ы э ю я л
// Compared byte for byte with the text of a whole first part, so a capitalized spelling does not
// match.
const char kPol[] = "\xAF\xAE\xAB";                                   // пол
// Verb forms that take "-ка" without an imperative match.
const char* const kKaVerbForms[] = {
    "\xA8\xA4\xA5\xAC",         "\xA8\xA4\xA5\xAC\xE2\xA5",         // идем идемте
    "\xA5\xA4\xA5\xAC",         "\xA5\xA4\xA5\xAC\xE2\xA5",         // едем едемте
    "\xA1\xA5\xA6\xA8\xAC",     "\xA1\xA5\xA6\xA8\xAC\xE2\xA5",     // бежим бежимте
    "\xAB\xA5\xE2\xA8\xAC",     "\xAB\xA5\xE2\xA8\xAC\xE2\xA5",     // летим летимте
    "\xAF\xAB\xEB\xA2\xA5\xAC", "\xAF\xAB\xEB\xA2\xA5\xAC\xE2\xA5", // плывем плывемте
    "\xAB\xA5\xA7\xA5\xAC",     "\xAB\xA5\xA7\xA5\xAC\xE2\xA5",     // лезем леземте
};
// The order is part of the logic: AgreeWithInfo tests the positions 0 to 16 as plain numbers, so
// inserting or moving an entry means changing those tests and kLemmaListEnd as well.
const char* const kSpecialLemmas[] = {
    "\xE2\xEC\xAC\xA0",                                 // тьма
    "\xAE\xA4\xA8\xAD",                                 // один
    "\xAE\xA4\xAD\xA0",                                 // одна
    "\xAE\xA4\xAD\xAE",                                 // одно
    "\xAA\xA0\xAA\xAE\xA9",                             // какой
    "\xE2\xA0\xAA\xAE\xA9",                             // такой
    "\xA4\xE0\xE3\xA3\xAE\xA9",                         // другой
    "\xE2\xEC\xAC\xE3\xE9\xA0\xEF",                     // тьмущая
    "\xA5\xA4\xA8\xAD\xE1\xE2\xA2\xA5\xAD\xAD\xEB\xA9", // единственный
    "\xAE\xA4\xA8\xAD\xA5\xE8\xA5\xAD\xA5\xAA",         // одинешенек
    "\xAE\xA4\xA8\xAD\xA5\xE5\xAE\xAD\xA5\xAA",         // одинехонек
    "\xA4\xA2\xA0",                                     // два
    "\xA4\xA2\xA5",                                     // две
    "\xAF\xAE\xAB\xE2\xAE\xE0\xA0",                     // полтора
    "\xAF\xAE\xAB\xE2\xAE\xE0\xEB",                     // полторы
    "\xAD\xA8\xAA\xA0\xAA\xAE\xA9",                     // никакой
    "\xE1\xEF\xAA\xAE\xA9",                             // сякой
};
// End positions of the two lists inside kSpecialLemmas. List 0 covers 0 to 5 and is searched for
// the left part; list 1 covers 6 to 16 and is searched for the right part.
constexpr int32_t kLemmaListEnd[2] = {6, 17};

// Invariable first classes that take the particles -то, -де, -с and -таки.
bool IsParticleCarrierClass(int16_t c) {
    return c == 502 || c == 506 || c == 508 || c == 510 || c == 516;
}

// The scan stops at kMaxWord, so a text without a terminator in that range counts as kMaxWord
// long.
int32_t TextLength(const char* text) {
    return static_cast<int32_t>(strnlen(text, velt::morf::kMaxWord));
}

// The parts of a reading: the part items and their article items (indices into raw).
struct Reading {
    int32_t parts = 0;
    const tagAnalysisItem* part[kMaxParts] = {};
    const tagAnalysisItem* article[kMaxParts] = {};
};

// The item a 1-based index names; none outside the items.
const tagAnalysisItem* ItemAt(const tagAnalysisItem* raw, int32_t count, int32_t index) {
    // Index 0 gives null just as an index past the end does. Where 0 means "none", as with parent,
    // the caller has to test the index itself to tell the two apart.
    return index >= 1 && index <= count ? &raw[index - 1] : nullptr;
}

} // namespace

// ---- helpers ----

int HasFormsInRange(CVELT_Morf* morf, const tagAnalysisItem* item, const tagArticleInfo* info) {
    // Answers 1 whenever the question does not apply, so a part that is not a noun is not held
    // back here. For a noun, one buildable form in the range is enough: forms 6 to 11, or 9 to 12
    // when it is substantivized.
    if (!morf || !item || !info || info->category != VELT_POS_NOUN) return 1;
    _VELT_Article article = item->article;
    // The group is looked up again from the first class on a copy, so BuildForm gets a group that
    // fits the article while the item stays unchanged.
    article.groupIndex = morf->FindGroup(ClassNumber(article, 1));
    const bool fromAdjective = (info->flags & VELT_AI_SUBSTANTIVIZED) != 0;
    const int32_t from = fromAdjective ? 9 : 6;
    const int32_t to = fromAdjective ? 12 : 11;
    for (int32_t f = from; f <= to; ++f) {
        char text[64];
        // A form text that starts with '-' counts as no form, even though BuildForm reported one.
        if (morf->BuildForm(&article, f, text, sizeof text) == 1 && text[0] != '-') return 1;
    }
    return 0;
}

int IsFormNumberInSet(CVELT_Morf*, const tagAnalysisItem* item, const tagArticleInfo* info) {
    // As in HasFormsInRange, anything but a noun passes. A noun passes with form 0 to 5, a
    // substantivized one also with 6 to 8 or 18: form 7 is accepted for the second kind and
    // refused for the first.
    if (!item || !info || info->category != VELT_POS_NOUN) return 1;
    const int32_t f = item->article.formNumber;
    if (f >= 0 && f <= 5) return 1;
    return (info->flags & VELT_AI_SUBSTANTIVIZED) && ((f >= 0 && f <= 8) || f == 18) ? 1 : 0;
}

// Returns a position in the whole of kSpecialLemmas, not in the chosen list: "два" searched in
// list 1 gives 11. The normal form of the article is compared, so an inflected part is found too.
// A failed lookup looks the same as a lemma that is not listed: -1.
int32_t FindSpecialLemma(CVELT_Morf* morf, const tagAnalysisItem* item, int32_t list) {
    if (!morf || !item || list < 0 || list > 1) return -1;
    _VELT_Article article = item->article;
    char normal[64] = {};
    if (morf->GetNormalForm(&article, normal, sizeof normal) != VELT_OK) return -1;
    for (int32_t i = list ? kLemmaListEnd[0] : 0; i < kLemmaListEnd[list]; ++i)
        if (std::strcmp(normal, kSpecialLemmas[i]) == 0) return i;
    return -1;
}

// Projects a onto a copy of b, limited to the bits in keep, and tells whether something is left.
// The two sets do not play the same role, which is why callers swap them for some pairs. A failed
// projection counts as no agreement.
int ProjectFeatures(CVELT_Morf* morf, const tagFeatureSet* a, const tagFeatureSet* b,
                    uint32_t keep) {
    if (!morf || !a || !b) return 0;
    tagFeatureSet target = *b;
    int32_t nonEmpty = 0;
    if (morf->ProjectFeatureSet(&target, a, keep, &nonEmpty) != VELT_OK) return 0;
    return nonEmpty ? 1 : 0;
}

// ---- the Russian rules ----

int CVELT_MorfRus::HasAddInfoKind(const tagAnalysisItem* item, int32_t kind) {
    if (!addInfo_ || !item || item->article.addInfoIndex == -1) return 0;
    uint64_t size = 0;
    // The null buffer asks just whether the entry exists. Any failure, not merely missing
    // information, reads as "does not have it".
    return addInfo_->Lookup(item->article.addInfoIndex, kind, nullptr, &size) == VELT_OK ? 1 : 0;
}

// Gives two answers. With *goOn at 0 the return value is the final verdict on the joint; with
// *goOn at 1 the return value is 0 and means nothing, and the caller goes on to the grammatical
// rules.
int CVELT_MorfRus::CheckAddInfoJoin(const tagAnalysisItem* a, const tagAnalysisItem* b, int* goOn) {
    *goOn = 1;
    if (!addInfo_) return 0;
    if (a->article.addInfoIndex != -1) {
        uint64_t size = 0;
        // The test is against "no information", so any other result of the lookup settles the
        // joint here. It looks at the left part alone: an invariable left part is accepted if its
        // text matches key 0 and the right part is a noun.
        if (addInfo_->Lookup(a->article.addInfoIndex, VELT_AIK_INVARIABLE, nullptr, &size) !=
            VELT_E_NO_INFORMATION) {
            *goOn = 0;
            tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
            const int32_t n = MatchItemText(a, matches, 0);
            _VELT_Article copy = b->article;
            tagArticleInfo info;
            const bool noun =
                GetArticleInfo(&copy, &info) == VELT_OK && info.category == VELT_POS_NOUN;
            return FindKeyEntry(this, matches, n, 0) && noun ? 1 : 0;
        }
    }
    if (a->article.addInfoIndex != -1 || b->article.addInfoIndex != -1) {
        // Refuses the joint if either part forbids compounds, or if exactly one of them has the
        // NOTA entry. With NOTA on both or on neither, the remaining rules decide.
        if (HasAddInfoKind(a, VELT_AIK_NO_COMPOUND) || HasAddInfoKind(b, VELT_AIK_NO_COMPOUND) ||
            HasAddInfoKind(a, VELT_AIK_NOTA) != HasAddInfoKind(b, VELT_AIK_NOTA))
            *goOn = 0;
    }
    return 0;
}

// Builds the spelling the word should have and matches the text against its case pattern. The
// first p letters are lowered and the rest takes the pattern stored with the article. For example,
// with p = 4 and a stored pattern of a capital first letter, "ПОЛ-москвы" gives the expected
// "пол-Москвы".
int CVELT_MorfRus::IsPrefixedCaseAcceptable(const tagAnalysisItem* item, const char* text,
                                            int32_t p) {
    if (!item || !text || !CharClass()) return 0;
    char expected[64] = {};
    velt::morf::CopyCut(expected, sizeof expected, text);
    const int32_t length = TextLength(expected);
    // Keeps expected + p inside the string. With p equal to the length it points at the
    // terminator, and the rest is empty.
    if (p > length) p = length;
    for (int32_t i = 0; i < p; ++i)
        expected[i] =
            static_cast<char>(CharClass()->ToLowerChar(static_cast<uint8_t>(expected[i])));
    _VELT_Article article = item->article;
    tagCasePattern stored = {};
    if (GetArticleCasePattern(&article, &stored) != VELT_OK) return 0;
    // The typed case is dropped first, so the stored pattern is applied to the same letters
    // however the word was written.
    CharClass()->ToLower(expected + p);
    if (CharClass()->ApplyCasePattern(expected + p, &stored) != VELT_OK) return 0;
    tagCasePattern pattern = {};
    if (CharClass()->GetCasePattern(expected, &pattern) != VELT_OK) return 0;
    return (CharClass()->MatchCasePattern(text, TextLength(text), nullptr, &pattern) &
            VELT_CASE_ACCEPTABLE)
               ? 1
               : 0;
}

// Works like IsPrefixedCaseAcceptable for two parts: each part takes the pattern of its own
// article, the joint between them is lowered, and the whole text is matched against the pattern of
// the result.
int CVELT_MorfRus::IsJoinedCaseAcceptable(const tagAnalysisItem* a, const tagAnalysisItem* b,
                                          const char* whole, int32_t length) {
    if (!a || !b || !whole || !CharClass()) return 0;
    char expected[64] = {};
    int32_t at = 0;
    // Appends one part to expected and moves at forward. Letters beyond kMaxWord are dropped
    // without failing; false means that the stored pattern could not be read or applied.
    const auto add = [&](const tagAnalysisItem* item) {
        char text[64] = {};
        velt::morf::CopyCut(text, sizeof text, item->text);
        CharClass()->ToLower(text);
        _VELT_Article article = item->article;
        tagCasePattern stored = {};
        if (GetArticleCasePattern(&article, &stored) != VELT_OK) return false;
        if (CharClass()->ApplyCasePattern(text, &stored) != VELT_OK) return false;
        for (int32_t i = 0; text[i] && at < velt::morf::kMaxWord; ++i)
            expected[at++] = text[i];
        return true;
    };
    if (!add(a)) return 0;
    // The joint is copied from the whole word, starting right after the left part. With a left
    // part of 5 letters and a length of 4 it is whole[5] to whole[8]. This relies on whole
    // starting with the text of a.
    const int32_t after = TextLength(a->text);
    for (int32_t i = 0; i < length && after + i < TextLength(whole) && at < velt::morf::kMaxWord;
         ++i)
        expected[at++] =
            static_cast<char>(CharClass()->ToLowerChar(static_cast<uint8_t>(whole[after + i])));
    if (!add(b)) return 0;
    tagCasePattern pattern = {};
    if (CharClass()->GetCasePattern(expected, &pattern) != VELT_OK) return 0;
    return (CharClass()->MatchCasePattern(whole, TextLength(whole), nullptr, &pattern) &
            VELT_CASE_ACCEPTABLE)
               ? 1
               : 0;
}

namespace {

// AgreeParts over what GetArticleInfo gave for both parts (their articles with the group looked
// up, and their information), which FinishAnalysis has read already.
int AgreeWithInfo(CVELT_MorfRus* morf, const tagAnalysisItem* a, const tagAnalysisItem* b,
                  const _VELT_Article& articleA, const tagArticleInfo& infoA,
                  const _VELT_Article& articleB, const tagArticleInfo& infoB) {
    // Four sets per part, in one block on the stack.
    tagFeatureSet sets[8];
    int32_t countA = 0, countB = 0;
    tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
    int32_t n = morf->MatchItemText(a, matches, 0);
    // The sets of a fill places 0 to 3 and those of b places 4 to 7, so the room of 4 passed here,
    // the sets + 4 below and the sets[4 + k] in the loop must change together.
    if (RusFeatureSets(morf, articleA, infoA, matches, n, sets, &countA, 4) != VELT_OK) return 0;
    n = morf->MatchItemText(b, matches, 0);
    if (RusFeatureSets(morf, articleB, infoB, matches, n, sets + 4, &countB, 4) != VELT_OK)
        return 0;

    int32_t la = -2, lb = -2; // -2: not looked up yet
    // Building a normal form is put off until a rule needs it and is then done once for the whole
    // double loop. A result of -1 is kept too, since it differs from the -2 start value.
    const auto lemmaA = [&] { return la == -2 ? (la = FindSpecialLemma(morf, a, 0)) : la; };
    const auto lemmaB = [&] { return lb == -2 ? (lb = FindSpecialLemma(morf, b, 1)) : lb; };
    const bool numeral = infoA.category == VELT_POS_NUMERAL || infoB.category == VELT_POS_NUMERAL;
    // True if, in either part, the higher of these two flag bits is set and the lower is clear. It
    // takes bit 4 out of the features two nouns must share.
    const bool pluralOnly = (infoA.flags & 0xC00) == 0x800 || (infoB.flags & 0xC00) == 0x800;

    // One agreeing pair of sets is enough, so the loops try each reading of a against those of b
    // and return at the first match.
    for (int32_t i = 0; i < countA; ++i) {
        const tagFeatureSet& x = sets[i];
        const uint32_t kx = x.kind & 0x3F;
        for (int32_t k = 0; k < countB; ++k) {
            const tagFeatureSet& y = sets[4 + k];
            const uint32_t ky = y.kind & 0x3F;
            if (kx == ky) {
                bool agree = false;
                if (kx == VELT_RFK_NOUN) {
                    // The possible masks are 12 for ordinary nouns, 8 if pluralOnly holds, and 13
                    // or 9 when one of the parts is a numeral.
                    const uint32_t keep = (pluralOnly ? 8u : 12u) | (numeral ? 1u : 0u);
                    agree = ProjectFeatures(morf, &x, &y, keep);
                } else if (kx == VELT_RFK_PRONOMINAL) {
                    // Of two pronominal parts, just the pair 5 and 16 agrees, "такой" with
                    // "сякой", and on all four feature bits.
                    agree = lemmaA() == 5 && lemmaB() == 16 && ProjectFeatures(morf, &x, &y, 15);
                } else if (kx == VELT_RFK_QUANTITATIVE) {
                    agree = ProjectFeatures(morf, &y, &x, 11);
                } else if (kx == VELT_RFK_COLLECTIVE) {
                    agree = ProjectFeatures(morf, &y, &x, 9);
                } else if (kx == VELT_RFK_IMPERFECTIVE || kx == VELT_RFK_PERFECTIVE) {
                    // CombineFeatureSets writes its result into the first set, so the intersection
                    // is made in a copy; x is still needed for the other sets of b.
                    tagFeatureSet both = x;
                    agree = CombineFeatureSets(&both, &y, VELT_FEATURE_AND) &&
                            !IsFeatureSetEmpty(&both);
                }
                if (agree) return 1;
                // Sets of the same kind that do not agree never reach the lemma rules below, which
                // are for sets of different kinds.
                continue;
            }
            // Compares the full kind here, not the low six bits used for kx and ky.
            if (x.kind == VELT_RFK_518 && y.kind == VELT_RFK_ADJECTIVE) return 1;
            // From here on a pair can agree only through a listed lemma, so at least one part must
            // have one, and the kinds must be among those the rules below deal with.
            const int32_t sa = lemmaA(), sb = lemmaB();
            if ((sa < 0 && sb < 0) || (kx != 0 && kx != 7) || (ky != 1 && ky != 4 && ky != 7))
                continue;
            // Fixed pairs: 0 with 7 is "тьма-тьмущая", 1 to 3 with 8 to 10 covers
            // "один-единственный" and its like, and 4 with 15 is "какой-никакой". Both parts must
            // also agree in all four feature bits.
            if ((sa == 0 && sb == 7 && ProjectFeatures(morf, &x, &y, 15)) ||
                (sa >= 1 && sa <= 3 && sb >= 8 && sb <= 10 && ProjectFeatures(morf, &y, &x, 15)) ||
                (sa == 4 && sb == 15 && ProjectFeatures(morf, &y, &x, 15)))
                return 1;
            // Here the right part alone is fixed, "другой" or one of "два", "две", "полтора",
            // "полторы", and the left part is free, as in "день-другой" or "час-полтора".
            if (sb == 6 || (sb >= 11 && sb <= 14)) {
                // The break leaves the loop over b's sets, and the next set of a is still tried.
                // The answer depends on the part and not on the set.
                if (!HasFormsInRange(morf, a, &infoA)) break;
                tagFeatureSet normal = x;
                int32_t nonEmpty = 0;
                // A set of a known kind only gets its layout here; the base may refuse nothing.
                (void)morf->RestrictFeatureSet(&normal, nullptr, 3, &nonEmpty);
                // For "другой" the left set is projected onto the right one with all four bits.
                // For the numerals the direction is reversed and bit 4 is not compared.
                if (sb == 6) {
                    if (ProjectFeatures(morf, &normal, &y, 15)) return 1;
                    continue;
                }
                // "полтора" and "полторы" (13 and 14) do not join an animate noun, while "два" and
                // "две" (11 and 12) do. The form number is checked for all four.
                if (((sb == 13 || sb == 14) && (infoA.flags & VELT_AI_ANIMATE)) ||
                    !IsFormNumberInSet(morf, a, &infoA))
                    break;
                if (ProjectFeatures(morf, &y, &normal, 11)) return 1;
            }
        }
    }
    return 0;
}

} // namespace

// Entry point for callers that have not read the article information yet. The articles are copied
// because GetArticleInfo completes the article it is given; unreadable information counts as no
// agreement.
int CVELT_MorfRus::AgreeParts(const tagAnalysisItem* a, const tagAnalysisItem* b) {
    _VELT_Article copyA = a->article;
    _VELT_Article copyB = b->article;
    tagArticleInfo infoA, infoB;
    if (GetArticleInfo(&copyA, &infoA) != VELT_OK || GetArticleInfo(&copyB, &infoB) != VELT_OK)
        return 0;
    return AgreeWithInfo(this, a, b, copyA, infoA, copyB, infoB);
}

// raw[0] is the whole word, and its classes lead to the parts and from them to the articles. A
// refused reading returns VELT_OK with *capacity at 0, so the caller must look at the count, not
// just at the code. Error codes are for bad arguments, broken indices and a failed lookup. An
// accepted reading goes on to the base class.
tagVELTErrorCode CVELT_MorfRus::FinishAnalysis(const tagAnalysisItem* raw, int32_t count,
                                               tagAnalysisItem* out, int32_t* capacity) {
    if (!capacity) return VELT_E_BAD_ARGUMENT;
    // capacity brings in the room in out and takes back the count. The room is saved because
    // zeroing the count up front makes each early return below an empty result.
    const int32_t room = *capacity;
    *capacity = 0;
    if (count < 0 || (count > 0 && !raw)) return VELT_E_BAD_ARGUMENT;
    if (count == 0) return VELT_OK;
    // The way to accept: the room is put back before the base class runs, since it would otherwise
    // see a room of 0.
    const auto finish = [&] {
        *capacity = room;
        return CVELT_Morf::FinishAnalysis(raw, count, out, capacity);
    };
    const tagAnalysisItem& whole = raw[0];
    Reading r;
    r.parts = ClassCountOf(whole.article);
    // An item with no parts has nothing for these rules to judge and goes straight to the base
    // class.
    if (r.parts < 1) return finish();
    if (r.parts > kMaxParts) return VELT_OK; // joints have codes for two boundaries only
    for (int32_t k = 0; k < r.parts; ++k) {
        // The low byte of a class is a 1-based item index: 2 names raw[1]. The whole item leads to
        // its parts, and the first class of a part leads to its article. An index outside the
        // items is an error of the input, not a refused word.
        r.part[k] = ItemAt(raw, count, whole.article.classes[k] & 0xFF);
        if (!r.part[k] || ClassCountOf(r.part[k]->article) < 1) return VELT_E_BAD_ARGUMENT;
        r.article[k] = ItemAt(raw, count, r.part[k]->article.classes[0] & 0xFF);
        if (!r.article[k]) return VELT_E_BAD_ARGUMENT;
    }

    // 1. One part.
    if (r.parts == 1) {
        const tagAnalysisItem* a = r.article[0];
        // An article of class 518 is no word by itself; in step 3 it is accepted as the left part
        // before an adjective.
        if (ClassNumber(a->article, 1) == 518) return VELT_OK;
        if (addInfo_ && a->article.addInfoIndex != -1) {
            uint64_t size = 0;
            const tagVELTErrorCode looked =
                addInfo_->Lookup(a->article.addInfoIndex, VELT_AIK_NOT_WORD, nullptr, &size);
            // Three outcomes: an entry refuses the word, "no information" lets it go on, and any
            // other code is passed to the caller instead of being read as a refusal.
            if (looked == VELT_OK) return VELT_OK;
            if (looked != VELT_E_NO_INFORMATION) return looked;
        }
        // A single part without prefix or particle has no more rules to meet. With one of them it
        // goes through step 2, and the joint loop then has nothing to do.
        if (!(r.part[0]->categories & (kPrefixPart | kParticlePart))) return finish();
    }

    // 2. Each part carries its prefix and particle.
    tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
    for (int32_t k = 0; k < r.parts; ++k) {
        const tagAnalysisItem* part = r.part[k];
        const tagAnalysisItem* a = r.article[k];
        if (!(part->categories & (kPrefixPart | kParticlePart))) continue;
        if (a->article.groupIndex == kGroupOutside) return VELT_OK;
        _VELT_Article copy = a->article;
        tagArticleInfo info;
        if (GetArticleInfo(&copy, &info) != VELT_OK) return VELT_OK;
        // Taken from the copy after GetArticleInfo, which has looked up the group there; the
        // article item itself may not have it yet.
        const int16_t group = copy.groupIndex;
        const int16_t first = ClassNumber(a->article, 1);
        bool accepted = false;
        if (part->categories & kPrefixPart) {
            const uint8_t code = part->pieceNumbers[0];
            // Prefix codes start at 1, so code 1 is kRusPrefixes[0]. An unknown code gives length
            // 0 and matches none of the rules below.
            const int32_t p = code >= 1 && code <= 3
                                  ? static_cast<int32_t>(std::strlen(kRusPrefixes[code - 1]))
                                  : 0;
            // The first letter after the prefix, or 0 if nothing follows it. The case check is
            // made only if that letter is a capital, which needs both bits of 0x0A.
            const uint8_t at = static_cast<uint8_t>(p < TextLength(part->text) ? part->text[p] : 0);
            if ((CharClass()->GetCharClass(at) & 0x0A) == 0x0A &&
                !IsPrefixedCaseAcceptable(a, part->text, p))
                return VELT_OK;
            if (code == 1) {
                const int32_t n = MatchItemText(a, matches, 0);
                accepted = group == VELT_RUS_ADJECTIVE && FindKeyEntry(this, matches, n, 17);
            } else if ((code == 2 || code == 3) && info.category == VELT_POS_NOUN) {
                const int32_t n = MatchItemText(a, matches, VELT_MF_NO_RULES);
                bool wanted = false;
                // The key depends on how the noun declines: 1 for an ordinary noun; for a
                // substantivized one, 2 if it is masculine or neuter and 7 if feminine. With flags
                // for both, either key will do.
                if (!(info.flags & VELT_AI_SUBSTANTIVIZED)) {
                    wanted = FindKeyEntry(this, matches, n, 1) != nullptr;
                } else {
                    if (info.flags & (VELT_AI_MASCULINE | VELT_AI_NEUTER))
                        wanted = FindKeyEntry(this, matches, n, 2) != nullptr;
                    if (info.flags & VELT_AI_FEMININE)
                        wanted = wanted || FindKeyEntry(this, matches, n, 7) != nullptr;
                }
                if (wanted) {
                    const uint8_t letter = static_cast<uint8_t>(a->text[0]);
                    const char lower = static_cast<char>(CharClass()->ToLowerChar(letter));
                    const bool capital = (CharClass()->GetCharClass(letter) & 0x0A) == 0x0A;
                    // The spelling must be the right one of two: code 3 before a capital or a
                    // letter of kHyphenPol, code 2 otherwise. "лимона" starts with "л" and needs
                    // 3, "дома" needs 2. The test of lower comes first because strchr finds the
                    // terminator when asked for 0.
                    const uint8_t required =
                        (lower && std::strchr(kHyphenPol, lower)) || capital ? 3 : 2;
                    accepted = code == required;
                }
            }
        }
        if (part->categories & kParticlePart) {
            const uint8_t code = part->pieceNumbers[1];
            bool carrier = false;
            const int16_t second = ClassNumber(a->article, 2);
            if (code == 1 || code == 2) {
                carrier = first == 521 || first == 522 || (first == 525 && second == 2) ||
                          (first == 540 && (second == 15 || second == 16));
            } else if (code >= 3 && code <= 5) {
                const int32_t n = MatchItemText(a, matches, 0);
                if (group == VELT_RUS_IMPERFECTIVE) {
                    carrier =
                        FindKeyEntry(this, matches, n, 18) || FindKeyEntry(this, matches, n, 19);
                    // The listed forms count only if the text has a single match and that match is
                    // form 4; an ambiguous text is not accepted this way.
                    if (!carrier && n == 1 && matches[0].form == 4)
                        for (const char* form : kKaVerbForms)
                            carrier = carrier || std::strcmp(a->text, form) == 0;
                } else if (group == VELT_RUS_PERFECTIVE) {
                    carrier =
                        FindKeyEntry(this, matches, n, 1) || FindKeyEntry(this, matches, n, 4) ||
                        FindKeyEntry(this, matches, n, 15) || FindKeyEntry(this, matches, n, 16);
                }
            } else if (code >= 6 && code <= 8) {
                // An entry that forbids compounds blocks these particles whatever the group.
                // Otherwise the group or the first class decides.
                carrier = !HasAddInfoKind(a, VELT_AIK_NO_COMPOUND) &&
                          ((group >= 0 && group <= 1) || (group >= 11 && group <= 17) ||
                           IsParticleCarrierClass(first));
            } else if (code == 9) {
                carrier = group == VELT_RUS_IMPERFECTIVE || group == VELT_RUS_PERFECTIVE ||
                          IsParticleCarrierClass(first);
            }
            accepted = accepted || carrier;
            // A veto that comes after the acceptance: with these two codes the word before the
            // particle must end in kI, in either case. An empty text gives '\0' and is refused.
            if (code == 4 || code == 5) {
                const int32_t length = TextLength(a->text);
                const char last = length ? static_cast<char>(CharClass()->ToLowerChar(
                                               static_cast<uint8_t>(a->text[length - 1])))
                                         : '\0';
                if (last != kI) accepted = false;
            }
        }
        if (!accepted) return VELT_OK;
    }

    // 3. Each joint joins parts that belong together.
    for (int32_t k = 0; k + 1 < r.parts; ++k) {
        // Joint k stands between parts k and k + 1, with its code in whole.pieceNumbers[k]. Three
        // parts have joints 0 and 1, and both must be accepted.
        const tagAnalysisItem* a = r.article[k];
        const tagAnalysisItem* b = r.article[k + 1];
        const uint8_t joint = whole.pieceNumbers[k];
        const bool outsideA = a->article.groupIndex == kGroupOutside;
        const bool outsideB = b->article.groupIndex == kGroupOutside;
        // An article outside the groups has no grammar to compare, so its place decides: joint 1
        // only, at the very start or the very end of the word. With three parts, an outside right
        // part is possible at k = 1 but not at k = 0.
        if (outsideA || outsideB) {
            if (joint != 1) return VELT_OK;
            if (outsideA && (k != 0 || !(a->readingBits & kOutsideFirst))) return VELT_OK;
            if (outsideB && (k + 2 != r.parts || !(b->readingBits & kOutsideLast))) return VELT_OK;
            continue;
        }
        _VELT_Article copyA = a->article, copyB = b->article;
        tagArticleInfo infoA, infoB;
        if (GetArticleInfo(&copyA, &infoA) != VELT_OK || GetArticleInfo(&copyB, &infoB) != VELT_OK)
            return VELT_OK;
        const int16_t groupA = copyA.groupIndex, groupB = copyB.groupIndex;
        const int32_t jointLength = joint == VELT_RUS_JOINT_PRE || joint == VELT_RUS_JOINT_PERE
                                        ? static_cast<int32_t>(std::strlen(kRusJoints[joint - 1]))
                                        : 0;
        // True when both parts come from the same article, even if their forms differ.
        const bool same = CompareArticles(CharClass(), &a->article, &b->article) == 0;
        const auto capitalFirst = [&](const tagAnalysisItem* item) {
            return (CharClass()->GetCharClass(static_cast<uint8_t>(item->text[0])) & 0x0A) == 0x0A;
        };
        bool accepted = false;
        switch (joint) {
        case 1: {
            int goOn = 1;
            const int verdict = CheckAddInfoJoin(a, b, &goOn);
            // Breaking out with accepted still false refuses the reading; several rules of this
            // switch refuse that way.
            if (!goOn) {
                accepted = verdict != 0;
                break;
            }
            // A noun "пол" before another noun is not accepted as a joint; "пол-" words are judged
            // by the prefix rule of step 2.
            if (infoA.category == VELT_POS_NOUN && infoB.category == VELT_POS_NOUN &&
                std::strcmp(a->text, kPol) == 0)
                break;
            if (infoA.category == VELT_POS_ABBREVIATION && infoB.category == VELT_POS_NOUN &&
                capitalFirst(a) && capitalFirst(b) && !(infoB.flags & VELT_AI_ANIMATE)) {
                accepted = true;
                break;
            }
            // A repeated word is accepted if the text of the right part begins the text of the
            // left one, so equal texts pass. Adjectives with a prefix on either part are refused.
            // Prepositions fall through to the rules below.
            if (same) {
                const bool prefixed = (r.part[k]->categories & kPrefixPart) ||
                                      (r.part[k + 1]->categories & kPrefixPart);
                if (groupB == VELT_RUS_ADJECTIVE && prefixed) break;
                if (groupA != VELT_RUS_PREPOSITION) {
                    accepted = std::strncmp(a->text, b->text, std::strlen(b->text)) == 0;
                    break;
                }
            }
            if (ClassNumber(a->article, 1) == 518 && infoB.category == VELT_POS_ADJECTIVE) {
                accepted = true;
            } else if (groupA == VELT_RUS_ADJECTIVE && groupB == VELT_RUS_ADJECTIVE &&
                       FindKeyEntry(this, matches, MatchItemText(a, matches, 0), 15)) {
                accepted = true;
            } else if (infoA.category == VELT_POS_VERB && groupA == groupB) {
                const int32_t na = MatchItemText(a, matches, 0);
                // A verb text can match several forms while its item holds one, so it is enough
                // that either text can also be read as the form of the other.
                bool shared = FindKeyEntry(this, matches, na, b->article.formNumber) != nullptr;
                if (!shared) {
                    const int32_t nb = MatchItemText(b, matches, 0);
                    shared = FindKeyEntry(this, matches, nb, a->article.formNumber) != nullptr;
                }
                accepted = shared;
            } else if (infoA.category == VELT_POS_ABBREVIATION &&
                       infoB.category == VELT_POS_ABBREVIATION) {
                accepted = true;
            } else {
                accepted = AgreeWithInfo(this, a, b, copyA, infoA, copyB, infoB) != 0;
            }
            break;
        }
        case 2:
            accepted = true;
            break;
        case VELT_RUS_JOINT_PRE: {
            // Both parts must be the same qualitative adjective in the same form. The case check
            // comes last, as it needs the joint's length to find the right part's place in the
            // whole word.
            if (groupA != VELT_RUS_ADJECTIVE || !same ||
                a->article.formNumber != b->article.formNumber ||
                !(infoA.flags & VELT_AI_QUALITATIVE))
                break;
            const int32_t n = MatchItemText(a, matches, 0);
            accepted = HasOtherKey(this, matches, n, 17) &&
                       IsJoinedCaseAcceptable(a, b, whole.text, jointLength);
            break;
        }
        case VELT_RUS_JOINT_PERE: {
            const tagAnalysisItem* sa = ItemAt(raw, count, a->parent);
            const tagAnalysisItem* sb = ItemAt(raw, count, b->parent);
            // A parent of 0 means there is none and the reading is refused below; a parent that is
            // set but names no item is an error of the input.
            if ((a->parent && !sa) || (b->parent && !sb)) return VELT_E_BAD_ARGUMENT;
            if (!sa || !sb || FindGroup(ClassNumber(sa->article, 1)) != VELT_RUS_IMPERFECTIVE)
                break;
            // The keys are looked up on the parent of the left part, not on the part itself. Both
            // parents must share one article, and so must both parts.
            const int32_t n = MatchItemText(sa, matches, 0);
            accepted = (FindKeyEntry(this, matches, n, 8) || FindKeyEntry(this, matches, n, 15)) &&
                       same && CompareArticles(CharClass(), &sa->article, &sb->article) == 0 &&
                       IsJoinedCaseAcceptable(a, b, whole.text, jointLength);
            break;
        }
        case 5: {
            // Both nouns must be inanimate and start with a capital. The key is then asked of the
            // right part alone.
            if (groupA != VELT_RUS_NOUN || groupB != VELT_RUS_NOUN || !capitalFirst(a) ||
                !capitalFirst(b) || (infoA.flags & VELT_AI_ANIMATE) ||
                (infoB.flags & VELT_AI_ANIMATE))
                break;
            const int32_t n = MatchItemText(b, matches, 0);
            accepted = FindKeyEntry(this, matches, n, 5) != nullptr;
            break;
        }
        // A joint code without a rule refuses the reading.
        default:
            break;
        }
        if (!accepted) return VELT_OK;
    }
    return finish();
}
