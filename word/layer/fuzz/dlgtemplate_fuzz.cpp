// Fuzz target of the dialog-template walk: any bytes as a template (the first two choose the
// typeface and the spare bytes), read for its texts, its typeface replaced in memory with the
// spare bytes behind it, its unnamed controls numbered. Nothing is read or written outside the
// memory, a refused template stays as it was, and a replaced one still parses.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "word/layer/dlgtemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcheck::Begin("dlgtemplate_fuzz", data, size);
    if (size < 2) return 0;
    static const char* const kFaces[] = {nullptr, "", "Tahoma", "MS Sans Serif", "Arial Narrow"};
    const char* face = kFaces[data[0] % 5];
    const size_t spare = data[1] % 128;
    const size_t length = size - 2;
    // Exactly the template and its spare bytes, so that the sanitizer sees any step outside.
    std::vector<uint8_t> memory(data + 2, data + size);
    memory.resize(length + spare, 0);
    (void)dlgtemplate::ReadTemplateTexts(memory.data(), length); // any answer
    const std::vector<uint8_t> before = memory;
    const int replaced =
        dlgtemplate::ReplaceTemplateFont(memory.data(), length, face, data[0], spare);
    dlgtemplate::Layout layout;
    const bool parsed = dlgtemplate::ReadLayout(before.data(), length, &layout);
    if (replaced == 0 && (!parsed || !(layout.style & dlgtemplate::kDsSetFont))) {
        FUZZ_CHECK(memory == before);
    }
    if (replaced == 1) {
        dlgtemplate::Layout after;
        std::vector<dlgtemplate::Item> items;
        FUZZ_CHECK(dlgtemplate::ReadLayout(memory.data(), memory.size(), &after));
        FUZZ_CHECK(dlgtemplate::ReadItems(memory.data(), memory.size(), after, &items));
        FUZZ_CHECK(items.size() == after.itemCount);
    }
    const std::vector<uint8_t> numbered = memory;
    const int renumbered = dlgtemplate::RenumberUnnamedControls(memory.data(), length);
    FUZZ_CHECK(renumbered >= 0);
    if (renumbered == 0) FUZZ_CHECK(memory == numbered);
    return 0;
}
