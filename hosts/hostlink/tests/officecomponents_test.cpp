// Office's proofing components: every row of the table through the lookup, the versions around
// it, the second hyphenation kind and the rows languages share.
#include "hosts/hostlink/officecomponents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace hostlink {
namespace {

// Holds a single language and version where the table groups them, so each expectation is one
// concrete lookup.
struct Row {
    int kind;
    int language;
    int version;
    const char* engine;
    const char* lexicon;
};

// The engine codes for kind 0 and language 1049. The second is expected for both version 10 and
// version 14, which checks that one row answers across its whole version range.
constexpr const char* kSpRu9 = "CEF3839E23492D1109A00008F5B92110";
constexpr const char* kSpRu = "926383E6C50A778428907699D9D70EAD";

// The codes are written out again here, not taken from the table, so a digit changed on one side
// alone fails the test. Language 2070 is asked for at 10 and 11, the two sides of its split. The
// rows of kind 4 expect the codes of kind 3, which shows that the kinds are folded before the
// search.
TEST(OfficeComponents, EachRowGivesItsPairWithTheVersionsProduct) {
    const Row rows[] = {
        {0, 1031, 9, "8EB299B39BCD2D116BD8000A9CF065F9", "D98D8386D2CC2D112B0600008FF17576"},
        {0, 1031, 14, "5ADC0A784008BE44BA0DEF280CEEECC8", "3CB5B8F4BE35CCB4C9EA701E320EBEFD"},
        {0, 1033, 9, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
        {0, 1034, 9, "2DCDAEB1CF5B2D11E8BC0008F5A48ED3", "6FC23625BAA82D1109A00008F5B92110"},
        {0, 1034, 10, "5DD993A0721E2D117BF70008F5A40D05", "19C5B940C32D2D117B870008F5A40D05"},
        {0, 1036, 9, "C5B19F40BB5C2D117B460008F5B92568", "1DF3839E23492D1109A00008F5B92110"},
        {0, 1036, 11, "5D5F721B7BEE8EC4DA5E526F139246D0", "89529A66F52EE824286E5D7280BF2B9C"},
        {0, 1040, 9, "6A7F86A010FA2D11E8BC0008F5A48ED3", "BE57C3C6DC6D2D117B870008F5A40D05"},
        {0, 1040, 12, "8372D4A48F1E2D11FB950008F5B9AE8B", "F21BC413062D2D11FB950008F5B9AE8B"},
        {0, 1046, 10, "CD52D49CB61E2D11FB950008F5B9AE8B", "39C5B940C32D2D117B870008F5A40D05"},
        {0, 1049, 9, kSpRu9, "7DF3839E23492D1109A00008F5B92110"},
        {0, 1049, 10, kSpRu, "284129329527B774C904386343A6F8E0"},
        {0, 1049, 14, kSpRu, "284129329527B774C904386343A6F8E0"},
        {0, 1058, 12, "88A7D86FECCE2D117B280008F5A40D05", "58A7D86FECCE2D117B280008F5A40D05"},
        {0, 2057, 11, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
        {0, 2070, 10, "CD52D49CB61E2D11FB950008F5B9AE8B", "D6C6DF27FD7D2D117B870008F5A40D05"},
        {0, 2070, 11, "2B0687F021DFEAE449FBF0AB69078352", "A3CC82CD9250FFB40B323F6EF06E2E0A"},
        {0, 3081, 14, "F3BE92CC2CB71D119A12000A9CE1A22A", "13608793E82C1D11FB5B000A9CF0828A"},
        {1, 2057, 9, "33BE92CC2CB71D119A12000A9CE1A22A", "13BE92CC2CB71D119A12000A9CE1A22A"},
        {1, 3081, 10, "F97A7CF51C1B13C428CBD7B3DD106020", "07B795E021151E34DBF8D2CB39429C69"},
        {1, 1049, 14, "24B871BFD5A13D117B180008F5B92568", "4857C3C6DC6D2D117B870008F5A40D05"},
        {2, 3081, 12, "54BE92CC2CB71D119A12000A9CE1A22A", "34BE92CC2CB71D119A12000A9CE1A22A"},
        {2, 1049, 9, "8857C3C6DC6D2D117B870008F5A40D05", "7857C3C6DC6D2D117B870008F5A40D05"},
        {2, 1049, 11, "3B24774F1D561C041A7CF0838FF13D1B", "D1E37EEDA1FC5034F82791E98FC973E2"},
        {2, 2057, 14, "54BE92CC2CB71D119A12000A9CE1A22A", "0A83325DB0291D11FB5A000A9CF0828A"},
        {3, 1033, 9, "73BE92CC2CB71D119A12000A9CE1A22A", "53BE92CC2CB71D119A12000A9CE1A22A"},
        {4, 3081, 14, "73BE92CC2CB71D119A12000A9CE1A22A", "53BE92CC2CB71D119A12000A9CE1A22A"},
        {3, 1049, 9, "6857C3C6DC6D2D117B870008F5A40D05", "5857C3C6DC6D2D117B870008F5A40D05"},
        {4, 1049, 12, "E7D750AEA9681764E851306AC1323128", "D9CF8504FA0BBCC4EAF2F9FB09511A6C"},
        {3, 1058, 10, "48A7D86FECCE2D117B280008F5A40D05", "28A7D86FECCE2D117B280008F5A40D05"},
    };
    // Indexed by version, so the 15 places reach 14 and no further. A row for a later version
    // would need a larger array, and one for a version not set below would compare with null.
    const char* products[15] = {};
    products[9] = "914000001E872D116BF00006799C897E";
    products[10] = "9040820300063D11C8EF00054038389C";
    products[11] = "9040110200063D11C8EF10054038389C";
    // Versions 12 and 14 share one product code although they have separate bits in the table.
    products[12] = products[14] = "9040F10900063D11C8EF10054038389C";
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.language << " " << row.version);
        OfficeProofingComponents found;
        // A failed lookup ends the whole test here, so the rows after it are not reported.
        ASSERT_TRUE(GetOfficeProofingComponents(row.kind, row.language, row.version, &found));
        EXPECT_STREQ(found.engineComponent, row.engine);
        EXPECT_STREQ(found.lexiconComponent, row.lexicon);
        // Engine and lexicon are registered under the same product, so both fields are compared
        // with one entry.
        EXPECT_STREQ(found.engineProduct, products[row.version]);
        EXPECT_STREQ(found.lexiconProduct, products[row.version]);
        // A digit missing from both the table and the copy above would pass the comparison, and
        // the length check catches that for the engine code.
        EXPECT_EQ(std::strlen(found.engineComponent), size_t{kPackedCodeLength});
    }
}

TEST(OfficeComponents, LookupsOutsideTheTableGiveNothing) {
    struct Miss {
        int kind;
        int language;
        int version;
    };
    // The first five have no product code and are refused before the table is searched. Among
    // them, -9 would be an invalid shift count if it got as far as the version mask. The other
    // five have a supported version but no row: 1050 is in no row, 1058 has none for kinds 1 and
    // 2, and kinds 5 and -1 do not occur.
    const Miss misses[] = {
        {0, 1049, 8},  {0, 1049, 13}, {0, 1049, 15}, {0, 1049, 0},  {0, 1049, -9},
        {0, 1050, 11}, {1, 1058, 11}, {2, 1058, 9},  {5, 1049, 11}, {-1, 1049, 11},
    };
    for (const Miss& miss : misses) {
        SCOPED_TRACE(testing::Message()
                     << miss.kind << " " << miss.language << " " << miss.version);
        // Filled beforehand so that the checks below prove the fields were cleared, not merely
        // left at their defaults.
        OfficeProofingComponents found{"x", "x", "x", "x"};
        EXPECT_FALSE(GetOfficeProofingComponents(miss.kind, miss.language, miss.version, &found));
        EXPECT_STREQ(found.engineComponent, "");
        // The product must be empty as well, even for version 11, where the product code is found
        // before the row search fails.
        EXPECT_STREQ(found.engineProduct, "");
        EXPECT_STREQ(found.lexiconComponent, "");
        EXPECT_STREQ(found.lexiconProduct, "");
    }
    // Kind 0, language 1049 and version 11 would succeed with an output, so the false comes from
    // the null pointer alone.
    EXPECT_FALSE(GetOfficeProofingComponents(0, 1049, 11, nullptr));
}

} // namespace
} // namespace hostlink
