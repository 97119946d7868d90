// The grammar dictionary layer: the main grammar dictionary opened through a Russian language
// object, its vocabularies and the active user dictionaries as an ordered table of parts, word
// look-ups merged across the parts, the sections the rules read (pattern directory,
// abbreviations, rule messages) and the four contexts handed to the rule code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engines/grammar/gram_patternmatch.h"
#include "engines/grammar/gram_phrase_records.h"
#include "engines/grammar/api/gram_records.h"
#include "engines/grammar/gram_rules.h"
#include "engines/grammar/gram_sentence_records.h"
#include "base/component.h"

class CVELT_ICheck;
class CVELT_IChar;
class CVELT_IEnum;
class CVELT_IFile;
class CVELT_IMorf;
class CVELT_IVoc;
class CVELT_IVocManager;
class CVELT_Object;
struct tagAnalysisItem;
struct tagWordRequest;
struct tagWordResult;

namespace velt::gram {

// Component ids the grammar objects answer themselves.
inline constexpr VELT_IID kGramIidGrammar1 = 321;
inline constexpr VELT_IID kGramIidGrammar2 = 322;
inline constexpr VELT_IID kGramIidGrammarDic = 323;

inline constexpr uint32_t kPartCommon = 0x201;
inline constexpr uint32_t kPartMain = 0x101;
inline constexpr uint32_t kPartUser = 0x800;
inline constexpr uint32_t kPartDictionaryMask = 0x300;
inline constexpr size_t kGramPathSize = 260;

struct GrammarPart {
    uint32_t flags;
    char name[kGramPathSize];
    CVELT_IVoc* voc; // one reference
};

class GrammarPartTable {
public:
    static constexpr uint16_t kCapacity = 12;
    // Takes over the vocabulary's reference when it adds the part; refuses a full table and a
    // name that a part already has (whole names compared).
    bool Add(uint32_t flags, const char* name, CVELT_IVoc* voc);
    // Releases the part's vocabulary and moves the later parts up.
    void Remove(int index);
    // Removes every part whose flags share a bit with the mask.
    void RemoveByMask(uint32_t mask);
    int64_t GetFlags(int index) const; // -1 out of range
    uint16_t Count() const { return count_; }
    const GrammarPart& Part(int index) const { return parts_[index]; }

private:
    uint16_t count_ = 0;
    GrammarPart parts_[kCapacity] = {};
};

struct GramPatternRuleId {
    char digits[5];
    char letter;
    uint32_t groupOffset;
    uint32_t groupSize;
    uint8_t ruleNumber;
};

// The sentence context (context 0): the sentence analysis fills it.
struct GramSentenceContext {
    // 10 locating and splitting, 7 looking words up, 17 re-examining (the look-up then keeps
    // merging after the common words).
    int32_t analysisMode = 0;
    const uint8_t* charClass = GramCharClass;
    char* text = nullptr; // the working text
    uint16_t sentenceStart = 0;
    uint16_t textLength = 0;
    uint16_t unitStart = 0;
    uint16_t unitEnd = 0;
    uint16_t nextSentenceStart = 0;
    uint16_t sentenceEnd = 0;
    uint8_t hyphenPosition = 0;
    uint8_t wordKind = 0; // bit 0 an abbreviation reading, bit 1 another reading
    uint8_t runKind = 0;
    uint8_t capitalKind = 0; // 0 lower, 1 first letter upper, 2 all upper, 3 mixed
    uint8_t upperMask[4] = {};
    const char* wordStart = nullptr;
    int16_t wordLength = 0;
    char wordText[kWordTextMax + 1] = {}; // lowered, hyphens as 0x97
    uint8_t lookUpMode = 0;
    int16_t unitShape = 0;
    int16_t wordCount = 0;
    uint16_t chunkStart = 0;            // in the caller's text, of the located sentence
    uint16_t workingBound = 0;          // working positions up to the sentence end, plus 2
    WordLookUpBuffer* lookUp = nullptr; // attached only while a word's readings are wanted
    char lookUpForms[2][kWordLookUpReadings][kReadingFormText] = {}; // normal forms, as lookUp
    // The feature entries of the sentence's words, cut from the pool.
    uint16_t entryAt[kFeatureEntryLimit] = {}; // pool offsets
    uint8_t entryPool[kFeatureEntryPool] = {};
    int16_t poolUsed = 0;
    int16_t poolSize = kFeatureEntryPool;
    int16_t entryCount = 0;
    int16_t entryLimit = kFeatureEntryLimit;
    int16_t firstEntry = 0; // of the current word
    uint8_t entrySwapLock = 0;
    uint8_t partIndex = 0;  // of a hyphenated word
    uint8_t partLookUp = 0; // set while the part after a Latin prefix is looked up
    uint16_t compoundMarks[2] = {};
    int16_t relativeWordResult = 0;
    int16_t relativePronounResult = 0;
    // How many nouns before a relative word the antecedent search looks at (phase 2 sets it),
    // and the agreement flag with the words it records: a relative word whose antecedent stands
    // inside its own clause, with no comma between them.
    uint8_t searchDepth = 3;
    uint8_t agreementFlag = 0;
    int16_t agreeingWord = -1;
    int16_t agreementLaterWord = -1;
    // The style rules' entries of each word, and the phrase analysis over them.
    GramWordEntryRange wordEntries[kSentenceWordLimit] = {};
    GramPhraseState phrase = {};
};

// An inner phrase of one kind at one word: how far it reaches and the grammatical features of
// the phrase (the 72-bit bitmap); computed once per sentence.
inline constexpr int kInnerPhraseKinds = 4; // 517, 515, 519, 520 in this order
struct InnerPhraseEntry {
    uint16_t endWord;
    uint8_t found;
    uint8_t bitmap[9];
};

// The word and phrase workspace (context 1): the members the dictionary layer fills.
struct GramWorkspace {
    // Set to the message text while errors are described or a dialog is shown.
    const char* messageText = nullptr;
    int16_t patternIdCount = 0;
    GramPatternRuleId patternIds[41] = {};
    PatternStats patternStats; // the pattern rules' counts, read by the benchmark
    // The abbreviation list: lines ended by NUL, the block by two carriage returns.
    std::unique_ptr<char[]> abbreviations;
    size_t abbreviationSize = 0;
    // Working-text position to offset within the chunk, and the chunk length after the last.
    uint16_t positionMap[kGramPositionMapSize + 1] = {};
    uint16_t wordCount = 0;
    SentenceWord words[kSentenceWordLimit] = {};
    int16_t readingCounter = 0;
    const char* text = nullptr;          // the working text of the words
    SentenceReading* readings = nullptr; // the sentence reading array of the words
    char readingForms[kSentenceReadingLimit][kReadingFormText] = {}; // normal forms, cp 866
    // The additional information of the readings: NUL-terminated strings that each reading's
    // offset and length point into (the additional-information step fills it).
    const char* addInfoText = nullptr;
    size_t addInfoSize = 0;
    InnerPhraseEntry innerPhrases[kSentenceWordLimit][kInnerPhraseKinds] = {};
};

// The offsets of one rule's texts found by the message parser.
struct GramRuleTexts {
    uint32_t nameOffset;
    uint32_t explanationOffset;
    uint32_t messageOffset;
};

// Parses a message section held in text (size bytes and a terminator after them) for the rule
// count and phase starts of the table: 0, or 7 for a section out of format; the offsets of the
// rules read so far are in texts. Converts names and explanations with toExternal when given
// (in place) and turns every "\2" into the byte 2 and a blank.
using GramTextConverter = void (*)(char* text, void* context);
int32_t ParseMessageSection(char* text, size_t size, const GramRuleTable& table,
                            GramRuleTexts* texts, GramTextConverter toExternal, void* context);

// The pattern directory at the head of a PATTERN section: 0 with both numbers (0 when the name
// is not listed), 10 for a missing or short stream, 7 for a count whose entries pass the bytes
// read.
int32_t FindPatternDirectoryEntry(CVELT_IFile* stream, const char* name8, int32_t* first,
                                  int32_t* second);
// The same over bytes read already.
int32_t FindPatternDirectoryEntryIn(const uint8_t* bytes, size_t size, const char* name8,
                                    int32_t* first, int32_t* second);
// The 8-byte directory key of a pattern-rule id: "VI", blank, the letter, blanks, the digits
// ending at the eighth byte.
void MakePatternKey(const GramPatternRuleId& id, char key[8]);

// Merges the readings a part wrote at items[merged .. merged + added) into the merged ones in
// front of them; closed: only the article numbers are copied. Adds the flags of the part's
// readings to *accumulated; the new number of merged readings.
uint64_t MergeAnalysisItems(tagAnalysisItem* items, uint64_t merged, uint64_t added,
                            uint64_t capacity, bool closed, uint32_t* accumulated);

// After a part's readings: whether the merge is closed to the later parts (a common-words part
// whose readings are correct in the dictionary's exact case, unless the analysis keeps merging).
bool ClosesMerge(uint32_t partFlags, uint32_t accumulated, int32_t analysisMode);

// The dictionary layer's interface, in slot order after the four component slots.
class CVELT_IGrammarDic : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;
    virtual int32_t GetVersion(GramVersionInfo* info) = 0;
    virtual int32_t Initialize(const GramHostChars* host, GramSetsInfo* sets, void* reserved) = 0;
    virtual int32_t Terminate(void* reserved) = 0;
    virtual int32_t GetDictionaryLid(const char* path, int32_t requested, uint16_t* out) = 0;
    virtual int32_t OpenMdt(const char* path, uint16_t* language, uint16_t column,
                            void* reserved) = 0;
    virtual int32_t CloseMdt() = 0;
    virtual int32_t OpenUdr(void* reserved) = 0;
    virtual int32_t CloseUdr() = 0;
    virtual int32_t BeginText() = 0;
    virtual int32_t EndText() = 0;
    virtual int32_t LookUpWord(const tagWordRequest* request, tagWordResult* result, int32_t flags,
                               uint32_t mask) = 0;
    virtual int32_t EnumerateArticles(const char* word, uint32_t flags, uint32_t mask,
                                      CVELT_IEnum** out) = 0;
    virtual int32_t GetContext(int32_t kind, void** out) = 0;

protected:
    ~CVELT_IGrammarDic() = default;
};

class CVELT_GrammarDic : public CVELT_IGrammarDic {
public:
    explicit CVELT_GrammarDic(CVELT_IUnknown* outer = nullptr);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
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

    // The message section of the language into the shared rule table: 0, 6, 7 or 10.
    int32_t LoadMessageSection(uint16_t language);
    void CopyHostChars(uint8_t out[10]) const;
    const char* GetDictionaryPath() const { return mainPath_[0] ? mainPath_ : nullptr; }
    const char* GetOptionsPath() const { return optionsPath_; }
    const GrammarPartTable& Parts() const { return parts_; }
    // The table itself, for parts made outside the layer (the tests' invented parts).
    GrammarPartTable& PartTable() { return parts_; }
    const std::vector<std::string>& UserDictionaryPaths() const { return userPaths_; }
    // Adds a user dictionary to the list BeginText opens, when the same path is not there yet:
    // 0, 50 for none or a path of kGramPathSize bytes or more (never cut), 6 when memory fails.
    int32_t AddUserDictionaryPath(const char* path);
    GramWorkspace& Workspace() { return workspace_; }
    GramSentenceContext& Sentence() { return sentence_; }
    CVELT_IChar* CharClass() const { return char_; }
    // A section of the grammar dictionary for reading: 0, 6 without the dictionary storage, 55
    // when the dictionary has no such section.
    int32_t OpenSection(const char* name, CVELT_IFile** out);

protected:
    ~CVELT_GrammarDic();
    // Releases what an open made and forgets the path, so that another open starts over.
    void ForgetDictionary();

private:
    int32_t OpenGrammarDictionaryFile(const char* path);
    int32_t LoadPatternSection();
    int32_t LoadAbbreviationSection();
    void LoadUserDictionaryList();
    int32_t OpenUserDictionaryPart(const std::string& path);
    void ReleaseLanguage();

    CVELT_Object* object_ = nullptr;
    CVELT_IVocManager* manager_ = nullptr;
    CVELT_ICheck* check_ = nullptr;
    CVELT_IChar* char_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    GrammarPartTable parts_;
    uint8_t hostChars_[12] = {};
    uint16_t phaseCount_ = 0;
    char mainPath_[kGramPathSize] = {};
    char optionsPath_[kGramPathSize] = {};
    std::vector<std::string> userPaths_;
    GramSentenceContext sentence_;
    GramWorkspace workspace_;
};

// A stand-alone dictionary layer (the summary engine uses one).
tagVELTErrorCode CreateGrammarDic(CVELT_IUnknown* outer, CVELT_GrammarDic** out);

// The section that holds the rule messages of a language.
const char* GetMessageSectionName(uint16_t language);

} // namespace velt::gram
