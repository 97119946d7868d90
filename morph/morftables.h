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
#include "store/container/bytes.h"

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

// The text the row readers below give where the tables have none.
inline constexpr char kMorfEmptyText[] = "";

// The endings of one class row of an entry, looked up once for a walk over the row's forms, so
// that each form then costs a few loads. It reads as CVELT_Morf::GetEnding does (without the
// second endings): a row outside the entry's rows reads as row 0, and an entry without tables
// gives every form the empty ending.
struct tagMorfEndingRow {
    // Form f's ending (terminated at its length) and its length; -1 and the empty text for a
    // form, or a row, the tables do not have.
    int32_t Ending(int32_t form, const char** text) const;
    // The same for a row the tables have (row set) and a form of it (0 <= form < forms).
    int32_t EndingOfRow(int32_t form, const char** text) const;

    bool noTables;
    int32_t forms;
    const uint8_t* bases;   // the entry's form bases; none when the entry has no rows
    const uint8_t* row;     // the row's ending-row bytes, one per form
    const uint8_t* offsets; // ending offsets and texts of the entry
    const uint8_t* texts;
};

// The stem alternations of one alternation row of an entry, read as
// CVELT_Morf::GetStemAlternation reads them (an index not below the alternation count reads as
// 0; without alternation texts every form has the empty one), looked up once for a walk over the
// row's forms.
struct tagMorfAlternationRow {
    // Form f's alternation and its length: 0 and the empty text for an entry without tables or
    // alternations; -1 and the empty text for a form outside the paradigm or whose row byte
    // lies outside the section.
    int32_t Alternation(int32_t form, const char** text) const;

    bool noTables;
    int32_t forms;
    int32_t count;   // alternation texts of the entry
    int32_t present; // forms of the row whose byte lies in the section
    const uint8_t* row;
    const uint8_t* offsets;
    const uint8_t* texts;
};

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
    // The ending of a class row in a form: its text (the loader made sure a zero ends it at its
    // length) and length; -1 and no text for none.
    int32_t Ending(int32_t entry, int32_t row, int32_t form, const char** text) const;
    // The attribute byte of a class row; 0 for none.
    uint8_t ClassAttribute(int32_t entry, int32_t row) const;
    // The alternation-row byte of a row and form; -1 when the row lies outside the section.
    int32_t AlternationIndex(int32_t entry, int32_t row, int32_t form) const;
    // The alternation text of an index (an index not below the alternation count reads as 0;
    // with no alternations the text is empty); its length, -1 and no text for an entry without
    // tables or a negative index.
    int32_t AlternationText(int32_t entry, int32_t index, const char** text) const;

    // The row readers of a walk over the forms of one row (see above); ParadigmRows gives an
    // ending row and a stem alternation row of one entry with its tables looked at once.
    tagMorfEndingRow EndingRow(int32_t entry, int32_t row) const;
    tagMorfAlternationRow AlternationRow(int32_t entry, int32_t row) const;
    void ParadigmRows(int32_t entry, int32_t row, int32_t stemRow, tagMorfEndingRow* endings,
                      tagMorfAlternationRow* stems) const;

    // True when every table of the entry, and every ending and alternation text its rows and
    // counts reach, lies before the check byte. The loader refuses a section that fails it.
    bool EntryFits(int32_t entry) const;

    // The views of an entry that has its tables.
    void FillEndingRow(int32_t entry, int32_t row, tagMorfEndingRow* view) const;
    void FillAlternationRow(int32_t entry, int32_t row, tagMorfAlternationRow* view) const;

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

// The readers a word lookup asks for every form of every candidate article are defined here,
// inline: out of line, the calls cost more than the reads.
inline int16_t tagMorfData::FormCount(int32_t entry) const {
    if (entry < 0 || entry >= entryCount || !formCounts) return 0;
    return static_cast<int16_t>(LoadU16(formCounts + 2 * entry));
}

inline int16_t tagMorfData::ClassCount(int32_t entry) const {
    if (entry < 0 || entry >= entryCount || !classCounts) return 0;
    return static_cast<int16_t>(LoadU16(classCounts + 2 * entry));
}

inline int16_t tagMorfData::AlternationCount(int32_t entry) const {
    if (entry < 0 || entry >= entryCount || !alternationCounts) return 0;
    return static_cast<int16_t>(LoadU16(alternationCounts + 2 * entry));
}

inline bool tagMorfData::HasTables(int32_t entry) const {
    if (entry < 0 || entry >= entryCount) return false;
    for (const auto* table : tables)
        if (!table || !table[entry]) return false;
    return true;
}

inline int32_t tagMorfData::Ending(int32_t entry, int32_t row, int32_t form,
                                   const char** text) const {
    if (text) *text = nullptr;
    if (!HasTables(entry)) return -1;
    const int32_t forms = FormCount(entry);
    if (row < 0 || row >= ClassCount(entry) || form < 0 || form >= forms) return -1;
    // Every index a row and form can make was checked at load.
    const int32_t base =
        static_cast<int16_t>(LoadU16(tables[VELT_MT_FORM_BASES][entry] + 2 * form));
    const int32_t index = base + tables[VELT_MT_ENDING_ROWS][entry][row * forms + form];
    const uint8_t* offsets = tables[VELT_MT_ENDING_OFFSETS][entry];
    const int32_t from = static_cast<int16_t>(LoadU16(offsets + 2 * index));
    const int32_t to = static_cast<int16_t>(LoadU16(offsets + 2 * index + 2));
    if (text) *text = reinterpret_cast<const char*>(tables[VELT_MT_ENDING_TEXTS][entry] + from);
    return to - from - 1;
}

inline int32_t tagMorfEndingRow::Ending(int32_t form, const char** text) const {
    *text = kMorfEmptyText;
    if (noTables) return 0;
    if (!row || form < 0 || form >= forms) return -1;
    return EndingOfRow(form, text);
}

inline int32_t tagMorfEndingRow::EndingOfRow(int32_t form, const char** text) const {
    // Every index a row and form can make was checked at load.
    const int32_t index = static_cast<int16_t>(LoadU16(bases + 2 * form)) + row[form];
    const int32_t from = static_cast<int16_t>(LoadU16(offsets + 2 * index));
    const int32_t to = static_cast<int16_t>(LoadU16(offsets + 2 * index + 2));
    *text = reinterpret_cast<const char*>(texts + from);
    return to - from - 1;
}

inline int32_t tagMorfAlternationRow::Alternation(int32_t form, const char** text) const {
    *text = kMorfEmptyText;
    if (noTables) return 0;
    if (form < 0 || form >= forms) return -1;
    if (count <= 0) return 0;
    if (form >= present) return -1;
    int32_t index = row[form];
    if (index >= count) index = 0;
    const int32_t from = static_cast<int16_t>(LoadU16(offsets + 2 * index));
    const int32_t to = static_cast<int16_t>(LoadU16(offsets + 2 * index + 2));
    *text = reinterpret_cast<const char*>(texts + from);
    return to - from - 1;
}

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
    // Frees the block if still held and clears the tables, the group records and both counts
    // (the preset stays for the next load); 0.
    tagVELTErrorCode Unload() override;
    // Hands the tables to the morphology object made by CreateObject: 50 for a kind other than
    // 27 or no object, 6 out of memory, else the result of the character-class query.
    tagVELTErrorCode Bind(uint64_t kind, CVELT_IUnknown* object) override;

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

    tagMorfGroup groups_[VELT_MORF_MAX_GROUPS] = {};
    uint16_t groupCount_ = 0;
    uint16_t prefixCount_ = 0;
    char letterSet_[VELT_MORF_LETTER_SET_SIZE] = {};
    char caseless_[VELT_MORF_FACTORY_CASELESS_SIZE] = {};

    tagMorfGroup presetGroups_[VELT_MORF_MAX_GROUPS] = {};
    uint16_t presetGroupCount_ = 0;
    char presetLetterSet_[VELT_MORF_LETTER_SET_SIZE] = {};
};

struct _VELT_Article;
struct tagVELT_Forms;
struct tagCasePattern;
struct tagAnalysisItem;
struct tagFeatureSet;
struct tagFeatureSelector;

// What the morphology tells of an article beyond its paradigm (GetArticleInfo): in the base only
// paradigm group 0 has a category (0) and the flags 0x10 and 0x20; the language variants fill
// the rest.
struct tagArticleInfo {
    int32_t category; // part of speech; -1 none
    uint32_t flags;
    uint32_t further;
    uint32_t extra;
};
static_assert(sizeof(tagArticleInfo) == 16);
static_assert(offsetof(tagArticleInfo, flags) == 4);
static_assert(offsetof(tagArticleInfo, further) == 8);
static_assert(offsetof(tagArticleInfo, extra) == 12);

// Article information flags of paradigm group 0 (bits 0 and 1 of class number 4).
inline constexpr uint32_t VELT_AI_FLAG_LOW = 0x10;
inline constexpr uint32_t VELT_AI_FLAG_HIGH = 0x20;

// A written word as MatchForm takes it: the word and its normalised lower-case form, which
// PrepareQueryText fills once (empty until then).
struct tagMatchQuery {
    char word[64];
    char normalized[64];
};
static_assert(sizeof(tagMatchQuery) == 128);
static_assert(offsetof(tagMatchQuery, normalized) == 64);

// One form a written word was found to be; MatchForm writes them in ascending form order.
struct tagMatchRecord {
    int16_t form;
    uint16_t alignment;
    uint32_t flags;
};
static_assert(sizeof(tagMatchRecord) == 8);
static_assert(offsetof(tagMatchRecord, flags) == 4);

// MatchForm options.
inline constexpr uint32_t VELT_MF_FIRST_ONLY = 0x1;
inline constexpr uint32_t VELT_MF_NORMALIZE = 0x3000;   // VELT_NORM_BASE_LETTERS | VELT_NORM_FOLD
inline constexpr uint32_t VELT_MF_NEW_ENDINGS = 0x4000; // skip endings an earlier form had
inline constexpr uint32_t VELT_MF_CHECK_CASE = 0x8000;
// Match flags besides those of CompareWords.
inline constexpr uint32_t VELT_MATCH_FINAL_DOT = 0x10;
inline constexpr uint32_t VELT_MATCH_SECOND_ENDING = 0x40;
// A match record array MatchItemText fills must hold this many.
inline constexpr int32_t VELT_MATCH_ITEM_ROOM = 100;

// The morphology interface. The slot order is fixed: language modules and other deliverables
// call these through the table. Group and entry numbers that FindGroup did not give answer the
// "none" value of each accessor.
class CVELT_IMorf : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    virtual const char* GetLetterSet() = 0;
    virtual uint16_t GetGroupFlags(int32_t group) = 0;
    virtual int16_t GetGroupCount() = 0;
    // The paradigm group of a class number; -1 when no group holds it.
    virtual int16_t FindGroup(int16_t classNumber) = 0;
    // The base ignores the article; language variants look at it.
    virtual int16_t FindGroupOf(int16_t classNumber, const _VELT_Article* article) = 0;
    virtual tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) = 0;
    virtual int16_t GetFormCount(int32_t group) = 0;
    virtual int16_t GetFirstFormNumber(int16_t classNumber) = 0;
    virtual int16_t GetGroupFirstClass(int32_t group) = 0;
    virtual int16_t GetClassCount(int32_t entry) = 0;
    // Text pointers point into the tables (terminated); the result is the length, -1 for a row
    // or form the tables do not have.
    virtual int32_t GetStemAlternation(int32_t entry, int32_t row, int32_t form,
                                       const char** text) = 0;
    virtual int32_t GetStemAlternationIndex(int32_t entry, int32_t row, int32_t form) = 0;
    // 1 with the text, 0 when it begins with "-" or the group has no prefix table ("-").
    virtual int32_t GetPrefixAlternation(int32_t group, int32_t row, int32_t form,
                                         const char** text) = 0;
    virtual const char* GetPrefixTableText(int32_t group) = 0;
    virtual int16_t GetPrefixTableClassCount(int32_t group) = 0;
    // second (optional) gets a second spelling of the ending of the same length, or none.
    virtual int32_t GetEnding(int32_t entry, int32_t row, int32_t form, const char** text,
                              const char** second) = 0;
    virtual tagVELTErrorCode GetFormPartLengths(_VELT_Article* article, int32_t form,
                                                uint8_t lengths[4]) = 0;
    virtual tagVELTErrorCode ToBaseArticle(_VELT_Article* article, _VELT_Article* out) = 0;
    virtual tagVELTErrorCode ExpandVariants(_VELT_Article* article, _VELT_Article* out,
                                            int32_t* count) = 0;
    virtual tagVELTErrorCode GetExtraArticles(_VELT_Article* article, _VELT_Article* out,
                                              int32_t* count) = 0;
    // A language's own readings of a word that its paradigms do not produce: the word, the
    // language's special code, the reading found so far, room for further readings (count in
    // and out) and the lookup flags.
    virtual tagVELTErrorCode AnalyseSpecialForm(const char* word, uint32_t code,
                                                tagAnalysisItem* item, tagAnalysisItem* out,
                                                int32_t* count, uint32_t flags) = 0;
    virtual tagVELTErrorCode GetNormalForm(_VELT_Article* article, char* out, int32_t size) = 0;
    virtual tagVELTErrorCode GetFormText(_VELT_Article* article, int32_t form, char* out,
                                         int32_t size) = 0;
    virtual tagVELTErrorCode GetAlternateFormText(_VELT_Article* article, int32_t form, char* out,
                                                  int32_t size) = 0;
    virtual tagVELTErrorCode GetCasedForms(_VELT_Article* article, tagVELT_Forms* forms) = 0;
    virtual tagVELTErrorCode GetForms(_VELT_Article* article, tagVELT_Forms* forms) = 0;
    virtual tagVELTErrorCode GetArticleCasePattern(_VELT_Article* article,
                                                   tagCasePattern* pattern) = 0;
    virtual tagVELTErrorCode SetArticleCasePattern(_VELT_Article* article,
                                                   const tagCasePattern* pattern) = 0;
    virtual tagVELTErrorCode ApplyArticleCase(_VELT_Article* article, char* text, int32_t form,
                                              const tagCasePattern* pattern) = 0;
    virtual tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) = 0;
    virtual tagVELTErrorCode SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) = 0;
    // Either output may be none; each is cut to its size.
    virtual tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                             uint16_t langId, char* text, char* label,
                                             int32_t textSize, int32_t labelSize) = 0;
    virtual uint32_t GetArticleCode(_VELT_Article* article) = 0;
    virtual int32_t IsBaseVariant(_VELT_Article* article) = 0;
    virtual tagVELTErrorCode MatchForm(tagAnalysisItem* item, tagMatchQuery* query, int32_t start,
                                       uint32_t flags, tagMatchRecord* records, int32_t* count) = 0;
    virtual tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) = 0;
    virtual tagVELTErrorCode FinishAnalysis(const tagAnalysisItem* raw, int32_t count,
                                            tagAnalysisItem* out, int32_t* capacity) = 0;
    virtual uint8_t GetClassAttribute(int16_t classNumber) = 0;
    // The feature sets the item's matched forms (the match records MatchItemText writes) stand
    // for.
    virtual tagVELTErrorCode GetItemFeatureSets(const tagAnalysisItem* item,
                                                const tagMatchRecord* records, int32_t count,
                                                tagFeatureSet* out, int32_t* outCount,
                                                int32_t capacity) = 0;
    virtual tagVELTErrorCode RestrictFeatureSet(tagFeatureSet* set,
                                                const tagFeatureSelector* selector, int32_t mode,
                                                int32_t* nonEmpty) = 0;
    virtual tagVELTErrorCode ProjectFeatureSet(tagFeatureSet* target, const tagFeatureSet* source,
                                               uint32_t keepMask, int32_t* nonEmpty) = 0;
    virtual uint32_t GetTextCode(const char* text, uint32_t* code, uint32_t* second) = 0;
    virtual tagVELTErrorCode GetCasedAlternateForms(_VELT_Article* article, tagVELT_Forms* forms,
                                                    int32_t* count) = 0;
    virtual tagVELTErrorCode GetAlternateForms(_VELT_Article* article, tagVELT_Forms* forms,
                                               int32_t* count) = 0;
    virtual tagVELTErrorCode MakeArticleForWord(const char* word, _VELT_Article* out) = 0;
    virtual tagVELTErrorCode MatchItemForm(tagAnalysisItem* item, tagMatchQuery* query,
                                           int32_t start, uint32_t flags, tagMatchRecord* records,
                                           int32_t* count) = 0;

protected:
    ~CVELT_IMorf() = default;
};

// The morphology interface of a component (a language object or its morphology component),
// with a reference; none when it offers none.
CVELT_IMorf* MorphologyOf(CVELT_IUnknown* component);
// Whether an article counts as a dictionary word: the morphology's base variant. Without a
// morphology every article is a word of its own.
bool CountsAsWord(CVELT_IMorf* morphology, const _VELT_Article& article);

// A feature category of the morphology: how many values it has and the mask of all of them.
struct tagFeatureCategory {
    uint16_t valueCount;
    uint16_t valueMask;
};
static_assert(sizeof(tagFeatureCategory) == 4);

inline constexpr int VELT_MORF_FEATURE_CATEGORIES = 4;

// The rows an article names in its paradigm, looked up and checked once per operation.
struct tagMorfParadigm {
    int16_t group;
    uint16_t flags;
    int32_t forms;     // F
    int32_t row;       // ending row: class number 1 less the group's first class number
    int32_t stemRow;   // class number 2 (groups with endings)
    int32_t baseForm;  // class number 3 (groups with endings)
    int32_t prefixRow; // class number 4 without the case bits (groups with a prefix table)
    int32_t prefixEntry;
};

// The morphology of one language over its tables, which it receives once, at Bind, and keeps
// until it is destroyed. Everything here is the language-independent behaviour; the language
// variants derive from it and replace some slots. Every operation that looks an article's group
// up stores it in the article. Class numbers past an article's count read as 0.
class CVELT_Morf : public CVELT_IMorf, public tagMorfData {
public:
    explicit CVELT_Morf(CVELT_IUnknown* outer = nullptr);

    // Ids 1 and 27 the object itself.
    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    // ---- paradigms and forms ----
    const char* GetLetterSet() override;
    uint16_t GetGroupFlags(int32_t group) override;
    int16_t GetGroupCount() override;
    int16_t FindGroup(int16_t classNumber) override;
    int16_t FindGroupOf(int16_t classNumber, const _VELT_Article* article) override;
    // Each language has its own labels; the base knows none (51), so that the base class can
    // still be made on its own.
    tagVELTErrorCode ParseClassLabel(const char* label, int16_t length, int16_t* code) override;
    int16_t GetFormCount(int32_t group) override;
    int16_t GetFirstFormNumber(int16_t classNumber) override;
    int16_t GetGroupFirstClass(int32_t group) override;
    int16_t GetClassCount(int32_t entry) override;
    int32_t GetStemAlternation(int32_t entry, int32_t row, int32_t form,
                               const char** text) override;
    int32_t GetStemAlternationIndex(int32_t entry, int32_t row, int32_t form) override;
    int32_t GetPrefixAlternation(int32_t group, int32_t row, int32_t form,
                                 const char** text) override;
    const char* GetPrefixTableText(int32_t group) override;
    int16_t GetPrefixTableClassCount(int32_t group) override;
    int32_t GetEnding(int32_t entry, int32_t row, int32_t form, const char** text,
                      const char** second) override;
    // Byte 0 prefix alternation, 1 stem alternation, 2 ending, 3 zero. 2 unknown class, 50 a
    // form outside the paradigm or rows the tables do not have.
    tagVELTErrorCode GetFormPartLengths(_VELT_Article* article, int32_t form,
                                        uint8_t lengths[4]) override;
    tagVELTErrorCode ToBaseArticle(_VELT_Article* article, _VELT_Article* out) override;
    // One article per stem variant: 2 unknown class, 50 rows the tables do not have, 53 a word
    // of 64 characters or more, 54 (count = the room needed) not enough room, 6 no memory.
    tagVELTErrorCode ExpandVariants(_VELT_Article* article, _VELT_Article* out,
                                    int32_t* count) override;
    tagVELTErrorCode GetExtraArticles(_VELT_Article* article, _VELT_Article* out,
                                      int32_t* count) override;
    tagVELTErrorCode AnalyseSpecialForm(const char* word, uint32_t code, tagAnalysisItem* item,
                                        tagAnalysisItem* out, int32_t* count,
                                        uint32_t flags) override;
    // Every form of the paradigm ("-" for those it does not have): 2 unknown class or no forms,
    // 50 rows the tables do not have, 6 no memory. The list is cleared on failure.
    tagVELTErrorCode GetForms(_VELT_Article* article, tagVELT_Forms* forms) override;
    // As GetForms with each form's second ending; "-" where there is none. *count (optional)
    // grows by one for each form that has one.
    tagVELTErrorCode GetAlternateForms(_VELT_Article* article, tagVELT_Forms* forms,
                                       int32_t* count) override;
    int32_t IsBaseVariant(_VELT_Article* article) override;
    uint8_t GetClassAttribute(int16_t classNumber) override;

    // ---- case and article information ----
    tagVELTErrorCode GetNormalForm(_VELT_Article* article, char* out, int32_t size) override;
    // 50 for a form number outside the paradigm (the output then empty).
    tagVELTErrorCode GetFormText(_VELT_Article* article, int32_t form, char* out,
                                 int32_t size) override;
    tagVELTErrorCode GetAlternateFormText(_VELT_Article* article, int32_t form, char* out,
                                          int32_t size) override;
    tagVELTErrorCode GetCasedForms(_VELT_Article* article, tagVELT_Forms* forms) override;
    tagVELTErrorCode GetCasedAlternateForms(_VELT_Article* article, tagVELT_Forms* forms,
                                            int32_t* count) override;
    tagVELTErrorCode GetArticleCasePattern(_VELT_Article* article,
                                           tagCasePattern* pattern) override;
    tagVELTErrorCode SetArticleCasePattern(_VELT_Article* article,
                                           const tagCasePattern* pattern) override;
    // Re-cases a form in place; an all-capitals pattern that covers the word leaves the form's
    // ending in lower case.
    tagVELTErrorCode ApplyArticleCase(_VELT_Article* article, char* text, int32_t form,
                                      const tagCasePattern* pattern) override;
    tagVELTErrorCode GetArticleInfo(_VELT_Article* article, tagArticleInfo* info) override;
    tagVELTErrorCode SetArticleInfo(_VELT_Article* article, const tagArticleInfo* info) override;
    tagVELTErrorCode DescribeArticle(_VELT_Article* article, const tagArticleInfo* info,
                                     uint16_t langId, char* text, char* label, int32_t textSize,
                                     int32_t labelSize) override;
    uint32_t GetArticleCode(_VELT_Article* article) override;
    uint32_t GetTextCode(const char* text, uint32_t* code, uint32_t* second) override;

    // ---- analysis ----
    // 0, 2 unknown class, 50 (a normalised query of 64 characters or more, rows the tables do
    // not have, a missing argument), 53, 54 (more matches than room; *count tells how many),
    // or an error of AcceptMatch. records may be none with a room of 0.
    tagVELTErrorCode MatchForm(tagAnalysisItem* item, tagMatchQuery* query, int32_t start,
                               uint32_t flags, tagMatchRecord* records, int32_t* count) override;
    tagVELTErrorCode MatchItemForm(tagAnalysisItem* item, tagMatchQuery* query, int32_t start,
                                   uint32_t flags, tagMatchRecord* records,
                                   int32_t* count) override;
    tagVELTErrorCode EnumForms(const char* word, uint32_t flags, CVELT_IEnum** out) override;
    // Fills the templates of a word read in parts and combines the parts' flags: 50 for a
    // negative count or part count, or item numbers outside the items; 54 (capacity = count)
    // not enough room; 53 a filled template of 64 characters or more.
    tagVELTErrorCode FinishAnalysis(const tagAnalysisItem* raw, int32_t count, tagAnalysisItem* out,
                                    int32_t* capacity) override;
    tagVELTErrorCode GetItemFeatureSets(const tagAnalysisItem* item, const tagMatchRecord* records,
                                        int32_t count, tagFeatureSet* out, int32_t* outCount,
                                        int32_t capacity) override;
    tagVELTErrorCode RestrictFeatureSet(tagFeatureSet* set, const tagFeatureSelector* selector,
                                        int32_t mode, int32_t* nonEmpty) override;
    tagVELTErrorCode ProjectFeatureSet(tagFeatureSet* target, const tagFeatureSet* source,
                                       uint32_t keepMask, int32_t* nonEmpty) override;
    tagVELTErrorCode MakeArticleForWord(const char* word, _VELT_Article* out) override;

    // ---- helpers of the language variants ----
    // Looks the article's group up (stored in the article) and checks the rows it names: 2
    // unknown class or no forms, 50 a stem-alternation row, base form or prefix row the tables
    // do not have.
    tagVELTErrorCode LookUpParadigm(_VELT_Article* article, tagMorfParadigm* paradigm);
    // LookUpParadigm with the group FindGroup gave for the article's first class number.
    tagVELTErrorCode LookUpParadigmInGroup(int16_t group, _VELT_Article* article,
                                           tagMorfParadigm* paradigm);
    // MatchForm with the group FindGroup gave for the article's first class number, for a
    // variant that has looked it up already.
    tagVELTErrorCode MatchFormInGroup(int16_t group, tagAnalysisItem* item, tagMatchQuery* query,
                                      int32_t start, uint32_t flags, tagMatchRecord* records,
                                      int32_t* count);
    // The form's stem alternation and ending into out (cut to size): 1; "-" and 0 for a form
    // the class does not have. A group without endings leaves out empty (1). The article's
    // group index must be set.
    int BuildForm(const _VELT_Article* article, int32_t form, char* out, int32_t size);
    // Index i is class number i + 1 (0 to 15, else 0): it becomes (old AND NOT mask) OR
    // (value AND mask); missing class numbers are added as 0 and trailing zeros beyond the
    // group's minimum dropped. 1.
    int SetClassNumber(_VELT_Article* article, int32_t index, int32_t value, int32_t mask);
    // The case kept in class numbers from b on (2 in groups without endings, else 4).
    void DecodeArticleCase(const _VELT_Article* article, tagCasePattern* pattern, int32_t b,
                           uint16_t groupFlags);
    void EncodeArticleCase(_VELT_Article* article, const tagCasePattern* pattern, int32_t b,
                           uint16_t groupFlags);
    bool IsCaselessLetter(uint8_t letter) const;
    // The item's text becomes its word and the ending, in the article's case (53 when it would
    // not fit); with VELT_MF_CHECK_CASE the written word must compare equal to it (63 when it
    // does not), and matchFlags gets what CompareWords answered less VELT_CW_EQUAL.
    tagVELTErrorCode AcceptMatch(tagAnalysisItem* item, int32_t form, const char* ending,
                                 const tagMatchQuery* query, uint32_t flags, uint32_t* matchFlags);
    // Forms of the item's article whose text is the item's own text; records must hold
    // VELT_MATCH_ITEM_ROOM. The number of matches, 0 on failure.
    int32_t MatchItemText(const tagAnalysisItem* item, tagMatchRecord* records, uint32_t flags);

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

    // The second spellings of endings a language has, which GetEnding and MatchForm ask for: the
    // forms below 64 of an entry whose endings may have one (bit f for form f), and the second
    // spelling of such a form's ending in a row, of the ending's length (none when it has none).
    // MatchForm asks the first once per article, so that a form without one costs no call. The
    // base has none.
    virtual uint64_t SecondEndingForms(int32_t entry) const;
    virtual const char* SecondEnding(int32_t entry, int32_t row, int32_t form, const char* ending,
                                     int32_t length) const;

    friend class CVELT_FactoryMorf;

    CVELT_IChar* charClass_ = nullptr;
    tagMorfGroup groups_[VELT_MORF_MAX_GROUPS] = {};
    uint16_t groupCount_ = 0;
    uint16_t prefixCount_ = 0;
    char letterSet_[VELT_MORF_LETTER_SET_SIZE] = {};
    char caseless_[VELT_MORF_CASELESS_SIZE] = {};
    // Filled by the language variants.
    tagFeatureCategory features_[VELT_MORF_FEATURE_CATEGORIES] = {};

private:
    // The tidied word and what every form of its paradigm is built from (morfinternal.h).
    struct FormBasis;
    // The paradigm and the word without its prefix-table prefix.
    tagVELTErrorCode PrepareForms(_VELT_Article* article, FormBasis* basis);
    // Groups with endings: 2 without the base alternation, 50 for a word shorter than it.
    tagVELTErrorCode FindFormStem(FormBasis* basis);
    // Form f ("-" when the paradigm lacks it) into text (128 bytes), without the heap, so that
    // one form's text costs no form list.
    void ComposeForm(const FormBasis& basis, int32_t f, bool alternate, int32_t* count, char* text);
    tagVELTErrorCode BuildFormList(_VELT_Article* article, tagVELT_Forms* forms, bool alternate,
                                   int32_t* count);
    tagVELTErrorCode CaseFormList(_VELT_Article* article, tagVELT_Forms* forms);
    tagVELTErrorCode CopyFormText(_VELT_Article* article, int32_t form, char* out, int32_t size,
                                  bool alternate);
};
