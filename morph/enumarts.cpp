#include "morph/enumarts.h"

#include <cstdlib>
#include <cstring>

#include "morph/morfinternal.h"

using velt::morf::CopyCut;

namespace {

constexpr uint32_t kLookupMask = 0xEFFFFFEEu; // without 1, 0x10 and 0x10000000
constexpr uint32_t kPartOnlySelected = VELT_CHECK_ONLY_SELECTED;
constexpr uint32_t kBaseOfSpecialForm = 0x200;
constexpr uint32_t kEnumCaseOnly = 0x20;

tagAnalysisItem* CopyReadings(const tagAnalysisItem* readings, uint64_t count) {
    if (count == 0 || !readings) return nullptr;
    if (count > SIZE_MAX / sizeof(tagAnalysisItem)) return nullptr;
    auto* copy = static_cast<tagAnalysisItem*>(std::malloc(count * sizeof(tagAnalysisItem)));
    if (copy) std::memcpy(copy, readings, count * sizeof(tagAnalysisItem));
    return copy;
}

// The first index whose text is not below the text.
uint64_t LowerBound(const WordArtTable* table, const char* text) {
    uint64_t low = 0, high = table->count;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (std::strncmp(table->items[middle].text, text, 64) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

// ---- the part cache ----

void InitWordArtCollector(WordArtCollector* collector) {
    if (collector) std::memset(collector, 0, sizeof *collector);
}

int AllocateWordArtItems(WordArtTable* table, uint64_t n) {
    if (!table) return 0;
    if (n <= table->capacity) return 1;
    if (n > SIZE_MAX / sizeof(WordArtItem)) return 0;
    auto* grown = static_cast<WordArtItem*>(std::realloc(table->items, n * sizeof(WordArtItem)));
    if (!grown) return 0;
    table->items = grown;
    table->capacity = n;
    return 1;
}

void ClearWordArtItems(WordArtTable* table) {
    if (!table) return;
    for (uint64_t i = 0; i < table->count; ++i)
        std::free(table->items[i].readings);
    if (table->items) std::memset(table->items, 0, table->count * sizeof(WordArtItem));
    table->count = 0;
}

void FreeWordArtItems(WordArtTable* table) {
    if (!table) return;
    ClearWordArtItems(table);
    std::free(table->items);
    table->items = nullptr;
    table->capacity = 0;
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
    if (table->count == table->capacity) {
        const uint64_t more = table->capacity ? table->capacity * 2 : VELT_WORDART_INITIAL_ITEMS;
        if (!AllocateWordArtItems(table, more)) return nullptr;
    }
    WordArtItem stored = {};
    CopyCut(stored.text, sizeof stored.text, item->text);
    stored.count = item->count;
    if (item->count > 0) {
        stored.readings = CopyReadings(item->readings, item->count);
        if (!stored.readings) return nullptr;
    }
    const uint64_t at = LowerBound(table, stored.text);
    std::memmove(&table->items[at + 1], &table->items[at],
                 (table->count - at) * sizeof(WordArtItem));
    table->items[at] = stored;
    ++table->count;
    return &table->items[at];
}

tagVELTErrorCode SetupWordArtCollector(WordArtCollector* collector, CVELT_ICheck* checker,
                                       const tagVocListEntry* list, uint64_t count,
                                       uint32_t flags) {
    if (!collector || !checker || (count > 0 && !list)) return VELT_E_BAD_ARGUMENT;
    if (count > SIZE_MAX / sizeof(tagVocListEntry)) return VELT_E_OUT_OF_MEMORY;
    if (count > 0) {
        collector->list =
            static_cast<tagVocListEntry*>(std::malloc(count * sizeof(tagVocListEntry)));
        if (!collector->list) return VELT_E_OUT_OF_MEMORY;
        std::memcpy(collector->list, list, count * sizeof(tagVocListEntry));
    }
    collector->listCount = count;
    collector->flags = flags & kLookupMask;
    collector->buffer = static_cast<tagAnalysisItem*>(
        std::malloc(VELT_WORDART_INITIAL_ROOM * sizeof(tagAnalysisItem)));
    if (!collector->buffer) return VELT_E_OUT_OF_MEMORY;
    collector->bufferRoom = VELT_WORDART_INITIAL_ROOM;
    if (!AllocateWordArtItems(&collector->table, VELT_WORDART_INITIAL_ITEMS))
        return VELT_E_OUT_OF_MEMORY;
    collector->checker = AddRefed(checker);
    return VELT_OK;
}

void DestroyWordArtCollector(WordArtCollector* collector) {
    if (!collector) return;
    std::free(collector->list);
    std::free(collector->buffer);
    FreeWordArtItems(&collector->table);
    ReleaseAndClear(&collector->checker);
    InitWordArtCollector(collector);
}

tagVELTErrorCode LookupPartArticles(WordArtCollector* collector, WordArtPart* part,
                                    uint32_t flags) {
    if (!collector || !part || !collector->checker) return VELT_E_BAD_ARGUMENT;
    part->item.readings = nullptr;
    part->item.count = 0;
    if (const WordArtItem* cached = FindWordArt(&collector->table, part->item.text)) {
        part->item = *cached;
        return VELT_OK;
    }
    uint64_t n = collector->bufferRoom;
    tagVELTErrorCode result =
        collector->checker->AnalyseWord(collector->list, collector->listCount, part->item.text,
                                        collector->flags | flags, collector->buffer, &n);
    // The count of 54 is an upper bound, so one larger buffer is enough; a second 54 is an error.
    if (result == VELT_E_BUFFER_TOO_SMALL && n > collector->bufferRoom) {
        if (n > SIZE_MAX / sizeof(tagAnalysisItem)) return VELT_E_OUT_OF_MEMORY;
        auto* grown = static_cast<tagAnalysisItem*>(std::malloc(n * sizeof(tagAnalysisItem)));
        if (!grown) return VELT_E_OUT_OF_MEMORY;
        std::free(collector->buffer);
        collector->buffer = grown;
        collector->bufferRoom = n;
        result =
            collector->checker->AnalyseWord(collector->list, collector->listCount, part->item.text,
                                            collector->flags | flags, collector->buffer, &n);
    }
    if (result != VELT_OK) return result;
    WordArtItem item = {};
    CopyCut(item.text, sizeof item.text, part->item.text);
    item.readings = collector->buffer;
    item.count = n;
    const WordArtItem* stored = AddWordArt(&collector->table, &item);
    if (!stored) return VELT_E_OUT_OF_MEMORY;
    part->item = *stored;
    return VELT_OK;
}

// ---- the enumerator ----

CVELT_EnumArts::CVELT_EnumArts(CVELT_IUnknown* outer) : CVELT_IEnum(outer) {
    InitWordArtCollector(&collector_);
    std::memset(split_, 0, sizeof split_);
    std::memset(parts_, 0, sizeof parts_);
    std::memset(combo_, 0, sizeof combo_);
}

CVELT_EnumArts::~CVELT_EnumArts() {
    ReleaseAndClear(&forms_);
    ReleaseAndClear(&morf_);
    ReleaseAndClear(&char_);
    DestroyWordArtCollector(&collector_);
}

tagVELTErrorCode CVELT_EnumArts::Init(CVELT_ICheck* checker, CVELT_IMorf* morf, CVELT_IChar* chars,
                                      const tagVocListEntry* list, uint64_t count, const char* word,
                                      uint32_t flags) {
    if (!morf || !chars) return VELT_E_OUT_OF_MEMORY;
    if (!word) return VELT_E_BAD_ARGUMENT;
    // A cut word could be taken for a correct shorter one.
    if (strnlen(word, 64) > 63) return VELT_E_TOO_LONG;
    morf_ = AddRefed(morf);
    char_ = AddRefed(chars);
    const tagVELTErrorCode setup = SetupWordArtCollector(&collector_, checker, list, count, flags);
    if (setup != VELT_OK) return setup;
    CopyCut(word_, sizeof word_, word);
    (void)char_->GetCasePattern(word_, &pattern_); // fails only without text or pattern
    flags_ = flags & ~0x10u;
    firstLookup_ = (flags & (VELT_CHECK_STOP_FIRST | VELT_CHECK_STOP_ACCEPTABLE)) != 0;
    return morf_->EnumForms(word_, flags, &forms_);
}

void CVELT_EnumArts::Restart() {
    restart_ = false;
    partCount_ = 0;
    ClearWordArtItems(&collector_.table);
    if (forms_) (void)forms_->Reset(); // only rewinds
}

tagVELTErrorCode CVELT_EnumArts::TakeSplit() {
    for (;;) {
        std::memset(split_, 0, sizeof split_);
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
        if (got != VELT_OK) return VELT_E_NOT_AVAILABLE;
        if (n < 3 || n > VELT_ENUMWF_MAX_ITEMS) continue;

        const uint64_t parts = (n - 1) / 2;
        bool complete = true;
        for (uint64_t i = 0; i < parts && complete; ++i) {
            const tagAnalysisItem& piece = split_[1 + 2 * i];
            const tagAnalysisItem& stem = split_[2 + 2 * i];
            WordArtPart& part = parts_[i];
            CopyCut(part.item.text, sizeof part.item.text, stem.text);
            uint32_t partFlags = stem.flags;
            if (split_[0].categories != 0 || piece.categories != 0) {
                partFlags |= kPartOnlySelected;
            } else if (firstLookup_) {
                partFlags |= flags_ & (VELT_CHECK_STOP_FIRST | VELT_CHECK_STOP_ACCEPTABLE);
                firstLookup_ = false;
                restart_ = true;
            }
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
            for (uint64_t j = 0; j < i; ++j)
                parts_[j].index = parts_[j].item.count - 1;
            return false;
        }
        part.index = k;
        const tagAnalysisItem& reading = part.item.readings[k];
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
        if (++part.index < part.item.count) return;
        part.index = 0;
    }
    partCount_ = 0;
    if (restart_) Restart();
}

tagVELTErrorCode CVELT_EnumArts::Next(void* readings, uint64_t* count) {
    if (!count) return VELT_E_BAD_ARGUMENT;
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
            if (finished == VELT_E_BUFFER_TOO_SMALL) {
                *count = written > 0 ? static_cast<uint64_t>(written) : 0;
                return finished;
            }
            if (finished != VELT_OK) {
                // Move on, so that the caller may go on past the faulty combination.
                MoveOn();
                return finished;
            }
            if (written > 0 && (flags_ & kEnumCaseOnly) && !(out[0].flags & VELT_CHECK_CORRECT))
                written = 0;
        }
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
    const tagVELTErrorCode rc = NewComponent(&made, outer);
    if (rc != VELT_OK) return rc;
    const tagVELTErrorCode init = made->Init(checker, morf, chars, list, count, word, flags);
    if (init != VELT_OK) {
        made->Release();
        return init;
    }
    *out = made;
    return VELT_OK;
}
