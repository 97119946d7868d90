// Identifying the maker's modules and reading product versions, over DLLs whose version
// resources hold the cases.
#include "registry/win32/moduleversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "registry/tests/win32/regtest.h"
#include "registry/win32/testhooks.h"

namespace {

using regtest::FixturePath;

// One call of IsVeltModule: the file, the module name to ask for, and the answer expected.
struct MakerCase {
    const char* fixture;
    const char* expectedName; // none: any name
    int answer;
};

// An empty maker text counts as an answer: maker_emptyus.dll gives 0 although its next block names
// the maker. With a null name the maker alone decides; otherwise the original file name must match
// too, without regard to case.
TEST(ModuleVersion, TheFirstBlockThatAnswersDecidesTheMaker) {
    const MakerCase cases[] = {
        {"maker_caps.dll", nullptr, 1},        // capitals and further words
        {"maker_caps.dll", "wtsp61ms.dll", 1}, // the module name in capitals
        {"maker_caps.dll", "wtsp61ms.dl", 0},
        {"maker_short.dll", nullptr, 0},   // six letters of the word only
        {"maker_german.dll", nullptr, 0},  // a German block only
        {"maker_emptyus.dll", nullptr, 0}, // empty in the first block, the maker's in the next
        {"maker_noorig.dll", nullptr, 1},  // the Russian code page 1251 block
        {"maker_noorig.dll", "wtsp61ms.dll", 0}, // no "OriginalFilename"
        {"ver807.dll", nullptr, 0},
        {"missing.dll", nullptr, 0},
    };
    // The cases must come out the same with the normal buffer and with the fixed one.
    for (bool fallback : {false, true}) {
        ForceVersionFallbackBufferForTesting(fallback);
        for (const MakerCase& c : cases) {
            SCOPED_TRACE(std::string(c.fixture) + (fallback ? " (fixed buffer)" : ""));
            EXPECT_EQ(IsVeltModule(FixturePath(c.fixture).c_str(), c.expectedName), c.answer);
        }
    }
    // The switch outlives the test, so it is turned off by hand. Use no ASSERT while it is on,
    // because that would return before this line.
    ForceVersionFallbackBufferForTesting(false);
}

TEST(ModuleVersion, ReadsTheProductVersionOfTheCodePage1252Block) {
    char version[128];
    ASSERT_NE(GetModuleProductVersion(FixturePath("ver807.dll").c_str(), version, sizeof version),
              0);
    EXPECT_STREQ(version, "8.0.7");
    ASSERT_NE(GetModuleProductVersion(FixturePath("ver902.dll").c_str(), version, sizeof version),
              0);
    EXPECT_STREQ(version, "9.0.2");

    // The marker shows that failed reads leave the caller's buffer alone.
    std::strcpy(version, "kept");
    EXPECT_EQ(
        GetModuleProductVersion(FixturePath("veronlyus.dll").c_str(), version, sizeof version), 0);
    EXPECT_EQ(GetModuleProductVersion(FixturePath("missing.dll").c_str(), version, sizeof version),
              0);
    EXPECT_STREQ(version, "kept");
}

TEST(ModuleVersion, CutsALongVersionToTheBufferAndTerminatesIt) {
    // The array is two bytes longer than the 128 passed in. Index 127 takes the terminator, and
    // the 'x' at index 128 shows that nothing is written past the given size.
    char version[130];
    std::memset(version, 'x', sizeof version);
    ASSERT_NE(GetModuleProductVersion(FixturePath("verlong.dll").c_str(), version, 128), 0);
    EXPECT_EQ(std::strlen(version), 127u);
    EXPECT_EQ(std::string(version, 5), "11.0.");
    EXPECT_EQ(version[128], 'x');
}

TEST(ModuleVersion, TheFixedBufferTakesOnlyAResourceThatFits) {
    DWORD handle = 0;
    const std::string small = FixturePath("maker_caps.dll");
    const std::string large = FixturePath("verlong.dll");
    // The two files must lie on either side of 1024 bytes for this test to mean anything. The
    // large one is also shown to be recognised normally, so its 0 further down comes from the
    // fixed buffer.
    ASSERT_LT(GetFileVersionInfoSizeA(small.c_str(), &handle), 1024u);
    ASSERT_GT(GetFileVersionInfoSizeA(large.c_str(), &handle), 1024u);
    ASSERT_EQ(IsVeltModule(large.c_str(), nullptr), 1);

    ForceVersionFallbackBufferForTesting(true);
    EXPECT_EQ(IsVeltModule(small.c_str(), "WTSP61MS.DLL"), 1);
    EXPECT_EQ(IsVeltModule(large.c_str(), nullptr), 0);
    char version[128] = "kept";
    // A resource too large for the buffer is refused as a whole, not read in part, and the
    // caller's text stays.
    EXPECT_EQ(GetModuleProductVersion(large.c_str(), version, sizeof version), 0);
    EXPECT_STREQ(version, "kept");
    EXPECT_NE(GetModuleProductVersion(FixturePath("ver807.dll").c_str(), version, sizeof version),
              0);
    EXPECT_STREQ(version, "8.0.7");
    ForceVersionFallbackBufferForTesting(false);
}

} // namespace
