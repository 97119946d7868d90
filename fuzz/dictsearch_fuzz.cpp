// Any bytes and cursor as the texts of the dictionary processor's four calls over the invented
// explanatory dictionary of testsupport (built packed by the dictionary builder over the small
// test morphology): byte 0 and 1 the cursor, the rest the text (code page 1251, cut at its first
// zero). A call may find nothing, never read or write outside a buffer nor hand out a list
// whose count and entries differ.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/server/dictprocessor.h"
#include "store/writers/scratch.h"
#include "testsupport/explanatory_source.h"
#include "testsupport/thesmorphology.h"
#include "tools/dictbuild/dictbuild.h"

namespace {

struct Opened {
    velt::test::ScratchDir scratch;
    std::unique_ptr<CDictionaryProcessor> processor;
    Opened() {
        velt::dictbuild::BuildRequest request;
        request.lex = scratch.file("ru.lex");
        request.source = scratch.file("invented.txt");
        request.out = scratch.file("dict.lex");
        request.packed = true;
        std::string report, error;
        if (!velt::test::SaveThesaurusMorphology(request.lex) ||
            !velt::test::SaveInventedExplanatorySource(request.source) ||
            !velt::dictbuild::BuildDictionary(request, &report, &error))
            std::abort();
        const std::string& path = request.out;
        const std::u16string wide(path.begin(), path.end());
        processor = std::make_unique<CDictionaryProcessor>(wide.c_str());
        if (!processor->Open()) std::abort();
    }
};

void ReadList(const DictionaryList& list) {
    int32_t zeros = 0;
    for (int32_t i = 0; i < list.length; ++i)
        zeros += list.text[i] == 0;
    if (zeros != list.count) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Opened opened;
    if (size < 2) return 0;
    const int32_t cursor = static_cast<int16_t>(data[0] | data[1] << 8);
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    text = text.substr(0, text.find('\0'));
    CDictionaryProcessor& processor = *opened.processor;
    const int32_t found = processor.Search(text.c_str(), cursor);
    CObjectCollection<CDocumentArticle> articles;
    std::unique_ptr<CVeltBasedFormGenerator> generator;
    (void)processor.GetArticles(&articles, &generator);
    if (found < 0 || articles.GetCount() != found) std::abort();
    DictionaryList list;
    int32_t match = -1;
    // Each count is the list's own, which ReadList checks.
    if (processor.GetSurrounding(text.c_str(), &list, 100, &match) != list.count) std::abort();
    ReadList(list);
    if (processor.GetFastTyping(text.c_str(), &list) != list.count) std::abort();
    ReadList(list);
    if (processor.SuggestPhrase(text.c_str(), &list) != list.count) std::abort();
    ReadList(list);
    return 0;
}
