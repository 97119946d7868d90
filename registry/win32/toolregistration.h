// Writing and removing proofing-tool registrations in the Office keys the tool lookup reads:
// an entry ROOT\TOOLKEY\L\KIND with "Dictionary" and "Engine", in the shared key or in both
// Word 7 keys. No deliverable calls these; they complete the lookup's interface.
#pragma once

#include <windows.h>

#include <cstdint>

// 87 when the dictionary kind has no name or a key does not fit; else the result of setting
// "Engine", or the failure of a create.
LONG WriteProofingToolEntry(HKEY root, const char* toolKey, const char* enginePath,
                            const char* dictionaryPath, int dictionaryKind, uint16_t language);
LONG WriteProofingToolKey(HKEY root, const char* baseKey, const char* directory,
                          const char* toolName, const char* engineFile, const char* dictionaryFile,
                          uint16_t language);
int RegisterWord7ProofingTool(int toolKind, const char* directory, const char* engineFile,
                              const char* dictionaryFile, uint16_t language);
int RegisterSharedProofingTool(const char* toolName, const char* directory, const char* engineFile,
                               const char* dictionaryFile, uint16_t language);
// 1 when base\tool\language is gone (deleted with its subkeys, or never there).
int RemoveProofingToolKey(HKEY root, const char* baseKey, const char* toolName, uint16_t language);
int RemoveWord7ProofingTool(uint16_t language, int toolKind);
int RemoveSharedProofingTool(int toolKind, uint16_t language, int officeClass);
// Removes the suite's Works entries of the language, then makes the new default language's tool
// Works' default, or clears the default when its low 16 bits are 0. Both steps always run.
int RemoveWorksProofingTool(uint32_t newDefaultLanguage, uint16_t language, int toolKind);
