// The external merge sort: run memory, the in-memory sort of a run and its merge into the result
// so far. See externalsort.h for what must stay true.
#include "word/summary/externalsort.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Each record in the run blocks is its length (4 bytes) and its bytes.
constexpr uint32_t kLengthPrefix = 4;

// The memory of one run: the record addresses and up to eight data blocks, made when needed.
struct RunMemory {
    const uint8_t** records = nullptr;
    uint8_t* blocks[kSortRunBlocks] = {};
    uint32_t count = 0;
    uint32_t block = 0;  // the block being filled
    uint32_t offset = 0; // bytes used in it

    ~RunMemory() {
        delete[] records;
        for (uint8_t* data : blocks)
            delete[] data;
    }
    void Empty() {
        count = 0;
        block = 0;
        offset = 0;
    }
};

enum class Stored { Yes, Full, NoMemory };

// Copies a record into the current block while offset + length stays below 65536, else into the
// next one; after the eighth block, or with 8191 records held, it does not fit.
Stored StoreRecordInBlocks(RunMemory* run, const uint8_t* record, uint32_t length) {
    if (run->count >= kSortRunRecords) return Stored::Full;
    const uint64_t need = uint64_t{length} + kLengthPrefix;
    if (need > kSortRunBlockSize) return Stored::Full;
    if (run->offset + need > kSortRunBlockSize) {
        if (run->block + 1 >= kSortRunBlocks) return Stored::Full;
        ++run->block;
        run->offset = 0;
    }
    uint8_t*& data = run->blocks[run->block];
    if (data == nullptr) {
        data = new (std::nothrow) uint8_t[kSortRunBlockSize];
        if (data == nullptr) return Stored::NoMemory;
    }
    uint8_t* at = data + run->offset;
    std::memcpy(at, &length, kLengthPrefix);
    std::memcpy(at + kLengthPrefix, record, length);
    run->records[run->count++] = at + kLengthPrefix;
    run->offset += static_cast<uint32_t>(need);
    return Stored::Yes;
}

tagVELTErrorCode SortAndMergeRun(SpillStore* output, RunMemory* run, const SortKeyDescriptor& key,
                                 const MergeDescriptor& merge, uint32_t limit, bool lastRun) {
    const RecordCompare compare = key.compare;
    std::sort(run->records, run->records + run->count,
              [compare](const uint8_t* a, const uint8_t* b) { return compare(a, b) < 0; });
    const tagVELTErrorCode result =
        MergeRun(output, SortedRun{run->records, run->count}, merge, limit, lastRun);
    run->Empty();
    return result;
}

// The comparison's side for the two current records.
MergeSide SideOf(const MergeDescriptor& merge, const uint8_t* old, const SortedRun& run,
                 uint32_t position) {
    if (old == nullptr) return MergeSide::RunOnly;
    if (position >= run.count) return MergeSide::OldOnly;
    const int order = merge.compare(old, run.records[position]);
    if (order < 0) return MergeSide::OldOnly;
    return order > 0 ? MergeSide::RunOnly : MergeSide::Equal;
}

// One step of a combining merge: false when the callback fails or does not consume what its
// side says (a callback that consumed nothing would never end the merge).
bool CombineStep(RecordStream* writer, const uint8_t* old, uint32_t oldLength, const SortedRun& run,
                 uint32_t* position, MergeSide side, const MergeDescriptor& merge) {
    const uint32_t before = *position;
    if (!merge.combine(writer, old, oldLength, run, position, side, merge.extra)) return false;
    if (*position > run.count) return false;
    // Equal keys may leave the run's records for a later record of the old result.
    if (side == MergeSide::Equal) return true;
    return side == MergeSide::OldOnly ? *position == before : *position > before;
}

} // namespace

uint32_t RunRecordLength(const uint8_t* record) {
    uint32_t length = 0;
    std::memcpy(&length, record - kLengthPrefix, kLengthPrefix);
    return length;
}

tagVELTErrorCode MergeRun(SpillStore* output, const SortedRun& run, const MergeDescriptor& merge,
                          uint32_t limit, bool lastRun) {
    SpillStore next{};
    next.io = output->io;
    if (!InitSpillStore(&next)) return VELT_E_OUT_OF_MEMORY;
    RecordStream writer{};
    RecordStream reader{};
    const bool haveOld = !IsSpillStoreEmpty(*output);
    if (!OpenRecordStream(&writer, &next, StreamMode::Write) ||
        (haveOld && !OpenRecordStream(&reader, output, StreamMode::Read))) {
        (void)CloseRecordStream(&writer); // nothing written yet
        FreeSpillStore(&next);
        FreeSpillStore(output);
        return VELT_E_OUT_OF_MEMORY;
    }
    const RecordWriter write =
        lastRun && merge.writeLast != nullptr ? merge.writeLast : merge.write;
    uint32_t oldLength = 0;
    const uint8_t* old = haveOld ? merge.read(&reader, &oldLength) : nullptr;
    uint32_t position = 0;
    uint32_t written = 0;
    bool ok = true;
    while (ok && (old != nullptr || position < run.count) && (limit == 0 || written < limit)) {
        const MergeSide side = SideOf(merge, old, run, position);
        if (merge.combining) {
            ok = CombineStep(&writer, old, oldLength, run, &position, side, merge);
        } else if (side == MergeSide::RunOnly) {
            ok = write(&writer, run.records[position], RunRecordLength(run.records[position]));
            ++position;
        } else {
            ok = write(&writer, old, oldLength);
        }
        if (ok && side != MergeSide::RunOnly) {
            old = merge.read(&reader, &oldLength);
        }
        ++written;
    }
    if (haveOld && reader.failed) ok = false;
    if (haveOld) (void)CloseRecordStream(&reader); // a reader's close writes nothing
    if (!CloseRecordStream(&writer)) ok = false;
    FreeSpillStore(output);
    if (!ok) {
        FreeSpillStore(&next);
        return VELT_E_NOT_AVAILABLE;
    }
    *output = next;
    return VELT_OK;
}

tagVELTErrorCode SortStore(SpillStore* output, SpillStore* input, const SortKeyDescriptor& key,
                           const MergeDescriptor& merge, uint32_t limit) {
    FreeSpillStore(output);
    output->io = input->io;
    if (IsSpillStoreEmpty(*input)) return VELT_OK;
    RecordStream reader{};
    if (!OpenRecordStream(&reader, input, StreamMode::Read)) return VELT_E_NOT_AVAILABLE;
    RunMemory run;
    run.records = new (std::nothrow) const uint8_t*[kSortRunRecords];
    if (run.records == nullptr) {
        (void)CloseRecordStream(&reader);
        return VELT_E_OUT_OF_MEMORY;
    }
    tagVELTErrorCode result = VELT_OK;
    uint32_t length = 0;
    while (result == VELT_OK) {
        const uint8_t* record = key.read(&reader, &length);
        if (record == nullptr) break;
        Stored stored = StoreRecordInBlocks(&run, record, length);
        if (stored == Stored::Full && run.count > 0) {
            result = SortAndMergeRun(output, &run, key, merge, limit, false);
            if (result == VELT_OK) stored = StoreRecordInBlocks(&run, record, length);
        }
        if (result != VELT_OK) break;
        if (stored == Stored::NoMemory) result = VELT_E_OUT_OF_MEMORY;
        if (stored == Stored::Full) result = VELT_E_NOT_AVAILABLE; // longer than a run holds
    }
    if (result == VELT_OK && reader.failed) result = VELT_E_NOT_AVAILABLE;
    if (result == VELT_OK && run.count > 0) {
        result = SortAndMergeRun(output, &run, key, merge, limit, true);
    }
    (void)CloseRecordStream(&reader); // a reader's close writes nothing
    if (result != VELT_OK) FreeSpillStore(output);
    return result;
}
