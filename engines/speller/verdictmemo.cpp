/*
 * Remembers check verdicts in a table where a word and its flags lead to one slot, so a newer word
 * simply replaces what that slot held. A caller first names its dictionary list through UseList,
 * then tries Serve, and calls Keep after a real check. The table is allocated zeroed at the first
 * Keep, and Forget zeroes it again once a slot was filled.
 */
#include "engines/speller/verdictmemo.h"

#include <cstdlib>
#include <cstring>

CVerdictMemo::~CVerdictMemo() {
    std::free(slots_);
}

bool CVerdictMemo::UseNewList(const tagVocListEntry* list, uint64_t count, uint64_t stamp) {
    if (count > kListRoom) {
        Forget();
        listCount_ = 0;
        listStamp_ = 0;
        return false;
    }
    // The stamp is taken even when the entries prove equal, so the next UseList with it returns
    // without comparing.
    listStamp_ = stamp;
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
    const Slot& slot = slots_[tagKeptWord::SlotOf(word, flags, kSlots, &length)];
    if (!slot.key.Holds(word, flags, length)) return false;
    *verdict = slot.verdict;
    return true;
}

void CVerdictMemo::Keep(const char* word, uint32_t flags, uint32_t verdict) {
    if (failed_) return;
    size_t length = 0;
    const size_t at = tagKeptWord::SlotOf(word, flags, kSlots, &length);
    if (length == 0) return;
    if (!slots_) {
        slots_ = static_cast<Slot*>(std::calloc(kSlots, sizeof(Slot)));
        if (!slots_) {
            failed_ = true;
            return;
        }
    }
    Slot& slot = slots_[at];
    slot.key.Take(word, flags, length);
    slot.verdict = verdict;
    kept_ = true;
}

void CVerdictMemo::Forget() {
    if (slots_ && kept_) std::memset(slots_, 0, kSlots * sizeof(Slot));
    kept_ = false;
}
