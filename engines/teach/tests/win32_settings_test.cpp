// The teach settings over the Windows platform: a real key under HKEY_LOCAL_MACHINE, written and
// removed by the test (ctest runs it under the project's registry lock).
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/ui/drawing.h"
#include "base/ui/sysfont.h"
#include "engines/teach/teachsettings.h"
#include "engines/teach/win32/teachplatform.h"

namespace {

// The last part is the language id the tests pass to LoadTeachSettings, so the values written here
// are the ones that load looks up.
constexpr char kKey[] = "SOFTWARE\\Tervalonic\\Teach\\1049";

class Win32TeachSettings : public ::testing::Test {
protected:
    // Removing the key before a test as well as after it keeps one left by an aborted run from
    // replacing the defaults that the first test expects.
    void SetUp() override { Remove(); }
    void TearDown() override { Remove(); }

    static void Remove() {
        (void)RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey); // absent already is fine
    }
    static void Write(const char* name, const char* value) {
        HKEY key = nullptr;
        // A failed assertion returns from this helper, not from the calling test, which then goes
        // on without the value. Writing under HKEY_LOCAL_MACHINE normally takes administrator
        // rights.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        // The byte count of REG_SZ data has to include the terminator, hence the length plus one.
        EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                 static_cast<DWORD>(std::strlen(value) + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static std::string FaceOf(CVELT_IUnknown* font) {
        LOGFONTA read = {};
        // A missing or unreadable font gives a text that matches no expected face, so the
        // comparison fails with a readable message.
        if (!font || !GetLogFontOf(static_cast<CSYS_IFont*>(font)->GetFont(400), &read))
            return "<none>";
        return read.lfFaceName;
    }

    // GoogleTest builds a new fixture object for each test, so the two tests do not share this
    // platform object.
    Win32TeachSettingsPlatform platform_{GetModuleHandleW(nullptr)};
};

TEST_F(Win32TeachSettings, WithoutAKeyTheDefaultsHold) {
    TeachSettings settings;
    char dictionary[kTeachPathSize] = {};
    ASSERT_EQ(LoadTeachSettings(&settings, &platform_, 1049, "C:\\d\\ru.lex", dictionary), VELT_OK);
    EXPECT_EQ(settings.uiLangId, 1033);
    EXPECT_EQ(settings.termLangId, 1033);
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string expected(program, length);
    // Cuts the program path after its last backslash: C:\t\a.exe gives C:\t\teach_RU.chm.
    expected = expected.substr(0, expected.rfind('\\') + 1) + "teach_RU.chm";
    EXPECT_EQ(std::string(settings.helpPath), expected);
    EXPECT_NE(settings.controls3D, nullptr);
    // No dialog font file beside the test program: the system's dialog face.
    EXPECT_EQ(FaceOf(settings.wordFont), "Tahoma");
    // Compares pointers, not faces: the terms share the interface's font object here.
    EXPECT_EQ(settings.termFont, settings.uiFont); // English terms for a Russian dictionary
    EXPECT_EQ(ReleaseTeachSettings(&settings, &platform_), VELT_OK);
    EXPECT_EQ(settings.wordFont, nullptr);
    EXPECT_EQ(settings.controls3D, nullptr);

    TeachSettings none;
    EXPECT_EQ(LoadTeachSettings(&none, &platform_, 1049, "", dictionary), VELT_E_NOT_INSTALLED);
}

TEST_F(Win32TeachSettings, TheRegisteredValuesAreRead) {
    Write("Dictionary", "C:\\dict\\ru.lex");
    Write("UI LID", "1049");
    Write("Term LID", "1031");
    Write("Help", "C:\\help\\teach.chm");
    Write("Font", "Arial,10,204");
    Write("Term Font", "Courier New");
    TeachSettings settings;
    char dictionary[kTeachPathSize] = {};
    ASSERT_EQ(LoadTeachSettings(&settings, &platform_, 1049, nullptr, dictionary), VELT_OK);
    EXPECT_STREQ(dictionary, "C:\\dict\\ru.lex");
    EXPECT_EQ(settings.uiLangId, 1049);
    EXPECT_EQ(settings.termLangId, 1049); // German terms fall back to the Russian interface
    EXPECT_STREQ(settings.helpPath, "C:\\help\\teach.chm");
    EXPECT_EQ(FaceOf(settings.wordFont), "Arial");
    EXPECT_EQ(FaceOf(settings.termFont), "Courier New");
    // Here the terms have a font object of their own, unlike in the test above.
    EXPECT_EQ(settings.termFont, settings.termFontObject);
    EXPECT_EQ(ReleaseTeachSettings(&settings, &platform_), VELT_OK);
}

} // namespace

#endif
