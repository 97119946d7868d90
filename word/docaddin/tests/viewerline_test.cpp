// The viewer's command line over a table of texts, and the window of a long word around the
// caret.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/cp1251text.h"
#include "word/docaddin/viewerline.h"

namespace {

constexpr const char* kViewer = "C:\\Program Files\\Velt\\lexviewer.exe";
// The path contains a blank, so it must be quoted. The digits follow "/w" directly, with no blank
// between.
const std::string kPrefix = std::string("\"") + kViewer + "\" /w";

std::string Line(const std::string& text, const char* viewer = kViewer) {
    // The 16 extra bytes lie outside the room passed to the call, so the X behind the field shows
    // any write past it.
    char line[kCommandLineRoom + 16];
    std::memset(line, 'X', sizeof line);
    EXPECT_EQ(BuildViewerCommandLine(viewer, text.data(), text.size(), line, kCommandLineRoom),
              VELT_OK);
    EXPECT_EQ(line[kCommandLineRoom], 'X'); // nothing beyond the field
    return line;
}

TEST(ViewerLineTest, EachByteBecomesTwoDigitsBehindTheQuotedViewer) {
    struct Case {
        std::string text;
        std::string digits;
    };
    for (const Case& c : {
             Case{velt::test::Cp1251("домом"), "e4eeeceeec"}, // five letters, ten digits
             Case{velt::test::Cp1251("дом"), "e4eeec"},
             Case{"a b", "612062"},                    // a blank gives 20
             Case{"a\tb", "610962"},                   // a tab 09, with its leading zero
             Case{"one\r\ntwo", "6f6e6574776f"},       // CR and LF are skipped
             Case{std::string("\x01\x0f", 2), "010f"}, // never "1f": the viewer reads pairs
             Case{"", ""},
         }) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(Line(c.text), kPrefix + c.digits);
    }
}

TEST(ViewerLineTest, ALongTextIsCutAtAWholeByteWithinTheField) {
    // Written out in full, 253 bytes would need 506 digits.
    const std::string text(253, static_cast<char>(0xE0)); // 300 selected characters windowed
    const std::string line = Line(text);
    ASSERT_LE(line.size(), kCommandLineRoom - 1);
    const size_t digits = line.size() - kPrefix.size();
    EXPECT_EQ(digits % 2, 0u);
    // Dividing by 2 and multiplying again rounds down to whole pairs: with 9 places left, 8 digits
    // are written. One place is kept for the terminator.
    EXPECT_EQ(digits, (kCommandLineRoom - 1 - kPrefix.size()) / 2 * 2);
    EXPECT_EQ(line.substr(kPrefix.size(), 4), "e0e0");
}

TEST(ViewerLineTest, AViewerPathWithoutRoomForItsSwitchGivesNoLine) {
    // Two quotes and the three characters of " /w" bring this path to exactly kCommandLineRoom,
    // which leaves no place for the terminator.
    const std::string viewer(kCommandLineRoom - 5, 'v'); // one short of quotes and " /w"
    char line[kCommandLineRoom] = "left";
    EXPECT_EQ(BuildViewerCommandLine(viewer.c_str(), "ab", 2, line, sizeof line), VELT_E_TOO_LONG);
    // The old content is cleared on failure, so a caller never finds a stale line.
    EXPECT_STREQ(line, "");
    const std::string fits(kCommandLineRoom - 6, 'v');
    // One character less just fits. No digit has room then, and the call still succeeds with the
    // bare switch.
    EXPECT_EQ(Line("ab", fits.c_str()), "\"" + fits + "\" /w");
    EXPECT_EQ(BuildViewerCommandLine(nullptr, "ab", 2, line, sizeof line), VELT_E_BAD_ARGUMENT);
}

TEST(CaretWindowTest, ALongWordGives253CharactersAroundTheCaret) {
    struct Case {
        const char* name;
        TextSpan word;
        int32_t caret;
        TextSpan expected;
    };
    // The window starts 127 before the caret and is 253 long: caret 500 gives 373 to 626. At an
    // edge it is shifted, not shortened: caret 200 in {0, 300} would end at 326, so it moves back
    // to 47 to 300. A word of 254 characters is still kept whole.
    for (const Case& c : {
             Case{"short word kept", {10, 264}, 200, {10, 264}},
             Case{"far from both edges", {0, 1000}, 500, {373, 626}},
             Case{"near the end", {0, 300}, 200, {47, 300}},
             Case{"near the start", {100, 400}, 227, {100, 353}},
             Case{"at the start", {100, 400}, 100, {100, 353}},
         }) {
        SCOPED_TRACE(c.name);
        const TextSpan got = CaretWindow(c.word, c.caret);
        EXPECT_EQ(got.start, c.expected.start);
        EXPECT_EQ(got.end, c.expected.end);
        if (c.word.Length() > kViewerLongText) {
            EXPECT_EQ(got.Length(), kViewerWindow);
            EXPECT_TRUE(got.start <= c.caret && c.caret <= got.end);
        }
    }
    // A selection has no caret to centre on, so a long one keeps its first 253 characters: 5 + 253
    // = 258. One of 254 stays whole.
    EXPECT_EQ(SelectionWindow({5, 305}).end, 258);
    EXPECT_EQ(SelectionWindow({5, 259}).end, 259);
}

} // namespace
