// The German morphology's article information, descriptions and class labels over the 15
// groups of the German dictionaries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "morph/article.h"
#include "morph/lang/morfcyr.h"
#include "testsupport/deu_fixture.h"

namespace velt::test {
namespace {

// Checks how a German article's class numbers become information flags, group codes, descriptions
// and labels, and how labels turn back into codes. The first class number picks the group, and in
// nouns the low three bits of the fourth hold the genders: they appear in the flags shifted left
// by four and in group codes shifted left by twelve. The calls go through the fixture's morf_,
// mostly from tables of rows. SetArticleInfo and GetArticleInfo are two sides of one encoding, so
// noun rows written by the first are read back through InfoOf.
class DeuInfoTest : public DeuMorfTest {
protected:
    tagArticleInfo InfoOf(_VELT_Article article) {
        // The fields start at 7, so one that GetArticleInfo leaves unwritten fails the comparison
        // instead of passing as a zero.
        tagArticleInfo info = {7, 7, 7, 7};
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(morf_->GetArticleInfo(&article, &info), VELT_OK);
        return info;
    }
};

TEST_F(DeuInfoTest, ArticleInfoFollowsTheGroupOfTheFirstClassNumber) {
    // The flags are sums. A noun of class 0 has both number bits, 0x400 and 0x800, and one of
    // class 1 only 0x800. The genders add the fourth class number shifted by four: {0, 0, 0, 5}
    // gives 0xC00 + 0x50 = 0xC50. A pronoun with a fourth number of 0 or 1 adds 0x400 or 0x800 to
    // 0x4000, while {400} alone carries neither.
    const struct {
        const char* name;
        // An initializer_list only points at its numbers. They live as long as kCases does, so a
        // row must not be copied out of this function.
        std::initializer_list<int16_t> classes;
        int32_t category;
        uint32_t flags, extra;
    } kCases[] = {
        {"noun without gender", {0}, 0, 0xC00, 0},
        {"masculine noun", {0, 0, 0, 1}, 0, 0xC10, 0},
        {"masculine and neuter", {0, 0, 0, 5}, 0, 0xC50, 0},
        {"all genders", {0, 0, 0, 0x0F}, 0, 0xC70, 0},
        {"plural only", {1, 0, 0, 2}, 0, 0x820, 0},
        {"strong verb", {110}, 2, 0x2000000, 0},
        {"weak verb", {160}, 2, 0x1000000, 0},
        {"modal verb", {205}, 2, 0x80000000, 0},
        {"verb of group 4", {215}, 2, 0, 1},
        {"relative adjective", {300}, 1, 0x2000, 0},
        {"qualitative adjective", {301}, 1, 0x1000, 0},
        {"adjective without endings", {303}, 1, 0x2, 0},
        {"personal pronoun", {400}, 4, 0x4000, 0},
        {"personal pronoun, singular", {400, 0, 0, 0}, 4, 0x4400, 0},
        {"personal pronoun, plural", {400, 0, 0, 1}, 4, 0x4800, 0},
        {"pronominal substantive", {410}, 4, 0x80, 0},
        {"pronominal adjective", {420}, 4, 0x8000, 0},
        {"indefinite article", {440}, 8, 0x400000, 0},
        {"definite article", {441}, 8, 0x800000, 0},
        {"ordinal", {450}, 5, 0x20000, 0},
        {"preposition", {470}, 6, 0, 0},
        {"adverb", {480}, 3, 0, 0},
        {"qualitative adverb", {481}, 3, 0x1000, 0},
        {"numeral 950", {950}, 5, 0x10000, 0},
        {"conjunction 951", {951}, 7, 0, 0},
        {"particle 952", {952}, 10, 0, 0},
        {"interjection 953", {953}, 9, 0, 0},
        {"invariable 955", {955}, 12, 0, 0},
        {"invariable 957", {957}, 12, 0, 0},
        {"abbreviation", {960}, 13, 0, 0},
        {"in no group", {250}, -1, 0, 0},
        {"in no group", {999}, -1, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        _VELT_Article article = DeuArticle("wort", c.classes);
        article.groupIndex = 7; // never trusted: the first class number decides
        const tagArticleInfo info = InfoOf(article);
        // The rows for 250, between two groups, and 999, above the last, still return VELT_OK;
        // only category -1 tells that the class has no group.
        EXPECT_EQ(info.category, c.category);
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(info.extra, c.extra);
        EXPECT_EQ(info.further, 0u);
    }
}

// Group index 0 is the nouns' group, so an article fresh from ParseArticle would pass for a noun
// if the index were believed. Both calls have to work out the group from class 160 instead.
TEST_F(DeuInfoTest, AParsedVerbIsReadAsAVerbAndKeepsItsFourthClassNumber) {
    _VELT_Article verb = {};
    ASSERT_EQ(ParseArticle(&verb, "mach$160 0 0 3"), VELT_OK);
    ASSERT_EQ(verb.groupIndex, 0); // what the notation leaves
    EXPECT_EQ(InfoOf(verb).category, VELT_POS_VERB);
    // Null information clears the gender bits of a noun, so taking this article for one would turn
    // its fourth number from 3 into 0. The call also stores the group it found, which repairs the
    // index.
    ASSERT_EQ(morf_->SetArticleInfo(&verb, nullptr), VELT_OK);
    EXPECT_EQ(verb.groupIndex, VELT_DEU_WEAK_VERB);
    EXPECT_EQ(verb.classCount, 4);
    EXPECT_EQ(verb.classes[3], 3); // no gender bits written into a verb's prefix row
}

TEST_F(DeuInfoTest, SetArticleInfoWritesTheGendersOfNounsAndPadsVerbs) {
    // Bits above the genders survive: masculine on 0x18 gives 0x18 | 1 = 0x19. Information with no
    // gender flag differs from no information at all: the first sets all three bits, 0x8 to 0xF,
    // and the second clears them, 0xF to 0x8. Nouns and verbs with fewer than four class numbers
    // are extended to four.
    const struct {
        const char* name;
        std::initializer_list<int16_t> classes;
        bool noInfo;
        uint32_t flags;
        int16_t count, fourth;
    } kCases[] = {
        {"masculine", {0, 0, 0, 0x18}, false, 0x10, 4, 0x19},
        {"feminine", {0, 0, 0}, false, 0x20, 4, 2},
        {"neuter", {0}, false, 0x40, 4, 4},
        {"no gender: all three", {0, 0, 0, 0x8}, false, 0, 4, 0xF},
        {"no info: none", {0, 0, 0, 0xF}, true, 0, 4, 0x8},
        {"strong verb padded", {110}, false, 0, 4, 0},
        {"modal verb padded", {200, 1}, false, 0, 4, 0},
        {"adjective untouched", {300}, false, 0x10, 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        _VELT_Article article = DeuArticle("wort", c.classes);
        // The category says noun on the verb and adjective rows too; the outcome there shows that
        // the article's own class decides what is written.
        const tagArticleInfo info = {VELT_POS_NOUN, c.flags, 0, 0};
        ASSERT_EQ(morf_->SetArticleInfo(&article, c.noInfo ? nullptr : &info), VELT_OK);
        EXPECT_EQ(article.classCount, c.count);
        // For the adjective this looks past its single class number, to see that no gender was put
        // there although the flags carry 0x10.
        EXPECT_EQ(article.classes[3], c.fourth);
        // Only nouns that were given information are read back. Flags of 0 come back as 0x70,
        // since no gender was stored as all three.
        if (!c.noInfo && c.classes.begin()[0] == 0) {
            EXPECT_EQ(InfoOf(article).flags & VELT_DEU_GENDERS, c.flags ? c.flags : 0x70u);
        }
    }
}

TEST_F(DeuMorfTest, FindGroupOfCodesTheGenderOfNounsAndTheClassOfInvariableWords) {
    // A negative result carries a detail beside the group. For nouns it is the genders shifted by
    // twelve, so 6 gives -0x6000; without genders the plain group 0 remains. For the invariable
    // words the low byte is group 13 and the next byte the distance from 950: 955 gives -(0x500 +
    // 13) = -0x50D.
    const struct {
        std::initializer_list<int16_t> classes;
        int16_t expected;
    } kCases[] = {
        {{5, 0, 0, 1}, -0x1000},
        {{5, 0, 0, 6}, -0x6000},
        {{5}, 0},
        {{951}, -0x10D},
        {{955}, -0x50D},
        {{160}, 2},
        {{470}, 11},
        {{999}, -1},
    };
    for (const auto& c : kCases) {
        const _VELT_Article article = DeuArticle("wort", c.classes);
        EXPECT_EQ(morf_->FindGroupOf(c.classes.begin()[0], &article), c.expected)
            << c.classes.begin()[0];
    }
    // Class 5 has a group, as the third row shows, but without an article the answer is -1, the
    // same as for an unknown class.
    EXPECT_EQ(morf_->FindGroupOf(5, nullptr), -1);
}

TEST_F(DeuMorfTest, ClassLabelsOfTheEnglishAndGermanColumns) {
    // The codes are those of FindGroupOf with the sign turned: "m, n" gives 0x1000 + 0x4000 =
    // 0x5000. "pl" is a known label without a class, so it returns VELT_OK with code -1, and a
    // caller has to check both. In the escaped spelling, 228 is the decimal value of the byte
    // 0xE4. Case matters: "m" is read, "M" is not.
    const struct {
        const char* label;
        tagVELTErrorCode result;
        int16_t code;
    } kCases[] = {
        {"s", VELT_OK, 0},
        {"noun", VELT_OK, 0},
        {"m", VELT_OK, 0x1000},
        {"n", VELT_OK, 0x4000},
        {"m, n", VELT_OK, 0x5000},
        {"m, f", VELT_OK, 0x3000},
        {"v", VELT_OK, 1},
        {"pr\xE4p", VELT_OK, 11},
        {"pr\\u228'p", VELT_OK, 11},
        {"prep", VELT_OK, 11},
        {"conj", VELT_OK, 0x10D},
        {"konj", VELT_OK, 0x10D},
        {"int", VELT_OK, 0x30D},
        {"beug", VELT_OK, 13},
        {"abbr", VELT_OK, 14},
        {"pl", VELT_OK, -1},
        {"M", VELT_E_NO_INFORMATION, -1},
        {"Substantiv", VELT_E_NO_INFORMATION, -1},
        {"\xF1\xF3\xF9", VELT_E_NO_INFORMATION, -1}, // сущ: the Russian column is not read
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // 99 is no expected code, so the rows with -1 prove that code is written on failure too.
        int16_t code = 99;
        EXPECT_EQ(
            morf_->ParseClassLabel(c.label, static_cast<int16_t>(std::strlen(c.label)), &code),
            c.result);
        EXPECT_EQ(code, c.code);
    }
    int16_t code = 0;
    EXPECT_EQ(morf_->ParseClassLabel(nullptr, 1, &code), VELT_E_BAD_ARGUMENT);
    // The labels written for an article read back as its class code.
    _VELT_Article noun = DeuArticle("wort", {0, 0, 0, 5});
    char label[16] = {};
    ASSERT_EQ(morf_->DescribeArticle(&noun, nullptr, 1031, nullptr, label, 0, 16), VELT_OK);
    ASSERT_EQ(morf_->ParseClassLabel(label, static_cast<int16_t>(std::strlen(label)), &code),
              VELT_OK);
    // Genders 5 are written as "m, n", which parses to 0x5000, while FindGroupOf returns -0x5000;
    // hence the change of sign.
    EXPECT_EQ(code, morf_->FindGroupOf(0, &noun) * -1);
}

TEST_F(DeuMorfTest, DescriptionsInTheThreeColumns) {
    // Text and label treat the genders differently. "Plural only", 0x800 without 0x400, drops them
    // from the text but keeps them in the label, and the weak declension names them in the text
    // while its label is just "noun". Language 2057 shares the English column with 1033.
    const struct {
        const char* name;
        tagArticleInfo info;
        uint16_t langId;
        const char* text;
        const char* label;
    } kCases[] = {
        {"noun", {0, 0x410, 0, 0}, 1033, "noun, masculine", "m"},
        {"noun, two genders", {0, 0x450, 0, 0}, 1031, "Substantiv, Masculinum und Neutrum", "m, n"},
        {"noun, weak declension",
         {0, 0x1000460, 0, 0},
         1033,
         "noun, feminine and neuter, weak declencion",
         "noun"},
        {"plural only", {0, 0x850, 0, 0}, 1033, "noun, plural only", "m, n"},
        {"noun, Russian",
         {0, 0x440, 0, 0},
         1049,
         "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5 "
         "\xF1\xF0\xE5\xE4\xED\xE5\xE3\xEE \xF0\xEE\xE4\xE0",
         "\xF1\xF0"}, // существительное среднего рода, ср
        {"strong verb", {2, 0x2000000, 0, 0}, 1031, "starke Verb", "v"},
        {"modal verb", {2, 0x80000000, 0, 0}, 2057, "modal verb", "v"},
        {"verb", {2, 0, 0, 1}, 1033, "verb", "v"},
        {"invariable adjective", {1, 0x2, 0, 0}, 1033, "invariable adjective", "adj"},
        {"relative adjective", {1, 0x2000, 0, 0}, 1031, "relativ Adjektiv", "adj"},
        {"qualitative adverb", {3, 0x1000, 0, 0}, 1033, "qualitative adverb", "adv"},
        {"adverb", {3, 0, 0, 0}, 1033, "adverb", "adv"},
        {"definite article", {8, 0x800000, 0, 0}, 1033, "definite article", "art"},
        {"article", {8, 0, 0, 0}, 1033, " article", "art"},
        {"ordinal", {5, 0x20000, 0, 0}, 1031, "Ordinalzahlwort", "num"},
        {"preposition", {6, 0, 0, 0}, 1031, "Pr\xE4position", "pr\xE4p"},
        {"conjunction", {7, 0, 0, 0}, 1031, "Konjunktion", "konj"},
        {"abbreviation", {13, 0, 0, 0}, 1031, "Abk\xFCrzung", "abbr"},
        {"invariable", {12, 0, 0, 0}, 1031, "Beugungslos", "beug"},
        {"pronoun of no kind", {4, 0, 0, 0}, 1033, "", "pron"},
        {"no part of speech", {-1, 0, 0, 0}, 1033, "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The buffers start as "x", so the rows that expect an empty string show that it was
        // really written.
        char text[64] = "x", label[16] = "x";
        // With information given, the article may be null.
        ASSERT_EQ(morf_->DescribeArticle(nullptr, &c.info, c.langId, text, label, 64, 16), VELT_OK);
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(label, c.label);
    }
    // The article's own information when none is given; texts cut to their sizes.
    _VELT_Article plural = DeuArticle("leute", {1, 0, 0, 2});
    char text[12] = "x", label[2] = "x";
    ASSERT_EQ(morf_->DescribeArticle(&plural, nullptr, 1033, text, label, 12, 2), VELT_OK);
    // The size counts the terminating zero: 12 leaves room for eleven characters, and a label size
    // of 2 for one.
    EXPECT_STREQ(text, "noun, plura");
    EXPECT_STREQ(label, "f");
}

} // namespace
} // namespace velt::test
