// The German dictionary end to end: a .lex written by the German builder (prefix packing,
// additional-information records), opened by the German language object with its real
// factories; compounds of dictionary words found through the German vocabulary and the word
// checker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/check.h"
#include "morph/lang/compdeu.h"
#include "morph/lang/tests/cyr_fixture.h"
#include "morph/lang/tests/deu_fixture.h"
#include "morph/lang/vocdeu.h"
#include "morph/langobject.h"

namespace velt::test {
namespace {

DeuLexBuilder DeuTestDictionary(bool addInfo) {
    std::vector<LexGroup> groups = DeuTestGroups();
    groups[VELT_DEU_NOUN].flags |= VELT_GF_CASE_RULE | VELT_GF_CAPITAL_DEFAULT;
    DeuLexBuilder builder;
    builder.SetGroups(groups);
    builder.withAddInfo = addInfo;
    builder.AddEntry("haus", {0, 0, 0, 1}, {"CO1", "RR"});
    builder.AddEntry("tuer", {0, 0, 0, 2}, {"CO4", "RR"});
    builder.AddEntry("schloss", {0, 0, 0, 1}, {"CO4", "CO2", "RR"});
    builder.AddEntry("gross", {300}, {"CO1", "RR"});
    builder.AddEntry("kind", {0, 0, 0, 3}, {"CO1", "RR", "SP er"});
    builder.AddEntry("garten", {0, 0, 0, 1}, {"CO4", "RR"});
    builder.AddEntry("kindergarten", {0, 0, 0, 1}, {"RR"});
    builder.AddEntry("laufen", {150}, {"RR"});
    return builder;
}

class DeuDictTest : public CyrDictTest {
protected:
    void OpenDictionary(bool addInfo) {
        Open(
            DeuTestDictionary(addInfo), "de.lex",
            addInfo ? +[](const std::string& path,
                          CVELT_Object** out) { return OpenDeuLex(path, out, true); }
                    : +[](const std::string& path, CVELT_Object** out) {
                          return OpenDeuLex(path, out, false);
                      });
    }
    // The vocabulary's readings of the word, with room for eight.
    std::vector<tagAnalysisItem> Lookup(const char* word, int32_t flags = 0) {
        std::vector<tagAnalysisItem> items(8);
        tagWordRequest request = {};
        request.kind = VELT_REQUEST_WORD;
        request.text = word;
        tagWordResult result = {};
        result.kind = VELT_RESULT_READINGS;
        result.slots = result.bufferSize = items.size();
        result.buffer = items.data();
        EXPECT_EQ(voc_->Query(&request, flags, &result), VELT_OK) << word;
        items.resize(std::min<uint64_t>(result.count, items.size()));
        return items;
    }
    bool Correct(const char* word) {
        const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_SELECT, 1}};
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckByArticles(list, 1, word, 0, &verdict), VELT_OK);
        return (verdict & VELT_CHECK_CORRECT) != 0;
    }
};

TEST_F(DeuDictTest, CompoundsOfDictionaryWords) {
    OpenDictionary(true);
    const std::vector<tagAnalysisItem> compound = Lookup("Haustuer");
    ASSERT_EQ(compound.size(), 1u);
    EXPECT_STREQ(compound[0].text, "Haustuer");
    EXPECT_EQ(std::string(compound[0].article.word, compound[0].article.wordLength), "haustuer");
    EXPECT_EQ(compound[0].article.classes[0], 0);
    EXPECT_EQ(compound[0].article.addInfoIndex, -1);
    // Three parts; a word of the dictionary is no compound; parts in the wrong places.
    EXPECT_EQ(Lookup("Haustuerschloss").size(), 0u); // "tuer" may not stand in the middle
    EXPECT_EQ(Lookup("Hausschlosstuer").size(), 1u);
    const std::vector<tagAnalysisItem> plain = Lookup("Haus");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].article.addInfoIndex != -1, true);
    EXPECT_TRUE(Lookup("Tuerhaus").empty());
    // A lookup of the analysis itself never starts another.
    EXPECT_TRUE(Lookup("Haustuer", static_cast<int32_t>(VELT_COMP_OWN_LOOKUP)).empty());

    const struct {
        const char* word;
        bool correct;
    } kCases[] = {
        {"Haustuer", true},  {"Grosstuer", true},  {"grosstuer", false},
        {"Tuerhaus", false}, {"Haus-tuer", false}, {"HausTuer", false},
        // The dictionary knows the compound with its linking element "er".
        {"Kindtuer", true}, {"Kindgarten", false}, {"Kindergarten", true},
        // Hyphenated: nouns join, a noun and a verb do not.
        {"Haus-Tuer", true}, {"Haus-laufen", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Correct(c.word), c.correct) << c.word;
}

TEST_F(DeuDictTest, VocabularyFactoryKinds) {
    OpenDictionary(true);
    void* made = nullptr;
    ASSERT_EQ(language_->QueryInterface(VELT_CID_NEW_VOC_FACTORY, &made), VELT_OK);
    auto* factory = static_cast<CVELT_IFactory*>(made);
    const OpenDescriptor descriptor{VELT_REQ_MAIN_VOC, VELT_STORAGE_DICTIONARY, "VOCW", 0};
    const struct {
        uint64_t kind;
        tagVELTErrorCode result;
        bool german;
    } kCases[] = {
        {VELT_CID_VOCABULARY, VELT_OK, true},  {VELT_CID_MAIN_VOC, VELT_OK, true},
        {VELT_CID_COMMON_VOC, VELT_OK, false}, {VELT_CID_USER_VOC, VELT_OK, false},
        {10, VELT_E_NO_INTERFACE, false},      {16, VELT_E_NO_INTERFACE, false},
    };
    for (const auto& c : kCases) {
        CVELT_IUnknown* voc = reinterpret_cast<CVELT_IUnknown*>(1);
        EXPECT_EQ(factory->CreateInstance(nullptr, c.kind, &voc, &descriptor), c.result) << c.kind;
        if (c.result != VELT_OK) {
            EXPECT_EQ(voc, nullptr);
            continue;
        }
        ASSERT_NE(voc, nullptr);
        auto* plain = static_cast<CVELT_Voc*>(static_cast<CVELT_IVocMorf*>(voc));
        EXPECT_EQ(dynamic_cast<CVELT_VocDeu*>(plain) != nullptr, c.german) << c.kind;
        voc->Release();
    }
    EXPECT_EQ(factory->CreateInstance(nullptr, VELT_CID_MAIN_VOC, nullptr, &descriptor),
              VELT_E_BAD_ARGUMENT);
    factory->Release();
    // The language object's main vocabulary is the German one.
    EXPECT_NE(dynamic_cast<CVELT_VocDeu*>(voc_), nullptr);
}

TEST_F(DeuDictTest, WithoutAdditionalInformationNoCompounds) {
    OpenDictionary(false);
    EXPECT_TRUE(Lookup("Haustuer").empty());
    EXPECT_EQ(Lookup("Haus").size(), 1u);
    EXPECT_TRUE(Correct("Haus"));
    EXPECT_FALSE(Correct("Haustuer"));
}

} // namespace
} // namespace velt::test
