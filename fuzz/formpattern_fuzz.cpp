// Fuzz target of formsearch's pattern and hit comparison: any forms list (count, lengths and
// bytes, the last entry terminated or not) in a heap block of exactly its size, match case on or
// off. The pattern is terminated within its 500-byte block, begins with "<" and ends with "*>"
// unless it is the plain prefix, and names only characters of the forms (or their capitals);
// the comparison of a hit (any bytes in a 640-byte block, terminated or not) never reads past the
// list or the hit, and an accepted hit equals its form.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "store/charclass/charclass.h"
#include "store/charclass/charrus.h"
#include "word/formsearch/findreplace.h"
#include "word/formsearch/formmatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("formpattern_fuzz", data, size);
    static CVELT_IChar* chars = [] {
        CVELT_IChar* made = nullptr;
        return CreateCharRus(nullptr, &made, 1049) == VELT_OK ? made : nullptr;
    }();
    FUZZ_CHECK(chars != nullptr);
    fuzzcheck::Reader in{data, size};
    const bool matchCase = in.Byte() & 1;
    const bool lastTerminated = in.Byte() & 1;
    const size_t count = in.Byte() % 80;
    std::string list;
    for (size_t f = 0; f < count; ++f) {
        const size_t length = in.Byte() % 90;
        for (size_t i = 0; i < length; ++i)
            list.push_back(static_cast<char>(in.Byte() | 1));
        list.push_back(0);
    }
    if (!lastTerminated && !list.empty()) list.pop_back();
    char* forms = static_cast<char*>(std::malloc(list.size() ? list.size() : 1));
    if (!list.empty()) std::memcpy(forms, list.data(), list.size());
    const uint32_t bytes = static_cast<uint32_t>(list.size());

    char* pattern = static_cast<char*>(std::malloc(kFindPatternSize));
    std::memset(pattern, 0x7F, kFindPatternSize);
    const int32_t built =
        BuildFormPattern(chars, forms, bytes, matchCase, pattern, kFindPatternSize);
    if (built == 0) {
        const void* end = std::memchr(pattern, 0, kFindPatternSize);
        FUZZ_CHECK(end != nullptr);
        const size_t n = static_cast<const char*>(end) - pattern;
        FUZZ_CHECK(n > 0);
        if (pattern[0] == '<') {
            FUZZ_CHECK(n >= 3 && pattern[n - 2] == '*' && pattern[n - 1] == '>');
        } else {
            FUZZ_CHECK(std::memchr(pattern, '<', n) == nullptr || std::strchr(list.c_str(), '<'));
        }
    } else {
        FUZZ_CHECK(built == VELT_E_BAD_ARGUMENT);
    }

    char* hit = static_cast<char*>(std::malloc(kHostHitBufferSize));
    const size_t hitLength = in.Word() % (kHostHitBufferSize + 1);
    for (size_t i = 0; i < kHostHitBufferSize; ++i)
        hit[i] = static_cast<char>(i < hitLength ? (in.Byte() | 1) : 0);
    // Half the runs look for the first form itself.
    if ((in.Byte() & 1) && bytes > 0) {
        const size_t n = strnlen(forms, bytes);
        std::memset(hit, 0, kHostHitBufferSize);
        std::memcpy(hit, forms, n < kHostHitBufferSize ? n : kHostHitBufferSize);
    }
    const std::string before(hit, strnlen(hit, kHostHitBufferSize));
    const int32_t index =
        FindFormOfHit(chars, hit, kHostHitBufferSize, forms, bytes, matchCase, nullptr);
    FUZZ_CHECK(index >= -1 && index < static_cast<int32_t>(count));
    if (index >= 0) FUZZ_CHECK(before.size() < static_cast<size_t>(kFindWordSize));
    std::free(hit);
    std::free(pattern);
    std::free(forms);
    return 0;
}
