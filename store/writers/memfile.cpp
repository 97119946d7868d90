/*
 * Acts as a growable file in a byte vector whose calls can be inspected and made to fail. Read,
 * Write and Seek share one position, and a Read or Write passes the fault seam before it is
 * recorded or moves bytes. A call failed by the seam therefore leaves no entry in reads or writes.
 */
#include "store/writers/memfile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/faultseam.h"

namespace velt::test {

MemoryFile* MemoryFile::Make(std::vector<uint8_t> data) {
    return new VeltObject<MemoryFile>(std::move(data));
}

int32_t MemoryFile::Read(void* buffer, int32_t count) {
    const int call = static_cast<int>(reads.size());
    // Like a file on disk, it takes part in the file seam, and memory it cannot get is a
    // failed read.
    if (faultseam::Hit(faultseam::Seam::File)) return -1;
    try {
        reads.push_back(count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // A call's number is the length of reads before it was recorded, so failReadFrom = 0 fails the
    // first recorded read.
    if (count < 0 || (failReadFrom >= 0 && call >= failReadFrom)) return -1;
    // Seek may have gone past the end; returning here also keeps the subtraction below from
    // wrapping.
    if (position >= bytes.size()) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(count), bytes.size() - position);
    std::memcpy(buffer, bytes.data() + position, n);
    position += static_cast<uint32_t>(n);
    return static_cast<int32_t>(n);
}

int32_t MemoryFile::Write(const void* buffer, int32_t count) {
    if (faultseam::Hit(faultseam::Seam::File)) return -1;
    const int32_t n = writeLimit >= 0 ? std::min(count, writeLimit) : count;
    try {
        writes.push_back(count);
        // A write past the end fills the gap with zeros; a negative count must not reach the
        // size_t cast.
        if (count >= 0 && bytes.size() < position + static_cast<size_t>(n))
            bytes.resize(position + n);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (count < 0) return -1;
    if (n) std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(n));
    position += static_cast<uint32_t>(n);
    return n;
}

uint32_t MemoryFile::Seek(int32_t offset, int16_t origin) {
    int64_t base = 0;
    if (origin == 1) base = position;
    if (origin == 2) base = static_cast<int64_t>(bytes.size());
    const int64_t target = base + offset;
    // A refused seek keeps the old position.
    if (target < 0 || target > 0x7FFFFFFF) return kFileFailure;
    position = static_cast<uint32_t>(target);
    return position;
}

uint32_t MemoryFile::GetSize() {
    return reportedSize >= 0 ? static_cast<uint32_t>(reportedSize)
                             : static_cast<uint32_t>(bytes.size());
}

tagVELTErrorCode MemoryFile::GetFileInfo(FileInfoRecord*) {
    return VELT_E_NOT_SUPPORTED;
}

} // namespace velt::test
