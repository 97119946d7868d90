// The Russian dictionary end to end: a .lex written by the Russian builder, opened by the
// Russian language object with its real factories, checked and analysed through the word
// checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "morph/check.h"
#include "morph/lang/addinfo.h"
#include "testsupport/cyr_fixture.h"
#include "testsupport/rus_fixture.h"
#include "morph/langobject.h"
#include "morph/suggest.h"
#include "store/vocabulary.h"
#include "store/writers/scratch.h"

namespace velt::test {
namespace {

// Words of the dictionary (UTF-8) and the endings its lookups need beyond the paradigms'.
RusLexBuilder RusTestDictionary() {
    RusLexBuilder builder;
    builder.SetGroups(RusTestGroups());
    for (const char* ending : {"ою", "ею", "ться", "тьсь", "лась", "лася", "лся", "емте", "емтесь",
                               "итесь", "исьте", "ей"})
        builder.AddEnding(RusText(ending));
    const auto add = [&](const char* word, std::vector<int16_t> classes,
                         std::vector<std::string> comp = {}) {
        builder.AddEntry(RusText(word), std::move(classes), std::move(comp));
    };
    add("рук", {0, 0, 0});
    add("лес", {1, 0, 0});
    add("земл", {2, 0, 0});
    add("мы", {601, 0, 0, 1});
    add("пойд", {800, 0, 0});
    add("верн", {801, 0, 0, 1});
    add("бел", {300, 0, 0});
    add("зелен", {300, 0, 0});
    add("лимон", {1, 0, 0, 1});
    add("стол", {4, 0, 0, 1});
    // No word of its own, with a suggested entry; and one whose suggestion has no such form.
    add("ложк", {0, 0, 0}, {"QF NOTWORD", "QF SUGG " + RusText("ложк") + "$0 0 0"});
    add("кошк", {0, 0, 0}, {"QF NOTWORD"});
    add("мышк", {0, 0, 0}, {"QF NOTWORD", "QF SUGG " + RusText("мышк") + "$0 0 0&40"});
    add("книг", {0, 0, 0}, {"QF NOTA"});
    // An imperfective verb with participles (7 ющий, 8 вший) and the inflection tables'
    // participle endings: the participle's stem letters before an adjective ending.
    add("чита", {605, 0, 0});
    // (The second participle declines by class 300, whose invented endings are -ый, -ого.)
    for (const char* ending : {"ий", "его"})
        builder.AddParticipleEnding(0, RusText("ющ"), RusText(ending));
    for (const char* ending : {"ый", "ого"})
        builder.AddParticipleEnding(1, RusText("вш"), RusText(ending));
    // A perfective verb (11 вший) and its first participle, declining by class 336.
    add("прочита", {802, 0, 0});
    for (const char* ending : {"ий", "его"})
        builder.AddParticipleEnding(4, RusText("вш"), RusText(ending));
    return builder;
}

class RusDictTest : public CyrDictTest {
protected:
    void SetUp() override { Open(RusTestDictionary(), "ru.lex", OpenRusLex); }
    // Every suggestion for the word, in UTF-8.
    std::vector<std::string> Suggestions(const char* utf8) {
        const tagVocListEntry list[] = {{voc_, 0, 1}};
        CVELT_IEnum* suggestions = nullptr;
        EXPECT_EQ(check_->EnumSuggestions(list, 1, RusText(utf8).c_str(), 0, &suggestions),
                  VELT_OK);
        std::vector<std::string> out;
        while (suggestions) {
            char text[64];
            tagSuggestionItem item = {sizeof text, 0, text, 0, 0, 0, 0};
            uint64_t size = sizeof item;
            const tagVELTErrorCode result = suggestions->Next(&item, &size);
            if (result != VELT_OK) {
                EXPECT_EQ(result, VELT_E_END_OF_DATA);
                break;
            }
            out.push_back(RusUtf8(text));
        }
        ReleaseAndClear(&suggestions);
        return out;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& word) {
        return std::find(list.begin(), list.end(), word) != list.end();
    }
    // CheckByArticles: the readings through the Russian enumerator and FinishAnalysis (parts
    // with affixes are looked up in selected vocabularies only).
    uint32_t ArticlesVerdict(const char* utf8) {
        const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_SELECT, 1}};
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckByArticles(list, 1, RusText(utf8).c_str(), 0, &verdict), VELT_OK);
        return verdict;
    }
    uint32_t Verdict(const char* utf8) {
        const tagVocListEntry list[] = {{voc_, 0, 1}};
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckWord(list, 1, RusText(utf8).c_str(), 0, &verdict), VELT_OK);
        return verdict;
    }
};

TEST_F(RusDictTest, TheRussianObjectOpensEveryComponent) {
    CVELT_IMorf* morf = MorphologyOf(language_);
    ASSERT_NE(morf, nullptr);
    EXPECT_NE(dynamic_cast<CVELT_MorfRus*>(morf), nullptr);
    // The additional information, asked of the morphology as the analysis does.
    CVELT_IAddInfo* info = AddInfoOf(morf);
    ASSERT_NE(info, nullptr);
    auto* rus = dynamic_cast<CVELT_AddInfoRus*>(info);
    ASSERT_NE(rus, nullptr);
    EXPECT_NE(rus->Records(), nullptr);
    // The vocabulary carries the record references.
    const RusLexBuilder builder = RusTestDictionary();
    Bytes image;
    ASSERT_EQ(builder.Build(&image), VELT_OK);
    int found = 0;
    for (const _VELT_Article& article : builder.Written()) {
        if (article.addInfoIndex < 0) continue;
        int32_t allowed = 7;
        ASSERT_EQ(info->IsWordAllowed(&article, &allowed), VELT_OK);
        EXPECT_EQ(allowed, RusUtf8(article.word) == "книг" ? 1 : 0) << RusUtf8(article.word);
        ++found;
    }
    EXPECT_EQ(found, 4);
    info->Release();
    morf->Release();
}

TEST_F(RusDictTest, AContainerWithoutAdditionalInformationAnswersNothing) {
    LexWriter lex;
    lex.SetLangId(kRusLangId);
    lex.Add("MORF", RusTestParadigms());
    const std::string bare = scratch_.file("bare.lex");
    ASSERT_TRUE(lex.Save(bare));
    CVELT_Object* object = nullptr;
    ASSERT_EQ(CreateObjectRus(nullptr, &object, kRusLangId), VELT_OK);
    const ComponentRequest list[] = {{VELT_REQ_MORF, VELT_STORAGE_DICTIONARY, "MORF"},
                                     {VELT_REQ_ADDINFO, VELT_STORAGE_DICTIONARY, nullptr},
                                     {VELT_REQ_END, 0, nullptr}};
    ASSERT_EQ(object->OpenFile(bare.c_str(), list), VELT_OK);
    CVELT_IAddInfo* info = AddInfoOf(object);
    ASSERT_NE(info, nullptr);
    uint64_t size = 0;
    EXPECT_EQ(info->Lookup(0, VELT_AIK_RECORD, nullptr, &size), VELT_E_NO_INFORMATION);
    info->Release();
    EXPECT_EQ(object->Close(), VELT_OK);
    object->Release();
}

TEST_F(RusDictTest, TheRulesAcceptTheirFormsAndRefuseNearMisses) {
    const struct {
        const char* word;
        bool correct;
    } cases[] = {
        {"рукой", true},     {"рукою", true},      {"землею", true}, {"рукея", false},
        {"мыться", true},    {"мылась", true},     {"мылся", true},  {"мылася", false},
        {"мытьсь", false},   {"пойдемте", true},   {"пойдем", true}, {"пойдемтесь", false},
        {"вернитесь", true}, {"вернисьте", false}, {"белу", true},   {"белю", false},
        {"беле", false},     {"зелену", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const uint32_t verdict = Verdict(c.word);
        EXPECT_EQ((verdict & VELT_CHECK_CORRECT) != 0, c.correct) << std::hex << verdict;
    }
}

TEST_F(RusDictTest, CompoundsThroughTheRussianRules) {
    const struct {
        const char* word;
        bool correct;
    } cases[] = {
        {"рука-то", true},        {"рука-таки", false},        {"пол-лимона", true},
        {"поллимона", false},     {"полстола", true},          {"пол-стола", false},
        {"белый-пребелый", true}, {"белый-презеленый", false}, {"кота-леса", false},
        {"рука", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const uint32_t verdict = ArticlesVerdict(c.word);
        EXPECT_EQ((verdict & VELT_CHECK_CORRECT) != 0, c.correct) << std::hex << verdict;
    }
}

// A participle is read through its verb: the inflection tables' code names the participle and
// its stem letters, the verb's reading comes first with the participle's verb form, and the
// participle's reading links to it.
TEST_F(RusDictTest, ParticiplesThroughTheirVerbs) {
    const struct {
        const char* word;
        int16_t verbForm; // -1: no participle reading
        int16_t participleClass;
        int16_t participleForm;
    } cases[] = {
        {"читающий", 7, 336, 0},
        {"читающего", 7, 336, 1},
        {"читавшый", 8, 300, 0},
        {"читавшого", 8, 300, 1},
        {"прочитавший", 11, 336, 0},
        {"прочитавшего", 11, 336, 1},
        // The endings of one participle with the stem letters of the other (читавший stays the
        // verb's own form 8, its code names only a perfective participle).
        {"читавший", -1, 0, 0},
        {"читающый", -1, 0, 0},
        // Participle endings of a verb whose forms 7 and 8 are not participles.
        {"мыющий", -1, 0, 0},
        {"мывшый", -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        tagAnalysisItem items[8] = {};
        uint64_t count = 8;
        ASSERT_EQ(static_cast<CVELT_IVocMorf*>(voc_)->FindWordForms(RusText(c.word).c_str(), 0,
                                                                    items, &count),
                  VELT_OK);
        const tagAnalysisItem* participle = nullptr;
        for (uint64_t i = 0; i < count; ++i)
            if (items[i].article.groupIndex == VELT_RUS_ADJECTIVE) participle = &items[i];
        if (c.verbForm < 0) {
            EXPECT_EQ(participle, nullptr);
            continue;
        }
        ASSERT_NE(participle, nullptr);
        EXPECT_EQ(participle->article.classes[0], c.participleClass);
        EXPECT_EQ(participle->article.formNumber, c.participleForm);
        ASSERT_GE(participle->parent, 1);
        ASSERT_LE(static_cast<uint64_t>(participle->parent), count);
        const tagAnalysisItem& verb = items[participle->parent - 1];
        EXPECT_EQ(RusUtf8(verb.article.word), c.verbForm == 11 ? "прочита" : "чита");
        EXPECT_EQ(verb.article.groupIndex,
                  c.verbForm == 11 ? VELT_RUS_PERFECTIVE : VELT_RUS_IMPERFECTIVE);
        EXPECT_EQ(verb.article.formNumber, c.verbForm);
        EXPECT_NE(Verdict(c.word), 0u);
    }
    EXPECT_EQ(Verdict("читающый"), 0u);
    EXPECT_EQ(Verdict("мыющий"), 0u);
}

TEST_F(RusDictTest, SuggestionsFollowTheWordMarks) {
    // Words without records, and a record without a mark, are offered as they are.
    EXPECT_TRUE(Has(Suggestions("рвку"), "руку"));
    EXPECT_TRUE(Has(Suggestions("кмигу"), "книгу"));
    // No word of its own, with a replacement: the replacement's form is offered instead.
    const std::vector<std::string> replaced = Suggestions("лошку");
    EXPECT_TRUE(Has(replaced, "ложка"));
    EXPECT_FALSE(Has(replaced, "ложку"));
    // No word of its own and no replacement: nothing.
    EXPECT_FALSE(Has(Suggestions("кожку"), "кошку"));
    // A replacement whose form cannot be built is dropped.
    const std::vector<std::string> unbuilt = Suggestions("мыжку");
    EXPECT_FALSE(Has(unbuilt, "мышку"));
    EXPECT_FALSE(Has(unbuilt, "мышк"));
}

} // namespace
} // namespace velt::test
