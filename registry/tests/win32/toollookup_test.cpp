// The host proofing-tool lookup as a table over hosts and office classes, over proofing-tool
// keys, Works' list and installer components that the tests write.
#include "registry/win32/toollookup.h"

#include <gtest/gtest.h>

#include <string>

#include "registry/tests/win32/regtest.h"
#include "registry/win32/works.h"

namespace {

constexpr const char* kInstaller = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer";

std::string ToolKey(const char* base, const char* tool) {
    return std::string(base) + "\\" + tool + "\\1049\\Normal";
}

// Fills three places that can answer, the shared key, Word 7's per-user key and Works' list, with
// texts that name their source, so a returned path shows which place supplied it.
class ToolLookup : public regtest::ScratchRegistryTest {
protected:
    void SetUp() override {
        regtest::ScratchRegistryTest::SetUp();
        for (const char* tool : {"Hyphenate", "Hyphenation", "Spelling", "Grammar"}) {
            regtest::SetString(HKEY_LOCAL_MACHINE, ToolKey(kSharedProofingTools, tool).c_str(),
                               "Engine", std::string("shared ") + tool);
        }
        // Only Hyphenate gets a per-user entry, so Word 7's other tools have to fall through to
        // the shared key.
        regtest::SetString(HKEY_CURRENT_USER, ToolKey(kWord7ProofingTools, "Hyphenate").c_str(),
                           "Engine", "word7 user Hyphenate");
        // One value holds both files, split at the comma: an engine request gets works.dll, a
        // dictionary request works.dic.
        regtest::SetString(HKEY_LOCAL_MACHINE, kWorksToolsKey, "Hyphenate 1049,0",
                           "works.dll,works.dic");
    }
};

struct LookupCase {
    const char* host;
    int toolKind;
    int officeClass;
    const char* path; // none: not found
};

TEST_F(ToolLookup, AsksEachHostItsOwnPlace) {
    // The source can change with the class alone: WINWORD with kind 3 gets Word 7's entry for
    // class 1 and the shared "Hyphenation" for class 2, while EXCEL in class 1 gets the shared
    // "Hyphenate".
    const LookupCase cases[] = {
        {"WINWORD", 3, 1, "word7 user Hyphenate"}, // Word 7 per user first
        {"WINWORD", 3, 2, "shared Hyphenation"},   // Word 97
        {"WINWORD", 0, 1, "shared Spelling"},      // per user missing: the shared key
        {"PM6", 1, 1, nullptr},                    // handled by PageMaker: no shared key
        {"PM65", 1, 1, nullptr},
        {"CORELDRW", 2, 1, nullptr},
        {"MSWORKS", 0, 1, "shared Spelling"},
        {"MSWORKS", 3, 1, "works.dll"}, // hyphenation only through Works
        {"EXCEL", 3, 1, "shared Hyphenate"},
        {"NOTEPAD", 1, 1, "shared Grammar"},
        {nullptr, 0, 0, "shared Spelling"},       // an empty object's lookup
        {"WINWORD", 3, 11, "shared Hyphenation"}, // Word 2003 without components
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.host ? c.host : "(none)") + " kind " +
                     std::to_string(c.toolKind) + " class " + std::to_string(c.officeClass));
        // Fresh for each row, so a path left by an earlier row cannot pass for this one's.
        char path[260] = "x";
        DWORD size = sizeof path;
        const uint16_t answer =
            GetHostProofingTool(c.host, c.toolKind, 0, 1049, 1049, path, &size, c.officeClass);
        // The answer is the language id, not a plain success flag, and 0 when the tool is not
        // found.
        EXPECT_EQ(answer, c.path ? 1049 : 0);
        if (c.path) {
            EXPECT_STREQ(path, c.path);
        }
    }
    // The Works hyphenator after the shared key is gone: still Works' own.
    ASSERT_EQ(
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, ToolKey(kSharedProofingTools, "Hyphenate").c_str()), 0);
    char path[260];
    DWORD size = sizeof path;
    EXPECT_EQ(GetHostProofingTool("MSWORKS", 3, 1, 1049, 1049, path, &size, 1), 1049);
    EXPECT_STREQ(path, "works.dic");
    size = sizeof path;
    // Excel did find "Hyphenate" above; the shared "Hyphenation" still exists but is not taken in
    // its place.
    EXPECT_EQ(GetHostProofingTool("EXCEL", 3, 0, 1049, 1049, path, &size, 1), 0);
}

TEST_F(ToolLookup, FindsWord2003ThroughItsInstallerComponent) {
    // Class 11's Russian hyphenation engine, installed by a product whose code begins with a
    // supported locale (class 9's {00000419-...}): class 11's own code begins with none.
    regtest::MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                         "{00000419-78E1-11D2-B60F-006097C998E7}");
    const std::string component =
        std::string(kInstaller) +
        "\\UserData\\S-1-5-18\\Components\\E7D750AEA9681764E851306AC1323128";
    // The value name is the product code registered above in Windows Installer's packed form, so
    // the two must change together. In the data a question mark stands where the drive's colon
    // belongs, and the lookup puts the colon back.
    regtest::SetString(HKEY_LOCAL_MACHINE, component.c_str(), "914000001E872D116BF00006799C897E",
                       "C?\\Office11\\MSHY3RU.DLL");
    char path[260];
    DWORD size = sizeof path;
    EXPECT_EQ(GetHostProofingTool("WINWORD", 3, 0, 1049, 1049, path, &size, 11), 1049);
    EXPECT_STREQ(path, "C:\\Office11\\MSHY3RU.DLL");
    // The size counts the ending zero: 23 characters and 1.
    EXPECT_EQ(size, 24u);
    // The dictionary's component is not there: the shared key answers.
    size = sizeof path;
    // The fixture gives the shared key just an "Engine", so this value is needed before the
    // fallback has a dictionary to return.
    regtest::SetString(HKEY_LOCAL_MACHINE, ToolKey(kSharedProofingTools, "Hyphenation").c_str(),
                       "Dictionary", "shared dictionary");
    EXPECT_EQ(GetHostProofingTool("WINWORD", 3, 1, 1049, 1049, path, &size, 11), 1049);
    EXPECT_STREQ(path, "shared dictionary");
}

// Spelling is registered for 1049, and 1049 is even passed as the other language argument, yet the
// 0 before it decides: the answer is 0 and the buffer stays as it was.
TEST_F(ToolLookup, LanguageZeroAnswersAtOnce) {
    char path[260] = "kept";
    DWORD size = sizeof path;
    EXPECT_EQ(GetHostProofingTool("WINWORD", 0, 0, 0, 1049, path, &size, 1), 0);
    EXPECT_STREQ(path, "kept");
}

TEST_F(ToolLookup, RegistrationTestsFindHyphenationUnderEitherName) {
    EXPECT_EQ(SharedProofingToolExists("Hyphenate", 1049), 1);
    ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE,
                             (std::string(kSharedProofingTools) + "\\Hyphenate").c_str()),
              0);
    EXPECT_EQ(SharedProofingToolExists("hyphenate", 1049), 1); // through "Hyphenation"
    EXPECT_EQ(SharedProofingToolExists("Thesaurus", 1049), 0);
    EXPECT_EQ(Word7ProofingToolExists("Hyphenate", 1049), 1);
    EXPECT_EQ(Word7ProofingToolExists("Spelling", 1049), 0);
    EXPECT_EQ(FindProofingToolRegistration(nullptr, 3, 1049, 1), 1049);
    // Kind 2 and, in the next call, language 1058 have no entry in the fixture, hence 0.
    EXPECT_EQ(FindProofingToolRegistration(nullptr, 2, 1049, 1), 0);
    EXPECT_EQ(FindProofingToolRegistration(nullptr, 0, 1058, 2), 0);
}

// The call asks for 1058, but the product's Spelling setting gives 1049 as the original language,
// so the shared 1049 tool is returned and 1049 is the answer.
TEST_F(ToolLookup, OriginalLanguageChoosesTheToolLooked) {
    regtest::SetDword(HKEY_LOCAL_MACHINE,
                      "SOFTWARE\\Tervalonic\\Velt\\1058\\Products\\EXCEL\\7.0\\Spelling\\1058",
                      "Original LID", 1049);
    char path[260];
    DWORD size = sizeof path;
    EXPECT_EQ(GetHostProofingToolByOriginalLid("EXCEL", "7.0", 0, 0, path, &size, 1058, 1), 1049);
    EXPECT_STREQ(path, "shared Spelling");
    size = sizeof path;
    // The "Original LID" under Spelling does not carry over to kind 3, so the answer is 0 although
    // a shared hyphenator for 1049 exists.
    EXPECT_EQ(GetHostProofingToolByOriginalLid("EXCEL", "7.0", 3, 0, path, &size, 1058, 1), 0);
}

} // namespace
