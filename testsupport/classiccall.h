// One check through the speller's classic set as a host makes it: the text, the lists and a
// 256-byte string buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engines/speller/api/exports.h"

namespace velt::test {

// The special characters a host hands over.
inline const SpellSpecialChars kHostChars = {0,    '-',  0x1F,      0x1E,     0x97,
                                             0x96, 0x85, {0x0B, 0}, {0x0D, 0}};

struct ClassicCall {
    std::string text;
    std::vector<uint64_t> mains{1};
    std::vector<uint64_t> users;
    uint16_t state = 0;
    char strings[256] = {};
    uint8_t ratings[16] = {};
    SpellCheckResult result = {};

    uint16_t Run(uint64_t speller, uint16_t command, uint16_t size = 256,
                 uint16_t ratingsSize = 0) {
        SpellCheckInput input = {};
        input.textLength = static_cast<uint16_t>(text.size());
        input.mainCount = static_cast<uint16_t>(mains.size());
        input.userCount = static_cast<uint16_t>(users.size());
        input.state = state;
        input.text = text.data();
        input.mainList = mains.data();
        input.userList = users.empty() ? nullptr : users.data();
        result = {};
        result.strings = strings;
        result.size = size;
        result.ratings = ratingsSize ? ratings : nullptr;
        result.ratingsSize = ratingsSize;
        return SpellCheck(speller, command, &input, &result);
    }
    // The returned strings in order.
    std::vector<std::string> Strings() const {
        std::vector<std::string> out;
        for (size_t at = 0, i = 0; i < result.count && at < result.used; ++i) {
            out.emplace_back(strings + at);
            at += out.back().size() + 1;
        }
        return out;
    }
};

} // namespace velt::test
