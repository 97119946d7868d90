// A growable buffer of fixed-size items that a caller may lock while it works on the memory:
// while any lock is held the data pointer does not move (Allocate and Resize are refused).
#pragma once

#include <cstdint>

class CWorkBuffer {
public:
    explicit CWorkBuffer(uint64_t itemSize = 1, bool counting = true)
        : counting_(counting), itemSize_(itemSize ? itemSize : 1) {}
    ~CWorkBuffer();
    CWorkBuffer(const CWorkBuffer&) = delete;
    CWorkBuffer& operator=(const CWorkBuffer&) = delete;

    // Frees the data, then takes room for count items (contents undefined). 0 while locked or
    // out of memory (the buffer then empty); count 0 gives an empty buffer and 1.
    int Allocate(uint64_t count);
    // Keeps the first min(count, capacity) items; 0 while locked or out of memory (the old
    // data stays). Count 0 frees.
    int Resize(uint64_t count);
    // Grows to at least count items keeping the contents; 1 when it holds them.
    int Reserve(uint64_t count) { return count <= capacity_ ? 1 : Resize(count); }
    int Free();
    uint64_t GetCapacity() const { return capacity_; }
    // With counting: one lock more. The data pointer either way.
    void* Lock();
    // With counting: one lock less; 1 while locks remain.
    int Unlock();
    int IsLocked() const { return locks_ != 0 ? 1 : 0; }
    // The data without a lock, for callers that do not resize while they use it.
    void* Data() const { return data_; }

private:
    bool counting_;
    uint64_t locks_ = 0;
    void* data_ = nullptr;
    uint64_t itemSize_;
    uint64_t capacity_ = 0;
};
