// The article enumerator: the analyses of a written word that may be built of parts. For each
// split the morphology's word-form enumerator offers, every part is looked up through the word
// checker, one reading of each part is combined with the others, and the morphology's language
// rules (FinishAnalysis) turn the combination into the final readings of one analysis.
//
// Part lookups are cached by text for the life of the enumerator, so a part costs one analysis
// however many splits contain it. The cache grows as needed: a correct word must never be
// reported misspelt because many splits were tried. The usual word keeps its parts, readings and
// vocabulary list in the enumerator's own room; only a word of many parts or readings takes heap
// room, so that a check on a stack enumerator allocates nothing.
#pragma once

#include <cstdint>

#include "morph/analysis.h"
#include "store/charclass/charclass.h"
#include "morph/check.h"
#include "base/component.h"
#include "morph/enumwf.h"
#include "morph/morftables.h"

// One cached part lookup.
struct WordArtItem {
    char text[64];
    tagAnalysisItem* readings; // owned by the cache; none for zero readings
    uint64_t count;
};

// The cache's table, kept sorted by text in byte order. An owner may lend it inline room: items
// stay there until they outgrow it, and readings are kept in the pool while it has room, so that
// the usual analysis never reaches the heap. Zeroed, the table keeps everything on the heap.
struct WordArtTable {
    WordArtItem* items;
    uint64_t capacity;
    uint64_t count;
    WordArtItem* inlineItems; // the owner's room for items, or none
    uint64_t inlineCapacity;
    tagAnalysisItem* pool; // the owner's room for readings, or none; never moves
    uint64_t poolRoom;
    uint64_t poolUsed;
};

inline constexpr uint64_t VELT_WORDART_INITIAL_ITEMS = 128;
inline constexpr uint64_t VELT_WORDART_INITIAL_ROOM = 20;
// The inline room of a collector: enough for the part texts and readings of a word of a few
// parts (the heap takes the rest), small enough for the stack of a check.
inline constexpr uint64_t VELT_WORDART_INLINE_ITEMS = 16;
inline constexpr uint64_t VELT_WORDART_INLINE_READINGS = 24;
inline constexpr uint64_t VELT_WORDART_INLINE_LIST = 4;

// The part cache and what it needs to fill itself.
struct WordArtCollector {
    CVELT_ICheck* checker;
    // The vocabularies: a copy (inline for short lists), or with `borrowed` the caller's list.
    const tagVocListEntry* list;
    uint64_t listCount;
    uint32_t flags; // the caller's flags without 1, 0x10 and 0x10000000
    // The checker and the list outlive the collector: neither a reference nor a copy is taken.
    bool borrowed;
    tagVocListEntry* ownList; // a heap copy of a long list
    // Room for an analysis the pool cannot take (allocated when first needed).
    tagAnalysisItem* buffer;
    uint64_t bufferRoom;
    WordArtTable table;
    tagVocListEntry inlineList[VELT_WORDART_INLINE_LIST];
    WordArtItem inlineItems[VELT_WORDART_INLINE_ITEMS];
    tagAnalysisItem inlineReadings[VELT_WORDART_INLINE_READINGS];
};

// One part of the current split: its cached lookup and the reading the combination uses.
struct WordArtPart {
    WordArtItem item;
    uint64_t index;
};

// Empties the collector and lends the table its inline room (the room itself is not cleared).
void InitWordArtCollector(WordArtCollector* collector);
// 0 or 6 (50 for a missing checker, or a count without a list). With borrowed the caller keeps
// the checker and the list alive and unchanged until the collector is destroyed.
tagVELTErrorCode SetupWordArtCollector(WordArtCollector* collector, CVELT_ICheck* checker,
                                       const tagVocListEntry* list, uint64_t count, uint32_t flags,
                                       bool borrowed = false);
// Room for at least n items (the table keeps its items); 1, or 0 without memory.
int AllocateWordArtItems(WordArtTable* table, uint64_t n);
// Forgets every item; the pool is free again.
void ClearWordArtItems(WordArtTable* table);
// As Clear, and gives the heap room back (the table is back on its inline room, if any).
void FreeWordArtItems(WordArtTable* table);
// Stores a copy of the item (and of its readings) at its sorted place, growing the table when it
// is full; the stored item, or none without memory.
WordArtItem* AddWordArt(WordArtTable* table, const WordArtItem* item);
WordArtItem* FindWordArt(WordArtTable* table, const char* text);
// The readings of the part's text (part->item.text) into the part record, from the cache or
// from the checker (then cached, also when there are none).
tagVELTErrorCode LookupPartArticles(WordArtCollector* collector, WordArtPart* part, uint32_t flags);
void DestroyWordArtCollector(WordArtCollector* collector);

class CVELT_EnumArts : public CVELT_IEnum {
public:
    explicit CVELT_EnumArts(CVELT_IUnknown* outer = nullptr);

    // Sets the enumerator up (see CreateEnumArts). With borrowed the caller keeps the checker,
    // the morphology, the class and the list alive and unchanged for the enumerator's whole
    // life (an enumeration inside one call): they are used without references or a copy.
    tagVELTErrorCode Init(CVELT_ICheck* checker, CVELT_IMorf* morf, CVELT_IChar* chars,
                          const tagVocListEntry* list, uint64_t count, const char* word,
                          uint32_t flags, bool borrowed = false);

    // readings: tagAnalysisItem[*count]. 0 with the final readings of the next analysis; 54
    // with the number needed (the same analysis comes next time); 60 at the end; 2 when the
    // word-form enumerator fails; 6 without memory.
    tagVELTErrorCode Next(void* readings, uint64_t* count) override;
    // Passes over n analyses.
    tagVELTErrorCode Skip(uint64_t n) override;
    // Not supported: 51.
    tagVELTErrorCode Reset() override;
    tagVELTErrorCode Clone(CVELT_IEnum** out) override;

    // Part texts in the cache (the checker was asked once for each).
    uint64_t CachedParts() const { return collector_.table.count; }

protected:
    ~CVELT_EnumArts();

    // Step 2: the next split whose parts all have readings; 0, 60 at the end, 2 on failure.
    tagVELTErrorCode TakeSplit();
    // The current combination into combo_; false when it is incomplete.
    bool PlaceCombination(uint64_t* placed);
    // Moves the odometer; at the end of a split that followed stop-early lookups, starts the
    // whole analysis again with plain ones.
    void MoveOn();
    void Restart();

    CVELT_IMorf* morf_ = nullptr;
    CVELT_IChar* char_ = nullptr;
    CVELT_IEnum* forms_ = nullptr;
    WordArtCollector collector_;
    char word_[64] = {};
    uint32_t flags_ = 0;
    tagAnalysisItem split_[VELT_ENUMWF_MAX_ITEMS];
    WordArtPart parts_[VELT_ENUMWF_MAX_PARTS];
    uint64_t partCount_ = 0;
    bool ended_ = false;
    bool restart_ = false;
    bool firstLookup_ = false;
    bool borrowed_ = false;
    tagAnalysisItem combo_[3 * VELT_ENUMWF_MAX_PARTS + 1];
};

// 6 when the morphology or the character class is missing or memory runs out; 50 without a
// word; 53 for a word of more than 63 bytes; the word-form enumerator's error. *out none unless the
// result is 0.
tagVELTErrorCode CreateEnumArts(CVELT_IUnknown* outer, CVELT_EnumArts** out, CVELT_ICheck* checker,
                                CVELT_IMorf* morf, CVELT_IChar* chars, const tagVocListEntry* list,
                                uint64_t count, const char* word, uint32_t flags);
