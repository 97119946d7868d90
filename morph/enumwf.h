// Word-form enumerator: the ways of reading a written word as stems, attached pieces and
// separators.
//
// Languages write separators inside a word ("-" between a verb and its pronouns, "." in
// abbreviations) and glue short pieces to its stems. The enumerator is given three lists of known
// pieces in the internal code of its character class, each a null-terminated array of lower-case
// texts (or none): separators that stand inside the word (list 1), pieces that open a part
// (list 2) and pieces that close a part (list 3). It finds where the texts occur in the word and
// offers every consistent choice of them, the unsplit word first. A choice of P parts comes out as
// 2P + 1 analysis items:
//   item 1         the whole word: paradigm group -4, its word a template in which every part is
//                  "%s"; class numbers = the numbers of the part items; its two piece-number
//                  bytes = the list numbers of the separators at the first and second boundary;
//   item 2i        part i: group -3, its word a template of the part's pieces around "%s", its
//                  text the part's letters, piece numbers = its opener and closer, class number 1
//                  = the number of the stem item; categories 2 (opener) and 4 (closer);
//   item 2i + 1    the stem of part i: group -2, its text the letters left over.
// The caller looks the stem items up and FinishAnalysis fills the templates.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "base/component.h"
#include "base/errors.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELT_ENUMWF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELT_ENUMWF_ASAN 1
#endif
#endif
#ifndef VELT_ENUMWF_ASAN
#define VELT_ENUMWF_ASAN 0
#endif
#if VELT_ENUMWF_ASAN
#include <sanitizer/asan_interface.h>
#endif

// Option flags of Init.
// The word did not end with ".": a closer whose text ends with "." must stand in full (and is
// not marked VELT_PIECE_FINAL_PERIOD), and the stem of the last part is marked 0x10. Stems of
// the other parts are marked 0x10 when no period follows them.
inline constexpr uint32_t VELT_ENUMWF_NO_FINAL_PERIOD = 0x10;
inline constexpr uint32_t VELT_ENUMWF_CASE_ONLY = 0x20;   // keep pieces of acceptable case
inline constexpr uint32_t VELT_ENUMWF_WHOLE_WORD = 0x100; // find no pieces

// Flag of a closer whose text ends with "." (an abbreviation's period), whether the word has
// the period or it was found at the word's end without it.
inline constexpr uint32_t VELT_PIECE_FINAL_PERIOD = 0x10;

inline constexpr int VELT_ENUMWF_MAX_PIECES = 15; // found pieces kept per list
inline constexpr int VELT_ENUMWF_MAX_PARTS = 4;
inline constexpr int VELT_ENUMWF_MAX_ITEMS = 2 * VELT_ENUMWF_MAX_PARTS + 1;
inline constexpr int VELT_ENUMWF_WORD_SIZE = 64; // at most 63 bytes and the terminator

// Kinds of the positions of a choice; also the categories of the template items.
inline constexpr uint8_t VELT_PART_FREE = 0;
inline constexpr uint8_t VELT_PART_SEPARATOR = 1; // also the sentinels beside the word
inline constexpr uint8_t VELT_PART_OPENER = 2;
inline constexpr uint8_t VELT_PART_CLOSER = 4;

// One occurrence of a list text in the word.
struct tagAffixMatch {
    const char* text; // the caller's list entry
    uint8_t number;   // position of the text in its list, from 1
    uint8_t first;    // position of its first character in the word
    uint8_t last;     // position of its last character (inclusive)
    uint8_t length;   // characters matched: the text's length, one less for a closer found at
                      // the word's end without its final "."
    uint32_t flags;   // VELT_PIECE_FINAL_PERIOD and the case bits of MatchCasePattern
};

// The pieces found from one list and the subset the enumeration stands on.
struct tagAffixFilter {
    tagAffixMatch matches[VELT_ENUMWF_MAX_PIECES];
    uint64_t count;
    // Counts down from 1 << count (no piece) to 1; bit j chooses match j; 0 past the last subset.
    uint32_t selection;
};

// The working state of one choice. Position p of the word has its kind and the list number of
// the piece over it at index p + 1; index 0 and index length + 1 are sentinels of kind 1.
struct tagEnumWFWork {
    char copy[VELT_ENUMWF_WORD_SIZE]; // the word with the placed pieces' texts written in
    uint8_t length;
    uint8_t kinds[VELT_ENUMWF_WORD_SIZE + 2];
    uint8_t numbers[VELT_ENUMWF_WORD_SIZE + 2];
    uint8_t parts;
    uint8_t partLimit;
    uint32_t flags; // VELT_ITEM_FLAG_FIT at first, then combined with each placed piece's flags
};

class CVELT_EnumWF : public CVELT_IEnum {
public:
    explicit CVELT_EnumWF(CVELT_IUnknown* outer = nullptr);

    // Keeps a reference to the class, copies the word and its lower-case form, keeps the flags
    // and finds the pieces; the enumeration then stands on the first choice. 50 for a missing
    // class or word or a word of more than 63 bytes (the enumerator is then left as it was).
    tagVELTErrorCode Init(CVELT_IChar* charClass, const char* word, uint32_t flags,
                          const char* const* separators, const char* const* openers,
                          const char* const* closers);

    // items: an array of tagAnalysisItem; *count: its room on entry, the items written on
    // return. 0 with the items of the next choice that can be placed; 54 with the number needed
    // when they do not fit (the same choice comes again); 60 at the end. items may be none when
    // the room is 0.
    tagVELTErrorCode Next(void* items, uint64_t* count) override;
    // Passes over n choices, placeable or not; 60 when the choices run out first.
    tagVELTErrorCode Skip(uint64_t n) override;
    // Back to the first choice.
    tagVELTErrorCode Reset() override;
    // Not supported: 51.
    tagVELTErrorCode Clone(CVELT_IEnum** out) override;

protected:
    ~CVELT_EnumWF();

    // Every filter's selection back to "no piece".
    void RewindFilters();
    // The case of a found piece as written, against its list text: the answer of
    // MatchCasePattern, or 0 for more than one capital inside a word not all in capitals.
    uint32_t CheckPiece(const tagAffixMatch& piece) const;
    // The working state from the word as written: nothing placed, one part.
    void ResetWork(tagEnumWFWork* work) const;
    // Places a piece of a list (kind 1, 2 or 4); false when its positions or their neighbours do
    // not allow it or a separator would make too many parts (the state is then unchanged).
    bool PlacePart(tagEnumWFWork* work, uint8_t kind, const tagAffixMatch& piece) const;
    // Resets the state and places the chosen pieces of the three lists in order.
    bool PlaceChoice(tagEnumWFWork* work) const;
    // The 2P + 1 items of a placed choice into items (room *count): 54 with the count needed,
    // 53 when a template or text would not fit in 63 characters, else 0 with the count.
    tagVELTErrorCode BuildItems(const tagEnumWFWork& work, tagAnalysisItem* items,
                                uint64_t* count) const;
    // One step of the subset odometer (list 3 the fastest digit); false past the last choice.
    bool AdvanceFilters();

    CVELT_IChar* charClass_ = nullptr;
    char word_[VELT_ENUMWF_WORD_SIZE];
    char lowerWord_[VELT_ENUMWF_WORD_SIZE];
    uint64_t wordLength_ = 0;
    uint32_t flags_ = 0;
    tagAffixFilter filters_[3];
    int64_t maxParts_ = VELT_ENUMWF_MAX_PARTS;

private:
    // Which pieces of a list can be placed on a base state at all, and which pairs exclude each
    // other there. Placing is monotone (a piece that fails keeps failing when more pieces are
    // placed), so a subset with an unusable piece or an excluded pair cannot be placed: these
    // tables let Next pass over such subsets without trying each one.
    struct LevelTable {
        uint32_t usable;
        uint32_t excludes[VELT_ENUMWF_MAX_PIECES];
        bool baseFails;   // the chosen pieces of the earlier lists cannot be placed
        uint32_t keys[2]; // the earlier lists' selections the table was made for
        bool valid;
    };

    // boundaries: bit 2 where a part may begin, bit 4 where one may end, per position.
    void FindPieces(const char* const* list, int index, uint8_t* boundaries);
    // 1 kept, 0 refused for its case, -1 the list is full.
    int AddPiece(int index, const char* text, uint8_t number, int first, int length,
                 uint32_t flags);
    bool PlaceList(tagEnumWFWork* work, int list, uint32_t selection) const;
    void MakeTable(LevelTable* table, int list);
    uint32_t Candidate(const LevelTable& table, int list, uint32_t selection) const;
    // Moves to the next choice that may be placeable; false at the end.
    bool SeekCandidate();
    void StepLevel(int list);

    tagCasePattern wordPattern_;
    bool wordPatternKnown_ = false;
    uint8_t letters_[32] = {}; // a bit for each letter code of the lower-case word
    LevelTable tables_[3];
};

namespace velt::enumwf {

// Enumerators are made and given back once for every word checked. Each class keeps one spare
// block of its size, so that a check that makes one at a time takes no heap memory for it after
// the first. Taking and giving back are single atomic exchanges: the morphology that makes the
// enumerators serves several threads, and a block is only ever in one hand. Under
// AddressSanitizer the spare block is poisoned, so a use after the last Release is still caught.
template <class Object> class SpareBlock {
public:
    // A block for one Object; none without memory.
    static void* Take() {
        (void)&keeper_; // a module that takes blocks frees its spare at its end
        void* block = spare_.exchange(nullptr, std::memory_order_acquire);
        if (!block) return ::operator new(sizeof(Object), std::nothrow);
        Unpoison(block);
        return block;
    }
    // The block of a destroyed Object: kept when there is no spare yet, else freed.
    static void GiveBack(void* block) {
        Poison(block);
        void* none = nullptr;
        if (spare_.compare_exchange_strong(none, block, std::memory_order_release)) return;
        Unpoison(block);
        ::operator delete(block);
    }

private:
    static void Poison([[maybe_unused]] void* block) {
#if VELT_ENUMWF_ASAN
        __asan_poison_memory_region(block, sizeof(Object));
#endif
    }
    static void Unpoison([[maybe_unused]] void* block) {
#if VELT_ENUMWF_ASAN
        __asan_unpoison_memory_region(block, sizeof(Object));
#endif
    }
    // Frees the spare when the module ends.
    struct Keeper {
        ~Keeper() {
            if (void* block = spare_.exchange(nullptr, std::memory_order_acquire)) {
                Unpoison(block);
                ::operator delete(block);
            }
        }
    };
    static inline std::atomic<void*> spare_{nullptr};
    static inline Keeper keeper_;
};

// The allocated form of an enumerator whose memory goes back to its class's spare block.
template <class T> class RecycledObject final : public T {
public:
    using T::T;
    void Destroy(int flags) override {
        this->~RecycledObject();
        if (flags & 1) SpareBlock<RecycledObject>::GiveBack(this);
    }
};

// As NewComponent, over the spare block of T.
template <class T, class... Args> tagVELTErrorCode NewRecycledComponent(T** out, Args&&... args) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    void* block = SpareBlock<RecycledObject<T>>::Take();
    *out = block ? new (block) RecycledObject<T>(static_cast<Args&&>(args)...) : nullptr;
    return *out ? VELT_OK : VELT_E_OUT_OF_MEMORY;
}

} // namespace velt::enumwf

// Makes an enumerator of class T (CVELT_EnumWF or a language's enumerator derived from it) and
// runs Init with the remaining arguments. *out is none unless the result is 0; 50 without an
// out pointer, 6 when out of memory, else Init's answer.
template <class T>
tagVELTErrorCode CreateEnumWFOf(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                                const char* word, uint32_t flags, const char* const* separators,
                                const char* const* openers, const char* const* closers) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    T* made = nullptr;
    const tagVELTErrorCode rc = velt::enumwf::NewRecycledComponent(&made, outer);
    if (rc != VELT_OK) return rc;
    const tagVELTErrorCode init = made->Init(charClass, word, flags, separators, openers, closers);
    if (init != VELT_OK) {
        made->Release();
        return init;
    }
    *out = made;
    return VELT_OK;
}

tagVELTErrorCode CreateEnumWF(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_IChar* charClass,
                              const char* word, uint32_t flags, const char* const* separators,
                              const char* const* openers, const char* const* closers);
