#include "word/summary/selection.h"

#include <cstring>

#include "base/files.h"
#include "word/summary/autosummary.h"
#include "word/summary/externalsort.h"

namespace {

constexpr uint32_t kPairSize = 8;

const uint8_t* ReadPair(RecordStream* stream, uint32_t* length) {
    return ReadFixedRecord(stream, kPairSize, length);
}
const uint8_t* ReadLemma(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "ls|l", length);
}
bool WritePlain(RecordStream* stream, const uint8_t* record, uint32_t length) {
    return WriteBytes(stream, record, length);
}
bool WritePair(RecordStream* stream, int32_t first, int32_t second) {
    return WriteInt32(stream, first) && WriteInt32(stream, second);
}

int CompareFirstAscending(const uint8_t* left, const uint8_t* right) {
    const int32_t a = LoadInt32(left);
    const int32_t b = LoadInt32(right);
    return a < b ? -1 : (a > b ? 1 : 0);
}
int CompareSecondDescending(const uint8_t* left, const uint8_t* right) {
    const int32_t a = LoadInt32(left + 4);
    const int32_t b = LoadInt32(right + 4);
    return a > b ? -1 : (a < b ? 1 : 0);
}

// Pairs of one sentence folded into one with the sum of their counts.
bool AddPairs(RecordStream* output, const uint8_t* old, uint32_t oldLength, const SortedRun& run,
              uint32_t* position, MergeSide side, void*) {
    if (side == MergeSide::OldOnly) return WriteBytes(output, old, oldLength);
    const uint8_t* key = side == MergeSide::RunOnly ? run.records[*position] : old;
    const int32_t sentence = LoadInt32(key);
    int64_t sum = side == MergeSide::Equal ? LoadInt32(old + 4) : 0;
    while (*position < run.count && LoadInt32(run.records[*position]) == sentence) {
        sum += LoadInt32(run.records[(*position)++] + 4);
    }
    // Counts of one text's words: a sum past int32 cannot come from a real document.
    if (sum > INT32_MAX) sum = INT32_MAX;
    return WritePair(output, sentence, int32_t(sum));
}

bool ReadInt32At(FileHandle file, int32_t* value) {
    uint8_t bytes[4];
    if (ReadFileHandle(file, bytes, 4) != 4) return false;
    *value = LoadInt32(bytes);
    return true;
}

// Writes a pair for every sentence of the lemma's word forms.
bool WriteLemmaPairs(RecordStream* pairs, FileHandle occurrences, const uint8_t* record,
                     uint32_t length) {
    const int32_t count = LoadInt32(record);
    const uint8_t* at = record + 4 + std::strlen(reinterpret_cast<const char*>(record + 4)) + 1;
    const uint8_t* end = record + length;
    for (; at + 4 <= end && LoadInt32(at) != -1; at += 4) {
        const int32_t offset = LoadInt32(at);
        if (offset < 0 || SeekFileHandle(occurrences, offset, 0) != uint32_t(offset)) return false;
        int32_t sentence = 0;
        int32_t listed = 0;
        while (true) {
            if (!ReadInt32At(occurrences, &sentence)) return false;
            if (sentence == -1) break;
            if (!WritePair(pairs, sentence, count)) return false;
            ++listed;
        }
        if (listed == 0) return false;
    }
    return at + 4 <= end;
}

struct WindowSentence {
    bool held;
    int32_t number;
    uint16_t flags;
    uint16_t words;
    int32_t weight;
};

struct CueRule {
    uint16_t flag;
    int32_t adjustment;
};
// Per window position (earlier, current, later): the first matching flag applies.
constexpr CueRule kEarlierCues[] = {{0x0002, 2000}, {0x0010, 20000}, {0x0080, -20000}};
constexpr CueRule kCurrentCues[] = {
    {0x0004, 2000}, {0x0020, 20000}, {0x0100, -20000}, {0x0400, -1000000}};
constexpr CueRule kLaterCues[] = {{0x0008, 2000}, {0x0040, 20000}, {0x0200, -20000}};

template <size_t N> void ApplyCues(WindowSentence* sentence, const CueRule (&rules)[N]) {
    if (!sentence->held) return;
    for (const CueRule& rule : rules) {
        if (sentence->flags & rule.flag) {
            sentence->weight += rule.adjustment;
            return;
        }
    }
}

void ApplyCueAdjustments(WindowSentence (&window)[3]) {
    ApplyCues(&window[0], kEarlierCues);
    ApplyCues(&window[1], kCurrentCues);
    ApplyCues(&window[2], kLaterCues);
}

class Weigher {
public:
    Weigher(RecordStream* pairs, FileHandle sentences, int32_t words)
        : pairs_(pairs), sentences_(sentences), divisor_(words > 0 ? words : 1) {}

    bool Start() {
        NextPair();
        return !pairs_->failed;
    }
    // False at the end of the sentence file (or on a record cut short, then `failed`).
    bool Load(WindowSentence* sentence) {
        uint8_t record[sizeof(SentenceRecord)];
        const int32_t got = ReadFileHandle(sentences_, record, sizeof record);
        if (got != int32_t{sizeof record}) {
            failed = got != 0;
            return false;
        }
        SentenceRecord r;
        std::memcpy(&r, record, sizeof r);
        *sentence = WindowSentence{true, r.number, r.flags, r.words, 0};
        while (pair_ != nullptr && LoadInt32(pair_) < r.number)
            NextPair();
        if (pair_ != nullptr && LoadInt32(pair_) == r.number) {
            const int64_t sum = LoadInt32(pair_ + 4);
            int64_t score = sum * 65536 / divisor_;
            score = score * LengthFactor(r.words) >> 8;
            sentence->weight = int32_t(score < kHighestScore ? score : kHighestScore);
        }
        return true;
    }
    bool failed = false;

private:
    void NextPair() {
        uint32_t length = 0;
        pair_ = ReadPair(pairs_, &length);
    }
    RecordStream* pairs_;
    FileHandle sentences_;
    int64_t divisor_;
    const uint8_t* pair_ = nullptr;
};

bool EmitWindowSentence(RecordStream* output, const WindowSentence& sentence, bool headingRule) {
    if (!sentence.held) return true;
    int32_t weight = sentence.weight;
    if (headingRule && (sentence.flags & Heading)) {
        weight = kHeadingWeight;
    } else if (weight > kHighestScore) {
        weight = kHighestScore; // the cues must not lift a sentence to a heading's rank
    }
    if (weight < 0) return true;
    return WritePair(output, sentence.number, weight);
}

} // namespace

int32_t LengthFactor(int32_t words) {
    if (words < 10) return 256;
    if (words <= 20) return 256 - 5 * (words - 9);
    if (words <= 29) return 201 - 10 * (words - 20);
    return 100;
}

tagVELTErrorCode BuildSentenceWeights(SpillStore* pairs, SpillStore* keyWords,
                                      const char* occurrenceFile) {
    FreeSpillStore(pairs);
    const bool haveFile = occurrenceFile != nullptr && occurrenceFile[0] != '\0';
    tagVELTErrorCode result = VELT_OK;
    SpillStore unsorted{};
    unsorted.io = keyWords->io;
    FileHandle occurrences = nullptr;
    RecordStream reader{};
    RecordStream writer{};
    if (IsSpillStoreEmpty(*keyWords) || !haveFile) {
        result = VELT_E_NOT_AVAILABLE;
    } else if (!InitSpillStore(&unsorted)) {
        result = VELT_E_OUT_OF_MEMORY;
    } else {
        occurrences = OpenFileHandleA(occurrenceFile, filemode::Read);
        if (!IsValidFileHandle(occurrences)) occurrences = nullptr;
        if (occurrences == nullptr || !OpenRecordStream(&reader, keyWords, StreamMode::Read) ||
            !OpenRecordStream(&writer, &unsorted, StreamMode::Write)) {
            result = VELT_E_NOT_AVAILABLE;
        }
    }
    if (result == VELT_OK) {
        uint32_t length = 0;
        uint32_t lemmas = 0;
        while (result == VELT_OK) {
            const uint8_t* record = ReadLemma(&reader, &length);
            if (record == nullptr) {
                if (lemmas == 0) result = VELT_E_NOT_AVAILABLE; // a store without records
                break;
            }
            ++lemmas;
            if (!WriteLemmaPairs(&writer, occurrences, record, length)) {
                result = VELT_E_NOT_AVAILABLE;
            }
        }
        if (reader.failed) result = VELT_E_NOT_AVAILABLE;
    }
    if (reader.store != nullptr) (void)CloseRecordStream(&reader); // a reader writes nothing
    if (writer.store != nullptr && !CloseRecordStream(&writer) && result == VELT_OK) {
        result = VELT_E_NOT_AVAILABLE;
    }
    if (occurrences != nullptr) (void)CloseFileHandle(occurrences);
    FreeSpillStore(keyWords);
    if (result == VELT_OK) {
        const SortKeyDescriptor key{CompareFirstAscending, ReadPair};
        const MergeDescriptor merge{
            true, CompareFirstAscending, ReadPair, WritePlain, nullptr, AddPairs, nullptr};
        result = SortStore(pairs, &unsorted, key, merge, 0);
    }
    FreeSpillStore(&unsorted);
    if (haveFile) (void)DeleteFilePath(occurrenceFile);
    return result;
}

tagVELTErrorCode WeighSentences(SpillStore* store, const char* sentenceFile, int32_t words,
                                uint32_t size, uint16_t unit, uint16_t flags) {
    const bool headingRule = (flags & kHeadingRule) != 0;
    const uint32_t limit = unit == kUnitSentences && size != 0 && flags == 0 ? size + 1 : 0;
    SpillStore weighted{};
    weighted.io = store->io;
    if (!InitSpillStore(&weighted)) {
        FreeSpillStore(store);
        return VELT_E_OUT_OF_MEMORY;
    }
    tagVELTErrorCode result = VELT_OK;
    FileHandle sentences = OpenFileHandleA(sentenceFile, filemode::Read);
    if (!IsValidFileHandle(sentences)) sentences = nullptr;
    RecordStream pairs{};
    RecordStream writer{};
    // No pairs: no sentence holds a key word, every weight comes from the cues.
    const bool havePairs = !IsSpillStoreEmpty(*store);
    if (sentences == nullptr || (havePairs && !OpenRecordStream(&pairs, store, StreamMode::Read)) ||
        !OpenRecordStream(&writer, &weighted, StreamMode::Write)) {
        result = VELT_E_NOT_AVAILABLE;
    }
    if (result == VELT_OK) {
        Weigher weigher(&pairs, sentences, words);
        if (havePairs && !weigher.Start()) result = VELT_E_NOT_AVAILABLE;
        WindowSentence window[3] = {};
        int k = 1;
        bool ended = false;
        while (result == VELT_OK) {
            while (k < 3 && !ended) {
                if (weigher.Load(&window[k])) {
                    ++k;
                } else {
                    ended = true;
                }
            }
            if (weigher.failed || (havePairs && pairs.failed)) {
                result = VELT_E_NOT_AVAILABLE;
                break;
            }
            if (k == 0) break;
            ApplyCueAdjustments(window);
            if (!EmitWindowSentence(&writer, window[0], headingRule)) {
                result = VELT_E_NOT_AVAILABLE;
            }
            window[0] = window[1];
            window[1] = window[2];
            window[2] = WindowSentence{};
            --k;
        }
    }
    if (pairs.store != nullptr) (void)CloseRecordStream(&pairs); // a reader writes nothing
    if (writer.store != nullptr && !CloseRecordStream(&writer) && result == VELT_OK) {
        result = VELT_E_NOT_AVAILABLE;
    }
    if (sentences != nullptr) (void)CloseFileHandle(sentences);
    FreeSpillStore(store);
    if (result == VELT_OK) {
        const SortKeyDescriptor key{CompareSecondDescending, ReadPair};
        const MergeDescriptor merge{
            false, CompareSecondDescending, ReadPair, WritePlain, nullptr, nullptr, nullptr};
        result = SortStore(store, &weighted, key, merge, limit);
    }
    FreeSpillStore(&weighted);
    return result;
}
