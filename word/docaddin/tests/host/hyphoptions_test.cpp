// The hyphenate dialog's settings under "SOFTWARE\Tervalonic\Velt WLL\HyphAll": the defaults, the
// stored values, a stored mark that would take the user's own hyphens, and a save read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/suiteregistration.h"
#include "word/docaddin/win32/hyphall.h"

namespace {

constexpr const char* kKey = "SOFTWARE\\Tervalonic\\Velt WLL\\HyphAll";

// Calls the static LoadOptions and SaveOptions directly, so no Word stand and no loaded
// docaddin.wll are needed.
class HyphOptionsStore : public ::testing::Test {
protected:
    void SetUp() override { registration.Key(HKEY_LOCAL_MACHINE, kKey); }
    std::string Stored(const char* name) {
        char text[260] = {};
        DWORD size = sizeof text;
        // RegGetValueA returns nonzero for a missing value and also for one of another type, so
        // "(none)" would also reveal a "LID" written as a number.
        if (RegGetValueA(HKEY_LOCAL_MACHINE, kKey, name, RRF_RT_REG_SZ, nullptr, text, &size))
            return "(none)";
        return text;
    }
    DWORD StoredNumber(const char* name) {
        DWORD value = 0;
        DWORD size = sizeof value;
        // A failed read gives 0xFFFFFFFF, so a missing value is not mistaken for a stored 0.
        if (RegGetValueA(HKEY_LOCAL_MACHINE, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size))
            return 0xFFFFFFFF;
        return value;
    }
    velt::test::SuiteRegistration registration;
};

TEST_F(HyphOptionsStore, DefaultsAndStoredValues) {
    HyphOptions options;
    EXPECT_EQ(CHyphAll::LoadOptions(&options), 1);
    EXPECT_EQ(options.quality, kQualityBook);
    EXPECT_EQ(options.options, 3u);
    EXPECT_EQ(options.language, 0);
    EXPECT_EQ(std::string(options.mark), "\x1F");

    registration.Dword(HKEY_LOCAL_MACHINE, kKey, "Quality", 2);
    registration.Dword(HKEY_LOCAL_MACHINE, kKey, "Options", 1);
    registration.String(HKEY_LOCAL_MACHINE, kKey, "LID", "1058");
    // The first entry is the mark in use and the rest are remembered ones, so "~ 31" gives '~'.
    registration.String(HKEY_LOCAL_MACHINE, kKey, "Symbols", "~ 31");
    EXPECT_EQ(CHyphAll::LoadOptions(&options), 1);
    EXPECT_EQ(options.quality, kQualityNewspaper);
    EXPECT_EQ(options.options, 1u);
    EXPECT_EQ(options.language, 1058);
    EXPECT_EQ(std::string(options.mark), "~");

    // A language given keeps itself; a stored hyphen as the mark gives the default.
    options.language = 1049;
    // "045" is code 45, the hyphen. It is refused, and the '~' after it is not tried instead: mark
    // and list both fall back to 31.
    registration.String(HKEY_LOCAL_MACHINE, kKey, "Symbols", "045 ~");
    EXPECT_EQ(CHyphAll::LoadOptions(&options), 1);
    EXPECT_EQ(options.language, 1049);
    EXPECT_EQ(std::string(options.mark), "\x1F");
    EXPECT_STREQ(options.symbols, "31");
}

TEST_F(HyphOptionsStore, ASaveIsReadBack) {
    HyphOptions options;
    ASSERT_EQ(CHyphAll::LoadOptions(&options), 1); // "31" remembered
    options.language = 1049;
    options.quality = kQualityNewspaper;
    options.options = 2;
    // The second argument is the text as typed. It becomes the mark and goes to the front of the
    // remembered list, so "31" turns into "~ 31".
    EXPECT_EQ(CHyphAll::SaveOptions(&options, "~"), 1);
    EXPECT_EQ(std::string(options.mark), "~");
    EXPECT_EQ(StoredNumber("Quality"), 2u);
    EXPECT_EQ(StoredNumber("Options"), 2u);
    EXPECT_EQ(Stored("LID"), "1049");
    EXPECT_EQ(Stored("Symbols"), "~ 31");

    // A fresh object, so the values can only have come from the registry.
    HyphOptions again;
    ASSERT_EQ(CHyphAll::LoadOptions(&again), 1);
    EXPECT_EQ(again.language, 1049);
    EXPECT_EQ(again.quality, kQualityNewspaper);
    EXPECT_EQ(again.options, 2u);
    EXPECT_EQ(std::string(again.mark), "~");

    // Back to the default code: 31 first, the tilde still remembered.
    EXPECT_EQ(CHyphAll::SaveOptions(&again, "31"), 1);
    EXPECT_EQ(Stored("Symbols"), "31 ~");
    EXPECT_EQ(std::string(again.mark), "\x1F");
}

} // namespace
