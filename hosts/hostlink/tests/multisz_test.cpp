// Provider lists as the registry hands them over: terminated or not, ending early, empty.
#include "hosts/hostlink/multisz.h"

#include <gtest/gtest.h>

#include <string>

namespace hostlink {
namespace {

using namespace std::string_literals;

// The size counts the embedded NULs, where strlen would stop at the first one.
uint32_t Size(const std::string& list) {
    return static_cast<uint32_t>(list.size());
}

TEST(MultiSz, FindsTheFirstEntryThatContainsTheName) {
    struct Case {
        const char* name;
        std::string list;
        const char* entry;
        // The whole entry is expected, not just the part that matched.
        const char* found;
    };
    // In the case across the data's end, the last entry is one letter short of the name, so it
    // must not match. In the first case two entries contain the name and the earlier one wins.
    const Case cases[] = {
        {"terminated", "MS\\mssp7ru.lex\0Velt\\Thesaurus_Rus\0Other\\thesaurus_rus\0\0"s,
         "Thesaurus_Rus", "Velt\\Thesaurus_Rus"},
        {"any letter case", "C:\\THESAURUS_RUS.dll\0\0"s, "thesaurus_rus", "C:\\THESAURUS_RUS.dll"},
        {"unterminated last entry", "a\0Hyphenator_Rus"s, "Hyphenator_Rus", "Hyphenator_Rus"},
        {"name across the data's end", "a\0Hyphenator_R"s, "Hyphenator_Rus", ""},
        {"an empty entry ends the list", "a\0\0Grammar_Rus\0\0"s, "Grammar_Rus", ""},
        {"empty data", ""s, "Grammar_Rus", ""},
        {"only terminators", "\0\0"s, "Grammar_Rus", ""},
        {"empty name finds nothing", "a\0\0"s, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindMultiSzEntry(c.list.data(), Size(c.list), c.entry), c.found);
    }
    // The literal's own NUL is left out of the 3, which covers the entry and two terminators.
    EXPECT_EQ(FindMultiSzEntry("a\0\0", 3, nullptr), "");
    EXPECT_EQ(FindMultiSzEntry(nullptr, 5, "a"), "");
}

TEST(MultiSz, RemovesTheEntriesThatContainTheNameKeepingOrder) {
    struct Case {
        const char* name;
        std::string list;
        const char* entry;
        // The number of entries left, which is also the return value.
        int kept;
        std::string out;
    };
    // A list with no entries left becomes empty data, not a pair of NULs. Any other result gets
    // both terminators, even when the input had none. In "ends early", B lies behind the empty
    // entry, so it is neither counted nor copied.
    const Case cases[] = {
        {"middle entry", "A\0Velt_Thesaurus_Rus\0B\0\0"s, "thesaurus_rus", 2, "A\0B\0\0"s},
        {"every entry", "x_Grammar_Rus\0Grammar_Rus\0\0"s, "Grammar_Rus", 0, ""s},
        {"none matches", "A\0B\0\0"s, "Grammar_Rus", 2, "A\0B\0\0"s},
        {"unterminated", "A\0B"s, "A", 1, "B\0\0"s},
        {"ends early", "A\0\0B\0\0"s, "X", 1, "A\0\0"s},
        {"empty data", ""s, "A", 0, ""s},
        {"missing name keeps all", "A\0B\0\0"s, "", 2, "A\0B\0\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content must be replaced, even when the result is empty.
        std::string out = "stale";
        EXPECT_EQ(RemoveMultiSzEntries(c.list.data(), Size(c.list), c.entry, &out), c.kept);
        EXPECT_EQ(out, c.out);
    }
}

TEST(MultiSz, ASingleEntryListEndsWithTwoTerminators) {
    // One NUL ends the entry and the other ends the list.
    EXPECT_EQ(MakeSingleEntryList("C:\\Velt\\x.dll"), "C:\\Velt\\x.dll\0\0"s);
}

} // namespace
} // namespace hostlink
