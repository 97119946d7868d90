// The leak-tracking heap through a replaceable report sink and C heap: what each misuse reports,
// what it leaves, and that the ring survives threads allocating and freeing at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engines/teach/manager/memtracker.h"

using velt::teach::CMemoryTracker;
using velt::teach::TrackerHeap;

namespace {

std::vector<std::string> g_lines;
// Has no lock of its own: the tracker calls its sink with its lock held, so lines from several
// threads still arrive one at a time.
void Collect(const char* line) {
    g_lines.emplace_back(line);
}

int g_failAfter = -1; // allocations left before the heap refuses; -1 never
// Counts down to the refusal: with g_failAfter at 1 the next call succeeds and the one after it
// gets nullptr, until a test sets the counter again.
void* CountingAllocate(size_t size) {
    if (g_failAfter == 0) return nullptr;
    if (g_failAfter > 0) --g_failAfter;
    return std::malloc(size);
}
constexpr TrackerHeap kHeap = {&CountingAllocate, &std::free};

class Tracker : public ::testing::Test {
protected:
    // The tracker is new for each test, so serials start at 1, but the two globals outlive it and
    // have to be reset.
    void SetUp() override {
        g_lines.clear();
        g_failAfter = -1;
    }
    CMemoryTracker tracker{&Collect, kHeap};
};

// Repeats the format of CMemoryTracker::Report, so a change of wording there has to be made here
// too.
std::string Line(uint32_t serial, const char* what) {
    return "[Teach] Block " + std::to_string(serial) + " " + what + ".\n";
}

TEST_F(Tracker, APayloadIsFilledGuardedAlignedAndGivenBack) {
    auto* payload = static_cast<uint8_t*>(tracker.Allocate(12));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(payload) % 16, 0u);
    // Twelve bytes take the nine of "Allocated" and the first three of its next copy.
    EXPECT_EQ(std::memcmp(payload, "AllocatedAll", 12), 0);
    EXPECT_EQ(std::memcmp(payload - 16, "WKB>WKB>WKB>WKB>", 16), 0);
    EXPECT_EQ(std::memcmp(payload + 12, "<WKB<WKB<WKB<WKB", 16), 0);
    uint32_t size = 0, serial = 0;
    // The header starts 40 bytes before the payload: the size comes first and the serial 4 bytes
    // later.
    std::memcpy(&size, payload - 40, 4);
    std::memcpy(&serial, payload - 36, 4);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(serial, 1u);
    tracker.Release(payload);
    EXPECT_EQ(tracker.LiveBlocks(), 0u);
    tracker.ReportLeaks();
    EXPECT_TRUE(g_lines.empty());
}

// Each misuse, the line it gives and the blocks it leaves live.
TEST_F(Tracker, MisusesAreReportedAndTheBlockIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(CMemoryTracker&, uint8_t*)> misuse;
        std::vector<std::string> lines;
        // Counts the block allocated before the misused one as well, so 2 means that the tracker
        // refused the release and 1 that the first of two releases went through.
        size_t liveAfter;
        // Mends the damage so that the test gives the block back.
        std::function<void(CMemoryTracker&, uint8_t*)> mend;
    };
    const auto none = [](CMemoryTracker&, uint8_t*) {};
    const Case cases[] = {
        {"double free",
         [](CMemoryTracker& t, uint8_t* p) {
             t.Release(p);
             // The entry is still in the table but no longer live, so the report can name serial 2
             // without reading the freed block.
             t.Release(p);
         },
         {Line(2, "already freed")},
         1,
         none},
        {"one byte past",
         [](CMemoryTracker& t, uint8_t* p) {
             // The payload has 8 bytes, so index 8 is the first byte of the trailing guard,
             // normally '<'.
             p[8] = 'x';
             t.Release(p);
         },
         {Line(2, "corrupted")},
         2,
         [](CMemoryTracker& t, uint8_t* p) {
             p[8] = '<';
             t.Release(p);
         }},
        {"one byte before",
         [](CMemoryTracker& t, uint8_t* p) {
             // The last byte of the leading guard, normally '>'.
             p[-1] = 'x';
             t.Release(p);
         },
         {Line(2, "corrupted")},
         2,
         [](CMemoryTracker& t, uint8_t* p) {
             p[-1] = '>';
             t.Release(p);
         }},
        {"never handed out",
         [](CMemoryTracker& t, uint8_t* p) { t.Release(p + 16); },
         {Line(0, "already freed")},
         2,
         [](CMemoryTracker& t, uint8_t* p) { t.Release(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        CMemoryTracker local(&Collect, kHeap);
        // Takes serial 1, which makes the misused block number 2 in the expected lines. The
        // address 16 bytes into that block was never entered in the table, hence serial 0 in the
        // last case.
        void* before = local.Allocate(3);
        auto* payload = static_cast<uint8_t*>(local.Allocate(8));
        c.misuse(local, payload);
        EXPECT_EQ(g_lines, c.lines);
        EXPECT_EQ(local.LiveBlocks(), c.liveAfter);
        // The ring still holds: the other block is released soundly.
        g_lines.clear();
        // Unlinking this block rewrites the links of its neighbour, so it also shows that the
        // refused release left the ring whole.
        local.Release(before);
        EXPECT_TRUE(g_lines.empty());
        EXPECT_EQ(local.LiveBlocks(), c.liveAfter - 1);
        c.mend(local, payload);
        EXPECT_EQ(local.LiveBlocks(), 0u);
    }
}

TEST_F(Tracker, SevenLeaksGiveTheLeakLineAndFiveBlocks) {
    // Takes serial 1 and is given back, so the leaks are 2 to 8 and the report has to start at the
    // second block. Blocks 7 and 8 fall beyond kLeakReportBlocks and give no line.
    void* freed = tracker.Allocate(4);
    std::vector<void*> leaked;
    for (int i = 0; i < 7; ++i)
        leaked.push_back(tracker.Allocate(20));
    tracker.Release(freed);
    tracker.ReportLeaks();
    const std::vector<std::string> expected = {"[Teach] Memory leak detected...\n",
                                               Line(2, "not freed"),
                                               Line(3, "not freed"),
                                               Line(4, "not freed"),
                                               Line(5, "not freed"),
                                               Line(6, "not freed")};
    EXPECT_EQ(g_lines, expected);
    // Leaked blocks stay allocated (their payloads are still the caller's).
    EXPECT_EQ(tracker.LiveBlocks(), 7u);
    for (void* p : leaked)
        tracker.Release(p);
}

TEST_F(Tracker, ADamagedLeakIsNotReportedTwice) {
    auto* damaged = static_cast<uint8_t*>(tracker.Allocate(4));
    void* sound = tracker.Allocate(4);
    // Overwrites the first byte of the trailing guard, so the release below is refused and the
    // block stays in the ring for ReportLeaks to pass over.
    damaged[4] = 0;
    tracker.Release(damaged);
    tracker.ReportLeaks();
    const std::vector<std::string> expected = {
        Line(1, "corrupted"), "[Teach] Memory leak detected...\n", Line(2, "not freed")};
    EXPECT_EQ(g_lines, expected);
    tracker.Release(sound);
    // With the guard mended the same address can be released, because the refusal left its entry
    // live.
    damaged[4] = '<';
    tracker.Release(damaged);
}

TEST_F(Tracker, SizeZeroGivesAnEmptyTrackedBlock) {
    void* a = tracker.Allocate(0);
    void* b = tracker.Allocate(0);
    ASSERT_NE(a, nullptr);
    // Even without payload bytes each block has its own header and guards, so the two addresses
    // differ.
    EXPECT_NE(a, b);
    EXPECT_EQ(tracker.LiveBlocks(), 2u);
    tracker.Release(a);
    tracker.Release(b);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(Tracker, AFailingCHeapGivesNoneAndKeepsTheRing) {
    void* kept = tracker.Allocate(8); // the block and the address table
    g_failAfter = 0;
    EXPECT_EQ(tracker.Allocate(8), nullptr);
    // The refused request took no number.
    EXPECT_EQ(tracker.LastSerial(), 1u);
    // An oversized request is refused before the heap is asked.
    g_failAfter = -1;
    // Adding the 72 bytes of overhead and alignment would wrap this size round to 63, so the limit
    // has to be checked before the sum is made.
    EXPECT_EQ(tracker.Allocate(SIZE_MAX - 8), nullptr);
    // The address table grows at its 129th entry: a heap that refuses then fails the request.
    std::vector<void*> blocks;
    // With the first block this makes 128 entries in 256 slots, exactly the half that Insert
    // allows; one more gives 129 * 2 = 258 and calls for Grow.
    for (int i = 0; i < 127; ++i)
        blocks.push_back(tracker.Allocate(1));
    g_failAfter = 1; // the block itself, then the table
    EXPECT_EQ(tracker.Allocate(1), nullptr);
    // The block whose entry found no room went back to the heap and was not counted.
    EXPECT_EQ(tracker.LiveBlocks(), 128u);
    g_failAfter = -1;
    for (void* p : blocks)
        tracker.Release(p);
    tracker.Release(kept);
    EXPECT_EQ(tracker.LiveBlocks(), 0u);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(Tracker, EightThreadsLeaveTheRingEmpty) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run.
        threads.emplace_back([this, t] {
            std::vector<void*> mine;
            for (int i = 0; i < 3000; ++i) {
                mine.push_back(tracker.Allocate(static_cast<size_t>((i * 7 + t) % 100)));
                // Every third round gives back the oldest block, so releases mix with the
                // allocations of other threads; each thread still holds 2000 blocks when its loop
                // ends.
                if (i % 3 == 2) {
                    tracker.Release(mine.front());
                    mine.erase(mine.begin());
                }
            }
            for (void* p : mine)
                tracker.Release(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tracker.LiveBlocks(), 0u);
    // An exact total shows that no two threads took the same serial and that no request failed.
    EXPECT_EQ(tracker.LastSerial(), 8u * 3000u);
    tracker.ReportLeaks();
    EXPECT_TRUE(g_lines.empty());
}

} // namespace
