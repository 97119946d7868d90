/*
 * Answers whether parts of the system are present: registry keys and values, files, library
 * exports, Office applications and the suite's own tool. The tester handles one condition at a
 * time and gives one of three outcomes, holds, fails or untestable, while the evaluation of a
 * whole list with its operators is left to the shared evaluator, which receives the tester. The
 * other checks read registry texts into local buffers and reduce them to 1 or 0.
 */
#include "hosts/hostlink/win32/systemconditions.h"

#include <cstring>

#include "engines/speller/bridge/win32/bridgeconfig.h"
#include "hosts/hostlink/names.h"
#include "hosts/hostlink/suitekeys.h"
#include "hosts/hostlink/textfit.h"
#include "hosts/hostlink/win32/attachstate.h"
#include "hosts/hostlink/win32/configtext.h"
#include "hosts/hostlink/win32/moduleidentity.h"
#include "registry/win32/hostfiles.h"

namespace hostlink {

namespace {

using ConditionExport = LONG(WINAPI*)(void*, void*, void*);

bool IsPredefinedRoot(uint32_t root) {
    switch (root) {
    case 0x80000000u: // HKEY_CLASSES_ROOT
    case 0x80000001u: // HKEY_CURRENT_USER
    case 0x80000002u: // HKEY_LOCAL_MACHINE
    case 0x80000003u: // HKEY_USERS
    case 0x80000005u: // HKEY_CURRENT_CONFIG
        return true;
    default:
        return false;
    }
}

HKEY RootKey(uint32_t root) {
    // The cast through a signed LONG extends the sign on 64-bit Windows: 0x80000002 becomes
    // 0xFFFFFFFF80000002, the value the Windows headers give HKEY_LOCAL_MACHINE. Without it the
    // upper half would be zero and the handle would not match.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

ConditionOutcome RegistryCondition(const ExistCondition& condition) {
    if (!condition.path || !IsPredefinedRoot(condition.root)) return ConditionOutcome::kFails;
    const HKEY root = RootKey(condition.root);
    // Without a value name the condition asks only for the key.
    if (!condition.name) {
        return ConfigKeyExists(root, condition.path) ? ConditionOutcome::kHolds
                                                     : ConditionOutcome::kFails;
    }
    char data[kPathSize];
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    // The type read is not looked at, so a value need not be a text to satisfy the condition.
    return ReadConfigValue(root, condition.path, condition.name, data, &size, &type) ==
                   ERROR_SUCCESS
               ? ConditionOutcome::kHolds
               : ConditionOutcome::kFails;
}

// A bare library name loads from the system folder only: the families' lists name none, and a
// search of the program's folder would run whatever file stands there under that name.
ConditionOutcome ExportCondition(const ExistCondition& condition) {
    // Not being able to ask is kept apart from a negative answer: a missing name, library or
    // export gives untestable, and only an export that returns zero gives fails.
    if (!condition.name) return ConditionOutcome::kUntestable;
    HMODULE module = nullptr;
    bool loaded = false;
    if (!condition.path) {
        // No path means the running program itself. GetModuleHandleA adds no reference, so this
        // handle must not be freed, which is why the flag stays false.
        module = GetModuleHandleA(nullptr);
    } else {
        const bool bare = !std::strchr(condition.path, '\\') && !std::strchr(condition.path, '/');
        // For a name with a path, the altered search makes Windows look for the library's own
        // dependencies in that library's folder.
        module =
            LoadLibraryExA(condition.path, nullptr,
                           bare ? LOAD_LIBRARY_SEARCH_SYSTEM32 : LOAD_WITH_ALTERED_SEARCH_PATH);
        loaded = module != nullptr;
    }
    if (!module) return ConditionOutcome::kUntestable;
    const auto probe = reinterpret_cast<ConditionExport>(
        reinterpret_cast<void*>(GetProcAddress(module, condition.name)));
    ConditionOutcome outcome = ConditionOutcome::kUntestable;
    // The export is called while the module is still held; freeing it earlier could unmap the code
    // being run.
    if (probe)
        outcome =
            probe(nullptr, nullptr, nullptr) ? ConditionOutcome::kHolds : ConditionOutcome::kFails;
    if (loaded) (void)FreeLibrary(module); // our own load; a failed free leaves it loaded
    return outcome;
}

// The array reference fixes the buffer at kPathSize, so no separate size is needed.
bool ReadInstallRootPath(const char* application, int officeVersion, char (&path)[kPathSize]) {
    char key[kPathSize];
    return application &&
           FormatFitting(key, sizeof key, "SOFTWARE\\Microsoft\\Office\\%d.0\\%s\\InstallRoot",
                         officeVersion, application) &&
           ReadConfigText(HKEY_LOCAL_MACHINE, key, "Path", path);
}

} // namespace

ConditionOutcome SystemConditionTester::Test(const ExistCondition& condition) {
    switch (condition.kind) {
    case conditionkind::kRegistry:
        return RegistryCondition(condition);
    case conditionkind::kFile:
        // A missing path fails here, unlike a missing export name, which is untestable.
        return condition.path && FileExists(condition.path) ? ConditionOutcome::kHolds
                                                            : ConditionOutcome::kFails;
    case conditionkind::kExport:
        return ExportCondition(condition);
    default:
        return ConditionOutcome::kUntestable;
    }
}

int EvaluateSystemExistConditions(const ExistCondition* conditions, const int32_t* operators) {
    SystemConditionTester tester;
    return EvaluateExistConditions(conditions, operators, tester);
}

int GetOfficeInstallRoot(char* out, uint32_t size, int officeVersion) {
    char path[kPathSize];
    // On this early return the caller's buffer is left unwritten.
    if (!out || size == 0 || !ReadInstallRootPath("Common", officeVersion, path)) return 0;
    return FormatFitting(out, size, "%s", path);
}

int IsOfficeAppInstalled(const char* applicationKeyName, int officeVersion) {
    char path[kPathSize];
    return ReadInstallRootPath(applicationKeyName, officeVersion, path) ? 1 : 0;
}

int ToolFilesAvailable(const char* suiteFolder, const char* moduleFile, const char* lexiconFile,
                       const char* toolKeyName, int language, bool checkSharedEntry) {
    // The suite's own files are required in either mode; the shared entry is an additional demand.
    if (!suiteFolder || !moduleFile || !lexiconFile || !FileExistsIn(suiteFolder, moduleFile) ||
        !FileExistsIn(suiteFolder, lexiconFile)) {
        return 0;
    }
    if (!checkSharedEntry) return 1;
    char key[kPathSize];
    char engine[kPathSize];
    char dictionary[kPathSize];
    // The entry may name another program's tool: its two files need only exist, they are not
    // compared with the suite's.
    return BuildSharedProofingEntryKey(toolKeyName, language, key, sizeof key) &&
                   ReadConfigText(HKEY_LOCAL_MACHINE, key, "Engine", engine) &&
                   ReadConfigText(HKEY_LOCAL_MACHINE, key, "Dictionary", dictionary) &&
                   FileExists(engine) && FileExists(dictionary)
               ? 1
               : 0;
}

int IsSuiteEngineRegistered(HKEY root, const char* key) {
    char engine[kPathSize];
    char dictionary[kPathSize];
    // The dictionary has to be readable but is not judged; the engine path alone decides whose
    // tool it is.
    return key && ReadConfigText(root, key, "Engine", engine) &&
                   ReadConfigText(root, key, "Dictionary", dictionary) && IsSuiteModuleFile(engine)
               ? 1
               : 0;
}

} // namespace hostlink
