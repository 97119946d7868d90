// Storages of named files, and the dictionary container: a read-only .lex file whose directory
// names its sections. Each section is handed out as a window over the container's file, or, when
// it is a container itself, as a nested storage with the same layout.
#pragma once

#include <cstdint>

#include "store/container/file.h"

// The directory of a container stands at this byte of the container.
inline constexpr uint32_t VELT_LEX_DIRECTORY_AT = 400;
// Size of the container header that ReadStorageLangId checks.
inline constexpr uint32_t VELT_LEX_HEADER_SIZE = 96;

class CVELT_IStorage : public CVELT_IUnknown {
public:
    explicit CVELT_IStorage(CVELT_IUnknown* outer = nullptr) : CVELT_IUnknown(outer) {}

    // Every slot answers 51 here; each storage overrides what it supports. Out pointers are set
    // to none first.
    virtual tagVELTErrorCode CreateFile(const char* name, CVELT_IFile** out, uint32_t mode,
                                        const char16_t* nameW);
    virtual tagVELTErrorCode OpenFile(const char* name, CVELT_IFile** out, uint32_t mode,
                                      const char16_t* nameW);
    virtual tagVELTErrorCode OpenStorage(const char* name, CVELT_IStorage** out, uint32_t mode);
    virtual tagVELTErrorCode Reserved1();
    virtual tagVELTErrorCode CopyToW(const char16_t* name, CVELT_IStorage* target,
                                     const char16_t* targetName, bool failIfExists);
    virtual tagVELTErrorCode CopyTo(const char* name, CVELT_IStorage* target,
                                    const char* targetName, bool failIfExists);
    virtual tagVELTErrorCode Reserved2();
    virtual tagVELTErrorCode DeleteFile(const char* name);
    virtual tagVELTErrorCode RenameFile(const char* oldName, const char* newName);
    // The record, when given, is cleared first; without one only the existence is told.
    virtual tagVELTErrorCode GetFileInfo(const char* name, FileInfoRecord* record,
                                         const char16_t* nameW);
    virtual tagVELTErrorCode Reserved3();
};

// The dictionary container.
class CVELT_Storage : public CVELT_IStorage {
public:
    explicit CVELT_Storage(CVELT_IUnknown* outer = nullptr) : CVELT_IStorage(outer) {}

    // The section as a read-only window over the container's file (mode and UTF-16 name are not
    // used). 55 for no name or an unknown one, 2 before the directory has been read.
    tagVELTErrorCode OpenFile(const char* name, CVELT_IFile** out, uint32_t mode,
                              const char16_t* nameW) override;
    // A section that is itself a container; its offsets count from the section's first byte.
    tagVELTErrorCode OpenStorage(const char* name, CVELT_IStorage** out, uint32_t mode) override;
    // Name, size, offset and the read-only flag of a section.
    tagVELTErrorCode GetFileInfo(const char* name, FileInfoRecord* record,
                                 const char16_t* nameW) override;

    uint16_t Count() const { return count_; }
    // Entry i of the directory (i up to Count(), which holds the end offset); none outside.
    const char* EntryName(uint32_t i) const;
    uint32_t EntryOffset(uint32_t i) const;

protected:
    ~CVELT_Storage();

private:
    friend tagVELTErrorCode CreateFileStorage(CVELT_IUnknown* outer, CVELT_IStorage** out,
                                              const char* path, uint32_t mode);

    struct Entry {
        char name[9];
        uint32_t offset;
    };

    // Takes over the reference to `file` and reads its directory. 7 for a damaged directory
    // (short, wrong check byte, offsets that decrease or leave the file), 6 out of memory.
    tagVELTErrorCode ReadDirectory(CVELT_IFile* file);
    // The first entry of that name, or -1.
    int32_t Find(const char* name) const;

    CVELT_IFile* file_ = nullptr;
    uint16_t count_ = 0;
    Entry* entries_ = nullptr;
};

// Opens a container file as a storage with no outer object. Mode 0x28000 is the usual one.
tagVELTErrorCode OpenFileStorage(const char* path, CVELT_IStorage** out, uint32_t mode);

// Opens the file with OpenPlainFile and reads its directory; the open's error is returned
// unchanged.
tagVELTErrorCode CreateFileStorage(CVELT_IUnknown* outer, CVELT_IStorage** out, const char* path,
                                   uint32_t mode);

// The language of a container: its header's LANGID, or the requested one when the header names
// none. 59 for a header shorter than 96 bytes, 7 for a header that is neither signed "STORAGE"
// nor all zero, 52 when both LANGIDs are given and their primary languages differ.
tagVELTErrorCode ReadStorageLangId(const char* path, uint16_t requested, uint16_t* langId);
