// The suite's registry key texts that every family builds from the suite's major version, and
// the two texts the frame hands to callers: the Info block and the installation folder taken from
// the uninstall command. Every text goes into the caller's storage and is written only when it
// fits: a cut key names another key, a cut folder another folder. Major version 0 (the suite's
// uninstall key is missing) still forms its texts; the exports that write refuse it.
#pragma once

#include <cstdint>

namespace hostlink {

inline constexpr const char* kSharedProofingKey =
    "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools";
inline constexpr const char* kWord95ProofingKey = "Software\\Microsoft\\Word\\7.0\\Proofing Tools";
inline constexpr const char* kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velt";
inline constexpr const char* kNormalEntry = "Normal";
inline constexpr const char* kOriginalEntry = "Original";

// "Velt\6.0" for major version 6.
int GetProductVersionSubkey(int majorVersion, char* out, uint32_t size);
// SuiteVersionKey: "SOFTWARE\Tervalonic\Velt\6.0".
int GetProductKey(int majorVersion, char* out, uint32_t size);
// The product key, "Products", application id, application version, tool key name and language:
// the attach-state record of one host, tool and language.
int BuildAttachStateKey(int majorVersion, const char* applicationId, const char* applicationVersion,
                        const char* toolKeyName, int language, char* out, uint32_t size);
// The product key, "Proofing Tools" and the tool key name; with a language (non-zero) also the
// language: the suite's own proofing entries.
int BuildSuiteProofingKey(int majorVersion, const char* toolKeyName, int language, char* out,
                          uint32_t size);
// The product key, "Saved connections", tool key name, language and "Normal": the shared Office
// registration kept before the suite's replaced it.
int BuildSavedConnectionKey(int majorVersion, const char* toolKeyName, int language, char* out,
                            uint32_t size);
// The product key, "Options" and the language: where "Velt startup dir" lives.
int BuildOptionsKey(int majorVersion, int language, char* out, uint32_t size);
// Office's shared key, tool key name, language and "Normal".
int BuildSharedProofingEntryKey(const char* toolKeyName, int language, char* out, uint32_t size);
// The uninstall key's version subkey "...\Uninstall\Velt\6.0".
int BuildUninstallVersionKey(int majorVersion, char* out, uint32_t size);
// "Saved by Velt 6": the marker of the values the suite keeps in Office's keys.
int FormatSavedByMarker(int majorVersion, char* out, uint32_t size);

// The Info block: application id, NUL, version, NUL, NUL. Answers 1 with *length the id's and the
// version's lengths plus 3; 0, with nothing written, when the block does not fit size bytes.
int WriteInfoBlock(const char* applicationId, const char* applicationVersion, char* out,
                   uint32_t size, uint32_t* length);

// The folder of the program an "UninstallString" names, with its trailing backslash: a quoted
// program path loses its quotes and what follows them, an unquoted text is the path. Answers the
// folder's length; 0, with the output emptied, for a text without a folder or one that does not
// fit.
uint32_t UninstallFolderFromCommand(const char* command, char* out, uint32_t size);

} // namespace hostlink
