// The dictionary processor over a file whose REFS, DOCS, TITLES, IMAGE and XMLDESCR the input
// gives: byte 0 chooses the form (bit 0: REFS starts with the plain header; bit 1: the sections
// are packed by the writer; else taken as they are, a packed file for any other REFS start), the
// rest is split into the five sections by the next five bytes. Open, a search with its articles
// and the three lists may find nothing, never read or write outside a buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "dictionaries/articles/documentarticle.h"
#include "dictionaries/articles/formgenerator.h"
#include "dictionaries/format/thesfile.h"
#include "dictionaries/server/dictprocessor.h"
#include "fuzz/thesfuzz_fixture.h"
#include "store/writers/scratch.h"

using thesfuzz::Bytes;
using thesfuzz::Cp1251;

namespace {

struct Base {
    velt::test::ScratchDir scratch;
    std::string path = scratch.file("dict.lex");
};

void ReadList(const DictionaryList& list) {
    if (list.count < 0 || list.length < 0 || (list.length > 0 && !list.text)) std::abort();
    int32_t zeros = 0;
    for (int32_t i = 0; i < list.length; ++i)
        zeros += list.text[i] == 0;
    if (zeros != list.count) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Base base;
    if (size < 6) return 0;
    const uint8_t form = data[0];
    Bytes parts[5];
    size_t at = 6;
    for (int i = 0; i < 5; ++i) {
        const size_t length = std::min<size_t>(data[1 + i] * 8u, size - at);
        parts[i].assign(data + at, data + at + length);
        at += length;
    }
    if (form & 1) {
        Bytes refs(kRefsHeader, kRefsHeader + kRefsHeaderSize);
        refs.insert(refs.end(), parts[0].begin(), parts[0].end());
        parts[0] = refs;
    }
    velt::test::ThesLexBuilder builder = thesfuzz::Thesaurus();
    builder.sealed = false;
    velt::test::ThesSubDictionary& sub = builder.dictionaries[0];
    sub.packed = (form & 2) != 0;
    sub.refs = parts[0].empty() ? Bytes{0} : parts[0];
    sub.docs = parts[1].empty() ? Bytes{0} : parts[1];
    sub.titles = parts[2].empty() ? Bytes{0} : parts[2];
    if (!parts[3].empty()) sub.image = parts[3];
    if (!parts[4].empty()) sub.xmlDescription = parts[4];
    if (builder.Save(base.path) != VELT_OK) std::abort();

    const std::u16string wide(base.path.begin(), base.path.end());
    CDictionaryProcessor processor(wide.c_str());
    if (!processor.Open()) return 0;
    for (const char* utf8 : {"лесами", "белый стол", "рука"}) {
        const std::string text = Cp1251(utf8);
        const int32_t found = processor.Search(text.c_str(), 1);
        CObjectCollection<CDocumentArticle> articles;
        std::unique_ptr<CVeltBasedFormGenerator> generator;
        (void)processor.GetArticles(&articles, &generator);
        if (articles.GetCount() > found) std::abort();
        DictionaryList list;
        int32_t match = -1;
        if (processor.GetSurrounding(text.c_str(), &list, 100, &match) != list.count) std::abort();
        ReadList(list);
        if (list.count > 101 || match < 0 || match > 50) std::abort();
        if (processor.GetFastTyping(text.c_str(), &list) != list.count) std::abort();
        ReadList(list);
        if (processor.SuggestPhrase(text.c_str(), &list) != list.count) std::abort();
        ReadList(list);
    }
    int32_t imageSize = 65536;
    (void)processor.GetImage(&imageSize);
    if (imageSize < 0 || imageSize >= 65536) std::abort();
    DictionaryText description;
    (void)processor.GetDescription(&description);
    return 0;
}
