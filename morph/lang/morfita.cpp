/*
 * Does for Italian articles what the base leaves open: it decodes group and detail byte into
 * category and flags, encodes them back, and puts them into words. GetArticleInfo and
 * SetArticleInfo are a pair that must agree on the meaning of every detail bit, group by group.
 * DescribeArticle passes the information to Describe, which fills the templates of ItaLabelTable,
 * and to ShortLabelRow, which picks a label row; ParseClassLabel reads such labels back into group
 * codes. The row numbers of the table tie all of these together and have to change in step.
 */
#include "morph/lang/morfita.h"

#include <cstring>

#include "base/langid.h"
#include "base/strings.h"
#include "morph/article.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/morfinternal.h"

// A %0 marks where a further word goes, which lets each language keep its own word order: with the
// masculine row, row 0 gives "masculine noun" in English and "sostantivo maschile" in Italian.
// Rows 0 to 23 serve the descriptions and rows 24 to 39 the short labels. The extra row of empty
// strings at the end lies outside the range that ParseClassLabel searches.
const char* const ItaLabelTable[VELT_ITA_LABEL_ROWS + 1][VELT_ITA_LABEL_COLUMNS] = {
    {"%0 noun", "sostantivo %0",
     "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5 %0"}, // 0 существительное %0
    {"masculine", "maschile",
     "\xEC\xF3\xE6\xF1\xEA\xEE\xE3\xEE \xF0\xEE\xE4\xE0"}, // 1 мужского рода
    {"feminine", "femminile",
     "\xE6\xE5\xED\xF1\xEA\xEE\xE3\xEE \xF0\xEE\xE4\xE0"}, // 2 женского рода
    {"masculine and feminine", "maschile e femminile",
     "\xEC\xF3\xE6. \xE8 \xE6\xE5\xED. \xF0\xEE\xE4\xE0"},  // 3 муж. и жен. рода
    {"%0 verb", "verbo %0", "%0 \xE3\xEB\xE0\xE3\xEE\xEB"}, // 4 %0 глагол
    {"reflexive", "riflessivo", "\xE2\xEE\xE7\xE2\xF0\xE0\xF2\xED\xFB\xE9"}, // 5 возвратный
    {"%0 adjective", "aggettivo %0",
     "%0 \xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 6 %0 прилагательное
    {"possessive", "possessivo",
     "\xEF\xF0\xE8\xF2\xFF\xE6\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 7 притяжательное
    {"indefinite", "indefinito",
     "\xED\xE5\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xB8\xED\xED\xEE\xE5"}, // 8 неопределённое
    {"%0 pronoun", "pronome %0",
     "%0 \xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5"}, // 9 %0 местоимение
    {"demonstrative", "dimonstrativo",
     "\xF3\xEA\xE0\xE7\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"},  // 10 указательное
    {"personal", "personale", "\xEB\xE8\xF7\xED\xEE\xE5"}, // 11 личное
    {"%0 numeral", "numerale %0",
     "%0 \xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 12 %0 числительное
    {"cardinal", "cardinale",
     "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5"}, // 13 количественное
    {"ordinal", "ordinale", "\xEF\xEE\xF0\xFF\xE4\xEA\xEE\xE2\xEE\xE5"}, // 14 порядковое
    {"adverb", "avverbio", "\xED\xE0\xF0\xE5\xF7\xE8\xE5"},              // 15 наречие
    {"invariable", "invariabile",
     "\xED\xE5\xE8\xE7\xEC\xE5\xED\xFF\xE5\xEC\xEE\xE5"},    // 16 неизменяемое
    {"article", "articolo", "\xE0\xF0\xF2\xE8\xEA\xEB\xFC"}, // 17 артикль
    {"articolated preposition", "preposizione articolata",
     "\xF1\xEE\xF7\xEB\xE5\xED\xB8\xED\xED\xFB\xE9 \xEF\xF0\xE5\xE4\xEB\xEE\xE3"}, // 18 сочленённый
                                                                                   // предлог
    {"abbreviation", "abbreviazione", "\xF1\xEE\xEA\xF0\xE0\xF9\xE5\xED\xE8\xE5"}, // 19 сокращение
    {"particle", "particella", "\xF7\xE0\xF1\xF2\xE8\xF6\xE0"},      // 20 частица
    {"preposition", "preposizione", "\xEF\xF0\xE5\xE4\xEB\xEE\xE3"}, // 21 предлог
    {"conjunction", "congiunzione", "\xF1\xEE\xFE\xE7"},             // 22 союз
    {"interjection", "interiezione", "\xEC\xE5\xE6\xE4\xEE\xEC\xE5\xF2\xE8\xE5"}, // 23 междометие
    {"n", "s", "\xF1\xF3\xF9"},                                                   // 24 сущ
    {"m", "m", "\xEC"},                                                           // 25 м
    {"f", "f", "\xE6"},                                                           // 26 ж
    {"m, f", "m, f", "\xEC, \xE6"},                                               // 27 м, ж
    {"v", "v", "\xE3\xEB"},                                                       // 28 гл
    {"adj", "agg", "\xEF\xF0\xE8\xEB"},                                           // 29 прил
    {"adv", "avv", "\xED\xE0\xF0\xE5\xF7"},                                       // 30 нареч
    {"invar", "invar", "\xED\xE5\xE8\xE7\xEC"},                                   // 31 неизм
    {"abbr", "abbr", "\xF1\xEE\xEA\xF0"},                                         // 32 сокр
    {"art", "art", "\xE0\xF0\xF2\xE8\xEA\xEB\xFC"}, // 33 артикль
    {"pron", "pron", "\xEC\xE5\xF1\xF2"},           // 34 мест
    {"num", "num", "\xF7\xE8\xF1\xEB"},             // 35 числ
    {"part", "part", "\xF7\xE0\xF1\xF2"},           // 36 част
    {"prep", "prep", "\xEF\xF0\xE5\xE4\xEB"},       // 37 предл
    {"conj", "cong", "\xF1\xEE\xFE\xE7"},           // 38 союз
    {"int", "int", "\xEC\xE5\xE6\xE4"},             // 39 межд
    {"", "", ""},
};

namespace {

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// Column numbers in the order of the table's columns, then the first and last label rows, both
// inclusive: 39 - 24 + 1 = 16 labels.
enum : int32_t {
    kEnglish = 0,
    kItalian = 1,
    kRussian = 2,
    kFirstLabel = 24,
    kLastLabel = 39,
};

// Rows of the description texts.
enum : int32_t {
    kNoun = 0,
    kMasculine = 1,
    kFeminine = 2,
    kBothGenders = 3,
    kVerb = 4,
    kReflexive = 5,
    kAdjective = 6,
    kPossessive = 7,
    kIndefinite = 8,
    kPronoun = 9,
    kDemonstrative = 10,
    kPersonal = 11,
    kNumeral = 12,
    kCardinal = 13,
    kOrdinal = 14,
    kAdverbText = 15,
    kInvariableText = 16,
    kArticleText = 17,
    kArticulatedText = 18,
    kAbbreviationText = 19,
    kParticleText = 20,
    kPrepositionText = 21,
    kConjunctionText = 22,
    kInterjectionText = 23,
};

// The class number the invariable words of group 10 count their label offsets from.
inline constexpr int16_t kInvariableFirst = 420;

// Articles with fewer than four class numbers have no detail byte and read as 0, so GetArticleInfo
// finds no bit set for them.
uint8_t DetailByte(const _VELT_Article& article) {
    return ClassCountOf(article) >= 4 ? static_cast<uint8_t>(article.classes[3] & 0xFF) : 0;
}

// The two verb groups use the same five detail bits, one more than the four cleared for other
// groups when SetArticleInfo gets no information.
constexpr bool IsVerbGroup(int16_t group) {
    return group == VELT_ITA_VERB || group == VELT_ITA_VERB2;
}

// Gives a row from 24 to 39 for any category: unlike a lookup that can fail, the default falls
// back to the invariable label.
int32_t ShortLabelRow(const tagArticleInfo& info) {
    const bool masculine = info.flags & VELT_AI_FLAG_LOW;
    const bool feminine = info.flags & VELT_AI_FLAG_HIGH;
    switch (info.category) {
    case VELT_POS_NOUN:
        // Both genders, one gender or none lead to "m, f", the single letter or the general noun
        // label of row 24.
        return masculine && feminine ? 27 : masculine ? 25 : feminine ? 26 : 24;
    case VELT_POS_ADJECTIVE:
        return 29;
    case VELT_POS_VERB:
        return 28;
    case VELT_POS_ADVERB:
        return 30;
    case VELT_POS_PRONOUN:
        // Possessives and indefinites carry the pronoun category but are labelled as adjectives,
        // in line with Describe, which uses the adjective template for them. Demonstrative and
        // personal pronouns keep the pronoun label.
        return info.flags & (VELT_ITA_POSSESSIVE | VELT_ITA_INDEFINITE) ? 29 : 34;
    case VELT_POS_NUMERAL:
        return 35;
    case VELT_POS_PREPOSITION:
        // An articulated preposition takes the article's label. It shares its paradigm group with
        // the articles, and ParseClassLabel turns that label back into the same group.
        return info.further == VELT_ITA_ARTICULATED ? 33 : 37;
    case VELT_POS_CONJUNCTION:
        return 38;
    case VELT_POS_ARTICLE:
        return 33;
    case VELT_POS_INTERJECTION:
        return 39;
    case VELT_POS_PARTICLE:
        return 36;
    case VELT_POS_ABBREVIATION:
        return 32;
    default:
        return 31;
    }
}

// Row `row`'s template with the text of row `argument` (none: the empty text) as its %0.
void Fill(char* text, int32_t size, int32_t column, int32_t row, int32_t argument) {
    // An argument below 0 means no further word. The empty text then leaves the blank beside the
    // %0 in place, as in " noun", and Describe trims it at its end.
    FormatPositional(text, static_cast<uint32_t>(size), ItaLabelTable[row][column],
                     argument < 0 ? "" : ItaLabelTable[argument][column]);
}

// Builds the long description in the given column. Categories with finer kinds go through Fill
// with a template and an optional word; those without are copied as they stand. Each path ends at
// the trim after the switch, so the cases must break and not return.
void Describe(const tagArticleInfo& info, int32_t column, char* text, int32_t size) {
    const uint32_t f = info.flags;
    // For rows without a %0, which need no filling.
    const auto copy = [&](int32_t row) {
        velt::morf::CopyCut(text, size, ItaLabelTable[row][column]);
    };
    switch (info.category) {
    case VELT_POS_NOUN: {
        const bool masculine = f & VELT_AI_FLAG_LOW;
        const bool feminine = f & VELT_AI_FLAG_HIGH;
        // A noun with both genders uses row 3, a ready phrase, because the template has room for
        // one argument.
        Fill(text, size, column, kNoun,
             masculine && feminine ? kBothGenders
             : masculine           ? kMasculine
             : feminine            ? kFeminine
                                   : -1);
        break;
    }
    case VELT_POS_ADJECTIVE:
        Fill(text, size, column, kAdjective, -1);
        break;
    case VELT_POS_VERB:
        // A reflexive verb reads "reflexive verb" in English and "verbo riflessivo" in Italian;
        // other verbs are left with the bare noun of the template.
        Fill(text, size, column, kVerb, f & VELT_ITA_REFLEXIVE ? kReflexive : -1);
        break;
    case VELT_POS_ADVERB:
        copy(kAdverbText);
        break;
    case VELT_POS_PRONOUN:
        // These three kinds take precedence over the personal bit, which is looked at in the else
        // branch.
        if (f & (VELT_ITA_POSSESSIVE | VELT_ITA_INDEFINITE | VELT_ITA_DEMONSTRATIVE)) {
            // Each kind replaces the text of the one before: the last set one describes it.
            if (f & VELT_ITA_POSSESSIVE) Fill(text, size, column, kAdjective, kPossessive);
            if (f & VELT_ITA_INDEFINITE) Fill(text, size, column, kAdjective, kIndefinite);
            // Demonstratives use the pronoun template, unlike the two kinds above, which are
            // described as adjectives.
            if (f & VELT_ITA_DEMONSTRATIVE) Fill(text, size, column, kPronoun, kDemonstrative);
        } else {
            Fill(text, size, column, kPronoun, f & VELT_ITA_PERSONAL ? kPersonal : -1);
        }
        break;
    case VELT_POS_NUMERAL:
        // Cardinal is tested before ordinal. A numeral of group 11 gets neither bit from
        // GetArticleInfo, and without one of them the text is the bare "numeral".
        Fill(text, size, column, kNumeral,
             f & VELT_ITA_CARDINAL  ? kCardinal
             : f & VELT_ITA_ORDINAL ? kOrdinal
                                    : -1);
        break;
    case VELT_POS_PREPOSITION:
        // The whole field is compared, so the articulated text is chosen when that value stands
        // alone in further.
        copy(info.further == VELT_ITA_ARTICULATED ? kArticulatedText : kPrepositionText);
        break;
    case VELT_POS_CONJUNCTION:
        copy(kConjunctionText);
        break;
    case VELT_POS_ARTICLE:
        copy(kArticleText);
        break;
    case VELT_POS_INTERJECTION:
        copy(kInterjectionText);
        break;
    case VELT_POS_PARTICLE:
        copy(kParticleText);
        break;
    case VELT_POS_ABBREVIATION:
        copy(kAbbreviationText);
        break;
    default:
        // Unknown categories are described as invariable, matching the default of ShortLabelRow.
        copy(kInvariableText);
        break;
    }
    // A template filled with the empty text leaves no stray blank.
    TrimWhitespace(text, static_cast<uint32_t>(size));
}

} // namespace

int32_t ItaLabelColumnOf(uint16_t langId) {
    // A language's place in this array is its column in ItaLabelTable, so both orders must stay
    // the same.
    static constexpr uint16_t kColumns[] = {primarylang::kEnglish, primarylang::kItalian,
                                            primarylang::kRussian};
    return velt::euro::LabelColumnOf(langId, kColumns);
}

// Searches all three columns of the label rows and answers with the kCodes entry at the matching
// distance from row 24. The label "prep" stands in row 37, distance 13, and so means group 10 with
// class 422. Noun labels keep the gender bits in the high byte, 0x1000 and 0x2000, with 0x3000 for
// both.
tagVELTErrorCode CVELT_MorfIta::ParseClassLabel(const char* label, int16_t length, int16_t* code) {
    // Codes of rows 24-39; the last three name the class of an invariable word.
    static const velt::euro::LabelCode kCodes[] = {
        {0, 0},  {0x1000, 0}, {0x2000, 0}, {0x3000, 0}, {1, 0},  {2, 0},    {8, 0},    {10, 0},
        {14, 0}, {3, 0},      {4, 0},      {9, 0},      {10, 0}, {10, 422}, {10, 423}, {10, 424},
    };
    // Guards the length of the position-matched list; the order still has to be kept by hand when
    // label rows change.
    static_assert(sizeof kCodes / sizeof *kCodes == kLastLabel - kFirstLabel + 1);
    return velt::euro::ParseLabelRows(ItaLabelTable, kFirstLabel, kLastLabel - kFirstLabel + 1,
                                      kRussian + 1, kCodes, GetGroupFirstClass(VELT_ITA_INVARIABLE),
                                      label, length, code);
}

// Refuses missing information at once, runs the base, then adds what the Italian group and its
// detail byte say. SetArticleInfo has to mirror each detail bit decoded here.
tagVELTErrorCode CVELT_MorfIta::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    // Read ahead of the base call, so the value is that of the article as passed. The null test
    // covers just this read; the switch dereferences the article and relies on the base having
    // refused a null one.
    const uint8_t d = article ? DetailByte(*article) : 0;
    const tagVELTErrorCode result = CVELT_Morf::GetArticleInfo(article, info);
    if (result != VELT_OK) return result;
    switch (article->groupIndex) {
    case VELT_ITA_NOUN:
        // Bit 4 is the noun's third detail bit. The two below it hold the genders, as
        // SetArticleInfo writes them, and are not decoded in this switch.
        if (d & 4) info->flags |= VELT_ITA_NOUN_THIRD;
        break;
    case VELT_ITA_VERB:
    case VELT_ITA_VERB2:
        info->category = VELT_POS_VERB;
        // Five bits are split between flags and extra: 1, 2 and 16 go to flags, 4 and 8 to extra.
        // A detail byte of 17 thus gives VELT_ITA_VERB_DETAIL0 and the reflexive bit.
        if (d & 1) info->flags |= VELT_ITA_VERB_DETAIL0;
        if (d & 2) info->flags |= VELT_ITA_VERB_DETAIL1;
        if (d & 4) info->extra |= VELT_ITA_VERB_DETAIL2;
        if (d & 8) info->extra |= VELT_ITA_VERB_DETAIL3;
        if (d & 16) info->flags |= VELT_ITA_REFLEXIVE;
        // Both groups report the same category, so this bit is what tells a verb of the second
        // group from one of the first.
        if (article->groupIndex == VELT_ITA_VERB2) info->extra |= VELT_ITA_SECOND_VERB_GROUP;
        break;
    case VELT_ITA_ADJECTIVE:
        info->category = VELT_POS_ADJECTIVE;
        break;
    case VELT_ITA_ARTICLE:
        // One group holds both articles and articulated prepositions; the lowest detail bit
        // separates them.
        if (d & 1) {
            info->category = VELT_POS_PREPOSITION;
            info->further |= VELT_ITA_ARTICULATED;
        } else {
            info->category = VELT_POS_ARTICLE;
        }
        break;
    case VELT_ITA_PERSONAL_PRONOUN:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_ITA_PERSONAL;
        break;
    case VELT_ITA_PRONOUN:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_ITA_PRONOUN_GROUP5;
        // Genders come from the detail byte here, with the same values 1 and 2 that SetArticleInfo
        // stores for this group.
        if (d & 1) info->flags |= VELT_AI_FLAG_LOW;
        if (d & 2) info->flags |= VELT_AI_FLAG_HIGH;
        break;
    case VELT_ITA_DETERMINER: {
        // Indexed by the two low detail bits; the order must match the numbers 1, 2 and 3 that
        // SetArticleInfo writes. Index 0 adds no kind, which Describe shows as a plain pronoun.
        static const uint32_t kKinds[] = {0, VELT_ITA_POSSESSIVE, VELT_ITA_INDEFINITE,
                                          VELT_ITA_DEMONSTRATIVE};
        info->category = VELT_POS_PRONOUN;
        // Masking with 3 keeps the index within the four entries whatever the higher bits hold.
        info->flags |= kKinds[d & 3];
        break;
    }
    case VELT_ITA_ADVERB:
        info->category = VELT_POS_ADVERB;
        break;
    case VELT_ITA_ORDINAL_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_ITA_ORDINAL;
        break;
    case VELT_ITA_INVARIABLE: {
        // Within group 10 the class number gives the part of speech: 421 is a numeral with the
        // cardinal bit, 422 a preposition, and so on up to 425.
        static constexpr velt::euro::InvariableClass kClasses[] = {
            {421, VELT_POS_NUMERAL, VELT_ITA_CARDINAL},
            {422, VELT_POS_PREPOSITION, 0},
            {423, VELT_POS_CONJUNCTION, 0},
            {424, VELT_POS_INTERJECTION, 0},
            {425, VELT_POS_PARTICLE, 0},
        };
        velt::euro::SetInvariableCategory(info, ClassNumber(*article, 1), kClasses);
        break;
    }
    case VELT_ITA_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        // Records the group in extra, since the category alone would not tell these numerals from
        // the ordinals or the cardinals of class 421.
        info->extra |= VELT_ITA_NUMERAL_GROUP11;
        break;
    case VELT_ITA_ADJECTIVE2:
        info->category = VELT_POS_ADJECTIVE;
        // The same bit marks the second adjective group and the second adverb group; the category
        // says which of the two is meant.
        info->flags |= VELT_ITA_SECOND_GROUP;
        break;
    case VELT_ITA_ADVERB2:
        info->category = VELT_POS_ADVERB;
        info->flags |= VELT_ITA_SECOND_GROUP;
        break;
    case VELT_ITA_ABBREVIATION:
        info->category = VELT_POS_ABBREVIATION;
        break;
    default:
        break; // groups above 14 keep the base's
    }
    return VELT_OK;
}

// Works without the base's version: it finds the group, stores it in the article and packs the
// information into the detail number at index 3. The bit values are those GetArticleInfo decodes.
// Groups with no case in the switch have no detail bits to store, and their information leaves the
// class numbers as they are.
tagVELTErrorCode CVELT_MorfIta::SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    // The group is worked out afresh from the class number at index 1, so an outdated groupIndex
    // in the article does not matter and is overwritten.
    const int16_t group = FindGroup(ClassNumber(*article, 1));
    article->groupIndex = group;
    if (!info) {
        // Null information is a request to clear the details and counts as success. The last
        // argument covers five bits for verbs, whose reflexive bit is 16, and four bits for other
        // groups.
        SetClassNumber(article, 3, 0, IsVerbGroup(group) ? 31 : 15);
        return VELT_OK;
    }
    const uint32_t f = info->flags;
    // Turns any non-zero flag into the given detail bit, wherever the flag sits in its field.
    const auto bit = [](bool set, int32_t value) { return set ? value : 0; };
    switch (group) {
    case VELT_ITA_NOUN:
        // A feminine noun with the third bit set stores 2 | 4 = 6. The last argument in each of
        // these calls is the largest number the group's bits can form, here 7.
        SetClassNumber(article, 3,
                       bit(f & VELT_AI_FLAG_LOW, 1) | bit(f & VELT_AI_FLAG_HIGH, 2) |
                           bit(f & VELT_ITA_NOUN_THIRD, 4),
                       7);
        break;
    case VELT_ITA_VERB:
    case VELT_ITA_VERB2:
        // The order follows the decoding in GetArticleInfo, not the flag positions; a reflexive
        // verb with DETAIL2 stores 4 | 16 = 20.
        SetClassNumber(article, 3,
                       bit(f & VELT_ITA_VERB_DETAIL0, 1) | bit(f & VELT_ITA_VERB_DETAIL1, 2) |
                           bit(info->extra & VELT_ITA_VERB_DETAIL2, 4) |
                           bit(info->extra & VELT_ITA_VERB_DETAIL3, 8) |
                           bit(f & VELT_ITA_REFLEXIVE, 16),
                       31);
        break;
    case VELT_ITA_ARTICLE:
        // Clearing the articulated bit turns the entry back into an article, as this bit alone
        // separates the two in GetArticleInfo.
        SetClassNumber(article, 3, bit(info->further & VELT_ITA_ARTICULATED, 1), 1);
        break;
    case VELT_ITA_PRONOUN:
        SetClassNumber(article, 3, bit(f & VELT_AI_FLAG_LOW, 1) | bit(f & VELT_AI_FLAG_HIGH, 2), 3);
        break;
    case VELT_ITA_DETERMINER:
        // The kinds are numbers, not separate bits, so one must be chosen: possessive goes first,
        // then indefinite, then demonstrative. An indefinite stores 2, which GetArticleInfo looks
        // up again as kKinds[2].
        SetClassNumber(article, 3,
                       f & VELT_ITA_POSSESSIVE      ? 1
                       : f & VELT_ITA_INDEFINITE    ? 2
                       : f & VELT_ITA_DEMONSTRATIVE ? 3
                                                    : 0,
                       3);
        break;
    default:
        break;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfIta::DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                                uint16_t langId, char* text, char* label,
                                                int32_t textSize, int32_t labelSize) {
    // The column is settled once here and serves both outputs, so text and label come out in the
    // same language.
    return velt::euro::DescribeInColumn(this, article, info, ItaLabelColumnOf(langId),
                                        ItaLabelTable, text, label, textSize, labelSize, Describe,
                                        ShortLabelRow);
}
