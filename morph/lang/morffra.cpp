/*
 * Turns the group, class numbers and detail byte of a French article into grammatical information,
 * and that information into readable texts. GetArticleInfo sets the category and flag bits;
 * DescribeArticle hands such information to Describe and ShortLabelRow, which choose rows of
 * FraLabelTable in the column picked by FraLabelColumnOf. ParseClassLabel goes the other way, from
 * a short label to a group code, and SetArticleInfo stores the verb bits that GetArticleInfo
 * reads. These steps share the table's row numbers, held in enums, as literals and by position in
 * kCodes, so rows cannot move alone. The word lists at the top feed the word-form enumerator.
 */
#include "morph/lang/morffra.h"

#include <cstring>

#include "base/langid.h"
#include "morph/article.h"
#include "morph/lang/enumwffra.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/morfinternal.h"

// Rows are addressed by number, so inserting or reordering one means changing the row enums, the
// literals in ShortLabelRow and the order of kCodes as well. The reflexive verb's French text is
// split into several literals because a hex escape takes in every hex digit that follows: without
// the breaks, the f after the first \xE9 and the c after the second would become part of the
// escapes.
const char* const FraLabelTable[VELT_FRA_LABEL_ROWS][VELT_FRA_LABEL_COLUMNS] = {
    {"noun", "le nom", "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Substantiv"},                                  // 0 существительное
    {", %s", " %s", " %s \xF0\xEE\xE4\xE0", ", %s"}, // 1  %s рода
    {" both %s and %s", " %s et %s", " %s \xE8 %s \xF0\xEE\xE4\xE0",
     " Maskulinum und Femininum"}, // 2  %s и %s рода
    {"masculine", "masculin", "\xEC\xF3\xE6\xF1\xEA\xEE\xE3\xEE", " Maskulinum"}, // 3 мужского
    {"feminine", "f\xE9minin", "\xE6\xE5\xED\xF1\xEA\xEE\xE3\xEE", " Femininum"}, // 4 женского
    {"adjective", "l'adjectif", "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Adjektiv"},                                             // 5 прилагательное
    {"verb", "le verbe", "\xE3\xEB\xE0\xE3\xEE\xEB", "Verb"}, // 6 глагол
    {"verb reflexive",
     "le verbe r\xE9"
     "fl\xE9"
     "chi",
     "\xE2\xEE\xE7\xE2\xF0\xE0\xF2\xED\xFB\xE9 \xE3\xEB\xE0\xE3\xEE\xEB",
     "Verb"}, // 7 возвратный глагол
    {"article", "l'article", "\xE0\xF0\xF2\xE8\xEA\xEB\xFC", "Artikel"}, // 8 артикль
    {"pronoun", "le pronom", "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5",
     "Pronomen"}, // 9 местоимение
    {"personal pronoun", "le pronom personnel",
     "\xEB\xE8\xF7\xED\xEE\xE5 \xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5",
     "Personalpronomen"}, // 10 личное местоимение
    {"pronominal adjective", "l'adjectif pronominal",
     "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xED\xEE\xE5 "
     "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Adjektivpronomen"}, // 11 местоименное прилагательное
    {"numeral", "le num\xE9ra", "\xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Zahlwort"}, // 12 числительное
    {"ordinal numeral", "le num\xE9ral ordinal",
     "\xEF\xEE\xF0\xFF\xE4\xEA\xEE\xE2\xEE\xE5 \xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Ordinalzahl"}, // 13 порядковое числительное
    {"quantitative numeral", "le num\xE9ral cardinal",
     "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5 "
     "\xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Grundzahlwort"}, // 14 количественное числительное
    {"invariable", "invariable", "\xED\xE5\xE8\xE7\xEC\xE5\xED\xFF\xE5\xEC\xEE\xE5",
     "Beugungslos"}, // 15 неизменяемое
    {"adverb", "l'adverbe", "\xED\xE0\xF0\xE5\xF7\xE8\xE5", "Adverb"}, // 16 наречие
    {"preposition", "la pr\xE9position", "\xEF\xF0\xE5\xE4\xEB\xEE\xE3",
     "Pr\xE4position"},                                                   // 17 предлог
    {"conjunction", "la conjonction", "\xF1\xEE\xFE\xE7", "Konjunktion"}, // 18 союз
    {"interjection", "l'interjection", "\xEC\xE5\xE6\xE4\xEE\xEC\xE5\xF2\xE8\xE5",
     "Interjektion"}, // 19 междометие
    {"particle", "la particule", "\xF7\xE0\xF1\xF2\xE8\xF6\xE0", "Partikel"}, // 20 частица
    {"abbreviation", "l'abr\xE9viation",
     "\xF1\xEE\xEA\xF0\xE0\xF9\xE5\xED\xE8\xE5 \xF1 \xF2\xEE\xF7\xEA\xEE\xE9",
     "Abk\xFCrzung"},                                    // 21 сокращение с точкой
    {"noun", "nom", "\xF1\xF3\xF9", "s"},                // 22 сущ
    {"m, f", "m, f", "\xEC, \xE6", "m, f"},              // 23 м, ж
    {"m", "m", "\xEC", "m"},                             // 24 м
    {"f", "f", "\xE6", "f"},                             // 25 ж
    {"adj", "adj", "\xEF\xF0\xE8\xEB", "adj"},           // 26 прил
    {"v", "v", "\xE3\xEB", "v"},                         // 27 гл
    {"art", "art", "\xE0\xF0\xF2", "art"},               // 28 арт
    {"pron", "pron", "\xEC\xE5\xF1\xF2", "pron"},        // 29 мест
    {"num", "num", "\xF7\xE8\xF1\xEB", "num"},           // 30 числ
    {"invar", "invar", "\xED\xE5\xE8\xE7\xEC", "invar"}, // 31 неизм
    {"adv", "adv", "\xED\xE0\xF0\xE5\xF7", "adv"},       // 32 нареч
    {"prep", "pr\xE9p", "\xEF\xF0\xE5\xE4\xEB", "pr\xE4p"}, // 33 предл
    {"conj", "conj", "\xF1\xEE\xFE\xE7", "konj"},           // 34 союз
    {"int", "int", "\xEC\xE5\xE6\xE4", "int"},              // 35 межд
    {"part", "part", "\xF7\xE0\xF1\xF2", "part"},           // 36 част
    {"abbr", "abr", "\xF1\xEE\xEA\xF0", "abbr"},            // 37 сокр
};

// The lists in the internal letter code: ç is 0xB9, è 0xBF.
const char* const kFraInnerList[] = {"-", ".", "-t-", nullptr};
// Each elided word carries its apostrophe, and qu' and its compounds puisqu', lorsqu' and jusqu'
// are separate entries. The closing nullptr ends the list and is not part of
// VELT_FRA_LEADING_COUNT.
const char* const kFraLeadingList[] = {"l'", "c'",  "\xB9'",   "j'",      "m'",     "t'", "s'",
                                       "d'", "qu'", "puisqu'", "lorsqu'", "jusqu'", "n'", nullptr};
// Literals with no comma between them join into one string, so these eight pieces make four
// endings: -ière, -ième, -ère and -ème. A comma after the first piece of a pair would split one
// ending into two entries.
const char* const kFraTrailingList[] = {"-i\xBF"
                                        "re",
                                        "-i\xBF"
                                        "me",
                                        "-\xBF"
                                        "re",
                                        "-\xBF"
                                        "me",
                                        nullptr};
// The + 1 stands for the closing nullptr: 13 elisions need 14 array elements. Adding or dropping a
// word without changing the constant in the header stops the build here.
static_assert(sizeof kFraLeadingList / sizeof *kFraLeadingList == VELT_FRA_LEADING_COUNT + 1);
// The same check for the endings, 4 plus the nullptr; it also catches a comma lost or added
// between the joined literals.
static_assert(sizeof kFraTrailingList / sizeof *kFraTrailingList == VELT_FRA_TRAILING_COUNT + 1);

namespace {

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// The first four values are column numbers and must keep the order of the table's columns and of
// kColumns in FraLabelColumnOf. The two label bounds are row numbers, both inclusive, so the
// number of short labels is 37 - 22 + 1 = 16.
enum : int32_t {
    kEnglish = 0,
    kFrench = 1,
    kRussian = 2,
    kGerman = 3,
    kFirstLabel = 22,
    kLastLabel = 37,
};

// Rows of the description texts.
enum : int32_t {
    kNoun = 0,
    // The two gender rows are patterns appended to the noun text, so they begin with their own
    // separator, a comma or a blank.
    kOneGender = 1,
    // The German pattern of this row already spells out both genders and has no %s, so the
    // arguments passed for it go unused.
    kBothGenders = 2,
    kMasculine = 3,
    kFeminine = 4,
    kAdjective = 5,
    kVerb = 6,
    kReflexiveVerb = 7,
    kArticleText = 8,
    kPronoun = 9,
    kPersonal = 10,
    kPronominal = 11,
    kNumeral = 12,
    kOrdinal = 13,
    kCardinal = 14,
    kInvariableText = 15,
    kAdverbText = 16,
    kPrepositionText = 17,
    kConjunctionText = 18,
    kInterjectionText = 19,
    kParticleText = 20,
    kAbbreviationText = 21,
};

// An article with fewer than four class numbers has no detail byte; it reads as 0, which means no
// detail bit is set. The count is tested first so that classes[3] is not read when it does not
// exist.
uint8_t DetailByte(const _VELT_Article& article) {
    return ClassCountOf(article) >= 4 ? static_cast<uint8_t>(article.classes[3] & 0xFF) : 0;
}

// Appends the pattern to the text, its "%s" taking the arguments in turn (none: the empty
// text), bounded by the size.
void AppendFormatted(char* text, int32_t size, const char* pattern, const char* first,
                     const char* second) {
    // The size must be at least 1, because size - 1 is turned into an unsigned bound. The search
    // for the end of the present text stops at that bound, so a text without a terminator counts
    // as full and gets its last byte replaced by one.
    size_t at = strnlen(text, static_cast<size_t>(size - 1));
    const size_t last = static_cast<size_t>(size - 1);
    const char* arguments[2] = {first, second};
    int next = 0;
    // Characters past the bound are dropped while the pattern is still walked to its end. With
    // size 8 and the text "noun", appending ", masculine" starts at 4, stores three characters and
    // leaves "noun, m".
    const auto put = [&](char c) {
        if (at < last) text[at++] = c;
    };
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // A third %s would find no argument and, like a null argument, add nothing.
            const char* argument = next < 2 ? arguments[next++] : nullptr;
            for (const char* a = argument ? argument : ""; *a; ++a)
                put(*a);
            // Steps over the s; the loop's own increment has by then covered the percent sign. A
            // percent sign before any other character is copied as it stands.
            ++p;
            continue;
        }
        put(*p);
    }
    text[at] = '\0';
}

// Gives the row of the long description for categories other than the noun, whose text Describe
// builds from several rows. Where a category has finer kinds, the flag bits choose among them and
// the plain row is the fallback.
int32_t DescriptionRow(const tagArticleInfo& info) {
    const uint32_t f = info.flags;
    switch (info.category) {
    case VELT_POS_ADJECTIVE:
        return kAdjective;
    case VELT_POS_VERB:
        return f & VELT_FRA_REFLEXIVE ? kReflexiveVerb : kVerb;
    case VELT_POS_ADVERB:
        return kAdverbText;
    case VELT_POS_PRONOUN:
        // The personal bit is tested first, so it wins if both bits are set.
        return f & VELT_FRA_PERSONAL               ? kPersonal
               : f & VELT_FRA_PRONOMINAL_ADJECTIVE ? kPronominal
                                                   : kPronoun;
    case VELT_POS_NUMERAL:
        // Cardinal goes before ordinal; a numeral with neither bit gets the plain text of row 12.
        return f & VELT_FRA_CARDINAL ? kCardinal : f & VELT_FRA_ORDINAL ? kOrdinal : kNumeral;
    case VELT_POS_PREPOSITION:
        return kPrepositionText;
    case VELT_POS_CONJUNCTION:
        return kConjunctionText;
    case VELT_POS_ARTICLE:
        return kArticleText;
    case VELT_POS_INTERJECTION:
        return kInterjectionText;
    case VELT_POS_PARTICLE:
        return kParticleText;
    case VELT_POS_INVARIABLE:
        return kInvariableText;
    case VELT_POS_ABBREVIATION:
        return kAbbreviationText;
    default:
        return -1; // 11, -1 and other codes have no description
    }
}

// Picks a row from 22 to 37, or -1 for a category without a label. The labels are coarser than the
// descriptions: a reflexive verb shares row 27 with other verbs, and personal, pronominal and
// other pronouns share row 29. A label therefore cannot restore all the flags it came from.
int32_t ShortLabelRow(const tagArticleInfo& info) {
    const bool masculine = info.flags & VELT_AI_FLAG_LOW;
    const bool feminine = info.flags & VELT_AI_FLAG_HIGH;
    switch (info.category) {
    case VELT_POS_NOUN:
        // Both genders give "m, f", one gives its own letter, and a noun with no gender bit falls
        // back to the general noun label of row 22.
        return masculine && feminine ? 23 : masculine ? 24 : feminine ? 25 : 22;
    case VELT_POS_ADJECTIVE:
        return 26;
    case VELT_POS_VERB:
        return 27;
    case VELT_POS_ADVERB:
        return 32;
    case VELT_POS_PRONOUN:
        return 29;
    case VELT_POS_NUMERAL:
        return 30;
    case VELT_POS_PREPOSITION:
        return 33;
    case VELT_POS_CONJUNCTION:
        return 34;
    case VELT_POS_ARTICLE:
        return 28;
    case VELT_POS_INTERJECTION:
        return 35;
    case VELT_POS_PARTICLE:
        return 36;
    case VELT_POS_INVARIABLE:
        return 31;
    case VELT_POS_ABBREVIATION:
        return 37;
    default:
        return -1;
    }
}

// Writes the long description into the text. A noun is put together from a base word and a gender
// pattern, while other categories are copied whole from one row. For a category without a
// description the text is left as the caller prepared it.
void Describe(const tagArticleInfo& info, int32_t column, char* text, int32_t size) {
    if (info.category == VELT_POS_NOUN) {
        const auto cell = [&](int32_t row) { return FraLabelTable[row][column]; };
        // The base word must be in place first, because AppendFormatted continues from the end of
        // the present text. In the English column a masculine noun becomes "noun", then "noun,
        // masculine"; with both genders it becomes "noun both masculine and feminine".
        velt::morf::CopyCut(text, size, cell(kNoun));
        const bool masculine = info.flags & VELT_AI_FLAG_LOW;
        const bool feminine = info.flags & VELT_AI_FLAG_HIGH;
        if (masculine && feminine)
            AppendFormatted(text, size, cell(kBothGenders), cell(kMasculine), cell(kFeminine));
        else if (masculine || feminine)
            AppendFormatted(text, size, cell(kOneGender), cell(masculine ? kMasculine : kFeminine),
                            nullptr);
        return;
    }
    const int32_t row = DescriptionRow(info);
    if (row >= 0) velt::morf::CopyCut(text, size, FraLabelTable[row][column]);
}

} // namespace

int32_t FraLabelColumnOf(uint16_t langId) {
    // The position of a language in this array is the column number returned for it, so the order
    // has to match the columns of FraLabelTable.
    static constexpr uint16_t kColumns[] = {primarylang::kEnglish, primarylang::kFrench,
                                            primarylang::kRussian, primarylang::kGerman};
    return velt::euro::LabelColumnOf(langId, kColumns);
}

// Matches the label against rows 22 to 37 and takes the entry of kCodes at the same distance from
// row 22. For example "prep" stands in row 33, distance 11, which gives group 8 with class 454.
// For nouns the entry holds the gender bits shifted into the high byte: 0x1000 masculine, 0x2000
// feminine, 0x3000 both. The first class of group 8 is passed along so that a class number can be
// turned into an offset.
tagVELTErrorCode CVELT_MorfFra::ParseClassLabel(const char* label, int16_t length, int16_t* code) {
    // Codes of rows 22-37; rows 31-36 name the class of an invariable word of group 8.
    static const velt::euro::LabelCode kCodes[] = {
        {0, 0},
        {0x3000, 0},
        {0x1000, 0},
        {0x2000, 0},
        {1, 0},
        {3, 0},
        {5, 0},
        {6, 0},
        {7, 0},
        {VELT_FRA_INVARIABLE, 451},
        {VELT_FRA_INVARIABLE, 450},
        {VELT_FRA_INVARIABLE, 454},
        {VELT_FRA_INVARIABLE, 455},
        {VELT_FRA_INVARIABLE, 456},
        {VELT_FRA_INVARIABLE, 457},
        {VELT_FRA_ABBREVIATION, 0},
    };
    // kCodes is matched to the rows by position alone; this check catches a wrong length but not a
    // wrong order.
    static_assert(sizeof kCodes / sizeof *kCodes == kLastLabel - kFirstLabel + 1);
    // The German column is not searched.
    return velt::euro::ParseLabelRows(FraLabelTable, kFirstLabel, kLastLabel - kFirstLabel + 1,
                                      kRussian + 1, kCodes, GetGroupFirstClass(VELT_FRA_INVARIABLE),
                                      label, length, code);
}

// Lets the base fill the information first, then refines it by group. Bits are added with |= so
// that those set by the base stay, while the category is replaced.
tagVELTErrorCode CVELT_MorfFra::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    // The detail byte and the class number are taken before the base call, so they describe the
    // article as it was passed in. A null article gives zeros here and is left to the base to
    // refuse; the switch below dereferences it and depends on that refusal.
    const uint8_t d = article ? DetailByte(*article) : 0;
    const int16_t c = article ? ClassNumber(*article, 1) : 0;
    const tagVELTErrorCode result = CVELT_Morf::GetArticleInfo(article, info);
    if (result != VELT_OK) return result;
    // Shared by both verb groups: class 263 sets bit 0x2 of the extra flags and class 264 sets bit
    // 0x1. Other class numbers add nothing.
    const auto verbClass = [&] {
        if (c == 263) info->extra |= VELT_FRA_CLASS_263;
        if (c == 264) info->extra |= VELT_FRA_CLASS_264;
    };
    switch (article->groupIndex) {
    case VELT_FRA_NOUN:
        break; // as the base set it
    case VELT_FRA_ADJECTIVE:
        info->category = VELT_POS_ADJECTIVE;
        break;
    case VELT_FRA_PRONOMINAL:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_FRA_PRONOMINAL_ADJECTIVE;
        break;
    case VELT_FRA_VERB:
        info->category = VELT_POS_VERB;
        verbClass();
        // The four low detail bits are spread over two fields, the first two into flags and the
        // next two into extra. A detail byte of 5 sets VELT_FRA_VERB_DETAIL0 in flags and
        // VELT_FRA_VERB_DETAIL2 in extra. SetArticleInfo packs them back in the same order.
        if (d & 1) info->flags |= VELT_FRA_VERB_DETAIL0;
        if (d & 2) info->flags |= VELT_FRA_VERB_DETAIL1;
        if (d & 4) info->extra |= VELT_FRA_VERB_DETAIL2;
        if (d & 8) info->extra |= VELT_FRA_VERB_DETAIL3;
        break;
    case VELT_FRA_REFLEXIVE_VERB:
        // Every verb of the group is reflexive, whatever its detail byte says.
        info->category = VELT_POS_VERB;
        info->flags |= VELT_FRA_REFLEXIVE | VELT_FRA_VERB_DETAIL0;
        info->extra |= VELT_FRA_VERB_DETAIL3;
        verbClass();
        break;
    case VELT_FRA_ARTICLE:
        info->category = VELT_POS_ARTICLE;
        break;
    case VELT_FRA_PERSONAL_PRONOUN:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_FRA_PERSONAL;
        break;
    case VELT_FRA_ORDINAL_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_FRA_ORDINAL;
        break;
    case VELT_FRA_INVARIABLE:
        // Group 8 mixes several parts of speech, so here the class number decides, not the group.
        switch (c) {
        case 450:
            info->category = VELT_POS_ADVERB;
            break;
        case 452:
            info->category = VELT_POS_PRONOUN;
            break;
        // A cardinal gets the short label of row 30, which ParseClassLabel reads back as group 7,
        // so the label alone does not lead back to class 453.
        case 453:
            info->category = VELT_POS_NUMERAL;
            info->flags |= VELT_FRA_CARDINAL;
            break;
        case 454:
            info->category = VELT_POS_PREPOSITION;
            break;
        case 455:
            info->category = VELT_POS_CONJUNCTION;
            break;
        case 456:
            info->category = VELT_POS_INTERJECTION;
            break;
        case 457:
            info->category = VELT_POS_PARTICLE;
            break;
        default:
            info->category = VELT_POS_INVARIABLE;
            break; // 451 and any other
        }
        break;
    case VELT_FRA_ABBREVIATION:
        info->category = VELT_POS_ABBREVIATION;
        break;
    default:
        break; // groups above 9 keep the base's
    }
    return VELT_OK;
}

// The base stores its part first, and its failure is returned unchanged with no verb bits written.
tagVELTErrorCode CVELT_MorfFra::SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) {
    const tagVELTErrorCode result = CVELT_Morf::SetArticleInfo(article, info);
    // With null information the base's result is final. Reflexive verbs are left out too, since
    // GetArticleInfo gives them fixed bits without looking at the detail byte.
    if (result != VELT_OK || !info || article->groupIndex != VELT_FRA_VERB) return result;
    // Turns a flag at any position into its detail bit: the test result becomes a bool, so
    // 0x100000 in flags counts as set and yields 2.
    const auto bit = [](bool set, int32_t value) { return set ? value : 0; };
    // Rebuilds the detail byte at index 3, where DetailByte looks for it. DETAIL1 in flags and
    // DETAIL3 in extra give 2 | 8 = 10. The last argument, 15, is the largest value the four bits
    // can form.
    SetClassNumber(article, 3,
                   bit(info->flags & VELT_FRA_VERB_DETAIL0, 1) |
                       bit(info->flags & VELT_FRA_VERB_DETAIL1, 2) |
                       bit(info->extra & VELT_FRA_VERB_DETAIL2, 4) |
                       bit(info->extra & VELT_FRA_VERB_DETAIL3, 8),
                   15);
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfFra::DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                                uint16_t langId, char* text, char* label,
                                                int32_t textSize, int32_t labelSize) {
    // Describe writes its text itself, while ShortLabelRow just names a row, so the shared helper
    // needs the table and the column as well.
    return velt::euro::DescribeInColumn(this, article, info, FraLabelColumnOf(langId),
                                        FraLabelTable, text, label, textSize, labelSize, Describe,
                                        ShortLabelRow);
}

tagVELTErrorCode CVELT_MorfFra::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    // Cleared before the creation is tried, so that a caller does not find an old pointer after a
    // failure.
    if (out) *out = nullptr;
    return CreateEnumWFFra(nullptr, out, CharClass(), word, flags, kFraInnerList, kFraLeadingList,
                           kFraTrailingList);
}

tagVELTErrorCode CreateEnumWFFra(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                 const char* word, uint32_t flags, const char* const* inner,
                                 const char* const* leading, const char* const* trailing) {
    return CreateEnumWFOf<CVELT_EnumWFFra>(outer, out, charClass, word, flags, inner, leading,
                                           trailing);
}
