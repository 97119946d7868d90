// The options dialog's editing over the rule table of a grammar dictionary: lists, columns,
// limits, the longest sentence, reset and confirm.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engines/grammar/gram_options_model.h"
#include "testsupport/gram_fixture.h"

namespace velt::gram {
namespace {

// Checks the editing model behind the options dialog, then two smaller helpers: the splitting of
// rule names at quote marks and the counting of help openings. The fixture opens a dictionary,
// starts the model over a separate work array and keeps a snapshot of the shared table. Edits pass
// from the controls through Save or SwitchSet into the work array, and Confirm carries them to the
// table. The tests therefore compare three states: what the model shows, the work array and the
// table against its snapshot.
class GramOptionsEditing : public GramDictionaryTest {
protected:
    void SetUp() override {
        GramDictionaryTest::SetUp();
        handle_ = Init();
        ASSERT_EQ(Open(handle_, path_), 0);
        GramRuleTable& table = SharedRuleTable();
        ASSERT_GT(table.ruleCount, 5);
        // The trailing parentheses zero the array. args_ holds only a raw pointer to it, so work_
        // must live as long as the model edits through args_.
        work_.reset(new GramRuleInfo[table.ruleCount]());
        args_ = {work_.get(), 1, 0, nullptr, 0, nullptr, nullptr, 0};
        ASSERT_TRUE(model_.Begin(table, &args_));
        ASSERT_FALSE(model_.List('G').empty());
        // Copies all kGramRuleSlots records, not just the first ruleCount, so a later memcmp also
        // notices a write past the rules in use.
        std::memcpy(before_, table.rules, sizeof before_);
    }
    const GramRuleRecord& Rule(int r) const { return SharedRuleTable().rules[r]; }
    uint8_t TableOn(int r, int c) const { return Rule(r).info.options[c][0]; }

    uint16_t handle_ = 0;
    std::unique_ptr<GramRuleInfo[]> work_;
    GramOptionsDlgArgs args_ = {};
    GramOptionsModel model_;
    GramRuleRecord before_[kGramRuleSlots];
};

TEST_F(GramOptionsEditing, ListsHoldGrammarAndStyleRulesInNameOrderWithTheColumnsFlags) {
    const GramRuleTable& table = SharedRuleTable();
    size_t listed = 0;
    for (char type : {'G', 'S'}) {
        const auto& list = model_.List(type);
        listed += list.size();
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(table.rules[list[i]->rule].info.type, type);
            EXPECT_EQ(list[i]->on, table.rules[list[i]->rule].info.options[1][0] ? 1 : 0);
            if (i > 0) {
                // Equal names may stand next to each other; only a descending pair fails.
                EXPECT_LE(std::strcmp(list[i - 1]->name, list[i]->name), 0);
            }
        }
    }
    // Counted from the table independently, because the loop above checks only the items that are
    // listed and would not notice a rule left out.
    size_t expected = 0;
    for (int r = 0; r < table.ruleCount; ++r)
        expected += table.rules[r].info.type == 'G' || table.rules[r].info.type == 'S';
    EXPECT_EQ(listed, expected);
    char type = 0;
    int position = -1;
    const GramRuleListItem* first = model_.List('G')[0];
    ASSERT_TRUE(model_.Find(first->rule, &type, &position));
    EXPECT_EQ(type, 'G');
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(model_.Find(0, nullptr, nullptr)); // the sentence rule is a limit, in no list
}

TEST_F(GramOptionsEditing, ARuleSwitchedOffInOneColumnStaysOnInTheOthers) {
    const uint16_t rule = model_.List('G')[0]->rule;
    const uint8_t was = TableOn(rule, 1);
    model_.Toggle('G', 0);
    // Set 2 shown, changed, and set 1 shown again: each column keeps its own change.
    model_.SwitchSet(2, model_.Shown());
    EXPECT_EQ(model_.List('G')[0]->on, work_[rule].options[2][0]);
    model_.Toggle('G', 0);
    const uint8_t column2 = model_.List('G')[0]->on;
    // Shown() supplies the controls of the set being left, here set 2, while the first argument
    // names the set to show next. If the rule was on in column 1, the first toggle made it 0, and
    // that 0 must come back here despite the toggle made in column 2.
    model_.SwitchSet(1, model_.Shown());
    EXPECT_EQ(model_.List('G')[0]->on, was ? 0 : 1);
    EXPECT_EQ(TableOn(rule, 1), was) << "nothing reaches the table before OK";
    model_.Confirm(model_.Shown(), SharedRuleTable());
    EXPECT_EQ(TableOn(rule, 1), was ? 0 : 1);
    EXPECT_EQ(TableOn(rule, 2), column2);
    // These columns were never shown, so Confirm must leave their flags as in the snapshot.
    for (int c : {0, 3, 4, 5})
        EXPECT_EQ(TableOn(rule, c), before_[rule].info.options[c][0]) << c;
    EXPECT_EQ(SharedRuleTable().currentSet, 1);
}

TEST_F(GramOptionsEditing, TheLongestSentenceAsTyped) {
    const struct {
        const char* typed;
        // The limit is stored in one byte, so large numbers stop at 255: 300 does not wrap to 44.
        // Text that is not wholly a number, as 12a, is refused, though surrounding blanks are
        // accepted.
        int saved; // -1: the column's limit stays
    } cases[] = {
        {"300", 255}, {"255", 255}, {"abc", -1},  {"", -1},
        {"12a", -1},  {"0", 0},     {" 45 ", 45}, {"99999999999", 255},
    };
    const uint8_t was = Rule(0).info.options[1][1];
    for (const auto& c : cases) {
        GramOptionsControls controls = model_.Shown();
        // Checks the previous case's result as displayed, so it has to run before the limit is put
        // back: after 300 the box must read 255.
        EXPECT_EQ(controls.sentenceLimit, std::to_string(work_[0].options[1][1]));
        // Without this, the 255 left by an earlier case would still be there when abc is expected
        // to keep the original limit.
        work_[0].options[1][1] = was;
        controls.sentenceLimit = c.typed;
        model_.Save(1, controls);
        EXPECT_EQ(work_[0].options[1][1], c.saved < 0 ? was : c.saved) << c.typed;
    }
}

TEST_F(GramOptionsEditing, LimitBoxesShowAndSaveTheChoicesValues) {
    // Box n edits rule first + n, the rules of this phase being consecutive.
    const int first = SharedRuleTable().phaseStart[2];
    for (int box = 0; box < GramOptionsModel::kLimitBoxes; ++box) {
        const auto& choices = model_.Choices(box);
        ASSERT_FALSE(choices.empty()) << box;
        EXPECT_LE(choices.size(), 5u);
        GramOptionsControls controls = model_.Shown();
        // The control holds a zero-based index into the choices, while the work array holds the
        // chosen value itself.
        controls.limits[box] = static_cast<int>(choices.size()) - 1;
        model_.Save(1, controls);
        EXPECT_EQ(work_[first + box].options[1][1], choices.back()->value);
        EXPECT_EQ(model_.Shown().limits[box], static_cast<int>(choices.size()) - 1);
        // A value among none of the choices: no selection, and saving leaves it.
        work_[first + box].options[1][1] = 200;
        controls = model_.Shown();
        EXPECT_EQ(controls.limits[box], -1);
        model_.Save(1, controls);
        EXPECT_EQ(work_[first + box].options[1][1], 200);
    }
}

TEST_F(GramOptionsEditing, ResetGivesTheDefaultsOfEveryColumnAndCancelKeepsTheTable) {
    const GramRuleTable& table = SharedRuleTable();
    // Flipping the low bit changes each flag, so a column that Reset skipped could not keep its
    // earlier value unnoticed.
    for (uint16_t r = 0; r < table.ruleCount; ++r)
        for (int c = 0; c < kGramColumns; ++c)
            work_[r].options[c][0] ^= 1;
    model_.Reset();
    for (uint16_t r = 0; r < table.ruleCount; ++r)
        for (int c = 0; c < kGramColumns; ++c)
            ASSERT_EQ(work_[r].options[c][0], table.defaults[r][2 * c]) << r << " " << c;
    // defaults has two bytes per column with the flag first, so index 2 is the flag of column 1.
    // The list items must follow the reset as well as the work array.
    for (const GramRuleListItem* item : model_.List('G'))
        EXPECT_EQ(item->on, table.defaults[item->rule][2] ? 1 : 0);
    // No Confirm: the table is as it was.
    EXPECT_EQ(std::memcmp(before_, table.rules, sizeof before_), 0);
}

} // namespace
} // namespace velt::gram

namespace velt::gram {
namespace {

TEST(GramRuleListNames, QuotedStretchesAreDrawnInTheQuoteFont) {
    struct Stretch {
        std::string text;
        bool quoted;
        bool operator==(const Stretch&) const = default;
    };
    // A mark starts a new stretch: the opening one belongs to the quoted part, the closing one to
    // the plain text after it. A mark without a partner still splits the name, but its stretch
    // stays unquoted.
    const struct {
        const char* name;
        std::vector<Stretch> stretches;
    } cases[] = {
        {"Plain name", {{"Plain name", false}}},
        {"Word 'quoted' here", {{"Word ", false}, {"'quoted", true}, {"' here", false}}},
        {"'quoted' first", {{"'quoted", true}, {"' first", false}}},
        {"One \" quote", {{"One ", false}, {"\" quote", false}}},
        {"Two \"marks\" too", {{"Two ", false}, {"\"marks", true}, {"\" too", false}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<Stretch> got;
        // Stretches are offsets and lengths into the name, so the text is cut from c.name for the
        // comparison.
        for (const GramNameStretch& s : SplitRuleNameStretches(c.name))
            got.push_back({std::string(c.name + s.start, s.length), s.quoted});
        EXPECT_EQ(got, c.stretches) << c.name;
    }
    EXPECT_TRUE(SplitRuleNameStretches(nullptr).empty());
}

TEST(GramHelp, QuitIsAskedOnlyAfterAnOpeningThatSucceeded) {
    GramHelpOpenings help;
    int quits = 0;
    const auto quit = [&] {
        ++quits;
        return true;
    };
    help.Close(quit); // nothing opened: the host's help is left alone
    EXPECT_EQ(quits, 0);
    help.Open([] { return false; }); // a failed opening counts for nothing
    help.Close(quit);
    EXPECT_EQ(quits, 0);
    help.Open([] { return true; });
    help.Open([] { return true; });
    // Two openings allow two quits: the count goes from 2 to 1 to 0, and the third Close neither
    // asks again nor takes the count below zero.
    help.Close(quit);
    help.Close(quit);
    help.Close(quit);
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(help.Openings(), 0);
}

} // namespace
} // namespace velt::gram
