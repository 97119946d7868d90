/*
 * Formats printf-style arguments into a caller's buffer, cutting what does not fit and reporting
 * the cut.
 */
#include "morph/boundedformat.h"

#include <cstdarg>
#include <cstdio>

VELT_HRESULT FormatStringBounded(char* buffer, size_t size, const char* format, ...) {
    if (!buffer || size == 0 || size > 2147483647u) return VELT_STRSAFE_E_INVALID_PARAMETER;
    if (!format) {
        buffer[0] = '\0';
        return VELT_STRSAFE_E_INVALID_PARAMETER;
    }
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    if (n < 0) {
        buffer[0] = '\0';
        return VELT_STRSAFE_E_INVALID_PARAMETER;
    }
    // vsnprintf returns the uncut length without the terminator: with size 8, 7 fits and 8 is cut.
    return static_cast<size_t>(n) >= size ? VELT_STRSAFE_E_INSUFFICIENT_BUFFER : VELT_S_OK;
}
