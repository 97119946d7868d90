// The tester behind the Exist exports' condition lists on Windows: a registry key or value of a
// predefined root, a file, or a library export that answers non-zero. And the host checks the
// families share: Office's install roots, the suite's tool files and the suite's engine.
#pragma once

#include <windows.h>

#include <cstdint>

#include "hosts/hostlink/exist.h"

namespace hostlink {

class SystemConditionTester final : public ConditionTester {
public:
    ConditionOutcome Test(const ExistCondition& condition) override;
};

// EvaluateExistConditions over the system.
int EvaluateSystemExistConditions(const ExistCondition* conditions, const int32_t* operators);

// "Path" of "SOFTWARE\Microsoft\Office\N.0\Common\InstallRoot"; 1 when read.
int GetOfficeInstallRoot(char* out, uint32_t size, int officeVersion);
// 1 when "Path" of "SOFTWARE\Microsoft\Office\N.0\<application>\InstallRoot" is readable.
int IsOfficeAppInstalled(const char* applicationKeyName, int officeVersion);
// 1 when both files are in the folder itself and, when asked, the shared "Normal" entry of the
// tool and language names an existing engine and dictionary.
int ToolFilesAvailable(const char* suiteFolder, const char* moduleFile, const char* lexiconFile,
                       const char* toolKeyName, int language, bool checkSharedEntry);
// 1 when the key's "Engine" and "Dictionary" are both readable and the engine is the suite's.
int IsSuiteEngineRegistered(HKEY root, const char* key);

} // namespace hostlink
