// Text tables: one set of user-visible labels in several languages, rows of strings with one
// column per LANGID. The caller picks a column by LANGID (exactly, else by primary language,
// else the table's default column) and then asks for strings by row.
#pragma once

#include <cstdint>

#include "base/component.h"

// A table holds at most this many columns.
inline constexpr int VELT_TEXT_MAX_COLUMNS = 12;

class CVELT_IText : public CVELT_IUnknown {
public:
    using CVELT_IUnknown::CVELT_IUnknown;

    // The LANGID of the selected column.
    virtual uint16_t GetLangId() = 0;
    // Selects the column for a LANGID and answers the LANGID selected before.
    virtual uint16_t SelectLangId(uint16_t langId) = 0;
    // The string of a row in the selected column; none outside the table.
    virtual const char* GetString(int32_t index) = 0;

protected:
    ~CVELT_IText() = default;
};

// Over a caller's string table: row after row, one pointer per column, the row after the last
// one none in every column. The table is neither copied nor freed, so it must outlive the
// object.
class CVELT_Text : public CVELT_IText {
public:
    explicit CVELT_Text(CVELT_IUnknown* outer = nullptr) : CVELT_IText(outer) {}

    uint16_t GetLangId() override;
    uint16_t SelectLangId(uint16_t langId) override;
    const char* GetString(int32_t index) override;

protected:
    ~CVELT_Text() = default;

private:
    friend tagVELTErrorCode CreateText(CVELT_IUnknown*, CVELT_IText**, const uint16_t*, uint16_t,
                                       const char* const*, int32_t);

    uint16_t langIds_[VELT_TEXT_MAX_COLUMNS] = {};
    const char* const* table_ = nullptr;
    uint16_t columnCount_ = 0;
    uint16_t selected_ = 0;
    uint16_t default_ = 0;
    int32_t rowCount_ = -1; // negative: no limit known
};

// (outer, out text, column LANGIDs ended by 0, LANGID to select, string table, row count): 0;
// 6 out of memory; 50 for no out pointer, no columns or more than 12, no string table, or (with
// a row count of 0 or more) a table whose row at the row count is not none in the selected
// column. The out text is none on failure.
tagVELTErrorCode CreateText(CVELT_IUnknown* outer, CVELT_IText** out, const uint16_t* langIds,
                            uint16_t langId, const char* const* table, int32_t rowCount);
