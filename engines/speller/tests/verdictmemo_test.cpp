// The kept verdicts of a verify: served only for the word and check flags they were found with
// and over the same main dictionaries; a user dictionary in the list, or another main
// dictionary, is asked afresh.
#include "engines/speller/tests/spellfixture.h"

#include <string>

#include "engines/speller/verdictmemo.h"
#include "testsupport/dictfixture.h"
#include "store/writers/vocwriter.h"

namespace velt::test {
namespace {

TEST(VerdictMemo, ServesAVerdictOnlyForItsWordFlagsAndList) {
    auto* voc = reinterpret_cast<CVELT_IVoc*>(0x1000);
    auto* other = reinterpret_cast<CVELT_IVoc*>(0x2000);
    const tagVocListEntry list[2] = {{voc, 0, 0}, {other, 0x41, 0}};
    CVerdictMemo memo;
    uint32_t verdict = 0;
    ASSERT_TRUE(memo.UseList(list, 2));
    EXPECT_FALSE(memo.Serve("word", 0x10, &verdict)); // nothing kept yet
    memo.Keep("word", 0x10, 0x10000020);
    memo.Keep("word", 0x2000010, 0);
    memo.Keep("wor", 0x10, 0x10000000);
    memo.Keep(std::string(63, 'a').c_str(), 0x10, 0x10000000);

    struct Case {
        const char* what;
        std::string word;
        uint32_t flags;
        bool served;
        uint32_t verdict;
    };
    const Case cases[] = {
        {"kept", "word", 0x10, true, 0x10000020},
        {"other flags, their own verdict", "word", 0x2000010, true, 0},
        {"a prefix is another word", "wor", 0x10, true, 0x10000000},
        {"a longer word", "words", 0x10, false, 0},
        {"flags never kept", "word", 0x11, false, 0},
        {"63 letters are never kept", std::string(63, 'a'), 0x10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        verdict = 0xDEAD;
        EXPECT_EQ(memo.Serve(c.word.c_str(), c.flags, &verdict), c.served);
        if (c.served) {
            EXPECT_EQ(verdict, c.verdict);
        }
    }

    // The same list keeps them; a list that differs in any entry, or in length, forgets them.
    ASSERT_TRUE(memo.UseList(list, 2));
    EXPECT_TRUE(memo.Serve("word", 0x10, &verdict));
    const tagVocListEntry changed[2] = {{voc, 0, 0}, {other, 0x40, 0}};
    ASSERT_TRUE(memo.UseList(changed, 2));
    EXPECT_FALSE(memo.Serve("word", 0x10, &verdict));
    memo.Keep("word", 0x10, 1);
    ASSERT_TRUE(memo.UseList(changed, 1));
    EXPECT_FALSE(memo.Serve("word", 0x10, &verdict));
    memo.Keep("word", 0x10, 1);
    memo.Forget();
    EXPECT_FALSE(memo.Serve("word", 0x10, &verdict));
}

// A verify over the test dictionary; with the user list when udr is given.
uint16_t Verify(uint64_t speller, const std::string& text, ClassicCall* call, uint64_t udr = 0) {
    call->text = text;
    call->users = udr ? std::vector<uint64_t>{udr} : std::vector<uint64_t>{};
    return call->Run(speller, 2);
}

TEST_F(ClassicSpeller, AUserListChangedBehindTheSpellerIsAskedAfresh) {
    ASSERT_EQ(OpenMain(), 0);
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    ASSERT_EQ(SpellOpenUdr(speller, scratch.file("user.dic").c_str(), 1, 0xFFFE, &udr, &readOnly),
              0);
    ClassicCall call;
    for (int round = 0; round < 2; ++round) { // the second round could be served
        ASSERT_EQ(Verify(speller, "walk grean", &call, udr), 0);
        EXPECT_EQ(call.result.status, 1);
        EXPECT_EQ(call.result.errorPosition, 5);
    }
    // Straight into the list's vocabulary, as another user of the same list would add it.
    ASSERT_NO_FATAL_FAILURE(AddLine(udr, "grean"));
    ASSERT_EQ(Verify(speller, "walk grean", &call, udr), 0);
    EXPECT_EQ(call.result.status, 0);
    // Without the list the word is unknown again.
    ASSERT_EQ(Verify(speller, "walk grean", &call), 0);
    EXPECT_EQ(call.result.status, 1);
}

TEST_F(ClassicSpeller, VerdictsFollowTheMainDictionaryOpenedAfterAnother) {
    SpellerDictOptions withZab;
    withZab.extra = {MakeArticle("zab", {kDictPlain})};
    const std::string other = scratch.file("other.lex");
    ASSERT_TRUE(WriteSpellerDictionary(other, withZab));
    struct Step {
        const std::string* dictionary;
        uint16_t status; // of "walk zab zab"'s verify: zab unknown or known
    };
    const Step steps[] = {{&path, 1}, {&other, 0}, {&path, 1}, {&other, 0}};
    ClassicCall call;
    for (const Step& step : steps) {
        SCOPED_TRACE(*step.dictionary);
        ASSERT_EQ(SpellOpenMdr(speller, step.dictionary->c_str(), nullptr, 0, 0, 0, &mdr), 0);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(Verify(speller, "walk zab", &call), 0);
            EXPECT_EQ(call.result.status, step.status);
        }
        ASSERT_EQ(SpellCloseMdr(speller, &mdr), 0);
    }
}

} // namespace
} // namespace velt::test
