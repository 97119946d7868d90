/*
 * Checks the Russian paradigm template at three levels: its raw layout table, its caption table
 * and the layout numbers a template object returns. ReadLayouts decodes the flat integer table
 * into Layout values, and Cells splits the expected strings into the same shape so the two can be
 * compared cell by cell. The remaining tests create a template, query it and release it, first
 * without a morphology and then with the fixture's morf_. Layout numbers link the levels: the
 * number chosen for an article names an entry of the layout table, whose L cells in turn index
 * rows of the caption table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/lang/morfcyr.h"
#include "morph/lang/templaterus.h"
#include "testsupport/rus_fixture.h"

namespace velt::test {
namespace {

// The template's layouts as the display reads them: per layout its number and, column by column,
// each cell as "." (empty), "Ln" (label) or "Fm" (form).
struct Layout {
    // Read from the opening record, not derived from the position in the table: layout 8 is stored
    // before layout 7.
    int32_t number;
    std::vector<std::vector<std::string>> columns;
};

// Walks the table until its end record; the table must have one, since no length is passed. *ended
// becomes true only at an end record whose fields 4 and 5 are zero, so a walk cut short by a bad
// record or by the guard leaves it false.
std::vector<Layout> ReadLayouts(const int32_t* table, bool* ended) {
    std::vector<Layout> layouts;
    *ended = false;
    // The guard counts layouts, not records, and bounds the walk if the end record never comes.
    for (int guard = 0; guard < 2000; ++guard) {
        const int32_t* r = table;
        if (r[0] == VELT_LAYOUT_END) {
            *ended = r[4] == 0 && r[5] == 0;
            break;
        }
        // EXPECT is used because fatal gtest assertions need a function returning void; the
        // explicit break then stops the walk before a misaligned record is taken for a size.
        EXPECT_EQ(r[0], VELT_LAYOUT_OPEN);
        if (r[0] != VELT_LAYOUT_OPEN) break;
        Layout layout{r[2], {}};
        // Field meanings depend on the record type: in an opening record 4 and 5 are the column
        // and row counts, while in a cell record 4 is the label row and 2 the form number.
        const int32_t columns = r[4];
        const int32_t rows = r[5];
        table += VELT_LAYOUT_RECORD;
        for (int32_t c = 0; c < columns; ++c) {
            std::vector<std::string> cells;
            // The pointer advances with every cell, so after columns * rows steps it stands on the
            // next opening or end record. Layout 0 has 3 columns of 7 rows: 21 cells after its
            // opening record.
            for (int32_t row = 0; row < rows; ++row, table += VELT_LAYOUT_RECORD) {
                EXPECT_EQ(table[1], -1); // no prefix or suffix labels in the Russian table
                EXPECT_EQ(table[3], -1);
                switch (table[0]) {
                case VELT_LAYOUT_EMPTY:
                    cells.push_back(".");
                    break;
                case VELT_LAYOUT_LABEL:
                    cells.push_back("L" + std::to_string(table[4]));
                    break;
                case VELT_LAYOUT_FORM:
                    cells.push_back("F" + std::to_string(table[2]));
                    break;
                default:
                    // An unknown cell type matches no expected cell, so it surfaces as a mismatch
                    // in its own column.
                    cells.push_back("?");
                }
            }
            layout.columns.push_back(cells);
        }
        layouts.push_back(layout);
    }
    return layouts;
}

std::vector<std::string> Cells(const char* text) {
    std::vector<std::string> cells;
    std::string cell;
    // The terminating zero is treated like a space before the loop ends, so the last cell is
    // stored too. Runs of spaces add no empty cells, and an empty string gives an empty list.
    for (const char* p = text;; ++p) {
        if (*p == ' ' || !*p) {
            if (!cell.empty()) cells.push_back(cell);
            cell.clear();
            if (!*p) break;
        } else {
            cell += *p;
        }
    }
    return cells;
}

TEST(TemplateRus, TheLayoutTableInTableOrder) {
    bool ended = false;
    const std::vector<Layout> layouts = ReadLayouts(kRusLayoutTable, &ended);
    EXPECT_TRUE(ended);
    // Layouts 2, 3 and 4 differ only in where F2 to F5 appear: in both columns, only in the first,
    // or only in the second. The blanks keep the later rows aligned.
    const std::vector<std::pair<int32_t, std::vector<const char*>>> expected = {
        {0, {". L15 L16 L17 L18 L19 L20", "L0 F0 F1 F2 F3 F4 F5", "L1 F6 F7 F8 F9 F10 F11"}},
        {1, {"L15 L16 L17 L18 L19 L20", "F0 F1 F2 F3 F4 F5"}},
        {2, {"L3 F0 F2 F3 F4 F5 L5 F6 F7 F8 .", "L4 F1 F2 F3 F4 F5 L1 F9 F10 F11 F12"}},
        {3, {"L3 F0 F2 F3 F4 F5 L5 F6 F7 F8 .", "L4 F1 . . . . L1 F9 F10 F11 F12"}},
        {4, {"L3 F0 . . . . L5 F6 F7 F8 .", "L4 F1 F2 F3 F4 F5 L1 F9 F10 F11 F12"}},
        {5, {"L2 F0 F1 F2 F3 F4 F5 L5 F6 F7 F8 .", "L1 F9 F10 F11 F12 L6 F13 F14 F15 F16 L7 F17"}},
        {6, {"L2 F0 F1 F2 F3 F4 F5 . .", "L5 F6 F7 F8 L1 F9 F10 F11 F12"}},
        {8,
         {". . . L23 L24 L25 L26 L27 L28 . . L21 . L22 .",
          "L8 . L9 F1 F2 F3 F4 F5 F6 . L12 F7 F8 F14 F15",
          "F0 . . L3 L5 L4 L1 . L24 L27 . L21 . L22 .",
          ". . L10 F10 F11 F12 F13 L14 F18 F19 L13 F9 . F16 F17"}},
        {7,
         {". . . L23 L24 L25 L26 L27 L28 . . L22 .", "L8 . L11 F1 F2 F3 F4 F5 F6 . L12 F11 F12",
          "F0 . . L3 L5 L4 L1 . L24 L27 . L22 .", ". . L10 F7 F8 F9 F10 L14 F15 F16 L13 F13 F14"}},
        {9, {"F0", "."}},
    };
    ASSERT_EQ(layouts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(layouts[i].number, expected[i].first);
        // Fatal for the same reason as the layout count: the next loop indexes the columns by the
        // expected size.
        ASSERT_EQ(layouts[i].columns.size(), expected[i].second.size());
        for (size_t c = 0; c < expected[i].second.size(); ++c)
            EXPECT_EQ(layouts[i].columns[c], Cells(expected[i].second[c])) << "column " << c;
    }
}

TEST(TemplateRus, LabelsAreByteExact) {
    // The row is the number used by L cells: L15 is "Nominative", at indexes 45 to 47 of the flat
    // table. Columns are English, Russian and German. Too many rows would not compile, while too
    // few would leave null pointers here.
    const char* const expected[VELT_RUS_TEMPLATE_ROWS][3] = {
        {"Singular", "Единств. число", "Singular"},
        {"Plural", "Множеств. число", "Plural"},
        {"Masc. and Neut. Sing.", "Муж. и ср. р. ед. ч.", "Mask. und Neut. Sing."},
        {"Masc. Sing.", "Муж. род ед. ч.", "Mask. Sing."},
        {"Neut. Sing.", "Сред. род ед. ч.", "Neutr. Sing."},
        {"Femin. Sing.", "Жен. род ед. ч.", "Femin. Sing."},
        {"Short Forms", "Краткие формы", "Kurzform"},
        {"Comparative Degree", "Сравнит. степень", "Komparativ"},
        {"Infinitive:", "Инфинитив:", "Infinitiv:"},
        {"Present", "Настоящее вр.", "Präsens"},
        {"Past", "Прошедшее вр.", "Präteritum"},
        {"Future", "Будущее время", "Futur"},
        {"Participles", "Причастия", "Partizipien"},
        {"Adverbial Part.", "Деепричастия", "Adverbialpartizip"},
        {"Imperative", "Повелит. накл.", "Imperativ"},
        {"Nominative", "Именительный", "Nominativ"},
        {"Genitive", "Родительный", "Genitiv"},
        {"Dative", "Дательный", "Dativ"},
        {"Accusative", "Винительный", "Akkusativ"},
        {"Instrumental", "Творительный", "Instrumental"},
        {"Prepositional", "Предложный", "Präpositiv"},
        {"Pres.", "Наст. вр.", "Präs."},
        {"Past.", "Прош. вр.", "Prät."},
        {"1 p. sg.", "я", "1 P. sg."},
        {"2 p. sg.", "ты", "2 P. sg."},
        {"3 p. sg.", "он", "3 P. sg."},
        {"1 p. pl.", "мы", "1 P. pl."},
        {"2 p. pl.", "вы", "2 P. pl."},
        {"3 p. pl.", "они", "3 P. pl."},
    };
    for (int row = 0; row < VELT_RUS_TEMPLATE_ROWS; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(std::string(kRusTemplateLabels[row * 3 + column]),
                      ToCodePage(expected[row][column], column == 1))
                << row << "/" << column;
}

TEST(TemplateRus, LayoutsByArticleInformation) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateRus(nullptr, &made, 1049, nullptr), VELT_OK);
    // Category 0 without 0x80 gives layout 0. With 0x80, bit 0x10 alone gives 3 and 0x40 alone
    // gives 4, while both together, 0x20 or no further bit give 2. In category 2, 0x200 wins over
    // 0x100, so 0x300 gives 8. Categories 2, 4 and 5 return -1 when no kind bit is set, whereas 3,
    // 13 and -1 get the plain layout 9.
    const struct {
        int32_t category;
        uint32_t flags;
        int32_t layout;
    } cases[] = {
        {0, 0x10, 0},        {0, 0x80 | 0x10 | 0x40, 2},
        {0, 0x80 | 0x20, 2}, {0, 0x80 | 0x10, 3},
        {0, 0x80 | 0x40, 4}, {0, 0x80, 2},
        {1, 0, 5},           {2, 0x200, 8},
        {2, 0x100, 7},       {2, 0x300, 8},
        {2, 0, -1},          {3, 0, 9},
        {4, 0x8000, 6},      {4, 0x4000, 1},
        {4, 0, -1},          {5, 0x20000, 6},
        {5, 0x40000, 1},     {5, 0x10000, 1},
        {5, 0, -1},          {6, 0, 1},
        {-1, 0, 9},          {13, 0, 9},
    };
    for (const auto& c : cases) {
        const tagArticleInfo info = {c.category, c.flags, 0, 0};
        EXPECT_EQ(made->BuildLabel(&info), c.layout) << c.category << " " << std::hex << c.flags;
    }
    // Without a morphology an article has no layout.
    _VELT_Article article = RusArticle("лес", {1, 0, 0});
    EXPECT_EQ(made->GetArticleLabel(&article), -1);
    EXPECT_EQ(made->GetLabelTable(), kRusLayoutTable);
    made->Release();
}

TEST(TemplateRus, LabelLanguages) {
    // The low ten bits of a Windows language identifier hold the primary language, so regional
    // variants share captions: 2073 (0x819) and 1049 (0x419) both end in 0x19, and 3079 (0xC07)
    // and 1031 (0x407) in 0x07. Languages without a caption column, and 0, get English, 1033.
    const struct {
        uint16_t asked;
        uint16_t given;
    } cases[] = {{1049, 1049}, {2073, 1049}, {1058, 1033}, {1031, 1031},
                 {3079, 1031}, {0, 1033},    {1033, 1033}};
    for (const auto& c : cases) {
        CVELT_ITemplate* made = nullptr;
        ASSERT_EQ(CreateTemplateRus(nullptr, &made, c.asked, nullptr), VELT_OK);
        EXPECT_EQ(made->GetLabelLanguage(), c.given) << c.asked;
        made->Release();
    }
    EXPECT_EQ(CreateTemplateRus(nullptr, nullptr, 1049, nullptr), VELT_E_BAD_ARGUMENT);
}

// The template of the Russian language object reads its articles through the morphology.
TEST_F(RusMorfTest, TheTemplateLaysOutRussianArticles) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateRus(nullptr, &made, 1049, morf_), VELT_OK);
    _VELT_Article noun = RusArticle("кот", {3, 0, 0, 1});
    EXPECT_EQ(made->GetArticleLabel(&noun), 0);
    // Layout 8 is what the category test expects for category 2 with 0x200, so the morphology has
    // to supply that bit as well as the category.
    _VELT_Article verb = RusArticle("мы", {601, 0, 0});
    EXPECT_EQ(made->GetArticleLabel(&verb), 8);
    _VELT_Article adjective = RusArticle("бел", {300, 0, 0});
    EXPECT_EQ(made->GetArticleLabel(&adjective), 5);
    made->Release();
}

} // namespace
} // namespace velt::test
