// The engine over a Ukrainian dictionary: an engine for no particular language opens a file of
// the Ukrainian builder through the 1058 row and answers with the Ukrainian language object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/morphology/morphlib.h"
#include "testsupport/ukr_fixture.h"
#include "morph/langtable.h"
#include "store/writers/scratch.h"
#include "testsupport/ukrlex.h"

namespace {

using namespace velt::test;

TEST(UkrainianEngine, AnEngineForNoLanguageOpensAUkrainianFile) {
    UkrLexBuilder builder;
    builder.SetGroups(UkrTestGroups());
    builder.AddEntry(UkrText("брат"), {0, 0, 0, 1});
    builder.AddEntry(UkrText("чита"), {600, 0, 0});
    builder.common = {MakeArticle(UkrText("і"), {512})};
    ScratchDir scratch;
    const std::string path = scratch.file("uk.lex");
    ASSERT_EQ(builder.Save(path), VELT_OK);

    CVELT_IMorphLib* made = nullptr;
    ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, 0, 1033), VELT_OK);
    auto* engine = static_cast<CVELT_MorphLib*>(made);
    ASSERT_EQ(engine->Initialize(), VELT_OK);
    // Widening byte by byte suits an ASCII path. `wide` has to live through the OpenDictionary
    // call, as the descriptor holds only a pointer into it.
    const std::u16string wide(path.begin(), path.end());
    const tagMorphLexDesc desc = {wide.c_str(), 0, 1, 0, 0};
    tagMorphLexResult result = {};
    ASSERT_EQ(engine->OpenDictionary(&desc, &result), VELT_OK);
    EXPECT_EQ(result.langId, 1058);
    // The object depends on the file just opened, so this has to follow OpenDictionary; nothing
    // Ukrainian was passed to CreateMorphInstance.
    CVELT_Object* language = engine->LanguageObject();
    ASSERT_NE(language, nullptr);
    EXPECT_NE(dynamic_cast<CVELT_ObjectUkr*>(language), nullptr);
    // MorphologyOf hands over a reference that the caller must release, unlike LanguageObject,
    // whose result is not released here.
    CVELT_IMorf* morf = MorphologyOf(language);
    EXPECT_NE(dynamic_cast<CVELT_MorfUkr*>(morf), nullptr);
    // The check above is an EXPECT and goes on after a null, hence the test before the call.
    if (morf) morf->Release();
    EXPECT_EQ(engine->CodePage(), 1251u);

    // A Ukrainian word through the engine: брата read as брат, a noun.
    void* handle = result.handle;
    const std::u16string word = u"\u0431\u0440\u0430\u0442\u0430";
    const std::vector<tagMorphRequestItem> items = {{1, 1, 0}, {1, 3, 0}};
    const tagMorphRequest request = {2, items.data(), items.size()};
    const tagMorphInput input = {word.c_str(), word.size(), 0, 0, &handle, 1};
    mrb_t out;
    ASSERT_EQ(engine->Query(nullptr, &request, &input, &out), VELT_OK);
    ASSERT_GE(out.resultCount, 1u);
    EXPECT_EQ(std::u16string(out.strings), u"\u0431\u0440\u0430\u0442");
    ASSERT_GE(out.pairCount, 1u);
    // Code 2 is the answer to attribute 3. Attribute 1 gives no pair, so the class comes first
    // although it was requested second.
    EXPECT_EQ(out.pairs[0].code, 2);
    EXPECT_EQ(out.pairs[0].value, 1);
    EXPECT_EQ(engine->Release(), 0u);
}

} // namespace
