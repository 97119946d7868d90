// Fuzz target of the spill stores: the first byte chooses a record format and whether the bytes
// are repeated past one memory block (so that the store spills to its file), the rest are the
// store's bytes. Every record read must be one the format describes, the records must cover the
// bytes up to a clean end or a damaged tail, and the sort of the records read must hand back the
// same records ordered by their first item.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "word/summary/externalsort.h"

namespace {

const char* const kFormats[] = {"l|ssll", "ls|l", "ssll", "sll", "ss", "ll", "ls"};
constexpr uint32_t kFixedSizes[] = {8, 10, 12};
constexpr size_t kChoices = std::size(kFormats) + std::size(kFixedSizes);

size_t g_choice = 0;

const uint8_t* ReadChosen(RecordStream* stream, uint32_t* length) {
    if (g_choice < std::size(kFormats)) return ReadRecord(stream, kFormats[g_choice], length);
    return ReadFixedRecord(stream, kFixedSizes[g_choice - std::size(kFormats)], length);
}

bool FirstIsText() {
    return g_choice < std::size(kFormats) && kFormats[g_choice][0] == 's';
}

// Orders by the first item only, so that equal keys meet in the merges.
int CompareFirst(const uint8_t* left, const uint8_t* right) {
    if (FirstIsText()) {
        return std::strcmp(reinterpret_cast<const char*>(left),
                           reinterpret_cast<const char*>(right));
    }
    const int32_t a = LoadInt32(left);
    const int32_t b = LoadInt32(right);
    return a < b ? -1 : a > b ? 1 : 0;
}

bool WritePlain(RecordStream* stream, const uint8_t* record, uint32_t length) {
    return WriteBytes(stream, record, length);
}

using Record = std::vector<uint8_t>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("summarystores_fuzz", data, size);
    if (size == 0) return 0;
    g_choice = data[0] % kChoices;
    const bool spill = (data[0] / kChoices) % 2 == 1;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (spill && !bytes.empty()) {
        while (bytes.size() <= 2 * kSpillBlockSize)
            bytes.insert(bytes.end(), data + 1, data + size);
    }

    SpillStore input{};
    FUZZ_CHECK(InitSpillStore(&input));
    RecordStream writer{};
    FUZZ_CHECK(OpenRecordStream(&writer, &input, StreamMode::Write));
    FUZZ_CHECK(WriteBytes(&writer, bytes.data(), uint32_t(bytes.size())));
    FUZZ_CHECK(CloseRecordStream(&writer));
    FUZZ_CHECK((input.fileName[0] != '\0') == (bytes.size() > kSpillBlockSize));

    std::vector<Record> records;
    size_t covered = 0;
    RecordStream reader{};
    FUZZ_CHECK(OpenRecordStream(&reader, &input, StreamMode::Read));
    uint32_t length = 0;
    while (const uint8_t* record = ReadChosen(&reader, &length)) {
        FUZZ_CHECK(length > 0 && length <= kSpillBlockSize);
        FUZZ_CHECK(std::equal(record, record + length, bytes.begin() + long(covered)));
        records.emplace_back(record, record + length);
        covered += length;
    }
    const bool damaged = reader.failed;
    (void)CloseRecordStream(&reader); // the damage is read above
    FUZZ_CHECK(damaged ? covered < bytes.size() : covered == bytes.size());

    SpillStore output{};
    const SortKeyDescriptor key{CompareFirst, ReadChosen};
    const MergeDescriptor merge{false, CompareFirst, ReadChosen, WritePlain, nullptr, nullptr, {}};
    const tagVELTErrorCode result = SortStore(&output, &input, key, merge, 0);
    if (damaged) {
        FUZZ_CHECK(result == VELT_E_NOT_AVAILABLE && IsSpillStoreEmpty(output));
    } else {
        FUZZ_CHECK(result == VELT_OK);
        std::vector<Record> sorted;
        if (!IsSpillStoreEmpty(output)) {
            FUZZ_CHECK(OpenRecordStream(&reader, &output, StreamMode::Read));
            while (const uint8_t* record = ReadChosen(&reader, &length)) {
                sorted.emplace_back(record, record + length);
            }
            FUZZ_CHECK(!reader.failed);
            FUZZ_CHECK(CloseRecordStream(&reader));
        }
        for (size_t i = 1; i < sorted.size(); ++i) {
            FUZZ_CHECK(CompareFirst(sorted[i - 1].data(), sorted[i].data()) <= 0);
        }
        std::sort(sorted.begin(), sorted.end());
        std::sort(records.begin(), records.end());
        FUZZ_CHECK(sorted == records);
    }
    FreeSpillStore(&output);
    FreeSpillStore(&input);
    return 0;
}
