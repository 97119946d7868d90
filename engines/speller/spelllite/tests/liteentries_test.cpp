// The light speller's entries over fake engines and a configuration table, as the editor and
// the agent call them: the configured language, one check of command 2's whole text, reopening
// on a change, and the classification of user dictionary files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engines/speller/spelllite/liteentries.h"
#include "engines/speller/spellbridge/tests/bridgefixture.h"

namespace {

using namespace bridgetest;

// Answers the entries from plain public fields. A test sets a field between two calls and the next
// entry that asks sees the new value, so a change of configuration needs no real notification
// thread.
class FakeLiteHost : public CLiteHost {
public:
    TableConfig config;
    uint16_t configured = 1049;
    uint32_t changed = 0;
    uint32_t learning = 0;
    uint32_t startCode = 0;
    int failures = 0;

    CLangConfig* Config() override { return &config; }
    const BridgeServices* Services() override { return &FakeServices(); }
    uint32_t StartNotifyThread() override { return startCode; }
    void StopNotifyThread() override {}
    // Reading clears the flag, so one setting of changed is seen by a single entry. Any other
    // session can learn of that change only through its own mark.
    uint32_t TakeConfigChanged() override {
        const uint32_t was = changed;
        changed = 0;
        return was;
    }
    void ReportManagerFailure() override { ++failures; }
    uint16_t ReadConfiguredLanguage() override { return configured; }
    uint32_t ReadLearning(uint16_t) override { return learning; }
};

class Lite : public ::testing::Test {
protected:
    // The lists are written before the rows because the rows hold their paths. Extra has an engine
    // and a dictionary from the start, but Supplement names Normal alone, so words of extra.dic
    // are unknown until a test adds Extra to that row.
    void SetUp() override {
        FakeEngineReset();
        ResetLiteManagerForTesting();
        main_ = WriteList(dir_, "main.dic", {kMy, kMoloko, std::string(kMaloko) + ":" + kMoloko});
        extra_ = WriteList(dir_, "extra.dic", {kSobaka});
        host_.config.rows = {{"Attached:1049", "1"},
                             {"Supplement:1049", "Normal"},
                             {"Engine:1049:Normal", "C:\\core\\classic.dll"},
                             {"Dictionary:1049:Normal", main_},
                             {"Engine:1049:Extra", "C:\\core\\classic.dll"},
                             {"Dictionary:1049:Extra", extra_}};
        SetLiteHost(&host_);
    }
    // The order matters: the manager may be forgotten only when its sessions are gone, and the
    // host has to outlast the sessions because stopping the notification part goes through it.
    void TearDown() override {
        for (uint64_t handle : handles_)
            (void)LiteTerminate(handle, 1);
        ResetLiteManagerForTesting();
        SetLiteHost(nullptr);
        FakeEngineReset();
    }
    // The handle is recorded even when LiteInit fails. That does no harm in TearDown, since
    // terminating handle 0 answers 0.
    uint64_t Session() {
        uint64_t handle = 0;
        EXPECT_EQ(LiteInit(&handle, nullptr), 0);
        handles_.push_back(handle);
        return handle;
    }
    // Passes the text by length and clears the result first, so no status of an earlier check can
    // satisfy an expectation. Every call lends the same strings_ buffer, so the strings of one
    // result last only until the next Check.
    uint16_t Check(uint64_t handle, uint16_t command, const std::string& text,
                   SpellCheckResult* result) {
        SpellCheckInput input{};
        input.textLength = static_cast<uint16_t>(text.size());
        input.text = text.data();
        *result = SpellCheckResult{};
        result->strings = strings_;
        result->size = sizeof strings_;
        return LiteCheck(handle, command, &input, result);
    }

    velt::test::ScratchDir dir_;
    FakeLiteHost host_;
    std::string main_, extra_;
    std::vector<uint64_t> handles_;
    char strings_[256] = {};
};

TEST_F(Lite, OpenTakesTheConfiguredLanguageAndFailsWithoutOneOrAnEngine) {
    const uint64_t handle = Session();
    // Without a configured language the opening answers 2, yet the session stays usable: the same
    // handle opens once the language reads again.
    host_.configured = 0;
    EXPECT_EQ(LiteOpen(handle), 2);
    host_.configured = 1049;
    EXPECT_EQ(LiteOpen(handle), 0);
    uint16_t language = 0;
    EXPECT_EQ(LiteGetLid(handle, &language), 0);
    EXPECT_EQ(language, 1049);
    // Language 0 is refused and the old one kept; one with no engine answers 2.
    EXPECT_EQ(LiteSetLid(handle, 0), 2);
    EXPECT_EQ(LiteGetLid(handle, &language), 0);
    EXPECT_EQ(language, 1049);
    // The table has no row for 1033, so no engine can be found. Setting 1049 afterwards has to
    // bring the session back to a working check.
    EXPECT_EQ(LiteSetLid(handle, 1033), 2);
    EXPECT_EQ(LiteSetLid(handle, 1049), 0);
    SpellCheckResult result{};
    EXPECT_EQ(Check(handle, 1, kMoloko, &result), 0);
    EXPECT_EQ(result.status, 0);
}

TEST_F(Lite, CommandTwoChecksTheWholeTextOnceAndFindsTheWrongWord) {
    const uint64_t handle = Session();
    ASSERT_EQ(LiteOpen(handle), 0);
    FakeEngineReset();
    SpellCheckResult result{};
    ASSERT_EQ(Check(handle, 2, std::string(kMoloko) + " " + kMaloko, &result), 0);
    EXPECT_EQ(result.status, checkstatus::Unknown);
    // The first word takes six bytes and the space one, so the wrong word starts at offset 7,
    // counted from 0, and is six bytes long.
    EXPECT_EQ(result.errorPosition, 7);
    EXPECT_EQ(result.errorLength, 6);
}

TEST_F(Lite, NullHandlesRecordsAndEmptyTexts) {
    const uint64_t handle = Session();
    ASSERT_EQ(LiteOpen(handle), 0);
    SpellCheckResult result{};
    SpellCheckInput input{};
    EXPECT_EQ(LiteCheck(handle, 1, nullptr, &result), 2);
    EXPECT_EQ(LiteCheck(handle, 1, &input, nullptr), 2);
    EXPECT_EQ(LiteCheck(handle, 5, &input, &result), 2);
    // Command 4 continues a suggestion list. None was started here, so the answer is a success
    // with status NoMore, while an empty text under command 1 gives status 0.
    EXPECT_EQ(Check(handle, 4, "", &result), 0);
    EXPECT_EQ(result.status, checkstatus::NoMore);
    EXPECT_EQ(Check(handle, 1, "", &result), 0);
    EXPECT_EQ(result.status, 0);
    uint16_t language = 0;
    // Neither number belongs to a session of this test. Each entry has to answer 2 for them except
    // LiteTerminate, which answers 0.
    for (uint64_t dead : {uint64_t{0}, uint64_t{0x12345}}) {
        EXPECT_EQ(LiteOpen(dead), 2);
        EXPECT_EQ(Check(dead, 1, kMoloko, &result), 2);
        EXPECT_EQ(LiteOptions(dead, 0), 2);
        EXPECT_EQ(LiteGetLid(dead, &language), 2);
        EXPECT_EQ(LiteSetLid(dead, 1049), 2);
        EXPECT_EQ(LiteAdd(dead, 0, kSobaka, nullptr), 2);
        EXPECT_EQ(LiteDel(dead, 0, kSobaka), 2);
        EXPECT_EQ(LiteTerminate(dead, 1), 0);
    }
}

TEST_F(Lite, TheTextIsCopiedToItsLengthNotToANul) {
    const uint64_t handle = Session();
    ASSERT_EQ(LiteOpen(handle), 0);
    const std::string text = std::string(kMoloko) + "XYZ"; // the host's text is not terminated
    SpellCheckInput input{};
    // Six bytes end just before the X. A copy running on to the NUL would look up the word with
    // XYZ attached, which main.dic lacks, and the status would not be 0.
    input.textLength = 6;
    input.text = text.data();
    SpellCheckResult result{};
    result.strings = strings_;
    result.size = sizeof strings_;
    ASSERT_EQ(LiteCheck(handle, 1, &input, &result), 0);
    EXPECT_EQ(result.status, 0);
}

TEST_F(Lite, AChangeReopensEverySessionOnceAtItsOwnNextEntry) {
    const uint64_t first = Session();
    const uint64_t second = Session();
    ASSERT_EQ(LiteOpen(first), 0);
    ASSERT_EQ(LiteOpen(second), 0);
    SpellCheckResult result{};
    // The word stands in extra.dic alone, which is not in use yet. This shows that the later
    // success comes from the reopening.
    ASSERT_EQ(Check(first, 1, kSobaka, &result), 0);
    EXPECT_EQ(result.status, checkstatus::Unknown);

    host_.config.rows["Supplement:1049"] = "Extra,Normal";
    // Clears the log of the first openings, so that the count below covers reopenings alone.
    FakeEngineReset();
    host_.changed = 1; // however many notifications came, one mark
    // This check takes the host's flag and clears it. The second session therefore has to reopen
    // from its mark, and the repeated check of each session shows that a mark is used up by one
    // entry.
    ASSERT_EQ(Check(first, 1, kSobaka, &result), 0);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(Check(first, 1, kSobaka, &result), 0);
    ASSERT_EQ(Check(second, 1, kSobaka, &result), 0);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(Check(second, 1, kSobaka, &result), 0);
    // Two sessions with two dictionaries each make 4 openings. One reopening too many would make
    // 6, and a session left out would make 2.
    EXPECT_EQ(LogCount("SpellOpenMdr"), 4) << FakeEngineLog(); // two dictionaries per session, once

    // A language that no longer reads keeps the session's own.
    host_.configured = 0;
    host_.changed = 1;
    uint16_t language = 0;
    EXPECT_EQ(LiteGetLid(first, &language), 0);
    EXPECT_EQ(language, 1049);
    ASSERT_EQ(Check(first, 1, kSobaka, &result), 0);
    EXPECT_EQ(result.status, 0);
}

TEST_F(Lite, AFirstSessionThatCannotStartTheNotificationFailsAndReportsOnce) {
    // Any start code but 0 stands for a failed start. Both attempts answer 2 but the report is
    // made once, and the failure does not stick: the next session succeeds as soon as the code is
    // 0.
    host_.startCode = 48;
    uint64_t handle = 0;
    EXPECT_EQ(LiteInit(&handle, nullptr), 2);
    EXPECT_EQ(LiteInit(&handle, nullptr), 2);
    EXPECT_EQ(host_.failures, 1);
    host_.startCode = 0;
    EXPECT_NE(Session(), 0u);
}

TEST(ReopenMarks, OneTakePerSessionHoweverManyChanges) {
    LiteReopenMarks marks;
    marks.Add(1);
    EXPECT_FALSE(marks.Take(1));
    marks.MarkAll();
    marks.MarkAll();
    marks.Add(2); // made after the change: nothing owed
    EXPECT_TRUE(marks.Take(1));
    EXPECT_FALSE(marks.Take(1));
    EXPECT_FALSE(marks.Take(2));
    marks.MarkAll();
    EXPECT_TRUE(marks.Take(2));
    // Session 1 has not taken the second change when it is removed. Its mark has to go with it,
    // and a handle that was never added owes nothing either.
    marks.Remove(1);
    EXPECT_FALSE(marks.Take(1));
    EXPECT_FALSE(marks.Take(99));
}

// The rows stand on both sides of each limit: 521 is the smallest size that can be morphological,
// and 520 fails although its periods are in place. With periods at 511 to 514, offset 515 holds an
// 'a', so only three of the four signature bytes match.
TEST(Classify, SizeAndSignatureTable) {
    velt::test::ScratchDir dir;
    struct Case {
        const char* name;
        size_t size;
        long dotsAt; // -1: none
        UserDictKind kind;
    } cases[] = {
        {"morph521", 521, 512, UserDictKind::Morphological},
        {"morphbig", 4096, 512, UserDictKind::Morphological},
        {"exact520", 520, 512, UserDictKind::Text},
        {"dots511", 521, 511, UserDictKind::Text},
        {"nodots", 1000, -1, UserDictKind::Text},
        {"empty", 0, -1, UserDictKind::Text},
    };
    for (const Case& c : cases) {
        std::string bytes(c.size, 'a');
        // Four bytes replace four, so the size under test stays as the row gives it.
        if (c.dotsAt >= 0) bytes.replace(static_cast<size_t>(c.dotsAt), 4, "....");
        const std::string path = dir.file(c.name);
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before it is classified.
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(ClassifyUserDictionary(path.c_str()), c.kind) << c.name;
    }
    // A missing file and a null path are told apart from an empty file, which can be opened and
    // counts as text.
    EXPECT_EQ(ClassifyUserDictionary(dir.file("missing").c_str()), UserDictKind::Unreadable);
    EXPECT_EQ(ClassifyUserDictionary(nullptr), UserDictKind::Unreadable);
}

} // namespace
