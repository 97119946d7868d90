// The pattern rules over the real grammar dictionary: real sentences with the findings the
// host would get (rugram.lex compiled from tools/grambuild/ru/patterns).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_context.h"
#include "engines/grammar/gram_errors.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_inner.h"
#include "engines/grammar/gram_rules.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_style.h"
#include "engines/grammar/gram_patternrules.h"
#include "engines/grammar/gram_wordphases.h"
#include "engines/grammar/gram_wordtests.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"
#include "testsupport/gram_patterns_table.h"
#include "testsupport/gramlines.h"

namespace velt::gram {
namespace {

class RealPatternRules : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(RugramPath()))
            GTEST_SKIP() << RugramPath() << " is not built (./build.sh dict)";
        saved_ = GramSlots();
        RegisterSentenceAnalysis();
        RegisterAddInfoStep();
        RegisterStyleRules();
        RegisterContextSpellingPhase();
        RegisterWordPhases();
        RegisterPatternRules();
        ASSERT_NO_FATAL_FAILURE(OpenRealGrammar(names_, &handle_));
        object_ = LookUpHandle(handle_);
    }
    void TearDown() override {
        if (object_) {
            EXPECT_EQ(GramCloseMdt(handle_), 0);
            EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
        }
        GramSlots() = saved_; // the other tests' phases as they were
    }
    // The findings of phase 8 for the first sentence of the text (code page 1251).
    std::vector<std::string> Findings(const std::string& text) {
        text_ = text;
        return RealFindings(handle_, *object_, text_, 8, 8);
    }

    GramSlotTable saved_;
    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    char names_[6 * 40] = {};
    std::string text_;
};

TEST_F(RealPatternRules, RealSentencesAndTheirFindings) {
    for (const test::GrammarCase& c : test::ReadGrammarTable(kPatternSentences)) {
        const std::vector<std::string> got = Findings(Cp1251(c.sentence));
        EXPECT_EQ(got, c.findings) << "table line " << c.line << ": " << c.sentence;
    }
}

// The articles grambuild writes for @lemma/POS from ru.lex (the first article of the lemma in its
// group: its stem and classes) match the forms of the lemma in a sentence: the reading's form
// length is its normal form's, so the stem comes from the reading's own form.
TEST_F(RealPatternRules, ResolvedArticlesMatchTheFormsOfTheirLemma) {
    (void)Findings(Cp1251("Я оплатил кофе после приказа и чистого дома."));
    // Words: 0 Я, 1 оплатил, 2 кофе, 3 после, 4 приказа, 5 и, 6 чистого, 7 дома.
    const struct {
        const char* article; // @lemma/POS as resolved
        const char* wanted;
        uint16_t form, other;
    } cases[] = {
        {"@кофе/сущ", "\xAA\xAE\xE4\xA5$154 0 0 1", 2, 4},
        {"@приказ/сущ", "\xAF\xE0\xA8\xAA\xA0\xA7$2 0 0 1", 4, 2},
        {"@оплатить/17", "\xAE\xAF\xAB\xA0$973", 1, 7},
        {"@чистый/прил", "\xE7\xA8$362", 6, 7},
    };
    for (const auto& c : cases) {
        uint8_t out = 9;
        EXPECT_EQ(MatchWordArticle(object_, c.wanted, c.form, 0, &out), 0) << c.article;
        EXPECT_EQ(out, 1) << c.article << " on its form";
        out = 9;
        EXPECT_EQ(MatchWordArticle(object_, c.wanted, c.other, 0, &out), 0) << c.article;
        EXPECT_EQ(out, 0) << c.article << " on another word";
    }
}

} // namespace
} // namespace velt::gram
