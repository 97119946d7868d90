/*
 * Passes the last error through to the system's own per-thread value.
 */
#include <windows.h>

#include "base/platform.h"

uint32_t VeltGetLastError() {
    return GetLastError();
}
void VeltSetLastError(uint32_t error) {
    SetLastError(error);
}
