/*
 * Turns a Spanish article's group and class numbers into grammatical information, and that
 * information into readable text. GetArticleInfo lets the base fill the structure and then settles
 * the part of speech by group; DescribeArticle passes Describe and ShortLabelRow to a shared
 * routine, and both work from the structure alone. ParseClassLabel goes the other way, from a
 * short label to a group code. All of them address the rows of EspLabelTable by plain number, so a
 * row that moves must be changed in each of them. EnumForms only supplies the Spanish word lists
 * to the enumerator.
 */
#include "morph/lang/morfesp.h"

#include <cstring>

#include "base/langid.h"
#include "morph/article.h"
#include "morph/boundedformat.h"
#include "morph/lang/enumwfesp.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/morfinternal.h"

// The "%s" in rows 0, 10 and 12 takes a qualifier row that brings its own space or comma, because
// word order differs by language: row 12 with row 14 gives "cardinal numeral" in English and
// "numeral cardinal" in Spanish. Rows 7 and 8 are empty where the language needs no extra noun
// before the quoted pronouns. The literal for "artículo" is split after \xED since the following
// "c" would otherwise be read as another hex digit.
const char* const EspLabelTable[VELT_ESP_LABEL_ROWS][3] = {
    {"noun%s", "substantivo%s",
     "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5%s"}, // 0 существительное%s
    {" masculine and feminine", " masculino y femenino",
     " \xEC\xF3\xE6\xF1\xEA\xEE\xE3\xEE \xE8 \xE6\xE5\xED\xF1\xEA\xEE\xE3\xEE "
     "\xF0\xEE\xE4\xE0"}, // 1  мужского и женского рода
    {", masculine", " masculino",
     " \xEC\xF3\xE6\xF1\xEA\xEE\xE3\xEE \xF0\xEE\xE4\xE0"}, // 2  мужского рода
    {", feminine", " femenino",
     " \xE6\xE5\xED\xF1\xEA\xEE\xE3\xEE \xF0\xEE\xE4\xE0"}, // 3  женского рода
    {"adjective", "adjetivo",
     "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 4 прилагательное
    {"verb", "verbo", "\xE3\xEB\xE0\xE3\xEE\xEB"},                // 5 глагол
    {"reflexive verb, used with ", "verbo reflexivo, \xFAsase con ",
     "\xE2\xEE\xE7\xE2\xF0\xE0\xF2\xED\xFB\xE9 \xE3\xEB\xE0\xE3\xEE\xEB, "
     "\xF3\xEF\xEE\xF2\xF0\xE5\xE1\xEB\xFF\xE5\xF2\xF1\xFF \xF1 "}, // 6 возвратный глагол,
                                                                    // употребляется с
    {"", "", "\xF7\xE0\xF1\xF2\xE8\xF6\xE5\xE9 "},     // 7 частицей
    {"", "", "\xF7\xE0\xF1\xF2\xE8\xF6\xE0\xEC\xE8 "}, // 8 частицами
    {"article",
     "art\xED"
     "culo",
     "\xE0\xF0\xF2\xE8\xEA\xEB\xFC"}, // 9 артикль
    {"%spronoun", "pronombre%s",
     "%s\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5"},      // 10 %sместоимение
    {"personal ", " personal", "\xEB\xE8\xF7\xED\xEE\xE5 "}, // 11 личное
    {"%snumeral", "numeral%s",
     "%s\xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 12 %sчислительное
    {"ordinal ", " ordinal", "\xEF\xEE\xF0\xFF\xE4\xEA\xEE\xE2\xEE\xE5 "}, // 13 порядковое
    {"cardinal ", " cardinal",
     "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5 "}, // 14 количественное
    {"invariable", "invariable",
     "\xED\xE5\xE8\xE7\xEC\xE5\xED\xFF\xE5\xEC\xEE\xE5"},   // 15 неизменяемое
    {"adverb", "adverbio", "\xED\xE0\xF0\xE5\xF7\xE8\xE5"}, // 16 наречие
    {"preposition", "preposici\xF3n", "\xEF\xF0\xE5\xE4\xEB\xEE\xE3"}, // 17 предлог
    {"conjunction", "conjunci\xF3n", "\xF1\xEE\xFE\xE7"},              // 18 союз
    {"interjection", "interjecci\xF3n",
     "\xEC\xE5\xE6\xE4\xEE\xEC\xE5\xF2\xE8\xE5"}, // 19 междометие
    {"abbreviation", "abreviatura", "\xF1\xEE\xEA\xF0\xE0\xF9\xE5\xED\xE8\xE5"}, // 20 сокращение
    {"n", "subst", "\xF1\xF3\xF9"},                                              // 21 сущ
    {"m, f", "m, f", "\xEC, \xE6"},                                              // 22 м, ж
    {"m", "m", "\xEC"},                                                          // 23 м
    {"f", "f", "\xE6"},                                                          // 24 ж
    {"adj", "adj", "\xEF\xF0\xE8\xEB"},                                          // 25 прил
    {"v", "v", "\xE3\xEB"},                                                      // 26 гл
    {"art", "art", "\xE0\xF0\xF2"},                                              // 27 арт
    {"pron", "pron", "\xEC\xE5\xF1\xF2"},                                        // 28 мест
    {"num", "num", "\xF7\xE8\xF1\xEB"},                                          // 29 числ
    {"invar", "invar", "\xED\xE5\xE8\xE7\xEC"},                                  // 30 неизм
    {"adv", "adv", "\xED\xE0\xF0\xE5\xF7"},                                      // 31 нареч
    {"prep", "prep", "\xEF\xF0\xE5\xE4\xEB"},                                    // 32 предл
    {"conj", "conj", "\xF1\xEE\xFE\xE7"},                                        // 33 союз
    {"int", "int", "\xEC\xE5\xE6\xE4"},                                          // 34 межд
    {"abbr", "abr", "\xF1\xEE\xEA\xF0"},                                         // 35 сокр
};

const char* const kEspInnerList[] = {"-", ".", nullptr};
// The escaped entries are in the internal code, not in the code page of the label table: the "í"
// is \xC3 here but \xED there. Pronoun pairs such as "selo" are entries of their own. The header
// counts from one, so its entry 14, "os", has index 13 here.
const char* const kEspTrailingList[] = {
    "se",    "me",    "te",        "nos",       "le",        "les",   "lo",    "los",
    "la",    "las",   "\xB1monos", "\xBDmonos", "\xC3monos", "os",    "selo",  "selos",
    "sela",  "selas", "seme",      "sete",      "sele",      "seles", "senos", "melo",
    "melos", "mela",  "melas",     "mese",      "mete",      "mele",  "meles", "menos",
    "telo",  "telos", "tela",      "telas",     "tese",      "teme",  "tele",  "teles",
    "tenos", "noslo", "noslos",    "nosla",     "noslas",    nullptr};
// The extra one is the closing null. The check catches an added or dropped entry, but not a
// changed order.
static_assert(sizeof kEspTrailingList / sizeof *kEspTrailingList == VELT_ESP_TRAILING_COUNT + 1);

namespace {

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// The first three values are column indexes of EspLabelTable; the last two bound its short labels,
// so kLastLabel must stay one below VELT_ESP_LABEL_ROWS.
enum : int32_t {
    kEnglish = 0,
    kSpanish = 1,
    kRussian = 2,
    kFirstLabel = 21,
    kLastLabel = 35,
};

// No range check: a caller holding -1 for "no row" must deal with it before calling.
const char* Row(int32_t row, int32_t column) {
    return EspLabelTable[row][column];
}

// Returns the row of the short label, or -1 for a category without one. A noun with both gender
// bits gets row 22 "m, f", one with neither the bare row 21. The label is coarser than the
// information: cardinal and ordinal numerals share row 29, and personal and other pronouns share
// row 28.
int32_t ShortLabelRow(const tagArticleInfo& info) {
    const bool masculine = info.flags & VELT_AI_FLAG_LOW;
    const bool feminine = info.flags & VELT_AI_FLAG_HIGH;
    switch (info.category) {
    case VELT_POS_NOUN:
        return masculine && feminine ? 22 : masculine ? 23 : feminine ? 24 : 21;
    case VELT_POS_ADJECTIVE:
        return 25;
    case VELT_POS_VERB:
        return 26;
    case VELT_POS_ADVERB:
        return 31;
    case VELT_POS_PRONOUN:
        return 28;
    case VELT_POS_NUMERAL:
        return 29;
    case VELT_POS_PREPOSITION:
        return 32;
    case VELT_POS_CONJUNCTION:
        return 33;
    case VELT_POS_ARTICLE:
        return 27;
    case VELT_POS_INTERJECTION:
        return 34;
    case VELT_POS_INVARIABLE:
        return 30;
    case VELT_POS_ABBREVIATION:
        return 35;
    default:
        return -1;
    }
}

// Writes the long description in one column. An unknown category leaves the buffer untouched.
void Describe(const tagArticleInfo& info, int32_t column, char* text, int32_t size) {
    const uint32_t f = info.flags;
    // The size must not be negative, as the conversion would turn it into a huge room.
    const size_t room = static_cast<size_t>(size);
    // A description cut to the buffer is still a description: the cut is not an error here.
    const auto with = [&](int32_t row, int32_t qualifier) {
        (void)FormatStringBounded(text, room, Row(row, column),
                                  qualifier < 0 ? "" : Row(qualifier, column));
    };
    // The row goes in as an argument, not as the format; only rows with exactly one "%s" may be
    // used through the other helper.
    const auto plain = [&](int32_t row) {
        (void)FormatStringBounded(text, room, "%s", Row(row, column));
    };
    switch (info.category) {
    case VELT_POS_NOUN: {
        const bool masculine = f & VELT_AI_FLAG_LOW;
        const bool feminine = f & VELT_AI_FLAG_HIGH;
        // A qualifier of -1 becomes an empty string, so a noun without gender reads just "noun",
        // while a masculine one reads "noun, masculine".
        with(0, masculine && feminine ? 1 : masculine ? 2 : feminine ? 3 : -1);
        break;
    }
    case VELT_POS_ADJECTIVE:
        plain(4);
        break;
    case VELT_POS_VERB:
        if (f & VELT_ESP_REFLEXIVE) {
            // With the bit set, the English text is: reflexive verb, used with "se". Otherwise the
            // quotes hold the whole pronoun list, and Russian switches from the singular row 7 to
            // the plural row 8.
            const bool seOnly = info.extra & VELT_ESP_SE_ONLY;
            (void)FormatStringBounded(text, room, "%s%s\"%s\"", Row(6, column),
                                      Row(seOnly ? 7 : 8, column),
                                      seOnly ? "se" : "se, me, te, nos, os");
        } else {
            plain(5);
        }
        break;
    case VELT_POS_ADVERB:
        plain(16);
        break;
    case VELT_POS_PRONOUN:
        with(10, f & VELT_ESP_PERSONAL ? 11 : -1);
        break;
    case VELT_POS_NUMERAL:
        // Cardinal is tested first and wins if both bits are set.
        with(12, f & VELT_ESP_CARDINAL ? 14 : f & VELT_ESP_ORDINAL ? 13 : -1);
        break;
    case VELT_POS_PREPOSITION:
        plain(17);
        break;
    case VELT_POS_CONJUNCTION:
        plain(18);
        break;
    case VELT_POS_ARTICLE:
        plain(9);
        break;
    case VELT_POS_INTERJECTION:
        plain(19);
        break;
    case VELT_POS_INVARIABLE:
        plain(15);
        break;
    case VELT_POS_ABBREVIATION:
        plain(20);
        break;
    default:
        break; // nothing to say
    }
}

} // namespace

int32_t EspLabelColumnOf(uint16_t langId) {
    // The order must match the table's columns, since a language's position here is its column
    // number.
    static constexpr uint16_t kColumns[] = {primarylang::kEnglish, primarylang::kSpanish,
                                            primarylang::kRussian};
    return velt::euro::LabelColumnOf(langId, kColumns);
}

// Entry i of kCodes belongs to row 21 + i: "f" is row 24, entry 3, hence 0x2000, which is group 0
// with the feminine bit 0x20 above the low byte. For group 10 the second number is an absolute
// class number, and the group's first class is passed along to make it an offset: if the group
// began at 420, "prep" (422) would have offset 2.
tagVELTErrorCode CVELT_MorfEsp::ParseClassLabel(const char* label, int16_t length, int16_t* code) {
    // Codes of rows 21-35; an invariable word's row names its class number.
    static const velt::euro::LabelCode kCodes[] = {
        {0, 0}, {0x3000, 0}, {0x1000, 0}, {0x2000, 0}, {2, 0},    {1, 0},    {4, 0},  {5, 0},
        {7, 0}, {10, 421},   {10, 420},   {10, 422},   {10, 423}, {10, 424}, {11, 0},
    };
    // Rows 21 to 35 need 15 codes. Two swapped entries would still pass, so check the order by
    // hand.
    static_assert(sizeof kCodes / sizeof *kCodes == kLastLabel - kFirstLabel + 1);
    // The Russian column is not searched.
    return velt::euro::ParseLabelRows(EspLabelTable, kFirstLabel, kLastLabel - kFirstLabel + 1,
                                      kSpanish + 1, kCodes, GetGroupFirstClass(VELT_ESP_INVARIABLE),
                                      label, length, code);
}

tagVELTErrorCode CVELT_MorfEsp::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    const int16_t first = article ? ClassNumber(*article, 1) : int16_t{0};
    // Articles may have fewer than four class numbers; a short one counts as not reflexive.
    const int16_t fourth =
        article && ClassCountOf(*article) >= 4 ? article->classes[3] : int16_t{0};
    // The base goes first because the cases below add bits with |= to what it has set. Without an
    // article its result is returned as it is.
    const tagVELTErrorCode result = CVELT_Morf::GetArticleInfo(article, info);
    if (result != VELT_OK || !article) return result;
    switch (article->groupIndex) {
    case VELT_ESP_VERB:
        info->category = VELT_POS_VERB;
        // Bit 0 of the fourth class number is the mark that SetArticleInfo writes.
        if (fourth & 1) {
            info->flags |= VELT_ESP_REFLEXIVE;
            // The text of the form is thrown away; only whether form 7 or form 8 can be built
            // matters. One of them is enough to keep the full pronoun list in the description.
            char form[32];
            if (!BuildForm(article, 7, form, sizeof form) &&
                !BuildForm(article, 8, form, sizeof form))
                info->extra |= VELT_ESP_SE_ONLY;
        }
        break;
    case VELT_ESP_ADJECTIVE:
        info->category = VELT_POS_ADJECTIVE;
        break;
    case VELT_ESP_ADJECTIVE2:
        info->category = VELT_POS_ADJECTIVE;
        // Both adjective groups get the same description and label; this extra flag is what tells
        // them apart.
        info->extra |= VELT_ESP_SECOND_ADJECTIVE;
        break;
    case VELT_ESP_ARTICLE:
        info->category = VELT_POS_ARTICLE;
        break;
    case VELT_ESP_PERSONAL_PRONOUN:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_ESP_PERSONAL;
        break;
    case VELT_ESP_PRONOUN:
        info->category = VELT_POS_PRONOUN;
        break;
    case VELT_ESP_CARDINAL_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_ESP_CARDINAL;
        break;
    case VELT_ESP_ORDINAL_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_ESP_ORDINAL;
        break;
    case VELT_ESP_ADVERB:
        info->category = VELT_POS_ADVERB;
        break;
    case VELT_ESP_INVARIABLE: {
        static constexpr velt::euro::InvariableClass kClasses[] = {
            {422, VELT_POS_PREPOSITION, 0},
            {423, VELT_POS_CONJUNCTION, 0},
            {424, VELT_POS_INTERJECTION, 0},
        };
        // The group alone does not decide here: the first class number picks the part of speech,
        // for example 423 a conjunction.
        velt::euro::SetInvariableCategory(info, first, kClasses);
        break;
    }
    case VELT_ESP_ABBREVIATION:
        info->category = VELT_POS_ABBREVIATION;
        break;
    default:
        break; // nouns and groups above 11 keep the base's
    }
    return VELT_OK;
}

// Of the Spanish bits only the reflexive one is stored here. The others follow from the group, and
// the "se" only flag is worked out again from the forms at each reading.
tagVELTErrorCode CVELT_MorfEsp::SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) {
    const tagVELTErrorCode result = CVELT_Morf::SetArticleInfo(article, info);
    // Index 3 is the fourth class number. The bit is cleared as well as set, so information
    // without the flag makes the verb non-reflexive. The article is read here, so it must exist
    // whenever the base reports success.
    if (result == VELT_OK && info && article->groupIndex == VELT_ESP_VERB)
        SetClassNumber(article, 3, info->flags & VELT_ESP_REFLEXIVE ? 1 : 0, 1);
    return result;
}

tagVELTErrorCode CVELT_MorfEsp::DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                                uint16_t langId, char* text, char* label,
                                                int32_t textSize, int32_t labelSize) {
    // Describe and ShortLabelRow are handed over as callbacks, so their signatures must fit what
    // the shared routine expects.
    return velt::euro::DescribeInColumn(this, article, info, EspLabelColumnOf(langId),
                                        EspLabelTable, text, label, textSize, labelSize, Describe,
                                        ShortLabelRow);
}

tagVELTErrorCode CVELT_MorfEsp::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    // Cleared first, so that the caller does not keep a stale pointer if creation fails.
    if (out) *out = nullptr;
    // The null between the two lists is the leading list: nothing is split off the front of a
    // Spanish word.
    return CreateEnumWFEsp(nullptr, out, CharClass(), word, flags, kEspInnerList, nullptr,
                           kEspTrailingList);
}
