/*
 * Loads a binary section of class alternatives, checks it and answers lookups and walks over it.
 * The data has three levels: a group points to a run of class entries, an entry to a list of
 * 8-byte records, and runs and lists end in a terminator. CVELT_FactoryClsAlt loads the block,
 * ParseClsAltSection checks it and sets pointers into it, and Bind moves both to a CVELT_ClsAlt,
 * which then owns the block. FindAlternatives and CVELT_EnumClsAlt follow lists to the terminator
 * without bounds tests, so they depend on that check. An enumerator holds a reference to its
 * component to keep the tables alive.
 */
#include "morph/clsalt.h"

#include <cstring>
#include <new>

#include "morph/langobject.h"
#include "store/container/bytes.h"
#include "store/container/section.h"

namespace {

// Group: byte 0 mark, byte 1 class count, bytes 2 and 3 index of the first class entry, bytes 4
// and 5 first class number.
constexpr uint32_t kGroupSize = 8;
// Class entry: byte 0 mark, bytes 2 and 3 position of its record list.
constexpr uint32_t kClassEntrySize = 4;
// Record: byte 0 holds the mark in bit 0 and a 7-bit value above it, byte 1 the variant, bytes 2
// and 3 a value, bytes 4 and 5 the data offset.
constexpr uint32_t kRecordSize = 8;
// Record positions count in 4-byte units; a record takes two.
constexpr uint32_t kRecordUnits = 2;
// Group indexes travel as signed 16-bit numbers.
constexpr uint32_t kMaxGroups = 0x7FFF;

// Checks the record lists of a section. Lists may share their tails, so a position found good
// once is not walked again: every list is walked at most to the first position already known.
class RecordListCheck {
public:
    // Needs recordsAt not above end, or the unit count would wrap; ParseClsAltSection tests that
    // first.
    RecordListCheck(const uint8_t* block, uint32_t end, uint32_t recordsAt, uint32_t dataAt)
        : block_(block), end_(end), recordsAt_(recordsAt), dataAt_(dataAt),
          units_((end - recordsAt) / 4 + 1) {}
    ~RecordListCheck() { delete[] good_; }
    RecordListCheck(const RecordListCheck&) = delete;
    RecordListCheck& operator=(const RecordListCheck&) = delete;

    bool Allocate() {
        good_ = new (std::nothrow) uint8_t[units_ / 8 + 1];
        if (good_) std::memset(good_, 0, units_ / 8 + 1);
        return good_ != nullptr;
    }

    // True when the list from the position reaches its terminator inside the section and
    // every record's data offset points into it.
    bool ListFits(uint32_t position) {
        // If a list from position 0 ended at 12, the positions 0, 2 and so on to 10 are marked,
        // and a list from 6 stops at once. One from 5 takes the odd positions and is walked by
        // itself.
        uint32_t p = position;
        for (;; p += kRecordUnits) {
            if (p < units_ && IsGood(p)) break;
            const uint64_t at = recordsAt_ + 4ull * p;
            // The terminator takes 4 bytes and a record 8, hence two bounds tests: a terminator in
            // the last 4 bytes is accepted, a record there is not.
            if (at + 4 > end_) return false;
            if (LoadU32(block_ + at) == VELT_CLSALT_TERMINATOR) break;
            if (at + kRecordSize > end_) return false;
            // An offset equal to the end passes here; FindAlternatives hands out such data as an
            // empty text.
            if (dataAt_ + static_cast<uint64_t>(LoadU16(block_ + at + 4)) > end_) return false;
        }
        // Marked only after the walk has succeeded, so a bad list leaves no position known as
        // good.
        for (uint32_t q = position; q < p; q += kRecordUnits)
            MarkGood(q);
        return true;
    }

private:
    bool IsGood(uint32_t p) const { return good_[p / 8] & (1u << (p % 8)); }
    void MarkGood(uint32_t p) { good_[p / 8] |= static_cast<uint8_t>(1u << (p % 8)); }

    const uint8_t* block_;
    uint64_t end_;
    uint64_t recordsAt_;
    uint64_t dataAt_;
    uint32_t units_;
    uint8_t* good_ = nullptr;
};

// The terminated record list of a class entry.
const uint8_t* RecordList(const _ClsAlt_Data& tables, const uint8_t* classEntry) {
    return tables.records + 4u * LoadU16(classEntry + 2);
}

} // namespace

tagVELTErrorCode ParseClsAltSection(uint8_t* block, uint32_t size, _ClsAlt_Data* tables) {
    if (!block || !tables) return VELT_E_BAD_ARGUMENT;
    *tables = {};
    if (size < VELT_CLSALT_HEADER_END + 1) return VELT_E_DAMAGED_SECTION;
    // The check byte is not table data.
    const uint32_t end = size - 1;
    const uint32_t groupCount = LoadU16(block + VELT_CLSALT_GROUP_COUNT_AT);
    const uint32_t groupsAt = LoadU32(block + VELT_CLSALT_GROUPS_AT);
    const uint32_t classesAt = LoadU32(block + VELT_CLSALT_CLASSES_AT);
    const uint32_t recordsAt = LoadU32(block + VELT_CLSALT_RECORDS_AT);
    const uint32_t dataAt = LoadU32(block + VELT_CLSALT_DATA_AT);
    if (groupCount > kMaxGroups || groupsAt > end || classesAt > end || recordsAt > end ||
        dataAt > end)
        return VELT_E_DAMAGED_SECTION;
    if (groupsAt + static_cast<uint64_t>(kGroupSize) * groupCount > end)
        return VELT_E_DAMAGED_SECTION;

    RecordListCheck lists(block, end, recordsAt, dataAt);
    if (!lists.Allocate()) return VELT_E_OUT_OF_MEMORY;
    for (uint32_t g = 0; g < groupCount; ++g) {
        const uint8_t* group = block + groupsAt + kGroupSize * g;
        const uint32_t classCount = group[1];
        const uint32_t firstEntry = LoadU16(group + 2);
        // The run of the group's classes and its terminator.
        const uint64_t runAt = classesAt + static_cast<uint64_t>(kClassEntrySize) * firstEntry;
        // With first entry 10 and 3 classes the run is entries 10 to 12 plus the terminator at 13,
        // so 16 bytes must fit.
        if (runAt + kClassEntrySize * (classCount + 1ull) > end) return VELT_E_DAMAGED_SECTION;
        const uint8_t* run = block + runAt;
        for (uint32_t c = 0; c < classCount; ++c) {
            const uint8_t* entry = run + kClassEntrySize * c;
            if (LoadU32(entry) == VELT_CLSALT_TERMINATOR) return VELT_E_DAMAGED_SECTION;
            if (!lists.ListFits(LoadU16(entry + 2))) return VELT_E_DAMAGED_SECTION;
        }
        if (LoadU32(run + kClassEntrySize * classCount) != VELT_CLSALT_TERMINATOR)
            return VELT_E_DAMAGED_SECTION;
    }

    // Filled in after the whole section has passed, so a failure leaves the tables empty. block
    // stays null here; Load sets it, and with it the ownership.
    tables->groupCount = static_cast<uint16_t>(groupCount);
    tables->groups = block + groupsAt;
    tables->classes = block + classesAt;
    tables->records = block + recordsAt;
    tables->data = block + dataAt;
    tables->end = block + end;
    return VELT_OK;
}

// ---- CVELT_ClsAlt ----

CVELT_ClsAlt::CVELT_ClsAlt(CVELT_IUnknown* outer) : CVELT_IClsAlt(outer), _ClsAlt_Data() {}

CVELT_ClsAlt::~CVELT_ClsAlt() {
    FreeSectionBlock(block);
    block = nullptr;
}

tagVELTErrorCode CVELT_ClsAlt::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IClsAlt*>(this), id, out, VELT_CID_CLSALT);
}

uint16_t CVELT_ClsAlt::GetGroupCount() {
    return groupCount;
}

tagVELTErrorCode CVELT_ClsAlt::GetGroup(int16_t index, tagClsAltGroup* record) {
    if (!record) return VELT_E_BAD_ARGUMENT;
    std::memset(record, 0, sizeof *record);
    if (index < 0 || index >= groupCount) return VELT_E_BAD_ARGUMENT;
    const uint8_t* group = groups + kGroupSize * index;
    record->mark = group[0];
    record->classCount = group[1];
    record->firstClass = LoadU16(group + 4);
    return VELT_OK;
}

tagVELTErrorCode CVELT_ClsAlt::Reserved(int32_t, uint32_t* out) {
    if (out) *out = 0;
    return VELT_E_NOT_SUPPORTED;
}

// Finds the first record of the class whose variant matches. A negative group in the triple asks
// for a search: the group found is written back, and stays there even if the variant is then
// missing.
tagVELTErrorCode CVELT_ClsAlt::FindAlternatives(tagClsAltTriple* triple, tagClsAltRecord* record) {
    if (record) std::memset(record, 0, sizeof *record);
    if (!triple || !record) return VELT_E_BAD_ARGUMENT;
    if ((triple->classNumber & 0x8000) || triple->variant < 0) return VELT_E_BAD_ARGUMENT;
    const uint32_t number = triple->classNumber;
    if (triple->group >= groupCount) return VELT_E_BAD_ARGUMENT;
    if (triple->group < 0) {
        int32_t found = -1;
        for (uint32_t g = 0; g < groupCount && found < 0; ++g) {
            const uint8_t* group = groups + kGroupSize * g;
            const uint32_t first = LoadU16(group + 4);
            if (number >= first && number < first + group[1]) found = static_cast<int32_t>(g);
        }
        if (found < 0) return VELT_E_NOT_AVAILABLE;
        triple->group = static_cast<int16_t>(found);
    }
    const uint8_t* group = groups + kGroupSize * triple->group;
    const uint32_t first = LoadU16(group + 4);
    // Needed for a group given by the caller; without it number - first could point outside the
    // run.
    if (number < first || number >= first + group[1]) return VELT_E_BAD_ARGUMENT;
    // The class number becomes an entry index: class 42 in a group starting at class 40 and entry
    // 10 is entry 12.
    const uint8_t* entry = classes + kClassEntrySize * (LoadU16(group + 2) + (number - first));
    const auto key = static_cast<uint8_t>(triple->variant & 0xFF);
    for (const uint8_t* r = RecordList(*this, entry); LoadU32(r) != VELT_CLSALT_TERMINATOR;
         r += kRecordSize) {
        if (r[1] != key) continue;
        // Byte 0 carries two values: 0x0B gives mark 1 here and value7 5 below.
        record->mark = r[0] & 1;
        const uint8_t* text = data + LoadU16(r + 4);
        // The data is a text to its users: one that runs off the section is handed out empty.
        if (end && (text >= end || !std::memchr(text, 0, static_cast<size_t>(end - text))))
            text = reinterpret_cast<const uint8_t*>("");
        record->data = text;
        record->value = LoadU16(r + 2);
        record->value7 = static_cast<uint8_t>(r[0] >> 1);
        return VELT_OK;
    }
    return VELT_E_BAD_ARGUMENT;
}

tagVELTErrorCode CVELT_ClsAlt::EnumAlternatives(CVELT_IEnum** out, uint32_t markedOnly,
                                                uint32_t groupMask) {
    return CreateEnumClsAlt(nullptr, out, this, markedOnly, groupMask);
}

// ---- CVELT_FactoryClsAlt ----

CVELT_FactoryClsAlt::CVELT_FactoryClsAlt(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_Factory(outer, source), _ClsAlt_Data() {}

CVELT_FactoryClsAlt::~CVELT_FactoryClsAlt() {
    Drop();
}

void CVELT_FactoryClsAlt::Drop() {
    FreeSectionBlock(block);
    static_cast<_ClsAlt_Data&>(*this) = {};
}

tagVELTErrorCode CVELT_FactoryClsAlt::Load() {
    Drop();
    void* section = nullptr;
    tagVELTErrorCode result = LoadValidatedSection(true, &section, "CLSALT");
    if (result != VELT_OK) return result;
    if (!section) return VELT_E_NOT_AVAILABLE;
    auto* bytes = static_cast<uint8_t*>(section);
    FixHeaderByteOrder(bytes);
    // The reader has made sure that the header's size is the section's.
    const uint32_t size = LoadU32(bytes + VELT_SECTION_SIZE_AT);
    result = ParseClsAltSection(bytes, size, this);
    // block is not set yet, so the section has to be freed here; Drop would not find it.
    if (result != VELT_OK) {
        FreeSectionBlock(section);
        return result;
    }
    block = bytes;
    return VELT_OK;
}

tagVELTErrorCode CVELT_FactoryClsAlt::Unload() {
    Drop();
    return VELT_OK;
}

CVELT_IUnknown* CVELT_FactoryClsAlt::CreateObject(CVELT_IUnknown* outer, uint64_t kind) {
    return NewObjectOfKind<CVELT_ClsAlt>(outer, kind, VELT_CID_CLSALT);
}

tagVELTErrorCode CVELT_FactoryClsAlt::Bind(uint64_t kind, CVELT_IUnknown* object) {
    // Only CreateObject's own kind is a CVELT_ClsAlt.
    if (kind != VELT_CID_CLSALT || !object) return VELT_E_BAD_ARGUMENT;
    auto* component = static_cast<CVELT_ClsAlt*>(object);
    FreeSectionBlock(component->block);
    // Copies the pointers, then empties the factory, so that one owner remains and the block is
    // not freed twice. Another object needs a new Load, or it is bound to empty tables.
    static_cast<_ClsAlt_Data&>(*component) = *this;
    static_cast<_ClsAlt_Data&>(*this) = {};
    return VELT_OK;
}

tagVELTErrorCode CreateFactoryClsAlt(CVELT_IUnknown* outer, CVELT_IFactory** out,
                                     CVELT_IUnknown* source) {
    return NewFactory<CVELT_FactoryClsAlt>(outer, out, source);
}

// ---- CVELT_EnumClsAlt ----

CVELT_EnumClsAlt::CVELT_EnumClsAlt(CVELT_IUnknown* outer, CVELT_ClsAlt* component,
                                   uint32_t markedOnly, uint32_t groupMask)
    : CVELT_IEnum(outer), component_(AddRefed(component)), markedOnly_(markedOnly),
      groupMask_(groupMask) {}

CVELT_EnumClsAlt::~CVELT_EnumClsAlt() {
    ReleaseAndClear(&component_);
}

tagVELTErrorCode CVELT_EnumClsAlt::Reset() {
    // Group 0 is the start, while -1 in the others means not yet entered. variant_ just repeats
    // the last record's variant and does not steer the walk.
    group_ = 0;
    classEntry_ = -1;
    variant_ = -1;
    position_ = -1;
    return VELT_OK;
}

tagVELTErrorCode CVELT_EnumClsAlt::Skip(uint64_t) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_EnumClsAlt::Clone(CVELT_IEnum** out) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

// Returns one triple per call and resumes from group_, classEntry_ and position_, which stay on
// the record last handed out. *size is not read as a room, so item must hold a whole
// tagClsAltTriple.
tagVELTErrorCode CVELT_EnumClsAlt::Next(void* item, uint64_t* size) {
    if (size) *size = 0;
    if (!item) return VELT_E_BAD_ARGUMENT;
    if (!component_) return VELT_E_END_OF_DATA;
    const _ClsAlt_Data& tables = component_->Tables();
    for (; group_ >= 0 && group_ < tables.groupCount; ++group_) {
        const uint8_t* group = tables.groups + kGroupSize * group_;
        // A zero filter lets all groups through. The mask has 32 bits and repeats, so group 33 is
        // governed by bit 1, like group 1.
        const bool visited = (!markedOnly_ || group[0] != 0) &&
                             (!groupMask_ || (groupMask_ & (1u << (group_ % 32))));
        if (visited) {
            const int32_t classCount = group[1];
            const uint32_t firstEntry = LoadU16(group + 2);
            const uint32_t firstClass = LoadU16(group + 4);
            if (classEntry_ < 0) classEntry_ = 0;
            for (; classEntry_ < classCount; ++classEntry_) {
                const uint8_t* entry =
                    tables.classes + kClassEntrySize * (firstEntry + classEntry_);
                // markedOnly_ works on three levels: a marked record is passed over if its class
                // entry or group is unmarked.
                if (!markedOnly_ || entry[0] != 0) {
                    const uint8_t* list = RecordList(tables, entry);
                    // Goes on behind the record last returned: after position 6 comes 8, and -1
                    // starts the list at 0.
                    for (int32_t p = position_ < 0 ? 0 : position_ + kRecordUnits;
                         LoadU32(list + 4 * p) != VELT_CLSALT_TERMINATOR; p += kRecordUnits) {
                        const uint8_t* record = list + 4 * p;
                        if (markedOnly_ && !(record[0] & 1)) continue;
                        position_ = p;
                        variant_ = record[1];
                        const tagClsAltTriple triple = {
                            group_, static_cast<uint16_t>(firstClass + classEntry_), variant_};
                        std::memcpy(item, &triple, sizeof triple);
                        if (size) *size = sizeof triple;
                        return VELT_OK;
                    }
                }
                position_ = -1;
                variant_ = -1;
            }
        }
        classEntry_ = -1;
        position_ = -1;
        variant_ = -1;
    }
    // group_ stays behind the last group, so further calls end here as well until Reset.
    return VELT_E_END_OF_DATA;
}

tagVELTErrorCode CreateEnumClsAlt(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_ClsAlt* component,
                                  uint32_t markedOnly, uint32_t groupMask) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!component) return VELT_E_BAD_ARGUMENT;
    CVELT_EnumClsAlt* enumerator = nullptr;
    const tagVELTErrorCode result =
        NewComponent(&enumerator, outer, component, markedOnly, groupMask);
    if (result != VELT_OK) return result;
    (void)enumerator->Reset(); // only rewinds
    *out = enumerator;
    return VELT_OK;
}
