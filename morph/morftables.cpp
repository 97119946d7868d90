/*
 * Turns the bytes of one MORF section into checked tables and passes them to a morphology object.
 * Load fetches the block, ReadTables reads the header, records and directory and has EntryFits
 * check each entry that has tables, and Bind then moves the block into the object. Because those
 * checks come first, the row readers can add offsets without testing them again, except for
 * alternation rows, which they bound at each read. The last byte of the block is the check byte
 * and is kept out of every table. Load must succeed before each Bind, since Bind empties the
 * factory.
 */
#include "morph/morftables.h"

#include <cstring>
#include <new>

#include "base/langid.h"
#include "morph/article.h"
#include "store/charclass/charclass.h"
#include "morph/langobject.h"
#include "store/container/bytes.h"
#include "store/container/section.h"

namespace {

// The sign matters: a table id of 0xFFFF has to read as -1, the mark of an entry without tables,
// and a negative count or offset has to be recognised as one.
int16_t S16(const uint8_t* p) {
    return static_cast<int16_t>(LoadU16(p));
}

// The place columns of the directory, in units of n', in the order of tagMorfTable.
constexpr uint32_t kPlaceColumn[VELT_MT_COUNT] = {6, 10, 14, 18, 24, 28, 32};
// Two-byte columns start at 0, 2, 4 and 22, and the four-byte place columns fill the gaps, so the
// directory ends at 36 units. With n' = 6 the form counts start at byte 12 and the alternation
// counts at byte 132.
constexpr uint32_t kFormCountColumn = 2;
constexpr uint32_t kClassCountColumn = 4;
constexpr uint32_t kAlternationCountColumn = 22;

// The header fields needed before the morphology fields: the LANGID at 34, the size at 36.
constexpr uint32_t kHeaderSizeEnd = VELT_SECTION_SIZE_AT + 4;
constexpr uint32_t kSectionNameField = 16;

const char kEmptyText[] = "";

// True when count bytes from p lie before end.
bool Fits(const uint8_t* p, uint64_t count, const uint8_t* end) {
    // The order test comes first because end - p would be negative for a p past the end and turn
    // into a huge unsigned room. Comparing the count with the room also avoids forming a pointer
    // beyond the block.
    return p <= end && count <= static_cast<uint64_t>(end - p);
}

// Checks that text k of an offset table and its texts lies before end: offsets k and k + 1
// readable, the start not negative, a length of at least the terminator, and the terminator
// there, so that the texts handed out as plain strings end inside the section.
bool TextFits(const uint8_t* offsets, const uint8_t* texts, uint32_t k, const uint8_t* end) {
    // Two neighbouring offsets take four bytes from 2k on: for k = 3 they lie at bytes 6 and 8, so
    // 10 bytes must be there.
    if (!Fits(offsets, 2ull * k + 4, end)) return false;
    const int32_t from = S16(offsets + 2 * k);
    const int32_t to = S16(offsets + 2 * k + 2);
    // Offsets 5 and 9 mean three letters and a zero at 8. This is why the readers compute a length
    // as to - from - 1 and cannot get a negative one for a checked text.
    return from >= 0 && to > from && Fits(texts, static_cast<uint64_t>(to), end) &&
           texts[to - 1] == 0;
}

} // namespace

// ---- tagMorfData ----

void tagMorfData::Init() {
    // Free calls this while it already holds the lock, and Load reaches it through Unload with the
    // lock held too, so the lock must let its own thread enter again.
    VeltLockHold hold(lock);
    block = nullptr;
    blockSize = 0;
    entryCount = 0;
    tableIds = formCounts = classCounts = alternationCounts = nullptr;
    for (auto& table : tables)
        table = nullptr;
}

// Sets each pointer to null after deleting, so calling it again does no harm; ReadTables relies on
// that when it clears the arrays before allocating new ones.
void tagMorfData::FreeTableArrays() {
    for (auto& table : tables) {
        delete[] table;
        table = nullptr;
    }
}

void tagMorfData::Free() {
    VeltLockHold hold(lock);
    FreeSectionBlock(block);
    FreeTableArrays();
    Init();
}

// The answer -1 has two sources: an entry outside the directory, and a stored id of -1 for an
// entry that has no tables.
int16_t tagMorfData::TableId(int32_t entry) const {
    if (entry < 0 || entry >= entryCount || !tableIds) return -1;
    return S16(tableIds + 2 * entry);
}

// Works through the same readers that are used later, so the entry count, the columns and all
// seven pointers of the entry must be set before the call. Alternation rows are left out because
// their number is unknown; their readers test them at each use.
bool tagMorfData::EntryFits(int32_t entry) const {
    if (!HasTables(entry) || blockSize < 1) return false;
    const uint8_t* end = block + blockSize - 1;
    const int32_t forms = FormCount(entry);
    const int32_t rows = ClassCount(entry);
    const int32_t alternations = AlternationCount(entry);
    // The counts are signed 16-bit values. A negative one would become a huge number in the
    // unsigned size sums below.
    if (forms < 0 || rows < 0 || alternations < 0) return false;

    const uint8_t* bases = tables[VELT_MT_FORM_BASES][entry];
    const uint8_t* endingRows = tables[VELT_MT_ENDING_ROWS][entry];
    if (!Fits(bases, 2ull * forms, end)) return false;
    // R rows of F bytes and R attribute bytes behind them.
    if (!Fits(endingRows, static_cast<uint64_t>(rows) * forms + rows, end)) return false;
    // Tries every row and form pair, since the text index is the form's base plus a byte of the
    // row: base 40 and byte 3 give text 43, whose offsets lie at bytes 86 and 88. The readers make
    // the same sum without a test.
    for (int32_t f = 0; f < forms; ++f) {
        const int32_t base = S16(bases + 2 * f);
        if (base < 0) return false;
        for (int32_t r = 0; r < rows; ++r) {
            const uint32_t index = static_cast<uint32_t>(base) + endingRows[r * forms + f];
            if (!TextFits(tables[VELT_MT_ENDING_OFFSETS][entry],
                          tables[VELT_MT_ENDING_TEXTS][entry], index, end))
                return false;
        }
    }
    for (int32_t k = 0; k < alternations; ++k)
        if (!TextFits(tables[VELT_MT_ALT_OFFSETS][entry], tables[VELT_MT_ALT_TEXTS][entry],
                      static_cast<uint32_t>(k), end))
            return false;
    return true;
}

const uint8_t* tagMorfData::Table(int32_t entry, tagMorfTable table) const {
    if (table < 0 || table >= VELT_MT_COUNT || !HasTables(entry)) return nullptr;
    return tables[table][entry];
}

uint8_t tagMorfData::ClassAttribute(int32_t entry, int32_t row) const {
    if (!HasTables(entry)) return 0;
    const int32_t rows = ClassCount(entry);
    if (row < 0 || row >= rows) return 0;
    // The attribute bytes follow the whole matrix of rows and forms. With 10 rows of 6 forms, the
    // attribute of row 3 is byte 63.
    return tables[VELT_MT_ENDING_ROWS][entry][rows * FormCount(entry) + row];
}

int32_t tagMorfData::AlternationIndex(int32_t entry, int32_t row, int32_t form) const {
    if (!HasTables(entry)) return -1;
    const int32_t forms = FormCount(entry);
    if (row < 0 || form < 0 || form >= forms) return -1;
    // The number of alternation rows is not stored: a row is there when it lies in the section.
    const uint8_t* rows = tables[VELT_MT_ALT_ROWS][entry];
    // Multiplied in 64 bits because the row is not limited by any stored count, and a large one
    // would overflow 32 bits and could seem to lie inside the section.
    const uint64_t at = static_cast<uint64_t>(row) * static_cast<uint64_t>(forms) + form;
    if (!Fits(rows, at + 1, block + blockSize - 1)) return -1;
    return rows[at];
}

// The view starts zeroed, which matters when the entry has tables but no rows: its row pointer
// stays null and Ending answers -1. With noTables set, Ending answers 0 and the empty text
// instead.
tagMorfEndingRow tagMorfData::EndingRow(int32_t entry, int32_t row) const {
    tagMorfEndingRow view = {};
    if (HasTables(entry))
        FillEndingRow(entry, row, &view);
    else
        view.noTables = true;
    return view;
}

tagMorfAlternationRow tagMorfData::AlternationRow(int32_t entry, int32_t row) const {
    tagMorfAlternationRow view = {};
    if (HasTables(entry))
        FillAlternationRow(entry, row, &view);
    else
        view.noTables = true;
    return view;
}

void tagMorfData::ParadigmRows(int32_t entry, int32_t row, int32_t stemRow,
                               tagMorfEndingRow* endings, tagMorfAlternationRow* stems) const {
    *endings = {};
    *stems = {};
    if (!HasTables(entry)) {
        endings->noTables = true;
        stems->noTables = true;
        return;
    }
    FillEndingRow(entry, row, endings);
    FillAlternationRow(entry, stemRow, stems);
}

void tagMorfData::FillEndingRow(int32_t entry, int32_t row, tagMorfEndingRow* view) const {
    const int32_t forms = FormCount(entry);
    const int32_t rows = ClassCount(entry);
    view->forms = forms;
    // An unknown row falls back to row 0, unlike tagMorfData::Ending, which answers -1 for it. The
    // second test catches an entry with no rows at all, where even row 0 does not exist.
    if (row < 0 || row >= rows) row = 0;
    if (row >= rows) return;
    view->bases = tables[VELT_MT_FORM_BASES][entry];
    view->row = tables[VELT_MT_ENDING_ROWS][entry] + row * forms;
    view->offsets = tables[VELT_MT_ENDING_OFFSETS][entry];
    view->texts = tables[VELT_MT_ENDING_TEXTS][entry];
}

void tagMorfData::FillAlternationRow(int32_t entry, int32_t row,
                                     tagMorfAlternationRow* view) const {
    view->forms = FormCount(entry);
    view->count = AlternationCount(entry);
    view->offsets = tables[VELT_MT_ALT_OFFSETS][entry];
    view->texts = tables[VELT_MT_ALT_TEXTS][entry];
    // As in AlternationIndex: a form of the row is there when its byte lies in the section.
    const uint8_t* rows = tables[VELT_MT_ALT_ROWS][entry];
    const uint8_t* end = block + blockSize - 1;
    // Leaving here keeps present at 0, so Alternation answers -1 for each form when the entry has
    // alternation texts. The test against end also keeps the subtraction below from going
    // negative.
    if (row < 0 || view->forms <= 0 || rows > end) return;
    const uint64_t room = static_cast<uint64_t>(end - rows);
    const uint64_t start = static_cast<uint64_t>(row) * static_cast<uint64_t>(view->forms);
    if (room <= start) return;
    // A row may be cut off by the end of the section. With 6 forms, row 2 starts at byte 12; if 15
    // bytes remain from the table's start, present is 3, so forms 0 to 2 can be read and 3 to 5
    // answer -1.
    const uint64_t present = room - start;
    view->present =
        present < static_cast<uint64_t>(view->forms) ? static_cast<int32_t>(present) : view->forms;
    view->row = rows + start;
}

int32_t tagMorfData::AlternationText(int32_t entry, int32_t index, const char** text) const {
    if (text) *text = nullptr;
    if (!HasTables(entry) || index < 0) return -1;
    const int32_t count = AlternationCount(entry);
    // Must come before the fallback to index 0: with no alternations EntryFits has checked no
    // offsets, so not even the first pair may be read.
    if (count <= 0) {
        if (text) *text = kEmptyText;
        return 0;
    }
    if (index >= count) index = 0;
    const uint8_t* offsets = tables[VELT_MT_ALT_OFFSETS][entry];
    const int32_t from = S16(offsets + 2 * index);
    const int32_t to = S16(offsets + 2 * index + 2);
    if (text) *text = reinterpret_cast<const char*>(tables[VELT_MT_ALT_TEXTS][entry] + from);
    return to - from - 1;
}

// ---- CVELT_FactoryMorf ----

CVELT_FactoryMorf::CVELT_FactoryMorf(CVELT_IUnknown* outer, CVELT_IUnknown* source)
    : CVELT_Factory(outer, source) {}

// Clears all 20 records before copying, so a shorter preset leaves no records of an earlier one
// behind. A null pointer counts as an empty preset.
void CVELT_FactoryMorf::PresetGroups(const tagMorfGroup* records, uint16_t count) {
    if (!records) count = 0;
    if (count > VELT_MORF_MAX_GROUPS) count = VELT_MORF_MAX_GROUPS;
    std::memset(presetGroups_, 0, sizeof presetGroups_);
    if (count) std::memcpy(presetGroups_, records, count * sizeof(tagMorfGroup));
    presetGroupCount_ = count;
}

void CVELT_FactoryMorf::PresetLetterSet(const char* letters) {
    const size_t length = letters ? strnlen(letters, VELT_MORF_LETTER_SET_SIZE - 1) : 0;
    std::memset(presetLetterSet_, 0, sizeof presetLetterSet_);
    if (length) std::memcpy(presetLetterSet_, letters, length);
}

// Leaves the letter set and the caseless letters as they are; only the tables, group records and
// counts are reset. Bind must therefore copy the records before it calls this.
tagVELTErrorCode CVELT_FactoryMorf::Unload() {
    VeltLockHold hold(lock);
    Free();
    // The loaded records go; the preset stays for the next load.
    std::memset(groups_, 0, sizeof groups_);
    groupCount_ = 0;
    prefixCount_ = 0;
    return VELT_OK;
}

// Keeps the alphabet's characters that are classed as neither lower nor upper case, in alphabet
// order. The array is zeroed first and at most 11 are stored, so it stays terminated.
void CVELT_FactoryMorf::CollectCaselessLetters(CVELT_IChar* charClass) {
    std::memset(caseless_, 0, sizeof caseless_);
    char alphabet[64] = {};
    uint32_t size = sizeof alphabet;
    // A class that cannot give its alphabet has no caseless letters to skip.
    if (charClass->GetAlphabet(alphabet, &size, 1) != VELT_OK) return;
    alphabet[sizeof alphabet - 1] = '\0';
    int kept = 0;
    for (size_t i = 0; i < sizeof alphabet && alphabet[i]; ++i) {
        // Taken as unsigned so that letters above 127 reach the class query as 128 to 255 and not
        // as negative values.
        const auto ch = static_cast<uint8_t>(alphabet[i]);
        if (charClass->GetCharClass(ch) & (VELT_CC_LOWER | VELT_CC_UPPER)) continue;
        // Only the first ones fit; the morphology takes fewer still.
        if (kept < VELT_MORF_FACTORY_CASELESS_SIZE - 1) caseless_[kept++] = static_cast<char>(ch);
    }
}

// Sets the record's fields as it goes and cleans up nothing on failure; Load calls Unload for each
// error. The block must already belong to the record.
tagVELTErrorCode CVELT_FactoryMorf::ReadTables(CVELT_IChar* charClass) {
    if (blockSize < 2) return VELT_E_DAMAGED_SECTION;
    // The check byte is not table data.
    const uint8_t* end = block + blockSize - 1;

    // The preset is the starting point, and a section without a header keeps it. A header replaces
    // the group records, and the letter set only if it names one.
    std::memcpy(groups_, presetGroups_, sizeof groups_);
    uint32_t groups = presetGroupCount_;
    uint32_t prefixes = 0;
    std::memcpy(letterSet_, presetLetterSet_, sizeof letterSet_);

    uint32_t area = 0;
    // The size is tested first so that the name comparison does not read past a very short block.
    const bool headed = blockSize >= kSectionNameField && IsSectionHeader(block, "MORF");
    if (headed) {
        if (blockSize < kHeaderSizeEnd) return VELT_E_DAMAGED_SECTION;
        if (!IsSameLanguage(LoadU16(block + VELT_SECTION_LANGID_AT), charClass->GetLangId()))
            return VELT_E_LANGUAGE;
        if (LoadU32(block + VELT_SECTION_SIZE_AT) != blockSize) return VELT_E_DAMAGED_SECTION;
        if (!Fits(block, VELT_MORF_HEADER_END, end)) return VELT_E_DAMAGED_SECTION;

        groups = LoadU16(block + VELT_MORF_GROUP_COUNT_AT);
        prefixes = LoadU16(block + VELT_MORF_PREFIX_COUNT_AT);
        // The records have room for 20 and no more.
        if (groups + prefixes > VELT_MORF_MAX_GROUPS) return VELT_E_DAMAGED_SECTION;
        const uint32_t recordsAt = LoadU32(block + VELT_MORF_RECORDS_AT);
        // The records are written below (prefix table numbers): never into the header that was
        // checked above.
        if (recordsAt < VELT_MORF_HEADER_END || recordsAt > blockSize ||
            !Fits(block + recordsAt, 8ull * (groups + prefixes), end))
            return VELT_E_DAMAGED_SECTION;
        uint8_t* records = block + recordsAt;
        std::memset(groups_, 0, sizeof groups_);
        uint16_t prefixTables = 0;
        for (uint32_t i = 0; i < groups + prefixes; ++i) {
            uint8_t* record = records + 8 * i;
            tagMorfGroup& group = groups_[i];
            group.firstClass = S16(record);
            group.classCount = S16(record + 2);
            group.flags = LoadU16(record + 4);
            group.prefixEntry = LoadU16(record + 6);
            // Prefix tables are numbered in the order of the records that ask for one: with 5
            // groups the first flagged record gets entry 5 and the next entry 6. The number is
            // also written into the block before any table is checked, so the checks see the final
            // bytes.
            if (group.flags & VELT_GF_PREFIX_TABLE) {
                group.prefixEntry = static_cast<uint16_t>(groups + prefixTables++);
                StoreU16(record + 6, group.prefixEntry);
            }
        }

        const uint32_t lettersAt = LoadU32(block + VELT_MORF_LETTER_SET_AT);
        if (lettersAt != 0) {
            if (lettersAt >= blockSize) return VELT_E_DAMAGED_SECTION;
            const uint8_t* letters = block + lettersAt;
            // The offset is below the block size, so letters is at most end and the room cannot be
            // negative. A room of 0 gives length 0, which equals the room and is refused below.
            const size_t room = static_cast<size_t>(end - letters);
            const size_t length =
                strnlen(reinterpret_cast<const char*>(letters),
                        room < VELT_MORF_LETTER_SET_SIZE ? room : VELT_MORF_LETTER_SET_SIZE);
            // 64 characters or more, or a string that runs into the check byte.
            if (length >= VELT_MORF_LETTER_SET_SIZE || length == room)
                return VELT_E_DAMAGED_SECTION;
            std::memset(letterSet_, 0, sizeof letterSet_);
            std::memcpy(letterSet_, letters, length);
        }

        area = LoadU32(block + VELT_MORF_TABLE_AREA_AT);
        if (area > blockSize - 1) return VELT_E_DAMAGED_SECTION;
    }

    CollectCaselessLetters(charClass);

    const uint32_t count = groups + prefixes;
    // Sections with a header pad each column to an even number of cells: 5 entries use columns of
    // 6, so class counts start at byte 24 and not 20. Without a header the columns are not padded.
    const uint32_t column = headed ? (count + 1) & ~1u : count;
    if (VELT_MORF_DIRECTORY_UNITS * column >= blockSize) return VELT_E_BAD_FILE;
    uint8_t* const directory = block + area;
    if (!Fits(directory, VELT_MORF_DIRECTORY_UNITS * column, end)) return VELT_E_DAMAGED_SECTION;

    // Set before the checks because HasTables and the count readers answer "none" for entries not
    // below this count.
    entryCount = static_cast<uint16_t>(count);
    tableIds = directory;
    formCounts = directory + kFormCountColumn * column;
    classCounts = directory + kClassCountColumn * column;
    alternationCounts = directory + kAlternationCountColumn * column;

    FreeTableArrays();
    for (auto& table : tables) {
        // At least one element is allocated even for no entries. If a later allocation fails, the
        // arrays made so far stay in the record and Load's Unload frees them.
        table = new (std::nothrow) const uint8_t*[count ? count : 1];
        if (!table) return VELT_E_OUT_OF_MEMORY;
        for (uint32_t e = 0; e < count; ++e)
            table[e] = nullptr;
    }
    // An entry without tables has as many rows as its record has class numbers. Written before
    // any entry is checked: another entry's tables may lie on the cell, and every check must
    // see the bytes as they stay.
    for (uint32_t e = 0; e < count; ++e)
        if (S16(tableIds + 2 * e) == -1)
            StoreU16(classCounts + 2 * e, static_cast<uint16_t>(groups_[e].classCount));
    for (uint32_t e = 0; e < count; ++e) {
        // The pointers of such an entry stay null, and that is what makes HasTables false for it.
        if (S16(tableIds + 2 * e) == -1) continue;
        for (int t = 0; t < VELT_MT_COUNT; ++t) {
            // Place cells are four bytes apart, and the first two bytes are read as an offset from
            // the directory. With columns of 6, the ending offsets of entry 2 are placed by the
            // cell at 10 * 6 + 8 = 68.
            const uint32_t offset = LoadU16(directory + kPlaceColumn[t] * column + 4 * e);
            if (!Fits(directory, offset, end)) return VELT_E_DAMAGED_SECTION;
            tables[t][e] = directory + offset;
        }
        if (!EntryFits(e)) return VELT_E_DAMAGED_SECTION;
    }
    // Both counts are stored only after every entry has passed, as the last step that makes the
    // load valid.
    groupCount_ = static_cast<uint16_t>(groups);
    prefixCount_ = static_cast<uint16_t>(prefixes);
    return VELT_OK;
}

tagVELTErrorCode CVELT_FactoryMorf::Load() {
    VeltLockHold hold(lock);
    CVELT_IChar* charClass = nullptr;
    // Asked for before anything is unloaded, so a failure here leaves the tables of an earlier
    // load in place. The reference is released at the end on every later path.
    tagVELTErrorCode result = QueryCharClass(this, &charClass);
    if (result != VELT_OK) return result;

    // Whatever an earlier load left behind goes first; unloading only frees.
    (void)Unload();
    void* data = nullptr;
    uint32_t size = 0;
    result = LoadSectionData(true, &data, &size);
    if (result == VELT_OK && !data) result = VELT_E_NOT_AVAILABLE;
    if (result == VELT_OK) {
        // From here the record owns the data, so a failed read is cleaned up through Unload. In
        // the other branch the data was not taken over and is freed directly.
        block = static_cast<uint8_t*>(data);
        blockSize = size;
        result = ReadTables(charClass);
        if (result != VELT_OK) (void)Unload(); // only frees; the read's answer counts
    } else {
        FreeSectionBlock(data);
    }
    ReleaseAndClear(&charClass);
    return result;
}

// Moves the loaded set instead of sharing it: the object gets the block itself and its own copies
// of the pointer arrays, whose entries stay valid because the block does not change address.
tagVELTErrorCode CVELT_FactoryMorf::Bind(uint64_t kind, CVELT_IUnknown* object) {
    if (kind != VELT_CID_MORF || !object) return VELT_E_BAD_ARGUMENT;
    // CreateObject made it for kind 27: a morphology object.
    auto* morf = static_cast<CVELT_Morf*>(object);
    VeltLockHold hold(lock);

    // All copies are made before either side is changed, so running out of memory leaves the
    // factory and the object as they were. The array starts as nulls, which makes deleting the
    // unfilled ones harmless.
    const uint8_t** copies[VELT_MT_COUNT] = {};
    for (int t = 0; t < VELT_MT_COUNT; ++t) {
        copies[t] = new (std::nothrow) const uint8_t*[entryCount ? entryCount : 1];
        if (!copies[t]) {
            for (auto& copy : copies)
                delete[] copy;
            return VELT_E_OUT_OF_MEMORY;
        }
        for (uint32_t e = 0; e < entryCount; ++e)
            copies[t][e] = tables[t] ? tables[t][e] : nullptr;
    }

    // The object takes its tables once; anything it held before goes.
    morf->Free();
    {
        VeltLockHold target(morf->lock);
        morf->block = block;
        morf->blockSize = blockSize;
        morf->entryCount = entryCount;
        morf->tableIds = tableIds;
        morf->formCounts = formCounts;
        morf->classCounts = classCounts;
        morf->alternationCounts = alternationCounts;
        for (int t = 0; t < VELT_MT_COUNT; ++t)
            morf->tables[t] = copies[t];
    }
    // The block is the object's now.
    block = nullptr;
    blockSize = 0;

    std::memcpy(morf->groups_, groups_, sizeof groups_);
    morf->groupCount_ = groupCount_;
    morf->prefixCount_ = prefixCount_;
    std::memcpy(morf->letterSet_, letterSet_, sizeof morf->letterSet_);
    std::memset(morf->caseless_, 0, sizeof morf->caseless_);
    // Copies 8 bytes and leaves the ninth as the zero set above. If the factory collected 10
    // letters, the first 8 reach the object.
    std::memcpy(morf->caseless_, caseless_, sizeof morf->caseless_ - 1);
    // The factory's columns point into the block it gave away: it keeps none of them, so a
    // second Bind without a new Load hands out empty tables, never the first object's memory.
    (void)Unload(); // always 0

    ReleaseAndClear(&morf->charClass_);
    void* found = nullptr;
    // The tables have already moved when this query runs, so an error returned here does not mean
    // that the object is empty. The reference is kept until the next Bind or the object's
    // destructor.
    const tagVELTErrorCode result = QueryInterface(VELT_CID_CHAR, &found);
    morf->charClass_ = static_cast<CVELT_IChar*>(found);
    return result;
}

// ---- CVELT_Morf ----

CVELT_Morf::CVELT_Morf(CVELT_IUnknown* outer) : CVELT_IMorf(outer) {}

CVELT_Morf::~CVELT_Morf() {
    ReleaseAndClear(&charClass_);
}

CVELT_IMorf* MorphologyOf(CVELT_IUnknown* component) {
    if (!component) return nullptr;
    return static_cast<CVELT_IMorf*>(
        static_cast<CVELT_IUnknown*>(QueryOwn(component, VELT_CID_MORF)));
}

bool CountsAsWord(CVELT_IMorf* morphology, const _VELT_Article& article) {
    if (!morphology) return true;
    // IsBaseVariant takes an article it may change, for example to store its group, so it works on
    // a copy and the caller's const article stays as it was.
    _VELT_Article copy = article;
    return morphology->IsBaseVariant(&copy) != 0;
}

tagVELTErrorCode CVELT_Morf::QueryInterface(VELT_IID id, void** out) {
    return AnswerOwnQuery(static_cast<CVELT_IMorf*>(this), id, out, VELT_CID_MORF);
}

const tagMorfGroup* CVELT_Morf::Group(int32_t index) const {
    // Group records come first and prefix records follow: with 5 groups and 2 prefix tables,
    // indexes 5 and 6 are the prefix records. The last test keeps the index inside the array
    // whatever the counts say.
    if (index < 0 || index >= groupCount_ + prefixCount_ || index >= VELT_MORF_MAX_GROUPS)
        return nullptr;
    return &groups_[index];
}
