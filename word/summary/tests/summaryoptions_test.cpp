// The options dialog's computations: sizes typed or chosen, the preview on a document's
// statistics (the size lowered to what the document has, no 32-bit overflow), and the endings.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/cp1251text.h"
#include "word/summary/summaryoptions.h"

namespace {

using namespace summaryoptions;
using velt::test::Cp1251;

// Runs the dialog's computations over tables of cases: a typed text becomes a size and a unit, a
// size and unit with a document's counts become a preview, and two counts become a Russian phrase.
// The preview also writes back to the options it is given, so the size is checked after the call.
// Texts stand here in UTF-8 and are turned into code page 1251 for the call or the comparison.
TEST(SummaryOptions, SizeTextsGiveTheirSizeAndUnit) {
    struct Case {
        const char* text; // UTF-8
        int32_t found;
        uint32_t size;
        int32_t unit;
    };
    // The number may stand after other text. The unit is known by a shortened word in either case
    // of letters, and anything else means percent. A number too large for 32 bits stops at
    // 4294967295 instead of wrapping.
    const Case cases[] = {
        {"10 предложений", 1, 10, kSentences},
        {"100 слов или меньше", 1, 100, kWords},
        {"100 % (весь документ)", 1, 100, kPercent},
        {"25 %", 1, 25, kPercent},
        {"30 perc", 1, 30, kPercent},
        {"7 SENT", 1, 7, kSentences},
        {"7 ПРЕДЛ", 1, 7, kSentences},
        {"40 Words", 1, 40, kWords},
        {"12 abc", 1, 12, kPercent},
        {"около 15", 1, 15, kPercent},
        {"15\t\n", 1, 15, kPercent},
        {"no digit", 0, 0, kPercent},
        {"", 0, 0, kPercent},
        {"99999999999999999999 sent", 1, 4294967295u, kSentences},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 77, so an output the parser leaves unwritten is noticed, also when no
        // number is found.
        uint32_t size = 77;
        int32_t unit = 77;
        EXPECT_EQ(ParseSummarySize(Cp1251(c.text).c_str(), &size, &unit), c.found);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(unit, c.unit);
    }
    uint32_t size = 1;
    int32_t unit = 1;
    EXPECT_EQ(ParseSummarySize(nullptr, &size, &unit), 0);
    EXPECT_EQ(size, 0u);
}

TEST(SummaryOptions, PreviewIsTheSizesShareAndLowersTheSize) {
    struct Case {
        uint32_t size;
        int32_t unit;
        summaryapi::Stats stats; // sentences, words, characters
        uint32_t words, sentences, percent, sizeAfter;
    };
    // Shares are rounded down: 100 of 800 words is 12.5 percent, shown as 12, and 40 * 100 / 800 =
    // 5 sentences. Ten sentences of a document with five become five, hence 100 percent. In the
    // last case 4000000000 * 100 needs more than 32 bits before the division.
    const Case cases[] = {
        {25, kPercent, {40, 800, 5000}, 200, 10, 25, 25},
        {150, kPercent, {40, 800, 5000}, 800, 40, 100, 100},
        {10, kSentences, {5, 60, 400}, 60, 5, 100, 5},
        {100, kWords, {40, 800, 5000}, 100, 5, 12, 100},
        {50, kCharacters, {40, 800, 5000}, 0, 0, 0, 50}, // 8 words in no sentence
        {1, kPercent, {3, 20, 100}, 0, 0, 0, 1},         // no sentence: nothing at all
        {10, kSentences, {0, 0, 0}, 0, 0, 0, 0},         // an empty document
        {10, 9, {40, 800, 5000}, 8000, 400, 1000, 10},   // an unknown unit: base 1
        // Products beyond 32 bits.
        {100,
         kPercent,
         {4000000000u, 4000000000u, 4000000000u},
         4000000000u,
         4000000000u,
         100,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " unit " << c.unit);
        SummaryOptions options{};
        options.size = c.size;
        options.unit = c.unit;
        const Preview p = ComputeSummaryPreview(&options, c.stats);
        EXPECT_EQ(p.words, c.words);
        EXPECT_EQ(p.sentences, c.sentences);
        EXPECT_EQ(p.percent, c.percent);
        EXPECT_EQ(options.size, c.sizeAfter);
    }
}

TEST(SummaryOptions, CountsTakeTheirRussianEndings) {
    // The last digit picks the ending, except that 11 to 14 count as many: 21 takes слово like 1,
    // but 11 takes слов, and 112 does too although it ends in 2.
    const struct {
        uint32_t words, sentences;
        const char* text;
    } cases[] = {
        {1, 1, "1 слово в 1 предложении"},
        {3, 11, "3 слова в 11 предложениях"},
        {11, 21, "11 слов в 21 предложении"},
        {21, 5, "21 слово в 5 предложениях"},
        {112, 101, "112 слов в 101 предложении"},
        {0, 0, "0 слов в 0 предложениях"},
        {1004, 111, "1004 слова в 111 предложениях"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SizeText(c.words, c.sentences), Cp1251(c.text));
    }
    EXPECT_STREQ(GetRussianPluralEnding(2, 1), "");
}

} // namespace
