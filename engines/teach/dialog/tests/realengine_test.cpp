// The add-word dialog over the real teach engine, ru.lex and a fresh morphological user
// dictionary, played by a seeded random user: typed words, Expert, marks and variants,
// capitalisation, tree nodes, hypotheses and Add. No crash or hang, a beep only for a raised
// error or a refused Add, and the user dictionary holds exactly the words whose adding the run
// saw succeed. VELT_TEACH_SEED repeats a run; a failure prints its seed.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "testsupport/uitest.h"
#include "engines/teach/dialog/teachadddialog.h"
#include "engines/teach/dialog/teachhomdialog.h"
#include "engines/teach/dialog/teachids.h"
#include "engines/teach/dialog/teachrunner.h"
#include "engines/teach/dialog/tests/scripteddialog.h"
#include "testsupport/rulexfixture.h"
#include "testsupport/cp1251text.h"
#include "testsupport/faultseam.h"
#include "testsupport/winepath.h"

namespace {

using velt::test::Cp1251;

class RandomAddDialog : public ScriptedDialog<CTeach_AddDlg, RandomAddDialog> {
public:
    explicit RandomAddDialog(TeachDialogSource& source) : ScriptedDialog(nullptr, &source) {}
    // The first end is the dialog's: the script's own end after it changes nothing.
    BOOL EndDialog(INT_PTR code) override {
        if (ended) return TRUE;
        ended = true;
        endCode = code;
        return ScriptedDialog::EndDialog(code);
    }
    bool ended = false;
    INT_PTR endCode = -1;
};

class ScriptedDelDialog : public ScriptedDialog<CTeach_DelDlg, ScriptedDelDialog> {
public:
    explicit ScriptedDelDialog(TeachDialogSource& source) : ScriptedDialog(nullptr, &source) {}
};

RandomAddDialog* g_dialog = nullptr;
int g_beeps = 0;
int g_beepsWithoutError = 0;
void RecordBeep(UINT type) {
    if (type != MB_ICONEXCLAMATION) return;
    ++g_beeps;
    if (g_dialog && g_dialog->PendingError() == 0) ++g_beepsWithoutError;
}

std::wstring Wide(const std::string& utf8) {
    wchar_t out[128] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out, 128);
    return out;
}

// Invented words whose stems differ, so that no paradigm taught holds another's word.
const char* const kWords[] = {"куздра", "бокр",      "курдячить", "будлануть",
                              "глокий", "штековать", "бармаглот", "хливкий"};
// Words that nothing morphological fits.
const char* const kOddWords[] = {"\"пырялка\"", "abc", "два слова"};

class RandomAddDialogRun : public RuLexTeachTest {
protected:
    void SetUp() override {
        RuLexTeachTest::SetUp();
        if (IsSkipped()) return;
        previousBeep_ = SetWarningBeep(&RecordBeep);
        // A refused Add tells the user in a message box, which would wait for a click.
        previousMessage_ = SetTeachMessage(
            [](HWND, const char*, const char*, UINT, uint16_t) -> INT_PTR { return IDOK; });
        OpenMain();
        userPath_ = dir_.file("user.voc");
        MakeEmpty(userPath_, VELT_VOC_KIND_USER);
        userId_ = OpenUser(userPath_);
        ASSERT_NE(userId_, 0u);
    }
    void TearDown() override {
        if (previousBeep_) SetWarningBeep(previousBeep_);
        SetTeachMessage(previousMessage_);
        RuLexTeachTest::TearDown();
    }

    // One action of the user; true for an Add that ended the dialog.
    void Act(RandomAddDialog& d, std::mt19937& random, std::string* log) {
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const int beepsBefore = g_beeps, quietBefore = g_beepsWithoutError;
        // Add now and then: a successful one ends the session.
        const int action = pick(12) == 0 ? 8 : pick(8);
        *log += std::to_string(action) + " ";
        bool adding = false;
        switch (action) {
        case 0: { // a typed word, analysed when the box loses the focus
            HWND box = d.Item(IDC_TEACH_WORD);
            const bool odd = pick(4) == 0;
            const std::string word = odd ? kOddWords[pick(3)] : kWords[pick(8)];
            SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            SetWindowTextW(box, Wide(word).c_str());
            d.Command(IDC_TEACH_WORD, CBN_KILLFOCUS);
            break;
        }
        case 1: // a word of the box
            SendMessageW(d.Item(IDC_TEACH_WORD), CB_SETCURSEL,
                         pick(static_cast<int>(d.WordBox().Entries().Count()) + 1), 0);
            d.Command(IDC_TEACH_WORD, CBN_SELCHANGE);
            break;
        case 2: // Expert
            if (IsWindowEnabled(d.Item(IDC_TEACH_EXPERT)))
                SendMessageW(d.Item(IDC_TEACH_EXPERT), BM_CLICK, 0, 0);
            break;
        case 3: // a form marked or unmarked
            d.Command(IDC_TEACH_FORMS, static_cast<UINT>(pick(2) << 8 | pick(8)));
            break;
        case 4: { // a form's variants, then one chosen
            const int form = pick(8);
            d.Command(IDC_TEACH_FORMS, static_cast<UINT>(0x200 | form));
            d.Command(IDC_TEACH_FORMS, static_cast<UINT>(0x300 | form));
            break;
        }
        case 5: { // capitalisation
            HWND box = d.Item(IDC_TEACH_CASE);
            const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
            if (count > 0 && IsWindowEnabled(box)) {
                SendMessageW(box, CB_SETCURSEL, pick(count), 0);
                d.Command(IDC_TEACH_CASE, CBN_SELCHANGE);
            }
            break;
        }
        case 6: // a node of the parts-of-speech tree
            d.PosTree().SelectNode(static_cast<uint16_t>(pick(40)));
            break;
        case 7: { // a hypothesis
            HWND list = d.Item(IDC_TEACH_HYPOTHESES);
            const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            if (count > 0) {
                SendMessageW(list, LB_SETCURSEL, pick(count), 0);
                d.Command(IDC_TEACH_HYPOTHESES, LBN_SELCHANGE);
            }
            break;
        }
        default: { // Add, from outside the word box
            adding = true;
            word_ = d.CurrentWord().text;
            SetFocus(d.Item(IDC_TEACH_HYPOTHESES));
            SendMessageW(d.GetHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(d.Item(IDOK)));
            break;
        }
        }
        EXPECT_LE(g_beeps - beepsBefore, 1) << "one beep per failed command; actions " << *log;
        if (!(adding && !d.ended)) {
            EXPECT_EQ(g_beepsWithoutError, quietBefore)
                << "a beep without a raised error; actions " << *log;
        }
    }

    std::string userPath_;
    uint32_t userId_ = 0;
    std::string word_;
    WarningBeepFunc previousBeep_ = nullptr;
    TeachMessageFunc previousMessage_ = nullptr;
};

TEST_F(RandomAddDialogRun, RandomUserLeavesExactlyTheWordsItAdded) {
    uint32_t seed =
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (const char* fixed = std::getenv("VELT_TEACH_SEED")) seed = std::strtoul(fixed, nullptr, 10);
    SCOPED_TRACE("VELT_TEACH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    TeachEngineSource source(object());
    std::set<std::string> added;
    for (int session = 0; session < 6; ++session) {
        const std::string word = Cp1251(kWords[random() % 8]);
        const tagTeachWordRequest request = {word.c_str(),
                                             static_cast<uint16_t>(word.size()),
                                             0,
                                             static_cast<uint16_t>(word.size()),
                                             1,
                                             1,
                                             &mainId_,
                                             &userId_};
        RandomAddDialog dialog(source);
        dialog.request = &request;
        std::string log;
        dialog.script = [&](RandomAddDialog& d) {
            for (int step = 0; step < 25 && !d.ended; ++step)
                Act(d, random, &log);
        };
        g_dialog = &dialog;
        const INT_PTR end = dialog.DoModal();
        g_dialog = nullptr;
        SCOPED_TRACE("session " + std::to_string(session) + ": " + log);
        ASSERT_NE(end, kWatchdogAnswer) << "the dialog hung";
        EXPECT_TRUE(end == kScriptDone || end == kTeachEndDone || end == kTeachEndFailed) << end;
        if (end == kTeachEndDone && !log.empty()) added.insert(word_);
        if (end == kTeachEndDone && log.empty()) added.insert(word);
    }
    // The user dictionary alone knows exactly the words added.
    for (const char* utf8 : kWords) {
        const std::string word = Cp1251(utf8);
        EXPECT_EQ(Status(word, {}, {userId_}), added.count(word) ? 0u : 1u) << utf8;
    }
}

// Every file step of the dialogs' commits failed from then on: an add in batch mode
// (the automatic add of the flat set), an add by OK, a delete by the delete dialog's button.
// A failure is the dialog's end code or its message, never a success: the file is then as it
// was (or already holds the whole change when only the re-opening after the save failed), the
// close answers a change that never reached the file, and a retry without faults saves it.
int g_commitBeeps = 0;
class DialogCommitFaults : public RuLexTeachTest {
protected:
    void SetUp() override {
        RuLexTeachTest::SetUp();
        if (IsSkipped()) return;
        previousBeep_ = SetWarningBeep([](UINT) { ++g_commitBeeps; });
        previousMessage_ = SetTeachMessage(
            [](HWND, const char*, const char*, UINT, uint16_t) -> INT_PTR { return IDOK; });
        OpenMain();
    }
    void TearDown() override {
        if (previousBeep_) SetWarningBeep(previousBeep_);
        SetTeachMessage(previousMessage_);
        RuLexTeachTest::TearDown();
    }
    enum class Commit { Batch, Ok, Delete };
    // The dialog's answer: its end code, or for OK the answer of the first Add.
    // The faults of `run` are armed around the commit alone (for the batch, around the whole
    // dialog, which commits while it starts).
    INT_PTR Run(Commit commit, TeachEngineSource& source, const std::string& word, uint32_t userId,
                const velt::test::FaultRun* run = nullptr) {
        auto arm = [&] {
            return std::make_unique<velt::test::ArmedFaults>(run->seam, run->failAt,
                                                             run->persistent);
        };
        const tagTeachWordRequest request = {word.c_str(),
                                             static_cast<uint16_t>(word.size()),
                                             0,
                                             static_cast<uint16_t>(word.size()),
                                             1,
                                             1,
                                             &mainId_,
                                             &userId};
        if (commit == Commit::Delete) {
            ScriptedDelDialog dialog(source);
            dialog.request = &request;
            INT_PTR answer = -1;
            dialog.script = [&](ScriptedDelDialog& d) {
                // The command's error is its beep.
                const int beeps = g_commitBeeps;
                auto armed = run ? arm() : nullptr;
                SendMessageW(d.GetHwnd(), WM_COMMAND, MAKEWPARAM(IDC_TEACH_DELETE, BN_CLICKED),
                             reinterpret_cast<LPARAM>(d.Item(IDC_TEACH_DELETE)));
                answer = g_commitBeeps != beeps ? kTeachEndFailed : kTeachEndDone;
            };
            const INT_PTR end = dialog.DoModal();
            return end == kScriptDone ? answer : end;
        }
        (void)object()->SetDialogFlags(commit == Commit::Batch ? 0x10000 : 0);
        RandomAddDialog dialog(source);
        dialog.request = &request;
        dialog.flags = commit == Commit::Batch ? 1 : 0;
        dialog.script = [&](RandomAddDialog& d) {
            SetFocus(d.Item(IDC_TEACH_HYPOTHESES));
            auto armed = run ? arm() : nullptr;
            SendMessageW(d.GetHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(d.Item(IDOK)));
        };
        auto armed = run && commit == Commit::Batch ? arm() : nullptr;
        const INT_PTR end = dialog.DoModal();
        armed.reset();
        (void)object()->SetDialogFlags(0);
        // OK that failed leaves the dialog open: the script then ends it.
        return end == kScriptDone ? kTeachEndFailed : end;
    }

    WarningBeepFunc previousBeep_ = nullptr;
    TeachMessageFunc previousMessage_ = nullptr;
};

TEST_F(DialogCommitFaults, EveryFileFaultOfACommitIsItsFailureAndARetrySavesIt) {
    TeachEngineSource source(object());
    const std::string word = Cp1251("куздра");
    const std::string form = Cp1251("куздрой");
    for (const Commit commit : {Commit::Batch, Commit::Ok, Commit::Delete}) {
        // From the failing step on, as a disk that fills; the engine's own tests fail each step
        // once as well.
        {
            const bool persistent = true;
            SCOPED_TRACE(static_cast<int>(commit));
            int runs = 0;
            velt::test::ForEachFaultPoint(
                faultseam::Seam::File, persistent, [&](const velt::test::FaultRun& run) {
                    const std::string path = dir_.file("fault" + std::to_string(++runs) + ".voc");
                    MakeEmpty(path, VELT_VOC_KIND_USER);
                    uint32_t id = OpenUser(path);
                    ASSERT_NE(id, 0u);
                    if (commit == Commit::Delete) {
                        ASSERT_EQ(Run(Commit::Batch, source, word, id), kTeachEndDone);
                    }
                    const std::string before = FileBytes(path);
                    const INT_PTR answer = Run(commit, source, word, id, &run);
                    const bool changed = FileBytes(path) != before;
                    const bool wanted = commit != Commit::Delete; // the word known after
                    if (answer == kTeachEndDone) {
                        EXPECT_TRUE(changed);
                        EXPECT_EQ(Status(form, {}, {id}), wanted ? 0u : 1u);
                        EXPECT_EQ(engine_->CloseUdr(id), 0);
                        return;
                    }
                    EXPECT_EQ(answer, kTeachEndFailed);
                    // Only the re-opening after a completed save fails so late.
                    EXPECT_EQ(engine_->CloseUdr(id), changed ? 0 : kTeachFailed);
                    id = OpenUser(path);
                    if (!changed) {
                        EXPECT_EQ(Status(form, {}, {id}), wanted ? 1u : 0u) << "as it was";
                        EXPECT_EQ(Run(commit, source, word, id), kTeachEndDone) << "the retry";
                    }
                    EXPECT_EQ(Status(form, {}, {id}), wanted ? 0u : 1u);
                    EXPECT_EQ(engine_->CloseUdr(id), 0);
                });
            EXPECT_GT(runs, 1);
            std::printf("commit %d: %d fault points\n", static_cast<int>(commit), runs - 1);
        }
    }
}

} // namespace
