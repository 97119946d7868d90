// Word packing: the byte format in which vocabularies store their articles, and the components
// that write it (packers, component 10) and read it (unpackers, component 9).
//
// A packed block holds entries one after another, without header or terminator. An entry is an
// optional word part (the word's letters, after the first entry of a block preceded by a prefix
// byte 0x80 | n giving the n letters shared with the previous word) and a class group:
//   byte 0  bits 0-6 of the first class number
//   byte 1  bits 0-3: bits 7-10 of the first class number; bits 4-6: layout L
//   L 0-4   L further class numbers of 0 to 127, one byte each
//   L 5     a count n, then n further numbers of 0 to 127
//   L 6     a count n, one or two bytes with bit 7 of each further number (numbers 1-7, 8-14),
//           then bits 0-6 of each number
//   L 7     exactly two further numbers, both 0; no bytes
// Letter bytes are above 0x80 and class-group bytes below, so a reader finds the word parts by
// bit 7 alone. The language variants differ only in how a letter becomes a byte and in how
// Find compares words.
//
// In mode 1 each entry may also carry a 4-byte additional-information index, kept in a separate
// value area: the block's word count (i16), a bitmap of the words that have a record, and the
// records in word order. A record is 0x80 and the value of the word's first entry, or a count n
// of entries covered, n flags and one value per flagged entry. Values are stored most
// significant byte first.
//
// Packers and unpackers keep no state besides their mode; the caller owns the cursor of each
// pass over a block, so one object serves any number of blocks in turn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/article.h"
#include "base/component.h"
#include "base/componentids.h"
#include "morph/factory.h"

class CVELT_IChar;

// Asked of an unpacker for its own answer (SetQueryMarker): given, with the unpacker itself, by
// a CVELT_UnPackMain, whose DecodeKey decodes byte by byte through KeyLetters(), so that a
// lookup may read a block's first words in place.
inline constexpr VELT_IID VELT_IID_KEY_LETTERS = 901;

// The only mode with an effect: the entries carry additional-information values.
inline constexpr int32_t VELT_PACK_MODE_VALUES = 1;

// Put needs this many free bytes: room for the largest entry (a 63-letter word part and a
// 15-number class group) with some to spare.
inline constexpr uint32_t VELT_PACK_PUT_ROOM = 128;

// Limits of the format.
inline constexpr int VELT_PACK_MAX_LETTERS = 63;
inline constexpr int VELT_PACK_MAX_CLASSES = 15; // class numbers of one entry
inline constexpr int VELT_PACK_MAX_FURTHER = 14; // the class numbers after the first
inline constexpr int16_t VELT_PACK_MAX_FIRST_CLASS = 2047;
inline constexpr int16_t VELT_PACK_MAX_FURTHER_CLASS = 255;

// Bytes of the format.
inline constexpr uint8_t VELT_PACK_PREFIX = 0x80;       // prefix byte: 0x80 | shared letters
inline constexpr uint8_t VELT_PACK_NO_LETTER = 0x80;    // what a letter outside the set codes to
inline constexpr uint8_t VELT_PACK_SINGLE_VALUE = 0x80; // value record of the first entry only

// The additional-information index of an entry without a value.
inline constexpr int32_t VELT_PACK_NO_VALUE = -1;

// Cursor states.
inline constexpr int32_t VELT_PACK_STATE_BEGUN = 0;
inline constexpr int32_t VELT_PACK_STATE_WORD = 1;    // a word part was read or written last
inline constexpr int32_t VELT_PACK_STATE_CLASSES = 2; // a class group was read or written last

// The caller-owned state of one pass over one block.
struct tagPackCursor {
    // The word of the last word part read or written; empty after Begin.
    char previousWord[64];
    uint8_t* blockStart;
    uint8_t* position; // next byte to read or write
    uint16_t blockLength;
    uint8_t* valueArea; // none after Begin
    // Reader: the length given to SetValueArea; writer: the bytes used so far.
    uint16_t valueLength;
    uint16_t valueCapacity; // writer only
    // Word parts read or written since Begin: the 1-based number of the current word.
    uint16_t wordNumber;
    // Entries of the current word handled so far: the 1-based number of the current entry.
    uint8_t entryNumber;
    int32_t state;
    // The special Russian packer: the last byte of the word part just written is a one-letter
    // code, which may yet merge with the class record's first byte into a letter pair.
    uint8_t lastSingleLetter;
};

class CVELT_IUnPack;

// Packer interface (component 10).
class CVELT_IPack : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // Starts a block: previous word empty, no value area, counters and state 0. 50 without a
    // cursor or a block.
    virtual tagVELTErrorCode Begin(tagPackCursor* cursor, uint8_t* block, uint16_t size) = 0;
    // Mode 1: the value area of the block (zero-filled by the caller) for wordCount word parts.
    // Writes the count and clears the bitmap. 50 for a missing cursor or area or a negative
    // count, 85 when the count and bitmap do not fit into the capacity.
    virtual tagVELTErrorCode SetValueArea(tagPackCursor* cursor, uint8_t* area, uint16_t capacity,
                                          int16_t wordCount) = 0;
    // Appends one entry. 0; 6 with fewer than 128 bytes left; 2 for an article the format cannot
    // hold (empty word, letter outside the variant's set, class numbers out of range, too many
    // or none); 85 in mode 1 when the value cannot be stored; 50 for a missing argument. The
    // article's class positions after its class count are cleared. Nothing is undone on
    // failure: the caller discards the block.
    virtual tagVELTErrorCode Put(tagPackCursor* cursor, _VELT_Article* article) = 0;
    // 0 when each article survives packing alone and unpacking with the unpacker (same word,
    // prefix and class numbers), else 69; 50 for a missing argument or a negative count. The
    // unpacker works in this packer's mode during the check and gets its own mode back after.
    virtual tagVELTErrorCode Verify(CVELT_IUnPack* unpacker, const _VELT_Article* articles,
                                    int32_t count) = 0;
    virtual tagVELTErrorCode SetMode(int32_t mode) = 0;
    // 50 without an out pointer.
    virtual tagVELTErrorCode GetMode(int32_t* mode) = 0;

protected:
    ~CVELT_IPack() = default;
};

// Unpacker interface (component 9).
class CVELT_IUnPack : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // As the packer's Begin; the unpacker never writes to the block.
    virtual tagVELTErrorCode Begin(tagPackCursor* cursor, const uint8_t* block,
                                   uint16_t length) = 0;
    // Mode 1: the block's value area. 50 without a cursor or an area.
    virtual tagVELTErrorCode SetValueArea(tagPackCursor* cursor, const uint8_t* area,
                                          uint16_t length) = 0;
    // Reads one entry: word, prefix cleared, class numbers (positions after the count are left
    // as they were), group index -1 and, in mode 1, the value (else none). 0; 60 at the block's
    // end; 2 for a damaged word part or class group; 85 in mode 1 when the value area is
    // missing, damaged or announces fewer words than the current one; 50 for a missing argument.
    virtual tagVELTErrorCode Next(tagPackCursor* cursor, _VELT_Article* article) = 0;
    // Decodes a letter run without prefix byte (the first word of a block): the bytes with bit 7
    // set, at most 63. 1, or 0 for a missing argument.
    virtual int32_t DecodeKey(const uint8_t* bytes, _VELT_Article* article) = 0;
    // Moves the cursor to the first entry at or after it whose word equals the word; the next
    // Next delivers it. flags are the character class's normalisation flags. 0; 63 when there
    // is none; 2 for damaged data; 50 for a missing argument, or a missing character class when
    // one is needed.
    virtual tagVELTErrorCode Find(tagPackCursor* cursor, const char* word, CVELT_IChar* chars,
                                  uint32_t flags) = 0;
    virtual tagVELTErrorCode SetMode(int32_t mode) = 0;
    virtual tagVELTErrorCode GetMode(int32_t* mode) = 0;

protected:
    ~CVELT_IUnPack() = default;
};

// What every packer shares: the mode, the block and value-area set-up and the check.
class CVELT_Pack : public CVELT_IPack {
public:
    explicit CVELT_Pack(CVELT_IUnknown* outer = nullptr) : CVELT_IPack(outer) {}

    // Ids 1 and 10 the packer.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode Begin(tagPackCursor* cursor, uint8_t* block, uint16_t size) override;
    tagVELTErrorCode SetValueArea(tagPackCursor* cursor, uint8_t* area, uint16_t capacity,
                                  int16_t wordCount) override;
    tagVELTErrorCode Verify(CVELT_IUnPack* unpacker, const _VELT_Article* articles,
                            int32_t count) override;
    tagVELTErrorCode SetMode(int32_t mode) override;
    tagVELTErrorCode GetMode(int32_t* mode) override;

    int32_t Mode() const { return mode_; }

protected:
    ~CVELT_Pack() = default;

    int32_t mode_ = 0;
};

// The packer of the format, with the letter coding "letter OR 0x80". The steps answer 1 for
// success and 0 for failure; a step never writes past the block or the value area.
class CVELT_PackMain : public CVELT_Pack {
public:
    using CVELT_Pack::CVELT_Pack;

    tagVELTErrorCode Put(tagPackCursor* cursor, _VELT_Article* article) override;

    // The word part; refuses an empty word, one of 64 letters or more and a letter that codes
    // to 0x80 or below (a reader would end the word there).
    virtual int32_t PutWord(tagPackCursor* cursor, _VELT_Article* article);
    // The class group; refuses a class count outside 1..15 and class numbers out of range.
    virtual int32_t PutClasses(tagPackCursor* cursor, _VELT_Article* article);
    // The entry's value record (mode 1).
    virtual int32_t PutValue(tagPackCursor* cursor, _VELT_Article* article);
    virtual uint8_t EncodeLetter(uint8_t letter);

protected:
    ~CVELT_PackMain() = default;
};

// Russian and Ukrainian: "a" to "z" 0x81 to 0x9A, apostrophe 0x9B, hyphen 0x9C, bytes from 0x80
// up unchanged, anything else 0x80.
class CVELT_PackRus : public CVELT_PackMain {
public:
    using CVELT_PackMain::CVELT_PackMain;
    uint8_t EncodeLetter(uint8_t letter) override;

protected:
    ~CVELT_PackRus() = default;
};

class CVELT_PackUkr : public CVELT_PackMain {
public:
    using CVELT_PackMain::CVELT_PackMain;
    uint8_t EncodeLetter(uint8_t letter) override;

protected:
    ~CVELT_PackUkr() = default;
};

// West European: the small and case-less letters of the West European internal code, the
// apostrophe, the hyphen and the signs < and >; anything else 0x80.
class CVELT_PackEuro : public CVELT_PackMain {
public:
    using CVELT_PackMain::CVELT_PackMain;
    uint8_t EncodeLetter(uint8_t letter) override;

protected:
    ~CVELT_PackEuro() = default;
};

// What every unpacker shares: the mode, the set-up and the comparing search, which reads entry
// by entry with Next and compares through the character class (for unpackers that wrap
// another, such as a prefix unpacker).
class CVELT_UnPack : public CVELT_IUnPack {
public:
    explicit CVELT_UnPack(CVELT_IUnknown* outer = nullptr) : CVELT_IUnPack(outer) {}

    // Ids 1 and 9 the unpacker.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode Begin(tagPackCursor* cursor, const uint8_t* block, uint16_t length) override;
    tagVELTErrorCode SetValueArea(tagPackCursor* cursor, const uint8_t* area,
                                  uint16_t length) override;
    // Normalises each stored word with the flags and compares it with CompareText: equal puts
    // the cursor back before that entry (0), a greater stored word ends the search (63).
    tagVELTErrorCode Find(tagPackCursor* cursor, const char* word, CVELT_IChar* chars,
                          uint32_t flags) override;
    tagVELTErrorCode SetMode(int32_t mode) override;
    tagVELTErrorCode GetMode(int32_t* mode) override;

    int32_t Mode() const { return mode_; }

protected:
    ~CVELT_UnPack() = default;

    int32_t mode_ = 0;
};

// The unpacker of the format, with the letter decoding "byte AND 0x7F". Its search scans the
// block; a byte-ordered unpacker (this class itself) relies on the block being in byte order of
// its words and stops at the first greater word, the language variants (not byte-ordered)
// compare normalised words up to the block's end. The steps answer 1 for success and 0 for
// failure and never read outside the block or the value area.
class CVELT_UnPackMain : public CVELT_UnPack {
public:
    explicit CVELT_UnPackMain(CVELT_IUnknown* outer = nullptr) : CVELT_UnPackMain(outer, 1, true) {}

    // VELT_IID_KEY_LETTERS as its own answer; every other id as the base answers it.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;
    tagVELTErrorCode Next(tagPackCursor* cursor, _VELT_Article* article) override;
    int32_t DecodeKey(const uint8_t* bytes, _VELT_Article* article) override;
    tagVELTErrorCode Find(tagPackCursor* cursor, const char* word, CVELT_IChar* chars,
                          uint32_t flags) override;

    // A word part at the position into the cursor's previous word and the article's word text.
    virtual int32_t ReadWord(tagPackCursor* cursor, _VELT_Article* article);
    // The class group at the position into the article's class numbers and count.
    virtual int32_t ReadClasses(tagPackCursor* cursor, _VELT_Article* article);
    // Mode 1: the current entry's value (none when it has no record).
    virtual int32_t ReadValue(tagPackCursor* cursor, _VELT_Article* article);
    // Skips the remaining entries of the current word: to the next word part or the end.
    virtual int32_t SkipEntries(tagPackCursor* cursor);
    // 0 for a byte that is no letter of the variant.
    virtual uint8_t DecodeLetter(uint8_t byte);

    bool ByteOrdered() const { return byteOrdered_ != 0; }
    // What DecodeKey turns each byte into (0: no letter, the key ends); a subclass with a
    // DecodeKey of its own must refuse VELT_IID_KEY_LETTERS.
    const uint8_t* KeyLetters() { return LetterTable(); }

protected:
    // plainParts: the word parts and class groups are the format's own (ReadWord, ReadClasses
    // and SkipEntries not overridden), so the search may read them in place (FindPlain).
    CVELT_UnPackMain(CVELT_IUnknown* outer, int32_t byteOrdered, bool plainParts = false)
        : CVELT_UnPack(outer), byteOrdered_(byteOrdered), plainParts_(plainParts) {}
    ~CVELT_UnPackMain() = default;

    // Find without normalisation over the format's own word parts.
    tagVELTErrorCode FindPlain(tagPackCursor* cursor, const char* word);

    // DecodeLetter of every byte, filled on first use: a lookup reads thousands of letters, and
    // a table spares each of them a virtual call. Filled from DecodeLetter, so a variant's
    // decoding is the table's; DecodeLetter must therefore depend on the byte alone.
    const uint8_t* LetterTable();

    int32_t byteOrdered_;
    bool plainParts_;
    uint8_t letters_[256] = {};
    bool lettersReady_ = false;
    // Every byte above 0x80 decodes to a letter: the search need not look a letter up to know
    // where a word part ends.
    bool lettersDense_ = false;
};

class CVELT_UnPackRus : public CVELT_UnPackMain {
public:
    explicit CVELT_UnPackRus(CVELT_IUnknown* outer = nullptr) : CVELT_UnPackMain(outer, 0, true) {}
    uint8_t DecodeLetter(uint8_t byte) override;

protected:
    ~CVELT_UnPackRus() = default;
};

class CVELT_UnPackUkr : public CVELT_UnPackMain {
public:
    explicit CVELT_UnPackUkr(CVELT_IUnknown* outer = nullptr) : CVELT_UnPackMain(outer, 0, true) {}
    uint8_t DecodeLetter(uint8_t byte) override;

protected:
    ~CVELT_UnPackUkr() = default;
};

class CVELT_UnPackEuro : public CVELT_UnPackMain {
public:
    explicit CVELT_UnPackEuro(CVELT_IUnknown* outer = nullptr) : CVELT_UnPackMain(outer, 0, true) {}
    uint8_t DecodeLetter(uint8_t byte) override;

protected:
    ~CVELT_UnPackEuro() = default;
};

// The letter codings, for the classes above and for packers of other formats.
uint8_t EncodeLetterCyr(uint8_t letter);
uint8_t DecodeLetterCyr(uint8_t byte);
uint8_t EncodeLetterEuro(uint8_t letter);
uint8_t DecodeLetterEuro(uint8_t byte);

// A packing factory's objects: kind 9 an unpacker, kind 10 a packer, any other kind none (and
// none when out of memory, which the caller checks).
template <class UnPack, class Pack>
CVELT_IUnknown* MakePackingObject(CVELT_IUnknown* outer, uint64_t kind) {
    if (kind == VELT_CID_UNPACKER) {
        UnPack* unpacker = nullptr;
        (void)NewComponent(&unpacker, outer);
        return static_cast<CVELT_IUnPack*>(unpacker);
    }
    if (kind == VELT_CID_PACKER) {
        Pack* packer = nullptr;
        (void)NewComponent(&packer, outer);
        return static_cast<CVELT_IPack*>(packer);
    }
    return nullptr;
}

// The packing factory: loads nothing; kind 9 makes an unpacker, kind 10 a packer (mode 0), any
// other kind none. Each language variant makes its own pair.
class CVELT_FactoryPackMain : public CVELT_Factory {
public:
    using CVELT_Factory::CVELT_Factory;

    tagVELTErrorCode Load() override;
    tagVELTErrorCode Unload() override;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

protected:
    ~CVELT_FactoryPackMain() = default;
};

class CVELT_FactoryPackRus : public CVELT_FactoryPackMain {
public:
    using CVELT_FactoryPackMain::CVELT_FactoryPackMain;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;

protected:
    ~CVELT_FactoryPackRus() = default;
};

class CVELT_FactoryPackUkr : public CVELT_FactoryPackMain {
public:
    using CVELT_FactoryPackMain::CVELT_FactoryPackMain;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;

protected:
    ~CVELT_FactoryPackUkr() = default;
};

class CVELT_FactoryPackEuro : public CVELT_FactoryPackMain {
public:
    using CVELT_FactoryPackMain::CVELT_FactoryPackMain;
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;

protected:
    ~CVELT_FactoryPackEuro() = default;
};

// Creators (outer, out factory, source object): the out factory is set in every case (none when
// out of memory, then 6); a source is held with one reference. 50 without an out pointer.
tagVELTErrorCode CreateFactoryPackMain(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryPackRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryPackUkr(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source);
tagVELTErrorCode CreateFactoryPackEuro(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                       CVELT_IUnknown* source);
