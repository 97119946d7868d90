/*
 * Wraps LZO1X packing and unpacking of whole memory blocks behind bool results. Both directions go
 * through Ready first and write the caller's length only on success.
 */
#include "dictionaries/lzo/lzo.h"

#include <memory>
#include <new>

#ifdef VELT_MINILZO
#include <minilzo.h>
#else
#include <lzo/lzo1x.h>
#endif

namespace velt::lzo {

bool Ready() {
    // The outcome of the first call is kept, so a failed initialisation is not tried again.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

bool Decompress(const uint8_t* block, size_t blockSize, uint8_t* out, size_t* size) {
    if (!Ready() || !block || !out || !size) return false;
    // Holds the room in out on entry and the bytes written on return.
    lzo_uint length = *size;
    const int result =
        lzo1x_decompress_safe(block, static_cast<lzo_uint>(blockSize), out, &length, nullptr);
    if (result != LZO_E_OK) return false;
    *size = length;
    return true;
}

bool Compress(const uint8_t* data, size_t size, uint8_t* out, size_t* packed) {
    if (!Ready() || !data || !out || !packed) return false;
    // The compressor's dictionary: 64 KiB on the heap, not on the caller's stack.
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[LZO1X_1_MEM_COMPRESS]);
    if (!work) return false;
    // Output only: the compressor is not told the room in out.
    lzo_uint length = 0;
    const int result =
        lzo1x_1_compress(data, static_cast<lzo_uint>(size), out, &length, work.get());
    if (result != LZO_E_OK) return false;
    *packed = length;
    return true;
}

} // namespace velt::lzo
