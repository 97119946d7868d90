// The engine through the whole calling order over the test dictionary, the lemmas from a finder
// that takes every word form as its own lemma: the key-word list, the summary's records against
// the intake's sentences, the level's subsets, and delivery in pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "word/summary/keywords.h"
#include "word/summary/selection.h"
#include "word/summary/summarysection.h"
#include "word/summary/tests/summaryengine.h"

namespace summarytest {
namespace {

uint32_t OwnLemma(void*, const char* word, int32_t caseFlags, int32_t count, LemmaCandidate* out,
                  char* buffer, uint32_t size) {
    const size_t length = std::strlen(word);
    if (length + 2 > size) return 0;
    std::memcpy(buffer, word, length + 1);
    // As a dictionary would: the first word of a sentence has a lower-case lemma.
    if (caseFlags == kCaseSentenceInitial) buffer[0] = char(ToLower866(uint8_t(buffer[0])));
    out[0] = LemmaCandidate{buffer, count, 0};
    return 1;
}

class Delivery : public SummaryEngine {
protected:
    // The text sent as one paragraph and the end of the document; the sentences recorded.
    std::vector<SentenceRecord> Read(const std::string& utf8) {
        EXPECT_EQ(Feed(utf8, 0, kPieceParagraphEnd).result, VELT_OK);
        EXPECT_EQ(
            engine_->ProcessBuffer("", int32_t(utf8.size()), 0, 0, &consumed_, kPieceDocumentEnd),
            VELT_OK);
        return Records();
    }
    // Every record of classes 0 to highest, read two at a time.
    std::vector<SummaryRecord> Level(uint8_t highest) {
        std::vector<SummaryRecord> all;
        SummaryRecord records[2];
        uint32_t count = 0;
        int32_t end = 0;
        while (end == 0) {
            EXPECT_EQ(engine_->GetSummary(0, highest, records, sizeof records, &count, &end),
                      VELT_OK);
            if (::testing::Test::HasFailure()) break;
            all.insert(all.end(), records, records + count);
        }
        return all;
    }
    uint16_t consumed_ = 0;
};

TEST_F(Delivery, WholeOrderGivesSentencesOfTheTextByLevel) {
    engine_->SetLemmaFinder(OwnLemma, nullptr);
    const std::vector<SentenceRecord> sentences =
        Read("Лес был зелен. Мы пришли в лес. Лес шумел и лес молчал. Мы ушли. Дом стоял.");
    ASSERT_EQ(sentences.size(), 5u);
    char list[321];
    ASSERT_EQ(engine_->GetKeyWords(10, 1, list, sizeof list), VELT_OK);
    EXPECT_EQ(std::string(list), velt::test::Cp1251("лес")); // four times, the most frequent
    uint8_t grade = 0;
    ASSERT_EQ(engine_->CreateSummary(25, 0, kGradeEverySentence | kHeadingRule, &grade), VELT_OK);
    EXPECT_EQ(engine_->SentenceFileName()[0], '\0');
    std::set<std::pair<int32_t, uint16_t>> known;
    for (const SentenceRecord& s : sentences)
        known.insert({s.start, s.length});
    std::vector<SummaryRecord> previous;
    for (int level = 0; level <= 101; ++level) {
        const std::vector<SummaryRecord> records = Level(uint8_t(level));
        int64_t covered = 0;
        for (const SummaryRecord& r : records)
            covered += r.length;
        if (level <= 100) {
            EXPECT_LE(covered * 100, int64_t(level) * Stats().characters) << level;
        }
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_TRUE(known.count({records[i].start, records[i].length})) << level;
            if (i > 0) {
                EXPECT_GE(records[i].start, records[i - 1].start + records[i - 1].length);
            }
        }
        for (const SummaryRecord& p : previous) {
            bool kept = false;
            for (const SummaryRecord& r : records)
                kept = kept || r.start == p.start;
            EXPECT_TRUE(kept) << "level " << level << " lost " << p.start;
        }
        previous = records;
    }
    EXPECT_EQ(previous.size(), sentences.size()); // graded on: every sentence has a class
    // The sentence holding the key word twice alone covers no more than a quarter.
    const std::vector<SummaryRecord> quarter = Level(25);
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_EQ(quarter.front().start, sentences[2].start);
    EXPECT_EQ(engine_->ReleaseSummary(), VELT_OK);
}

TEST_F(Delivery, WithoutAFinderTheDictionaryGivesTheLemmas) {
    // The test dictionary has no readings for these words: each is its own lemma, as spelled,
    // and the capitalised first word shares the lemma of its lower-case form.
    const std::vector<SentenceRecord> sentences =
        Read("Лес был зелен. Мы пришли в лес. Лес шумел и лес молчал. Мы ушли. Дом стоял.");
    ASSERT_EQ(sentences.size(), 5u);
    char list[321] = "x";
    ASSERT_EQ(engine_->GetKeyWords(10, 1, list, sizeof list), VELT_OK);
    std::string first(list);
    LowerAnsiText(first.data());
    EXPECT_EQ(first, velt::test::Cp1251("лес"));
    uint8_t grade = 0;
    ASSERT_EQ(engine_->CreateSummary(25, 0, kGradeEverySentence | kHeadingRule, &grade), VELT_OK);
    const std::vector<SummaryRecord> quarter = Level(25);
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_EQ(quarter.front().start, sentences[2].start);
}

TEST_F(Delivery, ATextWithoutWordsHasTheEmptyListAndNoSummary) {
    // Numbers alone are words with no lemma: no key word either.
    for (const char* text : {"", " ... ", "12 - 15."}) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        (void)Read(text);
        char list[321] = "x";
        ASSERT_EQ(engine_->GetKeyWords(10, 1, list, sizeof list), VELT_OK);
        EXPECT_EQ(list[0], '\0');
        uint8_t grade = 77;
        ASSERT_EQ(engine_->CreateSummary(25, 0, kGradeEverySentence, &grade), VELT_OK);
        EXPECT_EQ(grade, 0);
        EXPECT_TRUE(Level(101).empty());
    }
}

} // namespace
} // namespace summarytest
