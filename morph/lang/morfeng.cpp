/*
 * Supplies the English rules of the morphology: which class numbers form a group, how an article's
 * part of speech and letter case are read from its class numbers, and how words are described in
 * three languages. GetArticleInfo and the case pattern methods first let GroupOf turn the first
 * class number into a group, then branch on it. Case patterns are kept in further class numbers,
 * so SetArticleCasePattern and GetArticleCasePattern must agree bit for bit. A description goes
 * from group to part of speech to a row of EngLabelTable, while ParseClassLabel goes back from a
 * label to a group. The factory hands over the preset groups in its constructor.
 */
#include "morph/lang/morfeng.h"

#include <cstring>

#include "base/langid.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/enumwf.h"
#include "morph/lang/eurorules.h"
#include "morph/lang/morfcyr.h" // the part-of-speech codes
#include "morph/langobject.h"
#include "morph/morf.h"
#include "morph/morfinternal.h"

// A row starts with the first class number and the number of classes: {100, 200, ...} covers 100
// to 299. The rows rise and do not overlap, so a class number falls into one row at most.
const tagMorfGroup kEngPresetGroups[VELT_ENG_PRESET_GROUPS] = {
    {0, 100, 1, 0},  {100, 200, 0, 0}, {300, 100, 1, 0}, {400, 1, 2, 0},  {401, 1, 2, 0},
    {402, 1, 2, 0},  {403, 1, 2, 0},   {404, 1, 2, 0},   {405, 1, 2, 0},  {406, 1, 2, 0},
    {410, 10, 1, 0}, {420, 10, 2, 0},  {430, 10, 2, 0},  {440, 10, 0, 0}, {450, 4, 0, 0},
    {460, 1, 1, 0},  {500, 100, 1, 0},
};

// The columns are English, Russian in code page 1251 and German in 1252, so the same byte means
// different letters: \xE4 is a Cyrillic letter in one column and "ä" in another. Rows 0-20 are
// descriptions, 21-34 short labels. Row numbers are written out in DescriptionRow, LabelRow and
// ParseClassLabel, so a row put in between shifts all three. A hex escape swallows any hex digits
// that follow it; when a letter a to f comes next, split the literal.
const char* const EngLabelTable[VELT_ENG_LABEL_ROWS + 1][3] = {
    {"noun", "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Substantiv"}, // 0 noun | существительное | Substantiv
    {"adjective", "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Adjektiv"}, // 1 adjective | прилагательное | Adjektiv
    {"verb", "\xE3\xEB\xE0\xE3\xEE\xEB", "Verb"}, // 2 verb | глагол | Verb
    {"modal verb", "\xEC\xEE\xE4\xE0\xEB\xFC\xED\xFB\xE9 \xE3\xEB\xE0\xE3\xEE\xEB",
     "modaler Verb"}, // 3 modal verb | модальный глагол | modaler Verb
    {"pronoun", "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5",
     "Pronomen"}, // 4 pronoun | местоимение | Pronomen
    {"possessive pronoun",
     "\xEF\xF0\xE8\xF2\xFF\xE6\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5 "
     "\xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5",
     "Possessivpronomen"}, // 5 possessive pronoun | притяжательное местоимение | Possessivpronomen
    {"personal pronoun", "\xEB\xE8\xF7\xED\xEE\xE5 \xEC\xE5\xF1\xF2\xEE\xE8\xEC\xE5\xED\xE8\xE5",
     "Personalpronomen"}, // 6 personal pronoun | личное местоимение | Personalpronomen
    {"numeral", "\xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Zahlwort"}, // 7 numeral | числительное | Zahlwort
    {"cardinal numeral",
     "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE5\xED\xED\xEE\xE5 "
     "\xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Grundzahlwort"}, // 8 cardinal numeral | количественное числительное | Grundzahlwort
    {"ordinal numeral",
     "\xEF\xEE\xF0\xFF\xE4\xEA\xEE\xE2\xEE\xE5 \xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
     "Ordinalzahlwort"}, // 9 ordinal numeral | порядковое числительное | Ordinalzahlwort
    {"preposition", "\xEF\xF0\xE5\xE4\xEB\xEE\xE3",
     "Pr\xE4position"}, // 10 preposition | предлог | Präposition
    {"invariable", "\xED\xE5\xE8\xE7\xEC\xE5\xED\xFF\xE5\xEC\xEE\xE5",
     "Beugungslos"}, // 11 invariable | неизменяемое | Beugungslos
    {"abbreviation", "\xF1\xEE\xEA\xF0\xE0\xF9\xE5\xED\xE8\xE5 \xF1 \xF2\xEE\xF7\xEA\xEE\xE9",
     "Abk\xFCrzung"}, // 12 abbreviation | сокращение с точкой | Abkürzung
    {"article", "\xE0\xF0\xF2\xE8\xEA\xEB\xFC", "Artikel"}, // 13 article | артикль | Artikel
    {"definite article",
     "\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xED\xFB\xE9 \xE0\xF0\xF2\xE8\xEA\xEB\xFC",
     "bestimmter Artikel"}, // 14 definite article | определенный артикль | bestimmter Artikel
    {"indefinite article",
     "\xED\xE5\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xED\xFB\xE9 \xE0\xF0\xF2\xE8\xEA\xEB\xFC",
     "unbestimmter Artikel"}, // 15 indefinite article | неопределенный артикль | unbestimmter
                              // Artikel
    {"conjunction", "\xF1\xEE\xFE\xE7", "Konjunktion"}, // 16 conjunction | союз | Konjunktion
    {"interjection", "\xEC\xE5\xE6\xE4\xEE\xEC\xE5\xF2\xE8\xE5",
     "Interjektion"}, // 17 interjection | междометие | Interjektion
    {"particle", "\xF7\xE0\xF1\xF2\xE8\xF6\xE0", "Partikel"}, // 18 particle | частица | Partikel
    {"adverb", "\xED\xE0\xF0\xE5\xF7\xE8\xE5", "Adverb"},     // 19 adverb | наречие | Adverb
    {"attributive",
     "\xE0\xF2\xF0\xE8\xE1\xF3\xF2\xE8\xE2\xED\xEE\xE5 "
     "\xF3\xEF\xEE\xF2\xF0\xE5\xE1\xEB\xE5\xED\xE8\xE5",
     "attributiv Sprachgebrauch"}, // 20 attributive | атрибутивное употребление | attributiv
                                   // Sprachgebrauch
    {"n", "\xF1\xF3\xF9", "s"},                  // 21 n | сущ | s
    {"adj", "\xEF\xF0\xE8\xEB", "adj"},          // 22 adj | прил | adj
    {"v", "\xE3\xEB", "v"},                      // 23 v | гл | v
    {"pron", "\xEC\xE5\xF1\xF2", "pron"},        // 24 pron | мест | pron
    {"num", "\xF7\xE8\xF1\xEB", "num"},          // 25 num | числ | num
    {"prep", "\xEF\xF0\xE5\xE4\xEB", "pr\xE4p"}, // 26 prep | предл | präp
    {"invar", "\xED\xE5\xE8\xE7\xEC", "beug"},   // 27 invar | неизм | beug
    {"abbr", "\xF1\xEE\xEA\xF0", "abbr"},        // 28 abbr | сокр | abbr
    {"art", "\xE0\xF0\xF2", "art"},              // 29 art | арт | art
    {"conj", "\xF1\xEE\xFE\xE7", "konj"},        // 30 conj | союз | konj
    {"int", "\xEC\xE5\xE6\xE4", "int"},          // 31 int | межд | int
    {"part", "\xF7\xE0\xF1\xF2", "part"},        // 32 part | част | part
    {"adv", "\xED\xE0\xF0\xE5\xF7", "adv"},      // 33 adv | нареч | adv
    {"attr", "\xE0\xF2\xF0\xE8\xE1", "attr"},    // 34 attr | атриб | attr
    {nullptr, nullptr, nullptr},
};

const char* const kEngInnerList[] = {"-", ".", nullptr};
// No entry is the ending of another, so at most one of them fits the end of a given word, whatever
// their order.
const char* const kEngTrailingList[] = {"n't", "'m", "'re", "'s", "'ve", "'d", "'ll", nullptr};

namespace {

using velt::morf::ClassCountOf;
using velt::morf::ClassNumber;

// The first three values index the columns of EngLabelTable. The last two bound the label search,
// which must stop before the closing row because it takes the length of each cell it visits.
enum : int32_t {
    kEnglish = 0,
    kRussian = 1,
    kGerman = 2,
    kFirstLabel = 21,
    kLastLabel = 34,
};

// The groups whose nouns, adjectives and pronouns keep a case pattern in the 4th class number
// and behind it, and the group of the abbreviations (2nd class number).
enum : int16_t {
    kNouns = 0,
    // Verbs use the 4th class number for the modal mark in bit 0, not for a case pattern, so the
    // pattern methods must leave this group out.
    kVerbs = 1,
    kAdjectives = 2,
    kPersonal = 11,
    kAbbreviations = 16,
    kNamedNouns = 17,
};
// The form number decides the case for this class: form 0 is written in capitals, the others in
// small letters. A single pattern for the whole article could not express that; see
// ApplyArticleCase.
inline constexpr int16_t kCapitalisedClass = 410;
// Class numbers behind the 4th that hold the letter bitmap of a mixed pattern.
inline constexpr int32_t kBitmapFirst = 4;

int32_t ColumnOf(uint16_t langId) {
    // The order follows the language columns of EngLabelTable (English, Russian, German) and has
    // to change with them.
    static constexpr uint16_t kColumns[] = {primarylang::kEnglish, primarylang::kRussian,
                                            primarylang::kGerman};
    return velt::euro::LabelColumnOf(langId, kColumns);
}

// Chooses the description by part of speech, refined by the flags. Where two flags of a pair are
// set, the one tested first wins: a pronoun both possessive and personal gets row 5, not 6. A part
// of speech without a case of its own, such as VELT_ENG_POS_INVARIABLE, falls to row 11.
int32_t DescriptionRow(const tagArticleInfo& info) {
    const uint32_t f = info.flags;
    switch (info.category) {
    case VELT_POS_NOUN:
        return 0;
    case VELT_POS_ADJECTIVE:
        return 1;
    case VELT_POS_VERB:
        return f & VELT_ENG_MODAL ? 3 : 2;
    case VELT_POS_ADVERB:
        return 19;
    case VELT_POS_PRONOUN:
        return f & VELT_ENG_POSSESSIVE ? 5 : f & VELT_ENG_PERSONAL ? 6 : 4;
    case VELT_POS_NUMERAL:
        return f & VELT_ENG_CARDINAL ? 8 : f & VELT_ENG_ORDINAL ? 9 : 7;
    case VELT_POS_PREPOSITION:
        return 10;
    case VELT_POS_CONJUNCTION:
        return 16;
    case VELT_POS_ARTICLE:
        return f & VELT_ENG_DEFINITE ? 14 : f & VELT_ENG_INDEFINITE ? 15 : 13;
    case VELT_POS_INTERJECTION:
        return 17;
    case VELT_POS_PARTICLE:
        return 18;
    case VELT_POS_ABBREVIATION:
        return 12;
    default:
        return 11;
    }
}

// Labels ignore the flags, so a modal verb is described in row 3 but labelled "v" like other
// verbs. The default row 27 matches the default description row 11.
int32_t LabelRow(const tagArticleInfo& info) {
    switch (info.category) {
    case VELT_POS_NOUN:
        return 21;
    case VELT_POS_ADJECTIVE:
        return 22;
    case VELT_POS_VERB:
        return 23;
    case VELT_POS_ADVERB:
        return 33;
    case VELT_POS_PRONOUN:
        return 24;
    case VELT_POS_NUMERAL:
        return 25;
    case VELT_POS_PREPOSITION:
        return 26;
    case VELT_POS_CONJUNCTION:
        return 30;
    case VELT_POS_ARTICLE:
        return 29;
    case VELT_POS_INTERJECTION:
        return 31;
    case VELT_POS_PARTICLE:
        return 32;
    case VELT_POS_ABBREVIATION:
        return 28;
    default:
        return 27;
    }
}

// Tells whether a letter takes up a bit in the bitmap of a mixed pattern. It must accept the same
// letters as the last branch of the loop in GetArticleCasePattern; otherwise the bits after the
// first difference belong to the wrong letters.
bool IsCaseBitLetter(const CVELT_Morf& morf, uint8_t letter) {
    return letter != '-' && !morf.IsCaselessLetter(letter);
}

} // namespace

// Works the group out afresh from the first class number and overwrites the index stored in the
// article, so an outdated index does no harm. It also means that methods which otherwise only read
// an article still write to it.
int16_t CVELT_MorfEng::GroupOf(_VELT_Article* article) {
    article->groupIndex = FindGroup(ClassNumber(*article, 1));
    return article->groupIndex;
}

// Compares whole cells byte by byte, so case matters and the label needs no terminator: the first
// 3 bytes of "adjective" with length 3 match "adj" in row 22 and give code 2. English is searched
// before Russian; German labels are not searched. When nothing matches, the code stays -1.
tagVELTErrorCode CVELT_MorfEng::ParseClassLabel(const char* label, int16_t length, int16_t* code) {
    if (!label || !code) return VELT_E_BAD_ARGUMENT;
    *code = -1;
    // One group number for each row from 21 to 34, in row order. "attr" in row 34 is a known label
    // without a group: the answer is VELT_OK with code -1, so callers must look at the code as
    // well.
    static const int16_t kCodes[] = {0, 2, 1, 9, 12, 13, 3, 16, 4, 6, 7, 8, 10, -1};
    for (const int32_t column : {kEnglish, kRussian}) {
        for (int32_t row = kFirstLabel; row <= kLastLabel; ++row) {
            const char* cell = EngLabelTable[row][column];
            // A negative length is ruled out before the cast, which would turn it into a huge
            // size. Equal lengths also keep memcmp from reading past the end of the cell.
            if (length < 0 || std::strlen(cell) != static_cast<size_t>(length) ||
                std::memcmp(cell, label, static_cast<size_t>(length)) != 0)
                continue;
            *code = kCodes[row - kFirstLabel];
            return VELT_OK;
        }
    }
    return VELT_E_NO_INFORMATION;
}

// Lets the base make the variants, then adjusts them for the one pronoun found by the first class
// of the personal group and a 2nd class number of 1. A failure of the base is passed on before any
// variant is touched.
tagVELTErrorCode CVELT_MorfEng::ExpandVariants(_VELT_Article* article, _VELT_Article* out,
                                               int32_t* count) {
    const tagVELTErrorCode result = CVELT_Morf::ExpandVariants(article, out, count);
    if (result != VELT_OK) return result;
    if (!article || !out || !count || *count < 1) return VELT_OK;
    if (ClassNumber(*article, 1) != GetGroupFirstClass(kPersonal) || ClassNumber(*article, 2) != 1)
        return VELT_OK;
    // "I" is written with its capital in the first variant only.
    if (ClassCountOf(out[0]) < 3) out[0].classes[2] = 0;
    // The 4th place counts only once the class count reaches it, and the 3rd was set to 0 above if
    // it was not in use. A 4th class number of 1 is what GetArticleCasePattern reads as a capital
    // first letter.
    out[0].classCount = 4;
    out[0].classes[3] = 1;
    // A count of 3 takes the 4th class number out of use, so the second variant does not carry the
    // capital.
    if (*count > 1) out[1].classCount = 3;
    return VELT_OK;
}

// Decodes the pattern from the class numbers. Kind 0, left by the clearing at the start, means
// that no pattern is stored; it is the answer for no article, for groups without patterns and for
// unknown codes, all with VELT_OK. Kind 1 is a capital first letter, 2 capitals, 3 a mixture given
// letter by letter.
tagVELTErrorCode CVELT_MorfEng::GetArticleCasePattern(_VELT_Article* article,
                                                      tagCasePattern* pattern) {
    if (!pattern) return VELT_E_BAD_ARGUMENT;
    std::memset(pattern, 0, sizeof *pattern);
    if (!article) return VELT_OK;
    const int16_t group = GroupOf(article);
    const _VELT_Article word = velt::morf::TidyCopy(*article);
    const int32_t length = word.wordLength;
    // Abbreviations keep a plain code in the 2nd class number: 1 for a capital first letter, 2 for
    // the whole word in capitals. They have no length or bitmap.
    if (group == kAbbreviations) {
        if (ClassCountOf(*article) < 2) return VELT_OK;
        switch (article->classes[1]) {
        case 1:
            pattern->kind = 1;
            pattern->length = 1;
            pattern->classes[0] = VELT_CC_UPPER;
            break;
        case 2:
            pattern->kind = 2;
            pattern->length = static_cast<int16_t>(length);
            std::memset(pattern->classes, VELT_CC_UPPER, static_cast<size_t>(length));
            break;
        default:
            break;
        }
        return VELT_OK;
    }
    if (group != kNouns && group != kAdjectives && group != kPersonal && group != kNamedNouns)
        return VELT_OK;
    const int16_t fourth = ClassNumber(*article, 4);
    // The low two bits of the 4th class number are the kind and the rest encodes a length. The
    // length is cut to the word, so a number stored for a longer word cannot lead the loop below
    // past the letters.
    const int32_t n = DecodeCaseLength(fourth) < length ? DecodeCaseLength(fourth) : length;
    switch (fourth & 3) {
    case 1:
        pattern->kind = 1;
        pattern->length = 1;
        pattern->classes[0] = VELT_CC_UPPER;
        break;
    case 2:
        BuildUpperCasePattern(this, word.word, pattern, n);
        break;
    case 3: {
        pattern->kind = 3;
        pattern->length = static_cast<int16_t>(n);
        int32_t bit = 0;
        // Letters with case use up one bit each, lowest bit first, eight to a class number. For
        // "ab-c" with a bitmap of 5 (binary 101), a takes bit 0 and is upper, b takes bit 1 and is
        // lower, the hyphen takes none, and c takes bit 2 and is upper: "Ab-C".
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t letter = static_cast<uint8_t>(word.word[i]);
            if (letter == '-') {
                pattern->classes[i] = VELT_CC_HYPHEN;
            } else if (IsCaselessLetter(letter)) {
                pattern->classes[i] = 0;
            } else {
                // ClassNumber counts from 1 while the classes array counts from 0, hence the extra
                // 1: the ninth letter with case (bit 8) is read from the 6th class number, which
                // is classes[5].
                const int16_t bits = ClassNumber(*article, kBitmapFirst + 1 + bit / 8);
                pattern->classes[i] = bits >> (bit % 8) & 1 ? VELT_CC_UPPER : VELT_CC_LOWER;
                ++bit;
            }
        }
        break;
    }
    default:
        break;
    }
    return VELT_OK;
}

// Stores a pattern in the form GetArticleCasePattern reads. Groups that keep no pattern are left
// as they are with VELT_OK. Personal pronouns are among them, although the reader does decode
// their 4th class number; ExpandVariants writes it for them.
tagVELTErrorCode CVELT_MorfEng::SetArticleCasePattern(_VELT_Article* article,
                                                      const tagCasePattern* pattern) {
    if (!article || !pattern) return VELT_E_BAD_ARGUMENT;
    const int16_t group = GroupOf(article);
    if (group == kAbbreviations) {
        // Capitals over a length of 1 are the same as a capital first letter, so they are stored
        // as 1. Any other kind stores nothing and cuts the article back to its first class number.
        const int16_t c = pattern->kind == 1   ? 1
                          : pattern->kind == 2 ? (pattern->length == 1 ? 1 : 2)
                                               : 0;
        article->classCount = 1;
        if (c != 0) {
            article->classes[1] = c;
            article->classCount = 2;
        }
        return VELT_OK;
    }
    if (group != kNouns && group != kAdjectives && group != kNamedNouns) return VELT_OK;
    const int32_t length = velt::morf::WordLength(*article);
    // The pattern has a fixed place, the 4th, so unused places before it are filled with 0 instead
    // of keeping leftovers that would now count as class numbers.
    for (int32_t i = ClassCountOf(*article); i < 3; ++i)
        article->classes[i] = 0;
    article->classCount = 4;
    article->classes[3] = 0;
    // Keeps the length between 0 and the word's length, so the letter loop stays inside the word
    // even if the pattern is longer or its length is negative.
    const int32_t n =
        pattern->length < length ? (pattern->length < 0 ? 0 : pattern->length) : length;
    switch (pattern->kind) {
    case 1:
        article->classes[3] = 1;
        break;
    case 2:
        article->classes[3] = static_cast<int16_t>(2 | EncodeCaseLength(n));
        break;
    case 3: {
        article->classes[3] = static_cast<int16_t>(3 | EncodeCaseLength(n));
        std::memset(article->word + length, 0, sizeof article->word - static_cast<size_t>(length));
        // The loop below only sets bits for capitals, so old bits must be cleared first or former
        // capitals would survive.
        for (int32_t i = kBitmapFirst; i < VELT_ARTICLE_MAX_CLASSES; ++i)
            article->classes[i] = 0;
        // Only the letters the reader gives a bit take one: hyphens and caseless letters none.
        int32_t bit = 0;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t letter = static_cast<uint8_t>(article->word[i]);
            if (!IsCaseBitLetter(*this, letter)) continue;
            if ((pattern->classes[i] & 3) == VELT_CC_UPPER)
                article->classes[kBitmapFirst + bit / 8] |= static_cast<int16_t>(1 << (bit % 8));
            ++bit;
        }
        // Rounds the bits up to whole class numbers: 8 letters with case give a count of 5, 9 give
        // 6, and a word without such letters stays at 4.
        article->classCount = static_cast<int16_t>(kBitmapFirst + (bit + 7) / 8);
        break;
    }
    default:
        break;
    }
    // Only a kind outside 1 to 3 leaves the 4th class number at 0. It is then dropped, so no
    // pattern is shown by its absence; the first three places stay in use.
    if (article->classCount == 4 && article->classes[3] == 0) article->classCount = 3;
    return VELT_OK;
}

// Class 410 ignores the pattern and goes by the form number alone. In the other classes the given
// pattern is applied to the text in place, whatever the form.
tagVELTErrorCode CVELT_MorfEng::ApplyArticleCase(_VELT_Article* article, char* text, int32_t form,
                                                 const tagCasePattern* pattern) {
    CVELT_IChar* chars = CharClass();
    if (!article || !text || !chars) return VELT_E_BAD_ARGUMENT;
    if (ClassNumber(*article, 1) == kCapitalisedClass) {
        if (form == 0)
            chars->ToUpper(text);
        else
            chars->ToLower(text);
        return VELT_OK;
    }
    return chars->ApplyCasePattern(text, pattern);
}

// Answers VELT_OK even for no article or an unknown group, leaving the part of speech at
// VELT_POS_NONE, so callers must test the category and not only the result. Within a group that
// covers several kinds of word, the first class number sets the finer flags.
tagVELTErrorCode CVELT_MorfEng::GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) {
    if (!info) return VELT_E_BAD_ARGUMENT;
    *info = {VELT_POS_NONE, 0, 0, 0};
    if (!article) return VELT_OK;
    const int16_t group = GroupOf(article);
    const int16_t first = ClassNumber(*article, 1);
    switch (group) {
    case kNouns:
    case kNamedNouns:
        info->category = VELT_POS_NOUN;
        break;
    case kVerbs:
        info->category = VELT_POS_VERB;
        if (ClassNumber(*article, 4) & 1) info->flags |= VELT_ENG_MODAL;
        break;
    case kAdjectives: {
        info->category = VELT_POS_ADJECTIVE;
        tagVELT_Forms forms;
        // An adjective counts as invariable when it has at least two forms and all equal the
        // first. A single form proves nothing and a missing one counts as different. If the forms
        // cannot be had, the flag stays unset and the method still succeeds.
        if (GetCasedForms(article, &forms) == VELT_OK && forms.count > 1 && forms.forms[0]) {
            bool same = true;
            for (int16_t i = 1; i < forms.count && same; ++i)
                same = forms.forms[i] && std::strcmp(forms.forms[i], forms.forms[0]) == 0;
            if (same) info->flags |= VELT_ENG_INVARIABLE;
        }
        break;
    }
    case 3:
        info->category = VELT_ENG_POS_INVARIABLE;
        break;
    case 4:
    case 5:
        info->category = VELT_POS_ARTICLE;
        if (first == 401) info->flags |= VELT_ENG_DEFINITE;
        if (first == 402) info->flags |= VELT_ENG_INDEFINITE;
        break;
    case 6:
        info->category = VELT_POS_CONJUNCTION;
        break;
    case 7:
        info->category = VELT_POS_INTERJECTION;
        break;
    case 8:
        info->category = VELT_POS_PARTICLE;
        break;
    case 9:
        info->category = VELT_POS_PRONOUN;
        if (first == 406) info->flags |= VELT_ENG_INVARIABLE;
        break;
    case 10:
        info->category = VELT_POS_ADVERB;
        break;
    case kPersonal:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_ENG_PERSONAL;
        break;
    case 12:
        info->category = VELT_POS_NUMERAL;
        if (first == 420) info->flags |= VELT_ENG_CARDINAL;
        if (first == 421) info->flags |= VELT_ENG_ORDINAL;
        break;
    case 13:
        info->category = VELT_POS_PREPOSITION;
        break;
    case 14:
        info->category = VELT_POS_VERB;
        // The mark goes into extra, not flags, and DescriptionRow looks at flags alone, so these
        // words are described as plain verbs.
        info->extra |= VELT_ENG_VERB_MARK;
        break;
    case 15:
        info->category = VELT_POS_PRONOUN;
        info->flags |= VELT_ENG_POSSESSIVE;
        break;
    case kAbbreviations:
        info->category = VELT_POS_ABBREVIATION;
        break;
    default:
        break;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_MorfEng::DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                                uint16_t langId, char* text, char* label,
                                                int32_t textSize, int32_t labelSize) {
    // The column is settled once by ColumnOf and handed in, so the description does not look at
    // the language again. CopyCut receives the size of the output along with the text.
    const auto describe = [](const tagArticleInfo& own, int32_t column, char* out, int32_t size) {
        velt::morf::CopyCut(out, size, EngLabelTable[DescriptionRow(own)][column]);
    };
    // Finding the information never fails here: no article leaves part of speech -1.
    return velt::euro::DescribeInColumn(this, article, info, ColumnOf(langId), EngLabelTable, text,
                                        label, textSize, labelSize, describe, LabelRow);
}

uint32_t CVELT_MorfEng::GetArticleCode(_VELT_Article* article) {
    if (!article) return 0;
    // Asking GroupOf again keeps the choice for verbs from resting on an outdated group index in
    // the article.
    return ComputeArticleCode(this, article, 1,
                              GroupOf(article) == kVerbs ? 3 : VELT_CODE_NEXT_FORM);
}

tagVELTErrorCode CVELT_MorfEng::EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) {
    // A list with nothing but its closing null: English gives no entries for the place between the
    // inner and the trailing list. Being static, it outlives the call, as the other two lists do.
    static const char* const kNone[] = {nullptr};
    return CreateEnumWF(nullptr, out, CharClass(), word, flags, kEngInnerList, kNone,
                        kEngTrailingList);
}

// ---- factory ----

CVELT_FactoryMorfEng::CVELT_FactoryMorfEng(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_FactoryMorf(outer, source) {
    // Done in the constructor, so the groups have been handed to the base before CreateObject can
    // be called on this factory.
    PresetGroups(kEngPresetGroups, VELT_ENG_PRESET_GROUPS);
}

CVELT_IUnknown* CVELT_FactoryMorfEng::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_MorfEng, CVELT_IMorf>(outer, kind, VELT_CID_MORF);
}
