/*
 * Translates result codes by testing the shared codes first, then the stepped range, with one
 * error code as the fallback.
 */
#include "engines/speller/bridge/codemaps.h"

namespace {

constexpr uint32_t kClassicFirst = 0x8000;
constexpr uint32_t kClassicLast = 0x9400;
constexpr uint32_t kSessionFirst = 128;
constexpr uint32_t kSessionLast = 148;
constexpr uint32_t kEngineError = 2;

constexpr bool IsShared(uint32_t code) {
    return code == 0 || code == 1 || code == 3 || code == 4;
}

} // namespace

uint32_t MapSpellToSpellerCode(uint32_t classic) {
    if (IsShared(classic)) return classic;
    // The low byte must be zero: 0x8300 gives 128 + (0x300 >> 8) = 131, while 0x8301 falls
    // through.
    if (classic >= kClassicFirst && classic <= kClassicLast && (classic & 0xFF) == 0) {
        return kSessionFirst + ((classic - kClassicFirst) >> 8);
    }
    return kEngineError;
}

uint32_t MapSpellerToSpellCode(uint32_t session) {
    if (IsShared(session)) return session;
    if (session >= kSessionFirst && session <= kSessionLast) {
        return kClassicFirst + ((session - kSessionFirst) << 8);
    }
    return kEngineError;
}
