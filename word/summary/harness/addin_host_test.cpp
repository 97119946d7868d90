// abstracter.wll opened and closed as Word does it, this program playing Word over the stand-in:
// the macro and its Tools menu item for the 8-bit and the UTF-16 Word, the classes and bitmaps of
// the first open kept until the last remove, and opens that fail.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testsupport/wordstand/wordhost.h"
#include "testsupport/wordstand/wordstand.h"
#include "word/layer/wordfields.h"

namespace {

using wordstand::WordHost;
using wordstand::WordStand;

constexpr const char* kClasses[] = {"AS_BMPRadioButton", "AS_IconButton", "AS_PercentControl",
                                    "AS_PercentLine"};
constexpr int16_t kMenuItemCommand = 433;

class AddInHost : public ::testing::Test {
protected:
    AddInHost() {
        stand.menuNames[{0, 6}] = u"Tools";
        stand.languageName = u"Russian";
    }
    void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }

    int Registered() const {
        int count = 0;
        WNDCLASSA cls;
        for (const char* name : kClasses)
            count += GetClassInfoA(host.Module(), name, &cls) ? 1 : 0;
        return count;
    }

    WordStand stand;
    WordStand::Scope scope{stand};
    WordHost host{VELT_ABSTRACTER_PATH};
};

TEST_F(AddInHost, OpenRegistersTheMacroAndTheToolsItemInBothWords) {
    for (const char16_t* version : {u"9.0", u"7.0"}) {
        SCOPED_TRACE(std::string(version[0] == u'9' ? "9.0" : "7.0"));
        WordStand word;
        WordStand::Scope current(word);
        word.versionText = version;
        word.menuNames[{0, 6}] = u"Сервис";
        ASSERT_EQ(host.AutoOpen(12), 1);
        ASSERT_EQ(word.macros.size(), 1u);
        EXPECT_EQ(word.macros[0], (std::pair<int16_t, std::u16string>{12, u"VELTAutoSummary"}));
        ASSERT_EQ(word.macroDescriptions.size(), 1u);
        EXPECT_EQ(word.macroDescriptions[0], u"Создает аннотацию активного документа");
        ASSERT_EQ(word.menus[u"Сервис"].size(), 1u);
        EXPECT_EQ(word.menus[u"Сервис"][0].text, u"ВЕЛТ А&ннотация...");
        EXPECT_EQ(word.menus[u"Сервис"][0].macro, u"VELTAutoSummary");
        const wordstand::LoggedCall* item = word.Last(kMenuItemCommand);
        ASSERT_NE(item, nullptr);
        bool atFour = false;
        for (const wordstand::LoggedArg& a : item->args)
            atFour = atFour || (a.field == field::Position && a.value == 4);
        EXPECT_TRUE(atFour);
        // The UTF-16 object from 8.0 on, 8-bit records before.
        bool wide = false;
        for (const wordstand::LoggedArg& a : item->args)
            wide = wide || !a.wide.empty();
        EXPECT_EQ(wide, version[0] == u'9');
        EXPECT_EQ(Registered(), 4);
        EXPECT_EQ(host.AutoRemove(), 0);
        EXPECT_EQ(Registered(), 0);
    }
}

TEST_F(AddInHost, TheFirstOpenMakesTheClassesAndTheLastRemoveGivesThemBack) {
    ASSERT_EQ(host.AutoOpen(1), 1);
    ASSERT_EQ(host.AutoOpen(1), 1);
    EXPECT_EQ(Registered(), 4);
    EXPECT_EQ(host.AutoRemove(), 0);
    EXPECT_EQ(Registered(), 4) << "one open is still counted";
    EXPECT_EQ(host.AutoRemove(), 0);
    EXPECT_EQ(Registered(), 0);
    // A remove past the count changes nothing, and a new open starts afresh.
    EXPECT_EQ(host.AutoRemove(), 0);
    EXPECT_EQ(host.AutoOpen(1), 1);
    EXPECT_EQ(Registered(), 4);
    EXPECT_EQ(host.AutoRemove(), 0);
}

TEST_F(AddInHost, AFailedFirstOpenLeavesNothingAndTheNextOneSucceeds) {
    stand.FailCall(kMenuItemCommand, 1, 5003);
    EXPECT_EQ(host.AutoOpen(3), 0);
    EXPECT_EQ(Registered(), 0);
    EXPECT_EQ(host.AutoOpen(3), 1);
    EXPECT_EQ(Registered(), 4);
    // A later open refused by Word leaves the first one's classes for its own remove.
    stand.FailCall(kMenuItemCommand, 3, 5003);
    EXPECT_EQ(host.AutoOpen(3), 0);
    EXPECT_EQ(Registered(), 4);
    EXPECT_EQ(host.AutoRemove(), 0);
    EXPECT_EQ(Registered(), 0);
}

} // namespace
