// The thesaurus engine over a file whose REFS, DOCS and TITLES the input gives (REFS plain when
// the first byte is odd, else every section taken as packed), with the checksum sealed again, so
// that the load, the references walk, the collection and the conversion all read them: Open and
// a lookup of words and a phrase in both modes may fail, never read or write outside a buffer.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "dictionaries/format/thesfile.h"
#include "engines/thesaurus/thesaurus.h"
#include "fuzz/thesfuzz_fixture.h"
#include "store/writers/scratch.h"

using thesfuzz::Bytes;
using thesfuzz::Cp1251;

namespace {

constexpr size_t kSectionRoom = 2048;

struct Base {
    Bytes image;
    size_t at[3] = {};
    std::string path;
    velt::test::ScratchDir scratch;
    Base() {
        velt::test::ThesLexBuilder builder = thesfuzz::Thesaurus();
        // Sections of a fixed room the input fills; the word index stays the fixture's.
        const Bytes marks[3] = {Bytes(kSectionRoom, 'R'), Bytes(kSectionRoom, 'D'),
                                Bytes(kSectionRoom, 'T')};
        builder.dictionaries[0].refs = marks[0];
        builder.dictionaries[0].docs = marks[1];
        builder.dictionaries[0].titles = marks[2];
        if (builder.Build(&image) != VELT_OK) std::abort();
        velt::test::LexDirectory root(image);
        velt::test::LexDirectory nested = root.Nested(static_cast<unsigned>(root.Find("SYNDIC")));
        const char* names[3] = {"REFS", "DOCS", "TITLES"};
        for (int i = 0; i < 3; ++i)
            at[i] = nested.SectionPos(static_cast<unsigned>(nested.Find(names[i])));
        path = scratch.file("fuzz.lex");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Base base;
    Bytes image = base.image;
    for (int i = 0; i < 3; ++i) {
        std::memset(image.data() + base.at[i], 0, kSectionRoom);
        const size_t from = static_cast<size_t>(i) * kSectionRoom;
        if (from < size)
            std::memcpy(image.data() + base.at[i], data + from,
                        std::min(kSectionRoom, size - from));
    }
    if (size > 0 && (data[0] & 1))
        std::memcpy(image.data() + base.at[0], kRefsHeader, kRefsHeaderSize);
    if (!velt::test::SealThesaurusChecksum(&image)) std::abort();
    {
        std::ofstream file(base.path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
    }
    CThesaurus engine;
    if (!engine.Open(base.path.c_str())) return 0;
    for (const char* utf8 : {"лес", "лесами", "рука", "белый стол", "кот"}) {
        for (int32_t mode = 0; mode < 2; ++mode) {
            std::vector<char16_t> text(300);
            std::vector<uint32_t> codes(16);
            char16_t word16[64];
            ThesaurusResult result = {text.data(), codes.data(), word16, 600, 16, 0, 0, 0, 0};
            std::string word = Cp1251(utf8);
            word.resize(word.size() + 1);
            (void)engine.LookUp(word.data(), mode, &result, mode);
            if (result.itemCount < 0 || result.itemCount > 300 || result.usedLength > 300)
                std::abort();
        }
    }
    ClearSynonymCache();
    return 0;
}
