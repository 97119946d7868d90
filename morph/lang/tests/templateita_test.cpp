// The Italian paradigm template: its captions, its 13 layouts (stored column by column, with
// the reflexive pronouns before the person forms of the reflexive verbs) and the layout an
// article's information chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/lang/templateita.h"
#include "testsupport/ita_fixture.h"
#include "morph/lang/tests/layout_reader.h"

namespace velt::test {
namespace {

// Entry i of the table is compared with entry i of the list, so the test fixes the order of the
// layouts as well as their cells.
TEST(TemplateIta, TheThirteenLayoutsInStoredOrder) {
    bool ended = false;
    int32_t records = 0;
    const std::vector<Layout> layouts = ReadLayoutColumns(kItaLayoutTable, &records, &ended);
    EXPECT_TRUE(ended);
    // One record opens each layout, one stands for each cell and one ends the table. The layouts
    // hold 482 cells (4 in layout 0, 112 each in 1 and 2, 172 in 3, and so on), so 482 + 13 + 1 =
    // 496. One more row in a layout of four columns raises the count by four.
    EXPECT_EQ(records, 496);
    // Each string is one column from top to bottom, with "." filling gaps so that the columns of a
    // layout have equal length. L34+F2 is a single cell: label 34, then form 2. A form can be
    // shown twice, as in layout 2, where L34+F29 and L35+F29 put different pronouns before the
    // same form.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> expected = {
        {0, {"L0 F0", "L1 F1"}},
        {1,
         {". . . L24 L25 L26 L27 L28 L29 . L24 L25 L26 L27 L28 L29 . L24 L25 L26 L27 L28 L29 . . "
          "L24 L26 L29",
          "L11 . L12 F2 F3 F4 F5 F6 F7 L16 F29 F29 F30 F31 F32 F33 L18 F39 F40 F41 F42 F43 F44 L23 "
          "L14 F15 F18 F22",
          "F0 . L13 F8 F9 F10 F11 F12 F13 L17 F34 F34 F35 F36 F37 F38 L19 . F45 F46 F47 F48 F49 . "
          ". . . .",
          ". . L14 F14 F16 F17 F19 F20 F21 L15 F23 F24 F25 F26 F27 F28 L20 F50 L21 F52 . L22 F56 . "
          ". . . ."}},
        {2,
         {". . . L24 L25 L26 L27 L28 L29 . L24 L25 L26 L27 L28 L29 . L24 L25 L26 L27 L28 L29 . . "
          "L24 L26 L29",
          "L11 . L12 L34+F2 L35+F3 L38+F4 L36+F5 L37+F6 L38+F7 L16 L34+F29 L35+F29 L38+F30 L36+F31 "
          "L37+F32 L38+F33 L18 L34+F39 L35+F40 L38+F41 L36+F42 L37+F43 L38+F44 L23 L14 L34+F15 "
          "L38+F18 L38+F22",
          "F0 . L13 L34+F8 L35+F9 L38+F10 L36+F11 L37+F12 L38+F13 L17 L34+F34 L35+F34 L38+F35 "
          "L36+F36 L37+F37 L38+F38 L19 . F45 L38+F46 F47 F48 L38+F49 . . . . .",
          ". . L14 L34+F14 L35+F16 L38+F17 L36+F19 L37+F20 L38+F21 L15 L34+F23 L35+F24 L38+F25 "
          "L36+F26 L37+F27 L38+F28 L20 F50 L21 F52 . L22 F56 . . . . ."}},
        {3,
         {". . . L24 L25 L26 L27 L28 L29 . L24 L25 L26 L27 L28 L29 . L24 L25 L26 L27 L28 L29 . . . "
          "L24 L25 L26 L29 . L24 L25 L26 L27 L28 L29 . L24 L26 L29 . .",
          "L11 . L12 F2 F4 F6 F8 F9 F10 L16 F39 F39 F41 F43 F44 F45 L18 F52 F54 F56 F58 F60 F62 . "
          "L23 L12 F3 F5 F7 F11 L15 F28 F30 F32 F34 F36 F38 L14 F19 F22 F26 L21 F77",
          "F0 . L13 F12 F13 F14 F15 F16 F17 L17 F47 F47 F48 F49 F50 F51 L19 . F64 F67 F69 F71 F72 "
          ". . . L24 L25 L26 L29 . L24 L25 L26 L27 L28 L29 . L25 L25 L26 L27 L29",
          ". . L14 F18 F20 F21 F23 F24 F25 L15 F27 F29 F31 F33 F35 F37 L20 F74 L21 F76 . L22 F84 . "
          ". L16 F40 F40 F42 F46 L18 F53 F55 F57 F59 F61 F63 L19 F65 F66 F68 F70 F73"}},
        {4, {". L7 L8 L9 L10", "L4 F0 F1 F2 F3", "L6 F4 F5 F6 F7"}},
        {5, {". L7 L8 L9 L10", "L4 F0 F1 F2 F3", "L5 F4 F5 F4 F5", "L6 F6 F7 F8 F9"}},
        {6, {"L7 L8 L9 L10", "F0 F4 F1 F5", "F2 . F3 ."}},
        {7, {"L30 L31 L32 L33", "F0 F1 F2 F3"}},
        {8, {". L2 L3", "L0 F0 F2", "L1 F1 F3"}},
        {9, {"L2 L3", "F0 F2", "F1 ."}},
        {10, {"L4 L6", "F0 F1"}},
        {11, {"L4 L5 L6", "F0 F1 F2"}},
        {12, {"F0", "."}},
    };
    // Fatal, because the loop below uses one index for both lists and would read past the end of a
    // shorter one.
    ASSERT_EQ(layouts.size(), expected.size());
    ASSERT_EQ(layouts.size(), static_cast<size_t>(VELT_ITA_LAYOUTS));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(layouts[i].number, expected[i].first);
        EXPECT_EQ(layouts[i].columns, expected[i].second);
    }
}

TEST(TemplateIta, CaptionsAreByteExact) {
    // A sample of rows whose exact text is checked; the other rows are only checked for being
    // present. The pronoun captions "mi " and "si " end in a blank, which separates them from the
    // form they precede.
    const struct {
        int row;
        const char* english;
        const char* italian;
        // Written as byte escapes, so the expected bytes do not depend on the encoding of this
        // source file.
        const char* russian; // code page 1251
    } kRows[] = {
        {0, "Singular", "Singolare", "\xC5\xE4. \xF7\xE8\xF1\xEB\xEE"},
        {13, "Imperfect", "Imperfetto ind.",
         "\xC8\xEC\xEF\xE5\xF0\xF4\xE5\xEA\xF2 \xE8\xE7\xFA\xFF\xE2."},
        {23, "Variants of forms", "Varianti di forme",
         "\xC2\xE0\xF0\xE8\xE0\xED\xF2\xFB \xF4\xEE\xF0\xEC"},
        {26, "egli", "egli", "egli"},
        {32, "Atonic form, acc.", "Forma atona, acc.",
         "\xC2\xE8\xED. \xEF\xE0\xE4. \xE1\xE5\xE7\xF3\xE4. \xF4."},
        {34, "mi ", "mi ", "mi "},
        {38, "si ", "si ", "si "},
        {39, "Copy", "Copia", "\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC"},
    };
    // The label table is flat, three captions to a row: row 23 sits at indexes 69 (English), 70
    // (Italian) and 71 (Russian).
    for (const auto& r : kRows) {
        EXPECT_STREQ(kItaTemplateLabels[r.row * 3], r.english) << r.row;
        EXPECT_STREQ(kItaTemplateLabels[r.row * 3 + 1], r.italian) << r.row;
        EXPECT_STREQ(kItaTemplateLabels[r.row * 3 + 2], r.russian) << r.row;
    }
    for (int row = 0; row < VELT_ITA_TEMPLATE_ROWS; ++row)
        for (int column = 0; column < 3; ++column)
            ASSERT_NE(kItaTemplateLabels[row * 3 + column], nullptr) << row << "/" << column;
    // One further row of three null pointers closes the table.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(kItaTemplateLabels[VELT_ITA_TEMPLATE_ROWS * 3 + column], nullptr);
}

TEST(TemplateIta, LayoutsByArticleInformation) {
    CVELT_ITemplate* made = nullptr;
    // No morphology is passed: BuildLabel works from the article information alone. The check is
    // fatal because made is dereferenced next.
    ASSERT_EQ(CreateTemplateIta(nullptr, &made, 1040, nullptr), VELT_OK);
    EXPECT_EQ(made->GetLabelLanguage(), 1040);
    const struct {
        const char* name;
        // The first field selects the part of speech and the others refine it. For category 2,
        // 0x40000000 in the second field turns layout 1 into 2, but 0x10 in the fourth gives 3
        // with or without that bit. For category 4, 0x80 alone gives 0, while 0x4080 gives 7
        // because 0x4000 takes precedence. For category 6, 0x800 in the third field gives 6, but
        // 0x801 falls back to 12.
        tagArticleInfo info;
        int32_t layout;
    } kCases[] = {
        {"noun", {0, 0x30, 0, 0}, 0},
        {"adjective", {1, 0, 0, 0}, 4},
        {"second adjective", {1, 0x8000000, 0, 0}, 5},
        {"verb", {2, 0, 0, 0}, 1},
        {"reflexive verb", {2, 0x40000000, 0, 0}, 2},
        {"second verb group", {2, 0, 0, 0x10}, 3},
        {"reflexive of the second group", {2, 0x40000000, 0, 0x10}, 3},
        {"adverb", {3, 0, 0, 0}, 10},
        {"second adverb", {3, 0x8000000, 0, 0}, 11},
        {"personal pronoun", {4, 0x4000, 0, 0}, 7},
        {"personal of group 5", {4, 0x4080, 0, 0}, 7},
        {"pronoun of group 5", {4, 0x80, 0, 0}, 0},
        {"possessive", {4, 0x8000, 0, 0}, 8},
        {"ordinal", {5, 0x20000, 0, 0}, 8},
        {"numeral of group 11", {5, 0, 0, 0x20}, 9},
        {"numeral", {5, 0, 0, 0}, 12},
        {"cardinal", {5, 0x10000, 0, 0}, 12},
        {"articulated preposition", {6, 0, 0x800, 0}, 6},
        {"preposition", {6, 0, 0x801, 0}, 12},
        {"article", {8, 0, 0, 0}, 6},
        {"conjunction", {7, 0, 0, 0}, 12},
        {"no part of speech", {-1, 0, 0, 0}, 12},
        {"abbreviation", {13, 0, 0, 0}, 12},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(made->BuildLabel(&c.info), c.layout) << c.name;
    // Null information yields -1, which stays distinct from 12, the fallback for information that
    // matches no special layout.
    EXPECT_EQ(made->BuildLabel(nullptr), -1);
    // Compares addresses: the template hands out the shared table itself.
    EXPECT_EQ(made->GetLabelTable(), kItaLayoutTable);
    made->Release();
    EXPECT_EQ(CreateTemplateIta(nullptr, nullptr, 1040, nullptr), VELT_E_BAD_ARGUMENT);
}

// Through the Italian morphology: a reflexive verb's article gets layout 2.
TEST_F(ItaMorfTest, TheTemplateLaysOutItalianArticles) {
    CVELT_ITemplate* made = nullptr;
    // With morf_ supplied, GetArticleLabel can derive the information from the article's word and
    // class numbers.
    ASSERT_EQ(CreateTemplateIta(nullptr, &made, 1033, morf_), VELT_OK);
    const struct {
        // "lav" and "parl" share class 100 and differ only in the fourth number: 16 gives layout
        // 2, 0 gives 1. "cred" also carries 16 but stays at 3, matching the precedence of the
        // second verb group in the previous test.
        _VELT_Article article;
        int32_t layout;
    } kCases[] = {
        {ItaArticle("lav", {100, 0, 0, 16}), 2},  {ItaArticle("parl", {100, 0, 0, 0}), 1},
        {ItaArticle("cred", {340, 0, 0, 16}), 3}, {ItaArticle("l", {292, 0, 0, 1}), 6},
        {ItaArticle("due", {421}), 12},           {ItaArticle("mille", {430}), 9},
        {ItaArticle("casa", {5, 0, 0, 2}), 0},
    };
    // Each case is copied, since kCases is const and the call receives the address of a modifiable
    // article.
    for (auto c : kCases)
        EXPECT_EQ(made->GetArticleLabel(&c.article), c.layout) << c.article.word;
    made->Release();
}

} // namespace
} // namespace velt::test
