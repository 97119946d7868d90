// The summary section over sections the dictionary builder's encoder makes: the reading and its
// refusals, the cue-word look-up, the patterns, the punctuation tokens and the cue scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/grammar/gram_dic.h"
#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"
#include "testsupport/gists_fixture.h"
#include "word/summary/summarysection.h"

namespace {

using velt::test::Cue;
using velt::test::EncodeCues;
using velt::test::RusText;
using velt::test::TextSentence;
using Bytes = std::vector<uint8_t>;

// Builds summary sections with the encoder, changes or cuts their bytes, loads them into
// SummaryTables and checks what look-ups and scans then answer. The byte helpers know the layout:
// a total, five table lengths and a body of six tables, with 16-bit values low byte first. Load
// turns section bytes into tables, Id looks up one word in them, and ScanText runs a whole
// sentence and collects the flags and the words kept. The last fixture takes the same sections
// through a dictionary file instead of memory.
uint16_t Get16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// Only the low 16 bits are stored, so a 32-bit total is written by two calls, the second with the
// value shifted right by 16.
void Set16(Bytes* b, size_t at, uint32_t value) {
    (*b)[at] = static_cast<uint8_t>(value);
    (*b)[at + 1] = static_cast<uint8_t>(value >> 8);
}
// The body offset of table i (0 to 5) of an encoded section.
size_t TableAt(const Bytes& b, int table) {
    // The sum starts at the header's size, so the result indexes the whole section. The table
    // lengths stand from byte 4 on, two bytes each; table 2 starts after the lengths at 4 and 6.
    size_t at = kGistsHeaderSize;
    for (int i = 0; i < table; ++i)
        at += Get16(b, 4 + 2 * i);
    return at;
}
// Cuts `count` bytes at the end of table i, fixing the lengths and the total.
Bytes CutTable(Bytes b, int table, size_t count) {
    // A table ends where the next one starts. Table 5 has no next one and no stored length: it
    // runs to the end of the section, which the line below picks.
    const size_t end = TableAt(b, table + 1 <= 5 ? table + 1 : 5);
    const size_t at = table == 5 ? b.size() : end;
    b.erase(b.begin() + long(at - count), b.begin() + long(at));
    if (table < 5) Set16(&b, 4 + 2 * table, Get16(b, 4 + 2 * table) - count);
    // The total must follow the cut, or the section would be refused for its size before the cut
    // table is ever looked at.
    Set16(&b, 0, uint32_t(b.size()));
    Set16(&b, 2, uint32_t(b.size()) >> 16);
    return b;
}

// The bytes may be a temporary, as in Load(EncodeCues(set)), which is gone when the caller uses
// the result, so the tables must stay usable without them.
SummaryTables Load(const Bytes& bytes) {
    SummaryTables tables;
    EXPECT_EQ(LoadSummarySection(bytes.data(), bytes.size(), &tables), VELT_OK);
    return tables;
}

// Gives 0 for a word the section does not know. The length passed is that of the internal code,
// one byte a letter, not of the UTF-8 text.
uint16_t Id(const SummaryTables& tables, const std::string& utf8) {
    const std::string word = RusText(utf8);
    return LookUpCueWord(word.c_str(), word.size(), tables);
}

struct Scan {
    tagVELTErrorCode result;
    uint16_t flags;
    std::vector<std::string> words;
    bool firstWord;
};
// Scans one sentence and returns what came out, also after a failure, so that callers can check
// that nothing half done is left in the flags or the list.
Scan ScanText(const SummaryTables& tables, const std::string& utf8, uint16_t heading = 0,
              uint32_t listSize = 400) {
    const TextSentence sentence(utf8);
    // Filled with x, so the list ends properly only if the scan itself writes the closing zero.
    // One byte more is allocated than the scan is told of.
    std::vector<char> buffer(listSize + 1, 'x');
    CueWordList list{buffer.data(), listSize, false};
    Scan scan{};
    scan.result = ScanSentenceCues(sentence, tables, heading, &list, &scan.flags);
    scan.words = velt::test::ListWords(buffer.data());
    scan.firstWord = list.firstWord;
    return scan;
}
std::vector<std::string> Words(const std::string& utf8) {
    return velt::test::SplitBlanks(RusText(utf8));
}

TEST(CueSection, TheInternalCodeIsCodePage866) {
    // These four letters are the ends of the two runs in which code page 866 keeps its small
    // letters: а to п at A0 to AF, and р to я at E0 to EF. A shifted run would show in one of
    // them.
    EXPECT_EQ(RusText("аярп"), "\xA0\xEF\xE0\xAF");
}

TEST(CueSection, LooksUpTheWordsOfTheSetInAnyCaseAndNoOther) {
    std::vector<velt::gists::CuePattern> set = velt::test::SmallCueSet();
    set.push_back(Cue("[еще] раз", 0x0004));
    velt::gists::CuePattern longest;
    // A word of exactly the greatest length, to be found below, while one letter more is refused.
    longest.cue = std::string(kCueWordMax, '\xA0');
    longest.flags = 0x0008;
    set.push_back(longest);
    const SummaryTables tables = Load(EncodeCues(set));
    const uint16_t list = Id(tables, "заключение");
    const uint16_t single = Id(tables, "итак");
    // The lowest bit of an id tells its kind: odd leads to a list of patterns, even to a single
    // pattern. Ids from idLimit on belong to words that only stand beside a cue word, so they
    // start no match of their own.
    EXPECT_EQ(list % 2, 1) << "three patterns make a list";
    EXPECT_EQ(single % 2, 0) << "one pattern is named itself";
    EXPECT_LT(list, tables.idLimit);
    EXPECT_LT(single, tables.idLimit);
    EXPECT_GE(Id(tables, "образом"), tables.idLimit) << "a word only patterns use";
    EXPECT_GE(Id(tables, "в"), tables.idLimit);
    EXPECT_NE(Id(tables, "и"), 0) << "a one-letter cue word";
    struct Case {
        std::string word;
        uint16_t id;
    };
    const Case cases[] = {
        {RusText("Итак"), single},
        {RusText("ИТАК"), single},
        {RusText("итаk"), 0},        // a Latin letter
        {RusText("итак1"), 0},       // a digit
        {RusText("ещ") + "\xF1", 0}, // ё has no letter code, though еще is a cue word
        {RusText("ита"), 0},         // a prefix of a cue word
        {RusText("итаки"), 0},       // a cue word and more
        {RusText("заключени"), 0},   // between nodes of one index entry
        {RusText("заключениея"), 0}, // after the last
        {RusText("я"), 0},           // a one-letter word without an index entry
        {std::string(kCueWordMax + 1, '\xA0'), 0}, // longer than any cue word
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(LookUpCueWord(c.word.c_str(), c.word.size(), tables), c.id);
    }
    EXPECT_NE(LookUpCueWord(longest.cue.c_str(), kCueWordMax, tables), 0);
}

TEST(CueSection, TheHashFilterRejectsBeforeTheTrieAndTheTrieStandsAlone) {
    const std::vector<velt::gists::CuePattern> set = velt::test::SmallCueSet();
    const Bytes good = EncodeCues(set);
    const SummaryTables tables = Load(good);
    const std::vector<std::string> members = {"заключение", "итак", "таким", "образом",
                                              "однако",     "в",    "и"};
    const std::vector<std::string> others = {"заключать", "итог", "такой", "обраэом", "вы", "к"};
    // A filter of zeros rejects every word, members included, which shows that it is asked before
    // the trie. A filter of ones lets every word through, so the trie alone must find the members
    // and refuse the others.
    for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
        SCOPED_TRACE(fill);
        Bytes bytes = good;
        const size_t filter = TableAt(bytes, 0);
        // Table 0 is the filter; it ends where table 1 begins.
        std::fill(bytes.begin() + long(filter), bytes.begin() + long(TableAt(bytes, 1)), fill);
        const SummaryTables filled = Load(bytes);
        for (const std::string& word : members) {
            EXPECT_EQ(Id(filled, word), fill ? Id(tables, word) : 0) << word;
        }
        for (const std::string& word : others)
            EXPECT_EQ(Id(filled, word), 0) << word;
    }
}

TEST(CueSection, RefusesDamagedSections) {
    const Bytes good = EncodeCues(velt::test::SmallCueSet());
    const size_t index = TableAt(good, 4);
    // Finds the first index entry that names a node, as the damage below needs a real offset to
    // replace. The loop has no bound of its own and relies on the set holding at least one word.
    size_t firstOffset = index;
    while (Get16(good, firstOffset) == kGistsNoWord)
        firstOffset += 2;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Changes a fresh copy of the good section, so a case carries only its own damage and the
    // refusal can be put down to it.
    auto with = [&](auto change) {
        Bytes b = good;
        change(&b);
        return b;
    };
    // The header is copied and the total set to the true size, so the length of the body is what
    // is left to refuse.
    Bytes big(kGistsHeaderSize + kGistsBodyLimit, 0);
    std::copy(good.begin(), good.begin() + kGistsHeaderSize, big.begin());
    Set16(&big, 0, uint32_t(big.size()));
    Set16(&big, 2, uint32_t(big.size()) >> 16);
    // The replaced values sit right at the limits. The index offset equals the size of the nodes,
    // one past the last byte. The listed pattern is table 3's length divided by 4, the first
    // number past its four-byte entries. The last two bytes of table 1 lose the value that closes
    // the flag ranges. For the hash width, 0 and 17 are both out of range.
    const Case cases[] = {
        {"a total that is not the size", with([](Bytes* b) { (*b)[0] ^= 1; })},
        {"format 1", with([](Bytes* b) { (*b)[21] = 1; })},
        {"a body of 65535 bytes", big},
        {"less than a header", Bytes(good.begin(), good.begin() + 20)},
        {"table lengths past the body", with([&](Bytes* b) { Set16(b, 10, 0xFFF0); })},
        {"an index offset outside the nodes",
         with([&](Bytes* b) { Set16(b, firstOffset, uint32_t(good.size() - TableAt(good, 5))); })},
        {"a listed pattern outside the patterns",
         with([&](Bytes* b) { Set16(b, TableAt(good, 2) + 2, Get16(good, 10) / 4); })},
        {"flag ranges without a closing pair",
         with([&](Bytes* b) { Set16(b, TableAt(good, 2) - 2, 1); })},
        {"a hash width of 0", with([](Bytes* b) { (*b)[18] = 0; })},
        {"a hash width of 17", with([](Bytes* b) { (*b)[18] = 17; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryTables tables;
        EXPECT_EQ(LoadSummarySection(c.bytes.data(), c.bytes.size(), &tables),
                  VELT_E_NOT_AVAILABLE);
        // A refusal must also leave the tables marked as not loaded, since callers may ask
        // Loaded() instead of keeping the result.
        EXPECT_FALSE(tables.Loaded());
    }
}

TEST(CueSection, WalksStopAtTheEndsOfTheirTables) {
    const Bytes good = EncodeCues(velt::test::SmallCueSet());
    // The exclusion is the last pattern (the highest flags): without the -1 that ends table 3
    // its forward side runs to the table's end and matches nothing.
    {
        const SummaryTables tables = Load(CutTable(good, 3, 4));
        const Scan scan = ScanText(tables, "Таким образом мы победили .");
        ASSERT_EQ(scan.result, VELT_OK);
        // With table 3 whole, the same sentence keeps only "мы победили"; here the exclusion
        // cannot match, so its two words stay.
        EXPECT_EQ(scan.words, Words("Таким образом мы победили"));
    }
    // The only list loses its closing mark: the scan of its cue word fails.
    {
        const SummaryTables tables = Load(CutTable(good, 2, 2));
        const Scan scan = ScanText(tables, "В заключение , скажем .");
        EXPECT_EQ(scan.result, VELT_E_NOT_AVAILABLE);
        // The failure clears what was gathered before it: neither flags nor words of the sentence
        // remain.
        EXPECT_EQ(scan.flags, 0);
        EXPECT_TRUE(scan.words.empty());
    }
    // Nodes cut anywhere: every look-up ends inside table 5, with the id or none.
    const SummaryTables whole = Load(good);
    const size_t nodes = good.size() - TableAt(good, 5);
    // The cut stops one byte short of the whole table, so some node data always remains.
    for (size_t cut = 1; cut < nodes; ++cut) {
        const Bytes bytes = CutTable(good, 5, cut);
        SummaryTables tables;
        // A cut that leaves an index offset outside the nodes is refused by the reading.
        if (LoadSummarySection(bytes.data(), bytes.size(), &tables) != VELT_OK) continue;
        for (const char* word : {"заключение", "итак", "таким", "образом", "однако", "в", "и"}) {
            // A cut may lose a word but must not turn it into another: a different id would start
            // the wrong patterns.
            const uint16_t id = Id(tables, word);
            EXPECT_TRUE(id == 0 || id == Id(whole, word)) << word << " cut " << cut;
        }
    }
}

TEST(CueSection, MatchesBothSidesOfAPatternAndAnyWord) {
    const SummaryTables tables = Load(EncodeCues(velt::test::SmallCueSet()));
    struct Case {
        const char* sentence;
        uint16_t flags;
    };
    // Flags of separate matches in one sentence are joined, as the last case shows with 0x0040 for
    // its first word and 0x0020 for the later one. The comma matters as much as the words: "и"
    // counts only with the comma before it and the dash after it.
    const Case cases[] = {
        {"В заключение , мы скажем .", 0x0020}, // a word before, a comma after
        {"И в заключение , скажем .", 0x0020},  // not at the start: the first pattern only
        {"Заключение было кратким .", 0x0010},  // the start before, any word after
        {"Заключение , кратко .", 0},           // punctuation is no word for "*"
        {"Заключение", 0},                      // nothing after: the end is no word
        {"В заключение : кратко .", 0x0002},    // the third pattern of the list
        {"Итак , всё ясно .", 0x0040},          // the sentence start before
        {"Мы поняли , итак .", 0},
        {"Однако он пришёл .", JoinPrevious},
        {"Он пришёл , и - как всегда - опоздал .", 0x0100},
        {"Он пришёл и опоздал .", 0},
        {"Итак , в заключение , скажем .", 0x0040 | 0x0020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const Scan scan = ScanText(tables, c.sentence);
        ASSERT_EQ(scan.result, VELT_OK);
        EXPECT_EQ(scan.flags, c.flags);
    }
    // The counts of a match: one token on each side of заключение.
    const TextSentence sentence("В заключение , мы скажем .");
    std::vector<SentenceToken> tokens;
    uint32_t count = 0;
    ASSERT_EQ(BuildSentenceTokens(sentence, &tokens, &count), VELT_OK);
    // Entries: start, в, заключение, comma, мы, скажем, stop.
    ASSERT_EQ(count, 7u);
    // The matcher is called directly here, without the scan, so the test puts in the ids of the
    // two words that the pattern needs.
    tokens[1].token = Id(tables, "в");
    tokens[2].token = Id(tables, "заключение");
    // The list of заключение: the pattern with the comma matches there and nowhere else.
    const uint16_t id = Id(tables, "заключение");
    const Bytes lists(tables.table[2], tables.table[2] + tables.tableSize[2]);
    int matched = 0;
    // An odd id holds an entry number in its upper bits, and entries are two bytes wide: id 5
    // would be entry 2, at byte 4. The list runs until its mark.
    for (size_t at = 2 * (id / 2u); Get16(lists, at) != kGistsListMark; at += 2) {
        // Started at 9 so that a pattern that does not match is seen to set both counts to 0.
        uint32_t left = 9, right = 9;
        const uint16_t flags =
            MatchCuePattern(tokens.data(), count, 2, Get16(lists, at), tables, &left, &right);
        if (flags == 0) {
            EXPECT_EQ(left + right, 0u);
            continue;
        }
        ++matched;
        EXPECT_EQ(flags, 0x0020);
        EXPECT_EQ(left, 1u);
        EXPECT_EQ(right, 1u);
        // The same pattern tried one entry further on, at the comma, must fail: a match is tied to
        // the position given.
        EXPECT_EQ(MatchCuePattern(tokens.data(), count, 3, Get16(lists, at), tables, &left, &right),
                  0);
    }
    EXPECT_EQ(matched, 1);
}

TEST(CueSection, ReadsEveryPunctuationToken) {
    struct Case {
        const char* gap;
        std::vector<int32_t> tokens;
    };
    // A mark keeps its own token only when it stands alone: one stop is a stop, three are
    // kTokenOther, and so is a double dash. A comma or colon after other marks still comes out
    // separately, so "),", gives two tokens. Blanks end a run, which makes "!? ." two tokens and
    // ") -- (" three.
    const Case cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {", ", {kTokenComma}},
        {":", {kTokenColon}},
        {";", {kTokenSemicolon}},
        {" - ", {kTokenDash}},
        {"\x04", {kTokenDash}}, // the working text's dash
        {"-", {kTokenDash}},
        {"--", {kTokenOther}},
        {".", {kTokenStop}},
        {"...", {kTokenOther}},
        {"?!", {kTokenOther}},
        {"),", {kTokenOther, kTokenComma}},
        {"!? .", {kTokenOther, kTokenStop}},
        {") -- (", {kTokenOther, kTokenOther, kTokenOther}},
        {".,", {kTokenStop, kTokenComma}},
        {"-.", {kTokenDash, kTokenStop}},
        {"»:", {kTokenOther, kTokenColon}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const char* text = c.gap;
        uint32_t remaining = uint32_t(std::strlen(c.gap));
        std::vector<int32_t> got;
        // The call itself moves the text on and lowers the remaining count, so the loop only has
        // to wait for kTokenEnd.
        for (int32_t token; (token = NextPunctuationToken(&text, &remaining)) != kTokenEnd;) {
            got.push_back(token);
            // The longest case has three tokens; the limit ends the test if the reader stops
            // moving forward.
            ASSERT_LE(got.size(), 10u);
        }
        EXPECT_EQ(got, c.tokens);
        // Blanks after the last mark must be used up as well, not only the marks.
        EXPECT_EQ(remaining, 0u);
    }
}

TEST(CueSection, AnExclusionTakesOutTheMatchedWordsAndKeepsTheOthers) {
    const SummaryTables tables = Load(EncodeCues(velt::test::SmallCueSet()));
    struct Case {
        const char* sentence;
        const char* words;
        bool firstWord;
    };
    // Only the matched words go, wherever they stand, and a sentence with half of the phrase keeps
    // all its words. firstWord tells whether the sentence's own first word is still in the list:
    // it is lost when the phrase opens the sentence and kept when the phrase closes it.
    const Case cases[] = {
        {"Таким образом мы победили .", "мы победили", false},
        {"Мы победили таким образом .", "Мы победили", true},
        {"Таким путём мы победили .", "Таким путём мы победили", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const Scan scan = ScanText(tables, c.sentence);
        ASSERT_EQ(scan.result, VELT_OK);
        EXPECT_EQ(scan.flags, 0);
        EXPECT_EQ(scan.words, Words(c.words));
        EXPECT_EQ(scan.firstWord, c.firstWord);
    }
}

TEST(CueSection, MarksOpenEndsAndHeadings) {
    const SummaryTables tables = Load(EncodeCues(velt::test::SmallCueSet()));
    struct Case {
        const char* sentence;
        uint16_t heading;
        uint16_t flags;
    };
    // A comma, colon or semicolon at the end leaves the sentence open, a stop does not. Any
    // heading value other than 0 counts, as 7 shows. The heading filters the cue flags too: 0x0040
    // and 0x0020 stay, while JoinPrevious and 0x0002 are dropped.
    const Case cases[] = {
        {"Итак :", 0, 0x0040 | OpenEnd},
        {"Мы пришли ;", 0, OpenEnd},
        {"Мы пришли ,", 0, OpenEnd},
        {"Мы пришли .", 0, 0},
        {"Итак :", 1, 0x0040 | Heading},       // a heading drops OpenEnd
        {"Однако мы пришли", 1, Heading},      // and JoinPrevious
        {"В заключение : кратко", 1, Heading}, // and 0x0002
        {"В заключение , кратко", 7, 0x0020 | Heading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const Scan scan = ScanText(tables, c.sentence, c.heading);
        ASSERT_EQ(scan.result, VELT_OK);
        EXPECT_EQ(scan.flags, c.flags);
    }
}

TEST(CueSection, AFullWordListFailsTheScan) {
    const SummaryTables tables = Load(EncodeCues(velt::test::SmallCueSet()));
    // "итак", "мы" and the final zero take 9 bytes; each word must leave a byte after it.
    for (uint32_t size : {1u, 5u, 6u, 8u, 9u, 10u}) {
        // The words need 4 + 1 and 2 + 1 bytes and the list's closing zero one more, together 9.
        // At 8 both words would fit but the closing zero would not, so that size must fail too.
        SCOPED_TRACE(size);
        const Scan scan = ScanText(tables, "Итак мы", 0, size);
        EXPECT_EQ(scan.result, size >= 9 ? VELT_OK : VELT_E_NOT_AVAILABLE);
        EXPECT_EQ(scan.flags, size >= 9 ? 0x0040 : 0);
        // After a failure the list reads as empty even where the first word had fitted, so half a
        // sentence is never taken for a whole one.
        EXPECT_EQ(scan.words.size(), size >= 9 ? 2u : 0u);
    }
}

// The section through the grammar dictionary's storage.
class SummarySectionFile : public ::testing::Test {
protected:
    // Saves the dictionary, opens it, reads its section and returns the result. Along the way it
    // checks that the tables are loaded exactly when the result is VELT_OK, and that a cue word
    // can then be found.
    tagVELTErrorCode ReadFrom(velt::test::GramDictWriter writer) {
        // The counter gives each dictionary a file of its own, since one test calls this several
        // times.
        const std::string path = scratch_.file("gists" + std::to_string(++files_) + ".lex");
        EXPECT_TRUE(velt::test::SaveBytes(path, writer.Build()));
        velt::gram::CVELT_GrammarDic* dic = nullptr;
        EXPECT_EQ(velt::gram::CreateGrammarDic(nullptr, &dic), VELT_OK);
        uint16_t language = 0;
        EXPECT_EQ(dic->OpenMdt(path.c_str(), &language, 1, nullptr), 0);
        SummaryTables tables;
        const tagVELTErrorCode result = ReadSummarySection(dic, &tables);
        EXPECT_EQ(tables.Loaded(), result == VELT_OK);
        if (result == VELT_OK) {
            EXPECT_NE(Id(tables, "итак"), 0);
        }
        (void)dic->CloseMdt();
        dic->Release();
        return result;
    }
    velt::test::ScratchDir scratch_;
    int files_ = 0;
};

TEST_F(SummarySectionFile, ReadsTheSectionOrSaysWhyNot) {
    const Bytes good = EncodeCues(velt::test::SmallCueSet());
    Bytes format1 = good;
    format1[21] = 1;
    // Twelve bytes end inside the table lengths, before the hash width and the format at bytes 18
    // and 21.
    Bytes shortHeader(good.begin(), good.begin() + 12);
    EXPECT_EQ(ReadFrom(velt::gram::GrammarDictionary().Set("GISTS", good)), VELT_OK);
    // A dictionary without the section answers differently from one whose section is unusable, so
    // a caller can tell the two apart.
    EXPECT_EQ(ReadFrom(velt::gram::GrammarDictionary()), VELT_E_NOT_FOUND);
    EXPECT_EQ(ReadFrom(velt::gram::GrammarDictionary().Set("GISTS", format1)),
              VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(ReadFrom(velt::gram::GrammarDictionary().Set("GISTS", shortHeader)),
              VELT_E_NOT_AVAILABLE);
    SummaryTables tables;
    // A null dictionary is answered with a code of its own and is not followed.
    EXPECT_EQ(ReadSummarySection(nullptr, &tables), VELT_E_OUT_OF_MEMORY);
}

} // namespace
