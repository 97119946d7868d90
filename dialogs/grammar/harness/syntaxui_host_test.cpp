// syntaxui.dll as its host uses it: loaded by its full path, GrammarCheck taken by name and by
// ordinal, called over GrammarHost with real Russian sentences of the grammar sample and run on
// syntaxer.dll and rugram.lex named in the registry. The dialog is driven by window messages
// from the dialog driver's ticks; the host's text is checked after each step.
#include <windows.h>

#include <richedit.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/grammar/api/gramhostcallbacks.h"
#include "dialogs/grammar/api/grammarresource.h"
#include "dialogs/grammar/harness/grammarhost.h"
#include "store/writers/scratch.h"
#include "testsupport/dialogscript.h"
#include "testsupport/screenshot.h"
#include "testsupport/suiteregistration.h"
#include "testsupport/uitest.h"
#include "testsupport/winepath.h"

namespace {

using Script = velt::test::DialogScript;
using Step = std::function<bool(HWND)>;

// Upper limit for one scripted run; Run reports a failure when the watchdog had to close the
// dialog.
constexpr DWORD kWatchdogMs = 60000;
// The tests with the fake engine put their paths here, those with the real one under ProductKey().
// The stored Options value is read back from the key the test used.
constexpr const char* kModuleKey = "SOFTWARE\\Tervalonic\\Modules\\Grammar\\1049";
// Finds the grammar dialog for the script, and lets OtherDialog pass over it.
constexpr const wchar_t* kCaption = L"Проверка грамматики: русский (Россия)";
constexpr const wchar_t* kDoneCaption = L"ВЕЛТ Редактор";
// Compared with the format the control reports and with the pixels on the screen, so both have to
// be this exact colour.
constexpr COLORREF kGreen = RGB(0, 128, 0);

std::string RugramPath() {
    // The environment variable names a folder and wins over the path built into the test.
    if (const char* data = std::getenv("VELT_DICT_DATA")) return std::string(data) + "/rugram.lex";
    return VELT_RUGRAM_LEX_DEFAULT;
}

// A line of the grammar sample (the test fails when the sample no longer holds it).
std::string Sample(const std::string& line) {
    std::ifstream file(Windows(VELT_GRAMMAR_SAMPLE));
    std::string each;
    while (std::getline(file, each))
        if (each == line) return line;
    // A non-fatal failure: the line is still returned, so the test runs on and shows what else
    // happens.
    ADD_FAILURE() << "not in the sample: " << line;
    return line;
}

std::wstring Wide(const std::string& utf8) {
    std::wstring wide(utf8.size() + 1, L'\0');
    // With a length of -1 the count includes the terminating zero, which the subtraction takes
    // off. A word of two Cyrillic letters has 4 bytes: the buffer holds 5, the call returns 3 and
    // 2 remain. UTF-16 needs no more units than UTF-8 has bytes, so the buffer is large enough.
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(),
                                    static_cast<int>(wide.size())) -
                1);
    return wide;
}

// A rich edit's text (line breaks as "\r"), without a final break.
std::wstring RichText(HWND dialog, int id) {
    wchar_t buffer[2048] = {};
    // The size is in bytes, and 1200 asks for UTF-16. Text beyond 2047 characters would be cut
    // off, far more than the sample sentences need.
    GETTEXTEX get = {sizeof buffer, GT_DEFAULT, 1200, nullptr, nullptr};
    SendDlgItemMessageW(dialog, id, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                        reinterpret_cast<LPARAM>(buffer));
    std::wstring text = buffer;
    while (!text.empty() && text.back() == L'\r')
        text.pop_back();
    return text;
}

CHARFORMAT2W FormatAt(HWND dialog, int id, LONG start, LONG end) {
    CHARRANGE range = {start, end};
    // Reading a format moves the control's selection, so a test that compares selections must not
    // call this in between.
    SendDlgItemMessageW(dialog, id, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMAT2W format = {};
    format.cbSize = sizeof format;
    SendDlgItemMessageW(dialog, id, EM_GETCHARFORMAT, SCF_SELECTION,
                        reinterpret_cast<LPARAM>(&format));
    return format;
}

bool BoldGreen(const CHARFORMAT2W& format) {
    // With automatic colour on, crTextColor does not count, so that effect has to be off before
    // the colour is compared.
    return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD) &&
           (format.dwMask & CFM_COLOR) && !(format.dwEffects & CFE_AUTOCOLOR) &&
           format.crTextColor == kGreen;
}

// A range that is bold in part also gives false, because its mask bit is clear.
bool Bold(const CHARFORMAT2W& format) {
    return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
}

// In the variants control the selection marks the chosen variant, which is how the tests follow
// keys and clicks.
CHARRANGE Selection(HWND dialog, int id) {
    CHARRANGE range = {};
    SendDlgItemMessageW(dialog, id, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
}

// A control also counts as hidden while its dialog is hidden, and an id that does not exist gives
// false.
bool Visible(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}
bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Commands are posted: some open modal windows of their own.
void Press(HWND dialog, int id) {
    // The message goes to the dialog and not to the button, so it arrives even when the button is
    // disabled. One test uses this to send a stray Change.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A key as the keyboard gives it to the control: down, the character, up.
void Key(HWND control, WPARAM key, wchar_t character = 0) {
    // The scan code sits in bits 16 to 23 of the message's lParam, and the 1 added below is the
    // repeat count.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), 0)) << 16;
    SendMessageW(control, WM_KEYDOWN, key, scan | 1);
    // Sent by hand, because a key message delivered with SendMessage does not pass through
    // TranslateMessage, which would have made the character.
    if (character) SendMessageW(control, WM_CHAR, character, scan | 1);
    // The two top bits say that the key was down and is now being released.
    SendMessageW(control, WM_KEYUP, key, scan | 0xC0000001);
}

// The mouse over a character of the variants control, pressed as the dialog sees it.
void ClickVariantText(HWND dialog, LONG character) {
    HWND variants = GetDlgItem(dialog, IDC_GRAM_VARIANTS);
    POINTL at = {};
    // The control writes the character's top left corner, in its own client coordinates, into the
    // point passed as wParam.
    SendMessageW(variants, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), character);
    // A few pixels inward, so that the point lies on the character and not on its edge.
    POINT point = {at.x + 2, at.y + 3};
    ClientToScreen(variants, &point);
    // WM_SETCURSOR carries no coordinates, so the real cursor has to be in place before the
    // message is sent.
    SetCursorPos(point.x, point.y);
    SendMessageW(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(variants),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
}

// Returns the condition unchanged: a step that gives false is tried again, and the script moves on
// at true. The name makes waiting steps readable beside Do.
Step Until(std::function<bool(HWND)> done) {
    return done;
}
Step Do(std::function<void(HWND)> action) {
    // The action is copied into the step, which outlives this call. It returns true whatever the
    // action found, so the action runs once and its checks do not wait.
    return [action](HWND dialog) {
        action(dialog);
        return true;
    };
}
Step ShowsError(const std::string& sentence) {
    // Converted once and captured by value, as the condition may be tried many times.
    const std::wstring wide = Wide(sentence);
    return [wide](HWND dialog) {
        // The text alone is not enough: the buttons must be enabled again, or the next step would
        // act on a dialog still busy with the sentence.
        return RichText(dialog, IDC_GRAM_ERROR) == wide && Enabled(dialog, IDC_GRAM_NEXT);
    };
}

// Pixels of a colour within a window's rectangle, as the screen shows it.
int CountPixels(HWND window, COLORREF colour) {
    // The pixels are read from the screen itself, so the dialog has to be painted first. A window
    // lying on top would be counted in its place.
    RepaintForImage(GetParent(window));
    RECT rect = {};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    int found = 0;
    // One GetPixel call per pixel is slow, which is bearable for a single control.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (GetPixel(screen, rect.left + x, rect.top + y) == colour) ++found;
    ReleaseDC(nullptr, screen);
    return found;
}

HWND FindDialog(const wchar_t* caption) {
    return velt::test::FindThreadDialog(caption);
}

// The visible dialog of the thread that is not the grammar dialog (the engine's options).
HWND OtherDialog() {
    struct Search {
        HWND found;
    } search{nullptr};
    // The lambda captures nothing, as it must become a plain callback; the result travels through
    // the LPARAM instead.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[16] = {}, text[256] = {};
            GetClassNameW(window, name, 16);
            GetWindowTextW(window, text, 256);
            // "#32770" is the system's window class for dialogs, message boxes included.
            if (std::wstring(name) == L"#32770" && IsWindowVisible(window) &&
                std::wstring(text) != kCaption) {
                reinterpret_cast<Search*>(data)->found = window;
                // Ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DWORD ReadOptions(const std::string& key, bool* found) {
    // A missing value also reads as 0, so a test that expects 0 has to look at found as well.
    DWORD value = 0, size = sizeof value;
    *found = RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "Options", RRF_RT_REG_DWORD, nullptr,
                          &value, &size) == ERROR_SUCCESS;
    return value;
}

// Loads the module afresh for each test and takes its entry point. A test registers the paths it
// needs, builds a GrammarHost and a Script, and passes both to Run, which calls the module and
// checks that the script was played to its end.
class SyntaxuiHost : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = Windows(VELT_SYNTAXUI_PATH);
        module_ = LoadLibraryA(path.c_str());
        ASSERT_NE(module_, nullptr) << path;
        check_ = reinterpret_cast<GrammarCheckFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "GrammarCheck")));
        ASSERT_NE(check_, nullptr);
        // Hosts may take the function by ordinal 1 as well as by name, so both have to lead to the
        // same address.
        ASSERT_EQ(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1))),
                  reinterpret_cast<void*>(check_));
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed assertion, and the module may then be
        // null.
        if (module_) FreeLibrary(module_);
    }
    bool HaveDictionary() const { return std::ifstream(Windows(RugramPath())).good(); }

    std::string ProductKey() const {
        return registration_.ProductKey("syntaxui_host_tests", "3.1", "Grammar", 1049);
    }
    // The product key of the test program names this build's syntaxer and the real rugram.lex.
    void Register(const std::string& engine) {
        // Comes before the two paths are written, so they are stored after the uninstall entry
        // exists.
        registration_.Uninstall("C:\\Velt\\uninstall.exe");
        registration_.String(HKEY_LOCAL_MACHINE, ProductKey(), "Engine", engine);
        registration_.String(HKEY_LOCAL_MACHINE, ProductKey(), "Dictionary", Windows(RugramPath()));
    }

    // The caption names the dialog the steps act on; the test in which the grammar dialog stays
    // away passes null.
    int Run(GrammarHost* host, Script* script, const wchar_t* caption = kCaption) {
        script->caption = caption;
        const int answer = velt::test::RunDialogScript(script, kWatchdogMs, 50,
                                                       [&] { return check_(host->record()); });
        EXPECT_FALSE(script->timedOut) << "the watchdog closed the dialog at step " << script->next;
        // Catches a dialog that closed too early, which would otherwise pass with its later checks
        // never run.
        EXPECT_EQ(script->next, script->steps.size()) << "steps left undone";
        return answer;
    }

    velt::test::ScratchDir scratch_;
    velt::test::SuiteRegistration registration_;
    HMODULE module_ = nullptr;
    GrammarCheckFn check_ = nullptr;
};

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and the test would go on.
#define NEEDS_DICTIONARY()                                                                         \
    if (!HaveDictionary()) GTEST_SKIP() << RugramPath() << " is missing (./build.sh dict)"

TEST_F(SyntaxuiHost, ARecordWithoutItsCallbacksShowsNothing) {
    // With the engine registered, a missing path cannot be what keeps the dialog away.
    Register(Windows(VELT_SYNTAXER_PATH));
    GrammarHost host({"Книга лежит во стол."});
    Script script; // no steps: any dialog seen fails
    struct Case {
        const char* what;
        GramHostCallbacks* record;
        int expected;
    } cases[] = {{"no record", nullptr, kGrammarCheckNoRecord},
                 {"no ReplaceRange", host.record(), kGrammarCheckNoCallback}};
    // The second case holds a pointer to this record, so clearing the callback after the table is
    // built still reaches it.
    host.record()->ReplaceRange = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int answer = velt::test::RunDialogScript(&script, 5000, 50, [&] {
            const int result = check_(c.record);
            // Gives a dialog opened through a posted message the time to appear and be noticed.
            PumpUntilQuiet(50, 300);
            return result;
        });
        EXPECT_EQ(answer, c.expected);
        EXPECT_FALSE(script.sawDialog);
    }
    // The record is refused before the host is asked for a paragraph.
    EXPECT_TRUE(host.log().empty());
}

TEST_F(SyntaxuiHost, ChangeByAVariantUndoItAndFinish) {
    NEEDS_DICTIONARY();
    Register(Windows(VELT_SYNTAXER_PATH));
    const std::string book = Sample("Книга лежит во стол.");
    const std::string came = Sample("Я пришёл,а он ушёл.");
    GrammarHost host({book, came});
    // Paragraphs of 20 and 19 characters with their marks make 41, the value the later steps
    // compare with.
    const int32_t rangeEnd = host.record()->RangeEnd;
    Script script;
    std::wstring done;
    script.steps = {
        ShowsError(book),
        Do([&](HWND dialog) {
            // «во» (characters 12 and 13) bold and green; the variant's message below.
            EXPECT_TRUE(BoldGreen(FormatAt(dialog, IDC_GRAM_ERROR, 12, 14)));
            EXPECT_FALSE(Bold(FormatAt(dialog, IDC_GRAM_ERROR, 0, 5)));
            // The message's braced part, without its braces, bold.
            const std::wstring variants = RichText(dialog, IDC_GRAM_VARIANTS);
            EXPECT_EQ(variants, L"Перед этим словом пишется предлог в");
            // The message has 35 characters, so 34 to 35 is the last letter, the braced part. The
            // second range ends at 33 and leaves out the space before it.
            const LONG last = static_cast<LONG>(variants.size());
            EXPECT_TRUE(Bold(FormatAt(dialog, IDC_GRAM_VARIANTS, last - 1, last)));
            EXPECT_FALSE(Bold(FormatAt(dialog, IDC_GRAM_VARIANTS, 0, last - 2)));
            EXPECT_TRUE(Enabled(dialog, IDC_GRAM_CHANGE));
        }),
        Do([&](HWND dialog) {
            // Lets pending painting finish before the picture is taken.
            PumpUntilQuiet(30, 1500);
            const std::string path = ScreenshotPath("SyntaxuiHost.GrammarDialog");
            EXPECT_TRUE(SaveWindowImage(dialog, path)) << path;
            std::printf("screenshot: %s\n", path.c_str());
            // Checks that the colour reaches the screen and not just the control's format.
            EXPECT_GT(CountPixels(GetDlgItem(dialog, IDC_GRAM_ERROR), kGreen), 0);
            Press(dialog, IDC_GRAM_CHANGE);
        }),
        ShowsError(came),
        Do([&](HWND dialog) {
            // Checked once the next sentence is shown, as the press was merely posted. The shorter
            // preposition takes one character off the first paragraph, so the range end falls from
            // 41 to 40.
            EXPECT_EQ(host.Paragraphs()[0], "Книга лежит в стол.");
            EXPECT_EQ(host.record()->RangeEnd, rangeEnd - 1);
            EXPECT_TRUE(Enabled(dialog, IDC_GRAM_UNDO));
            // The walk is already in the second paragraph, so this undo also has to go back: the
            // start returns from 20 to 0 and the first paragraph is fetched again.
            Press(dialog, IDC_GRAM_UNDO);
        }),
        ShowsError(book),
        Do([&](HWND dialog) {
            EXPECT_EQ(host.Paragraphs()[0], book);
            EXPECT_EQ(host.record()->RangeEnd, rangeEnd);
            // The same change once more shows that undo left the engine and the text in a usable
            // state.
            Press(dialog, IDC_GRAM_CHANGE);
        }),
        ShowsError(came),
        Do([&](HWND dialog) { Press(dialog, IDC_GRAM_CHANGE); }),
        Until([&](HWND) {
            // The closing message box opens some time after the last change, so the step is
            // repeated until it is there.
            HWND box = FindDialog(kDoneCaption);
            if (!box) return false;
            wchar_t text[256] = {};
            // A message box gives its text control the id 0xFFFF.
            GetDlgItemTextW(box, 0xFFFF, text, 256);
            done = text;
            // Posted, so that the step returns before the box closes.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        }),
    };
    EXPECT_EQ(Run(&host, &script), kGrammarCheckRan);
    EXPECT_EQ(done, L"Проверка грамматики завершена.");
    // One character fewer in the first paragraph and a space more in the second: 20 + 21 is 41
    // again, so the total alone would not show the changes.
    const std::vector<std::string> expected = {"Книга лежит в стол.", "Я пришёл, а он ушёл."};
    EXPECT_EQ(host.Paragraphs(), expected);
    // The range start plus the paragraphs' lengths after the changes.
    EXPECT_EQ(host.record()->ParagraphStart, static_cast<int32_t>(host.text().size()));
    EXPECT_EQ(host.record()->RangeEnd, static_cast<int32_t>(host.text().size()));
    // Four sentences were shown: both, then the first again after the undo, then the second.
    EXPECT_GE(host.Count("SelectRange:"), 4u);
}

TEST_F(SyntaxuiHost, SkipExcludeARuleAndMoveOnEachUndone) {
    NEEDS_DICTIONARY();
    Register(Windows(VELT_SYNTAXER_PATH));
    const std::string book = Sample("Книга лежит во стол.");
    const std::string came = Sample("Я пришёл,а он ушёл.");
    GrammarHost host({book, came});
    const std::string before = host.text();
    Script script;
    // Takes the id by value, because the step runs long after this call has returned.
    const auto press = [](int id) { return Do([id](HWND dialog) { Press(dialog, id); }); };
    script.steps = {
        ShowsError(book),
        press(IDC_GRAM_SKIP),
        ShowsError(came),
        press(IDC_GRAM_UNDO),
        ShowsError(book),
        press(IDC_GRAM_IGNORE_RULE),
        // Undoing the exclusion switches the rule on again: its error shows once more.
        ShowsError(came),
        press(IDC_GRAM_UNDO),
        ShowsError(book),
        press(IDC_GRAM_NEXT),
        ShowsError(came),
        press(IDCANCEL),
    };
    EXPECT_EQ(Run(&host, &script), kGrammarCheckRan);
    // Skipping, excluding a rule and moving on are undone without touching the text, unlike a
    // change, whose undo writes the old characters back.
    EXPECT_EQ(host.text(), before);
    EXPECT_EQ(host.Count("ReplaceRange:"), 0u);
}

TEST_F(SyntaxuiHost, ATypedLetterStartsEditingAndChangeTakesTheTypedSentence) {
    NEEDS_DICTIONARY();
    Register(Windows(VELT_SYNTAXER_PATH));
    const std::string book = Sample("Книга лежит во стол.");
    const std::string came = Sample("Я пришёл,а он ушёл.");
    // The sentence to be edited comes second, so that an undo step exists before the editing
    // starts.
    GrammarHost host({came, book});
    Script script;
    script.steps = {
        ShowsError(came),
        Do([](HWND dialog) { Press(dialog, IDC_GRAM_NEXT); }),
        ShowsError(book),
        Do([](HWND dialog) {
            // Undo is available here, so finding it disabled further down must come from the
            // editing and not from an empty list of steps.
            EXPECT_TRUE(Enabled(dialog, IDC_GRAM_UNDO));
            HWND error = GetDlgItem(dialog, IDC_GRAM_ERROR);
            // Sent without a character, so no WM_CHAR follows these keys.
            for (const WPARAM key : {WPARAM{VK_LEFT}, WPARAM{VK_HOME}, WPARAM{VK_F5}})
                Key(error, key);
            EXPECT_TRUE(Visible(dialog, IDC_GRAM_SKIP)) << "a navigation key edits nothing";
            // The first real character switches the dialog to editing: Cancel Edit becomes
            // visible, Skip is hidden and Undo is disabled.
            Key(error, 'X', L'ы');
            EXPECT_TRUE(Visible(dialog, IDC_GRAM_CANCEL_EDIT));
            EXPECT_FALSE(Visible(dialog, IDC_GRAM_SKIP));
            EXPECT_FALSE(Enabled(dialog, IDC_GRAM_UNDO));
            EXPECT_TRUE(Enabled(dialog, IDC_GRAM_CHANGE));
            // 0 to -1 selects the whole text, so the letter typed above is replaced along with the
            // sentence.
            SendMessageW(error, EM_SETSEL, 0, -1);
            SendMessageW(error, EM_REPLACESEL, FALSE,
                         reinterpret_cast<LPARAM>(L"Книга лежит на столе."));
            // While editing, Change replaces the whole sentence by the control's text and not by a
            // variant's edit.
            Press(dialog, IDC_GRAM_CHANGE);
        }),
        Until([](HWND) {
            HWND box = FindDialog(kDoneCaption);
            if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
            return box != nullptr;
        }),
    };
    EXPECT_EQ(Run(&host, &script), kGrammarCheckRan);
    // The first sentence keeps its error, because Next Sentence moves on without changing it.
    const std::vector<std::string> expected = {came, "Книга лежит на столе."};
    EXPECT_EQ(host.Paragraphs(), expected);
    // The typed sentence is one character longer than the old one, and the range end has to follow
    // that too.
    EXPECT_EQ(host.record()->RangeEnd, static_cast<int32_t>(host.text().size()));
}

TEST_F(SyntaxuiHost, VariantKeysActivationAndTheExplanation) {
    NEEDS_DICTIONARY();
    Register(Windows(VELT_SYNTAXER_PATH));
    GrammarHost host({Sample("Он пришёл. потом ушёл.")});
    Script script;
    // Filled by the early steps and captured by reference, so that later steps can compare with
    // them.
    CHARRANGE first = {}, second = {};
    script.steps = {
        Until([](HWND dialog) {
            // Waits for the variants as well: cpMax above 0 means that a variant has been
            // selected.
            return !RichText(dialog, IDC_GRAM_ERROR).empty() && Enabled(dialog, IDC_GRAM_NEXT) &&
                   Selection(dialog, IDC_GRAM_VARIANTS).cpMax > 0;
        }),
        Do([&](HWND dialog) {
            first = Selection(dialog, IDC_GRAM_VARIANTS);
            Key(GetDlgItem(dialog, IDC_GRAM_VARIANTS), VK_DOWN);
        }),
        Until([&](HWND dialog) {
            second = Selection(dialog, IDC_GRAM_VARIANTS);
            // The second variant's text lies after the first one's, so its start must be past the
            // first one's end.
            return second.cpMin > first.cpMax;
        }),
        Do([&](HWND dialog) {
            Key(GetDlgItem(dialog, IDC_GRAM_VARIANTS), VK_DOWN); // the last stays
            // Here nothing is meant to change, so there is no condition to wait for; the messages
            // are drained before comparing.
            PumpUntilQuiet(30, 300);
            const CHARRANGE at = Selection(dialog, IDC_GRAM_VARIANTS);
            EXPECT_EQ(at.cpMin, second.cpMin);
            EXPECT_EQ(at.cpMax, second.cpMax);
            // From the second variant the first key press goes up and the other one finds the end
            // of the list.
            for (int i = 0; i < 2; ++i)
                Key(GetDlgItem(dialog, IDC_GRAM_VARIANTS), VK_UP); // the first stays
        }),
        Until([&](HWND dialog) {
            const CHARRANGE at = Selection(dialog, IDC_GRAM_VARIANTS);
            return at.cpMin == first.cpMin && at.cpMax == first.cpMax;
        }),
        // A click on the second variant's text selects it, one on the first goes back.
        Do([&](HWND dialog) { ClickVariantText(dialog, second.cpMin); }),
        Until([&](HWND dialog) {
            return Selection(dialog, IDC_GRAM_VARIANTS).cpMin == second.cpMin;
        }),
        Do([&](HWND dialog) { ClickVariantText(dialog, first.cpMin); }),
        Until(
            [&](HWND dialog) { return Selection(dialog, IDC_GRAM_VARIANTS).cpMin == first.cpMin; }),
        Do([](HWND dialog) {
            // Deactivated, then activated by a mouse click: the buttons wait for Resume.
            SendMessageW(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
            // This order matters: the dialog has to lose activation before a click can give it
            // back.
            SendMessageW(dialog, WM_ACTIVATE, WA_CLICKACTIVE, 0);
            EXPECT_TRUE(Visible(dialog, IDC_GRAM_RESUME));
            EXPECT_FALSE(Enabled(dialog, IDC_GRAM_NEXT));
            EXPECT_FALSE(Enabled(dialog, IDC_GRAM_ERROR));
            Press(dialog, IDC_GRAM_RESUME);
        }),
        Until([](HWND dialog) {
            // Resume was posted, so the normal buttons are awaited and not checked at once.
            return Visible(dialog, IDC_GRAM_SKIP) && Enabled(dialog, IDC_GRAM_NEXT);
        }),
        Do([](HWND dialog) {
            // Activated by the keyboard: the buttons are back at once.
            SendMessageW(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
            SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
            EXPECT_TRUE(Visible(dialog, IDC_GRAM_SKIP));
            // Checked without a wait, unlike after the click: activation by keyboard needs no
            // Resume.
            EXPECT_TRUE(Enabled(dialog, IDC_GRAM_NEXT));
            EXPECT_TRUE(Enabled(dialog, IDC_GRAM_ERROR));
            Press(dialog, IDC_GRAM_EXPLAIN);
        }),
        Until([](HWND) {
            // The explanation is a separate top-level window, found by its class name.
            HWND popup = FindWindowA("GramExplain", nullptr);
            return popup && IsWindowVisible(popup);
        }),
        Do([](HWND dialog) { Press(dialog, IDCANCEL); }),
    };
    EXPECT_EQ(Run(&host, &script), kGrammarCheckRan);
    EXPECT_EQ(host.Count("ReplaceRange:"), 0u);
}

TEST_F(SyntaxuiHost, CheckTextZeroShowsOnlyTheEnginesOptionsAndStoresTheChoice) {
    Register(Windows(VELT_SYNTAXER_PATH));
    GrammarHost host({"Книга лежит во стол."});
    // The engine is registered and the text has an error, so this field alone keeps the grammar
    // dialog away.
    host.record()->CheckText = 0;
    Script script;
    script.steps = {Until([](HWND) {
        HWND options = OtherDialog();
        if (!options) return false;
        EXPECT_EQ(FindDialog(kCaption), nullptr);
        // CB_SETCURSEL does not notify the parent, so the change message is sent by hand after it.
        SendDlgItemMessageW(options, 101, CB_SETCURSEL, 1, 0);
        SendMessageW(options, WM_COMMAND, MAKEWPARAM(101, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(options, 101)));
        // Posted, so that the step has returned before the options dialog acts on it.
        PostMessageW(options, WM_COMMAND, MAKEWPARAM(107, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(options, 107)));
        return true;
    })};
    // No caption is given, because the step looks for the options dialog itself.
    EXPECT_EQ(Run(&host, &script, nullptr), kGrammarCheckRan);
    bool found = false;
    // The stored number is the index selected above.
    EXPECT_EQ(ReadOptions(ProductKey(), &found), 1u);
    EXPECT_TRUE(found);
    EXPECT_EQ(host.Count("GetParagraph:"), 0u);
}

TEST_F(SyntaxuiHost, WithThePathsFoundNowhereTheDialogIsInertAndKeepsTheStoredChoice) {
    // Stores an Options value but no paths, so there is a choice to preserve and no engine to
    // load.
    registration_.Dword(HKEY_LOCAL_MACHINE, kModuleKey, "Options", 4);
    GrammarHost host({"Книга лежит во стол."});
    Script script;
    script.steps = {
        Do([](HWND dialog) { Press(dialog, IDC_GRAM_SKIP); }),
        Do([](HWND dialog) {
            // The press before this has no visible effect to wait for, so the messages are drained
            // before the empty control is checked.
            PumpUntilQuiet(30, 300);
            EXPECT_TRUE(RichText(dialog, IDC_GRAM_ERROR).empty());
            Press(dialog, IDCANCEL);
        }),
    };
    EXPECT_EQ(Run(&host, &script), kGrammarCheckRan);
    bool found = false;
    // Still 4: closing a dialog that had no engine must not write a value over the stored one.
    EXPECT_EQ(ReadOptions(kModuleKey, &found), 4u);
    EXPECT_TRUE(host.log().empty());
}

// Swaps the real engine for a small fake one, so these tests need no dictionary and can make a
// start fail at a chosen point. The files live in the scratch folder.
class SyntaxuiFakeEngine : public SyntaxuiHost {
protected:
    // The module key naming an engine, a dictionary file that exists and a font folder.
    void RegisterModule(const std::string& engine) {
        dictionary_ = scratch_.file("fake.lex");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the module looks for it.
        std::ofstream(dictionary_) << "fake";
        registration_.String(HKEY_LOCAL_MACHINE, kModuleKey, "Engine", engine);
        registration_.String(HKEY_LOCAL_MACHINE, kModuleKey, "Dictionary", dictionary_);
        const std::string folder = scratch_.file("fonts");
        CreateDirectoryA(folder.c_str(), nullptr);
        font_ = folder + "\\VSSRF204.FON";
        // The assertion requires a function that returns void. A copy gives the font a path of its
        // own, so its registrations can be told from those of other fonts.
        ASSERT_TRUE(CopyFileA("Z:\\usr\\share\\wine\\fonts\\sserifer.fon", font_.c_str(), FALSE));
        registration_.String(HKEY_LOCAL_MACHINE, kModuleKey, "FontDir", folder);
    }
    std::string dictionary_, font_;
};

TEST_F(SyntaxuiFakeEngine, AnEngineThatDoesNotStartEndsTheDialogAndLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::string engine;
    } cases[] = {
        {"no GramStats", Windows(VELT_FAKE_GRAM_NOSTATS_PATH)},
        {"GramInit fails", Windows(VELT_FAKE_GRAM_NOINIT_PATH)},
        {"GramOpenMdt fails", Windows(VELT_FAKE_GRAM_NOMDT_PATH)},
        // Never looked for along a search path.
        {"bare name", "fake_gram.dll"},
    };
    // A value to find again after each failed start.
    registration_.Dword(HKEY_LOCAL_MACHINE, kModuleKey, "Options", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegisterModule(c.engine);
        // One registration of the font file of our own: the module takes back only its own.
        ASSERT_NE(AddFontResourceExA(font_.c_str(), FR_PRIVATE, nullptr), 0);
        GrammarHost host({"Тут ошибка."});
        Script script;
        // The script has no steps: the dialog has to end by itself, or the watchdog reports it.
        EXPECT_EQ(Run(&host, &script), kGrammarCheckRan);
        // A null handle means that the engine was unloaded, even though it failed halfway through
        // its start.
        EXPECT_EQ(GetModuleHandleA(c.engine.c_str()), nullptr);
        // The test's one registration must be left, so the first removal succeeds and the second
        // fails. A registration the module forgot would let the second succeed; one removed too
        // many would make the first fail.
        EXPECT_TRUE(RemoveFontResourceExA(font_.c_str(), FR_PRIVATE, nullptr));
        EXPECT_FALSE(RemoveFontResourceExA(font_.c_str(), FR_PRIVATE, nullptr));
        bool found = false;
        EXPECT_EQ(ReadOptions(kModuleKey, &found), 3u) << "a failed start stores no rule set";
        // The start fails before the host is asked for text.
        EXPECT_EQ(host.Count("GetParagraph:"), 0u);
    }
}

TEST_F(SyntaxuiFakeEngine, AnEditOutsideTheParagraphIsShownWithChangeDisabled) {
    const std::string engine = Windows(VELT_FAKE_GRAM_PATH);
    RegisterModule(engine);
    // The first sentence has an edit that fits and the second one that does not, so one run shows
    // both.
    GrammarHost host({"Тут ошибка.", "Слово вне текста."});
    Script script;
    script.steps = {
        ShowsError("Тут ошибка."),
        Do([](HWND dialog) {
            EXPECT_EQ(RichText(dialog, IDC_GRAM_VARIANTS), L"ошибка is wrong");
            // Both rich edits carry the module's font from the font folder.
            for (const int id : {IDC_GRAM_ERROR, IDC_GRAM_VARIANTS}) {
                CHARFORMAT2W format = {};
                format.cbSize = sizeof format;
                // Asks for the control's default format, so no selection is moved.
                SendDlgItemMessageW(dialog, id, EM_GETCHARFORMAT, SCF_DEFAULT,
                                    reinterpret_cast<LPARAM>(&format));
                EXPECT_STREQ(format.szFaceName, L"Velt SSerif Cyr") << id;
            }
            Press(dialog, IDC_GRAM_CHANGE);
        }),
        ShowsError("Слово вне текста."),
        Do([](HWND dialog) {
            EXPECT_FALSE(Enabled(dialog, IDC_GRAM_CHANGE));
            EXPECT_FALSE(Bold(FormatAt(dialog, IDC_GRAM_ERROR, 0, 17)));
            Press(dialog, IDC_GRAM_CHANGE); // as a stray message would: nothing is changed
        }),
        ShowsError("Слово вне текста."),
        Do([](HWND dialog) { Press(dialog, IDCANCEL); }),
    };
    EXPECT_EQ(Run(&host, &script), kGrammarCheckRan);
    // The first paragraph was changed by its variant; the second is as it was in spite of the
    // stray command.
    const std::vector<std::string> expected = {"Тут правка.", "Слово вне текста."};
    EXPECT_EQ(host.Paragraphs(), expected);
    // The engine must also be unloaded after a run that worked.
    EXPECT_EQ(GetModuleHandleA(engine.c_str()), nullptr);
    bool found = false;
    EXPECT_EQ(ReadOptions(kModuleKey, &found), 0u); // the rule set in use, written on closing
    EXPECT_TRUE(found);
}

} // namespace
