// Readability statistics: the pairs made of chosen counters, and the counters a scripted
// check's words add.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_stats.h"
#include "testsupport/gramscript.h"

namespace velt::gram {
namespace {

std::vector<std::string> Values(const char* text, size_t size) {
    std::vector<std::string> out;
    size_t at = 0;
    for (int i = 0; i < 2 * kGramStatsPairs && at < size && text[at]; ++i) {
        const std::string s(text + at);
        if (i % 2 == 1) out.push_back(s);
        at += s.size() + 1;
    }
    return out;
}

TEST(GramStatsText, PairsOfChosenCounters) {
    GramStatsCounters fresh;
    fresh.paragraphOpen = 1; // as InitStats leaves them
    GramStatsCounters one;   // 4 words, 7 vowels in 22 letters, ending a paragraph
    one.paragraphs = 1;
    one.sentences = 1;
    one.tokens = one.words = 4;
    one.letters = 22;
    one.vowels = 7;
    one.characters = 30;
    GramStatsCounters hard; // long words, long sentences: a grade level inside the range
    hard.paragraphs = 2;
    hard.sentences = 3;
    hard.tokens = hard.words = 60;
    hard.letters = 480;
    hard.vowels = 200;
    hard.otherLetters = 150;
    hard.complexSentences = 1;
    struct Case {
        const char* name;
        GramStatsCounters counters;
        std::vector<std::string> values;
    };
    // hard: A = 200, B = 33: grade 390 * 200 + 8000 * 33 - 155900 = 186100; ease 1500000 -
    // 400000 - 660000 = 440000; complex 333000; euphony (350 * 1000 / 480) * 1000 = 729000.
    const Case cases[] = {
        {"fresh", fresh, {"0", "0", "1", "0", "0.0", "0.0", "0.0", "1.0", "100.0", "0.0", "0.0"}},
        {"one", one, {"4", "30", "1", "1", "1.0", "4.0", "5.5", "1.0", "100.0", "0.0", "31.8"}},
        {"hard", hard, {"60", "0", "2", "3", "1.5", "20.0", "8.0", "18.6", "44.0", "33.3", "72.9"}},
    };
    for (const Case& c : cases) {
        char text[kGramStatsTextSize];
        uint16_t pairs = 0;
        BuildStatsStrings(c.counters, 0, &pairs, text, sizeof text);
        EXPECT_EQ(pairs, 11) << c.name;
        EXPECT_EQ(Values(text, sizeof text), c.values) << c.name;
    }
}

TEST(GramStatsText, ABudgetTooSmallEndsTheTextAtAStringButTheCountStays) {
    GramStatsCounters counters;
    char text[20];
    std::memset(text, '#', sizeof text);
    uint16_t pairs = 0;
    BuildStatsStrings(counters, 0, &pairs, text, 12);
    EXPECT_EQ(pairs, 11);
    // "Слов" and "0" (7 bytes) fit, "Символов" (9 bytes) does not.
    EXPECT_EQ(std::string(text, 7), std::string("\x91\xAB\xAE\xA2\0"
                                                "0\0",
                                                7));
    EXPECT_EQ(text[7], '#');
}

class GramStatsAdded : public ::testing::Test {
protected:
    void SetUp() override {
        GramProcessAttach();
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        ASSERT_EQ(GramInit(&handle_, &host, nullptr, nullptr), 0);
        object_ = LookUpHandle(handle_);
        ASSERT_EQ(GramInitStats(handle_, nullptr), 0);
    }
    void TearDown() override { EXPECT_EQ(GramTerminate(handle_, nullptr), 0); }

    struct Word {
        explicit Word(std::string t, int16_t unit = 1, std::vector<int16_t> cats = {},
                      uint16_t flags = 0)
            : text(std::move(t)), unitClass(unit), categories(std::move(cats)),
              readingFlags(flags) {}
        std::string text; // code page 866
        int16_t unitClass;
        std::vector<int16_t> categories;
        uint16_t readingFlags;
        int16_t runFlags = 0;
    };
    // A scripted check of a sentence of these words, laid out as the analysis leaves them.
    void CheckSentence(const std::vector<Word>& words, uint16_t next = 20) {
        script_.bounds = {static_cast<uint16_t>(words.size()), 10, 0, next};
        const char* host = "abc def.";
        block_ = {8, 0, 1, host};
        const GramCheckOptions options = {{0, 0, 0, 1}};
        ASSERT_LE(GramCheck(handle_, 1, &options, &block_, &result_), 1);
        GramWorkspace& w = object_->Workspace();
        text_.clear();
        readings_.clear();
        w.wordCount = static_cast<uint16_t>(words.size());
        for (size_t i = 0; i < words.size(); ++i) {
            SentenceWord& s = w.words[i];
            s = SentenceWord{};
            s.workingPosition = static_cast<uint16_t>(text_.size());
            s.workingLength = static_cast<uint8_t>(words[i].text.size());
            s.unitClass = words[i].unitClass;
            s.runFlags = words[i].runFlags;
            s.firstReading = static_cast<int16_t>(readings_.size());
            s.readingCount = static_cast<uint8_t>(words[i].categories.size());
            for (int16_t category : words[i].categories) {
                SentenceReading r = {};
                r.form.group = r.second.group = category; // flagged readings read the second
                r.flags = words[i].readingFlags;
                readings_.push_back(r);
            }
            text_ += words[i].text + " ";
        }
        readings_.resize(kSentenceReadingLimit);
        w.text = text_.c_str();
        w.readings = readings_.data();
        ASSERT_EQ(GramAddStats(handle_, &result_, nullptr), 0);
    }
    const GramStatsCounters& Counters() const { return object_->StatsCounters(); }

    test::GramScript script_;
    test::ScopedGramScript slots_{script_};
    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    GramTextBlock block_ = {};
    GramCheckResult result_ = {};
    std::string text_;
    std::vector<SentenceReading> readings_;
};

TEST_F(GramStatsAdded, LettersVowelsAndParagraphsOfTheWords) {
    // "Щука" (sibilant Щ skipped), "ест" (с skipped), "15" (not word-like), "рыбу" ending the
    // line: vowels у, а, е, у = 4 (ы is none); others к, т, р, ы, б = 5; letters 4 + 3 + 4.
    Word pike{"\x99\xE3\xAA\xA0"};
    Word eats{"\xA5\xE1\xE2"};
    Word number{"15", -4};
    Word fish{"\xE0\xEB\xA1\xE3"};
    fish.runFlags = static_cast<int16_t>(kRunLineEnd);
    CheckSentence({pike, eats, number, fish}, 17);
    EXPECT_EQ(Counters().sentences, 1u);
    EXPECT_EQ(Counters().tokens, 4u);
    EXPECT_EQ(Counters().words, 3u);
    EXPECT_EQ(Counters().letters, 11u);
    EXPECT_EQ(Counters().vowels, 4u);
    EXPECT_EQ(Counters().otherLetters, 5u);
    EXPECT_EQ(Counters().characters, 17u);
    EXPECT_EQ(Counters().paragraphs, 1u);
    EXPECT_EQ(Counters().paragraphOpen, 0);
    // A Latin letter ends a word's scan.
    CheckSentence({Word{"\xA0z\xA0"}});
    EXPECT_EQ(Counters().vowels, 5u);
    EXPECT_EQ(Counters().paragraphOpen, 1);
    EXPECT_EQ(Counters().paragraphs, 1u);
}

TEST_F(GramStatsAdded, ComplexSentences) {
    const auto nouns = [](size_t n, size_t tokens) {
        std::vector<Word> words(tokens, Word{"\xA0"});
        for (size_t i = 0; i < n; ++i)
            words[i].categories = {0};
        return words;
    };
    const auto spaced = [](size_t n, size_t tokens) {
        std::vector<Word> words(tokens, Word{"\xA0", 1, {5}});
        for (size_t i = 0; i < n; ++i)
            words[i].runFlags = static_cast<int16_t>(kRunNotSingleBlank);
        return words;
    };
    struct Case {
        const char* name;
        std::vector<Word> words;
        bool complex;
    };
    const Case cases[] = {
        {"12 nouns of 12", nouns(12, 12), true},  // 120 >= 60 * 32 / 20 and >= 120
        {"11 nouns of 11", nouns(11, 11), false}, // below the floor of 60 * 2
        {"12 nouns of 30", nouns(12, 30), false}, // 120 < 60 * 50 / 20
        {"51 tokens", nouns(0, 51), true},
        {"50 tokens", nouns(0, 50), false},
        {"6 spaced of 11", spaced(6, 11), true}, // more than 11 / 5 + 3
        {"5 spaced of 11", spaced(5, 11), false},
        {"6 spaced of 10", spaced(6, 10), false}, // needs more than 10 tokens
    };
    for (const Case& c : cases) {
        ASSERT_EQ(GramInitStats(handle_, nullptr), 0);
        CheckSentence(c.words);
        EXPECT_EQ(Counters().complexSentences, c.complex ? 1u : 0u) << c.name;
    }
    // The group is that of the first reading that has one: a verb with a marked reading counts
    // in group 5 (threshold 20), so two of them in a short sentence make it complex.
    ASSERT_EQ(GramInitStats(handle_, nullptr), 0);
    Word verb{"\xA0", 1, {3, 16}, 0x01};
    CheckSentence({verb, verb});
    EXPECT_EQ(Counters().complexSentences, 0u); // 20 < 20 * 22 / 20 = 22
    ASSERT_EQ(GramInitStats(handle_, nullptr), 0);
    CheckSentence({verb, verb, verb, verb});
    EXPECT_EQ(Counters().complexSentences, 1u); // 40 >= 24 and >= 40
}

TEST_F(GramStatsAdded, TheWorkBufferGoesAfterASentenceWithoutErrors) {
    CheckSentence({Word{"\xA0"}});
    EXPECT_FALSE(object_->WorkBuffer().memory);
    EXPECT_EQ(GramAddStats(handle_, &result_, nullptr), 20);
    EXPECT_EQ(Counters().sentences, 1u);
    // The next check works with a new buffer.
    const GramCheckOptions options = {{0, 0, 0, 1}};
    EXPECT_EQ(GramCheck(handle_, 1, &options, &block_, &result_), 0);
    EXPECT_TRUE(object_->WorkBuffer().memory);
    // With errors it stays.
    GramHit hit = {};
    hit.hitClass = 2;
    script_.phases[2].hits = {hit};
    script_.phases[2].endless = true;
    CheckSentence({Word{"\xA0"}});
    EXPECT_TRUE(object_->WorkBuffer().memory);
}

TEST_F(GramStatsAdded, StatsGivesTheCountAloneOrThePairsInTheHostsCodePage) {
    char text[kGramStatsTextSize];
    std::memset(text, '#', sizeof text);
    uint16_t pairs = 0;
    EXPECT_EQ(GramStats(handle_, 1, &pairs, text, nullptr), 0);
    EXPECT_EQ(pairs, 11);
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(GramStats(handle_, 0, &pairs, text, nullptr), 0);
    size_t at = 0;
    std::vector<std::string> strings;
    for (int i = 0; i < 22; ++i) {
        strings.emplace_back(text + at);
        at += strings.back().size() + 1;
    }
    EXPECT_EQ(strings[0], "\xD1\xEB\xEE\xE2"); // Слов in 1251
    // "Число сложных фраз (в %)" with a Cyrillic с.
    EXPECT_EQ(strings[18],
              "\xD7\xE8\xF1\xEB\xEE \xF1\xEB\xEE\xE6\xED\xFB\xF5 \xF4\xF0\xE0\xE7 (\xE2 %)");
    EXPECT_EQ(strings[5], "1"); // the paragraph in progress
}

} // namespace
} // namespace velt::gram
