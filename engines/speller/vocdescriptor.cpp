/*
 * Copies a descriptor whose size field may differ from the current struct's: a shorter one leaves
 * zeros behind it, a longer one is cut.
 */
#include "engines/speller/api/vocdescriptor.h"

#include <cstring>

namespace velt {

bool CopyVocDescriptor(const tagVocDescriptor* source, tagVocDescriptor* copy) {
    if (!copy) return false;
    *copy = {};
    if (!source || source->size < sizeof(uint32_t)) return false;
    const size_t size =
        source->size < sizeof(tagVocDescriptor) ? source->size : sizeof(tagVocDescriptor);
    std::memcpy(copy, source, size);
    copy->size = static_cast<uint32_t>(size);
    return true;
}

} // namespace velt
