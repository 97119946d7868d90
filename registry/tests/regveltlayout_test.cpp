// The registry classes' office class table, host version texts and key layouts.
#include "registry/regveltlayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An absent or empty name or an absent version gives 0, while an unknown host with a version gives
// 1.
TEST(RegVeltLayout, ClassifiesHostsByNameAndVersion) {
    struct Case {
        const char* host;
        const char* version;
        int officeClass;
    };
    // The class is not the version number: WINWORD 8.0 is 2, and its 12.0 and 14.0 fall back to 1.
    // Some hosts count differently, such as OUTLOOK 4.0 and msworks 5.0 with 9 and WksWP 6.0 with
    // 10.
    const Case cases[] = {
        {nullptr, "11.0", 0},    {"WINWORD", nullptr, 0},  {"", "8.0", 0},
        {"WINWORD", "8.0", 2},   {"excel", "9.0", 9},      {"OUTLOOK", "4.0", 9},
        {"FRONTPG", "10.0", 10}, {"InfoPath", "11.0", 11}, {"WINWORD", "12.0", 1},
        {"WINWORD", "14.0", 1},  {"WORDPRO", "97.0", 2},   {"WORDPRO", "96.0", 1},
        {"MSPUB", "1.0", 2},     {"msimn", "6.0", 2},      {"msworks", "5.0", 9},
        {"WksWP", "6.0", 10},    {"MSWORKS", "4.0", 1},    {"NOTEPAD", "5.0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host ? c.host : "(none)") + " " +
                     (c.version ? c.version : "(none)"));
        EXPECT_EQ(GetOfficeVersionClass(c.host, c.version), c.officeClass);
    }
}

// Zeros go only before the first component that is not zero, so 11.0 keeps its minor 0.
TEST(RegVeltLayout, WritesAtMostTwoVersionComponentsAfterLeadingZeros) {
    struct Case {
        uint16_t components[4];
        const char* text;
    };
    const Case cases[] = {
        {{11, 0, 2, 0}, "11.0"}, {{0, 5, 2, 0}, "5.2"}, {{0, 0, 0, 7}, "7"},
        {{0, 0, 0, 0}, ""},      {{9, 3, 0, 0}, "9.3"}, {{65535, 1, 1, 1}, "65535.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatHostVersion(c.components), c.text);
}

// Version 5 has the language as the level after the product name. Version 8 has "8.0" there, and
// the language closes the options, tool and supplement keys instead.
TEST(RegVeltLayout, KeysOfThePerLanguageAndPerVersionLayouts) {
    std::string products;
    std::string key;
    const SuiteLayout v5{5, 1049};
    // Comes first, because BuildToolKey appends the tool and the language to this text and relies
    // on its closing backslash.
    ASSERT_TRUE(BuildProductsKey(v5, "WINWORD", "11.0", &products));
    EXPECT_EQ(products, "SOFTWARE\\Tervalonic\\Velt\\1049\\Products\\WINWORD\\11.0\\");
    ASSERT_TRUE(BuildToolKey(v5, products, 3, 1, &key));
    EXPECT_EQ(key, products + "Hyphenate\\1049");
    ASSERT_TRUE(BuildOptionsKey(v5, &key));
    EXPECT_EQ(key, "SOFTWARE\\Tervalonic\\Velt\\1049\\Options");
    // List kind 1 is "User Dictionaries" in version 5, the name that version 8 gives to kind 0.
    ASSERT_TRUE(BuildDictionaryListKey(v5, 1, &key));
    EXPECT_EQ(key, "SOFTWARE\\Tervalonic\\Velt\\1049\\User Dictionaries");

    const SuiteLayout v8{8, 1049};
    ASSERT_TRUE(BuildProductsKey(v8, "WINWORD", "11.0", &products));
    EXPECT_EQ(products, "SOFTWARE\\Tervalonic\\Velt\\8.0\\Products\\WINWORD\\11.0\\");
    ASSERT_TRUE(BuildToolKey(v8, products, 4, 2, &key));
    EXPECT_EQ(key, products + "Hyphenation\\1049");
    ASSERT_TRUE(BuildOptionsKey(v8, &key));
    EXPECT_EQ(key, "SOFTWARE\\Tervalonic\\Velt\\8.0\\Options\\1049");
    ASSERT_TRUE(BuildDictionaryListKey(v8, 0, &key));
    EXPECT_EQ(key, "SOFTWARE\\Tervalonic\\Velt\\8.0\\User Dictionaries");
    ASSERT_TRUE(BuildDictionaryListKey(v8, 1, &key));
    EXPECT_EQ(key, "SOFTWARE\\Tervalonic\\Velt\\8.0\\Proofing Tools\\Spelling\\1049");

    // Kind 5 has no tool name, and an empty products key is nothing to append to.
    EXPECT_FALSE(BuildToolKey(v8, products, 5, 2, &key));
    EXPECT_FALSE(BuildToolKey(v8, "", 0, 2, &key));
    // 38 characters up to the host and 240 of the host make 278, past the limit before the version
    // is added.
    const std::string host(240, 'H');
    EXPECT_FALSE(BuildProductsKey(v8, host.c_str(), "11.0", &products));
    EXPECT_EQ(products, "");
}

} // namespace
