// The thesaurus dialog as a host runs it: RunThesaurus taken from synonymui.dll by name, over
// synonymer.dll and the real Russian thesaurus named in the registry. The dialog driver finds
// dialog 101, reads and selects list items, types into the replacement field and presses
// buttons; its watchdog closes the dialog when a step never comes true.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/screenshot.h"
#include "testsupport/uitest.h"
#include "dialogs/thesaurus/thesdialog.h"
#include "dialogs/thesaurus/thesresource.h"
#include "testsupport/dialogscript.h"
#include "store/writers/scratch.h"
#include "testsupport/suiteregistration.h"
#include "testsupport/winepath.h"

namespace {

// Each test fills the registry through the fixture, builds a Script of steps and calls Run, which
// blocks until the dialog closes while the driver calls the steps in order. A step that returns
// false is tried again later, so first steps often just wait for the lists to fill. The helpers
// send their messages directly, so a step can check the outcome on its next line. What the user
// accepts arrives in OnReplace, whose globals the test reads after the run. The ANSI form is
// tested by starting this program again with an environment variable set.
constexpr DWORD kWatchdogMs = 20000;
constexpr const char* kModuleKey = "SOFTWARE\\Tervalonic\\Modules\\Thesaurus\\1049";
constexpr const wchar_t* kCaption = L"Тезаурус: Русский";

// VELT_DICT_DATA names a folder and wins over the path built into the program. The result goes
// through Windows() before it is written to the registry.
std::string ThrunormPath() {
    if (const char* data = std::getenv("VELT_DICT_DATA"))
        return std::string(data) + "/thrunorm.lex";
    return VELT_THRUNORM_LEX;
}

using Script = velt::test::DialogScript;

std::wstring Text(HWND dialog, int id) {
    wchar_t buffer[600] = {};
    GetDlgItemTextW(dialog, id, buffer, 600);
    return buffer;
}
// A missing control or an error gives a count of 0 or less, so the result is then simply empty.
std::vector<std::wstring> Lines(HWND dialog, int id) {
    std::vector<std::wstring> lines;
    const int count = static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t buffer[600] = {};
        SendDlgItemMessageW(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
        lines.push_back(buffer);
    }
    return lines;
}
// Gives -1 when no line is selected, which the tests rely on for the list of neighbours.
int Selection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCURSEL, 0, 0));
}
// The word chosen in list 1002.
std::wstring ChosenWord(HWND dialog) {
    const LRESULT at = SendDlgItemMessageW(dialog, IDC_THES_WORDS, CB_GETCURSEL, 0, 0);
    // "(none)" keeps a list without a selection apart from one whose chosen word is empty, as
    // after a null word.
    if (at < 0) return L"(none)";
    wchar_t buffer[600] = {};
    SendDlgItemMessageW(dialog, IDC_THES_WORDS, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}
// IsWindowVisible also asks the parents, so this is false for each control while the dialog itself
// is hidden.
bool Visible(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}
bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
// Compares whole lines, caption included: "зданиями" does not find "зданиями (сущ.)". Gives -1
// when there is no such line.
int Find(const std::vector<std::wstring>& lines, const std::wstring& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return static_cast<int>(i);
    return -1;
}
// SendMessageW returns only after the dialog procedure has handled the command, so the caller may
// check its effect at once.
void Command(HWND dialog, int id, WORD code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Goes to the dialog and not through the button, so it works on a disabled button as well. Tests
// that care check Enabled first.
void Press(HWND dialog, int id) {
    Command(dialog, id, BN_CLICKED);
}
// Selects a line of a list as the user's click does (the change notification follows).
void Choose(HWND dialog, int id, int index) {
    // LB_SETCURSEL sends no notification of its own, so the command after it is what makes the
    // dialog react. An index of -1 clears the selection.
    SendDlgItemMessageW(dialog, id, LB_SETCURSEL, index, 0);
    Command(dialog, id, LBN_SELCHANGE);
}
// Types into the replacement field (its change notification follows).
void Type(HWND dialog, const wchar_t* text) {
    // An edit control reports a text set this way to its parent by itself, so no Command is needed
    // as in Choose.
    SetDlgItemTextW(dialog, IDC_THES_REPLACEMENT, text);
}

std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Saves the dialog as the screen shows it once its messages have gone quiet.
std::function<bool(HWND)> Screenshot() {
    // The step counts as done even when the picture could not be saved: that fails the test but
    // lets the rest of the script run.
    return [](HWND dialog) {
        PumpUntilQuiet(30, 1500); // the driver's own 40 ms ticks never go quiet
        const std::string path = ScreenshotPath(TestName());
        EXPECT_TRUE(SaveWindowImage(dialog, path)) << path;
        std::printf("screenshot: %s\n", path.c_str());
        return true;
    };
}

std::function<bool(HWND)> Cancel() {
    return [](HWND dialog) {
        // Posted, not sent, so the step has returned before the dialog begins to close.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    };
}

// The callback takes nothing but the word, so its results have to live in globals. SetUp clears
// them for each test.
std::u16string g_replaced;
int g_replacements = 0;
void OnReplace(wchar_t* word) {
    // Copies the text, so nothing depends on the dialog's buffer after the callback returns. Both
    // character types are 16 bits wide on Windows.
    g_replaced = reinterpret_cast<const char16_t*>(word);
    ++g_replacements;
}

using RunThesaurusFn = uint32_t (*)(void* owner, const wchar_t* word,
                                    ThesaurusReplaceCallback callback);

// Runs dialog 101 with the script under the watchdog.
uint32_t RunScript(RunThesaurusFn run, const wchar_t* word, Script* script) {
    script->caption = kCaption;
    // The lambda runs the dialog and returns its answer once it has closed; the steps are called
    // in the meantime, on ticks of 40 ms.
    const uint32_t answer = velt::test::RunDialogScript(
        script, kWatchdogMs, 40, [&] { return run(nullptr, word, &OnReplace); });
    EXPECT_FALSE(script->timedOut) << "the watchdog closed the dialog at step " << script->next;
    // Catches a dialog that closed by itself before the script was through, which the watchdog
    // check does not see. With an empty script both sides are 0, so runs that never show a dialog
    // pass too.
    EXPECT_EQ(script->next, script->steps.size()) << "steps left undone";
    return answer;
}

// Loads synonymui.dll anew for each test and gives it a registry and a scratch folder to work
// with. Tests call Register themselves, since some need other values or none.
class ThesaurusDialog : public ::testing::Test {
protected:
    void SetUp() override {
        g_replaced.clear();
        g_replacements = 0;
        const std::string path = Windows(VELT_SYNONYMUI_PATH);
        module_ = LoadLibraryA(path.c_str());
        ASSERT_NE(module_, nullptr) << path;
        run_ = reinterpret_cast<RunThesaurusFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "RunThesaurus")));
        ASSERT_NE(run_, nullptr);
        // The function must be reachable as ordinal 1 as well as by name, and both must lead to
        // the same address.
        ASSERT_EQ(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1))),
                  reinterpret_cast<void*>(run_));
    }
    // Runs even when an assertion stopped SetUp, so the module may still be null.
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    bool HaveThesaurus() const { return std::ifstream(ThrunormPath()).good(); }
// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would go on.
#define NEEDS_THESAURUS()                                                                          \
    if (!HaveThesaurus()) GTEST_SKIP() << ThrunormPath() << " is missing (./build.sh dict)"

    // The thesaurus module's key naming this build's synonymer and the real thesaurus.
    void Register() {
        // Both values are needed: a run with either of them missing or wrong answers 1 without a
        // window.
        registration_.String(HKEY_LOCAL_MACHINE, kModuleKey, "Engine",
                             Windows(VELT_SYNONYMER_PATH));
        registration_.String(HKEY_LOCAL_MACHINE, kModuleKey, "Dictionary", Windows(ThrunormPath()));
    }
    // A font folder holding "VSSRF204.FON" (a copy of Wine's Cyrillic MS Sans Serif); its path.
    std::string ProvideFont() {
        const std::string folder = scratch_.file("fonts");
        CreateDirectoryA(folder.c_str(), nullptr);
        const std::string file = folder + "\\VSSRF204.FON";
        EXPECT_TRUE(CopyFileA("Z:\\usr\\share\\wine\\fonts\\sserifer.fon", file.c_str(), FALSE));
        registration_.String(HKEY_LOCAL_MACHINE, kModuleKey, "FontDir", folder);
        return file;
    }

    uint32_t Run(const wchar_t* word, Script* script) {
        return RunScript(run_, word, script);
    }

    // Declared before registration_ and so destroyed after it: the folder outlasts the
    // registration whose values name files in it.
    velt::test::ScratchDir scratch_;
    velt::test::SuiteRegistration registration_;
    HMODULE module_ = nullptr;
    RunThesaurusFn run_ = nullptr;
};

TEST_F(ThesaurusDialog, WithoutCallbackOrThesaurusNoWindowShows) {
    Script none;
    // Nothing is registered yet, which alone would give 1 as in the first case below. The 3 shows
    // that the callback is checked before the registry.
    EXPECT_EQ(run_(nullptr, L"дом", nullptr), 3u);
    // No values, a bare library name (never searched for), a library without the function set,
    // a dictionary that is missing: each gives 1, and the dialog never shows.
    const struct {
        const char* what;
        std::string engine, dictionary;
    } cases[] = {
        {"no values", "", ""},
        {"bare name", "synonymer.dll", Windows(ThrunormPath())},
        {"not the thesaurus", Windows(VELT_SYNONYMUI_PATH), Windows(ThrunormPath())},
        {"no dictionary", Windows(VELT_SYNONYMER_PATH), scratch_.file("missing.lex")},
        // Longer than 259 characters: not found, never cut to another path.
        {"long engine path", Windows(VELT_SYNONYMER_PATH) + std::string(260, 'x'),
         Windows(ThrunormPath())},
    };
    for (const auto& c : cases) {
        // A new registration for each case, so the values of one case are gone before the next.
        velt::test::SuiteRegistration registration;
        if (!c.engine.empty())
            registration.String(HKEY_LOCAL_MACHINE, kModuleKey, "Engine", c.engine);
        if (!c.dictionary.empty())
            registration.String(HKEY_LOCAL_MACHINE, kModuleKey, "Dictionary", c.dictionary);
        Script script;
        // The script has no steps because no dialog may appear; sawDialog then tells whether one
        // did.
        EXPECT_EQ(Run(L"дом", &script), 1u) << c.what;
        EXPECT_FALSE(script.sawDialog) << c.what;
    }
    EXPECT_EQ(g_replacements, 0);
}

TEST_F(ThesaurusDialog, ThesaurusMeaningsOfAPluralNounWithTheFirstSelected) {
    NEEDS_THESAURUS();
    Register();
    Script script;
    script.steps = {
        [](HWND dialog) {
            // The list may still be empty on the first tick; returning false asks for another try.
            if (SendDlgItemMessageW(dialog, IDC_THES_MEANINGS, LB_GETCOUNT, 0, 0) <= 0)
                return false;
            const std::vector<std::wstring> meanings = Lines(dialog, IDC_THES_MEANINGS);
            // The meanings come in the grammatical form of the word looked up: домами gives
            // зданиями, not здания.
            EXPECT_NE(Find(meanings, L"зданиями (сущ.)"), -1);
            EXPECT_EQ(Selection(dialog, IDC_THES_MEANINGS), 0);
            EXPECT_TRUE(Visible(dialog, IDC_THES_MEANINGS_LABEL));
            EXPECT_FALSE(Visible(dialog, IDC_THES_NOT_FOUND_LABEL));
            EXPECT_TRUE(Visible(dialog, IDC_THES_SYNONYM_LABEL));
            EXPECT_EQ(Text(dialog, IDC_THES_SYNONYM_LABEL), L"Заменить &cинонимом:");
            EXPECT_EQ(ChosenWord(dialog), L"домами");
            EXPECT_FALSE(Enabled(dialog, IDC_THES_BACK));
            // The meaning heads its synonyms, without its caption, and fills the edit.
            const std::wstring first = meanings[0].substr(0, meanings[0].find(L" ("));
            const std::vector<std::wstring> synonyms = Lines(dialog, IDC_THES_SYNONYMS);
            EXPECT_FALSE(synonyms.empty());
            // Guards the index, so an empty list is reported as a failed check and does not end
            // the program. The part before " (" is compared, as "зданиями" from "зданиями (сущ.)".
            EXPECT_EQ(synonyms.empty() ? L"" : synonyms[0], first);
            EXPECT_EQ(Selection(dialog, IDC_THES_SYNONYMS), 0);
            EXPECT_EQ(Text(dialog, IDC_THES_REPLACEMENT), first);
            EXPECT_TRUE(Enabled(dialog, IDC_THES_REPLACE));
            return true;
        },
        Screenshot(),
        [](HWND dialog) {
            // Some meaning lists дворцами and избами as they are (no caption for synonyms).
            const int count = static_cast<int>(Lines(dialog, IDC_THES_MEANINGS).size());
            bool palaces = false;
            // Goes through the meanings until one lists both words. They must stand under the same
            // meaning; one word each under two meanings does not count.
            for (int i = 0; i < count && !palaces; ++i) {
                Choose(dialog, IDC_THES_MEANINGS, i);
                const std::vector<std::wstring> synonyms = Lines(dialog, IDC_THES_SYNONYMS);
                palaces = Find(synonyms, L"дворцами") != -1 && Find(synonyms, L"избами") != -1;
            }
            EXPECT_TRUE(palaces);
            return true;
        },
        Cancel(),
    };
    EXPECT_EQ(Run(L"домами", &script), 0u);
    // Closing with Cancel still answers 0, so the count is what shows that nothing was replaced.
    EXPECT_EQ(g_replacements, 0);
}

TEST_F(ThesaurusDialog, ThesaurusAntonymsItemShowsItsLabelAndCaptions) {
    NEEDS_THESAURUS();
    Register();
    Script script;
    script.steps = {
        [](HWND dialog) {
            const std::vector<std::wstring> meanings = Lines(dialog, IDC_THES_MEANINGS);
            const int antonyms = Find(meanings, L"(антонимы)");
            // An empty list means the lookup is not finished, so the step waits. A filled list
            // without the antonyms item is a real failure: it is reported and the step ends, and
            // is not repeated until the watchdog closes the dialog.
            if (meanings.empty()) return false;
            EXPECT_NE(antonyms, -1);
            if (antonyms < 0) return true;
            // The label over the second list follows the chosen item: synonym, antonym or related,
            // with the other two hidden.
            Choose(dialog, IDC_THES_MEANINGS, antonyms);
            EXPECT_TRUE(Visible(dialog, IDC_THES_ANTONYM_LABEL));
            EXPECT_EQ(Text(dialog, IDC_THES_ANTONYM_LABEL), L"За&менить антонимом:");
            EXPECT_FALSE(Visible(dialog, IDC_THES_SYNONYM_LABEL));
            EXPECT_FALSE(Visible(dialog, IDC_THES_RELATED_LABEL));
            const std::vector<std::wstring> list = Lines(dialog, IDC_THES_SYNONYMS);
            // Unlike synonyms, the lines of this list carry a caption of their own, which is cut
            // off for the edit: "малый (ант.)" would become "малый".
            EXPECT_NE(Find(list, L"малый (ант.)"), -1);
            // The edit gets the antonym without its caption.
            EXPECT_EQ(Text(dialog, IDC_THES_REPLACEMENT),
                      list.empty() ? L"" : list[0].substr(0, list[0].find(L" (")));
            const int related = Find(meanings, L"(связанные слова)");
            EXPECT_NE(related, -1);
            return true;
        },
        Screenshot(),
        [](HWND dialog) {
            Choose(dialog, IDC_THES_MEANINGS,
                   Find(Lines(dialog, IDC_THES_MEANINGS), L"(связанные слова)"));
            EXPECT_TRUE(Visible(dialog, IDC_THES_RELATED_LABEL));
            EXPECT_EQ(Text(dialog, IDC_THES_RELATED_LABEL), L"За&менить связанным словом:");
            EXPECT_FALSE(Visible(dialog, IDC_THES_ANTONYM_LABEL));
            return true;
        },
        Cancel(),
    };
    EXPECT_EQ(Run(L"большой", &script), 0u);
}

TEST_F(ThesaurusDialog, ThesaurusNotFoundShowsTheNeighboursOneOfWhichIsLookedUp) {
    NEEDS_THESAURUS();
    Register();
    Script script;
    // Filled by the second step and used by the fourth. Both hold it by reference, so it must live
    // until Run returns.
    std::wstring neighbour;
    script.steps = {
        [](HWND dialog) { return Visible(dialog, IDC_THES_NOT_FOUND_LABEL); },
        [&neighbour](HWND dialog) {
            EXPECT_FALSE(Visible(dialog, IDC_THES_MEANINGS_LABEL));
            EXPECT_EQ(Text(dialog, IDC_THES_NOT_FOUND_LABEL), L"&Не найдено:");
            const std::vector<std::wstring> lines = Lines(dialog, IDC_THES_MEANINGS);
            EXPECT_FALSE(lines.empty());
            for (const std::wstring& line : lines)
                EXPECT_EQ(line.find(L'('), std::wstring::npos) << "no caption for a neighbour";
            // With no neighbour selected the edit stays empty, and that keeps both Replace and
            // Search disabled.
            EXPECT_EQ(Selection(dialog, IDC_THES_MEANINGS), -1);
            EXPECT_EQ(Text(dialog, IDC_THES_REPLACEMENT), L"");
            EXPECT_FALSE(Enabled(dialog, IDC_THES_REPLACE));
            EXPECT_FALSE(Enabled(dialog, IDC_THES_SEARCH));
            EXPECT_TRUE(Lines(dialog, IDC_THES_SYNONYMS).empty());
            const int pick = Find(lines, L"дом");
            EXPECT_NE(pick, -1) << "дом lies beside домбыр";
            // Falls back to the first line when дом is missing, so that the following steps still
            // have something to choose.
            neighbour = lines.empty() ? L"" : lines[pick < 0 ? 0 : pick];
            return true;
        },
        Screenshot(),
        [&neighbour](HWND dialog) {
            Choose(dialog, IDC_THES_MEANINGS, Find(Lines(dialog, IDC_THES_MEANINGS), neighbour));
            EXPECT_EQ(Text(dialog, IDC_THES_REPLACEMENT), neighbour);
            // Choosing a neighbour only fills the edit and so enables Search. The lookup itself
            // waits for the double click.
            EXPECT_TRUE(Enabled(dialog, IDC_THES_SEARCH));
            // A double click looks it up.
            Command(dialog, IDC_THES_MEANINGS, LBN_DBLCLK);
            EXPECT_EQ(ChosenWord(dialog), neighbour);
            EXPECT_TRUE(Visible(dialog, IDC_THES_MEANINGS_LABEL));
            EXPECT_FALSE(Visible(dialog, IDC_THES_NOT_FOUND_LABEL));
            // The lookup put домбыр on the history, so there is now a word to go back to.
            EXPECT_TRUE(Enabled(dialog, IDC_THES_BACK));
            return true;
        },
        Cancel(),
    };
    EXPECT_EQ(Run(L"домбыр", &script), 0u);
}

TEST_F(ThesaurusDialog, SearchKeepsTheHistoryAndBackReturnsToTheFirstWord) {
    NEEDS_THESAURUS();
    Register();
    Script script;
    script.steps = {
        [](HWND dialog) { return !Lines(dialog, IDC_THES_MEANINGS).empty(); },
        [](HWND dialog) {
            Type(dialog, L"красивую");
            Press(dialog, IDC_THES_SEARCH);
            EXPECT_EQ(ChosenWord(dialog), L"красивую");
            // домами and the word just searched for.
            EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_THES_WORDS, CB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(Find(Lines(dialog, IDC_THES_MEANINGS), L"зданиями (сущ.)"), -1);
            EXPECT_TRUE(Enabled(dialog, IDC_THES_BACK));
            // Enter in the replacement field searches too.
            Type(dialog, L"бежал");
            SetFocus(GetDlgItem(dialog, IDC_THES_REPLACEMENT));
            // The dialog gets IDOK for Enter whichever control has the focus, so the focus must be
            // in the replacement field before this is sent.
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            EXPECT_EQ(ChosenWord(dialog), L"бежал");
            return true;
        },
        [](HWND dialog) {
            // The history at this point is домами, красивую, бежал. The first Back leaves one word
            // to return to, so the button stays enabled; the second reaches домами and disables
            // it.
            Press(dialog, IDC_THES_BACK);
            EXPECT_EQ(ChosenWord(dialog), L"красивую");
            EXPECT_TRUE(Enabled(dialog, IDC_THES_BACK));
            Press(dialog, IDC_THES_BACK);
            EXPECT_EQ(ChosenWord(dialog), L"домами");
            EXPECT_NE(Find(Lines(dialog, IDC_THES_MEANINGS), L"зданиями (сущ.)"), -1);
            EXPECT_FALSE(Enabled(dialog, IDC_THES_BACK));
            // Choosing a word of the list looks it up and goes onto the history.
            SendDlgItemMessageW(dialog, IDC_THES_WORDS, CB_SETCURSEL, 1, 0);
            Command(dialog, IDC_THES_WORDS, CBN_SELCHANGE);
            EXPECT_EQ(ChosenWord(dialog), L"красивую");
            EXPECT_TRUE(Enabled(dialog, IDC_THES_BACK));
            return true;
        },
        Cancel(),
    };
    EXPECT_EQ(Run(L"домами", &script), 0u);
}

TEST_F(ThesaurusDialog, ReplaceHandsTheEditsTextOverThenClosesAndReleasesTheFont) {
    NEEDS_THESAURUS();
    Register();
    const std::string font = ProvideFont();
    Script script;
    script.steps = {
        [](HWND dialog) { return !Lines(dialog, IDC_THES_MEANINGS).empty(); },
        [&font](HWND dialog) {
            // The dialog added the font file for itself: taking it away succeeds once.
            EXPECT_TRUE(RemoveFontResourceExA(font.c_str(), FR_PRIVATE, nullptr));
            // Puts the file back so that the dialog has its font to remove when it closes. Were it
            // to skip that, the removal after the run would succeed and fail the test.
            EXPECT_NE(AddFontResourceExA(font.c_str(), FR_PRIVATE, nullptr), 0);
            // Replace follows the edit's text: empty disables it, and any typed word enables it,
            // even one that is in neither list.
            Type(dialog, L"");
            EXPECT_FALSE(Enabled(dialog, IDC_THES_REPLACE));
            Type(dialog, L"жилищами");
            EXPECT_TRUE(Enabled(dialog, IDC_THES_REPLACE));
            // Replace closes the dialog itself, so this script needs no Cancel step.
            Press(dialog, IDC_THES_REPLACE);
            return true;
        },
    };
    EXPECT_EQ(Run(L"домами", &script), 0u);
    EXPECT_EQ(g_replacements, 1);
    EXPECT_EQ(g_replaced, u"жилищами");
    EXPECT_FALSE(RemoveFontResourceExA(font.c_str(), FR_PRIVATE, nullptr)) << "the font stayed";
    EXPECT_EQ(velt::test::FindThreadDialog(kCaption), nullptr);
}

TEST_F(ThesaurusDialog, ALongWordIsCutAndANullWordOpensEmptyFields) {
    NEEDS_THESAURUS();
    Register();
    const std::wstring word(300, L'ж');
    Script script;
    script.steps = {
        [](HWND dialog) { return Visible(dialog, IDC_THES_NOT_FOUND_LABEL); },
        [](HWND dialog) {
            // 300 characters go in and 259 are kept.
            EXPECT_EQ(ChosenWord(dialog), std::wstring(259, L'ж'));
            // Longer than the function set takes: the check fails and shows nothing.
            EXPECT_TRUE(Lines(dialog, IDC_THES_MEANINGS).empty());
            return true;
        },
        Cancel(),
    };
    EXPECT_EQ(Run(word.c_str(), &script), 0u);
    Script empty;
    empty.steps = {
        [](HWND dialog) { return Visible(dialog, IDC_THES_NOT_FOUND_LABEL); },
        [](HWND dialog) {
            // An empty entry is chosen here, not nothing at all, for which ChosenWord would give
            // "(none)".
            EXPECT_EQ(ChosenWord(dialog), L"");
            EXPECT_TRUE(Lines(dialog, IDC_THES_MEANINGS).empty());
            EXPECT_TRUE(Lines(dialog, IDC_THES_SYNONYMS).empty());
            EXPECT_EQ(Text(dialog, IDC_THES_REPLACEMENT), L"");
            EXPECT_FALSE(Enabled(dialog, IDC_THES_BACK));
            return true;
        },
        Cancel(),
    };
    EXPECT_EQ(Run(nullptr, &empty), 0u);
}

TEST_F(ThesaurusDialog, TheProductEntryOfTheHostProgramNamesTheThesaurusFirst) {
    NEEDS_THESAURUS();
    registration_.Uninstall("C:\\Velt\\uninstall.exe");
    // The key is built for this test program's own name, as it is the program that hosts the
    // dialog here.
    const std::string key =
        registration_.ProductKey("synonymui_dialog_tests", "3.1", "Thesaurus", 1049);
    registration_.String(HKEY_LOCAL_MACHINE, key, "Engine", Windows(VELT_SYNONYMER_PATH));
    registration_.String(HKEY_LOCAL_MACHINE, key, "Dictionary", Windows(ThrunormPath()));
    // The module's key names a dictionary that does not open: it is not read.
    registration_.String(HKEY_LOCAL_MACHINE, kModuleKey, "Engine", Windows(VELT_SYNONYMER_PATH));
    // If this key were read, the missing dictionary would make the run answer 1 with no dialog, as
    // in the "no dictionary" case above.
    registration_.String(HKEY_LOCAL_MACHINE, kModuleKey, "Dictionary",
                         scratch_.file("missing.lex"));
    Script script;
    script.steps = {
        [](HWND dialog) {
            // Both the wait and the check: if the meaning never appears, the watchdog closes the
            // dialog and RunScript reports it.
            return Find(Lines(dialog, IDC_THES_MEANINGS), L"зданиями (сущ.)") != -1;
        },
        Cancel(),
    };
    EXPECT_EQ(Run(L"домами", &script), 0u);
}

// The ANSI form, through the linked dialog library's seam: the same procedure over code page
// 1251 texts, with the dialog font on its four controls. It runs in a child process of this
// program, started once the dialog's face stands for the stand-in font file's (Wine reads its font
// substitutes when a process starts; a face it cannot find at all
// sets a drop-down list into an endless repaint).
TEST_F(ThesaurusDialog, TheAnsiFormShowsTheSameAndSetsTheFontOnItsControls) {
    NEEDS_THESAURUS();
    {
        Register();
        ProvideFont();
        // Has to be written before the child starts, and this process is too far along to pick it
        // up.
        registration_.String(HKEY_LOCAL_MACHINE,
                             "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                             "Velt SSerif Cyr", "MS Sans Serif");
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        // The path is quoted because it may hold blanks. The filter limits the child to its one
        // test, so it does not start children in turn.
        std::wstring command =
            std::wstring(L"\"") + self + L"\" --gtest_color=no --gtest_filter=ThesaurusAnsiChild.*";
        // The child inherits this process's environment, so the variable is set just before the
        // start and taken away right after it. Without it the child's test skips itself.
        SetEnvironmentVariableW(L"VELT_THESAURUS_ANSI_CHILD", L"1");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant.
        const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &startup, &process);
        SetEnvironmentVariableW(L"VELT_THESAURUS_ANSI_CHILD", nullptr);
        ASSERT_TRUE(started) << GetLastError();
        // Longer than the 20 seconds of the child's own watchdog, so a dialog that hangs is
        // normally closed and reported there first.
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
        // Starts at 1, so a failed query counts as a failure. A child still running gives
        // STILL_ACTIVE, which is not 0 either.
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(code, 0u) << "the ANSI dialog's checks failed in the child (its output above)";
    }
}

// The child's part: the registry is the parent's (no registration of its own, which would
// clear the parent's keys).
TEST(ThesaurusAnsiChild, RunsTheAnsiDialog) {
    if (!std::getenv("VELT_THESAURUS_ANSI_CHILD")) GTEST_SKIP() << "run by its parent test";
    // Selects the ANSI form for the dialogs that follow in this process; it is set back after the
    // run.
    SetThesaurusWideDialogs(false);
    Script script;
    // Kept outside the steps because the handle is looked at once more after the dialog has
    // closed.
    HFONT dialogFont = nullptr;
    script.steps = {
        [](HWND dialog) { return !Lines(dialog, IDC_THES_MEANINGS).empty(); },
        [&dialogFont](HWND dialog) {
            EXPECT_FALSE(IsWindowUnicode(dialog));
            EXPECT_NE(Find(Lines(dialog, IDC_THES_MEANINGS), L"зданиями (сущ.)"), -1);
            dialogFont = reinterpret_cast<HFONT>(
                SendDlgItemMessageW(dialog, IDC_THES_WORDS, WM_GETFONT, 0, 0));
            LOGFONTW record = {};
            EXPECT_TRUE(GetObjectW(dialogFont, sizeof record, &record));
            EXPECT_EQ(std::wstring(record.lfFaceName), L"Velt SSerif Cyr");
            // The same handle, not merely the same face: all four controls share the one font. The
            // word's label below keeps a different one.
            for (const int id : {IDC_THES_REPLACEMENT, IDC_THES_MEANINGS, IDC_THES_SYNONYMS})
                EXPECT_EQ(
                    reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0)),
                    dialogFont)
                    << id;
            EXPECT_NE(reinterpret_cast<HFONT>(
                          SendDlgItemMessageW(dialog, IDC_THES_WORD_LABEL, WM_GETFONT, 0, 0)),
                      dialogFont);
            Choose(dialog, IDC_THES_MEANINGS,
                   Find(Lines(dialog, IDC_THES_MEANINGS), L"зданиями (сущ.)"));
            EXPECT_EQ(Text(dialog, IDC_THES_REPLACEMENT), L"зданиями");
            Press(dialog, IDC_THES_REPLACE);
            return true;
        },
    };
    // Calls the linked library directly and not the DLL's export, because SetThesaurusWideDialogs
    // acts on the copy linked into this program.
    const uint32_t answer = RunScript(&RunThesaurusDialog, L"домами", &script);
    SetThesaurusWideDialogs(true);
    EXPECT_EQ(answer, 0u);
    // The callback gets a wide word from the ANSI dialog too, so the text has been converted back
    // from code page 1251 by then.
    EXPECT_EQ(g_replaced, u"зданиями");
    // The font went with the dialog.
    EXPECT_EQ(GetObjectType(dialogFont), 0u);
}

} // namespace
