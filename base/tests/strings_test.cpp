/*
 * Runs the string helpers over tables of inputs with known results, from character classes through
 * trims, in-place edits, copies and positional formatting to number conversion. Where a helper
 * edits in place, the text is first copied into a local buffer, and the returned pointer is
 * compared with that buffer as well as the text with the expected one. The edges get their own
 * checks: null pointers, a size of 0 or 1, and text longer than the room. The last test joins the
 * two number functions, parsing what the other has written.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The expected classes are worked out with plain comparisons, so they do not depend on the C
// library's locale. The loop covers all 256 byte values, and where char is signed those from 128
// up reach the 8-bit helpers as negative numbers.
TEST(StringChars, Classes) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const bool space = (c >= 9 && c <= 13) || c == 32;
        const bool digit = c >= '0' && c <= '9';
        EXPECT_EQ(IsSpaceChar(static_cast<char>(c)), space);
        EXPECT_EQ(IsSpaceCharW(static_cast<char16_t>(c)), space);
        EXPECT_EQ(IsDigitChar(static_cast<char>(c)), digit);
        EXPECT_EQ(IsDigitCharW(static_cast<char16_t>(c)), digit);
        // In ASCII a small letter lies 32 above its capital: 'a' is 97 and 'A' is 65. Bytes
        // outside a to z must come back unchanged.
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c);
        EXPECT_EQ(ToUpperAsciiChar(static_cast<char>(c)), upper);
    }
    // No other UTF-16 white space or digits (no-break space, ideographic space, Arabic digits).
    for (char16_t c : {u'\u00A0', u'\u2003', u'\u3000', u'\u0660', u'\uFF10', u'\u0109'}) {
        EXPECT_FALSE(IsSpaceCharW(c));
        EXPECT_FALSE(IsDigitCharW(c));
    }
}

TEST(StringChars, GetLastChar) {
    EXPECT_EQ(GetLastChar("word"), 'd');
    EXPECT_EQ(GetLastChar("w"), 'w');
    EXPECT_EQ(GetLastChar(""), 0);
    EXPECT_EQ(GetLastChar(nullptr), 0);
}

// One input with the result of each of the three trims: two spaces on both sides of "ab" leave the
// right pair, the left pair or neither. Inner white space stays, as "a b" shows.
struct TrimCase {
    const char* text;
    const char* leading;
    const char* trailing;
    const char* both;
};

TEST(StringTrim, EightBitAndUtf16) {
    const TrimCase cases[] = {
        {" \t \t", "", "", ""},
        {"a b", "a b", "a b", "a b"},
        {"  ab  ", "ab  ", "  ab", "ab"},
        {"\r\n\v\fx\t", "x\t", "\r\n\v\fx", "x"},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[32];
        // Each trim changes the buffer, so the input is copied in again before the next one.
        std::strcpy(buffer, c.text);
        // The result is the buffer itself and not a pointer past the spaces, so the remaining text
        // has to be moved down to the front.
        EXPECT_EQ(TrimLeading(buffer, sizeof buffer), buffer);
        EXPECT_STREQ(buffer, c.leading);
        std::strcpy(buffer, c.text);
        EXPECT_EQ(TrimTrailing(buffer), buffer);
        EXPECT_STREQ(buffer, c.trailing);
        std::strcpy(buffer, c.text);
        EXPECT_EQ(TrimWhitespace(buffer, sizeof buffer), buffer);
        EXPECT_STREQ(buffer, c.both);

        // The same text in UTF-16.
        const std::string text = c.text;
        // Widening byte by byte gives correct UTF-16 only because the table holds nothing but
        // ASCII.
        std::u16string wide(text.begin(), text.end());
        char16_t wbuffer[32] = {};
        std::copy(wide.begin(), wide.end(), wbuffer);
        const std::string leading = c.leading, trailing = c.trailing, both = c.both;
        EXPECT_EQ(TrimLeadingW(wbuffer, 32), wbuffer);
        EXPECT_EQ(std::u16string(wbuffer), std::u16string(leading.begin(), leading.end()));
        // std::copy writes no terminator, and the trim before it has left other units in the
        // buffer. Without this fill they could run on behind the new text.
        std::fill(std::begin(wbuffer), std::end(wbuffer), u'\0');
        std::copy(wide.begin(), wide.end(), wbuffer);
        EXPECT_EQ(TrimTrailingW(wbuffer), wbuffer);
        EXPECT_EQ(std::u16string(wbuffer), std::u16string(trailing.begin(), trailing.end()));
        std::copy(wide.begin(), wide.end(), wbuffer);
        // Ends the text by hand, for the same reason as the fill above: the previous trim's
        // leftovers must not join it.
        wbuffer[wide.size()] = u'\0';
        EXPECT_EQ(TrimWhitespaceW(wbuffer, 32), wbuffer);
        EXPECT_EQ(std::u16string(wbuffer), std::u16string(both.begin(), both.end()));
    }
    EXPECT_EQ(TrimLeading(nullptr, 10), nullptr);
    EXPECT_EQ(TrimTrailing(nullptr), nullptr);
    EXPECT_EQ(TrimWhitespace(nullptr, 10), nullptr);
    EXPECT_EQ(TrimLeadingW(nullptr, 10), nullptr);
    EXPECT_EQ(TrimTrailingW(nullptr), nullptr);
    EXPECT_EQ(TrimWhitespaceW(nullptr, 10), nullptr);
}

TEST(StringTrim, SizeBoundsTheString) {
    // No terminator within the room: the string ends there, nothing past the room is touched.
    char buffer[8] = {' ', ' ', 'a', 'b', 'c', 'd', 'e', 'f'};
    char guard[4] = "zzz";
    // Room for 6 means five characters and a terminator. The text counts as two spaces and "abc",
    // 'd' gives way to the terminator, and the trim leaves "abc".
    EXPECT_STREQ(TrimLeading(buffer, 6), "abc");
    EXPECT_EQ(buffer[6], 'e');
    EXPECT_STREQ(guard, "zzz");
    char16_t wide[4] = {u' ', u'x', u'y', u'z'};
    // Same rule for four units: the space, x and y stay, z is lost to the terminator, and "xy"
    // remains.
    EXPECT_EQ(std::u16string(TrimWhitespaceW(wide, 4)), u"xy");
    char untouched[4] = " ab";
    // With size 0 there is no room even for a terminator, so the leading space stays.
    EXPECT_EQ(TrimLeading(untouched, 0), untouched);
    EXPECT_STREQ(untouched, " ab");
}

TEST(StringEdit, UpperCaseAscii) {
    // An array and not a pointer to the literal, since the function writes into it. The two bytes
    // above 127 are letters in some code pages but must stay as they are.
    char text[] = "abz AZ 09 \xE0\xFF-q";
    EXPECT_EQ(UpperCaseAscii(text), text);
    EXPECT_STREQ(text, "ABZ AZ 09 \xE0\xFF-Q");
    EXPECT_EQ(UpperCaseAscii(nullptr), nullptr);
}

// The bytes behind the gap move down and the freed end is filled with zeros. Position 2 and count
// 3 remove "cde", "fgh" moves to index 2, and three zeros follow.
TEST(StringEdit, DeleteBytesInBuffer) {
    struct Case {
        uint32_t position;
        uint32_t count;
        const char* result; // 8 bytes, '.' standing for 0
    };
    const Case cases[] = {
        {2, 3, "abfgh..."}, {0, 1, "bcdefgh."},  {0, 8, "........"},
        {7, 1, "abcdefg."}, {5, 10, "abcde..."}, // cut at the end
        {8, 1, "abcdefgh"},                      // at the end: nothing
        {3, 0, "abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "," << c.count);
        // The ninth byte is the literal's terminator. It lies outside the 8 bytes passed as the
        // size and must still be 0 afterwards.
        char buffer[9] = "abcdefgh";
        EXPECT_EQ(DeleteBytesInBuffer(buffer, 8, c.position, c.count), buffer);
        // The length is given because the result may hold zeros, at which a plain C string would
        // end. They are shown as dots to match the table.
        std::string shown(buffer, 8);
        for (char& ch : shown)
            ch = ch == '\0' ? '.' : ch;
        EXPECT_EQ(shown, c.result);
        EXPECT_EQ(buffer[8], '\0');
    }
    EXPECT_EQ(DeleteBytesInBuffer(nullptr, 8, 0, 1), nullptr);
}

TEST(StringCopy, CopyStringTruncated) {
    char buffer[6] = "xxxxx";
    EXPECT_EQ(CopyStringTruncated(buffer, "abc", sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "abc");
    // Six bytes hold five characters and the terminator, so "abcdefgh" is cut after 'e'.
    EXPECT_STREQ(CopyStringTruncated(buffer, "abcdefgh", sizeof buffer), "abcde");
    EXPECT_STREQ(CopyStringTruncated(buffer, "", sizeof buffer), "");
    EXPECT_STREQ(CopyStringTruncated(buffer, "abc", 1), "");
    std::strcpy(buffer, "keep");
    // Size 0 writes nothing at all, whereas size 1 empties the buffer. A null source also keeps
    // the old text, unlike an empty one, which clears it.
    EXPECT_STREQ(CopyStringTruncated(buffer, "abc", 0), "keep");
    EXPECT_STREQ(CopyStringTruncated(buffer, nullptr, sizeof buffer), "keep");
    EXPECT_EQ(CopyStringTruncated(nullptr, "abc", 4), nullptr);
}

// The copies belong to the caller and are released with delete[]. An empty string still gets an
// allocation of its own for the terminator; only null gives null.
TEST(StringCopy, Duplicates) {
    char* a = DuplicateStringA("слово");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "слово");
    delete[] a;
    char16_t* w = DuplicateStringW(u"слово");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::u16string(w), u"слово");
    delete[] w;
    char* empty = DuplicateStringA("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    delete[] empty;
    EXPECT_EQ(DuplicateStringA(nullptr), nullptr);
    EXPECT_EQ(DuplicateStringW(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------

struct FormatCase {
    const char* pattern;
    const char* result;
};

TEST(StringFormat, FormatPositional) {
    // Index 2 is null on purpose and must print as "null". Index 12 is there for references of two
    // digits.
    const char* args[13] = {"zero", "one", nullptr, "3",  "4",  "5",     "6",
                            "7",    "8",   "9",     "10", "11", "twelve"};
    // A reference takes as many digits as follow, so "%12!" is argument 12 and not argument 1
    // followed by "2!". The twenty nines exceed 64 bits and must not wrap round to a valid index.
    // In "%%0" the pair is used up first, which leaves the 0 as plain text.
    const FormatCase cases[] = {
        {"%1-%0", "one-zero"},
        {"100%%", "100%"},
        {"%%0", "%0"},
        {"%2", "null"},
        {"%12!", "twelve!"},
        {"%00", "zero"},
        {"%13", "null"}, // not among the arguments
        {"%99999999999999999999", "null"},
        {"%x%", "x"}, // "%" before anything else, and at the end, is dropped
        {"no references", "no references"},
        {"", ""},
        {"%0%1%3", "zeroone3"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The old content proves that an empty pattern really empties the buffer.
        char buffer[64] = "garbage";
        EXPECT_EQ(FormatPositional(buffer, sizeof buffer, c.pattern,
                                   {args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                                    args[7], args[8], args[9], args[10], args[11], args[12]}),
                  buffer);
        EXPECT_STREQ(buffer, c.result);
    }
}

TEST(StringFormat, ArgumentsAndBounds) {
    char buffer[32];
    EXPECT_STREQ(FormatPositional(buffer, sizeof buffer, "%1 %0", "a", "b"), "b a");
    EXPECT_STREQ(FormatPositional(buffer, sizeof buffer, "plain"), "plain");
    EXPECT_STREQ(FormatPositional(buffer, sizeof buffer, "[%0]"), "[null]");
    EXPECT_STREQ(FormatPositional(buffer, sizeof buffer, "%0", nullptr), "null");
    // The size bounds the result and its terminator.
    char small[6] = "xxxxx";
    char guard[4] = "zzz";
    // The full text "abc-def" has seven characters; five fit beside the terminator.
    EXPECT_STREQ(FormatPositional(small, sizeof small, "%0-%1", "abc", "def"), "abc-d");
    EXPECT_STREQ(guard, "zzz");
    EXPECT_STREQ(FormatPositional(small, 1, "abc"), "");
    std::strcpy(small, "keep");
    EXPECT_STREQ(FormatPositional(small, 0, "abc"), "keep");
    // A null pattern empties the buffer, while a null source in CopyStringTruncated leaves it
    // alone.
    EXPECT_STREQ(FormatPositional(small, sizeof small, nullptr), "");
    EXPECT_EQ(FormatPositional(nullptr, 10, "abc"), nullptr);
}

// ---------------------------------------------------------------------------------------------

struct IntCase {
    int32_t value;
    int32_t base;
    const char16_t* text;
};

TEST(StringNumbers, IntToStringW) {
    // Only base 10 writes a minus sign. INT32_MIN in base 8 is therefore 2^31, or 2 * 8^10: a 2
    // and ten zeros. Bases outside 2 to 36 give an empty text.
    const IntCase cases[] = {
        {-42, 10, u"-42"},
        {255, 16, u"ff"},
        {0, 10, u"0"},
        {0, 2, u"0"},
        {5, 2, u"101"},
        {35, 36, u"z"},
        {36, 36, u"10"},
        {2147483647, 10, u"2147483647"},
        {INT32_MIN, 10, u"-2147483648"},
        {-1, 16, u"ffffffff"}, // other bases write the 32 bits unsigned
        {-1, 2, u"11111111111111111111111111111111"},
        {INT32_MIN, 8, u"20000000000"},
        {12345, 1, u""},
        {12345, 0, u""},
        {12345, 37, u""},
        {12345, -10, u""},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " base " << c.base);
        char16_t buffer[kIntToStringRoom + 1];
        // Filled with a visible character so that a missing terminator shows up as extra text. The
        // longest result is 32 binary digits, which need 33 units with the terminator.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(IntToStringW(c.value, buffer, c.base), buffer);
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
    EXPECT_EQ(IntToStringW(1, nullptr, 10), nullptr);
}

struct ParseCase {
    const char16_t* text;
    int32_t value;
};

// White space is skipped, one sign is taken, and digits are read up to the first other character.
// In "+-5" the second sign already ends the number, which gives 0.
TEST(StringNumbers, ParseIntW) {
    const ParseCase cases[] = {
        {u"  -17x", -17},
        {u"+8", 8},
        {u"x", 0},
        {u"", 0},
        {u"-", 0},
        {u"+-5", 0},
        {u"\t\r\n 42 7", 42},
        {u"007", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        // Digits accumulate modulo 2^32.
        {u"2147483648", INT32_MIN},
        {u"4294967295", -1},
        {u"4294967296", 0},
        {u"4294967297", 1},
        {u"-4294967297", -1},
        {u"99999999999", 1215752191}, // 99999999999 mod 2^32
        {u"\u00A012", 0},             // a no-break space is not white space
    };
    for (const ParseCase& c : cases) {
        // A narrow stream does not print UTF-16 as text, so a failing case is identified by its
        // length.
        SCOPED_TRACE(testing::Message() << std::u16string(c.text).size() << " units");
        EXPECT_EQ(ParseIntW(c.text), c.value);
    }
    EXPECT_EQ(ParseIntW(nullptr), 0);
}

TEST(StringNumbers, RoundTrip) {
    // INT32_MIN is the hard value here: its digits, 2147483648, are one above INT32_MAX before the
    // sign is applied.
    for (int32_t value : {0, 1, -1, 9, 10, -10, 123456789, -987654321, INT32_MAX, INT32_MIN}) {
        char16_t buffer[kIntToStringRoom];
        EXPECT_EQ(ParseIntW(IntToStringW(value, buffer, 10)), value);
    }
}

} // namespace
