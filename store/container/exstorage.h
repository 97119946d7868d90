// Storages over the file system and over one given file object; file information by path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/container/storage.h"

// A storage of ordinary files, named relative to a root folder or, with an empty root, by full
// path. Files opened with no name are new temporary files ("stg" prefix) deleted on release.
class CVELT_ExStorage : public CVELT_IStorage {
public:
    // The ids under which a language object hands out its dictionary and working storages; a
    // folder storage answers both with itself.
    static constexpr VELT_IID kDictionaryStorageId = 3;
    static constexpr VELT_IID kWorkingStorageId = 4;

    explicit CVELT_ExStorage(CVELT_IUnknown* outer = nullptr);

    tagVELTErrorCode QueryInterface(VELT_IID id, void** out) override;

    // Creates or truncates root + name for reading and writing (the mode is only remembered);
    // with no name, a temporary file opened with the mode.
    tagVELTErrorCode CreateFile(const char* name, CVELT_IFile** out, uint32_t mode,
                                const char16_t* nameW) override;
    // Opens the existing root + name; 55 for no name.
    tagVELTErrorCode OpenFile(const char* name, CVELT_IFile** out, uint32_t mode,
                              const char16_t* nameW) override;
    tagVELTErrorCode CopyToW(const char16_t* name, CVELT_IStorage* target,
                             const char16_t* targetName, bool failIfExists) override;
    // Copies the file onto the target's file, which afterwards holds exactly the source's bytes.
    // 66 when the target exists and failIfExists is set.
    tagVELTErrorCode CopyTo(const char* name, CVELT_IStorage* target, const char* targetName,
                            bool failIfExists) override;
    // The path exactly as passed: the root is not put in front (delete-on-close passes the full
    // path it stored).
    tagVELTErrorCode DeleteFile(const char* name) override;
    tagVELTErrorCode RenameFile(const char* oldName, const char* newName) override;
    tagVELTErrorCode GetFileInfo(const char* name, FileInfoRecord* record,
                                 const char16_t* nameW) override;

    // Empty, or ending in "\" or "/".
    const char* Root() const { return root_; }
    // The root and the name into path; false when they do not fit (a cut path would name
    // another file).
    bool PathOf(const char* name, char* path, size_t size) const;

private:
    friend tagVELTErrorCode CreateExStorage(CVELT_IUnknown* outer, CVELT_IStorage** out,
                                            const char* folder, uint32_t mode);

    tagVELTErrorCode Copy(const char* name, const char16_t* nameW, CVELT_IStorage* target,
                          const char* targetName, const char16_t* targetNameW, bool failIfExists);

    char root_[VELT_PATH_SIZE];
};

// A storage that hands out the one file object it was given, whatever the name.
class CVELT_PrivateStorage : public CVELT_IStorage {
public:
    CVELT_PrivateStorage(CVELT_IUnknown* outer, CVELT_IFile* object);

    tagVELTErrorCode OpenFile(const char* name, CVELT_IFile** out, uint32_t mode,
                              const char16_t* nameW) override;
    tagVELTErrorCode GetFileInfo(const char* name, FileInfoRecord* record,
                                 const char16_t* nameW) override;

protected:
    ~CVELT_PrivateStorage();

private:
    CVELT_IFile* object_;
};

// A folder storage with no outer object. The mode is accepted and not used.
tagVELTErrorCode CreateFolderStorage(const char* folder, CVELT_IStorage** out, uint32_t mode);

// The root is the folder (none or empty for full paths) with "\" appended unless it ends in "\"
// or "/"; 53 when that does not fit 259 bytes, 6 out of memory.
tagVELTErrorCode CreateExStorage(CVELT_IUnknown* outer, CVELT_IStorage** out, const char* folder,
                                 uint32_t mode);

// Opens an ordinary file by full path through a folder storage without root (which the file
// keeps alive).
tagVELTErrorCode OpenPlainFile(const char* path, CVELT_IFile** out, uint32_t mode);

// Opens root + name (53 when that does not fit 259 bytes); with no name, a new temporary file
// opened with the mode plus delete-on-close. A non-empty UTF-16 name is opened in preference to
// the ANSI path.
tagVELTErrorCode OpenFolderFile(CVELT_ExStorage* storage, const char* name, CVELT_IFile** out,
                                uint32_t mode, const char16_t* nameW);

// 50 without an object; the storage keeps a reference to it.
tagVELTErrorCode CreatePrivateStorage(CVELT_IUnknown* outer, CVELT_IStorage** out,
                                      CVELT_IFile* object);

// The state of a file on disk: names as given, size, read-only flag and the local date of the
// last write. A non-empty UTF-16 path is asked in preference. 55 when the state cannot be read,
// 53 for a path that does not fit its field. The record's names are emptied first; the rest of
// it changes only on success.
tagVELTErrorCode GetFileInfo(const char* path, FileInfoRecord* record, const char16_t* pathW);

enum tagCopyStringStatus : int32_t {
    VELT_COPY_OK = 0,
    VELT_COPY_INVALID = 1,   // no buffer, or a capacity of 0 or above 0x7FFFFFFF units
    VELT_COPY_TRUNCATED = 2, // cut to capacity - 1 units, terminated
};

// Copies a UTF-16 string (none counts as empty), always terminated when the capacity is valid.
tagCopyStringStatus CopyStringW(char16_t* buffer, uint32_t capacity, const char16_t* text);

// A new, empty file in the system's temporary folder named with the prefix; its path goes into
// `path` (room for 260 bytes). The path, or none.
char* MakeTempPath(char* path, const char* prefix);
