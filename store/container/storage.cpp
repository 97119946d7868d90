/*
 * Reads a container file's directory and serves its sections as files of a read-only storage. A
 * storage object is created empty, then takes over an open file and loads the directory from it;
 * lookups by name work only after that has succeeded. Each section runs from its own offset to
 * that of the next entry, and an opened section is a window over the container's file. A section
 * may itself be a container, in which case the same directory reader runs on the window. The base
 * class bodies at the top refuse each operation that a derived storage does not override.
 */
#include "store/container/storage.h"

#include <cstring>
#include <new>

#include "base/langid.h"
#include "base/strings.h"
#include "store/container/bytes.h"
#include "store/container/exstorage.h"
#include "store/container/section.h"

namespace {

constexpr uint32_t kNameField = 9;

// Reads exactly `count` bytes into a new block; none when they cannot be had (*result tells
// why: 6 for no memory, 7 for a short read).
uint8_t* ReadBlock(CVELT_IFile* file, uint32_t count, tagVELTErrorCode* result) {
    auto* block = new (std::nothrow) uint8_t[count ? count : 1];
    if (!block) {
        *result = VELT_E_OUT_OF_MEMORY;
        return nullptr;
    }
    if (file->Read(block, static_cast<int32_t>(count)) != static_cast<int32_t>(count)) {
        delete[] block;
        *result = VELT_E_BAD_FILE;
        return nullptr;
    }
    return block;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The interface's own bodies: a storage supports nothing until it says otherwise.

tagVELTErrorCode CVELT_IStorage::CreateFile(const char*, CVELT_IFile** out, uint32_t,
                                            const char16_t*) {
    // The pointer is emptied even on refusal, so a caller that looks only at it finds no file.
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::OpenFile(const char*, CVELT_IFile** out, uint32_t,
                                          const char16_t*) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::OpenStorage(const char*, CVELT_IStorage** out, uint32_t) {
    if (out) *out = nullptr;
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::Reserved1() {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::CopyToW(const char16_t*, CVELT_IStorage*, const char16_t*, bool) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::CopyTo(const char*, CVELT_IStorage*, const char*, bool) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::Reserved2() {
    return VELT_E_NOT_SUPPORTED;
}
tagVELTErrorCode CVELT_IStorage::DeleteFile(const char*) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::RenameFile(const char*, const char*) {
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::GetFileInfo(const char*, FileInfoRecord* record, const char16_t*) {
    // The whole record is cleared, so no earlier result can be mistaken for this one's.
    if (record) std::memset(record, 0, sizeof(*record));
    return VELT_E_NOT_SUPPORTED;
}

tagVELTErrorCode CVELT_IStorage::Reserved3() {
    return VELT_E_NOT_SUPPORTED;
}

// ---------------------------------------------------------------------------------------------

CVELT_Storage::~CVELT_Storage() {
    count_ = 0;
    delete[] entries_;
    entries_ = nullptr;
    // The storage owns the reference it was handed in ReadDirectory. Sections still open hold
    // references of their own, so the file can outlive this object.
    ReleaseAndClear(&file_);
}

const char* CVELT_Storage::EntryName(uint32_t i) const {
    // The index may equal the count: the array has one more entry, with an empty name, whose
    // offset marks the end of the last section.
    return entries_ && i <= count_ ? entries_[i].name : nullptr;
}

uint32_t CVELT_Storage::EntryOffset(uint32_t i) const {
    return entries_ && i <= count_ ? entries_[i].offset : 0;
}

// Compares case-sensitively and leaves out the end entry, so a found index i always has an entry i
// + 1 to take the section's end from.
int32_t CVELT_Storage::Find(const char* name) const {
    // At most 9 bytes: an entry holds at most 8 characters and its terminator, so a longer name
    // never matches. The first of equal names wins.
    for (uint32_t i = 0; i < count_; ++i)
        if (std::strncmp(name, entries_[i].name, kNameField) == 0) return static_cast<int32_t>(i);
    return -1;
}

// Takes over the caller's reference to the file, also when it fails, so the caller must not
// release it. It needs a fresh storage, because earlier members are overwritten without being
// released. The layout is a count byte, 9 bytes per name, one 4-byte offset more than there are
// names, and a check byte: 2 sections take 1 + 18 + 12 + 1 = 32 bytes. The members used for
// lookups are set only at the end, so after a failure the storage answers as one without a
// directory.
tagVELTErrorCode CVELT_Storage::ReadDirectory(CVELT_IFile* file) {
    file_ = file;
    if (!file_) return VELT_E_BAD_ARGUMENT;
    if (file_->Seek(VELT_LEX_DIRECTORY_AT, 0) != VELT_LEX_DIRECTORY_AT) return VELT_E_BAD_FILE;

    uint8_t countByte = 0;
    if (file_->Read(&countByte, 1) != 1) return VELT_E_BAD_FILE;
    const uint32_t count = countByte;
    uint8_t sum = countByte;

    // One entry more than the count, for the end offset. The count comes from a single byte, so
    // there are at most 256 entries and the block sizes below stay small.
    auto* entries = new (std::nothrow) Entry[count + 1];
    if (!entries) return VELT_E_OUT_OF_MEMORY;
    tagVELTErrorCode result = VELT_OK;

    uint8_t* names = ReadBlock(file_, kNameField * count, &result);
    if (!names) {
        delete[] entries;
        return result;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CopyStringTruncated(entries[i].name, reinterpret_cast<const char*>(names + kNameField * i),
                            kNameField);
    }
    // The running sum covers the count byte, the names and the offsets, and wraps at 256; the
    // check byte itself is not included.
    sum = static_cast<uint8_t>(sum + SumBytes(names, kNameField * count));
    delete[] names;
    entries[count].name[0] = 0;

    uint8_t* offsets = ReadBlock(file_, 4 * (count + 1), &result);
    if (!offsets) {
        delete[] entries;
        return result;
    }
    for (uint32_t i = 0; i <= count; ++i)
        entries[i].offset = LoadU32(offsets + 4 * i);
    sum = static_cast<uint8_t>(sum + SumBytes(offsets, 4 * (count + 1)));
    delete[] offsets;

    uint8_t check = 0;
    if (file_->Read(&check, 1) != 1 || check != sum) {
        delete[] entries;
        return VELT_E_BAD_FILE;
    }

    // Sections lie one after another inside the container (a nested container's bound is its
    // own section); offsets that run backwards or past the end would make negative or huge
    // sizes for whoever reads a section.
    const uint32_t bound = file_->GetSize();
    // With the last offset within the file and within the signed range, and no offset above its
    // successor, every offset obeys both limits. The casts to signed values in OpenFile depend on
    // this.
    bool valid = bound != kFileFailure && entries[count].offset <= bound &&
                 entries[count].offset <= static_cast<uint32_t>(INT32_MAX);
    for (uint32_t i = 0; valid && i < count; ++i)
        valid = entries[i].offset <= entries[i + 1].offset;
    if (!valid) {
        delete[] entries;
        return VELT_E_BAD_FILE;
    }

    count_ = static_cast<uint16_t>(count);
    entries_ = entries;
    return VELT_OK;
}

// The mode is ignored, as a section can only be read. Sections opened from one storage share the
// position of the container's file, so a reader that alternates between them must seek before each
// read.
tagVELTErrorCode CVELT_Storage::OpenFile(const char* name, CVELT_IFile** out, uint32_t,
                                         const char16_t*) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    if (!name) return VELT_E_NOT_FOUND;
    // No entries means that no directory was loaded, which is reported differently from a name
    // that is not in it.
    if (!entries_) return VELT_E_NOT_AVAILABLE;
    const int32_t i = Find(name);
    if (i < 0) return VELT_E_NOT_FOUND;
    const uint32_t start = entries_[i].offset;
    const uint32_t end = entries_[i + 1].offset;
    return CreateSectionFile(nullptr, out, file_, static_cast<int32_t>(start),
                             static_cast<int32_t>(end - start));
}

tagVELTErrorCode CVELT_Storage::OpenStorage(const char* name, CVELT_IStorage** out, uint32_t mode) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_Storage* nested = nullptr;
    if (NewComponent(&nested, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    CVELT_IFile* section = nullptr;
    // The nested storage is created before the section is opened, so that once there is a section,
    // an owner is ready to take it.
    tagVELTErrorCode result = OpenFile(name, &section, mode, nullptr);
    if (result == VELT_OK) result = nested->ReadDirectory(section);
    if (result != VELT_OK) {
        // This also releases the section, which belongs to the nested storage as soon as
        // ReadDirectory has been called.
        nested->Release();
        return result;
    }
    *out = nested;
    return VELT_OK;
}

tagVELTErrorCode CVELT_Storage::GetFileInfo(const char* name, FileInfoRecord* record,
                                            const char16_t*) {
    if (record) std::memset(record, 0, sizeof(*record));
    if (!name) return VELT_E_NOT_FOUND;
    if (!entries_) return VELT_E_NOT_AVAILABLE;
    const int32_t i = Find(name);
    if (i < 0) return VELT_E_NOT_FOUND;
    // The record is optional: without it the call just tells whether the section exists. The
    // UTF-16 name and the date stay zero from the clearing above.
    if (record) {
        std::memcpy(record->name, entries_[i].name, sizeof(entries_[i].name));
        record->size = entries_[i + 1].offset - entries_[i].offset;
        record->offset = entries_[i].offset;
        record->readOnly = 1;
    }
    return VELT_OK;
}

// ---------------------------------------------------------------------------------------------

tagVELTErrorCode OpenFileStorage(const char* path, CVELT_IStorage** out, uint32_t mode) {
    return CreateFileStorage(nullptr, out, path, mode);
}

tagVELTErrorCode CreateFileStorage(CVELT_IUnknown* outer, CVELT_IStorage** out, const char* path,
                                   uint32_t mode) {
    if (!out) return VELT_E_BAD_ARGUMENT;
    *out = nullptr;
    CVELT_Storage* storage = nullptr;
    if (NewComponent(&storage, outer) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    CVELT_IFile* file = nullptr;
    tagVELTErrorCode result = OpenPlainFile(path, &file, mode);
    if (result == VELT_OK) result = storage->ReadDirectory(file);
    if (result != VELT_OK) {
        // Releasing the storage also releases the file when the directory could not be read, since
        // ReadDirectory has taken it over by then.
        storage->Release();
        return result;
    }
    *out = storage;
    return VELT_OK;
}

// Needs only the container's header and does not load the directory. The result is set to 0 first
// and stays so on failure.
tagVELTErrorCode ReadStorageLangId(const char* path, uint16_t requested, uint16_t* langId) {
    if (langId) *langId = 0;
    CVELT_IFile* file = nullptr;
    const tagVELTErrorCode opened = OpenPlainFile(path, &file, filemode::OpenRead);
    if (opened != VELT_OK) return opened;

    uint8_t header[VELT_LEX_HEADER_SIZE];
    const int32_t got = file->Read(header, sizeof(header));
    ReleaseAndClear(&file);
    if (got != static_cast<int32_t>(sizeof(header))) return VELT_E_READ_WRITE;
    FixHeaderByteOrder(header);

    static const uint8_t kZero[VELT_LEX_HEADER_SIZE] = {};
    // Eight bytes are compared, so the zero after the seven letters must be there too.
    const bool signed_ = std::memcmp(header + 8, "STORAGE", 8) == 0;
    // A header without the signature is accepted only when it is entirely zero. Its language is
    // then 0 as well, and the requested one is reported.
    if (!signed_ && std::memcmp(header, kZero, sizeof(header)) != 0) return VELT_E_BAD_FILE;

    const uint16_t own = static_cast<uint16_t>(header[34] | (header[35] << 8));
    // A 0 on either side means that there is nothing to compare. When both are set and count as
    // the same language, the file's own id is reported, not the requested one; a file with id 0
    // and a request for 1033 reports 1033.
    if (own != 0 && requested != 0 && !IsSameLanguage(own, requested)) return VELT_E_LANGUAGE;
    if (langId) *langId = own != 0 ? own : requested;
    return VELT_OK;
}
