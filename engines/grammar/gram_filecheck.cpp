#include "engines/grammar/gram_filecheck.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/component.h"
#include "base/files.h"
#include "engines/grammar/api/gramseal.h"
#include "store/container/section.h"
#include "store/container/storage.h"

namespace velt::gram {
namespace {

constexpr uint32_t kReadMode = 0x28000;
constexpr int32_t kChunk = 1 << 16;
// Sections written with the container's check byte that the layer's own readers do not check.
constexpr const char* kCheckByteSections[] = {"CLSALT"};

// The file's bytes against the seal at byte `at`: its size and the CRC with the seal zero.
tagVELTErrorCode SealHolds(const char* path, uint32_t at) {
    std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunk]);
    if (!chunk) return VELT_E_OUT_OF_MEMORY;
    const FileHandle file = OpenFileHandleA(path, kReadMode);
    if (!IsValidFileHandle(file)) return VELT_E_READ_WRITE;
    const uint32_t size = GetFileSizeOfHandle(file);
    if (size == kFileFailure) {
        (void)CloseFileHandle(file); // read only: nothing to lose on a failed close
        return VELT_E_READ_WRITE;
    }
    uint8_t seal[kGramSealSize] = {};
    uint32_t crc = 0, done = 0;
    tagVELTErrorCode result = VELT_OK;
    while (done < size) {
        const int32_t want = size - done < static_cast<uint32_t>(kChunk)
                                 ? static_cast<int32_t>(size - done)
                                 : kChunk;
        if (ReadFileHandle(file, chunk.get(), want) != want) {
            result = VELT_E_READ_WRITE;
            break;
        }
        // The seal's bytes are kept aside and counted as zero.
        for (uint32_t i = 0; i < kGramSealSize; ++i) {
            const uint64_t byte = static_cast<uint64_t>(at) + i;
            if (byte >= done && byte < static_cast<uint64_t>(done) + want) {
                seal[i] = chunk[byte - done];
                chunk[byte - done] = 0;
            }
        }
        crc = gramseal::Crc32(crc, chunk.get(), static_cast<size_t>(want));
        done += static_cast<uint32_t>(want);
    }
    (void)CloseFileHandle(file); // read only: nothing to lose on a failed close
    if (result != VELT_OK) return result;
    uint32_t storedSize = 0, storedCrc = 0;
    std::memcpy(&storedSize, seal, 4);
    std::memcpy(&storedCrc, seal + 4, 4);
    return storedSize == size && storedCrc == crc ? VELT_OK : VELT_E_BAD_FILE;
}

} // namespace

tagVELTErrorCode CheckGrammarDictionaryFile(const char* path) {
    CVELT_IStorage* storage = nullptr;
    tagVELTErrorCode result = OpenFileStorage(path, &storage, kReadMode);
    if (result != VELT_OK || !storage) {
        ReleaseAndClear(&storage);
        return result != VELT_OK ? result : VELT_E_NOT_AVAILABLE;
    }
    FileInfoRecord seal = {};
    result = storage->GetFileInfo(kGramSealSection, &seal, nullptr);
    if (result == VELT_E_NOT_FOUND || (result == VELT_OK && seal.size != kGramSealSize))
        result = VELT_E_BAD_FILE;
    for (const char* name : kCheckByteSections) {
        if (result != VELT_OK) break;
        if (storage->GetFileInfo(name, nullptr, nullptr) != VELT_OK) continue; // not in this file
        void* block = nullptr;
        uint32_t size = 0;
        result = ReadStorageFile(storage, name, true, &block, &size);
        FreeSectionBlock(block);
    }
    ReleaseAndClear(&storage);
    if (result != VELT_OK) return result;
    return SealHolds(path, seal.offset);
}

} // namespace velt::gram
