// The leak-tracking heap of the teach library. Every block of the library's own code is one piece
// of the C heap laid out as below; the ring of live blocks lets the unload report name what was
// never freed, and the guards show writes past either end of a payload.
//
//   offset  size  content
//   0       4     requested payload size (u32)
//   4       4     serial number (u32), 1 for the first block
//   8       8     next block in the ring
//   16      8     previous block in the ring
//   24      16    leading guard: "WKB>" four times
//   40      size  payload (the address handed out)
//   40+size 16    trailing guard: "<WKB" four times
//
// The block starts 8 or 16 bytes into its C heap piece (the byte before it holds which), so that
// every payload keeps the 16-byte alignment operator new promises.
//
// The tracker keeps the set of live payload addresses in memory of its own on the C heap, so a
// release of an address it did not hand out (or already took back) is reported without reading
// that address's memory. It is constant-initialised: the library's first allocation may come
// before any constructor of the library has run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <thread>

namespace velt::teach {

inline constexpr size_t kTrackedBlockHeader = 40;
inline constexpr size_t kTrackedBlockOverhead = 56;
inline constexpr size_t kTrackerReportLine = 512; // with the terminator
inline constexpr int kLeakReportBlocks = 5;

// Where the report lines go (the debugger output in the library).
using TrackerSink = void (*)(const char* line);
// The C heap under the tracker (replaceable for tests of a failing heap).
struct TrackerHeap {
    void* (*allocate)(size_t size);
    void (*release)(void* memory);
};

// A lock that needs no construction at run time (the system's lock objects cannot be made
// constant on every platform): a flag taken by exchange, yielding while another thread holds it.
class TrackerLock {
public:
    constexpr TrackerLock() = default;
    void lock() {
        while (taken_.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { taken_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> taken_{false};
};

class CMemoryTracker {
public:
    constexpr CMemoryTracker(TrackerSink sink, TrackerHeap heap) : sink_(sink), heap_(heap) {}
    // Gives back the address table; blocks still live stay allocated.
    ~CMemoryTracker();
    CMemoryTracker(const CMemoryTracker&) = delete;
    CMemoryTracker& operator=(const CMemoryTracker&) = delete;

    // A payload of the size (0 gives an empty tracked block), or none when the heap refuses.
    void* Allocate(size_t size);
    // None does nothing. A block with a damaged guard is reported "corrupted" and an address not
    // live is reported "already freed"; either is left alone.
    void Release(void* payload);
    // With live blocks: the leak line and up to five "not freed" lines, from the first block on.
    // Leaked blocks stay allocated.
    void ReportLeaks();

    size_t LiveBlocks();
    uint32_t LastSerial();
    void SetSink(TrackerSink sink);

private:
    struct Slot {
        uintptr_t address; // 0 empty
        uint32_t serial;
        bool live; // false: a released address, kept to name it in a later report
    };

    void Report(uint32_t serial, const char* what);
    Slot* Find(uintptr_t address);
    bool Insert(uintptr_t address, uint32_t serial);
    bool Grow();
    static bool GuardsIntact(const uint8_t* block);
    void Unlink(uint8_t* block);

    TrackerLock lock_;
    TrackerSink sink_;
    TrackerHeap heap_;
    uint32_t serial_ = 0;
    uint8_t* first_ = nullptr;
    size_t liveCount_ = 0;
    Slot* slots_ = nullptr;
    size_t slotCount_ = 0; // a power of two, or 0
    size_t usedSlots_ = 0; // live and released entries
};

} // namespace velt::teach
