// Word forms over the fake engine: Simple_WFORM's calling order with the user's dictionaries, the
// failures it skips, retries and answers; the word the Word command takes at the caret or from a
// selection, with the selection restored; and the error message with the language's name.
#include <string>

#include "base/ui/messagedialog.h"
#include "testsupport/dialogscript.h"
#include "word/docaddin/tests/host/docaddinhost.h"
#include "word/docaddin/tests/host/fakemorph.h"

namespace {

using docaddintest::DocaddinHost;
using docaddintest::FakeMorph;
using docaddintest::WordFormsFn;

class WordForms : public DocaddinHost {
protected:
    FakeMorph fake;

    // Resets the fake first, so the log afterwards holds this call alone. Tests that script a
    // failure bind the function themselves, after their own Reset.
    int32_t Simple(const wchar_t* word, uint16_t language, uint16_t uiLanguage = 1049) {
        fake.Reset();
        return Bind<WordFormsFn>("Simple_WFORM")(nullptr, word, language, uiLanguage);
    }
};

// Of the three user dictionaries "Mine" alone is opened: "Resting" has the flag 0 and "English"
// another language. The dictionaries get the handles 100 and 101 in opening order and are closed
// in reverse, after the context that used them. The 6 after "домами" counts letters, not the 12
// bytes they take in UTF-8.
TEST_F(WordForms, SimpleWformOpensTheEngineAndItsDictionariesInTheProxysOrder) {
    fake.RegisterFor(registration, 1049);
    registration.UserDictionary("Mine", 1049, 1, "C:\\user\\mine.udr");
    registration.UserDictionary("Resting", 1049, 0, "C:\\user\\resting.udr");
    registration.UserDictionary("English", 1033, 1, "C:\\user\\english.udr");
    EXPECT_EQ(Simple(L"домами", 1049), 0);
    EXPECT_EQ(fake.Log(), "Create 603 1049 1049 0;Initialize;Open 1 C:\\dict\\main.lex;"
                          "Open 2 C:\\user\\mine.udr;CreateContext;"
                          "ShowParadigm 900 1 домами 6 [100,101];ReleaseContext 900;"
                          "Close 101 1;Close 100 1;Terminate 1;Release;");
}

TEST_F(WordForms, TheSupplementsNamedByTheSpellingToolOpenAsMainDictionaries) {
    fake.RegisterFor(registration, 1049);
    for (const char* name : {"Normal", "Original", "Medical", "Legal"})
        registration.ProofingTool("Spelling", 1049, name, "",
                                  std::string("C:\\dict\\") + name + ".lex");
    // Named, but "Normal" and "Original" are never supplements; "Legal" is not named.
    registration.String(HKEY_LOCAL_MACHINE,
                        registration.ProductKey("docaddin_host_tests", "11.0", "Spelling", 1049),
                        "Supplement dictionaries", "Normal Original Medical");
    registration.UserDictionary("Mine", 1049, 1, "C:\\user\\mine.udr");
    EXPECT_EQ(Simple(L"дом", 1049), 0);
    // The match is one unbroken piece from the main dictionary to CreateContext, so it also proves
    // that nothing else was opened in between. "Medical" comes before the user dictionary and
    // opens with kind 1.
    EXPECT_NE(fake.Log().find("Open 1 C:\\dict\\main.lex;Open 1 C:\\dict\\Medical.lex;"
                              "Open 2 C:\\user\\mine.udr;CreateContext;"),
              std::string::npos)
        << fake.Log();
}

TEST_F(WordForms, FailuresAreSkippedRetriedOrAnswered) {
    fake.RegisterFor(registration, 1049);
    registration.UserDictionary("Broken", 1049, 1, "C:\\user\\broken.udr");
    registration.UserDictionary("Mine", 1049, 1, "C:\\user\\mine.udr");
    fake.Reset();
    // Open number 1 is the main dictionary, number 2 the first user dictionary. With "Broken"
    // skipped the handles are still 100 and 101, so "Mine" was opened after it and the failed call
    // used up no number.
    fake.Script("Open", 2, 55); // the first user dictionary does not open: skipped
    EXPECT_EQ(Bind<WordFormsFn>("Simple_WFORM")(nullptr, L"дом", 1049, 1049), 0);
    EXPECT_NE(fake.Log().find("ShowParadigm 900 1 дом 3 [100,101];"), std::string::npos)
        << fake.Log();

    fake.Reset();
    // A failure here is returned as it is, and no context is made. The engine was already
    // initialized, so it must still be terminated and released.
    fake.Script("Open", 1, 7); // the main dictionary: the end, after Terminate and Release
    EXPECT_EQ(Bind<WordFormsFn>("Simple_WFORM")(nullptr, L"дом", 1049, 1049), 7);
    EXPECT_EQ(fake.Log(), "Create 603 1049 1049 0;Initialize;Open 1 C:\\dict\\main.lex;"
                          "Terminate 1;Release;");

    fake.Reset();
    fake.Script("ShowParadigm", 1, 51); // the dictionaries then go with Terminate
    EXPECT_EQ(Bind<WordFormsFn>("Simple_WFORM")(nullptr, L"дом", 1049, 1049), 51);
    EXPECT_EQ(fake.Log().find("Close"), std::string::npos) << fake.Log();

    EXPECT_EQ(Simple(L"дом", 0), 50); // neutral: nothing is opened
    EXPECT_EQ(Simple(nullptr, 1049), 50);
    EXPECT_EQ(fake.Log(), "");
    EXPECT_EQ(Simple(L"хата", 1058), 71); // no engine for it, and no sublanguage to retry
}

// 3081 is language 9 with sublanguage 3 (3 * 1024 + 9), and 1033 is the same language with
// sublanguage 1. The engine is then created for 1033, not for the language asked for.
TEST_F(WordForms, ASublanguageWithoutItsOwnEngineIsFoundThroughTheFirstOne) {
    fake.RegisterFor(registration, 1033, "C:\\dict\\en.lex");
    EXPECT_EQ(Simple(L"mates", 3081, 1033), 0); // English (Australia)
    // rfind with position 0 tests whether the log begins with this text.
    EXPECT_EQ(fake.Log().rfind("Create 603 1033 1033 0;Initialize;Open 1 C:\\dict\\en.lex;", 0), 0u)
        << fake.Log();
}

// The Word command over the stand: the text, the caret or selection, and what reaches the engine.
class WordFormsInWord : public WordForms {
protected:
    // The base comes first, as it prepares the host that Attach then uses. Both engines are
    // registered so that the language of the text decides which dictionary is opened.
    void SetUp() override {
        WordForms::SetUp();
        fake.RegisterFor(registration, 1049);
        fake.RegisterFor(registration, 1033, "C:\\dict\\en.lex");
        Attach("Paradigm");
        stand.selectionLanguage = u"Russian";
    }
    // The word ShowParadigm got, "" when it was not called.
    std::string Shown() const {
        const std::string log = fake.Log();
        const size_t at = log.find("ShowParadigm 900 1 ");
        if (at == std::string::npos) return "";
        // 19 is the length of the text searched for, closing blank included. The word runs to the
        // next blank: "ShowParadigm 900 1 дом 3 [100,101];" gives "дом".
        const size_t from = at + 19;
        return log.substr(from, log.find(' ', from) - from);
    }
};

TEST_F(WordFormsInWord, TheWordAtTheCaretOrInTheSelectionIsShownAndThenSelected) {
    const std::u16string seventy(70, u'ж');
    struct Case {
        const char* name;
        std::u16string text;
        wordstand::Range selection;
        std::string shown;
        wordstand::Range after; // the word shown, which holds a letter
    };
    // A caret ends as a caret at the start of its word: 13, right behind "дом", becomes 10. A
    // selection shrinks to the word shown: 4 to 14 over "т.е. слово" becomes 4 to 8, and 70
    // letters from 6 on become 6 to 68. The apostrophe is replaced in what the engine gets without
    // changing the length, so 3 to 13 stays. Digits are sent to the engine too, but leave the
    // selection alone.
    for (const Case& c : {
             Case{
                 "caret right behind a word", u"Мы видели дом рядом.\r", {13, 13}, "дом", {10, 10}},
             Case{"caret inside a word", u"Мы видели дом рядом.\r", {11, 11}, "дом", {10, 10}},
             Case{"caret inside a hyphenated compound",
                  u"Ветер с северо-запада дул.\r",
                  {16, 16},
                  "северо-запада",
                  {8, 8}},
             Case{"a selected abbreviation ends before the blank",
                  u"Это т.е. слово.\r",
                  {4, 14},
                  "т.е.",
                  {4, 8}},
             Case{"70 letters are cut to 62",
                  u"Слово " + seventy + u" длинное.\r",
                  {6, 76},
                  std::string(62 * 2, 0),
                  {6, 68}},
             Case{"a typographic apostrophe becomes the plain one",
                  u"Он д\u2019Артаньян.\r",
                  {3, 13},
                  "д'Артаньян",
                  {3, 13}},
             Case{"no letter: the selection stays", u"Число 1234 тут.\r", {6, 10}, "1234", {6, 10}},
         }) {
        SCOPED_TRACE(c.name);
        stand.SetText(c.text);
        ASSERT_EQ(host->AutoOpen(3), 1);
        stand.Doc().selection = c.selection;
        fake.Reset();
        Run("VELT_WordForms");
        // The 124 zero bytes in the table are a mark for 62 times "ж", which takes two bytes in
        // UTF-8; the real text is built here.
        if (c.shown.size() == 62 * 2 && c.shown[0] == 0) {
            std::string ж62;
            for (int i = 0; i < 62; ++i)
                ж62 += "ж";
            EXPECT_EQ(Shown(), ж62);
        } else {
            EXPECT_EQ(Shown(), c.shown);
        }
        EXPECT_EQ(stand.Doc().selection.start, c.after.start);
        EXPECT_EQ(stand.Doc().selection.end, c.after.end);
        ASSERT_EQ(host->AutoRemove(), 1);
    }
}

TEST_F(WordFormsInWord, AnEnglishSentenceOpensTheEnglishDictionaries) {
    stand.SetText(u"Он сказал: the houses are old.\r");
    // English starts at 11, the first letter of "the". The caret at 17 lies in that stretch, so
    // its language must win over the Russian that SetUp gave the selection.
    stand.Doc().languages = {{0, u"Russian"}, {11, u"English (US)"}};
    ASSERT_EQ(host->AutoOpen(3), 1);
    stand.Doc().selection = {17, 17}; // in "houses"
    fake.Reset();
    Run("VELT_WordForms");
    EXPECT_EQ(fake.Log().rfind("Create 603 1033 1033 0;Initialize;Open 1 C:\\dict\\en.lex;", 0), 0u)
        << fake.Log();
    EXPECT_EQ(Shown(), "houses");
    ASSERT_EQ(host->AutoRemove(), 1);
}

TEST_F(WordFormsInWord, TextOfNoLanguageEndsTheCommandWithoutAMessage) {
    stand.SetText(u"Мы видели дом.\r");
    stand.selectionLanguage = u"(no proofing)";
    stand.wordWindow = 0;
    ASSERT_EQ(host->AutoOpen(3), 1);
    stand.Doc().selection = {11, 11};
    fake.Reset();
    velt::test::DialogScript script;
    // Closes a message should one appear, so that the test fails on sawDialog and does not hang in
    // Run.
    script.steps = {[](HWND dialog) {
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    velt::test::RunDialogScript(&script, 1500, 50, [&] {
        Run("VELT_WordForms");
        return 0;
    });
    EXPECT_FALSE(script.sawDialog);
    EXPECT_EQ(fake.Log(), ""); // no engine was opened
    // A word shown from this caret would have moved it to 10, the start of "дом".
    EXPECT_EQ(stand.Doc().selection.start, 11);
    ASSERT_EQ(host->AutoRemove(), 1);
}

TEST_F(WordFormsInWord, AFailureIsShownWithItsTextAndTheLanguagesName) {
    struct Case {
        const char* name;
        // Tested for null alone; the text itself is not used.
        const char* engine; // the registered engine; none: not installed
        int failOpen;       // the main dictionary's answer
        std::wstring text;
    };
    // The order of the cases matters: the second registers an engine for 1058, and the first needs
    // there to be none. A missing component has a sentence of its own, while other codes are given
    // with their number and text.
    for (const Case& c : {
             Case{"not installed", nullptr, 0,
                  L"Component is not installed for Ukrainian (Ukraine)."},
             Case{"file not found", "fake", 55,
                  L"Internal error 55 (File not found) for Ukrainian (Ukraine)."},
         }) {
        SCOPED_TRACE(c.name);
        if (c.engine) fake.RegisterFor(registration, 1058); // the first case finds none
        stand.SetText(u"Це хата.\r");
        stand.selectionLanguage = u"Ukrainian";
        // The language of Word's interface, which the caption and message follow. The language
        // named in the message is that of the text, Ukrainian.
        stand.languageName = u"English (US)";
        stand.wordWindow = 0; // the message's owner: no window of the stand's
        ASSERT_EQ(host->AutoOpen(3), 1);
        stand.Doc().selection = {4, 4};
        fake.Reset();
        // Set after Reset, and for the first Open, the main dictionary, whose failure ends the
        // command. A 0 leaves the engine unscripted.
        if (c.failOpen) fake.Script("Open", 1, c.failOpen);
        velt::test::DialogScript script;
        std::wstring caption;
        std::wstring text;
        script.steps = {[&](HWND dialog) {
            wchar_t buffer[512] = {};
            GetWindowTextW(dialog, buffer, 512);
            caption = buffer;
            GetDlgItemTextW(dialog, kMessageTextId, buffer, 512);
            text = buffer;
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return true;
        }};
        velt::test::RunDialogScript(&script, 20000, 50, [&] {
            Run("VELT_WordForms");
            return 0;
        });
        // Checked first, because without a dialog both strings stay empty and the comparisons
        // below would not tell why.
        EXPECT_TRUE(script.sawDialog);
        EXPECT_EQ(caption, L"Word forms"); // English Word
        EXPECT_EQ(text, c.text);
        ASSERT_EQ(host->AutoRemove(), 1);
    }
}

} // namespace
