// The argument records and the dispatcher binding: the flags of each kind of argument, the
// command number's 16 bits, the result record, and the block's refusal of a 35th argument.
#include <cstring>

#include "word/layer/tests/wordtest.h"

namespace {

using namespace wordtest;

// Adds nothing to the fixture; it gives these tests a suite name. GoogleTest builds a new fixture
// for each test, so log entries and scripted replies do not pass from one to the next.
class RecordsTest : public WordTest {};

// Checks a record twice: field by field against the table, then by sending it to the stand.
TEST_F(RecordsTest, EachArgumentKindCarriesItsFlags) {
    struct Case {
        const char* name;
        std::function<void(WordCommandArgs&)> add;
        // The low bits give the type (1 short, 2 long, 4 string) and the higher ones the direction
        // (0x20 in, 0x40 out). A named short going in is 0x20 + 1 = 0x21, a named string 0x20 + 4
        // = 0x24; positional arguments carry no direction.
        uint16_t flags;
        uint16_t field;
        // Stays 0 except for a named string given a size, 64 in the last case.
        uint16_t bufferSize;
    };
    // Static, so that the lambdas below can use it without a capture and the pointer stays valid
    // while the records refer to it.
    static const char kText[] = "text";
    const Case cases[] = {
        {"positional short", [](WordCommandArgs& b) { b.AddShortArg(-2); }, 0x0001, 0, 0},
        {"positional long", [](WordCommandArgs& b) { b.AddLongArg(70000); }, 0x0002, 0, 0},
        {"positional string", [](WordCommandArgs& b) { b.AddStringArg(kText); }, 0x0004, 0, 0},
        {"named short in", [](WordCommandArgs& b) { b.AddNamedShortArg(5, 134, wordarg::In); },
         0x0021, 134, 0},
        {"named short out", [](WordCommandArgs& b) { b.AddNamedShortArg(0, 9, wordarg::Out); },
         0x0041, 9, 0},
        {"named string in",
         [](WordCommandArgs& b) { b.AddNamedStringArg(kText, 404, wordarg::In, 0); }, 0x0024, 404,
         0},
        {"named string with a buffer",
         [](WordCommandArgs& b) { b.AddNamedStringArg(kText, 7, wordarg::In, 64); }, 0x0024, 7, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordCommandArgs block;
        InitWordCommandArgs(&block, wordarg::None);
        c.add(block);
        // Stops the test if nothing was added, before args[0] is read as the new record.
        ASSERT_EQ(block.count, 1);
        const WordCommandArg& arg = block.args[0];
        EXPECT_EQ(arg.flags, c.flags);
        EXPECT_EQ(arg.field, c.field);
        EXPECT_EQ(arg.bufferSize, c.bufferSize);
        EXPECT_EQ(arg.reserved, 0u);
        EXPECT_EQ(arg.padding, 0);
        // The stand checks every record against its flags on the way in.
        EXPECT_EQ(SendWordCommand(&block, 32804, wordoptions::Standard), 0);
    }
    // Values are checked apart from flags: -2 must keep its sign, and 70000 is beyond a short's
    // 32767, so it would come back changed if it were stored as one.
    WordCommandArgs block;
    InitWordCommandArgs(&block, wordarg::None);
    block.AddShortArg(-2);
    block.AddLongArg(70000);
    EXPECT_EQ(block.args[0].value.shortValue, -2);
    EXPECT_EQ(block.args[1].value.longValue, 70000);
}

TEST_F(RecordsTest, TheStandInRefusesARecordItsFlagsDoNotDescribe) {
    // The tables above rely on the stand's checks: a record that lies about itself is refused.
    struct Case {
        const char* name;
        // Alters one thing in a valid short record with flags 1. Setting bit 4, for example, makes
        // them 0x11, and type 5 is the bits of short and string together.
        std::function<void(WordCommandArg&)> spoil;
    };
    const Case cases[] = {
        {"a direction without a field", [](WordCommandArg& a) { a.flags |= wordarg::InFlag; }},
        {"a field without a direction", [](WordCommandArg& a) { a.field = 7; }},
        {"bit 4 set", [](WordCommandArg& a) { a.flags |= 0x10; }},
        {"type 5", [](WordCommandArg& a) { a.flags = 5; }},
        {"reserved bytes", [](WordCommandArg& a) { a.reserved = 1; }},
        {"a buffer size on an integer", [](WordCommandArg& a) { a.bufferSize = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordCommandArgs block;
        InitWordCommandArgs(&block, wordarg::None);
        // Valid until spoiled, and 32804 is accepted with such a record in the test above, so the
        // refusal comes from the change alone.
        block.AddShortArg(1);
        c.spoil(block.args[0]);
        EXPECT_EQ(SendWordCommand(&block, 32804, wordoptions::Standard), wordstand::kBadRecord);
    }
    WordCommandArgs block;
    InitWordCommandArgs(&block, wordarg::None);
    // The block is valid and empty here; the options value 1 is what gets refused.
    EXPECT_EQ(SendWordCommand(&block, 32804, 1), wordstand::kBadOptions);
}

TEST_F(RecordsTest, AMissingTextGoesToWordAsAnEmptyOne) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16 object" : "plain object");
        // The log has to start empty for each object, as the count of 2 below is per pass.
        CVELT_IWordBasic* word = Make(wide);
        ASSERT_EQ(word->InsertText(nullptr, 1251), 0);
        ASSERT_EQ(word->GoToDestination(nullptr), wordstand::kNoBookmark); // "" is no bookmark
        ASSERT_EQ(stand.log.size(), 2u);
        // at() throws if the call came without a record, so a dropped argument is reported before
        // args[0] is indexed.
        EXPECT_TRUE(stand.log[0].args.at(0).hasText);
        EXPECT_TRUE(stand.log[0].args[0].text.empty() && stand.log[0].args[0].wide.empty());
    }
}

TEST_F(RecordsTest, ThePlainObjectPassesTheCallersBytesAsTheyAre) {
    CVELT_IWordBasic* word = Make(false);
    // Code page 1251 has one byte per Cyrillic letter, so these seven letters become seven bytes,
    // none of which is ASCII.
    const std::string status = wordstand::ToBytes(u"Реферат", 1251);
    ASSERT_EQ(word->SetStatusText(status.c_str()), 0);
    EXPECT_EQ(stand.log.back().args.at(0).text, status);
    EXPECT_EQ(stand.statusText, u"Реферат"); // Word reads them in its own code page
}

// 33142 is above 32767, so a signed 16-bit number would show it as -32394. The bits, 0x8176, are
// the same, and the log must give the unsigned number back. A null description leaves its record
// out: two records go, then three.
TEST_F(RecordsTest, CommandsFrom32768TravelAsTheSame16Bits) {
    ASSERT_EQ(AddWordMacroCommand(3, "VELTAutoSummary", nullptr), 0);
    ASSERT_EQ(stand.log.size(), 1u);
    EXPECT_EQ(stand.log[0].command, 0x8176); // 33142
    ExpectCall(stand.log[0], 33142, 0, {S(3), T("VELTAutoSummary")}, kNone);
    ASSERT_EQ(AddWordMacroCommand(3, "VELTAutoSummary", "Summary"), 0);
    ExpectCall(stand.log[1], 33142, 0, {S(3), T("VELTAutoSummary"), T("Summary")}, kNone);
}

TEST_F(RecordsTest, ACommandWithoutArgumentsSendsTheZeroedFirstRecord) {
    WordCommandArgs block;
    InitWordCommandArgs(&block, wordarg::None);
    // Dirties the record between two initialisations, so that the zeros found below come from the
    // second one and not from memory that happened to be clear.
    std::memset(&block.args[0], 0xAB, sizeof block.args[0]);
    InitWordCommandArgs(&block, wordarg::None);
    for (uint8_t byte : block.args[0].value.bytes)
        EXPECT_EQ(byte, 0);
    EXPECT_EQ(block.args[0].flags, 0);
    EXPECT_EQ(SendWordCommand(&block, 109, wordoptions::Standard), 0);
    ASSERT_EQ(stand.log.size(), 1u);
    EXPECT_EQ(stand.log[0].count, 0);
    EXPECT_FALSE(stand.log[0].hasResult); // no result wanted: a null result pointer
}

TEST_F(RecordsTest, AStringOf127CharactersArrivesWholeIn128) {
    // 127 characters and the terminator fill the 128 bytes exactly; one character more would not
    // fit.
    const std::u16string text(127, u'a');
    stand.Script(32827, {0, 0, text, {}});
    CVELT_IWordBasic* word = Make(false);
    char buffer[128];
    std::memset(buffer, 0x7F, sizeof buffer);
    ASSERT_EQ(word->GetWindowName(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), std::string(127, 'a'));
    ExpectCall(stand.log.back(), 32827, 2, {}, RS(128));
}

TEST_F(RecordsTest, AnUnterminatedResultEndsWithinTheCallersBuffer) {
    // Far longer than the buffer and, with the switch below, without a terminator, so the end of
    // the text has to come from the operation.
    stand.Script(32827, {0, 0, std::u16string(300, u'w'), {}});
    stand.unterminatedResults = true;
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16" : "8-bit");
        CVELT_IWordBasic* word = Make(wide);
        // One byte more than the size passed on, to catch a write past it. Of the 32 bytes
        // announced, 31 hold text and the last the terminator.
        char buffer[33];
        // 0x7F also fits a signed char, so the comparison of buffer[32] holds whether char is
        // signed or not.
        std::memset(buffer, 0x7F, sizeof buffer);
        ASSERT_EQ(word->GetWindowName(buffer, 32), 0);
        EXPECT_EQ(std::string(buffer), std::string(31, 'w'));
        EXPECT_EQ(buffer[32], 0x7F); // nothing past the size
    }
}

TEST_F(RecordsTest, TheThirtyFifthArgumentIsRefusedAndTheCommandNotSent) {
    WordCommandArgs block;
    InitWordCommandArgs(&block, wordarg::None);
    // Fills the records 0 to 33, the whole block, which must still be sent.
    for (int i = 0; i < 34; ++i)
        block.AddShortArg(static_cast<int16_t>(i));
    EXPECT_EQ(SendWordCommand(&block, 32804, wordoptions::Standard), 0);
    EXPECT_EQ(stand.log.back().count, 34);
    // Both additions are dropped: the count stays 34 and the last record keeps its 33.
    block.AddShortArg(34);
    block.AddStringArg("past the records");
    EXPECT_EQ(block.count, 34);
    EXPECT_EQ(block.args[33].value.shortValue, 33);
    // The count alone looks valid, so the block must remember that an argument was refused. The
    // log still holds only the first call, which shows that no shortened command reached Word.
    EXPECT_EQ(SendWordCommand(&block, 32804, wordoptions::Standard), worderror::NotSupported);
    EXPECT_EQ(stand.log.size(), 1u);
    // A new command starts clean.
    InitWordCommandArgs(&block, wordarg::None);
    EXPECT_EQ(SendWordCommand(&block, 32804, wordoptions::Standard), 0);
}

TEST_F(RecordsTest, WordsOwnErrorPassesUpUnchangedAndTheLongResultIsCopiedAllTheSame) {
    CVELT_IWordBasic* word = Make(false);
    // An error code together with a number: the caller gets both, 4321 as the return value and 77
    // in start.
    stand.Script(33135, {4321, 77, std::nullopt, {}});
    int32_t start = -1;
    EXPECT_EQ(word->GetSelectionStart(&start), 4321);
    EXPECT_EQ(start, 77);
    // A command the stand does not know answers its own code, passed up as it is.
    EXPECT_EQ(word->RunCommand742(), wordstand::kUnknownCommand);
}

TEST_F(RecordsTest, TheDispatcherIsLookedUpOnceAndCached) {
    // Other tests in the same process may already have caused the lookup, so the test takes a
    // difference.
    const uint32_t before = WordDispatchLookups();
    WordCommandArgs block;
    InitWordCommandArgs(&block, wordarg::None);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SendWordCommand(&block, 109, wordoptions::Standard), 0);
    // At most 1 and not exactly 1: the difference is 0 when an earlier test has filled the cache.
    EXPECT_LE(WordDispatchLookups() - before, 1u);
    EXPECT_EQ(stand.log.size(), 3u);
}

} // namespace
