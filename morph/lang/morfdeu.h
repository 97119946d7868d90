// The German morphology: the grammatical information a German article keeps in its paradigm
// group and class numbers, the short class labels, the descriptions in English, German and
// Russian, the participles of strong and weak verbs used as adjectives, the German word-form
// enumerator and the check of hyphenated readings against the parts' additional information.
//
// Groups: 0 nouns (0-99), 1 strong verbs (100-149), 2 weak verbs (150-199), 3 modal verbs
// (200-209), 4 verbs of group 4 (210-229), 5 adjectives (300-399; 302 the participles' class),
// 6 personal pronouns, 7 pronominal substantives, 8 pronominal adjectives, 9 articles,
// 10 ordinal numerals, 11 prepositions, 12 adverbs, 13 invariable words by class (950 numeral,
// 951 conjunction, 952 particle, 953 interjection, 955 invariable), 14 abbreviations.
#pragma once

#include <cstdint>

#include "morph/morftables.h"

// Bits of the German article information.
inline constexpr uint32_t VELT_DEU_INVARIABLE = 0x2;
inline constexpr uint32_t VELT_DEU_MASCULINE = 0x10;
inline constexpr uint32_t VELT_DEU_FEMININE = 0x20;
inline constexpr uint32_t VELT_DEU_NEUTER = 0x40;
inline constexpr uint32_t VELT_DEU_GENDERS = 0x70;
inline constexpr uint32_t VELT_DEU_PRONOMINAL_NOUN = 0x80;
inline constexpr uint32_t VELT_DEU_SINGULAR = 0x400;
inline constexpr uint32_t VELT_DEU_PLURAL = 0x800;
inline constexpr uint32_t VELT_DEU_QUALITATIVE = 0x1000;
inline constexpr uint32_t VELT_DEU_RELATIVE = 0x2000;
inline constexpr uint32_t VELT_DEU_PERSONAL = 0x4000;
inline constexpr uint32_t VELT_DEU_PRONOMINAL_ADJECTIVE = 0x8000;
inline constexpr uint32_t VELT_DEU_NUMERAL_950 = 0x10000;
inline constexpr uint32_t VELT_DEU_ORDINAL = 0x20000;
inline constexpr uint32_t VELT_DEU_INDEFINITE = 0x400000;
inline constexpr uint32_t VELT_DEU_DEFINITE = 0x800000;
inline constexpr uint32_t VELT_DEU_WEAK = 0x1000000;
inline constexpr uint32_t VELT_DEU_STRONG = 0x2000000;
inline constexpr uint32_t VELT_DEU_MIXED = 0x4000000;
inline constexpr uint32_t VELT_DEU_MODAL = 0x80000000;
// Extra flags: the verbs of group 4.
inline constexpr uint32_t VELT_DEU_VERB_MARK = 0x1;

// The paradigm groups the rules name.
enum tagDeuGroup : int16_t {
    VELT_DEU_NOUN = 0,
    VELT_DEU_STRONG_VERB = 1,
    VELT_DEU_WEAK_VERB = 2,
    VELT_DEU_MODAL_VERB = 3,
    VELT_DEU_VERB4 = 4,
    VELT_DEU_ADJECTIVE = 5,
    VELT_DEU_PERSONAL_PRONOUN = 6,
    VELT_DEU_PRONOUN_NOUN = 7,
    VELT_DEU_PRONOUN_ADJECTIVE = 8,
    VELT_DEU_ARTICLE = 9,
    VELT_DEU_NUMERAL = 10,
    VELT_DEU_PREPOSITION = 11,
    VELT_DEU_ADVERB = 12,
    VELT_DEU_INVARIABLE_WORD = 13,
    VELT_DEU_ABBREVIATION = 14,
};

// The class the participles take as adjectives.
inline constexpr int16_t VELT_DEU_PARTICIPLE_CLASS = 302;
// The verb forms of the participles: strong verbs 19 and 20, weak verbs 14 and 15.
extern const int16_t DeuParticipleForms[4];

// The label table: English, German (code page 1252) and Russian (1251) columns; rows 0-36 the
// descriptions, rows 37-56 the short labels; a row of none closes it.
inline constexpr int VELT_DEU_LABEL_ROWS = 57;
extern const char* const DeuLabelTable[VELT_DEU_LABEL_ROWS + 1][3];

// The German joiner list of the word-form enumerator: 1 "-".
extern const char* const kDeuInnerList[];

class CVELT_MorfDeu : public CVELT_Morf {
public:
    // Places of the two components the German rules keep between EnumForms and FinishAnalysis.
    static constexpr int kRuleComponents = 2;
    static constexpr int kKeptEnumerator = 0;
    static constexpr int kKeptAddInfo = 1;

    using CVELT_Morf::CVELT_Morf;

    // The component in place i (0 or 1), none outside; no reference is added.
    CVELT_IUnknown* RuleComponent(int i) const;
    // Replaces the component in place i, taking a reference on the new one; 50 for another i.
    tagVELTErrorCode SetRuleComponent(int i, CVELT_IUnknown* component);

    // The group of the class number; for nouns the negated gender code, for invariable words
    // the negated class code. -1 without an article.
    int16_t FindGroupOf(int16_t classNumber, const _VELT_Article* article) override;
    // The code of the first of rows 37-56 equal to the text (English, then German column): the
    // group in the low byte, a noun's genders or an invariable word's class offset in the high
    // byte; "pl" is known but has no class (-1). 63 when none matches, 50 without a text.
    tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) override;
    // Part of speech and bits by the group of the first class number (stored in the article);
    // a class in no group gives part of speech -1.
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    // Nouns: the genders into the 4th class number (none: all three; no info: none); strong,
    // weak and modal verbs get four class numbers. 0.
    tagVELTErrorCode SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) override;
    // Either output may be none; each is cut to its size and always terminated. 0.
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                     uint16_t langId, char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override;
    // The German enumerator; keeps it and the additional information (none when the dictionary
    // has none) for FinishAnalysis. The creator's failure changes nothing kept.
    // The adjectives (class 302) of a strong or weak verb's participles, with their verb form
    // as form number; 54 with the count of all when they do not fit, the error of a prefix that
    // does not fit. Other verbs and words: none.
    tagVELTErrorCode GetExtraArticles(_VELT_Article* article, _VELT_Article* out,
                                      int32_t* count) override;
    // The reading (0 or 1 in out) of a word that is a participle of the verb used as an
    // adjective; code: bits 1-5 the participle selectors, bits 6 and up the participle's length.
    // 54 when one was found but there is no room.
    tagVELTErrorCode AnalyseSpecialForm(const char* word, uint32_t code, tagAnalysisItem* item,
                                        tagAnalysisItem* out, int32_t* count,
                                        uint32_t flags) override;
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;
    // A reading whose parts' records lack "RR", or whose hyphen joins anything but nouns and
    // adjectives, is refused (capacity 0, answer 0); the others are the base's. 50 for item
    // numbers outside the items.
    tagVELTErrorCode FinishAnalysis(const tagAnalysisItem* raw, int32_t count, tagAnalysisItem* out,
                                    int32_t* capacity) override;

protected:
    ~CVELT_MorfDeu();

private:
    CVELT_IUnknown* rules_[kRuleComponents] = {};
};
