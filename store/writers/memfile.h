// A file object over bytes in memory, with the calls it received and faults to inject: stands in
// for a parent file, a copy target or a file handed to a private storage.
#pragma once

#include <cstdint>
#include <vector>

#include "store/container/file.h"

namespace velt::test {

class MemoryFile : public CVELT_IFile {
public:
    // A new object with one reference, owned by the caller.
    static MemoryFile* Make(std::vector<uint8_t> bytes = {});

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    uint32_t Seek(int32_t offset, int16_t origin) override;
    uint32_t GetSize() override;
    tagVELTErrorCode GetFileInfo(FileInfoRecord* record) override;

    std::vector<uint8_t> bytes;
    uint32_t position = 0;
    // The counts asked of Read and Write, in order.
    std::vector<int32_t> reads;
    std::vector<int32_t> writes;
    // Faults: Read answers -1 from this call on (counted from 0); Write writes at most this many
    // bytes; GetSize answers this instead of the real size.
    int failReadFrom = -1;
    int32_t writeLimit = -1;
    int64_t reportedSize = -1;

    explicit MemoryFile(std::vector<uint8_t> data) : bytes(std::move(data)) {}

protected:
    ~MemoryFile() = default;
};

} // namespace velt::test
