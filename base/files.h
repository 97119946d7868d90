// The thin file layer of the core: handles opened by 8-bit (ANSI) or UTF-16 path with the core's
// mode flags, whole-file operations by path, temporary names, path helpers, and the mapping of the
// thread's last Windows error onto the core's error codes.
//
// Every function reports failure by -1 (kFileFailure for positions and sizes), none or false and
// leaves the reason in the thread's last error (VeltGetLastError, Windows numbering in both
// builds); callers turn it into a code with MapLastErrorToCode on the same thread, before any other
// call.
//
// 8-bit paths are ANSI paths of at most 259 bytes: a longer one is refused with
// winerr::FilenameExcedRange (206), never cut. UTF-16 paths that go to the system's wide functions
// have no such limit. Natively 8-bit paths are UTF-8 and "\" is taken as a separator like "/".
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/systraits.h"
#include "base/errors.h"

// Room of every 8-bit path buffer of the core, terminator included.
inline constexpr uint32_t kMaxPath = 260;

// The platform's file handle (a Win32 HANDLE; natively the layer's own open-file record). Never
// truncated to 32 bits. InvalidFileHandle() (the value -1) means no handle; every failed open
// answers it.
using FileHandle = void*;
inline FileHandle InvalidFileHandle() {
    return reinterpret_cast<FileHandle>(intptr_t{-1});
}
inline bool IsValidFileHandle(FileHandle handle) {
    return handle != InvalidFileHandle() && handle != nullptr;
}

// Failure value of positions and sizes (which stay below 4 GiB - 1).
inline constexpr uint32_t kFileFailure = 0xFFFFFFFFu;

// Mode flags, the same values throughout the core.
namespace filemode {
inline constexpr uint32_t AccessMask = 0x3;
inline constexpr uint32_t Read = 0x0;
inline constexpr uint32_t Write = 0x1;
inline constexpr uint32_t ReadWrite = 0x2;
inline constexpr uint32_t NoAccess = 0x3;
inline constexpr uint32_t Create = 0x100;    // create the file when it does not exist
inline constexpr uint32_t Truncate = 0x200;  // truncate an existing file
inline constexpr uint32_t Exclusive = 0x400; // with Create: fail when the file exists
inline constexpr uint32_t CreationMask = 0x700;
inline constexpr uint32_t Binary = 0x8000; // carried for the callers, no effect on opening
inline constexpr uint32_t ShareMask = 0x30000;
inline constexpr uint32_t ShareReadWrite = 0x0;
inline constexpr uint32_t ShareWriteOnly = 0x10000; // others may only write
inline constexpr uint32_t ShareReadOnly = 0x20000;  // others may only read
inline constexpr uint32_t ShareNone = 0x30000;
inline constexpr uint32_t DeleteOnClose = 0x4000000; // carried for the file object, no effect here

// The modes the core uses.
inline constexpr uint32_t OpenRead = 0x28000;        // binary read, others may read
inline constexpr uint32_t OpenWrite = 0x8001;        // write, existing file
inline constexpr uint32_t OpenReadWrite = 0x8002;    // read and write, existing file
inline constexpr uint32_t OpenPrivate = 0x38002;     // read and write, not shared
inline constexpr uint32_t OpenTemporary = 0x4008002; // read and write, deleted on close
} // namespace filemode

// What the system's file open is asked for, in Win32 values (CreateFile's access, share mode,
// creation disposition and attributes).
namespace fileopen {
inline constexpr uint32_t GenericRead = 0x80000000u;
inline constexpr uint32_t GenericWrite = 0x40000000u;
inline constexpr uint32_t ShareRead = 0x1;
inline constexpr uint32_t ShareWrite = 0x2;
inline constexpr uint32_t ShareDelete = 0x4;
inline constexpr uint32_t CreateNew = 1;
inline constexpr uint32_t CreateAlways = 2;
inline constexpr uint32_t OpenExisting = 3;
inline constexpr uint32_t OpenAlways = 4;
inline constexpr uint32_t TruncateExisting = 5;
inline constexpr uint32_t AttributeNormal = 0x80;
} // namespace fileopen

struct FileOpenRequest {
    uint32_t access;     // fileopen::GenericRead | GenericWrite, or 0
    uint32_t share;      // fileopen::ShareRead | ShareWrite, or 0
    uint32_t creation;   // fileopen::CreateNew ... TruncateExisting
    uint32_t attributes; // always fileopen::AttributeNormal
};

// The mode tables. A file opened with write access never shares writing (ShareWrite is dropped),
// so a second writer is refused with a sharing violation (32) while readers still get in.
FileOpenRequest TranslateFileMode(uint32_t mode);

// Opening and handles. The integer arguments named `ignored` are accepted and not used.
FileHandle OpenFileHandleExA(const char* path, uint32_t mode, int32_t ignored);
FileHandle OpenFileHandleA(const char* path, uint32_t mode);
FileHandle OpenFileHandleExW(const char16_t* path, uint32_t mode, int32_t ignored);
FileHandle OpenFileHandleW(const char16_t* path, uint32_t mode);
// The open with 0x300 added to the mode: create or truncate.
FileHandle CreateFileHandleA(const char* path, uint32_t mode, int32_t ignored = 0);
FileHandle CreateFileHandleW(const char16_t* path, uint32_t mode, int32_t ignored = 0);
// 0, or -1 when the system refuses (an invalid handle gives winerr::InvalidHandle).
int32_t CloseFileHandle(FileHandle handle);
// Origin 0 begin, 1 current, 2 end. The new position, or kFileFailure; a position that does not
// fit 32 bits is refused with winerr::FileTooLarge (223) and the position is left unchanged.
uint32_t SeekFileHandle(FileHandle handle, int32_t distance, int32_t origin);
// The size; the position is left where it was. kFileFailure on failure; a size that does not fit
// 32 bits gives winerr::FileTooLarge.
uint32_t GetFileSizeOfHandle(FileHandle handle);
// The number of bytes transferred (0 at the end of the file), or -1. A negative count is refused
// with winerr::InvalidParameter.
int32_t ReadFileHandle(FileHandle handle, void* buffer, int32_t count);
int32_t WriteFileHandle(FileHandle handle, const void* buffer, int32_t count);
// Makes the current position the end of the file (cuts or extends it): 0, or -1.
int32_t SetEndOfFileHandle(FileHandle handle);

// Whole files by 8-bit path: 0, or -1.
int32_t DeleteFilePath(const char* path);
// Renames or moves; fails when the new name exists (winerr::AlreadyExists).
int32_t MoveFilePath(const char* oldPath, const char* newPath);
// Puts `source` in place of `target` in one atomic step: the source's data is flushed to the disk
// first, then it is renamed over the target (which may exist and may be held open by readers that
// allow deleting). On failure the target is untouched. 0, or -1.
int32_t ReplaceFilePath(const char* source, const char* target);
int32_t ReplaceFilePathW(const char16_t* source, const char16_t* target);

// The status record.
inline constexpr uint16_t kFileStatWritable = 0x80; // mode bit: the read-only attribute is clear

struct FileStatRecord {
    uint32_t device;       // 0
    uint16_t fileIndex;    // 0
    uint16_t mode;         // kFileStatWritable or 0
    int16_t linkCount;     // number of links
    int16_t owner;         // 0
    int16_t group;         // 0
    uint32_t deviceNumber; // 0
    int32_t size;          // the low 32 bits of the file size
    // System file times: 100-nanosecond intervals since 1 January 1601 UTC, not local time.
    uint64_t accessTime;
    uint64_t writeTime;
    uint64_t creationTime;
};
static_assert(sizeof(FileStatRecord) == 48);
static_assert(offsetof(FileStatRecord, size) == 20);
static_assert(offsetof(FileStatRecord, accessTime) == 24);

// 0 with the record filled, or -1 (the record is then cleared). The file is opened for reading
// while its information is read; it may be open elsewhere, for writing too.
int32_t GetFileStatA(const char* path, FileStatRecord* status);
int32_t GetFileStatW(const char16_t* path, FileStatRecord* status);

// True when the path names an existing file that is not a folder.
bool IsExistingFile(const char* path);

// A new, empty file with a unique name in the folder (the system's temporary folder when none or
// empty), named with the prefix; `name` has room for kMaxPath bytes. The name, or none with an
// empty name.
char* MakeTempFileName(char* name, const char* folder, const char* prefix);

// Paths (8-bit; separators "\" and "/"). Each out part may be none; sizes count the terminator.
// True when a path was given and split; false (outs emptied) for none, for a path of kMaxPath bytes
// or more (winerr::FilenameExcedRange) and for a part that does not fit its buffer
// (winerr::InsufficientBuffer).
bool SplitFilePath(const char* path, char* folder, uint32_t folderSize, char* name,
                   uint32_t nameSize, char* extension, uint32_t extensionSize);
// folder + "\" (unless it ends in one) + name + "." (unless the extension begins with one) +
// extension. False with an empty result when it does not fit kMaxPath bytes
// (winerr::FilenameExcedRange) or the caller's size (winerr::InsufficientBuffer).
bool MakeFilePath(char* buffer, uint32_t size, const char* folder, const char* name,
                  const char* extension);
// The path with its extension replaced; none for none or when the result does not fit.
char* ReplaceFileExtension(char* path, uint32_t size, const char* extension);
// The text after the path's last separator replaced by the name (the folder kept). False with the
// path unchanged for none, for a path without separator (winerr::InvalidParameter), for a result of
// kMaxPath units or more (winerr::FilenameExcedRange) or beyond the caller's size
// (winerr::InsufficientBuffer).
bool ReplaceFileName(char* path, uint32_t size, const char* name);
bool ReplaceFileNameW(char16_t* path, uint32_t size, const char16_t* name);
// Adds "\" to a path that is not empty and does not end in "\" or "/". False when there is no
// room for it in `size` bytes (winerr::InsufficientBuffer) or the path is none.
bool AppendPathSeparator(char* path, uint32_t size = kMaxPath);

// The UTF-16 open and status on the given function families instead of the system's (with wide
// functions the wide open; else, with ANSI ones, the path converted to ANSI in kMaxPath bytes;
// else winerr::CallNotImplemented). The functions above call them with the system's families.
FileHandle OpenFileHandleOnFamilies(const char16_t* path, uint32_t mode,
                                    const PlatformFlags& families);
int32_t GetFileStatOnFamilies(const char16_t* path, FileStatRecord* status,
                              const PlatformFlags& families);

// The thread's last Windows error mapped onto the core's codes; unlisted errors give the default.
tagVELTErrorCode MapLastErrorToCode(tagVELTErrorCode defaultCode);

// ---------------------------------------------------------------------------------------------
// The operating-system backend (base/platform/files_win32.cpp, files_posix.cpp). Only the layer
// above calls it; its paths are already checked and converted, its handles are valid.
namespace filesys {
FileHandle OpenA(const char* path, const FileOpenRequest& request);
FileHandle OpenW(const char16_t* path, const FileOpenRequest& request);
bool Close(FileHandle handle);
bool Read(FileHandle handle, void* buffer, uint32_t count, uint32_t* done);
bool Write(FileHandle handle, const void* buffer, uint32_t count, uint32_t* done);
// Moves by a signed 64-bit distance from origin 0, 1 or 2; the new position.
bool Seek(FileHandle handle, int64_t distance, int32_t origin, uint64_t* position);
bool SetEnd(FileHandle handle);
bool Stat(FileHandle handle, FileStatRecord* status);
bool DeleteA(const char* path);
bool MoveA(const char* oldPath, const char* newPath);
// Writes the file's buffered data through to the disk.
bool Flush(FileHandle handle);
// Renames over an existing file atomically, written through before it returns.
bool ReplaceA(const char* oldPath, const char* newPath);
bool ReplaceW(const char16_t* oldPath, const char16_t* newPath);
// True for an existing file that is not a folder (false leaves the reason behind).
bool IsFileA(const char* path);
// The system's temporary folder, ending in a separator, in the file functions' code page.
bool TempFolderA(char* folder, uint32_t size);
// The system's unique name in `folder` with the prefix; the file is created empty. `name` has
// room for kMaxPath bytes.
bool TempFileNameA(const char* folder, const char* prefix, char* name);
// False when the system's 8-bit file functions use the OEM code page instead of the ANSI one.
bool FileApisAreAnsi();
// Conversions between the ANSI and the OEM code page, and from UTF-16 to ANSI, into `size` bytes;
// false (winerr::FilenameExcedRange when it does not fit) otherwise.
bool ConvertAnsiToOem(const char* ansi, char* oem, uint32_t size);
bool ConvertOemToAnsi(const char* oem, char* ansi, uint32_t size);
bool WideToAnsi(const char16_t* wide, char* ansi, uint32_t size);
} // namespace filesys
