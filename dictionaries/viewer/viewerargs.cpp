/*
 * Finds the word token on a command line and decodes its hexadecimal digits. ParseWordArgument
 * asks GetArgument for token 0, 1, 2 and so on until one starts with 'w' or none is left. Each
 * request walks the line again from its start through SkipArguments, so nothing is kept between
 * calls. Results go into the caller's buffers, which are cleared first.
 */
#include "dictionaries/viewer/viewerargs.h"

#include <cstring>

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

const char* SkipSpaces(const char* c) {
    while (*c == ' ')
        ++c;
    return c;
}

} // namespace

unsigned char HexPairToByte(char high, char low) {
    return static_cast<unsigned char>(HexDigitValue(high) * 16 + HexDigitValue(low));
}

const char* SkipArguments(const char* commandLine, size_t count) {
    if (!commandLine) return nullptr;
    const char* c = SkipSpaces(commandLine);
    for (size_t i = 0; i < count && *c; ++i) {
        while (*c && *c != ' ')
            ++c;
        c = SkipSpaces(c);
    }
    return *c ? c : nullptr;
}

bool GetArgument(const char* commandLine, size_t index, char* buffer, size_t size) {
    std::memset(buffer, 0, size);
    const char* c = SkipArguments(commandLine, index);
    if (!c) return false;
    if (*c == '/' || *c == '-') ++c;
    size_t length = 0;
    // Stopping at size - 1 leaves the last zero from memset as the terminator: a size of 8 keeps 7
    // characters.
    while (c[length] && c[length] != ' ' && length + 1 < size)
        ++length;
    std::memcpy(buffer, c, length);
    return true;
}

bool ParseWordArgument(const char* commandLine, char* word) {
    std::memset(word, 0, kWordBufferSize);
    char token[kArgumentBufferSize];
    for (size_t index = 0; GetArgument(commandLine, index, token, sizeof token); ++index) {
        if (token[0] != 'w') continue;
        size_t decoded = 0;
        // The step of 2 stays inside the token because an odd last digit leaves the loop before
        // it.
        for (const char* pair = token + 1; *pair && decoded + 1 < kWordBufferSize; pair += 2) {
            word[decoded++] = static_cast<char>(HexPairToByte(pair[0], pair[1]));
            if (!pair[1]) break; // a single digit ends the word
        }
        // The word stops at its first zero byte.
        const size_t length = strnlen(word, decoded);
        // The digits 610062 decode to 'a', 0, 'b'; this clears the 'b' too, while `decoded` stays
        // 3 and the result true.
        std::memset(word + length, 0, kWordBufferSize - length);
        return decoded > 0;
    }
    return false;
}
