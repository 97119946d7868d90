// The search run over a host's text and a scripted dialog: the questions at the ends, the hits
// accepted and passed over, and the replace steps.
#include <gtest/gtest.h>

#include <memory>

#include "word/formsearch/tests/support/formtest.h"

namespace {

using formtest::Cp;
using formtest::EngineTest;
using formtest::ScriptedFace;
using formtest::TextHost;

class SearchRunTest : public EngineTest {
protected:
    // The engine on the callback road over the text, the search field holding the word.
    void Start(const std::string& utf8Text, const std::string& word, int32_t caret,
               int32_t selectionEnd = -1) {
        // A table's rows start over with an engine, a host and a face of their own.
        run_.reset();
        host_.reset();
        if (engine_) {
            (void)engine_->Close();
            engine_->Release();
            engine_ = nullptr;
        }
        face_ = ScriptedFace();
        Opened();
        ASSERT_EQ(engine_->UseCallbackAccess(), 0);
        ASSERT_EQ(engine_->SetHostCallback(1, reinterpret_cast<void*>(&TextHost::Operation)), 0);
        ASSERT_EQ(engine_->SetHostCallback(2, reinterpret_cast<void*>(&TextHost::Find)), 0);
        host_ = std::make_unique<TextHost>(Cp(utf8Text));
        host_->Select(caret, selectionEnd < 0 ? caret : selectionEnd);
        face_.search = Cp(word);
        run_ = std::make_unique<CFind_Search>(engine_, &face_);
    }
    std::vector<std::vector<int32_t>> BoxIds() const {
        std::vector<std::vector<int32_t>> ids;
        for (const auto& box : face_.boxes)
            ids.push_back(box.ids);
        return ids;
    }
    bool Logged(int32_t operation) const {
        for (const auto& call : host_->Log())
            if (call.operation == operation) return true;
        return false;
    }
    void TearDown() override {
        run_.reset();
        host_.reset();
        EngineTest::TearDown();
    }

    ScriptedFace face_;
    std::unique_ptr<TextHost> host_;
    std::unique_ptr<CFind_Search> run_;
};

TEST_F(SearchRunTest, TheQuestionsAtTheEndsOfARunWithoutHits) {
    using Ids = std::vector<int32_t>;
    const struct {
        const char* name;
        int32_t caret, selectionEnd;
        bool forward;
        std::vector<int32_t> answers;
        std::vector<Ids> boxes;
        std::vector<bool> yesNo;
        int32_t moved; // the operation that moved the search point, 0 none
    } rows[] = {
        {"in selection", 0, 4, true, {kAnswerNo}, {{3027, 3017, 3028}}, {true}, 0},
        // Yes wraps to the start; the second arrival at the end reports it and ends.
        {"middle forward",
         5,
         -1,
         true,
         {kAnswerYes},
         {{3014, 3017, 3018, 3019}, {3015, 3017}},
         {true, false},
         hostop::ToDocumentStart},
        {"middle backward",
         5,
         -1,
         false,
         {kAnswerYes},
         {{3014, 3017, 3018, 3020}, {3016, 3017}},
         {true, false},
         hostop::ToDocumentEnd},
        {"at start backward", 0, -1, false, {kAnswerNo}, {{3016, 3018, 3020}}, {true}, 0},
        {"at start forward", 0, -1, true, {}, {{3015, 3017}}, {false}, hostop::ToDocumentEnd},
        {"at end forward", 13, -1, true, {kAnswerNo}, {{3015, 3018, 3019}}, {true}, 0},
        {"at end backward", 13, -1, false, {}, {{3016, 3017}}, {false}, hostop::ToDocumentStart},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start("слон стол лес", "кот", row.caret, row.selectionEnd);
        face_.forward = row.forward;
        face_.answers.assign(row.answers.begin(), row.answers.end());
        EXPECT_EQ(run_->DoFind(true), frcode::SearchEnded);
        EXPECT_EQ(BoxIds(), row.boxes);
        for (size_t i = 0; i < face_.boxes.size() && i < row.yesNo.size(); ++i)
            EXPECT_EQ(face_.boxes[i].yesNo, row.yesNo[i]);
        EXPECT_TRUE(!row.moved || Logged(row.moved));
        EXPECT_EQ(run_->Hits(), 0);
    }
}

TEST_F(SearchRunTest, AfterAHitTheQuestionsLeaveOutNotFound) {
    Start("кот слон", "кот", 0);
    EXPECT_EQ(run_->DoFind(true), frcode::Accepted);
    EXPECT_EQ(face_.search, Cp("кот"));
    EXPECT_EQ(run_->DoFind(true), frcode::SearchEnded);
    EXPECT_EQ(BoxIds(), std::vector<std::vector<int32_t>>({{3015}}));
    EXPECT_FALSE(face_.boxes[0].yesNo);
    EXPECT_EQ(run_->Hits(), 1);
}

TEST_F(SearchRunTest, TheSelectionQuestionRepeatsForTheWholeRun) {
    Start("слон кот", "кот", 0, 4);
    EXPECT_EQ(run_->DoFind(true), frcode::Accepted);
    face_.answers = {kAnswerYes, kAnswerNo};
    EXPECT_EQ(run_->DoFind(true), frcode::SearchEnded);
    EXPECT_EQ(BoxIds(), std::vector<std::vector<int32_t>>({{3027, 3028}, {3027, 3028}}));
}

TEST_F(SearchRunTest, MatchCaseDecidesOverACandidateInCapitals) {
    for (bool matchCase : {false, true}) {
        SCOPED_TRACE(matchCase);
        Start("КОТА кота", "кота", 0);
        face_.matchCase = matchCase;
        EXPECT_EQ(run_->DoFind(true), frcode::Accepted);
        EXPECT_EQ(face_.search, Cp(matchCase ? "кота" : "КОТА"));
        // The find stands on the hit: the words passed over were found before it.
        EXPECT_EQ(host_->Finds(), matchCase ? 2 : 1);
    }
}

TEST_F(SearchRunTest, CandidatesThatAreNoFormArePassedOver) {
    // «кот» gives the plain pattern «кот»: котами is a word of the find but no form of кот.
    Start("скотина котик котами", "кот", 0);
    EXPECT_EQ(run_->DoFind(true), frcode::Accepted);
    EXPECT_EQ(face_.search, Cp("котами"));
}

TEST_F(SearchRunTest, ReplaceAllStopsWhereAHitHasTwoForms) {
    Start("кот кота коту", "кот", 0);
    face_.replacement = Cp("стол");
    ASSERT_EQ(engine_->SetMode(1), 0);
    EXPECT_EQ(run_->OnReplace(true), frcode::Accepted);
    // кот became стол; кота (genitive or accusative) waits with both forms dropped down.
    EXPECT_EQ(host_->Text(), Cp("стол кота коту"));
    EXPECT_EQ(face_.items, std::vector<std::string>({Cp("стол"), Cp("стола")}));
    EXPECT_TRUE(face_.droppedDown);
    EXPECT_EQ(face_.status, Cp("Сделано замен: 1"));
}

TEST_F(SearchRunTest, ReplaceAllCountsItsReplacements) {
    Start("кот коту котом", "кот", 0);
    face_.replacement = Cp("слон");
    ASSERT_EQ(engine_->SetMode(1), 0);
    EXPECT_EQ(run_->OnReplace(true), frcode::SearchEnded);
    EXPECT_EQ(host_->Text(), Cp("слон слону слоном"));
    EXPECT_EQ(face_.status, Cp("Сделано замен: 3"));
    EXPECT_EQ(run_->Hits(), 3);
}

TEST_F(SearchRunTest, AHitPassedOverWithFindIsNoReplacement) {
    Start("кот кот кот", "кот", 0);
    face_.replacement = Cp("слон");
    ASSERT_EQ(engine_->SetMode(1), 0);
    EXPECT_EQ(run_->OnReplace(false), frcode::Accepted); // the first hit, its form offered
    EXPECT_EQ(run_->DoFind(true), frcode::Accepted);     // passed over: the second
    EXPECT_EQ(run_->OnReplace(false), frcode::Accepted); // replaced, the third found
    EXPECT_EQ(host_->Text(), Cp("кот слон кот"));
    EXPECT_EQ(face_.status, Cp("Сделано замен: 1"));
    EXPECT_EQ(run_->Hits(), 3);
}

TEST_F(SearchRunTest, AReplacementOfAnotherPartOfSpeechIsReportedOnce) {
    Start("кот кота коту", "кот", 0);
    face_.replacement = Cp("белый");
    ASSERT_EQ(engine_->SetMode(1), 0);
    EXPECT_EQ(run_->OnReplace(true), frcode::NoAgreement);
    EXPECT_EQ(BoxIds(), std::vector<std::vector<int32_t>>({{3025}}));
    EXPECT_EQ(host_->Text(), Cp("кот кота коту"));
    // Find still finds the hits and offers nothing.
    EXPECT_EQ(run_->DoFind(true), frcode::Accepted);
    EXPECT_TRUE(face_.items.empty());
}

TEST_F(SearchRunTest, TheReplaceButtonInFindModeOnlySwitchesTheLayout) {
    Start("кот", "кот", 0);
    face_.replacement = Cp("слон");
    EXPECT_EQ(run_->OnReplace(false), 0);
    EXPECT_EQ(engine_->GetMode(), 1);
    EXPECT_EQ(face_.layouts, std::vector<int32_t>({1}));
    EXPECT_EQ(host_->Text(), Cp("кот"));
    EXPECT_EQ(host_->Finds(), 0);
}

TEST_F(SearchRunTest, AWordWithoutReadingsIsOfferedForTheUserDictionary) {
    Start("кот", "кошка", 0);
    face_.answers = {kAnswerNo};
    EXPECT_EQ(run_->DoFind(true), 0);
    EXPECT_EQ(BoxIds(), std::vector<std::vector<int32_t>>({{3021}}));
    EXPECT_EQ(host_->Finds(), 0);
}

} // namespace
