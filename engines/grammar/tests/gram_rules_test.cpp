// The shared rule table, the rule-set numbering and the options file.
#include <filesystem>

#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_rules.h"
#include "testsupport/gram_fixture.h"

namespace velt::gram {
namespace {

// Drives the rule catalog, the rule table shared by the grammar objects and its options file
// through the exported calls, then reads the table directly to see what changed. A rule's options
// are indexed by set column first, then by 0 for the switch and 1 for the limit. GramUseOptions
// and GramResetOptions select a set and bring its values back, and GramWriteOptions saves the
// table. Because the table is shared, the tests that loop over cases end each object before the
// next one starts.
class GramOptions : public GramDictionaryTest {
protected:
    std::string Ini() const { return scratch_.file("syntaxer.ini"); }
    const GramRuleRecord& Rule(int i) const { return SharedRuleTable().rules[i]; }
};

TEST(GramCatalog, PhasesRulesAndPatternIds) {
    // The first eight counts add up to 37, so phase 8 starts at rule 37 and its 29 rules end at
    // 65; that is why the checks below use 37 + r and expect nothing at 66.
    const int counts[] = {1, 1, 10, 17, 4, 1, 1, 2, 29};
    int sum = 0;
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(GramRuleCatalog::GetPhaseRuleCount(p), counts[p]);
        sum += counts[p];
    }
    EXPECT_EQ(sum, GramRuleCatalog::GetRuleCount());
    // The rules of type N in phase 8 are those no pattern id names.
    std::set<int> named;
    for (int i = 0; GramRuleCatalog::GetPatternRuleId(i); ++i)
        named.insert(GramRuleCatalog::GetPatternRuleNumber(i));
    EXPECT_EQ(GramRuleCatalog::GetPatternRuleId(39), nullptr);
    for (int r = 0; r < 29; ++r)
        EXPECT_EQ(GramRuleCatalog::GetRuleInfo(37 + r)->type == 'N', named.count(r) == 0) << r;
    EXPECT_EQ(GramRuleCatalog::GetRuleInfo(66), nullptr);
    InitRuleCatalog();
    const GramRuleCatalog& catalog = TheRuleCatalog();
    EXPECT_EQ(std::string(catalog.GetLimitChoice(0, 3)->text),
              "\xCD\xE5 \xEF\xF0\xEE\xE2\xE5\xF0\xFF\xF2\xFC");
    EXPECT_EQ(catalog.GetLimitChoice(0, 3)->value, 0);
    EXPECT_EQ(catalog.GetLimitChoice(0, 4)->value, -1);
    EXPECT_EQ(catalog.GetLimitChoice(3, 8)->value, 20);
    EXPECT_EQ(catalog.GetLimitChoice(4, 0), nullptr);
    EXPECT_EQ(catalog.GetRuleSetName(6), nullptr);
}

TEST_F(GramOptions, AFreshInstallationUsesTheDefaultsOfTheSetOpened) {
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_, 1), 0);
    EXPECT_EQ(SharedRuleTable().currentSet, 1);
    EXPECT_EQ(Rule(0).info.options[1][1], 50);
    EXPECT_EQ(Rule(6).info.options[1][0], 0);
    ASSERT_EQ(GramUseOptions(h, 0, nullptr), 0);
    EXPECT_EQ(Rule(6).info.options[0][0], 1);
    EXPECT_EQ(Rule(0).info.options[0][1], 45);
}

TEST_F(GramOptions, WriteThenUseLoadsOneColumnFromTheFile) {
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_, 0), 0);
    ASSERT_EQ(GramWriteOptions(h, nullptr), 0);
    const test::Bytes file = test::LoadBytes(Ini());
    ASSERT_EQ(file.size(), 2404u);
    const test::Bytes head(file.begin(), file.begin() + 16);
    // After the two leading bytes comes the rule count, 0x42 = 66. From byte 4 on, rule 0 has a
    // switch and a limit for each of the six sets: 01 2D is on with 45, 01 32 on with 50, 01 37 on
    // with 55, then the same three again.
    EXPECT_EQ(head, (test::Bytes{0x00, 0x02, 0x42, 0x00, 0x01, 0x2D, 0x01, 0x32, 0x01, 0x37, 0x01,
                                 0x2D, 0x01, 0x32, 0x01, 0x37}));
    // Changed after the write, so the file still holds the earlier values; loading set 4 must undo
    // the first change and the ignore flag but leave column 3 alone.
    SharedRuleTable().rules[5].info.options[4][0] = 0;
    SharedRuleTable().rules[5].info.options[3][0] = 0;
    SharedRuleTable().rules[5].ignored = 1;
    ASSERT_EQ(GramUseOptions(h, 4, nullptr), 0);
    EXPECT_EQ(SharedRuleTable().currentSet, 4);
    EXPECT_EQ(Rule(5).info.options[4][0], 1);
    EXPECT_EQ(Rule(5).info.options[3][0], 0); // only the chosen column
    EXPECT_EQ(Rule(5).ignored, 0);
}

// The two readers differ in strictness. A wrong size is refused by both, with the answer 7 from
// GramUseOptions, while a foreign rule count of 65 stops only the open, which then keeps the
// defaults.
TEST_F(GramOptions, ForeignFiles) {
    struct Case {
        test::Bytes file;
        uint16_t use;   // GramUseOptions' answer
        bool openLoads; // the dictionary open takes the file
    };
    test::Bytes good(2404, 0);
    good[0] = 0x00;
    good[1] = 0x02;
    good[2] = 66;
    test::Bytes foreignCount = good;
    foreignCount[2] = 65;
    const Case cases[] = {
        {test::Bytes(good.begin(), good.begin() + 2000), 7, false},
        {[&] {
             test::Bytes longer = good;
             longer.push_back(0);
             return longer;
         }(),
         7, false},
        {foreignCount, 0, false},
        {good, 0, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::SaveBytes(Ini(), c.file));
        const uint16_t h = Init();
        ASSERT_EQ(Open(h, path_, 0), 0);
        // A file of zeros switches rule 0 off in every column.
        EXPECT_EQ(Rule(0).info.options[2][0], c.openLoads ? 0 : 1);
        const uint16_t before = SharedRuleTable().currentSet;
        EXPECT_EQ(GramUseOptions(h, 2, nullptr), c.use);
        // The set is switched even when the file was refused with 7.
        EXPECT_EQ(SharedRuleTable().currentSet, 2);
        if (c.use == 0) {
            EXPECT_EQ(Rule(0).info.options[2][0], 0); // the column loaded anyway
        }
        (void)before;
        // Ending the only object empties the shared table, so the next case does not start with
        // values loaded here.
        ASSERT_EQ(GramTerminate(h, nullptr), 0);
    }
}

// Offered numbers count the built-in sets first and the user sets after them, but the user sets
// sit in the columns from 3 on. With 1 built-in and 2 user sets, number 2 is the user set at 2 - 1
// = 1, and so column 3 + 1 = 4. A number at or past the total answers 13.
TEST_F(GramOptions, RuleSetNumbersCountTheOfferedSets) {
    struct Case {
        uint16_t builtin, user, number;
        int column; // -1: not offered
    };
    const Case cases[] = {{2, 1, 2, 3},  {3, 3, 4, 4},  {3, 0, 4, -1},
                          {0, 0, 0, -1}, {3, 3, 6, -1}, {1, 2, 2, 4}};
    for (const Case& c : cases) {
        const uint16_t h = Init(c.builtin, c.user);
        ASSERT_EQ(Open(h, path_, 1), 0);
        for (bool reset : {false, true}) {
            // No accepted case leads to column 1, so finding 1 afterwards shows that a refused
            // number left the set alone.
            SharedRuleTable().currentSet = 1;
            const uint16_t answer = reset ? GramResetOptions(h, c.number, nullptr)
                                          : GramUseOptions(h, c.number, nullptr);
            EXPECT_EQ(answer, c.column < 0 ? 13 : 0) << c.builtin << c.user << c.number;
            EXPECT_EQ(SharedRuleTable().currentSet, c.column < 0 ? 1 : c.column);
        }
        ASSERT_EQ(GramTerminate(h, nullptr), 0);
    }
    // The open takes the column itself, and keeps the current one for a column of 6 or more.
    const uint16_t h = Init(2, 1);
    // Through GramUseOptions the number 2 would mean column 3 here, the first user set.
    ASSERT_EQ(Open(h, path_, 2), 0);
    EXPECT_EQ(SharedRuleTable().currentSet, 2);
    ASSERT_EQ(GramTerminate(h, nullptr), 0);
    const uint16_t k = Init();
    SharedRuleTable().currentSet = 1;
    ASSERT_EQ(Open(k, path_, 6), 0);
    EXPECT_EQ(SharedRuleTable().currentSet, 1);
}

TEST_F(GramOptions, ResetClearsIgnoreFlagsAndKeepsSubKindMasks) {
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_, 0), 0);
    SharedRuleTable().rules[7].ignored = 1;
    SharedRuleTable().rules[7].subKindMask = 0x20;
    SharedRuleTable().rules[7].info.options[0][0] = 0;
    ASSERT_EQ(GramResetOptions(h, 0, nullptr), 0);
    EXPECT_EQ(Rule(7).ignored, 0);
    EXPECT_EQ(Rule(7).subKindMask, 0x20u);
    EXPECT_EQ(Rule(7).info.options[0][0], 1);
    EXPECT_FALSE(std::filesystem::exists(Ini()));
}

// A folder under the file's name makes both reading and writing fail. Reading falls back to the
// defaults and still answers 0, unlike a file of the wrong size; writing answers 10 and leaves no
// temporary file behind.
TEST_F(GramOptions, AFolderInPlaceOfTheFileAndNoPathAtAll) {
    std::filesystem::create_directory(Ini());
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_, 0), 0);
    SharedRuleTable().rules[6].info.options[2][0] = 1;
    EXPECT_EQ(GramUseOptions(h, 2, nullptr), 0); // the defaults
    EXPECT_EQ(Rule(6).info.options[2][0], 0);
    EXPECT_EQ(GramWriteOptions(h, nullptr), 10);
    EXPECT_TRUE(std::filesystem::is_directory(Ini()));
    EXPECT_FALSE(std::filesystem::exists(Ini() + ".new"));
    // Without a dictionary there is no path: the defaults, and nothing written.
    const uint16_t fresh = Init();
    EXPECT_EQ(GramWriteOptions(fresh, nullptr), 10);
}

TEST_F(GramOptions, AFailedWriteKeepsTheOldFile) {
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_, 0), 0);
    ASSERT_EQ(GramWriteOptions(h, nullptr), 0);
    const test::Bytes before = test::LoadBytes(Ini());
    std::filesystem::create_directory(Ini() + ".new"); // the temporary file cannot be made
    SharedRuleTable().rules[0].info.options[0][1] = 30;
    EXPECT_EQ(GramWriteOptions(h, nullptr), 10);
    EXPECT_EQ(test::LoadBytes(Ini()), before);
}

TEST_F(GramOptions, TheTableLivesUntilTheLastObjectEnds) {
    const uint16_t first = Init();
    ASSERT_EQ(Open(first, path_, 0), 0);
    // The 6 marks the table: it would be lost if the second GramInit filled the table again.
    SharedRuleTable().rules[3].info.options[0][1] = 6;
    char names[40 * 6];
    GramSetsInfo sets = {9, 0, names};
    const GramHostChars host = {};
    uint16_t second = 0;
    ASSERT_EQ(GramInit(&second, &host, &sets, nullptr), 0);
    EXPECT_EQ(sets.builtinSets, 3); // clamped and named without refilling the table
    EXPECT_EQ(Rule(3).info.options[0][1], 6);
    ASSERT_EQ(GramTerminate(second, nullptr), 0);
    ASSERT_TRUE(SharedRuleTable().messageText);
    EXPECT_EQ(SharedRuleTable().ruleCount, 66);
    EXPECT_EQ(Rule(3).info.options[0][1], 6);
    ASSERT_EQ(GramTerminate(first, nullptr), 0);
    EXPECT_FALSE(SharedRuleTable().messageText);
    EXPECT_EQ(SharedRuleTable().ruleCount, 0);
}

} // namespace
} // namespace velt::gram
