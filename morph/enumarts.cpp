/*
 * Enumerates the analyses of a word by splitting it into parts, analysing each part and joining
 * one reading per part into a combination for FinishAnalysis. Next drives this: TakeSplit fetches
 * a split and fills the parts through LookupPartArticles, PlaceCombination builds the current
 * combination, and MoveOn steps the part indices until the split is used up. Part readings live in
 * a sorted table with an inline pool and heap overflow, and the parts point at them. If a lookup
 * was allowed to stop early, Restart clears the table and goes through the splits again.
 */
#include "morph/enumarts.h"

#include <cstdlib>
#include <cstring>

#include "base/trace.h"
#include "morph/morfinternal.h"

using velt::morf::CopyCut;

namespace {

constexpr uint32_t kLookupMask = 0xEFFFFFEEu; // without 1, 0x10 and 0x10000000
constexpr uint32_t kPartOnlySelected = VELT_CHECK_ONLY_SELECTED;
constexpr uint32_t kBaseOfSpecialForm = 0x200;
constexpr uint32_t kEnumCaseOnly = 0x20;

// Whether the readings lie in the table's pool (they are not freed one by one).
bool InPool(const WordArtTable* table, const tagAnalysisItem* readings) {
    // Null counts as outside the pool; FreeReadings then passes it to free, which ignores it.
    if (!table->pool || !readings) return false;
    const auto at = reinterpret_cast<uintptr_t>(readings);
    const auto begin = reinterpret_cast<uintptr_t>(table->pool);
    return at >= begin && at < begin + table->poolRoom * sizeof(tagAnalysisItem);
}

// Room for count readings: the pool while it has room, else the heap; none without memory.
tagAnalysisItem* ReadingRoom(WordArtTable* table, uint64_t count) {
    // Pool room is given all or nothing: with 10 slots and 8 used, a request for 3 goes to the
    // heap and the last 2 stay for a smaller one. The subtraction cannot wrap as long as poolUsed
    // stays within poolRoom.
    if (table->pool && table->poolRoom - table->poolUsed >= count) {
        tagAnalysisItem* room = table->pool + table->poolUsed;
        table->poolUsed += count;
        return room;
    }
    if (count > SIZE_MAX / sizeof(tagAnalysisItem)) return nullptr;
    return static_cast<tagAnalysisItem*>(std::malloc(count * sizeof(tagAnalysisItem)));
}

// The first index whose text is not below the text.
uint64_t LowerBound(const WordArtTable* table, const char* text) {
    uint64_t low = 0, high = table->count;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        // Insertion and FindWordArt both rely on this 64-byte comparison; changing one limit alone
        // would make stored texts unfindable.
        if (std::strncmp(table->items[middle].text, text, 64) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Puts a made item at its sorted place, growing the table when it is full; none without memory
// (the item's readings are then the caller's to give back).
WordArtItem* InsertWordArt(WordArtTable* table, const WordArtItem& stored) {
    if (table->count == table->capacity) {
        const uint64_t more = table->capacity ? table->capacity * 2 : VELT_WORDART_INITIAL_ITEMS;
        // Growing may move the array, so it has to come before any position or address is taken. A
        // returned item pointer holds only until the next insertion, but the readings it points to
        // do not move.
        if (!AllocateWordArtItems(table, more)) return nullptr;
    }
    const uint64_t at = LowerBound(table, stored.text);
    std::memmove(&table->items[at + 1], &table->items[at],
                 (table->count - at) * sizeof(WordArtItem));
    table->items[at] = stored;
    ++table->count;
    return &table->items[at];
}

void FreeReadings(WordArtTable* table, tagAnalysisItem* readings) {
    if (!InPool(table, readings)) std::free(readings);
}

} // namespace

// ---- the part cache ----

void InitWordArtCollector(WordArtCollector* collector) {
    // Pointers are overwritten without being freed, so a collector in use must go through
    // DestroyWordArtCollector, which frees them first and then calls this.
    if (!collector) return;
    // The inline room is left as it is: only what the counts cover is ever read.
    collector->checker = nullptr;
    collector->list = nullptr;
    collector->listCount = 0;
    collector->flags = 0;
    collector->borrowed = false;
    collector->ownList = nullptr;
    collector->buffer = nullptr;
    collector->bufferRoom = 0;
    WordArtTable& table = collector->table;
    table.items = table.inlineItems = collector->inlineItems;
    table.capacity = table.inlineCapacity = VELT_WORDART_INLINE_ITEMS;
    table.count = 0;
    table.pool = collector->inlineReadings;
    table.poolRoom = VELT_WORDART_INLINE_READINGS;
    table.poolUsed = 0;
}

int AllocateWordArtItems(WordArtTable* table, uint64_t n) {
    if (!table) return 0;
    if (n <= table->capacity) return 1;
    if (n > SIZE_MAX / sizeof(WordArtItem)) return 0;
    WordArtItem* grown = nullptr;
    // The inline array was not allocated on the heap and cannot be given to realloc, so its items
    // are copied out the first time. On failure the old array and capacity remain in force.
    if (table->items && table->items == table->inlineItems) {
        grown = static_cast<WordArtItem*>(std::malloc(n * sizeof(WordArtItem)));
        if (grown && table->count)
            std::memcpy(grown, table->items, table->count * sizeof(WordArtItem));
    } else {
        grown = static_cast<WordArtItem*>(std::realloc(table->items, n * sizeof(WordArtItem)));
    }
    if (!grown) return 0;
    table->items = grown;
    table->capacity = n;
    return 1;
}

void ClearWordArtItems(WordArtTable* table) {
    if (!table) return;
    // Heap readings are freed while the pointers and the count still exist; resetting poolUsed
    // then gives back the pool readings in one step. Copies of these items held elsewhere, such as
    // in the enumerator's parts, are stale afterwards.
    for (uint64_t i = 0; i < table->count; ++i)
        FreeReadings(table, table->items[i].readings);
    if (table->items) std::memset(table->items, 0, table->count * sizeof(WordArtItem));
    table->count = 0;
    table->poolUsed = 0;
}

void FreeWordArtItems(WordArtTable* table) {
    if (!table) return;
    ClearWordArtItems(table);
    // Only a heap array is freed. The table falls back to its inline array and that array's
    // capacity, so it can be filled again.
    if (table->items != table->inlineItems) std::free(table->items);
    table->items = table->inlineItems;
    table->capacity = table->inlineItems ? table->inlineCapacity : 0;
    table->count = 0;
}

WordArtItem* FindWordArt(WordArtTable* table, const char* text) {
    if (!table || !text || table->count == 0) return nullptr;
    const uint64_t at = LowerBound(table, text);
    if (at < table->count && std::strncmp(table->items[at].text, text, 64) == 0)
        return &table->items[at];
    return nullptr;
}

WordArtItem* AddWordArt(WordArtTable* table, const WordArtItem* item) {
    if (!table || !item) return nullptr;
    // The table gets its own copy of the readings, so the caller may reuse its item and buffer at
    // once.
    WordArtItem stored = {};
    CopyCut(stored.text, sizeof stored.text, item->text);
    stored.count = item->count;
    if (item->count > 0) {
        if (!item->readings) return nullptr;
        stored.readings = ReadingRoom(table, item->count);
        if (!stored.readings) return nullptr;
        std::memcpy(stored.readings, item->readings, item->count * sizeof(tagAnalysisItem));
    }
    WordArtItem* placed = InsertWordArt(table, stored);
    if (!placed) FreeReadings(table, stored.readings);
    return placed;
}

tagVELTErrorCode SetupWordArtCollector(WordArtCollector* collector, CVELT_ICheck* checker,
                                       const tagVocListEntry* list, uint64_t count, uint32_t flags,
                                       bool borrowed) {
    if (!collector || !checker || (count > 0 && !list)) return VELT_E_BAD_ARGUMENT;
    if (count > SIZE_MAX / sizeof(tagVocListEntry)) return VELT_E_OUT_OF_MEMORY;
    // A borrowed list is used in place and must outlive the collector. Otherwise it is copied,
    // into the inline room when short enough and else to the heap, where DestroyWordArtCollector
    // frees it through ownList.
    if (borrowed || count == 0) {
        collector->list = count > 0 ? list : nullptr;
    } else if (count <= VELT_WORDART_INLINE_LIST) {
        std::memcpy(collector->inlineList, list, count * sizeof(tagVocListEntry));
        collector->list = collector->inlineList;
    } else {
        collector->ownList =
            static_cast<tagVocListEntry*>(std::malloc(count * sizeof(tagVocListEntry)));
        if (!collector->ownList) return VELT_E_OUT_OF_MEMORY;
        std::memcpy(collector->ownList, list, count * sizeof(tagVocListEntry));
        collector->list = collector->ownList;
    }
    collector->listCount = count;
    collector->flags = flags & kLookupMask;
    collector->borrowed = borrowed;
    // The reference is taken after the last step that can fail, and the borrowed flag set just
    // before tells DestroyWordArtCollector whether there is one to release.
    collector->checker = borrowed ? checker : AddRefed(checker);
    return VELT_OK;
}

void DestroyWordArtCollector(WordArtCollector* collector) {
    if (!collector) return;
    std::free(collector->ownList);
    std::free(collector->buffer);
    FreeWordArtItems(&collector->table);
    if (collector->borrowed)
        collector->checker = nullptr;
    else
        ReleaseAndClear(&collector->checker);
    InitWordArtCollector(collector);
}

tagVELTErrorCode LookupPartArticles(WordArtCollector* collector, WordArtPart* part,
                                    uint32_t flags) {
    if (!collector || !part || !collector->checker) return VELT_E_BAD_ARGUMENT;
    // Emptied first, so a failed lookup leaves the part without readings rather than with those of
    // an earlier one.
    part->item.readings = nullptr;
    part->item.count = 0;
    // The cache is keyed by the text alone, not by the flags: a result from a stop-early lookup
    // would be served to a full one as well, which is why Restart empties the table. The part
    // receives a shallow copy whose readings still belong to the table.
    if (const WordArtItem* cached = FindWordArt(&collector->table, part->item.text)) {
        part->item = *cached;
        if (velt::trace::On()) [[unlikely]]
            velt::trace::Line("enumarts.cpp:LookupPartArticles", part->item.text, "part-cached",
                              "readings=%llu", static_cast<unsigned long long>(part->item.count));
        return VELT_OK;
    }
    // The readings go straight into the free end of the pool; an analysis larger than that goes
    // into the collector's heap buffer and is copied from there.
    WordArtTable& table = collector->table;
    const uint64_t poolFree = table.pool ? table.poolRoom - table.poolUsed : 0;
    tagAnalysisItem* into = table.pool + table.poolUsed;
    uint64_t room = poolFree;
    if (poolFree == 0) {
        // As much room as a first lookup ever had, so that the usual part is asked for once.
        if (collector->bufferRoom < VELT_WORDART_INITIAL_ROOM) {
            // Allocated before the old buffer is freed, so a failure leaves the collector with a
            // usable buffer and a matching bufferRoom.
            auto* made = static_cast<tagAnalysisItem*>(
                std::malloc(VELT_WORDART_INITIAL_ROOM * sizeof(tagAnalysisItem)));
            if (!made) return VELT_E_OUT_OF_MEMORY;
            std::free(collector->buffer);
            collector->buffer = made;
            collector->bufferRoom = VELT_WORDART_INITIAL_ROOM;
        }
        into = collector->buffer;
        room = collector->bufferRoom;
    }
    uint64_t n = room;
    tagVELTErrorCode result = collector->checker->AnalyseWord(
        collector->list, collector->listCount, part->item.text, collector->flags | flags, into, &n);
    // The count of 54 is an upper bound, so one larger buffer is enough; a second 54 is an error.
    if (result == VELT_E_BUFFER_TOO_SMALL && n > room) {
        // The buffer may already be large enough: with 5 free pool slots, an answer of 8 and a
        // buffer of 64, the second call goes into that buffer without an allocation.
        if (n > collector->bufferRoom) {
            if (n > SIZE_MAX / sizeof(tagAnalysisItem)) return VELT_E_OUT_OF_MEMORY;
            auto* grown = static_cast<tagAnalysisItem*>(std::malloc(n * sizeof(tagAnalysisItem)));
            if (!grown) return VELT_E_OUT_OF_MEMORY;
            std::free(collector->buffer);
            collector->buffer = grown;
            collector->bufferRoom = n;
        }
        into = collector->buffer;
        room = n;
        result =
            collector->checker->AnalyseWord(collector->list, collector->listCount, part->item.text,
                                            collector->flags | flags, into, &n);
    }
    // Failures are not cached, but a successful answer with zero readings is stored like any
    // other, so the same fruitless part is not analysed twice.
    if (result != VELT_OK) return result;
    const WordArtItem* stored = nullptr;
    if (into != collector->buffer) {
        // Already in place: the pool keeps them.
        WordArtItem item = {};
        CopyCut(item.text, sizeof item.text, part->item.text);
        item.count = n;
        item.readings = n > 0 ? into : nullptr;
        // The readings already lie at the end of the used pool, so raising poolUsed is all it
        // takes to keep them, and lowering it by the same amount undoes that if the item cannot be
        // inserted.
        table.poolUsed += n;
        stored = InsertWordArt(&table, item);
        if (!stored) table.poolUsed -= n;
    } else {
        WordArtItem item = {};
        CopyCut(item.text, sizeof item.text, part->item.text);
        item.readings = into;
        item.count = n;
        // The heap buffer is overwritten by later lookups, so the readings are copied out. The
        // copy may still fit in the pool, since the real count can be lower than the upper bound
        // that led here.
        stored = AddWordArt(&table, &item);
    }
    if (!stored) return VELT_E_OUT_OF_MEMORY;
    part->item = *stored;
    if (velt::trace::On()) [[unlikely]]
        velt::trace::Line("enumarts.cpp:LookupPartArticles", part->item.text, "part-analysed",
                          "readings=%llu", static_cast<unsigned long long>(n));
    return VELT_OK;
}

// ---- the enumerator ----

// The split and combination arrays are only read as far as the word-form enumerator and
// PlaceCombination have written them.
CVELT_EnumArts::CVELT_EnumArts(CVELT_IUnknown* outer) : CVELT_IEnum(outer) {
    InitWordArtCollector(&collector_);
    std::memset(parts_, 0, sizeof parts_);
}

CVELT_EnumArts::~CVELT_EnumArts() {
    // The form enumerator is owned in both modes and goes before the component that made it.
    // Borrowed components are only forgotten, because Init took no reference to them.
    ReleaseAndClear(&forms_);
    if (borrowed_) {
        morf_ = nullptr;
        char_ = nullptr;
    } else {
        ReleaseAndClear(&morf_);
        ReleaseAndClear(&char_);
    }
    DestroyWordArtCollector(&collector_);
}

tagVELTErrorCode CVELT_EnumArts::Init(CVELT_ICheck* checker, CVELT_IMorf* morf, CVELT_IChar* chars,
                                      const tagVocListEntry* list, uint64_t count, const char* word,
                                      uint32_t flags, bool borrowed) {
    if (!morf || !chars) return VELT_E_OUT_OF_MEMORY;
    if (!word) return VELT_E_BAD_ARGUMENT;
    // A cut word could be taken for a correct shorter one.
    if (strnlen(word, 64) > 63) return VELT_E_TOO_LONG;
    // Set before anything is stored, so that the destructor treats the pointers correctly even
    // when a later step of Init fails.
    borrowed_ = borrowed;
    morf_ = borrowed ? morf : AddRefed(morf);
    char_ = borrowed ? chars : AddRefed(chars);
    const tagVELTErrorCode setup =
        SetupWordArtCollector(&collector_, checker, list, count, flags, borrowed);
    if (setup != VELT_OK) return setup;
    CopyCut(word_, sizeof word_, word);
    flags_ = flags & ~0x10u;
    // Remembers that one part lookup may stop early; TakeSplit uses this up on the first part
    // without categories.
    firstLookup_ = (flags & (VELT_CHECK_STOP_FIRST | VELT_CHECK_STOP_ACCEPTABLE)) != 0;
    return morf_->EnumForms(word_, flags, &forms_);
}

void CVELT_EnumArts::Restart() {
    // Cleared first, and firstLookup_ is already false by then, so the second pass runs in full
    // and cannot restart again. Setting partCount_ to zero keeps the parts, whose readings are
    // freed next, from being used.
    restart_ = false;
    partCount_ = 0;
    ClearWordArtItems(&collector_.table);
    if (forms_) (void)forms_->Reset(); // only rewinds
}

tagVELTErrorCode CVELT_EnumArts::TakeSplit() {
    for (;;) {
        std::memset(parts_, 0, sizeof parts_);
        partCount_ = 0;
        uint64_t n = VELT_ENUMWF_MAX_ITEMS;
        const tagVELTErrorCode got = forms_->Next(split_, &n);
        if (got == VELT_E_BUFFER_TOO_SMALL) {
            // A split too long for the buffer is passed over; past the end, Next says so.
            (void)forms_->Skip(1);
            continue;
        }
        if (got == VELT_E_END_OF_DATA) return got;
        // Other errors are reported under one code, distinct from the end of data, so Next does
        // not mark the enumeration as ended.
        if (got != VELT_OK) return VELT_E_NOT_AVAILABLE;
        if (n < 3 || n > VELT_ENUMWF_MAX_ITEMS) continue;

        // A split is a head item followed by pairs of piece and stem. With n = 5 there are (5 - 1)
        // / 2 = 2 parts: pieces at 1 and 3, stems at 2 and 4. Fewer than 3 items hold no pair and
        // are passed over above.
        const uint64_t parts = (n - 1) / 2;
        bool complete = true;
        for (uint64_t i = 0; i < parts && complete; ++i) {
            const tagAnalysisItem& piece = split_[1 + 2 * i];
            const tagAnalysisItem& stem = split_[2 + 2 * i];
            WordArtPart& part = parts_[i];
            CopyCut(part.item.text, sizeof part.item.text, stem.text);
            uint32_t partFlags = stem.flags;
            // Categories on the head or on this piece restrict the lookup to selected entries.
            // Such a part never takes the stop-early flags, which stay available for a later part.
            if (split_[0].categories != 0 || piece.categories != 0) {
                partFlags |= kPartOnlySelected;
            } else if (firstLookup_) {
                partFlags |= flags_ & (VELT_CHECK_STOP_FIRST | VELT_CHECK_STOP_ACCEPTABLE);
                firstLookup_ = false;
                restart_ = true;
            }
            // One part without readings spoils the whole split, so the remaining parts are not
            // looked up. A split that is returned therefore has at least one reading in each part.
            complete =
                LookupPartArticles(&collector_, &part, partFlags) == VELT_OK && part.item.count > 0;
            part.index = 0;
        }
        if (complete) {
            partCount_ = parts;
            return VELT_OK;
        }
        // A split that stood on a stop-early lookup and gave nothing: analyse all in full.
        if (restart_) Restart();
    }
}

bool CVELT_EnumArts::PlaceCombination(uint64_t* placed) {
    // Items are numbered from 1 by their place in combo_, so links between them are index plus
    // one. For a single part the head is 1, its piece 2 and the reading 3: the head's classes[0]
    // is 2 and the piece's is 3. A parent, if present, becomes 4, and the next part's piece then
    // gets 5 instead of 4.
    uint64_t n = 0;
    combo_[n++] = split_[0];
    combo_[0].number = 1;
    for (uint64_t i = 0; i < partCount_; ++i) {
        WordArtPart& part = parts_[i];
        uint64_t k = part.index;
        while (k < part.item.count && part.item.readings[k].article.formNumber < 0)
            ++k;
        if (k >= part.item.count) {
            // Nothing from here on: let the odometer carry straight into this part.
            part.index = part.item.count;
            // Every combination with this part's present position would fail, so the faster parts
            // are set to their last reading. With counts 3, 2 and 4 and part 1 exhausted, the
            // indices of parts 0 and 1 become 2 and 2; MoveOn then resets both to 0 and advances
            // part 2.
            for (uint64_t j = 0; j < i; ++j)
                parts_[j].index = parts_[j].item.count - 1;
            return false;
        }
        // The skipped position is stored back. If index 0 skipped ahead to 2 without this, MoveOn
        // would go to 1, skip to 2 again and deliver the same combination twice.
        part.index = k;
        const tagAnalysisItem& reading = part.item.readings[k];
        // Such a reading cannot stand for the part itself, but it can still be copied below as the
        // parent of another reading.
        if (reading.flags & kBaseOfSpecialForm) return false;

        tagAnalysisItem& piece = combo_[n++];
        piece = split_[1 + 2 * i];
        piece.number = static_cast<uint8_t>(n);
        piece.article.classCount = 1;
        piece.article.classes[0] = static_cast<int16_t>(n + 1);
        combo_[0].article.classes[i] = static_cast<int16_t>(n);

        const uint64_t readingAt = n;
        combo_[n++] = reading;
        combo_[readingAt].number = static_cast<uint8_t>(n);
        combo_[0].flags |= reading.flags & VELT_CHECK_CHAR_PROPS;
        // Parent numbers refer to the part's own list, so the parent is copied into the
        // combination and the link renumbered. The search goes backwards from the reading first
        // and then forwards, so the nearest preceding match wins if a number occurs more than
        // once. Without a match the link stays 0.
        if (reading.parent != 0) {
            const tagAnalysisItem* parent = nullptr;
            for (uint64_t p = k; p-- > 0 && !parent;)
                if (part.item.readings[p].number == reading.parent) parent = &part.item.readings[p];
            for (uint64_t p = k + 1; p < part.item.count && !parent; ++p)
                if (part.item.readings[p].number == reading.parent) parent = &part.item.readings[p];
            combo_[readingAt].parent = 0;
            if (parent) {
                combo_[n++] = *parent;
                combo_[n - 1].number = static_cast<uint8_t>(n);
                combo_[readingAt].parent = static_cast<uint8_t>(n);
            }
        }
    }
    *placed = n;
    return true;
}

void CVELT_EnumArts::MoveOn() {
    if (partCount_ == 0) return;
    for (uint64_t i = 0; i < partCount_; ++i) {
        WordArtPart& part = parts_[i];
        // Part 0 turns fastest. With counts 2 and 3 the indices run (0,0), (1,0), (0,1), (1,1),
        // (0,2), (1,2); after that partCount_ drops to 0, which makes Next take another split.
        if (++part.index < part.item.count) return;
        part.index = 0;
    }
    partCount_ = 0;
    if (restart_) Restart();
}

tagVELTErrorCode CVELT_EnumArts::Next(void* readings, uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
    // The capacity is read before the count is cleared for output; without a buffer it is zero
    // whatever the caller passed.
    const uint64_t room = readings ? *count : 0;
    *count = 0;
    if (ended_) return VELT_E_END_OF_DATA;
    auto* out = static_cast<tagAnalysisItem*>(readings);
    for (;;) {
        if (partCount_ == 0) {
            const tagVELTErrorCode taken = TakeSplit();
            if (taken != VELT_OK) {
                if (taken == VELT_E_END_OF_DATA) ended_ = true;
                return taken;
            }
        }
        uint64_t placed = 0;
        int32_t written = 0;
        if (PlaceCombination(&placed)) {
            written = room > INT32_MAX ? INT32_MAX : static_cast<int32_t>(room);
            const tagVELTErrorCode finished =
                morf_->FinishAnalysis(combo_, static_cast<int32_t>(placed), out, &written);
            // The position is not advanced here, so the caller can repeat the call with a larger
            // buffer and get the same combination. Skip depends on this too.
            if (finished == VELT_E_BUFFER_TOO_SMALL) {
                *count = written > 0 ? static_cast<uint64_t>(written) : 0;
                return finished;
            }
            if (finished != VELT_OK) {
                // Move on, so that the caller may go on past the faulty combination.
                MoveOn();
                return finished;
            }
            // With this flag, a result whose first item is not marked correct is dropped, and the
            // loop goes on to the next combination.
            if (written > 0 && (flags_ & kEnumCaseOnly) && !(out[0].flags & VELT_CHECK_CORRECT))
                written = 0;
        }
        // This may call Restart and free the part readings, so it must come after FinishAnalysis
        // has used the combination.
        MoveOn();
        if (written > 0) {
            if ((flags_ & VELT_CHECK_STOP_FIRST) ||
                ((flags_ & VELT_CHECK_STOP_ACCEPTABLE) && (out[0].flags & VELT_CHECK_CORRECT)))
                ended_ = true;
            *count = static_cast<uint64_t>(written);
            return VELT_OK;
        }
    }
}

tagVELTErrorCode CVELT_EnumArts::Skip(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t room = 0;
        const tagVELTErrorCode got = Next(nullptr, &room);
        // Asking without a buffer makes Next stop at a combination with the too-small code, which
        // here means one was found; it is then stepped over by hand. Any other answer, such as the
        // end of data, stops the skipping and is returned.
        if (got != VELT_E_BUFFER_TOO_SMALL) return got;
        MoveOn();
    }
    return VELT_OK;
}

tagVELTErrorCode CVELT_EnumArts::Reset() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_EnumArts::Clone(CVELT_IEnum** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CreateEnumArts(CVELT_IUnknown* outer, CVELT_EnumArts** out, CVELT_ICheck* checker,
                                CVELT_IMorf* morf, CVELT_IChar* chars, const tagVocListEntry* list,
                                uint64_t count, const char* word, uint32_t flags) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_EnumArts* made = nullptr;
    // One is made for every word analysed: its block is kept for the next.
    const tagVELTErrorCode rc = velt::enumwf::NewRecycledComponent(&made, outer);
    if (rc != VELT_OK) return rc;
    const tagVELTErrorCode init = made->Init(checker, morf, chars, list, count, word, flags);
    if (init != VELT_OK) {
        // Releasing the object also gives back whatever Init had taken before it failed, and *out
        // stays null.
        made->Release();
        return init;
    }
    *out = made;
    return VELT_OK;
}
