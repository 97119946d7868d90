// The add-in's messages: each row of the table by its errors, the Word error deciding, and the
// dictionary paths in quotes, a path too long for the message cut rather than overflowing it.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/cp1251text.h"
#include "word/summary/addinmessages.h"

namespace {

using namespace summarymessages;

// Both functions get the same pair of errors, and every row passes the same path, so a row whose
// text lacks the path also shows that it is left out where it is not needed.
TEST(AddInMessages, EachErrorHasItsText) {
    struct Case {
        int32_t addIn;
        // Signed: the row with -2 must print "-2", not 65534.
        int16_t word;
        const char* text; // UTF-8
        PathNeeded path;
    };
    // A Word error other than 0 wins: {7, 10002} gives the Word text and needs no path, though {7,
    // 0} quotes the main dictionary. An unlisted number wins too, so {2, 5003} prints 5003 and
    // error 2 is not mentioned.
    const Case cases[] = {
        {2, 0, "Ошибка программы аннотирования.", PathNeeded::None},
        {6, 0, "Не хватает памяти.", PathNeeded::None},
        {7, 0, "Испорчен основной словарь\r\n\"C:\\d\\ru.lex\".", PathNeeded::MainDictionary},
        {8, 0, "Испорчен словарь пользователя\r\n\"C:\\d\\ru.lex\".", PathNeeded::UserDictionary},
        {11, 0, "Не найден основной словарь\r\n\"C:\\d\\ru.lex\".", PathNeeded::MainDictionary},
        {0, 10000, "Ошибка защиты документа", PathNeeded::None},
        {1, 10001, "Активно окно макрокоманды.", PathNeeded::None},
        {7, 10002, "Документ в режиме аннотирования.", PathNeeded::None},
        {0, 10003, "Аннотируется слишком много документов.", PathNeeded::None},
        {0, 10004, "Программа прервана пользователем.", PathNeeded::None},
        // Everything else: the Word error as a signed number.
        {1, 0, "Ошибка Word Basic'а 0.", PathNeeded::None},
        {3, 0, "Ошибка Word Basic'а 0.", PathNeeded::None},
        {2, 5003, "Ошибка Word Basic'а 5003.", PathNeeded::None},
        {0, 9999, "Ошибка Word Basic'а 9999.", PathNeeded::None},
        {0, 10005, "Ошибка Word Basic'а 10005.", PathNeeded::None},
        {0, -2, "Ошибка Word Basic'а -2.", PathNeeded::None},
        {0, 0, "", PathNeeded::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.addIn << ", " << c.word);
        EXPECT_EQ(PathForError(c.addIn, c.word), c.path);
        // The messages are code page 1251 bytes, so the UTF-8 row is converted before the
        // comparison.
        EXPECT_EQ(SummaryErrorText(c.addIn, c.word, "C:\\d\\ru.lex"), velt::test::Cp1251(c.text));
    }
    EXPECT_EQ(std::string(kCaption), velt::test::Cp1251("ВЕЛТ Аннотация"));
}

TEST(AddInMessages, AnUnreadPathIsEmptyAndALongOneIsCut) {
    EXPECT_EQ(SummaryErrorText(11, 0, ""),
              velt::test::Cp1251("Не найден основной словарь\r\n\"\"."));
    const std::string longPath(500, 'a');
    const std::string text = SummaryErrorText(7, 0, longPath);
    // A 500-byte path must fill the message to one byte below kMessageSize.
    EXPECT_EQ(text.size(), kMessageSize - 1);
    // With start position 0, rfind can match only at the front, so this tests the prefix: the
    // fixed words and the start of the path survive the cut.
    EXPECT_EQ(text.rfind(velt::test::Cp1251("Испорчен основной словарь\r\n\"a"), 0), 0u);
}

} // namespace
