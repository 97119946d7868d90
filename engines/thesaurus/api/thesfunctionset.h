// The Office thesaurus function set of synonymer.dll as its hosts see it: the records a host
// hands over, with their offsets pinned, the entry points with their ordinals, and the result
// codes. synonymer implements it; the thesaurus dialog and velthost bind it at run time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/thesaurus/api/thesresult.h"

// Written by ThesaurusVersion.
struct ThesaurusVersionData {
    char16_t* vendor;          // or none
    uint32_t interfaceVersion; // 0x03000000
    uint32_t engineVersion;    // 0x01000000
    uint32_t vendorNumber;     // 17
    int32_t vendorLength;      // characters of the vendor buffer
    uint32_t capabilities;     // bits 0x149 cleared, the others kept
    uint32_t reserved;
};
static_assert(sizeof(ThesaurusVersionData) == 32);
static_assert(offsetof(ThesaurusVersionData, interfaceVersion) == 8);
static_assert(offsetof(ThesaurusVersionData, vendorLength) == 20);
static_assert(offsetof(ThesaurusVersionData, capabilities) == 24);

// Read by ThesaurusOpenLex.
struct ThesaurusLexIn {
    const char16_t* path; // terminated, not empty
    uint32_t create;      // not read
    uint32_t type;        // 4
    uint16_t language;    // 1049, or 0xFFFF for any
    uint8_t reserved[6];
};
static_assert(sizeof(ThesaurusLexIn) == 24);
static_assert(offsetof(ThesaurusLexIn, type) == 12);
static_assert(offsetof(ThesaurusLexIn, language) == 16);

// Written by ThesaurusOpenLex.
struct ThesaurusLexOut {
    char16_t* vendor;     // or none
    uint64_t handle;      // 0xBADBAD
    int32_t vendorLength; // characters of the vendor buffer
    uint32_t version;     // 0x0C010101
    uint32_t readOnly;    // 1 when the host asked for 1049
    uint16_t language;    // 1049
    uint16_t reserved;
};
static_assert(sizeof(ThesaurusLexOut) == 32);
static_assert(offsetof(ThesaurusLexOut, vendorLength) == 16);
static_assert(offsetof(ThesaurusLexOut, readOnly) == 24);
static_assert(offsetof(ThesaurusLexOut, language) == 28);

// Read by ThesaurusCheck.
struct ThesaurusQuery {
    const char16_t* word;
    const uint64_t* handles;
    int32_t length;      // characters, at most 255
    int32_t handleCount; // 1
    int32_t selector;    // the meaning of mode 1
    uint32_t reserved;
};
static_assert(sizeof(ThesaurusQuery) == 32);
static_assert(offsetof(ThesaurusQuery, length) == 16);
static_assert(offsetof(ThesaurusQuery, selector) == 24);

namespace thesset {

inline constexpr uint32_t kInterfaceVersion = 0x03000000;
inline constexpr uint32_t kEngineVersion = 0x01000000;
inline constexpr uint32_t kVendorNumber = 17;
inline constexpr uint32_t kClearedCapabilities = 0x149;
inline constexpr uint64_t kLexHandle = 0xBADBAD;
inline constexpr uint32_t kDictionaryVersion = 0x0C010101;
inline constexpr uint32_t kDictionaryType = 4;
inline constexpr uint16_t kRussian = 1049;
inline constexpr uint16_t kAnyLanguage = 0xFFFF;
inline constexpr int32_t kWordMax = 255;
inline constexpr int32_t kWordBufferChars = 64;

// Result codes.
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kOutOfMemory = 1;
inline constexpr uint32_t kBadRecord = 2;
inline constexpr uint32_t kCannotOpen = 3;
inline constexpr uint32_t kNotSupported = 5;
inline constexpr uint32_t kNotFound = 7;
inline constexpr uint32_t kNotThesaurus = 131;
inline constexpr uint32_t kForeignId = 0x810002;
inline constexpr uint32_t kNoDictionary = 0x830002;
inline constexpr uint32_t kBadLanguage = 0x960003;

// Ordinals.
inline constexpr uint16_t kVersionOrdinal = 20;
inline constexpr uint16_t kInitOrdinal = 21;
inline constexpr uint16_t kTerminateOrdinal = 22;
inline constexpr uint16_t kOpenLexOrdinal = 23;
inline constexpr uint16_t kCloseLexOrdinal = 24;
inline constexpr uint16_t kSetOptionsOrdinal = 25;
inline constexpr uint16_t kGetOptionsOrdinal = 26;
inline constexpr uint16_t kCheckOrdinal = 27;
inline constexpr uint16_t kGetStringOrdinal = 28;

using VersionFn = uint32_t (*)(ThesaurusVersionData* data);
using InitFn = uint32_t (*)(void** id, const uint32_t* record);
using TerminateFn = uint32_t (*)(void* id);
using OpenLexFn = uint32_t (*)(void* id, const ThesaurusLexIn* in, ThesaurusLexOut* out);
using CloseLexFn = uint32_t (*)(void* id, uint64_t handle);
using OptionsFn = uint32_t (*)(void* id, void* options);
using CheckFn = uint32_t (*)(void* id, int32_t mode, const ThesaurusQuery* query,
                             ThesaurusResult* result);
using GetStringFn = const char16_t* (*)(void* id, uint32_t code);

} // namespace thesset
