// The trigram model: which sequences of three letters occur in the words of a language. Two bit
// tables indexed by letter trigrams, one for whole words (each word followed by two boundary
// codes) and one for the neighbourhood of single letters. Vocabularies ask it whether a word can
// be a word of the language at all before they search for it.
//
// The model is loaded from a "3GRAM" section (or, in older Russian dictionaries, from the bare
// "TRIG" bit table) by CVELT_Factory3Gram. It can also be built from nothing (a factory opened on
// no storage gives an empty model with the character class's alphabet), learn words and write
// itself out as a "3GRAM" section.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/factory.h"

class CVELT_IFile;

// The "3GRAM" section: the common 64-byte section header, then the model's own 32 bytes, then the
// extra text, the alphabet with its terminator, table A and table B, and the check byte last.
// Offsets count from the start of the section; 0 means the part is absent.
struct tag3GramHeader {
    char tag[8];  // "TVLNC"
    char kind[8]; // "3GRAM"
    char date[12];
    uint8_t zero1[4];
    uint16_t version;
    uint16_t langId;
    uint32_t size; // of the whole section, check byte included
    uint32_t extraOffset;
    uint32_t extraLength; // no terminator
    uint8_t zero2[16];
    uint16_t codeCount; // N, the boundary code included
    uint8_t zero3[2];
    uint32_t bitCount; // N x N x N
    uint32_t tableA;   // the position table
    uint32_t tableB;   // the word table
    uint32_t alphabet;
    uint8_t zero4[12];
};
static_assert(sizeof(tag3GramHeader) == 96);
static_assert(offsetof(tag3GramHeader, kind) == 8);
static_assert(offsetof(tag3GramHeader, date) == 16);
static_assert(offsetof(tag3GramHeader, version) == 32);
static_assert(offsetof(tag3GramHeader, langId) == 34);
static_assert(offsetof(tag3GramHeader, size) == 36);
static_assert(offsetof(tag3GramHeader, extraOffset) == 40);
static_assert(offsetof(tag3GramHeader, extraLength) == 44);
static_assert(offsetof(tag3GramHeader, codeCount) == 64);
static_assert(offsetof(tag3GramHeader, bitCount) == 68);
static_assert(offsetof(tag3GramHeader, tableA) == 72);
static_assert(offsetof(tag3GramHeader, tableB) == 76);
static_assert(offsetof(tag3GramHeader, alphabet) == 80);

inline constexpr uint16_t VELT_3GRAM_VERSION_OLDEST = 256;
inline constexpr uint16_t VELT_3GRAM_VERSION_NEWEST = 512;
// From this version on the tables are run-length coded.
inline constexpr uint16_t VELT_3GRAM_VERSION_CODED = 512;
// A model built from nothing is written with this version.
inline constexpr uint16_t VELT_3GRAM_VERSION_PLAIN = 256;

// Letter codes with a meaning of their own.
inline constexpr uint8_t VELT_3GRAM_NOT_CHECKED = 254; // a trigram with it is not checked
inline constexpr uint8_t VELT_3GRAM_NOT_LETTER = 255;  // a trigram with it is invalid

inline constexpr uint32_t VELT_3GRAM_MAX_LETTERS = 63;
inline constexpr uint32_t VELT_3GRAM_MAX_CODES = 64;
// Words are coded over their first 63 bytes.
inline constexpr uint32_t VELT_3GRAM_WORD_LIMIT = 63;

// The older Russian table: 32 x 32 x 32 bits without a header, the 32 lower-case letters in
// internal code order.
inline constexpr uint32_t VELT_TRIG_TABLE_SIZE = 4096;
inline constexpr uint32_t VELT_TRIG_CODE_COUNT = 32;
extern const char kVeltTrigLetters[33];

// Run-length coding of the tables: 255 n (n from 1 to 127) stands for n zero bytes, 255 0 for one
// byte 255, every other byte for itself. Runs of three or more zero bytes are coded, one or two
// zero bytes stand as they are. `out` holds 2 x size bytes (the worst case, a table of 255s);
// the coded length is returned.
uint32_t Encode3GramTable(const uint8_t* table, uint32_t size, uint8_t* out);
// Decodes exactly `size` bytes from exactly `length` coded bytes: 0, or 57 when the code runs past
// either end, leaves bytes unfilled or uses a run length above 127.
tagVELTErrorCode Decode3GramTable(const uint8_t* coded, uint32_t length, uint8_t* table,
                                  uint32_t size);

class CVELT_I3Gram : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // 0 when every checked trigram of the word is in the word table; 61 for a letter outside the
    // model or an unknown trigram; 51 without a word table; 50 without a word.
    virtual tagVELTErrorCode CheckWord(const char* word) = 0;
    // Sets the bits of the word's trigrams; 51 without a word table.
    virtual tagVELTErrorCode LearnWord(const char* word) = 0;
    // Frees the word table and, unless releaseOnly is non-zero, makes a new all-zero one (6).
    virtual tagVELTErrorCode ResetWordTable(int32_t releaseOnly) = 0;
    // The two trigrams that end and centre on the letter at the position must be in the position
    // table: 0, 61 when one is missing, 50 for a letter outside the model around it or a position
    // past the word's end, 51 without a position table. A position at the end of the word or at
    // "." answers 0.
    virtual tagVELTErrorCode CheckPosition(const char* word, uint16_t position) = 0;
    // Sets the bits of those two trigrams; 50 or 51 as CheckPosition.
    virtual tagVELTErrorCode LearnPosition(const char* word, uint16_t position) = 0;
    virtual tagVELTErrorCode ResetPositionTable(int32_t releaseOnly) = 0;
    // Writes the model as a "3GRAM" section into a file that stands at position 0. The extra text
    // is the argument, or without one the extra text of the section the model came from. 50
    // without a file, 59 when a write or the final seek fails, 51 for a model whose letter codes
    // have no boundary code (one read from an older "TRIG" table), 53 for an extra text too long
    // for the section's 32-bit size.
    virtual tagVELTErrorCode WriteSection(CVELT_IFile* file, const char* extra) = 0;

protected:
    ~CVELT_I3Gram() = default;
};

class CVELT_Factory3Gram;

class CVELT_3Gram : public CVELT_I3Gram {
public:
    explicit CVELT_3Gram(CVELT_IUnknown* outer = nullptr);

    // Ids 1 and 6 the model itself.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    tagVELTErrorCode CheckWord(const char* word) override;
    tagVELTErrorCode LearnWord(const char* word) override;
    tagVELTErrorCode ResetWordTable(int32_t releaseOnly) override;
    tagVELTErrorCode CheckPosition(const char* word, uint16_t position) override;
    tagVELTErrorCode LearnPosition(const char* word, uint16_t position) override;
    tagVELTErrorCode ResetPositionTable(int32_t releaseOnly) override;
    tagVELTErrorCode WriteSection(CVELT_IFile* file, const char* extra) override;

    const uint8_t* PositionTable() const { return positionTable_; }
    const uint8_t* WordTable() const { return wordTable_; }
    uint32_t BitCount() const { return bitCount_; }
    uint16_t CodeCount() const { return codeCount_; }
    uint64_t TableSize() const { return tableSize_; }
    uint16_t LangId() const { return langId_; }
    const char* Alphabet() const { return alphabet_; }
    // 0 for a model built from nothing.
    uint16_t Version() const { return version_; }
    // The code of a byte: a letter's code, the boundary code for byte 0, 254 or 255.
    uint8_t LetterCode(uint8_t byte) const { return letterMap_[byte]; }
    // 0 in a "3GRAM" model, 254 in a model read from a "TRIG" table.
    uint8_t BoundaryCode() const { return boundary_; }

protected:
    // Frees the block and both tables.
    ~CVELT_3Gram();

private:
    friend class CVELT_Factory3Gram;

    // Frees everything the model holds and clears it.
    void Clear();
    void BuildLetterMap();
    // The trigram's bit index; false for a trigram that is not checked (code 254) or invalid
    // (255, reported through *invalid).
    bool TrigramIndex(uint8_t c0, uint8_t c1, uint8_t c2, uint32_t* index, bool* invalid) const;
    // The two trigrams around a position: 0 with present[i] false for a trigram left out, or 50.
    tagVELTErrorCode PositionTrigrams(const char* word, uint16_t position, uint32_t index[2],
                                      bool present[2]) const;
    tagVELTErrorCode ResetTable(uint8_t** table, int32_t releaseOnly);

    // The section the model was loaded from (kept for its extra text), owned, or none.
    uint8_t* block_ = nullptr;
    uint8_t* positionTable_ = nullptr; // table A
    uint8_t* wordTable_ = nullptr;     // table B
    uint32_t bitCount_ = 0;
    uint16_t codeCount_ = 0;
    uint64_t tableSize_ = 0;
    uint8_t letterMap_[256];
    uint16_t langId_ = 0;
    char alphabet_[VELT_3GRAM_MAX_CODES] = {};
    uint16_t version_ = 0;
    uint8_t boundary_ = 0;
    // The extra text inside the block, or none.
    const char* extraText_ = nullptr;
    uint32_t extraLength_ = 0;
};

// Loads a "3GRAM" or "TRIG" section and binds it to models of kind 6.
class CVELT_Factory3Gram : public CVELT_Factory {
public:
    explicit CVELT_Factory3Gram(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

    // Without a storage the model is empty (0). Otherwise the section is read with its check byte
    // (the reader's error). A "3GRAM" section is refused with 57 when it is shorter than its
    // header, its size field differs from its length, its bit count is not N cubed, N is above
    // 64, a part lies outside the section, the alphabet is not terminated inside it or has more
    // codes than N; 76 / 62 for a version above 512 / below 256; 50 for an alphabet of 64 or more
    // letters. Any other section is the older Russian table: 52 when the character class is not
    // Russian, 57 when it is shorter than 4096 bytes.
    tagVELTErrorCode Load() override;
    // Frees the section block when still held; 0.
    tagVELTErrorCode Unload() override;
    // A new, empty CVELT_3Gram for kind 6, none for any other kind.
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    // Hands the block to the model and decodes its tables (57 for a stored table that does not
    // give the table size exactly); without an alphabet text the character class's alphabet is
    // taken (57 when the loaded tables were made for another code count); 50 for a kind other
    // than 6, 6 out of memory.
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

protected:
    ~CVELT_Factory3Gram();

private:
    void Drop();
    tagVELTErrorCode Load3Gram(uint32_t size);
    tagVELTErrorCode LoadTrig(uint32_t size);

    uint8_t* block_ = nullptr;
    const uint8_t* tableA_ = nullptr;
    uint32_t tableALength_ = 0;
    const uint8_t* tableB_ = nullptr;
    uint32_t tableBLength_ = 0;
    const char* alphabet_ = nullptr;
    const char* extraText_ = nullptr;
    uint32_t extraLength_ = 0;
    uint32_t bitCount_ = 0;
    uint16_t codeCount_ = 0;
    uint8_t boundary_ = 0;
    uint16_t langId_ = 0;
    uint16_t version_ = 0;
};

// Makes a CVELT_Factory3Gram with its fields cleared, keeping the source object (a reference);
// 6 out of memory, 50 without an out pointer.
tagVELTErrorCode CreateFactory3Gram(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                    CVELT_IUnknown* source);
