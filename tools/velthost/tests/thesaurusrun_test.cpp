// The host's thesaurus lookup over a fake port: the order of calls and the lines printed.
#include "tools/velthost/thesaurusrun.h"

#include "tools/velthost/textdecode.h"

#include <gtest/gtest.h>

#include <map>

namespace velthost {
namespace {

// A scripted port stands in for the thesaurus, so that the tests can check what LookUpWord asks
// and what it prints. LookUpWord first asks for the meanings of a word with mode 0, then with mode
// 1 for the list behind each item, and takes its labels from Caption. When the word is not found,
// the items of the first answer are printed as neighbours, after suggestions from a speller if one
// is given and flags the word. NearbyHeadwords, which picks neighbours out of a list of headwords,
// is tested by itself.
class FakeThesaurus : public ThesaurusPort {
public:
    uint32_t meaningsCode = thes::kOk;
    std::vector<ThesaurusItem> meanings;
    std::map<int32_t, std::vector<ThesaurusItem>> lists;
    std::vector<std::pair<int32_t, int32_t>> calls; // mode, selector

    uint32_t Check(const std::u16string& word, int32_t mode, int32_t selector,
                   std::vector<ThesaurusItem>* items) override {
        EXPECT_EQ(word, u"дом");
        calls.emplace_back(mode, selector);
        // The items are handed over whatever the code is, because with kNotFound they are the
        // nearby headwords and not meanings.
        if (mode == 0) {
            *items = meanings;
            return meaningsCode;
        }
        const auto list = lists.find(selector);
        // A selector without a list answers 2, the code the failure test looks for in the error.
        if (list == lists.end()) return 2;
        *items = list->second;
        return thes::kOk;
    }
    std::u16string Caption(uint32_t code) override {
        const std::map<uint32_t, std::u16string> captions = {
            {0, u"сущ."},    {0x40, u"антонимы"}, {0x41, u"связанные слова"}, {0x80, u"син."},
            {0x82, u"ант."}, {0x85, u"разг."},    {0x88, u"вариант"}};
        const auto at = captions.find(code);
        // An unlisted code gives an empty caption instead of a failure.
        return at == captions.end() ? u"" : at->second;
    }
};

// The selector is the item's index in the whole first answer, headings included: the antonyms are
// item 1, so their list is under 1. Printing follows another order: items 0 and 2 are numbered 1
// and 2, and items 1 and 3 come after them.
TEST(LookUpWord, PrintsMeaningsThenAntonymsAndRelatedWordsAfterAskingEachItem) {
    FakeThesaurus port;
    port.meanings = {{u"здание", 0}, {u"антонимы", 0x40}, {u"жилище", 0}, {u"связанные", 0x41}};
    port.lists = {{0, {{u"строение", 0x80}, {u"хата", 0x85}}},
                  {1, {{u"улица", 0x82}}},
                  {2, {{u"кров", 0x80}, {u"приют", 0x88}}},
                  {3, {{u"домик", 0x80}}}};
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(LookUpWord(port, u"дом", &lines, &error)) << error;
    // Words with code 0x80 are printed without their caption, the others with it in brackets. The
    // last heading is the caption of 0x41, not the shorter text of the item.
    const std::vector<std::string> expected = {
        "дом",
        "1. здание (сущ.): строение, хата (разг.)",
        "2. жилище (сущ.): кров, приют (вариант)",
        "антонимы: улица (ант.)",
        "связанные слова: домик",
    };
    EXPECT_EQ(lines, expected);
    // The lists are asked for in the order of the items, once each, not in the order they are
    // printed.
    const std::vector<std::pair<int32_t, int32_t>> calls = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    EXPECT_EQ(port.calls, calls);
}

// A speller that flags every word and offers two suggestions.
class FlaggingSpeller : public SpellerPort {
public:
    // The return value says whether the call worked; whether the word is known is the status
    // inside the answer. Both matter here, since flags changes only the second.
    uint32_t Verify(std::u16string_view, size_t, uint32_t, VerifyAnswer* answer) override {
        *answer = {flags ? session::kStatusUnknownWord : session::kOk, 0, 3};
        return session::kOk;
    }
    uint32_t Suggest(std::u16string_view, size_t, std::vector<std::u16string>* out) override {
        *out = {u"дым", u"дома"};
        return session::kOk;
    }
    bool flags = true;
};

// The window is ten headwords with the word's own first letter, five before its place and five
// from it, moved inward at either end. "Привоз" belongs at index 9 of the 39 such headwords, so it
// gets indices 4 to 8 and 9 to 13. "превет" belongs at index 1, which leaves too few before it, so
// the first ten are taken.
TEST(NearbyHeadwords, AtMostTenAroundTheWordAmongThoseThatBeginAsItDoes) {
    std::vector<ThesaurusItem> headwords;
    // The headword with another first letter must not turn up in any of the lists below.
    for (const char16_t* w : {u"работа", u"пар", u"превосходный", u"превратить", u"превышать",
                              u"предмет", u"прежде", u"привет", u"приветливый", u"привести"})
        headwords.push_back({w, 0});
    // Thirty headwords that differ in the last letter, from а to э, so "привозя" sorts after all
    // of them and gets the last ten.
    for (int i = 0; i < 30; ++i)
        headwords.push_back({u"привоз" + std::u16string(1, static_cast<char16_t>(u'а' + i)), 0});
    const struct {
        const char16_t* word;
        std::vector<std::u16string> nearby;
    } cases[] = {
        // ten of the п- headwords, from the start: the word's place is near it
        {u"превет",
         {u"пар", u"превосходный", u"превратить", u"превышать", u"предмет", u"прежде", u"привет",
          u"приветливый", u"привести", u"привоза"}},
        // five before its place and five from it, the case folded
        {u"Привоз",
         {u"предмет", u"прежде", u"привет", u"приветливый", u"привести", u"привоза", u"привозб",
          u"привозв", u"привозг", u"привозд"}},
        // at the end: the last ten
        {u"привозя",
         {u"привозф", u"привозх", u"привозц", u"привозч", u"привозш", u"привозщ", u"привозъ",
          u"привозы", u"привозь", u"привозэ"}},
        {u"xyz", {}}, // nothing begins so: no list from «а»
        {u"ярмарка", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.word));
        EXPECT_EQ(NearbyHeadwords(headwords, c.word, kNearbyHeadwords), c.nearby);
    }
}

// A word that is not found is still a successful lookup with lines to print. A code other than kOk
// and kNotFound makes it fail, whether it comes from the first call or from the list of an item.
TEST(LookUpWord, AWordNotFoundListsItsNeighboursAndAFailureIsAnError) {
    FakeThesaurus port;
    port.meaningsCode = thes::kNotFound;
    port.meanings = {{u"домна", 0x88}, {u"домовой", 0x88}};
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(LookUpWord(port, u"дом", &lines, &error));
    EXPECT_EQ(lines, (std::vector<std::string>{"дом", "not found", "nearby: домна, домовой"}));
    // A word that was not found has no lists, so nothing is asked after the first call.
    EXPECT_EQ(port.calls.size(), 1u);
    // With a speller that flags the word: its first suggestions.
    FlaggingSpeller speller;
    lines.clear();
    ASSERT_TRUE(LookUpWord(port, u"дом", &lines, &error, &speller));
    EXPECT_EQ(lines, (std::vector<std::string>{"дом", "not found", "did you mean: дым, дома",
                                               "nearby: домна, домовой"}));
    // The speller now knows the word, so its suggestions must not be printed although Suggest
    // would still give them.
    speller.flags = false;
    lines.clear();
    ASSERT_TRUE(LookUpWord(port, u"дом", &lines, &error, &speller));
    EXPECT_EQ(lines, (std::vector<std::string>{"дом", "not found", "nearby: домна, домовой"}));

    port.meaningsCode = thes::kOk;
    port.meanings = {{u"здание", 0}};
    lines.clear();
    EXPECT_FALSE(LookUpWord(port, u"дом", &lines, &error)); // item 0 has no list: code 2
    EXPECT_NE(error.find("code 2"), std::string::npos) << error;
    // Now the first call fails. The error still holds "code 2" from above, so finding "code 1"
    // shows that it was written anew.
    port.meaningsCode = 1;
    EXPECT_FALSE(LookUpWord(port, u"дом", &lines, &error));
    EXPECT_NE(error.find("code 1"), std::string::npos) << error;
}

} // namespace
} // namespace velthost
