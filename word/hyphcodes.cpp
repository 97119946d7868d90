// The two fixed maps between the classic and the session result codes.
#include "word/api/hyphenator_iface.h"

uint16_t MapSessionToClassicCode(uint32_t code) {
    if (code <= 3) return static_cast<uint16_t>(code);
    if (code == hyphcode32::NotHyphenated) return hyphcode16::NotHyphenated;
    return hyphcode16::Failed;
}

uint32_t MapClassicToSessionCode(uint16_t code) {
    if (code <= 3) return code;
    if (code == hyphcode16::NotHyphenated) return hyphcode32::NotHyphenated;
    return hyphcode32::Failed;
}
