// Which engine or dictionary file a host program uses for a proofing tool and language: for
// Office 2000 and later (office class 9 and above) through the installer's component
// registration with Office's shared proofing-tool key as the fallback, for older Office hosts
// and the other vendors' hosts through their own places.
#pragma once

#include <windows.h>

#include <cstdint>

inline constexpr const char* kSharedProofingTools =
    "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools";
inline constexpr const char* kWord7ProofingTools = "Software\\Microsoft\\Word\\7.0\\Proofing Tools";
inline constexpr const char* kWord7NewUserProofingTools =
    "SOFTWARE\\Microsoft\\New User Settings\\Word\\7.0\\Proofing Tools";

// The language when a path was found and written into out (260 characters), else 0. The object
// language is the asking object's, passed on to the host-family lookups.
uint16_t GetHostProofingTool(const char* hostName, int toolKind, int valueKind, uint16_t language,
                             uint16_t objectLanguage, char* out, DWORD* size, int officeClass);
uint16_t GetHostProofingToolByOriginalLid(const char* hostName, const char* hostVersion,
                                          int toolKind, int valueKind, char* out, DWORD* size,
                                          uint16_t language, int officeClass);
// 1 when base\tool\language\kind's value reads, is a string and is not empty.
int ReadProofingToolValue(HKEY root, const char* baseKey, const char* toolName, uint16_t language,
                          int dictionaryKind, const char* valueName, char* out, DWORD* size);
int ReadSharedProofingTool(const char* toolName, uint16_t language, int dictionaryKind,
                           int valueKind, char* out, DWORD* size);
int ReadWord7ProofingTool(const char* toolName, uint16_t language, int valueKind, char* out,
                          DWORD* size);
uint16_t FindProofingToolRegistration(const void* ignored, int toolKind, uint16_t language,
                                      int officeClass);
int Word7ProofingToolExists(const char* toolName, uint16_t language);
int SharedProofingToolExists(const char* toolName, uint16_t language);
