// The hyphenate command's host road with docaddin.wll loaded by its full path and syllabru.dll
// beside it: every word of a real Russian text gets character 31 exactly at syllabru's own break
// points (its HyphCheck, taken by name, is the oracle), a second run changes nothing, and the
// exports before initialisation, without the engine and with refused marks.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/ui/messagedialog.h"
#include "testsupport/cp1251text.h"
#include "testsupport/dialogscript.h"
#include "testsupport/screenshot.h"
#include "word/api/hyphenator_iface.h"
#include "word/docaddin/tests/host/docaddinhost.h"

namespace {

using docaddintest::DocaddinHost;
using velt::test::Cp1251;

using InitHyphenatorFn = int32_t (*)(uint16_t, uint32_t, uint32_t);
using BufferFn = int32_t (*)(char*);
using FinalizeFn = int32_t (*)();
using VoidFn = void (*)();
using ShowDialogFn = int32_t (*)(int32_t, intptr_t, intptr_t, intptr_t);
using UnHyphFn = int32_t (*)(uint16_t, int32_t*);

// What VELT_ShowDialog answers when it has no box to show: no command exists yet, or the type is 0
// or 9, just outside the valid 1 to 8. The value is COM's E_FAIL as the signed number the exports
// return.
constexpr int32_t kFail = static_cast<int32_t>(0x80004005);

// syllabru's classic set, bound by name, as the oracle of break points.
class Oracle {
public:
    // Loads syllabru from its build path, not through docaddin, so the expected breaks are found
    // independently of the code under test. A failure at any step only leaves ready_ false; a test
    // must therefore assert Ready() before calling Marked, which uses check_ without looking.
    Oracle() {
        module_ = LoadLibraryW(wordstand::WordHost::WindowsPath(VELT_SYLLABRU_PATH).c_str());
        if (!module_) return;
        // The step through void (*)() keeps compilers from warning about a cast between unlike
        // function types; the other three exports are bound the same way.
        init_ = reinterpret_cast<HyphInitProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "HyphInit")));
        open_ = reinterpret_cast<HyphOpenLangProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "HyphOpenLang")));
        check_ = reinterpret_cast<HyphCheckProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "HyphCheck")));
        terminate_ = reinterpret_cast<HyphTerminateProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, "HyphTerminate")));
        // The && chain stops at the first null export or failed call, so nothing is called through
        // a null pointer, and init_ has filled handle_ before open_ takes it. 1049 is Russian.
        ready_ = init_ && open_ && check_ && terminate_ && init_(&handle_) == 0 &&
                 open_(handle_, 1049, 0, "") == 0;
    }
    // terminate_ points into the module, so it must run before FreeLibrary unloads that code.
    ~Oracle() {
        if (ready_) terminate_(handle_);
        if (module_) FreeLibrary(module_);
    }
    bool Ready() const { return ready_; }

    // The word as the command should leave it: the mark after each break, none for capitals.
    std::string Marked(const std::string& word, const std::string& mark) const {
        // breaks[i] == 1 means a break after character i: with only breaks[1] set, "молоко"
        // becomes "мо", the mark, "локо". A word that syllabru refuses, or one with caseClass 2
        // (capitals), comes back unchanged.
        tagHyphResult result{};
        if (check_(handle_, word.c_str(), &result) != 0 || result.caseClass == 2) return word;
        std::string out;
        for (size_t i = 0; i < word.size(); ++i) {
            out += word[i];
            // The index is tested first so that breaks is not read past its capacity; any
            // characters beyond it are copied without marks.
            if (i < kHyphWordCapacity && result.breaks[i] == 1) out += mark;
        }
        return out;
    }

private:
    HMODULE module_ = nullptr;
    HyphInitProc init_ = nullptr;
    HyphOpenLangProc open_ = nullptr;
    HyphCheckProc check_ = nullptr;
    HyphTerminateProc terminate_ = nullptr;
    uint32_t handle_ = 0;
    bool ready_ = false;
};

// The words of the sample text in code page 1251, as a host cuts them: runs of letters and
// hyphens.
std::vector<std::string> SampleWords() {
    // A sample that cannot be opened gives an empty list rather than an error here; the caller's
    // check on the number of words turns that into a failure.
    std::ifstream in(VELT_RU_SAMPLE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string cp1251 = Cp1251(text.str());
    std::vector<std::string> words;
    std::string word;
    for (char ch : cp1251) {
        // Without the cast a signed char would make every Cyrillic byte negative, and the
        // comparison with 0xC0 would fail. In code page 1251 the bytes from 0xC0 up are А to я,
        // while Ё (0xA8) and ё (0xB8) lie apart from them.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0xC0 || b == 0xA8 || b == 0xB8 || ch == '-') {
            word += ch;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // A word that runs to the very end of the text has no separator after it to push it.
    if (!word.empty()) words.push_back(word);
    return words;
}

class HyphHostRoad : public DocaddinHost {
protected:
    // `code` is the character code of the mark to insert. The tests below expect 0 on success,
    // also for a refused mark, and 2 when syllabru.dll is not there.
    int32_t Init(uint16_t language, uint32_t code, uint32_t quality) {
        return Bind<InitHyphenatorFn>("InitHyphenator")(language, code, quality);
    }
    // The buffer after one call, in the host's 256 bytes.
    std::string Hyphenate(const std::string& text, const char* exportName = "HyphenateSingleWord",
                          int32_t* answer = nullptr) {
        // The export rewrites the buffer in place and is given no length, so the marks must fit
        // into these 256 bytes. At most 255 are copied in, which keeps the closing zero.
        char buffer[256] = {};
        std::memcpy(buffer, text.data(), std::min(text.size(), sizeof buffer - 1));
        const int32_t result = Bind<BufferFn>(exportName)(buffer);
        if (answer) *answer = result;
        return buffer;
    }
    int32_t Finalize() { return Bind<FinalizeFn>("FinalizeHyphenator")(); }

    // A call that shows one message box, answered with `button`, and the call's answer.
    struct Shown {
        std::wstring caption;
        std::wstring text;
        int32_t answer = -1;
    };
    template <class Call> Shown Answer(int button, Call call) {
        // AnswerBox drops what the call returns, so the lambda stores it in `shown`. The answer
        // stays -1 if the call never gets to return one.
        Shown shown;
        const docaddintest::ShownBox box =
            docaddintest::AnswerBox(button, kMessageTextId, [&] { shown.answer = call(); });
        EXPECT_TRUE(box.shown);
        shown.caption = box.caption;
        shown.text = box.text;
        return shown;
    }
};

TEST_F(HyphHostRoad, EveryWordGetsTheMarkAtSyllabrusBreakPoints) {
    Oracle oracle;
    ASSERT_TRUE(oracle.Ready());
    const std::vector<std::string> words = SampleWords();
    ASSERT_GT(words.size(), 100u);

    // 31 is 0x1F, the same mark the oracle is asked to insert below.
    ASSERT_EQ(Init(1049, 31, 1), 0);
    size_t marked = 0;
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        int32_t answer = -1;
        const std::string once = Hyphenate(word, "HyphenateSingleWord", &answer);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(once, oracle.Marked(word, "\x1F"));
        // Adds 1 for each word that gained a mark; the check after the loop needs the total.
        marked += once != word;
        // A second run over the hyphenated word changes nothing; VELT_HyphBuffer is the same.
        EXPECT_EQ(Hyphenate(once, "VELT_HyphBuffer"), once);
    }
    EXPECT_GT(marked, words.size() / 2); // the oracle is not trivially "no breaks"
    EXPECT_EQ(Finalize(), 0);

    // After finalising the buffers stay as they are, old marks included.
    const std::string hyphenated = oracle.Marked(Cp1251("магазине"), "\x1F");
    EXPECT_EQ(Hyphenate(hyphenated), hyphenated);
}

TEST_F(HyphHostRoad, TheCodeGivesTheMarkUnlessItWouldTakePartOfWords) {
    Oracle oracle;
    ASSERT_TRUE(oracle.Ready());
    const std::string word = Cp1251("здоровье");
    // 0x100 + '~' is 0x17E, whose low byte is '~', so a code simply cut down to one byte would
    // show up here as a wrong mark. 0xE0 is the letter а in code page 1251, and 0xAD, the soft
    // hyphen, is accepted as itself.
    struct Case {
        uint32_t code;
        const char* mark;
    };
    // '~' is taken; '-', '\'', a letter, 0 and a code past 255 keep the mark 31.
    const Case cases[] = {{'~', "~"},  {'-', "\x1F"},         {'\'', "\x1F"}, {0xE0, "\x1F"},
                          {0, "\x1F"}, {0x100 + '~', "\x1F"}, {0xAD, "\xAD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Without reloading, a refused code could be judged against a mark accepted by an earlier
        // row, such as the '~' of the first.
        Load(); // a fresh command with the default mark
        ASSERT_EQ(Init(1049, c.code, 1), 0);
        EXPECT_EQ(Hyphenate(word), oracle.Marked(word, c.mark));
        EXPECT_EQ(Finalize(), 0);
    }
}

// Follows the exports through three states. With no command the buffer calls answer 1; with a
// command but no hyphenator they answer 0; with the engine gone Init answers 2. The text stays
// untouched throughout, and finalising without an initialisation is allowed.
TEST_F(HyphHostRoad, BeforeInitialisationAndWithoutTheEngine) {
    int32_t answer = 0;
    const std::string word = Cp1251("молоко");
    EXPECT_EQ(Hyphenate(word, "VELT_HyphBuffer", &answer), word);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Hyphenate(word, "HyphenateSingleWord", &answer), word);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Finalize(), 0);
    Bind<VoidFn>("VELT_FinalizeHyphenator")();

    // The command exists after VELT_AddInInit; without a hyphenator it changes nothing.
    EXPECT_EQ(AddInInit(), 0);
    // The word already carries a mark, which shows that old marks are not stripped while there is
    // no hyphenator to set new ones.
    const std::string marked = Cp1251("мо\x1Fлоко");
    EXPECT_EQ(Hyphenate(marked, "VELT_HyphBuffer", &answer), marked);
    EXPECT_EQ(answer, 0);

    // This comes before the test's first Init, while the library is not yet loaded: Windows does
    // not delete a DLL that is in use.
    folder.Remove("syllabru.dll");
    EXPECT_EQ(Init(1049, 31, 1), 2);
    EXPECT_EQ(Hyphenate(marked), marked);
}

TEST_F(HyphHostRoad, ATextTheCodePageCouldNotShowStays) {
    ASSERT_EQ(Init(1049, 31, 1), 0);
    // Conversion to a code page usually puts '?' for a character it lacks. Such a word is left
    // whole, and the answer is still 0, not a failure.
    const std::string text = Cp1251("мол?око");
    int32_t answer = -1;
    EXPECT_EQ(Hyphenate(text, "HyphenateSingleWord", &answer), text);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Finalize(), 0);
}

TEST_F(HyphHostRoad, TheQuestionsOfARunAndTheirAnswers) {
    auto show = Bind<ShowDialogFn>("VELT_ShowDialog");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show(2, 0, 0, 0), kFail); // no command yet
    Setting("UI LID", "1033");
    ASSERT_EQ(AddInInit(), 0);
    EXPECT_EQ(show(9, 0, 0, 0), kFail);
    EXPECT_EQ(show(0, 0, 0, 0), kFail);

    // Yes and OK answer 0. No answers 60 at the end of the document or selection (types 1, 2, 5)
    // and 72 after an interruption (types 4 and 8). A null text skips the comparison, as another
    // row of the same type already checks it.
    struct Case {
        int32_t type;
        int button; // what the user presses
        const wchar_t* caption;
        const wchar_t* text;
        int32_t answer;
    };
    const Case cases[] = {
        {2, IDYES, L"VELT Hyphenation",
         L"Hyphenation of the selected text is complete.\nDo you want to hyphenate the remainder "
         L"of the document?",
         0},
        {2, IDNO, L"VELT Hyphenation", nullptr, 60},
        {1, IDNO, L"VELT Hyphenation",
         L"The end of the document is reached.\nDo you want to continue at the beginning?", 60},
        {4, IDNO, L"VELT Hyphenation", L"Hyphenation is interrupted.\nDo you want to continue?",
         72},
        {4, IDYES, L"VELT Hyphenation", nullptr, 0},
        {3, IDOK, L"VELT Hyphenation", L"Hyphenation is complete.", 0},
        {5, IDNO, L"VELT Unhyphenation",
         L"The end of the document is reached.\nDo you want to continue from the beginning?", 60},
        {6, IDYES, L"VELT Unhyphenation",
         L"Unhyphenation of the selected text is complete.\nDo you want to unhyphenate the "
         L"remainder of the document?",
         0},
        {7, IDOK, L"VELT Unhyphenation", L"Unhyphenation is complete.", 0},
        {8, IDNO, L"VELT Unhyphenation", L"UnHyphenation interrupted\nDo you want to continue?",
         72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Shown shown = Answer(c.button, [&] { return show(c.type, 0, 0, 0); });
        EXPECT_EQ(shown.answer, c.answer);
        EXPECT_EQ(shown.caption, c.caption);
        if (c.text) {
            EXPECT_EQ(shown.text, c.text);
        }
    }
}

// The same type 3 box as in the English table, now with "UI LID" 1049, which changes both caption
// and text.
TEST_F(HyphHostRoad, TheQuestionsInRussian) {
    Setting("UI LID", "1049");
    ASSERT_EQ(AddInInit(), 0);
    const Shown shown =
        Answer(IDOK, [&] { return Bind<ShowDialogFn>("VELT_ShowDialog")(3, 0, 0, 0); });
    EXPECT_EQ(shown.answer, 0);
    EXPECT_EQ(shown.caption, L"ВЕЛТ Расстановка переносов");
    EXPECT_EQ(shown.text, L"Расстановка переносов закончена.");
}

// The typed text is read as a decimal code: " 045" gives 45, and an empty field falls back to 31.
// A bare character such as "-" gives 0, and so does Cancel; the export answers 0 each time, so
// only the code tells the outcomes apart.
TEST_F(HyphHostRoad, TheMarkToRemoveAsItsCode) {
    auto getSymbol = Bind<UnHyphFn>("VELT_UnHyphGetSymbol");
    ASSERT_NE(getSymbol, nullptr);
    struct Case {
        const wchar_t* typed; // none: the default code as the dialog offers it
        int button;
        int32_t code;
    };
    const Case cases[] = {{nullptr, IDOK, 31}, {L"-", IDOK, 0}, {L"31", IDOK, 31},
                          {L" 045", IDOK, 45}, {L"~", IDOK, 0}, {L"", IDOK, 31},
                          {L"-", IDCANCEL, 0}};
    bool shot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? std::string(c.typed, c.typed + wcslen(c.typed)) : "default");
        velt::test::DialogScript script;
        std::wstring caption;
        std::wstring offered;
        script.steps = {[&](HWND dialog) {
            wchar_t buffer[512] = {};
            GetWindowTextW(dialog, buffer, 512);
            caption = buffer;
            GetDlgItemTextW(dialog, 1005, buffer, 512);
            offered = buffer;
            // Taken once, on the first row and before anything is typed, so the picture shows the
            // dialog with its offered code.
            if (!shot) {
                const std::string path = ScreenshotPath("DocaddinUnHyphDialog");
                EXPECT_TRUE(SaveWindowImage(dialog, path)) << path;
                shot = true;
            }
            if (c.typed) SetDlgItemTextW(dialog, 1005, c.typed);
            // Posted rather than sent, so the step returns before the dialog handles the button
            // and closes.
            PostMessageW(dialog, WM_COMMAND, c.button, 0);
            return true;
        }};
        // Both start at -1, which no row expects, so an export that leaves either one unset fails
        // the checks.
        int32_t code = -1;
        int32_t answer = -1;
        velt::test::RunDialogScript(&script, 20000, 50, [&] {
            answer = getSymbol(1033, &code);
            return 0;
        });
        EXPECT_TRUE(script.sawDialog);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(caption, L"VELT Unhyphenation");
        // Still 31 after rows that typed something else: the dialog does not offer the last entry
        // again.
        EXPECT_EQ(offered, L"31");
    }
}

TEST_F(HyphHostRoad, WordKeepsItsFourMacrosWhileTheCommandIsOnlyForHosts) {
    // AttachAll marks HyphAll as attached too, so its absence from Word's macros cannot come from
    // a missing registry value. The export itself must still exist, since Run asserts that it is
    // found.
    AttachAll();
    EXPECT_EQ(host->AutoOpen(7), 1);
    for (const auto& [context, name] : stand.macros)
        EXPECT_NE(name, u"VELT_HyphAll");
    Run("VELT_HyphAll"); // nothing to run, nothing happens
}

} // namespace
