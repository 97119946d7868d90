// Reading the user's word list before the speller sees it.
#include "tools/velthost/wordlist.h"

#include <gtest/gtest.h>

namespace velthost {
namespace {

// The bytes of a user dictionary go through ParseWordList with the language being checked, and the
// tests compare the parsed WordList or a part of the error message. This struct is a row of the
// main table: a good row fills the language, the words and storeReadable, a bad one only the
// message. A smaller table sets the list's language against the one asked for. The last test
// writes a list with EncodeWordListUtf16 and parses it again.
struct ListCase {
    const char* name;
    std::string bytes;
    bool ok;
    uint16_t langId;
    std::vector<std::u16string> words;
    bool storeReadable;
    const char* message; // part of the error message
};

// One table covers the encodings (1251, UTF-8 and UTF-16 with its mark), the header line and the
// refusals. Blank lines are skipped, before the header as well as between words, but still count
// in the line numbers of messages.
TEST(ParseWordList, ReadsTheStoreFormsAndUtf8AndRefusesBadLists) {
    // In the UTF-16 row the digits are in separate literals because \0 followed by a digit would
    // be read as one octal escape. Its 26 bytes are the mark, 11 units of header with its line end
    // and one letter, so the last word needs no line end.
    const ListCase cases[] = {
        {"1251 list",
         "#LID 1049\r\n\xEC\xE8\xF0\r\n\r\n\xE4\xE0\r\n",
         true,
         1049,
         {u"мир", u"да"},
         true,
         ""},
        {"utf-8 list", "#LID 1049\n\xD0\xBC\xD0\xB8\xD1\x80\n", true, 1049, {u"мир"}, false, ""},
        {"utf-16 list",
         std::string("\xFF\xFE#\0L\0I\0D\0 \0"
                     "1\0"
                     "0\0"
                     "4\0"
                     "9\0\r\0\n\0<\x04",
                     26),
         true,
         1049,
         {u"м"},
         true,
         ""},
        {"no space after #LID", "#LID1049\r\nok\r\n", true, 1049, {u"ok"}, true, ""},
        // The header is the list's first line, and the message says what it should be.
        {"no #LID line",
         "\xEC\xE8\xF0\r\n",
         false,
         0,
         {},
         false,
         "line 1: a user dictionary begins with the line \"#LID 1049\" (its language, Russian), "
         "not with \"мир\""},
        {"a word first",
         "\xEC\xE8\xF0 \xE4\xE0\r\n#LID 1049\r\n",
         false,
         0,
         {},
         false,
         "begins with the line \"#LID 1049\""},
        {"blank lines before the header",
         "\r\n\r\n#LID 1049\r\nok\r\n",
         true,
         1049,
         {u"ok"},
         true,
         ""},
        {"empty", "", false, 0, {}, false, "an empty user dictionary"},
        {"bad #LID number", "#LID ru\r\nword\r\n", false, 0, {}, false, "line 1"},
        {"another language", "#LID 1033\r\nword\r\n", false, 0, {}, false, "1033, not Russian"},
        {"two words on a line",
         "#LID 1049\r\none\r\ntwo words\r\n",
         false,
         0,
         {},
         false,
         "line 3: holds more than one word"},
        {"overlong word",
         "#LID 1049\r\n" + std::string(64, 'a') + "\r\n",
         false,
         0,
         {},
         false,
         "line 2: a word of 64 characters"},
        {"damaged utf-8",
         "#LID 1049\n\xD0\xBC\xFF\n",
         false,
         0,
         {},
         false,
         "invalid UTF-8 at line 2, column 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WordList list;
        WordListError error;
        ASSERT_EQ(ParseWordList(c.bytes, kLangRussian, &list, &error), c.ok) << error.message;
        if (c.ok) {
            EXPECT_EQ(list.langId, c.langId);
            EXPECT_EQ(list.words, c.words);
            // storeReadable is separate from success: the UTF-8 list parses but is not in a form
            // the store reads, while 1251 and UTF-16 with its mark are.
            EXPECT_EQ(list.storeReadable, c.storeReadable);
        } else {
            EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        }
    }
}

// The header holds the language in decimal: 1058 is 0x0422 and 1049 is 0x0419. A well-formed list
// of the other language is refused, and the message names both numbers.
TEST(ParseWordList, TakesOnlyAListOfTheLanguageChecked) {
    const struct {
        const char* bytes;
        uint16_t language;
        const char* message; // empty: accepted
    } cases[] = {
        {"#LID 1058\r\n\xB3\xEC'\xFF\r\n", 0x0422, ""},
        {"#LID 1049\r\n\xEC\xE8\xF0\r\n", 0x0422, "1049, not Ukrainian (1058)"},
        {"#LID 1058\r\n\xEC\xE8\xF0\r\n", 0x0419, "1058, not Russian (1049)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        WordList list;
        WordListError error;
        const bool ok = ParseWordList(c.bytes, c.language, &list, &error);
        EXPECT_EQ(ok, *c.message == 0) << error.message;
        if (ok) {
            // Only the first row is accepted, so its word can be written here: \xB3\xEC'\xFF is
            // ім'я in 1251.
            EXPECT_EQ(list.words, std::vector<std::u16string>{u"ім'я"});
        } else {
            EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        }
    }
}

TEST(EncodeWordListUtf16, WritesTheStoreFormThatReadsBack) {
    WordList list;
    // The last word is a surrogate pair that 1251 cannot hold, so it survives only if the list
    // really is written as UTF-16.
    list.words = {u"квазиглоттер", u"ёж", u"\U0001F600"};
    const std::string bytes = EncodeWordListUtf16(list);
    // Twelve bytes are the mark and the five units of "#LID ", low byte first.
    EXPECT_EQ(bytes.substr(0, 12), std::string("\xFF\xFE#\0L\0I\0D\0 \0", 12));
    WordList back;
    WordListError error;
    ASSERT_TRUE(ParseWordList(bytes, kLangRussian, &back, &error)) << error.message;
    // The test leaves list.langId at its initial value, and the header written from it must still
    // read back as Russian.
    EXPECT_EQ(back.langId, kLangRussian);
    EXPECT_EQ(back.words, list.words);
    EXPECT_TRUE(back.storeReadable);
}

} // namespace
} // namespace velthost
