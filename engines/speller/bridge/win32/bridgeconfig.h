// The bridge configuration library: the suite's product keys under HKEY_LOCAL_MACHINE
// "SOFTWARE\Tervalonic\Velt\N.0" (N the product major version), the readers of the values the
// speller bridges load by, with their defaults, the identity of the host program, and the
// office's own speller found through the installer's records when the suite has none.
//
// Keys are built in the caller's storage; one that would not fit 260 bytes is not formed (87),
// never cut. Results are Windows error numbers: 87 a bad argument, 24 a value too long for the
// caller, 2 an empty list, 13 a value of the wrong type (as missing), else the registry's.
// Every read goes through ReadConfigValue, so texts end inside their buffers and expandable
// texts come back expanded. Safe on several threads.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engines/speller/bridge/win32/bridgeregistry.h"

// The running program: its file name without folder and extension, and its version text (the
// fixed file version's first two numbers counted from the first non-zero one: "12.0").
struct HostInfo {
    char name[kConfigTextSize];
    char version[kConfigTextSize];
};

// Tool kinds.
namespace toolkind {
inline constexpr int Spelling = 0;
inline constexpr int Hyphenate = 1;
inline constexpr int Grammar = 2;
inline constexpr int Thesaurus = 3;
inline constexpr int None = 4;
} // namespace toolkind

// "Spelling", "Hyphenate", "Grammar", "Thesaurus"; "Invalid_Tool" for any other kind.
const char* ToolKeyName(int tool);
// "Speller", "Hyphenator", "Grammar", "Thesaurus"; none for any other kind.
const char* ToolValueName(int tool);

// Fills both texts: 0, 1359 when the module path or the version resource cannot be read, 8
// when memory runs out. FillHostProgramRecord is the same.
uint32_t FillHostRecord(HostInfo* host);
uint32_t FillHostProgramRecord(HostInfo* host);
// True when the host's name begins with the program name and its version text with the given
// one (without regard to case); an empty host record is filled first.
bool IsHostProgramVersion(HostInfo* host, const char* program, const char* version);
// The leading decimal number of the host's version text.
int HostOfficeMajorVersion(const HostInfo* host);

// The first subkey of HKLM "...\Uninstall\Velt" that begins with a non-zero number, cached for
// the process once found; 6 when no subkey does; 0 when the key does not open (asked again).
int GetProductMajorVersion();
// Test seam: forget the cached version.
void ResetProductMajorVersionForTesting();

// Keys, see the header comment. Tool 4 leaves out the tool, language 0 the language, a missing
// or empty subkey the subkey.
uint32_t BuildProductKey(const HostInfo* host, int tool, uint16_t language, const char* subkey,
                         char* out, uint32_t size);
uint32_t BuildProofingToolsKey(int tool, uint16_t language, const char* name, char* out,
                               uint32_t size);

// One value of the product key of the host, tool and language (any type; ReadConfigValue).
uint32_t ReadProductSetting(const HostInfo* host, int tool, uint16_t language,
                            const char* valueName, void* data, DWORD* size, DWORD* type);
// ReadConfigValue, under the name other parts of the suite use.
LONG ReadRegistryValueExpanded(HKEY root, const char* subkey, const char* valueName, void* data,
                               DWORD* size, DWORD* type);

// Numbers (4-byte REG_DWORD only).
uint32_t ReadAction(const HostInfo* host, int tool, uint16_t language, DWORD* value);
uint32_t ReadAttached(const HostInfo* host, int tool, uint16_t language, DWORD* value);
uint32_t ReadOriginalLid(const HostInfo* host, int tool, uint16_t language, DWORD* value);
uint32_t ReadProductLid(const HostInfo* host, int tool, DWORD* value);
// Learning when "Attached" and then "Learning" read non-zero.
bool ReadLearningFlag(const HostInfo* host, int tool, uint16_t language);

// Texts (REG_SZ or REG_EXPAND_SZ only).
uint32_t ReadSupplementDictionaries(const HostInfo* host, int tool, uint16_t language, char* out,
                                    uint32_t size);
uint32_t ReadProductProgram(const HostInfo* host, int tool, uint16_t language, char* out,
                            uint32_t size);
uint32_t ReadProductEngine(const HostInfo* host, int tool, uint16_t language, char* out,
                           uint32_t size);
// For name "Normal" and tool 0 a missing value is looked for in the office's own records.
uint32_t ReadToolEngine(const HostInfo* host, int tool, uint16_t language, const char* name,
                        char* out, uint32_t size);
uint32_t ReadToolDictionary(const HostInfo* host, int tool, uint16_t language, const char* name,
                            char* out, uint32_t size);
uint32_t ReadActiveUserDictionary(uint16_t language, char* out, uint32_t size);
uint32_t ReadUserDictionaryPath(const char* name, char* out, uint32_t size);
uint32_t ReadUserDictionaryEngine(const char* name, char* out, uint32_t size);
// The names of the user dictionaries of the language (0: every language), last subkey first,
// comma-separated; inactive ones only when asked. A name that does not fit is left out. 2 when
// the list is empty.
uint32_t ReadUserDictionaryList(uint16_t language, char* out, uint32_t size, bool includeInactive);
// "Velt startup dir" into 260 bytes; 1 when read.
int GetStartupDir(char* out);

// setup32.inf beside the "UninstallString" of the suite's uninstall key: its length, 0 when it
// is not found (out then empty); *size becomes the path's length.
uint32_t FindSetupInfPath(char* out, DWORD* size);
// [APP_NAME] NAME of setup32.inf, "VELT X.X" when the file lacks it, empty when there is no
// file. The text belongs to the calling thread until its next call.
const char* GetAppNameFromSetupInf();

// The office's own spelling engine or dictionary for the language: through the installer's
// component records of generations 11, 10 and 9 (9 only when the product major version is 6),
// else Office's shared "Proofing Tools" key. The language when found, else 0.
uint16_t FindOfficeProofingTool(int tool, uint16_t language, char* out, DWORD* size,
                                bool dictionary);
// The first value of the component key named by an installed language product whose path does
// not lie in the suite's startup folder; a "?" for the drive's ":" mended, the path upper-cased.
// 1 when found.
int FindComponentPath(const char* key, char* out, DWORD* size);
