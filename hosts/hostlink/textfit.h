// Formatting a name or key into the caller's buffer only when it fits: a cut file name names
// another file, a cut key another key.
#pragma once

#include <cstdint>
#include <cstdio>

namespace hostlink {

// Answers 1 with the text written; 0, with the output emptied, when it does not fit size bytes
// with its terminator.
template <typename... Args>
int FormatFitting(char* out, uint32_t size, const char* format, Args... args) {
    if (!out || size == 0) return 0;
    const int length = std::snprintf(out, size, format, args...);
    if (length < 0 || static_cast<uint32_t>(length) >= size) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

} // namespace hostlink
