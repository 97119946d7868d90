// The dialog modules' font: its folder from the product's startup folder, else the module's
// "FontDir", the file added for this process only while the font exists.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/common/moduledialogfont.h"
#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "store/writers/scratch.h"
#include "testsupport/suiteregistration.h"

namespace {

constexpr const char* kThesaurusKey = "SOFTWARE\\Tervalonic\\Modules\\Thesaurus\\1049";

// A folder holding the file name as a copy of Wine's Cyrillic MS Sans Serif.
std::string FontFolder(const velt::test::ScratchDir& scratch, const char* name, const char* file) {
    const std::string folder = scratch.file(name);
    CreateDirectoryA(folder.c_str(), nullptr);
    EXPECT_TRUE(CopyFileA("Z:\\usr\\share\\wine\\fonts\\sserifer.fon",
                          (folder + "\\" + file).c_str(), FALSE));
    return folder;
}

TEST(ModuleDialogFont, TheStartupFolderComesFirstThenTheModulesFontDir) {
    velt::test::ScratchDir scratch;
    velt::test::SuiteRegistration registration;
    char folder[MAX_PATH] = {};
    EXPECT_FALSE(FindModuleFontFolder("Thesaurus", folder, sizeof folder));
    EXPECT_EQ(LoadModuleDialogFont("Thesaurus", "VSSRF204.FON", "Velt SSerif Cyr"), nullptr);

    const std::string fontDir = FontFolder(scratch, "fontdir", "VSSRF204.FON");
    registration.String(HKEY_LOCAL_MACHINE, kThesaurusKey, "FontDir", fontDir);
    ASSERT_TRUE(FindModuleFontFolder("Thesaurus", folder, sizeof folder));
    EXPECT_EQ(std::string(folder), fontDir);
    // Another module's key is its own.
    EXPECT_FALSE(FindModuleFontFolder("Grammar", folder, sizeof folder));
    // A file that is not there makes no font.
    EXPECT_EQ(LoadModuleDialogFont("Thesaurus", "MISSING.FON", "Velt SSerif Cyr"), nullptr);

    registration.Uninstall("C:\\Velt\\uninstall.exe");
    // The version an earlier lookup of this process kept (another test's key, or none) is not
    // this registration's.
    ResetProductMajorVersionForTesting();
    const std::string startup = FontFolder(scratch, "startup", "VSSRF204.FON");
    registration.StartupDir(startup);
    ASSERT_TRUE(FindModuleFontFolder("Grammar", folder, sizeof folder));
    EXPECT_EQ(std::string(folder), startup);
}

TEST(ModuleDialogFont, TheFontHoldsItsFileForThisProcessUntilItGoes) {
    velt::test::ScratchDir scratch;
    velt::test::SuiteRegistration registration;
    const std::string fontDir = FontFolder(scratch, "fontdir", "VSSRF204.FON");
    registration.String(HKEY_LOCAL_MACHINE, kThesaurusKey, "FontDir", fontDir);
    const std::string file = fontDir + "\\VSSRF204.FON";
    CSYS_IFont* font = LoadModuleDialogFont("Thesaurus", "VSSRF204.FON", "Velt SSerif Cyr");
    ASSERT_NE(font, nullptr);
    LOGFONTA record = {};
    ASSERT_TRUE(GetObjectA(font->GetFont(FW_NORMAL), sizeof record, &record));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(record.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(record.lfWeight, FW_NORMAL);
    EXPECT_EQ(record.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(record.lfFaceName, "Velt SSerif Cyr");
    // Added for this process, never for the others.
    EXPECT_FALSE(RemoveFontResourceA(file.c_str()));
    EXPECT_TRUE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
    EXPECT_NE(AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr), 0);
    UnloadModuleDialogFont(font);
    EXPECT_FALSE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
    UnloadModuleDialogFont(nullptr);
}

} // namespace
