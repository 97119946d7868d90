// Bounded printf-style formatting for the description texts of every language module.
#pragma once

#include <cstddef>

#include "morph/article.h"

// Formats into the buffer with the Windows safe-string rules: a size of 0 or above 2147483647 is
// refused (invalid parameter, nothing written); the output is cut to size - 1 bytes and always
// terminated, and a cut answers the insufficient-buffer status.
VELT_HRESULT FormatStringBounded(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
