// The classic set over the test dictionary: verification, the built-in lists, suggestions and
// the automatic replacement, through the exported functions.
#include "engines/speller/tests/spellfixture.h"

namespace velt::test {
namespace {

TEST_F(ClassicSpeller, OpensTheMainDictionaryAndReportsItsLanguage) {
    ASSERT_EQ(OpenMain(), 0);
    EXPECT_EQ(mdr.handle, 1u);
    EXPECT_EQ(mdr.language, 0x0409);
    EXPECT_EQ(mdr.exclusion, 0u);
}

TEST_F(ClassicSpeller, VerifiesWordsOfBothSections) {
    ASSERT_EQ(OpenMain(), 0);
    ClassicCall call;
    call.text = "the green walks";
    EXPECT_EQ(call.Run(speller, 1), 0);
    EXPECT_EQ(call.result.status, 0);
    call.text = "the grean walks";
    EXPECT_EQ(call.Run(speller, 2), 0);
    EXPECT_EQ(call.result.status, 1);
    EXPECT_EQ(call.result.errorPosition, 4);
    EXPECT_EQ(call.result.errorLength, 5);
}

TEST_F(ClassicSpeller, SuggestsForAMisspeltWord) {
    ASSERT_EQ(OpenMain(), 0);
    ClassicCall call;
    call.text = "grean";
    ASSERT_EQ(call.Run(speller, 3), 0);
    const std::vector<std::string> strings = call.Strings();
    ASSERT_FALSE(strings.empty());
    EXPECT_NE(std::find(strings.begin(), strings.end(), "green"), strings.end());
}

} // namespace
} // namespace velt::test
