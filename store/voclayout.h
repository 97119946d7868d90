// The vocabulary file layout: the one on-disk form of a sorted list of articles, shared by the
// vocabulary sections of a dictionary container ("VOCW", "COMM", "INVE", ...) and by user
// dictionary files (".voc").
//
//   0    64         header (a container's common section header; zero in a user file except the
//                   version word, whose high byte, byte 33, is the packing mode; byte 28 non-zero:
//                   the segments carry value areas)
//   64   420        zero bytes
//   484  16         descriptor: u32 word count, 2-byte tag, u32 data start (512), u32 key-table
//                   position T, u16 LANGID (0 with the tag "V4", which stands for 1049)
//   500  12         key-table record: u32 T, u16 number of keys N + 1, u8 table check, u8 key
//                   length K, u16 longest block, u8 record check, u8 0
//   512  ...        the N blocks in key order
//   T    (N+1) K    keys: the first K bytes of each block's first word, zero-padded; the end key
//                   is K bytes 0xF2
//   ...  (N+1) 4    u32 block offsets; offset N is where the last block ends
//   ...  to the end letter-position maps, one per block, or none
//
// A block is S + 1 in its byte 0, a table of 16-bit offsets relative to the block (S + 1 of
// them, or with value areas the first offset followed by a (value-area length, next offset)
// pair per segment) and the segments, each a packed block of the word packing.
//
// The two-section vocabularies (English "EVOC|EKEY") keep the blocks in one section and the
// keys (length 5) followed by the block offsets in another, from its first byte, without
// descriptor or table check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/errors.h"
#include "store/container/bytes.h"
#include "store/container/file.h"

class CVELT_IStorage;

// Positions and sizes of the layout.
inline constexpr uint32_t VELT_VOC_HEADER_SIZE = 64;
inline constexpr uint32_t VELT_VOC_VALUES_AT = 28;  // header byte: value areas present
inline constexpr uint32_t VELT_VOC_VERSION_AT = 32; // header u16: high byte the packing mode
inline constexpr uint32_t VELT_VOC_PACKING_MODE_AT = 33;
inline constexpr uint32_t VELT_VOC_DESCRIPTOR_AT = 484;
inline constexpr uint32_t VELT_VOC_DESCRIPTOR_SIZE = 16;
inline constexpr uint32_t VELT_VOC_KEY_RECORD_AT = 500;
inline constexpr uint32_t VELT_VOC_KEY_RECORD_SIZE = 12;
inline constexpr uint32_t VELT_VOC_DATA_START = 512;
inline constexpr uint8_t VELT_VOC_KEY_LENGTH = 5;
inline constexpr uint8_t VELT_VOC_END_KEY_BYTE = 0xF2;
// The longest-block field never says less than this.
inline constexpr uint16_t VELT_VOC_MIN_LONGEST = 5;
// A block's length, and so the distance of two neighbouring block offsets, is at most this.
inline constexpr uint32_t VELT_VOC_MAX_BLOCK = 32767;
// Byte 0 of a block is S + 1: at most 254 segments.
inline constexpr int32_t VELT_VOC_MAX_SEGMENTS = 254;
// The stored key counts a reader takes: key count (blocks) plus the end key.
inline constexpr uint32_t VELT_VOC_MAX_STORED_KEYS = 32768;
// Keys longer than a word cannot be told apart.
inline constexpr uint8_t VELT_VOC_MAX_KEY_LENGTH = 64;
// Bytes per key-table entry of the two-section form: a 5-byte key and a 4-byte offset.
inline constexpr uint32_t VELT_VOC_PAIR_ENTRY_SIZE = 9;
// The smallest complete file: the preamble, the end key and one block offset.
inline constexpr uint32_t VELT_VOC_EMPTY_FILE_SIZE = 521;
// Packing modes in header byte 33.
inline constexpr uint8_t VELT_VOC_PACKING_SPECIAL = 0; // the Russian special packing
inline constexpr uint8_t VELT_VOC_PACKING_LANGUAGE = 2;
// The LANGID a "V" descriptor's LANGID 0 stands for.
inline constexpr uint16_t VELT_VOC_DEFAULT_LANGID = 1049;
// The alphabet kind the letter-position maps are built over (the language's own letters), and
// the room it is asked with.
inline constexpr int32_t VELT_VOC_ALPHABET_KIND = 1;
inline constexpr uint32_t VELT_VOC_ALPHABET_ROOM = 64;

// The dictionary information record that vocabularies, word lists and the dictionary managers
// hand out.
struct tagVocStatInfo {
    int32_t infoClass;   // 1 morphological dictionary, 2 word list, 0 other
    int32_t formatFlags; // a vocabulary: 3, with 0x1000 for value areas
    uint32_t reserved;   // 0
    int32_t wordCount;   // -1 when unknown
    uint32_t langId;     // the LANGID in the low 16 bits
    FileInfoRecord fileInfo;
};
static_assert(sizeof(tagVocStatInfo) == 824);
static_assert(offsetof(tagVocStatInfo, infoClass) == 0);
static_assert(offsetof(tagVocStatInfo, formatFlags) == 4);
static_assert(offsetof(tagVocStatInfo, reserved) == 8);
static_assert(offsetof(tagVocStatInfo, wordCount) == 12);
static_assert(offsetof(tagVocStatInfo, langId) == 16);
static_assert(offsetof(tagVocStatInfo, fileInfo) == 20);

// Format flags of a vocabulary's information record.
inline constexpr int32_t VELT_VOC_FLAGS = 3;
inline constexpr int32_t VELT_VOC_FLAG_VALUES = 0x1000;

// Copies the five leading fields one by one (the LANGID field as 16 bits, so its high bits
// come out 0) and then the file information. Either record missing: nothing happens.
void CopyVocInfo(const tagVocStatInfo* source, tagVocStatInfo* target);

// The descriptor at 484, as its fields stand in the file.
struct tagVocDescriptor {
    uint32_t wordCount;
    char tag[2];
    uint32_t dataStart;
    uint32_t keyTableAt;
    uint16_t langId;
};

// The key-table record at 500; 12 bytes in memory as in the file.
struct tagVocKeyRecord {
    uint32_t keyTableAt;
    uint16_t keyCount; // stored keys: blocks + the end key
    uint8_t tableCheck;
    uint8_t keyLength;
    uint16_t longestBlock;
    uint8_t recordCheck;
    uint8_t zero;
};
static_assert(sizeof(tagVocKeyRecord) == 12);
static_assert(offsetof(tagVocKeyRecord, keyCount) == 4);
static_assert(offsetof(tagVocKeyRecord, tableCheck) == 6);
static_assert(offsetof(tagVocKeyRecord, keyLength) == 7);
static_assert(offsetof(tagVocKeyRecord, longestBlock) == 8);
static_assert(offsetof(tagVocKeyRecord, recordCheck) == 10);

// The 12 record bytes, little-endian, and back.
void DecodeVocKeyRecord(const uint8_t* bytes, tagVocKeyRecord* record);
void EncodeVocKeyRecord(const tagVocKeyRecord* record, uint8_t* bytes);
// The low byte of the sum of the record's bytes, its check byte and the byte after counted as 0.
uint8_t VocKeyRecordCheck(const tagVocKeyRecord* record);

// The descriptor's LANGID as a reader takes it: a tag beginning with "V" and LANGID 0 stand
// for 1049.
uint16_t VocDescriptorLangId(const tagVocDescriptor* descriptor);
// The tag as the state query judges it: 0 for "V4" and "V5", 62 for the older "V3", 56 for
// anything else.
tagVELTErrorCode CheckVocTag(const tagVocDescriptor* descriptor);
// The tag a writer puts: "V4" for LANGID 1049 (stored as 0), "V5" with the LANGID otherwise.
void MakeVocTag(uint16_t langId, tagVocDescriptor* descriptor);

// Bytes of one letter-position map: 2 + 2 x R x ceil(L / 8).
uint32_t VocMapSize(uint8_t longestWord, uint8_t letters);

// Reads the first 64 bytes of the named section or file of the storage into header. A file
// shorter than that leaves the rest of the header zero (an empty vocabulary has no header).
// 50 without a buffer or storage; the open's error; 59 when the seek or the read fails.
tagVELTErrorCode ReadSectionHeader(CVELT_IStorage* storage, const char* name, uint8_t* header);

// Where and how long block i is.
struct tagBlockRange {
    uint32_t offset;
    uint16_t length;
};

// The key table in memory: keys and block offsets in one allocation, and the letter-position
// maps with the position of each block's map. The owner frees it (FreeKeyTable, or the
// destructor).
struct tagKeyData {
    static constexpr uint32_t kNoMap = 0xFFFFFFFFu;

    tagKeyData() = default;
    ~tagKeyData() { FreeKeyTable(); }
    tagKeyData(const tagKeyData&) = delete;
    tagKeyData& operator=(const tagKeyData&) = delete;

    // An empty table for n blocks (0 to 32767): key length 5, every key and offset zero, key n
    // the end key. An earlier table is freed. 50 for n outside that range, 6 out of memory.
    tagVELTErrorCode InitKeyTable(int32_t n);
    // Offset i and the distance to offset i + 1. 50 (both outputs 0) for i outside the blocks.
    // Inline, as Key and Map: every lookup asks them.
    tagVELTErrorCode GetKeyRange(int32_t i, uint32_t* offset, uint16_t* length) const {
        if (offset) *offset = 0;
        if (length) *length = 0;
        if (!offsets || i < 0 || i >= keyCount) return VELT_E_BAD_ARGUMENT;
        if (offset) *offset = offsets[i];
        if (length) *length = static_cast<uint16_t>(offsets[i + 1] - offsets[i]);
        return VELT_OK;
    }
    // Copies key-length bytes into key i when given; with a range block i starts at the range's
    // offset, the longest block grows to its length, and every later offset moves by
    // (offset + length) - old offset i + 1. 50 for i outside the blocks.
    tagVELTErrorCode SetKeyEntry(int32_t i, const tagBlockRange* range, const uint8_t* key);
    // Frees keys, offsets, maps and map offsets; the table is empty afterwards.
    void FreeKeyTable();

    // Reads `stored` keys of keyLength bytes and then as many u32 offsets at `position` of the
    // file, replacing the table (keys and offsets only). With the check flag the low byte of
    // the sum of those bytes must be `check`. Then the key count, the longest block and the
    // offsets are checked: 56 for a stored count outside 1..32768, a key length outside 1..64,
    // a failed seek, a wrong sum, offsets that decrease or two neighbours more than 32767 apart;
    // 59 for a short read; 6 out of memory. On failure the table is empty.
    tagVELTErrorCode ReadTable(CVELT_IFile* file, uint32_t position, uint32_t stored,
                               uint32_t keyLength, bool check, uint8_t checkByte);
    // Reads `size` bytes of letter-position maps at the file's current position and finds each
    // block's map; blocks after the maps run out (or after a map that does not fit) have none.
    // 59 for a short read, 6 out of memory.
    tagVELTErrorCode ReadMaps(CVELT_IFile* file, uint32_t size);
    // True when the last block offset (and so every one) lies inside a section of that size.
    bool OffsetsWithin(uint32_t size) const;

    // Key i (i up to the key count, which is the end key); none outside.
    const uint8_t* Key(int32_t i) const {
        if (!keys || i < 0 || i > keyCount) return nullptr;
        return keys + static_cast<size_t>(i) * keyLength;
    }
    // The map of block i, or none.
    const uint8_t* Map(int32_t i) const {
        if (!maps || !mapOffsets || i < 0 || i >= keyCount || mapOffsets[i] == kNoMap)
            return nullptr;
        return maps + mapOffsets[i];
    }

    // Frees preloaded blocks up to the first none entry, then the array.
    static void FreePreloadedBlocks(uint8_t** blocks);
    // Read and write the descriptor field by field at the file's current position (the caller
    // seeks to 484): 1 when every read or write moved its field's full width, else 0.
    static int32_t ReadDescriptor(CVELT_IFile* file, tagVocDescriptor* descriptor);
    static int32_t WriteDescriptorFields(CVELT_IFile* file, const tagVocDescriptor* descriptor);

    uint32_t* offsets = nullptr; // keyCount + 1, in the keys' allocation
    uint8_t* keys = nullptr;     // storedKeyCount x keyLength
    int16_t longestBlock = 0;
    int16_t keyCount = 0;
    int16_t keyLength = VELT_VOC_KEY_LENGTH;
    int16_t unused = 0;
    int16_t storedKeyCount = 0;
    uint8_t* maps = nullptr;
    int32_t mapSize = 0;
    uint32_t* mapOffsets = nullptr; // keyCount entries, kNoMap for a block without a map
};

// One segment of a block as its table gives it: [start, end) with the value area at its end.
struct SegmentSpan {
    uint16_t start;
    uint16_t end;
    uint16_t values;
};

// Segment m of a block whose table holds `step` values per segment. False when the span leaves
// the block or is not ordered. The caller has checked that the table holds the segment's values.
// Inline: the segment searches read one per step.
inline bool ReadSegmentSpan(const uint8_t* block, uint32_t length, uint32_t step, uint32_t m,
                            SegmentSpan* span) {
    const uint8_t* table = block + 1;
    span->start = LoadU16(table + 2 * step * m);
    span->end = LoadU16(table + 2 * step * (m + 1));
    span->values = step == 2 ? LoadU16(table + 2 * (step * m + 1)) : 0;
    return span->start <= span->end && span->end <= length &&
           span->values <= span->end - span->start;
}
// Whether the table of a block of that length holds S segments in `step` values each, and the
// closing offset.
inline bool SegmentTableFits(uint32_t length, int32_t segments, uint32_t step) {
    if (segments == 0) return true;
    const uint32_t values = length > 1 ? (length - 1u) / 2u : 0u;
    return step * static_cast<uint32_t>(segments) + 1 <= values;
}
