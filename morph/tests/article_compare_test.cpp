/*
 * Checks three comparisons of article records: equality, the numeric difference of two class
 * lists, and ordering through a character class or by plain bytes. Make builds the records, and
 * the case tables pair them with the expected results. Most rows are also compared with the
 * arguments swapped, so a comparison that trusts one side's count or terminator shows up. Two
 * further tests fill the text fields to the end, without a terminator, to show where reading
 * stops.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "morph/article_compare.h"
#include "store/charclass/charclass.h"

namespace {

// An article with the given texts and classes; every other byte filled with `junk` so that what
// lies behind terminators and class counts differs between the two sides of a case.
_VELT_Article Make(const char* word, const char* prefix, int16_t count,
                   std::initializer_list<int16_t> classes, uint8_t junk) {
    _VELT_Article a;
    // The fill has to come first, because the later writes replace only part of it. Fields not set
    // below, such as groupIndex, keep the junk too, so records built with 0x11 and 0x22 differ
    // there and must still compare as the same.
    std::memset(&a, junk, sizeof a);
    std::strcpy(a.word, word);
    std::strcpy(a.prefix, prefix);
    a.wordLength = static_cast<uint8_t>(std::strlen(word));
    a.prefixLength = static_cast<uint8_t>(std::strlen(prefix));
    // The count is stored as given, not taken from the list, so a case can claim 20 classes while
    // supplying 16, or a negative number.
    a.classCount = count;
    int i = 0;
    // Nothing checks the length here: the list must fit into a.classes.
    for (int16_t c : classes)
        a.classes[i++] = c;
    return a;
}

TEST(IsSameArticle, CaseTable) {
    struct Case {
        const char* what;
        _VELT_Article first;
        _VELT_Article second;
        int expected;
    };
    // The class rows follow from lists filled up with zeros: {1, 2, 0} and {1, 2} both read 1, 2,
    // 0, so a different count alone is no difference. Count 0 reads as -1 followed by zeros, which
    // equals {-1} but not {0}, whatever junk lies in the array.
    const Case cases[] = {
        {"same", Make("dom", "", 2, {1, 2}, 0x11), Make("dom", "", 2, {1, 2}, 0x22), 1},
        {"other word", Make("dom", "", 2, {1, 2}, 0), Make("dim", "", 2, {1, 2}, 0), 0},
        {"word a prefix of the other", Make("do", "", 1, {1}, 0), Make("dom", "", 1, {1}, 0), 0},
        {"case counts", Make("Dom", "", 1, {1}, 0), Make("dom", "", 1, {1}, 0), 0},
        {"other prefix", Make("pobeg", "po", 1, {4}, 0), Make("pobeg", "pe", 1, {4}, 0), 0},
        {"prefix and none", Make("pobeg", "po", 1, {4}, 0), Make("pobeg", "", 1, {4}, 0), 0},
        {"same prefix", Make("beg", "po", 1, {4}, 1), Make("beg", "po", 1, {4}, 2), 1},
        {"other class", Make("dom", "", 2, {1, 2}, 0), Make("dom", "", 2, {1, 3}, 0), 0},
        {"class order", Make("dom", "", 2, {1, 2}, 0), Make("dom", "", 2, {2, 1}, 0), 0},
        {"one class more", Make("dom", "", 3, {1, 2, 3}, 0), Make("dom", "", 2, {1, 2}, 0), 0},
        {"trailing zero class", Make("dom", "", 3, {1, 2, 0}, 0x33), Make("dom", "", 2, {1, 2}, 0),
         1},
        {"count 0 is the single -1", Make("dom", "", 0, {}, 0x44), Make("dom", "", 1, {-1}, 0), 1},
        {"count 0 and class 0", Make("dom", "", 0, {}, 0), Make("dom", "", 1, {0}, 0), 0},
        {"both count 0", Make("dom", "", 0, {}, 0x55), Make("dom", "", 0, {}, 0x66), 1},
        {"all 16 differ at the last",
         Make("x", "", 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0),
         Make("x", "", 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}, 0), 0},
        {"damaged count read as 16",
         Make("x", "", 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0),
         Make("x", "", 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 1), 1},
        {"negative count read as 0", Make("x", "", -3, {}, 0x77), Make("x", "", 0, {}, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSameArticle(&c.first, &c.second), c.expected);
        EXPECT_EQ(IsSameArticle(&c.second, &c.first), c.expected);
    }
}

TEST(IsSameArticle, GroupFormAndAdditionalInformationAreNotCompared) {
    _VELT_Article a = Make("dom", "", 1, {7}, 0);
    // Starting from a copy leaves the assignments below as the only differences.
    _VELT_Article b = a;
    b.groupIndex = -2;
    b.formNumber = 5;
    b.addInfoIndex = 1234;
    b.wordLength = 9; // the lengths follow the texts; only the texts count
    b.prefixKept = 1;
    EXPECT_EQ(IsSameArticle(&a, &b), 1);
    EXPECT_EQ(IsSameArticle(&a, nullptr), 0);
    EXPECT_EQ(IsSameArticle(nullptr, &a), 0);
}

TEST(IsSameArticle, UnterminatedTextsStopAtTheirField) {
    _VELT_Article a = Make("", "", 1, {1}, 0);
    // The lengths set by Make stay 0 although both fields are now full.
    std::memset(a.word, 'w', sizeof a.word);
    std::memset(a.prefix, 'p', sizeof a.prefix);
    _VELT_Article b = a;
    EXPECT_EQ(IsSameArticle(&a, &b), 1);
    // A difference this far into the prefix must still be seen, so the comparison may not stop
    // early.
    b.prefix[31] = 'q';
    EXPECT_EQ(IsSameArticle(&a, &b), 0);
}

// Reduces a result to -1, 0 or 1, for comparisons where only the direction is checked.
int Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

TEST(CompareClassLists, FirstDifferenceOfTheFilledLists) {
    struct Case {
        const char* what;
        _VELT_Article first;
        _VELT_Article second;
        // The exact value, first minus second at the first differing position: {5, 9} against {5,
        // 2} gives 9 - 2 = 7, and an empty list against {3} gives -1 - 3 = -4.
        int32_t expected;
    };
    const Case cases[] = {
        {"equal", Make("a", "", 2, {5, 9}, 1), Make("b", "", 2, {5, 9}, 2), 0},
        {"difference at the second", Make("a", "", 2, {5, 9}, 0), Make("a", "", 2, {5, 2}, 0), 7},
        {"first difference decides", Make("a", "", 2, {1, 900}, 0), Make("a", "", 2, {3, 0}, 0),
         -2},
        {"shorter list reads zeros", Make("a", "", 1, {5}, 0x33), Make("a", "", 2, {5, 4}, 0), -4},
        {"empty list is -1 first", Make("a", "", 0, {}, 0x44), Make("a", "", 1, {3}, 0), -4},
        {"empty against 0", Make("a", "", 0, {}, 0), Make("a", "", 1, {0}, 0), -1},
        {"no 16-bit wrap", Make("a", "", 1, {32767}, 0), Make("a", "", 1, {-32768}, 0), 65535},
        {"damaged count read as 16",
         Make("x", "", 40, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0),
         Make("x", "", 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CompareClassLists(&c.first, &c.second), c.expected);
        EXPECT_EQ(CompareClassLists(&c.second, &c.first), -c.expected);
    }
    // A null record compares equal to one with count 0.
    const _VELT_Article empty = Make("a", "", 0, {}, 0);
    EXPECT_EQ(CompareClassLists(nullptr, &empty), 0);
}

TEST(CompareArticles, WordThenPrefixThenClassesThroughTheCharacterClass) {
    CVELT_IChar* german = nullptr;
    // Must stop the test on failure: a null class is accepted below and means byte order, so the
    // German expectations would be checked against the wrong comparison.
    ASSERT_EQ(CreateChar(nullptr, &german, 0x0407), VELT_OK);
    struct Case {
        const char* what;
        _VELT_Article first;
        _VELT_Article second;
        int expectedSign;      // with the German class
        int expectedBytesSign; // without a class
    };
    // Each later key is set to pull the other way: "hat" sorts before "haus" at t against u,
    // although its prefix and class are greater. The literal with \xBD is split because the
    // following e would otherwise be read as another hex digit.
    const Case cases[] = {
        {"same", Make("haus", "ab", 1, {3}, 1), Make("haus", "ab", 1, {3}, 2), 0, 0},
        {"word before prefix and classes", Make("hat", "zz", 1, {9}, 0),
         Make("haus", "aa", 1, {1}, 0), -1, -1},
        {"prefix before classes", Make("haus", "ab", 1, {9}, 0), Make("haus", "an", 1, {1}, 0), -1,
         -1},
        {"classes last", Make("haus", "ab", 1, {9}, 0), Make("haus", "ab", 1, {1}, 0), 1, 1},
        // The class sorts an accented letter (é, 0xBD inside) by its base letter; as a byte it
        // comes after the letters.
        {"class order, not bytes",
         Make("t\xBD"
              "e",
              "", 1, {1}, 0),
         Make("tfe", "", 1, {1}, 0), -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sign(CompareArticles(german, &c.first, &c.second)), c.expectedSign);
        EXPECT_EQ(Sign(CompareArticles(german, &c.second, &c.first)), -c.expectedSign);
        EXPECT_EQ(Sign(CompareArticles(nullptr, &c.first, &c.second)), c.expectedBytesSign);
    }
    // The loop uses EXPECT, not ASSERT, so a failed row still reaches this release.
    ReleaseAndClear(&german);
}

TEST(CompareArticles, UnterminatedTextsStopAtTheirField) {
    _VELT_Article a = Make("", "", 1, {1}, 0);
    std::memset(a.word, 'w', sizeof a.word);
    std::memset(a.prefix, 'p', sizeof a.prefix);
    _VELT_Article b = a;
    EXPECT_EQ(CompareArticles(nullptr, &a, &b), 0);
    b.prefix[31] = 'q';
    // The first 31 prefix bytes are equal, then p sorts before q, so the result is negative.
    EXPECT_LT(CompareArticles(nullptr, &a, &b), 0);
}

} // namespace
