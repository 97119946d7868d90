// The bridge's entries over fake engines and a configuration table, as a host calls them:
// handles, paging through small buffers, the session set's lexicons and built-ins, and what a
// failed engine or allocation answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "engines/speller/spellbridge/bridgeentries.h"
#include "engines/speller/spellbridge/tests/bridgefixture.h"
#include "testsupport/faultseam.h"
#include "store/writers/random.h"

namespace {

using namespace bridgetest;

// A text of the fixtures' 1251 words in UTF-16.
std::u16string Widen(const std::string& text) {
    // The buffer has one character more than the text has bytes. The resize cuts the string to the
    // converted length, and a negative answer from the conversion gives an empty string.
    std::u16string out(text.size() + 1, u'\0');
    const int64_t n = AnsiToUnicodeN(out.data(), text.data(), out.size(), text.size(), 1251);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// This is the part of a word list line after the colon. The commas separate the suggestions, so
// малоко brings seven of them, and the paging tests expect them in this order.
const char kSuggestions[] = "\xEC\xEE\xEB\xEE\xEA\xEE,a1,a2,a3,a4,a5,a6"; // молоко and six more

// Gives each test an empty engine log, a new session manager and a host with one engine registered
// for 1049. A test that needs another engine or dictionary changes host_.config.rows before it
// opens its session.
class Entries : public ::testing::Test {
protected:
    void SetUp() override {
        FakeEngineReset();
        ResetBridgeManagerForTesting();
        // мы and молоко are correct words here, and малоко is a wrong one with suggestions. Words
        // missing from the list, such as "qqq", can be given a meaning by a test of its own.
        main_ =
            WriteList(dir_, "main.dic", {kMy, kMoloko, std::string(kMaloko) + ":" + kSuggestions});
        // The engine is classic.dll, which has no exports of the session set. Checks made through
        // the session entries therefore reach it as SpellCheck as well, and the tests can look for
        // the same log lines for both sets.
        host_.config.rows = {{"Attached:1049", "1"},
                             {"Supplement:1049", "Normal"},
                             {"Engine:1049:Normal", "C:\\core\\classic.dll"},
                             {"Dictionary:1049:Normal", main_}};
        SetBridgeHost(&host_);
    }
    void TearDown() override {
        // The manager is reset while the host is still set, and the host pointer is cleared before
        // host_ is destroyed with the fixture. In another order the bridge could keep a pointer to
        // a dead object.
        ResetBridgeManagerForTesting();
        SetBridgeHost(nullptr);
        FakeEngineReset();
    }

    uint64_t Open() {
        uint64_t speller = 0;
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one. The same holds for OpenSession and Pages.
        EXPECT_EQ(BridgeSpellInit(&speller, nullptr), 0);
        SpellMdrRecord mdr{};
        EXPECT_EQ(BridgeSpellOpenMdr(speller, nullptr, nullptr, 0, 0, 1049, &mdr), 0);
        return speller;
    }
    // A session-set session with the main lexicon open (its record into lexicon).
    uint64_t OpenSession(SpellerLexRecord* lexicon) {
        uint64_t session = 0;
        const SpellerInitParams params{0x03000000};
        EXPECT_EQ(BridgeSpellerInit(&session, &params), 0u);
        const SpellerLexInfo info{u"", 0, kLexMain, 1049};
        EXPECT_EQ(BridgeSpellerOpenLex(session, &info, lexicon), 0u);
        return session;
    }
    uint16_t Check(uint64_t speller, uint16_t command, const std::string& text, char* strings,
                   uint16_t size, SpellCheckResult* result) {
        // What is not set here stays zero: the state of the text, and on entry the result's count,
        // which sets no limit on the texts of a page. The caller's result is rebuilt too, so
        // nothing from an earlier call is left in it.
        SpellCheckInput input{};
        input.textLength = static_cast<uint16_t>(text.size());
        input.text = text.data();
        *result = SpellCheckResult{};
        result->strings = strings;
        result->size = size;
        return BridgeSpellCheck(speller, command, &input, result);
    }
    // Every page of suggestions for the word through a buffer of the size.
    std::vector<std::string> Pages(uint64_t speller, const std::string& word, uint16_t size,
                                   std::vector<int>* statuses) {
        // The eight bytes past the size are guards. The bridge is told the smaller size, so a
        // changed guard means that it wrote past the host's buffer.
        std::vector<char> strings(size + 8, 0x5A);
        std::vector<std::string> texts;
        SpellCheckResult result{};
        // Command 3 asks for the first page and command 4 for the following ones. The bound of 30
        // keeps a list that does not end from hanging the test; the callers that look at the last
        // status then see that it is not NoMore.
        for (int page = 0; page < 30; ++page) {
            EXPECT_EQ(
                Check(speller, page ? 4 : 3, word, size ? strings.data() : nullptr, size, &result),
                0);
            statuses->push_back(result.status);
            EXPECT_LE(result.used, size);
            for (size_t i = size; i < strings.size(); ++i)
                EXPECT_EQ(strings[i], 0x5A) << size;
            // The texts lie one after the other, each with its own zero. With "a1" and "a2" the
            // first is read at 0 and the second at 3, and the count, not a closing zero, ends the
            // walk.
            for (size_t i = 0, at = 0; i < result.count; ++i) {
                texts.emplace_back(strings.data() + at);
                at += texts.back().size() + 1;
            }
            if (result.status == checkstatus::NoMore) break;
        }
        return texts;
    }

    velt::test::ScratchDir dir_;
    FakeBridgeHost host_;
    std::string main_;
};

TEST_F(Entries, ClassicPagesGiveEveryTextOnceAndEndWithZeroThenEight) {
    const uint64_t speller = Open();
    const std::vector<std::string> all = {kMoloko, "a1", "a2", "a3", "a4", "a5", "a6"};
    // Two bytes of the buffer are not open to texts. Nine is the least size that holds молоко, as
    // 6 letters and a zero make 7 = 9 - 2, and five is the least that holds "a1", as 3 = 5 - 2.
    for (uint16_t size : {64, 16, 10, 9, 5}) {
        std::vector<int> statuses;
        // молоко never fits five bytes: it is left out, not asked for forever.
        std::vector<std::string> expected = all;
        if (size == 5) expected.erase(expected.begin());
        EXPECT_EQ(Pages(speller, kMaloko, size, &statuses), expected) << size;
        // The list ends in two steps: the page that brings the last texts answers 0, and one more
        // call answers NoMore. A host that stopped at the first 0 would be right about the texts
        // but would not have seen the end.
        ASSERT_GE(statuses.size(), 2u);
        EXPECT_EQ(statuses.back(), checkstatus::NoMore) << size;
        EXPECT_EQ(statuses[statuses.size() - 2], 0) << size;
    }
    // No room at all: nothing is written and nothing comes back.
    for (uint16_t size : {0, 1, 2}) {
        std::vector<int> statuses;
        // Pages also looks at the guard bytes here, and for size 0 it passes a null buffer.
        EXPECT_TRUE(Pages(speller, kMaloko, size, &statuses).empty()) << size;
    }
    EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
}

TEST_F(Entries, TheHostsSpellStateReachesTheEngineWithEachWord) {
    const uint64_t speller = Open();
    const std::string text = std::string(kMy) + " " + kMoloko + " " + kMy;
    char strings[32];
    SpellCheckInput input{};
    input.textLength = static_cast<uint16_t>(text.size());
    input.text = text.data();
    SpellCheckResult result{};
    result.strings = strings;
    result.size = sizeof strings;
    // The last two fields of a log line are the state and the word. The 1 expected for the second
    // and third word is kStateContinues, whatever state the host gave for the first.
    for (uint16_t state : {uint16_t{0}, kStateSentenceStart, kStateContinues}) {
        // Without this the lines of the round before would still be in the log, and the count of
        // three calls would not hold.
        FakeEngineLog().clear();
        input.state = state;
        ASSERT_EQ(BridgeSpellCheck(speller, 2, &input, &result), 0);
        EXPECT_EQ(result.status, 0);
        // The first word carries the host's state, the later ones continue the text.
        const std::vector<std::string> calls = LogLines("SpellCheck:2:");
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0], "SpellCheck:2:1:0:" + std::to_string(state) + ":" + kMy);
        EXPECT_EQ(calls[1], std::string("SpellCheck:2:1:0:1:") + kMoloko);
        EXPECT_EQ(calls[2], std::string("SpellCheck:2:1:0:1:") + kMy);
    }
    // Punctuation between two words ends the run of the text; "!" begins a sentence.
    const std::string punctuated = std::string(kMy) + ", " + kMoloko + "! " + kMy;
    input.textLength = static_cast<uint16_t>(punctuated.size());
    input.text = punctuated.data();
    // The loop above leaves kStateContinues in the input, so the state is set back before the new
    // text is checked.
    input.state = 0;
    FakeEngineLog().clear();
    ASSERT_EQ(BridgeSpellCheck(speller, 2, &input, &result), 0);
    const std::vector<std::string> calls = LogLines("SpellCheck:2:");
    // In "мы, молоко! мы" the comma takes the state of the second word down to 0, and the
    // exclamation mark gives the third word 2, which is kStateSentenceStart.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], std::string("SpellCheck:2:1:0:0:") + kMoloko);
    EXPECT_EQ(calls[2], std::string("SpellCheck:2:1:0:2:") + kMy);
    // A host resuming after an error hands on the rest of the text with "continues": what lies
    // before the first word decides, as in one buffer (", word" after "word word" is no repeat).
    struct Lead {
        // The text handed on, the state the host gives with it, and the state that must reach the
        // engine with молоко.
        std::string text;
        uint16_t state;
        uint16_t sent;
    };
    // A comma before the first word outweighs the host's "continues", while blanks leave either
    // state as the host gave it. In the last row the host's state belongs to мы, and молоко gets
    // its own from the blank before it.
    const Lead leads[] = {
        {std::string(", ") + kMoloko, kStateContinues, 0},
        {std::string("  ") + kMoloko, kStateContinues, kStateContinues},
        {std::string(kMoloko), kStateContinues, kStateContinues},
        {std::string(" ") + kMoloko, kStateSentenceStart, kStateSentenceStart},
        // The no-break space (0xA0 in 1251) is a blank, a high byte of a signed char though.
        {std::string(kMy) + "\xA0" + kMoloko, 0, kStateContinues},
    };
    for (const Lead& lead : leads) {
        input.textLength = static_cast<uint16_t>(lead.text.size());
        input.text = lead.text.data();
        input.state = lead.state;
        FakeEngineLog().clear();
        ASSERT_EQ(BridgeSpellCheck(speller, 2, &input, &result), 0);
        // The last line is compared because the row with the no-break space sends two words, and
        // молоко is the second of them. Were that blank taken for a letter, one joined word would
        // arrive instead.
        const std::vector<std::string> sent = LogLines("SpellCheck:2:");
        ASSERT_FALSE(sent.empty()) << lead.text;
        EXPECT_EQ(sent.back(), "SpellCheck:2:1:0:" + std::to_string(lead.sent) + ":" + kMoloko)
            << lead.text;
    }
    EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
}

// Seeded: random suggestion lists through random buffer sizes and limits, in both sets. Every
// text a page can hold arrives once, in order; the others never; no page passes its buffer or
// limit; the list ends with 0 and then 8.
TEST_F(Entries, BothConversionsPageRandomListsWhole) {
    // The fixed seed gives the same rounds on every run, and the trace below names the round, size
    // and limit of a failure, so it can be repeated.
    velt::test::Random random(0x5EED);
    for (int round = 0; round < 60; ++round) {
        std::vector<std::string> texts;
        std::string line = "qqq:";
        // The count may be zero. The line is then "qqq:" with nothing after it, and the expected
        // list is empty.
        const size_t count = random.Below(12);
        for (size_t i = 0; i < count; ++i) {
            std::string text(1 + random.Below(14), 'a');
            for (char& c : text)
                c = static_cast<char>('a' + random.Below(26));
            // The letters hold no digits, so the number at the end is enough to keep two texts of
            // a round apart, and a text given twice or out of order cannot pass for another.
            text += std::to_string(i); // unique
            texts.push_back(text);
            line += (i ? "," : "") + text;
        }
        main_ = WriteList(dir_, "main" + std::to_string(round) + ".dic", {kMy, line});
        // The row must point to the round's own list before the sessions below are opened, since
        // both sets take their main dictionary from it.
        host_.config.rows["Dictionary:1049:Normal"] = main_;
        const uint16_t size = static_cast<uint16_t>(random.Below(40));
        const uint16_t limit = static_cast<uint16_t>(random.Below(4));
        std::vector<std::string> expected;
        for (const std::string& text : texts) {
            // The size is tested first because the subtraction is unsigned: for a size of 1 it
            // would wrap to a huge number and let every text in. With size 10, texts of up to 7
            // letters are expected, as 7 + 1 = 10 - 2.
            if (size >= 2 && text.size() + 1 <= size - 2u) expected.push_back(text);
        }
        SCOPED_TRACE("round " + std::to_string(round) + " size " + std::to_string(size) +
                     " limit " + std::to_string(limit));

        // Classic.
        const uint64_t speller = Open();
        std::vector<char> strings(size + 8, 0x5A);
        std::vector<std::string> got;
        std::vector<int> statuses;
        // One text on a page is the slowest a list can go, and a round has far fewer than 60
        // texts, so a list that ends properly does so within the bound.
        for (int page = 0; page < 60; ++page) {
            SpellCheckInput input{};
            input.textLength = 3;
            input.text = "qqq";
            SpellCheckResult result{};
            result.strings = size ? strings.data() : nullptr;
            result.size = size;
            // The count works both ways: going in it is the most texts the host will take, with 0
            // for no limit, and coming out it is the number of texts in the buffer.
            result.count = limit;
            ASSERT_EQ(BridgeSpellCheck(speller, page ? 4 : 3, &input, &result), 0);
            statuses.push_back(result.status);
            ASSERT_LE(result.used, size);
            if (limit) {
                ASSERT_LE(result.count, limit);
            }
            for (size_t i = size; i < strings.size(); ++i)
                ASSERT_EQ(strings[i], 0x5A);
            for (size_t i = 0, at = 0; i < result.count; ++i) {
                got.emplace_back(strings.data() + at);
                at += got.back().size() + 1;
            }
            if (result.status == checkstatus::NoMore) break;
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(statuses.back(), checkstatus::NoMore);
        // A round with no text to give may answer NoMore at once, and then there is no earlier
        // page whose 0 could be compared.
        if (statuses.size() > 1) {
            EXPECT_EQ(statuses[statuses.size() - 2], 0);
        }
        EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);

        // Session, with a suggestion array of its own size.
        SpellerLexRecord record{};
        const uint64_t session = OpenSession(&record);
        // The array's size is drawn apart from the buffer's, so a page can be cut short by either.
        // With 0 the array is null and the texts are still read from the buffer.
        const uint32_t listSize = static_cast<uint32_t>(random.Below(4));
        std::vector<char16_t> wide(size + 8, 0x5A5A);
        // The spare entry keeps the vector from being empty when the size is 0; the bridge is told
        // the size without it.
        std::vector<SpellerSuggestion> list(listSize + 1);
        std::vector<std::string> gotWide;
        const std::u16string word = u"qqq";
        // After the text come the lexicon handles, the text's length, the number of handles, the
        // state, and then the start and length of the range to check.
        SpellerCheckInput input{word.c_str(), &record.handle, 3, 1, 0, 0, 3};
        uint32_t status = 0;
        for (int page = 0; page < 60; ++page) {
            SpellerCheckResult out{};
            out.strings = size ? wide.data() : nullptr;
            out.size = size;
            out.list = listSize ? list.data() : nullptr;
            out.listSize = listSize;
            ASSERT_EQ(BridgeSpellerCheck(session, page ? 4 : 3, &input, &out), 0u);
            ASSERT_LE(out.used, size);
            if (listSize) {
                ASSERT_LE(out.count, listSize);
            }
            for (size_t i = size; i < wide.size(); ++i)
                ASSERT_EQ(wide[i], 0x5A5A);
            // The texts are packed as in the classic buffer, but in 16-bit characters. The cast to
            // char loses nothing, since the lists of this test hold ASCII letters and digits.
            for (size_t i = 0, at = 0; i < out.count; ++i) {
                std::string text;
                while (wide[at])
                    text.push_back(static_cast<char>(wide[at++]));
                ++at;
                gotWide.push_back(text);
            }
            status = out.status;
            if (status == checkstatus::NoMore) break;
        }
        // The same expected list serves both sets, so the rule of two places kept back counts
        // bytes in the classic set and 16-bit characters in this one.
        EXPECT_EQ(gotWide, expected);
        EXPECT_EQ(status, checkstatus::NoMore);
        EXPECT_EQ(BridgeSpellerTerminate(session, 0), 0u);
    }
}

TEST_F(Entries, HandlesAreNeverReusedAndADeadOneIsANullSession) {
    const uint64_t first = Open();
    // The first session starts the notification part. Later ones share it, and it is stopped when
    // no session is left, so closing the first while the second lives must not stop it.
    EXPECT_EQ(host_.starts, 1);
    const uint64_t second = Open();
    EXPECT_NE(first, second);
    EXPECT_EQ(BridgeSpellTerminate(first, 0), 0);
    EXPECT_EQ(host_.stops, 0);
    const uint64_t third = Open();
    // The first session is closed by now, so this is the moment at which a freed handle could be
    // given out again.
    EXPECT_NE(third, first);
    char strings[32];
    SpellCheckResult result{};
    // A closed handle, zero and a number that was not given out are treated alike. Terminating one
    // answers 0, while the other entries answer a failure code and leave the caller's variable as
    // it was.
    for (uint64_t dead : {first, uint64_t{0}, uint64_t{0xDEAD}}) {
        EXPECT_EQ(Check(dead, 1, kMy, strings, sizeof strings, &result), 2);
        EXPECT_EQ(BridgeSpellTerminate(dead, 0), 0);
        EXPECT_EQ(BridgeSpellAddUdr(dead, 0xFFFE, "x"), 2);
        uint32_t value = 7;
        EXPECT_EQ(BridgeSpellerGetOptions(dead, 0, &value), 1u);
        EXPECT_EQ(value, 7u);
        EXPECT_EQ(BridgeSpellerCloseLex(dead, 4, 0), 2u);
    }
    EXPECT_EQ(BridgeSpellTerminate(second, 0), 0);
    EXPECT_EQ(BridgeSpellTerminate(third, 0), 0);
    EXPECT_EQ(host_.stops, 1); // after the last
    // Closing the bridge's sessions must also close those it had opened in the engine.
    EXPECT_EQ(FakeEngineLiveSessions(), 0);
}

TEST_F(Entries, AFirstSessionThatCannotStartTheNotificationFailsAndReportsOnce) {
    host_.startCode = 1460;
    uint64_t speller = 0;
    // Each attempt fails with 2, but the host is told of the failure once for both. The failed
    // sessions must not stay in the manager, or its count would not be zero below.
    EXPECT_EQ(BridgeSpellInit(&speller, nullptr), 2);
    EXPECT_EQ(BridgeSpellInit(&speller, nullptr), 2);
    EXPECT_EQ(host_.failures, 1);
    EXPECT_EQ(BridgeManager()->SessionCount(), 0u);
}

TEST_F(Entries, AWordWhoseCheckFailsMakesCommandTwoAnswerTwo) {
    // The row is changed before the session is opened. Init and OpenMdr still answer 0 with this
    // engine, so a host learns of the failure from its first check.
    host_.config.rows["Engine:1049:Normal"] = "C:\\core\\failinit.dll";
    uint64_t speller = 0;
    ASSERT_EQ(BridgeSpellInit(&speller, nullptr), 0);
    SpellMdrRecord mdr{};
    EXPECT_EQ(BridgeSpellOpenMdr(speller, nullptr, nullptr, 0, 0, 1049, &mdr), 0);
    // The text is put in beforehand to show that a failed check leaves the host's buffer as it
    // was.
    char strings[32] = "kept";
    SpellCheckResult result{};
    const std::string text = std::string(kMy) + " " + kMoloko;
    EXPECT_EQ(Check(speller, 2, text, strings, sizeof strings, &result), 2);
    EXPECT_STREQ(strings, "kept");
    EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
}

TEST_F(Entries, GetSessionFindsTheNewestSessionWithAnOpenMainDictionary) {
    const uint64_t older = Open();
    const uint64_t newer = Open();
    uint64_t found = 0;
    EXPECT_EQ(BridgeSpellerGetSession(1049, &found), 0u);
    // Both sessions have the dictionary open, so the later one is given. Once its dictionary is
    // closed it no longer counts, though the session itself lives on, and the older one is found.
    EXPECT_EQ(found, newer);
    EXPECT_EQ(BridgeSpellerGetSession(1049, nullptr), 1u);
    EXPECT_EQ(BridgeSpellCloseMdr(newer, nullptr), 0);
    EXPECT_EQ(BridgeSpellerGetSession(1049, &found), 0u);
    EXPECT_EQ(found, older);
    EXPECT_EQ(BridgeSpellCloseMdr(older, nullptr), 0);
    // Both sessions are still alive here, but neither has a main dictionary open, so the answer is
    // 2.
    EXPECT_EQ(BridgeSpellerGetSession(1049, &found), 2u);
    // A main lexicon of the session set counts down alike.
    SpellerLexRecord record{};
    const uint64_t session = OpenSession(&record);
    EXPECT_EQ(record.handle, 4u);
    EXPECT_EQ(BridgeSpellerGetSession(1049, &found), 0u);
    EXPECT_EQ(BridgeSpellerCloseLex(session, record.handle, 0), 0u);
    EXPECT_EQ(BridgeSpellerGetSession(1049, &found), 2u);
    // One of these handles came from BridgeSpellerInit, yet the classic entry closes it: both sets
    // draw on the same sessions.
    for (uint64_t handle : {older, newer, session})
        EXPECT_EQ(BridgeSpellTerminate(handle, 0), 0);
}

// A buffer check that walks to its text's end with more than blanks after its last word ends
// the run: the next buffer's first word does not continue the text though the host says so,
// as spellcore given the whole text forgets its previous word there (no repeat across ", "
// between two buffers). A full stop joins its word, whose engine decides; a check with no word
// keeps an earlier end; one stopped at a reported word continues from it.
TEST_F(Entries, ABufferEndingInPunctuationEndsTheRunForTheNextBuffer) {
    struct Case {
        std::vector<std::string> before; // host buffers checked one after the other
        uint16_t sent;                   // the state the next buffer's first word reaches
    };
    // The buffers of a case are checked in turn and the last one with a word decides. In the sixth
    // case the blanks hold no word, so the end set by the comma stays; in the seventh мы starts a
    // new run and the blank after it keeps that run going.
    const Case cases[] = {
        {{std::string(kMy) + ", "}, 0},
        {{std::string(kMy) + ","}, 0},
        {{std::string(kMy) + " ! "}, 0},
        {{std::string(kMy) + " \r\n"}, kStateContinues},
        {{std::string(kMy)}, kStateContinues},
        {{std::string(kMy) + ", ", "  "}, 0},
        {{std::string(kMy) + ", ", std::string(kMy) + " "}, kStateContinues},
        {{std::string(kMaloko)}, kStateContinues},
    };
    SpellerLexRecord lexicon{};
    // Both sessions serve all the cases, so what one case leaves behind is still there when the
    // next begins. That is why a plain buffer is checked ahead of the case's own.
    const uint64_t speller = Open();
    const uint64_t session = OpenSession(&lexicon);
    for (const Case& c : cases) {
        for (const bool wide : {false, true}) {
            // The host's loop over one buffer: from each reported word on, "continues".
            const auto checkBuffer = [&](const std::string& text, uint16_t state) {
                // The ASSERT macros below leave the lambda and not the test, so after a failed
                // check the case goes on with its next buffer.
                const std::u16string textW = Widen(text);
                size_t from = 0;
                while (from < text.size()) {
                    uint32_t status = 0;
                    if (wide) {
                        // This set gets the whole text and a start, so the position it answers
                        // counts from the beginning of the text and replaces from. The classic
                        // call gets just the rest of the text, so its position is added to from.
                        SpellerCheckInput input{textW.c_str(),
                                                &lexicon.handle,
                                                textW.size(),
                                                1,
                                                state,
                                                static_cast<uint32_t>(from),
                                                textW.size() - from};
                        char16_t strings[64];
                        SpellerCheckResult result{};
                        result.strings = strings;
                        result.size = 64;
                        ASSERT_EQ(BridgeSpellerCheck(session, 2, &input, &result), 0u);
                        status = result.status;
                        from = result.errorPosition + result.errorLength;
                    } else {
                        char strings[64];
                        SpellCheckInput input{};
                        input.textLength = static_cast<uint16_t>(text.size() - from);
                        input.text = text.data() + from;
                        input.state = state;
                        SpellCheckResult result{};
                        result.strings = strings;
                        result.size = sizeof strings;
                        ASSERT_EQ(BridgeSpellCheck(speller, 2, &input, &result), 0);
                        status = result.status;
                        from += result.errorPosition + result.errorLength;
                    }
                    // Status 0 means that the walk reached the end of the buffer. With малоко
                    // alone the word is reported at 0 with length 6, from becomes 6, and the loop
                    // ends there without a second call.
                    if (status == 0) return;
                    state = kStateContinues;
                }
            };
            SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << (wide ? " wide" : ""));
            checkBuffer(std::string(kMoloko) + " ", 0); // a run that continues, to begin with
            for (const std::string& text : c.before)
                checkBuffer(text, kStateContinues);
            // Clearing here leaves just the words of the next buffer in the log, so that exactly
            // two lines are expected.
            FakeEngineLog().clear();
            // The host says "continues" in all cases, so a 0 with the first word can come only
            // from what the bridge remembers of the buffers before. The second word follows a
            // blank and continues in each case.
            checkBuffer(std::string(kMoloko) + " " + kMy, kStateContinues);
            const std::vector<std::string> sent = LogLines("SpellCheck:2:");
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0], "SpellCheck:2:1:0:" + std::to_string(c.sent) + ":" + kMoloko);
            EXPECT_EQ(sent[1], std::string("SpellCheck:2:1:0:1:") + kMy);
        }
    }
    EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
    EXPECT_EQ(BridgeSpellerTerminate(session, 0), 0u);
}

// A walk's reported word carries its replacement whole into any size of host buffer, each
// word its own (a room kept from an earlier word holds only what its word put there).
TEST_F(Entries, AReportedWordsTextsArriveWholeInBuffersOfEverySize) {
    const std::string text = std::string(kMaloko) + " qqq " + kMy;
    // Positions in the whole text and the replacements expected there: малоко takes 0 to 5 and a
    // blank follows, so "qqq" begins at 7.
    const std::vector<std::pair<size_t, std::string>> reported = {{0, kMoloko}, {7, "z"}};
    SpellerLexRecord lexicon{};
    const uint64_t speller = Open();
    const uint64_t session = OpenSession(&lexicon);
    // The same two pairs are entered once in each session, as a list of replacements belongs to
    // its own session. List 1 of the session set is the one that answers ChangeAlways below.
    ASSERT_EQ(BridgeSpellAddChangeUdr(speller, kUdrChangeAlways, kMaloko, kMoloko), 0);
    ASSERT_EQ(BridgeSpellAddChangeUdr(speller, kUdrChangeAlways, "qqq", "z"), 0);
    ASSERT_EQ(BridgeSpellerAddChangeUdr(session, 1, Widen(kMaloko).c_str(), Widen(kMoloko).c_str()),
              0u);
    ASSERT_EQ(BridgeSpellerAddChangeUdr(session, 1, u"qqq", u"z"), 0u);
    for (const uint16_t size : {64, 600, 1500}) {
        SCOPED_TRACE(size);
        // Classic: from each reported word on, as a host resumes.
        std::vector<char> strings(size + 8u, 0x5A);
        size_t from = 0;
        for (const auto& [at, replacement] : reported) {
            // The fill wipes the answer of the word before, so a leftover of молоко cannot hide
            // behind the shorter "z".
            std::fill(strings.begin(), strings.end(), 0x5A);
            SpellCheckResult result{};
            ASSERT_EQ(Check(speller, 2, text.substr(from), strings.data(), size, &result), 0);
            EXPECT_EQ(result.status, checkstatus::ChangeAlways);
            // After малоко from is 6 and the rest of the text starts with a blank. "qqq" is then
            // reported at 1, and 6 + 1 gives 7.
            EXPECT_EQ(from + result.errorPosition, at);
            EXPECT_EQ(result.count, 1);
            // The used size counts the text, its zero and one more zero that ends the list: 8
            // bytes for молоко and 3 for "z".
            EXPECT_EQ(result.used, replacement.size() + 2);
            EXPECT_EQ(std::string(strings.data()), replacement);
            EXPECT_EQ(strings[replacement.size() + 1], 0);
            EXPECT_EQ(strings[result.used], 0x5A); // nothing past the answer
            from += result.errorPosition + result.errorLength;
        }
        // Session.
        const std::u16string textW = Widen(text);
        std::vector<char16_t> wide(size + 8u, 0x5A5A);
        from = 0;
        for (const auto& [at, replacement] : reported) {
            std::fill(wide.begin(), wide.end(), 0x5A5A);
            SpellerCheckInput input{textW.c_str(),
                                    &lexicon.handle,
                                    textW.size(),
                                    1,
                                    0,
                                    static_cast<uint32_t>(from),
                                    textW.size() - from};
            SpellerCheckResult out{};
            out.strings = wide.data();
            out.size = size;
            ASSERT_EQ(BridgeSpellerCheck(session, 2, &input, &out), 0u);
            EXPECT_EQ(out.status, checkstatus::ChangeAlways);
            // Here the position is compared as it stands, since the session set counts from the
            // start of the text even when the check starts later.
            EXPECT_EQ(out.errorPosition, at);
            EXPECT_EQ(out.count, 1u);
            EXPECT_EQ(out.used, replacement.size() + 2);
            EXPECT_EQ(std::u16string(wide.data()), Widen(replacement));
            EXPECT_EQ(wide[replacement.size() + 1], 0);
            EXPECT_EQ(wide[out.used], 0x5A5A);
            from = out.errorPosition + out.errorLength;
        }
    }
    EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
    EXPECT_EQ(BridgeSpellerTerminate(session, 0), 0u);
}

TEST_F(Entries, SessionCommandFourContinuesTheListAfterANine) {
    SpellerLexRecord record{};
    const uint64_t session = OpenSession(&record);
    const std::u16string word = u"\u043C\u0430\u043B\u043E\u043A\u043E";
    SpellerCheckInput input{word.c_str(), &record.handle, word.size(), 1, 0, 0, word.size()};
    // Both limits matter here. Of the 12 characters 10 are open to texts, which is just enough for
    // молоко and "a1" (7 + 3), while three short texts need 9 and fill the array first.
    char16_t strings[12];
    SpellerSuggestion list[3];
    std::vector<std::u16string> all;
    SpellerCheckResult out{};
    for (int page = 0; page < 20; ++page) {
        out = SpellerCheckResult{};
        out.strings = strings;
        out.size = 12;
        out.list = list;
        out.listSize = 3;
        ASSERT_EQ(BridgeSpellerCheck(session, page ? 4 : 3, &input, &out), 0u);
        for (uint32_t i = 0; i < out.count; ++i) {
            all.emplace_back(list[i].text);
            EXPECT_EQ(list[i].rating, 256u);
        }
        // When a page leaves room in the array, the entry after the last suggestion has a null
        // text, so a host can walk the array without the count.
        if (out.count < 3) {
            EXPECT_EQ(list[out.count].text, nullptr);
        }
        if (out.status == checkstatus::NoMore) break;
    }
    EXPECT_EQ(out.status, checkstatus::NoMore);
    // The answer that ends the list brings no text with it, so what was gathered before is
    // complete.
    EXPECT_EQ(out.count, 0u);
    ASSERT_EQ(all.size(), 7u);
    // The first and the last text, with the count of seven, show that no page lost or repeated one
    // at its edge.
    EXPECT_EQ(all[0], u"\u043C\u043E\u043B\u043E\u043A\u043E");
    EXPECT_EQ(all[6], u"a6");
    EXPECT_EQ(BridgeSpellerTerminate(session, 0), 0u);
}

TEST_F(Entries, SessionChecksReadOnlyTheirRangeAndSmallBuffersHoldNothing) {
    SpellerLexRecord record{};
    const uint64_t session = OpenSession(&record);
    // мы малоко: the range decides what is checked.
    const std::u16string text = u"\u043C\u044B \u043C\u0430\u043B\u043E\u043A\u043E";
    // The range to check, and then the status, the reported position and the end of the checked
    // part that are expected for it.
    struct Case {
        uint32_t start;
        uint64_t count;
        uint32_t status, position, checkedEnd;
    };
    const Case cases[] = {
        {0, 9, 1, 3, 9},   // the whole text: малоко
        {0, 2, 0, 0, 2},   // мы only
        {3, 100, 1, 3, 9}, // clipped to the text
        {9, 5, 0, 0, 0},   // at the end: nothing is checked
        {40, 5, 0, 0, 0},  // past it
    };
    for (const Case& c : cases) {
        char16_t strings[32];
        // The full length is passed each time and the range changes. A start of 3 with a count of
        // 100 is cut to the 6 characters that are left, and the position still counts from the
        // beginning of the text.
        SpellerCheckInput input{text.c_str(), &record.handle, text.size(), 1, 0, c.start, c.count};
        SpellerCheckResult out{};
        out.strings = strings;
        out.size = 32;
        ASSERT_EQ(BridgeSpellerCheck(session, 2, &input, &out), 0u) << c.start;
        EXPECT_EQ(out.status, c.status) << c.start << " " << c.count;
        EXPECT_EQ(out.errorPosition, c.position) << c.start << " " << c.count;
        // The end of the checked part is compared where a word was reported; in the other rows
        // that column is not looked at.
        if (c.status) {
            EXPECT_EQ(out.checkedEnd, c.checkedEnd) << c.start;
        }
    }
    // Buffers of 0, 1 and 2 characters hold no suggestion; nothing is written past them.
    for (uint32_t size : {0u, 1u, 2u}) {
        char16_t guard[8];
        std::fill(std::begin(guard), std::end(guard), u'#');
        SpellerSuggestion list[2] = {};
        // The pointer is moved to малоко and the range begins at 0, so the word has suggestions to
        // offer and the buffer size alone keeps them out.
        SpellerCheckInput input{text.c_str() + 3, &record.handle, 6, 1, 0, 0, 6};
        SpellerCheckResult out{};
        out.strings = size ? guard : nullptr;
        out.size = size;
        out.list = list;
        out.listSize = 2;
        ASSERT_EQ(BridgeSpellerCheck(session, 3, &input, &out), 0u) << size;
        EXPECT_EQ(out.count, 0u) << size;
        EXPECT_EQ(list[0].text, nullptr) << size;
        // With a size of 1 or 2 the bridge may write the first character, to leave an empty list
        // there, so the guard is read from the second on. With size 0 it gets no buffer, and all
        // eight must be unchanged.
        for (uint32_t i = size ? 1 : 0; i < 8; ++i)
            EXPECT_EQ(guard[i], u'#') << size << " " << i;
    }
    EXPECT_EQ(BridgeSpellerTerminate(session, 0), 0u);
}

TEST_F(Entries, TheIgnoreListOfTheSessionSetReachesAClassicOnlyEngine) {
    SpellerLexRecord record{};
    const uint64_t session = OpenSession(&record);
    const uint64_t ignore = BridgeSpellerBuiltinUdr(session, 2);
    ASSERT_EQ(ignore, kLexIgnoreAlways);
    EXPECT_EQ(BridgeSpellerAddUdr(session, ignore, u"zzq"), 0u);
    // The engine has just the classic exports, so a word added to the session set's list must
    // reach it as an addition to the classic list 65534.
    EXPECT_EQ(LogCount("SpellAddUdr:65534:zzq"), 1) << FakeEngineLog(); // classic 0xFFFE
    const std::u16string word = u"zzq";
    SpellerCheckInput input{word.c_str(), &record.handle, 3, 1, 0, 0, 3};
    char16_t strings[16];
    SpellerCheckResult out{};
    out.strings = strings;
    out.size = 16;
    ASSERT_EQ(BridgeSpellerCheck(session, 1, &input, &out), 0u);
    // "zzq" is not in the main dictionary, so the 0 comes from the ignore list.
    EXPECT_EQ(out.status, 0u);
    uint32_t count = 0;
    EXPECT_EQ(BridgeSpellerGetSizeUdr(session, ignore, &count), 0u);
    EXPECT_EQ(count, 1u);
    // An unknown list is refused, and so is a pair of words for list 2, though list 1 takes such
    // pairs. The ignore list still holds its one word at this point, as neither call is for adding
    // a word to it.
    EXPECT_EQ(BridgeSpellerClearUdr(session, 0x6001), sessionstatus::InvalidUdr);
    EXPECT_EQ(BridgeSpellerAddChangeUdr(session, 2, u"a", u"b"), sessionstatus::InvalidUdr);
    EXPECT_EQ(BridgeSpellerTerminate(session, 0), 0u);
}

TEST_F(Entries, TheReadOnlyFlagOfAUserDictionaryIsTheEnginesAnswer) {
    const uint64_t speller = Open();
    const std::string writable = WriteList(dir_, "mine.dic", {});
    const std::string locked = WriteList(dir_, "mine.readonly.dic", {});
    uint64_t udr = 0;
    // The start value of 9 is neither of the two answers, so a flag that the bridge did not set
    // would be seen.
    uint32_t readOnly = 9;
    ASSERT_EQ(BridgeSpellOpenUdr(speller, writable.c_str(), 0, 0xFFFE, &udr, &readOnly), 0);
    EXPECT_EQ(readOnly, 0u);
    // The handle from the first call is overwritten here, so the close below is for the locked
    // dictionary and the writable one stays open.
    ASSERT_EQ(BridgeSpellOpenUdr(speller, locked.c_str(), 0, 0xFFFE, &udr, &readOnly), 0);
    EXPECT_EQ(readOnly, 1u);
    // Reopened by the next SpellOpenMdr, both stay attached; a closed one is not reattached.
    ASSERT_EQ(BridgeSpellCloseUdr(speller, udr, 0), 0);
    SpellMdrRecord mdr{};
    // The openings made so far are wiped, so the counts below tell what was opened again.
    FakeEngineLog().clear();
    ASSERT_EQ(BridgeSpellOpenMdr(speller, nullptr, nullptr, 0, 0, 1049, &mdr), 0);
    char strings[16];
    SpellCheckResult result{};
    // A word is checked before the log is read, so dictionaries that are opened as late as the
    // first check are counted as well.
    ASSERT_EQ(Check(speller, 1, kMy, strings, sizeof strings, &result), 0);
    EXPECT_EQ(LogCount("SpellOpenUdr:" + writable), 1);
    EXPECT_EQ(LogCount("SpellOpenUdr:" + locked), 0);
    EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
}

TEST_F(Entries, APathOf260BytesOrMoreIsRefusedNeverCut) {
    const uint64_t speller = Open();
    uint64_t udr = 0;
    uint32_t readOnly = 0;
    // The path has 303 bytes. A cut one would name another file, so the entry must answer 4 and
    // leave the handle at 0.
    const std::string longPath = "C:\\" + std::string(300, 'p');
    EXPECT_EQ(BridgeSpellOpenUdr(speller, longPath.c_str(), 1, 0xFFFE, &udr, &readOnly), 4);
    EXPECT_EQ(udr, 0u);
    const std::u16string wide(longPath.begin(), longPath.end());
    const SpellerLexInfo info{wide.c_str(), 1, kLexUser, 1049};
    SpellerLexRecord record{};
    // The session was opened through the classic set, and the session set's entry accepts its
    // handle and refuses the path with the same code.
    EXPECT_EQ(BridgeSpellerOpenLex(speller, &info, &record), 4u);
    // No line at all means that the engine was not asked, not even with a shortened path.
    EXPECT_EQ(LogCount("SpellOpenUdr:"), 0);
    EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
}

TEST_F(Entries, AFailedAllocationAnswersTwoAndLeavesTheSessionWorking) {
    const uint64_t speller = Open();
    char strings[64];
    SpellCheckResult result{};
    const std::string text = std::string(kMy) + " " + kMaloko;
    // This first check loads the engines before a fault is set, so the allocations that fail below
    // are those of the check itself and not those of loading.
    ASSERT_EQ(Check(speller, 2, text, strings, sizeof strings, &result), 0); // engines loaded
    const int64_t points = velt::test::ForEachFaultPoint(
        faultseam::Seam::Allocation, false, [&](const velt::test::FaultRun& run) {
            uint16_t code = 0;
            {
                // The faults are armed in a block of their own. They must be gone before the
                // assertions and the next check run, as those allocate memory too.
                velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                code = Check(speller, 2, text, strings, sizeof strings, &result);
            }
            EXPECT_TRUE(code == 0 || code == 2) << run.failAt;
            // A check that answers 0 in spite of the fault must be right in full: малоко is
            // reported at 3, after the two letters of мы and a blank. A half result with code 0
            // would mislead a host.
            if (code == 0) {
                EXPECT_EQ(result.status, 1) << run.failAt;
                EXPECT_EQ(result.errorPosition, 3) << run.failAt;
            }
            // The session as it was: the next check answers in full.
            ASSERT_EQ(Check(speller, 2, text, strings, sizeof strings, &result), 0);
            EXPECT_EQ(result.errorPosition, 3);
        });
    // With no fault point the lambda would have tested nothing, so at least one is demanded.
    EXPECT_GT(points, 0);
    EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
}

// Every allocation of the other entries failing in turn: the entry answers its failure code, no
// session is half made, and the session as it was keeps working.
TEST_F(Entries, FailedAllocationsInTheOtherEntries) {
    const std::string user = WriteList(dir_, "user.dic", {});
    struct Case {
        const char* name;
        // The call makes its own records each time it runs, so a failed run hands nothing on to
        // the next one except through the session.
        std::function<uint32_t(uint64_t)> call; // on a live, opened session
    };
    const std::u16string wordW = u"\u043C\u0430\u043B\u043E\u043A\u043E";
    const Case cases[] = {
        {"SpellOpenMdr",
         [](uint64_t s) {
             SpellMdrRecord mdr{};
             return BridgeSpellOpenMdr(s, nullptr, nullptr, 0, 0, 1049, &mdr);
         }},
        {"SpellOpenUdr",
         [&](uint64_t s) {
             uint64_t udr = 0;
             uint32_t readOnly = 0;
             return BridgeSpellOpenUdr(s, user.c_str(), 1, 0xFFFE, &udr, &readOnly);
         }},
        {"SpellCheck 3",
         [](uint64_t s) {
             char strings[16];
             SpellCheckInput input{};
             input.textLength = 6;
             input.text = kMaloko;
             SpellCheckResult result{};
             result.strings = strings;
             result.size = sizeof strings;
             return BridgeSpellCheck(s, 3, &input, &result);
         }},
        {"SpellerCheck 2",
         [&](uint64_t s) {
             char16_t strings[16];
             // No lexicon handle is passed, and the session was opened through the classic set, so
             // the check depends on the main dictionary that Open has set up.
             SpellerCheckInput input{wordW.c_str(), nullptr, 6, 0, 0, 0, 6};
             SpellerCheckResult result{};
             result.strings = strings;
             result.size = 16;
             return BridgeSpellerCheck(s, 2, &input, &result);
         }},
        {"SpellAddUdr", [](uint64_t s) { return BridgeSpellAddUdr(s, 0xFFFE, "zz"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One session serves all the fault points of a case. Damage done by an early failure would
        // therefore still be there and show in the checks after the later ones.
        const uint64_t speller = Open();
        char strings[64];
        SpellCheckResult result{};
        ASSERT_EQ(Check(speller, 1, kMy, strings, sizeof strings, &result), 0);
        const int64_t points = velt::test::ForEachFaultPoint(
            faultseam::Seam::Allocation, false, [&](const velt::test::FaultRun& run) {
                uint32_t code = 0;
                {
                    velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    code = c.call(speller);
                }
                // Three answers are allowed, as the entries do not share one failure code. What
                // counts is that the call returns, and that the full check after it still reports
                // малоко.
                EXPECT_TRUE(code == 0 || code == 2 || code == 4) << run.failAt << " " << code;
                // The session as it was.
                ASSERT_EQ(Check(speller, 2, std::string(kMy) + " " + kMaloko, strings,
                                sizeof strings, &result),
                          0);
                EXPECT_EQ(result.status, 1);
            });
        EXPECT_GT(points, 0);
        EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
    }
    // A session that cannot be made leaves nothing behind.
    const int64_t points = velt::test::ForEachFaultPoint(
        faultseam::Seam::Allocation, false, [&](const velt::test::FaultRun& run) {
            uint64_t speller = 0;
            uint16_t code = 0;
            {
                velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                code = BridgeSpellInit(&speller, nullptr);
            }
            // A session may be made in spite of the fault. It is closed here, so the count below
            // must be zero on either path, and the next run starts without sessions.
            if (code == 0) {
                EXPECT_EQ(BridgeSpellTerminate(speller, 0), 0);
            } else {
                EXPECT_EQ(code, 2);
            }
            // A failed BridgeSpellInit that had already entered its session in the manager would
            // leave a count of one, which no host could bring down, as it was told that it has no
            // session.
            EXPECT_EQ(BridgeManager()->SessionCount(), 0u);
        });
    EXPECT_GT(points, 0);
}

} // namespace
