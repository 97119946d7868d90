/*
 * Keeps the items in one malloc block, which Allocate, Resize and Free refuse to touch while
 * locks_ is nonzero.
 */
#include "engines/speller/workbuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
bool SizeFits(uint64_t count, uint64_t itemSize) {
    // Dividing avoids overflow in count * itemSize; the constructor turns an item size of 0 into
    // 1, so the divisor is nonzero.
    return count <= std::numeric_limits<size_t>::max() / itemSize;
}
} // namespace

CWorkBuffer::~CWorkBuffer() {
    std::free(data_);
}

int CWorkBuffer::Allocate(uint64_t count) {
    if (locks_) return 0;
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    if (count == 0) return 1;
    if (!SizeFits(count, itemSize_)) return 0;
    data_ = std::malloc(static_cast<size_t>(count * itemSize_));
    if (!data_) return 0;
    capacity_ = count;
    return 1;
}

int CWorkBuffer::Resize(uint64_t count) {
    if (locks_) return 0;
    if (count == 0) return Free();
    if (!SizeFits(count, itemSize_)) return 0;
    void* grown = std::malloc(static_cast<size_t>(count * itemSize_));
    if (!grown) return 0;
    // Going from 8 items to 3 copies 3; from an empty buffer kept is 0, and the null data_ is not
    // read.
    const uint64_t kept = count < capacity_ ? count : capacity_;
    if (kept) std::memcpy(grown, data_, static_cast<size_t>(kept * itemSize_));
    std::free(data_);
    data_ = grown;
    capacity_ = count;
    return 1;
}

int CWorkBuffer::Free() {
    if (locks_) return 0;
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return 1;
}

void* CWorkBuffer::Lock() {
    if (counting_) ++locks_;
    return data_;
}

int CWorkBuffer::Unlock() {
    // An extra Unlock leaves the count at 0; wrapping round would make the buffer look locked.
    if (counting_ && locks_) --locks_;
    return locks_ ? 1 : 0;
}
