// The product registry classes through the main-executable seam: key layouts of the versions,
// empty objects, the dictionary lists, the tool engine, the startup directory, and the older
// product's per-user switch.
#include "registry/win32/regvelt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "registry/tests/win32/regtest.h"
#include "registry/win32/testhooks.h"
#include "registry/win32/toollookup.h"

namespace {

using regtest::SetDword;
using regtest::SetString;

// Pins the main executable to the fixture WINWORD.EXE on top of the redirected registry, so
// objects created in a test take host "WINWORD" and version "11.0" from that file and not from the
// test program. A test that wants another host replaces the path before it creates its object.
class RegVelt : public regtest::ScratchRegistryTest {
protected:
    void SetUp() override {
        regtest::ScratchRegistryTest::SetUp();
        SetMainExecutablePathForTesting(regtest::FixturePath("WINWORD.EXE").c_str());
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp. The path is kept outside the fixture object, so it
        // has to be taken back before the next test.
        SetMainExecutablePathForTesting(nullptr);
        regtest::ScratchRegistryTest::TearDown();
    }
};

// A user dictionary key of version 6 and later.
void AddDictionary(const std::string& list, const char* name, DWORD lid, DWORD active) {
    const std::string key = list + "\\" + name;
    SetDword(HKEY_LOCAL_MACHINE, key.c_str(), "LID", lid);
    SetString(HKEY_LOCAL_MACHINE, key.c_str(), "Dictionary", std::string("C:\\Dicts\\") + name);
    SetDword(HKEY_LOCAL_MACHINE, key.c_str(), "Active", active);
}

struct Entry {
    std::string name;
    std::string path;
    uint32_t flags;
};

// Asks for indexes from 0 upward until a call fails and leaves that code in *last, so the caller
// can tell the normal end, ERROR_FILE_NOT_FOUND, from another error. Nothing else ends the loop:
// an object that never failed would keep it running.
std::vector<Entry> WalkUserDictionaries(IRegVELT* object, LONG* last) {
    std::vector<Entry> entries;
    for (int index = 0;; ++index) {
        char name[260];
        char path[260];
        // Starts zeroed, so the size of 48 expected below must have been filled in by the call.
        RegDictionaryEntry entry{};
        entry.name = name;
        entry.path = path;
        entry.flags = 0x100; // a caller's own bit, which stays
        *last = object->EnumUserDictionaries(index, &entry);
        if (*last != 0) break;
        EXPECT_EQ(entry.size, 48u);
        EXPECT_EQ(entry.flags & 0x100, 0x100u);
        // Takes the caller's bit out again, so tests compare just what the object reported: 0x100
        // becomes 0 for a dictionary that is switched off.
        entries.push_back({name, path, entry.flags & ~0x100u});
    }
    return entries;
}

// Writes values for three versions side by side and expects each object to read its own. Version 5
// puts the language straight below Velt (Velt\1049\Products, Velt\1049\Options); versions 8 and 10
// put their number there, and their Options key ends in the language instead
// (Velt\10.0\Options\1049).
TEST_F(RegVelt, ReadsTheToolKeysOfEachLayout) {
    SetDword(HKEY_LOCAL_MACHINE,
             "SOFTWARE\\Tervalonic\\Velt\\1049\\Products\\WINWORD\\11.0\\Spelling\\1049", "Action",
             5);
    SetDword(HKEY_LOCAL_MACHINE,
             "SOFTWARE\\Tervalonic\\Velt\\8.0\\Products\\WINWORD\\11.0\\Hyphenation\\1049",
             "Quality", 8);
    // A DWORD wider than a language id: GetOriginalLid below returns its low 16 bits, 0x0409,
    // which is 1033.
    SetDword(HKEY_LOCAL_MACHINE,
             "SOFTWARE\\Tervalonic\\Velt\\8.0\\Products\\WINWORD\\11.0\\Hyphenation\\1049",
             "Original LID", 0x00010409);
    SetDword(HKEY_LOCAL_MACHINE,
             "SOFTWARE\\Tervalonic\\Velt\\10.0\\Products\\WINWORD\\11.0\\Grammar\\1049", "Learning",
             10);
    SetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\10.0\\Options\\1049", "SubVersion",
             3);
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\10.0\\Options\\1049",
              "Velt startup dir", "C:\\Velt10");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\1049\\Options", "Velt startup dir",
              "C:\\Velt5");

    std::unique_ptr<CRegVELT> v5(CreateRegVELT(1049));
    std::unique_ptr<CRegVELT8> v8(CreateRegVELT8(1049));
    std::unique_ptr<CRegVELT10> v10(CreateRegVELT10(1049));
    ASSERT_TRUE(v5 && v8 && v10);
    EXPECT_EQ(v10->HostName(), "WINWORD");
    EXPECT_EQ(v10->HostVersion(), "11.0");
    EXPECT_EQ(v10->GetHostOfficeVersion(), 11);

    DWORD value = 99;
    EXPECT_EQ(v5->GetAction(0, &value), 0);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(v8->GetQuality(3, &value), 0);
    EXPECT_EQ(value, 8u);
    uint16_t original = 0;
    // Kind 4 reaches the same Hyphenation key that GetQuality read with kind 3.
    EXPECT_EQ(v8->GetOriginalLid(4, &original), 0);
    EXPECT_EQ(original, 1033);
    EXPECT_EQ(v10->GetLearning(1, &value), 0);
    EXPECT_EQ(value, 10u);
    // No "Action" was written for version 10, so the call fails and also clears the 10 left by
    // GetLearning. Kind 5 below gives ERROR_INVALID_PARAMETER instead, so a bad kind and a missing
    // value can be told apart.
    EXPECT_EQ(v10->GetAction(0, &value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(v10->GetAction(5, &value), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(v10->GetSubVersion(&value), 0);
    EXPECT_EQ(value, 3u);

    char directory[260] = "kept";
    // Unlike the number getters, a failed GetStartupDir leaves the caller's buffer as it was.
    // Version 8 has no value here and does not borrow that of version 5 or 10.
    EXPECT_EQ(v8->GetStartupDir(directory), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(directory, "kept");
    EXPECT_EQ(v10->GetStartupDir(directory), 0);
    EXPECT_STREQ(directory, "C:\\Velt10");
    EXPECT_EQ(v5->GetStartupDir(directory), 0);
    EXPECT_STREQ(directory, "C:\\Velt5");

    char key[260];
    ASSERT_EQ(v8->GetOptionsKey(key, sizeof key), 1);
    EXPECT_STREQ(key, "SOFTWARE\\Tervalonic\\Velt\\8.0\\Options\\1049");
    ASSERT_EQ(v8->GetUserDictionariesKey(key, sizeof key, 1), 1);
    EXPECT_STREQ(key, "SOFTWARE\\Tervalonic\\Velt\\8.0\\Proofing Tools\\Spelling\\1049");
    EXPECT_EQ(v8->GetToolKey(0, key, 20), 0); // refused, not cut
}

TEST_F(RegVelt, AnObjectWithoutHostAnswersInvalidParameter) {
    // Has to come before the object is created. The file name still says WINWORD, but without a
    // readable version the object comes out with an empty host name; creation itself succeeds, so
    // a caller notices only through the methods.
    SetMainExecutablePathForTesting("C:\\nowhere\\WINWORD.EXE"); // no version to read
    std::unique_ptr<CRegVELT8> empty(CreateRegVELT8(1049));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->HostName(), "");
    EXPECT_EQ(empty->GetHostOfficeVersion(), 0);
    DWORD value = 7;
    EXPECT_EQ(empty->GetAction(0, &value), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(empty->GetLearning(0, &value), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(empty->GetQuality(3, &value), ERROR_INVALID_PARAMETER);
    uint16_t original = 1;
    EXPECT_EQ(empty->GetOriginalLid(0, &original), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(original, 0);
    char text[260] = "kept";
    // Success does not mean that text was delivered: with no host the call returns 0 and leaves
    // the buffer alone, so a caller has to initialise it.
    EXPECT_EQ(empty->GetSupplementDictionaries(text), 0);
    EXPECT_STREQ(text, "kept");
    DWORD active = 5;
    char path[260] = "x";
    // A failed engine lookup clears both outputs: the path goes from "x" to empty and active from
    // 5 to 0.
    EXPECT_EQ(empty->GetToolEngine(3, 1049, path, &active), ERROR_INVALID_PARAMETER);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(active, 0u);
    // Only Office's shared key is left to an empty object.
    SetString(HKEY_LOCAL_MACHINE,
              (std::string(kSharedProofingTools) + "\\Hyphenate\\1049\\Normal").c_str(), "Engine",
              "C:\\Shared\\hy.dll");
    EXPECT_EQ(empty->GetToolEngine(3, 1049, path, &active), 0);
    EXPECT_STREQ(path, "C:\\Shared\\hy.dll");
    EXPECT_EQ(active, 1u);
    EXPECT_EQ(empty->GetToolEngine(3, 1049, path, nullptr), ERROR_INVALID_PARAMETER);
}

// Nothing is written below Velt\10.0, so the engine can come only from the shared key. For this
// host it is found under "Hyphenation", while the object without a host found its engine under
// "Hyphenate".
TEST_F(RegVelt, GetsWord2003sEngineThroughTheSharedFallback) {
    SetString(HKEY_LOCAL_MACHINE,
              (std::string(kSharedProofingTools) + "\\Hyphenation\\1049\\Normal").c_str(), "Engine",
              "C:\\Office\\hyph.dll");
    std::unique_ptr<CRegVELT10> word(CreateRegVELT10(1049));
    char path[260];
    DWORD active = 0;
    EXPECT_EQ(word->GetToolEngine(3, 1049, path, &active), 0);
    EXPECT_STREQ(path, "C:\\Office\\hyph.dll");
    EXPECT_EQ(active, 1u);
    EXPECT_EQ(word->GetToolDictionary(3, 1049, path), ERROR_INVALID_PARAMETER);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(word->IsToolActive(0, &active), ERROR_INVALID_PARAMETER);
}

// Registry order here is Alpha, Beta, English, normal, Zeta. English drops out by its LID and the
// entry named in Options moves to the front, which leaves normal, Alpha, Beta, Zeta for indexes 0
// to 3.
TEST_F(RegVelt, ListsUserDictionariesActiveFirstThenInRegistryOrder) {
    const std::string list = "SOFTWARE\\Tervalonic\\Velt\\10.0\\User Dictionaries";
    AddDictionary(list, "Alpha", 1049, 1);
    AddDictionary(list, "Beta", 1049, 0);
    AddDictionary(list, "English", 1033, 1); // another language: left out from version 6 on
    AddDictionary(list, "normal", 1049, 1);
    AddDictionary(list, "Zeta", 1049, 1);
    // Two values are called "Active": this text names the one dictionary that comes first and is
    // matched without regard to case, while the DWORD in a dictionary's own key decides its
    // switched-on flag.
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tervalonic\\Velt\\10.0\\Options\\1049", "Active",
              "NORMAL");
    std::unique_ptr<CRegVELT10> v10(CreateRegVELT10(1049));
    LONG last = 0;
    const std::vector<Entry> entries = WalkUserDictionaries(v10.get(), &last);
    EXPECT_EQ(last, ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "normal");
    EXPECT_EQ(entries[0].flags, kDictionarySwitchedOn | kDictionaryNormal);
    EXPECT_EQ(entries[1].name, "Alpha");
    EXPECT_EQ(entries[1].path, "C:\\Dicts\\Alpha");
    EXPECT_EQ(entries[1].flags, kDictionarySwitchedOn);
    EXPECT_EQ(entries[2].name, "Beta");
    EXPECT_EQ(entries[2].flags, 0u);
    EXPECT_EQ(entries[3].name, "Zeta");

    // Version 5 keeps its list per language and does not filter by "LID".
    const std::string list5 = "SOFTWARE\\Tervalonic\\Velt\\1049\\User Dictionaries";
    AddDictionary(list5, "English", 1033, 1);
    std::unique_ptr<CRegVELT> v5(CreateRegVELT(1049));
    const std::vector<Entry> entries5 = WalkUserDictionaries(v5.get(), &last);
    ASSERT_EQ(entries5.size(), 1u);
    EXPECT_EQ(entries5[0].name, "English");
}

TEST_F(RegVelt, AnEmptyListEndsAtOnceAndNamesComeInCodePage1251) {
    std::unique_ptr<CRegVELT8> v8(CreateRegVELT8(1049));
    LONG last = 0;
    EXPECT_TRUE(WalkUserDictionaries(v8.get(), &last).empty());
    EXPECT_EQ(last, ERROR_FILE_NOT_FOUND);

    HKEY key = nullptr;
    // Created through the wide functions so that the Cyrillic name reaches the registry whole,
    // whatever the code page.
    const std::wstring name =
        L"SOFTWARE\\Tervalonic\\Velt\\8.0\\User Dictionaries\\\u0421\u043b\u043e\u0432\u0430";
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              0);
    const DWORD lid = 1049;
    const DWORD on = 1;
    RegSetValueExW(key, L"LID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&lid), 4);
    RegSetValueExW(key, L"Active", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), 4);
    // Eight characters and the ending zero, two bytes each, make 18.
    RegSetValueExW(key, L"Dictionary", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"C:\\u.dic"), 18);
    RegCloseKey(key);
    // The expected bytes hold only for this code page, so under another one the test stops here
    // and not at a puzzling text comparison.
    ASSERT_EQ(GetACP(), 1251u);
    const std::vector<Entry> entries = WalkUserDictionaries(v8.get(), &last);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "\xd1\xeb\xee\xe2\xe0"); // "Слова" in code page 1251
    EXPECT_EQ(entries[0].path, "C:\\u.dic");
}

// The list of names comes from the product's key, the dictionaries from the version's Spelling
// key. Law has a key but is not named, so its flag is 0; Medicine has both, so 1; Other is named
// without a key and does not appear.
TEST_F(RegVelt, SupplementDictionariesAreSwitchedOnByName) {
    const std::string list = "SOFTWARE\\Tervalonic\\Velt\\10.0\\Proofing Tools\\Spelling\\1049";
    SetString(HKEY_LOCAL_MACHINE, (list + "\\Medicine").c_str(), "Dictionary", "C:\\med.dic");
    SetString(HKEY_LOCAL_MACHINE, (list + "\\Law").c_str(), "Dictionary", "C:\\law.dic");
    SetString(HKEY_LOCAL_MACHINE,
              "SOFTWARE\\Tervalonic\\Velt\\10.0\\Products\\WINWORD\\11.0\\Spelling\\1049",
              "Supplement dictionaries", "Medicine;Other");
    std::unique_ptr<CRegVELT10> v10(CreateRegVELT10(1049));
    char text[260];
    EXPECT_EQ(v10->GetSupplementDictionaries(text), 0);
    EXPECT_STREQ(text, "Medicine;Other");
    std::vector<std::pair<std::string, uint32_t>> seen;
    for (int index = 0;; ++index) {
        char name[260];
        // The path pointer stays null: a caller that needs just the name may leave it out.
        RegDictionaryEntry entry{};
        entry.name = name;
        if (v10->EnumSupplementDictionaries(index, &entry) != 0) break;
        seen.emplace_back(name, entry.flags);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint32_t>>{{"Law", 0}, {"Medicine", 1}}));
}

// The switch is found by the host, version and language of the given object, and kind 3 is called
// "Hyphenate" in this tree.
TEST_F(RegVelt, ReadsTheOlderProductsPerUserSwitch) {
    std::unique_ptr<CRegVELT8> v8(CreateRegVELT8(65001));
    SetDword(HKEY_CURRENT_USER, "SOFTWARE\\Tervalonic\\Wordvane\\WINWORD\\11.0\\Hyphenate\\65001",
             "Active", 1);
    BYTE data[260] = {};
    EXPECT_EQ(ReadHostActiveFlag(v8.get(), 3, data), 1);
    EXPECT_EQ(data[0], 1);
    // A kind without a key, kind 5 and a null object all answer 0, so the return value does not
    // say which it was.
    EXPECT_EQ(ReadHostActiveFlag(v8.get(), 0, data), 0);
    EXPECT_EQ(ReadHostActiveFlag(v8.get(), 5, data), 0);
    EXPECT_EQ(ReadHostActiveFlag(nullptr, 3, data), 0);
}

} // namespace
