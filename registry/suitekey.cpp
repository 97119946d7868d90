/*
 * Joins registry key levels into caller buffers and formats the decimal language level and the
 * product tool part, emptying the output when a result is refused.
 */
#include "registry/suitekey.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/suitekey.h"

char* BuildSuiteKey(char* out, uint32_t size, const char* product, const char* languageText,
                    const char* part1, const char* part2) {
    const std::string key = SuiteKey({product, languageText, part1, part2});
    // size counts the terminator, so a key of exactly size characters is already refused; with
    // size 0 not even the emptying may write.
    if (key.size() >= size) {
        if (size > 0) out[0] = 0;
        return nullptr;
    }
    std::memcpy(out, key.c_str(), key.size() + 1);
    return out;
}

void FormatSuiteLanguage(uint16_t language, char (&out)[8]) {
    if (language == 0) {
        out[0] = 0;
        return;
    }
    std::snprintf(out, sizeof out, "%u", static_cast<unsigned>(language));
}

bool FormatProductToolPart(char (&out)[kRegistryKeySize], const char* host, const char* version,
                           const char* tool, uint16_t language) {
    if (!host || !version || !tool) {
        out[0] = 0;
        return false;
    }
    const int length = std::snprintf(out, sizeof out, "Products\\%s\\%s\\%s\\%u", host, version,
                                     tool, static_cast<unsigned>(language));
    // snprintf answers the length it wanted, so 260 or more means a cut text.
    if (length < 0 || static_cast<uint32_t>(length) >= sizeof out) {
        out[0] = 0;
        return false;
    }
    return true;
}
