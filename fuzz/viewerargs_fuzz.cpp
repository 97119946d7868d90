// Any bytes as the viewer's command line: the word stays inside its buffer, terminated, at most
// the 512 bytes one token can carry, and a word is found only in a line that has a 'w'.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dictionaries/viewer/viewerargs.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("viewerargs_fuzz", data, size);
    const std::string line(reinterpret_cast<const char*>(data), size);
    char word[kWordBufferSize + 1];
    word[kWordBufferSize] = '!'; // a guard past the buffer
    const bool present = ParseWordArgument(line.c_str(), word);
    FUZZ_CHECK(word[kWordBufferSize] == '!');
    const size_t length = strnlen(word, kWordBufferSize);
    FUZZ_CHECK(length <= 512);
    for (size_t i = length; i < kWordBufferSize; ++i)
        FUZZ_CHECK(word[i] == 0);
    FUZZ_CHECK(!present || std::strchr(line.c_str(), 'w'));
    FUZZ_CHECK(present || length == 0);
    return 0;
}
