// The English morphology: its preset groups, the case pattern its articles keep in their class
// numbers, the article information, descriptions and class labels, and the words split at
// hyphens, periods and contractions on their way to the dictionary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/charclass/charclass.h"
#include "morph/lang/morfcyr.h"
#include "testsupport/eng_fixture.h"
#include "morph/morf.h"
#include "testsupport/tables_fixture.h"

namespace velt::test {
namespace {

// Checks the English group table, the letter case stored inside class numbers, the information and
// texts drawn from an article, and the article codes. The case tests follow one path:
// GetCasePattern reads the written text, SetArticleCasePattern packs the result into the class
// numbers, GetArticleCasePattern unpacks it and ApplyCasePattern restores the text from a
// lower-case word. Where the pattern goes depends on the group of the first class number, so the
// group table underlies the rest. One fixture has the preset groups alone, while the other loads a
// header that adds one more.
TEST_F(EngHeaderlessMorfTest, AHeaderlessSectionTakesTheSeventeenPresetGroups) {
    ASSERT_EQ(morf_->GetGroupCount(), 17);
    // The position in this table is the group index, which ParseClassLabel also returns as the
    // code of a label.
    const int16_t kFirst[17] = {0,   100, 300, 400, 401, 402, 403, 404, 405,
                                406, 410, 420, 430, 440, 450, 460, 500};
    const uint16_t kFlags[17] = {1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 0, 0, 1, 1};
    for (int16_t g = 0; g < 17; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(morf_->GetGroupFirstClass(g), kFirst[g]);
        EXPECT_EQ(morf_->GetGroupFlags(g), kFlags[g]);
        EXPECT_EQ(morf_->FindGroup(kFirst[g]), g);
    }
    // A group runs up to the first class of the next, so 299 still belongs to the group that
    // starts at 100. The last preset group has an end of its own: 600 is in no group.
    EXPECT_EQ(morf_->FindGroup(299), 1);
    EXPECT_EQ(morf_->FindGroup(600), -1);
}

TEST_F(EngMorfTest, AHeaderAddsGroupSeventeenOfNamedNouns) {
    ASSERT_EQ(morf_->GetGroupCount(), 18);
    // Without the header, classes from 600 up find no group, so tests that use 605 need this
    // fixture.
    EXPECT_EQ(morf_->FindGroup(650), 17);
    _VELT_Article name = MakeArticle("london", {605});
    tagArticleInfo info = {};
    ASSERT_EQ(morf_->GetArticleInfo(&name, &info), VELT_OK);
    EXPECT_EQ(info.category, VELT_POS_NOUN);
}

// The low five bits of the count move to bits 3 to 7 and its 32 goes to bit 2, because bits 0 and
// 1 are taken by the kind. So 40 = 32 + 8 becomes 4 + (8 << 3) = 68. Six bits make 63 the largest
// count that fits.
TEST(EngCaseLength, EncodesTheCountInBitsThreeToSevenAndTwo) {
    const struct {
        int32_t n;
        int16_t code;
    } kCases[] = {{0, 0}, {1, 8}, {31, 248}, {32, 4}, {40, 68}, {63, 252}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(EncodeCaseLength(c.n), c.code);
        EXPECT_EQ(DecodeCaseLength(c.code), c.n);
        EXPECT_EQ(DecodeCaseLength(c.code | 3), c.n); // the kind bits are not the count's
    }
}

// Carries a written word through an article and back. The word is stored in small letters, so the
// capitals can only return by way of the class numbers.
class EngCaseTest : public EngMorfTest {
protected:
    // The pattern of the written text, stored into an article of `first` (word: the text
    // small), and what the article reads back.
    void RoundTrip(const char* written, int16_t first, _VELT_Article* article,
                   tagCasePattern* stored, tagCasePattern* read) {
        std::string small = written;
        // The cast to uint8_t keeps letters above 0x7F from reaching ToLowerChar as negative
        // values where char is signed.
        for (char& c : small)
            c = static_cast<char>(chars_->ToLowerChar(static_cast<uint8_t>(c)));
        *article = MakeArticle(small.c_str(), {first, 0, 0});
        // A failing ASSERT leaves RoundTrip alone, not the calling test, which then goes on with
        // whatever has been filled so far.
        ASSERT_EQ(chars_->GetCasePattern(written, stored), VELT_OK);
        ASSERT_EQ(morf_->SetArticleCasePattern(article, stored), VELT_OK);
        ASSERT_EQ(morf_->GetArticleCasePattern(article, read), VELT_OK);
    }
    // Masks each letter to the lower, upper and hyphen bits, so that other class bits cannot make
    // two patterns differ. The values come out as 1, 2 and 16, each followed by a space.
    static std::string Classes(const tagCasePattern& p) {
        std::string out;
        for (int i = 0; i < p.length; ++i) {
            out += std::to_string(p.classes[i] & (VELT_CC_LOWER | VELT_CC_UPPER | VELT_CC_HYPHEN));
            out += " ";
        }
        return out;
    }
};

TEST_F(EngCaseTest, PatternsOfNounsAdjectivesAndNamesReadBackTheSame) {
    // The class count shows what was stored. Each article starts with three numbers; a pattern
    // adds a fourth for kind and length, and only the mixed kind 3 adds bitmap numbers after it.
    // Jean-Luc has its last capital at the fifth letter, which one bitmap number holds: 3 + 1 + 1
    // = 5.
    const struct {
        const char* written;
        int32_t kind;
        int16_t classCount;
    } kCases[] = {
        {"london", 0, 3},      // nothing kept: the 4th class number goes again
        {"London", 1, 4},      // a capital initial
        {"NATO", 2, 4},        // capitals throughout
        {"McDonaldSon", 3, 6}, // 9 letters up to the last capital: two bitmap numbers
        {"MacDougall", 3, 5},  // 4 letters up to the last capital: one bitmap number
        {"Jean-Luc", 3, 5},    // the hyphen takes no bit
    };
    // One class each from the nouns, the adjectives and the group added by the header; all three
    // store the pattern in the same way.
    for (const int16_t first : {5, 305, 605}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::to_string(first) + " " + c.written);
            _VELT_Article article = {};
            tagCasePattern stored = {}, read = {};
            RoundTrip(c.written, first, &article, &stored, &read);
            EXPECT_EQ(stored.kind, c.kind);
            EXPECT_EQ(article.classCount, c.classCount);
            EXPECT_EQ(read.kind, stored.kind);
            // Only a mixed pattern has to return letter by letter. For kinds 0 and 1 the kind is
            // enough, so their length is not compared.
            if (c.kind == 3) {
                EXPECT_EQ(read.length, stored.length);
                EXPECT_EQ(Classes(read), Classes(stored));
            }
            if (c.kind == 2) {
                EXPECT_EQ(read.length, stored.length);
            }
            // Re-cased by what it read, the small word is written as before.
            char text[64] = {};
            // ApplyCasePattern changes the text in place, so it works on a copy of the article's
            // word.
            std::strcpy(text, article.word);
            ASSERT_EQ(chars_->ApplyCasePattern(text, &read), VELT_OK);
            EXPECT_STREQ(text, c.written);
        }
    }
}

TEST_F(EngCaseTest, AHyphenReadsAsSixteenAndMixedPatternsCountOnlyCasedLetters) {
    _VELT_Article article = {};
    tagCasePattern stored = {}, read = {};
    RoundTrip("aB-cD", 5, &article, &stored, &read);
    ASSERT_EQ(read.kind, 3);
    EXPECT_EQ(Classes(read), "1 2 16 1 2 ");
    // The length counts the hyphen although the bitmap does not: 3 | (5 << 3) = 43. The reader
    // therefore needs the word itself to know which position has no bit.
    EXPECT_EQ(article.classes[3], 3 | EncodeCaseLength(5));
    EXPECT_EQ(article.classCount, 5);
    // The first letter is the lowest bit and a set bit means a capital, so B and D give 2 + 8.
    EXPECT_EQ(article.classes[4], 0b1010); // bits of a, B, c, D: the hyphen has none
}

// Here the second class number is the bare kind, with no length beside it. The article starts with
// three numbers and is cut to two, or to one when there is no capital to keep.
TEST_F(EngCaseTest, AbbreviationsKeepTheirCaseInTheSecondClassNumber) {
    const struct {
        const char* written;
        int16_t count, second;
        int32_t kind;
    } kCases[] = {
        {"etc", 1, 0, 0},
        {"Mr", 2, 1, 1},
        {"USA", 2, 2, 2},
        {"I", 2, 1, 1}, // one capital letter is a capital initial
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.written);
        _VELT_Article article = {};
        tagCasePattern stored = {}, read = {};
        RoundTrip(c.written, 500, &article, &stored, &read);
        EXPECT_EQ(article.classCount, c.count);
        // With a count of 1 the second number is no longer part of the article, so it is not
        // looked at.
        if (c.count > 1) {
            EXPECT_EQ(article.classes[1], c.second);
        }
        EXPECT_EQ(read.kind, c.kind);
        char text[64] = {};
        std::strcpy(text, article.word);
        ASSERT_EQ(chars_->ApplyCasePattern(text, &read), VELT_OK);
        EXPECT_STREQ(text, c.written);
    }
}

TEST_F(EngCaseTest, OtherGroupsKeepNoPattern) {
    // In verbs the fourth class number has another use: 1 marks a modal verb. Storing a case
    // pattern there would change what the verb is.
    _VELT_Article verb = MakeArticle("walk", {100, 0, 0, 1});
    const _VELT_Article before = verb;
    tagCasePattern pattern = {};
    ASSERT_EQ(chars_->GetCasePattern("Walk", &pattern), VELT_OK);
    // A group that keeps no pattern still returns VELT_OK, so the result does not tell the caller
    // whether anything was stored.
    ASSERT_EQ(morf_->SetArticleCasePattern(&verb, &pattern), VELT_OK);
    EXPECT_EQ(std::memcmp(verb.classes, before.classes, sizeof verb.classes), 0);
    // The pattern still holds the capital initial of "Walk", and the verb's fourth number is 1,
    // which would read as kind 1 in a noun. Kind 0 shows that neither leaks through.
    ASSERT_EQ(morf_->GetArticleCasePattern(&verb, &pattern), VELT_OK);
    EXPECT_EQ(pattern.kind, 0);
    // A personal pronoun is read, never written.
    _VELT_Article pronoun = MakeArticle("i", {420, 1, 0, 1});
    ASSERT_EQ(morf_->GetArticleCasePattern(&pronoun, &pattern), VELT_OK);
    EXPECT_EQ(pattern.kind, 1);
}

// The article comes with two class numbers, and its first variant is lengthened to four so that
// the fourth can hold kind 1. That is the place GetArticleCasePattern reads for this group.
TEST_F(EngMorfTest, ThePronounIKeepsItsCapitalInItsFirstVariant) {
    _VELT_Article pronoun = MakeArticle("i", {420, 1});
    // count goes in as the capacity of out and comes back as the number of variants, so it has to
    // be set again before the second call.
    _VELT_Article out[4] = {};
    int32_t count = 4;
    ASSERT_EQ(morf_->ExpandVariants(&pronoun, out, &count), VELT_OK);
    ASSERT_GE(count, 1);
    EXPECT_EQ(out[0].classCount, 4);
    EXPECT_EQ(out[0].classes[3], 1);
    tagCasePattern pattern = {};
    ASSERT_EQ(morf_->GetArticleCasePattern(&out[0], &pattern), VELT_OK);
    EXPECT_EQ(pattern.kind, 1);
    // Another second class number keeps the base's variants.
    _VELT_Article other = MakeArticle("me", {420, 2});
    count = 4;
    ASSERT_EQ(morf_->ExpandVariants(&other, out, &count), VELT_OK);
    // out[0] still has four class numbers from the first call, so a count of 2 also proves that
    // the entry was written anew.
    EXPECT_EQ(out[0].classCount, 2);
}

// For class 410 the form index alone decides: form 0 is put in capitals and form 1 in small
// letters, whatever case the text came in. No pattern is read, so null is accepted.
TEST_F(EngMorfTest, ClassFourTenShowsItsFirstFormInCapitals) {
    _VELT_Article article = MakeArticle("ok", {410});
    char form0[64] = "ok";
    char form1[64] = "OKs";
    ASSERT_EQ(morf_->ApplyArticleCase(&article, form0, 0, nullptr), VELT_OK);
    ASSERT_EQ(morf_->ApplyArticleCase(&article, form1, 1, nullptr), VELT_OK);
    EXPECT_STREQ(form0, "OK");
    EXPECT_STREQ(form1, "oks");
    // Any other class takes the pattern.
    _VELT_Article noun = MakeArticle("paris", {5, 0, 0, 1});
    tagCasePattern pattern = {};
    ASSERT_EQ(morf_->GetArticleCasePattern(&noun, &pattern), VELT_OK);
    char text[64] = "paris";
    ASSERT_EQ(morf_->ApplyArticleCase(&noun, text, 0, &pattern), VELT_OK);
    EXPECT_STREQ(text, "Paris");
}

TEST_F(EngMorfTest, ArticleInfoByGroupAndClass) {
    // The fourth class number matters in the row for class 150, where 1 adds the modal flag
    // 0x200000. Class 450 is also a verb but is told apart by extra, not by a flag. Class 700 lies
    // above the last group and gives category -1 with VELT_OK.
    const struct {
        int16_t first, fourth;
        int32_t category;
        uint32_t flags, extra;
    } kCases[] = {
        {5, 0, 0, 0, 0},          {150, 0, 2, 0, 0},   {150, 1, 2, 0x200000, 0},
        {305, 0, 1, 0, 0},        {400, 0, 11, 0, 0},  {401, 0, 8, 0x400000, 0},
        {402, 0, 8, 0x800000, 0}, {403, 0, 7, 0, 0},   {404, 0, 9, 0, 0},
        {405, 0, 10, 0, 0},       {406, 0, 4, 0x2, 0}, {412, 0, 3, 0, 0},
        {420, 0, 4, 0x4000, 0},   {430, 0, 5, 0, 0},   {431, 0, 5, 0, 0},
        {440, 0, 6, 0, 0},        {450, 0, 2, 0, 1},   {460, 0, 4, 0x8000, 0},
        {500, 0, 13, 0, 0},       {605, 0, 0, 0, 0},   {700, 0, -1, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.first);
        _VELT_Article article = MakeArticle("word", {c.first, 0, 0, c.fourth});
        tagArticleInfo info = {7, 7, 7, 7};
        ASSERT_EQ(morf_->GetArticleInfo(&article, &info), VELT_OK);
        EXPECT_EQ(info.category, c.category);
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(info.extra, c.extra);
        EXPECT_EQ(info.further, 0u);
    }
}

TEST_F(EngMorfTest, DescriptionsAndLabelsInTheThreeColumns) {
    // Languages 1031 and 1049 have columns of their own. The others here, 1033, 2057 and 1036,
    // give English, so a language without a column gets English texts and not an error.
    const struct {
        int16_t first, fourth;
        uint16_t langId;
        const char* text;
        const char* label;
    } kCases[] = {
        {5, 0, 1033, "noun", "n"},
        {150, 1, 1033, "modal verb", "v"},
        {150, 1, 1031, "modaler Verb", "v"},
        {150, 0, 1049, "\xE3\xEB\xE0\xE3\xEE\xEB", "\xE3\xEB"}, // глагол, гл
        {400, 0, 1033, "invariable", "invar"},
        {401, 0, 2057, "definite article", "art"},
        {460, 0, 1031, "Possessivpronomen", "pron"},
        {500, 0, 1036, "abbreviation", "abbr"},
        {440, 0, 1031, "Pr\xE4position", "pr\xE4p"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        _VELT_Article article = MakeArticle("word", {c.first, 0, 0, c.fourth});
        char text[64] = "x", label[16] = "x";
        ASSERT_EQ(morf_->DescribeArticle(&article, nullptr, c.langId, text, label, 64, 16),
                  VELT_OK);
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(label, c.label);
    }
    // Cut to the sizes, either output may be left out, no information is "invariable".
    char text[5] = "x";
    ASSERT_EQ(morf_->DescribeArticle(nullptr, nullptr, 1033, text, nullptr, 5, 0), VELT_OK);
    EXPECT_STREQ(text, "inva");
}

TEST_F(EngMorfTest, ClassLabelsOfTheEnglishAndRussianColumns) {
    // The codes are group indexes: "prep" is 13, the group that starts at class 440. "attr"
    // returns VELT_OK but code -1, so success alone does not promise a class. Unlike the German
    // reader, this one refuses "noun".
    const struct {
        const char* label;
        tagVELTErrorCode result;
        int16_t code;
    } kCases[] = {
        {"n", VELT_OK, 0},
        {"adj", VELT_OK, 2},
        {"\xEF\xF0\xE8\xEB", VELT_OK, 2}, // прил
        {"prep", VELT_OK, 13},
        {"abbr", VELT_OK, 16},
        {"conj", VELT_OK, 6},
        {"adv", VELT_OK, 10},
        {"attr", VELT_OK, -1},            // known, no class
        {"s", VELT_E_NO_INFORMATION, -1}, // the German noun label is not read
        {"N", VELT_E_NO_INFORMATION, -1},
        {"noun", VELT_E_NO_INFORMATION, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // 99 is no expected code, so the refused labels show that code is set to -1 and not left
        // alone.
        int16_t code = 99;
        EXPECT_EQ(
            morf_->ParseClassLabel(c.label, static_cast<int16_t>(std::strlen(c.label)), &code),
            c.result);
        EXPECT_EQ(code, c.code);
    }
    int16_t code = 0;
    EXPECT_EQ(morf_->ParseClassLabel(nullptr, 1, &code), VELT_E_BAD_ARGUMENT);
}

// Two articles with the same word and different groups show that the choice of the second form
// depends on the class: verbs take form 3, the noun takes VELT_CODE_NEXT_FORM.
TEST_F(EngMorfTest, VerbsCodeTheirThirdFormAsSecond) {
    _VELT_Article verb = MakeArticle("walk", {100});
    _VELT_Article noun = MakeArticle("walk", {5});
    const uint32_t verbCode = morf_->GetArticleCode(&verb);
    EXPECT_EQ(verbCode, ComputeArticleCode(morf_, &verb, 1, 3));
    // Without this check the one above would prove little, since both choices could give the same
    // code for this verb.
    EXPECT_NE(verbCode, ComputeArticleCode(morf_, &verb, 1, VELT_CODE_NEXT_FORM));
    EXPECT_EQ(morf_->GetArticleCode(&noun),
              ComputeArticleCode(morf_, &noun, 1, VELT_CODE_NEXT_FORM));
}

} // namespace
} // namespace velt::test
