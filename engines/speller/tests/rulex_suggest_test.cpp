// Over the real Russian dictionary (build/data/ru.lex, from ./build.sh dict; skipped without
// it): every suggestion the speller hands out is a text the same speller accepts in the same
// options and state. Real words of the dictionary, each with one typing error of a kind people
// make, under each option set a host uses.
#include "engines/speller/tests/spellfixture.h"
#include "engines/speller/tests/rulexfixture.h"

#include <random>

#include "base/codepages.h"
#include "testsupport/cp1251text.h"

namespace velt::test {
namespace {

// Words of the dictionary, short and long, with hyphens and capitals among them.
const char16_t* const kWords[] = {
    u"мама",
    u"молоко",
    u"собака",
    u"привет",
    u"сказать",
    u"обязательно",
    u"здесь",
    u"город",
    u"человек",
    u"работает",
    u"говорил",
    u"утром",
    u"вечером",
    u"хлеб",
    u"дорога",
    u"красивый",
    u"зелёная",
    u"бежать",
    u"стоять",
    u"написала",
    u"учитель",
    u"школа",
    u"книги",
    u"окно",
    u"по-русски",
    u"кто-нибудь",
    u"из-за",
    u"Москва",
    u"Россия",
    u"Пушкин",
    u"а",
    u"и",
    u"в",
    u"не",
    u"что",
    u"это",
    u"когда",
    u"потому",
    u"также",
    u"который",
    u"правительство",
    u"достопримечательность",
    u"электроэнергия",
    u"во-первых",
    u"сине-зелёный",
    u"ООН",
    u"т.е",
    u"а-а",
    u"ого-го",
    u"ну-ка",
};

// One typing error: a letter left out, doubled, swapped with the next, replaced or added, a
// capital in the wrong place, or a hyphen put in or taken out.
std::string WithOneEdit(std::string word, std::mt19937* random) {
    const auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>((*random)() % n); };
    const char letter = static_cast<char>(0xE0 + pick(32)); // а to я in 1251
    const size_t at = pick(word.size());
    switch (pick(8)) {
    case 0:
        if (word.size() > 1) word.erase(at, 1);
        break;
    case 1:
        word.insert(at, 1, word[at]);
        break;
    case 2:
        if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
        break;
    case 3:
        word[at] = letter;
        break;
    case 4:
        word.insert(at, 1, letter);
        break;
    case 5: {
        const auto c = static_cast<uint8_t>(word[at]);
        if (c >= 0xE0) word[at] = static_cast<char>(c - 0x20); // a capital inside
        break;
    }
    case 6:
        word.insert(at, 1, '-');
        break;
    default:
        if (const size_t hyphen = word.find('-'); hyphen != std::string::npos)
            word.erase(hyphen, 1);
        else
            word += letter;
        break;
    }
    return word;
}

TEST(RuLexSuggestions, EverySuggestionIsAcceptedByTheSameCheck) {
    const std::string path = RuLexPath();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not built (./build.sh dict)";
    uint64_t speller = 0;
    ASSERT_EQ(SpellInit(&speller, &kHostChars), 0);
    SpellMdrRecord mdr = {};
    ASSERT_EQ(SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    struct OptionSet {
        uint32_t options;
        uint16_t state;
    };
    // Plain; a sentence's first word capitalised; the session set's options (repeated words,
    // suggestions from the user's lists); capitals and digits skipped, in mid-text.
    const OptionSet sets[] = {{0, 0}, {0x10, 0x2}, {0x41, 0x1}, {0x6, 0x1}};
    std::mt19937 random(20261217);
    uint64_t offered = 0;
    for (const OptionSet& set : sets) {
        ASSERT_EQ(SpellOptions(speller, set.options), 0);
        for (const char16_t* word : kWords) {
            for (int edit = 0; edit < 12; ++edit) {
                ClassicCall call;
                call.mains = {mdr.handle};
                call.state = set.state;
                // Each case kind, as typed and with a typing error.
                const std::string typed = velt::test::InCp1251CaseKind(Cp1251(word), edit % 3);
                call.text = edit < 3 ? typed : WithOneEdit(typed, &random);
                ASSERT_EQ(call.Run(speller, 3), 0);
                for (const std::string& suggestion : call.Strings()) {
                    ++offered;
                    // No word of an earlier check may count as the one before.
                    ClassicCall reset;
                    reset.mains = {mdr.handle};
                    ASSERT_EQ(reset.Run(speller, 2), 0);
                    ClassicCall check;
                    check.mains = {mdr.handle};
                    check.state = set.state;
                    check.text = suggestion;
                    ASSERT_EQ(check.Run(speller, 2), 0);
                    EXPECT_EQ(check.result.status, 0)
                        << "options 0x" << std::hex << set.options << " state " << set.state
                        << ": for \"" << Utf8(call.text) << "\" the suggestion \""
                        << Utf8(suggestion) << "\" is refused with status " << check.result.status;
                }
            }
        }
    }
    EXPECT_GT(offered, 500u) << "the typos get suggestions at all";
    EXPECT_EQ(SpellTerminate(speller, 1), 0);
}

TEST(RuLexSuggestions, ATypedYoIsKeptInTheSuggestions) {
    // The dictionary writes ё as е; the speller hands a suggestion out with the ё typed where
    // the edit aligns it with the suggestion's е, and with е where none was typed.
    const std::string path = RuLexPath();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not built (./build.sh dict)";
    uint64_t speller = 0;
    ASSERT_EQ(SpellInit(&speller, &kHostChars), 0);
    SpellMdrRecord mdr = {};
    ASSERT_EQ(SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    const struct {
        const char16_t *typed, *first;
    } cases[] = {{u"расотёт", u"растёт"}, {u"расотет", u"растет"}, {u"звёздый", u"звёздой"}};
    for (const auto& c : cases) {
        ClassicCall call;
        call.mains = {mdr.handle};
        call.text = Cp1251(c.typed);
        ASSERT_EQ(call.Run(speller, 3), 0);
        const std::vector<std::string> strings = call.Strings();
        ASSERT_FALSE(strings.empty()) << Utf8(call.text);
        EXPECT_EQ(strings[0], Cp1251(c.first)) << Utf8(call.text) << ": " << Utf8(strings[0]);
        // The word typed with ё is accepted as it was.
        ClassicCall check;
        check.mains = {mdr.handle};
        check.text = Cp1251(c.first);
        ASSERT_EQ(check.Run(speller, 2), 0);
        EXPECT_EQ(check.result.status, 0) << Utf8(check.text);
    }
    EXPECT_EQ(SpellTerminate(speller, 1), 0);
}

} // namespace
} // namespace velt::test
