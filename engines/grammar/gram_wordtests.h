// The word tests the rules share: a word's broad category, whether it is a form of one article
// (the analytic future's auxiliary "буд...", the relative pronoun "котор..."), where the verb of
// an analytic form stands, text and letter-case tests, dictionary tags, the abbreviation list,
// and the condition codes on a word of the sentence (with the search for a compound verb form).
// All read the word workspace and return engine result codes (0 success).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/grammar/gram_conditions.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_wordaccess.h"

class CVELT_IMorf;

namespace velt::gram {

// The specifications the rules use.
inline constexpr char kAuxiliarySpec[] = "\xA1\xE3\xA4$941 59 1 3";       // буд
inline constexpr char kRelativeSpec[] = "\xAA\xAE\xE2\xAE\xE0$526 0 0 3"; // котор

// A parsed article ("stem$c1 c2"): the stem and up to 15 class numbers.
struct ArticleSpec {
    char stem[31] = {};
    uint8_t stemLength = 0;
    uint8_t count = 0;
    int16_t numbers[15] = {};
};
// 0, or 2 for a "$" past the 30th character, a number over 4 characters or over 15 numbers.
int32_t ParseArticleSpec(const char* text, ArticleSpec* out);
// Whether a reading's packed record (its base article's text and class numbers) is of the
// specified article.
bool ArticleSpecMatches(const PackedFormRecord& record, const ArticleSpec& wanted);

// The stem of a reading within its word's lower-case text (part, at most 30 bytes) into
// record's text and length: the text less the alternation and ending of one of the reading's
// forms that the morphology builds back into the text. False when none does.
bool ReadingStem(CVELT_IMorf* morf, const char* part, size_t partLength, const WordReading& reading,
                 PackedFormRecord* record);

// 1 in out when some character of the text is of a class other than other, space and line feed.
// 0, or 2 without a dictionary layer or sentence context.
int32_t TextHasNonBlank(CVELT_IGrammarDic* dic, const char* text, uint16_t length, uint8_t* out);

int32_t WordHasCategory(const GramWorkspace* workspace, uint16_t index, int selector, int test,
                        uint8_t* out);
int32_t GetWordPartCount(const GramWorkspace* workspace, uint16_t index, uint16_t* out);
int32_t WordTextEquals(const GramWorkspace* workspace, const GramSentenceContext* context,
                       const char* text, uint16_t index, int selector, uint8_t* out);
int32_t GetWordCaseKind(const GramWorkspace* workspace, uint16_t index, uint8_t* kind, uint8_t* ok);
int32_t WordHasLemma(const GramWorkspace* workspace, uint16_t index, int selector, const char* name,
                     uint8_t* out);
// Whether a word with a preposition reading is written as another word: two letters or more all
// in capitals with a reading of another part of speech, or before a word not in capitals («ПО»,
// the software, not «по»).
bool IsCapitalsOfAnotherWord(const GramWorkspace* workspace, uint16_t index);
// Whether a word has a reading that is not a preposition («надо» the predicative).
bool HasOtherThanPrepositionReading(const GramWorkspace* workspace, uint16_t index);
int32_t FindInAbbreviationList(const GramWorkspace* workspace, const char* word, size_t length,
                               const char* next, size_t nextLength, uint8_t* out);
int32_t AnalyseTextAsUnit(CVELT_IGrammarDic* dic, const char* text, int16_t* unitClass);

// One test of a reading against an article ("stem$c1 c2"), on the caller's stack.
class CServiceCheckArticle {
public:
    CServiceCheckArticle(CVELT_Grammar* grammar, const char* wanted, uint16_t index, int selector,
                         uint8_t* out);
    virtual ~CServiceCheckArticle();
    int32_t Run();

private:
    CVELT_Grammar* grammar_;
    const char* wanted_;
    uint16_t index_;
    int selector_;
    uint8_t* out_;
};
int32_t MatchWordArticle(CVELT_Grammar* grammar, const char* wanted, uint16_t index, int selector,
                         uint8_t* out);

// mode 1: the category-16 form-0 reading after an auxiliary; mode 2: the auxiliary after a
// form-0 reading. Only words of categories 3 to 10 and blanks may stand between.
int32_t FindNextHeadWord(CVELT_Grammar* grammar, uint16_t index, int selector, int16_t* distance,
                         uint16_t searchEnd, uint8_t* found, int mode);

// One condition on a word of the sentence, on the caller's stack.
class CServiceCheckGrMod {
public:
    CServiceCheckGrMod(CVELT_Grammar* grammar, uint16_t index, int selector, int16_t* distance,
                       uint16_t searchEnd, uint16_t code, uint16_t* filter, uint8_t filterFlag,
                       uint8_t* out);
    virtual ~CServiceCheckGrMod() = default;
    int32_t Run();

private:
    CVELT_Grammar* grammar_;
    uint16_t index_;
    int selector_;
    int16_t* distance_;
    uint16_t searchEnd_;
    uint16_t code_;
    uint16_t* filter_;
    uint8_t filterFlag_;
    uint8_t* out_;
};
int32_t RunGrammarModelCheck(CVELT_Grammar* grammar, uint16_t index, int selector,
                             int16_t* distance, uint16_t searchEnd, uint16_t code, uint16_t* filter,
                             uint8_t filterFlag, uint8_t* out);
// One condition on one reading (an index into the word's readings) of a word of the sentence,
// without the search for a compound form: 0 with out, 2 for a reading the word has not.
int32_t RunReadingCondition(CVELT_Grammar* grammar, uint16_t index, int reading, uint16_t code,
                            uint8_t* out);

} // namespace velt::gram
