// The operations that run several commands, over the stand-in's document model: headings in
// English and Russian Word, paragraph tests, a new document from the active one, toolbars, menus,
// bookmarks, find and views.
#include <cstring>

#include "testsupport/faultseam.h"
#include "word/layer/tests/wordtest.h"

namespace {

using namespace wordtest;

class CompositesTest : public WordTest {
protected:
    // Tests that set no text of their own work on these 29 characters, so the offsets they expect
    // follow from it: the heading paragraph starts at 6 and the body at 19. Changing a word here
    // moves those numbers.
    void SetUp() override { stand.SetText(u"Intro\rHeading text\rBody text\r"); }
};

// Each case fixes the whole list of commands, not just the answer. German stops after two because
// GetHeadingStyleName has no name for it, so no search is begun. A heading of the wrong level runs
// the full five and still answers 0.
TEST_F(CompositesTest, FindHeadingSearchesTheStyleOfWordsInterfaceLanguage) {
    struct Case {
        const char* name;
        std::u16string language;
        std::u16string style;
        int32_t found;
        std::vector<uint16_t> commands;
    };
    const Case cases[] = {
        {"English Word", u"English (US)", u"Heading 2", 1, {33137, 116, 115, 112, 32983}},
        {"Russian Word", u"Русский", u"Заголовок 2", 1, {33137, 116, 115, 112, 32983}},
        {"a heading of another level",
         u"English (US)",
         u"Heading 3",
         0,
         {33137, 116, 115, 112, 32983}},
        {"German Word has no heading name", u"Deutsch", u"Heading 2", 0, {33137, 116}},
    };
    for (bool wide : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wide ? ", UTF-16 object" : ", plain object"));
            // Every case gets a model of its own, made current by the Scope, so no style, language
            // or log entry passes from one case to the next. The fixture's own stand takes no part
            // here.
            wordstand::WordStand model;
            wordstand::WordStand::Scope current(model);
            model.SetText(u"Intro\rHeading text\rBody text\r");
            model.Doc().styles[6] = c.style;
            // The language has to be in the model before Make, because the object learns it while
            // it is being made and picks the heading name by it later.
            model.languageName = c.language;
            CVELT_IWordBasic* word = Make(wide);
            // Making the object already asks Word for its version and language. Those calls are
            // dropped so that the log holds FindHeading's commands alone and log[2] below is the
            // search's own.
            model.log.clear();
            int32_t found = -1;
            ASSERT_EQ(word->FindHeading(2, 0, &found), 0);
            EXPECT_EQ(found, c.found);
            EXPECT_EQ(Commands(model), c.commands);
            if (c.found) {
                // The end is exclusive and takes in the paragraph mark: "Heading text" is 12
                // characters from 6, its mark stands at 18, so the selection ends at 19.
                EXPECT_EQ(model.Doc().selection.start, 6);
                EXPECT_EQ(model.Doc().selection.end, 19);
            }
            // A list of two commands has no third entry to look at. In the longer ones the style
            // asked for is level 2 even where the paragraph carries "Heading 3", which is why that
            // case finds nothing.
            if (c.commands.size() > 2) {
                const auto& style = model.log[2].args.at(0);
                EXPECT_EQ(style.field, 167);
                // The object's own 8-bit text: the style name in code page 1251.
                EXPECT_EQ(wordstand::FromBytes(style.text, 1251),
                          c.language == u"Русский" ? u"Заголовок 2" : u"Heading 2");
            }
        }
}

TEST_F(CompositesTest, IsWithinParagraphAsksWhereTheNextParagraphStarts) {
    // "Intro" 0-4, its mark 5; "Heading text" 6-17, mark 18; "Body text" 19-27, mark 28.
    struct Case {
        const char* name;
        int32_t position;
        int32_t limit;
        int32_t within;
    };
    // From position 7 the next paragraph starts at 19, so limit 12 is within and 20 is not.
    // Position 6 is the first character of its paragraph and answers 1 although 25 lies beyond 19.
    // From 20 there is no further paragraph to cross into.
    const Case cases[] = {
        {"a range inside its paragraph", 7, 12, 1},
        {"a range that starts a paragraph", 6, 25, 1},
        {"a range past its paragraph", 7, 20, 0},
        {"the last paragraph, past the limit", 20, 24, 1},
    };
    CVELT_IWordBasic* word = Make(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t within = -1;
        ASSERT_EQ(word->IsWithinParagraph(&within, c.position, c.limit), 0);
        EXPECT_EQ(within, c.within);
    }
    stand.FailCall(49159, 0, 4321);
    int32_t within = -1;
    EXPECT_EQ(word->IsWithinParagraph(&within, 7, 12), 4321);
    // The variable held -1 before the call, so the 0 shows that the answer is cleared even when
    // the command fails and its error is returned.
    EXPECT_EQ(within, 0);
}

// A document with a path needs no clipboard: one question, then command 79 with the path in field
// 82. The second document in the model comes from that command.
TEST_F(CompositesTest, NewDocumentFromActiveOpensASavedDocumentByItsPath) {
    stand.Doc().path = u"C:\\Docs\\report.doc";
    CVELT_IWordBasic* word = Make(false);
    ASSERT_EQ(word->NewDocumentFromActive(), 0);
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{32805, 79}));
    ExpectCall(stand.log[1], 79, 2, {FT(82, "C:\\Docs\\report.doc")}, kNone);
    EXPECT_EQ(stand.documents.size(), 2u);
}

TEST_F(CompositesTest, NewDocumentFromActiveCopiesAnUnsavedDocument) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16 object" : "plain object");
        wordstand::WordStand model;
        wordstand::WordStand::Scope current(model);
        model.SetText(u"Intro\rBody\r");
        CVELT_IWordBasic* word = Make(wide);
        model.log.clear();
        ASSERT_EQ(word->NewDocumentFromActive(), 0);
        // Command 109 copies, 79 makes the new document and 110 pastes into it. The order matters,
        // since 79 changes the active document and a copy made after it would take the empty one.
        EXPECT_EQ(Commands(model), (std::vector<uint16_t>{32805, 122, 109, 79, 110, 49168}));
        ExpectCall(model.log[1], 122, 2, {T("\\Doc")}, kNone);
        ASSERT_EQ(model.documents.size(), 2u);
        EXPECT_EQ(model.active, 1u);
        // A new document starts with a paragraph mark of its own, as the failing case below shows
        // with "\r". The exact match means that this mark is not left behind the pasted text.
        EXPECT_EQ(model.Doc().text, u"Intro\rBody\r");
        EXPECT_EQ(model.Doc().selection.start, 0);
    }
    // A failing copy leaves a new empty document, unpasted.
    stand.FailCall(109, 0, 4321);
    CVELT_IWordBasic* word = Make(false);
    // The failed copy is not reported: the caller gets 0 and an empty document. The paste, 110, is
    // left out, so old clipboard contents cannot end up in it, while 49168 is still sent.
    ASSERT_EQ(word->NewDocumentFromActive(), 0);
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{32805, 122, 109, 79, 49168}));
    EXPECT_EQ(stand.Doc().text, u"\r");
}

TEST_F(CompositesTest, ToolbarsAndButtonsAreFoundWithoutRegardToCase) {
    stand.toolbars = {{u"Standard", {u"FileOpen"}},
                      {u"Velt", {u"A", u"VELTAutoSummary", u"C", u"D", u"E"}}};
    CVELT_IWordBasic* word = Make(false);
    int32_t out = -1;
    ASSERT_EQ(word->ToolbarExists(3, "velt", &out), 0);
    EXPECT_EQ(out, 1);
    ASSERT_EQ(word->ToolbarExists(3, "Formatting", &out), 0);
    EXPECT_EQ(out, 0);
    // The answer is a position counted from 1, so 0 is free to mean that no button matches.
    // "VELTAutoSummary" is the second of five and gives 2, in whatever case it is asked for.
    ASSERT_EQ(word->FindToolbarButton(3, "Velt", "veltautosummary", &out), 0);
    EXPECT_EQ(out, 2);
    ASSERT_EQ(word->FindToolbarButton(3, "Velt", "Missing", &out), 0);
    EXPECT_EQ(out, 0);
    // Earlier searches have already used this command, so the failing call is counted on from
    // Calls. "C" is the third button; the failure at the second ends the search before it is
    // reached.
    stand.FailCall(33242, stand.Calls(33242) + 2, 4321); // the search's second button
    EXPECT_EQ(word->FindToolbarButton(3, "Velt", "C", &out), 4321);
    EXPECT_EQ(out, 0);
}

TEST_F(CompositesTest, APositionPastTheButtonsIsCutToTheCountAndOne) {
    stand.toolbars = {{u"Velt", {u"A", u"B", u"C", u"D", u"E"}}};
    CVELT_IWordBasic* word = Make(false);
    // The toolbar has five buttons, so 99 is cut to 5 + 1 = 6, the place just after the last one,
    // and the button is appended.
    ASSERT_EQ(word->AddToolbarButton(3, "Velt", 99, "VELTAutoSummary", "Summary"), 0);
    ExpectCall(stand.log.back(), 33141, 0,
               {T("Velt"), S(6), S(1), T("VELTAutoSummary"), T("Summary"), S(3)}, kNone);
    EXPECT_EQ(stand.toolbars[0].buttons.back(), u"VELTAutoSummary");
}

TEST_F(CompositesTest, RemoveMenuItemRemovesTheItemOfThatText) {
    // The menu number 1205 used below holds both parts of this key, 12 * 100 + 5. The 12 also goes
    // to Word by itself in field 684, beside the menu's name.
    stand.menuNames[{12, 5}] = u"Tools";
    stand.menus[u"Tools"] = {{u"Spelling", u"ToolsSpelling"}, {u"AutoSummary", u"VELTAutoSummary"}};
    CVELT_IWordBasic* word = Make(false);
    // An item that isn't there counts as done: the result is 0 and command 433 is not sent.
    ASSERT_EQ(word->RemoveMenuItem(3, 1205, "Missing"), 0);
    EXPECT_EQ(stand.menus[u"Tools"].size(), 2u);
    EXPECT_EQ(stand.Calls(433), 0);
    ASSERT_EQ(word->RemoveMenuItem(3, 1205, "autosummary"), 0);
    // The item is looked up by its visible text, without regard to case, but the command names it
    // by its macro, "VELTAutoSummary".
    ExpectCall(stand.log.back(), 433, 2,
               {FS(684, 12), FS(441, 1), FS(3, 3), FT(1, "VELTAutoSummary"), FT(7, "Tools")},
               kNone);
    ASSERT_EQ(stand.menus[u"Tools"].size(), 1u);
    EXPECT_EQ(stand.menus[u"Tools"][0].text, u"Spelling");
    stand.FailCall(433, 0, 4321);
    EXPECT_EQ(word->RemoveMenuItem(3, 1205, "Spelling"), 0); // whatever Word answers
}

TEST_F(CompositesTest, FindKeepsTheFormattingConditionsOnlyWhenAskedInValuesAndMask) {
    CVELT_IWordBasic* word = Make(false);
    // Bit 0x40 is set in both the values and the mask, so the conditions stay and 112 goes out
    // alone. With the bit missing from the values, 116 comes first to clear them.
    ASSERT_EQ(word->FindWithOptions("text", 0x40, 0x40, 1251), 0);
    EXPECT_EQ(Commands(stand), std::vector<uint16_t>{112});
    ExpectCall(stand.log.back(), 112, 2, {FT(404, "text"), FT(205, ""), FS(203, 1)}, kNone);
    stand.log.clear();
    ASSERT_EQ(word->FindWithOptions("text", 0x00, 0x40, 1251), 0);
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{116, 112}));
    stand.FailCall(116, 0, 4321);
    EXPECT_EQ(word->FindWithOptions("text", 0, 0, 1251), 4321);
    // When the clearing fails, the search itself isn't sent, as it would run under conditions the
    // caller didn't ask for.
    EXPECT_EQ(stand.log.back().command, 116);
}

TEST_F(CompositesTest, FindTextWithAWordStartUsesWordsWildcards) {
    stand.SetText(u"sword, words\r");
    CVELT_IWordBasic* word = Make(false);
    // The "<" is Word's wildcard for the start of a word. A plain search for "wor" would stop at
    // 1, inside "sword"; with the wildcard the match is the three characters from 7 up to 10.
    ASSERT_EQ(word->FindText("<wor", 1, 0, 1251), 0);
    int32_t found = 0;
    ASSERT_EQ(word->WasFound(&found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(stand.Doc().selection.start, 7); // "words", not the "word" inside "sword"
    EXPECT_EQ(stand.Doc().selection.end, 10);
}

TEST_F(CompositesTest, BookmarksAreAddedAfterAnOldOneOfTheNameGoes) {
    CVELT_IWordBasic* word = Make(false);
    ASSERT_EQ(word->SetSelRange(6, 10), 0);
    stand.log.clear();
    ASSERT_EQ(word->AddBookmark("VELTSumStart"), 0);
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{32795, 168}));
    ExpectCall(stand.log.back(), 168, 2, {FT(1, "VELTSumStart"), FS(152, 1)}, kNone);
    stand.log.clear();
    ASSERT_EQ(word->AddBookmark("VELTSumStart"), 0);
    // Command 168 serves both ways: field 11 goes with deleting and field 152 with adding. When
    // the name exists, the old bookmark is deleted first, so one bookmark remains.
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{32795, 32795, 168, 168}));
    ExpectCall(stand.log[2], 168, 2, {FT(1, "VELTSumStart"), FS(11, 1)}, kNone);
    EXPECT_EQ(stand.Doc().bookmarks.size(), 1u);
    stand.log.clear();
    ASSERT_EQ(word->DeleteBookmark("Other"), 0);
    EXPECT_EQ(Commands(stand), std::vector<uint16_t>{32795});
    stand.FailCall(32795, 0, 4321);
    EXPECT_EQ(word->AddBookmark("VELTSumStart"), 4321);
    // If Word can't say whether the name exists, nothing is deleted or added.
    EXPECT_EQ(stand.log.back().command, 32795);
}

TEST_F(CompositesTest, GetViewIndexAsksEachViewInTurn) {
    CVELT_IWordBasic* word = Make(false);
    stand.view = 1;
    int32_t view = -1;
    ASSERT_EQ(word->GetViewIndex(&view), 0);
    EXPECT_EQ(view, 1);
    // The questions stop at the first view that says yes: 32885 asks for view 0, 32883 for view 1.
    // View 1 therefore costs two calls.
    EXPECT_EQ(Commands(stand), (std::vector<uint16_t>{32885, 32883}));
    ASSERT_EQ(word->SetViewByIndex(0), 0);
    EXPECT_EQ(stand.view, 0);
    stand.FailCall(32885, 0, 4321);
    EXPECT_EQ(word->GetViewIndex(&view), 4321);
    // Zero is also the index of a real view, so after a failure the return code alone tells the
    // two apart.
    EXPECT_EQ(view, 0);
}

TEST_F(CompositesTest, InsertSpacesPadsTheDocumentAndFailsWithoutItsBuffer) {
    CVELT_IWordBasic* word = Make(false);
    ASSERT_EQ(word->InsertSpaces(3), 0);
    EXPECT_EQ(stand.Doc().text, u"   Intro\rHeading text\rBody text\r");
    stand.log.clear();
    {
        // The block keeps the armed fault to this one call. Without its buffer InsertSpaces must
        // send nothing, as the empty log shows below, since part of the padding would already
        // shift the text.
        velt::test::ArmedFaults faults(faultseam::Seam::Allocation, 1, false);
        // The summary above the document keeps its positions only with the whole padding.
        EXPECT_EQ(word->InsertSpaces(5), worderror::NoStringMemory);
    }
    EXPECT_TRUE(stand.log.empty());
}

} // namespace
