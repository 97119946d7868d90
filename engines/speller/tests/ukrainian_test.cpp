// The session set over Ukrainian: the apostrophe of a word written as the plain one, as U+02BC
// (which code page 1251 lacks) or as U+2019 is one word with the plain apostrophe, reported at
// the host's places; suggestions keep the writer's mark; a quote beside a word stays a quote.
// An invented dictionary first, then the real uk.lex (skipped without it).
#include "engines/speller/tests/spellfixture.h"

#include "testsupport/hyph_cp1251.h"
#include "testsupport/ukr_fixture.h"

namespace velt::test {
namespace {

// The three ways a Ukrainian text writes the apostrophe.
constexpr char16_t kUkMarks[] = {u'\'', u'\u02BC', u'\u2019'};

// The text with every stand-in (the plain apostrophe unless told) written as mark.
std::u16string UkMarked(const std::string& utf8, char16_t mark, char16_t standIn = u'\'') {
    std::u16string text = hyphhost::Utf16(utf8);
    std::replace(text.begin(), text.end(), standIn, mark);
    return text;
}

std::string UkShown(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text)
        out += unit < 0x80 ? std::string(1, static_cast<char>(unit)) : "U+" + std::to_string(unit);
    return out;
}

class UkrainianSession : public ::testing::Test {
protected:
    void Open(const std::string& file) {
        const SpellerInitParams params = {0x03000000};
        ASSERT_EQ(SpellerInit(&session, &params), 0u);
        const std::u16string pathW(file.begin(), file.end());
        SpellerLexInfo info = {pathW.c_str(), 0, 4, 0};
        SpellerLexRecord record = {};
        ASSERT_EQ(SpellerOpenLex(session, &info, &record), 0u);
        ASSERT_EQ(record.language, 0x0422u);
        lexicons.push_back(record.handle);
    }
    void TearDown() override {
        if (session) {
            EXPECT_EQ(SpellerTerminate(session, 0), 0u);
        }
    }
    uint32_t Check(uint32_t command, const std::u16string& text) {
        SpellerCheckInput input = {
            text.c_str(), lexicons.data(), text.size(), lexicons.size(), 1, 0, text.size()};
        result = {};
        result.strings = strings;
        result.list = list;
        result.listSize = 16;
        result.size = 512;
        return SpellerCheck(session, command, &input, &result);
    }
    std::vector<std::u16string> Suggestions(const std::u16string& word) {
        EXPECT_EQ(Check(3, word), 0u);
        std::vector<std::u16string> out;
        for (uint32_t i = 0; i < result.count; ++i)
            out.emplace_back(list[i].text);
        return out;
    }

    ScratchDir scratch;
    uint64_t session = 0;
    std::vector<uint64_t> lexicons;
    char16_t strings[512] = {};
    SpellerSuggestion list[16] = {};
    SpellerCheckResult result = {};
};

class InventedUkrainian : public UkrainianSession {
protected:
    void SetUp() override {
        UkrLexBuilder builder;
        builder.SetGroups(UkrTestGroups());
        builder.AddEntry(UkrText("м'ясник"), {0, 0, 0}); // the брат row: м'ясника, м'ясникові
        builder.AddEntry(UkrText("дуб"), {1, 0, 0});
        builder.withCommon = true;
        const std::string file = scratch.file("uk.lex");
        ASSERT_EQ(builder.Save(file), VELT_OK);
        Open(file);
    }
};

TEST_F(InventedUkrainian, EveryApostropheIsTheWordsAndIsReportedInItsPlace) {
    const struct {
        const char* text;
        uint32_t status, position, length;
    } cases[] = {
        {"дуб м%ясника дуб", 0, 0, 0},
        {"М%ясникові", 0, 0, 0},
        {"дуб м%ясникка дуб", 1, 4, 9},
        {"дуб мясника", 1, 4, 7},   // no apostrophe: another word
        {"дуб м%%ясника", 1, 4, 9}, // two marks are no apostrophe of the word
        // Quotes beside words stay quotes.
        {"'дуб' м%ясник", 0, 0, 0},
        {"\u2018дуб\u2019 м%ясник\u2019", 0, 0, 0},
    };
    for (char16_t mark : kUkMarks) {
        for (const auto& c : cases) {
            const std::u16string text = UkMarked(c.text, mark, u'%');
            SCOPED_TRACE(UkShown(text));
            ASSERT_EQ(Check(2, text), 0u);
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.errorPosition, c.position);
            EXPECT_EQ(result.errorLength, c.length);
        }
    }
}

TEST_F(InventedUkrainian, SuggestionsKeepTheWritersApostrophe) {
    for (char16_t mark : kUkMarks) {
        const std::vector<std::u16string> offered = Suggestions(UkMarked("м'ясникка", mark));
        SCOPED_TRACE(UkShown(UkMarked("м'ясникка", mark)));
        EXPECT_NE(std::find(offered.begin(), offered.end(), UkMarked("м'ясника", mark)),
                  offered.end());
        for (const std::u16string& s : offered)
            for (char16_t other : kUkMarks)
                EXPECT_TRUE(other == mark || s.find(other) == std::u16string::npos) << UkShown(s);
        // The next call without a mark offers the plain one again.
        const std::vector<std::u16string> plain = Suggestions(hyphhost::Utf16("мясника"));
        for (const std::u16string& s : plain)
            EXPECT_EQ(s.find_first_of(u"\u02BC\u2019"), std::u16string::npos) << UkShown(s);
    }
}

TEST_F(InventedUkrainian, AWordTaughtWithAnyApostropheIsOneWord) {
    const std::string user = scratch.file("user.dic");
    const std::u16string userW(user.begin(), user.end());
    SpellerLexInfo info = {userW.c_str(), 1, 2, 0x0422};
    SpellerLexRecord record = {};
    ASSERT_EQ(SpellerOpenLex(session, &info, &record), 0u);
    lexicons.push_back(record.handle);
    ASSERT_EQ(SpellerAddUdr(session, record.handle, UkMarked("п'ятак", u'\u02BC').c_str()), 0u);
    for (char16_t mark : kUkMarks) {
        ASSERT_EQ(Check(2, UkMarked("дуб п'ятак", mark)), 0u);
        EXPECT_EQ(result.status, 0u) << UkShown(UkMarked("п'ятак", mark));
    }
    ASSERT_EQ(SpellerDelUdr(session, record.handle, UkMarked("п'ятак", u'\u2019').c_str()), 0u);
    ASSERT_EQ(Check(2, hyphhost::Utf16("п'ятак")), 0u);
    EXPECT_EQ(result.status, 1u);
}

// The real dictionary: real words with an apostrophe in each spelling, and typos of them.
class RealUkrainian : public UkrainianSession {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(VELT_UK_LEX))
            GTEST_SKIP() << VELT_UK_LEX << " is not built (./build.sh dict)";
        Open(VELT_UK_LEX);
    }
};

TEST_F(RealUkrainian, WordsWithTheApostropheInEverySpelling) {
    for (char16_t mark : kUkMarks) {
        const std::u16string text = UkMarked("М'ясо, сім'я і п'ять м'ячів — з'їв об'єкт.", mark);
        SCOPED_TRACE(UkShown(text));
        ASSERT_EQ(Check(2, text), 0u);
        EXPECT_EQ(result.status, 0u) << result.errorPosition;
        ASSERT_EQ(Check(2, UkMarked("сім'я п'ятьь", mark)), 0u);
        EXPECT_EQ(result.status, 1u);
        EXPECT_EQ(result.errorPosition, 6u);
        EXPECT_EQ(result.errorLength, 6u);
        const std::vector<std::u16string> offered = Suggestions(UkMarked("м'яссо", mark));
        EXPECT_NE(std::find(offered.begin(), offered.end(), UkMarked("м'ясо", mark)),
                  offered.end());
    }
}

} // namespace
} // namespace velt::test
