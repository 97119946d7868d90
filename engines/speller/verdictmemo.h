// The dictionary verdicts of a speller's recent words, for a verify whose dictionaries are all
// main dictionaries: they never change while open, so a text's frequent words are checked once
// and their verdict then copied. A slot holds one word (internal code, with the check flags)
// and its verdict. The kept verdicts belong to one dictionary list: a verify over another list
// forgets them, and so does every change the speller makes to its dictionaries or settings.
// Like the speller it belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/check.h"
#include "store/lookupmemo.h"

class CVerdictMemo {
public:
    CVerdictMemo() = default;
    ~CVerdictMemo();
    CVerdictMemo(const CVerdictMemo&) = delete;
    CVerdictMemo& operator=(const CVerdictMemo&) = delete;

    // The list the next verdicts are for: another list than the kept verdicts' forgets them.
    // False for a list too long to compare (nothing is then served or kept).
    // A stamp other than 0 names the list's contents: the list last used with the same stamp
    // is the same list, and is not compared again.
    bool UseList(const tagVocListEntry* list, uint64_t count, uint64_t stamp = 0) {
        if (stamp != 0 && stamp == listStamp_ && count == listCount_) return true;
        return UseNewList(list, count, stamp);
    }
    // The kept verdict of the word checked with the flags: true when kept.
    bool Serve(const char* word, uint32_t flags, uint32_t* verdict) const;
    // Keeps a verdict the dictionaries gave. A word of 63 letters or more is never kept; without
    // room for the memo (its allocation failed once) nothing is.
    void Keep(const char* word, uint32_t flags, uint32_t verdict);
    void Forget();

    static constexpr size_t kSlots = 16384; // a power of two
    static constexpr size_t kListRoom = 31;

private:
    bool UseNewList(const tagVocListEntry* list, uint64_t count, uint64_t stamp);

    struct Slot {
        tagKeptWord key;
        uint32_t verdict;
    };

    Slot* slots_ = nullptr;
    bool kept_ = false; // a slot was filled since the last Forget
    bool failed_ = false;
    tagVocListEntry list_[kListRoom] = {};
    uint64_t listCount_ = 0;
    uint64_t listStamp_ = 0;
};
