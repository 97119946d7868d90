/*
 * Builds a summary in three passes over disk-backed stores. BuildSentenceWeights expands the
 * lemmas' occurrence lists into pairs of sentence number and count and sums them per sentence.
 * WeighSentences walks those pairs in step with the sentence file, applies length and cue words,
 * and sorts the sentences heaviest first. SelectSentences takes them in that order until the
 * wanted size is passed, gives them classes and sorts them back into document order. BuildSummary
 * runs the passes on one store, which is the output of each and the input of the next; the passes
 * use up their input stores and files even when they fail.
 */
#include "word/summary/selection.h"

#include <cstring>

#include "base/files.h"
#include "word/summary/autosummary.h"
#include "word/summary/externalsort.h"

namespace {

// Two int32 values: the sentence number, then its count or, after weighing, its weight.
constexpr uint32_t kPairSize = 8;

const uint8_t* ReadPair(RecordStream* stream, uint32_t* length) {
    return ReadFixedRecord(stream, kPairSize, length);
}
// A lemma's record holds its count, its text, and the offsets of its word forms' lists in the
// occurrence file, ended by -1.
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
    // Comparing instead of subtracting keeps values far apart from overflowing and reversing the
    // order.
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
    // No run entry belongs to this sentence, so the stored pair is copied and the run position
    // stays put.
    if (side == MergeSide::OldOnly) return WriteBytes(output, old, oldLength);
    const uint8_t* key = side == MergeSide::RunOnly ? run.records[*position] : old;
    const int32_t sentence = LoadInt32(key);
    int64_t sum = side == MergeSide::Equal ? LoadInt32(old + 4) : 0;
    // The position must move past every entry folded in, because it is how the caller learns what
    // was used. A stored pair (7, 3) with run entries (7, 2) and (7, 5) gives (7, 10).
    while (*position < run.count && LoadInt32(run.records[*position]) == sentence) {
        sum += LoadInt32(run.records[(*position)++] + 4);
    }
    // Counts of one text's words: a sum past int32 cannot come from a real document.
    if (sum > INT32_MAX) sum = INT32_MAX;
    return WritePair(output, sentence, int32_t(sum));
}

// Reads from the file's current position and moves it on by four bytes; the caller seeks first. A
// short read is a failure, since a list must end with -1.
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
    // The offsets start behind the count, the text and its zero: for a text of 3 bytes, at byte 8.
    // They need not be aligned, hence LoadInt32.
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
            // The lemma's count is the weight of a single occurrence. A sentence that the list
            // names twice gets two pairs, which AddPairs later sums.
            if (!WritePair(pairs, sentence, count)) return false;
            ++listed;
        }
        // An offset that leads straight to -1 points at no real list and counts as a damaged
        // record.
        if (listed == 0) return false;
    }
    // True only if the loop stopped at the -1; running into the record's end means the list was
    // cut short.
    return at + 4 <= end;
}

// One slot of the three-sentence window. A slot with `held` false has no sentence, as before the
// first and after the last, and is passed over by cues and output.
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
// The order of the rules decides: flags 0x0104 match both 0x0004 and 0x0100, but only the 2000 of
// the first is added.
constexpr CueRule kCurrentCues[] = {
    {0x0004, 2000}, {0x0020, 20000}, {0x0100, -20000}, {0x0400, -1000000}};
constexpr CueRule kLaterCues[] = {{0x0008, 2000}, {0x0040, 20000}, {0x0200, -20000}};

// At most one rule applies per call, but a sentence can be adjusted again in its next window
// position.
template <size_t N> void ApplyCues(WindowSentence* sentence, const CueRule (&rules)[N]) {
    if (!sentence->held) return;
    for (const CueRule& rule : rules) {
        if (sentence->flags & rule.flag) {
            sentence->weight += rule.adjustment;
            return;
        }
    }
}

// Must run exactly once for each window step, because the adjustments add to the stored weight.
void ApplyCueAdjustments(WindowSentence (&window)[3]) {
    ApplyCues(&window[0], kEarlierCues);
    ApplyCues(&window[1], kCurrentCues);
    ApplyCues(&window[2], kLaterCues);
}

// Joins the summed pairs to the sentence file. Both must ascend by sentence number, since neither
// is read backwards.
class Weigher {
public:
    Weigher(RecordStream* pairs, FileHandle sentences, int32_t words)
        : pairs_(pairs), sentences_(sentences), divisor_(words > 0 ? words : 1) {}

    // Fetches the first pair, so it must come before Load when there are pairs. Without it Load
    // finds no pair and leaves the weights at 0.
    bool Start() {
        NextPair();
        return !pairs_->failed;
    }
    // False at the end of the sentence file (or on a record cut short, then `failed`).
    bool Load(WindowSentence* sentence) {
        uint8_t record[sizeof(SentenceRecord)];
        const int32_t got = ReadFileHandle(sentences_, record, sizeof record);
        // Zero bytes is the regular end of the file; another short count, or an error, sets
        // `failed`.
        if (got != int32_t{sizeof record}) {
            failed = got != 0;
            return false;
        }
        SentenceRecord r;
        std::memcpy(&r, record, sizeof r);
        *sentence = WindowSentence{true, r.number, r.flags, r.words, 0};
        // Pairs for numbers the sentence file has already passed are skipped, so that they cannot
        // block the later ones.
        while (pair_ != nullptr && LoadInt32(pair_) < r.number)
            NextPair();
        if (pair_ != nullptr && LoadInt32(pair_) == r.number) {
            const int64_t sum = LoadInt32(pair_ + 4);
            // The sum is scaled by 65536 per word of the text, then by the length factor in
            // 256ths. A sum of 30 in a text of 1000 words gives 1966; a sentence of 15 words has
            // factor 226, which leaves 1735.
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
        // Null stands for both the end and a read error; the stream's `failed` tells them apart.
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
    // With the heading rule, a heading gets its fixed rank whatever its key words and cues came
    // to.
    if (headingRule && (sentence.flags & Heading)) {
        weight = kHeadingWeight;
    } else if (weight > kHighestScore) {
        weight = kHighestScore; // the cues must not lift a sentence to a heading's rank
    }
    // A negative weight keeps the sentence out of the ranking, while 0 stays in. A neighbour can
    // still bring an unranked sentence into the summary.
    if (weight < 0) return true;
    return WritePair(output, sentence.number, weight);
}

} // namespace

// A factor in 256ths that favours short sentences: 9 words give 256, 10 give 251, 20 give 201, 21
// give 191, 29 give 111, and 30 or more give 100.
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
        // An invalid handle becomes null, so that one null test decides both the error here and
        // the closing below.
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
                // A store that is not empty but yields no record would otherwise pass as a success
                // without pairs.
                if (lemmas == 0) result = VELT_E_NOT_AVAILABLE; // a store without records
                break;
            }
            ++lemmas;
            if (!WriteLemmaPairs(&writer, occurrences, record, length)) {
                result = VELT_E_NOT_AVAILABLE;
            }
        }
        // The loop also ends on a read error, which must not look like the end of the store.
        if (reader.failed) result = VELT_E_NOT_AVAILABLE;
    }
    if (reader.store != nullptr) (void)CloseRecordStream(&reader); // a reader writes nothing
    // The close comes before the test of `result`, so that the writer is closed after an earlier
    // failure too. It has to succeed before the store is sorted.
    if (writer.store != nullptr && !CloseRecordStream(&writer) && result == VELT_OK) {
        result = VELT_E_NOT_AVAILABLE;
    }
    if (occurrences != nullptr) (void)CloseFileHandle(occurrences);
    FreeSpillStore(keyWords);
    if (result == VELT_OK) {
        // Sorting by number brings the pairs of one sentence together, and AddPairs leaves one
        // pair for each.
        const SortKeyDescriptor key{CompareFirstAscending, ReadPair};
        const MergeDescriptor merge{
            true, CompareFirstAscending, ReadPair, WritePlain, nullptr, AddPairs, nullptr};
        result = SortStore(pairs, &unsorted, key, merge, 0);
    }
    FreeSpillStore(&unsorted);
    // The occurrence file belongs to this pass once it is named, so it goes on success and failure
    // alike.
    if (haveFile) (void)DeleteFilePath(occurrenceFile);
    return result;
}

tagVELTErrorCode WeighSentences(SpillStore* store, const char* sentenceFile, int32_t words,
                                uint32_t size, uint16_t unit, uint16_t flags) {
    const bool headingRule = (flags & kHeadingRule) != 0;
    // A size in sentences needs only the heaviest ones: size 5 keeps 6, the extra one being there
    // to pass the limit and stop the selection. With flags set, or another unit, the limit is 0
    // because lower ranks may still be needed.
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
        // The next slot to fill. It starts at 1 because nothing precedes the first sentence, so
        // the first round fills slots 1 and 2 and emits nothing.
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
            // Tested before anything is emitted, so that a cut record or failed pair stream does
            // not pass for the end of the text.
            if (weigher.failed || (havePairs && pairs.failed)) {
                result = VELT_E_NOT_AVAILABLE;
                break;
            }
            // The window keeps moving after the file has ended, until the last sentence has left
            // through slot 0.
            if (k == 0) break;
            ApplyCueAdjustments(window);
            if (!EmitWindowSentence(&writer, window[0], headingRule)) {
                result = VELT_E_NOT_AVAILABLE;
            }
            // The shift runs from front to back so that no slot is overwritten before it is
            // copied. The last slot is cleared because at the end of the file nothing refills it.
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
    // The pairs have been read, and the same store now receives the ranking.
    FreeSpillStore(store);
    if (result == VELT_OK) {
        const SortKeyDescriptor key{CompareSecondDescending, ReadPair};
        // No combining function is given: equal weights belong to different sentences and must
        // stay separate.
        const MergeDescriptor merge{
            false, CompareSecondDescending, ReadPair, WritePlain, nullptr, nullptr, nullptr};
        result = SortStore(store, &weighted, key, merge, limit);
    }
    FreeSpillStore(&weighted);
    return result;
}

namespace {

// Sentence number and start at four bytes each, and a length of two. The graded record adds a
// class byte and a zero byte.
constexpr uint32_t kTakenSize = 10;
constexpr uint32_t kGradedSize = 12;

const uint8_t* ReadTaken(RecordStream* stream, uint32_t* length) {
    return ReadFixedRecord(stream, kTakenSize, length);
}
const uint8_t* ReadGraded(RecordStream* stream, uint32_t* length) {
    return ReadFixedRecord(stream, kGradedSize, length);
}
// The graded sentence without its number: the SummaryRecord.
bool WriteSummaryRecord(RecordStream* stream, const uint8_t* record, uint32_t) {
    // The number in front has served for sorting and is skipped.
    return WriteBytes(stream, record + 4, sizeof(SummaryRecord));
}

// One sentence of the file taken: marked Selected unless it was already, its size added.
class SentenceFile {
public:
    explicit SentenceFile(FileHandle file) : file_(file) {
        const uint32_t bytes = GetFileSizeOfHandle(file);
        // An incomplete record at the end is not counted. If the size cannot be read, the count is
        // 0 and Take refuses each number.
        count = bytes == kFileFailure ? 0 : int32_t(bytes / sizeof(SentenceRecord));
    }
    // False on a file failure.
    bool Take(int32_t number, uint16_t unit, uint32_t* total, SentenceRecord* record,
              bool* already) {
        // The sentence number is also the record's index, so the file must hold the sentences from
        // 0 without gaps.
        const int32_t at = number * int32_t{sizeof(SentenceRecord)};
        if (number < 0 || number >= count || SeekFileHandle(file_, at, 0) != uint32_t(at)) {
            return false;
        }
        if (ReadFileHandle(file_, record, sizeof *record) != int32_t{sizeof *record}) return false;
        *already = (record->flags & Selected) != 0;
        // A sentence taken before adds nothing to the total, so being both ranked and a neighbour
        // does not count twice.
        if (*already) return true;
        record->flags = uint16_t(record->flags | Selected);
        // The read moved the file position past the record, so it must be set back before writing.
        if (SeekFileHandle(file_, at, 0) != uint32_t(at) ||
            WriteFileHandle(file_, record, sizeof *record) != int32_t{sizeof *record}) {
            return false;
        }
        const uint32_t add = unit == kUnitCharacters ? record->length
                             : unit == kUnitWords    ? record->words
                                                     : 1;
        *total = *total + add < *total ? UINT32_MAX : *total + add;
        return true;
    }
    int32_t count = 0;

private:
    FileHandle file_;
};

// The running state of one selection. Taken sentences of one weight form a group, which is graded
// only when the next weight arrives.
struct Selection {
    uint32_t size;
    uint16_t unit;
    uint16_t flags;
    // The text's characters, at least 1 because shares are divided by it.
    uint64_t all;
    uint32_t total = 0;
    uint64_t running = 0;
    // Starts at the headings' weight, so that leading headings join the first group without
    // closing an empty one.
    int32_t groupWeight = kHeadingWeight;
    // Records written since the last closed group; they have no place in the histogram yet.
    uint32_t groupSize = 0;
    uint32_t taken = 0;
    uint32_t c = 0;
    uint8_t classByte = 100;
    bool stopped = false;
    ClassHistogram histogram{};

    void CloseGroup(int32_t weight) {
        uint32_t e = 0;
        if ((flags & kHeadingRule) && groupWeight == kHeadingWeight) {
            c = 0;
        } else if (!(flags & kGradeEverySentence)) {
            c = 100;
        } else {
            // The class is the share of characters taken before the next group begins, rounded up,
            // while `c` keeps the rounded-down value. With 255 of 1000 characters, c is 25, e is 1
            // and the class is 26; with 250 it is 25 exactly.
            c = uint32_t(running * 100 / all);
            e = uint64_t(c) * all < running * 100 ? 1 : 0;
            if (c + e > 100) c = 100 - e;
        }
        histogram.counts[c + e] += int32_t(groupSize);
        groupSize = 0;
        groupWeight = weight;
    }

    // One weighted sentence with the neighbours it takes along. False on a file or store
    // failure.
    bool TakeRanked(SentenceFile* file, RecordStream* takenOut, int32_t number, int32_t weight) {
        int32_t cur = number;
        // 0 is the ranked sentence itself, -1 the way back over JoinPrevious, 1 the way forward
        // over OpenEnd. If sentence 8 has both flags and its neighbours have neither, the order is
        // 8, 7, 9.
        int walk = 0;
        int32_t next = -1;
        while (true) {
            SentenceRecord record{};
            bool already = false;
            if (!file->Take(cur, unit, &total, &record, &already)) return false;
            const bool first = walk == 0;
            if (first) walk = -1;
            if ((first || walk == 1) && (record.flags & OpenEnd)) {
                // The following sentence is only remembered here, because the walk back comes
                // first.
                next = cur + 1 < file->count ? cur + 1 : -1;
            }
            if (!already) {
                if (total > size && !(flags & kGradeEverySentence)) {
                    // Headings still come in, but the size stays: the next sentence stops.
                    classByte = 100;
                    if (weight != kHeadingWeight) {
                        // The headings' group is complete: only the ranked sentences' open
                        // group is left out.
                        if (groupWeight == kHeadingWeight) CloseGroup(weight);
                        stopped = true;
                        return true;
                    }
                } else if (total > size) {
                    // The class reached when the size was passed becomes the grade. Raising the
                    // size to its maximum makes this happen once, while the remaining sentences
                    // are still graded.
                    classByte = uint8_t(c);
                    size = UINT32_MAX;
                }
                // The old group must close before this record is counted, or its share would
                // include the new sentence. Neighbours carry the ranked sentence's weight and so
                // join its group.
                if (weight != groupWeight) CloseGroup(weight);
                running += record.length;
                if (!WriteInt32(takenOut, cur) || !WriteInt32(takenOut, record.start) ||
                    !WriteBytes(takenOut, &record.length, 2)) {
                    return false;
                }
                ++taken;
                ++groupSize;
            }
            // Going forward, a sentence already taken ends the walk.
            if (walk == 1 && already) return true;
            if (walk == -1) {
                if (!already && (record.flags & JoinPrevious) && cur > 0) {
                    --cur;
                    continue;
                }
                walk = 1;
            }
            if (next == -1) return true;
            cur = next;
            next = -1;
        }
    }
};

} // namespace

// Gives the taken records their classes from the histogram, in the order they were taken, and uses
// the histogram up. Counts of 2 in class 0 and 3 in class 100 give the first two records 0 and the
// next three 100.
tagVELTErrorCode AssignClasses(SpillStore* graded, SpillStore* takenStore, uint32_t taken,
                               uint32_t excluded, ClassHistogram* histogram) {
    FreeSpillStore(graded);
    graded->io = takenStore->io;
    if (!InitSpillStore(graded)) return VELT_E_OUT_OF_MEMORY;
    RecordStream reader{};
    RecordStream writer{};
    bool ok = OpenRecordStream(&writer, graded, StreamMode::Write) &&
              OpenRecordStream(&reader, takenStore, StreamMode::Read);
    uint32_t i = 0;
    // The excluded records are the last ones written, so stopping early leaves them out.
    for (uint32_t n = 0; ok && n + excluded < taken; ++n) {
        uint32_t length = 0;
        const uint8_t* record = ReadTaken(&reader, &length);
        // The store must hold as many records as were counted; an early end is a failure.
        if (record == nullptr) {
            ok = false;
            break;
        }
        while (histogram->counts[i] == 0 && i < 100)
            ++i;
        --histogram->counts[i];
        ok = WriteBytes(&writer, record, kTakenSize) && WriteByte(&writer, uint8_t(i)) &&
             WriteByte(&writer, 0);
    }
    if (reader.store != nullptr) (void)CloseRecordStream(&reader); // a reader writes nothing
    if (writer.store != nullptr && !CloseRecordStream(&writer)) ok = false;
    if (!ok) FreeSpillStore(graded);
    return ok ? VELT_OK : VELT_E_NOT_AVAILABLE;
}

tagVELTErrorCode SelectSentences(SpillStore* store, const char* sentenceFile, int32_t characters,
                                 uint32_t size, uint16_t unit, uint16_t flags, uint8_t* grade) {
    *grade = 0;
    Selection selection{size, unit, flags, uint64_t(characters > 0 ? characters : 1)};
    SpillStore taken{};
    taken.io = store->io;
    tagVELTErrorCode result = VELT_OK;
    // Opened for writing as well, because Take stores the Selected mark in the file.
    FileHandle file = OpenFileHandleA(sentenceFile, filemode::ReadWrite);
    if (!IsValidFileHandle(file)) file = nullptr;
    RecordStream reader{};
    RecordStream writer{};
    if (!InitSpillStore(&taken)) {
        result = VELT_E_OUT_OF_MEMORY;
    } else if (file == nullptr || !OpenRecordStream(&writer, &taken, StreamMode::Write) ||
               (!IsSpillStoreEmpty(*store) &&
                !OpenRecordStream(&reader, store, StreamMode::Read))) {
        result = VELT_E_NOT_AVAILABLE;
    }
    if (result == VELT_OK) {
        SentenceFile sentences(file);
        uint32_t length = 0;
        while (!selection.stopped && reader.store != nullptr) {
            const uint8_t* ranked = ReadPair(&reader, &length);
            if (ranked == nullptr) break;
            if (!selection.TakeRanked(&sentences, &writer, LoadInt32(ranked),
                                      LoadInt32(ranked + 4))) {
                result = VELT_E_NOT_AVAILABLE;
                break;
            }
        }
        if (reader.store != nullptr && reader.failed) result = VELT_E_NOT_AVAILABLE;
        // The ranking ran out before a stop, so the open group is kept and counted here: class 0
        // for headings, otherwise 100. Clearing groupSize keeps AssignClasses from excluding it.
        if (result == VELT_OK && !selection.stopped) {
            selection.histogram.counts[selection.groupWeight == kHeadingWeight ? 0 : 100] +=
                int32_t(selection.groupSize);
            selection.groupSize = 0;
            // 101 sets a ranking that ran out apart from one that was stopped, which leaves 100.
            if (selection.classByte == 100) selection.classByte = 101;
        }
    }
    if (reader.store != nullptr) (void)CloseRecordStream(&reader); // a reader writes nothing
    if (writer.store != nullptr && !CloseRecordStream(&writer) && result == VELT_OK) {
        result = VELT_E_NOT_AVAILABLE;
    }
    if (file != nullptr) (void)CloseFileHandle(file);
    (void)DeleteFilePath(sentenceFile);
    FreeSpillStore(store);
    if (result == VELT_OK && selection.taken == 0) {
        // Nothing taken is a valid result and leaves an initialised, empty store.
        if (!InitSpillStore(store)) result = VELT_E_OUT_OF_MEMORY;
    } else if (result == VELT_OK) {
        SpillStore graded{};
        // After a stop, groupSize still counts the open group, which is thereby left out.
        result = AssignClasses(&graded, &taken, selection.taken, selection.groupSize,
                               &selection.histogram);
        if (result == VELT_OK) {
            // The records are in the order of selection; sorting by number restores document
            // order.
            const SortKeyDescriptor key{CompareFirstAscending, ReadGraded};
            const MergeDescriptor merge{false,      CompareFirstAscending, ReadGraded,
                                        WritePlain, WriteSummaryRecord,    nullptr,
                                        nullptr};
            result = SortStore(store, &graded, key, merge, 0);
        }
        FreeSpillStore(&graded);
    }
    FreeSpillStore(&taken);
    if (result != VELT_OK) {
        FreeSpillStore(store);
        return result;
    }
    *grade = selection.classByte;
    return VELT_OK;
}

tagVELTErrorCode BuildSummary(SpillStore* summary, SpillStore* keyWords, const char* occurrenceFile,
                              const char* sentenceFile, const DocStats& stats, uint32_t size,
                              uint16_t unit, uint16_t flags, uint8_t* grade) {
    *grade = 0;
    FreeSpillStore(summary);
    // Negative statistics count as 0 instead of turning into huge unsigned limits.
    const auto total = [](int32_t value) { return uint32_t(value > 0 ? value : 0); };
    uint32_t limit = 0;
    // Unit 0 makes the size a percentage of the characters: 25 of a text of 8000 becomes 2000
    // characters, and anything above 100 counts as 100.
    if (unit == 0) {
        // In 64 bits: a large text's characters times the percentage pass 32 bits.
        size = uint32_t(uint64_t(size < 100 ? size : 100) * total(stats.characters) / 100);
        unit = kUnitCharacters;
    }
    switch (unit) {
    case kUnitCharacters:
        limit = total(stats.characters);
        break;
    case kUnitWords:
        limit = total(stats.words);
        break;
    case kUnitSentences:
        limit = total(stats.sentences);
        break;
    default:
        // An unknown unit still uses up the inputs, as the regular path does, so the caller has
        // the same state after either.
        FreeSpillStore(keyWords);
        if (occurrenceFile != nullptr && occurrenceFile[0] != '\0') {
            (void)DeleteFilePath(occurrenceFile);
        }
        (void)DeleteFilePath(sentenceFile);
        return VELT_E_NOT_AVAILABLE;
    }
    // A size beyond the text is cut to the whole text in the chosen unit.
    if (size > limit) size = limit;
    tagVELTErrorCode result = BuildSentenceWeights(summary, keyWords, occurrenceFile);
    if (result == VELT_OK) {
        result = WeighSentences(summary, sentenceFile, stats.words, size, unit, flags);
    }
    // SelectSentences deletes the sentence file itself; if it is not reached, the other branch has
    // to.
    if (result == VELT_OK) {
        result = SelectSentences(summary, sentenceFile, stats.characters, size, unit, flags, grade);
    } else {
        (void)DeleteFilePath(sentenceFile);
    }
    if (result != VELT_OK) FreeSpillStore(summary);
    return result;
}
