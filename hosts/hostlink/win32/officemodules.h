// Office's own proofing module and lexicon of a kind and language, so that a caller can chain
// the host's previous tool behind the suite's: from the installer's component records (Office
// 2000 to 2003), its qualified components (2007, 2010: English only), or the shared proofing-tools
// key. The qualified lookup is a seam: by default the system msi.dll's export 108.
#pragma once

#include <windows.h>

#include <cstdint>

namespace hostlink {

// MsiProvideQualifiedComponentA's shape.
using QualifiedLookup = UINT(WINAPI*)(const char* category, const char* qualifier,
                                      DWORD installMode, char* path, DWORD* pathLength);
// Test seam: the lookup used from now on; none restores the system's.
void SetQualifiedLookupForTesting(QualifiedLookup lookup);

// The path of Office's tool file (what 0 the engine, 1 the lexicon), skipping paths that contain
// the exclusion text; *length is the buffer's size on entry and the path's length on return.
// Answers the language when found, else 0 with *length 0.
int GetOriginalDictOrEngineModule(int kind, int language, char* out, uint32_t* length, int what,
                                  int nameVariant, const char* exclusion);
// Office 2007's and 2010's English tool files through the qualified lookup; 1 when found.
int GetOffice12EnglishModule(int language, int what, char* out, uint32_t* length);
int GetOffice14EnglishModule(int language, int what, char* out, uint32_t* length);
// Office's English proofing lexicon (which 1) or data file; stores the length when found;
// always answers 0.
int GetEngNLSModules(void* reserved, char* out, uint32_t* length, int which);

} // namespace hostlink
