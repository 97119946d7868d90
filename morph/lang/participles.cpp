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

bool HasVowel(const char* text) {
    for (; text && *text; ++text)
        if (std::strchr(kVowels, *text)) return true;
    return false;
}

} // namespace

int16_t RusParticipleClass(int32_t index, const char* ending, int32_t length) {
    if (index < 0 || index > 5) return -1;
    if (index == 1) return 300;
    const char last = ending && length > 0 ? ending[length - 1] : '\0';
    const char before = ending && length > 1 ? ending[length - 2] : '\0';
    if (index == 3 || index == 5) return before == kO ? 314 : 304;
    return last == kShort ? 336 : 340;
}

int32_t RusParticipleForm(int32_t index) {
    return index >= 0 && index <= 5 ? kParticipleForms[index] : -1;
}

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
    if (p >= length) p = 0;
    int32_t o1 = 0, oq = 0;
    bool alternates = false;
    if (p) {
        o1 = (p == 1 && word[0] == kO) ? 1 : 0;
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
        if (e < 0 || !ending || velt::morf::IsMissing(ending, e)) continue;
        const char* alternation = nullptr;
        const int32_t a = GetStemAlternation(group, stem.variant, f, &alternation);
        if (a < 0 || velt::morf::IsMissing(alternation, a)) continue;

        char text[64] = {};
        int32_t t = 0;
        if (!p) {
            Append(text, &t, word, stemEnd);
        } else {
            const int32_t r = HasVowel(alternation) ? 0 : o1 + 1;
            Append(text, &t, word, p);
            if (alternates) text[p - 1] = r ? kZe : kEs;
            if (r == 2) Append(text, &t, &kB, 1);
            if (r) Append(text, &t, &kO, 1);
            if (stemEnd > p + oq) Append(text, &t, word + p + oq, stemEnd - p - oq);
        }
        AppendAlternation(text, &t, alternation, a, stem.star);

        if (*count < capacity) {
            const int16_t adjective = RusParticipleClass(i, ending, e);
            const int32_t v = FirstFormEndingLength(VELT_RUS_ADJECTIVE, adjective);
            const int32_t keep = e - v > 0 ? e - v : 0;
            Append(text, &t, ending, keep);
            _VELT_Article& made = out[*count];
            std::memset(&made, 0, sizeof made);
            made.classes[0] = adjective;
            made.classes[3] = mark;
            made.classCount = 4;
            made.formNumber = static_cast<int16_t>(f);
            made.addInfoIndex = -1;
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

tagVELTErrorCode CVELT_MorfRus::AnalyseSpecialForm(const char* word, uint32_t code,
                                                   tagAnalysisItem* verb, tagAnalysisItem* out,
                                                   int32_t* count, uint32_t) {
    int32_t capacity = 0;
    if (!word || !verb || !TakeRoom(out, count, &capacity)) return VELT_E_BAD_ARGUMENT;
    const _VELT_Article& article = verb->article;
    const int16_t group = FindGroup(ClassNumber(article, 1));
    // Imperfective verbs have the first four participles, perfective ones the last two.
    const int32_t i = ParticipleIndexOf(code, group, kRusGroupNumbers, 4, 2);
    if (i < 0) return VELT_OK;
    const int32_t f = kParticipleForms[i];

    // 1. The participle's ending, on the stored form's stem.
    CyrParticipleEnding ending;
    if (!FindParticipleEnding(article, group, f, code, word, &ending)) return VELT_OK;
    const int32_t stemLetters = ending.stemLetters;
    const int32_t length = ending.wordLength;

    // 2. A reflexive participle of an imperfective verb.
    char full[72];
    int32_t fullLength = 0;
    const bool reflexive = BuildFullEnding(group == VELT_RUS_IMPERFECTIVE && (i == 0 || i == 2),
                                           article, word, ending, full, &fullLength);

    // 3. The participle's article.
    tagAnalysisItem item;
    std::memset(&item, 0, sizeof item);
    _VELT_Article& made = item.article;
    made.classes[0] = RusParticipleClass(i, full, fullLength);
    made.classes[3] =
        (ClassNumber(article, 4) & 2) ? VELT_RUS_PARTICIPLE_MARK_2 : VELT_RUS_PARTICIPLE_MARK;
    made.classCount = 4;
    made.addInfoIndex = -1;
    const int32_t stemEnd = ending.verbLength + stemLetters;
    if (stemEnd > 0 && word[stemEnd - 1] == kEn) {
        made.classes[1] = 9;
        if (stemLetters == 1 || stemEnd < 2 || word[stemEnd - 2] != kEn) made.classes[2] = 13;
    }
    std::memcpy(made.word, word, static_cast<size_t>(stemEnd));
    made.wordLength = static_cast<uint8_t>(stemEnd);
    made.groupIndex = VELT_RUS_ADJECTIVE;

    // 4. The adjective form whose ending is the rest of the word (the reflexive classes' endings
    // carry their suffix).
    const char* rest = word + stemEnd;
    const int32_t restLength = length - stemEnd;
    const int32_t adjectiveRow = made.classes[0] - GetGroupFirstClass(VELT_RUS_ADJECTIVE);
    const char* storedAlternation = nullptr;
    const int32_t storedLength = GetStemAlternation(VELT_RUS_ADJECTIVE, made.classes[1],
                                                    made.classes[2], &storedAlternation);
    const char last = length > 0 ? word[length - 1] : '\0';
    int32_t chosen = -1;
    const int32_t forms = GetFormCount(VELT_RUS_ADJECTIVE);
    for (int32_t j = made.classes[2]; j < forms && chosen < 0; ++j) {
        const char* alternation = nullptr;
        (void)GetStemAlternation(VELT_RUS_ADJECTIVE, made.classes[1], j, &alternation);
        if (alternation != storedAlternation) continue;
        const char* text = nullptr;
        const char* second = nullptr;
        const int32_t l = GetEnding(VELT_RUS_ADJECTIVE, adjectiveRow, j, &text, &second);
        if (l != restLength || l < 0) continue;
        const bool same = (text && std::memcmp(text, rest, static_cast<size_t>(l)) == 0) ||
                          (second && std::memcmp(second, rest, static_cast<size_t>(l)) == 0);
        if (!same || (text && velt::morf::IsMissing(text, l))) continue;
        if (storedLength > 0) {
            const bool shortForm = j >= 11 && j <= 13;
            if (last == kYa && shortForm) continue;
            if (last == kSoft && !shortForm) continue;
        }
        chosen = j;
    }
    if (chosen < 0) return VELT_OK;
    made.formNumber = static_cast<int16_t>(chosen);
    velt::morf::CopyCut(item.text, sizeof item.text, word);
    item.parent = static_cast<uint8_t>(f);

    // 5.
    if (reflexive) {
        item.readingBits |= VELT_RUS_REFLEXIVE_PARTICIPLE;
        verb->readingBits |= VELT_RUS_REFLEXIVE_PARTICIPLE;
    }
    return PutReading(item, out, count, capacity);
}
