// The engine over an Italian dictionary: an engine for no particular language opens a file of
// the Italian builder through the 1040 row, answers with the Italian language object and reads
// elided, clitic and numeral words through the Italian enumerator and rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/morphology/morphlib.h"
#include "testsupport/ita_fixture.h"
#include "morph/langtable.h"
#include "testsupport/italex.h"
#include "store/writers/scratch.h"

namespace {

using namespace velt::test;

// Writes a small dictionary, lets the engine take its language from that file, and then queries
// words through the readings helper. The entries are plain words only, so the elided and compound
// forms asked for below must be worked out by the engine.
TEST(ItalianEngine, AnEngineForNoLanguageReadsItalianWords) {
    ItaLexBuilder builder;
    builder.SetGroups(ItaTestGroups());
    builder.AddEntry("amico", {5});
    builder.AddEntry("hotel", {5});
    builder.AddEntry("casa", {5});
    builder.AddEntry("due", {421});
    builder.common = {MakeArticle("e", {423})};
    ScratchDir scratch;
    const std::string path = scratch.file("it.lex");
    ASSERT_EQ(builder.Save(path), VELT_OK);

    CVELT_IMorphLib* made = nullptr;
    // Language 0 leaves the choice open, so the 1040 expected below can only come from the
    // dictionary that is opened.
    ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, 0, 1033), VELT_OK);
    auto* engine = static_cast<CVELT_MorphLib*>(made);
    ASSERT_EQ(engine->Initialize(), VELT_OK);
    // Each byte of the path becomes one UTF-16 unit, which gives the same path as long as it is
    // ASCII.
    const std::u16string wide(path.begin(), path.end());
    const tagMorphLexDesc desc = {wide.c_str(), 0, 1, 0, 0};
    tagMorphLexResult result = {};
    ASSERT_EQ(engine->OpenDictionary(&desc, &result), VELT_OK);
    EXPECT_EQ(result.langId, 1040);
    CVELT_Object* language = engine->LanguageObject();
    ASSERT_NE(language, nullptr);
    EXPECT_NE(dynamic_cast<CVELT_ObjectIta*>(language), nullptr);
    CVELT_IMorf* morf = MorphologyOf(language);
    EXPECT_NE(dynamic_cast<CVELT_MorfIta*>(morf), nullptr);
    // The test gives back the reference it got from MorphologyOf. The null check is needed because
    // a failed EXPECT does not end the test.
    if (morf) morf->Release();
    EXPECT_EQ(engine->CodePage(), 1252u);

    void* handle = result.handle;
    const std::vector<tagMorphRequestItem> items = {{1, 1, 0}, {1, 3, 0}};
    const tagMorphRequest request = {2, items.data(), items.size()};
    // The readings' texts of a word; none when it has no reading.
    const auto readings = [&](const std::u16string& word) {
        const tagMorphInput input = {word.c_str(), word.size(), 0, 0, &handle, 1};
        mrb_t out;
        EXPECT_EQ(engine->Query(nullptr, &request, &input, &out), VELT_OK);
        std::vector<std::u16string> texts;
        const char16_t* at = out.strings;
        // The texts lie back to back, each closed by a zero, so the step is the length plus one:
        // after "amico" the next text starts 6 units on. A null string buffer yields no texts.
        for (uint64_t i = 0; at && i < out.resultCount; ++i) {
            texts.emplace_back(at);
            at += texts.back().size() + 1;
        }
        return texts;
    };
    const auto has = [](const std::vector<std::u16string>& texts, const std::u16string& text) {
        for (const std::u16string& t : texts)
            if (t == text) return true;
        return false;
    };
    EXPECT_TRUE(has(readings(u"l'amico"), u"amico"));
    EXPECT_TRUE(has(readings(u"dell'hotel"), u"hotel"));
    EXPECT_FALSE(readings(u"duemila").empty());
    // Elision belongs before a vowel or a silent h, so "l'casa" has no reading although "casa" is
    // an entry. Likewise two entries joined by a period are not a word.
    EXPECT_TRUE(readings(u"l'casa").empty());
    EXPECT_TRUE(readings(u"casa.amico").empty());
    // A count of 0 means that this was the last reference to the engine.
    EXPECT_EQ(engine->Release(), 0u);
}

} // namespace
