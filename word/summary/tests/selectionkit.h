// Helpers of the weighting and selection tests: a sentence file and an occurrence file built
// from lists, deleted at the end of their scope, and 8-byte pair records.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/files.h"
#include "word/summary/autosummary.h"
#include "word/summary/tests/storetestkit.h"

namespace selectionkit {

// A temporary file with the given bytes.
struct TempFile {
    explicit TempFile(const std::vector<uint8_t>& bytes) {
        if (MakeTempFileName(name, nullptr, "tst") == nullptr) return;
        const FileHandle file = OpenFileHandleA(name, filemode::Write);
        if (!IsValidFileHandle(file)) return;
        ok = bytes.empty() ||
             WriteFileHandle(file, bytes.data(), int32_t(bytes.size())) == int32_t(bytes.size());
        ok = CloseFileHandle(file) == 0 && ok;
    }
    ~TempFile() {
        if (name[0] != '\0') (void)DeleteFilePath(name);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    char name[kMaxPath] = {};
    bool ok = false;
};

// Sentence n of the list gets number n.
struct Sentence {
    int32_t start;
    uint16_t length;
    uint16_t words;
    uint16_t flags;
};
inline std::vector<uint8_t> SentenceFileBytes(const std::vector<Sentence>& sentences) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < sentences.size(); ++i) {
        const SentenceRecord r{int32_t(i),         sentences[i].start, sentences[i].length,
                               sentences[i].words, sentences[i].flags, 0};
        const auto* p = reinterpret_cast<const uint8_t*>(&r);
        bytes.insert(bytes.end(), p, p + sizeof r);
    }
    return bytes;
}

// Lists of int32 back to back.
inline std::vector<uint8_t> Int32Bytes(const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes;
    for (int32_t v : values) {
        const storekit::Bytes b = storekit::Int(v);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

using Pairs = std::vector<std::pair<int32_t, int32_t>>;
inline bool WritePairs(SpillStore* store, const Pairs& pairs) {
    std::vector<storekit::Bytes> records;
    for (auto [a, b] : pairs)
        records.push_back(storekit::operator+(storekit::Int(a), storekit::Int(b)));
    return storekit::WriteAll(store, records);
}
inline Pairs ReadPairs(SpillStore* store) {
    Pairs out;
    if (IsSpillStoreEmpty(*store)) return out;
    std::vector<storekit::Bytes> raw;
    RecordStream reader{};
    if (!OpenRecordStream(&reader, store, StreamMode::Read)) return out;
    uint32_t length = 0;
    while (const uint8_t* r = ReadFixedRecord(&reader, 8, &length)) {
        out.emplace_back(LoadInt32(r), LoadInt32(r + 4));
    }
    (void)CloseRecordStream(&reader);
    return out;
}

} // namespace selectionkit
