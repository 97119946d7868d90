// The French morphology: the grammatical information of the ten French paradigm groups (the
// group gives the part of speech, the low byte of the fourth class number, the detail byte,
// further bits), its descriptions and short class labels in four languages, the French lists
// of the word-form enumerator and the elision rules of the analysis.
//
// Groups: 0 nouns, 1 adjectives, 2 pronominal adjectives, 3 verbs, 4 reflexive verbs,
// 5 articles, 6 personal pronouns, 7 ordinal numerals, 8 invariable words (by class number),
// 9 abbreviations.
#pragma once

#include <cstdint>

#include "morph/lang/morfita.h" // tagItaArticleRecord, MatchArticleRecord
#include "morph/morftables.h"

// Bits of the French article information besides the base's noun genders (0x10, 0x20).
inline constexpr uint32_t VELT_FRA_PERSONAL = 0x4000;
inline constexpr uint32_t VELT_FRA_PRONOMINAL_ADJECTIVE = 0x8000;
inline constexpr uint32_t VELT_FRA_CARDINAL = 0x10000;
inline constexpr uint32_t VELT_FRA_ORDINAL = 0x20000;
inline constexpr uint32_t VELT_FRA_VERB_DETAIL1 = 0x100000;
inline constexpr uint32_t VELT_FRA_VERB_DETAIL0 = 0x200000;
inline constexpr uint32_t VELT_FRA_REFLEXIVE = 0x40000000;
// Extra flags.
inline constexpr uint32_t VELT_FRA_CLASS_264 = 0x1;
inline constexpr uint32_t VELT_FRA_CLASS_263 = 0x2;
inline constexpr uint32_t VELT_FRA_VERB_DETAIL2 = 0x4;
inline constexpr uint32_t VELT_FRA_VERB_DETAIL3 = 0x8;

enum tagFraGroup : int16_t {
    VELT_FRA_NOUN = 0,
    VELT_FRA_ADJECTIVE = 1,
    VELT_FRA_PRONOMINAL = 2,
    VELT_FRA_VERB = 3,
    VELT_FRA_REFLEXIVE_VERB = 4,
    VELT_FRA_ARTICLE = 5,
    VELT_FRA_PERSONAL_PRONOUN = 6,
    VELT_FRA_ORDINAL_NUMERAL = 7,
    VELT_FRA_INVARIABLE = 8,
    VELT_FRA_ABBREVIATION = 9,
};

// The label table: English, French (code page 1252), Russian (1251) and German (1252) columns;
// rows 0-21 the descriptions ("%s" takes a further text), rows 22-37 the short class labels.
inline constexpr int VELT_FRA_LABEL_ROWS = 38;
inline constexpr int VELT_FRA_LABEL_COLUMNS = 4;
extern const char* const FraLabelTable[VELT_FRA_LABEL_ROWS][VELT_FRA_LABEL_COLUMNS];
// The column of a LANGID's primary language: 0 English (also every other language), 1 French,
// 2 Russian, 3 German.
int32_t FraLabelColumnOf(uint16_t langId);

struct tagAnalysisItem;

// The French lists of the word-form enumerator (internal code, none-terminated): the joiners
// (1 "-", 2 ".", 3 "-t-"), the 13 elisions and the 4 ordinal endings.
extern const char* const kFraInnerList[];
extern const char* const kFraLeadingList[];
extern const char* const kFraTrailingList[];
inline constexpr int VELT_FRA_LEADING_COUNT = 13;
inline constexpr int VELT_FRA_TRAILING_COUNT = 4;

class CVELT_MorfFra : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    // The code of the first of rows 22-37 equal to the label (English, French, then Russian
    // column; the German one is not searched): the group in the low byte, a noun's gender or
    // an invariable word's class offset in the high byte. 63 when none matches (code -1), 50
    // for a missing label or code.
    tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) override;
    // The base's information, then the part of speech and bits of the article's group.
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    // The base's (the genders of nouns), then the detail bits of a verb of group 3.
    tagVELTErrorCode SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) override;
    // Either output may be none; each is cut to its size and always terminated.
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                     uint16_t langId, char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override;
    // The French enumerator (CreateEnumWFFra) over the French lists.
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;
    // The elision rules: an elided word stands before a vowel or mute h and a word of a kind it
    // suits; an ordinal ending only after a stem the dictionary does not know. Accepted readings
    // are the base's; a refused one gives the capacity 0 and 0. 50 for item numbers outside the
    // items, 6 when the working copy cannot be made.
    tagVELTErrorCode FinishAnalysis(const tagAnalysisItem* raw, int32_t count, tagAnalysisItem* out,
                                    int32_t* capacity) override;

protected:
    ~CVELT_MorfFra() = default;
};
