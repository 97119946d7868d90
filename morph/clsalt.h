// Class alternatives: the "CLSALT" section lists, for every paradigm class and stem variant a
// dictionary allows, a short list of alternative records. The component (component 20) tells
// which records exist for a class and variant, and enumerates the (group, class, variant) triples
// the section holds.
//
// Layout after the 64-byte section header: group count (u16), two unused bytes, the offsets of
// the group table, the class table, the record table and the data area (u32 each). A group
// record names the first entry of its class run in the class table; each run ends with
// 0xFFFFFFFF. A class entry names its record list in the record table (in 4-byte units); each
// list of 8-byte records ends with 0xFFFFFFFF in place of a record's first four bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/factory.h"

inline constexpr uint32_t VELT_CLSALT_GROUP_COUNT_AT = 64;
inline constexpr uint32_t VELT_CLSALT_GROUPS_AT = 68;
inline constexpr uint32_t VELT_CLSALT_CLASSES_AT = 72;
inline constexpr uint32_t VELT_CLSALT_RECORDS_AT = 76;
inline constexpr uint32_t VELT_CLSALT_DATA_AT = 80;
inline constexpr uint32_t VELT_CLSALT_HEADER_END = 84;
inline constexpr uint32_t VELT_CLSALT_TERMINATOR = 0xFFFFFFFFu;

// The query and the enumeration item.
struct tagClsAltTriple {
    int16_t group;        // paradigm group index; -1 asks FindAlternatives to find it
    uint16_t classNumber; // paradigm class
    int16_t variant;      // stem variant; only its low byte is matched
};
static_assert(sizeof(tagClsAltTriple) == 6);
static_assert(offsetof(tagClsAltTriple, classNumber) == 2);
static_assert(offsetof(tagClsAltTriple, variant) == 4);

// FindAlternatives' answer.
struct tagClsAltRecord {
    uint32_t mark;    // 0 or 1
    const void* data; // the record's data in the section's data area
    uint16_t value;
    uint8_t value7; // the 7-bit value
    uint8_t reserved[5];
};
static_assert(sizeof(void*) != 8 || sizeof(tagClsAltRecord) == 24);
static_assert(sizeof(void*) != 8 || offsetof(tagClsAltRecord, data) == 8);
static_assert(sizeof(void*) != 8 || offsetof(tagClsAltRecord, value) == 16);
static_assert(sizeof(void*) != 8 || offsetof(tagClsAltRecord, value7) == 18);

// GetGroup's answer (8 bytes).
struct tagClsAltGroup {
    uint32_t mark; // 0: left out when marked entries are asked for
    uint16_t classCount;
    uint16_t firstClass;
};
static_assert(sizeof(tagClsAltGroup) == 8);

// The tables of a loaded section, shared by the factory and the component: pointers into the
// block, which the holder owns.
struct _ClsAlt_Data {
    uint16_t groupCount;
    const uint8_t* groups;
    const uint8_t* classes;
    const uint8_t* records;
    const uint8_t* data;
    uint8_t* block;
    // Just past the tables (the check byte): a record's data is never read beyond it.
    const uint8_t* end;
};

// Takes the tables from a section (header included, check byte last) and checks every offset,
// first-entry index and list position, each class run and record list up to its terminator and
// every record's data offset: 0, or 57 when any of them leaves the section. The block stays the
// caller's.
tagVELTErrorCode ParseClsAltSection(uint8_t* block, uint32_t size, _ClsAlt_Data* tables);

class CVELT_IClsAlt : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual uint16_t GetGroupCount() = 0;
    // 50 for a group index outside the groups; the record is cleared first.
    virtual tagVELTErrorCode GetGroup(int16_t group, tagClsAltGroup* record) = 0;
    // Not supported: clears the 4 bytes and answers 51.
    virtual tagVELTErrorCode Reserved(int32_t unused, uint32_t* out) = 0;
    // 0 with the record; 2 when no group holds the class (searched); 50 for an index outside the
    // groups, a negative class or variant, a class outside its group or no record for the
    // variant. A record whose data has no terminating zero before the section's end hands out
    // an empty text.
    virtual tagVELTErrorCode FindAlternatives(tagClsAltTriple* triple, tagClsAltRecord* record) = 0;
    // An enumerator of the triples: only marked groups, classes and records with the flag; a
    // group mask of 0 takes every group, else bit (group mod 32) must be set.
    virtual tagVELTErrorCode EnumAlternatives(CVELT_IEnum** out, uint32_t markedOnly,
                                              uint32_t groupMask) = 0;

protected:
    ~CVELT_IClsAlt() = default;
};

class CVELT_ClsAlt : public CVELT_IClsAlt, public _ClsAlt_Data {
public:
    explicit CVELT_ClsAlt(CVELT_IUnknown* outer = nullptr);

    // Ids 1 and 20 the object itself.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    uint16_t GetGroupCount() override;
    tagVELTErrorCode GetGroup(int16_t group, tagClsAltGroup* record) override;
    tagVELTErrorCode Reserved(int32_t unused, uint32_t* out) override;
    tagVELTErrorCode FindAlternatives(tagClsAltTriple* triple, tagClsAltRecord* record) override;
    tagVELTErrorCode EnumAlternatives(CVELT_IEnum** out, uint32_t markedOnly,
                                      uint32_t groupMask) override;

    const _ClsAlt_Data& Tables() const { return *this; }

protected:
    // Frees the block.
    ~CVELT_ClsAlt();
};

// Holds the loaded block between Load and Bind.
class CVELT_FactoryClsAlt : public CVELT_Factory, public _ClsAlt_Data {
public:
    CVELT_FactoryClsAlt(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

    // Reads the section with its check byte and its header ("CLSALT") checked: the reader's
    // error, 2 when nothing was read, 57 for tables that leave the section.
    tagVELTErrorCode Load() override;
    // Frees the block when still held; 0.
    tagVELTErrorCode Unload() override;
    // A new CVELT_ClsAlt for kind 20, none for any other kind.
    CVELT_IUnknown* CreateObject(CVELT_IUnknown* outer, uint64_t kind) override;
    // Hands the tables and the block to the component: 0; 50 for a kind other than 20 or no
    // object.
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

protected:
    ~CVELT_FactoryClsAlt();

private:
    void Drop();
};

// The enumerator of the triples; walks forward only.
class CVELT_EnumClsAlt : public CVELT_IEnum {
public:
    CVELT_EnumClsAlt(CVELT_IUnknown* outer, CVELT_ClsAlt* component, uint32_t markedOnly,
                     uint32_t groupMask);

    // Writes the next triple (6 bytes) and 6 into the size; 60 after the last; 50 without an
    // item buffer.
    tagVELTErrorCode Next(void* item, uint64_t* size) override;
    tagVELTErrorCode Skip(uint64_t count) override;
    tagVELTErrorCode Reset() override;
    tagVELTErrorCode Clone(CVELT_IEnum** out) override;

protected:
    // Releases the component.
    ~CVELT_EnumClsAlt();

private:
    CVELT_ClsAlt* component_;
    int16_t group_ = 0;
    // The class entry within the current group; -1 at the group's start.
    int32_t classEntry_ = -1;
    int16_t variant_ = -1;
    // Position in the current record list, in 4-byte units from the list's start; -1 before the
    // first record.
    int32_t position_ = -1;
    uint32_t markedOnly_;
    uint32_t groupMask_;
};

// Makes an enumerator over the component (holding a reference) and resets it: 0, 6 out of
// memory, 50 without an out pointer or component.
tagVELTErrorCode CreateEnumClsAlt(CVELT_IUnknown* outer, CVELT_IEnum** out, CVELT_ClsAlt* component,
                                  uint32_t markedOnly, uint32_t groupMask);
