// Suggestions for a misspelt word: candidate spellings built in ten passes of edits, accepted
// through the word checker, scored by pass and letters, lowered for a case mismatch and handed
// out best first through the enumerator interface.
//
// Generation is lazy: a pass runs only when no generated suggestion is waiting, and the costly
// passes (insert and replace) do one letter position per step. The edits themselves live in
// CSuggestionPasses, which knows nothing of dictionaries; CEnumSuggestions asks the checker
// about every candidate the passes offer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/containers.h"
#include "morph/analysis.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "base/component.h"
#include "morph/morftables.h"

class CVELT_IAddInfo;

// The caller's record of Next; its size must be given as 40.
struct tagSuggestionItem {
    uint64_t capacity; // bytes at text (in)
    uint64_t needed;   // length of the suggestion + 1 (out)
    char* text;        // the suggestion, zero-terminated (out)
    uint8_t score;     // 0 to 255, higher is better
    uint32_t editKind; // kind code of the pass that made it
    uint32_t editFlags;
    uint32_t caseKind; // case-pattern kind of the suggestion (0 lower, 1 initial, 2 capitals, 3)
};
static_assert(offsetof(tagSuggestionItem, needed) == 8);
static_assert(offsetof(tagSuggestionItem, text) == 16);
static_assert(sizeof(void*) != 8 || offsetof(tagSuggestionItem, score) == 24);
static_assert(sizeof(void*) != 8 || offsetof(tagSuggestionItem, editKind) == 28);
static_assert(sizeof(void*) != 8 || offsetof(tagSuggestionItem, editFlags) == 32);
static_assert(sizeof(void*) != 8 || offsetof(tagSuggestionItem, caseKind) == 36);
static_assert(sizeof(void*) != 8 || sizeof(tagSuggestionItem) == 40);

inline constexpr uint64_t VELT_SUGGESTION_ITEM_SIZE = 40;

// Caller flags of CreateEnumSuggestions.
inline constexpr uint32_t VELT_SUGGEST_CAPITALISE = 0x1;          // lower-case word: capitalise
inline constexpr uint32_t VELT_SUGGEST_ORDER_MASK = 0x300;        // with the value below:
inline constexpr uint32_t VELT_SUGGEST_ORDER_BY_TEXT = 0x200;     // order by text only
inline constexpr uint32_t VELT_SUGGEST_BLANK_EVERYWHERE = 0x1000; // pass 9 splits anywhere
inline constexpr uint32_t VELT_SUGGEST_SHORT_EDITS = 0x2000;   // no insert/replace from 10 letters
inline constexpr uint32_t VELT_SUGGEST_BY_STEP = 0x10000;      // hand out a step before the next
inline constexpr uint32_t VELT_SUGGEST_STEP_MARKERS = 0x20000; // an empty suggestion after a step

// Edit flags of a suggestion.
inline constexpr uint32_t VELT_EDIT_CONSONANTS = 0x1;
inline constexpr uint32_t VELT_EDIT_VOWELS = 0x2;
inline constexpr uint32_t VELT_EDIT_SPLIT = 0x8;
inline constexpr uint32_t VELT_EDIT_CASE_PENALTY = 0x10;
inline constexpr uint32_t VELT_EDIT_DOUBLING = 0x20;
inline constexpr uint32_t VELT_EDIT_SIGNS = 0x40;

inline constexpr uint32_t VELT_SUGGEST_PASS_COUNT = 10;
inline constexpr uint32_t VELT_SUGGEST_ALL_PASSES = 0x3FF;

// Query flags at the start, and the bits the enumerator sets and clears.
inline constexpr uint32_t VELT_SUGGEST_QUERY_FLAGS = 0x4002084;
inline constexpr uint32_t VELT_SUGGEST_QUERY_NO_LETTERS = 0x400;
inline constexpr uint32_t VELT_SUGGEST_QUERY_BY_ARTICLES = 0x1000000;
inline constexpr uint32_t VELT_SUGGEST_QUERY_EDITED = 0x4000000;
inline constexpr uint32_t VELT_SUGGEST_QUERY_ANALYSE = 0x8000000;

// How a candidate is looked up.
inline constexpr int32_t VELT_CANDIDATE_ANALYSE = 0;     // the checker's readings
inline constexpr int32_t VELT_CANDIDATE_ARTICLES = 1;    // the article enumerator
inline constexpr int32_t VELT_CANDIDATE_ONE_ARTICLE = 2; // the same, single-part analyses only

// One row of the pass table: the kind code and edit flags of a pass and its scores, the first
// row whose mask lies within a candidate's edit flags giving the score.
struct tagSuggestPass {
    uint32_t kind;
    uint32_t flags;
    int32_t scoreCount;
    struct {
        uint32_t mask;
        uint8_t score;
    } scores[4];
};

// The row of a pass, none beyond pass 9.
const tagSuggestPass* SuggestPassRow(uint32_t pass);
// The score of a pass for the edit flags; 0 beyond pass 9.
uint8_t SuggestPassScore(uint32_t pass, uint32_t editFlags);
// The case penalty (0 or negative) of case classes 0 to 4; 0 for a class beyond them.
int32_t SuggestCasePenalty(int32_t typedClass, int32_t candidateClass);

// Receives the candidates of the passes.
class CSuggestionSink {
public:
    virtual tagVELTErrorCode TryCandidate(const char* text, int32_t mode) = 0;

protected:
    ~CSuggestionSink() = default;
};

// The edits of the ten passes over a simplified word. One Step runs one generation step: a
// whole pass, or one letter position of pass 5 or 6.
class CSuggestionPasses {
public:
    // The word and the alphabet (distinct letters) must be shorter than 64 bytes; longer ones
    // are cut.
    void Setup(const char* word, const char* alphabet, uint32_t passMask, uint32_t callerFlags);

    // handedOut: a suggestion has already been handed out (passes 5, 6 for long words and 9
    // then stay away). Answers the sink's result for passes 0 and 1, else 0.
    tagVELTErrorCode Step(CSuggestionSink* sink, bool handedOut);

    bool Done() const { return pass_ >= VELT_SUGGEST_PASS_COUNT; }
    uint32_t Pass() const { return pass_; }
    // The edit position while a step runs; the next position of pass 5 or 6 between steps.
    uint64_t Position() const { return position_; }
    const char* Word() const { return word_; }
    uint64_t Length() const { return length_; }
    const char* Alphabet() const { return alphabet_; }
    uint32_t PassMask() const { return passMask_; }
    void SetPassMask(uint32_t mask) { passMask_ = mask; }

private:
    bool PassSkipped(bool handedOut) const;
    void EditAt(CSuggestionSink* sink, uint64_t pos);
    void EndStep();

    char word_[64] = {};
    uint64_t length_ = 0;
    char alphabet_[64] = {};
    uint32_t passMask_ = 0;
    uint32_t callerFlags_ = 0;
    uint32_t pass_ = 0;
    uint64_t position_ = 0;
};

class CEnumSuggestions : public CVELT_IEnum {
public:
    // A candidate with its text and what the edit was.
    struct SWordArt {
        char text[64];
        uint8_t score;
        uint32_t editKind;
        uint32_t editFlags;
        uint32_t caseKind;
    };

    explicit CEnumSuggestions(CVELT_IUnknown* outer = nullptr);

    // item is a tagSuggestionItem; *size must be 40. 0, 50, 54 (the suggestion stays first and
    // the item's needed length is set) or 60.
    tagVELTErrorCode Next(void* item, uint64_t* size) override;
    // 2 when no further suggestion can be made.
    tagVELTErrorCode Skip(uint64_t count) override;

    tagVELTErrorCode Init(CVELT_ICheck* checker, CVELT_IChar* charClass, CVELT_IMorf* morf,
                          const tagVocListEntry* list, uint64_t count, const char* word,
                          uint32_t callerFlags);

    uint32_t QueryFlags() const { return queryFlags_; }
    uint32_t PassMask() const { return passes_.PassMask(); }
    uint32_t PassNumber() const { return passes_.Pass(); }
    uint32_t CaseMode() const { return caseMode_; }
    const char* SimplifiedWord() const { return passes_.Word(); }
    const char* Alphabet() const { return passes_.Alphabet(); }
    const char* ExpandingLetters() const { return expanding_; }
    int32_t Waiting() const { return candidates_.GetCount(); }

    // For each character the class's one-character normalisation (flags 0x2000): dropped when
    // empty, replaced when one character, kept and listed in expanding (or none) when longer.
    void SimplifyWord(const char* text, char* out, char* expanding) const;

protected:
    ~CEnumSuggestions();

private:
    struct Sink final : CSuggestionSink {
        CEnumSuggestions* owner = nullptr;
        tagVELTErrorCode TryCandidate(const char* text, int32_t mode) override {
            return owner->TryCandidate(text, mode);
        }
    };

    class CandidateList final : public CTList<SWordArt> {};
    class ArticleList final : public CTList<_VELT_Article> {};

    void Clear();
    // Runs generation steps into an empty list as Next does.
    tagVELTErrorCode Generate();
    tagVELTErrorCode TryCandidate(const char* text, int32_t mode);
    tagVELTErrorCode QueryCandidate(const char* text, int32_t mode, uint32_t flags,
                                    tagAnalysisItem* out, uint64_t* count);
    tagVELTErrorCode QueryArticles(const char* text, int32_t mode, uint32_t flags,
                                   tagAnalysisItem* out, uint64_t* count);
    bool GrowBuffer(uint64_t n, uint64_t keep);
    // The dictionary's word marks: false drops a reading that is no word of its own and has no
    // replacement whose form can be built; a replaced reading carries the replacement article
    // and its form's text.
    bool ApplyAddInfo(tagAnalysisItem* reading);
    void RememberArticle(const tagAnalysisItem* reading);
    bool IsKnownArticle(const tagAnalysisItem* reading);
    void BaseArticle(const tagAnalysisItem* reading, _VELT_Article* out);
    bool DescribeCandidate(SWordArt* record, const char* candidate);
    void AddCandidate(SWordArt* record);
    bool RecaseCandidate(SWordArt* record);
    bool ScoreCandidate(SWordArt* record);
    void HandOut(const SWordArt* record);
    bool WasHandedOut(const char* text) const;

    CVELT_ICheck* checker_ = nullptr;
    CVELT_IChar* char_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    // The additional information, asked of the morphology; none when it has none.
    CVELT_IAddInfo* addInfo_ = nullptr;
    tagVocListEntry* list_ = nullptr;
    uint64_t listCount_ = 0;
    uint32_t queryFlags_ = 0;
    uint32_t callerFlags_ = 0;
    tagAnalysisItem* buffer_ = nullptr;
    uint64_t capacity_ = 0;
    tagCasePattern pattern_ = {};
    uint32_t caseMode_ = 0;
    char lowered_[64] = {};
    char typed_[64] = {};
    uint64_t typedLength_ = 0;
    char expanding_[64] = {};
    CSuggestionPasses passes_;
    CandidateList candidates_;
    uint8_t nothingHandedOut_ = 1;
    ArticleList articles_;
    // Texts already handed out, so that a later step does not offer them again.
    CSzArray handedOut_;
    Sink sink_;
};

// Orders candidates by score (higher first), then by the class's text order; 0 for equal texts.
int32_t CompareSuggestions(void* charClass, const void* a, const void* b);
int32_t CompareSuggestionTexts(void* charClass, const void* a, const void* b);

// Makes the enumerator and runs Init; *out none unless the result is 0.
tagVELTErrorCode CreateEnumSuggestions(CVELT_IUnknown* outer, CVELT_IEnum** out,
                                       CVELT_ICheck* checker, CVELT_IChar* charClass,
                                       CVELT_IMorf* morf, const tagVocListEntry* list,
                                       uint64_t count, const char* word, uint32_t callerFlags);

// A suggestion in the host's code page keeps the letters the class folds on the way in (ё read
// as е) as they were typed: where the edit between the typed word and the suggestion aligns a
// folded letter with the letter it was read as, the typed one is put back. Both texts are
// external; the suggestion is changed in place, and left as it is when either text does not
// convert letter for letter or is longer than a word.
void KeepTypedLetters(CVELT_IChar* charClass, const char* typed, char* suggestion);
