// The host rules through stand-in programs built as FrontPage 4.0, Outlook Express and Word
// 12: each runs one scenario over spellbridge.dll in a process of its own, with a fake engine
// as the language's "Normal" speller logging every call.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "testsupport/hostdecl.h"
#include "store/writers/scratch.h"
#include "testsupport/suiteregistration.h"

namespace {

using host::ReadFile;
using host::WindowsPath;

constexpr const char* kInternational = "Control Panel\\International";

class HostRules : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = WindowsPath(dir_.file("engine.log"));
        SetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", log_.c_str());
        const std::string list = WindowsPath(dir_.file("words.dic"));
        std::ofstream(list, std::ios::binary) << "word\r\n";
        registration_ = std::make_unique<velt::test::SuiteRegistration>();
        registration_->Uninstall("C:\\Velt\\uninstall.exe");
        registration_->ProofingTool(
            "Spelling", 1049, "Normal",
            WindowsPath(std::string(VELT_BRIDGE_FAKE_DIR) + "/fakespell_both.dll"), list);
        registration_->Key(HKEY_CURRENT_USER, "SOFTWARE\\Tervalonic\\Velt");
    }
    void TearDown() override {
        registration_.reset();
        SetEnvironmentVariableA("VELT_FAKE_ENGINE_LOG", nullptr);
    }

    // Runs the stand-in; its "name=value" lines, and "exit" its exit code.
    std::map<std::string, std::string> Run(const char* program, const char* scenario) {
        const std::string exe = WindowsPath(std::string(VELT_STANDIN_DIR) + "/" + program + ".exe");
        DWORD code = 0;
        const std::string output = Capture(
            "\"" + exe + "\" \"" + WindowsPath(VELT_SPELLBRIDGE_PATH) + "\" " + scenario, &code);
        std::map<std::string, std::string> values;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        values["exit"] = std::to_string(code);
        return values;
    }
    // The standard output of a command line, and its exit code.
    std::string Capture(std::string command, DWORD* exitCode = nullptr) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        EXPECT_TRUE(CreatePipe(&read, &write, &inherit, 0));
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdOutput = write;
        start.hStdError = write;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &start, &process)) {
            ADD_FAILURE() << "cannot start " << command;
            CloseHandle(read);
            CloseHandle(write);
            return {};
        }
        CloseHandle(write);
        // Reads what the pipe holds until the program has ended, not until every write end is
        // closed: a process the program's start brought up (Wine's desktop) may inherit the
        // write end and keep it open, and a read to the end would then never return.
        std::string output;
        const auto drain = [&] {
            char buffer[512];
            DWORD available = 0, got = 0;
            while (PeekNamedPipe(read, nullptr, 0, nullptr, &available, nullptr) && available &&
                   ::ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got)
                output.append(buffer, got);
        };
        const ULONGLONG deadline = GetTickCount64() + 30000;
        bool ended = false;
        while (!ended && GetTickCount64() < deadline) {
            drain();
            ended = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
        }
        drain();
        CloseHandle(read);
        EXPECT_TRUE(ended) << command << " did not end in 30 s";
        if (!ended) TerminateProcess(process.hProcess, 1);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        if (exitCode) *exitCode = code;
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return output;
    }
    int LogCount(const std::string& what) const {
        std::istringstream lines(ReadFile(log_));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.rfind(what, 0) == 0;
        return count;
    }

    velt::test::ScratchDir dir_;
    std::unique_ptr<velt::test::SuiteRegistration> registration_;
    std::string log_;
};

TEST_F(HostRules, FrontPageTerminatesTwiceAndTheSecondTouchesNothing) {
    auto out = Run("frontpg", "terminate-twice");
    EXPECT_EQ(out["open"], "0");
    EXPECT_EQ(out["check"], "0");
    EXPECT_EQ(out["first"], "0");
    EXPECT_EQ(out["second"], "0");
    EXPECT_EQ(LogCount("SpellTerminate"), 1) << ReadFile(log_);
}

TEST_F(HostRules, FrontPageResolvesTheUnknownLanguage) {
    EXPECT_EQ(Run("frontpg", "language")["language"], "1049");
    registration_->Dword(HKEY_CURRENT_USER, "Software\\Microsoft\\FrontPage", "FrontPageLangID",
                         1058);
    EXPECT_EQ(Run("frontpg", "language")["language"], "1058");
    // Another host keeps the language it gave.
    EXPECT_EQ(Run("winword", "language")["language"], "65535");
}

TEST_F(HostRules, OutlookExpressForcesTheRussianLocaleWhileASessionIsOpen) {
    registration_->String(HKEY_CURRENT_USER, kInternational, "Locale", "00000409");
    auto out = Run("msimn", "locale");
    EXPECT_EQ(out["open"], "00000419");
    EXPECT_EQ(out["closed"], "00000409");
    // Killed with a session open: the next run puts the old text back first.
    out = Run("msimn", "crash");
    EXPECT_EQ(out["open"], "00000419");
    out = Run("msimn", "locale");
    EXPECT_EQ(out["open"], "00000419");
    EXPECT_EQ(out["closed"], "00000409");
    char saved[32] = {};
    DWORD size = sizeof saved;
    EXPECT_NE(RegGetValueA(HKEY_CURRENT_USER, "SOFTWARE\\Tervalonic\\Velt", "Saved Locale",
                           RRF_RT_ANY, nullptr, saved, &size),
              ERROR_SUCCESS);
    // Another host leaves the locale alone.
    EXPECT_EQ(Run("winword", "locale")["open"], "00000409");
}

TEST_F(HostRules, WordExitingWithASessionOpenCallsNoEngine) {
    auto out = Run("winword", "exit");
    EXPECT_EQ(out["exit"], "0");
    EXPECT_EQ(out["check"], "0");
    EXPECT_EQ(LogCount("SpellCheck"), 1);
    EXPECT_EQ(LogCount("SpellTerminate"), 0);
}

// The suite's host program over the sample, with spellcore directly and with spellbridge
// (spellcore behind it as "Normal", as in Office): the same findings and suggestions.
TEST_F(HostRules, TheHostProgramFindsTheSameThroughTheBridge) {
    std::string lex = std::getenv("VELT_DICT_DATA")
                          ? std::string(std::getenv("VELT_DICT_DATA")) + "/ru.lex"
                          : std::string(VELT_RU_LEX);
    lex = WindowsPath(lex);
    if (GetFileAttributesA(lex.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no ru.lex";
    const std::string core = WindowsPath(VELT_SPELLCORE_PATH);
    registration_->ProofingTool("Spelling", 1049, "Normal", core, lex);
    const auto run = [&](const std::string& speller) {
        const std::string command = "\"" + WindowsPath(VELT_VELTHOST_PATH) + "\" --speller \"" +
                                    speller + "\" --dictionary \"" + lex + "\" \"" +
                                    WindowsPath(VELT_SAMPLE_TEXT) + "\"";
        // The summary's time is the run's own.
        std::string output = Capture(command);
        const size_t time = output.find(", time:");
        if (time != std::string::npos) output.erase(time, output.find('\n', time) - time);
        return output;
    };
    const std::string plain = run(core);
    const std::string bridged = run(WindowsPath(VELT_SPELLBRIDGE_PATH));
    EXPECT_NE(plain.find("misspelt"), std::string::npos) << plain;
    EXPECT_EQ(bridged, plain);
}

} // namespace
