// The Spanish morphology (1034): the grammatical information of the Spanish paradigm groups, its
// descriptions and short class labels, the enumerator that takes the object pronouns off a verb
// (dámelo, sentaos) and the accent rules that judge such a split (morph/lang/enumwfesp.cpp).
//
// Groups: 0 nouns, 1 verbs, 2 adjectives, 3 adjectives (extra flag 4), 4 articles, 5 personal
// and 6 other pronouns, 7 cardinal and 8 ordinal numerals, 9 adverbs, 10 invariable words (by
// class number: 422 preposition, 423 conjunction, 424 interjection), 11 abbreviations.
#pragma once

#include <cstdint>

#include "morph/morftables.h"

// Bits of the Spanish article information besides the base's noun genders (0x10, 0x20).
inline constexpr uint32_t VELT_ESP_PERSONAL = 0x4000;
inline constexpr uint32_t VELT_ESP_CARDINAL = 0x10000;
inline constexpr uint32_t VELT_ESP_ORDINAL = 0x20000;
inline constexpr uint32_t VELT_ESP_REFLEXIVE = 0x40000000;
// Extra flags: a reflexive verb without forms 7 and 8 (described with "se" alone); an adjective
// of group 3.
inline constexpr uint32_t VELT_ESP_SE_ONLY = 2;
inline constexpr uint32_t VELT_ESP_SECOND_ADJECTIVE = 4;

enum tagEspGroup : int16_t {
    VELT_ESP_NOUN = 0,
    VELT_ESP_VERB = 1,
    VELT_ESP_ADJECTIVE = 2,
    VELT_ESP_ADJECTIVE2 = 3,
    VELT_ESP_ARTICLE = 4,
    VELT_ESP_PERSONAL_PRONOUN = 5,
    VELT_ESP_PRONOUN = 6,
    VELT_ESP_CARDINAL_NUMERAL = 7,
    VELT_ESP_ORDINAL_NUMERAL = 8,
    VELT_ESP_ADVERB = 9,
    VELT_ESP_INVARIABLE = 10,
    VELT_ESP_ABBREVIATION = 11,
};

// The label table: English, Spanish (code page 1252) and Russian (1251) columns; rows 0-20 the
// description texts ("%s" takes a qualifier), rows 21-35 the short class labels.
inline constexpr int VELT_ESP_LABEL_ROWS = 36;
extern const char* const EspLabelTable[VELT_ESP_LABEL_ROWS][3];
// The column of a LANGID's primary language: 0 English (also every other language), 1 Spanish,
// 2 Russian.
int32_t EspLabelColumnOf(uint16_t langId);

// The enumerator lists (internal code, none-terminated): the joiners "-" and ".", and the 45
// pronouns written onto a verb; entries 11-14 ("ámonos", "émonos", "ímonos", "os") stand for the
// verb letters "amos", "emos", "imos" and "d" that the verb loses before them.
extern const char* const kEspInnerList[];
extern const char* const kEspTrailingList[];
inline constexpr int VELT_ESP_TRAILING_COUNT = 45;

class CVELT_MorfEsp : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    // The code of the first of rows 21-35 equal to the text (English, then Spanish column): the
    // group in the low byte, a noun's gender or an invariable word's class offset above it. 63
    // when none matches (code -1), 50 for a missing label or code.
    tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) override;
    // The base's information, then the part of speech and bits of the article's group.
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    // The base's; a verb's reflexive flag goes to bit 0 of its fourth class number.
    tagVELTErrorCode SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) override;
    // Either output may be none; each is cut to its size and always terminated.
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                     uint16_t langId, char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override;
    // The Spanish enumerator (CreateEnumWFEsp) over the Spanish lists.
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;
    // A verb with pronouns written onto it must carry its written accent where the number of
    // pronouns puts it. An accepted reading is the base's; a refused one gives the capacity 0
    // and 0. 50 for item numbers outside the items, 6 when the working copy cannot be made.
    tagVELTErrorCode FinishAnalysis(const tagAnalysisItem* raw, int32_t count, tagAnalysisItem* out,
                                    int32_t* capacity) override;

protected:
    ~CVELT_MorfEsp() = default;
};
