// The host's summary over the Summary set linked in and the test dictionary: paragraphs of
// lines, the pieces of a long paragraph, positions in UTF-16 units whatever code page 1251
// lacks, and the lines printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/velthost/tests/summaryport.h"
#include "tools/velthost/textdecode.h"
#include "word/summary/summarysection.h"
#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"
#include "testsupport/gists_fixture.h"
#include "testsupport/gram_dictionary.h"

namespace velthost {
namespace {

// The fixture runs the host's summary from end to end over an engine linked into the test. SetUp
// builds a grammar dictionary with a section of cues, saves it in a scratch directory and opens
// the engine on it; Summarise then sends a text through SummariseText and that port, and At cuts a
// reported sentence out of the text for comparison. GoogleTest makes a new fixture for each test,
// so each starts with an engine that has summarised nothing. A test that needs a second summary
// has to open another LinkedSummary on the same dictionary.
class HostSummary : public ::testing::Test {
protected:
    void SetUp() override {
        velt::test::GramDictWriter writer = velt::gram::GrammarDictionary();
        // The cues have to be in the writer before Build, which yields the bytes that are saved
        // and opened below.
        writer.Set(kGistsSectionName, velt::test::EncodeCues(velt::test::SmallCueSet()));
        dictionary_ = scratch_.file("summary.lex");
        ASSERT_TRUE(velt::test::SaveBytes(dictionary_, writer.Build()));
        ASSERT_EQ(port_.Open(dictionary_), 0u);
    }
    SummaryOutcome Summarise(const std::u16string& text, uint32_t percent) {
        SummaryOutcome outcome;
        std::string error;
        // An ASSERT returns without a value and so cannot stand in a function that returns an
        // outcome; a failure is recorded here and the test goes on with what it got.
        EXPECT_TRUE(SummariseText(text, percent, &port_, &outcome, &error)) << error;
        return outcome;
    }
    // Start and length count UTF-16 units of the original text, so they index it directly, and
    // line breaks inside a sentence are kept.
    static std::string At(const std::u16string& text, const SummarySentence& s) {
        return ToUtf8(text.substr(s.start, s.length));
    }

    // Members are destroyed in reverse order, so port_ ends its engine before the scratch
    // directory object goes.
    velt::test::ScratchDir scratch_;
    std::string dictionary_;
    LinkedSummary port_;
};

TEST_F(HostSummary, SentencesOfParagraphsOfLinesKeepTheirLinesAndColumns) {
    const std::u16string text = u"Лес был зелен. Мы пришли в лес.\r\n"
                                u"\r\n"
                                u"Лес шумел\r\n"
                                u"и лес молчал. Мы ушли.\n"
                                u"Дом стоял.\n";
    const SummaryOutcome all = Summarise(text, 101);
    EXPECT_EQ(all.stats.sentences, 5u);
    const struct {
        size_t line, column;
        const char* text;
    } expected[] = {
        {1, 1, "Лес был зелен."}, {1, 16, "Мы пришли в лес."}, {3, 1, "Лес шумел\r\nи лес молчал."},
        {4, 15, "Мы ушли."},      {5, 1, "Дом стоял."},
    };
    // The loop below indexes expected by the number of sentences found, so a different number must
    // stop the test here.
    ASSERT_EQ(all.sentences.size(), std::size(expected));
    for (size_t i = 0; i < all.sentences.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all.sentences[i].line, expected[i].line);
        EXPECT_EQ(all.sentences[i].column, expected[i].column);
        EXPECT_EQ(At(text, all.sentences[i]), expected[i].text);
    }
    const std::vector<std::string> lines = FormatSummaryReport(text, 101, all, 0.25);
    // Nine lines: key words, totals, the summary heading, five sentences at indices 3 to 7, and
    // the time.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1],
              "5 sentences, 16 words, " + std::to_string(all.stats.characters) + " characters");
    EXPECT_EQ(lines[2], "summary at 101 %: 5 sentences");
    EXPECT_EQ(lines[5], "3:1  Лес шумел и лес молчал.") << "a line break shown as a blank";
    EXPECT_EQ(lines[8], "time: 0.250 s");
    EXPECT_EQ(lines[0].rfind("key words: ", 0), 0u);
    EXPECT_NE(lines[0].find("лес"), std::string::npos) << lines[0];
    // The first half holds the sentence with the key word twice alone (an engine summarises
    // once: a second one runs it).
    LinkedSummary second;
    ASSERT_EQ(second.Open(dictionary_), 0u);
    SummaryOutcome half;
    std::string error;
    ASSERT_TRUE(SummariseText(text, 50, &second, &half, &error)) << error;
    ASSERT_EQ(half.sentences.size(), 1u);
    EXPECT_EQ(half.sentences[0].line, 3u);
}

TEST_F(HostSummary, ALongParagraphGoesInPiecesAndPositionsCountUtf16Units) {
    // A character code page 1251 lacks (two UTF-16 units) before a paragraph longer than a
    // piece: every sentence still names its own stretch of the text.
    std::u16string text = u"\U0001F600 Дом стоял.\n\n";
    const std::u16string sentence = u"Лес шумел. ";
    // The paragraph grows past twice the piece length, so its sentences cannot all fit into two
    // pieces.
    while (text.size() < 2 * kSummaryPieceUnits + 100)
        text += sentence;
    text += u"Мы ушли.";
    const SummaryOutcome all = Summarise(text, 101);
    ASSERT_GT(all.sentences.size(), 700u);
    EXPECT_EQ(all.stats.sentences, all.sentences.size());
    EXPECT_EQ(At(text, all.sentences.front()).substr(0, 4), "\xF0\x9F\x98\x80");
    // The sentences in the middle are all alike, so an offset lost at a piece boundary, or one
    // unit lost on the two-unit character in front, shows up as a wrong cut. The first and last
    // differ and are checked apart.
    for (size_t i = 1; i + 1 < all.sentences.size(); ++i) {
        ASSERT_EQ(At(text, all.sentences[i]), "Лес шумел.") << i;
    }
    EXPECT_EQ(At(text, all.sentences.back()), "Мы ушли.");
    EXPECT_EQ(all.sentences.back().line, 3u);
}

TEST_F(HostSummary, AnEmptyTextHasNoSentencesAndNoKeyWords) {
    const SummaryOutcome none = Summarise(u"", 25);
    EXPECT_TRUE(none.keyWords.empty());
    EXPECT_TRUE(none.sentences.empty());
    // The report keeps its key words line even when there is nothing to put after the label.
    EXPECT_EQ(FormatSummaryReport(u"", 25, none, 0)[0], "key words: ");
}

} // namespace
} // namespace velthost
