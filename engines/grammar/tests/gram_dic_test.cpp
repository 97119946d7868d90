// The grammar dictionary layer over a small invented grammar dictionary: the open and its
// failures, the sections, the part table, user dictionaries and merged look-ups.
#include <cstring>

#include "engines/grammar/gram_dic.h"
#include "engines/grammar/gram_grammar.h"
#include "testsupport/gram_fixture.h"
#include "morph/analysis.h"
#include "store/vocabulary.h"

namespace velt::gram {
namespace {

// Builds dictionary bytes in memory with GrammarDictionary() and the section encoders, saves them
// as scratch files and opens them through a handle, then reads what the open left in the part
// table, the workspace and the shared rule table. Parsers that work on a plain buffer, the part
// table and the merge are also called directly, without a handle. An open that succeeds leaves the
// handle with its dictionary until it is closed, so a test that must see a file really opened
// takes a new handle or closes the old one first.
class GramDictionary : public GramDictionaryTest {};

TEST_F(GramDictionary, OpensAndReadsItsSections) {
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_), 0);
    CVELT_Grammar* object = LookUpHandle(h);
    const GrammarPartTable& parts = object->Parts();
    ASSERT_EQ(parts.Count(), 2);
    EXPECT_STREQ(parts.Part(0).name, "COMM");
    // The two parts share the bit 0x1 and differ in 0x200 and 0x100. The look-up test below passes
    // these same values as masks to choose one part or both.
    EXPECT_EQ(parts.GetFlags(0), 0x201);
    EXPECT_STREQ(parts.Part(1).name, "VOCW");
    EXPECT_EQ(parts.GetFlags(1), 0x101);
    // Index 2 is one past the last part and answers -1, which cannot be taken for a part's flags.
    EXPECT_EQ(parts.GetFlags(2), -1);
    const GramWorkspace& space = object->Workspace();
    ASSERT_EQ(space.patternIdCount, 39);
    EXPECT_STREQ(space.patternIds[7].digits, "10");
    // This group runs from 1025 for 40 bytes, so it ends at 1065, where the group of entry 16
    // begins.
    EXPECT_EQ(space.patternIds[7].groupOffset, 1025u);
    EXPECT_EQ(space.patternIds[7].groupSize, 40u);
    EXPECT_EQ(space.patternIds[16].letter, 'a');
    EXPECT_EQ(space.patternIds[16].groupOffset, 1065u);
    EXPECT_EQ(space.patternIds[16].ruleNumber, 22);
    EXPECT_EQ(space.patternIds[0].groupOffset, 0u);
    // The lines end in NUL and the block in two carriage returns.
    ASSERT_EQ(space.abbreviationSize, 4 + 2 + 3 + 2 + 2u);
    // The string is built up to the first NUL, so this compares the first line alone and not all
    // 13 bytes of the block.
    EXPECT_EQ(std::string(space.abbreviations.get()), test::RusText("двух"));
    EXPECT_EQ(space.abbreviations[space.abbreviationSize - 1], '\r');
    EXPECT_EQ(space.abbreviations[space.abbreviationSize - 2], '\r');
    // The rule names in 1251, the messages in 866.
    const GramRuleTable& table = SharedRuleTable();
    // The rules hold offsets into this one block of text, so the block must be there before any
    // offset is added to its address.
    ASSERT_TRUE(table.messageText);
    // Rules are numbered through phase by phase: 2.0 is slot 2 and 3.0 is slot 12, so phase 2
    // takes slots 2 to 11. Rule 8.28 in slot 65 puts the start of phase 8 at 65 - 28 = 37.
    EXPECT_STREQ(table.messageText.get() + table.rules[12].info.nameOffset, "rule 3.0");
    EXPECT_STREQ(table.messageText.get() + table.rules[65].info.explanationOffset,
                 "explanation 8.28");
    EXPECT_STREQ(table.messageText.get() + table.rules[2].info.messageOffset, "message 2.0 %s");
    // No file of this name was written, so the answer 0 shows that the path is not even tried once
    // a dictionary is open.
    EXPECT_EQ(Open(h, scratch_.file("other.lex")), 0); // a second open changes nothing
    EXPECT_EQ(LookUpHandle(h)->GetDictionaryPath(), path_);
}

TEST_F(GramDictionary, EveryFailedOpenAnswersSevenAndAGoodOpenFollows) {
    // The file name alone has 260 characters, so the path with the scratch directory is longer
    // still.
    const std::string longPath = scratch_.file(std::string(260, 'a'));
    struct Case {
        std::string path;
        uint16_t language;
    };
    // 1058 is the Windows language number for Ukrainian and 1049 the one for Russian. The file is
    // well formed and is refused only because it is asked for as 1049.
    test::GramDictWriter ukrainian = GrammarDictionary();
    ukrainian.langId = 1058;
    test::GramDictWriter unsealed = GrammarDictionary();
    unsealed.sealed = false;
    const Case cases[] = {
        {scratch_.file("missing.lex"), 1049},
        {Save("ua.lex", ukrainian.Build()), 1049},
        {Save("noabbr.lex", GrammarDictionary().Drop("ABBR").Build()), 1049},
        {Save("nomess.lex", GrammarDictionary().Drop("MESS_R").Build()), 1049},
        {Save("phase1.lex", GrammarDictionary()
                                .Set("MESS_R",
                                     [] {
                                         // Without the first entry every later one moves down a
                                         // slot, so the phases no longer begin where the phase
                                         // start table has them.
                                         auto entries = test::PlaceholderMessages();
                                         entries.erase(entries.begin());
                                         return test::EncodeMessageSection(entries);
                                     }())
                                .Build()),
         1049},
        {Save("notrig.lex", GrammarDictionary().Drop("TRIG").Build()), 1049},
        {Save("unsealed.lex", unsealed.Build()), 1049}, // no whole-file check
        {longPath, 1049},
    };
    // One handle goes through all the failures and then the good open, so anything a failed open
    // left behind would show in a later round.
    const uint16_t h = Init();
    for (const Case& c : cases) {
        EXPECT_EQ(Open(h, c.path, 0, c.language), 7) << c.path;
        EXPECT_EQ(LookUpHandle(h)->GetDictionaryPath(), nullptr);
        // A failure found late, after other sections were read, must also leave no parts behind.
        EXPECT_EQ(LookUpHandle(h)->Parts().Count(), 0);
    }
    // Language 0 is accepted too, on the very handle that has just refused every case.
    EXPECT_EQ(Open(h, path_, 0, 0), 0);
    EXPECT_EQ(LookUpHandle(h)->Parts().Count(), 2);
    // A fresh handle, since h now has a dictionary and would answer 0 whatever the file held.
    const uint16_t other = Init();
    // The same Ukrainian bytes that were refused under 1049 open under 0xFFFF.
    EXPECT_EQ(Open(other, Save("ua2.lex", ukrainian.Build()), 0, 0xFFFF), 0);
    // This handle already has a dictionary, so a second open with good arguments would answer 0.
    // The 7 shows that the null path is looked at before that shortcut.
    EXPECT_EQ(GramOpenMdt(other, nullptr, nullptr, 0, nullptr), 7); // arguments first
}

TEST_F(GramDictionary, MessageSectionFormats) {
    GramRuleTable table{};
    // The parser checks each entry's place against the phase starts, so they are built first, in a
    // table of the test's own and not in the shared one.
    BuildPhaseStartTable(table);
    struct Case {
        std::vector<test::GramMessageEntry> entries;
        int32_t result;
    };
    auto good = test::PlaceholderMessages();
    auto phase3at11 = good;
    // Entry 11 is the last of phase 2. Taking it out moves rule 3.0 from slot 12 to slot 11, and
    // the copy added at the end keeps the number of entries, so the place of the phase is what
    // fails and not the count.
    phase3at11.erase(phase3at11.begin() + 11);
    phase3at11.push_back(good.back());
    auto twoDigits = good;
    twoDigits[0].head = "0.0.Name12";
    auto badPhase = good;
    // A letter stands where the phase number belongs.
    badPhase[1].head = "x.0. bad";
    const Case cases[] = {{good, 0}, {phase3at11, 7}, {badPhase, 7}, {{}, 7}};
    for (const Case& c : cases) {
        test::Bytes bytes = test::EncodeMessageSection(c.entries);
        // The parser is given the length without this extra zero byte, which lies just behind the
        // section.
        bytes.push_back(0);
        GramRuleTexts texts[kGramRuleSlots] = {};
        EXPECT_EQ(ParseMessageSection(reinterpret_cast<char*>(bytes.data()), bytes.size() - 1,
                                      table, texts, nullptr, nullptr),
                  c.result);
    }
    // A head without a blank in its first seven characters: the name after the eighth.
    test::Bytes bytes = test::EncodeMessageSection(twoDigits);
    bytes.push_back(0);
    GramRuleTexts texts[kGramRuleSlots] = {};
    char* text = reinterpret_cast<char*>(bytes.data());
    ASSERT_EQ(ParseMessageSection(text, bytes.size() - 1, table, texts, nullptr, nullptr), 0);
    // The first eight characters are "0.0.Name", so the name that remains is "12".
    EXPECT_STREQ(text + texts[0].nameOffset, "12");
    // The odd head of entry 0 does not disturb the entries after it.
    EXPECT_STREQ(text + texts[2].nameOffset, "rule 2.0");
    // The placeholder pair becomes the byte 2 and a blank.
    auto placeholder = good;
    // The C++ literal is four characters: a, a backslash, 2 and b. Two characters are replaced by
    // two, so the text keeps its length and the offsets behind it stay right.
    placeholder[5].messages = {"a\\2b"};
    bytes = test::EncodeMessageSection(placeholder);
    bytes.push_back(0);
    text = reinterpret_cast<char*>(bytes.data());
    ASSERT_EQ(ParseMessageSection(text, bytes.size() - 1, table, texts, nullptr, nullptr), 0);
    // The blank also ends the hex escape in this literal; without it the b would be read as a
    // third hex digit.
    EXPECT_STREQ(text + texts[5].messageOffset, "a\x02 b");
}

TEST_F(GramDictionary, MessageSectionOfAtMostAHundredThousandBytes) {
    for (size_t size : {size_t{100000}, size_t{100001}}) {
        test::Bytes bytes = test::EncodeMessageSection(test::PlaceholderMessages());
        // Zero bytes fill the section up to the wanted size, so the two files differ in the length
        // of this section and not in its messages.
        bytes.resize(size, 0);
        const std::string file = Save("big" + std::to_string(size) + ".lex",
                                      GrammarDictionary().Set("MESS_R", bytes).Build());
        // A new handle for each size: the first open succeeds, and on the same handle the second
        // would answer 0 without reading its file.
        const uint16_t h = Init();
        EXPECT_EQ(Open(h, file), size == 100000 ? 0 : 7);
    }
}

TEST_F(GramDictionary, PatternDirectoryReadsOneAndSixtyFourEntries) {
    const std::string key = test::PatternKey("220i");
    // The key is eight characters long, and so are the filler names below: seven X and one letter.
    EXPECT_EQ(key, "VI i 220");
    struct Case {
        test::Bytes bytes;
        int32_t result, first;
    };
    std::vector<test::PatternDirectoryEntry> full;
    // The 63 fillers put the wanted key in the 64th and last place. Their letters repeat after 26
    // entries, which does no harm because none of them equals the key.
    for (int k = 0; k < 63; ++k)
        full.push_back({"XXXXXXX" + std::string(1, static_cast<char>('A' + k % 26)), 1, 1});
    // The four bytes of this value all differ, so reading them in the wrong order would give
    // another number.
    full.push_back({key, 0x01020304, 9});
    // A key that is not found is no failure: the answer is 0 and the value 0. A count of 65 is
    // refused with 7 although 64 entries are read, and an empty section has its own answer, 10.
    const Case cases[] = {
        {test::EncodePatternDirectory(full), 0, 0x01020304},
        {test::EncodePatternDirectory({{key, 5, 6}}, 2), 7, 0}, // entries past the bytes
        {test::EncodePatternDirectory({{key, 5, 6}}, 65, 2000), 7, 0},
        {test::EncodePatternDirectory({{"VI i 221", 5, 6}}), 0, 0},
        {test::Bytes{}, 10, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the first value is written in every case, as 0 when the call
        // fails or finds nothing.
        int32_t first = -1, second = -1;
        EXPECT_EQ(FindPatternDirectoryEntryIn(c.bytes.data(), c.bytes.size(), key.c_str(), &first,
                                              &second),
                  c.result);
        EXPECT_EQ(first, c.first);
    }
}

TEST_F(GramDictionary, AShortAbbreviationListStillEndsInTwoCarriageReturns) {
    // An empty section: the block is only its end.
    const std::string file = Save("emptyabbr.lex", GrammarDictionary().Set("ABBR", {}).Build());
    const uint16_t h = Init();
    // An ABBR section that is present but empty opens, whereas a dictionary without the section is
    // refused with 7.
    ASSERT_EQ(Open(h, file), 0);
    const GramWorkspace& space = LookUpHandle(h)->Workspace();
    ASSERT_EQ(space.abbreviationSize, 2u);
    EXPECT_EQ(space.abbreviations[0], '\r');
    EXPECT_EQ(space.abbreviations[1], '\r');
}

TEST_F(GramDictionary, PartTableComparesWholeNames) {
    GrammarPartTable table;
    // The longer name goes in first. A comparison over the length of the new name alone would take
    // the next one for a duplicate.
    EXPECT_TRUE(table.Add(0x800, "C:\\dic\\user.voc.old", nullptr));
    EXPECT_TRUE(table.Add(0x800, "C:\\dic\\user.voc", nullptr)); // begins the first one
    EXPECT_FALSE(table.Add(0x800, "C:\\dic\\user.voc", nullptr));
    // Ten more names, p2 to p11, bring the table to twelve parts, and the next Add is refused
    // because the table is full.
    for (int i = 2; i < 12; ++i)
        EXPECT_TRUE(table.Add(0x800, ("p" + std::to_string(i)).c_str(), nullptr));
    EXPECT_FALSE(table.Add(0x800, "thirteenth", nullptr));
    // Removing a part closes the gap: the second name moves to index 0, eleven parts remain, and
    // index 11 is past the end again.
    table.Remove(0);
    EXPECT_STREQ(table.Part(0).name, "C:\\dic\\user.voc");
    EXPECT_EQ(table.Count(), 11);
    EXPECT_EQ(table.GetFlags(11), -1);
}

TEST_F(GramDictionary, ActiveUserDictionariesJoinBeginTextAndLeaveAtEndText) {
    const std::string list = scratch_.file("words.txt");
    // This path is the first one with a 2 added, so the shorter path is its beginning and the
    // names must be compared whole.
    const std::string listLonger = scratch_.file("words.txt2");
    const std::string off = scratch_.file("off.txt");
    for (const std::string& file : {list, listLonger, off})
        ASSERT_TRUE(test::SaveBytes(file, test::Bytes{'#', 'L', 'I', 'D', ' ', '1', '0', '4', '9',
                                                      '\r', '\n', 'q', '\r', '\n'}));
    // Of these five registrations two become parts. The repeated one, the inactive one and the one
    // without a file add nothing, and the absent file does not make BeginText fail.
    FakeUserDictionaries::Add(listLonger, true);
    FakeUserDictionaries::Add(list, true);
    FakeUserDictionaries::Add(list, true);
    FakeUserDictionaries::Add(off, false);
    FakeUserDictionaries::Add(scratch_.file("absent.txt"), true);
    const uint16_t h = Init();
    // The registrations come before the open because the open collects the paths: they are there
    // right after it, gone after the close and back after the next open.
    ASSERT_EQ(Open(h, path_), 0);
    CVELT_Grammar* object = LookUpHandle(h);
    EXPECT_EQ(object->UserDictionaryPaths().size(), 4u);
    ASSERT_EQ(object->BeginText(), 0);
    ASSERT_EQ(object->Parts().Count(), 4);
    // The user parts follow the two parts of the dictionary, in the order of registration.
    EXPECT_EQ(object->Parts().Part(2).name, listLonger);
    EXPECT_EQ(object->Parts().Part(3).name, list);
    EXPECT_TRUE(object->Parts().Part(3).flags & kPartUser);
    ASSERT_EQ(object->EndText(), 0);
    EXPECT_EQ(object->Parts().Count(), 2);
    // A look-up in the user parts alone with none open: no readings, no failure.
    tagAnalysisItem items[8];
    tagWordRequest request{VELT_REQUEST_WORD, 1, 0, "q"};
    tagWordResult result{};
    result.slots = 8;
    result.buffer = items;
    EXPECT_EQ(object->LookUpWord(&request, &result, 0, kPartUser), 0);
    EXPECT_EQ(result.count, 0u);
    ASSERT_EQ(GramCloseMdt(h), 0);
    EXPECT_EQ(object->Parts().Count(), 0);
    EXPECT_TRUE(object->UserDictionaryPaths().empty());
    // Closed, the dictionary opens again.
    EXPECT_EQ(object->GetDictionaryPath(), nullptr);
    // The handle and its object outlive the close, so the same pointer is used for the second
    // open.
    ASSERT_EQ(Open(h, path_), 0);
    EXPECT_EQ(object->Parts().Count(), 2);
    EXPECT_EQ(object->UserDictionaryPaths().size(), 4u);
}

TEST_F(GramDictionary, LookUpMergesTheReadingsOfBothParts) {
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_), 0);
    CVELT_Grammar* object = LookUpHandle(h);
    // The mask chooses the parts to search. The converted text is a local of its own because the
    // request keeps only a pointer to it.
    const auto count = [&](const std::string& word, uint32_t mask) {
        tagAnalysisItem items[32];
        const std::string text = test::RusText(word);
        tagWordRequest request{VELT_REQUEST_WORD, 1, 0, text.c_str()};
        tagWordResult result{};
        result.slots = 32;
        result.buffer = items;
        // An ASSERT cannot stand here, as in googletest it returns without a value and this lambda
        // returns a count.
        EXPECT_EQ(object->LookUpWord(&request, &result, 0, mask), 0);
        return result.count;
    };
    const uint64_t main = count("лесом", 0x101);
    const uint64_t common = count("лесом", 0x201);
    // Both parts must know the word by themselves, or the comparison that follows would prove
    // nothing about merging.
    EXPECT_GT(main, 0u);
    EXPECT_GT(common, 0u);
    // The same article in both parts is one reading.
    EXPECT_EQ(count("лесом", 0x1), main);
    EXPECT_EQ(count("и", 0x1), 1u);
    EXPECT_EQ(count("рукой", 0x1), count("рукой", 0x101));
    tagWordResult none{};
    EXPECT_EQ(object->LookUpWord(nullptr, &none, 0, 1), 6);
}

TEST_F(GramDictionary, MergeJoinsEqualReadingsAndACommonClosedMergeOnlyCopiesNumbers) {
    tagAnalysisItem items[6] = {};
    // Makes a reading with a single class. The word length is set along with the word so that the
    // two agree.
    const auto reading = [](const char* word, int16_t cls, uint8_t number, uint32_t flags,
                            int32_t info) {
        tagAnalysisItem item = {};
        std::strcpy(item.article.word, word);
        item.article.wordLength = static_cast<uint8_t>(std::strlen(word));
        item.article.classCount = 1;
        item.article.classes[0] = cls;
        item.article.addInfoIndex = info;
        item.number = number;
        item.flags = flags;
        return item;
    };
    items[0] = reading("a", 1, 1, 0x1, -1);
    items[1] = reading("a", 1, 1, 0x2, 7);     // the same article
    items[2] = reading("b", 2, 2, 0x4, -1);    // new
    items[3] = reading("c", 3, 3, 0x4000, -1); // restricted: skipped
    uint32_t accumulated = 0;
    // One reading is already merged and three new ones follow it, with room for six. The first new
    // one joins items[0], giving flags 0x1 | 0x2 = 0x3 and the number 7 in place of -1; "b" moves
    // down to index 1 and "c" is skipped, which leaves 2.
    EXPECT_EQ(MergeAnalysisItems(items, 1, 3, 6, false, &accumulated), 2u);
    EXPECT_EQ(items[0].flags, 0x3u);
    EXPECT_EQ(items[0].article.addInfoIndex, 7);
    EXPECT_EQ(items[1].article.word[0], 'b');
    // The appended reading came with number 2 and is stored with number 1.
    EXPECT_EQ(items[1].number, 1);
    // This is 0x2 | 0x4, the flags of the new readings that were taken. The 0x1 of the reading
    // already there and the 0x4000 of the skipped one are not in it.
    EXPECT_EQ(accumulated, 0x6u);
    // Closed: nothing is appended, an equal reading still gives its article number.
    items[0].article.addInfoIndex = -1;
    // Two readings are merged by now, so the new ones have to start at index 2.
    items[2] = reading("a", 1, 1, 0, 9);
    items[3] = reading("z", 1, 1, 0, 9);
    EXPECT_EQ(MergeAnalysisItems(items, 2, 2, 6, true, &accumulated), 2u);
    EXPECT_EQ(items[0].article.addInfoIndex, 9);
    struct Case {
        uint32_t part, flags;
        int32_t mode;
        bool closes;
    };
    // The merge closes for part 0x201 in mode 0 when the flags hold both 0x10000000 and 0x20. Each
    // later row changes one of these conditions and must leave the merge open.
    const Case cases[] = {{0x201, 0x10000020, 0, true},
                          {0x201, 0x10000020, 17, false},
                          {0x101, 0x10000020, 0, false},
                          {0x201, 0x10000000, 0, false},
                          {0x201, 0x20, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ClosesMerge(c.part, c.flags, c.mode), c.closes) << c.part << " " << c.mode;
    // No room: further readings are dropped.
    items[2] = reading("y", 1, 1, 0, -1);
    EXPECT_EQ(MergeAnalysisItems(items, 2, 1, 2, false, &accumulated), 2u);
}

TEST_F(GramDictionary, ContextsAndInterfaces) {
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_), 0);
    CVELT_Grammar* object = LookUpHandle(h);
    // A start value other than null shows that the call itself clears the pointer. An unknown
    // context number answers 0 with null and is not an error.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->GetContext(7, &out), 0);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(object->GetContext(2, &out), 0);
    EXPECT_EQ(out, &SharedRuleTable());
    EXPECT_EQ(object->GetContext(3, nullptr), 6);
    void* got = nullptr;
    ASSERT_EQ(object->QueryInterface(321, &got), VELT_OK);
    // The pointer comes back as void*, so it must be exactly the address of this base class for
    // the cast on the next line to be valid.
    EXPECT_EQ(got, static_cast<CVELT_IGrammar2*>(object));
    // A successful query hands out a reference, which is given back here.
    static_cast<CVELT_IGrammar2*>(got)->Release();
    ASSERT_EQ(object->QueryInterface(5, &got), VELT_OK);
    EXPECT_EQ(got, object->CharClass());
    static_cast<CVELT_IUnknown*>(got)->Release();
    EXPECT_EQ(object->QueryInterface(999, &got), VELT_E_NO_INTERFACE);
    // The variable still held the interface from the query before, so a refused query has to
    // overwrite it with null.
    EXPECT_EQ(got, nullptr);
    CVELT_GrammarDic* alone = nullptr;
    ASSERT_EQ(CreateGrammarDic(nullptr, &alone), VELT_OK);
    EXPECT_EQ(alone->QueryInterface(322, &got), VELT_E_NO_INTERFACE);
    // This object was made directly and belongs to no handle, so the test releases it itself.
    alone->Release();
}

} // namespace
} // namespace velt::gram
