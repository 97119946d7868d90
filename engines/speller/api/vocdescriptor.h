// The user-dictionary descriptor that crosses library boundaries: a caller's description of a
// dictionary file. Its texts belong to the caller; a receiver copies at most 48 bytes, and no
// more than the size field says.
//
// It lives in its own namespace: the store's tagVocDescriptor is the descriptor inside a
// vocabulary file, a different record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velt {

// Dictionary types of the descriptor.
inline constexpr uint32_t kVocTypeFromFile = 0;
inline constexpr uint32_t kVocTypeMorphological = 1;
inline constexpr uint32_t kVocTypeWordList = 2;
// Descriptor flags.
inline constexpr uint32_t kVocBuiltByEngine = 0x1;
inline constexpr uint32_t kVocMayTeach = 0x2;

struct tagVocDescriptor {
    uint32_t size; // 48
    uint32_t reserved;
    const char* path;
    const char* name;
    const char16_t* pathW;
    const char16_t* nameW;
    uint32_t type;
    uint32_t flags;
};
static_assert(sizeof(tagVocDescriptor) == 48);
static_assert(offsetof(tagVocDescriptor, path) == 8);
static_assert(offsetof(tagVocDescriptor, name) == 16);
static_assert(offsetof(tagVocDescriptor, pathW) == 24);
static_assert(offsetof(tagVocDescriptor, nameW) == 32);
static_assert(offsetof(tagVocDescriptor, type) == 40);
static_assert(offsetof(tagVocDescriptor, flags) == 44);

// Copies at most 48 bytes of the caller's record, no more than its size field says; the rest of
// the copy is zero. False for none or a size below the size field itself.
bool CopyVocDescriptor(const tagVocDescriptor* source, tagVocDescriptor* copy);

} // namespace velt
