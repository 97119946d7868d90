// The suite's tool under Office's shared proofing-tools key (tool, language and "Normal" below
// "SOFTWARE\Microsoft\Shared Tools\Proofing Tools"), where Office 97 and later and other
// programs look for a proofing tool. The registration it replaces is kept under the suite's
// "Saved connections" key first, and restoring writes it back or, when there was none, removes
// only the suite's own entry.
#pragma once

#include <windows.h>

#include <cstdint>

namespace hostlink {

// base\tool\language\type name: "Dictionary" then "Engine" (REG_SZ with the NUL); 87 for a type
// without a name or a key that does not fit, else 0 or the Windows error of the first failed
// write.
LONG WriteProofingEntry(HKEY root, const char* key, const char* enginePath,
                        const char* dictionaryPath, int dictionaryType, int language);
// base\tool\language\"Normal" with folder\module and folder\lexicon; 0 or a Windows error.
LONG RegisterProofingEntry(HKEY root, const char* baseKey, const char* folder,
                           const char* toolKeyName, const char* moduleFile, const char* lexiconFile,
                           int language);
// base\tool\language\type name\value; 1 only for a non-empty text within size bytes.
int ReadProofingEntryValue(HKEY root, const char* baseKey, const char* toolKeyName, int language,
                           int dictionaryType, const char* valueName, char* out, uint32_t size);

// Keeps the shared "Normal" entry of the tool and language under "Saved connections": its two
// paths, or two empty values when it has none; nothing when it already names folder\module and
// folder\lexicon (the suite's own, whose saved original stays). 1 when saved or nothing needed
// saving, 0 when a write failed or the major version is unknown.
int SaveProofingConnection(const char* folder, const char* toolKeyName, const char* moduleFile,
                           const char* lexiconFile, int language);
// Saves, then registers the suite's tool under the shared key. 1 only when both were done: a
// failed save registers nothing and answers 0.
int RegisterSharedProofingTool(const char* toolKeyName, const char* folder, const char* moduleFile,
                               const char* lexiconFile, int language);
// Puts the saved registration back when both its paths are non-empty; otherwise deletes the
// shared "Normal" entry only while its "Engine" names a file of the suite's installation folder,
// and the tool-and-language key only when that leaves it empty. 1 when done or nothing was to
// be done, 0 on a failed write or deletion or an unknown major version.
int RestoreProofingConnection(const char* toolKeyName, int language);

} // namespace hostlink
