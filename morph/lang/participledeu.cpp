// The German participles used as adjectives: the articles of class 302 a verb's participles
// make, and the reading of a word that is such a participle.
#include <cstring>

#include "morph/analysis.h"
#include "morph/article.h"
#include "morph/lang/morfdeu.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassNumber;
using velt::morf::IsMissing;

namespace {

// Length limit for a word under construction. GetExtraArticles builds at most 63 letters, which
// leaves the last place for the closing zero.
constexpr int32_t kWordRoom = 64;

// Both methods below leave early when this is false, so after it a group that is not the strong
// one can be treated as the weak one.
bool IsVerbGroup(int16_t group) {
    return group == VELT_DEU_STRONG_VERB || group == VELT_DEU_WEAK_VERB;
}

// Turns the article into a participle adjective with the class numbers 302, 0, 0 and an empty
// prefix. The word, its length and addInfoIndex are left alone, so the callers set those
// themselves.
void MakeParticipleArticle(_VELT_Article* article, int16_t form) {
    std::memset(article->prefix, 0, sizeof article->prefix);
    article->prefixLength = 0;
    article->prefixKept = 0;
    std::memset(article->classes, 0, sizeof article->classes);
    article->classes[0] = VELT_DEU_PARTICIPLE_CLASS;
    article->classCount = 3;
    article->groupIndex = VELT_DEU_ADJECTIVE;
    article->formNumber = form;
}

} // namespace

// Works back from the stored base form: its prefix and stem alternation are taken off, each
// participle's own are put on, and the letters of the participle's ending that precede the
// adjective ending are added.
tagVELTErrorCode CVELT_MorfDeu::GetExtraArticles(_VELT_Article* verb, _VELT_Article* out,
                                                 int32_t* count) {
    if (!verb || !count) return VELT_E_BAD_ARGUMENT;
    // A null out means no room at all: articles are still counted, and any found gives the
    // too-small answer.
    const int32_t capacity = out ? *count : 0;
    *count = 0;
    const int16_t group = FindGroup(ClassNumber(*verb, 1));
    // Written into the caller's article, even when the group turns out not to be a verb's.
    verb->groupIndex = group;
    if (!IsVerbGroup(group)) return VELT_OK;
    // Ending rows count from the group's first class, so that class has row 0; the stem and prefix
    // rows are used as stored.
    const int32_t row = ClassNumber(*verb, 1) - GetGroupFirstClass(group);
    const int32_t stemRow = ClassNumber(*verb, 2);
    const int32_t baseForm = ClassNumber(*verb, 3);
    const int32_t prefixRow = ClassNumber(*verb, 4);

    // 1. The stem without the base form's prefix, and the letter its alternation stands for.
    _VELT_Article stem = velt::morf::TidyCopy(*verb);
    const char* basePrefix = nullptr;
    (void)GetPrefixAlternation(group, prefixRow, baseForm, &basePrefix);
    tagVELTErrorCode result = StripStemPrefix(&stem, basePrefix);
    if (result != VELT_OK) return result;
    const char* baseStem = nullptr;
    int32_t s = GetStemAlternation(group, stemRow, baseForm, &baseStem);
    if (s < 0) s = 0;
    // Held to the word's length so that the subtractions below cannot go negative.
    if (s > stem.wordLength) s = stem.wordLength;
    char star = '\0';
    if (baseStem) {
        const char* at =
            static_cast<const char*>(std::memchr(baseStem, '*', static_cast<size_t>(s)));
        // The alternation covers the last s letters of the word. With a word of 6, s of 3 and the
        // star at place 1, the letter is taken from index 6 - 3 + 1 = 4.
        if (at) star = stem.word[stem.wordLength - s + (at - baseStem)];
    }
    // The letters of a participle's ending before the adjective's own ending.
    const char* firstEnding = nullptr;
    int32_t t = GetEnding(VELT_DEU_ADJECTIVE,
                          VELT_DEU_PARTICIPLE_CLASS - GetGroupFirstClass(VELT_DEU_ADJECTIVE), 0,
                          &firstEnding, nullptr);
    if (t < 0) t = 0;

    // The form list holds the strong verbs' participles at places 0 and 1 and the weak verbs' at 2
    // and 3.
    const int first = group == VELT_DEU_STRONG_VERB ? 0 : 2;
    for (int i = first; i < first + 2 && result == VELT_OK; ++i) {
        const int16_t f = DeuParticipleForms[i];
        const char* ending = nullptr;
        const int32_t n = GetEnding(group, row, f, &ending, nullptr);
        // A missing ending, alternation or prefix means the verb lacks this participle; the loop
        // goes on to the next one without an error.
        if (n < 0 || !ending || IsMissing(ending, n)) continue;
        const char* alternation = nullptr;
        const int32_t a = GetStemAlternation(group, stemRow, f, &alternation);
        if (a < 0 || !alternation || IsMissing(alternation, a)) continue;
        const char* prefix = nullptr;
        if (!GetPrefixAlternation(group, prefixRow, f, &prefix)) continue;

        // The participle's stem: the form's alternation over the base form's.
        _VELT_Article made = stem;
        char word[kWordRoom + 1] = {};
        int32_t length = made.wordLength - s;
        std::memcpy(word, made.word, static_cast<size_t>(length));
        // The alternation is cut to fit: with 60 letters kept there is room for 3, so one of 5
        // letters loses its last 2.
        const int32_t room = kWordRoom - 1 - length;
        const int32_t taken = a < room ? a : room;
        std::memcpy(word + length, alternation, static_cast<size_t>(taken));
        length += taken;
        if (char* at = static_cast<char*>(std::memchr(word, '*', static_cast<size_t>(length))))
            *at = star;
        std::memset(made.word, 0, sizeof made.word);
        std::memcpy(made.word, word, static_cast<size_t>(length));
        made.wordLength = static_cast<uint8_t>(length);
        // An error here ends the loop and is returned in place of the too-small answer; articles
        // already written stay counted.
        result = PrependStemPrefix(&made, prefix);
        if (result != VELT_OK) break;
        MakeParticipleArticle(&made, f);
        // With an ending of 4 letters and an adjective ending of 2, the first 2 stay in the stem;
        // a shorter ending adds none.
        const int32_t kept = n - t > 0 ? n - t : 0;
        // A total of 63 letters still fits, while 64 would leave no place for the closing zero, so
        // that participle is skipped and not counted.
        if (made.wordLength + kept >= kWordRoom) continue;
        std::memcpy(made.word + made.wordLength, ending, static_cast<size_t>(kept));
        made.wordLength = static_cast<uint8_t>(made.wordLength + kept);
        made.word[made.wordLength] = '\0';
        made.addInfoIndex = -1;
        if (*count < capacity) out[*count] = made;
        // Grows past the room too, so the caller learns the size needed.
        ++*count;
    }
    if (result != VELT_OK) return result;
    return *count > capacity ? VELT_E_BUFFER_TOO_SMALL : VELT_OK;
}

// Splits the word into the verb's stem, the p ending letters that belong to the participle, and
// the rest, which must be an ending of the participle class. Gives one reading at most; a word
// that does not fit is a success with a count of 0.
tagVELTErrorCode CVELT_MorfDeu::AnalyseSpecialForm(const char* word, uint32_t code,
                                                   tagAnalysisItem* item, tagAnalysisItem* out,
                                                   int32_t* count, uint32_t) {
    if (!word || !item || !count) return VELT_E_BAD_ARGUMENT;
    const int32_t capacity = out ? *count : 0;
    *count = 0;
    _VELT_Article& verb = item->article;
    const int16_t group = FindGroup(ClassNumber(verb, 1));
    verb.groupIndex = group;
    if (!IsVerbGroup(group)) return VELT_OK;

    // The participle the code selects; selectors past the table's end select none.
    int32_t entry = -1;
    // For a strong verb the code 0x84 gives selector 2, so entry 1, and p of 2 below. For a weak
    // verb 0x90 gives selector 1, so entry 2, again with p of 2.
    if (group == VELT_DEU_STRONG_VERB) {
        const uint32_t selector = (code >> 1) & 7;
        if (selector >= 1 && selector <= 2) entry = static_cast<int32_t>(selector) - 1;
    } else {
        const uint32_t selector = (code >> 4) & 3;
        if (selector >= 1 && selector <= 2) entry = static_cast<int32_t>(selector) + 1;
    }
    if (entry < 0) return VELT_OK;
    const int16_t f = DeuParticipleForms[entry];
    const int32_t row = ClassNumber(verb, 1) - GetGroupFirstClass(group);
    const int32_t stemRow = ClassNumber(verb, 2);
    const int32_t baseForm = ClassNumber(verb, 3);
    const int32_t prefixRow = ClassNumber(verb, 4);
    const char* ending = nullptr;
    const int32_t n = GetEnding(group, row, f, &ending, nullptr);
    if (n < 0 || !ending || IsMissing(ending, n)) return VELT_OK;
    // The stored stem must be the participle's: the same alternations, not just alike.
    const char* formStem = nullptr;
    const char* baseStem = nullptr;
    (void)GetStemAlternation(group, stemRow, f, &formStem);
    (void)GetStemAlternation(group, stemRow, baseForm, &baseStem);
    // Compares addresses, so equal text stored in two places counts as different. A participle
    // that changes the stem gives no reading here, because the stored stem would not be its own.
    if (formStem != baseStem) return VELT_OK;
    const char* formPrefix = nullptr;
    const char* basePrefix = nullptr;
    (void)GetPrefixAlternation(group, prefixRow, f, &formPrefix);
    (void)GetPrefixAlternation(group, prefixRow, baseForm, &basePrefix);
    if (formPrefix != basePrefix) return VELT_OK;

    const int32_t p = static_cast<int32_t>(code >> 6);
    const int32_t wordLength = static_cast<int32_t>(strnlen(word, kWordRoom));
    const int32_t stemEnd = velt::morf::WordLength(verb) + p;
    // The two length tests must come before the comparison, since they ensure that both texts hold
    // p letters. Only those p letters are compared; the ones before them are taken from the word
    // as they stand.
    if (n < p || stemEnd > wordLength ||
        std::memcmp(ending, word + velt::morf::WordLength(verb), static_cast<size_t>(p)) != 0)
        return VELT_OK;

    tagAnalysisItem reading;
    std::memset(&reading, 0, sizeof reading);
    _VELT_Article& made = reading.article;
    MakeParticipleArticle(&made, 0);
    made.addInfoIndex = -1;
    std::memcpy(made.word, word, static_cast<size_t>(stemEnd));
    made.wordLength = static_cast<uint8_t>(stemEnd);
    const int32_t adjectiveRow = VELT_DEU_PARTICIPLE_CLASS - GetGroupFirstClass(VELT_DEU_ADJECTIVE);
    // The alternation of form 0 is the yardstick: the loop accepts only adjective forms that share
    // it, since the others would need a different stem from the one just stored.
    const int32_t reference = GetStemAlternationIndex(VELT_DEU_ADJECTIVE, 0, 0);
    const char* referenceText = nullptr;
    (void)GetStemAlternation(VELT_DEU_ADJECTIVE, 0, 0, &referenceText);
    const char* rest = word + stemEnd;
    const int32_t restLength = wordLength - stemEnd;
    int32_t chosen = -1;
    const int32_t forms = GetFormCount(VELT_DEU_ADJECTIVE);
    // Stops at the first fit, so when several forms share an ending the lowest form number wins.
    for (int32_t i = 0; i < forms && chosen < 0; ++i) {
        const char* alternation = nullptr;
        (void)GetStemAlternation(VELT_DEU_ADJECTIVE, 0, i, &alternation);
        if (GetStemAlternationIndex(VELT_DEU_ADJECTIVE, 0, i) != reference ||
            alternation != referenceText)
            continue;
        const char* text = nullptr;
        const char* second = nullptr;
        const int32_t l = GetEnding(VELT_DEU_ADJECTIVE, adjectiveRow, i, &text, &second);
        // The ending must fill the rest of the word exactly; the second spelling is compared over
        // the same length.
        if (l != restLength || !text || IsMissing(text, l)) continue;
        const char* matched = nullptr;
        if (std::memcmp(text, rest, static_cast<size_t>(l)) == 0)
            matched = text;
        else if (second && std::memcmp(second, rest, static_cast<size_t>(l)) == 0)
            matched = second;
        if (!matched) continue;
        chosen = i;
        std::memcpy(reading.text, made.word, static_cast<size_t>(stemEnd));
        std::memcpy(reading.text + stemEnd, matched, static_cast<size_t>(l));
    }
    if (chosen < 0) return VELT_OK;
    // Here the number is the adjective's form, unlike in GetExtraArticles, so the verb's form goes
    // into parent instead.
    made.formNumber = static_cast<int16_t>(chosen);
    reading.parent = static_cast<uint8_t>(f); // the verb form of the participle
    *count = 1;
    // The count is already 1, so a caller without room learns that one place is needed.
    if (capacity < 1) return VELT_E_BUFFER_TOO_SMALL;
    out[0] = reading;
    return VELT_OK;
}
