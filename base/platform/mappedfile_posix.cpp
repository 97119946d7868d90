// The mapped file's POSIX backend: open and mmap of the whole file ("\" separates as "/").
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/mappedfile.h"

bool CMappedFile::Open(const char* path, bool writable) {
    // Dropping the previous mapping first means that a failed Open leaves the object closed.
    Close();
    if (!path) return false;
    std::string system(path);
    std::replace(system.begin(), system.end(), '\\', '/');
    const int descriptor = ::open(system.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat st;
    // An empty file cannot be mapped, and a size above 4294967295 would not fit size_; directories
    // and devices are refused too.
    if (fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > INT64_C(0xFFFFFFFF)) {
        ::close(descriptor);
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // The shared mapping carries writes through the view to the file; without PROT_WRITE such a
    // write faults.
    void* view =
        mmap(nullptr, size, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, descriptor, 0);
    if (view == MAP_FAILED) {
        ::close(descriptor);
        return false;
    }
    // The descriptor travels inside the handle field, and Close casts it back.
    file_ = reinterpret_cast<FileHandle>(static_cast<intptr_t>(descriptor));
    view_ = static_cast<uint8_t*>(view);
    size_ = static_cast<uint32_t>(size);
    return true;
}

void CMappedFile::Close() {
    if (view_) munmap(view_, size_);
    // view_ is set only once both descriptor and mapping exist, so it vouches for the descriptor
    // as well.
    if (view_) ::close(static_cast<int>(reinterpret_cast<intptr_t>(file_)));
    // Clearing the fields makes a second Close do nothing.
    view_ = nullptr;
    mapping_ = nullptr;
    file_ = InvalidFileHandle();
    size_ = 0;
}
