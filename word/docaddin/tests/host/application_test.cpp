// docaddin.wll's application object as Word uses it: the interface language, the "Attached"
// switches at their three levels, the registration of macros, menu items and the toolbar, the
// macros before and after, and the road of hosts without Word.
#include "word/docaddin/tests/host/docaddinhost.h"

#include <vector>

#include "base/ui/messagedialog.h"
#include "testsupport/dialogscript.h"

namespace {

using docaddintest::DocaddinHost;

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class Application : public DocaddinHost {};

// A missing toolbar and one without buttons both give an empty list, so a comparison with an empty
// list does not tell them apart.
std::vector<std::u16string> Buttons(const wordstand::Toolbar* toolbar) {
    return toolbar ? toolbar->buttons : std::vector<std::u16string>{};
}

TEST_F(Application, RussianWordWithoutSettingsGetsNoCommandAndLosesItsToolbar) {
    stand.languageName = u"Russian";
    // The toolbar exists before AutoOpen, so its absence afterwards shows that it was removed, not
    // merely that none was made.
    stand.toolbars = {{u"VELT", {u"VELT_Verdalis"}}};
    Register();
    ASSERT_EQ(host->AutoOpen(3), 1);
    EXPECT_EQ(Toolbar(u"VELT"), nullptr);
    EXPECT_TRUE(stand.macros.empty());
    // Counted after AutoOpen, so that only calls made by the macro runs below can change the
    // number.
    const size_t calls = stand.log.size();
    for (const char* macro : docaddintest::kMacroNames)
        Run(macro);
    for (const char* macro : {"WORDVANE_Verdalis", "WORDVANE_Setup", "WORDVANE_WordForms"})
        Run(macro);
    EXPECT_EQ(stand.log.size(), calls); // no command ran
    EXPECT_EQ(folder.Recorded("configurator.exe", 300), "");
    EXPECT_EQ(host->AutoRemove(), 1);
}

TEST_F(Application, TheInterfaceLanguageFollowsWordOrUiLid) {
    struct Case {
        const char* name;
        std::u16string wordLanguage;
        const char* uiLid; // none: not set
        std::u16string description;
    };
    // Only the Paradigm command is attached, so its one description shows the language chosen. A
    // numeric UI LID overrides Word's own language: 1058 gives Ukrainian in a Russian Word. An
    // unreadable one does not fall back to Word's language but gives English.
    for (const Case& c : {
             Case{"Russian Word", u"Russian", nullptr, u"Формы слова"},
             Case{"French Word gives English", u"French", nullptr, u"Word forms"},
             Case{"German Word", u"German", nullptr, u"Wortformen"},
             Case{"UI LID 1058 gives Ukrainian", u"Russian", "1058", u"Форми слова:"},
             Case{"UI LID not a number gives English", u"Russian", "abc", u"Word forms"},
         }) {
        SCOPED_TRACE(c.name);
        // Local to one pass of the loop, and destroyed only after the AutoRemove at its end.
        velt::test::SuiteRegistration settings;
        settings.Dword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt WLL\\Paradigm", "Attached",
                       1);
        if (c.uiLid)
            settings.String(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt WLL", "UI LID",
                            c.uiLid);
        // A fresh stand drops the previous case's macros, so that index 0 below is this case's
        // description. It drops the menu name as well, which therefore has to be set again.
        stand = wordstand::WordStand{};
        stand.menuNames[{0, 6}] = u"Tools";
        stand.languageName = c.wordLanguage;
        ASSERT_EQ(host->AutoOpen(3), 1);
        ASSERT_EQ(stand.macroDescriptions.size(), 1u);
        EXPECT_EQ(stand.macroDescriptions[0], c.description);
        ASSERT_EQ(host->AutoRemove(), 1);
    }
}

TEST_F(Application, TheAttachedSwitchesDecideAtThreeLevels) {
    struct Level {
        const char* level; // "" the command's key, "\\Word", "\\Word\\8.0"...
        DWORD value;
    };
    struct Case {
        const char* name;
        std::vector<Level> levels;
        bool text = false; // "Attached" stored as the text "1"
        bool on;
    };
    // A 0 in the general key or in this version's key turns the command off, whatever the other
    // levels say. Without such a 0, a 1 in the general key or in the Word key is enough. A key for
    // version 11.0 has no effect here, because the stand counts as 8.0.
    for (const Case& c : {
             Case{"general on", {{"", 1}}, false, true},
             Case{"Word level alone", {{"\\Word", 1}}, false, true},
             Case{"this version off", {{"", 1}, {"\\Word\\8.0", 0}}, false, false},
             Case{"another version off", {{"", 1}, {"\\Word\\11.0", 0}}, false, true},
             Case{"general off wins", {{"", 0}, {"\\Word", 1}}, false, false},
             Case{"text ignored", {}, true, false},
             Case{"nothing set", {}, false, false},
         }) {
        SCOPED_TRACE(c.name);
        velt::test::SuiteRegistration switches;
        for (const Level& level : c.levels)
            switches.Dword(HKEY_LOCAL_MACHINE,
                           std::string("SOFTWARE\\Tervalonic\\Velt WLL\\Paradigm") + level.level,
                           "Attached", level.value);
        // The same value name with a string type: the command stays off, just as when nothing is
        // set.
        if (c.text)
            switches.String(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt WLL\\Paradigm",
                            "Attached", "1");
        stand = wordstand::WordStand{};
        stand.menuNames[{0, 6}] = u"Tools";
        ASSERT_EQ(host->AutoOpen(3), 1);
        // The command's button stands for the command itself; when it is off, a toolbar that was
        // never made reads as an empty list.
        EXPECT_EQ(Buttons(Toolbar(u"VELT")), c.on ? std::vector<std::u16string>{u"VELT_WordForms"}
                                                  : std::vector<std::u16string>{});
        ASSERT_EQ(host->AutoRemove(), 1);
    }
}

// The hyphenate command is not made yet: its macro and menu item stay out with it.
TEST_F(Application, AllAttachedRegistersTheMadeCommandsWithTheirMenuItemAndPictureButtons) {
    Register();
    folder.Touch("Tutorial.chm");
    AttachAll();
    ASSERT_EQ(host->AutoOpen(3), 1);
    std::vector<std::u16string> macros;
    for (const auto& [context, name] : stand.macros)
        macros.push_back(name);
    // The order counts as well as the names, since whole vectors are compared.
    EXPECT_EQ(macros, (std::vector<std::u16string>{u"VELT_Verdalis", u"VELT_Tutorial",
                                                   u"VELT_WordForms", u"VELT_Setup"}));
    EXPECT_EQ(stand.macroDescriptions[0], u"VELT Verdalis Dictionary");
    const auto& items = stand.menus[u"Tools"];
    // An assertion that ends the test, because the lines below read the first item and must not do
    // so on an empty list.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].macro, u"VELT_Verdalis");
    EXPECT_EQ(items[0].text, u"VELT Verdalis Dictionary");
    // The hyphenate command has no button; the other four have their pictures.
    EXPECT_EQ(Buttons(Toolbar(u"VELT")),
              (std::vector<std::u16string>{u"VELT_Verdalis", u"VELT_Tutorial", u"VELT_WordForms",
                                           u"VELT_Setup"}));
    EXPECT_EQ(stand.pastedImages.size(), 4u);
    ASSERT_EQ(host->AutoRemove(), 1);
}

TEST_F(Application, AddInInitMakesItsThreeCommandsOnceAndNotTheViewer) {
    Register();
    // Both calls must answer 0: repeating the initialisation is allowed and is no error.
    EXPECT_EQ(AddInInit(), 0);
    EXPECT_EQ(AddInInit(), 0);
    Run("VELT_Verdalis"); // made inside Word only
    EXPECT_EQ(folder.Recorded("lexviewer.exe", 500), "");
    Run("VELT_Setup");
    // The expected text is a single command line, with the quotes around the full path as part of
    // it.
    EXPECT_EQ(folder.Recorded("configurator.exe"), "\"" + folder.Path() + "configurator.exe\"");
}

// A second initialisation keeps the font the first one made: the setup command made then still
// shows its message in a font that exists.
TEST_F(Application, AddInInitAgainKeepsTheFontItsCommandsHold) {
    Setting("UI Font", "");
    EXPECT_EQ(AddInInit(), 0);
    EXPECT_EQ(AddInInit(), 0);
    // With the program gone, the setup command cannot start it and shows its message instead,
    // which is the dialog the script waits for.
    folder.Remove("configurator.exe");
    velt::test::DialogScript script;
    bool fontExists = false;
    script.steps = {[&](HWND dialog) {
        const auto font =
            reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, kMessageTextId, WM_GETFONT, 0, 0));
        LOGFONTW record{};
        // A non-null handle is not enough, as a deleted font leaves its old value in the control;
        // GetObjectW returns 0 for a handle that no longer names an object.
        fontExists = font && GetObjectW(font, sizeof record, &record) != 0;
        // Posted, not sent, so this step returns before the dialog handles OK and closes.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    velt::test::RunDialogScript(&script, 20000, 50, [&] {
        Run("VELT_Setup");
        return 0;
    });
    // Checked separately because fontExists also stays false when no dialog appears.
    EXPECT_TRUE(script.sawDialog);
    EXPECT_TRUE(fontExists);
}

TEST_F(Application, ARegistrationErrorAnswers0AndTheMacrosStillRun) {
    Register();
    Attach("Setup");
    // The failure is set up before AutoOpen, so it strikes during registration.
    stand.FailCall(33173, 0, 4321); // the toolbar count
    EXPECT_EQ(host->AutoOpen(3), 0);
    // Runs although AutoOpen answered 0: the command object outlives the failed registration.
    Run("WORDVANE_Setup");
    EXPECT_EQ(folder.Recorded("configurator.exe"), "\"" + folder.Path() + "configurator.exe\"");
    // Removal must still succeed after an opening that reported failure.
    ASSERT_EQ(host->AutoRemove(), 1);
}

} // namespace
