// The Portuguese (2070 and 1046) and Spanish dictionaries end to end: a .lex written by the West
// European builder, opened by the language object with its real factories, and words with clitic
// pronouns, mesoclisis and compounds checked and analysed through the word checker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/esp_fixture.h"
#include "testsupport/euro_dict_fixture.h"
#include "testsupport/prt_fixture.h"

namespace velt::test {
namespace {

EuroLexBuilder PrtTestDictionary(uint16_t langId) {
    EuroLexBuilder builder(langId);
    builder.SetGroups(PrtTestGroups());
    builder.AddEntry("d", {100});          // dar
    builder.AddEntry("am", {100});         // amar
    builder.AddEntry("d", {201});          // dizer
    builder.AddEntry("t", {211});          // ter
    builder.AddEntry("v", {212});          // vamos
    builder.AddEntry("cas", {0, 0, 0, 2}); // casa, feminine
    builder.AddEntry("branc", {300});
    return builder;
}

EuroLexBuilder EspTestDictionary() {
    EuroLexBuilder builder(kEspLangId);
    builder.SetGroups(EspTestGroups());
    builder.AddEntry("d", {100});
    builder.AddEntry("sent", {100});
    builder.AddEntry("cas", {0});
    return builder;
}

struct WordCase {
    const char* word;
    bool correct;
};

const WordCase kPortuguese[] = {
    {"dá-lo-ei", true}, {"dir-me-á", true},     {"amá-lo", true},   {"tem-lo", true},
    {"vamo-nos", true}, {"casa-branca", true},  {"amarei", true},   {"amou-lo", false},
    {"amam-o", false},  {"casa-branco", false}, {"dá-lo-ia", true}, {"dá-se-ei", false},
    {"casa-lo", false},
};

class PrtDictTest : public EuroDictTest, public ::testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        Open(PrtTestDictionary(GetParam()), "pt.lex",
             GetParam() == kPrtBrazilLangId ? OpenPrtBrazilLex : OpenPrtLex);
    }
};

TEST_P(PrtDictTest, CliticsMesoclisisAndCompounds) {
    for (const WordCase& c : kPortuguese) {
        const std::string word = EuroText(c.word);
        EXPECT_EQ(CorrectInternal(word), c.correct) << c.word;
        EXPECT_EQ(!ReadingsInternal(word).empty(), c.correct) << c.word;
    }
    // The merged mesoclisis reads as the future form of its verb.
    bool future = false;
    for (const tagAnalysisItem& item : ReadingsInternal(EuroText("dá-lo-ei")))
        future =
            future || (item.article.groupIndex == VELT_PRT_VERB && item.article.formNumber == 25);
    EXPECT_TRUE(future);
}

INSTANTIATE_TEST_SUITE_P(EuropeanAndBrazilian, PrtDictTest,
                         ::testing::Values(kPrtLangId, kPrtBrazilLangId));

class EspDictTest : public EuroDictTest {
protected:
    void SetUp() override { Open(EspTestDictionary(), "es.lex", OpenEspLex); }
};

TEST_F(EspDictTest, EncliticPronounsByTheirAccents) {
    const WordCase kCases[] = {
        {"dámelo", true},  {"sentaos", true}, {"sentémonos", true},  {"dar", true},
        {"damelo", false}, {"casalo", false}, {"sentemonos", false},
    };
    for (const WordCase& c : kCases) {
        const std::string word = EuroText(c.word);
        EXPECT_EQ(CorrectInternal(word), c.correct) << c.word;
        EXPECT_EQ(!ReadingsInternal(word).empty(), c.correct) << c.word;
    }
}

} // namespace
} // namespace velt::test
