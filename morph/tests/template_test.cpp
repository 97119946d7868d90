/*
 * Tests how a template turns an article into a laid-out paradigm: the article gives a layout key,
 * the key picks a block of the layout table, and the cells of that block name label rows and form
 * numbers. An invented template runs this whole path over the fixture's morphology, while the
 * Portuguese template is checked for its label columns, label texts and choice of layout. The
 * fixture holds the template and the language object and releases them after each test. A test
 * that needs a morphology has to call MakeLanguage before it creates or attaches the template.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph/article.h"
#include "morph/langtable.h"
#include "morph/template.h"
#include "morph/tests/morf_fixture.h"

namespace velt::test {
namespace {

// A language object that hands out a morphology (component 27) and nothing else.
class MorfLanguage : public CVELT_IUnknown {
public:
    // Takes a reference of its own, which the destructor gives back, so the fixture's morphology
    // shows one more reference while this object lives.
    explicit MorfLanguage(CVELT_IMorf* morf) : morf_(AddRefed(morf)) {}
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        if (!out) return VELT_E_NO_OUTPUT;
        tagVELTErrorCode forwarded;
        if (ForwardQuery(id, out, &forwarded)) return forwarded;
        if (id == VELT_IID_SELF) return GiveSelf(this, out);
        // The two failures differ: an id other than the morphology's is a bad argument, while
        // asking for the morphology when there is none is a missing interface.
        if (id != VELT_CID_MORF) return VELT_E_BAD_ARGUMENT;
        if (!morf_) return VELT_E_NO_INTERFACE;
        *out = AddRefed(morf_);
        return VELT_OK;
    }

protected:
    ~MorfLanguage() { ReleaseAndClear(&morf_); }

private:
    CVELT_IMorf* morf_;
};

// An invented language's template: layout 0 for nouns (category 0), 1 for everything else, and
// a layout table of the six-word items: a kind-3 head (key, columns, rows), then the cells
// column by column, kind 1 a label (fifth word: its row of the label text), kind 2 a form
// (third word: the form number), kind 0 empty; kind -1 ends the table.
class InventedTemplate : public CVELT_Template {
public:
    // In a head the key is the third word, the columns the fifth and the rows the sixth. Layout 0
    // takes its head and 2 x 3 cells, 7 items or 42 words, so the head of layout 1 starts at word
    // 42.
    static constexpr int32_t kTable[] = {
        3,  0, 0, 0, 2, 3, // layout 0: 2 columns x 3 rows
        0,  0, 0, 0, 0, 0, //   column 0: empty corner,
        1,  0, 0, 0, 0, 0, //     "singular",
        1,  0, 0, 0, 1, 0, //     "plural"
        1,  0, 0, 0, 2, 0, //   column 1: "nominative",
        2,  0, 0, 0, 0, 0, //     form 0,
        2,  0, 1, 0, 0, 0, //     form 1
        3,  0, 1, 0, 1, 1, // layout 1: one cell
        2,  0, 0, 0, 0, 0, //   form 0
        -1, 0, 0, 0, 0, 0, // end
    };
    InventedTemplate() : CVELT_Template(nullptr, kTable) {}
    int32_t BuildLabel(const tagArticleInfo* info) override {
        // Missing article information counts as not being a noun and gives layout 1.
        return info && info->category == 0 ? 0 : 1;
    }

protected:
    ~InventedTemplate() = default;
};

// Row by row with one text per column, so the text for row 1 in the second column is at index 1 *
// 2 + 1 = 3. A row of null pointers closes the three rows.
const char* const kInventedLabels[] = {
    "singular", "ед. ч.", // the Russian column is plain UTF-8 here: only its bytes matter
    "plural",   "мн. ч.", "nominative", "им. п.", nullptr, nullptr,
};
// The languages in the order of the text columns, ended by 0.
const uint16_t kInventedColumns[] = {1033, 1049, 0};

class TemplateTest : public MorfFixture {
protected:
    // The template goes first, then the language object, and the base fixture last, as both may
    // hold references to its morphology. A test that has released its template leaves the pointer
    // null, so nothing is released twice.
    void TearDown() override {
        ReleaseAndClear(&template_);
        ReleaseAndClear(&languageMorf_);
        MorfFixture::TearDown();
    }
    void MakeLanguage() { languageMorf_ = new VeltObject<MorfLanguage>(morf_); }

    // The cells of the article's layout, column by column: labels in the current label
    // language, forms of the article, "." for empty cells.
    std::vector<std::string> LayOut(CVELT_ITemplate* made, const char* notation) {
        _VELT_Article article = Article(notation);
        const int32_t key = made->GetArticleLabel(&article);
        tagVELT_Forms forms;
        // Leaves before the label text is fetched, so there is no reference to give back on this
        // path.
        if (morf_->GetForms(&article, &forms) != VELT_OK) return {"no forms"};
        CVELT_IText* labels = made->GetLabelText();
        std::vector<std::string> cells;
        const int32_t* item = made->GetLabelTable();
        for (; item && item[0] != -1; item += 6) {
            // The walk goes item by item, cells included, and stops only at a head with the wanted
            // key. If no head has it, the result is empty.
            if (item[0] != 3 || item[2] != key) continue;
            // Starts at 1 because item 0 is the head: for 2 columns and 3 rows the cells are items
            // 1 to 6, the last one 36 words after the head.
            for (int32_t i = 1; i <= item[4] * item[5]; ++i) {
                const int32_t* cell = item + 6 * i;
                if (cell[0] == 1) {
                    const char* text = labels ? labels->GetString(cell[4]) : nullptr;
                    cells.push_back(text ? text : "<none>");
                } else if (cell[0] == 2) {
                    // The form number comes from the table and not from the article, so it is
                    // checked against the number of forms the article really has.
                    cells.push_back(cell[2] < forms.count ? forms.forms[cell[2]] : "<none>");
                } else {
                    cells.push_back(".");
                }
            }
            break;
        }
        ReleaseAndClear(&labels);
        return cells;
    }

    CVELT_IUnknown* languageMorf_ = nullptr;
    CVELT_ITemplate* template_ = nullptr;
};

TEST_F(TemplateTest, LaysOutAParadigmWithLabelsInTheInterfaceLanguage) {
    MakeLanguage();
    auto* made = new VeltObject<InventedTemplate>();
    template_ = made;
    // The labels start in 1049, the second column; the 3 is the number of label rows without the
    // closing one.
    ASSERT_EQ(made->Attach(languageMorf_, kInventedColumns, 1049, kInventedLabels, 3), VELT_OK);
    EXPECT_EQ(made->Morf(), morf_);
    // Column by column: the empty corner and the two number labels, then the case label over forms
    // 0 and 1.
    EXPECT_EQ(LayOut(made, "dog$1 0 0"),
              (std::vector<std::string>{".", "ед. ч.", "мн. ч.", "им. п.", "dog", "doges"}));
    // The answer is the language that was selected before, not the new one. 2057 has no column of
    // its own, and the selection ends up at 1033.
    EXPECT_EQ(made->SelectLabelLanguage(2057), 1049);
    EXPECT_EQ(made->GetLabelLanguage(), 1033);
    EXPECT_EQ(LayOut(made, "dog$1 0 0"),
              (std::vector<std::string>{".", "singular", "plural", "nominative", "dog", "doges"}));
    // Another part of speech, another layout.
    EXPECT_EQ(LayOut(made, "walk$20 0 0 0"), (std::vector<std::string>{"walk"}));
}

TEST_F(TemplateTest, TheTemplateKeepsItsMorphologyAndLabelsAndReleasesThem) {
    MakeLanguage();
    // Read after MakeLanguage, so the language object's own reference is already in the number and
    // the difference below is the template's alone.
    const int32_t morfRefs = morf_->RefCount();
    ASSERT_EQ(CreateTemplatePrt(nullptr, &template_, 2070, languageMorf_), VELT_OK);
    EXPECT_EQ(morf_->RefCount(), morfRefs + 1);
    CVELT_IText* labels = template_->GetLabelText();
    ASSERT_NE(labels, nullptr);
    // One reference is the template's and the other is the one just handed out.
    EXPECT_EQ(labels->RefCount(), 2);
    labels->Release();
    ReleaseAndClear(&template_);
    EXPECT_EQ(morf_->RefCount(), morfRefs);
}

TEST_F(TemplateTest, PortugueseColumnsFollowTheVariant) {
    struct Case {
        uint16_t langId;
        uint16_t selected;
        std::string masculine; // row 2
    };
    // 1031 and 0 match no column and fall back to 1033; the other four select the language they
    // ask for.
    for (const Case& c : {Case{2070, 2070, "Masculino"}, Case{1046, 1046, "Masculino"},
                          Case{1049, 1049, "\xEC. \xF0."}, Case{1033, 1033, "Masculine"},
                          Case{1031, 1033, "Masculine"}, Case{0, 1033, "Masculine"}}) {
        SCOPED_TRACE(c.langId);
        ASSERT_EQ(CreateTemplatePrt(nullptr, &template_, c.langId, nullptr), VELT_OK);
        EXPECT_EQ(template_->GetLabelLanguage(), c.selected);
        CVELT_IText* labels = template_->GetLabelText();
        ASSERT_NE(labels, nullptr);
        EXPECT_EQ(labels->GetString(2), c.masculine);
        // The Brazilian column exists only for the Brazilian variant.
        EXPECT_EQ(labels->SelectLangId(1046), c.selected);
        // The call above answered the old selection and changed it: a template made for 1049
        // answers 1049 and then stands at 2070, the Portuguese column it does have.
        EXPECT_EQ(labels->GetLangId(), c.langId == 1046 ? 1046 : 2070);
        ReleaseAndClear(&labels);
        ReleaseAndClear(&template_);
    }
}

TEST_F(TemplateTest, PortugueseLabelTextsAreInTheirColumnsCodePages) {
    ASSERT_EQ(CreateTemplatePrt(nullptr, &template_, 2070, nullptr), VELT_OK);
    CVELT_IText* labels = template_->GetLabelText();
    ASSERT_NE(labels, nullptr);
    struct Case {
        uint16_t langId;
        int32_t row;
        const char* text;
    };
    for (const Case& c : {
             // The escapes are single bytes of each column's code page, not UTF-8, and the
             // comparison is byte for byte.
             Case{1033, 0, "Singular"},
             Case{1033, 7, "Ablative"},
             Case{1033, 8, "Ablative"},
             Case{1033, 32, "Inflect. Infinit."},
             Case{2070, 23, "Ger\xFAndio"},
             Case{2070, 17, "Contra\xE7\xE3o"},
             Case{2070, 36, "n\xF3s"},
             Case{1049, 0, "\xE5\xE4. \xF7."},
             Case{1049, 36, "1 \xEB. \xEC\xED. \xF7."},
             Case{1049, 40, " voc\xEAs"}, // the same bytes in every column
             Case{1033, 40, " voc\xEAs"},
         }) {
        SCOPED_TRACE(std::to_string(c.langId) + " row " + std::to_string(c.row));
        labels->SelectLangId(c.langId);
        ASSERT_NE(labels->GetString(c.row), nullptr);
        EXPECT_STREQ(labels->GetString(c.row), c.text);
    }
    // Rows count from 0, so the row count itself is the first number past the end and gives null.
    EXPECT_EQ(labels->GetString(VELT_PRT_LABEL_ROWS), nullptr);
    ReleaseAndClear(&labels);
}

TEST_F(TemplateTest, PortugueseLayoutsByPartOfSpeech) {
    struct Case {
        uint16_t langId;
        tagArticleInfo info;
        int32_t layout;
    };
    // The category decides first, then flags within it. Category 4 gives 7, but with 0x4000 it
    // gives 6, or 5 for the Brazilian variant. Category 5 needs one of its two flags and has no
    // layout (-1) without them. Categories 3 and -1 both end at 9.
    for (const Case& c : {
             Case{2070, {0, 0, 0, 0}, 0},
             Case{2070, {8, 0, 0, 0}, 0},
             Case{2070, {1, 0x10, 0, 0}, 1},
             Case{2070, {2, 0, 0, 0}, 2},
             Case{2070, {2, 0, 0, 0x10}, 3},
             Case{2070, {4, 0, 0, 0}, 7},
             Case{2070, {4, 0x4000, 0, 0}, 6},
             Case{1046, {4, 0x4000, 0, 0}, 5},
             Case{2070, {5, 0x10000, 0, 0}, 8},
             Case{2070, {5, 0x20000, 0, 0}, 7},
             Case{2070, {5, 0, 0, 0}, -1},
             Case{2070, {3, 0, 0, 0}, 9},
             Case{2070, {-1, 0, 0, 0}, 9},
         }) {
        SCOPED_TRACE(std::to_string(c.langId) + " category " + std::to_string(c.info.category));
        ASSERT_EQ(CreateTemplatePrt(nullptr, &template_, c.langId, nullptr), VELT_OK);
        EXPECT_EQ(template_->BuildLabel(&c.info), c.layout);
        ReleaseAndClear(&template_);
    }
}

TEST_F(TemplateTest, ArticleLabelsComeFromTheMorphologysArticleInformation) {
    MakeLanguage();
    ASSERT_EQ(CreateTemplatePrt(nullptr, &template_, 2070, languageMorf_), VELT_OK);
    // The base morphology gives paradigm group 0 the category of nouns and no category to the
    // others.
    _VELT_Article noun = Article("dog$1 0 0");
    _VELT_Article verb = Article("walk$20 0 0 0");
    EXPECT_EQ(template_->GetArticleLabel(&noun), 0);
    // No category means -1, which the template maps to layout 9, as in the last row of the layout
    // test.
    EXPECT_EQ(template_->GetArticleLabel(&verb), 9);
    ReleaseAndClear(&template_);

    // Without a morphology every article label is -1.
    ASSERT_EQ(CreateTemplatePrt(nullptr, &template_, 2070, nullptr), VELT_OK);
    // The same noun had layout 0 above; -1 is also different from the 9 for an article without a
    // category, so the two cases can be told apart.
    EXPECT_EQ(template_->GetArticleLabel(&noun), -1);
}

TEST_F(TemplateTest, ATemplateWithoutLabelTextAnswersZero) {
    auto* made = new VeltObject<InventedTemplate>();
    template_ = made;
    EXPECT_EQ(made->GetLabelText(), nullptr);
    EXPECT_EQ(made->GetLabelLanguage(), 0);
    // Selecting answers the previous language, and without a label text there is none, so even a
    // language with a column gives 0.
    EXPECT_EQ(made->SelectLabelLanguage(1049), 0);
    // A refused label text leaves it so.
    const char* const unended[] = {"a", "b", "c", "d", nullptr, nullptr};
    // One row is announced, but the row after it is "c", "d" and not the closing nulls, so the
    // text is refused.
    EXPECT_EQ(made->Attach(nullptr, kInventedColumns, 1033, unended, 1), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(made->GetLabelText(), nullptr);
    EXPECT_EQ(made->GetLabelLanguage(), 0);
}

TEST_F(TemplateTest, CreationChecksItsOutPointer) {
    EXPECT_EQ(CreateTemplatePrt(nullptr, nullptr, 2070, nullptr), VELT_E_BAD_ARGUMENT);
}

TEST_F(TemplateTest, ThePortugueseLanguageObjectMakesItsTemplateForItsVariant) {
    CVELT_Object* object = nullptr;
    ASSERT_EQ(CreateObjectPrt(nullptr, &object, 1046), VELT_OK);
    void* made = nullptr;
    ASSERT_EQ(object->QueryInterface(VELT_CID_NEW_TEMPLATE, &made), VELT_OK);
    // The fixture takes over the reference at once, so TearDown releases the template even if a
    // later check ends the test early.
    template_ = static_cast<CVELT_ITemplate*>(static_cast<CVELT_IUnknown*>(made));
    // The language object was made for 1046 and passes its variant on: the template starts in the
    // Brazilian column.
    EXPECT_EQ(template_->GetLabelLanguage(), 1046);
    // The object has opened no dictionary, so the template has no morphology.
    _VELT_Article noun = Article("dog$1 0 0");
    EXPECT_EQ(template_->GetArticleLabel(&noun), -1);
    ReleaseAndClear(&template_);
    object->Release();
}

} // namespace
} // namespace velt::test
