// The auto-summary engine: one object per document. It owns a grammar dictionary object, takes
// the document's text in pieces (code page 1251), splits it into sentences and words with the
// grammar checker's sentence analysis, scans each sentence for cue phrases of the summary
// section, and writes a record per sentence to a temporary file, so that a document of any
// length is read with bounded memory.
//
// What must stay true:
// - Every operation checks the engine's state first and answers 2 out of order; a failure
//   inside ProcessBuffer leaves the engine in Reading, so that the caller can only terminate.
// - Terminate deletes every temporary file the engine made, after any failure too, and leaves
//   the shared rule table to the other engines (it releases only its own dictionary object).
// - Engines run on their caller's thread, one call at a time: the rule table is process-wide.
//
// The sentence file: one SentenceRecord (16 bytes, little-endian) per sentence, record n at
// offset 16 x n.
//
//   offset  size  field
//        0     4  sentence number, from 0 in document order
//        4     4  document position of the sentence start (the blanks before it included)
//        8     2  length in characters, up to the sentence end
//       10     2  number of words
//       12     2  SentenceFlags
//       14     2  padding
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/component.h"
#include "base/files.h"
#include "word/summary/keywords.h"
#include "word/summary/occurrences.h"
#include "word/summary/spillstore.h"
#include "word/summary/summarysection.h"

namespace velt::gram {
class CVELT_GrammarDic;
struct GramHostChars;
} // namespace velt::gram

inline constexpr VELT_IID kIidAutoSummary = 900;
inline constexpr VELT_IID kIidGrammarDictionary = 323;
// Forwarded to the grammar dictionary object: storage, character class, morphology, additional
// information.
inline constexpr VELT_IID kForwardedIids[] = {3, 5, 27, 800};

enum class EngineState : int32_t {
    Constructed = 0,
    Ready = 1,
    Reading = 2,
    TextComplete = 3,
    KeyWordsReady = 4,
    SummaryBuilt = 5,
    Delivering = 6,
    Delivered = 7,
    Released = 8,
    Terminated = 9,
};

// The kinds of a piece of text.
inline constexpr int16_t kPieceMoreFollows = 0; // the paragraph goes on in the next piece
inline constexpr int16_t kPieceParagraphEnd = 1;
inline constexpr int16_t kPieceDocumentEnd = 2;

struct SentenceRecord {
    int32_t number;
    int32_t start;
    uint16_t length;
    uint16_t words;
    uint16_t flags;
    uint16_t padding;
};
static_assert(sizeof(SentenceRecord) == 16);
static_assert(offsetof(SentenceRecord, start) == 4);
static_assert(offsetof(SentenceRecord, length) == 8);
static_assert(offsetof(SentenceRecord, words) == 10);
static_assert(offsetof(SentenceRecord, flags) == 12);

// GetSummary's record: the sentence's start and length, its class 0 to 100.
struct SummaryRecord {
    int32_t start;
    uint16_t length;
    uint8_t grade;
    uint8_t zero;
};
static_assert(sizeof(SummaryRecord) == 8);

struct DocStats {
    int32_t sentences;
    int32_t words;
    int32_t characters;
};
static_assert(sizeof(DocStats) == 12);

class CVELT_IAutoSummary : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;
    virtual tagVELTErrorCode Init(const velt::gram::GramHostChars* host) = 0;
    virtual tagVELTErrorCode Terminate() = 0;
    virtual tagVELTErrorCode CheckDictionary(const char* path) = 0;
    virtual tagVELTErrorCode OpenMdt(const char* path) = 0;
    virtual tagVELTErrorCode CloseMdt() = 0;
    // Two operations that do nothing.
    virtual tagVELTErrorCode Reserved1(int32_t value) = 0;
    virtual tagVELTErrorCode Reserved2() = 0;
    virtual tagVELTErrorCode ProcessBuffer(const char* text, int32_t position, uint16_t length,
                                           uint16_t heading, uint16_t* consumed,
                                           int16_t pieceKind) = 0;
    virtual tagVELTErrorCode GetDocStats(DocStats* stats) = 0;
    virtual tagVELTErrorCode GetKeyWords(uint16_t count, uint8_t nounsAndAdjectives, char* buffer,
                                         uint16_t size) = 0;
    virtual tagVELTErrorCode CreateSummary(uint32_t size, uint16_t unit, uint16_t flags,
                                           uint8_t* grade) = 0;
    virtual tagVELTErrorCode GetSummary(uint8_t lowest, uint8_t highest, SummaryRecord* records,
                                        uint32_t bufferSize, uint32_t* count, int32_t* end) = 0;
    virtual tagVELTErrorCode ReleaseSummary() = 0;

protected:
    ~CVELT_IAutoSummary() = default;
};

class CVELT_AutoSummary : public CVELT_IAutoSummary {
public:
    explicit CVELT_AutoSummary(CVELT_IUnknown* outer = nullptr);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode Init(const velt::gram::GramHostChars* host) override;
    tagVELTErrorCode Terminate() override;
    tagVELTErrorCode CheckDictionary(const char* path) override;
    tagVELTErrorCode OpenMdt(const char* path) override;
    tagVELTErrorCode CloseMdt() override;
    tagVELTErrorCode Reserved1(int32_t value) override;
    tagVELTErrorCode Reserved2() override;
    tagVELTErrorCode ProcessBuffer(const char* text, int32_t position, uint16_t length,
                                   uint16_t heading, uint16_t* consumed,
                                   int16_t pieceKind) override;
    tagVELTErrorCode GetDocStats(DocStats* stats) override;
    tagVELTErrorCode GetKeyWords(uint16_t count, uint8_t nounsAndAdjectives, char* buffer,
                                 uint16_t size) override;
    tagVELTErrorCode CreateSummary(uint32_t size, uint16_t unit, uint16_t flags,
                                   uint8_t* grade) override;
    tagVELTErrorCode GetSummary(uint8_t lowest, uint8_t highest, SummaryRecord* records,
                                uint32_t bufferSize, uint32_t* count, int32_t* end) override;
    tagVELTErrorCode ReleaseSummary() override;

    EngineState State() const { return state_; }
    // The temporary files' names while there are some, and the key words' store (for the tests
    // and the summary steps).
    const char* SentenceFileName() const { return sentenceFile_; }
    const char* OccurrenceFileName() const { return occurrenceFile_; }
    SpillStore* KeyWordStore() { return &keyWordStore_; }
    // Where GetKeyWords gets the lemmas of a word form (none: the grammar dictionary's).
    void SetLemmaFinder(LemmaCandidateFinder finder, void* context) {
        lemmaFinder_ = finder;
        lemmaContext_ = context;
    }

protected:
    ~CVELT_AutoSummary();

private:
    // The worker over one text: the sentences it holds, from its start. 0, 3 for a sentence cut
    // at the end of a piece of kind 0, 4 for a sentence the analysis refused (skipped), 2 or 6.
    int32_t ProcessSentences(const char* text, uint16_t length, int16_t pieceKind, int32_t position,
                             uint16_t heading, uint16_t* consumed);
    // Scans and records the sentence the workspace holds, [previousEnd, end) of the piece.
    int32_t TakeSentence(uint16_t previousEnd, uint16_t end, uint16_t heading);
    [[nodiscard]] tagVELTErrorCode RecordSentence(const SentenceRecord& record);
    // The end of the text: the occurrences flushed into the key-word store and the occurrence
    // file, the section freed, the sentence file closed, TextComplete. 0 or 2.
    [[nodiscard]] int32_t FinishText();
    void CloseSentenceFile();
    void ClearMembers();

    velt::gram::CVELT_GrammarDic* dictionary_ = nullptr;
    EngineState state_ = EngineState::Constructed;
    SummaryTables tables_;
    OccurrenceBlock occurrences_;
    int32_t sentenceCount_ = 0;
    int32_t characterCount_ = 0;
    int32_t wordCount_ = 0;
    int32_t lengthTotal_ = 0;
    char sentenceFile_[kMaxPath] = {};
    FileHandle sentenceHandle_ = nullptr;
    char occurrenceFile_[kMaxPath] = {};
    SpillStore keyWordStore_ = {};
    SpillStore summaryStore_ = {};
    RecordStream summaryReader_ = {};
    RecordStream* openReader_ = nullptr;
    bool keyWordsFailed_ = false; // GetKeyWords failed: its emptied store is no empty text
    LemmaCandidateFinder lemmaFinder_ = nullptr;
    void* lemmaContext_ = nullptr;
};

// A new engine (reference count 1, aggregated under the outer object when one is given); the
// out pointer is cleared first. 6 when memory fails.
tagVELTErrorCode CreateCVELT_AutoSummary(CVELT_IUnknown* outer, CVELT_AutoSummary** out);

// Lower-cases a code page 1251 text in place (through code page 866: А-Я and A-Z).
void LowerAnsiText(char* text);
