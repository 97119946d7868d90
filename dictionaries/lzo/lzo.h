// LZO1X blocks of packed dictionary sections: the safe decompressor the readers use, and the
// LZO1X-1 compressor the dictionary and test writers pack with. Both check the library's
// initialisation first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velt::lzo {

// The library answers its initialisation check (once per process).
bool Ready();

// Unpacks the block into out[0, *size); *size becomes the unpacked length. False for a damaged
// block, one that does not fit, or a library that is not ready.
bool Decompress(const uint8_t* block, size_t blockSize, uint8_t* out, size_t* size);

// The room a packed block of `size` bytes may need at most.
constexpr size_t PackedBound(size_t size) {
    return size + size / 16 + 64 + 3;
}

// Packs data[0, size) into out (PackedBound(size) bytes); *packed becomes the block's length.
bool Compress(const uint8_t* data, size_t size, uint8_t* out, size_t* packed);

} // namespace velt::lzo
