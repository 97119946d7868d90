// The text object: word characters of the language's code page, the joining bytes, special
// characters, and the wide form kept index for index with the ANSI one.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engines/speller/bridge/textwords.h"

namespace {

using Words = std::vector<std::pair<size_t, std::string>>;

Words AnsiWords(const std::string& text, const SpellSpecialChars* special = nullptr,
                uint16_t language = 1049) {
    CTextWords words;
    words.SetLanguage(language);
    words.SetSpecialChars(special);
    EXPECT_EQ(words.LoadAnsi(text.c_str()), 1);
    Words out;
    for (;;) {
        const std::string word = words.NextWord();
        if (word.empty()) {
            EXPECT_EQ(words.WordStart(), text.size());
            break;
        }
        EXPECT_EQ(words.WordLength(), word.size());
        out.emplace_back(words.WordStart(), word);
    }
    return out;
}

TEST(TextWords, CutsAnsiTextAtNonWordBytes) {
    struct Case {
        std::string text;
        Words words;
    };
    const Case cases[] = {
        {"Hello, world.", {{0, "Hello"}, {7, "world."}}},
        {"rock'n'roll e-mail `q`", {{0, "rock'n'roll"}, {12, "e-mail"}, {19, "`q`"}}},
        {"  12ab;", {{2, "12ab"}}},
        {"!?", {}},
        // 1251: молоко, ёлка and a word in typographic single quotes.
        {"\xEC\xEE\xEB\xEE\xEA\xEE \xB8\xEB\xEA\xE0 \x91\xF2\xE5\xEA\xF1\xF2\x92.",
         {{0, "\xEC\xEE\xEB\xEE\xEA\xEE"},
          {7, "\xB8\xEB\xEA\xE0"},
          {12, "\x91\xF2\xE5\xEA\xF1\xF2\x92."}}},
        {"a\x97"
         "b",
         {{0, "a"}, {2, "b"}}}, // an em dash alone separates
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiWords(c.text), c.words) << c.text;
}

TEST(TextWords, SpecialCharactersJoinWords) {
    const SpellSpecialChars session = {0, '-', 0xAD, 0x1E, 0x97, 0x96, 0x85, {0, 0}, {0, 0}};
    EXPECT_EQ(AnsiWords("a\x97"
                        "b c\x85",
                        &session),
              (Words{{0, "a\x97"
                         "b"},
                     {4, "c\x85"}}));
    // Cleared again, the em dash separates.
    CTextWords words;
    EXPECT_TRUE(words.SetSpecialChars(&session));
    EXPECT_FALSE(words.SetSpecialChars(nullptr));
    ASSERT_EQ(words.LoadAnsi("a\x97"
                             "b"),
              1);
    EXPECT_STREQ(words.NextWord(), "a");
}

TEST(TextWords, AWordOfAnyLengthKeepsItsStartAndLength) {
    const std::string longWord(300, 'x');
    EXPECT_EQ(AnsiWords("ab " + longWord + " cd"), (Words{{0, "ab"}, {3, longWord}, {304, "cd"}}));
}

TEST(TextWords, EmptyOrMissingTextsDoNotLoad) {
    CTextWords words;
    EXPECT_EQ(words.LoadAnsi(nullptr), 0);
    EXPECT_EQ(words.LoadAnsi(""), 0);
    EXPECT_EQ(words.LoadWide(nullptr), 0);
    EXPECT_EQ(words.LoadWide(u""), 0);
    EXPECT_STREQ(words.NextWord(), "");
    // The counted form stops at its length even without a terminator.
    const char text[] = {'a', 'b', ' ', 'c'};
    ASSERT_EQ(words.LoadAnsi(text, 3), 1);
    EXPECT_STREQ(words.NextWord(), "ab");
    EXPECT_STREQ(words.NextWord(), "");
}

TEST(TextWords, WideTextKeepsCharactersTheCodePageCannotShowInsideTheirWord) {
    CTextWords words;
    words.SetLanguage(1049); // code page 1251: no ą
    ASSERT_EQ(words.LoadWide(u"mo\u0105 r\u0119k\u0105? \u043C\u0438\u0440"), 1);
    EXPECT_TRUE(words.UsedDefaultChar());
    EXPECT_EQ(std::u16string(words.NextWordW()), u"mo\u0105");
    EXPECT_STREQ(words.CurrentWord(), "mo?");
    EXPECT_EQ(words.WordStart(), 0u);
    // A real question mark still separates.
    EXPECT_EQ(std::u16string(words.NextWordW()), u"r\u0119k\u0105");
    EXPECT_EQ(words.WordStart(), 4u);
    EXPECT_EQ(std::u16string(words.NextWordW()), u"\u043C\u0438\u0440");
    EXPECT_STREQ(words.CurrentWord(), "\xEC\xE8\xF0");
    EXPECT_EQ(words.WordStart(), 10u);
    EXPECT_EQ(std::u16string(words.NextWordW()), u"");
    EXPECT_EQ(words.WordStart(), 13u);
}

TEST(TextWords, LanguageZeroIsRussianAndCodePagesComeFromTheLocale) {
    CTextWords words;
    words.SetLanguage(0);
    EXPECT_EQ(words.Language(), 1049);
    EXPECT_EQ(CodePageOfLanguage(1049), 1251u);
    EXPECT_EQ(CodePageOfLanguage(1033), 1252u);
    EXPECT_EQ(CodePageOfLanguage(1058), 1251u);
}

} // namespace
