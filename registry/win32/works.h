// Works 4.0's proofing tools: the suite's entries in Works' own list of tools (no file is
// swapped), its default tools, and the hyphenator Works has registered for a language. Answers
// are 1 for success and 0 for failure unless said otherwise.
#pragma once

#include <windows.h>

#include <cstdint>

inline constexpr const char* kWorksToolsKey = "SOFTWARE\\Microsoft\\Works\\4.0\\MS Proofing Tools";

// Folder and files serve hyphenation (kind 3); the language name (none: "Russian") serves
// spelling (0) and thesaurus (2).
int AttachWorks(uint16_t language, int toolKind, const char* folder, const char* engineFile,
                const char* dictionaryFile, const char* languageName);
int AddWorksDictEntry(uint16_t language, const char* toolName, const char* slotPrefix,
                      const char* defaultValueName, const char* languageName);
int SetWorksHyphenator(uint16_t language, const char* folder, const char* engineFile,
                       const char* dictionaryFile);
int WriteWorksDefaultTool(uint16_t language, const char* toolName, const char* defaultValueName);
int SetWorksDefaultTool(uint16_t language, int toolKind);
int ClearWorksDefaultTool(int toolKind);
int RemoveWorksHyphenator(uint16_t language);
// Removes only the suite's own slot values of the language (see IsSuiteWorksSlotText).
int RemoveWorksDictEntries(int toolKind, uint16_t language);
// The slot the language name holds, else the first free one; -1 on failure.
int FindWorksDictSlot(const char* slotPrefix, const char* languageName);
int IsWorksDictRegistered(int toolKind, uint16_t language);
int IsWorksHyphenatorRegistered(uint16_t language);
uint16_t GetWorksDefaultToolLid(int toolKind);
// The engine (value kind 0) or dictionary (1) of "Hyphenate L,0"; *size receives the size of the
// whole value read.
int GetWorksHyphenatorPath(uint16_t language, int valueKind, char* out, DWORD* size);
