// The registration's four passes over the stand-in, with texts and bitmaps of the test's own:
// docaddin's tables in both interface languages, a second run and a switched-off command, the
// records that are ignored, positions and menus, texts cut to their rooms, and the failures that
// stop it or do not.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "testsupport/wordstand/wordstand.h"
#include "word/addin/registercommands.h"
#include "word/layer/wordbasicobject.h"

namespace {

using wordstand::ToBytes;

// Texts by (id, language) in code page 1251, bitmaps by id; what was loaded and freed.
class FakeResources : public WllResources {
public:
    std::map<std::pair<int32_t, uint16_t>, std::string> texts;
    std::set<int16_t> bitmaps;
    std::vector<int16_t> loaded;
    int freed = 0;

    // Keeps the contract of WllResources: size 0 writes nothing, an unknown id gives an empty
    // text, and a long one is cut to size - 1 bytes. `copy` adds no terminator, so it is written
    // separately; 300 characters into a room of 256 leave 255 and the NUL.
    void LoadText(int32_t id, uint16_t language, char* buffer, size_t size) override {
        if (size == 0) return;
        auto it = texts.find({id, language});
        const std::string text = it == texts.end() ? "" : it->second;
        const size_t n = std::min(text.size(), size - 1);
        text.copy(buffer, n);
        buffer[n] = 0;
    }
    // The address of `token_` serves as a non-null handle that is never read through. It is the
    // same for each id, so frees can be counted but not matched to a particular bitmap. A failed
    // load is not recorded in `loaded`.
    void* LoadBitmap(int16_t id) override {
        if (!bitmaps.count(id)) return nullptr;
        loaded.push_back(id);
        return &token_;
    }
    void FreeBitmap(void* bitmap) override {
        EXPECT_EQ(bitmap, &token_);
        ++freed;
    }

private:
    int token_ = 0;
};

// docaddin's tables.
const WllCommandRecord kCommands[] = {
    {0, "VELT_HyphAll", 130},   {1, "VELT_Verdalis", 162}, {2, "VELT_Tutorial", 194},
    {3, "VELT_WordForms", 209}, {4, "VELT_Setup", 225},
};
// Menu number 6 splits into hundreds 0 and remainder 6, the key (0, 6) under which the fixture
// names the menu "Tools".
const WllMenuRecord kMenus[] = {{0, 6, 5, 0, 129}, {1, 6, 6, 0, 161}};
const WllToolbarRecord kToolbars[] = {{0, "VELT"}};
// Commands 1 to 4 have a button and command 0 has none. Faces and caption ids are 0, so the
// pictures come from the bitmaps alone.
const WllButtonRecord kButtons[] = {
    {1, 0, 1, 0, 2030, 0}, {2, 0, 2, 0, 109, 0}, {3, 0, 3, 0, 111, 0}, {4, 0, 4, 0, 110, 0}};
constexpr uint16_t kAddInId = 7;

class RegisterTest : public ::testing::Test {
protected:
    wordstand::WordStand stand;
    wordstand::WordStand::Scope scope{stand};
    FakeResources resources;
    // An owned reference, created in SetUp and released in TearDown; replacing the stand within a
    // test keeps this same object.
    CVELT_IWordBasic* word = nullptr;

    void SetUp() override {
        ASSERT_EQ(CreateWordBasicForVersion(nullptr, &word), VELT_OK);
        (void)word->SetCodePage(1251); // the previous one, 0
        stand.menuNames[{0, 6}] = u"Tools";
        const struct {
            int32_t id;
            std::u16string english, russian;
        } texts[] = {
            {130, u"Hyphenates Document", u"Расстановка переносов в документе"},
            {162, u"VELT Verdalis Dictionary", u"Толковый словарь ВЕЛТ"},
            {194, u"Grammar handbook", u"Грамматический справочник по русскому языку"},
            {209, u"Word forms", u"Формы слова"},
            {225, u"Run VELT Setup", u"Вызов ВЕЛТ Setup"},
            {129, u"VELT Hyphenation...", u"ВЕЛТ Расстановка переносов..."},
            {161, u"VELT Verdalis Dictionary", u"Толковый словарь ВЕЛТ"},
        };
        for (const auto& t : texts) {
            resources.texts[{t.id, 1033}] = ToBytes(t.english, 1251);
            resources.texts[{t.id, 1049}] = ToBytes(t.russian, 1251);
        }
        resources.bitmaps = {2030, 109, 111, 110};
        // Drops whatever the setup itself logged, so the call counts in the tests begin at zero.
        stand.log.clear();
    }
    void TearDown() override { word->Release(); }

    // WllTables holds only a pointer to the command ids, so the list is kept in `ids_`. A later
    // call overwrites it, and tables returned earlier must not be used after that.
    WllTables Docaddin(const std::vector<int32_t>& on) {
        ids_ = on;
        const WllTables t{.commandIds = ids_.data(),
                          .commandIdCount = static_cast<int32_t>(ids_.size()),
                          .commands = kCommands,
                          .commandCount = 5,
                          .menus = kMenus,
                          .menuCount = 2,
                          .toolbars = kToolbars,
                          .toolbarCount = 1,
                          .buttons = kButtons,
                          .buttonCount = 4};
        return t;
    }
    int16_t Run(const WllTables& tables, uint16_t language = 1049) {
        return RegisterWordCommandsWith(word, kAddInId, language, tables, resources);
    }
    // An absent toolbar and one without buttons both give an empty list; a test that must tell
    // them apart has to look at `stand.toolbars`.
    std::vector<std::u16string> Buttons(const char16_t* toolbar = u"VELT") const {
        for (const auto& t : stand.toolbars)
            if (t.name == toolbar) return t.buttons;
        return {};
    }
    // The positional integers of each logged call of a command.
    std::vector<std::vector<int64_t>> Positionals(uint16_t command) const {
        // One inner list per call, in log order, even when it stays empty. Arguments with a field
        // number or a text are skipped, so an index here is not the argument's index in
        // `call.args`.
        std::vector<std::vector<int64_t>> all;
        for (const auto& call : stand.log) {
            if (call.command != command) continue;
            std::vector<int64_t> values;
            for (const auto& arg : call.args)
                if (arg.field == 0 && !arg.hasText) values.push_back(arg.value);
            all.push_back(values);
        }
        return all;
    }

private:
    std::vector<int32_t> ids_;
};

TEST_F(RegisterTest, DocaddinsTablesAllOnRegisterMacrosMenuItemsAndPictureButtons) {
    for (uint16_t language : {1049, 1033}) {
        SCOPED_TRACE(language);
        // A fresh stand also forgets the menu name given in SetUp, so it is set again before the
        // run; the bitmap records are reset for the same reason, to count one language at a time.
        stand = wordstand::WordStand{};
        stand.menuNames[{0, 6}] = u"Tools";
        resources.loaded.clear();
        resources.freed = 0;
        ASSERT_EQ(Run(Docaddin({0, 1, 2, 3, 4}), language), 0);
        ASSERT_EQ(stand.macros.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(stand.macros[i].first, kAddInId);
            EXPECT_EQ(stand.macros[i].second, wordstand::FromBytes(kCommands[i].macroName, 1251));
            const std::pair<int32_t, uint16_t> key{kCommands[i].descriptionStringId, language};
            // The stand's UTF-16 text goes back to 1251 bytes for the comparison, because the
            // resources hold bytes. In the first turn this proves the Russian text, in the second
            // the English one.
            EXPECT_EQ(ToBytes(stand.macroDescriptions[i], 1251), resources.texts[key]);
        }
        const auto& items = stand.menus[u"Tools"];
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].macro, u"VELT_HyphAll");
        EXPECT_EQ(ToBytes(items[1].text, 1251), (resources.texts[{161, language}]));
        EXPECT_EQ(Buttons(), (std::vector<std::u16string>{u"VELT_Verdalis", u"VELT_Tutorial",
                                                          u"VELT_WordForms", u"VELT_Setup"}));
        EXPECT_EQ(resources.loaded, (std::vector<int16_t>{2030, 109, 111, 110}));
        // As many frees as loads: a bitmap that is loaded for a button must be given back.
        EXPECT_EQ(resources.freed, 4);
        const auto adds = Positionals(33141);
        ASSERT_EQ(adds.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            // The toolbar starts empty and grows by one button at a time, so positions 1 to 4 are
            // each the next free place and none has to be clamped.
            EXPECT_EQ(adds[i][0], static_cast<int64_t>(i + 1)); // position
            EXPECT_EQ(adds[i].back(), kAddInId);
        }
        // These tables have no key code records, so command 432 is not sent; 586 is sent once, for
        // the one toolbar that has to be created.
        EXPECT_EQ(stand.Calls(432), 0);
        EXPECT_EQ(stand.Calls(586), 1);
    }
}

TEST_F(RegisterTest, ASecondRunAddsNothingAndASwitchedOffCommandLosesOnlyItsButton) {
    ASSERT_EQ(Run(Docaddin({0, 1, 2, 3, 4})), 0);
    // From here on the log covers the second run alone, which finds its toolbar and buttons in
    // place and must neither create nor add.
    stand.log.clear();
    ASSERT_EQ(Run(Docaddin({0, 1, 2, 3, 4})), 0);
    EXPECT_EQ(stand.Calls(33141), 0);
    EXPECT_EQ(stand.Calls(586), 0);
    EXPECT_EQ(Buttons().size(), 4u);

    stand.log.clear();
    const size_t macros = stand.macros.size();
    // Command 3 is left out of the list while its button from the earlier runs is still on the
    // toolbar; one removal takes it off and the other three keep their order.
    ASSERT_EQ(Run(Docaddin({0, 1, 2, 4})), 0);
    EXPECT_EQ(Buttons(),
              (std::vector<std::u16string>{u"VELT_Verdalis", u"VELT_Tutorial", u"VELT_Setup"}));
    EXPECT_EQ(stand.Calls(33140), 1);
    // Macros are registered anew at each run: four switched-on commands add four entries to those
    // already there.
    EXPECT_EQ(stand.macros.size(), macros + 4); // the switched-off macro is not unregistered
    EXPECT_EQ(stand.toolbars.size(), 1u);
}

TEST_F(RegisterTest, AnEmptyListRegistersNothingAndDeletesTheToolbar) {
    // The second toolbar is not in the tables and shows that the deletion goes by name and leaves
    // others alone.
    stand.toolbars = {{u"VELT", {u"VELT_Verdalis"}}, {u"Standard", {u"FileOpen"}}};
    ASSERT_EQ(Run(Docaddin({})), 0);
    EXPECT_TRUE(stand.macros.empty());
    EXPECT_EQ(stand.Calls(433), 0);
    ASSERT_EQ(stand.toolbars.size(), 1u);
    EXPECT_EQ(stand.toolbars[0].name, u"Standard");
    // Absent, it is not created.
    stand.log.clear();
    // The toolbar went in the run before, so this one must send neither the command that creates
    // it nor a second deletion.
    ASSERT_EQ(Run(Docaddin({})), 0);
    EXPECT_EQ(stand.Calls(586), 0);
    EXPECT_EQ(stand.Calls(323), 0);
}

TEST_F(RegisterTest, RecordsWithoutACommandAreIgnoredAndPositionsAndMenusAreWordsOwn) {
    // Command 1 is switched on and has a record in `kCommands`; 9 is switched on without one. The
    // tables below mix the two to show that being in this list is not enough.
    const int32_t on[] = {1, 9};
    const WllMenuRecord menus[] = {{1, 2, 1, 0, 161}, {1, 106, 1, 0, 161}, {9, 6, 1, 0, 161}};
    const WllToolbarRecord toolbars[] = {{0, "VELT"}, {1, "Orphans"}};
    const WllButtonRecord buttons[] = {
        {1, 0, 9, 0, 2030, 0}, {9, 0, 1, 5, 0, 0}, {9, 1, 1, 5, 0, 0}};
    // Three cases: 1 is switched on and has a record, 9 has no record, and 2 has a record but is
    // not switched on.
    const WllCommandCodeRecord codes[] = {{1, 65}, {9, 66}, {2, 67}};
    const WllTables t{.commandIds = on,
                      .commandIdCount = 2,
                      .commands = kCommands,
                      .commandCount = 5,
                      .codes = codes,
                      .codeCount = 3,
                      .menus = menus,
                      .menuCount = 3,
                      .toolbars = toolbars,
                      .toolbarCount = 2,
                      .buttons = buttons,
                      .buttonCount = 3};
    // Three buttons that are not in the tables are already there. They must stay, and they push
    // the new button to the end.
    stand.toolbars = {{u"VELT", {u"A", u"B", u"C"}}};
    ASSERT_EQ(Run(t), 0);
    // Only the switched-on command with a record gets its key code.
    EXPECT_EQ(stand.Calls(432), 1);
    // Menu 2 is Word's (0, 2), 106 its (1, 6); the orphan's item is not asked for.
    EXPECT_EQ(Positionals(33088), (std::vector<std::vector<int64_t>>{{0, 2}, {1, 6}}));
    // Position 9 on three buttons is position 4; the orphan button is never looked for.
    const auto adds = Positionals(33141);
    // One call for three button records: both records of command 9 are dropped before anything is
    // sent for them.
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0][0], 4);
    EXPECT_EQ(Buttons().back(), u"VELT_Verdalis");
    // A toolbar of orphans alone is not needed.
    EXPECT_TRUE(Buttons(u"Orphans").empty());
    EXPECT_EQ(stand.Calls(586), 0);
}

TEST_F(RegisterTest, TextsAreCutToTheirRoomsAndAMissingIdGivesAnEmptyText) {
    // Longer than each room it goes into, so every text loaded from it below has to be cut.
    const std::string longText(300, 'a');
    resources.texts[{130, 1049}] = longText; // description
    resources.texts[{129, 1049}] = longText; // menu caption
    resources.texts[{500, 1049}] = longText; // button text
    resources.texts.erase({162, 1049});      // the second description
    // The menu's name comes from Word rather than from the resources, but it is read into a fixed
    // room as well and is cut in the same way.
    stand.menuNames[{0, 6}] = std::u16string(100, u'm');
    const int32_t on[] = {0, 1};
    // Neither button has a face or a bitmap, so both are text buttons; the second has caption id 0
    // and so no text to show.
    const WllButtonRecord buttons[] = {{0, 0, 1, 0, 0, 500}, {1, 0, 2, 0, 0, 0}};
    WllTables t = Docaddin({});
    t.commandIds = on;
    t.commandIdCount = 2;
    t.buttons = buttons;
    t.buttonCount = 2;
    ASSERT_EQ(Run(t), 0);
    // One less than the room, since the last byte belongs to the terminator.
    EXPECT_EQ(stand.macroDescriptions[0].size(), kWllDescriptionRoom - 1);
    EXPECT_EQ(stand.macroDescriptions[1], u"");
    ASSERT_EQ(stand.menus.size(), 1u);
    EXPECT_EQ(stand.menus.begin()->first.size(), kWllMenuNameRoom - 1);
    EXPECT_EQ(stand.menus.begin()->second[0].text.size(), kWllCaptionRoom - 1);
    // A text button carries its text cut to 255 bytes; one without a caption id an empty text.
    std::vector<std::u16string> texts;
    // The button's text may reach the stand as UTF-16 or as bytes of the code page, so whichever
    // the call carries is taken.
    for (const auto& call : stand.log)
        if (call.command == 33141)
            texts.push_back(call.args[4].wide.empty()
                                ? wordstand::FromBytes(call.args[4].text, 1251)
                                : call.args[4].wide);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].size(), kWllButtonTextRoom - 1);
    EXPECT_EQ(texts[1], u"");
}

TEST_F(RegisterTest, OnlyAFailingToolbarQueryStopsTheRegistration) {
    // The second toolbar has no buttons in these tables. It is there so that the failing query
    // below has a toolbar left to skip.
    const WllToolbarRecord toolbars[] = {{0, "VELT"}, {1, "Other"}};
    WllTables t = Docaddin({0, 1, 2, 3, 4});
    t.toolbars = toolbars;
    t.toolbarCount = 2;
    // Failing macros, menus and buttons stop nothing.
    stand.FailCall(33142, 0, 4000);
    stand.FailCall(433, 0, 4001);
    stand.FailCall(33141, 1, 4002);
    ASSERT_EQ(Run(t), 0);
    // The counts equal the table sizes, five macros, two menu items and four buttons, so each pass
    // went on to its end after the failures.
    EXPECT_EQ(stand.Calls(33142), 5);
    EXPECT_EQ(stand.Calls(433), 2);
    EXPECT_EQ(stand.Calls(33141), 4);

    // The fresh stand drops the three failures set above as well, leaving the toolbar query as the
    // one thing that fails.
    stand = wordstand::WordStand{};
    stand.FailCall(33173, 0, 4321);
    // The error number is handed back as the stand gave it, not turned into a code of the
    // registration's own.
    EXPECT_EQ(Run(t), 4321);
    EXPECT_EQ(stand.Calls(33173), 1); // the second toolbar is not handled
    EXPECT_EQ(stand.Calls(586), 0);
    EXPECT_EQ(stand.Calls(33142), 5); // the passes before it ran
}

TEST_F(RegisterTest, AMissingBitmapGivesTheFaceOnly) {
    resources.bitmaps = {109};
    // The first button names both face 42 and bitmap 2030, which is not among the resources; the
    // second relies on bitmap 109, which is.
    const WllButtonRecord buttons[] = {{1, 0, 1, 42, 2030, 0}, {2, 0, 2, 0, 109, 0}};
    WllTables t = Docaddin({1, 2});
    t.buttons = buttons;
    t.buttonCount = 2;
    ASSERT_EQ(Run(t), 0);
    // The failed load leaves no entry and calls for no free: one bitmap loaded, one freed.
    EXPECT_EQ(resources.loaded, (std::vector<int16_t>{109}));
    EXPECT_EQ(resources.freed, 1);
    const auto adds = Positionals(33141);
    ASSERT_EQ(adds.size(), 2u);
    // Position 1 comes first, the record's face 42 third and the add-in id last; the missing
    // picture changes none of them and does not cost the button.
    EXPECT_EQ(adds[0], (std::vector<int64_t>{1, 1, 42, kAddInId}));
    EXPECT_EQ(Buttons().size(), 2u);
}

} // namespace
