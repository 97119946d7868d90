#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph/clsalt.h"
#include "morph/tests/morf_fixture.h"
#include "morph/validate.h"

namespace velt::test {
namespace {

// Class alternatives that know every triple but one, and remember what they were asked.
class FakeClsAlt : public CVELT_IClsAlt {
public:
    uint16_t GetGroupCount() override { return 0; }
    tagVELTErrorCode GetGroup(int16_t, tagClsAltGroup*) override { return VELT_E_BAD_ARGUMENT; }
    tagVELTErrorCode Reserved(int32_t, uint32_t*) override { return VELT_E_NOT_SUPPORTED; }
    tagVELTErrorCode FindAlternatives(tagClsAltTriple* triple, tagClsAltRecord* record) override {
        asked.push_back(*triple);
        std::memset(record, 0, sizeof *record);
        return triple->classNumber == unknownClass ? VELT_E_BAD_ARGUMENT : VELT_OK;
    }
    tagVELTErrorCode EnumAlternatives(CVELT_IEnum**, uint32_t, uint32_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    uint16_t unknownClass = 0xFFFF;
    std::vector<tagClsAltTriple> asked;

protected:
    ~FakeClsAlt() = default;
};

class ValidateTest : public MorfFixture {
protected:
    void TearDown() override {
        ReleaseAndClear(&lettered_);
        MorfFixture::TearDown();
    }
    int32_t Validate(const char* notation, uint32_t flags = 0) {
        const _VELT_Article article = Article(notation);
        const _VELT_Article before = article;
        const int32_t result = ValidateArticle(&article, charClass_, morf_, nullptr, flags);
        EXPECT_EQ(std::memcmp(&article, &before, sizeof article), 0) << "article changed";
        return result;
    }
    TestMorf* lettered_ = nullptr;
};

TEST_F(ValidateTest, EachTestAnswersItsOwnNumber) {
    struct Case {
        const char* notation;
        uint32_t flags;
        int32_t result;
    };
    for (const Case& c : {
             // characters and case
             Case{"1dog$1 0 0", 0, VELT_VA_WORD_CHARS},
             Case{"1p~walk$20 0 0 1", 0, VELT_VA_PREFIX_CHARS},
             Case{"Dog$1 0 0", 0, VELT_VA_NOT_LOWER_CASE},
             Case{"DOG$1 0 0", VELT_VA_SKIP_CASE, VELT_VA_OK},
             // group and class numbers
             Case{"dog$99 0 0", 0, VELT_VA_NO_GROUP},
             Case{"etc$12 5", 0, VELT_VA_CLASS_COUNT},
             Case{"etc$12", 0, VELT_VA_OK},
             Case{"abc$10 5 6", 0, VELT_VA_OK}, // flagged 1: more class numbers allowed
             Case{"dog$1 0", 0, VELT_VA_TOO_FEW_CLASSES},
             // stem: the last letters against the base form's alternation ("f" in row 1)
             Case{"leaf$1 1 0", 0, VELT_VA_OK},
             Case{"leav$1 1 0", 0, VELT_VA_STEM_LETTER},
             Case{"leaF$1 1 0", VELT_VA_SKIP_CASE, VELT_VA_OK}, // compared lowered
             Case{"f$1 4 1", 0, VELT_VA_STEM_LETTER},           // "vvv" is longer than the word
             Case{"oxe$1 2 0", 0, VELT_VA_STEM_WILDCARD},       // "*e", the letter set is empty
             // prefix tables (verbs, rows 0 {"" "ge" ""}, 1 {"*" "*zu" "*"}, 2 {"-" "" ""})
             Case{"walk$20 0 0", 0, VELT_VA_NO_PREFIX_ROW},
             Case{"walk$20 0 0 3", 0, VELT_VA_PREFIX_ROW},
             Case{"po~walk$20 0 0 1", 0, VELT_VA_PREFIX_START},
             Case{"po+walk$20 0 0 1", 0, VELT_VA_OK},
             Case{"walk$20 0 1 0", 0, VELT_VA_PREFIX_ALTERNATION},
             Case{"gewalk$20 0 1 0", 0, VELT_VA_OK},
             Case{"po+walk$20 0 1 1", 0, VELT_VA_PREFIX_ALTERNATION},
             Case{"po+zuwalk$20 0 1 1", 0, VELT_VA_OK},
             Case{"walk$20 0 0 1", 0, VELT_VA_PREFIX_MISSING},
             Case{"po~walk$20 0 0 0", 0, VELT_VA_PREFIX_UNEXPECTED},
             Case{"walk$20 0 0 0", 0, VELT_VA_OK},
             // the case bits of class number 4 are not part of the row
             Case{"Walk$20 0 0 16", VELT_VA_SKIP_CASE, VELT_VA_OK},
             Case{"Walk$20 0 0 19", VELT_VA_SKIP_CASE, VELT_VA_PREFIX_ROW},
             // flag 2 skips the prefix tests, but the ending tests still need the row
             Case{"walk$20 0 0", VELT_VA_SKIP_PREFIX, VELT_VA_OK},
             Case{"po~walk$20 0 0 0", VELT_VA_SKIP_PREFIX, VELT_VA_OK},
             Case{"walk$20 0 0 7", VELT_VA_SKIP_PREFIX, VELT_VA_PREFIX_ROW},
             // endings
             Case{"dog$1 0 4", 0, VELT_VA_BASE_FORM},
             Case{"dog$1 0 3", 0, VELT_VA_NO_FORM},     // ending "-"
             Case{"ox$3 0 0", 0, VELT_VA_NO_FORM},      // ending "-" in row 2
             Case{"walk$20 0 0 2", 0, VELT_VA_NO_FORM}, // prefix alternation "-"
             Case{"walk$21 0 2 0", 0, VELT_VA_NO_FORM}, // ending "-" in row 1
             Case{"ox$3 0 1", 0, VELT_VA_OK},
             Case{"ox$3 0 3", 0, VELT_VA_NOT_FIRST_FORM},  // "en" as form 1
             Case{"oxv$3 1 3", 0, VELT_VA_NOT_FIRST_FORM}, // "v" + "en" as form 1
             Case{"dog$1 0 2", 0, VELT_VA_OK},
         }) {
        SCOPED_TRACE(c.notation);
        EXPECT_EQ(Validate(c.notation, c.flags), c.result);
    }
}

TEST_F(ValidateTest, AnEmptyWordComesFirst) {
    _VELT_Article article = Article("dog$99");
    article.wordLength = 0;
    article.word[0] = 0;
    EXPECT_EQ(ValidateArticle(&article, charClass_, morf_, nullptr, 0), VELT_VA_EMPTY_WORD);
    EXPECT_EQ(ValidateArticle(&article, nullptr, nullptr, nullptr, 0), VELT_VA_EMPTY_WORD);
    EXPECT_EQ(ValidateArticle(nullptr, charClass_, morf_, nullptr, 0), VELT_VA_EMPTY_WORD);
}

TEST_F(ValidateTest, WithoutAMorphologyOnlyTheCharactersAreTested) {
    const _VELT_Article unknown = Article("dog$99 0");
    EXPECT_EQ(ValidateArticle(&unknown, charClass_, nullptr, nullptr, 0), VELT_VA_OK);
    const _VELT_Article capital = Article("Dog$99 0");
    EXPECT_EQ(ValidateArticle(&capital, charClass_, nullptr, nullptr, 0), VELT_VA_NOT_LOWER_CASE);
    // Without a character class nothing about the characters either.
    EXPECT_EQ(ValidateArticle(&capital, nullptr, nullptr, nullptr, 0), VELT_VA_OK);
    // The stem test needs the character class; the tables are still checked.
    const _VELT_Article stem = Article("leav$1 1 0");
    EXPECT_EQ(ValidateArticle(&stem, nullptr, morf_, nullptr, 0), VELT_VA_OK);
    const _VELT_Article form = Article("dog$1 0 3");
    EXPECT_EQ(ValidateArticle(&form, nullptr, morf_, nullptr, 0), VELT_VA_NO_FORM);
}

TEST_F(ValidateTest, ClassAlternativesAreAskedForTheGroupClassAndVariant) {
    auto* alternatives = new VeltObject<FakeClsAlt>();
    const _VELT_Article noun = Article("leaf$1 1 0");
    EXPECT_EQ(ValidateArticle(&noun, charClass_, morf_, alternatives, 0), VELT_VA_OK);
    const _VELT_Article plain = Article("abc$11 5");
    EXPECT_EQ(ValidateArticle(&plain, charClass_, morf_, alternatives, 0), VELT_VA_OK);
    ASSERT_EQ(alternatives->asked.size(), 2u);
    EXPECT_EQ(alternatives->asked[0].group, kNouns);
    EXPECT_EQ(alternatives->asked[0].classNumber, 1);
    EXPECT_EQ(alternatives->asked[0].variant, 1);
    // Groups without endings have no stem variant.
    EXPECT_EQ(alternatives->asked[1].group, kPlain);
    EXPECT_EQ(alternatives->asked[1].classNumber, 11);
    EXPECT_EQ(alternatives->asked[1].variant, 0);

    alternatives->unknownClass = 1;
    // Refused before the stem test would refuse it.
    const _VELT_Article wrongStem = Article("leav$1 1 0");
    EXPECT_EQ(ValidateArticle(&wrongStem, charClass_, morf_, alternatives, 0),
              VELT_VA_NO_ALTERNATIVES);
    alternatives->Release();
}

TEST_F(ValidateTest, AWildcardOfTheStemTakesTheLettersOfTheLetterSet) {
    MorfWriter writer = InventedParadigms();
    writer.SetLetterSet("xyz");
    ASSERT_EQ(CreateOver(factory_, writer.Build(), VELT_CID_MORF, &lettered_, "MORF"), VELT_OK);
    for (const auto& [notation, result] : std::vector<std::pair<const char*, int32_t>>{
             {"oxe$1 2 0", VELT_VA_OK},            // "*e" over "xe"
             {"ooe$1 2 0", VELT_VA_STEM_WILDCARD}, // "o" is not in the set
             {"oxa$1 2 0", VELT_VA_STEM_LETTER},
             {"xzo$1 3 0", VELT_VA_OK}, // "**o"
         }) {
        SCOPED_TRACE(notation);
        const _VELT_Article article = Article(notation);
        EXPECT_EQ(ValidateArticle(&article, charClass_, lettered_, nullptr, 0), result);
    }
}

TEST_F(ValidateTest, DamagedLengthsStayInsideTheFields) {
    _VELT_Article article = Article("dog$1 0 0");
    std::memset(article.word, 'a', sizeof article.word);
    std::memset(article.prefix, 'p', sizeof article.prefix);
    article.wordLength = 255;
    article.prefixLength = 255;
    article.classCount = 40;
    // Whatever it answers, it reads nothing outside the record (the sanitizers watch).
    const int32_t result = ValidateArticle(&article, charClass_, morf_, nullptr, 0);
    EXPECT_GE(result, 0);
}

} // namespace
} // namespace velt::test
