// The teach dialog base under Wine over the scripted engine: the dictionary row, the word box's
// entries and the working request, the hypothesis list, the word forms and their growing text
// buffer, the beep after a failed command, the commit into the caller's result, the Help
// button, the request checks, and the module's texts. Every modal loop is ended by a posted
// step, and a watchdog timer ends it with an answer no test expects.
#include "engines/teach/dialog/teachdialog.h"

#include <functional>
#include <string>
#include <vector>

#include "base/ui/resources.h"
#include "testsupport/screenshot.h"
#include "testsupport/uitest.h"
#include "engines/teach/dialog/teachids.h"
#include "engines/teach/dialog/tests/faketeach.h"
#include "engines/teach/dialog/tests/scripteddialog.h"
#include "testsupport/cp1251text.h"

namespace {

using velt::test::Cp1251;

// The beep hook is a plain function pointer without a context argument, so the count has to be
// global. SetUp resets it for each test, and some tests reset it again between runs.
int g_beeps = 0;
// Other message box types pass uncounted, so the tests' totals cover the exclamation beep alone.
void CountBeep(UINT type) {
    if (type == MB_ICONEXCLAMATION) ++g_beeps;
}

// The file name is copied into a string, so the record can be compared after the call and after
// the dialog has gone.
struct HelpCall {
    HWND owner;
    std::string file;
    UINT command;
    DWORD_PTR data;
};
std::vector<HelpCall> g_help;
// A null file is recorded as an empty name, because building a std::string from a null pointer is
// undefined. The null answer stands for no help window opened.
HWND RecordHtmlHelp(HWND owner, const char* file, UINT command, DWORD_PTR data) {
    g_help.push_back({owner, file ? file : "", command, data});
    return nullptr;
}

class ScriptedTeachDialog : public ScriptedDialog<CTeach_Dlg, ScriptedTeachDialog> {
public:
    explicit ScriptedTeachDialog(FakeTeach& engine, UINT templateId = IDD_TEACH_ADD)
        : ScriptedDialog(templateId, nullptr, &engine) {}
};

// Each test starts with a valid request for the first word of a two-word text, two dictionary
// slots whose ids the request lists, and two hypotheses. Tests change these members before Run,
// which hands them to the dialog. The beep and help hooks are global to the module, so SetUp keeps
// the earlier ones and TearDown puts them back.
class TeachDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_beeps = 0;
        g_help.clear();
        previousBeep_ = SetWarningBeep(&CountBeep);
        // The table is zeroed first, so htmlHelp is its only entry that is set.
        HelpCallTable calls = {};
        calls.htmlHelp = &RecordHtmlHelp;
        previousHelp_ = SetHelpCalls(calls);
        std::strcpy(text_, Cp1251("куздра глокая").c_str());
        request_.text = text_;
        // Lengths count bytes of code page 1251, one for each letter: the text has 6 + 1 + 6 = 13
        // bytes, and start 0 with length 6 covers its first word.
        request_.textLength = static_cast<uint16_t>(std::strlen(text_));
        request_.wordStart = 0;
        request_.wordLength = 6;
        request_.userCount = 2;
        request_.userIds = ids_;
        engine_.slots[0x20] = {Cp1251("Мой словарь"), 0};
        engine_.slots[0x21] = {"Plain", kTeachSlotPlainText};
        engine_.hypotheses = {
            {"куздра", "сущ. ж.", 0x1, 3, {"куздра", "куздры", "куздре"}, 1},
            {"куздр", "сущ. м.", 0x3, 2, {"куздр", "куздра", "куздру"}, 1},
        };
        // The literals above are in the source file's encoding, while the dialog's texts are
        // compared in code page 1251, so each form and description is converted once here. A
        // hypothesis that a test adds later does not pass through this loop.
        for (FakeHypothesis& h : engine_.hypotheses) {
            h.form = Cp1251(h.form);
            h.description = Cp1251(h.description);
            for (std::string& form : h.forms)
                form = Cp1251(form);
        }
    }
    void TearDown() override {
        SetWarningBeep(previousBeep_);
        SetHelpCalls(previousHelp_);
        UiTest::TearDown();
    }
    // The three inputs are set before the modal loop starts, because initialisation already reads
    // the request. The result stays null unless a test points result_ at its own structure, which
    // must then live until this returns.
    INT_PTR Run(ScriptedTeachDialog& dialog) {
        dialog.request = &request_;
        dialog.result = result_;
        dialog.flags = flags_;
        return dialog.DoModal();
    }

    char text_[32] = {};
    // The ids match the two slots opened in SetUp; their positions matter too, as the tests on
    // deletion show with the bits of the dictionary mask.
    uint32_t ids_[2] = {0x20, 0x21};
    tagTeachWordRequest request_ = {};
    tagTeachWordInfo* result_ = nullptr;
    uint32_t flags_ = 0;
    FakeTeach engine_;

private:
    WarningBeepFunc previousBeep_ = nullptr;
    HelpCallTable previousHelp_ = {};
};

int WindowHeight(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

// Reads the control's own style bit. IsWindowVisible would also need the parent to be visible, and
// the script can run before the dialog has been shown.
bool Visible(HWND window) {
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST_F(TeachDialogTest, DictionaryRowFollowsTheRequestsIdsAndTheShowFlag) {
    // The first run, with two known dictionaries, measures the full height that the cases below
    // compare with.
    int fullHeight = 0;
    {
        ScriptedTeachDialog dialog(engine_);
        dialog.script = [&](ScriptedTeachDialog& d) {
            fullHeight = WindowHeight(d.GetHwnd());
            EXPECT_TRUE(Visible(d.Item(IDC_TEACH_DICTIONARY)));
            EXPECT_TRUE(Visible(d.Item(IDC_TEACH_SHOW)));
            EXPECT_EQ(d.Dictionaries().Count(), 2);
            EXPECT_EQ(d.Dictionaries().CurrentId(), 0x20u);
            EXPECT_TRUE(IsWindowEnabled(d.Item(IDC_TEACH_SHOW)));
        };
        ASSERT_EQ(Run(dialog), kScriptDone);
    }
    struct Case {
        const char* name;
        uint16_t count;
        uint32_t flags;
        bool rowShown;
        bool showShown;
    };
    const Case cases[] = {
        {"no ids", 0, 0, false, false},
        {"ids of no open slot", 0xFF, 0, false, false},
        {"Show hidden by flag", 2, teachflag::HideShow, true, false},
    };
    // A count of 0xFF is only a marker of the table: it becomes one id, 0x29, for which the engine
    // has no slot. The row then hides as it does with no ids at all, while the HideShow flag takes
    // away the button but leaves the row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t unknown[1] = {0x29};
        request_.userCount = c.count == 0xFF ? 1 : c.count;
        request_.userIds = c.count == 0xFF ? unknown : ids_;
        flags_ = c.flags;
        ScriptedTeachDialog dialog(engine_);
        int boxHeight = 0;
        // The combo box is measured in the initialisation step, after the base has set up the
        // dialog, so the script can work out the expected height from it.
        dialog.onInit = [&](ScriptedTeachDialog& d) {
            boxHeight = WindowHeight(d.Item(IDC_TEACH_DICTIONARY));
        };
        dialog.script = [&](ScriptedTeachDialog& d) {
            EXPECT_EQ(Visible(d.Item(IDC_TEACH_DICTIONARY)), c.rowShown);
            EXPECT_EQ(Visible(d.Item(IDC_TEACH_DICTIONARY_LABEL)), c.rowShown);
            EXPECT_EQ(Visible(d.Item(IDC_TEACH_SHOW)), c.showShown);
            // Hiding the row shortens the dialog by the box height and a gap of 6. With a box 24
            // high, for example, the dialog loses 30; with the row shown, the height stays full.
            const int expected = c.rowShown ? fullHeight : fullHeight - (boxHeight + 6);
            EXPECT_EQ(WindowHeight(d.GetHwnd()), expected);
        };
        EXPECT_EQ(Run(dialog), kScriptDone);
    }
}

// Each case breaks one thing in an otherwise valid setup. The run must end with kTeachEndFailed
// and leave the engine's call record empty, so the refusal comes before any recorded engine call.
TEST_F(TeachDialogTest, TheCallersRequestIsCheckedBeforeItIsRead) {
    struct Case {
        const char* name;
        std::function<void(tagTeachWordRequest&, FakeTeach&)> spoil;
    };
    const Case cases[] = {
        {"no text", [](tagTeachWordRequest& r, FakeTeach&) { r.text = nullptr; }},
        {"word beyond the text",
         [](tagTeachWordRequest& r, FakeTeach&) {
             // The word would end at 10 + 20 = 30, past the 13 bytes of the text, although its
             // start lies inside.
             r.wordStart = 10;
             r.wordLength = 20;
         }},
        {"ids of none with a count",
         [](tagTeachWordRequest& r, FakeTeach&) { r.userIds = nullptr; }},
        {"hypothesis size 0", [](tagTeachWordRequest&, FakeTeach& e) { e.version[2] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps the call record empty at the start and stops the
        // spoiled version from reaching the next case.
        FakeTeach engine;
        engine.slots = engine_.slots;
        // The spoiling functions write to the shared request, so it is copied first and restored
        // at the end of the round.
        tagTeachWordRequest saved = request_;
        c.spoil(request_, engine);
        ScriptedTeachDialog dialog(engine);
        EXPECT_EQ(Run(dialog), kTeachEndFailed);
        EXPECT_TRUE(engine.calls.empty());
        request_ = saved;
    }
}

TEST_F(TeachDialogTest, WordBoxAnalysesAChangedEntryOnceAndTakesATypedWordOnLeaving) {
    ScriptedTeachDialog dialog(engine_);
    dialog.onInit = [](ScriptedTeachDialog& d) {
        d.AddWordEntry(Cp1251("куздра").c_str(), 0, 6);
        d.AddWordEntry(Cp1251("куздр").c_str(), 0, 6);
    };
    dialog.script = [&](ScriptedTeachDialog& d) {
        HWND box = d.Item(IDC_TEACH_WORD);
        // CB_SETCURSEL sends no selection notification to the dialog, so the test has to call
        // AnalyseWord itself.
        SendMessageW(box, CB_SETCURSEL, 1, 0);
        EXPECT_EQ(d.AnalyseWord(), 1);
        EXPECT_STREQ(d.CurrentWord().text, Cp1251("куздр").c_str());
        // The lemma stands for the request's word: the caller's text and place.
        EXPECT_EQ(d.WorkingRequest().text, text_);
        EXPECT_EQ(d.WorkingRequest().wordLength, 6);
        // The answer 0 means nothing was analysed: the entry is the one handled last, so leaving
        // the box without a change costs no new analysis.
        EXPECT_EQ(d.AnalyseWord(), 0) << "the same entry again";

        // The selection is cleared before the text is set, since clearing it also empties the edit
        // field. The box then holds a typed word that belongs to no entry.
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetWindowTextW(box, L"бокр");
        d.Command(IDC_TEACH_WORD, CBN_KILLFOCUS);
        // The two lemmas and the typed word make three; the typed one goes to the top.
        ASSERT_EQ(d.WordBox().Entries().Count(), 3);
        const TeachWordEntry* top = d.WordBox().Entries().At(0);
        EXPECT_STREQ(top->text, InCodePage(L"бокр", 1251).c_str());
        // A typed word has no place in the caller's text, so start and length are both 0, unlike
        // the lemmas with length 6.
        EXPECT_EQ(top->start, 0);
        EXPECT_EQ(top->length, 0);
        EXPECT_STREQ(d.WorkingRequest().text, top->text);
        // Equal text at a different address shows that the request does not point into the entry
        // list, whose storage may move when it grows.
        EXPECT_NE(d.WorkingRequest().text, top->text) << "the dialog's own copy";
        EXPECT_EQ(d.WorkingRequest().wordStart, 0);
        // The request now describes the typed word alone, so the word and the whole text have the
        // same length, 4 letters.
        EXPECT_EQ(d.WorkingRequest().wordLength, 4);
        EXPECT_EQ(d.WorkingRequest().textLength, 4);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

TEST_F(TeachDialogTest, WordBoxKeepsOneOfEqualEntriesAndGrowsPastThirtyLemmas) {
    ScriptedTeachDialog dialog(engine_);
    dialog.script = [&](ScriptedTeachDialog& d) {
        // Each lemma is added twice with the same text, start and length, and the second is
        // dropped: 60 calls leave 30 entries. The lemma at start 1 after the loop makes 31, since
        // the place is part of the comparison.
        for (int i = 0; i < 30; ++i) {
            const std::string lemma = "lemma" + std::to_string(i);
            d.AddWordEntry(lemma.c_str(), 0, 6);
            d.AddWordEntry(lemma.c_str(), 0, 6);
        }
        d.AddWordEntry("lemma0", 1, 6); // another place: another entry
        EXPECT_EQ(d.WordBox().Entries().Count(), 31);
        EXPECT_EQ(SendMessageW(d.Item(IDC_TEACH_WORD), CB_GETCOUNT, 0, 0), 31);
        SendMessageW(d.Item(IDC_TEACH_WORD), CB_SETCURSEL, 29, 0);
        ASSERT_EQ(d.AnalyseWord(), 1);
        SetWindowTextW(d.Item(IDC_TEACH_WORD), L"typed");
        SendMessageW(d.Item(IDC_TEACH_WORD), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        // CB_SETCURSEL with -1 has just emptied the edit field, so the text is set again before
        // the analysis reads it.
        SetWindowTextW(d.Item(IDC_TEACH_WORD), L"typed");
        ASSERT_EQ(d.AnalyseWord(), 1);
        // Forty more entries push the list well past its earlier size while the request still
        // refers to the typed word.
        for (int i = 0; i < 40; ++i)
            d.AddWordEntry(("more" + std::to_string(i)).c_str(), 0, 0);
        EXPECT_STREQ(d.WorkingRequest().text, "typed") << "unmoved by the growth";
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

TEST_F(TeachDialogTest, HypothesisListShowsTheVisibleHypothesesAndTheBestSelected) {
    // Added after SetUp has converted its own hypotheses, so the texts are converted here. The
    // empty description lets the check below see the suffix alone.
    engine_.hypotheses.push_back({Cp1251("куздрой"), "", 0, 1, {Cp1251("куздрой")}, -2});
    // One flag for each hypothesis: the middle one is hidden, so list rows and engine indexes
    // differ. Row 0 is hypothesis 0, and row 1 is hypothesis 2.
    engine_.hidden = {0, 1, 0};
    // An engine index, not a row: best 2 must select row 1, while the query still carries
    // itemIndex 2.
    engine_.best = 2;
    ScriptedTeachDialog dialog(engine_);
    dialog.script = [&](ScriptedTeachDialog& d) {
        d.SetHypothesisCount(3);
        ASSERT_EQ(d.FillHypotheses(), 1);
        ASSERT_EQ(d.Hypotheses().Count(), 2);
        EXPECT_EQ(d.Hypotheses().At(0)->index, 0);
        EXPECT_STREQ(d.Hypotheses().At(0)->description, Cp1251("сущ. ж.").c_str());
        EXPECT_EQ(d.Hypotheses().At(0)->kind, 3);
        EXPECT_EQ(d.Hypotheses().At(1)->index, 2);
        EXPECT_EQ(d.Hypotheses().Selected(), 1);
        EXPECT_EQ(d.Query().itemIndex, 2);
        char description[128] = {};
        GetWindowTextA(d.Item(IDC_TEACH_DESCRIPTION), description, sizeof description);
        EXPECT_STREQ(description, " (long)");
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
    EXPECT_EQ(g_beeps, 0);
}

TEST_F(TeachDialogTest, CountAboveTheFirstSizeIsBoundByIt) {
    engine_.version[2] = 2; // two hypotheses at most
    engine_.hypotheses.push_back({"лишняя", "", 0, 0, {"лишняя"}, 1});
    ScriptedTeachDialog dialog(engine_);
    dialog.script = [&](ScriptedTeachDialog& d) {
        // The engine holds three hypotheses and the dialog is told of 1500, but the list stops at
        // the size of 2 given by the engine's version data.
        d.SetHypothesisCount(1500);
        ASSERT_EQ(d.FillHypotheses(), 1);
        EXPECT_EQ(d.Hypotheses().Count(), 2);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

TEST_F(TeachDialogTest, FormListDoublesTheTextBufferAsOftenAsNeeded) {
    std::vector<std::string> forms;
    // Each form has 4 + 4 + 3 = 11 characters and takes 12 bytes with its separator. The 300 forms
    // need 3,600 bytes: too many for 2,048, but they fit in 4,096.
    for (int i = 0; i < 300; ++i)
        forms.push_back("form" + std::to_string(1000 + i) + "xyz");
    engine_.hypotheses[0].forms = forms; // 300 * 12 bytes: 4,096 bytes are needed
    ScriptedTeachDialog dialog(engine_);
    dialog.script = [&](ScriptedTeachDialog& d) {
        d.SetHypothesisCount(2);
        EXPECT_EQ(d.TextBufferSize(), 1024u);
        d.FillHypotheses(); // shows the best, the first
        EXPECT_EQ(d.TextBufferSize(), 4096u);
        EXPECT_EQ(engine_.Count("GetWordInfo", 1025), 3) << "1024, 2048, 4096";
        // The buffer keeps its size of 4,096 after the first fill, so showing the hypothesis again
        // takes one query and the count goes from 3 to 4.
        d.ShowHypothesis();
        EXPECT_EQ(engine_.Count("GetWordInfo", 1025), 4) << "no growth the second time";
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
    EXPECT_EQ(g_beeps, 0);
}

TEST_F(TeachDialogTest, FailedCommandBeepsOnceAndTheErrorDoesNotCarryOver) {
    ScriptedTeachDialog dialog(engine_);
    dialog.script = [&](ScriptedTeachDialog& d) {
        d.SetHypothesisCount(2);
        ASSERT_EQ(d.FillHypotheses(), 1);
        // The engine now fails the filtering that follows a selection change. The command must
        // beep once and clear the pending error before it returns.
        engine_.filtrateAnswer = 2;
        d.Command(IDC_TEACH_HYPOTHESES, LBN_SELCHANGE);
        EXPECT_EQ(g_beeps, 1);
        EXPECT_EQ(d.PendingError(), 0u);
        engine_.filtrateAnswer = 0;
        // The engine succeeds again, so the total has to stay at 1; an error left over from the
        // last command would raise it to 2.
        d.Command(IDC_TEACH_HYPOTHESES, LBN_SELCHANGE);
        EXPECT_EQ(g_beeps, 1);
        // A failed article query raises an error too; a failed form list stops silently.
        engine_.failingCodes = {2048};
        d.Command(IDC_TEACH_HYPOTHESES, LBN_SELCHANGE);
        EXPECT_EQ(g_beeps, 2);
        // Code 1025 asks for the word forms. Its failure ends the update without an error, so the
        // total stays at 2.
        engine_.failingCodes = {1025};
        d.Command(IDC_TEACH_HYPOTHESES, LBN_SELCHANGE);
        EXPECT_EQ(g_beeps, 2);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

TEST_F(TeachDialogTest, DropDownHidesTheHypothesisListUntilItCloses) {
    ScriptedTeachDialog dialog(engine_);
    dialog.script = [&](ScriptedTeachDialog& d) {
        // Both notifications go to the dialog's command handler directly; the combo box itself is
        // not opened.
        d.Command(IDC_TEACH_WORD, CBN_DROPDOWN);
        EXPECT_FALSE(Visible(d.Item(IDC_TEACH_HYPOTHESES)));
        d.Command(IDC_TEACH_WORD, CBN_CLOSEUP);
        EXPECT_TRUE(Visible(d.Item(IDC_TEACH_HYPOTHESES)));
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

// One commit: the caller's id list before and after, the code expected in the last GetWordInfo
// call, and the number of AddUdr writes. Both lists run from the most recently used dictionary to
// the oldest.
struct CommitCase {
    const char* name;
    uint32_t flags;
    std::vector<uint32_t> idsBefore;
    uint16_t idCapacity;
    uint32_t dictionary;
    uint32_t expectedCode;
    std::vector<uint32_t> idsAfter;
    int writes;
};

TEST_F(TeachDialogTest, CommitWritesThenFillsTheResultWithTheMostRecentDictionaryFirst) {
    // The flags choose which text the result receives, and ResultOnly skips the write but still
    // fills the result. The dictionary used goes to the front: 0x20 added to {0x22, 0x21, 0x20}
    // gives {0x20, 0x22, 0x21} with the count still 3, while {0x22, 0x21} with capacity 2 becomes
    // {0x20, 0x22} and loses 0x21.
    const CommitCase cases[] = {
        {"word form", 0, {}, 4, 0x20, 1024, {0x20}, 1},
        {"notation", 0x1000000, {0x21}, 4, 0x20, 1029, {0x20, 0x21}, 1},
        {"article", 0x2000000, {}, 4, 0x20, 2048, {0x20}, 1},
        {"entry text", 0x3000000, {}, 4, 0x20, 2051, {0x20}, 1},
        {"another form value", 0x5000000, {}, 4, 0x20, 1029, {0x20}, 1},
        {"result only", teachflag::ResultOnly, {0x21}, 4, 0x20, 1024, {0x20, 0x21}, 0},
        {"used again: to the front, no growth",
         0,
         {0x22, 0x21, 0x20},
         4,
         0x20,
         1024,
         {0x20, 0x22, 0x21},
         1},
        {"a full list drops its last", 0, {0x22, 0x21}, 2, 0x20, 1024, {0x20, 0x22}, 1},
        {"id capacity 0", 0, {}, 0, 0x20, 1024, {}, 1},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts its call counts at zero, so one write is seen as
        // exactly 1.
        FakeTeach engine;
        engine.hypotheses = engine_.hypotheses;
        engine.slots = engine_.slots;
        char buffer[256] = {};
        // Slots not in use hold a marker value, so an id written past the capacity shows up in the
        // last check of the loop.
        uint32_t ids[8] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
        for (size_t i = 0; i < c.idsBefore.size(); ++i)
            ids[i] = c.idsBefore[i];
        if (c.idCapacity < c.idsBefore.size() + 1 && c.idCapacity < 8) ids[c.idCapacity] = 0xAAAA;
        tagTeachWordInfo result = {};
        result.buffer = buffer;
        result.capacity = sizeof buffer;
        result.ids = ids;
        result.idCapacity = c.idCapacity;
        result.idCount = static_cast<uint16_t>(c.idsBefore.size());
        result_ = &result;
        flags_ = c.flags;
        ScriptedTeachDialog dialog(engine);
        dialog.script = [&](ScriptedTeachDialog& d) {
            // The hypothesis is chosen straight in the query, so the commit needs no selection in
            // the list.
            d.Query().itemIndex = 0;
            EXPECT_EQ(d.CommitChange(true, c.dictionary), 0);
        };
        ASSERT_EQ(Run(dialog), kScriptDone);
        EXPECT_EQ(engine.Count("AddUdr"), c.writes);
        const FakeCall* info = engine.Last("GetWordInfo");
        // An assertion, because the next line reads through the pointer and a missing call would
        // leave it null.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->code, c.expectedCode);
        std::vector<uint32_t> after(ids, ids + result.idCount);
        EXPECT_EQ(after, c.idsAfter);
        // With capacity 0 this looks at the first slot, so it also shows that an empty list takes
        // no id at all.
        EXPECT_EQ(ids[c.idCapacity], 0xAAAAu) << "nothing written past the capacity";
    }
    // The result was a local of the loop, so the fixture must not keep its address.
    result_ = nullptr;
}

TEST_F(TeachDialogTest, DeleteKeepsTheDialogForTheOtherDictionaryOfAReading) {
    ScriptedTeachDialog dialog(engine_, IDD_TEACH_HOMONYMS);
    dialog.script = [&](ScriptedTeachDialog& d) {
        d.SetHypothesisCount(2);
        ASSERT_EQ(d.FillHypotheses(), 1);
        // The mask of this hypothesis is 0x3, one bit for each id of the request in order: bit 0
        // for 0x20 and bit 1 for 0x21.
        d.Hypotheses().Select(1); // in 0x20 and 0x21
        EXPECT_EQ(d.DeleteWord(), 0) << "still in the other dictionary";
        // The first deletion went to the current dictionary, 0x20, and cleared bit 0: 0x3 became
        // 0x2. The answer 0 keeps the dialog open because one dictionary still has the reading.
        EXPECT_EQ(d.Hypotheses().At(1)->dictionaryMask, 0x2u);
        d.Dictionaries().SelectId(0x21);
        // This clears the last bit, and only then does the answer turn to 1.
        EXPECT_EQ(d.DeleteWord(), 1);
        EXPECT_EQ(engine_.Count("DelUdr"), 2);
        // With the mask at 0 there is nothing left to delete, so the call answers 0 with a beep.
        // It is the only beep of the test, so the two real deletions were silent.
        EXPECT_EQ(d.DeleteWord(), 0) << "in no dictionary now";
        EXPECT_EQ(g_beeps, 1);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

TEST_F(TeachDialogTest, AddingNeedsAHypothesisAndADictionary) {
    // Without ids there is no dictionary to add to. Hypotheses are still filled in below, so the
    // missing dictionary alone makes AddWord refuse, before it writes anything.
    request_.userCount = 0;
    ScriptedTeachDialog dialog(engine_);
    dialog.script = [&](ScriptedTeachDialog& d) {
        d.SetHypothesisCount(2);
        ASSERT_EQ(d.FillHypotheses(), 1);
        EXPECT_EQ(d.AddWord(), 0);
        EXPECT_EQ(g_beeps, 1);
        EXPECT_EQ(engine_.Count("AddUdr"), 0);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

TEST_F(TeachDialogTest, HelpButtonNeedsAnExistingHelpFileAndShowsContext1000) {
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    std::string file = std::string(path) + "velt_teach_help.chm";
    // An empty file is enough, as the help call is only recorded. CREATE_ALWAYS also replaces a
    // file left by an earlier run.
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "with a help file" : "without one");
        engine_.helpFile = present ? file : std::string(path) + "missing.chm";
        g_help.clear();
        ScriptedTeachDialog dialog(engine_);
        // Declared outside the script because the recorded owner is compared after the dialog has
        // closed; by then the handle serves only as a value.
        HWND button = nullptr;
        dialog.script = [&](ScriptedTeachDialog& d) {
            button = d.Item(IDC_TEACH_HELP);
            EXPECT_EQ(IsWindowEnabled(button) != FALSE, present);
            // Clicked only when the file exists; in the other round the disabled button is all
            // there is to check.
            if (present) d.Command(IDC_TEACH_HELP, BN_CLICKED);
        };
        ASSERT_EQ(Run(dialog), kScriptDone);
        if (present) {
            ASSERT_EQ(g_help.size(), 1u);
            EXPECT_EQ(g_help[0].owner, button);
            EXPECT_EQ(g_help[0].file, file);
            EXPECT_EQ(g_help[0].command, 15u);
            EXPECT_EQ(g_help[0].data, 1000u);
        }
    }
    DeleteFileA(file.c_str());
}

TEST_F(TeachDialogTest, ShowOpensTheViewerAndCountsNotImplementedAsDone) {
    // Static, because the viewer hook is a plain function pointer: a lambda that captured locals
    // could not be converted to one. Since statics outlive the test, the list is cleared before
    // use.
    static std::vector<std::string> seen;
    static tagVELTErrorCode answer = VELT_OK;
    seen.clear();
    TeachViewerFunc previous =
        SetTeachViewer([](const TeachViewerRecord& record, const velt::tagVocDescriptor* descriptor,
                          HWND owner, uint32_t mode) -> tagVELTErrorCode {
            EXPECT_EQ(record.dictionaryLanguage, 0x0419);
            EXPECT_NE(owner, nullptr);
            EXPECT_EQ(mode, 4u);
            seen.push_back(descriptor->path);
            return answer;
        });
    for (tagVELTErrorCode given : {VELT_OK, VELT_E_NOT_SUPPORTED, VELT_E_NOT_AVAILABLE}) {
        answer = given;
        g_beeps = 0;
        ScriptedTeachDialog dialog(engine_);
        dialog.script = [&](ScriptedTeachDialog& d) { d.Command(IDC_TEACH_SHOW, BN_CLICKED); };
        ASSERT_EQ(Run(dialog), kScriptDone);
        // Not supported counts as done and stays silent, like success. Only the third answer, not
        // available, gives a beep.
        EXPECT_EQ(g_beeps, given == VELT_E_NOT_AVAILABLE ? 1 : 0) << given;
    }
    // All three runs reached the viewer, whatever it answered, and each passed the path of the
    // current dictionary, 0x20.
    EXPECT_EQ(seen, std::vector<std::string>(3, Cp1251("C:\\dicts\\Мой словарь.dic")));
    // With no viewer set, the same command has to report an error by itself.
    SetTeachViewer(nullptr);
    g_beeps = 0;
    ScriptedTeachDialog dialog(engine_);
    dialog.script = [&](ScriptedTeachDialog& d) { d.Command(IDC_TEACH_SHOW, BN_CLICKED); };
    ASSERT_EQ(Run(dialog), kScriptDone);
    EXPECT_EQ(g_beeps, 1) << "no viewer: one beep";
    // The viewer hook is not among those TearDown restores, so the test puts the earlier one back
    // itself.
    SetTeachViewer(previous);
}

TEST_F(TeachDialogTest, EveryStringIsInEachOfTheThreeTables) {
    const UINT ids[] = {0,  1,  2,  3,  16, 17, 18, 19, 20, 21, 22, 23, 24,
                        25, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                        44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56};
    const uint16_t languages[] = {0x0409, 0x0419, 0x0422};
    HMODULE module = GetModuleHandleW(nullptr);
    for (uint16_t language : languages) {
        // Windows stores string resources in blocks of 16, numbered from 1. Id 56 is in block 56 /
        // 16 + 1 = 4, at position 56 % 16 = 8.
        for (UINT id : ids) {
            // The table block of the id in exactly this language, no fallback.
            HRSRC block = FindResourceExW(module, MAKEINTRESOURCEW(6),
                                          MAKEINTRESOURCEW(id / 16 + 1), language);
            ASSERT_NE(block, nullptr) << language << " " << id;
            const auto* data = static_cast<const WORD*>(LockResource(LoadResource(module, block)));
            // Each string is a length word followed by that many characters, without a terminator,
            // so a step is 1 + length words. An absent string still has its length word, with
            // value 0, which the check after this loop catches.
            for (UINT skip = 0; skip < id % 16; ++skip)
                data += 1 + *data;
            EXPECT_GT(*data, 0) << "string " << id << " in " << language;
        }
    }
    char text[64] = {};
    LoadStringForLanguage(IDS_TEACH_CLOSE, text, sizeof text, 0x0407, module);
    EXPECT_STREQ(text, "Close") << "German falls back to English";
    LoadStringForLanguage(IDS_TEACH_CLOSE, text, sizeof text, 0x0419, module);
    EXPECT_STREQ(text, InCodePage(L"Закрыть", 1251).c_str());
}

TEST_F(TeachDialogTest, ButtonsTakeTheInterfaceLanguage) {
    struct Case {
        uint16_t language;
        const wchar_t* close;
        const wchar_t* dictionary;
    };
    const Case cases[] = {{0x0419, L"Закрыть", L"Словарь:"},
                          {0x0409, L"Close", L"Dictionary:"},
                          {0x0407, L"Close", L"Dictionary:"},
                          {0x0422, L"Закрити", L"Словник:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the dialog is built, so its texts are loaded in this language. The case
        // 0x0407 has no table of its own and must give the English texts.
        engine_.langs[1] = c.language;
        ScriptedTeachDialog dialog(engine_);
        dialog.script = [&](ScriptedTeachDialog& d) {
            wchar_t text[64] = {};
            GetWindowTextW(d.Item(IDCANCEL), text, 64);
            EXPECT_STREQ(text, c.close);
            GetWindowTextW(d.Item(IDC_TEACH_DICTIONARY_LABEL), text, 64);
            EXPECT_STREQ(text, c.dictionary);
        };
        ASSERT_EQ(Run(dialog), kScriptDone);
    }
}

TEST_F(TeachDialogTest, WithoutAParentTheActiveWindowOwnsTheDialog) {
    // A hidden popup that owns the visible one. The dialog must take the active window itself as
    // owner, not climb to this one.
    HWND owner = CreateWindowW(L"STATIC", L"owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    HWND active = CreateWindowW(L"STATIC", L"active", WS_POPUP | WS_VISIBLE, 10, 10, 100, 50, owner,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(owner && active);
    SetActiveWindow(active);
    // Lets the activation messages settle, so the check below sees the final active window and the
    // dialog finds the same one.
    PumpUntilQuiet(50, 1000);
    ASSERT_EQ(GetActiveWindow(), active);
    ScriptedTeachDialog dialog(engine_);
    HWND parent = nullptr;
    dialog.script = [&](ScriptedTeachDialog& d) { parent = GetWindow(d.GetHwnd(), GW_OWNER); };
    // The test calls RunModal instead of the fixture's Run, so it has to set the request itself;
    // without one the dialog would be refused.
    dialog.request = &request_;
    EXPECT_EQ(dialog.RunModal(), kScriptDone);
    EXPECT_EQ(parent, active);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "a hidden owner that is not Word's stays as it was";
    DestroyWindow(active);
    DestroyWindow(owner);
}

TEST_F(TeachDialogTest, WithoutAParentUnderWordsHiddenWindowWordsVisibleWindowsWaitForTheDialog) {
    WNDCLASSA type = {};
    type.lpfnWndProc = DefWindowProcA;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "OpusApp"; // a stand-in of Word's main window class
    RegisterClassA(&type);          // already there from an earlier test is fine
    auto make = [](DWORD style, HWND owner) {
        return CreateWindowExA(0, "OpusApp", "", style, 0, 0, 120, 80, owner, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    };
    // Has no WS_VISIBLE and owns the active popup below, so the dialog can reach it from the
    // active window through its owner.
    HWND hidden = make(WS_OVERLAPPED, nullptr);
    HWND shown[2] = {make(WS_OVERLAPPED | WS_VISIBLE, nullptr),
                     make(WS_OVERLAPPED | WS_VISIBLE, nullptr)};
    // Disabled before the dialog starts, to show that the dialog afterwards enables only the
    // windows it disabled itself.
    HWND disabled = make(WS_OVERLAPPED | WS_VISIBLE | WS_DISABLED, nullptr);
    HWND active = CreateWindowW(L"STATIC", L"active", WS_POPUP | WS_VISIBLE, 10, 10, 100, 50,
                                hidden, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(shown[0] && shown[1] && disabled && hidden && active);
    SetActiveWindow(active);
    PumpUntilQuiet(50, 1000);
    ASSERT_EQ(GetActiveWindow(), active);
    // Word's windows follow its hidden one in the Z order.
    for (HWND window : {disabled, shown[1], shown[0], hidden})
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The loop above raised each window to the top in turn, so the last one ends highest: hidden,
    // then shown[0], shown[1] and disabled.
    ScriptedTeachDialog dialog(engine_);
    // Starts as true, so the checks for disabled windows fail if the script does not run.
    bool whileRunning[2] = {true, true};
    dialog.script = [&](ScriptedTeachDialog&) {
        // Read while the modal loop runs, because the windows are enabled again by the time
        // RunModal returns.
        for (int i = 0; i < 2; ++i)
            whileRunning[i] = IsWindowEnabled(shown[i]) != FALSE;
    };
    dialog.request = &request_;
    EXPECT_EQ(dialog.RunModal(), kScriptDone);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(whileRunning[i]) << "disabled while the dialog runs";
        EXPECT_TRUE(IsWindowEnabled(shown[i])) << "enabled after";
    }
    EXPECT_FALSE(IsWindowEnabled(disabled)) << "a disabled one stays disabled";
    EXPECT_TRUE(IsWindowEnabled(hidden));
    // The active popup goes first: destroying its owner would destroy it too, and its handle would
    // then be stale.
    for (HWND window : {active, hidden, disabled, shown[1], shown[0]})
        DestroyWindow(window);
}

TEST_F(TeachDialogTest, AddWordDialogScreenshot) {
    ScriptedTeachDialog dialog(engine_);
    // Word, marks and hypotheses are filled in during initialisation, before the window appears,
    // so the image shows a complete dialog.
    dialog.onInit = [](ScriptedTeachDialog& d) {
        d.AddWordEntry(Cp1251("куздра").c_str(), 0, 6);
        SendMessageW(d.Item(IDC_TEACH_WORD), CB_SETCURSEL, 0, 0);
        d.AnalyseWord();
        d.Hypotheses().SetMarks(true);
        d.SetHypothesisCount(2);
        d.FillHypotheses();
    };
    // Makes the step retry until the window has been visible for several ticks; an image taken at
    // the first step could miss controls not yet painted.
    dialog.waitShown = true;
    dialog.script = [](ScriptedTeachDialog& d) {
        EXPECT_TRUE(SaveWindowImage(d.GetHwnd(), ScreenshotPath("AddWordDialog_Base")));
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

} // namespace
