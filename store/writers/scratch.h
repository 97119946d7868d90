// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace velt::test {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a file in the folder, in the 8-bit form the core's narrow APIs take.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

} // namespace velt::test
