// The participles of Russian verbs read as adjectives of their own: the articles a verb's
// participles make, and the reading of a written participle through its verb.
#include <cstring>

#include "morph/analysis.h"
#include "morph/lang/morfrus.h"
#include "morph/lang/rusletters.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

namespace {

using namespace velt::rus;
using velt::cyr::Append;
using velt::cyr::LetterAt;

// Participle forms: imperfective 7, 8, 14, 15; perfective 11, 12.
const int32_t kParticipleForms[] = {7, 8, 14, 15, 11, 12};

// Null text counts as having no vowel. The loop must stop at the terminator itself, because strchr
// would find '\0' at the end of kVowels and report a vowel.
bool HasVowel(const char* text) {
    for (; text && *text; ++text)
        if (std::strchr(kVowels, *text)) return true;
    return false;
}

} // namespace

// Indexes 0, 2 and 4 are decided by the ending's last letter, 3 and 5 by the one before it: the
// ending ом gives 314, ем gives 304. A null or empty ending leaves both letters '\0', so it falls
// to 340 or 304.
int16_t RusParticipleClass(int32_t index, const char* ending, int32_t length) {
    if (index < 0 || index > 5) return -1;
    if (index == 1) return 300;
    const char last = ending && length > 0 ? ending[length - 1] : '\0';
    const char before = ending && length > 1 ? ending[length - 2] : '\0';
    if (index == 3 || index == 5) return before == kO ? 314 : 304;
    return last == kShort ? 336 : 340;
}

namespace {

// A participle article: its class, then over a stem ending in н the alternation row of н (and,
// unless the stem ends in нн, the forms from the short ones on), and the participle mark.
void RusParticipleClasses(int32_t index, const _VELT_Article& verb, const char* word,
                          int32_t stemLetters, int32_t stemEnd, const char* full,
                          int32_t fullLength, _VELT_Article* made) {
    made->classes[0] = RusParticipleClass(index, full, fullLength);
    made->classes[3] =
        (ClassNumber(verb, 4) & 2) ? VELT_RUS_PARTICIPLE_MARK_2 : VELT_RUS_PARTICIPLE_MARK;
    made->classCount = 4;
    if (stemEnd > 0 && word[stemEnd - 1] == kEn) {
        made->classes[1] = 9;
        // A one-letter stem gets 13 even after нн. The stemEnd < 2 test has to come before the
        // look at the letter two back, which would otherwise lie before the word.
        if (stemLetters == 1 || stemEnd < 2 || word[stemEnd - 2] != kEn) made->classes[2] = 13;
    }
}

// Over a stem alternation, я ends only the full forms and ь only the short ones.
bool RusRefusesForm(int32_t form, char last) {
    const bool shortForm = form >= 11 && form <= 13;
    return (last == kYa && shortForm) || (last == kSoft && !shortForm);
}

// Imperfective verbs have the first four participles, perfective ones the last two.
const CyrParticipleRules kRusParticiples = {
    .groups = &kRusGroupNumbers,
    .forms = kParticipleForms,
    .imperfectiveCount = 4,
    .perfectiveCount = 2,
    .classes = RusParticipleClasses,
    .fromFirstForm = false,
    .refusesForm = RusRefusesForm,
    .reflexiveBit = VELT_RUS_REFLEXIVE_PARTICIPLE,
};

} // namespace

// The index is a position in kParticipleForms, not a form number: 4 gives form 11.
int32_t RusParticipleForm(int32_t index) {
    return index >= 0 && index <= 5 ? kParticipleForms[index] : -1;
}

// Builds each participle as prefix, rest of the stem, alternation and the front part of the verb
// ending, then stores it as an adjective article.
tagVELTErrorCode CVELT_MorfRus::GetExtraArticles(_VELT_Article* verb, _VELT_Article* out,
                                                 int32_t* count) {
    int32_t capacity = 0;
    if (!verb || !TakeRoom(out, count, &capacity)) return VELT_E_BAD_ARGUMENT;
    const int16_t group = FindGroup(ClassNumber(*verb, 1));
    if (group != VELT_RUS_IMPERFECTIVE && group != VELT_RUS_PERFECTIVE) return VELT_OK;

    // 1. The stored form's stem alternation and its star letter.
    CyrParticipleStem stem;
    ReadParticipleStem(*verb, group, &stem);
    const char* word = stem.tidy.word;
    const int32_t length = stem.tidy.wordLength;
    const int32_t stemEnd = stem.stemEnd;

    // 2. The prefix.
    int32_t p = ClassCountOf(*verb) > 3 ? static_cast<uint16_t>(ClassNumber(*verb, 4)) >> 2 : 0;
    // The prefix length sits above the two low bits of the fourth class number, so 14 means three
    // letters with the second mark. A prefix as long as the whole word is ignored.
    if (p >= length) p = 0;
    int32_t o1 = 0, oq = 0;
    bool alternates = false;
    if (p) {
        o1 = (p == 1 && word[0] == kO) ? 1 : 0;
        // oq counts the letters between prefix and root that are dropped and rebuilt for each
        // form: the о of разо- (p = 3) gives 1, the бо of обо- (p = 1) gives 2.
        oq = LetterAt(word, length, p + o1) == kO ? o1 + 1 : 0;
        const char next = LetterAt(word, length, p + oq);
        alternates = p > 1 && next && std::strchr(kAlternating, next) &&
                     (word[p - 1] == kEs || word[p - 1] == kZe);
    }
    const int16_t mark =
        (ClassNumber(*verb, 4) & 2) ? VELT_RUS_PARTICIPLE_MARK_2 : VELT_RUS_PARTICIPLE_MARK;

    // 3. Each participle of the group.
    const int32_t from = group == VELT_RUS_IMPERFECTIVE ? 0 : 4;
    const int32_t to = group == VELT_RUS_IMPERFECTIVE ? 3 : 5;
    for (int32_t i = from; i <= to; ++i) {
        const int32_t f = kParticipleForms[i];
        const char* ending = nullptr;
        const int32_t e = GetEnding(group, stem.row, f, &ending, nullptr);
        // A participle the verb lacks is skipped before it is counted.
        if (e < 0 || !ending || velt::morf::IsMissing(ending, e)) continue;
        const char* alternation = nullptr;
        const int32_t a = GetStemAlternation(group, stem.variant, f, &alternation);
        if (a < 0 || velt::morf::IsMissing(alternation, a)) continue;

        char text[64] = {};
        int32_t t = 0;
        if (!p) {
            Append(text, &t, word, stemEnd);
        } else {
            // An alternation without a vowel needs a linking о, or бо after the prefix о. With the
            // stem разот and p = 3, the alternation р gives r = 1 and разотр, while ер gives r =
            // 0, turns з into с and yields растер.
            const int32_t r = HasVowel(alternation) ? 0 : o1 + 1;
            Append(text, &t, word, p);
            if (alternates) text[p - 1] = r ? kZe : kEs;
            if (r == 2) Append(text, &t, &kB, 1);
            if (r) Append(text, &t, &kO, 1);
            if (stemEnd > p + oq) Append(text, &t, word + p + oq, stemEnd - p - oq);
        }
        AppendAlternation(text, &t, alternation, a, stem.star);

        // Counting goes on when the room is used up, so the caller learns the size needed: four
        // participles with room for two store two, set the count to 4 and return
        // VELT_E_BUFFER_TOO_SMALL.
        if (*count < capacity) {
            const int16_t adjective = RusParticipleClass(i, ending, e);
            const int32_t v = FirstFormEndingLength(VELT_RUS_ADJECTIVE, adjective);
            // Only the part of the verb ending before the adjective's own first-form ending joins
            // the word: with lengths 4 and 2, the first two letters.
            const int32_t keep = e - v > 0 ? e - v : 0;
            Append(text, &t, ending, keep);
            _VELT_Article& made = out[*count];
            std::memset(&made, 0, sizeof made);
            made.classes[0] = adjective;
            made.classes[3] = mark;
            made.classCount = 4;
            made.formNumber = static_cast<int16_t>(f);
            made.addInfoIndex = -1;
            // A final н leaves the word, since alternation row 9 stands for it.
            if (t > 0 && text[t - 1] == kEn) {
                text[--t] = '\0';
                made.classes[1] = 9;
                made.classes[2] = 13;
            }
            std::memcpy(made.word, text, static_cast<size_t>(t));
            made.wordLength = static_cast<uint8_t>(t);
            made.groupIndex = VELT_RUS_ADJECTIVE;
        }
        ++*count;
    }
    return *count > capacity ? VELT_E_BUFFER_TOO_SMALL : VELT_OK;
}

// The shared routine gets its Russian rules from kRusParticiples, including the class builder and
// the form refusal. The last argument is ignored.
tagVELTErrorCode CVELT_MorfRus::AnalyseSpecialForm(const char* word, uint32_t code,
                                                   tagAnalysisItem* verb, tagAnalysisItem* out,
                                                   int32_t* count, uint32_t) {
    return AnalyseParticiple(word, code, verb, out, count, kRusParticiples);
}
