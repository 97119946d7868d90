// lexhost.exe from outside, as the viewer meets it: the registration switches and their keys,
// activation through COM's local server, calls through the vtable and IDispatch across the
// process boundary, and the program's end after its last client has gone.
#include <windows.h>

#include <initguid.h>
#include <oleauto.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/lexhostprocess.h"
#include "lexhost_h.h"
#include "testsupport/sectionfixture.h"

namespace {

using namespace lexhost_test;
using velt::test::DocsLine;

// Relative to a classes root, so the same checks serve HKEY_CLASSES_ROOT and the user's own
// Software\Classes.
constexpr wchar_t kClassKey[] = L"CLSID\\{D04C59B4-7834-47D7-B824-91E0478F94F0}";

// The default (or named) text value of the key under the root; "<none>" when missing.
std::wstring Value(HKEY root, const std::wstring& key, const wchar_t* name = nullptr) {
    wchar_t value[1024];
    DWORD bytes = sizeof value;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &bytes) !=
        ERROR_SUCCESS)
        return L"<none>";
    return value;
}

bool KeyExists(HKEY root, const std::wstring& key) {
    HKEY opened = nullptr;
    // Any failure to open counts as a missing key, denied access included.
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

// True while a process of lexhost.exe runs.
bool LexhostRuns() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    bool found = false;
    // Compares the bare file name without regard to case, so a lexhost.exe started from any
    // directory counts as running.
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szExeFile, L"lexhost.exe") == 0;
    CloseHandle(snapshot);
    return found;
}

// True when no lexhost.exe runs any more within the milliseconds.
bool EndsWithin(DWORD milliseconds) {
    // Looks every half second and once more after the last sleep: 20000 gives 40 looks in the loop
    // and a 41st at the end. It returns as soon as the process is gone, so a wide bound costs time
    // only on failure.
    for (DWORD waited = 0; waited < milliseconds; waited += 500) {
        if (!LexhostRuns()) return true;
        Sleep(500);
    }
    return !LexhostRuns();
}

// Holds for either root: the machine-wide and the per-user switch must write the same keys and
// values.
void ExpectClassKeys(HKEY root) {
    const std::wstring key = kClassKey;
    EXPECT_EQ(Value(root, key), L"CDictionariesServer Object");
    EXPECT_EQ(Value(root, key, L"AppID"), L"{98674B37-A311-4318-9AEF-C1203CC9AA0D}");
    EXPECT_EQ(Value(root, key + L"\\ProgID"), L"lexhost.DictionariesServer.1");
    EXPECT_EQ(Value(root, key + L"\\VersionIndependentProgID"), L"lexhost.DictionariesServer");
    EXPECT_TRUE(KeyExists(root, key + L"\\Programmable"));
    // The path is expected in quotes, so that a directory with spaces in its name still reads as
    // one program path.
    EXPECT_EQ(Value(root, key + L"\\LocalServer32"), L"\"" + LexhostPath() + L"\"");
    EXPECT_EQ(Value(root, key + L"\\LocalServer32", L"ThreadingModel"), L"apartment");
    EXPECT_EQ(Value(root, key + L"\\TypeLib"), L"{98674B37-A311-4318-9AEF-C1203CC9AA0D}");
    EXPECT_EQ(Value(root, L"AppID\\{98674B37-A311-4318-9AEF-C1203CC9AA0D}"), L"lexhost");
    EXPECT_EQ(Value(root, L"AppID\\lexhost.EXE", L"AppID"),
              L"{98674B37-A311-4318-9AEF-C1203CC9AA0D}");
    // The way back from the names: the versioned name leads to the class, and the name without a
    // version leads to the versioned one through CurVer.
    EXPECT_EQ(Value(root, L"lexhost.DictionariesServer.1\\CLSID"),
              L"{D04C59B4-7834-47D7-B824-91E0478F94F0}");
    EXPECT_EQ(Value(root, L"lexhost.DictionariesServer\\CurVer"), L"lexhost.DictionariesServer.1");
}

void ExpectNoClassKeys(HKEY root) {
    for (const wchar_t* key :
         {kClassKey, L"AppID\\lexhost.EXE", L"lexhost.DictionariesServer",
          L"lexhost.DictionariesServer.1", L"AppID\\{98674B37-A311-4318-9AEF-C1203CC9AA0D}"}) {
        // Names the key in a failure message, since all five share one expectation.
        SCOPED_TRACE(::testing::Message() << key);
        EXPECT_FALSE(KeyExists(root, key));
    }
    // Removing a shared parent key would take the other classes registered under this root with
    // it.
    EXPECT_TRUE(KeyExists(root, L"CLSID")); // the containers stay
    EXPECT_TRUE(KeyExists(root, L"AppID"));
}

TEST(LexhostSwitches, RegisterAndUnregisterMachineWideAndPerUser) {
    const std::wstring library = L"TypeLib\\{98674B37-A311-4318-9AEF-C1203CC9AA0D}\\1.0";
    // The four switches between them use both prefixes, '-' and '/', and differ in case, so the
    // parsing of switches is tested along with the registry work.
    ASSERT_EQ(RunSwitch(L"-regserver"), S_OK);
    ExpectClassKeys(HKEY_CLASSES_ROOT);
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, library));
    ASSERT_EQ(RunSwitch(L"/UnregServer"), S_OK);
    ExpectNoClassKeys(HKEY_CLASSES_ROOT);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, library));

    HKEY user = nullptr;
    // Creates the key when a fresh profile lacks it, and otherwise just opens it. The user's keys
    // are read here directly because HKEY_CLASSES_ROOT shows a merged view of machine and user.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0, KEY_READ,
                              nullptr, &user, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RunSwitch(L"/RegServerPerUser"), S_OK);
    ExpectClassKeys(user);
    ASSERT_EQ(RunSwitch(L"/UnregServerPerUser"), S_OK);
    ExpectNoClassKeys(user);
    RegCloseKey(user);
}

class LocalServer : public ::testing::Test {
protected:
    // Runs once before the suite's first test, as the switch test above ends with the class
    // unregistered. The registration is left in place afterwards.
    static void SetUpTestSuite() { ASSERT_EQ(RunSwitch(L"/RegServer"), S_OK); }
    // Each test enters its own single-threaded apartment, so interface pointers must be released
    // before TearDown leaves it.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
    velt::test::ScratchDir scratch_;
};

// A dictionary with one article of лес and a picture of the size.
std::string SaveDictionary(velt::test::ScratchDir& scratch, size_t pictureSize,
                           const std::string& name) {
    velt::test::SectionFixture f;
    const int32_t forest = f.AddArticle({DocsLine("лес"), DocsLine("деревья", {}, 4)});
    f.AddHeadword("лес", {1, 0, 0}, "лес", {forest});
    f.titles = {"лес"};
    // The pattern starts 1, 38, 75, 112, 149, 186: in the sizes used here the bytes differ from
    // each other and from zero, so a shifted or lost byte shows, and the closing zero cannot be
    // mistaken for picture data.
    velt::test::Bytes picture(pictureSize);
    for (size_t i = 0; i < pictureSize; ++i)
        picture[i] = static_cast<uint8_t>(i * 37 + 1);
    f.image = picture;
    return f.Save(scratch, name);
}

TEST_F(LocalServer, ActivationStartsTheServerWhichAnswersAndEndsAfterTheLastRelease) {
    IDictionariesServer* server = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_IDictionariesServer, reinterpret_cast<void**>(&server)),
              S_OK);
    EXPECT_TRUE(LexhostRuns());
    // Any foreign IUnknown would do as the outer object; this one is at hand. The refused call
    // hands out no pointer, so there is nothing to release.
    IUnknown* outer = reinterpret_cast<IUnknown*>(server);
    IUnknown* aggregated = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_DictionariesServer, outer, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&aggregated)),
              CLASS_E_NOAGGREGATION);

    // One odd and one even size, because a BSTR travels in 16-bit characters and the closing zero
    // makes the byte counts 6 and 7.
    for (const size_t size : {size_t{5}, size_t{6}}) {
        SCOPED_TRACE(size);
        // The size in the name gives each round a file of its own, so the second round does not
        // meet the dictionary the first one opened.
        const std::string path =
            Windows(SaveDictionary(scratch_, size, "pic" + std::to_string(size) + ".lex"));
        BSTR bstrPath = SysAllocString(Wide(path).c_str());
        // Starting from -1 shows whether the calls really wrote their outputs.
        LONG index = -1, found = -1;
        ASSERT_EQ(server->OpenDictionary(bstrPath, &index), S_OK);
        SysFreeString(bstrPath);
        BSTR text = SysAllocString(L"\x043B\x0435\x0441"); // лес
        ASSERT_EQ(server->SearchPhrase(index, text, 0, &found), S_OK);
        SysFreeString(text);
        EXPECT_EQ(found, 1);
        BSTR xml = nullptr;
        ASSERT_EQ(server->GetXMLSearchResult(0, &xml), S_OK);
        ASSERT_NE(xml, nullptr);
        // Looks for the one element that shows the headword and its match, and leaves the rest of
        // the document free to change.
        EXPECT_NE(std::wstring(xml).find(L"<synonym text=\"\x043B\x0435\x0441\" match=\"1\"/>"),
                  std::wstring::npos);
        SysFreeString(xml);
        // The picture's bytes arrive whole through the marshaller.
        LONG room = 1024;
        BSTR picture = nullptr;
        ASSERT_EQ(server->GetDictionaryImage(index, &picture, &room), S_OK);
        EXPECT_EQ(room, static_cast<LONG>(size));
        ASSERT_NE(picture, nullptr);
        // Wine's marshaller carries a byte-length BSTR in whole characters: an odd length
        // arrives one zero byte longer.
        ASSERT_GE(SysStringByteLen(picture), size + 1);
        // Size 5 allows exactly 6 bytes; size 6 allows 7 or 8, as (6 + 2) / 2 * 2 = 8.
        ASSERT_LE(SysStringByteLen(picture), (size + 2) / 2 * 2);
        const auto* bytes = reinterpret_cast<const uint8_t*>(picture);
        for (size_t i = 0; i < size; ++i)
            EXPECT_EQ(bytes[i], static_cast<uint8_t>(i * 37 + 1)) << i;
        EXPECT_EQ(bytes[size], 0);
        SysFreeString(picture);
    }
    // A bare argument error answers across the process too.
    LONG found = 0;
    // The null string and the failure code both have to survive the marshaller.
    EXPECT_EQ(server->SearchPhrase(-1, nullptr, 0, &found), E_INVALIDARG);

    // Through IDispatch by name, as a script client.
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(server->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(L"CloseAllDictionaries");
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    // A client may store the number and not the name, so renumbering the interface's methods would
    // break it.
    EXPECT_EQ(id, 9);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                               nullptr, nullptr),
              S_OK);
    dispatch->Release();
    IProvideClassInfo* classInfo = nullptr;
    ASSERT_EQ(server->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&classInfo)),
              S_OK);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(classInfo->GetClassInfo(&info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    // The class itself must be described, not one of its interfaces, hence the comparison with the
    // CLSID.
    EXPECT_TRUE(IsEqualGUID(attributes->guid, CLSID_DictionariesServer));
    // The attributes belong to the type information that lent them, so they go back before it is
    // released.
    info->ReleaseTypeAttr(attributes);
    info->Release();
    classInfo->Release();

    // Held, the server keeps running; released, it ends by itself (wide bounds: a behaviour).
    Sleep(3000);
    EXPECT_TRUE(LexhostRuns());
    // The other interfaces are released by now, so this is the last reference. One forgotten above
    // would keep the program running and fail the wait below.
    server->Release();
    EXPECT_TRUE(EndsWithin(20000));
}

// The second client: this program run again, given a path the first client opened and the
// index it got (skipped when not started so).
TEST_F(LocalServer, SecondClientSeesTheFirstClientsTable) {
    const char* path = std::getenv("VELT_LEXHOST_SHARED_PATH");
    const char* index = std::getenv("VELT_LEXHOST_SHARED_INDEX");
    // In an ordinary run of the whole program neither variable is set, and the test steps aside.
    if (!path || !index) GTEST_SKIP() << "run by TwoClientsShareOneObject";
    IDictionariesServer* server = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_IDictionariesServer, reinterpret_cast<void**>(&server)),
              S_OK);
    BSTR bstrPath = SysAllocString(Wide(path).c_str());
    LONG opened = -1;
    EXPECT_EQ(server->OpenDictionary(bstrPath, &opened), S_OK);
    // The index was numbered in the other client's calls, so equality means that both processes
    // reached the same table.
    EXPECT_EQ(opened, std::atol(index));
    SysFreeString(bstrPath);
    server->Release();
}

TEST_F(LocalServer, TwoClientsShareOneObject) {
    IDictionariesServer* server = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_IDictionariesServer, reinterpret_cast<void**>(&server)),
              S_OK);
    LONG index = -1;
    // Two files are opened and the second one's index is shared. A table made afresh for the child
    // would hold that file as its first, so the index could not agree by chance.
    for (const char* name : {"first.lex", "second.lex"}) {
        const std::string path = Windows(SaveDictionary(scratch_, 1, name));
        BSTR bstrPath = SysAllocString(Wide(path).c_str());
        ASSERT_EQ(server->OpenDictionary(bstrPath, &index), S_OK);
        SysFreeString(bstrPath);
        // Overwritten on each round, so it ends as the second path, the one that `index` belongs
        // to.
        SetEnvironmentVariableA("VELT_LEXHOST_SHARED_PATH", path.c_str());
    }
    SetEnvironmentVariableA("VELT_LEXHOST_SHARED_INDEX", std::to_string(index).c_str());
    wchar_t self[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    // GetModuleFileNameW answers 0 on failure and the full buffer size, MAX_PATH + 1, when it had
    // to cut the path; both are refused.
    ASSERT_TRUE(length > 0 && length <= MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_filter=LocalServer.SecondClientSeesTheFirstClientsTable";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    // The command line is passed as a writable buffer because CreateProcessW may change it. The
    // null environment lets the child inherit this process's, with the two variables set above.
    ASSERT_TRUE(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &child));
    // The child has its own copy by now; clearing them here keeps the second client's test skipped
    // if this process runs it again.
    SetEnvironmentVariableA("VELT_LEXHOST_SHARED_PATH", nullptr);
    SetEnvironmentVariableA("VELT_LEXHOST_SHARED_INDEX", nullptr);
    CloseHandle(child.hThread);
    // The first client's reference is held throughout the wait, so the server cannot end before
    // the child has asked it.
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(child.hProcess, &code));
    EXPECT_EQ(code, 0u); // the child's test passed: the same index
    CloseHandle(child.hProcess);
    // The child gave back its own reference, so this is the last one and the program must now end.
    server->Release();
    EXPECT_TRUE(EndsWithin(20000));
}

TEST_F(LocalServer, AProgramStartedByHandServesWithoutAPrefixedSwitch) {
    // «REGSERVER» is no switch: the program serves and, never used, keeps on.
    HANDLE serving = Start(L"REGSERVER -Embedding");
    ASSERT_NE(serving, nullptr);
    // Running into the timeout is the success here: after seven seconds without a client the
    // program must still be there.
    EXPECT_EQ(WaitForSingleObject(serving, 7000), static_cast<DWORD>(WAIT_TIMEOUT));
    // Its class object serves the next client; after that client it ends by itself.
    IDictionariesServer* server = nullptr;
    // Activation must find the class object of the program already running. Were a second one
    // started for this client, the first would go on waiting and fail the bounded wait below.
    ASSERT_EQ(CoCreateInstance(CLSID_DictionariesServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_IDictionariesServer, reinterpret_cast<void**>(&server)),
              S_OK);
    EXPECT_EQ(server->CloseAllDictionaries(), S_OK);
    server->Release();
    // Waits on the handle of the program started by hand, which proves that this very process
    // ended, where a search by name could not tell two apart.
    EXPECT_EQ(WaitForSingleObject(serving, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(serving, &code));
    EXPECT_EQ(code, 0u);
    // Held until here because the exit code is read through it after the process has ended.
    CloseHandle(serving);
}

} // namespace
