/*
 * Sorts a text file through TextSorter, whose Run first makes sorted runs and then merges them.
 * MakeRuns fills the line store, sorts the pointer table and has WriteBatch append the batch to
 * one of the last two runs or start a new one. MergeRuns takes two runs from the front of the list
 * and puts their merged output at its back, until the final merge writes the text that replaces
 * the target. Lines in run files end in NUL, so a merge input can be read as C strings straight
 * from the stream's buffer. Cleanup after a failure rests on the destructors.
 */
#include "engines/teach/textsort.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/containers.h"
#include "base/faultseam.h"
#include "base/files.h"
#include "store/container/exstorage.h"
#include "store/container/storage.h"

namespace {

constexpr uint32_t kStorageMode = 0x8002;
constexpr uint32_t kReadMode = 0x28000;      // binary read, others may read
constexpr uint32_t kPrivateMode = 0x38002;   // read and write, not shared
constexpr uint32_t kRunOutputMode = 0x38001; // write, not shared
constexpr const char* kTempPrefix = "srt";
constexpr int32_t kRunListStep = 16;
constexpr uint64_t kStoredLineHeader = 8; // the 64-bit length before each stored text

// NUL has to be a separator because it ends the lines in the run files. Ctrl-Z ends a line but not
// the input: text after it is still sorted.
bool IsLineSeparator(uint8_t c) {
    return c == 0 || c == '\r' || c == '\n' || c == 0x1A;
}

int32_t DefaultCompare(void*, const char* a, const char* b) {
    return std::strcmp(a, b); // compares as unsigned bytes
}

// For "ab", CR LF, CR LF, "cd" the line is "ab" with length 3, and 6 bytes are consumed, so blank
// lines vanish. Data that starts with a separator gives length 1, which FillBatch drops.
tagVELTErrorCode DefaultSplit(void*, char* data, uint64_t available, char** line,
                              uint64_t* lineLength, uint64_t* consumed) {
    if (available == 0) return VELT_E_END_OF_DATA;
    const uint64_t limit = available < kTextSortMaxLineText ? available : kTextSortMaxLineText;
    uint64_t n = 0;
    while (n < limit && !IsLineSeparator(static_cast<uint8_t>(data[n])))
        ++n;
    uint64_t next = n;
    // A line cut at the limit keeps its next byte: that begins the next piece.
    if (n < available && IsLineSeparator(static_cast<uint8_t>(data[n]))) {
        data[n] = '\0';
        next = n + 1;
        // Stops at the end of the available bytes. Separators beyond it come back on the next call
        // as an empty line, which is dropped there.
        while (next < available && IsLineSeparator(static_cast<uint8_t>(data[next])))
            ++next;
    }
    *line = data;
    *lineLength = n + 1;
    *consumed = next;
    return VELT_OK;
}

// Undoes the constructor's cast: the default writers receive the flags inside the context pointer.
uint32_t FlagsOf(void* context) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
}

tagVELTErrorCode WriteWithTerminator(CTextStream* stream, const char* line) {
    return stream->Write(line, std::strlen(line) + 1);
}

tagVELTErrorCode DefaultRunWriter(void* flags, CTextStream* stream, char** lines, int32_t* count) {
    // Relies on a group having at least one line, which WriteBatch's grouping ensures. With a
    // replaced comparison the lines may be equal yet differ in their bytes; the first in sorted
    // order is kept.
    const int32_t n = (FlagsOf(flags) & kTextSortUnique) ? 1 : *count;
    for (int32_t i = 0; i < n; ++i) {
        const tagVELTErrorCode result = WriteWithTerminator(stream, lines[i]);
        if (result != VELT_OK) return result;
    }
    return VELT_OK;
}

// The line points into the input's stream buffer, so it must be written before Next consumes it. A
// merge that is not final keeps the NUL, because its output is read again as a run.
tagVELTErrorCode WriteMergedLine(CTextStream* stream, TextSortInput* input, int32_t final) {
    const char* line = input->Line();
    tagVELTErrorCode result =
        final ? stream->Write(line, std::strlen(line)) : WriteWithTerminator(stream, line);
    if (result == VELT_OK && final) result = stream->Write("\r\n", 2);
    return result != VELT_OK ? result : input->Next();
}

tagVELTErrorCode DefaultMergeWriter(void* flags, CTextStream* stream, TextSortInput* a,
                                    TextSortInput* b, int32_t final) {
    if (a) {
        const tagVELTErrorCode result = WriteMergedLine(stream, a, final);
        if (result != VELT_OK) return result;
    }
    if (b) {
        // Skips B's copy of a line just written from A. Dropping one per pair is enough with the
        // default run writer, because WriteBatch leaves no equal lines within a run under this
        // flag.
        if (a && (FlagsOf(flags) & kTextSortUnique)) return b->Next();
        return WriteMergedLine(stream, b, final);
    }
    return VELT_OK;
}

// The copy comes from malloc and belongs to the caller until RunList::Add takes it; none when
// memory runs out.
char* CopyName(const char* name) {
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(faultseam::Malloc(size));
    if (copy) std::memcpy(copy, name, size);
    return copy;
}

struct RunEntry {
    char* name; // owned
    // The number of batches in the run: WriteBatch adds one per batch, and a merge output gets the
    // sum of its inputs. It serves the progress figures alone.
    uint32_t weight;
};

// The runs in their files; whatever is still listed is deleted with the list.
class RunList {
public:
    RunList() = default;
    // A completed sort has emptied the list by now, so this deletes files only after a failure or
    // a stop.
    ~RunList() {
        for (int32_t i = 0; i < count_; ++i) {
            (void)DeleteFilePath(items_[i].name);
            std::free(items_[i].name);
        }
        std::free(items_);
    }
    RunList(const RunList&) = delete;
    RunList& operator=(const RunList&) = delete;

    int32_t Count() const { return count_; }
    RunEntry& At(int32_t index) { return items_[index]; }

    // Takes the name; false (the name freed, its file deleted) when the list cannot grow.
    bool Add(char* name, uint32_t weight) {
        if (count_ == capacity_) {
            auto* grown = static_cast<RunEntry*>(faultseam::Malloc(
                sizeof(RunEntry) * static_cast<size_t>(capacity_ + kRunListStep)));
            if (!grown) {
                (void)DeleteFilePath(name);
                std::free(name);
                return false;
            }
            // The new array is filled before the old one goes, so a failed allocation leaves the
            // list intact for the destructor. Only the array is freed, since the names move with
            // their entries.
            if (count_) std::memcpy(grown, items_, sizeof(RunEntry) * static_cast<size_t>(count_));
            std::free(items_);
            items_ = grown;
            capacity_ += kRunListStep;
        }
        items_[count_++] = RunEntry{name, weight};
        return true;
    }

    // Moves an entry to the end (a run that is appended to).
    void MoveToEnd(int32_t index) {
        // With runs A, B, C and index 1 the order becomes A, C, B. For the last index nothing
        // moves and the entry is written back in place.
        const RunEntry entry = items_[index];
        std::memmove(items_ + index, items_ + index + 1,
                     sizeof(RunEntry) * static_cast<size_t>(count_ - index - 1));
        items_[count_ - 1] = entry;
    }

    // Deletes the first run's file and drops its entry.
    void RemoveFirst() {
        (void)DeleteFilePath(items_[0].name);
        // The name must be freed before the move below overwrites its pointer. The list must not
        // be empty.
        std::free(items_[0].name);
        std::memmove(items_, items_ + 1, sizeof(RunEntry) * static_cast<size_t>(count_ - 1));
        --count_;
    }

    // The total the merge passes will have merged: each pass sums neighbours, an odd run left
    // over goes to the front of the next pass. 1 when there is no room to simulate.
    uint64_t MergeWeight() const {
        // A single run is still copied once into the target, so it counts with its own weight. The
        // result is a divisor in MergeRuns and must not be 0.
        if (count_ == 1) return items_[0].weight ? items_[0].weight : 1;
        auto* weights = static_cast<uint64_t*>(
            faultseam::Malloc(sizeof(uint64_t) * static_cast<size_t>(count_)));
        // The sort can go on without the estimate: percentages that come out too high are cut by
        // Progress::Report.
        if (!weights) return 1;
        for (int32_t i = 0; i < count_; ++i)
            weights[i] = items_[i].weight;
        // Four runs weighing 1, 2, 3 and 4 give 3 + 7 in the first pass and 10 in the second, 20
        // in all.
        uint64_t total = 0;
        int32_t n = count_;
        while (n > 1) {
            const bool odd = n % 2 != 0;
            int32_t out = 0;
            if (odd) weights[out++] = weights[n - 1];
            for (int32_t i = 0; i + 1 < n; i += 2) {
                const uint64_t sum = weights[i] + weights[i + 1];
                total += sum;
                weights[out++] = sum;
            }
            n = out;
        }
        std::free(weights);
        return total ? total : 1;
    }

private:
    RunEntry* items_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

class Progress {
public:
    // Copies the function pointer out, so the callbacks object may be a temporary, as it is when
    // the caller gives none.
    Progress(const TextSortCallbacks& callbacks, void* context)
        : callback_(callbacks.progress), context_(context) {}

    void SetMaximum(int32_t maximum) { maximum_ = maximum; }
    int32_t Current() const { return current_; }

    // Clamped to [current, maximum]: the reports never go backwards.
    tagVELTErrorCode Report(int64_t percent) {
        if (percent > maximum_) percent = maximum_;
        if (percent < current_) percent = current_;
        return Direct(static_cast<int32_t>(percent));
    }
    // Sets the value without clamping, for the fixed points 0, 50 and 100. The callback's code
    // goes back unchanged, which is how it stops the sort.
    tagVELTErrorCode Direct(int32_t percent) {
        current_ = percent;
        return callback_ ? callback_(context_, percent) : VELT_OK;
    }

private:
    tagVELTErrorCode (*callback_)(void*, int32_t);
    void* context_;
    int32_t current_ = 0;
    // Making the runs fills the first half of the scale; Run raises the limit for the merge.
    int32_t maximum_ = 50;
};

} // namespace

// The line is not copied: it stays in the stream's window and is good until the next Consume. The
// limit kTextSortMaxLineText lets a whole line with its NUL fit that window.
tagVELTErrorCode TextSortInput::Take() {
    uint64_t available = 0;
    const uint8_t* data = stream_.PeekBuffer(&available);
    line_ = data && available ? reinterpret_cast<const char*>(data) : nullptr;
    return VELT_OK;
}

tagVELTErrorCode TextSortInput::Next() {
    // At the end of the run this does nothing, so a further call is harmless.
    if (!line_) return VELT_OK;
    const tagVELTErrorCode result = stream_.Consume(std::strlen(line_) + 1);
    if (result != VELT_OK) {
        line_ = nullptr;
        return result;
    }
    return Take();
}

// One object serves one Run. The batch memory, the boundaries and the run list carry over from
// step to step, and the destructor releases them wherever Run stopped.
class TextSorter {
public:
    TextSorter(const TextSortCallbacks* callbacks, void* context, uint32_t flags)
        : context_(context), flags_(flags),
          progress_(callbacks ? *callbacks : TextSortCallbacks{}, context) {
        const TextSortCallbacks given = callbacks ? *callbacks : TextSortCallbacks{};
        void* flagsValue = reinterpret_cast<void*>(static_cast<uintptr_t>(flags));
        compare_ = given.compare ? given.compare : DefaultCompare;
        split_ = given.split ? given.split : DefaultSplit;
        customSplit_ = given.split != nullptr;
        runWriter_ = given.runWriter ? given.runWriter : DefaultRunWriter;
        // Context and writer are chosen together, separately for the two writers, so replacing one
        // still leaves the other default with its flags.
        runWriterContext_ = given.runWriter ? context : flagsValue;
        mergeWriter_ = given.mergeWriter ? given.mergeWriter : DefaultMergeWriter;
        mergeWriterContext_ = given.mergeWriter ? context : flagsValue;
    }

    ~TextSorter() {
        // The name is still set when the final merge did not get as far as replacing the target.
        // The storage is released below before runs_, a member, is destroyed and deletes the run
        // files.
        if (temporaryTarget_[0]) (void)DeleteFilePath(temporaryTarget_);
        for (uint8_t* block : blocks_)
            std::free(block);
        std::free(table_);
        std::free(lastBoundary_);
        std::free(previousBoundary_);
        ReleaseAndClear(&storage_);
    }
    TextSorter(const TextSorter&) = delete;
    TextSorter& operator=(const TextSorter&) = delete;

    tagVELTErrorCode Run(const char* source, const char* target) {
        tagVELTErrorCode result = progress_.Direct(0);
        if (result == VELT_OK) result = CreateFolderStorage(nullptr, &storage_, kStorageMode);
        if (result == VELT_OK) result = MakeRuns(source);
        if (result == VELT_OK) result = progress_.Direct(50);
        // Without the higher limit Report would hold the whole merge at 50.
        progress_.SetMaximum(100);
        // No runs means the source had no text; the target is then left alone, but 100 is still
        // reported.
        if (result == VELT_OK && runs_.Count() > 0) result = MergeRuns(target);
        if (result == VELT_OK) result = progress_.Direct(100);
        return result;
    }

private:
    // The comparison in the sort's direction.
    int32_t Order(const char* a, const char* b) {
        const int32_t c = compare_(context_, a, b);
        // Reducing the result to -1, 0 or 1 first keeps the negation from overflowing when a
        // comparison returns the smallest integer.
        const int32_t sign = (c > 0) - (c < 0);
        return (flags_ & kTextSortDescending) ? -sign : sign;
    }

    // SortItems passes the addresses of table slots, hence the extra dereference. The direction is
    // left out because SortItems gets the Descending flag itself; applying it here too would turn
    // the order back.
    static int32_t CompareTableItems(void* self, const void* a, const void* b) {
        auto* sorter = static_cast<TextSorter*>(self);
        return sorter->compare_(sorter->context_, *static_cast<char* const*>(a),
                                *static_cast<char* const*>(b));
    }

    tagVELTErrorCode AllocateBatch() {
        // Whatever was allocated before a failure is freed by the destructor.
        table_ = static_cast<char**>(
            faultseam::Malloc(sizeof(char*) * static_cast<size_t>(kTextSortTableLines)));
        lastBoundary_ = static_cast<char*>(faultseam::Malloc(kTextSortMaxLineText + 1));
        previousBoundary_ = static_cast<char*>(faultseam::Malloc(kTextSortMaxLineText + 1));
        return table_ && lastBoundary_ && previousBoundary_ ? VELT_OK : VELT_E_OUT_OF_MEMORY;
    }

    // Stores a copy of the text: 1 stored, 0 no room in the ten blocks, 6 out of memory (-1).
    int32_t Store(const char* text, uint64_t textLength) {
        // "abc" takes 8 + 3 + 1 = 12 bytes.
        const uint64_t needed = kStoredLineHeader + textLength + 1;
        while (block_ < kTextSortBlockCount) {
            // Blocks are allocated on first use and kept for later batches, so a small file needs
            // just one.
            if (!blocks_[block_]) {
                blocks_[block_] = static_cast<uint8_t*>(faultseam::Malloc(kTextSortBlockSize));
                if (!blocks_[block_]) return -1;
                used_[block_] = 0;
            }
            if (used_[block_] + needed <= kTextSortBlockSize) {
                uint8_t* at = blocks_[block_] + used_[block_];
                const uint64_t length = textLength + 1;
                // Copied bytewise because entries follow each other without padding: after a
                // 12-byte entry the next length is not aligned to 8.
                std::memcpy(at, &length, sizeof length);
                char* copy = reinterpret_cast<char*>(at + kStoredLineHeader);
                std::memcpy(copy, text, textLength);
                copy[textLength] = '\0';
                used_[block_] += needed;
                // The table points at the text, past the length. FillBatch checks for a free slot
                // before it calls Store.
                table_[lines_++] = copy;
                return 1;
            }
            ++block_;
        }
        return 0;
    }

    // Keeps the blocks but gives up their contents: table pointers from the previous batch must
    // not be used after this.
    void EmptyStore() {
        for (uint64_t& used : used_)
            used = 0;
        block_ = 0;
        lines_ = 0;
    }

    tagVELTErrorCode MakeRuns(const char* source) {
        tagVELTErrorCode result = AllocateBatch();
        if (result != VELT_OK) return result;
        CVELT_IFile* file = nullptr;
        result = storage_->OpenFile(source, &file, kReadMode, nullptr);
        if (result != VELT_OK) return result;
        const uint32_t measured = file->GetSize();
        // The size is just a divisor for the progress, so an empty or unmeasurable file counts as
        // 1.
        const uint64_t size = measured == kFileFailure || measured == 0 ? 1 : measured;
        CTextStream stream;
        result = stream.Open(file, 1, 0);
        uint64_t position = 0;
        bool finished = false;
        while (result == VELT_OK && !finished) {
            EmptyStore();
            result = FillBatch(&stream, &position, &finished);
            // The source can end exactly where the last batch did. WriteBatch reads the first
            // table entry, so an empty batch must not reach it.
            if (result != VELT_OK || lines_ == 0) break;
            const int64_t p = static_cast<int64_t>(position * 50 / size);
            // Moves a third of the way to p before the sort and two thirds of the rest after it:
            // from 0 with p = 30 the reports are 10, 23 and 30.
            result = progress_.Report((p + 2 * progress_.Current()) / 3);
            if (result != VELT_OK) break;
            SortItems(table_, lines_, sizeof(char*), CompareTableItems, this,
                      (flags_ & kTextSortDescending) ? containerflag::Descending : 0);
            result = progress_.Report((progress_.Current() + 2 * p) / 3);
            if (result == VELT_OK) result = WriteBatch();
            if (result == VELT_OK) result = progress_.Report(p);
        }
        (void)stream.Close(); // a reading stream has nothing to flush
        // The source is let go before the merge starts, which matters when it is also the target.
        ReleaseAndClear(&file);
        return result;
    }

    tagVELTErrorCode FillBatch(CTextStream* stream, uint64_t* position, bool* finished) {
        while (lines_ < kTextSortTableLines) {
            uint64_t available = 0;
            // The stream's own buffer: the split may end a line in place.
            char* data =
                reinterpret_cast<char*>(const_cast<uint8_t*>(stream->PeekBuffer(&available)));
            if (!data || available == 0) {
                *finished = true;
                return VELT_OK;
            }
            char* line = nullptr;
            uint64_t lineLength = 0;
            uint64_t consumed = 0;
            const tagVELTErrorCode split =
                split_(context_, data, available, &line, &lineLength, &consumed);
            // A split that consumes nothing would read the same line for ever.
            if (split == VELT_E_END_OF_DATA || (split == VELT_OK && consumed == 0)) {
                *finished = true;
                return VELT_OK;
            }
            if (split != VELT_OK) return split;
            // The length includes the terminator, so 1 is an empty line: it is not stored, but its
            // separators are still consumed below.
            if (lineLength > 1) {
                // The boundary buffers hold this many bytes plus the NUL, and WriteBatch copies
                // into them without another check.
                if (lineLength - 1 > kTextSortMaxLineText || !line) {
                    return customSplit_ ? VELT_E_TOO_LONG : VELT_E_OUT_OF_MEMORY;
                }
                const int32_t stored = Store(line, lineLength - 1);
                if (stored < 0) return VELT_E_OUT_OF_MEMORY;
                // The line has not been consumed, so the next batch reads it again. If even an
                // empty store cannot take it, retrying would go on for ever, so that is an error.
                if (stored == 0) return lines_ == 0 ? VELT_E_OUT_OF_MEMORY : VELT_OK;
            }
            // Keeps a replaced split from consuming beyond the bytes it was shown.
            if (consumed > available) consumed = available;
            const tagVELTErrorCode result = stream->Consume(consumed);
            if (result != VELT_OK) return result;
            *position += consumed;
        }
        return VELT_OK;
    }

    tagVELTErrorCode WriteBatch() {
        const char* first = table_[0];
        const int32_t count = runs_.Count();
        int32_t index = -1;
        // The last two runs end at the two boundaries. If they are "k" and "t", a batch starting
        // with "m" goes to the older run and one starting with "c" begins a new run. The
        // comparison is strict because an equal line would put a duplicate inside a run, where the
        // merge cannot see it.
        if (hasPrevious_ && Order(first, previousBoundary_) > 0) {
            index = count - 2;
        } else if (hasLast_ && Order(first, lastBoundary_) > 0) {
            index = count - 1;
        }
        const bool keepBoundary = index >= 0 && index == count - 1;
        if (index >= 0) {
            runs_.MoveToEnd(index);
        } else {
            char name[kMaxPath];
            if (!MakeTempFileName(name, nullptr, kTempPrefix)) return VELT_E_NOT_AVAILABLE;
            char* owned = CopyName(name);
            if (!owned) {
                (void)DeleteFilePath(name);
                return VELT_E_OUT_OF_MEMORY;
            }
            // On failure Add has already freed the name and deleted the file.
            if (!runs_.Add(owned, 0)) return VELT_E_OUT_OF_MEMORY;
        }
        // Both branches above leave the chosen run at the end of the list.
        RunEntry& run = runs_.At(runs_.Count() - 1);
        run.weight += 1;

        CVELT_IFile* file = nullptr;
        tagVELTErrorCode result = storage_->OpenFile(run.name, &file, kPrivateMode, nullptr);
        if (result != VELT_OK) return result;
        // Moves to the end of the file so that a run already begun is continued, not overwritten.
        if (file->Seek(0, 2) == kFileFailure) {
            ReleaseAndClear(&file);
            return VELT_E_READ_WRITE;
        }
        CTextStream stream;
        result = stream.Open(file, 0, 0);
        // Passes equal neighbours on as one group: a, a, b gives a group of 2 and a group of 1.
        for (int32_t i = 0; result == VELT_OK && i < lines_;) {
            int32_t j = i + 1;
            while (j < lines_ && compare_(context_, table_[i], table_[j]) == 0)
                ++j;
            int32_t group = j - i;
            result = runWriter_(runWriterContext_, &stream, table_ + i, &group);
            i = j;
        }
        // Closing flushes buffered output, so its error counts too unless an earlier one is
        // already held.
        const tagVELTErrorCode closed = stream.Close();
        if (result == VELT_OK) result = closed;
        ReleaseAndClear(&file);
        if (result != VELT_OK) return result;

        // Unless the last run itself was extended, the run that was last is now second to last and
        // its boundary moves with it. The swap hands over the buffers, and the old previous one is
        // overwritten below.
        if (!keepBoundary) {
            std::swap(previousBoundary_, lastBoundary_);
            hasPrevious_ = hasLast_;
        }
        const char* last = table_[lines_ - 1];
        // Has to be a copy, because the next batch reuses the store that holds this line.
        std::memcpy(lastBoundary_, last, std::strlen(last) + 1);
        hasLast_ = true;
        return VELT_OK;
    }

    // The file goes back through the parameter even on failure, so MergeOnce can release it in one
    // place.
    tagVELTErrorCode OpenInput(int32_t index, CVELT_IFile** file, TextSortInput* input) {
        tagVELTErrorCode result =
            storage_->OpenFile(runs_.At(index).name, file, kReadMode, nullptr);
        if (result == VELT_OK) result = input->stream_.Open(*file, 1, 0);
        if (result == VELT_OK) result = input->Take();
        return result;
    }

    tagVELTErrorCode MergeRuns(const char* target) {
        char folder[kMaxPath];
        if (!SplitFilePath(target, folder, kMaxPath, nullptr, 0, nullptr, 0)) {
            return MapLastErrorToCode(VELT_E_TOO_LONG);
        }
        // A target without a folder gets the current one, so the temporary file is still made
        // beside it.
        if (!folder[0]) std::memcpy(folder, ".", 2);
        const uint64_t total = runs_.MergeWeight();
        uint64_t merged = 0;
        while (runs_.Count() > 0) {
            // A merge that is not final removes two runs and adds one: five runs take three such
            // merges, then the final one. A lone run also passes through it, to turn its NULs into
            // line ends.
            const bool final = runs_.Count() < 3;
            const int32_t inputs = runs_.Count() >= 2 ? 2 : 1;
            // Must be read before the merge, since RemoveFirst drops these entries afterwards.
            merged += runs_.At(0).weight + (inputs == 2 ? runs_.At(1).weight : 0);
            tagVELTErrorCode result = MergeOnce(inputs, final, folder);
            if (result != VELT_OK) return result;
            for (int32_t i = 0; i < inputs; ++i)
                runs_.RemoveFirst();
            if (final) {
                if (ReplaceFilePath(temporaryTarget_, target) != 0) {
                    return MapLastErrorToCode(VELT_E_READ_WRITE);
                }
                // The file is now the target; clearing the name keeps the destructor from deleting
                // by it.
                temporaryTarget_[0] = '\0';
            }
            // With weights 1, 2, 3 and 4 the total is 20, and the merges report 57, 75 and 100.
            result = progress_.Report(50 + static_cast<int64_t>(merged * 50 / total));
            if (result != VELT_OK) return result;
        }
        return VELT_OK;
    }

    tagVELTErrorCode MergeOnce(int32_t inputs, bool final, const char* folder) {
        CVELT_IFile* files[2] = {};
        TextSortInput input[2];
        CVELT_IFile* outFile = nullptr;
        CTextStream out;
        tagVELTErrorCode result = OpenInput(0, &files[0], &input[0]);
        if (result == VELT_OK && inputs == 2) result = OpenInput(1, &files[1], &input[1]);
        if (result == VELT_OK) {
            char name[kMaxPath];
            if (!MakeTempFileName(name, final ? folder : nullptr, kTempPrefix)) {
                result = VELT_E_NOT_AVAILABLE;
            } else if (final) {
                // Noted before the file is opened, so the destructor deletes it if this or a later
                // step fails.
                std::memcpy(temporaryTarget_, name, std::strlen(name) + 1);
                result = storage_->OpenFile(name, &outFile, kPrivateMode, nullptr);
            } else {
                const uint32_t weight = runs_.At(0).weight + runs_.At(1).weight;
                char* owned = CopyName(name);
                if (!owned) {
                    (void)DeleteFilePath(name);
                    result = VELT_E_OUT_OF_MEMORY;
                } else if (!runs_.Add(owned, weight)) {
                    result = VELT_E_OUT_OF_MEMORY;
                } else {
                    // The output is already listed, so a failure from here on leaves its deletion
                    // to RunList. Being last, it does not shift the inputs at 0 and 1.
                    result = storage_->OpenFile(name, &outFile, kRunOutputMode, nullptr);
                }
            }
        }
        if (result == VELT_OK) result = out.Open(outFile, 0, 0);
        TextSortInput* a = &input[0];
        TextSortInput* b = inputs == 2 ? &input[1] : nullptr;
        // Ends when both inputs are used up, so a replaced merge writer has to consume the inputs
        // it is given.
        while (result == VELT_OK && (a->Line() || (b && b->Line()))) {
            const char* lineA = a->Line();
            const char* lineB = b ? b->Line() : nullptr;
            // An input at its end counts as the greater, so the other one drains. Equal lines are
            // passed together, which lets the writer drop one: a, c against b, c gives the calls
            // a, then b, then both c.
            const int32_t c = !lineA ? 1 : !lineB ? -1 : Order(lineA, lineB);
            result = mergeWriter_(mergeWriterContext_, &out, c <= 0 ? a : nullptr,
                                  c >= 0 ? b : nullptr, final ? 1 : 0);
        }
        const tagVELTErrorCode closed = out.Close();
        if (result == VELT_OK) result = closed;
        // The output must be released before MergeRuns moves it over the target or opens it as an
        // input.
        ReleaseAndClear(&outFile);
        for (CVELT_IFile*& file : files)
            ReleaseAndClear(&file);
        return result;
    }

    void* context_;
    uint32_t flags_;
    Progress progress_;
    int32_t (*compare_)(void*, const char*, const char*);
    tagVELTErrorCode (*split_)(void*, char*, uint64_t, char**, uint64_t*, uint64_t*);
    // Decides just the error code for a line that is too long.
    bool customSplit_ = false;
    tagVELTErrorCode (*runWriter_)(void*, CTextStream*, char**, int32_t*);
    void* runWriterContext_;
    tagVELTErrorCode (*mergeWriter_)(void*, CTextStream*, TextSortInput*, TextSortInput*, int32_t);
    void* mergeWriterContext_;

    CVELT_IStorage* storage_ = nullptr;
    // While runs are made, the order ties the last two entries to the boundaries; while they are
    // merged, the list works as a queue.
    RunList runs_;
    uint8_t* blocks_[kTextSortBlockCount] = {};
    uint64_t used_[kTextSortBlockCount] = {};
    int32_t block_ = 0;
    char** table_ = nullptr;
    int32_t lines_ = 0;
    // The final line of the newest run, and below it that of the run before; meaningful once
    // hasLast_ and hasPrevious_ are set.
    char* lastBoundary_ = nullptr;
    char* previousBoundary_ = nullptr;
    bool hasLast_ = false;
    bool hasPrevious_ = false;
    char temporaryTarget_[kMaxPath] = {};
};

tagVELTErrorCode SortTextFile(const char* source, const char* target,
                              const TextSortCallbacks* callbacks, void* context, uint32_t flags) {
    if (!source || !target) return VELT_E_BAD_ARGUMENT;
    // The sorter lives on the stack, so its cleanup runs on each way out, including a stop by the
    // progress callback.
    TextSorter sorter(callbacks, context, flags);
    return sorter.Run(source, target);
}
