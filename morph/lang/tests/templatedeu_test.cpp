// The German paradigm template: its captions, its 14 layouts (stored column by column) and the
// layout an article's information chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/lang/templatedeu.h"
#include "testsupport/deu_fixture.h"
#include "morph/lang/tests/layout_reader.h"

namespace velt::test {
namespace {

TEST(TemplateDeu, TheFourteenLayoutsInStoredOrder) {
    bool ended = false;
    int32_t records = 0;
    // The reader turns the flat record array back into layouts, each a list of columns, and
    // reports through records and ended how far it walked and whether it met the closing record.
    const std::vector<Layout> layouts = ReadLayoutColumns(kDeuLayoutTable, &records, &ended);
    EXPECT_TRUE(ended);
    // 507 is the sum of what is listed below: 492 cells, one opening record for each of the 14
    // layouts and one closing record. Adding or removing a cell must change this count too.
    EXPECT_EQ(records, 507);
    // Each string is one column read from top to bottom: "." is an empty cell, L a caption row and
    // F a form number. A form may fill several cells: layout 11 spreads F0 and F1 over 16. Layouts
    // 9 and 10 share their captions but not their form order: beside L5, under L0, L1 and L2,
    // layout 9 has F0, F8 and F4 while layout 10 has F0, F1 and F2.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> expected = {
        {0, {". L5 L6 . L7 . L8", "L3 F0 F1 F2 F3 F4 F5", "L4 F6 F7 . F8 . F9"}},
        {1,
         {"L9 . . L23 L24 . L25 L26 L27 L28 . . L23 L24 L25 L26 L27 L28 . . . .",
          "F0 L10 L14 F1 F2 . F3 F5 F4 F5 L11 L14 F1 F11 F1 F5 F12 F5 L12 F17 F18 .",
          "F21 . L15 F6 F7 F8 F6 F9 F10 F9 . L15 F13 F14 F13 F15 F16 F15 L13 F19 F20 F22"}},
        {2,
         {"L9 . . L23 L24 L25 L26 L27 L28 . . L23 L24 L25 L26 L27 L28 . . . .",
          "F0 L10 L14 F1 F2 F3 F4 F3 F4 L11 L14 F1 F9 F1 F10 F11 F10 L12 F12 F13 .",
          "F16 . L15 F5 F6 F5 F7 F8 F7 . L15 F5 F6 F5 F7 F8 F7 L13 F14 F15 F17"}},
        {3,
         {"L9 . . L23 L24 L25 L26 L27 L28 . . L23 L24 L25 L26 L27 L28 . . .",
          "F0 L10 L14 F1 F2 F3 F4 F5 F4 L11 L14 F10 F11 F10 F4 F12 F4 L12 F17 .",
          ". . L15 F6 F7 F6 F8 F9 F8 . L15 F13 F14 F13 F15 F16 F15 L13 F18 F24"}},
        {4,
         {"L9 . . L23 L24 L25 L26 L27 L28 . . L23 L24 L25 L26 L27 L28 . . .",
          "F0 L10 L14 F1 F2 F3 F4 F5 F4 L11 L14 F10 F11 F10 F13 F14 F13 L12 F22 .",
          ". . L15 F6 F7 F6 F8 F9 F8 . L15 F16 F17 F16 F19 F20 F19 L13 F23 F29"}},
        {5,
         {". L22 L0 L5 L6 L7 L8 L2 L5 L6 L7 L8 L1 L5 L6 L7 L8 L4 L5 L6 L7 L8 . .",
          "L19 F0 . F4 F3 F2 F3 . F5 F3 F2 F5 . F1 F4 F4 F1 . F1 F4 F3 F1 L21 F12",
          "L20 F6 . F10 F9 F8 F9 . F11 F9 F8 F11 . F7 F10 F10 F7 . F7 F10 F9 F7 . ."}},
        {6,
         {"L22 . . L5 L6 L7 L8 . L5 L6 L7 L8", "F0 . L0 F4 F3 F2 F3 L1 F1 F4 F4 F1",
          ". . L2 F5 F3 F2 F5 L4 F1 F4 F3 F1"}},
        {7, {"L5 L7 L8", "F0 F1 F2"}},
        {8, {"L5 L6 L7 L8", "F0 F1 F2 F3"}},
        {9,
         {". L5 L6 L7 L8 . L5 L6 L7 L8", "L0 F0 F1 F2 F3 L1 F8 F9 F10 F11",
          "L2 F4 F5 F6 F7 L4 F12 F13 F14 F15"}},
        {10,
         {". L5 L6 L7 L8 . L5 L6 L7 L8", "L0 F0 F3 F6 F9 L1 F1 F4 F7 F10",
          "L2 F2 F5 F8 F11 L4 F12 F13 F14 F15"}},
        {11,
         {". L5 L6 L7 L8 . L5 L6 L7 L8", "L0 F0 F1 F1 F1 L1 F0 F1 F1 F0",
          "L2 F0 F1 F1 F0 L4 F1 F1 F1 F1"}},
        {12, {"L19 L20 L21 .", "F0 F1 F2 F3"}},
        {13, {"F0", "."}},
    };
    // Both size checks are fatal because the loop indexes layouts by the length of expected, and a
    // shorter result would be read past its end.
    ASSERT_EQ(layouts.size(), expected.size());
    ASSERT_EQ(layouts.size(), static_cast<size_t>(VELT_DEU_LAYOUTS));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(layouts[i].number, expected[i].first);
        EXPECT_EQ(layouts[i].columns, expected[i].second);
    }
}

// The captions form one flat array with three entries to a row, in the order English, German,
// Russian, so row 5 starts at entry 15. Leading spaces belong to the caption. In the escaped
// literals a hex escape swallows every hex digit after it, so a letter from a to f directly behind
// one would need the literal to be split.
TEST(TemplateDeu, CaptionsAreByteExact) {
    const struct {
        int row;
        const char* english;
        const char* german;
        const char* russian; // code page 1251
    } kRows[] = {
        {0, "Masculine", "Maskulinum", "\xCC\xF3\xE6. \xF0\xEE\xE4"},
        {5, "   Nominative", "   Nominativ", "   \xC8\xEC\xE5\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9"},
        {8, "   Accusative", "   Akkusativ", "   \xC2\xE8\xED\xE8\xF2\xE5\xEB\xFC\xED\xFB\xE9"},
        {14, "Present", "Pr\xE4sens", "\xCD\xE0\xF1\xF2\xEE\xFF\xF9\xE5\xE5 \xE2\xF0\xE5\xEC\xFF"},
        {18, "Mixed decl.", "vermischte Dekl.",
         "\xD1\xEC\xE5\xF8\xE0\xED\xED\xEE\xE5 \xF1\xEA\xEB."},
        {28, "sie", "sie", "sie"},
    };
    for (const auto& r : kRows) {
        EXPECT_STREQ(kDeuTemplateLabels[r.row * 3], r.english) << r.row;
        EXPECT_STREQ(kDeuTemplateLabels[r.row * 3 + 1], r.german) << r.row;
        EXPECT_STREQ(kDeuTemplateLabels[r.row * 3 + 2], r.russian) << r.row;
    }
    // No cell before the end may be null, because a row of three nulls is what closes the table,
    // as the last loop checks.
    for (int row = 0; row < VELT_DEU_TEMPLATE_ROWS; ++row)
        for (int column = 0; column < 3; ++column)
            ASSERT_NE(kDeuTemplateLabels[row * 3 + column], nullptr) << row << "/" << column;
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(kDeuTemplateLabels[VELT_DEU_TEMPLATE_ROWS * 3 + column], nullptr);
}

// BuildLabel needs only the article information, so the template is made here without a
// morphology.
TEST(TemplateDeu, LayoutsByArticleInformation) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateDeu(nullptr, &made, 1031, nullptr), VELT_OK);
    EXPECT_EQ(made->GetLabelLanguage(), 1031);
    // The first number of the information is the part of speech and the second its flags. The
    // fourth matters as well: flags 0x2000000 give layout 1 with 0 there and layout 4 with 1. An
    // adjective, verb or pronoun with no deciding flag gets -1, no layout, while a missing part of
    // speech still gets layout 13.
    const struct {
        const char* name;
        tagArticleInfo info;
        int32_t layout;
    } kCases[] = {
        {"noun", {0, 0xC10, 0, 0}, 0},
        {"invariable adjective", {1, 0x1002, 0, 0}, 13},
        {"qualitative adjective", {1, 0x1000, 0, 0}, 5},
        {"relative adjective", {1, 0x2000, 0, 0}, 6},
        {"adjective of no kind", {1, 0, 0, 0}, -1},
        {"verb of group 4", {2, 0x2000000, 0, 1}, 4},
        {"modal verb", {2, 0x80000000, 0, 0}, 3},
        {"weak verb", {2, 0x1000000, 0, 0}, 2},
        {"strong verb", {2, 0x2000000, 0, 0}, 1},
        {"verb of no kind", {2, 0, 0, 0}, -1},
        {"adverb", {3, 0, 0, 0}, 12},
        {"personal pronoun", {4, 0x4800, 0, 0}, 7},
        {"pronominal substantive", {4, 0x80, 0, 0}, 8},
        {"pronominal adjective", {4, 0x8000, 0, 0}, 9},
        {"pronoun of no kind", {4, 0, 0, 0}, -1},
        {"ordinal", {5, 0x20000, 0, 0}, 11},
        {"numeral", {5, 0x10000, 0, 0}, 13},
        {"article", {8, 0x800000, 0, 0}, 10},
        {"preposition", {6, 0, 0, 0}, 13},
        {"no part of speech", {-1, 0, 0, 0}, 13},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(made->BuildLabel(&c.info), c.layout) << c.name;
    // The pointers are compared, not the contents: this template hands out the constant table
    // itself.
    EXPECT_EQ(made->GetLabelTable(), kDeuLayoutTable);
    made->Release();
    EXPECT_EQ(CreateTemplateDeu(nullptr, nullptr, 1031, nullptr), VELT_E_BAD_ARGUMENT);
}

// Through the German morphology, which reads the group from the class number.
TEST_F(DeuMorfTest, TheTemplateLaysOutGermanArticles) {
    CVELT_ITemplate* made = nullptr;
    // With a morphology the template can start from an article: class 300 leads to layout 6 and
    // class 301 to layout 5, the two that flags 0x2000 and 0x1000 chose above.
    ASSERT_EQ(CreateTemplateDeu(nullptr, &made, 1033, morf_), VELT_OK);
    const struct {
        _VELT_Article article;
        int32_t layout;
    } kCases[] = {
        {DeuArticle("haus", {0, 0, 0, 4}), 0}, {DeuArticle("geh", {110}), 1},
        {DeuArticle("mach", {160}), 2},        {DeuArticle("muess", {200}), 3},
        {DeuArticle("rot", {300}), 6},         {DeuArticle("klein", {301}), 5},
        {DeuArticle("lila", {303}), 13},       {DeuArticle("der", {441}), 10},
    };
    // The array is const, so each case is copied to give the call an article it can take by
    // non-const pointer.
    for (auto c : kCases)
        EXPECT_EQ(made->GetArticleLabel(&c.article), c.layout) << c.article.word;
    made->Release();
}

} // namespace
} // namespace velt::test
