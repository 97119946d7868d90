#include "base/suitekey.h"

#include <gtest/gtest.h>

namespace {

TEST(SuiteKey, OneSpellingWithItsLevels) {
    struct Case {
        std::string key;
        const char* expected;
    };
    const Case cases[] = {
        {SuiteKey(), "SOFTWARE\\Tervalonic"},
        {SuiteKey({"Teach", "1049"}), "SOFTWARE\\Tervalonic\\Teach\\1049"},
        // A missing or empty level is skipped, never left as "\\" (a different key).
        {SuiteKey({"Velt", nullptr, "", "Options"}), "SOFTWARE\\Tervalonic\\Velt\\Options"},
        {SuiteVersionKey(6), "SOFTWARE\\Tervalonic\\Velt\\6.0"},
        {SuiteVersionKey(10, {"User Dictionaries", "", "custom"}),
         "SOFTWARE\\Tervalonic\\Velt\\10.0\\User Dictionaries\\custom"},
        // Version 0 (the suite's uninstall key missing) still forms its text.
        {SuiteVersionKey(0, {"Options"}), "SOFTWARE\\Tervalonic\\Velt\\0.0\\Options"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, c.expected);
}

} // namespace
