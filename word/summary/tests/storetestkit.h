// Helpers of the store and sort tests: byte records built from ints and texts, a store freed at
// the end of its scope, writing and reading whole lists of records, and file calls that cut a
// write short or fail a read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "word/summary/spillstore.h"

namespace storekit {

using Bytes = std::vector<uint8_t>;

inline Bytes Int(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}
inline Bytes Str(const char* text) {
    return Bytes(text, text + std::strlen(text) + 1);
}
inline Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

struct StoreGuard {
    explicit StoreGuard(const SpillIo* io = nullptr) {
        store.io = io;
        ok = InitSpillStore(&store);
    }
    ~StoreGuard() { FreeSpillStore(&store); }
    StoreGuard(const StoreGuard&) = delete;
    StoreGuard& operator=(const StoreGuard&) = delete;
    SpillStore store{};
    bool ok = false;
};

// Writes the records one after the other; false when a write or the close fails.
inline bool WriteAll(SpillStore* store, const std::vector<Bytes>& records) {
    RecordStream writer{};
    if (!OpenRecordStream(&writer, store, StreamMode::Write)) return false;
    bool ok = true;
    for (const Bytes& record : records) {
        if (!record.empty() && !WriteBytes(&writer, record.data(), uint32_t(record.size()))) {
            ok = false;
            break;
        }
    }
    return CloseRecordStream(&writer) && ok;
}

// Reads records of the format up to the end of the data, or without a format `total` raw bytes
// in pieces (then nothing more may follow): true when the data ended cleanly.
inline bool ReadAll(SpillStore* store, const char* format, uint32_t total,
                    std::vector<Bytes>* out) {
    out->clear();
    RecordStream reader{};
    if (!OpenRecordStream(&reader, store, StreamMode::Read)) return false;
    bool clean = true;
    if (format == nullptr) {
        while (total > 0) {
            const uint32_t part = total < 999 ? total : 999;
            const uint8_t* bytes = ReadBytes(&reader, part);
            if (bytes == nullptr) break;
            out->emplace_back(bytes, bytes + part);
            total -= part;
        }
        clean = total == 0 && ReadBytes(&reader, 1) == nullptr && !reader.failed;
    } else {
        uint32_t length = 0;
        while (const uint8_t* record = ReadRecord(&reader, format, &length)) {
            out->emplace_back(record, record + length);
        }
        clean = !reader.failed;
    }
    return CloseRecordStream(&reader) && clean;
}

// File calls that fail the n-th write (or cut it to half) or the n-th read; 0 fails none.
struct FaultyIo {
    int failWriteAt = 0;
    int failReadAt = 0;
    bool shortWrite = false;
    int writes = 0;
    int reads = 0;
    SpillIo io{Read, Write};

    FaultyIo() { Current() = this; }
    ~FaultyIo() { Current() = nullptr; }
    void Reset() {
        failWriteAt = failReadAt = writes = reads = 0;
        shortWrite = false;
    }
    static FaultyIo*& Current() {
        static FaultyIo* current = nullptr;
        return current;
    }
    static int32_t Read(FileHandle file, void* buffer, int32_t count) {
        FaultyIo* self = Current();
        if (++self->reads == self->failReadAt) return -1;
        return DefaultSpillIo().read(file, buffer, count);
    }
    static int32_t Write(FileHandle file, const void* buffer, int32_t count) {
        FaultyIo* self = Current();
        if (++self->writes == self->failWriteAt) {
            if (!self->shortWrite) return -1;
            return DefaultSpillIo().write(file, buffer, count / 2);
        }
        return DefaultSpillIo().write(file, buffer, count);
    }
};

} // namespace storekit
