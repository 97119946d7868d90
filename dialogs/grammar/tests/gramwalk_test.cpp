// The engine binding's walk over the scripted engine's table: sentence by sentence, error by
// error, and what an engine's answers may not make it do (read past the text, check a sentence
// for ever, leave a long paragraph partly unchecked).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "dialogs/grammar/api/gramhostcallbacks.h"
#include "dialogs/grammar/fakegram/fakegram.h"
#include "dialogs/grammar/gramman.h"
#include "engines/locator/api/syslibrary.h"

namespace {

// Drives CGramMan over the fakegram engine, whose answers a test scripts first and whose recorded
// checks and call log it reads afterwards. The walk tests put the fake's function table straight
// into gram_ and call CheckNextSentence, which gives 1 at a sentence with errors and 0 when the
// text runs out, then fetch the sentence. The start tests go through Start instead, which loads a
// FakeLibrary that finds the same functions by name. Both fixtures reset the shared engine state
// in SetUp, so no script or log passes from one test to the next.
class GramWalk : public ::testing::Test {
protected:
    void SetUp() override {
        fakegram::Reset();
        gram_.UseFunctions(fakegram::Table(), 7);
        host_.CheckTokens = 1;
    }
    fakegram::Engine& engine() { return fakegram::Current(); }
    // The sentence handed out belongs to the caller, so it is copied into a string and freed with
    // delete[]. A nonzero result or a null pointer both read as "(none)".
    std::string Fetched() {
        char* sentence = nullptr;
        const uint8_t* buffer = nullptr;
        const uint16_t result = gram_.GetNextError(&sentence, &buffer);
        std::string text = result == 0 && sentence ? sentence : "(none)";
        delete[] sentence;
        return text;
    }
    CGramMan gram_;
    GramHostCallbacks host_{};
};

TEST_F(GramWalk, AnEmptyTextOrAPositionAtItsEndNeverReachesTheEngine) {
    EXPECT_EQ(gram_.CheckNextSentence("", &host_), 0);
    EXPECT_EQ(gram_.CheckNextSentence(nullptr, &host_), 0);
    // "Abcd." has five characters, so position 5 stands on the terminator with nothing left to
    // check.
    gram_.SetPosition(5);
    EXPECT_EQ(gram_.CheckNextSentence("Abcd.", &host_), 0);
    EXPECT_TRUE(engine().checks.empty());
}

TEST_F(GramWalk, ACorrectParagraphIsCheckedOnceASentenceToItsEnd) {
    // The sentences start at 0, 9 and 21, and the text is 27 characters long with its closing
    // return, which must be passed over without a fourth check.
    const char* text = "One two. Three four! Five?\r";
    EXPECT_EQ(gram_.CheckNextSentence(text, &host_), 0);
    EXPECT_EQ(gram_.Status(), 0);
    ASSERT_EQ(engine().checks.size(), 3u);
    EXPECT_EQ(engine().checks[0].sentence, "One two.");
    EXPECT_EQ(engine().checks[1].start, 9);
    EXPECT_EQ(engine().checks[2].sentence, "Five?");
    EXPECT_GE(gram_.Position(), std::strlen(text));
}

TEST_F(GramWalk, ASentenceWithErrorsStopsTheWalkAndHandsOutItsCopy) {
    engine().errors = {fakegram::Scripted("bad", 3), fakegram::Scripted("worse", 4)};
    const char* text = "All good. A bad and worse one. Tail.";
    EXPECT_EQ(gram_.CheckNextSentence(text, &host_), 1);
    EXPECT_EQ(gram_.Status(), 2);
    // "All good." fills 0 to 8 and the blank is 9, so the position stays on the start of the
    // faulty sentence, not behind it. "Tail." is not looked at yet.
    EXPECT_EQ(gram_.Position(), 10);
    EXPECT_EQ(gram_.ErrorTotal(), 2u);
    EXPECT_EQ(Fetched(), "A bad and worse one.");
    // Fetching leaves the index on the error it handed out. Moving on is the caller's part, done
    // through SetErrorIndex.
    EXPECT_EQ(gram_.ErrorIndex(), 0);
    // Errors of the sentence still to show: the engine is not asked again.
    gram_.SetErrorIndex(1);
    const size_t checks = engine().checks.size();
    EXPECT_EQ(gram_.CheckNextSentence(text, &host_), 1);
    EXPECT_EQ(engine().checks.size(), checks);
    EXPECT_EQ(Fetched(), "A bad and worse one.");
    EXPECT_EQ(gram_.ErrorIndex(), 1);
}

TEST_F(GramWalk, ErrorsOfIgnoredRulesAreNotFetched) {
    engine().errors = {fakegram::Scripted("bad", 3), fakegram::Scripted("worse", 3)};
    engine().ignored[3] = true;
    // Ignored rules still count when the walk decides to stop, hence 1 here. They are passed over
    // only when the errors are fetched.
    ASSERT_EQ(gram_.CheckNextSentence("A bad and worse one.", &host_), 1);
    EXPECT_EQ(Fetched(), "(none)");
    EXPECT_EQ(gram_.ErrorIndex(), 2); // at the total: the dialog moves on
}

TEST_F(GramWalk, TheSentenceEngineFetchesUnitsWithoutAskingForIgnoredRules) {
    GramFunctions table = fakegram::Table();
    // Filling the GramGetWord slot gives the manager the function GetNextUnit works with; the
    // ignored rule 3 must not hold the unit back as it does in GetNextError.
    table.GramGetWord = table.GramGetError;
    gram_.UseFunctions(table, 7);
    engine().errors = {fakegram::Scripted("bad", 3)};
    engine().ignored[3] = true;
    ASSERT_EQ(gram_.CheckNextSentence("A bad one.", &host_), 1);
    char* unit = nullptr;
    const uint8_t* buffer = nullptr;
    EXPECT_EQ(gram_.GetNextUnit(&unit, &buffer), 0);
    EXPECT_STREQ(unit, "A bad one.");
    EXPECT_NE(buffer, nullptr);
    delete[] unit;
}

TEST_F(GramWalk, EngineAnswersThatWouldRunAwayAreHeldIn) {
    struct Case {
        const char* what;
        bool zeroNext, zeroLength;
        size_t checks;
    } cases[] = {
        // A next position of 0 moves on by the sentence end, and by 1 when that is 0 too.
        {"next 0", true, false, 2},
        {"next and end 0", true, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine's flags go back to their defaults before the case sets its own.
        // ResetParagraph does the same for gram_, which all cases share and which would otherwise
        // still stand at the end of the text.
        fakegram::Reset();
        engine().zeroNext = c.zeroNext;
        engine().zeroLength = c.zeroLength;
        gram_.ResetParagraph();
        // The text has 11 characters in two sentences of 6 and 5. Steps by sentence end give 2
        // checks, and steps of 1 give one check a character, 11 in all.
        EXPECT_EQ(gram_.CheckNextSentence("Abcde.Fghi.", &host_), 0);
        EXPECT_EQ(engine().checks.size(), c.checks);
    }
}

TEST_F(GramWalk, ASentenceEndPastTheTextGivesACopyOfWhatThereIs) {
    engine().errors = {fakegram::Scripted("bad", 3)};
    // The engine now reports an end 500 characters too far, while the copy must stop at the text's
    // terminator.
    engine().lengthAdd = 500;
    ASSERT_EQ(gram_.CheckNextSentence("Ok. A bad end.", &host_), 1);
    EXPECT_EQ(Fetched(), "A bad end.");
}

TEST_F(GramWalk, AParagraphBeyondSixteenBitPositionsIsCheckedInPiecesAtSentenceEnds) {
    // 70,000 characters of ten-character sentences.
    std::string text;
    // Ends at exactly 70,000 characters, 7,000 sentences of ten with their blank, so "Last bad."
    // starts at 70,000.
    while (text.size() < 70000)
        text += "Abcdefgh. ";
    text += "Last bad.\r";
    engine().errors = {fakegram::Scripted("bad", 3)};
    ASSERT_EQ(gram_.CheckNextSentence(text.c_str(), &host_), 1);
    EXPECT_EQ(Fetched(), "Last bad.");
    EXPECT_EQ(gram_.PieceStart(), 65530u); // after the last sentence end that fits
    // Position counts from the start of the piece: 70,000 less 65,530 is 4,470, which fits in
    // sixteen bits.
    EXPECT_EQ(gram_.PieceStart() + gram_.Position(), 70000u);
    std::set<size_t> starts;
    size_t pieceStart = 0, previousStart = 0;
    for (const fakegram::Check& check : engine().checks) {
        EXPECT_LE(check.length, kGramPieceLimit);
        // Starts are recorded relative to their piece and only grow within one, so a smaller start
        // means the next piece. Adding 65,530 turns them back into places in the whole text.
        if (check.start < previousStart) pieceStart += 65530; // a new piece began
        previousStart = check.start;
        starts.insert(pieceStart + check.start);
    }
    // Every sentence once, none cut by the piece's end.
    EXPECT_EQ(engine().checks.size(), 7001u);
    // As many different starts as checks means that no sentence was checked twice: 6,553 in the
    // first piece and 448 in the second.
    EXPECT_EQ(starts.size(), 7001u);
    for (const fakegram::Check& check : engine().checks)
        EXPECT_TRUE(check.sentence == "Abcdefgh." || check.sentence == "Last bad.")
            << check.sentence;
}

TEST(GramPieceLength, EndsAfterTheLastSentenceEndElseTheLastBlankElseAtTheLimit) {
    const std::string sentences = std::string(65520, 'a') + ". " + std::string(100, 'b');
    // The cut falls behind the full stop and its blank: 65,520 + 2.
    EXPECT_EQ(GramPieceLength(sentences.c_str(), sentences.size()), 65522u);
    const std::string words = std::string(65000, 'a') + " " + std::string(1000, 'b');
    // Without a sentence end the blank at 65,000 decides, and it stays with the first piece.
    EXPECT_EQ(GramPieceLength(words.c_str(), words.size()), 65001u);
    const std::string solid(70000, 'a');
    EXPECT_EQ(GramPieceLength(solid.c_str(), solid.size()), kGramPieceLimit);
    EXPECT_EQ(GramPieceLength("short", 5), 5u);
}

// ---- binding and start over a fake library

std::set<std::string> g_missing;
std::vector<std::string> g_loads;
int g_released = 0;

// Serves the fake's functions by name, except those in g_missing, and counts its own destruction
// so that tests can see when the manager let the library go.
class FakeLibrary : public CSYS_ILibrary {
public:
    VeltModule GetHandle() override { return this; }
    VeltProc GetProc(const char* name) override {
        if (g_missing.count(name)) return nullptr;
        const GramFunctions table = fakegram::Table();
        // Reads the table as an array of pointers, so the members of GramFunctions must stand in
        // the same order as kGramFunctionNames.
        for (size_t i = 0; i < kGramFunctionCount; ++i)
            if (std::strcmp(kGramFunctionNames[i], name) == 0)
                return reinterpret_cast<const VeltProc*>(&table)[i];
        return nullptr;
    }

protected:
    ~FakeLibrary() { ++g_released; }
};

CSYS_ILibrary* LoadFake(const char* path) {
    g_loads.push_back(path);
    FakeLibrary* library = nullptr;
    return NewComponent(&library) == VELT_OK ? library : nullptr;
}

class GramStart : public ::testing::Test {
protected:
    void SetUp() override {
        fakegram::Reset();
        g_missing.clear();
        g_loads.clear();
        g_released = 0;
        SetGramLibraryLoader(&LoadFake);
        // Start fails without a dictionary file, but an empty one is enough here because the fake
        // engine does the opening.
        dictionary_ = ::testing::TempDir() + "gramstart.lex";
        std::FILE* file = std::fopen(dictionary_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    void TearDown() override {
        // Takes LoadFake out again, so that tests outside this fixture do not load through it.
        SetGramLibraryLoader(nullptr);
        std::remove(dictionary_.c_str());
    }
    std::string dictionary_;
};

TEST_F(GramStart, StartsOverAllRequiredNamesWithoutAUserDictionary) {
    // These three names may be missing from a library and Start still succeeds.
    g_missing = {"GramInitWB", "GramGetSentence", "GramGetWord"};
    CGramMan gram;
    EXPECT_EQ(gram.Start("C:\\e.dll", dictionary_.c_str(), 2, "", nullptr), 1);
    const std::vector<std::string> started = {"GramVersion", "GramInit", "GramOpenMdt:1049:2"};
    // The whole log is compared, so one more engine call, or another order, fails the test.
    EXPECT_EQ(fakegram::Current().log, started);
    EXPECT_EQ(gram.EngineHandle(), 7);
    EXPECT_EQ(gram.Stop(), 0);
    EXPECT_EQ(g_released, 1);
    const size_t logged = fakegram::Current().log.size();
    (void)gram.Stop(); // a second stop finds nothing
    EXPECT_EQ(fakegram::Current().log.size(), logged);
    EXPECT_EQ(g_released, 1);
}

TEST_F(GramStart, AFailedStartLeavesNothingBound) {
    struct Case {
        const char* what;
        const char* missing;
        bool failInit, failOpen, noDictionary;
    } cases[] = {
        {"no GramStats", "GramStats", false, false, false},
        {"no GramCloseUdr", "GramCloseUdr", false, false, false},
        {"GramInit fails", "", true, false, false},
        {"GramOpenMdt fails", "", false, true, false},
        {"no dictionary file", "", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakegram::Reset();
        g_missing = {c.missing};
        g_released = 0;
        fakegram::Current().failInit = c.failInit;
        fakegram::Current().failOpenMdt = c.failOpen;
        // A fresh manager for each case. The checks below run while it still lives, so it is Start
        // itself, not the destructor, that must unbind and release.
        CGramMan gram;
        const std::string dictionary = c.noDictionary ? dictionary_ + ".gone" : dictionary_;
        EXPECT_EQ(gram.Start("C:\\e.dll", dictionary.c_str(), 0, "", nullptr), 0);
        EXPECT_FALSE(gram.HasLibrary());
        EXPECT_EQ(gram.Functions().GramCheck, nullptr);
        // Holds for the missing dictionary too: the library is loaded by then and has to be given
        // back.
        EXPECT_EQ(g_released, 1);
    }
}

TEST_F(GramStart, OptionsAreAppliedOnlyWhenConfirmedAndWritten) {
    CGramMan gram;
    ASSERT_EQ(gram.Start("C:\\e.dll", dictionary_.c_str(), 0, "", nullptr), 1);
    // Neither 0 nor 1, so the check below proves that ShowOptions wrote the answer.
    uint8_t confirmed = 9;
    EXPECT_EQ(gram.ShowOptions(nullptr, &confirmed), 0);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(gram.RuleSet(), 2);
    EXPECT_EQ(fakegram::Current().log.back(), "GramUseOptions:2");
    fakegram::Current().optionsAnswer = velt::gram::kGramCancelled;
    EXPECT_EQ(gram.ShowOptions(nullptr, &confirmed), velt::gram::kGramCancelled);
    EXPECT_EQ(confirmed, 0);
}

} // namespace
