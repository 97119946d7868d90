// Identifying the host program: through the main-executable seam, by a loaded module, and in a
// probe program built as WINWORD.EXE.
#include "registry/win32/hostident.h"

#include "registry/hosttable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "registry/tests/win32/regtest.h"
#include "registry/win32/testhooks.h"
#include "store/writers/scratch.h"

namespace {

using regtest::FixturePath;

// TearDown passes nullptr to withdraw the executable path a test has set, so the next test
// identifies the real process again.
class HostIdent : public ::testing::Test {
protected:
    void TearDown() override { SetMainExecutablePathForTesting(nullptr); }
};

// The answer depends on the host name as well as the file: ver807.dll holds 8.0.7 and gives 2 for
// WINWORD but 1 for MSWORKS. A file that cannot be read falls back to 1 and is not reported as an
// error.
TEST_F(HostIdent, GenerationFollowsTheHostsVersionRow) {
    EXPECT_EQ(GetHostModuleGeneration(FixturePath("ver807.dll").c_str(), "WINWORD"), 2);
    EXPECT_EQ(GetHostModuleGeneration(FixturePath("ver902.dll").c_str(), "WINWORD"), 1);
    EXPECT_EQ(GetHostModuleGeneration(FixturePath("ver807.dll").c_str(), "MSWORKS"), 1);
    EXPECT_EQ(GetHostModuleGeneration(FixturePath("missing.dll").c_str(), "WINWORD"), 1);
}

TEST_F(HostIdent, KnowsAHostByItsExecutableName) {
    SetMainExecutablePathForTesting(FixturePath("POWERPNT.EXE").c_str());
    char host[kHostNameSize];
    int generation = 0;
    EXPECT_EQ(IdentifyHostProcess(host, &generation), 1);
    // The expected name comes from slot 2 of the host table, so reordering that table breaks this
    // line.
    EXPECT_STREQ(host, GetHostSlotName(2));
    EXPECT_EQ(generation, 2); // its product version is 8.0.1
    EXPECT_EQ(IdentifyHostProcess(host, nullptr), 1);
}

TEST_F(HostIdent, ANineLetterNameIsNoHost) {
    SetMainExecutablePathForTesting("C:\\Programs\\POWERPNTX.EXE");
    // Both outputs start with marker values, which shows that a failed call empties the name but
    // leaves the generation at 7.
    char host[kHostNameSize] = "x";
    int generation = 7;
    EXPECT_EQ(IdentifyHostProcess(host, &generation), 0);
    EXPECT_STREQ(host, "");
    EXPECT_EQ(generation, 7);

    // An empty path is still an override, unlike nullptr, and names no host.
    SetMainExecutablePathForTesting("");
    EXPECT_EQ(IdentifyHostProcess(host, &generation), 0);
}

TEST_F(HostIdent, FindsMailNewsAsALoadedModule) {
    char host[kHostNameSize];
    // The module must not be loaded yet, or the 0 below would not show that loading it makes the
    // difference.
    ASSERT_EQ(GetModuleHandleA("MAILNEWS"), nullptr);
    EXPECT_EQ(IdentifyHostProcess(host, nullptr), 0); // registry_tests has no slot
    HMODULE module = LoadLibraryA(FixturePath("MAILNEWS.DLL").c_str());
    ASSERT_NE(module, nullptr);
    int generation = 0;
    EXPECT_EQ(IdentifyHostProcess(host, &generation), 1);
    EXPECT_STREQ(host, "MAILNEWS");
    EXPECT_EQ(generation, 1);
    EXPECT_NE(FreeLibrary(module), FALSE);
}

// Runs the probe and answers its "key=value" lines as one text.
std::string RunProbe(const std::string& program) {
    velt::test::ScratchDir scratch;
    const std::string report = scratch.file("probe.txt");
    // The quotes keep paths with spaces whole. The string is not const because CreateProcessA
    // takes a writable command line.
    std::string command = "\"" + program + "\" \"" + report + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return "(not started)";
    }
    // The wait ends after 60 seconds. A probe still running then gives STILL_ACTIVE (259) as its
    // code, so the caller's search for "exit=0" fails.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    return "exit=" + std::to_string(code) + "\n" + text.str();
}

TEST_F(HostIdent, AProbeBuiltAsWordReportsWord) {
    const std::string report = RunProbe(FixturePath("WINWORD.EXE"));
    EXPECT_NE(report.find("exit=0\n"), std::string::npos) << report;
    // One search covers three lines, so their order counts too. The stream reads in text mode,
    // which turns CR LF into the "\n" expected here.
    EXPECT_NE(report.find("known=1\nhost=WINWORD\ngeneration=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("settings.host=WINWORD\nsettings.version=11.0\nsettings.class=11\n"),
              std::string::npos)
        << report;
}

} // namespace
