// Phase 3 over the real grammar dictionary through the exports, as a host calls them: the table
// of real sentences that syntaxer.dll runs under Wine, here on the native build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_inner.h"
#include "engines/grammar/gram_sentence.h"
#include "testsupport/gram_context_sentences.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"

namespace velt::gram {
namespace {

// Drives the phase through a small port of three callbacks: one checks a text, one fetches an
// error's description and one its rule name. SetUp saves the shared slot table, registers the
// analysis steps in it, opens the dictionary and binds the callbacks to the handle. The table test
// hands the port to ContextFindings, keeps the findings of the row's rule and judges them in one
// of three ways: known gap, clean sentence or exact match. TearDown closes the handle before it
// puts the saved slots back, since the slots are state shared with the other tests.
class RealContextRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The other tests' slots come back after the test.
        saved_ = GramSlots();
        // The skip leaves SetUp at once, but googletest still runs TearDown. By then saved_ is
        // filled and opened_ is still false, so TearDown only restores the slots and closes
        // nothing.
        if (!std::filesystem::exists(RugramPath()))
            GTEST_SKIP() << RugramPath() << " is not built (./build.sh dict)";
        RegisterSentenceAnalysis();
        RegisterAddInfoStep();
        RegisterContextSpellingPhase();
        // As the checker runs it: the inner-phrase step builds the words' feature entries that
        // the phrase analysis of rules 13, 15 and 16 reads.
        GramSlots().innerPhrases = PrecomputeInnerPhrases;
        ASSERT_NO_FATAL_FAILURE(OpenRealGrammar(names_, &handle_));
        // Reached only when the open had no fatal failure, as the assertion above returns from
        // SetUp otherwise. TearDown relies on this flag before it closes the handle.
        opened_ = true;
        port_.check = [this](const std::string& text, uint16_t start, uint8_t* result) {
            // The block borrows the string's bytes for the length of this call. Its length field
            // has 16 bits, so a text must stay below 65536 bytes.
            GramTextBlock block{static_cast<uint16_t>(text.size()), start, 1, text.c_str()};
            const GramCheckOptions options{{0, 0, 1, 1}};
            return GramCheck(handle_, 1, &options, &block,
                             reinterpret_cast<GramCheckResult*>(result));
        };
        port_.getError = [this](const std::string& text, uint16_t start, const uint8_t* result,
                                uint16_t index, uint8_t* info) {
            GramTextBlock block{static_cast<uint16_t>(text.size()), start, 1, text.c_str()};
            return GramGetError(handle_, &block, reinterpret_cast<const GramCheckResult*>(result),
                                index, info);
        };
        port_.ruleName = [this](const uint8_t* result, uint16_t index, char16_t* name) {
            return GramGetErrorInformation(handle_,
                                           reinterpret_cast<const GramCheckResult*>(result), index,
                                           name, nullptr, nullptr, 0, nullptr);
        };
    }
    void TearDown() override {
        if (opened_) {
            EXPECT_EQ(GramCloseMdt(handle_), 0);
            EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
        }
        GramSlots() = saved_;
    }

    GramSlotTable saved_;
    uint16_t handle_ = 0;
    bool opened_ = false;
    char names_[6 * 40] = {};
    test::GrammarPort port_;
};

TEST_F(RealContextRules, EachRuleOnARealSentenceAndACorrectOne) {
    for (const test::ContextSentence& row : test::ContextSentences()) {
        SCOPED_TRACE(row.sentence);
        std::string failure;
        const std::vector<test::ContextFinding> found =
            test::ContextFindings(port_, row.sentence, &failure);
        // An error from the check itself stops the whole table, while a wrong finding further down
        // is reported and the loop goes on to the next row.
        ASSERT_EQ(failure, "");
        std::vector<test::ContextFinding> ofRule;
        for (const test::ContextFinding& f : found)
            if (f.rule == row.rule) ofRule.push_back(f);
        // A row for a known gap passes while the rule finds nothing. Once the rule reports
        // something the row fails, which forces the table to be brought up to date.
        if (row.knownGap) {
            for (const test::ContextFinding& f : ofRule)
                ADD_FAILURE() << "a known gap is found now (" << row.knownGap
                              << "): make the row an ordinary one: " << f.message;
            continue;
        }
        if (row.clean) {
            for (const test::ContextFinding& f : ofRule)
                ADD_FAILURE() << "rule " << f.rule << ": " << f.message;
            continue;
        }
        // Findings of other rules are tolerated and are listed here only to help with a failure.
        // The continue also keeps ofRule[0] below from being read when nothing was found.
        if (ofRule.size() != 1u) {
            ADD_FAILURE() << ofRule.size() << " findings of rule " << row.rule << ", of all rules "
                          << found.size();
            for (const test::ContextFinding& f : found)
                ADD_FAILURE() << "rule " << f.rule << ": " << f.message;
            continue;
        }
        const test::ContextFinding& f = ofRule[0];
        EXPECT_EQ(f.rule, row.rule);
        EXPECT_EQ(f.message, row.message);
        EXPECT_EQ(f.kind, row.kind);
        EXPECT_EQ(f.span, row.span);
        EXPECT_EQ(f.replacement, row.replacement);
    }
}

} // namespace
} // namespace velt::gram
