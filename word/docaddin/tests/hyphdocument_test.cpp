// The Word road of the hyphenate command over the stand-in: every word of the walk re-hyphenated
// in place, Word's optional-hyphen display switched on for the run and back off at every ending,
// and words that cannot be read or put back left as they are.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testsupport/cp1251text.h"
#include "testsupport/wordstand/wordstand.h"
#include "word/docaddin/hyphdocument.h"
#include "testsupport/answeringhyphenator.h"
#include "word/layer/wordbasicobject.h"

namespace {

using velt::test::Cp1251;

const std::u16string kSentence = u"Утром мы позавтракали на веранде и пошли к реке.\r";
const std::u16string kHyphenated =
    u"Ут\x1Fром мы по\x1Fза\x1Fвтра\x1Fка\x1Fли на ве\x1Fран\x1Fде и по\x1Fшли к ре\x1Fке.\r";

class HyphDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        stand.SetText(kSentence);
        ASSERT_EQ(CreateWordBasic(nullptr, &word), VELT_OK);
        breaks[Cp1251("Утром")] = {1};
        breaks[Cp1251("позавтракали")] = {1, 3, 7, 9};
        breaks[Cp1251("веранде")] = {1, 4};
        breaks[Cp1251("пошли")] = {1};
        breaks[Cp1251("реке")] = {1};
        breaks[Cp1251("молоко")] = {1, 3};
        breaks[Cp1251("ло")] = {0}; // a piece of молоко, should Word ever hand it out alone
        hyphenator = new VeltObject<AnsweringHyphenator>();
        hyphenator->answer = [this](const char* text, tagHyphResult* result) {
            const auto found = breaks.find(text);
            if (found != breaks.end())
                for (int after : found->second)
                    result->breaks[after] = 1;
            return hyphcode16::Ok;
        };
    }
    void TearDown() override {
        hyphenator->Release();
        word->Release();
    }

    bool Run() { return HyphenateDocument(word, hyphenator, HyphOptions{}, 1049, 1049, nullptr); }

    // The values the run set Word's optional-hyphen display to, in order.
    std::vector<int64_t> DisplaySwitches() const {
        std::vector<int64_t> values;
        for (const auto& call : stand.log)
            if (call.command == kHyphViewDialog && !call.args.empty() &&
                call.args[0].field == kHyphViewField && call.args[0].Direction() == 1)
                values.push_back(call.args[0].value);
        return values;
    }

    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    CVELT_IWordBasic* word = nullptr;
    AnsweringHyphenator* hyphenator = nullptr;
    std::map<std::string, std::vector<int>> breaks;
};

TEST_F(HyphDocumentTest, EveryWordGetsItsMarksAndASecondRunChangesNothing) {
    EXPECT_TRUE(Run());
    EXPECT_EQ(stand.Doc().text, kHyphenated);
    EXPECT_EQ(DisplaySwitches(), (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(stand.Doc().selection.start, 0);
    EXPECT_EQ(stand.Doc().selection.end, 0);
    EXPECT_TRUE(stand.Doc().bookmarks.empty());

    EXPECT_TRUE(Run());
    EXPECT_EQ(stand.Doc().text, kHyphenated);
}

TEST_F(HyphDocumentTest, AWordWithItsMarksIsStillOneWord) {
    stand.SetText(u"молоко\r");
    EXPECT_TRUE(Run());
    EXPECT_EQ(stand.Doc().text, u"мо\x1Fло\x1Fко\r");
    EXPECT_TRUE(Run());
    EXPECT_EQ(stand.Doc().text, u"мо\x1Fло\x1Fко\r");
}

TEST_F(HyphDocumentTest, ADisplayAlreadyOnIsLeftAlone) {
    stand.dialogFields[{kHyphViewDialog, kHyphViewField}] = 1;
    EXPECT_TRUE(Run());
    EXPECT_EQ(stand.Doc().text, kHyphenated);
    EXPECT_TRUE(DisplaySwitches().empty());
}

TEST_F(HyphDocumentTest, ASelectionDeclinedAtItsEndHyphenatesOnlyItself) {
    stand.Doc().selection = {9, 21}; // "позавтракали"
    EXPECT_TRUE(Run());              // the plain sink declines to go on
    EXPECT_EQ(stand.Doc().text,
              u"Утром мы по\x1Fза\x1Fвтра\x1Fка\x1Fли на веранде и пошли к реке.\r");
    EXPECT_EQ(DisplaySwitches(), (std::vector<int64_t>{1, 0}));
}

TEST_F(HyphDocumentTest, AFailingWordEndsTheRunWithTheDisplayBackOff) {
    stand.FailCall(49155, 4, 1001);
    EXPECT_FALSE(Run());
    EXPECT_EQ(DisplaySwitches(), (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(stand.Doc().selection.start, 0);
    EXPECT_TRUE(stand.Doc().bookmarks.empty());
}

TEST_F(HyphDocumentTest, WordsThatCannotBeReadOrPutBackStay) {
    // The first word's text cannot be read: it is skipped, the rest are done.
    stand.FailCall(33138, 1, 1001);
    EXPECT_TRUE(Run());
    EXPECT_EQ(stand.Doc().text, u"Утром" + kHyphenated.substr(6));

    // A word that cannot be put back makes the run a failure; the walk still goes on.
    stand.SetText(kSentence);
    stand.FailCall(32786, stand.Calls(32786) + 1, 1001);
    EXPECT_FALSE(Run());
    EXPECT_EQ(stand.Doc().text, u"Утром" + kHyphenated.substr(6));
}

TEST_F(HyphDocumentTest, ARangeLongerThanTheWordBufferIsLeftWhole) {
    const std::u16string blanks(300, u' ');
    stand.SetText(u"молоко" + blanks + u"молоко\r");
    EXPECT_TRUE(Run());
    EXPECT_EQ(stand.Doc().text, u"молоко" + blanks + u"мо\x1Fло\x1Fко\r");
}

TEST_F(HyphDocumentTest, AnEmptyMarkOrNoHyphenatorChangesNothing) {
    HyphOptions empty;
    empty.mark[0] = 0;
    empty.markLength = 0;
    stand.log.clear();
    EXPECT_TRUE(HyphenateDocument(word, hyphenator, empty, 1049, 1049, nullptr));
    EXPECT_TRUE(stand.log.empty());
    EXPECT_TRUE(HyphenateDocument(word, nullptr, HyphOptions{}, 1049, 1049, nullptr));
    EXPECT_EQ(stand.Doc().text, kSentence);
}

} // namespace
