/*
 * Checks the conversions between 8-bit code pages and UTF-16, the character search and the
 * character types against texts and numbers written out by hand. The table tests come first, since
 * the conversions of single-byte code pages rest on those tables. The conversion tests then fix
 * what callers depend on: the answered length, when a terminator is written, and -1 for a
 * substituted character or a bad argument. Destinations are filled with a sentinel where a test
 * must show that nothing was written past the expected end. On Windows further tests compare the
 * project's tables with the system, unit by unit; elsewhere multi-byte code pages are expected to
 * fail.
 */
#include "base/codepages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/cyrillic.h"
#include "base/nls_tables.h"
#include "base/platform.h"
#include "base/platform_nls.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Fill values for destinations. Neither occurs in the texts converted here, so an element that
// still holds one was not written.
constexpr char16_t kSentinelW = 0x7777;
constexpr char kSentinel = '#';

// Takes an explicit count, so a result without a terminator, or with zeros inside it, can be
// compared too.
std::u16string Units(const char16_t* text, size_t count) {
    return std::u16string(text, count);
}

// ---- The project's tables ----

TEST(CodePageTables, EveryTableRoundTripsAndIsAsciiBelow0x80) {
    size_t count = 0;
    const SingleByteCodePage* pages = SingleByteCodePages(&count);
    // A table added to the project or removed from it has to change this number as well.
    ASSERT_EQ(count, 12u);
    for (size_t p = 0; p < count; ++p) {
        const uint32_t cp = pages[p].codePage;
        SCOPED_TRACE(cp);
        EXPECT_EQ(SingleByteUnits(cp), pages[p].units);
        char bytes[256];
        // Byte b lands at index b - 1, so byte 0xC0 is at 0xBF. Byte 0 is left out because it
        // would end the text; index 255 holds the terminator.
        for (int b = 1; b < 256; ++b)
            bytes[b - 1] = static_cast<char>(b);
        bytes[255] = 0;
        char16_t wide[256];
        // The room of 256 takes the 255 units and the terminator. The answer leaves the terminator
        // out, but the conversion back below needs it to find the end of wide.
        ASSERT_EQ(AnsiToUnicode(wide, bytes, 256, cp), 255);
        for (int b = 1; b < 0x80; ++b)
            EXPECT_EQ(wide[b - 1], static_cast<char16_t>(b));
        for (int b = 1; b < 256; ++b)
            EXPECT_EQ(wide[b - 1], pages[p].units[b]);
        char back[256];
        ASSERT_EQ(UnicodeToAnsi(back, wide, 256, cp), 255); // no byte needs the default character
        // Compares 256 bytes, so the terminator is checked along with the text.
        EXPECT_EQ(std::memcmp(back, bytes, 256), 0);
        // Starts at 0, unlike the loops above: a single-unit lookup has no terminator to stop at,
        // so byte 0 can be tested here.
        for (int b = 0; b < 256; ++b) {
            uint8_t byte = 0;
            ASSERT_TRUE(SingleByteOfUnit(cp, pages[p].units[b], &byte));
            EXPECT_EQ(byte, b); // each unit once: the reverse is exact
        }
    }
    // 932 and 65001 (UTF-8) are multi-byte and have no table. The lookup then answers false, and
    // the null output place does not matter because there is no byte to store.
    EXPECT_EQ(SingleByteUnits(932), nullptr);
    EXPECT_EQ(SingleByteUnits(65001), nullptr);
    EXPECT_FALSE(SingleByteOfUnit(932, u'a', nullptr));
}

// The round trip above would also pass with two units swapped in a table, since both directions
// use the same table. These pairs are written out independently and catch that.
TEST(CodePageTables, KnownLetters) {
    struct Case {
        uint32_t cp;
        uint8_t byte;
        char16_t unit;
    };
    // Bytes without a letter are included: 0x81 in 1252 becomes the unit of the same number,
    // 0x0081, and 0xDB in 874 becomes the private-use unit 0xF8C1.
    const Case cases[] = {
        {1251, 0xC0, u'А'},  {1251, 0xFF, u'я'},    {1251, 0xA8, u'Ё'},  {1251, 0xB9, u'№'},
        {1251, 0xB2, u'І'},  {1251, 0xBF, u'ї'},    {1251, 0xA5, u'Ґ'},  {1251, 0x88, u'€'},
        {866, 0x80, u'А'},   {866, 0xEF, u'я'},     {866, 0xF0, u'Ё'},   {866, 0xB0, u'░'},
        {1252, 0x80, u'€'},  {1252, 0x9F, u'Ÿ'},    {1252, 0xDF, u'ß'},  {1252, 0x81, 0x0081},
        {1250, 0x8A, u'Š'},  {1250, 0xF8, u'ř'},    {1253, 0xC1, u'Α'},  {1254, 0xDD, u'İ'},
        {1255, 0xE0, u'א'},  {1256, 0xC7, u'ا'},    {1257, 0xE0, u'ą'},  {874, 0xA1, u'ก'},
        {437, 0x9B, u'¢'},   {437, 0xE1, u'ß'},     {874, 0xDB, 0xF8C1}, {1255, 0xCA, 0x05BA},
        {20866, 0xC1, u'а'}, {20866, 0xE1, u'А'},   {20866, 0xD1, u'я'}, {20866, 0xA3, u'ё'},
        {20866, 0xB3, u'Ё'}, {20866, 0x9A, 0x00A0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cp << " byte " << int(c.byte));
        EXPECT_EQ(SingleByteUnits(c.cp)[c.byte], c.unit);
        const char text[2] = {static_cast<char>(c.byte), 0};
        char16_t wide[2] = {};
        EXPECT_EQ(AnsiToUnicode(wide, text, 2, c.cp), 1);
        EXPECT_EQ(wide[0], c.unit);
    }
}

// Each named code page 1251 byte of base/cyrillic.h is the letter of the same name in UTF-16.
TEST(CodePageTables, NamedCyrillicLettersAgree) {
    namespace u = velt::cyr::utf16;
    namespace w = velt::cyr::cp1251;
    // A letter added to base/cyrillic.h is checked only once its pair is listed here.
    const std::pair<uint8_t, char16_t> pairs[] = {
        {w::kCapitalA, u::kCapitalA},     {w::kCapitalYa, u::kCapitalYa},
        {w::kSmallA, u::kSmallA},         {w::kSmallPe, u::kSmallPe},
        {w::kSmallEr, u::kSmallEr},       {w::kSmallYa, u::kSmallYa},
        {w::kCapitalYo, u::kCapitalYo},   {w::kSmallYo, u::kSmallYo},
        {w::kCapitalGhe, u::kCapitalGhe}, {w::kSmallGhe, u::kSmallGhe},
        {w::kCapitalYe, u::kCapitalYe},   {w::kSmallYe, u::kSmallYe},
        {w::kCapitalI, u::kCapitalI},     {w::kSmallI, u::kSmallI},
        {w::kCapitalYi, u::kCapitalYi},   {w::kSmallYi, u::kSmallYi},
    };
    for (const auto& [byte, unit] : pairs)
        EXPECT_EQ(SingleByteUnits(1251)[byte], unit) << "byte " << int(byte);
}

// ---- Length conventions ----

struct LengthCase {
    // The room of the destination in characters; 0 asks for the needed size.
    size_t n;
    // Counts characters without the terminator, so a result equal to n means that no terminator
    // was written.
    int64_t result;
    size_t written;  // characters of the text written
    bool terminated; // followed by a terminator
};

// "abc" into a destination of n characters.
const LengthCase kTerminatedCases[] = {
    {0, 3, 0, false},                   // the needed count, nothing written
    {1, 1, 1, false},                   // cut, not terminated
    {2, 2, 2, false}, {3, 3, 3, false}, // the text fits, its terminator does not
    {4, 3, 3, true},  {10, 3, 3, true},
};

TEST(Conversion, AnsiToUnicodeLengthConventions) {
    for (const LengthCase& c : kTerminatedCases) {
        SCOPED_TRACE(c.n);
        // Larger than the largest n of the table (10), so the elements looked at after the text
        // exist in every case.
        std::array<char16_t, 12> dst;
        dst.fill(kSentinelW);
        // The size query passes no destination at all; dst then keeps its fill and the checks
        // below still apply.
        EXPECT_EQ(AnsiToUnicode(c.n ? dst.data() : nullptr, "abc", c.n, 1252), c.result);
        EXPECT_EQ(Units(dst.data(), c.written), std::u16string(u"abc").substr(0, c.written));
        // With n = 3 the text fills the room: dst[3] must still be the sentinel, not a terminator
        // written one past the end. With n = 4 the same element is the terminator.
        EXPECT_EQ(dst[c.written], c.terminated ? u'\0' : kSentinelW);
        if (c.terminated) {
            // The rest of a larger room is left alone: with n = 10 the terminator is at index 3
            // and index 4 keeps its fill.
            EXPECT_EQ(dst[c.written + 1], kSentinelW);
        }
    }
}

// The same table serves the other direction, so both conversions must keep one length convention.
TEST(Conversion, UnicodeToAnsiLengthConventions) {
    for (const LengthCase& c : kTerminatedCases) {
        SCOPED_TRACE(c.n);
        std::array<char, 12> dst;
        dst.fill(kSentinel);
        EXPECT_EQ(UnicodeToAnsi(c.n ? dst.data() : nullptr, u"abc", c.n, 1251), c.result);
        EXPECT_EQ(std::string(dst.data(), c.written), std::string("abc").substr(0, c.written));
        EXPECT_EQ(dst[c.written], c.terminated ? '\0' : kSentinel);
    }
}

TEST(Conversion, EmptySource) {
    char16_t wide[2] = {kSentinelW, kSentinelW};
    EXPECT_EQ(AnsiToUnicode(nullptr, "", 0, 1251), 0);
    // The answer 0 is a success here, not a failure (-1): the terminator is still written, so the
    // caller gets an empty text.
    EXPECT_EQ(AnsiToUnicode(wide, "", 2, 1251), 0);
    EXPECT_EQ(wide[0], u'\0');
    char bytes[2] = {kSentinel, kSentinel};
    // A room of 1 is just enough for the terminator alone.
    EXPECT_EQ(UnicodeToAnsi(bytes, u"", 1, 1251), 0);
    EXPECT_EQ(bytes[0], '\0');
}

// The same word has different bytes in 1251 and 866. Three letters in a room of 8 leave space for
// the terminator, which the string comparisons need.
TEST(Conversion, CyrillicBothWays) {
    char16_t wide[8];
    EXPECT_EQ(AnsiToUnicode(wide, "\xC6\xF3\xEA", 8, 1251), 3);
    EXPECT_EQ(std::u16string(wide), u"Жук");
    EXPECT_EQ(AnsiToUnicode(wide, "\x86\xE3\xAA", 8, 866), 3);
    EXPECT_EQ(std::u16string(wide), u"Жук");
    char bytes[8];
    EXPECT_EQ(UnicodeToAnsi(bytes, u"Жук", 8, 866), 3);
    EXPECT_STREQ(bytes, "\x86\xE3\xAA");
}

TEST(Conversion, MissingCharacterBecomesDefaultAndAnswersMinusOne) {
    char bytes[8];
    std::memset(bytes, kSentinel, sizeof(bytes));
    // "ä" is not in 1251: substituted, the text stays, the answer is -1.
    EXPECT_EQ(UnicodeToAnsi(bytes, u"Да ä", 8, 1251), -1);
    // Д and а become C4 and E0, the blank stays, and ä becomes "?". So -1 does not mean that the
    // destination is unusable: it holds the whole terminated text.
    EXPECT_STREQ(bytes, "\xC4\xE0 ?");
    // Asked for the size only, nothing is substituted yet.
    EXPECT_EQ(UnicodeToAnsi(nullptr, u"Да ä", 0, 1251), 4);
    // No best fit: "Ā" does not become "A".
    EXPECT_EQ(UnicodeToAnsi(bytes, u"Ā", 8, 1252), -1);
    EXPECT_STREQ(bytes, "?");
    // A lone surrogate has no byte either; "?" itself converts plainly.
    const char16_t lone[] = {0xD800, 0};
    EXPECT_EQ(UnicodeToAnsi(bytes, lone, 8, 1252), -1);
    // The answer 1 instead of -1 is what tells a real question mark from a substituted one.
    EXPECT_EQ(UnicodeToAnsi(bytes, u"?", 8, 1252), 1);
    // A substitution anywhere in the source, also beyond the cut.
    std::memset(bytes, kSentinel, sizeof(bytes));
    // Only "ab" fits into the 2 bytes. The ä at index 2 is never written, yet it turns the answer
    // from 2 into -1; the third byte keeps its fill.
    EXPECT_EQ(UnicodeToAnsi(bytes, u"abä", 2, 1251), -1);
    EXPECT_EQ(std::string(bytes, 3), "ab#");
    // Going to UTF-16 nothing is ever missing.
    char16_t wide[4];
    EXPECT_EQ(AnsiToUnicode(wide, "\x98", 4, 1251), 1);
    EXPECT_EQ(wide[0], 0x0098);
}

TEST(Conversion, CountedSources) {
    struct Case {
        const char* src;
        // The most characters read from the source; a terminator before that ends it earlier.
        size_t m;
        size_t n;
        int64_t result;
        const char16_t* text; // what the destination holds (as far as it is terminated or n)
        bool terminated;
    };
    const Case cases[] = {
        {"abcdef", 3, 10, 3, u"abc", true}, // room: terminated
        {"abcdef", 3, 3, 3, u"abc", false}, // exactly the room, no terminator
        {"abcdef", 3, 2, 2, u"ab", false},  // cut
        {"abcdef", 3, 0, 3, u"", false},    // the needed count
        {"ab\0cd", 5, 0, 2, u"", false},    // terminated within m: counted without it
        {"ab\0cd", 5, 10, 2, u"ab", true},
        {"ab\0cd", 3, 10, 2, u"ab", true}, // the terminator is the last of the m
        {"abc", 0, 5, 0, u"", true},       // m = 0: an empty text
        {"abc", 0, 0, 0, u"", false},
    };
    for (const Case& c : cases) {
        // Printing src stops at its inner zero, so the rows with "ab\0cd" are told apart in a
        // failure by m and n.
        SCOPED_TRACE(testing::Message() << c.src << " m " << c.m << " n " << c.n);
        std::array<char16_t, 12> wide;
        wide.fill(kSentinelW);
        EXPECT_EQ(AnsiToUnicodeN(c.n ? wide.data() : nullptr, c.src, c.n, c.m, 1252), c.result);
        // The expected text gives the length rather than the result, because the two differ in a
        // size query: result 3, but nothing written.
        const size_t length = std::u16string(c.text).size();
        EXPECT_EQ(Units(wide.data(), length), c.text);
        EXPECT_EQ(wide[length], c.terminated ? u'\0' : kSentinelW);

        // The same row in UTF-16, with the same expected result. The cast through unsigned char
        // keeps a byte of 0x80 or more from being sign-extended where char is signed.
        std::array<char16_t, 8> source{};
        for (size_t i = 0; i < c.m; ++i)
            source[i] = static_cast<unsigned char>(c.src[i]);
        std::array<char, 12> bytes;
        bytes.fill(kSentinel);
        EXPECT_EQ(UnicodeToAnsiN(c.n ? bytes.data() : nullptr, source.data(), c.n, c.m, 1252),
                  c.result);
        EXPECT_EQ(std::string(bytes.data(), length), std::string(c.src, length));
        EXPECT_EQ(bytes[length], c.terminated ? '\0' : kSentinel);
    }
}

TEST(Conversion, CountedSourceIsNotReadBeyondM) {
    // Exactly m characters with no terminator after them: the sanitizers see any overread.
    std::vector<char> bytes = {'\xC6', '\xF3', '\xEA'};
    std::vector<char16_t> wide(4, kSentinelW);
    EXPECT_EQ(AnsiToUnicodeN(wide.data(), bytes.data(), 4, 3, 1251), 3);
    // Four units are compared, so the terminator that the fourth place has room for is checked
    // too.
    EXPECT_EQ(Units(wide.data(), 4), std::u16string(u"Жук\0", 4));
    std::vector<char16_t> units = {u'Ж', u'у', u'к'};
    std::vector<char> out(3, kSentinel);
    EXPECT_EQ(UnicodeToAnsiN(out.data(), units.data(), 3, 3, 1251), 3);
    EXPECT_EQ(std::string(out.data(), 3), "\xC6\xF3\xEA");
    // The size query has to stay within m as well, since these units have no terminator to stop
    // at.
    EXPECT_EQ(UnicodeToAnsiN(nullptr, units.data(), 0, 3, 1251), 3);
    const std::vector<char16_t> missing = {u'a', u'ä'};
    std::vector<char> two(2, kSentinel);
    // Both places are filled, "a" and the substitute, although the answer is -1.
    EXPECT_EQ(UnicodeToAnsiN(two.data(), missing.data(), 2, 2, 1251), -1);
    EXPECT_EQ(std::string(two.data(), 2), "a?");
}

TEST(Conversion, WholeTextThroughTheTableAgreesWithTheCountedConversion) {
    // NarrowWhole stands for UnicodeToAnsiN(dst, src, n, n, cp) == n: the same answer and bytes.
    const std::u16string texts[] = {
        u"\u0416\u0443\u043A", u"word",   u"a\u00E4", u"ab\0c", std::u16string(1, u'\0'),
        u"\u2014\u00AB\u0451", u"\u20AC", u""};
    // The system's ANSI code page is included by its pseudo number, so NarrowTable has to resolve
    // it as the conversions do.
    for (uint32_t codePage : {1251u, 1252u, codepage::Ansi}) {
        const int16_t* table = NarrowTable(codePage);
        ASSERT_NE(table, nullptr) << codePage;
        for (const std::u16string& text : texts) {
            SCOPED_TRACE(testing::Message() << codePage << " " << text.size());
            std::string counted(text.size(), kSentinel), whole(text.size(), kSentinel);
            // True only if the count equals the full length. "aä" gives 2 in 1252 and so true, but
            // -1 in 1251 and so false. A text of a single zero is counted as 0 instead of 1 and
            // gives false too.
            const bool expected = UnicodeToAnsiN(&counted[0], text.data(), text.size(), text.size(),
                                                 codePage) == static_cast<int64_t>(text.size());
            EXPECT_EQ(NarrowWhole(&whole[0], text.data(), text.size(), table), expected);
            // The bytes are compared only after a success; what NarrowWhole leaves behind after
            // answering false is not fixed by this test.
            if (expected) {
                EXPECT_EQ(whole, counted);
            }
        }
    }
    EXPECT_EQ(NarrowTable(65001), nullptr); // converted by UnicodeToAnsiN
}

TEST(Conversion, BadArguments) {
    char16_t wide[4];
    char bytes[4];
    // Cleared first, so the InvalidParameter read after the next call was set by that call and not
    // left over.
    VeltSetLastError(0);
    EXPECT_EQ(AnsiToUnicode(wide, nullptr, 4, 1252), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::InvalidParameter);
    // A missing destination is allowed only with n = 0; with a room of 4 it is an error.
    EXPECT_EQ(AnsiToUnicode(nullptr, "abc", 4, 1252), -1);
    EXPECT_EQ(UnicodeToAnsi(bytes, nullptr, 4, 1252), -1);
    EXPECT_EQ(UnicodeToAnsi(nullptr, u"abc", 4, 1252), -1);
    EXPECT_EQ(AnsiToUnicodeN(wide, nullptr, 4, 2, 1252), -1);
    EXPECT_EQ(UnicodeToAnsiN(nullptr, u"abc", 4, 2, 1252), -1);
    EXPECT_EQ(AnsiToUnicodeN(wide, nullptr, 4, 0, 1252), 0); // m = 0 reads nothing
}

TEST(Conversion, PseudoCodePagesResolve) {
    for (uint32_t pseudo : {codepage::Ansi, codepage::Oem, codepage::ThreadAnsi}) {
        SCOPED_TRACE(pseudo);
        const uint32_t real = VeltNlsResolveCodePage(pseudo);
        // Windows numbers its pseudo code pages 0 to 3, so a greater number shows that the pseudo
        // page was resolved to a real one.
        EXPECT_GT(real, 3u);
        char16_t a[4] = {};
        char16_t b[4] = {};
        // Which page is behind the pseudo number depends on the system, so the two conversions are
        // compared with each other instead of with a fixed text.
        EXPECT_EQ(AnsiToUnicode(a, "\x80\xC6", 4, pseudo), AnsiToUnicode(b, "\x80\xC6", 4, real));
        EXPECT_EQ(std::u16string(a), std::u16string(b));
    }
    EXPECT_EQ(VeltNlsResolveCodePage(1251), 1251u);
#ifndef _WIN32
    // Natively the system is an English (United States) one.
    EXPECT_EQ(VeltNlsResolveCodePage(codepage::Ansi), 1252u);
    EXPECT_EQ(VeltNlsResolveCodePage(codepage::Oem), 437u);
#endif
}

TEST(Conversion, MultiByteCodePagesGoToTheSystem) {
    char16_t wide[8];
    char bytes[16];
#ifdef _WIN32
    // The first two bytes make one character, so three bytes give two units. The escape ends
    // before the x because x is not a hexadecimal digit.
    EXPECT_EQ(AnsiToUnicode(wide, "\x82\xA0x", 8, 932), 2);
    EXPECT_EQ(std::u16string(wide), u"あx");
    EXPECT_EQ(AnsiToUnicode(nullptr, "\xD0\x96\xD1\x83\xD0\xBA", 0, codepage::Utf8), 3);
    std::fill(std::begin(wide), std::end(wide), kSentinelW);
    // The cut counts units, not bytes: two of the three letters are written, and the third place
    // keeps its fill.
    EXPECT_EQ(AnsiToUnicode(wide, "\xD0\x96\xD1\x83\xD0\xBA", 2, codepage::Utf8), 2);
    EXPECT_EQ(Units(wide, 3), std::u16string(u"Жу") + kSentinelW);
    EXPECT_EQ(UnicodeToAnsi(nullptr, u"Жук", 0, codepage::Utf8), 6);
    EXPECT_EQ(UnicodeToAnsi(bytes, u"Жук", 16, codepage::Utf8), 6);
    EXPECT_STREQ(bytes, "\xD0\x96\xD1\x83\xD0\xBA");
    EXPECT_EQ(UnicodeToAnsi(bytes, u"あ", 16, 932), 2);
    EXPECT_STREQ(bytes, "\x82\xA0");
    EXPECT_EQ(UnicodeToAnsi(bytes, u"aก", 16, 932), -1); // Thai is not in Shift-JIS
    // Only the first byte is checked; the substitute the system puts for the Thai letter is left
    // open.
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(AnsiToUnicode(wide, "abc", 8, 12345), -1); // no such code page
#else
    // Natively only the project's tables convert.
    EXPECT_EQ(AnsiToUnicode(wide, "abc", 8, 932), -1);
    // Even the size query fails, because the needed length cannot be counted without a table.
    EXPECT_EQ(AnsiToUnicode(nullptr, "abc", 0, codepage::Utf8), -1);
    EXPECT_EQ(UnicodeToAnsi(bytes, u"abc", 16, codepage::Utf8), -1);
    EXPECT_EQ(VeltGetLastError(), winerr::InvalidParameter);
    EXPECT_EQ(UnicodeToAnsiN(bytes, u"abc", 16, 2, 949), -1);
#endif
}

// ---- Finding a character ----

TEST(FindChar, WithinMStoppingAfterTheTerminator) {
    struct Case {
        const char* text;
        size_t size; // of the literal, its terminator included
        size_t m;
        char ch;
        int found; // offset, or -1 for none
    };
    const Case cases[] = {
        {"abc", 4, 3, 'b', 1},    {"abc", 4, 1, 'b', -1},
        {"abcb", 5, 4, 'b', 1},   {"ab\0c", 5, 4, 'c', -1}, // stops after the terminator
        {"ab", 3, 5, '\0', 2},                              // the terminator matches 0
        {"abcd", 5, 3, '\0', -1},                           // no terminator within m
        {"abc", 4, 0, 'a', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " m " << c.m << " ch " << int(c.ch));
        const char* found = FindCharN(c.text, c.m, c.ch);
        EXPECT_EQ(found == nullptr ? -1 : found - c.text, c.found);
        char16_t wide[8] = {};
        // Copies by size and not up to the first zero, so the c behind the zero in "ab\0c" is
        // really there for a search that fails to stop.
        for (size_t i = 0; i < c.size; ++i)
            wide[i] = static_cast<unsigned char>(c.text[i]);
        const char16_t* foundW = FindCharNW(wide, c.m, static_cast<char16_t>(c.ch));
        EXPECT_EQ(foundW == nullptr ? -1 : foundW - wide, c.found);
    }
    // No text answers none, even with m above 0.
    EXPECT_EQ(FindCharN(static_cast<const char*>(nullptr), 3, 'a'), nullptr);
    char writable[] = "xyz";
    EXPECT_EQ(FindCharN(writable, 3, 'z'), writable + 2);
}

// ---- Character types ----

TEST(CharType, WideFamily) {
    struct Case {
        char16_t ch;
        uint32_t mask;
        uint32_t result;
    };
    // The answer is the matching bits of the type, not 1. The mask 0x104 joins letter (0x100) and
    // digit (4): A has type 0x381 and gives 0x100, a digit gives 4, and a blank with 0x248 gives
    // 0.
    const Case cases[] = {
        {u'A', 0x104, 0x100},      {u'7', 0x104, 4},
        {u' ', 0x104, 0},          {u'Ж', 0x104, 0x100},
        {u'Ж', ctype1::Upper, 1},  {u'ж', ctype1::Upper, 0},
        {u'ж', ctype1::Lower, 2},  {u'f', ctype1::XDigit, 0x80},
        {u'\t', ctype1::Space, 8}, {u',', ctype1::Punct, 0x10},
        {u'ї', 0x104, 0x100},      {u'ß', ctype1::Alpha, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ch));
        EXPECT_EQ(TestCharType(c.ch, c.mask, 1049), c.result);
    }
    // Gives the same bits as TestCharType with the mask 0x104, so callers may test for nonzero but
    // not for 1.
    EXPECT_EQ(IsAlphaNumericChar(u'5', 1049), 4u);
    EXPECT_EQ(IsAlphaNumericChar(u'ё', 1049), 0x100u);
    EXPECT_EQ(IsAlphaNumericChar(u'-', 1049), 0u);
}

TEST(CharType, AnsiFamilyAsksTheByteInTheLanguagesCodePage) {
    // Given flags choose the function family, so the 8-bit path is tested on a system that has the
    // wide functions too.
    PlatformFlags ansiOnly;
    ansiOnly.ansiUsable = true;
    ansiOnly.wideUsable = false;
    // The language decides the byte: 1049 (Russian) leads to code page 1251, where Ж is a letter.
    // The same unit with 1033 (English) has no byte and answers 0 below.
    EXPECT_EQ(TestCharType(u'Ж', 0x104, 1049, ansiOnly), 0x100u);
    EXPECT_EQ(TestCharType(u'Ж', ctype1::Upper, 1058, ansiOnly), 1u);
    EXPECT_EQ(TestCharType(u'9', 0x104, 1033, ansiOnly), 4u);
    EXPECT_EQ(TestCharType(u'é', 0x100, 1036, ansiOnly), 0x100u);
    EXPECT_EQ(TestCharType(u'Ж', 0x104, 1033, ansiOnly), 0u); // no byte for it in 1252

    PlatformFlags neither;
    neither.ansiUsable = false;
    neither.wideUsable = false;
    // With neither family usable no type can be asked, so even the full mask gives 0.
    EXPECT_EQ(TestCharType(u'A', 0xFFFF, 1033, neither), 0u);
}

TEST(CharType, ProjectTable) {
    struct Case {
        char16_t ch;
        uint16_t type;
    };
    // The values are sums of the CTYPE1 bits: A is 0x200 (defined) + 0x100 (letter) + 0x80
    // (hexadecimal digit) + 1 (upper case) = 0x381. z lacks the 0x80, 0x4E00 is a letter without
    // case, and 0xFFFF is not defined at all.
    const Case cases[] = {
        {0x0041, 0x381}, {0x007A, 0x302}, {0x0030, 0x284}, {0x0020, 0x248}, {0x0009, 0x268},
        {0x0410, 0x301}, {0x0430, 0x302}, {0x0401, 0x301}, {0x0451, 0x302}, {0x0100, 0x301},
        {0x0101, 0x302}, {0x4E00, 0x300}, {0xD800, 0x200}, {0xFFFF, 0x000}, {0x0000, 0x220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ch));
        EXPECT_EQ(TableCharType(c.ch), c.type);
    }
}

#ifdef _WIN32
// ---- The tables against the system ----

TEST(CodePageTablesOnWindows, EveryByteAndUnitAsTheSystemConverts) {
    size_t count = 0;
    const SingleByteCodePage* pages = SingleByteCodePages(&count);
    for (size_t p = 0; p < count; ++p) {
        const uint32_t cp = pages[p].codePage;
        SCOPED_TRACE(cp);
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            wchar_t unit = 0;
            // The length 1 is passed explicitly, so byte 0 converts as a character like the
            // others.
            ASSERT_EQ(MultiByteToWideChar(cp, 0, &byte, 1, &unit, 1), 1);
            EXPECT_EQ(static_cast<char16_t>(unit), pages[p].units[b]) << "byte " << b;
        }
        int mismatches = 0;
        // The counter is wider than 16 bits, because a 16-bit one would wrap to 0 after 0xFFFF and
        // the loop would not end.
        for (uint32_t u = 0; u < 0x10000; ++u) {
            const wchar_t unit = static_cast<wchar_t>(u);
            char system = 0;
            BOOL used = FALSE;
            // Best fit is switched off because the project's tables have none; otherwise the
            // system would turn Ā into A and report no substitution.
            ASSERT_EQ(
                WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, &unit, 1, &system, 1, nullptr, &used),
                1);
            uint8_t own = 0;
            const bool has = SingleByteOfUnit(cp, static_cast<char16_t>(u), &own);
            // Three ways to differ: only one side has a byte for the unit, both have one but not
            // the same, or the system's substitute is not the "?" the project writes.
            if (has != !used || (has && own != static_cast<uint8_t>(system)) ||
                (!has && system != '?')) {
                // At most five units are reported for a code page, but all are counted, so a
                // broken table does not flood the output and the check after the loop still shows
                // the total.
                if (++mismatches <= 5) ADD_FAILURE() << "unit " << u;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(CodePageTablesOnWindows, CharacterTypesAsTheSystemClassifies) {
    int mismatches = 0;
    for (uint32_t u = 0; u < 0x10000; ++u) {
        const wchar_t unit = static_cast<wchar_t>(u);
        WORD type = 0;
        ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, &unit, 1, &type));
        // The counter grows only when the types differ, because the right side of && is skipped
        // otherwise.
        if (type != TableCharType(static_cast<char16_t>(u)) && ++mismatches <= 5)
            ADD_FAILURE() << "unit " << u << " system " << type;
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

} // namespace
