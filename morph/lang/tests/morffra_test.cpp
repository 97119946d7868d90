// The French morphology: the article information of the ten groups, written back, the class
// labels of the word-entry notation, the descriptions in four languages and the stored cells of
// the label table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/fra_fixture.h"
#include "testsupport/cp1251text.h"

namespace velt::test {
namespace {

// All fields start at 99, a value no case expects, so a field that GetArticleInfo forgets to fill
// shows up in the comparison.
tagArticleInfo InfoOf(CVELT_IMorf* morf, _VELT_Article article) {
    tagArticleInfo info = {99, 99, 99, 99};
    EXPECT_EQ(morf->GetArticleInfo(&article, &info), VELT_OK) << article.word;
    return info;
}

TEST_F(FraMorfTest, ArticleInfoFollowsTheGroup) {
    // For verbs the fourth class number is a set of bits: bit 0 becomes flag 0x200000, bit 1
    // becomes 0x100000, and bits 2 and 3 go to extra as 4 and 8. So 15 gives flags 0x300000 and
    // extra 0xC. Class 263 adds 2 to extra (4 + 2 = 6) and class 264 adds 1 (8 + 1 = 9). For nouns
    // the same number is the gender, 2 giving 0x20 and 3 giving 0x30.
    const struct {
        const char* what;
        _VELT_Article article;
        int32_t category;
        uint32_t flags, extra;
    } kCases[] = {
        {"feminine noun", FraArticle("maison", {5, 0, 0, 2}), 0, 0x20, 0},
        {"noun of both genders", FraArticle("enfant", {5, 0, 0, 3}), 0, 0x30, 0},
        {"adjective", FraArticle("grand", {100}), 1, 0, 0},
        {"pronominal adjective", FraArticle("quel", {200}), 4, 0x8000, 0},
        {"verb", FraArticle("aim", {250, 0, 0, 0}), 2, 0, 0},
        {"verb detail bits", FraArticle("aim", {250, 0, 0, 15}), 2, 0x300000, 0xC},
        {"verb detail bit 0", FraArticle("aim", {250, 0, 0, 1}), 2, 0x200000, 0},
        {"verb detail bit 1", FraArticle("aim", {250, 0, 0, 2}), 2, 0x100000, 0},
        {"verb of class 263", FraArticle("av", {263, 0, 0, 4}), 2, 0, 0x6},
        {"verb of class 264", FraArticle("es", {264, 0, 0, 8}), 2, 0, 0x9},
        // Group 4 is reflexive whatever its detail byte says.
        {"reflexive verb", FraArticle("lav", {300, 0, 0, 0}), 2, 0x40200000, 0x8},
        {"reflexive verb with bits", FraArticle("lav", {300, 0, 0, 6}), 2, 0x40200000, 0x8},
        {"article", FraArticle("le", {350}), 8, 0, 0},
        {"personal pronoun", FraArticle("il", {412, 2, 0, 1}), 4, 0x4000, 0},
        {"ordinal", FraArticle("premier", {420}), 5, 0x20000, 0},
        {"450 adverb", FraArticle("ici", {450}), 3, 0, 0},
        {"451 invariable", FraArticle("x", {451}), 12, 0, 0},
        {"452 pronoun", FraArticle("en", {452}), 4, 0, 0},
        {"453 cardinal", FraArticle("deux", {453}), 5, 0x10000, 0},
        {"454 preposition", FraArticle("à", {454}), 6, 0, 0},
        {"455 conjunction", FraArticle("et", {455}), 7, 0, 0},
        {"456 interjection", FraArticle("oh", {456}), 9, 0, 0},
        {"457 particle", FraArticle("ne", {457}), 10, 0, 0},
        {"458 another", FraArticle("x", {458}), 12, 0, 0},
        {"abbreviation", FraArticle("etc", {460}), 13, 0, 0},
        {"no group", FraArticle("x", {600}), -1, 0, 0},
    };
    for (const auto& c : kCases) {
        const tagArticleInfo info = InfoOf(morf_, c.article);
        EXPECT_EQ(info.category, c.category) << c.what;
        EXPECT_EQ(info.flags, c.flags) << c.what;
        EXPECT_EQ(info.extra, c.extra) << c.what;
        EXPECT_EQ(info.further, 0u) << c.what;
    }
    // Left without values because the call is refused for its null article and the record isn't
    // read afterwards.
    tagArticleInfo info;
    EXPECT_EQ(morf_->GetArticleInfo(nullptr, &info), VELT_E_BAD_ARGUMENT);
    _VELT_Article article = FraArticle("aim", {250});
    EXPECT_EQ(morf_->GetArticleInfo(&article, nullptr), VELT_E_BAD_ARGUMENT);
}

TEST_F(FraMorfTest, ArticleInfoWrittenBack) {
    // Verbs of group 3 keep their four detail bits, and nothing else of the class number.
    for (const int16_t detail : {0, 1, 2, 4, 8, 5, 15}) {
        // 0x30 lies outside the four detail bits and 7 sits in another class number; both are
        // there to show that writing back touches neither.
        _VELT_Article verb = FraArticle("aim", {250, 7, 0, static_cast<int16_t>(0x30 | detail)});
        const tagArticleInfo info = InfoOf(morf_, verb);
        // Starts with the detail bits at zero, so whatever appears must come from the record. With
        // detail 5 the reading gives flag 0x200000 and extra 4, and writing turns these back into
        // 1 | 4, making 0x35.
        _VELT_Article cleared = FraArticle("aim", {250, 7, 0, 0x30});
        ASSERT_EQ(morf_->SetArticleInfo(&cleared, &info), VELT_OK);
        EXPECT_EQ(cleared.classes[3], 0x30 | detail) << detail;
        EXPECT_EQ(cleared.classes[1], 7);
    }
    // Nouns through the base: the genders, 3 when none is given.
    _VELT_Article noun = FraArticle("maison", {5, 0, 0, 0});
    const tagArticleInfo feminine = {0, 0x20, 0, 0};
    ASSERT_EQ(morf_->SetArticleInfo(&noun, &feminine), VELT_OK);
    EXPECT_EQ(noun.classes[3] & 3, 2);
    // A null record isn't an error for a noun: it counts as no gender given and sets both bits,
    // replacing the feminine written just before.
    ASSERT_EQ(morf_->SetArticleInfo(&noun, nullptr), VELT_OK);
    EXPECT_EQ(noun.classes[3] & 3, 3);
    // Other groups are left alone, and a verb without a record too.
    _VELT_Article reflexive = FraArticle("lav", {300, 0, 0, 6});
    // These bits would set all four details on a verb of group 3. On the reflexive verb of group 4
    // the call succeeds but changes nothing, so VELT_OK is no proof that something was stored.
    const tagArticleInfo bits = {2, 0x300000, 0, 0xC};
    ASSERT_EQ(morf_->SetArticleInfo(&reflexive, &bits), VELT_OK);
    EXPECT_EQ(reflexive.classes[3], 6);
    _VELT_Article verb = FraArticle("aim", {250, 0, 0, 5});
    ASSERT_EQ(morf_->SetArticleInfo(&verb, nullptr), VELT_OK);
    EXPECT_EQ(verb.classes[3], 5);
    EXPECT_EQ(morf_->SetArticleInfo(nullptr, &bits), VELT_E_BAD_ARGUMENT);
}

TEST_F(FraMorfTest, ClassLabelsOfTheEnglishFrenchAndRussianColumns) {
    const int16_t invariable = 450; // the first class of group 8
    // Builds the expected code for a class of group 8: the group in the low byte and the distance
    // from 450 above it. The shift binds tighter than the |, so class 454 gives 8 | 4 << 8 =
    // 0x408.
    const auto offset = [&](int16_t c) { return static_cast<int16_t>(8 | (c - invariable) << 8); };
    // The three searched columns may hold different words for one class, as "prep", "prép" and the
    // Russian label do for 454. Nouns use the upper bits for genders instead: 0x1000 masculine,
    // 0x2000 feminine, 0x3000 both.
    const struct {
        std::string label;
        tagVELTErrorCode result;
        int16_t code;
    } kCases[] = {
        {"noun", VELT_OK, 0},
        {"nom", VELT_OK, 0},
        {Cp1251("сущ"), VELT_OK, 0},
        {"m, f", VELT_OK, 0x3000},
        {"m", VELT_OK, 0x1000},
        {Cp1251("ж"), VELT_OK, 0x2000},
        {"adj", VELT_OK, 1},
        {"v", VELT_OK, 3},
        {Cp1251("гл"), VELT_OK, 3},
        {"art", VELT_OK, 5},
        {"pron", VELT_OK, 6},
        {"num", VELT_OK, 7},
        {"invar", VELT_OK, offset(451)},
        {"adv", VELT_OK, offset(450)},
        {"prep", VELT_OK, offset(454)},
        {"pr\xE9p", VELT_OK, offset(454)},
        {Cp1251("предл"), VELT_OK, offset(454)},
        {"conj", VELT_OK, offset(455)},
        {"int", VELT_OK, offset(456)},
        {"part", VELT_OK, offset(457)},
        {"abbr", VELT_OK, 9},
        {"abr", VELT_OK, 9},
        {Cp1251("сокр"), VELT_OK, 9},
        {"pr\xE4p", VELT_E_NO_INFORMATION, -1}, // the German column is not searched
        {"konj", VELT_E_NO_INFORMATION, -1},
        {"nou", VELT_E_NO_INFORMATION, -1},
        {"", VELT_E_NO_INFORMATION, -1},
    };
    for (const auto& c : kCases) {
        // A value no row expects, so the failing rows show that -1 is really stored.
        int16_t code = 77;
        EXPECT_EQ(
            morf_->ParseClassLabel(c.label.c_str(), static_cast<int16_t>(c.label.size()), &code),
            c.result)
            << c.label;
        EXPECT_EQ(code, c.code) << c.label;
    }
    // The length decides, not the terminator.
    int16_t code = 77;
    // Only the first three bytes count, so "nomen" is read as "nom". The given length must still
    // match a whole label: "nou" is refused above although "noun" begins with it.
    EXPECT_EQ(morf_->ParseClassLabel("nomen", 3, &code), VELT_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(morf_->ParseClassLabel(nullptr, 3, &code), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(morf_->ParseClassLabel("nom", 3, nullptr), VELT_E_BAD_ARGUMENT);
}

TEST_F(FraMorfTest, DescriptionsInFourColumns) {
    // Nouns are put together from pieces. With one gender, a comma and a space come before the
    // gender word, and since the German word brings its own leading space, "Substantiv,
    // Maskulinum" has two. With both genders the pair text follows directly. Some French strings
    // are split after \xE9 because a hex escape swallows any hex digits behind it, such as the "f"
    // and "c" here.
    const struct {
        tagArticleInfo info;
        uint16_t langId;
        std::string text, label;
    } kCases[] = {
        {{0, 0x20, 0, 0}, 1033, "noun, feminine", "f"},
        {{0, 0x20, 0, 0}, 1036, "le nom f\xE9minin", "f"},
        {{0, 0x20, 0, 0}, 1049, Cp1251("существительное женского рода"), Cp1251("ж")},
        {{0, 0x30, 0, 0}, 1031, "Substantiv Maskulinum und Femininum", "m, f"},
        {{0, 0x30, 0, 0}, 1033, "noun both masculine and feminine", "m, f"},
        {{0, 0x30, 0, 0}, 1036, "le nom masculin et f\xE9minin", "m, f"},
        {{0, 0x10, 0, 0}, 1031, "Substantiv,  Maskulinum", "m"},
        {{0, 0, 0, 0}, 1036, "le nom", "nom"},
        {{1, 0, 0, 0}, 1036, "l'adjectif", "adj"},
        {{2, 0, 0, 0}, 1033, "verb", "v"},
        {{2, 0x40000000, 0, 0},
         1036,
         "le verbe r\xE9"
         "fl\xE9"
         "chi",
         "v"},
        {{3, 0, 0, 0}, 1049, Cp1251("наречие"), Cp1251("нареч")},
        {{4, 0x4000, 0, 0}, 1033, "personal pronoun", "pron"},
        {{4, 0x8000, 0, 0}, 1033, "pronominal adjective", "pron"},
        {{4, 0, 0, 0}, 1031, "Pronomen", "pron"},
        {{5, 0x10000, 0, 0}, 1033, "quantitative numeral", "num"},
        {{5, 0x20000, 0, 0}, 1036, "le num\xE9ral ordinal", "num"},
        {{5, 0, 0, 0}, 1036, "le num\xE9ra", "num"},
        {{6, 0, 0, 0}, 1031, "Pr\xE4position", "pr\xE4p"},
        {{6, 0, 0, 0}, 1036, "la pr\xE9position", "pr\xE9p"},
        {{7, 0, 0, 0}, 1033, "conjunction", "conj"},
        {{8, 0, 0, 0}, 1033, "article", "art"},
        {{9, 0, 0, 0}, 1033, "interjection", "int"},
        {{10, 0, 0, 0}, 1033, "particle", "part"},
        {{12, 0, 0, 0}, 1031, "Beugungslos", "invar"},
        {{13, 0, 0, 0}, 1049, Cp1251("сокращение с точкой"), Cp1251("сокр")},
        {{13, 0, 0, 0}, 1040, "abbreviation", "abbr"}, // other languages: English
        {{11, 0, 0, 0}, 1033, "", ""},
        {{-1, 0, 0, 0}, 1033, "", ""},
    };
    for (const auto& c : kCases) {
        char text[64], label[16];
        // Filled without any terminator, so the comparisons below depend on DescribeArticle ending
        // both strings itself, also for categories 11 and -1, which have no text.
        std::memset(text, 'x', sizeof text);
        std::memset(label, 'x', sizeof label);
        EXPECT_EQ(morf_->DescribeArticle(nullptr, &c.info, c.langId, text, label, sizeof text,
                                         sizeof label),
                  VELT_OK);
        EXPECT_EQ(std::string(text), c.text) << c.info.category << " " << c.langId;
        EXPECT_EQ(std::string(label), c.label) << c.info.category << " " << c.langId;
    }
    // From the article: class 453 of group 8.
    _VELT_Article deux = FraArticle("deux", {453});
    char text[64], label[16];
    ASSERT_EQ(morf_->DescribeArticle(&deux, nullptr, 1033, text, label, 64, 16), VELT_OK);
    EXPECT_STREQ(text, "quantitative numeral");
    EXPECT_STREQ(label, "num");
    // Cut to small buffers, always terminated; none is left alone.
    const tagArticleInfo feminine = {0, 0x20, 0, 0}, both = {0, 0x30, 0, 0};
    // The size includes the terminator: 8 leaves seven letters, "noun, f". In the next call 3
    // leaves "no", and the label "m, f" shrinks to "m" in two bytes, which then reads like a
    // masculine noun.
    ASSERT_EQ(morf_->DescribeArticle(nullptr, &feminine, 1033, text, label, 8, 2), VELT_OK);
    EXPECT_STREQ(text, "noun, f");
    EXPECT_STREQ(label, "f");
    ASSERT_EQ(morf_->DescribeArticle(nullptr, &both, 1033, text, label, 3, 2), VELT_OK);
    EXPECT_STREQ(text, "no");
    EXPECT_STREQ(label, "m");
    EXPECT_EQ(morf_->DescribeArticle(nullptr, &both, 1033, nullptr, nullptr, 0, 0), VELT_OK);
}

TEST(FraLabelTable, CellsAreTheStoredBytes) {
    // Row and column index the table directly; the columns are English, French, Russian and
    // German, in this order. Rows 1 and 2 hold "%s" patterns into which the gender words are set,
    // except in German, where the finished text is stored.
    const struct {
        int row, column;
        std::string text;
    } kCells[] = {
        {0, 2, Cp1251("существительное")},
        {1, 2, Cp1251(" %s рода")},
        {2, 0, " both %s and %s"},
        {2, 1, " %s et %s"},
        {2, 2, Cp1251(" %s и %s рода")},
        {2, 3, " Maskulinum und Femininum"}, // no "%s"
        {3, 3, " Maskulinum"},
        {4, 1, "f\xE9minin"},
        {7, 1,
         "le verbe r\xE9"
         "fl\xE9"
         "chi"},
        {11, 2, Cp1251("местоименное прилагательное")},
        {12, 1, "le num\xE9ra"},
        {14, 3, "Grundzahlwort"},
        {17, 1, "la pr\xE9position"},
        {17, 3, "Pr\xE4position"},
        {21, 1, "l'abr\xE9viation"},
        {
            21,
            2,
            Cp1251("сокращение с точкой"),
        },
        {21, 3, "Abk\xFCrzung"},
        {22, 3, "s"},
        {23, 2, Cp1251("м, ж")},
        {33, 1, "pr\xE9p"},
        {33, 3, "pr\xE4p"},
        {34, 3, "konj"},
        {37, 0, "abbr"},
        {37, 1, "abr"},
    };
    for (const auto& c : kCells)
        EXPECT_EQ(std::string(FraLabelTable[c.row][c.column]), c.text) << c.row << "/" << c.column;
    // A null cell would crash any code that builds a string from it, so the whole table is
    // checked, not just the cells listed above.
    for (const auto& row : FraLabelTable)
        for (const char* cell : row)
            ASSERT_NE(cell, nullptr);
    EXPECT_EQ(FraLabelColumnOf(0x0C0C), 1); // French of Canada: the French column
    // The low ten bits of a language number hold the main language: 0x0807 gives 7, German, just
    // as 1031 (0x0407) does, and 0x0C0C gives 0x0C, French. Regional variants therefore need no
    // entries of their own.
    EXPECT_EQ(FraLabelColumnOf(0x0807), 3);
}

} // namespace
} // namespace velt::test
