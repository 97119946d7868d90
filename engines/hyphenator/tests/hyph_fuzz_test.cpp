// Arbitrary bytes through the engine, the prefix search, the own-marks decoder and the table
// text conversion, with buffers of exactly the documented sizes so that the sanitizers see any
// access outside them. Seeded, so a failure repeats.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engines/hyphenator/hyph_engine.h"

namespace {

bool IsBreakMark(char c) {
    return c == '-' || c == '\xFA' || c == '\'' || c == '.';
}

// Whether text is the word's letters with at most one break mark between two of them. A mark
// byte may also be a letter of the word, so both readings are tried.
bool IsWordWithMarks(const char* text, size_t length, const char* word, size_t letters) {
    if (letters == 0) return length == 0;
    if (length == 0 || text[0] != word[0]) return false;
    if (IsWordWithMarks(text + 1, length - 1, word + 1, letters - 1)) return true;
    return letters > 1 && length > 1 && IsBreakMark(text[1]) &&
           IsWordWithMarks(text + 2, length - 2, word + 1, letters - 1);
}

std::vector<char> RandomBytes(std::mt19937& random, size_t n) {
    // Mostly letters of code page 866, so that prefixes and rules get exercised, and any byte.
    static const uint8_t common[] = {0xA0, 0xA5, 0xA8, 0xAE, 0xAD, 0xE0, 0xE1, 0xE2, 0xAF, 0xA2,
                                     0xA7, 0xEA, 0xEC, 0xA9, 0xD8, 0xC8, 0xDB, 0x27, 0x2D, 0x80};
    std::vector<char> bytes(n);
    for (char& b : bytes)
        b = static_cast<char>(random() % 2 ? common[random() % sizeof common] : random() % 256);
    return bytes;
}

TEST(Fuzz, EngineStaysInItsBuffersAndKeepsTheLetters) {
    std::mt19937 random(8104);
    for (int round = 0; round < 60000; ++round) {
        int n = static_cast<int>(random() % 44) - 2;
        size_t size = n > 0 ? static_cast<size_t>(n) : 0;
        // The word buffer has exactly n bytes and no terminator after them: the engine must not
        // read past n, nor past a NUL inside.
        std::vector<char> word = RandomBytes(random, size);
        const char* text = word.empty() ? "" : word.data();
        size_t outSize = n >= 1 && n <= kHyphMaxLetters ? 2 * size : 1;
        std::vector<char> out(outSize, 'x');
        ASSERT_EQ(ApplyHyphenationRules(n, text, out.data()), out.data());
        size_t length = strnlen(out.data(), out.size());
        ASSERT_LT(length, out.size()) << "no terminator inside 2n bytes";
        if (n < 1 || n > kHyphMaxLetters) {
            ASSERT_EQ(length, 0u);
            continue;
        }
        size_t letters = strnlen(word.data(), size);
        ASSERT_TRUE(IsWordWithMarks(out.data(), length, word.data(), letters)) << "round " << round;
    }
}

TEST(Fuzz, PrefixSearchAndMarksDecoderTakeAnyBytes) {
    std::mt19937 random(1758);
    for (int round = 0; round < 20000; ++round) {
        size_t n = random() % 41;
        std::vector<char> bytes = RandomBytes(random, n);
        std::vector<uint8_t> w(bytes.begin(), bytes.end());
        HyphPrefixRecord record{};
        if (FindPrefixRecord(w.data(), static_cast<int>(n), &record)) {
            ASSERT_LE(record.keyLength, n);
            ASSERT_LE(record.prefixLength, record.keyLength);
        }
        HyphPrefixState state{};
        state.searchOn = true;
        state.notChain = random() % 2 == 0;
        FindWordPrefix(state, w.data(), static_cast<int>(n));
        if (state.found) {
            ASSERT_GT(state.prefixLength, 0);
        }

        HyphPrefixMark marks[8];
        int count = DecodePrefixMarks(w.data(), static_cast<int>(n), marks, 8);
        ASSERT_GE(count, 0);
        ASSERT_LE(count, 8);
        ASSERT_LE(PrefixMarkBytes(w.data(), static_cast<int>(n)), static_cast<int>(n));
    }
}

TEST(Fuzz, TableTextConversionRefusesWhatItCannotStore) {
    std::mt19937 random(866);
    for (int round = 0; round < 20000; ++round) {
        std::vector<char> bytes = RandomBytes(random, random() % 24);
        bytes.push_back('\0');
        uint8_t out[16];
        int n = HyphCodeFromUtf8(bytes.data(), out, static_cast<int>(sizeof out));
        ASSERT_GE(n, -1);
        ASSERT_LE(n, 16);
    }
    uint8_t out[4];
    EXPECT_EQ(HyphCodeFromUtf8("\xD0", out, 4), -1) << "a cut sequence";
    EXPECT_EQ(HyphCodeFromUtf8("abcde", out, 4), -1) << "no room";
    EXPECT_EQ(HyphCodeFromUtf8("\xD0\xB0\xD1\x8F\xC2\xB7", out, 4), 3);
    EXPECT_EQ(out[0], 0xA0);
    EXPECT_EQ(out[1], 0xEF);
    EXPECT_EQ(out[2], 0xFA);
}

} // namespace
