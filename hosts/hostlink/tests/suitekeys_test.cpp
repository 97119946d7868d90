// The suite's key texts, the Info block and the installation folder of the uninstall command:
// the layouts the other readers of these keys expect, and texts that do not fit left unwritten.
#include "hosts/hostlink/suitekeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hosts/hostlink/names.h"

namespace hostlink {
namespace {

TEST(SuiteKeys, EachKeyHasItsLayout) {
    // One buffer serves all the calls. Each result is asserted before the text is compared, so a
    // failed call cannot be judged by what an earlier one left behind.
    char out[kPathSize];
    ASSERT_EQ(GetProductVersionSubkey(6, out, sizeof out), 1);
    EXPECT_STREQ(out, "Velt\\6.0");
    // A two-digit major version is written in full, without padding or cutting.
    ASSERT_EQ(GetProductKey(10, out, sizeof out), 1);
    EXPECT_STREQ(out, "SOFTWARE\\Tervalonic\\Velt\\10.0");
    // The two "6.0" levels are independent: the first is the suite's version and the second the
    // application's.
    ASSERT_EQ(BuildAttachStateKey(6, "SENTINEL", "6.0", "Spelling", 1049, out, sizeof out), 1);
    EXPECT_STREQ(out, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Products\\SENTINEL\\6.0\\Spelling\\1049");
    ASSERT_EQ(BuildSuiteProofingKey(6, "Hyphenate", 1058, out, sizeof out), 1);
    EXPECT_STREQ(out, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Proofing Tools\\Hyphenate\\1058");
    // Language 0 leaves out the language level and also the backslash before it.
    ASSERT_EQ(BuildSuiteProofingKey(6, "Spelling", 0, out, sizeof out), 1);
    EXPECT_STREQ(out, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Proofing Tools\\Spelling");
    ASSERT_EQ(BuildSavedConnectionKey(6, "Grammar", 1049, out, sizeof out), 1);
    EXPECT_STREQ(out, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Saved connections\\Grammar\\1049\\Normal");
    ASSERT_EQ(BuildOptionsKey(6, 1049, out, sizeof out), 1);
    EXPECT_STREQ(out, "SOFTWARE\\Tervalonic\\Velt\\6.0\\Options\\1049");
    ASSERT_EQ(BuildSharedProofingEntryKey("Thesaurus", 1049, out, sizeof out), 1);
    EXPECT_STREQ(out, "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Thesaurus\\1049\\Normal");
    ASSERT_EQ(BuildUninstallVersionKey(6, out, sizeof out), 1);
    EXPECT_STREQ(out, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt\\6.0");
    ASSERT_EQ(FormatSavedByMarker(6, out, sizeof out), 1);
    EXPECT_STREQ(out, "Saved by Velt 6");
}

TEST(SuiteKeys, AKeyWithoutAllItsNamesOrTooLongIsNotFormed) {
    char out[kPathSize];
    // The id alone has as many characters as the buffer has bytes, so no key containing it can
    // fit.
    const std::string longId(kPathSize, 'A');
    struct Case {
        const char* id;
        const char* version;
        const char* tool;
    };
    const Case cases[] = {
        {nullptr, "6.0", "Spelling"},
        {"SENTINEL", "", "Spelling"},
        {"SENTINEL", "6.0", nullptr},
        {longId.c_str(), "6.0", "Spelling"},
    };
    for (const Case& c : cases) {
        // Set again for each case, because the call before has emptied the buffer. Without it, a
        // refusal that wrote nothing would pass too.
        std::strcpy(out, "sentinel");
        EXPECT_EQ(BuildAttachStateKey(6, c.id, c.version, c.tool, 1049, out, sizeof out), 0);
        EXPECT_STREQ(out, "");
    }
    std::strcpy(out, "sentinel");
    EXPECT_EQ(BuildSuiteProofingKey(6, nullptr, 1049, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // "Velt\6.0" has 8 characters and needs 9 bytes with its NUL, so this buffer is one byte
    // short.
    char small[8];
    EXPECT_EQ(GetProductVersionSubkey(6, small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

TEST(InfoBlock, HoldsIdVersionAndThreeTerminators) {
    char out[kPathSize];
    // The fill makes a write past the block visible, which the check after the text relies on.
    std::memset(out, 'x', sizeof out);
    uint32_t length = 0;
    ASSERT_EQ(WriteInfoBlock("SENTINEL", "6.0", out, sizeof out, &length), 1);
    EXPECT_EQ(length, 14u);
    // The explicit 14 is needed because the text contains NULs. The literal is split so that the 6
    // does not join the \0 before it, as \06 would be read as a single octal escape.
    EXPECT_EQ(std::string(out, length), std::string("SENTINEL\0"
                                                    "6.0\0\0",
                                                    14));
    EXPECT_EQ(out[length], 'x'); // nothing past the block
}

TEST(InfoBlock, ABlockOnePastTheBufferIsNotWritten) {
    char out[kPathSize];
    uint32_t length = 0;
    // 254 for the id, 3 for "6.0" and 3 terminators make 260, so the block ends on the buffer's
    // last byte.
    const std::string fits(kPathSize - 3 - 3, 'A'); // with "6.0" exactly 260 bytes
    ASSERT_EQ(WriteInfoBlock(fits.c_str(), "6.0", out, sizeof out, &length), 1);
    EXPECT_EQ(length, kPathSize);
    EXPECT_EQ(out[kPathSize - 1], 0);

    // The successful call above has overwritten the buffer, so the fill is renewed before the
    // refusal is checked.
    std::memset(out, 'x', sizeof out);
    // A value that no block here would produce, to show that a refusal leaves the length alone as
    // well. This differs from the key builders, which empty their output.
    length = 77;
    const std::string onePast(kPathSize - 3 - 3 + 1, 'A');
    EXPECT_EQ(WriteInfoBlock(onePast.c_str(), "6.0", out, sizeof out, &length), 0);
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(out[0], 'x');
}

TEST(UninstallFolder, KeepsTheProgramsFolderWithItsBackslash) {
    // In the second case the path ends at the closing quote, so the backslashes of the log file's
    // path do not count. A name without a folder, an empty pair of quotes and an empty command
    // each give length 0 and an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\Velt\\uninst.exe", "C:\\Program Files\\Velt\\"},
        {"\"C:\\Program Files\\Velt\\uninst.exe\" /u \"C:\\Other\\x.log\"",
         "C:\\Program Files\\Velt\\"},
        {"\"C:\\Velt\\uninst.exe", "C:\\Velt\\"}, // no closing quote: the rest is the path
        {"C:\\uninst.exe", "C:\\"},
        {"uninst.exe", ""},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto& [command, folder] : cases) {
        SCOPED_TRACE(command);
        char out[kPathSize] = "sentinel";
        EXPECT_EQ(UninstallFolderFromCommand(command, out, sizeof out), std::strlen(folder));
        EXPECT_STREQ(out, folder);
    }
    // The array has 9 bytes but the call is told 8, while "C:\Velt\" takes 8 characters and a NUL.
    // The buffer must come back empty, not holding a cut folder.
    char small[9] = "sentinel";
    EXPECT_EQ(UninstallFolderFromCommand("C:\\Velt\\u.exe", small, 8), 0u); // needs 9 bytes
    EXPECT_STREQ(small, "");
}

} // namespace
} // namespace hostlink
