// The dialog's work without its windows: changes spliced into the host's text and the module's
// copy, the undo steps across paragraphs, and the walk from paragraph to paragraph.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/grammar/fakegram/fakegram.h"
#include "dialogs/grammar/grammarstate.h"

namespace {

// A host over paragraphs (each with its mark), logging every call.
struct TestHost {
    std::string text;
    std::vector<std::string> log;
    // The pointer GetParagraph hands out points into this string and lasts until the next
    // paragraph is delivered.
    std::string delivered;
};
// The callbacks have no argument that names their host, so they reach the running test's host
// through this pointer; SetUp sets it before the first call.
TestHost* g_host = nullptr;

// One past the paragraph mark, or the end of the text where no mark follows.
size_t ParagraphEnd(size_t at) {
    const size_t mark = g_host->text.find('\r', at);
    return mark == std::string::npos ? g_host->text.size() : mark + 1;
}

int GetParagraph(char** text, int position, int) {
    g_host->log.push_back("get:" + std::to_string(position));
    // A position at or past the end is answered with 0, which tells the walk that no paragraph is
    // left.
    if (position < 0 || static_cast<size_t>(position) >= g_host->text.size()) return 0;
    g_host->delivered = g_host->text.substr(position, ParagraphEnd(position) - position);
    *text = g_host->delivered.data();
    return 1;
}
int ReplaceRange(const char* text, int start, int end) {
    g_host->log.push_back("replace:" + std::to_string(start) + "-" + std::to_string(end));
    // The end is exclusive, and a null text deletes the range.
    g_host->text.replace(start, end - start, text ? text : "");
    return 0;
}
int SelectRange(int, int) {
    return 0;
}

class DialogWork : public ::testing::Test {
protected:
    void SetUp() override {
        fakegram::Reset();
        g_host = &host_;
        record_.GetParagraph = &GetParagraph;
        record_.ReplaceRange = &ReplaceRange;
        record_.SelectRange = &SelectRange;
        record_.CheckText = 1;
        state_.host = &record_;
        state_.gram.UseFunctions(fakegram::Table(), 7);
    }
    void Host(const std::string& text, int32_t start = 0) {
        host_.text = text;
        record_.ParagraphStart = start;
        record_.RangeEnd = static_cast<int32_t>(text.size());
    }
    // Walks to the next error and shows it with its first variant selected.
    bool Next() {
        // The walk can stop at an error that then cannot be fetched, so it goes on until one can
        // be shown or the range is over.
        if (!WalkToNextError(&state_)) return false;
        while (!FetchCurrentError(&state_)) {
            if (!WalkToNextError(&state_)) return false;
        }
        state_.selectedVariant = 0;
        return true;
    }
    TestHost host_;
    GramHostCallbacks record_{};
    GrammarDlgState state_;
};

// Positions are relative to the paragraph: 4 in the copy is 2 + 4 = 6 in the host. Replacing three
// characters by one moves the range end from 18 to 16, and deleting four more brings it to 12.
TEST_F(DialogWork, ReplaceInParagraphSplicesHostAndCopyAndMovesTheRangeEnd) {
    Host("xxOne two.\rThree.\r", 2);
    record_.RangeEnd = 18;
    state_.paragraphText = "One two.\r";
    EXPECT_TRUE(ReplaceInParagraph(&state_, "2", 4, 3));
    EXPECT_EQ(state_.paragraphText, "One 2.\r");
    EXPECT_EQ(host_.text, "xxOne 2.\rThree.\r");
    EXPECT_EQ(record_.RangeEnd, 16);
    EXPECT_TRUE(ReplaceInParagraph(&state_, nullptr, 0, 4));
    EXPECT_EQ(state_.paragraphText, "2.\r");
    EXPECT_TRUE(ReplaceInParagraph(&state_, nullptr, 1, 0)); // nothing changes
    EXPECT_EQ(state_.paragraphText, "2.\r");
    EXPECT_EQ(record_.RangeEnd, 12);
    // Past the copy: nothing is touched.
    const std::vector<std::string> log = host_.log;
    // The copy now has 3 characters: 2 + 2 ends at 4, and position 4 lies outside. The refusal
    // must come before the host is called, or its text and the copy would part.
    EXPECT_FALSE(ReplaceInParagraph(&state_, "y", 2, 2));
    EXPECT_FALSE(ReplaceInParagraph(&state_, "y", 4, 0));
    EXPECT_EQ(host_.log, log);
    EXPECT_EQ(record_.RangeEnd, 12);
}

TEST_F(DialogWork, TheWalkCrossesParagraphsAndEndsPastTheLast) {
    Host("Pre.\rFine one.\rA bad one.\rFine too.\r", 5); // the range begins at 5
    fakegram::Current().errors = {fakegram::Scripted("bad", 3, "good")};
    ASSERT_TRUE(Next());
    // With their marks "Pre." takes 5 characters and "Fine one." 10, so the paragraph with the
    // error begins at 15.
    EXPECT_EQ(record_.ParagraphStart, 15);
    EXPECT_STREQ(state_.sentence.get(), "A bad one.");
    ASSERT_TRUE(ApplyChangeText(&state_, nullptr));
    EXPECT_EQ(host_.text, "Pre.\rFine one.\rA good one.\rFine too.\r");
    // In mode 2 the same sentence is examined again, then the walk goes on to the end.
    EXPECT_FALSE(Next());
    EXPECT_EQ(fakegram::Current().checks.back().sentence, "Fine too.");
    EXPECT_EQ(record_.ParagraphStart, static_cast<int32_t>(host_.text.size()));
    EXPECT_EQ(record_.RangeEnd, static_cast<int32_t>(host_.text.size()));
}

TEST_F(DialogWork, UndoingAChangeInAnEarlierParagraphRestoresTextRangeAndPlace) {
    Host("A bad one.\rAnd worse.\r");
    fakegram::Current().errors = {fakegram::Scripted("bad", 3, "good"),
                                  fakegram::Scripted("worse", 4, "better")};
    ASSERT_TRUE(Next());
    // The step is made before the text changes, since undo needs what the change overwrites.
    ASSERT_TRUE(MakeUndoStep(&state_, kGramCommandChange, 0, 0));
    ASSERT_TRUE(ApplyChangeText(&state_, nullptr));
    // "good" is one character longer than "bad": the range end goes from 22 to 23 and the second
    // paragraph's start from 11 to 12.
    EXPECT_EQ(record_.RangeEnd, 23);
    ASSERT_TRUE(Next());
    EXPECT_STREQ(state_.sentence.get(), "And worse.");
    ASSERT_TRUE(MakeUndoStep(&state_, kGramCommandSkip, 0, 0));
    EXPECT_EQ(state_.undoSteps.size(), 2u);

    ASSERT_TRUE(UndoLastStep(&state_)); // the skip: the same sentence again
    EXPECT_EQ(record_.ParagraphStart, 12);
    // The module's copy holds the second paragraph here, so this undo has to bring the first one
    // back into it as well as correct the host's text.
    ASSERT_TRUE(UndoLastStep(&state_)); // the change, one paragraph back
    EXPECT_EQ(record_.ParagraphStart, 0);
    EXPECT_EQ(state_.paragraphText, "A bad one.\r");
    EXPECT_EQ(host_.text, "A bad one.\rAnd worse.\r");
    EXPECT_EQ(record_.RangeEnd, 22);
    EXPECT_EQ(state_.gram.CheckMode(), 2);
    EXPECT_EQ(state_.gram.ErrorTotal(), 1u);
    EXPECT_FALSE(UndoLastStep(&state_));
}

TEST_F(DialogWork, UndoOfAnEditedSentencePutsTheWholeSentenceBack) {
    Host("Ok. A bad one.\r");
    fakegram::Current().errors = {fakegram::Scripted("bad", 3, "good")};
    ASSERT_TRUE(Next());
    state_.edited = 1;
    ASSERT_TRUE(MakeUndoStep(&state_, kGramCommandChange, 0, 7));
    // The edited flag decides the step's rule here, not the 0 passed in.
    EXPECT_EQ(state_.undoSteps.back().rule, kGramEditedSentenceRule);
    ASSERT_TRUE(ApplyChangeText(&state_, "Typed."));
    EXPECT_EQ(host_.text, "Ok. Typed.\r");
    state_.edited = 0;
    // "Typed." has six characters, the length undo must take out at offset 4 before the ten of "A
    // bad one." go back.
    state_.undoSteps.back().editLength = 6;
    ASSERT_TRUE(UndoLastStep(&state_));
    EXPECT_EQ(host_.text, "Ok. A bad one.\r");
    EXPECT_EQ(state_.paragraphText, "Ok. A bad one.\r");
}

TEST_F(DialogWork, AfterUndoTheErrorIndexStaysInsideTheNewTotal) {
    Host("A bad one.\r");
    fakegram::Current().errors = {fakegram::Scripted("bad", 3, "good")};
    ASSERT_TRUE(Next());
    struct Case {
        const char* what;
        uint16_t index;
        bool ruleIgnored;
        uint16_t expected;
    } cases[] = {
        {"kept", 0, false, 0},
        {"beyond the total", 5, false, 0},
        // A total of 0 gives 0, never 0xFFFF, which reads as the current error.
        {"no errors left", 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round adds one step and the undo takes it off. The step is made while the error
        // still stands; its index and the scripted word are changed afterwards, so the undo meets
        // an index beyond the total or, with "nowhere", a sentence without errors.
        ASSERT_TRUE(MakeUndoStep(&state_, kGramCommandSkip, 0, 0));
        state_.undoSteps.back().errorIndex = c.index;
        fakegram::Current().errors[0].word = c.ruleIgnored ? "nowhere" : "bad";
        ASSERT_TRUE(UndoLastStep(&state_));
        EXPECT_EQ(state_.gram.ErrorIndex(), c.expected);
    }
}

TEST_F(DialogWork, AnEditOutsideTheParagraphIsShownButNeverApplied) {
    Host("A bad one.\r");
    fakegram::ScriptedError error = fakegram::Scripted("bad", 3, "good");
    // Moves the edit far past the paragraph's 11 characters. The step must be refused along with
    // the change, or undo would hold a step for a change that was not made.
    error.variants[0].editShift = 200;
    fakegram::Current().errors = {error};
    ASSERT_TRUE(Next());
    EXPECT_TRUE(state_.error.variants[0].hasEdit);
    EXPECT_FALSE(state_.error.variants[0].editUsable);
    EXPECT_FALSE(MakeUndoStep(&state_, kGramCommandChange, 0, 0));
    EXPECT_FALSE(ApplyChangeText(&state_, nullptr));
    EXPECT_EQ(host_.text, "A bad one.\r");
}

TEST_F(DialogWork, UndoingAnExcludedRuleSwitchesItBackOn) {
    Host("A bad one.\r");
    fakegram::Current().errors = {fakegram::Scripted("bad", 3, "good")};
    ASSERT_TRUE(Next());
    uint8_t rule = 0;
    // IgnoreRule comes first because it gives the rule number, 3 here, which the step keeps for
    // undo to pass to GramResetRule.
    ASSERT_EQ(state_.gram.IgnoreRule(kGramCurrentError, &rule), 0);
    ASSERT_TRUE(MakeUndoStep(&state_, kGramCommandIgnoreRule, rule, 0));
    ASSERT_TRUE(UndoLastStep(&state_));
    EXPECT_EQ(fakegram::Current().log.back(), "GramResetRule:3");
    EXPECT_TRUE(FetchCurrentError(&state_)); // its error shows again
}

TEST_F(DialogWork, AfterAChangeTheSentenceIsExaminedAgainWithoutTheSkippedError) {
    Host("A bad ugly worse.\r");
    // Errors are numbered in scripted order, not in the order of the text, so index 1 is "worse"
    // although "ugly" stands before it.
    fakegram::Current().errors = {fakegram::Scripted("bad", 3, "good"),
                                  fakegram::Scripted("worse", 4, "fine"),
                                  fakegram::Scripted("ugly", 5, "nice")};
    ASSERT_TRUE(Next());
    EXPECT_STREQ(state_.error.variants[0].message, "{bad} is wrong");
    ASSERT_EQ(state_.gram.SaveRule(kGramCurrentError), 0); // Skip
    state_.gram.SetErrorIndex(1);
    ASSERT_TRUE(FetchCurrentError(&state_));
    state_.selectedVariant = 0;
    EXPECT_STREQ(state_.error.variants[0].message, "{worse} is wrong");
    ASSERT_TRUE(ApplyChangeText(&state_, nullptr));
    EXPECT_EQ(state_.gram.CheckMode(), 2);
    // "bad" is still in the sentence, but its error was saved as skipped, so the second
    // examination goes on to "ugly".
    ASSERT_TRUE(Next());
    EXPECT_EQ(fakegram::Current().checks.back().mode, 2);
    EXPECT_STREQ(state_.sentence.get(), "A bad ugly fine.");
    EXPECT_STREQ(state_.error.variants[0].message, "{ugly} is wrong");
}

} // namespace
