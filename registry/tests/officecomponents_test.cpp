// Office's proofing component table: every row once, and the product codes that go with it.
#include "registry/officecomponents.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The texts start empty, so a field that the call leaves untouched compares equal to "". 33
// characters hold a code of 32 digits and its terminator.
struct Codes {
    char engine[33] = "";
    char engineProduct[33] = "";
    char dictionary[33] = "";
    char dictionaryProduct[33] = "";
};

// Takes fresh buffers for each call, so the codes of one row cannot pass for those of the next.
Codes Lookup(int kind, uint16_t language, int officeClass) {
    Codes codes;
    GetOfficeProofingComponents(kind, language, codes.engine, codes.engineProduct, codes.dictionary,
                                codes.dictionaryProduct, officeClass);
    return codes;
}

// Indexed by office class minus 9, so class 10 takes the entry at index 1. The order of the
// entries is therefore the order of the classes.
constexpr const char* kProducts[] = {
    "914000001E872D116BF00006799C897E",
    "9040820300063D11C8EF00054038389C",
    "9040110200063D11C8EF10054038389C",
    "9040F10900063D11C8EF10054038389C",
};

// Checks three things for each row: the engine and dictionary pair, the product code that depends
// on the class alone, and that a combination without components leaves all four texts empty.
TEST(OfficeComponents, GivesEveryRowsCodesWithTheClassProduct) {
    struct Case {
        int kind;
        uint16_t language;
        int officeClass;
        const char* engine; // none: no components
        const char* dictionary;
    };
    // A language can change its pair between classes: 2070 has one pair for 9 and 10 and another
    // for 11 and 12. Languages can also share codes: 3081 in class 12 has the engine of 1033 with
    // a dictionary of its own. So neither the language nor the class alone identifies a row.
    const Case cases[] = {
        {0, 1031, 13, "8EB299B39BCD2D116BD8000A9CF065F9", "D98D8386D2CC2D112B0600008FF17576"},
        {0, 1033, 12, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
        {0, 3082, 9, "2DCDAEB1CF5B2D11E8BC0008F5A48ED3", "6FC23625BAA82D1109A00008F5B92110"},
        {0, 1034, 10, "5DD993A0721E2D117BF70008F5A40D05", "19C5B940C32D2D117B870008F5A40D05"},
        {0, 1036, 9, "C5B19F40BB5C2D117B460008F5B92568", "1DF3839E23492D1109A00008F5B92110"},
        {0, 1036, 11, "5D5F721B7BEE8EC4DA5E526F139246D0", "89529A66F52EE824286E5D7280BF2B9C"},
        {0, 1040, 9, "6A7F86A010FA2D11E8BC0008F5A48ED3", "BE57C3C6DC6D2D117B870008F5A40D05"},
        {0, 1046, 12, "CD52D49CB61E2D11FB950008F5B9AE8B", "39C5B940C32D2D117B870008F5A40D05"},
        {0, 1049, 9, "CEF3839E23492D1109A00008F5B92110", "7DF3839E23492D1109A00008F5B92110"},
        {0, 1049, 11, "926383E6C50A778428907699D9D70EAD", "284129329527B774C904386343A6F8E0"},
        {0, 1058, 10, "88A7D86FECCE2D117B280008F5A40D05", "58A7D86FECCE2D117B280008F5A40D05"},
        {0, 2057, 9, "F3BE92CC2CB71D119A12000A9CE1A22A", "D3BE92CC2CB71D119A12000A9CE1A22A"},
        {0, 2070, 9, "CD52D49CB61E2D11FB950008F5B9AE8B", "D6C6DF27FD7D2D117B870008F5A40D05"},
        {0, 2070, 10, "CD52D49CB61E2D11FB950008F5B9AE8B", "D6C6DF27FD7D2D117B870008F5A40D05"},
        {0, 2070, 11, "2B0687F021DFEAE449FBF0AB69078352", "A3CC82CD9250FFB40B323F6EF06E2E0A"},
        {0, 2070, 12, "2B0687F021DFEAE449FBF0AB69078352", "A3CC82CD9250FFB40B323F6EF06E2E0A"},
        {0, 3081, 12, "F3BE92CC2CB71D119A12000A9CE1A22A", "13608793E82C1D11FB5B000A9CF0828A"},
        {1, 2057, 9, "33BE92CC2CB71D119A12000A9CE1A22A", "13BE92CC2CB71D119A12000A9CE1A22A"},
        {1, 3081, 10, "F97A7CF51C1B13C428CBD7B3DD106020", "07B795E021151E34DBF8D2CB39429C69"},
        {1, 1049, 12, "24B871BFD5A13D117B180008F5B92568", "4857C3C6DC6D2D117B870008F5A40D05"},
        {2, 3081, 11, "54BE92CC2CB71D119A12000A9CE1A22A", "34BE92CC2CB71D119A12000A9CE1A22A"},
        {2, 1049, 9, "8857C3C6DC6D2D117B870008F5A40D05", "7857C3C6DC6D2D117B870008F5A40D05"},
        {2, 1049, 10, "3B24774F1D561C041A7CF0838FF13D1B", "D1E37EEDA1FC5034F82791E98FC973E2"},
        {2, 2057, 12, "54BE92CC2CB71D119A12000A9CE1A22A", "0A83325DB0291D11FB5A000A9CF0828A"},
        {4, 1033, 9, "73BE92CC2CB71D119A12000A9CE1A22A", "53BE92CC2CB71D119A12000A9CE1A22A"},
        {3, 1049, 9, "6857C3C6DC6D2D117B870008F5A40D05", "5857C3C6DC6D2D117B870008F5A40D05"},
        {4, 1049, 11, "E7D750AEA9681764E851306AC1323128", "D9CF8504FA0BBCC4EAF2F9FB09511A6C"},
        {3, 1058, 12, "48A7D86FECCE2D117B280008F5A40D05", "28A7D86FECCE2D117B280008F5A40D05"},
        // Combinations without components.
        {0, 1033, 8, nullptr, nullptr},
        {0, 1049, 13, nullptr, nullptr},
        {1, 1031, 9, nullptr, nullptr},
        {2, 1058, 9, nullptr, nullptr},
        {5, 1049, 9, nullptr, nullptr},
        {0, 0, 9, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " language " + std::to_string(c.language) +
                     " class " + std::to_string(c.officeClass));
        const Codes codes = Lookup(c.kind, c.language, c.officeClass);
        // A null expectation becomes "", because EXPECT_STREQ counts a null pointer and an empty
        // string as different.
        EXPECT_STREQ(codes.engine, c.engine ? c.engine : "");
        EXPECT_STREQ(codes.dictionary, c.dictionary ? c.dictionary : "");
        // A pair does not imply a product: language 1031 in class 13 has the first without the
        // second. The range check also keeps the index below within the four entries of kProducts.
        const bool product = c.engine && c.officeClass >= 9 && c.officeClass <= 12;
        const char* expected = product ? kProducts[c.officeClass - 9] : "";
        EXPECT_STREQ(codes.engineProduct, expected);
        // The engine and the dictionary belong to the same product, so both outputs carry one
        // code.
        EXPECT_STREQ(codes.dictionaryProduct, expected);
    }
}

// The outputs are filled beforehand, so that clearing one would fail the test just as writing a
// wrong code would. A caller must empty its buffers itself if it wants to read "no components"
// from them.
TEST(OfficeComponents, LeavesOutputsAsTheyWereWhenThereIsNothingToGive) {
    Codes codes;
    std::snprintf(codes.engine, sizeof codes.engine, "kept");
    std::snprintf(codes.engineProduct, sizeof codes.engineProduct, "kept too");
    GetOfficeProofingComponents(0, 1049, codes.engine, codes.engineProduct, codes.dictionary,
                                codes.dictionaryProduct, 8);
    // Class 8 has no row for 1049, so neither text may change.
    EXPECT_STREQ(codes.engine, "kept");
    EXPECT_STREQ(codes.engineProduct, "kept too");
    // German class 13: the pair, but no product code, so nothing is looked up.
    GetOfficeProofingComponents(0, 1031, codes.engine, codes.engineProduct, codes.dictionary,
                                codes.dictionaryProduct, 13);
    EXPECT_STREQ(codes.engine, "8EB299B39BCD2D116BD8000A9CF065F9");
    // The new engine now stands beside the older product text: the two outputs are written
    // independently, and one that changed says nothing about the other.
    EXPECT_STREQ(codes.engineProduct, "kept too");
}

} // namespace
