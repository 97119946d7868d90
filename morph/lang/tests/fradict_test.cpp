// The French dictionary end to end: a .lex written by the French builder, opened by the French
// language object with its real factories, and elided words checked and analysed through the
// word checker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/check.h"
#include "testsupport/fra_fixture.h"
#include "morph/langobject.h"

namespace velt::test {
namespace {

// Through the word checker's paths the engines take (CheckByArticles, EnumArticles).
using FraCheckTest = FraDictTest;

TEST_F(FraCheckTest, ElisionsThroughTheChecker) {
    const struct {
        const char* word;
        bool correct;
    } kCases[] = {
        {"homme", true},
        {"l'homme", true},
        {"l'école", true},
        {"c'est", true},
        {"j'y", true},
        {"qu'il", true},
        {"jusqu'à", true},
        {"j'aime", true},
        {"m'en", true},
        {"s'il", true},
        {"L'Homme", true},
        {"l'héros", false},
        {"j'homme", false},
        {"c'homme", false},
        {"jusqu'en", false},
        {"j'aimons", false},
        {"l'maison", false},
        {"homme-ème", false},
        // Clitic chains: "y" before "en", each once.
        {"es-y", true},
        {"aime-en", true},
        {"aime-y-en", true},
        {"es-y-y", false},
        {"es-y-y-y", false},
        {"aime-en-en", false},
        {"aime-en-y", false},
        {"es-en-en", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Correct(c.word), c.correct) << c.word;
}

TEST_F(FraCheckTest, AnalysisFindsTheWordsBehindElisionsAndCapitals) {
    const auto has = [](const std::vector<std::string>& words, const std::string& word) {
        for (const std::string& w : words)
            if (w == word) return true;
        return false;
    };
    EXPECT_TRUE(has(ReadingWords("l'homme"), "homme"));
    EXPECT_TRUE(has(ReadingWords("l'école"), FraText("école")));
    EXPECT_TRUE(has(ReadingWords("c'est"), "es"));
    EXPECT_TRUE(has(ReadingWords("jusqu'à"), FraText("à")));
    EXPECT_TRUE(Readings("l'héros").empty());
    EXPECT_TRUE(Readings("j'homme").empty());
    // Accents left off. The match compares the accent-less stored word, then the written one
    // by the class's CompareWords: with the case check (0x8000) only capitals may lose their
    // accents; without it any letter may.
    EXPECT_TRUE(has(ReadingWords("ECOLE", 0x9000), FraText("école")));
    EXPECT_TRUE(has(ReadingWords("Ecole", 0x9000), FraText("école")));
    EXPECT_FALSE(has(ReadingWords("ecole", 0x9000), FraText("école")));
    EXPECT_TRUE(has(ReadingWords("ecole", 0x1000), FraText("école")));
    EXPECT_FALSE(has(ReadingWords("ecole"), FraText("école")));
    EXPECT_FALSE(has(ReadingWords("ECOLE"), FraText("école")));
}

} // namespace
} // namespace velt::test

namespace velt::test {
namespace {

// The vocabulary hands out the record reference, and the template finds the mark through the
// language object's additional information.
TEST_F(FraDictTest, AReadingCarriesItsRecordToTheTemplate) {
    _VELT_Article found = {};
    for (const tagAnalysisItem& item : Readings("va"))
        if (item.article.groupIndex >= 0) found = item.article;
    EXPECT_STREQ(found.word, "v");
    EXPECT_EQ(found.addInfoIndex, kVRecord);
}

} // namespace
} // namespace velt::test
