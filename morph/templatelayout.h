// What the paradigm templates of every language share: the format of their layout tables, the
// compile-time builder that writes a table from layouts given column by column, and the creator
// of a template object over its label columns and label texts.
//
// Layout table: records of six 32-bit values {kind, prefix label, number, suffix label, label,
// last}, -1 where a kind has no use for one:
//   kind 3  opens a layout: number = layout number, label = columns, last = rows; then columns
//           x rows cells follow, column by column, each from top to bottom
//   kind 0  an empty cell;  kind 1 a label cell (label = row of the label table);
//   kind 2  a form cell (number = the form in the article's paradigm; prefix and suffix label:
//           label rows shown before and after the form, -1 none)
//   kind -1 ends the table (its last two values 0, or -1 in the tables that end in six -1)
// The builder checks at compile time that every column of a layout has as many cells as its
// first, so a layout that lost a cell does not build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "morph/template.h"

// Record kinds and size of the layout table.
inline constexpr int32_t VELT_LAYOUT_EMPTY = 0;
inline constexpr int32_t VELT_LAYOUT_LABEL = 1;
inline constexpr int32_t VELT_LAYOUT_FORM = 2;
inline constexpr int32_t VELT_LAYOUT_OPEN = 3;
inline constexpr int32_t VELT_LAYOUT_END = -1;
inline constexpr int32_t VELT_LAYOUT_RECORD = 6;

namespace velt::layout {

// A cell of a layout: its kind and its number (the label row or the form); a cell left out of a
// column keeps the kind none.
inline constexpr int32_t kNoCell = -2;
struct LayoutCell {
    int32_t kind = kNoCell;
    int32_t value = -1;
    int32_t prefix = -1; // form cells: the label rows around the form
    int32_t suffix = -1;
};

inline constexpr int32_t kMaxLayoutColumns = 5;
inline constexpr int32_t kMaxLayoutRows = 46;

// A column's cells from top to bottom.
struct LayoutColumn {
    LayoutCell cells[kMaxLayoutRows];
};

// A layout: its number and its columns from left to right (those left out have no cells).
struct Layout {
    int32_t number;
    LayoutColumn columns[kMaxLayoutColumns];
};

constexpr int32_t CellCount(const LayoutColumn& column) {
    int32_t n = 0;
    while (n < kMaxLayoutRows && column.cells[n].kind != kNoCell)
        ++n;
    return n;
}

constexpr int32_t ColumnCount(const Layout& layout) {
    int32_t n = 0;
    while (n < kMaxLayoutColumns && CellCount(layout.columns[n]) > 0)
        ++n;
    return n;
}

// The number of 32-bit values the table of these layouts takes, its end record included.
template <size_t N> constexpr size_t LayoutTableSize(const Layout (&layouts)[N]) {
    size_t records = 1;
    for (const Layout& layout : layouts)
        records += 1 + static_cast<size_t>(ColumnCount(layout) * CellCount(layout.columns[0]));
    return records * VELT_LAYOUT_RECORD;
}

// The layout table of the layouts in their order, its end record's last two values `endTail`.
// Evaluated by the compiler only: a column whose length differs from the first column's stops
// the build.
template <size_t Size, size_t N>
consteval std::array<int32_t, Size> BuildLayoutTable(const Layout (&layouts)[N],
                                                     int32_t endTail = 0) {
    std::array<int32_t, Size> table{};
    size_t at = 0;
    const auto put = [&](int32_t kind, int32_t number, int32_t label, int32_t last,
                         int32_t prefix = -1, int32_t suffix = -1) {
        const int32_t record[VELT_LAYOUT_RECORD] = {kind, prefix, number, suffix, label, last};
        for (const int32_t value : record)
            table[at++] = value;
    };
    for (const Layout& layout : layouts) {
        const int32_t columns = ColumnCount(layout);
        const int32_t rows = CellCount(layout.columns[0]);
        put(VELT_LAYOUT_OPEN, layout.number, columns, rows);
        for (int32_t c = 0; c < columns; ++c) {
            if (CellCount(layout.columns[c]) != rows) throw "a layout column of another length";
            for (int32_t r = 0; r < rows; ++r) {
                const LayoutCell& cell = layout.columns[c].cells[r];
                if (cell.kind == VELT_LAYOUT_FORM)
                    put(cell.kind, cell.value, -1, -1, cell.prefix, cell.suffix);
                else
                    put(cell.kind, -1, cell.value, -1);
            }
        }
    }
    put(VELT_LAYOUT_END, -1, endTail, endTail);
    if (at != Size) throw "a layout table of another size";
    return table;
}

// The cells the tables are written with: empty, a label row, a form (with the label rows shown
// before and after it).
inline constexpr LayoutCell E = {VELT_LAYOUT_EMPTY, -1};
constexpr LayoutCell L(int32_t row) {
    return {VELT_LAYOUT_LABEL, row};
}
constexpr LayoutCell F(int32_t form, int32_t prefix = -1, int32_t suffix = -1) {
    return {VELT_LAYOUT_FORM, form, prefix, suffix};
}

// The creator the templates share: a new template T whose label texts are the rows of `labels`
// in the label columns `langIds` (0-ended). 0; 6 out of memory; 50 without an out pointer or the
// failure of the label table (the template released, out none).
template <class T>
tagVELTErrorCode CreateTemplate(CVELT_IUnknown* outer, CVELT_ITemplate** out, uint16_t langId,
                                CVELT_IUnknown* language, const uint16_t* langIds,
                                const char* const* labels, int32_t rows) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    T* made = nullptr;
    if (NewComponent(&made, outer) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    const tagVELTErrorCode result = made->Attach(language, langIds, langId, labels, rows);
    if (result != VELT_OK) {
        made->Release();
        return result;
    }
    *out = made;
    return VELT_OK;
}

} // namespace velt::layout
