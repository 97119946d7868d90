// The viewer's command line: which token carries the word, and how its pairs decode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dictionaries/viewer/viewerargs.h"

namespace {

TEST(ViewerArguments, TheFirstLowerCaseWTokenCarriesTheWord) {
    const struct {
        const char* line;
        bool present;
        std::string word;
    } cases[] = {
        {"/w616263", true, "abc"},
        {"-w616263", true, "abc"},
        {"w616263", true, "abc"},
        {"   /w616263   ", true, "abc"},
        {"/W616263", false, ""}, // only a lower-case 'w'
        {"x /w616263", true, "abc"},
        {"/q /w616263", true, "abc"},
        {"/w6162 /w6364", true, "ab"}, // tokens after the word token are ignored
        {"/w 616263", false, ""},      // the digits belong to the 'w' token
        {"/w61G2", true, "a\x02"},     // G counts as zero
        {"/w616", true, "a`"},         // a final digit is a high half
        {"/w0061", true, ""},          // present, but empty before its first zero byte
        {"/w", false, ""},
        {"/wE0EEF0", true, "\xE0\xEE\xF0"}, // code page 1251 bytes, upper or lower digits
        {"/we0eef0", true, "\xE0\xEE\xF0"},
        {"/w20", true, " "},
        {"", false, ""},
        {"    ", false, ""},
        {"/ w61", true, "a"}, // a lone '/' is an empty token
        {"//w61", false, ""}, // one prefix only: the token is "/w61"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        char word[kWordBufferSize];
        std::memset(word, 'X', sizeof word);
        EXPECT_EQ(ParseWordArgument(c.line, word), c.present);
        EXPECT_EQ(std::string(word), c.word);
    }
}

TEST(ViewerArguments, ALongTokenStaysInsideTheBuffers) {
    // The token keeps 1,023 characters: the 'w' and 511 pairs.
    const std::string line = "/w" + std::string(2000, '4');
    char word[kWordBufferSize];
    ASSERT_TRUE(ParseWordArgument(line.c_str(), word));
    EXPECT_EQ(std::string(word), std::string(511, 'D'));

    char token[8];
    ASSERT_TRUE(GetArgument("abcdefghijkl next", 0, token, sizeof token));
    EXPECT_STREQ(token, "abcdefg");
    ASSERT_TRUE(GetArgument("abcdefghijkl next", 1, token, sizeof token));
    EXPECT_STREQ(token, "next");
    EXPECT_FALSE(GetArgument("abcdefghijkl next  ", 2, token, sizeof token));
    EXPECT_STREQ(token, "");
}

} // namespace
