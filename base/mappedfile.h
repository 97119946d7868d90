// CMappedFile: a whole file mapped into memory, read-only or read-write, for the thesaurus
// integrity check (the byte sum of the file). Win32 maps it with CreateFileMapping; natively
// mmap does. A file of 4 GiB or more, or an empty one, does not map (sizes are 32 bits, and a
// mapping of nothing has no view).
#pragma once

#include <cstdint>

#include "base/files.h"

class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile() { Close(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Maps the existing file (8-bit path); with `writable` for reading and writing, not shared.
    // False when it cannot be opened or mapped; nothing stays open then.
    bool Open(const char* path, bool writable);
    void Close();

    bool IsOpen() const { return view_ != nullptr; }
    uint32_t GetSize() const { return size_; }
    const uint8_t* GetView() const { return view_; }

    // The unsigned 32-bit sum of every byte of the file (0 when nothing is mapped).
    uint32_t ByteSum() const { return PartialByteSum(0, size_); }
    // The sum of the bytes [offset, offset + length), cut at the end of the file.
    uint32_t PartialByteSum(uint32_t offset, uint32_t length) const;
    // The offset of the first occurrence of the bytes at or after `from`; -1 when there is none.
    int64_t Find(const uint8_t* bytes, uint32_t length, uint32_t from) const;

private:
    FileHandle file_ = InvalidFileHandle();
    void* mapping_ = nullptr;
    uint8_t* view_ = nullptr;
    uint32_t size_ = 0;
};
