// WordPerfect's language code table.
#include "registry/wplanguages.h"

#include <gtest/gtest.h>

namespace {

TEST(WordPerfectLanguages, LooksUpCodesByIdentifierAndRowsByCode) {
    EXPECT_STREQ(GetWordPerfectLanguageCode(1033), "US"); // before Galician's 1033
    EXPECT_STREQ(GetWordPerfectLanguageCode(2070), "PO");
    EXPECT_STREQ(GetWordPerfectLanguageCode(1049), "RU");
    EXPECT_STREQ(GetWordPerfectLanguageCode(1058), "YK");
    // Identifier 0 has a row of its own; identifiers without a row, such as 1061, give null and
    // not this code.
    EXPECT_STREQ(GetWordPerfectLanguageCode(0), "XX");
    EXPECT_EQ(GetWordPerfectLanguageCode(1061), nullptr);
    EXPECT_EQ(GetWordPerfectLanguageCode(0xFFFF), nullptr);

    const WordPerfectLanguage* table = GetWordPerfectLanguageTable();
    // Two rows share 1033, so a lookup by identifier stops at "US" and the Galician row is reached
    // through its code.
    const WordPerfectLanguage* galician = FindLanguageEntryByCode(table, "GA");
    ASSERT_NE(galician, nullptr);
    EXPECT_EQ(galician->language, 1033);
    EXPECT_STREQ(galician->displayName, "Galician (GA)");
    // Codes are compared with case.
    EXPECT_EQ(FindLanguageEntryByCode(table, "ga"), nullptr);
    EXPECT_EQ(FindLanguageEntry(table, 3082)->flag, 1);
    EXPECT_EQ(FindLanguageEntry(table, 0)->flag, 0);
}

} // namespace
