// The Italian morphology: the grammatical information of the Italian paradigm groups (the group
// gives the part of speech, the low byte of the fourth class number, the detail byte, further
// bits), its description texts and the short class labels of the word-entry notation.
//
// Groups: 0 nouns, 1 verbs, 2 adjectives, 3 articles, 4 personal pronouns, 5 pronouns,
// 6 possessive, indefinite and demonstrative pronouns, 7 verbs of the second verb group,
// 8 adverbs, 9 ordinal numerals, 10 invariable words (by class number), 11 numerals,
// 12 adjectives and 13 adverbs of the second groups, 14 abbreviations.
#pragma once

#include <cstdint>

#include "morph/morftables.h"

// Bits of the Italian article information besides the base's noun genders (0x10, 0x20).
inline constexpr uint32_t VELT_ITA_NOUN_THIRD = 0x40;
inline constexpr uint32_t VELT_ITA_PRONOUN_GROUP5 = 0x80;
inline constexpr uint32_t VELT_ITA_PERSONAL = 0x4000;
inline constexpr uint32_t VELT_ITA_POSSESSIVE = 0x8000;
inline constexpr uint32_t VELT_ITA_CARDINAL = 0x10000;
inline constexpr uint32_t VELT_ITA_ORDINAL = 0x20000;
inline constexpr uint32_t VELT_ITA_VERB_DETAIL1 = 0x100000;
inline constexpr uint32_t VELT_ITA_VERB_DETAIL0 = 0x200000;
inline constexpr uint32_t VELT_ITA_DEMONSTRATIVE = 0x400000;
inline constexpr uint32_t VELT_ITA_INDEFINITE = 0x800000;
inline constexpr uint32_t VELT_ITA_SECOND_GROUP = 0x8000000;
inline constexpr uint32_t VELT_ITA_REFLEXIVE = 0x40000000;
// Further flags.
inline constexpr uint32_t VELT_ITA_ARTICULATED = 0x800;
// Extra flags.
inline constexpr uint32_t VELT_ITA_VERB_DETAIL2 = 0x4;
inline constexpr uint32_t VELT_ITA_VERB_DETAIL3 = 0x8;
inline constexpr uint32_t VELT_ITA_SECOND_VERB_GROUP = 0x10;
inline constexpr uint32_t VELT_ITA_NUMERAL_GROUP11 = 0x20;

// The paradigm groups the rules name.
enum tagItaGroup : int16_t {
    VELT_ITA_NOUN = 0,
    VELT_ITA_VERB = 1,
    VELT_ITA_ADJECTIVE = 2,
    VELT_ITA_ARTICLE = 3,
    VELT_ITA_PERSONAL_PRONOUN = 4,
    VELT_ITA_PRONOUN = 5,
    VELT_ITA_DETERMINER = 6,
    VELT_ITA_VERB2 = 7,
    VELT_ITA_ADVERB = 8,
    VELT_ITA_ORDINAL_NUMERAL = 9,
    VELT_ITA_INVARIABLE = 10,
    VELT_ITA_NUMERAL = 11,
    VELT_ITA_ADJECTIVE2 = 12,
    VELT_ITA_ADVERB2 = 13,
    VELT_ITA_ABBREVIATION = 14,
};

// The label table: English, Italian (code page 1252) and Russian (1251) columns; rows 0-23 the
// description templates and words ("%0" takes a second text), rows 24-39 the short class labels;
// an empty row closes it.
inline constexpr int VELT_ITA_LABEL_ROWS = 40;
inline constexpr int VELT_ITA_LABEL_COLUMNS = 3;
extern const char* const ItaLabelTable[VELT_ITA_LABEL_ROWS + 1][VELT_ITA_LABEL_COLUMNS];
// The column of a LANGID's primary language: 0 English (also every other language), 1 Italian,
// 2 Russian.
int32_t ItaLabelColumnOf(uint16_t langId);

struct tagAnalysisItem;

// The Italian lists the word-form enumerator splits by (internal code, none-terminated): the
// joiners (1 "-", 2 ".", 3 "'", 4 "-e-", 5 "-ed-", 6 "mila"), the 43 leading and the 50 trailing
// affixes. Joiner number 7 stands for an apostrophe after which a vowel was restored.
extern const char* const kItaInnerList[];
extern const char* const kItaLeadingList[];
extern const char* const kItaTrailingList[];
inline constexpr int VELT_ITA_LEADING_COUNT = 43;
inline constexpr int VELT_ITA_TRAILING_COUNT = 50;
inline constexpr uint8_t VELT_ITA_JOINER_RESTORED = 7;

// A fixed article the rules compare with: its word, class-number count and class numbers.
struct tagItaArticleRecord {
    const char* word;
    int16_t classCount;
    int16_t classes[4];
};
// 1 when the article's word, class-number count and class numbers are the record's, else 0.
int MatchArticleRecord(const tagItaArticleRecord& record, const _VELT_Article& article);
// The clitic class of a trailing-affix number: 1 every clitic pronoun (1-45), 2 the simple ones,
// 4 those of 1-23 and 30-41.
uint32_t ClassifyItalianClitic(int32_t trailing);

class CVELT_MorfIta : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    // The code of the first of rows 24-39 equal to the text (English, Italian, then Russian
    // column): the group in the low byte, a noun's gender or an invariable word's class offset
    // in the high byte. 63 when none matches (code -1), 50 for a missing label or code.
    tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) override;
    // The base's information, then the part of speech and bits of the article's group.
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    // Writes the group's bits into the detail byte; without info clears bits 0-3 (0-4 for
    // verbs).
    tagVELTErrorCode SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) override;
    // Either output may be none; each is cut to its size and always terminated.
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                     uint16_t langId, char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override;

    // The Italian enumerator (CreateEnumWFIta) over the Italian lists and the morphology's
    // character class.
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;
    // The Italian rules over a raw reading: each segment's affixes must suit its stem (clitics
    // behind verb forms, elided articles and prepositions before their words, numeral endings),
    // each joiner the two words it joins. Accepted readings, with their rewritten stems, are the
    // base's; a refused one gives the capacity 0 and 0. 50 for item numbers outside the items,
    // 6 when the working copy cannot be made.
    tagVELTErrorCode FinishAnalysis(const tagAnalysisItem* raw, int32_t count, tagAnalysisItem* out,
                                    int32_t* capacity) override;
    // 1 when both articles are of group 2 or 12 and one of the group's form pairs (a, b) has a
    // among the first five of A's matches and b among B's.
    int HaveFormPair(const _VELT_Article& a, const _VELT_Article& b, const tagMatchRecord* matchesA,
                     int32_t countA, const tagMatchRecord* matchesB, int32_t countB);

protected:
    ~CVELT_MorfIta() = default;
};
