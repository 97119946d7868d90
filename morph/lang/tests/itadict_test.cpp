// The Italian dictionary end to end: a .lex written by the Italian builder, opened by the
// Italian language object with its real factories, and words with elisions, clitics and
// numeral compounds checked and analysed through the word checker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/check.h"
#include "testsupport/euro_dict_fixture.h"
#include "testsupport/ita_fixture.h"
#include "morph/langobject.h"

namespace velt::test {
namespace {

// The entries serve the cases below: "mila", "millesimo", the clitics and the elided articles have
// no entry here, so "duemila" or "dell'hotel" can pass just when the language rules supply those
// parts.
ItaLexBuilder ItaTestDictionary() {
    ItaLexBuilder builder;
    builder.SetGroups(ItaTestGroups());
    builder.AddEntry("amico", {5});
    builder.AddEntry("casa", {5});
    builder.AddEntry("hotel", {5});
    builder.AddEntry("parl", {100, 0, 0, 0});
    builder.AddEntry("vuol", {101, 0, 0, 0});
    // The stem "d" is entered twice with different class lists. "dammi" and "dillo" rest on it,
    // and the reading of "dammi" is expected to show this bare stem.
    builder.AddEntry("d", {141, 16, 0, 6});
    builder.AddEntry("d", {346, 7, 0, 7});
    builder.AddEntry("due", {421});
    builder.AddEntry("trecento", {421});
    builder.AddEntry("quattro", {421});
    builder.AddEntry(ItaText("città"), {5});
    builder.common.push_back(ItaArticle("e", {423}));
    return builder;
}

class ItaDictTest : public EuroDictTest {
protected:
    // gtest makes a new fixture for each test, so the dictionary is built and opened anew each
    // time.
    void SetUp() override { Open(ItaTestDictionary(), "it.lex", OpenItaLex); }
};

// The wrong words fail for different reasons: "casa" begins with a consonant after an elision,
// "casami" hangs a clitic on a noun, and "trecentomilacasa" ends in a word that is no numeral.
TEST_F(ItaDictTest, ElisionsCliticsAndNumerals) {
    const struct {
        const char* word;
        bool correct;
    } kCases[] = {
        {"amico", true},
        {"l'amico", true},
        {"dell'hotel", true},
        {"dammi", true},
        {"dillo", true},
        {"duemila", true},
        {"duemillesimo", true},
        {"trecentomilaquattro", true},
        {"vuol", true},
        {"città", true},
        {"l'casa", false},
        {"casami", false},
        {"casa.amico", false},
        {"parlacisi", false},
        {"trecentomilacasa", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Correct(c.word), c.correct) << c.word;
}

TEST_F(ItaDictTest, ReadingsShowTheRewrittenWords) {
    const auto has = [](const std::vector<std::string>& words, const std::string& word) {
        for (const std::string& w : words)
            if (w == word) return true;
        return false;
    };
    EXPECT_TRUE(has(ReadingWords("duemila"), "duemila"));
    // The ordinal reads as a stem without its last vowel, while "duemila" above stays whole.
    EXPECT_TRUE(has(ReadingWords("duemillesimo"), "duemillesim"));
    EXPECT_TRUE(has(ReadingWords("trecentomilaquattro"), "trecentomilaquattro"));
    EXPECT_TRUE(has(ReadingWords("l'amico"), "amico"));
    EXPECT_TRUE(has(ReadingWords("dammi"), "d"));
    EXPECT_TRUE(has(ReadingWords("vuol"), "vuol"));
    EXPECT_TRUE(Readings("l'casa").empty());
    EXPECT_TRUE(Readings("casami").empty());
}

} // namespace
} // namespace velt::test
