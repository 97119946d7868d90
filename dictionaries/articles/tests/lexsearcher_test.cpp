// The headword lookup over a thesaurus file of the fixture writer: readings with their headword
// record references, the section records, and a failed lookup after a good one.
#include <gtest/gtest.h>

#include <string>

#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/articles/lexsearcher.h"
#include "dictionaries/articles/thesdic.h"
#include "testsupport/rus_fixture.h"
#include "store/writers/scratch.h"
#include "store/writers/theslex.h"

namespace {

using namespace velt::test;

TEST(LexSearcher, LooksHeadwordsUpAndForgetsThemAfterAFailedLookup) {
    ScratchDir scratch;
    const std::string path = scratch.file("thes.lex");
    ThesLexBuilder builder;
    builder.morphology.SetGroups(RusTestGroups());
    ThesSubDictionary synonyms;
    synonyms.words = {LexArticle(RusText("лес"), {1, 0, 0}), LexArticle(RusText("рук"), {0, 0, 0})};
    // Each word's value is its headword record's offset in REFS.
    synonyms.words[0].addInfoIndex = 24;
    synonyms.words[1].addInfoIndex = 0;
    synonyms.refs = Bytes(40, 0);
    synonyms.docs = Bytes{1, 2};
    synonyms.titles = Bytes{3};
    builder.dictionaries.push_back(synonyms);
    ASSERT_EQ(builder.Save(path), VELT_OK);

    CLexSearcher missing(scratch.file("none.lex").c_str(), 1049);
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.Lookup("x"), 0);

    CLexSearcher searcher(path.c_str(), 1049);
    ASSERT_TRUE(searcher.Open());
    ASSERT_TRUE(searcher.Open());
    const std::string forest = "\xEB\xE5\xF1\xE0"; // леса in code page 1251
    EXPECT_GE(searcher.Lookup(forest.c_str()), 1);
    _VELT_Article out[CLexSearcher::kFoundRoom];
    ASSERT_GE(searcher.GetResults(out, CLexSearcher::kFoundRoom, true), 1);
    EXPECT_STREQ(out[0].word, "\xEB\xE5\xF1"); // the stored word, back in code page 1251
    EXPECT_EQ(out[0].addInfoIndex, 24);
    EXPECT_EQ(searcher.GetResults(out, 0, false), 0);
    // A failed lookup after a good one hands out nothing of the earlier word.
    EXPECT_EQ(searcher.Lookup("\xE7\xE7\xE7"), 0);
    EXPECT_EQ(searcher.GetResults(out, CLexSearcher::kFoundRoom, false), 0);
    EXPECT_EQ(searcher.Lookup(std::string(80, '\xE0').c_str()), 0);

    FileInfoRecord records[5];
    searcher.GetSectionInfo(records);
    EXPECT_EQ(records[0].size, 40u);
    EXPECT_EQ(records[1].size, 2u);
    EXPECT_EQ(records[2].size, 1u);
    EXPECT_EQ(records[3].size, 0u);
    EXPECT_EQ(records[4].offset, 0u);
    EXPECT_GT(records[1].offset, records[0].offset);

    // The generator's thesaurus mode: the forms of a headword through the file's morphology.
    CVeltBasedFormGenerator generator(path.c_str(), 1049);
    ASSERT_TRUE(generator.OpenThesaurus());
    char* forms = nullptr;
    EXPECT_EQ(generator.CollectAllForms(forest.c_str(), &forms), 12);
    EXPECT_STREQ(forms, "\xEB\xE5\xF1"); // лес
    delete[] forms;
    // Its analogous forms: лесами gives рука's instrumental plural.
    const std::string woods = "\xEB\xE5\xF1\xE0\xEC\xE8", hand = "\xF0\xF3\xEA\xE0";
    _VELT_Article source[kLookupRoom], target[kLookupRoom];
    ASSERT_GE(generator.AnalyseWord(woods.c_str(), source), 1);
    ASSERT_GE(generator.AnalyseWord(hand.c_str(), target), 1);
    char** list = nullptr;
    ASSERT_EQ(generator.BuildAnalogousForms(woods.c_str(), source[0], target[0], &list), 1);
    EXPECT_STREQ(list[0], "\xF0\xF3\xEA\xE0\xEC\xE8"); // руками
    FreeAnalogousForms(list, 1);
    EXPECT_TRUE(generator.AreClassesCompatible(&source[0], &target[0]));
    CVeltBasedFormGenerator none(scratch.file("none.lex").c_str(), 1049);
    EXPECT_FALSE(none.OpenThesaurus());
}

} // namespace
