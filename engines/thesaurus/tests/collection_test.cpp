// The synonym collection of a search over a small sealed file: the lines of each article found
// as synonyms, antonyms and related words, put into the looked-up word's form, sorted by their
// keys and renumbered.
#include <gtest/gtest.h>

#include <algorithm>

#include "testsupport/thesfixture.h"

namespace {

using namespace thesaurus_test;

// One synonym as "word group flags": h head, a antonym, r related, f first form.
std::string Describe(const CSynonym& s) {
    std::string flags;
    if (s.head) flags += 'h';
    if (s.antonym) flags += 'a';
    if (s.related) flags += 'r';
    if (s.firstForm) flags += 'f';
    std::u16string wide;
    for (const char* p = s.GetWord(); *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        wide += b >= 0xE0 ? static_cast<char16_t>(0x430 + b - 0xE0)
                          : (b >= 0xC0 ? static_cast<char16_t>(0x410 + b - 0xC0) : b);
    }
    return Utf8(wide) + " " + std::to_string(s.group) + (flags.empty() ? "" : " " + flags);
}

std::vector<std::string> Collect(CThesaurus& engine, const std::string& utf8,
                                 CObjectCollection<CSynonym>& out) {
    std::string word = Cp1251(utf8);
    EXPECT_GT(engine.Search(word.data()), 0) << utf8;
    EXPECT_TRUE(engine.CollectSynonyms(&out));
    std::vector<std::string> described;
    for (int32_t i = 0; i < out.GetCount(); ++i)
        described.push_back(Describe(*out.GetAt(i)));
    return described;
}

// лес, стол, рука as one meaning; лес against стол; лес related to рука; a "^" line whose
// label is not an antonym's.
ThesFixture Collection() {
    ThesFixture f;
    const int32_t synset = f.AddArticle({Line("лес"), Line("стол", {"разг."}), Line("рука")});
    const int32_t pair = f.AddArticle({Line("лес"), Line("стол", {"противоп."}, 6)});
    const int32_t related = f.AddArticle({Line("лес", {"related"}), Line("рука", {"related"})});
    const int32_t text = f.AddArticle({Line("лес"), Line("стол", {"прим."}, 6)});
    const int32_t forest = f.AddHeadword("лес", {1, 0, 0}, "лес", {synset, pair, related, text}, 0);
    (void)forest;
    f.AddHeadword("стол", {4, 0, 0}, "стол", {synset, pair}, 1);
    f.AddHeadword("рук", {0, 0, 0}, "рука", {synset, related}, 2);
    f.titles = {"лес", "рука", "стол"};
    return f;
}

// The collection as sorted lists per group: the order within equal keys is not fixed.
std::vector<std::vector<std::string>> ByGroup(const std::vector<std::string>& described) {
    std::vector<std::vector<std::string>> groups;
    for (const std::string& d : described) {
        const size_t space = d.find(' ');
        const int32_t group = std::stoi(d.substr(space + 1));
        if (group >= static_cast<int32_t>(groups.size()))
            groups.resize(static_cast<size_t>(group) + 1);
        groups[static_cast<size_t>(group)].push_back(d);
    }
    for (auto& group : groups)
        std::sort(group.begin(), group.end());
    return groups;
}

TEST(Collection, ArticlesBecomeGroupsOfSynonymsAntonymsAndRelatedWordsInTheAskedForm) {
    velt::test::ScratchDir scratch;
    ThesFixture f = Collection();
    // An article whose head line (the record's line 0) is рука: a head gives its first form only.
    const int32_t handFirst = f.AddArticle({Line("рука"), Line("стол")});
    f.headwords[0].articles.push_back(handFirst);
    auto engine = OpenEngine(f.Save(scratch));
    {
        // лес is nominative or accusative: the synonyms get both forms, equal ones once.
        CObjectCollection<CSynonym> collection;
        const auto groups = ByGroup(Collect(*engine, "лес", collection));
        const std::vector<std::vector<std::string>> expected = {
            {"лес 0 hf", "рука 0 f", "руку 0", "стол 0 f"},
            {"лес 1 hf"}, // a "^" line without the antonym label is dropped
            {"рука 2 hf", "стол 2 f"},
            {"лес 3 haf", "стол 3 af"},             // the antonym pair after every synonym
            {"лес 4 hrf", "рука 4 rf", "руку 4 r"}, // related words last
        };
        EXPECT_EQ(groups, expected);
        EXPECT_EQ(engine->GetMeaningCount(), 5);
        EXPECT_EQ(engine->GetGroupCounter(), 5);
        // Sorted by key: synonyms by group, then antonyms, then related words.
        for (int32_t i = 1; i < collection.GetCount(); ++i)
            EXPECT_LE(collection.GetAt(i - 1)->SortKey(), collection.GetAt(i)->SortKey());
    }
    {
        // Form 9 of лес: one form each, the same form of each paradigm (стол's invented paradigm
        // has -ы there).
        CObjectCollection<CSynonym> collection;
        const auto groups = ByGroup(Collect(*engine, "лесами", collection));
        ASSERT_GE(groups.size(), 1u);
        EXPECT_EQ(groups[0], (std::vector<std::string>{"лесами 0 hf", "руками 0 f", "столы 0 f"}));
    }
}

TEST(Collection, ASynonymOfSeveralReadingsTakesOnlyThoseLeadingBackToItsArticle) {
    // стол has two readings: class 4 leads back to the synset; class 1 leads elsewhere, through
    // a cycle of two records that the reach test must get out of.
    velt::test::ScratchDir scratch;
    ThesFixture f;
    const int32_t synset = f.AddArticle({Line("лес"), Line("стол")});
    const int32_t other = f.AddArticle({Line("стол"), Line("рука")});
    // The reading leading elsewhere comes first in the word index, so taking it unchecked
    // would give its form in place of столы.
    const int32_t elsewhere = f.AddHeadword("стол", {1, 0, 0}, "стол", {other}, 0);
    f.AddHeadword("лес", {1, 0, 0}, "лес", {synset}, 0);
    f.AddHeadword("стол", {4, 0, 0}, "стол", {synset}, 1);
    const int32_t cycle = f.AddHeadword("рук", {0, 0, 0}, "рука", {other}, 1);
    f.headwords[cycle].indexed = false;
    f.headwords[elsewhere].links = {cycle};
    f.headwords[cycle].links = {elsewhere};
    f.titles = {"лес", "стол"};
    auto engine = OpenEngine(f.Save(scratch));
    CObjectCollection<CSynonym> collection;
    EXPECT_EQ(ByGroup(Collect(*engine, "лесами", collection)),
              (std::vector<std::vector<std::string>>{{"лесами 0 hf", "столы 0 f"}}));
}

TEST(Collection, AHeadWhoseFormAnotherLineGaveKeepsItsMeaning) {
    // «леса» before «лес»: the first line already gives the form лес, which the head would
    // repeat; the meaning keeps a head all the same.
    velt::test::ScratchDir scratch;
    ThesFixture f;
    const int32_t synset = f.AddArticle({Line("леса"), Line("лес")});
    f.AddHeadword("лес", {1, 0, 0}, "лес", {synset}, 1);
    f.titles = {"лес"};
    auto engine = OpenEngine(f.Save(scratch));
    CObjectCollection<CSynonym> collection;
    EXPECT_EQ(Collect(*engine, "лес", collection), (std::vector<std::string>{"лес 0 hf"}));
    EXPECT_EQ(engine->GetMeaningCount(), 1);
    HostResult host;
    std::string word = Cp1251("лес");
    ClearSynonymCache();
    EXPECT_EQ(engine->LookUp(word.data(), 0, &host.record, 0), kThesaurusFound);
    EXPECT_EQ(host.Items(), (std::vector<std::string>{"лес"}));
    ClearSynonymCache();
}

} // namespace
