/*
 * Finds the pair of packed codes for a language and an office generation by scanning a fixed table
 * from the top. A language has either one row for generations 9 to 12 or two rows that split them
 * into 9 and 10 to 12, so at most one row matches. The pointers handed out are the table's string
 * literals: they last for the whole run and are not to be freed.
 */
#include "engines/speller/bridge/spellingcomponents.h"

namespace {

constexpr int kAll = 0;    // one pair for generations 9 to 12
constexpr int kNine = 9;   // generation 9 only
constexpr int kLater = 10; // generations 10 to 12

struct Row {
    uint16_t language;
    int generations;
    const char* engine;
    const char* dictionary;
};

const Row kRows[] = {
    {1031, kAll, "8EB299B39BCD2D116BD8000A9CF065F9", "D98D8386D2CC2D112B0600008FF17576"},
    {1033, kAll, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
    {2057, kAll, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
    {3081, kAll, "F3BE92CC2CB71D119A12000A9CE1A22A", "13608793E82C1D11FB5B000A9CF0828A"},
    {1034, kNine, "2DCDAEB1CF5B2D11E8BC0008F5A48ED3", "6FC23625BAA82D1109A00008F5B92110"},
    {1034, kLater, "5DD993A0721E2D117BF70008F5A40D05", "19C5B940C32D2D117B870008F5A40D05"},
    {1036, kNine, "C5B19F40BB5C2D117B460008F5B92568", "1DF3839E23492D1109A00008F5B92110"},
    {1036, kLater, "5D5F721B7BEE8EC4DA5E526F139246D0", "89529A66F52EE824286E5D7280BF2B9C"},
    {1040, kAll, "6A7F86A010FA2D11E8BC0008F5A48ED3", "BE57C3C6DC6D2D117B870008F5A40D05"},
    {1046, kAll, "CD52D49CB61E2D11FB950008F5B9AE8B", "39C5B940C32D2D117B870008F5A40D05"},
    {2070, kAll, "CD52D49CB61E2D11FB950008F5B9AE8B", "D6C6DF27FD7D2D117B870008F5A40D05"},
    {1049, kNine, "CEF3839E23492D1109A00008F5B92110", "7DF3839E23492D1109A00008F5B92110"},
    {1049, kLater, "926383E6C50A778428907699D9D70EAD", "284129329527B774C904386343A6F8E0"},
    {1058, kAll, "88A7D86FECCE2D117B280008F5A40D05", "58A7D86FECCE2D117B280008F5A40D05"},
};

bool Serves(int rowGenerations, int generation) {
    // Tested before kAll, so a row for all generations still refuses 8 and 13.
    if (generation < 9 || generation > 12) return false;
    if (rowGenerations == kAll) return true;
    return rowGenerations == kNine ? generation == 9 : generation >= 10;
}

} // namespace

bool FindSpellingComponents(uint16_t language, int generation, SpellingComponents* out) {
    if (!out) return false;
    for (const Row& row : kRows) {
        // For 1034 and generation 11 the kNine row is passed over and the kLater row after it
        // matches.
        if (row.language == language && Serves(row.generations, generation)) {
            *out = {row.engine, row.dictionary};
            return true;
        }
    }
    // Here *out still holds what the caller put there.
    return false;
}
