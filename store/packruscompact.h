// The special Russian packing: a denser variant of the packed entry format (store/packing.h) for
// Russian vocabularies whose section header has a packing mode (byte 33) below 2. Its tables
// come from the dictionary's "PACK" section.
//
// Word part of an entry:
//   first entry of a block   the word's letters as they stand (each 0x80 or above), the hyphen
//                            stored as 0x97, ending at the first byte below 0x80
//   any later entry          a head byte 0x80 | k << 4 | n: n (0-15) letters shared with the
//                            previous word, k (1-7) a shortcut letter after them (0 none); then
//                            0x80 + code   one letter (codes 0-31 for а-я), 0xA0 the hyphen
//                            0xA1 + i      letter pair i: both letters when its second byte is
//                                          0x80 or above, else the word's last letter and, in
//                                          the same byte, the first byte of the class record
// Class record (DecodeRusSpecRecord): one byte for the combinations the dictionary lists (short
// form, 0x00-0x3F), two or three through the table codes (0x40-0x5F), else one of eight long
// forms (0x60-0x7F) chosen by the first class number, some followed by seven-bit groups that
// carry a per-letter bitmap. Entries, class positions and value areas are as in the main
// packing; the packer's letter coding and value writing are the main packer's.
//
// What must stay true: the decoder never reads outside its block, and the packer writes only
// what the decoder reads back as the same article; anything else it refuses, leaving the cursor
// as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/packing.h"

// "PACK" section layout (from the section's first byte; no 64-byte header; the last byte of the
// section is the low byte of the sum of all bytes before it):
//   offset  size  content
//      0    192   combination triples: 64 x (second, third, fourth number) of short code i
//    192    128   combination firsts: 64 x u16 LE, first number of short code i
//    320    512   table firsts: 256 x u16 LE, first number of table code j
//    832    256   table seconds: second number of table code j
//   1088      8   third numbers (0-3 for first numbers below 200, 4-7 for 200-499)
//   1096      8   high third numbers (first numbers of 500 and above)
//   1104      8   fourth numbers (0-2 below 200, 4-7 for 200-499)
//   1112      1   not read
//   1113    190   letter pairs: 95 x (first byte, second byte); pair i has the code 0xA1 + i
inline constexpr uint32_t VELT_PACK_RUS_TRIPLES_AT = 0;
inline constexpr uint32_t VELT_PACK_RUS_COMBINATION_FIRSTS_AT = 192;
inline constexpr uint32_t VELT_PACK_RUS_TABLE_FIRSTS_AT = 320;
inline constexpr uint32_t VELT_PACK_RUS_TABLE_SECONDS_AT = 832;
inline constexpr uint32_t VELT_PACK_RUS_THIRDS_AT = 1088;
inline constexpr uint32_t VELT_PACK_RUS_HIGH_THIRDS_AT = 1096;
inline constexpr uint32_t VELT_PACK_RUS_FOURTHS_AT = 1104;
inline constexpr uint32_t VELT_PACK_RUS_PAIRS_AT = 1113;
// The tables need this many bytes; a shorter section is refused (57).
inline constexpr uint32_t VELT_PACK_RUS_SECTION_MIN = 1303;

inline constexpr int VELT_PACK_RUS_SHORT_CODES = 64;
inline constexpr int VELT_PACK_RUS_TABLE_CODES = 256;
inline constexpr int VELT_PACK_RUS_PAIRS = 95;
inline constexpr int VELT_PACK_RUS_SHORTCUTS = 7;
inline constexpr int VELT_PACK_RUS_LETTER_CODES = 33; // а-я 0-31, the hyphen 32

// Bytes of the word part.
inline constexpr uint8_t VELT_PACK_RUS_HYPHEN_MARK = 0x97; // the hyphen inside packed words
inline constexpr uint8_t VELT_PACK_RUS_HYPHEN_CODE = 0xA0; // the hyphen's code in later words
inline constexpr uint8_t VELT_PACK_RUS_FIRST_PAIR = 0xA1;  // code of letter pair 0
inline constexpr uint8_t VELT_PACK_RUS_NO_PAIR = 1;        // pair index: no pair

// The most class numbers a record can yield (the article's capacity).
inline constexpr int VELT_PACK_RUS_MAX_NUMBERS = 16;

// The tables of the special packing, all zero until loaded or bound. Fields in this order.
struct tagPACKDATA_RUS {
    int16_t combinationFirsts[VELT_PACK_RUS_SHORT_CODES];
    int16_t tableFirsts[VELT_PACK_RUS_TABLE_CODES];
    uint8_t combinationTriples[VELT_PACK_RUS_SHORT_CODES * 3];
    uint8_t tableSeconds[VELT_PACK_RUS_TABLE_CODES];
    uint8_t pairs[VELT_PACK_RUS_PAIRS * 2];
    uint8_t shortcuts[VELT_PACK_RUS_SHORTCUTS]; // shortcut letter k at [k - 1]
    uint8_t fourthNumbers[8];
    uint8_t thirdNumbers[8];
    uint8_t highThirdNumbers[8];
};
static_assert(offsetof(tagPACKDATA_RUS, combinationFirsts) == 0);
static_assert(offsetof(tagPACKDATA_RUS, tableFirsts) == 128);
static_assert(offsetof(tagPACKDATA_RUS, combinationTriples) == 640);
static_assert(offsetof(tagPACKDATA_RUS, tableSeconds) == 832);
static_assert(offsetof(tagPACKDATA_RUS, pairs) == 1088);
static_assert(offsetof(tagPACKDATA_RUS, shortcuts) == 1278);
static_assert(offsetof(tagPACKDATA_RUS, fourthNumbers) == 1285);
static_assert(offsetof(tagPACKDATA_RUS, thirdNumbers) == 1293);
static_assert(offsetof(tagPACKDATA_RUS, highThirdNumbers) == 1301);

// The fixed shortcut letters с, ь, к, е, и, о, н (numbers 1 to 7), in the internal code.
inline constexpr uint8_t kRusShortcutLetters[VELT_PACK_RUS_SHORTCUTS] = {0xE1, 0xEC, 0xAA, 0xA5,
                                                                         0xA8, 0xAE, 0xAD};

// а-п (0xA0-0xAF) 0 to 15, р-я (0xE0-0xEF) 16 to 31, the hyphen (0x2D or 0x97) 32, anything
// else 0.
int GetRusLetterCode(uint8_t letter);
// True for the bytes a special-packed word may hold: а-я and the hyphen.
bool IsRusSpecLetter(uint8_t letter);
// Every hyphen of the NUL-terminated text becomes 0x97, in place.
void MarkHyphens(char* text);

// Seven-bit groups: with L the word's letter count, (L - 1) / 7 + 1 bytes of 7 bits each. The
// numbers' low bytes, taken as one little-endian bit string, travel in them.
int SevenBitGroupCount(int letterCount);
// Writes the groups of the four bytes; answers their number.
int PackSevenBitGroups(uint8_t* out, const uint8_t four[4], int letterCount);
// Reads the groups at *position (never at or past end) into numbers (room for `room`); moves
// *position past them. The numbers written, or -1 when the groups run past the end or the room.
int UnpackSevenBitGroups(int16_t* numbers, int room, const uint8_t** position, const uint8_t* end,
                         int letterCount);

// Decodes the class record at the cursor's position with the tables: the class numbers into
// numbers (16 positions; those after the count are left as they were), the position past the
// record. A pair byte at the position stands for its pair's second byte. The count of numbers,
// or -1 for damaged data (a first byte 0x80-0xA0 or a pair standing for such a byte, a table
// code above 255, a record or its groups running past the block); the position is then
// unchanged.
int32_t DecodeRusSpecRecord(const tagPACKDATA_RUS* tables, tagPackCursor* cursor, int16_t* numbers,
                            int letterCount);

// Encodes the class numbers (count of them; only the low byte of the second and later travels)
// as the first record form that reads back as the same numbers (trailing zeros aside) for a
// word of letterCount letters. Writes at most room bytes; the record's length, or 0 when no
// form carries them (or room is short).
int EncodeRusSpecClasses(const tagPACKDATA_RUS* tables, const int16_t* classes, int count,
                         int letterCount, uint8_t* out, size_t room);

// The special unpacker (component 9): byte-ordered, so its search stops at the first greater
// word.
class CVELT_UnPackRusSpec : public CVELT_UnPackMain, public tagPACKDATA_RUS {
public:
    explicit CVELT_UnPackRusSpec(CVELT_IUnknown* outer = nullptr);

    // The special word part; 0 for a word part of no letters or of 64 or more, a head byte
    // keeping more letters than the previous word has, a pair standing for a byte below 0x80
    // as a letter.
    int32_t ReadWord(tagPackCursor* cursor, _VELT_Article* article) override;
    // The class record through DecodeRusSpecRecord with the previous word's letter count
    // (hyphens not counted); 0 for a damaged record.
    int32_t ReadClasses(tagPackCursor* cursor, _VELT_Article* article) override;
    // Records hold bytes of any value: the remaining entries of the word are skipped record by
    // record. 0 for a damaged record.
    int32_t SkipEntries(tagPackCursor* cursor) override;
    // 0x97 is the hyphen; any other byte itself.
    uint8_t DecodeLetter(uint8_t byte) override;

    // Bind's step: the tables and the shortcut letters.
    void SetTables(const tagPACKDATA_RUS& tables);

protected:
    ~CVELT_UnPackRusSpec() = default;
};

// The special packer (component 10). The letter coding (EncodeLetter) and the value records
// (PutValue) are the main packer's.
class CVELT_PackRusSpec : public CVELT_PackMain, public tagPACKDATA_RUS {
public:
    explicit CVELT_PackRusSpec(CVELT_IUnknown* outer = nullptr);

    tagVELTErrorCode Begin(tagPackCursor* cursor, uint8_t* block, uint16_t size) override;
    // As the main packer's; an article it refuses (2) leaves the cursor as it was.
    tagVELTErrorCode Put(tagPackCursor* cursor, _VELT_Article* article) override;
    // 1 written, 0 refused (a byte other than а-я and the hyphen, no letters, 64 or more, no
    // room); a refusal changes nothing.
    int32_t PutWord(tagPackCursor* cursor, _VELT_Article* article) override;
    // 1 written, 0 refused (numbers no record form carries, no room); a refusal changes nothing
    // but the article's class positions after its count, which are cleared.
    int32_t PutClasses(tagPackCursor* cursor, _VELT_Article* article) override;

    // Bind's step: the tables, the shortcut letters and the pair index built over the pairs.
    void SetTables(const tagPACKDATA_RUS& tables);
    // The pair code for (letter code, next byte), or VELT_PACK_RUS_NO_PAIR.
    uint8_t PairCode(int letterCode, uint8_t next) const { return pairIndex_[letterCode][next]; }

protected:
    ~CVELT_PackRusSpec() = default;

private:
    uint8_t zero_ = 0;
    uint8_t shortcutsCopy_[VELT_PACK_RUS_SHORTCUTS] = {};
    uint8_t pairIndex_[VELT_PACK_RUS_LETTER_CODES][256];
};

// The factory: Load reads the tables from the section its descriptor names (with its check
// byte); CreateObject makes the special unpacker (kind 9) and packer (kind 10), Bind hands them
// the tables.
class CVELT_FactoryPackRusSpec : public CVELT_FactoryPackMain, public tagPACKDATA_RUS {
public:
    explicit CVELT_FactoryPackRusSpec(CVELT_IUnknown* outer = nullptr,
                                      CVELT_IUnknown* source = nullptr);

    // 0; 58 wrong check byte, 59 read failure, 6 out of memory, 57 a section shorter than 1303
    // bytes, the open's failure for a missing section. On failure the tables are zero.
    tagVELTErrorCode Load() override;
    // 0: the tables are the objects' once bound.
    tagVELTErrorCode Unload() override;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    // Kind 9 and an unpacker of this packing, kind 10 and such a packer: 0; else 50.
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

    // The tables from a section image of at least 1303 bytes (the check byte already tested).
    void CopyTables(const uint8_t* section);

protected:
    ~CVELT_FactoryPackRusSpec() = default;
};

// Makes the factory with zeroed tables, holding the source (a reference) when one is given;
// the out factory is set in every case (none and 6 when out of memory); 50 without an out
// pointer.
tagVELTErrorCode CreateFactoryPackRusSpec(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                          CVELT_IUnknown* source);
