// The French character class: accent ties sorted from the end of the word, accents dropped
// from capitals, words matched with accent-less capitals, and the aspirated-h codes read as h.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/charclass/chareuro.h"

namespace {

// Internal codes: É 0xBC, é 0xBD, ô 0xD1, Ä 0xB4, Ñ 0xDD, aspirated H 0xDC and h 0xE0.
class CharFraTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateCharFra(nullptr, &chars_, 0), VELT_OK); }
    void TearDown() override { ReleaseAndClear(&chars_); }
    std::string Normalized(const char* text, uint32_t flags, int32_t size = 64) {
        char out[64];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(chars_->Normalize(text, out, size, flags), out);
        return out;
    }
    std::string Key(const char* word) {
        char key[64];
        uint32_t size = sizeof key;
        EXPECT_EQ(chars_->MakeSortKey(word, nullptr, key, &size), VELT_OK);
        return key;
    }
    CVELT_IChar* chars_ = nullptr;
};

TEST_F(CharFraTest, AccentTiesSortFromTheEndOfTheWord) {
    // cote, côte, coté, côté: folded alike, so the last letters decide first.
    const char* const kOrder[] = {"cote", "c\xD1te", "cot\xBD", "c\xD1t\xBD"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chars_->CompareText(kOrder[i], kOrder[i]), 0);
        for (int j = i + 1; j < 4; ++j) {
            SCOPED_TRACE(std::to_string(i) + " < " + std::to_string(j));
            EXPECT_LT(chars_->CompareText(kOrder[i], kOrder[j]), 0);
            EXPECT_GT(chars_->CompareText(kOrder[j], kOrder[i]), 0);
            // The sort keys order the words alike.
            EXPECT_LT(Key(kOrder[i]), Key(kOrder[j]));
        }
    }
    // Folded differences come first: côte before cotes although its accent sorts later.
    EXPECT_LT(chars_->CompareText("c\xD1te", "cotes"), 0);
    EXPECT_GT(chars_->CompareText("cotes", "cot\xBD"), 0);
    // A tie over the shorter length: the texts are equal as far as compared from the end.
    EXPECT_EQ(chars_->CompareText("", ""), 0);
}

TEST_F(CharFraTest, NormalizeDropsTheAccentsOfFrenchCapitals) {
    const struct {
        const char* text;
        uint32_t flags;
        const char* expected;
    } kCases[] = {
        {"\xBC"
         "COLE",
         0x8000, "ECOLE"},
        {"\xBD"
         "cole",
         0x8000,
         "\xBD"
         "cole"},                         // small letters keep their accents
        {"\xBC\xBD", 0x9000, "E\xBD"},    // 0x8000 wins over the base flags
        {"\xB4\xDD", 0x8000, "\xB4\xDD"}, // Ä and Ñ are not French capitals
        {"\xBC\xBD", 0x1000, "Ee"},       // the base's, masked to 0x3000
        {"\xBC\xBD", 0x5000, "Ee"},
        {"\xBC\xBD", 0x4000, "\xBC\xBD"},
        {"\xBC\xBD", 0, "\xBC\xBD"},
        {"\xDC\xBD"
         "ros",
         0,
         "H\xBD"
         "ros"}, // aspirated h as the plain letter
        {"\xE0\xBD"
         "ros",
         0x8000,
         "h\xBD"
         "ros"},
        {"\xE0\xBD"
         "ros",
         0x1000, "heros"},
        {"a\xE0", 0, "a\xE0"}, // only at the start
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Normalized(c.text, c.flags), c.expected) << c.text << " " << c.flags;
    EXPECT_EQ(Normalized("\xBC"
                         "COLE",
                         0x8000, 3),
              "EC");
    EXPECT_EQ(Normalized(nullptr, 0x8000), "");
}

TEST_F(CharFraTest, CompareWordsAcceptsAccentLessCapitals) {
    const std::string long64(64, 'a'), long63(63, 'a');
    const struct {
        std::string text, dictionary;
        uint32_t flags;
        uint32_t expected;
    } kCases[] = {
        {"ECOLE",
         "\xBD"
         "cole",
         0x8000, 0x10008000},
        {"ecole",
         "\xBD"
         "cole",
         0x8000, 0}, // a small letter does not stand for é
        {"ecole",
         "\xBD"
         "cole",
         0x1000, 0x10001000},
        {"ecole",
         "\xBD"
         "cole",
         0x2000, 0x10002000},
        {"\xBD"
         "col\xBD",
         "\xBD"
         "cole",
         0x1000, 0}, // an accented text word matches only itself
        {"\xBD"
         "cole",
         "\xBD"
         "cole",
         0, 0x10000000},
        {"\xBC"
         "COLE",
         "\xBD"
         "cole",
         0, 0x10000000}, // case folded
        {"\xBC"
         "COLE",
         "\xBD"
         "cole",
         0x20, 0}, // case kept
        {"ECOLE",
         "\xBD"
         "cole",
         0x8020, 0},
        {"ECOLE",
         "\xBD"
         "cole",
         0, 0}, // no flag of 0xB000
        {"ecole",
         "\xBD"
         "cole",
         0, 0},
        {"ECOLES",
         "\xBD"
         "cole",
         0x8000, 0}, // one word ends first
        {"ECOLE",
         "\xBD"
         "coles",
         0x8000, 0},
        {"ECOLA",
         "\xBD"
         "cole",
         0x8000, 0},
        {"h\xBD"
         "ros",
         "\xE0\xBD"
         "ros",
         0, 0x10000000}, // the aspirated h compares as h
        {"HEROS",
         "\xE0\xBD"
         "ros",
         0x8000, 0x10008000},
        {"\xE0\xBD"
         "ros",
         "h\xBD"
         "ros",
         0x20, 0x10000000},
        {"\xDC\xBD"
         "ros",
         "H\xBD"
         "ros",
         0x20, 0x10000000},
        {long64, long64, 0, 0},
        {long63, long63, 0, 0x10000000},
        {long63, long64, 0x8000, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(chars_->CompareWords(c.text.c_str(), c.dictionary.c_str(), c.flags), c.expected)
            << c.text << " / " << c.dictionary << " " << std::hex << c.flags;
    EXPECT_EQ(chars_->CompareWords(nullptr, "a", 0x8000), 0u);
}

} // namespace
