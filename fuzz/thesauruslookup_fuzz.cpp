// The thesaurus lookup of any word, mode, selector and host capacities over a small thesaurus:
// byte 0 the mode, byte 1 the selector, bytes 2-3 the text buffer's characters, byte 4 the code
// capacity, byte 5 whether the cache is dropped first, the rest the word (code page 1251). A
// lookup may refuse the word (the notation's exception), never write past the host's buffers
// nor report more than it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/thesaurus/thesaurus.h"
#include "fuzz/thesfuzz_fixture.h"
#include "store/writers/scratch.h"

namespace {

struct Opened {
    velt::test::ScratchDir scratch;
    CThesaurus engine;
    Opened() {
        const std::string path = scratch.file("thes.lex");
        if (thesfuzz::Thesaurus().Save(path) != VELT_OK || !engine.Open(path.c_str())) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Opened opened;
    if (size < 6) return 0;
    const int32_t mode = data[0] % 3;
    const int32_t selector = data[1] % 8;
    const int32_t chars = 1 + (data[2] | (data[3] << 8)) % 1100;
    const int32_t codeCapacity = 1 + data[4] % 200;
    if (data[5] & 1) ClearSynonymCache();
    std::string word(reinterpret_cast<const char*>(data + 6), size - 6);
    word = word.substr(0, word.find('\0'));
    word.resize(word.size() + 1);
    std::vector<char16_t> text(static_cast<size_t>(chars));
    std::vector<uint32_t> codes(static_cast<size_t>(codeCapacity));
    char16_t word16[64];
    ThesaurusResult result = {
        text.data(), codes.data(), word16, 2 * chars, codeCapacity, 0, 0, 0, 0};
    try {
        (void)opened.engine.LookUp(word.data(), mode, &result, selector);
    } catch (const CArticleException&) {
        return 0; // a word the notation refuses ends the check
    }
    if (result.itemCount < 0 || result.itemCount > codeCapacity || result.usedLength > chars)
        std::abort();
    return 0;
}
