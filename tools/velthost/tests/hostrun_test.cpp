// The host's drive of a speller and a hyphenator, over fakes that behave as the session sets do:
// where findings land, what is never handed over, and that a bad engine answer cannot loop.
#include "tools/velthost/hostrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tools/velthost/report.h"

namespace velthost {
namespace {

// A session speller over a word set: the first word from start that is not in the set is
// unknown (a word the code page cannot hold too, as the real speller reports it), a word equal
// to the one before it is repeated.
class FakeSpeller : public SpellerPort {
public:
    // Matching is exact, case included, so "собака" in the set leaves "Собака" unknown until a
    // test adds it too.
    std::set<std::u16string> known;
    std::map<std::u16string, std::vector<std::u16string>> suggestions;
    std::vector<std::u16string> buffers; // every buffer verified from 0
    // Filled together with buffers: states[i] is the state passed with buffers[i]. Calls that
    // resume inside a buffer add to neither.
    std::vector<uint32_t> states;
    std::vector<std::u16string> askedFor;
    uint32_t failVerifyAt = 0; // the Nth verify call (from 1) answers 2
    bool answerNoProgress = false;
    int verifyCalls = 0;

    // Each call walks the buffer from offset 0, even when start is further in, because the word
    // before start is needed to see a repetition. In "лает лает", a call resumed after the first
    // word still has it in previous and answers repeated for the second.
    uint32_t Verify(std::u16string_view buffer, size_t start, uint32_t state,
                    VerifyAnswer* answer) override {
        ++verifyCalls;
        if (start == 0) {
            buffers.emplace_back(buffer);
            states.push_back(state);
        }
        // Tested after the buffer is recorded, so a failed buffer still appears in buffers. The
        // count covers resumed calls too, not just the first call on each buffer.
        if (failVerifyAt != 0 && verifyCalls == static_cast<int>(failVerifyAt)) {
            return 2;
        }
        // An error of length zero at start gives the caller no later position to resume from.
        if (answerNoProgress) {
            answer->status = session::kStatusUnknownWord;
            answer->errorStart = start;
            answer->errorLength = 0;
            return 0;
        }
        std::u16string previous;
        bool found = false;
        ForEachWord(buffer, [&](WordSpan w) {
            const std::u16string word(buffer.substr(w.start, w.length));
            // The walk runs on to the end of the buffer after a hit, so found keeps the first
            // answer from being overwritten.
            if (!found && w.start >= start) {
                // Repetition is tested before the set, so the second of two equal unknown words
                // comes back as repeated, not unknown.
                if (word == previous) {
                    *answer = {session::kStatusRepeatedWord, w.start, w.length};
                    found = true;
                } else if (!known.count(word)) {
                    *answer = {session::kStatusUnknownWord, w.start, w.length};
                    found = true;
                }
            }
            previous = word;
        });
        // A status of 0 tells the caller that nothing is left to report from start on; errorStart
        // and errorLength are not written in that case.
        if (!found) {
            answer->status = 0;
        }
        return 0;
    }

    uint32_t Suggest(std::u16string_view word, size_t max,
                     std::vector<std::u16string>* out) override {
        askedFor.emplace_back(word);
        auto it = suggestions.find(std::u16string(word));
        if (it != suggestions.end()) {
            // Cuts the list to max without running past its end: with max 2, the three entries for
            // "малако" become "молоко" and "малака". A word with no entry leaves out untouched and
            // still returns 0.
            out->assign(it->second.begin(), it->second.begin() + std::min(max, it->second.size()));
        }
        return 0;
    }
};

struct HostRun {
    std::vector<Finding> findings;
    std::vector<EngineFailure> failures;
    CheckTotals totals;
};

// Runs CheckText once and gathers what it hands to the sinks, in order, beside the totals it
// returns. The sinks capture the local run by reference, so they are valid just for the duration
// of this call.
HostRun CheckWith(std::u16string_view text, FakeSpeller* speller, size_t bufferUnits,
                  bool modifierApostrophe = false) {
    HostRun run;
    CheckOptions options;
    options.bufferUnits = bufferUnits;
    options.modifierApostrophe = modifierApostrophe;
    // One fewer than the suggestions listed for "малако", so the expected texts also show that the
    // limit is passed on.
    options.suggestions = 2;
    CheckSinks sinks;
    sinks.finding = [&](const Finding& f) { run.findings.push_back(f); };
    sinks.failure = [&](const EngineFailure& f) { run.failures.push_back(f); };
    run.totals = CheckText(text, speller, options, sinks);
    return run;
}

// Returns a fresh speller by value, so the recorded calls of one test or loop pass never reach
// another. The two misspellings have suggestions but are left out of known.
FakeSpeller RussianSpeller() {
    FakeSpeller speller;
    for (const char16_t* w :
         {u"мама", u"купила", u"молоко", u"и", u"хлеб", u"наша", u"собака", u"лает", u"громко"}) {
        speller.known.insert(w);
    }
    speller.suggestions[u"малако"] = {u"молоко", u"малака", u"мало"};
    speller.suggestions[u"сабака"] = {u"собака"};
    return speller;
}

TEST(CheckText, ReportsEachFindingOnceAtItsLineAndColumnAcrossBuffers) {
    const std::u16string text = u"мама купила малако\nи хлеб.\r\nнаша сабака громко лает";
    // The small sizes fall inside words: a blind cut at 8 gives "мама куп" and at 13 "мама купила
    // м". Neither "куп" nor "м" is known, so getting exactly two findings also shows that words
    // are kept whole.
    for (size_t units : {size_t{8}, size_t{13}, kHostBufferUnits}) {
        SCOPED_TRACE(units);
        FakeSpeller speller = RussianSpeller();
        const HostRun run = CheckWith(text, &speller, units);
        ASSERT_EQ(run.findings.size(), 2u);
        EXPECT_EQ(run.findings[0].kind, Finding::Kind::Misspelt);
        // "мама купила " is 12 units, which puts the word at column 13, counted from 1.
        EXPECT_EQ(FormatFinding(run.findings[0], text),
                  "1:13: малако: misspelt; suggestions: молоко, малака");
        EXPECT_EQ(FormatFinding(run.findings[1], text),
                  "3:6: сабака: misspelt; suggestions: собака");
        EXPECT_EQ(run.totals.flagged, 2u);
        EXPECT_EQ(run.totals.wordsChecked, 9u);
        EXPECT_TRUE(run.failures.empty());
        // The buffers are the whole text in order, and the first one starts a sentence.
        std::u16string joined;
        // Buffers are recorded once each, so joining them exposes a gap, an overlap or a dropped
        // separator at any of the sizes.
        for (const auto& b : speller.buffers) {
            EXPECT_LE(b.size(), units);
            joined += b;
        }
        EXPECT_EQ(joined, text);
        EXPECT_EQ(speller.states.front(), session::kStateStartsSentence);
        for (size_t i = 1; i < speller.states.size(); ++i) {
            EXPECT_EQ(speller.states[i], session::kStateContinues);
        }
    }
}

TEST(CheckText, ARepeatedWordIsReportedWithoutAskingForSuggestions) {
    FakeSpeller speller = RussianSpeller();
    const std::u16string text = u"собака лает лает";
    const HostRun run = CheckWith(text, &speller, kHostBufferUnits);
    ASSERT_EQ(run.findings.size(), 1u);
    // The position is that of the second "лает", after the 12 units of "собака лает ".
    EXPECT_EQ(FormatFinding(run.findings[0], text), "1:13: лает: repeated word");
    EXPECT_TRUE(speller.askedFor.empty());
}

TEST(CheckText, ARepeatedWordAcrossAHeadingOrParagraphEndIsNoFinding) {
    const struct {
        const char16_t* text;
        size_t findings;
    } cases[] = {
        {u"a tool APT\nAPT is a tool", 0},        // a heading, then its text
        {u"Собака\r\nСобака лает", 0},            // CR LF after the heading
        {u"лает собака\n\nсобака лает", 0},       // a paragraph's end
        {u"лает собака\r\n  \r\nсобака лает", 0}, // an empty line of blanks
        {u"лает собака\nсобака лает", 1},         // a plain line wrap
        {u"лает собака.\nСобака лает", 0},        // across a sentence's end: none either way
        {u"лает Собака\nСобака лает", 0},
        {u"собака лает лает", 1},
        {u"собака лает\tлает", 1},
    };
    // The fake compares neighbouring words and ignores what stands between them. Where both words
    // are spelt alike and the row expects 0, as with "APT\nAPT", the result therefore depends on
    // CheckText.
    for (const auto& c : cases) {
        FakeSpeller speller = RussianSpeller();
        // With these words known, a repetition is the one kind of finding the rows can produce.
        speller.known.insert(u"APT");
        speller.known.insert(u"is");
        speller.known.insert(u"a");
        speller.known.insert(u"tool");
        speller.known.insert(u"Собака");
        const std::u16string text = c.text;
        const HostRun run = CheckWith(text, &speller, kHostBufferUnits);
        EXPECT_EQ(run.findings.size(), c.findings) << ToUtf8(text);
    }
}

TEST(CheckText, ForeignAndOverlongWordsAreReportedAsSuchNotAsMisspelt) {
    FakeSpeller speller = RussianSpeller();
    // Longer than the 20-unit buffer used below, so it could not be handed over whole.
    const std::u16string longRun(50, u'ж');
    const std::u16string text = u"мама café малако " + longRun + u" хлеб";
    const HostRun run = CheckWith(text, &speller, 20);
    ASSERT_EQ(run.findings.size(), 3u);
    // The fake has one answer, unknown word, for both "café" and "малако"; telling them apart is
    // the host's work.
    EXPECT_EQ(run.findings[0].kind, Finding::Kind::OutsideCodePage);
    EXPECT_EQ(FormatFinding(run.findings[0], text),
              "1:6: café: not checked: holds characters code page 1251 lacks");
    EXPECT_EQ(run.findings[1].kind, Finding::Kind::Misspelt);
    EXPECT_EQ(run.findings[2].kind, Finding::Kind::TooLong);
    // The shown text is cut by UTF-16 units before conversion to UTF-8, while the count in
    // brackets gives the full length. The escaped bytes are the UTF-8 form of the ellipsis.
    EXPECT_EQ(FormatFinding(run.findings[2], text),
              "1:18: " + ToUtf8(longRun.substr(0, kShownWordUnits)) +
                  "\xE2\x80\xA6 (50 characters): not checked: too long");
    // No suggestions for the foreign word, and the long run never reached the speller.
    EXPECT_EQ(speller.askedFor, std::vector<std::u16string>{u"малако"});
    for (const auto& b : speller.buffers) {
        EXPECT_EQ(b.find(longRun), std::u16string::npos);
    }
    // Flagged counts "малако" alone; the other two findings have their own totals. The four words
    // checked in the summary leave out the long run but include "café".
    EXPECT_EQ(run.totals.flagged, 1u);
    EXPECT_EQ(run.totals.outsideCodePage, 1u);
    EXPECT_EQ(run.totals.tooLong, 1u);
    EXPECT_EQ(FormatSummary(run.totals, 0.25),
              "words checked: 4, flagged: 1, outside code page 1251: 1, too long to check: 1, "
              "time: 0.250 s");
}

// A Ukrainian word with the apostrophe as U+02BC is one word and, flagged, a misspelling with
// suggestions; for a language that does not write it so, it is a word outside the code page.
TEST(CheckText, AUkrainianWordWithTheModifierApostropheIsCheckedWhole) {
    FakeSpeller speller;
    speller.known = {u"сім\u02BCя"};
    speller.suggestions[u"м\u02BCясл"] = {u"м\u02BCясо"};
    const std::u16string text = u"сім\u02BCя м\u02BCясл";
    const HostRun ukrainian = CheckWith(text, &speller, 100, true);
    ASSERT_EQ(ukrainian.findings.size(), 1u);
    EXPECT_EQ(ukrainian.findings[0].kind, Finding::Kind::Misspelt);
    // The first word takes five units, apostrophe included, and a space follows, so the second
    // starts at 6. Its length of 5 also counts the apostrophe.
    EXPECT_EQ(ukrainian.findings[0].start, 6u);
    EXPECT_EQ(ukrainian.findings[0].length, 5u);
    EXPECT_EQ(ukrainian.findings[0].suggestions, std::vector<std::u16string>{u"м\u02BCясо"});
    EXPECT_EQ(ukrainian.totals.wordsChecked, 2u);
    // Both words hold U+02BC, but the fake knows the first and raises no error for it, so one
    // finding is expected, not two.
    const HostRun other = CheckWith(text, &speller, 100, false);
    ASSERT_EQ(other.findings.size(), 1u);
    EXPECT_EQ(other.findings[0].kind, Finding::Kind::OutsideCodePage);
}

TEST(CheckText, AFailedCallIsReportedAndTheNextBufferStillChecked) {
    FakeSpeller speller = RussianSpeller();
    speller.failVerifyAt = 1;
    const std::u16string text = u"малако мама\nсабака";
    const HostRun run = CheckWith(text, &speller, 12);
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_EQ(run.failures[0].code, 2u);
    EXPECT_EQ(FormatFailure(run.failures[0]),
              "the speller's verify failed at line 1, column 1 with 2 (engine error); "
              "the rest of that buffer is unchecked");
    // "малако" is missing from the findings because its buffer failed; the line number 2 shows
    // that positions still count the unchecked text.
    ASSERT_EQ(run.findings.size(), 1u);
    EXPECT_EQ(run.findings[0].line, 2u);
    EXPECT_EQ(run.totals.failures, 1u);
}

TEST(CheckText, AnAnswerThatDoesNotMoveOnEndsItsBufferInsteadOfLooping) {
    FakeSpeller speller = RussianSpeller();
    speller.answerNoProgress = true;
    const HostRun run = CheckWith(u"мама хлеб", &speller, kHostBufferUnits);
    // A single call means the host does not retry from the same position. The empty answer is then
    // expected as a failure, not as a finding.
    EXPECT_EQ(speller.verifyCalls, 1);
    EXPECT_TRUE(run.findings.empty());
    ASSERT_EQ(run.failures.size(), 1u);
}

class FakeHyphenator : public HyphenatorPort {
public:
    // One byte for each character, where 1 allows a break after that character: {0, 1, 0, 1, ...}
    // for "безопасность" gives "бе·зо·...".
    std::map<std::u16string, std::vector<uint8_t>> breaks;
    std::vector<std::u16string> asked;
    uint32_t Hyphenate(std::u16string_view word, std::vector<uint8_t>* out) override {
        asked.emplace_back(word);
        auto it = breaks.find(std::u16string(word));
        if (it == breaks.end()) {
            // A word without an entry gets the ordinary "not a word" answer, except "сбой", which
            // stands for an engine error.
            return word == u"сбой" ? 2 : session::kHyphNotAWord;
        }
        *out = it->second;
        return 0;
    }
};

TEST(ProgressLine, StaysOffTheFindingsLinesInPlaceAndWritesTenthsAsLines) {
    std::string written;
    // The sink and the test append to the same string, so written shows the order in which a
    // terminal would receive progress and findings.
    const auto sink = [&](const std::string& text) { written += text; };
    {
        ProgressLine line(200, ProgressLine::Mode::InPlace, sink);
        line.Update(0);
        // 1 of 200 is half a percent, which rounds down to the 0% already drawn.
        line.Update(1); // still 0%: nothing new
        EXPECT_EQ(written, "\rvelthost: 0%");
        line.Clear(); // a finding follows on the same terminal
        // With the line already wiped, a second Clear writes nothing.
        line.Clear();
        written += "finding\n";
        // The percentage is unchanged, but Clear removed the line, so it has to be drawn again.
        line.Update(1); // drawn again after the finding
        line.Update(100);
        EXPECT_EQ(written,
                  "\rvelthost: 0%\r                \rfinding\n\rvelthost: 0%\rvelthost: 50%");
        // Emptied before the scope closes, so that what remains is the output of the destructor
        // alone.
        written.clear();
    }
    EXPECT_EQ(written, "\r                \r") << "the line is wiped at the end";

    written.clear();
    {
        ProgressLine line(100, ProgressLine::Mode::Lines, sink);
        // 5 is below the first tenth and 12 adds nothing after 10. 25 gives the 20% line, the jump
        // to 100 writes each tenth passed over from 30%, and the second 100 is silent.
        for (uint64_t done : {5, 10, 12, 25, 100, 100})
            line.Update(done);
    }
    EXPECT_EQ(written,
              "velthost: 10%\nvelthost: 20%\nvelthost: 30%\nvelthost: 40%\nvelthost: 50%\n"
              "velthost: 60%\nvelthost: 70%\nvelthost: 80%\nvelthost: 90%\nvelthost: 100%\n");

    written.clear();
    {
        ProgressLine line(100, ProgressLine::Mode::Hidden, sink);
        line.Update(50);
        line.Clear();
    }
    EXPECT_EQ(written, "");
}

TEST(HyphenateText, MarksTheGivenBreaksButNeverAfterAHyphenOrAtTheEnd) {
    FakeHyphenator hyphenator;
    // The last 1 stands after the final letter and must give no mark.
    hyphenator.breaks[u"безопасность"] = {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    // The 1 at index 2 falls on the hyphen itself and is dropped, while the one at index 5 gives
    // "рус·ски".
    hyphenator.breaks[u"по-русски"] = {0, 0, 1, 0, 0, 1, 0, 0, 0};
    const std::u16string longWord(64, u'ы');
    uint64_t failures = 0;
    const std::u16string out = HyphenateText(u"безопасность, по-русски: Word сбой " + longWord,
                                             &hyphenator, u"·", &failures);
    // "Word", "сбой" and the long word come through unchanged, as do the punctuation and spaces.
    EXPECT_EQ(out, u"бе·зо·пас·ность, по-рус·ски: Word сбой " + longWord);
    EXPECT_EQ(failures, 1u) << "142 is an answer, 2 a failure";
    // The four are "безопасность", "по-русски" asked for as one word, "Word" and "сбой".
    EXPECT_EQ(hyphenator.asked.size(), 4u) << "a word of 64 characters is not asked for";
}

} // namespace
} // namespace velthost
