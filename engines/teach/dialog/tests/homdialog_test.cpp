// The homonym and delete-word dialogs under Wine over the scripted engine: the readings and
// their dictionaries, deleting from one of two dictionaries, the automatic delete modes, the
// nested add dialog and the captions.
#include "engines/teach/dialog/teachhomdialog.h"

#include <string>

#include "testsupport/screenshot.h"
#include "testsupport/uitest.h"
#include "engines/teach/dialog/teachids.h"
#include "engines/teach/dialog/tests/faketeach.h"
#include "engines/teach/dialog/tests/scripteddialog.h"
#include "testsupport/cp1251text.h"

namespace {

using velt::test::Cp1251;

// A global because the beep hook is a plain function that carries no state. SetUp sets it to zero
// for each test, and a test that opens several dialogs and counts beeps must reset it itself.
int g_beeps = 0;
void CountBeep(UINT type) {
    if (type == MB_ICONEXCLAMATION) ++g_beeps;
}

// The class passes itself as a template argument, so a script receives this type and can call the
// dialog's own methods on it.
class ScriptedHomDialog : public ScriptedDialog<CTeach_HomDlg, ScriptedHomDialog> {
public:
    explicit ScriptedHomDialog(FakeTeach& engine) : ScriptedDialog(nullptr, &engine) {}
};
class ScriptedDelDialog : public ScriptedDialog<CTeach_DelDlg, ScriptedDelDialog> {
public:
    explicit ScriptedDelDialog(FakeTeach& engine) : ScriptedDialog(nullptr, &engine) {}
};

class HomonymDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_beeps = 0;
        // The hook is process-wide. The one it replaces is kept so that TearDown can put it back
        // and later tests don't count into g_beeps.
        previousBeep_ = SetWarningBeep(&CountBeep);
        std::strcpy(text_, Cp1251("стол").c_str());
        request_.text = text_;
        // Lengths are in bytes: the four Cyrillic letters take one byte each in code page 1251,
        // while the UTF-8 literal has eight.
        request_.textLength = request_.wordLength = 4;
        request_.userCount = 2;
        request_.userIds = ids_;
        engine_.slots[0x20] = {"first", 0};
        engine_.slots[0x21] = {"second", 0};
        engine_.lemmas = {{Cp1251("стол"), 0, 4}};
        // Bit n of a mask stands for ids_[n]: 0x1 is dictionary 0x20, 0x2 is 0x21, 0x3 is both.
        // Mask 0 means that no user dictionary holds the reading, so it comes from the main one.
        engine_.hypotheses = {Reading("сущ. м.", 0x0), Reading("сущ. м. (польз.)", 0x1)};
    }
    void TearDown() override {
        SetWarningBeep(previousBeep_);
        UiTest::TearDown();
    }
    static FakeHypothesis Reading(const char* description, uint32_t mask) {
        FakeHypothesis h;
        h.form = Cp1251("стол");
        h.description = Cp1251(description);
        h.dictionaryMask = mask;
        h.forms = {Cp1251("стол"), Cp1251("стола")};
        return h;
    }
    // The dialog gets pointers to the fixture's request and result, so a test can read resultIds_
    // after DoModal returns. Nothing clears them between two runs in one test.
    template <typename D> INT_PTR Run(D& dialog, uint32_t flags = 0) {
        dialog.request = &request_;
        dialog.result = &result_;
        dialog.flags = flags;
        return dialog.DoModal();
    }

    char text_[32] = {};
    char buffer_[256] = {};
    uint32_t ids_[2] = {0x20, 0x21};
    uint32_t resultIds_[4] = {};
    tagTeachWordRequest request_ = {};
    // Initialised by position, so the order must follow the struct's fields. The 4 equals the
    // number of elements in resultIds_.
    tagTeachWordInfo result_ = {0,          0, 0, 0, 0, sizeof buffer_, 0, buffer_, 4, 0, 0,
                                resultIds_, 0, 0, 0, 0};
    FakeTeach engine_;

private:
    WarningBeepFunc previousBeep_ = nullptr;
};

TEST_F(HomonymDialogTest, DeleteDialogAutomaticModes) {
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<uint32_t> masks;
        // kTeachEndDone means the dialog ended by itself; kScriptDone means it stayed open until
        // the scripted run ended it.
        INT_PTR end;
        int deletes;
    };
    const Case cases[] = {
        {"0x20000 with a reading in a user dictionary", 0x20000, {0x0, 0x1}, kTeachEndDone, 1},
        {"no reading in any user dictionary", 0x20000, {0x0, 0x0}, kTeachEndDone, 0},
        {"0x10000 with one reading", 0x10000, {0x0, 0x1}, kTeachEndDone, 1},
        {"0x10000 with two readings: shown", 0x10000, {0x1, 0x1}, kScriptDone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps the DelUdr count, and whatever a delete changes, out of
        // the next one.
        FakeTeach engine;
        engine.slots = engine_.slots;
        engine.lemmas = engine_.lemmas;
        engine.hypotheses = engine_.hypotheses;
        // masks[i] replaces the mask of reading i, so a case may list at most as many masks as the
        // fixture has readings, which is two.
        for (size_t i = 0; i < c.masks.size(); ++i)
            engine.hypotheses[i].dictionaryMask = c.masks[i];
        ScriptedDelDialog dialog(engine);
        EXPECT_EQ(Run(dialog, c.flags), c.end);
        EXPECT_EQ(engine.Count("DelUdr"), c.deletes);
        if (c.deletes) {
            EXPECT_EQ(resultIds_[0], 0x20u);
        }
    }
}

TEST_F(HomonymDialogTest, DeleteDialogListsOnlyUserReadingsAndStaysForASecondDictionary) {
    // 0x3 puts the second reading in both user dictionaries. The first delete takes it from 0x20
    // and leaves 0x2, so the dialog stays open; the second takes it from 0x21, no reading remains,
    // and the dialog ends.
    engine_.hypotheses[1].dictionaryMask = 0x3;
    ScriptedDelDialog dialog(engine_);
    dialog.script = [&](ScriptedDelDialog& d) {
        // A failed ASSERT inside a script leaves just the lambda; the checks after Run still
        // execute.
        ASSERT_EQ(d.Hypotheses().Count(), 1) << "the main dictionary's reading is left out";
        d.Hypotheses().Select(0);
        EXPECT_EQ(d.DeleteWord(), 0);
        ASSERT_EQ(d.Hypotheses().Count(), 1);
        EXPECT_EQ(d.Hypotheses().At(0)->dictionaryMask, 0x2u) << "the other's bit shown";
        d.Dictionaries().SelectId(0x21);
        d.Hypotheses().Select(0);
        d.DeleteWord(); // ends the dialog with 0
    };
    EXPECT_EQ(Run(dialog), kTeachEndDone);
    EXPECT_EQ(engine_.Count("DelUdr"), 2);
    EXPECT_EQ(g_beeps, 0);
}

TEST_F(HomonymDialogTest, AddOpensTheNestedDialogAndRefreshesTheReadings) {
    // All three answers must lead to a new ExplainWord call, but 2 alone also beeps.
    for (uint16_t answer : {uint16_t(15), uint16_t(0), uint16_t(2)}) {
        SCOPED_TRACE(answer);
        // The passes share engine_, so without this the second would find two AddDlg calls instead
        // of one.
        engine_.calls.clear();
        engine_.addDlgAnswer = answer;
        g_beeps = 0;
        ScriptedHomDialog dialog(engine_);
        HWND window = nullptr;
        int explainedBefore = 0, explainedAfter = 0;
        dialog.script = [&](ScriptedHomDialog& d) {
            // Saved here because the window is gone once Run returns, when the owner is compared.
            window = d.GetHwnd();
            EXPECT_EQ(d.Hypotheses().Count(), 2);
            // Counted just before and after the command, so that ExplainWord calls made while the
            // dialog opens don't matter.
            explainedBefore = engine_.Count("ExplainWord");
            d.Command(IDC_TEACH_ADD_MORE, BN_CLICKED);
            explainedAfter = engine_.Count("ExplainWord");
        };
        ASSERT_EQ(Run(dialog), kScriptDone);
        // Must stop the test on failure, as the next line dereferences the recorded call.
        ASSERT_EQ(engine_.Count("AddDlg"), 1);
        EXPECT_EQ(engine_.Last("AddDlg")->requestText, Cp1251("стол"));
        EXPECT_EQ(engine_.addDlgOwner, window);
        EXPECT_EQ(explainedAfter, explainedBefore + 1) << "explained again after the nested dialog";
        EXPECT_EQ(g_beeps, answer == 2 ? 1 : 0);
    }
}

TEST_F(HomonymDialogTest, CaptionsTakeTheInterfaceLanguage) {
    struct Case {
        uint16_t language;
        const wchar_t* homonyms;
        const wchar_t* deletion;
    };
    // Russian (0x0419) has its own captions; German (0x0407) shows that another language falls
    // back to the English ones.
    const Case cases[] = {{0x0419, L"Омонимы", L"Удаление слова"},
                          {0x0409, L"Homonyms", L"Delete Word"},
                          {0x0407, L"Homonyms", L"Delete Word"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        engine_.langs[1] = c.language;
        wchar_t text[64] = {};
        ScriptedHomDialog homonyms(engine_);
        homonyms.script = [&](ScriptedHomDialog& d) { GetWindowTextW(d.GetHwnd(), text, 64); };
        ASSERT_EQ(Run(homonyms), kScriptDone);
        EXPECT_STREQ(text, c.homonyms);
        ScriptedDelDialog deletion(engine_);
        // Starts true so that the test fails if the script never runs.
        bool addShown = true;
        deletion.script = [&](ScriptedDelDialog& d) {
            GetWindowTextW(d.GetHwnd(), text, 64);
            addShown = IsWindowVisible(d.Item(IDC_TEACH_ADD_MORE)) != FALSE;
        };
        ASSERT_EQ(Run(deletion), kScriptDone);
        EXPECT_STREQ(text, c.deletion);
        EXPECT_FALSE(addShown);
    }
}

TEST_F(HomonymDialogTest, Screenshots) {
    // With 0x2 here and 0x1 on the second reading, each user dictionary holds one reading, so the
    // delete dialog has two to list in its picture.
    engine_.hypotheses[0].dictionaryMask = 0x2;
    ScriptedHomDialog homonyms(engine_);
    homonyms.waitShown = true;
    homonyms.script = [](ScriptedHomDialog& d) {
        EXPECT_TRUE(SaveWindowImage(d.GetHwnd(), ScreenshotPath("HomonymDialog")));
    };
    EXPECT_EQ(Run(homonyms), kScriptDone);
    ScriptedDelDialog deletion(engine_);
    deletion.waitShown = true;
    deletion.script = [](ScriptedDelDialog& d) {
        EXPECT_TRUE(SaveWindowImage(d.GetHwnd(), ScreenshotPath("DeleteWordDialog")));
    };
    EXPECT_EQ(Run(deletion), kScriptDone);
}

} // namespace
