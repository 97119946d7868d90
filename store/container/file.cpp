/*
 * Implements the file objects through which data is read, written and copied. A section window
 * keeps no position of its own: it translates offsets and passes every seek and read on to its
 * parent, so windows over one parent share that parent's position. The operating-system file
 * passes its calls on to a handle and holds a reference to the storage that opened it, which it
 * needs for deletion on close. The two factory functions build these objects, and the one for disk
 * files fills in the handle, storage, mode and names only once the open has succeeded.
 */
#include "store/container/file.h"

#include <new>

#include "base/files.h"
#include "base/strings.h"
#include "store/container/exstorage.h"
#include "store/container/storage.h"

namespace {

constexpr int32_t kCopyChunk = 32768;

// A missing text counts as length 0, so a caller may give just one of the two paths.
size_t LengthA(const char* text) {
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

} // namespace

CVELT_IFile::CVELT_IFile(CVELT_IUnknown* outer) : CVELT_IUnknown(outer) {
    // Of the two classes here only the disk file gets its names filled in later; a section window
    // keeps both empty.
    name_[0] = 0;
    nameW_[0] = 0;
}

tagVELTErrorCode CVELT_IFile::Reserved1(uint32_t) {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_IFile::Reserved2() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IFile::CopyTo(CVELT_IFile* target) {
    if (!target) return VELT_E_BAD_ARGUMENT;
    auto* buffer = new (std::nothrow) uint8_t[kCopyChunk];
    if (!buffer) return VELT_E_OUT_OF_MEMORY;
    Seek(0, 0);
    tagVELTErrorCode result = VELT_OK;
    for (;;) {
        const int32_t got = Read(buffer, kCopyChunk);
        // As unsigned, a failed read's -1 becomes 0xFFFFFFFF, so this one comparison catches both
        // failures and impossible counts.
        if (static_cast<uint32_t>(got) > static_cast<uint32_t>(kCopyChunk)) {
            result = VELT_E_READ_WRITE;
            break;
        }
        if (target->Write(buffer, got) != got) {
            result = VELT_E_NOT_AVAILABLE;
            break;
        }
        // A short piece marks the end. A source of 65536 bytes gives two full pieces and then a
        // read of 0 bytes, so the target must answer a write of 0 bytes with 0.
        if (got != kCopyChunk) break;
    }
    delete[] buffer;
    return result;
}

// ---------------------------------------------------------------------------------------------

CVELT_File::CVELT_File(CVELT_IUnknown* outer, CVELT_IFile* parent, int32_t offset, int32_t length)
    : CVELT_IFile(outer), parent_(AddRefed(parent)), offset_(offset), length_(length) {}

CVELT_File::~CVELT_File() {
    ReleaseAndClear(&parent_);
}

// Asks for the current position first, which also refuses the read when the parent stands outside
// the window. The count is then cut at the window's end: with length 50 and position 40, a request
// for 32 bytes reads 10, and at position 50 it reads 0.
int32_t CVELT_File::Read(void* buffer, int32_t count) {
    const uint32_t position = Seek(0, 1);
    if (position == kFileFailure) return -1;
    const int64_t left = static_cast<int64_t>(length_) - position;
    if (static_cast<int64_t>(count) > left) count = static_cast<int32_t>(left);
    return parent_->Read(buffer, count);
}

int32_t CVELT_File::Write(const void*, int32_t) {
    return -1;
}

uint32_t CVELT_File::Seek(int32_t offset, int16_t origin) {
    uint32_t moved;
    if (origin == 0 || origin == 2) {
        // Computed in 64 bits because the sum of two or three 32-bit values may overflow. For a
        // window at offset 100 with length 50, Seek(-10, 2) gives 100 - 10 + 50 = 140 in the
        // parent and returns 40.
        int64_t target = static_cast<int64_t>(offset) + offset_;
        if (origin == 2) target += length_;
        // The parent takes a signed 32-bit distance; anything else lies outside every window.
        if (target < INT32_MIN || target > INT32_MAX) return kFileFailure;
        moved = parent_->Seek(static_cast<int32_t>(target), 0);
    } else {
        // A relative move needs no translation, since the parent's position is also the window's.
        moved = parent_->Seek(offset, origin);
    }
    if (moved == kFileFailure) return kFileFailure;
    const int64_t inside = static_cast<int64_t>(moved) - offset_;
    // The position just past the last byte is allowed, so that seeking to the end works. The
    // parent has already moved when this check fails.
    if (inside < 0 || inside > length_) return kFileFailure;
    return static_cast<uint32_t>(inside);
}

uint32_t CVELT_File::GetSize() {
    return static_cast<uint32_t>(length_);
}

tagVELTErrorCode CVELT_File::GetFileInfo(FileInfoRecord*) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CreateSectionFile(CVELT_IUnknown* outer, CVELT_IFile** out, CVELT_IFile* parent,
                                   int32_t offset, int32_t length) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!parent) return VELT_E_BAD_ARGUMENT;
    CVELT_File* window = nullptr;
    const tagVELTErrorCode made = NewComponent(&window, outer, parent, offset, length);
    *out = window;
    return made;
}

// ---------------------------------------------------------------------------------------------

CVELT_ExFile::CVELT_ExFile(CVELT_IUnknown* outer) : CVELT_IFile(outer) {}

// skip
CVELT_ExFile::~CVELT_ExFile() {
    if (IsValidFileHandle(handle_)) CloseFileHandle(handle_);
    handle_ = InvalidFileHandle();
    // The handle is closed first: an open file could not be deleted on Windows.
    // A destructor has no one to tell: a file that cannot go stays behind.
    if ((mode_ & VELT_MODE_DELETE_ON_CLOSE) && storage_) (void)storage_->DeleteFile(name_);
    ReleaseAndClear(&storage_);
}

int32_t CVELT_ExFile::Read(void* buffer, int32_t count) {
    return ReadFileHandle(handle_, buffer, count);
}

int32_t CVELT_ExFile::Write(const void* buffer, int32_t count) {
    return WriteFileHandle(handle_, buffer, count);
}

uint32_t CVELT_ExFile::Seek(int32_t offset, int16_t origin) {
    return SeekFileHandle(handle_, offset, origin);
}

uint32_t CVELT_ExFile::GetSize() {
    return GetFileSizeOfHandle(handle_);
}

tagVELTErrorCode CVELT_ExFile::GetFileInfo(FileInfoRecord* record) {
    // The qualified name calls the free function, which asks by path; the open handle is not used.
    return ::GetFileInfo(name_, record, nameW_);
}

int32_t CVELT_ExFile::SetEndHere() {
    return SetEndOfFileHandle(handle_);
}

tagVELTErrorCode CreateExFile(CVELT_IUnknown* outer, CVELT_IFile** out, CVELT_IStorage* storage,
                              const char* path, uint32_t mode, bool create, const char16_t* pathW) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!storage) return VELT_E_BAD_ARGUMENT;
    const size_t lengthA = LengthA(path);
    const size_t lengthW = StringLengthW(pathW);
    // Either path alone is enough.
    if (lengthA == 0 && lengthW == 0) return VELT_E_BAD_ARGUMENT;
    // The stored path is what the object reports and what delete-on-close deletes: a path cut to
    // fit would name another file.
    if (lengthA >= static_cast<size_t>(VELT_PATH_SIZE) ||
        lengthW >= static_cast<size_t>(VELT_PATH_SIZE))
        return VELT_E_TOO_LONG;

    CVELT_ExFile* file = nullptr;
    if (NewComponent(&file, outer) != VELT_OK) return VELT_E_OUT_OF_MEMORY;

    FileHandle handle;
    if (create) {
        // Creation always opens for reading and writing; the caller's mode is merely stored
        // further down, where its delete-on-close bit takes effect in the destructor.
        handle = lengthW ? CreateFileHandleW(pathW, filemode::OpenReadWrite)
                         : CreateFileHandleA(path, filemode::OpenReadWrite);
    } else {
        // Only the low 16 bits are passed on: the share bits are dropped, so readers let others
        // read and write, and the file layer never lets a writer share writing.
        const uint32_t openMode = (mode & ~VELT_MODE_DELETE_ON_CLOSE) & 0xFFFFu;
        handle = lengthW ? OpenFileHandleW(pathW, openMode) : OpenFileHandleA(path, openMode);
    }
    if (!IsValidFileHandle(handle)) {
        // The system error is fetched before the release, whose cleanup might replace it. The
        // object still has no storage and mode 0 here, so its destructor deletes nothing at the
        // path.
        const tagVELTErrorCode failure = MapLastErrorToCode(VELT_E_NOT_FOUND);
        file->Release();
        return failure;
    }
    file->handle_ = handle;
    // This reference keeps the storage alive until the destructor has made its last use of it.
    file->storage_ = AddRefed(storage);
    file->mode_ = mode;
    for (size_t i = 0; i < lengthA; ++i)
        file->name_[i] = path[i];
    file->name_[lengthA] = 0;
    for (size_t i = 0; i < lengthW; ++i)
        file->nameW_[i] = pathW[i];
    file->nameW_[lengthW] = 0;
    *out = file;
    return VELT_OK;
}
