// The engine over a Russian dictionary through the 1049 row: Cyrillic in and out through code
// page 1251, word classes from the Russian article information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/morphology/morphlib.h"
#include "morph/lang/tests/rus_fixture.h"
#include "testsupport/ruslex.h"
#include "testsupport/scratch.h"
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
        const std::u16string path(path_.begin(), path_.end());
        const tagMorphLexDesc desc = {path.c_str(), 0, 1, 0, 0};
        tagMorphLexResult result = {};
        ASSERT_EQ(engine_->OpenDictionary(&desc, &result), VELT_OK);
        EXPECT_EQ(result.langId, 1049);
        handle_ = result.handle;
    }
    void TearDown() override {
        if (engine_) engine_->Release();
    }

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
    ASSERT_GE(out.pairCount, 3u);
    EXPECT_EQ(out.pairs[0].code, 2);
    EXPECT_EQ(out.pairs[0].value, 1); // a noun
    EXPECT_EQ(out.pairs[1].code, 0);
}

TEST_F(RussianEngine, AUserDictionaryOfAnotherLanguageIsDetached) {
    const std::string user = scratch_.file("russian.dic");
    const std::u16string userPath(user.begin(), user.end());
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
    EXPECT_TRUE(english->CollectVocabularies(&vocs, &detached, 1));
    EXPECT_EQ(vocs.Count(), 0u);
    EXPECT_EQ(english->CloseDictionary(detached, 0), VELT_OK);
    EXPECT_EQ(english->Release(), 0u);
}

} // namespace
