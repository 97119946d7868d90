// The file layer's POSIX backend. It behaves as the Win32 one does where the core can tell: the
// thread's last error gets Windows numbers, "\" separates like "/", folders cannot be opened as
// files, a file without write permission is read-only even for root, a move never replaces an
// existing file, and Windows file sharing is emulated (see OpenFiles below).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

#include "base/files.h"

#include "base/faultseam.h"
#include "base/platform.h"

namespace {

using namespace fileopen;

uint32_t WinErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return winerr::Success;
    case ENOENT:
        return winerr::FileNotFound;
    case ENOTDIR:
        return winerr::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
        return winerr::AccessDenied;
    case EEXIST:
        return winerr::FileExists;
    case EMFILE:
    case ENFILE:
        return winerr::TooManyOpenFiles;
    case ENOMEM:
        return winerr::NotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
        return winerr::DiskFull;
    case EROFS:
        return winerr::WriteProtect;
    case ENAMETOOLONG:
        return winerr::FilenameExcedRange;
    case EBADF:
        return winerr::InvalidHandle;
    case EINVAL:
        return winerr::InvalidParameter;
    case EIO:
        return winerr::IoDevice;
    case EXDEV:
        return winerr::NotSameDevice;
    case EBUSY:
    case ETXTBSY:
        return winerr::SharingViolation;
    case ENOTEMPTY:
        return winerr::DirNotEmpty;
    case EFBIG:
    case EOVERFLOW:
        return winerr::FileTooLarge;
    case ELOOP:
        return winerr::InvalidName;
    case ESPIPE:
        return winerr::Seek;
    default:
        return winerr::GenFailure;
    }
}

bool Fail(uint32_t error) {
    VeltSetLastError(error);
    return false;
}

// The backend's own memory (path texts, the open-file table) comes from std::string and the
// standard containers, which throw when it runs out; the backend-memory seam lets a test make one
// such allocation fail.
void TakeMemory() {
    if (faultseam::Hit(faultseam::Seam::BackendMemory)) throw std::bad_alloc();
}

// No exception leaves the layer: memory of its own that runs out answers 8 (out of memory, which
// the core maps to 6), as the system calls of the Win32 backend would.
template <class Result, class Step> Result Guarded(Result failure, Step&& step) noexcept {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        VeltSetLastError(winerr::NotEnoughMemory);
    } catch (...) {
        VeltSetLastError(winerr::GenFailure);
    }
    return failure;
}

// The path as the system takes it: "\" becomes "/", as on Windows both separate.
std::string SystemPath(const char* path) {
    TakeMemory();
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Windows tells a missing file (2) from a missing folder on its way (3); so does this.
bool FailErrno(const std::string& path, int error) {
    if (error == ENOENT) {
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0 && !IsDirectory(path.substr(0, slash))) {
            return Fail(winerr::PathNotFound);
        }
    }
    return Fail(WinErrorFromErrno(error));
}

bool FailErrno(int error) {
    return Fail(WinErrorFromErrno(error));
}

bool IsReadOnly(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// An open file of this layer; its address is the handle.
struct OpenFile {
    int fd;
    uint32_t access;
    uint32_t share;
    dev_t device;
    ino_t inode;
};

// Windows refuses an open whose access or sharing conflicts with a handle already open on the
// same file (sharing violation, 32), and a delete or rename of a file that is open. POSIX knows
// neither. This registry holds every file opened through this layer in this process, keyed by
// device and inode with its access and share modes, so that these refusals are the same in both
// builds for the core's own files. Opens by other processes, or by code that does not use this
// layer, are not seen. It also lets every call check its handle instead of trusting it.
class OpenFiles {
public:
    std::mutex mutex;

    bool Conflicts(dev_t device, ino_t inode, uint32_t access, uint32_t share) const {
        for (const OpenFile* other : files_) {
            if (other->device != device || other->inode != inode) continue;
            if (((access & GenericRead) && !(other->share & ShareRead)) ||
                ((access & GenericWrite) && !(other->share & ShareWrite)) ||
                ((other->access & GenericRead) && !(share & ShareRead)) ||
                ((other->access & GenericWrite) && !(share & ShareWrite))) {
                return true;
            }
        }
        return false;
    }

    bool IsOpen(dev_t device, ino_t inode) const {
        for (const OpenFile* other : files_) {
            if (other->device == device && other->inode == inode) return true;
        }
        return false;
    }

    void Add(OpenFile* file) {
        TakeMemory();
        files_.insert(file);
    }
    bool Remove(OpenFile* file) { return files_.erase(file) != 0; }
    bool Contains(OpenFile* file) const { return files_.count(file) != 0; }

private:
    std::unordered_set<OpenFile*> files_;
};

OpenFiles& Registry() {
    static OpenFiles registry;
    return registry;
}

// The handle's descriptor and access, or false (invalid handle) for a handle this layer did not
// hand out or has closed.
bool Lookup(FileHandle handle, int* fd, uint32_t* access) {
    auto* file = static_cast<OpenFile*>(handle);
    OpenFiles& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (!registry.Contains(file)) return Fail(winerr::InvalidHandle);
    *fd = file->fd;
    *access = file->access;
    return true;
}

FileHandle Open(const std::string& path, const FileOpenRequest& request) {
    const bool reading = request.access & GenericRead;
    const bool writing = request.access & GenericWrite;
    const uint32_t creation = request.creation;
    const bool mayCreate =
        creation == CreateNew || creation == CreateAlways || creation == OpenAlways;
    const bool truncating = creation == CreateAlways || creation == TruncateExisting;
    if (creation < CreateNew || creation > TruncateExisting) {
        Fail(winerr::InvalidParameter);
        return InvalidFileHandle();
    }
    // Windows truncates only for a writer.
    if (creation == TruncateExisting && !writing) {
        Fail(winerr::InvalidParameter);
        return InvalidFileHandle();
    }

    // Non-blocking while opening, so a FIFO cannot hold the registry's lock.
    int flags = O_CLOEXEC | O_NONBLOCK |
                (reading && writing ? O_RDWR
                 : writing          ? O_WRONLY
                                    : O_RDONLY);
#ifdef O_PATH
    // No access at all: the file need not be readable, as on Windows.
    if (request.access == 0 && !mayCreate) flags = O_CLOEXEC | O_PATH;
#endif

    OpenFiles& registry = Registry();
    std::lock_guard lock(registry.mutex);
    int fd = -1;
    bool created = false;
    if (mayCreate) {
        for (;;) {
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
            if (fd >= 0) {
                created = true;
                break;
            }
            if (errno != EEXIST || creation == CreateNew) break;
            fd = ::open(path.c_str(), flags);
            if (fd >= 0 || errno != ENOENT) break; // else removed meanwhile: try again
        }
    } else {
        fd = ::open(path.c_str(), flags);
    }
    if (fd < 0) {
        FailErrno(path, errno);
        return InvalidFileHandle();
    }

    auto refuse = [&](uint32_t error) {
        ::close(fd);
        Fail(error);
        return InvalidFileHandle();
    };
    struct stat st;
    if (::fstat(fd, &st) != 0) return refuse(WinErrorFromErrno(errno));
    if (S_ISDIR(st.st_mode)) return refuse(winerr::AccessDenied);
    if (!S_ISREG(st.st_mode)) return refuse(winerr::AccessDenied); // no devices, pipes, sockets
    if ((flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        return refuse(WinErrorFromErrno(errno));
    }
    if (!created) {
        if ((writing || truncating) && IsReadOnly(st)) return refuse(winerr::AccessDenied);
        if (registry.Conflicts(st.st_dev, st.st_ino, request.access, request.share)) {
            return refuse(winerr::SharingViolation);
        }
        // Only now, with the sharing check passed, may the content go.
        if (truncating && st.st_size != 0) {
            const int result = writing ? ::ftruncate(fd, 0) : ::truncate(path.c_str(), 0);
            if (result != 0) return refuse(WinErrorFromErrno(errno));
        }
    }

    auto* file =
        new (std::nothrow) OpenFile{fd, request.access, request.share, st.st_dev, st.st_ino};
    if (file == nullptr) {
        if (created) ::unlink(path.c_str());
        return refuse(winerr::NotEnoughMemory);
    }
    try {
        registry.Add(file);
    } catch (const std::bad_alloc&) {
        delete file;
        if (created) ::unlink(path.c_str());
        return refuse(winerr::NotEnoughMemory);
    }
    // As on Windows: "always" dispositions report a file that was there already.
    VeltSetLastError((creation == OpenAlways || creation == CreateAlways) && !created
                         ? winerr::AlreadyExists
                         : winerr::Success);
    return file;
}

// UTF-16 to UTF-8; false (with `error` left behind) for an unpaired surrogate, which no UTF-8
// name can hold.
bool WideToUtf8(const char16_t* wide, std::string* out, uint32_t error) {
    TakeMemory();
    out->clear();
    for (const char16_t* p = wide; *p != u'\0'; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (p[1] < 0xDC00 || p[1] > 0xDFFF) return Fail(error);
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return Fail(error);
        }
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (c >> 6)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (c >> 12)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (c >> 18)));
            out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

// 100-nanosecond intervals since 1601 (a Windows file time) of a POSIX time.
uint64_t FileTimeOf(const struct timespec& time) {
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    const int64_t seconds = static_cast<int64_t>(time.tv_sec) + kSecondsFrom1601To1970;
    if (seconds < 0) return 0;
    return static_cast<uint64_t>(seconds) * 10000000u + static_cast<uint64_t>(time.tv_nsec) / 100;
}

bool CopyFileContents(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FailErrno(from, errno);
    struct stat st;
    if (::fstat(in, &st) != 0) {
        const int error = errno;
        ::close(in);
        return FailErrno(error);
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error == EEXIST ? Fail(winerr::AlreadyExists) : FailErrno(to, error);
    }
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) error = errno;
            break;
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote = ::write(out, buffer + put, static_cast<size_t>(got - put));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) {
                error = errno;
                break;
            }
            put += wrote;
        }
        if (error != 0) break;
    }
    ::close(in);
    if (::close(out) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(to.c_str());
        return FailErrno(error);
    }
    return true;
}

bool Fits(const char* text, uint32_t size) {
    return strnlen(text, size) < size || Fail(winerr::FilenameExcedRange);
}

bool CopyText(const char* from, char* to, uint32_t size) {
    if (!Fits(from, size)) return false;
    std::memcpy(to, from, std::strlen(from) + 1);
    return true;
}

} // namespace

// The backend stands in for the system, whose own work takes no memory of the process: the
// tests' allocation seam holds still inside it.
namespace filesys {

FileHandle OpenA(const char* path, const FileOpenRequest& request) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(InvalidFileHandle(), [&]() { return Open(SystemPath(path), request); });
}

FileHandle OpenW(const char16_t* path, const FileOpenRequest& request) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(InvalidFileHandle(), [&]() {
        std::string utf8;
        if (!WideToUtf8(path, &utf8, winerr::InvalidName)) return InvalidFileHandle();
        return Open(SystemPath(utf8.c_str()), request);
    });
}

bool Close(FileHandle handle) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    auto* file = static_cast<OpenFile*>(handle);
    int fd = -1;
    {
        OpenFiles& registry = Registry();
        std::lock_guard lock(registry.mutex);
        if (!registry.Remove(file)) return Fail(winerr::InvalidHandle);
        fd = file->fd;
        delete file;
    }
    // The descriptor is released even when close reports an error (as POSIX requires).
    return ::close(fd) == 0 || FailErrno(errno);
}

bool Read(FileHandle handle, void* buffer, uint32_t count, uint32_t* done) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    *done = 0;
    int fd = -1;
    uint32_t access = 0;
    if (!Lookup(handle, &fd, &access)) return false;
    if (!(access & GenericRead)) return Fail(winerr::AccessDenied);
    auto* bytes = static_cast<char*>(buffer);
    while (*done < count) {
        const ssize_t got = ::read(fd, bytes + *done, count - *done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FailErrno(errno);
        if (got == 0) break;
        *done += static_cast<uint32_t>(got);
    }
    VeltSetLastError(winerr::Success);
    return true;
}

bool Write(FileHandle handle, const void* buffer, uint32_t count, uint32_t* done) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    *done = 0;
    int fd = -1;
    uint32_t access = 0;
    if (!Lookup(handle, &fd, &access)) return false;
    if (!(access & GenericWrite)) return Fail(winerr::AccessDenied);
    const auto* bytes = static_cast<const char*>(buffer);
    while (*done < count) {
        const ssize_t put = ::write(fd, bytes + *done, count - *done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return FailErrno(errno);
        *done += static_cast<uint32_t>(put);
    }
    VeltSetLastError(winerr::Success);
    return true;
}

bool Seek(FileHandle handle, int64_t distance, int32_t origin, uint64_t* position) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    int fd = -1;
    uint32_t access = 0;
    if (!Lookup(handle, &fd, &access)) return false;
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    const off_t result = ::lseek(fd, static_cast<off_t>(distance), whence);
    if (result < 0) {
        // lseek's EINVAL here is a target before the start of the file.
        return Fail(errno == EINVAL ? winerr::NegativeSeek : WinErrorFromErrno(errno));
    }
    *position = static_cast<uint64_t>(result);
    return true;
}

bool SetEnd(FileHandle handle) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    int fd = -1;
    uint32_t access = 0;
    if (!Lookup(handle, &fd, &access)) return false;
    if (!(access & GenericWrite)) return Fail(winerr::AccessDenied);
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(fd, position) != 0) return FailErrno(errno);
    return true;
}

bool Stat(FileHandle handle, FileStatRecord* status) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    int fd = -1;
    uint32_t access = 0;
    if (!Lookup(handle, &fd, &access)) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0) return FailErrno(errno);
    *status = FileStatRecord{};
    status->mode = IsReadOnly(st) ? 0 : kFileStatWritable;
    status->linkCount = static_cast<int16_t>(std::min<nlink_t>(st.st_nlink, 0x7FFF));
    status->size = static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
    status->accessTime = FileTimeOf(st.st_atim);
    status->writeTime = FileTimeOf(st.st_mtim);
    // The birth time where the file system keeps one; else the older of change and write time.
    const bool changedFirst =
        st.st_ctim.tv_sec < st.st_mtim.tv_sec ||
        (st.st_ctim.tv_sec == st.st_mtim.tv_sec && st.st_ctim.tv_nsec < st.st_mtim.tv_nsec);
    status->creationTime = FileTimeOf(changedFirst ? st.st_ctim : st.st_mtim);
#ifdef STATX_BTIME
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        const struct timespec birth {
            static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)
        };
        status->creationTime = FileTimeOf(birth);
    }
#endif
    VeltSetLastError(winerr::Success);
    return true;
}

bool DeleteA(const char* path) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(false, [&]() {
        const std::string systemPath = SystemPath(path);
        OpenFiles& registry = Registry();
        std::lock_guard lock(registry.mutex);
        struct stat st;
        if (::lstat(systemPath.c_str(), &st) != 0) return FailErrno(systemPath, errno);
        if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnly(st))) {
            return Fail(winerr::AccessDenied);
        }
        if (registry.IsOpen(st.st_dev, st.st_ino)) return Fail(winerr::SharingViolation);
        if (::unlink(systemPath.c_str()) != 0) return FailErrno(systemPath, errno);
        return true;
    });
}

bool MoveA(const char* oldPath, const char* newPath) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(false, [&]() {
        const std::string from = SystemPath(oldPath);
        const std::string to = SystemPath(newPath);
        OpenFiles& registry = Registry();
        std::lock_guard lock(registry.mutex);
        struct stat st;
        if (::lstat(from.c_str(), &st) != 0) return FailErrno(from, errno);
        if (registry.IsOpen(st.st_dev, st.st_ino)) return Fail(winerr::SharingViolation);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return true;
        }
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the no-replace rename.
            struct stat existing;
            if (::lstat(to.c_str(), &existing) == 0) return Fail(winerr::AlreadyExists);
            if (::rename(from.c_str(), to.c_str()) == 0) return true;
            error = errno;
        }
        if (error == EEXIST) return Fail(winerr::AlreadyExists);
        if (error == EXDEV && S_ISREG(st.st_mode)) {
            // Windows moves a file to another volume by copying it.
            if (!CopyFileContents(from, to)) return false;
            if (::unlink(from.c_str()) != 0) {
                const int unlinkError = errno;
                ::unlink(to.c_str());
                return FailErrno(from, unlinkError);
            }
            return true;
        }
        return FailErrno(to, error);
    });
}

bool Flush(FileHandle handle) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    int fd = -1;
    uint32_t access = 0;
    if (!Lookup(handle, &fd, &access)) return false;
    return ::fsync(fd) == 0 || FailErrno(errno);
}

namespace {

// The rename is only durable once the folder that holds both names is written through as well.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Replace(const std::string& from, const std::string& to) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return FailErrno(from, errno);
    if (!S_ISREG(st.st_mode)) return Fail(winerr::AccessDenied);
    if (::rename(from.c_str(), to.c_str()) != 0) return FailErrno(to, errno);
    SyncFolderOf(to);
    return true;
}

} // namespace

bool ReplaceA(const char* oldPath, const char* newPath) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(false, [&]() { return Replace(SystemPath(oldPath), SystemPath(newPath)); });
}

bool ReplaceW(const char16_t* oldPath, const char16_t* newPath) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(false, [&]() {
        std::string from;
        std::string to;
        if (!WideToUtf8(oldPath, &from, winerr::InvalidName) ||
            !WideToUtf8(newPath, &to, winerr::InvalidName)) {
            return false;
        }
        return Replace(SystemPath(from.c_str()), SystemPath(to.c_str()));
    });
}

bool IsFileA(const char* path) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(false, [&]() {
        const std::string systemPath = SystemPath(path);
        struct stat st;
        if (::stat(systemPath.c_str(), &st) != 0) return FailErrno(systemPath, errno);
        return !S_ISDIR(st.st_mode);
    });
}

bool TempFolderA(char* folder, uint32_t size) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(false, [&]() {
        const char* dir = std::getenv("TMPDIR");
        std::string result = dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
        if (result.back() != '/') result.push_back('/');
        return CopyText(result.c_str(), folder, size);
    });
}

bool TempFileNameA(const char* folder, const char* prefix, char* name) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(false, [&]() {
        // As Windows does, a folder that is not there is an invalid directory name.
        if (!IsDirectory(SystemPath(folder))) return Fail(winerr::InvalidDirectoryName);
        std::string base = folder;
        if (base.empty() || (base.back() != '/' && base.back() != '\\')) base.push_back('/');
        base.append(prefix, strnlen(prefix, 3));
        // Windows' numbering: a number from the clock, then the next ones until a name is free.
        static std::atomic<uint32_t> s_next{static_cast<uint32_t>(std::time(nullptr)) ^
                                            static_cast<uint32_t>(::getpid() << 4)};
        for (int attempt = 0; attempt < 0xFFFF; ++attempt) {
            uint32_t number = s_next.fetch_add(1) & 0xFFFF;
            if (number == 0) number = 1;
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%X.tmp", number);
            const std::string candidate = base + suffix;
            if (candidate.size() >= kMaxPath) return Fail(winerr::FilenameExcedRange);
            const std::string systemPath = SystemPath(candidate.c_str());
            const int fd =
                ::open(systemPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                std::memcpy(name, candidate.c_str(), candidate.size() + 1);
                return true;
            }
            if (errno != EEXIST) return FailErrno(systemPath, errno);
        }
        return Fail(winerr::FileExists);
    });
}

// Native file names have no OEM code page: the 8-bit functions always take ANSI (UTF-8) names.
bool FileApisAreAnsi() {
    return true;
}
bool ConvertAnsiToOem(const char* ansi, char* oem, uint32_t size) {
    return CopyText(ansi, oem, size);
}
bool ConvertOemToAnsi(const char* oem, char* ansi, uint32_t size) {
    return CopyText(oem, ansi, size);
}

bool WideToAnsi(const char16_t* wide, char* ansi, uint32_t size) {
    const faultseam::Paused paused(faultseam::Seam::Allocation);
    return Guarded(false, [&]() {
        std::string utf8;
        if (!WideToUtf8(wide, &utf8, winerr::NoUnicodeTranslation)) return false;
        return CopyText(utf8.c_str(), ansi, size);
    });
}

} // namespace filesys
