// The readings of a vocabulary's recent word lookups, for a vocabulary whose blocks are all in
// memory and never change: a text's frequent words are analysed once and then copied. A slot
// holds one word (as written, with the lookup flags) and its readings; a word of more readings
// than a slot holds, or a lookup that did not answer success, is not kept. Forget empties it
// whenever what a lookup reads may have changed (an open, the components attached again).
// Like the vocabulary's other lookup state it belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "morph/analysis.h"

// The key of a memo's slot: a word as written (under 63 letters) and the flags it was asked with.
struct tagKeptWord {
    uint32_t flags;
    uint8_t length; // 0: empty
    char word[63];

    // The slot of the word among slots (a power of two), by FNV-1a over its letters and then the
    // flags; *length the word's length, 0 for an empty word or one too long to keep.
    static size_t SlotOf(const char* word, uint32_t flags, size_t slots, size_t* length);
    bool Holds(const char* text, uint32_t askedFlags, size_t textLength) const {
        return textLength != 0 && length == textLength && flags == askedFlags &&
               std::memcmp(word, text, textLength) == 0;
    }
    void Take(const char* text, uint32_t askedFlags, size_t textLength) {
        flags = askedFlags;
        length = static_cast<uint8_t>(textLength);
        std::memcpy(word, text, textLength);
    }
};

class CLookupMemo {
public:
    CLookupMemo() = default;
    ~CLookupMemo();
    CLookupMemo(const CLookupMemo&) = delete;
    CLookupMemo& operator=(const CLookupMemo&) = delete;

    // The kept readings of the word looked up with the flags into items, when kept and within
    // room: true with their count. A word of 64 letters or more is never kept.
    bool Serve(const char* word, uint32_t flags, tagAnalysisItem* items, uint64_t room,
               uint64_t* count) const;
    // Keeps the readings a lookup answered with success. Without room for the memo (its
    // allocation failed once) it keeps nothing, and lookups go on as before.
    void Keep(const char* word, uint32_t flags, const tagAnalysisItem* items, uint64_t count);
    void Forget();

    static constexpr size_t kSlots = 4096; // a power of two
    static constexpr size_t kReadingsPerSlot = 3;

private:
    struct Slot {
        tagKeptWord key;
        uint8_t count;
    };

    Slot* slots_ = nullptr;
    tagAnalysisItem* readings_ = nullptr; // kReadingsPerSlot for each slot
    bool failed_ = false;
};
