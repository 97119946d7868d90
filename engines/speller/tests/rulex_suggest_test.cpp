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

// A classic speller over ru.lex.
class RuLexSuggestions : public ::testing::Test {
protected:
    void SetUp() override {
        path = RuLexPath();
        if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not built (./build.sh dict)";
        ASSERT_EQ(SpellInit(&speller, &kHostChars), 0);
        ASSERT_EQ(SpellOpenMdr(speller, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    }
    void TearDown() override {
        if (speller) {
            EXPECT_EQ(SpellTerminate(speller, 1), 0);
        }
    }
    std::string path;
    uint64_t speller = 0;
    SpellMdrRecord mdr = {};
};

TEST_F(RuLexSuggestions, EverySuggestionIsAcceptedByTheSameCheck) {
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
}

// «а-а» capitalised as a sentence starts it was once a suggestion the check refused. Every
// suggestion for it in each case kind and for its typos is accepted, by the classic set and by
// the session set alike, and both sets give the word itself one verdict.
TEST_F(RuLexSuggestions, AHyphenatedInterjectionInEveryCaseKindInBothSets) {
    uint64_t session = 0;
    const SpellerInitParams params = {0x03000000};
    ASSERT_EQ(SpellerInit(&session, &params), 0u);
    std::u16string widePath(path.begin(), path.end());
    SpellerLexInfo info = {widePath.c_str(), 0, kLexMain, 0x0419};
    SpellerLexRecord record = {};
    ASSERT_EQ(SpellerOpenLex(session, &info, &record), 0u);
    // The classic set's status of a text, and the session set's.
    const auto classic = [&](const std::string& text, uint16_t state) {
        ClassicCall reset;
        reset.mains = {mdr.handle};
        EXPECT_EQ(reset.Run(speller, 2), 0);
        ClassicCall call;
        call.mains = {mdr.handle};
        call.state = state;
        call.text = text;
        EXPECT_EQ(call.Run(speller, 2), 0);
        return call.result.status;
    };
    const auto sessionCall = [&](const std::u16string& text, uint32_t command, uint32_t state,
                                 std::vector<std::u16string>* suggestions) {
        char16_t strings[512] = {};
        SpellerCheckResult result = {};
        result.strings = strings;
        result.size = 512;
        SpellerCheckInput input = {text.c_str(), &record.handle, text.size(), 1, state, 0,
                                   text.size()};
        EXPECT_EQ(SpellerCheck(session, command, &input, &result), 0u);
        for (size_t at = 0, i = 0; suggestions && i < result.count && at < result.used; ++i) {
            suggestions->emplace_back(strings + at);
            at += suggestions->back().size() + 1;
        }
        return result.status;
    };
    const char16_t* const texts[] = {u"а-а",  u"А-а",  u"А-А", u"а-аа",
                                     u"А-аа", u"аа-а", u"Аа",  u"А-а-а"};
    for (uint16_t state : {0, 1, 2}) {
        for (int kind = 0; kind < 3; ++kind) {
            // Both sets give the word the same verdict.
            const std::string word = velt::test::InCp1251CaseKind(Cp1251(u"а-а"), kind);
            std::u16string wide;
            for (unsigned char c : word)
                wide += c == '-' ? u'-' : static_cast<char16_t>(0x0410 + (c - 0xC0));
            EXPECT_EQ(sessionCall(wide, 2, state, nullptr), classic(word, state))
                << Utf8(word) << " state " << state;
        }
        for (const char16_t* text : texts) {
            ClassicCall call;
            call.mains = {mdr.handle};
            call.state = state;
            call.text = Cp1251(text);
            ASSERT_EQ(call.Run(speller, 3), 0);
            for (const std::string& suggestion : call.Strings())
                EXPECT_EQ(classic(suggestion, state), 0)
                    << "state " << state << ": for \"" << Utf8(call.text) << "\" \""
                    << Utf8(suggestion) << "\"";
            std::vector<std::u16string> offered;
            sessionCall(text, 3, state, &offered);
            for (const std::u16string& suggestion : offered)
                EXPECT_EQ(sessionCall(suggestion, 2, state, nullptr), 0u)
                    << "session state " << state << ": for \"" << Utf8(Cp1251(text)) << "\" \""
                    << Utf8(Cp1251(suggestion)) << "\"";
        }
    }
    EXPECT_EQ(SpellerCloseLex(session, record.handle, 0), 0u);
    EXPECT_EQ(SpellerTerminate(session, 0), 0u);
}

TEST_F(RuLexSuggestions, ATypedYoIsKeptInTheSuggestions) {
    // The dictionary writes ё as е; the speller hands a suggestion out with the ё typed where
    // the edit aligns it with the suggestion's е, and with е where none was typed.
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
}

} // namespace
} // namespace velt::test
