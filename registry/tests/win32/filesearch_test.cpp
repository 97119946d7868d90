// The tree search for the folder that holds a file, over temporary trees.
#include "registry/win32/filesearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/writers/scratch.h"

namespace {

namespace fs = std::filesystem;

// Touch and Folder build a tree below the scratch folder, and Search runs the search over it. The
// buffer carries the start folder in and the found folder out, so the tests compare its text with
// Root.
class FileSearch : public ::testing::Test {
protected:
    // The scratch folder as an 8.3 path, the form the search compares against.
    std::string Root() {
        // The length answered on success leaves out the terminator, so it is the length of the
        // string; 0 means that the call failed.
        char shortPath[MAX_PATH];
        const DWORD length =
            GetShortPathNameA(scratch_.path().string().c_str(), shortPath, sizeof shortPath);
        EXPECT_GT(length, 0u);
        return std::string(shortPath, length);
    }
    // Makes the folders above the file too, so a test can name a deep file alone.
    void Touch(const std::string& relative) {
        const fs::path file = scratch_.path() / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    void Folder(const std::string& relative) { fs::create_directories(scratch_.path() / relative); }

    // Runs the search from the root in a buffer of the size; answers the buffer's text.
    std::string Search(const char* file, int* found, uint32_t size = MAX_PATH) {
        char buffer[MAX_PATH];
        std::snprintf(buffer, sizeof buffer, "%s", Root().c_str());
        WIN32_FIND_DATAA record;
        *found = FindFileInTree(&record, buffer, size, file);
        return buffer;
    }

    velt::test::ScratchDir scratch_;
};

// The folder ccc holds a file of another name, so a folder counts only by the file asked for.
TEST_F(FileSearch, FindsAFileTwoLevelsDown) {
    Folder("aaa\\bbb");
    Folder("ccc");
    Touch("ccc\\other.dll");
    Touch("aaa\\bbb\\target.dll");
    int found = 0;
    EXPECT_EQ(Search("target.dll", &found), Root() + "\\aaa\\bbb");
    EXPECT_EQ(found, 1);
}

// A folder's own files come before its subfolders, so the copy in sub is not reached.
TEST_F(FileSearch, TakesTheCopyAtTheTopFirst) {
    Touch("target.dll");
    Touch("sub\\target.dll");
    int found = 0;
    EXPECT_EQ(Search("target.dll", &found), Root());
    EXPECT_EQ(found, 1);
}

// The buffer must hold the start folder again after the whole tree was walked in vain.
TEST_F(FileSearch, GivesTheStartBackOnAMiss) {
    Touch("one\\two\\else.dll");
    Folder("three");
    int found = 1;
    EXPECT_EQ(Search("target.dll", &found), Root());
    EXPECT_EQ(found, 0);
}

TEST_F(FileSearch, PassesOverALevelTooLongForTheBuffer) {
    Touch("aaaaaaaa\\target.dll");
    Touch("b\\target.dll");
    // Room for the root, "\b\target.dll" and the terminator, not for "\aaaaaaaa\target.dll".
    const uint32_t size = static_cast<uint32_t>(Root().size() + 14);
    // "\b\target.dll" takes 13 characters and the terminator one, which gives the 14 above. A
    // folder that does not fit is skipped and does not end the search.
    int found = 0;
    EXPECT_EQ(Search("target.dll", &found, size), Root() + "\\b");
    EXPECT_EQ(found, 1);
    int again = 1;
    // One character less shuts out b as well, so the result is an ordinary miss.
    EXPECT_EQ(Search("target.dll", &again, size - 1), Root());
    EXPECT_EQ(again, 0);
}

// Needs a volume that makes 8.3 names. The expected path is asked from Windows, because the file
// system chooses the short name.
TEST_F(FileSearch, EntersALongNamedFolderByItsShortName) {
    Touch("A folder with a long name\\target.dll");
    int found = 0;
    const std::string where = Search("target.dll", &found);
    ASSERT_EQ(found, 1);
    char shortPath[MAX_PATH];
    const std::string longPath = (scratch_.path() / "A folder with a long name").string();
    const DWORD length = GetShortPathNameA(longPath.c_str(), shortPath, sizeof shortPath);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(where, std::string(shortPath, length));
    EXPECT_EQ(where.find(' '), std::string::npos);
}

// The first subdirectory must be "only", although the pattern also meets ".", ".." and file.txt.
TEST_F(FileSearch, SubdirectorySearchSkipsFilesAndDots) {
    Touch("file.txt");
    Folder("only");
    char buffer[MAX_PATH];
    std::snprintf(buffer, sizeof buffer, "%s", Root().c_str());
    WIN32_FIND_DATAA record;
    HANDLE search = FindFirstSubdirectory(&record, buffer, sizeof buffer);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(record.cFileName, "only");
    // The search pattern must be gone from the buffer again, since the caller goes on using it as
    // the folder.
    EXPECT_STREQ(buffer, Root().c_str());
    // FindNextFileA first steps past "only"; whichever of the two calls fails, no further folder
    // is there.
    EXPECT_EQ(FindNextFileA(search, &record) && FindNextSubdirectory(search, &record), false);
    EXPECT_NE(CloseFileSearch(search), FALSE);
    EXPECT_EQ(CloseFileSearch(INVALID_HANDLE_VALUE), FALSE);
    // Without room for "\*.*" and an 8.3 name no search starts.
    EXPECT_EQ(FindFirstSubdirectory(&record, buffer, uint32_t(Root().size() + 13)),
              INVALID_HANDLE_VALUE);
}

} // namespace
