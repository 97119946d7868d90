// The operations a host serves through its callback table, over the stand-in's logged table:
// each entry's arguments, the code-page conversions, the limits of every text each way, and the
// table a wrong count or a null entry leaves.
#include <cstring>

#include "word/layer/addincaller.h"
#include "word/layer/tests/wordtest.h"

namespace {

using wordstand::HostCall;

class AddInCallerTest : public ::testing::Test {
protected:
    wordstand::WordStand stand;
    // Declared after stand, so it is set up on a finished stand and ends before the stand is
    // destroyed.
    wordstand::WordStand::Scope scope{stand};

    // The default of 67 is accepted as the full table. The code page set here serves the
    // operations that take none of their own, such as SetStatusText.
    CAddInBasicCaller Caller(int32_t count = 67) {
        CAddInBasicCaller caller(stand.HostTable(), count);
        (void)caller.SetCodePage(1251); // as the add-in does first; always 0
        return caller;
    }
    // The reference points into hostLog, so it must not be used after the log is cleared or has
    // grown.
    const HostCall& Only() {
        EXPECT_EQ(stand.hostLog.size(), 1u);
        return stand.hostLog.back();
    }
};

// The source's literals are UTF-16; this gives the 1251 bytes that the caller's narrow parameters
// and answers use.
std::string Cp1251(const std::u16string& text) {
    return wordstand::ToBytes(text, 1251);
}

TEST_F(AddInCallerTest, EachOperationCallsItsEntryWithTheTabledArguments) {
    struct Row {
        const char* name;
        std::function<int16_t(CAddInBasicCaller&)> run;
        // The position in the host's table that the operation has to reach.
        int entry;
        std::vector<std::u16string> texts;
        // The numbers in the order the host receives them, which can differ from the operation's
        // own: FindHeading(-2, 40) is logged as {40, -2}, and ReplaceWithOptions with 0x5, 0x7 as
        // {0x7, 0x5}.
        std::vector<int64_t> values;
    };
    // Only a place for the rows with an out value to write to; its content is not checked here.
    int32_t out = 0;
    const Row rows[] = {
        {"ActivateWindow", [](auto& c) { return c.ActivateWindow("Doc1"); }, 1, {u"Doc1"}, {}},
        {"SetHighlightColour", [](auto& c) { return c.SetHighlightColour(7); }, 7, {}, {7}},
        {"SetTextColour", [](auto& c) { return c.SetTextColour(6); }, 8, {}, {6}},
        {"RunCommand49152", [](auto& c) { return c.RunCommand49152(); }, 9, {}, {}},
        {"RunCommand49153", [](auto& c) { return c.RunCommand49153(); }, 10, {}, {}},
        {"QueryCommand32791",
         [&](auto& c) { return c.QueryCommand32791(&out, "a", "bc"); },
         11,
         {u"a", u"bc"},
         {}},
        {"DeleteBookmark", [](auto& c) { return c.DeleteBookmark("B"); }, 13, {u"B"}, {}},
        {"DeleteSelection", [](auto& c) { return c.DeleteSelection(1); }, 14, {}, {1}},
        {"Copy", [](auto& c) { return c.Copy(); }, 15, {}, {}},
        {"FindWithOptions",
         [](auto& c) { return c.FindWithOptions("x", 0x3, 0x41, 1251); },
         16,
         {u"x"},
         {0x41}},
        {"GoToBookmark", [](auto& c) { return c.GoToBookmark("\\Doc"); }, 19, {u"\\Doc"}, {}},
        {"GoToDestination", [](auto& c) { return c.GoToDestination("p2"); }, 20, {u"p2"}, {}},
        {"Paste", [](auto& c) { return c.Paste(); }, 21, {}, {}},
        {"ReplaceWithOptions",
         [](auto& c) { return c.ReplaceWithOptions("x", "yz", 0x5, 0x7, 1251); },
         22,
         {u"x", u"yz"},
         {0x7, 0x5}},
        {"RunCommand237", [](auto& c) { return c.RunCommand237(); }, 23, {}, {}},
        {"RunCommand49169", [](auto& c) { return c.RunCommand49169(-1); }, 24, {}, {-1}},
        {"BookmarkExists", [&](auto& c) { return c.BookmarkExists(&out, "B"); }, 25, {u"B"}, {}},
        {"RunCommand32928", [](auto& c) { return c.RunCommand32928(2); }, 27, {}, {2}},
        {"NewDocument", [](auto& c) { return c.NewDocument(""); }, 28, {u""}, {}},
        {"SetDocumentProperties",
         [](auto& c) { return c.SetDocumentProperties("Title", "Sub", 1251); },
         29,
         {u"Title", u"Sub"},
         {}},
        {"FindHeading", [&](auto& c) { return c.FindHeading(-2, 40, &out); }, 30, {}, {40, -2}},
        {"FindText", [](auto& c) { return c.FindText("w", 1, 0, 1251); }, 31, {u"w"}, {1, 0}},
        {"RunCommand32845", [](auto& c) { return c.RunCommand32845(1); }, 38, {}, {1}},
        {"MoveParagraphDown", [](auto& c) { return c.MoveParagraphDown(1, 0); }, 43, {}, {1, 0}},
        {"MoveParagraphUp", [](auto& c) { return c.MoveParagraphUp(1, 0); }, 44, {}, {1, 0}},
        {"SetStatusText", [](auto& c) { return c.SetStatusText("s"); }, 45, {u"s"}, {}},
        {"SetScreenUpdating", [](auto& c) { return c.SetScreenUpdating(0); }, 48, {}, {0}},
        {"RunCommand33047", [](auto& c) { return c.RunCommand33047(); }, 49, {}, {}},
        {"RunCommand33046", [](auto& c) { return c.RunCommand33046(); }, 50, {}, {}},
        {"RunCommand32804", [](auto& c) { return c.RunCommand32804(0); }, 52, {}, {0}},
        {"SetSelRange", [](auto& c) { return c.SetSelRange(2, 70000); }, 53, {}, {2, 70000}},
        {"CopyBookmark",
         [](auto& c) { return c.CopyBookmark("\\Sel", "X"); },
         54,
         {u"\\Sel", u"X"},
         {}},
        {"RunCommand49168", [](auto& c) { return c.RunCommand49168(0); }, 55, {}, {0}},
        {"SetViewByIndex", [](auto& c) { return c.SetViewByIndex(1); }, 56, {}, {1}},
        {"RunNamedCommand503",
         [](auto& c) { return c.RunNamedCommand503("VELT_AS", 1); },
         58,
         {},
         {}},
        {"RunNamedCommand521", [](auto& c) { return c.RunNamedCommand521("VELT_AS"); }, 59, {}, {}},
        {"RunCommand33007", [](auto& c) { return c.RunCommand33007(1); }, 60, {}, {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared before the caller is built, so the single call Only() expects also shows that
        // construction and SetCodePage do not reach the host.
        stand.hostLog.clear();
        CAddInBasicCaller caller = Caller();
        EXPECT_EQ(row.run(caller), 0);
        const HostCall& call = Only();
        EXPECT_EQ(call.entry, row.entry);
        EXPECT_EQ(call.texts, row.texts);
        // Lengths count characters without a terminator: "Doc1" goes with 4, and the empty name of
        // NewDocument with 0.
        for (size_t i = 0; i < call.texts.size(); ++i)
            EXPECT_EQ(call.lengths[i], static_cast<int32_t>(call.texts[i].size()));
        EXPECT_EQ(call.values, row.values);
    }
}

TEST_F(AddInCallerTest, OutValuesComeFromTheHost) {
    stand.SetText(u"One\rTwo\r");
    stand.Doc().selection = {2, 5};
    stand.Doc().bookmarks[u"B"] = {0, 1};
    CAddInBasicCaller caller = Caller();
    // No expected answer is -1, so a call that writes nothing would show.
    int32_t value = -1;
    ASSERT_EQ(caller.GetSelectionStart(&value), 0);
    EXPECT_EQ(value, 2);
    ASSERT_EQ(caller.GetSelectionEnd(&value), 0);
    EXPECT_EQ(value, 5);
    ASSERT_EQ(caller.BookmarkExists(&value, "B"), 0);
    EXPECT_EQ(value, 1);
    stand.view = 1;
    ASSERT_EQ(caller.GetViewIndex(&value), 0);
    EXPECT_EQ(value, 1);
    // Reset because the expected answer is 0: the 1 left from the view, or an unwritten -1, would
    // fail.
    value = -1;
    ASSERT_EQ(caller.WasFound(&value), 0);
    EXPECT_EQ(value, 0);
    intptr_t window = 0;
    ASSERT_EQ(caller.GetWordWindow(&window), 0);
    EXPECT_EQ(window, stand.wordWindow);
    // 139 answers the host's own value as its code: outside a table, a failure.
    EXPECT_EQ(caller.RunCommand139(), wordstand::kNotInTable);
    // The table spans 0 to 4 and the selection starts at 2, so the same operation now succeeds.
    stand.Doc().tables.push_back({0, 4});
    EXPECT_EQ(caller.RunCommand139(), 0);
}

TEST_F(AddInCallerTest, TextsAreConvertedThroughTheirCodePages) {
    CAddInBasicCaller caller = Caller();
    ASSERT_EQ(caller.SetStatusText(Cp1251(u"Реферат").c_str()), 0);
    EXPECT_EQ(stand.statusText, u"Реферат");
    stand.hostLog.clear();
    ASSERT_EQ(caller.GoToBookmark(Cp1251(u"Закладка").c_str()), 0);
    EXPECT_EQ(Only().texts[0], u"Закладка");
    stand.hostLog.clear();
    // The operation's own code page: é in 1252.
    ASSERT_EQ(caller.FindText("caf\xE9", 0, 0, 1252), 0);
    // In 1251 the byte E9 is й, so a conversion through the caller's page instead of the 1252
    // given with the call would fail here.
    EXPECT_EQ(Only().texts[0], u"café");
    // Answers come back through 1251 (paths) and the text code page (window names).
    stand.Doc().path = u"C:\\Документы\\а.doc";
    char path[64] = {};
    ASSERT_EQ(caller.GetPathInfo(path, sizeof path, 0), 0);
    EXPECT_EQ(std::string(path), Cp1251(u"C:\\Документы\\а.doc"));
    stand.Doc().windowName = u"Отчёт";
    char name[64] = {};
    ASSERT_EQ(caller.GetWindowName(name, sizeof name), 0);
    EXPECT_EQ(std::string(name), Cp1251(u"Отчёт"));
}

// The answer is 0 as for a success; the empty log is what shows that the host was not asked to
// activate a window.
TEST_F(AddInCallerTest, ANameThatDoesNotConvertActivatesNothing) {
    CAddInBasicCaller caller = Caller();
    EXPECT_EQ(caller.ActivateWindow("Doc?1"), 0);
    EXPECT_TRUE(stand.hostLog.empty());
}

TEST_F(AddInCallerTest, TextsToTheHostAreCutTo1023Characters) {
    CAddInBasicCaller caller = Caller();
    const std::string status(2000, 'a');
    ASSERT_EQ(caller.SetStatusText(status.c_str()), 0);
    const HostCall& call = Only();
    EXPECT_EQ(call.texts[0], std::u16string(1023, u'a'));
    // The length has to follow the cut: 2000 would announce characters that are not in the text
    // passed.
    EXPECT_EQ(call.lengths[0], 1023);
}

TEST_F(AddInCallerTest, AnswersIntoTheCallersBufferStayWithinItsSize) {
    stand.SetText(u"0123456789abcdef\r");
    stand.unterminatedResults = true; // the host fills its whole area, no terminator
    CAddInBasicCaller caller = Caller();
    // The 0x7F filling marks untouched bytes. With a size of 8, seven characters and the
    // terminator take bytes 0 to 7, and byte 8 must keep its mark.
    char text[12];
    std::memset(text, 0x7F, sizeof text);
    // The range of 16 characters is longer than the buffer. The host does not terminate its answer
    // in this test, so the terminator after "0123456" has to come from the caller.
    ASSERT_EQ(caller.GetText(text, 0, 16, 8, 1251), 0);
    EXPECT_STREQ(text, "0123456");
    EXPECT_EQ(text[8], 0x7F);
    EXPECT_EQ(stand.hostLog.back().values[0], 7); // the host's room: size - 1
    stand.commandString = u"command string";
    std::memset(text, 0x7F, sizeof text);
    ASSERT_EQ(caller.GetCommandString32789(text, 5, 1251), 0);
    EXPECT_STREQ(text, "comm");
    stand.Doc().windowName = std::u16string(2000, u'w');
    std::memset(text, 0x7F, sizeof text);
    // A size of 1 has room for the terminator alone, so the 2000-character name becomes an empty
    // text.
    ASSERT_EQ(caller.GetWindowName(text, 1), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(text[1], 0x7F);
    ASSERT_EQ(caller.GetPathInfo(text, 10, 0), 0);
    EXPECT_STREQ(text, "xxxxxxxxx"); // an unsaved document: the host's filling only
}

// Two limits apply and the smaller wins: of 100 nines, 32 arrive in a buffer of 256, but 7 and a
// terminator in one of 8.
TEST_F(AddInCallerTest, AppInfoWritesAtMost32CharactersWithinTheSize) {
    stand.versionText = std::u16string(100, u'9');
    CAddInBasicCaller caller = Caller();
    char info[256] = {};
    ASSERT_EQ(caller.GetAppInfo(info, sizeof info, 2), 0);
    EXPECT_EQ(std::string(info), std::string(32, '9'));
    char small[10];
    std::memset(small, 0x7F, sizeof small);
    ASSERT_EQ(caller.GetAppInfo(small, 8, 2), 0);
    EXPECT_STREQ(small, "9999999");
    EXPECT_EQ(small[8], 0x7F);
}

TEST_F(AddInCallerTest, LanguageAndVersionAreReadFromTheHostsTexts) {
    struct Case {
        std::u16string answer;
        uint16_t language;
    };
    // The number is taken from the start of the text, so "1033 (US)" gives 1033, and a text
    // without leading digits gives 0.
    for (const Case& c : {Case{u"1049", 1049}, Case{u"1033 (US)", 1033}, Case{u"Russian", 0}}) {
        stand.hostLanguage = c.answer;
        CAddInBasicCaller caller = Caller();
        // Starts at 7 so that the 0 expected for "Russian" has to be written by the call.
        uint16_t language = 7;
        ASSERT_EQ(caller.GetLanguage(&language), 0);
        EXPECT_EQ(language, c.language);
    }
    stand.versionText = u"11.5";
    CAddInBasicCaller caller = Caller();
    uint16_t version = 0;
    ASSERT_EQ(caller.GetVersion(&version), 0);
    // The major number is in the high byte and the minor in the low one: 11 * 256 + 5 = 2821.
    EXPECT_EQ(version, 2821);
}

TEST_F(AddInCallerTest, ACyrillicLanguageNameIsReadAgainThrough1251) {
    stand.hostLanguage = u"Русский";
    CAddInBasicCaller caller = Caller();
    char info[256] = {};
    ASSERT_EQ(caller.GetAppInfo(info, sizeof info, 16), 0);
    EXPECT_EQ(std::string(info), Cp1251(u"Русский"));
    // One GetAppInfo makes two host calls for this name, the second being the repeated reading.
    EXPECT_EQ(stand.hostLog.size(), 2u);
}

TEST_F(AddInCallerTest, ACountOutsideTheTableServesNothing) {
    // These lie just past either end of the accepted range, 0 to 67. The caller can still be used:
    // its operations answer 0 and leave out values and buffers as they were.
    for (int32_t count : {68, -1}) {
        SCOPED_TRACE(count);
        stand.hostLog.clear();
        CAddInBasicCaller caller = Caller(count);
        int32_t start = 42;
        EXPECT_EQ(caller.GetSelectionStart(&start), 0);
        EXPECT_EQ(start, 42);
        EXPECT_EQ(caller.SetStatusText("s"), 0);
        char text[16] = "untouched";
        EXPECT_EQ(caller.GetText(text, 0, 5, sizeof text, 1251), 0);
        EXPECT_STREQ(text, "untouched");
        // The document has no table, so a host that was asked would answer kNotInTable; the 0
        // shows that it was not.
        EXPECT_EQ(caller.RunCommand139(), 0);
        EXPECT_TRUE(stand.hostLog.empty());
    }
    // A count of 0 is accepted like 67 and leaves every entry served.
    for (int32_t count : {0, 67}) {
        SCOPED_TRACE(count);
        CAddInBasicCaller caller = Caller(count);
        for (int entry = 0; entry < addin::kEntryCount; ++entry)
            EXPECT_TRUE(caller.Serves(entry));
    }
}

TEST_F(AddInCallerTest, ANullEntryIsAnOperationTheHostDoesNotServe) {
    // The entries are taken out before Caller() builds on the table.
    stand.WithoutEntry(addin::GetSelectionStart);
    stand.WithoutEntry(addin::GetText);
    CAddInBasicCaller caller = Caller();
    int32_t start = 42;
    EXPECT_EQ(caller.GetSelectionStart(&start), 0);
    EXPECT_EQ(start, 42);
    char text[16] = "untouched";
    EXPECT_EQ(caller.GetText(text, 0, 5, sizeof text, 1251), 0);
    EXPECT_STREQ(text, "untouched");
    // A composite over a missing step: the steps it has run, nothing called for the rest.
    int32_t within = -1;
    EXPECT_EQ(caller.IsWithinParagraph(&within, 3, 9), 0);
    // The composite writes 0 over the -1 even though a step is missing, unlike the single
    // operation above, which leaves its out value alone.
    EXPECT_EQ(within, 0);
    EXPECT_EQ(stand.hostLog.size(), 3u); // SetSelRange and the two moves
}

TEST_F(AddInCallerTest, CompositesRunTheHostsSteps) {
    stand.SetText(u"Intro\rBody text\r");
    CAddInBasicCaller caller = Caller();
    int32_t within = -1;
    // The second paragraph starts at 6, after the mark at 5, so 7 to 9 lies inside it, while 1 to
    // 8 below crosses the mark and gives 0.
    ASSERT_EQ(caller.IsWithinParagraph(&within, 7, 9), 0);
    EXPECT_EQ(within, 1);
    ASSERT_EQ(caller.IsWithinParagraph(&within, 1, 8), 0);
    EXPECT_EQ(within, 0);
    stand.hostLog.clear();
    // With a path the new document is made from the file itself, in two host calls.
    stand.Doc().path = u"C:\\a.doc";
    ASSERT_EQ(caller.NewDocumentFromActive(), 0);
    ASSERT_EQ(stand.hostLog.size(), 2u);
    EXPECT_EQ(stand.hostLog[1].entry, addin::NewDocument);
    EXPECT_EQ(stand.hostLog[1].texts[0], u"C:\\a.doc");
    stand.hostLog.clear();
    // Without a path the content goes over the clipboard. The order counts: 19 moves to a
    // bookmark, 15 copies, 28 makes the new document, and 21 pastes only after that, so the copy
    // is taken from the old document and lands in the new one.
    stand.Doc().path.clear();
    ASSERT_EQ(caller.NewDocumentFromActive(), 0);
    std::vector<int> entries;
    for (const HostCall& call : stand.hostLog)
        entries.push_back(call.entry);
    EXPECT_EQ(entries, (std::vector<int>{26, 19, 15, 28, 21, 55}));
}

// These answer 0 so that an add-in calling them carries on. The out value and the text must keep
// what they held, and both of the stand's logs stay empty.
TEST_F(AddInCallerTest, OperationsWithoutAHostCounterpartDoNothing) {
    CAddInBasicCaller caller = Caller();
    int32_t out = 42;
    char text[8] = "keep";
    EXPECT_EQ(caller.AddMacroCommand(3, "M", "D"), 0);
    EXPECT_EQ(caller.AddMenuItem(3, "Tools", "M", "Item", 1, 0), 0);
    EXPECT_EQ(caller.ClearFindFormatting(), 0);
    EXPECT_EQ(caller.GetMenuName(1205, text, sizeof text), 0);
    EXPECT_EQ(caller.QueryCommand33106(&out), 0);
    EXPECT_EQ(caller.RunCommand742(), 0);
    EXPECT_EQ(caller.RunCommand32787(), 0);
    EXPECT_EQ(caller.InsertSpaces(4), 0);
    EXPECT_EQ(caller.RunCommand24(), 0);
    EXPECT_EQ(out, 42);
    EXPECT_STREQ(text, "keep");
    EXPECT_TRUE(stand.hostLog.empty());
    EXPECT_TRUE(stand.log.empty());
}

} // namespace
