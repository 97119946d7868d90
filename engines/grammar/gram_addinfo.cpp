/*
 * Copies dictionary records that belong to a sentence's readings into one text pool and searches
 * such records for tags. AddInfoStep, installed in the driver's slot, picks the pool's area in the
 * grammar's work buffer and hands it to FetchWordAddInfo, which asks the component for each
 * distinct key's record. Each reading handled gets its key replaced by the text's offset, so the
 * fetch must run just once on freshly filled readings. The workspace then points at the pool, from
 * which a reading's text can be passed to AddInfoHasTag.
 */
#include "engines/grammar/gram_addinfo.h"

#include <algorithm>
#include <cstring>

#include "engines/grammar/gram_grammar.h"
#include "base/errors.h"
#include "morph/lang/addinfo.h"
#include "morph/langobject.h"

namespace velt::gram {
namespace {

constexpr uint32_t kNoKey = 0xFFFFFFFFu;

// The offset takes the place of the key, which is why FetchWordAddInfo keeps the original keys in
// an array of its own.
void SetPlace(SentenceReading* reading, uint32_t offset, uint32_t length) {
    reading->addInfoKey = offset & 0xFFFF;
    reading->addInfoPlace = static_cast<int16_t>(length);
}

} // namespace

int FindSharedAddInfo(const uint32_t* keys, int index, const SentenceReading& reading) {
    if (!keys || index < 0 || index >= kAddInfoKeyLimit) return -1;
    for (int i = 0; i < index; ++i)
        if (keys[i] == reading.addInfoKey) return i;
    return -1;
}

int32_t FetchWordAddInfo(CVELT_IUnknown* grammar, uint8_t* pool, size_t start, size_t capacity,
                         uint16_t count, SentenceReading* readings) {
    if (!grammar) return VELT_E_BAD_ARGUMENT;
    if (count > 0 && (!readings || !pool)) return VELT_E_BAD_ARGUMENT;
    void* raw = nullptr;
    const tagVELTErrorCode query = grammar->QueryInterface(VELT_CID_ADDINFO, &raw);
    if (query != VELT_OK || !raw) return query != VELT_OK ? query : VELT_E_NO_INTERFACE;
    // The pointer is read as CVELT_IUnknown first and then cast down, so that any adjustment
    // between base and derived class is applied.
    CVELT_IAddInfo* addInfo = static_cast<CVELT_IAddInfo*>(static_cast<CVELT_IUnknown*>(raw));
    uint32_t keys[kAddInfoKeyLimit];
    uint16_t offsets[kAddInfoKeyLimit] = {};
    int16_t lengths[kAddInfoKeyLimit] = {};
    size_t position = start;
    int32_t code = 0;
    for (int i = 0; i < count && code == 0; ++i) {
        SentenceReading& r = readings[i];
        const uint32_t key = r.addInfoKey;
        if (i < kAddInfoKeyLimit) keys[i] = key;
        if (key == kNoKey) {
            SetPlace(&r, 0, 0);
            if (i < kAddInfoKeyLimit) lengths[i] = 0, offsets[i] = 0;
            continue;
        }
        const int same = FindSharedAddInfo(keys, i, r);
        if (same >= 0) {
            SetPlace(&r, offsets[same], static_cast<uint32_t>(lengths[same]));
            if (i < kAddInfoKeyLimit) offsets[i] = offsets[same], lengths[i] = lengths[same];
            continue;
        }
        // The first call passes no buffer and just asks for the size, so "buffer too small" counts
        // as a good answer here.
        uint64_t length = 0;
        const tagVELTErrorCode asked =
            addInfo->Lookup(static_cast<int32_t>(key), VELT_AIK_RECORD, nullptr, &length);
        uint32_t offset = 0;
        uint32_t written = 0;
        if (asked == VELT_E_NO_INFORMATION) {
            // A reference without a record: nothing to copy.
        } else if (asked != VELT_OK && asked != VELT_E_BUFFER_TOO_SMALL) {
            code = asked;
            break;
        } else if (length > 0 && length <= 0xFFFF) {
            // A record of 300 bytes (0x012C) gets the prefix FF 2C 01 and starts 3 bytes behind
            // position; one of 10 bytes gets the prefix 0A and starts 1 behind.
            const size_t prefix = length < 256 ? 1 : 3;
            const size_t at = position + prefix;
            // The extra byte is for the closing NUL. A record that does not fit leaves position
            // alone, so a shorter one later may still find room.
            if (at <= kAddInfoOffsetLimit && at + length + 1 < capacity) {
                uint64_t room = length;
                const tagVELTErrorCode copied =
                    addInfo->Lookup(static_cast<int32_t>(key), VELT_AIK_RECORD, pool + at, &room);
                // Leaving here skips SetPlace: this reading and those after it still hold raw
                // keys, while earlier ones already hold offsets.
                if (copied != VELT_OK) {
                    code = copied;
                    break;
                }
                if (prefix == 1) {
                    pool[position] = static_cast<uint8_t>(length);
                } else {
                    pool[position] = 0xFF;
                    pool[position + 1] = static_cast<uint8_t>(length & 0xFF);
                    pool[position + 2] = static_cast<uint8_t>(length >> 8);
                }
                pool[at + length] = 0;
                offset = static_cast<uint32_t>(at);
                written = static_cast<uint32_t>(length);
                position = at + length + 1;
            }
        }
        SetPlace(&r, offset, written);
        if (i < kAddInfoKeyLimit) {
            offsets[i] = static_cast<uint16_t>(offset);
            lengths[i] = static_cast<int16_t>(written);
        }
    }
    // Failures inside the loop use break instead of return so that they pass this release.
    addInfo->Release();
    return code;
}

bool AddInfoHasTag(const char* text, size_t length, const char* tag) {
    if (!text || !tag || !*tag) return false;
    const size_t tagLength = std::strlen(tag);
    for (size_t at = 0; at < length;) {
        const char* line = text + at;
        const size_t lineLength = strnlen(line, length - at);
        if (lineLength >= 2 && line[0] == 'Q' && line[1] == 'F') {
            size_t p = 2;
            while (p < lineLength && line[p] == ' ')
                ++p;
            // At least one blank must follow "QF", and the tag must end at the line's end or a
            // blank: "QF PROF" gives p = 3 and 3 + 4 = 7, the whole line, whereas tag "PRE" fails
            // on "QF PRE_VERB" because '_' follows.
            if (p > 2 && lineLength - p >= tagLength &&
                std::memcmp(line + p, tag, tagLength) == 0 &&
                (p + tagLength == lineLength || line[p + tagLength] == ' '))
                return true;
        }
        at += lineLength + 1;
    }
    return false;
}

int32_t AddInfoStep(CVELT_Grammar* grammar, uint16_t wordCount) {
    if (!grammar) return VELT_E_BAD_ARGUMENT;
    GramWorkspace& workspace = grammar->Workspace();
    const GramWorkBuffer& work = grammar->WorkBuffer();
    // Cleared before the checks, so that an early return leaves no pointer to the previous
    // sentence's pool.
    workspace.addInfoText = nullptr;
    workspace.addInfoSize = 0;
    if (!workspace.readings || !work.memory || work.capacity <= kGramAddInfoAreaAt) return 0;
    // A sentence of 12 words asks for 22000 bytes, cut down to what the work buffer has behind the
    // area's start.
    size_t capacity = static_cast<size_t>(wordCount) * 1000 + 10000;
    capacity = std::min(capacity, work.capacity - kGramAddInfoAreaAt);
    uint8_t* pool = work.memory.get() + kGramAddInfoAreaAt;
    const int count = std::min<int>(workspace.readingCounter, kSentenceReadingLimit);
    const int32_t code =
        FetchWordAddInfo(static_cast<CVELT_IGrammar2*>(grammar), pool, 0, capacity,
                         static_cast<uint16_t>(count < 0 ? 0 : count), workspace.readings);
    // Set even when the fetch failed, since readings placed before the failure already refer to
    // the pool; the code tells the caller.
    workspace.addInfoText = reinterpret_cast<const char*>(pool);
    workspace.addInfoSize = capacity;
    return code;
}

void RegisterAddInfoStep() {
    GramSlots().addInfo = AddInfoStep;
}

} // namespace velt::gram
