// What the host-family routines share: a host's folder from a registry value, the tool paths
// they answer (with the needed size when the caller's buffer is too small), the suite's
// dictionary setting, and the file swaps that put the suite's file in a host's place and back.
// No path is cut to fit: one that does not fit is not formed and the routine fails.
#pragma once

#include <windows.h>

#include <cstdint>

// A non-empty REG_SZ value read into the buffer, ending inside it; false otherwise.
bool ReadFolderValue(HKEY root, const char* key, const char* valueName, char* out, DWORD size);
bool FileExists(const char* path);
bool FileExistsIn(const char* folder, const char* fileName);
// Folder and file joined into the caller's buffer. When *size cannot hold the joined path and
// its terminator, *size receives the size needed and the answer is 0 (the buffer emptied).
int AnswerToolPath(const char* folder, const char* fileName, char* out, DWORD* size);
// "Dictionary" of SOFTWARE\Tervalonic\Velt\{language}\Options; on failure the buffer is emptied
// and *size set to 0.
int ReadSuiteDictionary(uint16_t language, char* out, DWORD* size);
// The suite's startup folder for the language, 260 characters.
bool ReadStartupFolder(uint16_t language, char (&out)[MAX_PATH]);

// The swap of a host's file (host folder\host file) for the suite's (suite folder\suite file),
// with the host's own file kept under the backup name. The suite's file is copied only over
// nothing or over the suite's own file: a host file found under the host's name (first attach,
// or the host's file came back) goes to the backup first, in one move that replaces an older
// backup; a failed move answers 0 and nothing is copied. `suiteName` is the module name
// IsVeltModule checks (none: any suite module). *existed tells whether a host-named file was
// there. Without copy only the move is made.
int SwapInSuiteFile(const char* suiteFolder, const char* suiteFile, const char* hostFolder,
                    const char* hostFile, const char* backupName, const char* suiteName, bool copy,
                    bool* existed);
// Puts the backup back under the host's name in one move that replaces the suite's file. 1 with
// nothing done when there is no backup; 0, with both files left as they are, when the move
// fails or the file under the host's name is not the suite's (the host reinstalled its own).
int RestoreFromBackup(const char* hostFolder, const char* hostFile, const char* backupName,
                      const char* suiteName);
