#include "base/fontdesc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FontSpec, FaceSizeAndCharacterSet) {
    struct Case {
        const char* spec;
        tagVELTErrorCode answer;
        const char* face;
        int32_t points;
        int32_t charset;
    } const cases[] = {
        {"Tahoma", VELT_OK, "Tahoma", 8, 1},
        {"Arial;12", VELT_OK, "Arial", 12, 1},
        {"Tahoma,9,204", VELT_OK, "Tahoma", 9, 204},
        {"  MS Sans Serif  ; 10 ; 0", VELT_OK, "MS Sans Serif", 10, 0},
        {"Arial.11.186", VELT_OK, "Arial", 11, 186},
        {"Arial,,204", VELT_OK, "Arial", 0, 204}, // an empty number reads as atoi reads it
        {"Arial,x", VELT_OK, "Arial", 0, 1},
        {"Arial,99999999999,204", VELT_OK, "Arial", 8, 204}, // beyond 32 bits: the default
        {"Arial,9,-99999999999", VELT_OK, "Arial", 9, 1},
        {"Arial,-2147483648,2147483647", VELT_OK, "Arial", INT32_MIN, INT32_MAX},
        {"  ,x", VELT_E_BAD_ARGUMENT, "", 8, 1},
        {"", VELT_E_BAD_ARGUMENT, "", 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        tagSysFontSpec spec;
        EXPECT_EQ(ParseSysFontSpec(c.spec, &spec), c.answer);
        EXPECT_STREQ(spec.face, c.face);
        EXPECT_EQ(spec.points, c.points);
        EXPECT_EQ(spec.charset, c.charset);
    }
}

TEST(FontSpec, AFaceOf31CharactersFitsAnd32DoNot) {
    tagSysFontSpec spec;
    EXPECT_EQ(ParseSysFontSpec((std::string(31, 'F') + "  ;9").c_str(), &spec), VELT_OK);
    EXPECT_EQ(std::string(spec.face), std::string(31, 'F'));
    EXPECT_EQ(ParseSysFontSpec(std::string(32, 'F').c_str(), &spec), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(ParseSysFontSpec(nullptr, &spec), VELT_E_BAD_ARGUMENT);
}

} // namespace
