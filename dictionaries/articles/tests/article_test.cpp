// The full engine's article side: reading source articles (with the error text and the skip of
// a bad article), building an article's lines, the relevance score of the input matcher and
// the ordering of search results. synonymer's variant has none of these.
#ifndef VELT_ARTICLES_SYNONYMER

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "dictionaries/articles/articleparser.h"
#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/inputmatcher.h"
#include "dictionaries/articles/lineparser.h"
#include "dictionaries/articles/morphword.h"
#include "dictionaries/articles/objectcollection.h"
#include "dictionaries/articles/tests/rusfixture.h"
#include "dictionaries/articles/tests/testtext.h"

namespace {

using articles_test::Cp1251;
using articles_test::Utf8;
using namespace articles;

class SourceTest : public articles_test::GeneratorTest {
protected:
    std::FILE* Source(const std::string& utf8) {
        const std::string path = scratch_.file("source.txt");
        std::ofstream(path, std::ios::binary) << Cp1251(utf8);
        return std::fopen(path.c_str(), "rb");
    }
};

TEST_F(SourceTest, ArticlesEndAtHashLinesAndABadArticleIsSkipped) {
    std::FILE* source = Source("R 1 рук$0 0 0&3|P4\nT Толкование.\n\n#1\n"
                               "R 1 дом+7\nT пропущено\n#2\n"
                               "R 2 лес$1 0 0&1 стол\n");
    CArticleParser first(1049, 1049, 0);
    ASSERT_TRUE(first.ReadArticle(source));
    EXPECT_EQ(first.GetLineCount(), 2);

    CArticleParser bad(1049, 1049, 0);
    EXPECT_FALSE(bad.ReadArticle(source));
    EXPECT_FALSE(bad.IsSourceEnd());
    const std::string error = bad.GetErrorText();
    EXPECT_EQ(error.rfind("ArticleException was thrown at line", 0), 0u) << error;
    const std::string tail =
        " description Wrong capitalisation value -!!!- " + Cp1251("R 1 дом+7") + "\n";
    ASSERT_GE(error.size(), tail.size());
    EXPECT_EQ(error.substr(error.size() - tail.size()), tail);

    CArticleParser last(1049, 1049, 0);
    ASSERT_TRUE(last.ReadArticle(source)); // the end after some lines
    ASSERT_EQ(last.GetLineCount(), 1);
    EXPECT_EQ(Utf8(last.GetLine(0)->GetWord(1)->GetText()), "стол");

    CArticleParser end(1049, 1049, 0);
    EXPECT_FALSE(end.ReadArticle(source));
    EXPECT_TRUE(end.IsSourceEnd());
    std::fclose(source);

    // The first article's words, records and document.
    CMorphWord** words = nullptr;
    ASSERT_EQ(first.CollectWords(&words), 1);
    EXPECT_EQ(words[0]->GetLineIndex(), 0);
    delete words[0];
    delete[] words;
    CAdditionalInformation** records = nullptr;
    ASSERT_EQ(first.BuildAdditionalInformation(&records, generator_.get(), generator_.get()), 1);
    EXPECT_EQ(records[0]->lineIndex, 0);
    EXPECT_FLOAT_EQ(records[0]->priority, 4.0f);
    delete records[0];
    delete[] records;

    CDocumentArticle article(&first, generator_.get(), generator_.get());
    EXPECT_TRUE(article.IsValid());
    ASSERT_EQ(article.GetLineCount(), 2);
    EXPECT_EQ(Utf8(article.GetLine(0)->text), "руку");
    EXPECT_EQ(article.GetLine(0)->mainWordCount, 1);
    EXPECT_STREQ(article.GetLine(0)->GetLabel(0), "P4");
    EXPECT_EQ(article.GetPriority(), 4);
    uint8_t info[16];
    ASSERT_TRUE(generator_->GetArticleInfo(*first.GetLine(0)->GetWord(0), info));
    EXPECT_EQ(std::memcmp(article.GetLine(0)->info, info, 16), 0);
    EXPECT_EQ(Utf8(article.GetLine(1)->text), "Толкование.");
    EXPECT_EQ(article.GetLine(1)->lineType, kLineText);
}

class MatcherTest : public articles_test::GeneratorTest {};

TEST_F(MatcherTest, ScoreCountsFoundWordsTheirOrderAroundTheCursorAndAdjacency) {
    const struct {
        const char* input;
        int32_t cursor;
        const char* text;
        float score;
    } cases[] = {
        // Both found (A 2), лес after the cursor word (C 1), adjacent (D 1): only characters
        // of the set between them.
        {"рука лес", 0, "рукой,леса", 2.0f + 0.7f + 0.5f},
        // Cursor on лес: рука before it (B 1).
        {"рука лес", 6, "рукой,леса", 2.0f + 0.7f + 0.5f},
        // A blank after the set's first character breaks adjacency.
        {"рука лес", 0, "рукой, леса", 2.0f + 0.7f},
        // No character of the set before the end: adjacent, as the rule reads.
        {"рука лес", 0, "рукой и леса", 2.0f + 0.7f + 0.5f},
        // Out of order: no B or C, no adjacency.
        {"рука лес", 0, "леса и рукой", 2.0f},
        // The cursor word is missing: no match position, B and C count 0.
        {"рука лес", 0, "только леса", 1.0f},
        {"рука лес", 0, "ничего", 0.0f},
        // A notation error leaves no words.
        {"a+b", 0, "a+b", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.input << " / " << c.text);
        CInputMatcher matcher(Cp1251(c.input).c_str(), generator_.get(), c.cursor);
        EXPECT_FLOAT_EQ(matcher.Score(Cp1251(c.text).c_str()), c.score);
    }
    CInputMatcher matcher(Cp1251("рука лес").c_str(), generator_.get(), 6);
    EXPECT_EQ(matcher.GetWordCount(), 2);
    EXPECT_EQ(matcher.GetCursorWord(), 1);
    matcher.Score(Cp1251("только рукой").c_str());
    EXPECT_EQ(matcher.GetMatchPosition(), -1);
    EXPECT_EQ(CInputMatcher(Cp1251("a+b").c_str(), generator_.get(), 0).GetWordCount(), 0);
}

// An article with one matched "R" line of the text and a priority.
std::unique_ptr<CDocumentArticle> Result(const char* utf8, int32_t priority, float score,
                                         const char* search) {
    auto article = std::make_unique<CDocumentArticle>(nullptr, nullptr);
    EXPECT_TRUE(article->AddLine(nullptr));
    CDocumentLine* line = article->GetLine(0);
    line->lineType = kLineLanguage2;
    line->SetText(Cp1251(utf8).c_str());
    article->priorityOverride = priority;
    article->score = score;
    article->searchText = search;
    return article;
}

TEST(ArticleOrdering, ExactMatchThenScoreThenContainmentThenPriority) {
    const std::string search = Cp1251("белый дом");
    const char* s = search.c_str();
    const struct {
        const char* a;
        int32_t pa;
        float sa;
        const char* b;
        int32_t pb;
        float sb;
        bool less; // a ranks before b
    } cases[] = {
        {"белый дом", 9, 0.0f, "дом", 1, 5.0f, true}, // exact match first
        {"дом", 9, 0.0f, "белый дом", 1, 5.0f, false},
        {"дом", 9, 2.0f, "сад", 1, 1.0f, true}, // higher score first
        {"дом", 9, 1.0f, "сад", 1, 1.0f, true}, // contained before uncontained
        {"сад", 1, 1.0f, "дом", 9, 1.0f, false},
        {"дом", 3, 1.0f, "белый", 5, 1.0f, true}, // both contained: lower priority first
        {"дом", 5, 1.0f, "белый", 3, 1.0f, false},
        {"дом", 5, 1.0f, "белый", 5, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Cp1251(c.a) << " vs " << Cp1251(c.b));
        auto a = Result(c.a, c.pa, c.sa, s), b = Result(c.b, c.pb, c.sb, s);
        EXPECT_EQ(a->IsLess(*b), c.less);
        EXPECT_EQ(b->IsGreater(*a), c.less);
    }
    // A line the search did not match counts for nothing.
    auto other = Result("белый дом", 1, 0.0f, s);
    other->GetLine(0)->matchMark = kOtherSynonymLine;
    auto plain = Result("дом", 1, 0.0f, s);
    EXPECT_FALSE(other->IsLess(*plain));
    EXPECT_FALSE(plain->IsLess(*other));
    EXPECT_TRUE(other->IsEqual(*plain));

    // Sorted ascending as the server does.
    CObjectCollection<CDocumentArticle> results;
    results.Add(Result("сад", 2, 0.0f, s).release(), false);
    results.Add(Result("дом", 7, 0.0f, s).release(), false);
    results.Add(Result("белый дом", 9, 0.0f, s).release(), false);
    results.Add(Result("дом", 1, 0.0f, s).release(), false);
    EXPECT_EQ(results.Add(Result("x", 1, 0.0f, s).get(), true), -1); // any two are equal
    results.Sort(true);
    std::vector<int32_t> priorities;
    for (int32_t i = 0; i < results.GetCount(); ++i)
        priorities.push_back(results.GetAt(i)->GetPriority());
    EXPECT_EQ(priorities, (std::vector<int32_t>{9, 1, 7, 2}));
}

TEST_F(MatcherTest, RelevanceNeedsMoreThanOneInputWord) {
    const std::string search = Cp1251("рука лес");
    auto article = Result("рукой, леса", 1, 0.0f, search.c_str());
    article->ComputeRelevance(0);
    EXPECT_FLOAT_EQ(article->score, 0.0f); // generator 1 is none: no forms
    CDocumentArticle scored(generator_.get(), nullptr);
    ASSERT_TRUE(scored.AddLine(nullptr));
    scored.GetLine(0)->lineType = kLineLanguage2;
    scored.GetLine(0)->SetText(Cp1251("рукой, леса").c_str());
    scored.searchText = search.c_str();
    scored.ComputeRelevance(0);
    EXPECT_FLOAT_EQ(scored.score, 2.7f);
    const std::string one = Cp1251("рука");
    scored.searchText = one.c_str();
    scored.ComputeRelevance(0);
    EXPECT_FLOAT_EQ(scored.score, 0.0f);
}

} // namespace

#endif
