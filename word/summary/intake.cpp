// The engine's text intake: a piece of the document is copied into the grammar checker's
// internal code, its sentences are located and split into words by the checker's sentence
// analysis (in its bounds-only mode), each is scanned for cues and recorded in the sentence file.
// A piece of kind 0 ends in the middle of a paragraph: its last sentence, when it reaches the
// piece's end, is left for the caller to send again with the next piece.
#include <cstring>
#include <memory>
#include <new>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_rules.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_tables.h"
#include "engines/grammar/gram_wordaccess.h"
#include "word/summary/autosummary.h"

using namespace velt::gram;

namespace {

// Worker answers besides the result codes.
constexpr int32_t kSentenceCut = kGramCodeMoreText;       // 3: left for the next piece
constexpr int32_t kSentenceSkipped = kGramCodeOutOfRange; // 4: the analysis refused it
// The analysis mode of the sentence finder: bounds only.
constexpr uint16_t kBoundsOnly = 4;
constexpr uint16_t kCopyRoom = 100;

// The words of the sentence the workspace holds, for the cue scan.
class WorkspaceSentence : public CueSentence {
public:
    WorkspaceSentence(CVELT_GrammarDic* dictionary, const GramWorkspace& workspace)
        : dictionary_(dictionary), workspace_(workspace) {}
    uint16_t WordCount() const override { return workspace_.wordCount; }
    bool Word(uint16_t index, const char** text, uint16_t* length) const override {
        if (index >= workspace_.wordCount || workspace_.text == nullptr) return false;
        const SentenceWord& word = workspace_.words[index];
        *text = workspace_.text + word.workingPosition;
        *length = word.workingLength;
        return true;
    }
    bool TextAfter(uint16_t index, const char** text, uint16_t* length) const override {
        const int32_t code = GetTextAfterWord(dictionary_, index, text, length);
        // A sentence end before the gap leaves the gap empty.
        if (code == kGramCodeOutOfRange) {
            *length = 0;
            return true;
        }
        return code == 0;
    }

private:
    CVELT_GrammarDic* dictionary_;
    const GramWorkspace& workspace_;
};

// The work buffer at least `size` bytes, zero-filled when it grows.
bool EnsureWork(GramWorkBuffer* work, size_t size) {
    if (work->memory && work->capacity >= size) return true;
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[size]());
    if (!memory) return false;
    work->memory = std::move(memory);
    work->capacity = size;
    return true;
}

// The piece in code page 866 with the host's special characters mapped (as if every code of
// the host record were 0): the dashes 151 and 152 become 4, the ellipsis 133 becomes 6.
std::unique_ptr<char[]> CopyPiece(const char* text, uint16_t length) {
    const size_t size = size_t{length} + kCopyRoom;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[size]());
    if (!copy) return copy;
    const GramHostChars host{};
    if (length > 0) {
        (void)MapHostSpecialChars(text, copy.get(), length, int32_t(size), host); // it fits
    }
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = static_cast<uint8_t>(copy[i]);
        if (c >= 0x80) copy[i] = static_cast<char>(kCp1251ToCp866[c - 0x80]);
    }
    return copy;
}

// Splits the located sentence into words and looks them up: 0, 4 when the analysis refuses the
// sentence, 6.
int32_t AnalyseSentence(CVELT_GrammarDic* dictionary, const GramSentenceDescriptor* sentence,
                        const GramSentenceBounds& bounds, GramWorkBuffer* work) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dictionary, &context, &workspace)) return VELT_E_OUT_OF_MEMORY;
    const size_t need = (size_t{bounds.wordCount} + 10) * 1000 + kGramTextArea + 10800 + 300;
    if (!EnsureWork(work, need)) return VELT_E_OUT_OF_MEMORY;
    std::memset(work->memory.get(), ' ', kGramTextArea);
    work->used = kGramTextArea;
    GramSentenceBounds split = {};
    split.wordCount = bounds.wordCount;
    split.chunkStart = context->chunkStart; // the chunk that held the located sentence
    int32_t code = SplitSentenceIntoWords(dictionary, sentence, &split, work);
    if (code == 0) code = LookUpSentenceWords(dictionary, workspace->wordCount, work, 0);
    if (code == 0) return 0;
    return code == VELT_E_OUT_OF_MEMORY ? VELT_E_OUT_OF_MEMORY : kSentenceSkipped;
}

} // namespace

tagVELTErrorCode CVELT_AutoSummary::ProcessBuffer(const char* text, int32_t position,
                                                  uint16_t length, uint16_t heading,
                                                  uint16_t* consumed, int16_t pieceKind) {
    if (consumed == nullptr || (text == nullptr && length > 0)) return VELT_E_NOT_AVAILABLE;
    *consumed = 0;
    uint16_t total = 0;
    int32_t result = 0;
    do {
        uint16_t taken = 0;
        result = ProcessSentences(text + total, uint16_t(length - total), pieceKind,
                                  position + total, heading, &taken);
        total = uint16_t(total + taken);
        // A skipped sentence that took nothing would be tried again for ever.
        if (result == kSentenceSkipped && taken == 0) result = VELT_E_NOT_AVAILABLE;
    } while (result == kSentenceSkipped && total < length);
    *consumed = total;
    if (result == kSentenceSkipped || result == kSentenceCut) return VELT_OK;
    return static_cast<tagVELTErrorCode>(result);
}

int32_t CVELT_AutoSummary::ProcessSentences(const char* text, uint16_t length, int16_t pieceKind,
                                            int32_t position, uint16_t heading,
                                            uint16_t* consumed) {
    *consumed = 0;
    // Out of order first: an engine not yet made or already terminated has no contexts either.
    if (state_ != EngineState::Ready && state_ != EngineState::Reading) {
        return VELT_E_NOT_AVAILABLE;
    }
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (dictionary_ == nullptr || !GetAnalysisContexts(dictionary_, &context, &workspace)) {
        return VELT_E_OUT_OF_MEMORY;
    }
    state_ = EngineState::Reading;
    const bool lastCall = pieceKind == kPieceDocumentEnd;
    const int16_t kind = pieceKind != 0 ? kPieceParagraphEnd : kPieceMoreFollows;
    characterCount_ = position;
    std::unique_ptr<char[]> copy = CopyPiece(text, length);
    if (!copy) return VELT_E_OUT_OF_MEMORY;
    GramRuleTable& table = SharedRuleTable();
    for (int i = 0; i < table.ruleCount; ++i)
        table.rules[i].subKindMask = 0;

    GramWorkBuffer work;
    int32_t result = 0;
    bool lastSentence = false;
    // The finder's next search starts after the blanks that follow a sentence; those blanks
    // belong to the next sentence's record, which starts at the previous sentence's end.
    uint16_t searchFrom = 0;
    uint16_t previousEnd = 0;
    while (result == 0 && searchFrom < length) {
        const size_t remaining = size_t{length} - searchFrom;
        if (!EnsureWork(&work, remaining + kCopyRoom)) {
            result = VELT_E_OUT_OF_MEMORY;
            break;
        }
        std::memset(work.memory.get(), ' ', remaining);
        GramPhaseRules rules;
        RuleGroupList(table, 0, kBoundsOnly, &rules);
        const GramSentenceDescriptor sentence{copy.get(), searchFrom, length,
                                              kind == kPieceMoreFollows ? 0 : 1};
        GramSentenceBounds bounds = {};
        GramHit hit = {};
        const int32_t located =
            LocateSentence(dictionary_, &hit, &sentence, &bounds, &work, &rules);
        if (located == kGramCodeNothing) {
            // Blanks alone are left: they belong to no sentence.
            *consumed = length;
            break;
        }
        if (located == kGramCodeMoreText) {
            result = kSentenceCut; // the consumed count stays at the previous sentence's end
            break;
        }
        if (located != 0) {
            result = located == VELT_E_OUT_OF_MEMORY ? VELT_E_OUT_OF_MEMORY : VELT_E_NOT_AVAILABLE;
            break;
        }
        const uint32_t next = uint32_t{searchFrom} + bounds.next;
        // A sentence end that does not move would be found again for ever.
        if (next <= searchFrom || next > length) {
            result = VELT_E_NOT_AVAILABLE;
            break;
        }
        // A sentence that reaches the end of a piece of kind 0 may go on in the next piece.
        if (kind == kPieceMoreFollows && next >= length) {
            result = kSentenceCut;
            break;
        }
        uint32_t end = uint32_t{bounds.chunkStart} + bounds.length;
        if (end <= previousEnd || end > next) end = next;
        result = AnalyseSentence(dictionary_, &sentence, bounds, &work);
        if (result != 0) {
            *consumed = static_cast<uint16_t>(next);
            break;
        }
        lastSentence = lastCall && next >= length;
        if (workspace->wordCount > 0) {
            result = TakeSentence(previousEnd, static_cast<uint16_t>(end), heading);
            if (result != 0) break;
        }
        *consumed = static_cast<uint16_t>(next);
        searchFrom = static_cast<uint16_t>(next);
        previousEnd = static_cast<uint16_t>(end);
    }
    // The text ends here even when its last sentence was skipped.
    const bool reachedEnd = result == 0 || result == kSentenceSkipped;
    if (reachedEnd && lastCall && *consumed >= length) lastSentence = true;
    if (reachedEnd && lastSentence) {
        const int32_t finished = FinishText();
        if (finished != 0) result = finished;
    }
    characterCount_ += *consumed;
    return result;
}

int32_t CVELT_AutoSummary::TakeSentence(uint16_t previousEnd, uint16_t end, uint16_t heading) {
    GramSentenceContext* context = nullptr;
    GramWorkspace* workspace = nullptr;
    if (!GetAnalysisContexts(dictionary_, &context, &workspace)) return VELT_E_OUT_OF_MEMORY;
    size_t listSize = 1;
    for (uint16_t i = 0; i < workspace->wordCount; ++i) {
        listSize += size_t{workspace->words[i].workingLength} + 1;
    }
    std::unique_ptr<char[]> list(new (std::nothrow) char[listSize + 1]());
    if (!list) return VELT_E_OUT_OF_MEMORY;
    SentenceRecord record{sentenceCount_,
                          characterCount_ + previousEnd,
                          static_cast<uint16_t>(end - previousEnd),
                          workspace->wordCount,
                          0,
                          0};
    const WorkspaceSentence sentence(dictionary_, *workspace);
    CueWordList words{list.get(), uint32_t(listSize + 1), false};
    const tagVELTErrorCode scanned =
        ScanSentenceCues(sentence, tables_, heading, &words, &record.flags);
    if (scanned != VELT_OK) return scanned;
    const tagVELTErrorCode recorded = RecordSentence(record);
    if (recorded != VELT_OK) return recorded;
    const tagVELTErrorCode collected = CollectSentenceWords(record.number, words, &keyWordStore_,
                                                            occurrenceFile_, &occurrences_, false);
    if (collected != VELT_OK) return collected;
    ++sentenceCount_;
    wordCount_ += workspace->wordCount;
    lengthTotal_ += record.length;
    return 0;
}

tagVELTErrorCode CVELT_AutoSummary::RecordSentence(const SentenceRecord& record) {
    if (sentenceHandle_ == nullptr && sentenceFile_[0] == '\0') {
        if (MakeTempFileName(sentenceFile_, nullptr, "sum") == nullptr) {
            sentenceFile_[0] = '\0';
            return VELT_E_NOT_AVAILABLE;
        }
        const FileHandle file = OpenFileHandleA(sentenceFile_, filemode::OpenWrite);
        if (!IsValidFileHandle(file)) return VELT_E_NOT_AVAILABLE;
        sentenceHandle_ = file;
    }
    if (sentenceHandle_ == nullptr) return VELT_E_NOT_AVAILABLE;
    uint8_t bytes[sizeof(SentenceRecord)];
    const uint32_t fields[] = {uint32_t(record.number), uint32_t(record.start)};
    for (int f = 0; f < 2; ++f) {
        for (int b = 0; b < 4; ++b)
            bytes[4 * f + b] = static_cast<uint8_t>(fields[f] >> (8 * b));
    }
    const uint16_t halves[] = {record.length, record.words, record.flags, 0};
    for (int h = 0; h < 4; ++h) {
        bytes[8 + 2 * h] = static_cast<uint8_t>(halves[h]);
        bytes[9 + 2 * h] = static_cast<uint8_t>(halves[h] >> 8);
    }
    if (WriteFileHandle(sentenceHandle_, bytes, sizeof bytes) != int32_t{sizeof bytes}) {
        CloseSentenceFile();
        return VELT_E_NOT_AVAILABLE;
    }
    return VELT_OK;
}

void CVELT_AutoSummary::CloseSentenceFile() {
    if (sentenceHandle_ == nullptr) return;
    // Every record was written whole; a refused close loses none of them.
    (void)CloseFileHandle(sentenceHandle_);
    sentenceHandle_ = nullptr;
}

int32_t CVELT_AutoSummary::FinishText() {
    char none = '\0';
    const CueWordList nothing{&none, 1, false};
    const tagVELTErrorCode flushed = CollectSentenceWords(sentenceCount_, nothing, &keyWordStore_,
                                                          occurrenceFile_, &occurrences_, true);
    if (flushed != VELT_OK) return flushed;
    FreeSummaryTables(&tables_);
    CloseSentenceFile();
    state_ = EngineState::TextComplete;
    return 0;
}
