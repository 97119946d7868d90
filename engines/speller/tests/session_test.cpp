// The session set over the test dictionary: lexicon handles, UTF-16 text with words the code
// page cannot hold, positions in the host's text, suggestion paging and the host's buffers.
#include "engines/speller/tests/spellfixture.h"

#include <fstream>
#include <tuple>
#include <vector>

#include "engines/speller/spell3.h"
#include "engines/speller/wordscanner.h"
#include "base/codepages.h"
#include "testsupport/dictfixture.h"
#include "store/writers/vocwriter.h"
#include "testsupport/threadrun.h"

namespace velt::test {
namespace {

// Each test starts with an open session and one main lexicon. The helpers leave their answer in
// the shared result, strings and list, so a test has to read or copy it before it calls Check
// again.
class SessionSpeller : public ::testing::Test {
protected:
    void SetUp() override {
        // zab has to be in the dictionary before the file is written: the tests with ząb show
        // something only if the plain spelling is a correct word.
        options.extra = {MakeArticle("zab", {kDictPlain})};
        path = scratch.file("main.lex");
        ASSERT_TRUE(WriteSpellerDictionary(path, options));
        const SpellerInitParams params = {0x03000000};
        ASSERT_EQ(SpellerInit(&session, &params), 0u);
        main = OpenLex(path, kLexMain, 0);
        ASSERT_EQ(main, 0x0F00u);
    }
    void TearDown() override {
        // A test that ends the session itself sets the handle to 0, so that it is not ended a
        // second time here.
        if (session) {
            EXPECT_EQ(SpellerTerminate(session, 1), 0u);
        }
    }
    // Returns the handle, or 0 when the opening fails; the code of the failure goes to status if
    // the caller passes one. With create set to 1 the tests make a user or exclusion file that
    // does not exist yet.
    uint64_t OpenLex(const std::string& file, uint32_t type, uint32_t create,
                     uint32_t* status = nullptr) {
        // Each byte becomes one UTF-16 unit, which is right only for paths in plain ASCII.
        const std::u16string wide(file.begin(), file.end());
        SpellerLexInfo info = {wide.c_str(), create, type, 0};
        SpellerLexRecord record = {};
        const uint32_t s = SpellerOpenLex(session, &info, &record);
        if (status) *status = s;
        return s == 0 ? record.handle : 0;
    }
    // The default count stands for the whole length of the text and is not reduced by start. With
    // start 5 on a text of 10 the range asked for runs to 15, so such calls also rely on the
    // engine clipping it to the text.
    uint32_t Check(uint32_t command, const std::u16string& text, uint32_t start = 0,
                   uint64_t count = ~0ull, uint32_t size = 256, uint32_t listSize = 16) {
        lexicons.assign({main});
        SpellerCheckInput input = {text.c_str(),
                                   lexicons.data(),
                                   text.size(),
                                   lexicons.size(),
                                   0,
                                   start,
                                   count == ~0ull ? text.size() : count};
        result = {};
        result.strings = strings;
        result.list = list;
        result.listSize = listSize;
        result.size = size;
        return SpellerCheck(session, command, &input, &result);
    }
    // Copies the texts out, so the returned list stays valid when a later Check overwrites the
    // buffers.
    std::vector<std::u16string> Suggestions() const {
        std::vector<std::u16string> out;
        for (uint32_t i = 0; i < result.count && i < result.listSize; ++i)
            out.emplace_back(list[i].text);
        return out;
    }

    SpellerDictOptions options;
    ScratchDir scratch;
    std::string path;
    uint64_t session = 0;
    uint64_t main = 0;
    std::vector<uint64_t> lexicons;
    // 300 units cover the largest size a test passes. With the smaller sizes there is room behind
    // the buffer the engine is told of, where a stray write can be seen.
    char16_t strings[300] = {};
    SpellerSuggestion list[16] = {};
    SpellerCheckResult result = {};
};

TEST_F(SessionSpeller, HandsOutTheFirstFreeLexiconHandleOfItsKind) {
    std::vector<uint64_t> users;
    for (int i = 0; i < 3; ++i)
        users.push_back(OpenLex(scratch.file("u" + std::to_string(i)), kLexUser, 1));
    // User lexicons are numbered upward from 0xF004. Closing the middle one frees 0xF005, and the
    // next user lexicon takes that number instead of 0xF007.
    EXPECT_EQ(users, (std::vector<uint64_t>{0xF004, 0xF005, 0xF006}));
    EXPECT_EQ(SpellerCloseLex(session, 0xF005, 0), 0u);
    EXPECT_EQ(OpenLex(scratch.file("u3"), kLexUser, 1), 0xF005u);
    EXPECT_EQ(OpenLex(scratch.file("x"), kLexExclusion, 1), 0xF003u);
    // Two kinds of wrong handle are told apart: 0x0F77 lies near the main lexicon's 0x0F00 but is
    // not open and gives 131, while 0x7001 gives 132.
    EXPECT_EQ(SpellerCloseLex(session, 0x0F77, 0), 131u);
    EXPECT_EQ(SpellerCloseLex(session, 0x7001, 0), 132u);
    uint32_t status = 0;
    // Type 7 is no lexicon type: the open fails with 5 and the helper returns no handle.
    EXPECT_EQ(OpenLex(scratch.file("y"), 7, 1, &status), 0u);
    EXPECT_EQ(status, 5u);
}

TEST_F(SessionSpeller, AnswersCommandsOptionsAndBuiltInListsAsTheSetSays) {
    EXPECT_EQ(Check(1, u"walk"), 133u);
    EXPECT_EQ(Check(7, u"walk"), 133u);
    uint32_t value = 0;
    EXPECT_EQ(SpellerGetOptions(session, 1, &value), 0u);
    // These are the options of a fresh session, so they must be read before anything sets them.
    EXPECT_EQ(value, 0x1044Fu);
    // A main lexicon takes no added words, and there is no change list of kind 3; both calls give
    // 132, as a handle of no known kind does.
    EXPECT_EQ(SpellerAddUdr(session, main, u"grean"), 132u);
    EXPECT_EQ(SpellerAddChangeUdr(session, 3, u"a", u"b"), 132u);
    const std::pair<uint32_t, uint64_t> builtIns[] = {
        {0, 0xF000}, {1, 0xF001}, {2, 0xF002}, {3, 0}};
    for (const auto& [kind, handle] : builtIns)
        EXPECT_EQ(SpellerBuiltinUdr(session, kind), handle);
    // With no session at all the answer is 0, the same as for a kind that does not exist.
    EXPECT_EQ(SpellerBuiltinUdr(0, 0), 0u);
}

TEST_F(SessionSpeller, AWordTheCodePageCannotHoldIsForeignNeverItsBestFit) {
    // "ząb": 1252 has no ą; its best fit "zab" is in the dictionary, yet ząb is reported.
    struct Case {
        std::u16string text;
        uint32_t status, position, length;
    };
    // Positions count UTF-16 units of the host's text. In the last case walk, two blanks and the
    // sign take 7 units, so grean is reported at 7 with length 5, although the sign itself is no
    // word.
    const std::vector<Case> cases = {
        {u"the zab walks", 0, 0, 0},
        {u"the z\u0105b walks", 1, 4, 3},
        {u"grean z\u0105b", 1, 0, 5}, // the misspelt word before the foreign one comes first
        {u"z\u0105b grean", 1, 0, 3},
        {u"walk \u2603\u2603 walk", 0, 0, 0}, // a run of signs is no word
        {u"walk \u2603 grean", 1, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        ASSERT_EQ(Check(2, c.text), 0u);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.errorPosition, c.position);
        EXPECT_EQ(result.errorLength, c.length);
        // A finding ends the check at the end of the reported word, here 4 + 3 = 7 for the second
        // case; a text without one is checked to its end.
        EXPECT_EQ(result.checkedEnd, c.status ? c.position + c.length : c.text.size());
    }
    // No 8-bit suggestions for it.
    ASSERT_EQ(Check(3, u"z\u0105b"), 0u);
    // Status 8 marks the end of the suggestions, so with a count of 0 it says that there are none,
    // not that the word is right.
    EXPECT_EQ(result.status, 8u);
    EXPECT_EQ(result.count, 0u);
}

TEST_F(SessionSpeller, PositionsIndexTheHostsTextAndNeverPassIt) {
    const std::u16string text = u"walk grean";
    // The range starts at the misspelling, yet the position comes back as 5 and not 0: it is
    // counted from the start of the text, not of the range.
    ASSERT_EQ(Check(2, text, 5), 0u);
    EXPECT_EQ(result.status, 1u);
    EXPECT_EQ(result.errorPosition, 5u);
    EXPECT_EQ(result.errorLength, 5u);
    EXPECT_EQ(result.checkedStart, 5u);
    EXPECT_EQ(result.checkedEnd, 10u);
    // A count past the text is clipped; a start at or past its end checks nothing.
    ASSERT_EQ(Check(2, text, 0, 5000), 0u);
    EXPECT_EQ(result.errorPosition, 5u);
    // The range ends right after walk, so grean lies outside it and is neither reported nor
    // counted as checked.
    ASSERT_EQ(Check(2, text, 0, 4), 0u);
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(result.checkedEnd, 4u);
    // The three starts are the end of the text, one past it and the largest 32-bit value, where
    // adding a count in 32 bits would wrap round.
    for (uint32_t start : {10u, 11u, 0xFFFFFFFFu}) {
        ASSERT_EQ(Check(2, text, start), 0u);
        EXPECT_EQ(result.status, 0u);
        EXPECT_EQ(result.checkedStart, start);
        EXPECT_EQ(result.checkedEnd, start);
    }
    // Far into a long text, past the pieces it is checked in, and across their joins.
    std::u16string longText;
    // Each round adds 11 units, so the loop stops at 9009. The misspelling that follows must be
    // reported at exactly that place, whatever number of pieces came before it.
    while (longText.size() < 9000)
        longText += u"walk green ";
    ASSERT_EQ(Check(2, longText + u"grean z\u0105b"), 0u);
    EXPECT_EQ(result.errorPosition, longText.size());
    EXPECT_EQ(result.errorLength, 5u);
    ASSERT_EQ(Check(2, longText + u"z\u0105b"), 0u);
    EXPECT_EQ(result.errorPosition, longText.size());
    EXPECT_EQ(result.errorLength, 3u);
    // Option 0x40 turns on the report of repeated words, status 11, which the join cases below
    // need.
    ASSERT_EQ(SpellerSetOptions(session, 0, 0x40), 0u);
    // A repetition whose first word ends one piece and whose second begins the next: the
    // call's first, shorter piece, and a later one.
    for (const uint64_t join : {kCheckFirstChunk, kCheckFirstChunk + kCheckChunk}) {
        // The first walk starts at join - 7 and the second fills join - 2 to join + 1, so the
        // limit falls inside the second one. The piece has to end at the blank between them, and
        // the previous word has to be carried into the next piece for the repetition to be seen.
        SCOPED_TRACE(join);
        std::u16string repeated;
        while (repeated.size() + 11 <= join - 7)
            repeated += u"walk green ";
        // Blanks fill the gap up to join - 7, so the pair stands at the same distance from the
        // limit however many rounds fitted.
        repeated.resize(join - 7, u' ');
        repeated += u"walk walk";
        ASSERT_EQ(Check(2, repeated), 0u);
        EXPECT_EQ(result.status, 11u);
        EXPECT_EQ(result.errorPosition, join - 2);
        EXPECT_EQ(result.errorLength, 4u);
    }
    // The option is cleared again, so the last checks run without the repetition report.
    ASSERT_EQ(SpellerSetOptions(session, 0, 0), 0u);
    // More than 65535 characters left to check: the engine cannot say where.
    const std::u16string huge(70000, u'a');
    // Start 0 leaves 70000 characters and the call fails with 2. Start 4465 leaves exactly 65535,
    // the most that is accepted; only the return code is compared there, not the status.
    EXPECT_EQ(Check(2, huge), 2u);
    EXPECT_EQ(Check(2, huge, 70000 - 65535), 0u);
}

// A stress mark (U+0301, U+0300) after a letter stays inside its word: the word is checked
// without it, and the places reported are the host's, the marks within the word counted.
TEST_F(SessionSpeller, AStressMarkKeepsItsWordWholeAndIsCountedInItsPlace) {
    // In the third case wálk takes 5 units with its mark and the blank 1, so gréan starts at 6,
    // and its own mark makes the length 6. In the last case two marks inside grean make it 7.
    const struct {
        std::u16string text;
        uint32_t status, position, length;
    } cases[] = {
        {u"wa\u0301lk green", 0, 0, 0},
        {u"walk\u0300 gre\u0301en", 0, 0, 0},
        {u"wa\u0301lk gre\u0301an", 1, 6, 6},
        {u"wa\u0301lk\u0301 grean\u0301 walk", 1, 7, 6}, // a mark at the end is the word's
        {u"gre\u0301a\u0300n", 1, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        ASSERT_EQ(Check(2, c.text), 0u);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.errorPosition, c.position);
        EXPECT_EQ(result.errorLength, c.length);
    }
    // From a later start, as a host goes on after a report.
    const std::u16string text = u"gre\u0301an wa\u0301lk gre\u0301an";
    // The first gréan with its blank takes 7 units, so the check starts at wálk. That word fills 7
    // to 11 and the blank 12, which puts the next finding at 13.
    ASSERT_EQ(Check(2, text, 7), 0u);
    EXPECT_EQ(result.errorPosition, 13u);
    EXPECT_EQ(result.errorLength, 6u);
    EXPECT_EQ(result.checkedStart, 7u);
    // The suggestions name the marked word's place and come without the mark.
    ASSERT_EQ(Check(3, text, 13, 6), 0u);
    const std::vector<std::u16string> offered = Suggestions();
    EXPECT_NE(std::find(offered.begin(), offered.end(), u"green"), offered.end());
    // The place belongs to the host's text, so a host that replaces this range with a suggestion
    // removes the mark along with the word.
    for (uint32_t i = 0; i < result.count; ++i) {
        EXPECT_EQ(list[i].position, 13u);
        EXPECT_EQ(list[i].length, 6u);
    }
}

// Long runs of correct words joined by no blank: the session set checks them in chunks, and no
// chunk may end inside a word. A run the scanner cannot split is one token, reported whole, as
// the classic set reports it.
TEST_F(SessionSpeller, ChunksEndOnlyBetweenWordsAsTheClassicSetSeesThem) {
    // The classic speller opens the same dictionary file, so any difference between the answers
    // comes from the sets and not from the words they know.
    uint64_t classic = 0;
    ASSERT_EQ(SpellInit(&classic, &kHostChars), 0);
    SpellMdrRecord mdr = {};
    ASSERT_EQ(SpellOpenMdr(classic, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    uint8_t set[kScanCharSetSize] = {};
    MakeScanCharSet(kHostChars, set);
    // The scanner is built from the same host characters as the classic speller. The test asks it
    // whether a joiner separates words, and so keeps no list of its own.
    CWordScanner scanner(set, 0);
    (void)scanner.SetCodePage(1252);
    const char16_t* const words[] = {u"walk", u"green", u"the", u"of", u"and", u"to", u"was"};
    // The empty joiner makes one unbroken run of letters, a token with no place inside it where a
    // chunk could end.
    for (const char16_t* joiner : {u"\u00A0", u"/", u"\u2014", u",", u""}) {
        // The lengths sit on both sides of 64, 256 and 320; the last is the longest range a call
        // accepts.
        for (size_t length : {63u, 64u, 65u, 255u, 256u, 257u, 320u, 321u, 600u, 65535u}) {
            std::u16string text;
            // Words are added while a whole one still fits. With a one-character joiner the seven
            // words take 29 units, so length 64 holds two rounds, a third walk with its joiner,
            // and one more joiner as filling.
            for (size_t i = 0;; ++i) {
                const std::u16string next = std::u16string(words[i % 7]) + joiner;
                if (text.size() + next.size() > length) break;
                text += next;
            }
            while (text.size() < length)
                text += *joiner ? joiner[0] : u'a';
            char narrowJoiner[4] = {};
            // A joiner separates only if it converts to a single byte in 1252 and the scanner puts
            // that byte in the separator class. The empty joiner is ruled out first, as it has no
            // character to convert.
            const bool splits =
                *joiner && UnicodeToAnsi(narrowJoiner, joiner, sizeof narrowJoiner, 1252) == 1 &&
                (scanner.GetClass(static_cast<uint8_t>(narrowJoiner[0])) & kScanSeparator);
            SCOPED_TRACE(testing::Message() << "joiner U+" << std::hex << unsigned(joiner[0])
                                            << std::dec << ", length " << length);
            ASSERT_EQ(Check(2, text), 0u);
            if (splits) {
                EXPECT_EQ(result.status, 0u)
                    << "at " << result.errorPosition << " length " << result.errorLength;
            } else {
                // The whole run, without the punctuation the scanner trims off its end.
                const size_t token = *joiner ? text.find_last_not_of(joiner[0]) + 1 : length;
                EXPECT_EQ(result.status, 1u);
                EXPECT_EQ(result.errorPosition, 0u);
                EXPECT_EQ(result.errorLength, token);
            }
            ClassicCall call;
            call.mains = {mdr.handle};
            // The conversion must give one byte for each UTF-16 unit, otherwise the positions of
            // the two sets could not be compared directly.
            call.text.resize(text.size());
            ASSERT_EQ(
                UnicodeToAnsiN(call.text.data(), text.c_str(), text.size(), text.size(), 1252),
                static_cast<int64_t>(text.size()));
            // Command 1 is used with the classic set only; the session set refuses that number
            // with 133.
            ASSERT_EQ(call.Run(classic, 1), 0);
            EXPECT_EQ(call.result.status, result.status);
            if (result.status) {
                EXPECT_EQ(call.result.errorPosition, result.errorPosition);
                EXPECT_EQ(call.result.errorLength, result.errorLength);
            }
        }
    }
    EXPECT_EQ(SpellTerminate(classic, 1), 0);
}

// An address passes whole wherever a chunk's limit falls in it: the chunk ends at a blank before
// it, never at its ':', '/' or '.', so only the misspelling after it is reported.
TEST_F(SessionSpeller, AnAddressAcrossAChunkLimitIsPassedOverWhole) {
    const std::u16string address = u"https://www.example.org/walk/green/index.html";
    for (const uint64_t limit : {kCheckFirstChunk, kCheckFirstChunk + kCheckChunk}) {
        // The address has 45 characters, so the starts run from limit - 44 to limit - 1. At both
        // ends, and at each step between, the limit lies after the first character of the address
        // and not beyond its last.
        for (uint64_t at = limit - address.size() + 1; at < limit; at += 3) {
            std::u16string text;
            while (text.size() + 5 <= at)
                text += u"walk ";
            // Blanks fill the rest up to the wanted start, so the address always has a blank in
            // front where the chunk can end.
            text.resize(at, u' ');
            text += address + u" grean";
            SCOPED_TRACE(testing::Message() << "address at " << at);
            ASSERT_EQ(Check(2, text), 0u);
            EXPECT_EQ(result.status, 1u);
            // The misspelling is the last word of the text, so any finding inside the address
            // would show as an earlier position.
            EXPECT_EQ(result.errorPosition, text.size() - 5);
            EXPECT_EQ(result.errorLength, 5u);
        }
    }
}

// An empty text is a verify too: the word before it is no longer the previous word, in both sets.
TEST_F(SessionSpeller, AnEmptyVerifyForgetsThePreviousWordAsTheClassicSetDoes) {
    uint64_t classic = 0;
    ASSERT_EQ(SpellInit(&classic, &kHostChars), 0);
    SpellMdrRecord mdr = {};
    ASSERT_EQ(SpellOpenMdr(classic, path.c_str(), nullptr, 0, 0, 0, &mdr), 0);
    // Both sets need the repetition option, as without it neither would report the word before and
    // the steps would all pass.
    ASSERT_EQ(SpellOptions(classic, 0x40), 0);
    ASSERT_EQ(SpellerSetOptions(session, 0, 0x40), 0u);
    // The third walk is passed because the empty text came between. It then becomes the previous
    // word itself, so the fourth, which continues the text in the same way, gives 11.
    struct Step {
        const char* text;
        uint16_t state;
        uint32_t status;
    } steps[] = {{"walk", 0, 0},
                 {"", 0, 0},
                 {"walk", 1, 0},
                 // Without the empty call the continued text repeats the word.
                 {"walk", 1, 11}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        const std::string narrow = step.text;
        const std::u16string text(narrow.begin(), narrow.end());
        // Each step goes through both sets before the next one, as each speller keeps its own
        // previous word and has to see the same sequence.
        lexicons.assign({main});
        SpellerCheckInput input = {text.c_str(), lexicons.data(), text.size(), 1, step.state, 0,
                                   text.size()};
        result = {};
        result.strings = strings;
        result.size = 256;
        ASSERT_EQ(SpellerCheck(session, 2, &input, &result), 0u);
        EXPECT_EQ(result.status, step.status);
        ClassicCall call;
        call.mains = {mdr.handle};
        call.text = narrow;
        call.state = step.state;
        ASSERT_EQ(call.Run(classic, 1), 0);
        EXPECT_EQ(call.result.status, step.status);
    }
    EXPECT_EQ(SpellTerminate(classic, 1), 0);
}

// A word the code page cannot hold is looked up in UTF-16 in the word lists: an exclusion
// dictionary that holds it makes it wrong whatever a user list says.
TEST_F(SessionSpeller, AOneWordCallAnswersAsTheSameWordAtTheStartOfALongText) {
    // A one-word call goes its own short way; the same word before a long filler goes chunk by
    // chunk. Each case first checks `before` (the previous word), then the word both ways.
    std::u16string filler;
    // The filler is longer than the first chunk by itself, so no call that includes it fits in
    // one. It starts with a blank, which keeps the tested word whole, and holds only correct words
    // with no repetition.
    while (filler.size() <= kCheckFirstChunk)
        filler += u" the walk";
    // teh, wlak and zork get their answers from the word lists and not from the dictionary, so the
    // short way has to consult those lists as well.
    ASSERT_EQ(SpellerAddChangeUdr(session, 1, u"teh", u"the"), 0u);
    ASSERT_EQ(SpellerAddChangeUdr(session, 0, u"wlak", u"walk"), 0u);
    ASSERT_EQ(SpellerAddUdr(session, SpellerBuiltinUdr(session, 2), u"zork"), 0u);
    struct Case {
        const char16_t* before;
        const char16_t* word;
        uint16_t state;
        uint32_t options;
        uint32_t command;
    };
    const uint16_t continues = kStateContinues;
    // The first five cases repeat walk and vary only its capital and the state. The others take
    // words that are misspelt, oddly capitalised, skipped by an option or found in a list.
    const Case cases[] = {
        {u"walk", u"walk", continues, spellopt::Repeated, 2},
        {u"walk", u"Walk", continues, spellopt::Repeated, 2},
        {u"walk", u"walk", continues | kStateSentenceStart, spellopt::Repeated, 2},
        {u"walk", u"walk", kStateEditedChange, spellopt::Repeated, 2},
        {u"walk", u"walk", 0, spellopt::Repeated, 2},
        {u"the", u"grean", 0, 0, 2},
        {u"the", u"grean", 0, 0, 10},
        {u"the", u"grean", kStateEditedChange, 0, 2},
        {u"the", u"wALK", 0, 0, 2},
        {u"the", u"wALK", continues, spellopt::Ratings, 10},
        {u"the", u"walkk", 0, 0, 10},
        {u"the", u"WALK", 0, spellopt::IgnoreCapitals, 2},
        {u"the", u"WALKZ", 0, 0, 2},
        {u"the", u"walk2", 0, spellopt::IgnoreDigits, 2},
        {u"the", u"walk2", 0, 0, 2},
        {u"the", u"xiv", 0, spellopt::IgnoreRoman, 2},
        {u"the", u"teh", 0, 0, 2},
        {u"the", u"wlak", continues, 0, 10},
        {u"the", u"zork", 0, 0, 2},
        {u"the", u"walks", continues, spellopt::Ratings, 10},
    };
    // A copy of everything the host can see. It is needed because the second call of each pair
    // reuses the same buffers.
    struct Answer {
        uint32_t status, position, length, checkedEnd, count, used;
        std::u16string strings;
        // Each with its rating and start (its length is the call's range, so not compared).
        std::vector<std::tuple<std::u16string, uint32_t, uint32_t>> suggestions;
    };
    const auto suggestions = [&] {
        std::vector<std::tuple<std::u16string, uint32_t, uint32_t>> out;
        for (uint32_t i = 0; i < result.count && i < result.listSize; ++i) {
            const SpellerSuggestion& s = list[i];
            // A suggestion without a text is recorded as a dash, so two answers can be compared
            // without reading through a null pointer.
            out.emplace_back(s.text ? s.text : u"-", s.rating, s.position);
        }
        return out;
    };
    // The word at the start of the host's text, or after text the call does not cover.
    const auto checkAfter = [&](const Case& c, const std::u16string& lead,
                                const std::u16string& text) {
        lexicons.assign({main});
        const std::u16string before = c.before;
        // This call only sets the previous word. It runs before each of the two ways, since the
        // tested call itself leaves another previous word behind.
        SpellerCheckInput input = {before.c_str(), lexicons.data(), before.size(), 1, 0, 0,
                                   before.size()};
        result = {};
        result.strings = strings;
        result.size = 256;
        EXPECT_EQ(SpellerCheck(session, 2, &input, &result), 0u);
        const std::u16string host = lead + text;
        // The range begins after the lead, so the lead is in the host's text but is not checked;
        // the positions still count it.
        input = {host.c_str(), lexicons.data(),
                 host.size(),  1,
                 c.state,      static_cast<uint32_t>(lead.size()),
                 text.size()};
        // Old contents are wiped first, so text or entries left from an earlier call cannot make
        // two answers look alike.
        std::fill(std::begin(strings), std::end(strings), u'#');
        result = {};
        result.strings = strings;
        result.size = 256;
        result.list = list;
        result.listSize = 16;
        std::fill(std::begin(list), std::end(list), SpellerSuggestion{});
        EXPECT_EQ(SpellerCheck(session, c.command, &input, &result), 0u);
        return Answer{result.status,
                      result.errorPosition,
                      result.errorLength,
                      result.checkedEnd,
                      result.count,
                      result.used,
                      std::u16string(strings, strings + result.used),
                      suggestions()};
    };
    for (const Case& c : cases) {
        const std::u16string word = c.word;
        SCOPED_TRACE(std::string(word.begin(), word.end()) + " state " + std::to_string(c.state) +
                     " command " + std::to_string(c.command));
        ASSERT_EQ(SpellerSetOptions(session, 0, c.options), 0u);
        for (const std::u16string lead : {u"", u"and "}) {
            // Both calls put the word at the same place, so their positions compare directly. For
            // a passed walk after "and " the end checked is 4 + 4 = 8 alone, but lies beyond the
            // filler in the long text.
            const Answer alone = checkAfter(c, lead, word);
            const Answer inText = checkAfter(c, lead, word + filler);
            EXPECT_EQ(alone.status, inText.status);
            EXPECT_EQ(alone.position, inText.position);
            EXPECT_EQ(alone.length, inText.length);
            // A passed word was checked to the end of its text; a reported one to its own end.
            EXPECT_EQ(alone.checkedEnd,
                      alone.status ? inText.checkedEnd : lead.size() + word.size());
            EXPECT_EQ(alone.count, inText.count);
            EXPECT_EQ(alone.used, inText.used);
            EXPECT_EQ(alone.strings, inText.strings);
            EXPECT_EQ(alone.suggestions, inText.suggestions);
        }
    }
}

TEST_F(SessionSpeller, AForeignWordInTheExclusionDictionaryIsWrong) {
    const auto writeList = [&](const std::string& name, const std::u16string& words) {
        // The list is written as raw UTF-16 with its byte order mark, because an 8-bit file in
        // 1252 could not hold these words.
        const std::u16string text = u"\uFEFF#LID 1033\r\n" + words;
        std::ofstream(scratch.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(text.data()),
                   static_cast<std::streamsize>(text.size() * sizeof(char16_t)));
        return scratch.file(name);
    };
    const uint64_t user = OpenLex(writeList("user.dic", u"z\u0173x\r\nq\u0173p\r\n"), kLexUser, 0);
    ASSERT_NE(user, 0u);
    // The third word is in no list and is reported, which shows that the first two pass because of
    // the user list.
    const struct {
        const char16_t* text;
        uint32_t status;
    } cases[] = {{u"z\u0173x", 0}, {u"q\u0173p", 0}, {u"w\u0173w", 1}};
    const auto run = [&](const char16_t* text) {
        // The exclusion lexicon opened later is not added here. It takes effect in the session by
        // being open, although the host does not list it in the call.
        lexicons.assign({main, user});
        const std::u16string t = text;
        SpellerCheckInput input = {t.c_str(), lexicons.data(), t.size(), 2, 0, 0, t.size()};
        result = {};
        result.strings = strings;
        result.size = 256;
        EXPECT_EQ(SpellerCheck(session, 2, &input, &result), 0u);
        return result.status;
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.text), c.status);
    const uint64_t exclusion = OpenLex(writeList("excl.dic", u"z\u0173x\r\n"), kLexExclusion, 0);
    ASSERT_NE(exclusion, 0u);
    // The user list still holds this word, so the exclusion list has to win over it. The neighbour
    // that only the user list holds goes on being accepted.
    EXPECT_EQ(run(u"z\u0173x"), 1u);
    EXPECT_EQ(result.errorLength, 3u);
    EXPECT_EQ(run(u"q\u0173p"), 0u);
}

TEST_F(SessionSpeller, ANullWordIsABadArgumentNotATooLongOne) {
    const uint64_t user = OpenLex(scratch.file("user.dic"), kLexUser, 1);
    ASSERT_NE(user, 0u);
    // The session and the lexicon are valid in all these calls, so the code 2 can come only from
    // the null word.
    EXPECT_EQ(SpellerAddUdr(session, user, nullptr), 2u);
    EXPECT_EQ(SpellerDelUdr(session, user, nullptr), 2u);
    EXPECT_EQ(SpellerAddChangeUdr(session, 1, nullptr, u"the"), 2u);
    EXPECT_EQ(SpellerAddChangeUdr(session, 1, u"teh", nullptr), 2u);
    // 128 letters are more than a word may have, which has a code of its own, 143.
    const std::u16string tooLong(128, u'a');
    EXPECT_EQ(SpellerAddUdr(session, user, tooLong.c_str()), 143u);
}

TEST_F(SessionSpeller, EntersEachLexiconOnceWhateverTheHostLists) {
    // With the built-in lists in front, these ten take the handles 0xF004 to 0xF00D.
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(OpenLex(scratch.file("u" + std::to_string(i)), kLexUser, 1), 0u);
    std::vector<uint64_t> many;
    // Every second entry is the main lexicon again. The even ones run from 0xF004 to 0xF016 in
    // steps of 2, so from 0xF00E on they name lexicons that are not open, as does the last entry
    // added below.
    for (int i = 0; i < 20; ++i)
        many.push_back(i % 2 ? main : 0xF004 + i);
    many.push_back(0xDEAD);
    const std::u16string text = u"walk grean";
    SpellerCheckInput input = {text.c_str(), many.data(), text.size(), many.size(), 0, 0,
                               text.size()};
    result = {};
    result.strings = strings;
    result.size = 256;
    ASSERT_EQ(SpellerCheck(session, 2, &input, &result), 0u);
    // Neither the repeated handles nor the unknown ones fail the call, and the misspelling is
    // found as with a single lexicon.
    EXPECT_EQ(result.status, 1u);
    EXPECT_EQ(result.errorPosition, 5u);
}

TEST_F(SessionSpeller, CollectsSuggestionsAndPagesThemOut) {
    // The list holds only two entries, so the first page comes back with status 9, which says that
    // more suggestions wait.
    ASSERT_EQ(Check(3, u"bakd", 0, ~0ull, 256, 2), 0u);
    EXPECT_EQ(result.status, 9u);
    ASSERT_EQ(result.count, 2u);
    std::vector<std::u16string> all = Suggestions();
    for (const SpellerSuggestion& s : std::vector<SpellerSuggestion>(list, list + 2)) {
        EXPECT_EQ(s.position, 0u);
        EXPECT_EQ(s.length, 4u);
    }
    // Ends the loop after 100 pages, so an engine that never says 8 fails the test instead of
    // hanging it.
    int guard = 0;
    while (result.status == 9 && guard++ < 100) {
        // Command 4 goes on where the last page stopped and is given the same word and sizes as
        // the first call.
        ASSERT_EQ(Check(4, u"bakd", 0, ~0ull, 256, 2), 0u);
        for (const std::u16string& s : Suggestions())
            all.push_back(s);
    }
    EXPECT_EQ(result.status, 8u);
    EXPECT_NE(std::find(all.begin(), all.end(), u"baked"), all.end());
    // The same list at once.
    ASSERT_EQ(Check(3, u"bakd"), 0u);
    // The pages put together must equal the single answer in content and order, so paging may
    // neither drop nor repeat a suggestion at a page's edge.
    EXPECT_EQ(Suggestions(), all);
}

// The host's suggestion-list size is 32-bit, the engine's lists 16-bit: any size is served within
// 0xFFFF entries, the ratings room returns to its usual size, and later ratings stay right.
TEST_F(SessionSpeller, AnySuggestionListSizeIsBoundedAndLeavesLaterRatingsAlone) {
    // listSize may name far more entries than the 512 here. The count stays below that because
    // each suggestion also needs its text and a NUL in the strings buffer of 300 units.
    std::vector<SpellerSuggestion> big(512);
    const auto suggest = [&](uint32_t listSize) {
        SCOPED_TRACE(listSize);
        lexicons.assign({main});
        const std::u16string word = u"bakd";
        SpellerCheckInput input = {word.c_str(), lexicons.data(), word.size(), 1, 0, 0,
                                   word.size()};
        result = {};
        result.strings = strings;
        result.list = big.data();
        result.listSize = listSize;
        result.size = 300;
        EXPECT_EQ(SpellerCheck(session, 3, &input, &result), 0u);
        EXPECT_LE(result.count, std::min<uint32_t>(listSize, 0xFFFF));
        // Checked after each call, so the room taken for a huge list has to be given back before
        // the call returns.
        EXPECT_LE(reinterpret_cast<CSpell3*>(session)->RatingRoom(), kCollectRatingRoom);
        std::vector<std::pair<std::u16string, uint32_t>> out;
        for (uint32_t i = 0; i < result.count && i < big.size(); ++i)
            out.emplace_back(big[i].text, big[i].rating);
        return out;
    };
    for (uint32_t options : {0u, 0x400u}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(SpellerSetOptions(session, 0, options), 0u);
        // The answer for a list of 16 is the measure for all other sizes under the same options.
        const auto usual = suggest(16);
        ASSERT_FALSE(usual.empty());
        if (options) {
            EXPECT_NE(usual.front().second, 256u); // the engine's own rating, not the default
        }
        // The sizes lie around the 16-bit limit. Cut to 16 bits, 0x10000 would become 0 and
        // 0x10001 would become 1, and the answer would be far too short.
        for (uint32_t size : {0u, 1u, 16u, 0xFFFFu, 0x10000u, 0x10001u, 0xFFFFFFFFu}) {
            const auto got = suggest(size);
            const size_t common = std::min(got.size(), usual.size());
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + common, usual.begin()));
            // A list shorter than the usual answer is filled completely; a longer one may bring
            // more suggestions but not fewer.
            if (size < usual.size()) {
                EXPECT_EQ(got.size(), size);
            } else {
                EXPECT_GE(got.size(), usual.size());
            }
            // The usual call follows each size, so a rating or entry left over from the large list
            // would show here.
            EXPECT_EQ(suggest(16), usual) << "after a list of " << size;
        }
    }
}

TEST_F(SessionSpeller, NeverWritesPastTheHostsBuffers) {
    // A 3-character buffer: only what fits with its NUL and the closing NUL.
    std::fill(std::begin(strings), std::end(strings), u'#');
    // The unit just behind the three keeps its # only if nothing was written past the size given.
    ASSERT_EQ(Check(3, u"bakd", 0, ~0ull, 3), 0u);
    EXPECT_LE(result.used, 3u);
    EXPECT_EQ(strings[3], u'#');
    // Even a one-letter suggestion needs three units, the letter, its NUL and the closing NUL, so
    // none fits in these sizes. Size 0 allows no write at all, not even the closing NUL.
    for (uint32_t size : {0u, 1u, 2u}) {
        std::fill(std::begin(strings), std::end(strings), u'#');
        ASSERT_EQ(Check(3, u"bakd", 0, ~0ull, size, 16), 0u);
        EXPECT_EQ(result.count, 0u);
        EXPECT_EQ(strings[size], u'#') << size;
        ASSERT_EQ(Check(2, u"grean", 0, ~0ull, size, 16), 0u);
        EXPECT_EQ(strings[size], u'#') << size;
    }
    // A list of one entry takes one suggestion.
    ASSERT_EQ(Check(3, u"bakd", 0, ~0ull, 256, 1), 0u);
    EXPECT_EQ(result.count, 1u);
    // Status 9 and not 8: the list was full, but there are more suggestions to fetch.
    EXPECT_EQ(result.status, 9u);
}

TEST_F(SessionSpeller, AFailedSaveKeepsTheLexiconOpen) {
    const std::string user = scratch.file("user.dic");
    const uint64_t lexicon = OpenLex(user, kLexUser, 1);
    ASSERT_EQ(lexicon, 0xF004u);
    // The handle is first turned back into the interface pointer and then cast to the class, so
    // the compiler can adjust the address if the two differ.
    auto* spell3 = static_cast<CSpell3*>(reinterpret_cast<CVELT_ISpeller3*>(session));
    tagLexEntry entry = {};
    ASSERT_TRUE(spell3->Lexicons().Find(lexicon, &entry));
    auto* speller = static_cast<CVELT_Speller*>(spell3->Speller());
    tagWordRequest request = {6, 0, 1, "grean"};
    // The word is put straight into the user dictionary behind the handle, so the close has a
    // change to write.
    ASSERT_EQ(speller->UserSlot(entry.user)->first->AddWords(&request, 0), VELT_OK);
    SaveBlocker blocker(user);
    EXPECT_NE(SpellerCloseLex(session, lexicon, 1), 0u);
    // The lexicon stays under its handle after the failed save, so the added word is not lost and
    // the host can close it again.
    EXPECT_TRUE(spell3->Lexicons().Find(lexicon, nullptr));
    blocker.Lift();
    // Once the file can be written, the same call with the same handle succeeds and removes the
    // entry.
    EXPECT_EQ(SpellerCloseLex(session, lexicon, 1), 0u);
    EXPECT_FALSE(spell3->Lexicons().Find(lexicon, nullptr));
}

TEST_F(SessionSpeller, TerminateSavesAUserLexiconTheHostLeftOpen) {
    const std::string user = scratch.file("user.dic");
    const uint64_t lexicon = OpenLex(user, kLexUser, 1);
    ASSERT_EQ(lexicon, 0xF004u);
    auto* spell3 = static_cast<CSpell3*>(reinterpret_cast<CVELT_ISpeller3*>(session));
    tagLexEntry entry = {};
    ASSERT_TRUE(spell3->Lexicons().Find(lexicon, &entry));
    auto* speller = static_cast<CVELT_Speller*>(spell3->Speller());
    tagWordRequest request = {6, 0, 1, "grean"};
    ASSERT_EQ(speller->UserSlot(entry.user)->first->AddWords(&request, 0), VELT_OK);
    // No close comes before this, so the word can reach the file only through the end of the
    // session. The pointers taken above must not be used from here on.
    ASSERT_EQ(SpellerTerminate(session, 0), 0u);
    // Keeps TearDown from ending the session again.
    session = 0;
    std::ifstream file(user);
    bool found = false;
    for (std::string line; std::getline(file, line);)
        found |= line.rfind("grean", 0) == 0;
    EXPECT_TRUE(found);
}

TEST(SessionInit, NeedsInterfaceVersionThree) {
    // The handle starts as 5, so the test can see that a refused start sets it to 0 and does not
    // leave it untouched.
    uint64_t session = 5;
    const SpellerInitParams old = {0x02000000};
    EXPECT_EQ(SpellerInit(&session, &old), 5u);
    EXPECT_EQ(session, 0u);
    SpellerVersionInfo info = {};
    // A length without a buffer is a bad argument and gives 2.
    info.copyrightLength = 5;
    EXPECT_EQ(SpellerVersion(&info), 2u);
    char16_t one[1] = {u'#'};
    // A buffer of one unit has room for the closing NUL only: the call succeeds and the text is
    // cut to nothing.
    info = {one, 0, 0, 0, 1, 0};
    EXPECT_EQ(SpellerVersion(&info), 0u);
    EXPECT_EQ(one[0], 0);
}

// Several threads on one session: a host fault, but one the library survives. Four threads
// each verify and ask suggestions 10,000 times on one handle; each export holds the handle's
// lock, so every answer is the one a single thread gets.
TEST_F(SessionSpeller, FourThreadsOnOneSessionGetTheAnswersOfOne) {
    // Equality compares all fields, the texts included, so any mixture of two threads' answers
    // counts as wrong.
    struct Answer {
        uint32_t code = 0;
        uint32_t errorPosition = 0, errorLength = 0, status = 0, count = 0, used = 0;
        std::u16string strings;
        bool operator==(const Answer&) const = default;
    };
    const std::vector<std::pair<uint32_t, std::u16string>> calls = {
        {2, u"green qqqx walk"}, {3, u"gren"}, {2, u"zab green walk"}, {3, u"walkk"}};
    // Each call has its own input, buffers and result and uses none of the fixture's. The threads
    // thus share only the session, and a wrong answer cannot come from the test's own data.
    auto call = [&](size_t i) {
        const std::u16string& text = calls[i].second;
        const uint64_t lexicon = main;
        SpellerCheckInput input = {text.c_str(), &lexicon, text.size(), 1, 0, 0, text.size()};
        char16_t buffer[256] = {};
        SpellerSuggestion entries[16] = {};
        SpellerCheckResult out = {};
        out.strings = buffer;
        out.list = entries;
        out.listSize = 16;
        out.size = 256;
        Answer answer;
        answer.code = SpellerCheck(session, calls[i].first, &input, &out);
        answer.errorPosition = out.errorPosition;
        answer.errorLength = out.errorLength;
        answer.status = out.status;
        answer.count = out.count;
        answer.used = out.used;
        // The count is limited to the buffer, so a wrong value in used shows as a difference and
        // does not read past the end.
        answer.strings.assign(buffer, out.used < 256 ? out.used : 256);
        return answer;
    };
    // The expected answers are taken before any thread starts.
    std::vector<Answer> alone;
    for (size_t i = 0; i < calls.size(); ++i)
        alone.push_back(call(i));
    // If the expected answers were empty, the threads could agree with them without showing
    // anything.
    EXPECT_NE(alone[0].status, 0u) << "a finding to compare";
    EXPECT_NE(alone[1].count, 0u) << "suggestions to compare";
    const int wrong = CountFailedOnThreads(4, 10000, [&](size_t t, size_t n) {
        // The thread's number shifts the sequence, so at the same step the threads ask different
        // things and verifies overlap with suggestion calls.
        const size_t i = (n + t) % calls.size();
        return call(i) == alone[i];
    });
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace velt::test
