// The morphology base shared by Russian and Ukrainian: the grammatical information and the
// capital-letter pattern that an article keeps in its class numbers, the short grammatical
// labels, and the human-readable description of an article in four label languages.
//
// What the class numbers (counted from 1) beyond the first hold, by paradigm group:
//   0 noun         4th bits 0-2 masculine, feminine, neuter; 5th bit 2 animate, bits 3-4 case
//                  kind; 6th on: capital-letter bitmap (low 8 bits each)
//   1 adjective    4th bits 0-1 used as a noun (1 inanimate, 2 animate), bits 2-3 case kind;
//                  5th on: bitmap
//   11, 13         4th bits 0-1 used as a noun
//   12 personal pronoun  4th bits 0-5 masculine, feminine, neuter, plural, animate, extra mark
//   16, 17 verbs   4th bit 0 verb mark (0x100000), bit 1 further mark (0x400)
//   18 abbreviation 2nd bits 0-1 case kind (3 counts as 0)
// Case kinds: 0 lower case, 1 capital initial, 2 all capitals, 3 mixed (bitmap).
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/article.h"
#include "morph/boundedformat.h"
#include "morph/morftables.h"

// Part-of-speech codes of tagArticleInfo.
enum PartOfSpeechCode : int32_t {
    VELT_POS_NONE = -1,
    VELT_POS_NOUN = 0,
    VELT_POS_ADJECTIVE = 1,
    VELT_POS_VERB = 2,
    VELT_POS_ADVERB = 3,
    VELT_POS_PRONOUN = 4,
    VELT_POS_NUMERAL = 5,
    VELT_POS_PREPOSITION = 6,
    VELT_POS_CONJUNCTION = 7,
    VELT_POS_ARTICLE = 8,
    VELT_POS_INTERJECTION = 9,
    VELT_POS_PARTICLE = 10,
    VELT_POS_INVARIABLE = 12,
    VELT_POS_ABBREVIATION = 13,
    VELT_POS_INVARIABLE_15 = 15,
    VELT_POS_INVARIABLE_16 = 16,
    VELT_POS_INVARIABLE_17 = 17,
};

// Feature flags of tagArticleInfo.
inline constexpr uint32_t VELT_AI_ANIMATE = 0x4;
inline constexpr uint32_t VELT_AI_INANIMATE = 0x8;
inline constexpr uint32_t VELT_AI_ANIMACY = VELT_AI_ANIMATE | VELT_AI_INANIMATE;
inline constexpr uint32_t VELT_AI_MASCULINE = 0x10;
inline constexpr uint32_t VELT_AI_FEMININE = 0x20;
inline constexpr uint32_t VELT_AI_NEUTER = 0x40;
inline constexpr uint32_t VELT_AI_SUBSTANTIVIZED = 0x80;
inline constexpr uint32_t VELT_AI_PERFECTIVE = 0x100;
inline constexpr uint32_t VELT_AI_IMPERFECTIVE = 0x200;
inline constexpr uint32_t VELT_AI_SINGULAR = 0x400;
inline constexpr uint32_t VELT_AI_PLURAL = 0x800;
inline constexpr uint32_t VELT_AI_QUALITATIVE = 0x1000;
inline constexpr uint32_t VELT_AI_RELATIVE = 0x2000;
inline constexpr uint32_t VELT_AI_PERSONAL = 0x4000;
inline constexpr uint32_t VELT_AI_PRONOMINAL = 0x8000;
inline constexpr uint32_t VELT_AI_QUANTITATIVE = 0x10000;
inline constexpr uint32_t VELT_AI_ORDINAL = 0x20000;
inline constexpr uint32_t VELT_AI_COLLECTIVE = 0x40000;
inline constexpr uint32_t VELT_AI_SURNAME = 0x80000;
inline constexpr uint32_t VELT_AI_VERB_MARK = 0x100000;
inline constexpr uint32_t VELT_AI_ADVERB_A = 0x10000000;
inline constexpr uint32_t VELT_AI_ADVERB_B = 0x20000000;
// Further flags.
inline constexpr uint32_t VELT_AIF_DEFAULT_ANIMACY = 0x100;
inline constexpr uint32_t VELT_AIF_PRONOUN_MARK = 0x200;
inline constexpr uint32_t VELT_AIF_VERB_MARK = 0x400;

// The Russian paradigm groups the Cyrillic rules name.
inline constexpr int16_t VELT_RUS_NOUN = 0;
inline constexpr int16_t VELT_RUS_ADJECTIVE = 1;
inline constexpr int16_t VELT_RUS_PREPOSITION = 2;
inline constexpr int16_t VELT_RUS_INVARIABLE = 5;
inline constexpr int16_t VELT_RUS_PRONOUN_ADJ = 11;
inline constexpr int16_t VELT_RUS_PERSONAL_PRONOUN = 12;
inline constexpr int16_t VELT_RUS_ORDINAL = 13;
inline constexpr int16_t VELT_RUS_QUANTITATIVE = 14;
inline constexpr int16_t VELT_RUS_COLLECTIVE = 15;
inline constexpr int16_t VELT_RUS_IMPERFECTIVE = 16;
inline constexpr int16_t VELT_RUS_PERFECTIVE = 17;
inline constexpr int16_t VELT_RUS_ABBREVIATION = 18;

// The label table: 62 rows in four label languages. Rows 0-32 make the long description, rows
// 33-47 the short labels, rows 33-61 are parsed as labels. English and German texts are in code
// page 1252, Russian and Ukrainian in 1251.
enum CyrLabelColumn : int32_t {
    VELT_CYR_ENGLISH = 0,
    VELT_CYR_RUSSIAN = 1,
    VELT_CYR_UKRAINIAN = 2,
    VELT_CYR_GERMAN = 3,
};
inline constexpr int32_t VELT_CYR_LABEL_ROWS = 62;
inline constexpr int32_t VELT_CYR_LABEL_COLUMNS = 4;
extern const char* const CyrLabelTable[VELT_CYR_LABEL_ROWS][VELT_CYR_LABEL_COLUMNS];

// The label column of a LANGID's primary language (English for every language without one).
int32_t CyrLabelColumnOf(uint16_t langId);

// The numbers, in one language, of the paradigm groups both Cyrillic languages read alike.
struct CyrGroupNumbers {
    int16_t noun, adjective, preposition, pronounAdjective, personalPronoun, ordinal, quantitative,
        collective, imperfective, perfective, abbreviation;
};

// Where a group keeps its case: the class-number index of the kind bits (or of a flag that says
// a bitmap follows), their shift, the count the group keeps at least and the index of the
// bitmap's first number (-1 none).
struct CyrCaseSlot {
    int32_t index;
    int32_t shift;
    int32_t minimum;
    int32_t bitmap;
};

// What a verb's participles are built on: its paradigm row and variant, its word as stored, the
// letters before the stored form's stem alternation and the letter that alternation's star
// stands for.
struct CyrParticipleStem {
    int32_t row;
    int16_t variant;
    _VELT_Article tidy;
    int32_t stemEnd;
    char star;
};

// A participle ending a written word carries on its verb's stem: the ending of the verb's
// participle form, the stem letters the inflection code gives, the verb's and the word's
// lengths.
struct CyrParticipleEnding {
    const char* text;
    int32_t length;
    int32_t stemLetters;
    int32_t verbLength;
    int32_t wordLength;
};

namespace velt::cyr {

inline char LetterAt(const char* text, int32_t length, int32_t at) {
    return at >= 0 && at < length ? text[at] : '\0';
}

bool EndsWith(const char* text, size_t length, const char* tail);

// Appends text to out (room 64), never past 63 letters.
void Append(char* out, int32_t* length, const char* text, int32_t n);

} // namespace velt::cyr

// The Russian numbers of the groups the Cyrillic languages share.
inline constexpr CyrGroupNumbers kRusGroupNumbers = {
    VELT_RUS_NOUN,         VELT_RUS_ADJECTIVE,        VELT_RUS_PREPOSITION,
    VELT_RUS_PRONOUN_ADJ,  VELT_RUS_PERSONAL_PRONOUN, VELT_RUS_ORDINAL,
    VELT_RUS_QUANTITATIVE, VELT_RUS_COLLECTIVE,       VELT_RUS_IMPERFECTIVE,
    VELT_RUS_PERFECTIVE,   VELT_RUS_ABBREVIATION,
};

// What the Cyrillic languages' reading of a written participle differs in
// (CVELT_MorfCyr::AnalyseParticiple).
struct CyrParticipleRules {
    const CyrGroupNumbers* groups;
    // The participle list, an imperfective verb's first, then a perfective verb's: each the
    // verb form it reads as.
    const int32_t* forms;
    int32_t imperfectiveCount;
    int32_t perfectiveCount;
    // The participle article's class numbers and their count, from the participle's place in
    // the list, the verb, the written word with the stem's end and the code's stem letters, and
    // the ending with its reflexive suffix.
    void (*classes)(int32_t index, const _VELT_Article& verb, const char* word, int32_t stemLetters,
                    int32_t stemEnd, const char* full, int32_t fullLength, _VELT_Article* made);
    // Whether the adjective forms are searched from the class's first form (else from the form
    // of the third class number).
    bool fromFirstForm;
    // Over a stem alternation: whether the word's last letter rules the form out (none: never).
    bool (*refusesForm)(int32_t form, char last);
    // The reading bit a reflexive participle sets on both readings (0: none).
    uint32_t reflexiveBit;
};

class CVELT_MorfCyr : public CVELT_Morf {
public:
    using CVELT_Morf::CVELT_Morf;

    // 0 with the code of the first label of rows 33-61 that equals the text (English column,
    // then Russian, whose gender and aspect codes are negated, then German); 63 when none does
    // (code -1); 50 for a missing label or code.
    tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) override;
    tagVELTErrorCode GetArticleCasePattern(_VELT_Article* article,
                                           tagCasePattern* pattern) override;
    tagVELTErrorCode SetArticleCasePattern(_VELT_Article* article,
                                           const tagCasePattern* pattern) override;
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    tagVELTErrorCode SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) override;
    // Either output may be none; each is cut to its size and always terminated.
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                     uint16_t langId, char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override;

protected:
    ~CVELT_MorfCyr() = default;

    using GroupNumbers = CyrGroupNumbers;
    using CaseSlot = CyrCaseSlot;

    // The article's group by its first class number, stored in the article.
    int16_t StoreGroup(_VELT_Article* article);

    // Bits 0 and 1 of a class number read as "used as a noun": substantivized, with inanimate
    // (bit 0) and animate (bit 1).
    static void AddNounUse(int16_t number, tagArticleInfo* info);
    // Bits 0-2 of a class number: masculine, feminine, neuter.
    static void AddGenders(int16_t number, tagArticleInfo* info);
    // The information of the groups both languages keep alike: prepositions, pronominal
    // adjectives, personal pronouns, the three kinds of numeral, the verbs and abbreviations.
    // False (the information untouched) for any other group.
    static bool ReadCommonInfo(const _VELT_Article& article, int16_t group,
                               const GroupNumbers& groups, tagArticleInfo* info);

    // The case slot of a noun, an adjective or an abbreviation; false for any other group.
    static bool CommonCaseSlot(int16_t group, const GroupNumbers& groups, CaseSlot* slot);
    // The capital-initial pattern.
    static void ReadCapitalInitial(tagCasePattern* pattern);
    // The mixed pattern of the bitmap from class index `bitmap` to the article's last number,
    // over the word's letters at most; hyphens and apostrophes use no bit.
    static void ReadCaseBitmap(const _VELT_Article& article, const _VELT_Article& tidy,
                               int32_t bitmap, tagCasePattern* pattern);
    // The pattern of the case kind the slot holds (nothing when the article is shorter): capitals
    // throughout cover `upperLength` letters.
    void ReadCaseKind(const _VELT_Article& article, const _VELT_Article& tidy, const CaseSlot& slot,
                      int32_t upperLength, tagCasePattern* pattern) const;
    // Numbers up to the slot's made present (new ones 0); answers the count that reaches it.
    static int32_t OpenCaseSlot(_VELT_Article* article, const CaseSlot& slot);
    // Clears the numbers from `bitmap` to the 16th, grows the count by a number per 8 letters
    // and sets the bits of the first `letters` letters that the pattern marks upper (each of
    // them with `every`).
    static void WriteCaseBitmap(_VELT_Article* article, const _VELT_Article& tidy,
                                const tagCasePattern& pattern, bool every, int32_t letters,
                                int32_t bitmap, int32_t* count);
    // The pattern's kind in the slot: capitals throughout that do not cover the word become a
    // bitmap, a bitmap without room for one lower case. With `everyLetter` a bitmap made of
    // capitals throughout marks every letter of the word, else the pattern's letters only.
    static void WriteCaseKind(_VELT_Article* article, const _VELT_Article& tidy,
                              const CaseSlot& slot, const tagCasePattern& pattern, bool everyLetter,
                              int32_t* count);
    // Drops the trailing zero numbers above the slot's minimum and stores the count.
    static void CloseCaseSlot(_VELT_Article* article, const CaseSlot& slot, int32_t count);

    // Takes an output list's room from its count, which becomes 0; false (the count untouched)
    // without a count, and false for a negative room or a room without a list.
    static bool TakeRoom(const void* out, int32_t* count, int32_t* room);
    // The place in a language's participle list of the participle an inflection code names:
    // bits 1-3 count an imperfective verb's (the list's first `imperfectiveCount`) from 1, bits
    // 4-5 a perfective verb's (the next `perfectiveCount`); -1 for any other number or group.
    static int32_t ParticipleIndexOf(uint32_t code, int16_t group, const GroupNumbers& groups,
                                     int32_t imperfectiveCount, int32_t perfectiveCount);
    // The stem a verb of the group makes its participles on.
    void ReadParticipleStem(const _VELT_Article& verb, int16_t group, CyrParticipleStem* stem);
    // Appends a stem alternation, its star as the stem's star letter (none: left out).
    static void AppendAlternation(char* text, int32_t* length, const char* alternation,
                                  int32_t alternationLength, char star);
    // The length of the ending of the first form of an adjective class (0 for none): the
    // letters of a participle's ending that the adjective's own endings bring.
    int32_t FirstFormEndingLength(int16_t adjectiveGroup, int16_t adjectiveClass);
    // The participle form's ending when the written word carries it on the verb's stored stem
    // (the form's stem alternation the stored form's, the code's stem letters its first ones).
    bool FindParticipleEnding(const _VELT_Article& verb, int16_t group, int32_t form, uint32_t code,
                              const char* word, CyrParticipleEnding* found);
    // The ending into `full` (room 72), with the "ся" a reflexive participle keeps behind it
    // when `reflexiveForm`, the word ends in it, the ending does not end in "сь" and the verb
    // is marked reflexive (4th class number bit 0): true when it was added.
    static bool BuildFullEnding(bool reflexiveForm, const _VELT_Article& verb, const char* word,
                                const CyrParticipleEnding& ending, char (&full)[72],
                                int32_t* fullLength);
    // A written participle of the verb item as one adjective reading (AnalyseSpecialForm): the
    // code's participle number (bits 1-3 within the imperfective verbs' list, 4-5 within the
    // perfective ones') and stem letters (bits 6 on) give the participle article over the
    // word's stem, the adjective form the rest of the word is, and, as the reading's second
    // link byte, the verb's participle form. VELT_OK with the count (0 when none),
    // VELT_E_BUFFER_TOO_SMALL without room, VELT_E_BAD_ARGUMENT without word, verb or count.
    tagVELTErrorCode AnalyseParticiple(const char* word, uint32_t code, tagAnalysisItem* verb,
                                       tagAnalysisItem* out, int32_t* count,
                                       const CyrParticipleRules& rules);
    // Puts the reading into the list when there is room; the count grows either way. VELT_OK,
    // or VELT_E_BUFFER_TOO_SMALL without room.
    static tagVELTErrorCode PutReading(const tagAnalysisItem& item, tagAnalysisItem* out,
                                       int32_t* count, int32_t room);
};
