// Finding Office's own tool file: through the qualified lookup seam (2007, 2010, English only),
// through the installer's component records, past an excluded path, and from the shared key.
#include "hosts/hostlink/win32/officemodules.h"

#include "hosts/hostlink/tests/support/hostregistry.h"

#include <cstring>
#include <string>

namespace hostlink {
namespace {

using hostlinktest::SetString;

std::string g_asked;

UINT WINAPI FakeLookup(const char* category, const char* qualifier, DWORD installMode, char* path,
                       DWORD* pathLength) {
    g_asked += std::string(category) + " " + qualifier + " " + std::to_string(installMode) + ";";
    if (std::strcmp(category, "{86268A80-AA82-49A2-9A18-00DA27D3E053}") != 0) return 1;
    const char* found = "C:\\Office14\\MSSP7EN.DLL";
    std::strcpy(path, found);
    *pathLength = static_cast<DWORD>(std::strlen(found));
    return 0;
}

class OfficeModules : public hostlinktest::HostRegistryTest {
protected:
    void SetUp() override {
        HostRegistryTest::SetUp();
        SeedSuite(7); // from 7 on every Office version is looked at; 6 looks at Office 2000 only
        for (const char* product :
             {"{00000419-78E1-11D2-B60F-006097C998E7}", "{00000409-78E1-11D2-B60F-006097C998E7}"}) {
            const std::string key =
                std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + product;
            hostlinktest::MakeKey(HKEY_LOCAL_MACHINE, key.c_str());
        }
        SetQualifiedLookupForTesting(FakeLookup);
        g_asked.clear();
    }
    void TearDown() override {
        SetQualifiedLookupForTesting(nullptr);
        HostRegistryTest::TearDown();
    }
    struct Found {
        int language;
        std::string path;
        uint32_t length;
    };
    static Found Find(int kind, int language, int what, const char* exclusion) {
        char out[kPathSize];
        uint32_t length = sizeof out;
        const int answer =
            GetOriginalDictOrEngineModule(kind, language, out, &length, what, 1, exclusion);
        return {answer, answer ? out : "", length};
    }
};

TEST_F(OfficeModules, EnglishComesFromTheQualifiedLookupOfOffice2010) {
    const Found found = Find(0, 1033, 0, nullptr);
    EXPECT_EQ(found.language, 1033);
    EXPECT_EQ(found.path, "C:\\Office14\\MSSP7EN.DLL");
    EXPECT_EQ(found.length, found.path.size());
    EXPECT_EQ(g_asked, "{86268A80-AA82-49A2-9A18-00DA27D3E053} 1033\\Normal 4294967295;");
}

TEST_F(OfficeModules, RussianComesFromTheComponentsThenTheSharedKey) {
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Components\\"
                      "926383E6C50A778428907699D9D70EAD";
    // Named and made so that both sorted and creation order give the suite's value first.
    SetString(HKEY_LOCAL_MACHINE, key, "9040000000063D11C8EF10054038389C", "C?\\Velt\\ours.dll");
    SetString(HKEY_LOCAL_MACHINE, key, "9140000000063D11C8EF10054038389C",
              "C?\\Office\\MSSP3RU.DLL");
    EXPECT_EQ(Find(0, 1049, 0, nullptr).path, "C:\\Velt\\ours.dll");
    // The suite's own path excluded: Office's is found.
    EXPECT_EQ(Find(0, 1049, 0, "\\velt\\").path, "C:\\Office\\MSSP3RU.DLL");
    EXPECT_EQ(g_asked, ""); // the lookups are English only
    // Thesaurus has no component seeded: the shared key's "Normal" entry answers.
    SetString(HKEY_LOCAL_MACHINE,
              "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Thesaurus\\1049\\Normal",
              "Dictionary", "C:\\Office\\MSTH3RU.LEX");
    const Found shared = Find(2, 1049, 1, nullptr);
    EXPECT_EQ(shared.language, 1049);
    EXPECT_EQ(shared.path, "C:\\Office\\MSTH3RU.LEX");
    EXPECT_EQ(Find(2, 1049, 0, nullptr).language, 0); // no "Engine" there
    EXPECT_EQ(Find(1, 1058, 0, nullptr).length, 0u);
}

TEST_F(OfficeModules, EnglishDataFilesAnswerZeroWithTheLength) {
    char out[kPathSize];
    uint32_t length = sizeof out;
    EXPECT_EQ(GetEngNLSModules(nullptr, out, &length, 1), 0);
    EXPECT_EQ(length, sizeof out); // not found: left as it was
    EXPECT_EQ(g_asked, "{EDFEF10A-28C8-49B2-8085-A22C9179ACBB} ProofLexFile\\1033 4294967295;");
}

} // namespace
} // namespace hostlink
