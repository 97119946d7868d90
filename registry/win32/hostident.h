// Which host program the current process is, and which generation of it runs.
#pragma once

#include <cstdint>

inline constexpr uint32_t kHostNameSize = 9; // eight characters and the terminator

// The generation of the host by the module's product version and the host's version row; 1
// without a row or a readable version.
int GetHostModuleGeneration(const char* modulePath, const char* hostName);
// 1 when the process is a known host: its main executable's name has a slot, or a searched
// host's module is loaded. The name goes into hostName (at least kHostNameSize characters).
int IdentifyHostProcess(char* hostName, int* generation);
// The main executable's file name without directory and extension; false when there is no
// main executable path.
bool GetMainExecutableName(char* out, uint32_t size, char* path, uint32_t pathSize);
