/*
 * Sums and searches the bytes of the mapped view by plain forward scans.
 */
#include "base/mappedfile.h"

#include <cstring>

uint32_t CMappedFile::PartialByteSum(uint32_t offset, uint32_t length) const {
    if (!view_ || offset >= size_) return 0;
    // Comparing with the remainder avoids 32-bit wrap: size 10, offset 8, length 5 ends at 10.
    const uint32_t end = length > size_ - offset ? size_ : offset + length;
    uint32_t sum = 0;
    for (uint32_t i = offset; i < end; ++i)
        sum += view_[i];
    return sum;
}

int64_t CMappedFile::Find(const uint8_t* bytes, uint32_t length, uint32_t from) const {
    if (!view_ || !bytes || length == 0 || length > size_) return -1;
    // Since length is 1 to size_, the last start cannot wrap; a larger from finds nothing.
    for (uint32_t i = from; i <= size_ - length; ++i)
        if (std::memcmp(view_ + i, bytes, length) == 0) return i;
    return -1;
}
