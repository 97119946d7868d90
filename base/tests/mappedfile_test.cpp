// The mapped file: the byte sum of a whole file, partial sums and searches cut at its end, and
// the files it does not map (missing, empty, a folder), leaving nothing open.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/mappedfile.h"
#include "store/writers/scratch.h"

namespace {

TEST(MappedFile, SumsAndSearchesTheWholeFileWithinItsEnd) {
    velt::test::ScratchDir dir;
    const std::string path = dir.file("bytes.bin");
    std::string bytes(70000, '\0');
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
        sum += static_cast<uint8_t>(bytes[i]);
    }
    bytes.replace(65000, 6, "ELLIPS");
    sum = 0;
    for (const char c : bytes)
        sum += static_cast<uint8_t>(c);
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    CMappedFile file;
    ASSERT_TRUE(file.Open(path.c_str(), false));
    EXPECT_EQ(file.GetSize(), bytes.size());
    EXPECT_EQ(file.ByteSum(), sum);
    EXPECT_EQ(file.PartialByteSum(0, 2), 3u + 10u);
    EXPECT_EQ(file.PartialByteSum(69999, 100),
              static_cast<uint8_t>(bytes[69999])); // cut at the end
    EXPECT_EQ(file.PartialByteSum(70000, 1), 0u);
    const uint8_t text[] = {'E', 'L', 'L', 'I', 'P', 'S'};
    EXPECT_EQ(file.Find(text, sizeof text, 0), 65000);
    EXPECT_EQ(file.Find(text, sizeof text, 65001), -1);
    // A second open of the same object maps the file again.
    ASSERT_TRUE(file.Open(path.c_str(), false));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.ByteSum(), 0u);
}

TEST(MappedFile, MissingEmptyAndFolderPathsDoNotMap) {
    velt::test::ScratchDir dir;
    const std::string empty = dir.file("empty.bin");
    std::ofstream(empty, std::ios::binary).flush();
    for (const std::string& path : {dir.file("missing.bin"), empty, dir.file("")}) {
        SCOPED_TRACE(path);
        CMappedFile file;
        EXPECT_FALSE(file.Open(path.c_str(), false));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetSize(), 0u);
    }
    CMappedFile none;
    EXPECT_FALSE(none.Open(nullptr, false));
}

} // namespace
