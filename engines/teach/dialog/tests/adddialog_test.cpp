// The add-word dialog under Wine over the scripted engine: the lemmas in the word box, the
// automatic and batch modes, the Expert states, the capitalisation box, marks and variants, the
// captions in the interface language and the context help popups.
#include "engines/teach/dialog/teachadddialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/faultseam.h"
#include "base/ui/formcontrol.h"
#include "base/ui/resources.h"
#include "testsupport/screenshot.h"
#include "testsupport/uitest.h"
#include "engines/teach/dialog/teachids.h"
#include "engines/teach/dialog/tests/faketeach.h"
#include "engines/teach/dialog/tests/scripteddialog.h"
#include "testsupport/cp1251text.h"

namespace {

using velt::test::Cp1251;

int g_beeps = 0;
// Only the warning sound is counted. The hook is a plain function pointer, so the count is a
// global that SetUp puts back to zero.
void CountBeep(UINT type) {
    if (type == MB_ICONEXCLAMATION) ++g_beeps;
}

// File and font are held as strings of their own, because the pointers passed to the help call
// need not outlive it. The last four fields are filled for popup calls only.
struct HelpCall {
    HWND owner;
    std::string file;
    UINT command;
    DWORD_PTR data;
    UINT hint;
    std::string font;
    POINT position;
    int32_t size;
};
std::vector<HelpCall> g_help;
HWND RecordHtmlHelp(HWND owner, const char* file, UINT command, DWORD_PTR data) {
    HelpCall call = {owner, file ? file : "", command, data, 0, "", {0, 0}, 0};
    if (command == 14) {
        // The popup record: size, instance, text id, text, position, colours, margins, font.
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        // Offsets of the 64-bit layout: size at 0, instance at 8, text id at 16, text pointer at
        // 24, position at 32, two colours at 40 and 44, four margins from 48, font pointer at 64.
        // That adds up to the 72 bytes the help test expects in the size field.
        std::memcpy(&call.size, bytes, 4);
        std::memcpy(&call.hint, bytes + 16, 4);
        std::memcpy(&call.position, bytes + 32, 8);
        const char* font = nullptr;
        std::memcpy(&font, bytes + 64, 8);
        call.font = font ? font : "";
    }
    // Recorded for other commands as well; there data is a plain value and hint, font, position
    // and size keep their empty defaults.
    g_help.push_back(call);
    return nullptr;
}

// Passing the class itself to the base template lets a script receive a ScriptedAddDialog, and so
// reach the dialog's parts without a cast.
class ScriptedAddDialog : public ScriptedDialog<CTeach_AddDlg, ScriptedAddDialog> {
public:
    explicit ScriptedAddDialog(FakeTeach& engine) : ScriptedDialog(nullptr, &engine) {}
};

class AddDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_beeps = 0;
        g_help.clear();
        // The old hooks are kept so that TearDown can put them back and no later test runs with
        // these recorders.
        previousBeep_ = SetWarningBeep(&CountBeep);
        HelpCallTable calls = {};
        calls.htmlHelp = &RecordHtmlHelp;
        previousHelp_ = SetHelpCalls(calls);
        // In code page 1251 a Cyrillic letter is one byte, so the six letters match the lengths of
        // 6 below; in UTF-8 the same word would take 12.
        std::strcpy(text_, Cp1251("куздра").c_str());
        request_.text = text_;
        request_.textLength = 6;
        request_.wordLength = 6;
        request_.userCount = 2;
        request_.userIds = ids_;
        // Two user dictionaries: 0x20 is an ordinary one and comes first in ids_, 0x21 takes plain
        // text. In the hypotheses' masks bit 0 stands for the first and bit 1 for the second.
        engine_.slots[0x20] = {"user", 0};
        engine_.slots[0x21] = {"plain", kTeachSlotPlainText};
        engine_.lemmas = {{Cp1251("куздра"), 0, 6}};
        // The two readings differ in form 1, "куздры" against "куздра". The tests on marks and
        // variants tell them apart by that form.
        engine_.hypotheses = {
            Hypothesis("куздра", "сущ. ж.", 0x1, {"куздра", "куздры", "куздре"}),
            Hypothesis("куздр", "сущ. м.", 0x1, {"куздр", "куздра", "куздру"}),
        };
    }
    void TearDown() override {
        SetWarningBeep(previousBeep_);
        SetHelpCalls(previousHelp_);
        UiTest::TearDown();
    }
    static FakeHypothesis Hypothesis(const char* form, const char* description, uint32_t mask,
                                     std::vector<std::string> forms) {
        FakeHypothesis h;
        h.form = Cp1251(form);
        h.description = Cp1251(description);
        h.dictionaryMask = mask;
        h.kind = 2;
        for (std::string& f : forms)
            h.forms.push_back(Cp1251(f));
        return h;
    }
    // Another engine with the slots, the lemmas and the first `count` hypotheses of engine_.
    void ScriptFirstHypotheses(FakeTeach* engine, size_t count) const {
        // count must not exceed the number of hypotheses in engine_, which is two unless a test
        // adds more. Zero leaves the list empty, and the test for exactly one then also protects
        // the access to element 0.
        engine->slots = engine_.slots;
        engine->lemmas = engine_.lemmas;
        engine->hypotheses.assign(engine_.hypotheses.begin(), engine_.hypotheses.begin() + count);
        // A single hypothesis starts in the plain-text state: a fixed word form.
        if (count == 1) engine->hypotheses[0].group = -2;
    }
    INT_PTR Run(ScriptedAddDialog& dialog) {
        // The fields are read here, so a test changes request_, result_ or flags_ before calling
        // Run, not after creating the dialog.
        dialog.request = &request_;
        dialog.result = result_;
        dialog.flags = flags_;
        return dialog.DoModal();
    }

    char text_[64] = {};
    uint32_t ids_[2] = {0x20, 0x21};
    tagTeachWordRequest request_ = {};
    tagTeachWordInfo* result_ = nullptr;
    uint32_t flags_ = 0;
    FakeTeach engine_;

private:
    WarningBeepFunc previousBeep_ = nullptr;
    HelpCallTable previousHelp_ = {};
};

// kScriptDone as the end code tells that the dialog opened and its script ran; kTeachEndDone tells
// that it ended by itself. Two hypotheses are ambiguous, so the dialog must open and add nothing.
// With none it ends quietly, also without an add.
TEST_F(AddDialogTest, AutomaticModeAddsAnUnambiguousWordWithoutShowing) {
    struct Case {
        const char* name;
        size_t hypotheses;
        INT_PTR end;
        int adds;
    };
    const Case cases[] = {
        {"one hypothesis: added, never shown", 1, kTeachEndDone, 1},
        {"two: shown", 2, kScriptDone, 0},
        {"none, not even a fixed word form: nothing to do", 0, kTeachEndDone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTeach engine;
        ScriptFirstHypotheses(&engine, c.hypotheses);
        flags_ = 0x2120000;
        ScriptedAddDialog dialog(engine);
        EXPECT_EQ(Run(dialog), c.end);
        EXPECT_EQ(engine.Count("AddUdr"), c.adds);
        // The guard keeps a missing call from becoming a null access, as the count check above
        // only reports and goes on. 0x20 is the first dictionary of the fixture.
        if (c.adds && engine.Last("AddUdr")) {
            EXPECT_EQ(engine.Last("AddUdr")->code, 0x20u);
        }
    }
}

// The two fixture hypotheses and the three added here make five. Limit 0 means no limit, so five
// adds are expected; limit 2 stops after two.
TEST_F(AddDialogTest, BatchModeAddsUpToTheLimit) {
    for (int i = 0; i < 3; ++i)
        engine_.hypotheses.push_back(Hypothesis("куздра", "", 0x1, {"куздра"}));
    engine_.engineFlags = 1;
    for (uint32_t limit : {0u, 2u}) {
        SCOPED_TRACE(limit);
        // One engine serves both rounds, so the recorded calls are dropped; otherwise the second
        // count would be 5 + 2 instead of 2.
        engine_.calls.clear();
        flags_ = limit;
        ScriptedAddDialog dialog(engine_);
        EXPECT_EQ(Run(dialog), kTeachEndDone);
        EXPECT_EQ(engine_.Count("AddUdr"), limit ? 2 : 5);
    }
}

struct ShownMessage {
    std::string text;
    std::string caption;
    UINT style;
};
std::vector<ShownMessage> g_messages;
// Answers IDOK at once, so no message box opens and waits for a user. Null texts are stored as
// empty strings.
INT_PTR RecordMessage(HWND, const char* text, const char* caption, UINT style, uint16_t) {
    g_messages.push_back({text ? text : "", caption ? caption : "", style});
    return IDOK;
}

// A word the engine did not save never leaves the dialog as learnt: unattended, the dialog ends
// with the failure instead of showing itself; interactively the user is told why, in the
// interface language, and the dialog stays open with the word for another try.
TEST_F(AddDialogTest, AWordTheEngineDidNotSaveIsNeverReportedAsLearnt) {
    const TeachMessageFunc previous = SetTeachMessage(&RecordMessage);
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t engineFlags;
        size_t hypotheses;
        int adds;
    };
    // In these runs nobody can answer a question. The batch row offers two hypotheses but expects
    // one add, because the first failure must stop the run before the second is tried.
    const Case unattended[] = {
        {"automatic", 0x2120000, 0, 1, 1},
        {"batch: the first failure ends it", 0, 1, 2, 1},
    };
    for (const Case& c : unattended) {
        SCOPED_TRACE(c.name);
        g_messages.clear();
        FakeTeach engine;
        ScriptFirstHypotheses(&engine, c.hypotheses);
        engine.engineFlags = c.engineFlags;
        engine.addAnswer = kTeachFailed;
        flags_ = c.flags;
        ScriptedAddDialog dialog(engine);
        EXPECT_EQ(Run(dialog), kTeachEndFailed);
        // An initialisation answer of 0 together with the failure code shows that the dialog ended
        // while still being set up.
        EXPECT_EQ(dialog.initAnswer, 0) << "never shown";
        EXPECT_EQ(engine.Count("AddUdr"), c.adds);
        EXPECT_TRUE(g_messages.empty());
    }

    struct Told {
        const char* name;
        uint32_t slotFlags;
        uint16_t language;
        const char* text;
        const char* caption;
    };
    // The read-only row differs from the first in its slot flags alone, which must change the
    // message even though the engine gives the same failing answer. The Russian row repeats the
    // save failure with another interface language.
    const Told told[] = {
        {"save failed", 0, 0x0409, "The word was not added: the dictionary could not be saved.",
         "Error"},
        {"read-only", kTeachSlotReadOnly, 0x0409,
         "The word was not added: the dictionary cannot be changed.", "Error"},
        {"in Russian", 0, 0x0419, "Слово не добавлено: словарь не удалось сохранить.", "Ошибка"},
    };
    for (const Told& t : told) {
        SCOPED_TRACE(t.name);
        g_messages.clear();
        g_beeps = 0;
        engine_.calls.clear();
        engine_.slots[0x20] = {"user", t.slotFlags};
        engine_.langs[1] = t.language;
        engine_.addAnswer = kTeachFailed;
        flags_ = 0;
        ScriptedAddDialog dialog(engine_);
        std::string word;
        dialog.script = [&](ScriptedAddDialog& d) {
            // The focus must be off the word box: Enter there would analyse the word instead of
            // adding it.
            SetFocus(d.Item(IDC_TEACH_HYPOTHESES));
            SendMessageW(d.GetHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(d.Item(IDOK)));
            EXPECT_EQ(d.PendingError(), 0u) << "told, not carried to the next command";
            word = d.CurrentWord().text;
            // The next try succeeds and ends the dialog.
            engine_.addAnswer = 0;
            SendMessageW(d.GetHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(d.Item(IDOK)));
        };
        // Two adds are counted, the refused one and the one that succeeded. The single beep and
        // the single message both belong to the first, so the second try must stay silent.
        EXPECT_EQ(Run(dialog), kTeachEndDone);
        EXPECT_EQ(engine_.Count("AddUdr"), 2);
        EXPECT_EQ(word, Cp1251("куздра"));
        EXPECT_EQ(g_beeps, 1);
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(g_messages[0].text, Cp1251(t.text));
        EXPECT_EQ(g_messages[0].caption, Cp1251(t.caption));
        EXPECT_EQ(g_messages[0].style, static_cast<UINT>(MB_ICONEXCLAMATION | MB_OK));
    }
    engine_.langs[1] = 0x0419;
    SetTeachMessage(previous);
}

// With more than one lemma the user has a choice to make, so the list opens by itself. The first
// lemma is nevertheless analysed straight away, as the last check shows.
TEST_F(AddDialogTest, LemmasFillTheWordBoxAndTwoOpenTheDropDown) {
    engine_.lemmas = {{Cp1251("куздра"), 0, 6}, {Cp1251("куздр"), 0, 6}};
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        // Lets queued messages be handled before the state of the box is read.
        PumpMessages();
        EXPECT_EQ(d.WordBox().Entries().Count(), 2);
        // Length 0 tells later code to take the word from the entry's own text instead of a range
        // in the request.
        EXPECT_EQ(d.WordBox().Entries().At(0)->length, 0) << "the lemma is the whole text";
        EXPECT_TRUE(SendMessageW(d.Item(IDC_TEACH_WORD), CB_GETDROPPEDSTATE, 0, 0));
        ASSERT_NE(engine_.Last("ExplainWord"), nullptr);
        EXPECT_EQ(engine_.Last("ExplainWord")->requestText, Cp1251("куздра"));
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

// The counterpart of the zero length above: the lemma again covers the whole text, but because of
// the dollar sign the entry keeps start and length, here 4, and so still refers to the caller's
// text.
TEST_F(AddDialogTest, DollarKeepsTheLemmasPlace) {
    std::strcpy(text_, "ab$c");
    request_.textLength = 4;
    request_.wordLength = 4;
    engine_.lemmas = {{"ab$c", 0, 4}};
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        EXPECT_EQ(d.WordBox().Entries().At(0)->length, 4);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

// The level decides between normal (0) and expert (1), while the quoted word is offered as plain
// text (2). In the last row the first word has no reading, so the dialog ends before the script
// runs and state keeps its initial -1.
TEST_F(AddDialogTest, ExpertStateFollowsTheHypothesesAndTheWord) {
    struct Case {
        const char* name;
        const char* word;
        size_t hypotheses;
        int fixedForms;
        uint8_t level;
        INT_PTR end;
        int state;
    };
    const Case cases[] = {
        {"two dictionary-like hypotheses: normal", "abcd", 2, 0, 3, kScriptDone, 0},
        {"quoted word: plain text only", "\"ab\"", 2, 1, 3, kScriptDone, 2},
        {"below the normal level: expert", "abcd", 2, 0, 0, kScriptDone, 1},
        {"nothing at all: the first word fails", "abcd", 0, 0, 3, kTeachEndFailed, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTeach engine;
        engine.slots = engine_.slots;
        std::strcpy(text_, c.word);
        // The quotes are part of the word, so "ab" in quotes has length 4, just like abcd.
        request_.textLength = request_.wordLength = static_cast<uint16_t>(std::strlen(c.word));
        engine.lemmas = {{c.word, 0, request_.textLength}};
        engine.hypotheses.assign(engine_.hypotheses.begin(),
                                 engine_.hypotheses.begin() + c.hypotheses);
        // Both dictionaries accept these readings, so it is the level and the word that decide the
        // state, not the choice of dictionary.
        for (FakeHypothesis& h : engine.hypotheses) {
            h.level = c.level;
            h.dictionaryMask = 0x3;
        }
        for (int i = 0; i < c.fixedForms; ++i) {
            // Mask 0x2 leaves only the second dictionary, the plain-text one, for the fixed word
            // form.
            FakeHypothesis fixed = Hypothesis("ab", "", 0x2, {"ab"});
            fixed.group = -2;
            engine.hypotheses.push_back(fixed);
        }
        ScriptedAddDialog dialog(engine);
        int state = -1;
        dialog.script = [&](ScriptedAddDialog& d) { state = d.Expert().GetState(); };
        EXPECT_EQ(Run(dialog), c.end);
        EXPECT_EQ(state, c.state);
    }
}

// Bit 2 of the mask allows "As in word", which reads back as 2; bits 0 and 1 allow the other two.
// A box with fewer than two choices is disabled.
TEST_F(AddDialogTest, CaseBoxListsTheAllowedChoicesInItsOrder) {
    struct Case {
        uint8_t mask;
        int value;
        std::vector<std::wstring> items;
        bool enabled;
        int read;
    };
    // In the second row value 0 is asked for but mask 4 does not allow it, so the one remaining
    // item is taken and Get gives 2. An empty mask leaves no item, and Get answers 3, a value
    // outside the three choices.
    const Case cases[] = {
        {7, 1, {L"As in word", L"First uppercase", L"lowercase"}, true, 1},
        {4, 0, {L"As in word"}, false, 2},
        {0, 0, {}, false, 3},
        {3, 0, {L"First uppercase", L"lowercase"}, true, 0},
    };
    engine_.langs[1] = 0x0409;
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mask);
            // The same box is refilled for every row, so items left over from the previous row
            // would show up in the comparison.
            d.CaseBox().Fill(c.value, c.mask);
            HWND box = d.Item(IDC_TEACH_CASE);
            std::vector<std::wstring> items;
            const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t text[64] = {};
                SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                items.push_back(text);
            }
            EXPECT_EQ(items, c.items);
            EXPECT_EQ(IsWindowEnabled(box) != FALSE, c.enabled);
            EXPECT_EQ(d.CaseBox().Get(), c.read);
        }
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

// Marking form 1 tells the engine that its shown text is right. "куздры" is form 1 of the first
// hypothesis only, so the second, with "куздра" there, drops out; taking the mark away brings it
// back.
TEST_F(AddDialogTest, MarkingAFormNarrowsTheHypotheses) {
    for (FakeHypothesis& h : engine_.hypotheses)
        h.level = 0; // expert mode
    // Indexed by form number: form 0 has no marked text, form 1 has "куздры".
    engine_.marked = {"", Cp1251("куздры")};
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        ASSERT_EQ(d.Expert().GetState(), 1);
        EXPECT_EQ(d.Hypotheses().Count(), 2);
        d.OnFormCheck(1, 1);
        ASSERT_EQ(d.Hypotheses().Count(), 1);
        EXPECT_EQ(d.Hypotheses().At(0)->index, 0);
        d.OnFormCheck(1, 0);
        EXPECT_EQ(d.Hypotheses().Count(), 2);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

// 0x0419 is Russian and 0x0409 English. The German 0x0407 has no texts of its own here and must
// fall back to English, not to an empty caption.
TEST_F(AddDialogTest, CaptionsTakeTheInterfaceLanguage) {
    struct Case {
        uint16_t language;
        const wchar_t* caption;
        const wchar_t* add;
    };
    const Case cases[] = {{0x0419, L"Добавление слова", L"&Добавить"},
                          {0x0409, L"Add Word", L"&Add"},
                          {0x0407, L"Add Word", L"&Add"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        engine_.langs[1] = c.language;
        ScriptedAddDialog dialog(engine_);
        dialog.script = [&](ScriptedAddDialog& d) {
            wchar_t text[64] = {};
            GetWindowTextW(d.GetHwnd(), text, 64);
            EXPECT_STREQ(text, c.caption);
            GetWindowTextW(d.Item(IDOK), text, 64);
            EXPECT_STREQ(text, c.add);
        };
        EXPECT_EQ(Run(dialog), kScriptDone);
    }
}

// The popup needs a hint text in the interface language. German has none, so the help file is
// opened at context 1000 instead, with no hint and no font.
TEST_F(AddDialogTest, HelpRequestShowsTheControlsHintInEnglishAndRussianElseContext1000) {
    engine_.helpFile = "C:\\help\\teach.chm";
    struct Case {
        uint16_t language;
        int control;
        bool mouseInside;
        UINT command;
        const char* file;
        UINT hint;
        const char* font;
    };
    const Case cases[] = {
        {0x0409, IDC_TEACH_WORD, true, 14, "C:\\help\\teach.chm::/HintsEn.txt", 1052,
         "MS Sans Serif, 10, 0"},
        {0x0419, IDC_TEACH_HYPOTHESES, false, 14, "C:\\help\\teach.chm::/HintsRu.txt", 1044,
         "MS Sans Serif, 10, 204"},
        {0x0407, IDC_TEACH_WORD, true, 15, "C:\\help\\teach.chm", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        engine_.langs[1] = c.language;
        g_help.clear();
        ScriptedAddDialog dialog(engine_);
        // Kept outside the script because the control is gone by the time the recorded position is
        // checked.
        RECT rect = {};
        dialog.script = [&](ScriptedAddDialog& d) {
            HWND control = d.Item(c.control);
            GetWindowRect(control, &rect);
            HELPINFO help = {};
            help.cbSize = sizeof help;
            help.iContextType = HELPINFO_WINDOW;
            help.iCtrlId = c.control;
            help.hItemHandle = control;
            // A point outside the control stands for help that was not asked for with the mouse
            // over it. The popup must then appear at the control's top left corner instead of at
            // the pointer.
            help.MousePos = c.mouseInside ? POINT{rect.left + 3, rect.top + 2}
                                          : POINT{rect.right + 50, rect.bottom + 50};
            d.OnHelp(d.GetHwnd(), &help);
            // A control without a hint shows nothing.
            help.iCtrlId = IDC_TEACH_EXPERT_ICON;
            help.hItemHandle = d.Item(IDC_TEACH_EXPERT_ICON);
            d.OnHelp(d.GetHwnd(), &help);
        };
        ASSERT_EQ(Run(dialog), kScriptDone);
        // Two help requests were sent, so one recorded call also shows that the icon, which has no
        // hint, opened nothing.
        ASSERT_EQ(g_help.size(), 1u);
        EXPECT_EQ(g_help[0].command, c.command);
        EXPECT_EQ(g_help[0].file, c.file);
        if (c.command == 14) {
            EXPECT_EQ(g_help[0].size, 72);
            EXPECT_EQ(g_help[0].hint, c.hint);
            EXPECT_EQ(g_help[0].font, c.font);
            const POINT expected =
                c.mouseInside ? POINT{rect.left + 3, rect.top + 2} : POINT{rect.left, rect.top};
            EXPECT_EQ(g_help[0].position.x, expected.x);
            EXPECT_EQ(g_help[0].position.y, expected.y);
        } else {
            EXPECT_EQ(g_help[0].data, 1000u);
        }
    }
}

// Each round makes one later allocation fail: the first in round 1, the second in round 2, and so
// on. A round in which nothing failed means the point lies beyond the last allocation, so all of
// them have been covered. A failure the dialog can absorb may still end normally, hence three
// accepted codes.
TEST_F(AddDialogTest, EveryAllocationFailureEndsWithSixOrTheRunFinishes) {
    for (FakeHypothesis& h : engine_.hypotheses)
        h.level = 0; // expert mode: variants
    int64_t point = 1;
    for (;; ++point) {
        SCOPED_TRACE(point);
        FakeTeach engine;
        engine.slots = engine_.slots;
        engine.lemmas = engine_.lemmas;
        engine.hypotheses = engine_.hypotheses;
        ScriptedAddDialog dialog(engine);
        // Only through the dialog's messages, as a user would: typed words, a form's variants
        // and its mark, Add.
        dialog.script = [](ScriptedAddDialog& d) {
            HWND box = d.Item(IDC_TEACH_WORD);
            for (int i = 0; i < 2; ++i) {
                wchar_t typed[16];
                wsprintfW(typed, L"word%d", i);
                // Clearing the selection first makes the text set below count as typed, not as a
                // chosen entry.
                SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                SetWindowTextW(box, typed);
                d.Command(IDC_TEACH_WORD, CBN_KILLFOCUS);
            }
            // Index 2 is the third entry, after the lemma and the first typed word. If a failed
            // allocation left fewer entries, the message just clears the selection and the run
            // goes on.
            SendMessageW(box, CB_SETCURSEL, 2, 0);
            d.Command(IDC_TEACH_WORD, CBN_SELCHANGE);
            d.Command(IDC_TEACH_FORMS, 0x201); // the variants of form 1
            d.Command(IDC_TEACH_FORMS, 0x001); // form 1 marked
            SendMessageW(d.GetHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(d.Item(IDOK)));
        };
        dialog.request = &request_;
        dialog.flags = 0;
        faultseam::Arm(faultseam::Seam::Allocation, point, false);
        const INT_PTR end = dialog.DoModal();
        // Read before disarming, while the count still belongs to this round.
        const int64_t failures = faultseam::Failures(faultseam::Seam::Allocation);
        faultseam::Disarm(faultseam::Seam::Allocation);
        EXPECT_TRUE(end == kScriptDone || end == kTeachEndNoMemory || end == kTeachEndDone) << end;
        if (failures == 0) break;
        // A bound on the loop, in case the rounds never come to an end without a failure; the last
        // check then reports it.
        if (point > 400) break;
    }
    // Guards against a test that passes for nothing: if the seam caught no allocation, the loop
    // would stop at point 1.
    EXPECT_GT(point, 3) << "the run allocates";
    EXPECT_LE(point, 400);
}

// The tree's items as "label(level)" in display order, depth first.
std::string TreeItems(WM_Tree& tree, HTREEITEM item, int level = 0) {
    std::string out;
    // Siblings are walked in the loop and children by recursion, one level deeper, so a parent
    // comes before its children. A null item gives an empty string, which ends the recursion at
    // the leaves.
    for (; item; item = tree.GetNextSibling(item)) {
        char text[256] = {};
        TVITEMA record = {};
        record.mask = TVIF_TEXT | TVIF_HANDLE;
        record.hItem = item;
        record.pszText = text;
        record.cchTextMax = sizeof text;
        tree.GetItem(&record);
        out += std::string(text) + "(" + std::to_string(level) + ") ";
        out += TreeItems(tree, tree.GetChild(item), level + 1);
    }
    return out;
}

TEST_F(AddDialogTest, PartsOfSpeechTreeHidesSubtreesAndRestoresNodesInPlace) {
    FakeTree tree;
    // Each node is its level and its label, and a node's number is its place in this list: noun is
    // 1, animate 2, inanimate 3, verb 4. The 200-character label is number 5.
    tree.nodes = {{0, "all"},       {1, "noun"}, {2, "animate"},
                  {2, "inanimate"}, {1, "verb"}, {1, std::string(200, 'x')},
                  {1, "beyond"}};
    engine_.tree = &tree;
    engine_.version[4] = 6; // the node after the sixth is left out
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        WM_Tree& view = d.PosTree().Tree();
        const std::string all = "all(0) noun(1) animate(2) inanimate(2) verb(1) (1) ";
        EXPECT_EQ(TreeItems(view, view.GetRoot()), all) << "a long label is inserted empty";
        // Hiding noun takes its children 2 and 3 off the view too, though only node 1 is named.
        d.PosTree().SetNodeVisible(1, false);
        EXPECT_EQ(TreeItems(view, view.GetRoot()), "all(0) verb(1) (1) ");
        // Showing a node again does not bring its children back; each has to be shown by its own
        // call, as is done next.
        d.PosTree().SetNodeVisible(1, true);
        EXPECT_EQ(TreeItems(view, view.GetRoot()), "all(0) noun(1) verb(1) (1) ");
        d.PosTree().SetNodeVisible(2, true);
        d.PosTree().SetNodeVisible(3, true);
        EXPECT_EQ(TreeItems(view, view.GetRoot()), all);
        // Verb lies between noun and the long label, so this catches a node that is put back at
        // the end or at the front.
        d.PosTree().SetNodeVisible(4, false);
        d.PosTree().SetNodeVisible(4, true);
        EXPECT_EQ(TreeItems(view, view.GetRoot()), all) << "after its earlier sibling";
        d.PosTree().SelectNode(4);
        EXPECT_EQ(d.PosTree().SelectedNode(), 4);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
    // The tree is a local that dies before the fixture's engine, so the pointer must not stay
    // behind.
    engine_.tree = nullptr;
}

TEST_F(AddDialogTest, LeavingExpertModeWithADeepNodeScrolledIntoViewKeepsTheTree) {
    FakeTree tree;
    tree.nodes.push_back({0, "all"});
    // Levels run 1, 2, 3, 1, 2, 3 and so on, so node 29 gets 1 + 28 % 3 = 2 and lies below a level
    // 1 node. Thirty nodes are enough to need scrolling.
    for (int i = 1; i < 30; ++i)
        tree.nodes.push_back({static_cast<uint16_t>(1 + (i - 1) % 3), "node" + std::to_string(i)});
    engine_.tree = &tree;
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        ASSERT_EQ(d.Expert().GetState(), 0);
        SendMessageW(d.Item(IDC_TEACH_EXPERT), BM_CLICK, 0, 0);
        ASSERT_EQ(d.Expert().GetState(), 1);
        d.PosTree().SelectNode(29); // scrolls the root out of view
        EXPECT_EQ(d.PosTree().SelectedNode(), 29);
        // Expert off collapses the root with its children removed, then on again.
        SendMessageW(d.Item(IDC_TEACH_EXPERT), BM_CLICK, 0, 0);
        ASSERT_EQ(d.Expert().GetState(), 0);
        EXPECT_FALSE(IsWindowVisible(d.Item(IDC_TEACH_POS_TREE)));
        SendMessageW(d.Item(IDC_TEACH_EXPERT), BM_CLICK, 0, 0);
        ASSERT_EQ(d.Expert().GetState(), 1);
        WM_Tree& view = d.PosTree().Tree();
        // "all(0) " has 7 characters and "node1(1) " 9, so 17 characters reach just into the next
        // node's name and show that the second level begins again as well.
        EXPECT_EQ(TreeItems(view, view.GetRoot()).substr(0, 17), "all(0) node1(1) n");
        EXPECT_NE(view.FindItemByData(29, TVI_ROOT), nullptr) << "the nodes are back";
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
    engine_.tree = nullptr;
}

std::wstring HintText(ScriptedAddDialog& d) {
    wchar_t text[256] = {};
    GetWindowTextW(d.Item(IDC_TEACH_EXPERT_HINT), text, 256);
    return text;
}

// The control's own visibility (the dialog may not be shown yet).
bool Shown(HWND control) {
    // IsWindowVisible would also ask for visible parents and answer false for each control while
    // the dialog is still hidden, so the style bit is read instead.
    return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Takes the expected text from the same resources as the dialog, so a reworded string does not
// break the tests.
std::wstring StringOf(UINT id, uint16_t language) {
    wchar_t text[256] = {};
    LoadStringForLanguageW(id, text, 256, language, GetModuleHandleW(nullptr));
    return text;
}

// The word-form control as the dialog uses it: the choice list handed over, the user's choice
// and whether a form is marked.
std::vector<std::pair<std::string, int>> g_choices;
int g_chosen = -1;
int g_hasMarked = -1; // -1: the control's own answer
WNDPROC g_formProc = nullptr;
// Stands in for the control's window procedure. It answers the messages about choices and, when
// told to, the one about marks; the rest goes to the original procedure, so the control works as
// usual. State is in globals because a window procedure receives no context of its own.
LRESULT CALLBACK RecordChoices(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == FCM_OPENCHOICES) {
        g_choices.clear();
        // The list ends at an entry with a null text. The texts are copied, as the list belongs to
        // the sender.
        for (const auto* choice = reinterpret_cast<const FormChoice*>(lParam); choice->text;
             ++choice)
            g_choices.emplace_back(choice->text, choice->value);
        return 1;
    }
    if (message == FCM_GETCHOICE) return g_chosen;
    if (message == FCM_HASMARKED && g_hasMarked >= 0) return g_hasMarked;
    return CallWindowProcW(g_formProc, window, message, wParam, lParam);
}

TEST_F(AddDialogTest, ExpertGroupReadsItsStateBackFromTheControls) {
    struct Case {
        int state;
        bool checked;
        bool enabled;
        bool iconShown;
        UINT hint; // 0: none shown
    };
    // States 2 and 3 look alike here in box, enabling and icon, and differ in the hint text. State
    // 1 is the one with the box checked, and shows neither icon nor hint.
    const Case cases[] = {
        {0, false, true, true, IDS_TEACH_HINT_EXPERT},
        {1, true, true, false, 0},
        {2, false, false, true, IDS_TEACH_HINT_PLAIN_TEXT},
        {3, false, false, true, IDS_TEACH_HINT_TYPE_WORD},
    };
    engine_.langs[1] = 0x0409;
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.state);
            d.Expert().SetState(c.state);
            EXPECT_EQ(SendMessageW(d.Item(IDC_TEACH_EXPERT), BM_GETCHECK, 0, 0) == BST_CHECKED,
                      c.checked);
            EXPECT_EQ(IsWindowEnabled(d.Item(IDC_TEACH_EXPERT)) != FALSE, c.enabled);
            EXPECT_EQ(Shown(d.Item(IDC_TEACH_EXPERT_ICON)), c.iconShown);
            EXPECT_EQ(Shown(d.Item(IDC_TEACH_EXPERT_HINT)), c.hint != 0);
            if (c.hint) {
                EXPECT_EQ(HintText(d), StringOf(c.hint, 0x0409));
            }
            // Nothing stores the state: it is read from the box, its enabling and the icon.
            EXPECT_EQ(d.Expert().GetState(), c.state);
        }
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

// The script sets a state and a mask by hand, then calls the handler as a change of dictionary
// would. A mask with bit 0 suits the selected dictionary and nothing moves. Otherwise the dialog
// switches to another state if one fits, or disables Add.
TEST_F(AddDialogTest, DictionaryChangeMovesTheExpertStateOrDisablesAdd) {
    // Paradigms at the normal level and a fixed word form, so that every state has a passing
    // hypothesis and keeps the state it is given.
    FakeHypothesis fixed = Hypothesis("куздра", "", 0x2, {"куздра"});
    fixed.group = -2;
    engine_.hypotheses.push_back(fixed);
    struct Case {
        const char* name;
        int state;
        uint32_t mask; // of the selected hypothesis; the selected dictionary is bit 0
        bool marked;
        uint16_t count;
        bool enabled; // the Add button, when the state ends at 3 or stays
        int after;
    };
    // Mask 0x4 lacks bit 0, so the selected dictionary does not take the hypothesis; mask 0 means
    // that none does. With 0x4 and three hypotheses state 2 returns to 0, but with a count of 1 it
    // stays at 2 and Add is disabled.
    const Case cases[] = {
        {"the dictionary takes it", 0, 0x1, false, 3, true, 0},
        {"normal to plain text", 0, 0x4, false, 3, true, 2},
        {"no dictionary at all: plain text", 0, 0, false, 3, true, 2},
        {"plain text back to normal", 2, 0x4, false, 3, true, 0},
        {"normal needs two hypotheses", 2, 0x4, false, 1, false, 2},
        {"no dictionary: not normal again", 2, 0, false, 3, false, 2},
        {"expert with a marked form: nothing", 1, 0x4, true, 3, false, 1},
        {"expert unmarked: plain text", 1, 0x4, false, 3, true, 2},
        {"nothing stays nothing", 3, 0x4, false, 3, false, 3},
    };
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        HWND forms = d.Item(IDC_TEACH_FORMS);
        // Possible only inside the script, when the control exists. The old procedure is kept for
        // passing messages on and is put back before the dialog ends.
        g_formProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(forms, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordChoices)));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            d.Expert().SetState(c.state);
            d.SetHypothesisCount(c.count);
            // An earlier row may have left Add disabled, and a row that expects no change would
            // then see the wrong value.
            EnableWindow(d.Item(IDOK), TRUE);
            g_hasMarked = c.marked ? 1 : 0;
            // At is called with the selected index next, so a list without a selection has to stop
            // the script here.
            ASSERT_GE(d.Hypotheses().Selected(), 0);
            d.Hypotheses().At(d.Hypotheses().Selected())->dictionaryMask = c.mask;
            EXPECT_EQ(d.OnDictionaryChange(), 1);
            EXPECT_EQ(d.Expert().GetState(), c.after);
            // The button is not checked where the state moved and Add was expected to stay
            // enabled. "Normal to plain text" goes from 0 to 2 and is judged by its state alone.
            if (!c.enabled || c.after == c.state) {
                EXPECT_EQ(IsWindowEnabled(d.Item(IDOK)) != FALSE, c.enabled);
            }
        }
        g_hasMarked = -1;
        SetWindowLongPtrW(forms, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_formProc));
    };
    EXPECT_EQ(Run(dialog), kScriptDone);

    // An empty dictionary box: a hypothesis without a dictionary leaves nothing to do.
    request_.userCount = 0;
    request_.userIds = nullptr;
    // A new dialog is needed, since the request with its list of dictionaries is handed over by
    // Run.
    ScriptedAddDialog alone(engine_);
    alone.script = [&](ScriptedAddDialog& d) {
        d.Expert().SetState(0);
        d.Hypotheses().At(d.Hypotheses().Selected())->dictionaryMask = 0;
        EXPECT_EQ(d.OnDictionaryChange(), 1);
        EXPECT_EQ(d.Expert().GetState(), 0);
        EXPECT_FALSE(IsWindowEnabled(d.Item(IDOK)));
    };
    EXPECT_EQ(Run(alone), kScriptDone);
}

// Form 1 reads "куздры", "куздра" and "куздро" in the three hypotheses, so each gives one choice
// and its value is the number of the hypothesis. Choosing value 2 must leave only the third.
TEST_F(AddDialogTest, AChosenVariantSelectsTheHypothesisGivingTheFormThatText) {
    engine_.hypotheses.push_back(
        Hypothesis("куздра", "сущ. с.", 0x1, {"куздра", "куздро", "куздру"}));
    for (FakeHypothesis& h : engine_.hypotheses)
        h.level = 0; // expert mode
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        ASSERT_EQ(d.Expert().GetState(), 1);
        ASSERT_EQ(d.Hypotheses().Count(), 3);
        ASSERT_EQ(d.Hypotheses().At(d.Hypotheses().Selected())->index, 0);
        // The selected hypothesis is hidden under the variants' query: it still comes first,
        // and the list keeps its end entry.
        HWND forms = d.Item(IDC_TEACH_FORMS);
        g_formProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(forms, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordChoices)));
        engine_.hidden = {1, 0, 0};
        d.Command(IDC_TEACH_FORMS, 0x201);
        // The first hypothesis was to be hidden for the variants' query only; the choice below
        // must filter over all three again.
        engine_.hidden.clear();
        const std::vector<std::pair<std::string, int>> expected = {
            {Cp1251("куздры"), 0}, {Cp1251("куздра"), 1}, {Cp1251("куздро"), 2}};
        EXPECT_EQ(g_choices, expected);
        // The third text chosen in the list.
        g_chosen = 2;
        // The low byte is the form number, as in 0x201. This code reports that a choice was made,
        // and the dialog then fetches it with FCM_GETCHOICE, which answers g_chosen.
        d.Command(IDC_TEACH_FORMS, 0x301);
        SetWindowLongPtrW(forms, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_formProc));
        ASSERT_EQ(d.Hypotheses().Count(), 1) << "only that hypothesis has the text";
        EXPECT_EQ(d.Hypotheses().At(d.Hypotheses().Selected())->index, 2);
        ASSERT_NE(engine_.Last("Filtrate"), nullptr);
        EXPECT_EQ(engine_.Last("Filtrate")->query.itemIndex, 2);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

// A word typed later that has no reading puts the group into state 3 and beeps, but unlike a first
// word without one it does not end the dialog.
TEST_F(AddDialogTest, ATypedWordThatNothingFitsShowsTheTypeWordHintAndBeeps) {
    engine_.langs[1] = 0x0409;
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        ASSERT_EQ(d.Expert().GetState(), 0);
        engine_.hypotheses.clear(); // not even a fixed word form for the next word
        HWND box = d.Item(IDC_TEACH_WORD);
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetWindowTextW(box, L"qqq");
        g_beeps = 0;
        // Leaving the box is what makes the dialog take up the typed text; setting the window text
        // alone does not start an analysis here.
        d.Command(IDC_TEACH_WORD, CBN_KILLFOCUS);
        EXPECT_EQ(d.Expert().GetState(), 3);
        EXPECT_EQ(HintText(d), StringOf(IDS_TEACH_HINT_TYPE_WORD, 0x0409));
        EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_TEACH_EXPERT)));
        EXPECT_EQ(g_beeps, 1);
    };
    EXPECT_EQ(Run(dialog), kScriptDone) << "the dialog stays open";
}

// Enter reaches the dialog as the OK command wherever the focus is, so the focus alone decides
// between analysing and adding. The same command is sent twice with only the focus changed in
// between.
TEST_F(AddDialogTest, EnterInTheWordBoxAnalysesTheTypedWordElsewhereItAdds) {
    ScriptedAddDialog dialog(engine_);
    bool stillOpen = false;
    dialog.script = [&](ScriptedAddDialog& d) {
        HWND box = d.Item(IDC_TEACH_WORD);
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetWindowTextW(box, L"typed");
        // An editable combo box keeps the focus in its edit child. If there is no child the box
        // itself takes it, and the check below accepts both.
        HWND edit = GetWindow(box, GW_CHILD);
        SetFocus(edit ? edit : box);
        ASSERT_TRUE(GetFocus() == box || GetParent(GetFocus()) == box);
        // Opening the dialog has already explained the first word, so the check compares with this
        // count instead of with 1.
        const int explained = engine_.Count("ExplainWord");
        SendMessageW(d.GetHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(d.Item(IDOK)));
        EXPECT_EQ(engine_.Count("ExplainWord"), explained + 1);
        EXPECT_EQ(engine_.Last("ExplainWord")->requestText, "typed");
        EXPECT_EQ(engine_.Count("AddUdr"), 0);
        // Stored for a check after the run, because the second Enter closes the dialog and its
        // window no longer exists then.
        stillOpen = IsWindow(d.GetHwnd()) != FALSE;
        // From the hypothesis list Enter adds, and the dialog ends.
        SetFocus(d.Item(IDC_TEACH_HYPOTHESES));
        SendMessageW(d.GetHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(d.Item(IDOK)));
        EXPECT_EQ(engine_.Count("AddUdr"), 1);
    };
    EXPECT_EQ(Run(dialog), kTeachEndDone);
    EXPECT_TRUE(stillOpen);
}

TEST_F(AddDialogTest, TheChosenPartOfSpeechIsBold) {
    FakeTree tree;
    tree.nodes = {{0, "all"}, {1, "noun"}, {2, "animate"}, {1, "verb"}};
    engine_.tree = &tree;
    for (FakeHypothesis& h : engine_.hypotheses)
        h.level = 0; // expert mode
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        WM_Tree& view = d.PosTree().Tree();
        // A node that is not in the tree counts as not bold, so the positive checks come first and
        // show that the lookup works.
        auto bold = [&](uint16_t node) {
            HTREEITEM item = view.FindItemByData(node, TVI_ROOT);
            return item && (SendMessageW(view.GetHwnd(), TVM_GETITEMSTATE,
                                         reinterpret_cast<WPARAM>(item), TVIS_BOLD) &
                            TVIS_BOLD) != 0;
        };
        d.PosTree().SelectNode(1);
        EXPECT_TRUE(bold(1));
        d.PosTree().SelectNode(3);
        EXPECT_TRUE(bold(3));
        EXPECT_FALSE(bold(1)) << "the old choice is normal again";
        EXPECT_FALSE(bold(0));
        // The choice is more than decoration: the engine's filter has to receive the node number
        // as well.
        EXPECT_EQ(engine_.Last("Filtrate")->query.node, 3) << "the node reached the query";
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
    engine_.tree = nullptr;
}

TEST_F(AddDialogTest, ExactlyOneWordByTheCharacterClass) {
    struct Case {
        const char* text; // UTF-8
        bool one;
    };
    // A hyphen is allowed inside the word but not at its start. Spaces, quotes, a dollar sign or a
    // digit spoil it, and the empty text is no word either.
    const Case cases[] = {
        {"куздра", true},   {"куз-дра", true},  {"два слова", false}, {"\"куздра\"", false},
        {"куз$дра", false}, {"-куздра", false}, {"куздра1", false},   {"", false},
    };
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        HWND box = d.Item(IDC_TEACH_WORD);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            SetWindowTextA(box, Cp1251(c.text).c_str());
            EXPECT_EQ(d.WordBox().EditIsOneWord(), c.one);
        }
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

// Draws the word box's entry into a white bitmap: the columns of red pixels and of other
// dark ones.
struct Ink {
    // The starting values lie outside the 300 columns of the bitmap: any pixel replaces them, and
    // a right edge still at -1 means that no pixel of that kind was drawn.
    int redLeft = 10000, redRight = -1, darkLeft = 10000, darkRight = -1;
    int red = 0;
};
Ink DrawEntry(ScriptedAddDialog& d, const std::string& text) {
    d.AddWordEntry(text.c_str(), 0, 0);
    // The entry is looked up by its text. The loop has no early exit, so with equal texts the last
    // one counts; "куздра", for instance, is also the fixture's lemma.
    int index = -1;
    for (int i = 0; i < d.WordBox().Entries().Count(); ++i)
        if (text == d.WordBox().Entries().At(i)->text) index = i;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 300;
    // A negative height makes the bitmap top-down, so row y starts at pixels[y * 300]. At 32 bits
    // per pixel the rows need no padding.
    info.bmiHeader.biHeight = -24;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = IDC_TEACH_WORD;
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = d.Item(IDC_TEACH_WORD);
    item.hDC = dc;
    item.rcItem = {0, 0, 300, 24};
    // The draw routine is called directly with a hand-made item, so the result does not depend on
    // the window being on screen or on its size.
    d.WordBox().Draw(&item);
    // GDI may batch its drawing; without the flush the bits could be read before the text is in
    // them.
    GdiFlush();
    Ink ink;
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 300; ++x) {
            const uint32_t p = pixels[y * 300 + x];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Pixels blended at the edges of letters fall into neither class: (200, 120, 120) is
            // too pale for red and too bright for dark. They cannot blur the column limits that
            // the test compares.
            if (r > 160 && g < 96 && b < 96) {
                ++ink.red;
                ink.redLeft = std::min(ink.redLeft, x);
                ink.redRight = std::max(ink.redRight, x);
            } else if (r < 96 && g < 96 && b < 96) {
                ink.darkLeft = std::min(ink.darkLeft, x);
                ink.darkRight = std::max(ink.darkRight, x);
            }
        }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return ink;
}

// Three entries separate the cases: a word alone has no dark pixels, digits alone no red ones, and
// the mixed entry has both. The threshold of 20 red pixels asks for real strokes, not a stray dot.
TEST_F(AddDialogTest, TheRecognisedWordOfAnEntryIsDrawnRed) {
    ScriptedAddDialog dialog(engine_);
    dialog.script = [&](ScriptedAddDialog& d) {
        const Ink word = DrawEntry(d, Cp1251("куздра"));
        EXPECT_GT(word.red, 20);
        EXPECT_EQ(word.darkRight, -1) << "nothing else is drawn";
        const Ink none = DrawEntry(d, "12 34");
        EXPECT_EQ(none.red, 0);
        EXPECT_GE(none.darkRight, 0);
        // The digits before the word in the normal colour, the word after them in red.
        const Ink both = DrawEntry(d, Cp1251("12 куздра"));
        ASSERT_GT(both.red, 20);
        ASSERT_GE(both.darkRight, 0);
        // The leftmost red column must lie right of the last dark one, so the two parts do not
        // overlap and the digits contain no red.
        EXPECT_GT(both.redLeft, both.darkRight);
    };
    EXPECT_EQ(Run(dialog), kScriptDone);
}

TEST_F(AddDialogTest, AddWordDialogScreenshots) {
    for (uint16_t language : {0x0419, 0x0409}) {
        engine_.langs[1] = language;
        ScriptedAddDialog dialog(engine_);
        // Holds the script back until the window is shown, since the picture is taken from the
        // window itself.
        dialog.waitShown = true;
        dialog.script = [&](ScriptedAddDialog& d) {
            EXPECT_TRUE(SaveWindowImage(
                d.GetHwnd(), ScreenshotPath(language == 0x0419 ? "AddWordDialog_Russian"
                                                               : "AddWordDialog_English")));
        };
        EXPECT_EQ(Run(dialog), kScriptDone);
    }
    // Expert mode with the parts-of-speech tree.
    FakeTree tree;
    tree.nodes = {{0, Cp1251("Все")},
                  {1, Cp1251("Существительное")},
                  {2, Cp1251("Одушевлённое")},
                  {1, Cp1251("Глагол")}};
    engine_.tree = &tree;
    engine_.langs[1] = 0x0419;
    // Level 0 puts the dialog into expert mode, and that is where the tree is visible.
    for (FakeHypothesis& h : engine_.hypotheses)
        h.level = 0;
    ScriptedAddDialog expert(engine_);
    expert.waitShown = true;
    expert.script = [&](ScriptedAddDialog& d) {
        EXPECT_EQ(d.Expert().GetState(), 1);
        EXPECT_TRUE(IsWindowVisible(d.Item(IDC_TEACH_POS_TREE)));
        EXPECT_TRUE(SaveWindowImage(d.GetHwnd(), ScreenshotPath("AddWordDialog_Expert")));
    };
    EXPECT_EQ(Run(expert), kScriptDone);
    engine_.tree = nullptr;
}

} // namespace
