// The Russian morphology: the rules the paradigm tables alone cannot express (variant endings of
// three forms, the vowel and the з/с alternation after a verb prefix, reflexive forms written
// with "ся" or "сь", two extra noun forms, the joint imperative in "-те", folk short forms of
// six adjectives, an adjective used as a noun read as a noun, and the article of a word the
// dictionaries do not hold), and its factory with the default group table of a MORF section
// without a header.
//
// Groups, as the rules number them (the dictionary's group table gives the class ranges): 0 noun,
// 1 adjective, 14 quantitative numeral, 16 imperfective verb, 17 perfective verb. The preset of
// the factory numbers its 12 groups otherwise; it serves headerless sections only.
#pragma once

#include <cstdint>

#include "morph/lang/morfcyr.h"
#include "morph/morftables.h"

class CVELT_IAddInfo;

// Flags of MatchForm besides those of the base.
inline constexpr uint32_t VELT_MF_NO_RULES = 0x800;            // the paradigm's own forms only
inline constexpr uint32_t VELT_MF_NO_ANALYSIS_518 = 0x8000000; // class 518 is not matched
// Marks of the Russian rules on match entries and in an item's feature mask.
inline constexpr uint32_t VELT_RUS_MATCH_RULE = 0x80;        // a form the rules read
inline constexpr uint32_t VELT_RUS_MATCH_EXTRA_FORM = 0x400; // an extra noun form
inline constexpr uint32_t VELT_RUS_FOLK_E = 0x8000;          // folk short form in -е
inline constexpr uint32_t VELT_RUS_FOLK_U = 0x10000;         // folk short form in -у
inline constexpr uint32_t VELT_RUS_JOINT_IMPERATIVE = 0x20000;
inline constexpr uint32_t VELT_RUS_REFLEXIVE = 0x40000;

// Kinds of the Russian feature sets.
enum tagRusFeatureKind : uint32_t {
    VELT_RFK_NOUN = 0,
    VELT_RFK_ADJECTIVE = 1,
    VELT_RFK_PREPOSITION = 2,
    VELT_RFK_PRONOMINAL = 4,
    VELT_RFK_PERSONAL = 5,
    VELT_RFK_ORDINAL = 6,
    VELT_RFK_QUANTITATIVE = 7,
    VELT_RFK_COLLECTIVE = 8,
    VELT_RFK_IMPERFECTIVE = 9,
    VELT_RFK_PERFECTIVE = 10,
    VELT_RFK_OTHER = 12,
    VELT_RFK_518 = 15,
    VELT_RFK_MARKED = 64, // added to the verb kinds with the verb mark
    VELT_RFK_PARTICIPLE = 65,
    VELT_RFK_QUANTITATIVE_0 = 71,
    VELT_RFK_COLLECTIVE_0 = 72,
};
// The declined words' sets: animacy x 36 + gender x 12 + number x 6 + case.
inline constexpr int32_t VELT_RUS_FEATURE_BITS = 72;
// The category mask and bit count of a kind; false for a kind the Russian sets do not have.
bool RusFeatureLayout(uint32_t kind, uint32_t* categoryMask, uint8_t* bitCount);

// The class numbers MakeArticleForWord gives an unknown word.
inline constexpr int16_t VELT_RUS_UNKNOWN_CLASS = 154;

// The default group table (12 records) and the consonant letter set of a headerless section.
inline constexpr int VELT_RUS_PRESET_GROUPS = 12;
extern const tagMorfGroup kRusPresetGroups[VELT_RUS_PRESET_GROUPS];
extern const char kRusConsonants[];

class CVELT_MorfRus : public CVELT_MorfCyr {
public:
    // The base constructor, then the Russian feature categories (2, 3, 2 and 6 values).
    explicit CVELT_MorfRus(CVELT_IUnknown* outer = nullptr);

    // An adjective used as a noun (4th class number bit 0 or 1) is in group 0; -1 without an
    // article.
    int16_t FindGroupOf(int16_t classNumber, const _VELT_Article* article) override;
    // The base articles, with the stems of prefixed verbs rebuilt; 53 when a rebuilt stem
    // reaches 64 bytes (the articles before it are already rewritten).
    tagVELTErrorCode ExpandVariants(_VELT_Article* article, _VELT_Article* out,
                                    int32_t* count) override;
    // The base forms, with the forms of prefixed verbs rebuilt; 53 when a rebuilt form would
    // reach 64 bytes, 6 when it cannot be stored; the list is cleared on any failure.
    tagVELTErrorCode GetForms(_VELT_Article* article, tagVELT_Forms* forms) override;
    // The base match with the Russian rules; 54 when an entry the rules add does not fit (the
    // count tells how many exist).
    tagVELTErrorCode MatchForm(tagAnalysisItem* item, tagMatchQuery* query, int32_t start,
                               uint32_t flags, tagMatchRecord* records, int32_t* count) override;
    // The Cyrillic base's information refined from the paradigm's forms: a noun's animacy from
    // its accusative (open animacy reads as inanimate with the further flag 0x100) and its
    // numbers, an adjective's genders and kind, the invariable groups' parts of speech, the
    // numerals' numbers and genders.
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    // The participle articles of a verb (groups 16 and 17; others none): adjectives of class
    // RusParticipleClass with class numbers (class, 0, 0, 64 or 128), their form number the verb
    // form. The count grows for each, fitted or not; 54 when it passes the room.
    tagVELTErrorCode GetExtraArticles(_VELT_Article* verb, _VELT_Article* out,
                                      int32_t* count) override;
    // A written participle of the verb item as one adjective reading (AnalyseParticiple over the
    // Russian list: four participles of an imperfective verb, two of a perfective one; a
    // reflexive participle marks both readings VELT_RUS_REFLEXIVE_PARTICIPLE).
    tagVELTErrorCode AnalyseSpecialForm(const char* word, uint32_t code, tagAnalysisItem* verb,
                                        tagAnalysisItem* out, int32_t* count,
                                        uint32_t flags) override;
    // The feature sets of the item's matched forms (the 72-bit animacy x gender x number x case
    // sets of the declined words, a bit per form for verbs, one bit for the rest). 0, the error
    // of GetArticleInfo, or 54 when more sets were made than fit (the count counts them all).
    tagVELTErrorCode GetItemFeatureSets(const tagAnalysisItem* item, const tagMatchRecord* records,
                                        int32_t count, tagFeatureSet* out, int32_t* outCount,
                                        int32_t capacity) override;
    // The base restriction after the set's category mask and bit count were set by its kind; 50
    // for a kind the Russian sets do not have. The flag is cleared first.
    tagVELTErrorCode RestrictFeatureSet(tagFeatureSet* set, const tagFeatureSelector* selector,
                                        int32_t mode, int32_t* nonEmpty) override;
    // The Russian rules over a reading of one to three parts: each part must carry its prefix
    // ("по", "пол", "пол-") or particle ("-ка", "-то", ...) and each joint ("-", ".", "-пре",
    // "-пере", "-на-") join parts that belong together. A reading that fails is dropped (0 with
    // the capacity 0); one that passes is the base's. 50 for item numbers outside the items.
    tagVELTErrorCode FinishAnalysis(const tagAnalysisItem* raw, int32_t count, tagAnalysisItem* out,
                                    int32_t* capacity) override;
    // The prefixed text against the article's stored case pattern after the prefix's p letters.
    int IsPrefixedCaseAcceptable(const tagAnalysisItem* item, const char* text, int32_t p);
    // The whole text against a's and b's stored case patterns with the joint's L letters between.
    int IsJoinedCaseAcceptable(const tagAnalysisItem* a, const tagAnalysisItem* b,
                               const char* whole, int32_t length);
    // Whether the two parts' feature sets agree (with the fixed pairs of the special lemmas).
    int AgreeParts(const tagAnalysisItem* a, const tagAnalysisItem* b);
    // Whether the item's additional information has the kind (0 without component or reference).
    int HasAddInfoKind(const tagAnalysisItem* item, int32_t kind);
    // The additional information's say on a joint "-": the verdict, and whether the other rules
    // go on.
    int CheckAddInfoJoin(const tagAnalysisItem* a, const tagAnalysisItem* b, int* goOn);
    // The Russian word-form enumerator over the word; it also takes the additional information
    // (component 800) that the analysis asks, holding it until the morphology goes.
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;
    // The article of a word the dictionaries do not know: class numbers 154, 0, 0, the 4th as
    // the record holds it, the 5th 4 with the case kind (8 capital initial, 16 all capitals,
    // 24 mixed with a capital-letter bitmap from the 6th on). 50 for a missing argument, or the
    // character class's failure. The word itself is not changed.
    tagVELTErrorCode MakeArticleForWord(const char* word, _VELT_Article* out) override;

    // The additional information the analysis uses (no reference added; none until it is set).
    CVELT_IAddInfo* AddInfo() const { return addInfo_; }
    void SetAddInfo(CVELT_IAddInfo* addInfo);

protected:
    ~CVELT_MorfRus();

    // The second endings: "ою", "ею" of form 4's "ой", "ей" (groups 0, 14) and "ей" of form 17's
    // "ее" (group 1).
    uint64_t SecondEndingForms(int32_t entry) const override;
    const char* SecondEnding(int32_t entry, int32_t row, int32_t form, const char* ending,
                             int32_t length) const override;

private:
    // GetNormalForm of an adjective without building its form list; 2 when every form is
    // missing.
    tagVELTErrorCode AdjectiveNormalForm(_VELT_Article* article, char* out, int32_t size);
    // The Russian rules after a base match that found nothing.
    tagVELTErrorCode MatchByRules(tagAnalysisItem* item, const tagMatchQuery& query, int16_t group,
                                  int32_t row, tagMatchRecord* records, int32_t capacity,
                                  int32_t* count);

    CVELT_IAddInfo* addInfo_ = nullptr;
};

// The adjective class of participle i (0-3 imperfective, 4-5 perfective) with that ending: -1
// for i above 5.
int16_t RusParticipleClass(int32_t index, const char* ending, int32_t length);
// The verb form of participle i; -1 outside 0-5.
int32_t RusParticipleForm(int32_t index);
// The 4th class number of a participle of the verb.
inline constexpr int16_t VELT_RUS_PARTICIPLE_MARK = 64;
inline constexpr int16_t VELT_RUS_PARTICIPLE_MARK_2 = 128;
// Mark of a reflexive participle on the readings.
inline constexpr uint32_t VELT_RUS_REFLEXIVE_PARTICIPLE = 0x40080;

// Adds an entry for the form (flag 0x400) in form order unless one is there: 0; 54 when the
// count, which grows in any case, passes the capacity (nothing written). Only the entries within
// the capacity are looked at or moved.
tagVELTErrorCode InsertFormItem(tagMatchRecord* records, int32_t capacity, int32_t* count,
                                int32_t form);

// The prefix rewriting of a verb's forms, for the tests and the rules: the article's prefix
// values, or false when the rewriting does not apply (not a verb of groups 16, 17 with more than
// three class numbers, no prefix, or a prefix not shorter than the stem).
struct RusPrefixRewrite {
    int32_t p;  // prefix length within the stem
    int32_t o1; // 1: the one-letter prefix о
    int32_t o2; // the stored stem's inserted vowel (with о before it when o1)
    int32_t z;  // 1: the prefix ends in з or с before п, с, т, ч, ш
};
bool RusPrefixRewriteOf(const _VELT_Article& article, int16_t group, RusPrefixRewrite* rewrite);
// Rebuilds a form text (in place, 64 bytes) for the stem alternation A of its form; 53 when the
// result would not fit.
tagVELTErrorCode RebuildPrefixedText(const RusPrefixRewrite& rewrite, const char* alternation,
                                     char* text);

// Helpers of the analysis rules over any morphology:
// 1 unless the info is a noun's; for a noun 1 when the paradigm has one of forms 6-11 (9-12 for
// one used from an adjective).
int HasFormsInRange(CVELT_Morf* morf, const tagAnalysisItem* item, const tagArticleInfo* info);
// 1 unless the info is a noun's; for a noun 1 when the item's form is 0-5 (0-8 or 18 for one used
// from an adjective).
int IsFormNumberInSet(CVELT_Morf* morf, const tagAnalysisItem* item, const tagArticleInfo* info);
// The index in the special lemma list (list 0: тьма один одна одно какой такой; list 1: другой
// тьмущая единственный одинешенек одинехонек два две полтора полторы никакой сякой) of the
// item's normal form, or -1.
int32_t FindSpecialLemma(CVELT_Morf* morf, const tagAnalysisItem* item, int32_t list);
// 1 when b keeps bits after a is projected onto it over the kept categories.
int ProjectFeatures(CVELT_Morf* morf, const tagFeatureSet* a, const tagFeatureSet* b,
                    uint32_t keep);

class CVELT_FactoryMorfRus : public CVELT_FactoryMorf {
public:
    CVELT_FactoryMorfRus(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

    // Kind 27 a CVELT_MorfRus with the outer object; none for every other kind.
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;

protected:
    ~CVELT_FactoryMorfRus() = default;
};
