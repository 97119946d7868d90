/*
 * Turns the class numbers kept in a dictionary article into grammatical facts, letter-case
 * patterns and readable descriptions, and writes such facts back. GetArticleInfo decodes the
 * numbers into flags, which DescribeArticle renders through a label table with one column per
 * language; ParseClassLabel reads that table in reverse. The case methods pack a pattern into
 * spare bits and a trailing bitmap of the same class array, so a setter must keep its neighbours'
 * bits. AnalyseParticiple starts from a verb already found and derives an adjective-like reading
 * from the ending tables. Helpers taking a GroupNumbers are not tied to one language's numbering.
 */
#include "morph/lang/morfcyr.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/langid.h"
#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "morph/lang/rusletters.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// Cyrillic cells are Windows-1251 bytes and German cells are Western single-byte text, so one byte
// can mean two letters: \xE4 is "д" in the Ukrainian column and "ä" in the German one. Rows are
// found by number, so a row inserted in the middle shifts every constant below and the code list
// in LabelCode. A hex escape swallows any hex digits that follow it, so a cell with a plain a to f
// right after an escape must be split into two literals.
const char* const CyrLabelTable[VELT_CYR_LABEL_ROWS][VELT_CYR_LABEL_COLUMNS] = {
    // 0: noun | существительное | іменник | Substantiv
    {"noun", "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "\xB3\xEC\xE5\xED\xED\xE8\xEA", "Substantiv"},
    // 1: adjective | прилагательное | прикметник | Adjektiv
    {"adjective", "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "\xEF\xF0\xE8\xEA\xEC\xE5\xF2\xED\xE8\xEA", "Adjektiv"},
    // 2: verb | глагол | дієслово | Verb
    {"verb", "\xE3\xEB\xE0\xE3\xEE\xEB", "\xE4\xB3\xBA\xF1\xEB\xEE\xE2\xEE", "Verb"},
    // 3: %s verb | глагол %s вида | дієслово %s виду | Verb %s
    {"%s verb", "\xE3\xEB\xE0\xE3\xEE\xEB %s \xE2\xE8\xE4\xE0",
     "\xE4\xB3\xBA\xF1\xEB\xEE\xE2\xEE %s \xE2\xE8\xE4\xF3", "Verb %s"},
    // 4: (empty) | (что сделать?) | (що зробити?) | (empty)
    {"", "(\xF7\xF2\xEE \xF1\xE4\xE5\xEB\xE0\xF2\xFC?)", "(\xF9\xEE \xE7\xF0\xEE\xE1\xE8\xF2\xE8?)",
     ""},
    // 5: (empty) | (что делать?) | (що робити?) | (empty)
    {"", "(\xF7\xF2\xEE \xE4\xE5\xEB\xE0\xF2\xFC?)", "(\xF9\xEE \xF0\xEE\xE1\xE8\xF2\xE8?)", ""},
    // 6: perfective | совершенного | доконаного | des vollendeten Aspekt
    {"perfective", "\xF1\xEE\xE2\xE5\xF0\xF8\xE5\xED\xED\xEE\xE3\xEE",
     "\xE4\xEE\xEA\xEE\xED\xE0\xED\xEE\xE3\xEE", "des vollendeten Aspekt"},
    // 7: imperfective | несовершенного | недоконаного | des unvollendeten Aspekt
    {"imperfective", "\xED\xE5\xF1\xEE\xE2\xE5\xF0\xF8\xE5\xED\xED\xEE\xE3\xEE",
     "\xED\xE5\xE4\xEE\xEA\xEE\xED\xE0\xED\xEE\xE3\xEE", "des unvollendeten Aspekt"},
    // 8: invariable | неизменяемое | незмінюване | beugungslos
    {"invariable", "\xED\xE5\xE8\xE7\xEC\xE5\xED\xFF\xE5\xEC\xEE\xE5",
     "\xED\xE5\xE7\xEC\xB3\xED\xFE\xE2\xE0\xED\xE5", "beugungslos"},
    // 9: preposition | предлог | прийменник | Präposition
    {"preposition", "\xEF\xF0\xE5\xE4\xEB\xEE\xE3", "\xEF\xF0\xE8\xE9\xEC\xE5\xED\xED\xE8\xEA",
     "Pr\xE4position"},
    // 10: pronoun | местоимение | займенник | Pronomen
    {"pronoun", "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5",
     "\xE7\xE0\xE9\xEC\xE5\xED\xED\xE8\xEA", "Pronomen"},
    // 11: numeral | числительное | числівник | Zahlwort
    {"numeral", "\xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "\xF7\xE8\xF1\xEB\xB3\xE2\xED\xE8\xEA", "Zahlwort"},
    // 12: abbreviation | сокращение с точкой | скорочення з крапкою | Abkürzung
    {"abbreviation", "\xF1\xEE\xEA\xF0\xE0\xF9\xE5\xED\xE8\xE5 \xF1 \xF2\xEE\xF7\xEA\xEE\xE9",
     "\xF1\xEA\xEE\xF0\xEE\xF7\xE5\xED\xED\xFF \xE7 \xEA\xF0\xE0\xEF\xEA\xEE\xFE", "Abk\xFCrzung"},
    // 13: animate | одушевленное | істота, | Belebt
    {"animate", "\xEE\xE4\xF3\xF8\xE5\xE2\xEB\xE5\xED\xED\xEE\xE5", "\xB3\xF1\xF2\xEE\xF2\xE0,",
     "Belebt"},
    // 14: inanimate | неодушевленное | неістота, | Unbelebt
    {"inanimate", "\xED\xE5\xEE\xE4\xF3\xF8\xE5\xE2\xEB\xE5\xED\xED\xEE\xE5",
     "\xED\xE5\xB3\xF1\xF2\xEE\xF2\xE0,", "Unbelebt"},
    // 15: substantivized | субстантивированное | субстантивоване | Substantiviertes
    {"substantivized",
     "\xF1\xF3\xE1\xF1\xF2\xE0\xED\xF2\xE8\xE2\xE8\xF0\xEE\xE2\xE0\xED\xED\xEE\xE5",
     "\xF1\xF3\xE1\xF1\xF2\xE0\xED\xF2\xE8\xE2\xEE\xE2\xE0\xED\xE5", "Substantiviertes"},
    // 16: masculine | мужского | чоловічого | Maskulinum
    {"masculine", "\xEC\xF3\xE6\xF1\xEA\xEE\xE3\xEE", "\xF7\xEE\xEB\xEE\xE2\xB3\xF7\xEE\xE3\xEE",
     "Maskulinum"},
    // 17: feminine | женского | жіночого | Femininum
    {"feminine", "\xE6\xE5\xED\xF1\xEA\xEE\xE3\xEE", "\xE6\xB3\xED\xEE\xF7\xEE\xE3\xEE",
     "Femininum"},
    // 18: neuter | среднего | середнього | Neutrum
    {"neuter", "\xF1\xF0\xE5\xE4\xED\xE5\xE3\xEE", "\xF1\xE5\xF0\xE5\xE4\xED\xFC\xEE\xE3\xEE",
     "Neutrum"},
    // 19: , %s |  %s рода |  %s роду | , %s
    {", %s", " %s \xF0\xEE\xE4\xE0", " %s \xF0\xEE\xE4\xF3", ", %s"},
    // 20: , %s and %s |  %s и %s рода |  %s і %s роду | , %s Und %s
    {", %s and %s", " %s \xE8 %s \xF0\xEE\xE4\xE0", " %s \xB3 %s \xF0\xEE\xE4\xF3", ", %s Und %s"},
    // 21: qualitative | качественное | якісний | qualitatives
    {"qualitative", "\xEA\xE0\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5",
     "\xFF\xEA\xB3\xF1\xED\xE8\xE9", "qualitatives"},
    // 22: relative | относительное | відносний | Relatives
    {"relative", "\xEE\xF2\xED\xEE\xF1\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "\xE2\xB3\xE4\xED\xEE\xF1\xED\xE8\xE9", "Relatives"},
    // 23: quantitative | количественное | кількісний | Grundzahlwort
    {"quantitative", "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5",
     "\xEA\xB3\xEB\xFC\xEA\xB3\xF1\xED\xE8\xE9", "Grundzahlwort"},
    // 24: ordinal | порядковое | порядковий | Ordinalzahlwort
    {"ordinal", "\xEF\xEE\xF0\xFF\xE4\xEA\xEE\xE2\xEE\xE5",
     "\xEF\xEE\xF0\xFF\xE4\xEA\xEE\xE2\xE8\xE9", "Ordinalzahlwort"},
    // 25: collective | собирательное | збірний | Sammelwort
    {"collective", "\xF1\xEE\xE1\xE8\xF0\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "\xE7\xE1\xB3\xF0\xED\xE8\xE9", "Sammelwort"},
    // 26: personal | личное | особовий | personal
    {"personal", "\xEB\xE8\xF7\xED\xEE\xE5", "\xEE\xF1\xEE\xE1\xEE\xE2\xE8\xE9", "personal"},
    // 27: pronominal adjective | местоимение-прилагательное | займенник-прикметник | Adjectif
    // pronominal
    {"pronominal adjective",
     "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5-"
     "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "\xE7\xE0\xE9\xEC\xE5\xED\xED\xE8\xEA-\xEF\xF0\xE8\xEA\xEC\xE5\xF2\xED\xE8\xEA",
     "Adjectif pronominal"},
    // 28: noun, surname | существительное, фамилия | іменник, прізвище | Nachname
    {"noun, surname",
     "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5, \xF4\xE0\xEC\xE8\xEB\xE8\xFF",
     "\xB3\xEC\xE5\xED\xED\xE8\xEA, \xEF\xF0\xB3\xE7\xE2\xE8\xF9\xE5", "Nachname"},
    // 29: adverb | наречие | прислівник | Adverb
    {"adverb", "\xED\xE0\xF0\xE5\xF7\xE8\xE5", "\xEF\xF0\xE8\xF1\xEB\xB3\xE2\xED\xE8\xEA",
     "Adverb"},
    // 30: conjunction | союз | сполучник | Konjunktion
    {"conjunction", "\xF1\xEE\xFE\xE7", "\xF1\xEF\xEE\xEB\xF3\xF7\xED\xE8\xEA", "Konjunktion"},
    // 31: particle | частица | частка | Partikel
    {"particle", "\xF7\xE0\xF1\xF2\xE8\xF6\xE0", "\xF7\xE0\xF1\xF2\xEA\xE0", "Partikel"},
    // 32: interjection | междометие | вигук | Interjektion
    {"interjection", "\xEC\xE5\xE6\xE4\xEE\xEC\xE5\xF2\xE8\xE5", "\xE2\xE8\xE3\xF3\xEA",
     "Interjektion"},
    // 33: n | сущ | ім | s
    {"n", "\xF1\xF3\xF9", "\xB3\xEC", "s"},
    // 34: adj | прил | прикм | adj
    {"adj", "\xEF\xF0\xE8\xEB", "\xEF\xF0\xE8\xEA\xEC", "adj"},
    // 35: v | гл | д | v
    {"v", "\xE3\xEB", "\xE4", "v"},
    // 36: pf | сов | док | voll
    {"pf", "\xF1\xEE\xE2", "\xE4\xEE\xEA", "voll"},
    // 37: impf | несов | недок | unvoll
    {"impf", "\xED\xE5\xF1\xEE\xE2", "\xED\xE5\xE4\xEE\xEA", "unvoll"},
    // 38: invar | неизм | незм | beug
    {"invar", "\xED\xE5\xE8\xE7\xEC", "\xED\xE5\xE7\xEC", "beug"},
    // 39: adv | нареч | присл | adv
    {"adv", "\xED\xE0\xF0\xE5\xF7", "\xEF\xF0\xE8\xF1\xEB", "adv"},
    // 40: conj | союз | спол | konj
    {"conj", "\xF1\xEE\xFE\xE7", "\xF1\xEF\xEE\xEB", "konj"},
    // 41: part | част | частка | part
    {"part", "\xF7\xE0\xF1\xF2", "\xF7\xE0\xF1\xF2\xEA\xE0", "part"},
    // 42: int | межд | вигук | Int
    {"int", "\xEC\xE5\xE6\xE4", "\xE2\xE8\xE3\xF3\xEA", "Int"},
    // 43: prep | предл | прийм | präp
    {"prep", "\xEF\xF0\xE5\xE4\xEB", "\xEF\xF0\xE8\xE9\xEC", "pr\xE4p"},
    // 44: pron | мест | займ | pron
    {"pron", "\xEC\xE5\xF1\xF2", "\xE7\xE0\xE9\xEC", "pron"},
    // 45: num | числ | числ | num
    {"num", "\xF7\xE8\xF1\xEB", "\xF7\xE8\xF1\xEB", "num"},
    // 46: abbr | сокр | скор | abbr
    {"abbr", "\xF1\xEE\xEA\xF0", "\xF1\xEA\xEE\xF0", "abbr"},
    // 47: n | сущ | ім | s
    {"n", "\xF1\xF3\xF9", "\xB3\xEC", "s"},
    // 48: m | м | м | m
    {"m", "\xEC", "\xEC", "m"},
    // 49: f | ж | ж | f
    {"f", "\xE6", "\xE6", "f"},
    // 50: neut | ср | ср | neut
    {"neut", "\xF1\xF0", "\xF1\xF0", "neut"},
    // 51: m,f | м,ж | м,ж | m,f
    {"m,f", "\xEC,\xE6", "\xEC,\xE6", "m,f"},
    // 52: f,m | ж,м | ж,м | m,f
    {"f,m", "\xE6,\xEC", "\xE6,\xEC", "m,f"},
    // 53: m,neut | м,ср | м,ср | m,neut
    {"m,neut", "\xEC,\xF1\xF0", "\xEC,\xF1\xF0", "m,neut"},
    // 54: pl | мн.ч. | мн.ч. | pl
    {"pl", "\xEC\xED.\xF7.", "\xEC\xED.\xF7.", "pl"},
    // 55: pf, impf | сов,несов | сов,несов | pf, impf
    {"pf, impf", "\xF1\xEE\xE2,\xED\xE5\xF1\xEE\xE2", "\xF1\xEE\xE2,\xED\xE5\xF1\xEE\xE2",
     "pf, impf"},
    // 56: impf, pf | несов,сов | несов,сов | impf, pf
    {"impf, pf", "\xED\xE5\xF1\xEE\xE2,\xF1\xEE\xE2", "\xED\xE5\xF1\xEE\xE2,\xF1\xEE\xE2",
     "impf, pf"},
    // 57: pron refl | мест возвр | мест возвр | pron refl
    {"pron refl", "\xEC\xE5\xF1\xF2 \xE2\xEE\xE7\xE2\xF0", "\xEC\xE5\xF1\xF2 \xE2\xEE\xE7\xE2\xF0",
     "pron refl"},
    // 58: pron-adv | мест нареч | мест нареч | pron-adv
    {"pron-adv", "\xEC\xE5\xF1\xF2 \xED\xE0\xF0\xE5\xF7", "\xEC\xE5\xF1\xF2 \xED\xE0\xF0\xE5\xF7",
     "pron-adv"},
    // 59: num card | числ колич | числ колич | num card
    {"num card", "\xF7\xE8\xF1\xEB \xEA\xEE\xEB\xE8\xF7", "\xF7\xE8\xF1\xEB \xEA\xEE\xEB\xE8\xF7",
     "num card"},
    // 60: num ord | числ порядк | числ порядк | num ord
    {"num ord", "\xF7\xE8\xF1\xEB \xEF\xEE\xF0\xFF\xE4\xEA",
     "\xF7\xE8\xF1\xEB \xEF\xEE\xF0\xFF\xE4\xEA", "num ord"},
    // 61: num coll | числ собир | числ собир | num coll
    {"num coll", "\xF7\xE8\xF1\xEB \xF1\xEE\xE1\xE8\xF0", "\xF7\xE8\xF1\xEB \xF1\xEE\xE1\xE8\xF0",
     "num coll"},
};

namespace {

// Rows of the label table.
enum : int32_t {
    // These numbers must equal the row positions in CyrLabelTable; nothing checks this at compile
    // time. ShortLabelRow also returns bare row numbers, which have to move together with these.
    kRowNoun = 0,
    kRowAdjective = 1,
    kRowVerb = 2,
    kRowAspectVerb = 3,
    kRowPerfectiveQuestion = 4,
    kRowImperfectiveQuestion = 5,
    kRowPerfective = 6,
    kRowImperfective = 7,
    kRowInvariable = 8,
    kRowPreposition = 9,
    kRowPronoun = 10,
    kRowNumeral = 11,
    kRowAbbreviation = 12,
    kRowAnimate = 13,
    kRowInanimate = 14,
    // Feminine and neuter must follow directly as rows 17 and 18, because DescribeNoun reaches
    // them by adding 1 or 2 to this row.
    kRowMasculine = 16,
    // Rows 19 and 20, like row 3, are format strings: their cells carry %s and go through
    // Description::Format, never straight into AddRow. They also bring their own leading comma or
    // space.
    kRowOneGender = 19,
    kRowTwoGenders = 20,
    kRowQualitative = 21,
    kRowRelative = 22,
    kRowQuantitative = 23,
    kRowOrdinal = 24,
    kRowCollective = 25,
    kRowPersonal = 26,
    kRowPronominal = 27,
    kRowSurname = 28,
    kRowAdverb = 29,
    kRowConjunction = 30,
    kRowParticle = 31,
    kRowInterjection = 32,
    // From here to kRowLastLabel lie the short labels. LabelCode subtracts this row to index its
    // list, and ParseClassLabel searches just this range.
    kRowFirstLabel = 33,
    kRowLastLabel = 61,
    kRowReflexivePronoun = 57,
};

// Short labels by part of speech (rows).
int32_t ShortLabelRow(const tagArticleInfo& info) {
    // Gives the row of the short label, which the caller combines with a language column. A
    // surname gets row 47 instead of 33: the text is the same in each column, but the two rows
    // have different codes in LabelCode. Categories without a case of their own, such as
    // VELT_POS_INVARIABLE_15, end at row 38, "invar".
    switch (info.category) {
    case VELT_POS_NOUN:
        return (info.flags & VELT_AI_SURNAME) ? 47 : 33;
    case VELT_POS_ADJECTIVE:
        return 34;
    case VELT_POS_VERB:
        // The perfective flag is tested first, so a verb carrying both aspect flags is labelled
        // perfective. DescribeLong uses the same order, which keeps the long and short texts in
        // agreement.
        if (info.flags & VELT_AI_PERFECTIVE) return 36;
        if (info.flags & VELT_AI_IMPERFECTIVE) return 37;
        return 35;
    case VELT_POS_ADVERB:
        return 39;
    case VELT_POS_PRONOUN:
        return 44;
    case VELT_POS_NUMERAL:
        return 45;
    case VELT_POS_PREPOSITION:
        return 43;
    case VELT_POS_CONJUNCTION:
        return 40;
    case VELT_POS_INTERJECTION:
        return 42;
    case VELT_POS_PARTICLE:
        return 41;
    case VELT_POS_ABBREVIATION:
        return 46;
    default:
        return 38;
    }
}

// The code a label row gives, before the column's multiplier (which rows 48 to 61 other than
// 57 take).
int32_t LabelCode(int32_t row) {
    // One entry for each row from 33 to 61, 29 in all, in table order. Rows 51 and 52 share
    // 0x3000, the sum of the codes for "m" (0x1000) and "f" (0x2000), so the order of the two
    // genders in a label is not kept.
    static const int32_t kCodes[] = {
        0,      1,  -1,     17,     16,  5,      4,      8,      9,      3,
        2,      11, 13,     18,     -1,  0x1000, 0x2000, 0x4000, 0x3000, 0x3000,
        0x5000, 0,  0x1011, 0x1011, -12, 0xC04,  13,     14,     15,
    };
    // There is no range check: the row must lie between kRowFirstLabel and kRowLastLabel. Row 48,
    // for example, reads entry 15, which is 0x1000.
    return kCodes[row - kRowFirstLabel];
}

// The description as it grows: pieces joined by single spaces.
class Description {
public:
    // The column is fixed for the life of the object, so all pieces of one description come from
    // the same language.
    explicit Description(int32_t column) : column_(column) {}
    const char* Row(int32_t row) const { return CyrLabelTable[row][column_]; }
    // A piece after a space (none before the first, none for an empty piece).
    void Add(const std::string& piece) {
        // Empty cells are normal: the question rows 4 and 5 have no English or German text.
        // Skipping them here lets DescribeLong add those rows for every language without leaving a
        // stray space.
        if (piece.empty()) return;
        if (!text_.empty()) text_ += ' ';
        text_ += piece;
    }
    void AddRow(int32_t row) { Add(Row(row)); }
    // A piece that brings its own separation.
    void Join(const std::string& piece) { text_ += piece; }
    // The row formatted with one or two texts.
    std::string Format(int32_t row, const char* a, const char* b = nullptr) const {
        // Only rows with short inserted words come through here, so 256 bytes leave ample space.
        // For a row with a single %s the second text stays null and is not consumed.
        char out[256];
        // A cut text is still a terminated description piece.
        (void)FormatStringBounded(out, sizeof out, Row(row), a, b);
        return out;
    }
    // German orders the words differently and uses compound nouns, so several describers branch on
    // this instead of relying on the table alone.
    bool German() const { return column_ == VELT_CYR_GERMAN; }
    void CopyTo(char* out, int32_t size) {
        // Spaces are trimmed before the text is cut to the caller's size, so they do not use up
        // room in the output.
        while (!text_.empty() && text_.back() == ' ')
            text_.pop_back();
        velt::morf::CopyCut(out, size, text_.c_str());
    }

private:
    int32_t column_;
    std::string text_;
};

void DescribeNoun(const tagArticleInfo& info, Description* d) {
    // A surname is described by its row alone: animacy and gender are left out even when their
    // flags are set.
    if (info.flags & VELT_AI_SURNAME) {
        d->AddRow(kRowSurname);
        return;
    }
    // The mask covers both the animate and the inanimate flag. With both set, as GetArticleInfo
    // leaves a noun not marked animate, neither comparison below matches and no animacy word is
    // written.
    const uint32_t animacy = info.flags & VELT_AI_ANIMACY;
    const char* a = animacy == VELT_AI_ANIMATE     ? d->Row(kRowAnimate)
                    : animacy == VELT_AI_INANIMATE ? d->Row(kRowInanimate)
                                                   : nullptr;
    // German puts the animacy behind the noun, "Substantiv, Belebt", while the other columns put
    // it in front, "animate noun". Join is used because the comma must touch the noun, where Add
    // would insert a space.
    if (d->German()) {
        d->AddRow(kRowNoun);
        if (a) d->Join(std::string(", ") + a);
    } else {
        if (a) d->Add(a);
        d->AddRow(kRowNoun);
    }
    const uint32_t all = VELT_AI_MASCULINE | VELT_AI_FEMININE | VELT_AI_NEUTER;
    // All three genders together say nothing about the word, so none is named. SetArticleInfo
    // stores exactly this combination when it is given no gender.
    if ((info.flags & all) == all) return;
    const char* genders[2] = {};
    int n = 0;
    // Relies on the three gender flags being neighbouring bits in the order masculine, feminine,
    // neuter, matching the row order. Masculine with neuter fills the array with rows 16 and 18
    // and gives "noun, masculine and neuter". At most two can be found, since the full set has
    // already returned.
    for (int g = 0; g < 3 && n < 2; ++g)
        if (info.flags & (VELT_AI_MASCULINE << g)) genders[n++] = d->Row(kRowMasculine + g);
    if (n == 1) d->Join(d->Format(kRowOneGender, genders[0]));
    if (n == 2) d->Join(d->Format(kRowTwoGenders, genders[0], genders[1]));
}

void DescribePronoun(const tagArticleInfo& info, Description* d) {
    // The personal flag wins over the pronominal one when both are present.
    const char* kind = (info.flags & VELT_AI_PERSONAL)     ? d->Row(kRowPersonal)
                       : (info.flags & VELT_AI_PRONOMINAL) ? d->Row(kRowPronominal)
                                                           : nullptr;
    if (d->German()) {
        // The kind and the noun run together: "personalpronomen".
        std::string noun = d->Row(kRowPronoun);
        if (kind) {
            // The noun becomes the second half of a compound word, so its capital letter is
            // lowered before the two are joined without a space.
            noun[0] = 'p';
            d->Add(kind + noun);
        } else {
            d->Add(noun);
        }
        return;
    }
    if (kind) d->Add(kind);
    // The pronominal cell, "pronominal adjective", is already a complete name. The word "pronoun"
    // is therefore added just for the other pronouns, giving "personal pronoun" or plain
    // "pronoun".
    if (!(info.flags & VELT_AI_PRONOMINAL)) d->AddRow(kRowPronoun);
}

void DescribeLong(const tagArticleInfo& info, Description* d) {
    switch (info.category) {
    case VELT_POS_NOUN:
        DescribeNoun(info, d);
        break;
    case VELT_POS_ADJECTIVE:
        // There is no neutral wording: an adjective without the qualitative flag is described as
        // relative.
        d->AddRow((info.flags & VELT_AI_QUALITATIVE) ? kRowQualitative : kRowRelative);
        d->AddRow(kRowAdjective);
        break;
    case VELT_POS_VERB:
        // The aspect word is first set into row 3 and the question row follows. In Russian that
        // gives "глагол совершенного вида (что сделать?)"; in English the question cell is empty
        // and the result is "perfective verb".
        if (info.flags & VELT_AI_PERFECTIVE) {
            d->Add(d->Format(kRowAspectVerb, d->Row(kRowPerfective)));
            d->AddRow(kRowPerfectiveQuestion);
        } else if (info.flags & VELT_AI_IMPERFECTIVE) {
            d->Add(d->Format(kRowAspectVerb, d->Row(kRowImperfective)));
            d->AddRow(kRowImperfectiveQuestion);
        } else {
            d->AddRow(kRowVerb);
        }
        break;
    case VELT_POS_PRONOUN:
        DescribePronoun(info, d);
        break;
    case VELT_POS_NUMERAL: {
        // The kinds are tried in the order ordinal, quantitative, collective, and the first flag
        // found decides. The value -1 means that no kind is known and leads to the plain numeral
        // row.
        const int32_t kind = (info.flags & VELT_AI_ORDINAL)        ? kRowOrdinal
                             : (info.flags & VELT_AI_QUANTITATIVE) ? kRowQuantitative
                             : (info.flags & VELT_AI_COLLECTIVE)   ? kRowCollective
                                                                   : -1;
        if (kind >= 0) {
            d->AddRow(kind);
            // The German cells for the kinds are full nouns such as "Ordinalzahlwort", so adding
            // "Zahlwort" would repeat the noun.
            if (!d->German()) d->AddRow(kRowNumeral);
        } else {
            d->AddRow(kRowNumeral);
        }
        break;
    }
    case VELT_POS_ADVERB:
        d->AddRow(kRowAdverb);
        break;
    case VELT_POS_PREPOSITION:
        d->AddRow(kRowPreposition);
        break;
    case VELT_POS_CONJUNCTION:
        d->AddRow(kRowConjunction);
        break;
    case VELT_POS_INTERJECTION:
        d->AddRow(kRowInterjection);
        break;
    case VELT_POS_PARTICLE:
        d->AddRow(kRowParticle);
        break;
    case VELT_POS_ABBREVIATION:
        d->AddRow(kRowAbbreviation);
        break;
    default:
        // Takes in every remaining category, including VELT_POS_NONE, so a description is never
        // left empty.
        d->AddRow(kRowInvariable);
        break;
    }
}

// The part of speech of an invariable word by its class number.
void InvariableKind(int16_t c, tagArticleInfo* info) {
    // The general category is set first and stays for class numbers that no branch names, such as
    // 502, 504 or 505. Classes 506 to 509 are adverbs too, but in two marked pairs told apart by a
    // flag, while 503 is an adverb without a mark.
    info->category = VELT_POS_INVARIABLE;
    if (c == 500 || c == 501)
        info->category = VELT_POS_INTERJECTION;
    else if (c == 503)
        info->category = VELT_POS_ADVERB;
    else if (c == 506 || c == 507) {
        info->category = VELT_POS_ADVERB;
        info->flags |= VELT_AI_ADVERB_A;
    } else if (c == 508 || c == 509) {
        info->category = VELT_POS_ADVERB;
        info->flags |= VELT_AI_ADVERB_B;
    } else if (c == 510 || c == 511)
        info->category = VELT_POS_INVARIABLE_15;
    else if (c == 512 || c == 513)
        info->category = VELT_POS_CONJUNCTION;
    else if (c == 514 || c == 515)
        info->category = VELT_POS_PARTICLE;
    else if (c == 516)
        info->category = VELT_POS_INVARIABLE_16;
    else if (c == 517 || c == 518)
        info->category = VELT_POS_INVARIABLE_17;
}

bool IsUnbitted(char letter) {
    // Hyphens and apostrophes have no upper or lower case and take no bit in the case bitmap.
    // ReadCaseBitmap treats the same two characters specially; if the two sides disagreed, every
    // later letter would read its neighbour's bit.
    return letter == '-' || letter == '\'';
}

// Each class is a separate bit. Masking with 3 keeps just the upper and lower bits, which is how
// WriteCaseBitmap asks whether a letter is a capital.
inline constexpr uint8_t kLowerClass = 1;
inline constexpr uint8_t kUpperClass = 2;
inline constexpr uint8_t kApostropheClass = 8;
inline constexpr uint8_t kHyphenClass = 16;

} // namespace

int32_t CyrLabelColumnOf(uint16_t langId) {
    // The sublanguage is ignored, so regional variants share a column, and a language without a
    // column falls back to English.
    switch (PrimaryLangId(langId)) {
    case primarylang::kRussian:
        return VELT_CYR_RUSSIAN;
    case primarylang::kUkrainian:
        return VELT_CYR_UKRAINIAN;
    case primarylang::kGerman:
        return VELT_CYR_GERMAN;
    default:
        return VELT_CYR_ENGLISH;
    }
}

int16_t CVELT_MorfCyr::StoreGroup(_VELT_Article* article) {
    // The group is derived from the first class number each time and cached in the article.
    // Methods that call this therefore change the article even when they otherwise just read it,
    // and a stale groupIndex from the caller does no harm. The qualified call names the base
    // class's FindGroup and bypasses an override.
    const int16_t group = CVELT_Morf::FindGroup(ClassNumber(*article, 1));
    article->groupIndex = group;
    return group;
}

tagVELTErrorCode CVELT_MorfCyr::ParseClassLabel(const char* label, int16_t length, int16_t* code) {
    // The result is preset to -1, but -1 is also the code of the verb label, so a caller must
    // judge success by the returned error code and not by the number.
    if (code) *code = -1;
    if (!label || !code) return VELT_E_BAD_ARGUMENT;
    if (length < 0) return VELT_E_NO_INFORMATION;
    // The Ukrainian column is not searched. English is tried first, so a text shared with German,
    // such as "adj", is settled there; both columns use the multiplier 1.
    static const int32_t kColumns[] = {VELT_CYR_ENGLISH, VELT_CYR_RUSSIAN, VELT_CYR_GERMAN};
    for (const int32_t column : kColumns) {
        const int32_t multiplier = column == VELT_CYR_RUSSIAN ? -1 : 1;
        for (int32_t row = kRowFirstLabel; row <= kRowLastLabel; ++row) {
            const char* cell = CyrLabelTable[row][column];
            // The lengths must agree before the bytes are compared, so "n" does not match "neut"
            // and the label need not end in a zero. The comparison is exact to the byte, including
            // upper and lower case. A length of zero matches nothing, as no short label is empty.
            if (std::strlen(cell) != static_cast<size_t>(length) ||
                std::memcmp(cell, label, static_cast<size_t>(length)) != 0)
                continue;
            // The first matching row wins. "n" stands in rows 33 and 47, so it gives the code of
            // row 33, which is 0, and never the -1 of row 47.
            int32_t value = LabelCode(row);
            // From row 48 on the sign tells which language the label was in: English "m" gives
            // 4096 and Russian "м" gives -4096. Row 57 keeps -12 in each language, and row 54 has
            // code 0, which has no sign to change.
            if (row >= 48 && row != kRowReflexivePronoun) value *= multiplier;
            *code = static_cast<int16_t>(value);
            return VELT_OK;
        }
    }
    return VELT_E_NO_INFORMATION;
}

void CVELT_MorfCyr::AddNounUse(int16_t number, tagArticleInfo* info) {
    // The low two bits say how an adjective-like word serves as a noun: 1 for inanimate, 2 for
    // animate, 3 for both. With neither bit set the word is not a noun and no flag changes; higher
    // bits are ignored.
    if (!(number & 3)) return;
    info->flags |= VELT_AI_SUBSTANTIVIZED;
    if (number & 1) info->flags |= VELT_AI_INANIMATE;
    if (number & 2) info->flags |= VELT_AI_ANIMATE;
}

void CVELT_MorfCyr::AddGenders(int16_t number, tagArticleInfo* info) {
    // The stored bits are 1, 2 and 4, and SetArticleInfo writes the same layout. A value of 5, for
    // example, sets the masculine and neuter flags. Flags are only added, so the caller must start
    // from cleared ones.
    if (number & 1) info->flags |= VELT_AI_MASCULINE;
    if (number & 2) info->flags |= VELT_AI_FEMININE;
    if (number & 4) info->flags |= VELT_AI_NEUTER;
}

bool CVELT_MorfCyr::ReadCommonInfo(const _VELT_Article& article, int16_t group,
                                   const GroupNumbers& groups, tagArticleInfo* info) {
    // The fourth number has no fixed meaning: it is noun use for pronominal adjectives and
    // ordinals, a set of gender and number bits for personal pronouns, and two marks for verbs.
    // The group has to be known before it can be read.
    const int16_t fourth = ClassNumber(article, 4);
    if (group == groups.preposition) {
        info->category = VELT_POS_PREPOSITION;
    } else if (group == groups.pronounAdjective) {
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_AI_PRONOMINAL;
        AddNounUse(fourth, info);
    } else if (group == groups.personalPronoun) {
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_AI_PERSONAL;
        // Zero means that nothing is recorded. Without this test such a pronoun would be reported
        // as singular and inanimate, because both are the defaults for unset bits. A value of 17,
        // which is 1 + 16, reads as masculine, singular and animate.
        if (fourth != 0) {
            AddGenders(fourth, info);
            info->flags |= (fourth & 8) ? VELT_AI_PLURAL : VELT_AI_SINGULAR;
            info->flags |= (fourth & 16) ? VELT_AI_ANIMATE : VELT_AI_INANIMATE;
            if (fourth & 32) info->further |= VELT_AIF_PRONOUN_MARK;
        }
    } else if (group == groups.ordinal) {
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_AI_ORDINAL;
        AddNounUse(fourth, info);
    } else if (group == groups.quantitative) {
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_AI_QUANTITATIVE;
    } else if (group == groups.collective) {
        info->category = VELT_POS_NUMERAL;
        info->flags |= VELT_AI_COLLECTIVE;
    } else if (group == groups.imperfective || group == groups.perfective) {
        info->category = VELT_POS_VERB;
        if (fourth & 1) info->flags |= VELT_AI_VERB_MARK;
        if (fourth & 2) info->further |= VELT_AIF_VERB_MARK;
        // One branch serves both aspects, since their marks are laid out alike; the group itself
        // is what tells the aspect.
        info->flags |= group == groups.imperfective ? VELT_AI_IMPERFECTIVE : VELT_AI_PERFECTIVE;
    } else if (group == groups.abbreviation) {
        info->category = VELT_POS_ABBREVIATION;
    } else {
        // The answer false leaves info untouched, so the caller can go on to the groups that it
        // handles itself: nouns, adjectives and invariable words.
        return false;
    }
    return true;
}

tagVELTErrorCode CVELT_MorfCyr::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!article || !info) return VELT_E_BAD_ARGUMENT;
    *info = {VELT_POS_NONE, 0, 0, 0};
    // The group must be stored first, as everything after it depends on that number. A group that
    // matches nothing below is not an error: the answer is VELT_OK with the category
    // VELT_POS_NONE.
    const int16_t group = StoreGroup(article);
    if (ReadCommonInfo(*article, group, kRusGroupNumbers, info)) return VELT_OK;
    const int16_t fourth = ClassNumber(*article, 4);
    switch (group) {
    case VELT_RUS_NOUN:
        info->category = VELT_POS_NOUN;
        AddGenders(fourth, info);
        // An unset bit does not prove that the noun is inanimate, so both animacy flags are set.
        // The inanimate flag alone never comes from here.
        info->flags |= (ClassNumber(*article, 5) & 4) ? VELT_AI_ANIMATE : VELT_AI_ANIMACY;
        break;
    case VELT_RUS_ADJECTIVE:
        info->category = VELT_POS_ADJECTIVE;
        // An adjective used as a noun changes category. The count is checked first because a
        // shorter article has no fourth number; the gender of such a noun is not set here.
        if (ClassCountOf(*article) > 3 && (fourth & 3)) {
            info->category = VELT_POS_NOUN;
            AddNounUse(fourth, info);
        }
        break;
    case VELT_RUS_INVARIABLE:
        InvariableKind(ClassNumber(*article, 1), info);
        break;
    default:
        break;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfCyr::SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) {
    if (!article) return VELT_E_BAD_ARGUMENT;
    const int16_t group = StoreGroup(article);
    // SetClassNumber answers 0 only for a position outside the sixteen; these are inside.
    if (!info) {
        // A null info takes back what this method can store: gender and the animate bit for nouns,
        // the two low bits of the fourth number for adjectives and verbs. SetClassNumber counts
        // positions from zero, whereas ClassNumber counts from one, so position 3 here is the
        // fourth number in GetArticleInfo.
        if (group == VELT_RUS_NOUN) {
            (void)SetClassNumber(article, 3, 0, 7);
            (void)SetClassNumber(article, 4, 0, 4);
        } else if (group == VELT_RUS_ADJECTIVE || group == VELT_RUS_IMPERFECTIVE ||
                   group == VELT_RUS_PERFECTIVE) {
            (void)SetClassNumber(article, 3, 0, 3);
        }
        return VELT_OK;
    }
    switch (group) {
    case VELT_RUS_NOUN: {
        int32_t gender = 0;
        if (info->flags & VELT_AI_MASCULINE) gender |= 1;
        if (info->flags & VELT_AI_FEMININE) gender |= 2;
        if (info->flags & VELT_AI_NEUTER) gender |= 4;
        // No gender given is stored as all three. Reading it back sets all three flags, and
        // DescribeNoun then names no gender.
        if (!gender) gender = 7;
        (void)SetClassNumber(article, 3, gender, 7);
        int32_t animate = 0;
        if ((info->flags & VELT_AI_ANIMACY) == VELT_AI_ANIMATE) {
            // A bit that is already set is kept as it is. The last argument of SetClassNumber
            // below limits the write to bit 4, because the same number can also hold the case kind
            // in higher bits.
            if (ClassCountOf(*article) >= 4) animate = ClassNumber(*article, 5) & 4;
            if (!animate) {
                // Animate unless the article's own forms already make it so.
                tagArticleInfo own;
                // The question goes to a copy because GetArticleInfo writes the group into the
                // article it is given, and just the animacy of the answer is of interest here.
                _VELT_Article copy = *article;
                if (GetArticleInfo(&copy, &own) == VELT_OK &&
                    (own.flags & VELT_AI_ANIMACY) != VELT_AI_ANIMATE)
                    animate = 4;
            }
        }
        (void)SetClassNumber(article, 4, animate, 4);
        break;
    }
    case VELT_RUS_ADJECTIVE: {
        int32_t value = 0;
        // The noun-use bits are written only when the caller calls the word a noun. For any other
        // category the value stays 0, which removes an earlier noun use. The bits mirror
        // AddNounUse: 1 for inanimate, 2 for animate.
        if (info->category == VELT_POS_NOUN) {
            if (info->flags & VELT_AI_INANIMATE) value |= 1;
            if (info->flags & VELT_AI_ANIMATE) value |= 2;
        }
        (void)SetClassNumber(article, 3, value, 3);
        break;
    }
    case VELT_RUS_IMPERFECTIVE:
    // With info given, just the lowest bit is written. The second verb mark, read into
    // info->further by ReadCommonInfo, is left as it stands, unlike the clearing with a null info
    // above.
    case VELT_RUS_PERFECTIVE:
        (void)SetClassNumber(article, 3, (info->flags & VELT_AI_VERB_MARK) ? 1 : 0, 1);
        break;
    default:
        break;
    }
    return VELT_OK;
}

bool CVELT_MorfCyr::CommonCaseSlot(int16_t group, const GroupNumbers& groups, CaseSlot* slot) {
    // Says where a group keeps its letter case; groups not named here keep none. The last value is
    // where the bitmap starts, and -1 means that the group has no space for one, so an
    // abbreviation can record just the simple kinds.
    if (group == groups.noun)
        *slot = {4, 3, 3, 5};
    else if (group == groups.adjective)
        *slot = {3, 2, 3, 4};
    else if (group == groups.abbreviation)
        *slot = {1, 0, 1, -1};
    else
        return false;
    return true;
}

void CVELT_MorfCyr::ReadCapitalInitial(tagCasePattern* pattern) {
    // Only the first letter is described. The entries after it stay as the caller cleared them, so
    // the pattern has to be zeroed beforehand.
    pattern->kind = 1;
    pattern->length = 1;
    pattern->classes[0] = kUpperClass;
}

void CVELT_MorfCyr::ReadCaseBitmap(const _VELT_Article& article, const _VELT_Article& tidy,
                                   int32_t bitmap, tagCasePattern* pattern) {
    pattern->kind = 3;
    // Each class entry carries eight letters in its low bits. Entries that CloseCaseSlot dropped
    // were zero, so letters past the stored ones need no value; their pattern classes simply stay
    // 0. If no bitmap entry is stored, the loop does not run.
    const int32_t bits = (ClassCountOf(article) - bitmap) * 8;
    int32_t bit = 0;
    // Two counters are needed: i walks the characters and bit the letters. For "а-Б" with a stored
    // value of 2, the first letter reads bit 0 as lower, the hyphen takes no bit, and the last
    // letter reads bit 1 as upper.
    for (int32_t i = 0; i < tidy.wordLength && bit < bits; ++i) {
        if (tidy.word[i] == '-') {
            pattern->classes[i] = kHyphenClass;
            continue;
        }
        if (tidy.word[i] == '\'') {
            pattern->classes[i] = kApostropheClass;
            continue;
        }
        if (article.classes[bitmap + bit / 8] & (1 << (bit % 8))) {
            pattern->classes[i] = kUpperClass;
            // The length ends up one past the last capital, not at the end of the word, so in the
            // example "а-Б" it becomes 3 and in a word without capitals it stays 0.
            pattern->length = static_cast<int16_t>(i + 1);
        } else {
            pattern->classes[i] = kLowerClass;
        }
        ++bit;
    }
}

void CVELT_MorfCyr::ReadCaseKind(const _VELT_Article& article, const _VELT_Article& tidy,
                                 const CaseSlot& slot, int32_t upperLength,
                                 tagCasePattern* pattern) const {
    // A short article has no case entry at all, which means the same as kind 0: the pattern stays
    // as the caller prepared it.
    if (ClassCountOf(article) < slot.index + 1) return;
    // The kind is two bits placed above other data in the same entry. With a shift of 3, an entry
    // of 28 gives kind 3, and the remaining 4 belongs to another fact.
    int32_t kind = (article.classes[slot.index] >> slot.shift) & 3;
    // Kind 3 needs a bitmap, so in a group without one it is read as no case information.
    if (slot.bitmap < 0 && kind == 3) kind = 0;
    switch (kind) {
    case 1:
        ReadCapitalInitial(pattern);
        break;
    case 2:
        BuildUpperCasePattern(this, tidy.word, pattern, upperLength);
        break;
    case 3:
        ReadCaseBitmap(article, tidy, slot.bitmap, pattern);
        break;
    default:
        break;
    }
}

tagVELTErrorCode CVELT_MorfCyr::GetArticleCasePattern(_VELT_Article* article,
                                                      tagCasePattern* pattern) {
    if (!article || !pattern) return VELT_E_BAD_ARGUMENT;
    // The pattern is cleared before any early return, so a group without case and a word without
    // case both yield kind 0 with VELT_OK.
    std::memset(pattern, 0, sizeof *pattern);
    CaseSlot slot;
    if (!CommonCaseSlot(StoreGroup(article), kRusGroupNumbers, &slot)) return VELT_OK;
    // Most words keep no case (kind 0), which ReadCaseKind leaves as it is: no tidied copy.
    if (ClassCountOf(*article) < slot.index + 1 ||
        ((article->classes[slot.index] >> slot.shift) & 3) == 0)
        return VELT_OK;
    const _VELT_Article tidy = velt::morf::TidyCopy(*article);
    ReadCaseKind(*article, tidy, slot, tidy.wordLength, pattern);
    return VELT_OK;
}

int32_t CVELT_MorfCyr::OpenCaseSlot(_VELT_Article* article, const CaseSlot& slot) {
    // Entries between the old end and the case entry may hold leftovers, and WriteCaseKind changes
    // just two bits of its entry. Zeroing them first keeps the leftovers from becoming data. With
    // three classes and a slot at index 4, entries 3 and 4 are cleared.
    for (int32_t i = ClassCountOf(*article); i <= slot.index; ++i)
        article->classes[i] = 0;
    // The new count stops right behind the case entry, which drops any earlier bitmap. The
    // article's own classCount is not changed until CloseCaseSlot.
    return slot.index + 1;
}

void CVELT_MorfCyr::WriteCaseBitmap(_VELT_Article* article, const _VELT_Article& tidy,
                                    const tagCasePattern& pattern, bool every, int32_t letters,
                                    int32_t bitmap, int32_t* count) {
    // The bits are only ever set below, so whatever an earlier pattern left here has to go first.
    for (int32_t i = bitmap; i < VELT_ARTICLE_MAX_CLASSES; ++i)
        article->classes[i] = 0;
    *count += (tidy.wordLength + 7) / 8;
    // The entries needed are the word length divided by eight and rounded up: 10 characters take
    // 2. Hyphens are counted as well, so this may be one too many, which CloseCaseSlot trims.
    // Letters that would fall past the class limit lose their bit instead of being written outside
    // the array.
    if (*count > VELT_ARTICLE_MAX_CLASSES) *count = VELT_ARTICLE_MAX_CLASSES;
    int32_t bit = 0;
    for (int32_t i = 0; i < tidy.wordLength && i < letters; ++i) {
        // Skipped without advancing the bit, in step with ReadCaseBitmap.
        if (IsUnbitted(tidy.word[i])) continue;
        // The ninth letter, with bit number 8, lands in bit 0 of the second entry. This works
        // because OpenCaseSlot's count equals the bitmap's start, so the entries counted above are
        // the ones written here.
        const int32_t index = bitmap + bit / 8;
        if (index >= *count) break;
        if (every || (pattern.classes[i] & 3) == kUpperClass)
            article->classes[index] =
                static_cast<int16_t>(article->classes[index] | 1 << (bit % 8));
        ++bit;
    }
}

void CVELT_MorfCyr::WriteCaseKind(_VELT_Article* article, const _VELT_Article& tidy,
                                  const CaseSlot& slot, const tagCasePattern& pattern,
                                  bool everyLetter, int32_t* count) {
    int32_t kind = pattern.kind;
    // Kind 2 stores no length and is read back as the whole word in capitals. A pattern that
    // covers just the beginning must therefore be spelled out letter by letter: capitals on the
    // first 3 of 5 letters become kind 3 with a bitmap entry of 7.
    if (kind == 2 && pattern.length < tidy.wordLength) kind = 3;
    // Without a bitmap the partial pattern cannot be stored and the case is dropped. This has to
    // come after the step above, which can itself turn kind 2 into kind 3.
    if (slot.bitmap < 0 && kind == 3) kind = 0;
    if (kind < 0 || kind > 3) kind = 0;
    // Just the two kind bits are replaced; the animate or noun-use bits in the same entry survive.
    article->classes[slot.index] = static_cast<int16_t>(
        (article->classes[slot.index] & ~(3 << slot.shift)) | kind << slot.shift);
    if (kind != 3) return;
    // Looks at the kind the caller gave, not the adjusted one: for a shortened kind 2 every letter
    // within the length is a capital, and pattern.classes is not consulted.
    const bool every = pattern.kind == 2;
    const int32_t letters = every && everyLetter  ? tidy.wordLength
                            : pattern.length < 64 ? pattern.length
                                                  : 64;
    WriteCaseBitmap(article, tidy, pattern, every, letters, slot.bitmap, count);
}

void CVELT_MorfCyr::CloseCaseSlot(_VELT_Article* article, const CaseSlot& slot, int32_t count) {
    // Zero entries at the end are dropped because readers treat a missing entry as zero. The
    // minimum keeps the leading class numbers in place even when they are zero.
    while (count > slot.minimum && article->classes[count - 1] == 0)
        --count;
    article->classCount = static_cast<int16_t>(count);
}

tagVELTErrorCode CVELT_MorfCyr::SetArticleCasePattern(_VELT_Article* article,
                                                      const tagCasePattern* pattern) {
    if (!article || !pattern) return VELT_E_BAD_ARGUMENT;
    // The three steps depend on each other: OpenCaseSlot prepares the entry, WriteCaseKind may
    // raise the count for a bitmap, and CloseCaseSlot trims and finally stores it. A group without
    // a slot is left alone and still answers VELT_OK.
    CaseSlot slot;
    if (!CommonCaseSlot(StoreGroup(article), kRusGroupNumbers, &slot)) return VELT_OK;
    const _VELT_Article tidy = velt::morf::TidyCopy(*article);
    int32_t count = OpenCaseSlot(article, slot);
    WriteCaseKind(article, tidy, slot, *pattern, false, &count);
    CloseCaseSlot(article, slot, count);
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfCyr::DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                                uint16_t langId, char* text, char* label,
                                                int32_t textSize, int32_t labelSize) {
    tagArticleInfo own = {VELT_POS_NONE, 0, 0, 0};
    // A given info takes precedence and the article is then not looked at. With neither, the
    // category stays VELT_POS_NONE, and the texts are those of the invariable rows.
    if (info) {
        own = *info;
    } else if (article) {
        const tagVELTErrorCode result = GetArticleInfo(article, &own);
        if (result != VELT_OK) return result;
    }
    const int32_t column = CyrLabelColumnOf(langId);
    // Both outputs are optional. They are emptied before the work starts, so a later failure
    // leaves valid empty strings; an error from GetArticleInfo returns before this point and
    // leaves them as they were.
    if (text && textSize > 0) text[0] = '\0';
    if (label && labelSize > 0) label[0] = '\0';
    if (text && textSize > 0) {
        // The description grows in strings: memory running out answers 6, never an exception
        // out of the morphology.
        try {
            Description description(column);
            DescribeLong(own, &description);
            description.CopyTo(text, textSize);
        } catch (const std::bad_alloc&) {
            text[0] = '\0';
            return VELT_E_OUT_OF_MEMORY;
        }
    }
    if (label && labelSize > 0)
        velt::morf::CopyCut(label, labelSize, CyrLabelTable[ShortLabelRow(own)][column]);
    return VELT_OK;
}

// ---- participles ----

using velt::rus::kSj;
using velt::rus::kSja;

bool velt::cyr::EndsWith(const char* text, size_t length, const char* tail) {
    // Compares bytes, which are whole letters in a single-byte alphabet. An empty tail matches
    // every text.
    const size_t n = std::strlen(tail);
    return length >= n && std::memcmp(text + length - n, tail, n) == 0;
}

void velt::cyr::Append(char* out, int32_t* length, const char* text, int32_t n) {
    // Text beyond kMaxWord is cut without notice. The closing zero is written at the final length,
    // so the buffer needs kMaxWord + 1 bytes.
    for (int32_t i = 0; i < n && *length < velt::morf::kMaxWord; ++i)
        out[(*length)++] = text[i];
    out[*length] = '\0';
}

bool CVELT_MorfCyr::TakeRoom(const void* out, int32_t* count, int32_t* room) {
    // The count goes both ways: on entry it is the room in the output, afterwards the number of
    // readings. It is reset before the checks, so even a refused call reports zero. A null output
    // is accepted with room 0, which lets a caller ask just for the number.
    if (!count) return false;
    *room = *count;
    *count = 0;
    return *room >= 0 && (*room == 0 || out);
}

int32_t CVELT_MorfCyr::ParticipleIndexOf(uint32_t code, int16_t group, const GroupNumbers& groups,
                                         int32_t imperfectiveCount, int32_t perfectiveCount) {
    // The code packs three numbers: bits 1 to 3 choose the imperfective participle, bits 4 and 5
    // the perfective one, and bits 6 upward count the ending letters that belong to the
    // participle's stem. Code 164 holds 2, 2 and 2. The verb's group decides which choice applies.
    if (group == groups.imperfective) {
        const int32_t number = static_cast<int32_t>((code >> 1) & 7);
        return number >= 1 && number <= imperfectiveCount ? number - 1 : -1;
    }
    if (group == groups.perfective) {
        const int32_t number = static_cast<int32_t>((code >> 4) & 3);
        // Perfective participles follow the imperfective ones in the shared list. With 4
        // imperfective entries, number 2 becomes index 5. Number 0 means that no participle is
        // marked and gives -1.
        return number >= 1 && number <= perfectiveCount ? imperfectiveCount + number - 1 : -1;
    }
    return -1;
}

void CVELT_MorfCyr::ReadParticipleStem(const _VELT_Article& verb, int16_t group,
                                       CyrParticipleStem* stem) {
    stem->row = ClassNumber(verb, 1) - GetGroupFirstClass(group);
    stem->variant = ClassNumber(verb, 2);
    stem->tidy = velt::morf::TidyCopy(verb);
    const char* word = stem->tidy.word;
    const int32_t length = stem->tidy.wordLength;
    const char* own = nullptr;
    // The tidy word still ends in the alternation of the form stored in the article's third
    // number. Its length shows how many letters to take off to reach the unchanging stem.
    int32_t n = GetStemAlternation(group, stem->variant, ClassNumber(verb, 3), &own);
    if (n < 0 || !own) n = 0;
    stem->star = '\0';
    // A '*' in the alternation stands for a letter that differs from verb to verb, so it is picked
    // from the word itself. In a word of 7 letters with an alternation of 2 whose first sign is
    // '*', it is the letter at index 5, and the stem ends at 5.
    for (int32_t k = 0; k < n; ++k)
        if (own[k] == '*') stem->star = velt::cyr::LetterAt(word, length, length - n + k);
    stem->stemEnd = length - n > 0 ? length - n : 0;
}

void CVELT_MorfCyr::AppendAlternation(char* text, int32_t* length, const char* alternation,
                                      int32_t alternationLength, char star) {
    for (int32_t k = 0; k < alternationLength; ++k) {
        // The reverse of ReadParticipleStem: the remembered letter goes back where the '*' stands.
        // If no letter was found, the star is zero and the place is left out, as a zero byte would
        // end the text early.
        const char letter = alternation[k] == '*' ? star : alternation[k];
        if (letter) velt::cyr::Append(text, length, &letter, 1);
    }
}

int32_t CVELT_MorfCyr::FirstFormEndingLength(int16_t adjectiveGroup, int16_t adjectiveClass) {
    const char* base = nullptr;
    // GetEnding wants the row within the group, hence the subtraction of the group's first class.
    // A form that does not exist counts as an ending of length 0, so callers need no separate
    // check.
    const int32_t v = GetEnding(adjectiveGroup, adjectiveClass - GetGroupFirstClass(adjectiveGroup),
                                0, &base, nullptr);
    return v < 0 || velt::morf::IsMissing(base, v) ? 0 : v;
}

bool CVELT_MorfCyr::FindParticipleEnding(const _VELT_Article& verb, int16_t group, int32_t form,
                                         uint32_t code, const char* word,
                                         CyrParticipleEnding* found) {
    const int32_t row = ClassNumber(verb, 1) - GetGroupFirstClass(group);
    const int16_t variant = ClassNumber(verb, 2);
    const char* ending = nullptr;
    const int32_t e = GetEnding(group, row, form, &ending, nullptr);
    if (e < 0 || !ending || velt::morf::IsMissing(ending, e)) return false;
    const char* stored = nullptr;
    const char* own = nullptr;
    (void)GetStemAlternation(group, variant, ClassNumber(verb, 3), &stored); // none: no entry
    (void)GetStemAlternation(group, variant, form, &own);
    // Compares addresses, not text: both forms must use the very same table entry, because the
    // word carries the stored form's alternation and the ending fits only there. Two forms without
    // an entry both stay null and pass.
    if (own != stored) return false;
    const int32_t stemLetters = static_cast<int32_t>(code >> 6);
    // The word is split into the verb's own letters, the first stemLetters of the ending, and the
    // rest. Only the middle part is compared here; the caller has to ensure that the word begins
    // with the verb's stem. The length checks come first so that the comparison stays inside both
    // texts.
    const int32_t verbLength = velt::morf::WordLength(verb);
    const int32_t length = static_cast<int32_t>(strnlen(word, velt::morf::kMaxWord));
    if (stemLetters > e || verbLength + stemLetters > length) return false;
    if (std::memcmp(word + verbLength, ending, static_cast<size_t>(stemLetters)) != 0) return false;
    *found = {ending, e, stemLetters, verbLength, length};
    return true;
}

bool CVELT_MorfCyr::BuildFullEnding(bool reflexiveForm, const _VELT_Article& verb, const char* word,
                                    const CyrParticipleEnding& ending, char (&full)[72],
                                    int32_t* fullLength) {
    const int32_t e = ending.length;
    const int32_t length = ending.wordLength;
    std::memset(full, 0, sizeof full);
    // The ending must leave space for the two suffix letters, so its length may be at most 70. The
    // buffer was zeroed beforehand and thus stays terminated for shorter endings.
    std::memcpy(full, ending.text, static_cast<size_t>(e));
    *fullLength = e;
    // The suffix is added only if the form allows it, the word really ends in it, the verb's
    // ending does not already close with kSj, and the verb carries its first mark. Otherwise full
    // holds the plain ending, which is equally usable, and false just means that nothing was
    // added.
    if (!reflexiveForm || length < 2 || e < 2 ||
        !velt::cyr::EndsWith(word, static_cast<size_t>(length), kSja) ||
        velt::cyr::EndsWith(ending.text, static_cast<size_t>(e), kSj) ||
        !(ClassNumber(verb, 4) & 1))
        return false;
    std::memcpy(full + *fullLength, kSja, 2);
    *fullLength += 2;
    return true;
}

tagVELTErrorCode CVELT_MorfCyr::AnalyseParticiple(const char* word, uint32_t code,
                                                  tagAnalysisItem* verb, tagAnalysisItem* out,
                                                  int32_t* count, const CyrParticipleRules& rules) {
    int32_t capacity = 0;
    // From here on, a word that turns out not to be a participle is no error: each early return
    // below answers VELT_OK with a count of 0.
    if (!word || !verb || !TakeRoom(out, count, &capacity)) return VELT_E_BAD_ARGUMENT;
    const _VELT_Article& article = verb->article;
    const int16_t group = FindGroup(ClassNumber(article, 1));
    const int16_t adjective = rules.groups->adjective;

    // 1. The participle's place in the language's list and its verb form.
    const int32_t i = ParticipleIndexOf(code, group, *rules.groups, rules.imperfectiveCount,
                                        rules.perfectiveCount);
    if (i < 0) return VELT_OK;
    const int32_t f = rules.forms[i];

    // 2. The participle's ending, on the stored form's stem alternation.
    CyrParticipleEnding ending;
    if (!FindParticipleEnding(article, group, f, code, word, &ending)) return VELT_OK;
    const int32_t length = ending.wordLength;

    // 3. A reflexive participle of an imperfective verb keeps its "ся" behind the ending.
    char full[72];
    int32_t fullLength = 0;
    const bool reflexive =
        BuildFullEnding(group == rules.groups->imperfective && (i == 0 || i == 2), article, word,
                        ending, full, &fullLength);

    // 4. The participle's article: the language's class numbers over the stem.
    tagAnalysisItem item;
    std::memset(&item, 0, sizeof item);
    _VELT_Article& made = item.article;
    // The participle's stem takes in the first letters of the verb's ending. With 4 verb letters,
    // 2 ending letters and a word of 9, the stem ends at 6 and 3 letters remain for the adjective
    // ending.
    const int32_t stemEnd = ending.verbLength + ending.stemLetters;
    // The language's callback has to fill the class numbers before anything below reads
    // made.classes. The word copied afterwards needs no explicit zero, as the whole item was
    // cleared.
    rules.classes(i, article, word, ending.stemLetters, stemEnd, full, fullLength, &made);
    made.addInfoIndex = -1;
    std::memcpy(made.word, word, static_cast<size_t>(stemEnd));
    made.wordLength = static_cast<uint8_t>(stemEnd);
    made.groupIndex = adjective;

    // 5. The adjective form whose ending is the rest of the word (the reflexive classes' endings
    // carry their suffix), along the stem alternation of the form the search starts from.
    const char* rest = word + stemEnd;
    const int32_t restLength = length - stemEnd;
    const int32_t adjectiveRow = made.classes[0] - GetGroupFirstClass(adjective);
    const int16_t row = made.classes[1];
    // Where the search begins is the language's choice: the first form of the class or the form
    // that the callback put in the third number. Forms before it are never considered, and a
    // negative start means there is nothing to search.
    const int32_t start =
        rules.fromFirstForm ? GetFirstFormNumber(made.classes[0]) : made.classes[2];
    if (start < 0) return VELT_OK;
    const char* startAlternation = nullptr;
    const int32_t startLength = GetStemAlternation(adjective, row, start, &startAlternation);
    const char last = length > 0 ? word[length - 1] : '\0';
    int32_t chosen = -1;
    const int32_t forms = GetFormCount(adjective);
    // Stops at the first form that fits. Where several forms share one ending, the lowest form
    // number is reported, so at most one reading comes out of a call.
    for (int32_t j = start; j < forms && chosen < 0; ++j) {
        const char* alternation = nullptr;
        (void)GetStemAlternation(adjective, row, j, &alternation);
        // The stem in the word shows just one alternation, so a form using another table entry
        // cannot belong to it. As with the verb, the address is compared.
        if (alternation != startAlternation) continue;
        const char* text = nullptr;
        const char* second = nullptr;
        const int32_t l = GetEnding(adjective, adjectiveRow, j, &text, &second);
        if (l != restLength || l < 0) continue;
        // A form can have two endings of equal length, and either may match. The missing test
        // below keeps a placeholder for a form that does not exist from being accepted.
        const bool same = (text && std::memcmp(text, rest, static_cast<size_t>(l)) == 0) ||
                          (second && std::memcmp(second, rest, static_cast<size_t>(l)) == 0);
        if (!same || (text && velt::morf::IsMissing(text, l))) continue;
        // The language may veto a form by the word's last letter, but is asked only when the stem
        // has an alternation. A refused form does not end the search.
        if (startLength > 0 && rules.refusesForm && rules.refusesForm(j, last)) continue;
        chosen = j;
    }
    if (chosen < 0) return VELT_OK;
    made.formNumber = static_cast<int16_t>(chosen);
    velt::morf::CopyCut(item.text, sizeof item.text, word);
    // Keeps the verb form that the participle came from, not the index in the language's list.
    item.parent = static_cast<uint8_t>(f);

    // 6.
    if (reflexive && rules.reflexiveBit) {
        // The caller's verb item is marked along with the participle, and it stays marked even if
        // PutReading then reports too little room.
        item.readingBits |= rules.reflexiveBit;
        verb->readingBits |= rules.reflexiveBit;
    }
    return PutReading(item, out, count, capacity);
}

tagVELTErrorCode CVELT_MorfCyr::PutReading(const tagAnalysisItem& item, tagAnalysisItem* out,
                                           int32_t* count, int32_t room) {
    tagVELTErrorCode answer = VELT_OK;
    // The count rises even when nothing is stored, so after VELT_E_BUFFER_TOO_SMALL it tells how
    // much room is needed. It may thus exceed the number of entries actually written.
    if (*count < room)
        out[*count] = item;
    else
        answer = VELT_E_BUFFER_TOO_SMALL;
    ++*count;
    return answer;
}
