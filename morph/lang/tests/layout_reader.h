// Layout tables read back column by column, for the tests of the paradigm templates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "morph/templatelayout.h"

namespace velt::test {

// A layout read back from the table, column by column: cells "." (empty), "Ln" (caption),
// "Fm" (form), "Lp+Fm" and "Fm+Ls" (form with a caption before or after it) joined by spaces.
struct Layout {
    int32_t number;
    std::vector<std::string> columns;
};

// The end record's last two values are `endTail`.
inline std::vector<Layout> ReadLayoutColumns(const int32_t* table, int32_t* records, bool* ended,
                                             int32_t endTail = 0) {
    std::vector<Layout> layouts;
    *ended = false;
    *records = 0;
    for (int guard = 0; guard < 2000; ++guard) {
        ++*records;
        if (table[0] == VELT_LAYOUT_END) {
            *ended = table[1] == -1 && table[2] == -1 && table[3] == -1 && table[4] == endTail &&
                     table[5] == endTail;
            break;
        }
        EXPECT_EQ(table[0], VELT_LAYOUT_OPEN);
        if (table[0] != VELT_LAYOUT_OPEN) break;
        EXPECT_EQ(table[1], -1);
        EXPECT_EQ(table[3], -1);
        const int32_t columns = table[4];
        const int32_t rows = table[5];
        Layout layout{table[2], std::vector<std::string>(static_cast<size_t>(columns))};
        table += VELT_LAYOUT_RECORD;
        for (int32_t c = 0; c < columns; ++c) {
            for (int32_t r = 0; r < rows; ++r, table += VELT_LAYOUT_RECORD, ++*records) {
                std::string cell = "?";
                if (table[0] == VELT_LAYOUT_EMPTY) cell = ".";
                if (table[0] == VELT_LAYOUT_LABEL) cell = "L" + std::to_string(table[4]);
                if (table[0] == VELT_LAYOUT_FORM) {
                    cell = "F" + std::to_string(table[2]);
                    if (table[1] != -1) cell = "L" + std::to_string(table[1]) + "+" + cell;
                    if (table[3] != -1) cell += "+L" + std::to_string(table[3]);
                    EXPECT_EQ(table[4], -1);
                } else {
                    EXPECT_EQ(table[1], -1);
                    EXPECT_EQ(table[2], -1);
                    EXPECT_EQ(table[3], -1);
                }
                std::string& column = layout.columns[static_cast<size_t>(c)];
                column += (r ? " " : "") + cell;
            }
        }
        layouts.push_back(layout);
    }
    return layouts;
}

} // namespace velt::test
