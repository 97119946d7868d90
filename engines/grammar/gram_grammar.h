// The grammar checker object behind one handle: the dictionary layer and the checking interface
// in one object with one reference count, and the check driver that takes the next sentence of
// a host's text, has it analysed, runs the rule phases 1 to 8 over it and keeps their hits in
// the sentence's error store.
//
// The analysis steps, the rule phases and their describers are slots of one module-wide table
// (GramSlots) that the rule code fills; a slot left empty does nothing (a phase runs no round,
// a describer answers 33), and a check without the sentence analysis answers 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/api/gram_records.h"

namespace velt::gram {

inline constexpr int kGramMaxRounds = 60;
inline constexpr int kGramMaxHits = 120;
inline constexpr int kGramMaxWords = 60;
inline constexpr int kGramPhaseListSize = 200;
inline constexpr uint16_t kGramLanguage = 1049;

struct GramHit {
    uint16_t hitClass; // 0 no hit; 1, 2, 3 the error class
    uint16_t rule;     // within its phase
    uint16_t subKind;  // 0..31: the bit of the rule's sub-kind mask
    int16_t value1;
    int16_t value2;
    int16_t value3;
    uint16_t firstWord;
    uint16_t lastWord;
    uint16_t firstWord2;
    uint16_t lastWord2;
};
static_assert(sizeof(GramHit) == 20);

struct GramErrorStore {
    uint8_t count;
    GramHit hits[kGramMaxHits];
    uint8_t order[kGramMaxHits];  // class 1, 2, 3, each in storing order
    uint8_t phases[kGramMaxHits]; // the phase of each hit
    uint16_t classCounts[3];
};

struct GramEditSpec {
    uint8_t mode; // 0 whole words, 1 characters from word ends and starts
    uint16_t firstWord;
    uint16_t wordCount;
    int16_t startOffset;
    int16_t endOffset;
    char* text; // code page 866, or none
};

inline constexpr int kGramMaxEdits = 20;
inline constexpr size_t kGramDescriptionText = 500;
inline constexpr size_t kGramArgumentBytes = 200;

struct GramErrorDescription {
    uint16_t kind;
    uint16_t messageNumber; // 0: text holds the message
    char* text;             // the caller's 500 bytes
    uint16_t argCount;
    char* args; // NUL-terminated arguments one after another
    uint16_t editCount;
    GramEditSpec edits[kGramMaxEdits];
};

// The phase rule list of PreparePhaseRules.
struct GramPhaseRules {
    uint16_t count;
    uint8_t ruleFlags[2 * kGramPhaseListSize]; // [2i] on, [2i + 1] its limit
    uint32_t masks[kGramPhaseListSize + 1];    // the sub-kind mask of a rule that is on
};

// The rule list of a group (a phase) of the rule table under its current rule set: a rule is on
// unless it is ignored, switched off, or keeps its masks (-1) in mode 2 (kept masks). The
// grammar checker and the summary engine both list rules so.
void RuleGroupList(const GramRuleTable& table, int group, uint16_t mode, GramPhaseRules* rules);

struct GramSentenceDescriptor {
    const char* text; // the code page 866 copy, positions as in the host's text
    uint16_t start;
    uint16_t length;
    int32_t lastBlock;
};

struct GramSentenceBounds {
    uint16_t wordCount;
    uint16_t length;     // of the sentence, from the start of the chunk read
    uint16_t chunkStart; // where the chunk that held the sentence begins
    uint16_t next;       // from the chunk start to the next search
};

// The work buffer of the analysis: kept between checks, grown when a sentence needs more.
struct GramWorkBuffer {
    size_t capacity = 0;
    size_t used = 0;
    std::unique_ptr<uint8_t[]> memory;
};
// Areas of the buffer once the words are known.
inline constexpr size_t kGramTextArea = 1760;
inline constexpr size_t kGramLookUpAreaAt = 1860;
inline constexpr size_t kGramAddInfoAreaAt = 12760;

class CVELT_Grammar;

// The readability counters, kept from InitStats on.
struct GramStatsCounters {
    uint8_t paragraphOpen = 0;
    uint32_t paragraphs = 0;
    uint32_t sentences = 0;
    uint32_t tokens = 0;
    uint32_t words = 0; // word-like tokens
    uint32_t characters = 0;
    uint32_t letters = 0;
    uint32_t vowels = 0;
    uint32_t otherLetters = 0; // the sibilants excepted
    uint32_t complexSentences = 0;
};

struct GramOptionsDlgArgs {
    GramRuleInfo* workCopy;
    uint16_t ruleSet;
    uint16_t firstShown;
    void* owner;
    uintptr_t position;
    void* font;
    void* boldFont;
    uint16_t focusedControl; // the control whose rule the explanation shows; 0 none
};

// Step 8: finds the next sentence (bounds, word count); may leave a sentence hit of phase 0.
using GramLocateStep = int32_t (*)(CVELT_Grammar* grammar, GramHit* hit,
                                   const GramSentenceDescriptor* sentence,
                                   GramSentenceBounds* bounds, GramWorkBuffer* work,
                                   const GramPhaseRules* rules);
// Step 10: splits the sentence into words and looks them up; the run flags of its last word.
using GramWordStep = int32_t (*)(CVELT_Grammar* grammar, const GramSentenceDescriptor* sentence,
                                 uint16_t wordCount, GramWorkBuffer* work, int keepAll,
                                 uint32_t* sentenceTail);
// Steps 11 and 15: the additional information and the inner phrases of the sentence's words.
using GramSentenceStep = int32_t (*)(CVELT_Grammar* grammar, uint16_t wordCount);
// A rule phase: phase 1 gets the word workspace as subject, the others the object.
using GramPhase = int32_t (*)(void* subject, GramHit* hit, uint16_t wordCount, uint16_t ruleCount,
                              const uint8_t* ruleFlags);
using GramDescriber = int32_t (*)(CVELT_Grammar* grammar, uint8_t* more, uint8_t variant,
                                  const GramHit* hit, uint16_t wordCount,
                                  GramErrorDescription* description);
// The options dialog: 1 confirmed, anything else cancelled.
using GramOptionsDialog = int32_t (*)(CVELT_Grammar* grammar, GramOptionsDlgArgs* args,
                                      uint16_t language);

struct GramSlotTable {
    GramLocateStep locateSentence = nullptr;
    GramWordStep analyseWords = nullptr;
    GramSentenceStep addInfo = nullptr;
    GramSentenceStep innerPhrases = nullptr;
    GramPhase phases[kGramPhaseCount] = {}; // 1 to 8 used
    GramDescriber describers[kGramPhaseCount] = {};
    GramOptionsDialog optionsDialog = nullptr;
};
// The one table of the library; the rule code fills it before the first check.
GramSlotTable& GramSlots();

// The analysis-only result record.
struct GramAnalysisResult {
    uint32_t start;
    uint32_t length;
    uint32_t next;
    uint32_t wordCount;
    uint32_t sentenceSubKind;
};

// The checking interface, in slot order after the dictionary layer's.
class CVELT_IGrammar1 : public CVELT_IGrammarDic {
public:
    using CVELT_IGrammarDic::CVELT_IGrammarDic;
    virtual int32_t Check(uint16_t mode, const GramCheckOptions* options,
                          const GramTextBlock* block, GramCheckResult* result) = 0;
    virtual int32_t AnalyseSentence(const GramTextBlock* block, GramAnalysisResult* result) = 0;
    virtual int32_t GetWordInfo(uint16_t index, void* out) = 0;
    virtual int32_t FreeGrb(void* reserved) = 0;
    virtual int32_t GetError(const GramTextBlock* block, const GramCheckResult* result,
                             uint16_t index, uint8_t* info) = 0;
    virtual int32_t IgnoreRule(const GramCheckResult* result, uint16_t index, uint8_t* rule) = 0;
    virtual int32_t ResetRule(uint8_t rule) = 0;
    virtual int32_t IsRuleIgnored(const GramCheckResult* result, uint16_t index) = 0;
    virtual int32_t SaveRule(const GramCheckResult* result, uint16_t index) = 0;
    virtual int32_t ExplainDlg(const GramTextBlock* block, const GramCheckResult* result,
                               uint16_t index, void* owner, const void* rect, void* font,
                               void* boldFont, int create) = 0;
    virtual int32_t UseOptions(uint16_t ruleSet, void* reserved) = 0;
    virtual int32_t WriteOptions(void* reserved) = 0;
    virtual int32_t ResetOptions(uint16_t ruleSet, void* reserved) = 0;
    virtual int32_t OptionsDlg(uint16_t* ruleSet, void* reserved, uint16_t firstShown, void* owner,
                               uintptr_t position, void* font, void* boldFont) = 0;
    virtual int32_t InitStats(void* reserved) = 0;
    virtual int32_t AddStats(const GramCheckResult* result, void* reserved) = 0;
    virtual int32_t Stats(int32_t countOnly, uint16_t* pairs, char* buffer, void* reserved) = 0;
    virtual int32_t StatsDlg(void* owner, uintptr_t value, void* reserved) = 0;
    virtual int32_t SetLanguage(uint16_t language) = 0;
    virtual int32_t SetSubObject(int32_t kind, CVELT_IUnknown* object) = 0;

protected:
    ~CVELT_IGrammar1() = default;
};

class CVELT_IGrammar2 : public CVELT_IGrammar1 {
public:
    using CVELT_IGrammar1::CVELT_IGrammar1;
    virtual int32_t InitEx(const GramHostChars* host, GramSetsInfo* sets, void* reserved) = 0;
    virtual int32_t GetErrorInformation(const GramCheckResult* result, uint16_t index,
                                        char16_t* ruleName, char16_t* fixedText, int* length,
                                        int zero, char16_t* text) = 0;

protected:
    ~CVELT_IGrammar2() = default;
};

class CVELT_Grammar : public CVELT_IGrammar2, public CVELT_GrammarDic {
public:
    CVELT_Grammar();

    // One count for both bases.
    uint32_t AddRef() override;
    uint32_t Release() override;
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    // The dictionary slots, through either base.
    int32_t GetVersion(GramVersionInfo* info) override;
    int32_t Initialize(const GramHostChars* host, GramSetsInfo* sets, void* reserved) override;
    int32_t Terminate(void* reserved) override;
    int32_t GetDictionaryLid(const char* path, int32_t requested, uint16_t* out) override;
    int32_t OpenMdt(const char* path, uint16_t* language, uint16_t column, void* reserved) override;
    int32_t CloseMdt() override;
    int32_t OpenUdr(void* reserved) override;
    int32_t CloseUdr() override;
    int32_t BeginText() override;
    int32_t EndText() override;
    int32_t LookUpWord(const tagWordRequest* request, tagWordResult* result, int32_t flags,
                       uint32_t mask) override;
    int32_t EnumerateArticles(const char* word, uint32_t flags, uint32_t mask,
                              CVELT_IEnum** out) override;
    int32_t GetContext(int32_t kind, void** out) override;

    int32_t Check(uint16_t mode, const GramCheckOptions* options, const GramTextBlock* block,
                  GramCheckResult* result) override;
    int32_t AnalyseSentence(const GramTextBlock* block, GramAnalysisResult* result) override;
    int32_t GetWordInfo(uint16_t index, void* out) override;
    int32_t FreeGrb(void* reserved) override;
    int32_t GetError(const GramTextBlock* block, const GramCheckResult* result, uint16_t index,
                     uint8_t* info) override;
    int32_t IgnoreRule(const GramCheckResult* result, uint16_t index, uint8_t* rule) override;
    int32_t ResetRule(uint8_t rule) override;
    int32_t IsRuleIgnored(const GramCheckResult* result, uint16_t index) override;
    int32_t SaveRule(const GramCheckResult* result, uint16_t index) override;
    int32_t ExplainDlg(const GramTextBlock* block, const GramCheckResult* result, uint16_t index,
                       void* owner, const void* rect, void* font, void* boldFont,
                       int create) override;
    int32_t UseOptions(uint16_t ruleSet, void* reserved) override;
    int32_t WriteOptions(void* reserved) override;
    int32_t ResetOptions(uint16_t ruleSet, void* reserved) override;
    int32_t OptionsDlg(uint16_t* ruleSet, void* reserved, uint16_t firstShown, void* owner,
                       uintptr_t position, void* font, void* boldFont) override;
    int32_t InitStats(void* reserved) override;
    int32_t AddStats(const GramCheckResult* result, void* reserved) override;
    int32_t Stats(int32_t countOnly, uint16_t* pairs, char* buffer, void* reserved) override;
    int32_t StatsDlg(void* owner, uintptr_t value, void* reserved) override;
    int32_t SetLanguage(uint16_t language) override;
    int32_t SetSubObject(int32_t kind, CVELT_IUnknown* object) override;
    int32_t InitEx(const GramHostChars* host, GramSetsInfo* sets, void* reserved) override;
    int32_t GetErrorInformation(const GramCheckResult* result, uint16_t index, char16_t* ruleName,
                                char16_t* fixedText, int* length, int zero,
                                char16_t* text) override;

    // The rule list of a phase for the current rule set: 0 and nothing written for a null list.
    void PreparePhaseRules(int phase, GramPhaseRules* rules, uint16_t mode) const;
    // The describer of a phase: 33 for a phase without one.
    int32_t DescribeError(int phase, uint8_t* more, uint8_t variant, const GramHit* hit,
                          GramErrorDescription* description);

    const GramErrorStore& Store() const { return store_; }
    uint16_t WordCount() const { return wordCount_; }
    uint32_t PreviousTail() const { return previousTail_; }
    // The punctuation rules read the tail of the sentence before once.
    void ClearPreviousTail() { previousTail_ = 0; }
    uint32_t SentenceTail() const { return sentenceTail_; }
    uint16_t Language() const { return language_; }
    const GramWorkBuffer& WorkBuffer() const { return work_; }
    CVELT_IUnknown* ExplanationWindow() const { return explanation_; }
    // Destroys the explanation window's popup when it is open; the window object stays.
    void CloseExplanation();
    const GramStatsCounters& StatsCounters() const { return stats_; }

protected:
    ~CVELT_Grammar();

private:
    CVELT_IGrammar2* Self() { return this; }
    int32_t RunPhase(int phase, uint16_t mode, bool* full);
    bool IsDuplicatePatternHit(const GramHit& hit);
    void StoreHit(const GramHit& hit, int phase);
    void DropTokenClassHitsOfMixedWords();
    // Ensures at least size bytes, zeroed when new; false when memory runs out.
    bool EnsureWork(size_t size, size_t reuseBelow);

    uint16_t language_ = kGramLanguage;
    CVELT_IUnknown* explanation_ = nullptr; // owned
    void* font_ = nullptr;
    void* boldFont_ = nullptr;
    GramErrorStore store_ = {};
    GramHit savedSentenceHit_ = {};
    bool hasSavedSentenceHit_ = false;
    uint16_t wordCount_ = 0;
    uint16_t lookUpCount_ = 0;
    uint32_t previousTail_ = 0;
    // The working copy of the caller's block (code page 866), reused from call to call.
    char* BlockCopy(size_t size);
    std::unique_ptr<char[]> blockCopy_;
    size_t blockCopySize_ = 0;
    uint32_t sentenceTail_ = 0;
    GramWorkBuffer work_;
    GramStatsCounters stats_;
};

// Creates the object with its one reference and sets its language: 6 when memory runs out.
tagVELTErrorCode CreateGrammarObject(uint16_t language, CVELT_Grammar** out);

} // namespace velt::gram
