// The token list, the INI reader and the code maps.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engines/speller/bridge/codemaps.h"
#include "engines/speller/bridge/inireader.h"
#include "engines/speller/bridge/tokenlist.h"
#include "store/writers/scratch.h"

namespace {

// Copies each piece before asking for the next, so the result does not depend on how long the list
// keeps its text. The split is checked with EXPECT because a fatal assertion needs a function that
// returns void.
std::vector<std::string> Pieces(char separator, const std::string& text) {
    CTokenList list;
    EXPECT_EQ(list.Split(separator, text.data(), text.size()), 1);
    std::vector<std::string> pieces;
    while (const char* piece = list.Next())
        pieces.emplace_back(piece);
    return pieces;
}

TEST(TokenList, SplitsAtTheSeparatorAndAnEmptyPieceEndsTheList) {
    struct Case {
        char separator;
        std::string text;
        std::vector<std::string> pieces;
    };
    // Separators at the start are skipped, but after the first piece an empty one stops the walk:
    // "a,,b" never reaches b. The NUL cases pass an explicit length, since a std::string built
    // from a bare literal would stop at its first NUL.
    const Case cases[] = {
        {',', ",a,b", {"a", "b"}},
        {',', "a,,b", {"a"}},
        {',', "a,b,", {"a", "b"}},
        {',', ",,,", {}},
        {',', "", {}},
        {',', "Normal", {"Normal"}},                  // no separator
        {0, std::string("a\0b\0\0c", 6), {"a", "b"}}, // NUL separator: the text as it is
        {0, std::string("\0\0x", 3), {"x"}},          // leading NULs skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pieces(c.separator, c.text), c.pieces) << c.text;
}

TEST(TokenList, ReadsOnlyTheGivenLengthAndCopiesWithinTheCallersSize) {
    const char text[] = {'a', 'b', ',', 'c', 'd', 'e', 'X'}; // no terminator
    CTokenList list;
    // Length 6 ends before the X at index 6, so "cde" is the last piece although no separator
    // follows it.
    ASSERT_EQ(list.Split(',', text, 6), 1);
    // Three bytes are just enough for "ab" and its terminator, while "cde" needs four.
    char out[3];
    EXPECT_STREQ(list.Next(out, sizeof out), "ab");
    EXPECT_EQ(list.Next(out, sizeof out), nullptr); // "cde" does not fit three bytes
    char wide[8];
    EXPECT_STREQ(list.Next(wide, sizeof wide), "cde"); // still there, and no "X"
    EXPECT_EQ(list.Next(), nullptr);
    // A second split starts afresh.
    ASSERT_EQ(list.Split(',', "z", 1), 1);
    EXPECT_STREQ(list.Next(), "z");
}

// Tests write their own file under one name in the scratch directory, so a second Write in a test
// replaces the first file.
class IniReader : public ::testing::Test {
protected:
    std::string Write(const std::string& text) {
        const std::string path = dir_.file("setup32.inf");
        // Binary mode keeps the line ends as the case spells them. The stream is a temporary that
        // closes at the end of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    velt::test::ScratchDir dir_;
};

TEST_F(IniReader, EntryMatchesSectionAndKeyWithoutCaseAndNeedsTheEqualsSignRightAfterTheKey) {
    struct Case {
        std::string file;
        const char* section;
        const char* key;
        const char* value; // none: not found
    };
    // In the third case "NAME =x" fails for the blank before the equals sign and "NAMES=y" for the
    // longer key, which leaves z. Blanks around a value are dropped, and quotes go only as a pair.
    const Case cases[] = {
        {"[APP_NAME]\r\nNAME=\"Velt 10.0\"\r\n", "APP_NAME", "NAME", "Velt 10.0"},
        {"[app_name]\nname=  Velt  \t\n", "APP_NAME", "NAME", "Velt"},
        {"[APP_NAME]\r\nNAME =x\r\nNAMES=y\r\nNAME=z\r\n", "APP_NAME", "NAME", "z"},
        {"[APP_NAME]\r\nNAME=\"\r\n", "APP_NAME", "NAME", "\""}, // a lone quote stays
        {"[APP_NAME]\r\nNAME=\"\"\r\n", "APP_NAME", "NAME", ""}, // an empty quoted text
        {"[OTHER]\r\nNAME=a\r\n[APP_NAME]\r\nX=1\r\n", "APP_NAME", "NAME", nullptr},
        {"[APP_NAME]\r\nX=1\r\n[NEXT]\r\nNAME=a\r\n", "APP_NAME", "NAME", nullptr},
        {"[APP_NAMEX]\r\nNAME=a\r\n", "APP_NAME", "NAME", nullptr},
        {"[APP_NAME\r\nNAME=a\r\n", "APP_NAME", "NAME", nullptr},
        {"NAME=a\r\n", "APP_NAME", "NAME", nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.file);
        char out[32];
        // The size is read and written by the call, so it is set anew for each case.
        uint32_t size = sizeof out;
        const int found = ReadIniEntry(c.section, c.key, out, &size, path.c_str());
        if (!c.value) {
            EXPECT_EQ(found, 0) << c.file;
            continue;
        }
        ASSERT_EQ(found, 1) << c.file;
        EXPECT_STREQ(out, c.value) << c.file;
        // On success the size counts the terminator: "Velt" gives 5.
        EXPECT_EQ(size, std::strlen(c.value) + 1) << c.file;
    }
}

TEST_F(IniReader, AValueThatDoesNotFitIsNotFoundAndTheDefaultApplies) {
    const std::string path = Write("[APP_NAME]\r\nNAME=abcd\r\n");
    char out[8];
    // Size 6 holds "abcd" and its terminator with a byte to spare; 5 would take it whole but is
    // size - 1, which counts as too long; nothing past the size is touched.
    for (uint32_t size : {6u, 5u, 4u}) {
        // The filler makes a write past the given size visible in the check of out[size]; the
        // largest size is 6, so that byte still lies inside the eight.
        std::memset(out, '#', sizeof out);
        uint32_t inOut = size;
        const int found = ReadIniEntry("APP_NAME", "NAME", out, &inOut, path.c_str());
        EXPECT_EQ(found, size == 6 ? 1 : 0) << size;
        if (!found) {
            // A failed read leaves the size as it was given.
            EXPECT_EQ(inOut, size);
        }
        EXPECT_EQ(out[size], '#');
    }
    std::memset(out, '#', sizeof out);
    // The entry is refused at size 5, but the default may use the whole buffer: "dflt" and its
    // terminator take the 5 bytes, and the returned 4 leaves the terminator out.
    EXPECT_EQ(ReadIniValue("APP_NAME", "NAME", "dflt", out, 5, path.c_str()), 4u);
    EXPECT_STREQ(out, "dflt");
    // Sizes 0 to 2: nothing, or the default cut to fit.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(ReadIniValue("APP_NAME", "NAME", "VELT X.X", out, 0, path.c_str()), 0u);
    EXPECT_EQ(out[0], '#');
    // One byte has room for the terminator alone, whereas size 0 above writes not even that.
    EXPECT_EQ(ReadIniValue("APP_NAME", "NAME", "VELT X.X", out, 1, path.c_str()), 0u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(ReadIniValue("APP_NAME", "NAME", "VELT X.X", out, 2, path.c_str()), 1u);
    EXPECT_STREQ(out, "V");
    EXPECT_EQ(out[2], '#');
}

TEST_F(IniReader, ALineOverTheLimitIsSkippedWholeAndItsTailIsNotASection) {
    // 5,000 bytes ending in what would be a section heading, then the real entry's line.
    const std::string longLine = std::string(5000 - 10, 'x') + "[APP_NAME]";
    // The heading is the last 10 of the 5,000 bytes. A reader that cut the line at its limit and
    // took the rest as a new line could enter the section there and return "wrong".
    std::string path = Write(longLine + "\r\nNAME=wrong\r\n[APP_NAME]\r\nNAME=right\r\n");
    char out[16];
    uint32_t size = sizeof out;
    ASSERT_EQ(ReadIniEntry("APP_NAME", "NAME", out, &size, path.c_str()), 1);
    EXPECT_STREQ(out, "right");
    // Within a section a long line is not an entry either, and the section goes on after it.
    path = Write("[APP_NAME]\r\nNAME=" + std::string(5000, 'v') + "\r\nNAME=short\r\n");
    // The size now holds 6 from reading "right". "short" needs 7 by the rule of a spare byte, so
    // without this line the read would fail for the wrong reason.
    size = sizeof out;
    ASSERT_EQ(ReadIniEntry("APP_NAME", "NAME", out, &size, path.c_str()), 1);
    EXPECT_STREQ(out, "short");
    // A line of exactly the limit is read.
    path = Write("[S]\r\nK=" + std::string(kIniLineMax - 2, 'v') + "\r\n");
    // Larger than the limit, so that the buffer cannot be what refuses the value.
    std::vector<char> big(kIniLineMax + 8);
    size = static_cast<uint32_t>(big.size());
    EXPECT_EQ(ReadIniEntry("S", "K", big.data(), &size, path.c_str()), 1);
    EXPECT_EQ(size, kIniLineMax - 1);
}

TEST_F(IniReader, SectionKeysLeaveOutCommentsAndBlankLinesAndMustFitTwoBytesShort) {
    const std::string path =
        Write("[Files]\r\n; comment=1\r\n'note=2\r\n\r\n   \r\n  first=1\r\nsecond\r\n"
              "third = 3\r\n[Other]\r\nfourth=4\r\n");
    char out[32];
    std::memset(out, '#', sizeof out);
    uint32_t size = sizeof out;
    ASSERT_EQ(ReadIniSectionKeys("files", out, &size, path.c_str()), 1);
    // 6 + 7 + 7 bytes make the 20. Blanks before a key are dropped, but "third " keeps the one
    // before its equals sign, and a line without an equals sign counts as a key.
    const std::string expected("first\0second\0third \0", 20);
    EXPECT_EQ(size, expected.size());
    // One byte past the reported size is read on purpose: it is the NUL that closes the list and
    // is not counted.
    EXPECT_EQ(std::string(out, size + 1), expected + '\0');
    // 20 bytes of keys need a size of 22.
    size = 22;
    EXPECT_EQ(ReadIniSectionKeys("Files", out, &size, path.c_str()), 1);
    size = 21;
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(ReadIniSectionKeys("Files", out, &size, path.c_str()), 0);
    // Unlike a failed entry read, a failed key list changes the size and empties the buffer.
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[21], '#');
    // Without a key ReadIniValue lists the keys, else gives the default.
    size = sizeof out;
    // "fourth" and its NUL make 7, so the count for a key list includes the NUL after the key; for
    // the default below it does not.
    EXPECT_EQ(ReadIniValue("Other", nullptr, "d", out, sizeof out, path.c_str()), 7u);
    EXPECT_EQ(std::string(out, 8), std::string("fourth\0\0", 8));
    EXPECT_EQ(ReadIniValue("Missing", nullptr, "d", out, sizeof out, path.c_str()), 1u);
    EXPECT_STREQ(out, "d");
}

TEST_F(IniReader, MissingArgumentsAndAMissingFileReadNothing) {
    char out[8] = "keep";
    uint32_t size = sizeof out;
    const std::string missing = dir_.file("none.inf");
    EXPECT_EQ(ReadIniEntry("S", "K", out, &size, missing.c_str()), 0);
    EXPECT_EQ(ReadIniValue("S", "K", "dflt", out, sizeof out, missing.c_str()), 4u);
    EXPECT_STREQ(out, "dflt");
    // The default has overwritten the buffer. It is refilled so that the three refusals below can
    // be seen to leave it alone.
    std::strcpy(out, "keep");
    // A null section, default or path returns 0 without using the default; a null key is not among
    // them, as it asks for the key list.
    EXPECT_EQ(ReadIniValue(nullptr, "K", "d", out, sizeof out, missing.c_str()), 0u);
    EXPECT_EQ(ReadIniValue("S", "K", nullptr, out, sizeof out, missing.c_str()), 0u);
    EXPECT_EQ(ReadIniValue("S", "K", "d", out, sizeof out, nullptr), 0u);
    EXPECT_STREQ(out, "keep");
}

TEST(CodeMaps, MapTheSharedCodesAndTheRangeAndEverythingElseToTwo) {
    // Runs one step past 0x9400, the last code of the range, to cover its end.
    for (uint32_t classic = 0; classic <= 0x9500; ++classic) {
        uint32_t expected = 2;
        if (classic == 0 || classic == 1 || classic == 3 || classic == 4) expected = classic;
        if (classic >= 0x8000 && classic <= 0x9400 && classic % 0x100 == 0) {
            // 0x8400 is four steps of 0x100 into the range and gives 132; 0x9400 gives 148.
            expected = 128 + (classic - 0x8000) / 0x100;
        }
        ASSERT_EQ(MapSpellToSpellerCode(classic), expected) << classic;
    }
    for (uint32_t session = 0; session <= 151; ++session) {
        uint32_t expected = 2;
        if (session == 0 || session == 1 || session == 3 || session == 4) expected = session;
        if (session >= 128 && session <= 148) expected = 0x8000 + (session - 128) * 0x100;
        ASSERT_EQ(MapSpellerToSpellCode(session), expected) << session;
    }
    EXPECT_EQ(MapSpellerToSpellCode(5), 2u);
    EXPECT_EQ(MapSpellToSpellerCode(0x8400), 132u);
    EXPECT_EQ(MapSpellToSpellerCode(0x9500), 2u);
    // The high bits count too: 0x18400 must not be cut to 16 bits and taken for 0x8400.
    EXPECT_EQ(MapSpellToSpellerCode(0x10000 + 0x8400), 2u);
}

} // namespace

#include "engines/speller/bridge/spellingcomponents.h"

namespace {

TEST(SpellingComponents, RowsByLanguageAndGeneration) {
    struct Case {
        uint16_t language;
        int generation;
        const char* engine; // none: no codes
        const char* dictionary;
    };
    // 2070 and 3081 share their engine code with other languages, so it is the dictionary code
    // that proves the right row was taken.
    const Case cases[] = {
        {1049, 9, "CEF3839E23492D1109A00008F5B92110", "7DF3839E23492D1109A00008F5B92110"},
        {1049, 11, "926383E6C50A778428907699D9D70EAD", "284129329527B774C904386343A6F8E0"},
        {1049, 12, "926383E6C50A778428907699D9D70EAD", "284129329527B774C904386343A6F8E0"},
        {2070, 10, "CD52D49CB61E2D11FB950008F5B9AE8B", "D6C6DF27FD7D2D117B870008F5A40D05"},
        {3081, 9, "F3BE92CC2CB71D119A12000A9CE1A22A", "13608793E82C1D11FB5B000A9CF0828A"},
        {1036, 10, "5D5F721B7BEE8EC4DA5E526F139246D0", "89529A66F52EE824286E5D7280BF2B9C"},
        {3082, 11, nullptr, nullptr}, // no row
        {1049, 8, nullptr, nullptr},
        {1033, 13, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SpellingComponents codes{};
        const bool found = FindSpellingComponents(c.language, c.generation, &codes);
        ASSERT_EQ(found, c.engine != nullptr) << c.language << " " << c.generation;
        if (!found) continue;
        EXPECT_STREQ(codes.engine, c.engine);
        EXPECT_STREQ(codes.dictionary, c.dictionary);
    }
}

} // namespace
