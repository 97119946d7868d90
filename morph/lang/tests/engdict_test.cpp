// The English dictionary end to end, with and without its MORF header: a .lex written by the
// English builder, opened by the English language object; contractions and hyphenated words
// checked through the word checker.
#include <gtest/gtest.h>

#include <string>

#include "morph/check.h"
#include "testsupport/cyr_fixture.h"
#include "testsupport/eng_fixture.h"
#include "morph/lang/morfeng.h"
#include "morph/langobject.h"

namespace velt::test {
namespace {

class EngDictTest : public CyrDictTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngLexBuilder builder(GetParam());
        builder.AddEntry("do", {100});
        builder.AddEntry("n't", {440});
        builder.AddEntry("well", {440});
        builder.AddEntry("known", {300});
        builder.AddEntry("house", {0});
        // A name of mixed case: kind 3 with 4 letters up to its last capital, M and D (bits 0
        // and 3) capitals.
        builder.AddEntry("macdougall", {0, 0, 0, 3 | EncodeCaseLength(4), 0b1001});
        Open(builder, "en.lex", OpenEngLex);
    }
    bool Correct(const char* word) {
        const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_SELECT, 1}};
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckByArticles(list, 1, word, 0, &verdict), VELT_OK);
        return (verdict & VELT_CHECK_CORRECT) != 0;
    }
};

TEST_P(EngDictTest, ContractionsAndHyphenatedWords) {
    const struct {
        const char* word;
        bool correct;
    } kCases[] = {
        {"house", true},
        {"houses", true},
        {"don't", true},
        {"well-known", true},
        {"donn't", false},
        {"well-knwn", false},
        {"hous", false},
        // The name as its pattern writes it, in capitals throughout, with its endings; no other
        // case.
        {"MacDougall", true},
        {"MacDougall's", true},
        {"MACDOUGALL", true},
        {"Macdougall", false},
        {"macdougall", false},
        {"MacDOugall", false},
        {"mAcDougall", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Correct(c.word), c.correct) << c.word;
}

INSTANTIATE_TEST_SUITE_P(MorfHeader, EngDictTest, ::testing::Bool());

} // namespace
} // namespace velt::test
