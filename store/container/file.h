// File objects: every byte the core reads from or writes to disk goes through CVELT_IFile.
// CVELT_ExFile is an operating-system file opened through a folder storage; CVELT_File is a
// read-only window over a byte range of another file object (a container section).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/files.h"
#include "base/component.h"

class CVELT_IStorage;

// Room of the name fields of file objects and file information, terminator included.
inline constexpr int32_t VELT_PATH_SIZE = 260;

// Mode bit carried by a file object: delete the file when the object is destroyed.
inline constexpr uint32_t VELT_MODE_DELETE_ON_CLOSE = 0x4000000;

struct FileInfoRecord {
    char name[VELT_PATH_SIZE];      // ANSI name: section name or path
    char16_t nameW[VELT_PATH_SIZE]; // UTF-16 name; empty when the name was given in ANSI only
    uint32_t size;
    uint32_t offset;   // of a section inside its container; 0 for ordinary files
    uint32_t readOnly; // 1 when the item cannot be written
    int32_t year;      // last write, local time; 0 for container sections
    int32_t month;
    int32_t day;
};
static_assert(sizeof(FileInfoRecord) == 804);
static_assert(offsetof(FileInfoRecord, nameW) == 260);
static_assert(offsetof(FileInfoRecord, size) == 780);
static_assert(offsetof(FileInfoRecord, offset) == 784);
static_assert(offsetof(FileInfoRecord, readOnly) == 788);
static_assert(offsetof(FileInfoRecord, year) == 792);
static_assert(offsetof(FileInfoRecord, month) == 796);
static_assert(offsetof(FileInfoRecord, day) == 800);

class CVELT_IFile : public CVELT_IUnknown {
public:
    explicit CVELT_IFile(CVELT_IUnknown* outer = nullptr);

    // Bytes read (0 at the end of the data), or -1.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    // Bytes written, or -1.
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    // Origin 0 start, 1 current position, 2 end; the new position from the start, or
    // kFileFailure (-1).
    virtual uint32_t Seek(int32_t offset, int16_t origin) = 0;
    // The size in bytes; kFileFailure when it cannot be had.
    virtual uint32_t GetSize() = 0;
    virtual tagVELTErrorCode Reserved1(uint32_t value);
    // Copies the whole file to the target's current position in 32768-byte pieces.
    virtual tagVELTErrorCode CopyTo(CVELT_IFile* target);
    virtual tagVELTErrorCode GetFileInfo(FileInfoRecord* record) = 0;
    virtual tagVELTErrorCode Reserved2();

    const char* Name() const { return name_; }
    const char16_t* NameW() const { return nameW_; }

protected:
    char name_[VELT_PATH_SIZE];
    char16_t nameW_[VELT_PATH_SIZE];
};

// A read-only window over [offset, offset + length) of a parent file. It has no position of its
// own: it moves and reads the parent's, so a new window is sought before its first read.
class CVELT_File : public CVELT_IFile {
public:
    CVELT_File(CVELT_IUnknown* outer, CVELT_IFile* parent, int32_t offset, int32_t length);

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    uint32_t Seek(int32_t offset, int16_t origin) override;
    uint32_t GetSize() override;
    tagVELTErrorCode GetFileInfo(FileInfoRecord* record) override;

protected:
    ~CVELT_File();

private:
    CVELT_IFile* parent_;
    int32_t offset_;
    int32_t length_;
};

// An operating-system file. With VELT_MODE_DELETE_ON_CLOSE in its mode the file is deleted
// through its storage when the object is destroyed.
class CVELT_ExFile : public CVELT_IFile {
public:
    explicit CVELT_ExFile(CVELT_IUnknown* outer);

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    uint32_t Seek(int32_t offset, int16_t origin) override;
    uint32_t GetSize() override;
    tagVELTErrorCode GetFileInfo(FileInfoRecord* record) override;

    // Ends the file at its current position (what a copy over a longer file needs); 0 or -1.
    int32_t SetEndHere();

    uint32_t Mode() const { return mode_; }

protected:
    ~CVELT_ExFile();

private:
    friend tagVELTErrorCode CreateExFile(CVELT_IUnknown* outer, CVELT_IFile** out,
                                         CVELT_IStorage* storage, const char* path, uint32_t mode,
                                         bool create, const char16_t* pathW);

    CVELT_IStorage* storage_ = nullptr;
    FileHandle handle_ = InvalidFileHandle();
    uint32_t mode_ = 0;
};

// A window over part of a parent file; the offset and length are not checked against its size.
// 50 without a parent, 6 out of memory.
tagVELTErrorCode CreateSectionFile(CVELT_IUnknown* outer, CVELT_IFile** out, CVELT_IFile* parent,
                                   int32_t offset, int32_t length);

// Opens an existing file (create false) or creates or truncates one (create true) for the folder
// storage. A non-empty UTF-16 path is used in preference to the ANSI path. 50 without a storage
// or path, 53 for a path that does not fit its 260-unit field, 6 out of memory, the mapped
// system error (default 55) when the file cannot be opened.
tagVELTErrorCode CreateExFile(CVELT_IUnknown* outer, CVELT_IFile** out, CVELT_IStorage* storage,
                              const char* path, uint32_t mode, bool create, const char16_t* pathW);
