/*
 * Turns German articles into grammatical information and readable text, and short labels back into
 * class codes. The article's first class number selects a paradigm group; GetArticleInfo maps that
 * group to a part of speech and settles details such as number or comparison by testing which word
 * forms can be built. DescribeArticle passes Describe and LabelRow to the shared formatter, and
 * both pick rows of one label table by fixed row number. ParseClassLabel searches the label rows
 * of the same table, and its gender and invariable-word codes match, with the sign reversed, what
 * FindGroupOf returns. The object also holds references to its rule components until it is
 * destroyed.
 */
#include "morph/lang/morfdeu.h"

#include <cstring>

#include "base/langid.h"
#include "base/strings.h"
#include "morph/article.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/morfinternal.h"

const int16_t DeuParticipleForms[4] = {19, 20, 14, 15};

// The columns are English, German and Russian, an order unlike the Cyrillic label table's. German
// text is in code page 1252 and Russian in 1251. Rows 0-36 build the long description and rows
// 37-56 are short labels. Describe, LabelRow and ParseClassLabel use the row numbers as literals,
// so inserting or moving a row means changing all three. A row of null pointers ends the table.
const char* const DeuLabelTable[VELT_DEU_LABEL_ROWS + 1][3] = {
    {"noun", "Substantiv",
     "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 0 noun | Substantiv |
                                                                      // существительное
    {", %0", ", %0", " %0 \xF0\xEE\xE4\xE0"}, // 1 , %0 | , %0 |  %0 рода
    {", %0 and %1", ", %0 und %1",
     " %0 \xE8 %1 \xF0\xEE\xE4\xE0"}, // 2 , %0 and %1 | , %0 und %1 |  %0 и %1 рода
    {"masculine", "Masculinum",
     "\xEC\xF3\xE6\xF1\xEA\xEE\xE3\xEE"}, // 3 masculine | Masculinum | мужского
    {"feminine", "Femininum",
     "\xE6\xE5\xED\xF1\xEA\xEE\xE3\xEE"}, // 4 feminine | Femininum | женского
    {"neuter", "Neutrum", "\xF1\xF0\xE5\xE4\xED\xE5\xE3\xEE"}, // 5 neuter | Neutrum | среднего
    {", %0 declencion", ", %0 Deklination",
     ", %0 \xF1\xEA\xEB\xEE\xED\xE5\xED\xE8\xE5"}, // 6 , %0 declencion | , %0 Deklination | , %0
                                                   // склонение
    {"strong", "starke", "\xF1\xE8\xEB\xFC\xED\xEE\xE5"}, // 7 strong | starke | сильное
    {"weak", "schwache", "\xF1\xEB\xE0\xE1\xEE\xE5"},     // 8 weak | schwache | слабое
    {"mixed", "vermischte",
     "\xF1\xEC\xE5\xF8\xE0\xED\xED\xEE\xE5"}, // 9 mixed | vermischte | смешанное
    {", plural only", ", Pluralia tantum",
     ", \xF2\xEE\xEB\xFC\xEA\xEE \xEC\xED\xEE\xE6\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5 "
     "\xF7\xE8\xF1\xEB\xEE"}, // 10 , plural only | , Pluralia tantum | , только множественное число
    {"verb", "Verb", "\xE3\xEB\xE0\xE3\xEE\xEB"}, // 11 verb | Verb | глагол
    {"%0 verb", "%0 Verb",
     "\xE3\xEB\xE0\xE3\xEE\xEB %0 \xF1\xEF\xF0\xFF\xE6\xE5\xED\xE8\xFF"}, // 12 %0 verb | %0 Verb |
                                                                          // глагол %0 спряжения
    {"strong", "starke", "\xF1\xE8\xEB\xFC\xED\xEE\xE3\xEE"}, // 13 strong | starke | сильного
    {"weak", "schwache", "\xF1\xEB\xE0\xE1\xEE\xE3\xEE"},     // 14 weak | schwache | слабого
    {"modal verb", "modaler Verb",
     "\xEC\xEE\xE4\xE0\xEB\xFC\xED\xFB\xE9 \xE3\xEB\xE0\xE3\xEE\xEB"}, // 15 modal verb | modaler
                                                                       // Verb | модальный глагол
    {"%0 adjective", "%0 Adjektiv",
     "%0 \xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 16 %0 adjective | %0
                                                                     // Adjektiv | %0 прилагательное
    {"qualitative", "qualitativ",
     "\xEA\xE0\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5"}, // 17 qualitative | qualitativ |
                                                          // качественное
    {"relative", "relativ",
     "\xEE\xF2\xED\xEE\xF1\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 18 relative | relativ |
                                                              // относительное
    {"invariable", "beugungslos",
     "\xED\xE5\xE8\xE7\xEC\xE5\xED\xFF\xE5\xEC\xEE\xE5"}, // 19 invariable | beugungslos |
                                                          // неизменяемое
    {"personal pronoun", "Personalpronomen",
     "\xEB\xE8\xF7\xED\xEE\xE5 \xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5"}, // 20 personal
                                                                               // pronoun |
                                                                               // Personalpronomen |
                                                                               // личное местоимение
    {"pronominal substantive", "Substantivpronomen",
     "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5-"
     "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 21 pronominal substantive |
                                                                      // Substantivpronomen |
                                                                      // местоимение-существительное
    {"pronominal adjective", "Adjektivpronomen",
     "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5-"
     "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 22 pronominal adjective |
                                                                  // Adjektivpronomen |
                                                                  // местоимение-прилагательное
    {"%0 article", "%0 Artikel",
     "%0 \xE0\xF0\xF2\xE8\xEA\xEB\xFC"}, // 23 %0 article | %0 Artikel | %0 артикль
    {"indefinite", "unbestimmter",
     "\xED\xE5\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xED\xFB\xE9"}, // 24 indefinite | unbestimmter |
                                                                  // неопределенный
    {"definite", "bestimmter",
     "\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xED\xFB\xE9 \xE0\xF0\xF2\xE8\xEA\xEB\xFC"}, // 25
                                                                                       // definite |
                                                                                       // bestimmter
                                                                                       // |
                                                                                       // определенный
                                                                                       // артикль
    {"%0 numeral", "%0",
     "%0 \xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5"}, // 26 %0 numeral | %0 | %0 числительное
    {"ordinal", "Ordinalzahlwort",
     "\xEF\xEE\xF0\xFF\xE4\xEA\xEE\xE2\xEE\xE5"}, // 27 ordinal | Ordinalzahlwort | порядковое
    {"quantitative", "Grundzahlwort",
     "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5"}, // 28 quantitative | Grundzahlwort
                                                                  // | количественное
    {"preposition", "Pr\xE4position",
     "\xEF\xF0\xE5\xE4\xEB\xEE\xE3"}, // 29 preposition | Präposition | предлог
    {"%0adverb", "%0Adverb",
     "%0\xED\xE0\xF0\xE5\xF7\xE8\xE5"}, // 30 %0adverb | %0Adverb | %0наречие
    {"qualitative ", "qualitative ",
     "\xEA\xE0\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5 "}, // 31 qualitative  | qualitative  |
                                                           // качественное
    {"conjunction", "Konjunktion", "\xF1\xEE\xFE\xE7"}, // 32 conjunction | Konjunktion | союз
    {"particle", "Partikel", "\xF7\xE0\xF1\xF2\xE8\xF6\xE0"}, // 33 particle | Partikel | частица
    {"interjection", "Interjektion",
     "\xEC\xE5\xE6\xE4\xEE\xEC\xE5\xF2\xE8\xE5"}, // 34 interjection | Interjektion | междометие
    {"abbreviation", "Abk\xFCrzung",
     "\xF1\xEE\xEA\xF0\xE0\xF9\xE5\xED\xE8\xE5 \xF1 \xF2\xEE\xF7\xEA\xEE\xE9"}, // 35 abbreviation |
                                                                                // Abkürzung |
                                                                                // сокращение с
                                                                                // точкой
    {"invariable", "Beugungslos",
     "\xED\xE5\xE8\xE7\xEC\xE5\xED\xFF\xE5\xEC\xEE\xE5"}, // 36 invariable | Beugungslos |
                                                          // неизменяемое
    {"noun", "s", "\xF1\xF3\xF9"},                        // 37 noun | s | сущ
    {"n", "n", "\xF1\xF0"},                               // 38 n | n | ср
    {"m", "m", "\xEC"},                                   // 39 m | m | м
    {"f", "f", "\xE6"},                                   // 40 f | f | ж
    {"m, f", "m, f", "\xEC, \xE6"},                       // 41 m, f | m, f | м, ж
    {"m, n", "m, n", "\xEC, \xF1\xF0"},                   // 42 m, n | m, n | м, ср
    {"v", "v", "\xE3\xEB"},                               // 43 v | v | гл
    {"adj", "adj", "\xEF\xF0\xE8\xEB"},                   // 44 adj | adj | прил
    {"pron", "pron", "\xEC\xE5\xF1\xF2"},                 // 45 pron | pron | мест
    {"art", "art", "\xE0\xF0\xF2"},                       // 46 art | art | арт
    {"num", "num", "\xEF\xEE\xF0\xFF\xE4\xEA"},           // 47 num | num | порядк
    {"prep", "pr\xE4p", "\xEF\xF0\xE5\xE4\xEB"},          // 48 prep | präp | предл
    {"adv", "adv", "\xED\xE0\xF0\xE5\xF7"},               // 49 adv | adv | нареч
    {"conj", "konj", "\xF1\xEE\xFE\xE7"},                 // 50 conj | konj | союз
    {"part", "part", "\xF7\xE0\xF1\xF2"},                 // 51 part | part | част
    {"int", "int", "\xEC\xE5\xE6\xE4"},                   // 52 int | int | межд
    {"abbr", "abbr", "\xF1\xEE\xEA\xF0"},                 // 53 abbr | abbr | сокр
    {"invar", "beug", "\xED\xE5\xE8\xE7\xEC"},            // 54 invar | beug | неизм
    {"prep", "pr\\u228'p", "\xEF\xF0\xE5\xE4\xEB"},       // 55 prep | pr\u228'p | предл
    {"pl", "pl", "\xEC\xED.\xF7."},                       // 56 pl | pl | мн.ч.
    {nullptr, nullptr, nullptr},
};

// The list ends with a null pointer; the hyphen is its one entry.
const char* const kDeuInnerList[] = {"-", nullptr};

namespace {

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// The first three values index the columns of DeuLabelTable, the last two bound the rows
// ParseClassLabel searches, both ends included.
enum : int32_t {
    kEnglish = 0,
    kGerman = 1,
    kRussian = 2,
    kFirstLabel = 37,
    kLastLabel = 56,
};

int32_t ColumnOf(uint16_t langId) {
    // The languages stand in the order of the table's columns, so a language's place here is its
    // column number: English 0, German 1, Russian 2. Reordering one without the other would show
    // texts in the wrong language.
    static constexpr uint16_t kColumns[] = {primarylang::kEnglish, primarylang::kGerman,
                                            primarylang::kRussian};
    return velt::euro::LabelColumnOf(langId, kColumns);
}

// Appends to what the text holds, within its size.
void Append(char* text, int32_t size, const char* piece) {
    // The text must already be terminated, or be an empty string at the start, because the new
    // piece goes where the terminator is found. With fewer than two bytes left there is no room
    // for a letter and its terminator, so the piece is dropped and the text stays as it was.
    const size_t used = strnlen(text, static_cast<size_t>(size));
    if (used + 1 >= static_cast<size_t>(size)) return;
    velt::morf::CopyCut(text + used, size - static_cast<int32_t>(used), piece);
}

// Row `row`'s template with the given texts as %0 and %1, appended.
void AppendFilled(char* text, int32_t size, int32_t column, int32_t row, const char* first,
                  const char* second = "") {
    // The template is filled in a local buffer first and then appended, so the size limit of the
    // caller's text is applied in one place, Append. Templates without %1 leave the second text
    // empty. Row 2 with cells 3 and 4 gives ", masculine and feminine" in English.
    char filled[256] = {};
    FormatPositional(filled, sizeof filled, DeuLabelTable[row][column], first, second);
    Append(text, size, filled);
}

// Writes the long description by appending pieces to the text, which has to hold a terminated
// string on entry. It relies on the category and flags alone and never looks at the article, so
// information supplied by a caller is described just like information read by GetArticleInfo.
void Describe(const tagArticleInfo& info, int32_t column, char* text, int32_t size) {
    const uint32_t f = info.flags;
    const auto cell = [column](int32_t row) { return DeuLabelTable[row][column]; };
    const auto put = [&](int32_t row) { Append(text, size, cell(row)); };
    switch (info.category) {
    case VELT_POS_NOUN: {
        put(0);
        // Plural without singular means a noun that has no singular, and its description ends here
        // with neither gender nor declension. When both bits are set the noun is an ordinary one
        // and goes on to the genders.
        if ((f & (VELT_DEU_SINGULAR | VELT_DEU_PLURAL)) == VELT_DEU_PLURAL) {
            put(10);
            break;
        }
        // The gender bits are 0x10 masculine, 0x20 feminine and 0x40 neuter, and pairs are their
        // sums: 0x50 is masculine and neuter, so row 2 is filled with cells 3 and 5.
        switch (f & VELT_DEU_GENDERS) {
        case 0x10:
            AppendFilled(text, size, column, 1, cell(3));
            break;
        case 0x20:
            AppendFilled(text, size, column, 1, cell(4));
            break;
        case 0x40:
            AppendFilled(text, size, column, 1, cell(5));
            break;
        case 0x30:
            AppendFilled(text, size, column, 2, cell(3), cell(4));
            break;
        case 0x50:
            AppendFilled(text, size, column, 2, cell(3), cell(5));
            break;
        case 0x60:
            AppendFilled(text, size, column, 2, cell(4), cell(5));
            break;
        // No gender at all, or all three together (0x70), adds nothing to the word for noun.
        default:
            break;
        }
        // The first matching bit wins, in the order strong, weak, mixed. GetArticleInfo sets none
        // of them for a noun, so the declension shows up when the caller's own information carries
        // it.
        const int32_t declension = f & VELT_DEU_STRONG  ? 7
                                   : f & VELT_DEU_WEAK  ? 8
                                   : f & VELT_DEU_MIXED ? 9
                                                        : -1;
        if (declension >= 0) AppendFilled(text, size, column, 6, cell(declension));
        break;
    }
    // Invariable outranks qualitative, and an adjective with neither flag is described as
    // relative.
    case VELT_POS_ADJECTIVE:
        AppendFilled(text, size, column, 16,
                     cell(f & VELT_DEU_INVARIABLE    ? 19
                          : f & VELT_DEU_QUALITATIVE ? 17
                                                     : 18));
        break;
    case VELT_POS_VERB:
        // Modal is tested before the conjugation, so a verb carrying both flags reads as modal. A
        // verb without any of the three, as GetArticleInfo reports for VELT_DEU_VERB4, gets the
        // plain word of row 11.
        if (f & VELT_DEU_MODAL)
            put(15);
        else if (f & (VELT_DEU_STRONG | VELT_DEU_WEAK))
            AppendFilled(text, size, column, 12, cell(f & VELT_DEU_STRONG ? 13 : 14));
        else
            put(11);
        break;
    case VELT_POS_ADVERB:
        // Row 30 has no space between %0 and the noun, because row 31 brings its own trailing
        // space: "qualitative " gives "qualitative adverb", and an empty text gives "adverb"
        // without a leading blank.
        AppendFilled(text, size, column, 30, f & VELT_DEU_QUALITATIVE ? cell(31) : "");
        break;
    case VELT_POS_PRONOUN:
        if (f & VELT_DEU_PERSONAL)
            put(20);
        else if (f & VELT_DEU_PRONOMINAL_NOUN)
            put(21);
        else if (f & VELT_DEU_PRONOMINAL_ADJECTIVE)
            put(22);
        break;
    case VELT_POS_NUMERAL:
        // A numeral that is not marked ordinal is described as quantitative.
        AppendFilled(text, size, column, 26, cell(f & VELT_DEU_ORDINAL ? 27 : 28));
        break;
    case VELT_POS_PREPOSITION:
        put(29);
        break;
    case VELT_POS_CONJUNCTION:
        put(32);
        break;
    case VELT_POS_ARTICLE:
        AppendFilled(text, size, column, 23,
                     f & VELT_DEU_INDEFINITE ? cell(24)
                     : f & VELT_DEU_DEFINITE ? cell(25)
                                             : "");
        break;
    case VELT_POS_INTERJECTION:
        put(34);
        break;
    case VELT_POS_PARTICLE:
        put(33);
        break;
    case VELT_POS_INVARIABLE:
        put(36);
        break;
    case VELT_POS_ABBREVIATION:
        put(35);
        break;
    default:
        break;
    }
}

// Chooses the row of the short label, or -1 for a category that has none. The rows returned lie
// within 37-54; 55 and 56 are there for parsing.
int32_t LabelRow(const tagArticleInfo& info) {
    switch (info.category) {
    case VELT_POS_NOUN:
        switch (info.flags & VELT_DEU_GENDERS) {
        case 0x10:
            return 39;
        case 0x20:
            return 40;
        case 0x40:
            return 38;
        case 0x30:
            return 41;
        case 0x50:
            return 42;
        // The table has no label for feminine with neuter or for all three genders, so these share
        // the plain noun label with a noun of no gender.
        default:
            return 37;
        }
    case VELT_POS_ADJECTIVE:
        return 44;
    case VELT_POS_VERB:
        return 43;
    case VELT_POS_ADVERB:
        return 49;
    case VELT_POS_PRONOUN:
        return 45;
    case VELT_POS_NUMERAL:
        return 47;
    case VELT_POS_PREPOSITION:
        return 48;
    case VELT_POS_CONJUNCTION:
        return 50;
    case VELT_POS_ARTICLE:
        return 46;
    case VELT_POS_INTERJECTION:
        return 52;
    case VELT_POS_PARTICLE:
        return 51;
    case VELT_POS_INVARIABLE:
        return 54;
    case VELT_POS_ABBREVIATION:
        return 53;
    default:
        return -1;
    }
}

} // namespace

CVELT_MorfDeu::~CVELT_MorfDeu() {
    // Each slot holds a reference taken in SetRuleComponent, which is given back here.
    for (CVELT_IUnknown*& rule : rules_)
        ReleaseAndClear(&rule);
}

// The pointer is lent: no reference is added, so a caller that wants to keep it beyond the slot's
// next change must add its own. An index out of range gives null, the same answer as an empty
// slot.
CVELT_IUnknown* CVELT_MorfDeu::RuleComponent(int i) const {
    return i >= 0 && i < kRuleComponents ? rules_[i] : nullptr;
}

tagVELTErrorCode CVELT_MorfDeu::SetRuleComponent(int i, CVELT_IUnknown* component) {
    if (i < 0 || i >= kRuleComponents) return VELT_E_BAD_ARGUMENT;
    // The new component gets its reference before the old one loses its own. If both are the same
    // object, releasing first could destroy it while it is being stored again.
    CVELT_IUnknown* old = rules_[i];
    rules_[i] = AddRefed(component);
    ReleaseAndClear(&old);
    return VELT_OK;
}

// Answers the plain group number for most groups, but a negated code for nouns and invariable
// words, where the group alone would lose the gender or the kind of word. Without an article the
// answer is -1.
int16_t CVELT_MorfDeu::FindGroupOf(int16_t classNumber, const _VELT_Article* article) {
    if (!article) return -1;
    const int16_t group = FindGroup(classNumber);
    if (group == VELT_DEU_NOUN) {
        // GetArticleInfo stores the group in the article it is given, so it works on a copy and
        // the caller's const article stays unchanged.
        _VELT_Article copy = *article;
        tagArticleInfo info = {};
        (void)GetArticleInfo(&copy, &info); // always 0
        // The gender bits move up by 8 before the sign is changed. A masculine and feminine noun
        // has 0x30, which becomes -0x3000; ParseClassLabel gives 0x3000 for "m, f". All three
        // genders make 0x7000, which still fits 16 bits.
        return static_cast<int16_t>(-static_cast<int32_t>((info.flags & VELT_DEU_GENDERS) << 8));
    }
    if (group == VELT_DEU_INVARIABLE_WORD) {
        const int32_t offset = classNumber - GetGroupFirstClass(VELT_DEU_INVARIABLE_WORD);
        // The low byte holds the group and the bits above it the distance from the group's first
        // class, which tells conjunctions, particles and interjections apart.
        return static_cast<int16_t>(-((offset << 8) | VELT_DEU_INVARIABLE_WORD));
    }
    return group;
}

tagVELTErrorCode CVELT_MorfDeu::ParseClassLabel(const char* label, int16_t length, int16_t* code) {
    // Labels are compared byte by byte over the given length, so the label needs no terminator and
    // letter case matters. The code is -1 unless a row supplies another value.
    if (!label || !code) return VELT_E_BAD_ARGUMENT;
    *code = -1;
    // Builds the code of one invariable class from its distance to the group's first class, in the
    // layout FindGroupOf uses but with a positive sign.
    const auto invariable = [this](int32_t classNumber) {
        const int32_t offset = classNumber - GetGroupFirstClass(VELT_DEU_INVARIABLE_WORD);
        return static_cast<int16_t>(VELT_DEU_INVARIABLE_WORD | (offset & 0xFF) << 8);
    };
    // The whole English column is searched before the German one, and the first match wins. The
    // Russian column is not searched, so Russian labels are not recognised.
    for (const int32_t column : {kEnglish, kGerman}) {
        for (int32_t row = kFirstLabel; row <= kLastLabel; ++row) {
            const char* cell = DeuLabelTable[row][column];
            // The negative length is ruled out before the cast to an unsigned type, and the equal
            // lengths keep memcmp within both texts. An empty label matches nothing because no
            // label cell is empty.
            if (length < 0 || std::strlen(cell) != static_cast<size_t>(length) ||
                std::memcmp(cell, label, static_cast<size_t>(length)) != 0)
                continue;
            // Codes for rows 37-49, in row order. Noun rows hold the gender flags shifted up by 8:
            // row 41, "m, f", has index 4 and gives 0x3000.
            static const int16_t kCodes[] = {0, 0x4000, 0x1000, 0x2000, 0x3000, 0x5000, 1,
                                             5, 6,      9,      10,     11,     12};
            // Rows 50-56 lie beyond the 13 entries of kCodes and need their own cases. A label row
            // added later must get a case here, or the default would read past the end of the
            // array.
            switch (row) {
            case 50:
                *code = invariable(951);
                break;
            case 51:
                *code = invariable(952);
                break;
            case 52:
                *code = invariable(953);
                break;
            case 53:
                *code = VELT_DEU_ABBREVIATION;
                break;
            case 54:
                *code = VELT_DEU_INVARIABLE_WORD;
                break;
            // Reached through the German spelling alone, since the English "prep" already matches
            // at row 48.
            case 55:
                *code = VELT_DEU_PREPOSITION;
                break;
            // The plural label is a known label without a class: the code stays -1 but the result
            // is VELT_OK, whereas an unknown label gives -1 with VELT_E_NO_INFORMATION. Callers
            // must check the result to tell them apart.
            case 56:
                *code = -1;
                break;
            default:
                *code = kCodes[row - kFirstLabel];
                break;
            }
            return VELT_OK;
        }
    }
    return VELT_E_NO_INFORMATION;
}

tagVELTErrorCode CVELT_MorfDeu::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    *info = {VELT_POS_NONE, 0, 0, 0};
    // A missing article is not an error: the information says part of speech -1 with no flags.
    if (!article) return VELT_OK;
    // The group comes from the class number: a parsed article carries no group of its own.
    const int16_t group = FindGroup(ClassNumber(*article, 1));
    article->groupIndex = group;
    char form[64];
    // A form counts as existing when BuildForm returns exactly 1. All the tests share one buffer,
    // so its content is that of the last form built.
    const auto exists = [&](int32_t f) { return BuildForm(article, f, form, sizeof form) == 1; };
    const auto anyOf = [&](int32_t from, int32_t to) {
        for (int32_t f = from; f <= to; ++f)
            if (exists(f)) return true;
        return false;
    };
    // The fourth class number holds the genders of a noun in bits 0-2 and the number of a personal
    // pronoun in bit 0.
    const int16_t fourth = ClassNumber(*article, 4);
    uint32_t& flags = info->flags;
    switch (group) {
    case VELT_DEU_NOUN:
        info->category = VELT_POS_NOUN;
        if (fourth & 1) flags |= VELT_DEU_MASCULINE;
        if (fourth & 2) flags |= VELT_DEU_FEMININE;
        if (fourth & 4) flags |= VELT_DEU_NEUTER;
        // Plural is set for every noun without a test; singular needs one of the five listed
        // forms. A noun with none of them keeps plural alone, which Describe turns into "plural
        // only".
        flags |= VELT_DEU_PLURAL;
        if (exists(0) || exists(1) || exists(3) || exists(4) || exists(5))
            flags |= VELT_DEU_SINGULAR;
        break;
    case VELT_DEU_STRONG_VERB:
        info->category = VELT_POS_VERB;
        flags |= VELT_DEU_STRONG;
        break;
    case VELT_DEU_WEAK_VERB:
        info->category = VELT_POS_VERB;
        flags |= VELT_DEU_WEAK;
        break;
    case VELT_DEU_MODAL_VERB:
        info->category = VELT_POS_VERB;
        flags |= VELT_DEU_MODAL;
        break;
    case VELT_DEU_VERB4:
        info->category = VELT_POS_VERB;
        info->extra |= VELT_DEU_VERB_MARK;
        break;
    case VELT_DEU_ADJECTIVE: {
        info->category = VELT_POS_ADJECTIVE;
        bool empty = true;
        // An adjective is invariable when forms 0-5 can all be built and are all empty. The loop
        // stops at the first form that fails or has letters, so forms 6-16 then decide between
        // qualitative and relative.
        for (int32_t f = 0; f <= 5 && empty; ++f)
            empty = BuildForm(article, f, form, sizeof form) == 1 && form[0] == '\0';
        flags |= empty          ? VELT_DEU_INVARIABLE
                 : anyOf(6, 16) ? VELT_DEU_QUALITATIVE
                                : VELT_DEU_RELATIVE;
        break;
    }
    case VELT_DEU_PERSONAL_PRONOUN:
        info->category = VELT_POS_PRONOUN;
        flags |= VELT_DEU_PERSONAL;
        // An article with fewer than four class numbers says nothing about number, so neither flag
        // is set; reading the missing number as 0 would wrongly claim singular.
        if (ClassCountOf(*article) >= 4) flags |= fourth & 1 ? VELT_DEU_PLURAL : VELT_DEU_SINGULAR;
        break;
    case VELT_DEU_PRONOUN_NOUN:
        info->category = VELT_POS_PRONOUN;
        flags |= VELT_DEU_PRONOMINAL_NOUN;
        break;
    case VELT_DEU_PRONOUN_ADJECTIVE:
        info->category = VELT_POS_PRONOUN;
        flags |= VELT_DEU_PRONOMINAL_ADJECTIVE;
        break;
    case VELT_DEU_ARTICLE:
        info->category = VELT_POS_ARTICLE;
        // One existing form among 12-15 makes the article definite; without any it is indefinite.
        flags |= anyOf(12, 15) ? VELT_DEU_DEFINITE : VELT_DEU_INDEFINITE;
        break;
    case VELT_DEU_NUMERAL:
        info->category = VELT_POS_NUMERAL;
        flags |= VELT_DEU_ORDINAL;
        break;
    case VELT_DEU_PREPOSITION:
        info->category = VELT_POS_PREPOSITION;
        break;
    case VELT_DEU_ADVERB:
        info->category = VELT_POS_ADVERB;
        // Any of forms 1-3 makes the adverb qualitative.
        if (anyOf(1, 3)) flags |= VELT_DEU_QUALITATIVE;
        break;
    case VELT_DEU_INVARIABLE_WORD:
        // The classes of this one group are different parts of speech, so the class number itself
        // decides. ParseClassLabel uses the same numbers for its labels: 951 conjunction, 952
        // particle, 953 interjection.
        switch (ClassNumber(*article, 1)) {
        case 950:
            info->category = VELT_POS_NUMERAL;
            flags |= VELT_DEU_NUMERAL_950;
            break;
        case 951:
            info->category = VELT_POS_CONJUNCTION;
            break;
        case 952:
            info->category = VELT_POS_PARTICLE;
            break;
        case 953:
            info->category = VELT_POS_INTERJECTION;
            break;
        default:
            info->category = VELT_POS_INVARIABLE;
            break;
        }
        break;
    case VELT_DEU_ABBREVIATION:
        info->category = VELT_POS_ABBREVIATION;
        break;
    // A class number of no known group leaves the part of speech at -1, and the call still
    // succeeds.
    default:
        break;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfDeu::SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    // The group comes from the class number, as GetArticleInfo reads it back.
    const int16_t group = FindGroup(ClassNumber(*article, 1));
    // The group is stored whether or not the information is given, and a group other than a noun
    // or one of the three verb groups below gets no further change.
    article->groupIndex = group;
    if (group == VELT_DEU_NOUN) {
        int32_t genders = 0;
        if (info) {
            const uint32_t f = info->flags;
            genders = (f & VELT_DEU_MASCULINE ? 1 : 0) | (f & VELT_DEU_FEMININE ? 2 : 0) |
                      (f & VELT_DEU_NEUTER ? 4 : 0);
            // Information without any gender marks the noun as all three, 1 + 2 + 4 = 7. Missing
            // information is treated differently: the value passed on stays 0.
            if (genders == 0) genders = 7;
        }
        SetClassNumber(article, 3, genders, 7);
    }
    // Strong, weak and modal verbs are filled up to four class numbers. The new ones are zeroed
    // before the count grows, so no leftover value becomes part of the article; an article that
    // already has four or more keeps its numbers.
    if ((group == VELT_DEU_STRONG_VERB || group == VELT_DEU_WEAK_VERB ||
         group == VELT_DEU_MODAL_VERB) &&
        ClassCountOf(*article) < 4) {
        for (int32_t i = ClassCountOf(*article); i < 4; ++i)
            article->classes[i] = 0;
        article->classCount = 4;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfDeu::DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                                uint16_t langId, char* text, char* label,
                                                int32_t textSize, int32_t labelSize) {
    // Finding the information never fails here: no article leaves part of speech -1.
    return velt::euro::DescribeInColumn(this, article, info, ColumnOf(langId), DeuLabelTable, text,
                                        label, textSize, labelSize, Describe, LabelRow);
}
