// Word occurrences: the occurrence block, case patterns, and the flushes into the key-word
// store. See occurrences.h for the records and what must stay true.
#include "word/summary/occurrences.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "word/summary/externalsort.h"

namespace {

// The entry's parts: word, pattern, sentence number.
struct EntryView {
    const char* word;
    const char* pattern;
    const uint8_t* number;
};
EntryView ViewOf(const uint8_t* entry) {
    const char* word = reinterpret_cast<const char*>(entry);
    const char* pattern = word + std::strlen(word) + 1;
    return {word, pattern, reinterpret_cast<const uint8_t*>(pattern + std::strlen(pattern) + 1)};
}

int CompareBytes(const char* a, const char* b) {
    return std::strcmp(a, b); // strcmp compares as unsigned char
}

const uint8_t* ReadStageOne(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "ss|l", length);
}

// A stage-1 record holds at most this many numbers, so that it stays well inside a stream's
// 64000-byte buffer (a word of 255 bytes and its pattern beside them); a word form that occurs
// more often continues in further records of the same word and pattern.
constexpr uint32_t kStageOneNumbersMax = 15000;

uint32_t CountNumbers(const uint8_t* numbers) {
    uint32_t count = 0;
    for (const uint8_t* p = numbers; LoadInt32(p) != -1; p += 4)
        ++count;
    return count;
}

// Writes one stage-1 record's numbers, starting a further record of the same form at the cap.
class StageOneWriter {
public:
    StageOneWriter(RecordStream* out, const EntryView& form) : out_(out), form_(form) {}
    bool Begin() { return WriteString(out_, form_.word) && WriteString(out_, form_.pattern); }
    bool Number(const uint8_t* bytes) {
        if (count_ == kStageOneNumbersMax) {
            if (!WriteInt32(out_, -1) || !Begin()) return false;
            count_ = 0;
        }
        ++count_;
        return WriteBytes(out_, bytes, 4);
    }
    bool End() { return WriteInt32(out_, -1); }

private:
    RecordStream* out_;
    EntryView form_;
    uint32_t count_ = 0;
};

// One combined stage-1 record: the stored record's numbers first (earlier sentences), then those
// of every run entry of the same word and pattern. A stored record that is full stays as it is
// and the run's entries go after it, so that the numbers keep document order.
bool CombineOccurrences(RecordStream* output, const uint8_t* old, uint32_t, const SortedRun& run,
                        uint32_t* position, MergeSide side, void*) {
    const uint8_t* key = side == MergeSide::RunOnly ? run.records[*position] : old;
    const EntryView view = ViewOf(key);
    StageOneWriter writer(output, view);
    if (!writer.Begin()) return false;
    bool takeRun = side != MergeSide::OldOnly;
    if (side != MergeSide::RunOnly) {
        for (const uint8_t* p = view.number; LoadInt32(p) != -1; p += 4) {
            if (!writer.Number(p)) return false;
        }
        if (CountNumbers(view.number) == kStageOneNumbersMax) takeRun = false;
    }
    while (takeRun && *position < run.count &&
           CompareOccurrence(run.records[*position], key) == 0) {
        if (!writer.Number(ViewOf(run.records[*position]).number)) return false;
        ++*position;
    }
    return writer.End();
}

// The side store into its file even when it fits its block, and the file's name handed on.
bool KeepSideFile(SpillStore* side, RecordStream* writer, char (*occurrenceFile)[kMaxPath]) {
    const bool flushed = FlushStream(writer);
    const bool closed = CloseRecordStream(writer);
    if (!flushed || !closed) return false;
    std::memcpy(*occurrenceFile, side->fileName, kMaxPath);
    side->fileName[0] = '\0'; // the file stays when the store goes
    FreeSpillStore(side);
    return true;
}

// The stage-1 store into stage 2: one record per word form with its count and the offset of its
// numbers, which go to the occurrence file. False with the store empty.
bool WriteStageTwo(SpillStore* keyWords, char (*occurrenceFile)[kMaxPath]) {
    SpillStore output{}, side{};
    output.io = side.io = keyWords->io;
    RecordStream reader{}, writer{}, lists{};
    bool ok =
        InitSpillStore(&output) && InitSpillStore(&side) &&
        OpenRecordStream(&writer, &output, StreamMode::Write) &&
        OpenRecordStream(&lists, &side, StreamMode::Write) &&
        (IsSpillStoreEmpty(*keyWords) || OpenRecordStream(&reader, keyWords, StreamMode::Read));
    std::string word, pattern;
    uint32_t count = 0, offset = 0;
    bool open = false;
    auto close = [&] {
        const bool done = WriteInt32(&lists, -1) && WriteString(&writer, word.c_str()) &&
                          WriteString(&writer, pattern.c_str()) &&
                          WriteInt32(&writer, int32_t(count)) &&
                          WriteInt32(&writer, int32_t(offset));
        offset += 4 * count + 4;
        count = 0;
        return done;
    };
    uint32_t length = 0;
    while (ok && reader.store != nullptr) {
        const uint8_t* record = ReadStageOne(&reader, &length);
        if (record == nullptr) break;
        const EntryView view = ViewOf(record);
        const bool same = open && word == view.word && pattern == view.pattern;
        if (open && !same) ok = close();
        if (!same) {
            word = view.word;
            pattern = view.pattern;
            open = true;
        }
        for (const uint8_t* p = view.number; ok && LoadInt32(p) != -1; p += 4) {
            ok = WriteBytes(&lists, p, 4);
            ++count;
        }
    }
    if (reader.store != nullptr && reader.failed) ok = false;
    if (ok && open) ok = close();
    (void)CloseRecordStream(&reader); // the failure is read above
    ok = CloseRecordStream(&writer) && ok;
    // The lists go to their file even when they fit the block: the file is the hand-over.
    if (ok) ok = KeepSideFile(&side, &lists, occurrenceFile);
    (void)CloseRecordStream(&lists); // closed already, or its store goes below
    FreeSpillStore(&side);
    FreeSpillStore(keyWords);
    if (!ok) {
        FreeSpillStore(&output);
        return false;
    }
    *keyWords = output;
    return true;
}

} // namespace

void FreeOccurrenceBlock(OccurrenceBlock* block) {
    *block = OccurrenceBlock{};
}

EntryRoom AllocOccurrenceEntry(OccurrenceBlock* block, uint32_t size, uint8_t** entry) {
    *entry = nullptr;
    if (block->held >= kOccurrenceSlots || size > kOccurrenceBlockSize) return EntryRoom::Full;
    if (block->used + size > kOccurrenceBlockSize) {
        if (block->current + 1 >= kOccurrenceBlocks) return EntryRoom::Full;
        ++block->current;
        block->used = 0;
    }
    std::unique_ptr<uint8_t[]>& data = block->blocks[block->current];
    if (!data) {
        data.reset(new (std::nothrow) uint8_t[kOccurrenceBlockSize]);
        if (!data) return EntryRoom::NoMemory;
    }
    *entry = data.get() + block->used;
    block->slots[block->held++] = *entry;
    block->used += size;
    return EntryRoom::Given;
}

uint8_t ToUpper866(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);
    return c;
}

uint32_t EncodeCasePattern(char* word, char* digits) {
    uint32_t count = 0;
    uint32_t written = 0;
    uint8_t bits = 0;
    size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        const uint8_t c = static_cast<uint8_t>(word[i]);
        const uint8_t lower = ToLower866(c);
        if (lower != c) {
            bits = static_cast<uint8_t>(bits | 8u >> (i % 4));
            word[i] = static_cast<char>(lower);
        }
        if (i % 4 == 3 || word[i + 1] == '\0') {
            digits[count++] = static_cast<char>('0' + bits);
            if (bits != 0) written = count;
            bits = 0;
        }
    }
    digits[written] = '\0';
    return written;
}

void ApplyCasePattern(char* word, const char* digits) {
    const size_t length = std::strlen(word);
    for (size_t group = 0; digits[group] != '\0' && group * 4 < length; ++group) {
        const uint8_t bits = static_cast<uint8_t>(digits[group] - '0');
        for (size_t k = 0; k < 4 && group * 4 + k < length; ++k) {
            if (bits & (8u >> k)) {
                char& c = word[group * 4 + k];
                c = static_cast<char>(ToUpper866(static_cast<uint8_t>(c)));
            }
        }
    }
}

int CompareOccurrence(const uint8_t* left, const uint8_t* right) {
    const EntryView a = ViewOf(left);
    const EntryView b = ViewOf(right);
    const int word = CompareBytes(a.word, b.word);
    if (word != 0) return word;
    return CompareBytes(b.pattern, a.pattern);
}

bool FlushOccurrences(OccurrenceBlock* block, SpillStore* keyWords,
                      char (*occurrenceFile)[kMaxPath]) {
    const uint8_t** first = block->slots.get();
    // Stable: the entries of one word form keep their sentences' order.
    if (first != nullptr) {
        std::stable_sort(first, first + block->held, [](const uint8_t* a, const uint8_t* b) {
            return CompareOccurrence(a, b) < 0;
        });
    }
    const MergeDescriptor merge{true,    CompareOccurrence,  ReadStageOne, nullptr,
                                nullptr, CombineOccurrences, nullptr};
    const SortedRun run{first, first != nullptr ? block->held : 0};
    bool ok = run.count == 0 || MergeRun(keyWords, run, merge, 0, false) == VELT_OK;
    for (std::unique_ptr<uint8_t[]>& data : block->blocks)
        data.reset();
    block->current = block->held = block->used = 0;
    if (ok && occurrenceFile != nullptr) ok = WriteStageTwo(keyWords, occurrenceFile);
    if (!ok) FreeSpillStore(keyWords);
    return ok;
}

tagVELTErrorCode CollectSentenceWords(int32_t sentence, const CueWordList& words,
                                      SpillStore* keyWords, char (&occurrenceFile)[kMaxPath],
                                      OccurrenceBlock* block, bool last) {
    if (!block->slots) {
        FreeSpillStore(keyWords);
        occurrenceFile[0] = '\0';
        block->slots.reset(new (std::nothrow) const uint8_t*[kOccurrenceSlots]);
        if (!block->slots) return VELT_E_OUT_OF_MEMORY;
    }
    bool firstWord = words.firstWord;
    for (const char* word = words.buffer; *word != '\0'; word += std::strlen(word) + 1) {
        const size_t length = std::strlen(word);
        std::unique_ptr<char[]> lowered(new (std::nothrow) char[2 * length + 8]);
        if (!lowered) return VELT_E_OUT_OF_MEMORY;
        std::memcpy(lowered.get(), word, length + 1);
        char* digits = lowered.get() + length + 1;
        EncodeCasePattern(lowered.get(), digits);
        // A capitalised first word is read as sentence-initial, not as a proper name. Only the
        // sentence's first word: a name later in the sentence keeps its capital.
        if (firstWord && std::strcmp(digits, "8") == 0) digits[0] = '1';
        firstWord = false;
        const uint32_t patternLength = uint32_t(std::strlen(digits));
        const uint32_t size = uint32_t(length) + 1 + patternLength + 1 + 4;
        uint8_t* entry = nullptr;
        EntryRoom room = AllocOccurrenceEntry(block, size, &entry);
        if (room == EntryRoom::Full) {
            if (!FlushOccurrences(block, keyWords, nullptr)) return VELT_E_NOT_AVAILABLE;
            room = AllocOccurrenceEntry(block, size, &entry);
            // Flushed for this very word: the block cannot hold it.
            if (room == EntryRoom::Full) return VELT_E_NOT_AVAILABLE;
        }
        if (room == EntryRoom::NoMemory) return VELT_E_OUT_OF_MEMORY;
        std::memcpy(entry, lowered.get(), length + 1);
        std::memcpy(entry + length + 1, digits, patternLength + 1);
        const uint32_t bits = static_cast<uint32_t>(sentence);
        for (int b = 0; b < 4; ++b) {
            entry[length + patternLength + 2 + b] = static_cast<uint8_t>(bits >> (8 * b));
        }
    }
    if (last) {
        const bool flushed = FlushOccurrences(block, keyWords, &occurrenceFile);
        FreeOccurrenceBlock(block);
        if (!flushed) return VELT_E_NOT_AVAILABLE;
    }
    return VELT_OK;
}
