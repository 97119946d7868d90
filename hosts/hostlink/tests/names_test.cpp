// The names derived from tool kinds, languages and dictionary types, and the file names built
// from them: every kind the families pass and the ones they must not get a name for.
#include "hosts/hostlink/names.h"

#include <gtest/gtest.h>

#include <string>

namespace hostlink {
namespace {

// Turns a null name into a value that can be compared and printed. Building a std::string from a
// null pointer is undefined, so the lookups below go through here first.
std::string Text(const char* text) {
    return text ? text : "(none)";
}

TEST(ToolNames, EachKindHasItsCodeAndKeyNameAndOthersHaveNone) {
    struct Case {
        int kind;
        int variant;
        const char* code;
        const char* keyName;
    };
    // The variant matters for kind 3 alone: 2 gives "Hyphenation", while 0 and 1 give "Hyphenate".
    // Kind 4 shares the code "HY" but has no key name, so a key cannot be built for it without
    // mapping the kind first.
    const Case cases[] = {
        {0, 1, "SP", "Spelling"},    {1, 1, "GR", "Grammar"},     {2, 1, "TH", "Thesaurus"},
        {3, 1, "HY", "Hyphenate"},   {3, 2, "HY", "Hyphenation"}, {3, 0, "HY", "Hyphenate"},
        {4, 1, "HY", "(none)"},      {4, 2, "HY", "(none)"},      {5, 1, "(none)", "(none)"},
        {-1, 1, "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " variant " << c.variant);
        EXPECT_EQ(Text(GetToolCode(c.kind)), c.code);
        EXPECT_EQ(Text(GetToolKeyName(c.kind, c.variant)), c.keyName);
    }
}

// An unknown language gives an empty string and not null, unlike an unknown kind. EXPECT_STREQ
// tells the two apart, and the file name builder relies on the empty form.
TEST(ToolNames, LanguagesMapToTheirFileNameCodes) {
    const std::pair<int, const char*> cases[] = {
        {1031, "DE"}, {1033, "EN"}, {2057, "EN"}, {3081, "EN"}, {1034, "SP"},
        {1036, "FR"}, {1040, "IT"}, {1046, "BR"}, {1049, "RU"}, {1058, "UR"},
        {2070, "PT"}, {1050, ""},   {0, ""},      {-1049, ""},
    };
    for (const auto& [language, code] : cases) {
        SCOPED_TRACE(language);
        EXPECT_STREQ(GetLanguageCode(language), code);
    }
}

TEST(ToolNames, DictionaryTypesHaveNamesAndCodesUpToTwelve) {
    const std::pair<const char*, const char*> expected[] = {
        {"Normal", "NORM"},    {"Biological", "BIOL"}, {"Business", "BUS"},
        {"Chemistry", "CHEM"}, {"Computers", "COMP"},  {"Humanitarian", "HUM"},
        {"Legal", "LEGL"},     {"Medical", "MED"},     {"Religion", "RELG"},
        {"Science", "SCNC"},   {"Technical", "TECH"},  {"Concise", "CONC"},
        {"Complete", "COML"},
    };
    // The bound comes from the header while the expected list has 13 pairs, so a larger count
    // needs more pairs here or the loop reads past them.
    for (int type = 0; type < kDictionaryTypeCount; ++type) {
        SCOPED_TRACE(type);
        EXPECT_STREQ(GetDictionaryTypeName(type), expected[type].first);
        EXPECT_STREQ(GetDictionaryTypeCode(type), expected[type].second);
    }
    // 13 is the first type past the end and -1 the first below the start. Both must give null, not
    // a neighbouring name.
    EXPECT_EQ(GetDictionaryTypeName(13), nullptr);
    EXPECT_EQ(GetDictionaryTypeCode(-1), nullptr);
    EXPECT_STREQ(GetEntryValueName(0), "Engine");
    EXPECT_STREQ(GetEntryValueName(1), "Dictionary");
    EXPECT_EQ(GetEntryValueName(2), nullptr);
}

TEST(ToolFileName, NamesLexiconsAndModulesOfEveryKind) {
    struct Case {
        int kind;
        int language;
        // A type code asks for a lexicon name, and null asks for the module's name.
        const char* typeCode;
        const char* name; // "" when refused
    };
    // A lexicon name is tool code, language code and type code: kind 3, language 1058 and "MED"
    // give HY + UR + MED. Hyphenation modules carry a language mark of their own, so 1058 is "ua"
    // there but "UR" in the lexicon. A language without a mark, such as 1033, appears as its
    // number. Kind 4 gives the same names as kind 3.
    const Case cases[] = {
        {0, 1049, "NORM", "SPRUNORM.LEX"},
        {3, 1058, "MED", "HYURMED.LEX"},
        {4, 1049, "NORM", "HYRUNORM.LEX"},
        {0, 1050, "NORM", "SPNORM.LEX"}, // no language code: the name is still formed
        {0, 1049, nullptr, "spellbridge.dll"},
        {1, 1049, nullptr, "SYNTAXER.DLL"},
        {2, 1049, nullptr, "synonymer.dll"},
        {3, 1049, nullptr, "syllabru.dll"},
        {4, 1058, nullptr, "syllabua.dll"},
        {3, 1033, nullptr, "syllab1033.dll"},
        {5, 1049, nullptr, ""},
        {5, 1049, "NORM", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.language << " " << Text(c.typeCode));
        // The old text shows that a refused kind empties the buffer and does not just leave it
        // alone.
        char out[kPathSize] = "sentinel";
        EXPECT_EQ(GetToolFileName(c.kind, c.language, out, sizeof out, c.typeCode),
                  *c.name ? 1 : 0);
        EXPECT_STREQ(out, c.name);
    }
}

TEST(ToolFileName, ANameThatDoesNotFitIsNotCut) {
    // The name has 12 characters, so 13 bytes is the smallest size that works. The second call
    // passes 12 for the same array and must leave it empty, not holding a shortened name.
    char out[13] = "sentinel";
    EXPECT_EQ(GetToolFileName(0, 1049, out, 13, "NORM"), 1); // SPRUNORM.LEX and its NUL
    EXPECT_STREQ(out, "SPRUNORM.LEX");
    EXPECT_EQ(GetToolFileName(0, 1049, out, 12, "NORM"), 0);
    EXPECT_STREQ(out, "");
}

TEST(FindTextNoCase, FindsThePatternWithoutRegardToCase) {
    struct Case {
        const char* text;
        const char* pattern;
        int place; // -1 none
    };
    // For "aab" and "ab" the first a matches and the second does not match b, so the search has to
    // resume at index 1. Resuming at 2 would miss the match. An empty pattern is found at the
    // start, while a null text or pattern is not found at all.
    const Case cases[] = {
        {"C:\\Program Files\\OUTLOOK\\x", "outlook", 17},
        {"abc", "ABC", 0},
        {"abcab", "cab", 2},
        {"aab", "ab", 1}, // a false start does not hide the match behind it
        {"abc", "abcd", -1},
        {"abc", "", 0},
        {"", "a", -1},
        {nullptr, "a", -1},
        {"a", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Text(c.text) << " / " << Text(c.pattern));
        const char* found = FindTextNoCase(c.text, c.pattern);
        // The subtraction is made only for a match, because the text itself may be null.
        EXPECT_EQ(found ? static_cast<int>(found - c.text) : -1, c.place);
    }
}

} // namespace
} // namespace hostlink
