#include "registry/pathjoin.h"

#include <cstring>
#include <string>

namespace {

// Refusal: the output is emptied so that a caller that ignores the answer names no file.
void Refuse(char* out, uint32_t size) {
    if (size > 0) out[0] = 0;
}

// One level up: a backslash that ends the path goes, then everything from its last backslash.
// The drive part (no backslash left) stays.
void ClimbOneLevel(std::string& path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    const size_t slash = path.rfind('\\');
    if (slash != std::string::npos) path.resize(slash);
}

} // namespace

char* JoinPath(const char* directory, const char* fileName, char* out, uint32_t size) {
    const size_t dirLength = std::strlen(directory);
    const size_t fileLength = std::strlen(fileName);
    const bool slash = dirLength == 0 || directory[dirLength - 1] != '\\';
    const size_t total = dirLength + (slash ? 1 : 0) + fileLength;
    if (total >= size) {
        Refuse(out, size);
        return nullptr;
    }
    if (out != directory) std::memmove(out, directory, dirLength);
    size_t at = dirLength;
    if (slash) out[at++] = '\\';
    std::memmove(out + at, fileName, fileLength);
    out[total] = 0;
    return out;
}

int ResolveRelativePath(const char* base, const char* relative, char* out, uint32_t size) {
    std::string path(base);
    const char* rest = relative;
    for (const char* slash = std::strchr(rest, '\\'); slash; slash = std::strchr(rest, '\\')) {
        if (slash == rest) {
            // A rooted path: only the drive part of the base stays.
            const size_t first = path.find('\\');
            if (first != std::string::npos) path.resize(first);
            ++rest;
            break;
        }
        const std::string component(rest, slash);
        if (component == "..") {
            ClimbOneLevel(path);
        } else if (component != ".") {
            break;
        }
        rest = slash + 1;
    }
    if (path.empty() || path.back() != '\\') path += '\\';
    path += rest;
    if (path.size() >= size) {
        Refuse(out, size);
        return 0;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}
