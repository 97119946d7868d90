// The stand-in's effects that the summary add-in relies on, driven through the UTF-16 object as the
// add-in will drive them: marks on the selection, markers on a protected document, summary fields,
// embedded objects and tables, moves and predefined bookmarks.
#include <cstring>

#include "word/layer/tests/wordtest.h"

namespace {

using namespace wordtest;

// Sends commands through the word object and compares the outcome with the document held by stand,
// or with what a getter answers. SetUp gives each test the same 44-unit text and a fresh object;
// some tests then swap the text before their first call. Positions count UTF-16 units and ranges
// leave out their end. The selection is shared state: a SetSelRange decides what the next command
// acts on, so the order within a test matters.
class StandInTest : public WordTest {
protected:
    void SetUp() override {
        // The numbers below come from this layout: first sentence 0 to 15, second 16 to 27, its
        // paragraph mark at 27, the next paragraph from 28, and the closing mark at 43.
        stand.SetText(u"First sentence. Second one.\rNext paragraph.\r");
        word = Make(true);
        (void)word->SetCodePage(1251); // the previous one, 0
    }
    CVELT_IWordBasic* word = nullptr;
};

TEST_F(StandInTest, MarksFallOnTheSelectionOnly) {
    ASSERT_EQ(word->SetSelRange(0, 15), 0);
    ASSERT_EQ(word->SetHighlightColour(7), 0);
    ASSERT_EQ(word->SetSelRange(16, 27), 0);
    ASSERT_EQ(word->RunCommand32845(1), 0);
    ASSERT_EQ(word->SetTextColour(6), 0);
    const wordstand::Document& doc = stand.Doc();
    EXPECT_EQ(doc.highlight[0], 7);
    EXPECT_EQ(doc.highlight[14], 7);
    EXPECT_EQ(doc.highlight[15], 0);
    EXPECT_FALSE(doc.hidden[15]);
    EXPECT_TRUE(doc.hidden[16]);
    EXPECT_TRUE(doc.hidden[26]);
    EXPECT_FALSE(doc.hidden[27]);
    EXPECT_EQ(doc.colour[20], 6);
}

TEST_F(StandInTest, AProtectedDocumentRefusesTheMarker) {
    ASSERT_EQ(word->RunNamedCommand503("VELT_AS", 1), 0);
    EXPECT_EQ(stand.Doc().markers, std::vector<std::u16string>{u"VELT_AS"});
    ASSERT_EQ(word->RunNamedCommand521("VELT_AS"), 0);
    EXPECT_TRUE(stand.Doc().markers.empty());
    // Raised after adding and removing have both worked, so the refusal can come only from
    // protection. The summary fields below are still written while it is set.
    stand.Doc().protectedDoc = true;
    EXPECT_EQ(word->RunNamedCommand503("VELT_AS", 1), wordstand::kProtected);
    const std::string title = wordstand::ToBytes(u"Реферат", 1251);
    ASSERT_EQ(word->SetDocumentProperties(title.c_str(), "Summary", 1251), 0);
    EXPECT_EQ(stand.Doc().summaryTitle, u"Реферат");
    EXPECT_EQ(stand.Doc().summarySubject, u"Summary");
}

TEST_F(StandInTest, AnEmbeddedObjectReadsAsNothingAndTablesAreSelected) {
    stand.SetText(u"ab\uFFFCcd\rcell\r");
    stand.Doc().object[2] = true;
    stand.Doc().tables.push_back({6, 11});
    char text[16];
    // Five units are asked for and four characters come back, since the object adds nothing; the
    // length of a text is therefore no measure of its range here.
    ASSERT_EQ(word->GetText(text, 0, 5, sizeof text, 1251), 0);
    EXPECT_STREQ(text, "abcd");
    ASSERT_EQ(word->SetSelRange(0, 0), 0);
    ASSERT_EQ(word->RunCommand33047(), 0);
    int32_t start = 0, end = 0;
    ASSERT_EQ(word->GetSelectionStart(&start), 0);
    ASSERT_EQ(word->GetSelectionEnd(&end), 0);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    // The selection 2 to 3 left by the previous command lies outside the table at 6 to 11.
    // Position 7 below lies inside it, and the selection then reaches back to the table's start.
    EXPECT_EQ(word->RunCommand139(), wordstand::kNotInTable);
    ASSERT_EQ(word->SetSelRange(7, 7), 0);
    ASSERT_EQ(word->RunCommand139(), 0);
    ASSERT_EQ(word->GetSelectionStart(&start), 0);
    EXPECT_EQ(start, 6);
}

TEST_F(StandInTest, PredefinedBookmarksAndMovesFollowTheSelection) {
    ASSERT_EQ(word->SetSelRange(3, 9), 0);
    ASSERT_EQ(word->CopyBookmark("\\EndOfSel", "VELTSumCurrent"), 0);
    EXPECT_EQ(stand.Doc().bookmarks[u"VELTSumCurrent"].start, 9);
    // The selection 3 to 9 lies in the first paragraph, which runs to 28 because its mark counts
    // as part of it.
    ASSERT_EQ(word->GoToBookmark("\\Para"), 0);
    EXPECT_EQ(stand.Doc().selection.start, 0);
    EXPECT_EQ(stand.Doc().selection.end, 28);
    ASSERT_EQ(word->RunCommand49169(0), 0);
    int32_t at = 0;
    ASSERT_EQ(word->GetSelectionStart(&at), 0);
    EXPECT_EQ(at, 43); // before the last paragraph mark
    ASSERT_EQ(word->RunCommand49168(-1), 0);
    ASSERT_EQ(word->GetSelectionStart(&at), 0);
    EXPECT_EQ(at, 0); // extended to the start
    ASSERT_EQ(word->GetSelectionEnd(&at), 0);
    EXPECT_EQ(at, 43);
    EXPECT_EQ(word->GoToBookmark("Missing"), wordstand::kNoBookmark);
}

TEST_F(StandInTest, DeletingAndInsertingMoveTheBookmarksBehind) {
    ASSERT_EQ(word->SetSelRange(28, 32), 0);
    ASSERT_EQ(word->AddBookmark("VELTSumStart"), 0);
    ASSERT_EQ(word->SetSelRange(0, 16), 0);
    // Sixteen units go, so the bookmark at 28 moves to 12; the six units inserted at the start,
    // the space included, then move it to 18.
    ASSERT_EQ(word->DeleteSelection(1), 0);
    EXPECT_EQ(stand.Doc().text, u"Second one.\rNext paragraph.\r");
    EXPECT_EQ(stand.Doc().bookmarks[u"VELTSumStart"].start, 12);
    const std::string inserted = wordstand::ToBytes(u"Итог. ", 1251);
    ASSERT_EQ(word->InsertText(inserted.c_str(), 1251), 0);
    EXPECT_EQ(stand.Doc().text, u"Итог. Second one.\rNext paragraph.\r");
    EXPECT_EQ(stand.Doc().bookmarks[u"VELTSumStart"].start, 18);
}

TEST_F(StandInTest, FindUnderstandsWordsWildcardsAndWholeWords) {
    stand.SetText(u"The cat sat on the mat.\r");
    struct Case {
        const char* text;
        uint32_t values; // bit 1 whole words, bit 3 wildcards, bit 0 upwards
        bool found;
        int32_t start;
        int32_t end;
    };
    const Case cases[] = {
        {"<cat>", 0x08, true, 4, 7}, {"[ms]at", 0x08, true, 8, 11}, {"s*n", 0x08, true, 8, 14},
        {"at>", 0x08, true, 5, 7},   {"at", 0x02, false, 0, 0},     {"the", 0x02, true, 15, 18},
        {"<at", 0x08, false, 0, 0},  {"mat", 0x00, true, 19, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at 1 leaves "The" at 0 behind, so the whole word "the" is found at 15.
        ASSERT_EQ(word->SetSelRange(1, 1), 0);
        // The mask covers bits 0 to 3, so a clear bit is sent as 0 too and does not keep the
        // previous case's setting. A search without a match still answers 0; WasFound tells the
        // difference.
        ASSERT_EQ(word->FindWithOptions(c.text, c.values, 0x0F, 1251), 0);
        int32_t found = -1;
        ASSERT_EQ(word->WasFound(&found), 0);
        EXPECT_EQ(found, c.found ? 1 : 0);
        if (!c.found) continue;
        EXPECT_EQ(stand.Doc().selection.start, c.start);
        EXPECT_EQ(stand.Doc().selection.end, c.end);
    }
    // Upwards from the end: the last "at" before it.
    ASSERT_EQ(word->SetSelRange(23, 23), 0);
    ASSERT_EQ(word->FindWithOptions("at", 0x01, 0x0F, 1251), 0);
    EXPECT_EQ(stand.Doc().selection.start, 20);
}

TEST_F(StandInTest, TheLanguageFollowsTheCharacterRangesAndDialogFieldsAreKept) {
    stand.selectionLanguage = u"English (US)";
    // An entry holds from its position up to the next one: 3 falls back to selectionLanguage, 16
    // and 20 read Russian, 30 reads German.
    stand.Doc().languages[16] = u"Русский";
    stand.Doc().languages[28] = u"Deutsch";
    struct Case {
        int32_t position;
        uint16_t langId;
    };
    for (const Case& c : {Case{3, 1033}, Case{16, 1049}, Case{20, 1049}, Case{30, 1031}}) {
        SCOPED_TRACE(c.position);
        ASSERT_EQ(word->SetSelRange(c.position, c.position), 0);
        uint16_t langId = 0;
        ASSERT_EQ(word->GetSelectionLanguage(&langId), 0);
        EXPECT_EQ(langId, c.langId);
    }
    ASSERT_EQ(word->RunCommandWithField(224, 304, 1), 0);
    int32_t value = -1;
    ASSERT_EQ(word->GetDialogFieldValue(224, 304, &value), 0);
    EXPECT_EQ(value, 1);
}

TEST_F(StandInTest, ScreenUpdatingStatusAndWindowsAreKept) {
    ASSERT_EQ(word->SetScreenUpdating(0), 0);
    int32_t updating = -1;
    ASSERT_EQ(word->GetScreenUpdating(&updating), 0);
    EXPECT_EQ(updating, 0);
    // The empty path names no template, and the new document becomes the active one.
    ASSERT_EQ(word->NewDocument(""), 0);
    char name[32];
    ASSERT_EQ(word->GetWindowName(name, sizeof name), 0);
    EXPECT_STREQ(name, "Document2");
    ASSERT_EQ(word->ActivateWindow("Document1"), 0);
    EXPECT_EQ(stand.active, 0u);
    EXPECT_EQ(word->ActivateWindow("Nowhere"), wordstand::kNoWindow);
    ASSERT_EQ(word->RunCommand32928(2), 0);
    EXPECT_EQ(stand.documents.size(), 1u);
}

} // namespace
