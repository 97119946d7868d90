// The user-dictionary manager over the Windows platform: "Term LID" in a real key under
// HKEY_LOCAL_MACHINE (written and removed by the test; ctest runs it under the project's registry
// lock) and the help file names the system's locale abbreviations give.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engines/teach/manager/vocmaster.h"
#include "engines/teach/win32/teachplatform.h"

namespace {

// The last part of the key is the decimal id 1049, the dictionary language that the registry test
// passes to CreateVocMaster. The two must change together, or the value written here is not the
// one read back.
constexpr char kKey[] = "SOFTWARE\\Tervalonic\\Teach\\1049";

// A host teach object that has no language object and no fonts to give.
class BareTeach : public CSYS_ITeach {
public:
    BareTeach() : CSYS_ITeach(nullptr) {}
    tagVELTErrorCode Init() override { return VELT_OK; }
    tagVELTErrorCode Term() override { return VELT_OK; }
    tagVELTErrorCode Open(const char*) override { return VELT_OK; }
    tagVELTErrorCode Close() override { return VELT_OK; }
    tagVELTErrorCode AddDlg(tagTeachDicList*, const char*, void*, uint32_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode DelDlg(tagTeachDicList*, const char*, void*, uint32_t) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode GetAddResult(_VELT_Article*, uint64_t*) override {
        return VELT_E_NOT_SUPPORTED;
    }
    tagVELTErrorCode GetDelResult(_VELT_Article*, uint64_t*) override {
        return VELT_E_NOT_SUPPORTED;
    }

protected:
    // Protected, so a BareTeach cannot be a local variable or be deleted through this type. The
    // test makes it as VeltObject<BareTeach> and lets it go with Release.
    ~BareTeach() = default;
};

class Win32VocMaster : public ::testing::Test {
protected:
    void SetUp() override {
        // A run that was cut short never reaches TearDown and leaves its key behind, so the key is
        // removed before a test as well as after it.
        Remove();
        const VocMasterEnvironment environment = {&platform_, nullptr, nullptr, nullptr,
                                                  nullptr,    nullptr, nullptr};
        SetVocMasterEnvironment(&environment);
    }
    void TearDown() override {
        // The environment points at platform_, a member of this fixture, so it is withdrawn before
        // the fixture is destroyed.
        SetVocMasterEnvironment(nullptr);
        Remove();
    }
    // Deletes only the last key of the path, with its values. Parent keys that RegCreateKeyExA
    // made on the way stay.
    static void Remove() { (void)RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey); } // absent is fine
    // The size is stored as given, so a case can write text with or without its terminating zero.
    // A failed ASSERT_EQ leaves only this function, not the calling test.
    static void Write(DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, "Term LID", 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    Win32TeachSettingsPlatform platform_{GetModuleHandleW(nullptr)};
};

TEST_F(Win32VocMaster, TermLanguageFromTheRegistry) {
    const DWORD number = 1033;
    struct Case {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
        uint16_t term;
    };
    // 1049 is the fallback, the dictionary's own language. "1033" takes 5 bytes with its zero and
    // 4 without, and both must give 1033. "65535" with its zero takes 6 bytes and must fall back.
    const Case cases[] = {
        {"absent", REG_NONE, nullptr, 0, 1049},
        {"decimal text", REG_SZ, "1033", 5, 1033},
        {"a number is no text", REG_DWORD, &number, sizeof number, 1049},
        {"text without its terminator", REG_SZ, "1033", 4, 1033},
        {"out of range", REG_SZ, "65535", 6, 1049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remove();
        if (c.data) Write(c.type, c.data, c.size);
        // A German interface: the term language comes from the registry, else the dictionary's.
        VocMasterParams params = {};
        CSYS_IVocMaster* master = nullptr;
        // Dictionary 1049, interface 1031 and registry 1033 all differ, so the number that comes
        // back shows which of them was used.
        ASSERT_EQ(CreateVocMaster(nullptr, &master, 1049, 1031, &params), VELT_OK);
        EXPECT_EQ(static_cast<CSYS_VocMaster*>(master)->TermLangId(), c.term);
        master->Release();
    }
}

TEST_F(Win32VocMaster, TheHelpFileIsNamedForTheDictionaryLanguage) {
    char library[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, library, MAX_PATH), 0u);
    std::string folder = library;
    // Keeps the path up to and including the last backslash: "C:\bin\test.exe" becomes "C:\bin\".
    folder.resize(folder.find_last_of('\\') + 1);
    // 1046 (0x0416) and 2070 (0x0816) share the primary language 0x16 and differ only in the
    // sublanguage, so the file name has to follow the whole id.
    const struct {
        uint16_t langId;
        const char* file;
    } cases[] = {{1049, "teach_RU.chm"},
                 {1046, "teach_BR.chm"},
                 {2070, "teach_PT.chm"},
                 {1033, "teach_EN.chm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langId);
        CSYS_ITeach* teach = new VeltObject<BareTeach>();
        VocMasterParams params = {};
        params.teach = teach;
        CSYS_IVocMaster* master = nullptr;
        ASSERT_EQ(CreateVocMaster(nullptr, &master, c.langId, 1033, &params), VELT_OK);
        auto* object = static_cast<CSYS_VocMaster*>(master);
        EXPECT_EQ(std::string(object->HelpPath()), folder + c.file);
        // The teach object gives no font objects: the fonts stay unset.
        EXPECT_EQ(object->WordFont(), nullptr);
        EXPECT_EQ(object->UiFont(), nullptr);
        // The master goes first. If it kept a reference to the teach object, the next Release
        // would not return 0.
        EXPECT_EQ(master->Release(), 0u);
        EXPECT_EQ(teach->Release(), 0u);
    }
}

} // namespace

#endif // _WIN32
