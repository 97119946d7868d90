// The engine over a Russian dictionary through the 1049 row: Cyrillic in and out through code
// page 1251, word classes from the Russian article information.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engines/morphology/morphlib.h"
#include "testsupport/rus_fixture.h"
#include "store/writers/ruslex.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"

namespace {

using namespace velt::test;

class RussianEngine : public ::testing::Test {
protected:
    void SetUp() override {
        RusLexBuilder builder;
        builder.SetGroups(RusTestGroups());
        builder.AddEntry(RusText("лес"), {1, 0, 0});
        builder.AddEntry(RusText("зелен"), {300, 0, 0});
        builder.common = {MakeArticle(RusText("и"), {480})};
        path_ = scratch_.file("ru.lex");
        ASSERT_EQ(builder.Save(path_), VELT_OK);
        CVELT_IMorphLib* made = nullptr;
        ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, 1049, 1049), VELT_OK);
        engine_ = static_cast<CVELT_MorphLib*>(made);
        // Widens byte by byte, which gives the right path for ASCII names. `path` must outlive the
        // OpenDictionary call, since the descriptor holds a bare pointer into it.
        const std::u16string path(path_.begin(), path_.end());
        const tagMorphLexDesc desc = {path.c_str(), 0, 1, 0, 0};
        tagMorphLexResult result = {};
        ASSERT_EQ(engine_->OpenDictionary(&desc, &result), VELT_OK);
        EXPECT_EQ(result.langId, 1049);
        handle_ = result.handle;
    }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp, so the engine may still be null
        // here.
        if (engine_) engine_->Release();
    }

    // Members are destroyed after TearDown, so the directory object outlives the engine that has
    // one of its files open.
    ScratchDir scratch_;
    std::string path_;
    CVELT_MorphLib* engine_ = nullptr;
    void* handle_ = nullptr;
};

TEST_F(RussianEngine, CyrillicGoesInAndComesOutThroughTheCodePage) {
    EXPECT_EQ(engine_->CodePage(), 1251u);
    const std::u16string word = u"\u043b\u0435\u0441\u0430"; // леса
    const std::vector<tagMorphRequestItem> items = {{1, 1, 0}, {1, 3, 0}};
    const tagMorphRequest request = {2, items.data(), items.size()};
    const tagMorphInput input = {word.c_str(), word.size(), 0, 0, &handle_, 1};
    mrb_t out;
    ASSERT_EQ(engine_->Query(nullptr, &request, &input, &out), VELT_OK);
    ASSERT_GE(out.resultCount, 1u);
    EXPECT_EQ(std::u16string(out.strings), u"\u043b\u0435\u0441"); // лес
    // The reading takes two pairs, its class and the zero pair that ends its run; the third lies
    // behind that run.
    ASSERT_GE(out.pairCount, 3u);
    EXPECT_EQ(out.pairs[0].code, 2);
    EXPECT_EQ(out.pairs[0].value, 1); // a noun
    EXPECT_EQ(out.pairs[1].code, 0);
}

TEST_F(RussianEngine, AUserDictionaryOfAnotherLanguageIsDetached) {
    const std::string user = scratch_.file("russian.dic");
    const std::u16string userPath(user.begin(), user.end());
    // The 1 in the second field goes with a file that nothing in this test has written yet; the
    // later opening of the same file passes 0.
    tagMorphLexDesc desc = {userPath.c_str(), 1, 2, 2, 0};
    tagMorphLexResult result = {};
    ASSERT_EQ(engine_->OpenDictionary(&desc, &result), VELT_OK);
    EXPECT_EQ(result.langId, 1049);

    const std::string main = scratch_.file("en.lex");
    ASSERT_TRUE(WriteSpellerDictionary(main));
    CVELT_IMorphLib* made = nullptr;
    ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, 0, 1033), VELT_OK);
    CVELT_MorphLib* english = static_cast<CVELT_MorphLib*>(made);
    ASSERT_EQ(english->Initialize(), VELT_OK);
    // Opened before any main dictionary, by an engine made for language 0, so a file of language
    // 1049 is accepted. The English file that follows has another language, and the checks after
    // it show what becomes of this one.
    desc = {userPath.c_str(), 0, 2, 0, 0};
    ASSERT_EQ(english->OpenDictionary(&desc, &result), VELT_OK);
    EXPECT_EQ(result.langId, 1049);
    EXPECT_EQ(result.type, 2u);
    void* detached = result.handle;
    const std::u16string mainPath(main.begin(), main.end());
    desc = {mainPath.c_str(), 0, 1, 0, 0};
    ASSERT_EQ(english->OpenDictionary(&desc, &result), VELT_OK);
    EXPECT_EQ(result.langId, 1033);
    // Left out of queries, without an error, and still closable by its handle.
    CVELT_Proof::CVocList vocs;
    // True with a count of 0: a dictionary that is left out is no failure, so a caller has to look
    // at the count.
    EXPECT_TRUE(english->CollectVocabularies(&vocs, &detached, 1));
    EXPECT_EQ(vocs.Count(), 0u);
    EXPECT_EQ(english->CloseDictionary(detached, 0), VELT_OK);
    EXPECT_EQ(english->Release(), 0u);
}

// Compound words: the readings that remain are those the Russian rules complete; a reading they
// drop gives none.
class RussianCompounds : public ::testing::Test {
protected:
    void SetUp() override {
        RusLexBuilder builder;
        builder.SetGroups(RusTestGroups());
        // The entries are stems without endings: in the cases below рук answers as рука, бел as
        // белый and зелен as зеленый.
        builder.AddEntry(RusText("рук"), {0, 0, 0});
        builder.AddEntry(RusText("лимон"), {1, 0, 0, 1});
        builder.AddEntry(RusText("стол"), {4, 0, 0, 1});
        builder.AddEntry(RusText("бел"), {300, 0, 0});
        builder.AddEntry(RusText("зелен"), {300, 0, 0});
        builder.common = {MakeArticle(RusText("и"), {480})};
        const std::string path = scratch_.file("ru.lex");
        ASSERT_EQ(builder.Save(path), VELT_OK);
        CVELT_IMorphLib* made = nullptr;
        ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, 1049, 1049), VELT_OK);
        engine_ = static_cast<CVELT_MorphLib*>(made);
        const std::u16string wide(path.begin(), path.end());
        const tagMorphLexDesc desc = {wide.c_str(), 0, 1, 0, 0};
        tagMorphLexResult result = {};
        ASSERT_EQ(engine_->OpenDictionary(&desc, &result), VELT_OK);
        handle_ = result.handle;
    }
    void TearDown() override {
        if (engine_) engine_->Release();
    }
    // The readings' normal forms and word classes.
    std::vector<std::pair<std::u16string, int32_t>> Readings(const std::u16string& word) {
        const std::vector<tagMorphRequestItem> items = {{1, 1, 0}, {1, 3, 0}};
        const tagMorphRequest request = {2, items.data(), items.size()};
        const tagMorphInput input = {word.c_str(), word.size(), 0, 0, &handle_, 1};
        mrb_t out;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this
        // function has to return one.
        EXPECT_EQ(engine_->Query(nullptr, &request, &input, &out), VELT_OK);
        std::vector<std::pair<std::u16string, int32_t>> readings;
        const char16_t* text = out.strings;
        for (uint64_t i = 0; i < out.resultCount; ++i) {
            const std::u16string form(text);
            // The strings lie back to back, each closed by a zero: after белый the next one starts
            // 5 + 1 = 6 characters on.
            text += form.size() + 1;
            // Attribute 3 is the one here that makes a pair, so each reading owns two, the class
            // and the zero pair, and reading 1 starts at pair 2. Requesting another attribute that
            // gives pairs would change this stride.
            readings.emplace_back(form, out.pairs[2 * i].value);
        }
        return readings;
    }

    ScratchDir scratch_;
    CVELT_MorphLib* engine_ = nullptr;
    void* handle_ = nullptr;
};

TEST_F(RussianCompounds, TheRussianRulesDecideWhichReadingsRemain) {
    using List = std::vector<std::pair<std::u16string, int32_t>>;
    // Query still answers VELT_OK for these words: a dropped word has no results, not an error.
    const List none;
    // The cases are best read in pairs: пол takes a hyphen before лимона but none before стола,
    // and the пре- part must repeat the adjective in front of it, so белый-презеленый fails while
    // белый-пребелый passes.
    const struct {
        std::u16string word;
        List readings;
    } cases[] = {
        {u"рука-то", {{u"рука", 1}}},
        {u"рука-таки", none}, // -таки only after verbs
        {u"пол-лимона", {{u"лимон", 1}}},
        {u"поллимона", none}, // before л the prefix takes its hyphen
        {u"полстола", {{u"стол", 1}}},
        {u"пол-стола", none},
        {u"белый-пребелый", {{u"белый", 2}}}, // the same reading twice is one
        {u"белый-презеленый", none},
        {u"бело-зеленый", {{u"белый", 2}, {u"зеленый", 2}}},
        {u"рука", {{u"рука", 1}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Vector equality also fixes the order: бело-зеленый must give белый first. EXPECT lets
        // the remaining cases run, and the trace names the failing index.
        EXPECT_EQ(Readings(cases[i].word), cases[i].readings);
    }
}

} // namespace
