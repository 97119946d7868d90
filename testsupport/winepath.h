// Paths and files as a Windows test program under Wine reaches the build's POSIX paths.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// A POSIX path as the Windows program sees it through Wine's Z: drive.
inline std::string Windows(const std::string& path) {
    std::string out = (!path.empty() && path[0] == '/') ? "Z:" + path : path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream file(Windows(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}
