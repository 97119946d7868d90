// The commands that hand work to other programs: the dictionary viewer started with the word's
// bytes as digits, the setup program and its failure message, the grammar handbook through HTML
// Help; each with its program or file missing.
#include "base/ui/messagedialog.h"
#include "testsupport/dialogscript.h"
#include "word/docaddin/tests/host/docaddinhost.h"
#include "word/docaddin/win32/runcmds.h"

namespace {

using docaddintest::DocaddinHost;

class Programs : public DocaddinHost {
protected:
    // The path is quoted because it may hold blanks; the digits follow /w with no blank between.
    std::string Viewer() const { return "\"" + folder.Path() + "lexviewer.exe\" /w"; }
};

TEST_F(Programs, TheViewerGetsTheWordOrTheSelectionAsTwoDigitsAByte) {
    Register();
    Attach("Verdalis");
    stand.selectionLanguage = u"Russian";
    struct Case {
        const char* name;
        std::u16string text;
        wordstand::Range selection;
        std::string digits;
    };
    // Caret 16 stands inside "рядом" (14 to 18), and the whole word is sent: in code page 1251 р
    // is F0 and я is FF. The second selection gives nine bytes for ten characters: the paragraph
    // mark is dropped, the trailing blank stays as 20.
    for (const Case& c : {
             Case{"caret inside five letters", u"Мы видели дом рядом.\r", {16, 16}, "f0ffe4eeec"},
             Case{"a selection over a paragraph mark",
                  u"дом\rрядом стоит.\r",
                  {0, 10},
                  "e4eeecf0ffe4eeec20"},
         }) {
        SCOPED_TRACE(c.name);
        stand.SetText(c.text);
        ASSERT_EQ(host->AutoOpen(3), 1);
        stand.Doc().selection = c.selection;
        // Drops the line recorded by the case before, so that Recorded answers for this run.
        folder.Remove("lexviewer.exe.cmdline");
        Run("VELT_Verdalis");
        EXPECT_EQ(folder.Recorded("lexviewer.exe"), Viewer() + c.digits);
        ASSERT_EQ(host->AutoRemove(), 1);
    }
}

TEST_F(Programs, A300CharacterSelectionFillsTheLineWithWholeBytes) {
    Register();
    Attach("Verdalis");
    stand.SetText(std::u16string(300, u'a') + u"\r");
    ASSERT_EQ(host->AutoOpen(3), 1);
    stand.Doc().selection = {0, 300};
    Run("VELT_Verdalis");
    const std::string line = folder.Recorded("lexviewer.exe");
    ASSERT_LE(line.size(), 259u);
    const std::string digits = line.substr(Viewer().size());
    // Two digits make a byte, so an odd place left over stays unused: after a prefix of 60
    // characters 199 are free, and 198 digits, 99 bytes, are sent.
    EXPECT_EQ(digits.size(), (259 - Viewer().size()) / 2 * 2);
    EXPECT_EQ(digits.find_first_not_of("61"), std::string::npos);
    ASSERT_EQ(host->AutoRemove(), 1);
}

TEST_F(Programs, WithoutTheViewerOrTheFolderNothingStarts) {
    Attach("Verdalis");
    stand.SetText(u"дом\r");
    ASSERT_EQ(host->AutoOpen(3), 1); // no installation folder: the command is not made
    EXPECT_EQ(Toolbar(u"VELT"), nullptr);
    Run("VELT_Verdalis");
    ASSERT_EQ(host->AutoRemove(), 1);
    Register();
    folder.Remove("lexviewer.exe");
    ASSERT_EQ(host->AutoOpen(3), 1);
    // Counted after AutoOpen, whose own calls to Word would otherwise hide whether Run made one.
    const size_t calls = stand.log.size();
    Run("VELT_Verdalis"); // 55 before Word is asked anything
    EXPECT_EQ(stand.log.size(), calls);
    ASSERT_EQ(host->AutoRemove(), 1);
    EXPECT_EQ(folder.Recorded("lexviewer.exe", 300), "");
}

TEST_F(Programs, SetupStartsTheConfiguratorOrSaysItCannot) {
    Attach("Setup");
    stand.wordWindow = 0; // the message's owner: no window of the stand's
    ASSERT_EQ(host->AutoOpen(3), 1);
    Run("VELT_Setup");
    EXPECT_EQ(folder.Recorded("configurator.exe"), "\"" + folder.Path() + "configurator.exe\"");

    folder.Remove("configurator.exe");
    velt::test::DialogScript script;
    std::wstring caption;
    std::wstring text;
    // Both texts are read before OK is posted, since the dialog is gone afterwards. Posting lets
    // this step return before the dialog handles the button.
    script.steps = {[&](HWND dialog) {
        wchar_t buffer[512] = {};
        GetWindowTextW(dialog, buffer, 512);
        caption = buffer;
        GetDlgItemTextW(dialog, kMessageTextId, buffer, 512);
        text = buffer;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    // Run does not return while the message is open, so it runs under the script that closes it.
    velt::test::RunDialogScript(&script, 20000, 50, [&] {
        Run("VELT_Setup");
        return 0;
    });
    EXPECT_TRUE(script.sawDialog);
    EXPECT_EQ(caption, L"VELT Setup");
    const std::string folderPath = folder.Path();
    EXPECT_EQ(text, L"Cannot execute program\n\"" +
                        std::wstring(folderPath.begin(), folderPath.end()) + L"configurator.exe\"");
    ASSERT_EQ(host->AutoRemove(), 1);
}

TEST_F(Programs, TheHandbookNeedsItsFileAndAnswersByTheHelpWindow) {
    Register();
    Attach("Tutorial");
    ASSERT_EQ(host->AutoOpen(3), 1); // "Tutorial.chm" missing: not made
    EXPECT_EQ(Toolbar(u"VELT"), nullptr);
    ASSERT_EQ(host->AutoRemove(), 1);
    folder.Touch("Tutorial.chm");
    ASSERT_EQ(host->AutoOpen(3), 1);
    ASSERT_NE(Toolbar(u"VELT"), nullptr);
    EXPECT_EQ(Toolbar(u"VELT")->buttons, std::vector<std::u16string>{u"VELT_Tutorial"});
    ASSERT_EQ(host->AutoRemove(), 1);

    // The command's own answer: 0 exactly when HTML Help opened a window.
    CVELT_ICmd* help = nullptr;
    const std::string file = folder.Path() + "Tutorial.chm";
    // Made directly and not through the toolbar, so that the code Execute returns can be read.
    ASSERT_EQ(CreateHelpCmd(nullptr, &help, file.c_str(), nullptr, 0), VELT_OK);
    const tagVELTErrorCode code = help->Execute();
    HWND window = FindWindowA("HH Parent", nullptr);
    // Either outcome passes, as long as the code and the window agree.
    EXPECT_EQ(code == VELT_OK, window != nullptr) << code;
    if (window) DestroyWindow(window);
    help->Release();
}

} // namespace
