// Fuzz target of the text sort: the first byte chooses the unique flag, the rest is the source
// file. The target's lines must ascend (strictly with the flag), each end in CR LF, and be the
// source's lines (once each with the flag).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engines/teach/textsort.h"
#include "fuzz/fuzz_check.h"

namespace {

bool IsSeparator(char c) {
    return c == '\0' || c == '\r' || c == '\n' || c == '\x1A';
}

// This is the simple model the sort is compared with: separators split, empty lines vanish, and a
// line that reaches the limit is cut there. "a\r\n\nb" gives "a" and "b".
std::vector<std::string> SourceLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : bytes) {
        if (!IsSeparator(c)) current.push_back(c);
        // Clearing at the limit means that a separator right after a full line adds no empty one.
        if ((IsSeparator(c) || current.size() == kTextSortMaxLineText) && !current.empty()) {
            lines.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("textsort_fuzz", data, size);
    if (size == 0) return 0;
    const uint32_t flags = data[0] & kTextSortUnique;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Made once per process, with the process id in the name, so that targets running side by side
    // do not overwrite each other's files.
    static const std::filesystem::path folder = [] {
        auto made =
            std::filesystem::temp_directory_path() / ("textsort_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    const std::string source = (folder / "source.txt").string();
    const std::string target = (folder / "target.txt").string();
    {
        // The inner block closes the stream, so the whole source is on disk before the sort opens
        // it.
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    // A target left from an earlier run would spoil the check that no file appears for an input
    // without lines.
    std::filesystem::remove(target);
    FUZZ_CHECK(SortTextFile(source.c_str(), target.c_str(), nullptr, nullptr, flags) == VELT_OK);

    std::vector<std::string> expected = SourceLines(input);
    if (expected.empty()) {
        FUZZ_CHECK(!std::filesystem::exists(target));
        return 0;
    }
    std::ifstream in(target, std::ios::binary);
    const std::string output((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        // The terminator is checked before the line is cut out. For "a\r\nb\r\n" the starts are 0,
        // 3 and then 6, which ends the loop.
        const size_t end = output.find("\r\n", start);
        FUZZ_CHECK(end != std::string::npos);
        lines.push_back(output.substr(start, end - start));
        start = end + 2;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        // Strings compare as unsigned bytes, so 0x80 and above come after ASCII, here as in the
        // sort of the model below.
        FUZZ_CHECK(flags ? lines[i - 1] < lines[i] : lines[i - 1] <= lines[i]);
    }
    std::sort(expected.begin(), expected.end());
    // unique drops only neighbours, so it has to follow the sort.
    if (flags) expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    FUZZ_CHECK(lines == expected);
    std::filesystem::remove(target);
    std::filesystem::remove(source);
    return 0;
}
