/*
 * Puts a folder, or a single ready-made file object, behind the storage interface, and supplies
 * the factories and path helpers for both. The folder storage keeps a root string that its factory
 * fills once; PathOf puts it in front of an ANSI name, and the resulting path goes to CreateExFile
 * or the file status query. Opening and creating meet in OpenFolderFile, where an empty name means
 * a temporary file. Copying asks the target about the name first, then opens the source, then the
 * target, and moves the data between the two file objects. Results come back as VELT codes, and
 * objects through out parameters that the caller must release.
 */
#include "store/container/exstorage.h"

#include <cstring>
#include <new>

#include "base/codepages.h"
#include "base/files.h"
#include "base/localtime.h"
#include "base/strings.h"

namespace {

constexpr const char* kTempPrefix = "stg";

// Both slashes count as the end of a folder name, though CreateExStorage itself appends only a
// backslash.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsEmpty(const char* text) {
    return !text || !text[0];
}

// A UTF-16 name in the system's ANSI code page, in a new buffer; none when it cannot be made
// (*result tells why). A character the code page lacks becomes its default character: the file
// itself is reached by the UTF-16 name.
char* ToAnsiName(const char16_t* name, tagVELTErrorCode* result) {
    // The first call has no buffer and only measures; the second call below writes into a buffer
    // of that size plus one.
    const int64_t needed = UnicodeToAnsi(nullptr, name, 0, codepage::Ansi);
    if (needed <= 0) {
        *result = VELT_E_BAD_ARGUMENT;
        return nullptr;
    }
    auto* buffer = new (std::nothrow) char[static_cast<size_t>(needed) + 1]();
    if (!buffer) {
        *result = VELT_E_OUT_OF_MEMORY;
        return nullptr;
    }
    UnicodeToAnsi(buffer, name, static_cast<size_t>(needed) + 1, codepage::Ansi);
    buffer[needed] = 0;
    // An empty name must not get through: in a folder storage, CreateFile would take it as a
    // request for a temporary file.
    if (!buffer[0]) {
        delete[] buffer;
        *result = VELT_E_BAD_ARGUMENT;
        return nullptr;
    }
    return buffer;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CVELT_ExStorage::CVELT_ExStorage(CVELT_IUnknown* outer) : CVELT_IStorage(outer) {
    root_[0] = 0;
}

// Fails without touching path when the joined name does not fit. The root already ends in a
// separator or is empty, so plain joining is enough.
bool CVELT_ExStorage::PathOf(const char* name, char* path, size_t size) const {
    const size_t rootLength = std::strlen(root_);
    const size_t nameLength = std::strlen(name);
    // The >= keeps room for the terminator: a root of 8 and a name of 5 characters need size 14,
    // and with size 13 the call fails.
    if (rootLength + nameLength >= size) return false;
    std::memcpy(path, root_, rootLength);
    // The extra byte copies the name's own terminator, which ends the joined path.
    std::memcpy(path + rootLength, name, nameLength + 1);
    return true;
}

tagVELTErrorCode CVELT_ExStorage::QueryInterface(VELT_IID id, void** out) {
    if (!out) return VELT_E_NO_OUTPUT;
    // Answered by the storage itself even inside an aggregate: it is the storage a language
    // object hands out under these ids.
    if (id == kDictionaryStorageId || id == kWorkingStorageId)
        return GiveSelf(static_cast<CVELT_IStorage*>(this), out);
    return CVELT_IStorage::QueryInterface(id, out);
}

// With a name, the file is created under the root; without one, the call yields a temporary file
// that is deleted on close, and nameW is ignored.
tagVELTErrorCode CVELT_ExStorage::CreateFile(const char* name, CVELT_IFile** out, uint32_t mode,
                                             const char16_t* nameW) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (IsEmpty(name)) return OpenFolderFile(this, nullptr, out, mode, nullptr);
    char path[VELT_PATH_SIZE];
    if (!PathOf(name, path, sizeof path)) return VELT_E_TOO_LONG;
    return CreateExFile(nullptr, out, this, path, mode, true, nameW);
}

tagVELTErrorCode CVELT_ExStorage::OpenFile(const char* name, CVELT_IFile** out, uint32_t mode,
                                           const char16_t* nameW) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    // Has to be caught here, because OpenFolderFile would answer an empty name by making a
    // temporary file.
    if (IsEmpty(name)) return VELT_E_NOT_FOUND;
    return OpenFolderFile(this, name, out, mode, nameW);
}

tagVELTErrorCode CVELT_ExStorage::CopyToW(const char16_t* name, CVELT_IStorage* target,
                                          const char16_t* targetName, bool failIfExists) {
    // Empty names are tested before the target, so a call without names succeeds and does nothing
    // even when target is null.
    if (StringLengthW(name) == 0 || StringLengthW(targetName) == 0) return VELT_OK;
    if (!target) return VELT_E_BAD_ARGUMENT;
    tagVELTErrorCode result = VELT_OK;
    char* nameA = ToAnsiName(name, &result);
    if (!nameA) return result;
    char* targetNameA = ToAnsiName(targetName, &result);
    if (!targetNameA) {
        delete[] nameA;
        return result;
    }
    result = Copy(nameA, name, target, targetNameA, targetName, failIfExists);
    delete[] nameA;
    delete[] targetNameA;
    return result;
}

tagVELTErrorCode CVELT_ExStorage::CopyTo(const char* name, CVELT_IStorage* target,
                                         const char* targetName, bool failIfExists) {
    if (!target) return VELT_E_BAD_ARGUMENT;
    return Copy(name, nullptr, target, targetName, nullptr, failIfExists);
}

// Shared by CopyTo and CopyToW; the UTF-16 names are null when the caller has only ANSI ones.
// Callers must have checked target, since it is used at once.
tagVELTErrorCode CVELT_ExStorage::Copy(const char* name, const char16_t* nameW,
                                       CVELT_IStorage* target, const char* targetName,
                                       const char16_t* targetNameW, bool failIfExists) {
    // No record is passed, as only the result matters: found and not found both go on, while any
    // other code ends the copy before a file is opened.
    const tagVELTErrorCode exists = target->GetFileInfo(targetName, nullptr, targetNameW);
    if (exists != VELT_OK && exists != VELT_E_NOT_FOUND) return exists;
    if (exists == VELT_OK && failIfExists) return VELT_E_ALREADY_EXISTS;

    // The source first: a missing source must not leave a new, empty target behind.
    CVELT_IFile* source = nullptr;
    tagVELTErrorCode result = OpenFile(name, &source, filemode::OpenRead, nameW);
    if (result != VELT_OK) return result;

    CVELT_IFile* copy = nullptr;
    result = exists == VELT_E_NOT_FOUND
                 ? target->CreateFile(targetName, &copy, filemode::OpenWrite, targetNameW)
                 : target->OpenFile(targetName, &copy, filemode::OpenWrite, targetNameW);
    // A target may report success without handing out a file; this turns that into an error before
    // copy is used.
    if (result == VELT_OK && !copy) result = VELT_E_NOT_AVAILABLE;
    if (result == VELT_OK) result = source->CopyTo(copy);
    // An existing target is opened without truncation (a copy of a file onto itself must not
    // empty it), so its end is set where the copy stopped.
    if (result == VELT_OK) {
        // Only a CVELT_ExFile can have its end set here; other kinds of target file are left as
        // the copy wrote them. Writing 100 bytes over a 300-byte file would otherwise keep the
        // last 200 old bytes.
        if (auto* file = dynamic_cast<CVELT_ExFile*>(copy); file && file->SetEndHere() != 0)
            result = MapLastErrorToCode(VELT_E_READ_WRITE);
    }
    // Reached after a failed create or copy as well, so the source opened above is released on
    // those paths too.
    ReleaseAndClear(&copy);
    ReleaseAndClear(&source);
    return result;
}

tagVELTErrorCode CVELT_ExStorage::DeleteFile(const char* name) {
    if (IsEmpty(name)) return VELT_OK;
    if (DeleteFilePath(name) != 0) return MapLastErrorToCode(VELT_E_NOT_AVAILABLE);
    return VELT_OK;
}

tagVELTErrorCode CVELT_ExStorage::RenameFile(const char* oldName, const char* newName) {
    if (IsEmpty(oldName) || IsEmpty(newName)) return VELT_E_BAD_ARGUMENT;
    if (MoveFilePath(oldName, newName) != 0) return MapLastErrorToCode(VELT_E_NOT_AVAILABLE);
    return VELT_OK;
}

tagVELTErrorCode CVELT_ExStorage::GetFileInfo(const char* name, FileInfoRecord* record,
                                              const char16_t* nameW) {
    if (IsEmpty(name)) return VELT_E_NOT_FOUND;
    char path[VELT_PATH_SIZE];
    if (!PathOf(name, path, sizeof path)) return VELT_E_TOO_LONG;
    // The :: is needed: without it the name would find this method, whose parameters are the same,
    // and it would call itself without end. Only the ANSI name has the root in front; nameW goes
    // on unchanged.
    return ::GetFileInfo(path, record, nameW);
}

// ---------------------------------------------------------------------------------------------

CVELT_PrivateStorage::CVELT_PrivateStorage(CVELT_IUnknown* outer, CVELT_IFile* object)
    : CVELT_IStorage(outer), object_(AddRefed(object)) {}

// Gives back the reference the constructor took with AddRefed.
CVELT_PrivateStorage::~CVELT_PrivateStorage() {
    ReleaseAndClear(&object_);
}

// Name and mode are ignored: each open returns the same object with one more reference, which the
// caller must release.
tagVELTErrorCode CVELT_PrivateStorage::OpenFile(const char*, CVELT_IFile** out, uint32_t,
                                                const char16_t*) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = AddRefed(object_);
    return VELT_OK;
}

tagVELTErrorCode CVELT_PrivateStorage::GetFileInfo(const char*, FileInfoRecord* record,
                                                   const char16_t*) {
    // Needs no null test, because CreatePrivateStorage refuses a null object.
    return object_->GetFileInfo(record);
}

// ---------------------------------------------------------------------------------------------

tagVELTErrorCode CreateFolderStorage(const char* folder, CVELT_IStorage** out, uint32_t mode) {
    return CreateExStorage(nullptr, out, folder, mode);
}

// The mode is not used. A null or empty folder gives an empty root, so names are then taken as
// complete paths, which OpenPlainFile relies on.
tagVELTErrorCode CreateExStorage(CVELT_IUnknown* outer, CVELT_IStorage** out, const char* folder,
                                 uint32_t) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    const size_t length = folder ? std::strlen(folder) : 0;
    // For example, "C:\dict" has 7 characters and gets a backslash, making a root of 8; "C:\dict\"
    // is kept as it is.
    const bool addSeparator = length > 0 && !IsSeparator(folder[length - 1]);
    // The root is put in front of every name: a cut root would put files into another folder.
    if (length + (addSeparator ? 1 : 0) >= static_cast<size_t>(VELT_PATH_SIZE))
        return VELT_E_TOO_LONG;
    CVELT_ExStorage* storage = nullptr;
    if (NewComponent(&storage, outer) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    // The test also keeps a null folder away from memcpy, since its length is 0.
    if (length) std::memcpy(storage->root_, folder, length);
    if (addSeparator) storage->root_[length] = '\\';
    storage->root_[length + (addSeparator ? 1 : 0)] = 0;
    *out = storage;
    return VELT_OK;
}

// Opens a path as given, through a short-lived storage with an empty root. An empty path ends as
// VELT_E_NOT_FOUND in OpenFile.
tagVELTErrorCode OpenPlainFile(const char* path, CVELT_IFile** out, uint32_t mode) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_IStorage* storage = nullptr;
    const tagVELTErrorCode made = CreateFolderStorage(nullptr, &storage, mode);
    if (made != VELT_OK) return made;
    const tagVELTErrorCode result = storage->OpenFile(path, out, mode, nullptr);
    ReleaseAndClear(&storage);
    return result;
}

// A named file is opened under the storage's root. Without a name, a temporary path is made
// instead, and the root plays no part in it.
tagVELTErrorCode OpenFolderFile(CVELT_ExStorage* storage, const char* name, CVELT_IFile** out,
                                uint32_t mode, const char16_t* nameW) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!storage) return VELT_E_BAD_ARGUMENT;
    char path[VELT_PATH_SIZE];
    if (!IsEmpty(name)) {
        if (!storage->PathOf(name, path, sizeof path)) return VELT_E_TOO_LONG;
        return CreateExFile(nullptr, out, storage, path, mode, false, nameW);
    }
    // A temporary file is deleted by the path it was made with; a UTF-16 name would open (and
    // leave behind) another file.
    if (!MakeTempPath(path, kTempPrefix)) return MapLastErrorToCode(VELT_E_NOT_FOUND);
    const tagVELTErrorCode result =
        CreateExFile(nullptr, out, storage, path, mode | VELT_MODE_DELETE_ON_CLOSE, false, nullptr);
    // No file object exists to carry out the delete on close, so the path is removed here.
    if (result != VELT_OK) DeleteFilePath(path);
    return result;
}

tagVELTErrorCode CreatePrivateStorage(CVELT_IUnknown* outer, CVELT_IStorage** out,
                                      CVELT_IFile* object) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!object) return VELT_E_BAD_ARGUMENT;
    CVELT_PrivateStorage* storage = nullptr;
    const tagVELTErrorCode made = NewComponent(&storage, outer, object);
    *out = storage;
    return made;
}

// ---------------------------------------------------------------------------------------------

tagVELTErrorCode GetFileInfo(const char* path, FileInfoRecord* record, const char16_t* pathW) {
    // Names are cleared first, so a failed call leaves them empty; the other fields of the record
    // change only on success.
    if (record) {
        record->name[0] = 0;
        record->nameW[0] = 0;
    }
    const size_t lengthA = path ? std::strlen(path) : 0;
    const size_t lengthW = StringLengthW(pathW);
    // Checking both lengths up front guarantees that the copies into the record below fit with
    // their terminators.
    if (lengthA >= static_cast<size_t>(VELT_PATH_SIZE) ||
        lengthW >= static_cast<size_t>(VELT_PATH_SIZE))
        return VELT_E_TOO_LONG;
    if (lengthA == 0 && lengthW == 0) return VELT_E_NOT_FOUND;

    FileStatRecord status;
    // The UTF-16 path decides which file is examined whenever it is present; the ANSI path is then
    // only copied into the record.
    const int32_t stat = lengthW ? GetFileStatW(pathW, &status) : GetFileStatA(path, &status);
    if (stat != 0) return VELT_E_NOT_FOUND;

    FileInfoRecord work;
    // Zeroing first leaves an absent name empty, and the date as 0, 0, 0 when the file time cannot
    // be converted.
    std::memset(&work, 0, sizeof(work));
    if (lengthA) std::memcpy(work.name, path, lengthA + 1);
    if (lengthW) CopyStringW(work.nameW, VELT_PATH_SIZE, pathW);
    work.size = static_cast<uint32_t>(status.size);
    work.readOnly = (status.mode & kFileStatWritable) ? 0 : 1;
    VeltLocalDate date;
    if (VeltLocalDateOfFileTime(status.writeTime, &date)) {
        work.year = date.year;
        work.month = date.month;
        work.day = date.day;
    }
    // A null record makes the call a plain existence test, as Copy uses it.
    if (record) *record = work;
    return VELT_OK;
}

// Capacity counts characters, including the terminator. A null text gives an empty string and
// VELT_COPY_OK.
tagCopyStringStatus CopyStringW(char16_t* buffer, uint32_t capacity, const char16_t* text) {
    if (!buffer || capacity == 0 || capacity > 0x7FFFFFFFu) return VELT_COPY_INVALID;
    uint32_t i = 0;
    if (text)
        for (; i + 1 < capacity && text[i]; ++i)
            buffer[i] = text[i];
    buffer[i] = 0;
    // Here i is the first character not copied, so anything but the terminator means a cut. With
    // capacity 4, "abc" fits, while "abcd" becomes "abc" and reports truncation.
    return text && text[i] ? VELT_COPY_TRUNCATED : VELT_COPY_OK;
}

// The buffer's size is not passed along, so the caller must supply one large enough;
// OpenFolderFile gives VELT_PATH_SIZE characters.
char* MakeTempPath(char* path, const char* prefix) {
    if (!path) return nullptr;
    return MakeTempFileName(path, nullptr, prefix);
}
