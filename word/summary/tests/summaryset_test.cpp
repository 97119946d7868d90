// The Summary set over the test dictionary: the calling order through handles, the answers for
// missing and dead handles, two live handles at once, and the user dictionary's path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_dic.h"
#include "word/summary/selection.h"
#include "word/summary/summaryset.h"
#include "word/summary/tests/summaryengine.h"

namespace summarytest {
namespace {

using namespace summaryset;
using summaryapi::kNoHandle;

// Five sentences of 3, 4, 5, 2 and 2 words, which are the 5 sentences and 16 words the statistics
// check expects. The word лес stands in the first three, and twice only in the third.
const char kForest[] =
    "Лес был зелен. Мы пришли в лес. Лес шумел и лес молчал. Мы ушли. Дом стоял.";
// Its outcome has to differ from the forest's, or the interleaving test could not tell when one
// handle answers with the other's state.
const char kCity[] = "Город спал. Город проснулся рано. Река текла. В городе шумно.";

// What a whole run through the set gives.
struct Outcome {
    // The list as the set wrote it, in code page 1251 and with its letter case kept; a test that
    // compares words lowers a copy.
    std::string keyWords;
    uint8_t level = 0;
    std::vector<std::pair<int32_t, uint16_t>> records; // classes 0 to 50, in order
    bool operator==(const Outcome& other) const {
        return keyWords == other.keyWords && level == other.level && records == other.records;
    }
};

// Each test gets its own dictionary file in a scratch directory. Handles from Open are kept in
// open_ and ended in TearDown, which googletest also runs after a failed ASSERT, so a test may
// stop at any line without leaving an engine behind.
class SummarySet : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> section = velt::test::EncodeCues(velt::test::SmallCueSet());
        path_ = SaveDictionary(scratch_, "summary.lex", &section);
    }
    void TearDown() override {
        for (uint32_t handle : open_)
            (void)SummaryTerminate(handle); // a handle a test terminated answers 6
    }
    // The checks are EXPECT because ASSERT returns without a value and so compiles only in void
    // functions. For the same reason Feed, Summarise and Read are void and give their results
    // through a pointer.
    uint32_t Open() {
        uint32_t handle = 0xDEAD;
        EXPECT_EQ(SummaryInit(&handle, nullptr), 0u);
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(SummaryOpenMdt(handle, path_.c_str()), 0u);
        // Reached even when a check above failed, so TearDown still ends a handle whose dictionary
        // did not open.
        open_.push_back(handle);
        return handle;
    }
    // One paragraph and the end of the document.
    static void Feed(uint32_t handle, const char* utf8) {
        // In code page 1251 each letter is one byte, so sizes and positions count letters. The
        // size goes to the set in 16 bits: a text above 65535 bytes would be cut by the cast and
        // fail the check of consumed.
        const std::string text = velt::test::Cp1251(utf8);
        uint16_t consumed = 0;
        ASSERT_EQ(SummaryProcessBuffer(handle, text.c_str(), 0, uint16_t(text.size()), 0, &consumed,
                                       summaryapi::kPieceParagraphEnd),
                  0u);
        // With the paragraph end marked, the set has to take every byte. A plain piece may leave a
        // rest to be sent again, as the interleaving test does.
        ASSERT_EQ(consumed, text.size());
        // The end of the document is an empty piece. Its position is the length already sent, so
        // the positions run on without a gap.
        ASSERT_EQ(SummaryProcessBuffer(handle, "", int32_t(text.size()), 0, 0, &consumed,
                                       summaryapi::kPieceDocumentEnd),
                  0u);
    }
    // Needs a handle whose document has ended, and works once for it: a second
    // SummaryCreateSummary answers VELT_E_NOT_AVAILABLE.
    static void Summarise(uint32_t handle, Outcome* out) {
        // Starts as x so that a call which answers 0 but writes nothing shows up as a wrong key
        // word and not as an empty list.
        char list[321] = "x";
        ASSERT_EQ(SummaryGetKeyWords(handle, 10, 1, list, sizeof list), 0u);
        out->keyWords = list;
        ASSERT_EQ(SummaryCreateSummary(handle, 25, summaryapi::kUnitPercent,
                                       kGradeEverySentence | kHeadingRule, &out->level),
                  0u);
    }
    // The records of classes 0 to 50, one a call as the add-in reads them.
    static void Read(uint32_t handle, Outcome* out) {
        // The first test reads into an Outcome that already holds records; without the clear the
        // second pass would be added to the first.
        out->records.clear();
        // Only the done flag ends the loop. A failing call leaves through ASSERT, so an error
        // cannot keep it turning.
        for (int32_t done = 0; done == 0;) {
            summaryapi::Record record{};
            // There is room for one record, so 9 is an impossible answer: a call that leaves count
            // alone fails the check below.
            uint32_t count = 9;
            ASSERT_EQ(SummaryGetSummary(handle, 0, 50, &record, sizeof record, &count, &done), 0u);
            ASSERT_LE(count, 1u);
            // The last call may set done with or without a record, so the count and not the flag
            // decides whether there is one to keep.
            if (count == 1) out->records.push_back({record.start, record.length});
        }
    }
    // Runs one text through a fresh handle. The handle stays open until TearDown, so in the
    // interleaving test these earlier engines are still live beside the two being compared.
    Outcome Alone(const char* text) {
        Outcome outcome;
        const uint32_t handle = Open();
        Feed(handle, text);
        Summarise(handle, &outcome);
        Read(handle, &outcome);
        return outcome;
    }

    velt::test::ScratchDir scratch_;
    std::string path_;
    std::vector<uint32_t> open_;
};

TEST_F(SummarySet, TheCallingOrderGivesKeyWordsStatisticsAndTheSummary) {
    const uint32_t handle = Open();
    // A null path means no user dictionary and is answered with 0, not as an error.
    EXPECT_EQ(SummaryOpenUdvelt(handle, nullptr), 0u);
    // The sevens make clearing visible: asked before the document has ended, the call is refused
    // but still has to zero the record.
    summaryapi::Stats stats{7, 7, 7};
    EXPECT_EQ(SummaryGetDocStats(handle, &stats), uint32_t(VELT_E_NOT_AVAILABLE));
    EXPECT_EQ(stats.sentences + stats.words + stats.characters, 0u) << "cleared before the end";
    Feed(handle, kForest);
    ASSERT_EQ(SummaryGetDocStats(handle, &stats), 0u);
    EXPECT_EQ(stats.sentences, 5u);
    EXPECT_EQ(stats.words, 16u);
    Outcome outcome;
    Summarise(handle, &outcome);
    // Only a copy is lowered, since the letter case of the list is not part of what is checked
    // here. The compare covers the whole string, so лес must be the only key word.
    std::string first = outcome.keyWords;
    LowerAnsiText(first.data());
    EXPECT_EQ(first, velt::test::Cp1251("лес"));
    // A second summary is out of order.
    uint8_t level = 0;
    EXPECT_EQ(SummaryCreateSummary(handle, 25, 0, 3, &level), uint32_t(VELT_E_NOT_AVAILABLE));
    Read(handle, &outcome);
    const std::string text = velt::test::Cp1251(kForest);
    // The sentence with the key word twice is the best and the only one of the first half.
    const int32_t third = int32_t(text.find(velt::test::Cp1251(" Лес шумел")));
    ASSERT_EQ(outcome.records.size(), 1u);
    // The first sentence fills bytes 0 to 13 and the second 14 to 30, so third is 31. That is the
    // blank before the word: a sentence's record starts at the blank that separates it from the
    // one before.
    EXPECT_EQ(outcome.records[0].first, third);
    // After the done flag a pass starts again from the first sentence of the range.
    Outcome again = outcome;
    Read(handle, &again);
    EXPECT_EQ(again.records, outcome.records);
    // The closing calls run in the reverse of the opening order, and each answers 0. TearDown then
    // terminates the handle once more, which does no harm.
    EXPECT_EQ(SummaryReleaseSummary(handle), 0u);
    EXPECT_EQ(SummaryCloseUdvelt(handle), 0u);
    EXPECT_EQ(SummaryCloseMdt(handle), 0u);
    EXPECT_EQ(SummaryTerminate(handle), 0u);
    EXPECT_EQ(SummaryTerminate(handle), kNoHandle) << "dead after Terminate";
}

TEST_F(SummarySet, MissingUnknownAndDeadHandlesAnswerSixAndTouchNothing) {
    const uint32_t live = Open();
    const uint32_t dead = Open();
    ASSERT_EQ(SummaryTerminate(dead), 0u);
    // Opened after the termination, when a set that gave freed numbers out again would return dead
    // here, and the calls below would reach a live engine.
    const uint32_t reopened = Open();
    EXPECT_GT(reopened, dead) << "a handle is never given twice";
    // The three ways to have no engine: the number no open handle has, one far beyond those given
    // out here, and one whose engine is gone.
    for (const uint32_t handle : {0u, live + 1000, dead}) {
        SCOPED_TRACE(handle);
        // Every output starts with a recognisable value, so anything a refused call writes is seen
        // by the checks at the end of the loop.
        summaryapi::Stats stats{7, 7, 7};
        summaryapi::Record record{1, 2, 3, 4};
        char list[4] = "abc";
        uint16_t consumed = 77;
        uint8_t level = 77;
        uint32_t count = 77;
        int32_t done = 77;
        EXPECT_EQ(SummaryTerminate(handle), kNoHandle);
        EXPECT_EQ(SummaryOpenMdt(handle, path_.c_str()), kNoHandle);
        EXPECT_EQ(SummaryCloseMdt(handle), kNoHandle);
        EXPECT_EQ(SummaryOpenUdvelt(handle, "user.udr"), kNoHandle);
        EXPECT_EQ(SummaryCloseUdvelt(handle), kNoHandle);
        EXPECT_EQ(SummaryProcessBuffer(handle, "A.", 0, 2, 0, &consumed, 2), kNoHandle);
        EXPECT_EQ(SummaryGetDocStats(handle, &stats), kNoHandle);
        EXPECT_EQ(SummaryGetKeyWords(handle, 10, 1, list, sizeof list), kNoHandle);
        EXPECT_EQ(SummaryCreateSummary(handle, 25, 0, 3, &level), kNoHandle);
        EXPECT_EQ(SummaryGetSummary(handle, 0, 101, &record, sizeof record, &count, &done),
                  kNoHandle);
        // The one call in this loop that answers 0 and not kNoHandle: with no engine there is no
        // summary to release.
        EXPECT_EQ(SummaryReleaseSummary(handle), 0u);
        EXPECT_EQ(stats.words, 7u);
        EXPECT_EQ(record.grade, 3);
        EXPECT_STREQ(list, "abc");
        // One compare for four outputs: 77 left in each gives 308.
        EXPECT_EQ(consumed + level + count + done, 4 * 77);
    }
    // The live engine is untouched by all this.
    ASSERT_NE(EngineOfHandle(live), nullptr);
    EXPECT_EQ(EngineOfHandle(live)->State(), EngineState::Ready);
    EXPECT_EQ(SummaryInit(nullptr, nullptr), uint32_t(VELT_E_BAD_ARGUMENT));
}

TEST_F(SummarySet, NullRecordsAndAnUnknownUnitAreRefused) {
    const uint32_t handle = Open();
    Feed(handle, kForest);
    // The document has ended, so the numbers are available and only the null pointer can cause
    // this refusal.
    EXPECT_EQ(SummaryGetDocStats(handle, nullptr), uint32_t(VELT_E_NOT_AVAILABLE));
    char list[321];
    ASSERT_EQ(SummaryGetKeyWords(handle, 10, 1, list, sizeof list), 0u);
    // 65536 would be percent in 16 bits: it stays an unknown unit.
    uint8_t level = 77;
    EXPECT_EQ(SummaryCreateSummary(handle, 25, 0x10000, 3, &level), uint32_t(VELT_E_NOT_AVAILABLE));
    // The first handle never got a summary, so a second one is taken all the way. The refusals
    // below then come from the null pointers and not from a call out of order.
    const uint32_t other = Open();
    Feed(other, kForest);
    ASSERT_EQ(SummaryGetKeyWords(other, 10, 1, list, sizeof list), 0u);
    ASSERT_EQ(SummaryCreateSummary(other, 25, 0, 3, &level), 0u);
    uint32_t count = 0;
    int32_t done = 0;
    EXPECT_EQ(SummaryGetSummary(other, 0, 101, nullptr, 8, &count, &done),
              uint32_t(VELT_E_NOT_AVAILABLE));
    summaryapi::Record record{};
    EXPECT_EQ(SummaryGetSummary(other, 0, 101, &record, sizeof record, nullptr, &done),
              uint32_t(VELT_E_NOT_AVAILABLE));
}

TEST_F(SummarySet, TwoLiveHandlesInterleavedGiveWhatEachGivesAlone) {
    const Outcome forest = Alone(kForest);
    const Outcome city = Alone(kCity);
    // The precondition of the whole test: with equal outcomes, mixed-up engines would go unseen.
    ASSERT_FALSE(forest == city);
    const uint32_t a = Open();
    const uint32_t b = Open();
    // Each step of the one between the same step of the other.
    const std::string textA = velt::test::Cp1251(kForest), textB = velt::test::Cp1251(kCity);
    // The cut lies behind the blank after the first full stop. In the forest text the stop is at
    // 13, so cutA is 15; in the city text it is at 10, so cutB is 12.
    const size_t cutA = textA.find(". ") + 2, cutB = textB.find(". ") + 2;
    uint16_t takenA = 0, takenB = 0, consumed = 0;
    ASSERT_EQ(SummaryProcessBuffer(a, textA.c_str(), 0, uint16_t(cutA), 0, &takenA, 0), 0u);
    ASSERT_EQ(SummaryProcessBuffer(b, textB.c_str(), 0, uint16_t(cutB), 0, &takenB, 0), 0u);
    // The second piece starts at what the engine took and not at the cut, since a plain piece may
    // be taken in part. The document position is the same number, so text and positions stay in
    // step.
    ASSERT_EQ(SummaryProcessBuffer(a, textA.c_str() + takenA, takenA,
                                   uint16_t(textA.size() - takenA), 0, &consumed, 1),
              0u);
    ASSERT_EQ(SummaryProcessBuffer(b, textB.c_str() + takenB, takenB,
                                   uint16_t(textB.size() - takenB), 0, &consumed, 1),
              0u);
    ASSERT_EQ(SummaryProcessBuffer(a, "", int32_t(textA.size()), 0, 0, &consumed, 2), 0u);
    ASSERT_EQ(SummaryProcessBuffer(b, "", int32_t(textB.size()), 0, 0, &consumed, 2), 0u);
    Outcome gotA, gotB;
    // From here on each engine also has to keep its key words and its place in the summary while
    // the other one works.
    Summarise(a, &gotA);
    Summarise(b, &gotB);
    Read(a, &gotA);
    Read(b, &gotB);
    EXPECT_TRUE(gotA == forest) << gotA.keyWords;
    EXPECT_TRUE(gotB == city) << gotB.keyWords;
}

TEST_F(SummarySet, TheUserDictionaryJoinsTheListOnceAndALongPathIsRefused) {
    const uint32_t handle = Open();
    velt::gram::CVELT_GrammarDic* dictionary = nullptr;
    // The query adds a reference that the test has to release. It reaches the dictionary of this
    // engine, so the list shows what the calls through the handle did.
    ASSERT_EQ(EngineOfHandle(handle)->QueryInterface(kIidGrammarDictionary,
                                                     reinterpret_cast<void**>(&dictionary)),
              VELT_OK);
    const std::string user = scratch_.file("user.udr"); // not there: skipped when opened
    // The list need not start empty, so the checks below count from its present length.
    const size_t before = dictionary->UserDictionaryPaths().size();
    EXPECT_EQ(SummaryOpenUdvelt(handle, user.c_str()), 0u);
    // The same path again answers 0 but adds nothing: together with longest the list grows by 2
    // and not by 3.
    EXPECT_EQ(SummaryOpenUdvelt(handle, user.c_str()), 0u);
    // The two sides of the limit: 259 characters are taken, 260 are refused and leave the list as
    // it was.
    const std::string longest(259, 'u'), tooLong(260, 'u');
    EXPECT_EQ(SummaryOpenUdvelt(handle, longest.c_str()), 0u);
    EXPECT_EQ(SummaryOpenUdvelt(handle, tooLong.c_str()), uint32_t(VELT_E_BAD_ARGUMENT));
    const std::vector<std::string>& paths = dictionary->UserDictionaryPaths();
    ASSERT_EQ(paths.size(), before + 2);
    EXPECT_EQ(paths[before], user);
    EXPECT_EQ(paths[before + 1], longest);
    EXPECT_EQ(SummaryCloseUdvelt(handle), 0u);
    (void)ReleaseAndClear(&dictionary); // the engine keeps its own reference
    // The engine still reads a text.
    Feed(handle, kForest);
}

} // namespace
} // namespace summarytest
