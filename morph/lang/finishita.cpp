// The Italian analysis rules (FinishAnalysis): the affixes of each segment, then the joiners
// between segments, then the base's finish.
#include <cstring>
#include <new>
#include <vector>

#include "morph/analysis.h"
#include "store/charclass/chareuro.h"
#include "morph/enumwf.h"
#include "morph/lang/enumwfita.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morfita.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// FinishAnalysis tests pieces of these three lists by their position counted from 1, so "'" is
// joiner 3 and "mila" joiner 6. Inserting or moving an entry shifts the meaning of the case labels
// there, and the rules have to change with it.
const char* const kItaInnerList[] = {"-", ".", "'", "-e-", "-ed-", "mila", nullptr};
// Counted from 1, "l'" is 1, "un'" is 18, "va" to "di" are 38 to 42 and "mille" is 43. The
// leading-piece switch in FinishAnalysis uses these numbers as its cases.
const char* const kItaLeadingList[] = {
    "l'",    "d'",    "c'",    "com'",  "cos'",   "dov'",   "n'",    "qual'", "v'",
    "all'",  "nell'", "dall'", "dell'", "quest'", "quell'", "coll'", "sull'", "un'",
    "sott'", "ch'",   "senz'", "m'",    "s'",     "tutt'",  "anch'", "dev'",  "gl'",
    "agl'",  "negl'", "dagl'", "degl'", "quegl'", "cogl'",  "sugl'", "sant'", "un-po'-",
    "ex-",   "va",    "da",    "fa",    "sta",    "di",     "mille", nullptr};
// Positions 1 to 45 are pronouns and pronoun groups, 46 is "mila", and 47 to 50 are the ordinal
// endings. The order of the last four matters, because position minus 47 becomes the form number:
// "millesime" at 50 gives form 3.
const char* const kItaTrailingList[] = {
    "cela",      "cele",      "celi",   "celo",   "cene", "ci",   "gli",       "gliela",
    "gliele",    "glieli",    "glielo", "gliene", "la",   "le",   "li",        "lo",
    "mela",      "mele",      "meli",   "melo",   "mene", "mi",   "ne",        "sela",
    "sele",      "seli",      "selo",   "sene",   "si",   "tela", "tele",      "teli",
    "telo",      "tene",      "ti",     "vela",   "vele", "veli", "velo",      "vene",
    "vi",        "cisi",      "mici",   "tici",   "vici", "mila", "millesimo", "millesima",
    "millesimi", "millesime", nullptr};
// The extra one is the closing nullptr. The check catches an entry added or dropped without its
// count, but not two entries that changed places.
static_assert(sizeof kItaLeadingList / sizeof *kItaLeadingList == VELT_ITA_LEADING_COUNT + 1);
static_assert(sizeof kItaTrailingList / sizeof *kItaTrailingList == VELT_ITA_TRAILING_COUNT + 1);

// Returns 1 when the spelling, the number of classes and each class agree, else 0. The Portuguese
// rules use it as well.
int MatchArticleRecord(const tagItaArticleRecord& record, const _VELT_Article& article) {
    const size_t length = strnlen(article.word, sizeof article.word);
    // The length is bounded by the word field, so a word that fills it without a terminator is
    // still read within its room. Comparing lengths first keeps "d" from matching a longer word
    // that begins with it.
    if (length != std::strlen(record.word) || std::memcmp(article.word, record.word, length) != 0)
        return 0;
    if (ClassCountOf(article) != record.classCount) return 0;
    for (int16_t i = 0; i < record.classCount; ++i)
        if (article.classes[i] != record.classes[i]) return 0;
    return 1;
}

// Tells by bits which form tests a pronoun may use: 1 for the list of own form numbers, 2 and 4
// for two lists of matched forms. "la" (13) gives 7, "si" (29) gives 3, "sela" (24) gives 1, and
// 46 or more gives 0.
uint32_t ClassifyItalianClitic(int32_t n) {
    uint32_t h = 0;
    if (n >= 1 && n <= 45) h |= 1;
    // These eleven positions are the single pronouns, from "ci" at 6 to "vi" at 41; the combined
    // ones such as "cela" stay without this bit.
    switch (n) {
    case 6:
    case 7:
    case 13:
    case 14:
    case 15:
    case 16:
    case 22:
    case 23:
    case 29:
    case 35:
    case 41:
        h |= 2;
        break;
    default:
        break;
    }
    // The two ranges leave out 24 to 29, "sela" to "si", and 42 to 45, "cisi" to "vici".
    if ((n >= 1 && n <= 23) || (n >= 30 && n <= 41)) h |= 4;
    return h;
}

namespace {

constexpr int32_t kText = 64; // work texts: 63 letters and the terminator

const tagItaArticleRecord kUn = {"un", 4, {292, 0, 0, 1}};
const tagItaArticleRecord kAltr = {"altr", 4, {325, 0, 0, 2}};
// Stems barred from the last form test for pronouns. "d" stands twice with different classes, so
// the spelling alone does not identify an entry and the classes must be compared too.
const tagItaArticleRecord kIrregularVerbs[] = {
    {"and", 4, {106, 20, 0, 9}}, {"d", 4, {141, 16, 0, 6}},  {"f", 4, {108, 10, 0, 6}},
    {"d", 4, {346, 7, 0, 7}},    {"st", 4, {354, 15, 0, 9}},
};
const tagItaArticleRecord kMillesim = {"millesim", 3, {410, 0, 0, 0}};

// Form lists (ascending, ended by 255) of the two verb groups.
struct VerbLists {
    // List a is compared with the article's own form number; b, c and d are looked up among the
    // forms that match the item's text. Each list needs its closing 255, since the readers have no
    // length to stop at.
    uint8_t a[3], b[9], c[7], d[2];
};
const VerbLists kGroup1Lists = {{1, 56, 255}, {52, 53, 54, 55, 255}, {45, 47, 48, 255}, {45, 255}};
const VerbLists kGroup7Lists = {
    {1, 84, 255}, {76, 77, 78, 79, 80, 81, 82, 83, 255}, {64, 65, 66, 69, 70, 71, 255}, {64, 255}};
const uint8_t kAfterD[] = {0, 50, 51, 52, 53, 54, 55, 255};
const uint8_t kAfterC[] = {4, 10, 13, 255};

// Scans up to the 255 that ends the list, so 255 itself can't be a listed key and a list without
// it would be read past its end.
bool IsListed(const uint8_t* keys, int32_t key) {
    for (; *keys != 255; ++keys)
        if (*keys == key) return true;
    return false;
}

// The test for zero is needed because strchr also finds the terminator, which would make the first
// letter of an empty text a vowel. "y" counts here but not in IsPlainVowel.
bool IsVowel(uint8_t c) {
    return c && std::strchr("aeiouy", c);
}
bool IsPlainVowel(uint8_t c) {
    return c && std::strchr("aeiou", c);
}

// A letter for which EuroBaseLetter gives 0 stays as it is, so the result is zero just when the
// input is.
uint8_t Folded(uint8_t c) {
    const uint8_t base = EuroBaseLetter(c);
    return base ? base : c;
}

// Writes the text as the article's word.
void SetWord(_VELT_Article* article, const char* text) {
    // Text beyond the field's room less one is cut. Clearing the whole field first leaves no
    // letters of a longer old word behind, and wordLength is set to the length that was really
    // stored.
    const size_t n = strnlen(text, sizeof article->word - 1);
    std::memset(article->word, 0, sizeof article->word);
    std::memcpy(article->word, text, n);
    article->wordLength = static_cast<uint8_t>(n);
}

size_t WordLength(const _VELT_Article& article) {
    return strnlen(article.word, sizeof article.word);
}
size_t TextLength(const char* text) {
    return strnlen(text, kText);
}

} // namespace

tagVELTErrorCode CVELT_MorfIta::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    // The result is cleared before the enumerator is created, so a caller's old pointer does not
    // outlast a failed call.
    if (out) *out = nullptr;
    return CreateEnumWFIta(nullptr, out, CharClass(), word, flags, kItaInnerList, kItaLeadingList,
                           kItaTrailingList);
}

// Tells whether two adjectives stand in matching forms, the first in the lower form and the second
// in the higher. The form numbers lie 4 apart in one group and 6 apart in the other: in
// VELT_ITA_ADJECTIVE, form 1 in a goes with form 5 in b, but not the reverse.
int CVELT_MorfIta::HaveFormPair(const _VELT_Article& a, const _VELT_Article& b,
                                const tagMatchRecord* matchesA, int32_t countA,
                                const tagMatchRecord* matchesB, int32_t countB) {
    static const int16_t kPairs2[][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static const int16_t kPairs12[][2] = {{0, 6}, {1, 7}, {2, 8}, {3, 9}};
    if (a.groupIndex != b.groupIndex) return 0;
    if (a.groupIndex != VELT_ITA_ADJECTIVE && a.groupIndex != VELT_ITA_ADJECTIVE2) return 0;
    const auto& pairs = a.groupIndex == VELT_ITA_ADJECTIVE ? kPairs2 : kPairs12;
    const auto has = [](const tagMatchRecord* m, int32_t n, int16_t form) {
        for (int32_t i = 0; i < n; ++i)
            if (m[i].form == form) return true;
        return false;
    };
    // At most the first five matches of a are looked at, while all of b's count.
    for (const auto& pair : pairs)
        if (has(matchesA, countA < 5 ? countA : 5, pair[0]) && has(matchesB, countB, pair[1]))
            return 1;
    return 0;
}

// Each rule that fails returns VELT_OK at once, which means no reading rather than an error. The
// reading reaches the base's finish when every segment and every joiner has passed.
tagVELTErrorCode CVELT_MorfIta::FinishAnalysis(const tagAnalysisItem* raw, int32_t count,
                                               tagAnalysisItem* out, int32_t* capacity) {
    // The rules rewrite the items; the caller's stay as they were.
    velt::euro::RawCopy raws;
    const tagVELTErrorCode begun = raws.Begin(raw, count, capacity);
    if (begun != VELT_OK || count == 0) return begun;
    // The caller's room is taken from the copy, because *capacity is written again just before the
    // base's finish; an early return leaves it as Begin set it.
    const int32_t room = raws.room;
    std::vector<tagAnalysisItem>& items = raws.items;
    const std::vector<velt::euro::Segment>& segments = raws.segments;
    const int32_t parts = static_cast<int32_t>(segments.size());
    tagAnalysisItem& whole = items[0];
    // Without a character class table the text keeps its case, and so does lowerChar below.
    const auto lower = [this](char* text) {
        if (CharClass()) CharClass()->ToLower(text);
    };
    const auto lowerChar = [this](uint8_t c) {
        return CharClass() ? CharClass()->ToLowerChar(c) : c;
    };
    const auto infoOf = [this](const tagAnalysisItem* item) {
        return velt::euro::ArticleInfoOf(this, item->article);
    };
    tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
    // Refills the shared matches buffer on each call, so results read from it earlier are gone
    // afterwards.
    const auto hasMatch = [&](const tagAnalysisItem* item, const uint8_t* list) {
        const int32_t n = MatchItemText(item, matches, 0);
        return FindFirstKeyMatch(this, matches, n, list) != nullptr;
    };

    // Phase A: the affixes of each segment.
    for (const velt::euro::Segment& s : segments) {
        tagAnalysisItem& S = *s.pattern;
        tagAnalysisItem& T = *s.stem;
        // A segment with neither a leading nor a trailing piece has nothing to check here, and a
        // stem without a paradigm has no forms to test; both go on to the joiners.
        if (!(S.categories & (VELT_PART_OPENER | VELT_PART_CLOSER))) continue;
        if (T.article.groupIndex == VELT_GROUP_NO_PARADIGM) continue;
        // Category, group, form and first class are read before any rewriting. The numeral branch
        // below may replace the article, yet the later tests still use these first values.
        const tagArticleInfo info = infoOf(&T);
        const int32_t k = info.category;
        const int16_t g = T.article.groupIndex;
        const int32_t f = T.article.formNumber;
        const int16_t c = ClassNumber(T.article, 1);
        char t[kText] = {}, tl[kText] = {};
        velt::morf::CopyCut(t, kText, T.text);
        velt::morf::CopyCut(tl, kText, T.text);
        lower(tl);
        const uint8_t L = static_cast<uint8_t>(tl[0]);

        // The trailing piece goes first because it may clear the opener mark, and the
        // leading-piece switch must see that change.
        if (S.categories & VELT_PART_CLOSER) {
            if (g != VELT_ITA_VERB && g != VELT_ITA_VERB2 && c != 421) return VELT_OK;
            const int32_t n = S.pieceNumbers[1];
            const int32_t p = S.pieceNumbers[0];
            // The number is already saved in n. For classes other than 421 it is cleared in the
            // item, and the pattern word is written again from the lowered text.
            if (c != 421) S.pieceNumbers[1] = 0;
            lower(S.text);
            if (c != 421 && TextLength(S.text) < 64) SetWord(&S.article, S.text);
            if (n == 0 || n > 45) {
                if (S.categories & (VELT_PART_OPENER | VELT_PART_SEPARATOR)) return VELT_OK;
                // Beyond the pronouns just 46 to 50 are left, "mila" and the ordinal endings, and
                // they need a numeral stem with no other affix mark.
                if (n < 46 || n > 50 || k != VELT_POS_NUMERAL) return VELT_OK;
                const char* entry = kItaTrailingList[n - 1];
                if (TextLength(t) + std::strlen(entry) < 64) {
                    char joined[kText];
                    std::strcpy(joined, t);
                    std::strcat(joined, entry);
                    SetWord(&T.article, joined);
                }
                // For an ordinal the word just set is replaced by the lowered stem plus
                // "millesim", and the classes come from that record. "due" with "millesima" (48)
                // becomes "duemillesim" in form 48 - 47 = 1.
                if (n >= 47 && TextLength(tl) + std::strlen(kMillesim.word) < 64) {
                    char joined[kText];
                    std::strcpy(joined, tl);
                    std::strcat(joined, kMillesim.word);
                    SetWord(&T.article, joined);
                    T.article.classCount = kMillesim.classCount;
                    for (int16_t i = 0; i < kMillesim.classCount; ++i)
                        T.article.classes[i] = kMillesim.classes[i];
                    T.article.formNumber = static_cast<int16_t>(n - 47);
                }
            } else {
                if (k != VELT_POS_VERB) return VELT_OK;
                // A verb flagged reflexive takes the pronoun without a form test; the other verbs
                // must match one of the lists for their group.
                if (!(info.flags & VELT_ITA_REFLEXIVE)) {
                    const VerbLists& lists = g == VELT_ITA_VERB2 ? kGroup7Lists : kGroup1Lists;
                    if ((S.categories & VELT_PART_OPENER) && p >= 38 && p <= 42) {
                        // "da" + "mmi" read as da' + "mi": the stem is the elided imperative.
                        const char* entry = kItaLeadingList[p - 1];
                        const size_t e = std::strlen(entry);
                        // The stem must be the entry plus exactly one more letter. For "da" at 39,
                        // e is 2, so a text of three letters that begins with "da" passes.
                        if (TextLength(t) != e + 1 || std::memcmp(t, entry, e) != 0) return VELT_OK;
                        // Dropping the opener mark makes the code skip the leading-piece switch,
                        // which has no case for 38 to 42 and would reject the reading.
                        S.categories = VELT_PART_CLOSER;
                        if (!hasMatch(&T, lists.d)) return VELT_OK;
                    } else {
                        // The three tests run in turn until one accepts. "si" with bits 3 can pass
                        // by list a or b but not by c, while "sela" with bits 1 depends on the
                        // form number in list a alone.
                        const uint32_t h = ClassifyItalianClitic(n);
                        bool accepted = (h & 1) && IsListed(lists.a, f);
                        if (!accepted && (h & 2)) accepted = hasMatch(&T, lists.b);
                        if (!accepted && (h & 4)) {
                            bool irregular = false;
                            for (const tagItaArticleRecord& verb : kIrregularVerbs)
                                irregular = irregular || MatchArticleRecord(verb, T.article);
                            accepted = !irregular && hasMatch(&T, lists.c);
                        }
                        if (!accepted) return VELT_OK;
                    }
                }
            }
        }

        if (!(S.categories & VELT_PART_OPENER)) continue;
        const int32_t p = S.pieceNumbers[0];
        // "h" is silent in Italian, so it allows elision as a vowel does.
        const bool vowelOrH = IsVowel(L) || L == 'h';
        const bool plainOrH = IsPlainVowel(L) || L == 'h';
        bool accepted = false;
        // Each case is a position in kItaLeadingList: 1 is "l'", 21 is "senz'", which goes with
        // the record kAltr alone, and 36 is "un-po'-". Most cases weigh the first letter against
        // the stem's category k; a few also ask for certain verb forms.
        switch (p) {
        case 1:
            accepted = vowelOrH && (k == 0 || k == 1 || k == 2 || k == 4 || k == 5);
            break;
        case 2:
            accepted =
                vowelOrH && (k == 0 || k == 3 || k == 4 || k == 5 ||
                             (k == VELT_POS_VERB && hasMatch(&T, kAfterD)) ||
                             (k == VELT_POS_PREPOSITION && info.further == VELT_ITA_ARTICULATED &&
                              MatchArticleRecord(kUn, T.article)));
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            accepted =
                k == VELT_POS_VERB && (info.extra & VELT_ITA_VERB_DETAIL3) && hasMatch(&T, kAfterC);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
        case 33:
        case 34:
            accepted = vowelOrH;
            break;
        case 18:
            accepted = vowelOrH && (k == 0 || k == 1 || k == 4);
            break;
        case 19:
            accepted = vowelOrH && (k == 0 || k == 1 || k == 4 || k == 8);
            break;
        case 20:
            accepted = plainOrH && (k == 2 || k == 4);
            break;
        case 21:
            accepted = k == VELT_POS_PRONOUN && MatchArticleRecord(kAltr, T.article);
            break;
        case 22:
        case 23:
            accepted = plainOrH && k == VELT_POS_VERB;
            break;
        case 24:
            accepted = IsPlainVowel(L) && (k == 3 || k == 4 || k == 8);
            break;
        case 25:
            accepted = IsPlainVowel(L) && k == VELT_POS_PRONOUN;
            break;
        case 26:
            accepted = k == VELT_POS_VERB && (info.extra & VELT_ITA_VERB_DETAIL3) && f == 0;
            break;
        case 35:
            accepted = vowelOrH && k == VELT_POS_NOUN;
            break;
        case 36:
            accepted = k == 1 || k == 3;
            break;
        case 37:
            accepted = k == 0 || k == 1;
            break;
        case 43:
            accepted = !(S.categories & VELT_PART_CLOSER) && k == VELT_POS_NUMERAL;
            // The numeral shows the whole word; a join past 63 letters keeps the verdict.
            if (const size_t length = WordLength(T.article); accepted && length + 5 <= 63) {
                char joined[kText] = "mille";
                std::memcpy(joined + 5, T.article.word, length);
                joined[5 + length] = 0;
                SetWord(&T.article, joined);
                // The stem word now holds the prefix itself, as "mille" and "due" give "milledue",
                // so the pattern is reduced to the bare stem.
                SetWord(&whole.article, "%s");
            }
            break;
        default:
            break; // "va" to "di" keep no leading mark by now; 0 and others name nothing
        }
        if (!accepted) return VELT_OK;
    }

    // Phase B: the joiners.
    for (int32_t j = 0; j + 1 < parts; ++j) {
        // The word pattern item has joiner bytes for two boundaries; a third reads as none.
        const int32_t J = j < 2 ? whole.pieceNumbers[j] : 0;
        tagAnalysisItem& A = *segments[static_cast<size_t>(j)].stem;
        tagAnalysisItem& B = *segments[static_cast<size_t>(j) + 1].stem;
        const tagArticleInfo infoA = infoOf(&A), infoB = infoOf(&B);
        const int32_t kA = infoA.category, kB = infoB.category;
        const int32_t fA = A.article.formNumber, fB = B.article.formNumber;
        const uint8_t hB = lowerChar(static_cast<uint8_t>(B.text[0]));
        // Folding lets an accented first letter count as its base vowel. "h" is tested on the
        // unfolded letter beside it.
        const uint8_t LB = Folded(hB);
        const bool leading = whole.categories & VELT_PART_OPENER;
        const bool trailing = whole.categories & VELT_PART_CLOSER;
        bool accepted = false;
        switch (J) {
        // A hyphen joins two nouns when the second is in form 0, or two adjectives by the test
        // below. A leading piece on the word rules both out.
        case 1:
            if (leading) break;
            if (kA == VELT_POS_NOUN && kB == VELT_POS_NOUN) {
                accepted = fB == 0;
            } else if (kA == VELT_POS_ADJECTIVE && kB == VELT_POS_ADJECTIVE) {
                tagMatchRecord matchesB[VELT_MATCH_ITEM_ROOM];
                const int32_t nA = MatchItemText(&A, matches, 0);
                const int32_t nB = MatchItemText(&B, matchesB, 0);
                // Looks for B's text among the forms of A's own paradigm. A copy of the article is
                // handed to GetFormText so that the item stays unchanged.
                _VELT_Article paradigm = A.article;
                bool found = false;
                for (int32_t i = 0; i < nB && !found; ++i) {
                    char form[kText] = {};
                    found = GetFormText(&paradigm, matchesB[i].form, form, kText) == VELT_OK &&
                            std::strncmp(form, B.text, kText) == 0;
                }
                // HaveFormPair compares group indexes, so both are looked up afresh from the first
                // class, on copies. If B's text is no form of A's paradigm, A must be in form 0
                // instead.
                _VELT_Article a = A.article, b = B.article;
                a.groupIndex = FindGroup(ClassNumber(a, 1));
                b.groupIndex = FindGroup(ClassNumber(b, 1));
                accepted = found ? HaveFormPair(a, b, matches, nA, matchesB, nB) == 1 : fA == 0;
            }
            break;
        case 4:
            accepted = kA == VELT_POS_ADVERB && kB == VELT_POS_ADVERB;
            break;
        case 5:
            accepted =
                (IsPlainVowel(LB) || hB == 'h') && kA == VELT_POS_ADVERB && kB == VELT_POS_ADVERB;
            break;
        case 6: {
            if (leading || trailing || kA != VELT_POS_NUMERAL || kB != VELT_POS_NUMERAL) break;
            const size_t a = TextLength(A.text);
            // Checked before anything is written: the text and the word, each with four letters
            // for "mila", must fit in 63. "due" and "tre" need 3 + 4 + 3 = 10.
            if (a + 4 + TextLength(B.text) > 63 || a + 4 + WordLength(B.article) > 63) break;
            char word[kText], text[kText];
            std::strcpy(word, A.text);
            std::strcat(word, "mila");
            std::strcpy(text, word);
            std::strncat(word, B.article.word, 63 - a - 4);
            std::strncat(text, B.text, 63 - a - 4);
            // Both stems get the joined numeral, so that a following joiner finds the whole of it
            // in its first part. A also takes the classes and form of B, the last numeral.
            SetWord(&A.article, word);
            SetWord(&B.article, word);
            std::strcpy(A.text, text);
            std::strcpy(B.text, text);
            A.article.classCount = B.article.classCount;
            std::memcpy(A.article.classes, B.article.classes, sizeof A.article.classes);
            A.article.formNumber = B.article.formNumber;
            SetWord(&whole.article, "%s");
            accepted = true;
            break;
        }
        case 3:
        case VELT_ITA_JOINER_RESTORED:
            if (leading || !(IsVowel(LB) || hB == 'h')) break;
            if (J == VELT_ITA_JOINER_RESTORED) {
                // The vowel the enumerator restored goes again: the reading shows the elision.
                tagAnalysisItem& first = *segments[0].stem;
                const size_t n = TextLength(first.text);
                // A text of one letter is kept, so the cut can't leave it empty. The items are
                // private copies, so a rejection further down leaves the caller's text whole.
                if (n > 1) first.text[n - 1] = '\0';
                SetWord(&whole.article, "%s");
            }
            // After the apostrophe a noun passes just in form 1 and after a cardinal numeral; the
            // other four categories need nothing from the first part.
            accepted = kB == VELT_POS_PRONOUN || kB == VELT_POS_PREPOSITION ||
                       kB == VELT_POS_VERB || kB == VELT_POS_NUMERAL ||
                       (kA == VELT_POS_NUMERAL && (infoA.flags & VELT_ITA_CARDINAL) &&
                        kB == VELT_POS_NOUN && fB == 1);
            break;
        default:
            break; // "." and anything else never
        }
        if (!accepted) return VELT_OK;
    }

    // Phase C.
    *capacity = room;
    return CVELT_Morf::FinishAnalysis(items.data(), count, out, capacity);
}
