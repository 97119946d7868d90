// The Exist lists over the system: keys and values of the redirected roots, files, and library
// exports (kernel32's own as the probes), with the families' shape of list; and the install
// root and tool-file checks.
#include "hosts/hostlink/win32/systemconditions.h"

#include "hosts/hostlink/tests/support/hostregistry.h"

namespace hostlink {
namespace {

using conditionkind::kEnd;
using conditionkind::kExport;
using conditionkind::kFile;
using conditionkind::kRegistry;
using hostlinktest::SetString;

// The values of the predefined handles HKEY_LOCAL_MACHINE and, on the next line,
// HKEY_CURRENT_USER, written as 32-bit numbers because a condition holds its root as a number. The
// keys set up through the real handles must be found through these.
constexpr uint32_t kMachine = 0x80000002u;
constexpr uint32_t kUser = 0x80000001u;
constexpr int32_t kNot[] = {conditionop::kNot};

class SystemConditions : public hostlinktest::HostRegistryTest {};

TEST_F(SystemConditions, EachKindTestsTheSystem) {
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Office\\12.0\\Word\\InstallRoot", "Path",
              "C:\\Office12\\");
    hostlinktest::MakeKey(HKEY_CURRENT_USER, "Software\\Microsoft\\VisualFoxPro\\3.0");
    const std::string file = folder() + "\\present.txt";
    hostlinktest::WriteFile(file, "x");
    // The two answers expected for one condition: holds without operators, negated under kNot.
    // They are separate fields because negated is not simply the opposite of holds: the last three
    // rows expect 0 both ways, since an export that cannot be called gives no answer to negate.
    struct Case {
        const char* name;
        ExistCondition condition;
        int holds;
        int negated;
    };
    // A registry row gives root, key and value name, where a null name asks for the key alone; a
    // file row gives just the path; an export row gives library and function. IsDebuggerPresent
    // stands for a function that answers zero, so that row holds only while the tests run without
    // a debugger.
    const Case cases[] = {
        {"key",
         {kRegistry, kMachine, "SOFTWARE\\Microsoft\\Office\\12.0\\Word\\InstallRoot", nullptr},
         1,
         0},
        {"value",
         {kRegistry, kMachine, "SOFTWARE\\Microsoft\\Office\\12.0\\Word\\InstallRoot", "Path"},
         1,
         0},
        {"missing value",
         {kRegistry, kMachine, "SOFTWARE\\Microsoft\\Office\\12.0\\Word\\InstallRoot", "Nope"},
         0,
         1},
        {"user key", {kRegistry, kUser, "Software\\Microsoft\\VisualFoxPro\\3.0", nullptr}, 1, 0},
        {"missing key", {kRegistry, kMachine, "SOFTWARE\\Microsoft\\Office\\14.0", nullptr}, 0, 1},
        {"no root", {kRegistry, 7, "SOFTWARE", nullptr}, 0, 1},
        {"file", {kFile, 0, file.c_str(), nullptr}, 1, 0},
        {"missing file", {kFile, 0, "C:\\no\\such\\file.dll", nullptr}, 0, 1},
        {"export answering non-zero", {kExport, 0, "kernel32.dll", "GetCurrentProcessId"}, 1, 0},
        {"export answering zero", {kExport, 0, "kernel32.dll", "IsDebuggerPresent"}, 0, 1},
        {"missing export", {kExport, 0, "kernel32.dll", "NoSuchExport"}, 0, 0},
        {"missing library", {kExport, 0, "nosuchlib.dll", "Probe"}, 0, 0},
        {"no export name", {kExport, 0, "kernel32.dll", nullptr}, 0, 0},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, as the checks below are the same lines for
        // each row.
        SCOPED_TRACE(c.name);
        // The list carries no count, so the kEnd entry must close it.
        const ExistCondition list[] = {c.condition, {kEnd, 0, nullptr, nullptr}};
        EXPECT_EQ(EvaluateSystemExistConditions(list, nullptr), c.holds);
        EXPECT_EQ(EvaluateSystemExistConditions(list, kNot), c.negated);
    }
}

TEST_F(SystemConditions, InstallRootsAndToolFiles) {
    // The version's install root is read back from the Common key, the installed application from
    // its own key. Word gets none, which makes it the missing case below.
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Office\\11.0\\Common\\InstallRoot", "Path",
              "C:\\Office11\\");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Office\\11.0\\Excel\\InstallRoot", "Path",
              "C:\\Office11\\");
    char root[kPathSize];
    ASSERT_EQ(GetOfficeInstallRoot(root, sizeof root, 11), 1);
    EXPECT_STREQ(root, "C:\\Office11\\");
    // The buffer still holds the root of version 11 here; only the answer is checked for version
    // 10, which has no key.
    EXPECT_EQ(GetOfficeInstallRoot(root, sizeof root, 10), 0);
    EXPECT_EQ(IsOfficeAppInstalled("Excel", 11), 1);
    EXPECT_EQ(IsOfficeAppInstalled("Word", 11), 0);

    const std::string suite = Folder("Velt");
    hostlinktest::WriteFile(suite + "\\spellbridge.dll", "m");
    // Only the engine file exists at this point, and one file of the two is not enough.
    EXPECT_EQ(ToolFilesAvailable(suite.c_str(), "spellbridge.dll", "SPRUNORM.LEX", "Spelling", 1049,
                                 false),
              0);
    // With the second file in place the same call turns to 1, which shows that the missing file
    // alone caused the 0 above.
    hostlinktest::WriteFile(suite + "\\SPRUNORM.LEX", "l");
    EXPECT_EQ(ToolFilesAvailable(suite.c_str(), "spellbridge.dll", "SPRUNORM.LEX", "Spelling", 1049,
                                 false),
              1);
    // Asked for the shared entry too: it must name existing files.
    EXPECT_EQ(ToolFilesAvailable(suite.c_str(), "spellbridge.dll", "SPRUNORM.LEX", "Spelling", 1049,
                                 true),
              0);
    // The language in this path, 1049, and the tool name Spelling are the ones passed to
    // ToolFilesAvailable; another language would leave the shared check at 0.
    const char* shared =
        "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal";
    SetString(HKEY_LOCAL_MACHINE, shared, "Engine", suite + "\\spellbridge.dll");
    SetString(HKEY_LOCAL_MACHINE, shared, "Dictionary", suite + "\\SPRUNORM.LEX");
    EXPECT_EQ(ToolFilesAvailable(suite.c_str(), "spellbridge.dll", "SPRUNORM.LEX", "Spelling", 1049,
                                 true),
              1);
    // The engine there is no module of the suite (no version resource).
    EXPECT_EQ(IsSuiteEngineRegistered(HKEY_LOCAL_MACHINE, shared), 0);
}

} // namespace
} // namespace hostlink
