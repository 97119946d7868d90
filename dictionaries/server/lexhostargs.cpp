/*
 * Looks for a registration switch by trying the table's names after each "-" or "/", even one
 * inside a token, and returns at the first whole match.
 */
#include "dictionaries/server/lexhostargs.h"

#include <cstddef>

namespace {

struct SwitchName {
    const char* name;
    LexhostSwitch value;
};

constexpr SwitchName kSwitches[] = {
    {"RegServer", LexhostSwitch::RegServer},
    {"UnregServer", LexhostSwitch::UnregServer},
    {"RegServerPerUser", LexhostSwitch::RegServerPerUser},
    {"UnregServerPerUser", LexhostSwitch::UnregServerPerUser},
};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsToken(char c) {
    return c == 0 || c == ' ' || c == '\t';
}

// True when the token at text is the name, whole.
bool IsToken(const char* text, const char* name) {
    size_t i = 0;
    // The text's final zero matches no letter of a name, so the comparison stops there.
    for (; name[i]; ++i)
        if (Lower(text[i]) != Lower(name[i])) return false;
    // "RegServerPerUser" fails against "RegServer" because "P" follows the nine letters, so the
    // table's order does not matter.
    return EndsToken(text[i]);
}

} // namespace

LexhostSwitch ScanLexhostSwitches(const char* commandLine) {
    if (!commandLine) return LexhostSwitch::Serve;
    for (const char* c = commandLine; *c; ++c) {
        if (*c != '-' && *c != '/') continue;
        for (const SwitchName& candidate : kSwitches)
            if (IsToken(c + 1, candidate.name)) return candidate.value;
    }
    return LexhostSwitch::Serve;
}
