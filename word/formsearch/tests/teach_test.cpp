// Teaching an unknown word: the teach object's calls in order, the user dictionaries it is
// offered, the reopening that makes the word findable, and every failure answered 9997.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "word/formsearch/tests/support/formtest.h"

namespace {

using formtest::Cp;

// A teach object whose add dialog writes the word into the first dictionary it is offered.
struct TeachScript {
    // The statuses Init, Open and AddDlg will answer; 0 lets the run go on. Term and Close have no
    // field here because they answer 0 whatever the case.
    int32_t init = 0, open = 0, add = 0;
    std::string calls;
    uint16_t offered = 0;
    void* owner = nullptr;
};
// The factory is passed to the engine as a plain function with no context argument, so the script
// reaches the teach object through this pointer. It must be set before any teach call, as each
// logged call dereferences it; SetUp points it at the fixture's script and TearDown clears it.
TeachScript* g_script = nullptr;

class ScriptedTeach : public CSYS_ITeach {
public:
    ScriptedTeach() : CSYS_ITeach(nullptr) {}
    tagVELTErrorCode QueryInterface(VELT_IID, void** out) override {
        *out = nullptr;
        return VELT_E_NO_INTERFACE;
    }
    tagVELTErrorCode Init() override { return Note("init", g_script->init); }
    tagVELTErrorCode Term() override { return Note("term", 0); }
    tagVELTErrorCode Open(const char*) override { return Note("open", g_script->open); }
    tagVELTErrorCode Close() override { return Note("close", 0); }
    tagVELTErrorCode AddDlg(tagTeachDicList* list, const char* word, void* owner,
                            uint32_t) override {
        g_script->offered = list->count;
        g_script->owner = owner;
        // Writes only when the scripted status is 0 and a dictionary was offered, so a failing
        // case leaves words.txt as it was. Append mode keeps earlier words, and binary mode lets
        // the explicit CRLF reach the file unchanged.
        if (g_script->add == 0 && list->count > 0) {
            FILE* file = std::fopen(list->dictionaries[0]->path, "ab");
            if (file) {
                std::fprintf(file, "%s\r\n", word);
                std::fclose(file);
            }
        }
        return Note("add", g_script->add);
    }
    tagVELTErrorCode DelDlg(tagTeachDicList*, const char*, void*, uint32_t) override {
        return VELT_E_NOT_AVAILABLE;
    }
    tagVELTErrorCode GetAddResult(_VELT_Article*, uint64_t*) override {
        return VELT_E_NOT_AVAILABLE;
    }
    tagVELTErrorCode GetDelResult(_VELT_Article*, uint64_t*) override {
        return VELT_E_NOT_AVAILABLE;
    }

private:
    // Logs before answering, so a call that fails still shows up in the list. The comma goes in
    // only when something is already there: after init and open the string is "init,open".
    tagVELTErrorCode Note(const char* call, int32_t result) {
        if (!g_script->calls.empty()) g_script->calls += ',';
        g_script->calls += call;
        return static_cast<tagVELTErrorCode>(result);
    }
};

tagVELTErrorCode MakeScriptedTeach(CVELT_IUnknown*, CSYS_ITeach** out, uint16_t language, uint16_t,
                                   uint32_t) {
    EXPECT_EQ(language, 1049);
    ScriptedTeach* teach = nullptr;
    const tagVELTErrorCode result = NewComponent(&teach);
    *out = teach;
    return result;
}

class TeachTest : public formtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_script = &script_;
        words_ = dir_.file("words.txt");
        // Opening with "wb" and closing at once leaves an existing but empty word list. It has to
        // be there before Opened(), and a word found in it later can only come from the teach
        // dialog.
        FILE* file = std::fopen(words_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        registered_.users = {{words_, "Mine", velt::kVocTypeWordList, 1}};
        Opened();
    }
    void TearDown() override {
        g_script = nullptr;
        EngineTest::TearDown();
    }
    TeachScript script_;
    std::string words_;
};

TEST_F(TeachTest, ATaughtWordIsFoundAfterTheUserDictionariesReopen) {
    const std::string word = Cp("кадабра");
    // The baseline: without it the single reading expected after teaching could have come from the
    // main dictionary.
    EXPECT_TRUE(Readings("кадабра").empty());
    int owner = 0;
    EXPECT_EQ(engine_->AddWordToUserDictionary(word.c_str(), &owner, MakeScriptedTeach), 0);
    EXPECT_EQ(script_.calls, "init,open,add,close,term");
    EXPECT_EQ(script_.offered, 1);
    EXPECT_EQ(script_.owner, &owner);
    EXPECT_EQ(Readings("кадабра").size(), 1u);
    EXPECT_NE(engine_->UserSlots().GetDictionary(1), nullptr);
    EXPECT_EQ(engine_->UserSlots().GetDescriptor(2), nullptr); // reopened, not added twice
}

TEST_F(TeachTest, FindFindsAWordTaughtIntoAWordList) {
    const std::string word = Cp("кадабра");
    ASSERT_EQ(engine_->AddWordToUserDictionary(word.c_str(), nullptr, MakeScriptedTeach), 0);
    ASSERT_EQ(engine_->UseCallbackAccess(), 0);
    ASSERT_EQ(engine_->SetHostCallback(1, reinterpret_cast<void*>(&formtest::TextHost::Operation)),
              0);
    ASSERT_EQ(engine_->SetHostCallback(2, reinterpret_cast<void*>(&formtest::TextHost::Find)), 0);
    // The constructor makes this host the current one, which the two static callbacks look up. It
    // therefore has to outlive the run; with no current host, Find answers 1, the same as for no
    // match.
    formtest::TextHost host(Cp("Слово кадабра и кот."));
    formtest::ScriptedFace face;
    face.search = word;
    CFind_Search run(engine_, &face);
    EXPECT_EQ(run.DoFind(true), frcode::Accepted);
    EXPECT_EQ(face.search, word);
    EXPECT_TRUE(face.boxes.empty());
}

TEST_F(TeachTest, FailuresAre9997AndTheTeachObjectIsAlwaysEnded) {
    struct Case {
        int32_t init, open, add;
        int32_t result;
        const char* calls;
    };
    // Term follows even a failed init, and close follows even a failed open. The add statuses
    // differ: 52 turns into 9997, while 72 still gives 0.
    for (const Case& c :
         {Case{6, 0, 0, 9997, "init,term"}, Case{0, 55, 0, 9997, "init,open,close,term"},
          Case{0, 0, 52, 9997, "init,open,add,close,term"},
          Case{0, 0, 72, 0, "init,open,add,close,term"}}) {
        SCOPED_TRACE(c.calls);
        // Assigning over script_ keeps its address, so g_script stays valid while the calls of the
        // previous case are dropped.
        script_ = TeachScript{};
        script_.init = c.init;
        script_.open = c.open;
        script_.add = c.add;
        EXPECT_EQ(engine_->AddWordToUserDictionary("x", nullptr, MakeScriptedTeach), c.result);
        EXPECT_EQ(script_.calls, c.calls);
    }
    EXPECT_EQ(engine_->AddWordToUserDictionary("x", nullptr, nullptr), 9997);
}

} // namespace
