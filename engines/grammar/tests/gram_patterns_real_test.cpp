// The pattern rules over the real grammar dictionary: real sentences with the findings the
// host would get (rugram.lex compiled from tools/grambuild/ru/patterns).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

// The examples kept beside the pattern entries (tools/grambuild/ru/patterns): "# report:
// SENTENCE" (optionally "=> VARIANT", a text the finding's line must hold) must get a finding of
// the file's rule, "# pass: SENTENCE" none of it. The rule's name is its head in messages.txt.
TEST_F(RealPatternRules, TheExamplesBesideThePatternEntries) {
    const std::filesystem::path sources(VELT_GRAMMAR_SOURCES);
    if (!std::filesystem::exists(sources / "messages.txt"))
        GTEST_SKIP() << sources.string() << " is not readable here";
    std::map<int, std::string> names; // rule number -> name
    {
        std::ifstream in(sources / "messages.txt");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("8.", 0) == 0) {
                const size_t dot = line.find(". ", 2);
                if (dot != std::string::npos)
                    names[std::atoi(line.c_str() + 2)] = line.substr(dot + 2);
            }
    }
    int examples = 0;
    for (const auto& file : std::filesystem::directory_iterator(sources / "patterns")) {
        if (file.path().extension() != ".pat") continue;
        std::ifstream in(file.path());
        int rule = -1, number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.rfind("rule ", 0) == 0) rule = std::atoi(line.c_str() + 5);
            const size_t hash = line.find_first_not_of(' ');
            if (hash == std::string::npos || line.compare(hash, 2, "# ") != 0) continue;
            const std::string comment = line.substr(hash + 2);
            const bool report = comment.rfind("report: ", 0) == 0;
            if (!report && comment.rfind("pass: ", 0) != 0) continue;
            std::string sentence = comment.substr(report ? 8 : 6), variant;
            if (const size_t arrow = sentence.find(" => "); arrow != std::string::npos) {
                variant = sentence.substr(arrow + 4);
                sentence.resize(arrow);
            }
            const std::string where =
                file.path().filename().string() + ":" + std::to_string(number);
            ASSERT_TRUE(names.count(rule)) << where << ": no rule 8." << rule << " in messages.txt";
            const std::string head = names[rule] + ":";
            bool found = false;
            for (const std::string& f : Findings(Cp1251(sentence.c_str())))
                if (f.rfind(head, 0) == 0 &&
                    (variant.empty() || f.find(variant) != std::string::npos))
                    found = true;
            EXPECT_EQ(found, report) << where << ": " << sentence;
            ++examples;
        }
    }
    EXPECT_GT(examples, 0);
}

// Every error of a checked sentence gets its variants with a whole message: a message number
// that the rule's list of the dictionary lacks, or one whose places do not take the arguments,
// makes GramGetError answer 2.
TEST_F(RealPatternRules, EveryErrorIsDescribedWithAWholeMessage) {
    for (const char* sentence : kDescribedSentences) {
        SCOPED_TRACE(sentence);
        const std::string text = Cp1251(sentence);
        GramTextBlock block{static_cast<uint16_t>(text.size()), 0, 1, text.c_str()};
        const GramCheckOptions options{{0, 0, 1, 1}};
        GramCheckResult result{};
        ASSERT_LE(GramCheck(handle_, 1, &options, &block, &result), 1);
        const int errors = result.classCounts[0] + result.classCounts[1] + result.classCounts[2];
        EXPECT_GT(errors, 0);
        for (int i = 0; i < errors; ++i) {
            std::vector<uint8_t> info(kGramErrorInfoSize, 0);
            EXPECT_EQ(GramGetError(handle_, &block, &result, static_cast<uint16_t>(i), info.data()),
                      0)
                << "error " << i;
            uint16_t variants = 0;
            std::memcpy(&variants, info.data(), sizeof variants);
            ASSERT_GE(variants, 1) << "error " << i;
            GramErrorVariant first{};
            std::memcpy(&first, info.data() + kGramErrorVariantsAt, sizeof first);
            ASSERT_NE(first.message, nullptr);
            const std::string message = first.message;
            EXPECT_FALSE(message.empty()) << "error " << i;
            EXPECT_EQ(message.find("%s"), std::string::npos) << message;
        }
    }
}

// The articles grambuild writes for @lemma/POS from ru.lex (the base variant of the lemma in its
// group: its stored word and classes) match the forms of the lemma in a sentence and no other
// word: the reading's form length is its normal form's, so the stored word comes from the
// reading's own form, with the alternation of the base form (красн of красная, where the row
// gives н to the full forms and ен to красен, a variant whose base article is красн).
TEST_F(RealPatternRules, ResolvedArticlesMatchTheFormsOfTheirLemma) {
    const struct {
        const char* sentence;
        const char* article; // @lemma/POS as resolved
        const char* wanted;
        std::vector<uint16_t> forms; // the words that are forms of the article
    } cases[] = {
        // Я оплатил кофе после приказа и чистого дома
        {"Я оплатил кофе после приказа и чистого дома.",
         "@кофе/сущ",
         "\xAA\xAE\xE4\xA5$154 0 0 1",
         {2}},
        {"Я оплатил кофе после приказа и чистого дома.",
         "@приказ/сущ",
         "\xAF\xE0\xA8\xAA\xA0\xA7$2 0 0 1",
         {4}},
        {"Я оплатил кофе после приказа и чистого дома.",
         "@оплатить/глаг-сов",
         "\xAE\xAF\xAB\xA0$973",
         {1}},
        {"Я оплатил кофе после приказа и чистого дома.",
         "@чистый/прил",
         "\xE7\xA8\xE1\xE2$301 12 0",
         {6}},
        // Красная машина красного цвета была красна а закат красен и краснее зари
        {"Красная машина красного цвета была красна а закат красен и краснее зари.",
         "@красный/прил",
         "\xAA\xE0\xA0\xE1\xAD$303 13 0",
         {0, 2, 5, 8, 10}},
        // Во чистом поле чище чем в чистых комнатах
        {"Во чистом поле чище чем в чистых комнатах.",
         "@чистый/прил",
         "\xE7\xA8\xE1\xE2$301 12 0",
         {1, 3, 6}},
    };
    for (const auto& c : cases) {
        (void)Findings(Cp1251(c.sentence));
        const uint16_t words = object_->Workspace().wordCount;
        ASSERT_GT(words, c.forms.back()) << c.sentence;
        for (uint16_t w = 0; w < words; ++w) {
            uint8_t out = 9;
            EXPECT_EQ(MatchWordArticle(object_, c.wanted, w, 0, &out), 0) << c.article;
            const bool form = std::find(c.forms.begin(), c.forms.end(), w) != c.forms.end();
            EXPECT_EQ(out, form ? 1 : 0) << c.article << " on word " << w << " of " << c.sentence;
        }
    }
}

} // namespace
} // namespace velt::gram
