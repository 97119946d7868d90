#include "word/summary/keywords.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engines/grammar/gram_tables.h"
#include "word/summary/externalsort.h"
#include "word/summary/summarysection.h"

namespace {

constexpr uint32_t kGroupVariants = 3;

const char* TextAt(const uint8_t* bytes) {
    return reinterpret_cast<const char*>(bytes);
}

const uint8_t* ReadStageTwo(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "ssll", length);
}
const uint8_t* ReadStageThree(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "l|ssll", length);
}
const uint8_t* ReadStageFour(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "ls|l", length);
}
bool WritePlain(RecordStream* stream, const uint8_t* record, uint32_t length) {
    return WriteBytes(stream, record, length);
}

// Both records start with an int32 count; the higher comes first.
int CompareCountsDescending(const uint8_t* left, const uint8_t* right) {
    const int32_t a = LoadInt32(left);
    const int32_t b = LoadInt32(right);
    return a > b ? -1 : (a < b ? 1 : 0);
}

// Stage 3 by its first word, then that word's pattern from the highest.
int CompareGroupWords(const uint8_t* left, const uint8_t* right) {
    const char* a = TextAt(left + 4);
    const char* b = TextAt(right + 4);
    const int word = std::strcmp(a, b);
    if (word != 0) return word;
    return std::strcmp(b + std::strlen(b) + 1, a + std::strlen(a) + 1);
}

tagVELTErrorCode SortWith(SpillStore* keyWords, RecordCompare compare, RecordReader read,
                          uint32_t limit) {
    SpillStore sorted{};
    const SortKeyDescriptor key{compare, read};
    const MergeDescriptor merge{false, compare, read, WritePlain, nullptr, nullptr, nullptr};
    const tagVELTErrorCode result = SortStore(&sorted, keyWords, key, merge, limit);
    FreeSpillStore(keyWords);
    if (result == VELT_OK) *keyWords = sorted;
    return result;
}

// Writes the held variants of one word as a stage-3 record.
bool WriteGroup(RecordStream* writer, const std::vector<std::vector<uint8_t>>& variants) {
    int32_t total = 0;
    for (const std::vector<uint8_t>& record : variants) {
        total += LoadInt32(record.data() + record.size() - 8);
    }
    if (!WriteInt32(writer, total)) return false;
    for (const std::vector<uint8_t>& record : variants) {
        if (!WriteBytes(writer, record.data(), uint32_t(record.size()))) return false;
    }
    return WriteByte(writer, 0);
}

} // namespace

tagVELTErrorCode GroupWordForms(SpillStore* keyWords, uint32_t* distinct) {
    *distinct = 0;
    if (IsSpillStoreEmpty(*keyWords)) return VELT_E_NOT_AVAILABLE;
    SpillStore output{};
    output.io = keyWords->io;
    if (!InitSpillStore(&output)) {
        FreeSpillStore(keyWords);
        return VELT_E_OUT_OF_MEMORY;
    }
    RecordStream reader{};
    RecordStream writer{};
    if (!OpenRecordStream(&reader, keyWords, StreamMode::Read)) {
        FreeSpillStore(&output);
        FreeSpillStore(keyWords);
        return VELT_E_NOT_AVAILABLE;
    }
    if (!OpenRecordStream(&writer, &output, StreamMode::Write)) {
        (void)CloseRecordStream(&reader); // a reader's close writes nothing
        FreeSpillStore(&output);
        FreeSpillStore(keyWords);
        return VELT_E_NOT_AVAILABLE;
    }
    // The records are copied: the reader's buffer moves on refills.
    std::vector<std::vector<uint8_t>> variants;
    bool ok = true;
    uint32_t written = 0;
    uint32_t length = 0;
    while (ok) {
        const uint8_t* record = ReadStageTwo(&reader, &length);
        if (record != nullptr && !variants.empty() && variants.size() < kGroupVariants &&
            std::strcmp(TextAt(record), TextAt(variants.front().data())) == 0) {
            variants.emplace_back(record, record + length);
            continue;
        }
        if (!variants.empty()) {
            ok = WriteGroup(&writer, variants);
            ++written;
            variants.clear();
        }
        if (record == nullptr) break;
        variants.emplace_back(record, record + length);
    }
    if (reader.failed) ok = false;
    (void)CloseRecordStream(&reader);
    if (!CloseRecordStream(&writer)) ok = false;
    FreeSpillStore(keyWords);
    // A store without records is one a failure emptied.
    if (!ok || written == 0) {
        FreeSpillStore(&output);
        return VELT_E_NOT_AVAILABLE;
    }
    *keyWords = output;
    *distinct = written;
    return VELT_OK;
}

tagVELTErrorCode SortGroupsByCount(SpillStore* keyWords, uint32_t limit) {
    return SortWith(keyWords, CompareCountsDescending, ReadStageThree, limit);
}

tagVELTErrorCode SortGroupsByWord(SpillStore* keyWords) {
    return SortWith(keyWords, CompareGroupWords, ReadStageThree, 0);
}

tagVELTErrorCode SortLemmasByCount(SpillStore* keyWords) {
    return SortWith(keyWords, CompareCountsDescending, ReadStageFour, 0);
}

int CompareNoCase866(const char* left, const char* right) {
    for (;; ++left, ++right) {
        const uint8_t a = ToLower866(static_cast<uint8_t>(*left));
        const uint8_t b = ToLower866(static_cast<uint8_t>(*right));
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
}

uint32_t ReadQfMarkers(const char* text, size_t length) {
    static constexpr std::string_view kStop = "QF STOP";
    static constexpr std::string_view kBonus = "QF BONUS";
    uint32_t bits = 0;
    size_t start = 0;
    while (start < length) {
        const void* feed = std::memchr(text + start, '\n', length - start);
        const size_t end = feed != nullptr ? size_t(static_cast<const char*>(feed) - text) : length;
        const std::string_view line(text + start, end - start);
        if (line == kStop) bits |= kQfStop;
        if (line == kBonus) bits |= kQfBonus;
        start = end + 1;
    }
    return bits;
}

tagVELTErrorCode WriteKeyWordList(char* out, uint16_t size, SpillStore* keyWords, uint16_t count) {
    if (count == 0) return VELT_OK;
    if (out == nullptr || size == 0) {
        FreeSpillStore(keyWords);
        return VELT_E_OUT_OF_MEMORY;
    }
    out[0] = '\0';
    std::vector<std::string> lemmas;
    RecordStream reader{};
    bool ok = IsSpillStoreEmpty(*keyWords) || OpenRecordStream(&reader, keyWords, StreamMode::Read);
    if (ok && reader.store != nullptr) {
        uint32_t length = 0;
        while (lemmas.size() < count) {
            const uint8_t* record = ReadStageFour(&reader, &length);
            if (record == nullptr) break;
            const char* text = TextAt(record + 4);
            std::string lemma(text, std::strcspn(text, " "));
            bool known = false;
            for (const std::string& held : lemmas)
                known = known || held == lemma;
            if (!known) lemmas.push_back(std::move(lemma));
        }
        ok = !reader.failed;
        (void)CloseRecordStream(&reader);
    }
    if (!ok) {
        FreeSpillStore(keyWords);
        return VELT_E_NOT_AVAILABLE;
    }
    // The words and their zeros go into size - 1 bytes: the last is the list's end.
    size_t used = 0;
    tagVELTErrorCode result = VELT_OK;
    for (const std::string& lemma : lemmas) {
        if (used + lemma.size() + 1 > size_t(size) - 1) {
            result = VELT_E_OUT_OF_MEMORY;
            break;
        }
        for (const char c : lemma) {
            const uint8_t byte = static_cast<uint8_t>(c);
            out[used++] =
                static_cast<char>(byte >= 0x80 ? velt::gram::kCp866ToCp1251[byte - 0x80] : byte);
        }
        out[used++] = '\0';
    }
    out[used] = '\0';
    if (result != VELT_OK) FreeSpillStore(keyWords);
    return result;
}
