// The per-language teach rules. The teach engine and its word sets are language-independent;
// every decision that depends on the dictionary language goes through one rules object: the
// language object's creator, the constants (default class of new words, check flags, words never
// offered as lemmas, code page), the parts-of-speech tree, and the hooks through which candidate
// articles are built, tested, re-cased and described in the tree's terms. The base holds the
// shared hooks; each language's class overrides only where its language differs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/teach/teachrecords.h"
#include "engines/teach/teachtables.h"
#include "engines/teach/teachtree.h"
#include "morph/check.h"
#include "morph/clsalt.h"
#include "base/component.h"
#include "morph/langobject.h"
#include "morph/morftables.h"

class CVELT_Object;

// The creation record of the rules (24 bytes). The exclusion list is a run of terminated words
// in the language's internal code, ended by an empty word.
struct _TeachCustomInfo {
    uint16_t langId;
    uint16_t termLangId;
    uint16_t defaultClass;
    uint32_t checkFlags;
    const char* exclusions;
};
static_assert(sizeof(_TeachCustomInfo) == 24);
static_assert(offsetof(_TeachCustomInfo, checkFlags) == 8);
static_assert(offsetof(_TeachCustomInfo, exclusions) == 16);

// Part-of-speech indices and flags of the article information the rules read.
inline constexpr int32_t kTeachPosNoun = 0;
inline constexpr int32_t kTeachPosAdjective = 1;
inline constexpr int32_t kTeachPosVerb = 2;
inline constexpr int32_t kTeachPosFourth = 3;
inline constexpr int32_t kTeachPosInvariable = 11;
inline constexpr int32_t kTeachPosInvariable2 = 12;
inline constexpr int32_t kTeachPosAbbreviation = 13;

inline constexpr uint32_t kTeachInfoAnimate = 0x4;
inline constexpr uint32_t kTeachInfoInanimate = 0x8;
inline constexpr uint32_t kTeachInfoMasculine = 0x10;
inline constexpr uint32_t kTeachInfoFeminine = 0x20;
inline constexpr uint32_t kTeachInfoNeuter = 0x40;
inline constexpr uint32_t kTeachInfoGenderAndLife = 0x7C;
inline constexpr uint32_t kTeachInfoFromAdjective = 0x80;
inline constexpr uint32_t kTeachInfoSurname = 0x80000;
inline constexpr uint32_t kTeachInfoPerfective = 0x100;
inline constexpr uint32_t kTeachInfoImperfective = 0x200;
inline constexpr uint32_t kTeachInfoQualitative = 0x1000;
inline constexpr uint32_t kTeachInfoRelative = 0x2000;
inline constexpr uint32_t kTeachInfoRussianVerb = 0x100000;
inline constexpr uint32_t kTeachInfoWeak = 1u << 24;
inline constexpr uint32_t kTeachInfoStrong = 1u << 25;
inline constexpr uint32_t kTeachInfoReflexive = 1u << 30;
inline constexpr uint32_t kTeachFurtherBothLives = 0x100; // second flags

// Reading preferences: none; the word ends as forms met in text do and lemmas seldom do (a
// past, an instrumental or genitive plural): the readings that explain the ending come before
// those that take the word for its own lemma; the word ends as an infinitive: the verbs come
// before every other reading.
inline constexpr uint32_t kTeachPreferNone = 0;
inline constexpr uint32_t kTeachPreferTextForm = 1;
inline constexpr uint32_t kTeachPreferVerb = 2;
// With kTeachPreferVerb: the word has no prefix that makes a perfective, so the imperfective
// readings come before the perfective ones.
inline constexpr uint32_t kTeachPreferImperfective = 4;
// With kTeachPreferVerb: the word begins with a prefix that makes a perfective, so the
// perfective readings come first.
inline constexpr uint32_t kTeachPreferPerfective = 8;

class CTeach_ICustom : public CVELT_IUnknown, public _TeachCustomInfo {
public:
    // The record's fields are copied (the exclusion list whole) and the tree is built over the
    // tables with the term language selected; a failure there leaves the rules without a tree.
    CTeach_ICustom(CVELT_IUnknown* outer, const _TeachCustomInfo& info, const TeachTables& tables);

    // Slot 4: the language's language object with the rules' LANGID.
    virtual tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) = 0;
    // Slot 5: 0 with a reference, 74 without a tree.
    virtual tagVELTErrorCode GetTree(CTeach_ITree** out);
    virtual tagVELTErrorCode SetMorphology(CVELT_IMorf* morphology, CVELT_IChar* chars);
    virtual uint16_t GetTermLanguage();
    virtual uint32_t GetCodePage();
    // heads: bit i when the word's first i bytes make a head; tails: bit i cleared when the word
    // from i is a tail. The base finds none (0, 0xFFFFFFFF). Always 0.
    virtual tagVELTErrorCode GetCompoundSplits(const char* word, CVELT_ICheck* checker,
                                               const tagVocListEntry* entries, uint64_t count,
                                               uint32_t* heads, uint32_t* tails);
    virtual uint32_t IsArticleAcceptable(_VELT_Article* article);
    // 1 when the candidate is usable. pass in/out: 1 asks the caller to call once more.
    virtual uint32_t BuildCandidateArticle(const tagClsAltTriple* selection, _VELT_Article* article,
                                           uint32_t* pass);
    virtual uint16_t GetDefaultClass();
    virtual uint32_t GetCheckFlags();
    virtual uint32_t IsExcludedWord(const char* word);
    // Which readings of a new word the synthesis ranks first for its ending (kTeachPrefer...).
    // Not a slot of the rules table.
    virtual uint32_t ReadingPreference(const char* word);
    // 1 when a synthesised reading of a new word is one new words seldom take (it then ranks
    // below the others). Not a slot of the rules table.
    virtual uint32_t IsUnlikelyForNewWord(const tagTeachWordItem& item);
    // 1 when the reading takes the typed word (lower case, the language's code page) for a form
    // a new word is seldom met in, of any level: it then ranks below the others. Not a slot of
    // the rules table.
    virtual uint32_t IsRareFormOfNewWord(const tagTeachWordItem& item, const char* word);
    // Among readings of one rank and word class, the one of the higher value comes first (0 for
    // all by default). Not a slot of the rules table.
    virtual uint32_t RankAmongEquals(const tagTeachWordItem& item);
    // Gives the article the word's stem and capitalisation: 1 when the article kept its own
    // case pattern, 0 when it took the word's (or was refused). exact: the case kinds agree.
    virtual uint32_t ApplyWordStem(_VELT_Article* article, const tagTeachWordAnalysis* analysis,
                                   uint16_t cut, uint32_t* exact);
    virtual tagVELTErrorCode ApplyNounFlags(tagTeachWordItem* item, tagArticleInfo* info);
    // Class, subclass and flags A, B of the item in the tree's terms; info may be none.
    virtual tagVELTErrorCode DescribeArticle(tagTeachWordItem* item, tagArticleInfo* info);
    // Writes what choosing a node says into the article's information; info may be none.
    virtual tagVELTErrorCode SetArticleFlags(tagTeachWordItem* item, uint32_t nodeFlags,
                                             _VELT_Article* article, tagArticleInfo* info);

    CVELT_IMorf* Morphology() const { return morphology_; }

protected:
    ~CTeach_ICustom();

    // The base description; with own verbs the caller sets the verbs' flag A itself.
    tagVELTErrorCode DescribeCommon(tagTeachWordItem* item, tagArticleInfo* info, bool ownVerbs,
                                    tagArticleInfo* used);
    // The endings test of the Cyrillic group-1 candidates (the forms that a noun with short
    // forms must lack).
    uint32_t BuildCyrillicCandidate(const tagClsAltTriple* selection, _VELT_Article* article,
                                    uint32_t* pass, const int32_t* forms, int count);
    // The base stem step, which the Russian rules run after their own.
    uint32_t ApplyStemAndCase(_VELT_Article* article, const tagTeachWordAnalysis* analysis,
                              uint16_t cut, uint32_t* exact);

    CVELT_IMorf* morphology_ = nullptr;
    CVELT_IChar* chars_ = nullptr;

private:
    char* exclusionCopy_ = nullptr;
    CTeach_ITree* tree_ = nullptr;
    uint32_t codePage_ = 0;
};

class CTeach_CustomEng : public CTeach_ICustom {
public:
    CTeach_CustomEng(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId);
    tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) override;
    tagVELTErrorCode DescribeArticle(tagTeachWordItem* item, tagArticleInfo* info) override;

protected:
    ~CTeach_CustomEng() = default;
};

class CTeach_CustomFra : public CTeach_ICustom {
public:
    CTeach_CustomFra(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId);
    tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) override;
    uint32_t IsArticleAcceptable(_VELT_Article* article) override;
    tagVELTErrorCode DescribeArticle(tagTeachWordItem* item, tagArticleInfo* info) override;

protected:
    ~CTeach_CustomFra() = default;
};

class CTeach_CustomDeu : public CTeach_ICustom {
public:
    CTeach_CustomDeu(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId);
    tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) override;
    tagVELTErrorCode GetCompoundSplits(const char* word, CVELT_ICheck* checker,
                                       const tagVocListEntry* entries, uint64_t count,
                                       uint32_t* heads, uint32_t* tails) override;

protected:
    ~CTeach_CustomDeu() = default;
};

class CTeach_CustomIta : public CTeach_ICustom {
public:
    CTeach_CustomIta(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId);
    tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) override;
    tagVELTErrorCode DescribeArticle(tagTeachWordItem* item, tagArticleInfo* info) override;

protected:
    ~CTeach_CustomIta() = default;
};

class CTeach_CustomPrt : public CTeach_ICustom {
public:
    CTeach_CustomPrt(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId);
    tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) override;

protected:
    ~CTeach_CustomPrt() = default;
};

class CTeach_CustomRus : public CTeach_ICustom {
public:
    CTeach_CustomRus(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId);
    tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) override;
    uint32_t BuildCandidateArticle(const tagClsAltTriple* selection, _VELT_Article* article,
                                   uint32_t* pass) override;
    uint32_t ApplyWordStem(_VELT_Article* article, const tagTeachWordAnalysis* analysis,
                           uint16_t cut, uint32_t* exact) override;
    tagVELTErrorCode ApplyNounFlags(tagTeachWordItem* item, tagArticleInfo* info) override;
    uint32_t ReadingPreference(const char* word) override;
    uint32_t IsUnlikelyForNewWord(const tagTeachWordItem& item) override;
    uint32_t IsRareFormOfNewWord(const tagTeachWordItem& item, const char* word) override;
    uint32_t RankAmongEquals(const tagTeachWordItem& item) override;

protected:
    ~CTeach_CustomRus() = default;
};

class CTeach_CustomEsp : public CTeach_ICustom {
public:
    CTeach_CustomEsp(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId);
    tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) override;

protected:
    ~CTeach_CustomEsp() = default;
};

class CTeach_CustomUkr : public CTeach_ICustom {
public:
    CTeach_CustomUkr(CVELT_IUnknown* outer, uint16_t langId, uint16_t termLangId);
    tagVELTErrorCode CreateLanguageObject(CVELT_IUnknown* outer, CVELT_Object** out) override;
    uint32_t BuildCandidateArticle(const tagClsAltTriple* selection, _VELT_Article* article,
                                   uint32_t* pass) override;

protected:
    ~CTeach_CustomUkr() = default;
};

// The creators of the engine's factory table (outer, out rules, LANGID, term LANGID): 0, 6 out
// of memory, 50 without an out pointer; the out rules are none on failure.
using TeachCustomCreator = tagVELTErrorCode (*)(CVELT_IUnknown* outer, CTeach_ICustom** out,
                                                uint16_t langId, uint16_t termLangId);
tagVELTErrorCode CreateTeachCustomEng(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId);
tagVELTErrorCode CreateTeachCustomFra(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId);
tagVELTErrorCode CreateTeachCustomDeu(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId);
tagVELTErrorCode CreateTeachCustomIta(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId);
tagVELTErrorCode CreateTeachCustomPrt(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId);
tagVELTErrorCode CreateTeachCustomRus(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId);
tagVELTErrorCode CreateTeachCustomEsp(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId);
tagVELTErrorCode CreateTeachCustomUkr(CVELT_IUnknown* outer, CTeach_ICustom** out, uint16_t langId,
                                      uint16_t termLangId);

// A class number of the article counted from 0; one beyond its class count reads as 0.
int16_t TeachClassAt(const _VELT_Article& article, int index);
