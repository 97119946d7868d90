/*
 * Checks how a platform number and major version turn into API flags and system traits. The
 * detections take their version query as a parameter, so most tests pass a fake that hands out a
 * shared global record; the fixture resets that record, the answer switch and the call counter
 * before each test. The last test asks the real system and reads the process-wide state instead.
 */
#include "base/systraits.h"

#include <gtest/gtest.h>

namespace {

// The version record the detections of a test read.
OsVersionRecord g_record;
bool g_answers = true;
int g_asked = 0;

// Counts the call before it can fail, so refused queries are counted too. On failure the record is
// left unwritten.
bool FakeVersion(OsVersionRecord* record) {
    ++g_asked;
    if (!g_answers) return false;
    *record = g_record;
    return true;
}

class SystemTraitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_record = OsVersionRecord{};
        g_answers = true;
        g_asked = 0;
    }

    // Call before a detection; the record's other fields keep the values from SetUp.
    void System(uint32_t platformId, uint32_t major) {
        g_record.platformId = platformId;
        g_record.majorVersion = major;
    }
};

// The flags ansi and wide are checked against DetectOsPlatform, the remaining fields against
// DetectOsVersionTraits.
struct TraitsCase {
    uint32_t platformId;
    uint32_t major;
    bool ansi;
    bool wide;
    int32_t level;
    int32_t unicode;
    int32_t nt;
    bool ntLevel6;
    int32_t win9x;
};

TEST_F(SystemTraitsTest, EveryRowOfBothTables) {
    const TraitsCase cases[] = {
        {2, 0, true, true, 3, 1, 1, false, 0},   // below every pair: the first pair
        {2, 3, true, true, 3, 1, 1, false, 0},   // NT 3.x
        {2, 4, true, true, 5, 1, 1, false, 0},   // NT 4
        {2, 5, true, true, 6, 1, 1, true, 0},    // Windows 2000 / XP
        {2, 6, true, true, 6, 1, 1, true, 0},    // above every pair: the last pair
        {2, 10, true, true, 6, 1, 1, true, 0},   // Windows 10
        {1, 0, true, false, 4, 0, 0, false, 1},  // Windows 95
        {1, 4, true, false, 4, 0, 0, false, 1},  // Windows 98/Me
        {0, 3, true, false, 2, 0, 0, false, 0},  // Win32s
        {3, 5, false, true, 0, 0, 0, false, 0},  // Windows CE: no traits row
        {7, 10, true, false, 0, 0, 0, false, 0}, // unknown platform: the defaults
    };
    for (const TraitsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.platformId << " major " << c.major);
        System(c.platformId, c.major);
        // Both records are new for each row. Traits already detected would keep the previous row's
        // values.
        PlatformFlags flags;
        DetectOsPlatform(flags, FakeVersion);
        EXPECT_EQ(flags.ansiUsable, c.ansi);
        EXPECT_EQ(flags.wideUsable, c.wide);
        OsTraits traits;
        DetectOsVersionTraits(traits, FakeVersion);
        // Detected means the query was answered, not that a row matched: platforms 3 and 7 set it
        // with level 0.
        EXPECT_TRUE(traits.detected);
        EXPECT_EQ(traits.windowsLevel, c.level);
        EXPECT_EQ(traits.unicodeCapable, c.unicode);
        EXPECT_EQ(traits.nt, c.nt);
        // Level 6 starts at major version 5, so platform 2 with major 5 passes although its major
        // number is lower than 6.
        EXPECT_EQ(IsNtLevel6OrLater(traits), c.ntLevel6);
        EXPECT_EQ(traits.win9x, c.win9x);
        EXPECT_EQ(IsWin9xFamily(traits), c.win9x != 0);
        EXPECT_EQ(IsNtFamily(traits), c.nt != 0);
    }
}

TEST_F(SystemTraitsTest, RecordsBeforeDetection) {
    PlatformFlags flags;
    EXPECT_TRUE(flags.ansiUsable);
    EXPECT_FALSE(flags.wideUsable);
    OsTraits traits;
    EXPECT_FALSE(traits.detected);
    EXPECT_EQ(traits.windowsLevel, 0);
    EXPECT_FALSE(IsNtLevel6OrLater(traits));
}

TEST_F(SystemTraitsTest, FailedVersionQueryChangesNothingAndIsAskedAgain) {
    g_answers = false;
    PlatformFlags flags;
    // The reverse of the defaults, so that a failed query which reset the flags would be noticed.
    flags.ansiUsable = false;
    flags.wideUsable = true;
    DetectOsPlatform(flags, FakeVersion);
    EXPECT_FALSE(flags.ansiUsable);
    EXPECT_TRUE(flags.wideUsable);

    OsTraits traits;
    DetectOsVersionTraits(traits, FakeVersion);
    EXPECT_FALSE(traits.detected);
    EXPECT_EQ(traits.windowsLevel, 0);

    // The failure left detected false, so the next call asks again and finds level 5 for major 4.
    g_answers = true;
    System(2, 4);
    DetectOsVersionTraits(traits, FakeVersion);
    EXPECT_TRUE(traits.detected);
    EXPECT_EQ(traits.windowsLevel, 5);
}

TEST_F(SystemTraitsTest, TraitsAreDecidedOnce) {
    System(2, 4);
    OsTraits traits;
    DetectOsVersionTraits(traits, FakeVersion);
    ASSERT_EQ(traits.windowsLevel, 5);
    // If it were read, this record would give level 4 and nt 0.
    System(1, 4);
    DetectOsVersionTraits(traits, FakeVersion);
    EXPECT_EQ(g_asked, 1); // the second call does not even ask
    EXPECT_EQ(traits.windowsLevel, 5);
    EXPECT_EQ(traits.nt, 1);
}

// A null query leaves the defaults in place.
TEST_F(SystemTraitsTest, NoSourceIsAFailedQuery) {
    PlatformFlags flags;
    DetectOsPlatform(flags, nullptr);
    EXPECT_FALSE(flags.wideUsable);
    OsTraits traits;
    DetectOsVersionTraits(traits, nullptr);
    EXPECT_FALSE(traits.detected);
}

// Natively and under Wine alike the library runs on a current NT system.
TEST(SystemTraitsProcess, CurrentNtSystem) {
    OsVersionRecord record;
    ASSERT_TRUE(VeltGetOsVersion(&record));
    EXPECT_EQ(record.platformId, 2u);
    EXPECT_GE(record.majorVersion, 6u);
    EXPECT_FALSE(VeltGetOsVersion(nullptr));

    EXPECT_TRUE(HasAnsiApi());
    EXPECT_TRUE(HasWideApi());
    // Newer major versions stop at the last pair of the table, so 10 also gives 6.
    EXPECT_EQ(GetWindowsLevel(), 6);
    EXPECT_TRUE(IsUnicodeSystem());
    EXPECT_TRUE(IsNtLevel6OrLater());
    EXPECT_FALSE(IsWin9xFamily());
    EXPECT_TRUE(IsNtFamily());

    // Running the start-up steps again changes nothing.
    DetectOsPlatform();
    DetectOsVersionTraits();
    EXPECT_TRUE(HasWideApi());
    EXPECT_EQ(GetWindowsLevel(), 6);
}

} // namespace
