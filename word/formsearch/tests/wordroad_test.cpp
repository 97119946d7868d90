// The search run on Word's road: the engine's Word access over the stand-in's document, its find
// and its replacement.
#include <gtest/gtest.h>

#include <memory>

#include "word/formsearch/tests/support/formtest.h"
#include "word/layer/tests/wordtest.h"

namespace {

using formtest::Cp;

class WordRoadTest : public wordtest::WordTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(opened_.Open(formtest::SaveFormFixture(dir_, "fixture.lex"), false));
        engine_ = opened_.engine;
        ASSERT_EQ(engine_->UseWordBasicAccess(), 0);
        run_ = std::make_unique<CFind_Search>(engine_, &face_);
    }

    velt::test::ScratchDir dir_;
    formtest::OpenedEngine opened_;
    CVELT_FindReplace* engine_ = nullptr;
    formtest::ScriptedFace face_;
    std::unique_ptr<CFind_Search> run_;
};

TEST_F(WordRoadTest, FindAndReplaceAllInAWordDocument) {
    stand.SetText(u"Кот и скотина, коту котами.\r");
    face_.search = Cp("кот");
    EXPECT_EQ(run_->DoFind(true), frcode::Accepted);
    EXPECT_EQ(face_.search, Cp("Кот"));
    EXPECT_EQ(run_->DoFind(true), frcode::Accepted);
    EXPECT_EQ(face_.search, Cp("коту")); // скотина passed over
    // Replace All from the start: every hit in its own form and case.
    ASSERT_EQ(engine_->GetAccessManager()->SetSelRange(0, 0), 0);
    face_.search = Cp("кот");
    face_.replacement = Cp("слон");
    ASSERT_EQ(engine_->SetMode(1), 0);
    EXPECT_EQ(run_->OnReplace(true), frcode::SearchEnded);
    EXPECT_EQ(stand.Doc().text, u"Слон и скотина, слону слонами.\r");
    EXPECT_EQ(face_.status, Cp("Сделано замен: 3"));
}

} // namespace
