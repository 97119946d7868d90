// The search run on Word's road: the engine's Word access over the stand-in's document, its find
// and its replacement.
#include <gtest/gtest.h>

#include <memory>

#include "word/formsearch/tests/formtest.h"
#include "word/layer/tests/wordtest.h"

namespace {

using formtest::Cp;

class WordRoadTest : public wordtest::WordTest {
protected:
    void SetUp() override {
        registered_.dictionaries = {
            {formtest::SaveFormFixture(dir_, "fixture.lex"), "Normal", 1, 1}};
        formtest::g_registered = &registered_;
        formtest::g_windows = &windows_;
        ASSERT_EQ(CreateFindReplace(nullptr, &engine_, 0, 0, 0, formtest::MakeListSource,
                                    formtest::MakeLoggedWindow),
                  VELT_OK);
        ASSERT_EQ(engine_->Open(), 0);
        ASSERT_EQ(engine_->UseWordBasicAccess(), 0);
        run_ = std::make_unique<CFind_Search>(engine_, &face_);
    }
    void TearDown() override {
        run_.reset();
        if (engine_) {
            (void)engine_->Close();
            engine_->Release();
        }
        formtest::g_registered = nullptr;
        formtest::g_windows = nullptr;
    }

    velt::test::ScratchDir dir_;
    formtest::RegisteredList registered_;
    formtest::WindowLog windows_;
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
