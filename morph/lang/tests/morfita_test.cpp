// The Italian morphology's article information, descriptions and class labels over the 15
// groups of the Italian dictionaries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "morph/lang/morfcyr.h"
#include "morph/lang/morfita.h"
#include "testsupport/ita_fixture.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

// The first class number of each group.
constexpr int16_t kFirst[15] = {0,   100, 200, 280, 300, 310, 320, 340,
                                370, 400, 420, 430, 440, 460, 480};

class ItaInfoTest : public ItaMorfTest {
protected:
    // Puts the tested values in classes[0], which picks the group, and classes[3], which holds the
    // detail byte, with zeros between them. It also checks a side effect of GetArticleInfo: the
    // call leaves the group it found in article.groupIndex, the same answer FindGroup gives for
    // the first class number.
    tagArticleInfo InfoOf(int16_t first, int16_t detail) {
        _VELT_Article article = MakeArticle("parola", {first, 0, 0, detail});
        tagArticleInfo info = {};
        EXPECT_EQ(morf_->GetArticleInfo(&article, &info), VELT_OK);
        EXPECT_EQ(article.groupIndex, morf_->FindGroup(first));
        return info;
    }
};

// The detail byte is spread differently in each group. For nouns its low three bits move up four
// places, so 7 gives 0x70 and 2 gives 0x20. For verbs bit 4 gives 0x40000000, while bits 2 and 3
// keep their place in extra. For class 324 the byte is a number and not a set of bits: 1, 2 and 3
// give 0x8000, 0x800000 and 0x400000.
TEST_F(ItaInfoTest, ArticleInfoFollowsTheGroupAndTheDetailByte) {
    struct Case {
        int16_t first, detail;
        int32_t category;
        uint32_t flags, further, extra;
    };
    // A row with detail 0 shows what the class number gives by itself, and its neighbours show
    // what the detail adds. For 346, extra is 0x10 at detail 0 and 0x14 at detail 5, so 0x10
    // belongs to the group and 4 comes from bit 2, while bit 0 gives the flag 0x200000. From 420
    // to 426 the group stays the same and the class number itself picks the category.
    const Case kCases[] = {
        {0, 0, 0, 0, 0, 0},
        {5, 7, 0, 0x70, 0, 0},
        {5, 0x102, 0, 0x20, 0, 0}, // only the low byte is the detail byte
        {106, 0, 2, 0, 0, 0},
        {106, 31, 2, 0x40300000, 0, 0xC},
        {106, 16, 2, 0x40000000, 0, 0},
        {210, 3, 1, 0, 0, 0},
        {292, 0, 8, 0, 0, 0},
        {292, 1, 6, 0, 0x800, 0},
        {300, 0, 4, 0x4000, 0, 0},
        {310, 3, 4, 0xB0, 0, 0},
        {310, 1, 4, 0x90, 0, 0},
        {324, 0, 4, 0, 0, 0},
        {324, 1, 4, 0x8000, 0, 0},
        {324, 2, 4, 0x800000, 0, 0},
        {324, 3, 4, 0x400000, 0, 0},
        {346, 0, 2, 0, 0, 0x10},
        {346, 5, 2, 0x200000, 0, 0x14},
        {380, 0, 3, 0, 0, 0},
        {410, 0, 5, 0x20000, 0, 0},
        {420, 0, 12, 0, 0, 0},
        {421, 0, 5, 0x10000, 0, 0},
        {422, 0, 6, 0, 0, 0},
        {423, 0, 7, 0, 0, 0},
        {424, 0, 9, 0, 0, 0},
        {425, 0, 10, 0, 0, 0},
        {426, 0, 12, 0, 0, 0},
        {430, 0, 5, 0, 0, 0x20},
        {450, 0, 1, 0x8000000, 0, 0},
        {470, 0, 3, 0x8000000, 0, 0},
        {490, 0, 13, 0, 0, 0},
        {900, 0, -1, 0, 0, 0}, // no group
    };
    for (const Case& c : kCases) {
        // The trace also names the row when one of the checks inside InfoOf fails, where the case
        // is not known.
        SCOPED_TRACE(testing::Message() << c.first << " detail " << c.detail);
        const tagArticleInfo info = InfoOf(c.first, c.detail);
        EXPECT_EQ(info.category, c.category);
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(info.further, c.further);
        EXPECT_EQ(info.extra, c.extra);
    }
    // Fewer than four class numbers: detail byte 0.
    _VELT_Article verb = MakeArticle("andare", {106, 20});
    // The article has two numbers, and the 20 in the second place must not be taken for the
    // detail. Read as a detail byte, 20 (0x14) would set 0x40000000 through bit 4.
    tagArticleInfo info = {};
    ASSERT_EQ(morf_->GetArticleInfo(&verb, &info), VELT_OK);
    EXPECT_EQ(info.category, 2);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(morf_->GetArticleInfo(&verb, nullptr), VELT_E_BAD_ARGUMENT);
}

// Reading and writing back must be inverse to each other for each group. What the record cannot
// carry has to survive in the article: an adverb's record shows nothing of its detail, yet detail
// 31 must still be 31 afterwards.
TEST_F(ItaInfoTest, ArticleInfoWrittenBackKeepsTheClassNumbers) {
    for (const int16_t first : kFirst) {
        // Details 0 to 31 run through all combinations of bits 0 to 4. The second and third
        // numbers are 7 and 9 rather than 0, so that clearing or overwriting them would show.
        for (int16_t detail = 0; detail < 32; ++detail) {
            SCOPED_TRACE(testing::Message() << first << " detail " << detail);
            const _VELT_Article before = MakeArticle("parola", {first, 7, 9, detail});
            _VELT_Article article = before;
            tagArticleInfo info = {};
            ASSERT_EQ(morf_->GetArticleInfo(&article, &info), VELT_OK);
            // The copy is taken before the write, because SetArticleInfo gets a pointer to the
            // same record and must leave it as it was.
            const tagArticleInfo kept = info;
            ASSERT_EQ(morf_->SetArticleInfo(&article, &info), VELT_OK);
            EXPECT_EQ(std::memcmp(&info, &kept, sizeof info), 0);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(article.classes[i], before.classes[i]) << i;
        }
    }
}

// SetArticleInfo replaces only the bits its group stores and keeps the rest of the fourth number.
// For the noun, 0x30 goes down four places to 3 and joins the old 0x18, giving 0x1B. For the verb,
// extra 0x8 gives bit 3 and 0x40000000 gives bit 4, and with the old bit 5 that makes 0x38. For
// 324 the low value is replaced as a whole, so 3 becomes 2 or 0.
TEST_F(ItaInfoTest, ArticleInfoWrittenFromARecordAndWithout) {
    struct Case {
        int16_t first, detail;
        tagArticleInfo info;
        int16_t written;
    };
    const Case kCases[] = {
        {5, 0x18, {0, 0x30, 0, 0}, 0x1B},           // bits 3 and 4 stay
        {106, 0x20, {2, 0x40000000, 0, 0x8}, 0x38}, // bit 5 stays
        {292, 0x6, {6, 0, 0x800, 0}, 0x7},
        {310, 0, {4, 0x20, 0, 0}, 2},
        {324, 0, {4, 0x8000 | 0x400000, 0, 0}, 1}, // possessive first
        {324, 3, {4, 0x800000, 0, 0}, 2},
        {324, 3, {4, 0, 0, 0}, 0},
        {380, 5, {3, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 5}, // adverbs keep theirs
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.first);
        _VELT_Article article = MakeArticle("parola", {c.first, 0, 0, c.detail});
        ASSERT_EQ(morf_->SetArticleInfo(&article, &c.info), VELT_OK);
        EXPECT_EQ(article.classes[3], c.written);
        // Writing refreshes groupIndex just as reading does, so a caller need not look up the
        // group first.
        EXPECT_EQ(article.groupIndex, morf_->FindGroup(c.first));
    }
    // Without a record bits 0-3 go, and bit 4 too for the verbs of both groups.
    const struct {
        // Each article starts from 0x3F. Losing bits 0 to 3 leaves 0x30, and losing bit 4 as well
        // leaves 0x20. Abbreviations (490) are cleared too, although their record carries nothing
        // but a category.
        int16_t first, written;
    } kCleared[] = {{5, 0x30}, {106, 0x20}, {346, 0x20}, {210, 0x30}, {490, 0x30}};
    for (const auto& c : kCleared) {
        _VELT_Article article = MakeArticle("parola", {c.first, 0, 0, 0x3F});
        ASSERT_EQ(morf_->SetArticleInfo(&article, nullptr), VELT_OK);
        EXPECT_EQ(article.classes[3], c.written) << c.first;
    }
    // The missing record is allowed, as the loop above shows, so it is the missing article that is
    // refused here.
    EXPECT_EQ(morf_->SetArticleInfo(nullptr, nullptr), VELT_E_BAD_ARGUMENT);
}

// A code holds the group index in its low byte. In group 10 the next byte adds the distance from
// the group's first class, so "prep" is 0x20A: group 10, class 420 + 2 = 422, which ArticleInfo
// reports as category 6. Gender labels use 0x1000 and 0x2000 over group 0, and "m, f" sets both.
// "part" and "invar" both give the bare group.
TEST_F(ItaInfoTest, ClassLabelsOfTheThreeColumns) {
    // Group 10 begins at 420: "prep", "conj" and "int" carry 2, 3 and 4.
    const struct {
        const char* label;
        int16_t code;
    } kLabels[] = {
        {"n", 0},
        {"s", 0},
        {"\xF1\xF3\xF9", 0},
        {"m", 0x1000},
        {"f", 0x2000},
        {"m, f", 0x3000},
        {"\xEC, \xE6", 0x3000},
        {"v", 1},
        {"\xE3\xEB", 1},
        {"adj", 2},
        {"agg", 2},
        {"adv", 8},
        {"avv", 8},
        {"invar", 10},
        {"abbr", 14},
        {"art", 3},
        {"pron", 4},
        {"num", 9},
        {"\xF7\xE8\xF1\xEB", 9},
        {"part", 10},
        {"prep", 0x20A},
        {"conj", 0x30A},
        {"cong", 0x30A},
        {"\xF1\xEE\xFE\xE7", 0x30A},
        {"int", 0x40A},
        {"\xEC\xE5\xE6\xE4", 0x40A},
    };
    for (const auto& c : kLabels) {
        // 77 is no code of the table, so it shows when the call leaves the output unwritten.
        int16_t code = 77;
        EXPECT_EQ(
            morf_->ParseClassLabel(c.label, static_cast<int16_t>(std::strlen(c.label)), &code),
            VELT_OK)
            << c.label;
        EXPECT_EQ(code, c.code) << c.label;
    }
    // Every label cell of rows 24-39 is found in some column.
    for (int row = 24; row < VELT_ITA_LABEL_ROWS; ++row)
        for (int column = 0; column < VELT_ITA_LABEL_COLUMNS; ++column) {
            // The labels are taken from the table itself, so a cell added or changed there is
            // tested without touching the list above. Only the fact that it is found is checked,
            // not its code.
            const char* cell = ItaLabelTable[row][column];
            int16_t code = 77;
            EXPECT_EQ(morf_->ParseClassLabel(cell, static_cast<int16_t>(std::strlen(cell)), &code),
                      VELT_OK)
                << row << "," << column;
            EXPECT_NE(code, -1);
        }
    // Exact length and case; descriptions are no labels.
    for (const char* text : {"N", "ad", "adjx", "noun", "", "sostantivo %0"}) {
        // A failed search must write -1 over the 77 and not leave the caller's old value. "ad" and
        // "adjx" fail on either side of "adj", so neither a prefix nor a longer text counts as a
        // match.
        int16_t code = 77;
        EXPECT_EQ(morf_->ParseClassLabel(text, static_cast<int16_t>(std::strlen(text)), &code),
                  VELT_E_NO_INFORMATION)
            << text;
        EXPECT_EQ(code, -1);
    }
    int16_t code = 77;
    // The length bounds the label, not the closing zero: the "j" is there in memory but must not
    // be read.
    EXPECT_EQ(morf_->ParseClassLabel("adj", 2, &code), VELT_E_NO_INFORMATION); // "ad"
    EXPECT_EQ(morf_->ParseClassLabel(nullptr, 1, &code), VELT_E_BAD_ARGUMENT);
}

// The language picks the column: 1040 Italian, 1049 Russian in one-byte Cyrillic, and the other
// ids tried here English. Text and label are chosen separately, so a reflexive verb changes its
// text and keeps the label "v". A noun without a gender reads "sostantivo", with no space left
// behind where the gender word would stand.
TEST_F(ItaInfoTest, DescriptionsAndShortLabels) {
    struct Case {
        int16_t first, detail;
        uint16_t langId;
        const char* text;
        const char* label;
    };
    const Case kCases[] = {
        {5, 0, 1033, "noun", "n"},
        {5, 0, 1040, "sostantivo", "s"},
        {5, 0, 1049, "\xF1\xF3\xF9\xE5\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5",
         "\xF1\xF3\xF9"},
        {5, 1, 1033, "masculine noun", "m"},
        {5, 2, 1040, "sostantivo femminile", "f"},
        {5, 3, 1033, "masculine and feminine noun", "m, f"},
        {5, 3, 1036, "masculine and feminine noun", "m, f"}, // French: English
        {5, 1, 1031, "masculine noun", "m"},                 // German: English
        {106, 0, 1033, "verb", "v"},
        {106, 16, 1040, "verbo riflessivo", "v"},
        {210, 0, 1033, "adjective", "adj"},
        {292, 0, 1033, "article", "art"},
        {292, 1, 1033, "articolated preposition", "art"},
        {292, 1, 1040, "preposizione articolata", "art"},
        {300, 0, 1033, "personal pronoun", "pron"},
        {310, 0, 1033, "pronoun", "pron"},
        {324, 1, 1033, "possessive adjective", "adj"},
        {324, 2, 1040, "aggettivo indefinito", "agg"},
        {324, 3, 1033, "demonstrative pronoun", "pron"},
        {324, 2, 1049,
         "\xED\xE5\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xB8\xED\xED\xEE\xE5 "
         "\xEF\xF0\xE8\xEB\xE0\xE3\xE0\xF2\xE5\xEB\xFC\xED\xEE\xE5",
         "\xEF\xF0\xE8\xEB"},
        {380, 0, 1033, "adverb", "adv"},
        {410, 0, 1033, "ordinal numeral", "num"},
        {421, 0, 1033, "cardinal numeral", "num"},
        {430, 0, 1033, "numeral", "num"},
        {420, 0, 1033, "invariable", "invar"},
        {422, 0, 1033, "preposition", "prep"},
        {423, 0, 1040, "congiunzione", "cong"},
        {424, 0, 1033, "interjection", "int"},
        {425, 0, 1033, "particle", "part"},
        {490, 0, 1033, "abbreviation", "abbr"},
        {900, 0, 1033, "invariable", "invar"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.first << " detail " << c.detail << " " << c.langId);
        _VELT_Article article = MakeArticle("parola", {c.first, 0, 0, c.detail});
        // Both buffers start with "x", so an output the call forgets to write fails the
        // comparison. The two sizes follow the two buffers in the same order, text first.
        char text[80] = "x", label[16] = "x";
        ASSERT_EQ(morf_->DescribeArticle(&article, nullptr, c.langId, text, label, sizeof text,
                                         sizeof label),
                  VELT_OK);
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(label, c.label);
    }
}

TEST_F(ItaInfoTest, DescriptionsFromARecordCutAndOneSided) {
    // The record wins over the article: possessive and demonstrative describe as demonstrative.
    _VELT_Article noun = MakeArticle("casa", {5, 0, 0, 2});
    // The two flags part the text from the label: the demonstrative flag wins the text, while the
    // possessive flag still makes the label "adj". With the demonstrative flag alone, as in the
    // table above, the label is "pron".
    const tagArticleInfo both = {4, 0x8000 | 0x400000, 0, 0};
    char text[80], label[16];
    ASSERT_EQ(morf_->DescribeArticle(&noun, &both, 1033, text, label, sizeof text, sizeof label),
              VELT_OK);
    EXPECT_STREQ(text, "demonstrative pronoun");
    EXPECT_STREQ(label, "adj");
    const tagArticleInfo articulated = {6, 0, 0x800, 0};
    ASSERT_EQ(
        morf_->DescribeArticle(nullptr, &articulated, 1033, text, label, sizeof text, sizeof label),
        VELT_OK);
    EXPECT_STREQ(text, "articolated preposition");
    EXPECT_STREQ(label, "art");
    // One more bit beside 0x800 turns both text and label back to the plain preposition. The value
    // is therefore compared as a whole, and testing only the 0x800 bit would break this.
    const tagArticleInfo prepositionAndMore = {6, 0, 0x801, 0};
    ASSERT_EQ(morf_->DescribeArticle(nullptr, &prepositionAndMore, 1033, text, label, sizeof text,
                                     sizeof label),
              VELT_OK);
    EXPECT_STREQ(text, "preposition");
    EXPECT_STREQ(label, "prep");

    // Small buffers cut; a missing output is skipped.
    char small[6] = "xxxxx", tiny[3] = "xx";
    _VELT_Article feminine = MakeArticle("casa", {5, 0, 0, 2});
    ASSERT_EQ(
        morf_->DescribeArticle(&feminine, nullptr, 1033, small, tiny, sizeof small, sizeof tiny),
        VELT_OK);
    // Six bytes hold five letters and the closing zero. Cutting a text is no error: the call still
    // answers VELT_OK, so a caller cannot tell from the code that letters are gone.
    EXPECT_STREQ(small, "femin");
    EXPECT_STREQ(tiny, "f");
    const tagArticleInfo pronoun = {4, 0x4000, 0, 0};
    // Either output may be null with size 0, and the other one is still filled. The three bytes of
    // the label keep "pr" of "pron".
    ASSERT_EQ(morf_->DescribeArticle(nullptr, &pronoun, 1033, nullptr, tiny, 0, sizeof tiny),
              VELT_OK);
    EXPECT_STREQ(tiny, "pr");
    ASSERT_EQ(morf_->DescribeArticle(nullptr, &pronoun, 1040, small, nullptr, sizeof small, 0),
              VELT_OK);
    EXPECT_STREQ(small, "prono");
}

// The table is compared byte for byte, since its Russian column is in a one-byte Cyrillic code and
// a change of the source file's encoding would spoil it unnoticed. The "%0" marks are part of the
// stored cells.
TEST(ItaLabelTable, CellsAreTheStoredBytes) {
    EXPECT_STREQ(ItaLabelTable[8][2], "\xED\xE5\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xB8\xED\xED\xEE\xE5");
    EXPECT_STREQ(ItaLabelTable[12][2], "%0 \xF7\xE8\xF1\xEB\xE8\xF2\xE5\xEB\xFC\xED\xEE\xE5");
    EXPECT_STREQ(ItaLabelTable[18][2],
                 "\xF1\xEE\xF7\xEB\xE5\xED\xB8\xED\xED\xFB\xE9 \xEF\xF0\xE5\xE4\xEB\xEE\xE3");
    EXPECT_STREQ(ItaLabelTable[0][1], "sostantivo %0");
    EXPECT_STREQ(ItaLabelTable[10][1], "dimonstrativo");
    EXPECT_STREQ(ItaLabelTable[38][1], "cong");
    EXPECT_STREQ(ItaLabelTable[39][2], "\xEC\xE5\xE6\xE4");
    for (int column = 0; column < VELT_ITA_LABEL_COLUMNS; ++column) {
        // The row after the last counted one exists and is empty in each column, so the array must
        // keep one row more than VELT_ITA_LABEL_ROWS. The counted rows may not have an empty cell.
        EXPECT_STREQ(ItaLabelTable[VELT_ITA_LABEL_ROWS][column], "");
        for (int row = 0; row < VELT_ITA_LABEL_ROWS; ++row)
            EXPECT_GT(std::strlen(ItaLabelTable[row][column]), 0u) << row << "," << column;
    }
}

} // namespace
} // namespace velt::test
