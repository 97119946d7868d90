// The text object: word characters of the language's code page, the joining bytes, special
// characters, and the wide form kept index for index with the ANSI one.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/codepages.h"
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

TEST(TextWords, FindsTheFirstTerminatorOfEitherForm) {
    // Every place of the terminator, and none, around the eight- and four-unit steps; units
    // with the top bit set, a zero byte or both bytes non-zero are no terminator.
    constexpr char16_t kOthers[] = {u'\uFFFF', u'\u0101', u'\u0100', u'\u0001'};
    for (size_t count = 0; count <= 19; ++count) {
        for (size_t zero = 0; zero <= count; ++zero) {
            SCOPED_TRACE(testing::Message() << count << " " << zero);
            std::u16string wide(count, u'\u8000');
            for (size_t i = 0; i < count; i += 3)
                wide[i] = kOthers[(i / 3) % 4];
            std::string narrow(count, '\x80');
            if (zero < count) {
                wide[zero] = 0;
                narrow[zero] = 0;
            }
            EXPECT_EQ(FindTerminator(wide.data(), count), zero);
            EXPECT_EQ(FindTerminator(narrow.data(), count), zero);
        }
    }
}

TEST(TextWords, WideWordsAreThoseOfTheirAnsiForm) {
    // The wide text's words follow its ANSI form: special characters, a real question mark and
    // the characters 1251 cannot show (standing as "?"), in words short and long.
    const SpellSpecialChars session = {0, '-', 0xAD, 0x1E, 0x97, 0x96, 0x85, {0, 0}, {0, 0}};
    const std::u16string longWide =
        std::u16string(40, u'\u0436') + u"\u0105" + std::u16string(40, u'x');
    const std::string longAnsi = std::string(40, '\xE6') + "?" + std::string(40, 'x');
    struct Case {
        std::u16string text;
        bool special;
        std::vector<std::tuple<size_t, std::u16string, std::string>> words;
    };
    const Case cases[] = {
        {u"a\u2014b c\u2026 d",
         true,
         {{0, u"a\u2014b",
           "a\x97"
           "b"},
          {4, u"c\u2026", "c\x85"},
          {7, u"d", "d"}}},
        {u"a\u2014b", false, {{0, u"a", "a"}, {2, u"b", "b"}}},
        {u"x?y \u0105?\u4E00",
         false,
         {{0, u"x", "x"}, {2, u"y", "y"}, {4, u"\u0105", "?"}, {6, u"\u4E00", "?"}}},
        {u"- " + longWide + u".", false, {{0, u"-", "-"}, {2, longWide + u".", longAnsi + "."}}},
        // A stress mark stays inside its word, which goes to the session set whole.
        {u"\u043C\u043E\u043B\u043E\u0301\u043A\u043E \u0434\u0430",
         false,
         {{0, u"\u043C\u043E\u043B\u043E\u0301\u043A\u043E", "\xEC\xEE\xEB\xEE?\xEA\xEE"},
          {8, u"\u0434\u0430", "\xE4\xE0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words.size() << " words, special " << c.special);
        CTextWords words;
        words.SetLanguage(1049);
        words.SetSpecialChars(c.special ? &session : nullptr);
        ASSERT_EQ(words.LoadWide(c.text.data(), c.text.size()), 1);
        std::vector<std::tuple<size_t, std::u16string, std::string>> walked;
        while (*words.NextWordW()) {
            walked.emplace_back(words.WordStart(), words.CurrentWordW(), words.CurrentWord());
            EXPECT_EQ(words.WordLength(), std::get<1>(walked.back()).size());
        }
        EXPECT_EQ(words.WordStart(), c.text.size());
        EXPECT_EQ(walked, c.words);
    }
}

TEST(TextWords, AWalkOverWindowsEndsAtTheTerminatorWithEveryWordWhole) {
    // Words short and long (past the text object's own buffers) across the windows' ends.
    std::u16string text;
    std::vector<std::pair<size_t, std::u16string>> expected;
    for (int i = 0; i < 60; ++i) {
        const std::u16string word =
            i % 7 == 3 ? std::u16string(70 + i, u'\u0436') : u"\u0441\u043B\u043E\u0432\u043E";
        expected.emplace_back(text.size(), word);
        text += word + u" ";
    }
    const size_t end = text.size();
    text += std::u16string(1, u'\0') + u"\u0445\u0432\u043E\u0441\u0442";
    CTextWords words;
    words.SetLanguage(1049);
    std::vector<std::pair<size_t, std::u16string>> walked;
    EXPECT_TRUE(WalkTextWindows(words, text.data(), text.size(), [&](CTextWords& w, size_t base) {
        walked.emplace_back(base + w.WordStart(), w.CurrentWordW());
        EXPECT_EQ(w.WordLength(), walked.back().second.size());
        return false;
    }));
    EXPECT_EQ(walked, expected);
    EXPECT_GT(end, 512u); // more than one window of each size
    // The ANSI form walks alike, read where it lies.
    std::string narrow(text.size(), '\0');
    ASSERT_EQ(UnicodeToAnsiN(narrow.data(), text.data(), narrow.size(), end, 1251),
              static_cast<int64_t>(end));
    narrow[end] = 0;
    std::vector<std::pair<size_t, std::string>> walkedAnsi;
    EXPECT_TRUE(
        WalkTextWindows(words, narrow.data(), narrow.size(), [&](CTextWords& w, size_t base) {
            walkedAnsi.emplace_back(base + w.WordStart(), w.CurrentWord());
            return false;
        }));
    ASSERT_EQ(walkedAnsi.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(walkedAnsi[i].first, expected[i].first);
    EXPECT_EQ(walkedAnsi[3].second, std::string(73, '\xE6'));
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
