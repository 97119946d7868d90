// Spill stores and record streams: what a reader sees of what a writer wrote, in memory and
// through the temporary file, at the block's edge, and when the file takes fewer bytes or fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/faultseam.h"
#include "word/summary/spillstore.h"
#include "word/summary/tests/storetestkit.h"

namespace {

using storekit::Bytes;
using storekit::operator+;
using storekit::ReadAll;
using storekit::StoreGuard;
using storekit::WriteAll;

// Writes known bytes or records into a spill store through a write stream, reads them back through
// a read stream and compares the two. Sizes lie around and beyond one block, so the same calls run
// with the store in memory and with its temporary file. A null from a read can mean the end or
// damage, and the tests tell these apart by the stream's failed mark and by what closing returns.
// Faults come from a FaultyIo handed to the store before it is initialised, or from armed seams
// that hold for one scope.
TEST(SpillStore, KeepsUpToOneBlockInMemoryAndSpillsTheRestToAFile) {
    struct Case {
        uint32_t size;
        bool file;
    };
    const Case cases[] = {{0, false},     {1, false},    {63999, false},
                          {64000, false}, {64001, true}, {200000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes bytes(c.size);
        // The i / 251 term keeps blocks from looking alike: i * 7 alone repeats after 256 bytes,
        // and so also after 64000. With it byte 0 is 0 and byte 64000 is 254, so a block read
        // twice or in the wrong place fails the comparison.
        for (uint32_t i = 0; i < c.size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
        StoreGuard store;
        ASSERT_TRUE(WriteAll(&store.store, {bytes}));
        EXPECT_EQ(store.store.fileName[0] != '\0', c.file);
        if (!c.file) {
            EXPECT_EQ(store.store.bytesHeld, static_cast<int32_t>(c.size));
        }
        std::vector<Bytes> got;
        // Without a format the bytes come in pieces of 999, which do not divide 64000: the 65th
        // piece starts at 63936 and crosses the block's edge.
        ASSERT_TRUE(ReadAll(&store.store, nullptr, c.size, &got));
        Bytes joined;
        for (const Bytes& part : got)
            joined.insert(joined.end(), part.begin(), part.end());
        EXPECT_EQ(joined, bytes);
        // The name is copied because the file is looked for after the store is freed. StoreGuard
        // frees the store again at the end of the scope, so a second FreeSpillStore must do no
        // harm.
        const std::string name = store.store.fileName;
        FreeSpillStore(&store.store);
        if (c.file) {
            EXPECT_FALSE(IsExistingFile(name.c_str())) << "the file outlived its store";
        }
    }
}

TEST(SpillStore, ReadsEveryFormatBackAcrossRefills) {
    // Records of each format the engine writes, repeated until the store spills, so that many
    // of them straddle a refill of the buffer.
    struct Case {
        const char* format;
        Bytes record;
    };
    using storekit::Int;
    using storekit::Str;
    // An l is a four-byte int and an s a text with its zero; the part after the bar repeats. A
    // repeated part that starts with an int ends at -1, one that starts with a text ends at an
    // empty text. Outside the list both are plain values, as in the "sll" and "ss" records.
    const Case cases[] = {
        {"l|ssll", Int(7) + Str("мир") + Str("мира") + Int(1) + Int(2) + Str("")},
        {"ls|l", Int(3) + Str("слово") + Int(10) + Int(11) + Int(-1)},
        {"ls|l", Int(3) + Str("пусто") + Int(-1)}, // an empty list: the int, the text, -1
        {"ssll", Str("a") + Str("") + Int(-5) + Int(0)},
        {"sll", Str("ключ") + Int(1) + Int(-1)},
        {"ss", Str("") + Str("x")},
        {"ll", Int(-1) + Int(2147483647)},
        {"ls", Int(0) + Str(std::string(300, 'q').c_str())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The + 1 makes up for the division's lost remainder, so the data exceed three blocks.
        // With blocks of 64000, the 305-byte record gives 629 + 1 copies, or 192150 bytes.
        const size_t copies = 3 * kSpillBlockSize / c.record.size() + 1;
        std::vector<Bytes> records(copies, c.record);
        StoreGuard store;
        ASSERT_TRUE(WriteAll(&store.store, records));
        ASSERT_NE(store.store.fileName[0], '\0');
        std::vector<Bytes> got;
        ASSERT_TRUE(ReadAll(&store.store, c.format, 0, &got));
        ASSERT_EQ(got.size(), copies);
        for (const Bytes& record : got)
            ASSERT_EQ(record, c.record);
    }
}

TEST(SpillStore, ReadsARecordAsLongAsTheBlockButRefusesALongerOne) {
    using storekit::Str;
    const Bytes small = Str("abc");
    // Str adds the zero, so this record fills exactly one block and the next one is a byte longer.
    const Bytes edge = Str(std::string(kSpillBlockSize - 1, 'e').c_str());
    const Bytes over = Str(std::string(kSpillBlockSize, 'o').c_str());
    StoreGuard store;
    // The first small record takes 4 bytes, so the block-long one does not start at a block's edge
    // and has to be gathered from two fills.
    ASSERT_TRUE(WriteAll(&store.store, {small, edge, small, over}));
    RecordStream reader{};
    ASSERT_TRUE(OpenRecordStream(&reader, &store.store, StreamMode::Read));
    uint32_t length = 0;
    for (const Bytes* expected : {&small, &edge, &small}) {
        const uint8_t* record = ReadRecord(&reader, "s", &length);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Bytes(record, record + length), *expected);
    }
    EXPECT_EQ(ReadRecord(&reader, "s", &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(reader.failed) << "a record longer than the buffer is damage, not the end";
    EXPECT_FALSE(CloseRecordStream(&reader));
}

TEST(SpillStore, TellsTheEndOfTheDataFromARecordCutShort) {
    using storekit::Int;
    using storekit::Str;
    struct Case {
        const char* name;
        Bytes tail; // after one whole "ls|l" record
        bool damaged;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"half an int", {1, 2}, true},
        {"an unterminated text", Int(1) + Bytes{'a', 'b'}, true},
        {"a list without its -1", Int(1) + Str("w") + Int(4), true},
    };
    for (bool spill : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (spill ? " after a spill" : " in memory"));
            std::vector<Bytes> records;
            // A record here takes 4 + 2 + 4 = 10 bytes, so 20000 of them make 200000 and force the
            // spill.
            if (spill) records.assign(20000, Int(9) + Str("x") + Int(-1));
            records.push_back(Int(2) + Str("y") + Int(5) + Int(-1));
            records.push_back(c.tail);
            StoreGuard store;
            ASSERT_TRUE(WriteAll(&store.store, records));
            std::vector<Bytes> got;
            EXPECT_EQ(ReadAll(&store.store, "ls|l", 0, &got), !c.damaged);
            // The whole records before the damage are still handed out, and the cut tail is never
            // counted as one. In memory that is one record out of the two entries.
            EXPECT_EQ(got.size(), records.size() - 1);
        }
    }
}

TEST(SpillStore, FailsAWriteTheFileTakesShortAndAReadTheFileRefuses) {
    storekit::FaultyIo faulty;
    for (bool shortWrite : {true, false}) {
        SCOPED_TRACE(shortWrite ? "short write" : "failed write");
        // Reset also clears the call counts, so it must come before the fault is set: failWriteAt
        // = 2 then means the second write of this round.
        faulty.Reset();
        faulty.failWriteAt = 2;
        faulty.shortWrite = shortWrite;
        StoreGuard store(&faulty.io);
        RecordStream writer{};
        ASSERT_TRUE(OpenRecordStream(&writer, &store.store, StreamMode::Write));
        const Bytes block(kSpillBlockSize, 'z');
        // A full block fits without a flush. The next byte forces the first write and stays in the
        // buffer alone, so block - 1 more bytes fill it again, and the byte after those forces the
        // second write.
        EXPECT_TRUE(WriteBytes(&writer, block.data(), kSpillBlockSize));
        EXPECT_TRUE(WriteByte(&writer, 1)) << "the first flush is whole";
        EXPECT_TRUE(WriteBytes(&writer, block.data(), kSpillBlockSize - 1));
        EXPECT_FALSE(WriteByte(&writer, 2)) << "the second flush is cut";
        EXPECT_FALSE(CloseRecordStream(&writer));
    }
    faulty.Reset();
    faulty.failReadAt = 2;
    StoreGuard store(&faulty.io);
    // The records take 30000 * 8 = 240000 bytes, more than three blocks of 64000, so reading them
    // back needs a second file read, the one that fails.
    ASSERT_TRUE(
        WriteAll(&store.store, std::vector<Bytes>(30000, storekit::Int(4) + storekit::Int(5))));
    std::vector<Bytes> got;
    EXPECT_FALSE(ReadAll(&store.store, "ll", 0, &got)) << "a failed read is not the end";
    EXPECT_LT(got.size(), 30000u);
}

TEST(SpillStore, NeverHandsOutWrongRecordsWhateverFileStepFails) {
    // Every file step of a spilled write and read in turn fails: the stream then answers an
    // error or the whole data, never fewer records as if the data had ended.
    using storekit::Int;
    using storekit::Str;
    std::vector<Bytes> records;
    // The numbers make the records differ, so one lost, repeated or moved shows in the comparison.
    // At 17 bytes each in UTF-8 they come to 204000 bytes, well past a block.
    for (int32_t i = 0; i < 12000; ++i)
        records.push_back(Int(i) + Str("запись"));
    for (bool persistent : {false, true}) {
        const int64_t points = velt::test::ForEachFaultPoint(
            faultseam::Seam::File, persistent, [&](const velt::test::FaultRun& run) {
                StoreGuard store;
                bool ok;
                std::vector<Bytes> got;
                {
                    // Faults are armed for the write and read only; freeing the store and looking
                    // for its file afterwards must run undisturbed.
                    velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    ok = WriteAll(&store.store, records) && ReadAll(&store.store, "ls", 0, &got);
                }
                if (ok) {
                    EXPECT_EQ(got, records);
                }
                const std::string name = store.store.fileName;
                FreeSpillStore(&store.store);
                // The name is empty when the failing step came before the file had one.
                if (!name.empty()) {
                    EXPECT_FALSE(IsExistingFile(name.c_str()));
                }
            });
        // Guards against an empty pass: if the seam were never reached, the checks above would
        // hardly run and still succeed.
        EXPECT_GT(points, 10);
    }
}

TEST(SpillStore, RefusesStreamsOnAStoreWithoutMemory) {
    SpillStore store{};
    EXPECT_TRUE(IsSpillStoreEmpty(store));
    RecordStream stream{};
    EXPECT_FALSE(OpenRecordStream(&stream, &store, StreamMode::Read));
    EXPECT_FALSE(OpenRecordStream(&stream, &store, StreamMode::Write));
    // A refused open must not leave the stream attached to the store.
    EXPECT_EQ(stream.store, nullptr);
    {
        velt::test::ArmedFaults armed(faultseam::Seam::Allocation, 1, false);
        EXPECT_FALSE(InitSpillStore(&store));
    }
    EXPECT_TRUE(IsSpillStoreEmpty(store));
    EXPECT_TRUE(FreeSpillStore(&store));
}

} // namespace
