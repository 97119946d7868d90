// Over the real Russian dictionary (build/data/ru.lex and the lexicon it was converted from,
// both from ./build.sh dict; skipped without them): every word of the benchmark's word mix,
// typed in each case kind with a typing error, and joined by a hyphen to the next word, gets
// only suggestions the same speller accepts in the same options and state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "testsupport/classiccall.h"
#include "testsupport/cp1251text.h"
#include "tools/lexbuild/bench/wordmix.h"
#include "tools/lexbuild/selfcheck.h"

namespace {

std::string Given(const char* variable, const char* fallback) {
    const char* given = std::getenv(variable);
    return given && given[0] ? given : fallback;
}

// The mix's internal code (code page 866's letters) as the host's code page 1251.
std::string ToCp1251(const std::string& internal) {
    std::u16string wide(internal.size() + 1, u'\0');
    const int64_t n = AnsiToUnicode(wide.data(), internal.c_str(), wide.size(), 866);
    wide.resize(n < 0 ? 0 : static_cast<size_t>(n));
    std::string out(wide.size() * 2 + 1, '\0');
    const int64_t m = UnicodeToAnsi(out.data(), wide.c_str(), out.size(), 1251);
    out.resize(m < 0 ? 0 : static_cast<size_t>(m));
    return out;
}

std::string Utf8(const std::string& cp1251) {
    return velt::test::Utf8FromCp1251(cp1251);
}

TEST(RuLexWordMix, EverySuggestionForTheMixIsAcceptedByTheSameCheck) {
    const std::string lexPath = Given("VELT_RU_LEX", VELT_RU_LEX_DEFAULT);
    const std::string azDicts = Given("VELT_AZ_DICTS", VELT_AZ_DICTS_DEFAULT);
    if (!std::filesystem::exists(lexPath) || !std::filesystem::exists(azDicts))
        GTEST_SKIP() << lexPath << " or " << azDicts << " not built (./build.sh dict)";
    std::vector<std::string> mix, wrong;
    {
        velt::lexbuild::OpenedLex lex;
        std::string error;
        ASSERT_TRUE(lex.Open(lexPath, &error)) << error;
        velt::lexbuild::WordChecker checker(lex);
        ASSERT_TRUE(velt::lexbuild::BuildWordMix(checker, azDicts, nullptr, &mix, &wrong));
    }
    uint64_t speller = 0;
    ASSERT_EQ(SpellInit(&speller, &velt::test::kHostChars), 0);
    SpellMdrRecord mdr = {};
    ASSERT_EQ(SpellOpenMdr(speller, lexPath.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    std::mt19937 random(20261219);
    uint64_t asked = 0, offered = 0, refused = 0;
    // Every word in an optimised build; under the sanitizers, where one suggestion list takes
    // some 20 ms, every VELT_MIX_STEP-th.
    const char* given = std::getenv("VELT_MIX_STEP");
    const size_t step = given && std::atoi(given) > 0 ? std::atoi(given) : VELT_MIX_STEP;
    for (size_t i = 0; i < mix.size(); i += step) {
        const std::string word = ToCp1251(mix[i]);
        if (word.empty() || word.size() > 60) continue;
        // Each case kind with a typing error, and a hyphenated pair with one.
        std::vector<std::string> typed;
        for (int kind = 0; kind < 3; ++kind)
            typed.push_back(
                velt::test::WithOneEdit(velt::test::InCp1251CaseKind(word, kind), &random));
        const std::string next = ToCp1251(mix[(i + 1) % mix.size()]);
        typed.push_back(velt::test::WithOneEdit(
            velt::test::InCp1251CaseKind(word + "-" + next, static_cast<int>(i % 3)), &random));
        // A sentence's first word in every fourth case (state 2 capitalises it).
        const uint16_t state = i % 4 == 0 ? 2 : 0;
        for (const std::string& text : typed) {
            velt::test::ClassicCall call;
            call.mains = {mdr.handle};
            call.state = state;
            call.text = text;
            ASSERT_EQ(call.Run(speller, 3), 0) << Utf8(text);
            ++asked;
            for (const std::string& suggestion : call.Strings()) {
                ++offered;
                velt::test::ClassicCall reset;
                reset.mains = {mdr.handle};
                ASSERT_EQ(reset.Run(speller, 2), 0);
                velt::test::ClassicCall check;
                check.mains = {mdr.handle};
                check.state = state;
                check.text = suggestion;
                ASSERT_EQ(check.Run(speller, 2), 0);
                if (check.result.status == 0) continue;
                ++refused;
                ADD_FAILURE() << "state " << state << ": for \"" << Utf8(text)
                              << "\" the suggestion \"" << Utf8(suggestion)
                              << "\" is refused with status " << check.result.status;
                if (refused > 50) FAIL() << "and more";
            }
        }
    }
    std::printf("%zu mix words, every %zu: %llu texts asked, %llu suggestions checked\n",
                mix.size(), step, static_cast<unsigned long long>(asked),
                static_cast<unsigned long long>(offered));
    EXPECT_GT(mix.size(), 10000u) << "the whole mix";
    EXPECT_GT(offered, asked) << "the typos get suggestions at all";
    EXPECT_EQ(SpellTerminate(speller, 1), 0);
}

} // namespace
