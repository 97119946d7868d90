// The Portuguese morphology (European 2070 and Brazilian 1046): the grammatical information of
// the Portuguese paradigm groups, its descriptions and short class labels, the enumerator over
// the Portuguese clitic lists and the rules that judge clitic pronouns, mesoclisis and
// hyphenated compounds (morph/lang/finishprt.cpp).
//
// Groups: 0 nouns, 1 verbs, 2 irregular verbs, 3 adjectives, 4 articles, 5 personal and
// 6 possessive pronouns, 7 cardinal and 8 ordinal numerals, 9 and 10 invariable words (by class
// number: 520 adverb, 522 preposition, 523 conjunction, 524 interjection), 11 abbreviations.
#pragma once

#include <cstdint>

#include "morph/morftables.h"

// Bits of the Portuguese article information besides the base's noun genders (0x10, 0x20).
inline constexpr uint32_t VELT_PRT_PERSONAL = 0x4000;
inline constexpr uint32_t VELT_PRT_POSSESSIVE = 0x8000;
inline constexpr uint32_t VELT_PRT_CARDINAL = 0x10000;
inline constexpr uint32_t VELT_PRT_ORDINAL = 0x20000;
// A verb whose forms 59-61 (group 1) or 63-65 (group 2) all exist.
inline constexpr uint32_t VELT_PRT_FULL_PARADIGM = 0x100000;
inline constexpr uint32_t VELT_PRT_PRONOMINAL = 0x40000000;
// Further flags: a preposition labelled as an article.
inline constexpr uint32_t VELT_PRT_ARTICLE_LABEL = 2048;
// Extra flags.
inline constexpr uint32_t VELT_PRT_IRREGULAR = 0x10;

enum tagPrtGroup : int16_t {
    VELT_PRT_NOUN = 0,
    VELT_PRT_VERB = 1,
    VELT_PRT_IRREGULAR_VERB = 2,
    VELT_PRT_ADJECTIVE = 3,
    VELT_PRT_ARTICLE = 4,
    VELT_PRT_PERSONAL_PRONOUN = 5,
    VELT_PRT_POSSESSIVE_PRONOUN = 6,
    VELT_PRT_CARDINAL_NUMERAL = 7,
    VELT_PRT_ORDINAL_NUMERAL = 8,
    VELT_PRT_INVARIABLE_OTHER = 9,
    VELT_PRT_INVARIABLE = 10,
    VELT_PRT_ABBREVIATION = 11,
};

// The label table: English, Portuguese (code page 1252) and Russian (1251) columns; rows 0-21
// the description texts ("%0" takes a qualifier), rows 22-37 the short class labels.
inline constexpr int VELT_PRT_DESCRIPTION_ROWS = 38;
extern const char* const PrtLabelTable[VELT_PRT_DESCRIPTION_ROWS][3];
// The column of a LANGID's primary language: 0 English (also every other language),
// 1 Portuguese, 2 Russian.
int32_t PrtLabelColumnOf(uint16_t langId);

// The Portuguese enumerator lists (internal code, none-terminated): the 24 joiners ("-" and the
// pronouns between a future stem and its ending), the leading "ex-" and the 44 trailing pronouns.
extern const char* const kPrtInnerList[];
extern const char* const kPrtLeadingList[];
extern const char* const kPrtTrailingList[];
inline constexpr int VELT_PRT_INNER_COUNT = 24;
inline constexpr int VELT_PRT_TRAILING_COUNT = 44;

struct tagAnalysisItem;

// 1 for a missing text, or when the text after its first k letters is one of the 44 future and
// conditional endings; else 0 (also when k lies past the text's end).
int IsFutureEnding(const char* text, int32_t k);
// When the pattern holds two "%" and a "-" after the second, cuts as many letters as stand
// between them from the end of the reading's form text (at most all of it). 1 when both "%"
// were found, else 0 and nothing changed.
int StripRestoredLetters(tagAnalysisItem* reading, const char* pattern);

class CVELT_MorfPrt : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    // The code of the first of rows 22-37 equal to the text (English, then Portuguese column):
    // the group in the low byte, a noun's gender or an invariable word's class offset above it.
    // 63 when none matches (code -1), 50 for a missing label or code.
    tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) override;
    // The base's information, then the part of speech and bits of the article's group.
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    // Either output may be none; each is cut to its size and always terminated.
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                     uint16_t langId, char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override;
    // The Portuguese enumerator (CreateEnumWFPrt) over the Portuguese lists.
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;
    // The Portuguese rules over a raw reading: the clitic pronoun of each segment must suit its
    // verb form, a merged mesoclisis its pronoun and ending, hyphenated parts each other. An
    // accepted reading is the base's; a refused one gives the capacity 0 and 0. 50 for item
    // numbers outside the items, 6 when the working copy cannot be made.
    tagVELTErrorCode FinishAnalysis(const tagAnalysisItem* raw, int32_t count, tagAnalysisItem* out,
                                    int32_t* capacity) override;

protected:
    ~CVELT_MorfPrt() = default;
};
