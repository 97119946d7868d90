// End to end over the real Russian dictionary (build/data/ru.lex, or VELT_DICT_DATA's): the
// form generator's forms, form lists, class labels and shared readings. Skipped when the file
// is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/articles/tests/testtext.h"

namespace {

using articles_test::Cp1251;
using articles_test::Utf8;

// The directory in VELT_DICT_DATA wins over the path fixed at build time, so a run can be pointed
// at another dictionary without rebuilding.
std::string RuLexPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA")) return std::string(data) + "/ru.lex";
    return VELT_RU_LEX;
}

// One generator is opened for the whole suite and shared by the tests through a static pointer.
// The tests pass it words and read the answers, and TearDownTestSuite deletes it.
class RuLex : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With no file the generator stays null but opened_ stays true, which lets SetUp tell
        // "missing" (skip) from "present but does not open" (fail).
        if (!std::ifstream(RuLexPath()).good()) return;
        generator_ = new CVeltBasedFormGenerator(RuLexPath().c_str(), 1049);
        if (!generator_->Open()) {
            // A generator that did not open is dropped at once, and the cleared flag makes the
            // assertion in SetUp stop each test before it could use the null pointer.
            delete generator_;
            generator_ = nullptr;
            opened_ = false;
        }
    }
    static void TearDownTestSuite() {
        delete generator_;
        generator_ = nullptr;
    }
    void SetUp() override {
        // The file check must come before the one on opened_: a skip or a fatal failure here keeps
        // the test body from running, and the bodies use generator_ without a null check.
        if (!std::ifstream(RuLexPath()).good()) GTEST_SKIP() << RuLexPath() << " is missing";
        ASSERT_TRUE(opened_) << RuLexPath() << " does not open";
    }
    // Collects the forms of a word as UTF-8. The generator allocates the list, and it is given
    // back here with delete[].
    static std::vector<std::string> Forms(const char* utf8) {
        char* list = nullptr;
        const int32_t count = generator_->CollectAllForms(Cp1251(utf8).c_str(), &list);
        std::vector<std::string> forms;
        // The list is a run of zero-terminated strings closed by an empty one. A three-letter form
        // takes 4 bytes in code page 1251, so the step is its length plus the terminator. A null
        // list gives no forms.
        for (const char* form = list; form && *form; form += std::strlen(form) + 1)
            forms.push_back(Utf8(form));
        EXPECT_EQ(static_cast<size_t>(count), forms.size());
        delete[] list;
        return forms;
    }
    static CVeltBasedFormGenerator* generator_;
    static bool opened_;
};
CVeltBasedFormGenerator* RuLex::generator_ = nullptr;
bool RuLex::opened_ = true;

TEST_F(RuLex, AllFormsOfAWordLeaveOutTheMissingOnes) {
    const std::vector<std::string> forms = Forms("дом");
    // Twelve counts repeats: the nominative and the accusative singular are both "дом", for
    // example, so the set below is smaller than the list.
    EXPECT_EQ(forms.size(), 12u);
    const std::set<std::string> distinct(forms.begin(), forms.end());
    for (const char* form : {"дом", "дома", "дому", "домом", "доме", "домов", "домам", "домами",
                             "домах"})
        EXPECT_EQ(distinct.count(form), 1u) << form;
    // Taking the first character needs no length check, as Forms stops at the first empty string.
    // A leading hyphen would be a missing form that was let through.
    for (const std::string& form : forms)
        EXPECT_NE(form[0], '-');
    EXPECT_TRUE(Forms("qqqxyz").empty());
}

TEST_F(RuLex, TokensShowTheFormTheirNumberNames) {
    _VELT_Article records[kLookupRoom];
    const int32_t count = generator_->AnalyseWord(Cp1251("домами").c_str(), records);
    ASSERT_GT(count, 0);
    std::unique_ptr<CMorphWord> word(
        CMorphWord::FromArticleRecord(records[0], generator_->GetCharClass(), 3));
    std::set<std::string> shown;
    // The written word and its base form must both turn up somewhere among the form numbers 0 to
    // 11, wherever the paradigm puts them.
    for (int32_t form = 0; form < 12; ++form) {
        word->SetForm(form);
        char out[kFormRoom];
        generator_->GetWordForm(*word, out);
        shown.insert(Utf8(out));
    }
    EXPECT_EQ(shown.count("домами"), 1u);
    EXPECT_EQ(shown.count("дом"), 1u);
    // With this number no form is generated: the result is the word's own text, and the returned
    // value is its length without the terminator.
    word->SetForm(articles::kFormAsWritten);
    char out[kFormRoom];
    EXPECT_EQ(generator_->GetWordForm(*word, out), static_cast<int32_t>(std::strlen(word->GetText())));
    EXPECT_STREQ(out, word->GetText());

    // The same through a line of the notation and its display text.
    std::string line = "R 1 " + std::string(word->GetText()) + "$";
    for (int32_t i = 0; i < word->GetClassCount(); ++i)
    {
        // The class numbers are separated by single spaces, with none before the first, which
        // follows the $ directly. Classes 5 and 8 would give "$5 8".
        if (i) line += ' ';
        line += std::to_string(word->GetClasses()[i]);
    }
    // The display part asks for form 0 and then goes on with plain text. The lookup was of
    // "домами", so "дом" in the result shows that the form was generated and not copied from the
    // line.
    CArticleLineParser parser((line + "&0, " + Cp1251("сад")).c_str(), 1049, 1049);
    char text[1024];
    ASSERT_EQ(parser.BuildText(generator_, text, sizeof text, nullptr), articles::kTextWritten);
    EXPECT_EQ(Utf8(text), "дом, сад");
}

TEST_F(RuLex, PartOfSpeechLabelsAndSharedReadings) {
    int16_t code = 7;
    EXPECT_TRUE(generator_->IsPartOfSpeechLabel(Cp1251("сущ.").c_str(), &code));
    EXPECT_NE(code, -1);
    // The abbreviation counts as a part of speech with or without its period.
    EXPECT_TRUE(generator_->IsPartOfSpeechLabel(Cp1251("сущ").c_str(), &code));
    EXPECT_FALSE(generator_->IsPartOfSpeechLabel(Cp1251("разг.").c_str(), &code));
    // A text that is no part of speech label sets the code to -1, so a value from an earlier call
    // does not linger.
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(generator_->IsPartOfSpeechLabel(".", &code));

    EXPECT_TRUE(generator_->ShareAnalysis(Cp1251("домами").c_str(), Cp1251("дом").c_str()));
    // Both words are nouns the dictionary should know, so being of the same class is not enough:
    // they must have a reading in common. An unknown word shares none.
    EXPECT_FALSE(generator_->ShareAnalysis(Cp1251("дом").c_str(), Cp1251("здание").c_str()));
    EXPECT_FALSE(generator_->ShareAnalysis(Cp1251("qqqxyz").c_str(), Cp1251("дом").c_str()));
}

TEST_F(RuLex, GrammaticalInformationDescribesAndRanks) {
    _VELT_Article records[kLookupRoom];
    ASSERT_GT(generator_->AnalyseWord(Cp1251("дом").c_str(), records), 0);
    std::unique_ptr<CMorphWord> word(
        CMorphWord::FromArticleRecord(records[0], generator_->GetCharClass(), 3));
    uint8_t info[16];
    // The record filled here is the input of both the description and the rank below, so the test
    // stops if it cannot be made.
    ASSERT_TRUE(generator_->GetArticleInfo(*word, info));
    char description[kFormRoom];
    EXPECT_TRUE(generator_->DescribeArticleInfo(info, description));
    EXPECT_NE(description[0], 0);
    EXPECT_GT(RankArticleInfo(info), 100);
}

} // namespace
