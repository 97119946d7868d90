// The grammar dictionary's whole-file check: a root section "GRAMSEAL" beside the sections the
// grammar layer reads, which none of them looks at, so the format stays as it was. The builder
// writes it last; the open refuses a file whose bytes do not agree with it, so that a flipped
// bit, a zeroed block or a cut anywhere (also inside sections that carry no check byte of their
// own, such as the vocabularies and the pattern sections) never yields findings.
//
// GRAMSEAL (8 bytes, little-endian):
//   0  u32  the file's size in bytes
//   4  u32  CRC-32 (IEEE 802.3, reflected, as zlib's) of the whole file with these 8 bytes zero
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr char kGramSealSection[] = "GRAMSEAL";
inline constexpr uint32_t kGramSealSize = 8;

namespace gramseal {

inline constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();

// Continues a CRC-32 over the bytes: start with 0, feed the pieces in order.
inline uint32_t Crc32(uint32_t crc, const uint8_t* bytes, size_t count) {
    crc = ~crc;
    for (size_t i = 0; i < count; ++i)
        crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace gramseal
