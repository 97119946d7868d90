// The hyphenate command's module list over the registry: the suite's own key, Office's installer
// components with their language in the value names, the shared proofing-tools keys of other
// vendors with the fake hyphenators, the Word 7 keys only for Word 7; then loading a module, and
// the warning for one that cannot be loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/component.h"
#include "testsupport/cp1251text.h"
#include "word/docaddin/tests/host/docaddinhost.h"
#include "word/docaddin/win32/hyphall.h"

namespace {

using docaddintest::DocaddinHost;
using docaddintest::WindowsPath;

constexpr const char* kComponents =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Components\\";
constexpr const char* kShared = "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\";
constexpr const char* kOfficeRest = "00001E872D116BF00006799C897E";

class HyphModules : public DocaddinHost {
protected:
    void SetUp() override {
        DocaddinHost::SetUp();
        dictionary = folder.Path() + "docaddin.wll"; // any existing file
        syllabru = WindowsPath(VELT_SYLLABRU_PATH);
        classic = WindowsPath(VELT_FAKE_CLASSIC);
        neither = WindowsPath(VELT_FAKE_NEITHER);
        registration.ProofingTool("Hyphenate", 1049, "Normal", syllabru, dictionary);
        Module(kShared + std::string("Hyphenation\\1033\\Normal"), classic);
        Module(kShared + std::string("Hyphenate\\1036\\Normal"), neither);
        // A relative engine path is never taken.
        Module(kShared + std::string("Hyphenate\\1031\\Normal"), "fake_classic.dll");
        // Office's Ukrainian and Russian components; the suite's Russian row comes first.
        Installer("48A7D86FECCE2D117B280008F5A40D05", "28A7D86FECCE2D117B280008F5A40D05", "2240",
                  classic);
        Installer("6857C3C6DC6D2D117B870008F5A40D05", "5857C3C6DC6D2D117B870008F5A40D05", "9140",
                  classic);
        Installer("6857C3C6DC6D2D117B870008F5A40D05", "5857C3C6DC6D2D117B870008F5A40D05", "0000",
                  classic);
        Module("Software\\Microsoft\\Word\\7.0\\Proofing Tools\\Hyphenate\\1034\\Normal", classic,
               HKEY_CURRENT_USER);
    }
    void Module(const std::string& key, const std::string& engine, HKEY root = HKEY_LOCAL_MACHINE) {
        registration.String(root, key, "Engine", engine);
        registration.String(root, key, "Dictionary", dictionary);
    }
    void Installer(const char* engineComponent, const char* dictionaryComponent,
                   const char* languagePart, const std::string& engine) {
        const std::string name = languagePart + std::string(kOfficeRest);
        registration.String(HKEY_LOCAL_MACHINE, kComponents + std::string(engineComponent),
                            name.c_str(), engine);
        registration.String(HKEY_LOCAL_MACHINE, kComponents + std::string(dictionaryComponent),
                            name.c_str(), dictionary);
    }
    CHyphAll* Command(uint16_t wordVersion) {
        CommandContext context;
        context.wordMajorVersion = wordVersion;
        context.interfaceLanguage = 1033;
        CHyphAll* command = nullptr;
        EXPECT_EQ(NewComponent(&command, nullptr, context), VELT_OK);
        return command;
    }
    static std::vector<uint16_t> Languages(const CHyphAll& command) {
        std::vector<uint16_t> languages;
        for (const HyphModule& module : command.Modules())
            languages.push_back(module.language);
        return languages;
    }

    std::string dictionary, syllabru, classic, neither;
};

TEST_F(HyphModules, EachSourceGivesItsLanguagesAndEarlierRowsWin) {
    CHyphAll* host = Command(0); // the host road reads every row for all versions
    host->BuildModuleList();
    EXPECT_EQ(Languages(*host), (std::vector<uint16_t>{1033, 1036, 1049}));
    EXPECT_EQ(std::string(FindHyphModule(host->Modules(), 1049)->engine), syllabru);
    host->Release();

    CHyphAll* word9 = Command(9);
    word9->BuildModuleList();
    EXPECT_EQ(Languages(*word9), (std::vector<uint16_t>{1033, 1036, 1049, 1058}));
    EXPECT_EQ(std::string(FindHyphModule(word9->Modules(), 1049)->engine), syllabru);
    EXPECT_EQ(std::string(FindHyphModule(word9->Modules(), 1058)->engine), classic);
    word9->Release();

    CHyphAll* word7 = Command(7); // its own keys, not Office's installer
    word7->BuildModuleList();
    EXPECT_EQ(Languages(*word7), (std::vector<uint16_t>{1033, 1034, 1036, 1049}));
    word7->Release();

    CHyphAll* word16 = Command(16); // past the mask's bits: the rows for all versions still
    word16->BuildModuleList();
    EXPECT_EQ(Languages(*word16), (std::vector<uint16_t>{1033, 1036, 1049}));
    word16->Release();
}

TEST_F(HyphModules, AModuleLoadsOrTheUserIsWarned) {
    CHyphAll* command = Command(9);
    command->BuildModuleList();
    EXPECT_EQ(command->LoadHyphenator(1049), 1);
    EXPECT_EQ(command->OpenLanguage(), 1049);
    char buffer[256] = {};
    std::strcpy(buffer, velt::test::Cp1251("молоко").c_str());
    EXPECT_EQ(command->HyphBuffer(buffer), VELT_OK);
    EXPECT_NE(std::string(buffer), velt::test::Cp1251("молоко"));

    // The French module has neither function set.
    int loaded = -1;
    const docaddintest::ShownBox box =
        docaddintest::AnswerBox(IDOK, 0xFFFF, [&] { loaded = command->LoadHyphenator(1036); });
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(command->OpenLanguage(), kNoOpenLanguage);
    EXPECT_EQ(box.caption, L"VELT Hyphenation");
    const std::string expected = "Cannot load the hyphenation module for (1036)\nEngine: '" +
                                 neither + "'\nDictionary: '" + dictionary + "'\n";
    EXPECT_EQ(std::string(box.text.begin(), box.text.end()), expected);
    command->Release();
}

} // namespace
