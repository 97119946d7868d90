// CorelDRAW 6.0: the programs folder found through "ConfigDir" and corelapp.ini, the speller
// path and dictionary the hub asks for, the language served, and the attach that puts the
// suite's speller in CorelDRAW's speller's place.
#pragma once

#include <windows.h>

#include <cstdint>

// 1 when the programs folder holds the file; the buffer then holds the programs folder.
int GetCorelDrawFolder(const char* fileName, char* out, DWORD size);
// From the configuration folder in the buffer to the programs folder of its corelapp.ini.
int ReadCorelAppProgramsDir(char* folder, DWORD size, const char* fileName);
int GetCorelDrawToolPath(uint16_t language, uint16_t suiteLanguage, int valueKind, char* out,
                         DWORD* size);
uint16_t GetCorelDrawSpellerLid(uint16_t language);
int AttachCorelDraw(uint16_t language, uint16_t unused, int copy);
int DetachCorelDraw(uint16_t unused1, uint16_t unused2);
