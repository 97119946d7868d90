// The word scanner: where words begin and end and which flags they carry, and the search for
// the first word a code page cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/speller/wordscanner.h"

namespace {

// The speller's set for a host with soft hyphen 0x1F, em dash 0x97, en dash 0x96, ellipsis 0x85.
const uint8_t kSet[12] = {0, 0, 0x1F, 0x1E, 0x97, 0x96, 0x85, 0, ' ', ' ', 0x0D, 0x0A};

struct Word {
    std::string text;
    uint32_t flags;
    bool operator==(const Word&) const = default;
};

std::vector<Word> Scan(const std::string& text, uint32_t codePage = 1252) {
    CWordScanner scanner(kSet, 1);
    (void)scanner.SetCodePage(codePage);
    (void)scanner.SetText(text.data(), text.size());
    std::vector<Word> words;
    tagScanWord word = {};
    while (scanner.NextWord(&word))
        words.push_back({text.substr(word.start, word.length), word.flags});
    return words;
}

void PrintTo(const Word& w, std::ostream* os) {
    *os << '"' << w.text << "\" 0x" << std::hex << w.flags;
}

TEST(WordScanner, FindsWordsWithTheirFlags) {
    using namespace scanflag;
    struct Case {
        std::string text;
        std::vector<Word> words;
    };
    const std::vector<Case> cases = {
        {"(hello)", {{"hello", 0}}},
        {"etc.", {{"etc", FullStop | Trimmed}}},
        {"A.B.", {{"A.B", Capitals | FullStop | Trimmed | ShortInitials | LongInitials}}},
        {"XIV mix", {{"XIV", Capitals | Roman}, {"mix", Roman}}},
        {"3,14 A4", {{"3,14", Digit | Number}, {"A4", Digit | Capitals}}},
        {"a)", {{"a", ListLetter}}},
        {"well-", {{"well", Trimmed | Hyphen}}},
        {"well", {{"well", 0}}},
        {"-- . ## ", {}},
        {"it's e.g", {{"it's", 0}, {"e.g", 0}}},
        {"co\x1Fop", {{"co\x1Fop", 0}}},
        {"one\x97two\x85three", {{"one", 0}, {"two", FullStop}, {"three", 0}}},
        {"b, ,y", {{"b", Trimmed}, {"y", LeadingPunct}}},
        {"word\x96next", {{"word", scanflag::Hyphen}, {"next", 0}}},
        {"bye-bye", {{"bye-bye", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Scan(c.text), c.words);
    }
}

// Real text: initials written onto a surname leave the surname; addresses are no words;
// abbreviations and compounds stay as they were. Cyrillic in code page 1251.
TEST(WordScanner, TakesTheSurnameAfterInitialsAndPassesOverAddresses) {
    using namespace scanflag;
    struct Case {
        std::string text;
        std::vector<Word> words;
    };
    const std::string pushkin = "\xCF\xF3\xF8\xEA\xE8\xED";      // Пушкин
    const std::string a = "\xC0", s = "\xD1", n = "\xCD";        // А С Н
    const std::string te = "\xF2.\xE5", kh = "\xF5", f = "\xF4"; // т.е, х, ф
    const std::vector<Case> cases = {
        // One to three initials, with and without spaces.
        {a + "." + pushkin, {{pushkin, LeadingPunct}}},
        {a + "." + s + "." + pushkin + ",", {{pushkin, LeadingPunct | Trimmed}}},
        {a + "." + s + "." + n + "." + pushkin, {{pushkin, LeadingPunct}}},
        {a + ". " + s + ". " + pushkin,
         {{a, Capitals | FullStop | Trimmed | ShortInitials},
          {s, Capitals | FullStop | Trimmed | ShortInitials},
          {pushkin, 0}}},
        // An unknown surname is a word all the same; four initials are no initials.
        {"J.R.Tolkien", {{"Tolkien", LeadingPunct}}},
        {"A.B.C.D.Smith", {{"A.B.C.D.Smith", 0}}},
        // Initials alone, and an abbreviation that begins with a capital, stay as they were.
        {a + "." + s + ".",
         {{a + "." + s, Capitals | FullStop | Trimmed | ShortInitials | LongInitials}}},
        {"\xD2.\xE5.", {{"\xD2.\xE5", FullStop | Trimmed}}},
        // Addresses of each kind are passed over whole.
        {"see www.debian.org now", {{"see", 0}, {"now", 0}}},
        {"(http://example.com/a/b?x=1, ftp://h/p)", {}},
        {"mail name@host or x@y.ru.", {{"mail", 0}, {"or", 0}}},
        {"C:\\path\\file.txt c:/tmp/x \\\\srv\\share", {}},
        {"get file.tar.gz and README.TXT", {{"get", 0}, {"and", 0}}},
        // Tokens that stay words.
        {te + " " + kh + "/" + f, {{te, 0}, {kh, 0}, {f, 0}}},
        {"Jean-Paul e.g i.e end.Then", {{"Jean-Paul", 0}, {"e.g", 0}, {"i.e", 0}, {"end.Then", 0}}},
        {"1917-\xE9 3.14", {{"1917-\xE9", Digit}, {"3.14", Digit | Number}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Scan(c.text, 1251), c.words);
    }
}

TEST(WordScanner, CodePagesDecideTheHighBytes) {
    // 1251: capital letters and the guillemet as a separator.
    EXPECT_EQ(Scan("\xC0\xC1\xC2\xAB\xE0\xE1", 1251),
              (std::vector<Word>{{"\xC0\xC1\xC2", scanflag::Capitals}, {"\xE0\xE1", 0}}));
    // Any other code page: high bytes are word characters without letter bits, so a word of
    // them alone is no word.
    EXPECT_EQ(Scan("\xE9\xE9 ab\xE9", 1250), (std::vector<Word>{{"ab\xE9", 0}}));
}

TEST(WordScanner, HandsOutUtf16TextAsOnePiece) {
    CWordScanner scanner(kSet, 1);
    (void)scanner.SetCodePage(1200);
    ASSERT_EQ(scanner.SetWideText(u"ab cd", 5), 1);
    tagScanWord piece = {};
    ASSERT_EQ(scanner.NextSegment(&piece), 1);
    EXPECT_EQ(piece.start, 0u);
    EXPECT_EQ(piece.length, 5u);
    EXPECT_EQ(piece.found, 1u);
    EXPECT_EQ(scanner.NextSegment(&piece), 0);
    EXPECT_EQ(scanner.NextWord(&piece), 0); // no 8-bit text
}

TEST(FindUnconvertibleWord, ReportsTheForeignWordOrTheRunAroundTheFirstCharacter) {
    struct Case {
        uint32_t codePage;
        std::u16string text;
        uint32_t found;
        uint64_t start, length;
        uint32_t flags;
    };
    const std::vector<Case> cases = {
        {1252, u"plain text", 0, 0, 0, 0},
        {1252, u"the z\u0105b walks", 1, 4, 3, 0},
        {1251, u"\u043a\u0430\u0444\u00e9 x", 1, 0, 4, 0}, // é inside a Cyrillic word
        {1251, u"caf\u00e9", 1, 0, 4, 0},                  // "café" in 1251 is foreign
        {1252, u"a \u0104B1 b", 1, 2, 3,
         scanflag::Digit | scanflag::Capitals | scanflag::InitialCapital},
        {1252, u"x \u2603\u2603 y", 2, 2, 2, 0}, // a run of signs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        tagScanWord word = {};
        EXPECT_EQ(FindUnconvertibleWord(c.codePage, nullptr, 0, 0, c.text.data(), 0, c.text.size(),
                                        &word),
                  1);
        EXPECT_EQ(word.found, c.found);
        if (c.found) {
            EXPECT_EQ(word.start, c.start);
            EXPECT_EQ(word.length, c.length);
            EXPECT_EQ(word.flags, c.flags);
        }
    }
}

TEST(FindUnconvertibleWord, ExtraLettersJoinTheWord) {
    const char16_t extra[] = {u'\u2603'};
    EXPECT_EQ(ClassifyWideChar(u'\u2603', extra, 1), 0x100u);
    tagScanWord word = {};
    const std::u16string text = u"ab\u2603cd e";
    (void)FindUnconvertibleWord(1252, extra, 1, 0, text.data(), 0, text.size(), &word);
    EXPECT_EQ(word.found, 1u);
    EXPECT_EQ(word.start, 0u);
    EXPECT_EQ(word.length, 5u);
}

} // namespace
