// Dictionary readings described in the tree's terms land under the right nodes: the Russian
// rules over the real dictionary (build/data/ru.lex, or the folder VELT_DICT_DATA names), the
// Ukrainian rules over a small dictionary the Ukrainian builder writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/teach/teachrules.h"
#include "morph/check.h"
#include "morph/langobject.h"
#include "morph/morftables.h"
#include "store/vocabulary.h"
#include "testsupport/ukr_fixture.h"
#include "store/writers/ruslex.h"
#include "testsupport/rulexpath.h"
#include "store/writers/scratch.h"
#include "testsupport/ukrlex.h"

namespace {

// Asks the object for one of its components and gives nullptr when it answers with anything but
// VELT_OK. The untyped result is taken as CVELT_IUnknown first and only then cast down to T, so
// the compiler makes any base-to-derived adjustment; a cast straight from void* would make none. T
// must be the interface that belongs to the id, since nothing checks the match. The fixtures
// release what they get here in TearDown.
template <class T> T* ComponentOf(CVELT_IUnknown* object, VELT_IID id) {
    void* out = nullptr;
    if (object->QueryInterface(id, &out) != VELT_OK) return nullptr;
    return static_cast<T*>(static_cast<CVELT_IUnknown*>(out));
}

class RussianRulesOverRuLex : public ::testing::Test {
protected:
    // Builds the chain from the language object to the tree, each step using what the earlier ones
    // gave. Without a dictionary the skip returns at once and leaves every pointer null; gtest
    // still runs TearDown after a skip or a failed assertion, so TearDown has to cope with a chain
    // that stopped halfway.
    void SetUp() override {
        const std::string path = DictionaryPath();
        if (path.empty()) GTEST_SKIP() << "ru.lex is not built (./build.sh dict)";
        ASSERT_EQ(velt::test::OpenRusLex(path, &language_), VELT_OK);
        voc_ = ComponentOf<CVELT_IVoc>(language_, VELT_CID_MAIN_VOC);
        ASSERT_NE(voc_, nullptr);
        ASSERT_EQ(CreateCheck(nullptr, &check_, language_), VELT_OK);
        morf_ = ComponentOf<CVELT_IMorf>(language_, VELT_CID_MORF);
        chars_ = ComponentOf<CVELT_IChar>(language_, VELT_CID_CHAR);
        ASSERT_EQ(CreateTeachCustomRus(nullptr, &rules_, 1049, 1049), VELT_OK);
        // The rules get the morphology here, before any call to Readings asks them to describe an
        // article.
        ASSERT_EQ(rules_->SetMorphology(morf_, chars_), VELT_OK);
        ASSERT_EQ(rules_->GetTree(&tree_), VELT_OK);
    }
    void TearDown() override {
        // The exact reverse of the order in SetUp, with the language object closed and released
        // last because the other parts were obtained through it.
        ReleaseAndClear(&tree_);
        ReleaseAndClear(&rules_);
        ReleaseAndClear(&chars_);
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&check_);
        ReleaseAndClear(&voc_);
        // Close is called on the object itself, so a SetUp that never opened the dictionary must
        // not get here.
        if (language_) {
            (void)language_->Close(); // the object was opened whole
            ReleaseAndClear(&language_);
        }
    }

    // The word's dictionary readings as the word sets make them: described, written in lower
    // case, B the copy of A without the case kinds.
    std::vector<tagTeachWordItem> Readings(const char* utf8) {
        const std::string word = velt::test::RusText(utf8);
        const tagVocListEntry list[] = {{voc_, 0, 1}};
        std::vector<tagAnalysisItem> found(20);
        // The count goes in as the room in the vector and comes back as the number of analyses;
        // the loop below trusts it as its bound, so it must not exceed 20.
        uint64_t count = found.size();
        EXPECT_EQ(check_->AnalyseWord(list, 1, word.c_str(), 0, found.data(), &count), VELT_OK);
        std::vector<tagTeachWordItem> items;
        for (uint64_t i = 0; i < count; ++i) {
            // A negative group index marks an analysis that is left out of the readings.
            if (found[i].article.groupIndex < 0) continue;
            tagTeachWordItem item = {};
            item.article = found[i].article;
            item.level = kTeachLevelDictionary;
            item.state = kTeachStateFromDictionary;
            EXPECT_EQ(rules_->DescribeArticle(&item, nullptr), VELT_OK);
            // Flags A gain the lower-case bit on top of what DescribeArticle set. B must be taken
            // after that description, and clears the whole case-kind mask rather than the one bit.
            item.flagsA |= kTeachCaseKindLower;
            item.flagsB = item.flagsA & ~kTeachCaseKindMask;
            items.push_back(item);
        }
        return items;
    }

    // Whether any reading of the word is admitted by the node in lower case.
    bool Admitted(const std::vector<tagTeachWordItem>& items, uint16_t node) {
        // One admitting reading is enough, so a false answer means that every reading was refused.
        // An empty list also gives false, which is why the test first asserts that there are
        // readings.
        for (const tagTeachWordItem& item : items) {
            uint32_t flags = 0;
            if (tree_->IsNodeApplicable(node, 0, &item, &flags)) return true;
        }
        return false;
    }

    // Each pointer starts null, is filled by SetUp and holds a reference until TearDown clears it.
    CVELT_Object* language_ = nullptr;
    CVELT_IVoc* voc_ = nullptr;
    CVELT_ICheck* check_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CTeach_ICustom* rules_ = nullptr;
    CTeach_ITree* tree_ = nullptr;
};

// Each word names nodes that at least one of its readings must reach and nodes that none may
// reach; nodes in neither list are not checked. The aspect pair shows the contrast: читать is
// admitted by 31 and refused by 30, прочитать the other way round, while both pass 0 and 29.
TEST_F(RussianRulesOverRuLex, DictionaryNounsAndVerbsLandUnderTheirNodes) {
    struct Case {
        const char* word;
        std::vector<uint16_t> admitted;
        std::vector<uint16_t> refused;
    } const cases[] = {
        {"стол", {0, 1, 2, 4}, {3, 5, 6, 7, 8, 28, 29}},
        // The lexicon also has an inanimate кошка (the grapnel), which node 7 admits.
        {"кошка", {0, 1, 5, 6}, {2, 3, 4, 8, 9}},
        {"окно", {0, 1, 8, 10}, {2, 5, 9}},
        {"читать", {0, 29, 31}, {1, 30}},
        {"прочитать", {0, 29, 30}, {1, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::vector<tagTeachWordItem> items = Readings(c.word);
        // Without this a word with no readings would pass all its refused checks for nothing.
        ASSERT_FALSE(items.empty());
        for (uint16_t node : c.admitted)
            EXPECT_TRUE(Admitted(items, node)) << "node " << node;
        for (uint16_t node : c.refused)
            EXPECT_FALSE(Admitted(items, node)) << "node " << node;
    }
}

// Readings of a word as the word sets make them (see above), for the rules given.
std::vector<tagTeachWordItem> DescribedReadings(CVELT_ICheck* check, CVELT_IVoc* voc,
                                                CTeach_ICustom* rules, const std::string& word) {
    // The word comes already converted by the caller, whereas Readings of the Russian fixture
    // converts its UTF-8 argument itself.
    const tagVocListEntry list[] = {{voc, 0, 1}};
    std::vector<tagAnalysisItem> found(20);
    uint64_t count = found.size();
    EXPECT_EQ(check->AnalyseWord(list, 1, word.c_str(), 0, found.data(), &count), VELT_OK);
    std::vector<tagTeachWordItem> items;
    for (uint64_t i = 0; i < count; ++i) {
        if (found[i].article.groupIndex < 0) continue;
        tagTeachWordItem item = {};
        item.article = found[i].article;
        item.level = kTeachLevelDictionary;
        item.state = kTeachStateFromDictionary;
        EXPECT_EQ(rules->DescribeArticle(&item, nullptr), VELT_OK);
        item.flagsA |= kTeachCaseKindLower;
        item.flagsB = item.flagsA & ~kTeachCaseKindMask;
        items.push_back(item);
    }
    return items;
}

// Runs the Ukrainian rules over a four-entry lexicon that is written afresh for each test, so
// unlike the Russian fixture it never skips.
class UkrainianRulesOverAFixture : public ::testing::Test {
protected:
    void SetUp() override {
        velt::test::UkrLexBuilder builder;
        builder.SetGroups(velt::test::UkrTestGroups());
        // The two nouns differ only in their first number, 0 against 1, and that is enough for the
        // test to expect node 4 for брат and node 5 for дуб.
        builder.AddEntry(velt::test::UkrText("брат"), {0, 0, 0, 1});
        builder.AddEntry(velt::test::UkrText("дуб"), {1, 0, 0, 1});
        // The verbs are entered without their ending: the test looks up читати and прочитати,
        // which must be found from these shorter entries and their groups.
        builder.AddEntry(velt::test::UkrText("чита"), {600, 0, 0});
        builder.AddEntry(velt::test::UkrText("прочита"), {800, 0, 0});
        const std::string path = scratch_.file("uk.lex");
        // The lexicon has to be saved before it can be opened, as the language object reads it
        // from the path.
        ASSERT_EQ(builder.Save(path), VELT_OK);
        ASSERT_EQ(velt::test::OpenUkrLex(path, &language_), VELT_OK);
        voc_ = ComponentOf<CVELT_IVoc>(language_, VELT_CID_MAIN_VOC);
        ASSERT_NE(voc_, nullptr);
        ASSERT_EQ(CreateCheck(nullptr, &check_, language_), VELT_OK);
        morf_ = ComponentOf<CVELT_IMorf>(language_, VELT_CID_MORF);
        chars_ = ComponentOf<CVELT_IChar>(language_, VELT_CID_CHAR);
        ASSERT_EQ(CreateTeachCustomUkr(nullptr, &rules_, 1058, 1058), VELT_OK);
        ASSERT_EQ(rules_->SetMorphology(morf_, chars_), VELT_OK);
        ASSERT_EQ(rules_->GetTree(&tree_), VELT_OK);
    }
    void TearDown() override {
        // Same reverse order as in the Russian fixture; the language object is closed here, before
        // the scratch folder member is destroyed.
        ReleaseAndClear(&tree_);
        ReleaseAndClear(&rules_);
        ReleaseAndClear(&chars_);
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&check_);
        ReleaseAndClear(&voc_);
        if (language_) {
            (void)language_->Close(); // the object was opened whole
            ReleaseAndClear(&language_);
        }
    }

    velt::test::ScratchDir scratch_;
    CVELT_Object* language_ = nullptr;
    CVELT_IVoc* voc_ = nullptr;
    CVELT_ICheck* check_ = nullptr;
    CVELT_IMorf* morf_ = nullptr;
    CVELT_IChar* chars_ = nullptr;
    CTeach_ICustom* rules_ = nullptr;
    CTeach_ITree* tree_ = nullptr;
};

// Works like the Russian test but checks the answers more strictly: an admitted node needs exactly
// 1 from some reading, and a refused node needs 0 from each reading, so a failure is reported per
// reading.
TEST_F(UkrainianRulesOverAFixture, NounsAndVerbsLandUnderTheUkrainianNodes) {
    struct Case {
        const char* word;
        std::vector<uint16_t> admitted;
        std::vector<uint16_t> refused;
    } const cases[] = {
        {"брат", {0, 1, 2, 3, 4}, {5, 6, 18, 19, 30, 31}},
        {"дуб", {0, 1, 2, 3, 5}, {4, 6, 30, 31}},
        {"читати", {0, 31, 33}, {1, 32, 34}},
        {"прочитати", {0, 31, 32}, {1, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::vector<tagTeachWordItem> items =
            DescribedReadings(check_, voc_, rules_, velt::test::UkrText(c.word));
        ASSERT_FALSE(items.empty());
        for (uint16_t node : c.admitted) {
            bool admitted = false;
            for (const tagTeachWordItem& item : items) {
                uint32_t flags = 0;
                // The earlier result comes first in the condition, so once a reading is admitted
                // the tree is not asked again for this node.
                admitted = admitted || tree_->IsNodeApplicable(node, 0, &item, &flags) == 1;
            }
            EXPECT_TRUE(admitted) << "node " << node;
        }
        for (uint16_t node : c.refused) {
            for (const tagTeachWordItem& item : items) {
                uint32_t flags = 0;
                EXPECT_EQ(tree_->IsNodeApplicable(node, 0, &item, &flags), 0u) << "node " << node;
            }
        }
    }
}

} // namespace
