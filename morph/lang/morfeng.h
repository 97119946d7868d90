// The English morphology: the grammatical information of the English paradigm groups, the
// capital-letter pattern an English article keeps in its class numbers, the description texts
// and short class labels, and the word-form enumerator over the English affix lists (words split
// at hyphens and periods and lose their contracted endings before they are looked up).
//
// Groups of a headerless section (the factory's preset): 0 nouns, 1 verbs, 2 adjectives,
// 3 invariable words, 4 and 5 articles (401, 402), 6 conjunctions, 7 interjections, 8 particles,
// 9 pronouns (406), 10 adverbs, 11 personal pronouns, 12 numerals (420, 421), 13 prepositions,
// 14 verbs by person, 15 possessive pronouns, 16 abbreviations; a dictionary with a MORF header
// may add group 17 (nouns with case rules).
#pragma once

#include <cstdint>

#include "morph/morftables.h"

// Bits of the English article information.
inline constexpr uint32_t VELT_ENG_INVARIABLE = 0x2;
inline constexpr uint32_t VELT_ENG_PERSONAL = 0x4000;
inline constexpr uint32_t VELT_ENG_POSSESSIVE = 0x8000;
inline constexpr uint32_t VELT_ENG_CARDINAL = 0x10000;
inline constexpr uint32_t VELT_ENG_ORDINAL = 0x20000;
inline constexpr uint32_t VELT_ENG_MODAL = 0x200000;
inline constexpr uint32_t VELT_ENG_DEFINITE = 0x400000;
inline constexpr uint32_t VELT_ENG_INDEFINITE = 0x800000;
// Extra flags: the verbs of group 14.
inline constexpr uint32_t VELT_ENG_VERB_MARK = 0x1;

// Part of speech 11 of the English information: an invariable word.
inline constexpr int32_t VELT_ENG_POS_INVARIABLE = 11;

// The preset group table of a MORF section without header.
inline constexpr int VELT_ENG_PRESET_GROUPS = 17;
extern const tagMorfGroup kEngPresetGroups[VELT_ENG_PRESET_GROUPS];

// The label table: English, Russian (code page 1251) and German (1252) columns; rows 0-20 the
// descriptions, rows 21-34 the short class labels; a row of none closes it.
inline constexpr int VELT_ENG_LABEL_ROWS = 35;
extern const char* const EngLabelTable[VELT_ENG_LABEL_ROWS + 1][3];

// The English lists the word-form enumerator splits by (none-terminated): joiners 1 "-" and
// 2 ".", no leading list, the trailing contractions "n't" "'m" "'re" "'s" "'ve" "'d" "'ll".
extern const char* const kEngInnerList[];
extern const char* const kEngTrailingList[];

// The letter count of a case kind 2 or 3 in the 4th class number: bits 3-7 the count modulo
// 32, bit 2 set from 32 on.
constexpr int16_t EncodeCaseLength(int32_t n) {
    return static_cast<int16_t>((n % 32) << 3 | (n >= 32 ? 4 : 0));
}
constexpr int32_t DecodeCaseLength(int32_t value) {
    return ((value & 0xFF) >> 3) + 32 * ((value >> 2) & 1);
}

class CVELT_MorfEng : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    // The group of the first of rows 21-34 equal to the text (English, then Russian column);
    // "attr" is known but has no class (code -1). 63 when none matches, 50 without a text.
    tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) override;
    // The base's variants; a personal pronoun of the first class of group 11 with second class
    // number 1 keeps its capital initial in the first variant.
    tagVELTErrorCode ExpandVariants(_VELT_Article* article, _VELT_Article* out,
                                    int32_t* count) override;
    // The case kept in class numbers 4 and on (groups 0, 2, 11, 17) or 2 (group 16); 0.
    tagVELTErrorCode GetArticleCasePattern(_VELT_Article* article,
                                           tagCasePattern* pattern) override;
    // Writes the pattern back so that GetArticleCasePattern reads it the same (groups 0, 2, 17
    // and 16); other groups are left alone. 0.
    tagVELTErrorCode SetArticleCasePattern(_VELT_Article* article,
                                           const tagCasePattern* pattern) override;
    // Class 410 shows form 0 in capitals and the others small; every other article takes the
    // pattern.
    tagVELTErrorCode ApplyArticleCase(_VELT_Article* article, char* text, int32_t form,
                                      const tagCasePattern* pattern) override;
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    // English keeps nothing of the information in its articles.
    tagVELTErrorCode SetArticleInfo(_VELT_Article*, const tagArticleInfo*) override {
        return VELT_OK;
    }
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                     uint16_t langId, char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override;
    // The article code over the cased forms, with the third form as second form for verbs.
    uint32_t GetArticleCode(_VELT_Article* article) override;
    // The base enumerator over the English lists.
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;

protected:
    ~CVELT_MorfEng() = default;

private:
    // The group of the article's first class number, stored into the article.
    int16_t GroupOf(_VELT_Article* article);
};

class CVELT_FactoryMorfEng : public CVELT_FactoryMorf {
public:
    // The factory base, then the 17 preset groups.
    CVELT_FactoryMorfEng(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

    // Kind 27 a CVELT_MorfEng with the outer object; none for every other kind.
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;

protected:
    ~CVELT_FactoryMorfEng() = default;
};
