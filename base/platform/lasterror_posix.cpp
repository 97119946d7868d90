/*
 * Keeps one last-error number per thread, zero until first set.
 */
#include "base/platform.h"

namespace {
thread_local uint32_t t_lastError = 0;
}

uint32_t VeltGetLastError() {
    return t_lastError;
}
void VeltSetLastError(uint32_t error) {
    t_lastError = error;
}
