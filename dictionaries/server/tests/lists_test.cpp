// The headword lists: surroundings, fast typing with its groups, suggestions by edit distance;
// and an empty headword list in each.
#include <gtest/gtest.h>

#include "dictionaries/server/testfixture/dictfixture.h"

namespace {

using namespace dictserver_test;

std::unique_ptr<CDictionaryProcessor> WithTitles(velt::test::ScratchDir& scratch,
                                                 const std::vector<std::string>& titles) {
    DictFixture f;
    f.AddHeadword("лес", {1, 0, 0}, "лес", {f.AddArticle({DocsLine("лес")})});
    f.titles = titles;
    return OpenProcessor(f.Save(scratch));
}

// «в» and two letters of а-л (no й): ваа .. влл in order.
std::vector<std::string> ManyTitles(int32_t count) {
    static const char* const kLetters[] = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к", "л"};
    std::vector<std::string> titles;
    for (int32_t i = 0; i < count; ++i)
        titles.push_back(std::string("в") + kLetters[i / 11 % 11] + kLetters[i % 11]);
    return titles;
}

TEST(Lists, SurroundingListsFiftyEitherSide) {
    velt::test::ScratchDir scratch;
    std::vector<std::string> titles = ManyTitles(121); // ваа .. вла
    auto processor = WithTitles(scratch, titles);
    ASSERT_EQ(processor->GetHeadwordCount(), 121);
    struct Case {
        const char* text;
        int32_t count, match;
        const char* first;
    } cases[] = {
        {"а", 51, 0, "ваа"},      // before the first: 0 to 50
        {"ваа", 51, 0, "ваа"},    // the first itself
        {"вга", 84, 33, "ваа"},   // index 33: from 0
        {"веа", 101, 50, "вае"},  // index 55: 50 either side
        {"ВЕА", 101, 50, "вае"},  // lower-cased first
        {"веаа", 101, 50, "важ"}, // between two: the next one's place
        {"я", 50, 50, "вже"},     // after the last: the last 50, match one past them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DictionaryList list;
        int32_t match = -1;
        EXPECT_EQ(processor->GetSurrounding(Cp1251(c.text).c_str(), &list, 100, &match), c.count);
        EXPECT_EQ(match, c.match);
        const std::vector<std::string> entries = Entries(list);
        ASSERT_EQ(static_cast<int32_t>(entries.size()), c.count);
        EXPECT_EQ(entries[0], c.first);
    }
}

TEST(Lists, FastTypingListsHeadwordsThatBeginWithTheText) {
    velt::test::ScratchDir scratch;
    const std::vector<std::string> titles = {
        "баба",      "дом",      "домик",    "домина",   "домовой",  "дымка",    "кот",
        "кота",      "котел",    "котёнок",  "котик",    "котлета",  "котлован", "котомка",
        "котофей",   "котяра",   "котята",   "лес",      "лесник",   "лесничий", "лесничество",
        "лесничиха", "лесничок", "лесничьи", "лесничья", "лесничье", "лесничьё"};
    auto processor = WithTitles(scratch, titles);
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    } cases[] = {
        {"дом", {"дом", "домик", "домина", "домовой"}},
        {"ДОМИ", {"домик", "домина"}},
        // «а» begins no headword: «баба» holds it but is not listed.
        {"а", {}},
        {"дымок", {}},
        {"dom", {}},
        {"1", {}},
        // More than 8: one entry per next letter, a group of one standing as its headword.
        {"кот", {"кот", "котёнок", "кота", "котел", "котик", "котл...", "кото...", "котя..."}},
        {"лес", {"лес", "лесн..."}},
        // Nine that all share «лесни»: grouped by the longer prefix.
        {"лесн", {"лесник", "леснич..."}},
        {"лесничь", {"лесничьё", "лесничье", "лесничьи", "лесничья"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DictionaryList list;
        const std::string text = Cp1251(c.text);
        EXPECT_EQ(processor->GetFastTyping(text.c_str(), &list),
                  static_cast<int32_t>(c.entries.size()));
        EXPECT_EQ(Entries(list), c.entries);
    }
}

TEST(Lists, SuggestionsAreHeadwordsWithinTwoEdits) {
    velt::test::ScratchDir scratch;
    // A headword of 256 bytes and a text of 259 that differ everywhere but the first letter: 258
    // edits, which 8-bit cells would wrap to 2.
    std::string head = "ж", text = "ж";
    for (int i = 0; i < 255; ++i)
        head += "ш";
    for (int i = 0; i < 258; ++i)
        text += "щ";
    auto processor =
        WithTitles(scratch, {"здание", "здания", "зданьице", "звание", "з+а", "зоо", "дом", head});
    struct Case {
        std::string text;
        std::vector<std::string> entries;
    } cases[] = {
        {"здане", {"звание", "здание", "здания"}},
        {"ЗДАНИЕ", {"звание", "здание", "здания", "зданьице"}},
        {"дм", {"дом"}},
        {"з+", {"з+а", "зоо"}},
        {"щ", {}},
        {"zdanie", {}},
        {text, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        DictionaryList list;
        EXPECT_EQ(processor->SuggestPhrase(Cp1251(c.text).c_str(), &list),
                  static_cast<int32_t>(c.entries.size()));
        EXPECT_EQ(Entries(list), c.entries);
    }
    EXPECT_EQ(CDictionaryProcessor::EditDistance(Cp1251(text).c_str(), Cp1251(head).c_str()), 258);
}

TEST(Lists, AnEmptyHeadwordListAnswersEveryListEmpty) {
    velt::test::ScratchDir scratch;
    auto processor = WithTitles(scratch, {});
    ASSERT_EQ(processor->GetHeadwordCount(), 0);
    DictionaryList list;
    int32_t match = -1;
    const std::string text = Cp1251("лес");
    EXPECT_EQ(processor->GetSurrounding(text.c_str(), &list, 100, &match), 0);
    EXPECT_EQ(match, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(processor->GetFastTyping(text.c_str(), &list), 0);
    EXPECT_EQ(processor->SuggestPhrase(text.c_str(), &list), 0);
    EXPECT_EQ(list.length, 0);
    // The search does not need the list.
    EXPECT_EQ(Found(*processor, "лес", 0), std::vector<std::string>{"лес*"});
}

} // namespace
