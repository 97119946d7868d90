// The engine's dialog settings and fonts under Wine: values written into the test prefix's
// registry (and removed again), the languages and fonts a dialog takes from them, and the suite's
// font files beside a copy of morphcore in a scratch folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engines/morphology/dialog/morphdlg.h"
#include "base/ui/module.h"
#include "engines/morphology/paradigmlookup.h"
#include "store/writers/scratch.h"
#include "testsupport/spelldict.h"

namespace {

// Has to name the same key that ReadEngineSetting builds from the suite key and "Morph", or the
// tests would write where nothing reads.
constexpr char kKey[] = "SOFTWARE\\Tervalonic\\Morph";

// Wine maps drive Z: to the root by default, so "/tmp/a" becomes "Z:\tmp\a". A path that does not
// start with a slash only has its slashes turned.
std::string WinPath(const std::string& path) {
    std::string out = (!path.empty() && path[0] == '/') ? "Z:" + path : path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Writes values under the settings key (or its LANGID subkey) and removes them again.
class Registry {
public:
    // A value that was set twice is listed twice, and the second delete finds nothing, which does
    // no harm. RegDeleteKeyA removes just a key without subkeys, so the LANGID subkey goes after
    // its values. 1049 is the one LANGID the tests write under; a test using another must have its
    // subkey removed here too.
    ~Registry() {
        for (const auto& [subkey, name] : written_) {
            HKEY key = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, KEY_SET_VALUE, &key) == 0) {
                RegDeleteValueA(key, name.c_str());
                RegCloseKey(key);
            }
        }
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kKey) + "\\1049").c_str());
    }
    // LANGID 0 means the settings key itself; 1049 adds "\1049" to it. A failing ASSERT leaves
    // this method and not the calling test.
    void Set(uint16_t langId, const char* name, DWORD type, const void* data, DWORD size) {
        std::string subkey = kKey;
        if (langId) subkey += "\\" + std::to_string(langId);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &key, nullptr),
                  0);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), 0);
        RegCloseKey(key);
        written_.push_back({subkey, name});
    }
    void SetText(uint16_t langId, const char* name, const std::string& text) {
        // The size includes the terminator, as REG_SZ data should: 79 characters are written as 80
        // bytes.
        Set(langId, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

private:
    std::vector<std::pair<std::string, std::string>> written_;
};

std::string Setting(const char* name, DWORD size, const char* fallback, uint16_t langId,
                    bool* found) {
    // Filled with 'x' so that a terminator found afterwards was written by ReadEngineSetting and
    // was not there by chance. The size must be at least 1.
    std::vector<char> buffer(size, 'x');
    *found = ReadEngineSetting(name, buffer.data(), size, fallback, langId);
    EXPECT_EQ(buffer[size - 1] == 0 || std::strlen(buffer.data()) < size, true);
    return buffer.data();
}

TEST(EngineSettings, TheLanguageSubkeyComesFirstAndOnlyWholeStringsCount) {
    Registry registry;
    registry.SetText(1049, "Term LID", "1033");
    registry.SetText(0, "Term LID", "1031");
    bool found = false;
    EXPECT_EQ(Setting("Term LID", 80, "", 1049, &found), "1033");
    EXPECT_TRUE(found);
    EXPECT_EQ(Setting("Term LID", 80, "", 1058, &found), "1031"); // no subkey of its own
    EXPECT_EQ(Setting("Term LID", 80, "", 0, &found), "1031");    // neutral: the key only
    // Eight bytes hold seven characters and the terminator, so the default is cut to "a longe".
    EXPECT_EQ(Setting("Nothing", 8, "a longer default", 1049, &found), "a longe");
    EXPECT_FALSE(found);

    // A value that is not REG_SZ is passed over.
    const DWORD number = 1036;
    // The subkey's value has the wrong type and the main key has no "Font" yet, so both passes
    // fail and the default is taken.
    registry.Set(1049, "Font", REG_DWORD, &number, sizeof number);
    EXPECT_EQ(Setting("Font", 80, "Tahoma", 1049, &found), "Tahoma");
    EXPECT_FALSE(found);
    // 80 bytes without their terminator do not count; 79 with it do.
    const std::string full(80, 'F');
    // Both cases read exactly as many bytes as the buffer holds, where ReadPass decides by the
    // last byte: here it is 'F' and the value is refused. The 80 bytes of the next value end in 0,
    // so it is accepted.
    registry.Set(0, "Font", REG_SZ, full.data(), 80);
    EXPECT_EQ(Setting("Font", 80, "Tahoma", 1049, &found), "Tahoma");
    EXPECT_FALSE(found);
    registry.SetText(0, "Font", std::string(79, 'G'));
    EXPECT_EQ(Setting("Font", 80, "Tahoma", 1049, &found), std::string(79, 'G'));
    EXPECT_TRUE(found);
}

// Holds one engine for each test. Dialogs take a reference of their own, so each must be gone
// before TearDown gives up the last one.
class DialogSettings : public ::testing::Test {
protected:
    void Make(uint16_t dictLangId, uint16_t uiLangId) {
        CVELT_IMorphLib* made = nullptr;
        ASSERT_EQ(CreateMorphInstance(nullptr, VELT_IID_MORPHLIB, &made, dictLangId, uiLangId),
                  VELT_OK);
        // The cast down relies on CreateMorphInstance making a CVELT_MorphLib; the tests need the
        // class itself for SetOption and for the dialog's constructor.
        engine_ = static_cast<CVELT_MorphLib*>(made);
    }
    void TearDown() override {
        if (engine_) engine_->Release();
    }
    CVELT_MorphLib* engine_ = nullptr;
};

TEST_F(DialogSettings, TheTermLanguageIsOptionThreeThenTermLidThenTheDictionaryLanguage) {
    Make(1049, 1033);
    const tagMorphDialogRequest request = {1, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    {
        // With neither the option nor a registry value, the term language falls through to the
        // dictionary's.
        CMorphDlg dialog(engine_, kParadigmDialogId, &request);
        EXPECT_EQ(dialog.TermLangId(), 1049);
        EXPECT_EQ(dialog.UiLangId(), 1033);
        EXPECT_EQ(dialog.DictLangId(), 1049);
        EXPECT_EQ(dialog.GetUiLangId(), 1033); // the dialog's own texts
    }
    Registry registry;
    registry.SetText(0, "Term LID", "1031");
    registry.SetText(1049, "Term LID", "1033 English");
    // Two rules at once: the 1049 subkey wins over the main key's 1031, and the number is read up
    // to the blank. Each dialog is a temporary that reads its settings afresh.
    EXPECT_EQ(CMorphDlg(engine_, kParadigmDialogId, &request).TermLangId(), 1033);
    // The option comes before both registry values, which are still in place.
    ASSERT_EQ(engine_->SetOption(3, 1058), VELT_OK);
    EXPECT_EQ(CMorphDlg(engine_, kParadigmDialogId, &request).TermLangId(), 1058);
}

// A null handle is reported as a failure and gives a zeroed record, so the caller's comparisons
// still run without touching a missing font.
LOGFONTA FontOf(HFONT font) {
    LOGFONTA record = {};
    EXPECT_NE(font, nullptr);
    if (font) {
        EXPECT_NE(GetObjectA(font, sizeof record, &record), 0);
    }
    return record;
}

TEST_F(DialogSettings, WithoutAFontValueEachRoleGetsTahomaInItsCharacterSet) {
    Make(1049, 1033);
    const tagMorphDialogRequest request = {1, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    CMorphDlg dialog(engine_, kParadigmDialogId, &request);
    HDC screen = GetDC(nullptr);
    // Eight points in pixels; at 96 dpi 8 * 96 / 72 rounds to 11, so the height is -11. The minus
    // sign asks for character height and not cell height.
    const LONG height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    const LOGFONTA word = FontOf(dialog.WordFont());
    EXPECT_STREQ(word.lfFaceName, "Tahoma");
    EXPECT_EQ(word.lfHeight, height);
    // 204 is RUSSIAN_CHARSET, which follows from dictionary language 1049. The term role gets it
    // too, because its language falls back to the dictionary's, while the interface in 1033 gets
    // ANSI_CHARSET, 0.
    EXPECT_EQ(word.lfCharSet, 204);
    EXPECT_EQ(word.lfWeight, FW_NORMAL);
    EXPECT_EQ(FontOf(dialog.TermFont()).lfCharSet, 204);
    const LOGFONTA ui = FontOf(dialog.InterfaceFont());
    EXPECT_STREQ(ui.lfFaceName, "Tahoma");
    EXPECT_EQ(ui.lfCharSet, 0);
    EXPECT_EQ(dialog.GetDialogFont(), dialog.InterfaceFont());

    // Handles given by the caller are used as they are and stay the caller's.
    HFONT given = CreateFontA(-20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const tagMorphDialogRequest withFont = {1, nullptr, {0, 0}, given, nullptr, nullptr};
    {
        // The inner block destroys the dialog before the handle is checked, since the destructor
        // is where a font wrongly taken over would be deleted.
        CMorphDlg other(engine_, kParadigmDialogId, &withFont);
        EXPECT_EQ(other.WordFont(), given);
    }
    EXPECT_NE(GetObjectA(given, sizeof(LOGFONTA), nullptr), 0); // not deleted
    DeleteObject(given);
}

// morphcore copied into a scratch folder stands for the library beside the suite's font files.
class DialogFontFiles : public DialogSettings {
protected:
    // The dialog code finds its folder through the module instance, so the copied library is
    // loaded and set as that instance. The previous one is kept for TearDown. The "Font" value
    // written here takes the place of the Tahoma default.
    void SetUp() override {
        folder_ = WinPath(scratch_.path().string());
        const std::string copy = folder_ + "\\morphcore.dll";
        ASSERT_TRUE(CopyFileA(WinPath(VELT_MORPHCORE_PATH).c_str(), copy.c_str(), FALSE));
        library_ = LoadLibraryA(copy.c_str());
        ASSERT_NE(library_, nullptr);
        previous_ = GetModuleInstance();
        SetModuleInstance(library_);
        registry_.SetText(0, "Font", "");
    }
    // The module instance is put back and the engine released before the library is unloaded, so
    // neither refers to an unloaded module.
    void TearDown() override {
        SetModuleInstance(previous_);
        DialogSettings::TearDown();
        if (library_) FreeLibrary(library_);
    }
    std::string Path(const char* name) const { return folder_ + "\\" + name; }

    // Declared first and so destroyed last, after TearDown has unloaded the copy; Windows does not
    // let the file of a loaded library be deleted.
    velt::test::ScratchDir scratch_;
    std::string folder_;
    HMODULE library_ = nullptr;
    HINSTANCE previous_ = nullptr;
    Registry registry_;
};

TEST_F(DialogFontFiles, NoFontFilesGiveMsSansSerif) {
    Make(1049, 1033);
    char folder[MAX_PATH + 1];
    // The folder comes back with its trailing backslash, ready for a file name. Checking it first
    // shows that the search looks in the scratch folder, which holds nothing but the library.
    GetLibraryFolder(folder, sizeof folder);
    EXPECT_EQ(std::string(folder), folder_ + "\\");
    const tagMorphDialogRequest request = {1, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    CMorphDlg dialog(engine_, kParadigmDialogId, &request);
    EXPECT_STREQ(FontOf(dialog.WordFont()).lfFaceName, "MS Sans Serif");
    EXPECT_STREQ(FontOf(dialog.InterfaceFont()).lfFaceName, "MS Sans Serif");
}

TEST_F(DialogFontFiles, AFontFileThatCannotBeAddedLeavesItsRolesWithoutAFont) {
    // Makes an empty file: it exists under the expected name but holds no font that could be
    // added.
    CloseHandle(CreateFileA(Path("VSSrf204.fon").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            0, nullptr));
    // Starts as a non-null value so that the check below proves the failing call cleared it.
    CSYS_IFont* font = reinterpret_cast<CSYS_IFont*>(1);
    EXPECT_EQ(CreateDialogFont(nullptr, &font, 1049, 0, ""), VELT_E_NOT_FOUND);
    EXPECT_EQ(font, nullptr);

    // The dialog still opens, its roles without their fonts.
    velt::test::ScratchDir dictionary;
    ASSERT_TRUE(velt::test::WriteSpellerDictionary(dictionary.file("en.lex")));
    Make(0, 1033);
    // Widens byte by byte, which is right for ASCII paths.
    const std::u16string path = [&] {
        const std::string p = WinPath(dictionary.file("en.lex"));
        return std::u16string(p.begin(), p.end());
    }();
    const tagMorphLexDesc desc = {path.c_str(), 0, 1, 0, 0};
    tagMorphLexResult result = {};
    ASSERT_EQ(engine_->OpenDictionary(&desc, &result), VELT_OK);
    const tagMorphDialogRequest request = {1, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    {
        CMorphDlg dialog(engine_, kParadigmDialogId, &request);
        EXPECT_EQ(dialog.WordFont(), nullptr);
        EXPECT_EQ(dialog.InterfaceFont(), nullptr);
    }
    // The timer callbacks are plain function pointers and cannot capture, so the flag is static.
    // It is reset because a static keeps its value when the test is repeated in one process.
    static bool opened = false;
    opened = false;
    // The dialog's own modal loop delivers this timer. "#32770" is the window class of Windows
    // dialogs, and the thread check keeps it from answering another program's dialog. The posted
    // IDCANCEL acts like a press of the button.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND dialog = FindWindowW(L"#32770", nullptr);
        if (dialog && GetWindowThreadProcessId(dialog, nullptr) == GetCurrentThreadId()) {
            opened = true;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    // Ends the run after 20 seconds if the first timer did not, so that a stuck dialog cannot
    // block the tests.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND dialog = FindWindowW(L"#32770", nullptr)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    // ShowParadigm reaches the dialog through this hook; it is taken out again so that later tests
    // start without it.
    SetParadigmDialogRunner(&RunParadigmDialog);
    const tagMorphInput input = {u"walk", 4, 0, 0, &result.handle, 1};
    mrb_t out;
    EXPECT_EQ(engine_->ShowParadigm(nullptr, &request, &input, &out), VELT_OK);
    SetParadigmDialogRunner(nullptr);
    KillTimer(nullptr, timer);
    KillTimer(nullptr, watchdog);
    // The flag is set from the message loop, so it also shows that the first lookup succeeded: a
    // failed one would have ended the dialog before the loop.
    EXPECT_TRUE(opened);
}

TEST_F(DialogFontFiles, ABuiltInFontFileIsAddedForThisProcessOnlyWhileTheDialogLives) {
    const std::string file = Path("VSSrf204.fon");
    ASSERT_TRUE(CopyFileA("Z:\\usr\\share\\wine\\fonts\\sserife.fon", file.c_str(), FALSE));
    // All three roles have language 1049, so each of them adds the same file.
    Make(1049, 1049);
    const tagMorphDialogRequest request = {1, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    EXPECT_FALSE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr)); // not added before
    // Made on the heap so that the test chooses the moment of destruction and can look at the font
    // resources before and after it.
    CMorphDlg* dialog = new CMorphDlg(engine_, kParadigmDialogId, &request);
    EXPECT_STREQ(FontOf(dialog->WordFont()).lfFaceName, "Velt SSerif Cyr");
    // Never visible to other programs: no public font resource of the file exists.
    EXPECT_FALSE(RemoveFontResourceA(file.c_str()));
    // Added once for each of the three roles: taking one away leaves the others.
    EXPECT_TRUE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
    // Puts back the one just taken away. The three roles then remove three, and the last check
    // finds none left.
    EXPECT_NE(AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr), 0);
    delete dialog;
    EXPECT_FALSE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
}

TEST_F(DialogFontFiles, AFirstLookupWhoseQueriesFailEndsTheDialogAtOnce) {
    // The dialog from the copy of morphcore; no dictionary: the engine has no morphology, so
    // the lookup's queries cannot run.
    Make(1033, 1033);
    // Would be set by the timer if the dialog reached its message loop. The callback also cancels
    // such a dialog, so a wrong result fails the test and does not hang it.
    static bool shown = false;
    shown = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND dialog = FindWindowW(L"#32770", nullptr)) {
            shown = true;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    CVELT_MorphLib::SContext context;
    const tagMorphDialogRequest request = {1, nullptr, {0, 0}, nullptr, nullptr, nullptr};
    const tagMorphInput input = {u"walk", 4, 0, 0, nullptr, 0};
    mrb_t out;
    // Called directly, without the runner hook. Ending through IDCANCEL is not a failure to run,
    // so the answer is VELT_OK, and the readings in the caller's context stay empty.
    EXPECT_EQ(RunParadigmDialog(engine_, &context, &request, &input, &out), VELT_OK);
    KillTimer(nullptr, timer);
    EXPECT_FALSE(shown);
    EXPECT_EQ(context.readings.GetCount(), 0);
}

} // namespace
