// Office 2000 to 2010 find a proofing tool through the Windows Installer components of its
// engine and lexicon: the key path each installed language product registered there names the
// file Office loads. Registration points those key paths at the suite's files, keeping every
// previous path in a "Saved by Velt N:<name>" value beside it; restore puts the saved paths back
// and removes what still names the suite's folder, so that attach then detach leaves the
// component keys as they were, byte for byte.
#pragma once

#include <windows.h>

#include <cstdint>

namespace hostlink {

namespace registermode {
inline constexpr int kPointAtSuite = 0;
inline constexpr int kRestore = 1;
} // namespace registermode

// Mode 0 points both components of the tool at suiteFolder\moduleFile and
// suiteFolder\lexiconFile; mode 1 restores them (the texts are then not used). 1 when both
// components were carried out without a failed write, 0 when one was not (or the suite's major
// version or, for a restore, its installation folder is unknown), -1 when Office has no components
// for the kind, language and version.
int RegisterOffice90(int kind, int language, const char* suiteFolder, const char* moduleFile,
                     const char* lexiconFile, int mode, int officeVersion);

// Both components of a pair, the lexicon's only when the engine's succeeded in mode 0.
int RegisterOfficeComponentPair(const char* suiteFolder, const char* moduleFile,
                                const char* lexiconFile, const char* engineComponent,
                                const char* engineProduct, const char* lexiconComponent,
                                const char* lexiconProduct, int mode, int officeVersion);

// One component key. Mode 0: a missing key gets one value named by the product code; every
// language product's value that names another file is saved, then pointed at the target;
// language products without a value get one. Mode 1: saved values go back while their twin is
// absent or names a file of the suite's installation folder (else the saved copy alone goes),
// and values naming that folder are deleted. 1 when no write failed.
int RedirectInstallerComponent(const char* componentKey, const char* productCode,
                               const char* targetPath, int mode);

} // namespace hostlink
