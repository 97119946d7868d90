// The locator, the loaded library and the option registry under Wine, with HKEY_LOCAL_MACHINE
// keys the tests write and remove: the five rows, the hyphenator retry, values that are not
// usable paths, safe loading (full paths only, dependencies from the library's own folder),
// the binder, and the writer's rights and access lists.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/locator/binder.h"
#include "engines/locator/locator.h"
#include "engines/locator/api/sysregistry.h"
#include "engines/locator/api/syslibrary.h"

namespace {

// Runs the lookup, the library loader, the binder and the option registry against real registry
// keys and real modules, so it needs the right to write below HKEY_LOCAL_MACHINE. Tests store
// values with SetText or SetValue, call the code, compare the answers and clear up with Remove;
// the Registry fixture does the clearing for its own tests. Keys, loaded modules, the current
// folder, PATH and the entry filter are shared by the process or the machine, so tests put back
// what they change and must not run at the same time on the same keys.
constexpr char kProofing[] = "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\";
constexpr char kSuite[] = "SOFTWARE\\Tervalonic\\";
constexpr char kTestKey[] = "SOFTWARE\\Tervalonic\\VeltLocatorTest";

// "/a/b" becomes "Z:\a\b", as Wine maps drive Z: to the root of the file system by default. A path
// without a leading slash only has its slashes turned.
std::string WindowsPath(const std::string& path) {
    std::string out = path[0] == '/' ? "Z:" : "";
    for (char c : path)
        out += c == '/' ? '\\' : c;
    return out;
}
const std::string kFakes = WindowsPath(VELT_FAKE_DIR);

// The size is stored exactly as given, which lets tests leave out a terminator on purpose. A
// failed ASSERT returns from this helper only; the calling test goes on.
void SetValue(const std::string& key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(k);
}
void SetText(const std::string& key, const char* name, const std::string& text,
             DWORD type = REG_SZ) {
    // The extra byte is the terminator, so an empty text is stored as one zero byte and not as an
    // empty value.
    SetValue(key, name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
}
// Subkeys first, one by one, each opened to everyone before: Wine's RegDeleteTree gives up on
// keys with lists of their own, and a key with a null list cannot even be opened there.
void Remove(const std::string& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, WRITE_DAC, &k) == ERROR_SUCCESS) {
        PSECURITY_DESCRIPTOR sd = nullptr;
        // The list allows everyone full access to the key. It must be in place before the next
        // open, because rights are checked when a handle is opened.
        if (ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                 &sd, nullptr)) {
            (void)RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, sd); // best effort
            LocalFree(sd);
        }
        RegCloseKey(k);
    }
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
        // Names are collected before anything is deleted, since removing a subkey during the
        // enumeration would shift the indexes of the rest.
        std::vector<std::string> children;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // Reset on each turn because the call replaces the capacity with the length of the
            // name it found.
            DWORD size = sizeof name;
            if (RegEnumKeyExA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            children.push_back(name);
        }
        RegCloseKey(k);
        for (const std::string& child : children)
            Remove(key + "\\" + child);
    }
    (void)RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()); // absent already is fine
}

struct Located {
    tagVELTErrorCode code;
    std::string engine, dictionary;
};
Located Locate(VELT_IID kind, uint16_t langId) {
    // The buffers start as "x" so that an empty result proves that the lookup cleared them and did
    // not merely leave them alone.
    char engine[260] = "x", dictionary[260] = "x";
    tagVELTErrorCode code = LocateComponent(kind, langId, engine, dictionary);
    return {code, engine, dictionary};
}

// Language 0x19 is the bare primary language of 0x0419, which is 1049 in decimal, so both must
// reach the same key. Kinds 102, 103 and 104 share one row as well.
TEST(Locator, ReadsTheRowOfTheKind) {
    const struct {
        VELT_IID kind;
        uint16_t langId;
        std::string key;
    } cases[] = {
        {200, 0x0419, std::string(kProofing) + "Spelling\\1049\\Normal"},
        {201, 0x19, std::string(kProofing) + "Spelling\\1049\\Normal"},
        {321, 1058, std::string(kProofing) + "Grammar\\1058\\Normal"},
        {103, 1049, std::string(kSuite) + "Teach\\1049"},
        {102, 1049, std::string(kSuite) + "Teach\\1049"},
        {104, 1049, std::string(kSuite) + "Teach\\1049"},
        {603, 1049, std::string(kSuite) + "Morph\\1049"},
        {301, 1031, std::string(kProofing) + "Hyphenation\\1031\\Normal"},
    };
    // Each key is removed before the next case is written, so a case cannot pass on values left by
    // the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SetText(c.key, "Engine", "C:\\e.dll");
        // Stored as REG_EXPAND_SZ to show that this type is accepted as a path too. The text holds
        // no variables, so expansion is not tested here.
        SetText(c.key, "Dictionary", "C:\\d.lex", REG_EXPAND_SZ);
        Located got = Locate(c.kind, c.langId);
        EXPECT_EQ(got.code, VELT_OK);
        EXPECT_EQ(got.engine, "C:\\e.dll");
        EXPECT_EQ(got.dictionary, "C:\\d.lex");
        Remove(c.key);
    }
}

TEST(Locator, RefusesLanguagesAndKindsItDoesNotKnow) {
    // The low ten bits of 0x400 are zero, so it names a sublanguage without a language and must be
    // refused like 0.
    for (uint16_t langId : {uint16_t{0xFFFF}, uint16_t{0}, uint16_t{0x400}}) {
        Located got = Locate(200, langId);
        EXPECT_EQ(got.code, VELT_E_LANGUAGE) << langId;
        EXPECT_EQ(got.engine, "");
    }
    // The language is a valid one here, so the refusal can only come from the kind.
    EXPECT_EQ(Locate(2, 1049).code, VELT_E_NO_INTERFACE);
}

TEST(Locator, TriesHyphenateAfterHyphenation) {
    const std::string hyphenation = std::string(kProofing) + "Hyphenation\\1063\\Normal";
    const std::string hyphenate = std::string(kProofing) + "Hyphenate\\1063\\Normal";
    // Anything left under the first name would be found before the second and hide the fallback.
    Remove(hyphenation);
    SetText(hyphenate, "Engine", "C:\\old.dll");
    SetText(hyphenate, "Dictionary", "C:\\old.lex");
    Located got = Locate(300, 1063);
    EXPECT_EQ(got.code, VELT_OK);
    EXPECT_EQ(got.engine, "C:\\old.dll");

    // The second key is still complete at this point, so a lookup that went on to it would answer
    // VELT_OK.
    SetText(hyphenation, "Engine", "C:\\new.dll");
    EXPECT_EQ(Locate(300, 1063).code, VELT_E_NOT_INSTALLED)
        << "an Engine without a Dictionary ends the search";
    Remove(hyphenation);
    Remove(hyphenate);
    EXPECT_EQ(Locate(300, 1063).code, VELT_E_NOT_INSTALLED);
}

TEST(Locator, TakesOnlyTextThatFitsAsAPath) {
    const std::string key = std::string(kProofing) + "Spelling\\1063\\Normal";
    // The dictionary stays valid throughout, so each refusal below comes from the Engine value
    // alone.
    SetText(key, "Dictionary", "C:\\d.lex");
    DWORD number = 5;
    SetValue(key, "Engine", REG_DWORD, &number, sizeof number);
    EXPECT_EQ(Locate(200, 1063).code, VELT_E_NOT_INSTALLED) << "REG_DWORD";
    const std::string full(260, 'a'); // no room for a terminator
    SetValue(key, "Engine", REG_SZ, full.data(), 260);
    EXPECT_EQ(Locate(200, 1063).code, VELT_E_NOT_INSTALLED);
    // With its terminator this text takes exactly 260 bytes, the size of the buffers in Locate, so
    // 259 characters is the longest path that passes.
    SetValue(key, "Engine", REG_SZ, full.data(), 259); // unterminated, but a terminator fits
    Located got = Locate(200, 1063);
    EXPECT_EQ(got.code, VELT_OK);
    EXPECT_EQ(got.engine, std::string(259, 'a'));
    Remove(key);
    EXPECT_EQ(Locate(200, 1063).code, VELT_E_NOT_INSTALLED);
}

// ---- the loaded library ----

TEST(Library, LoadsOnlyFullPaths) {
    // A fake beside the test program and in the current folder: a bare name must not find it.
    char exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
    std::string beside = exe;
    // Keeps the last backslash and replaces what follows it: "Z:\t\test.exe" gives
    // "Z:\t\fake_classic.dll".
    beside = beside.substr(0, beside.rfind('\\') + 1) + "fake_classic.dll";
    ASSERT_TRUE(CopyFileA((kFakes + "\\fake_classic.dll").c_str(), beside.c_str(), FALSE));
    // The last name has 3 + 257 = 260 characters, which leaves no room for a terminator in 260
    // bytes, so it fails for its length before it can count as missing.
    const struct {
        std::string name;
        tagVELTErrorCode code;
    } cases[] = {{"fake_classic.dll", VELT_E_NOT_FOUND},
                 {".\\fake_classic.dll", VELT_E_NOT_FOUND},
                 {"fake_classic", VELT_E_NOT_FOUND},
                 {kFakes + "\\missing.dll", VELT_E_NOT_FOUND},
                 {"C:\\" + std::string(257, 'a'), VELT_E_TOO_LONG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null start value shows that a failed call clears the output. The pointer is
        // compared but never followed.
        CSYS_ILibrary* library = reinterpret_cast<CSYS_ILibrary*>(1);
        EXPECT_EQ(CreateLibrary(nullptr, &library, c.name.c_str()), c.code);
        EXPECT_EQ(library, nullptr);
        // GetModuleHandleA finds only modules that are already loaded, so the check itself cannot
        // bring the library in.
        EXPECT_EQ(GetModuleHandleA("fake_classic.dll"), nullptr) << "never loaded";
    }
    DeleteFileA(beside.c_str());
}

TEST(Library, DependenciesComeFromTheLibrarysFolder) {
    const std::string dep = kFakes + "\\depdir\\fake_dep.dll";
    // This is the control: the same file must fail with a plain load, or the success below would
    // say nothing about how CreateLibrary searches.
    HMODULE plain = LoadLibraryA(dep.c_str());
    EXPECT_EQ(plain, nullptr) << "the standard search does not look beside the library";
    if (plain) FreeLibrary(plain);

    CSYS_ILibrary* library = nullptr;
    ASSERT_EQ(CreateLibrary(nullptr, &library, dep.c_str()), VELT_OK);
    void* out = reinterpret_cast<void*>(1);
    // The expected sum is 1191. It is no error code of the binder, so receiving it shows that the
    // factory was called with this kind and language and that its answer was passed through.
    EXPECT_EQ(BindComponentFactory(nullptr, 100, &out, 1049, 0, 0, library), 100 + 1049 + 42)
        << "the factory's answer comes back unchanged";
    EXPECT_EQ(out, nullptr);
    (void)ReleaseAndClear(&library);
    // Holds only if releasing the last reference also unloads the module.
    EXPECT_EQ(GetModuleHandleA("fake_dep.dll"), nullptr);
}

// A library away from its dependency does not find it in the current folder (nor in PATH).
TEST(Library, DependenciesNeverComeFromTheCurrentFolderOrPath) {
    char tempRoot[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(MAX_PATH, tempRoot), 0u);
    // GetTempPathA returns a path that ends in a backslash, so the folder name can follow
    // directly.
    const std::string alone = std::string(tempRoot) + "velt_alone_dep";
    CreateDirectoryA(alone.c_str(), nullptr);
    const std::string copy = alone + "\\fake_dep.dll";
    // Only this one file is copied. The folder holds nothing else the loader could use, and a
    // dependency would have to come from elsewhere.
    ASSERT_TRUE(CopyFileA((kFakes + "\\depdir\\fake_dep.dll").c_str(), copy.c_str(), FALSE));
    char before[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, before), 0u);
    const std::string depdir = kFakes + "\\depdir";
    char path[32767] = {};
    const DWORD pathLength = GetEnvironmentVariableA("PATH", path, sizeof path);
    // Each round opens one of the two places and both are restored at its end, so the PATH round
    // gets no help from the current folder.
    for (const bool viaPath : {false, true}) {
        SCOPED_TRACE(viaPath ? "PATH" : "current folder");
        if (viaPath) {
            ASSERT_TRUE(SetEnvironmentVariableA("PATH", (depdir + ";" + path).c_str()));
        } else {
            ASSERT_TRUE(SetCurrentDirectoryA(depdir.c_str()));
        }
        CSYS_ILibrary* library = reinterpret_cast<CSYS_ILibrary*>(1);
        EXPECT_NE(CreateLibrary(nullptr, &library, copy.c_str()), VELT_OK);
        EXPECT_EQ(library, nullptr);
        // If the load succeeds against expectation, the module must go, or it would still be in
        // memory for the next round and the final check.
        if (library) (void)ReleaseAndClear(&library);
        SetCurrentDirectoryA(before);
        // A length of 0 is taken as PATH not being set; passing null then removes the variable
        // again instead of leaving an empty one.
        SetEnvironmentVariableA("PATH", pathLength ? path : nullptr);
    }
    EXPECT_EQ(GetModuleHandleA("fake_base.dll"), nullptr);
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(alone.c_str());
}

TEST(Library, BinderNeedsTheFactory) {
    CSYS_ILibrary* library = nullptr;
    ASSERT_EQ(CreateLibrary(nullptr, &library, (kFakes + "\\fake_classic.dll").c_str()), VELT_OK);
    void* out = nullptr;
    // The load succeeded and other exports resolve below, so this code comes from the binder and
    // not from a broken library.
    EXPECT_EQ(BindComponentFactory(nullptr, 300, &out, 1049, 0, 0, library), VELT_E_NOT_AVAILABLE);
    EXPECT_NE(library->GetProc("HyphVer"), nullptr);
    EXPECT_EQ(library->GetProc("NoSuchExport"), nullptr);
    (void)ReleaseAndClear(&library);
}

TEST(Library, AWrappedModuleIsFreedOnlyWhenOwned) {
    HMODULE module = LoadLibraryA((kFakes + "\\fake_session.dll").c_str());
    ASSERT_NE(module, nullptr);
    CSYS_ILibrary* library = nullptr;
    // The final 0 leaves the module with the caller, so releasing the wrapper must not unload it.
    ASSERT_EQ(CreateLibraryFromHandle(nullptr, &library, module, 0), VELT_OK);
    EXPECT_EQ(library->GetHandle(), static_cast<VeltModule>(module));
    EXPECT_NE(library->GetProc("HyphenatorCheck"), nullptr);
    (void)ReleaseAndClear(&library);
    EXPECT_EQ(GetModuleHandleA("fake_session.dll"), module);
    // Gives back the reference that LoadLibraryA took at the start of the test.
    FreeLibrary(module);
    EXPECT_EQ(CreateLibraryFromHandle(nullptr, &library, nullptr, 0), VELT_E_BAD_ARGUMENT);
    EXPECT_EQ(library, nullptr);
}

// ---- the option registry ----

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an interrupted run may have left. Creating the registry object writes
        // nothing, so each test starts without the key.
        Remove(kTestKey);
        ASSERT_EQ(CreateRegistry(nullptr, &registry, nullptr, kTestKey), VELT_OK);
    }
    // Runs even after a failed ASSERT in the test body, so the key goes in that case too.
    void TearDown() override {
        (void)ReleaseAndClear(&registry);
        Remove(kTestKey);
    }
    CSYS_IRegistry* registry = nullptr;
};

TEST_F(Registry, NumLexFallsBackToTheDefault) {
    // Here the whole key is missing, not just the value.
    EXPECT_EQ(registry->GetNumLex(7), 7u) << "missing";
    SetText(kTestKey, "NumLex", "");
    EXPECT_EQ(registry->GetNumLex(7), 7u) << "empty";
    DWORD number = 12;
    SetValue(kTestKey, "NumLex", REG_DWORD, &number, sizeof number);
    EXPECT_EQ(registry->GetNumLex(7), 7u) << "not REG_SZ";
    // Replaces the number stored above with the text "12", type included. The last check therefore
    // cannot be met by the default of 7.
    EXPECT_EQ(registry->SetNumLex(12), 0u);
    EXPECT_EQ(registry->GetNumLex(7), 12u);
}

TEST_F(Registry, UserLexValuesAreNamedByIndex) {
    EXPECT_EQ(registry->SetUserLex(0, "C:\\u.lex"), 0u);
    char text[64];
    DWORD size = sizeof text, type = 0;
    // Reads past the class on purpose: a wrong name or type used by both SetUserLex and GetUserLex
    // would otherwise go unnoticed.
    ASSERT_EQ(
        RegGetValueA(HKEY_LOCAL_MACHINE, kTestKey, "UserLex0", RRF_RT_ANY, &type, text, &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(text, "C:\\u.lex");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    uint32_t n = sizeof text;
    EXPECT_EQ(registry->GetUserLex(0, text, &n), 0u);
    DWORD number = 3;
    SetValue(kTestKey, "UserLex1", REG_DWORD, &number, sizeof number);
    n = sizeof text;
    // The value exists as a number, yet 2 is ERROR_FILE_NOT_FOUND: a wrong type counts as missing.
    EXPECT_EQ(registry->GetUserLex(1, text, &n), 2u);
}

TEST_F(Registry, TextsEndInsideTheirBuffers) {
    char path[260];
    SetText(kTestKey, "Velt startup dir", "");
    // An empty value answers -1, while a missing one answers 2 below, so callers can tell them
    // apart.
    EXPECT_EQ(registry->GetStartupDir(path), -1);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(registry->GetDictionary(path), 2) << "missing";
    SetValue(kTestKey, "Dictionary", REG_SZ, "C:\\abc", 6); // no terminator stored
    EXPECT_EQ(registry->GetDictionary(path), 0);
    EXPECT_STREQ(path, "C:\\abc");
    // The six stored characters fit exactly but leave no room for a terminator, so the read must
    // fail instead of returning an open text.
    char small[6];
    uint32_t size = sizeof small;
    EXPECT_EQ(registry->QueryValue("Dictionary", small, &size, nullptr),
              static_cast<uint32_t>(ERROR_MORE_DATA));
    uint8_t flag = 9;
    EXPECT_EQ(registry->GetUnsupported(&flag), 0xFFFFFFFFu);
    EXPECT_EQ(flag, 0);
    CSYS_IRegistry* other = reinterpret_cast<CSYS_IRegistry*>(1);
    // The path is too long to be kept whole. The output is cleared before the length check, which
    // is why it is null afterwards.
    EXPECT_EQ(CreateRegistry(nullptr, &other, nullptr, std::string(260, 'k').c_str()),
              VELT_E_TOO_LONG);
    EXPECT_EQ(other, nullptr);
}

// ---- access lists of new keys ----

std::vector<std::string> AclEntries(const std::string& key) {
    // Returns each entry as its raw bytes, so comparing two results covers order, type, flags,
    // rights and account. Texts in parentheses mark the cases without a readable list.
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, READ_CONTROL, &k) != ERROR_SUCCESS)
        return {"(cannot open)"};
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::vector<std::string> out;
    if (GetSecurityInfo(k, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                        nullptr, &sd) != ERROR_SUCCESS)
        out.push_back("(no security)");
    else if (!dacl)
        out.push_back("(null list)");
    else
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            void* ace = nullptr;
            if (!GetAce(dacl, i, &ace)) continue;
            auto* header = static_cast<ACE_HEADER*>(ace);
            // The length is given because an entry contains zero bytes, at which a plain C string
            // would end.
            out.emplace_back(static_cast<const char*>(ace), header->AceSize);
        }
    if (sd) LocalFree(sd);
    RegCloseKey(k);
    return out;
}

// A key with exactly the entries of the SDDL list (not inherited by its subkeys).
void MakeKeyWithAcl(const std::string& key, const char* sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr));
    HKEY k = nullptr;
    // WRITE_DAC is all that replacing the list needs. The list is set in a second step, so it also
    // replaces that of a key that was there before.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, WRITE_DAC, nullptr,
                              &k, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(k, DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
    RegCloseKey(k);
    LocalFree(sd);
}

TEST_F(Registry, ANewKeyGetsItsParentsWholeList) {
    const std::string parent = std::string(kTestKey) + "\\Parent";
    // None of the three entries is marked for inheritance, so the child can only get them through
    // the copy made by RegWriteValue.
    MakeKeyWithAcl(parent, "D:P(A;;KA;;;BA)(A;;KR;;;WD)(A;;KA;;;SY)");
    const std::string child = parent + "\\Child";
    EXPECT_EQ(RegWriteValue(HKEY_LOCAL_MACHINE, child.c_str(), "v", REG_SZ, "x", 2), 0u);
    const std::vector<std::string> parentList = AclEntries(parent);
    ASSERT_EQ(parentList.size(), 3u);
    EXPECT_EQ(AclEntries(child), parentList);

    // An existing key keeps its own list.
    MakeKeyWithAcl(std::string(kTestKey) + "\\Own", "D:P(A;;KA;;;BA)(A;;KA;;;SY)");
    // Taken before the write, so the comparison shows that writing a value left the list as it
    // was.
    const std::vector<std::string> own = AclEntries(std::string(kTestKey) + "\\Own");
    EXPECT_EQ(RegWriteValue(HKEY_LOCAL_MACHINE, (std::string(kTestKey) + "\\Own").c_str(), "v",
                            REG_SZ, "x", 2),
              0u);
    EXPECT_EQ(AclEntries(std::string(kTestKey) + "\\Own"), own);
}

TEST_F(Registry, AFailedCopyGivesTheDefaultSecurityNeverANullList) {
    const std::string parent = std::string(kTestKey) + "\\Parent";
    MakeKeyWithAcl(parent, "D:P(A;;KA;;;BA)(A;;KR;;;WD)(A;;KA;;;SY)");
    // Entry 0 is accepted and entry 1 refused, so the copy fails when it already holds something.
    // That is the case in which a partial list could slip through.
    SetDaclCopyEntryFilter([](uint32_t index) { return index != 1; });
    const std::string child = parent + "\\Refused";
    EXPECT_EQ(RegWriteValue(HKEY_LOCAL_MACHINE, child.c_str(), "v", REG_SZ, "x", 2), 0u);
    // Reset straight after the call, before a failed ASSERT can leave the test with the filter
    // still set for later ones.
    SetDaclCopyEntryFilter(nullptr);
    std::vector<std::string> list = AclEntries(child);
    EXPECT_NE(list, AclEntries(parent)) << "not a part copy, not the parent's list";
    // Guards the access to list[0] below, which an empty list does not have.
    ASSERT_FALSE(list.empty());
    EXPECT_NE(list[0], "(null list)");

    const std::string open = std::string(kTestKey) + "\\NullList";
    // This SDDL text makes a null list, which grants everyone everything. CopyKeyDacl refuses to
    // copy it, so the child must come out with a real list.
    MakeKeyWithAcl(open, "D:NO_ACCESS_CONTROL");
    EXPECT_EQ(RegWriteValue(HKEY_LOCAL_MACHINE, (open + "\\Child").c_str(), "v", REG_SZ, "x", 2),
              0u);
    list = AclEntries(open + "\\Child");
    ASSERT_FALSE(list.empty());
    EXPECT_NE(list[0], "(null list)");
}

TEST_F(Registry, WritesUnderAKeyThatGrantsOnlyReadingAndSettingValues) {
    const std::string key = std::string(kTestKey) + "\\SetOnly";
    // Everyone may read, set values and delete the key; nobody may change its permissions.
    MakeKeyWithAcl(key, "D:P(A;;0x00030003;;;WD)");
    // The mask lacks the right to list subkeys that KEY_READ includes, so the key can look missing
    // to RegKeyExists. The write still works because it asks for KEY_SET_VALUE only and opens the
    // key that is there.
    EXPECT_EQ(RegWriteValue(HKEY_LOCAL_MACHINE, key.c_str(), "Option", REG_SZ, "on", 3), 0u);
    char text[8];
    DWORD size = sizeof text;
    EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "Option", RRF_RT_REG_SZ, nullptr, text,
                           &size),
              ERROR_SUCCESS);
    // Uses the DELETE right from the list directly, without the widening that Remove does first.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
}

} // namespace
