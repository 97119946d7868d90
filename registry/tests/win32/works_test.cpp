// Works' proofing-tool list: slots, defaults, the hyphenator value, removals and queries, over
// the Works keys the tests write.
#include "registry/win32/works.h"

#include <gtest/gtest.h>

#include <string>

#include "registry/tests/win32/regtest.h"

namespace {

using regtest::GetString;

// Slot plants a text in the machine's Works key, while Machine and User read the same value name
// from the machine's and the user's key, so a test can tell which of the two a call wrote. A value
// that is not there reads as "(none)".
class Works : public regtest::ScratchRegistryTest {
protected:
    void Slot(const char* name, const char* text) {
        regtest::SetString(HKEY_LOCAL_MACHINE, kWorksToolsKey, name, text);
    }
    std::string Machine(const char* name) {
        return GetString(HKEY_LOCAL_MACHINE, kWorksToolsKey, name);
    }
    std::string User(const char* name) {
        return GetString(HKEY_CURRENT_USER, kWorksToolsKey, name);
    }
};

TEST_F(Works, AddsTheSuitesSlotAfterOthersAndReusesIt) {
    Slot("SpellDict1", "English:Spelling 1033,0");
    // Slot 1 belongs to the English speller, so the Russian one takes number 2; with no name
    // given, the language identifier 1049 supplies "Russian".
    EXPECT_EQ(AddWorksDictEntry(1049, "Spelling", "SpellDict", "SpellDefault", nullptr), 1);
    EXPECT_EQ(Machine("SpellDict2"), "Russian:Spelling 1049,0");
    EXPECT_EQ(User("SpellDefault"), "Spelling 1049,0");
    EXPECT_EQ(Machine("SpellDefault"), "(none)");
    // The same tool again finds its own text in slot 2, so number 3 stays free.
    EXPECT_EQ(AttachWorks(1049, 0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Machine("SpellDict3"), "(none)");
    // Kind 2 has its own ThesDict numbering, which starts at 1 whatever the spellers have taken.
    EXPECT_EQ(AttachWorks(1058, 2, nullptr, nullptr, nullptr, "Ukrainian"), 1);
    EXPECT_EQ(Machine("ThesDict1"), "Ukrainian:Thesaurus 1058,0");
    EXPECT_EQ(User("ThesDefault"), "Thesaurus 1058,0");
    EXPECT_EQ(AttachWorks(1049, 1, nullptr, nullptr, nullptr, nullptr), 0);

    // A value name of 28 characters is still searched, and with no such slot the answer is the
    // free number 1; with 29 the answer is -1.
    EXPECT_EQ(FindWorksDictSlot(std::string(29, 'P').c_str(), nullptr), -1);
    EXPECT_EQ(FindWorksDictSlot(std::string(28, 'P').c_str(), nullptr), 1);
    Slot("SpellDict3", std::string(150, 'x').c_str()); // longer than a slot text is read
    Slot("SpellDict2", "Other:Spelling 1049,0");
    // Slots 1 and 2 carry other names, so the search reaches the overlong slot 3, and that ends it
    // with -1 instead of a free number.
    EXPECT_EQ(FindWorksDictSlot("SpellDict", "Russian"), -1);
}

TEST_F(Works, HyphenatorValueGivesEngineAndDictionary) {
    EXPECT_EQ(SetWorksHyphenator(1049, "C:\\TOOLS", "hyph.dll", "hyph.dic"), 1);
    EXPECT_EQ(Machine("Hyphenate 1049,0"), "C:\\TOOLS\\hyph.dll,C:\\TOOLS\\hyph.dic");
    EXPECT_EQ(Machine("HyphenateDefault"), "Hyphenate 1049,0");
    EXPECT_EQ(IsWorksHyphenatorRegistered(1049), 1);
    EXPECT_EQ(IsWorksHyphenatorRegistered(1058), 0);
    EXPECT_EQ(GetWorksDefaultToolLid(3), 1049);

    char path[260];
    DWORD size = sizeof path;
    EXPECT_EQ(GetWorksHyphenatorPath(1049, 0, path, &size), 1);
    EXPECT_STREQ(path, "C:\\TOOLS\\hyph.dll");
    // Both paths have 17 characters: 17 + 1 for the comma + 17 + 1 for the terminator is 36,
    // although the path returned needs only 18.
    EXPECT_EQ(size, 36u); // the whole value with its terminator
    Slot("Hyphenate 1049,0", "C:\\TOOLS\\hyph.dll, C:\\TOOLS\\hyph.dic");
    // The call before left 36 in size and this value, one blank longer, needs 37, so the full size
    // is set again.
    size = sizeof path;
    EXPECT_EQ(GetWorksHyphenatorPath(1049, 1, path, &size), 1);
    EXPECT_STREQ(path, "C:\\TOOLS\\hyph.dic");
    Slot("Hyphenate 1049,0", "C:\\TOOLS\\hyph.dll");
    size = sizeof path;
    EXPECT_EQ(GetWorksHyphenatorPath(1049, 0, path, &size), 0);
    size = sizeof path;
    EXPECT_EQ(GetWorksHyphenatorPath(1033, 0, path, &size), 0);

    EXPECT_EQ(RemoveWorksHyphenator(1049), 1);
    EXPECT_EQ(RemoveWorksHyphenator(1049), 1); // gone already
    EXPECT_EQ(ClearWorksDefaultTool(3), 1);
    EXPECT_EQ(ClearWorksDefaultTool(3), 1);
    EXPECT_EQ(GetWorksDefaultToolLid(3), 0);
}

TEST_F(Works, RemovesOnlyTheSuitesSlotsOfTheLanguage) {
    Slot("SpellDict1", "Russian:Spelling 1049,0");
    Slot("SpellDict2", "Russian:Spelling 1049,0");
    Slot("SpellDict3", "Russian:Spelling 10490,0"); // another vendor's, with the digits in it
    Slot("SpellDict4", "English:Spelling 1033,0");
    Slot("ThesDict1", "Russian:Thesaurus 1049,0");
    EXPECT_EQ(IsWorksDictRegistered(0, 1049), 1);
    // Both duplicates go in one call, and the slots after them keep their numbers.
    EXPECT_EQ(RemoveWorksDictEntries(0, 1049), 1);
    EXPECT_EQ(Machine("SpellDict1"), "(none)");
    EXPECT_EQ(Machine("SpellDict2"), "(none)");
    EXPECT_EQ(Machine("SpellDict3"), "Russian:Spelling 10490,0");
    EXPECT_EQ(Machine("SpellDict4"), "English:Spelling 1033,0");
    EXPECT_EQ(Machine("ThesDict1"), "Russian:Thesaurus 1049,0");
    EXPECT_EQ(IsWorksDictRegistered(0, 1049), 0);
    EXPECT_EQ(IsWorksDictRegistered(2, 1049), 1);
    // The hyphenator has no numbered slots, so kind 3 is refused here.
    EXPECT_EQ(RemoveWorksDictEntries(3, 1049), 0);

    EXPECT_EQ(SetWorksDefaultTool(1033, 0), 1);
    EXPECT_EQ(User("SpellDefault"), "Spelling 1033,0");
    EXPECT_EQ(GetWorksDefaultToolLid(0), 1033);
    EXPECT_EQ(SetWorksDefaultTool(1033, 1), 0);
}

TEST_F(Works, DefaultsFallBackToTheMachineAndRemovalsOfNothingSucceed) {
    EXPECT_EQ(RemoveWorksDictEntries(0, 1049), 1); // no list at all
    EXPECT_EQ(GetWorksDefaultToolLid(0), 0);
    Slot("SpellDefault", "Spelling 1058,0");
    EXPECT_EQ(GetWorksDefaultToolLid(0), 1058);
    // The user's default wins over the machine's: 1033 is answered while 1058 is still there.
    regtest::SetString(HKEY_CURRENT_USER, kWorksToolsKey, "SpellDefault", "Spelling 1033,0");
    EXPECT_EQ(GetWorksDefaultToolLid(0), 1033);
    regtest::SetString(HKEY_CURRENT_USER, kWorksToolsKey, "ThesDefault", "Thes");
    EXPECT_EQ(GetWorksDefaultToolLid(2), 0); // shorter than the tool name
    EXPECT_EQ(GetWorksDefaultToolLid(1), 0);
    EXPECT_EQ(ClearWorksDefaultTool(0), 1);
    EXPECT_EQ(User("SpellDefault"), "(none)");
}

} // namespace
