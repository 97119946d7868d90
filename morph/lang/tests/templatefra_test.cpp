// The French paradigm template: its 8 layouts and captions, the layout an article takes, and
// the second imperative form (va, vas) that each template shows from its own copy of the
// layout table and its own caption row 40.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/lang/templatefra.h"
#include "testsupport/fra_fixture.h"
#include "morph/lang/tests/layout_reader.h"
#include "testsupport/cp1251text.h"

namespace velt::test {
namespace {

TEST(TemplateFra, TheEightLayoutsInStoredOrder) {
    bool ended = false;
    int32_t records = 0;
    const std::vector<Layout> layouts = ReadLayoutColumns(kFraLayoutTable, &records, &ended);
    EXPECT_TRUE(ended);
    // The total is 472 cells, 8 opening records and one closing record; layouts 2, 3 and 4 account
    // for 148 cells each, 4 columns of 37.
    EXPECT_EQ(records, 481);
    // Layouts 2 to 4 share one grid and differ mainly in the captions set before the forms: layout
    // 3 has them only at L34 and L35, layout 4 at every person, as in L37+F1. The cell of F51 sits
    // at the same place in the three, and form 52 has no cell of its own. The order is the stored
    // one, with layout 7 ahead of 5 and 6.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> expected = {
        {0,
         {
             "L0 F0",
             "L1 F1",
         }},
        {1,
         {
             "L4 L5 L6 L7",
             "F0 F1 F2 F3",
         }},
        {2,
         {
             ". . . . L19 L20 L21 L22 L23 L24 . . L19 L20 L21 L22 L23 L24 . . L25 L26 L27 L28 L29 "
             "L30 . . L4 L5 L6 L7 . . L20 L22 L23",
             "L8 . L9 L14 F1 F2 F3 F4 F5 F6 L9 L16 F19 F20 F21 F22 F23 F24 L10 L14 F31 F32 F33 F34 "
             "F35 F36 L13 L14 F43 F44 F45 F46 . L12 F51 F53 F54",
             "F0 . L9 L18 F7 F8 F9 F10 F11 F12 L11 L14 F25 F26 F27 F28 F29 F30 L10 L17 F37 F38 F39 "
             "F40 F41 F42 L13 L15 F47 F48 F49 F50 . . . . .",
             ". . L9 L17 F13 F14 F15 F16 F17 F18 . . . . . . . . . . . . . . . . . . . . . . . . . "
             ". .",
         }},
        {3,
         {
             ". . . . L19 L20 L21 L22 L23 L24 . . L19 L20 L21 L22 L23 L24 . . L25 L26 L27 L28 L29 "
             "L30 . . L4 L5 L6 L7 . . L20 L22 L23",
             "L8 . L9 L14 F1 F2 F3 L34+F4 L35+F5 F6 L9 L16 F19 F20 F21 L34+F22 L35+F23 F24 L10 L14 "
             "F31 F32 F33 L34+F34 L35+F35 F36 L13 L14 F43 . . . . L12 F51 F53 F54",
             "F0 . L9 L18 F7 F8 F9 L34+F10 L35+F11 F12 L11 L14 F25 F26 F27 L34+F28 L35+F29 F30 L10 "
             "L17 F37 F38 F39 L34+F40 L35+F41 F42 L13 L15 F47 F48 F49 F50 . . . . .",
             ". . L9 L17 F13 F14 F15 L34+F16 L35+F17 F18 . . . . . . . . . . . . . . . . . . . . . "
             ". . . . . .",
         }},
        {4,
         {
             ". . . . L19 L20 L21 L22 L23 L24 . . L19 L20 L21 L22 L23 L24 . . L25 L26 L27 L28 L29 "
             "L30 . . L4 L5 L6 L7 . . L20 L22 L23",
             "L8 . L9 L14 L37+F1 L38+F2 L39+F3 L34+F4 L35+F5 L39+F6 L9 L16 L37+F19 L38+F20 L39+F21 "
             "L34+F22 L35+F23 L39+F24 L10 L14 L37+F31 L38+F32 L39+F33 L34+F34 L35+F35 L39+F36 L13 "
             "L14 F43 . . . . L12 F51 F53 F54",
             "L39+F0 . L9 L18 L37+F7 L38+F8 L39+F9 L34+F10 L35+F11 L39+F12 L11 L14 L37+F25 L38+F26 "
             "L39+F27 L34+F28 L35+F29 L39+F30 L10 L17 L37+F37 L38+F38 L39+F39 L34+F40 L35+F41 "
             "L39+F42 L13 L15 F47 F48 F49 F50 . . . . .",
             ". . L9 L17 L37+F13 L38+F14 L39+F15 L34+F16 L35+F17 L39+F18 . . . . . . . . . . . . . "
             ". . . . . . . . . . . . . .",
         }},
        {7,
         {
             "L4 L5 L1",
             "F0 F1 F2",
         }},
        {5,
         {
             "F0 F1 F2 F3",
             ". . . .",
         }},
        {6,
         {
             "F0",
             ".",
         }},
    };
    ASSERT_EQ(layouts.size(), expected.size());
    ASSERT_EQ(layouts.size(), static_cast<size_t>(VELT_FRA_LAYOUTS));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        // The number is checked apart from the position because the two differ: index 5 holds
        // layout 7, so a layout has to be found by its number.
        EXPECT_EQ(layouts[i].number, expected[i].first);
        EXPECT_EQ(layouts[i].columns, expected[i].second);
    }
}

// The captions are read both from the constant table and through the template's text object, which
// must agree.
TEST(TemplateFra, CaptionsAreByteExact) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateFra(nullptr, &made, 1036, nullptr), VELT_OK);
    // The text comes with a reference of its own, released at the end of the test separately from
    // the template.
    CVELT_IText* text = made->GetLabelText();
    ASSERT_NE(text, nullptr);
    const struct {
        int row;
        std::string english, french, russian, german;
    } kRows[] = {
        {0, "Singular", "Singulier", Cp1251("Ед. число"), "Singular"},
        {3, "Feminine", "F\xE9minin", Cp1251("Жен. род"), "Femininum"},
        {7, "Pl., feminine", "Pl., f\xE9minin", Cp1251("Мн. ч., жен. р."), "Pl., Femininum"},
        {12, "Imperative", "Imp\xE9ratif", Cp1251("Повелит. накл."), "Imperativisch"},
        {14, "Present", "Pr\xE9sent", Cp1251("Настоящее вр."), "Pr\xE4sens"},
        {15, "Past", "Pass\xE9", Cp1251("Прошедшее вр."), "Pr\xE4teritum"},
        {18, "Future", "Futur simple", Cp1251("Будущее простое"), "einfache Zukunftsform"},
        {27, "qu'il", "qu'il", "qu'il", "qu'il"},
        {31, "je ", "je ", "je ", "je "},
        {39, "se ", "se ", "se ", "se "},
    };
    // The languages stand in the order of the table's four columns: English, French, Russian,
    // German. Entry row * 4 + column and the text after SelectLangId with the same index therefore
    // name the same caption.
    const uint16_t kColumns[] = {1033, 1036, 1049, 1031};
    for (const auto& r : kRows) {
        const std::string* cells[] = {&r.english, &r.french, &r.russian, &r.german};
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(std::string(kFraTemplateLabels[r.row * 4 + column]), *cells[column])
                << r.row << "/" << column;
            // GetString takes only a row, so the column has to be selected before each read.
            text->SelectLangId(kColumns[column]);
            EXPECT_EQ(std::string(text->GetString(r.row)), *cells[column]) << r.row;
        }
    }
    // The loop runs over the array's own length and finds no null, so this table has no closing
    // null row like the German and English ones. Code that walks it needs the length.
    for (const char* cell : kFraTemplateLabels)
        ASSERT_NE(cell, nullptr);
    // Row 40 is empty until a verb fills it; the table ends after it.
    for (const uint16_t langId : kColumns) {
        text->SelectLangId(langId);
        EXPECT_STREQ(text->GetString(40), "");
        EXPECT_EQ(text->GetString(41), nullptr);
    }
    // The text and the template share one selection: the template was made for 1036 and now
    // reports 1031. Whoever changes the language through the text changes it for the template too.
    EXPECT_EQ(made->GetLabelLanguage(), 1031); // the column selected last
    text->Release();
    made->Release();
    EXPECT_EQ(CreateTemplateFra(nullptr, nullptr, 1036, nullptr), VELT_E_BAD_ARGUMENT);
}

// These cases pass the information directly, so no dictionary is needed.
TEST(TemplateFra, LayoutsByArticleInformation) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplateFra(nullptr, &made, 1033, nullptr), VELT_OK);
    EXPECT_EQ(made->GetLabelLanguage(), 1033);
    // Missing flags are treated differently by part of speech: a pronoun without them falls to
    // layout 6, a numeral without them gets -1. Layout 4 is not among these cases; the dictionary
    // tests reach it through class numbers.
    const struct {
        const char* name;
        tagArticleInfo info;
        int32_t layout;
    } kCases[] = {
        {"noun", {0, 0x30, 0, 0}, 0},
        {"adjective", {1, 0, 0, 0}, 1},
        {"verb", {2, 0x300000, 0, 0xC}, 2},
        {"reflexive verb", {2, 0x40200000, 0, 0x8}, 3},
        {"personal pronoun", {4, 0x4000, 0, 0}, 5},
        {"pronominal adjective", {4, 0x8000, 0, 0}, 1},
        {"pronoun", {4, 0, 0, 0}, 6},
        {"ordinal", {5, 0x20000, 0, 0}, 1},
        {"cardinal", {5, 0x10000, 0, 0}, 6},
        {"numeral without flags", {5, 0, 0, 0}, -1},
        {"article", {8, 0, 0, 0}, 7},
        {"adverb", {3, 0, 0, 0}, 6},
        {"preposition", {6, 0, 0, 0}, 6},
        {"no part of speech", {-1, 0, 0, 0}, 6},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(made->BuildLabel(&c.info), c.layout) << c.name;
    // Null information is answered with -1, the same as information that fits no layout.
    EXPECT_EQ(made->BuildLabel(nullptr), -1);
    // Without a morphology no article has a layout.
    _VELT_Article article = FraArticle("aim", {250});
    EXPECT_EQ(made->GetArticleLabel(&article), -1);
    made->Release();
}

// Over the French dictionary: the morphology and its additional information.
class TemplateFraTest : public FraDictTest {
protected:
    // The base class comes first because it provides language_, from which both templates are
    // made. Two templates on one language object let the tests see whether one disturbs the other.
    void SetUp() override {
        FraDictTest::SetUp();
        ASSERT_EQ(CreateTemplateFra(nullptr, &a_, 1036, language_), VELT_OK);
        ASSERT_EQ(CreateTemplateFra(nullptr, &b_, 1033, language_), VELT_OK);
    }
    // The reverse of SetUp: the templates are released before the base class takes down what they
    // were made from.
    void TearDown() override {
        ReleaseAndClear(&a_);
        ReleaseAndClear(&b_);
        FraDictTest::TearDown();
    }
    // The record becomes the article's index into the additional information, where the imperative
    // mark is looked up; -1 stands for an article without a record.
    static _VELT_Article Verb(const char* word, int16_t klass, int32_t record) {
        _VELT_Article article = FraArticle(word, {klass, 0, 0, 0});
        article.addInfoIndex = record;
        return article;
    }
    // The suffix caption of the imperative cell of layout 2 in a table.
    static int32_t ImperativeSuffix(const int32_t* table) {
        // Walks the table layout by layout until the end record, looking for the opening record
        // whose number is 2.
        for (const int32_t* record = table; record[0] != VELT_LAYOUT_END;) {
            if (record[0] == VELT_LAYOUT_OPEN && record[2] == 2) {
                // The cell is reached by a fixed distance from the opening record. The first
                // column takes records 1 to 37 and F51 is the 35th cell of the second, which makes
                // it record 72. The two checks below fail if a change to the layout moves it.
                const int32_t* cell = record + VELT_FRA_IMPERATIVE_CELL * VELT_LAYOUT_RECORD;
                EXPECT_EQ(cell[0], VELT_LAYOUT_FORM);
                EXPECT_EQ(cell[2], 51);
                return cell[3];
            }
            // An opening record is followed by its cells, so the step is one plus the product of
            // its two sizes: layout 0 with 2 by 2 cells takes 5 records and layout 1 with 2 by 4
            // takes 9, which puts layout 2 at record 14.
            record += VELT_LAYOUT_RECORD *
                      (record[0] == VELT_LAYOUT_OPEN ? 1 + record[4] * record[5] : 1);
        }
        ADD_FAILURE() << "no layout 2";
        // -2 keeps a missing layout apart from -1, which is the valid answer for a cell without a
        // suffix.
        return -2;
    }
    static std::vector<std::string> Row40(CVELT_ITemplate* made) {
        std::vector<std::string> texts;
        CVELT_IText* text = made->GetLabelText();
        // The selection is shared with the template, so it is remembered here and put back after
        // the four columns are read; otherwise this helper would change the language of the
        // template under test.
        const uint16_t before = text->GetLangId();
        for (const uint16_t langId : {1033, 1036, 1049, 1031}) {
            text->SelectLangId(langId);
            // The caption is copied into a string, so the result does not depend on the text
            // object released below.
            texts.push_back(text->GetString(VELT_FRA_IMPERATIVE_ROW));
        }
        text->SelectLangId(before);
        text->Release();
        return texts;
    }

    CVELT_ITemplate* a_ = nullptr;
    CVELT_ITemplate* b_ = nullptr;
};

// GetArticleLabel does more than return a number: for a verb it also sets the suffix of the
// imperative cell and the text of row 40. Each check of the table or the row therefore follows a
// call for the article it is about.
TEST_F(TemplateFraTest, TheImperativeMarkShowsTheSecondForm) {
    // A verb without additional information: no suffix.
    _VELT_Article aim = Verb("aim", 250, -1);
    EXPECT_EQ(a_->GetArticleLabel(&aim), 2);
    EXPECT_EQ(ImperativeSuffix(a_->GetLabelTable()), -1);
    EXPECT_EQ(Row40(a_), std::vector<std::string>(4, ""));
    // With the mark: ", " and form 52 in all four columns.
    _VELT_Article v = Verb("v", 251, kVRecord);
    EXPECT_EQ(a_->GetArticleLabel(&v), 2);
    // The cell of form 51 now points to row 40 as its suffix, so "va" is followed by ", vas" in
    // one cell.
    EXPECT_EQ(ImperativeSuffix(a_->GetLabelTable()), VELT_FRA_IMPERATIVE_ROW);
    EXPECT_EQ(Row40(a_), std::vector<std::string>(4, ", vas"));
    // A record without the mark, and the next verb without any: the suffix goes.
    _VELT_Article other = Verb("aim", 250, kAimRecord);
    EXPECT_EQ(a_->GetArticleLabel(&other), 2);
    EXPECT_EQ(ImperativeSuffix(a_->GetLabelTable()), -1);
    // The marked verb is laid out again so that the suffix is set once more; without this step the
    // last check would pass on the -1 left by the previous article.
    EXPECT_EQ(a_->GetArticleLabel(&v), 2);
    EXPECT_EQ(a_->GetArticleLabel(&aim), 2);
    EXPECT_EQ(ImperativeSuffix(a_->GetLabelTable()), -1);
    // The row-40 text is cut to its 64 bytes.
    const std::string stem(60, 'x');
    // The full text would be 2 + 60 + 2 = 64 characters. With the closing zero only 63 fit into 64
    // bytes, so the final "s" is lost.
    _VELT_Article longVerb = Verb(stem.c_str(), 251, kVRecord);
    EXPECT_EQ(a_->GetArticleLabel(&longVerb), 2);
    EXPECT_EQ(Row40(a_), std::vector<std::string>(4, (", " + stem + "as").substr(0, 63)));
    // Reflexive verbs by their fourth class number.
    _VELT_Article lav = FraArticle("lav", {300, 0, 0, 5});
    _VELT_Article laiss = FraArticle("laiss", {300, 0, 0, 0});
    // Giving only the first class number has the same effect as a fourth number of 0: layout 4
    // instead of the layout 3 that 5 selects.
    _VELT_Article short3 = FraArticle("laiss", {300});
    EXPECT_EQ(a_->GetArticleLabel(&lav), 3);
    EXPECT_EQ(a_->GetArticleLabel(&laiss), 4);
    EXPECT_EQ(a_->GetArticleLabel(&short3), 4);
    _VELT_Article noun = FraArticle("homme", {5});
    EXPECT_EQ(a_->GetArticleLabel(&noun), 0);
    _VELT_Article numeral = FraArticle("deux", {453});
    EXPECT_EQ(a_->GetArticleLabel(&numeral), 6);
}

// Guards against state shared between templates, where laying out an article in one would change
// what the other shows.
TEST_F(TemplateFraTest, TwoTemplatesKeepTheirOwnRowAndCell) {
    _VELT_Article v = Verb("v", 251, kVRecord);
    _VELT_Article chant = Verb("chant", 250, kChantRecord);
    _VELT_Article aim = Verb("aim", 250, -1);
    ASSERT_EQ(a_->GetArticleLabel(&v), 2);
    // Both articles are laid out before either row is read. With a common buffer a_ would show ",
    // chantes", the text written last.
    ASSERT_EQ(b_->GetArticleLabel(&chant), 2);
    EXPECT_EQ(Row40(a_), std::vector<std::string>(4, ", vas"));
    EXPECT_EQ(Row40(b_), std::vector<std::string>(4, ", chantes"));
    // Removing the suffix in b_ must leave the one in a_ standing.
    ASSERT_EQ(b_->GetArticleLabel(&aim), 2);
    EXPECT_EQ(ImperativeSuffix(a_->GetLabelTable()), VELT_FRA_IMPERATIVE_ROW);
    EXPECT_EQ(ImperativeSuffix(b_->GetLabelTable()), -1);
    // The constant table is never written.
    EXPECT_NE(a_->GetLabelTable(), kFraLayoutTable);
    // After both templates have set suffixes, the constant table still has none, which shows that
    // they write to copies.
    EXPECT_EQ(ImperativeSuffix(kFraLayoutTable), -1);
    // The caption text outlives its template, with its row 40.
    CVELT_IText* text = a_->GetLabelText();
    // Only the template's reference goes here, and a_ is cleared so that TearDown does not release
    // it a second time. The text keeps its own reference and stays usable until its Release.
    ReleaseAndClear(&a_);
    // Changing the column after the template is gone checks that the fixed captions and row 40 are
    // both still reachable, not just a string fetched earlier.
    text->SelectLangId(1049);
    EXPECT_STREQ(text->GetString(VELT_FRA_IMPERATIVE_ROW), ", vas");
    EXPECT_STREQ(text->GetString(12), Cp1251("Повелит. накл.").c_str());
    text->Release();
}

TEST_F(TemplateFraTest, TheLanguageObjectMakesTheTemplate) {
    void* made = nullptr;
    // With this identifier QueryInterface works as a factory: the caller gets a template and owns
    // the reference, which is released at the end.
    ASSERT_EQ(language_->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
    // The void pointer is taken back to CVELT_IUnknown first and only then cast down to the
    // template. Going straight from void* would skip the address adjustment that a base class at
    // another offset needs.
    auto* fromObject = static_cast<CVELT_ITemplate*>(static_cast<CVELT_IUnknown*>(made));
    _VELT_Article v = Verb("v", 251, kVRecord);
    EXPECT_EQ(fromObject->GetArticleLabel(&v), 2);
    // Entry 0 is the English column, the first that Row40 reads. The filled row shows that this
    // template reaches the additional information through the language object.
    EXPECT_EQ(Row40(fromObject)[0], ", vas");
    fromObject->Release();
}

} // namespace
} // namespace velt::test
