/*
 * Translates between the class numbers of a Portuguese article, its grammatical information and
 * readable text. GetArticleInfo turns paradigm group and class numbers into a category and flag
 * bits; DescribeArticle has Describe and ShortLabelRow turn such information into table rows;
 * ParseClassLabel goes the other way, from a short label to a group code. What ties them together
 * is PrtLabelTable: its row numbers are repeated as constants and literals below, so moving a row
 * means changing each of those places. EnumForms stands apart and hands the clitic lists to the
 * enumerator factory.
 */
#include "morph/lang/morfprt.h"

#include <cstring>

#include "base/langid.h"
#include "base/strings.h"
#include "morph/article.h"
#include "morph/lang/enumwfprt.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/morfinternal.h"

// The "%0" stands in the same rows in all three columns, because the choice between plain copying
// and filling is made by row, not by language. Its place inside the text may differ: row 4 has it
// first in English and last in Portuguese, so an empty qualifier can leave a blank at either end.
const char* const PrtLabelTable[VELT_PRT_DESCRIPTION_ROWS][3] = {
    {"%0 noun", "substantivo %0",
     "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5 %0"}, // 0 существительное %0
    {"masculin", "masculino",
     "\xEC\xF3\xE6\xF1\xEA\xEE\xE3\xEE \xF0\xEE\xE4\xE0"}, // 1 мужского рода
    {"feminine", "feminino",
     "\xE6\xE5\xED\xF1\xEA\xEE\xE3\xEE \xF0\xEE\xE4\xE0"}, // 2 женского рода
    {"masculine and feminine", "masculino e feminino",
     "\xEC\xF3\xE6. \xE8 \xE6\xE5\xED. \xF0\xEE\xE4\xE0"},  // 3 муж. и жен. рода
    {"%0 verb", "verbo %0", "%0 \xE3\xEB\xE0\xE3\xEE\xEB"}, // 4 %0 глагол
    {"irregular", "irregular",
     "\xED\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xFB\xE9"}, // 5 неправильный
    {"reflexive verb, used with reflexive or reciprocal pronoun",
     "verbo pronominal, usado com pronome reflexivo ou rec\xEDproco",
     "\xE2\xEE\xE7\xE2\xF0\xE0\xF2\xED\xFB\xE9 \xE3\xEB\xE0\xE3\xEE\xEB, "
     "\xE8\xF1\xEF\xEE\xEB\xFC\xE7\xF3\xE5\xF2\xF1\xFF \xF1 "
     "\xE2\xEE\xE7\xE2\xF0\xE0\xF2\xED\xFB\xEC \xE8\xEB\xE8 \xE2\xE7\xE0\xE8\xEC\xED\xFB\xEC "
     "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5\xEC"}, // 6 возвратный глагол, используется с
                                                          // возвратным или взаимным местоимением
    {"adjective", "adjectivo",
     "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 7 прилагательное
    {"adjective", "adjetivo",
     "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 8 прилагательное
    {"%0 pronoun", "pronome %0",
     "%0 \xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5"}, // 9 %0 местоимение
    {"personal", "pessoal", "\xEB\xE8\xF7\xED\xEE\xE5"}, // 10 личное
    {"possessive", "possessivo",
     "\xEF\xF0\xE8\xF2\xFF\xE6\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 11 притяжательное
    {"%0 numeral", "numeral %0",
     "%0 \xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 12 %0 числительное
    {"cardinal", "cardinal",
     "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5"}, // 13 количественное
    {"ordinal", "ordinal", "\xEF\xEE\xF0\xFF\xE4\xEA\xEE\xE2\xEE\xE5"}, // 14 порядковое
    {"adverb", "adv\xE9rbio", "\xED\xE0\xF0\xE5\xF7\xE8\xE5"},          // 15 наречие
    {"invariable", "invari\xE1vel",
     "\xED\xE5\xE8\xE7\xEC\xE5\xED\xFF\xE5\xEC\xEE\xE5"},  // 16 неизменяемое
    {"article", "artigo", "\xE0\xF0\xF2\xE8\xEA\xEB\xFC"}, // 17 артикль
    {"abbreviation", "abreviatura", "\xF1\xEE\xEA\xF0\xE0\xF9\xE5\xED\xE8\xE5"}, // 18 сокращение
    {"preposition", "preposi\xE7\xE3o", "\xEF\xF0\xE5\xE4\xEB\xEE\xE3"}, // 19 предлог
    {"conjunction", "conjun\xE7\xE3o", "\xF1\xEE\xFE\xE7"},              // 20 союз
    {"interjection", "interjei\xE7\xE3o",
     "\xEC\xE5\xE6\xE4\xEE\xEC\xE5\xF2\xE8\xE5"},   // 21 междометие
    {"n", "s", "\xF1\xF3\xF9"},                     // 22 сущ
    {"m", "m", "\xEC"},                             // 23 м
    {"f", "f", "\xE6"},                             // 24 ж
    {"m, f", "m, f", "\xEC, \xE6"},                 // 25 м, ж
    {"v", "v", "\xE3\xEB"},                         // 26 гл
    {"adj", "adj", "\xEF\xF0\xE8\xEB"},             // 27 прил
    {"adv", "adv", "\xED\xE0\xF0\xE5\xF7"},         // 28 нареч
    {"invar", "invar", "\xED\xE5\xE8\xE7\xEC"},     // 29 неизм
    {"abbr", "abr", "\xF1\xEE\xEA\xF0"},            // 30 сокр
    {"art", "art", "\xE0\xF0\xF2\xE8\xEA\xEB\xFC"}, // 31 артикль
    {"pron", "pron", "\xEC\xE5\xF1\xF2"},           // 32 мест
    {"num", "num", "\xF7\xE8\xF1\xEB"},             // 33 числ
    {"part", "part", "\xF7\xE0\xF1\xF2"},           // 34 част
    {"prep", "prep", "\xEF\xF0\xE5\xE4\xEB"},       // 35 предл
    {"conj", "conj", "\xF1\xEE\xFE\xE7"},           // 36 союз
    {"int", "int", "\xEC\xE5\xE6\xE4"},             // 37 межд
};

// The single hyphen also occurs inside each longer joiner, so a word can be split in several ways:
// "dar-lhe-ei" contains "-lhe-" as well as two plain hyphens.
const char* const kPrtInnerList[] = {
    "-",     "-lo-",   "-la-",  "-los-",  "-las-", "-me-",   "-te-", "-se-",  "-nos-",
    "-vos-", "-mo-",   "-ma-",  "-mos-",  "-mas-", "-to-",   "-ta-", "-tos-", "-tas-",
    "-lho-", "-lhos-", "-lha-", "-lhas-", "-lhe-", "-lhes-", nullptr};
const char* const kPrtLeadingList[] = {"ex-", nullptr};
// Double pronouns are entries of their own although their last part is listed too: a word ending
// in "-se-me" also ends in "-me". Keep the nullptr last, since the lists are passed on without a
// length.
const char* const kPrtTrailingList[] = {
    "-no",    "-na",    "-nos",    "-nas",    "-lo",    "-la",     "-los",     "-las",    "-lhe",
    "-lhes",  "-lho",   "-lhos",   "-lha",    "-lhas",  "-se",     "-me",      "-mo",     "-mos",
    "-ma",    "-mas",   "-te",     "-to",     "-tos",   "-ta",     "-tas",     "-vos",    "-o",
    "-os",    "-a",     "-as",     "-se-me",  "-se-te", "-se-lhe", "-se-lhes", "-se-nos", "-se-vos",
    "-no-lo", "-no-la", "-no-los", "-no-las", "-vo-lo", "-vo-la",  "-vo-los",  "-vo-las", nullptr};
// The extra 1 is the closing nullptr, so 24 joiners make 25 elements. The check has to stand after
// the definitions, as the header declares the arrays without a size.
static_assert(sizeof kPrtInnerList / sizeof *kPrtInnerList == VELT_PRT_INNER_COUNT + 1);
static_assert(sizeof kPrtTrailingList / sizeof *kPrtTrailingList == VELT_PRT_TRAILING_COUNT + 1);

namespace {

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// The first three values are column indexes of PrtLabelTable. The label range includes both ends:
// 37 - 22 + 1 = 16 rows.
enum : int32_t {
    kEnglish = 0,
    kPortuguese = 1,
    kRussian = 2,
    kFirstLabel = 22,
    kLastLabel = 37,
};

// Rows of the description texts.
enum : int32_t {
    kNoun = 0,
    kMasculine = 1,
    kFeminine = 2,
    kBothGenders = 3,
    kVerb = 4,
    kIrregularText = 5,
    kPronominal = 6,
    // Rows 7 and 8 differ in the Portuguese column alone ("adjectivo" and "adjetivo"); the English
    // and Russian texts are the same.
    kAdjectiveEuropean = 7,
    kAdjectiveBrazilian = 8,
    kPronoun = 9,
    kPersonal = 10,
    kPossessive = 11,
    kNumeral = 12,
    kCardinal = 13,
    kOrdinal = 14,
    kAdverbText = 15,
    kInvariableText = 16,
    kArticleText = 17,
    kAbbreviationText = 18,
    kPrepositionText = 19,
    kConjunctionText = 20,
    kInterjectionText = 21,
};

// An article with fewer than four class numbers yields 0, so the slot is not read when it holds no
// class number, and a bit test on the result fails.
int16_t FourthClass(const _VELT_Article& article) {
    return ClassCountOf(article) >= 4 ? article.classes[3] : int16_t{0};
}

// Chooses the row from the category, and for nouns from the two gender bits: both give 25 ("m,
// f"), one gives 23 or 24, neither gives 22 ("n"). A category without a case of its own gets 29
// ("invar").
int32_t ShortLabelRow(const tagArticleInfo& info) {
    const bool masculine = info.flags & VELT_AI_FLAG_LOW;
    const bool feminine = info.flags & VELT_AI_FLAG_HIGH;
    switch (info.category) {
    case VELT_POS_NOUN:
        return masculine && feminine ? 25 : masculine ? 23 : feminine ? 24 : 22;
    case VELT_POS_ADJECTIVE:
        return 27;
    case VELT_POS_VERB:
        return 26;
    case VELT_POS_ADVERB:
        return 28;
    case VELT_POS_PRONOUN:
        return 32;
    case VELT_POS_NUMERAL:
        return 33;
    case VELT_POS_PREPOSITION:
        // The whole field is compared, not one bit of it. Only the short label changes to "art";
        // Describe still calls the same information a preposition.
        return info.further == VELT_PRT_ARTICLE_LABEL ? 31 : 35;
    case VELT_POS_CONJUNCTION:
        return 36;
    case VELT_POS_ARTICLE:
        return 31;
    case VELT_POS_INTERJECTION:
        return 37;
    case VELT_POS_PARTICLE:
        return 34;
    case VELT_POS_ABBREVIATION:
        return 30;
    default:
        return 29;
    }
}

// Row `row`'s template with the text of row `argument` (none: the empty text) as its %0.
void Fill(char* text, int32_t size, int32_t column, int32_t row, int32_t argument) {
    // For row 0 in the English column, argument 1 gives "masculin noun" and argument -1 gives "
    // noun" with a leading blank, which Describe trims afterwards. The negative argument must be
    // caught before it is used as an index.
    FormatPositional(text, static_cast<uint32_t>(size), PrtLabelTable[row][column],
                     argument < 0 ? "" : PrtLabelTable[argument][column]);
}

// Writes the long description for one category, then trims it. The Brazilian switch affects
// adjectives alone. The size must not be negative, because the casts to an unsigned type would
// turn it into a huge limit.
void Describe(const tagArticleInfo& info, bool brazilian, int32_t column, char* text,
              int32_t size) {
    const uint32_t f = info.flags;
    // For rows without "%0"; rows that have one go through Fill, or the marker would show up in
    // the text.
    const auto copy = [&](int32_t row) {
        velt::morf::CopyCut(text, size, PrtLabelTable[row][column]);
    };
    switch (info.category) {
    case VELT_POS_NOUN: {
        const bool masculine = f & VELT_AI_FLAG_LOW;
        const bool feminine = f & VELT_AI_FLAG_HIGH;
        // The case of both genders is tested first, since either single test would also succeed
        // for such a noun and hide the other gender.
        Fill(text, size, column, kNoun,
             masculine && feminine ? kBothGenders
             : masculine           ? kMasculine
             : feminine            ? kFeminine
                                   : -1);
        break;
    }
    case VELT_POS_ADJECTIVE:
        copy(brazilian ? kAdjectiveBrazilian : kAdjectiveEuropean);
        break;
    case VELT_POS_VERB:
        // The pronominal text wins: an irregular verb that is also pronominal is described without
        // the word "irregular". The two marks lie in different fields, one in flags and the other
        // in extra.
        if (f & VELT_PRT_PRONOMINAL)
            copy(kPronominal);
        else
            Fill(text, size, column, kVerb, info.extra & VELT_PRT_IRREGULAR ? kIrregularText : -1);
        break;
    case VELT_POS_ADVERB:
        copy(kAdverbText);
        break;
    case VELT_POS_PRONOUN:
        Fill(text, size, column, kPronoun, f & VELT_PRT_PERSONAL ? kPersonal : -1);
        break;
    case VELT_POS_NUMERAL:
        // The order matters only for information carrying both bits; GetArticleInfo sets one of
        // them per numeral group. With neither bit the text is just "numeral".
        Fill(text, size, column, kNumeral,
             f & VELT_PRT_ORDINAL    ? kOrdinal
             : f & VELT_PRT_CARDINAL ? kCardinal
                                     : -1);
        break;
    case VELT_POS_PREPOSITION:
        copy(kPrepositionText);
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
    // Particles have a short label of their own, "part", but share the long text "invariable" with
    // the default case.
    case VELT_POS_PARTICLE:
        copy(kInvariableText);
        break;
    case VELT_POS_ABBREVIATION:
        copy(kAbbreviationText);
        break;
    default:
        copy(kInvariableText);
        break;
    }
    // A template filled with the empty text leaves no stray blank.
    TrimWhitespace(text, static_cast<uint32_t>(size));
}

} // namespace

// The position in kColumns is the column number, so its order must follow the columns of
// PrtLabelTable. European (2070, 0x816) and Brazilian (1046, 0x416) Portuguese share the primary
// language 0x16 and so get the same column.
int32_t PrtLabelColumnOf(uint16_t langId) {
    static constexpr uint16_t kColumns[] = {primarylang::kEnglish, primarylang::kPortuguese,
                                            primarylang::kRussian};
    return velt::euro::LabelColumnOf(langId, kColumns);
}

// The table runs parallel to the label rows: "f" is the third label, row 24, and takes the third
// entry, 0x2000. Parsing does not restore every group that ShortLabelRow can name: "v" always
// gives group 1, even if it was written for an irregular verb of group 2, and "num" gives the
// cardinal group 7. For invariable words the entry holds an absolute class number, which is why
// the group's first class is passed along.
tagVELTErrorCode CVELT_MorfPrt::ParseClassLabel(const char* label, int16_t length, int16_t* code) {
    // Codes of rows 22-37; an invariable word's row names its class number.
    static const velt::euro::LabelCode kCodes[] = {
        {0, 0},  {0x1000, 0}, {0x2000, 0}, {0x3000, 0}, {1, 0},  {3, 0},    {10, 520}, {10, 521},
        {11, 0}, {4, 0},      {5, 0},      {7, 0},      {10, 0}, {10, 522}, {10, 523}, {10, 524},
    };
    // Stops the build when the label range and the codes differ in number; it cannot notice two
    // entries that were swapped.
    static_assert(sizeof kCodes / sizeof *kCodes == kLastLabel - kFirstLabel + 1);
    // The Russian column is not searched.
    return velt::euro::ParseLabelRows(PrtLabelTable, kFirstLabel, kLastLabel - kFirstLabel + 1,
                                      kPortuguese + 1, kCodes,
                                      GetGroupFirstClass(VELT_PRT_INVARIABLE), label, length, code);
}

// The base fills the information first, and the group's category and bits are then laid over it.
// Bits are added with |=, so those set by the base, such as noun genders, survive.
tagVELTErrorCode CVELT_MorfPrt::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    // Both numbers are taken before the base call, so the later decisions rest on the article as
    // the caller passed it.
    const int16_t first = article ? ClassNumber(*article, 1) : int16_t{0};
    const int16_t fourth = article ? FourthClass(*article) : int16_t{0};
    const tagVELTErrorCode result = CVELT_Morf::GetArticleInfo(article, info);
    // With no article the base's answer is returned as it stands; the check also protects the
    // group access below.
    if (result != VELT_OK || !article) return result;
    // A verb's full paradigm: the three forms exist (a form past the paradigm leaves its text
    // empty, which counts as present).
    const auto hasForms = [&](int32_t from) {
        // Stops at the first absent form: if form 60 is missing, 61 is not asked for.
        for (int32_t form = from; form < from + 3; ++form) {
            char text[64] = {};
            // A fresh copy for each form keeps the caller's article out of the call, which takes a
            // pointer it could write through.
            _VELT_Article copy = *article;
            (void)GetFormText(&copy, form, text, sizeof text); // a failure leaves the text empty
            // A leading hyphen marks a form that does not exist. The zeroed buffer matters here:
            // after a failure its first character is 0, not a hyphen.
            if (text[0] == '-') return false;
        }
        return true;
    };
    switch (article->groupIndex) {
    case VELT_PRT_VERB:
    case VELT_PRT_IRREGULAR_VERB: {
        const bool irregular = article->groupIndex == VELT_PRT_IRREGULAR_VERB;
        info->category = VELT_POS_VERB;
        if (irregular) info->extra |= VELT_PRT_IRREGULAR;
        // Only the lowest bit counts: a fourth class number of 3 makes the verb pronominal, 2 or a
        // missing one does not.
        if (fourth & 1) info->flags |= VELT_PRT_PRONOMINAL;
        // The irregular group numbers these forms four higher, 63-65 instead of 59-61. This test
        // can build up to three forms, which makes verbs the costliest case here.
        if (hasForms(irregular ? 63 : 59)) info->flags |= VELT_PRT_FULL_PARADIGM;
        break;
    }
    case VELT_PRT_ADJECTIVE:
        info->category = VELT_POS_ADJECTIVE;
        break;
    case VELT_PRT_ARTICLE:
        info->category = VELT_POS_ARTICLE;
        break;
    case VELT_PRT_PERSONAL_PRONOUN:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_PRT_PERSONAL;
        break;
    case VELT_PRT_POSSESSIVE_PRONOUN:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_PRT_POSSESSIVE;
        break;
    case VELT_PRT_CARDINAL_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_PRT_CARDINAL;
        break;
    case VELT_PRT_ORDINAL_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_PRT_ORDINAL;
        break;
    case VELT_PRT_INVARIABLE_OTHER:
    case VELT_PRT_INVARIABLE: {
        // Class 521, which ParseClassLabel assigns to "invar", has no entry here. Numbers in this
        // list must agree with those in the code table there.
        static constexpr velt::euro::InvariableClass kClasses[] = {
            {520, VELT_POS_ADVERB, 0},
            {522, VELT_POS_PREPOSITION, 0},
            {523, VELT_POS_CONJUNCTION, 0},
            {524, VELT_POS_INTERJECTION, 0},
        };
        velt::euro::SetInvariableCategory(info, first, kClasses);
        break;
    }
    case VELT_PRT_ABBREVIATION:
        info->category = VELT_POS_ABBREVIATION;
        break;
    default:
        break; // nouns and groups above 11 keep the base's
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfPrt::DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                                uint16_t langId, char* text, char* label,
                                                int32_t textSize, int32_t labelSize) {
    // The spelling variant comes from the morphology's own language, not from langId, which
    // selects just the column. A Brazilian morphology asked for Portuguese text gives "adjetivo",
    // any other gives "adjectivo", also when there is no character class.
    const bool brazilian = CharClass() && CharClass()->GetLangId() == 1046;
    // Binds the variant so that the shared routine can call Describe without knowing about it.
    const auto describe = [brazilian](const tagArticleInfo& own, int32_t column, char* out,
                                      int32_t size) {
        Describe(own, brazilian, column, out, size);
    };
    return velt::euro::DescribeInColumn(this, article, info, PrtLabelColumnOf(langId),
                                        PrtLabelTable, text, label, textSize, labelSize, describe,
                                        ShortLabelRow);
}

tagVELTErrorCode CVELT_MorfPrt::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    // Cleared before the factory runs, so a failure that writes nothing leaves the caller with a
    // null pointer instead of a stale one. The lists passed on are static arrays and outlive any
    // enumerator.
    if (out) *out = nullptr;
    return CreateEnumWFPrt(nullptr, out, CharClass(), word, flags, kPrtInnerList, kPrtLeadingList,
                           kPrtTrailingList);
}
