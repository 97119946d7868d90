// Re-hyphenating one word in its buffer over a scripted hyphenator, the marks a user may choose,
// the code field's text, the remembered marks and the language of an Office installation.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "testsupport/cp1251text.h"
#include "word/api/hyphenator_iface.h"
#include "word/docaddin/rehyphenate.h"
#include "testsupport/answeringhyphenator.h"

namespace {

using velt::test::Cp1251;

// Answers break points by word; writes down the words it was asked.
struct ScriptedBreaks {
    std::map<std::string, std::vector<int>> breaks; // word -> letters a break may follow
    uint16_t caseClass = 0;
    bool fail = false;
    std::vector<std::string> asked;

    // The word is written down before the failure check, so `asked` also counts calls that fail.
    // Positions count from 0: {1, 3} for "молоко" sets entries 1 and 3, a break after each of the
    // first two "о", which gives "мо", "ло", "ко". Entries not listed keep whatever the caller put
    // there.
    uint16_t operator()(const char* word, tagHyphResult* result) {
        asked.push_back(word);
        if (fail) return hyphcode16::Failed;
        result->caseClass = caseClass;
        const auto found = breaks.find(word);
        if (found != breaks.end())
            for (int after : found->second)
                result->breaks[after] = 1;
        return hyphcode16::Ok;
    }
};

// The field is zeroed first because strncpy adds no terminator after a mark of three characters
// such as "{|}". The mark is not checked by MarkFromCode here, so a test can also hand over one
// that RehyphenateWord has to refuse.
HyphOptions Mark(const char* mark) {
    HyphOptions options;
    std::memset(options.mark, 0, sizeof options.mark);
    std::strncpy(options.mark, mark, 3);
    options.markLength = std::strlen(options.mark);
    options.options = kHyphCapitals | kHyphEnglish;
    return options;
}

class RehyphenateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lookup goes by exact bytes, so the word in capitals needs its own entry. In
        // "северо-запад" position 6 is the hyphen itself: the mark goes behind it, not in its
        // place.
        script.breaks[Cp1251("молоко")] = {1, 3};
        script.breaks[Cp1251("МОЛОКО")] = {1, 3};
        script.breaks[Cp1251("северо-запад")] = {2, 6, 8};
        hyphenator = new VeltObject<AnsweringHyphenator>();
        // The lambda reads `script` at the time of the call, so a test can still change
        // `caseClass`, `fail` or the breaks after SetUp.
        hyphenator->answer = [this](const char* word, tagHyphResult* result) {
            return script(word, result);
        };
    }
    void TearDown() override { hyphenator->Release(); }

    // The text after one run in a 255-byte buffer, and the answer.
    std::string Run(const std::string& text, const HyphOptions& options, int* changed,
                    CVELT_IHyphenator* with = nullptr) {
        // The text is copied without its terminator and ends at the zeros already here, so it may
        // have 255 bytes at most.
        char buffer[256] = {};
        std::memcpy(buffer, text.data(), text.size());
        *changed = RehyphenateWord(with ? with : hyphenator, options, buffer, kWordTextSize);
        return buffer;
    }

    ScriptedBreaks script;
    AnsweringHyphenator* hyphenator = nullptr;
};

TEST_F(RehyphenateTest, OldMarksGoAndNewOnesCome) {
    struct Case {
        const char* name;
        std::string text;
        const char* mark;
        uint16_t caseClass;
        uint32_t options;
        std::string expected;
        int changed;
    };
    // The cases keep pointers from m.c_str(), so this string must outlive the table and stay
    // unchanged.
    const std::string m = "\x1F";
    // Old marks go before the word is looked up: "мол", 31, "око" closes up to "молоко" and gets
    // its marks after positions 1 and 3. Removal repeats until nothing is left: with "~!", "~~!!"
    // first shrinks to "~!" and then to nothing. `changed` does not compare texts: a word
    // hyphenated again into the same text gives 1, while "12, " with a stray mark loses it and
    // gives 0.
    const Case cases[] = {
        {"plain word with its punctuation", Cp1251("молоко, "), m.c_str(), 0, 3,
         Cp1251("мо") + m + Cp1251("ло") + m + Cp1251("ко, "), 1},
        {"already hyphenated: the same text again",
         Cp1251("мо") + m + Cp1251("ло") + m + Cp1251("ко"), m.c_str(), 0, 3,
         Cp1251("мо") + m + Cp1251("ло") + m + Cp1251("ко"), 1},
        {"marks in the wrong places move", Cp1251("мол") + m + Cp1251("око"), m.c_str(), 0, 3,
         Cp1251("мо") + m + Cp1251("ло") + m + Cp1251("ко"), 1},
        {"capitals without bit 0 lose their marks and get none", Cp1251("МО") + m + Cp1251("ЛОКО"),
         m.c_str(), 2, 2, Cp1251("МОЛОКО"), 1},
        {"capitals without marks and without bit 0: no change", Cp1251("МОЛОКО"), m.c_str(), 2, 2,
         Cp1251("МОЛОКО"), 0},
        {"capitals with bit 0", Cp1251("МОЛОКО"), m.c_str(), 2, 3,
         Cp1251("МО") + m + Cp1251("ЛО") + m + Cp1251("КО"), 1},
        {"'~' after 31: the old 31 and '~' both go", Cp1251("мо") + m + Cp1251("ло~ко"), "~", 0, 3,
         Cp1251("мо~ло~ко"), 1},
        {"a mark of three characters", Cp1251("молоко"), "{|}", 0, 3, Cp1251("мо{|}ло{|}ко"), 1},
        {"old marks that close up into a mark go too", Cp1251("мо~~!!локо"), "~!", 0, 3,
         Cp1251("мо~!ло~!ко"), 1},
        {"a mark holding 31 goes whole on the next run", Cp1251("молоко"), "\x1F~", 0, 3,
         Cp1251("мо\x1F~ло\x1F~ко"), 1},
        {"the user's own hyphen stays", Cp1251("северо-запад"), m.c_str(), 0, 3,
         Cp1251("сев") + m + Cp1251("еро-") + m + Cp1251("за") + m + Cp1251("пад"), 1},
        {"a word the hyphenator does not break", Cp1251("дом "), m.c_str(), 0, 3, Cp1251("дом "),
         0},
        {"no word at all", "12, " + m, m.c_str(), 0, 3, "12, ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.caseClass = c.caseClass;
        HyphOptions options = Mark(c.mark);
        options.options = c.options;
        // -1 is no expected answer, so it can't be mistaken for one.
        int changed = -1;
        const std::string once = Run(c.text, options, &changed);
        EXPECT_EQ(once, c.expected);
        EXPECT_EQ(changed, c.changed);
        // The second answer is not compared because it may differ from the first: capitals without
        // bit 0 give 1 while a mark is being removed, then 0.
        int again = -1;
        EXPECT_EQ(Run(once, options, &again), c.expected); // a second run changes nothing
    }
}

TEST_F(RehyphenateTest, AFullBufferKeepsTheMarksThatFit) {
    const std::string word = Cp1251("молоко");
    // The word has 6 bytes, so the sizes are 7 to 10. Size 8 would just hold the word, one mark
    // and the terminator, yet no mark is expected: one more byte has to stay free. Size 9
    // therefore takes one mark and size 10 takes both.
    for (size_t size : {word.size() + 1, word.size() + 2, word.size() + 3, word.size() + 4}) {
        SCOPED_TRACE(size);
        char buffer[32];
        // The filler makes a write behind `size` visible. The word is then copied with its
        // terminator, since there are no zeros here to end it.
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, word.c_str(), word.size() + 1);
        RehyphenateWord(hyphenator, Mark("\x1F"), buffer, size);
        const size_t marks = size <= word.size() + 2 ? 0 : size == word.size() + 3 ? 1 : 2;
        EXPECT_EQ(std::strlen(buffer), word.size() + marks);
        EXPECT_EQ(buffer[size], '#'); // nothing written past the buffer
    }
    // A mark of three characters that does not fit leaves the room for none after it.
    char buffer[16] = {};
    std::memcpy(buffer, word.c_str(), word.size());
    // The size is 11. The first mark makes 9 characters, which fits with the terminator and the
    // spare byte; a second would make 12.
    RehyphenateWord(hyphenator, Mark("{|}"), buffer, word.size() + 5);
    EXPECT_EQ(std::string(buffer), Cp1251("мо{|}локо"));
}

TEST_F(RehyphenateTest, LongTextsAndWords) {
    // A text of 255 bytes or more has no room for a mark in the host's buffer; it stays.
    std::string text(255, ' ');
    // The word replaces the last five blanks, so the length stays 255 and the text still holds
    // something to hyphenate.
    text.replace(250, 5, Cp1251("молок"));
    char buffer[300] = {};
    std::memcpy(buffer, text.data(), text.size());
    // The buffer has 300 bytes, so it is the length of the text that stops the call and not the
    // size passed in. It stops before the hyphenator is asked.
    EXPECT_EQ(RehyphenateWord(hyphenator, Mark("\x1F"), buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), text);
    EXPECT_TRUE(script.asked.empty());

    // Only a word's first 63 characters go to the hyphenator.
    int changed = 0;
    Run(std::string(80, 'a'), Mark("\x1F"), &changed);
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0], std::string(63, 'a'));
}

TEST_F(RehyphenateTest, NothingChangesWithoutAWorkingHyphenatorOrAUsableMark) {
    const std::string marked = Cp1251("мо\x1Fло-ко");
    int changed = -1;
    char buffer[256] = {};
    std::memcpy(buffer, marked.data(), marked.size());
    // Without a hyphenator the old mark stays too, so this check has to come before any mark is
    // removed.
    EXPECT_EQ(RehyphenateWord(nullptr, Mark("\x1F"), buffer, kWordTextSize), 0);
    EXPECT_EQ(std::string(buffer), marked);

    // A mark that is part of words would delete the user's hyphens, apostrophes or letters.
    for (const char* mark : {"-", "'", "`", "x", "\xE0", "~-", ""}) {
        SCOPED_TRACE(mark);
        // The text holds an old 31 that must survive as well: a refused mark leaves the buffer
        // untouched. One bad character is enough, as in "~-".
        EXPECT_EQ(Run(marked, Mark(mark), &changed), marked);
        EXPECT_EQ(changed, 0);
    }

    // A hyphenator that fails on the word reports no change; the buffer has lost its old marks.
    script.fail = true;
    // Marks are removed before the hyphenator is asked, so an answer of 0 does not promise that
    // the buffer is as it was.
    EXPECT_EQ(Run(marked, Mark("\x1F"), &changed), Cp1251("моло-ко"));
    EXPECT_EQ(changed, 0);
}

TEST_F(RehyphenateTest, TheHostsBufferWithAnUnshownCharacterStays) {
    for (const std::string& text : {Cp1251("мол?око"), Cp1251("молоко")}) {
        char buffer[256] = {};
        std::memcpy(buffer, text.data(), text.size());
        HyphenateHostBuffer(hyphenator, Mark("\x1F"), buffer);
        EXPECT_EQ(std::string(buffer),
                  text.find('?') != std::string::npos ? text : Cp1251("мо\x1Fло\x1Fко"));
    }
}

TEST(MarkTest, CodesGiveMarksOrAreRefused) {
    struct Case {
        const char* code;
        bool usable;
        std::string mark;
    };
    // Digits are read as a decimal character code, so "31" is one character and not two. The code
    // must fit a byte and not be 0, which would end the string. The result is then judged like a
    // typed mark: 045 is the hyphen, 39 the apostrophe and 65 the letter A. The code 173 is
    // accepted, but the same byte typed inside "~\xAD" is refused.
    const Case cases[] = {
        {"31", true, "\x1F"}, {"045", false, ""},    {"0", false, ""},      {"256", false, ""},
        {"9999", false, ""},  {"173", true, "\xAD"}, {"~", true, "~"},      {"~~~", true, "~~~"},
        {"-", false, ""},     {"'", false, ""},      {"`", false, ""},      {"a", false, ""},
        {"~a", false, ""},    {"~\xAD", false, ""},  {"~\x8B!", false, ""}, {"\xB8", false, ""},
        {"39", false, ""},    {"65", false, ""},     {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        char mark[4] = {'x', 0, 0, 0};
        uint64_t length = 9;
        EXPECT_EQ(MarkFromCode(c.code, mark, &length), c.usable);
        if (c.usable) {
            EXPECT_EQ(std::string(mark), c.mark);
            EXPECT_EQ(length, c.mark.size());
        } else {
            EXPECT_EQ(std::string(mark), "x"); // untouched
        }
    }
}

TEST(MarkTest, TheCodeFieldsText) {
    struct Case {
        const char* field;
        const char* expected;
    };
    // Leading blanks, tabs and control characters are skipped, the text ends at the next blank,
    // and it is cut to three characters. An empty field gives the default. Whether the code is
    // usable is not judged here: "045" comes through and is left for MarkFromCode to refuse.
    const Case cases[] = {
        {"~", "~"},     {"  \t~", "~"},          {"", "31"},      {"   ", "31"},
        {"31", "31"},   {"31 (optional)", "31"}, {"~~~~", "~~~"}, {"~ x", "~"},
        {"045", "045"}, {"\x01~", "~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        char out[4] = {'z', 'z', 'z', 'z'};
        ReadCodeText(c.field, "31", out);
        EXPECT_EQ(std::string(out), c.expected);
        // The last byte must be zero even when a short text such as "~" has ended earlier.
        EXPECT_EQ(out[3], 0);
    }
}

std::vector<std::string> Entries(const HyphOptions& options) {
    std::vector<std::string> entries;
    // `symbols` holds zero-terminated strings one behind the other, and an empty string ends the
    // list.
    for (const char* e = options.symbols; *e; e += std::strlen(e) + 1)
        entries.push_back(e);
    return entries;
}

TEST(MarkTest, TheRememberedMarks) {
    struct Case {
        const char* stored;
        std::string mark;
        std::vector<std::string> list;
    };
    // The first entry becomes the current mark. The list keeps the codes as text, "31" and not the
    // character, and holds four at most, so "=" is dropped. Unusable entries vanish: "a b c d e"
    // leaves just the default. When the default replaces a bad first entry it is not listed twice,
    // so "- 31 ~" gives "31", "~".
    const Case cases[] = {
        {"31", "\x1F", {"31"}},
        {"", "\x1F", {"31"}},
        {"~ 31", "~", {"~", "31"}},
        {"  ~\t31  ", "~", {"~", "31"}},
        {"{|}x 31", "{|}", {"{|}", "31"}}, // cut to three characters
        {"a b c d e", "\x1F", {"31"}},
        {"~ ^ * + =", "~", {"~", "^", "*", "+"}},
        // A stored mark that would eat the user's hyphens: the default, and it is forgotten.
        {"045 ~", "\x1F", {"31", "~"}},
        {"- 31 ~", "\x1F", {"31", "~"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        HyphOptions options;
        LoadSymbols(c.stored, &options);
        EXPECT_EQ(std::string(options.mark), c.mark);
        EXPECT_EQ(options.markLength, c.mark.size());
        EXPECT_EQ(Entries(options), c.list);
    }
}

TEST(MarkTest, SymbolsRoundTrip) {
    HyphOptions options;
    LoadSymbols("31", &options);
    char stored[64];
    FormatSymbols("~", options, stored, sizeof stored);
    EXPECT_STREQ(stored, "~ 31"); // the new mark first, the old one remembered
    LoadSymbols(stored, &options);
    EXPECT_EQ(std::string(options.mark), "~");
    // "31" is already in the remembered list, so it moves to the front and is not repeated. An
    // empty code below gives the same line, because it stands for 31.
    FormatSymbols("31", options, stored, sizeof stored);
    EXPECT_STREQ(stored, "31 ~");
    FormatSymbols("", options, stored, sizeof stored);
    EXPECT_STREQ(stored, "31 ~");
    // Three bytes hold two characters and the terminator, so "~ 31" ends after its blank.
    FormatSymbols("~", options, stored, 3);
    EXPECT_STREQ(stored, "~ "); // cut, terminated
}

TEST(InstallerTest, ValueNamesGiveTheInstallationsLanguage) {
    // The first four characters are the place of the language and are not compared; the rest must
    // match.
    const char* product = "XXXX00001E872D116BF00006799C897E";
    struct Case {
        const char* name;
        uint16_t language;
    };
    // The first four characters are the language's hexadecimal digits in reverse: "9140" reads
    // 0419, which is 1049, and "2240" reads 0422, which is 1058. A name that is too short, has a
    // digit that is not hexadecimal or belongs to another product gives 0.
    const Case cases[] = {
        {"914000001E872D116BF00006799C897E", 1049},
        {"224000001E872D116BF00006799C897E", 1058},
        {"904000001E872D116BF00006799C897E", 1033},
        {"000000001E872D116BF00006799C897E", 0},
        {"914000001E872D116BF00006799C8970", 0}, // another product
        {"9140", 0},
        {"91G000001E872D116BF00006799C897E", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstallerLanguage(c.name, product), c.language);
    }
}

} // namespace
