// The phrase search: normalising and filtering the text, the headword records and their links,
// the phrase filter, and reading the articles found with their matched lines.
#include <gtest/gtest.h>

#include "dictionaries/server/testfixture/dictfixture.h"

namespace {

using namespace dictserver_test;

// лес and стол, each alone and together in one two-word headword «лесной стол» ... kept small:
// the line «лес стол» of an article holds both words (positions 0 and 1 of a two-word phrase).
DictFixture PhraseDictionary() {
    DictFixture f;
    const int32_t forest = f.AddArticle({DocsLine("лес"), DocsLine("много деревьев", {}, 4)});
    const int32_t table = f.AddArticle({DocsLine("стол"), DocsLine("мебель", {}, 4)});
    const int32_t both =
        f.AddArticle({DocsLine("рука"), DocsLine("лес стол"), DocsLine("пример", {}, 4)});
    const int32_t hand = f.AddArticle({DocsLine("рука"), DocsLine("часть тела", {}, 4)});
    f.AddHeadword("лес", {1, 0, 0}, "лес", {forest});
    f.AddHeadword("стол", {4, 0, 0}, "стол", {table});
    f.AddHeadword("рук", {0, 0, 0}, "рука", {hand, both});
    // Words of the two-word line «лес стол» (line 1 of its article).
    const int32_t phraseForest = f.AddHeadword("", {}, "лес", {both}, 1, 2, 0);
    const int32_t phraseTable = f.AddHeadword("", {}, "стол", {both}, 1, 2, 1);
    f.headwords[0].links = {phraseForest};
    f.headwords[1].links = {phraseTable};
    f.titles = {"лес", "стол", "рука"};
    return f;
}

TEST(Search, OneWordFindsItsArticlesAtTheCursor) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        velt::test::ScratchDir scratch;
        DictFixture f = PhraseDictionary();
        f.packed = packed;
        auto processor = OpenProcessor(f.Save(scratch));
        struct Case {
            const char* text;
            int32_t cursor;
            std::vector<std::string> found;
        } cases[] = {
            // Any form, any case; the cursor inside the word keeps its single-word articles.
            {"лесами", 2, {"лес* / много деревьев"}},
            {"ЛЕСА", 0, {"лес* / много деревьев"}},
            // A word's articles in its record order, each once.
            {"руке", 4, {"рука* / часть тела", "рука* / лес стол / пример"}},
            // Only digits and Latin letters: blanks, nothing searched.
            {"123 abc", 1, {}},
            {"", 0, {}},
            {"дом", 1, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(Found(*processor, c.text, c.cursor), c.found);
        }
    }
}

TEST(Search, APhraseKeepsLinesHoldingAllItsWordsAndTheCursorsWord) {
    velt::test::ScratchDir scratch;
    auto processor = OpenProcessor(PhraseDictionary().Save(scratch));
    struct Case {
        const char* text;
        int32_t cursor;
        std::vector<std::string> found;
    } cases[] = {
        // Both words on line 1 of one article, in positions 0 and 1.
        {"лес стол", 100, {"рука / лес стол* / пример"}},
        // The cursor in «стол» keeps стол's own article too.
        // (In table order: the first word's finds come first.)
        {"лес стол", 5, {"рука / лес стол* / пример", "стол* / мебель"}},
        {"лес стол", 1, {"лес* / много деревьев", "рука / лес стол* / пример"}},
        // A word that the line lacks: no phrase article.
        {"лес рука", 100, {}},
        {"лес рука", 6, {"рука* / часть тела", "рука* / лес стол / пример"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.cursor));
        EXPECT_EQ(Found(*processor, c.text, c.cursor), c.found);
    }
}

TEST(Search, YoIsALetterOfTheSearch) {
    velt::test::ScratchDir scratch;
    DictFixture f;
    const int32_t fir = f.AddArticle({DocsLine("ёлка"), DocsLine("хвойное дерево", {}, 4)});
    const int32_t flax = f.AddArticle({DocsLine("лк"), DocsLine("не то слово", {}, 4)});
    f.AddHeadword("ёлк", {0, 0, 0}, "ёлка", {fir});
    f.AddHeadword("лк", {0, 0, 0}, "лк", {flax});
    f.titles = {"ёлка", "лка"};
    auto processor = OpenProcessor(f.Save(scratch));
    EXPECT_EQ(Found(*processor, "ёлка", 0), std::vector<std::string>{"ёлка* / хвойное дерево"});
    EXPECT_EQ(Found(*processor, "Ёлкой", 0), std::vector<std::string>{"ёлка* / хвойное дерево"});
}

// Links between headword records end however they are arranged: each is followed once, and none
// once the visited table holds 65,536.
TEST(Search, LinkWalksEnd) {
    struct Case {
        const char* name;
        int32_t chain;                    // records linked one after the other
        bool cycle;                       // the last links back to the first
        std::vector<int32_t> withArticle; // records with an article reference of their own
        int32_t found;
    } cases[] = {
        {"a cycle of three", 3, true, {1, 2}, 3},
        {"a cycle onto itself", 1, true, {}, 1},
        // Record k is reached through the k-th link: 65,536 is the last one followed.
        {"a chain of 70,000", 70000, false, {65536, 65537}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velt::test::ScratchDir scratch;
        DictFixture f;
        const int32_t article = f.AddArticle({DocsLine("лес")});
        f.AddHeadword("лес", {1, 0, 0}, "лес", {article});
        for (int32_t i = 1; i < c.chain; ++i)
            f.AddHeadword("", {}, "лес", {}, 0, 1, 0);
        for (int32_t i = 0; i + 1 < c.chain; ++i)
            f.headwords[static_cast<size_t>(i)].links = {i + 1};
        // Offsets past DOCS, each a result of its own.
        for (const int32_t i : c.withArticle)
            f.headwords[static_cast<size_t>(i)].rawReferences = {1000 + i};
        if (c.cycle) f.headwords.back().links.push_back(0);
        f.titles = {"лес"};
        auto processor = OpenProcessor(f.Save(scratch));
        EXPECT_EQ(processor->Search(Cp1251("лес").c_str(), 0), c.found);
        // The real article comes first; the first offset past DOCS ends the article walk.
        CObjectCollection<CDocumentArticle> articles;
        std::unique_ptr<CVeltBasedFormGenerator> generator;
        EXPECT_TRUE(processor->GetArticles(&articles, &generator));
        EXPECT_EQ(articles.GetCount(), 1);
    }
}

TEST(Search, RecordOffsetsOutsideTheirSectionsEndTheWalk) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        velt::test::ScratchDir scratch;
        DictFixture f;
        const int32_t first = f.AddArticle({DocsLine("лес"), DocsLine("первая", {}, 4)});
        const int32_t second = f.AddArticle({DocsLine("лес"), DocsLine("вторая", {}, 4)});
        const int32_t word = f.AddHeadword("лес", {1, 0, 0}, "лес", {first});
        const uint32_t docsEnd =
            f.DocsOffsets()[1] +
            static_cast<uint32_t>(velt::test::EncodeDocsArticle(f.articles[1]).size());
        // DOCS offsets: at the end, far past it, then a good one that the walk never reaches.
        f.headwords[word].rawReferences = {static_cast<int32_t>(docsEnd), 0x7FFFFF00,
                                           static_cast<int32_t>(f.DocsOffsets()[second])};
        // A word whose REFS offset lies at the end of REFS, and one whose link does.
        f.rawIndex = {{"стол", 0x7FFFFFF0}};
        f.packed = packed;
        f.titles = {"лес"};
        auto processor = OpenProcessor(f.Save(scratch));
        EXPECT_EQ(processor->Search(Cp1251("лес").c_str(), 0), 4);
        CObjectCollection<CDocumentArticle> articles;
        std::unique_ptr<CVeltBasedFormGenerator> generator;
        EXPECT_TRUE(processor->GetArticles(&articles, &generator));
        ASSERT_EQ(articles.GetCount(), 1);
        EXPECT_STREQ(articles.GetAt(0)->GetLine(1)->text, Cp1251("первая").c_str());
        EXPECT_TRUE(Found(*processor, "стол", 0).empty());
    }
}

// A damaged article ends the walk; the articles before it are returned.
TEST(Search, ADamagedArticleEndsTheArticleWalk) {
    for (const bool packed : {false, true}) {
        velt::test::ScratchDir scratch;
        DictFixture f;
        const int32_t good = f.AddArticle({DocsLine("лес"), DocsLine("хорошая", {}, 4)});
        const int32_t bad = f.AddArticle({DocsLine("лес"), DocsLine("испорченная", {}, 4)});
        const int32_t after = f.AddArticle({DocsLine("лес"), DocsLine("после", {}, 4)});
        f.AddHeadword("лес", {1, 0, 0}, "лес", {good, bad, after});
        f.titles = {"лес"};
        f.packed = packed;
        Bytes docs;
        for (const auto& article : f.articles) {
            const Bytes bytes = velt::test::EncodeDocsArticle(article);
            docs.insert(docs.end(), bytes.begin(), bytes.end());
        }
        docs[f.DocsOffsets()[1] + 4] = 0x55; // the marker of its first line
        f.rawDocs = packed ? PackBlock(docs) : docs;
        auto processor = OpenProcessor(f.Save(scratch));
        EXPECT_EQ(processor->Search(Cp1251("лес").c_str(), 0), 3);
        CObjectCollection<CDocumentArticle> articles;
        std::unique_ptr<CVeltBasedFormGenerator> generator;
        EXPECT_TRUE(processor->GetArticles(&articles, &generator));
        ASSERT_EQ(articles.GetCount(), 1);
        EXPECT_EQ(articles.GetAt(0)->GetDocsOffset(), 0);
    }
}

// The search line holds 250 bytes of the text: a word the limit would cut is left out whole.
TEST(Search, AWordAtTheLimitIsNotSearchedCut) {
    velt::test::ScratchDir scratch;
    DictFixture f;
    f.AddHeadword("лес", {1, 0, 0}, "лес", {f.AddArticle({DocsLine("лес")})});
    f.titles = {"лес"};
    auto processor = OpenProcessor(f.Save(scratch));
    // Digits become blanks; «лесок» takes bytes 247 to 251, and its first 3 bytes, «лес», end
    // the 250.
    const std::string padding(246, '1');
    EXPECT_EQ(Found(*processor, padding + " лесок", 248), std::vector<std::string>{});
    EXPECT_EQ(Found(*processor, padding + " лес", 248), std::vector<std::string>{"лес*"});
    EXPECT_EQ(Found(*processor, padding + " лес лесок", 248), std::vector<std::string>{"лес*"});
}

} // namespace
