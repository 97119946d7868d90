// The mapped file's Win32 backend: CreateFileA with write-through, a mapping of the whole file
// and one view; no error box while it opens (a missing floppy or share must not ask the user).
#include <windows.h>

#include "base/mappedfile.h"

namespace {

// Restores the process error mode on every way out.
class QuietErrors {
public:
    QuietErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~QuietErrors() { SetErrorMode(previous_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    UINT previous_;
};

} // namespace

bool CMappedFile::Open(const char* path, bool writable) {
    Close();
    if (!path) return false;
    QuietErrors quiet;
    HANDLE file = CreateFileA(path, GENERIC_READ | (writable ? GENERIC_WRITE : 0),
                              writable ? 0 : FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 || size == 0) {
        CloseHandle(file);
        return false;
    }
    HANDLE mapping =
        CreateFileMappingA(file, nullptr, writable ? PAGE_READWRITE : PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) {
        CloseHandle(file);
        return false;
    }
    void* view = MapViewOfFile(mapping, writable ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, 0, 0, 0);
    if (!view) {
        CloseHandle(mapping);
        CloseHandle(file);
        return false;
    }
    file_ = static_cast<FileHandle>(file);
    mapping_ = mapping;
    view_ = static_cast<uint8_t*>(view);
    size_ = size;
    return true;
}

void CMappedFile::Close() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(static_cast<HANDLE>(mapping_));
    if (IsValidFileHandle(file_)) CloseHandle(static_cast<HANDLE>(file_));
    view_ = nullptr;
    mapping_ = nullptr;
    file_ = InvalidFileHandle();
    size_ = 0;
}
