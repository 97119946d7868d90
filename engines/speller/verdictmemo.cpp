#include "engines/speller/verdictmemo.h"

#include <cstdlib>
#include <cstring>

CVerdictMemo::~CVerdictMemo() {
    std::free(slots_);
}

size_t CVerdictMemo::SlotOf(const char* word, uint32_t flags, size_t* length) {
    // FNV-1a over the letters, then the flags.
    uint32_t hash = 2166136261u;
    size_t n = 0;
    for (; n < sizeof(Slot::word) && word[n] != '\0'; ++n)
        hash = (hash ^ static_cast<uint8_t>(word[n])) * 16777619u;
    *length = (n < sizeof(Slot::word) && word[n] == '\0') ? n : 0;
    hash = (hash ^ flags) * 16777619u;
    hash ^= hash >> 15;
    return hash & (kSlots - 1);
}

bool CVerdictMemo::UseList(const tagVocListEntry* list, uint64_t count) {
    if (count > kListRoom) {
        Forget();
        listCount_ = 0;
        return false;
    }
    bool same = count == listCount_;
    for (uint64_t i = 0; same && i < count; ++i)
        same = list[i].voc == list_[i].voc && list[i].flags == list_[i].flags &&
               list[i].source == list_[i].source;
    if (!same) {
        Forget();
        if (count) std::memcpy(list_, list, count * sizeof(tagVocListEntry));
        listCount_ = count;
    }
    return true;
}

bool CVerdictMemo::Serve(const char* word, uint32_t flags, uint32_t* verdict) const {
    if (!slots_ || !kept_) return false;
    size_t length = 0;
    const size_t at = SlotOf(word, flags, &length);
    const Slot& slot = slots_[at];
    if (length == 0 || slot.length != length || slot.flags != flags ||
        std::memcmp(slot.word, word, length) != 0)
        return false;
    *verdict = slot.verdict;
    return true;
}

void CVerdictMemo::Keep(const char* word, uint32_t flags, uint32_t verdict) {
    if (failed_) return;
    size_t length = 0;
    const size_t at = SlotOf(word, flags, &length);
    if (length == 0) return;
    if (!slots_) {
        slots_ = static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot)));
        if (!slots_) {
            failed_ = true;
            return;
        }
    }
    Slot& slot = slots_[at];
    slot.flags = flags;
    slot.verdict = verdict;
    slot.length = static_cast<uint8_t>(length);
    std::memcpy(slot.word, word, length);
    kept_ = true;
}

void CVerdictMemo::Forget() {
    if (slots_ && kept_) std::memset(slots_, 0, kSlots * sizeof(Slot));
    kept_ = false;
}
