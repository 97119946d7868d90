// WordPerfect 7 and 8: the writing-tools folders, the speller and hyphenator paths the hub
// asks for, the language a tool file serves, and the swaps that attach the suite's engine.
// Tool kinds 0 (spelling) and 3 (hyphenation); every other kind answers 0.
#pragma once

#include <windows.h>

#include <cstdint>

// The folder part (with its closing backslash) of WordPerfect's in-process server as registered
// machine-wide: per-user registrations could aim an elevated attach at any folder.
int GetWordPerfect8Folder(char* out, DWORD size);
int GetWordPerfect7Folder(char* out, DWORD size);
int IsWordPerfect8ToolPresent(int toolKind);
int IsWordPerfect7ToolPresent(int toolKind, uint16_t language);
// Value kind 0 the engine, any other the dictionary. A too small *size answers 0 with the size
// needed stored into it.
int GetWordPerfect8ToolPath(int toolKind, uint16_t language, uint16_t suiteLanguage, int valueKind,
                            char* out, DWORD* size);
int GetWordPerfect7ToolPath(int toolKind, uint16_t language, uint16_t suiteLanguage, int valueKind,
                            char* out, DWORD* size);
// The folder joined with "wthy61XX.dll" for the language's code; 0 with an empty buffer for a
// language without a code (a folder is no hyphenator).
int GetWordPerfect7HyphenatorPath(uint16_t language, char* out, DWORD size);
uint16_t GetWordPerfect8ToolLid(int toolKind, uint16_t language);
uint16_t GetWordPerfect7ToolLid(int toolKind, uint16_t language);

// The suite's file over the host's (see SwapInSuiteFile); ByOrigin takes a file under the host's
// name for the suite's only when it was built under that name.
int ReplaceHostFile(const char* suiteFolder, const char* suiteFile, const char* hostFolder,
                    const char* hostFile, const char* backupName, bool* existed);
int ReplaceHostFileByOrigin(const char* suiteFolder, const char* suiteFile, const char* hostFolder,
                            const char* hostFile, const char* backupName, bool* existed);
// The backup back under the host's name in one move (see RestoreFromBackup). ByOrigin with a
// backup that is itself the suite's engine removes the suite's file and answers 0: the host's
// own file cannot come back.
int RestoreHostFile(const char* hostFolder, const char* hostFile, const char* backupName);
int RestoreHostFileByOrigin(const char* hostFolder, const char* hostFile, const char* backupName);

// Registers (1) or removes (0) Novell's "Main Word List 0" for WordPerfect 7.
int SetNovellMainWordList(int registerList);
int FindMainWordListFile(const char* folder, char* out, DWORD size);

// A language other than the suite language detaches instead.
int AttachWordPerfect8(uint16_t language, uint16_t suiteLanguage, int toolKind);
int AttachWordPerfect7(uint16_t language, uint16_t suiteLanguage, int toolKind);
int DetachWordPerfect8(uint16_t language, int toolKind);
// The language names the Products key where the attach noted that it registered Novell's word
// list; the list is removed only then.
int DetachWordPerfect7(uint16_t language, int toolKind);
