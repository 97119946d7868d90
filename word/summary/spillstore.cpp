// Spill stores and record streams: one 64000-byte block per store, a temporary file behind it
// once the block overflows. See spillstore.h for what must stay true.
#include "word/summary/spillstore.h"

#include <cstring>
#include <new>

namespace {

constexpr const char* kTempPrefix = "sum";

// A writer truncates the file so that a store written again never keeps an old tail.
constexpr uint32_t kWriteFileMode = filemode::OpenWrite | filemode::Truncate;
constexpr uint32_t kReadFileMode = filemode::Binary | filemode::Read;

const SpillIo& IoOf(const SpillStore& store) {
    return store.io != nullptr ? *store.io : DefaultSpillIo();
}

bool HasFile(const RecordStream& stream) {
    return stream.file != nullptr;
}

bool OpenStoreFile(RecordStream* stream, uint32_t mode) {
    FileHandle file = OpenFileHandleA(stream->store->fileName, mode);
    if (!IsValidFileHandle(file)) return false;
    stream->file = file;
    return true;
}

// Where the string that starts at the position ends inside the valid bytes, or none.
const uint8_t* FindTerminator(const RecordStream& stream) {
    const uint8_t* from = stream.buffer + stream.position;
    return static_cast<const uint8_t*>(std::memchr(from, 0, stream.end - stream.position));
}

// One item of a record format: false when it cannot be read; `terminator` tells an `l` of -1 or
// an empty `s`.
bool ReadItem(RecordStream* stream, char letter, bool* terminator) {
    if (letter == 'l') {
        const uint8_t* bytes = ReadBytes(stream, 4);
        if (bytes == nullptr) return false;
        *terminator = LoadInt32(bytes) == -1;
        return true;
    }
    const char* text = ReadString(stream);
    if (text == nullptr) return false;
    *terminator = text[0] == '\0';
    return true;
}

// The items of one record; false when one cannot be read or the format is not one of ours.
bool ReadRecordItems(RecordStream* stream, const char* format) {
    const char* groupStart = nullptr;
    const char* letter = format;
    for (;;) {
        if (*letter == '\0') {
            if (groupStart == nullptr) return true;
            letter = groupStart;
        }
        if (*letter == '|') {
            groupStart = letter + 1;
            ++letter;
            // A group with no items would never end.
            if (*letter != 'l' && *letter != 's') return false;
            continue;
        }
        if (*letter != 'l' && *letter != 's') return false;
        bool terminator = false;
        if (!ReadItem(stream, *letter, &terminator)) return false;
        if (terminator && letter == groupStart) return true;
        ++letter;
    }
}

} // namespace

const SpillIo& DefaultSpillIo() {
    static const SpillIo io{ReadFileHandle, WriteFileHandle};
    return io;
}

int32_t LoadInt32(const uint8_t* bytes) {
    const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                           uint32_t{bytes[3]} << 24;
    return static_cast<int32_t>(value);
}

bool InitSpillStore(SpillStore* store) {
    const SpillIo* io = store->io;
    *store = SpillStore{};
    store->io = io;
    store->block = new (std::nothrow) uint8_t[kSpillBlockSize];
    return store->block != nullptr;
}

bool FreeSpillStore(SpillStore* store) {
    bool deleted = true;
    if (store->fileName[0] != '\0') deleted = DeleteFilePath(store->fileName) == 0;
    delete[] store->block;
    const SpillIo* io = store->io;
    *store = SpillStore{};
    store->io = io;
    return deleted;
}

bool IsSpillStoreEmpty(const SpillStore& store) {
    return store.block == nullptr;
}

bool OpenRecordStream(RecordStream* stream, SpillStore* store, StreamMode mode) {
    *stream = RecordStream{};
    if (store->block == nullptr) return false;
    stream->store = store;
    stream->mode = mode;
    stream->buffer = store->block;
    if (store->fileName[0] != '\0' &&
        !OpenStoreFile(stream, mode == StreamMode::Write ? kWriteFileMode : kReadFileMode)) {
        *stream = RecordStream{};
        return false;
    }
    stream->end =
        mode == StreamMode::Write ? kSpillBlockSize : static_cast<uint32_t>(store->bytesHeld);
    return true;
}

bool CloseRecordStream(RecordStream* stream) {
    if (stream->store == nullptr) return true;
    bool flushed = !stream->failed;
    if (stream->mode == StreamMode::Write) {
        if (HasFile(*stream) && flushed) flushed = FlushStream(stream);
        stream->store->bytesHeld = static_cast<int32_t>(stream->position);
    } else {
        stream->store->bytesHeld = HasFile(*stream) ? 0 : static_cast<int32_t>(stream->end);
    }
    if (HasFile(*stream)) {
        // A handle the system will not close loses nothing of ours: every byte is written.
        (void)CloseFileHandle(stream->file);
    }
    *stream = RecordStream{};
    return flushed;
}

bool RefillStream(RecordStream* stream) {
    if (stream->endOfData) return false;
    if (!HasFile(*stream)) {
        stream->endOfData = true;
        return false;
    }
    const uint32_t keepFrom = stream->marking ? stream->mark : stream->position;
    const uint32_t kept = stream->end - keepFrom;
    std::memmove(stream->buffer, stream->buffer + keepFrom, kept);
    stream->position -= keepFrom;
    stream->end = kept;
    stream->mark = 0;
    const uint32_t room = kSpillBlockSize - kept;
    // A full buffer is a record longer than any store holds, not the end of the data.
    if (room == 0) return false;
    const int32_t got =
        IoOf(*stream->store).read(stream->file, stream->buffer + kept, static_cast<int32_t>(room));
    if (got < 0 || static_cast<uint32_t>(got) > room) {
        stream->failed = true;
        return false;
    }
    if (got == 0) {
        stream->endOfData = true;
        return false;
    }
    stream->end += static_cast<uint32_t>(got);
    return true;
}

const uint8_t* ReadBytes(RecordStream* stream, uint32_t count) {
    if (stream->end - stream->position < count) {
        (void)RefillStream(stream); // what came in is measured below
        if (stream->end - stream->position < count) return nullptr;
    }
    const uint8_t* bytes = stream->buffer + stream->position;
    stream->position += count;
    return bytes;
}

const char* ReadString(RecordStream* stream) {
    const uint8_t* zero = FindTerminator(*stream);
    if (zero == nullptr) {
        if (stream->endOfData) return nullptr;
        (void)RefillStream(stream); // what came in is searched below
        zero = FindTerminator(*stream);
        if (zero == nullptr) return nullptr;
    }
    const uint8_t* text = stream->buffer + stream->position;
    stream->position = static_cast<uint32_t>(zero - stream->buffer) + 1;
    return reinterpret_cast<const char*>(text);
}

const uint8_t* ReadRecord(RecordStream* stream, const char* format, uint32_t* length) {
    *length = 0;
    if (stream->failed) return nullptr;
    SetStreamMark(stream, true);
    const bool whole = ReadRecordItems(stream, format);
    const uint32_t mark = stream->mark;
    SetStreamMark(stream, false);
    if (!whole) {
        // Nothing of a record left is the end of the data; part of one is damage.
        const bool clean = stream->endOfData && mark == stream->end;
        if (!clean) stream->failed = true;
        stream->position = mark;
        return nullptr;
    }
    *length = stream->position - mark;
    return stream->buffer + mark;
}

const uint8_t* ReadFixedRecord(RecordStream* stream, uint32_t size, uint32_t* length) {
    *length = 0;
    if (stream->failed) return nullptr;
    SetStreamMark(stream, true);
    const uint8_t* bytes = ReadBytes(stream, size);
    const uint32_t mark = stream->mark;
    SetStreamMark(stream, false);
    if (bytes == nullptr) {
        if (!(stream->endOfData && mark == stream->end)) stream->failed = true;
        return nullptr;
    }
    *length = size;
    return bytes;
}

bool FlushStream(RecordStream* stream) {
    // After a failed write the file's bytes are not the stream's: nothing more goes in.
    if (stream->failed) return false;
    SpillStore* store = stream->store;
    if (!HasFile(*stream)) {
        if (store->fileName[0] == '\0' &&
            MakeTempFileName(store->fileName, nullptr, kTempPrefix) == nullptr) {
            store->fileName[0] = '\0';
            return false;
        }
        if (!OpenStoreFile(stream, kWriteFileMode)) return false;
    }
    const int32_t count = static_cast<int32_t>(stream->position);
    if (count > 0 && IoOf(*store).write(stream->file, stream->buffer, count) != count) {
        stream->failed = true;
        return false;
    }
    stream->position = 0;
    return true;
}

bool WriteBytes(RecordStream* stream, const void* bytes, uint32_t count) {
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        if (stream->position == stream->end && !FlushStream(stream)) return false;
        uint32_t part = stream->end - stream->position;
        if (part > count) part = count;
        std::memcpy(stream->buffer + stream->position, from, part);
        stream->position += part;
        from += part;
        count -= part;
    }
    return true;
}

bool WriteString(RecordStream* stream, const char* text) {
    return WriteBytes(stream, text, static_cast<uint32_t>(std::strlen(text)) + 1);
}

bool WriteByte(RecordStream* stream, uint8_t byte) {
    return WriteBytes(stream, &byte, 1);
}

bool WriteInt32(RecordStream* stream, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return WriteBytes(stream, bytes, 4);
}

void SetStreamMark(RecordStream* stream, bool on) {
    stream->mark = on ? stream->position : 0;
    stream->marking = on;
}
