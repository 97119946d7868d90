#include "registry/win32/filesearch.h"

#include <cstring>

namespace {

bool IsSubdirectory(const WIN32_FIND_DATAA& record) {
    if (!(record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    return std::strcmp(record.cFileName, ".") != 0 && std::strcmp(record.cFileName, "..") != 0;
}

// Appends a backslash and the name when they fit with the terminator.
bool AppendLevel(char* directory, size_t length, uint32_t size, const char* name) {
    const size_t nameLength = std::strlen(name);
    if (length + 1 + nameLength >= size) return false;
    directory[length] = '\\';
    std::memcpy(directory + length + 1, name, nameLength + 1);
    return true;
}

} // namespace

int FindFileInTree(WIN32_FIND_DATAA* record, char* directory, uint32_t size, const char* fileName) {
    const size_t length = std::strlen(directory);
    // Deeper levels are longer still: when the file's own name does not fit here, nothing below
    // can hold it either.
    if (!AppendLevel(directory, length, size, fileName)) return 0;
    const bool here = GetFileAttributesA(directory) != INVALID_FILE_ATTRIBUTES;
    directory[length] = 0;
    if (here) return 1;

    HANDLE search = FindFirstSubdirectory(record, directory, size);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int found = 0;
    do {
        const char* name =
            record->cAlternateFileName[0] ? record->cAlternateFileName : record->cFileName;
        if (AppendLevel(directory, length, size, name)) {
            WIN32_FIND_DATAA level;
            found = FindFileInTree(&level, directory, size, fileName);
            if (!found) directory[length] = 0;
        }
    } while (!found && FindNextFileA(search, record) && FindNextSubdirectory(search, record));
    (void)CloseFileSearch(search); // a search handle that fails to close holds nothing we need
    return found;
}

HANDLE FindFirstSubdirectory(WIN32_FIND_DATAA* record, char* directory, uint32_t size) {
    const size_t length = std::strlen(directory);
    if (length + 13 >= size) return INVALID_HANDLE_VALUE; // room for "\*.*" and an 8.3 name
    std::memcpy(directory + length, "\\*.*", 5);
    HANDLE search = FindFirstFileA(directory, record);
    directory[length] = 0;
    if (search == INVALID_HANDLE_VALUE) return search;
    if (!FindNextSubdirectory(search, record)) {
        (void)CloseFileSearch(search); // nothing was found; the close adds nothing
        return INVALID_HANDLE_VALUE;
    }
    return search;
}

int FindNextSubdirectory(HANDLE search, WIN32_FIND_DATAA* record) {
    while (!IsSubdirectory(*record)) {
        if (!FindNextFileA(search, record)) return 0;
    }
    return 1;
}

BOOL CloseFileSearch(HANDLE search) {
    if (search == INVALID_HANDLE_VALUE) return FALSE;
    return FindClose(search);
}
