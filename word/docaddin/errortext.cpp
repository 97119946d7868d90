/*
 * Turns a result code into a fixed English text by walking a constant table from its lowest code
 * upwards. The table's size and order are checked while compiling, so a careless edit stops the
 * build instead of making the lookup miss a row.
 */
#include "word/docaddin/errortext.h"

#include <cstddef>

namespace {

struct ErrorTextRow {
    int32_t code;
    const char* text;
};

// Sorted by code: the walk stops at the first greater one.
constexpr ErrorTextRow kErrorTexts[] = {
    {0, "The operation completed successfully"},
    {1, "One or more errors"},
    {2, "Unknown error"},
    {6, "Out of memory"},
    {7, "Bad main dictionary"},
    {8, "Bad user dictionary"},
    {9, "Another app is using this dll"},
    {11, "Main dictionary not loaded yet"},
    {12, "Have main dictionary"},
    {17, "Read,write,or share error with Mdt"},
    {18, "Read,write,or share error with Udr"},
    {50, "Bad parameter(s)"},
    {51, "Function not implemented"},
    {52, "No match to language"},
    {53, "Word is too long"},
    {54, "Buffer is too small"},
    {55, "File not found"},
    {56, "Bad dictionary"},
    {57, "Bad file data"},
    {58, "Error of checking control sum"},
    {59, "I/O error"},
    {60, "Reached end of data"},
    {61, "Wrong 3-gram in the word"},
    {62, "Old version of file format"},
    {63, "Item not found"},
    {64, "Item found"},
    {65, "Empty dictionary"},
    {66, "File already exist"},
    {67, "Not correct file name"},
    {68, "Access denied"},
    {69, "Error of packing algorithm"},
    {70, "No user dictionary"},
    {71, "Error in registry"},
    {72, "Program is broken by user"},
    {73, "User dictionary count exceeded"},
    {74, "No such interface supported"},
    {75, "Bad capitalization or capitalization not allowed"},
    {76, "New version of file format"},
    {77, "Module error"},
    {78, "Invalid word"},
    {79, "Invalid VELT article"},
    {80, "Dynamic Data Exchange Error"},
    {81, "Invalid pointer"},
};
static_assert(sizeof kErrorTexts / sizeof kErrorTexts[0] == 43);

// Each code must be strictly greater than the one before it, so a code entered twice fails as well
// as one out of place.
constexpr bool SortedByCode() {
    for (size_t i = 1; i < sizeof kErrorTexts / sizeof kErrorTexts[0]; ++i)
        if (kErrorTexts[i - 1].code >= kErrorTexts[i].code) return false;
    return true;
}
static_assert(SortedByCode());

} // namespace

const char* GetErrorText(int32_t code) {
    for (const ErrorTextRow& row : kErrorTexts) {
        if (row.code == code) return row.text;
        // Code 10 has no row: the walk passes 9, meets 11 and stops there. A negative code stops
        // at the first row, and one above 81 runs off the end; all of these get the fallback text,
        // so the answer is never null.
        if (row.code > code) break;
    }
    return "Unknown error code";
}
