// Fuzz target of the text helpers that read other programs' data: the path helpers over any
// directory, relative path and buffer size (every answer fits its buffer with its terminator, a
// refusal leaves the output empty, a join is exactly the directory, at most one added backslash
// and the name), and the Works text parsers over any text (in exactly sized heap copies, so
// that a read or write past the text is seen by AddressSanitizer).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "registry/pathjoin.h"
#include "registry/workstext.h"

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
    if (copied == base.size())
        Check(again == resolved && std::strcmp(inPlace.data(), out.data()) == 0);
}

// The Works parsers over a text as it would come out of the registry.
void RunWorksParsers(const std::string& text) {
    std::vector<char> copy(text.c_str(), text.c_str() + text.size() + 1);
    for (const char* tool : {"Spelling", "Thesaurus", "Hyphenate", ""}) {
        (void)ParseWorksToolLid(copy.data(), tool); // any number is an answer
        const bool suite = IsSuiteWorksSlotText(copy.data(), tool, 1049);
        const char* colon = std::strchr(copy.data(), ':');
        Check(!suite || (colon && std::string(colon + 1) == std::string(tool) + " 1049,0"));
    }
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<char> split(copy);
        const bool answered = SplitWorksHyphenatorText(split.data(), kind);
        Check(!answered || (split[0] != 0 && std::strlen(split.data()) <= text.size()));
    }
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
    RunWorksParsers(base);
    RunWorksParsers(relative);
    return 0;
}
