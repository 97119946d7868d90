// The Ukrainian morphology: the Cyrillic base over the Ukrainian paradigm-group numbering, with
// the participles of the verbs (declined as adjectives of one class), verb forms written with the
// short reflexive ending "сь" read as their "ся" forms, and the Ukrainian particle lists of the
// word-form enumerator. Words are in the Ukrainian internal letter code.
//
// Groups and what their class numbers (counted from 1) beyond the first hold:
//   0 noun           4th bits 0-2 masculine, feminine, neuter; 5th bit 2 animate, bits 3-4 case
//                    kind; 6th on: capital-letter bitmap
//   1 adjective      4th bits 0-1 used as a noun (1 inanimate, 2 animate), bits 2-3 case kind;
//                    5th on: bitmap
//   2 preposition, 3 interjection, 4 and 8 adverbs, 5 and 9 invariable words, 6 conjunction,
//   7 particle
//   10 pronominal adjective (4th bits 0-1 used as a noun), 11 personal pronoun (4th as the
//   Cyrillic personal pronoun), 12 ordinal (4th bits 0-1 used as a noun), 13 quantitative,
//   14 collective numeral
//   15 imperfective, 16 perfective verb: 4th bit 0 verb mark, bit 1 further mark
//   17 abbreviation  2nd bits 0-1 case kind (3 counts as 0)
//   18 numeral (quantitative, every gender)
//   19 surname       4th bit 0: a capital-letter bitmap follows from the 5th on (else the
//                    surname is written with a capital initial)
#pragma once

#include <cstdint>

#include "morph/lang/morfcyr.h"

inline constexpr int16_t VELT_UKR_NOUN = 0;
inline constexpr int16_t VELT_UKR_ADJECTIVE = 1;
inline constexpr int16_t VELT_UKR_PREPOSITION = 2;
inline constexpr int16_t VELT_UKR_INTERJECTION = 3;
inline constexpr int16_t VELT_UKR_ADVERB = 4;
inline constexpr int16_t VELT_UKR_INVARIABLE = 5;
inline constexpr int16_t VELT_UKR_CONJUNCTION = 6;
inline constexpr int16_t VELT_UKR_PARTICLE = 7;
inline constexpr int16_t VELT_UKR_ADVERB_2 = 8;
inline constexpr int16_t VELT_UKR_INVARIABLE_2 = 9;
inline constexpr int16_t VELT_UKR_PRONOUN_ADJ = 10;
inline constexpr int16_t VELT_UKR_PERSONAL_PRONOUN = 11;
inline constexpr int16_t VELT_UKR_ORDINAL = 12;
inline constexpr int16_t VELT_UKR_QUANTITATIVE = 13;
inline constexpr int16_t VELT_UKR_COLLECTIVE = 14;
inline constexpr int16_t VELT_UKR_IMPERFECTIVE = 15;
inline constexpr int16_t VELT_UKR_PERFECTIVE = 16;
inline constexpr int16_t VELT_UKR_ABBREVIATION = 17;
inline constexpr int16_t VELT_UKR_NUMERAL = 18;
inline constexpr int16_t VELT_UKR_SURNAME = 19;

// The mark of a verb form read through its "ся" spelling, on the item and on its match entry.
inline constexpr uint32_t VELT_UKR_MATCH_SJ = 0x80;
// MatchForm flag: the paradigm's own forms only (no "сь" retry).
inline constexpr uint32_t VELT_UKR_MF_NO_RULES = 0x800;

// The adjective class every Ukrainian participle declines by, whatever its ending.
int16_t UkrParticipleClass(const char* ending, int32_t length);
// The verb forms of the participles: imperfective verbs 24 and 25, perfective ones 16. The
// participle code of the inflection tables names them by their place in this list.
inline constexpr int32_t kUkrParticipleForms[] = {24, 25, 16};

// The Ukrainian enumerator lists: joints, prefixes and particles (internal code, null-ended).
extern const char* const kUkrJoints[];
extern const char* const kUkrPrefixes[];
extern const char* const kUkrParticles[];

class CVELT_MorfUkr : public CVELT_MorfCyr {
public:
    using CVELT_MorfCyr::CVELT_MorfCyr;

    // The participle articles of a verb (groups 15 and 16; others none): class numbers 303, 0, 0,
    // their form number the verb's participle form. The count grows for each, fitted or not; 54
    // when it passes the room.
    tagVELTErrorCode GetExtraArticles(_VELT_Article* verb, _VELT_Article* out,
                                      int32_t* count) override;
    // A written participle of the verb item as one adjective reading of the participle class
    // (AnalyseParticiple over the Ukrainian list: two participles of an imperfective verb, one
    // of a perfective one).
    tagVELTErrorCode AnalyseSpecialForm(const char* word, uint32_t code, tagAnalysisItem* verb,
                                        tagAnalysisItem* out, int32_t* count,
                                        uint32_t flags) override;
    // Nouns and adjectives as in the Cyrillic base (capitals throughout over 63 letters),
    // abbreviations as the Cyrillic abbreviations, surnames from their bitmap or with a capital
    // initial.
    tagVELTErrorCode GetArticleCasePattern(_VELT_Article* article,
                                           tagCasePattern* pattern) override;
    // Nouns, adjectives and abbreviations as in the Cyrillic base; a surname stores a bitmap
    // (every letter for capitals throughout) behind its flag, or clears the flag.
    tagVELTErrorCode SetArticleCasePattern(_VELT_Article* article,
                                           const tagCasePattern* pattern) override;
    // The information of the Ukrainian groups; a noun's animacy from its plural (or singular)
    // nominative, genitive and accusative, an adjective's genders and kind from its forms.
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    // Nouns and adjectives as the Cyrillic ones, the verb marks of groups 15 and 16; every other
    // group (the surname's bitmap flag included) is left as it is.
    tagVELTErrorCode SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) override;
    // The base match; a verb form in "сь" after a vowel or в or й that the base does not match
    // is tried again as its "ся" form (unless VELT_UKR_MF_NO_RULES is given).
    tagVELTErrorCode MatchForm(tagAnalysisItem* item, tagMatchQuery* query, int32_t start,
                               uint32_t flags, tagMatchRecord* records, int32_t* count) override;
    // The enumerator with the Ukrainian joints, prefixes and particles.
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;

protected:
    ~CVELT_MorfUkr() = default;
};
