// The suite's key names: levels that are given, the language level, and keys too long to form.
#include "registry/suitekey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A level that is null or empty drops out together with its backslash, so no key gets a doubled
// one. Without levels the suite's root key remains.
TEST(SuiteKey, JoinsTheGivenLevels) {
    char key[kRegistryKeySize];
    EXPECT_EQ(BuildSuiteKey(key, sizeof key, "Velt", "1049", "Options", nullptr), key);
    EXPECT_STREQ(key, "SOFTWARE\\Tervalonic\\Velt\\1049\\Options");
    EXPECT_EQ(BuildSuiteKey(key, sizeof key, "Velt", "", "Options", ""), key);
    EXPECT_STREQ(key, "SOFTWARE\\Tervalonic\\Velt\\Options");
    EXPECT_EQ(BuildSuiteKey(key, sizeof key, nullptr, nullptr, nullptr, nullptr), key);
    EXPECT_STREQ(key, "SOFTWARE\\Tervalonic");

    char language[8];
    FormatSuiteLanguage(0, language);
    EXPECT_STREQ(language, "");
    FormatSuiteLanguage(65535, language);
    EXPECT_STREQ(language, "65535");
}

TEST(SuiteKey, RefusesAKeyThatDoesNotFit) {
    // 235 characters after the prefix of 25 make 260, which leaves no room for the terminator; the
    // 234 below make 259, the longest key that fits.
    const std::string part(kRegistryKeySize - 25, 'p'); // 25 = "SOFTWARE\Tervalonic\Velt\"
    char key[kRegistryKeySize];
    EXPECT_EQ(BuildSuiteKey(key, sizeof key, "Velt", "", part.c_str(), nullptr), nullptr);
    EXPECT_STREQ(key, "");
    const std::string fits(kRegistryKeySize - 26, 'p');
    EXPECT_EQ(BuildSuiteKey(key, sizeof key, "Velt", "", fits.c_str(), nullptr), key);
    EXPECT_EQ(std::string(key).size(), kRegistryKeySize - 1);
}

TEST(SuiteKey, FormsTheProductToolPartOrRefusesIt) {
    char part[kRegistryKeySize];
    ASSERT_TRUE(FormatProductToolPart(part, "WINWORD", "7.0", "Hyphenate", 1049));
    EXPECT_STREQ(part, "Products\\WINWORD\\7.0\\Hyphenate\\1049");
    // Ten characters are left beside this host, too few for "Products\" and the tool. The buffer
    // still holds the earlier part, so the empty text shows that the refusal cleared it.
    const std::string host(250, 'H');
    EXPECT_FALSE(FormatProductToolPart(part, host.c_str(), "7.0", "Spelling", 1049));
    EXPECT_STREQ(part, "");
    EXPECT_FALSE(FormatProductToolPart(part, nullptr, "7.0", "Spelling", 1049));
}

} // namespace
