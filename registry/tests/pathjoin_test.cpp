// Joining and resolving paths: the cases the host-family routines meet, and the refusals that
// keep a cut path from naming another file.
#include "registry/pathjoin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// size is the capacity told to JoinPath; the real buffer has 260 characters in each case, so a
// write past the told size stays within it.
struct JoinCase {
    const char* directory;
    const char* file;
    uint32_t size;
    const char* expected; // none: refused
};

// A closing backslash is not doubled, and an empty file name still leaves one at the end of the
// directory.
TEST(JoinPath, JoinsWithOneBackslashAndRefusesWhatDoesNotFit) {
    const JoinCase cases[] = {
        {"C:\\Dir\\", "file.dll", 260, "C:\\Dir\\file.dll"},
        {"C:\\Dir", "file.dll", 260, "C:\\Dir\\file.dll"},
        {"C:\\Dir", "file.dll", 16, "C:\\Dir\\file.dll"}, // 15 characters and the terminator
        {"C:\\Dir", "file.dll", 15, nullptr},
        {"C:\\Dir\\", "file.dll", 15, nullptr},
        {"C:\\Dir", "", 260, "C:\\Dir\\"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " + " + c.file + " in " + std::to_string(c.size));
        char out[260];
        // Filled with x, so an output left untouched by a refusal cannot pass for an emptied one.
        std::memset(out, 'x', sizeof out);
        const char* answer = JoinPath(c.directory, c.file, out, c.size);
        if (c.expected) {
            ASSERT_EQ(answer, out);
            EXPECT_STREQ(out, c.expected);
        } else {
            EXPECT_EQ(answer, nullptr);
            EXPECT_STREQ(out, "");
        }
    }
}

// The second call starts from the 14 characters of the first result; with a backslash and 30 more
// they pass the 32 of the buffer. A refusal in place also costs the caller its directory text.
TEST(JoinPath, JoinsInPlaceWhenTheDirectoryIsTheOutput) {
    char buffer[32] = "C:\\Tools";
    EXPECT_EQ(JoinPath(buffer, "x.lex", buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "C:\\Tools\\x.lex");
    EXPECT_EQ(JoinPath(buffer, "a-name-far-too-long-to-fit.lex", buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");
}

struct ResolveCase {
    const char* base;
    const char* relative;
    uint32_t size;
    const char* expected; // none: refused
};

// Each leading ".." takes one level off the base: "C:\A\B\C" loses C and B before "X\y.dll" is
// added. A relative path that begins with a backslash keeps only the drive part, and "..." counts
// as an ordinary name.
TEST(ResolveRelativePath, ClimbsForDotDotOnlyAndRefusesWhatDoesNotFit) {
    // The last case has 12 characters for size 12, which leaves no room for the terminator.
    const ResolveCase cases[] = {
        {"C:\\A\\B\\C", "..\\..\\X\\y.dll", 260, "C:\\A\\X\\y.dll"},
        {"C:\\A\\B", "\\X\\y.dll", 260, "C:\\X\\y.dll"},
        {"C:\\A\\B", ".\\y.dll", 260, "C:\\A\\B\\y.dll"}, // "." stays at its level
        {"C:\\A", "..\\..\\x.dll", 260, "C:\\x.dll"},     // never above the drive part
        {"C:\\A\\B\\", "..\\y.dll", 260, "C:\\A\\y.dll"}, // a closing backslash is no level
        {"C:\\A\\B", ".\\..\\.\\y.dll", 260, "C:\\A\\y.dll"},
        {"C:\\A\\B", "y.dll", 260, "C:\\A\\B\\y.dll"},
        {"C:\\A\\B", "Sub\\..\\y.dll", 260, "C:\\A\\B\\Sub\\..\\y.dll"}, // only leading steps
        {"C:\\A\\B", "...\\y.dll", 260, "C:\\A\\B\\...\\y.dll"},
        {"C:\\A\\B", "..\\y.dll", 11, "C:\\A\\y.dll"}, // 10 characters and the terminator
        {"C:\\A\\B", "..\\y.dll", 10, nullptr},
        {"C:\\A\\B", "y.dll", 12, nullptr},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.relative + " in " + std::to_string(c.size));
        char out[260];
        std::memset(out, 'x', sizeof out);
        const int answer = ResolveRelativePath(c.base, c.relative, out, c.size);
        // The answer is 1 or 0 here, where JoinPath answers the output or null.
        EXPECT_EQ(answer, c.expected ? 1 : 0);
        EXPECT_STREQ(out, c.expected ? c.expected : "");
    }
}

// The base must be shortened before the rest is written over it in the same buffer.
TEST(ResolveRelativePath, ResolvesInPlaceWhenTheBaseIsTheOutput) {
    char buffer[260] = "C:\\Corel\\Config";
    EXPECT_EQ(ResolveRelativePath(buffer, "..\\Programs", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "C:\\Corel\\Programs");
}

} // namespace
