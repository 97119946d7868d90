// The compiled-in parts-of-speech tables of the eight teach languages: per language its node
// table and its label table, whose columns are in the code pages of their LANGIDs.
#pragma once

#include <cstdint>

#include "engines/teach/teachtree.h"

enum class TeachLanguage {
    English,
    French,
    German,
    Italian,
    Portuguese,
    Russian,
    Spanish,
    Ukrainian
};

struct TeachTables {
    const tagTeachTreeNode* nodes; // ended by a negative depth
    const uint16_t* columns;       // label column LANGIDs, ended by 0
    const char* const* labels;     // row after row, one text per column, then a row of none
    int32_t labelRows;
};

// The tables of a language, converted to the columns' code pages on first use.
const TeachTables& GetTeachTables(TeachLanguage language);
