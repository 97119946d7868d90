// The check driver over scripted analysis steps, phases and a scripted pattern describer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "testsupport/gramscript.h"

namespace velt::gram {
namespace {

using test::GramScript;
using test::ScopedGramScript;

// Runs GramCheck on a real handle while a GramScript plays the analysis, the phases and the
// pattern describer. A test fills the script with hits, bounds or failure codes, a
// ScopedGramScript puts it in place for its scope, and Check sends one text through the driver.
// The outcome is then read from the object's error store, the result and the calls the script
// counted. The script hands out its hits by call number, so a test that checks twice sets the
// calls back to 0. Rule masks and options are changed in the shared rule table and not on the
// handle.
GramHit Hit(uint16_t cls, uint16_t rule = 0, uint16_t subKind = 0, int16_t value1 = 0) {
    GramHit hit = {};
    hit.hitClass = cls;
    hit.rule = rule;
    hit.subKind = subKind;
    hit.value1 = value1;
    return hit;
}

class GramDriver : public ::testing::Test {
protected:
    void SetUp() override {
        GramProcessAttach();
        // These are the codes of the host's special characters. The last test sends two of them,
        // 183 (0xB7) and 151 (0x97), and expects them to reach the analysis as 1 and 4.
        const GramHostChars host = {183, 15, 172, 45, 151, 150, 133, 0, 13, 13};
        ASSERT_EQ(GramInit(&handle_, &host, nullptr, nullptr), 0);
        object_ = LookUpHandle(handle_);
    }
    void TearDown() override { EXPECT_EQ(GramTerminate(handle_, nullptr), 0); }

    // The block keeps only a pointer to the text, so the text has to live until the call returns.
    // The third option byte is the one phase 1 depends on.
    uint16_t Check(uint16_t mode, uint8_t tokenClasses = 1, const char* text = "abc def ghi.",
                   uint16_t start = 0) {
        block_ = {static_cast<uint16_t>(std::strlen(text)), start, 1, text};
        options_ = {{0, 0, tokenClasses, 1}};
        // The result is cleared so that nothing from an earlier check can pass for this one's
        // answer.
        result_ = {};
        return GramCheck(handle_, mode, &options_, &block_, &result_);
    }
    // The phases of the stored hits in storing order.
    std::string Phases() const {
        std::string out;
        for (int i = 0; i < object_->Store().count; ++i)
            out += static_cast<char>('0' + object_->Store().phases[i]);
        return out;
    }

    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    GramTextBlock block_ = {};
    GramCheckOptions options_ = {};
    GramCheckResult result_ = {};
};

TEST_F(GramDriver, ModesChooseThePhases) {
    struct Case {
        uint16_t mode;
        uint8_t tokenClasses;
        uint16_t answer;
        const char* phases;
        uint16_t status;
    };
    // Modes 2 and 7 run phases 2 to 8, mode 3 runs phase 1 alone and mode 4 none. Mode 1 runs them
    // all, but leaves out phase 1 when the option byte is 0.
    const Case cases[] = {
        {1, 1, 1, "12345678", 2}, {1, 0, 1, "2345678", 2}, {2, 1, 1, "2345678", 2},
        {3, 1, 1, "1", 2},        {3, 0, 0, "", 0},        {4, 1, 0, "", 0},
        {7, 1, 1, "2345678", 2},
    };
    for (const Case& c : cases) {
        GramScript script;
        // Each phase has one hit to give, so the string of stored phases shows which phases ran
        // and in what order.
        for (int p = 1; p <= 8; ++p)
            script.phases[p].hits = {Hit(2)};
        ScopedGramScript slots(script);
        EXPECT_EQ(Check(c.mode, c.tokenClasses), c.answer) << c.mode;
        EXPECT_EQ(Phases(), c.phases) << c.mode;
        EXPECT_EQ(result_.status, c.status) << c.mode;
        EXPECT_EQ(script.addInfoCalls, 1) << c.mode;
        // The inner step is left out in modes 3 and 4, the two that run none of phases 2 to 8.
        EXPECT_EQ(script.innerCalls, c.mode == 3 || c.mode == 4 ? 0 : 1) << c.mode;
    }
}

TEST_F(GramDriver, CarryOverMovesTheTailInModeOneOnly) {
    GramScript script;
    ScopedGramScript slots(script);
    script.tail = 5;
    ASSERT_EQ(Check(1), 0);
    script.tail = 9;
    ASSERT_EQ(Check(1), 0);
    // The second check moved the 5 of the first into the previous tail and took 9 as its own. Mode
    // 7 analyses again but must not move the 9 along, so the previous tail is still 5.
    EXPECT_EQ(object_->PreviousTail(), 5u);
    ASSERT_EQ(Check(7), 0);
    EXPECT_EQ(object_->PreviousTail(), 5u);
    EXPECT_EQ(object_->SentenceTail(), 9u);
}

TEST_F(GramDriver, SixtyRoundsAPhaseAndTheHundredAndTwentiethHitEndsTheCheck) {
    GramScript script;
    script.sentenceHit = Hit(2, 0, 1);
    script.phases[2].hits = {Hit(2)};
    // An endless phase gives a hit at every call, so only the driver's own limits can end it.
    script.phases[2].endless = true;
    script.phases[3].hits = {Hit(3)};
    script.phases[3].endless = true;
    ScopedGramScript slots(script);
    EXPECT_EQ(Check(1), 1);
    // Phase 2 stops after 60 rounds with 60 hits, and the 60 of phase 3 fill the store at 120.
    // That ends the check, so phase 4 is never called.
    EXPECT_EQ(script.phases[2].calls, 60);
    EXPECT_EQ(script.phases[3].calls, 60);
    EXPECT_EQ(script.phases[4].calls, 0);
    EXPECT_EQ(object_->Store().count, 120);
    // The counts are indexed by class less one: 60 hits of class 2 and 60 of class 3.
    EXPECT_EQ(result_.classCounts[1] + result_.classCounts[2], 120);
    // The saved sentence hit is not stored when the store is full.
    EXPECT_EQ(Phases().find('0'), std::string::npos);
}

TEST_F(GramDriver, TheSavedSentenceHitIsStoredLastUnlessItsSubKindIsMasked) {
    GramScript script;
    script.sentenceHit = Hit(2, 0, 1);
    script.bounds.wordCount = 60;
    script.phases[4].hits = {Hit(1)};
    ScopedGramScript slots(script);
    EXPECT_EQ(Check(1), 1);
    // The sentence hit comes out of the analysis, before any phase runs, but is held back and
    // stored after the hit of phase 4.
    EXPECT_EQ(Phases(), "40");
    EXPECT_EQ(result_.status, 1);
    EXPECT_EQ(object_->Store().order[0], 0); // class 1 first
    // Mode 3 does not store the sentence hit, so nothing is left to report.
    EXPECT_EQ(Check(3), 0);
    EXPECT_EQ(Phases(), "");
    // The sentence hit has rule 0 and sub-kind 1, so bit 1 of the mask in slot 0 hides it. The
    // check that follows uses mode 2, as the other modes clear the masks first.
    SharedRuleTable().rules[0].subKindMask = 1u << 1;
    script.phases[4].calls = 0;
    EXPECT_EQ(Check(2), 1);
    EXPECT_EQ(Phases(), "4");
}

TEST_F(GramDriver, ErrorIndexesRunOverClassOneThenTwoThenThree) {
    GramScript script;
    script.phases[2].hits = {Hit(3), Hit(1), Hit(2), Hit(1)};
    ScopedGramScript slots(script);
    EXPECT_EQ(Check(2), 1);
    const GramErrorStore& store = object_->Store();
    // The hits are stored with classes 3, 1, 2, 1. Class 1 gives the indexes 1 and 3, class 2
    // gives 2 and class 3 gives 0. The length 4 is passed because the expected string ends in a
    // zero byte.
    EXPECT_EQ(std::string(store.order, store.order + 4), std::string("\x01\x03\x02\x00", 4));
    EXPECT_EQ(result_.classCounts[0], 2);
    EXPECT_EQ(result_.classCounts[1], 1);
    EXPECT_EQ(result_.classCounts[2], 1);
    // A hit class outside 1 to 3 makes the whole check answer 4, even with a good hit before it.
    script.phases[2].hits = {Hit(1), Hit(4)};
    script.phases[2].calls = 0;
    GramCheckResult untouched = {};
    result_ = untouched;
    EXPECT_EQ(Check(2), 4);
}

TEST_F(GramDriver, SubKindMasksAreClearedButInModeTwo) {
    GramScript script;
    script.phases[2].hits = {Hit(2, 0, 5), Hit(2, 0, 6)};
    ScopedGramScript slots(script);
    // Rule 0 of phase 2 lies in slot 2. Bit 5 hides the hit with sub-kind 5 and lets the one with
    // sub-kind 6 through.
    SharedRuleTable().rules[2].subKindMask = 1u << 5;
    EXPECT_EQ(Check(2), 1);
    EXPECT_EQ(object_->Store().count, 1);
    EXPECT_EQ(object_->Store().hits[0].subKind, 6);
    // The three rounds are the dropped hit, the stored hit and the one that finds nothing and ends
    // the phase.
    EXPECT_EQ(script.phases[2].calls, 3); // the dropped hit's round counts
    // Phases 2 to 7 start each round with sub-kind 0, phase 8 gets it as it left it.
    EXPECT_EQ(script.phases[2].subKindsOnEntry, (std::vector<uint16_t>{0, 0, 0}));
    script.phases[2].calls = 0;
    // Mode 1 clears the mask in the shared table before the phases run, so both hits are stored
    // now.
    EXPECT_EQ(Check(1), 1);
    EXPECT_EQ(object_->Store().count, 2);
    EXPECT_EQ(SharedRuleTable().rules[2].subKindMask, 0u);
    // A rule whose mask is all ones is off in mode 2.
    SharedRuleTable().rules[2].subKindMask = 0xFFFFFFFFu;
    script.phases[2].calls = 0;
    EXPECT_EQ(Check(2), 1);
    EXPECT_EQ(script.phases[2].ruleFlags[0], 0);
}

TEST_F(GramDriver, PhaseOneNeedsTheOptionByteAndItsRuleAndGetsTheWorkspace) {
    GramScript script;
    script.phases[1].hits = {Hit(1, 0, 7), Hit(1, 0, 7)};
    ScopedGramScript slots(script);
    SharedRuleTable().rules[1].subKindMask = 1u << 7; // phase 1 stores without the mask test
    EXPECT_EQ(Check(3, 1), 1);
    EXPECT_EQ(object_->Store().count, 2);
    void* workspace = nullptr;
    ASSERT_EQ(object_->GetContext(1, &workspace), 0);
    // Context 1 is the object's workspace, and phase 1 must be handed that very object as its
    // subject.
    EXPECT_EQ(script.phases[1].subject, workspace);
    // With the first option byte of its rule at 0, phase 1 is not called at all, although the
    // check's own option byte is still 1.
    SharedRuleTable().rules[1].info.options[0][0] = 0;
    script.phases[1].calls = 0;
    EXPECT_EQ(Check(3, 1), 0);
    EXPECT_EQ(script.phases[1].calls, 0);
}

TEST_F(GramDriver, APatternHitLikeAStoredOneIsDropped) {
    GramEditSpec edit = {0, 1, 1, 0, 0, nullptr};
    GramEditSpec other = {0, 2, 1, 0, 0, nullptr};
    test::GramDescriptionScript first;
    first.kind = 2;
    first.args = {"x"};
    first.edits = {edit};
    test::GramDescriptionScript moved = first;
    moved.edits = {other};
    test::GramDescriptionScript otherArg = first;
    otherArg.args = {"y"};
    test::GramDescriptionScript lowerKind = first;
    lowerKind.kind = 3; // above 1 against a stored kind 2: not equal, and 2 is not 1 or less
    test::GramDescriptionScript threeArgs = first;
    threeArgs.args = {"a", "b", "c"};
    test::GramDescriptionScript two = first;
    two.args = {"x", "y"};
    test::GramDescriptionScript twoOther = first;
    twoOther.args = {"x", "z"};
    struct Pair {
        test::GramDescriptionScript stored, second;
        int count;
    };
    // The count is 1 where the second description equals the stored one and 2 where an edit, an
    // argument or the kind differs. With two arguments both are compared.
    const Pair cases[] = {{first, first, 1},     {first, moved, 2}, {first, otherArg, 2},
                          {first, lowerKind, 2}, {two, two, 1},     {two, twoOther, 2}};
    for (const Pair& c : cases) {
        GramScript script;
        script.descriptions = {c.stored, c.second};
        // The two hits carry different rules, 0 and 1, so equal descriptions make a duplicate
        // whatever the rule is.
        script.phases[8].hits = {Hit(2, 0, 0, 0), Hit(2, 1, 0, 1)};
        ScopedGramScript slots(script);
        EXPECT_EQ(Check(2), 1);
        EXPECT_EQ(object_->Store().count, c.count);
        // A dropped duplicate does not end the phase: two rounds with hits and an empty one make
        // three calls.
        EXPECT_EQ(script.phases[8].calls, 3);
    }
    GramScript script;
    // Descriptions with three arguments are not taken as equal even when they are the same, so
    // both hits stay.
    script.descriptions = {threeArgs, threeArgs};
    script.phases[8].hits = {Hit(2, 0, 0, 0), Hit(2, 1, 0, 1)};
    ScopedGramScript slots(script);
    EXPECT_EQ(Check(2), 1);
    EXPECT_EQ(object_->Store().count, 2);
}

TEST_F(GramDriver, AFailingStepKeepsTheHitsStoredBeforeIt) {
    struct Case {
        bool hitFirst;
        int32_t code;
        uint16_t answer;
    };
    // Once a hit is stored the answer is 1 whatever the code. With none stored, 74 and 33 become
    // 6, 3 stays 3 and 99 becomes 2.
    const Case cases[] = {
        {true, 74, 1}, {false, 74, 6}, {false, 33, 6}, {false, 3, 3}, {false, 99, 2}};
    for (const Case& c : cases) {
        GramScript script;
        if (c.hitFirst) script.phases[2].hits = {Hit(2)};
        script.phases[3].failAtCall = 0;
        script.phases[3].failCode = c.code;
        ScopedGramScript slots(script);
        EXPECT_EQ(Check(2), c.answer) << c.code;
        EXPECT_EQ(script.phases[4].calls, 0);
    }
    GramScript script;
    // A code from the analysis itself is answered unchanged, and no phase runs after it.
    script.analyseCode = 18;
    ScopedGramScript slots(script);
    EXPECT_EQ(Check(1), 18);
    EXPECT_EQ(script.phases[2].calls, 0);
}

TEST_F(GramDriver, AnEmptyBlockAndAMissingAnalysis) {
    GramScript script;
    {
        ScopedGramScript slots(script);
        result_.length = 77;
        EXPECT_EQ(Check(1, 1, "", 0), 5);
        EXPECT_EQ(result_.length, 0);
        EXPECT_EQ(result_.next, 0);
        EXPECT_EQ(result_.status, 0);
        // Starting at the end of the text, or past it as in the next call, counts as an empty
        // block, and no phase is called.
        EXPECT_EQ(Check(1, 1, "abc", 3), 5);
        EXPECT_EQ(Check(1, 1, "abc", 9), 5);
        EXPECT_EQ(script.phases[2].calls, 0);
    }
    // This script is put in place without an analysis, after the inner scope has taken the first
    // one out again.
    ScopedGramScript noAnalysis(script, false);
    EXPECT_EQ(Check(1), 2);
}

TEST_F(GramDriver, TheTextReachesTheAnalysisIn866AndTheBoundsComeBackAfterLeadingSpaces) {
    GramScript script;
    script.bounds = {2, 6, 5, 7};
    ScopedGramScript slots(script);
    // "Ёж" after three blanks, with the dialog's mark and dash.
    EXPECT_EQ(Check(1, 1, "ab   \xA8\xE6\xB7\x97.", 2), 0);
    // The bytes before the start position 2 are left out and the three blanks are kept. Code page
    // 866 has 0x85 for Е and 0xA6 for ж, so Ё arrives as a plain Е.
    EXPECT_EQ(script.seen, std::string("   \x85\xA6\x01\x04.", 8));
    EXPECT_EQ(result_.start, 2);
    // The scripted bounds count from the first character after the blanks, so the three blanks are
    // added: 6 becomes 9, and the next position 7 becomes 10. The start stays at 2.
    EXPECT_EQ(result_.length, 6 + 3);
    EXPECT_EQ(result_.next, 7 + 3);
}

} // namespace
} // namespace velt::gram
