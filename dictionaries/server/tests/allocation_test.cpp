// An exhausted heap at any allocation of Open, Search or GetArticles raises the engine's
// exception or is absorbed by the lexicon step; the processor answers as before once the heap is
// back, and a GetArticles after a failed call never reads half a table.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "dictionaries/server/testfixture/dictfixture.h"
#include "testsupport/allocationfaults.h"

namespace {

using namespace dictserver_test;

// Saves a dictionary where one article is found by a single word and another only as a phrase. The
// packed flag changes how it is stored, not what it should answer.
std::string SaveDictionary(velt::test::ScratchDir& scratch, bool packed) {
    DictFixture f;
    const int32_t forest = f.AddArticle({DocsLine("лес"), DocsLine("много деревьев", {}, 4)});
    const int32_t both = f.AddArticle({DocsLine("лес стол"), DocsLine("пример", {}, 4)});
    f.AddHeadword("лес", {1, 0, 0}, "лес", {forest});
    f.AddHeadword("стол", {4, 0, 0}, "стол", {});
    const int32_t first = f.AddHeadword("", {}, "лес", {both}, 0, 2, 0);
    const int32_t second = f.AddHeadword("", {}, "стол", {both}, 0, 2, 1);
    f.headwords[0].links = {first};
    f.headwords[1].links = {second};
    f.titles = {"лес", "стол"};
    f.packed = packed;
    f.image = Bytes{1, 2, 3};
    return f.Save(scratch);
}

// Joins two searches and a headword list into one string, so a single comparison covers them. The
// separators keep an article that moved from one search to the other from going unnoticed.
std::string Answers(CDictionaryProcessor& processor) {
    std::string all;
    for (const char* text : {"лес стол", "лесом"}) {
        for (const std::string& article : Found(processor, text, 100))
            all += article + ";";
        all += "|";
    }
    DictionaryList list;
    int32_t match = 0;
    (void)processor.GetSurrounding(Cp1251("лес").c_str(), &list, 100, &match); // the entries tell
    for (const std::string& entry : Entries(list))
        all += entry + ",";
    return all;
}
void EveryAllocationFails(const std::function<void()>& steps) {
    velt::test::EveryAllocationRaises<CContext_OutOfMemoryException>(steps);
}

TEST(Allocation, OpenSearchAndGetArticlesFailCleanly) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "plain");
        velt::test::ScratchDir scratch;
        const std::string path = SaveDictionary(scratch, packed);
        auto reference = OpenProcessor(path);
        // Taken while the heap is whole; the answers after the faults are measured against it.
        const std::string expected = Answers(*reference);
        // This word occurs only in the phrase article, so finding it proves that the comparisons
        // below are not between empty answers.
        ASSERT_NE(expected.find("пример"), std::string::npos);

        // Open: a failed open is retried whole.
        CDictionaryProcessor opened(Wide(path).c_str());
        // The same object is opened again after each failure, so whatever a broken attempt left
        // must not hinder the next.
        EveryAllocationFails([&] { (void)opened.Open(); });
        ASSERT_TRUE(opened.Open());
        EXPECT_EQ(Answers(opened), expected);

        // Search and GetArticles on an opened processor.
        const std::string text = Cp1251("лес стол");
        EveryAllocationFails([&] {
            const int32_t count = reference->Search(text.c_str(), 100);
            CObjectCollection<CDocumentArticle> articles;
            std::unique_ptr<CVeltBasedFormGenerator> generator;
            const bool any = reference->GetArticles(&articles, &generator);
            // The checks below may allocate too; without the pause the fault could strike them
            // instead of the processor.
            faultseam::Paused paused(faultseam::Seam::Allocation);
            // A lexicon step may lose words to the heap, never return a torn article.
            EXPECT_LE(articles.GetCount(), count);
            // The result has to follow the articles really delivered, which may be fewer than the
            // search counted.
            EXPECT_EQ(any, articles.GetCount() > 0);
        });
        // The processor that went through the faults, not a fresh one, must give the first answers
        // again.
        EXPECT_EQ(Answers(*reference), expected);
    }
}

// A search that raises leaves no table for a GetArticles after it.
TEST(Allocation, AFailedSearchLeavesNoTableBehind) {
    velt::test::ScratchDir scratch;
    auto processor = OpenProcessor(SaveDictionary(scratch, false));
    const std::string text = Cp1251("лес стол");
    // Counts the runs that raised. If none did, the checks inside would never run and the test
    // would pass without proving anything.
    int64_t raised = 0;
    velt::test::ForEachFaultPoint(
        faultseam::Seam::Allocation, true, [&](const velt::test::FaultRun& run) {
            bool failed = false;
            {
                // The faults end with this block, so the GetArticles below runs on a whole heap
                // and its refusal can only come from the missing table.
                velt::test::ArmedFaults faults(run.seam, run.failAt, run.persistent);
                try {
                    (void)processor->Search(text.c_str(), 100);
                } catch (const CContext_OutOfMemoryException&) {
                    failed = true;
                }
            }
            // A search that completed despite the fault may rightly leave a table, so only the
            // failed runs are checked.
            if (!failed) return;
            ++raised;
            CObjectCollection<CDocumentArticle> articles;
            std::unique_ptr<CVeltBasedFormGenerator> generator;
            EXPECT_FALSE(processor->GetArticles(&articles, &generator)) << run.failAt;
            EXPECT_EQ(processor->GetResultCount(), 0);
        });
    EXPECT_GT(raised, 0);
}

TEST(Allocation, AFailedGetArticlesLeavesNoTableBehind) {
    velt::test::ScratchDir scratch;
    auto processor = OpenProcessor(SaveDictionary(scratch, false));
    // The search must succeed first: the table exists, and it is the failing GetArticles that has
    // to drop it.
    ASSERT_EQ(processor->Search(Cp1251("лесом").c_str(), 0), 1);
    {
        // Fails from the first allocation on, so GetArticles has no chance to recover with a later
        // one.
        velt::test::ArmedFaults faults(faultseam::Seam::Allocation, 1, true);
        CObjectCollection<CDocumentArticle> articles;
        std::unique_ptr<CVeltBasedFormGenerator> generator;
        EXPECT_THROW(processor->GetArticles(&articles, &generator), CContext_OutOfMemoryException);
    }
    // Fresh outputs, and a heap that works again: the refusal shows that the earlier table is gone
    // and that a retry needs a new search.
    CObjectCollection<CDocumentArticle> articles;
    std::unique_ptr<CVeltBasedFormGenerator> generator;
    EXPECT_FALSE(processor->GetArticles(&articles, &generator));
    EXPECT_EQ(processor->GetResultCount(), 0);
}

} // namespace
