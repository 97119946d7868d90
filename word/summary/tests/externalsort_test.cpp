// The external sort against std::sort and std::map over random records that take many runs,
// with limits, a combining merge, run memory filled by its blocks, and failing file steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "testsupport/faultseam.h"
#include "word/summary/externalsort.h"
#include "word/summary/tests/storetestkit.h"

namespace {

using storekit::Bytes;
using storekit::operator+;
using storekit::Int;
using storekit::StoreGuard;
using storekit::Str;

// Records "sll": a key text and two ints; the order is the text, then the ints, so it is total.
int CompareSll(const uint8_t* left, const uint8_t* right) {
    const int text =
        std::strcmp(reinterpret_cast<const char*>(left), reinterpret_cast<const char*>(right));
    if (text != 0) return text;
    // The texts are equal here, so both pairs of ints start at the same distance from their
    // record's start, just after the text and its zero. That address need not be a multiple of
    // four, so the ints are loaded from bytes and not through an int pointer.
    const uint8_t* a = left + std::strlen(reinterpret_cast<const char*>(left)) + 1;
    const uint8_t* b = right + std::strlen(reinterpret_cast<const char*>(right)) + 1;
    for (int i = 0; i < 2; ++i) {
        const int32_t x = LoadInt32(a + 4 * i);
        const int32_t y = LoadInt32(b + 4 * i);
        // The ints are compared, not subtracted: the second one takes the whole int32_t range, and
        // 2000000000 minus -2000000000 would overflow and spoil the sign.
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
// Leaves the count out, so two "sl" records of one text are equal whatever their counts. AddCounts
// and the sort must agree on this equality, or a text would come out in several records.
int CompareText(const uint8_t* left, const uint8_t* right) {
    return std::strcmp(reinterpret_cast<const char*>(left), reinterpret_cast<const char*>(right));
}
const uint8_t* ReadSll(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "sll", length);
}
const uint8_t* ReadSl(RecordStream* stream, uint32_t* length) {
    return ReadRecord(stream, "sl", length);
}
bool WritePlain(RecordStream* stream, const uint8_t* record, uint32_t length) {
    return WriteBytes(stream, record, length);
}

// Combines "sl" records of one text by adding their counts.
bool AddCounts(RecordStream* out, const uint8_t* old, uint32_t oldLength, const SortedRun& run,
               uint32_t* position, MergeSide side, void* extra) {
    // The call counter is written without a null test, so a combining merge must be given an int
    // through the descriptor's last member.
    ++*static_cast<int*>(extra);
    // Without an old record the key is taken from the run. The pointer is fetched before the loop
    // moves the position, so it goes on naming the first record of the key.
    const uint8_t* key = side == MergeSide::RunOnly ? run.records[*position] : old;
    const size_t textLength = std::strlen(reinterpret_cast<const char*>(key));
    // The count is the last four bytes of an "sl" record, so it can be found from the end of the
    // old record without measuring its text.
    int32_t count = side == MergeSide::RunOnly ? 0 : LoadInt32(old + oldLength - 4);
    // Takes every record of the key from the run and leaves the position at the first other key.
    // An old record of 4 and run records of 2 and 3 give one record of 9. With OldOnly the run is
    // not touched and the old count goes out as it was.
    while (side != MergeSide::OldOnly && *position < run.count &&
           CompareText(run.records[*position], key) == 0) {
        count += LoadInt32(run.records[*position] + textLength + 1);
        ++*position;
    }
    return WriteBytes(out, key, uint32_t(textLength + 1)) && WriteInt32(out, count);
}

// A fixed seed gives the same records on each call, so a failure can be repeated. Texts of 1 to 12
// letters out of five often coincide, which makes the comparison go on to the ints; the first of
// them is only -3 to 3, so the second has to decide as well.
std::vector<Bytes> RandomSll(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Bytes> records;
    for (size_t i = 0; i < count; ++i) {
        std::string text(1 + random() % 12, 'a');
        for (char& c : text)
            c = static_cast<char>('a' + random() % 5);
        records.push_back(Str(text.c_str()) + Int(int32_t(random() % 7) - 3) +
                          Int(int32_t(random())));
    }
    return records;
}

// The reference answer; a limit of 0 means no limit. std::sort is not stable, but CompareSll finds
// two records equal only when all their bytes are equal, so the order among them cannot be seen.
std::vector<Bytes> Sorted(std::vector<Bytes> records, uint32_t limit) {
    std::sort(records.begin(), records.end(),
              [](const Bytes& a, const Bytes& b) { return CompareSll(a.data(), b.data()) < 0; });
    if (limit != 0 && records.size() > limit) records.resize(limit);
    return records;
}

// What one sort left behind. outputEmpty asks for more than a store without records: the store
// must also have no file name left.
struct SortRun {
    tagVELTErrorCode result;
    std::vector<Bytes> records;
    bool outputEmpty;
};

SortRun SortRecords(const std::vector<Bytes>& records, const char* format, RecordReader read,
                    RecordCompare compare, uint32_t limit, const SpillIo* io = nullptr,
                    bool combining = false, int* combines = nullptr) {
    StoreGuard input(io);
    StoreGuard output(io);
    // If the input cannot be set up, the run returns with this error and outputEmpty still false.
    // A test that expects a failed sort with an empty output therefore does not pass on a failure
    // that came before the sort.
    SortRun run{VELT_E_NOT_AVAILABLE, {}, false};
    if (!input.ok || !storekit::WriteAll(&input.store, records)) return run;
    const SortKeyDescriptor key{compare, read};
    const MergeDescriptor merge{
        combining, compare, read, WritePlain, nullptr, combining ? AddCounts : nullptr, combines};
    run.result = SortStore(&output.store, &input.store, key, merge, limit);
    run.outputEmpty = IsSpillStoreEmpty(output.store) && output.store.fileName[0] == '\0';
    // An empty output is not read back; the records then stay empty, and the tests compare that
    // with what they expect.
    if (run.result == VELT_OK && !run.outputEmpty) {
        EXPECT_TRUE(storekit::ReadAll(&output.store, format, 0, &run.records));
    }
    return run;
}

// The counts lie on both sides of one full run: 8191 records fill it and 8192 leave one for a
// second. The limits go from a single record up to 30001, which is more than the input has and
// must cut nothing.
TEST(ExternalSort, SortsLikeStdSortWithAndWithoutALimit) {
    struct Case {
        size_t count;
        uint32_t limit;
    };
    // 30000 records take four runs of 8191 and spill the input and the output to files.
    const Case cases[] = {{1, 0},     {100, 0},   {8191, 0},     {8192, 0},      {30000, 0},
                          {30000, 3}, {30000, 1}, {30000, 8191}, {30000, 30001}, {10000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " records, limit " + std::to_string(c.limit));
        // The seed depends on count and limit, so the cases with 30000 records do not all sort the
        // same data.
        const std::vector<Bytes> records = RandomSll(c.count, uint32_t(c.count + c.limit));
        const SortRun run = SortRecords(records, "sll", ReadSll, CompareSll, c.limit);
        ASSERT_EQ(run.result, VELT_OK);
        EXPECT_EQ(run.records, Sorted(records, c.limit));
    }
}

TEST(ExternalSort, GivesAnEmptyOutputForAnEmptyInput) {
    // A zeroed store and one that went through InitSpillStore both count as empty input, and both
    // must give VELT_OK and not an error.
    for (bool initialised : {false, true}) {
        SCOPED_TRACE(initialised ? "a store with nothing written" : "a store without memory");
        SpillStore input{};
        if (initialised) {
            ASSERT_TRUE(InitSpillStore(&input));
        }
        SpillStore output{};
        const SortKeyDescriptor key{CompareSll, ReadSll};
        const MergeDescriptor merge{false, CompareSll, ReadSll, WritePlain, nullptr, nullptr, {}};
        EXPECT_EQ(SortStore(&output, &input, key, merge, 0), VELT_OK);
        EXPECT_TRUE(IsSpillStoreEmpty(output));
        FreeSpillStore(&input);
    }
}

TEST(ExternalSort, FillsTheEightRunBlocksBeforeItStartsANewRun) {
    // Records of 40000 bytes: one a block, so eight make a run and 20 need three runs.
    std::vector<Bytes> records;
    for (int i = 0; i < 20; ++i) {
        // The text, its zero and the two ints make 39999 bytes. 7 and 20 have no common factor, so
        // the twenty letters are all different and come out of order: a, h, o, b and so on.
        std::string text(39990, char('a' + (i * 7) % 20));
        records.push_back(Str(text.c_str()) + Int(i) + Int(-i));
    }
    const SortRun run = SortRecords(records, "sll", ReadSll, CompareSll, 0);
    ASSERT_EQ(run.result, VELT_OK);
    EXPECT_EQ(run.records, Sorted(records, 0));
}

TEST(ExternalSort, CombiningMergeAddsTheCountsOfEqualKeysAcrossRuns) {
    std::mt19937 random(5);
    std::vector<Bytes> records;
    std::map<std::string, int32_t> expected;
    for (int i = 0; i < 40000; ++i) {
        // 40000 records over 3000 words give each word about 13 records, spread over the whole
        // input, so the full sum can only come from adding across runs.
        const std::string text = "w" + std::to_string(random() % 3000);
        const int32_t count = int32_t(random() % 4) + 1;
        records.push_back(Str(text.c_str()) + Int(count));
        expected[text] += count;
    }
    for (uint32_t limit : {0u, 10u}) {
        SCOPED_TRACE(limit);
        int combines = 0;
        const SortRun run =
            SortRecords(records, "sl", ReadSl, CompareText, limit, nullptr, true, &combines);
        ASSERT_EQ(run.result, VELT_OK);
        std::vector<Bytes> want;
        // std::map gives the words in the byte order that CompareText uses, so w10 comes before
        // w2. The limit counts combined words, and the ten that remain must carry their complete
        // sums.
        for (const auto& [text, count] : expected) {
            if (limit != 0 && want.size() == limit) break;
            want.push_back(Str(text.c_str()) + Int(count));
        }
        EXPECT_EQ(run.records, want);
        // Shows that the sums went through AddCounts; the value itself depends on how the merges
        // fall.
        EXPECT_GT(combines, 0);
    }
}

TEST(ExternalSort, FailsWithAnEmptyOutputWhenAFileStepFails) {
    const std::vector<Bytes> records = RandomSll(30000, 9);
    storekit::FaultyIo faulty;
    struct Case {
        const char* name;
        int failWriteAt;
        int failReadAt;
        bool shortWrite;
    };
    // The input's own writes come first (about seven); later ones are the merges'.
    const Case cases[] = {{"a short write of a merge", 12, 0, true},
                          {"a failed write of a merge", 20, 0, false},
                          {"a failed read of the input", 0, 3, false},
                          {"a failed read of an earlier result", 0, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One FaultyIo serves all cases, so each case starts by clearing what the one before it
        // set.
        faulty.Reset();
        faulty.failWriteAt = c.failWriteAt;
        faulty.failReadAt = c.failReadAt;
        faulty.shortWrite = c.shortWrite;
        // The input and output stores share this io, and the fault positions count steps from the
        // writing of the input on. Another record count or record size moves the steps, and the
        // numbers in the table may then hit something else than their names say.
        const SortRun run = SortRecords(records, "sll", ReadSll, CompareSll, 0, &faulty.io);
        EXPECT_EQ(run.result, VELT_E_NOT_AVAILABLE);
        EXPECT_TRUE(run.outputEmpty);
    }
}

TEST(ExternalSort, AnswersTheWholeSortOrAnErrorWhateverStepFails) {
    // 9000 records are more than one run holds, so the faults also reach the merge. The whole sort
    // is repeated for each fault point, so a larger count costs time many times over.
    const std::vector<Bytes> records = RandomSll(9000, 3);
    const std::vector<Bytes> sorted = Sorted(records, 0);
    for (const velt::test::FaultRun& mode : velt::test::kFaultModes) {
        SCOPED_TRACE(velt::test::FaultModeName(mode));
        velt::test::ForEachFaultPoint(
            mode.seam, mode.persistent, [&](const velt::test::FaultRun& run) {
                StoreGuard input;
                // The input is written anew for each fault point and before the faults are armed,
                // so only steps of SortStore can fail.
                ASSERT_TRUE(storekit::WriteAll(&input.store, records));
                SpillStore output{};
                const SortKeyDescriptor key{CompareSll, ReadSll};
                const MergeDescriptor merge{false,   CompareSll, ReadSll, WritePlain,
                                            nullptr, nullptr,    {}};
                tagVELTErrorCode result;
                {
                    // The inner braces end the faults before the output is read back; otherwise
                    // the check itself could fail.
                    velt::test::ArmedFaults armed(run.seam, run.failAt, run.persistent);
                    result = SortStore(&output, &input.store, key, merge, 0);
                }
                // Success is allowed although a step failed, but then the output must be complete.
                // A shortened or unordered result with VELT_OK is what this test rules out.
                if (result == VELT_OK) {
                    std::vector<Bytes> got;
                    EXPECT_TRUE(storekit::ReadAll(&output, "sll", 0, &got));
                    EXPECT_EQ(got, sorted);
                } else {
                    EXPECT_TRUE(result == VELT_E_NOT_AVAILABLE || result == VELT_E_OUT_OF_MEMORY)
                        << result;
                    EXPECT_TRUE(IsSpillStoreEmpty(output));
                    EXPECT_EQ(output.fileName[0], '\0');
                }
                FreeSpillStore(&output);
            });
    }
}

} // namespace
