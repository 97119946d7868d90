/*
 * Looks up installer codes in a constant table by tool kind, language and office class. The first
 * row that fits supplies the engine and dictionary component codes, and the class alone then picks
 * one product code that goes to both product outputs. Nothing is returned to report a miss, so a
 * caller that must notice one has to set the outputs to a known value before the call.
 */
#include "registry/officecomponents.h"

#include <cstring>

namespace {

// Classes 9 to 12; a row whose range is "any" pairs its codes with every class.
constexpr int kAnyClass = -1;

// Kind and class ranges include both ends. Each code must be exactly kPackedCodeLength characters
// long, because CopyCode copies a fixed number of bytes without looking for the end.
struct ComponentRow {
    int firstKind, lastKind;
    // Places left out of a row are 0, which RowMatches passes over, so language 0 matches no row.
    uint16_t languages[3];
    int firstClass, lastClass; // kAnyClass for any
    const char* engine;
    const char* dictionary;
};

// The search stops at the first fit, so rows for the same kind and language need class ranges that
// don't overlap. For kind 0, language 1049 and class 11, the row for class 9 is passed over and
// the next one, for 10 to 12, is taken. Kinds 3 and 4 share their rows and so get the same codes.
constexpr ComponentRow kRows[] = {
    {0,
     0,
     {1031},
     kAnyClass,
     kAnyClass,
     "8EB299B39BCD2D116BD8000A9CF065F9",
     "D98D8386D2CC2D112B0600008FF17576"},
    {0, 0, {1033}, 9, 12, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
    {0,
     0,
     {1034, 3082},
     9,
     9,
     "2DCDAEB1CF5B2D11E8BC0008F5A48ED3",
     "6FC23625BAA82D1109A00008F5B92110"},
    {0,
     0,
     {1034, 3082},
     10,
     12,
     "5DD993A0721E2D117BF70008F5A40D05",
     "19C5B940C32D2D117B870008F5A40D05"},
    {0, 0, {1036}, 9, 9, "C5B19F40BB5C2D117B460008F5B92568", "1DF3839E23492D1109A00008F5B92110"},
    {0, 0, {1036}, 10, 12, "5D5F721B7BEE8EC4DA5E526F139246D0", "89529A66F52EE824286E5D7280BF2B9C"},
    {0,
     0,
     {1040},
     kAnyClass,
     kAnyClass,
     "6A7F86A010FA2D11E8BC0008F5A48ED3",
     "BE57C3C6DC6D2D117B870008F5A40D05"},
    {0,
     0,
     {1046},
     kAnyClass,
     kAnyClass,
     "CD52D49CB61E2D11FB950008F5B9AE8B",
     "39C5B940C32D2D117B870008F5A40D05"},
    {0, 0, {1049}, 9, 9, "CEF3839E23492D1109A00008F5B92110", "7DF3839E23492D1109A00008F5B92110"},
    {0, 0, {1049}, 10, 12, "926383E6C50A778428907699D9D70EAD", "284129329527B774C904386343A6F8E0"},
    {0, 0, {1058}, 9, 12, "88A7D86FECCE2D117B280008F5A40D05", "58A7D86FECCE2D117B280008F5A40D05"},
    {0, 0, {2057}, 9, 12, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
    {0, 0, {2070}, 9, 10, "CD52D49CB61E2D11FB950008F5B9AE8B", "D6C6DF27FD7D2D117B870008F5A40D05"},
    {0, 0, {2070}, 11, 12, "2B0687F021DFEAE449FBF0AB69078352", "A3CC82CD9250FFB40B323F6EF06E2E0A"},
    {0, 0, {3081}, 9, 12, "F3BE92CC2CB71D119A12000A9CE1A22A", "13608793E82C1D11FB5B000A9CF0828A"},
    {1,
     1,
     {1033, 2057, 3081},
     9,
     9,
     "33BE92CC2CB71D119A12000A9CE1A22A",
     "13BE92CC2CB71D119A12000A9CE1A22A"},
    {1,
     1,
     {1033, 2057, 3081},
     10,
     12,
     "F97A7CF51C1B13C428CBD7B3DD106020",
     "07B795E021151E34DBF8D2CB39429C69"},
    {1, 1, {1049}, 9, 12, "24B871BFD5A13D117B180008F5B92568", "4857C3C6DC6D2D117B870008F5A40D05"},
    {2,
     2,
     {1033, 3081},
     9,
     12,
     "54BE92CC2CB71D119A12000A9CE1A22A",
     "34BE92CC2CB71D119A12000A9CE1A22A"},
    {2, 2, {1049}, 9, 9, "8857C3C6DC6D2D117B870008F5A40D05", "7857C3C6DC6D2D117B870008F5A40D05"},
    {2, 2, {1049}, 10, 12, "3B24774F1D561C041A7CF0838FF13D1B", "D1E37EEDA1FC5034F82791E98FC973E2"},
    {2, 2, {2057}, 9, 12, "54BE92CC2CB71D119A12000A9CE1A22A", "0A83325DB0291D11FB5A000A9CF0828A"},
    {3,
     4,
     {1033, 2057, 3081},
     9,
     12,
     "73BE92CC2CB71D119A12000A9CE1A22A",
     "53BE92CC2CB71D119A12000A9CE1A22A"},
    {3, 4, {1049}, 9, 9, "6857C3C6DC6D2D117B870008F5A40D05", "5857C3C6DC6D2D117B870008F5A40D05"},
    {3, 4, {1049}, 10, 12, "E7D750AEA9681764E851306AC1323128", "D9CF8504FA0BBCC4EAF2F9FB09511A6C"},
    {3, 4, {1058}, 9, 12, "48A7D86FECCE2D117B280008F5A40D05", "28A7D86FECCE2D117B280008F5A40D05"},
};

// Indexed by class minus 9, so the order must follow the class numbers without a gap.
constexpr const char* kProductCodes[] = {
    "914000001E872D116BF00006799C897E", // class 9
    "9040820300063D11C8EF00054038389C", // class 10
    "9040110200063D11C8EF10054038389C", // class 11
    "9040F10900063D11C8EF10054038389C", // class 12
};

// Only firstClass is tested for kAnyClass; a row open to every class has to set it there, or its
// range is compared as plain numbers.
bool RowMatches(const ComponentRow& row, int toolKind, uint16_t language, int officeClass) {
    if (toolKind < row.firstKind || toolKind > row.lastKind) return false;
    if (row.firstClass != kAnyClass &&
        (officeClass < row.firstClass || officeClass > row.lastClass)) {
        return false;
    }
    for (uint16_t candidate : row.languages) {
        if (candidate != 0 && candidate == language) return true;
    }
    return false;
}

void CopyCode(char* out, const char* code) {
    // The extra byte is the terminator, which is why an output needs 33 characters and not 32.
    std::memcpy(out, code, kPackedCodeLength + 1);
}

} // namespace

// All four output pointers must be valid, since they are written without a null test.
void GetOfficeProofingComponents(int toolKind, uint16_t language, char* engineComponent,
                                 char* engineProduct, char* dictionaryComponent,
                                 char* dictionaryProduct, int officeClass) {
    for (const ComponentRow& row : kRows) {
        if (!RowMatches(row, toolKind, language, officeClass)) continue;
        CopyCode(engineComponent, row.engine);
        CopyCode(dictionaryComponent, row.dictionary);
        // A row for any class also fits classes outside 9 to 12. Kind 0 with language 1031 and
        // class 2 gets both component codes but no product code; without this test the index would
        // be -7, outside kProductCodes.
        if (officeClass >= 9 && officeClass <= 12) {
            CopyCode(engineProduct, kProductCodes[officeClass - 9]);
            CopyCode(dictionaryProduct, kProductCodes[officeClass - 9]);
        }
        return;
    }
}
