// Writers for the trigram model's sections, independent of the model's own writer: the "3GRAM"
// section with its 96-byte header, and the older Russian "TRIG" bit table. Tests damage the
// finished bytes and put the check byte right again with ResumSection.
#pragma once

#include <cstdint>
#include <string>

#include "store/writers/lexwriter.h"

namespace velt::test {

// Positions in the "3GRAM" header.
inline constexpr size_t kGramVersionAt = 32;
inline constexpr size_t kGramSizeAt = 36;
inline constexpr size_t kGramExtraAt = 40;
inline constexpr size_t kGramExtraLengthAt = 44;
inline constexpr size_t kGramCodeCountAt = 64;
inline constexpr size_t kGramBitCountAt = 68;
inline constexpr size_t kGramTableAAt = 72;
inline constexpr size_t kGramTableBAt = 76;
inline constexpr size_t kGramAlphabetAt = 80;
inline constexpr size_t kGramHeaderSize = 96;

// Recomputes the last byte of a section as the sum of the bytes before it.
void ResumSection(Bytes& section);

// The run-length coding of the tables: 255 n for 3 to 127 zero bytes, 255 0 for a 255.
Bytes EncodeGramRuns(const Bytes& table);

// A "3GRAM" section: header, extra text, alphabet, table A, table B, check byte.
class GramSection : public LexSectionWriter {
public:
    uint16_t version = 256; // tables are run-length coded from 512 on
    uint16_t langId = 1033;
    std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    bool withAlphabet = true;
    // -1: the alphabet's length plus the boundary.
    int codeCount = -1;
    // -1: N cubed.
    int64_t bitCount = -1;
    std::string extra;
    // Plain tables; empty means absent. Stored coded when the version asks for it.
    Bytes tableA;
    Bytes tableB;

    uint32_t CodeCount() const;
    uint32_t TableSize() const;
    // An all-zero table of the right size.
    Bytes EmptyTable() const { return Bytes(TableSize(), 0); }
    // A section of the language with both tables present and no trigram set.
    static GramSection Empty(uint16_t langId, std::string alphabet);
    // Sets the trigram's bit: each character a letter of the alphabet or '\0' for the boundary;
    // false for another character.
    bool Set(Bytes& table, char a, char b, char c) const;
    // The word-table trigrams of a word of the alphabet's letters, with the two boundaries.
    bool AddWord(const std::string& word);

    Bytes Build() const override;
};

// The older Russian table: 32 x 32 x 32 bits for the letters а-п (0xA0-0xAF) and р-я
// (0xE0-0xEF) of the internal code, no header. Bit i is bit 31 - i % 32 of 32-bit word i / 32,
// counted from the most significant, and each word is stored least significant byte first.
class TrigSection : public LexSectionWriter {
public:
    // 0 to 31 for one of the 32 letters, else -1.
    static int Code(uint8_t letter);
    // False when one of the three is not one of the letters.
    bool Set(uint8_t a, uint8_t b, uint8_t c);
    // Sets every trigram of three letters inside the word (boundaries are not in the table).
    bool AddWord(const std::string& word);
    // Cuts or extends the 4096 table bytes, for damaged tables.
    TrigSection& SetLength(size_t length);

    // The table bytes, then the check byte.
    Bytes Build() const override;

private:
    uint32_t words_[1024] = {};
    size_t length_ = 4096;
};

// Russian text (lower-case а-я, ASCII as it is) in the internal code of the Russian class.
std::string RusInternal(const std::u16string& text);

} // namespace velt::test
