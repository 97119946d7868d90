// Paradigms and forms of the base morphology over an invented language: group lookup, table
// access, form building with alternations, wildcards and prefixes, stem variants, and the row
// checks that keep an article from a word list inside the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/articlecode.h"
#include "morph/tests/morf_fixture.h"

namespace {

using velt::test::kDotted;
using velt::test::kLongs;
using velt::test::kNameNouns;
using velt::test::kNames;
using velt::test::kNouns;
using velt::test::kPlain;
using velt::test::kVerbs;
using Strings = std::vector<std::string>;

class MorfForms : public velt::test::MorfFixture {};

TEST_F(MorfForms, FindGroupScansTheRangesOfTheParadigmGroups) {
    const struct {
        int16_t classNumber;
        int16_t group;
    } cases[] = {
        {-32768, kNouns}, {-5, kNouns}, {0, kNouns},  {1, kNouns},  {3, kNouns}, // below group 0
        {4, -1},          {9, -1},      {10, kPlain}, {11, kPlain}, {12, kDotted},
        {13, -1},         {20, kVerbs}, {21, kVerbs}, {22, -1},     {30, kNames},
        {31, kNameNouns}, {40, kLongs}, {41, -1},     {32767, -1}, // past the last range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(morf_->FindGroup(c.classNumber), c.group) << c.classNumber;
        // The base ignores the further argument.
        EXPECT_EQ(morf_->FindGroupOf(c.classNumber, nullptr), c.group) << c.classNumber;
    }
    // The prefix table (entry 7, classes 0 to 2) is never a group.
    EXPECT_EQ(morf_->GetGroupCount(), 7);
    EXPECT_EQ(morf_->GetClassCount(7), 3);
}

TEST_F(MorfForms, AccessorsReadTheTablesOfAnEntry) {
    EXPECT_EQ(morf_->GetGroupFlags(kVerbs), VELT_GF_PREFIX_TABLE | VELT_GF_CASE_RULE);
    EXPECT_EQ(morf_->GetGroupFirstClass(kVerbs), 20);
    EXPECT_EQ(morf_->GetFormCount(kNouns), 4);
    EXPECT_EQ(morf_->GetFormCount(kPlain), 1); // no tables: one form
    EXPECT_STREQ(morf_->GetLetterSet(), "");

    // The first form a class has; the first class of group 0 has all four.
    EXPECT_EQ(morf_->GetFirstFormNumber(1), 0);
    EXPECT_EQ(morf_->GetFirstFormNumber(3), 1);
    EXPECT_EQ(morf_->GetFirstFormNumber(10), 0);
    EXPECT_EQ(morf_->GetFirstFormNumber(4), -1);
    EXPECT_EQ(morf_->GetClassAttribute(1), 5);
    EXPECT_EQ(morf_->GetClassAttribute(3), 7);
    EXPECT_EQ(morf_->GetClassAttribute(10), 0); // no tables
    EXPECT_EQ(morf_->GetClassAttribute(99), 0);

    const char* text = nullptr;
    const char* second = reinterpret_cast<const char*>(1);
    EXPECT_EQ(morf_->GetEnding(kNouns, 1, 2, &text, &second), 1);
    EXPECT_EQ(std::string(text), "y");
    EXPECT_EQ(second, nullptr);                                   // the base has no second endings
    EXPECT_EQ(morf_->GetEnding(kNouns, 9, 2, &text, nullptr), 2); // a row past the classes: row 0
    EXPECT_EQ(std::string(text), "'s");
    EXPECT_EQ(morf_->GetEnding(kPlain, 0, 0, &text, nullptr), 0);
    EXPECT_STREQ(text, "");

    EXPECT_EQ(morf_->GetStemAlternation(kNouns, 1, 1, &text), 1);
    EXPECT_STREQ(text, "v");
    EXPECT_EQ(morf_->GetStemAlternationIndex(kNouns, 1, 1), 2);
    EXPECT_EQ(morf_->GetStemAlternation(kNouns, 5000, 0, &text), -1); // outside the section
    EXPECT_EQ(morf_->GetStemAlternation(kVerbs, 5000, 0, &text), 0);  // no alternations at all
    EXPECT_EQ(morf_->GetStemAlternation(kPlain, 3, 0, &text), 0);

    EXPECT_EQ(morf_->GetPrefixTableClassCount(kVerbs), 3);
    EXPECT_EQ(morf_->GetPrefixTableClassCount(kNouns), 0);
    EXPECT_EQ(morf_->GetPrefixAlternation(kVerbs, 1, 1, &text), 1);
    EXPECT_STREQ(text, "*zu");
    EXPECT_EQ(morf_->GetPrefixAlternation(kVerbs, 2, 0, &text), 0);
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(morf_->GetPrefixAlternation(kVerbs, 0, 0, &text), 1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(morf_->GetPrefixAlternation(kVerbs, 3, 0, &text), 0); // past the prefix rows
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(morf_->GetPrefixAlternation(kNouns, 0, 0, &text), 0); // no prefix table
    EXPECT_STREQ(text, "-");
    EXPECT_STREQ(morf_->GetPrefixTableText(kNouns), "");
}

// MatchForm reads the endings and alternations of a row through the row readers: they must give
// what the accessors give for every entry, row and form, those outside the tables included
// (rows past the stored ones read the bytes behind them as long as they lie in the section).
TEST_F(MorfForms, RowReadersGiveWhatTheAccessorsGive) {
    const tagMorfData& tables = morf_->Tables();
    const int32_t rowsInSection = static_cast<int32_t>(tables.blockSize);
    int32_t partialRows = 0;
    for (int32_t entry = -1; entry <= tables.EntryCount(); ++entry) {
        const int32_t forms = tables.FormCount(entry);
        for (int32_t row = -2; row <= rowsInSection; ++row) {
            const tagMorfEndingRow endings = tables.EndingRow(entry, row);
            const tagMorfAlternationRow alternations = tables.AlternationRow(entry, row);
            tagMorfEndingRow joinedEndings;
            tagMorfAlternationRow joinedAlternations;
            tables.ParadigmRows(entry, row, row, &joinedEndings, &joinedAlternations);
            int32_t present = 0;
            int32_t absent = 0;
            for (int32_t form = -1; form <= forms + 1; ++form) {
                const std::string at =
                    std::to_string(entry) + "/" + std::to_string(row) + "/" + std::to_string(form);
                const char* expected = nullptr;
                const char* got = nullptr;
                const int32_t length = morf_->GetEnding(entry, row, form, &expected, nullptr);
                ASSERT_EQ(endings.Ending(form, &got), length) << at;
                EXPECT_STREQ(got, expected) << at;
                EXPECT_TRUE(length <= 0 || got == expected) << at; // the same text in the tables
                ASSERT_EQ(joinedEndings.Ending(form, &got), length) << at;
                EXPECT_TRUE(length <= 0 || got == expected) << at;

                const int32_t alternation = morf_->GetStemAlternation(entry, row, form, &expected);
                ASSERT_EQ(alternations.Alternation(form, &got), alternation) << at;
                EXPECT_STREQ(got, expected) << at;
                EXPECT_TRUE(alternation <= 0 || got == expected) << at;
                ASSERT_EQ(joinedAlternations.Alternation(form, &got), alternation) << at;
                EXPECT_TRUE(alternation <= 0 || got == expected) << at;
                if (form >= 0 && form < forms && tables.AlternationCount(entry) > 0)
                    ++(alternation < 0 ? absent : present);
            }
            if (present > 0 && absent > 0) ++partialRows;
        }
    }
    // The last row the section holds only in part.
    EXPECT_GT(partialRows, 0);
}

TEST_F(MorfForms, GetFormsBuildsEveryFormOfTheParadigm) {
    const struct {
        const char* article;
        Strings forms;
    } cases[] = {
        {"leaf$1 1 0", {"leaf", "leaves", "leav's", "-"}},
        {"leav$1 1 1", {"leaf", "leaves", "leav's", "-"}}, // stored with another base form
        {"alumn$2 0 0", {"alumnus", "alumni", "alumny", "alumno"}},
        {"ox$3 0 1", {"-", "oxen", "oxens", "oxen"}},
        // Wildcards: the letters of the stored word stand in for the "*" of every form.
        {"bake$1 2 0", {"bake", "bakies", "baki's", "-"}},
        {"baki$1 2 1", {"bake", "bakies", "baki's", "-"}},
        {"astro$1 3 0", {"astro", "astures", "astro's", "-"}}, // two wildcards, in order
        {"maybe$10", {"maybe"}},
        {"etc$12", {"etc."}},
        {"paris$31 0 0", {"paris", "pariss"}},
        // Prefix alternations in front of the forms; "*" brings the article's own prefix.
        {"play$20 0 0 0", {"play", "geplayed", "playing"}},
        {"geplay$20 0 1 0", {"play", "geplayed", "playing"}},
        {"abs+play$20 0 0 1", {"absplay", "abszuplayed", "absplaying"}},
        {"walk$21 0 0 2", {"-", "walkt", "-"}}, // a prefix "-" and an ending "-"
        // The case bits that share class number 4 are not part of the prefix row.
        {"play$20 0 0 17", {"play", "zuplayed", "playing"}},
        {"leaf$7", {"error 2"}}, // no group holds the class
    };
    for (const auto& c : cases)
        EXPECT_EQ(Forms(c.article), c.forms) << c.article;

    // The group is stored in the article; the normal form is the first that exists.
    _VELT_Article article = Article("ox$3 0 1");
    tagVELT_Forms forms;
    ASSERT_EQ(morf_->GetForms(&article, &forms), VELT_OK);
    EXPECT_EQ(article.groupIndex, kNouns);
    EXPECT_EQ(forms.firstForm, 1);
}

TEST_F(MorfForms, RowsTheTablesDoNotHaveAreRefused) {
    // Each names a row past the tables: stem-alternation row, base form, prefix row (with and
    // without the case bits).
    const char* refused[] = {"leaf$1 5000 0", "leaf$1 1 4", "play$20 0 0 3", "play$20 0 0 19",
                             "play$20 0 3 0"};
    for (const char* notation : refused) {
        EXPECT_EQ(Forms(notation), Strings{"error 50"}) << notation;
        _VELT_Article article = Article(notation);
        _VELT_Article variants[4];
        int32_t count = 4;
        EXPECT_EQ(morf_->ExpandVariants(&article, variants, &count), VELT_E_BAD_ARGUMENT);
        EXPECT_EQ(morf_->ToBaseArticle(&article, variants), VELT_E_BAD_ARGUMENT) << notation;
        uint8_t lengths[4];
        EXPECT_EQ(morf_->GetFormPartLengths(&article, 0, lengths), VELT_E_BAD_ARGUMENT);
        char text[64] = "x";
        EXPECT_EQ(morf_->GetFormText(&article, 0, text, sizeof text), VELT_E_BAD_ARGUMENT);
        EXPECT_STREQ(text, "");
    }
    _VELT_Article negative = Article("leaf$1 1 0");
    negative.classes[1] = -1;
    tagVELT_Forms forms;
    EXPECT_EQ(morf_->GetForms(&negative, &forms), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(forms.count, 0);
    negative = Article("leaf$1 1 0");
    negative.classes[2] = -1;
    EXPECT_EQ(morf_->GetForms(&negative, &forms), VELT_E_BAD_ARGUMENT);
    // A group without endings does not read those rows at all.
    EXPECT_EQ(Forms("maybe$10 5000 9"), Strings{"maybe"});
}

TEST_F(MorfForms, FormsOf63CharactersAreBuiltAnd64AreMissing) {
    const std::string stem53(53, 'w');
    EXPECT_EQ(Forms((stem53 + "$40 0 0").c_str()), (Strings{stem53, stem53 + "abcdefghij", "-"}));
    const std::string stem54(54, 'w');
    EXPECT_EQ(Forms((stem54 + "$40 0 0").c_str()), (Strings{stem54, "-", "-"}));

    // With the prefix in front: 3 + 2 + 56 + 2 characters fit, one more does not.
    const std::string verb56(56, 'p');
    EXPECT_EQ(Forms(("abs+" + verb56 + "$20 0 0 1").c_str()),
              (Strings{"abs" + verb56, "abszu" + verb56 + "ed", "abs" + verb56 + "ing"}));
    const std::string verb57(57, 'p');
    EXPECT_EQ(Forms(("abs+" + verb57 + "$20 0 0 1").c_str()),
              (Strings{"abs" + verb57, "-", "abs" + verb57 + "ing"}));

    // A word that ends with "." has no room for it at 63 characters.
    EXPECT_EQ(Forms((std::string(62, 'e') + "$12").c_str()), Strings{std::string(62, 'e') + "."});
    EXPECT_EQ(Forms((std::string(63, 'e') + "$12").c_str()), Strings{"-"});
}

TEST_F(MorfForms, AlternateFormsUseTheSecondEndings) {
    morf_->secondEndings[{kNouns, 0, 2}] = "s'";
    _VELT_Article article = Article("dog$1 0 0");
    tagVELT_Forms forms;
    int32_t count = 5; // counted on, not reset
    ASSERT_EQ(morf_->GetAlternateForms(&article, &forms, &count), VELT_OK);
    EXPECT_EQ(Texts(forms), (Strings{"-", "-", "dogs'", "-"}));
    EXPECT_EQ(count, 6);
    char text[64];
    EXPECT_EQ(morf_->GetAlternateFormText(&article, 2, text, sizeof text), VELT_OK);
    EXPECT_STREQ(text, "dogs'");
    EXPECT_EQ(morf_->GetAlternateFormText(&article, 1, text, sizeof text), VELT_OK);
    EXPECT_STREQ(text, ""); // a missing form leaves the output empty
    EXPECT_EQ(morf_->GetAlternateFormText(&article, 4, text, sizeof text), VELT_E_BAD_ARGUMENT);
}

struct Variant {
    std::string word;
    int16_t baseForm;
    int16_t prefixKept;
};

std::vector<Variant> VariantsOf(const _VELT_Article* variants, int32_t count) {
    std::vector<Variant> out;
    for (int32_t v = 0; v < count; ++v) {
        EXPECT_EQ(variants[v].wordLength, std::strlen(variants[v].word));
        out.push_back({variants[v].word, variants[v].classes[2], variants[v].prefixKept});
    }
    return out;
}

bool operator==(const Variant& a, const Variant& b) {
    return a.word == b.word && a.baseForm == b.baseForm && a.prefixKept == b.prefixKept;
}

void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.word << "/" << v.baseForm << "/" << v.prefixKept;
}

TEST_F(MorfForms, ExpandVariantsGivesOneArticlePerStemVariant) {
    const struct {
        const char* article;
        std::vector<Variant> variants;
    } cases[] = {
        {"leaf$1 1 0", {{"leaf", 0, 0}, {"leav", 1, 0}}},
        {"leav$1 1 1", {{"leaf", 0, 0}, {"leav", 1, 0}}},
        {"bake$1 2 0", {{"bake", 0, 0}, {"baki", 1, 0}}}, // wildcards filled in
        {"ox$3 0 1", {{"ox", 1, 0}}},                     // stem row 0: the article itself
        {"dog$1", {{"dog", 0, 0}}},                       // one class number: expanded, all alike
        {"etc$12", {{"etc", 0, 0}}},                      // no endings
        {"play$20 0 0 0", {{"play", 0, 0}, {"geplay", 1, 0}}},
        {"abs+play$20 0 0 1", {{"absplay", 0, 1}, {"abszuplay", 1, 1}}},
    };
    for (const auto& c : cases) {
        _VELT_Article article = Article(c.article);
        _VELT_Article variants[4];
        int32_t count = 4;
        ASSERT_EQ(morf_->ExpandVariants(&article, variants, &count), VELT_OK) << c.article;
        EXPECT_EQ(VariantsOf(variants, count), c.variants) << c.article;
    }
    // An article of one class number becomes one with its base form among its class numbers.
    _VELT_Article article = Article("dog$1");
    _VELT_Article variants[4];
    int32_t count = 4;
    ASSERT_EQ(morf_->ExpandVariants(&article, variants, &count), VELT_OK);
    EXPECT_EQ(variants[0].classCount, 3);
    // The article with stem row 0 comes back whole.
    article = Article("ox$3 0 1 7");
    ASSERT_EQ(morf_->ExpandVariants(&article, variants, &count), VELT_OK);
    EXPECT_EQ(variants[0].classCount, 4);
    EXPECT_EQ(variants[0].classes[3], 7);
}

TEST_F(MorfForms, ExpandVariantsRefusesTooLittleRoomAndTooLongWords) {
    _VELT_Article article = Article("leaf$1 1 0");
    _VELT_Article variants[4];
    int32_t count = 1;
    EXPECT_EQ(morf_->ExpandVariants(&article, variants, &count), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 2);
    count = 0;
    EXPECT_EQ(morf_->ExpandVariants(&article, nullptr, &count), VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 2);

    // Stem row 4 turns "f" into "vvv": 62 + 3 characters.
    const std::string word = std::string(62, 'x') + "f$1 4 0";
    article = Article(word.c_str());
    count = 4;
    EXPECT_EQ(morf_->ExpandVariants(&article, variants, &count), VELT_E_TOO_LONG);
    article = Article("leaf$9 1 0");
    EXPECT_EQ(morf_->ExpandVariants(&article, variants, &count), VELT_E_NOT_AVAILABLE);
}

TEST_F(MorfForms, BaseVariantsAndTheBaseArticle) {
    const struct {
        const char* article;
        int32_t isBase;
        const char* base;
        int16_t baseForm;
    } cases[] = {
        {"leaf$1 1 0", 1, "leaf", 0}, {"leav$1 1 1", 0, "leaf", 0},
        {"baki$1 2 1", 0, "bake", 0}, {"ox$3 0 1", 1, "ox", 1},
        {"etc$12", 1, "etc", 0},      {"geplay$20 0 1 0", 0, "play", 0},
    };
    for (const auto& c : cases) {
        _VELT_Article article = Article(c.article);
        EXPECT_EQ(morf_->IsBaseVariant(&article), c.isBase) << c.article;
        _VELT_Article base;
        ASSERT_EQ(morf_->ToBaseArticle(&article, &base), VELT_OK) << c.article;
        EXPECT_STREQ(base.word, c.base) << c.article;
        EXPECT_EQ(base.classes[2], c.baseForm) << c.article;
    }
    _VELT_Article unknown = Article("x$5 0 0");
    EXPECT_EQ(morf_->IsBaseVariant(&unknown), 0);
    _VELT_Article base;
    EXPECT_EQ(morf_->ToBaseArticle(&unknown, &base), VELT_E_NOT_AVAILABLE);
}

TEST_F(MorfForms, FormPartLengthsAndBuildForm) {
    const struct {
        const char* article;
        int32_t form;
        uint8_t lengths[4];
    } cases[] = {
        {"leaf$1 1 0", 1, {0, 1, 2, 0}},
        {"astro$1 3 0", 1, {0, 3, 2, 0}},
        {"abs+play$20 0 0 1", 1, {5, 0, 2, 0}}, // "*zu": 2 letters and the 3 of the prefix
        {"abs+play$20 0 0 1", 0, {3, 0, 0, 0}},
        {"play$20 0 0 0", 1, {2, 0, 2, 0}},
        {"etc$12", 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        _VELT_Article article = Article(c.article);
        uint8_t lengths[4] = {9, 9, 9, 9};
        ASSERT_EQ(morf_->GetFormPartLengths(&article, c.form, lengths), VELT_OK) << c.article;
        EXPECT_EQ(std::memcmp(lengths, c.lengths, 4), 0) << c.article << " form " << c.form;
    }
    _VELT_Article article = Article("leaf$1 1 0");
    uint8_t lengths[4];
    EXPECT_EQ(morf_->GetFormPartLengths(&article, 4, lengths), VELT_E_BAD_ARGUMENT);

    // BuildForm: the form's alternation and ending, with the group already looked up.
    char out[64];
    EXPECT_EQ(morf_->BuildForm(&article, 1, out, sizeof out), 1);
    EXPECT_STREQ(out, "ves");
    EXPECT_EQ(morf_->BuildForm(&article, 3, out, sizeof out), 0);
    EXPECT_STREQ(out, "-");
    EXPECT_EQ(morf_->BuildForm(&article, 1, out, 2), 1);
    EXPECT_STREQ(out, "v");
    _VELT_Article plain = Article("etc$12");
    plain.groupIndex = kDotted;
    EXPECT_EQ(morf_->BuildForm(&plain, 0, out, sizeof out), 1);
    EXPECT_STREQ(out, "");
}

TEST(StemPrefix, PrependAndStripWorkOnTheWordText) {
    const struct {
        const char* article;
        const char* prefix;
        const char* prepended;
        int16_t keptAfterPrepend;
        const char* stripped; // from the prepended word
    } cases[] = {
        {"play", "ge", "geplay", 0, "play"},
        {"abs~play", "*", "absplay", 1, "play"},
        {"abs~play", "*zu", "abszuplay", 1, "play"},
        {"play", "", "play", 0, "play"},
        {"play", "-", "play", 0, "play"},
    };
    for (const auto& c : cases) {
        _VELT_Article article;
        ASSERT_EQ(ParseArticle(&article, c.article), VELT_OK);
        ASSERT_EQ(PrependStemPrefix(&article, c.prefix), VELT_OK) << c.prefix;
        EXPECT_STREQ(article.word, c.prepended) << c.prefix;
        EXPECT_EQ(article.wordLength, std::strlen(c.prepended));
        EXPECT_EQ(article.prefixKept, c.keptAfterPrepend) << c.prefix;
        ASSERT_EQ(StripStemPrefix(&article, c.prefix), VELT_OK) << c.prefix;
        EXPECT_STREQ(article.word, c.stripped) << c.prefix;
        EXPECT_EQ(article.wordLength, std::strlen(c.stripped));
        EXPECT_EQ(article.prefixKept, 0);
    }
    _VELT_Article article;
    ASSERT_EQ(ParseArticle(&article, std::string(61, 'a').c_str()), VELT_OK);
    EXPECT_EQ(PrependStemPrefix(&article, "ge"), VELT_OK); // 63 characters
    EXPECT_EQ(PrependStemPrefix(&article, "g"), VELT_E_TOO_LONG);
    EXPECT_EQ(article.wordLength, 63);
    // More to strip than the word has leaves it empty, never reads before it.
    ASSERT_EQ(ParseArticle(&article, "ab"), VELT_OK);
    EXPECT_EQ(StripStemPrefix(&article, "abcd"), VELT_OK);
    EXPECT_STREQ(article.word, "");
    EXPECT_EQ(article.wordLength, 0);
    EXPECT_EQ(PrependStemPrefix(nullptr, "ge"), VELT_E_BAD_ARGUMENT);
}

TEST_F(MorfForms, HooksTheLanguagesFillAnswerInTheBase) {
    int16_t code = 5;
    EXPECT_EQ(morf_->ParseClassLabel("noun", 4, &code), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(code, -1);
    _VELT_Article article = Article("leaf$1 1 0");
    _VELT_Article extra[2];
    int32_t count = 2;
    EXPECT_EQ(morf_->GetExtraArticles(&article, extra, &count), VELT_OK);
    EXPECT_EQ(count, 0);
    tagAnalysisItem items[2] = {};
    count = 2;
    EXPECT_EQ(morf_->AnalyseSpecialForm("leaf", 0, items, items + 1, &count, 0), VELT_OK);
    EXPECT_EQ(count, 0);
    tagFeatureSet sets[2] = {};
    count = 2;
    EXPECT_EQ(morf_->GetItemFeatureSets(items, nullptr, 1, sets, &count, 2), VELT_E_NOT_SUPPORTED);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(morf_->MakeArticleForWord("leaf", &article), VELT_E_NOT_SUPPORTED);
    char text[8] = "x";
    char label[8] = "y";
    EXPECT_EQ(morf_->DescribeArticle(&article, nullptr, 1033, text, label, 8, 8), VELT_OK);
    EXPECT_STREQ(text, "");
    EXPECT_STREQ(label, "");
    EXPECT_EQ(morf_->DescribeArticle(&article, nullptr, 1033, nullptr, nullptr, 0, 0), VELT_OK);
}

TEST_F(MorfForms, FeatureSetSlotsUseTheMorphologysCategoryTable) {
    tagFeatureSet set;
    ASSERT_EQ(InitFeatureSet(&set, morf_->FeatureCategories(), 0x3), 0); // no table yet
    int32_t nonEmpty = 7;
    set = {};
    set.categoryMask = 0x3;
    set.bitCount = 6;
    FillFeatureSet(&set);
    tagFeatureSelector selector = {0x1, {0x1, 0, 0, 0}};
    EXPECT_EQ(morf_->RestrictFeatureSet(&set, &selector, VELT_FEATURE_AND, &nonEmpty),
              VELT_E_BAD_ARGUMENT);

    // Two values (bits 0, 1) and three (bits 2, 3, 4): six combinations, the first category the
    // most significant digit.
    morf_->SetFeatures({{2, 0x3}, {3, 0x1C}, {0, 0}, {0, 0}});
    ASSERT_EQ(InitFeatureSet(&set, morf_->FeatureCategories(), 0x3), 1);
    FillFeatureSet(&set);
    EXPECT_EQ(morf_->RestrictFeatureSet(&set, &selector, VELT_FEATURE_AND, &nonEmpty), VELT_OK);
    EXPECT_EQ(nonEmpty, 1);
    EXPECT_EQ(set.bits[0], 0x07); // the first value of category 0: combinations 0 to 2

    tagFeatureSet source = set;
    ClearFeatureSet(&source);
    SetFeatureBit(&source, 1); // value 0 of category 0, value 1 of category 1
    tagFeatureSet target;
    ASSERT_EQ(InitFeatureSet(&target, morf_->FeatureCategories(), 0x3), 1);
    FillFeatureSet(&target);
    EXPECT_EQ(morf_->ProjectFeatureSet(&target, &source, 0x1, &nonEmpty), VELT_OK);
    EXPECT_EQ(target.bits[0], 0x07); // category 1 spread over its values
    EXPECT_EQ(morf_->ProjectFeatureSet(&target, &source, 0x10, &nonEmpty), VELT_E_BAD_ARGUMENT);
}

// How another module calls the morphology: through the table, the object first.
TEST_F(MorfForms, SlotOrderSeenFromAnotherModule) {
    CVELT_IMorf* morf = morf_;
    void* const* slots = *reinterpret_cast<void* const* const*>(morf);
    const auto slot = [&](int index) { return slots[index]; };
    using GroupCount = int16_t (*)(CVELT_IMorf*);
    using FindGroup = int16_t (*)(CVELT_IMorf*, int16_t);
    using Forms = tagVELTErrorCode (*)(CVELT_IMorf*, _VELT_Article*, tagVELT_Forms*);
    using ArticleCode = uint32_t (*)(CVELT_IMorf*, _VELT_Article*);
    using TextCode = uint32_t (*)(CVELT_IMorf*, const char*, uint32_t*, uint32_t*);
    using ItemForm = tagVELTErrorCode (*)(CVELT_IMorf*, tagAnalysisItem*, tagMatchQuery*, int32_t,
                                          uint32_t, tagMatchRecord*, int32_t*);

    EXPECT_EQ(reinterpret_cast<GroupCount>(slot(6))(morf), 7);
    EXPECT_EQ(reinterpret_cast<FindGroup>(slot(7))(morf, 21), kVerbs);
    _VELT_Article article = Article("leaf$1 1 0 32");
    tagVELT_Forms forms;
    ASSERT_EQ(reinterpret_cast<Forms>(slot(28))(morf, &article, &forms), VELT_OK);
    EXPECT_STREQ(forms.forms[1], "LEAVes"); // cased
    ASSERT_EQ(reinterpret_cast<Forms>(slot(29))(morf, &article, &forms), VELT_OK);
    EXPECT_STREQ(forms.forms[1], "leaves");
    EXPECT_EQ(reinterpret_cast<ArticleCode>(slot(36))(morf, &article),
              morf_->GetArticleCode(&article));
    uint32_t code = 0;
    uint32_t second = 1;
    EXPECT_EQ(reinterpret_cast<TextCode>(slot(45))(morf, "leaf", &code, &second),
              ComputeTextCode("leaf", nullptr, nullptr));
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(reinterpret_cast<ItemForm>(slot(49))(morf, nullptr, nullptr, 0, 0, nullptr, nullptr),
              VELT_E_OUT_OF_MEMORY);
}

} // namespace
