/*
 * Checks CreateText and the text object it hands back: which language column is picked, how
 * SelectLangId moves that choice, which row indexes give a string and which tables are refused.
 * Table fills its cells with their own column and row number, so a wrong pick shows in the
 * compared string. The fixture notes the live reference count first, releases what text_ still
 * holds after the test and then expects the same count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/texttable.h"

namespace {

// A table of `rows` rows over the columns, "<column>:<row>" in each cell, then the null row.
struct Table {
    Table(int rows, int columns) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                texts.push_back(std::to_string(c) + ":" + std::to_string(r));
        // Pointers are taken after the last string is in place, because a growing vector could
        // move the strings and leave earlier pointers dangling.
        for (const std::string& text : texts)
            cells.push_back(text.c_str());
        // One null per column, so the closing row ends the table whichever column is selected.
        cells.insert(cells.end(), static_cast<size_t>(columns), nullptr);
    }
    const char* const* Cells() const { return cells.data(); }
    std::vector<std::string> texts;
    // Points into texts, so a copied Table would still refer to the first one's strings.
    std::vector<const char*> cells;
};

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = VeltLiveReferences(); }
    void TearDown() override {
        ReleaseAndClear(&text_);
        EXPECT_EQ(VeltLiveReferences(), live_);
    }
    int32_t live_ = 0;
    CVELT_IText* text_ = nullptr;
};

// Zero ends the list. A column's place here is its place in the row: 1049 is column 2.
const uint16_t kColumns[] = {1033, 1040, 1049, 0};

TEST_F(TextTableTest, CreationPicksTheExactColumnThenThePrimaryLanguageThenTheFirst) {
    const Table table(2, 3);
    struct Case {
        uint16_t select;
        uint16_t selected;
        const char* row1;
    };
    // The low 10 bits of a LANGID are its primary language: 2057 and 1033 both give 9, 2064 and
    // 1040 both give 16. 1058 gives 34, which no column has, so the first is taken.
    for (const Case& c :
         {Case{0, 1033, "0:1"}, Case{2057, 1033, "0:1"}, Case{1049, 1049, "2:1"},
          Case{1040, 1040, "1:1"}, Case{2064, 1040, "1:1"}, Case{1058, 1033, "0:1"}}) {
        SCOPED_TRACE(c.select);
        ASSERT_EQ(CreateText(nullptr, &text_, kColumns, c.select, table.Cells(), 2), VELT_OK);
        EXPECT_EQ(text_->GetLangId(), c.selected);
        EXPECT_STREQ(text_->GetString(1), c.row1);
        ReleaseAndClear(&text_);
    }
}

TEST_F(TextTableTest, ALaterExactColumnWinsOverAnEarlierSameLanguageOne) {
    const Table table(1, 3);
    const uint16_t columns[] = {2057, 3081, 1033, 0};
    ASSERT_EQ(CreateText(nullptr, &text_, columns, 1033, table.Cells(), 1), VELT_OK);
    EXPECT_EQ(text_->GetLangId(), 1033);
    ReleaseAndClear(&text_);
    // No exact column: the first of the same language.
    ASSERT_EQ(CreateText(nullptr, &text_, columns, 4105, table.Cells(), 1), VELT_OK);
    EXPECT_EQ(text_->GetLangId(), 2057);
}

TEST_F(TextTableTest, SelectionFallsBackToTheDefaultColumnAndAnswersThePreviousLangId) {
    const Table table(3, 3);
    ASSERT_EQ(CreateText(nullptr, &text_, kColumns, 1049, table.Cells(), 3), VELT_OK);
    EXPECT_EQ(text_->SelectLangId(1033), 1049);
    EXPECT_STREQ(text_->GetString(2), "0:2");
    // Not in the table: back to the column chosen at creation.
    EXPECT_EQ(text_->SelectLangId(1058), 1033);
    EXPECT_EQ(text_->GetLangId(), 1049);
    EXPECT_STREQ(text_->GetString(2), "2:2");
    // 2064 has no exact column, but its primary language leads to 1040 before the creation default
    // is considered.
    EXPECT_EQ(text_->SelectLangId(2064), 1049);
    EXPECT_EQ(text_->GetLangId(), 1040);
    EXPECT_STREQ(text_->GetString(0), "1:0");
}

TEST_F(TextTableTest, IndexesOutsideTheRowsGiveNone) {
    const Table table(40, 3);
    ASSERT_EQ(CreateText(nullptr, &text_, kColumns, 1033, table.Cells(), 40), VELT_OK);
    EXPECT_STREQ(text_->GetString(39), "0:39");
    EXPECT_EQ(text_->GetString(40), nullptr);
    // Row 40 is the null row, while row 41 lies beyond the array, so the row count has to stop it.
    EXPECT_EQ(text_->GetString(41), nullptr);
    EXPECT_EQ(text_->GetString(-1), nullptr);
    EXPECT_EQ(text_->GetString(INT32_MIN), nullptr);
}

TEST_F(TextTableTest, ANegativeRowCountChecksNothingAndLimitsNothing) {
    const Table table(5, 3);
    ASSERT_EQ(CreateText(nullptr, &text_, kColumns, 1049, table.Cells(), -1), VELT_OK);
    EXPECT_STREQ(text_->GetString(4), "2:4");
    EXPECT_EQ(text_->GetString(5), nullptr); // the closing row
    EXPECT_EQ(text_->GetString(-1), nullptr);
}

TEST_F(TextTableTest, ATableThatDoesNotEndAtTheRowCountIsRefused) {
    const Table table(40, 3);
    // A non-null marker shows that a refusal clears the output; TearDown would otherwise release
    // this address.
    text_ = reinterpret_cast<CVELT_IText*>(1);
    EXPECT_EQ(CreateText(nullptr, &text_, kColumns, 1033, table.Cells(), 39), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(text_, nullptr);
    // Only the selected column's cell of that row is looked at.
    Table partial(2, 3);
    // Cell 6 is column 0 of the closing row. Selecting 1033 meets it; selecting 1049 looks at cell
    // 8, still null.
    partial.cells[2 * 3 + 0] = "stray";
    EXPECT_EQ(CreateText(nullptr, &text_, kColumns, 1033, partial.Cells(), 2), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(text_, nullptr);
    ASSERT_EQ(CreateText(nullptr, &text_, kColumns, 1049, partial.Cells(), 2), VELT_OK);
}

TEST_F(TextTableTest, TwelveColumnsFitAndAThirteenthIsRefused) {
    std::vector<uint16_t> columns;
    for (uint16_t primary = 1; primary <= 13; ++primary)
        columns.push_back(static_cast<uint16_t>(0x400 | primary));
    columns.push_back(0);
    const Table wide(2, 13);
    text_ = reinterpret_cast<CVELT_IText*>(1);
    EXPECT_EQ(CreateText(nullptr, &text_, columns.data(), 0x40C, wide.Cells(), 2),
              VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(text_, nullptr);

    // Zero over entry 12 ends the list after twelve columns. Rows are now twelve cells wide, so a
    // new table is needed.
    columns[12] = 0;
    const Table twelve(2, 12);
    ASSERT_EQ(CreateText(nullptr, &text_, columns.data(), 0x40C, twelve.Cells(), 2), VELT_OK);
    EXPECT_EQ(text_->GetLangId(), 0x40C);
    EXPECT_STREQ(text_->GetString(1), "11:1");
    EXPECT_EQ(text_->SelectLangId(0x401), 0x40C);
    EXPECT_STREQ(text_->GetString(1), "0:1");
}

TEST_F(TextTableTest, MissingArgumentsAreRefused) {
    const Table table(1, 3);
    const uint16_t none[] = {0};
    EXPECT_EQ(CreateText(nullptr, nullptr, kColumns, 1033, table.Cells(), 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(CreateText(nullptr, &text_, nullptr, 1033, table.Cells(), 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(CreateText(nullptr, &text_, none, 1033, table.Cells(), 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(CreateText(nullptr, &text_, kColumns, 1033, nullptr, 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(text_, nullptr);
}

TEST_F(TextTableTest, AnswersOnlyItselfAsComponent) {
    const Table table(1, 3);
    ASSERT_EQ(CreateText(nullptr, &text_, kColumns, 1033, table.Cells(), 1), VELT_OK);
    void* self = nullptr;
    ASSERT_EQ(text_->QueryInterface(VELT_IID_SELF, &self), VELT_OK);
    EXPECT_EQ(self, text_);
    // Gives back the reference the successful query added.
    text_->Release();
    void* other = nullptr;
    EXPECT_NE(text_->QueryInterface(5, &other), VELT_OK);
    EXPECT_EQ(other, nullptr);
}

} // namespace
