/*
 * Finds which letter runs at the end of a word are known endings by walking byte tables from the
 * last letter towards the front. A factory's Load reads the section and ParseFlexSection splits
 * and checks it; Bind then moves the block into a CVELT_Flex, whose AnalyseEnding runs an
 * EndingWalk over the tables. The table pointers lead into that block, so block and tables are
 * replaced, moved and dropped together. The language factories differ only in their preset, which
 * must be in place before Load.
 */
#include "morph/flex.h"

#include <cstring>

#include "morph/langobject.h"
#include "store/container/bytes.h"
#include "store/container/section.h"

namespace {

constexpr uint32_t kNodeSize = 4;
constexpr uint32_t kAuxEntrySize = 2;

// Every first child of a table must start a run of siblings that ends (last-sibling bit) inside
// the table: a child at or before the last entry that carries the bit.
bool ChildrenFit(const uint8_t* table, uint32_t count, uint32_t entrySize, uint8_t lastBit,
                 bool tree) {
    // A run that starts at or before lastEnd is bound to end inside the table. With 5 entries and
    // the bit on entries 1 and 3, child 3 passes and child 4 is refused. Child numbers may lead
    // backwards; the walks still end, because each level uses up one letter.
    int64_t lastEnd = -1;
    for (uint32_t i = 0; i < count; ++i)
        if (table[entrySize * i + 1] & lastBit) lastEnd = i;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = table + entrySize * i;
        const uint32_t child = tree ? LoadU16(entry + 2) : (entry[1] & VELT_FLEX_AUX_CHILD);
        if (child != 0 && (child >= count || static_cast<int64_t>(child) > lastEnd)) return false;
    }
    // An auxiliary table is entered at its entry 0, whose run must end as well.
    return tree || count == 0 || lastEnd >= 0;
}

// One query over one word, with j and k counting letters from its end. The result must be zeroed
// beforehand, since bits are ORed in and maxima only raised, and the length must be at least 1, or
// length - 1 would wrap round.
class EndingWalk {
public:
    EndingWalk(const tagFlexTables& tables, const uint8_t* word, uint32_t length,
               tagEndingResult* result)
        : tables_(tables), word_(word), length_(length), result_(result),
          maximum_(length - 1 < VELT_FLEX_MAX_LENGTH ? length - 1 : VELT_FLEX_MAX_LENGTH) {}

    void Run() {
        uint32_t node = 0;
        uint32_t j = 0;
        for (;;) {
            const uint8_t* at = tables_.tree + kNodeSize * node;
            if (at[1] & VELT_FLEX_NODE_ENDING) Ending(j, VELT_FLEX_MAIN_ENDING);
            // Bit 1 + l picks table l: flags 0x06 start tables 0 and 1. Bits for tables beyond
            // auxCount are ignored.
            if (tables_.auxCount && (at[1] & VELT_FLEX_NODE_AUX))
                for (uint32_t l = 0; l < tables_.auxCount; ++l)
                    if (at[1] & (2u << l)) WalkAux(l, j);
            const uint32_t child = LoadU16(at + 2);
            if (child == 0 || j >= maximum_) break;
            const int64_t next =
                node == 0 ? RootChild(Letter(1)) : FindSibling(child, Letter(j + 1));
            // The letter that found no node was still looked at, hence j + 1; after a break no
            // further letter was, hence j.
            if (next < 0) {
                Examined(j + 1);
                return;
            }
            node = static_cast<uint32_t>(next);
            ++j;
        }
        Examined(j);
    }

private:
    uint8_t Letter(uint32_t k) const { return word_[length_ - k]; }

    void Examined(uint32_t k) {
        if (k > result_->examined) result_->examined = static_cast<uint16_t>(k);
    }

    void Ending(uint32_t k, uint16_t bits) {
        result_->perLength[k] |= bits;
        if (k > result_->longest) result_->longest = static_cast<uint16_t>(k);
    }

    int64_t RootChild(uint8_t letter) const {
        const uint32_t found = tables_.rootChild[letter];
        return found ? static_cast<int64_t>(found) : int64_t{-1};
    }

    // The node of the letter among the siblings from `first`, or -1.
    int64_t FindSibling(uint32_t first, uint8_t letter) const {
        for (uint32_t i = first; i < tables_.nodeCount; ++i) {
            const uint8_t* at = tables_.tree + kNodeSize * i;
            if (at[0] == letter) return i;
            if (at[1] & VELT_FLEX_NODE_LAST) break;
        }
        return -1;
    }

    // Continues the main ending of length j through auxiliary table l.
    void WalkAux(uint32_t l, uint32_t j) {
        const uint8_t* table = tables_.aux[l];
        const uint32_t count = tables_.auxEntries[l];
        if (!table || count == 0) return;
        uint32_t first = 0;
        for (uint32_t k = j + 1; k <= maximum_; ++k) {
            const uint8_t letter = Letter(k);
            const uint8_t* match = nullptr;
            for (uint32_t i = first; i < count; ++i) {
                const uint8_t* entry = table + kAuxEntrySize * i;
                if (entry[0] == letter) {
                    match = entry;
                    break;
                }
                if (entry[1] & VELT_FLEX_AUX_LAST) break;
            }
            Examined(k);
            if (!match) return;
            if (match[1] & VELT_FLEX_AUX_ENDING) {
                // The mark joins what the length has; the letter count is this table's.
                uint16_t& entry = result_->perLength[k];
                // The mask keeps bits 0 to 5, so marks add up while the count is that of the last
                // table to complete this length. With j = 2, k = 5, mark 4 and an earlier table's
                // mark 2, the entry becomes 2 + 4 + (3 << 6) = 198; a main ending of length 5
                // found later makes it 199.
                entry = static_cast<uint16_t>((entry & ((1u << VELT_FLEX_AUX_COUNT_SHIFT) - 1)) |
                                              tables_.marks[l] |
                                              ((k - j) << VELT_FLEX_AUX_COUNT_SHIFT));
                Ending(k, 0);
            }
            first = match[1] & VELT_FLEX_AUX_CHILD;
            if (first == 0) return;
        }
    }

    const tagFlexTables& tables_;
    const uint8_t* word_;
    uint32_t length_;
    tagEndingResult* result_;
    uint32_t maximum_;
};

} // namespace

// With auxCount 2, length bytes 3 and 1 and size 23, end is 22, the auxiliary tables start at
// bytes 2 and 8 and the tree at 10, and (22 - 10) / 4 gives 3 nodes. Left-over bytes too few for a
// node are ignored. The block must outlive the tables.
tagVELTErrorCode ParseFlexSection(const uint8_t* block, uint32_t size, uint16_t auxCount,
                                  tagFlexTables* tables) {
    if (!block || !tables || auxCount > VELT_FLEX_MAX_AUX) return VELT_E_BAD_ARGUMENT;
    tables->tree = nullptr;
    tables->nodeCount = 0;
    tables->auxCount = 0;
    std::memset(tables->rootChild, 0, sizeof tables->rootChild);
    for (int l = 0; l < VELT_FLEX_MAX_AUX; ++l) {
        tables->aux[l] = nullptr;
        tables->auxEntries[l] = 0;
    }
    if (size < 1) return VELT_E_DAMAGED_SECTION;
    // The check byte is not table data.
    const uint32_t end = size - 1;
    if (end < auxCount) return VELT_E_DAMAGED_SECTION;
    uint32_t at = auxCount;
    for (uint32_t l = 0; l < auxCount; ++l) {
        const uint32_t entries = block[l];
        // at never passes end, so the subtraction cannot wrap.
        if (end - at < kAuxEntrySize * entries) return VELT_E_DAMAGED_SECTION;
        if (!ChildrenFit(block + at, entries, kAuxEntrySize, VELT_FLEX_AUX_LAST, false))
            return VELT_E_DAMAGED_SECTION;
        tables->aux[l] = block + at;
        tables->auxEntries[l] = static_cast<uint16_t>(entries);
        at += kAuxEntrySize * entries;
    }
    const uint32_t nodes = (end - at) / kNodeSize;
    if (nodes == 0) return VELT_E_DAMAGED_SECTION;
    if (!ChildrenFit(block + at, nodes, kNodeSize, VELT_FLEX_NODE_LAST, true))
        return VELT_E_DAMAGED_SECTION;
    // Set only after the checks, so a damaged section leaves tables without a tree, which
    // AnalyseEndingIn answers with an empty result.
    tables->tree = block + at;
    tables->nodeCount = nodes;
    tables->auxCount = auxCount;
    // The root's run of children, read as the sibling search reads it: the first node of each
    // letter, up to the node marked last (ChildrenFit made sure there is one).
    const uint32_t first = LoadU16(tables->tree + 2);
    for (uint32_t i = first; first != 0 && i < nodes; ++i) {
        const uint8_t* node = tables->tree + kNodeSize * i;
        // 0 can stand for a free slot because the run starts at node 1 or later.
        if (!tables->rootChild[node[0]]) tables->rootChild[node[0]] = i;
        if (node[1] & VELT_FLEX_NODE_LAST) break;
    }
    return VELT_OK;
}

void AnalyseEndingIn(const tagFlexTables& tables, const char* word, tagEndingResult* result) {
    if (!result) return;
    std::memset(result, 0, sizeof *result);
    if (!tables.tree || tables.nodeCount == 0 || !word) return;
    const size_t length = std::strlen(word);
    if (length == 0) return;
    // Only the last 32 letters can be reached (at least one letter stays before an ending).
    const size_t used = length < VELT_FLEX_MAX_LENGTH + 1 ? length : VELT_FLEX_MAX_LENGTH + 1;
    // A word of 40 letters is entered 8 letters in, with 32 used and maximum_ 31; one of 5 is
    // passed whole, with maximum_ 4. The letters must be unsigned, as they index rootChild.
    EndingWalk(tables, reinterpret_cast<const uint8_t*>(word) + (length - used),
               static_cast<uint32_t>(used), result)
        .Run();
}

// ---- CVELT_Flex ----

CVELT_Flex::CVELT_Flex(CVELT_IUnknown* outer) : CVELT_IFlex(outer) {}

CVELT_Flex::~CVELT_Flex() {
    FreeSectionBlock(block_);
    block_ = nullptr;
}

tagVELTErrorCode CVELT_Flex::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IFlex*>(this), id, out, VELT_CID_FLEX);
}

tagVELTErrorCode CVELT_Flex::AnalyseEnding(const char* word, tagEndingResult* result) {
    if (!result) return VELT_E_BAD_ARGUMENT;
    AnalyseEndingIn(tables_, word, result);
    return VELT_OK;
}

// ---- factories ----

CVELT_FactoryFlex::CVELT_FactoryFlex(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_Factory(outer, source) {}

CVELT_FactoryFlex::~CVELT_FactoryFlex() {
    Drop();
}

void CVELT_FactoryFlex::PresetAux(uint16_t count, const uint16_t* marks) {
    if (count > VELT_FLEX_MAX_AUX) count = VELT_FLEX_MAX_AUX;
    presetCount_ = count;
    for (int l = 0; l < VELT_FLEX_MAX_AUX; ++l)
        presetMarks_[l] = marks && l < count ? marks[l] : 0;
}

void CVELT_FactoryFlex::Drop() {
    FreeSectionBlock(block_);
    block_ = nullptr;
    tables_ = {};
}

// The factory is emptied first, so a failed load leaves no earlier tables behind. Until block_
// takes the data it belongs to this method, and failures fall through to the release at the end.
tagVELTErrorCode CVELT_FactoryFlex::Load() {
    Drop();
    void* data = nullptr;
    uint32_t size = 0;
    tagVELTErrorCode result = LoadSectionData(true, &data, &size);
    if (result == VELT_OK && !data) result = VELT_E_NOT_AVAILABLE;
    if (result == VELT_OK) {
        tagFlexTables tables = {};
        result = ParseFlexSection(static_cast<const uint8_t*>(data), size, presetCount_, &tables);
        if (result == VELT_OK) {
            for (int l = 0; l < VELT_FLEX_MAX_AUX; ++l)
                tables.marks[l] = presetMarks_[l];
            block_ = static_cast<uint8_t*>(data);
            tables_ = tables;
            return VELT_OK;
        }
    }
    FreeSectionBlock(data);
    return result;
}

tagVELTErrorCode CVELT_FactoryFlex::Unload() {
    Drop();
    return VELT_OK;
}

CVELT_IUnknown* CVELT_FactoryFlex::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_Flex>(outer, kind, VELT_CID_FLEX);
}

tagVELTErrorCode CVELT_FactoryFlex::Bind(uint64_t kind, CVELT_IUnknown* object) {
    // Only CreateObject's own kind is a CVELT_Flex.
    if (kind != VELT_CID_FLEX || !object) return VELT_E_BAD_ARGUMENT;
    auto* flex = static_cast<CVELT_Flex*>(object);
    // Only ownership moves, not the bytes, so the table pointers stay valid. Afterwards the
    // factory is empty: one Load serves one object, and binding a second without loading again
    // gives it empty tables.
    FreeSectionBlock(flex->block_);
    flex->block_ = block_;
    flex->tables_ = tables_;
    block_ = nullptr;
    tables_ = {};
    return VELT_OK;
}

namespace {
// Mark l belongs to auxiliary table l. The marks stay within bits 1 to 5, between the main-ending
// bit and the letter count. 6 is 2 and 4 together, so the third Russian table sets the same bits
// as the first two combined.
constexpr uint16_t kRusMarks[] = {2, 4, 6, 8, 16, 32};
constexpr uint16_t kDeuMarks[] = {2, 4, 16, 32};
constexpr uint16_t kUkrMarks[] = {2, 4, 16};
} // namespace

CVELT_FactoryFlexRus::CVELT_FactoryFlexRus(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_FactoryFlex(outer, source) {
    // The count also fixes how many length bytes ParseFlexSection takes from the start of the
    // section, so a wrong one would shift the tables and the tree. It must match the number of
    // marks.
    PresetAux(6, kRusMarks);
}

CVELT_FactoryFlexDeu::CVELT_FactoryFlexDeu(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_FactoryFlex(outer, source) {
    PresetAux(4, kDeuMarks);
}

CVELT_FactoryFlexUkr::CVELT_FactoryFlexUkr(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_FactoryFlex(outer, source) {
    PresetAux(3, kUkrMarks);
}

// Without a preset the count stays 0: no length bytes are read and the main tree starts at byte 0.
tagVELTErrorCode CreateFactoryFlex(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                   CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryFlex>(outer, out, source);
}

tagVELTErrorCode CreateFactoryFlexRus(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryFlexRus>(outer, out, source);
}

tagVELTErrorCode CreateFactoryFlexDeu(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryFlexDeu>(outer, out, source);
}

tagVELTErrorCode CreateFactoryFlexUkr(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                      CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryFlexUkr>(outer, out, source);
}
