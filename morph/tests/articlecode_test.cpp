#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/articlecode.h"

namespace {

std::vector<uint8_t> Pack(int32_t group, const char* first, const char* second, int writeSecond) {
    std::vector<uint8_t> out(VELT_CODE_MAX_BYTES);
    const int32_t length = PackArticleCodeBytes(group, first, second, writeSecond, out.data(),
                                                static_cast<int32_t>(out.size()));
    EXPECT_GE(length, 0);
    out.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return out;
}

// Reads width bits of the little-endian stream from the given bit position.
uint32_t ReadBits(const std::vector<uint8_t>& bytes, int position, int width) {
    uint32_t value = 0;
    for (int b = 0; b < width; ++b, ++position) {
        const size_t at = static_cast<size_t>(position / 8);
        if (at < bytes.size() && (bytes[at] >> (position % 8) & 1)) value |= 1u << b;
    }
    return value;
}

TEST(ArticleCodeLetters, BothTables) {
    struct Case {
        uint8_t letter;
        int latin;
        uint8_t symbol;
    };
    const Case cases[] = {
        {'\'', 1, 0},
        {'a', 1, 1},
        {'y', 1, 25},
        {'z', 1, 29},
        {'A', 1, 65},
        {'Y', 1, 89},
        {'Z', 1, 93},
        {'-', 1, 26},
        {'0', 1, 255},
        {' ', 1, 255},
        {0xE9, 1, 255},
        {0xA0, 1, 255},
        // Code page 866: а п р щ ъ ы ь э ю я, А Щ Ъ Ь Э Я, Ё ё.
        {0xA0, 0, 0},
        {0xAF, 0, 15},
        {0xE0, 0, 16},
        {0xE9, 0, 25},
        {0xEA, 0, 255},
        {0xEB, 0, 255},
        {0xEC, 0, 255},
        {0xED, 0, 29},
        {0xEE, 0, 30},
        {0xEF, 0, 31},
        {0x80, 0, 64},
        {0x99, 0, 89},
        {0x9A, 0, 255},
        {0x9C, 0, 255},
        {0x9D, 0, 93},
        {0x9F, 0, 95},
        {0xF0, 0, 255},
        {0xF1, 0, 255},
        {'a', 0, 255},
        {'\'', 0, 255},
        {'-', 0, 26},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArticleCodeLetterSymbol(c.letter, c.latin), c.symbol)
            << int(c.letter) << " latin " << c.latin;
}

// The code of the bare text "ab", by hand.
//
// Symbols: group 0; the text: length 2, 'a' 1, 'b' 2; the text again as second form: shared
// length 2, rest length 0. Mostly Latin bytes, so the alphabet flag is 1.
// Bit stream, bit 0 first: flag at bit 0, then 5 bits per symbol from bit 1:
//   bit 0 = 1 | 0 at 1-5 | 2 at 6-10 (bit 7) | 1 at 11-15 (bit 11) | 2 at 16-20 (bit 17)
//   | 2 at 21-25 (bit 22) | 0 at 26-30
//   byte 0 = bits 0, 7 = 0x81; byte 1 = bit 11 = 0x08; byte 2 = bits 17, 22 = 0x42; byte 3 = 0,
//   dropped. Packed: 81 08 42.
// First pass over the big-endian words 0x8108 and 0x4200 (the missing byte counts as 0). In
// mode 0 every mask is all ones, so a term is ~((~a) * (~b)), and (~a) * (~b) = (a + 1)(b + 1)
// modulo 2^32:
//   (0,0) 0x8109 * 0x8109 = 0x410A1251, term 0xBEF5EDAE
//   (0,1) 0x8109 * 0x4201 = 0x2144D309, term 0xDEBB2CF6
//   (1,1) 0x4201 * 0x4201 = 0x11048401, term 0xEEFB7BFE
//   h = 0xBEF5EDAE ^ 0xDEBB2CF6 ^ 0xEEFB7BFE = 0x8EB5BAA6
// Second pass over the bytes rotated left by one, 08 42 81: words 0x0842, 0x8100; a term is
// (~a) * (~b) = (a + 1)(b + 1):
//   (0,0) 0x0843 * 0x0843 = 0x00444189
//   (0,1) 0x0843 * 0x8101 = 0x0429CB43
//   (1,1) 0x8101 * 0x8101 = 0x41020201
//   code = 0x8EB5BAA6 ^ 0x00444189 ^ 0x0429CB43 ^ 0x41020201 = 0xCBDA326D
TEST(ArticleCode, TextCodeWorkedByHand) {
    EXPECT_EQ(Pack(0, "ab", "ab", 1), (std::vector<uint8_t>{0x81, 0x08, 0x42}));
    const uint8_t packed[] = {0x81, 0x08, 0x42};
    EXPECT_EQ(HashArticleCodeBytes(packed, 3, VELT_CODE_MODE_DEFAULT), 0xCBDA326Du);

    uint32_t code = 1, second = 1;
    EXPECT_EQ(ComputeTextCode("ab", &code, &second), 0xCBDA326Du);
    EXPECT_EQ(code, 0xCBDA326Du);
    EXPECT_EQ(second, 0u);

    // Mode 1 keeps only the first mask: terms (~a) * b in the first pass, a * b in the second.
    EXPECT_EQ(HashArticleCodeBytes(packed, 3, VELT_CODE_MODE_ALTERNATE), 0xCBDA0DBCu);
}

// An article of group 3 with the forms "кот" and "кота" (code page 866: к 0xAA, о 0xAE,
// т 0xE2, а 0xA0), by hand.
//
// Symbols: group 3; first form: length 3, к 10, о 14, т 18; second form: shared length 3, rest
// length 1, а 0. No byte below 0x80, so the alphabet flag is 0.
//   bit 0 = 0 | 3 at 1-5 (bits 1, 2) | 3 at 6-10 (bits 6, 7) | 10 at 11-15 (bits 12, 14)
//   | 14 at 16-20 (bits 17, 18, 19) | 18 at 21-25 (bits 22, 25) | 3 at 26-30 (bits 26, 27)
//   | 1 at 31-35 (bit 31) | 0 at 36-40
//   Packed: C6 50 4E 8E (byte 4 is 0 and dropped).
// First pass, words 0xC650, 0x4E8E; terms ~((a + 1)(b + 1)):
//   (0,0) 0xC651 * 0xC651 = 0x99A165A1, term 0x665E9A5E
//   (0,1) 0xC651 * 0x4E8F = 0x3CDB753F, term 0xC3248AC0
//   (1,1) 0x4E8F * 0x4E8F = 0x181B73E1, term 0xE7E48C1E
//   h = 0x429E9C80
// Second pass, rotated 50 4E 8E C6: words 0x504E, 0x8EC6; terms (a + 1)(b + 1):
//   (0,0) 0x504F * 0x504F = 0x19317861
//   (0,1) 0x504F * 0x8EC7 = 0x2CCA3F69
//   (1,1) 0x8EC7 * 0x8EC7 = 0x4FA15EB1
//   code = 0x429E9C80 ^ 0x19317861 ^ 0x2CCA3F69 ^ 0x4FA15EB1 = 0x38C48539
TEST(ArticleCode, ArticleCodeWorkedByHand) {
    const char first[] = "\xAA\xAE\xE2";
    const char second[] = "\xAA\xAE\xE2\xA0";
    EXPECT_EQ(Pack(3, first, second, 1), (std::vector<uint8_t>{0xC6, 0x50, 0x4E, 0x8E}));
    EXPECT_EQ(ComputeArticleCodeFromForms(3, first, second, VELT_CODE_MODE_DEFAULT), 0x38C48539u);
}

TEST(ArticleCode, OneWordIsTheFirstPassAlone) {
    // 12 34: one word; ~(0x1235 * 0x1235) = ~0x014B7EF9. A second pass over the rotated
    // 34 12 would change it.
    const uint8_t bytes[] = {0x12, 0x34};
    EXPECT_EQ(HashArticleCodeBytes(bytes, 2, VELT_CODE_MODE_DEFAULT), 0xFEB48106u);
    // Group 1 with an empty form packs to the single byte 02: word 0x0200, ~(0x201 * 0x201).
    EXPECT_EQ(Pack(1, "", nullptr, 0), (std::vector<uint8_t>{0x02}));
    EXPECT_EQ(ComputeArticleCodeFromForms(1, "", nullptr, VELT_CODE_MODE_DEFAULT), 0xFFFBFBFEu);
    // Nothing left after the zero bytes are dropped: code 0.
    EXPECT_EQ(Pack(0, "", nullptr, 0), std::vector<uint8_t>{});
    EXPECT_EQ(ComputeArticleCodeFromForms(0, "", nullptr, VELT_CODE_MODE_DEFAULT), 0u);
    EXPECT_EQ(HashArticleCodeBytes(bytes, 0, VELT_CODE_MODE_DEFAULT), 0u);
}

TEST(ArticleCode, GroupOf32AndMoreIsEscaped) {
    // Group 40, form "a": 28, then 40 in 8 bits, length 1, 'a' 1.
    //   bit 0 = 1 | 28 at 1-5 (bits 3, 4, 5) | 40 at 6-13 (bits 9, 11) | 1 at 14-18 | 1 at 19-23
    const std::vector<uint8_t> escaped = Pack(40, "a", nullptr, 0);
    EXPECT_EQ(escaped, (std::vector<uint8_t>{0x39, 0x4A, 0x08}));
    EXPECT_EQ(ReadBits(escaped, 1, 5), 28u);
    EXPECT_EQ(ReadBits(escaped, 6, 8), 40u);

    // Group 32 is the first that needs the escape, 31 the last that does not.
    const std::vector<uint8_t> g32 = Pack(32, "a", nullptr, 0);
    EXPECT_EQ(ReadBits(g32, 1, 5), 28u);
    EXPECT_EQ(ReadBits(g32, 6, 8), 32u);
    EXPECT_EQ(ReadBits(g32, 14, 5), 1u);
    const std::vector<uint8_t> g31 = Pack(31, "a", nullptr, 0);
    EXPECT_EQ(ReadBits(g31, 1, 5), 31u);
    EXPECT_EQ(ReadBits(g31, 6, 5), 1u);
    EXPECT_EQ(ReadBits(g31, 11, 5), 1u);
    const std::vector<uint8_t> g255 = Pack(255, "a", nullptr, 0);
    EXPECT_EQ(ReadBits(g255, 6, 8), 255u);

    EXPECT_NE(ComputeArticleCodeFromForms(32, "a", nullptr, 0),
              ComputeArticleCodeFromForms(0, "a", nullptr, 0));
}

TEST(ArticleCode, LengthOf28IsAnUnescaped28) {
    // A text of 28 letters: its length is the plain symbol 28, so the symbol after it (the
    // first letter) takes 8 bits. In the text code the shared length 28 comes again, and the
    // rest length 0 behind it takes 8 bits too.
    const std::string text(28, 'b');
    const std::vector<uint8_t> bytes = Pack(0, text.c_str(), text.c_str(), 1);
    EXPECT_EQ(ReadBits(bytes, 0, 1), 1u);
    EXPECT_EQ(ReadBits(bytes, 1, 5), 0u);
    EXPECT_EQ(ReadBits(bytes, 6, 5), 28u);
    EXPECT_EQ(ReadBits(bytes, 11, 8), 2u);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(ReadBits(bytes, 19 + 5 * i, 5), 2u) << i;
    EXPECT_EQ(ReadBits(bytes, 154, 5), 28u);
    // Bits 159 to 166 hold the 8-bit 0 and are dropped with the trailing zero byte.
    EXPECT_EQ(bytes.size(), 20u);

    // 27 letters: every symbol 5 bits.
    const std::string shorter(27, 'b');
    const std::vector<uint8_t> plain = Pack(0, shorter.c_str(), shorter.c_str(), 1);
    EXPECT_EQ(ReadBits(plain, 6, 5), 27u);
    EXPECT_EQ(ReadBits(plain, 11, 5), 2u);
    EXPECT_EQ(ReadBits(plain, 16, 5), 2u);
}

TEST(ArticleCode, LengthOf32AndMoreIsEscaped) {
    const std::string text(40, 'a');
    const std::vector<uint8_t> bytes = Pack(0, text.c_str(), text.c_str(), 1);
    EXPECT_EQ(ReadBits(bytes, 6, 5), 28u);
    EXPECT_EQ(ReadBits(bytes, 11, 8), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ReadBits(bytes, 19 + 5 * i, 5), 1u) << i;
    EXPECT_EQ(ReadBits(bytes, 219, 5), 28u); // the shared length, escaped as well
    EXPECT_EQ(ReadBits(bytes, 224, 8), 40u);

    const std::string longest(VELT_CODE_MAX_TEXT, 'a');
    EXPECT_NE(ComputeTextCode(longest.c_str(), nullptr, nullptr), 0u);
    const std::string tooLong(VELT_CODE_MAX_TEXT + 1, 'a');
    uint32_t code = 5, second = 5;
    EXPECT_EQ(ComputeTextCode(tooLong.c_str(), &code, &second), 0u);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(ComputeArticleCodeFromForms(0, tooLong.c_str(), nullptr, 0), 0u);
}

TEST(ArticleCode, ShiftEscapeAndHyphen) {
    // "Ab-\xE9" in the Latin alphabet (3 of 4 bytes below 0x80): group 0, length 4,
    // shift 27 + 1, 'b' 2, hyphen 26, escape 28 + the raw byte 0xE9 in 8 bits.
    const std::vector<uint8_t> latin = Pack(0, "Ab-\xE9", nullptr, 0);
    const uint32_t expected[] = {0, 4, 27, 1, 2, 26, 28};
    int position = 1;
    EXPECT_EQ(ReadBits(latin, 0, 1), 1u);
    for (uint32_t symbol : expected) {
        EXPECT_EQ(ReadBits(latin, position, 5), symbol) << position;
        position += 5;
    }
    EXPECT_EQ(ReadBits(latin, position, 8), 0xE9u);

    // The same letters in a mostly Cyrillic form: the Latin letters have no symbol there.
    // "\x8A" К (shift + 10), 'x' raw, "ы" 0xEB raw, "-" 26.
    const std::vector<uint8_t> cyrillic = Pack(0, "\x8Ax\xEB\xE2-", nullptr, 0);
    EXPECT_EQ(ReadBits(cyrillic, 0, 1), 0u);
    EXPECT_EQ(ReadBits(cyrillic, 6, 5), 5u);
    EXPECT_EQ(ReadBits(cyrillic, 11, 5), 27u);
    EXPECT_EQ(ReadBits(cyrillic, 16, 5), 10u);
    EXPECT_EQ(ReadBits(cyrillic, 21, 5), 28u);
    EXPECT_EQ(ReadBits(cyrillic, 26, 8), uint32_t('x'));
    EXPECT_EQ(ReadBits(cyrillic, 34, 5), 28u);
    EXPECT_EQ(ReadBits(cyrillic, 39, 8), 0xEBu);
    EXPECT_EQ(ReadBits(cyrillic, 47, 5), 18u);
    EXPECT_EQ(ReadBits(cyrillic, 52, 5), 26u);

    // The second form follows the first form's alphabet.
    const std::vector<uint8_t> mixed = Pack(0, "\xAA\xAE\xE2",
                                            "\xAA\xAE"
                                            "a",
                                            1);
    EXPECT_EQ(ReadBits(mixed, 26, 5), 2u);  // shared length
    EXPECT_EQ(ReadBits(mixed, 31, 5), 1u);  // rest length
    EXPECT_EQ(ReadBits(mixed, 36, 5), 28u); // 'a' has no Cyrillic symbol
    EXPECT_EQ(ReadBits(mixed, 41, 8), uint32_t('a'));
}

TEST(ArticleCode, EqualInputsGiveEqualCodes) {
    const char word[] = "\xA4\xAE\xAC"; // дом
    const char forms[][8] = {"\xA4\xAE\xAC\xA0", "\xA4\xAE\xAC\xE3", "-"};
    for (const char* second : forms) {
        // Built from separate copies of the texts.
        std::string a1 = word, a2 = second, b1 = word, b2 = second;
        EXPECT_EQ(ComputeArticleCodeFromForms(7, a1.c_str(), a2.c_str(), 0),
                  ComputeArticleCodeFromForms(7, b1.c_str(), b2.c_str(), 0));
    }
    // No second form, an empty one and one equal to the first are all left out.
    const uint32_t alone = ComputeArticleCodeFromForms(7, word, nullptr, 0);
    EXPECT_NE(alone, 0u);
    EXPECT_EQ(ComputeArticleCodeFromForms(7, word, "", 0), alone);
    EXPECT_EQ(ComputeArticleCodeFromForms(7, word, word, 0), alone);

    // Every part of the input counts.
    EXPECT_NE(ComputeArticleCodeFromForms(7, word, forms[0], 0), alone);
    EXPECT_NE(ComputeArticleCodeFromForms(7, word, forms[0], 0),
              ComputeArticleCodeFromForms(7, word, forms[1], 0));
    EXPECT_NE(ComputeArticleCodeFromForms(8, word, nullptr, 0), alone);
    EXPECT_NE(ComputeArticleCodeFromForms(7, word, nullptr, 1), alone);
    // The text code writes the text twice, so it is not the code of the form alone.
    EXPECT_NE(ComputeTextCode(word, nullptr, nullptr),
              ComputeArticleCodeFromForms(0, word, nullptr, 0));
    EXPECT_EQ(ComputeTextCode(word, nullptr, nullptr), ComputeTextCode(word, nullptr, nullptr));
    EXPECT_NE(ComputeTextCode(word, nullptr, nullptr), ComputeTextCode(forms[0], nullptr, nullptr));
}

TEST(ArticleCode, Refusals) {
    uint8_t room[4];
    EXPECT_EQ(PackArticleCodeBytes(-1, "a", nullptr, 0, room, 4), -1);
    EXPECT_EQ(PackArticleCodeBytes(256, "a", nullptr, 0, room, 4), -1);
    EXPECT_EQ(PackArticleCodeBytes(0, nullptr, nullptr, 0, room, 4), -1);
    EXPECT_EQ(PackArticleCodeBytes(0, "a", nullptr, 1, room, 4), -1);
    EXPECT_EQ(PackArticleCodeBytes(0, "a", nullptr, 0, nullptr, 4), -1);
    EXPECT_EQ(PackArticleCodeBytes(0, "abcdefgh", nullptr, 0, room, 4), -1); // 51 bits
    EXPECT_EQ(PackArticleCodeBytes(0, "abcd", nullptr, 0, room, 4), 4);      // 31 bits
    EXPECT_EQ(ComputeArticleCodeFromForms(-2, "a", nullptr, 0), 0u);
    EXPECT_EQ(ComputeArticleCodeFromForms(0, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(ComputeArticleCodeFromForms(0, "a", nullptr, 2), 0u);
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(HashArticleCodeBytes(bytes, 3, 2), 0u);
    EXPECT_EQ(HashArticleCodeBytes(nullptr, 3, 0), 0u);
    uint32_t code = 9, second = 9;
    EXPECT_EQ(ComputeTextCode(nullptr, &code, &second), 0u);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(second, 0u);
}

} // namespace
