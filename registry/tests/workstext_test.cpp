// Works' proofing-tool texts: the suite's slot texts and which slots are the suite's, the
// language of a default-tool text, and the hyphenator's "engine,dictionary" value.
#include "registry/workstext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(WorksText, FormsTheSuitesTextsOrRefusesThem) {
    char text[kWorksTextSize];
    ASSERT_TRUE(FormatWorksSlotText(text, "Russian", "Spelling", 1049));
    EXPECT_STREQ(text, "Russian:Spelling 1049,0");
    ASSERT_TRUE(FormatWorksToolText(text, "Hyphenate", 1049));
    EXPECT_STREQ(text, "Hyphenate 1049,0");
    const std::string name(90, 'n'); // 90 + ":Spelling 1049,0" is 106 characters
    EXPECT_FALSE(FormatWorksSlotText(text, name.c_str(), "Spelling", 1049));
    // A refusal empties the buffer, so the "Hyphenate 1049,0" of the call before does not linger.
    EXPECT_STREQ(text, "");
}

TEST(WorksText, TellsTheSuitesSlotsFromOtherVendors) {
    struct Case {
        const char* text;
        bool suite;
    };
    // The name before the colon is free, but tool name, language and ",0" must then match to the
    // very end: 10490 and a trailing " extra" both fail, and so does a text without the colon.
    const Case cases[] = {
        {"Russian:Spelling 1049,0", true},   {"Other Name:Spelling 1049,0", true},
        {"Russian:Spelling 10490,0", false}, {"Russian:Spelling 1049,0 extra", false},
        {"Russian:Thesaurus 1049,0", false}, {"Spelling 1049,0", false},
        {"Vendor:Spelling 1049,1", false},   {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsSuiteWorksSlotText(c.text, "Spelling", 1049), c.suite);
    }
}

TEST(WorksText, ParsesTheLanguageAfterTheToolName) {
    EXPECT_EQ(ParseWorksToolLid("Spelling 1033,0", "Spelling"), 1033);
    EXPECT_EQ(ParseWorksToolLid("Hyphenate 1049", "Hyphenate"), 1049);
    EXPECT_EQ(ParseWorksToolLid("Xxxxxxxx 1058,0", "Spelling"), 1058); // the name is not compared
    // The number is kept to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(ParseWorksToolLid("Spelling 70000,0", "Spelling"), 70000 & 0xFFFF);
    // With nothing after the tool name, or a text shorter than it, the answer is 0, which stands
    // for no language.
    EXPECT_EQ(ParseWorksToolLid("Spelling", "Spelling"), 0);
    EXPECT_EQ(ParseWorksToolLid("Spell", "Spelling"), 0);
    EXPECT_EQ(ParseWorksToolLid("", "Spelling"), 0);
}

TEST(WorksText, SplitsTheHyphenatorValue) {
    struct Case {
        const char* value;
        int kind;
        const char* answer; // none: refused
    };
    // Kind 0 asks for the part before the comma and kind 1 for the part after it, less leading
    // blanks. The part asked for must not be empty, and a value without a comma is refused for the
    // engine too.
    const Case cases[] = {
        {"C:\\TOOLS\\hyph.dll,C:\\TOOLS\\hyph.dic", 0, "C:\\TOOLS\\hyph.dll"},
        {"C:\\TOOLS\\hyph.dll,C:\\TOOLS\\hyph.dic", 1, "C:\\TOOLS\\hyph.dic"},
        {"C:\\TOOLS\\hyph.dll,   C:\\TOOLS\\hyph.dic", 1, "C:\\TOOLS\\hyph.dic"},
        {"C:\\TOOLS\\hyph.dll", 0, nullptr},
        {"C:\\TOOLS\\hyph.dll,", 1, nullptr},
        {",C:\\TOOLS\\hyph.dic", 0, nullptr},
        {"a,b", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " kind " + std::to_string(c.kind));
        char text[kWorksTextSize];
        // The split is made in place, so each value is first copied from its constant into a
        // writable buffer.
        std::strcpy(text, c.value);
        EXPECT_EQ(SplitWorksHyphenatorText(text, c.kind), c.answer != nullptr);
        if (c.answer) {
            EXPECT_STREQ(text, c.answer);
        }
    }
}

} // namespace
