// Both sets over a Russian dictionary from the Russian dictionary builder, with "COMM" beside
// "VOCW": Cyrillic in code page 1251 and in UTF-16, the file's language, suggestions, and a
// Latin letter inside a Cyrillic word.
#include "engines/speller/tests/spellfixture.h"

#include "base/codepages.h"
#include "testsupport/rus_fixture.h"

namespace velt::test {
namespace {

// The buffer allows two bytes for each UTF-16 unit and one for the end, then is cut to the count
// the conversion returns. A negative count gives an empty string, so a failed conversion reaches
// the speller as an empty text.
std::string Cp1251(const std::u16string& text) {
    std::string out(text.size() * 2 + 1, '\0');
    const int64_t n = UnicodeToAnsi(out.data(), text.c_str(), out.size(), 1251);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Each test gets its own dictionary file and a started classic speller, but opens the dictionary
// itself, since the language asked for at opening is part of what is tested.
class RussianSpeller : public ::testing::Test {
protected:
    void SetUp() override {
        // The stems serve the test texts: with the endings of the test groups рук yields рука,
        // зелен yields зеленый and бел yields Белый.
        RusLexBuilder builder;
        builder.SetGroups(RusTestGroups());
        builder.AddEntry(RusText("рук"), {0, 0, 0});
        builder.AddEntry(RusText("лес"), {1, 0, 0});
        builder.AddEntry(RusText("зелен"), {300, 0, 0});
        builder.AddEntry(RusText("бел"), {300, 0, 0});
        // A stem with no word of its own: only its additional information says so.
        builder.AddEntry(RusText("кошк"), {0, 0, 0}, {"QF NOTWORD"});
        // No entry above gives these one-letter words, so the и in "лес и рука" passes only if
        // this second list is read.
        builder.common = {MakeArticle(RusText("и"), {480}), MakeArticle(RusText("в"), {480})};
        path = scratch.file("ru.lex");
        ASSERT_EQ(builder.Save(path), VELT_OK);
        ASSERT_EQ(SpellInit(&speller, &kHostChars), 0);
    }
    void TearDown() override {
        // The handle is still 0 when SetUp stops before SpellInit succeeds, and then there is
        // nothing to end.
        if (speller) {
            EXPECT_EQ(SpellTerminate(speller, 1), 0);
        }
    }

    ScratchDir scratch;
    std::string path;
    uint64_t speller = 0;
    SpellMdrRecord mdr = {};
};

TEST_F(RussianSpeller, TakesTheFilesLanguageAndChecksCyrillicIn1251) {
    // Language 0x0409 does not match the file and is refused with 0x8600. The same speller then
    // opens it with 0, which takes the file's own language.
    EXPECT_EQ(SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0x0409, &mdr), 0x8600);
    ASSERT_EQ(SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    EXPECT_EQ(mdr.language, 0x0419);
    struct Case {
        std::u16string text;
        uint16_t status, position, length;
    };
    // Positions count bytes of the 1251 text, one for each letter: зеленый takes 7 and the blank
    // 1, so лис is reported at 8 with length 3.
    const Case cases[] = {
        {u"\u043b\u0435\u0441 \u0438 \u0440\u0443\u043a\u0430", 0, 0, 0}, // лес и рука
        {u"\u0437\u0435\u043b\u0435\u043d\u044b\u0439 \u043b\u0438\u0441", 1, 8, 3}, // зеленый лис
        {u"\u0411\u0435\u043b\u044b\u0439 \u043b\u0435\u0441", 0, 0, 0}, // Белый лес
    };
    for (const Case& c : cases) {
        ClassicCall call;
        call.text = Cp1251(c.text);
        call.mains = {mdr.handle};
        ASSERT_EQ(call.Run(speller, 2), 0);
        EXPECT_EQ(call.result.status, c.status);
        EXPECT_EQ(call.result.errorPosition, c.position);
        EXPECT_EQ(call.result.errorLength, c.length);
    }
    ClassicCall call;
    call.text = Cp1251(u"\u043b\u0438\u0441"); // лис
    call.mains = {mdr.handle};
    ASSERT_EQ(call.Run(speller, 3), 0);
    const std::vector<std::string> strings = call.Strings();
    EXPECT_NE(std::find(strings.begin(), strings.end(), Cp1251(u"\u043b\u0435\u0441")),
              strings.end());
    // The additional information is open: a stem marked as no word is never offered.
    call.text = Cp1251(u"\u043a\u043e\u0436\u043a\u0443"); // кожку
    // кожку and кошку are one letter apart, as лис and лес are, so it is the mark on the stem and
    // not the distance that keeps кошку out.
    ASSERT_EQ(call.Run(speller, 3), 0);
    const std::vector<std::string> marked = call.Strings();
    EXPECT_EQ(std::find(marked.begin(), marked.end(), Cp1251(u"\u043a\u043e\u0448\u043a\u0443")),
              marked.end());
}

TEST_F(RussianSpeller, TheSessionSetChecksUtf16AndReportsALatinLetterInACyrillicWord) {
    uint64_t session = 0;
    const SpellerInitParams params = {0x03000000};
    ASSERT_EQ(SpellerInit(&session, &params), 0u);
    const std::u16string pathW(path.begin(), path.end());
    SpellerLexInfo info = {pathW.c_str(), 0, 4, 0};
    SpellerLexRecord record = {};
    ASSERT_EQ(SpellerOpenLex(session, &info, &record), 0u);
    EXPECT_EQ(record.language, 0x0419u);
    char16_t strings[256] = {};
    SpellerSuggestion list[16] = {};
    SpellerCheckResult result = {};
    // The buffers and the result are shared by all calls, so an answer must be read before the
    // next check overwrites it.
    auto check = [&](uint32_t command, const std::u16string& text) {
        SpellerCheckInput input = {text.c_str(), &record.handle, text.size(), 1, 0, 0, text.size()};
        result = {};
        result.strings = strings;
        result.list = list;
        result.listSize = 16;
        result.size = 256;
        return SpellerCheck(session, command, &input, &result);
    };
    ASSERT_EQ(check(2, u"\u043b\u0435\u0441 \u0438 \u0440\u0443\u043a\u0430"), 0u);
    EXPECT_EQ(result.status, 0u);
    // "кафé": é has no place in 1251, so the whole word is one foreign word.
    ASSERT_EQ(check(2, u"\u043b\u0435\u0441 \u043a\u0430\u0444\u00e9 \u043b\u0438\u0441"), 0u);
    // лес and its blank take 4 units, so кафé starts at 4. лис is wrong too, but a check stops at
    // its first finding.
    EXPECT_EQ(result.status, 1u);
    EXPECT_EQ(result.errorPosition, 4u);
    EXPECT_EQ(result.errorLength, 4u);
    ASSERT_EQ(check(3, u"\u043b\u0438\u0441"), 0u);
    bool found = false;
    for (uint32_t i = 0; i < result.count; ++i)
        found |= std::u16string(list[i].text) == u"\u043b\u0435\u0441";
    EXPECT_TRUE(found);
    EXPECT_EQ(SpellerTerminate(session, 0), 0u);
}

} // namespace
} // namespace velt::test
