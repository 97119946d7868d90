// Article case and information: the case an article keeps in its class numbers, the cased forms,
// the article information of paradigm group 0, the class-number setter and the article code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/articlecode.h"
#include "morph/tests/morf_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using Classes = std::vector<int16_t>;

class MorfCase : public velt::test::MorfFixture {
protected:
    static Classes ClassesOf(const _VELT_Article& article) {
        return Classes(article.classes, article.classes + article.classCount);
    }

    tagCasePattern PatternOf(const char* word) {
        tagCasePattern pattern;
        EXPECT_EQ(charClass_->GetCasePattern(word, &pattern), VELT_OK);
        return pattern;
    }

    std::string Recased(const std::string& word, const tagCasePattern& pattern) {
        char text[64];
        std::strcpy(text, word.c_str());
        EXPECT_EQ(charClass_->ApplyCasePattern(text, &pattern), VELT_OK);
        return text;
    }

    // Stores the pattern into the article and reads it back.
    tagCasePattern RoundTrip(_VELT_Article* article, const tagCasePattern& pattern) {
        EXPECT_EQ(morf_->SetArticleCasePattern(article, &pattern), VELT_OK);
        tagCasePattern back;
        EXPECT_EQ(morf_->GetArticleCasePattern(article, &back), VELT_OK);
        return back;
    }
};

TEST_F(MorfCase, AllCapitalsKeepTheEndingsInLowerCase) {
    // Kind 2 in bits 4-5 of class number 4 (class number 2 without endings).
    EXPECT_EQ(CasedForms(Article("leaf$1 1 0 32")), (Strings{"LEAF", "LEAVes", "LEAV's", "-"}));
    EXPECT_EQ(CasedForms(Article("abs+play$20 0 0 33")),
              (Strings{"ABSPLAY", "ABSZUPLAYed", "ABSPLAYing"}));
    EXPECT_EQ(CasedForms(Article("nato$10 32")), Strings{"NATO"});
    EXPECT_EQ(CasedForms(Article("leaf$1 1 0 16")), (Strings{"Leaf", "Leaves", "Leav's", "-"}));
    // A group that keeps no case writes every form as stored.
    EXPECT_EQ(CasedForms(Article("etc$12 32")), Strings{"etc."});
}

TEST_F(MorfCase, CapitalInitialIsTheDefaultOfFlag0x10) {
    _VELT_Article article = Article("paris$31 0 0");
    // Fewer class numbers than the case position: no case at all.
    EXPECT_EQ(CasedForms(article), (Strings{"paris", "pariss"}));
    const tagCasePattern capital = PatternOf("Paris");
    ASSERT_EQ(capital.kind, 1);
    ASSERT_EQ(morf_->SetArticleCasePattern(&article, &capital), VELT_OK);
    EXPECT_EQ(ClassesOf(article), (Classes{31, 0, 0, 0})); // kind 0 kept in class number 4
    EXPECT_EQ(CasedForms(article), (Strings{"Paris", "Pariss"}));

    EXPECT_EQ(CasedForms(Article("berlin$30")), Strings{"berlin"});
    EXPECT_EQ(CasedForms(Article("berlin$30 0")), Strings{"Berlin"});
    // In a group with a plain case rule the capital initial is stored as kind 1.
    article = Article("maybe$10");
    ASSERT_EQ(morf_->SetArticleCasePattern(&article, &capital), VELT_OK);
    EXPECT_EQ(ClassesOf(article), (Classes{10, 0x10}));
}

TEST_F(MorfCase, LetterByLetterCaseUsesEightLettersPerClassNumber) {
    _VELT_Article article = Article("abcdefghij$1 0 0");
    const tagCasePattern mixed = PatternOf("AbcdefghiJ");
    ASSERT_EQ(mixed.kind, 3);
    ASSERT_EQ(morf_->SetArticleCasePattern(&article, &mixed), VELT_OK);
    EXPECT_EQ(ClassesOf(article), (Classes{1, 0, 0, 0x30, 0x01, 0x02}));
    EXPECT_EQ(CasedForms(article)[0], "AbcdefghiJ");

    // The class number of letters 9 and 10 is zero and dropped.
    article = Article("abcdefghij$1 0 0");
    const tagCasePattern leading = PatternOf("ABcdefghij");
    ASSERT_EQ(morf_->SetArticleCasePattern(&article, &leading), VELT_OK);
    EXPECT_EQ(ClassesOf(article), (Classes{1, 0, 0, 0x30, 0x03}));

    // Capitals over the first 3 letters of a longer word.
    tagCasePattern partial = {};
    partial.kind = 2;
    partial.length = 3;
    article = Article("abcdef$1 0 0");
    ASSERT_EQ(morf_->SetArticleCasePattern(&article, &partial), VELT_OK);
    EXPECT_EQ(ClassesOf(article), (Classes{1, 0, 0, 0x30, 0x07}));
    EXPECT_EQ(CasedForms(article)[0], "ABCdef");

    // Caseless letters take no bit: "O'Neil-Smith" counts O, N and S as letters 0, 1 and 5, and
    // the class number for its letters 8 and 9 is zero.
    article = Article("o'neil-smith$1 0 0");
    const tagCasePattern name = PatternOf("O'Neil-Smith");
    ASSERT_EQ(morf_->SetArticleCasePattern(&article, &name), VELT_OK);
    EXPECT_EQ(ClassesOf(article), (Classes{1, 0, 0, 0x30, 0x23}));
    EXPECT_EQ(CasedForms(article)[0], "O'Neil-Smith");
}

TEST_F(MorfCase, StoringACaseKeepsTheOtherBitsOfItsClassNumber) {
    // Class number 4 of a verb is also its prefix row.
    _VELT_Article article = Article("abs+play$20 0 0 1");
    const tagCasePattern capital = PatternOf("Absplay");
    ASSERT_EQ(morf_->SetArticleCasePattern(&article, &capital), VELT_OK);
    EXPECT_EQ(ClassesOf(article), (Classes{20, 0, 0, 0x11}));
    EXPECT_EQ(CasedForms(article), (Strings{"Absplay", "Abszuplayed", "Absplaying"}));
    const tagCasePattern lower = PatternOf("absplay");
    ASSERT_EQ(morf_->SetArticleCasePattern(&article, &lower), VELT_OK);
    EXPECT_EQ(ClassesOf(article), (Classes{20, 0, 0, 0x01}));
}

TEST_F(MorfCase, EveryPatternComesBackAsOneThatRecasesTheSameWay) {
    const char* words[] = {"abc",
                           "Abc",
                           "ABC",
                           "aBc",
                           "abC",
                           "AbC",
                           "aBC",
                           "x",
                           "X",
                           "a-b",
                           "A-B",
                           "A-b",
                           "a-B",
                           "o'neil",
                           "O'Neil",
                           "O'NEIL",
                           "o'Neil-Smith",
                           "McDonald",
                           "mcdonaldsXYZabcdefghijkl",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    struct Group {
        const char* suffix;
        bool capitalDefault;
    };
    const Group groups[] = {
        {"$1 0 0", false}, {"$10", false}, {"$20 0 0 1", false}, {"$31 0 0", true}, {"$30", true}};
    std::vector<tagCasePattern> patterns;
    for (const char* word : words)
        patterns.push_back(PatternOf(word));
    // Capitals over the first letters only, and a pattern whose length exceeds the word.
    for (int16_t length : {0, 1, 2, 5}) {
        tagCasePattern partial = {};
        partial.kind = 2;
        partial.length = length;
        patterns.push_back(partial);
    }

    for (const Group& group : groups) {
        for (const char* word : words) {
            std::string lower = word;
            for (char& c : lower)
                c = static_cast<char>(charClass_->ToLowerChar(static_cast<uint8_t>(c)));
            for (const tagCasePattern& pattern : patterns) {
                _VELT_Article article = Article((lower + group.suffix).c_str());
                const tagCasePattern back = RoundTrip(&article, pattern);
                std::string expected = Recased(lower, pattern);
                // Kinds 0 and 1 are one stored kind where a capital initial is the default.
                if (group.capitalDefault && pattern.kind == 0) {
                    tagCasePattern capital = {};
                    capital.kind = 1;
                    capital.length = 1;
                    expected = Recased(lower, capital);
                }
                EXPECT_EQ(Recased(lower, back), expected)
                    << lower << group.suffix << " kind " << pattern.kind << " length "
                    << pattern.length;
            }
        }
    }
}

TEST_F(MorfCase, DecodedPatternsCarryTheMorphologysClassBytes) {
    _VELT_Article article = Article("o'neil-smith$1 0 0");
    tagCasePattern back = RoundTrip(&article, PatternOf("O'Neil-Smith"));
    EXPECT_EQ(back.kind, 3);
    EXPECT_EQ(back.length, 8);
    // Letters past the stored bits keep their case (0).
    const uint8_t expected[] = {2, 8, 2, 1, 1, 1, 16, 2, 1, 1, 0, 0};
    EXPECT_EQ(std::memcmp(back.classes, expected, sizeof expected), 0);

    // All capitals over 63 characters, the caseless letters of the word left out.
    back = RoundTrip(&article, PatternOf("O'NEIL-SMITH"));
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.length, 63);
    EXPECT_EQ(back.classes[0], 2);
    EXPECT_EQ(back.classes[1], 0);
    EXPECT_EQ(back.classes[6], 0);
    EXPECT_EQ(back.classes[62], 2);
    EXPECT_EQ(back.classes[63], 0);

    tagCasePattern upper;
    BuildUpperCasePattern(morf_, "a-b", &upper, 5);
    EXPECT_EQ(upper.kind, 2);
    EXPECT_EQ(upper.length, 5);
    const uint8_t bytes[] = {2, 0, 2, 2, 2, 0};
    EXPECT_EQ(std::memcmp(upper.classes, bytes, sizeof bytes), 0);
}

TEST_F(MorfCase, FormTextsAreCopiedCutAndCased) {
    _VELT_Article article = Article("leaf$1 1 0 16");
    char text[64] = "x";
    EXPECT_EQ(morf_->GetFormText(&article, 1, text, sizeof text), VELT_OK);
    EXPECT_STREQ(text, "Leaves");
    EXPECT_EQ(morf_->GetFormText(&article, 3, text, sizeof text), VELT_OK);
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(morf_->GetFormText(&article, 1, text, 3), VELT_OK);
    EXPECT_STREQ(text, "Le");
    for (int32_t form : {-1, 4}) {
        std::strcpy(text, "x");
        EXPECT_EQ(morf_->GetFormText(&article, form, text, sizeof text), VELT_E_BAD_ARGUMENT);
        EXPECT_STREQ(text, "");
    }
    _VELT_Article ox = Article("ox$3 0 1 16");
    EXPECT_EQ(morf_->GetNormalForm(&ox, text, sizeof text), VELT_OK);
    EXPECT_STREQ(text, "Oxen");
    EXPECT_EQ(morf_->GetNormalForm(&ox, text, 3), VELT_OK);
    EXPECT_STREQ(text, "Ox");
    _VELT_Article unknown = Article("ox$9");
    EXPECT_EQ(morf_->GetNormalForm(&unknown, text, sizeof text), VELT_E_NOT_AVAILABLE);
    EXPECT_STREQ(text, "");

    tagCasePattern upper = PatternOf("ABC");
    char missing[] = "-";
    EXPECT_EQ(morf_->ApplyArticleCase(&article, missing, 3, &upper), VELT_OK);
    EXPECT_STREQ(missing, "-");
    tagVELT_Forms forms;
    ASSERT_EQ(forms.Allocate(2), 1);
    EXPECT_EQ(morf_->GetCasedForms(&unknown, &forms), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(forms.count, 0); // cleared on failure
}

TEST_F(MorfCase, ArticleInformationOfGroupZero) {
    const struct {
        const char* article;
        bool withInfo;
        uint32_t infoFlags;
        int16_t classFour; // after SetArticleInfo
        uint32_t flags;    // GetArticleInfo afterwards
    } cases[] = {
        {"leaf$1 1 0", false, 0, 3, 0x30},       {"leaf$1 1 0", true, 0, 3, 0x30},
        {"leaf$1 1 0", true, 0x10, 1, 0x10},     {"leaf$1 1 0", true, 0x20, 2, 0x20},
        {"leaf$1 1 0", true, 0x30, 3, 0x30},     {"leaf$1 1 0 16", true, 0x10, 17, 0x10},
        {"leaf$1 1 0 19", true, 0x20, 18, 0x20},
    };
    for (const auto& c : cases) {
        _VELT_Article article = Article(c.article);
        const tagArticleInfo given = {7, c.infoFlags, 0, 0};
        ASSERT_EQ(morf_->SetArticleInfo(&article, c.withInfo ? &given : nullptr), VELT_OK);
        EXPECT_EQ(article.classCount, 4) << c.article;
        EXPECT_EQ(article.classes[3], c.classFour) << c.article << " " << c.infoFlags;
        tagArticleInfo info;
        ASSERT_EQ(morf_->GetArticleInfo(&article, &info), VELT_OK);
        EXPECT_EQ(info.category, 0);
        EXPECT_EQ(info.flags, c.flags) << c.article << " " << c.infoFlags;
    }
    // The case bits beside the information still say the case.
    _VELT_Article cased = Article("leaf$1 1 0 16");
    ASSERT_EQ(morf_->SetArticleInfo(&cased, nullptr), VELT_OK);
    EXPECT_EQ(CasedForms(cased)[0], "Leaf");

    tagArticleInfo info;
    _VELT_Article shortArticle = Article("leaf$1 1 0");
    ASSERT_EQ(morf_->GetArticleInfo(&shortArticle, &info), VELT_OK);
    EXPECT_EQ(info.category, 0);
    EXPECT_EQ(info.flags, 0u);
    _VELT_Article verb = Article("play$20 0 0 0");
    ASSERT_EQ(morf_->SetArticleInfo(&verb, nullptr), VELT_OK);
    EXPECT_EQ(ClassesOf(verb), (Classes{20, 0, 0, 0}));
    ASSERT_EQ(morf_->GetArticleInfo(&verb, &info), VELT_OK);
    EXPECT_EQ(info.category, -1);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(verb.groupIndex, velt::test::kVerbs);
}

TEST_F(MorfCase, SetClassNumberExtendsSetsAndDropsTrailingZeros) {
    const struct {
        const char* article;
        int32_t index;
        int32_t value;
        int32_t mask;
        int result;
        Classes classes;
    } cases[] = {
        {"leaf$1 1 0", 7, 5, 0xFFFF, 1, {1, 1, 0, 0, 0, 0, 0, 5}},
        {"leaf$1 1 0", 7, 0, 0xFFFF, 1, {1, 1, 0}},
        {"leaf$1 1 0 51", 3, 0x0F, 0x0C, 1, {1, 1, 0, 0x3F}},
        {"leaf$1 1 0 7", 3, 0, 0x7, 1, {1, 1, 0}},
        {"play$20 0 0 0", 5, 0, 0xFFFF, 1, {20, 0, 0, 0, 0}}, // prefix groups keep 5
        {"maybe$10", 3, 0, 0xFFFF, 1, {10}},                  // no endings keep 1
        {"leaf$1 1 0", 16, 1, 0xFFFF, 0, {1, 1, 0}},
        {"leaf$1 1 0", -1, 1, 0xFFFF, 0, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        _VELT_Article article = Article(c.article);
        EXPECT_EQ(morf_->SetClassNumber(&article, c.index, c.value, c.mask), c.result);
        EXPECT_EQ(ClassesOf(article), c.classes) << c.article << " index " << c.index;
    }
    // The group is looked up again from the class it ends with.
    _VELT_Article article = Article("leaf$1 1 0");
    EXPECT_EQ(morf_->SetClassNumber(&article, 0, 20, 0xFFFF), 1);
    EXPECT_EQ(article.groupIndex, velt::test::kVerbs);
}

TEST_F(MorfCase, ArticleCodesComeFromTheCasedFirstTwoForms) {
    _VELT_Article leaf = Article("leaf$1 1 0 16");
    EXPECT_EQ(morf_->GetArticleCode(&leaf),
              ComputeArticleCodeFromForms(0, "Leaf", "Leaves", VELT_CODE_MODE_DEFAULT));
    EXPECT_EQ(leaf.groupIndex, 0);
    // The normal form of this class is form 1; the form after it is form 2.
    _VELT_Article ox = Article("ox$3 0 1");
    EXPECT_EQ(morf_->GetArticleCode(&ox),
              ComputeArticleCodeFromForms(0, "oxen", "oxens", VELT_CODE_MODE_DEFAULT));
    _VELT_Article verb = Article("play$20 0 0 0");
    EXPECT_EQ(morf_->GetArticleCode(&verb),
              ComputeArticleCodeFromForms(3, "play", "geplayed", VELT_CODE_MODE_DEFAULT));
    // Equal articles give equal codes, whatever else the record holds.
    _VELT_Article other = Article("leaf$1 1 0 16");
    other.formNumber = 3;
    other.addInfoIndex = 77;
    EXPECT_EQ(morf_->GetArticleCode(&other), morf_->GetArticleCode(&leaf));
    // Another variant of the same article has the same forms, so the same code.
    _VELT_Article leav = Article("leav$1 1 1 16");
    EXPECT_EQ(morf_->GetArticleCode(&leav), morf_->GetArticleCode(&leaf));
    _VELT_Article lower = Article("leaf$1 1 0");
    EXPECT_NE(morf_->GetArticleCode(&lower), morf_->GetArticleCode(&leaf));
    // The selector picks the second form by number.
    EXPECT_EQ(ComputeArticleCode(morf_, &leaf, VELT_CODE_MODE_ALTERNATE, 2),
              ComputeArticleCodeFromForms(0, "Leaf", "Leav's", VELT_CODE_MODE_ALTERNATE));
    _VELT_Article unknown = Article("leaf$9");
    EXPECT_EQ(morf_->GetArticleCode(&unknown), 0u);

    uint32_t code = 1;
    uint32_t second = 1;
    EXPECT_EQ(morf_->GetTextCode("leaf", &code, &second),
              ComputeTextCode("leaf", nullptr, nullptr));
    EXPECT_EQ(code, ComputeTextCode("leaf", nullptr, nullptr));
    EXPECT_EQ(second, 0u);
}

} // namespace
