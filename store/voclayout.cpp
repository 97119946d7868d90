/*
 * Moves the fixed parts of a vocabulary file between their byte form and memory, and keeps the key
 * table that turns a block number into an offset, a length and a letter map. For reading,
 * ReadTable loads the keys and offsets and ReadMaps follows it, because the maps are counted by
 * the key count and taken from the position where the offsets end. For building, InitKeyTable
 * makes an empty table and SetKeyEntry fills it block by block. Keys and offsets share one
 * allocation, the maps and their positions have their own, and FreeKeyTable releases all three.
 */
#include "store/voclayout.h"

#include <cstdlib>
#include <cstring>

#include "base/faultseam.h"
#include "base/files.h"
#include "store/container/bytes.h"
#include "store/container/section.h"
#include "store/container/storage.h"

namespace {

bool ReadExactly(CVELT_IFile* file, void* buffer, uint32_t count) {
    // Read takes a signed count, so a larger value would turn negative in the cast.
    if (count > static_cast<uint32_t>(INT32_MAX)) return false;
    return file->Read(buffer, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

bool WriteExactly(CVELT_IFile* file, const void* buffer, int32_t count) {
    return file->Write(buffer, count) == count;
}

// The keys take their bytes rounded up to a multiple of 4; the offsets follow.
size_t KeyBytes(uint32_t stored, uint32_t keyLength) {
    // The rounding keeps the offsets aligned for access as uint32_t: 7 keys of 5 bytes take 35
    // bytes, so the offsets start at 36.
    return (static_cast<size_t>(stored) * keyLength + 3) & ~static_cast<size_t>(3);
}

} // namespace

void CopyVocInfo(const tagVocStatInfo* source, tagVocStatInfo* target) {
    // A record copied onto itself must stop here, since memcpy does not allow overlapping areas.
    if (!source || !target || source == target) return;
    target->infoClass = source->infoClass;
    target->formatFlags = source->formatFlags;
    target->reserved = source->reserved;
    target->wordCount = source->wordCount;
    target->langId = static_cast<uint16_t>(source->langId);
    std::memcpy(&target->fileInfo, &source->fileInfo, sizeof target->fileInfo);
}

int32_t tagKeyData::ReadDescriptor(CVELT_IFile* file, tagVocDescriptor* descriptor) {
    if (!file || !descriptor) return 0;
    // The fields are read one by one because the struct is padded: dataStart follows the 2-byte
    // tag directly in the file, at byte 6, but is aligned to 4 in memory.
    uint8_t count[4], tag[2], start[4], table[4], lang[2];
    const bool read = ReadExactly(file, count, 4) && ReadExactly(file, tag, 2) &&
                      ReadExactly(file, start, 4) && ReadExactly(file, table, 4) &&
                      ReadExactly(file, lang, 2);
    // Nothing has been stored yet, so a short read leaves the caller's descriptor as it was,
    // although the file position has moved.
    if (!read) return 0;
    descriptor->wordCount = LoadU32(count);
    descriptor->tag[0] = static_cast<char>(tag[0]);
    descriptor->tag[1] = static_cast<char>(tag[1]);
    descriptor->dataStart = LoadU32(start);
    descriptor->keyTableAt = LoadU32(table);
    descriptor->langId = LoadU16(lang);
    return 1;
}

int32_t tagKeyData::WriteDescriptorFields(CVELT_IFile* file, const tagVocDescriptor* descriptor) {
    if (!file || !descriptor) return 0;
    uint8_t count[4], start[4], table[4], lang[2];
    StoreU32(count, descriptor->wordCount);
    StoreU32(start, descriptor->dataStart);
    StoreU32(table, descriptor->keyTableAt);
    StoreU16(lang, descriptor->langId);
    // The chain stops at the first short write; fields before it are already in the file.
    const bool written = WriteExactly(file, count, 4) && WriteExactly(file, descriptor->tag, 2) &&
                         WriteExactly(file, start, 4) && WriteExactly(file, table, 4) &&
                         WriteExactly(file, lang, 2);
    return written ? 1 : 0;
}

void DecodeVocKeyRecord(const uint8_t* bytes, tagVocKeyRecord* record) {
    record->keyTableAt = LoadU32(bytes);
    record->keyCount = LoadU16(bytes + 4);
    record->tableCheck = bytes[6];
    record->keyLength = bytes[7];
    record->longestBlock = LoadU16(bytes + 8);
    record->recordCheck = bytes[10];
    record->zero = bytes[11];
}

void EncodeVocKeyRecord(const tagVocKeyRecord* record, uint8_t* bytes) {
    StoreU32(bytes, record->keyTableAt);
    StoreU16(bytes + 4, record->keyCount);
    bytes[6] = record->tableCheck;
    bytes[7] = record->keyLength;
    StoreU16(bytes + 8, record->longestBlock);
    bytes[10] = record->recordCheck;
    bytes[11] = record->zero;
}

uint8_t VocKeyRecordCheck(const tagVocKeyRecord* record) {
    // Summing the encoded bytes instead of the struct keeps the result independent of the
    // machine's byte order. With bytes 10 and 11 cleared, the result is the same before and after
    // the record's own check byte is filled in.
    uint8_t bytes[VELT_VOC_KEY_RECORD_SIZE];
    EncodeVocKeyRecord(record, bytes);
    bytes[10] = 0;
    bytes[11] = 0;
    return SumBytes(bytes, sizeof bytes);
}

uint16_t VocDescriptorLangId(const tagVocDescriptor* descriptor) {
    if (!descriptor) return 0;
    if (descriptor->tag[0] == 'V' && descriptor->langId == 0) return VELT_VOC_DEFAULT_LANGID;
    return descriptor->langId;
}

tagVELTErrorCode CheckVocTag(const tagVocDescriptor* descriptor) {
    if (!descriptor || descriptor->tag[0] != 'V') return VELT_E_WRONG_KIND;
    if (descriptor->tag[1] == '4' || descriptor->tag[1] == '5') return VELT_OK;
    if (descriptor->tag[1] == '3') return VELT_E_VERSION_TOO_OLD;
    return VELT_E_WRONG_KIND;
}

void MakeVocTag(uint16_t langId, tagVocDescriptor* descriptor) {
    if (!descriptor) return;
    descriptor->tag[0] = 'V';
    // The inverse of VocDescriptorLangId: 1049 is stored as 0 and read back as 1049, while another
    // non-zero LANGID is stored and read as itself.
    if (langId == VELT_VOC_DEFAULT_LANGID) {
        descriptor->tag[1] = '4';
        descriptor->langId = 0;
    } else {
        descriptor->tag[1] = '5';
        descriptor->langId = langId;
    }
}

uint32_t VocMapSize(uint8_t longestWord, uint8_t letters) {
    // One bit per letter and position, rounded up to whole bytes per letter, twice over, after two
    // leading bytes. A longest word of 10 with 32 letters gives 2 + 2 x 32 x 2 = 130.
    return 2 + 2u * letters * ((longestWord + 7u) / 8u);
}

tagVELTErrorCode ReadSectionHeader(CVELT_IStorage* storage, const char* name, uint8_t* header) {
    if (!header || !storage) return VELT_E_BAD_ARGUMENT;
    std::memset(header, 0, VELT_VOC_HEADER_SIZE);
    CVELT_IFile* file = nullptr;
    const tagVELTErrorCode opened = OpenStorageFile(storage, name, &file, filemode::OpenRead);
    if (opened != VELT_OK) return opened;
    tagVELTErrorCode result = VELT_OK;
    // Only a negative count is a failure; a short count is accepted and the zeros set above stand
    // for the rest. After a failure the header is cleared again, as the read may have filled part
    // of it.
    if (file->Seek(0, 0) != 0 || file->Read(header, VELT_VOC_HEADER_SIZE) < 0) {
        std::memset(header, 0, VELT_VOC_HEADER_SIZE);
        result = VELT_E_READ_WRITE;
    }
    ReleaseAndClear(&file);
    return result;
}

// ---- key table -------------------------------------------------------------------------------

tagVELTErrorCode tagKeyData::InitKeyTable(int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(VELT_VOC_MAX_STORED_KEYS)) return VELT_E_BAD_ARGUMENT;
    // The range check comes first, so a bad n keeps the old table, while a failed allocation
    // leaves an empty one.
    FreeKeyTable();
    const uint32_t stored = static_cast<uint32_t>(n) + 1;
    const size_t keyBytes = KeyBytes(stored, VELT_VOC_KEY_LENGTH);
    auto* block = static_cast<uint8_t*>(faultseam::Calloc(keyBytes + 4 * stored + 4, 1));
    if (!block) return VELT_E_OUT_OF_MEMORY;
    keys = block;
    offsets = reinterpret_cast<uint32_t*>(block + keyBytes);
    // The end key goes behind the n block keys, at index n; the other keys and the offsets stay
    // zero from Calloc.
    std::memset(keys + static_cast<size_t>(n) * VELT_VOC_KEY_LENGTH, VELT_VOC_END_KEY_BYTE,
                VELT_VOC_KEY_LENGTH);
    longestBlock = 0;
    keyCount = static_cast<int16_t>(n);
    keyLength = VELT_VOC_KEY_LENGTH;
    storedKeyCount = static_cast<int16_t>(stored);
    return VELT_OK;
}

tagVELTErrorCode tagKeyData::SetKeyEntry(int32_t i, const tagBlockRange* range,
                                         const uint8_t* key) {
    if (!offsets || i < 0 || i >= keyCount) return VELT_E_BAD_ARGUMENT;
    if (key) std::memcpy(keys + static_cast<size_t>(i) * keyLength, key, keyLength);
    if (range) {
        // The old end of block i must be saved before the offsets change. With offsets 0, 100,
        // 250, giving block 0 offset 0 and length 130 makes the shift 30 and the offsets 0, 130,
        // 280. For length 80 the shift wraps around as unsigned and the additions still come out
        // right, at 80 and 230.
        const uint32_t oldNext = offsets[i + 1];
        offsets[i] = range->offset;
        // The longest block only grows here; replacing it with a shorter one does not lower the
        // value.
        if (range->length > static_cast<uint16_t>(longestBlock))
            longestBlock = static_cast<int16_t>(range->length);
        const uint32_t shift = range->offset + range->length - oldNext;
        for (int32_t j = i + 1; j <= keyCount; ++j)
            offsets[j] += shift;
    }
    return VELT_OK;
}

void tagKeyData::FreeKeyTable() {
    // The offsets lie inside the keys' allocation, so they are only set to null below and must not
    // be freed on their own.
    std::free(keys);
    std::free(maps);
    std::free(mapOffsets);
    keys = nullptr;
    offsets = nullptr;
    maps = nullptr;
    mapOffsets = nullptr;
    mapSize = 0;
    longestBlock = 0;
    keyCount = 0;
    keyLength = VELT_VOC_KEY_LENGTH;
    storedKeyCount = 0;
}

tagVELTErrorCode tagKeyData::ReadTable(CVELT_IFile* file, uint32_t position, uint32_t stored,
                                       uint32_t length, bool check, uint8_t checkByte) {
    FreeKeyTable();
    if (!file) return VELT_E_BAD_ARGUMENT;
    if (stored < 1 || stored > VELT_VOC_MAX_STORED_KEYS) return VELT_E_WRONG_KIND;
    if (length < 1 || length > VELT_VOC_MAX_KEY_LENGTH) return VELT_E_WRONG_KIND;
    const size_t keyBytes = KeyBytes(stored, length);
    auto* block = static_cast<uint8_t*>(faultseam::Calloc(keyBytes + 4 * stored + 4, 1));
    if (!block) return VELT_E_OUT_OF_MEMORY;
    uint8_t* raw = block + keyBytes;

    tagVELTErrorCode result = VELT_OK;
    // Keys and offsets are read separately because the padding between them exists only in memory.
    // It is zero from Calloc, so it adds nothing to the sum. The sum must be taken before the loop
    // below, which decodes the offsets in place.
    if (position > static_cast<uint32_t>(INT32_MAX) ||
        file->Seek(static_cast<int32_t>(position), 0) != position)
        result = VELT_E_WRONG_KIND;
    else if (!ReadExactly(file, block, stored * length) || !ReadExactly(file, raw, 4 * stored))
        result = VELT_E_READ_WRITE;
    else if (check && SumBytes(block, static_cast<uint32_t>(keyBytes + 4 * stored)) != checkByte)
        result = VELT_E_WRONG_KIND;

    // Lookups read offset i to offset i + 1 into a buffer of the longest block: the offsets
    // must not go backwards and no block may be longer than the format allows.
    auto* decoded = reinterpret_cast<uint32_t*>(raw);
    uint32_t longest = 0;
    for (uint32_t i = 0; result == VELT_OK && i < stored; ++i) {
        decoded[i] = LoadU32(raw + 4 * i);
        if (i == 0) continue;
        // The order is tested first, because the unsigned difference of a decreasing pair would
        // wrap. The limit of 32767 also lets the longest block fit its int16_t field.
        if (decoded[i] < decoded[i - 1] || decoded[i] - decoded[i - 1] > VELT_VOC_MAX_BLOCK) {
            result = VELT_E_WRONG_KIND;
        } else if (decoded[i] - decoded[i - 1] > longest) {
            longest = decoded[i] - decoded[i - 1];
        }
    }
    // The members are still empty from FreeKeyTable, so freeing the local block is enough; they
    // are set only once everything has passed.
    if (result != VELT_OK) {
        std::free(block);
        return result;
    }
    keys = block;
    offsets = decoded;
    keyLength = static_cast<int16_t>(length);
    storedKeyCount = static_cast<int16_t>(stored);
    keyCount = static_cast<int16_t>(stored - 1);
    longestBlock = static_cast<int16_t>(longest);
    return VELT_OK;
}

tagVELTErrorCode tagKeyData::ReadMaps(CVELT_IFile* file, uint32_t size) {
    // The old maps go before any check, so a call with size 0 and no file serves as the cleanup
    // for the failures below.
    std::free(maps);
    std::free(mapOffsets);
    maps = nullptr;
    mapOffsets = nullptr;
    mapSize = 0;
    if (size == 0) return VELT_OK;
    if (!file) return VELT_E_BAD_ARGUMENT;
    if (size > static_cast<uint32_t>(INT32_MAX)) return VELT_E_READ_WRITE;
    maps = static_cast<uint8_t*>(faultseam::Malloc(size));
    if (keyCount > 0)
        mapOffsets = static_cast<uint32_t*>(faultseam::Malloc(sizeof(uint32_t) * keyCount));
    // Without blocks there is no position array, and that is not a failure.
    if (!maps || (keyCount > 0 && !mapOffsets)) {
        (void)ReadMaps(nullptr, 0); // only frees
        return VELT_E_OUT_OF_MEMORY;
    }
    if (!ReadExactly(file, maps, size)) {
        (void)ReadMaps(nullptr, 0); // only frees
        return VELT_E_READ_WRITE;
    }
    mapSize = static_cast<int32_t>(size);
    uint32_t at = 0;
    for (int32_t i = 0; i < keyCount; ++i) {
        mapOffsets[i] = kNoMap;
        // Maps lie back to back without an index, so each start depends on the size of the one
        // before. Once one does not fit, the next start is unknown and this mark stays for all
        // later blocks. With 200 bytes and maps of 130, block 0 gets position 0, while block 1
        // finds only 70 bytes left and has none, like those after it. The call still succeeds.
        if (at == kNoMap || size - at < 2) {
            at = kNoMap;
            continue;
        }
        const uint32_t need = VocMapSize(maps[at], maps[at + 1]);
        if (need > size - at) {
            at = kNoMap;
            continue;
        }
        mapOffsets[i] = at;
        at += need;
    }
    return VELT_OK;
}

bool tagKeyData::OffsetsWithin(uint32_t size) const {
    // Without a table no offset can lie outside; otherwise the end offset of the last block is
    // checked too.
    if (!offsets) return true;
    for (int32_t i = 0; i <= keyCount; ++i)
        if (offsets[i] > size) return false;
    return true;
}

void tagKeyData::FreePreloadedBlocks(uint8_t** blocks) {
    if (!blocks) return;
    // The array must end with a null entry, and the blocks and the array must come from the malloc
    // family.
    for (uint8_t** block = blocks; *block; ++block)
        std::free(*block);
    std::free(blocks);
}
