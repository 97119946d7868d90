// The comparison's parts over small invented inputs: the man-page text, the words of a text,
// the readers of each speller's answers, the categories, the seeded typos and their scores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/langcheck/langcheck.h"

namespace velt::langcheck {
namespace {

// Each case compares the whole output, so line ends count too: a dropped request or comment line
// must not leave an empty line behind, while a macro whose words are kept ends in a newline of its
// own.
TEST(LangcheckRoff, DropsRequestsAndEscapesButKeepsTheTextOfFontMacros) {
    const struct {
        const char* roff;
        const char* text;
    } cases[] = {
        {".TH LS 1 2022\n.\\\" a comment\n.PP\nРядок тексту.\n", "Рядок тексту.\n"},
        {".B ls\n.BR \"мʼясо\" (1)\n.SH \"НАЗВА\"\n", "ls\nмʼясо (1)\nНАЗВА\n"},
        {"\\fBжирний\\fR і \\f(CWмоно\\fP\n", "жирний і моно\n"},
        {"м\\(aqясо \\[cq] \\-l \\(em\n", "м'ясо \u2019 -l \u2014\n"},
        {"пе\\%ре\\&нос \\s-1МАЛИЙ\\s0 \\*(lqрядок\n", "перенос МАЛИЙ рядок\n"},
        {"текст \\\" коментар\n'br\n", "текст \n"},
        // An escape's one-character name may be a letter of several bytes.
        {"дані\\n» і \\fБ\n", "дані і \n"},
    };
    for (const auto& c : cases) {
        // The cases share one expectation, so the trace is what tells which source failed.
        SCOPED_TRACE(c.roff);
        EXPECT_EQ(PlainTextOfRoff(c.roff), c.text);
    }
}

TEST(LangcheckWords, TakesTheLanguagesWordsWithTheirApostrophesAndHyphens) {
    // The input pairs near misses with the words kept. The apostrophes stay as written, in all
    // three forms, and so does the case, but the quotes around лапки fall away because a mark
    // counts only between letters. A foreign letter spoils its whole run: ёлка does not leave лка,
    // nor file-ім'я the word ім'я.
    const std::set<std::string> words =
        WordsOf("Сім'я, м\u2019ясо й пʼять — по-українськи; 'лапки' ls ёлка file-ім'я Ґанок.",
                UkrainianAlphabet());
    EXPECT_EQ(words, (std::set<std::string>{"Сім'я", "м\u2019ясо", "й", "пʼять", "по-українськи",
                                            "лапки", "Ґанок"}));
}

TEST(LangcheckReaders, ReadEachSpellersAnswersByLine) {
    const Answers host = ReadHostReport("1:1: свабоди: misspelt; suggestions: свободи, свобода\n"
                                        "2:5: ляля: misspelt\n"
                                        "2:9: тест: repeated word\n"
                                        "3:1: café: not checked: holds characters code page\n"
                                        "words checked: 9, flagged: 2\n");
    EXPECT_EQ(host.flagged, (std::set<std::string>{"свабоди", "ляля"}));
    EXPECT_EQ(host.suggestions.at(1), (std::vector<std::string>{"свободи", "свобода"}));
    // at() throws on a line with no entry, so this also demands that a word flagged without
    // suggestions gets an empty list. The repeated-word finding on the same line must not disturb
    // it.
    EXPECT_TRUE(host.suggestions.at(2).empty());
    EXPECT_EQ(host.flaggedAt.count(3), 0u);

    const Answers pipe = ReadAnchorPipe("@(#) International Ispell Version 3.2.06\n"
                                        "& свабоди 2 0: свободи, свобода\n\n"
                                        "*\n\n"
                                        "# ляля 0\n\n");
    EXPECT_EQ(pipe.flagged, (std::set<std::string>{"свабоди", "ляля"}));
    EXPECT_EQ(pipe.flaggedAt.at(1), "свабоди");
    EXPECT_EQ(pipe.suggestions.at(1), (std::vector<std::string>{"свободи", "свобода"}));
    EXPECT_EQ(pipe.flaggedAt.count(2), 0u);
    EXPECT_EQ(pipe.flaggedAt.at(3), "ляля");

    // The empty line must not put an empty word among the flagged ones.
    EXPECT_EQ(ReadAnchorList("свабоди\n\nляля\n").flagged,
              (std::set<std::string>{"свабоди", "ляля"}));
}

TEST(LangcheckCompare, SortsTheFlaggedWordsBySpeller) {
    Answers ours, anchor;
    ours.flagged = {"а", "б", "поза"};
    anchor.flagged = {"б", "в", "поза"};
    // г is flagged by neither speller, so it shows only in the count of words.
    const Comparison c = Compare({"а", "б", "в", "г"}, ours, anchor);
    EXPECT_EQ(c.words, 4u);
    EXPECT_EQ(c.oursOnly, std::vector<std::string>{"а"});
    EXPECT_EQ(c.anchorOnly, std::vector<std::string>{"в"});
    EXPECT_EQ(c.both, std::vector<std::string>{"б"}); // поза is no word of the text
    // Three of six means a step of two: indexes 0, 2 and 4.
    EXPECT_EQ(Sample({"1", "2", "3", "4", "5", "6"}, 3), (std::vector<std::string>{"1", "3", "5"}));
}

// One edit: a letter left out, put in, changed, or two neighbours swapped.
bool OneEditApart(const std::u32string& a, const std::u32string& b) {
    if (a == b) return false;
    // Equal lengths leave a changed letter (one difference) or a swap: держава and дежрава differ
    // at 2 and 3, next to each other and with the letters crossed.
    if (a.size() == b.size()) {
        std::vector<size_t> diff;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) diff.push_back(i);
        return diff.size() == 1 || (diff.size() == 2 && diff[1] == diff[0] + 1 &&
                                    a[diff[0]] == b[diff[1]] && a[diff[1]] == b[diff[0]]);
    }
    const std::u32string& longer = a.size() > b.size() ? a : b;
    const std::u32string& shorter = a.size() > b.size() ? b : a;
    if (longer.size() != shorter.size() + 1) return false;
    // A letter put in is one left out seen from the other side, so one search serves both: права
    // without its letter at index 2 is прва. At the last index substr(i + 1) starts at the end,
    // which is allowed and gives an empty string.
    for (size_t i = 0; i < longer.size(); ++i)
        if (longer.substr(0, i) + longer.substr(i + 1) == shorter) return true;
    return false;
}

// Decodes UTF-8 so that edits are counted in letters and not bytes. It knows sequences of one and
// two bytes only, enough for Ukrainian letters and U+02BC; U+2019 takes three and would come out
// wrong.
std::u32string Letters(const std::string& utf8) {
    std::u32string out;
    for (const std::string& word : {utf8})
        for (size_t i = 0; i < word.size();) {
            const auto c = static_cast<unsigned char>(word[i]);
            if (c < 0x80) {
                out += c;
                ++i;
            } else {
                // Five bits of the lead byte, then six of the next: а is D0 B0, giving 0x400 |
                // 0x30 = U+0430.
                out += static_cast<char32_t>(((c & 0x1F) << 6) | (word[i + 1] & 0x3F));
                i += 2;
            }
        }
    return out;
}

TEST(LangcheckTypos, SeedsOneEditTyposOfAcceptedWordsTheSameForTheSameSeed) {
    const std::set<std::string> accepted = {"держава", "свобода", "людина", "права",
                                            "це",      "Україна", "мʼясо"};
    const std::vector<Typo> typos = SeedTypos(accepted, UkrainianAlphabet(), 30, 7);
    // Four words qualify and thirty typos are wanted, so a word has to serve more than once.
    ASSERT_EQ(typos.size(), 30u);
    for (const Typo& t : typos) {
        SCOPED_TRACE(t.typo);
        // Only lower-case words of four letters or more, without marks, are typed wrong.
        EXPECT_TRUE(t.intended == "держава" || t.intended == "свобода" || t.intended == "людина" ||
                    t.intended == "права");
        EXPECT_TRUE(OneEditApart(Letters(t.typo), Letters(t.intended)));
        EXPECT_EQ(accepted.count(t.typo), 0u);
    }
    const std::vector<Typo> again = SeedTypos(accepted, UkrainianAlphabet(), 30, 7);
    const std::vector<Typo> other = SeedTypos(accepted, UkrainianAlphabet(), 30, 8);
    // Stops the test here on a mismatch, as the loop below indexes again by the positions of
    // typos.
    ASSERT_EQ(again.size(), typos.size());
    // The same seed must agree at every position; another seed need differ at only one.
    bool same = true, differs = false;
    for (size_t i = 0; i < typos.size(); ++i) {
        same = same && again[i].typo == typos[i].typo;
        differs = differs || other[i].typo != typos[i].typo;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    // With no word long enough the call must return empty-handed instead of trying on for the five
    // asked.
    EXPECT_TRUE(SeedTypos({"це"}, UkrainianAlphabet(), 5, 1).empty());
}

TEST(LangcheckScore, CountsFlaggedTyposAndTheIntendedWordsPlace) {
    const std::vector<Typo> typos = {
        {"свабода", "свобода"}, {"дежрава", "держава"}, {"людіна", "людина"},
        {"прва", "права"},      {"правп", "права"},
    };
    Answers answers;
    answers.flaggedAt = {{1, "свабода"}, {2, "дежрава"}, {3, "людіна"}, {4, "інше"}};
    answers.suggestions = {{1, {"свобода", "свободи"}},
                           {2, {"а", "б", "в", "г", "держава"}},
                           {3, {"а", "б", "в", "г", "д", "людина"}},
                           {4, {"права"}}};
    const Score s = ScoreTypos(typos, answers);
    EXPECT_EQ(s.typos, 5u);
    EXPECT_EQ(s.flagged, 3u); // line 4 names another word, line 5 nothing
    EXPECT_EQ(s.first, 1u);
    EXPECT_EQ(s.firstFive, 2u);
}

TEST(LangcheckHyphens, ReadsTheMarkedBreaksOfEachWordInLowerCase) {
    const std::map<std::string, Breaks> words = ReadHyphenated(
        "КО·РОТ·КИЙ опис: сто·рін·ка, сто·рінка ·край· м\u2019я·со сім'·я по-ук·ра·їн·сь·ки "
        "Ка·фе café·bar",
        "\xC2\xB7", UkrainianAlphabet());
    const std::map<std::string, Breaks> expected = {
        {"короткий", {2, 5}}, {"опис", {}},   {"сторінка", {3, 6}}, // the first one kept
        {"край", {}},         {"м'ясо", {3}}, {"сім'я", {4}},       {"кафе", {2}},
    };
    EXPECT_EQ(words, expected); // the hyphen's word and the Latin ones are not compared
    // Marked counts the same way as ReadHyphenated, apostrophe included, so breaks read from a
    // text go back to the same places.
    EXPECT_EQ(Marked("м'ясо", {3}, "-"), "м'я-со");
    EXPECT_EQ(Marked("опис", {}, "-"), "опис");
}

TEST(LangcheckHyphens, ComparesTheBreaksWordByWord) {
    const BreakComparison c = CompareBreaks(
        {{"сторінка", {3, 6}}, {"написання", {2, 4, 7}}, {"липкий", {3}}, {"тільки", {3}}},
        {{"сторінка", {3, 6}}, {"написання", {4, 6, 7}}, {"липкий", {2, 3}}});
    EXPECT_EQ(c.words, 3u); // тільки has no answer of the anchor's
    EXPECT_EQ(c.same, 1u);
    // 2 + 3 + 1: the break of тільки stays out of the totals too.
    EXPECT_EQ(c.ours, 6u);
    EXPECT_EQ(c.anchor, 7u);
    // Two shared in сторінка, 4 and 7 in написання, 3 in липкий.
    EXPECT_EQ(c.common, 5u);
    // A word may stand in both lists: написання has 2 only in ours and 6 only in the anchor's. The
    // lists follow the maps' order, hence липкий first below.
    EXPECT_EQ(c.oursExtra, std::vector<std::string>{"написання"});
    EXPECT_EQ(c.anchorExtra, (std::vector<std::string>{"липкий", "написання"}));
}

} // namespace
} // namespace velt::langcheck
