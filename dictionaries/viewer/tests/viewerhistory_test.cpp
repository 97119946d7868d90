// "history.xml": the written lines, reading back, and the damaged files the reader meets.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "dictionaries/viewer/viewerhistory.h"

namespace {

using namespace viewerhistory;

// FormatHistory begins its text with exactly this line. ParseHistory never looks inside it, but it
// must be there, because the attributes are taken from the second line.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"Windows-1251\" ?>\r\n";

// Parses into a fresh state, whose empty word lets the stored one in. ParseHistory does not touch
// `loaded`; only LoadHistory sets it.
ViewerHistoryState Parsed(const std::string& text) {
    ViewerHistoryState state;
    ParseHistory(text, state);
    return state;
}

// The tag name in front keeps an attribute from standing at position 0, where FindName would
// refuse it. The '>' follows the attributes directly, so a word without its closing quote takes it
// in: word="open gives "open>".
std::string Line2(const std::string& attributes) {
    return kHeader + "<verdalis_history " + attributes + ">\r\n";
}

TEST(ViewerHistory, WritesTheFourLineForms) {
    ViewerHistoryState state;
    // The two top bits together, 0x80000000 + 0x40000000, are written as c0000000.
    state.buttons = kShowSynonyms | kShowExamples;
    state.word = "\xEC\xE8\xF0"; // мир
    // 380 is 0x17c and 430 is 0x1ae, so the packed value prints as 17c01ae, without leading zeros.
    state.size = (380u << 16) | 430u;
    state.dictionary = 3;
    // The second entry holds markup characters to pin down that they are written raw, not as &lt;
    // or &amp;.
    state.entries = {"\xEC\xE8\xF0", "a<b&c"};
    EXPECT_EQ(FormatHistory(state),
              kHeader + "<verdalis_history buttons=\"c0000000\" word=\"\xEC\xE8\xF0\" "
                        "size=\"17c01ae\" dic=\"3\">\r\n"
                        "<string>\xEC\xE8\xF0</string>\r\n"
                        "<string>a<b&c</string>\r\n"
                        "</verdalis_history>\r\n");

    ViewerHistoryState empty;
    EXPECT_EQ(FormatHistory(empty), kHeader +
                                        "<verdalis_history buttons=\"0\" word=\"\" size=\"0\" "
                                        "dic=\"0\">\r\n</verdalis_history>\r\n");
}

TEST(ViewerHistory, ReadsBackWhatItWroteAndKeepsTheNewest30) {
    ViewerHistoryState written;
    written.buttons = kShowExamples;
    written.word = "entry 2";
    written.size = (600u << 16) | 500u;
    written.dictionary = 5;
    // Fifteen entries more than the file takes. FormatHistory writes from the front, so entries 30
    // to 44 are the ones dropped.
    for (int i = 0; i < 45; ++i)
        written.entries.push_back("entry " + std::to_string(i));
    written.entries[1] = "a<b>&amp;\"q"; // texts stand as they are
    // The last entry that is still written. With its tags the line is 8 + 1000 + 9 = 1017
    // characters, within the 1022 the reader accepts.
    written.entries[29] = std::string(1000, 'x');

    const ViewerHistoryState read = Parsed(FormatHistory(written));
    EXPECT_EQ(read.buttons, kShowExamples);
    EXPECT_EQ(read.word, "entry 2");
    EXPECT_EQ(read.size, written.size);
    EXPECT_EQ(read.dictionary, 5);
    EXPECT_TRUE(read.dictionaryButtonSet);
    ASSERT_EQ(read.entries.size(), 30u);
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(read.entries[i], written.entries[i]) << i;
}

// A value that cannot be read leaves the field at its default, while an unusable dictionary number
// becomes 0. For example, size 1234567890 has ten hexadecimal digits and exceeds 32 bits, so
// ReadHex changes nothing; dic 99999999999 reads as -1 and is then set to 0.
TEST(ViewerHistory, Line2ValuesAreFoundOrLeftAsTheyWere) {
    const struct {
        const char* name;
        std::string text;
        uint32_t buttons, size;
        int dictionary;
        // Finding the name "dic" is enough to set this, even when its value is no number, as with
        // dic="q".
        bool buttonSet;
        // "indicative size" contains both "dic" and "size". FindName passes over matches within
        // the word's value, so the real attributes behind it are the ones read.
        std::string word;
    } cases[] = {
        {"empty file", "", 0, 0, 0, false, ""},
        {"header only", kHeader, 0, 0, 0, false, ""},
        {"no size", Line2("buttons=\"80000000\" word=\"w\" dic=\"2\""), 0x80000000u, 0, 2, true,
         "w"},
        {"dic 9 is 0", Line2("dic=\"9\""), 0, 0, 0, true, ""},
        {"dic -1 is 0", Line2("dic=\"-1\""), 0, 0, 0, true, ""},
        {"dic too big is 0", Line2("dic=\"99999999999\""), 0, 0, 0, true, ""},
        {"size too big is left", Line2("size=\"1234567890\""), 0, 0, 0, false, ""},
        {"buttons too big is left", Line2("buttons=\"fffffffff\""), 0, 0, 0, false, ""},
        {"not a number", Line2("size=\"zz\" dic=\"q\""), 0, 0, 0, true, ""},
        // A name at the very start of the line is not an attribute.
        {"name at the start", kHeader + "size=\"10\"\r\n", 0, 0, 0, false, ""},
        // The word's value may hold a name; the attributes after it still count.
        {"names inside the word",
         Line2("buttons=\"0\" word=\"indicative size\" size=\"20001\" dic=\"1\""), 0, 0x20001, 1,
         true, "indicative size"},
        {"word to the end of the line", Line2("word=\"open"), 0, 0, 0, false, "open>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewerHistoryState s = Parsed(c.text);
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_EQ(s.size, c.size);
        EXPECT_EQ(s.dictionary, c.dictionary);
        EXPECT_EQ(s.dictionaryButtonSet, c.buttonSet);
        EXPECT_EQ(s.word, c.word);
        // No case has a third line, so nothing may turn up as an entry.
        EXPECT_TRUE(s.entries.empty());
    }
}

// ParseAttributes fills the word only when it is empty, but the other attributes of the same line
// still apply.
TEST(ViewerHistory, ACommandLineWordTakesPrecedence) {
    ViewerHistoryState state;
    state.word = "given";
    ParseHistory(Line2("word=\"stored\" dic=\"1\""), state);
    EXPECT_EQ(state.word, "given");
    EXPECT_EQ(state.dictionary, 1);
}

// A line is either skipped or ends the list. Too long, or a closing tag with no opening tag before
// it, means skipped; no closing tag, or one at position 0, means the end, and later good lines are
// not read.
TEST(ViewerHistory, DamagedEntryLinesAreSkippedWholeOrEndTheList) {
    const std::string line2 = Line2("buttons=\"0\" word=\"\" size=\"0\" dic=\"0\"");
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> entries;
    } cases[] = {
        {"a 3,000-byte line is skipped, not split",
         "<string>a</string>\r\n<string>" + std::string(3000, 'y') +
             "</string>\r\n<string>b</string>\r\n</verdalis_history>\r\n",
         {"a", "b"}},
        {"a 1,022-byte line is still an entry",
         "<string>" + std::string(1022 - 17, 'z') + "</string>\r\n",
         {std::string(1022 - 17, 'z')}},
        {"a lone closing tag is skipped",
         "<string>a</string>\r\nx</string>\r\n<string>b</string>\r\n",
         {"a", "b"}},
        {"a long last entry and a short closing line",
         "<string>" + std::string(900, 'l') + "</string>\r\n</verdalis_history>\r\n",
         {std::string(900, 'l')}},
        {"a line without a closing tag ends the list",
         "<string>a</string>\r\n<string>b\r\n<string>c</string>\r\n",
         {"a"}},
        {"a closing tag at the start ends the list", "</string>\r\n<string>c</string>\r\n", {}},
        {"no line end on the last line", "<string>a</string>", {"a"}},
        {"LF alone", "<string>a</string>\n<string>b</string>\n", {"a", "b"}},
        {"an empty entry", "<string></string>\r\n", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole lists also checks order and count, so a split line would show up as an
        // extra entry.
        EXPECT_EQ(Parsed(line2 + c.body).entries, c.entries);
    }
}

// Each test works on a file named after itself, so tests sharing the temporary folder do not meet
// each other's files.
class ViewerHistoryFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = ::testing::TempDir() + "viewerhistory_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
        // A file left by an aborted run would otherwise defeat the test that needs it missing.
        std::remove(path_.c_str());
    }
    void TearDown() override { std::remove(path_.c_str()); }
    // Binary mode keeps the CR LF pairs as they are on disk, so the comparisons are byte for byte.
    std::string Contents() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::string path_;
};

TEST_F(ViewerHistoryFile, AMissingFileTurnsBothSwitchesOnAndNothingElse) {
    ViewerHistoryState state;
    // A value other than the default shows that LoadHistory leaves the field alone rather than
    // resetting it.
    state.dictionary = 2;
    LoadHistory(path_.c_str(), state);
    EXPECT_EQ(state.buttons, kShowSynonyms | kShowExamples);
    EXPECT_EQ(state.dictionary, 2);
    EXPECT_FALSE(state.dictionaryButtonSet);
    EXPECT_TRUE(state.loaded);
}

TEST_F(ViewerHistoryFile, NothingIsWrittenBeforeTheFileWasRead) {
    const std::string before = "the user's file\r\n";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the next call.
    std::ofstream(path_, std::ios::binary) << before;
    ViewerHistoryState state;
    // The refusal has to come before fopen, since mode "wb" would already empty the file.
    EXPECT_FALSE(SaveHistory(path_.c_str(), state));
    EXPECT_EQ(Contents(), before);

    // The file has one line only, so no attribute or entry is read, yet `loaded` becomes true and
    // saving is allowed.
    LoadHistory(path_.c_str(), state);
    state.entries = {"a"};
    ASSERT_TRUE(SaveHistory(path_.c_str(), state));
    const std::string once = Contents();
    ASSERT_TRUE(SaveHistory(path_.c_str(), state)); // a close writes twice, alike
    EXPECT_EQ(Contents(), once);

    ViewerHistoryState next;
    LoadHistory(path_.c_str(), next);
    EXPECT_EQ(next.entries, state.entries);
}

TEST_F(ViewerHistoryFile, AnUncreatableFileIsReportedNotWritten) {
    ViewerHistoryState state;
    // Set by hand to get past the first check in SaveHistory; the false result then comes from
    // fopen, which creates no folders.
    state.loaded = true;
    EXPECT_FALSE(SaveHistory((path_ + "/no/such/folder/history.xml").c_str(), state));
}

} // namespace
