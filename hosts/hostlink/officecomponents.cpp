/*
 * Finds the packed codes of a proofing tool by scanning one constant table, with no state kept
 * between calls. A request has its kind normalised, then its Office version turned into a product
 * code, and only then is it compared with the rows. That order matters, because the product check
 * is also what keeps unsupported versions away from the bit shift behind the version masks. The
 * pointers handed out refer to string literals, so the caller neither frees them nor has to copy
 * them.
 */
#include "hosts/hostlink/officecomponents.h"

#include <cstdint>

#include "hosts/hostlink/names.h"

namespace hostlink {

namespace {

// Office versions as bits, so that a row names the versions it holds for.
constexpr uint32_t V(int version) {
    // The shift is defined only for 0 to 31, so a version from a caller must pass the product code
    // check first. V(9) is 0x200.
    return 1u << version;
}
constexpr uint32_t kV9 = V(9);
// The mask comes to 0x5C00. There is no bit for 13, so no row can match that version.
constexpr uint32_t kFrom10 = V(10) | V(11) | V(12) | V(14);
constexpr uint32_t kAll = kV9 | kFrom10;

// One row can serve several languages, but only when engine and lexicon codes are both the same
// for them.
struct ComponentRow {
    int kind;
    int languages[3]; // unused places 0
    uint32_t versions;
    const char* engine;
    const char* lexicon;
};

// Rows of the same kind and language must hold disjoint version masks, since the lookup stops at
// the first match. Language 2070, for example, is split into versions 9 and 10 in one row and 11,
// 12 and 14 in the next.
constexpr ComponentRow kRows[] = {
    {0, {1031}, kV9, "8EB299B39BCD2D116BD8000A9CF065F9", "D98D8386D2CC2D112B0600008FF17576"},
    {0, {1031}, kFrom10, "5ADC0A784008BE44BA0DEF280CEEECC8", "3CB5B8F4BE35CCB4C9EA701E320EBEFD"},
    {0, {1033}, kAll, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
    {0, {1034}, kV9, "2DCDAEB1CF5B2D11E8BC0008F5A48ED3", "6FC23625BAA82D1109A00008F5B92110"},
    {0, {1034}, kFrom10, "5DD993A0721E2D117BF70008F5A40D05", "19C5B940C32D2D117B870008F5A40D05"},
    {0, {1036}, kV9, "C5B19F40BB5C2D117B460008F5B92568", "1DF3839E23492D1109A00008F5B92110"},
    {0, {1036}, kFrom10, "5D5F721B7BEE8EC4DA5E526F139246D0", "89529A66F52EE824286E5D7280BF2B9C"},
    {0, {1040}, kV9, "6A7F86A010FA2D11E8BC0008F5A48ED3", "BE57C3C6DC6D2D117B870008F5A40D05"},
    {0, {1040}, kFrom10, "8372D4A48F1E2D11FB950008F5B9AE8B", "F21BC413062D2D11FB950008F5B9AE8B"},
    {0, {1046}, kAll, "CD52D49CB61E2D11FB950008F5B9AE8B", "39C5B940C32D2D117B870008F5A40D05"},
    {0, {1049}, kV9, "CEF3839E23492D1109A00008F5B92110", "7DF3839E23492D1109A00008F5B92110"},
    {0, {1049}, kFrom10, "926383E6C50A778428907699D9D70EAD", "284129329527B774C904386343A6F8E0"},
    {0, {1058}, kAll, "88A7D86FECCE2D117B280008F5A40D05", "58A7D86FECCE2D117B280008F5A40D05"},
    {0, {2057}, kAll, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
    {0,
     {2070},
     kV9 | V(10),
     "CD52D49CB61E2D11FB950008F5B9AE8B",
     "D6C6DF27FD7D2D117B870008F5A40D05"},
    {0,
     {2070},
     V(11) | V(12) | V(14),
     "2B0687F021DFEAE449FBF0AB69078352",
     "A3CC82CD9250FFB40B323F6EF06E2E0A"},
    {0, {3081}, kAll, "F3BE92CC2CB71D119A12000A9CE1A22A", "13608793E82C1D11FB5B000A9CF0828A"},
    {1,
     {1033, 2057, 3081},
     kV9,
     "33BE92CC2CB71D119A12000A9CE1A22A",
     "13BE92CC2CB71D119A12000A9CE1A22A"},
    {1,
     {1033, 2057, 3081},
     kFrom10,
     "F97A7CF51C1B13C428CBD7B3DD106020",
     "07B795E021151E34DBF8D2CB39429C69"},
    {1, {1049}, kAll, "24B871BFD5A13D117B180008F5B92568", "4857C3C6DC6D2D117B870008F5A40D05"},
    {2, {1033, 3081}, kAll, "54BE92CC2CB71D119A12000A9CE1A22A", "34BE92CC2CB71D119A12000A9CE1A22A"},
    {2, {1049}, kV9, "8857C3C6DC6D2D117B870008F5A40D05", "7857C3C6DC6D2D117B870008F5A40D05"},
    {2, {1049}, kFrom10, "3B24774F1D561C041A7CF0838FF13D1B", "D1E37EEDA1FC5034F82791E98FC973E2"},
    {2, {2057}, kAll, "54BE92CC2CB71D119A12000A9CE1A22A", "0A83325DB0291D11FB5A000A9CF0828A"},
    {3,
     {1033, 2057, 3081},
     kAll,
     "73BE92CC2CB71D119A12000A9CE1A22A",
     "53BE92CC2CB71D119A12000A9CE1A22A"},
    {3, {1049}, kV9, "6857C3C6DC6D2D117B870008F5A40D05", "5857C3C6DC6D2D117B870008F5A40D05"},
    {3, {1049}, kFrom10, "E7D750AEA9681764E851306AC1323128", "D9CF8504FA0BBCC4EAF2F9FB09511A6C"},
    {3, {1058}, kAll, "48A7D86FECCE2D117B280008F5A40D05", "28A7D86FECCE2D117B280008F5A40D05"},
};

bool HasLanguage(const ComponentRow& row, int language) {
    for (int candidate : row.languages) {
        // Without the test for 0, language 0 would match the unused places of a row such as
        // {1031}.
        if (candidate != 0 && candidate == language) return true;
    }
    return false;
}

} // namespace

// The empty string, never null, marks an unsupported version, so callers test the first character.
const char* GetOfficeProductCode(int officeVersion) {
    switch (officeVersion) {
    case 9:
        return "914000001E872D116BF00006799C897E";
    case 10:
        return "9040820300063D11C8EF00054038389C";
    case 11:
        return "9040110200063D11C8EF10054038389C";
    case 12:
    case 14:
        return "9040F10900063D11C8EF10054038389C";
    default:
        return "";
    }
}

bool GetOfficeProofingComponents(int kind, int language, int officeVersion,
                                 OfficeProofingComponents* out) {
    // The output is cleared before any other check, so each later refusal leaves four empty
    // strings.
    if (!out) return false;
    *out = OfficeProofingComponents{};
    if (kind == toolkind::kHyphenationAlt) kind = toolkind::kHyphenation;
    const char* product = GetOfficeProductCode(officeVersion);
    // This also guards V below: a version of -9 or 40 returns here and is never used as a shift
    // count.
    if (!*product) return false;
    for (const ComponentRow& row : kRows) {
        // For kind 2, language 1049 and version 11, the kV9 row is passed over (0x200 & 0x800 is
        // 0) and the kFrom10 row matches (0x5C00 & 0x800).
        if (row.kind != kind || !HasLanguage(row, language) || !(row.versions & V(officeVersion))) {
            continue;
        }
        *out = {row.engine, product, row.lexicon, product};
        return true;
    }
    // The version is supported but has no row for this kind and language, such as kind 1 with
    // 1058. The product code already found is not handed out.
    return false;
}

} // namespace hostlink
