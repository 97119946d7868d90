// The Portuguese morphology: article information per group, class labels, descriptions in the
// three label columns, and the Portuguese template over it.
#include <gtest/gtest.h>

#include <string>

#include "morph/lang/morfcyr.h"
#include "morph/lang/morfprt.h"
#include "testsupport/prt_fixture.h"
#include "morph/template.h"

namespace velt::test {
namespace {

// The article is taken by value because GetArticleInfo wants a pointer it may write through.
// Callers can pass a temporary and keep nothing of what the call changes.
tagArticleInfo InfoOf(CVELT_MorfPrt* morf, _VELT_Article article) {
    tagArticleInfo info = {};
    EXPECT_EQ(morf->GetArticleInfo(&article, &info), VELT_OK);
    return info;
}

// The first class number decides the category, and the fourth adds to the flags: 1 marks a verb as
// pronominal. From 520 to 524 the group stays the same, but each number has its own category. The
// irregular 211 gets its mark in extra and lacks the full-paradigm flag that 100 has.
TEST_F(PrtMorfTest, ArticleInfoPerGroup) {
    const struct {
        std::initializer_list<int16_t> classes;
        int32_t category;
        uint32_t flags, extra;
    } kCases[] = {
        {{0, 0, 0, 2}, VELT_POS_NOUN, VELT_AI_FLAG_HIGH, 0},
        {{100, 0, 0, 0}, VELT_POS_VERB, VELT_PRT_FULL_PARADIGM, 0},
        {{100, 0, 0, 1}, VELT_POS_VERB, VELT_PRT_FULL_PARADIGM | VELT_PRT_PRONOMINAL, 0},
        // Forms 63 to 65 of the irregular verbs are missing.
        {{211, 0, 0, 1}, VELT_POS_VERB, VELT_PRT_PRONOMINAL, VELT_PRT_IRREGULAR},
        {{300}, VELT_POS_ADJECTIVE, 0, 0},
        {{350}, VELT_POS_ARTICLE, 0, 0},
        {{360}, VELT_POS_PRONOUN, VELT_PRT_PERSONAL, 0},
        {{380}, VELT_POS_PRONOUN, VELT_PRT_POSSESSIVE, 0},
        {{400}, VELT_POS_NUMERAL, VELT_PRT_CARDINAL, 0},
        {{420}, VELT_POS_NUMERAL, VELT_PRT_ORDINAL, 0},
        {{440}, VELT_POS_INVARIABLE, 0, 0},
        {{520}, VELT_POS_ADVERB, 0, 0},
        {{521}, VELT_POS_INVARIABLE, 0, 0},
        {{522}, VELT_POS_PREPOSITION, 0, 0},
        {{523}, VELT_POS_CONJUNCTION, 0, 0},
        {{524}, VELT_POS_INTERJECTION, 0, 0},
        {{530}, VELT_POS_ABBREVIATION, 0, 0},
        {{600}, VELT_POS_NONE, 0, 0}, // above group 11
    };
    for (const auto& c : kCases) {
        // The stem is "am" in each row, so the differences in the answers come from the class
        // numbers alone.
        const tagArticleInfo info = InfoOf(morf_, PrtArticle("am", c.classes));
        EXPECT_EQ(info.category, c.category) << *c.classes.begin();
        EXPECT_EQ(info.flags, c.flags) << *c.classes.begin();
        EXPECT_EQ(info.extra, c.extra) << *c.classes.begin();
    }
}

// The two verbs stand on either side of the rule. The paradigm of 100 ends before the last forms
// asked for, and those count as present, so its flag stays. The paradigm of 211 reaches them but
// lacks them, so its flag goes.
TEST_F(PrtMorfTest, FullParadigmCountsAFormPastTheParadigmAsPresent) {
    // Group 1 has 62 forms: 59 to 61 exist; with one missing the flag goes.
    EXPECT_TRUE(InfoOf(morf_, PrtArticle("am", {100})).flags & VELT_PRT_FULL_PARADIGM);
    EXPECT_FALSE(InfoOf(morf_, PrtArticle("t", {211})).flags & VELT_PRT_FULL_PARADIGM);
}

// The low byte of a code is the group and the next one the distance from its first class. "prep"
// is 10 | 2 << 8, that is 520 + 2 = 522, the class ArticleInfoPerGroup reads as a preposition.
// "adv" and "part" give the bare group. The Italian parser knows the Russian labels, but this one
// refuses them.
TEST_F(PrtMorfTest, ParsesClassLabels) {
    const int16_t g10 = morf_->GetGroupFirstClass(VELT_PRT_INVARIABLE);
    // The expected codes count from 520. If the group began elsewhere, the offsets below would
    // mean other classes, so the test stops here.
    ASSERT_EQ(g10, 520);
    const struct {
        std::string label;
        tagVELTErrorCode result;
        int16_t code;
    } kCases[] = {
        {"abr", VELT_OK, 11},
        {"abbr", VELT_OK, 11},
        {"s", VELT_OK, 0},
        {"n", VELT_OK, 0},
        {"m", VELT_OK, 0x1000},
        {"f", VELT_OK, 0x2000},
        {"m, f", VELT_OK, 0x3000},
        {"v", VELT_OK, 1},
        {"adj", VELT_OK, 3},
        {"art", VELT_OK, 4},
        {"pron", VELT_OK, 5},
        {"num", VELT_OK, 7},
        {"part", VELT_OK, 10},
        {"adv", VELT_OK, 10},
        {"invar", VELT_OK, 10 | 1 << 8},
        {"prep", VELT_OK, 10 | 2 << 8},
        {"conj", VELT_OK, 10 | 3 << 8},
        {"int", VELT_OK, 10 | 4 << 8},
        {"\xF1\xF3\xF9", VELT_E_NO_INFORMATION, -1}, // the Russian "сущ"
        {"ad", VELT_E_NO_INFORMATION, -1},
    };
    for (const auto& c : kCases) {
        // 77 is not an expected code. A refused label must replace it with -1, and a found one
        // with its own code.
        int16_t code = 77;
        EXPECT_EQ(
            morf_->ParseClassLabel(c.label.c_str(), static_cast<int16_t>(c.label.size()), &code),
            c.result)
            << c.label;
        EXPECT_EQ(code, c.code) << c.label;
    }
    int16_t code = 0;
    EXPECT_EQ(morf_->ParseClassLabel(nullptr, 1, &code), VELT_E_BAD_ARGUMENT);
}

// Where several flags are set, one of them wins the text: pronominal over irregular, and ordinal
// over cardinal. The label follows its own rule, so VELT_PRT_ARTICLE_LABEL turns "prep" into "art"
// and leaves the text "preposition". A particle has a label of its own but shares the text
// "invariable".
TEST_F(PrtMorfTest, DescribesArticles) {
    const struct {
        tagArticleInfo info;
        uint16_t langId;
        const char *text, *label;
    } kCases[] = {
        {{VELT_POS_NOUN, 0x30, 0, 0}, 1033, "masculine and feminine noun", "m, f"},
        {{VELT_POS_NOUN, 0x10, 0, 0}, 2070, "substantivo masculino", "m"},
        {{VELT_POS_NOUN, 0, 0, 0}, 1033, "noun", "n"},
        {{VELT_POS_ADJECTIVE, 0, 0, 0}, 2070, "adjectivo", "adj"},
        {{VELT_POS_VERB, 0, 0, VELT_PRT_IRREGULAR}, 1033, "irregular verb", "v"},
        {{VELT_POS_VERB, VELT_PRT_PRONOMINAL, 0, VELT_PRT_IRREGULAR},
         1033,
         "reflexive verb, used with reflexive or reciprocal pronoun",
         "v"},
        {{VELT_POS_PRONOUN, VELT_PRT_PERSONAL, 0, 0}, 2070, "pronome pessoal", "pron"},
        {{VELT_POS_NUMERAL, VELT_PRT_ORDINAL | VELT_PRT_CARDINAL, 0, 0},
         1033,
         "ordinal numeral",
         "num"},
        {{VELT_POS_NUMERAL, VELT_PRT_CARDINAL, 0, 0}, 1033, "cardinal numeral", "num"},
        {{VELT_POS_PREPOSITION, 0, VELT_PRT_ARTICLE_LABEL, 0}, 1033, "preposition", "art"},
        {{VELT_POS_PREPOSITION, 0, 0, 0}, 1033, "preposition", "prep"},
        {{VELT_POS_ADVERB, 0, 0, 0}, 2070, "adv\xE9rbio", "adv"},
        {{VELT_POS_ABBREVIATION, 0, 0, 0}, 2070, "abreviatura", "abr"},
        {{VELT_POS_PARTICLE, 0, 0, 0}, 1033, "invariable", "part"},
        {{VELT_POS_NONE, 0, 0, 0}, 1033, "invariable", "invar"},
        {{VELT_POS_INTERJECTION, 0, 0, 0},
         1049,
         "\xEC\xE5\xE6\xE4\xEE\xEC\xE5\xF2\xE8\xE5",
         "\xEC\xE5\xE6\xE4"},                                  // междометие, межд
        {{VELT_POS_ARTICLE, 0, 0, 0}, 1036, "article", "art"}, // other languages: English
    };
    for (const auto& c : kCases) {
        char text[128] = "x", label[16] = "x";
        // No article is given here, so the record alone must be enough for the description.
        EXPECT_EQ(morf_->DescribeArticle(nullptr, &c.info, c.langId, text, label, sizeof text,
                                         sizeof label),
                  VELT_OK);
        EXPECT_STREQ(text, c.text) << c.info.category << " " << c.langId;
        EXPECT_STREQ(label, c.label) << c.info.category << " " << c.langId;
    }
    // Without info: the article's own; a group above 11 is invariable.
    _VELT_Article high = PrtArticle("x", {600});
    char text[64], label[3];
    // Without a record the call has to work out the article's information itself. Class 600 has no
    // category, and that ends in the same text as VELT_POS_NONE above.
    ASSERT_EQ(morf_->DescribeArticle(&high, nullptr, 1033, text, label, sizeof text, sizeof label),
              VELT_OK);
    EXPECT_STREQ(text, "invariable");
    EXPECT_STREQ(label, "in"); // cut to the label's room
}

using PrtBrazilMorfTest = PrtMorfTestOf<kPrtBrazilLangId>;

// Ids 1046 and 2070 share label column 1, as RowsAsWritten shows, so the column alone cannot
// account for "adjetivo" here against "adjectivo" in DescribesArticles. The fixture is therefore
// built for the Brazilian language id.
TEST_F(PrtBrazilMorfTest, AdjectiveIsAdjetivoUnderTheBrazilianClass) {
    const tagArticleInfo info = {VELT_POS_ADJECTIVE, 0, 0, 0};
    char text[32];
    ASSERT_EQ(morf_->DescribeArticle(nullptr, &info, 1046, text, nullptr, sizeof text, 0), VELT_OK);
    EXPECT_STREQ(text, "adjetivo");
}

// Columns 1 and 2 are in different one-byte codes. The byte 0xED is "í" in the Portuguese
// "recíproco" and "н" in the Russian cell, so a cell can be read only together with its column.
TEST(PrtLabelTable, RowsAsWritten) {
    EXPECT_STREQ(PrtLabelTable[6][1],
                 "verbo pronominal, usado com pronome reflexivo ou rec\xEDproco");
    EXPECT_STREQ(PrtLabelTable[19][1], "preposi\xE7\xE3o");
    EXPECT_STREQ(PrtLabelTable[3][2], "\xEC\xF3\xE6. \xE8 \xE6\xE5\xED. \xF0\xEE\xE4\xE0");
    EXPECT_STREQ(PrtLabelTable[1][0], "masculin");
    EXPECT_STREQ(PrtLabelTable[30][1], "abr");
    EXPECT_STREQ(PrtLabelTable[37][2], "\xEC\xE5\xE6\xE4");
    // Both Portuguese ids lead to column 1 and Russian to column 2. An id without a column of its
    // own, such as 1031, falls back to the English column 0.
    EXPECT_EQ(PrtLabelColumnOf(1046), 1);
    EXPECT_EQ(PrtLabelColumnOf(2070), 1);
    EXPECT_EQ(PrtLabelColumnOf(1049), 2);
    EXPECT_EQ(PrtLabelColumnOf(1031), 0);
}

// The landed Portuguese template over this morphology.
TEST_F(PrtMorfTest, TemplateLayoutsOfDictionaryArticles) {
    CVELT_ITemplate* made = nullptr;
    ASSERT_EQ(CreateTemplatePrt(nullptr, &made, 2070, morf_), VELT_OK);
    _VELT_Article verb = PrtArticle("am", {100});
    _VELT_Article pronominal = PrtArticle("t", {211, 0, 0, 1});
    _VELT_Article cardinal = PrtArticle("dois", {400});
    // The template gets its labels through the morphology it was created over. The two verbs
    // differ by the pronominal mark in the fourth class number, and that moves the label from 2 to
    // 3.
    EXPECT_EQ(made->GetArticleLabel(&verb), 2);
    EXPECT_EQ(made->GetArticleLabel(&pronominal), 3);
    EXPECT_EQ(made->GetArticleLabel(&cardinal), 8);
    EXPECT_EQ(made->GetLabelTable(), nullptr); // no Portuguese layout table is given
    // The pointer is a plain one, so the reference received at creation has to be given back by
    // hand.
    made->Release();
}

} // namespace
} // namespace velt::test
