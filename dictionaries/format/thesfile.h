// The thesaurus file's own parts beside its sub-dictionaries: the root section "ELLIPSIS",
// whose first 96 bytes carry the file's checksum, and the integrity relation the engine tests
// and the dictionary writer makes true.
//
// ELLIPSIS (96 bytes): the little-endian 32-bit value C at offset 80; every other byte is spare.
// The unsigned 32-bit sum S of all bytes of the file holds S == C + A or S == ~C + A (mod 2^32),
// A being kThesaurusChecksumAddend, a constant of the format.
#pragma once

#include <cstdint>

inline constexpr char kThesaurusChecksumSection[] = "ELLIPSIS";
inline constexpr int32_t kThesaurusChecksumSize = 96;
inline constexpr int32_t kThesaurusChecksumOffset = 80;
inline constexpr uint32_t kThesaurusChecksumAddend = 0x4E4C5654u; // "TVLN"

// The first bytes of a plain REFS section; any other start means the sections are packed.
inline constexpr char kPlainRefsSignature[] = "Tervalonic";
inline constexpr int32_t kPlainRefsSignatureSize = 10;
// The whole header a writer puts before the first REFS record, its NUL included.
inline constexpr char kRefsHeader[] = "Tervalonic additional information file.";
inline constexpr int32_t kRefsHeaderSize = 40;
static_assert(sizeof(kRefsHeader) == kRefsHeaderSize);

// Whether the file's byte sum and its checksum value agree.
constexpr bool ThesaurusChecksumHolds(uint32_t byteSum, uint32_t value) {
    return byteSum == value + kThesaurusChecksumAddend ||
           byteSum == static_cast<uint32_t>(~value) + kThesaurusChecksumAddend;
}
