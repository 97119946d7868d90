// The Ukrainian dictionary end to end: a .lex written by the Ukrainian builder, opened by the
// Ukrainian language object with its real factories, checked and analysed through the word
// checker; a Ukrainian user dictionary made, changed and saved through the vocabulary manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/check.h"
#include "testsupport/cyr_fixture.h"
#include "testsupport/ukr_fixture.h"
#include "morph/langobject.h"
#include "morph/template.h"
#include "store/vocabulary.h"
#include "store/vocfile.h"
#include "store/vocmanager.h"
#include "store/vocmodify.h"
#include "store/writers/scratch.h"

namespace velt::test {
namespace {

// Builds a small Ukrainian dictionary from stems and class numbers, opens it afresh for each test,
// and compares what the checker, the vocabulary and the morphology say with fixed words. The
// entries are stems, so an inflected word passes when its stem is stored and its ending belongs to
// the stem's class: брата is брат with an ending of class 0. Lookups go through the shared voc_
// and check_, or through a user vocabulary handed in instead. The user dictionary test writes to
// disk and reopens the path after each save, so its answers come from the saved file. Stems,
// registered endings and expected words depend on one another and must be changed together.
UkrLexBuilder UkrTestDictionary() {
    UkrLexBuilder builder;
    builder.SetGroups(UkrTestGroups());
    // The short reflexive endings the lookups need to find the verbs' stems.
    for (const char* ending : {"ялась", "ялись", "юсь", "всь", "рсь", "ялосьсь"})
        builder.AddEnding(UkrText(ending));
    builder.AddEntry(UkrText("брат"), {0, 0, 0, 1});
    builder.AddEntry(UkrText("дуб"), {1, 0, 0, 1});
    builder.AddEntry(UkrText("лимон"), {1, 0, 0, 1});
    builder.AddEntry(UkrText("біл"), {300, 0, 0});
    builder.AddEntry(UkrText("чита"), {600, 0, 0});
    builder.AddEntry(UkrText("смі"), {601, 0, 0, 1});
    builder.AddEntry(UkrText("те"), {602, 0, 0, 1});
    builder.AddEntry(UkrText("прочита"), {800, 0, 0});
    // This stem is no word by itself: the cases below refuse верну but accept вернувся and
    // вернувсь, both built on it.
    builder.AddEntry(UkrText("верну"), {802, 0, 0, 1});
    builder.AddEntry(UkrText("хто"), {530});
    // Stored in lower case, yet the class decides which capitals pass: Франка and ФРАНКА are
    // accepted, франка is refused.
    builder.AddEntry(UkrText("франк"), {1000, 0, 0});
    // The participles' stem letters before the endings of class 303.
    for (const char* ending : {"ий", "ого", "ими"}) {
        // A participle is put together from three parts: чита + юч + ого gives читаючого, and чита
        // + н + ими gives читаними. Just the three endings of this loop are registered, so a test
        // with another participle form needs its ending added here first.
        builder.AddParticipleEnding(0, UkrText("юч"), UkrText(ending));
        builder.AddParticipleEnding(1, UkrText("н"), UkrText(ending));
        builder.AddParticipleEnding(2, UkrText("н"), UkrText(ending));
    }
    return builder;
}

class UkrDictTest : public CyrDictTest {
protected:
    void SetUp() override { Open(UkrTestDictionary(), "uk.lex", OpenUkrLex); }
    uint32_t Verdict(const char* utf8, CVELT_IVoc* voc = nullptr) {
        const tagVocListEntry list[] = {{voc ? voc : voc_, 0, 1}};
        // A start value that is easy to recognise, so that a verdict the call left unwritten shows
        // up in the hexadecimal failure text.
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckWord(list, 1, UkrText(utf8).c_str(), 0, &verdict), VELT_OK);
        return verdict;
    }
    bool Correct(const char* utf8, CVELT_IVoc* voc = nullptr) {
        return (Verdict(utf8, voc) & VELT_CHECK_CORRECT) != 0;
    }
    // Through the enumerator and FinishAnalysis (the parts looked up in selected vocabularies).
    bool CorrectByArticles(const char* utf8) {
        // Selecting the vocabulary in its list entry is what sets this list apart from the one in
        // Verdict, which passes 0 there.
        const tagVocListEntry list[] = {{voc_, VELT_VOCLIST_SELECT, 1}};
        uint32_t verdict = 0xDEAD;
        EXPECT_EQ(check_->CheckByArticles(list, 1, UkrText(utf8).c_str(), 0, &verdict), VELT_OK);
        return (verdict & VELT_CHECK_CORRECT) != 0;
    }
    std::vector<tagAnalysisItem> Readings(const char* utf8) {
        const tagVocListEntry list[] = {{voc_, 0, 1}};
        std::vector<tagAnalysisItem> readings(16);
        // The count goes in as the room in the array and comes back as the number of readings, to
        // which the vector is then cut. A word without readings still answers VELT_OK and gives an
        // empty vector.
        uint64_t count = readings.size();
        EXPECT_EQ(check_->AnalyseWord(list, 1, UkrText(utf8).c_str(), 0, readings.data(), &count),
                  VELT_OK);
        readings.resize(count);
        return readings;
    }
};

TEST_F(UkrDictTest, TheUkrainianObjectOpensItsComponents) {
    CVELT_IMorf* morf = MorphologyOf(language_);
    ASSERT_NE(morf, nullptr);
    // The cast tells the concrete class, so a morphology of another language with the same
    // interface would fail here.
    EXPECT_NE(dynamic_cast<CVELT_MorfUkr*>(morf), nullptr);
    EXPECT_EQ(morf->GetGroupCount(), 20);
    morf->Release();
}

// The near misses fail for different reasons. In братою the ending belongs to another class, and
// in читаєчий the participle letters are wrong. The words терсь (те + рсь) and сміялосьсь (смі +
// ялосьсь) do split into a stored stem and a registered ending, so they must be refused by the
// form check that follows the split.
TEST_F(UkrDictTest, WordsAndNearMisses) {
    const struct {
        const char* word;
        bool correct;
    } cases[] = {
        {"брата", true},      {"братові", true},     {"дубами", true},    {"братою", false},
        {"білого", true},     {"біліший", true},     {"білішого", false}, {"читаєте", true},
        {"прочитали", true},  {"читаючий", true},    {"читаючого", true}, {"читаними", true},
        {"прочитаний", true}, {"прочитаними", true}, {"читаючими", true}, {"читаєчий", false},
        {"верну", false},     {"сміялася", true},    {"сміялась", true},  {"сміялись", true},
        {"сміюсь", true},     {"вернувсь", true},    {"вернувся", true},  {"терся", true},
        {"терсь", false},     {"сміялосьсь", false}, {"Франкові", true},  {"Франка", true},
        {"ФРАНКА", true},     {"франка", false},     {"Франкою", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // The streamed verdict is worked out just when the expectation fails, so a passing case
        // checks its word with one call.
        EXPECT_EQ(Correct(c.word), c.correct) << std::hex << Verdict(c.word);
    }
}

// Neither the particles nor пів are entries of the test dictionary; it holds хто and лимон. The
// refused words keep a stored first or second part and spoil the other: небуть is one letter off,
// and пол stands in place of пів.
TEST_F(UkrDictTest, ASplitWordThroughTheEnumerator) {
    const struct {
        const char* word;
        bool correct;
    } cases[] = {
        {"хто-небудь", true},  {"хто-будь", true},    {"хто-то", true},
        {"півлимона", true},   {"пів-лимона", true},  {"біло-брат", false},
        {"хто-небуть", false}, {"пол-лимона", false}, {"хто-ка", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(CorrectByArticles(c.word), c.correct);
    }
}

TEST_F(UkrDictTest, ReadingsOfParticiplesAndShortReflexives) {
    // The participle's reading (class 303) links to its verb's at the participle form.
    const std::vector<tagAnalysisItem> participle = Readings("читаючого");
    const tagAnalysisItem* adjective = nullptr;
    for (const tagAnalysisItem& item : participle)
        if (item.article.groupIndex == VELT_UKR_ADJECTIVE) adjective = &item;
    ASSERT_NE(adjective, nullptr);
    EXPECT_EQ(adjective->article.classes[0], 303);
    EXPECT_EQ(adjective->article.formNumber, 2);
    // The parent is a position counted from 1 in the same array of readings, so 1 means
    // participle[0]. Both bounds are asserted before it is used as an index.
    ASSERT_GE(adjective->parent, 1);
    ASSERT_LE(static_cast<size_t>(adjective->parent), participle.size());
    const tagAnalysisItem& verb = participle[adjective->parent - 1];
    EXPECT_EQ(UkrUtf8(verb.article.word), "чита");
    EXPECT_EQ(verb.article.formNumber, 24);

    // A short reflexive form reads as the verb's "ся" form, marked so by the vocabulary.
    const std::vector<tagAnalysisItem> reflexive = Readings("сміялась");
    ASSERT_EQ(reflexive.size(), 1u);
    EXPECT_EQ(UkrUtf8(reflexive[0].article.word), "смі");
    EXPECT_EQ(reflexive[0].article.formNumber, 15);
    // The vocabulary is asked directly here, because the mark under test sits in the readingBits
    // of its own items.
    tagAnalysisItem items[4] = {};
    uint64_t count = 4;
    ASSERT_EQ(static_cast<CVELT_IVocMorf*>(voc_)->FindWordForms(UkrText("сміялась").c_str(), 0,
                                                                items, &count),
              VELT_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_NE(items[0].readingBits & VELT_UKR_MATCH_SJ, 0u);

    // The ending рсь is registered and те is stored, so the stem can be found; the word still has
    // to come back with no reading at all.
    EXPECT_TRUE(Readings("терсь").empty());
}

TEST_F(UkrDictTest, DescribeArticleInTheUkrainianColumn) {
    const std::vector<tagAnalysisItem> readings = Readings("брата");
    ASSERT_FALSE(readings.empty());
    CVELT_IMorf* morf = MorphologyOf(language_);
    ASSERT_NE(morf, nullptr);
    // The readings are const, so the calls below get the address of a copy.
    _VELT_Article article = readings[0].article;
    char text[128];
    char label[16];
    ASSERT_EQ(
        morf->DescribeArticle(&article, nullptr, 1058, text, label, sizeof text, sizeof label),
        VELT_OK);
    EXPECT_EQ(std::string(text), UkrCodePage("істота, іменник чоловічого роду", true));
    EXPECT_EQ(std::string(label), UkrCodePage("ім", true));
    // The object's template lays the noun out with both numbers.
    void* made = nullptr;
    ASSERT_EQ(language_->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
    // The pointer came out as a void pointer to the base interface, so it goes back through
    // CVELT_IUnknown before it is narrowed to the template.
    auto* layout = static_cast<CVELT_ITemplate*>(static_cast<CVELT_IUnknown*>(made));
    EXPECT_EQ(layout->GetArticleLabel(&article), 0);
    layout->Release();
    morf->Release();
}

// Three rounds share one path: create, read back, then modify and read back. Each object is
// released before the next one opens the file.
TEST_F(UkrDictTest, AUserDictionaryIsCreatedChangedAndSaved) {
    CVELT_IVocManager* manager = nullptr;
    ASSERT_EQ(CreateVocManager(nullptr, &manager, language_), VELT_OK);
    const std::string path = scratch_.file("user.voc");
    // The specification keeps a bare pointer into path, so path has to outlive each call that
    // takes vocSpec.
    const tagVocSpec vocSpec{VELT_VOC_KIND_USER, VELT_CID_WORKING_STORAGE, path.c_str(), nullptr};

    // A new dictionary with a noun and a verb of the Ukrainian paradigms.
    CVELT_IVoc* created = nullptr;
    ASSERT_EQ(manager->CreateVocFile(&vocSpec, &created), VELT_OK);
    // The request below declares its articles sorted, so they must stand in order: кит comes
    // before співа.
    std::vector<_VELT_Article> first = {UkrArticle("кит", {0, 0, 0, 1}),
                                        UkrArticle("співа", {600, 0, 0})};
    const tagWordRequest add{VELT_WORDS_ARTICLES_SORTED, 0, first.size(), first.data()};
    ASSERT_EQ(created->AddWords(&add, 1), VELT_OK);
    ASSERT_EQ(created->Save(nullptr), VELT_OK);
    ReleaseAndClear(&created);

    CVELT_IVoc* user = nullptr;
    ASSERT_EQ(manager->OpenVoc(&vocSpec, &user, VELT_OPEN_READ), VELT_OK);
    EXPECT_TRUE(Correct("китами", user));
    EXPECT_TRUE(Correct("співаючий", user));
    // The noun кит has the same classes as брат in the main dictionary, so китою is refused just
    // as братою is.
    EXPECT_FALSE(Correct("китою", user));
    EXPECT_FALSE(Correct("кити", voc_)); // only in the user dictionary
    ReleaseAndClear(&user);

    // Changed: one word taken out, one added.
    CVELT_IVoc* modifier = nullptr;
    ASSERT_EQ(manager->CreateModifier(&vocSpec, &modifier), VELT_OK);
    // The article to remove is given with the same stem and classes it was added with.
    _VELT_Article gone = UkrArticle("кит", {0, 0, 0, 1});
    const tagWordRequest remove{VELT_WORDS_ARTICLES, 0, 1, &gone};
    ASSERT_EQ(modifier->RemoveWords(&remove), VELT_OK);
    _VELT_Article added = UkrArticle("сов", {2, 0, 0, 2});
    const tagWordRequest more{VELT_WORDS_ARTICLES, 0, 1, &added};
    ASSERT_EQ(modifier->AddWords(&more, 0), VELT_OK);
    ASSERT_EQ(modifier->Save(nullptr), VELT_OK);
    ReleaseAndClear(&modifier);

    ASSERT_EQ(manager->OpenVoc(&vocSpec, &user, VELT_OPEN_READ), VELT_OK);
    // The reopened file must show all three outcomes: the removed noun is gone, the new one is
    // found, and the untouched verb is still there.
    EXPECT_FALSE(Correct("китами", user));
    EXPECT_TRUE(Correct("совою", user));
    EXPECT_TRUE(Correct("співали", user));
    ReleaseAndClear(&user);
    manager->Release();
}

} // namespace
} // namespace velt::test
