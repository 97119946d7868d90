// Fuzz target of the viewer's command line: any text bytes behind a viewer path of any length,
// into a field of any room. The line never goes past its 260 characters or the caller's room,
// it always starts with the quoted path and " /w" when it fits, and its digits are lower-case
// pairs that decode back to a prefix of the text's bytes without CR and LF, cut only where the
// next pair would not fit.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "word/docaddin/viewerline.h"

namespace {

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("viewerline_fuzz", data, size);
    fuzzcheck::Reader in{data, size};
    const size_t pathLength = in.Word() % 300;
    const size_t room = 1 + in.Byte() * 2; // 1 to 511 bytes
    const std::string path(pathLength, 'p');
    const char* text = reinterpret_cast<const char*>(data + in.at);
    const size_t length = size - in.at;

    std::string field(room + 16, '\x7f');
    const tagVELTErrorCode code =
        BuildViewerCommandLine(path.c_str(), text, length, field.data(), room);
    for (size_t i = room; i < field.size(); ++i)
        FUZZ_CHECK(field[i] == '\x7f'); // nothing past the caller's room
    const std::string line(field.c_str());
    FUZZ_CHECK(line.size() < kCommandLineRoom && line.size() < room);
    const std::string prefix = "\"" + path + "\" /w";
    if (code != VELT_OK) {
        FUZZ_CHECK(code == VELT_E_TOO_LONG && line.empty());
        FUZZ_CHECK(prefix.size() > std::min(room, kCommandLineRoom) - 1);
        return 0;
    }
    FUZZ_CHECK(line.compare(0, prefix.size(), prefix) == 0);
    const std::string digits = line.substr(prefix.size());
    FUZZ_CHECK(digits.size() % 2 == 0);
    std::string expected;
    for (size_t i = 0; i < length; ++i)
        if (text[i] != '\r' && text[i] != '\n') expected += text[i];
    const size_t decoded = digits.size() / 2;
    FUZZ_CHECK(decoded <= expected.size());
    for (size_t i = 0; i < decoded; ++i) {
        const int high = Digit(digits[2 * i]);
        const int low = Digit(digits[2 * i + 1]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        FUZZ_CHECK(static_cast<char>(high << 4 | low) == expected[i]);
    }
    // Cut only when the next pair does not fit.
    if (decoded < expected.size())
        FUZZ_CHECK(line.size() + 2 > std::min(room, kCommandLineRoom) - 1);
    return 0;
}
