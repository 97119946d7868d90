// The file layer's Win32 backend: the system's file functions, called as the layer asks.
#include <windows.h>

#include <cstring>

#include "base/files.h"
#include "base/platform.h"

// The request values go to CreateFile untranslated, so each must equal its Win32 constant; a
// mismatch stops the build here.
static_assert(fileopen::GenericRead == GENERIC_READ && fileopen::GenericWrite == GENERIC_WRITE);
static_assert(fileopen::ShareRead == FILE_SHARE_READ && fileopen::ShareWrite == FILE_SHARE_WRITE &&
              fileopen::ShareDelete == FILE_SHARE_DELETE);
static_assert(fileopen::CreateNew == CREATE_NEW && fileopen::CreateAlways == CREATE_ALWAYS &&
              fileopen::OpenExisting == OPEN_EXISTING && fileopen::OpenAlways == OPEN_ALWAYS &&
              fileopen::TruncateExisting == TRUNCATE_EXISTING);
static_assert(fileopen::AttributeNormal == FILE_ATTRIBUTE_NORMAL);
// Seek casts its origin straight to the system's move method, so 0, 1 and 2 must mean begin,
// current and end.
static_assert(FILE_BEGIN == 0 && FILE_CURRENT == 1 && FILE_END == 2);
static_assert(MAX_PATH == kMaxPath);

namespace {

HANDLE ToHandle(FileHandle handle) {
    return static_cast<HANDLE>(handle);
}

// CreateFile reports failure with INVALID_HANDLE_VALUE, not null; it becomes the layer's own
// invalid handle, and the system's last error stays set for the caller.
FileHandle FromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? InvalidFileHandle() : static_cast<FileHandle>(handle);
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
uint64_t FileTimeValue(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool Fail(uint32_t error) {
    SetLastError(error);
    return false;
}

// UTF-16 to a code page, refusing a character the code page lacks: a substitute would name
// another file. (UTF-8 lacks none and takes neither the flag nor the question.)
bool FromWide(UINT page, const WCHAR* wide, char* out, uint32_t size) {
    // CP_ACP and CP_OEMCP are aliases that may stand for UTF-8, so they are resolved first: for
    // UTF-8 the system call fails if it is given the flag or the used-default pointer.
    const bool utf8 = page == CP_UTF8 || (page == CP_ACP && GetACP() == CP_UTF8) ||
                      (page == CP_OEMCP && GetOEMCP() == CP_UTF8);
    BOOL usedDefault = FALSE;
    // Length -1 converts up to and including the terminator, so size must leave room for it.
    const int written =
        WideCharToMultiByte(page, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, -1, out,
                            static_cast<int>(size), nullptr, utf8 ? nullptr : &usedDefault);
    // A buffer that is too small is reported as a name too long, and other failures as
    // untranslatable text.
    if (written == 0) {
        return Fail(GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ERROR_FILENAME_EXCED_RANGE
                                                                : ERROR_NO_UNICODE_TRANSLATION);
    }
    // By now out already holds the text with its substitute, so a caller must not use it after
    // false.
    if (usedDefault) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    return true;
}

// Converts between two code pages through UTF-16.
bool Recode(UINT fromPage, UINT toPage, const char* text, char* out, uint32_t size) {
    WCHAR wide[MAX_PATH * 2];
    // Malformed input fails here instead of being quietly altered. The terminator is converted
    // too, and FromWide relies on it to find the end.
    if (MultiByteToWideChar(fromPage, MB_ERR_INVALID_CHARS, text, -1, wide, MAX_PATH * 2) == 0) {
        return Fail(GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ERROR_FILENAME_EXCED_RANGE
                                                                : ERROR_NO_UNICODE_TRANSLATION);
    }
    return FromWide(toPage, wide, out, size);
}

} // namespace

namespace filesys {

FileHandle OpenA(const char* path, const FileOpenRequest& request) {
    return FromHandle(CreateFileA(path, request.access, request.share, nullptr, request.creation,
                                  request.attributes, nullptr));
}

FileHandle OpenW(const char16_t* path, const FileOpenRequest& request) {
    // No descriptor and no inheritance: the file gets default security and child processes do not
    // receive the handle, the same effect as the null in OpenA.
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    return FromHandle(CreateFileW(reinterpret_cast<LPCWSTR>(path), request.access, request.share,
                                  &security, request.creation, request.attributes, nullptr));
}

bool Close(FileHandle handle) {
    return CloseHandle(ToHandle(handle)) != FALSE;
}

bool Read(FileHandle handle, void* buffer, uint32_t count, uint32_t* done) {
    DWORD got = 0;
    // Without an overlapped structure the read starts at the handle's file position and advances
    // it. At end of file it succeeds with zero bytes, so callers detect the end by *done, not by
    // the result.
    const BOOL ok = ReadFile(ToHandle(handle), buffer, count, &got, nullptr);
    *done = got;
    return ok != FALSE;
}

bool Write(FileHandle handle, const void* buffer, uint32_t count, uint32_t* done) {
    // Starts at zero because the count is stored even when the write fails.
    DWORD put = 0;
    const BOOL ok = WriteFile(ToHandle(handle), buffer, count, &put, nullptr);
    *done = put;
    return ok != FALSE;
}

bool Seek(FileHandle handle, int64_t distance, int32_t origin, uint64_t* position) {
    LARGE_INTEGER move;
    move.QuadPart = distance;
    LARGE_INTEGER result;
    // A negative distance moves back from the current position or the end. On failure *position is
    // left as it was.
    if (!SetFilePointerEx(ToHandle(handle), move, &result, static_cast<DWORD>(origin))) {
        return false;
    }
    *position = static_cast<uint64_t>(result.QuadPart);
    return true;
}

// Cuts or extends the file at its current position, so Seek must come first, and the handle needs
// write access.
bool SetEnd(FileHandle handle) {
    return SetEndOfFile(ToHandle(handle)) != FALSE;
}

bool Stat(FileHandle handle, FileStatRecord* status) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(ToHandle(handle), &info)) return false;
    *status = FileStatRecord{};
    // Reflects the file's read-only attribute, not the access this handle was opened with.
    status->mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0 : kFileStatWritable;
    // Clamped because the field is a signed 16-bit number: 40000 links are stored as 32767, where
    // a bare cast would give -25536.
    status->linkCount =
        static_cast<int16_t>(info.nNumberOfLinks > 0x7FFF ? 0x7FFF : info.nNumberOfLinks);
    status->size = static_cast<int32_t>(info.nFileSizeLow);
    status->accessTime = FileTimeValue(info.ftLastAccessTime);
    status->writeTime = FileTimeValue(info.ftLastWriteTime);
    status->creationTime = FileTimeValue(info.ftCreationTime);
    return true;
}

bool DeleteA(const char* path) {
    return DeleteFileA(path) != FALSE;
}

// Fails when newPath already names a file; ReplaceA is the call that overwrites.
bool MoveA(const char* oldPath, const char* newPath) {
    return MoveFileA(oldPath, newPath) != FALSE;
}

bool Flush(FileHandle handle) {
    return FlushFileBuffers(ToHandle(handle)) != FALSE;
}

// A rename over a file that someone holds open is refused even when the holder shares deletion;
// ReplaceFile swaps the content in under the open handle in that case.
template <class Char, class Move, class Swap>
bool ReplaceWith(const Char* from, const Char* to, Move move, Swap swap) {
    // Write-through holds the return until the move has reached the disk. Copying is not allowed,
    // so a file cannot be moved to another volume this way.
    if (move(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // Saved now because the swap below overwrites the last error.
    const DWORD error = GetLastError();
    // Only these two errors can mean that the target is held open; for others the move's error is
    // still set for the caller.
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
    // The system's swap takes the file to be replaced first, hence the reversed arguments. The
    // null means no backup copy is kept.
    if (swap(to, from, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) return true;
    // The caller sees why the move failed, not why the fallback did.
    SetLastError(error);
    return false;
}

bool ReplaceA(const char* oldPath, const char* newPath) {
    return ReplaceWith(oldPath, newPath, MoveFileExA, ReplaceFileA);
}

bool ReplaceW(const char16_t* oldPath, const char16_t* newPath) {
    return ReplaceWith(reinterpret_cast<const wchar_t*>(oldPath),
                       reinterpret_cast<const wchar_t*>(newPath), MoveFileExW, ReplaceFileW);
}

bool IsFileA(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    // A path that is missing and one that cannot be queried both answer false.
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool TempFolderA(char* folder, uint32_t size) {
    const DWORD length = GetTempPathA(size, folder);
    if (length == 0) return false;
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, terminator included. A 20-character path with size 20 returns 21 and is refused,
    // while size 21 returns 20 and passes.
    if (length >= size) {
        folder[0] = '\0';
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    }
    return true;
}

bool TempFileNameA(const char* folder, const char* prefix, char* name) {
    // With 0 as the number the system picks an unused name and creates the empty file, so the
    // caller has a file to delete later. The name buffer must hold MAX_PATH characters.
    return GetTempFileNameA(folder, prefix, 0, name) != 0;
}

bool FileApisAreAnsi() {
    return AreFileApisANSI() != FALSE;
}

// Fails, with the last error set, when the OEM code page lacks a character of the name.
bool ConvertAnsiToOem(const char* ansi, char* oem, uint32_t size) {
    return Recode(CP_ACP, CP_OEMCP, ansi, oem, size);
}

bool ConvertOemToAnsi(const char* oem, char* ansi, uint32_t size) {
    return Recode(CP_OEMCP, CP_ACP, oem, ansi, size);
}

bool WideToAnsi(const char16_t* wide, char* ansi, uint32_t size) {
    return FromWide(CP_ACP, reinterpret_cast<const WCHAR*>(wide), ansi, size);
}

} // namespace filesys
