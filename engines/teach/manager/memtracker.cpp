/*
 * Hands out payloads wrapped in a header and two guards, and checks both the address and the
 * guards when one comes back. Allocate enters the payload address in a hash table, links the block
 * at the end of a ring and fills it; Release looks the address up first, so it reads a block's
 * memory only when the table says the block is live. Ring, table, counters and sink are shared
 * between threads and guarded by lock_. Report, Find, Insert, Grow and Unlink take no lock
 * themselves and rely on the caller holding it.
 */
#include "engines/teach/manager/memtracker.h"

#include <cstdio>
#include <cstring>

namespace velt::teach {

namespace {

constexpr char kLeadGuard[] = "WKB>";
constexpr char kTrailGuard[] = "<WKB";
// The leading guard fills bytes 24 to 39 and so touches the payload at 40; with the 16 bytes after
// the payload that makes the 56 of kTrackedBlockOverhead.
constexpr size_t kGuardSize = 16;
constexpr size_t kLeadAt = 24;
constexpr size_t kAlignment = 16;

// The text repeated without its terminator, cut at the payload's end: whole copies of the text
// first, then the doubling copies of what is already written (a byte loop with a modulo per byte
// made every allocation several times slower).
void Fill(uint8_t* payload, size_t size, const char* text) {
    const size_t length = std::strlen(text);
    if (size <= length) {
        std::memcpy(payload, text, size);
        return;
    }
    std::memcpy(payload, text, length);
    size_t done = length;
    // Each copy starts at the payload's beginning and is no longer than what is already written,
    // so the ranges never overlap and the text stays in step. For 40 bytes of "Allocated" the
    // pieces are 9, 9, 18 and 4.
    while (done < size) {
        const size_t step = done < size - done ? done : size - done;
        std::memcpy(payload + done, payload, step);
        done += step;
    }
}

void WriteGuard(uint8_t* at, const char* pattern) {
    for (size_t i = 0; i < kGuardSize; i += 4)
        std::memcpy(at + i, pattern, 4);
}

bool GuardHolds(const uint8_t* at, const char* pattern) {
    for (size_t i = 0; i < kGuardSize; i += 4)
        if (std::memcmp(at + i, pattern, 4) != 0) return false;
    return true;
}

uint32_t SizeOf(const uint8_t* block) {
    uint32_t size;
    std::memcpy(&size, block, 4);
    return size;
}
uint8_t* NextOf(const uint8_t* block) {
    uint8_t* next;
    std::memcpy(&next, block + 8, sizeof next);
    return next;
}
uint8_t* PrevOf(const uint8_t* block) {
    uint8_t* prev;
    std::memcpy(&prev, block + 16, sizeof prev);
    return prev;
}
void SetNext(uint8_t* block, uint8_t* next) {
    std::memcpy(block + 8, &next, sizeof next);
}
void SetPrev(uint8_t* block, uint8_t* prev) {
    std::memcpy(block + 16, &prev, sizeof prev);
}

// Payload addresses are multiples of 16, so their low four bits tell nothing and are shifted out.
// The mixing matters because the table keeps only the low bits of the result.
size_t Hash(uintptr_t address) {
    uint64_t h = static_cast<uint64_t>(address) >> 4;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

} // namespace

CMemoryTracker::~CMemoryTracker() {
    if (slots_) heap_.release(slots_);
}

void* CMemoryTracker::Allocate(size_t size) {
    // The payload size is stored in 32 bits: larger requests are refused, never cut.
    if (size > UINT32_MAX - kTrackedBlockOverhead - kAlignment) return nullptr;
    uint8_t* raw = static_cast<uint8_t*>(heap_.allocate(size + kTrackedBlockOverhead + kAlignment));
    if (!raw) return nullptr;
    const uintptr_t payloadAt = reinterpret_cast<uintptr_t>(raw) + kTrackedBlockHeader;
    // A piece at a multiple of 16 gives 40 % 16 = 8 and a pad of 8; one that lies 8 bytes further
    // gives 0 and a pad of 16. The kAlignment bytes added to the request cover the largest pad.
    const size_t pad = kAlignment - payloadAt % kAlignment; // 1 .. 16, room for the pad byte
    uint8_t* block = raw + pad;
    block[-1] = static_cast<uint8_t>(pad);
    const uint32_t size32 = static_cast<uint32_t>(size);
    std::memcpy(block, &size32, 4);
    {
        std::lock_guard<TrackerLock> guard(lock_);
        const uint32_t serial = ++serial_;
        // Comes before the ring is touched, so when the table cannot grow only the serial and the
        // piece have to be given back.
        if (!Insert(reinterpret_cast<uintptr_t>(block + kTrackedBlockHeader), serial)) {
            --serial_;
            heap_.release(raw);
            return nullptr;
        }
        std::memcpy(block + 4, &serial, 4);
        if (!first_) {
            SetNext(block, block);
            SetPrev(block, block);
            first_ = block;
        } else {
            // Going in between the last block and first_ keeps the ring in serial order, with
            // first_ the oldest live block.
            uint8_t* last = PrevOf(first_);
            SetNext(block, first_);
            SetPrev(block, last);
            SetNext(last, block);
            SetPrev(first_, block);
        }
        ++liveCount_;
    }
    // No other operation reads the block before its payload address has been handed out.
    WriteGuard(block + kLeadAt, kLeadGuard);
    WriteGuard(block + kTrackedBlockHeader + size, kTrailGuard);
    Fill(block + kTrackedBlockHeader, size, "Allocated");
    return block + kTrackedBlockHeader;
}

void CMemoryTracker::Release(void* payload) {
    if (!payload) return;
    std::unique_lock<TrackerLock> guard(lock_);
    const uintptr_t address = reinterpret_cast<uintptr_t>(payload);
    // A released address still names its old serial here until Grow drops the entry; after that it
    // is reported as block 0.
    Slot* slot = Find(address);
    if (!slot || !slot->live) {
        // Not handed out, or taken back already: its memory may belong to anyone now.
        Report(slot ? slot->serial : 0, "already freed");
        return;
    }
    uint8_t* block = static_cast<uint8_t*>(payload) - kTrackedBlockHeader;
    uint32_t serial;
    std::memcpy(&serial, block + 4, 4);
    if (!GuardsIntact(block) || !NextOf(block) || !PrevOf(block)) {
        // The serial comes from the table, since a stray write may have reached the header too.
        // The block stays live and in the ring.
        Report(slot->serial, "corrupted");
        return;
    }
    Unlink(block);
    // Must precede the heap release: another thread may get the same address at once, and its
    // Insert sets this very slot live again.
    slot->live = false;
    --liveCount_;
    // Out of the ring and no longer live, the block is out of reach of other threads, so the fill
    // and the heap call need not hold them up.
    guard.unlock();
    const size_t size = SizeOf(block);
    Fill(block + kTrackedBlockHeader, size, "Freed");
    heap_.release(block - block[-1]);
}

void CMemoryTracker::ReportLeaks() {
    std::lock_guard<TrackerLock> guard(lock_);
    if (!first_) return;
    char line[kTrackerReportLine];
    std::snprintf(line, sizeof line, "[%s] Memory leak detected...\n", "Teach");
    if (sink_) sink_(line);
    uint8_t* block = first_;
    // A damaged block uses up one of the rounds without giving a line.
    for (int i = 0; i < kLeakReportBlocks; ++i) {
        uint32_t serial;
        std::memcpy(&serial, block + 4, 4);
        // A damaged block was reported when its release found it.
        if (GuardsIntact(block)) Report(serial, "not freed");
        block = NextOf(block);
        if (block == first_) break;
    }
}

size_t CMemoryTracker::LiveBlocks() {
    std::lock_guard<TrackerLock> guard(lock_);
    return liveCount_;
}

uint32_t CMemoryTracker::LastSerial() {
    std::lock_guard<TrackerLock> guard(lock_);
    return serial_;
}

void CMemoryTracker::SetSink(TrackerSink sink) {
    std::lock_guard<TrackerLock> guard(lock_);
    sink_ = sink;
}

void CMemoryTracker::Report(uint32_t serial, const char* what) {
    if (!sink_) return;
    char line[kTrackerReportLine];
    std::snprintf(line, sizeof line, "[%s] Block %ld %s.\n", "Teach", static_cast<long>(serial),
                  what);
    // Runs with lock_ held, and the lock is not recursive: a sink that allocates through this
    // tracker would spin forever.
    sink_(line);
}

bool CMemoryTracker::GuardsIntact(const uint8_t* block) {
    return GuardHolds(block + kLeadAt, kLeadGuard) &&
           GuardHolds(block + kTrackedBlockHeader + SizeOf(block), kTrailGuard);
}

void CMemoryTracker::Unlink(uint8_t* block) {
    uint8_t* next = NextOf(block);
    uint8_t* prev = PrevOf(block);
    if (next == block) {
        first_ = nullptr;
    } else {
        SetNext(prev, next);
        SetPrev(next, prev);
        if (first_ == block) first_ = next;
    }
    SetNext(block, nullptr);
    SetPrev(block, nullptr);
}

CMemoryTracker::Slot* CMemoryTracker::Find(uintptr_t address) {
    if (!slotCount_) return nullptr;
    // Ends only because Insert keeps at least half the slots empty. Released entries keep their
    // address, so they do not break a probe that passes over them.
    for (size_t i = Hash(address) & (slotCount_ - 1);; i = (i + 1) & (slotCount_ - 1)) {
        if (slots_[i].address == address) return &slots_[i];
        if (slots_[i].address == 0) return nullptr;
    }
}

bool CMemoryTracker::Insert(uintptr_t address, uint32_t serial) {
    // The C heap often gives a freed address out again; its old entry is revived and usedSlots_
    // stays as it was.
    if (Slot* known = Find(address)) {
        known->live = true;
        known->serial = serial;
        return true;
    }
    // At most half the slots in use, so every probe ends at an empty slot soon.
    if ((usedSlots_ + 1) * 2 > slotCount_ && !Grow()) return false;
    size_t i = Hash(address) & (slotCount_ - 1);
    while (slots_[i].address != 0)
        i = (i + 1) & (slotCount_ - 1);
    slots_[i] = {address, serial, true};
    ++usedSlots_;
    return true;
}

bool CMemoryTracker::Grow() {
    // Released entries are dropped on a rebuild; the table doubles only when the live ones need it.
    size_t count = slotCount_ ? slotCount_ : 256;
    // Leaves the table at most a quarter full, counting the block being added. With 128 live, 129
    // * 4 = 516 takes 256 slots to 1024; with 10 live the size stays 256 and only released entries
    // go.
    while ((liveCount_ + 1) * 4 > count)
        count *= 2;
    // Taken from heap_ and not with new, which may lead back into this tracker while lock_ is
    // held. The old table stays in place until the new one is filled, so a refusal changes
    // nothing.
    Slot* slots = static_cast<Slot*>(heap_.allocate(count * sizeof(Slot)));
    if (!slots) return false;
    std::memset(slots, 0, count * sizeof(Slot));
    size_t used = 0;
    for (size_t j = 0; j < slotCount_; ++j) {
        if (!slots_[j].address || !slots_[j].live) continue;
        size_t i = Hash(slots_[j].address) & (count - 1);
        while (slots[i].address != 0)
            i = (i + 1) & (count - 1);
        slots[i] = slots_[j];
        ++used;
    }
    if (slots_) heap_.release(slots_);
    slots_ = slots;
    slotCount_ = count;
    usedSlots_ = used;
    return true;
}

} // namespace velt::teach
