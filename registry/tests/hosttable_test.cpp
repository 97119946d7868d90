// The host slot table and the name tables: lookups by name and occurrence, siblings,
// generations, version texts and rows.
#include "registry/hosttable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Names match whole and without regard to case. 22 is the answer for no match: an unknown or cut
// name, no name, or an occurrence below 1 or past the last.
TEST(HostTable, FindsSlotsByNameAndOccurrence) {
    struct Case {
        const char* name;
        int n;
        int slot;
    };
    // WINWORD stands in slots 0 and 6, so occurrence 2 gives 6; WORDPRO stands in 17 and 19, so
    // occurrence 3 finds nothing and gives 22.
    const Case cases[] = {
        {"wordpro", 1, 17}, {"WORDPRO", 2, 19},  {"WORDPRO", 3, 22},  {"WinWord", 1, 0},
        {"WINWORD", 2, 6},  {"FPEDITOR", 2, 21}, {"MAILNEWS", 1, 13}, {"WPWIN8", 1, 20},
        {"WINWORD", 0, 22}, {"WINWORD", -1, 22}, {"NOTEPAD", 1, 22},  {"WINWOR", 1, 22},
        {nullptr, 1, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "(none)") + " #" + std::to_string(c.n));
        EXPECT_EQ(FindHostSlotNth(c.name, c.n), c.slot);
        // FindHostSlot takes no occurrence and must agree with a search for the first one.
        if (c.n == 1) {
            EXPECT_EQ(FindHostSlot(c.name), c.slot);
        }
    }
}

// The sibling is the slot of the same host's other generation, so 0 and 6 name each other. A slot
// without one answers itself, and so do both WORDPRO slots although they share a name.
TEST(HostTable, SlotsKnowTheirNameGenerationAndSibling) {
    struct Case {
        int slot;
        const char* name;
        int generation;
        int sibling;
    };
    const Case cases[] = {
        {0, "WINWORD", 1, 6},    {6, "WINWORD", 2, 0},    {2, "POWERPNT", 1, 7},
        {7, "POWERPNT", 2, 2},   {3, "EXCEL", 1, 8},      {9, "MSACCESS", 2, 4},
        {12, "FPEDITOR", 1, 21}, {21, "FPEDITOR", 2, 12}, {17, "WORDPRO", 1, 17},
        {19, "WORDPRO", 2, 19},  {13, "MAILNEWS", 1, 13}, {5, "VFP", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_STREQ(GetHostSlotName(c.slot), c.name);
        EXPECT_EQ(GetHostSlotGeneration(c.slot), c.generation);
        EXPECT_EQ(GetSiblingHostSlot(c.slot), c.sibling);
    }
    EXPECT_EQ(GetHostSlotName(22), nullptr);
    EXPECT_EQ(GetHostSlotName(-1), nullptr);
    // Walks the whole table, so a second searched slot would show up; the slot is streamed because
    // no trace names it here.
    for (int slot = 0; slot < kHostSlotCount; ++slot) {
        EXPECT_EQ(IsSearchedHostSlot(slot), slot == hostslot::MailNews) << slot;
    }
}

// The second argument decides kind 3: "Hyphenation" for 2, "Hyphenate" for 1 and 9. GetToolKeyName
// of the registry classes is documented with another rule, so the two do not stand in for each
// other.
TEST(HostTable, NamesToolsValuesAndDictionaryKinds) {
    EXPECT_STREQ(GetToolName(3, 2), "Hyphenation");
    EXPECT_STREQ(GetToolName(3, 9), "Hyphenate");
    EXPECT_STREQ(GetToolName(3, 1), "Hyphenate");
    EXPECT_STREQ(GetToolName(4, 1), "Hyphenation");
    EXPECT_STREQ(GetToolName(0, 2), "Spelling");
    EXPECT_STREQ(GetToolName(2, 0), "Thesaurus");
    EXPECT_EQ(GetToolName(5, 1), nullptr);
    EXPECT_EQ(GetToolName(-1, 1), nullptr);
    EXPECT_STREQ(GetToolValueName(0), "Engine");
    EXPECT_STREQ(GetToolValueName(1), "Dictionary");
    EXPECT_EQ(GetToolValueName(2), nullptr);
    EXPECT_STREQ(GetDictionaryKindName(4), "Legal");
    EXPECT_EQ(GetDictionaryKindName(5), nullptr);
    EXPECT_EQ(FindDictionaryKind("normal"), 0);
    EXPECT_EQ(FindDictionaryKind("MEDICAL"), 3);
    // The beginning of a name is no match; 5, one past the last kind, stands for none.
    EXPECT_EQ(FindDictionaryKind("Norm"), 5);
    EXPECT_EQ(FindDictionaryKind(nullptr), 5);
}

// WINWORD 3 and WORDPRO 0 have no text, while PM65 and MAILNEWS give theirs even for generations 7
// and 0.
TEST(HostTable, GivesOlderHostsTheirVersionTexts) {
    struct Case {
        const char* host;
        int generation;
        const char* text; // none: no text
    };
    const Case cases[] = {
        {"excel", 1, "7.0"},     {"MSACCESS", 2, "8.0"},  {"WINWORD", 3, nullptr},
        {"WORDPRO", 2, "97.0"},  {"WORDPRO", 0, nullptr}, {"FPEDITOR", 1, "2.0"},
        {"PM65", 7, "6.5"},      {"PM6", 2, "6.0"},       {"MAILNEWS", 0, "4.70"},
        {"EXCHNG32", 1, "4.0"},  {"OUTLOOK", 2, "8.0"},   {"WPWIN8", 1, "8.0"},
        {"NOTEPAD", 1, nullptr}, {nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host ? c.host : "(none)") + " " + std::to_string(c.generation));
        const char* text = GetHostVersionName(c.host, c.generation);
        if (c.text) {
            EXPECT_STREQ(text, c.text);
        } else {
            EXPECT_EQ(text, nullptr);
        }
    }
}

// Further components do not hinder a match: 8.0.7 and 97.0.1 both give 2. A version that matches
// no row, or none at all, falls back to generation 1 and is not an error.
TEST(HostTable, MatchesProductVersionsAgainstTheHostsRow) {
    struct Case {
        const char* host;
        const char* version;
        int generation;
    };
    const Case cases[] = {
        {"WINWORD", "8.0.7", 2},  {"WINWORD", "9.0.2", 1},  {"winword", "7.0a", 1},
        {"POWERPNT", "8.0", 2},   {"WORDPRO", "97.0.1", 2}, {"WORDPRO", "96.0", 1},
        {"FPEDITOR", "3.0.2", 2}, {"OUTLOOK", "8.0", 1},    {"WINWORD", "", 1},
        {"WINWORD", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + (c.version ? c.version : "(none)"));
        EXPECT_EQ(MatchHostVersionRow(c.host, c.version), c.generation);
    }
}

} // namespace
