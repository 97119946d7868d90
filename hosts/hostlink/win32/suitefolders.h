// The suite's own folders as its installer records them: the startup folder per language and
// the installation folder of the uninstall command. Both end inside the caller's 260 bytes or
// are not read.
#pragma once

#include <cstdint>

namespace hostlink {

// "Velt startup dir" of the language's Options key; 1 when a non-empty text was read.
int GetSuiteFolder(char* out, uint32_t size, int language);
// The folder (with its trailing backslash) of the program "UninstallString" names, its length in
// *length; 1 when read. A quoted program path loses its quotes and what follows.
int GetSuiteUninstallFolder(char* out, uint32_t size, uint32_t* length);

} // namespace hostlink
