// The external merge sort of spill stores: runs of at most 8191 records or eight 65535-byte
// blocks are sorted in memory and merged into the result so far, so that a store of any length
// is sorted with bounded memory. A limit keeps only the first n records; a combining merge
// folds records with equal keys into one.
//
// What must stay true: a failure leaves the output store empty (its block and file gone) and
// the input untouched; the input is the caller's to free.
#pragma once

#include <cstdint>

#include "base/errors.h"
#include "word/summary/spillstore.h"

inline constexpr uint32_t kSortRunRecords = 8191;
inline constexpr uint32_t kSortRunBlocks = 8;
inline constexpr uint32_t kSortRunBlockSize = 65535;

// Orders two records given by their first bytes: below 0, 0 or above 0.
using RecordCompare = int (*)(const uint8_t* left, const uint8_t* right);
// The next record of the stream and its length, or none at the end (or on an error, which the
// stream's `failed` tells).
using RecordReader = const uint8_t* (*)(RecordStream* stream, uint32_t* length);
using RecordWriter = bool (*)(RecordStream* stream, const uint8_t* record, uint32_t length);

// Which side of a combining merge holds the smaller key.
enum class MergeSide : int32_t {
    OldOnly = 1, // the old result's record comes first
    RunOnly = 2, // the run's record comes first
    Equal = 3,   // both hold the same key
};

// A run of sorted records: `records[i]` points at a record's bytes; its length lies in the four
// bytes before them (RunRecordLength).
struct SortedRun {
    const uint8_t* const* records;
    uint32_t count;
};
uint32_t RunRecordLength(const uint8_t* record);

// Writes one combined record. `old` is the old result's record (none on RunOnly); the callback
// advances `*runPosition` over every run record it consumed: at least one on RunOnly, none on
// OldOnly, any number on Equal (the old record is consumed then, so the merge moves on).
using RecordCombiner = bool (*)(RecordStream* output, const uint8_t* old, uint32_t oldLength,
                                const SortedRun& run, uint32_t* runPosition, MergeSide side,
                                void* extra);

struct SortKeyDescriptor {
    RecordCompare compare;
    RecordReader read;
};

struct MergeDescriptor {
    bool combining;
    RecordCompare compare;
    RecordReader read;
    RecordWriter write;
    RecordWriter writeLast; // for the last run's merge; none: `write`
    RecordCombiner combine; // when combining
    void* extra;            // handed to `combine`
};

// Sorts the input's records into `output` (freed first): VELT_OK, VELT_E_NOT_AVAILABLE when a
// record does not fit the run memory, a read or a write fails or a record is damaged,
// VELT_E_OUT_OF_MEMORY when memory fails. `limit` (nonzero) keeps the first n records.
[[nodiscard]] tagVELTErrorCode SortStore(SpillStore* output, SpillStore* input,
                                         const SortKeyDescriptor& key, const MergeDescriptor& merge,
                                         uint32_t limit);

// Merges a sorted run into the sorted result so far held by `output`: the codes of SortStore.
[[nodiscard]] tagVELTErrorCode MergeRun(SpillStore* output, const SortedRun& run,
                                        const MergeDescriptor& merge, uint32_t limit, bool lastRun);
