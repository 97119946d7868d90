// The auto-summary engine object: creation, the component queries, the lifecycle and the state
// checks of every operation. The text intake is intake.cpp. See autosummary.h.
#include "word/summary/autosummary.h"
#include "word/summary/lemmafinder.h"

#include <cstring>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_tables.h"
#include "store/container/storage.h"
#include "word/summary/keywords.h"
#include "word/summary/selection.h"

using velt::gram::CVELT_GrammarDic;

namespace {

constexpr uint16_t kRussian = 1049;

// Deletes a temporary file by its name and forgets the name.
void DeleteTempFileById(char (&name)[kMaxPath]) {
    if (name[0] == '\0') return;
    (void)DeleteFilePath(name); // a file already gone leaves nothing to delete
    name[0] = '\0';
}

bool IsForwarded(VELT_IID id) {
    for (VELT_IID forwarded : kForwardedIids) {
        if (id == forwarded) return true;
    }
    return false;
}

bool AfterText(EngineState state) {
    return state >= EngineState::TextComplete && state <= EngineState::Released;
}

} // namespace

CVELT_AutoSummary::CVELT_AutoSummary(CVELT_IUnknown* outer) : CVELT_IAutoSummary(outer) {}

CVELT_AutoSummary::~CVELT_AutoSummary() {
    // An engine released without Terminate still removes its files.
    (void)Terminate();
}

tagVELTErrorCode CreateCVELT_AutoSummary(CVELT_IUnknown* outer, CVELT_AutoSummary** out) {
    if (out == nullptr) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    return NewComponent(out, outer);
}

tagVELTErrorCode CVELT_AutoSummary::QueryInterface(VELT_IID id, void** out) {
    tagVELTErrorCode result = VELT_OK;
    if (QueryAnswered(id, out, &result)) return result;
    if (id == VELT_IID_SELF || id == kIidAutoSummary) return GiveSelf(this, out);
    if (id == kIidGrammarDictionary) {
        if (dictionary_ == nullptr) return VELT_E_NO_INTERFACE;
        *out = dictionary_;
        dictionary_->AddRef();
        return VELT_OK;
    }
    if (IsForwarded(id)) {
        if (dictionary_ == nullptr) return VELT_E_NO_INTERFACE;
        return dictionary_->QueryInterface(id, out);
    }
    return VELT_E_NO_INTERFACE;
}

void CVELT_AutoSummary::ClearMembers() {
    FreeSummaryTables(&tables_);
    FreeOccurrenceBlock(&occurrences_);
    sentenceCount_ = characterCount_ = wordCount_ = lengthTotal_ = 0;
    keyWordsFailed_ = false;
    sentenceFile_[0] = occurrenceFile_[0] = '\0';
    sentenceHandle_ = nullptr;
    keyWordStore_ = SpillStore{};
    summaryStore_ = SpillStore{};
    summaryReader_ = RecordStream{};
    openReader_ = nullptr;
}

tagVELTErrorCode CVELT_AutoSummary::Init(const velt::gram::GramHostChars*) {
    // The host's special characters are not read: the intake maps as if every one were 0.
    if (state_ != EngineState::Constructed && state_ != EngineState::Terminated) {
        return VELT_E_NOT_AVAILABLE;
    }
    CVELT_GrammarDic* dictionary = nullptr;
    if (velt::gram::CreateGrammarDic(nullptr, &dictionary) != VELT_OK || dictionary == nullptr) {
        return VELT_E_OUT_OF_MEMORY;
    }
    // Fills the shared rule table as the grammar checker does, when no one has yet.
    if (dictionary->Initialize(nullptr, nullptr, nullptr) != 0) {
        dictionary->Release();
        return VELT_E_OUT_OF_MEMORY;
    }
    dictionary_ = dictionary;
    ClearMembers();
    state_ = EngineState::Ready;
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::Terminate() {
    if (dictionary_ != nullptr) {
        (void)dictionary_->Terminate(nullptr); // releasing its components cannot fail
        ReleaseAndClear(&dictionary_);
    }
    state_ = EngineState::Terminated;
    FreeSummaryTables(&tables_);
    FreeOccurrenceBlock(&occurrences_);
    sentenceCount_ = characterCount_ = wordCount_ = lengthTotal_ = 0;
    CloseSentenceFile();
    DeleteTempFileById(sentenceFile_);
    DeleteTempFileById(occurrenceFile_);
    if (openReader_ != nullptr) (void)CloseRecordStream(openReader_); // a reader writes nothing
    openReader_ = nullptr;
    FreeSpillStore(&keyWordStore_);
    FreeSpillStore(&summaryStore_);
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::CheckDictionary(const char* path) {
    uint16_t language = 0;
    if (path == nullptr || ReadStorageLangId(path, kRussian, &language) != VELT_OK ||
        language != kRussian) {
        return VELT_E_BAD_FILE;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::OpenMdt(const char* path) {
    if (dictionary_ == nullptr) return VELT_E_BAD_FILE;
    uint16_t language = 0;
    const int32_t opened = dictionary_->OpenMdt(path, &language, 1, nullptr);
    if (opened == VELT_E_BAD_FILE) return VELT_E_BAD_FILE;
    if (opened != 0) return VELT_E_NOT_AVAILABLE;
    if (ReadSummarySection(dictionary_, &tables_) != VELT_OK) {
        // A dictionary without a sound summary section serves no summary.
        (void)dictionary_->CloseMdt(); // the open is undone in any case
        return VELT_E_BAD_FILE;
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::CloseMdt() {
    if (dictionary_ == nullptr || dictionary_->CloseMdt() != 0) return VELT_E_BAD_FILE;
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::Reserved1(int32_t) {
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::Reserved2() {
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::GetDocStats(DocStats* stats) {
    if (stats == nullptr) return VELT_E_NOT_AVAILABLE;
    *stats = DocStats{};
    if (!AfterText(state_)) return VELT_E_NOT_AVAILABLE;
    *stats = DocStats{sentenceCount_, wordCount_, characterCount_};
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::GetKeyWords(uint16_t count, uint8_t nounsAndAdjectives,
                                                char* buffer, uint16_t size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (state_ != EngineState::TextComplete) return VELT_E_NOT_AVAILABLE;
    // Set before the work and kept on failure: the key words are computed once.
    state_ = EngineState::KeyWordsReady;
    // A text without words has the empty list (its zero written above); the end of the text
    // leaves an empty store that the grouping would take for one a failure emptied.
    if (IsSpillStoreEmpty(keyWordStore_) || wordCount_ == 0) return VELT_OK;
    // The lemmas come from the grammar dictionary unless a finder was given.
    const LemmaCandidateFinder finder = lemmaFinder_ ? lemmaFinder_ : FindLemmaCandidates;
    void* context = lemmaFinder_ ? lemmaContext_ : dictionary_;
    keyWordsFailed_ = true;
    const tagVELTErrorCode result = ComputeKeyWords(&keyWordStore_, count, nounsAndAdjectives != 0,
                                                    finder, context, buffer, size);
    keyWordsFailed_ = result != VELT_OK;
    return result;
}

tagVELTErrorCode CVELT_AutoSummary::CreateSummary(uint32_t size, uint16_t unit, uint16_t flags,
                                                  uint8_t* grade) {
    if (grade != nullptr) *grade = 0;
    if (state_ != EngineState::KeyWordsReady) return VELT_E_NOT_AVAILABLE;
    state_ = EngineState::SummaryBuilt;
    FreeSpillStore(&summaryStore_);
    // No sentence was recorded: an empty summary.
    if (sentenceFile_[0] == '\0') return VELT_OK;
    // Sentences without a word, or whose words gave no lemma (numbers alone), have no key
    // words: an empty summary too. A store a failure emptied stays a failure.
    if (!keyWordsFailed_ && IsSpillStoreEmpty(keyWordStore_) && unit <= kUnitSentences) {
        DeleteTempFileById(sentenceFile_);
        DeleteTempFileById(occurrenceFile_);
        return VELT_OK;
    }
    uint8_t graded = 0;
    const tagVELTErrorCode result = BuildSummary(
        &summaryStore_, &keyWordStore_, occurrenceFile_, sentenceFile_,
        DocStats{sentenceCount_, wordCount_, characterCount_}, size, unit, flags, &graded);
    // Both files are gone now, whatever the result.
    sentenceFile_[0] = occurrenceFile_[0] = '\0';
    if (grade != nullptr) *grade = graded;
    return result;
}

tagVELTErrorCode CVELT_AutoSummary::GetSummary(uint8_t lowest, uint8_t highest,
                                               SummaryRecord* records, uint32_t bufferSize,
                                               uint32_t* count, int32_t* end) {
    if (end != nullptr) *end = 0;
    // (A call out of order changes no state: an engine past its delivery stays there.)
    if (state_ != EngineState::SummaryBuilt && state_ != EngineState::Delivering &&
        state_ != EngineState::Delivered) {
        return VELT_E_NOT_AVAILABLE;
    }
    if (records == nullptr || count == nullptr || end == nullptr) return VELT_E_NOT_AVAILABLE;
    state_ = EngineState::Delivering;
    if (IsSpillStoreEmpty(summaryStore_)) {
        *count = 0;
        *end = 1;
        state_ = EngineState::Delivered;
        return VELT_OK;
    }
    if (openReader_ == nullptr) {
        if (!OpenRecordStream(&summaryReader_, &summaryStore_, StreamMode::Read)) {
            state_ = EngineState::Delivered;
            return VELT_E_NOT_AVAILABLE;
        }
        openReader_ = &summaryReader_;
    }
    const uint32_t room = bufferSize / sizeof(SummaryRecord);
    uint32_t given = 0;
    bool finished = false;
    while (given < room) {
        uint32_t length = 0;
        const uint8_t* record = ReadFixedRecord(openReader_, sizeof(SummaryRecord), &length);
        if (record == nullptr) {
            finished = true;
            break;
        }
        SummaryRecord summary;
        std::memcpy(&summary, record, sizeof summary);
        if (summary.grade >= lowest && summary.grade <= highest) records[given++] = summary;
    }
    const bool failed = openReader_->failed;
    if (finished || failed) {
        (void)CloseRecordStream(openReader_); // the failure is read above
        openReader_ = nullptr;
        state_ = EngineState::Delivered;
    }
    if (failed) return VELT_E_NOT_AVAILABLE;
    *count = given;
    *end = finished ? 1 : 0;
    return VELT_OK;
}

tagVELTErrorCode CVELT_AutoSummary::ReleaseSummary() {
    tagVELTErrorCode result = VELT_E_NOT_AVAILABLE;
    if (state_ == EngineState::SummaryBuilt || state_ == EngineState::Delivering) {
        state_ = EngineState::Delivered;
    }
    if (state_ == EngineState::Delivered) {
        state_ = EngineState::Released;
        result = VELT_OK;
    }
    if (openReader_ != nullptr) (void)CloseRecordStream(openReader_); // a reader writes nothing
    openReader_ = nullptr;
    FreeSpillStore(&summaryStore_);
    return result;
}

void LowerAnsiText(char* text) {
    if (text == nullptr) return;
    for (char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        const uint8_t oem = c >= 0x80 ? velt::gram::kCp1251ToCp866[c - 0x80] : c;
        const uint8_t lower = ToLower866(oem);
        // Only letters change: other bytes need not survive the trip through code page 866.
        if (lower == oem) continue;
        *p = static_cast<char>(lower >= 0x80 ? velt::gram::kCp866ToCp1251[lower - 0x80] : lower);
    }
}
