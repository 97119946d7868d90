// PageMaker 6.0 (edition 1) and 6.5 (any other edition): the speller folder below the
// registered Adobe folder, the speller path and dictionary the hub asks for, the language
// served, and the attach that puts the suite's speller in PageMaker's speller's place.
#pragma once

#include <windows.h>

#include <cstdint>

int GetPageMakerFolder(const char* fileName, char* out, DWORD size, int edition);
int GetPageMaker6Folder(const char* fileName, char* out, DWORD size);
int GetPageMaker65Folder(const char* fileName, char* out, DWORD size);
int GetPageMakerToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                         DWORD* size, int edition);
int GetPageMaker6ToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                          DWORD* size);
int GetPageMaker65ToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                           DWORD* size);
uint16_t GetPageMakerSpellerLid(uint16_t language, int edition);
uint16_t GetPageMaker6SpellerLid(uint16_t language);
uint16_t GetPageMaker65SpellerLid(uint16_t language);
int AttachPageMaker(uint16_t language, uint16_t suiteLanguage, int unused, int copy, int edition);
int AttachPageMaker6(uint16_t language, uint16_t suiteLanguage, int unused, int copy);
int AttachPageMaker65(uint16_t language, uint16_t suiteLanguage, int unused, int copy);
int DetachPageMaker(uint16_t unused1, uint16_t unused2, int edition);
int DetachPageMaker6(uint16_t unused1, uint16_t unused2);
int DetachPageMaker65(uint16_t unused1, uint16_t unused2);
