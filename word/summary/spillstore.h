// The summary engine's spill stores: a sequence of variable-length records that stays in one
// 64000-byte block while it fits and moves to a temporary file when it does not, and the record
// streams that read and write such stores.
//
// What must stay true:
// - A store of at most 64000 bytes never makes a file; its readers see exactly the bytes held.
// - A write of fewer bytes than asked fails the flush (disk full is not success), and a failed
//   read is an error of the stream (`failed`), never the end of the data: only a read of 0
//   bytes ends it. A record cut short at the end of the data is damaged, an error too.
// - A store owns its block and its temporary file: FreeSpillStore frees the one and deletes the
//   other, whatever failed before.
//
// Record formats are strings of the letters `l` (a 4-byte little-endian int32), `s` (a
// zero-terminated string) and `|` (the start of a group that repeats until its first item is a
// terminator: an `l` of -1 or an empty `s`; the terminator belongs to the record).
#pragma once

#include <cstdint>

#include "base/files.h"

// Bytes of a store's memory block, and so of a stream's buffer and of the longest record.
inline constexpr uint32_t kSpillBlockSize = 64000;

// The file calls of the stores; tests put their own in to cut writes short or fail reads.
struct SpillIo {
    int32_t (*read)(FileHandle file, void* buffer, int32_t count);
    int32_t (*write)(FileHandle file, const void* buffer, int32_t count);
};
const SpillIo& DefaultSpillIo();

// A plain record, copied by value when a sort puts its result in place of a store.
struct SpillStore {
    char fileName[kMaxPath]; // the temporary file, empty while all bytes are in memory
    uint8_t* block;          // kSpillBlockSize bytes (owned); none when empty or freed
    int32_t bytesHeld;       // valid bytes of the block when there is no file
    const SpillIo* io;       // none: DefaultSpillIo()
};

enum class StreamMode : uint16_t {
    Read = 0x8000,
    Write = 0x8001,
};

struct RecordStream {
    SpillStore* store;
    FileHandle file; // none when the store has no file yet
    uint8_t* buffer; // the store's block
    uint32_t position;
    uint32_t mark; // the start of the record being read
    uint32_t end;  // a writer's capacity, a reader's count of valid bytes
    StreamMode mode;
    bool endOfData;
    bool marking;
    bool failed; // a read or write of the file failed, or a record was damaged
};

// Clears the store and allocates its block: true, or false when memory fails.
[[nodiscard]] bool InitSpillStore(SpillStore* store);
// Frees the block, deletes the temporary file and clears the store. False only when the file
// could not be deleted (the store is cleared all the same).
bool FreeSpillStore(SpillStore* store);
bool IsSpillStoreEmpty(const SpillStore& store);

// False (the stream cleared, nothing left open) when the store has no block or its file cannot
// be opened. A writer starts an empty store: a file it had is truncated.
[[nodiscard]] bool OpenRecordStream(RecordStream* stream, SpillStore* store, StreamMode mode);
// A writer flushes what it holds into its file and notes the bytes held. False when the stream
// failed before or that flush fails. The stream is closed and cleared either way.
[[nodiscard]] bool CloseRecordStream(RecordStream* stream);

// The next `count` bytes (the stream advances), or none when they are not there after one refill.
const uint8_t* ReadBytes(RecordStream* stream, uint32_t count);
// The next zero-terminated string (the stream advances past its zero), or none.
const char* ReadString(RecordStream* stream);
// The next whole record of the format and its length; none with length 0 at the end of the data
// and on an error (then `failed` is set).
const uint8_t* ReadRecord(RecordStream* stream, const char* format, uint32_t* length);
// The next record of `size` bytes; none at the end of the data and on a record cut short (then
// `failed` is set).
const uint8_t* ReadFixedRecord(RecordStream* stream, uint32_t size, uint32_t* length);
// Moves the bytes still to be read (from the mark while marking) to the buffer's start and reads
// the file behind them: true when bytes came in.
bool RefillStream(RecordStream* stream);

[[nodiscard]] bool WriteBytes(RecordStream* stream, const void* bytes, uint32_t count);
[[nodiscard]] bool WriteString(RecordStream* stream, const char* text);
[[nodiscard]] bool WriteByte(RecordStream* stream, uint8_t byte);
[[nodiscard]] bool WriteInt32(RecordStream* stream, int32_t value);
// Writes the buffered bytes to the store's file, made first when the store has none: false when
// the file cannot be made or opened (the buffer is unchanged) or takes fewer bytes than given.
[[nodiscard]] bool FlushStream(RecordStream* stream);
void SetStreamMark(RecordStream* stream, bool on);

// The little-endian int32 at `bytes`.
int32_t LoadInt32(const uint8_t* bytes);
