// The word tests over the real grammar dictionary: words of a checked Russian sentence and the
// dictionary's list of first parts of compounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engines/grammar/gram_addinfo.h"
#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_sentence.h"
#include "engines/grammar/gram_wordtests.h"
#include "engines/grammar/tests/gram_sentence_fixture.h"

namespace velt::gram {
namespace {

// Runs whole sentences through the grammar handle over the built dictionary, then puts the shared
// word tests to the words that the check left in the workspace. SetUp opens the handle and ends by
// fetching the object behind it; the tests reach the workspace and sentence context through that
// object. Three tests call Check first and then ask about words by index, while the one on
// compounds needs only the open dictionary. If the dictionary file is absent, the tests are
// skipped rather than failed.
class RealWordTests : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once. GoogleTest still calls TearDown, which finds
        // object_ null and closes nothing.
        if (!std::filesystem::exists(RugramPath()))
            GTEST_SKIP() << RugramPath() << " is not built (./build.sh dict)";
        RegisterSentenceAnalysis();
        RegisterAddInfoStep();
        GramProcessAttach();
        const GramHostChars host = {183, 15, 173, 45, 151, 150, 133, 0, 13, 13};
        GramSetsInfo sets = {3, 3, names_};
        ASSERT_EQ(GramInit(&handle_, &host, &sets, nullptr), 0);
        uint16_t language = 1049;
        ASSERT_EQ(GramOpenMdt(handle_, RugramPath().c_str(), &language, 0, nullptr), 0);
        // Set last, after init and open have both succeeded, so a non-null object_ tells TearDown
        // that there is a dictionary to close and a handle to end.
        object_ = LookUpHandle(handle_);
    }
    void TearDown() override {
        if (object_) {
            EXPECT_EQ(GramCloseMdt(handle_), 0);
            EXPECT_EQ(GramTerminate(handle_, nullptr), 0);
        }
    }
    // Checks a code page 1251 sentence; its words stay in the workspace.
    void Check(const std::string& text) {
        // Copied into the member before block_ takes its pointer, so text and block both outlive
        // this call. A second Check in the same test replaces them.
        text_ = text;
        block_ = {static_cast<uint16_t>(text_.size()), 0, 1, text_.c_str()};
        const GramCheckOptions options = {{0, 0, 1, 1}};
        GramCheckResult result = {};
        const uint16_t answer = GramCheck(handle_, 1, &options, &block_, &result);
        // Both 0 and 1 pass, since the tests want the analysed words and not the verdict. A failed
        // ASSERT leaves only this helper and the calling test goes on, so the sentence tests check
        // the word count themselves before using an index.
        ASSERT_LE(answer, 1);
    }

    char names_[6 * 41] = {};
    uint16_t handle_ = 0;
    CVELT_Grammar* object_ = nullptr;
    std::string text_;
    GramTextBlock block_ = {};
};

TEST_F(RealWordTests, DictionaryTagsReachTheSentencesWords) {
    Check(Cp1251("Врач пришёл благодаря другу."));
    const GramWorkspace& w = object_->Workspace();
    ASSERT_GE(w.wordCount, 4);
    struct Case {
        uint16_t word;
        const char* tag;
        uint8_t found;
    } cases[] = {{0, "PROF", 1}, {0, "PREPN", 0}, {1, "PROF", 0}, {2, "PREPN", 1}, {3, "PREPN", 0}};
    for (const Case& c : cases) {
        // Starts at 9, which is neither answer, so a call that succeeds without writing its result
        // fails the comparison.
        uint8_t out = 9;
        EXPECT_EQ(WordHasLemma(&w, c.word, 0, c.tag, &out), 0);
        EXPECT_EQ(out, c.found) << c.word << " " << c.tag;
    }
}

TEST_F(RealWordTests, LetterCaseAndTextOfRealWords) {
    Check(Cp1251("мама МАМА Мы Мама юго-запад."));
    const GramWorkspace& w = object_->Workspace();
    ASSERT_GE(w.wordCount, 5);
    // One kind for each of the first four words: мама 0, МАМА 2, Мы 1, Мама 3. Мы and Мама both
    // have just a capital first letter, yet the two-letter word has a kind of its own.
    const uint8_t kinds[] = {0, 2, 1, 3};
    for (uint16_t i = 0; i < 4; ++i) {
        uint8_t kind = 9, ok = 0;
        EXPECT_EQ(GetWordCaseKind(&w, i, &kind, &ok), 0);
        EXPECT_EQ(ok, 1) << i;
        EXPECT_EQ(kind, kinds[i]) << i;
    }
    const std::string mama = "\xAC\xA0\xAC\xA0"; // мама in code page 866
    for (uint16_t i = 0; i < 4; ++i) {
        uint8_t out = 9;
        EXPECT_EQ(WordTextEquals(&w, &object_->Sentence(), mama.c_str(), i, 0, &out), 0);
        EXPECT_EQ(out, i == 2 ? 0 : 1) << i; // the lower-case text of every мама
    }
    // юго-запад: the whole text; its parts when the dictionary reads it as two.
    const std::string south = "\xEE\xA3\xAE";
    const std::string west = "\xA7\xA0\xAF\xA0\xA4";
    uint8_t out = 9;
    EXPECT_EQ(WordTextEquals(&w, &object_->Sentence(), (south + "-" + west).c_str(), 4, 0, &out),
              0);
    EXPECT_EQ(out, 1);
    // Whether the word has two parts is up to the dictionary, so selectors 1 (юго) and 2 (запад)
    // are tried only when a second set of readings exists.
    if (w.words[4].secondReadingCount != 0) {
        EXPECT_EQ(WordTextEquals(&w, &object_->Sentence(), west.c_str(), 4, 2, &out), 0);
        EXPECT_EQ(out, 1);
        EXPECT_EQ(WordTextEquals(&w, &object_->Sentence(), south.c_str(), 4, 1, &out), 0);
        EXPECT_EQ(out, 1);
    }
}

TEST_F(RealWordTests, TheFirstPartsOfCompounds) {
    // No sentence is checked here: the list is already in the workspace once SetUp has opened the
    // dictionary.
    const GramWorkspace& w = object_->Workspace();
    const std::string two = "\xA4\xA2\xE3\xE5";                                     // двух
    const std::string threeFloors = "\xE2\xE0\xA5\xE5\xED\xE2\xA0\xA6\xAD\xEB\xA9"; // трехэтажный
    const std::string floors = "\xED\xE2\xA0\xA6\xAD\xEB\xA9"; // этажный
    uint8_t out = 9;
    EXPECT_EQ(FindInAbbreviationList(&w, two.data(), two.size(), threeFloors.data(),
                                     threeFloors.size(), &out),
              0);
    // двух is in the list and трехэтажный begins with another entry, трех, which gives 2. With
    // этажный, which begins with none, the answer is 1.
    EXPECT_EQ(out, 2);
    EXPECT_EQ(
        FindInAbbreviationList(&w, two.data(), two.size(), floors.data(), floors.size(), &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(
        FindInAbbreviationList(&w, floors.data(), floors.size(), two.data(), two.size(), &out), 0);
    // With the arguments exchanged the word itself is not in the list, so the answer is 0 although
    // the next text, двух, is an entry.
    EXPECT_EQ(out, 0);
}

// Conditions 580 and 582 read form 17 (the comparative) from the reading's own ending row: a
// relative adjective has none, a quality adjective has one.
TEST_F(RealWordTests, TheComparativeTellsRelativeFromQualityAdjectives) {
    Check(Cp1251("деревянный красивый дом"));
    ASSERT_GE(object_->Workspace().wordCount, 3);
    // The noun дом answers 0 to both conditions, so 582 is not simply the opposite of 580.
    struct Case {
        uint16_t word, code;
        uint8_t holds;
    } cases[] = {{0, 580, 0}, {0, 582, 1}, {1, 580, 1}, {1, 582, 0}, {2, 580, 0}, {2, 582, 0}};
    for (const Case& c : cases) {
        // Distance and filter are in-out arguments, so they are set afresh for each case. The
        // filter of 1, switched on by the 1 before the last argument, lets only readings of
        // category 1 take part.
        int16_t distance = 0;
        uint16_t filter = 1;
        uint8_t out = 9;
        EXPECT_EQ(RunGrammarModelCheck(object_, c.word, 0, &distance, 3, c.code, &filter, 1, &out),
                  0);
        EXPECT_EQ(out, c.holds) << c.word << " " << c.code;
    }
}

} // namespace
} // namespace velt::gram
