// The German dictionary end to end: a .lex written by the German builder (prefix packing,
// additional-information records), opened by the German language object with its real
// factories; compounds of dictionary words found through the German vocabulary and the word
// checker, prefixed verbs and participles as adjectives, and a German user dictionary whose
// prefixed verbs are saved and read again through the vocabulary manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "morph/check.h"
#include "morph/lang/compdeu.h"
#include "testsupport/cyr_fixture.h"
#include "testsupport/deu_fixture.h"
#include "morph/lang/vocdeu.h"
#include "morph/langobject.h"
#include "store/vocabulary.h"
#include "store/vocfile.h"
#include "store/vocmanager.h"
#include "store/vocmodify.h"

namespace velt::test {
namespace {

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
    // CheckWord over one vocabulary (the main one when none).
    bool Checked(const char* word, CVELT_IVoc* voc = nullptr) {
        const tagVocListEntry list[] = {{voc ? voc : voc_, 0, 1}};
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckWord(list, 1, word, 0, &verdict), VELT_OK) << word;
        return (verdict & VELT_CHECK_CORRECT) != 0;
    }
    // AnalyseWord's readings over one vocabulary (the main one when none), each as
    // "word prefix+kept $ first class &form".
    std::vector<std::string> Readings(const char* word, CVELT_IVoc* voc = nullptr) {
        const tagVocListEntry list[] = {{voc ? voc : voc_, 0, 1}};
        std::vector<tagAnalysisItem> items(16);
        uint64_t count = items.size();
        EXPECT_EQ(check_->AnalyseWord(list, 1, word, 0, items.data(), &count), VELT_OK) << word;
        std::vector<std::string> out;
        for (uint64_t i = 0; i < count && i < items.size(); ++i) {
            const _VELT_Article& a = items[i].article;
            out.push_back(std::string(a.word, a.wordLength) + " " +
                          std::string(a.prefix, a.prefixLength) + (a.prefixKept ? "+" : "~") +
                          " $ " + std::to_string(a.classes[0]) + " &" +
                          std::to_string(a.formNumber));
        }
        return out;
    }
};

bool Contains(const std::vector<std::string>& readings, const std::string& reading) {
    return std::find(readings.begin(), readings.end(), reading) != readings.end();
}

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
        {"Haustuer", true},
        {"Grosstuer", true},
        {"grosstuer", false},
        {"Tuerhaus", false},
        {"Haus-tuer", false},
        {"HausTuer", false},
        // The dictionary knows the compound with its linking element "er".
        {"Kindtuer", true},
        {"Kindgarten", false},
        {"Kindergarten", true},
        // Hyphenated: nouns join, a noun and a verb do not.
        {"Haus-Tuer", true},
        {"Haus-laufen", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Correct(c.word), c.correct) << c.word;
    // CheckWord and AnalyseWord take the same compounds.
    for (const char* word : {"Haustuer", "Hausschlosstuer", "Kindtuer"}) {
        EXPECT_TRUE(Checked(word)) << word;
        EXPECT_FALSE(Readings(word).empty()) << word;
    }
    for (const char* word : {"Tuerhaus", "Kindgarten"}) {
        EXPECT_FALSE(Checked(word)) << word;
        EXPECT_TRUE(Readings(word).empty()) << word;
    }
    EXPECT_EQ(Readings("Hausschlosstuer"), (std::vector<std::string>{"hausschlosstuer ~ $ 0 &0"}));
}

TEST_F(DeuDictTest, VerbsStoredWithEitherPrefixMarker) {
    OpenDictionary(true);
    const struct {
        const char* word;
        bool correct;
    } kCases[] = {
        // "auf>mach": the forms that begin with the kept prefix.
        {"aufmachen", true},
        {"aufmachend", true},
        {"aufmacht", false},
        // "mach<zu": the forms whose prefix stands apart.
        {"macht", true},
        {"machst", true},
        {"mache", true},
        {"machend", false},
        {"laufen", true},
        {"lauft", true},
        {"laufx", false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Checked(c.word), c.correct) << c.word;
        EXPECT_EQ(Correct(c.word), c.correct) << c.word;
    }
    // The readings carry the prefix the marker stored, kept in the word or apart.
    EXPECT_EQ(Readings("aufmachen"), (std::vector<std::string>{"aufmach auf+ $ 150 &0"}));
    EXPECT_EQ(Readings("macht"), (std::vector<std::string>{"mach zu~ $ 150 &3"}));
    EXPECT_TRUE(Readings("aufmacht").empty());
}

TEST_F(DeuDictTest, AParticipleReadsAsAnAdjective) {
    OpenDictionary(true);
    const struct {
        const char* word;
        bool correct;
    } kCases[] = {
        {"gemacht", true},   {"gemachte", true},    {"gemachtem", true},
        {"gemachtx", false}, {"gemachtest", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Checked(c.word), c.correct) << c.word;
    // The participle's stem as the verb at form 15, and the adjective of class 302 at form 1.
    const std::vector<std::string> readings = Readings("gemachte");
    EXPECT_TRUE(Contains(readings, "gemacht ~ $ 302 &1")) << ::testing::PrintToString(readings);
    EXPECT_TRUE(Contains(readings, "gemach ~ $ 150 &15")) << ::testing::PrintToString(readings);
}

TEST_F(DeuDictTest, AUserDictionaryKeepsPrefixedVerbsAcrossSaveAndReopen) {
    OpenDictionary(true);
    CVELT_IVocManager* manager = nullptr;
    ASSERT_EQ(CreateVocManager(nullptr, &manager, language_), VELT_OK);
    const std::string path = scratch_.file("user.voc");
    const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(), nullptr};

    // "an+ruf" keeps its prefix in the word, "ab~ruf" (from form 1) apart.
    std::vector<_VELT_Article> words(2);
    ASSERT_EQ(ParseArticle(&words[0], "an+ruf$150 0 0 1"), VELT_OK);
    ASSERT_EQ(ParseArticle(&words[1], "ab~ruf$150 0 1 1"), VELT_OK);
    words[0].addInfoIndex = words[1].addInfoIndex = -1;
    CVELT_IVoc* created = nullptr;
    ASSERT_EQ(manager->CreateVocFile(&vocSpec, &created), VELT_OK);
    const tagWordRequest add{VELT_WORDS_ARTICLES, 0, words.size(), words.data()};
    ASSERT_EQ(created->AddWords(&add, 1), VELT_OK);
    ASSERT_EQ(created->Save(nullptr), VELT_OK);
    ReleaseAndClear(&created);

    CVELT_IVoc* user = nullptr;
    ASSERT_EQ(manager->OpenVoc(&vocSpec, &user, VELT_OPEN_READ), VELT_OK);
    EXPECT_TRUE(Checked("anrufen", user));
    EXPECT_TRUE(Checked("ruft", user));
    EXPECT_FALSE(Checked("anruft", user));
    EXPECT_FALSE(Checked("anrufen")); // only in the user dictionary
    EXPECT_EQ(Readings("anrufend", user), (std::vector<std::string>{"anruf an+ $ 150 &14"}));
    EXPECT_EQ(Readings("rufst", user), (std::vector<std::string>{"ruf ab~ $ 150 &2"}));
    ReleaseAndClear(&user);
    manager->Release();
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
