// Morphology tables: the "MORF" section of a dictionary (paradigm groups, the endings of every
// class in every form, stem and prefix alternations), the record that holds one loaded set of
// them, the factory base that loads and checks them, and the morphology object that receives
// them.
//
// The section is read whole into one block; every table the record points at lies inside it and
// was checked against its end when the section was loaded, so the readers below never leave the
// block whatever the section held. A morphology object that has received its tables only reads
// them and takes no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/lock.h"
#include "morph/factory.h"

class CVELT_IChar;

// Group records of a factory or a morphology: paradigm groups and prefix tables together.
inline constexpr int VELT_MORF_MAX_GROUPS = 20;
// The letter set: at most 63 characters and a terminator.
inline constexpr int VELT_MORF_LETTER_SET_SIZE = 64;
// Caseless letters the factory collects (11 and a terminator), and those that reach the
// morphology object (8 and a terminator).
inline constexpr int VELT_MORF_FACTORY_CASELESS_SIZE = 12;
inline constexpr int VELT_MORF_CASELESS_SIZE = 9;

// Group flags.
inline constexpr uint16_t VELT_GF_CASE_RULE = 0x01;    // forms follow the article's case rule
inline constexpr uint16_t VELT_GF_NO_ENDINGS = 0x02;   // the word is its own single form
inline constexpr uint16_t VELT_GF_FINAL_DOT = 0x04;    // (no endings) every form ends with "."
inline constexpr uint16_t VELT_GF_PREFIX_TABLE = 0x08; // the group has a prefix alternation table
inline constexpr uint16_t VELT_GF_CAPITAL_DEFAULT = 0x10; // case rule, capital initial default

// Positions in a MORF section with a header.
inline constexpr uint32_t VELT_MORF_GROUP_COUNT_AT = 64;
inline constexpr uint32_t VELT_MORF_PREFIX_COUNT_AT = 66;
inline constexpr uint32_t VELT_MORF_RECORDS_AT = 68;
inline constexpr uint32_t VELT_MORF_LETTER_SET_AT = 72;
inline constexpr uint32_t VELT_MORF_TABLE_AREA_AT = 76;
inline constexpr uint32_t VELT_MORF_HEADER_END = 80;

// The directory of the table area: eleven columns of n' cells, at these multiples of n'.
inline constexpr uint32_t VELT_MORF_DIRECTORY_UNITS = 36;

// One group record of the section (8 bytes).
struct tagMorfGroup {
    int16_t firstClass; // first class number of the group
    int16_t classCount; // the group covers firstClass .. firstClass + classCount - 1
    uint16_t flags;
    uint16_t prefixEntry; // entry of the group's prefix alternation table; 0 none
};
static_assert(sizeof(tagMorfGroup) == 8);
static_assert(offsetof(tagMorfGroup, firstClass) == 0);
static_assert(offsetof(tagMorfGroup, classCount) == 2);
static_assert(offsetof(tagMorfGroup, flags) == 4);
static_assert(offsetof(tagMorfGroup, prefixEntry) == 6);

// The seven tables of an entry, in the order of their place columns.
enum tagMorfTable : int32_t {
    VELT_MT_FORM_BASES = 0,
    VELT_MT_ENDING_OFFSETS = 1,
    VELT_MT_ENDING_TEXTS = 2,
    VELT_MT_ENDING_ROWS = 3,
    VELT_MT_ALT_OFFSETS = 4,
    VELT_MT_ALT_TEXTS = 5,
    VELT_MT_ALT_ROWS = 6,
    VELT_MT_COUNT = 7,
};

// 1 when the block begins with a section header of that name: the name has at most 8 characters
// and equals the name field at byte 8 (with its terminating zero when shorter), else 0.
int IsSectionHeader(const void* block, const char* name);

// One set of loaded tables. An entry is a paradigm group (0 .. G-1) or a prefix table
// (G .. G+P-1). The column pointers point into the block; the table arrays are owned.
struct tagMorfData {
    tagMorfData() { Init(); }
    ~tagMorfData() { Free(); }
    tagMorfData(const tagMorfData&) = delete;
    tagMorfData& operator=(const tagMorfData&) = delete;

    // Holding the lock, clears every pointer and count (owns nothing afterwards; call it only on
    // an empty record).
    void Init();
    // Holding the lock, frees the block and every owned array and zeroes the counts.
    void Free();
    // Frees the seven table arrays only.
    void FreeTableArrays();

    // Readers. An entry, row or form outside the tables gives the "none" answer named.
    uint16_t EntryCount() const { return entryCount; }
    int16_t TableId(int32_t entry) const;          // -1
    int16_t FormCount(int32_t entry) const;        // 0
    int16_t ClassCount(int32_t entry) const;       // 0
    int16_t AlternationCount(int32_t entry) const; // 0
    bool HasTables(int32_t entry) const;
    // The table of an entry; none for an entry without tables.
    const uint8_t* Table(int32_t entry, tagMorfTable table) const;
    // The ending of a class row in a form: its text (not terminated at the length; the block
    // holds the zero after it) and length; -1 and no text for none.
    int32_t Ending(int32_t entry, int32_t row, int32_t form, const char** text) const;
    // The attribute byte of a class row; 0 for none.
    uint8_t ClassAttribute(int32_t entry, int32_t row) const;
    // The alternation-row byte of a row and form; -1 when the row lies outside the section.
    int32_t AlternationIndex(int32_t entry, int32_t row, int32_t form) const;
    // The alternation text of an index (an index not below the alternation count reads as 0;
    // with no alternations the text is empty); its length, -1 and no text for an entry without
    // tables or a negative index.
    int32_t AlternationText(int32_t entry, int32_t index, const char** text) const;

    // True when every table of the entry, and every ending and alternation text its rows and
    // counts reach, lies before the check byte. The loader refuses a section that fails it.
    bool EntryFits(int32_t entry) const;

    uint8_t* block;     // the section (owned)
    uint32_t blockSize; // its size, check byte included
    uint16_t entryCount;
    // The i16 columns of the directory (n cells each, read byte by byte).
    uint8_t* tableIds;
    uint8_t* formCounts;
    uint8_t* classCounts;
    uint8_t* alternationCounts;
    // Per table, an array of entryCount pointers into the block; none for entries without
    // tables.
    const uint8_t** tables[VELT_MT_COUNT];
    VeltLock lock;
};

// The factory base of the morphology tables. Each language derives a class that makes its own
// morphology object for kind 27 (CreateObject) and may preset group records and a letter set for
// a section without a header.
class CVELT_FactoryMorf : public CVELT_Factory, public tagMorfData {
public:
    CVELT_FactoryMorf(CVELT_IUnknown* outer = nullptr, CVELT_IUnknown* source = nullptr);

    // Reads and checks the section: 0; 2 when the storage gave no data (tables cleared); 6;
    // 7 for a directory not smaller than the section; 52 for a header of another primary
    // language; 57 for a damaged section; 58 for a wrong check byte; or the error of the
    // storage or of the character-class query.
    tagVELTErrorCode Load() override;
    // Frees the block if still held and clears the tables; 0.
    tagVELTErrorCode Unload() override;
    // Hands the tables to the morphology object made by CreateObject: 50 for a kind other than
    // 27 or no object, 6 out of memory, else the result of the character-class query.
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

    // Holding the lock, forgets the block and the columns, the group records and both counts
    // (the preset stays for the next load).
    void ResetTables();

    uint16_t GroupCount() const { return groupCount_; }
    uint16_t PrefixTableCount() const { return prefixCount_; }
    const tagMorfGroup* Groups() const { return groups_; }
    const char* LetterSet() const { return letterSet_; }
    const char* CaselessLetters() const { return caseless_; }

protected:
    ~CVELT_FactoryMorf() = default;

    // The preset of a language factory: group records (at most 20; the rest are dropped) and a
    // letter set (at most 63 characters), used for a section without a header. Kept apart from
    // the loaded state, so every load starts from it.
    void PresetGroups(const tagMorfGroup* records, uint16_t count);
    void PresetLetterSet(const char* letters);

private:
    // The steps of Load after the block has been read; the block is the record's.
    tagVELTErrorCode ReadTables(CVELT_IChar* charClass);
    void CollectCaselessLetters(CVELT_IChar* charClass);
    void DropBlock();

    tagMorfGroup groups_[VELT_MORF_MAX_GROUPS] = {};
    uint16_t groupCount_ = 0;
    uint16_t prefixCount_ = 0;
    char letterSet_[VELT_MORF_LETTER_SET_SIZE] = {};
    char caseless_[VELT_MORF_FACTORY_CASELESS_SIZE] = {};

    tagMorfGroup presetGroups_[VELT_MORF_MAX_GROUPS] = {};
    uint16_t presetGroupCount_ = 0;
    char presetLetterSet_[VELT_MORF_LETTER_SET_SIZE] = {};
};

// The morphology interface; its operations come with the paradigm and analysis code.
class CVELT_IMorf : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

protected:
    ~CVELT_IMorf() = default;
};

// A feature category of the morphology: how many values it has and the mask of all of them.
struct tagFeatureCategory {
    uint16_t valueCount;
    uint16_t valueMask;
};
static_assert(sizeof(tagFeatureCategory) == 4);

inline constexpr int VELT_MORF_FEATURE_CATEGORIES = 4;

// The morphology of one language over its tables, which it receives once, at Bind, and keeps
// until it is destroyed.
class CVELT_Morf : public CVELT_IMorf, public tagMorfData {
public:
    explicit CVELT_Morf(CVELT_IUnknown* outer = nullptr);

    // Ids 1 and 27 the object itself.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    const tagMorfData& Tables() const { return *this; }
    // The language's character class (no reference added); none before Bind.
    CVELT_IChar* CharClass() const { return charClass_; }
    uint16_t GroupCount() const { return groupCount_; }
    uint16_t PrefixTableCount() const { return prefixCount_; }
    // Record i of the G + P group records; none outside.
    const tagMorfGroup* Group(int32_t index) const;
    const char* LetterSet() const { return letterSet_; }
    const char* CaselessLetters() const { return caseless_; }
    const tagFeatureCategory* FeatureCategories() const { return features_; }

protected:
    // Releases the character class, then the record frees the block and the arrays.
    ~CVELT_Morf();

    friend class CVELT_FactoryMorf;

    CVELT_IChar* charClass_ = nullptr;
    tagMorfGroup groups_[VELT_MORF_MAX_GROUPS] = {};
    uint16_t groupCount_ = 0;
    uint16_t prefixCount_ = 0;
    char letterSet_[VELT_MORF_LETTER_SET_SIZE] = {};
    char caseless_[VELT_MORF_CASELESS_SIZE] = {};
    // Filled by the language variants.
    tagFeatureCategory features_[VELT_MORF_FEATURE_CATEGORIES] = {};
};
