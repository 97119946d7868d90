// The Portuguese analysis rules (FinishAnalysis): the clitic pronoun of each segment, then a
// merged mesoclisis or the agreement of hyphenated parts, then the base's finish.
#include <cstring>
#include <vector>

#include "morph/analysis.h"
#include "morph/enumwf.h"
#include "morph/lang/enumwfprt.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/lang/morfita.h" // MatchArticleRecord
#include "morph/lang/morfprt.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassNumber;

namespace {

constexpr size_t kText = 64;

// The future and conditional endings, in the internal code (á 0xB1, ã 0xE3, í 0xC3).
const char* const kFutureEndings[] = {
    "arei",
    "erei",
    "irei",
    "orei",
    "ar\xB1s",
    "er\xB1s",
    "ir\xB1s",
    "or\xB1s",
    "ar\xB1",
    "er\xB1",
    "ir\xB1",
    "or\xB1",
    "aremos",
    "eremos",
    "iremos",
    "oremos",
    "areis",
    "ereis",
    "ireis",
    "oreis",
    "ar\xE3o",
    "er\xE3o",
    "ir\xE3o",
    "or\xE3o",
    "aria",
    "eria",
    "iria",
    "oria",
    "arias",
    "erias",
    "irias",
    "orias",
    "ar\xC3"
    "amos",
    "er\xC3"
    "amos",
    "ir\xC3"
    "amos",
    "or\xC3"
    "amos",
    "ar\xC3"
    "eis",
    "er\xC3"
    "eis",
    "ir\xC3"
    "eis",
    "or\xC3"
    "eis",
    "ariam",
    "eriam",
    "iriam",
    "oriam",
};
// Eleven endings for each of the four vowels a, e, i and o make 44. Some entries are two literals
// joined by the compiler, because a following "a" or "e" would be read as part of the hex escape.
// The check catches a lost comma, which would merge two endings.
static_assert(sizeof kFutureEndings / sizeof *kFutureEndings == 44);

// Form-number sets, ascending and ended by 255.
const uint8_t S1[] = {1, 3, 7, 9, 13, 14, 15, 19, 21, 31, 33, 43, 45, 55, 56, 57, 255};
// Sets in pairs serve the two class ranges of FinishAnalysis, one for 100 to 199 and its partner
// for 200 to 230. This one serves both.
const uint8_t S2[] = {6, 12, 18, 24, 36, 42, 48, 255};
const uint8_t S3[] = {2,  4,  5,  8,  10, 11, 16, 17, 20, 22, 23,
                      32, 34, 35, 38, 40, 41, 44, 46, 47, 255};
// Differs from S3 by leaving out 38, 40 and 41 and adding 58, 59 and 60.
const uint8_t S4[] = {2,  4,  5,  8,  10, 11, 16, 17, 20, 22, 23,
                      32, 34, 35, 44, 46, 47, 58, 59, 60, 255};
const uint8_t S5[] = {3, 6, 9, 12, 15, 18, 21, 24, 33, 36, 42, 45, 48, 57, 255};
const uint8_t S6[] = {3, 6, 9, 12, 15, 18, 21, 24, 33, 36, 45, 48, 57, 61, 255};
const uint8_t S7[] = {3, 6, 9, 12, 15, 18, 21, 24, 33, 36, 39, 42, 45, 48, 57, 255};
// S8 holds 0, which S7 lacks, so form 0 passes there for the classes from 200 but not for those
// below.
const uint8_t S8[] = {0, 3, 6, 9, 12, 15, 18, 21, 24, 33, 36, 45, 48, 57, 61, 255};
const uint8_t S9[] = {4, 10, 16, 22, 34, 40, 46, 255};
const uint8_t S10[] = {4, 10, 16, 22, 34, 46, 59, 255};
// S11 and S12 are used the other way round: a match in them rejects the reading.
const uint8_t S11[] = {58, 59, 60, 61, 255};
const uint8_t S12[] = {62, 63, 64, 65, 255};
// The M sets serve the pronoun inside a verb. M1, M2 and M3 draw on forms 25 to 30, and M5, M6 and
// M7 are the same sets moved up by 24, so 26 in M1 answers to 50 in M5.
const uint8_t M1[] = {26, 27, 29, 30, 255};
const uint8_t M2[] = {25, 27, 28, 30, 255};
const uint8_t M3[] = {25, 26, 27, 28, 29, 30, 255};
const uint8_t M4[] = {25, 26, 27, 28, 30, 255};
const uint8_t M5[] = {50, 51, 53, 54, 255};
const uint8_t M6[] = {49, 51, 52, 54, 255};
const uint8_t M7[] = {49, 50, 51, 52, 53, 54, 255};

// "quer" and "quis" share their first two classes and differ in the third, as do the next two
// records, so all three classes have to agree for a match.
const tagItaArticleRecord kQuer = {"quer", 3, {208, 9, 0}};
const tagItaArticleRecord kQuis = {"quis", 3, {208, 9, 13}};
const tagItaArticleRecord kPo = {"p\xD1", 3, {207, 8, 0}};
const tagItaArticleRecord kPus = {"pus", 3, {207, 8, 13}};
const tagItaArticleRecord kRequer = {"requer", 3, {136, 55, 0}};

// The first class number of an article and its form number, allowed just as a pair: {211, 3} says
// nothing about class 211 in another form.
struct ClassForm {
    int16_t c, f;
};
bool IsListedPair(const ClassForm* pairs, size_t n, int16_t c, int16_t f) {
    for (size_t i = 0; i < n; ++i)
        if (pairs[i].c == c && pairs[i].f == f) return true;
    return false;
}
// Takes the array by reference so that its length is deduced, and a longer table needs no change
// at the calls.
template <size_t N> bool IsListedPair(const ClassForm (&pairs)[N], int16_t c, int16_t f) {
    return IsListedPair(pairs, N, c, f);
}
const ClassForm kAfterNo[] = {{211, 3}, {207, 3}, {216, 6}, {210, 6}};
const ClassForm kAfterNos[] = {{208, 13}, {208, 15}, {203, 3}, {203, 13}, {203, 15},
                               {201, 3},  {212, 3},  {122, 3}, {109, 2},  {213, 2},
                               {216, 2},  {207, 3},  {216, 6}, {210, 6},  {208, 3}};
const ClassForm kAfterSe[] = {{203, 3}, {203, 15}, {201, 3}, {212, 3}, {122, 3}};
const ClassForm kAfterZ[] = {{203, 3}, {203, 13}, {203, 15}, {201, 3}, {212, 3}, {122, 3}};
const ClassForm kAfterOther[] = {{208, 13}, {208, 15}, {203, 3}, {203, 13}, {203, 15}, {201, 3},
                                 {212, 3},  {122, 3},  {109, 2}, {213, 2},  {216, 2},  {211, 3},
                                 {207, 3},  {216, 6},  {210, 6}, {208, 3}};

// Both ends belong to the range.
bool InRange(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

// Compares bytes, so case counts; callers pass the lowered text when case should not matter. A
// tail longer than the text gives false.
bool EndsWith(const char* text, const char* tail) {
    const size_t n = strnlen(text, kText), m = std::strlen(tail);
    return n >= m && std::memcmp(text + n - m, tail, m) == 0;
}

// The letter `back` places before the end of the text; 0 when the text is shorter.
uint8_t LetterFromEnd(const char* text, size_t back) {
    const size_t n = strnlen(text, kText);
    // Counting starts at 0 for the last letter: "amar" with 1 gives "a", and with 4 gives 0.
    return n > back ? static_cast<uint8_t>(text[n - 1 - back]) : 0;
}

bool IsOneOf(uint8_t c, const char* letters) {
    // Zero must be refused first, since strchr finds the terminator and LetterFromEnd returns 0
    // for a short text.
    return c && std::strchr(letters, c);
}

} // namespace

// Tells whether the text from position k on is exactly one of the endings. FinishAnalysis passes
// the length of the stem word as k: "amarei" with k = 2 leaves "arei" and gives 1.
int IsFutureEnding(const char* text, int32_t k) {
    // A null text counts as having such an ending, while a position outside the text does not. A
    // position at its very end leaves nothing to compare and gives 0 as well.
    if (!text) return 1;
    const size_t n = strnlen(text, kText);
    if (k < 0 || static_cast<size_t>(k) > n) return 0;
    for (const char* ending : kFutureEndings)
        if (std::strncmp(text + k, ending, kText) == 0) return 1;
    return 0;
}

// Cuts off as many letters as the pattern holds between its second "%" and the next hyphen. With
// "%s%r-lo" that is one, so "amar" becomes "ama". A pattern without a second "%" gives 0 and
// changes nothing; one without a hyphen after it gives 1, also unchanged.
int StripRestoredLetters(tagAnalysisItem* reading, const char* pattern) {
    if (!reading || !pattern) return 0;
    const char* first = std::strchr(pattern, '%');
    const char* second = first ? std::strchr(first + 1, '%') : nullptr;
    if (!second) return 0;
    const char* dash = std::strchr(second + 1, '-');
    if (dash) {
        const size_t added = static_cast<size_t>(dash - second - 1);
        const size_t n = strnlen(reading->text, kText - 1);
        // If the pattern names as many letters as the text has, or more, the text becomes empty
        // instead of the index running below zero.
        reading->text[added < n ? n - added : 0] = '\0';
    }
    return 1;
}

// As in the Italian rules, VELT_OK from a failed test means no reading, and *capacity gets its
// room back just before the base's finish. The items are a private copy, so the caller's stay
// unchanged.
tagVELTErrorCode CVELT_MorfPrt::FinishAnalysis(const tagAnalysisItem* raw, int32_t count,
                                               tagAnalysisItem* out, int32_t* capacity) {
    velt::euro::RawCopy copy;
    const tagVELTErrorCode begun = copy.Begin(raw, count, capacity);
    if (begun != VELT_OK || count == 0) return begun;
    std::vector<tagAnalysisItem>& items = copy.items;
    const std::vector<velt::euro::Segment>& segments = copy.segments;
    const int32_t parts = static_cast<int32_t>(segments.size());
    tagAnalysisItem& whole = items[0];
    const auto infoOf = [this](const tagAnalysisItem* item) {
        return velt::euro::ArticleInfoOf(this, item->article);
    };
    const auto lower = [this](char* text) {
        if (CharClass()) CharClass()->ToLower(text);
    };

    // Stage 1: the enclitic pronouns.
    for (const velt::euro::Segment& s : segments) {
        tagAnalysisItem& S = *s.pattern;
        tagAnalysisItem& T = *s.stem;
        if (!(S.categories & VELT_PART_CLOSER) || (S.categories & VELT_PART_SEPARATOR)) continue;
        if (T.article.groupIndex == VELT_GROUP_NO_PARADIGM) continue;
        const int32_t o = S.pieceNumbers[1];
        // The number counts from 1 into kPrtTrailingList, so the range is checked before o - 1 is
        // used as an index.
        if (o < 1 || o > VELT_PRT_TRAILING_COUNT) return VELT_OK;
        const tagArticleInfo info = infoOf(&T);
        const bool verb = info.category == VELT_POS_VERB;
        const int16_t C = ClassNumber(T.article, 1);
        const int16_t F = T.article.formNumber;
        // The two ranges do not meet, and a class outside both can pass just through tests that
        // ask for neither, such as form 0 or a listed pair.
        const bool regular = InRange(C, 100, 199), irregular = InRange(C, 200, 230);
        // The length of the article's word marks where the ending starts in the text;
        // IsFutureEnding needs it.
        const int32_t k = velt::morf::WordLength(T.article);
        char stem[kText] = {};
        velt::morf::CopyCut(stem, kText, T.text);
        char q[kText];
        // The lowered copy is for the tests on endings, while stem keeps the case of the text.
        std::memcpy(q, stem, kText);
        lower(q);
        tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
        // Matched once, before any letters are cut off. The set tests below therefore describe the
        // full verb form even after restore has shortened the text.
        const int32_t n = MatchItemText(&T, matches, 0);
        const auto has = [&](const uint8_t* set) {
            return FindFirstKeyMatch(this, matches, n, set) != nullptr;
        };
        char P[kText] = "%s";
        std::strcat(P, kPrtTrailingList[o - 1]);
        // If the pattern is just the stem and the pronoun, no letters were put back. The branches
        // below use this to tell an altered stem from a plain one.
        const bool unaltered = std::strncmp(S.article.word, P, kText) == 0;
        // The stem with the letters the enumerator put back taken off again, shown with P.
        const auto restore = [&] {
            // The letters must be cut first, because the old pattern tells how many there are and
            // the next call overwrites it.
            StripRestoredLetters(&T, S.article.word);
            SetItemWord(&S, P);
        };

        bool accepted = false;
        if (o <= 4) {
            if (!verb) return VELT_OK;
            if (unaltered) {
                // A future or conditional ending is refused with the pronoun behind it; stage 2
                // handles the pronoun that stands inside such a form.
                if (IsFutureEnding(stem, k)) return VELT_OK;
                accepted = ((regular || irregular) && has(S2)) || IsListedPair(kAfterNo, C, F);
                // Position 3 is allowed after many more forms than its neighbours 1, 2 and 4, so a
                // second and wider test follows for it.
                if (!accepted && o == 3)
                    accepted = F == 0 || has(S1) || (regular && has(S3)) ||
                               (irregular && has(S4)) || IsListedPair(kAfterNos, C, F);
            } else if (o == 3) {
                const size_t length = strnlen(stem, kText);
                char folded[16] = {};
                if (length >= 3 && CharClass())
                    CharClass()->CopyTextN(stem + length - 3, folded, 3);
                else if (length >= 3)
                    std::memcpy(folded, stem + length - 3, 3);
                // With an altered stem just position 3 can pass, and the full form must end in
                // "mos". The buffer starts zeroed, so three copied letters are terminated.
                if (length < 3 || std::strcmp(folded, "mos") != 0) return VELT_OK;
                restore();
                // The ranges are narrower here than for regular and irregular: classes 144 to 199
                // and 223 to 230 do not pass.
                accepted = (InRange(C, 100, 143) && has(S9)) || (InRange(C, 200, 222) && has(S10));
            }
        } else if (o <= 8) {
            // Positions 5 to 8 need a stem whose letters were changed, the opposite of the plain
            // case above.
            if (!verb || unaltered) return VELT_OK;
            // q was copied before the cut, so the second letter from the end still belongs to the
            // full form.
            if (IsOneOf(LetterFromEnd(q, 1), "aeio") &&
                ((InRange(C, 100, 143) && has(S3)) || (InRange(C, 200, 222) && has(S4)))) {
                restore();
                accepted = true;
            } else {
                restore();
                const uint8_t before = LetterFromEnd(q, 1);
                // The first branch that fits decides, so the order matters. Whole records come
                // before endings, and "por" comes before "r": its "o" is not among the vowels that
                // the "r" branch allows, and it would be refused there.
                if (MatchArticleRecord(kPo, T.article))
                    accepted = F == 0 || F == 15;
                else if (MatchArticleRecord(kPus, T.article))
                    accepted = F == 13;
                else if (MatchArticleRecord(kQuis, T.article))
                    accepted = (C == 208 && F == 13) || F == 15;
                else if (MatchArticleRecord(kQuer, T.article) ||
                         MatchArticleRecord(kRequer, T.article))
                    accepted = F == 3 || F == 0;
                else if (EndsWith(q, "ns"))
                    accepted = C == 211 && F == 2;
                else if (EndsWith(q, "por"))
                    accepted = F == 0;
                else if (EndsWith(q, "p\xD1s"))
                    accepted = C == 207 && F == 15;
                else if (EndsWith(q, "pus"))
                    accepted = C == 207 && F == 13;
                else if (strnlen(q, kText) < 2)
                    accepted = false;
                else if (EndsWith(q, "r"))
                    accepted = IsOneOf(before, "aei") && F == 0;
                else if (EndsWith(q, "z"))
                    accepted = IsOneOf(before, "aeiu") && IsListedPair(kAfterZ, C, F);
                else if (EndsWith(q, "s"))
                    accepted = (before == 0xB1 || before == 0xC1) &&
                               (C == 216 || C == 109 || C == 213) && F == 2;
            }
        } else if (o == 15) {
            if (!verb) return VELT_OK;
            // Form 0 passes for any class; otherwise the set for the class range or a listed pair
            // must allow it.
            accepted = F == 0 || (regular && has(S5)) || (irregular && has(S6)) ||
                       IsListedPair(kAfterSe, C, F);
        } else if (o >= 27 && o <= 30) {
            // The one group here that does not ask for a verb. The listed endings and the future
            // ones are refused before the form is looked at.
            if (EndsWith(q, "m") || EndsWith(q, "\xE3o") ||
                EndsWith(q, "\xE9"
                            "e") ||
                IsFutureEnding(stem, k))
                return VELT_OK;
            accepted = has(S1);
        } else if (o >= 31 && o <= 36) {
            if (!verb) return VELT_OK;
            accepted = (regular && has(S7)) || (irregular && has(S8));
        } else if (o >= 37) {
            if (!verb || !(info.flags & VELT_PRT_FULL_PARADIGM)) return VELT_OK;
            // The test is negative: any form passes except those in the set. The class must still
            // lie in one of the two ranges.
            accepted = (regular && !has(S11)) || (irregular && !has(S12));
        } else {
            if (!verb || IsFutureEnding(stem, k)) return VELT_OK;
            // kAfterOther lists these three classes with form 2, so positions 22 to 25 must be
            // refused before that table is consulted.
            if ((C == 109 || C == 213 || C == 216) && F == 2 && o >= 22 && o <= 25) return VELT_OK;
            accepted = F == 0 || has(S1) || (regular && has(S3)) || (irregular && has(S4)) ||
                       ((regular || irregular) && has(S2)) || IsListedPair(kAfterOther, C, F);
        }
        if (!accepted) return VELT_OK;
    }

    const int32_t G = whole.pieceNumbers[0];
    // With one segment and no inner piece both stages have nothing to test, as the loop of stage 3
    // starts at the second part.
    if (parts == 1 && G != 0) {
        // Stage 2: a pronoun between a future or conditional stem and its ending.
        tagAnalysisItem& T = *segments[0].stem;
        const tagArticleInfo info = infoOf(&T);
        if (info.category != VELT_POS_VERB) return VELT_OK;
        const bool full = info.flags & VELT_PRT_FULL_PARADIGM;
        // The second piece number is a character code here, from "-" to "7", which stands for the
        // verb ending.
        const char o = static_cast<char>(whole.pieceNumbers[1]);
        tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
        const int32_t n = MatchItemText(&T, matches, 0);
        const auto has = [&](const uint8_t* set) {
            return FindFirstKeyMatch(this, matches, n, set) != nullptr;
        };
        const auto is = [&](int32_t form) {
            return FindKeyEntry(this, matches, n, form) != nullptr;
        };
        // A code of 0 is refused first, as strchr would find the terminator of the list and accept
        // it.
        const auto in = [o](const char* codes) { return o && std::strchr(codes, o); };
        // Codes "-" to "2" go with forms 25 to 30 and codes "3" to "7" with forms 49 to 54, as
        // kKeys spells out below.
        const bool first = in("-./012"), second = in("34567");
        bool accepted = false;
        if (G >= 2 && G <= 5) {
            static const struct {
                char code;
                int16_t form, orForm;
            } kKeys[] = {{'-', 25, -1}, {'.', 26, -1}, {'/', 27, -1}, {'0', 28, -1},
                         {'1', 29, -1}, {'2', 30, -1}, {'3', 49, 51}, {'4', 50, -1},
                         {'5', 52, -1}, {'6', 53, -1}, {'7', 54, -1}};
            // The codes are distinct, so one row at most applies. Code "3" may mean form 49 or 51;
            // the -1 in the other rows marks that there is no second form.
            for (const auto& key : kKeys)
                if (key.code == o)
                    accepted = full && (is(key.form) || (key.orForm >= 0 && is(key.orForm)));
        } else if (G == 6 || G == 9) {
            // M1 lacks 25 and 28, and M5 lacks 49 and 52. Pieces 6 and 9 each add back one form
            // from either group: 25 and 49 for 6, 28 and 52 for 9.
            accepted = (in("./12") && has(M1)) || (in("3467") && has(M5)) ||
                       (G == 6 && ((o == '-' && is(25)) || (o == '3' && is(49)))) ||
                       (G == 9 && ((o == '0' && is(28)) || (o == '5' && is(52))));
        } else if (G == 7) {
            accepted = (in("-/012") && has(M2)) || (in("357") && has(M6)) || (o == '.' && is(26)) ||
                       (o == '4' && is(50));
        } else if (G == 8) {
            accepted = (o == '/' && is(27)) || (o == '2' && is(30)) || (o == '3' && is(51)) ||
                       (o == '7' && is(54));
        } else if (G == 10) {
            // M4 leaves out 29, so code "1" asks for that form by itself.
            accepted = (o == '1' && is(29)) || (o == '6' && is(53)) || (in("357") && has(M6)) ||
                       (in("-./02") && has(M4));
        } else if (G >= 11 && G <= 14) {
            accepted = full && ((in("./12") && has(M1)) || (in("3467") && has(M5)));
        } else if (G >= 15 && G <= 18) {
            accepted = full && ((in("-/02") && has(M2)) || (in("357") && has(M6)));
        } else if (G >= 19 && G <= 24) {
            // Pieces 19 to 22 need the full paradigm and 23 and 24 do not. A piece number that no
            // branch covers, such as 1 or 25, leaves accepted false.
            accepted = (G <= 22 ? full : true) && ((first && has(M3)) || (second && has(M7)));
        }
        if (!accepted) return VELT_OK;
    } else {
        // Stage 3: hyphenated parts agree.
        for (int32_t i = 1; i < parts; ++i) {
            // The word pattern item has joiner bytes for two boundaries; a third reads as none.
            const int32_t joiner = i - 1 < 2 ? whole.pieceNumbers[i - 1] : 0;
            // Just the first joiner is allowed between parts. A word of four parts fails here,
            // since its third boundary reads as 0.
            if (joiner != 1) return VELT_OK;
            tagAnalysisItem& u = *segments[static_cast<size_t>(i) - 1].stem;
            tagAnalysisItem& w = *segments[static_cast<size_t>(i)].stem;
            const tagArticleInfo iu = infoOf(&u), iw = infoOf(&w);
            const int16_t Fu = u.article.formNumber, Fw = w.article.formNumber;
            // Checks an adjective or ordinal against a noun. The form asked for is twice the
            // noun's form, plus 1 under the HIGH flag, and an adjective may also have it 4 higher:
            // noun form 1 with HIGH asks for 3 or 7.
            const auto agrees = [&](const tagArticleInfo& noun, int16_t Fn, tagAnalysisItem& other,
                                    const tagArticleInfo& io) {
                if (io.category == VELT_POS_ADJECTIVE) {
                    tagMatchRecord matches[VELT_MATCH_ITEM_ROOM];
                    const int32_t n = MatchItemText(&other, matches, 0);
                    const auto is = [&](int32_t f) {
                        return FindKeyEntry(this, matches, n, f) != nullptr;
                    };
                    // LOW is tested first, so it decides for a noun that carries both flags. With
                    // neither flag nothing agrees.
                    if (noun.flags & VELT_AI_FLAG_LOW)
                        return (Fn == 0 && (is(0) || is(4))) || (Fn == 1 && (is(2) || is(6)));
                    if (noun.flags & VELT_AI_FLAG_HIGH)
                        return (Fn == 0 && (is(1) || is(5))) || (Fn == 1 && (is(3) || is(7)));
                    return false;
                }
                if (io.category == VELT_POS_NUMERAL && (io.flags & VELT_PRT_ORDINAL)) {
                    // An ordinal is judged by its own form number, not by all the forms its text
                    // could be, and has no second choice 4 higher.
                    const int16_t Fo = other.article.formNumber;
                    if (noun.flags & VELT_AI_FLAG_LOW)
                        return (Fn == 0 && Fo == 0) || (Fn == 1 && Fo == 2);
                    if (noun.flags & VELT_AI_FLAG_HIGH)
                        return (Fn == 0 && Fo == 1) || (Fn == 1 && Fo == 3);
                }
                return false;
            };
            // Two nouns or two adjectives need equal form numbers. In a mixed pair the noun is
            // passed first whichever side it stands on, and a pair of other categories is
            // rejected.
            bool accepted = false;
            if (iu.category == VELT_POS_NOUN && iw.category == VELT_POS_NOUN)
                accepted = Fu == Fw;
            else if (iu.category == VELT_POS_ADJECTIVE && iw.category == VELT_POS_ADJECTIVE)
                accepted = Fu == Fw;
            else if (iu.category == VELT_POS_NOUN)
                accepted = agrees(iu, Fu, w, iw);
            else if (iw.category == VELT_POS_NOUN)
                accepted = agrees(iw, Fw, u, iu);
            if (!accepted) return VELT_OK;
        }
    }

    *capacity = copy.room;
    return CVELT_Morf::FinishAnalysis(items.data(), count, out, capacity);
}
