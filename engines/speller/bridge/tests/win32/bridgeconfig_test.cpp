// The configuration library and its registry helpers over the real keys of the Wine prefix,
// written and removed by the registration helper.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "registry/win32/testhooks.h"
#include "store/writers/scratch.h"
#include "testsupport/suiteregistration.h"

namespace {

using velt::test::SuiteRegistration;

// Checks the configuration library against real registry keys. The fixture registers a suite of
// version 10 and a host record for winword 12.0. Tests then plant values through the registration
// helper, call the readers, writers and key builders, and compare result codes as well as texts.
// The remembered product version, the access observer and the main executable path belong to the
// process, not to a test, so the fixture resets them around each one. A test that changes the
// registration itself has to drop the old one before it builds the next.
std::string ExeFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, length);
    // Keeps the last backslash, so callers append a relative name directly: "C:\t\a.exe" becomes
    // "C:\t\".
    dir.resize(dir.rfind('\\') + 1);
    return dir;
}

// Global because Record is handed over as a plain function and has no object to store into. SetUp
// empties it, and a test clears it again when only later opens should count.
std::vector<uint32_t> accesses;
void Record(uint32_t access) {
    accesses.push_back(access);
}

// Members are rebuilt for each test, but the keys behind registration_ are real and last until it
// is destroyed, which is why TearDown resets it explicitly.
class BridgeConfig : public ::testing::Test {
protected:
    void SetUp() override {
        // The version is remembered between calls, so an answer left by an earlier test would
        // otherwise end up in the key paths built here.
        ResetProductMajorVersionForTesting();
        registration_ = std::make_unique<SuiteRegistration>(10);
        registration_->Uninstall("C:\\Velt\\uninst.exe /u");
        std::snprintf(host_.name, sizeof host_.name, "winword");
        std::snprintf(host_.version, sizeof host_.version, "12.0");
        accesses.clear();
    }
    void TearDown() override {
        // The observer and the path override would outlive the fixture object and reach the next
        // test if they were not taken back here.
        SetConfigAccessObserver(nullptr);
        SetMainExecutablePathForTesting(nullptr);
        registration_.reset();
        ResetProductMajorVersionForTesting();
    }
    // Name, version and tool must agree with host_ and tool 0. Otherwise values planted under this
    // key would not be the ones the readers look up.
    std::string Product(uint16_t language) const {
        return registration_->ProductKey("winword", "12.0", "Spelling", language);
    }

    std::unique_ptr<SuiteRegistration> registration_;
    HostInfo host_{};
};

// Returns the child's exit code, or -1 when it cannot be started. The quotes keep a path with
// spaces together, since no separate application name is passed. A child still running after 30
// seconds gives STILL_ACTIVE (259), which is not 0 either, so a hang also fails a test that
// expects 0.
int RunProgram(const std::string& path) {
    std::string command = "\"" + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    WaitForSingleObject(process.hProcess, 30000);
    // Stands as the result if the exit code cannot be read, so that failure is not mistaken for
    // success.
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// The real checks run inside the child process, under its own file name; only the exit code comes
// back here.
TEST_F(BridgeConfig, AProbeBuiltAsWinwordIsWinword12) {
    EXPECT_EQ(RunProgram(ExeFolder() + "fixtures\\WINWORD.EXE"), 0);
}

TEST_F(BridgeConfig, HostRecordTakesTheFileVersionAndTheProgramName) {
    SetMainExecutablePathForTesting((ExeFolder() + "fixtures\\WINWORD.EXE").c_str());
    HostInfo host{};
    ASSERT_EQ(FillHostRecord(&host), 0u);
    EXPECT_STREQ(host.name, "WINWORD");
    EXPECT_STREQ(host.version, "12.0"); // the file version; the product version says 11.0
    // The record passed is empty, yet the answers match the program whose path is set above. Case
    // does not matter, and part of the name or version is enough: "WIN" fits "WINWORD" and "12"
    // fits "12.0". An empty name is still refused rather than fitting everything.
    HostInfo empty{};
    EXPECT_TRUE(IsHostProgramVersion(&empty, "winword", "12.0"));
    EXPECT_TRUE(IsHostProgramVersion(&empty, "WIN", "12"));
    EXPECT_FALSE(IsHostProgramVersion(&empty, "winword", "12.1"));
    EXPECT_FALSE(IsHostProgramVersion(&empty, "excel", "12.0"));
    EXPECT_FALSE(IsHostProgramVersion(&empty, "", "12.0"));
    EXPECT_EQ(HostOfficeMajorVersion(&host), 12);
    // A program without a version resource.
    SetMainExecutablePathForTesting("C:\\windows\\system32\\nonexistent.exe");
    EXPECT_EQ(FillHostRecord(&host), 1359u);
}

TEST_F(BridgeConfig, ProductMajorVersionIsTheFirstNumberedUninstallSubkey) {
    // Set up with "10.0" already; a name without a number is passed over.
    registration_->Key(HKEY_LOCAL_MACHINE, std::string(velt::test::kUninstallVeltKey) + "\\Readme");
    EXPECT_EQ(GetProductMajorVersion(), 10);
    // Removes the keys first, then the remembered 10, so the next call has to look at a registry
    // without the suite.
    registration_.reset();
    ResetProductMajorVersionForTesting();
    EXPECT_EQ(GetProductMajorVersion(), 0); // no key: asked again
    // No reset comes before the next query, so it passes only if the earlier answer of 0 was not
    // kept. Uninstall is not called either, which leaves no numbered subkey.
    registration_ = std::make_unique<SuiteRegistration>(7);
    registration_->Key(HKEY_LOCAL_MACHINE, std::string(velt::test::kUninstallVeltKey) + "\\Readme");
    EXPECT_EQ(GetProductMajorVersion(), 6); // only Readme
    // Drops the 6 just answered, so that the new "7.0" subkey is looked at.
    ResetProductMajorVersionForTesting();
    registration_->Key(HKEY_LOCAL_MACHINE, std::string(velt::test::kUninstallVeltKey) + "\\7.0");
    EXPECT_EQ(GetProductMajorVersion(), 7);
}

TEST_F(BridgeConfig, KeysAreBuiltByLevelAndNeverCut) {
    char key[kConfigTextSize];
    // Tool 0 appears in the path as "Spelling", followed by the language and then the extra name.
    ASSERT_EQ(BuildProductKey(&host_, 0, 1049, "x", key, sizeof key), 0u);
    EXPECT_STREQ(key,
                 "SOFTWARE\\Tervalonic\\Velt\\10.0\\Products\\winword\\12.0\\Spelling\\1049\\x");
    // With toolkind::None the path ends after the host version, and no language level is added.
    ASSERT_EQ(BuildProductKey(&host_, toolkind::None, 0, nullptr, key, sizeof key), 0u);
    EXPECT_STREQ(key, "SOFTWARE\\Tervalonic\\Velt\\10.0\\Products\\winword\\12.0");
    // A tool number without a name does not fail here: 7 becomes "Invalid_Tool" in the path.
    ASSERT_EQ(BuildProofingToolsKey(7, 1049, "Normal", key, sizeof key), 0u);
    EXPECT_STREQ(key,
                 "SOFTWARE\\Tervalonic\\Velt\\10.0\\Proofing Tools\\Invalid_Tool\\1049\\Normal");
    // The path before the last name takes 66 characters, so 220 more make 286, too many for the
    // buffer. The call fails and leaves an empty string, so a cut path can never name some other
    // key.
    EXPECT_EQ(BuildProductKey(&host_, 0, 1049, std::string(220, 'k').c_str(), key, sizeof key),
              87u);
    EXPECT_EQ(key[0], 0);
    EXPECT_EQ(BuildProductKey(nullptr, 0, 1049, nullptr, key, sizeof key), 87u);
    EXPECT_EQ(BuildProductKey(&host_, 0, 1049, nullptr, nullptr, 0), 87u);
    // The path without a last name is 65 characters and needs 66 bytes; 20 are offered.
    EXPECT_EQ(BuildProductKey(&host_, 0, 1049, nullptr, key, 20), 87u);
}

TEST_F(BridgeConfig, ReadersAnswerTheirDefaultsAndRefuseWhatDoesNotFit) {
    SetConfigAccessObserver(Record);
    DWORD value = 0;
    // For language 1033 the answer is a fixed 3. The empty access list proves that no key was
    // opened for it.
    ASSERT_EQ(ReadAction(&host_, 0, 1033, &value), 0u);
    EXPECT_EQ(value, 3u);
    EXPECT_TRUE(accesses.empty()) << "Action of 1033 is not read";
    EXPECT_EQ(ReadAction(&host_, 0, 1049, &value), 2u);
    EXPECT_EQ(ReadAttached(&host_, 0, 1049, &value), 2u);
    EXPECT_EQ(ReadOriginalLid(&host_, 0, 1049, &value), 2u);
    EXPECT_EQ(ReadProductLid(&host_, 0, &value), 2u);
    // Sized on purpose: "Normal,Medical" needs 15 bytes and fits, while the engine path planted
    // below needs 36 and does not.
    char text[16];
    // A missing list is not an error: the reader succeeds with "Normal", where the other readers
    // around it report 2.
    ASSERT_EQ(ReadSupplementDictionaries(&host_, 0, 1049, text, sizeof text), 0u);
    EXPECT_STREQ(text, "Normal");
    EXPECT_EQ(ReadProductEngine(&host_, 0, 1049, text, sizeof text), 2u);
    EXPECT_EQ(ReadProductProgram(&host_, 9, 1049, text, sizeof text), 87u);
    EXPECT_EQ(ReadToolEngine(&host_, 0, 1049, "Medical", text, sizeof text), 2u);
    EXPECT_EQ(ReadActiveUserDictionary(1049, text, sizeof text), 2u);
    EXPECT_EQ(ReadUserDictionaryPath("Mine", text, sizeof text), 2u);
    char startup[kConfigTextSize];
    EXPECT_EQ(GetStartupDir(startup), 0);
    EXPECT_FALSE(ReadLearningFlag(&host_, 0, 1049));

    // Present, of the wrong type, too long.
    registration_->Dword(HKEY_LOCAL_MACHINE, Product(1049), "Action", 2);
    // Stored as text although the reader wants a number, so the call reports 13 instead of
    // converting "1".
    registration_->String(HKEY_LOCAL_MACHINE, Product(1049), "Attached", "1");
    registration_->String(HKEY_LOCAL_MACHINE, Product(1049), "Engine",
                          "C:\\Program Files\\Velt\\spellcore.dll");
    registration_->String(HKEY_LOCAL_MACHINE, Product(1049), "Supplement dictionaries",
                          "Normal,Medical");
    ASSERT_EQ(ReadAction(&host_, 0, 1049, &value), 0u);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(ReadAttached(&host_, 0, 1049, &value), 13u);
    EXPECT_EQ(ReadProductEngine(&host_, 0, 1049, text, sizeof text), 24u);
    char engine[64];
    ASSERT_EQ(ReadProductEngine(&host_, 0, 1049, engine, sizeof engine), 0u);
    EXPECT_STREQ(engine, "C:\\Program Files\\Velt\\spellcore.dll");
    // The value is the same, but only 8 bytes are offered. It is refused whole, not shortened to
    // its first dictionary.
    EXPECT_EQ(ReadSupplementDictionaries(&host_, 0, 1049, text, 8), 24u);
    ASSERT_EQ(ReadSupplementDictionaries(&host_, 0, 1049, text, sizeof text), 0u);
    EXPECT_STREQ(text, "Normal,Medical");
    // Bad arguments.
    EXPECT_EQ(ReadAction(&host_, 0, 1049, nullptr), 87u);
    EXPECT_EQ(ReadProductEngine(&host_, 0, 1049, nullptr, 10), 87u);
    EXPECT_EQ(ReadProductEngine(&host_, 0, 1049, text, 0), 87u);
    EXPECT_EQ(ReadToolEngine(&host_, 0, 1049, nullptr, text, sizeof text), 87u);
    EXPECT_EQ(ReadUserDictionaryPath(nullptr, text, sizeof text), 87u);
    // Unlike IsHostProgramVersion, this reader does not accept an empty host record.
    HostInfo empty{};
    EXPECT_EQ(ReadProductEngine(&empty, 0, 1049, text, sizeof text), 87u);
}

TEST_F(BridgeConfig, LearningNeedsAttachedAndLearning) {
    struct Case {
        int attached, learning; // -1: no value
        bool expected;
    };
    const Case cases[] = {
        {1, 1, true}, {0, 1, false}, {1, 0, false}, {-1, 1, false}, {1, -1, false}};
    // The key is deleted before every case so that -1 really means no value. Without that, {-1, 1}
    // would still find the Attached of 1 left by {1, 0} and answer true.
    for (const Case& c : cases) {
        (void)RegDeleteTreeA(HKEY_LOCAL_MACHINE, Product(1049).c_str());
        if (c.attached >= 0)
            registration_->Dword(HKEY_LOCAL_MACHINE, Product(1049), "Attached", c.attached);
        if (c.learning >= 0)
            registration_->Dword(HKEY_LOCAL_MACHINE, Product(1049), "Learning", c.learning);
        EXPECT_EQ(ReadLearningFlag(&host_, 0, 1049), c.expected) << c.attached << c.learning;
    }
}

TEST_F(BridgeConfig, UserDictionaryListGoesLastFirstByLanguageAndSwitch) {
    registration_->UserDictionary("Alpha", 1049, 1, "C:\\u\\alpha.dic");
    registration_->UserDictionary("Beta", 1033, 1, "");
    registration_->UserDictionary("Gamma", 1049, 0, "");
    registration_->UserDictionary(std::string(40, 'L'), 1049, 1, "");
    registration_->UserDictionary("Delta", 1049, 1, "");
    // Too small for the name of 40 letters, but large enough for every list expected below.
    char list[32];
    ASSERT_EQ(ReadUserDictionaryList(1049, list, sizeof list, false), 0u);
    // Subkeys come in name order; the walk takes the last first; the long name is left out.
    EXPECT_STREQ(list, "Delta,Alpha");
    // The last argument also admits dictionaries that are switched off, which brings in Gamma.
    // Beta stays out because its language is 1033.
    ASSERT_EQ(ReadUserDictionaryList(1049, list, sizeof list, true), 0u);
    EXPECT_STREQ(list, "Gamma,Delta,Alpha");
    // Language 0 matches every language, so Beta joins the list, while Gamma is still left out as
    // switched off.
    ASSERT_EQ(ReadUserDictionaryList(0, list, sizeof list, false), 0u);
    EXPECT_STREQ(list, "Delta,Beta,Alpha");
    // No dictionary has this language. The call reports 2 and also empties the buffer, which still
    // held the previous list.
    EXPECT_EQ(ReadUserDictionaryList(1058, list, sizeof list, true), 2u);
    EXPECT_STREQ(list, "");
    // The name's own buffer may receive the path.
    char name[kConfigTextSize] = "Alpha";
    ASSERT_EQ(ReadUserDictionaryPath(name, name, sizeof name), 0u);
    EXPECT_STREQ(name, "C:\\u\\alpha.dic");
}

TEST_F(BridgeConfig, LongAndExpandedValuesAreRefusedWholeWithNothingWrittenPastTheBuffer) {
    const std::string key = registration_->Prefix() + "\\Options";
    registration_->String(HKEY_LOCAL_MACHINE, key, "Long", std::string(300, 'v'));
    char buffer[kConfigTextSize + 8];
    // Eight bytes less than the buffer really has. The value needs 301 bytes with its terminator.
    DWORD size = kConfigTextSize;
    DWORD type = 0;
    EXPECT_EQ(ReadConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Long", buffer, &size, &type), 234);
    SetEnvironmentVariableA("VELT_TEST_FOLDER", "C:\\a\\rather\\long\\folder");
    registration_->String(HKEY_LOCAL_MACHINE, key, "Expand", "%VELT_TEST_FOLDER%\\x",
                          REG_EXPAND_SZ);
    char small[24];
    std::memset(small, '#', sizeof small);
    // Only 16 of the 24 bytes are offered, so the last eight act as a guard that must still hold
    // "#" afterwards.
    size = 16;
    EXPECT_EQ(ReadConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Expand", small, &size, &type), 234);
    for (size_t i = 16; i < sizeof small; ++i)
        EXPECT_EQ(small[i], '#') << i;
    // The size is both input and output, so it is set again before each call. Here it comes back
    // as 26: the 25 characters of the expanded path and the terminator.
    size = kConfigTextSize;
    ASSERT_EQ(ReadConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Expand", buffer, &size, &type), 0);
    EXPECT_STREQ(buffer, "C:\\a\\rather\\long\\folder\\x");
    EXPECT_EQ(size, std::strlen(buffer) + 1);
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    // A text stored without its terminator ends inside the buffer.
    registration_->Raw(HKEY_LOCAL_MACHINE, key, "Raw", REG_SZ, "Normal,Medical", 14);
    size = sizeof buffer;
    // The fill makes a missing terminator visible: the text would run on into "#" characters.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(ReadConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Raw", buffer, &size, &type), 0);
    EXPECT_STREQ(buffer, "Normal,Medical");
    // The 14 stored bytes would fit exactly, but the terminator that has to be added needs a
    // fifteenth, so the value is refused.
    size = 14;
    EXPECT_EQ(ReadConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Raw", buffer, &size, &type), 234);
    // Other types come back as they are.
    registration_->Raw(HKEY_LOCAL_MACHINE, key, "Binary", REG_BINARY, "\x01\x02", 2);
    size = sizeof buffer;
    ASSERT_EQ(ReadConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Binary", buffer, &size, &type), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, 2u);
}

TEST_F(BridgeConfig, DeletesKeepAKeyWithSubkeysAndWritesKeepAnExistingKeysSecurity) {
    const std::string key = registration_->Prefix() + "\\Scratch";
    registration_->Key(HKEY_LOCAL_MACHINE, key + "\\Child");
    // A return of 0 does not mean the key is gone: with FALSE, a key that has subkeys stays and
    // the call still succeeds. TRUE removes the whole tree.
    EXPECT_EQ(DeleteConfigKey(HKEY_LOCAL_MACHINE, key.c_str(), FALSE), 0);
    EXPECT_TRUE(ConfigKeyExists(HKEY_LOCAL_MACHINE, (key + "\\Child").c_str()));
    EXPECT_EQ(DeleteConfigKey(HKEY_LOCAL_MACHINE, key.c_str(), TRUE), 0);
    EXPECT_FALSE(ConfigKeyExists(HKEY_LOCAL_MACHINE, key.c_str()));

    // An existing key's access list stays as it is.
    registration_->Key(HKEY_LOCAL_MACHINE, key);
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, READ_CONTROL, &handle), 0);
    DWORD before = 0;
    // The first call only asks for the size, and its failure is the expected answer. The second
    // call fills a buffer of that size.
    ASSERT_EQ(RegGetKeySecurity(handle, DACL_SECURITY_INFORMATION, nullptr, &before),
              ERROR_INSUFFICIENT_BUFFER);
    std::vector<char> first(before);
    ASSERT_EQ(RegGetKeySecurity(handle, DACL_SECURITY_INFORMATION, first.data(), &before), 0);
    RegCloseKey(handle);
    const DWORD one = 1;
    ASSERT_EQ(WriteConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Value", REG_DWORD, &one, 4), 0);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, READ_CONTROL, &handle), 0);
    DWORD after = 0;
    (void)RegGetKeySecurity(handle, DACL_SECURITY_INFORMATION, nullptr, &after);
    std::vector<char> second(after);
    ASSERT_EQ(RegGetKeySecurity(handle, DACL_SECURITY_INFORMATION, second.data(), &after), 0);
    RegCloseKey(handle);
    // Compares the descriptors byte for byte, as read through separate handles before and after
    // the write.
    EXPECT_EQ(first, second);
    EXPECT_EQ(velt::test::GetDword(HKEY_LOCAL_MACHINE, key.c_str(), "Value"), 1u);
    EXPECT_EQ(DeleteConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Value"), 0);
    // Deleting a value that is already gone is reported as 2, not passed over.
    EXPECT_EQ(DeleteConfigValue(HKEY_LOCAL_MACHINE, key.c_str(), "Value"), 2);
}

TEST_F(BridgeConfig, SetupInfGivesTheProductName) {
    velt::test::ScratchDir dir;
    const std::string folder = dir.file("");
    // The old registration must go before the new one is made. A plain assignment would build the
    // new one first and then destroy the old, whose cleanup could remove keys just written.
    registration_.reset();
    registration_ = std::make_unique<SuiteRegistration>(10);
    registration_->Uninstall("\"" + folder + "uninst.exe\" /u");
    EXPECT_STREQ(GetAppNameFromSetupInf(), ""); // no file
    // The stream is a temporary, so the file is closed and complete before the next statement
    // reads it.
    std::ofstream(dir.file("setup32.inf"), std::ios::binary)
        << "[APP_NAME]\r\nNAME=\"Velt 10.0\"\r\n";
    EXPECT_STREQ(GetAppNameFromSetupInf(), "Velt 10.0");
    // Opening the stream again replaces the old content. A file without an [APP_NAME] section
    // gives a fixed text, and the NAME in the other section is not used. The changed answer also
    // shows that the name is read afresh.
    std::ofstream(dir.file("setup32.inf"), std::ios::binary) << "[OTHER]\r\nNAME=x\r\n";
    EXPECT_STREQ(GetAppNameFromSetupInf(), "VELT X.X");
    char path[MAX_PATH];
    DWORD size = sizeof path;
    EXPECT_GT(FindSetupInfPath(path, &size), 0u);
    // This size leaves out the terminator, while FindOfficeProofingTool below counts it.
    EXPECT_EQ(size, std::strlen(path));
}

TEST_F(BridgeConfig, TheOfficesOwnSpellerComesFromComponentRecordsOrTheSharedKey) {
    const char* components =
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components";
    const char* product = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                          "{00000419-78E1-11D2-B60F-006097C998E7}";
    // The packed product code: the locale 00000419 reversed, then any hexadecimal digits.
    const std::string packed = "91400000" + std::string(24, 'A');
    // Marks the folder whose engine must be skipped. The record planted for it below is in lower
    // case, so the comparison has to ignore case.
    registration_->StartupDir("C:\\Program Files\\Velt");
    registration_->Key(HKEY_LOCAL_MACHINE, product);
    const std::string engineKey = std::string(components) + "\\926383E6C50A778428907699D9D70EAD";
    // The suite's own copy in the startup folder is passed over; the drive's "?" is mended.
    registration_->String(HKEY_LOCAL_MACHINE, engineKey, (packed.substr(0, 31) + "0").c_str(),
                          "c:\\program files\\velt\\spellcore.dll");
    registration_->String(HKEY_LOCAL_MACHINE, engineKey, packed.c_str(),
                          "C?\\Office\\Proof\\mssp3ru.dll");
    char path[kConfigTextSize];
    DWORD size = sizeof path;
    // Returns the language when something is found and 0 when not. The last argument chooses the
    // engine (false) or the dictionary (true). A path from the component records comes back in
    // upper case, while one from the shared key keeps its spelling.
    ASSERT_EQ(FindOfficeProofingTool(0, 1049, path, &size, false), 1049);
    EXPECT_STREQ(path, "C:\\OFFICE\\PROOF\\MSSP3RU.DLL");
    EXPECT_EQ(size, std::strlen(path) + 1);
    // Through the reader of "Normal" when the suite names no engine.
    char engine[kConfigTextSize];
    ASSERT_EQ(ReadToolEngine(&host_, 0, 1049, "normal", engine, sizeof engine), 0u);
    EXPECT_STREQ(engine, "C:\\OFFICE\\PROOF\\MSSP3RU.DLL");
    // No record for the dictionary: the shared "Proofing Tools" key.
    size = sizeof path;
    EXPECT_EQ(FindOfficeProofingTool(0, 1049, path, &size, true), 0);
    registration_->String(
        HKEY_LOCAL_MACHINE,
        "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal", "Dictionary",
        "C:\\Office\\Proof\\mssp3ru.lex");
    size = sizeof path;
    ASSERT_EQ(FindOfficeProofingTool(0, 1049, path, &size, true), 1049);
    EXPECT_STREQ(path, "C:\\Office\\Proof\\mssp3ru.lex");
    // Only spelling, and the suite's own entry first.
    size = sizeof path;
    // The shared entry for spelling is still there, so the 0 comes from the tool number alone.
    EXPECT_EQ(FindOfficeProofingTool(1, 1049, path, &size, true), 0);
    // The component record remains in place, so this shows that the suite's own entry wins over
    // it.
    registration_->ProofingTool("Spelling", 1049, "Normal", "C:\\Velt\\spellcore.dll", "");
    ASSERT_EQ(ReadToolEngine(&host_, 0, 1049, "Normal", engine, sizeof engine), 0u);
    EXPECT_STREQ(engine, "C:\\Velt\\spellcore.dll");
}

TEST_F(BridgeConfig, TheSixtyFourBitViewGoesWithEveryOpenWhenInstallingSaysSo) {
    ASSERT_TRUE(BuildUsesRegistry64View());
    SetConfigAccessObserver(Record);
    char text[kConfigTextSize];
    (void)ReadUserDictionaryList(1049, text, sizeof text, true); // nothing there: only the opens
    for (uint32_t access : accesses)
        EXPECT_EQ(access & KEY_WOW64_64KEY, 0u) << access;
    registration_->Dword(HKEY_LOCAL_MACHINE, SuiteKey().c_str(), "Installing", 64);
    registration_->UserDictionary("Alpha", 1049, 1, "C:\\u\\alpha.dic");
    // Forgets the opens made before the switch was set, which rightly lack the flag.
    accesses.clear();
    // Makes the version be looked up again, so that lookup falls under the switch too.
    ResetProductMajorVersionForTesting();
    ASSERT_EQ(ReadUserDictionaryList(1049, text, sizeof text, true), 0u);
    ASSERT_EQ(ReadUserDictionaryPath("Alpha", text, sizeof text), 0u);
    const DWORD one = 1;
    ASSERT_EQ(WriteConfigValue(HKEY_LOCAL_MACHINE, (registration_->Prefix() + "\\Options").c_str(),
                               "X", REG_DWORD, &one, 4),
              0);
    // Without a minimum count, the loop below would also pass on an empty list.
    ASSERT_GT(accesses.size(), 4u);
    for (uint32_t access : accesses)
        EXPECT_EQ(access & KEY_WOW64_64KEY, KEY_WOW64_64KEY) << access;
}

} // namespace
