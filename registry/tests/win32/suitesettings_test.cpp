// The suite's per-language settings: the key layout, typed reads that fold failures into their
// defaults, and text and keys that are refused rather than cut.
#include "registry/win32/suitesettings.h"

#include <gtest/gtest.h>

#include <string>

#include "registry/tests/win32/regtest.h"

namespace {

// Sets no main executable path: the functions tested here are given host, version and language as
// arguments.
class SuiteSettings : public regtest::ScratchRegistryTest {};

TEST_F(SuiteSettings, QualityLivesUnderTheHyphenateToolKey) {
    EXPECT_EQ(ReadQuality("WINWORD", "7.0", 1049, 1), 1u);
    EXPECT_EQ(WriteQuality("WINWORD", "7.0", 1049, 2), 0);
    EXPECT_EQ(ReadQuality("WINWORD", "7.0", 1049, 1), 2u);
    // Read past the code under test, since ReadQuality and WriteQuality would agree with each
    // other even on a wrong key.
    EXPECT_EQ(regtest::GetDword(HKEY_LOCAL_MACHINE,
                                "SOFTWARE\\Tervalonic\\Velt\\1049\\Products\\WINWORD\\7.0\\"
                                "Hyphenate\\1049",
                                "Quality"),
              2u);
}

TEST_F(SuiteSettings, TypedReadersGiveTheirDefaultForOtherTypes) {
    const char* key = "SOFTWARE\\Tervalonic\\Velt\\1049\\Products\\WINWORD\\8.0\\Spelling\\1049";
    // Text where a DWORD belongs: the reader gives the caller's default, 5, and does not convert
    // the "1".
    regtest::SetString(HKEY_LOCAL_MACHINE, key, "Action", "1");
    EXPECT_EQ(ReadAction("WINWORD", "8.0", "Spelling", 1049, 5), 5u);
    EXPECT_EQ(WriteLearning("WINWORD", "8.0", 1049, 1), 0);
    EXPECT_EQ(ReadLearning("WINWORD", "8.0", 1049), 1u);
    EXPECT_EQ(WriteOriginalLid("WINWORD", "8.0", "Spelling", 1049, 1033), 0);
    EXPECT_EQ(ReadOriginalLid("WINWORD", "8.0", "Spelling", 1049), 1033u);
    EXPECT_EQ(ReadOriginalLid("WINWORD", "8.0", "Grammar", 1049), 0u);

    char text[32];
    EXPECT_EQ(ReadProductString("WINWORD", "8.0", "Spelling", 1049, "Learning", text, sizeof text),
              0u);
    EXPECT_EQ(WriteProductString("WINWORD", "8.0", "Spelling", 1049, "Name", "speller"), 0);
    // The count includes the ending zero: the seven letters of "speller" and one more make 8.
    EXPECT_EQ(ReadProductString("WINWORD", "8.0", "Spelling", 1049, "Name", text, sizeof text), 8u);
    EXPECT_STREQ(text, "speller");
}

// Language 0 takes the level out of the key, giving Velt\Options and not Velt\0\Options, for
// writing, reading and both deletions alike. The value is deleted first, so the key is empty when
// its turn comes.
TEST_F(SuiteSettings, LanguageZeroHasNoLanguageLevel) {
    const DWORD value = 3;
    EXPECT_EQ(WriteSuiteValue("Velt", "Options", nullptr, 0, "N", REG_DWORD, &value, 4), 0);
    EXPECT_EQ(regtest::GetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\Options", "N"),
              3u);
    DWORD read = 0;
    DWORD size = sizeof read;
    EXPECT_EQ(ReadSuiteValue("Velt", "Options", nullptr, 0, "N", &read, &size, nullptr), 0);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(DeleteSuiteValue("Velt", "Options", nullptr, 0, "N"), 0);
    EXPECT_EQ(DeleteSuiteKey("Velt", "Options", nullptr, 0, FALSE), 0);
    EXPECT_FALSE(regtest::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\Options"));
}

TEST_F(SuiteSettings, ReadsTheInstallationsVersionAndStartupDir) {
    const char* options = "SOFTWARE\\Tervalonic\\Velt\\1049\\Options";
    regtest::SetString(HKEY_LOCAL_MACHINE, options, "Version", "5.0");
    regtest::SetString(HKEY_LOCAL_MACHINE, options, "Velt startup dir", "C:\\Velt");
    char text[260];
    DWORD size = sizeof text;
    EXPECT_EQ(ReadSuiteVersion(text, &size, 1049), 0);
    EXPECT_STREQ(text, "5.0");
    // The size is passed by address and may have been changed by the call, so it is set to the
    // whole buffer again.
    size = sizeof text;
    EXPECT_EQ(ReadSuiteStartupDir(text, &size, 1049), 0);
    EXPECT_STREQ(text, "C:\\Velt");
    size = sizeof text;
    EXPECT_EQ(ReadSuiteStartupDir(text, &size, 1033), ERROR_FILE_NOT_FOUND);
}

TEST_F(SuiteSettings, RefusesUnterminatedTextThatFillsTheBuffer) {
    const char* options = "SOFTWARE\\Tervalonic\\Velt\\1049\\Options";
    const std::string full(16, 'd'); // 16 bytes without the zero byte the registry would count
    ASSERT_EQ(regtest::SetValue(HKEY_LOCAL_MACHINE, options, "Version", REG_SZ, full.data(), 16),
              0);
    char text[16];
    // Sixteen bytes of data fit the buffer, but the zero that must follow them does not, so the
    // call fails instead of returning text without an end. Seventeen bytes are just enough; roomy
    // starts uninitialised, so its zero has to come from the reader.
    DWORD size = sizeof text;
    EXPECT_EQ(ReadSuiteVersion(text, &size, 1049), ERROR_MORE_DATA);
    char roomy[17];
    size = sizeof roomy;
    EXPECT_EQ(ReadSuiteVersion(roomy, &size, 1049), 0);
    EXPECT_EQ(std::string(roomy), full);
}

TEST_F(SuiteSettings, RefusesAKeyTooLongToForm) {
    // One key name of 240 characters is within the registry's limit of 255; it is the whole path
    // that gets too long, with 39 characters up to "Products\" in front. Writers report this as a
    // code, readers fold it into their default, 9 or 0 below.
    const std::string host(240, 'H');
    EXPECT_EQ(WriteQuality(host.c_str(), "7.0", 1049, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ReadQuality(host.c_str(), "7.0", 1049, 9), 9u);
    char text[8];
    EXPECT_EQ(ReadProductString(host.c_str(), "7.0", "Spelling", 1049, "N", text, sizeof text), 0u);
    const std::string part(240, 'p');
    EXPECT_EQ(WriteSuiteValue("Velt", part.c_str(), nullptr, 1049, "N", REG_SZ, "x", 2),
              ERROR_INVALID_PARAMETER);
    // A path cut to fit could name some other key, and the delete would then hit that one.
    EXPECT_EQ(DeleteSuiteKey("Velt", part.c_str(), nullptr, 1049, TRUE), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(regtest::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\1049"));
}

} // namespace
