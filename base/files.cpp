#include "base/files.h"

#include <cstring>

#include "base/faultseam.h"
#include "base/platform.h"

namespace {

using namespace fileopen;

constexpr uint32_t kAccessTable[4] = {GenericRead, GenericWrite, GenericRead | GenericWrite, 0};
constexpr uint32_t kShareTable[4] = {ShareRead | ShareWrite, ShareWrite, ShareRead, 0};
// Indexed by the bits 0x700 (create, truncate, exclusive).
constexpr uint32_t kCreationTable[8] = {
    OpenExisting,     // 0
    OpenAlways,       // 0x100
    TruncateExisting, // 0x200
    CreateAlways,     // 0x300
    OpenExisting,     // 0x400: exclusive means nothing without create
    CreateNew,        // 0x500
    TruncateExisting, // 0x600
    CreateNew,        // 0x700
};

bool Fail(uint32_t error) {
    VeltSetLastError(error);
    return false;
}

// Leaves the error behind and answers the given failure value.
template <typename T> T FailWith(uint32_t error, T value) {
    VeltSetLastError(error);
    return value;
}

FileHandle FailHandle(uint32_t error) {
    return FailWith(error, InvalidFileHandle());
}

// The tests' file seam: a step it fails leaves behind an error the system could have given.
bool FileFault(uint32_t error) {
    if (!faultseam::Hit(faultseam::Seam::File)) return false;
    VeltSetLastError(error);
    return true;
}

// Puts an 8-bit text, in the code page of the system's file functions, into `out` of `size`
// characters. A text that does not fit is refused, never cut: a cut path names another file.
bool PrepareNarrowText(const char* text, char* out, uint32_t size) {
    const size_t length = strnlen(text, size);
    if (length >= size) return Fail(winerr::FilenameExcedRange);
    if (filesys::FileApisAreAnsi()) {
        std::memcpy(out, text, length + 1);
        return true;
    }
    return filesys::ConvertAnsiToOem(text, out, size);
}

// The same for a path, which must be given and not empty.
bool PrepareNarrowPath(const char* path, char (&out)[kMaxPath]) {
    if (path == nullptr) return Fail(winerr::InvalidParameter);
    if (path[0] == '\0') return Fail(winerr::PathNotFound);
    return PrepareNarrowText(path, out, kMaxPath);
}

bool CheckWidePath(const char16_t* path) {
    if (path == nullptr) return Fail(winerr::InvalidParameter);
    if (path[0] == u'\0') return Fail(winerr::PathNotFound);
    return true;
}

bool CheckHandle(FileHandle handle) {
    return IsValidFileHandle(handle) || Fail(winerr::InvalidHandle);
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Copies [begin, end) into an out part of a split path, when that part is wanted.
void PutPart(char* out, const char* begin, size_t length) {
    if (out == nullptr) return;
    std::memcpy(out, begin, length);
    out[length] = '\0';
}

bool PartFits(const char* out, uint32_t size, size_t length) {
    return out == nullptr || length < size;
}

void ClearPart(char* out, uint32_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
}

} // namespace

FileOpenRequest TranslateFileMode(uint32_t mode) {
    FileOpenRequest request{};
    request.access = kAccessTable[mode & filemode::AccessMask];
    request.share = kShareTable[(mode & filemode::ShareMask) >> 16];
    // Two writers interleaving their writes would damage the file: a writer shares reading only.
    if (request.access & GenericWrite) request.share &= ~ShareWrite;
    // A reader lets a save replace the file under it (the reader keeps the old content), so a
    // dictionary open for lookups never blocks its own update.
    if (!(request.access & GenericWrite)) request.share |= ShareDelete;
    request.creation = kCreationTable[(mode & filemode::CreationMask) >> 8];
    request.attributes = AttributeNormal;
    return request;
}

FileHandle OpenFileHandleExA(const char* path, uint32_t mode, int32_t /*ignored*/) {
    char systemPath[kMaxPath];
    if (!PrepareNarrowPath(path, systemPath)) return InvalidFileHandle();
    if (FileFault(winerr::AccessDenied)) return InvalidFileHandle();
    return filesys::OpenA(systemPath, TranslateFileMode(mode));
}

FileHandle OpenFileHandleA(const char* path, uint32_t mode) {
    return OpenFileHandleExA(path, mode, 0);
}

FileHandle OpenFileHandleOnFamilies(const char16_t* path, uint32_t mode,
                                    const PlatformFlags& families) {
    if (!CheckWidePath(path)) return InvalidFileHandle();
    if (families.wideUsable) {
        if (FileFault(winerr::AccessDenied)) return InvalidFileHandle();
        return filesys::OpenW(path, TranslateFileMode(mode));
    }
    if (families.ansiUsable) {
        char ansi[kMaxPath];
        if (!filesys::WideToAnsi(path, ansi, kMaxPath)) return InvalidFileHandle();
        return OpenFileHandleExA(ansi, mode, 0);
    }
    return FailHandle(winerr::CallNotImplemented);
}

FileHandle OpenFileHandleExW(const char16_t* path, uint32_t mode, int32_t /*ignored*/) {
    return OpenFileHandleOnFamilies(path, mode, GetPlatformFlags());
}

FileHandle OpenFileHandleW(const char16_t* path, uint32_t mode) {
    return OpenFileHandleExW(path, mode, 0);
}

FileHandle CreateFileHandleA(const char* path, uint32_t mode, int32_t ignored) {
    return OpenFileHandleExA(path, mode | filemode::Create | filemode::Truncate, ignored);
}

FileHandle CreateFileHandleW(const char16_t* path, uint32_t mode, int32_t ignored) {
    return OpenFileHandleExW(path, mode | filemode::Create | filemode::Truncate, ignored);
}

int32_t CloseFileHandle(FileHandle handle) {
    if (!CheckHandle(handle)) return -1;
    return filesys::Close(handle) ? 0 : -1;
}

uint32_t SeekFileHandle(FileHandle handle, int32_t distance, int32_t origin) {
    if (!CheckHandle(handle)) return kFileFailure;
    if (origin < 0 || origin > 2) {
        VeltSetLastError(winerr::InvalidParameter);
        return kFileFailure;
    }
    if (FileFault(winerr::Seek)) return kFileFailure;
    // A refused seek leaves the position where it was, so remember it unless the target is
    // absolute (a 32-bit distance from the start always fits).
    uint64_t before = 0;
    uint64_t position = 0;
    if (origin == 1 && distance == 0) {
        // Asking for the position moves nothing: nothing to go back to.
        if (!filesys::Seek(handle, 0, 1, &position)) return kFileFailure;
        if (position >= kFileFailure) {
            VeltSetLastError(winerr::FileTooLarge);
            return kFileFailure;
        }
        return static_cast<uint32_t>(position);
    }
    if (origin != 0 && !filesys::Seek(handle, 0, 1, &before)) return kFileFailure;
    if (!filesys::Seek(handle, distance, origin, &position)) return kFileFailure;
    if (position >= kFileFailure) {
        filesys::Seek(handle, static_cast<int64_t>(before), 0, &position);
        VeltSetLastError(winerr::FileTooLarge);
        return kFileFailure;
    }
    return static_cast<uint32_t>(position);
}

uint32_t GetFileSizeOfHandle(FileHandle handle) {
    if (!CheckHandle(handle)) return kFileFailure;
    if (FileFault(winerr::ReadFault)) return kFileFailure;
    uint64_t before = 0;
    uint64_t end = 0;
    uint64_t back = 0;
    if (!filesys::Seek(handle, 0, 1, &before) || !filesys::Seek(handle, 0, 2, &end) ||
        !filesys::Seek(handle, static_cast<int64_t>(before), 0, &back)) {
        return kFileFailure;
    }
    if (end >= kFileFailure) {
        VeltSetLastError(winerr::FileTooLarge);
        return kFileFailure;
    }
    return static_cast<uint32_t>(end);
}

int32_t ReadFileHandle(FileHandle handle, void* buffer, int32_t count) {
    if (!CheckHandle(handle)) return -1;
    if (count < 0 || (buffer == nullptr && count > 0))
        return FailWith(winerr::InvalidParameter, -1);
    if (FileFault(winerr::ReadFault)) return -1;
    uint32_t done = 0;
    if (!filesys::Read(handle, buffer, static_cast<uint32_t>(count), &done)) return -1;
    return static_cast<int32_t>(done);
}

int32_t WriteFileHandle(FileHandle handle, const void* buffer, int32_t count) {
    if (!CheckHandle(handle)) return -1;
    if (count < 0 || (buffer == nullptr && count > 0))
        return FailWith(winerr::InvalidParameter, -1);
    if (FileFault(winerr::DiskFull)) return -1;
    uint32_t done = 0;
    if (!filesys::Write(handle, buffer, static_cast<uint32_t>(count), &done)) return -1;
    return static_cast<int32_t>(done);
}

int32_t SetEndOfFileHandle(FileHandle handle) {
    if (!CheckHandle(handle)) return -1;
    if (FileFault(winerr::DiskFull)) return -1;
    return filesys::SetEnd(handle) ? 0 : -1;
}

int32_t DeleteFilePath(const char* path) {
    char systemPath[kMaxPath];
    if (!PrepareNarrowPath(path, systemPath)) return -1;
    return filesys::DeleteA(systemPath) ? 0 : -1;
}

int32_t MoveFilePath(const char* oldPath, const char* newPath) {
    char systemOld[kMaxPath];
    char systemNew[kMaxPath];
    if (!PrepareNarrowPath(oldPath, systemOld) || !PrepareNarrowPath(newPath, systemNew)) {
        return -1;
    }
    if (FileFault(winerr::AccessDenied)) return -1;
    return filesys::MoveA(systemOld, systemNew) ? 0 : -1;
}

namespace {

// Opens the source for writing just long enough to flush it: the rename must not publish data
// that is still only in the system's cache.
bool FlushThroughHandle(FileHandle handle) {
    if (!IsValidFileHandle(handle)) return false;
    const bool ok = filesys::Flush(handle);
    const uint32_t error = VeltGetLastError();
    filesys::Close(handle);
    if (!ok) VeltSetLastError(error);
    return ok;
}

} // namespace

int32_t ReplaceFilePath(const char* source, const char* target) {
    char systemSource[kMaxPath];
    char systemTarget[kMaxPath];
    if (!PrepareNarrowPath(source, systemSource) || !PrepareNarrowPath(target, systemTarget)) {
        return -1;
    }
    if (FileFault(winerr::AccessDenied)) return -1;
    if (!FlushThroughHandle(filesys::OpenA(systemSource, TranslateFileMode(filemode::OpenWrite)))) {
        return -1;
    }
    return filesys::ReplaceA(systemSource, systemTarget) ? 0 : -1;
}

int32_t ReplaceFilePathW(const char16_t* source, const char16_t* target) {
    if (!source || !target || !*source || !*target) {
        VeltSetLastError(winerr::InvalidParameter);
        return -1;
    }
    if (FileFault(winerr::AccessDenied)) return -1;
    if (!FlushThroughHandle(filesys::OpenW(source, TranslateFileMode(filemode::OpenWrite)))) {
        return -1;
    }
    return filesys::ReplaceW(source, target) ? 0 : -1;
}

namespace {

// Reads the status through an open handle. The file is opened for reading and shared for reading
// and writing, so a file that a writer holds open can still be asked about.
int32_t StatThroughHandle(FileHandle handle, FileStatRecord* status) {
    if (!IsValidFileHandle(handle)) return -1;
    const bool ok = filesys::Stat(handle, status);
    const uint32_t error = VeltGetLastError();
    filesys::Close(handle);
    if (!ok) {
        *status = FileStatRecord{};
        VeltSetLastError(error);
        return -1;
    }
    return 0;
}

constexpr uint32_t kStatMode = filemode::Read | filemode::ShareReadWrite;

} // namespace

int32_t GetFileStatA(const char* path, FileStatRecord* status) {
    if (status == nullptr) return FailWith(winerr::InvalidParameter, -1);
    *status = FileStatRecord{};
    return StatThroughHandle(OpenFileHandleExA(path, kStatMode, 0), status);
}

int32_t GetFileStatOnFamilies(const char16_t* path, FileStatRecord* status,
                              const PlatformFlags& families) {
    if (status == nullptr) return FailWith(winerr::InvalidParameter, -1);
    *status = FileStatRecord{};
    if (!CheckWidePath(path)) return -1;
    if (families.wideUsable) {
        return StatThroughHandle(filesys::OpenW(path, TranslateFileMode(kStatMode)), status);
    }
    if (families.ansiUsable) {
        char ansi[kMaxPath];
        if (!filesys::WideToAnsi(path, ansi, kMaxPath)) return -1;
        return GetFileStatA(ansi, status);
    }
    return FailWith(winerr::CallNotImplemented, -1);
}

int32_t GetFileStatW(const char16_t* path, FileStatRecord* status) {
    return GetFileStatOnFamilies(path, status, GetPlatformFlags());
}

bool IsExistingFile(const char* path) {
    char systemPath[kMaxPath];
    if (!PrepareNarrowPath(path, systemPath)) return false;
    return filesys::IsFileA(systemPath);
}

char* MakeTempFileName(char* name, const char* folder, const char* prefix) {
    if (name == nullptr) return FailWith<char*>(winerr::InvalidParameter, nullptr);
    name[0] = '\0';
    char systemFolder[kMaxPath];
    if (folder == nullptr || folder[0] == '\0') {
        if (!filesys::TempFolderA(systemFolder, kMaxPath)) return nullptr;
    } else if (!PrepareNarrowPath(folder, systemFolder)) {
        return nullptr;
    }
    // The system adds a separator, three prefix characters, four hex digits and ".tmp".
    constexpr size_t kNameRoom = 14;
    if (std::strlen(systemFolder) > kMaxPath - kNameRoom) {
        return FailWith<char*>(winerr::FilenameExcedRange, nullptr);
    }
    char systemPrefix[kMaxPath];
    if (!PrepareNarrowText(prefix != nullptr ? prefix : "", systemPrefix, sizeof systemPrefix)) {
        return nullptr;
    }
    char made[kMaxPath];
    if (FileFault(winerr::AccessDenied)) return nullptr;
    if (!filesys::TempFileNameA(systemFolder, systemPrefix, made)) return nullptr;
    if (filesys::FileApisAreAnsi()) {
        std::memcpy(name, made, std::strlen(made) + 1);
    } else if (!filesys::ConvertOemToAnsi(made, name, kMaxPath)) {
        const uint32_t error = VeltGetLastError();
        filesys::DeleteA(made);
        name[0] = '\0';
        return FailWith<char*>(error, nullptr);
    }
    return name;
}

bool SplitFilePath(const char* path, char* folder, uint32_t folderSize, char* name,
                   uint32_t nameSize, char* extension, uint32_t extensionSize) {
    ClearPart(folder, folderSize);
    ClearPart(name, nameSize);
    ClearPart(extension, extensionSize);
    if (path == nullptr) return Fail(winerr::InvalidParameter);
    const size_t length = strnlen(path, kMaxPath);
    if (length >= kMaxPath) return Fail(winerr::FilenameExcedRange);

    size_t nameStart = 0;
    for (size_t i = 0; i < length; ++i) {
        if (IsSeparator(path[i])) nameStart = i + 1;
    }
    if (nameStart == 0) {
        if (const char* colon = static_cast<const char*>(std::memchr(path, ':', length))) {
            nameStart = static_cast<size_t>(colon - path) + 1;
        }
    }
    size_t dot = length;
    for (size_t i = length; i > nameStart; --i) {
        if (path[i - 1] == '.') {
            dot = i - 1;
            break;
        }
    }
    const size_t folderLength = nameStart;
    const size_t nameLength = dot - nameStart;
    const size_t extensionLength = length - dot;
    if (!PartFits(folder, folderSize, folderLength) || !PartFits(name, nameSize, nameLength) ||
        !PartFits(extension, extensionSize, extensionLength)) {
        return Fail(winerr::InsufficientBuffer);
    }
    PutPart(extension, path + dot, extensionLength);
    PutPart(name, path + nameStart, nameLength);
    PutPart(folder, path, folderLength);
    return true;
}

bool MakeFilePath(char* buffer, uint32_t size, const char* folder, const char* name,
                  const char* extension) {
    if (buffer == nullptr || size == 0) return Fail(winerr::InvalidParameter);
    // Built aside, so the folder or name may be the caller's buffer itself.
    char made[kMaxPath];
    size_t length = 0;
    bool fits = true;
    auto append = [&](const char* text, size_t count) {
        if (!fits || count >= kMaxPath - length) {
            fits = false;
            return;
        }
        std::memcpy(made + length, text, count);
        length += count;
    };
    if (folder != nullptr && folder[0] != '\0') {
        const size_t folderLength = strnlen(folder, kMaxPath);
        append(folder, folderLength);
        if (fits && !IsSeparator(folder[folderLength - 1])) append("\\", 1);
    }
    if (name != nullptr) append(name, strnlen(name, kMaxPath));
    // An empty extension is none: "name." would name another file natively than on Windows.
    if (extension != nullptr && extension[0] != '\0') {
        if (extension[0] != '.') append(".", 1);
        append(extension, strnlen(extension, kMaxPath));
    }
    buffer[0] = '\0';
    if (!fits) return Fail(winerr::FilenameExcedRange);
    if (length >= size) return Fail(winerr::InsufficientBuffer);
    std::memcpy(buffer, made, length);
    buffer[length] = '\0';
    return true;
}

char* ReplaceFileExtension(char* path, uint32_t size, const char* extension) {
    if (path == nullptr) return FailWith<char*>(winerr::InvalidParameter, nullptr);
    char folder[kMaxPath];
    char name[kMaxPath];
    if (!SplitFilePath(path, folder, kMaxPath, name, kMaxPath, nullptr, 0)) return nullptr;
    char made[kMaxPath];
    const uint32_t room = size < kMaxPath ? size : kMaxPath;
    if (room == 0) return FailWith<char*>(winerr::InvalidParameter, nullptr);
    if (!MakeFilePath(made, room, folder, name, extension)) return nullptr;
    std::memcpy(path, made, std::strlen(made) + 1);
    return path;
}

namespace {

template <typename Char> bool ReplaceNameOf(Char* path, uint32_t size, const Char* name) {
    if (path == nullptr || name == nullptr || size == 0) return Fail(winerr::InvalidParameter);
    size_t length = 0;
    while (length < size && path[length] != 0)
        ++length;
    if (length == size) return Fail(winerr::InvalidParameter); // not terminated within its room
    size_t nameStart = 0;
    bool separated = false;
    for (size_t i = 0; i < length; ++i) {
        if (path[i] == Char('\\') || path[i] == Char('/')) {
            nameStart = i + 1;
            separated = true;
        }
    }
    if (!separated) return Fail(winerr::InvalidParameter);
    size_t nameLength = 0;
    while (name[nameLength] != 0 && nameLength < kMaxPath)
        ++nameLength;
    const size_t total = nameStart + nameLength;
    if (total >= kMaxPath) return Fail(winerr::FilenameExcedRange);
    if (total >= size) return Fail(winerr::InsufficientBuffer);
    // memmove: the name may lie in the caller's own buffer.
    std::memmove(path + nameStart, name, nameLength * sizeof(Char));
    path[total] = 0;
    return true;
}

} // namespace

bool ReplaceFileName(char* path, uint32_t size, const char* name) {
    return ReplaceNameOf(path, size, name);
}

bool ReplaceFileNameW(char16_t* path, uint32_t size, const char16_t* name) {
    return ReplaceNameOf(path, size, name);
}

bool AppendPathSeparator(char* path, uint32_t size) {
    if (path == nullptr || size == 0) return Fail(winerr::InvalidParameter);
    const size_t length = strnlen(path, size);
    if (length == size) return Fail(winerr::InvalidParameter); // not terminated within its room
    if (length == 0 || IsSeparator(path[length - 1])) return true;
    if (length + 2 > size) return Fail(winerr::InsufficientBuffer);
    path[length] = '\\';
    path[length + 1] = '\0';
    return true;
}

tagVELTErrorCode MapLastErrorToCode(tagVELTErrorCode defaultCode) {
    struct Row {
        uint32_t error;
        tagVELTErrorCode code;
    };
    static constexpr Row kRows[] = {
        {0, VELT_OK},
        // file, path, device, network name, module not found
        {2, VELT_E_NOT_FOUND},
        {3, VELT_E_NOT_FOUND},
        {55, VELT_E_NOT_FOUND},
        {67, VELT_E_NOT_FOUND},
        {126, VELT_E_NOT_FOUND},
        {1203, VELT_E_NOT_FOUND},
        {1214, VELT_E_NOT_FOUND},
        // access denied, write protected, sharing violation, network access denied, drive
        // locked, user-mapped file
        {5, VELT_E_ACCESS_DENIED},
        {19, VELT_E_ACCESS_DENIED},
        {32, VELT_E_ACCESS_DENIED},
        {65, VELT_E_ACCESS_DENIED},
        {108, VELT_E_ACCESS_DENIED},
        {1224, VELT_E_ACCESS_DENIED},
        // not enough memory or structures
        {8, VELT_E_OUT_OF_MEMORY},
        {14, VELT_E_OUT_OF_MEMORY},
        {84, VELT_E_OUT_OF_MEMORY},
        {1130, VELT_E_OUT_OF_MEMORY},
        // not ready, CRC, seek, sector, read fault, seek on device, directory name, file invalid,
        // device I/O, disk recalibrate, operation and reset failures
        {21, VELT_E_READ_WRITE},
        {23, VELT_E_READ_WRITE},
        {25, VELT_E_READ_WRITE},
        {27, VELT_E_READ_WRITE},
        {30, VELT_E_READ_WRITE},
        {132, VELT_E_READ_WRITE},
        {267, VELT_E_READ_WRITE},
        {1006, VELT_E_READ_WRITE},
        {1117, VELT_E_READ_WRITE},
        {1126, VELT_E_READ_WRITE},
        {1127, VELT_E_READ_WRITE},
        {1128, VELT_E_READ_WRITE},
        {38, VELT_E_END_OF_DATA},
        {183, VELT_E_ALREADY_EXISTS},
        // a path refused because it does not fit the 8-bit path buffers
        {206, VELT_E_TOO_LONG},
    };
    const uint32_t error = VeltGetLastError();
    for (const Row& row : kRows) {
        if (row.error == error) return row.code;
    }
    return defaultCode;
}
