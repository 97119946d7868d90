// Fuzz target of the path helpers: any directory, relative path and buffer size. Every answer
// fits its buffer with its terminator, a refusal leaves the output empty, and a join is exactly
// the directory, at most one added backslash and the name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "registry/pathjoin.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The input is "size byte, base, NUL, relative"; the buffer is exactly its size, so that a
// write past it is seen by AddressSanitizer.
void RunOnce(uint32_t size, const std::string& base, const std::string& relative) {
    std::vector<char> out(size ? size : 1, 'x');

    char* joined = JoinPath(base.c_str(), relative.c_str(), out.data(), size);
    const bool slash = base.empty() || base.back() != '\\';
    const std::string expected = base + (slash ? "\\" : "") + relative;
    if (joined) {
        Check(joined == out.data() && expected == out.data());
    } else {
        Check(expected.size() >= size && (size == 0 || out[0] == 0));
    }

    const int resolved = ResolveRelativePath(base.c_str(), relative.c_str(), out.data(), size);
    if (size == 0) return;
    const size_t length = strnlen(out.data(), size);
    Check(length < size);
    Check(resolved == 1 || length == 0);

    // In place, as the callers use it with one buffer.
    std::vector<char> inPlace(size, 0);
    const size_t copied = base.size() < size - 1 ? base.size() : size - 1;
    std::memcpy(inPlace.data(), base.data(), copied);
    const int again = ResolveRelativePath(inPlace.data(), relative.c_str(), inPlace.data(), size);
    if (copied == base.size()) Check(again == resolved && std::strcmp(inPlace.data(), out.data()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t bufferSize = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find('\0');
    const std::string base = rest.substr(0, split);
    const std::string relative =
        split == std::string::npos ? std::string() : std::string(rest.c_str() + split + 1);
    RunOnce(bufferSize, base, relative);
    return 0;
}
