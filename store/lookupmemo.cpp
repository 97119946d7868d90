/*
 * A direct-mapped table: a word and its flags hash to one slot, and Keep overwrites what that slot
 * held. Serve finds the same slot through SlotOf, and the readings of slot i start at index i * 3
 * of a parallel array. Both arrays are allocated by the first Keep that passes its checks; until
 * then Serve misses.
 */
#include "store/lookupmemo.h"

#include <cstdlib>
#include <cstring>

CLookupMemo::~CLookupMemo() {
    std::free(slots_);
    std::free(readings_);
}

size_t tagKeptWord::SlotOf(const char* word, uint32_t flags, size_t slots, size_t* length) {
    uint32_t hash = 2166136261u;
    size_t n = 0;
    // A 62-letter word ends at n = 62; with 63 letters n reaches 63 before the terminator is seen,
    // so the length becomes 0.
    for (; n < sizeof(tagKeptWord::word) && word[n] != '\0'; ++n)
        hash = (hash ^ static_cast<uint8_t>(word[n])) * 16777619u;
    *length = (n < sizeof(tagKeptWord::word) && word[n] == '\0') ? n : 0;
    hash = (hash ^ flags) * 16777619u;
    hash ^= hash >> 15;
    return hash & (slots - 1);
}

bool CLookupMemo::Serve(const char* word, uint32_t flags, tagAnalysisItem* items, uint64_t room,
                        uint64_t* count) const {
    if (!slots_) return false;
    size_t length = 0;
    const size_t at = tagKeptWord::SlotOf(word, flags, kSlots, &length);
    const Slot& slot = slots_[at];
    if (!slot.key.Holds(word, flags, length)) return false;
    // Too little room counts as a miss, never a shortened answer.
    if (slot.count > room || (slot.count > 0 && !items)) return false;
    if (slot.count > 0)
        std::memcpy(items, readings_ + at * kReadingsPerSlot, slot.count * sizeof(tagAnalysisItem));
    *count = slot.count;
    return true;
}

void CLookupMemo::Keep(const char* word, uint32_t flags, const tagAnalysisItem* items,
                       uint64_t count) {
    if (count > kReadingsPerSlot || (count > 0 && !items) || failed_) return;
    size_t length = 0;
    const size_t at = tagKeptWord::SlotOf(word, flags, kSlots, &length);
    if (length == 0) return;
    if (!slots_) {
        slots_ = static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot)));
        readings_ = static_cast<tagAnalysisItem*>(
            std::malloc(kSlots * kReadingsPerSlot * sizeof(tagAnalysisItem)));
        // Both arrays exist or neither does: Serve tests only slots_ before reading readings_.
        if (!slots_ || !readings_) {
            std::free(slots_);
            std::free(readings_);
            slots_ = nullptr;
            readings_ = nullptr;
            failed_ = true;
            return;
        }
    }
    Slot& slot = slots_[at];
    slot.key.Take(word, flags, length);
    slot.count = static_cast<uint8_t>(count);
    if (count > 0)
        std::memcpy(readings_ + at * kReadingsPerSlot, items,
                    static_cast<size_t>(count) * sizeof(tagAnalysisItem));
}

void CLookupMemo::Forget() {
    // Zeroed lengths make every slot empty; old readings stay but cannot be reached.
    if (slots_) std::memset(slots_, 0, kSlots * sizeof(Slot));
}
