/*
 * Gives the Ukrainian answers for article information, case patterns, participles, matching of
 * written forms and word-form enumeration. The article methods first find the paradigm group, pass
 * what the Cyrillic languages share to base helpers, mostly through kUkrGroups, and treat the
 * Ukrainian cases themselves. A verb's participles become adjective articles of one class, whether
 * they are listed from the verb or read from a written word, and both paths draw on the same list
 * of verb forms. Matching runs the base match first and tries a second spelling only when that
 * finds nothing. The code keeps no changing state: its tables are constant, and results go into
 * the caller's articles, counts and buffers.
 */
#include "morph/lang/morfukr.h"

#include <cstring>

#include "morph/analysis.h"
#include "morph/enumwf.h"
#include "morph/lang/rusletters.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::cyr::Append;
using velt::cyr::EndsWith;
using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// Internal code (code page 866 places): пів, пів-, що, як; -будь, -небудь, -то, -но, -таки.
const char* const kUkrJoints[] = {"-", ".", nullptr};
// No length goes with these lists, so the closing nullptr is what ends a walk through them; new
// entries go before it.
const char* const kUkrPrefixes[] = {"\xAF\xD8\xA2", "\xAF\xD8\xA2-", "\xE9\xAE", "\xEF\xAA",
                                    nullptr};
const char* const kUkrParticles[] = {"-\xA1\xE3\xA4\xEC", "-\xAD\xA5\xA1\xE3\xA4\xEC", "-\xE2\xAE",
                                     "-\xAD\xAE",         "-\xE2\xA0\xAA\xA8",         nullptr};

namespace {

// Both participle paths take the class from here, so an article listed from a verb and a reading
// of a written participle agree in their first class number.
inline constexpr int16_t kParticipleClass = 303;

using velt::rus::kSj;
using velt::rus::kSja;
// а в е и й о у ю: the letters after which "сь" is the short spelling of "ся".
inline constexpr char kBeforeSj[] = "\xA0\xA2\xA5\xA8\xA9\xAE\xE3\xEE";

// The Ukrainian numbers of the groups the Cyrillic languages share.
inline constexpr CyrGroupNumbers kUkrGroups = {
    VELT_UKR_NOUN,         VELT_UKR_ADJECTIVE,        VELT_UKR_PREPOSITION,
    VELT_UKR_PRONOUN_ADJ,  VELT_UKR_PERSONAL_PRONOUN, VELT_UKR_ORDINAL,
    VELT_UKR_QUANTITATIVE, VELT_UKR_COLLECTIVE,       VELT_UKR_IMPERFECTIVE,
    VELT_UKR_PERFECTIVE,   VELT_UKR_ABBREVIATION,
};

// The surname keeps in its fourth number a flag where the others keep their kind: set, a
// capital-letter bitmap follows from the fifth on.
inline constexpr CyrCaseSlot kSurnameSlot = {3, 0, 3, 4};

} // namespace

// Both arguments are ignored: the class does not depend on the ending, so any input, a null
// pointer included, gives 303.
int16_t UkrParticipleClass(const char*, int32_t) {
    return kParticipleClass;
}

namespace {

// A participle article is of the one participle class, with no further numbers.
void UkrParticipleClasses(int32_t, const _VELT_Article&, const char*, int32_t, int32_t,
                          const char* full, int32_t fullLength, _VELT_Article* made) {
    // Only the first number is written, though the count says three; the second and third keep
    // whatever the caller has put there.
    made->classes[0] = UkrParticipleClass(full, fullLength);
    made->classCount = 3;
}

// Imperfective verbs have the first two participles of the list, perfective ones the third;
// the search runs from the participle class's first form; a Ukrainian reading carries no
// reflexive mark.
const CyrParticipleRules kUkrParticiples = {
    .groups = &kUkrGroups,
    .forms = kUkrParticipleForms,
    .imperfectiveCount = 2,
    .perfectiveCount = 1,
    .classes = UkrParticipleClasses,
    .fromFirstForm = true,
    .refusesForm = nullptr,
    .reflexiveBit = 0,
};

} // namespace

// ---- article information ----

tagVELTErrorCode CVELT_MorfUkr::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!article || !info) return VELT_E_BAD_ARGUMENT;
    *info = {VELT_POS_NONE, 0, 0, 0};
    // The group decides what the later class numbers mean, so it has to be known before the fourth
    // and fifth are interpreted.
    const int16_t group = StoreGroup(article);
    // When the shared reader answers true the information is complete and the switch below is not
    // reached.
    if (ReadCommonInfo(*article, group, kUkrGroups, info)) return VELT_OK;
    const int16_t fourth = ClassNumber(*article, 4);
    const int16_t fifth = ClassNumber(*article, 5);
    char form[64];
    // Tells whether the paradigm has form f. The text lands in the shared buffer and is not used,
    // so each call may overwrite the last.
    const auto has = [&](int32_t f) { return BuildForm(article, f, form, sizeof form) == 1; };
    switch (group) {
    case VELT_UKR_NOUN: {
        info->category = VELT_POS_NOUN;
        AddGenders(fourth, info);
        // Both animacy bits are set first, and the comparisons below strike out the one the forms
        // contradict.
        info->flags |= VELT_AI_ANIMACY;
        // Animate nouns have the accusative of the genitive, inanimate ones of the nominative:
        // in the plural, or in the singular of a masculine or neuter noun without that plural.
        char nominative[64], genitive[64], accusative[64];
        (void)BuildForm(article, 13, nominative, sizeof nominative);
        (void)BuildForm(article, 14, genitive, sizeof genitive);
        // Forms 13, 14 and 17 are the plural nominative, genitive and accusative; 0, 1 and 5 are
        // the same cases in the singular. The singular accusative of a feminine noun does not tell
        // animacy, hence the gender test before falling back.
        if (BuildForm(article, 17, accusative, sizeof accusative) != 1 &&
            (info->flags & (VELT_AI_MASCULINE | VELT_AI_NEUTER))) {
            (void)BuildForm(article, 0, nominative, sizeof nominative);
            (void)BuildForm(article, 1, genitive, sizeof genitive);
            (void)BuildForm(article, 5, accusative, sizeof accusative);
        }
        // An accusative equal to the genitive alone leaves the animate bit, one equal to the
        // nominative alone the inanimate bit. If all three are alike both bits stay, and if the
        // accusative differs from both, neither does.
        if (std::strcmp(accusative, genitive) != 0) info->flags &= ~VELT_AI_ANIMATE;
        if (std::strcmp(accusative, nominative) != 0) info->flags &= ~VELT_AI_INANIMATE;
        const uint32_t animacy = info->flags & VELT_AI_ANIMACY;
        // Bit 2 of the fifth number overrides whatever the forms suggested. A fifth number of 12,
        // for example, has bits 2 and 3 set, so the noun is animate however its accusative looks.
        if (fifth & 4) {
            info->flags = (info->flags & ~VELT_AI_ANIMACY) | VELT_AI_ANIMATE;
        } else if (animacy == 0 || animacy == VELT_AI_ANIMACY) {
            // The forms decided nothing, so the noun is taken as inanimate and marked, letting
            // callers tell this default from an answer the forms support.
            info->flags = (info->flags & ~VELT_AI_ANIMACY) | VELT_AI_INANIMATE;
            info->further |= VELT_AIF_DEFAULT_ANIMACY;
        }
        break;
    }
    case VELT_UKR_ADJECTIVE: {
        // The fourth number counts only when the article really has one. With 2 there the word is
        // a noun used for animate things; with 4 only a case-kind bit is set and it stays an
        // adjective.
        const bool noun = ClassCountOf(*article) > 3 && (fourth & 3);
        info->category = noun ? VELT_POS_NOUN : VELT_POS_ADJECTIVE;
        if (noun) info->flags |= VELT_AI_SUBSTANTIVIZED;
        // Genders come from the forms that exist, not from stored bits: form 0 gives masculine, 1
        // neuter and 6 feminine, so an adjective with gaps in its paradigm reports fewer genders.
        if (has(0)) info->flags |= VELT_AI_MASCULINE;
        if (has(1)) info->flags |= VELT_AI_NEUTER;
        if (has(6)) info->flags |= VELT_AI_FEMININE;
        if (!noun) {
            // Form 15 decides the kind: an adjective that has it is qualitative, one without it
            // relative.
            info->flags |= has(15) ? VELT_AI_QUALITATIVE : VELT_AI_RELATIVE;
        } else {
            if (fourth & 1) info->flags |= VELT_AI_INANIMATE;
            if (fourth & 2) info->flags |= VELT_AI_ANIMATE;
        }
        break;
    }
    case VELT_UKR_INTERJECTION:
        info->category = VELT_POS_INTERJECTION;
        break;
    case VELT_UKR_ADVERB:
    case VELT_UKR_ADVERB_2: {
        info->category = VELT_POS_ADVERB;
        const int16_t c = ClassNumber(*article, 1);
        // The class number itself splits the adverbs: up to 507 is kind A, 508 and 509 are kind B,
        // and from 510 on neither flag is set.
        if (c <= 507)
            info->flags |= VELT_AI_ADVERB_A;
        else if (c <= 509)
            info->flags |= VELT_AI_ADVERB_B;
        break;
    }
    case VELT_UKR_INVARIABLE:
    case VELT_UKR_INVARIABLE_2:
        info->category = VELT_POS_INVARIABLE;
        break;
    case VELT_UKR_CONJUNCTION:
        info->category = VELT_POS_CONJUNCTION;
        break;
    case VELT_UKR_PARTICLE:
        info->category = VELT_POS_PARTICLE;
        break;
    case VELT_UKR_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_AI_QUANTITATIVE | VELT_AI_MASCULINE | VELT_AI_FEMININE | VELT_AI_NEUTER;
        break;
    case VELT_UKR_SURNAME:
        info->category = VELT_POS_NOUN;
        info->flags |= VELT_AI_SURNAME | VELT_AI_MASCULINE | VELT_AI_FEMININE | VELT_AI_ANIMATE;
        break;
    default:
        break;
    }
    // A group that no case handles still succeeds, with the category left at VELT_POS_NONE.
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfUkr::SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    const int16_t group = StoreGroup(article);
    // The Cyrillic nouns and adjectives are groups 0 and 1 here too.
    if (group == VELT_UKR_NOUN || group == VELT_UKR_ADJECTIVE)
        return CVELT_MorfCyr::SetArticleInfo(article, info);
    // Position 3 counts from zero, so it is the fourth class number. Without info both verb marks,
    // bits 0 and 1, are cleared; with info only bit 0 is rewritten, so the further mark in bit 1
    // survives.
    if (group != VELT_UKR_IMPERFECTIVE && group != VELT_UKR_PERFECTIVE) return VELT_OK;
    // SetClassNumber answers 0 only for a position outside the sixteen; this one is inside.
    if (!info)
        (void)SetClassNumber(article, 3, 0, 3);
    else
        (void)SetClassNumber(article, 3, (info->flags & VELT_AI_VERB_MARK) ? 1 : 0, 1);
    return VELT_OK;
}

// ---- case patterns ----

tagVELTErrorCode CVELT_MorfUkr::GetArticleCasePattern(_VELT_Article* article,
                                                      tagCasePattern* pattern) {
    if (!article || !pattern) return VELT_E_BAD_ARGUMENT;
    // Cleared before the group is looked at, so a group without a case slot returns success with
    // an all-zero pattern.
    std::memset(pattern, 0, sizeof *pattern);
    const int16_t group = StoreGroup(article);
    const _VELT_Article tidy = velt::morf::TidyCopy(*article);
    if (group == VELT_UKR_SURNAME) {
        // The count is tested first because a shorter article has no flag to read; such a surname
        // is given a capital initial, just like one whose flag is clear.
        if (ClassCountOf(*article) >= 4 && (article->classes[kSurnameSlot.index] & 1))
            ReadCaseBitmap(*article, tidy, kSurnameSlot.bitmap, pattern);
        else
            ReadCapitalInitial(pattern);
        return VELT_OK;
    }
    CaseSlot slot;
    if (!CommonCaseSlot(group, kUkrGroups, &slot)) return VELT_OK;
    // The abbreviation's capitals cover its word; a noun's or adjective's cover every form.
    ReadCaseKind(*article, tidy, slot,
                 group == VELT_UKR_ABBREVIATION ? tidy.wordLength : velt::morf::kMaxWord, pattern);
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfUkr::SetArticleCasePattern(_VELT_Article* article,
                                                      const tagCasePattern* pattern) {
    if (!article || !pattern) return VELT_E_BAD_ARGUMENT;
    const int16_t group = StoreGroup(article);
    // Starts as the surname's slot, since the test below skips CommonCaseSlot for surnames; for
    // other groups that call replaces it or ends the method with the article unchanged.
    CaseSlot slot = kSurnameSlot;
    if (group != VELT_UKR_SURNAME && !CommonCaseSlot(group, kUkrGroups, &slot)) return VELT_OK;
    // Copied before the slot is opened, so the letters are taken from the article as it came in.
    const _VELT_Article tidy = velt::morf::TidyCopy(*article);
    int32_t count = OpenCaseSlot(article, slot);
    if (group == VELT_UKR_SURNAME) {
        // The flag is cleared first, so any kind other than 2 or 3 leaves it off, and
        // GetArticleCasePattern then reads the surname back with a capital initial.
        article->classes[slot.index] = static_cast<int16_t>(article->classes[slot.index] & ~1);
        const int32_t kind = pattern->kind;
        if (kind == 2 || kind == 3) {
            article->classes[slot.index] = static_cast<int16_t>(article->classes[slot.index] | 1);
            const bool every = kind == 2;
            // Kind 2 covers the whole word. Kind 3 covers the length the pattern gives, held to
            // 64, so a length of 80 is cut to 64.
            const int32_t letters =
                every ? tidy.wordLength : (pattern->length < 64 ? pattern->length : 64);
            WriteCaseBitmap(article, tidy, *pattern, every, letters, slot.bitmap, &count);
        }
    } else {
        WriteCaseKind(article, tidy, slot, *pattern, true, &count);
    }
    // The slot is closed last because the writers above may have moved the count it is given.
    CloseCaseSlot(article, slot, count);
    return VELT_OK;
}

// ---- participles ----

tagVELTErrorCode CVELT_MorfUkr::GetExtraArticles(_VELT_Article* verb, _VELT_Article* out,
                                                 int32_t* count) {
    int32_t capacity = 0;
    // The room is kept apart from the count, because the count goes on growing past it.
    if (!verb || !TakeRoom(out, count, &capacity)) return VELT_E_BAD_ARGUMENT;
    const int16_t group = FindGroup(ClassNumber(*verb, 1));
    if (group != VELT_UKR_IMPERFECTIVE && group != VELT_UKR_PERFECTIVE) return VELT_OK;

    // 1. The stored form's stem alternation and its star letter.
    CyrParticipleStem stem;
    ReadParticipleStem(*verb, group, &stem);

    // The letters of the participle's ending that stay in its stem: those before the ending of
    // the participle class's first form.
    const int32_t v = FirstFormEndingLength(VELT_UKR_ADJECTIVE, kParticipleClass);

    // 2-3. Each participle form of the group.
    const int32_t from = group == VELT_UKR_IMPERFECTIVE ? 0 : 2;
    // Both ends are included: an imperfective verb visits entries 0 and 1, forms 24 and 25, and a
    // perfective one only entry 2, form 16.
    const int32_t to = group == VELT_UKR_IMPERFECTIVE ? 1 : 2;
    for (int32_t i = from; i <= to; ++i) {
        const int32_t f = kUkrParticipleForms[i];
        const char* ending = nullptr;
        const int32_t e = GetEnding(group, stem.row, f, &ending, nullptr);
        // A participle the verb lacks is passed over without an error and without being counted;
        // the alternation is tested the same way below.
        if (e < 0 || !ending || velt::morf::IsMissing(ending, e)) continue;
        const char* alternation = nullptr;
        const int32_t a = GetStemAlternation(group, stem.variant, f, &alternation);
        if (a < 0 || !alternation || velt::morf::IsMissing(alternation, a)) continue;
        if (*count < capacity) {
            char text[64] = {};
            int32_t t = 0;
            // The stem is joined in three steps: the letters before the alternation, the
            // participle form's own alternation with its star filled in, then the part of the
            // ending that belongs to the stem.
            Append(text, &t, stem.tidy.word, stem.stemEnd);
            AppendAlternation(text, &t, alternation, a, stem.star);
            // With an ending of 4 letters and v of 2, the first 2 go into the stem and the
            // adjective paradigm supplies the rest. An ending no longer than v adds nothing.
            const int32_t keep = e - v > 0 ? e - v : 0;
            Append(text, &t, ending, keep);
            _VELT_Article& made = out[*count];
            std::memset(&made, 0, sizeof made);
            made.classes[0] = kParticipleClass;
            made.classCount = 3;
            made.groupIndex = VELT_UKR_ADJECTIVE;
            // This is a form number of the verb, though the group is now the adjective's; it
            // records which participle the article came from.
            made.formNumber = static_cast<int16_t>(f);
            made.addInfoIndex = -1;
            std::memcpy(made.word, text, static_cast<size_t>(t));
            made.wordLength = static_cast<uint8_t>(t);
        }
        // Counted even when there was no room to write it, so after a too-small answer the count
        // tells how much room is needed.
        ++*count;
    }
    return *count > capacity ? VELT_E_BUFFER_TOO_SMALL : VELT_OK;
}

tagVELTErrorCode CVELT_MorfUkr::AnalyseSpecialForm(const char* word, uint32_t code,
                                                   tagAnalysisItem* verb, tagAnalysisItem* out,
                                                   int32_t* count, uint32_t) {
    return AnalyseParticiple(word, code, verb, out, count, kUkrParticiples);
}

// ---- analysis ----

tagVELTErrorCode CVELT_MorfUkr::MatchForm(tagAnalysisItem* item, tagMatchQuery* query,
                                          int32_t start, uint32_t flags, tagMatchRecord* records,
                                          int32_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    // Saved now because the base match overwrites the count with its result, and the second try
    // needs the full room again.
    const int32_t capacity = *count;
    tagVELTErrorCode answer = CVELT_Morf::MatchForm(item, query, start, flags, records, count);
    if (answer != VELT_OK || (flags & VELT_UKR_MF_NO_RULES) || *count > 0) return answer;
    const int16_t group = FindGroup(ClassNumber(item->article, 1));
    if (group != VELT_UKR_IMPERFECTIVE && group != VELT_UKR_PERFECTIVE) return answer;

    // A verb form written with the short reflexive ending: its "ся" spelling.
    const size_t length = strnlen(query->normalized, sizeof query->normalized - 1);
    // The length test comes first so that the index length - 3 stays inside the word.
    if (length <= 2 || !EndsWith(query->normalized, length, kSj) ||
        !std::strchr(kBeforeSj, query->normalized[length - 3]))
        return answer;
    // Starts all zero, which also ends both copied words; nothing but those two words is carried
    // over from the caller's query.
    tagMatchQuery retry = {};
    std::memcpy(retry.normalized, query->normalized, length);
    std::memcpy(retry.normalized + length - 2, kSja, 2);
    // The written word in its own case, when it is the normalised one letter for letter.
    const size_t written = strnlen(query->word, sizeof query->word - 1);
    // Letter case can be carried over only if the positions line up, so a written word of another
    // length gives way to the normalised one.
    std::memcpy(retry.word, written == length ? query->word : query->normalized, length);
    // Each new ending letter takes the case of the letter it replaces, so "СЬ" becomes "СЯ" and
    // "Сь" becomes "Ся". Without a character class object the letters stay lower case.
    for (size_t k = length - 2; k < length; ++k) {
        const uint8_t was = static_cast<uint8_t>(retry.word[k]);
        const char lower = retry.normalized[k];
        retry.word[k] =
            CharClass() && CharClass()->ToLowerChar(was) != was
                ? static_cast<char>(CharClass()->ToUpperChar(static_cast<uint8_t>(lower)))
                : lower;
    }
    *count = capacity;
    answer = CVELT_Morf::MatchForm(item, &retry, start, flags, records, count);
    // The mark is set only for a single match. On any other outcome the caller still gets the
    // second try's answer and count, not the first's.
    if (answer == VELT_OK && *count == 1) {
        item->readingBits |= VELT_UKR_MATCH_SJ;
        records[0].flags |= VELT_UKR_MATCH_SJ;
    }
    return answer;
}

tagVELTErrorCode CVELT_MorfUkr::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    // Set to null first, so the caller does not keep a stale pointer if the creation fails.
    if (out) *out = nullptr;
    return CreateEnumWF(nullptr, out, CharClass(), word, flags, kUkrJoints, kUkrPrefixes,
                        kUkrParticles);
}
