// The English paradigm template: its captions, its 9 layouts (stored column by column, the
// table ending in six -1) and the layout an article's information chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/lang/templateeng.h"
#include "testsupport/eng_fixture.h"
#include "morph/lang/tests/layout_reader.h"
#include "testsupport/tables_fixture.h"

namespace velt::test {
namespace {

TEST(TemplateEng, TheNineLayoutsInStoredOrder) {
    bool ended = false;
    int32_t records = 0;
    // This table closes with -1 instead of the reader's default end value, hence the extra
    // argument.
    const std::vector<Layout> layouts = ReadLayoutColumns(kEngLayoutTable, &records, &ended, -1);
    EXPECT_TRUE(ended);
    // The count is made up of 83 cells, 9 opening records and the closing one.
    EXPECT_EQ(records, 93);
    // L22+F1 is a cell with a caption in front of the form. Layouts 1 and 2 share their captions,
    // but layout 2 puts rows 22 and 23, "more " and "most ", before forms 1 and 2. Layout 4
    // repeats forms: in its second column F2 fills four of the six cells beside L17 to L21, and in
    // the third F6 does the same.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> expected = {
        {0, {"L0 . L1 .", "F0 F2 F1 F3"}},
        {1, {"L2 L3 L4", "F0 F1 F2"}},
        {2, {"L2 L3 L4", "F0 L22+F1 L23+F2"}},
        {3, {"L5 L6 L10 L11 L12", "F0 F1 F3 F2 F4"}},
        {4,
         {"L5 . . . L17 L18 L19 L20 L18 L21 . L11 L12", "F0 . L7 L9 F1 F2 F3 F2 F2 F2 . F4 F7",
          ". . L8 L9 F5 F6 F5 F6 F6 F6 . . ."}},
        {5, {"L7 L8", "F0 F3"}},
        {6, {"L13 L14", "F0 F1"}},
        {7, {"L15 L16", "F0 F1"}},
        {8, {"F0", "."}},
    };
    // The loop reads layouts at every index of expected, so a differing size has to stop the test
    // first.
    ASSERT_EQ(layouts.size(), expected.size());
    ASSERT_EQ(layouts.size(), static_cast<size_t>(VELT_ENG_LAYOUTS));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(layouts[i].number, expected[i].first);
        EXPECT_EQ(layouts[i].columns, expected[i].second);
    }
}

// The column order here is English, Russian, German, unlike the German template's table, so an
// index cannot be carried over from one to the other. The space at the end of rows 22 and 23
// separates the caption from the form that follows it in the same cell.
TEST(TemplateEng, CaptionsAreByteExact) {
    const struct {
        int row;
        const char* english;
        const char* russian; // code page 1251
        const char* german;
    } kRows[] = {
        {0, "Singular:", "\xC5\xE4\xE8\xED\xF1\xF2\xE2. \xF7\xE8\xF1\xEB\xEE:", "Singular:"},
        {6, "3rd Singular:", "3-\xE5 \xEB. \xE5\xE4. \xF7.:", "3-en  Singular:"},
        {7, "Present", "\xCD\xE0\xF1\xF2\xEE\xFF\xF9\xE5\xE5", "Pr\xE4sens:"},
        {9, "Indefinite:", "\xE2\xF0\xE5\xEC\xFF:", " "},
        {14, "Common Case:", "\xCE\xE1\xF9\xE8\xE9 \xEF\xE0\xE4\xE5\xE6:", "Common Fall"},
        {17, "I", "I", "I"},
        {22, "more ", "more ", "more "},
        {23, "most ", "most ", "most "},
    };
    for (const auto& r : kRows) {
        EXPECT_STREQ(kEngTemplateLabels[r.row * 3], r.english) << r.row;
        EXPECT_STREQ(kEngTemplateLabels[r.row * 3 + 1], r.russian) << r.row;
        EXPECT_STREQ(kEngTemplateLabels[r.row * 3 + 2], r.german) << r.row;
    }
    // A caption with nothing to show still needs a string, as the single space in row 9 of the
    // German column does, because null is kept for the row after the last.
    for (int row = 0; row < VELT_ENG_TEMPLATE_ROWS; ++row)
        for (int column = 0; column < 3; ++column)
            ASSERT_NE(kEngTemplateLabels[row * 3 + column], nullptr) << row << "/" << column;
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(kEngTemplateLabels[VELT_ENG_TEMPLATE_ROWS * 3 + column], nullptr);
}

TEST(TemplateEng, LayoutsByArticleInformation) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateEng(nullptr, &made, 1049, nullptr), VELT_OK);
    EXPECT_EQ(made->GetLabelLanguage(), 1049);
    // The cases fix which test wins. Flag 0x2 outranks 0x8000, so a pronoun with 0x8002 takes
    // layout 8 and not 7. The modal flag outranks the fourth number, which alone would move a verb
    // from layout 3 to 4.
    const struct {
        const char* name;
        tagArticleInfo info;
        int32_t layout;
    } kCases[] = {
        {"noun", {0, 0, 0, 0}, 0},
        {"adjective", {1, 0, 0, 0}, 1},
        {"invariable adjective", {1, 0x2, 0, 0}, 2},
        {"verb", {2, 0, 0, 0}, 3},
        {"verb by person", {2, 0, 0, 1}, 4},
        {"modal verb", {2, 0x200000, 0, 1}, 5},
        {"personal pronoun", {4, 0x4000, 0, 0}, 6},
        {"possessive pronoun", {4, 0x8000, 0, 0}, 7},
        {"invariable pronoun", {4, 0x8002, 0, 0}, 8},
        {"pronoun of no kind", {4, 0, 0, 0}, -1},
        {"adverb", {3, 0, 0, 0}, 8},
        {"no part of speech", {-1, 0, 0, 0}, 8},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(made->BuildLabel(&c.info), c.layout) << c.name;
    // As with the German template, the caller receives the constant table and not a copy.
    EXPECT_EQ(made->GetLabelTable(), kEngLayoutTable);
    made->Release();
    EXPECT_EQ(CreateTemplateEng(nullptr, nullptr, 1033, nullptr), VELT_E_BAD_ARGUMENT);
}

// Through the English morphology.
TEST_F(EngMorfTest, TheTemplateLaysOutEnglishArticles) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateEng(nullptr, &made, 1033, morf_), VELT_OK);
    // The layout now follows from the class numbers: 100 gives the plain verb layout 3, while 450
    // gives layout 4 with its separate cells for each person.
    const struct {
        _VELT_Article article;
        int32_t layout;
    } kCases[] = {
        {MakeArticle("house", {5}), 0}, {MakeArticle("can", {150, 0, 0, 1}), 5},
        {MakeArticle("be", {450}), 4},  {MakeArticle("walk", {100}), 3},
        {MakeArticle("my", {460}), 7},  {MakeArticle("the", {401}), 8},
    };
    // Copied from the const array so that the article's address can be passed as non-const.
    for (auto c : kCases)
        EXPECT_EQ(made->GetArticleLabel(&c.article), c.layout) << c.article.word;
    made->Release();
}

} // namespace
} // namespace velt::test
