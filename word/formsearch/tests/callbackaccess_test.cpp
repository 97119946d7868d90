// Callback access: what reaches the host's two callbacks (codes, flags, texts, the positions it
// keeps in the manager), the hit buffer's bounds, and what happens before the host has handed a
// callback over.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "word/formsearch/tests/mngrtest.h"

namespace {

using namespace mngrtest;

// What the host's callbacks saw; plain functions, so the record is the test program's.
struct FindSeen {
    std::string pattern;
    // The address is kept next to the value read through it because HostFind changes the start
    // position right after recording. The pointer shows whether the manager hands over the same
    // storage each time, the value what that storage held on entry.
    int32_t* start;
    int32_t* end;
    int32_t startValue;
    int32_t endValue;
    int16_t forward;
};
struct OperationSeen {
    int32_t operation;
    int16_t flag;
    bool hasText;
    std::string text;
};
std::vector<FindSeen> g_finds;
std::vector<OperationSeen> g_operations;
std::string g_hit;        // what the host writes, with its terminator unless g_fill
size_t g_fill = 0;        // bytes of 'x' written without a terminator, when not 0
int32_t g_findAnswer = 0; // 0: found
int32_t g_operationAnswer = 1;

// The record is made before anything is written, so startValue is the position as the manager
// passed it. With 10 added per call, successive searches of one manager record 0, 10, 20. Both
// positions are read through, so neither pointer may be null here.
int32_t HostFind(const char* pattern, char* hit, int32_t* start, int32_t* end, int16_t forward) {
    g_finds.push_back({pattern, start, end, *start, *end, forward});
    // A nonzero g_fill wins over g_hit, so a test that wants its own hit text has to leave g_fill
    // at 0.
    if (g_fill)
        std::memset(hit, 'x', g_fill);
    else
        std::memcpy(hit, g_hit.c_str(), g_hit.size() + 1);
    *start += 10; // the host keeps its own search point here
    return g_findAnswer;
}

// A missing text is stored as an empty string, and hasText is what tells it from an empty text
// that was really passed.
int32_t HostOperation(int32_t operation, int16_t flag, const char* text) {
    g_operations.push_back({operation, flag, text != nullptr, text ? text : ""});
    return g_operationAnswer;
}

class CallbackAccessTest : public ManagerTest {
protected:
    // The callbacks are plain functions and write to globals, which outlive a single test. Records
    // and answers are therefore put back before each test, and both callbacks are registered
    // before a test body can search.
    void SetUp() override {
        g_finds.clear();
        g_operations.clear();
        g_hit = "кот";
        g_fill = 0;
        g_findAnswer = 0;
        g_operationAnswer = 1;
        manager = MakeCOM();
        ASSERT_EQ(manager->SetFindCallback(&HostFind), 0);
        ASSERT_EQ(manager->SetOperationCallback(&HostOperation), 0);
    }
    CVELT_IWApiMngr* manager = nullptr;
};

TEST_F(CallbackAccessTest, ASearchHandsTheHostItsPatternDirectionAndOwnPositions) {
    // Direction 10 reaches the host as forward 1, and direction 11 further down as 0.
    ASSERT_EQ(manager->BeginSearch("<кот*", 10, 255, 1251), 0);
    ASSERT_EQ(g_finds.size(), 1u);
    EXPECT_EQ(g_finds[0].pattern, "<кот*");
    EXPECT_EQ(g_finds[0].forward, 1);
    // A fresh manager's positions read 0.
    EXPECT_EQ(g_finds[0].startValue, 0);
    EXPECT_EQ(g_finds[0].endValue, 0);
    // -1 is neither of the two answers, so a call that left the variable alone would show.
    int32_t found = -1;
    ASSERT_EQ(manager->GetFound(&found), 0);
    EXPECT_EQ(found, 1);

    // The next search, backward, hands the same addresses with what the host left there, and
    // searching on keeps the stored pattern and direction.
    ASSERT_EQ(manager->BeginSearch("кот", 11, 255, 1251), 0);
    // SearchNext takes no arguments, so the pattern and direction seen in the third record can
    // come from nowhere but the manager's own store.
    ASSERT_EQ(manager->SearchNext(), 0);
    ASSERT_EQ(g_finds.size(), 3u);
    EXPECT_EQ(g_finds[1].forward, 0);
    EXPECT_EQ(g_finds[2].pattern, "кот");
    EXPECT_EQ(g_finds[2].forward, 0);
    for (const FindSeen& seen : g_finds) {
        EXPECT_EQ(seen.start, g_finds[0].start);
        EXPECT_EQ(seen.end, g_finds[0].end);
    }
    // The two earlier calls each added 10 to the same storage: 0, then 10, then 20. BeginSearch
    // thus leaves the host's position as it stands instead of setting it back.
    EXPECT_EQ(g_finds[2].startValue, 20);

    // Anything but 0 is no hit.
    g_findAnswer = 1;
    // The search call itself still returns 0 when the host finds nothing; the miss is visible in
    // GetFound alone.
    ASSERT_EQ(manager->SearchNext(), 0);
    ASSERT_EQ(manager->GetFound(&found), 0);
    EXPECT_EQ(found, 0);
}

// The first search succeeds, so found is 1 before the null pattern arrives. The 0 read afterwards
// shows that a refused search also takes back the earlier hit, which keeps a caller from replacing
// a stale one.
TEST_F(CallbackAccessTest, ANonePatternIsRefusedWithoutCallingTheHost) {
    ASSERT_EQ(manager->BeginSearch("кот", 10, 255, 1251), 0);
    EXPECT_EQ(manager->BeginSearch(nullptr, 10, 255, 1251), wapierror::MissingArgument);
    EXPECT_EQ(g_finds.size(), 1u);
    int32_t found = -1;
    ASSERT_EQ(manager->GetFound(&found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(manager->GetFound(nullptr), 0);
}

TEST_F(CallbackAccessTest, OperationsReachTheHostWithTheirCodesFlagsAndTexts) {
    using M = CVELT_IWApiMngr;
    struct Case {
        const char* name;
        // Each row gets the out pointer, but the commands without an answer ignore it, which is
        // what leaves -5 in place for them.
        std::function<int16_t(M&, int32_t*)> run;
        int32_t operation;
        int16_t flag;
        const char* text; // none: no text
        bool answers;     // the flag is the host's answer
    };
    // The argument 9 shows that the two moves do not pass their number on: the host sees a fixed
    // flag, 1 for the start and 0 for the end. For a replacement the direction becomes the flag
    // (10 gives 1, 11 gives 0), and of the two words just the second is handed over.
    const Case cases[] = {
        {"start, any number", [](M& m, int32_t*) { return m.GoToDocumentStart(9); }, 2, 1, nullptr,
         false},
        {"end, any number", [](M& m, int32_t*) { return m.GoToDocumentEnd(9); }, 3, 0, nullptr,
         false},
        {"selection, forward", [](M& m, int32_t* f) { return m.IsSelectionNonEmpty(f, 1); }, 4, 1,
         nullptr, true},
        {"selection, backward", [](M& m, int32_t* f) { return m.IsSelectionNonEmpty(f, 0); }, 4, 0,
         nullptr, true},
        {"at the start", [](M& m, int32_t* f) { return m.IsAtDocumentStart(f); }, 6, 1, nullptr,
         true},
        {"at the end", [](M& m, int32_t* f) { return m.IsAtDocumentEnd(f); }, 7, 0, nullptr, true},
        {"replace forward",
         [](M& m, int32_t*) { return m.ReplaceHit("кот", "пёс", 10, 2047, 1251); }, 8, 1, "пёс",
         false},
        {"replace backward",
         [](M& m, int32_t*) { return m.ReplaceHit("кот", "пёс", 11, 2047, 1251); }, 8, 0, "пёс",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per row so that the size of exactly 1 below proves one callback per operation.
        g_operations.clear();
        g_operationAnswer = 1;
        int32_t flag = -5;
        EXPECT_EQ(c.run(*manager, &flag), 0);
        ASSERT_EQ(g_operations.size(), 1u);
        EXPECT_EQ(g_operations[0].operation, c.operation);
        EXPECT_EQ(g_operations[0].flag, c.flag);
        EXPECT_EQ(g_operations[0].hasText, c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(g_operations[0].text, c.text);
        }
        EXPECT_EQ(flag, c.answers ? 1 : -5);
        // The answers of 2, 3 and 8 mean nothing; a 0 from a query is a 0.
        g_operationAnswer = 0;
        // The second run repeats the operation with a host that answers 0. The return value stays
        // 0 for the commands too, so a host's refusal does not surface as an error.
        EXPECT_EQ(c.run(*manager, &flag), 0);
        if (c.answers) {
            EXPECT_EQ(flag, 0);
        }
    }
    EXPECT_TRUE(g_finds.empty());
}

TEST_F(CallbackAccessTest, TheHitIsCutToTheCallersBufferAndAlwaysEnded) {
    g_hit = "twenty-byte-hit-text";
    // One search is enough for all the sizes below, since the hit stays in the manager and can be
    // read repeatedly.
    ASSERT_EQ(manager->BeginSearch("t", 10, 255, 1251), 0);
    struct Case {
        uint16_t size;
        std::string text;
    };
    // The hit has 20 characters. Size 10 leaves room for 9 and the terminator, 21 is the exact
    // fit, and size 1 holds the terminator alone.
    for (const Case& c : {Case{10, "twenty-by"}, Case{21, "twenty-byte-hit-text"},
                          Case{64, "twenty-byte-hit-text"}, Case{1, ""}}) {
        SCOPED_TRACE(c.size);
        // One byte more than the size passed, as a guard that must still be '#' afterwards.
        std::vector<char> buffer(c.size + 1, '#');
        ASSERT_EQ(manager->GetHitText(buffer.data(), c.size, 1251), 0);
        EXPECT_EQ(std::string(buffer.data()), c.text);
        EXPECT_EQ(buffer[c.size], '#'); // nothing written past the size
    }
    // With size 0 there is no room even for the terminator, so the buffer must stay untouched
    // although the call answers 0.
    char untouched = '#';
    EXPECT_EQ(manager->GetHitText(&untouched, 0, 1251), 0);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(manager->GetHitText(nullptr, 10, 1251), wapierror::MissingArgument);
}

TEST_F(CallbackAccessTest, AHostThatFillsTheWholeHitBufferIsNeverReadPast) {
    // The host fills the buffer to its last byte and writes no terminator. The length read back is
    // one less than the buffer, so the last byte gives way to the terminator; the 700 byte target
    // is large enough not to do the cutting itself.
    g_fill = kHostHitBufferSize;
    ASSERT_EQ(manager->BeginSearch("x", 10, 255, 1251), 0);
    std::vector<char> buffer(700, '#');
    ASSERT_EQ(manager->GetHitText(buffer.data(), 700, 1251), 0);
    EXPECT_EQ(std::strlen(buffer.data()), kHostHitBufferSize - 1);
}

TEST_F(CallbackAccessTest, WithoutCallbacksASearchFindsNothingAndQueriesAnswer0) {
    // A second manager is needed because SetUp has already given its callbacks to the fixture's
    // one.
    CVELT_IWApiMngr* bare = MakeCOM();
    ASSERT_EQ(bare->BeginSearch("кот", 10, 255, 1251), 0);
    int32_t flag = -5;
    ASSERT_EQ(bare->GetFound(&flag), 0);
    EXPECT_EQ(flag, 0);
    for (const auto& query :
         {&CVELT_IWApiMngr::IsAtDocumentEnd, &CVELT_IWApiMngr::IsAtDocumentStart}) {
        // Set again for each query, so that a 0 must have been written by that query and not left
        // over from the one before.
        flag = -5;
        EXPECT_EQ((bare->*query)(&flag), 0);
        EXPECT_EQ(flag, 0);
    }
    flag = -5;
    EXPECT_EQ(bare->IsSelectionNonEmpty(&flag, 1), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(bare->GoToDocumentStart(0), 0);
    EXPECT_EQ(bare->GoToDocumentEnd(0), 0);
    EXPECT_EQ(bare->ReplaceHit("кот", "пёс", 10, 2047, 1251), 0);
    EXPECT_EQ(bare->SearchNext(), 0);
    EXPECT_TRUE(g_finds.empty());
    EXPECT_TRUE(g_operations.empty());
}

TEST_F(CallbackAccessTest, OperationsWithoutAHostPartAnswer0AndLeaveTheirOutsAlone) {
    // Values that a real answer would overwrite. They are shared by many calls and compared once
    // at the end, so a failure there says that some call wrote, not which one.
    int32_t value = -5;
    uint16_t word = 7;
    intptr_t window = -5;
    char buffer[8] = "keep";
    EXPECT_EQ(manager->SetCodePage(1251), 0u);
    EXPECT_EQ(manager->GetWordLanguage(&word), 0);
    EXPECT_EQ(manager->GetWordVersion(&word), 0);
    EXPECT_EQ(manager->GetAppInfo(buffer, sizeof buffer, 2), 0);
    EXPECT_EQ(manager->WordCmd32791(&value, "a", "b"), 0);
    EXPECT_EQ(manager->WordCmd32795(&value, "a"), 0);
    EXPECT_EQ(manager->WordCmd32805(buffer, sizeof buffer, 0), 0);
    EXPECT_EQ(manager->FindHeading(1, 0, &value), 0);
    EXPECT_EQ(manager->WordCmd33249(&window), 0);
    EXPECT_EQ(manager->WordCmd33041Flag(&value), 0);
    EXPECT_EQ(manager->GetSelectionStart(&value), 0);
    EXPECT_EQ(manager->GetSelectionEnd(&value), 0);
    EXPECT_EQ(manager->GetText(buffer, 0, 3, sizeof buffer, 1251), 0);
    EXPECT_EQ(manager->QueryTableCommands(&value), 0);
    EXPECT_EQ(manager->CheckPosition(&value, 0, 3), 0);
    EXPECT_EQ(manager->WordCmd33106(&value), 0);
    EXPECT_EQ(manager->WordCmd32827(buffer, sizeof buffer), 0);
    EXPECT_EQ(manager->PrepareHit(), 0);
    EXPECT_EQ(manager->FindText("a", 0, 0, 1251), 0);
    EXPECT_EQ(manager->DocCommandSequence(), 0);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(word, 7);
    EXPECT_EQ(window, -5);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_TRUE(g_finds.empty());
    EXPECT_TRUE(g_operations.empty());
    EXPECT_TRUE(stand.log.empty());
}

} // namespace
