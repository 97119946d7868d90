// What the host harnesses of the word operations hand spellcore.dll: the check input and result,
// the main dictionary's record, the start block, and the special characters of a Russian or
// English host.
#pragma once

#include <cstdint>

#include "testsupport/winepath.h"

struct HostWordCheckInput {
    uint16_t length, mains, users, state;
    const char* text;
    const uint64_t* mainList;
    const uint64_t* userList;
};
struct HostWordCheckResult {
    uint16_t position, length, status, count, used, size;
    char* strings;
    uint8_t* ratings;
    uint16_t ratingsSize;
};
struct HostWordMdr {
    uint64_t handle;
    uint16_t language;
    uint64_t exclusion;
};
struct HostWordStart {
    uint32_t size, flags;
    uint64_t module;
    const char* firstPath;
    const char* secondPath;
    uint32_t value;
};

inline constexpr uint8_t kHostSpecialChars[11] = {0,    '-',  0x1F, 0x1E, 0x97, 0x96,
                                                  0x85, 0x0B, 0,    0x0D, 0};
