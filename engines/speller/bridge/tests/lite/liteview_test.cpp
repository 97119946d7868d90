// spelllite's copy of the bridge library never uses the 64-bit registry view, whatever
// "Installing" says.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "testsupport/suiteregistration.h"

namespace {

// Filled by Record, the access mask of each registry open the observer reports.
std::vector<uint32_t> accesses;
void Record(uint32_t access) {
    accesses.push_back(access);
}

TEST(LiteView, NoOpenTakesTheSixtyFourBitView) {
    ASSERT_FALSE(BuildUsesRegistry64View());
    velt::test::SuiteRegistration registration(10);
    registration.Uninstall("C:\\Velt\\uninst.exe");
    // The setting that must have no effect here: 64 under "Installing", written before the reads
    // below.
    registration.Dword(HKEY_LOCAL_MACHINE, SuiteKey().c_str(), "Installing", 64);
    registration.UserDictionary("Alpha", 1049, 1, "C:\\u\\alpha.dic");
    ResetProductMajorVersionForTesting();
    SetConfigAccessObserver(Record);
    char text[kConfigTextSize];
    // The results are not the point; the two reads only have to make the library open keys while
    // Record listens.
    ASSERT_EQ(ReadUserDictionaryList(1049, text, sizeof text, true), 0u);
    ASSERT_EQ(ReadUserDictionaryPath("Alpha", text, sizeof text), 0u);
    SetConfigAccessObserver(nullptr);
    // Without this check, an observer that was never called would let the loop pass over an empty
    // list.
    ASSERT_GT(accesses.size(), 3u);
    for (uint32_t access : accesses)
        EXPECT_EQ(access & KEY_WOW64_64KEY, 0u) << access;
    ResetProductMajorVersionForTesting();
}

} // namespace
