// syntaxer.dll as its host uses it: the records declared here as a host declares them, the
// library copied to a folder of its own and loaded by its full path, every export bound by name
// and by ordinal, and the host's order of calls over a grammar dictionary.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engines/grammar/tests/gram_fixture.h"
#include "testsupport/gramdictwriter.h"
#include "testsupport/scratch.h"

namespace {

#pragma pack(push, 1)
struct HostVersion {
    WORD values[5];
};
#pragma pack(pop)
struct HostChars {
    BYTE bytes[10];
};
struct HostSets {
    WORD builtin;
    WORD user;
    char* names;
};
static_assert(sizeof(HostSets) == 16 && sizeof(HostChars) == 10 && sizeof(HostVersion) == 10);

using VersionProc = WORD (*)(HostVersion*);
using InitProc = WORD (*)(WORD*, const HostChars*, HostSets*, void*);
using HandleProc = WORD (*)(WORD, void*);
using HandleOnlyProc = WORD (*)(WORD);
using OpenMdtProc = WORD (*)(WORD, const char*, WORD*, WORD, void*);
using SetProc = WORD (*)(WORD, WORD, void*);

std::string AnsiPath(const std::string& path) {
    std::string out;
    if (!path.empty() && path[0] == '/') out = "Z:";
    for (char c : path)
        out += c == '/' ? '\\' : c;
    return out;
}

struct Export {
    const char* name;
    int ordinal;
};
const Export kExports[] = {
    {"GramVersion", 2},        {"GramInit", 3},          {"GramTerminate", 4},
    {"GramCheck", 5},          {"GramFreeGrb", 6},       {"GramGetError", 7},
    {"GramIgnoreRule", 8},     {"GramExplainDlg", 9},    {"GramUseOptions", 10},
    {"GramOptionsDlg", 11},    {"GramWriteOptions", 12}, {"GramResetOptions", 13},
    {"GramInitStats", 14},     {"GramAddStats", 15},     {"GramStatsDlg", 16},
    {"GramOpenMdt", 17},       {"GramCloseMdt", 18},     {"GramOpenUdr", 19},
    {"GramCloseUdr", 20},      {"GramIsRuleIgnored", 21}, {"GramSaveRule", 22},
    {"GramStats", 23},         {"GramResetRule", 24},    {"GramGetErrorInformation", 26},
    {"GramInitEx", 27},
};

// The names in the library's export directory.
std::vector<std::string> ExportedNames(HMODULE module) {
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> out;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        out.emplace_back(reinterpret_cast<const char*>(base + names[i]));
    return out;
}

class SyntaxerHost : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path folder = scratch_.path() / "bin";
        std::filesystem::create_directories(folder);
        dll_ = (folder / "syntaxer.dll").string();
        std::filesystem::copy_file(VELT_SYNTAXER_PATH, dll_);
        module_ = LoadLibraryExA(AnsiPath(dll_).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    template <class Proc> Proc Bind(const char* name) {
        return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }

    velt::test::ScratchDir scratch_;
    std::string dll_;
    HMODULE module_ = nullptr;
};

TEST_F(SyntaxerHost, EveryExportByNameAndOrdinalAtOneAddressAndNoOther) {
    for (const Export& e : kExports) {
        FARPROC byName = GetProcAddress(module_, e.name);
        FARPROC byOrdinal = GetProcAddress(module_, MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name;
    }
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(25)), nullptr);
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(28)), nullptr);
    EXPECT_EQ(ExportedNames(module_).size(), 25u);
}

TEST_F(SyntaxerHost, TheHostsOrderOfCallsOverAGrammarDictionary) {
    const char* given = std::getenv("VELT_RUGRAM_LEX");
    std::string lex = AnsiPath(given && given[0] ? given : VELT_RUGRAM_LEX_DEFAULT);
    if (!std::filesystem::exists(lex)) {
        // The invented grammar dictionary stands in when rugram.lex is not built.
        lex = scratch_.file("rugram.lex");
        ASSERT_TRUE(velt::test::SaveBytes(lex, velt::gram::GrammarDictionary().Build()));
    }
    velt::test::GramDictWriter ukrainian = velt::gram::GrammarDictionary();
    ukrainian.langId = 1058;
    const std::string uaLex = scratch_.file("ua.lex");
    ASSERT_TRUE(velt::test::SaveBytes(uaLex, ukrainian.Build()));

    auto version = Bind<VersionProc>("GramVersion");
    auto init = Bind<InitProc>("GramInit");
    auto openMdt = Bind<OpenMdtProc>("GramOpenMdt");
    auto openUdr = Bind<HandleProc>("GramOpenUdr");
    auto useOptions = Bind<SetProc>("GramUseOptions");
    auto resetOptions = Bind<SetProc>("GramResetOptions");
    auto writeOptions = Bind<HandleProc>("GramWriteOptions");
    auto closeUdr = Bind<HandleOnlyProc>("GramCloseUdr");
    auto closeMdt = Bind<HandleOnlyProc>("GramCloseMdt");
    auto freeGrb = Bind<HandleProc>("GramFreeGrb");
    auto terminate = Bind<HandleProc>("GramTerminate");

    HostVersion info = {};
    ASSERT_EQ(version(&info), 0);
    EXPECT_EQ(info.values[3], 1760);
    EXPECT_EQ(info.values[4], 3077);
    const HostChars chars = {{183, 15, 172, 45, 151, 150, 133, 0, 13, 13}};
    char names[6 * 40] = {};
    HostSets sets = {3, 3, names};
    WORD handle = 99;
    ASSERT_EQ(init(&handle, &chars, &sets, nullptr), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_STREQ(names, "\xD1\xF2\xF0\xEE\xE3\xEE (\xE2\xF1\xE5 \xEF\xF0\xE0\xE2\xE8\xEB\xE0)");
    WORD language = 1049;
    EXPECT_EQ(openMdt(handle, AnsiPath(uaLex).c_str(), &language, 1, nullptr), 7);
    ASSERT_EQ(openMdt(handle, AnsiPath(lex).c_str(), &language, 1, nullptr), 0);
    EXPECT_EQ(openUdr(handle, nullptr), 0);
    EXPECT_EQ(useOptions(handle, 0, nullptr), 0);
    EXPECT_EQ(resetOptions(handle, 1, nullptr), 0);
    EXPECT_EQ(useOptions(handle, 6, nullptr), 13);
    ASSERT_EQ(writeOptions(handle, nullptr), 0);
    const std::filesystem::path ini = std::filesystem::path(dll_).replace_extension("ini");
    ASSERT_TRUE(std::filesystem::exists(ini));
    EXPECT_EQ(std::filesystem::file_size(ini), 2404u);
    EXPECT_EQ(closeUdr(handle), 0);
    EXPECT_EQ(closeMdt(handle), 0);
    ASSERT_EQ(openMdt(handle, AnsiPath(lex).c_str(), &language, 1, nullptr), 0); // opens again
    EXPECT_EQ(closeMdt(handle), 0);
    EXPECT_EQ(freeGrb(handle, nullptr), 0);
    EXPECT_EQ(terminate(handle, nullptr), 0);
    EXPECT_EQ(terminate(handle, nullptr), 6);
}

} // namespace
