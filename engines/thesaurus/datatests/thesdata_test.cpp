// End to end over the real Russian thesaurus (build/data/thrunorm.lex, or VELT_DICT_DATA's),
// which ./build.sh dict converts from mythes-ru: lookups as a host makes them, in both modes,
// and the forms the listed synonyms take. Skipped when the file is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/thesfixture.h"

namespace {

using namespace thesaurus_test;

std::string ThesaurusPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA"))
        return std::string(data) + "/thrunorm.lex";
    return VELT_THRUNORM_LEX;
}

class Thrunorm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::ifstream(ThesaurusPath()).good()) return;
        engine_ = new CThesaurus();
        if (!engine_->Open(ThesaurusPath().c_str())) {
            delete engine_;
            engine_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        ClearSynonymCache();
        delete engine_;
        engine_ = nullptr;
    }
    void SetUp() override {
        if (!std::ifstream(ThesaurusPath()).good())
            GTEST_SKIP() << ThesaurusPath() << " is missing (./build.sh dict)";
        ASSERT_NE(engine_, nullptr) << ThesaurusPath() << " does not open";
    }

    struct Answer {
        int32_t code = -1;
        std::vector<std::string> items;
        std::vector<uint32_t> codes;
    };
    static Answer Ask(const std::string& utf8, int32_t mode, int32_t selector = 0) {
        HostResult host;
        std::string word = Cp1251(utf8);
        word.resize(word.size() + 1);
        Answer answer;
        answer.code = engine_->LookUp(word.data(), mode, &host.record, selector);
        answer.items = host.Items();
        answer.codes.assign(host.codeArray.begin(),
                            host.codeArray.begin() + std::max(host.record.itemCount, 0));
        return answer;
    }
    // Every item of every meaning of the word in mode 1, with the meanings.
    static std::vector<std::string> AllSynonyms(const std::string& utf8) {
        const Answer meanings = Ask(utf8, 0);
        std::vector<std::string> all;
        for (size_t m = 0; m < meanings.items.size(); ++m) {
            if (meanings.codes[m] == thescode::AntonymsItem ||
                meanings.codes[m] == thescode::RelatedItem)
                continue;
            const Answer list = Ask(utf8, 1, static_cast<int32_t>(m));
            all.push_back(meanings.items[m]);
            all.insert(all.end(), list.items.begin(), list.items.end());
        }
        return all;
    }
    static bool Holds(const std::vector<std::string>& items, const std::string& item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    }
    static CThesaurus* engine_;
};
CThesaurus* Thrunorm::engine_ = nullptr;

TEST_F(Thrunorm, APluralNounGetsItsMeaningsAndSynonymsInTheInstrumentalPlural) {
    const Answer meanings = Ask("домами", 0);
    ASSERT_EQ(meanings.code, kThesaurusFound);
    ASSERT_FALSE(meanings.items.empty());
    EXPECT_TRUE(Holds(meanings.items, "зданиями")) << ::testing::PrintToString(meanings.items);
    // Captions in the instrumental plural (-ами, -ями, -ьми); a noun without a plural, as
    // жилье, gives its instrumental singular.
    bool palaces = false;
    int32_t captions = 0, plural = 0;
    const std::string mi = "ми", singular[] = {"ем", "ом", "ой", "ью"};
    for (size_t m = 0; m < meanings.items.size(); ++m) {
        if (meanings.codes[m] >= thescode::AntonymsItem) continue;
        const std::string& caption = meanings.items[m];
        ++captions;
        if (caption.size() > mi.size() &&
            caption.compare(caption.size() - mi.size(), mi.size(), mi) == 0)
            ++plural;
        else
            EXPECT_TRUE(std::any_of(std::begin(singular), std::end(singular),
                                    [&](const std::string& e) {
                                        return caption.compare(caption.size() - e.size(), e.size(),
                                                               e) == 0;
                                    }))
                << caption;
        const Answer list = Ask("домами", 1, static_cast<int32_t>(m));
        palaces = palaces || (Holds(list.items, "дворцами") && Holds(list.items, "избами"));
    }
    EXPECT_GE(plural * 10, captions * 8) << ::testing::PrintToString(meanings.items);
    EXPECT_TRUE(palaces);
}

TEST_F(Thrunorm, SynonymsTakeTheAskedForm) {
    const struct {
        const char* asked;
        const char* synonym;
    } cases[] = {
        {"красивую", "прекрасную"},
        {"бежал", "мчался"},
        {"думали", "полагали"},
        {"быстрого", "скорого"},
        {"говорила", "сообщала"},
        // A pronoun declined as an adjective gives its adjective synonyms its form.
        {"эта", "данная"},
        {"этого", "данного"},
        {"всех", "целых"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const std::vector<std::string> all = AllSynonyms(c.asked);
        EXPECT_TRUE(Holds(all, c.synonym)) << ::testing::PrintToString(all);
    }
}

TEST_F(Thrunorm, AntonymsRelatedWordsIndeclinablesAndUnknownWords) {
    {
        const Answer meanings = Ask("большой", 0);
        ASSERT_EQ(meanings.code, kThesaurusFound);
        const auto at =
            std::find(meanings.codes.begin(), meanings.codes.end(), thescode::AntonymsItem);
        ASSERT_NE(at, meanings.codes.end()) << ::testing::PrintToString(meanings.items);
        const Answer antonyms =
            Ask("большой", 1, static_cast<int32_t>(at - meanings.codes.begin()));
        EXPECT_TRUE(Holds(antonyms.items, "малый")) << ::testing::PrintToString(antonyms.items);
        for (const uint32_t code : antonyms.codes)
            EXPECT_EQ(code, thescode::Antonym);
    }
    {
        const Answer meanings = Ask("дом", 0);
        EXPECT_NE(std::find(meanings.codes.begin(), meanings.codes.end(), thescode::RelatedItem),
                  meanings.codes.end())
            << ::testing::PrintToString(meanings.items);
    }
    {
        const std::vector<std::string> all = AllSynonyms("метро");
        EXPECT_TRUE(Holds(all, "метрополитен")) << ::testing::PrintToString(all);
        EXPECT_TRUE(Holds(all, "подземка")) << ::testing::PrintToString(all);
    }
    {
        const Answer unknown = Ask("абвгдейка", 0);
        EXPECT_EQ(unknown.code, kThesaurusNotFound);
        EXPECT_FALSE(unknown.items.empty());
        for (const uint32_t code : unknown.codes)
            EXPECT_EQ(code, thescode::Variant);
    }
}

// For about 30 asked forms: every listed synonym that a compatible reading makes a form of its
// lemma is the form with the asked form's features.
TEST_F(Thrunorm, EveryCompatibleSynonymCarriesTheAskedFeatures) {
    const char* forms[] = {
        "домами",   "дома",     "дому",   "домов",    "столом",   "машины",
        "дорогу",   "книгами",  "городе", "человека", "красивую", "большого",
        "быстрыми", "новой",    "добрые", "старым",   "хорошему", "бежал",
        "думали",   "говорила", "идут",   "смотрит",  "работаем", "пишу",
        "сделал",   "начнут",   "быстро", "громко",   "умными",   "светлая",
    };
    CVeltBasedFormGenerator* generator = engine_->GetFormGenerator();
    int32_t checked = 0;
    std::vector<std::string> plain;
    for (const char* asked : forms) {
        SCOPED_TRACE(asked);
        const std::string word = Cp1251(asked);
        _VELT_Article readings[kLookupRoom];
        const int32_t n = generator->AnalyseWord(word.c_str(), readings);
        for (const std::string& synonym : AllSynonyms(asked)) {
            const std::string text = Cp1251(synonym);
            if (text.find(' ') != std::string::npos) continue;
            _VELT_Article targets[kLookupRoom];
            const int32_t m = generator->AnalyseWord(text.c_str(), targets);
            bool compatible = false, carries = false;
            for (int32_t i = 0; i < n; ++i)
                for (int32_t j = 0; j < m; ++j) {
                    if (!generator->AreClassesCompatible(&readings[i], &targets[j])) continue;
                    compatible = true;
                    char** list = nullptr;
                    const int32_t count = generator->BuildAnalogousForms(word.c_str(), readings[i],
                                                                         targets[j], &list);
                    for (int32_t k = 0; k < count; ++k)
                        carries = carries || text == list[k];
                    FreeAnalogousForms(list, count);
                }
            if (!compatible) continue;
            ++checked;
            if (!carries) plain.push_back(std::string(asked) + ": " + synonym);
        }
    }
    EXPECT_GT(checked, 100);
    // Known gap: a synonym whose index reading the engine takes differs from the compatible
    // analysis (a homonym of another part of speech: старым, the old man, lists ветеран as
    // written) stays as written. At most 2 in a hundred.
    EXPECT_LE(static_cast<int32_t>(plain.size()) * 50, checked) << ::testing::PrintToString(plain);
    std::printf("%d compatible synonyms checked, %zu as written: %s\n", checked, plain.size(),
                ::testing::PrintToString(plain).c_str());
}

// An adverb that reads as an adjective's short form: a synonym adjective without short forms is
// shown as written, never in another case.
TEST_F(Thrunorm, AnAdverbsAdjectiveSynonymsStayAsWrittenWithoutShortForms) {
    const struct {
        const char* adverb;
        const char* written;
        std::vector<const char*> wrong;
    } cases[] = {
        {"несправедливо", "вопиющий", {"вопиющего", "вопиющему", "вопиющее"}},
        {"быстро", "борзый", {"борзого", "борзому", "борзое"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adverb);
        const std::vector<std::string> all = AllSynonyms(c.adverb);
        EXPECT_TRUE(Holds(all, c.written));
        for (const char* wrong : c.wrong)
            EXPECT_FALSE(Holds(all, wrong)) << wrong;
    }
}

// The meanings of the asked reading's own part of speech come before those reached through
// another part of speech's articles: тайну gives the noun тайна's meanings first.
TEST_F(Thrunorm, TheAskedReadingsOwnPartOfSpeechComesFirst) {
    const Answer meanings = Ask("тайну", 0);
    ASSERT_EQ(meanings.code, kThesaurusFound);
    ASSERT_FALSE(meanings.codes.empty());
    EXPECT_EQ(meanings.codes[0], thescode::Noun) << meanings.items[0];
    bool other = false;
    for (size_t i = 0; i < meanings.codes.size(); ++i) {
        if (meanings.codes[i] == thescode::AntonymsItem ||
            meanings.codes[i] == thescode::RelatedItem)
            break;
        if (meanings.codes[i] != thescode::Noun) other = true;
        EXPECT_FALSE(other && meanings.codes[i] == thescode::Noun) << meanings.items[i];
    }
    EXPECT_TRUE(other) << "the adjective's meanings are still listed";
}

// A paradigm that alternates its stem stores each stem apart (иной, иного; пройти, пройдёт):
// every form of such a headword finds its meanings, in its own form.
TEST_F(Thrunorm, EveryFormOfAStemAlternatingHeadwordIsFound) {
    const struct {
        const char* asked;
        const char* synonym;
    } cases[] = {
        {"иного", "другого"},     {"иная", "другая"},         {"плохое", "худое"},
        {"хорошего", "доброго"},  {"лучше", "добрее"},        {"пройдёт", "прекратится"},
        {"найдётся", "отыщется"}, {"пройдет", "прекратится"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(Ask(c.asked, 0).code, kThesaurusFound);
        const std::vector<std::string> all = AllSynonyms(c.asked);
        EXPECT_TRUE(Holds(all, c.synonym)) << ::testing::PrintToString(all);
    }
}

// A headword is put in the asked form in every list that holds it, its own article's as another
// article's. The thesaurus has both манер (masculine: на свой манер) and манера: asked образа,
// манер's article lists манера, its genitive, and метода's article lists манеры, the genitive
// of манера; neither lemma is listed as written.
TEST_F(Thrunorm, AHeadwordTakesTheAskedFormInEveryListThatHoldsIt) {
    const struct {
        const char* asked;
        const char* caption;
        const char* formed;
        const char* written;
    } cases[] = {
        {"образа", "способа", "манера", "манер"},
        {"образа", "метода", "манеры", "манер"},
        {"образом", "способом", "манером", "манер"},
        {"образом", "методой", "манерой", "манера"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " / " + c.caption);
        const Answer meanings = Ask(c.asked, 0);
        ASSERT_EQ(meanings.code, kThesaurusFound);
        const auto at = std::find(meanings.items.begin(), meanings.items.end(), c.caption);
        ASSERT_NE(at, meanings.items.end()) << ::testing::PrintToString(meanings.items);
        const Answer list = Ask(c.asked, 1, static_cast<int32_t>(at - meanings.items.begin()));
        EXPECT_TRUE(Holds(list.items, c.formed)) << ::testing::PrintToString(list.items);
        EXPECT_FALSE(Holds(list.items, c.written)) << ::testing::PrintToString(list.items);
    }
}

} // namespace
