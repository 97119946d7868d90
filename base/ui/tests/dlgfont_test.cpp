// Dialog fonts and the 3-D controls object under Wine: fonts read back through the system, the
// font-file calls through a recording seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ui/ctl3d.h"
#include "base/ui/dialogfont.h"
#include "base/ui/dlgfont.h"
#include "base/ui/drawing.h"
#include "base/ui/sysfont.h"

namespace {

// addAnswer is what the recorded add call returns: 1 stands for one font added, 0 for a refused
// file.
struct FontCallLog {
    std::vector<std::string> calls;
    int addAnswer = 1;
};
// Global because the seam takes plain functions, which cannot carry an object of the test.
FontCallLog g_log;

int RecordAdd(const char* file) {
    g_log.calls.push_back(std::string("add ") + file);
    return g_log.addAnswer;
}
int RecordRemove(const char* file) {
    g_log.calls.push_back(std::string("remove ") + file);
    return 1;
}

class RecordedFontFiles : public ::testing::Test {
protected:
    // Resetting the log also puts addAnswer back to 1. The setter returns the calls it replaces,
    // and TearDown reinstates them, so the tests that use the system's real font calls do not run
    // against the recorder.
    void SetUp() override {
        g_log = {};
        previous_ = SetSysFontResourceCalls({RecordAdd, RecordRemove});
    }
    void TearDown() override { (void)SetSysFontResourceCalls(previous_); }

private:
    SysFontResourceCalls previous_ = {};
};

// Without a size or character set, 8 points and DEFAULT_CHARSET are expected. Either a semicolon
// or a comma may precede the size, and 204 is RUSSIAN_CHARSET. LOGFONTA has 32 bytes for the face
// with its terminator, so 31 letters is the longest name that fits, and a longer one is refused
// instead of cut.
TEST(SysFontSpec, TheSpecReadsBackThroughTheSystemsFont) {
    struct Case {
        const char* description;
        tagVELTErrorCode answer;
        int32_t points;
        BYTE charset;
        const char* face;
    } const cases[] = {
        {"Tahoma", VELT_OK, 8, DEFAULT_CHARSET, "Tahoma"},
        {"Arial;12", VELT_OK, 12, DEFAULT_CHARSET, "Arial"},
        {"Tahoma,9,204", VELT_OK, 9, RUSSIAN_CHARSET, "Tahoma"},
        {"  ,x", VELT_E_BAD_ARGUMENT, 0, 0, ""},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", VELT_OK, 8, DEFAULT_CHARSET,
         "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", VELT_E_NOT_AVAILABLE, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Starts as a value that is not null, so the failing cases prove that the function clears
        // the pointer itself.
        CSYS_IFont* font = reinterpret_cast<CSYS_IFont*>(1);
        EXPECT_EQ(CreateSysFontFromSpec(nullptr, &font, c.description), c.answer);
        if (c.answer != VELT_OK) {
            EXPECT_EQ(font, nullptr);
            continue;
        }
        ASSERT_NE(font, nullptr);
        LOGFONTA read = {};
        // 400 is FW_NORMAL. The system keeps the face name as requested, even for a row of F's
        // that no installed font bears, so the comparison does not depend on which fonts are
        // present.
        ASSERT_TRUE(GetLogFontOf(font->GetFont(400), &read));
        EXPECT_EQ(GetFontPointSize(font->GetFont(400)), c.points);
        EXPECT_EQ(read.lfHeight, PointSizeToFontHeight(nullptr, c.points));
        EXPECT_EQ(read.lfWeight, FW_NORMAL);
        EXPECT_EQ(read.lfCharSet, c.charset);
        EXPECT_EQ(read.lfOutPrecision, OUT_STROKE_PRECIS);
        EXPECT_EQ(read.lfClipPrecision, CLIP_STROKE_PRECIS);
        EXPECT_EQ(read.lfQuality, DRAFT_QUALITY);
        EXPECT_STREQ(read.lfFaceName, c.face);
        font->Release();
    }
}

TEST(SysFontSize, PointSizesRoundTripThroughTheScreensResolution) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONTA logFont = {};
    logFont.lfHeight = PointSizeToFontHeight(nullptr, 8);
    EXPECT_EQ(FontHeightToPointSize(&logFont), 8);
    // At 96 dpi this is -32, since 24 * 96 / 72 = 32. The minus sign asks for character height
    // without the internal leading, and the size must read back as 24.
    logFont.lfHeight = -MulDiv(24, dpi, 72);
    EXPECT_EQ(FontHeightToPointSize(&logFont), 24);
    EXPECT_EQ(FontHeightToPointSize(nullptr), 0);
    EXPECT_EQ(GetFontPointSize(nullptr), 0);
    // Only the height has been set, and the other members are zero, which leaves their choice to
    // GDI.
    HFONT made = CreateGdiFont(&logFont);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetFontPointSize(made), 24);
    DeleteGdiObject(made);
    EXPECT_EQ(CreateGdiFont(nullptr), nullptr);
}

// The language identifiers are Russian (1049), US English (1033) and Greek (1032). The language
// changes only the character set; face, weight and size must be the same for all three.
TEST(SysFontSize, TheDefaultDialogFontIsEightPointTahomaInTheLanguagesCharacterSet) {
    struct Case {
        uint16_t langId;
        BYTE charset;
    } const cases[] = {{1049, RUSSIAN_CHARSET}, {1033, ANSI_CHARSET}, {1032, GREEK_CHARSET}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langId);
        HFONT font = CreateDefaultDialogFont(c.langId);
        ASSERT_NE(font, nullptr);
        LOGFONTA read = {};
        ASSERT_TRUE(GetLogFontOf(font, &read));
        EXPECT_STREQ(read.lfFaceName, "Tahoma");
        EXPECT_EQ(read.lfCharSet, c.charset);
        EXPECT_EQ(read.lfWeight, FW_NORMAL);
        EXPECT_EQ(GetFontPointSize(font), 8);
        DeleteGdiObject(font);
    }
}

TEST_F(RecordedFontFiles, ADialogFontAddsItsFilePrivatelyOnceAndRemovesItOnce) {
    CSYS_IFont* font = nullptr;
    // The file need not exist, because the recorder answers 1 for any name. The face expected
    // below is therefore not read from the file.
    ASSERT_EQ(CreateSysDlgFont(nullptr, &font, "C:\\velt\\VeltDlg.fon"), VELT_OK);
    ASSERT_NE(font, nullptr);
    LOGFONTA read = {};
    ASSERT_TRUE(GetLogFontOf(font->GetFont(400), &read));
    EXPECT_STREQ(read.lfFaceName, "VELT Dialog");
    EXPECT_EQ(read.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(GetFontPointSize(font->GetFont(400)), 8);
    EXPECT_NE(font->GetFont(700), nullptr); // the bold variant, made from the base font
    // The count goes from 1 to 2 and back to 1, and the log must still hold only the add. The last
    // Release brings it to 0, and only then does the remove follow.
    font->AddRef();
    EXPECT_EQ(font->Release(), 1u);
    EXPECT_EQ(g_log.calls, std::vector<std::string>{"add C:\\velt\\VeltDlg.fon"});
    EXPECT_EQ(font->Release(), 0u);
    EXPECT_EQ(g_log.calls, (std::vector<std::string>{"add C:\\velt\\VeltDlg.fon",
                                                     "remove C:\\velt\\VeltDlg.fon"}));
}

// Two different failures: with no file name the add call is not made at all, while a refused file
// leaves one add in the log and no remove. Both clear the font pointer.
TEST_F(RecordedFontFiles, WithoutAFileOrWhenTheFileIsRefusedNothingStaysAdded) {
    CSYS_IFont* font = reinterpret_cast<CSYS_IFont*>(1);
    EXPECT_EQ(CreateSysDlgFont(nullptr, &font, nullptr), VELT_E_NOT_FOUND);
    EXPECT_EQ(font, nullptr);
    EXPECT_TRUE(g_log.calls.empty());
    g_log.addAnswer = 0;
    font = reinterpret_cast<CSYS_IFont*>(1);
    EXPECT_EQ(CreateSysDlgFont(nullptr, &font, "missing.fon"), VELT_E_NOT_FOUND);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(g_log.calls, std::vector<std::string>{"add missing.fon"});
}

// The description names the file before the double colon, then the face, the size and the
// character set: here 9 points and 204, RUSSIAN_CHARSET.
TEST_F(RecordedFontFiles, ADescribedDialogFontAddsItsFileOnceAndRemovesItWithTheFont) {
    CSYS_IFont* font = nullptr;
    ASSERT_EQ(CreateDialogFont(nullptr, &font, 1049, 0, "C:\\f\\VeltDlg.fon::VELT Dialog,9,204"),
              VELT_OK);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(g_log.calls, std::vector<std::string>{"add C:\\f\\VeltDlg.fon"});
    LOGFONTA read = {};
    ASSERT_TRUE(GetLogFontOf(font->GetFont(400), &read));
    EXPECT_STREQ(read.lfFaceName, "VELT Dialog");
    EXPECT_EQ(read.lfCharSet, RUSSIAN_CHARSET);
    EXPECT_EQ(GetFontPointSize(font->GetFont(400)), 9);
    EXPECT_EQ(font->Release(), 0u);
    EXPECT_EQ(g_log.calls,
              (std::vector<std::string>{"add C:\\f\\VeltDlg.fon", "remove C:\\f\\VeltDlg.fon"}));
    // A refused file: nothing to remove, no font.
    g_log = {};
    // Set after the log is reset, because the reset restores the answer 1.
    g_log.addAnswer = 0;
    font = reinterpret_cast<CSYS_IFont*>(1);
    EXPECT_EQ(CreateDialogFont(nullptr, &font, 1049, 0, "C:\\f\\VeltDlg.fon::VELT Dialog"),
              VELT_E_NOT_FOUND);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(g_log.calls, std::vector<std::string>{"add C:\\f\\VeltDlg.fon"});
    // A face alone adds no file at all.
    g_log = {};
    ASSERT_EQ(CreateDialogFont(nullptr, &font, 1049, 0, "Tahoma"), VELT_OK);
    EXPECT_EQ(font->Release(), 0u);
    EXPECT_TRUE(g_log.calls.empty());
}

// Runs without the recording fixture, so these calls reach the system.
TEST(SysFontResources, TheSystemsCallsAddPrivatelyAndRefuseAMissingFile) {
    // No file: nothing registered, publicly or privately.
    EXPECT_EQ(AddPrivateFontFile("C:\\nowhere\\missing.fon"), 0);
    EXPECT_EQ(AddPrivateFontFile(""), 0);
    CSYS_IFont* font = nullptr;
    EXPECT_EQ(CreateSysDlgFont(nullptr, &font, "C:\\nowhere\\missing.fon"), VELT_E_NOT_FOUND);
    EXPECT_EQ(font, nullptr);
}

// Global for the same reason as the font log: the loader is passed as a plain function.
std::vector<std::string> g_loaded;
HMODULE RecordLoad(const char* path) {
    g_loaded.push_back(path);
    // Reports every library as missing, so a level that does try to load one must fail.
    return nullptr;
}

// With no library bound, the calls still answer TRUE, even for a null dialog. The loop then shows
// that levels 0, 2, 4, 5 and 6 succeed without asking the loader once.
TEST(SysCtl3D, OnCurrentSystemsNothingIsBoundAndEveryCallAnswersDone) {
    CSYS_ICtl3D* controls = nullptr;
    ASSERT_EQ(CreateSysCtl3D(nullptr, &controls), VELT_OK);
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->Register(GetModuleHandleW(nullptr)), TRUE);
    EXPECT_EQ(controls->AutoSubclass(GetModuleHandleW(nullptr)), TRUE);
    EXPECT_EQ(controls->SubclassDialog(nullptr, 0), TRUE);
    EXPECT_EQ(controls->Unregister(GetModuleHandleW(nullptr)), TRUE);
    EXPECT_EQ(controls->Release(), 0u);

    for (int32_t level : {0, 2, 4, 5, 6}) {
        g_loaded.clear();
        ASSERT_EQ(CreateSysCtl3DFor(nullptr, &controls, level, RecordLoad), VELT_OK) << level;
        EXPECT_TRUE(g_loaded.empty()) << level;
        // Released on each pass, because the next one overwrites the pointer.
        controls->Release();
    }
}

TEST(SysCtl3D, TheOldLevelsLoadOnlyTheSystemFoldersLibrary) {
    char system[MAX_PATH];
    const UINT length = GetSystemDirectoryA(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    // The returned length leaves out the terminator, so it is exactly the number of characters to
    // copy.
    std::string expected(system, length);
    if (expected.back() != '\\') expected += '\\';
    expected += "ctl3d32.dll";
    for (int32_t level : {1, 3}) {
        g_loaded.clear();
        CSYS_ICtl3D* controls = reinterpret_cast<CSYS_ICtl3D*>(1);
        EXPECT_EQ(CreateSysCtl3DFor(nullptr, &controls, level, RecordLoad), VELT_E_NOT_FOUND);
        EXPECT_EQ(controls, nullptr);
        // One entry with the full path shows that no second attempt is made with a bare file name,
        // which would search other folders.
        EXPECT_EQ(g_loaded, std::vector<std::string>{expected});
    }
    // The system's own loader binds the library where the system folder has one (Wine ships a
    // built-in ctl3d32), and answers 55 where it has none.
    HMODULE present = LoadLibraryA(expected.c_str());
    CSYS_ICtl3D* controls = reinterpret_cast<CSYS_ICtl3D*>(1);
    // A null loader selects the system's own.
    EXPECT_EQ(CreateSysCtl3DFor(nullptr, &controls, 1, nullptr),
              present ? VELT_OK : VELT_E_NOT_FOUND);
    EXPECT_EQ(controls != nullptr, present != nullptr);
    if (controls) {
        EXPECT_TRUE(controls->Register(GetModuleHandleW(nullptr)));
        EXPECT_TRUE(controls->Unregister(GetModuleHandleW(nullptr)));
        controls->Release();
    }
    // Drops the test's own reference, after the controls object has been released.
    if (present) FreeLibrary(present);
}

} // namespace

namespace {

// Uses the system's real calls and tells public from private registration by which removal
// succeeds.
TEST(SysFontResources, ARealFontFileIsAddedForThisProcessOnlyWhileTheFontLives) {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    const std::string file = std::string(temp) + "velt-dlgfont-test.fon";
    // A copy under its own name keeps the test apart from fonts registered from the original path.
    // FALSE lets it overwrite a copy left by an earlier run.
    ASSERT_TRUE(CopyFileA("Z:\\usr\\share\\wine\\fonts\\sserife.fon", file.c_str(), FALSE));
    CSYS_IFont* font = nullptr;
    ASSERT_EQ(CreateSysDlgFont(nullptr, &font, file.c_str()), VELT_OK);
    EXPECT_FALSE(RemoveFontResourceA(file.c_str())); // never public
    // A private removal succeeds only if the file was added privately. This takes away the
    // registration that belongs to the font, so the next line puts it back. Otherwise the final
    // check would pass even if Release removed nothing.
    EXPECT_TRUE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
    EXPECT_NE(AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(font->Release(), 0u);
    EXPECT_FALSE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr)); // removed with it
    DeleteFileA(file.c_str());
}

} // namespace
