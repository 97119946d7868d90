// Searching other vendors' program folders for the directory that holds a given file. Paths are
// ANSI text in caller buffers of the given size; nothing is cut to fit.
#pragma once

#include <windows.h>

#include <cstdint>

// 1 with the buffer holding the directory in which the file lies (this one first, then every
// subdirectory in search order, depth first, each entered by its short name when it has one);
// 0 with the buffer holding the starting directory again. A level whose names do not fit the
// buffer is passed over.
int FindFileInTree(WIN32_FIND_DATAA* record, char* directory, uint32_t size, const char* fileName);
// A search of the directory positioned on its first subdirectory, or INVALID_HANDLE_VALUE.
HANDLE FindFirstSubdirectory(WIN32_FIND_DATAA* record, char* directory, uint32_t size);
// 1 at the next subdirectory (the record's entry counts when it is one), 0 at the end.
int FindNextSubdirectory(HANDLE search, WIN32_FIND_DATAA* record);
BOOL CloseFileSearch(HANDLE search);
