// The Ukrainian morphology over the invented Ukrainian paradigms: the article information of the
// twenty groups, the case patterns kept in class numbers, the verb marks SetArticleInfo writes,
// the participles, the "сь" retry and the enumerator's lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "morph/enumwf.h"
#include "testsupport/cyr_fixture.h"
#include "testsupport/ukr_fixture.h"

namespace velt::test {
namespace {

// The text holds the word, a "$", the class numbers and a number behind "&" that tells forms
// apart, as in "читаюч $ 303 0 0 &24". Passing UkrUtf8 as the converter lets the expected strings
// be written as plain literals.
std::string Describe(const _VELT_Article& article) {
    return DescribeArticle(article, UkrUtf8);
}

// Copies just the first classCount numbers, so a comparison also checks how many there are: {800,
// 0, 0} and {800, 0, 0, 0} count as different. The storing tests rely on this to see that an
// emptied trailing number is dropped.
std::vector<int16_t> ClassesOf(const _VELT_Article& article) {
    return {article.classes, article.classes + article.classCount};
}

// The first class number picks the group, and the 4th means something else in each one. For a noun
// it is the gender (1, 2, 4 for masculine, feminine, neuter), for an adjective it makes a noun of
// it (1 inanimate, 2 animate). A noun's animacy comes from its class: {0, 0, 0, 1} is animate
// because the plural accusative equals the genitive, {1, 0, 0, 1} is not, and a 5th number of 4
// overrides that, so {1, 0, 0, 1, 4} is animate.
TEST_F(UkrMorfTest, ArticleInformationByGroup) {
    const uint32_t m = VELT_AI_MASCULINE, f = VELT_AI_FEMININE, n = VELT_AI_NEUTER;
    const uint32_t an = VELT_AI_ANIMATE, in = VELT_AI_INANIMATE;
    // In the personal pronoun rows the 4th number is a bit set. 0x3F sets every mark, while 2 sets
    // the feminine alone and so reads as singular and inanimate. With no 4th number none of these
    // is reported, not even the defaults. In the noun rows, further 0x100 goes with an animacy the
    // forms do not settle, and flags still say inanimate then.
    const struct {
        const char* name;
        _VELT_Article article;
        int32_t category;
        uint32_t flags;
        uint32_t further;
    } cases[] = {
        {"noun: plural accusative as genitive", UkrArticle("брат", {0, 0, 0, 1}), 0, m | an, 0},
        {"noun: plural accusative as nominative", UkrArticle("дуб", {1, 0, 0, 1}), 0, m | in, 0},
        {"feminine noun", UkrArticle("рук", {2, 0, 0, 2}), 0, f | in, 0},
        {"masculine without plural: the singular", UkrArticle("x", {3, 0, 0, 1}), 0, m | an, 0},
        {"masculine without plural, inanimate", UkrArticle("x", {4, 0, 0, 1}), 0, m | in, 0},
        {"neuter without plural", UkrArticle("x", {3, 0, 0, 4}), 0, n | an, 0},
        // A feminine noun has no singular to fall back on: animacy stays open.
        {"feminine without plural", UkrArticle("x", {5, 0, 0, 2}), 0, f | in, 0x100},
        {"accusative like both", UkrArticle("x", {6, 0, 0, 1}), 0, m | in, 0x100},
        {"animate by the 5th number", UkrArticle("дуб", {1, 0, 0, 1, 4}), 0, m | an, 0},
        {"no gender", UkrArticle("дуб", {1, 0, 0}), 0, in, 0},
        {"qualitative adjective", UkrArticle("біл", {300, 0, 0}), 1, m | n | f | 0x1000, 0},
        {"relative adjective", UkrArticle("x", {301, 0, 0}), 1, m | n | f | 0x2000, 0},
        {"masculine forms only", UkrArticle("x", {302, 0, 0}), 1, m | 0x1000, 0},
        {"adjective as an animate noun", UkrArticle("x", {300, 0, 0, 2}), 0, 0x80 | m | n | f | an,
         0},
        {"adjective as an inanimate noun", UkrArticle("x", {301, 0, 0, 1}), 0,
         0x80 | m | n | f | in, 0},
        {"preposition", UkrArticle("x", {480}), 6, 0, 0},
        {"interjection", UkrArticle("x", {490}), 9, 0, 0},
        {"adverb 500", UkrArticle("x", {500}), 3, 0x10000000, 0},
        {"adverb 507", UkrArticle("x", {507}), 3, 0x10000000, 0},
        {"adverb 508", UkrArticle("x", {508}), 3, 0x20000000, 0},
        {"adverb 509", UkrArticle("x", {509}), 3, 0x20000000, 0},
        {"adverb above 509", UkrArticle("x", {516}), 3, 0, 0},
        {"invariable 5", UkrArticle("x", {510}), 12, 0, 0},
        {"invariable 9", UkrArticle("x", {520}), 12, 0, 0},
        {"conjunction", UkrArticle("x", {512}), 7, 0, 0},
        {"particle", UkrArticle("x", {514}), 10, 0, 0},
        {"pronominal adjective", UkrArticle("x", {530}), 4, 0x8000, 0},
        {"pronominal adjective as a noun", UkrArticle("x", {530, 0, 0, 2}), 4, 0x8000 | 0x80 | an,
         0},
        {"personal pronoun", UkrArticle("x", {550}), 4, 0x4000, 0},
        {"personal pronoun, every mark", UkrArticle("x", {550, 0, 0, 0x3F}), 4,
         0x4000 | m | f | n | VELT_AI_PLURAL | an, 0x200},
        {"personal pronoun, singular", UkrArticle("x", {550, 0, 0, 2}), 4,
         0x4000 | f | VELT_AI_SINGULAR | in, 0},
        {"ordinal", UkrArticle("x", {560}), 5, 0x20000, 0},
        {"ordinal as a noun", UkrArticle("x", {560, 0, 0, 1}), 5, 0x20000 | 0x80 | in, 0},
        {"quantitative", UkrArticle("x", {580}), 5, 0x10000, 0},
        {"collective", UkrArticle("x", {590}), 5, 0x40000, 0},
        {"imperfective verb", UkrArticle("чита", {600, 0, 0}), 2, 0x200, 0},
        {"imperfective verb with its marks", UkrArticle("чита", {600, 0, 0, 3}), 2,
         0x200 | 0x100000, 0x400},
        {"perfective verb", UkrArticle("прочита", {800, 0, 0, 1}), 2, 0x100 | 0x100000, 0},
        {"abbreviation", UkrArticle("x", {980}), 13, 0, 0},
        {"numeral of every gender", UkrArticle("x", {990}), 5, 0x10000 | m | f | n, 0},
        {"surname", UkrArticle("франк", {1000, 0, 0}), 0, 0x80000 | m | f | an, 0},
        {"no group", UkrArticle("x", {2000}), -1, 0, 0},
    };
    // Each row runs under its own trace name. A failed ASSERT leaves the whole test, so the rows
    // after it are not run, while a failed EXPECT lets them go on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _VELT_Article article = c.article;
        // The fields start at 99, a value no row expects, so a field that GetArticleInfo forgets
        // to write shows up as a failure. This matters most for those that should come back as 0.
        tagArticleInfo info = {99, 99, 99, 99};
        ASSERT_EQ(morf_->GetArticleInfo(&article, &info), VELT_OK);
        EXPECT_EQ(info.category, c.category);
        EXPECT_EQ(info.flags, c.flags) << std::hex << info.flags;
        EXPECT_EQ(info.further, c.further);
        EXPECT_EQ(info.extra, 0u);
        // The call takes a writable article and has to leave the group's index in it. The index is
        // compared with a separate lookup by the first class number, taken from the untouched row
        // and not from the copy the call worked on. This holds for the row without a group as
        // well.
        EXPECT_EQ(article.groupIndex, morf_->FindGroup(c.article.classes[0]));
    }
}

// The info argument is null, so gender and animacy have to be worked out from the article's own
// numbers. 1058 is the Windows language identifier of Ukrainian. The long text and the short label
// have separate buffers, each passed with its own size.
TEST_F(UkrMorfTest, TheUkrainianColumnDescribesAnAnimateMasculineNoun) {
    _VELT_Article article = UkrArticle("брат", {0, 0, 0, 1});
    char text[128];
    char label[16];
    ASSERT_EQ(
        morf_->DescribeArticle(&article, nullptr, 1058, text, label, sizeof text, sizeof label),
        VELT_OK);
    EXPECT_EQ(std::string(text), UkrCodePage("істота, іменник чоловічого роду", true));
    EXPECT_EQ(std::string(label), UkrCodePage("ім", true));
}

// The pattern as kind, letter count and the classes of the word's letters.
std::string PatternOf(const tagCasePattern& pattern, size_t letters) {
    // For франк with the bitmap 0x05 the result is "3/3:2,1,2,1,1": kind 3, length 3, then a class
    // per letter. The caller chooses how many classes are printed, independently of
    // pattern.length, so places past the length or past the word can be checked too.
    std::string out = std::to_string(pattern.kind) + "/" + std::to_string(pattern.length) + ":";
    for (size_t i = 0; i < letters; ++i)
        out += std::to_string(pattern.classes[i]) + (i + 1 < letters ? "," : "");
    return out;
}

// Builds the pattern a caller would hand to SetArticleCasePattern. Classes not listed stay 0
// because the structure is value-initialised, and an empty list gives length 0.
tagCasePattern Pattern(int32_t kind, const std::vector<uint8_t>& classes) {
    tagCasePattern pattern = {};
    pattern.kind = kind;
    for (size_t i = 0; i < classes.size(); ++i) {
        pattern.classes[i] = classes[i];
        // The length ends at the last letter of class 2, not at the end of the word. For
        // 2,1,1,16,2,1,1 the last 2 is at index 4, so the length is 5. The hyphen's 16 has its two
        // low bits clear and never counts.
        if ((classes[i] & 3) == 2) pattern.length = static_cast<int16_t>(i + 1);
    }
    // With capitals throughout, the length is the whole list, whatever the classes in it are.
    if (kind == 2) pattern.length = static_cast<int16_t>(classes.size());
    return pattern;
}

// The place of the kind depends on the group: a noun has it in the 5th number from bit 3 up, above
// the animacy bit 4, an adjective in the 4th from bit 2 up, above the two bits that make it a
// noun, and an abbreviation has it bare in the 2nd. So capitals throughout are 2 << 3 = 16, 2 << 2
// = 8 and 2. A surname uses bit 0 of the 4th number to say that a bitmap follows, and without it
// reads as a capital initial.
TEST_F(UkrMorfTest, CasePatternsReadFromClassNumbers) {
    // Bitmap bits run from the lowest, one for each letter, and a hyphen takes none. 0x09 sets
    // bits 0 and 3, which in мак-дак are м and д, hence 2,1,1,16,2,1,1 and length 5. The row with
    // 0xFF, 0xFF prints seven places for a word of five letters, to show that the two places past
    // the word stay 0.
    const struct {
        const char* name;
        _VELT_Article article;
        std::string pattern;
        int32_t letters;
    } cases[] = {
        {"noun, capitals throughout: every form", UkrArticle("дуб", {1, 0, 0, 1, 2 << 3}),
         "2/63:2,2,2", 3},
        {"adjective, capitals throughout", UkrArticle("біл", {300, 0, 0, 2 << 2}), "2/63:2,2,2", 3},
        {"noun, capital initial", UkrArticle("дуб", {1, 0, 0, 1, 1 << 3}), "1/1:2,0,0", 3},
        {"noun without a 5th number", UkrArticle("дуб", {1, 0, 0, 1}), "0/0:0,0,0", 3},
        {"abbreviation, capitals over its word", UkrArticle("оон", {980, 2}), "2/3:2,2,2", 3},
        {"abbreviation, capital initial", UkrArticle("оон", {980, 1}), "1/1:2,0,0", 3},
        {"abbreviation, kind 3 reads as none", UkrArticle("оон", {980, 3}), "0/0:0,0,0", 3},
        {"abbreviation without a 2nd number", UkrArticle("оон", {980}), "0/0:0,0,0", 3},
        {"surname without its flag", UkrArticle("франк", {1000, 0, 0}), "1/1:2,0,0,0,0", 5},
        {"surname, flag clear", UkrArticle("франк", {1000, 0, 0, 0, 0x1F}), "1/1:2,0,0,0,0", 5},
        {"surname with a bitmap", UkrArticle("франк", {1000, 0, 0, 1, 0x05}), "3/3:2,1,2,1,1", 5},
        // A bitmap longer than the word is read over the word only.
        {"surname, bitmap past the word", UkrArticle("франк", {1000, 0, 0, 1, 0xFF, 0xFF}),
         "3/5:2,2,2,2,2,0,0", 7},
        {"surname with a hyphen", UkrArticle("мак-дак", {1000, 0, 0, 1, 0x09}),
         "3/5:2,1,1,16,2,1,1", 7},
        {"a group without a case", UkrArticle("чита", {600, 0, 0, 3}), "0/0:0,0,0,0", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _VELT_Article article = c.article;
        tagCasePattern pattern;
        // Filling the pattern with 0x55 beforehand makes leftovers visible: a class the call does
        // not write would be printed as 85 and not as the expected 0.
        std::memset(&pattern, 0x55, sizeof pattern);
        ASSERT_EQ(morf_->GetArticleCasePattern(&article, &pattern), VELT_OK);
        EXPECT_EQ(PatternOf(pattern, static_cast<size_t>(c.letters)), c.pattern);
    }
}

// Each row stores a pattern, compares the raw class numbers and then reads the pattern back. The
// result may differ from what was stored, because not every group can hold every kind: an
// abbreviation loses a mixed pattern, and a surname given kind 0 reads as a capital initial.
TEST_F(UkrMorfTest, CasePatternsStoredInClassNumbers) {
    const std::vector<uint8_t> mixed = {2, 1, 1, 16, 2, 1, 1}; // мак-дак as Мак-Дак
    // A mixed noun stores 3 << 3 = 24 in the 5th number and the bitmap in the 6th; a mixed
    // adjective stores 3 << 2 = 12 in the 4th and the bitmap in the 5th. A surname in capitals
    // gets a bit for each of its letters even though the pattern lists just two classes: мак-дак
    // has six letters, so 0x3F. Dropping a surname's bitmap clears only the flag bit, which is why
    // a 4th number of 6 survives and a 4th number of 1 disappears.
    const struct {
        const char* name;
        _VELT_Article article;
        tagCasePattern pattern;
        std::vector<int16_t> classes;
        std::string readBack;
    } cases[] = {
        {"noun, capital initial",
         UkrArticle("мак-дак", {1, 0, 0, 1}),
         Pattern(1, {2}),
         {1, 0, 0, 1, 1 << 3},
         "1/1:2,0,0,0,0,0,0"},
        {"noun, mixed",
         UkrArticle("мак-дак", {1, 0, 0, 1}),
         Pattern(3, mixed),
         {1, 0, 0, 1, 3 << 3, 0x09},
         "3/5:2,1,1,16,2,1,1"},
        {"noun, capitals throughout",
         UkrArticle("мак-дак", {1, 0, 0, 1}),
         Pattern(2, {2, 2, 2, 16, 2, 2, 2}),
         {1, 0, 0, 1, 2 << 3},
         "2/63:2,2,2,0,2,2,2"},
        {"adjective, mixed",
         UkrArticle("мак-дак", {300, 0, 0}),
         Pattern(3, mixed),
         {300, 0, 0, 3 << 2, 0x09},
         "3/5:2,1,1,16,2,1,1"},
        {"abbreviation, mixed stores none",
         UkrArticle("оон", {980, 1}),
         Pattern(3, {2, 1, 2}),
         {980},
         "0/0:0,0,0"},
        {"abbreviation, capitals",
         UkrArticle("оон", {980}),
         Pattern(2, {2, 2, 2}),
         {980, 2},
         "2/3:2,2,2"},
        {"surname, capitals: every letter",
         UkrArticle("мак-дак", {1000, 0, 0}),
         Pattern(2, {2, 2}),
         {1000, 0, 0, 1, 0x3F},
         "3/7:2,2,2,16,2,2,2"},
        {"surname, mixed",
         UkrArticle("мак-дак", {1000, 0, 0}),
         Pattern(3, mixed),
         {1000, 0, 0, 1, 0x09},
         "3/5:2,1,1,16,2,1,1"},
        {"surname, capital initial drops the bitmap",
         UkrArticle("мак-дак", {1000, 0, 0, 1, 0x3F}),
         Pattern(1, {2}),
         {1000, 0, 0},
         "1/1:2,0,0,0,0,0,0"},
        {"surname, the rest of the 4th number stays",
         UkrArticle("мак-дак", {1000, 0, 0, 6, 0x3F}),
         Pattern(0, {}),
         {1000, 0, 0, 6},
         "1/1:2,0,0,0,0,0,0"},
        {"verb: no change",
         UkrArticle("чита", {600, 0, 0, 1}),
         Pattern(3, mixed),
         {600, 0, 0, 1},
         "0/0:0,0,0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _VELT_Article article = c.article;
        // A group that keeps no case, such as the verb, still answers VELT_OK and leaves its
        // numbers as they were.
        ASSERT_EQ(morf_->SetArticleCasePattern(&article, &c.pattern), VELT_OK);
        EXPECT_EQ(ClassesOf(article), c.classes);
        tagCasePattern back = {};
        ASSERT_EQ(morf_->GetArticleCasePattern(&article, &back), VELT_OK);
        // strlen counts bytes, which equals letters here because the article's word is kept in a
        // single-byte code page.
        EXPECT_EQ(PatternOf(back, strlen(article.word)), c.readBack);
    }
}

// The mark is bit 0 of the 4th number, in the imperfective and the perfective groups alike.
// Writing it must leave the other bits alone: 3 with the mark cleared becomes 2, and 2 with the
// mark set becomes 3. A null info clears bit 1 as well, so 7 becomes 4. When nothing is left, the
// 4th number is removed and the article ends after three.
TEST_F(UkrMorfTest, SetArticleInfoWritesTheVerbMarksOfBothAspects) {
    tagArticleInfo marked = {VELT_POS_VERB, VELT_AI_VERB_MARK, 0, 0};
    tagArticleInfo plain = {VELT_POS_VERB, 0, 0, 0};
    tagArticleInfo animate = {VELT_POS_NOUN, VELT_AI_MASCULINE | VELT_AI_ANIMATE, 0, 0};
    // Groups whose numbers have another meaning must come through unchanged: the 1 in a surname's
    // 4th number is its bitmap flag, not a verb mark, and clearing it would lose the bitmap. For
    // nouns the 5th number is added only if the forms do not already give the wanted animacy, so
    // class 0 gets {0, 0, 0, 1} and class 1 gets {1, 0, 0, 1, 4}.
    const struct {
        const char* name;
        _VELT_Article article;
        const tagArticleInfo* info;
        std::vector<int16_t> classes;
    } cases[] = {
        {"imperfective, mark set", UkrArticle("чита", {600, 0, 0}), &marked, {600, 0, 0, 1}},
        {"imperfective, mark cleared", UkrArticle("чита", {600, 0, 0, 3}), &plain, {600, 0, 0, 2}},
        {"imperfective, no info", UkrArticle("чита", {600, 0, 0, 7}), nullptr, {600, 0, 0, 4}},
        {"perfective, mark set", UkrArticle("прочита", {800, 0, 0, 2}), &marked, {800, 0, 0, 3}},
        {"perfective, mark cleared", UkrArticle("прочита", {800, 0, 0, 1}), &plain, {800, 0, 0}},
        {"perfective, no info", UkrArticle("прочита", {800, 0, 0, 3}), nullptr, {800, 0, 0}},
        {"abbreviation keeps its numbers", UkrArticle("оон", {980, 2}), &marked, {980, 2}},
        {"abbreviation without info", UkrArticle("оон", {980, 2}), nullptr, {980, 2}},
        {"surname keeps its bitmap flag",
         UkrArticle("франк", {1000, 0, 0, 1, 5}),
         &plain,
         {1000, 0, 0, 1, 5}},
        {"surname without info",
         UkrArticle("франк", {1000, 0, 0, 1, 5}),
         nullptr,
         {1000, 0, 0, 1, 5}},
        {"collective numeral", UkrArticle("x", {590, 0, 0, 1}), &plain, {590, 0, 0, 1}},
        // Nouns and adjectives as the Cyrillic ones: the forms already make брат animate.
        {"noun", UkrArticle("брат", {0, 0, 0}), &animate, {0, 0, 0, 1}},
        {"noun whose forms are inanimate", UkrArticle("дуб", {1, 0, 0}), &animate, {1, 0, 0, 1, 4}},
        {"adjective as a noun", UkrArticle("біл", {300, 0, 0}), &animate, {300, 0, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _VELT_Article article = c.article;
        ASSERT_EQ(morf_->SetArticleInfo(&article, c.info), VELT_OK);
        EXPECT_EQ(ClassesOf(article), c.classes);
    }
}

class UkrParticipleTest : public UkrMorfTest {
protected:
    // Gathers the articles ExtraArticlesOf returns as text, and checks on the way that each one
    // was placed in the adjective group, since a participle is declined as an adjective. The
    // capacity, the expected result and the expected count are passed on for the tests with little
    // room.
    std::vector<std::string> Articles(_VELT_Article verb, int32_t capacity = 8,
                                      tagVELTErrorCode expected = VELT_OK, int32_t count = -1) {
        std::vector<std::string> texts;
        for (const _VELT_Article& a : ExtraArticlesOf(morf_, verb, capacity, expected, count)) {
            EXPECT_EQ(a.groupIndex, VELT_UKR_ADJECTIVE);
            texts.push_back(Describe(a));
        }
        return texts;
    }
};

TEST_F(UkrParticipleTest, AVerbsParticipleArticles) {
    // The article's word is the verb's stem plus the participle's own letters, чита + юч, and the
    // number behind "&" is the verb form it came from: 24 and 25 for an imperfective verb, 16 for
    // a perfective one. The verb's 4th number is not carried over to the participle.
    EXPECT_EQ(Articles(UkrArticle("чита", {600, 0, 0})),
              (std::vector<std::string>{"читаюч $ 303 0 0 &24", "читан $ 303 0 0 &25"}));
    EXPECT_EQ(Articles(UkrArticle("прочита", {800, 0, 0, 1})),
              (std::vector<std::string>{"прочитан $ 303 0 0 &16"}));
    // The stored form's own letter ("*") goes into the participle's stem; form 25 does not
    // exist in this variant.
    EXPECT_EQ(Articles(UkrArticle("пек", {600, 1, 0})),
              (std::vector<std::string>{"пекоюч $ 303 0 0 &24"}));
    // A star letter before the word's start is no letter, and the stem left is empty.
    EXPECT_EQ(Articles(UkrArticle("к", {600, 2, 0})),
              (std::vector<std::string>{"оюч $ 303 0 0 &24"}));
    // Room for fewer: the count tells how many exist.
    EXPECT_EQ(Articles(UkrArticle("чита", {600, 0, 0}), 1, VELT_E_BUFFER_TOO_SMALL, 2),
              (std::vector<std::string>{"читаюч $ 303 0 0 &24"}));
    // With no room at all the call still counts both participles and returns none.
    EXPECT_TRUE(Articles(UkrArticle("чита", {600, 0, 0}), 0, VELT_E_BUFFER_TOO_SMALL, 2).empty());
    // Verbs without those forms, and other words.
    EXPECT_TRUE(Articles(UkrArticle("x", {603, 0, 0}), 8, VELT_OK, 0).empty());
    EXPECT_TRUE(Articles(UkrArticle("x", {801, 0, 0}), 8, VELT_OK, 0).empty());
    EXPECT_TRUE(Articles(UkrArticle("брат", {0, 0, 0}), 8, VELT_OK, 0).empty());
}

// The code packs a number and a letter count. An imperfective verb reads its number from bit 1 up,
// a perfective one from bit 4 up, and a number meant for the other aspect gives no reading. From
// bit 6 up comes how many letters of the ending belong to the participle's stem. For читаючий, 1
// << 1 | 2 << 6 = 130 picks form 24 and takes "юч", giving читаюч.
TEST_F(UkrParticipleTest, AWrittenParticipleThroughItsVerb) {
    const uint32_t first = 1 << 1, second = 2 << 1, perfective = 1 << 4;
    // The number behind "&" is here the form of the adjective that matched, 0 for читаючий and 2
    // for читаючого, while the verb form goes to parent. The row with пек fails because that
    // variant's stem is пекоюч, with the stored form's own letter, and пекючий lacks the "о".
    const struct {
        const char* name;
        _VELT_Article verb;
        const char* word;
        uint32_t code;
        const char* article; // none: no reading
        int16_t verbForm;
    } cases[] = {
        {"active", UkrArticle("чита", {600, 0, 0}), "читаючий", first | 2 << 6,
         "читаюч $ 303 0 0 &0", 24},
        {"another case", UkrArticle("чита", {600, 0, 0}), "читаючого", first | 2 << 6,
         "читаюч $ 303 0 0 &2", 24},
        {"passive", UkrArticle("чита", {600, 0, 0}), "читаними", second | 1 << 6,
         "читан $ 303 0 0 &14", 25},
        {"perfective", UkrArticle("прочита", {800, 0, 0}), "прочитаний", perfective | 1 << 6,
         "прочитан $ 303 0 0 &0", 16},
        {"reflexive", UkrArticle("смі", {601, 0, 0, 1}), "сміючийся", first | 2 << 6,
         "сміюч $ 303 0 0 &16", 24},
        {"the adjective has no such form", UkrArticle("чита", {600, 0, 0}), "читаючийх",
         first | 2 << 6, nullptr, 0},
        {"imperfective: number 3 is outside its list", UkrArticle("чита", {600, 0, 0}), "читаючий",
         3 << 1 | 2 << 6, nullptr, 0},
        {"imperfective: a perfective number", UkrArticle("чита", {600, 0, 0}), "читаний",
         perfective | 1 << 6, nullptr, 0},
        {"perfective: number 2 is outside its list", UkrArticle("прочита", {800, 0, 0}),
         "прочитаний", 2 << 4 | 1 << 6, nullptr, 0},
        {"perfective: an imperfective number", UkrArticle("прочита", {800, 0, 0}), "прочитаний",
         first | 1 << 6, nullptr, 0},
        {"no number", UkrArticle("чита", {600, 0, 0}), "читаючий", 2 << 6, nullptr, 0},
        {"stem letters that differ", UkrArticle("чита", {600, 0, 0}), "читаячий", first | 2 << 6,
         nullptr, 0},
        {"more stem letters than the ending", UkrArticle("чита", {600, 0, 0}), "читаючий",
         first | 5 << 6, nullptr, 0},
        {"a verb without the form", UkrArticle("чита", {603, 0, 0}), "читаючий", first | 2 << 6,
         nullptr, 0},
        {"another stem variant", UkrArticle("пек", {600, 1, 0}), "пекючий", first | 2 << 6, nullptr,
         0},
        {"not a verb", UkrArticle("брат", {0, 0, 0}), "братючий", first | 2 << 6, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagAnalysisItem verb = {};
        verb.article = c.verb;
        tagAnalysisItem out[2] = {};
        // count is the room on the way in and the number of readings on the way out, so it has to
        // be set again for each row.
        int32_t count = 2;
        const std::string word = UkrText(c.word);
        ASSERT_EQ(morf_->AnalyseSpecialForm(word.c_str(), c.code, &verb, out, &count, 0), VELT_OK);
        // A word that cannot be read is no error: the call returns VELT_OK with a count of 0.
        if (!c.article) {
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_EQ(count, 1);
        EXPECT_EQ(Describe(out[0].article), c.article);
        EXPECT_EQ(out[0].article.groupIndex, VELT_UKR_ADJECTIVE);
        EXPECT_EQ(out[0].parent, c.verbForm);
        EXPECT_EQ(std::string(out[0].text), word);
    }
    // Without room the reading is counted.
    tagAnalysisItem verb = {};
    verb.article = UkrArticle("чита", {600, 0, 0});
    int32_t count = 0;
    EXPECT_EQ(morf_->AnalyseSpecialForm(UkrText("читаючий").c_str(), first | 2 << 6, &verb, nullptr,
                                        &count, 0),
              VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 1);
}

// When the word ending in "сь" is not itself a form, it is tried once more with "ся": сміялась
// becomes сміялася, form 15. The retry depends on the letter before it, so терсь finds nothing
// although терся is form 14. It swaps one ending only, which leaves сміяласьсь unmatched, and
// VELT_UKR_MF_NO_RULES turns it off.
TEST_F(UkrMorfTest, AVerbFormInSjIsReadAsItsSjaForm) {
    const struct {
        const char* name;
        _VELT_Article verb;
        const char* word;
        uint32_t flags;
        int16_t form; // -1: no match
        bool marked;
    } cases[] = {
        {"after а", UkrArticle("смі", {601, 0, 0, 1}), "сміялась", 0, 15, true},
        {"after и", UkrArticle("смі", {601, 0, 0, 1}), "сміялись", 0, 17, true},
        {"after ю", UkrArticle("смі", {601, 0, 0, 1}), "сміюсь", 0, 1, true},
        {"after в, perfective", UkrArticle("верну", {802, 0, 0, 1}), "вернувсь", 0, 7, true},
        {"in capitals", UkrArticle("смі", {601, 0, 0, 1}), "СМІЯЛАСЬ", 0, 15, true},
        {"the form itself", UkrArticle("смі", {601, 0, 0, 1}), "сміялася", 0, 15, false},
        {"after р", UkrArticle("те", {602, 0, 0, 1}), "терсь", 0, -1, false},
        {"after р, the form itself", UkrArticle("те", {602, 0, 0, 1}), "терся", 0, 14, false},
        {"paradigm forms only", UkrArticle("смі", {601, 0, 0, 1}), "сміялась", VELT_UKR_MF_NO_RULES,
         -1, false},
        {"not a form of the verb", UkrArticle("смі", {601, 0, 0, 1}), "сміяласьсь", 0, -1, false},
        {"not a verb", UkrArticle("брат", {0, 0, 0, 1}), "братась", 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagAnalysisItem item = {};
        item.article = c.verb;
        tagMatchQuery query = {};
        const std::string word = UkrText(c.word);
        // The copy brings no terminator of its own; the zeroed query supplies it.
        std::memcpy(query.word, word.data(), word.size());
        tagMatchRecord records[4] = {};
        int32_t count = 4;
        ASSERT_EQ(morf_->MatchForm(&item, &query, 0, c.flags, records, &count), VELT_OK);
        if (c.form < 0) {
            EXPECT_EQ(count, 0);
            // A failed retry must not leave its mark on the item, which would otherwise look as if
            // it had matched that way.
            EXPECT_EQ(item.readingBits & VELT_UKR_MATCH_SJ, 0u);
            continue;
        }
        ASSERT_EQ(count, 1);
        EXPECT_EQ(records[0].form, c.form);
        // The mark is set both on the record and on the item, and only if the retry was needed:
        // сміялася matches directly and stays unmarked.
        EXPECT_EQ((records[0].flags & VELT_UKR_MATCH_SJ) != 0, c.marked);
        EXPECT_EQ((item.readingBits & VELT_UKR_MATCH_SJ) != 0, c.marked);
    }
}

// Every choice of the morphology's enumerator as "joint joint | opener closer stem; ...".
std::vector<std::string> Choices(CVELT_MorfUkr* morf, const char* utf8) {
    CVELT_IEnum* forms = nullptr;
    EXPECT_EQ(morf->EnumForms(UkrText(utf8).c_str(), 0, &forms), VELT_OK);
    std::vector<std::string> out;
    tagAnalysisItem items[VELT_ENUMWF_MAX_ITEMS];
    // The guard ends the loop after 1000 choices, so an enumerator that never finishes fails the
    // test instead of hanging it.
    for (int guard = 0; forms && guard < 1000; ++guard) {
        // Next replaces count with the number of items it filled, so the full capacity has to be
        // restored before each call.
        uint64_t count = VELT_ENUMWF_MAX_ITEMS;
        if (forms->Next(items, &count) != VELT_OK) break;
        std::string choice = std::to_string(items[0].pieceNumbers[0]) + " " +
                             std::to_string(items[0].pieceNumbers[1]) + " |";
        // Item 0 holds the joints; after it the items come in pairs, first the opener and closer
        // numbers, then the stem they belong to. The condition i + 1 < count keeps the loop from
        // reading a stem that is not there.
        for (uint64_t i = 1; i + 1 < count; i += 2)
            choice += " " + std::to_string(items[i].pieceNumbers[0]) + " " +
                      std::to_string(items[i].pieceNumbers[1]) + " " + UkrUtf8(items[i + 1].text) +
                      ";";
        out.push_back(choice);
    }
    ReleaseAndClear(&forms);
    return out;
}

// A number is a place in its list, with 0 for none: closers 1 to 5 are the rows from будь to таки,
// openers 1 to 4 are пів, пів with a hyphen, що and як, and joints 1 and 2 are the hyphen and the
// dot. A hyphen used as a joint disappears from the stems, while the dot stays with the left one,
// as "т." shows.
TEST_F(UkrMorfTest, TheEnumeratorSplitsByTheUkrainianLists) {
    const struct {
        const char* word;
        const char* choice;
        bool found;
    } cases[] = {
        {"хто-будь", "0 0 | 0 1 хто;", true},
        {"хто-небудь", "0 0 | 0 2 хто;", true},
        {"хто-то", "0 0 | 0 3 хто;", true},
        {"давай-но", "0 0 | 0 4 давай;", true},
        {"все-таки", "0 0 | 0 5 все;", true},
        {"півлимона", "0 0 | 1 0 лимона;", true},
        {"пів-лимона", "0 0 | 2 0 лимона;", true},
        {"щодня", "0 0 | 3 0 дня;", true},
        {"якось", "0 0 | 4 0 ось;", true},
        {"біло-синій", "1 0 | 0 0 біло; 0 0 синій;", true},
        {"т.д", "2 0 | 0 0 т.; 0 0 д;", true},
        // The Russian pieces are not Ukrainian ones.
        {"дай-ка", "0 0 | 0 1 дай;", false},
        {"пол-лимона", "0 0 | 2 0 лимона;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const std::vector<std::string> choices = Choices(morf_, c.word);
        ASSERT_FALSE(choices.empty());
        // A word can be split in several ways, so the test looks for one choice anywhere in the
        // list and does not fix the order or the number of the others.
        EXPECT_EQ(std::find(choices.begin(), choices.end(), c.choice) != choices.end(), c.found)
            << ::testing::PrintToString(choices);
    }
    // The pointer starts as a non-null dummy that is never followed, so the check below proves
    // that the failing call itself sets it to null.
    CVELT_IEnum* forms = reinterpret_cast<CVELT_IEnum*>(1);
    EXPECT_EQ(morf_->EnumForms(nullptr, 0, &forms), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(forms, nullptr);
}

} // namespace
} // namespace velt::test
