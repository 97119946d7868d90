// The status mappings and the scanner's code-page tables, as tables of cases.
#include <gtest/gtest.h>

#include <set>

#include "engines/speller/api/spellrecords.h"
#include "engines/speller/statusmap.h"
#include "engines/speller/wordscanner.h"

namespace {

// Checks pure lookup functions against literal expectations, so none of these tests opens a
// speller or a dictionary. The first two cover successive steps of status reporting: an engine
// code and an operation give a 16-bit status, and such a status gives a session code. The last
// walks the upper half of the scanner's class tables byte by byte. The expectations are EXPECT
// checks, so one run reports every row that disagrees.
TEST(SpellStatusMap, MapsEachOperationsRowsAndFallsBackToEngineError) {
    struct Case {
        int operation;
        int code;
        uint16_t status;
    };
    // The same code may map differently per operation, so a row is only meaningful as a pair: code
    // 59 gives 0 for Version, 3 for OpenMdr and 4 for OpenUdr, while code 8 gives 0x8400 for
    // AddUdr but 2 for AddChangeUdr.
    const Case cases[] = {
        {spellop::Version, 59, 0},
        {spellop::Init, 6, 1},
        {spellop::Init, 7, 2},
        {spellop::Check, 8, 0x8400},
        {spellop::Check, 51, 0x8500},
        {spellop::Check, 2, 2},
        {spellop::VerifyMdr, 52, 0x8600},
        {spellop::VerifyMdr, 55, 0x8600},
        {spellop::VerifyMdr, 7, 0x8600},
        {spellop::VerifyMdr, 59, 3},
        {spellop::VerifyMdr, 57, 2},
        {spellop::OpenMdr, 57, 0x8600},
        {spellop::OpenMdr, 59, 3},
        {spellop::OpenMdr, 12, 2},
        {spellop::OpenUdr, 73, 0x9100},
        {spellop::OpenUdr, 59, 4},
        {spellop::OpenUdr, 55, 0x8400},
        {spellop::OpenUdr, 53, 2},
        {spellop::AddUdr, 72, 0},
        {spellop::AddUdr, 53, 0x8F00},
        {spellop::AddUdr, 50, 0x8E00},
        {spellop::AddUdr, 52, 0x8E00},
        {spellop::AddUdr, 8, 0x8400},
        {spellop::AddChangeUdr, 8, 2},
        {spellop::ClearUdr, 8, 0x8400},
        {spellop::GetSizeUdr, 8, 0x8400},
        {spellop::GetListUdr, 8, 0x8400},
        {spellop::CloseUdr, 8, 0x8400},
        {spellop::CloseMdr, 8, 2},
        {spellop::SetOption, 50, 2},
        {spellop::SetOption, 51, 5},
        {spellop::GetOption, 51, 5},
        {spellop::GetOption, 81, 2},
        {spellop::Terminate, 6, 1},
        {spellop::Check, 0, 0},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share one expectation line.
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << " code " << c.code);
        EXPECT_EQ(MapSpellResult(static_cast<tagVELTErrorCode>(c.code), c.operation), c.status);
    }
}

TEST(SpellStatusMap, SessionCodesShiftTheClassicRangeAndKeepTheSmallCodes) {
    for (uint32_t code = 1; code <= 5; ++code)
        EXPECT_EQ(MapSessionResult(code), code);
    // Only the high byte survives: 0x8000 becomes 0x80 (128) and 0x9400, the last value accepted,
    // becomes 0x94 (148).
    for (uint32_t code = 0x8000; code <= 0x9400; code += 0x100)
        EXPECT_EQ(MapSessionResult(static_cast<uint16_t>(code)), code >> 8);
    EXPECT_EQ(MapSessionResult(0), 0u);
    // 0x96 passes through unchanged although it lies outside 1 to 5.
    EXPECT_EQ(MapSessionResult(0x96), 150u);
    // The rest collapse to 2: 0x9500 is one step past the range, 0x8180 lies inside it but has a
    // nonzero low byte, and 6 is just above the small codes.
    EXPECT_EQ(MapSessionResult(0x9500), 2u);
    EXPECT_EQ(MapSessionResult(0x8180), 2u);
    EXPECT_EQ(MapSessionResult(6), 2u);
}

// Every byte 0x80 to 0xFF of both tables, against the lists they are written from.
TEST(WordScannerTables, EveryHighByteOfBothCodePagesHasItsClass) {
    struct Row {
        uint8_t cls;
        std::set<int> bytes;
    };
    // Both ends are included, so range(0xC0, 0xDF) yields 32 bytes.
    auto range = [](int from, int to) {
        std::set<int> s;
        for (int b = from; b <= to; ++b)
            s.insert(b);
        return s;
    };
    // The explicit set parameters let callers pass brace lists, which a generic lambda could not
    // deduce.
    auto join = [](std::set<int> a, const std::set<int>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    const std::vector<Row> cyrillic = {
        {0x03,
         join({0x80, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0xA1, 0xA3, 0xA5, 0xA8, 0xAA, 0xAF, 0xB2, 0xBD},
              range(0xC0, 0xDF))},
        {0x05, join({0x81, 0x83, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA2, 0xB3, 0xB4, 0xB8, 0xBA,
                     0xBC, 0xBE, 0xBF},
                    range(0xE0, 0xFF))},
        {0x10,
         {0x84, 0x88, 0x8B, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x9B, 0xA0, 0xAB, 0xB6, 0xB7,
          0xBB}},
        {0x20, {0xA9, 0xB9}},
        {0x40, {0x99, 0xA4, 0xAE}},
        {0x60, {0x82, 0x85, 0x91, 0x92, 0xAD}},
        {0x00, {0x86, 0x87, 0x89, 0xA6, 0xA7, 0xAC, 0xB0, 0xB1, 0xB5}},
    };
    // The letter ranges stop around 0xD7 and 0xF7, which belong to the 0x00 row; widening a range
    // over them would list them twice.
    const std::vector<Row> western = {
        {0x03, join(join({0x8A, 0x8C, 0x9F}, range(0xC0, 0xD6)), range(0xD8, 0xDE))},
        {0x05, join(join({0x9A, 0x9C}, range(0xE0, 0xF6)), range(0xF8, 0xFF))},
        {0x01, {0xDF}},
        {0x10, {0x80, 0x81, 0x83, 0x84, 0x8B, 0x8D, 0x8E, 0x8F, 0x90, 0x93, 0x94, 0x95, 0x96, 0x97,
                0x98, 0x9B, 0x9D, 0x9E, 0xA0, 0xAB, 0xB6, 0xB7, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE}},
        {0x20, {0xA9}},
        {0x40, {0x99, 0xA4, 0xAE}},
        {0x60, {0x82, 0x85, 0x91, 0x92, 0xA1, 0xAD, 0xBF}},
        {0x00, {0x86, 0x87, 0x88, 0x89, 0xA2, 0xA3, 0xA5, 0xA6, 0xA7, 0xA8, 0xAA, 0xAC,
                0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB8, 0xB9, 0xD7, 0xF7}},
    };
    for (const auto& [codePage, rows] : {std::pair{1251u, cyrillic}, std::pair{1252u, western}}) {
        const uint8_t* table = ScanClassTable(codePage);
        int covered = 0;
        for (const Row& row : rows) {
            for (int b : row.bytes) {
                SCOPED_TRACE(testing::Message() << codePage << " byte " << std::hex << b);
                // The table starts at byte 0x80, so 0xFF is read from index 127.
                EXPECT_EQ(table[b - 0x80], row.cls);
                ++covered;
            }
        }
        // Each row has a different class, so a byte listed in two rows already fails the class
        // check above; with that passing, a count of 128 proves that no byte was left out.
        EXPECT_EQ(covered, 128) << codePage << ": every byte belongs to exactly one row";
    }
    // A code page other than the two above still has to yield a readable table of 128 entries,
    // here all zero.
    const uint8_t* other = ScanClassTable(1250);
    for (int b = 0x80; b <= 0xFF; ++b)
        EXPECT_EQ(other[b - 0x80], 0) << b;
}

} // namespace
