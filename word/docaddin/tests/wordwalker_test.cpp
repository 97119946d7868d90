// The Word document walker over the Word stand-in: which words each kind of walk hands out, the
// questions it asks the sink, the end limit that moves with replaced text, ESC, the early and
// failing endings, and the user's selection given back with no bookmark of ours left behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testsupport/wordstand/wordstand.h"
#include "word/docaddin/wordwalker.h"
#include "word/layer/wordbasicobject.h"

namespace {

// A sink with scripted answers that writes down what it is told and asked.
class ScriptedSink : public CVELT_ICmdSink {
public:
    using CVELT_ICmdSink::CVELT_ICmdSink;
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override {
        return AnswerOwnQuery(static_cast<CVELT_ICmdSink*>(this), id, out);
    }
    tagVELTErrorCode OnBegin() override {
        log.push_back("begin");
        return beginAnswer;
    }
    tagVELTErrorCode OnEnd(tagVELTErrorCode result, int32_t showMessage) override {
        // The result is logged as its number, so "end 60 1" means VELT_E_END_OF_DATA with the end
        // message on.
        log.push_back("end " + std::to_string(result) + " " + std::to_string(showMessage));
        return endAnswer;
    }
    tagVELTErrorCode AskContinueAfterSelection() override {
        log.push_back("selection?");
        return afterSelection;
    }
    tagVELTErrorCode AskContinueFromStart() override {
        log.push_back("from start?");
        return fromStart;
    }
    tagVELTErrorCode AskContinueAfterStop() override {
        log.push_back("stop?");
        return afterStop;
    }

    std::vector<std::string> log;
    tagVELTErrorCode beginAnswer = VELT_OK;
    tagVELTErrorCode endAnswer = VELT_OK;
    // By default each question is answered with a code that ends the walk, so a test sets only the
    // answers that matter to it.
    tagVELTErrorCode afterSelection = VELT_E_END_OF_DATA;
    tagVELTErrorCode fromStart = VELT_E_END_OF_DATA;
    tagVELTErrorCode afterStop = VELT_E_STOPPED;
};

// The word units start at 0, 4, 8, 14, 19 and 24, each with its trailing blank, and the paragraph
// mark is at 27. The selections in the tests count on these positions.
constexpr char16_t kText[] = u"one two three four five six\r";

class WordWalkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        stand.SetText(kText);
        ASSERT_EQ(CreateWordBasic(nullptr, &word), VELT_OK);
        ASSERT_EQ(NewComponent(&sink, nullptr), VELT_OK);
    }
    void TearDown() override {
        // The walker goes first: when it is released before its end, it still has a bookmark to
        // remove from the document.
        ReleaseAndClear(&walker);
        ReleaseAndClear(&sink);
        ReleaseAndClear(&word);
    }

    void Select(int32_t start, int32_t end) { stand.Doc().selection = {start, end}; }

    // Walks to the end; each word's text as handed out, before `onWord` (the command) acts on it.
    std::vector<std::u16string>
    Walk(tagVELTErrorCode* last, const std::function<void(const std::u16string&)>& onWord = {}) {
        std::vector<std::u16string> words;
        *last = CreateWordWalker(nullptr, &walker, 1049, 1049, word, sink);
        // A failed creation gives an empty list, and the code is left in `last` for the test.
        if (*last != VELT_OK) return words;
        for (;;) {
            WordSpan span;
            // Next also writes to the size, and sets it to 0 when it refuses it, so it is filled
            // in again for each call.
            uint64_t size = sizeof span;
            *last = walker->Next(&span, &size);
            if (*last != VELT_OK) break;
            const auto& doc = stand.Doc();
            // The walker selects the word it hands out, which is what lets a command replace it by
            // inserting text.
            EXPECT_EQ(doc.selection.start, span.start);
            EXPECT_EQ(doc.selection.end, span.end);
            // The text is taken before the command runs, since the span no longer fits once the
            // word has been replaced.
            words.push_back(doc.text.substr(span.start, span.end - span.start));
            if (onWord) onWord(words.back());
        }
        return words;
    }

    // The user's selection is back and the bookmark gone.
    void ExpectRestored(int32_t start, int32_t end) {
        EXPECT_EQ(stand.Doc().selection.start, start);
        EXPECT_EQ(stand.Doc().selection.end, end);
        EXPECT_TRUE(stand.Doc().bookmarks.empty());
    }

    wordstand::WordStand stand;
    // Declared after `stand` so that it is destroyed first, while the stand still exists.
    wordstand::WordStand::Scope scope{stand};
    CVELT_IWordBasic* word = nullptr;
    ScriptedSink* sink = nullptr;
    CVELT_IEnum* walker = nullptr;
};

using Words = std::vector<std::u16string>;
using Log = std::vector<std::string>;

TEST_F(WordWalkerTest, EachKindOfWalkHandsOutItsWordsAndAsksItsQuestions) {
    struct Case {
        const char* name;
        int32_t start, end; // the user's selection
        tagVELTErrorCode afterSelection, fromStart;
        Words words;
        Log log;
    };
    // A walk starts with the whole word around its start: position 10 lies in "three ", which
    // begins at 8. A selection from 5 to 16 takes in "two " to "four ", because 16 lies inside
    // "four ". Going on from the document start, the walk ends before the word it began with. The
    // last number in the log is 0 only where the user has answered no to a question.
    const Case cases[] = {
        {"caret in the first word: the whole document, no question",
         1,
         1,
         VELT_OK,
         VELT_OK,
         {u"one ", u"two ", u"three ", u"four ", u"five ", u"six"},
         {"begin", "end 60 1"}},
        {"caret mid-document, yes: on from the start up to where it began",
         10,
         10,
         VELT_E_END_OF_DATA,
         VELT_OK,
         {u"three ", u"four ", u"five ", u"six", u"one ", u"two "},
         {"begin", "from start?", "end 60 1"}},
        {"caret mid-document, no: the end message is off",
         8,
         8,
         VELT_E_END_OF_DATA,
         VELT_E_END_OF_DATA,
         {u"three ", u"four ", u"five ", u"six"},
         {"begin", "from start?", "end 60 0"}},
        {"three words from inside the first to inside the last, no",
         5,
         16,
         VELT_E_END_OF_DATA,
         VELT_OK,
         {u"two ", u"three ", u"four "},
         {"begin", "selection?", "end 60 0"}},
        {"three words, yes: to the end, then from the start without asking again",
         5,
         16,
         VELT_OK,
         VELT_E_END_OF_DATA,
         {u"two ", u"three ", u"four ", u"five ", u"six", u"one "},
         {"begin", "selection?", "end 60 1"}},
        {"a selection ending after the blanks of its last word",
         4,
         19,
         VELT_E_END_OF_DATA,
         VELT_OK,
         {u"two ", u"three ", u"four "},
         {"begin", "selection?", "end 60 0"}},
        {"a selection from the document start reaches no start question",
         0,
         5,
         VELT_OK,
         VELT_OK,
         {u"one ", u"two ", u"three ", u"four ", u"five ", u"six"},
         {"begin", "selection?", "end 60 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text and the log are set up again because the stand and the sink are shared by the
        // cases.
        stand.SetText(kText);
        Select(c.start, c.end);
        sink->log.clear();
        sink->afterSelection = c.afterSelection;
        sink->fromStart = c.fromStart;
        tagVELTErrorCode last = VELT_OK;
        EXPECT_EQ(Walk(&last), c.words);
        EXPECT_EQ(last, VELT_E_END_OF_DATA);
        EXPECT_EQ(sink->log, c.log);
        ExpectRestored(c.start, c.end);
        // Walk stores a new walker in the same field, so the old one must be released before the
        // next case.
        ReleaseAndClear(&walker);
    }
}

TEST_F(WordWalkerTest, ParagraphsAndPunctuationAreWalkedThrough) {
    stand.SetText(u"Утром мы, дома.\rВечер\r");
    Select(0, 0);
    tagVELTErrorCode last = VELT_OK;
    // Punctuation and the paragraph mark between paragraphs come as items of their own, so a
    // command must expect items without letters. The document's last paragraph mark is not handed
    // out.
    EXPECT_EQ(Walk(&last), (Words{u"Утром ", u"мы", u", ", u"дома", u".", u"\r", u"Вечер"}));
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
}

TEST_F(WordWalkerTest, ALongerReplacementMovesTheEndOfTheSelection) {
    Select(5, 16); // "two" to "four"
    // The command puts its text after each word, before the blanks, and leaves the caret after.
    auto lengthen = [&](const std::u16string& text) {
        std::u16string replaced = text;
        // In "two " the last character that is not a blank is at 2, so the text goes in at 3 and
        // gives "two-xx-yy ".
        replaced.insert(text.find_last_not_of(u' ') + 1, u"-xx-yy");
        ASSERT_EQ(word->InsertText(wordstand::ToBytes(replaced, 1251).c_str(), 1251), 0);
    };
    tagVELTErrorCode last = VELT_OK;
    // Each replacement adds 6 characters. After two of them "four " starts at 26 instead of 14, so
    // with the end limit left at 16 the walk would stop before it.
    EXPECT_EQ(Walk(&last, lengthen), (Words{u"two ", u"three ", u"four "}));
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
    EXPECT_EQ(stand.Doc().text, u"one two-xx-yy three-xx-yy four-xx-yy five six\r");
    EXPECT_TRUE(stand.Doc().bookmarks.empty());
}

TEST_F(WordWalkerTest, EscapeAsksWhetherToGoOn) {
#if !defined(_WIN32)
    GTEST_SKIP() << "ESC comes through the thread's message queue, which only Win32 has";
#else
    struct Case {
        const char* name;
        tagVELTErrorCode afterStop;
        Words words;
        tagVELTErrorCode last;
        Log log;
    };
    const Case cases[] = {
        {"yes: the walk goes on with the next word",
         VELT_OK,
         {u"one ", u"two ", u"three ", u"four ", u"five ", u"six"},
         VELT_E_END_OF_DATA,
         {"begin", "stop?", "end 60 1"}},
        {"no: ends with 72 and the end message on",
         VELT_E_STOPPED,
         {u"one "},
         VELT_E_STOPPED,
         {"begin", "stop?", "end 72 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand.SetText(kText);
        Select(0, 0);
        sink->log.clear();
        sink->afterStop = c.afterStop;
        // ESC is pressed while the first word is being worked on.
        bool pressed = false;
        // The key is posted for the first word only; otherwise the question would come again after
        // later words.
        auto pressOnce = [&](const std::u16string&) {
            if (!pressed) stand.postKeyAfter = 1;
            pressed = true;
        };
        tagVELTErrorCode last = VELT_OK;
        // The question is asked before the next word is handed out, so after a no the command sees
        // nothing beyond "one ".
        EXPECT_EQ(Walk(&last, pressOnce), c.words);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(sink->log, c.log);
        ExpectRestored(0, 0);
        ReleaseAndClear(&walker);
    }
#endif
}

TEST_F(WordWalkerTest, FiftyFourReturnsAtOnceAndReleasingCleansUp) {
    Select(5, 7);
    // The selection lies within "two ", so the question comes right after that word, and this
    // answer goes straight back to the caller.
    sink->afterSelection = VELT_E_BUFFER_TOO_SMALL;
    tagVELTErrorCode last = VELT_OK;
    EXPECT_EQ(Walk(&last), (Words{u"two "}));
    EXPECT_EQ(last, VELT_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(sink->log, (Log{"begin", "selection?"})); // no end call
    // The walk has not been closed at this point: the bookmark stays until the walker is released.
    EXPECT_EQ(stand.Doc().bookmarks.count(u"Velt_Bookmark"), 1u);
    ReleaseAndClear(&walker);
    EXPECT_TRUE(stand.Doc().bookmarks.empty());
}

TEST_F(WordWalkerTest, AFailingWordCommandEndsWithTwoAndGivesThePositionBack) {
    Select(10, 10);
    stand.FailCall(49155, 3, 1001);
    tagVELTErrorCode last = VELT_OK;
    // "three " and "four " are handed out before the failure. The walk then closes in the normal
    // way, with an end call and the caret back at 10, but asks no question.
    EXPECT_EQ(Walk(&last), (Words{u"three ", u"four "}));
    EXPECT_EQ(last, VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(sink->log, (Log{"begin", "end 2 1"}));
    ExpectRestored(10, 10);
}

TEST_F(WordWalkerTest, TheSinksEndAnswerWinsOverTheResult) {
    Select(0, 0);
    sink->endAnswer = VELT_E_STOPPED;
    tagVELTErrorCode last = VELT_OK;
    // The six words are handed out as usual; only the final code changes from VELT_E_END_OF_DATA
    // to the sink's own.
    EXPECT_EQ(Walk(&last).size(), 6u);
    EXPECT_EQ(last, VELT_E_STOPPED);
}

TEST_F(WordWalkerTest, AWrongItemSizeEndsTheWalkWithFifty) {
    Select(0, 0);
    ASSERT_EQ(CreateWordWalker(nullptr, &walker, 0, 0, word, sink), VELT_OK);
    WordSpan span;
    // 4 is not the size of a WordSpan. The size is checked in Next and not at creation, so the
    // sink has already heard "begin" and must also be told the end.
    uint64_t size = 4;
    EXPECT_EQ(walker->Next(&span, &size), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(sink->log, (Log{"begin", "end 50 1"}));
    ExpectRestored(0, 0);
    // The refused call has set the size to 0, so it needs its proper value again before the next
    // call.
    size = sizeof span;
    EXPECT_EQ(walker->Next(&span, &size), VELT_E_END_OF_DATA); // over, and told only once
    EXPECT_EQ(sink->log.size(), 2u);
}

TEST_F(WordWalkerTest, CreationFailures) {
    EXPECT_EQ(CreateWordWalker(nullptr, &walker, 0, 0, nullptr, sink), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(walker, nullptr);

    // A bookmark that cannot be set: 2, and the sink hears nothing.
    stand.FailCall(168, 0, 1001);
    EXPECT_EQ(CreateWordWalker(nullptr, &walker, 0, 0, word, sink), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(walker, nullptr);
    // The bookmark is set before OnBegin is called, so a sink that has heard "begin" can rely on
    // the position being kept.
    EXPECT_TRUE(sink->log.empty());
}

TEST_F(WordWalkerTest, TheSinksRefusalToBeginIsTheAnswerAndTheBookmarkGoes) {
    Select(5, 5);
    sink->beginAnswer = VELT_E_STOPPED;
    EXPECT_EQ(CreateWordWalker(nullptr, &walker, 0, 0, word, sink), VELT_E_STOPPED);
    EXPECT_EQ(walker, nullptr);
    // For the same reason a refused begin comes when the bookmark already exists, and creation has
    // to remove it because the caller gets no walker to release.
    EXPECT_TRUE(stand.Doc().bookmarks.empty());
}

TEST_F(WordWalkerTest, WithoutASinkAPlainOneStopsAtEveryQuestion) {
    Select(10, 10);
    // This also clears the pointer, so Walk passes a null sink.
    ReleaseAndClear(&sink);
    tagVELTErrorCode last = VELT_OK;
    // The caret is in "three ", so the walk would have to ask before going back to "one ". The
    // plain sink's answer ends it at the document's end.
    EXPECT_EQ(Walk(&last), (Words{u"three ", u"four ", u"five ", u"six"}));
    EXPECT_EQ(last, VELT_E_END_OF_DATA);
    ExpectRestored(10, 10);
}

} // namespace
