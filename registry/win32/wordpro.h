// Lotus Word Pro: the Lotus shared speller's data folder by edition (2 for Word Pro 97, 1
// otherwise), the speller path and dictionary the hub asks for, the language served, and the
// attach that puts the suite's speller in the Lotus speller's place. Spelling only.
#pragma once

#include <windows.h>

#include <cstdint>

int GetWordProSpellFolder(const char* fileName, char* out, DWORD size, int edition);
// Value kind 0 the engine (its existence is not tested), 1 the dictionary. A too small *size
// answers 0 with the size needed stored into it.
int GetWordProToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                       DWORD* size, int edition);
uint16_t GetWordProSpellerLid(uint16_t language, int edition);
int AttachWordPro(uint16_t language, uint16_t unused, int copy, int edition);
int CreateWordProUserDictionary(const char* folder, const char* fileName, int edition);
int DetachWordPro(uint16_t unused1, uint16_t unused2, int edition);
