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

namespace velt::test {
namespace {

// "walk grean" verified over the main dictionary and the user handles: 0 when grean is taken,
// 1 when it is reported (at 5).
uint16_t GreanStatus(uint64_t speller, std::vector<uint64_t> users) {
    ClassicCall call;
    call.text = "walk grean";
    call.users = std::move(users);
    EXPECT_EQ(call.Run(speller, 2), 0);
    if (call.result.status != 0) {
        EXPECT_EQ(call.result.errorPosition, 5);
    }
    return call.result.status;
}

// A verify's dictionary list is kept between calls that ask for the same one: every change of
// a user dictionary, its list or its slot between two such calls must reach the second.
TEST_F(ClassicSpeller, AKeptVerifyListFollowsEveryChangeOfTheUserDictionaries) {
    ASSERT_EQ(OpenMain(), 0);
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    const std::string user = scratch.file("user.dic");
    ASSERT_EQ(SpellOpenUdr(speller, user.c_str(), 1, 0xFFFE, &udr, &readOnly), 0);
    EXPECT_EQ(GreanStatus(speller, {udr}), 1);
    EXPECT_EQ(GreanStatus(speller, {udr}), 1); // now from the kept list
    ASSERT_EQ(SpellAddUdr(speller, udr, "grean"), 0);
    EXPECT_EQ(GreanStatus(speller, {udr}), 0);
    EXPECT_EQ(GreanStatus(speller, {}), 1); // another list: the main dictionary alone
    EXPECT_EQ(GreanStatus(speller, {udr}), 0);
    ASSERT_EQ(SpellDelUdr(speller, udr, "grean"), 0);
    EXPECT_EQ(GreanStatus(speller, {udr}), 1);
    ASSERT_EQ(SpellAddUdr(speller, udr, "grean"), 0);
    EXPECT_EQ(GreanStatus(speller, {udr}), 0);
    ASSERT_EQ(SpellClearUdr(speller, udr), 0);
    EXPECT_EQ(GreanStatus(speller, {udr}), 1);

    // A closed dictionary is never asked again through a list kept before its close (its
    // vocabulary is gone: a kept pointer to it would be read after its release).
    ASSERT_EQ(SpellAddUdr(speller, udr, "grean"), 0);
    EXPECT_EQ(GreanStatus(speller, {udr}), 0);
    ASSERT_EQ(SpellCloseUdr(speller, udr, 0), 0);
    EXPECT_EQ(GreanStatus(speller, {udr}), 1);

    // Another dictionary in the freed slot, under the same handle: its own words count.
    uint64_t second = 0;
    ASSERT_EQ(
        SpellOpenUdr(speller, scratch.file("other.dic").c_str(), 1, 0xFFFE, &second, &readOnly), 0);
    ASSERT_EQ(second, udr);
    EXPECT_EQ(GreanStatus(speller, {second}), 1);
    ASSERT_EQ(SpellCloseUdr(speller, second, 0), 0);
    ASSERT_EQ(SpellOpenUdr(speller, user.c_str(), 0, 0xFFFE, &udr, &readOnly), 0);
    ASSERT_EQ(udr, second);
    EXPECT_EQ(GreanStatus(speller, {udr}), 0);

    // A new init reads the user dictionaries again through a new manager: the list kept before
    // names vocabularies that are gone.
    ASSERT_EQ(Object()->Init(&kHostChars), 0);
    EXPECT_EQ(GreanStatus(speller, {udr}), 0);
}

// The main dictionary's slot: closed and opened again (the same handle, other vocabularies),
// with an exclusion dictionary that comes and goes with it.
TEST_F(ClassicSpeller, AKeptVerifyListFollowsTheMainDictionaryAndItsExclusions) {
    const std::string exclusions = scratch.file("main.exc");
    ASSERT_EQ(SpellOpenMdr(speller, path.c_str(), exclusions.c_str(), 1, 0, 0, &mdr), 0);
    ASSERT_NE(mdr.exclusion, 0u);
    ClassicCall call;
    call.text = "walk green";
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(call.Run(speller, 2), 0);
        EXPECT_EQ(call.result.status, 0);
    }
    ASSERT_EQ(SpellAddUdr(speller, mdr.exclusion, "green"), 0);
    ASSERT_EQ(call.Run(speller, 2), 0);
    EXPECT_NE(call.result.status, 0); // excluded
    EXPECT_EQ(call.result.errorPosition, 5);
    ASSERT_EQ(SpellCloseMdr(speller, &mdr), 0);
    ASSERT_EQ(OpenMain(), 0); // no exclusion dictionary now
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(call.Run(speller, 2), 0);
        EXPECT_EQ(call.result.status, 0);
    }
}

TEST_F(ClassicSpeller, ATerminatedSessionHandleIsNullEvenRightAfterItsLastCall) {
    uint64_t session = 0;
    const SpellerInitParams params = {0x03000000};
    ASSERT_EQ(SpellerInit(&session, &params), 0u);
    uint32_t value = 0;
    ASSERT_EQ(SpellerGetOptions(session, 0, &value), 0u); // the handle found last
    ASSERT_EQ(SpellerTerminate(session, 0), 0u);
    EXPECT_NE(SpellerGetOptions(session, 0, &value), 0u);
    EXPECT_EQ(SpellerBuiltinUdr(session, 1), 0u);
    // The classic handle used last is answered as before.
    EXPECT_EQ(SpellOptions(speller, 0), 0);
    EXPECT_EQ(SpellOptions(speller, 0), 0);
}

} // namespace
} // namespace velt::test
