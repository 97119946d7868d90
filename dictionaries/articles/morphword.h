// The article word token: the character analyser that reads one token of the article notation,
// the parsed word (CMorphWord) and the label check.
//
// Token notation: «word$n n&f+c|label|label». The word is letters and digits, optionally begun
// by "$" or "&"; "$" introduces class numbers separated by blanks, "&" the form number, "+" a
// capitalisation digit 0 to 2, "|" labels that run to "*" or the end of the text. The same
// notation is the user's search text, so everything here runs on outside input: a token that
// passes a limit raises CArticleException and is never cut (a cut word is another word).
// Text is code page 1251.
#pragma once

#include <cstdint>

#include "dictionaries/articles/articlebase.h"

struct _VELT_Article;
class CVELT_IChar;
class CAdditionalInformation;

namespace articles {

// Limits of a token. synonymer's variant keeps 63 characters and 16 class numbers in a word.
inline constexpr int32_t kTokenTextMax = kArticlesSynonymer ? 63 : 255;
inline constexpr int32_t kWordClassMax = kArticlesSynonymer ? 16 : 32;
inline constexpr int32_t kAnalyserClassMax = 64;
inline constexpr int32_t kLabelBufferMax = 1023;
inline constexpr int32_t kDigitMax = 31;
// A form number that shows the word as written, without building a form.
inline constexpr int32_t kFormAsWritten = 255;
inline constexpr int32_t kNoForm = -1;
// The notation's stand-in for "...", which the analyser ignores and display texts show as ".".
inline constexpr char kEllipsisByte = 5;
// "/" after a token makes it a variant of the next word; it ends the token it follows
// («ходить/идти» is two words).
inline constexpr char kVariantMark = '/';

// Character classes of the notation (code page 1251).
bool IsSeparator(char c); // '"', ' ', ';', '!', '?', ':', '*', '(', ')', '\\', ',', '.', 0xB0, NUL
bool IsMarkup(char c);    // '$', '&', '+', '|'
bool IsJoiner(char c);    // '\'', '-'
bool IsDigit(char c);
// Every other byte; joiners count as letters too.
bool IsLetter(char c);
// A separator or the "..." stand-in: what a word's trailing punctuation is made of.
bool IsPunctuation(char c);

} // namespace articles

class CMorphWord;

// Reads one token a character at a time.
class CWordCharAnalyser {
public:
    enum State : int32_t {
        Entered = 0,
        WordStarted = 2,
        WordFinished = 3,
        MorphStarted = 4,
        MorphRetrive = 5,
        MorphRetrived = 6,
        ContextExpecting = 7,
        ContextRetrive = 8,
        CapitalisationExpecting = 9,
        CapitalisationRetrived = 10,
        LabelsRetrive = 11,
        Finished = 12,
    };

    CWordCharAnalyser();
    virtual ~CWordCharAnalyser() = default;
    CWordCharAnalyser(const CWordCharAnalyser&) = delete;
    CWordCharAnalyser& operator=(const CWordCharAnalyser&) = delete;

    // Processes one character; true once the token is complete.
    bool Feed(char c);
    // Copies the token into the word and answers a new array of heap copies of its labels
    // (none without labels). Raises "Too many morph digits" for more class numbers than a word
    // holds.
    char** GetResult(CMorphWord* word) const;

    State GetState() const { return state_; }
    bool IsMarked() const { return marked_; }
    const char* GetText() const { return text_; }
    int32_t GetClassCount() const { return classCount_; }
    int32_t GetLabelCount() const { return labelCount_; }

private:
    void OnEntered(char c);
    void OnWordStarted(char c);
    void OnWordFinished(char c);
    void OnMorphStarted(char c);
    void OnMorphRetrive(char c);
    void OnMorphRetrived(char c);
    void OnContextExpecting(char c);
    void OnContextRetrive(char c);
    void OnCapitalisationExpecting(char c);
    void OnCapitalisationRetrived(char c);
    void OnLabelChar(char c);

    void AppendText(char c);
    void StartNumber(char c);
    void AppendDigit(char c);
    // The collected digits as a number (raises past 2^31 - 1); -1 when there are none.
    int32_t TakeNumber();
    void AppendClassNumber();
    void StoreLabelByte(char c);

    bool marked_ = false;
    State state_ = Entered;
    char text_[articles::kTokenTextMax + 1] = {};
    int32_t textLength_ = 0;
    int32_t classes_[articles::kAnalyserClassMax];
    int32_t classCount_ = 0;
    int32_t form_ = articles::kNoForm;
    int32_t capitalisation_ = 0;
    char labels_[articles::kLabelBufferMax + 1] = {};
    int32_t labelCount_ = 0;
    int32_t labelsUsed_ = 0;
    char digits_[articles::kDigitMax + 1] = {};
    int32_t digitCount_ = 0;
};

// One word token of an article line.
class CMorphWord : public IClonable<CMorphWord>, public ICompareable<CMorphWord> {
public:
    // Copies the text (raises "Token too long" past the word's room) and the class numbers
    // (raises "Too many morph digits" past 32, 16 in synonymer's variant).
    CMorphWord(int32_t start, const char* text, int32_t lineType, uint16_t language,
               const int32_t* classes, int32_t count, int32_t form, int32_t capitalisation);
    ~CMorphWord() override;
    CMorphWord(const CMorphWord&) = delete;
    CMorphWord& operator=(const CMorphWord&) = delete;

    // A word from a dictionary article record: its word converted from the internal code, its
    // class numbers and its headword record (byte 140). Raises "Token too long" when the
    // converted word does not fit the word's room.
    static CMorphWord* FromArticleRecord(const _VELT_Article& record, CVELT_IChar* chars,
                                         int32_t lineType);

    // Reads one token of text[0, length) (position `length` counts as its end) and answers
    // the length it consumed; punctuation after the token is left to the caller.
    int32_t Parse(const char* text, int32_t length);
    // Gives a word with class numbers but no form number the next word's, when it is joined
    // to it or a variant of it; raises (description the word's text) otherwise.
    void ResolveContext(const CMorphWord* next);

    CMorphWord* Clone() const override;

    void AddLabels(char* const* labels, int32_t count);
    // The first `length` characters (the whole text for 0), checked by CheckLabel.
    void AddLabel(const char* text, int32_t length);

    // The number after the first label beginning with "P"; 255.0 when there is none.
    double GetPriority() const;
    void FillAdditionalInformation(CAdditionalInformation* record) const;
    // False (record cleared) when the text does not fit the record's 64-byte word.
    bool ToArticleRecord(_VELT_Article* record, CVELT_IChar* chars) const;
    // "text$c c&form ref:hex" as a new heap text (delete[]).
    char* DebugText() const;

    bool IsGreater(const CMorphWord& other) const override;
    bool IsLess(const CMorphWord& other) const override;
    bool IsEqual(const CMorphWord& other) const override;

    const char* GetText() const { return text_; }
    int32_t GetTextLength() const;
    int32_t GetClassCount() const { return classCount_; }
    const int32_t* GetClasses() const { return classes_; }
    void SetClasses(const int32_t* classes, int32_t count);
    int32_t GetForm() const { return form_; }
    void SetForm(int32_t form) { form_ = form; }
    int32_t GetCapitalisation() const { return capitalisation_; }
    int32_t GetLabelCount() const { return labelCount_; }
    const char* GetLabel(int32_t index) const {
        return index >= 0 && index < labelCount_ ? labels_[index] : nullptr;
    }
    uint16_t GetLanguage() const { return language_; }
    void SetLanguage(uint16_t language) { language_ = language; }
    int32_t GetLineType() const { return lineType_; }
    void SetLineType(int32_t lineType) { lineType_ = lineType; }
    int32_t GetStart() const { return start_; }
    int32_t GetEnd() const { return end_; }
    void SetEnd(int32_t end) { end_ = end; }
    int32_t GetConsumed() const { return consumed_; }
    int32_t GetLineIndex() const { return lineIndex_; }
    void SetLineIndex(int32_t index) { lineIndex_ = index; }
    uint32_t GetRecordIndex() const { return recordIndex_; }
    void SetRecordIndex(uint32_t index) { recordIndex_ = index; }
    bool IsVariant() const { return variant_; }
    void SetVariant(bool variant) { variant_ = variant; }
    bool IsJoined() const { return joined_; }
    void SetJoined(bool joined) { joined_ = joined; }
    bool IsMarked() const { return marked_; }

private:
    friend class CWordCharAnalyser;
    void SetText(const char* text, int32_t length);
    void ClearLabels();

    char text_[articles::kTokenTextMax + 1] = {};
    int32_t classes_[articles::kWordClassMax] = {};
    int32_t classCount_ = 0;
    int32_t form_ = articles::kNoForm;
    char** labels_ = nullptr;
    int32_t labelCount_ = 0;
    int32_t capitalisation_ = 0;
    uint16_t language_ = 0;
    int32_t lineType_ = 0;
    int32_t start_ = 0;
    int32_t end_ = 0;
    int32_t consumed_ = 0;
    int32_t lineIndex_ = 0;
    uint32_t recordIndex_ = 0;
    bool variant_ = false;
    bool joined_ = false;
    bool marked_ = false;
    CWordCharAnalyser* analyser_ = nullptr;
};

// Raises CArticleException (description the label) for a label the notation does not allow:
// "P" or "A" alone, a "[" label not ending in "]", parentheses that do not pair, or "|".
void CheckLabel(const char* label);
