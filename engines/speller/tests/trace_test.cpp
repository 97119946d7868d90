// The word trace through the session set over the invented test dictionary: every seam of a
// word's way writes its line, a known word comes back correct from the vocabulary search, a
// misspelling comes back with no readings and is reported, and a suggestion's candidates are
// traced as the check accepts them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/trace.h"
#include "engines/speller/api/exports.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"

namespace velt::test {
namespace {

class TracedSession : public ::testing::Test {
protected:
    void SetUp() override {
        path = scratch.file("main.lex");
        ASSERT_TRUE(WriteSpellerDictionary(path, options));
        const SpellerInitParams params = {0x03000000};
        ASSERT_EQ(SpellerInit(&session, &params), 0u);
        const std::u16string wide(path.begin(), path.end());
        SpellerLexInfo info = {wide.c_str(), 0, kLexMain, 0};
        SpellerLexRecord record = {};
        ASSERT_EQ(SpellerOpenLex(session, &info, &record), 0u);
        main = record.handle;
    }
    void TearDown() override {
        trace::CaptureForTest(nullptr);
        if (session) {
            EXPECT_EQ(SpellerTerminate(session, 1), 0u);
        }
    }
    // The trace of one call over the text.
    std::vector<std::string> Traced(uint32_t command, const std::u16string& text) {
        std::string lines;
        trace::CaptureForTest(&lines);
        SpellerCheckInput input = {text.c_str(), &main, text.size(), 1, 0, 0, text.size()};
        result = {};
        result.strings = strings;
        result.list = list;
        result.listSize = 16;
        result.size = 256;
        status = SpellerCheck(session, command, &input, &result);
        trace::CaptureForTest(nullptr);
        std::vector<std::string> out;
        for (size_t at = 0; at < lines.size();) {
            const size_t end = lines.find('\n', at);
            out.push_back(lines.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }

    SpellerDictOptions options;
    ScratchDir scratch;
    std::string path;
    uint64_t session = 0;
    uint64_t main = 0;
    char16_t strings[300] = {};
    SpellerSuggestion list[16] = {};
    SpellerCheckResult result = {};
    uint32_t status = 0;
};

// The first line at or after from that holds every piece; npos when none does.
size_t Find(const std::vector<std::string>& lines, std::initializer_list<const char*> pieces,
            size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i) {
        bool all = true;
        for (const char* piece : pieces)
            all = all && lines[i].find(piece) != std::string::npos;
        if (all) return i;
    }
    return std::string::npos;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

TEST_F(TracedSession, AKnownWordIsTracedDownToTheUnpackerAndBackAsCorrect) {
    const std::vector<std::string> lines = Traced(2, u"green");
    ASSERT_EQ(status, 0u);
    ASSERT_EQ(result.status, 0u);
    SCOPED_TRACE(Joined(lines));
    // Down: the unpacker finds the stem; back up: readings, verdict, stage, session call.
    const size_t found = Find(lines, {"CVELT_UnPack::Find", "word=\"green\"", "answer=found"});
    ASSERT_NE(found, std::string::npos);
    const size_t forms =
        Find(lines, {"CVELT_Voc::FindWordForms", "word=\"green\"", "readings=1"}, found);
    ASSERT_NE(forms, std::string::npos);
    const size_t query = Find(lines, {"CVELT_Voc::Query", "word=\"green\"", "count=1"}, forms);
    ASSERT_NE(query, std::string::npos);
    const size_t part = Find(lines, {"LookupPartArticles", "readings=1"}, query);
    ASSERT_NE(part, std::string::npos);
    const size_t verdict = Find(lines, {"CVELT_Check::CheckByArticles", "word=\"green\""}, part);
    ASSERT_NE(verdict, std::string::npos);
    const size_t stage =
        Find(lines, {"CVELT_Speller::Verify", "step=dictionary", "answer=correct"}, verdict);
    ASSERT_NE(stage, std::string::npos);
    EXPECT_EQ(stage + 1, Find(lines, {"CSpell3::Check", "step=verify", "result=0"}, stage));
    EXPECT_EQ(stage + 2, lines.size());
}

TEST_F(TracedSession, AMisspellingFindsNoReadingsAndIsReportedByTheDictionaryStage) {
    const std::vector<std::string> lines = Traced(2, u"the grean walks");
    ASSERT_EQ(status, 0u);
    ASSERT_EQ(result.status, 1u);
    SCOPED_TRACE(Joined(lines));
    // The words before it pass as correct; it gets no reading anywhere on its way.
    EXPECT_NE(Find(lines, {"CVELT_Speller::Verify", "word=\"the\"", "answer=correct"}),
              std::string::npos);
    EXPECT_EQ(Find(lines, {"word=\"grean\"", "answer=found"}), std::string::npos);
    EXPECT_EQ(Find(lines, {"CVELT_Voc::FindWordForms", "word=\"grean\"", "readings=1"}),
              std::string::npos);
    const size_t none = Find(lines, {"CVELT_Voc::FindWordForms", "word=\"grean\"", "readings=0"});
    ASSERT_NE(none, std::string::npos);
    const size_t verdict =
        Find(lines, {"CVELT_Check::CheckByArticles", "word=\"grean\"", "answer=0x0 "}, none);
    ASSERT_NE(verdict, std::string::npos);
    const size_t stage = Find(
        lines,
        {"CVELT_Speller::Verify", "word=\"grean\"", "step=dictionary", "answer=reported-unknown"},
        verdict);
    ASSERT_NE(stage, std::string::npos);
    // The session's line names the reported range by its text; the word after it is not reached.
    EXPECT_NE(Find(lines, {"CSpell3::Check", "word=\"grean\"", "result=1", "at=4+5"}, stage),
              std::string::npos);
    EXPECT_EQ(Find(lines, {"word=\"walks\""}), std::string::npos);
}

TEST_F(TracedSession, ASuggestionsCandidatesAreTracedAsTheCheckJudgesThem) {
    const std::vector<std::string> lines = Traced(3, u"grean");
    ASSERT_EQ(status, 0u);
    SCOPED_TRACE(Joined(lines));
    EXPECT_NE(Find(lines, {"CVELT_Speller::Suggest", "word=\"green\"", "answer=offered"}),
              std::string::npos);
    EXPECT_NE(Find(lines, {"CSpell3::Check", "step=suggest"}), std::string::npos);
}

TEST_F(TracedSession, WithoutTheSwitchNothingIsTraced) {
    if (const char* asked = std::getenv("VELT_TRACE"); asked && asked[0] && asked[0] != '0')
        GTEST_SKIP() << "VELT_TRACE is set for this run";
    std::string lines;
    trace::CaptureForTest(&lines);
    trace::CaptureForTest(nullptr);
    EXPECT_FALSE(trace::On());
}

} // namespace
} // namespace velt::test
