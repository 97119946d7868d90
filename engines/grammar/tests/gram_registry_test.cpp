// Under Windows: the active user dictionaries of the product registry's list join the parts of a
// sentence check (BeginText) and leave them at its end.
#ifdef _WIN32
#include <windows.h>

#include "engines/grammar/gram_grammar.h"
#include "testsupport/gram_fixture.h"

namespace velt::gram {
namespace {

// Writes user dictionary entries under one registry list in HKEY_LOCAL_MACHINE and checks which of
// them the grammar object takes up. The fixture installs the registry-backed factory and deletes
// the list around each test, so that entries left by one run do not reach the next. The test then
// follows the one accepted path from the object's path list into its parts and out again.
const char kList[] = "Software\\Tervalonic\\Velt\\10.0\\User Dictionaries";

// The ASSERT leaves only this helper, so when the key cannot be created the failure is recorded
// but the calling test still goes on.
void WriteEntry(const std::string& name, const std::string& path, DWORD active, DWORD lid) {
    HKEY key = nullptr;
    const std::string where = std::string(kList) + "\\" + name;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, where.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // REG_SZ data counts its terminating zero, so a path of 10 characters is stored as 11 bytes.
    EXPECT_EQ(RegSetValueExA(key, "Dictionary", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>(path.size() + 1)),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "Active", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&active),
                             sizeof active),
              ERROR_SUCCESS);
    EXPECT_EQ(
        RegSetValueExA(key, "LID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&lid), sizeof lid),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

class GramRegistry : public GramDictionaryTest {
protected:
    void SetUp() override {
        GramDictionaryTest::SetUp();
        SetGramUserDictionaryFactory(RegistryUserDictionaryFactory());
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kList);
    }
    void TearDown() override {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kList);
        GramDictionaryTest::TearDown();
    }
};

TEST_F(GramRegistry, ActiveDictionariesOfTheLanguageJoinTheSentenceCheck) {
    const std::string on = scratch_.file("on.txt");
    const std::string off = scratch_.file("off.txt");
    const std::string german = scratch_.file("de.txt");
    // The three files carry the same LID line, 1049, so only the registry values can tell the
    // German and the inactive entry from the accepted one.
    for (const std::string& file : {on, off, german})
        ASSERT_TRUE(test::SaveBytes(file, test::Bytes{'#', 'L', 'I', 'D', ' ', '1', '0', '4', '9',
                                                      '\r', '\n', 'q', '\r', '\n'}));
    WriteEntry("Mine", on, 1, 1049);
    WriteEntry("Old", off, 0, 1049);
    WriteEntry("German", german, 1, 1031);
    const uint16_t h = Init();
    ASSERT_EQ(Open(h, path_), 0);
    CVELT_Grammar* object = LookUpHandle(h);
    ASSERT_EQ(object->UserDictionaryPaths().size(), 1u);
    EXPECT_EQ(object->UserDictionaryPaths()[0], on);
    ASSERT_EQ(object->BeginText(), 0);
    // Two parts belong to the object anyway; the user dictionary comes third, at index 2.
    ASSERT_EQ(object->Parts().Count(), 3);
    EXPECT_EQ(object->Parts().Part(2).name, on);
    ASSERT_EQ(object->EndText(), 0);
    EXPECT_EQ(object->Parts().Count(), 2);
}

} // namespace
} // namespace velt::gram
#endif
