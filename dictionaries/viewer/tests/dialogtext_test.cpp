// The message dialog's texts: the end mark, the line-break mark and the buffer's limit.
#include <gtest/gtest.h>

#include <string>

#include "dictionaries/viewer/dialogtext.h"

namespace {

std::u16string Shown(const std::u16string& entry) {
    char16_t text[kDialogTextSize];
    const size_t count = DialogTextFromEntry(entry.data(), entry.size(), text);
    EXPECT_EQ(text[count], 0);
    return std::u16string(text, count);
}

TEST(DialogText, TheEndMarkEndsAndTheDollarBreaksTheLine) {
    const struct {
        std::u16string stored;
        std::u16string shown;
    } cases[] = {
        {u"Fatal Error!#", u"Fatal Error!"},
        {u"Не удалось открыть$ словари.#", u"Не удалось открыть\r\nсловари."},
        {u"one$ two$ three#tail", u"one\r\ntwo\r\nthree"},
        {u"no mark", u"no mark"},
        {u"#", u""},
        {u"", u""},
        {u"end$", u"end\r\n"},
        {u"end$#ignored", u"end\r\n"}, // the mark after '$' still ends the text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored.begin(), c.stored.end()));
        EXPECT_EQ(Shown(c.stored), c.shown);
    }
}

TEST(DialogText, AtMost2047UnitsAndNoHalfLineBreak) {
    EXPECT_EQ(Shown(std::u16string(3000, u'a') + u"#"), std::u16string(2047, u'a'));
    // 2046 units, then a break that needs two: it is left out whole.
    EXPECT_EQ(Shown(std::u16string(2046, u'a') + u"$ b#"), std::u16string(2046, u'a'));
    EXPECT_EQ(Shown(std::u16string(2045, u'a') + u"$ b#"), std::u16string(2045, u'a') + u"\r\n");
}

} // namespace
