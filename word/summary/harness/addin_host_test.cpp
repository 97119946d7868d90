// abstracter.wll opened and closed as Word does it, this program playing Word over the stand-in:
// the macro and its Tools menu item for the 8-bit and the UTF-16 Word, the classes and bitmaps of
// the first open kept until the last remove, and opens that fail.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/writers/scratch.h"
#include "testsupport/regkeys.h"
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

// The dialog font from a copy of one of Wine's Cyrillic bitmap fonts, named as the add-in's.
class DialogFont : public AddInHost {
protected:
    static constexpr char kKey[] = "SOFTWARE\\Tervalonic\\Summary";
    void SetUp() override {
        AddInHost::SetUp();
        const std::filesystem::path wine = "/usr/share/wine/fonts/sserifer.fon";
        if (!std::filesystem::exists(wine)) GTEST_SKIP() << "no Wine bitmap font at " << wine;
        std::filesystem::copy_file(wine, scratch.path() / "VSSrf204.fon");
        velt::test::SetString(HKEY_LOCAL_MACHINE, kKey, "Dir", scratch.path().string());
        font = (scratch.path() / "VSSrf204.fon").string();
    }
    void TearDown() override {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "Dir");
            RegCloseKey(key);
        }
    }
    // Whether the file is in the system's font table: taken out to see, and put back.
    bool InFontTable() const {
        if (!RemoveFontResourceA(font.c_str())) return false;
        EXPECT_NE(AddFontResourceA(font.c_str()), 0);
        return true;
    }

    velt::test::ScratchDir scratch;
    std::string font;
};

TEST_F(DialogFont, IsAddedAtTheFirstOpenAndRemovedAtTheLastClose) {
    EXPECT_FALSE(InFontTable());
    ASSERT_EQ(host.AutoOpen(1), 1);
    EXPECT_TRUE(InFontTable());
    ASSERT_EQ(host.AutoOpen(1), 1);
    EXPECT_EQ(host.AutoRemove(), 0);
    EXPECT_TRUE(InFontTable()) << "one open is still counted";
    EXPECT_EQ(host.AutoRemove(), 0);
    EXPECT_FALSE(InFontTable());
}

TEST_F(DialogFont, AMissingFileOrFolderStillOpens) {
    std::filesystem::remove(font);
    ASSERT_EQ(host.AutoOpen(1), 1);
    EXPECT_EQ(Registered(), 4);
    EXPECT_EQ(host.AutoRemove(), 0);
    velt::test::SetString(HKEY_LOCAL_MACHINE, kKey, "Dir", "");
    ASSERT_EQ(host.AutoOpen(1), 1);
    EXPECT_EQ(host.AutoRemove(), 0);
}

} // namespace
