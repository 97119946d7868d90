#include "testsupport/fralex.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "morph/langtable.h"
#include "store/packing.h"
#include "testsupport/compwriter.h"
#include "testsupport/flexwriter.h"
#include "testsupport/vocwriter.h"

namespace velt::test {

std::vector<LexGroup> FraGroupRanges() {
    static const int16_t kRanges[][2] = {
        {0, 100},  {100, 100}, {200, 50}, {250, 50}, {300, 50},
        {350, 50}, {400, 20},  {420, 30}, {450, 10}, {460, 20},
    };
    return GroupsOfRanges(kRanges, std::size(kRanges));
}

FraLexBuilder& FraLexBuilder::AddEntry(const std::string& word, std::vector<int16_t> classes,
                                       std::vector<std::string> comp) {
    entries_.push_back({LexArticle(word, classes), std::move(comp)});
    return *this;
}

tagVELTErrorCode FraLexBuilder::Build(Bytes* out) const {
    if (!out) return VELT_E_BAD_ARGUMENT;
    out->clear();
    std::vector<Entry> sorted = entries_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return std::strcmp(a.article.word, b.article.word) < 0;
    });
    CompWriter records;
    std::vector<_VELT_Article> articles;
    for (Entry& entry : sorted) {
        if (!entry.comp.empty()) entry.article.addInfoIndex = records.Add(entry.comp);
        articles.push_back(entry.article);
    }
    const FlexWriter flex = Flex(0);

    CVELT_PackEuro* packer = nullptr;
    if (NewComponent(&packer, nullptr) != VELT_OK) return VELT_E_OUT_OF_MEMORY;
    const tagVELTErrorCode result = CatchWriterFailure([&] {
        VocWriter voc = MainVocabulary(packer, articles);
        voc.valueAreas = true;
        LexWriter lex;
        lex.SetLangId(kFraLangId);
        lex.Add("MORF", Paradigms())
            .Add("FLEX", flex)
            .Add("VOCW", voc)
            .Add("COMM", CommonVocabulary(packer));
        lex.AddContainer("ADDINFO", AddInfoContainer(records));
        *out = lex.Build();
    });
    packer->Release();
    return result;
}

tagVELTErrorCode OpenFraLex(const std::string& path, CVELT_Object** out) {
    return OpenLex(CreateObjectFra, kFraLangId, true, path, out);
}

} // namespace velt::test
