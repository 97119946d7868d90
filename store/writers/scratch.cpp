/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with its
 * contents on destruction.
 */
#include "store/writers/scratch.h"

#include <atomic>
#include <chrono>
#include <system_error>

namespace velt::test {

namespace {
std::atomic<unsigned> g_counter{0};
}

ScratchDir::ScratchDir() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("velt-test-" + std::to_string(stamp) + "-" + std::to_string(++g_counter));
        std::error_code ec;
        // create_directory answers false for a name already taken; the next round then tries a new
        // counter value.
        if (std::filesystem::create_directory(path_, ec)) break;
    }
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::file(const std::string& name) const {
    return (path_ / name).string();
}

} // namespace velt::test
