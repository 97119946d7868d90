// CArticleLineParser: one line of the article notation.
//
// A line begins with its type letter: "#" an article number, "E " or "R " words of language 1
// or 2 after a group number («R 1 дом»), "T " a free text, "$" an example pair of two texts
// separated by "==", "^ " a free text also read as words; a single "@" may stand before the
// letter. The parser removes comments (/* */), writes each "..." as three bytes 5, reads the
// words (CMorphWord) and gives each its form number, and builds the line's display text with
// every word in the form its notation names. The server parses the user's search text as the
// line «␠R␠1␠» followed by that text, so all of this runs on outside input: every error of the
// notation raises CArticleException, and a text that passes its room raises instead of being
// cut.
#pragma once

#include <cstdint>

#include "dictionaries/articles/articlebase.h"

class CMorphWord;
class CVeltBasedFormGenerator;
class CAdditionalInformation;

namespace articles {

enum LineType : int32_t {
    kLineNone = 0,
    kLineArticleNumber = 1, // "#"
    kLineLanguage1 = 2,     // "E"
    kLineLanguage2 = 3,     // "R"
    kLineText = 4,          // "T"
    kLinePair = 5,          // "$"
    kLineWordText = 6,      // "^"
};

inline constexpr int32_t kLineTextMax = 8191;
inline constexpr int32_t kSideTextMax = 4095;
// The display text of a line holds at most this many characters.
inline constexpr int32_t kDisplayTextMax = 1023;

// Answers of BuildText.
enum BuildTextResult : int32_t {
    kTextWritten = 0,
    kNoText = 1,
    kOutputTooSmall = 2,
    kGeneratorClosed = 3,
};

} // namespace articles

class CArticleLineParser {
public:
    CArticleLineParser(const char* text, uint16_t language1, uint16_t language2);
    // Adopts ready words (the array and the words become the parser's).
    CArticleLineParser(int32_t lineType, int32_t articleNumber, int32_t wordCount,
                       CMorphWord** words);
    virtual ~CArticleLineParser();
    CArticleLineParser(const CArticleLineParser&) = delete;
    CArticleLineParser& operator=(const CArticleLineParser&) = delete;

    // The word count and a new array of copies of the words; the caller owns both.
    int32_t CloneWords(CMorphWord*** out) const;
    int32_t GetWordCount() const { return wordCount_; }
    const CMorphWord* GetWord(int32_t index) const {
        return index >= 0 && index < wordCount_ ? words_[index] : nullptr;
    }
    // Words not followed by "/".
    int32_t CountMainWords() const;
    int32_t GetLineType() const { return lineType_; }
    int32_t GetArticleNumber() const { return articleNumber_; }
    int32_t GetGroupNumber() const { return groupNumber_; }
    int32_t GetPairSide() const { return pairSide_; }
    bool HasAtSign() const { return atSign_; }
    const char* GetLineText() const { return line_; }
    const char* GetFreeText() const { return freeText_; }
    const char* GetWordText() const { return wordText_; }
    const char* GetSideText(int32_t side) const { return side == 1 ? side1_ : side2_; }
    uint16_t GetLanguage() const;
    bool IsEqual(const CArticleLineParser& other) const;

    // The display text into output[0, size); `letter` (optional) gets "E", "R", "T" or "^".
    int32_t BuildText(CVeltBasedFormGenerator* generator, char* output, int32_t size, char* letter);
    // A new array of new headword records for the main words (the caller owns both); the count.
    int32_t MakeAdditionalInformation(CVeltBasedFormGenerator* generator,
                                      CAdditionalInformation*** out) const;
    // The grammatical information of word `index` (16 bytes) when the index is below the group
    // number; false (out untouched) otherwise.
    bool GetHeadWordInfo(CVeltBasedFormGenerator* generator, int32_t index, uint8_t* out) const;

private:
    void Fail() const;
    void DeleteWords();
    void StripComments();
    void FindContentStart();
    bool IsContentStart(int32_t i);
    // A decimal number of at most 31 digits from position i; raises above 2^31 - 1.
    int32_t ReadNumber(int32_t i) const;
    void ParseContent();
    void ParseWords(const char* text);
    void ParsePairLine();
    void ResolveContexts();
    void AppendWord(CMorphWord* word);
    void RemoveLastWord();
    int32_t AppendPunctuation(char* out, int32_t length, int32_t from, int32_t to) const;

    char line_[articles::kLineTextMax + 1] = {};
    int32_t articleNumber_ = -1;
    int32_t lineLength_ = 0;
    int32_t groupNumber_ = -1;
    int32_t lineType_ = articles::kLineNone;
    int32_t pairSide_ = 0;
    int32_t position_ = -1;
    bool atSign_ = false;
    CMorphWord** words_ = nullptr;
    int32_t wordCount_ = 0;
    char wordText_[articles::kSideTextMax + 1] = {};
    char freeText_[articles::kLineTextMax + 1] = {};
    char side1_[articles::kSideTextMax + 1] = {};
    char side2_[articles::kSideTextMax + 1] = {};
    uint16_t language1_ = 0;
    uint16_t language2_ = 0;
    CVeltBasedFormGenerator* generator_ = nullptr;
};
