/*
 * Checks two parsers of font descriptions and the completion of a dialog font from the suite's
 * font files. The parser tests run tables of descriptions against the values that the outputs must
 * hold afterwards, failures included. The completion tests mostly work on a scratch folder where
 * one-byte files stand for fonts, because some picks depend on which files are present. File and
 * face go in and come back through the same fixed buffers, so a fixture wraps that exchange and
 * hands back plain strings.
 */
#include "base/fontdesc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "store/writers/scratch.h"

namespace {

TEST(FontSpec, FaceSizeAndCharacterSet) {
    struct Case {
        const char* description;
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
        SCOPED_TRACE(c.description);
        // A new spec for each case keeps the last case's values from passing as results. The
        // outputs are compared after failures too: "  ,x" is refused, yet face, size and charset
        // must read "", 8 and 1.
        tagSysFontSpec parsed;
        EXPECT_EQ(ParseSysFontSpec(c.description, &parsed), c.answer);
        EXPECT_STREQ(parsed.face, c.face);
        EXPECT_EQ(parsed.points, c.points);
        EXPECT_EQ(parsed.charset, c.charset);
    }
}

// The limit counts the face after trimming: 31 letters and two blanks make 33 characters before
// the separator and still fit. With 32 letters the call is refused rather than the face cut, and
// with another code than a null description gets.
TEST(FontSpec, AFaceOf31CharactersFitsAnd32DoNot) {
    tagSysFontSpec parsed;
    EXPECT_EQ(ParseSysFontSpec((std::string(31, 'F') + "  ;9").c_str(), &parsed), VELT_OK);
    EXPECT_EQ(std::string(parsed.face), std::string(31, 'F'));
    EXPECT_EQ(ParseSysFontSpec(std::string(32, 'F').c_str(), &parsed), VELT_E_NOT_AVAILABLE);
    EXPECT_EQ(ParseSysFontSpec(nullptr, &parsed), VELT_E_BAD_ARGUMENT);
}

// The dialog-font descriptions of the morphology and teach dialogs and their completion from
// the suite's font files.

struct FontCase {
    // May be null, which must parse like an empty description. The pointer is borrowed, so text
    // built at run time has to outlive the table.
    const char* description;
    std::string file, face;
    int32_t points;
    uint8_t charset;
};

TEST(DialogFontDescription, DescriptionsAreParsedIntoFileFaceSizeAndCharset) {
    const std::string face32(32, 'F');
    const std::string withLongFace = "Arial," + face32 + ",9";
    // A missing size reads 0 here, not the 8 of ParseSysFontSpec, and blanks after the face are
    // kept, as "Tahoma " shows. A description of digits alone is taken as a size, not as a face.
    const FontCase cases[] = {
        {"Tahoma", "", "Tahoma", 0, 1},
        {"Tahoma,10", "", "Tahoma", 10, 1},
        {"VeltDlg.fon::VELT Dialog,8,204", "VeltDlg.fon", "VELT Dialog", 8, 204},
        {"Arial,,204", "", "Arial", 0, 204},
        {" Tahoma ,12", "", "Tahoma ", 12, 1},
        {"C:\\f\\MyFace.FON;11", "C:\\f\\MyFace.FON", "", 11, 1},
        {".fon", "", ".fon", 0, 1},                // not longer than 4 characters: a face
        {withLongFace.c_str(), "", "Arial", 9, 1}, // a face of 32 characters is ignored
        {"111122", "", "", 99999, 1},              // sizes saturate below 100000
        {"Arial,12,2040", "", "Arial", 12, 1},     // no such character set: the default
        {"", "", "", 0, 1},
        {nullptr, "", "", 0, 1},
    };
    for (const FontCase& c : cases) {
        // The outputs start with values that no case expects, so an output the parser left
        // untouched would fail, also for the null description.
        char file[kFontFileSize] = "x";
        char face[kFontFaceSize] = "x";
        int32_t points = -1;
        uint8_t charset = 7;
        EXPECT_EQ(ParseFontDescription(c.description, file, face, &points, &charset), 1);
        const char* shown = c.description ? c.description : "(none)";
        EXPECT_EQ(file, c.file) << shown;
        EXPECT_EQ(face, c.face) << shown;
        EXPECT_EQ(points, c.points) << shown;
        EXPECT_EQ(charset, c.charset) << shown;
    }
}

class DialogFontFiles : public ::testing::Test {
protected:
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next lookup.
    void Touch(const std::string& name) { std::ofstream(scratch_.file(name)).put('x'); }
    // Ends in a separator, and the expected paths hold just that one. The length test below passes
    // folders without it and counts one added, so both forms must work.
    std::string Folder() const { return scratch_.path().string() + "/"; }
    // file, face after PickDialogFontIn over the scratch folder.
    std::pair<std::string, std::string> Pick(const std::string& fileIn, const std::string& faceIn,
                                             uint8_t charset, tagVELTErrorCode expected = VELT_OK) {
        char file[kFontFileSize] = {};
        char face[kFontFaceSize] = {};
        // The copies are unchecked: names given to Pick must fit the buffers with their
        // terminator.
        std::strcpy(file, fileIn.c_str());
        std::strcpy(face, faceIn.c_str());
        EXPECT_EQ(PickDialogFontIn(Folder().c_str(), file, face, charset), expected);
        return {file, face};
    }
    velt::test::ScratchDir scratch_;
};

TEST_F(DialogFontFiles, ANamedFileOrFaceIsCompletedFromTheBuiltInFonts) {
    using Result = std::pair<std::string, std::string>;
    // A file with a folder before it: the face of the built-in file it ends with.
    EXPECT_EQ(Pick("D:\\fonts\\VeltDlg.fon", "", 204),
              Result("D:\\fonts\\VeltDlg.fon", "VELT Dialog"));
    // The bare built-in name is not longer than itself; a foreign file has no face either.
    EXPECT_EQ(Pick("VeltDlg.fon", "", 204), Result("", "MS Sans Serif"));
    EXPECT_EQ(Pick("MyFace.fon", "", 204), Result("", "MS Sans Serif"));
    // A built-in face takes its file from the library's folder, present or not.
    EXPECT_EQ(Pick("", "velt dialog", 204), Result(Folder() + "VeltDlg.fon", "velt dialog"));
    // A face that is not built in is kept as it is and gets no file.
    EXPECT_EQ(Pick("", "Tahoma", 204), Result("", "Tahoma"));
}

TEST_F(DialogFontFiles, WithoutFileAndFaceThePresentBuiltInFontOfTheCharsetIsTaken) {
    using Result = std::pair<std::string, std::string>;
    // The steps share one folder and build on each other: an empty folder gives the system face,
    // then each added file changes the pick. For 204 VSSrf204.fon goes before VeltDlg.fon,
    // although the latter was there first.
    EXPECT_EQ(Pick("", "", 204), Result("", "MS Sans Serif"));
    Touch("VeltDlg.fon");
    EXPECT_EQ(Pick("", "", 204), Result(Folder() + "VeltDlg.fon", "VELT Dialog"));
    Touch("VSSrf204.fon");
    EXPECT_EQ(Pick("", "", 204), Result(Folder() + "VSSrf204.fon", "Velt SSerif Cyr"));
    // Character set 0 takes any built-in font, in table order.
    EXPECT_EQ(Pick("", "", 0), Result(Folder() + "VSSrf204.fon", "Velt SSerif Cyr"));
    Touch("VSSrf0.fon");
    EXPECT_EQ(Pick("", "", 0), Result(Folder() + "VSSrf0.fon", "Velt SSerif"));
    // Three fonts are present by now, but none is taken for 238, so the fallback is the same as
    // with an empty folder.
    EXPECT_EQ(Pick("", "", 238), Result("", "MS Sans Serif"));
}

TEST_F(DialogFontFiles, APathThatWouldPass259CharactersIsRefusedNotCut) {
    const std::string folder(255, 'd');
    char file[kFontFileSize] = {};
    char face[kFontFaceSize] = {};
    // 255 + "/" + 11 would make 267 characters. This is an error, unlike an absent font file,
    // which gives VELT_OK and "MS Sans Serif".
    EXPECT_EQ(PickDialogFontIn(folder.c_str(), file, face, 204), VELT_E_NOT_FOUND);
    EXPECT_STREQ(file, "");
    std::strcpy(face, "VELT Dialog");
    EXPECT_EQ(PickDialogFontIn(folder.c_str(), file, face, 204), VELT_E_NOT_FOUND);
    EXPECT_STREQ(file, "");

    std::strcpy(file, "VeltDlg.fon");
    EXPECT_EQ(CompleteFontFile(folder.c_str(), file), VELT_E_NOT_FOUND);
    EXPECT_STREQ(file, "");
    // 247 + "/" + 11 = 259 still fits.
    const std::string fits(247, 'd');
    std::strcpy(file, "VeltDlg.fon");
    // The test does not create this folder, so success means that the path is put together without
    // looking for the file.
    EXPECT_EQ(CompleteFontFile(fits.c_str(), file), VELT_OK);
    EXPECT_EQ(std::strlen(file), 259u);
    std::strcpy(file, "C:\\x\\VeltDlg.fon"); // a folder of its own stays
    EXPECT_EQ(CompleteFontFile(folder.c_str(), file), VELT_OK);
    EXPECT_STREQ(file, "C:\\x\\VeltDlg.fon");
}

} // namespace
