// The Ukrainian paradigm template: its label table, its eleven layouts (stored column by column)
// and the layout an article's information chooses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "morph/lang/templaterus.h"
#include "morph/lang/templateukr.h"
#include "testsupport/ukr_fixture.h"

namespace velt::test {
namespace {

// A layout read back from the table, row by row: cells "." (empty), "Ln" (label), "Fm" (form)
// joined by spaces.
struct Layout {
    // The number from the opening record. Storage order differs from it: 5 comes before 2, and 7
    // before 6.
    int32_t number;
    std::vector<std::string> rows;
};

// Transposes the table while reading: cells are stored by column, but each result string is a row.
// Row 1 of layout 0 grows from "L19" to "L19 F0" to "L19 F0 F13" as the three columns pass. *ended
// stays false unless an end record with the expected fields is reached.
std::vector<Layout> ReadLayoutRows(const int32_t* table, bool* ended) {
    std::vector<Layout> layouts;
    *ended = false;
    // Limits the number of layouts read, so a table lacking its end record cannot keep the loop
    // going indefinitely.
    for (int guard = 0; guard < 2000; ++guard) {
        if (table[0] == VELT_LAYOUT_END) {
            *ended = table[1] == -1 && table[4] == 0 && table[5] == 0;
            break;
        }
        // Reports the bad record without leaving the function, which a fatal assertion could not
        // do here because it returns a value. The break below then prevents fields of a wrong
        // record from being used as sizes.
        EXPECT_EQ(table[0], VELT_LAYOUT_OPEN);
        if (table[0] != VELT_LAYOUT_OPEN) break;
        const int32_t columns = table[4];
        const int32_t rows = table[5];
        // All row strings must exist before the cells are read, because the first column already
        // touches each of them and later columns append.
        Layout layout{table[2], std::vector<std::string>(static_cast<size_t>(rows))};
        table += VELT_LAYOUT_RECORD;
        // The cells come column by column, each column from top to bottom.
        for (int32_t c = 0; c < columns; ++c) {
            for (int32_t r = 0; r < rows; ++r, table += VELT_LAYOUT_RECORD) {
                // Fields 1 and 3 would name a label joined before or after the cell's content; -1
                // means none, and the Ukrainian table uses none.
                EXPECT_EQ(table[1], -1);
                EXPECT_EQ(table[3], -1);
                // Remains "?" for an unknown record type, which no expected row contains.
                std::string cell = "?";
                if (table[0] == VELT_LAYOUT_EMPTY) cell = ".";
                if (table[0] == VELT_LAYOUT_LABEL) cell = "L" + std::to_string(table[4]);
                if (table[0] == VELT_LAYOUT_FORM) cell = "F" + std::to_string(table[2]);
                std::string& row = layout.rows[static_cast<size_t>(r)];
                // The separator goes in front of every cell except the first column's, so rows
                // carry no leading or trailing space and can be compared as whole strings.
                row += (c ? " " : "") + cell;
            }
        }
        layouts.push_back(layout);
    }
    return layouts;
}

TEST(TemplateUkr, TheElevenLayoutsInStoredOrder) {
    bool ended = false;
    const std::vector<Layout> layouts = ReadLayoutRows(kUkrLayoutTable, &ended);
    EXPECT_TRUE(ended);
    // Written by row, so each string reads as it would be displayed. Form numbers may repeat or
    // skip: layout 9 shows F1 beside L20, L22 and L24, and layout 2 jumps from F15 to F29. Layout
    // 3 equals layout 2 in its first column but leaves the second blank from the L1 row down.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> expected = {
        {0,
         {". L0 L1", "L19 F0 F13", "L20 F1 F14", ". F2 F15", "L21 F3 F16", ". F4 .", "L22 F5 F17",
          ". . F18", "L23 F6 F19", ". F7 F20", "L24 F8 F21", ". F9 .", ". F10 .", "L25 F11 .",
          ". F12 ."}},
        {1, {"L19 F0", "L20 F1", "L21 F2", "L22 F3", "L23 F4", "L24 F5"}},
        {5,
         {". L3 L5 L1", "L19 F0 F9 F15", "L20 F1 F10 F16", "L21 F2 F11 F17", ". F3 . .",
          "L22 F4 F12 F16", "L23 F5 F13 F18", "L24 F6 F11 F19", ". F7 . .", "L25 F8 F14 F15"}},
        {2,
         {"L2 L5", "F0 F6", "F1 F7", "F2 F8", "F3 F9", "F4 F10", "F5 .", "L1 L7", "F11 F15",
          "F12 L6", "F13 F29", "F14 ."}},
        {3,
         {"L2 L5", "F0 F6", "F1 F7", "F2 F8", "F3 F9", "F4 F10", "F5 .", "L1 .", "F11 .", "F12 .",
          "F13 .", "F14 ."}},
        {4,
         {"L2 L5", "F0 F7", "F1 F8", "F2 F9", "F3 F10", "F4 F11", "F5 F12", "F6 .", "L1 .", "F13 .",
          "F14 .", "F15 .", "F16 .", "F17 ."}},
        {7, {". L8 F0",    ". . .",       ". L9 L12",    "L28 F1 F7", "L29 F2 F8",   "L30 F3 F9",
             "L31 F4 F10", "L32 F5 F12",  "L33 F6 F13",  ". L14 L16", "L26 F24 F22", "L27 F25 F23",
             ". L17 .",    "L29 F18 L18", "L31 F20 F26", "L32 F19 .", ". L10 .",     "L3 F14 .",
             "L5 F15 .",   "L4 F16 .",    "L1 F17 ."}},
        {6,
         {". L8 F0", ". . .", ". L11 L17", "L28 F1 .", "L29 F2 F11", "L30 F3 .", "L31 F4 F13",
          "L32 F5 F12", "L33 F6 L13", ". L10 F16", "L3 F7 L15", "L5 F8 F15", "L4 F9 L18",
          "L1 F10 F17"}},
        {8, {"F0 ."}},
        {9, {"L19 F0", "L20 F1", "L21 F2", "L22 F1", ". F0", "L23 F3", "L24 F1"}},
        {10,
         {". L3 L4 L5 L1", "L19 F0 F1 F6 F11", "L20 F2 F2 F7 F12", "L21 F3 F3 F8 F13",
          "L22 F2 F1 F9 F12", ". F0 . . F11", "L23 F4 F4 F10 F14", "L24 F3 F3 F8 F12",
          ". F5 F5 . ."}},
    };
    // Must stop the test on a difference, since the loop indexes the layouts read by positions of
    // the expected list.
    ASSERT_EQ(layouts.size(), expected.size());
    ASSERT_EQ(layouts.size(), static_cast<size_t>(VELT_UKR_LAYOUTS));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(layouts[i].number, expected[i].first);
        EXPECT_EQ(layouts[i].rows, expected[i].second);
    }
}

TEST(TemplateUkr, LabelsAreByteExact) {
    // Row numbers are the L numbers of the layouts: L19 is "Nominative", at indexes 57 to 59.
    // Columns are English, Russian and Ukrainian, and UkrCodePage gets true for the last two, the
    // Cyrillic ones. Inserting a row would shift the meaning of every L number after it.
    const char* const expected[VELT_UKR_TEMPLATE_ROWS][3] = {
        {"Singular:", "Единств. число:", "Однина:"},
        {"Plural:", "Множеств. число:", "Множина:"},
        {"Masculine and Neuter:", "Мужск. и средн. род:", "Чолов. і серед. рід:"},
        {"Masculine:", "Мужской род:", "Чоловічий рід:"},
        {"Neuter:", "Средний род:", "Середній рід:"},
        {"Feminine:", "Женский род:", "Жіночий рід:"},
        {"Short Form:", "Краткая форма:", "Коротка форма:"},
        {"Comparative Degree:", "Сравнит. степень:", "Вищий ступінь:"},
        {"Infinitive:", "Инфинитив:", "Інфінітив:"},
        {"Present:", "Настоящее время:", "Теперішній час:"},
        {"Past:", "Прошедшее время:", "Минулий час:"},
        {"Future simple:", "Будущее простое время:", "Майбутній простий час:"},
        {"Future complex:", "Будущее сложное время:", "Майбутній складний час:"},
        {"Participle:", "Причастие:", "Дієприкметник:"},
        {"Participles:", "Причастия:", "Дієприкметники:"},
        {"Adverbial Part.:", "Деепричастие:", "Дієприслівник:"},
        {"Adverbial Part.:", "Деепричастия:", "Дієприслівники:"},
        {"Imperative:", "Повелит. наклонение:", "Наказовий спосіб:"},
        {"Impersonal form:", "Безличная форма:", "Безособова форма:"},
        {"Nominative", "Именительный", "Називний"},
        {"Genitive", "Родительный", "Родовий"},
        {"Dative", "Дательный", "Давальний"},
        {"Accusative", "Винительный", "Знахiдний"},
        {"Instrumental", "Творительный", "Орудний"},
        {"Locative", "Предложный", "Мiсцевий"},
        {"Vocative", "Звательный", "Кличний"},
        {"Pres.:", "Наст. вр.:", "Теп. час:"},
        {"Past:", "Прош. вр.:", "Мин. час:"},
        {"1 p. sg.", "я", "я"},
        {"2 p. sg.", "ти", "ти"},
        {"3 p. sg.", "він", "він"},
        {"1 p. pl.", "ми", "ми"},
        {"2 p. pl.", "ви", "ви"},
        {"3 p. pl.", "вони", "вони"},
    };
    for (int row = 0; row < VELT_UKR_TEMPLATE_ROWS; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(std::string(kUkrTemplateLabels[row * 3 + column]),
                      UkrCodePage(expected[row][column], column > 0))
                << row << "/" << column;
    // Accusative and locative keep the Latin i they are stored with.
    EXPECT_EQ(std::string(kUkrTemplateLabels[22 * 3 + 2]), "\xC7\xED\xE0\xF5i\xE4\xED\xE8\xE9");
    // Index 74 is row 24, column 2. The Latin i is no hexadecimal digit, so it ends the \xCC
    // escape and stands as a byte of its own. Comparing raw bytes exposes a swap with the Cyrillic
    // letter that looks the same.
    EXPECT_EQ(std::string(kUkrTemplateLabels[24 * 3 + 2]), "\xCCi\xF1\xF6\xE5\xE2\xE8\xE9");
    // A closing row of three null pointers follows the last caption row.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(kUkrTemplateLabels[VELT_UKR_TEMPLATE_ROWS * 3 + column], nullptr);
}

TEST(TemplateUkr, LayoutsByArticleInformation) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateUkr(nullptr, &made, 1058, nullptr), VELT_OK);
    // Several bits may be set at once, and these cases fix which one wins. In category 0, 0x80000
    // beats 0x80. In category 5, 0x20000 beats 0x10000, which beats 0x40000. In category 4, 0xC000
    // sets both kinds and 0x8000 decides, giving layout 4.
    const struct {
        const char* name;
        int32_t category;
        // Gender bits 0x10, 0x20 and 0x40 matter for a quantitative numeral: 0x10000 alone gives
        // layout 1, but with 0x20 or with all three (0x70) it gives 10. Without a kind bit, 0x70
        // gives -1.
        uint32_t flags;
        // -1 means no layout, returned for a verb, numeral or pronoun whose kind is not given.
        // Layout 8, a single form, serves parts of speech without a paradigm here, including
        // category -1.
        int32_t layout;
    } cases[] = {
        {"noun", 0, 0x10 | 0x4, 0},
        {"surname", 0, 0x80000 | 0x30 | 0x4, 5},
        {"surname before substantivized", 0, 0x80000 | 0x80, 5},
        {"substantivized", 0, 0x80 | 0x10, 3},
        {"adjective", 1, 0x1000, 2},
        {"perfective", 2, 0x100, 6},
        {"imperfective", 2, 0x200, 7},
        {"both aspects", 2, 0x300, 7},
        {"verb without aspect", 2, 0, -1},
        {"collective", 5, 0x40000, 9},
        {"quantitative", 5, 0x10000, 1},
        {"quantitative with a gender", 5, 0x10000 | 0x20, 10},
        {"quantitative with every gender", 5, 0x10000 | 0x70, 10},
        {"quantitative and ordinal", 5, 0x10000 | 0x20000, 3},
        {"collective and quantitative", 5, 0x40000 | 0x10000, 1},
        {"ordinal", 5, 0x20000, 3},
        {"numeral without kind", 5, 0x70, -1},
        {"personal pronoun", 4, 0x4000, 1},
        {"pronominal adjective", 4, 0x8000, 4},
        {"both pronoun kinds", 4, 0xC000, 4},
        {"pronoun without kind", 4, 0, -1},
        {"adverb", 3, 0x10000000, 8},
        {"preposition", 6, 0, 8},
        {"abbreviation", 13, 0, 8},
        {"no part of speech", -1, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tagArticleInfo info = {c.category, c.flags, 0, 0};
        EXPECT_EQ(made->BuildLabel(&info), c.layout);
    }
    // Null is answered with the same -1 as incomplete information.
    EXPECT_EQ(made->BuildLabel(nullptr), -1);
    // Without a morphology an article has no layout.
    _VELT_Article article = UkrArticle("дуб", {1, 0, 0});
    EXPECT_EQ(made->GetArticleLabel(&article), -1);
    EXPECT_EQ(made->GetLabelTable(), kUkrLayoutTable);
    made->Release();
}

TEST(TemplateUkr, LabelLanguages) {
    // Captions exist for 1058, 1049 and 1033. 2073 shares its primary language with 1049 and gets
    // Russian; 0 and 1031 get English, although the Russian template accepts 1031 as it stands.
    const struct {
        uint16_t asked;
        uint16_t given;
    } cases[] = {{1058, 1058}, {1049, 1049}, {1033, 1033}, {0, 1033}, {2073, 1049}, {1031, 1033}};
    for (const auto& c : cases) {
        // A new template for each case, because the label language is settled when it is created.
        CVELT_ITemplate* made = nullptr;
        ASSERT_EQ(CreateTemplateUkr(nullptr, &made, c.asked, nullptr), VELT_OK);
        EXPECT_EQ(made->GetLabelLanguage(), c.given) << c.asked;
        // Must be non-null for the fallback languages too; the test releases this text before the
        // template it came from.
        CVELT_IText* text = made->GetLabelText();
        ASSERT_NE(text, nullptr);
        text->Release();
        made->Release();
    }
    EXPECT_EQ(CreateTemplateUkr(nullptr, nullptr, 1058, nullptr), VELT_E_BAD_ARGUMENT);
}

// The template reads an article's information through the Ukrainian morphology.
TEST_F(UkrMorfTest, TheTemplateLaysOutUkrainianArticles) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateUkr(nullptr, &made, 1058, morf_), VELT_OK);
    // The class number drives the result: the same word "x" yields 10 for class 990, 9 for 590 and
    // 8 for 500. A fourth number can change it, as class 300 gives layout 2 on its own but 3 when
    // followed by 0, 0, 2.
    const struct {
        _VELT_Article article;
        int32_t layout;
    } cases[] = {
        {UkrArticle("брат", {0, 0, 0, 1}), 0},
        {UkrArticle("біл", {300, 0, 0}), 2},
        {UkrArticle("біл", {300, 0, 0, 2}), 3},
        {UkrArticle("чита", {600, 0, 0}), 7},
        {UkrArticle("прочита", {800, 0, 0}), 6},
        {UkrArticle("франк", {1000, 0, 0}), 5},
        {UkrArticle("x", {990}), 10},
        {UkrArticle("x", {580}), 1},
        {UkrArticle("x", {590}), 9},
        {UkrArticle("x", {560}), 3},
        {UkrArticle("x", {550}), 1},
        {UkrArticle("x", {530}), 4},
        {UkrArticle("x", {500}), 8},
    };
    for (const auto& c : cases) {
        // A modifiable copy, because the cases are const and the call takes the article's address.
        _VELT_Article article = c.article;
        // A failure is labelled with the first class number, since many cases share the word "x".
        EXPECT_EQ(made->GetArticleLabel(&article), c.layout) << c.article.classes[0];
    }
    made->Release();
}

} // namespace
} // namespace velt::test
