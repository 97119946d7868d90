#include "registry/win32/moduleversion.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "registry/win32/testhooks.h"

namespace {

constexpr const char* kBlocks[] = {
    "\\StringFileInfo\\040904b0\\%s", // US English, Unicode
    "\\StringFileInfo\\041904E3\\%s", // Russian, code page 1251
    "\\StringFileInfo\\040904E4\\%s", // US English, code page 1252
    "\\StringFileInfo\\041904b0\\%s", // Russian, Unicode
};
constexpr int kProductVersionBlock = 2;
constexpr size_t kFallbackSize = 1024;

// The file's version resource in a zero-filled block of the size the system reports. When that
// block cannot be had, a fixed buffer takes its place, but only for a resource whose reported
// size fits: the ANSI queries write their converted texts behind the resource, inside that
// size, so into a cut copy they would write past the buffer.
class VersionBlock {
public:
    explicit VersionBlock(const char* path) {
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeA(path, &handle);
        if (size == 0) return;
        if (!IsVersionFallbackBufferForced()) owned_ = new (std::nothrow) char[size]();
        if (owned_) {
            data_ = owned_;
        } else if (size <= kFallbackSize) {
            std::memset(fallback_, 0, sizeof fallback_);
            data_ = fallback_;
        } else {
            return;
        }
        read_ = GetFileVersionInfoA(path, 0, size, data_) != FALSE;
    }
    ~VersionBlock() { delete[] owned_; }
    VersionBlock(const VersionBlock&) = delete;
    VersionBlock& operator=(const VersionBlock&) = delete;

    bool present() const { return data_ != nullptr; }
    bool read() const { return read_; }

    // The value's text under the block, or none when the block or value does not answer.
    const char* Query(const char* blockFormat, const char* valueName, UINT* length) const {
        char query[80];
        const int written = std::snprintf(query, sizeof query, blockFormat, valueName);
        if (written < 0 || static_cast<size_t>(written) >= sizeof query) return nullptr;
        void* value = nullptr;
        UINT units = 0;
        if (!VerQueryValueA(data_, query, &value, &units) || !value) return nullptr;
        if (length) *length = units;
        return static_cast<const char*>(value);
    }

private:
    char* owned_ = nullptr;
    char* data_ = nullptr;
    bool read_ = false;
    char fallback_[kFallbackSize];
};

} // namespace

int IsVeltModule(const char* path, const char* expectedModuleName) {
    VersionBlock block(path);
    if (!block.present()) return 0;
    // The read's result is not examined: a failed read leaves a zeroed block with no values.
    for (const char* format : kBlocks) {
        const char* company = block.Query(format, "CompanyName", nullptr);
        if (!company) continue;
        // The first block that answers decides.
        const size_t makerLength = std::strlen(kMakerName);
        if (std::strlen(company) < makerLength ||
            _strnicmp(company, kMakerName, makerLength) != 0) {
            return 0;
        }
        if (!expectedModuleName) return 1;
        const char* original = block.Query(format, "OriginalFilename", nullptr);
        return original && _stricmp(original, expectedModuleName) == 0 ? 1 : 0;
    }
    return 0;
}

int GetModuleProductVersion(const char* path, char* out, uint32_t size) {
    if (!out || size == 0) return 0;
    VersionBlock block(path);
    if (!block.present() || !block.read()) return 0;
    const char* version = block.Query(kBlocks[kProductVersionBlock], "ProductVersion", nullptr);
    if (!version) return 0;
    size_t length = std::strlen(version);
    if (length >= size) length = size - 1;
    std::memcpy(out, version, length);
    out[length] = 0;
    return 1;
}

uint32_t ReadFixedVersion(const char* path, bool productVersion, uint16_t (&parts)[4]) {
    DWORD handle = 0;
    const DWORD size = path ? GetFileVersionInfoSizeA(path, &handle) : 0;
    if (size == 0) return ERROR_INTERNAL_ERROR; // 1359: nothing to read
    char* block = new (std::nothrow) char[size]();
    if (!block) return ERROR_NOT_ENOUGH_MEMORY;
    uint32_t code = ERROR_INTERNAL_ERROR;
    void* fixed = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoA(path, 0, size, block) && VerQueryValueA(block, "\\", &fixed, &length) &&
        fixed && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
        const DWORD high = productVersion ? info->dwProductVersionMS : info->dwFileVersionMS;
        const DWORD low = productVersion ? info->dwProductVersionLS : info->dwFileVersionLS;
        parts[0] = HIWORD(high);
        parts[1] = LOWORD(high);
        parts[2] = HIWORD(low);
        parts[3] = LOWORD(low);
        code = 0;
    }
    delete[] block;
    return code;
}
