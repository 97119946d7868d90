// The UTF-16 text and path helpers.
#include <gtest/gtest.h>

#include <string>

#include "base/widetext.h"

namespace {

// Drops the high byte of each unit, which loses nothing for the ASCII paths it is given; the
// result only labels failures in SCOPED_TRACE.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(WideText, CopyBytesToWideStopsAfterTheTerminator) {
    char16_t out[10];
    std::fill(std::begin(out), std::end(out), u'#');
    // The literal holds 41 E9 00 42: the count of 2 leaves the terminator out, 0x42 is not
    // reached, and 0xE9 must widen to 0x00E9 rather than sign-extend.
    EXPECT_EQ(CopyBytesToWide(out, "\x41\xE9\x00\x42", 10), 2u);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0xE9);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], u'#');
    EXPECT_EQ(CopyBytesToWide(out, "abc", 2), 2u);
    EXPECT_EQ(out[2], 0); // untouched from before: only two units were written
}

TEST(WideText, LastCharacters) {
    EXPECT_EQ(GetLastCharW(u"ab\\"), u'\\');
    EXPECT_EQ(GetLastCharW(u""), 0);
    EXPECT_EQ(GetLastCharW(nullptr), 0);
    const char16_t* text = u"a.b.c";
    EXPECT_EQ(FindLastCharW(text, u'.'), text + 3);
    // Asking for 0 finds the terminator itself, at offset 5 of this five-unit text, as wcsrchr
    // does.
    EXPECT_EQ(FindLastCharW(text, 0), text + 5);
    EXPECT_EQ(FindLastCharW(text, u'x'), nullptr);
}

TEST(WideText, SplitsPathsAsTheNarrowHelperDoes) {
    struct Case {
        std::u16string path, folder, name, extension;
    };
    // The folder keeps its last separator or colon and the extension its dot, so the three parts
    // joined give the path again. Only a dot after the last separator counts: a.b stays in the
    // folder.
    const Case cases[] = {
        {u"C:\\dir\\name.ext", u"C:\\dir\\", u"name", u".ext"},
        {u"C:name", u"C:", u"name", u""},
        {u"name", u"", u"name", u""},
        {u"C:\\a.b\\file", u"C:\\a.b\\", u"file", u""},
        {u"d/x.tar.gz", u"d/", u"x.tar", u".gz"},
        {u"\\\\srv\\share\\.profile", u"\\\\srv\\share\\", u"", u".profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        char16_t folder[260], name[260], extension[260];
        ASSERT_TRUE(SplitFilePathW(c.path.c_str(), folder, 260, name, 260, extension, 260));
        EXPECT_EQ(std::u16string(folder), c.folder);
        EXPECT_EQ(std::u16string(name), c.name);
        EXPECT_EQ(std::u16string(extension), c.extension);
    }
    char16_t small[4];
    EXPECT_FALSE(SplitFilePathW(u"C:\\dir\\name.ext", small, 4, nullptr, 0, nullptr, 0));
    EXPECT_EQ(small[0], 0);
    const std::u16string tooLong(260, u'a');
    // Every output is null here, so only the path's own length of 260 units can cause the refusal.
    EXPECT_FALSE(SplitFilePathW(tooLong.c_str(), nullptr, 0, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(SplitFilePathW(nullptr, nullptr, 0, nullptr, 0, nullptr, 0));
}

TEST(WideText, MakesAndRenamesPathsWithoutCuttingThem) {
    char16_t out[260];
    ASSERT_TRUE(MakeFilePathW(out, 260, u"C:\\dir", u"file", u"txt"));
    EXPECT_EQ(std::u16string(out), u"C:\\dir\\file.txt");
    ASSERT_TRUE(MakeFilePathW(out, 260, u"C:\\dir/", u"file", u".txt"));
    EXPECT_EQ(std::u16string(out), u"C:\\dir/file.txt");
    EXPECT_FALSE(MakeFilePathW(out, 8, u"C:\\dir", u"file", u"txt"));
    EXPECT_EQ(out[0], 0);

    // The backup name replaces the extension after the last separator only.
    char16_t path[260] = u"C:\\a.b\\file";
    ASSERT_NE(ReplaceFileExtensionW(path, 260, u".bak"), nullptr);
    EXPECT_EQ(std::u16string(path), u"C:\\a.b\\file.bak");
    char16_t dict[260] = u"C:\\u\\user.dic";
    ASSERT_NE(ReplaceFileExtensionW(dict, 260, u"bak"), nullptr);
    EXPECT_EQ(std::u16string(dict), u"C:\\u\\user.bak");
    ASSERT_NE(ReplaceFileExtensionW(dict, 260, nullptr), nullptr);
    EXPECT_EQ(std::u16string(dict), u"C:\\u\\user");
    // No room for the new name: refused, the path as it was.
    char16_t tight[12] = u"C:\\u\\user";
    // The path has 9 units; with .bak and the terminator it would need 14, and the array holds 12.
    EXPECT_EQ(ReplaceFileExtensionW(tight, 12, u".bak"), nullptr);
    EXPECT_EQ(std::u16string(tight), u"C:\\u\\user");
}

TEST(WideText, LowerCasesOnlyAscii) {
    char text[] = "ABC xyZ \xC0\xDF";
    EXPECT_EQ(LowerCaseAscii(text), text);
    EXPECT_STREQ(text, "abc xyz \xC0\xDF");
    EXPECT_EQ(AsciiToLower('Q'), 'q');
    // '[' is 0x5B, the code right after 'Z', and so checks the upper end of the range.
    EXPECT_EQ(AsciiToLower('['), '[');
}

} // namespace
