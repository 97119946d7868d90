// The word the word-forms command takes from Word's text: the edges of Word's word unit widened
// over word characters (the language's classes through the seam, here code page 1251's letters),
// the selection's word, the length limit and the apostrophes.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/cp1251text.h"
#include "word/docaddin/wordbounds.h"

namespace {

bool Cp1251Alphanumeric(unsigned char ch, const void*) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
           ch >= 0xC0 || ch == 0xA8 || ch == 0xB8;
}
constexpr LanguageClasses kClasses{Cp1251Alphanumeric, nullptr};

// Word's word unit as the stand has it: the word and its trailing blanks.
TextSpan Widen(const std::string& sentence, int32_t sentenceStart, TextSpan word) {
    return WidenWord(sentence.data(),
                     {sentenceStart, sentenceStart + static_cast<int32_t>(sentence.size())}, word,
                     kClasses);
}

TEST(WordBoundsTest, TheWordUnitLosesItsBlanksAndWidensOverWordCharacters) {
    struct Case {
        const char* name;
        std::string sentence;
        TextSpan word; // relative to the sentence, which starts at 100
        std::string expected;
    };
    const std::string compound = velt::test::Cp1251("Ветер дул с северо-запад весь день.");
    const std::string abbreviation = velt::test::Cp1251("Это т.е. слово");
    for (const Case& c : {
             Case{"trailing blank dropped", compound, {0, 6}, velt::test::Cp1251("Ветер")},
             Case{"compound after its hyphen",
                  compound,
                  {19, 25},
                  velt::test::Cp1251("северо-запад")},
             Case{"compound before its hyphen",
                  compound,
                  {12, 18},
                  velt::test::Cp1251("северо-запад")},
             Case{
                 "abbreviation with its periods", abbreviation, {4, 5}, velt::test::Cp1251("т.е.")},
             Case{"last word stops at the sentence end",
                  compound,
                  {30, 35},
                  velt::test::Cp1251("день.")},
             Case{"elided form", "rock'n'roll is", {5, 6}, "rock'n'roll"},
         }) {
        SCOPED_TRACE(c.name);
        const TextSpan got = Widen(c.sentence, 100, {100 + c.word.start, 100 + c.word.end});
        ASSERT_GE(got.start, 100);
        EXPECT_EQ(c.sentence.substr(got.start - 100, got.Length()), c.expected);
    }
}

TEST(WordBoundsTest, TheSeamDecidesWhatALetterIs) {
    const std::string text = velt::test::Cp1251("ab где");
    const LanguageClasses latinOnly{
        [](unsigned char ch, const void*) { return ch >= 'a' && ch <= 'z'; }, nullptr};
    const TextSpan got = WidenWord(text.data(), {0, 6}, {3, 4}, latinOnly);
    EXPECT_EQ(got.start, 3);
    EXPECT_EQ(got.end, 4); // the other Cyrillic letters are not word characters of this language
    EXPECT_EQ(WidenWord(text.data(), {0, 6}, {3, 4}, kClasses).end, 6);
}

TEST(WordBoundsTest, TheSelectionsWordEndsAtItsFirstOtherCharacter) {
    const std::string text = velt::test::Cp1251("т.е. слово");
    EXPECT_EQ(SelectionWordLength(text.data(), static_cast<int32_t>(text.size()), kClasses), 4);
    EXPECT_EQ(SelectionWordLength("word", 2, kClasses), 2);
}

TEST(WordBoundsTest, ALongWordEndsBeforeItsLastHyphenOrAt62) {
    const std::string seventy(70, 'a');
    EXPECT_EQ(LimitWordLength(seventy.data(), 70), 62);
    const std::string hyphens =
        std::string(40, 'a') + "-" + std::string(15, 'b') + "-" + std::string(20, 'c'); // 77
    EXPECT_EQ(LimitWordLength(hyphens.data(), 77), 56);
    const std::string early = std::string(5, 'a') + "-" + std::string(70, 'b');
    EXPECT_EQ(LimitWordLength(early.data(), 76), 5);
    EXPECT_EQ(LimitWordLength(seventy.data(), 62), 62);
}

TEST(WordBoundsTest, TypographicApostrophesBecomeTheDictionariesOne) {
    std::string text = "it\x92s \x91q` o'k";
    NormaliseApostrophes(text.data());
    EXPECT_EQ(text, "it's 'q' o'k");
}

} // namespace
